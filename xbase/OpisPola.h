// One field of a table as the engine creates and describes it.
#pragma once

#include <string>

namespace tessavo::xbase {

// One field of a dBASE III table. Types: 'C' text, 'N' number, 'D' date,
// 'L' logical. Money fields are N with 4 decimals; integers N with 0.
struct OpisPola {
    std::string nazwa;   // at most 10 characters, stored upper-case
    char typ = 'C';
    int szerokosc = 1;   // bytes; D is always 8, L always 1
    int miejsca = 0;     // decimals of an N field
};

}  // namespace tessavo::xbase
