// Field descriptors and the record layouts of the system's tables. The empty
// template tables are generated from these definitions.
#pragma once

#include <string>
#include <vector>

namespace tessavo::xbase {

// One field of a dBASE III table. Types: 'C' text, 'N' number, 'D' date,
// 'L' logical. Money fields are N with 4 decimals; integers N with 0.
struct OpisPola {
    std::string nazwa;   // at most 10 characters, stored upper-case
    char typ = 'C';
    int szerokosc = 1;   // bytes; D is always 8, L always 1
    int miejsca = 0;     // decimals of an N field
};

// The 18-field lines layout (document lines, register items, the working table).
const std::vector<OpisPola>& ukladPozycji();

}  // namespace tessavo::xbase
