/*
 * Runs tables of single document lines through ObliczPozycje and compares net, gross, VAT bucket,
 * purchase value and profit with amounts worked out by hand. Expected amounts are written as text
 * and parsed into Money, so the comparisons are exact and no binary fraction enters them. The
 * tables fix the order of rounding: the net is rounded first, and the gross is taken from that
 * rounded net. The last test requires an exception where a result cannot be represented.
 */
#include "PozycjaDokumentu.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using tessavo::Money;

namespace {

// The parse result is dereferenced without a check, so each literal passed here must be a valid
// amount.
Money M(const char* t) { return *Money::parse(t); }

struct Linia {
    const char* opis;
    double ilosc;
    const char* cena;
    const char* vat;
    double upust;
    const char* wnetto;
    const char* korekbrut;
    int cenaIloscMiejsc;
    bool zwolniony;
    const char* netto;
    const char* brutto;
    // Empty when the code belongs to no bucket; the line then still has net and gross, but each
    // bucket must be zero.
    std::optional<KoszykVAT> koszyk;
};

// Sets only quantity, price and VAT code. A test that needs a discount, stated net, correction or
// purchase price sets it on the result.
PozycjaDokumentu Pozycja(double ilosc, const char* cena, const char* vat)
{
    PozycjaDokumentu p;
    p.ILOSC = ilosc;
    p.C_JEDN_NET = M(cena);
    p.VAT = QString::fromUtf8(vat);
    return p;
}

}  // namespace

TEST(PozycjaDokumentu, LineValues)
{
    using K = KoszykVAT;
    // "0.50 upust 5" shows why the order of rounding matters: 0.475 becomes 0.48, and 0.48 x 1.23
    // = 0.5904 gives 0.59, while the unrounded 0.475 x 1.23 = 0.58425 would give 0.58. KOREKBRUT
    // is added after the VAT: 123.00 - 18.40 = 104.60.
    const Linia przypadki[] = {
        // stated net: gross from it as it stands
        {"WNETTO 0.365", 1, "0", "23", 0, "0.365", "0", 2, false, "0.365", "0.45", K::s23},  // 0.44895
        // with a discount the stated net goes to the grosz first: 0.37 x 1.23 = 0.4551
        {"WNETTO 0.365 upust 10", 1, "0", "23", 10, "0.365", "0", 2, false, "0.365", "0.46", K::s23},
        {"WNETTO -0.365 upust 10", 1, "0", "23", 10, "-0.365", "0", 2, false, "-0.365", "-0.46", K::s23},
        {"WNETTO + KOREKBRUT", 1, "0", "23", 0, "100", "0.01", 2, false, "100", "123.01", K::s23},
        // quantity x price x (1 - discount)
        {"3 x 0.3333", 3, "0.3333", "23", 0, "0", "0", 2, false, "1.00", "1.23", K::s23},  // 0.9999
        {"3 x 0.1", 3, "0.1", "23", 0, "0", "0", 2, false, "0.30", "0.37", K::s23},  // 0.369
        {"1.15 x 100", 1.15, "100", "23", 0, "0", "0", 2, false, "115.00", "141.45", K::s23},
        {"3 x 10 upust 10", 3, "10", "23", 10, "0", "0", 2, false, "27.00", "33.21", K::s23},
        {"0.50 upust 5", 1, "0.50", "23", 5, "0", "0", 2, false, "0.48", "0.59", K::s23},  // 0.475; 0.5904
        {"0.50 upust 2.5", 1, "0.50", "23", 2.5, "0", "0", 2, false, "0.49", "0.60", K::s23},  // 0.4875; 0.6027
        // 0.145 x 1.03 x 0.77 = 0.1149995; x100 = 11.49995 -> 11.5000 -> 12. A double
        // product lands just below and loses the grosz.
        {"0.145 x 1.03 upust 23", 0.145, "1.03", "23", 23, "0", "0", 2, false, "0.12", "0.15", K::s23},
        // 0.0049995 x 100 = 0.49995 -> 0.5000 -> 1
        {"0.015 x 0.3333", 0.015, "0.3333", "23", 0, "0", "0", 2, false, "0.01", "0.01", K::s23},
        // 999999 x 12345.6789 = 12345666554.3211; x 1.23 = 15185169861.8136
        {"large", 999999, "12345.6789", "23", 0, "0", "0", 2, false, "12345666554.32", "15185169861.81", K::s23},
        // corrections: negative quantities, halves away from zero
        {"-2 x 10", -2, "10", "23", 0, "0", "0", 2, false, "-20.00", "-24.60", K::s23},
        {"-1 x 0.005", -1, "0.005", "23", 0, "0", "0", 2, false, "-0.01", "-0.01", K::s23},  // -0.0123
        // the line adds KOREKBRUT as stored, whatever the sign of the quantity
        {"-2 x 10 KOREKBRUT 0.05", -2, "10", "23", 0, "0", "0.05", 2, false, "-20.00", "-24.55", K::s23},
        {"KOREKBRUT -18.40", 1, "100", "23", 0, "0", "-18.40", 2, false, "100.00", "104.60", K::s23},
        // places of the line values
        {"CenaIloscMiejsc 3", 1, "0.1235", "23", 0, "0", "0", 3, false, "0.124", "0.153", K::s23},  // 0.15252
        {"CenaIloscMiejsc 4", 3, "0.3333", "23", 0, "0", "0", 4, false, "0.9999", "1.2299", K::s23},  // 1.229877
        {"CenaIloscMiejsc 8 as 4", 3, "0.3333", "23", 0, "0", "0", 8, false, "0.9999", "1.2299", K::s23},
        // a seller outside VAT: rate 0, but the code still picks the bucket
        {"zwolniony", 2, "10", "23", 0, "0", "0", 2, true, "20.00", "20.00", K::s23},
        {"code 4", 1, "10", "4", 0, "0", "0", 2, false, "10.00", "10.40", std::nullopt},
        {"quantity 0", 0, "10", "22", 0, "0", "0", 2, false, "0", "0", K::s22},
    };
    for (const Linia& l : przypadki) {
        SCOPED_TRACE(l.opis);
        PozycjaDokumentu p = Pozycja(l.ilosc, l.cena, l.vat);
        p.UPUST = l.upust;
        p.WNETTO = M(l.wnetto);
        p.KOREKBRUT = M(l.korekbrut);
        const WartosciPozycji w = ObliczPozycje(p, {l.cenaIloscMiejsc, l.zwolniony});
        EXPECT_EQ(w.Netto, M(l.netto));
        EXPECT_EQ(w.Brutto, M(l.brutto));
        // Walks through all the buckets, so a net put in a second bucket fails too. Comparing k
        // with an empty optional is false, which makes zero the expected value everywhere for a
        // code without a bucket.
        for (KoszykVAT k : WszystkieKoszyki)
            EXPECT_EQ(w.koszyk(k), k == l.koszyk ? w.Netto : Money()) << static_cast<int>(k);
    }
}

TEST(PozycjaDokumentu, EveryCodeSelectsItsBucket)
{
    using K = KoszykVAT;
    // The bucket and the rate are decided separately: "4" has no bucket but is still taxed at 4 %,
    // and "ZW" has neither bucket nor tax because codes are case-sensitive. A blank code counts as
    // zw, and trailing spaces are ignored.
    const struct { const char* vat; std::optional<KoszykVAT> koszyk; const char* brutto; } przypadki[] = {
        {"-", K::zl, "10"},     {"oo", K::zl, "10"},    {"zw", K::zw, "10"},    {"", K::zw, "10"},
        {"  ", K::zw, "10"},    {"np", K::niep, "10"},  {"0", K::s0, "10"},     {"3", K::s3, "10.30"},
        {"5", K::s5, "10.50"},  {"6", K::s6, "10.60"},  {"7", K::s7, "10.70"},  {"8", K::s8, "10.80"},
        {"12", K::s12, "11.20"}, {"22", K::s22, "12.20"}, {"23", K::s23, "12.30"},
        {"8 ", K::s8, "10.80"},  // as a C(2) field holds it
        // outside the table: values, but no bucket
        {"4", std::nullopt, "10.40"}, {"15", std::nullopt, "11.50"}, {"ZW", std::nullopt, "10"},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.vat);
        const WartosciPozycji w = ObliczPozycje(Pozycja(1, "10", c.vat), {});
        EXPECT_EQ(KoszykStawki(QString::fromUtf8(c.vat)), c.koszyk);
        EXPECT_EQ(w.Netto, M("10"));
        EXPECT_EQ(w.Brutto, M(c.brutto));
        for (KoszykVAT k : WszystkieKoszyki)
            EXPECT_EQ(w.koszyk(k), k == c.koszyk ? M("10") : Money()) << static_cast<int>(k);
    }
}

TEST(PozycjaDokumentu, PurchaseValueAndProfit)
{
    // The purchase value is quantity x ZAKUP kept to four places, and profit is the rounded net
    // less that value. With no purchase price the whole net is profit. On a return both change
    // sign: -2 x 7.50 = -15.00, leaving -5.00.
    const struct { double ilosc; const char* cena; const char* zakup; const char* wartosc; const char* zysk; } przypadki[] = {
        {3, "10", "7.50", "22.50", "7.50"},
        {0.5, "1", "0.3333", "0.1667", "0.3333"},   // 0.16665 to 1/10000, half up; 0.50 - 0.1667
        {-2, "10", "7.50", "-15.00", "-5.00"},      // -20.00 - (-15.00)
        {1.15, "100", "100", "115.00", "0"},
        {2, "10", "0", "0", "20.00"},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.ilosc);
        PozycjaDokumentu p = Pozycja(c.ilosc, c.cena, "23");
        p.ZAKUP = M(c.zakup);
        const WartosciPozycji w = ObliczPozycje(p, {});
        EXPECT_EQ(w.WartoscZakupu, M(c.wartosc));
        EXPECT_EQ(w.Zysk, M(c.zysk));
    }
}

TEST(PozycjaDokumentu, ValuesOutOfRangeThrowInsteadOfWrapping)
{
    // Quantity and price are each acceptable alone; their product, 9e23, is what goes out of
    // range.
    PozycjaDokumentu p = Pozycja(1e12, "900000000000", "23");
    EXPECT_THROW(ObliczPozycje(p, {}), std::overflow_error);
    // NaN compares false with every limit, so a plain range check would let it through; it must
    // end in the same exception.
    p = Pozycja(std::numeric_limits<double>::quiet_NaN(), "1", "23");
    EXPECT_THROW(ObliczPozycje(p, {}), std::overflow_error);
}
