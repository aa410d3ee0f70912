// Code pages of the files this system shares with other programs: 1250 for
// every table and text file, 852 for tables marked with that code page.
// Texts inside the program are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tessavo::kodowanie {

// Unicode character of a byte. Bytes that code page 1250 leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 control of the same value,
// so that every byte survives a round trip.
char32_t znakCp1250(unsigned char bajt);
char32_t znakCp852(unsigned char bajt);
// Byte of a character, or -1 when the code page has none.
int bajtCp1250(char32_t znak);
int bajtCp852(char32_t znak);

// UTF-8 -> code page; a character with no byte (or broken UTF-8) becomes '?'.
std::string utf8NaCp1250(std::string_view utf8);
std::string utf8NaCp852(std::string_view utf8);
// Code page -> UTF-8.
std::string cp1250NaUtf8(std::string_view bajty);
std::string cp852NaUtf8(std::string_view bajty);

// Letter case of ASCII and the Latin letters U+00C0..U+017F (Polish among them);
// other characters are returned unchanged.
char32_t malaLitera(char32_t znak);
char32_t wielkaLitera(char32_t znak);

// Helpers for walking UTF-8 (broken sequences give U+FFFD, one byte consumed).
char32_t nastepnyZnakUtf8(std::string_view s, size_t& poz);
void dopiszUtf8(std::string& s, char32_t znak);

}  // namespace tessavo::kodowanie
