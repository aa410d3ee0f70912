// The item editor's arithmetic without its window.
#include "RachunekEdytora.h"

#include <gtest/gtest.h>

using tessavo::Money;

namespace {

Money M(const char* t) { return *Money::parse(t); }

// Sets the inputs only. Nothing is computed until the test calls one of the recalculating methods,
// and the discount is a percentage.
RachunekEdytora Rachunek(const char* cena, double ilosc, double upust, const char* stawka,
                         UstawieniaEdytora u = {})
{
    RachunekEdytora r(u);
    r.Cena2 = M(cena);
    r.Ilosc = ilosc;
    r.Upust = upust;
    r.Stawka = QString::fromUtf8(stawka);
    return r;
}

}  // namespace

TEST(RachunekEdytora, Recalculation)
{
    const struct {
        const char* opis;
        const char* cena;
        double ilosc, upust;
        const char* stawka;
        // Decimal places of the price, which the net value keeps as well when zaokraglaj is off:
        // 0.9999 instead of 1.00.
        int miejsc;
        bool zaokraglaj, zwolniony;
        const char* korekta;
        // The gross value is realna plus the correction (36.90 + 0.01 = 36.91). brutto2 is the
        // gross unit price with the correction divided by the quantity: 12.30 + 0.01 / 3 =
        // 12.3033.
        const char* netto, *brutto, *realna, *brutto2, *kwotaUpustu;
    } przypadki[] = {
        // 10.00 x 3 x 0.9 = 27.00; x 1.23 = 33.21; discount 10.00 x 3 x 10 % = 3.00
        {"price, quantity, discount", "10", 3, 10, "23", 2, true, false, "0", "27.00", "33.21", "33.21", "12.30", "3.00"},
        // 0.3333 x 3 = 0.9999 at four places, then to the grosz with ZaokraglajWartoscNetto
        {"4 places, rounded net", "0.3333", 3, 0, "23", 4, true, false, "0", "1.00", "1.23", "1.23", "0.41", "0"},
        {"4 places, net kept", "0.3333", 3, 0, "23", 4, false, false, "0", "0.9999", "1.2299", "1.2299", "0.41", "0"},
        // 19.99 x 1.5 = 29.985 -> 29.99; x 1.08 = 32.3892
        {"to the grosz", "19.99", 1.5, 0, "8", 2, true, false, "0", "29.99", "32.3892", "32.3892", "21.59", "0"},
        // the correction in force is added to the gross value and spread over the quantity
        {"correction", "10", 3, 0, "23", 2, true, false, "0.01", "30.00", "36.91", "36.90", "12.3033", "0"},
        // quantity 0: no value, and the gross price is not touched by the correction
        {"quantity 0", "10", 0, 0, "23", 2, true, false, "1.00", "0", "1.00", "0", "12.30", "0"},
        {"negative quantity", "10", -2, 0, "23", 2, true, false, "0", "-20.00", "-24.60", "-24.60", "12.30", "0"},
        // -0.05 over a quantity of -2: +0.025 on the unit price
        {"negative quantity, correction", "10", -2, 0, "23", 2, true, false, "-0.05", "-20.00", "-24.65", "-24.60",
         "12.3250", "0"},
        // 12.35 x 1 x 2.5 % = 0.30875 -> 0.31
        {"discount amount", "12.35", 1, 2.5, "5", 2, true, false, "0", "12.04", "12.642", "12.642", "12.97", "0.31"},
        {"outside VAT", "10", 2, 0, "23", 2, true, true, "0", "20.00", "20.00", "20.00", "10.00", "0"},
        {"zw", "10", 2, 0, "zw", 2, true, false, "0", "20.00", "20.00", "20.00", "10.00", "0"},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.opis);
        // The settings are given by position and two of them are bool, so a changed order of
        // members in UstawieniaEdytora would still compile and silently swap their meaning.
        RachunekEdytora r = Rachunek(c.cena, c.ilosc, c.upust, c.stawka, {c.miejsc, c.zaokraglaj, c.zwolniony});
        r.KorektaWartosciBrutto = M(c.korekta);
        // The gross unit price is worked out from the price before discount and rounded to the
        // grosz. In the "discount amount" row 12.35 x 1.05 = 12.9675 gives 12.97, while the value
        // comes from the discounted net: 12.04 x 1.05 = 12.642.
        r.Przelicz();
        EXPECT_EQ(r.WartoscNetto, M(c.netto));
        EXPECT_EQ(r.WartoscBrutto, M(c.brutto));
        EXPECT_EQ(r.RealnaWartoscBrutto, M(c.realna));
        EXPECT_EQ(r.Brutto2, M(c.brutto2));
        EXPECT_EQ(r.KwotaUpustu, M(c.kwotaUpustu));
        // Recalculating applies the correction without using it up, also at quantity 0.
        EXPECT_EQ(r.KorektaBrutto(), M(c.korekta));
    }
}

TEST(RachunekEdytora, ChangesDropTheCorrectionInForce)
{
    // Pass 0 changes the quantity, discount or price, pass 1 the rate. Przelicz alone keeps the
    // correction; the two change handlers drop it and recalculate by themselves, so 36.90 is there
    // without another call.
    for (int zmiana = 0; zmiana < 2; ++zmiana) {
        RachunekEdytora r = Rachunek("10", 3, 0, "23");
        r.KorektaWartosciBrutto = M("0.05");
        r.Przelicz();
        EXPECT_EQ(r.KorektaBrutto(), M("0.05"));
        if (zmiana == 0) r.ZmianaIlosciUpustuLubCeny2();
        else r.ZmianaStawki();
        EXPECT_EQ(r.KorektaBrutto(), Money());
        EXPECT_EQ(r.WartoscBrutto, M("36.90"));
    }
    // while a value is computed from the gross side nothing is recalculated
    RachunekEdytora r = Rachunek("10", 3, 0, "23");
    r.StopOblicz = true;
    r.Przelicz();
    // Still the initial zero: with StopOblicz set, Przelicz returned without touching the results.
    EXPECT_EQ(r.WartoscNetto, Money());
}

TEST(RachunekEdytora, NetFromGross)
{
    const struct {
        const char* brutto;
        double ilosc, upust;
        const char* stawka;
        const char* cena, *wartoscBrutto, *netto;
    } przypadki[] = {
        {"12.30", 1, 0, "23", "10.00", "12.30", "10.00"},
        {"12.30", 2, 0, "23", "10.00", "24.60", "20.00"},
        // 10.00 / 1.23 = 8.13008 -> 8.1301; the net value carries the conversion
        {"10.00", 1, 0, "23", "8.1301", "10.00", "8.1301"},
        // 12.30 x 3 x 0.9 = 33.21 -> net 27.00
        {"12.30", 3, 10, "23", "10.00", "33.21", "27.00"},
        {"10.80", 3, 0, "8", "10.00", "32.40", "30.00"},
        {"7.00", 1, 0, "zw", "7.00", "7.00", "7.00"},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.brutto);
        RachunekEdytora r = Rachunek("0", c.ilosc, c.upust, c.stawka);
        // A leftover correction, so that the zeros checked below show it was dropped and not
        // merely absent.
        r.KorektaWartosciBrutto = M("0.07");
        r.Brutto2 = M(c.brutto);
        // Goes the other way from Przelicz: the gross price is the input and Cena2 a result. The
        // gross value is kept exact, so for 12.30 x 2 it is 24.60 and the net 20.00.
        r.Oblicz2();
        EXPECT_EQ(r.Cena2, M(c.cena));
        EXPECT_EQ(r.WartoscBrutto, M(c.wartoscBrutto));
        EXPECT_EQ(r.WartoscNetto, M(c.netto));
        EXPECT_EQ(r.KorektaBrutto(), Money());
        EXPECT_EQ(r.KorektaWartosciBrutto, Money());
        // The flag must be down again afterwards, or later calls of Przelicz would do nothing.
        EXPECT_FALSE(r.StopOblicz);
    }
    // group I: the net price and its gross again
    RachunekEdytora r = Rachunek("0", 1, 0, "8");
    r.Brutto1 = M("54.00");
    // 54.00 / 1.08 = 50.00; the gross price then has to come back to the figure typed.
    r.Oblicz1();
    EXPECT_EQ(r.Cena1, M("50.00"));
    EXPECT_EQ(r.Brutto1, M("54.00"));
}

TEST(RachunekEdytora, VatOnTheMargin)
{
    const struct {
        const char* cena, *zakup;
        double ilosc;
        const char* stawka;
        const char* brutto2, *netto, *wartoscBrutto, *korekta;
    } przypadki[] = {
        // 123.00 - 18.40
        {"100", "80", 1, "23", "104.60", "100.00", "104.60", "-18.40"},
        // 2 x 50.00 at 8 %: 108.00 - 2 x 30.00 x 8 % = 103.20
        {"50", "30", 2, "8", "51.60", "100.00", "103.20", "-4.80"},
        // purchase 33.33 x 23 % = 7.6659 -> 7.67 on the price; 3 x 7.6659 = 22.9977 on the value
        {"40", "33.33", 3, "23", "41.53", "120.00", "124.6023", "-22.9977"},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.cena);
        RachunekEdytora r = Rachunek(c.cena, c.ilosc, 0, c.stawka);
        r.Zakup = M(c.zakup);
        // Gives the ordinary figures first, from which LiczOdMarzy then takes off the VAT
        // contained in the purchase price. Third row: 40 x 1.23 = 49.20 less 7.67 is 41.53 for the
        // price, and 147.60 - 22.9977 = 124.6023 for the value.
        r.Przelicz();
        r.LiczOdMarzy();
        EXPECT_EQ(r.Brutto2, M(c.brutto2));
        EXPECT_EQ(r.WartoscNetto, M(c.netto));
        EXPECT_EQ(r.WartoscBrutto, M(c.wartoscBrutto));
        // The reduction is held as a negative correction of the gross value and the net value
        // stays whole. This is also why an ordinary change of the line removes it.
        EXPECT_EQ(r.KorektaBrutto(), M(c.korekta));
        // a later change of the quantity clears it
        r.ZmianaIlosciUpustuLubCeny2();
        EXPECT_EQ(r.KorektaBrutto(), Money());
    }
}

TEST(RachunekEdytora, JpkCodeOfARate)
{
    const struct {
        const char* stawka;
        const char* kod;
    } przypadki[] = {
        {"oo", "K_31"}, {"zw", "K_10"}, {"0", "K_13"}, {"5", "K_15"}, {"7", "K_17"}, {"8", "K_17"},
        {"22", "K_19"}, {"23", "K_19"}, {"-", ""}, {"np", ""}, {"3", ""}, {"6", ""}, {"12", ""}, {"", ""},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.stawka);
        const QString s = QString::fromUtf8(c.stawka);
        // The second argument means outside VAT, the third self-billing. Without them a rate not
        // in the table gives an empty code; with them the rate no longer matters, and self-billing
        // wins over outside VAT.
        EXPECT_EQ(KodJpkZeStawki(s, false, false), QString::fromUtf8(c.kod));
        EXPECT_EQ(KodJpkZeStawki(s, true, false), QStringLiteral("K_10"));
        EXPECT_EQ(KodJpkZeStawki(s, false, true), QStringLiteral("K_42"));
        EXPECT_EQ(KodJpkZeStawki(s, true, true), QStringLiteral("K_42"));
    }
}
