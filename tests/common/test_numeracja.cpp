/*
 * Checks how a document number is built from a pattern and a date, which pattern a correction
 * gets, and when a tax number is accepted. Each table row is one independent call, with its
 * pattern or number printed on failure.
 */
#include "Numeracja.h"

#include <gtest/gtest.h>

TEST(Numeracja, NumerWgWzorca)
{
    const QDate marzec(2024, 3, 5);
    // "NN" writes the number without padding, while three or more N set a least width: 7 gives 7
    // for "NN" and 007 for "NNN". A longer number is never cut, and a single N stays as text.
    const struct { const char* wzorzec; qint64 numer; const char* wynik; } przypadki[] = {
        {"NN/RRRR", 7, "7/2024"},
        {"NNNNNN/MM/RR", 7, "000007/03/24"},
        {"NN/MMM/RRRR", 7, "7/III/2024"},
        {"FV/DD/MM/RRRR/NNN", 7, "FV/05/03/2024/007"},
        {"NNN", 1234567, "1234567"},
        {"NNNNNNNNNN", 42, "0000000042"},
        {"N/RRRR", 7, "N/2024"},
        {"NN/N", 7, "7/N"},
        {"RRRR/RRRR", 7, "2024/24RR"},  // each token only once, "RR" in the second
        {"DD-DD/NN", 12, "05-DD/12"},
        {"NNN/NNNN", 5, "005/0005"},
        {"bez znaczników", 5, "bez znaczników"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(NumerWgWzorca(QString::fromUtf8(p.wzorzec), p.numer, marzec), QString::fromUtf8(p.wynik))
            << p.wzorzec;
    EXPECT_EQ(NumerWgWzorca(QStringLiteral("NN/MMM"), 1, QDate(2024, 12, 31)), QStringLiteral("1/XII"));
}

TEST(Numeracja, CorrectionPatternOnlyWhenNumberedSeparately)
{
    const QDate d(2024, 3, 5);
    // The separate pattern needs both flags; with either one false the invoice pattern is used.
    const QString faktury = QStringLiteral("NN/RRRR"), korekty = QStringLiteral("KOR/NN/RRRR");
    EXPECT_EQ(NumerWgWzorca(3, true, d, faktury, korekty, true), QStringLiteral("KOR/3/2024"));
    EXPECT_EQ(NumerWgWzorca(3, true, d, faktury, korekty, false), QStringLiteral("3/2024"));
    EXPECT_EQ(NumerWgWzorca(3, false, d, faktury, korekty, true), QStringLiteral("3/2024"));
}

TEST(Numeracja, PoprawnyNIP)
{
    // The first nine digits are weighted 6, 5, 7, 2, 3, 4, 5, 6, 7 and summed; the sum modulo 11
    // must equal the tenth. For 5260250274 the sum is 169, which leaves 4.
    const struct { const char* nip; bool poprawny; } przypadki[] = {
        {"PL1234567890", true},   // letters: a foreign number
        {"DE123", true},
        {"123-456-32-18", true},  // 118 mod 11 = 8
        {"1234563218", true},
        {"123 456 32 18", true},
        {"1234563219", false},
        {"123456321", false},     // nine digits
        {"12345632180", false},
        {"", true},
        {"---", true},
        {"1234567890", false},    // remainder 10 never matches
        {"5260250274", true},
    };
    for (const auto& p : przypadki) EXPECT_EQ(PoprawnyNIP(QString::fromUtf8(p.nip)), p.poprawny) << p.nip;
}
