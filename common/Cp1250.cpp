/*
 * Converts text between UTF-8 and two single-byte code pages, and changes the case of Latin
 * letters. Decoding indexes a 128-entry table by the byte; encoding walks the text with
 * nastepnyZnakUtf8 and asks a reverse table built from that same array, so one edit to an array
 * changes both directions. ASCII bypasses the tables both ways. The reverse tables are the only
 * state kept between calls, and they do not change once built.
 */
#include "Cp1250.h"

#include <array>
#include <cstdint>

namespace tessavo::kodowanie {

namespace {

// Upper halves (0x80..0xFF) of the two code pages.
const char32_t kCp1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
// Position is the data: entry i belongs to byte 0x80 + i, so byte 0xA5 reads entry 0x25, U+0105.
// An entry added or dropped in the middle shifts the meaning of the bytes after it.
const char32_t kCp852[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

// Every character of both upper halves lies below this.
constexpr char32_t PozaStronami = 0x2600;

// The byte of each character below PozaStronami, -1 for none; made once
// (texts are coded a character at a time). Where two bytes give one
// character the lower one wins.
template <const char32_t* Tablica>
int bajtZTablicy(char32_t znak)
{
    // Each Tablica has its own instantiation and so its own static array of 0x2600 int16_t, about
    // 19 KB. The language makes the first initialisation thread-safe.
    static const auto odwrotna = [] {
        std::array<int16_t, PozaStronami> t;
        t.fill(-1);
        // Counts down so that a lower byte is stored last and overwrites a higher one.
        for (int i = 127; i >= 0; --i)
            if (Tablica[i] < PozaStronami) t[Tablica[i]] = static_cast<int16_t>(0x80 + i);
        return t;
    }();
    // ASCII has to be answered before the lookup: the reverse array is filled from the upper half
    // only and holds -1 in those slots.
    if (znak < 0x80) return static_cast<int>(znak);
    // The comparison also keeps the index inside the array. U+FFFD from broken UTF-8 lies above
    // the limit and so gives -1.
    return znak < PozaStronami ? odwrotna[znak] : -1;
}

template <const char32_t* Tablica>
std::string koduj(std::string_view utf8)
{
    std::string wynik;
    // Enough for the whole result: a character takes at least one byte of UTF-8 and gives exactly
    // one byte here.
    wynik.reserve(utf8.size());
    for (size_t p = 0; p < utf8.size();) {
        // Moves p itself, by at least one byte, which is what ends the loop.
        const char32_t z = nastepnyZnakUtf8(utf8, p);
        const int b = bajtZTablicy<Tablica>(z);
        wynik.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return wynik;
}

template <const char32_t* Tablica>
std::string dekoduj(std::string_view bajty)
{
    std::string wynik;
    // An estimate only: upper-half characters take two or three bytes in UTF-8, and the string
    // grows if there are many.
    wynik.reserve(bajty.size() + bajty.size() / 4);
    // The bytes must be unsigned. As signed char, 0xB9 would be negative, pass the ASCII test and
    // miss the table.
    for (unsigned char b : bajty)
        dopiszUtf8(wynik, b < 0x80 ? static_cast<char32_t>(b) : Tablica[b - 0x80]);
    return wynik;
}

}  // namespace

char32_t znakCp1250(unsigned char b) { return b < 0x80 ? b : kCp1250[b - 0x80]; }
char32_t znakCp852(unsigned char b) { return b < 0x80 ? b : kCp852[b - 0x80]; }
int bajtCp1250(char32_t z) { return bajtZTablicy<kCp1250>(z); }
int bajtCp852(char32_t z) { return bajtZTablicy<kCp852>(z); }

// Each rejected byte gives its own '?': 0xC5 followed by 'a' becomes "?a".
std::string utf8NaCp1250(std::string_view s) { return koduj<kCp1250>(s); }
std::string utf8NaCp852(std::string_view s) { return koduj<kCp852>(s); }
std::string cp1250NaUtf8(std::string_view s) { return dekoduj<kCp1250>(s); }
std::string cp852NaUtf8(std::string_view s) { return dekoduj<kCp852>(s); }

// From U+0100 up, a capital and its small letter are neighbours, but the parity of the capital
// changes by range: even up to 0x137 and in 0x14A..0x177, odd in 0x139..0x148 and 0x179..0x17E.
// U+0141 is odd in the second range and gives U+0142. U+0138, U+0149 and U+017F fall between the
// ranges and stay as they are.
char32_t malaLitera(char32_t z)
{
    if (z >= 'A' && z <= 'Z') return z + 32;
    // 0xD7 is the multiplication sign, not a letter. 0xDF stays out of the range because adding 32
    // would turn it into 0xFF, another letter.
    if (z >= 0xC0 && z <= 0xDE && z != 0xD7) return z + 32;
    if (z >= 0x100 && z <= 0x137) return (z % 2 == 0) ? z + 1 : z;
    if (z >= 0x139 && z <= 0x148) return (z % 2 == 1) ? z + 1 : z;
    if (z >= 0x14A && z <= 0x177) return (z % 2 == 0) ? z + 1 : z;
    // The small form of this letter is in the Latin-1 block, so the neighbour rule does not apply.
    if (z == 0x178) return 0xFF;
    if (z >= 0x179 && z <= 0x17E) return (z % 2 == 1) ? z + 1 : z;
    return z;
}

char32_t wielkaLitera(char32_t z)
{
    if (z >= 'a' && z <= 'z') return z - 32;
    // 0xF7 is the division sign. 0xFF is left to the next line, since its capital is not 32 below.
    if (z >= 0xE0 && z <= 0xFE && z != 0xF7) return z - 32;
    if (z == 0xFF) return 0x178;
    if (z >= 0x100 && z <= 0x137) return (z % 2 == 1) ? z - 1 : z;
    if (z >= 0x139 && z <= 0x148) return (z % 2 == 0) ? z - 1 : z;
    if (z >= 0x14A && z <= 0x177) return (z % 2 == 1) ? z - 1 : z;
    if (z >= 0x179 && z <= 0x17E) return (z % 2 == 0) ? z - 1 : z;
    return z;
}

// Needs p < s.size(), as the first byte is read without a check. On success p passes the whole
// sequence.
char32_t nastepnyZnakUtf8(std::string_view s, size_t& p)
{
    const unsigned char c = static_cast<unsigned char>(s[p]);
    if (c < 0x80) { ++p; return c; }
    int dl = 0;
    char32_t z = 0;
    if ((c & 0xE0) == 0xC0) { dl = 1; z = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { dl = 2; z = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { dl = 3; z = c & 0x07; }
    else { ++p; return 0xFFFD; }
    // The last byte needed is at p + dl, so this test must come before the loop reads any of them.
    if (p + dl >= s.size()) { ++p; return 0xFFFD; }
    for (int i = 1; i <= dl; ++i) {
        const unsigned char d = static_cast<unsigned char>(s[p + i]);
        if ((d & 0xC0) != 0x80) { ++p; return 0xFFFD; }
        // Each continuation byte adds six bits: C4 85 starts with 4, then (4 << 6) | 5 = 0x105.
        z = (z << 6) | (d & 0x3F);
    }
    // reject overlong forms and surrogates
    static constexpr char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
    // minimum is indexed by the number of continuation bytes: C0 AF decodes to 0x2F, below 0x80,
    // and is refused.
    if (z < minimum[dl] || z > 0x10FFFF || (z >= 0xD800 && z <= 0xDFFF)) { ++p; return 0xFFFD; }
    p += dl + 1;
    return z;
}

// The inverse of nastepnyZnakUtf8 for a valid code point; z is not checked here. U+0105 gives 0xC0
// | 4 and 0x80 | 5, that is C4 85.
void dopiszUtf8(std::string& s, char32_t z)
{
    if (z < 0x80) {
        s.push_back(static_cast<char>(z));
    } else if (z < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (z >> 6)));
        s.push_back(static_cast<char>(0x80 | (z & 0x3F)));
    } else if (z < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (z >> 12)));
        s.push_back(static_cast<char>(0x80 | ((z >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (z & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (z >> 18)));
        s.push_back(static_cast<char>(0x80 | ((z >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((z >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (z & 0x3F)));
    }
}

}  // namespace tessavo::kodowanie
