/*
 * Checks calendar dates and converts them to and from eight-character YYYYMMDD text. An empty date
 * is written as eight spaces, while reading takes any mix of spaces and zeros as empty; other text
 * must be eight digits that pass poprawna().
 */
#include "Data.h"

#include <cstdio>

namespace tessavo::xbase {

namespace {

// Gregorian rule: 1900 is no leap year, as 100 divides it and 400 does not; 2000 is one.
bool przestepny(int r) { return (r % 4 == 0 && r % 100 != 0) || r % 400 == 0; }

}  // namespace

bool Data::poprawna() const
{
    if (rok < 1 || rok > 9999 || miesiac < 1 || miesiac > 12 || dzien < 1) return false;
    static constexpr int dni[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int ile = dni[miesiac - 1] + (miesiac == 2 && przestepny(rok) ? 1 : 0);
    return dzien <= ile;
}

std::string Data::tekst() const
{
    if (pusta()) return std::string(8, ' ');
    char b[16];
    std::snprintf(b, sizeof b, "%04d%02d%02d", rok % 10000, miesiac % 100, dzien % 100);
    return b;
}

std::optional<Data> Data::zTekstu(std::string_view s)
{
    if (s.size() != 8) return std::nullopt;
    bool puste = true;
    for (char c : s)
        if (c != ' ' && c != '0') puste = false;
    if (puste) return Data{};
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v[i] = s[i] - '0';
    }
    Data d(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    if (!d.poprawna()) return std::nullopt;
    return d;
}

}  // namespace tessavo::xbase
