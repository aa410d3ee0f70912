/*
 * Stateless helpers of the converters: trimming and checking text, rounding, dates and the
 * messages for faulty input lines. Date arithmetic goes through a count of days from 1970-01-01,
 * with dniOdEpoki and zDni as each other's inverse, so a month's end or a day number needs only an
 * addition before TekstDaty formats it. Przytnij returns a view into its argument and must not
 * outlive that text.
 */
#include "Zmienne.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace tessavo::konwertery {

namespace {

// Days since 1970-01-01 of a civil date and back (proleptic Gregorian).
int64_t dniOdEpoki(int64_t r, int m, int d)
{
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before. For 2024-03-01: era 5, yoe 24, doy 0, doe 24 * 365 + 6 = 8766, and 730485 +
    // 8766 - 719468 = 19783.
    r -= m <= 2;
    const int64_t era = (r >= 0 ? r : r - 399) / 400;
    const int64_t yoe = r - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

DzienKalendarza zDni(int64_t z)
{
    // Undoes the shift of dniOdEpoki, so that day 0 is 1 March of year 0 and each era is 400 years
    // of 146097 days.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The divisions take the leap days out first; without them the last day of a leap year would
    // be counted into the next one.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

}  // namespace

std::string_view Przytnij(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

std::string Token(std::string_view t)
{
    std::string w;
    w.reserve(t.size());
    bool odstep = false;
    for (char c : t) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            // A blank is only noted here and written when another character follows, so runs
            // shrink to one and those at either end vanish.
            odstep = !w.empty();
            continue;
        }
        if (odstep) w += ' ';
        odstep = false;
        w += c;
    }
    return w;
}

size_t ZnakiUtf8(std::string_view utf8)
{
    size_t n = 0;
    // Counts the bytes that do not continue a character (10xxxxxx does): "zł" is 3 bytes and 2
    // characters.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

bool Cyfry(std::string_view t)
{
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Wielkie(std::string t)
{
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

int64_t ZaokraglijDoCalosci(Money wartosc)
{
    return wartosc.zaokraglij(0).calosci();
}

Money ZaokraglijDoMiejsc(Money wartosc, int miejsc)
{
    if (miejsc > Money::MaksMiejsc) miejsc = Money::MaksMiejsc;
    if (miejsc < 0) miejsc = 0;
    return wartosc.zaokraglij(miejsc);
}

std::string UzupelnijZerami(int64_t liczba, int szerokosc)
{
    const bool ujemna = liczba < 0;
    // the magnitude as unsigned, so that the lowest int64 has one too
    const uint64_t modul = ujemna ? uint64_t{0} - static_cast<uint64_t>(liczba) : static_cast<uint64_t>(liczba);
    std::string cyfry = std::to_string(modul);
    // The sign takes up one place of the width: -5 at width 4 lacks 4 - 1 - 1 = 2 zeros and gives
    // "-005". A number wider than szerokosc is not cut.
    const int brak = szerokosc - static_cast<int>(cyfry.size()) - (ujemna ? 1 : 0);
    if (brak > 0) cyfry.insert(0, static_cast<size_t>(brak), '0');
    if (ujemna) cyfry.insert(0, 1, '-');
    return cyfry;
}

DzienKalendarza OstatniDzienMiesiaca(DzienKalendarza data)
{
    // Takes the day before the first of the next month, so leap years need no case of their own:
    // for February 2024, 19783 - 1 = 19782 comes back as 2024-02-29.
    int r = data.rok;
    int m = data.miesiac + 1;
    if (m > 12) {
        m = 1;
        ++r;
    }
    return zDni(dniOdEpoki(r, m, 1) - 1);
}

std::string TekstDaty(DzienKalendarza data)
{
    char bufor[32];
    std::snprintf(bufor, sizeof bufor, "%04d-%02d-%02d", data.rok, data.miesiac, data.dzien);
    return bufor;
}

std::string TekstDatyTabeli(const xbase::Data& data)
{
    return TekstDaty({data.rok, data.miesiac, data.dzien});
}

std::string TekstRrrrMmDd(int data)
{
    // 20211231 splits into 2021, 12 and 31; the parts are not checked against the calendar.
    return TekstDaty({data / 10000, data / 100 % 100, data % 100});
}

int LiczbaDaty(int rok, int miesiac, int dzien)
{
    return rok * 10000 + miesiac * 100 + dzien;
}

int LiczbaDaty(const xbase::Data& data)
{
    return LiczbaDaty(data.rok, data.miesiac, data.dzien);
}

std::string DataZNumeru(std::string_view numer)
{
    numer = Przytnij(numer);
    int64_t dni = 0;
    // The number must reach the end of the text: "12a", "+5" or one too large for int64 gives
    // empty text.
    const auto [koniec, blad] = std::from_chars(numer.data(), numer.data() + numer.size(), dni);
    if (numer.empty() || blad != std::errc{} || koniec != numer.data() + numer.size()) return {};
    // 30 December 1899 is day 0; keep to the four-digit years the text can hold
    if (dni < -693593 || dni > 2958465) return {};
    // The day is moved from one origin to the other: "44561" becomes -25569 + 44561 = 18992, which
    // is 2021-12-31.
    return TekstDaty(zDni(dniOdEpoki(1899, 12, 30) + dni));
}

std::string OkresRokMiesiac(std::string_view rok, std::string_view miesiac, bool poprzedni)
{
    int r = 0;
    int m = 0;
    rok = Przytnij(rok);
    miesiac = Przytnij(miesiac);
    // A text that does not start with a number leaves its 0, so the caller has to check both
    // beforehand.
    std::from_chars(rok.data(), rok.data() + rok.size(), r);
    std::from_chars(miesiac.data(), miesiac.data() + miesiac.size(), m);
    if (poprzedni) {
        --m;
        // January steps back into the year before: "2022" and "1" give "202112".
        if (m < 1) {
            m = 12;
            --r;
        }
    }
    return std::to_string(r) + UzupelnijZerami(m, 2);
}

std::string OpisBleduLinii(const fs::path& plik, int linia, const std::string& opis)
{
    return "Błąd w pliku " + plik.string() + ", wiersz " + std::to_string(linia) + ": " + opis;
}

void BladLinii(const fs::path& plik, int linia, const std::string& opis)
{
    throw BladKonwersji(OpisBleduLinii(plik, linia, opis));
}

fs::path DomyslnyKatalogDanych(const fs::path& katalogProgramu)
{
    return katalogProgramu / "Dane";
}

}  // namespace tessavo::konwertery
