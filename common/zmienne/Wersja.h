// Version texts of the program, from the version set in the build.
#pragma once

#include <QString>

// "ver." + major + "." + minor (2 digits): ver.2023.02
QString WersjaProgramu();
// major.minor(2).release(2): 2023.02.01
QString WersjaPelna();
// release, 2 digits
QString Rewizja();

struct NumerWersji {
    unsigned glowna = 0, podrzedna = 0, wydanie = 0, kompilacja = 0;
};
NumerWersji WersjaPliku();
// The three texts for any version number (tested with the examples of the releases).
QString WersjaProgramu(const NumerWersji& w);
QString WersjaPelna(const NumerWersji& w);
QString Rewizja(const NumerWersji& w);
