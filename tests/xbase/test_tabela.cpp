// Records, fields and whole-table operations of the engine.
#include "Cp1250.h"
#include "Pomoc.h"
#include "Xbase.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace tessavo;
using namespace tessavo::xbase;
using pomoc::dopiszNazwe;

namespace {

// Creates the table on the first call in a folder and only opens it on later ones, so tests call
// it again to get a second handle or to read back from disk. The name is asked for in another
// letter case than the file has.
Tabela pozycje(const TymczasowyKatalog& k, Tryb tryb = Tryb::Wspolny)
{
    if (!fs::exists(k / "pozycje.dbf")) Tabela::utworz(k / "pozycje.dbf", pomoc::testowyPozycji());
    return Tabela::otworz(k.sciezka(), "Pozycje", tryb);
}

// Collects one field over a walk from the first record, under the filter in force and without the
// deleted records. It moves the table: on return t stands at end of file.
std::vector<std::string> nazwy(Tabela& t, const char* pole = "TOWAR1")
{
    std::vector<std::string> w;
    for (t.pierwszy(); !t.eof(); t.nastepny()) w.push_back(t.tekst(pole));
    return w;
}

}  // namespace

TEST(Tabela, NowaTabelaMaNaglowekDbaseIIIZeStronaKodowa1250)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "a.dbf", {{"NAZWA", 'C', 5, 0}, {"KWOTA", 'N', 8, 2}});
    const std::string b = pomoc::bajtyPliku(k / "a.dbf");
    // 32 bytes of fixed header, 32 for each of the two fields, the terminator and the end byte
    // make 98, with no record yet.
    ASSERT_EQ(b.size(), 32u + 64 + 1 + 1);
    EXPECT_EQ(static_cast<unsigned char>(b[0]), 0x03);
    // Byte 29 of a dBASE header names the code page; 0xC8 stands for Windows 1250.
    EXPECT_EQ(static_cast<unsigned char>(b[29]), 0xC8);
    EXPECT_EQ(b[32 + 64], '\x0D');
    EXPECT_EQ(b.back(), '\x1A');
    EXPECT_THROW(Tabela::utworz(k / "a.dbf", {{"X", 'C', 1, 0}}), BladXbase);  // never replaced by accident
}

TEST(Tabela, OtwieraBezWzgleduNaWielkoscLiterIPodajeStrukture)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "Pozycje.dbf", pomoc::testowyPozycji());
    Tabela t = Tabela::otworz(k.sciezka(), "POZYCJE");
    EXPECT_EQ(t.liczbaPol(), 18);
    EXPECT_EQ(t.szerokosc("towar1"), 50);
    EXPECT_EQ(t.szerokosc("C_JEDN_NET"), 16);
    EXPECT_EQ(t.miejsca("C_JEDN_NET"), 4);
    EXPECT_EQ(t.miejsca("UPUST"), 2);
    EXPECT_TRUE(t.maPole("KODJPK"));
    EXPECT_FALSE(t.maPole("NIEMA"));
    EXPECT_THROW(t.szerokosc("NIEMA"), BladPola);
    EXPECT_THROW(Tabela::otworz(k.sciezka(), "brak"), BrakPliku);
}

TEST(Tabela, PieniadzeWObieStronyBezZaokraglen)
{
    TymczasowyKatalog k;
    Tabela t = pozycje(k);
    // The longest amounts fill all 16 characters of the field: 11 digits, a point and 4 decimals,
    // or a minus with one digit fewer.
    const std::vector<std::string> kwoty = {"0", "0.0001", "-0.0001", "1.01", "0.29", "-1.01", "-0.05", "12345678901.9999",
                                            "-1234567890.9999", "99999999999.9999"};
    for (const auto& s : kwoty) {
        t.dopisz();
        t.ustawPieniadze("C_JEDN_NET", *Money::parse(s));
        t.zatwierdz();
    }
    // Closing and opening again makes the values come from the file rather than from the record in
    // memory.
    t.zamknij();
    t = Tabela::otworz(k.sciezka(), "pozycje");
    size_t i = 0;
    for (t.pierwszy(); !t.eof(); t.nastepny(), ++i) EXPECT_EQ(t.pieniadze("C_JEDN_NET"), *Money::parse(kwoty[i])) << kwoty[i];
    EXPECT_EQ(i, kwoty.size());
}

TEST(Tabela, LiczbaKtoraSieNieMiesciJestBledemNigdyGwiazdkamiAniUcieciem)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "n.dbf", {{"N", 'N', 6, 2}, {"C", 'N', 3, 0}});
    Tabela t = Tabela::otworz(k.sciezka(), "n");
    t.dopisz();
    // 999.99 takes exactly the six characters of the field, so it is the largest amount N can
    // hold.
    t.ustawPieniadze("N", *Money::parse("999.99"));
    EXPECT_THROW(t.ustawPieniadze("N", *Money::parse("1000")), BladWartosci);
    EXPECT_THROW(t.ustawPieniadze("N", *Money::parse("999.995")), BladWartosci);  // rounds up to 1000.00
    EXPECT_THROW(t.ustawLiczbe("N", -1000.0), BladWartosci);
    EXPECT_THROW(t.ustawCalkowita("C", 1000), BladWartosci);
    // The minus takes a place too: -100 needs four characters in a field of three, while -99 fits.
    EXPECT_THROW(t.ustawCalkowita("C", -100), BladWartosci);
    t.ustawCalkowita("C", -99);
    t.zatwierdz();
    // The refused calls came after 999.99 was set and must not have touched it; a setter that
    // wrote before it checked would fail here.
    EXPECT_EQ(t.rekord().surowe("N"), "999.99");
    EXPECT_EQ(t.rekord().surowe("C"), "-99");
    EXPECT_EQ(t.pieniadze("N"), *Money::parse("999.99"));
}

TEST(Tabela, LiczbyZmiennoprzecinkoweZaokraglaneDziesietnie)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "n.dbf", {{"N", 'N', 10, 2}});
    Tabela t = Tabela::otworz(k.sciezka(), "n");
    struct {
        double v;
        // The nearest double to 1.005 lies slightly below it, so rounding the binary value would
        // give 1.00. The expected text follows the decimal form, half away from zero. A value that
        // rounds to nothing, such as -0.001, loses its minus sign.
        const char* zapis;
    } przypadki[] = {{1.005, "      1.01"}, {-1.005, "     -1.01"}, {0.285, "      0.29"}, {2.5, "      2.50"},
                     {-0.001, "      0.00"}, {1e6, "1000000.00"}};
    for (const auto& p : przypadki) {
        t.dopisz();
        t.ustawLiczbe("N", p.v);
        t.zatwierdz();
        EXPECT_EQ(t.rekord().surowe("N"), p.zapis) << p.v;
    }
    t.dopisz();
    // 1e8 with two decimals is 100000000.00, twelve characters for a field of ten.
    EXPECT_THROW(t.ustawLiczbe("N", 1e8), BladWartosci);
    EXPECT_THROW(t.ustawLiczbe("N", std::nan("")), BladWartosci);
    t.anuluj();
}

TEST(Tabela, TekstWCp1250ZnakiSpozaStronyJakoPytajnikUcietyDoSzerokosci)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "t.dbf", {{"T", 'C', 6, 0}});
    Tabela t = Tabela::otworz(k.sciezka(), "t");
    t.dopisz();
    t.ustawTekst("T", "Żółć€ab");
    t.zatwierdz();
    // The width counts bytes of the code page, not of UTF-8: the five Polish and euro characters
    // take one byte each, "a" is the sixth and "b" is cut. The literal is split because the
    // compiler would read the "a" as part of the \x80 escape.
    EXPECT_EQ(t.rekord().surowe("T"), "\xAF\xF3\xB3\xE6\x80" "a");
    EXPECT_EQ(t.tekst("T"), "Żółć€a");
    t.edytuj();
    t.ustawTekst("T", "日本 x");
    t.zatwierdz();
    // Each character outside the page becomes a single question mark, however many UTF-8 bytes it
    // had.
    EXPECT_EQ(t.tekst("T"), "?? x");
}

TEST(Tabela, DatyILogiczne)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "d.dbf", {{"D", 'D', 8, 0}, {"L", 'L', 1, 0}});
    Tabela t = Tabela::otworz(k.sciezka(), "d");
    t.dopisz();
    t.ustawDate("D", Data(2024, 2, 29));
    t.ustawLogiczna("L", true);
    t.zatwierdz();
    t.dopisz();
    // 2023 is not a leap year. The refused date leaves the field blank and the append still open,
    // so the record can be stored and is read as empty below.
    EXPECT_THROW(t.ustawDate("D", Data(2023, 2, 29)), BladWartosci);
    t.zatwierdz();
    t.pierwszy();
    EXPECT_EQ(t.data("D"), Data(2024, 2, 29));
    EXPECT_TRUE(t.logiczna("L"));
    t.nastepny();
    EXPECT_TRUE(t.data("D").pusta());
    EXPECT_FALSE(t.logiczna("L"));
    // A getter of the wrong kind is an error, even though the bytes of a date could be read as
    // text.
    EXPECT_THROW(t.tekst("D"), BladPola);
    EXPECT_THROW(t.pieniadze("L"), BladPola);
}

TEST(Tabela, EdycjaZachowujeBajtyPolKtorychNieUstawiono)
{
    TymczasowyKatalog k;
    Tabela t = pozycje(k);
    t.dopisz();
    t.ustawTekst("TOWAR1", "stare");
    t.ustawSurowe("SWW", "  nieznane-bajty\x01\x02  ");
    t.ustawPieniadze("ZAKUP", *Money::parse("-7.1234"));
    t.zatwierdz();
    // A copy of the whole record is taken, since the edit below changes the record it comes from.
    const std::string przed(t.rekord().bajty());
    t.edytuj();
    t.ustawTekst("TOWAR1", "nowe");
    t.zatwierdz();
    t.zamknij();
    t = pozycje(k);
    std::string po(t.rekord().bajty());
    EXPECT_EQ(t.tekst("TOWAR1"), "nowe");
    // Byte 0 of a record is its deletion mark and TOWAR1, the first field, fills the next 50. With
    // the old name put back over them, all the other bytes must equal those from before the edit,
    // the odd ones in SWW included.
    po.replace(1, 50, przed.substr(1, 50));
    EXPECT_EQ(po, przed);
}

TEST(Tabela, UsunietyRekordJestUkrytyAPakowanieGoUsuwa)
{
    TymczasowyKatalog k;
    {
        // The shared table lives in its own block: it has to be closed before the exclusive open
        // below can succeed.
        Tabela t = pozycje(k);
        for (const char* n : {"a", "b", "c", "d"}) dopiszNazwe(t, n);
        t.idzDo(2);
        t.usun();
        EXPECT_EQ(t.tekst("TOWAR1"), "c");  // moved to the next record
        t.ostatni();
        t.usun();
        // There is no record after the deleted last one, so the table goes to end of file instead
        // of back to "c".
        EXPECT_TRUE(t.eof());
        EXPECT_EQ(nazwy(t), (std::vector<std::string>{"a", "c"}));
        EXPECT_FALSE(t.idzDo(2));
        // The count is of records in the file; a deleted one stays in it until packing, although
        // it can't be reached.
        EXPECT_EQ(t.liczbaRekordow(), 4u);
        EXPECT_THROW(t.pakuj(), BladXbase);  // shared
    }
    Tabela t = pozycje(k, Tryb::Wylaczny);
    t.pakuj();
    EXPECT_EQ(t.liczbaRekordow(), 2u);
    EXPECT_EQ(nazwy(t), (std::vector<std::string>{"a", "c"}));
    t.zeruj();
    EXPECT_EQ(t.liczbaRekordow(), 0u);
    EXPECT_TRUE(t.eof());
    // Emptying keeps the structure: 32 + 576 + 1 + 1 = 610 bytes, a header with 18 fields and the
    // end byte.
    EXPECT_EQ(fs::file_size(k / "pozycje.dbf"), 32u + 32 * 18 + 1 + 1);
}

TEST(Tabela, NawigacjaZakladkiIFiltr)
{
    TymczasowyKatalog k;
    Tabela t = pozycje(k);
    for (int i = 1; i <= 6; ++i) dopiszNazwe(t, "n" + std::to_string(i), i);
    t.idzDo(4);
    const Zakladka z = t.zakladka();
    t.pierwszy();
    EXPECT_EQ(t.numerRekordu(), 1u);
    ASSERT_TRUE(t.idzDoZakladki(z));
    EXPECT_EQ(t.tekst("TOWAR1"), "n4");
    // Keys equal record numbers here, so the filter leaves records 2, 4 and 6.
    t.ustawFiltr([](const Rekord& r) { return r.calkowita("DO_KLUCZ") % 2 == 0; });
    EXPECT_EQ(nazwy(t), (std::vector<std::string>{"n2", "n4", "n6"}));
    t.ostatni();
    EXPECT_EQ(t.numerRekordu(), 6u);
    t.nastepny();
    EXPECT_TRUE(t.eof());
    // Number 0 means no current record; real ones are numbered from 1.
    EXPECT_EQ(t.numerRekordu(), 0u);
    EXPECT_EQ(t.tekst("TOWAR1"), "");  // the empty record at end of file
    t.ustawFiltr({});
    EXPECT_EQ(nazwy(t).size(), 6u);
    // Going past the last record is not an error, but it leaves the table at end of file and not
    // where it stood.
    EXPECT_FALSE(t.idzDo(7));
    EXPECT_TRUE(t.eof());
}

// Records over several read-ahead blocks, some deleted, the table filtered:
// each record the filter passes is shown once, in order, and the table is
// left where it stood.
TEST(Tabela, PrzegladanieKolejnoPokazujeKazdyRekordRazINieRuszaPozycji)
{
    TymczasowyKatalog k;
    Tabela t = pozycje(k);
    const int n = 700;
    for (int i = 1; i <= n; ++i) dopiszNazwe(t, "n" + std::to_string(i), i);
    // Records 4 and 250 would pass the filter below and are missing only because they are deleted;
    // 3 and 699 are multiples of 3, so both rules drop them.
    for (uint32_t r : {3u, 4u, 250u, 699u}) {
        ASSERT_TRUE(t.idzDo(r));
        t.usun();
    }
    t.ustawFiltr([](const Rekord& r) { return r.calkowita("DO_KLUCZ") % 3 != 0; });
    ASSERT_TRUE(t.idzDo(5));
    std::vector<uint32_t> widziane;
    // The callback gets the record itself; the text check ties the bytes it sees to the number it
    // reports.
    t.przegladaj([&](const Rekord& r) {
        EXPECT_EQ(r.tekst("TOWAR1"), "n" + std::to_string(r.numer()));
        widziane.push_back(r.numer());
    });
    std::vector<uint32_t> oczekiwane;
    for (uint32_t r = 1; r <= n; ++r)
        if (r % 3 != 0 && r != 4 && r != 250 && r != 699) oczekiwane.push_back(r);
    EXPECT_EQ(widziane, oczekiwane);
    // Number and content are both checked: a walk that put the number back but left another
    // record's bytes would fail on the second.
    EXPECT_EQ(t.numerRekordu(), 5u);
    EXPECT_EQ(t.tekst("TOWAR1"), "n5");
    t.nastepny();
    // Record 6 is a multiple of 3, so the next one shown after 5 is 7.
    EXPECT_EQ(t.numerRekordu(), 7u);  // the filter still holds
    t.edytuj();
    // A walk over the table is refused while a record is being edited.
    EXPECT_THROW(t.przegladaj([](const Rekord&) {}), BladXbase);
    t.anuluj();
}

TEST(Tabela, SetteryTylkoWEdycji)
{
    TymczasowyKatalog k;
    Tabela t = pozycje(k);
    EXPECT_THROW(t.ustawTekst("TOWAR1", "x"), BladXbase);
    EXPECT_THROW(t.edytuj(), BladXbase);  // nothing to edit at end of file
    // An empty append is stored at once and becomes the current record, so edytuj() works after it
    // without any move.
    t.dopiszPusty();
    EXPECT_EQ(t.liczbaRekordow(), 1u);
    EXPECT_FALSE(t.eof());
    t.edytuj();
    // Being in an edit is not enough: the setter must also suit the field's type, and ILOSC is
    // numeric. The edit survives the refusal.
    EXPECT_THROW(t.ustawTekst("ILOSC", "x"), BladPola);
    t.ustawTekst("TOWAR1", "x");
    t.anuluj();
    // Giving up the edit brings back the stored content, here the empty text.
    EXPECT_EQ(t.tekst("TOWAR1"), "");
}

TEST(Tabela, DopisanieZInnegoPlikuPoNazwachPol)
{
    TymczasowyKatalog k;
    // an older layout: fewer fields, one narrower, one numeric with 2 decimals
    Tabela::utworz(k / "stare.dbf", {{"TOWAR1", 'C', 10, 0}, {"C_JEDN_NET", 'N', 10, 2}, {"INNE", 'C', 5, 0}, {"ILOSC", 'N', 8, 3}});
    {
        Tabela s = Tabela::otworz(k.sciezka(), "stare");
        for (int i = 0; i < 3; ++i) {
            s.dopisz();
            s.ustawTekst("TOWAR1", "towar ą" + std::to_string(i));
            // Raw values count 1/10000, so the three amounts are -1.01, -2.02 and -3.03, whole
            // hundredths that the two decimals of the source can hold.
            s.ustawPieniadze("C_JEDN_NET", Money::zSurowej(-10100 * (i + 1)));
            s.ustawTekst("INNE", "x");
            s.ustawLiczbe("ILOSC", 1.5);
            s.zatwierdz();
        }
        s.idzDo(2);
        s.usun();
    }
    // The append is run in both modes and must give the same rows either way.
    for (Tryb tryb : {Tryb::Wspolny, Tryb::Wylaczny}) {
        // Each mode starts from a new empty table. On the first pass there is nothing to remove,
        // which fs::remove reports without an error.
        fs::remove(k / "pozycje.dbf");
        Tabela t = pozycje(k, tryb);
        // Two, not three: the deleted record of the source is left out, so the last row read below
        // is -3.03.
        EXPECT_EQ(t.dopiszZ(k / "STARE.DBF"), 2u);
        EXPECT_EQ(t.liczbaRekordow(), 2u);
        t.pierwszy();
        EXPECT_EQ(t.tekst("TOWAR1"), "towar ą0");
        EXPECT_EQ(t.pieniadze("C_JEDN_NET"), Money::zSurowej(-10100));
        // ILOSC stands at another place in the source, and INNE has no counterpart here, so fields
        // are matched by name and not by position.
        EXPECT_EQ(t.liczba("ILOSC"), 1.5);
        EXPECT_EQ(t.tekst("KODJPK"), "");
        // A field the source lacks stays blank, not zero; the raw bytes show the difference, which
        // a numeric getter would hide.
        EXPECT_EQ(t.rekord().surowe("WNETTO"), std::string(16, ' '));
        t.nastepny();
        EXPECT_EQ(t.pieniadze("C_JEDN_NET"), Money::zSurowej(-30300));
    }
}

TEST(Tabela, DopisanieZWartosciaZaDuzaDlaNowegoPolaJestBledem)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "z.dbf", {{"N", 'N', 12, 2}});
    Tabela::utworz(k / "c.dbf", {{"N", 'N', 5, 2}});
    {
        Tabela z = Tabela::otworz(k.sciezka(), "z");
        z.dopisz();
        // The amount takes nine characters and fits the source, while the target's five with two
        // decimals end at 99.99.
        z.ustawPieniadze("N", *Money::parse("123456.78"));
        z.zatwierdz();
    }
    Tabela c = Tabela::otworz(k.sciezka(), "c", Tryb::Wylaczny);
    EXPECT_THROW(c.dopiszZ(k / "z.dbf"), BladWartosci);
    // The refused value must leave no record behind, not even an empty one.
    EXPECT_EQ(c.liczbaRekordow(), 0u);
}

TEST(Tabela, KopiaCalosciLubRekordowWybranychFiltrem)
{
    TymczasowyKatalog k;
    Tabela t = pozycje(k);
    for (int i = 1; i <= 5; ++i) dopiszNazwe(t, "n" + std::to_string(i), i);
    t.idzDo(3);
    t.usun();
    t.idzDo(2);
    // The copy leaves out deleted records, so the new table has four records and not five with one
    // marked.
    t.kopiujDo(k / "wszystko.dbf");
    EXPECT_EQ(t.numerRekordu(), 2u);  // the position stays
    t.kopiujDo(k / "parzyste.dbf", [](const Rekord& r) { return r.calkowita("DO_KLUCZ") % 2 == 0; });
    Tabela w = Tabela::otworz(k.sciezka(), "wszystko");
    // Both copies follow record order, and the filter passed to kopiujDo applies to that copy
    // alone, since t later copies all four rows again.
    EXPECT_EQ(nazwy(w), (std::vector<std::string>{"n1", "n2", "n4", "n5"}));
    EXPECT_EQ(w.liczbaRekordow(), 4u);
    Tabela p = Tabela::otworz(k.sciezka(), "parzyste");
    EXPECT_EQ(nazwy(p), (std::vector<std::string>{"n2", "n4"}));
    // a copy never replaces a table someone has open
    EXPECT_THROW(t.kopiujDo(k / "parzyste.dbf"), PlikUzywany);
    p.zamknij();
    t.kopiujDo(k / "parzyste.dbf");
    // The second copy had no filter, so four rows in place of two show that the file was really
    // replaced.
    EXPECT_EQ(nazwy(p = Tabela::otworz(k.sciezka(), "parzyste")).size(), 4u);
}

TEST(Tabela, WylacznieIWspolnieWJednymProcesieTezSieWykluczaja)
{
    TymczasowyKatalog k;
    Tabela a = pozycje(k);
    Tabela b = pozycje(k);  // two shared opens live together
    try {
        // Locks that hold only between processes would let this open through, so the engine has to
        // track its own opens as well.
        Tabela c = Tabela::otworz(k.sciezka(), "pozycje", Tryb::Wylaczny);
        FAIL() << "exclusive open while shared opens exist";
    } catch (const PlikUzywany& e) {
        EXPECT_NE(std::string(e.what()).find("jest używany przez inny program lub stanowisko"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("pozycje.dbf"), std::string::npos);
    }
}

TEST(Tabela, PomocnikiXbase)
{
    EXPECT_EQ(StrZero(int64_t{5}, 2), "05");
    // The width includes the minus sign, so only two zeros are added; a number too wide for it
    // turns into stars.
    EXPECT_EQ(StrZero(int64_t{-5}, 4), "-005");
    EXPECT_EQ(StrZero(int64_t{123}, 2), "**");
    // Without decimals the amount is rounded, half up here; with two, 2.456 becomes 2.46, padded
    // to six characters with the point counted.
    EXPECT_EQ(StrZero(*Money::parse("2.5"), 3), "003");
    EXPECT_EQ(StrZero(*Money::parse("2.456"), 6, 2), "002.46");
    EXPECT_EQ(PadL("ab", 5), "   ab");
    // Text that is too long keeps its left end, although the padding goes on the left.
    EXPECT_EQ(PadL("abcdef", 3), "abc");
    EXPECT_EQ(PadR("ab", 4, '*'), "ab**");
    EXPECT_EQ(Dtos(Data(2024, 3, 5)), "20240305");
    EXPECT_EQ(Dtos(Data()), "        ");
    // These helpers work on CP1250 bytes, not UTF-8. The literals are split because "D" is a hex
    // digit and would be drawn into the escape.
    EXPECT_EQ(Lower("\xA3\xD3" "DZ ab"), "\xB3\xF3" "dz ab");  // ŁÓDZ ab
    EXPECT_EQ(Upper("\xB3\xF3" "dz"), "\xA3\xD3" "DZ");
    EXPECT_EQ(SubStr("abcdef", 2, 3), "bcd");
    // Positions count from 1; a length past the end gives what is left, and a start past the end
    // gives nothing.
    EXPECT_EQ(SubStr("abc", 3, 5), "c");
    EXPECT_EQ(SubStr("abc", 5, 1), "");
    EXPECT_EQ(AllTrim("  a b  "), "a b");
    // The comparison ends with the second text, so it asks whether the first begins with it. The
    // order matters: "KO" does not equal "KOW", and an empty second text equals everything.
    EXPECT_TRUE(RownyXbase("KOWALSKI", "KOW"));
    EXPECT_TRUE(RownyXbase("KOW", ""));
    EXPECT_FALSE(RownyXbase("KO", "KOW"));
}

TEST(Tabela, LiczbaPozaZakresemKwotyToBladWartosciANieUszkodzenie)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "w.dbf", {{"N", 'N', 20, 0}});
    Tabela t = Tabela::otworz(k.sciezka(), "w");
    t.dopisz();
    t.ustawCalkowita("N", 1234567890123456789);
    t.zatwierdz();
    EXPECT_EQ(t.calkowita("N"), 1234567890123456789);
    // An amount is kept in 1/10000, and this number times 10000 does not fit in 64 bits. It must
    // be refused, not wrapped; as a plain integer it still fits, so calkowita() reads it.
    EXPECT_THROW(t.pieniadze("N"), BladWartosci);
    EXPECT_DOUBLE_EQ(t.liczba("N"), 1234567890123456789.0);
}

// A walk in record order reads records a block at a time and checks the
// header again once the coarse clock has moved on: what another table object
// (another station, to the engine) wrote ahead of the walk is what the walk
// reaches, never the block read before it.
TEST(Tabela, MarszWidziZmianyInnegoStanowiskaPrzedSoba)
{
    struct {
        const char* opis;
        std::function<void(Tabela&)> zmien;
        std::vector<std::string> dalej;  // what the walk meets after record 5
    } przypadki[] = {
        {"edit", [](Tabela& u) {
             u.idzDo(8);
             u.edytuj();
             u.ustawTekst("TOWAR1", "zmieniony");
             u.zatwierdz();
         }, {"n6", "n7", "zmieniony", "n9", "n10"}},
        {"delete", [](Tabela& u) {
             u.idzDo(7);
             u.usun();
         }, {"n6", "n8", "n9", "n10"}},
        {"append", [](Tabela& u) { dopiszNazwe(u, "n11", 11); }, {"n6", "n7", "n8", "n9", "n10", "n11"}},
    };
    for (const auto& p : przypadki) {
        // A new folder for each case, so no case sees the changes of the one before.
        TymczasowyKatalog k;
        Tabela t = pozycje(k);
        for (int i = 1; i <= 10; ++i) dopiszNazwe(t, "n" + std::to_string(i), i);
        t.pierwszy();
        while (t.numerRekordu() < 5) t.nastepny();
        // u is opened while t stands on record 5. The changed records 7, 8 or 11 all lie ahead of
        // that point, where t may already have read the old bytes.
        Tabela u = pozycje(k);
        p.zmien(u);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // well past a tick of the coarse clock
        std::vector<std::string> w;
        for (t.nastepny(); !t.eof(); t.nastepny()) w.push_back(t.tekst("TOWAR1"));
        EXPECT_EQ(w, p.dalej) << p.opis;
    }
}

// The current record is the walk's own: a step that reads the next block and
// then fails, or an append given up, leaves it as it was.
TEST(Tabela, BiezacyRekordPrzetrwaOdczytNastepnegoBloku)
{
    TymczasowyKatalog k;
    Tabela t = pozycje(k);
    // The number of whole records in 64 KiB, taken from the actual record length, so the test
    // follows the layout if it changes.
    const uint32_t wBloku = static_cast<uint32_t>(64 * 1024 / t.rekord().bajty().size());
    for (uint32_t i = 1; i <= wBloku + 20; ++i) dopiszNazwe(t, "n" + std::to_string(i), i);
    const uint32_t zly = wBloku + 3;  // in the second block
    // Passes records 1 to 5, then rejects the rest up to zly, where it throws. One step from
    // record 5 therefore runs through the whole first block and fails inside the second. The loop
    // below has no pierwszy(), so it counts on ustawFiltr() leaving the table on an early record.
    t.ustawFiltr([&](const Rekord& r) {
        if (r.numer() == zly) throw std::runtime_error("filtr");
        return r.numer() <= 5 || r.numer() > zly;
    });
    while (t.numerRekordu() < 5) t.nastepny();
    // The bytes are copied: a view into the block would change along with it and the comparison
    // below would prove nothing.
    const std::string przed(t.rekord().bajty());
    EXPECT_THROW(t.nastepny(), std::runtime_error);
    EXPECT_EQ(t.numerRekordu(), 5u);
    EXPECT_EQ(std::string(t.rekord().bajty()), przed);
    EXPECT_EQ(t.tekst("TOWAR1"), "n5");
    t.ustawFiltr({});
    while (t.numerRekordu() < 7) t.nastepny();
    t.dopisz();
    t.ustawTekst("TOWAR1", "porzucony");
    t.anuluj();
    // The append made a new record current for a while; giving it up has to return to 7, with its
    // content, and the walk must go on to 8.
    EXPECT_EQ(t.numerRekordu(), 7u);
    EXPECT_EQ(t.tekst("TOWAR1"), "n7");
    t.nastepny();
    EXPECT_EQ(t.tekst("TOWAR1"), "n8");
}

// N fields as other programs write them: right-aligned with the field's
// decimals (read on the fast path) or any other plain form; every way gives
// the exact value, and what is not a number stays an error.
TEST(Tabela, LiczbyWKazdymZapisieDajaTeSameWartosci)
{
    TymczasowyKatalog k;
    // numbers deep in the record, as in the real tables, and one at its very start
    Tabela::utworz(k / "n.dbf", {{"P", 'N', 12, 2}, {"T", 'C', 20, 0}, {"K", 'N', 16, 4}, {"C", 'N', 10, 0},
                                 {"U", 'N', 7, 2}, {"D", 'N', 19, 4}, {"Z", 'C', 10, 0}});
    Tabela t = Tabela::otworz(k.sciezka(), "n");
    struct {
        const char* pole;
        std::string bajty;
        // 12.50 is expected as 125000. Blanks alone count as 0, and a minus before zero
        // disappears.
        int64_t surowa;  // the value in 1/10000
    } przypadki[] = {
        {"K", "          1.5000", 15000},       {"K", "     -12345.6789", -123456789},
        {"K", "         -0.0000", 0},           {"K", "          -.5000", -5000},
        {"K", "           .5000", 5000},        {"K", "1.5             ", 15000},
        {"K", "   +2.0000      ", 20000},       {"K", "                ", 0},
        {"K", "99999999999.9999", 999999999999999}, {"K", "          7.5   ", 75000},
        {"C", "      1234", 12340000},          {"C", "     -1234", -12340000},
        {"C", "0000000042", 420000},            {"C", "42        ", 420000},
        {"U", "  12.50", 125000},               {"U", "  -0.01", -100},
        {"U", "   5.  ", 50000},                {"D", "  123456789012.3456", 1234567890123456},
        {"D", "-99999999999999.999", -999999999999999990},
    };
    for (const auto& p : przypadki) {
        t.dopisz();
        t.ustawSurowe(p.pole, p.bajty);
        t.zatwierdz();
        const std::string opis = std::string(p.pole) + " \"" + p.bajty + "\"";
        EXPECT_EQ(t.pieniadze(p.pole).surowa(), p.surowa) << opis;
        EXPECT_DOUBLE_EQ(t.liczba(p.pole), static_cast<double>(p.surowa) / 10000) << opis;
        // An integer is given only when nothing would be lost: 420000 is 42, but 15000 is 1.5 and
        // must be refused, not cut to 1.
        if (p.surowa % 10000 == 0) EXPECT_EQ(t.calkowita(p.pole), p.surowa / 10000) << opis;
        else EXPECT_THROW(t.calkowita(p.pole), BladWartosci) << opis;
        const int i = t.rekord().struktura().indeks(p.pole);
        // The getter by index is checked beside the one by name, as the two may take different
        // ways to the bytes.
        EXPECT_EQ(t.rekord().pieniadze(i).surowa(), p.surowa) << opis;
    }
    // any mix of what a field may hold, against the plain decimal reading of it
    std::mt19937 g(7);
    // with the bytes either side of the digits and high ones, that fool a test of many bytes at once
    const char znaki[] = {' ', ' ', ' ', '-', '.', '0', '1', '5', '9', '9', '+', 'x', '\0', '/', ':', '\xff', '\xfa', '\xc9'};
    for (int n = 0; n < 3000; ++n) {
        static const char* const Pola[] = {"C", "K", "U", "P", "D"};
        const char* pole = Pola[n % 5];
        const size_t szer = t.rekord().struktura().pole(t.rekord().struktura().indeks(pole)).szerokosc;
        std::string b(szer, ' ');
        if (g() % 2) {
            // right-aligned with the field's decimals, perhaps broken in one byte
            const int miejsca = t.miejsca(pole);
            std::string ulamek = std::to_string(g() % 10000);
            // Cuts or fills with zeros to the field's decimals: "7" becomes "7000" for four
            // places, "1234" becomes "12" for two, and for none the text is empty and the point is
            // left out below.
            ulamek.resize(static_cast<size_t>(miejsca), '0');
            // up to nine integer digits, now and then up to fifteen
            const uint64_t calosci = g() % 3 ? g() % 1000000000 : (uint64_t(g()) << 32 | g()) % 1000000000000000ULL;
            std::string liczba = std::to_string(calosci) + (miejsca ? "." + ulamek : "");
            if (g() % 4 == 0) liczba.insert(liczba.begin(), '-');
            // A number longer than the field is not written at all; the field stays blank and is
            // then expected to read as 0.
            if (liczba.size() <= szer) b.replace(szer - liczba.size(), liczba.size(), liczba);
            if (g() % 4 == 0) b[g() % szer] = znaki[g() % sizeof znaki];
        } else {
            // The other half is made of random bytes and is mostly not a number, which tests the
            // refusals more than the values.
            for (char& c : b) c = znaki[g() % sizeof znaki];
        }
        t.dopisz();
        t.ustawSurowe(pole, b);
        t.zatwierdz();
        // The plain parser serves as the reference: no result means that the getter must report a
        // damaged file.
        const auto d = rozbierzLiczbe(b);
        const std::string opis = std::string(pole) + " \"" + b + "\"";
        if (!d) {
            EXPECT_THROW(t.pieniadze(pole), PlikUszkodzony) << opis;
            continue;
        }
        // A valid number with more than four decimals is not damage, but an amount can't hold it
        // exactly, so the error is of another kind and nothing is rounded.
        if (d->ulamek.size() > 4) {
            EXPECT_THROW(t.pieniadze(pole), BladWartosci) << opis;
            continue;
        }
        // Joining the digits and filling the fraction to four places gives the raw value without
        // floating point: "12" and "5" make "125000".
        const std::string cyfry = d->calosci + d->ulamek + std::string(4 - d->ulamek.size(), '0');
        const int64_t v = cyfry.empty() ? 0 : std::stoll(cyfry);
        EXPECT_EQ(t.pieniadze(pole).surowa(), d->ujemna ? -v : v) << opis;
    }
    // Each has a single fault: a second point, a blank between digits, a second minus, a letter,
    // or a sign with no digits.
    for (const char* zle : {"    1.2.3000    ", "  1 2.0000      ", "    --1.0000    ", "          1.00x0", "       -        "}) {
        t.dopisz();
        t.ustawSurowe("K", zle);
        t.zatwierdz();
        EXPECT_THROW(t.pieniadze("K"), PlikUszkodzony) << zle;
        EXPECT_THROW(t.liczba("K"), PlikUszkodzony) << zle;
    }
}

// Fields by name in any letter case, or by index; what the table lacks is an
// error naming it.
// C fields of every width, at the record's start, in its middle and at its
// end, holding any bytes: the text is the field without trailing blanks and
// NULs, in UTF-8, whichever getter reads it and whatever the reused string held.
TEST(Tabela, TekstKazdejSzerokosciIWKazdymMiejscuRekordu)
{
    TymczasowyKatalog k;
    // The widths sit on and just past 16 and 64, where code that reads many bytes at once changes
    // its path. The 3-byte field at the start and the 9-byte one at the end leave little room for
    // reading beyond the field inside the record.
    const std::vector<OpisPola> pola = {{"A", 'C', 3, 0},  {"B", 'C', 16, 0}, {"C", 'C', 17, 0}, {"D", 'C', 50, 0},
                                        {"E", 'C', 64, 0}, {"F", 'C', 65, 0}, {"G", 'C', 120, 0}, {"H", 'C', 9, 0}};
    for (const KodStrony kod : {KodStrony::Cp1250, KodStrony::Cp852}) {
        // The second round writes over the table of the first; without the last argument an
        // existing file is refused.
        Tabela::utworz(k / "t.dbf", pola, true);
        if (kod == KodStrony::Cp852) {
            // the header's code page byte, as a DOS program leaves it
            std::fstream f(k / "t.dbf", std::ios::in | std::ios::out | std::ios::binary);
            // The byte is changed before the table is opened, as the code page is taken from the
            // header. Opening for both reading and writing keeps the rest of the file.
            f.seekp(29);
            f.put(static_cast<char>(SterownikCp852));
        }
        Tabela t = Tabela::otworz(k.sciezka(), "t");
        std::mt19937 g(11);
        const char bajty[] = {' ', ' ', ' ', ' ', '\0', 'a', 'Z', '~', '\x7f', '\x80', '\xa5', '\xb9', '\xff', '\x20'};
        // The string starts out longer than several of the fields and is used again for each of
        // them, so leftovers of an earlier text would show.
        std::string wielokrotny = "poprzednia zawartość, dłuższa niż niejedno pole";
        for (int n = 0; n < 400; ++n) {
            t.dopisz();
            std::vector<std::string> zapisane;
            for (const auto& p : pola) {
                std::string b(static_cast<size_t>(p.szerokosc), ' ');
                // The random bytes fill a part from none to the whole field, so empty fields and
                // fields without any trailing blank both occur.
                const size_t dl = g() % (b.size() + 1);
                for (size_t i = 0; i < dl; ++i) b[i] = bajty[g() % sizeof bajty];
                // or plain ASCII but for one byte anywhere, perhaps in the blanks
                if (g() % 2) {
                    // High bytes become "x", and in half of these fields a single one is put back,
                    // so a check for pure ASCII that skips any position is caught.
                    for (char& c : b) c = static_cast<unsigned char>(c) >= 0x80 ? 'x' : c;
                    if (g() % 2) b[g() % b.size()] = '\xb9';
                }
                t.ustawSurowe(p.nazwa, b);
                zapisane.push_back(b);
            }
            t.zatwierdz();
            for (size_t i = 0; i < pola.size(); ++i) {
                std::string oczekiwany = zapisane[i];
                while (!oczekiwany.empty() && (oczekiwany.back() == ' ' || oczekiwany.back() == '\0')) oczekiwany.pop_back();
                // The blanks are trimmed from the stored bytes and the rest is converted
                // afterwards, with the table of the code page this round uses.
                oczekiwany = kod == KodStrony::Cp852 ? kodowanie::cp852NaUtf8(oczekiwany) : kodowanie::cp1250NaUtf8(oczekiwany);
                const std::string opis = pola[i].nazwa + " \"" + zapisane[i] + "\"";
                EXPECT_EQ(t.tekst(pola[i].nazwa), oczekiwany) << opis;
                const int pole = static_cast<int>(i);
                EXPECT_EQ(t.rekord().tekst(pole), oczekiwany) << opis;
                // This form fills a string the caller owns; it must replace the old content, not
                // add to it.
                t.rekord().tekst(pole, wielokrotny);
                EXPECT_EQ(wielokrotny, oczekiwany) << opis;
            }
        }
    }
}

TEST(Tabela, PolaPoNazwieWKazdejWielkosciLiterIPoNumerze)
{
    TymczasowyKatalog k;
    Tabela t = pozycje(k);
    t.dopisz();
    t.ustawTekst("towar1", "Łódź");
    t.ustawPieniadze("C_JEDN_NET", *Money::parse("12.5"));
    t.ustawLogiczna("Ewidencja", true);
    t.zatwierdz();
    const Rekord& r = t.rekord();
    for (const char* n : {"TOWAR1", "towar1", "Towar1", "tOWAR1"}) EXPECT_EQ(r.tekst(n), "Łódź") << n;
    EXPECT_EQ(r.pieniadze("c_jedn_net").surowa(), 125000);
    EXPECT_TRUE(r.logiczna("ewidencjA"));
    const Struktura& s = r.struktura();
    EXPECT_EQ(r.tekst(s.indeks("TOWAR1")), "Łódź");
    EXPECT_TRUE(r.logiczna(s.indeks("EWIDENCJA")));
    // Near misses: a prefix, a longer name, one with a NUL after the right letters, which needs
    // its length given because a plain literal would end at the NUL, one longer than the ten
    // characters of a dBASE name, and one outside ASCII.
    for (std::string_view zla : {std::string_view(""), std::string_view("TOWAR"), std::string_view("TOWAR12"),
                                 std::string_view("TOWAR1\0", 7), std::string_view("KATEGORIAXYZ"), std::string_view("ŁÓDŹ")}) {
        EXPECT_FALSE(s.znajdz(zla).has_value()) << zla;
        EXPECT_THROW(r.tekst(zla), BladPola) << zla;
    }
    // The indexes just outside both ends are refused, since the valid ones run from 0 to
    // liczbaPol() - 1.
    EXPECT_THROW(r.tekst(-1), BladPola);
    EXPECT_THROW(r.tekst(s.liczbaPol()), BladPola);
    // Access by index checks the type just as access by name does.
    EXPECT_THROW(r.tekst(s.indeks("ILOSC")), BladPola);  // not a text field
    EXPECT_THROW(r.pieniadze(s.indeks("TOWAR1")), BladPola);
}
