// The converter's small routines and the reading of its input.
#include "TymczasowyKatalog.h"
#include "WejscieJpk.h"
#include "WejscieTestowe.h"
#include "Zmienne.h"

#include <gtest/gtest.h>

using namespace tessavo::konwertery;
using namespace testy_konwerterow;

// Each amount goes through both routines, and each rounds from the original text, not from the
// other's result: 0.4999 is 0 in whole units though its two-place value is 0.50. Halves go away
// from zero on both sides, so -2.5 gives -3 and -23.005 gives -23.01.
TEST(ZmienneKonwertera, Zaokraglenia)
{
    struct Przypadek {
        const char* wartosc;
        int64_t calosci;
        const char* dwaMiejsca;
    };
    for (const Przypadek& p : std::vector<Przypadek>{{"1234.5", 1235, "1234.50"},
                                                     {"-2.5", -3, "-2.50"},
                                                     {"0.4999", 0, "0.50"},
                                                     {"100.004", 100, "100.00"},
                                                     {"23.005", 23, "23.01"},
                                                     {"-23.005", -23, "-23.01"},
                                                     {"1000.40", 1000, "1000.40"}}) {
        SCOPED_TRACE(p.wartosc);
        EXPECT_EQ(ZaokraglijDoCalosci(kwota(p.wartosc)), p.calosci);
        EXPECT_EQ(ZaokraglijDoMiejsc(kwota(p.wartosc), 2), kwota(p.dwaMiejsca));
    }
    // more than four places is four
    EXPECT_EQ(ZaokraglijDoMiejsc(kwota("1.2346"), 9), kwota("1.2346"));
    EXPECT_EQ(ZaokraglijDoMiejsc(kwota("1.2346"), 3), kwota("1.235"));
}

TEST(ZmienneKonwertera, TekstyIDaty)
{
    // The width is a minimum and counts the minus sign: -5 in three places is "-05", while 123 in
    // two places stays whole.
    EXPECT_EQ(UzupelnijZerami(7, 2), "07");
    EXPECT_EQ(UzupelnijZerami(123, 2), "123");
    EXPECT_EQ(UzupelnijZerami(-5, 3), "-05");
    // The day passed in does not matter, only its year and month; 2024 is a leap year, so February
    // ends on the 29th.
    EXPECT_EQ(TekstDaty(OstatniDzienMiesiaca({2024, 2, 3})), "2024-02-29");
    EXPECT_EQ(TekstDaty(OstatniDzienMiesiaca({2023, 2, 1})), "2023-02-28");
    EXPECT_EQ(TekstDaty(OstatniDzienMiesiaca({2022, 12, 1})), "2022-12-31");
    // Day numbers count from 1899-12-30 as day 0, so 2 is the first day of 1900. A fraction,
    // letters, an empty text or a number too large for a date gives an empty text, not an
    // exception.
    EXPECT_EQ(DataZNumeru("29221"), "1980-01-01");
    EXPECT_EQ(DataZNumeru("2"), "1900-01-01");
    EXPECT_EQ(DataZNumeru("0"), "1899-12-30");
    EXPECT_EQ(DataZNumeru("12.5"), "");
    EXPECT_EQ(DataZNumeru("abc"), "");
    EXPECT_EQ(DataZNumeru(""), "");
    EXPECT_EQ(DataZNumeru("99999999999"), "");
    // With the flag set the period is the month before, and January must also step the year back:
    // 2022 and 1 become 202112. Without it the given month is only padded to two digits.
    EXPECT_EQ(OkresRokMiesiac("2022", "1", true), "202112");
    EXPECT_EQ(OkresRokMiesiac("2022", "3", true), "202202");
    EXPECT_EQ(OkresRokMiesiac("2022", "3", false), "202203");
    EXPECT_EQ(DomyslnyKatalogDanych("/opt/p"), fs::path("/opt/p/Dane"));
}

// The texts of the input as the forms see them; every converter checks with these.
TEST(ZmienneKonwertera, TekstyFormularzy)
{
    EXPECT_EQ(Przytnij(" \t12 3\t "), "12 3");
    EXPECT_EQ(Przytnij("\r1\r"), "\r1\r");  // only blanks and tabs
    // Line ends count as whitespace here, unlike in Przytnij, and every inner run becomes one
    // space.
    EXPECT_EQ(Token("  Jan \t\r\n Kowalski \n"), "Jan Kowalski");
    EXPECT_EQ(Token(" \t "), "");
    // Characters are counted, not bytes: the word takes seven bytes in UTF-8 but has four
    // characters.
    EXPECT_EQ(ZnakiUtf8("Żółw"), 4u);
    EXPECT_TRUE(Cyfry("0123456789"));
    // An empty text must fail, so a caller needs no separate check for it.
    EXPECT_FALSE(Cyfry(""));
    EXPECT_FALSE(Cyfry("12 3"));
    // Only the letters a to z are raised; the Polish letter stays small.
    EXPECT_EQ(Wielkie("de-żak1"), "DE-żAK1");
    EXPECT_EQ(LiczbaDaty(tessavo::xbase::Data(2024, 2, 29)), 20240229);
    EXPECT_EQ(TekstDatyTabeli(tessavo::xbase::Data(2024, 2, 9)), "2024-02-09");
    EXPECT_EQ(TekstRrrrMmDd(20300101), "2030-01-01");
    EXPECT_EQ(OpisBleduLinii("/d/JPKVAT.txt", 21, "zły miesiąc."), "Błąd w pliku /d/JPKVAT.txt, wiersz 21: zły miesiąc.");
    EXPECT_THROW(BladLinii("/d/JPKVAT.txt", 21, "zły miesiąc."), BladKonwersji);
}

// The input is written to a fresh folder and read back through the real readers, so the Polish
// letters below pass through the code page of the files in both directions.
TEST(WejscieKonwertera, NaglowekWStronieKodowej1250)
{
    TymczasowyKatalog k;
    auto w = WejscieTestowe::domyslne(k / "JPK.xml");
    w.ustawLinie(8, "Zakład Łódź");
    w.sprzedaz.push_back({});
    // The header totals expected further down agree with these rows: tax due -0.50 is field 20 of
    // the sale, and input tax 12.05 is field 43 of the purchase. The negative sale proves that a
    // tax due below zero is accepted.
    w.sprzedaz[0].k = {{19, "-2.17"}, {20, "-0.50"}};
    w.zakupy.push_back({});
    w.zakupy[0].k = {{42, "52.17"}, {43, "12.05"}};
    w.zapisz(k.sciezka());

    const NaglowekJpk n = CzytajNaglowekJpk(k / "JPKVAT.txt");
    // A header with purchases has 30 lines, one without them has 27.
    EXPECT_EQ(n.linie.size(), 30u);
    EXPECT_EQ(n.pelnaNazwa, "Zakład Łódź");
    EXPECT_EQ(n.ulica, "Żółta");
    EXPECT_EQ(n.sciezkaXml, k / "JPK.xml");
    EXPECT_EQ(n.miesiac, 3);
    EXPECT_EQ(n.rok, 2022);
    EXPECT_EQ(n.liczbaSprzedazy, 1);
    // The tax due is kept both as the text that was read and as an amount, and the two must agree.
    EXPECT_EQ(n.tekstPodatkuNaleznego, "-0.50");
    EXPECT_EQ(n.podatekNalezny, kwota("-0.50"));
    EXPECT_TRUE(n.zakupy);
    EXPECT_EQ(n.podatekNaliczony, kwota("12.05"));
    // without the purchase table lines 28-30 are not taken
    EXPECT_FALSE(CzytajNaglowekJpk(k / "JPKVAT.txt", false).zakupy);

    const auto wiersze = WczytajWierszeJpk(k / "JPKVATSprzed.dbf", true);
    ASSERT_EQ(wiersze.size(), 1u);
    EXPECT_EQ(wiersze[0].K(19), kwota("-2.17"));
    EXPECT_EQ(wiersze[0].nrDokumentu, "FV 1/2022");
    EXPECT_EQ(wiersze[0].adres, "ul. Długa 1, 00-001 Warszawa");
    EXPECT_EQ(wiersze[0].dataWystawienia, Data(2022, 3, 15));
}

// Each case spoils one line of a good header and expects a BladKonwersji that names the file and,
// where one line is at fault, its number counted from 1.
TEST(WejscieKonwertera, ZlyNaglowekNazywaPlikIWiersz)
{
    TymczasowyKatalog k;
    auto w = WejscieTestowe::domyslne(k / "JPK.xml");
    w.zapisz(k.sciezka());
    auto linie = w.wszystkieLinie();

    struct Przypadek {
        int linia;  // 0: drop the last line
        const char* tekst;
        const char* komunikat;
    };
    // The sample has no purchases and so 27 lines; dropping the last leaves 26, which fits neither
    // accepted length.
    for (const Przypadek& p : std::vector<Przypadek>{
             {0, "", "26 wierszy, oczekiwano 27 albo 30"},
             {21, "13", "wiersz 21: \"13\" nie jest numerem miesiąca"},
             {22, "20x2", "wiersz 22"},
             {25, "-1", "wiersz 25"},
             {26, "1.5", "wiersz 26"},
             {27, "5", "wiersz 27"},
         }) {
        SCOPED_TRACE(p.komunikat);
        // A fresh copy for each case keeps the earlier faults out, so the message can only come
        // from this one.
        auto zmienione = linie;
        if (p.linia == 0) zmienione.pop_back();
        else zmienione[static_cast<size_t>(p.linia - 1)] = p.tekst;
        std::string t;
        for (const auto& l : zmienione) t += l + "\r\n";
        // Binary mode keeps the CRLF ends as they are on every platform. The stream is a
        // temporary, closed at the end of the statement, so the file is complete before the reader
        // opens it.
        std::ofstream(k / "JPKVAT.txt", std::ios::binary) << t;
        try {
            CzytajNaglowekJpk(k / "JPKVAT.txt");
            // Reached only if the reader did not throw; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "przyjęty";
        } catch (const BladKonwersji& e) {
            EXPECT_NE(std::string(e.what()).find(p.komunikat), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("JPKVAT.txt"), std::string::npos) << e.what();
        }
    }
}
