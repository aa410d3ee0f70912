// Small shared routines of the converter programs: folders, rounding, dates,
// the texts of the input as the forms see them.
#pragma once

#include "Bledy.h"
#include "Data.h"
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
// The same of a table date, and of a date written as the number YYYYMMDD.
std::string TekstDatyTabeli(const xbase::Data& data);
std::string TekstRrrrMmDd(int data);
// The number YYYYMMDD, which orders dates as the forms' bounds are given.
int LiczbaDaty(int rok, int miesiac, int dzien);
int LiczbaDaty(const xbase::Data& data);
// A day number (whole days since 30 December 1899) as "YYYY-MM-DD"; empty text
// when the text is not an integer or the day lies outside years 1..9999.
std::string DataZNumeru(std::string_view numer);
// Year + two-digit month ("202112"); with `poprzedni` the month before.
std::string OkresRokMiesiac(std::string_view rok, std::string_view miesiac, bool poprzedni);

// Blanks and tabs dropped at both ends.
std::string_view Przytnij(std::string_view t);
// Text as the schemas' token type sees it: blanks at both ends dropped, inner
// runs made one.
std::string Token(std::string_view t);
// Characters of UTF-8 text (what the schemas' lengths count).
size_t ZnakiUtf8(std::string_view utf8);
// At least one character and only ASCII digits.
bool Cyfry(std::string_view t);
// ASCII letters upper-cased, the rest kept.
std::string Wielkie(std::string t);

// "Błąd w pliku <plik>, wiersz <linia>: <opis>", and the error that says it.
std::string OpisBleduLinii(const fs::path& plik, int linia, const std::string& opis);
[[noreturn]] void BladLinii(const fs::path& plik, int linia, const std::string& opis);

// The converter's data folder when none is given: the program's folder + "Dane".
fs::path DomyslnyKatalogDanych(const fs::path& katalogProgramu);

}  // namespace tessavo::konwertery
