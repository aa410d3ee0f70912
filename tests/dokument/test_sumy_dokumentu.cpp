/*
 * Checks how PrzeliczSumy adds document lines into net, VAT and gross totals, per VAT bucket and
 * overall. There are two methods: tax rounded on each line and then added, or tax computed once
 * from the net sum of a bucket. Amounts are chosen so that the methods differ by a grosz, which
 * lets a total reveal the method that ran. Further tests cover lines left out as advances,
 * purchase and profit totals, panel texts, GTU flags and the average fat content, some of which
 * ignore the advance filter.
 */
#include "SumyDokumentu.h"

#include <gtest/gtest.h>

#include <vector>

using tessavo::Money;

namespace {

Money M(const char* t) { return *Money::parse(t); }

PozycjaDokumentu Pozycja(double ilosc, const char* cena, const char* vat)
{
    PozycjaDokumentu p;
    p.ILOSC = ilosc;
    p.C_JEDN_NET = M(cena);
    p.VAT = QString::fromUtf8(vat);
    return p;
}

// States a preference only: PrzeliczSumy still works per line when some line has a gross
// correction.
UstawieniaSum OdSumyNetto()
{
    UstawieniaSum u;
    u.VatOdSumyNetto = true;
    return u;
}

// The opposite preference, which a discount on some line overrides.
UstawieniaSum OdPozycji()
{
    UstawieniaSum u;
    u.VatOdSumyNetto = false;
    return u;
}

// SumaBrutto and SumaVAT are the sums of their buckets, and the buckets without
// VAT have gross = net and no VAT, whichever method ran.
void SprawdzSpojnosc(const SumyDokumentu& s)
{
    Money brutto, vat;
    for (KoszykVAT k : WszystkieKoszyki) {
        brutto += s.sumaBrutto(k);
        vat += s.sumaVAT(k);
    }
    // SumaNetto is left out of this check on purpose of the rule for unknown codes: their net is
    // in the total but in no bucket.
    EXPECT_EQ(s.SumaBrutto, brutto);
    EXPECT_EQ(s.SumaVAT, vat);
    for (KoszykVAT k : {KoszykVAT::zl, KoszykVAT::zw, KoszykVAT::niep, KoszykVAT::s0}) {
        EXPECT_EQ(s.sumaBrutto(k), s.sumaNetto(k));
        EXPECT_EQ(s.sumaVAT(k), Money());
    }
}

}  // namespace

TEST(SumyDokumentu, MethodChoice)
{
    // All eight combinations, which fix the precedence: a gross correction always means per line,
    // otherwise a discount means the net sum, and only without either does the setting decide.
    const struct { bool korekta, upust, odSumy; MetodaSum metoda; } przypadki[] = {
        {false, false, false, MetodaSum::OdPozycji},   {false, false, true, MetodaSum::OdSumyNetto},
        {false, true, false, MetodaSum::OdSumyNetto},  {false, true, true, MetodaSum::OdSumyNetto},
        {true, false, false, MetodaSum::OdPozycji},    {true, false, true, MetodaSum::OdPozycji},
        {true, true, false, MetodaSum::OdPozycji},     {true, true, true, MetodaSum::OdPozycji},
    };
    for (const auto& c : przypadki)
        EXPECT_EQ(WybierzMetode(c.korekta, c.upust, c.odSumy), c.metoda) << c.korekta << c.upust << c.odSumy;
}

TEST(SumyDokumentu, TwoHalvesAt23DifferByAGroszBetweenMethods)
{
    // Half a zloty at 23 % is 0.115 of tax, exactly on the rounding boundary, so each line rounds
    // up while the sum of the two needs no rounding.
    const std::vector<PozycjaDokumentu> linie = {Pozycja(1, "0.50", "23"), Pozycja(1, "0.50", "23")};

    // net sum 1.00: VAT 23 -> 0.23, gross 123 -> 1.23
    const SumyDokumentu s = PrzeliczSumy(linie, OdSumyNetto());
    EXPECT_EQ(s.SumaNetto, M("1.00"));
    EXPECT_EQ(s.SumaNetto_23, M("1.00"));
    EXPECT_EQ(s.SumaVAT_23, M("0.23"));
    EXPECT_EQ(s.SumaBrutto_23, M("1.23"));
    EXPECT_EQ(s.SumaBrutto, M("1.23"));
    EXPECT_EQ(s.SumaVAT, M("0.23"));
    SprawdzSpojnosc(s);

    // per line: 0.115 -> 0.12 and 0.615 -> 0.62, twice
    const SumyDokumentu l = PrzeliczSumy(linie, OdPozycji());
    EXPECT_EQ(l.SumaNetto_23, M("1.00"));
    EXPECT_EQ(l.SumaVAT_23, M("0.24"));
    EXPECT_EQ(l.SumaBrutto_23, M("1.24"));
    EXPECT_EQ(l.SumaBrutto, M("1.24"));
    SprawdzSpojnosc(l);
}

TEST(SumyDokumentu, ThreeSmallLinesByBothMethods)
{
    // Here rounding on each line gains 0.0031 of tax three times, enough to move the total by a
    // grosz.
    const std::vector<PozycjaDokumentu> linie(3, Pozycja(1, "0.03", "23"));

    // per line: 0.0069 -> 0.01 and 0.0369 -> 0.04, three times
    const SumyDokumentu l = PrzeliczSumy(linie, OdPozycji());
    EXPECT_EQ(l.SumaVAT_23, M("0.03"));
    EXPECT_EQ(l.SumaBrutto_23, M("0.12"));

    // 0.09 x 23 = 2.07 -> 2; 0.09 x 123 = 11.07 -> 11
    const SumyDokumentu s = PrzeliczSumy(linie, OdSumyNetto());
    EXPECT_EQ(s.SumaVAT_23, M("0.02"));
    EXPECT_EQ(s.SumaBrutto_23, M("0.11"));
    EXPECT_EQ(s.SumaNetto, M("0.09"));
    EXPECT_FALSE(s.JestKorektaBrutto);
    EXPECT_FALSE(s.JestUpust);
}

TEST(SumyDokumentu, ADiscountForcesTheNetSumMethod)
{
    // VatOdSumyNetto off; the third line: 0.0316 x 0.95 = 0.03002 -> 0.03
    std::vector<PozycjaDokumentu> linie(2, Pozycja(1, "0.03", "23"));
    // The discounted price still rounds to 0.03, so the net sum is 0.09 as in the test above, and
    // the change in VAT can come only from the method.
    linie.push_back(Pozycja(1, "0.0316", "23"));
    linie.back().UPUST = 5;

    const SumyDokumentu s = PrzeliczSumy(linie, OdPozycji());
    EXPECT_TRUE(s.JestUpust);
    EXPECT_EQ(s.SumaNetto_23, M("0.09"));
    EXPECT_EQ(s.SumaVAT_23, M("0.02"));  // per line it would be 0.03
    EXPECT_EQ(s.SumaBrutto_23, M("0.11"));
    EXPECT_EQ(s.SumaKorektaBrutto_23, Money());
}

TEST(SumyDokumentu, AGrossCorrectionForcesThePerLineMethod)
{
    std::vector<PozycjaDokumentu> linie(3, Pozycja(1, "0.03", "23"));
    // One corrected line is enough to switch the whole document, including the two lines without a
    // correction.
    linie[1].KOREKBRUT = M("0.01");

    const SumyDokumentu s = PrzeliczSumy(linie, OdSumyNetto());
    EXPECT_TRUE(s.JestKorektaBrutto);
    EXPECT_EQ(s.SumaKorektaBrutto_23, M("0.01"));
    // The correction raises VAT and gross by the same amount and leaves the net alone, so net +
    // VAT = gross still holds: 0.09 + 0.04 = 0.13.
    EXPECT_EQ(s.SumaVAT_23, M("0.04"));     // 3 x 0.01 + 0.01
    EXPECT_EQ(s.SumaBrutto_23, M("0.13"));  // 3 x 0.04 + 0.01
    EXPECT_EQ(s.SumaNetto, M("0.09"));
    SprawdzSpojnosc(s);
}

TEST(SumyDokumentu, GrossCorrectionFollowsTheSignOfTheQuantity)
{
    // -2 x 10.00 = -20.00: VAT -4.60, gross -24.60, then the correction
    const struct { bool ignoruj; const char* korekta; const char* vat; const char* brutto; } przypadki[] = {
        {false, "-0.05", "-4.65", "-24.65"},
        {true, "0.05", "-4.55", "-24.55"},
    };
    // By default the correction takes the sign of the quantity, so 0.05 on a negative line counts
    // as -0.05. With IgnorujZnakDlaKorekBrut it is added as stored, which is also what
    // ObliczPozycje does for a single line.
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.ignoruj);
        PozycjaDokumentu p = Pozycja(-2, "10", "23");
        p.KOREKBRUT = M("0.05");
        UstawieniaSum u = OdSumyNetto();
        u.IgnorujZnakDlaKorekBrut = c.ignoruj;
        const SumyDokumentu s = PrzeliczSumy(std::vector{p}, u);
        EXPECT_EQ(s.SumaKorektaBrutto_23, M(c.korekta));
        EXPECT_EQ(s.SumaVAT_23, M(c.vat));
        EXPECT_EQ(s.SumaBrutto_23, M(c.brutto));
        EXPECT_EQ(s.SumaBrutto, M(c.brutto));
        EXPECT_EQ(s.SumaNetto_23, M("-20.00"));
    }
}

TEST(SumyDokumentu, CorrectionsOfRatesWithoutVATAreNotCarried)
{
    // only the eight rates carry a gross correction into the totals
    PozycjaDokumentu p = Pozycja(1, "10", "zw");
    // The correction still sets JestKorektaBrutto, and with it the per-line method, although its
    // amount reaches no total. Adding it would break the rule that gross equals net in buckets
    // without VAT.
    p.KOREKBRUT = M("0.05");
    const SumyDokumentu s = PrzeliczSumy(std::vector{p}, OdSumyNetto());
    EXPECT_TRUE(s.JestKorektaBrutto);
    EXPECT_EQ(s.SumaBrutto_zw, M("10.00"));
    EXPECT_EQ(s.SumaBrutto, M("10.00"));
    SprawdzSpojnosc(s);
}

TEST(SumyDokumentu, CorrectionDocumentWithNegativeLines)
{
    const std::vector<PozycjaDokumentu> linie = {
        Pozycja(-1, "99.99", "23"),  // -99.99
        Pozycja(-2, "15.50", "8"),   // -31.00
        Pozycja(-0.5, "3.33", "zw"), // -1.665 -> -1.67
        Pozycja(1, "0.01", "23"),    // 0.01
    };
    const SumyDokumentu s = PrzeliczSumy(linie, OdSumyNetto());
    // Lines of one rate are added before any tax is taken: -99.99 + 0.01 = -99.98. Halves and
    // other fractions round by magnitude, so negative totals mirror positive ones.
    EXPECT_EQ(s.SumaNetto_23, M("-99.98"));
    EXPECT_EQ(s.SumaVAT_23, M("-23.00"));     // -2299.54 -> -2300
    EXPECT_EQ(s.SumaBrutto_23, M("-122.98"));  // -12297.54 -> -12298
    EXPECT_EQ(s.SumaNetto_8, M("-31.00"));
    EXPECT_EQ(s.SumaVAT_8, M("-2.48"));
    EXPECT_EQ(s.SumaBrutto_8, M("-33.48"));
    EXPECT_EQ(s.SumaNetto_zw, M("-1.67"));
    EXPECT_EQ(s.SumaBrutto_zw, M("-1.67"));
    // The totals join the three buckets: net -99.98 - 31.00 - 1.67, VAT -23.00 - 2.48, and gross
    // -122.98 - 33.48 - 1.67.
    EXPECT_EQ(s.SumaNetto, M("-132.65"));
    EXPECT_EQ(s.SumaVAT, M("-25.48"));
    EXPECT_EQ(s.SumaBrutto, M("-158.13"));
    SprawdzSpojnosc(s);
}

TEST(SumyDokumentu, NetSumsAreRoundedPerLine)
{
    // three lines of 0.3333 kept to 4 places (CenaIloscMiejsc 4)
    const std::vector<PozycjaDokumentu> linie(3, Pozycja(1, "0.3333", "23"));
    // VAT and gross are each rounded from the net, not derived from one another. In the second row
    // 0.9999 + 0.23 is 1.2299 while the gross is 1.23, so net + VAT need not equal gross once the
    // net keeps four places.
    const struct { int netto, obliczen; bool odSumy; const char *sumaNetto, *vat, *brutto; } przypadki[] = {
        // each net to 0.33: 0.99; 0.99 x 23 = 22.77 -> 23; 0.99 x 123 = 121.77 -> 122
        {2, 2, true, "0.99", "0.23", "1.22"},
        // 0.9999 x 23 = 22.9977 -> 23; x 123 = 122.9877 -> 123; to the grosz whatever ZaokrObliczen says
        {4, 4, true, "0.9999", "0.23", "1.23"},
        // per line to 4 places: 0.076659 -> 0.0767 and 0.409959 -> 0.4100, three times
        {4, 4, false, "0.9999", "0.2301", "1.23"},
    };
    for (const auto& c : przypadki) {
        // Gives each row its own number in a failure message: 122, 144 and 44.
        SCOPED_TRACE(c.netto * 10 + c.obliczen + (c.odSumy ? 100 : 0));
        UstawieniaSum u;
        // The line values must keep four places here; with two, 0.3333 would already be 0.33
        // before the totals could round it.
        u.Pozycji.CenaIloscMiejsc = 4;
        u.ZaokrObliczenNetto = c.netto;
        u.ZaokrObliczen = c.obliczen;
        u.VatOdSumyNetto = c.odSumy;
        const SumyDokumentu s = PrzeliczSumy(linie, u);
        EXPECT_EQ(s.SumaNetto, M(c.sumaNetto));
        EXPECT_EQ(s.SumaNetto_23, M(c.sumaNetto));
        EXPECT_EQ(s.SumaVAT_23, M(c.vat));
        EXPECT_EQ(s.SumaBrutto_23, M(c.brutto));
    }
}

TEST(SumyDokumentu, UnknownCodeCountsInTheNetOnly)
{
    const std::vector<PozycjaDokumentu> linie = {Pozycja(1, "10", "4"), Pozycja(1, "1", "23")};
    const SumyDokumentu s = PrzeliczSumy(linie, OdSumyNetto());
    // The line with code 4 adds its 10.00 to the overall net only. Its tax and gross appear
    // nowhere, so SumaNetto can exceed SumaBrutto, here 11.00 against 1.23.
    EXPECT_EQ(s.SumaNetto, M("11.00"));
    EXPECT_EQ(s.SumaNetto_23, M("1.00"));
    EXPECT_EQ(s.SumaBrutto, M("1.23"));
    EXPECT_EQ(s.SumaVAT, M("0.23"));
}

TEST(SumyDokumentu, AdvanceSettlementsLeftOutWhenAsked)
{
    // Only the first line is ordinary. The others are recognised as advances by words in their
    // description, and the match works in the middle of a text and in TOWAR3 as well as TOWAR1.
    std::vector<PozycjaDokumentu> linie = {Pozycja(1, "10", "23"), Pozycja(1, "0", "23"),
                                           Pozycja(1, "2", "8"), Pozycja(1, "1", "zw")};
    linie[1].TOWAR1 = QStringLiteral("Faktura 12/2024");
    linie[1].TOWAR2 = QStringLiteral("Rozliczenie przedpłaty");
    // The price is 0, so the line has a value only through its stated net, which takes the place
    // of quantity x price.
    linie[1].WNETTO = M("-5");
    linie[2].TOWAR1 = QStringLiteral("zaliczka na poczet dostawy");
    linie[3].TOWAR3 = QStringLiteral("*** wpłacono ***");

    UstawieniaSum u = OdSumyNetto();
    // Set to true, this leaves the advance lines out of the sums; the default counts them, as the
    // second half of the test shows.
    u.UwzgledniajZaliczki = true;
    const SumyDokumentu z = PrzeliczSumy(linie, u);
    EXPECT_EQ(z.SumaNetto, M("10.00"));
    EXPECT_EQ(z.SumaNetto_23, M("10.00"));
    EXPECT_EQ(z.SumaNetto_8, Money());
    EXPECT_EQ(z.SumaNetto_zw, Money());
    EXPECT_EQ(z.SumaBrutto, M("12.30"));

    // counted: 23 % on 5.00 -> 1.15; 8 % on 2.00 -> 0.16; zw 1.00
    const SumyDokumentu w = PrzeliczSumy(linie, OdSumyNetto());
    // 10.00 - 5.00 + 2.00 + 1.00; the settlement lowers the 23 % bucket to 5.00 before its tax is
    // taken.
    EXPECT_EQ(w.SumaNetto, M("8.00"));
    EXPECT_EQ(w.SumaNetto_23, M("5.00"));
    EXPECT_EQ(w.SumaVAT, M("1.31"));
    EXPECT_EQ(w.SumaBrutto, M("9.31"));
}

TEST(SumyDokumentu, LeftOutLinesStillChooseTheMethod)
{
    // the gross correction of a left-out advance still forces the per-line method
    std::vector<PozycjaDokumentu> linie(3, Pozycja(1, "0.03", "23"));
    PozycjaDokumentu zaliczka = Pozycja(1, "1", "23");
    // Upper case here and lower case in the test above: the word is matched regardless of case.
    zaliczka.TOWAR1 = QStringLiteral("ZALICZKA");
    zaliczka.KOREKBRUT = M("0.01");
    linie.push_back(zaliczka);

    UstawieniaSum u = OdSumyNetto();
    u.UwzgledniajZaliczki = true;
    // The method is chosen from all the lines, before the filter; the sums then take only the
    // three small ones. Filtering first would lose the correction and give 0.02 of VAT.
    const SumyDokumentu s = PrzeliczSumy(linie, u);
    EXPECT_TRUE(s.JestKorektaBrutto);
    EXPECT_EQ(s.SumaVAT_23, M("0.03"));  // per line; 0.02 from the net sum
    EXPECT_EQ(s.SumaBrutto_23, M("0.12"));
    EXPECT_EQ(s.SumaKorektaBrutto_23, Money());
}

TEST(SumyDokumentu, PurchaseProfitAndPanels)
{
    std::vector<PozycjaDokumentu> linie = {Pozycja(1, "12345.60", "23"), Pozycja(3, "10", "zw"),
                                           Pozycja(-1, "10", "zw")};
    // Purchase: 10000 + 22.50 - 7.50 = 10015.00. Profit: 2345.60 + 7.50 - 2.50 = 2350.60. The
    // returned line lowers both.
    linie[0].ZAKUP = M("10000");
    linie[1].ZAKUP = M("7.50");  // 22.50, profit 7.50
    linie[2].ZAKUP = M("7.50");  // -7.50, profit -2.50
    const SumyDokumentu s = PrzeliczSumy(linie, OdSumyNetto());
    EXPECT_EQ(s.SumaZakup, M("10015.00"));
    EXPECT_EQ(s.SumaZysk, M("2350.60"));
    // 12345.60 x 123 = 1518508.8 -> 15185.09, plus 20.00 without VAT
    EXPECT_EQ(s.SumaNetto, M("12365.60"));
    EXPECT_EQ(s.SumaBrutto, M("15205.09"));

    const PaneleSum p = TekstyPaneli(s);
    // The thousands separator is a no-break space and the decimal sign a comma; an ordinary space
    // in the expected text would not match.
    EXPECT_EQ(p.RazemNetto, QStringLiteral("12\u00A0365,60"));
    EXPECT_EQ(p.RazemBrutto, QStringLiteral("15\u00A0205,09"));
    EXPECT_EQ(p.RazemZakup, QStringLiteral("10\u00A0015,00"));
    EXPECT_EQ(p.RazemZysk, QStringLiteral("2\u00A0350,60"));
}

TEST(SumyDokumentu, GtuFlagsFromCategories)
{
    std::vector<PozycjaDokumentu> linie;
    // Only G05 and G12 name a flag. The rest probe the limits: letters instead of digits, numbers
    // below 1 and above 13, another prefix, a lower-case g and an empty category.
    for (const char* k : {"G05", "G12", "GXY", "G00", "G14", "X01", "g03", ""}) {
        linie.push_back(Pozycja(1, "1", "23"));
        linie.back().KATEGORIA = QString::fromUtf8(k);
    }
    UstawieniaSum u;
    // An empty optional means that flags were not asked for, which differs from flags that are all
    // zero.
    EXPECT_FALSE(PrzeliczSumy(linie, u).GTU.has_value());

    u.KategoriaTowarowJakoGTU = true;
    const SumyDokumentu s = PrzeliczSumy(linie, u);
    ASSERT_TRUE(s.GTU.has_value());
    // The first thirteen characters are rewritten, clearing flags that no line sets, and whatever
    // follows them is kept. G05 sets the fifth character and G12 the twelfth.
    EXPECT_EQ(UstawFlagiGTU(QStringLiteral("1111111111111") + QStringLiteral("0101"), *s.GTU),
              QStringLiteral("0000100000010") + QStringLiteral("0101"));
    EXPECT_EQ(UstawFlagiGTU(QString(), *s.GTU), QStringLiteral("0000100000010"));

    // every line counts, a left-out advance too
    linie.assign(1, Pozycja(1, "1", "23"));
    linie[0].KATEGORIA = QStringLiteral("G01");
    linie[0].TOWAR1 = QStringLiteral("zaliczka");
    u.UwzgledniajZaliczki = true;
    EXPECT_EQ(UstawFlagiGTU(QString(), *PrzeliczSumy(linie, u).GTU), QStringLiteral("1000000000000"));
}

TEST(SumyDokumentu, AverageFat)
{
    // Each line's fat is quantity x TLUSZCZ / 100 rounded to four places; the average is the sum x
    // 100 divided by the total quantity, again to four places. A total quantity of zero gives 0
    // instead of a division.
    const struct { std::vector<std::pair<double, const char*>> linie; const char *ilosc, *srednia; } przypadki[] = {
        // 100 x 3.80 % = 3.80, 200 x 4.10 % = 8.20; 12.00 x 100 / 300
        {{{100, "3.80"}, {200, "4.10"}}, "300", "4.00"},
        // 1.5 x 3.85 / 100 = 0.05775 -> 0.0578; + 0.08 = 0.1378; 13.78 / 3.5 = 3.93714.. -> 3.9371
        {{{1.5, "3.85"}, {2, "4.00"}}, "3.5", "3.9371"},
        // quantities cancel: no average
        {{{5, "4.00"}, {-5, "4.00"}}, "0", "0"},
        {{}, "0", "0"},
    };
    for (const auto& c : przypadki) {
        std::vector<PozycjaDokumentu> linie;
        for (const auto& [ilosc, tluszcz] : c.linie) {
            linie.push_back(Pozycja(ilosc, "1", "0"));
            linie.back().TLUSZCZ = M(tluszcz);
        }
        // The starting 99 must be overwritten even for an empty list, which proves that the
        // function sets its output argument rather than adding to it.
        Money ilosc = M("99");
        EXPECT_EQ(SredniTluszcz(linie, ilosc), M(c.srednia)) << c.srednia;
        EXPECT_EQ(ilosc, M(c.ilosc));
    }
}

TEST(SumyDokumentu, AverageFatIgnoresTheAdvanceFilter)
{
    std::vector<PozycjaDokumentu> linie = {Pozycja(100, "1", "0"), Pozycja(200, "1", "0")};
    linie[0].TLUSZCZ = M("3.80");
    linie[0].TOWAR1 = QStringLiteral("Zaliczka");
    linie[1].TLUSZCZ = M("4.10");
    UstawieniaSum u;
    u.UwzgledniajZaliczki = true;
    const SumyDokumentu s = PrzeliczSumy(linie, u);
    // The advance line counts in the quantity and the average but not in the net. With the filter
    // applied to both, the quantity would be 200 and the average 4.10.
    EXPECT_EQ(s.IloscRazem, M("300"));
    EXPECT_EQ(s.SrednioTluszczu, M("4.00"));
    EXPECT_EQ(s.SumaNetto, M("200.00"));
}
