// The xBase functions the index keys and filters are written with. Text
// arguments are code page 1250 bytes (one byte per character), as a key
// function gets them from Rekord::znaki; filters on UTF-8 text may use
// RownyXbase and AllTrim, which work on bytes.
#pragma once

#include "Data.h"
#include "Money.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessavo::xbase {

// StrZero(n, w, d): the number rounded to d decimals, zero-padded on the left to
// w characters ("-0005" for -5); a number too wide gives w asterisks, as in xBase.
std::string StrZero(Money n, int w, int d = 0);
std::string StrZero(int64_t n, int w, int d = 0);
// PADL(s, w, c) / PADR: padded to w characters; a longer text keeps its first w.
std::string PadL(std::string_view s, int w, char c = ' ');
std::string PadR(std::string_view s, int w, char c = ' ');
// DTOS(d): "YYYYMMDD", 8 blanks for the empty date.
std::string Dtos(const Data& d);
// Lower(s): code page 1250 letters lower-cased (Polish capitals included).
std::string Lower(std::string_view s);
std::string Upper(std::string_view s);
// SubStr(s, start, n): 1-based; a range past the end is cut.
std::string SubStr(std::string_view s, int start, int n);
std::string SubStr(std::string_view s, int start);
std::string AllTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string LTrim(std::string_view s);

// xBase string "=" (SET EXACT OFF): the left value begins with the right one;
// an empty right side matches everything.
bool RownyXbase(std::string_view lewy, std::string_view prawy);

// Sort bytes of a code page 1250 text in Polish alphabetical order
// (a ą b c ć d e ę ... l ł m n ń o ó ... s ś ... z ź ż), one byte per character,
// so that prefixes stay prefixes. Blank sorts before every letter and digit.
std::string PorzadekPolski(std::string_view cp1250);

}  // namespace tessavo::xbase
