// A calendar date of a D field. All zero is the empty date (blank field).
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace tessavo::xbase {

struct Data {
    int rok = 0;
    int miesiac = 0;
    int dzien = 0;

    constexpr Data() = default;
    constexpr Data(int r, int m, int d) : rok(r), miesiac(m), dzien(d) {}

    constexpr bool pusta() const { return rok == 0 && miesiac == 0 && dzien == 0; }
    // A real day of the Gregorian calendar (years 1..9999).
    bool poprawna() const;
    // "YYYYMMDD"; 8 blanks for the empty date.
    std::string tekst() const;
    // From "YYYYMMDD"; blanks or zeros give the empty date; anything else that
    // is not a real day gives nullopt.
    static std::optional<Data> zTekstu(std::string_view yyyymmdd);

    // The empty date sorts first, as in a DTOS key.
    friend constexpr auto operator<=>(const Data&, const Data&) = default;
};

}  // namespace tessavo::xbase
