/*
 * Implements the xBase text functions for index keys on code page 1250 bytes. Case changes and
 * Polish ordering share one mechanism: a 256-entry table, built on first use, through which mapuj
 * sends each byte, so the length never changes. Both StrZero overloads reduce their number to a
 * Dziesietna and leave rounding, padding and overflow to strZero. The padding, cutting and
 * trimming functions count bytes, which equal characters only in a single-byte code page.
 */
#include "Xbase.h"

#include "Cp1250.h"
#include "Rekord.h"

#include <array>
#include <vector>

namespace tessavo::xbase {

namespace {

using kodowanie::malaLitera;
using kodowanie::wielkaLitera;

using Tablica = std::array<unsigned char, 256>;

// Goes from byte to Unicode, through f, and back. A letter whose counterpart has no byte in the
// code page maps to itself, so every entry is usable.
Tablica tablicaLiter(char32_t (*f)(char32_t))
{
    Tablica t{};
    for (int b = 0; b < 256; ++b) {
        const int w = kodowanie::bajtCp1250(f(kodowanie::znakCp1250(static_cast<unsigned char>(b))));
        t[static_cast<size_t>(b)] = static_cast<unsigned char>(w >= 0 ? w : b);
    }
    return t;
}

const Tablica& male()
{
    static const Tablica t = tablicaLiter(malaLitera);
    return t;
}

const Tablica& wielkie()
{
    static const Tablica t = tablicaLiter(wielkaLitera);
    return t;
}

// Letters of code page 1250 grouped by their base letter: the Polish letter
// right after its base, other accented forms after it. Capitals follow their
// group (keys are lower-cased, so their place only has to be distinct).
const Tablica& wagi()
{
    static const Tablica t = [] {
        static const char* const grupy[] = {
            "aąáâăä", "b", "cćçč", "dďđ", "eęéëě", "f", "g", "h", "iíî", "j", "k", "lłĺľ", "m", "nńň",
            "oóôőö", "p", "q", "rŕř", "sśšşß", "tťţ", "uúůűü", "v", "w", "x", "yý", "zźżž"};
        std::vector<int> litery;
        std::array<bool, 256> litera{};
        for (const char* g : grupy) {
            std::vector<int> malePola, wielkiePola;
            const std::string_view s(g);
            // The loop has no step of its own; nastepnyZnakUtf8 moves p past the character it
            // reads.
            for (size_t p = 0; p < s.size();) {
                const char32_t z = kodowanie::nastepnyZnakUtf8(s, p);
                const int m = kodowanie::bajtCp1250(z);
                const int w = kodowanie::bajtCp1250(wielkaLitera(z));
                if (m >= 0) malePola.push_back(m);
                // A letter whose capital is the same byte must not be listed twice, or it would
                // use up two weights.
                if (w >= 0 && w != m) wielkiePola.push_back(w);
            }
            for (int b : malePola) litery.push_back(b);
            for (int b : wielkiePola) litery.push_back(b);
        }
        for (int b : litery) litera[static_cast<size_t>(b)] = true;
        Tablica w{};
        int n = 0;
        // Non-letters take the lowest weights in byte order and letters continue from there. No
        // letter lies below byte 65, so a blank keeps 32 and the digits keep 48 to 57.
        for (int b = 0; b < 256; ++b)
            if (!litera[static_cast<size_t>(b)]) w[static_cast<size_t>(b)] = static_cast<unsigned char>(n++);
        for (int b : litery) w[static_cast<size_t>(b)] = static_cast<unsigned char>(n++);
        return w;
    }();
    return t;
}

std::string mapuj(std::string_view s, const Tablica& t)
{
    std::string w(s);
    for (char& c : w) c = static_cast<char>(t[static_cast<unsigned char>(c)]);
    return w;
}

std::string strZero(Dziesietna d, int w, int miejsc)
{
    if (w < 0) w = 0;
    // Rounding precedes the width check because it can add a digit: 99.6 with w 2 and no decimals
    // becomes "100", which no longer fits and gives "**". With w 6 and two decimals, 3.14159 gives
    // "003.14".
    d = zaokraglij(std::move(d), miejsc);
    std::string u = d.ulamek;
    u.resize(static_cast<size_t>(std::max(miejsc, 0)), '0');
    std::string t = d.calosci.empty() ? "0" : d.calosci;
    if (miejsc > 0) t += "." + u;
    const size_t znak = d.ujemna ? 1 : 0;
    if (t.size() + znak > static_cast<size_t>(w)) return std::string(static_cast<size_t>(w), '*');
    // built in place: GCC 12 takes `const char* + std::string&&` here for an overlapping copy (-Wrestrict)
    std::string wynik(znak, '-');
    wynik.append(static_cast<size_t>(w) - t.size() - znak, '0');
    return wynik += t;
}

}  // namespace

std::string StrZero(Money n, int w, int d) { return strZero(zMoney(n), w, d); }

std::string StrZero(int64_t n, int w, int d)
{
    Dziesietna z;
    z.ujemna = n < 0;
    const uint64_t a = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    // Zero leaves calosci empty; strZero prints that as "0".
    if (a) z.calosci = std::to_string(a);
    return strZero(z, w, d);
}

std::string PadL(std::string_view s, int w, char c)
{
    const size_t n = static_cast<size_t>(std::max(w, 0));
    if (s.size() >= n) return std::string(s.substr(0, n));
    return std::string(n - s.size(), c) + std::string(s);
}

std::string PadR(std::string_view s, int w, char c)
{
    const size_t n = static_cast<size_t>(std::max(w, 0));
    if (s.size() >= n) return std::string(s.substr(0, n));
    return std::string(s) + std::string(n - s.size(), c);
}

std::string Dtos(const Data& d) { return d.tekst(); }

std::string Lower(std::string_view s) { return mapuj(s, male()); }
std::string Upper(std::string_view s) { return mapuj(s, wielkie()); }

std::string SubStr(std::string_view s, int start, int n)
{
    if (start < 1) start = 1;
    const size_t p = static_cast<size_t>(start - 1);
    // The start has to be checked first, since string_view::substr throws when it lies beyond the
    // end. A start below 1 counts as 1, so ("KOWAL", 2, 3) gives "OWA".
    if (p >= s.size() || n <= 0) return {};
    return std::string(s.substr(p, static_cast<size_t>(n)));
}

std::string SubStr(std::string_view s, int start)
{
    return SubStr(s, start, static_cast<int>(s.size()));
}

std::string RTrim(std::string_view s)
{
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

std::string LTrim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return std::string(s);
}

std::string AllTrim(std::string_view s) { return LTrim(RTrim(s)); }

// The sides are not interchangeable: "ABC" against "AB" is true, "AB" against "ABC" is false.
bool RownyXbase(std::string_view lewy, std::string_view prawy) { return lewy.substr(0, prawy.size()) == prawy; }

// The result holds weights, not readable text, so apply this once and last, after Lower and any
// padding.
std::string PorzadekPolski(std::string_view s) { return mapuj(s, wagi()); }

}  // namespace tessavo::xbase
