// The application's tag sets: the keys each one orders and seeks by, every
// layout carries the fields of its tags, and every set is known by name.
#include "TabeleTagow.h"
#include "TagiTabel.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"
#include "Xbase.h"

#include <gtest/gtest.h>

using namespace tessavo;
using namespace tessavo::xbase;
using namespace pomoc;

// Checks the tag sets against real tables in a temporary folder: records are appended out of key
// order, a tag is chosen, and the walk, the seeks and the record numbers show which key it uses.
// Records with data go through dopisz, the field setters, then zatwierdz. Expected record numbers
// depend on append order and start at 1, so reordering the sample rows changes the results. The
// last two tests check that the tags work on the application's own layouts and that the sets are
// found by name.
TEST(Indeks, TowaryPoKodzieIPoNazwieZTrzechLinii)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "Towary.dbf", testowyTowarow());
    // The file was created as Towary.dbf, so on a case-sensitive file system this works only if
    // otworz matches names regardless of case.
    Tabela t = Tabela::otworz(k.sciezka(), "towary", Tryb::Wspolny, &tagiTowarow());
    struct {
        int kod;
        const char *t1, *t2;
    } towary[] = {{3, "Śruba", "M8"}, {1, "śruba", "M6"}, {2, "Sól", ""}, {10, "Łopata", ""}, {4, "Lampa", ""}};
    for (const auto& w : towary) {
        t.dopisz();
        t.ustawCalkowita("KOD", w.kod);
        t.ustawTekst("TOWAR1", w.t1);
        t.ustawTekst("TOWAR2", w.t2);
        t.zatwierdz();
    }
    t.ustawTag("TOWAR1");
    std::vector<std::string> w;
    for (t.pierwszy(); !t.eof(); t.nastepny()) w.push_back(t.tekst("TOWAR1") + "/" + t.tekst("TOWAR2"));
    // Letter case does not separate the two screws, so the second line decides and M6 comes before
    // M8 although M8 was appended first. Ł sorts as a letter of its own between L and S.
    EXPECT_EQ(w, (std::vector<std::string>{"Lampa/", "Łopata/", "Sól/", "śruba/M6", "Śruba/M8"}));
    EXPECT_TRUE(t.szukajMiekko("śru"));
    EXPECT_EQ(t.tekst("TOWAR2"), "M6");
    t.ustawTag("KOD");
    t.ostatni();
    // The order is numeric: 10 comes after 4, where plain left-aligned text would put it between 1
    // and 2.
    EXPECT_EQ(t.calkowita("KOD"), 10);
    EXPECT_TRUE(t.szukaj(3));
    EXPECT_EQ(t.tekst("TOWAR2"), "M8");
}

TEST(Indeks, RejestrDatawystNumerNumerpar)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "N_reje24.dbf", testowyRejestru());
    Tabela t = Tabela::otworz(k.sciezka(), "n_reje24", Tryb::Wspolny, &tagiRejestru());
    struct {
        int m, d, numer, par;
    } wpisy[] = {{3, 5, 2, 0}, {3, 5, 10, 0}, {1, 31, 7, 0}, {12, 1, 1, 0}, {3, 4, 0, 15}, {3, 5, 0, 3}, {10, 2, 1234567, 0}};
    for (const auto& w : wpisy) {
        t.dopisz();
        t.ustawCalkowita("MIESIAC", w.m);
        t.ustawCalkowita("DZIEN", w.d);
        t.ustawCalkowita("NUMER", w.numer);
        t.ustawCalkowita("NUMERPAR", w.par);
        t.zatwierdz();
    }
    t.ustawTag("DATAWYST");
    std::vector<std::string> klucze;
    // Rebuilds the expected key from the fields: two digits each for month and day, six each for
    // NUMER and NUMERPAR. 1234567 does not fit six digits, so StrZero gives asterisks, and that
    // row still falls between March and December because month and day come first.
    for (t.pierwszy(); !t.eof(); t.nastepny())
        klucze.push_back(StrZero(t.pieniadze("MIESIAC"), 2) + StrZero(t.pieniadze("DZIEN"), 2) + StrZero(t.pieniadze("NUMER"), 6)
                         + StrZero(t.pieniadze("NUMERPAR"), 6));
    EXPECT_EQ(klucze, (std::vector<std::string>{"0131000007000000", "0304000000000015", "0305000000000003",
                                                "0305000002000000", "0305000010000000", "1002******000000",
                                                "1201000001000000"}));
    // A shorter text matches the start of the key and lands on the first match. Of the three rows
    // for 5 March that is the one with NUMER 0 and NUMERPAR 3.
    ASSERT_TRUE(t.szukaj("0305"));
    EXPECT_EQ(t.calkowita("NUMERPAR"), 3);
    EXPECT_TRUE(t.szukaj("0305000010"));
    EXPECT_EQ(t.calkowita("NUMER"), 10);
    // the month filter of the number lookups, with a seek on NUMER
    t.ustawTag("NUMER");
    // Month 3 becomes "03", so only the four March rows stay visible. NUMER 7 belongs to January
    // and is not found, and the last row is 10 instead of October's 1234567.
    t.ustawFiltr([](const Rekord& r) { return RownyXbase(SubStr(StrZero(r.pieniadze("MIESIAC"), 2), 1, 2), "03"); });
    EXPECT_FALSE(t.szukaj(7));  // month 1
    EXPECT_TRUE(t.szukaj(10));
    t.ostatni();
    EXPECT_EQ(t.calkowita("NUMER"), 10);
    // An empty function lifts the filter, so the checks below run over all seven rows again.
    t.ustawFiltr({});
    t.ustawTag("NUMERPAR");
    t.ostatni();
    EXPECT_EQ(t.calkowita("NUMERPAR"), 15);
    EXPECT_TRUE(t.szukaj(0));
    // Five rows share NUMERPAR 0; the seek stops at the one with the lowest record number.
    EXPECT_EQ(t.numerRekordu(), 1u);
}

TEST(Indeks, PozycjeJpkIKursyPoDoKlucz)
{
    TymczasowyKatalog k;
    struct Przypadek {
        const char* plik;
        std::vector<OpisPola> uklad;
        const ZestawTagow* tagi;
    } przypadki[] = {{"P_reje24.dbf", ukladPozycji(), &tagiPozycjiRejestru()},
                     {"JpkFA24.dbf", testowyJpkFA(), &tagiJpkFA()},
                     {"WltExt24.dbf", testowyWltExt(), &tagiWltExt()}};
    for (const auto& p : przypadki) {
        Tabela::utworz(k / p.plik, p.uklad);
        Tabela t = Tabela::otworzPlik(k / p.plik, Tryb::Wspolny, p.tagi, "DO_KLUCZ");
        // 305090703 is appended twice, as records 2 and 4, to show how equal keys behave. The seek
        // finds record 2 and the next step reaches 4, so duplicates keep their append order.
        for (int64_t kl : {1231235959LL, 305090703LL, 101000000LL, 305090703LL}) {
            t.dopisz();
            t.ustawCalkowita("DO_KLUCZ", kl);
            t.zatwierdz();
        }
        EXPECT_EQ(kolejnosc(t, "DO_KLUCZ"),
                  (std::vector<std::string>{" 101000000", " 305090703", " 305090703", "1231235959"}))
            << p.plik;
        ASSERT_TRUE(t.szukaj(305090703)) << p.plik;
        EXPECT_EQ(t.numerRekordu(), 2u);
        t.nastepny();
        EXPECT_EQ(t.numerRekordu(), 4u);
        // The numeric key accepts a Money value as well as an integer; 1231235959 fills all ten
        // digits of the field.
        EXPECT_TRUE(t.szukaj(Money::zCalych(1231235959)));
    }
}

TEST(Indeks, KursyPoDacieIWalucie)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "WltExt24.dbf", testowyWltExt());
    Tabela t = Tabela::otworz(k.sciezka(), "WltExt24", Tryb::Wspolny, &tagiWltExt(), "DATA");
    struct {
        Data d;
        const char* w;
    } kursy[] = {{Data(2024, 3, 5), "USD"}, {Data(2024, 3, 5), "EUR"}, {Data(2023, 12, 31), "EUR"}, {Data(), "EUR"}};
    for (const auto& x : kursy) {
        t.dopisz();
        t.ustawDate("DATA", x.d);
        t.ustawTekst("WALUTA", x.w);
        t.zatwierdz();
    }
    std::vector<std::string> w;
    for (t.pierwszy(); !t.eof(); t.nastepny()) w.push_back(Dtos(t.data("DATA")) + t.tekst("WALUTA"));
    // The key is the eight-character date followed by the currency. An empty date gives eight
    // spaces and so sorts before any real one.
    EXPECT_EQ(w, (std::vector<std::string>{"        EUR", "20231231EUR", "20240305EUR", "20240305USD"}));
    EXPECT_TRUE(t.szukaj("20240305USD"));
    EXPECT_EQ(t.numerRekordu(), 1u);
    // The date alone matches both rows of that day and stops at EUR, first in key order, although
    // USD was appended first.
    EXPECT_TRUE(t.szukaj("20240305"));
    EXPECT_EQ(t.tekst("WALUTA"), "EUR");
    EXPECT_FALSE(t.szukaj("20240306"));
}

TEST(Indeks, TabeleSollix)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "N_reje24.dbf", testowyRejestruSollix());
    Tabela r = Tabela::otworz(k.sciezka(), "N_reje24", Tryb::Wspolny, &tagiRejestruSollix(), "DATADOK");
    struct {
        int m, d;
        const char* numer;
        bool zakup, zaplacony;
        const char* nip;
        int termin;
    } wpisy[] = {{3, 5, "12/2024", false, true, "5260001", 14}, {3, 5, "2/2024", true, false, "111", 7},
                 {1, 9, "FV/1", false, false, "", 0}};
    for (const auto& w : wpisy) {
        r.dopisz();
        r.ustawCalkowita("MIESIAC", w.m);
        r.ustawCalkowita("DZIEN", w.d);
        r.ustawTekst("NUMER", w.numer);
        r.ustawLogiczna("ZAKUP", w.zakup);
        r.ustawLogiczna("CZYZAPLACO", w.zaplacony);
        r.ustawTekst("NIP", w.nip);
        r.ustawCalkowita("TERMIN", w.termin);
        r.zatwierdz();
    }
    // PADL(NUMER,30," ") keeps the stored text as it is, so "12/2024" sorts before "2/2024"
    EXPECT_EQ(kolejnosc(r, "NUMER"), (std::vector<std::string>{"FV/1", "12/2024", "2/2024"}));
    EXPECT_TRUE(r.szukaj("0305"));
    EXPECT_EQ(r.tekst("NUMER"), "12/2024");
    r.ustawTag("ZAKUP");
    // A logical tag is sought with a logical key value; only "2/2024" has ZAKUP set.
    EXPECT_TRUE(r.szukaj(WartoscKlucza::logiczna(true)));
    EXPECT_EQ(r.tekst("NUMER"), "2/2024");
    r.ustawTag("NIP");
    EXPECT_TRUE(r.szukaj("526"));
    r.ustawTag("CZYZAPLACO");
    // False sorts before true, so the single paid row is the last one.
    r.ostatni();
    EXPECT_EQ(r.tekst("NUMER"), "12/2024");
    r.ustawTag("TERMIN");
    // The terms 0, 7 and 14 give this order.
    EXPECT_EQ(kolejnosc(r, "NUMER"), (std::vector<std::string>{"FV/1", "2/2024", "12/2024"}));

    Tabela::utworz(k / "P_reje24.dbf", testowyPlatnosciSollix());
    Tabela p = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &tagiPlatnosciSollix(), "DATA");
    // Traced for i from 0 to 3: KLUCZ is 10, 9, 8, 7; DATA is 1 April, 1 March, 1 February, then
    // empty; NUMERKP is 0, 3, 2, 1; NUMERKW is 0, -1, -2, -3.
    for (int i = 0; i < 4; ++i) {
        p.dopisz();
        p.ustawCalkowita("KLUCZ", 10 - i);
        p.ustawDate("DATA", i == 3 ? Data() : Data(2024, 4 - i, 1));
        p.ustawCalkowita("NUMERKP", i * 7 % 4);
        p.ustawCalkowita("NUMERKW", -i);
        p.zatwierdz();
    }
    EXPECT_EQ(kolejnosc(p, "DATA"), (std::vector<std::string>{"        ", "20240201", "20240301", "20240401"}));
    EXPECT_TRUE(p.szukaj(Data(2024, 3, 1)));
    EXPECT_EQ(p.calkowita("KLUCZ"), 9);
    // This DATA tag has a true date key, unlike the exchange rate table's text key of the same
    // name, so seeking it with text throws instead of returning false.
    EXPECT_THROW(p.szukaj("20240301"), BladXbase);
    p.ustawTag("KLUCZ");
    EXPECT_TRUE(p.szukaj(7));
    p.ustawTag("NUMERKW");
    EXPECT_EQ(p.calkowita("NUMERKW"), -3);  // negative numbers before positive ones
    p.ustawTag("NUMERKP");
    EXPECT_TRUE(p.szukaj(3));
}

TEST(Indeks, KazdyUkladTabeliMaPolaSwoichTagow)
{
    TymczasowyKatalog k;
    struct {
        const char* plik;
        const std::vector<OpisPola>& uklad;
        const ZestawTagow& tagi;
    } przypadki[] = {{"kontrah", ukladKontrahentow(), tagiKontrahentow()}, {"Towary", ukladTowarow(), tagiTowarow()},
                     {"N_reje24", ukladRejestru(), tagiRejestru()},        {"P_reje24", ukladPozycji(), tagiPozycjiRejestru()},
                     {"JpkFA24", ukladJpkFA(), tagiJpkFA()},               {"WltExt24", ukladWltExt(), tagiWltExt()}};
    for (const auto& p : przypadki) {
        // The names carry no extension because otworz and przebudujIndeks take the bare table
        // name; only utworz needs the full file path.
        Tabela::utworz(k / (std::string(p.plik) + ".dbf"), p.uklad);
        Tabela::przebudujIndeks(k.sciezka(), p.plik, p.tagi);
        Tabela t = Tabela::otworz(k.sciezka(), p.plik, Tryb::Wspolny, &p.tagi);
        // A blank record makes each tag form its key from empty fields. After every switch of tag,
        // record 1 must still be the current one, and a failure message names the table and the
        // tag.
        t.dopiszPusty();
        for (const auto& tag : t.tagi()) {
            t.ustawTag(tag);
            EXPECT_EQ(t.numerRekordu(), 1u) << p.plik << " " << tag;
        }
    }
}

// Sets are registered under names without the 24 of the file names. The Sollix sets need a prefix
// because their tables use the same file names, N_reje24 and P_reje24, with different fields.
TEST(Tagi, KazdyZestawAplikacjiJestZnanyPoNazwieOdStartu)
{
    // asked before this test names any set: a process that opens one of these
    // tables without tags keeps its index current from its start
    for (const char* nazwa : {"kontrah", "Towary", "N_reje", "P_reje", "JpkFA", "WltExt", "Sollix N_reje", "Sollix P_reje"})
        EXPECT_NE(znajdzZestaw(nazwa), nullptr) << nazwa;
    // Addresses are compared, not contents: the lookup must return the very object that the
    // accessor function returns.
    for (const ZestawTagow* z : {&tagiKontrahentow(), &tagiTowarow(), &tagiRejestru(), &tagiPozycjiRejestru(), &tagiJpkFA(),
                                 &tagiWltExt(), &tagiRejestruSollix(), &tagiPlatnosciSollix()})
        EXPECT_EQ(znajdzZestaw(z->nazwa), z) << z->nazwa;
    zarejestrujZestawy();  // again: nothing changes
    EXPECT_EQ(znajdzZestaw("kontrah"), &tagiKontrahentow());
}
