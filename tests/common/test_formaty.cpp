/*
 * Checks that dates, numbers and money are written and read in one fixed form: day.month.year, a
 * decimal comma and a no-break space between thousands. Each test runs twice, under a German and a
 * US English default locale, and expects the same results, so the functions must not depend on the
 * user's settings. The last test feeds the written text back to the readers and expects the value
 * it started from.
 */
#include "Formaty.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

using tessavo::Money;

namespace {
QString Q(const char* t) { return QString::fromUtf8(t); }

// Runs the checks once as they are and once under a foreign locale.
class Formaty : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The default locale belongs to the whole process, so it is saved here and put back in
        // TearDown for the tests that follow.
        poprzedni_ = QLocale();
        if (GetParam()) {
            // US English swaps the roles of the comma and the point compared with German, so a use
            // of the default locale would show in one of the two runs.
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
            std::setlocale(LC_ALL, "C");
        } else {
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        }
    }
    void TearDown() override { QLocale::setDefault(poprzedni_); }

private:
    QLocale poprzedni_;
};
}  // namespace

TEST_P(Formaty, Daty)
{
    EXPECT_EQ(FormatujDate(QDate(2024, 3, 5)), Q("05.03.2024"));
    // The year is padded to four digits, so 999 becomes 0999. An invalid date gives an empty text.
    EXPECT_EQ(FormatujDate(QDate(999, 12, 31)), Q("31.12.0999"));
    EXPECT_EQ(FormatujDate(QDate()), QString());

    const struct { const char* tekst; QDate data; } dobre[] = {
        {"05.03.2024", QDate(2024, 3, 5)}, {" 29.02.2024 ", QDate(2024, 2, 29)}, {"31.12.1999", QDate(1999, 12, 31)},
    };
    for (const auto& p : dobre) EXPECT_EQ(CzytajDate(Q(p.tekst)), p.data) << p.tekst;
    // Reading is strict: two digits for day and month, four for the year, points between them and
    // nothing after. The day must also exist, so 29.02.2023 fails while 29.02.2024 passes.
    for (const char* zle : {"", "5.3.2024", "2024-03-05", "29.02.2023", "32.01.2024", "05/03/2024",
                            "05.03.24", "05.03.2024r", "0a.03.2024", "05.13.2024", "00.01.2024"})
        EXPECT_FALSE(CzytajDate(Q(zle))) << zle;
}

TEST_P(Formaty, Liczby)
{
    // Halves round away from zero, so 0,005 gives 0,01. Rounding comes before grouping: 999,995
    // becomes 1000,00 and only then needs a space. With no decimal places the comma goes too.
    const struct { const char* kwota; int miejsc; bool tysiace; const char* tekst; } kwoty[] = {
        {"1234567,891", 2, true, "1\u00A0234\u00A0567,89"}, {"-1234,5", 2, true, "-1\u00A0234,50"},
        {"0,005", 2, true, "0,01"},                        {"999,995", 2, true, "1\u00A0000,00"},
        {"1234,5", 0, true, "1\u00A0235"},                 {"1234,5", 2, false, "1234,50"},
        {"123", 4, true, "123,0000"},                      {"0", 2, true, "0,00"},
    };
    for (const auto& p : kwoty) {
        const Money m = *Money::parse(p.kwota);
        EXPECT_EQ(FormatujLiczbe(m, p.miejsc, p.tysiace), Q(p.tekst)) << p.kwota;
        EXPECT_EQ(FormatujLiczbe(m.toDouble(), p.miejsc, p.tysiace), Q(p.tekst)) << p.kwota;
    }
    EXPECT_EQ(FormatujLiczbe(2.345, 2), Q("2,35"));
    EXPECT_EQ(FormatujLiczbe(-2.345, 2), Q("-2,35"));
    EXPECT_EQ(FormatujLiczbe(1.5, 6), Q("1,500000"));
    EXPECT_EQ(FormatujLiczbe(-1234.5, 6), Q("-1\u00A0234,500000"));
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(FormatujLiczbe(-0.0000001, 6), Q("0,000000"));
    EXPECT_EQ(FormatujLiczbe(1e16, 0), Q("10\u00A0000\u00A0000\u00A0000\u00A0000\u00A0000"));

    // Both the comma and the point are read as the decimal sign, and both kinds of space may
    // separate thousands.
    const struct { const char* tekst; double liczba; const char* kwota; } czytane[] = {
        {"1\u00A0234,56", 1234.56, "1234.56"}, {"1 234.56", 1234.56, "1234.56"}, {"-0,5", -0.5, "-0.5"},
        {"12", 12.0, "12"},                    {" 7,25 ", 7.25, "7.25"},          {"+3", 3.0, "3"},
    };
    for (const auto& p : czytane) {
        EXPECT_EQ(CzytajLiczbe(Q(p.tekst)), p.liczba) << p.tekst;
        EXPECT_EQ(CzytajKwote(Q(p.tekst)), Money::parse(p.kwota)) << p.tekst;
    }
    // A double accepts nine decimal places, while the same text as money is refused rather than
    // rounded.
    EXPECT_EQ(CzytajLiczbe(Q("0,123456789")), 0.123456789);
    EXPECT_FALSE(CzytajKwote(Q("0,123456789")));  // money is exact or nothing
    // "1e5", "inf" and "nan" are refused although common C conversions accept them. In "1,000 000"
    // the space comes after the decimal comma, where no grouping is allowed.
    for (const char* zle : {"", " ", "-", "1,2,3", "1e5", "abc", "12a", "1,000 000", "1-2", "inf", "nan"}) {
        EXPECT_FALSE(CzytajLiczbe(Q(zle))) << zle;
        EXPECT_FALSE(CzytajKwote(Q(zle))) << zle;
    }
}

TEST_P(Formaty, RoundTrip)
{
    // Four places are written, just enough for -98765,4321 to come back without loss.
    for (const char* t : {"0", "-0,01", "1234567,89", "-98765,4321"}) {
        const Money m = *Money::parse(t);
        EXPECT_EQ(CzytajKwote(FormatujLiczbe(m, 4)), m) << t;
        EXPECT_EQ(CzytajLiczbe(FormatujLiczbe(m.toDouble(), 4)), m.toDouble()) << t;
    }
    EXPECT_EQ(CzytajDate(FormatujDate(QDate(2023, 10, 31))), QDate(2023, 10, 31));
}

// The parameter is what SetUp reads: false chooses the German locale, true the English one with
// the C library set to "C". The names show up in the test's name.
INSTANTIATE_TEST_SUITE_P(Locale, Formaty, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "EnglishAndC" : "German"; });
