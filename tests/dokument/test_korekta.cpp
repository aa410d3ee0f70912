/*
 * Checks how a correcting invoice is worked out and how an invoice is folded into one line per VAT
 * rate. For a correction, the description decides between quantity and price, PozycjePoKorekcie
 * applies the working lines, which hold only the changes, to the corrected lines, and SumyKorekty
 * takes the totals before from the totals after. For the synthetic invoice, PrzeliczSumy gives the
 * totals, PozycjeSyntetyczne turns them into lines, and summing those lines again must return the
 * same totals. Most cases sit in tables that feed parameterised tests, with amounts written as
 * texts so that they stay exact to the last digit.
 */
#include "Korekta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tessavo::Money;

namespace {

// The result of parse is used without a check, so the text must be a well-formed amount such as
// "-0.50".
Money M(const char* t) { return *Money::parse(t); }

// Builds one invoice line from short literals. A wnetto of 0 stands for no stated net, and the
// line then counts as quantity times price; any other value is the net to be taken as stated.
PozycjaDokumentu Linia(const char* nazwa, double ilosc, const char* cena, const char* vat = "23",
                       const char* wnetto = "0", const char* nazwa2 = "")
{
    PozycjaDokumentu p;
    p.TOWAR1 = QString::fromUtf8(nazwa);
    p.TOWAR2 = QString::fromUtf8(nazwa2);
    p.ILOSC = ilosc;
    p.C_JEDN_NET = M(cena);
    p.VAT = QString::fromUtf8(vat);
    p.WNETTO = M(wnetto);
    p.JM = QStringLiteral("szt.");
    return p;
}

// Chooses how VAT is rounded: true taxes the net sum of each rate once, false taxes every line and
// adds up the results. Three lines of 0.07 at 8 % show the difference: 0.21 taxed once gives 0.02,
// while 0.0056 rounded up three times gives 0.03.
UstawieniaSum Sumy(bool odSumyNetto)
{
    UstawieniaSum u;
    u.VatOdSumyNetto = odSumyNetto;
    return u;
}

struct Oczekiwane {
    const char* netto;
    const char* vat;
    const char* brutto;
};

// Compares one rate's totals and the totals of the whole document with the same three amounts, so
// it suits only cases whose lines all belong to one rate.
void Sprawdz(const SumyDokumentu& s, KoszykVAT k, const Oczekiwane& o)
{
    EXPECT_EQ(s.sumaNetto(k), M(o.netto));
    EXPECT_EQ(s.sumaVAT(k), M(o.vat));
    EXPECT_EQ(s.sumaBrutto(k), M(o.brutto));
    EXPECT_EQ(s.SumaNetto, M(o.netto));
    EXPECT_EQ(s.SumaVAT, M(o.vat));
    EXPECT_EQ(s.SumaBrutto, M(o.brutto));
}

// The rate text must be one that KoszykStawki knows, since its result is used unchecked.
KoszykVAT Koszyk(const char* vat) { return *KoszykStawki(QString::fromUtf8(vat)); }

}  // namespace

TEST(RodzajKorekty, ZOpisu)
{
    // An empty description and one of blanks alone both mean that there is no correction.
    EXPECT_EQ(RodzajKorektyZOpisu(""), RodzajKorekty::Brak);
    EXPECT_EQ(RodzajKorektyZOpisu("  "), RodzajKorekty::Brak);
    EXPECT_EQ(RodzajKorektyZOpisu("12/2026 z dnia 2026-12-01 - data sprzedaży: 2026-12-01"), RodzajKorekty::Ilosc);
    // Only the underscore at the end sets this text apart from the one above and makes it a price
    // correction; trimming it off would turn the correction into one of quantity.
    EXPECT_EQ(RodzajKorektyZOpisu("12/2026 z dnia 2026-12-01 - data sprzedaży: 2026-12-01_"), RodzajKorekty::Cena);
}

// Totals of a correction: after-correction lines and corrected lines each summed
// on their own, then the difference per bucket.
struct PrzypadekSum {
    // Becomes part of the test's name, so it must be unique in its table and use only letters,
    // digits and underscores.
    const char* nazwa;
    RodzajKorekty rodzaj;
    bool odSumyNetto;
    // The lines of the corrected document, and the working lines with the changes alone: -3
    // pieces, or -0.50 on the price.
    std::vector<PozycjaDokumentu> przed, robocze;
    const char* vat;
    Oczekiwane roznica;
};

class SumyKorektyTest : public ::testing::TestWithParam<PrzypadekSum> {};

TEST_P(SumyKorektyTest, PoMinusPrzed)
{
    const PrzypadekSum& c = GetParam();
    const auto po = PozycjePoKorekcie(c.przed, c.robocze, c.rodzaj, {});
    // The working lines are never taxed themselves. Both full states are summed and rounded first,
    // then subtracted, so the correction and the corrected invoice add up exactly to the state
    // after.
    const SumyDokumentu s = SumyKorekty(c.przed, po, Sumy(c.odSumyNetto));
    Sprawdz(s, Koszyk(c.vat), c.roznica);
}

// In Ilosc23 line B is untouched but still matters, because it shares the rounded sum: 20.33 gives
// VAT 4.68, 14.33 gives 3.30, and the difference is -1.38. In KorektaKorekty the state before is
// itself negative: -6.00 with VAT -1.38 becomes -4.00 with -0.92, so the totals rise by 2.00 and
// 0.46.
INSTANTIATE_TEST_SUITE_P(
    Tabela, SumyKorektyTest,
    ::testing::Values(
        // net 0.70 -> 0.20 at 23 % by net sums: VAT 0.16 -> 0.05 is -0.11 (23 % of -0.50 would be -0.12)
        PrzypadekSum{"PrzykladGrosza", RodzajKorekty::Ilosc, true,
                     {Linia("A", 7, "0.10")}, {Linia("A", -5, "0.10")}, "23", {"-0.50", "-0.11", "-0.61"}},
        // quantity 10 -> 7 at 2.00 by net sums
        PrzypadekSum{"Ilosc23", RodzajKorekty::Ilosc, true,
                     {Linia("A", 10, "2.00"), Linia("B", 1, "0.33")}, {Linia("A", -3, "2.00")}, "23",
                     {"-6.00", "-1.38", "-7.38"}},
        PrzypadekSum{"Ilosc8", RodzajKorekty::Ilosc, true,
                     {Linia("A", 3, "0.35", "8"), Linia("B", 1, "0.35", "8")}, {Linia("A", -1, "0.35", "8")}, "8",
                     // 1.40 -> 1.05: VAT 0.11 -> 0.08
                     {"-0.35", "-0.03", "-0.38"}},
        // price 2.00 -> 1.50 on 10 pieces, per line
        PrzypadekSum{"Cena23", RodzajKorekty::Cena, false,
                     {Linia("A", 10, "2.00")}, {Linia("A", 10, "-0.50")}, "23", {"-5.00", "-1.15", "-6.15"}},
        PrzypadekSum{"Cena8PoLinii", RodzajKorekty::Cena, false,
                     // three lines of 0.07 at 8 % each taxed 0.01 (0.0056 up); price to 0.02 taxes 0.00
                     {Linia("A", 1, "0.07", "8"), Linia("B", 1, "0.07", "8"), Linia("C", 1, "0.07", "8")},
                     {Linia("A", 1, "-0.05", "8"), Linia("B", 1, "-0.05", "8"), Linia("C", 1, "-0.05", "8")}, "8",
                     {"-0.15", "-0.03", "-0.18"}},
        // a correction of a correction: its own lines (already -3) corrected again by +1
        PrzypadekSum{"KorektaKorekty", RodzajKorekty::Ilosc, true,
                     {Linia("A", -3, "2.00", "23", "-6.00")}, {Linia("A", 1, "2.00", "23", "2.00")}, "23",
                     {"2.00", "0.46", "2.46"}}),
    [](const auto& i) { return std::string(i.param.nazwa); });

TEST(SumyKorekty, DokladnaRoznicaZamiastPodatkuOdRoznicy)
{
    // the difference lines taxed alone would give -0.12
    const std::vector<PozycjaDokumentu> roznica{Linia("A", -5, "0.10")};
    // 23 % of -0.50 is -0.115, which rounds away from zero to -0.12, one grosz off the true
    // difference checked below.
    EXPECT_EQ(PrzeliczSumy(roznica, Sumy(true)).SumaVAT_23, M("-0.12"));
    const std::vector<PozycjaDokumentu> przed{Linia("A", 7, "0.10")};
    const auto po = PozycjePoKorekcie(przed, roznica, RodzajKorekty::Ilosc, {});
    EXPECT_EQ(SumyKorekty(przed, po, Sumy(true)).SumaVAT_23, M("-0.11"));
}

// After-correction lines and the name rules.
struct PrzypadekLinii {
    const char* nazwa;
    RodzajKorekty rodzaj;
    UstawieniaKorekty u;
    std::vector<PozycjaDokumentu> przed, robocze;
    // name, quantity, price, stated net of each after-correction line
    std::vector<std::tuple<std::string, double, std::string, std::string>> po;
};

class PozycjePoKorekcieTest : public ::testing::TestWithParam<PrzypadekLinii> {};

// Compares the merged lines in order, so the place of each line is part of what is tested, not
// only its contents.
TEST_P(PozycjePoKorekcieTest, Linie)
{
    const PrzypadekLinii& c = GetParam();
    const auto po = PozycjePoKorekcie(c.przed, c.robocze, c.rodzaj, c.u);
    // Must stop the test on a mismatch, since the loop below uses the index of po to read the
    // expected lines.
    ASSERT_EQ(po.size(), c.po.size());
    for (size_t i = 0; i < po.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [nazwa, ilosc, cena, netto] = c.po[i];
        // The two name fields are joined, so lines that differ only in the second, such as "Ax"
        // and "Ay", stay distinct in the table.
        EXPECT_EQ((po[i].TOWAR1 + po[i].TOWAR2).toStdString(), nazwa);
        EXPECT_DOUBLE_EQ(po[i].ILOSC, ilosc);
        EXPECT_EQ(po[i].C_JEDN_NET, M(cena.c_str()));
        // An expected "0" means that the merged line still has no stated net. In the quantity
        // cases a net appears once either side states one, as 20.00 and -6.00 give 14.00; in the
        // price cases it is worked out anyway, 10 times 1.50 giving 15.00.
        EXPECT_EQ(po[i].WNETTO, M(netto.c_str()));
    }
}

// With this setting a line that the correction brings to zero is kept. Without it such a line is
// dropped, while one that had no quantity to begin with stays, like Z in ZeroweOpuszczone.
UstawieniaKorekty Zerowe()
{
    UstawieniaKorekty u;
    u.DrukujPozycjeZeroweWKorektach = true;
    return u;
}

// With this setting the position of a working line matters. A -1 standing first does not touch the
// A standing second, nor is it added as a new line, while +1 from the same place raises that A
// from 10 to 11.
UstawieniaKorekty Recno()
{
    UstawieniaKorekty u;
    u.WarunekRecnoKor = true;
    return u;
}

// A working line first tries the corrected line at its own position, then the first line of that
// name not yet changed, then the first of that name again. In WlasnyNumerRekordu the third working
// line therefore lowers the third line from 4 to 3 and passes over the A at 10. In
// PierwszaNiezmieniona the steps are 10 to 9, 4 to 2, then 9 to 6. Names found nowhere are added
// at the end in working order, as C and X are.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PozycjePoKorekcieTest,
    ::testing::Values(
        PrzypadekLinii{"IloscBezNetto", RodzajKorekty::Ilosc, {}, {Linia("A", 10, "2.00")}, {Linia("A", -3, "2.00")},
                       {{"A", 7, "2.00", "0"}}},
        PrzypadekLinii{"IloscZNetto", RodzajKorekty::Ilosc, {}, {Linia("A", 10, "2.00", "23", "20.00")},
                       {Linia("A", -3, "2.00", "23", "-6.00")}, {{"A", 7, "2.00", "14.00"}}},
        // a stated net on one side only: the other side counts by its price
        PrzypadekLinii{"NettoZJednejStrony", RodzajKorekty::Ilosc, {}, {Linia("A", 10, "2.00", "23", "20.00")},
                       {Linia("A", -3, "2.00")}, {{"A", 7, "2.00", "14.00"}}},
        PrzypadekLinii{"Cena", RodzajKorekty::Cena, {}, {Linia("A", 10, "2.00")}, {Linia("A", 10, "-0.50")},
                       {{"A", 10, "1.50", "15.00"}}},
        PrzypadekLinii{"RoznicaCenSumujeSie", RodzajKorekty::Cena, {}, {Linia("A", 10, "2.00")},
                       {Linia("A", 10, "-0.50"), Linia("A", 10, "-0.25")}, {{"A", 10, "1.25", "12.50"}}},
        PrzypadekLinii{"InnaNazwaDopisanaRaz", RodzajKorekty::Ilosc, {}, {Linia("A", 10, "2.00")},
                       {Linia("A", -3, "2.00"), Linia("B", 2, "5.00")},
                       {{"A", 7, "2.00", "0"}, {"B", 2, "5.00", "0"}}},
        // differs only in TOWAR2: a line of its own
        PrzypadekLinii{"InnyTowar2", RodzajKorekty::Ilosc, {}, {Linia("A", 10, "2.00", "23", "0", "x")},
                       {Linia("A", 2, "2.00", "23", "0", "y")},
                       {{"Ax", 10, "2.00", "0"}, {"Ay", 2, "2.00", "0"}}},
        // two corrected lines of one name: each working line changes one
        PrzypadekLinii{"JednaZDwoch", RodzajKorekty::Ilosc, {}, {Linia("A", 10, "2.00"), Linia("A", 4, "2.00")},
                       {Linia("A", -1, "2.00")}, {{"A", 9, "2.00", "0"}, {"A", 4, "2.00", "0"}}},
        PrzypadekLinii{"WlasnyNumerRekordu", RodzajKorekty::Ilosc, {},
                       {Linia("B", 1, "1.00"), Linia("A", 10, "2.00"), Linia("A", 4, "2.00")},
                       {Linia("C", 0, "0"), Linia("X", 0, "0"), Linia("A", -1, "2.00")},
                       {{"B", 1, "1.00", "0"}, {"A", 10, "2.00", "0"}, {"A", 3, "2.00", "0"}, {"C", 0, "0", "0"},
                        {"X", 0, "0", "0"}}},
        PrzypadekLinii{"PierwszaNiezmieniona", RodzajKorekty::Ilosc, {},
                       {Linia("A", 10, "2.00"), Linia("A", 4, "2.00")},
                       {Linia("A", -1, "2.00"), Linia("A", -2, "2.00"), Linia("A", -3, "2.00")},
                       // the third finds both changed: the first again
                       {{"A", 6, "2.00", "0"}, {"A", 2, "2.00", "0"}}},
        // WarunekRecnoKor: at another record number only a positive quantity
        PrzypadekLinii{"RecnoUjemnaGdzieIndziej", RodzajKorekty::Ilosc, Recno(),
                       {Linia("B", 1, "1.00"), Linia("A", 10, "2.00")}, {Linia("A", -1, "2.00")},
                       {{"B", 1, "1.00", "0"}, {"A", 10, "2.00", "0"}}},
        PrzypadekLinii{"RecnoDodatniaGdzieIndziej", RodzajKorekty::Ilosc, Recno(),
                       {Linia("B", 1, "1.00"), Linia("A", 10, "2.00")}, {Linia("A", 1, "2.00")},
                       {{"B", 1, "1.00", "0"}, {"A", 11, "2.00", "0"}}},
        PrzypadekLinii{"ZeroweOpuszczone", RodzajKorekty::Ilosc, {}, {Linia("A", 3, "2.00"), Linia("Z", 0, "0")},
                       {Linia("A", -3, "2.00")}, {{"Z", 0, "0", "0"}}},
        PrzypadekLinii{"ZeroweDrukowane", RodzajKorekty::Ilosc, Zerowe(), {Linia("A", 3, "2.00")},
                       {Linia("A", -3, "2.00")}, {{"A", 0, "2.00", "0"}}}),
    [](const auto& i) { return std::string(i.param.nazwa); });

// The synthetic invoice keeps every rate's net, VAT and gross.
TEST(Syntetyczna, PrzykladDwochStawek)
{
    // A and B share a rate and fold into 600.00 plus twice 200.00, which is 1000.00; C is exempt
    // and keeps a line to itself.
    const std::vector<PozycjaDokumentu> zrodlo{Linia("A", 1, "600.00"), Linia("B", 2, "200.00"),
                                               Linia("C", 1, "200.00", "zw")};
    const SumyDokumentu s = PrzeliczSumy(zrodlo, Sumy(true));
    const auto linie = PozycjeSyntetyczne(s, "Usługa", "szt.", "-", Sumy(true));
    ASSERT_EQ(linie.size(), 2u);
    // The exempt line comes first though C stands last in the source: the order follows the rates,
    // not the invoice.
    EXPECT_EQ(linie[0].VAT, "zw");
    EXPECT_EQ(linie[0].KODJPK, "K_10");
    EXPECT_EQ(linie[0].C_JEDN_NET, M("200.00"));
    EXPECT_EQ(linie[1].VAT, "23");
    EXPECT_EQ(linie[1].KODJPK, "K_19");
    EXPECT_EQ(linie[1].C_JEDN_NET, M("1000.00"));
    EXPECT_EQ(linie[1].WNETTO, M("1000.00"));
    EXPECT_EQ(linie[1].ILOSC, 1);
    EXPECT_EQ(linie[1].TOWAR1, "Usługa");
    // 23 % of 1000.00 is exactly 230.00, so one line reproduces the tax and no gross correction is
    // left over.
    EXPECT_TRUE(linie[1].KOREKBRUT.zero());
}

struct PrzypadekSyntetycznej {
    const char* nazwa;
    bool odSumyNetto;
    std::vector<PozycjaDokumentu> zrodlo;
};

class SyntetycznaTest : public ::testing::TestWithParam<PrzypadekSyntetycznej> {};

// A round trip: totals, synthetic lines, totals again. The same rounding setting must be used in
// all three steps, or the two sets of totals could differ by rounding alone.
TEST_P(SyntetycznaTest, SumyZachowane)
{
    const auto& c = GetParam();
    const SumyDokumentu przed = PrzeliczSumy(c.zrodlo, Sumy(c.odSumyNetto));
    const auto linie = PozycjeSyntetyczne(przed, "Usługa", "szt.", "oo", Sumy(c.odSumyNetto));
    const SumyDokumentu po = PrzeliczSumy(linie, Sumy(c.odSumyNetto));
    // Every rate is compared, including those the source does not use, so an amount that moved to
    // another rate is caught even when the grand total still agrees.
    for (KoszykVAT k : WszystkieKoszyki) {
        SCOPED_TRACE(static_cast<int>(k));
        EXPECT_EQ(po.sumaNetto(k), przed.sumaNetto(k));
        EXPECT_EQ(po.sumaVAT(k), przed.sumaVAT(k));
        EXPECT_EQ(po.sumaBrutto(k), przed.sumaBrutto(k));
    }
    EXPECT_EQ(po.SumaBrutto, przed.SumaBrutto);
}

// Works on its own copy of the line and returns it, so it can wrap Linia directly inside the table
// below.
PozycjaDokumentu ZKorekta(PozycjaDokumentu p, const char* korekbrut)
{
    p.KOREKBRUT = M(korekbrut);
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, SyntetycznaTest,
    ::testing::Values(
        // per line: three 0.03 at 23 % are VAT 0.03, the sum alone 0.01
        PrzypadekSyntetycznej{"PoLinii", false,
                              {Linia("A", 1, "0.03"), Linia("B", 1, "0.03"), Linia("C", 1, "0.03"),
                               Linia("D", 1, "0.07", "8"), Linia("E", 1, "0.07", "8"), Linia("F", 2, "1.00", "oo")}},
        PrzypadekSyntetycznej{"OdSumyNetto", true, {Linia("A", 3, "0.35", "8"), Linia("B", 1, "9.99", "5")}},
        // a margin line's gross correction
        PrzypadekSyntetycznej{"ZKorektaBrutto", true,
                              {ZKorekta(Linia("A", 1, "100.00"), "-11.50"), Linia("B", 1, "10.00", "8")}}),
    [](const auto& i) { return std::string(i.param.nazwa); });

TEST(Syntetyczna, OpisObcietyDoTowar1)
{
    const std::vector<PozycjaDokumentu> zrodlo{Linia("A", 1, "1.00")};
    // Must stay longer than SzerokoscTowar1, or nothing would be cut and the size check below
    // would fail.
    const QString dlugi(80, u'x');
    const auto linie = PozycjeSyntetyczne(PrzeliczSumy(zrodlo, Sumy(true)), dlugi, "szt.", "-", Sumy(true));
    ASSERT_EQ(linie.size(), 1u);
    EXPECT_EQ(linie[0].TOWAR1.size(), SzerokoscTowar1);
}
