/*
 * Does decimal arithmetic on a 64-bit count of ten-thousandths. Products and quotients are formed
 * in __int128, rounded by dzielZaokr where a division is involved, and narrowed by sprawdz, which
 * throws when the result does not fit. Floating-point input takes a separate way through
 * zaokraglijDouble. For output, zwykly rounds and writes the digits, and format adds the thousands
 * separators to its text.
 */
#include "Money.h"

#include <cmath>
#include <limits>

namespace tessavo {

namespace {

constexpr int64_t potega10(int n)
{
    int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The argument must already have been computed in 128 bits; an int64_t product would overflow
// before this check could see it.
int64_t sprawdz(__int128 v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throw std::overflow_error("Przekroczony zakres kwoty");
    return static_cast<int64_t>(v);
}

// Quotient rounded half away from zero.
__int128 dzielZaokr(__int128 a, __int128 b)
{
    if (b == 0) throw std::domain_error("Dzielenie kwoty przez zero");
    // Moves the sign to the dividend, so the rounding below works on magnitudes and is symmetric
    // around zero.
    if (b < 0) { a = -a; b = -b; }
    const bool ujemna = a < 0;
    __int128 m = ujemna ? -a : a;
    __int128 q = m / b;
    // Doubling the remainder avoids halving an odd divisor. For -15 / 10: 15 / 10 is 1 remainder
    // 5, 10 >= 10 raises it to 2, and the result is -2.
    if ((m % b) * 2 >= b) ++q;
    return ujemna ? -q : q;
}

int64_t zaokraglijDouble(long double x)
{
    if (!std::isfinite(static_cast<double>(x)))
        throw std::overflow_error("Kwota nie jest liczbą");
    const long double r = std::round(x);  // halves away from zero
    // The bound is slightly inside the int64_t range, so the cast below is always defined.
    if (r >= 9.2e18L || r <= -9.2e18L) throw std::overflow_error("Przekroczony zakres kwoty");
    return static_cast<int64_t>(r);
}

}  // namespace

Money Money::zCalych(int64_t calych)
{
    return zSurowej(sprawdz(static_cast<__int128>(calych) * Skala));
}

Money Money::zDouble(double x)
{
    return zSurowej(zaokraglijDouble(static_cast<long double>(x) * Skala));
}

std::optional<Money> Money::parse(std::string_view t)
{
    // trim plain blanks
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    if (t.empty()) return std::nullopt;

    bool ujemna = false;
    if (t.front() == '-' || t.front() == '+') {
        ujemna = t.front() == '-';
        t.remove_prefix(1);
    }
    // 128 bits leave room for one more digit before the limit is checked.
    __int128 calosc = 0;
    int64_t ulamek = 0;
    int cyfrUlamka = 0;
    bool cyfry = false, poPrzecinku = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c >= '0' && c <= '9') {
            cyfry = true;
            if (poPrzecinku) {
                if (cyfrUlamka == MaksMiejsc) {
                    // Zeros past the fourth decimal change nothing and are skipped: "1,50000" is
                    // accepted, "1,23456" is not.
                    if (c != '0') return std::nullopt;  // not exact in 1/10000
                    continue;
                }
                ulamek = ulamek * 10 + (c - '0');
                ++cyfrUlamka;
            } else {
                calosc = calosc * 10 + (c - '0');
                if (calosc > std::numeric_limits<int64_t>::max() / Skala) return std::nullopt;
            }
        } else if ((c == ',' || c == '.') && !poPrzecinku) {
            // A second mark is refused, so "1.234,56" gives nullopt.
            poPrzecinku = true;
        } else if (!poPrzecinku && (c == ' ' || c == '\'')) {
            // thousands separator
        } else if (!poPrzecinku && c == 0xC2 && i + 1 < t.size()
                   && static_cast<unsigned char>(t[i + 1]) == 0xA0) {
            ++i;  // U+00A0 no-break space in UTF-8
        } else {
            return std::nullopt;
        }
    }
    // Refuses a lone sign or decimal mark; ",5" and "5," both have a digit and pass.
    if (!cyfry) return std::nullopt;
    // Scales a short fraction: "1,5" leaves 5, which becomes 5000, and the value is 15000.
    while (cyfrUlamka < MaksMiejsc) { ulamek *= 10; ++cyfrUlamka; }
    __int128 v = calosc * Skala + ulamek;
    if (ujemna) v = -v;
    return zSurowej(static_cast<int64_t>(v));
}

Money Money::zaokraglij(int miejsc) const
{
    if (miejsc >= MaksMiejsc) return *this;
    if (miejsc < 0) miejsc = 0;
    // For two decimals the step is 100: 12350 / 100 rounds to 124, giving 12400, so 1.2350 becomes
    // 1.24.
    const int64_t krok = potega10(MaksMiejsc - miejsc);
    return zSurowej(sprawdz(dzielZaokr(v_, krok) * krok));
}

std::string Money::zwykly(int miejsc, char przecinek) const
{
    if (miejsc < 0) miejsc = 0;
    if (miejsc > MaksMiejsc) miejsc = MaksMiejsc;
    const Money r = zaokraglij(miejsc);
    // The sign is taken after rounding, so -0.0010 with two decimals prints "0.00" without a
    // minus.
    const bool ujemna = r.v_ < 0;
    // Unsigned negation gives the right magnitude even for the lowest int64_t, which has no
    // positive counterpart.
    const unsigned long long m = ujemna ? 0ULL - static_cast<unsigned long long>(r.v_)
                                        : static_cast<unsigned long long>(r.v_);
    std::string s = std::to_string(m / Skala);
    if (miejsc > 0) {
        std::string u = std::to_string(m % Skala);
        // Restores leading zeros: a remainder of 50 must read "0050". The cut to miejsc digits
        // then drops only zeros, as r is already rounded.
        u.insert(0, MaksMiejsc - u.size(), '0');
        s += przecinek;
        s += u.substr(0, miejsc);
    }
    if (ujemna) s.insert(0, 1, '-');
    return s;
}

std::string Money::format(int miejsc, bool tysiace) const
{
    std::string s = zwykly(miejsc, ',');
    if (!tysiace) return s;
    // Keeps the minus out of the grouping, so that no separator can follow it directly.
    const size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
    size_t koniec = s.find(',');
    if (koniec == std::string::npos) koniec = s.size();
    std::string wynik = s.substr(0, start);
    const std::string calosc = s.substr(start, koniec - start);
    for (size_t i = 0; i < calosc.size(); ++i) {
        // Counts the digits still to come: in "1234567" separators go before the 2 (six left) and
        // the 5 (three left).
        if (i > 0 && (calosc.size() - i) % 3 == 0) wynik += "\xC2\xA0";
        wynik += calosc[i];
    }
    wynik += s.substr(koniec);
    return wynik;
}

Money Money::operator-() const
{
    if (v_ == std::numeric_limits<int64_t>::min()) throw std::overflow_error("Przekroczony zakres kwoty");
    return zSurowej(-v_);
}

Money& Money::operator+=(Money o)
{
    // sprawdz throws before the assignment, so a failed addition leaves the amount unchanged.
    v_ = sprawdz(static_cast<__int128>(v_) + o.v_);
    return *this;
}

Money& Money::operator-=(Money o)
{
    v_ = sprawdz(static_cast<__int128>(v_) - o.v_);
    return *this;
}

Money operator*(Money a, Money b)
{
    // Two counts of 1/10000 multiply to 1/10^8, hence the division: 25000 * 12300 / 10000 = 30750,
    // or 2.5 * 1.23 = 3.075.
    return Money::zSurowej(sprawdz(dzielZaokr(static_cast<__int128>(a.v_) * b.v_, Money::Skala)));
}

Money Money::razy(int64_t n) const
{
    return zSurowej(sprawdz(static_cast<__int128>(v_) * n));
}

Money Money::razy(double ilosc) const
{
    return zSurowej(zaokraglijDouble(static_cast<long double>(v_) * static_cast<long double>(ilosc)));
}

Money Money::podziel(Money przez) const
{
    // The scale cancels in a plain quotient, so it is multiplied in first: 1 / 3 is 10000 * 10000
    // / 30000 = 3333.
    return zSurowej(sprawdz(dzielZaokr(static_cast<__int128>(v_) * Skala, przez.v_)));
}

Money Money::podziel(int64_t przez) const
{
    return zSurowej(sprawdz(dzielZaokr(v_, przez)));
}

// Four decimals show the stored count in full, so unequal amounts never print alike.
std::string to_string(Money m) { return m.zwykly(4, '.'); }

}  // namespace tessavo
