/*
 * Checks how a document's gross total turns into the amount due, paid and left. Most tests run a
 * table of cases in a loop against the sums built by Sumy(). The fund deduction is a percentage of
 * the net, rounded to whole units, and it comes off the gross; the amount due found this way then
 * decides both the paid amount and the remainder. Amounts are parsed from text, so the expected
 * values never pass through a binary float.
 */
#include "SumyDokumentu.h"

#include <gtest/gtest.h>

using tessavo::Money;

namespace {

// The parse result is dereferenced without a check, so the text must be a valid amount.
Money M(const char* t) { return *Money::parse(t); }

// 160.00 net at 8 %: 172.80 gross
SumyDokumentu Sumy(const char* netto = "160", const char* brutto = "172.80")
{
    SumyDokumentu s;
    s.SumaNetto = M(netto);
    s.SumaBrutto = M(brutto);
    return s;
}

FunduszPromocji Fundusz(const char* nazwa, const char* procent)
{
    return {QString::fromUtf8(nazwa), M(procent)};
}

}  // namespace

TEST(FunduszPromocji, Deduction)
{
    const struct { const char *netto, *procent, *kwota; } przypadki[] = {
        {"10.00", "1", "1.00"},     // 0.10 -> 0, at least 1.00 on a positive net
        {"160.00", "1", "2.00"},    // 1.60
        {"0", "1", "0"},
        {"149.99", "1", "1.00"},    // 1.4999
        {"150.00", "1", "2.00"},    // 1.50, half up
        {"10000.00", "0.1", "10.00"},
        {"-160.00", "1", "-2.00"},  // a correction gives the deduction back
        {"-10.00", "1", "0"},       // -0.10; the minimum is for a positive net only
    };
    for (const auto& c : przypadki)
        EXPECT_EQ(KwotaFunduszu(M(c.netto), M(c.procent)), M(c.kwota)) << c.netto << " " << c.procent;

    // The percentage is taken of the net but subtracted from the gross: 1 % of 160.00 is 1.60,
    // rounded to 2.00, and 172.80 - 2.00 = 170.80.
    EXPECT_EQ(DoZaplatyPoPotraceniu(Sumy(), M("1")), M("170.80"));
}

TEST(FunduszPromocji, PresenceAndButton)
{
    // The fund counts as present when the rr flag is set, the name holds more than blanks and the
    // percentage is not zero. The last three rows break one of these conditions each and get the
    // plain caption, not bold. The percentage is shown with a decimal comma.
    const struct { FunduszPromocji f; bool rr; bool jest; const char* napis; } przypadki[] = {
        {Fundusz("Fundusz Promocji Mleka", "0.1"), true, true, "Potrącenie 0,1%"},
        {Fundusz("FPM", "2"), true, true, "Potrącenie 2%"},
        {Fundusz("FPM", "2.5"), true, true, "Potrącenie 2,5%"},
        {Fundusz("   ", "1"), true, false, "Fundusz Promocji"},
        {Fundusz("FPM", "0"), true, false, "Fundusz Promocji"},
        {Fundusz("FPM", "1"), false, false, "Fundusz Promocji"},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.napis);
        EXPECT_EQ(JestFundusz(c.f, c.rr), c.jest);
        const NapisFunduszu n = NapisPrzyciskuFunduszu(c.f, c.rr);
        EXPECT_EQ(n.Tekst, QString::fromUtf8(c.napis));
        EXPECT_EQ(n.Pogrubiony, c.jest);
    }
    EXPECT_EQ(FunduszPromocji().ProcentFunduszu, M("0.1"));
}

TEST(Zaplata, UstawZaplacono)
{
    const struct { const char* platnosc; bool ustawiaj; bool fundusz; const char* zaplacono; } przypadki[] = {
        {"gotówką", true, false, "172.80"},
        {"kartą kredytową", true, false, "172.80"},
        {"gotówką", true, true, "170.80"},   // after the 2.00 deduction
        {"przelewem", true, false, "50.00"},
        {"przelewem", true, true, "50.00"},
        {"gotówką ", true, false, "50.00"},  // the text must match exactly
        {"Gotówką", true, false, "50.00"},
        {"gotówką", false, false, "50.00"},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.platnosc);
        DaneZaplaty d;
        d.Platnosc = QString::fromUtf8(c.platnosc);
        // An amount entered earlier; it must come back unchanged where the payment text or the
        // flag rules out the automatic value.
        d.Zaplacono = M("50");
        d.UstawiajZaplacono = c.ustawiaj;
        d.FunduszeRR = true;
        // An empty name switches the fund off although the percentage stays at 1.
        d.Fundusz = Fundusz(c.fundusz ? "FPM" : "", "1");
        EXPECT_EQ(UstawZaplacono(Sumy(), d), M(c.zaplacono));
    }
}

TEST(Zaplata, RemainingAmount)
{
    // Cash replaces the 50 with the full amount due, so nothing remains; a transfer keeps it:
    // 172.80 - 50.00 = 122.80. The text ends with a blank.
    const struct { const char* platnosc; bool fundusz; const char *zaplacono, *kwota, *tekst; } przypadki[] = {
        {"gotówką", false, "172.80", "0", "0,00 "},
        {"przelewem", false, "50.00", "122.80", "122,80 "},
        // with a deduction the amount due is 170.80: paid in cash leaves nothing
        {"gotówką", true, "170.80", "0", "0,00 "},
        {"przelewem", true, "50.00", "120.80", "120,80 "},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.tekst);
        DaneZaplaty d;
        d.Platnosc = QString::fromUtf8(c.platnosc);
        d.Zaplacono = M("50");
        d.FunduszeRR = true;
        d.Fundusz = Fundusz(c.fundusz ? "FPM" : "", "1");
        const Pozostalo p = PokazPozostalo(Sumy(), d);
        EXPECT_EQ(p.Zaplacono, M(c.zaplacono));
        EXPECT_EQ(p.Kwota, M(c.kwota));
        EXPECT_EQ(p.Tekst, QString::fromUtf8(c.tekst));
    }
}

TEST(Zaplata, RemainingAfterThePaidAmountIsTyped)
{
    DaneZaplaty d;
    d.Platnosc = QStringLiteral("gotówką");  // typing does not reset the amount
    d.Zaplacono = M("100");
    d.FunduszeRR = true;
    EXPECT_EQ(PozostaloPoZmianieZaplacono(Sumy(), d).Tekst, QStringLiteral("72,80 "));
    d.Fundusz = Fundusz("FPM", "1");
    // The fund lowers the remainder too: 170.80 - 100.00 = 70.80.
    const Pozostalo p = PozostaloPoZmianieZaplacono(Sumy(), d);
    EXPECT_EQ(p.Zaplacono, M("100"));
    EXPECT_EQ(p.Kwota, M("70.80"));
    EXPECT_EQ(p.Tekst, QStringLiteral("70,80 "));

    // A fresh record has nothing paid and no fund, so the remainder is the whole gross: rounded to
    // two places, with no-break spaces between the thousands.
    d = DaneZaplaty();
    EXPECT_EQ(PozostaloPoZmianieZaplacono(Sumy("1000000", "1234567.891"), d).Tekst,
              QStringLiteral("1\u00A0234\u00A0567,89 "));
    // A negative gross stays negative and is not cut off at zero.
    EXPECT_EQ(PozostaloPoZmianieZaplacono(Sumy("-20", "-24.60"), d).Tekst, QStringLiteral("-24,60 "));
}
