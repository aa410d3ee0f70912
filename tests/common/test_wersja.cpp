/*
 * Pins how version numbers become the program, full and revision texts, and checks that the call
 * without an argument gives the same text as the build's own version.
 */
#include "Wersja.h"

#include <gtest/gtest.h>

TEST(Wersja, TextsOfAFileVersion)
{
    struct Przypadek { NumerWersji w; const char* program; const char* pelna; const char* rewizja; };
    // Second and third numbers are padded to two digits, the first is not: 0, 0, 0 gives
    // "0.00.00".
    const Przypadek przypadki[] = {
        {{2023, 2, 1, 0}, "ver.2023.02", "2023.02.01", "01"},
        {{2026, 12, 15, 7}, "ver.2026.12", "2026.12.15", "15"},
        {{0, 0, 0, 0}, "ver.0.00", "0.00.00", "00"},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(WersjaProgramu(p.w), QString::fromUtf8(p.program));
        EXPECT_EQ(WersjaPelna(p.w), QString::fromUtf8(p.pelna));
        EXPECT_EQ(Rewizja(p.w), QString::fromUtf8(p.rewizja));
    }
}

TEST(Wersja, ComesFromTheBuild)
{
    const NumerWersji w = WersjaPliku();
    EXPECT_GE(w.glowna, 2026u);
    EXPECT_EQ(WersjaProgramu(), WersjaProgramu(w));
}
