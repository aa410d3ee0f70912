// Calculated fields of a register entry, the item-line rule, row marking and
// the totals rule, as tables of cases.
#include "PolaRejestru.h"
#include "SumyRejestru.h"

#include "TymczasowyKatalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

using tessavo::Money;

namespace {

// The parse result is dereferenced without a check, so a case may hold only text that Money::parse
// accepts.
Money M(const char* t) { return *Money::parse(t); }
// Gives the position of a rate in StawkiRejestru, the index shared by NETTO, KOREKTA, D_VAT, VAT_r
// and Brutto_r. A rate that is not listed gives size(), one past the last slot, so the cases must
// use listed rates.
size_t R(int stawka) { return static_cast<size_t>(std::find(StawkiRejestru.begin(), StawkiRejestru.end(), stawka) - StawkiRejestru.begin()); }

// Amounts are kept as text and parsed in the test, so a case states exact decimals and no double
// comes between the table and Money.
struct PrzypadekKwot {
    const char* nazwa;
    int stawka;
    const char* netto;
    const char* korekta;
    const char* dVat;
    const char* dBrutto;
    // The rate's own VAT and gross, then the totals of the entry. They part only when D_BRUTTO is
    // given: 123.00 for the rate, 500.00 for the entry.
    const char* vatR, *bruttoR, *vat, *brutto;
};
// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const PrzypadekKwot& c, std::ostream* os) { *os << c.nazwa; }

class KwotyStawek : public ::testing::TestWithParam<PrzypadekKwot> {};

TEST_P(KwotyStawek, VATIBruttoStawki)
{
    const PrzypadekKwot& c = GetParam();
    // Only one rate is filled and the rest of the entry keeps its defaults, so the entry's VAT
    // must equal that rate's VAT.
    WpisRejestru w;
    w.NETTO[R(c.stawka)] = M(c.netto);
    w.KOREKTA[R(c.stawka)] = M(c.korekta);
    w.D_VAT[R(c.stawka)] = M(c.dVat);
    w.D_BRUTTO = M(c.dBrutto);
    const PolaRejestru p = PoliczPolaRejestru(UstawieniaRejestru{}, w, 2024);
    EXPECT_EQ(p.VAT_r[R(c.stawka)], M(c.vatR)) << c.nazwa;
    EXPECT_EQ(p.Brutto_r[R(c.stawka)], M(c.bruttoR)) << c.nazwa;
    EXPECT_EQ(p.VAT, M(c.vat)) << c.nazwa;
    EXPECT_EQ(p.Brutto, M(c.brutto)) << c.nazwa;
    // The net total is expected as entered: KOREKTA does not enter it, and 0.0999 is not rounded
    // although its gross is 0.10.
    EXPECT_EQ(p.Netto, M(c.netto)) << c.nazwa;
}

// KOREKTA is added to the VAT: 100.00 at 23 % is 23.00, plus 0.01 gives 23.01 and gross 123.01. A
// non-zero D_VAT replaces the VAT alone: it becomes 22.00 while the gross stays 123.01. Halves go
// away from zero: 0.50 at 23 % is 0.115, so 0.12, and -0.50 gives -0.12. In the large case
// 2716049.3602 less 0.005 still ends at 2716049.36.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, KwotyStawek,
    ::testing::Values(
        PrzypadekKwot{"korekta", 23, "100.00", "0.01", "0", "0", "23.01", "123.01", "23.01", "123.01"},
        PrzypadekKwot{"korekta i D_VAT", 23, "100.00", "0.01", "22.00", "0", "22.00", "123.01", "22.00", "123.01"},
        PrzypadekKwot{"8% w dół", 8, "10.05", "0", "0", "0", "0.80", "10.85", "0.80", "10.85"},
        // exact halves, which a binary product misses
        PrzypadekKwot{"połówka", 23, "0.50", "0", "0", "0", "0.12", "0.62", "0.12", "0.62"},
        PrzypadekKwot{"połówka ujemna", 23, "-0.50", "0", "0", "0", "-0.12", "-0.62", "-0.12", "-0.62"},
        PrzypadekKwot{"4 miejsca", 5, "0.0999", "0", "0", "0", "0.00", "0.10", "0.00", "0.10"},
        PrzypadekKwot{"D_BRUTTO", 23, "100.00", "0", "0", "500.00", "23.00", "123.00", "23.00", "500.00"},
        PrzypadekKwot{"duża kwota", 22, "12345678.91", "-0.005", "0", "0", "2716049.36", "15061728.27", "2716049.36",
                      "15061728.27"}));

TEST(PolaRejestru, NettoIBruttoZeWszystkichStawek)
{
    WpisRejestru w;
    // These three nets carry no VAT: their 6.00 enters Netto and Brutto but adds nothing to the
    // VAT.
    w.NETTO_ZW = M("1.00");
    w.NETTO_NIEP = M("2.00");
    w.NETTO_0 = M("3.00");
    // Every listed rate gets 10.00, so the expected sums depend on the list itself: eight rates
    // give 80.00, and with the 6.00 above the net is 86.00. Adding a rate to StawkiRejestru
    // changes all three totals.
    for (size_t i = 0; i < StawkiRejestru.size(); ++i) w.NETTO[i] = M("10.00");
    const PolaRejestru p = PoliczPolaRejestru(UstawieniaRejestru{}, w, 2024);
    EXPECT_EQ(p.Netto, M("86.00"));
    // 80 + 3+5+6+7+8+12+22+23 % of 10
    EXPECT_EQ(p.VAT, M("8.60"));
    EXPECT_EQ(p.Brutto, M("94.60"));
}

// The remainder is signed, and its sign alone does not tell whether the entry is paid: -20.00 on
// an overpaid invoice counts as paid, -50.00 on an unpaid correction does not.
struct PrzypadekZaplaty {
    const char* nazwa;
    bool korekta;
    const char* brutto;
    const char* zaplacono;
    const char* pozostalo;
    bool zaplacone;
    bool pogrubiony;
    KolorWiersza kolor;
};
void PrintTo(const PrzypadekZaplaty& c, std::ostream* os) { *os << c.nazwa; }

class Zaplata : public ::testing::TestWithParam<PrzypadekZaplaty> {};

TEST_P(Zaplata, PozostaloIZnakowanie)
{
    const PrzypadekZaplaty& c = GetParam();
    WpisRejestru w;
    w.D_BRUTTO = M(c.brutto);
    w.ZAPLACONO = M(c.zaplacono);
    // Lower case with outer blanks, where the numbering cases use plain "KOR"; both spellings must
    // mark the entry as a correction.
    if (c.korekta) w.UWAGI = QStringLiteral(" kor ");
    UstawieniaRejestru u;
    const PolaRejestru p = PoliczPolaRejestru(u, w, 2024);
    EXPECT_EQ(p.Pozostalo, M(c.pozostalo)) << c.nazwa;
    EXPECT_EQ(p.CzyZaplacono, c.zaplacone) << c.nazwa;
    // The marking works from the calculated fields and the settings, not from the entry, so the
    // fields must be calculated first.
    const WygladWiersza wyg = OznaczenieWiersza(u, p);
    EXPECT_EQ(wyg.Pogrubiony, c.pogrubiony) << c.nazwa;
    EXPECT_EQ(wyg.Kolor, c.kolor) << c.nazwa;
    // colours off: the same rows bold, none coloured
    u.WylaczKolorRejestr = true;
    // The same p is used again: the colour switch has to act when the row is marked, without a new
    // calculation.
    const WygladWiersza bez = OznaczenieWiersza(u, p);
    EXPECT_EQ(bez.Pogrubiony, c.pogrubiony) << c.nazwa;
    EXPECT_EQ(bez.Kolor, KolorWiersza::Zwykly) << c.nazwa;
}

// A positive remainder gives a bold red row, a negative one a bold green row, and zero a plain
// one. In the last case 10.004 becomes 10.00 and 9.995 becomes 10.00, so nothing remains; the raw
// difference of 0.009 would have rounded to a missing grosz.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, Zaplata,
    ::testing::Values(
        PrzypadekZaplaty{"zapłacone", false, "100.00", "100.00", "0.00", true, false, KolorWiersza::Zwykly},
        PrzypadekZaplaty{"grosz brakuje", false, "100.00", "99.99", "0.01", false, true, KolorWiersza::Czerwony},
        PrzypadekZaplaty{"nadpłata", false, "100.00", "120.00", "-20.00", true, true, KolorWiersza::Zielony},
        PrzypadekZaplaty{"korekta zapłacona", true, "-50.00", "-50.00", "0.00", true, false, KolorWiersza::Zwykly},
        PrzypadekZaplaty{"korekta niezapłacona", true, "-50.00", "0", "-50.00", false, true, KolorWiersza::Zielony},
        // below the grosz the stored amounts are rounded first
        PrzypadekZaplaty{"ułamki groszy", false, "10.004", "9.995", "0.00", true, false, KolorWiersza::Zwykly}));

TEST(PolaRejestru, BezZnakowaniaGdySollixProwadziRozliczenia)
{
    TymczasowyKatalog tmp;
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the settings point to its directory.
    std::ofstream(tmp / "Sollix.exe") << "x";
    UstawieniaRejestru u;
    u.DoSollix = true;
    // The setting holds the directory, not the path of the program file.
    u.Sollix = QString::fromStdString(tmp.sciezka().string());
    WpisRejestru w;
    w.D_BRUTTO = M("100.00");
    const PolaRejestru p = PoliczPolaRejestru(u, w, 2024);
    // The entry must really be unpaid here, otherwise a row without bold would prove nothing about
    // the setting.
    ASSERT_FALSE(p.CzyZaplacono);
    EXPECT_FALSE(OznaczenieWiersza(u, p).Pogrubiony);
    // The file stays in place and only the switch changes, so the red row for the outstanding
    // 100.00 shows that the file alone does not turn marking off.
    u.DoSollix = false;
    EXPECT_EQ(OznaczenieWiersza(u, p).Kolor, KolorWiersza::Czerwony);
}

// The year is not part of the entry: it goes to PoliczPolaRejestru as its own argument and is
// joined there with MIESIAC and DZIEN.
struct PrzypadekTerminu {
    const char* nazwa;
    int rok, miesiac, dzien, termin;
    QDate oczekiwany;
};
void PrintTo(const PrzypadekTerminu& c, std::ostream* os) { *os << c.nazwa; }

class Termin : public ::testing::TestWithParam<PrzypadekTerminu> {};

TEST_P(Termin, dTermin)
{
    const PrzypadekTerminu& c = GetParam();
    WpisRejestru w;
    w.MIESIAC = c.miesiac;
    w.DZIEN = c.dzien;
    w.TERMIN = c.termin;
    w.NUMER = 1;
    PolaRejestru p;
    // An impossible date must come back as an invalid QDate, not as an exception. p is declared
    // outside the macro so that the next check can use it.
    ASSERT_NO_THROW(p = PoliczPolaRejestru(UstawieniaRejestru{}, w, c.rok)) << c.nazwa;
    EXPECT_EQ(p.dTermin, c.oczekiwany) << c.nazwa;
}

// 28 February plus 14 days is 13 March in 2024, where the 29th takes one day, and 14 March in
// 2025. Days and months out of range are not carried over: 31 February does not become a March
// date, and month 13 does not become January, even with a term of 0 days.
INSTANTIATE_TEST_SUITE_P(Przypadki, Termin,
                         ::testing::Values(PrzypadekTerminu{"MIESIAC 0", 2024, 0, 15, 14, QDate()},
                                           PrzypadekTerminu{"luty przestępny", 2024, 2, 28, 14, QDate(2024, 3, 13)},
                                           PrzypadekTerminu{"luty zwykły", 2025, 2, 28, 14, QDate(2025, 3, 14)},
                                           PrzypadekTerminu{"31 lutego", 2024, 2, 31, 14, QDate()},
                                           PrzypadekTerminu{"miesiąc 13", 2024, 13, 1, 0, QDate()},
                                           PrzypadekTerminu{"ujemny dzień", 2024, -2, -3, 0, QDate()}));

struct PrzypadekNumeru {
    const char* nazwa;
    const char* numerFakt;
    int64_t numer, numerPar;
    bool korekta;
    bool wgDatyWystaw;
    const char* wzorzec;
    const char* oczekiwany;
};
void PrintTo(const PrzypadekNumeru& c, std::ostream* os) { *os << c.nazwa; }

class Numer : public ::testing::TestWithParam<PrzypadekNumeru> {};

TEST_P(Numer, NrFakt)
{
    const PrzypadekNumeru& c = GetParam();
    UstawieniaRejestru u;
    u.SytemNumeracji = QString::fromUtf8(c.wzorzec);
    u.NumerWgDatyWystaw = c.wgDatyWystaw;
    WpisRejestru w;
    // The issue date is 5 March 2024 and the sale date 31 December 2023. They differ in month and
    // year, so the number shows which date was used: 03/2024 or 12/2023.
    w.MIESIAC = 3;
    w.DZIEN = 5;
    w.DATASPRZ = QDate(2023, 12, 31);
    w.NUMERFAKT = QString::fromUtf8(c.numerFakt);
    w.NUMER = c.numer;
    w.NUMERPAR = c.numerPar;
    if (c.korekta) w.UWAGI = QStringLiteral("KOR");
    EXPECT_EQ(PoliczPolaRejestru(u, w, 2024).NrFakt, QString::fromUtf8(c.oczekiwany)) << c.nazwa;
}

// A ready NUMERFAKT wins over the pattern. Otherwise NUMER, or NUMERPAR with the prefix PAR, fills
// it, KOR is put in for corrections, and two zeros give an empty text. NN prints 5 as "5", while
// ten N pad 123456 to 0000123456; MM pads March to 03.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, Numer,
    ::testing::Values(PrzypadekNumeru{"NUMERFAKT wygrywa", "FV 7/X", 5, 0, false, true, "NN/RRRR", "FV 7/X"},
                      PrzypadekNumeru{"paragon", "", 0, 12, false, true, "NN/RRRR", "PAR 12/2024"},
                      PrzypadekNumeru{"korekta", "", 3, 0, true, true, "NN/RRRR", "KOR 3/2024"},
                      PrzypadekNumeru{"korekta paragonu", "", 0, 4, true, true, "NN/MM/RRRR", "PAR KOR 4/03/2024"},
                      PrzypadekNumeru{"bez numeru", "", 0, 0, false, true, "NN/RRRR", ""},
                      PrzypadekNumeru{"data sprzedaży", "", 5, 0, false, false, "NN/MM/RRRR", "5/12/2023"},
                      // longer than the 16 characters of the field: never cut
                      PrzypadekNumeru{"długi", "", 123456, 0, true, true, "FA-NNNNNNNNNN/MM/RRRR",
                                      "KOR FA-0000123456/03/2024"}));

TEST(PolaRejestru, NicNieLiczoneGdyWylaczone)
{
    UstawieniaRejestru u;
    u.LiczPolaRejestru = false;
    WpisRejestru w;
    // Net and number are filled so that a calculation done in spite of the switch would show in
    // Brutto and NrFakt.
    w.NETTO[R(23)] = M("100.00");
    w.NUMER = 1;
    const PolaRejestru p = PoliczPolaRejestru(u, w, 2024);
    EXPECT_FALSE(p.Policzone);
    EXPECT_TRUE(p.NrFakt.isEmpty());
    EXPECT_EQ(p.Brutto, Money());
}

struct PrzypadekPozycji {
    const char* nazwa;
    double ilosc;
    const char* cena;
    double upust;
    const char* vat;
    // "0" stands for no stored line value. Any other amount in the cases wins over quantity times
    // price: 7 x 1.00 with 100.00 stored gives 100.00 net.
    const char* wnetto;
    const char* korekbrut;
    // Decimal places of the result, passed as CenaIloscMiejsc. With 0 the gross of 10.50 at 23 %,
    // 12.915, becomes 13.00, while the stored net stays 10.50.
    int miejsc;
    bool zwolniony;
    const char* netto, *brutto;
};
void PrintTo(const PrzypadekPozycji& c, std::ostream* os) { *os << c.nazwa; }

class LiniaPozycji : public ::testing::TestWithParam<PrzypadekPozycji> {};

TEST_P(LiniaPozycji, NettoIBrutto)
{
    const PrzypadekPozycji& c = GetParam();
    UstawieniaRejestru u;
    u.CenaIloscMiejsc = c.miejsc;
    u.ZwolnionyzVAT = c.zwolniony;
    PozycjaRejestru p;
    p.ILOSC = c.ilosc;
    p.C_JEDN_NET = M(c.cena);
    p.UPUST = c.upust;
    p.VAT = QString::fromUtf8(c.vat);
    p.WNETTO = M(c.wnetto);
    p.KOREKBRUT = M(c.korekbrut);
    const WartosciPozycjiRejestru w = LiczPozycjeRejestru(u, p);
    EXPECT_EQ(w.Netto, M(c.netto)) << c.nazwa;
    EXPECT_EQ(w.Brutto, M(c.brutto)) << c.nazwa;
}

// The net is rounded before the VAT: 3 x 3.3333 = 9.9999 gives 10.00 and then 12.30. With 10 %
// off, 10.05 becomes 9.045, so 9.05, and its VAT of 2.0815 gives 11.13. KOREKBRUT is added to the
// gross only. A rate of "zw", or a seller outside VAT, leaves the gross equal to the net.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, LiniaPozycji,
    ::testing::Values(
        PrzypadekPozycji{"3 x 3,3333", 3, "3.3333", 0, "23", "0", "0", 2, false, "10.00", "12.30"},
        PrzypadekPozycji{"upust do połówki", 1, "10.05", 10, "23", "0", "0", 2, false, "9.05", "11.13"},
        PrzypadekPozycji{"zwolniona stawka", 2, "5.00", 0, "zw", "0", "0", 2, false, "10.00", "10.00"},
        PrzypadekPozycji{"stawka 23", 2, "5.00", 0, "23", "0", "0", 2, false, "10.00", "12.30"},
        PrzypadekPozycji{"sprzedawca poza VAT", 2, "5.00", 0, "23", "0", "0", 2, true, "10.00", "10.00"},
        PrzypadekPozycji{"WNETTO z korektą", 7, "1.00", 0, "23", "100.00", "0.01", 2, false, "100.00", "123.01"},
        PrzypadekPozycji{"WNETTO 4 miejsca", 1, "1.00", 0, "8", "0.1235", "0", 4, false, "0.1235", "0.1334"},
        PrzypadekPozycji{"WNETTO 0 miejsc", 1, "1.00", 0, "23", "10.50", "0", 0, false, "10.50", "13.00"},
        PrzypadekPozycji{"ujemna ilość", -3, "3.3333", 0, "23", "0", "0", 2, false, "-10.00", "-12.30"}));

struct PrzypadekSumy {
    const char* waluta;
    const char* typ;
    bool sum3Stars;
    bool liczony;
};
// The quotes make outer blanks visible, so " PLN" can be told from "PLN" in the test output.
void PrintTo(const PrzypadekSumy& c, std::ostream* os)
{
    *os << "'" << c.waluta << "' '" << c.typ << "' " << (c.sum3Stars ? "Sum3Stars" : "-");
}

class RegulaSum : public ::testing::TestWithParam<PrzypadekSumy> {};

TEST_P(RegulaSum, LiczonyWSumach)
{
    const PrzypadekSumy& c = GetParam();
    UstawieniaRejestru u;
    u.Sum3Stars = c.sum3Stars;
    WpisRejestru w;
    w.WALUTA = QString::fromUtf8(c.waluta);
    w.TYPDOKUMEN = QString::fromUtf8(c.typ);
    EXPECT_EQ(LiczonyWSumach(u, w), c.liczony) << c.waluta << "/" << c.typ << "/" << c.sum3Stars;
}

// An empty currency counts as PLN, and outer blanks are ignored. "***" is counted only with
// Sum3Stars, which does not let EUR in. Type FP keeps the entry out whether the currency is PLN or
// empty.
INSTANTIATE_TEST_SUITE_P(Przypadki, RegulaSum,
                         ::testing::Values(PrzypadekSumy{"", "", false, true}, PrzypadekSumy{"PLN", "", false, true},
                                           PrzypadekSumy{" PLN", "", false, true},
                                           PrzypadekSumy{"EUR", "", true, false},
                                           PrzypadekSumy{"***", "", false, false},
                                           PrzypadekSumy{"***", "", true, true},
                                           PrzypadekSumy{"PLN", "FP", false, false},
                                           PrzypadekSumy{"", " FP ", true, false}));

}  // namespace
