/*
 * Checks the helpers for amounts: rounding, the sign of a correction, VAT rate codes, and amounts
 * spelt out in Polish and English. Table rows pair an input with its expected result, and amounts
 * enter as text with a decimal comma, parsed into Money, which counts ten-thousandths in a 64-bit
 * integer. The functions that spell amounts are also run on the double of the same amount, so both
 * overloads are held to the same rounding.
 */
#include "Kwoty.h"

#include <gtest/gtest.h>

#include <limits>

using tessavo::Money;

namespace {
// For literals known to be valid: the result of parse is dereferenced without a check.
Money M(const char* t) { return *Money::parse(t); }
}  // namespace

TEST(Kwoty, ZaokraglijDoCalosciHalvesAwayFromZero)
{
    // The last two rows are the ends of the Money range. Their raw values are already the largest
    // and smallest 64-bit integers, so adding half a unit before dividing would overflow.
    const struct { const char* kwota; int64_t wynik; } przypadki[] = {
        {"2,5", 3}, {"-2,5", -3}, {"2,4999", 2}, {"-2,4999", -2}, {"0", 0}, {"0,5", 1},
        {"922337203685477,5807", 922337203685478}, {"-922337203685477,5808", -922337203685478},
    };
    for (const auto& p : przypadki) EXPECT_EQ(ZaokraglijDoCalosci(M(p.kwota)), p.wynik) << p.kwota;
}

TEST(Kwoty, ZaokraglijDoMiejscGoesThroughTenThousandths)
{
    // The double nearest to 1.005 lies just below it, but it first becomes 10050 ten-thousandths
    // and then rounds up to 1,01. That step also caps the precision, so asking for 6 places gives
    // 1,2346, the same as 4. A negative count acts as 0: -3 turns 2.4 into 2, not into a multiple
    // of a thousand.
    const struct { int miejsc; double x; const char* wynik; } przypadki[] = {
        {2, 1.005, "1,01"},   {2, 2.345, "2,35"},    {2, -2.345, "-2,35"}, {0, 2.5, "3"},
        {0, -2.5, "-3"},      {-3, 2.4, "2"},        {6, 1.23456789, "1,2346"},
        {4, 1.23456789, "1,2346"}, {3, 0.0005, "0,001"}, {2, 0.0, "0"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(ZaokraglijDoMiejsc(p.miejsc, p.x), M(p.wynik)) << p.miejsc << " " << p.x;
}

TEST(Kwoty, ZaokraglijDoMiejscOutOfRangeThrows)
{
    // Far beyond what a 64-bit count can hold; the conversion has to throw instead of yielding a
    // meaningless amount.
    EXPECT_THROW(ZaokraglijDoMiejsc(2, 1e300), std::overflow_error);
}

TEST(Kwoty, ZnakKorekty)
{
    // With false the result is the sign of the amount, 0 for zero; with true it is 1 for the
    // negative and zero amounts tried here. The double and Money overloads must agree, down to the
    // smallest Money step, -0,0001.
    EXPECT_EQ(ZnakKorekty(12.5, false), 1);
    EXPECT_EQ(ZnakKorekty(-0.01, false), -1);
    EXPECT_EQ(ZnakKorekty(0.0, false), 0);
    EXPECT_EQ(ZnakKorekty(-12.5, true), 1);
    EXPECT_EQ(ZnakKorekty(0.0, true), 1);
    EXPECT_EQ(ZnakKorekty(M("-0,0001"), false), -1);
    EXPECT_EQ(ZnakKorekty(M("0"), false), 0);
    EXPECT_EQ(ZnakKorekty(M("-3"), true), 1);
}

TEST(Kwoty, StawkiVAT)
{
    // The last two columns are the results with the flag set: numeric rates then turn into "zw"
    // with value 0, while "np" and "oo" keep their own text. A dash or a blank code reads as "zw"
    // even without the flag, and "23%" loses its percent sign.
    const struct { const char* kod; int wartosc; const char* tekst; int wartoscZw; const char* tekstZw; } przypadki[] = {
        {"23", 23, "23", 0, "zw"}, {"8", 8, "8", 0, "zw"},   {"0", 0, "0", 0, "zw"},
        {"zw", 0, "zw", 0, "zw"},  {"np", 0, "np", 0, "np"}, {"oo", 0, "oo", 0, "oo"},
        {"-", 0, "zw", 0, "zw"},   {"", 0, "zw", 0, "zw"},   {"23%", 23, "23", 0, "zw"},
    };
    for (const auto& p : przypadki) {
        const QString kod = QString::fromUtf8(p.kod);
        EXPECT_EQ(WartoscStawkiVAT(kod, false), p.wartosc) << p.kod;
        EXPECT_EQ(TekstStawkiVAT(kod, false), QString::fromUtf8(p.tekst)) << p.kod;
        EXPECT_EQ(WartoscStawkiVAT(kod, true), p.wartoscZw) << p.kod;
        EXPECT_EQ(TekstStawkiVAT(kod, true), QString::fromUtf8(p.tekstZw)) << p.kod;
    }
}

TEST(Kwoty, KwotaSlownie)
{
    // The spacing is part of the expected text. Grosze below 10 are padded with a blank, and a
    // whole part ending in a round ten, thousand or million is followed by two blanks, as in 120
    // or 2000000. Polish plurals depend on the last digits: 2 and 22 take "tysiące", but 5, 12 and
    // 101 take "tysięcy". The sign is dropped, and rounding to grosze precedes the split, so
    // 1999,995 is spelt as 2000.
    const struct { const char* kwota; const char* slownie; } przypadki[] = {
        {"1234,50", "jeden tysiąc dwieście trzydzieści cztery i 50/100"},
        {"1,00", "jeden i  0/100"},
        {"2000000", "dwa miliony  i  0/100"},
        {"120,05", "sto dwadzieścia  i  5/100"},
        {"0,99", "zero i 99/100"},
        {"-1234,50", "jeden tysiąc dwieście trzydzieści cztery i 50/100"},
        {"-0,99", "zero i 99/100"},
        {"1000", "jeden tysiąc  i  0/100"},
        {"0", "zero i  0/100"},
        {"112", "sto dwanaście i  0/100"},
        {"122", "sto dwadzieścia dwa i  0/100"},
        {"101", "sto jeden i  0/100"},
        {"2000", "dwa tysiące  i  0/100"},
        {"5000", "pięć tysięcy  i  0/100"},
        {"12000", "dwanaście tysięcy  i  0/100"},
        {"22000", "dwadzieścia dwa tysiące  i  0/100"},
        {"101000", "sto jeden tysięcy  i  0/100"},
        {"1000000", "jeden milion  i  0/100"},
        {"5000000", "pięć milionów  i  0/100"},
        {"1000000000", "jeden miliard  i  0/100"},
        {"3000000000", "trzy miliardy  i  0/100"},
        {"15000000000", "piętnaście miliardów  i  0/100"},
        {"999999999999,99",
         "dziewięćset dziewięćdziesiąt dziewięć miliardów dziewięćset dziewięćdziesiąt dziewięć milionów "
         "dziewięćset dziewięćdziesiąt dziewięć tysięcy dziewięćset dziewięćdziesiąt dziewięć i 99/100"},
        {"2001001,10", "dwa miliony jeden tysiąc jeden i 10/100"},
        {"1234567,89", "jeden milion dwieście trzydzieści cztery tysiące pięćset sześćdziesiąt siedem i 89/100"},
        {"0,995", "jeden i  0/100"},
        {"1234,999", "jeden tysiąc dwieście trzydzieści pięć i  0/100"},
        {"0,994", "zero i 99/100"},
        {"0,005", "zero i  1/100"},
        {"1999,995", "dwa tysiące  i  0/100"},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(KwotaSlownie(M(p.kwota)), QString::fromUtf8(p.slownie)) << p.kwota;
        EXPECT_EQ(KwotaSlownie(M(p.kwota).toDouble()), QString::fromUtf8(p.slownie)) << p.kwota;
    }
}

TEST(Kwoty, KwotaSlownieOfTheDoubleRoundsAsMoneyDoes)
{
    // The double of 0.995 lies just below it; the grosze still carry into the whole part.
    EXPECT_EQ(KwotaSlownie(0.995), QStringLiteral("jeden i  0/100"));
    EXPECT_EQ(KwotaSlownie(1234.999), QStringLiteral("jeden tysiąc dwieście trzydzieści pięć i  0/100"));
    EXPECT_EQ(KwotaSlownie(1.005), QStringLiteral("jeden i  1/100"));
}

TEST(Kwoty, KwotaSlownieAng)
{
    // The whole part is spelt digit by digit, and the hundredths are padded with a zero, "05/100",
    // where the Polish form uses a blank. Rounding can still carry into the digits: 1234,999 ends
    // in "five".
    const struct { const char* kwota; const char* slownie; } przypadki[] = {
        {"1234,50", "one two three four 50/100"},
        {"0,05", "zero 05/100"},
        {"0", "zero 00/100"},
        {"-12,50", "one two 50/100"},
        {"9087,61", "nine zero eight seven 61/100"},
        {"0,995", "one 00/100"},
        {"1234,999", "one two three five 00/100"},
        {"-0,995", "one 00/100"},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(KwotaSlownieAng(M(p.kwota)), QString::fromUtf8(p.slownie)) << p.kwota;
        EXPECT_EQ(KwotaSlownieAng(M(p.kwota).toDouble()), QString::fromUtf8(p.slownie)) << p.kwota;
    }
}

TEST(Kwoty, WordsAtTheEndsOfTheMoneyRange)
{
    // The smallest 64-bit value has no positive counterpart, so dropping the sign by plain
    // negation would overflow. The amount is -922337203685477,5808, whose fraction rounds to
    // 58/100.
    const Money najmniejsza = Money::zSurowej(std::numeric_limits<int64_t>::min());
    EXPECT_EQ(KwotaSlownieAng(najmniejsza),
              QStringLiteral("nine two two three three seven two zero three six eight five four seven seven 58/100"));
    EXPECT_FALSE(KwotaSlownie(najmniejsza).isEmpty());
}
