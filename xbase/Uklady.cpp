#include "Uklady.h"

namespace tessavo::xbase {

namespace {

// Widths left open: money N 16.4 (11 integer digits and a sign), quantities
// N 14.4, keys 10 integer digits (KLUCZ is at most 1231235959).
constexpr int PieniadzeSzer = 16, PieniadzeMiejsc = 4;

}  // namespace

const std::vector<OpisPola>& ukladPozycji()
{
    static const std::vector<OpisPola> pola = {
        {"TOWAR1", 'C', 50, 0},
        {"TOWAR2", 'C', 50, 0},
        {"TOWAR3", 'C', 50, 0},
        {"KATEGORIA", 'C', 3, 0},
        {"SWW", 'C', 20, 0},
        {"ILOSC", 'N', 14, 4},  // floating quantity, negative in corrections
        {"JM", 'C', 7, 0},
        {"C_JEDN_NET", 'N', PieniadzeSzer, PieniadzeMiejsc},
        {"VAT", 'C', 2, 0},
        {"UPUST", 'N', 7, 2},  // percent
        {"TLUSZCZ", 'N', PieniadzeSzer, PieniadzeMiejsc},
        {"KODTOWARU", 'N', 10, 0},
        {"EWIDENCJA", 'L', 1, 0},
        {"KOREKBRUT", 'N', PieniadzeSzer, PieniadzeMiejsc},
        {"DO_KLUCZ", 'N', 10, 0},
        {"ZAKUP", 'N', PieniadzeSzer, PieniadzeMiejsc},
        {"WNETTO", 'N', PieniadzeSzer, PieniadzeMiejsc},
        {"KODJPK", 'C', 4, 0},
    };
    return pola;
}

}  // namespace tessavo::xbase
