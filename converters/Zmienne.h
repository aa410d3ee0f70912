// Small shared routines of the converter programs: folders, rounding, dates.
#pragma once

#include "Money.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tessavo::konwertery {

namespace fs = std::filesystem;

// Whole units, halves away from zero.
int64_t ZaokraglijDoCalosci(Money wartosc);
// Rounded to `miejsc` places (capped at 4), halves away from zero.
Money ZaokraglijDoMiejsc(Money wartosc, int miejsc);
// Decimal text left-padded with "0" to `szerokosc` (a minus sign stays in front).
std::string UzupelnijZerami(int64_t liczba, int szerokosc);

struct DzienKalendarza {
    int rok = 0;
    int miesiac = 0;
    int dzien = 0;
};
// The last day of the date's month.
DzienKalendarza OstatniDzienMiesiaca(DzienKalendarza data);
// "YYYY-MM-DD".
std::string TekstDaty(DzienKalendarza data);
// A day number (whole days since 30 December 1899) as "YYYY-MM-DD"; empty text
// when the text is not an integer or the day lies outside years 1..9999.
std::string DataZNumeru(std::string_view numer);
// Year + two-digit month ("202112"); with `poprzedni` the month before.
std::string OkresRokMiesiac(std::string_view rok, std::string_view miesiac, bool poprzedni);

// The converter's data folder when none is given: the program's folder + "Dane".
fs::path DomyslnyKatalogDanych(const fs::path& katalogProgramu);

}  // namespace tessavo::konwertery
