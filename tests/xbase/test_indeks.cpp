// Index tags: order and seek of every tag, and an index that is missing,
// foreign, damaged or stale is rebuilt, never trusted.
#include "Pomoc.h"
#include "UkladyTabel.h"
#include "Xbase.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace tessavo;
using namespace tessavo::xbase;
using namespace pomoc;

namespace {

std::vector<std::string> kolejnosc(Tabela& t, const char* pole)
{
    std::vector<std::string> w;
    for (t.pierwszy(); !t.eof(); t.nastepny()) {
        const OpisPola& o = t.pola()[static_cast<size_t>(t.rekord().struktura().indeks(pole))];
        if (o.typ == 'C') w.push_back(t.tekst(pole));
        else w.push_back(std::string(t.rekord().surowe(pole)));
    }
    return w;
}

std::string surowy(std::string s)
{
    const auto p = s.find_first_not_of(' ');
    return p == std::string::npos ? "" : s.substr(p);
}

const std::vector<std::string> Nazwiska = {"Łukasz", "Lucyna", "Mariusz", "Ćma", "Cezary", "Dawid", "Żaneta", "Zenon",
                                           "Źdźbło", "ąb", "Ania", "Ola", "Ósemka", "Śliwa", "Sara", "Tomasz",
                                           "kowalski", "Kowalczyk", "Kozak", "Kot", "Ewa", "Ęsik", "Nowak", "Ńa"};
const std::vector<std::string> PolskaKolejnosc = {"Ania", "ąb", "Cezary", "Ćma", "Dawid", "Ewa", "Ęsik", "Kot",
                                                  "Kowalczyk", "kowalski", "Kozak", "Lucyna", "Łukasz", "Mariusz", "Nowak",
                                                  "Ńa", "Ola", "Ósemka", "Sara", "Śliwa", "Tomasz", "Zenon", "Źdźbło",
                                                  "Żaneta"};

Tabela kontrahenci(const TymczasowyKatalog& k)
{
    Tabela::utworz(k / "kontrah.dbf", testowyKontrahentow());
    Tabela t = Tabela::otworz(k.sciezka(), "kontrah", Tryb::Wspolny, &tagiKontrahentow());
    int kod = 100, i = 0;
    for (const auto& n : Nazwiska) {
        ++i;
        t.dopisz();
        t.ustawCalkowita("KOD", kod -= 3);
        t.ustawTekst("NAZWA1", n);
        t.ustawTekst("FILTR", kod % 2 ? "B" : "A");
        t.ustawLogiczna("DLUZNIK", i % 3 == 0);
        t.ustawLogiczna("WIERZYCIEL", i % 5 == 0);
        t.zatwierdz();
    }
    return t;
}

}  // namespace

TEST(Indeks, NazwyKontrahentowWPolskimPorzadkuAlfabetycznym)
{
    TymczasowyKatalog k;
    Tabela t = kontrahenci(k);
    t.ustawTag("NAZWA1");
    EXPECT_EQ(kolejnosc(t, "NAZWA1"), PolskaKolejnosc);
    t.zamknij();
    // the same order from the index on disk, opened by a process that names no tags
    t = Tabela::otworz(k.sciezka(), "KONTRAH", Tryb::Wspolny, nullptr, "nazwa1");
    EXPECT_EQ(kolejnosc(t, "NAZWA1"), PolskaKolejnosc);
}

TEST(Indeks, MiekkieSzukaniePrefiksuLadujeNaPierwszymKluczuIPrefiksJestCiagly)
{
    TymczasowyKatalog k;
    Tabela t = kontrahenci(k);
    t.ustawTag("NAZWA1");
    struct {
        const char* szukane;
        bool znaleziony;
        const char* gdzie;  // "" = end of file
    } przypadki[] = {{"ko", true, "Kot"}, {"KOW", true, "Kowalczyk"}, {"kowals", true, "kowalski"}, {"ł", true, "Łukasz"},
                     {"l", true, "Lucyna"}, {"kr", false, "Lucyna"}, {"ż", true, "Żaneta"}, {"żz", false, ""},
                     {"z", true, "Zenon"}, {"ą", true, "ąb"}, {"", true, "Ania"}};
    for (const auto& p : przypadki) {
        EXPECT_EQ(t.szukajMiekko(p.szukane), p.znaleziony) << p.szukane;
        EXPECT_EQ(t.znaleziono(), p.znaleziony) << p.szukane;
        EXPECT_EQ(t.eof() ? std::string() : t.tekst("NAZWA1"), p.gdzie) << p.szukane;
    }
    ASSERT_TRUE(t.szukaj("ko"));
    std::vector<std::string> ko;
    for (; !t.eof() && RownyXbase(Lower(t.rekord().znaki("NAZWA1")), "ko"); t.nastepny()) ko.push_back(t.tekst("NAZWA1"));
    EXPECT_EQ(ko, (std::vector<std::string>{"Kot", "Kowalczyk", "kowalski", "Kozak"}));
    EXPECT_FALSE(t.szukaj("kr"));
    EXPECT_TRUE(t.eof());
}

TEST(Indeks, PozostaleTagiKontrahentow)
{
    TymczasowyKatalog k;
    Tabela t = kontrahenci(k);
    EXPECT_EQ(t.tagi(), (std::vector<std::string>{"KOD", "NAZWA1", "FILTR", "DLUZNIK", "WIERZYCIEL"}));
    t.ustawTag("KOD");
    const auto kody = kolejnosc(t, "KOD");
    EXPECT_EQ(surowy(kody.front()), "28");
    EXPECT_EQ(surowy(kody.back()), "97");
    EXPECT_TRUE(t.szukaj(49));
    EXPECT_EQ(t.calkowita("KOD"), 49);
    EXPECT_FALSE(t.szukaj(50));
    EXPECT_TRUE(t.szukajMiekko(50) == false && t.calkowita("KOD") == 52);
    EXPECT_THROW(t.szukaj("49"), BladXbase);  // a text on a numeric tag

    t.ustawTag("FILTR");
    auto f = kolejnosc(t, "FILTR");
    EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
    EXPECT_TRUE(t.szukaj("B"));
    EXPECT_EQ(t.tekst("FILTR"), "B");

    for (const char* tag : {"DLUZNIK", "WIERZYCIEL"}) {
        t.ustawTag(tag);
        auto l = kolejnosc(t, tag);
        EXPECT_EQ(l.front(), "F");
        EXPECT_EQ(l.back(), "T");
        EXPECT_TRUE(std::is_sorted(l.begin(), l.end()));
        ASSERT_TRUE(t.szukaj(WartoscKlucza::logiczna(true)));
        EXPECT_TRUE(t.logiczna(tag));
        // records with the same key keep record order
        std::vector<uint32_t> nr;
        for (; !t.eof(); t.nastepny()) nr.push_back(t.numerRekordu());
        EXPECT_TRUE(std::is_sorted(nr.begin(), nr.end()));
    }
}

TEST(Indeks, TowaryPoKodzieIPoNazwieZTrzechLinii)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "Towary.dbf", testowyTowarow());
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
    EXPECT_EQ(w, (std::vector<std::string>{"Lampa/", "Łopata/", "Sól/", "śruba/M6", "Śruba/M8"}));
    EXPECT_TRUE(t.szukajMiekko("śru"));
    EXPECT_EQ(t.tekst("TOWAR2"), "M6");
    t.ustawTag("KOD");
    t.ostatni();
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
    for (t.pierwszy(); !t.eof(); t.nastepny())
        klucze.push_back(StrZero(t.pieniadze("MIESIAC"), 2) + StrZero(t.pieniadze("DZIEN"), 2) + StrZero(t.pieniadze("NUMER"), 6)
                         + StrZero(t.pieniadze("NUMERPAR"), 6));
    EXPECT_EQ(klucze, (std::vector<std::string>{"0131000007000000", "0304000000000015", "0305000000000003",
                                                "0305000002000000", "0305000010000000", "1002******000000",
                                                "1201000001000000"}));
    ASSERT_TRUE(t.szukaj("0305"));
    EXPECT_EQ(t.calkowita("NUMERPAR"), 3);
    EXPECT_TRUE(t.szukaj("0305000010"));
    EXPECT_EQ(t.calkowita("NUMER"), 10);
    // the month filter of the number lookups, with a seek on NUMER
    t.ustawTag("NUMER");
    t.ustawFiltr([](const Rekord& r) { return RownyXbase(SubStr(StrZero(r.pieniadze("MIESIAC"), 2), 1, 2), "03"); });
    EXPECT_FALSE(t.szukaj(7));  // month 1
    EXPECT_TRUE(t.szukaj(10));
    t.ostatni();
    EXPECT_EQ(t.calkowita("NUMER"), 10);
    t.ustawFiltr({});
    t.ustawTag("NUMERPAR");
    t.ostatni();
    EXPECT_EQ(t.calkowita("NUMERPAR"), 15);
    EXPECT_TRUE(t.szukaj(0));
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
    EXPECT_EQ(w, (std::vector<std::string>{"        EUR", "20231231EUR", "20240305EUR", "20240305USD"}));
    EXPECT_TRUE(t.szukaj("20240305USD"));
    EXPECT_EQ(t.numerRekordu(), 1u);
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
    EXPECT_TRUE(r.szukaj(WartoscKlucza::logiczna(true)));
    EXPECT_EQ(r.tekst("NUMER"), "2/2024");
    r.ustawTag("NIP");
    EXPECT_TRUE(r.szukaj("526"));
    r.ustawTag("CZYZAPLACO");
    r.ostatni();
    EXPECT_EQ(r.tekst("NUMER"), "12/2024");
    r.ustawTag("TERMIN");
    EXPECT_EQ(kolejnosc(r, "NUMER"), (std::vector<std::string>{"FV/1", "2/2024", "12/2024"}));

    Tabela::utworz(k / "P_reje24.dbf", testowyPlatnosciSollix());
    Tabela p = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &tagiPlatnosciSollix(), "DATA");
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
    EXPECT_THROW(p.szukaj("20240301"), BladXbase);
    p.ustawTag("KLUCZ");
    EXPECT_TRUE(p.szukaj(7));
    p.ustawTag("NUMERKW");
    EXPECT_EQ(p.calkowita("NUMERKW"), -3);  // negative numbers before positive ones
    p.ustawTag("NUMERKP");
    EXPECT_TRUE(p.szukaj(3));
}

TEST(Indeks, ZgodnyZModelemPrzyDopisywaniuEdycjiIUsuwaniu)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "P_reje24.dbf", ukladPozycji());
    Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &tagiPozycjiRejestru(), "DO_KLUCZ");
    std::mt19937 los(7);
    std::map<uint32_t, int64_t> model;  // record -> key of the live records
    auto sprawdz = [&](Tabela& t) {
        std::multimap<int64_t, uint32_t> wg;
        for (auto [r, kl] : model) wg.emplace(kl, r);
        std::vector<std::pair<int64_t, uint32_t>> oczekiwane(wg.begin(), wg.end()), jest;
        for (t.pierwszy(); !t.eof(); t.nastepny()) jest.emplace_back(t.calkowita("DO_KLUCZ"), t.numerRekordu());
        ASSERT_EQ(jest, oczekiwane);
        for (int i = 0; i < 50; ++i) {
            const int64_t kl = static_cast<int64_t>(los() % 600);
            const auto it = wg.lower_bound(kl);
            const bool jestKlucz = it != wg.end() && it->first == kl;
            ASSERT_EQ(t.szukaj(kl), jestKlucz) << kl;
            if (jestKlucz) {
                ASSERT_EQ(t.numerRekordu(), it->second);
            }
            t.szukajMiekko(kl);
            if (it == wg.end()) ASSERT_TRUE(t.eof());
            else ASSERT_EQ(t.numerRekordu(), it->second) << kl;
        }
    };
    for (int krok = 0; krok < 4000; ++krok) {
        const unsigned co = los() % 10;
        if (co < 6 || model.empty()) {
            const int64_t kl = static_cast<int64_t>(los() % 600);
            t.dopisz();
            t.ustawCalkowita("DO_KLUCZ", kl);
            t.zatwierdz();
            model[t.numerRekordu()] = kl;
        } else {
            auto it = model.begin();
            std::advance(it, static_cast<long>(los() % model.size()));
            ASSERT_TRUE(t.idzDo(it->first));
            if (co < 8) {
                const int64_t kl = static_cast<int64_t>(los() % 600);
                t.edytuj();
                t.ustawCalkowita("DO_KLUCZ", kl);
                t.zatwierdz();
                it->second = kl;
            } else {
                t.usun();
                model.erase(it);
            }
        }
    }
    sprawdz(t);
    t.zamknij();
    t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, nullptr, "DO_KLUCZ");
    sprawdz(t);
}

TEST(Indeks, BrakujacyIndeksPrzebudowaniePakujeITworzyTagi)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "JpkFA24.dbf", testowyJpkFA());
    {
        Tabela t = Tabela::otworz(k.sciezka(), "JpkFA24");
        for (int i = 5; i > 0; --i) {
            t.dopisz();
            t.ustawCalkowita("DO_KLUCZ", i);
            t.zatwierdz();
        }
        t.idzDo(2);
        t.usun();
    }
    EXPECT_FALSE(Tabela::indeksIstnieje(k.sciezka(), "jpkfa24"));
    Tabela::przebudujIndeks(k.sciezka(), "JpkFA24", tagiJpkFA());
    EXPECT_TRUE(Tabela::indeksIstnieje(k.sciezka(), "JPKFA24"));
    EXPECT_TRUE(fs::exists(k / "JpkFA24.nsx"));
    Tabela t = Tabela::otworz(k.sciezka(), "JpkFA24", Tryb::Wspolny, &tagiJpkFA(), "DO_KLUCZ");
    EXPECT_EQ(t.liczbaRekordow(), 4u);  // packed
    EXPECT_EQ(kolejnosc(t, "DO_KLUCZ"), (std::vector<std::string>{"         1", "         2", "         3", "         5"}));
    // the rebuild needs the table to itself
    EXPECT_THROW(Tabela::przebudujIndeks(k.sciezka(), "JpkFA24", tagiJpkFA()), PlikUzywany);
}

namespace {

// A register with keys 1..n and its index.
void rejestr(const TymczasowyKatalog& k, int n)
{
    Tabela::utworz(k / "P_reje24.dbf", ukladPozycji());
    Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wylaczny, &tagiPozycjiRejestru());
    for (int i = n; i >= 1; --i) {
        t.dopisz();
        t.ustawCalkowita("DO_KLUCZ", i);
        t.zatwierdz();
    }
}

void zapiszBajty(const fs::path& p, const std::string& b, std::ios::openmode tryb = std::ios::binary | std::ios::trunc)
{
    std::ofstream f(p, tryb);
    f << b;
}

std::string czytajBajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void wszystkieKluczeZnalezione(Tabela& t, int n)
{
    std::vector<std::string> oczekiwane;
    for (int i = 1; i <= n; ++i) {
        ASSERT_TRUE(t.szukaj(i)) << i;
        ASSERT_EQ(t.calkowita("DO_KLUCZ"), i);
        ASSERT_EQ(t.numerRekordu(), static_cast<uint32_t>(n + 1 - i));
    }
    EXPECT_FALSE(t.szukaj(n + 1));
    t.pierwszy();
    for (int i = 1; i <= n; ++i, t.nastepny()) ASSERT_EQ(t.calkowita("DO_KLUCZ"), i);
    EXPECT_TRUE(t.eof());
}

}  // namespace

TEST(Indeks, ObcyLubUszkodzonyIndeksJestWykrywanyIPrzebudowany)
{
    const int n = 1500;  // several pages per tag
    struct {
        const char* opis;
        std::function<void(std::string&)> zepsuj;
    } przypadki[] = {
        {"obcy plik", [](std::string& b) { b = std::string(4, '\x01') + " NSX index of another program" + std::string(9000, 'x'); }},
        {"pusty", [](std::string& b) { b.clear(); }},
        {"ucięty", [](std::string& b) { b.resize(b.size() / 2); }},
        {"bajt w nagłówku", [](std::string& b) { b[100] ^= 0x40; }},
        {"bajt na stronie", [](std::string& b) { b[4096 * 3 + 200] ^= 0x01; }},
        {"strona wyzerowana", [](std::string& b) { std::fill(b.begin() + 4096 * 2, b.begin() + 4096 * 3, '\0'); }},
        {"losowe śmieci", [](std::string& b) {
             std::mt19937 los(3);
             for (char& c : b) c = static_cast<char>(los());
         }},
    };
    for (const auto& p : przypadki) {
        TymczasowyKatalog k;
        rejestr(k, n);
        std::string b = czytajBajty(k / "P_reje24.nsx");
        ASSERT_GT(b.size(), 4096u * 5);
        p.zepsuj(b);
        zapiszBajty(k / "P_reje24.nsx", b);
        Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &tagiPozycjiRejestru(), "DO_KLUCZ");
        SCOPED_TRACE(p.opis);
        wszystkieKluczeZnalezione(t, n);
    }
}

TEST(Indeks, IndeksNieaktualnyPoZapisieInnymNarzedziemJestWykrywany)
{
    TymczasowyKatalog k;
    rejestr(k, 300);
    Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, nullptr, "DO_KLUCZ");
    ASSERT_TRUE(t.szukaj(300));
    // a record appended by a raw write: the record, then the count
    std::string rek(t.rekord().bajty());
    const std::string nowy = "      1000";
    rek.replace(static_cast<size_t>(t.rekord().struktura().przesuniecie(t.rekord().struktura().indeks("DO_KLUCZ"))), 10, nowy);
    {
        std::fstream f(k / "P_reje24.dbf", std::ios::binary | std::ios::in | std::ios::out);
        const auto dl = t.rekord().struktura().dlugoscNaglowka() + 300 * t.rekord().struktura().dlugoscRekordu();
        f.seekp(dl);
        f.write(rek.data(), static_cast<std::streamsize>(rek.size()));
        f.put('\x1A');
        const uint32_t liczba = 301;
        f.seekp(4);
        f.write(reinterpret_cast<const char*>(&liczba), 4);
    }
    // seen at the next seek of the open table, and by a new opener
    EXPECT_TRUE(t.szukaj(1000));
    EXPECT_EQ(t.numerRekordu(), 301u);
    Tabela u = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, nullptr, "DO_KLUCZ");
    EXPECT_TRUE(u.szukaj(1000));
    u.ostatni();
    EXPECT_EQ(u.calkowita("DO_KLUCZ"), 1000);

    // a key changed in place by a raw write, count unchanged: never a wrong answer
    {
        std::fstream f(k / "P_reje24.dbf", std::ios::binary | std::ios::in | std::ios::out);
        const auto& s = t.rekord().struktura();
        f.seekp(s.dlugoscNaglowka() + 0 * s.dlugoscRekordu() + s.przesuniecie(s.indeks("DO_KLUCZ")));
        f.write("      2000", 10);  // record 1 held key 300
    }
    EXPECT_FALSE(t.szukaj(300));
    EXPECT_TRUE(t.szukaj(2000));
    EXPECT_EQ(t.numerRekordu(), 1u);
    t.ostatni();
    EXPECT_EQ(t.calkowita("DO_KLUCZ"), 2000);
}

TEST(Indeks, PrzerwanyZapisIndeksuZostawiaZnacznikIIndeksJestOdbudowany)
{
    TymczasowyKatalog k;
    rejestr(k, 50);
    // a writer that died between marking the index and finishing: state "being written"
    std::string b = czytajBajty(k / "P_reje24.nsx");
    b[12] = 1;
    zapiszBajty(k / "P_reje24.nsx", b);  // checksum now wrong as well as the state
    Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &tagiPozycjiRejestru(), "DO_KLUCZ");
    wszystkieKluczeZnalezione(t, 50);
}

namespace {

// The header of an index with every checksum right: what a damaged tree looks
// like when the damage is not caught by a checksum (a stray write of ours).
void zapiszNaglowekIndeksu(std::string& b)
{
    constexpr size_t Suma = 4096 - 8;
    auto g64 = [&](size_t o) {
        uint64_t v;
        std::memcpy(&v, b.data() + o, 8);
        return v;
    };
    uint64_t h = 0x9E3779B97F4A7C15ULL;
    for (size_t i = 0; i < Suma; i += 8) {
        h = (h ^ g64(i)) * 0x100000001B3ULL;
        h ^= h >> 29;
    }
    std::memcpy(b.data() + Suma, &h, 8);
}

}  // namespace

TEST(Indeks, DrzewoJednegoTaguWskazujaceStroneInnegoJestPrzebudowane)
{
    // KOD keys are short, NAZWA1 keys long: the KOD leaf holds more entries than
    // a NAZWA1 page can. NAZWA1's root is pointed at that leaf, and the leaf is
    // read for KOD first, so it is already in memory when NAZWA1 reaches it.
    const int n = 150;
    auto nazwa = [](int i) { return "Nazwa " + std::to_string(1000 + i); };
    struct {
        const char* opis;
        std::function<void(Tabela&)> zrob;
    } przypadki[] = {
        {"dopisanie", [&](Tabela& t) {
             t.dopisz();
             t.ustawCalkowita("KOD", n + 1);
             t.ustawTekst("NAZWA1", nazwa(n + 1));
             t.zatwierdz();
         }},
        {"usunięcie", [&](Tabela& t) {
             ASSERT_TRUE(t.idzDo(5));
             t.usun();
         }},
        {"szukanie", [&](Tabela& t) {
             t.ustawTag("NAZWA1");
             EXPECT_TRUE(t.szukaj(Lower(nazwa(77))));
             EXPECT_EQ(t.tekst("NAZWA1"), nazwa(77));
         }},
        {"przejście wstecz", [&](Tabela& t) {
             t.ustawTag("NAZWA1");
             t.ostatni();
             EXPECT_EQ(t.tekst("NAZWA1"), nazwa(n));
         }},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        TymczasowyKatalog k;
        {
            Tabela::utworz(k / "kontrah.dbf", testowyKontrahentow());
            Tabela t = Tabela::otworz(k.sciezka(), "kontrah", Tryb::Wylaczny, &tagiKontrahentow());
            for (int i = 1; i <= n; ++i) {
                t.dopisz();
                t.ustawCalkowita("KOD", i);
                t.ustawTekst("NAZWA1", nazwa(i));
                t.zatwierdz();
            }
        }
        std::string b = czytajBajty(k / "kontrah.nsx");
        std::memcpy(b.data() + 128 + 48 + 32, b.data() + 128 + 32, 4);  // NAZWA1's root := KOD's root
        zapiszNaglowekIndeksu(b);
        zapiszBajty(k / "kontrah.nsx", b);

        Tabela t = Tabela::otworz(k.sciezka(), "kontrah", Tryb::Wspolny, &tagiKontrahentow(), "KOD");
        ASSERT_EQ(kolejnosc(t, "KOD").size(), static_cast<size_t>(n));
        p.zrob(t);
        // whatever the change, the rebuilt NAZWA1 agrees with the table
        t.ustawTag("NAZWA1");
        std::vector<std::string> oczekiwane;
        for (t.ustawTag(""), t.pierwszy(); !t.eof(); t.nastepny()) oczekiwane.push_back(t.tekst("NAZWA1"));
        std::sort(oczekiwane.begin(), oczekiwane.end());
        t.ustawTag("NAZWA1");
        EXPECT_EQ(kolejnosc(t, "NAZWA1"), oczekiwane);
        for (const auto& x : oczekiwane) EXPECT_TRUE(t.szukaj(Lower(x))) << x;
    }
}

TEST(Indeks, InnyProcesDopisujeAOtwartaTabelaWidziToPrzyNastepnymSzukaniu)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "P_reje24.dbf", ukladPozycji());
    Tabela a = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &tagiPozycjiRejestru(), "DO_KLUCZ");
    Tabela b = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &tagiPozycjiRejestru(), "DO_KLUCZ");
    EXPECT_FALSE(a.szukaj(5));
    b.dopisz();
    b.ustawCalkowita("DO_KLUCZ", 5);
    b.zatwierdz();
    EXPECT_TRUE(a.szukaj(5));
    a.edytuj();
    a.ustawCalkowita("DO_KLUCZ", 6);
    a.zatwierdz();
    EXPECT_FALSE(b.szukaj(5));
    EXPECT_TRUE(b.szukaj(6));
    b.usun();
    EXPECT_FALSE(a.szukaj(6));
    a.pierwszy();
    EXPECT_TRUE(a.eof());
}

TEST(Indeks, OtwarcieIPierwszeSzukanieNaAktualnymIndeksieNicNiePrzebudowuje)
{
    TymczasowyKatalog k;
    rejestr(k, 2000);
    const std::string dbf = czytajBajty(k / "P_reje24.dbf"), nsx = czytajBajty(k / "P_reje24.nsx");
    const auto czas = fs::last_write_time(k / "P_reje24.nsx");
    {
        Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &tagiPozycjiRejestru(), "DO_KLUCZ");
        ASSERT_TRUE(t.szukaj(1234));
        t.ostatni();
        EXPECT_EQ(t.calkowita("DO_KLUCZ"), 2000);
    }
    EXPECT_EQ(fs::last_write_time(k / "P_reje24.nsx"), czas);
    EXPECT_TRUE(czytajBajty(k / "P_reje24.nsx") == nsx);
    EXPECT_TRUE(czytajBajty(k / "P_reje24.dbf") == dbf);  // reading never writes the shared table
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
        Tabela::utworz(k / (std::string(p.plik) + ".dbf"), p.uklad);
        Tabela::przebudujIndeks(k.sciezka(), p.plik, p.tagi);
        Tabela t = Tabela::otworz(k.sciezka(), p.plik, Tryb::Wspolny, &p.tagi);
        t.dopiszPusty();
        for (const auto& tag : t.tagi()) {
            t.ustawTag(tag);
            EXPECT_EQ(t.numerRekordu(), 1u) << p.plik << " " << tag;
        }
    }
}
