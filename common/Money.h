// Exact money: a signed 64-bit count of 1/10000. Never goes through a double
// unless the caller asks for it (quantities and rates are floating point).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessavo {

class Money {
public:
    static constexpr int64_t Skala = 10000;
    static constexpr int MaksMiejsc = 4;

    constexpr Money() = default;

    // From the raw count of 1/10000.
    static constexpr Money zSurowej(int64_t surowa) { Money m; m.v_ = surowa; return m; }
    // Whole units (złote).
    static Money zCalych(int64_t calych);
    // From a floating value, to the nearest 1/10000, halves away from zero.
    // Values outside the range throw std::overflow_error.
    static Money zDouble(double x);

    // Parses "1234,56", "1 234.5", "-0,0001", "1\u00A0234,56"; blanks and no-break
    // spaces are thousands separators; "," or "." is the decimal mark. Digits beyond
    // the fourth decimal are an error (exact or nothing). Empty text is not a number.
    static std::optional<Money> parse(std::string_view tekst);

    constexpr int64_t surowa() const { return v_; }
    double toDouble() const { return static_cast<double>(v_) / Skala; }
    constexpr bool zero() const { return v_ == 0; }
    constexpr int znak() const { return v_ > 0 ? 1 : (v_ < 0 ? -1 : 0); }
    constexpr Money abs() const { return zSurowej(v_ < 0 ? -v_ : v_); }

    // Whole part (towards zero) and the fraction in 1/10000 (same sign as the value).
    constexpr int64_t calosci() const { return v_ / Skala; }
    constexpr int64_t ulamek() const { return v_ % Skala; }

    // Rounded to `miejsc` decimals (0..4), halves away from zero.
    Money zaokraglij(int miejsc) const;

    // Text in the program's own format: decimal ",", thousands separator U+00A0
    // (UTF-8), exactly `miejsc` decimals (rounded half away from zero).
    std::string format(int miejsc = 2, bool tysiace = true) const;
    // Plain text with the given decimal mark, no thousands separator: "-1234.50".
    std::string zwykly(int miejsc = 2, char przecinek = '.') const;

    // Arithmetic. Overflow throws std::overflow_error.
    Money operator-() const;
    Money& operator+=(Money o);
    Money& operator-=(Money o);
    friend Money operator+(Money a, Money b) { a += b; return a; }
    friend Money operator-(Money a, Money b) { a -= b; return a; }
    // Exact product of two money values (price x rate), rounded to 1/10000 half away from zero.
    friend Money operator*(Money a, Money b);
    Money razy(int64_t n) const;
    // Product with a floating quantity, rounded to 1/10000 half away from zero.
    Money razy(double ilosc) const;
    // Quotient rounded to 1/10000 half away from zero; division by zero throws std::domain_error.
    Money podziel(Money przez) const;
    Money podziel(int64_t przez) const;

    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    int64_t v_ = 0;
};

// For tests and diagnostics: "1234.5000".
std::string to_string(Money m);

}  // namespace tessavo
