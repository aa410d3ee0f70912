/*
 * Fixes the arithmetic of Money, an integer count of ten-thousandths: 1234,56 is held as 12345600.
 * Text goes in through parse, which refuses what it cannot hold exactly, and comes out through
 * format, which rounds. Results of rounding, products and quotients are compared with parsed
 * values, so the later tests rely on the first.
 */
#include "Money.h"

#include <gtest/gtest.h>

using tessavo::Money;

TEST(Money, ParsesAndFormatsExactly)
{
    struct Przypadek { const char* wejscie; int64_t surowa; const char* format2; };
    // "0,005" is held as 50 and shown as 0,01, so rounding happens in format and the value stays
    // exact. A fifth decimal is accepted when it is zero, as in "12.30000".
    const Przypadek przypadki[] = {
        {"0", 0, "0,00"},
        {"1234,56", 12345600, "1\u00A0234,56"},
        {"-1 234.5", -12345000, "-1\u00A0234,50"},
        {"1\u00A0000\u00A0000,0001", 10000000001, "1\u00A0000\u00A0000,00"},
        {"0,005", 50, "0,01"},
        {"-0,005", -50, "-0,01"},
        {"999,995", 9999950, "1\u00A0000,00"},
        {"12.30000", 123000, "12,30"},
    };
    for (const auto& p : przypadki) {
        auto m = Money::parse(p.wejscie);
        ASSERT_TRUE(m) << p.wejscie;
        EXPECT_EQ(m->surowa(), p.surowa) << p.wejscie;
        EXPECT_EQ(m->format(2), p.format2) << p.wejscie;
    }
}

TEST(Money, RejectsWhatIsNotExact)
{
    for (const char* zle : {"", " ", "-", "1,2,3", "1,00001", "abc", "12a", "1e5", "99999999999999999999"})
        EXPECT_FALSE(Money::parse(zle)) << zle;
}

TEST(Money, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(Money::parse("2,345")->zaokraglij(2), *Money::parse("2,35"));
    EXPECT_EQ(Money::parse("-2,345")->zaokraglij(2), *Money::parse("-2,35"));
    EXPECT_EQ(Money::parse("2,5")->zaokraglij(0), Money::zCalych(3));
    EXPECT_EQ(Money::parse("-2,5")->zaokraglij(0), Money::zCalych(-3));
    EXPECT_EQ(Money::parse("2,4999")->zaokraglij(0), Money::zCalych(2));
    // 1.00005 is 10000.5 ten-thousandths; the half goes away from zero, to 10001.
    EXPECT_EQ(Money::zDouble(1.00005), Money::zSurowej(10001));
    EXPECT_EQ(Money::zDouble(-1.00005), Money::zSurowej(-10001));
}

TEST(Money, ProductsAndQuotientsRoundOnce)
{
    // 19.99 x 3.5 = 69.965
    EXPECT_EQ(Money::parse("19,99")->razy(3.5), *Money::parse("69,965"));
    // rate x amount: 4.3215 x 100.01 = 432.193215 -> 432.1932
    EXPECT_EQ(*Money::parse("4,3215") * *Money::parse("100,01"), *Money::parse("432,1932"));
    EXPECT_EQ(Money::parse("10")->podziel(3), *Money::parse("3,3333"));
    EXPECT_EQ(Money::parse("-2")->podziel(Money::zCalych(3)), *Money::parse("-0,6667"));
    EXPECT_THROW(Money::zCalych(1).podziel(int64_t{0}), std::domain_error);
    // The sum must throw, because a signed overflow has no defined result.
    EXPECT_THROW(Money::zSurowej(INT64_MAX) + Money::zSurowej(1), std::overflow_error);
}
