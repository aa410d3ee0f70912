// The tables of the engine tests: layouts and tag sets of their own, none of
// the application's. Shared with the other process of the tests (pomocnik).
#pragma once

#include "Rekord.h"
#include "Tabela.h"
#include "Xbase.h"

#include <vector>

namespace pomoc {

using namespace tessavo::xbase;

// Shaped like a contractors table.
inline std::vector<OpisPola> testowyKontrahentow()
{
    return {{"KOD", 'N', 10, 0}, {"NAZWA1", 'C', 40, 0}, {"NIP", 'C', 13, 0}, {"FILTR", 'C', 10, 0},
            {"DLUZNIK", 'L', 1, 0}, {"WIERZYCIEL", 'L', 1, 0}};
}
inline std::vector<OpisPola> testowyJpkFA() { return {{"DO_KLUCZ", 'N', 10, 0}, {"P_19A", 'C', 100, 0}}; }
// Shaped like a lines table: every field type, money with 4 decimals, negative numbers.
inline std::vector<OpisPola> testowyPozycji()
{
    return {{"TOWAR1", 'C', 50, 0},     {"TOWAR2", 'C', 50, 0},    {"TOWAR3", 'C', 50, 0},   {"KATEGORIA", 'C', 3, 0},
            {"SWW", 'C', 20, 0},        {"ILOSC", 'N', 14, 4},     {"JM", 'C', 7, 0},        {"C_JEDN_NET", 'N', 16, 4},
            {"VAT", 'C', 2, 0},         {"UPUST", 'N', 7, 2},      {"TLUSZCZ", 'N', 16, 4},  {"KODTOWARU", 'N', 10, 0},
            {"EWIDENCJA", 'L', 1, 0},   {"KOREKBRUT", 'N', 16, 4}, {"DO_KLUCZ", 'N', 10, 0}, {"ZAKUP", 'N', 16, 4},
            {"WNETTO", 'N', 16, 4},     {"KODJPK", 'C', 4, 0}};
}

// The sets register themselves on first use, so that a table opened without
// tags finds its index's set by name, as the application's do.

// KOD; NAZWA1 = Lower(NAZWA1) in Polish order; FILTR; DLUZNIK; WIERZYCIEL
inline const ZestawTagow& testoweTagiKontrahentow()
{
    auto pole = [](const char* p) { return DefinicjaTagu{p, p, p, {}, false}; };
    static const ZestawTagow& z = zarejestrujZestaw(
        {"test kontrah",
         {pole("KOD"),
          DefinicjaTagu{"NAZWA1", "Lower(NAZWA1)", "", [](const Rekord& r) { return Lower(r.znaki("NAZWA1")); }, true},
          pole("FILTR"), pole("DLUZNIK"), pole("WIERZYCIEL")}});
    return z;
}
// DO_KLUCZ
inline const ZestawTagow& testoweTagiPozycji()
{
    static const ZestawTagow& z = zarejestrujZestaw({"test DO_KLUCZ", {{"DO_KLUCZ", "DO_KLUCZ", "DO_KLUCZ", {}, false}}});
    return z;
}

inline void zarejestrujTestoweZestawy()
{
    testoweTagiKontrahentow();
    testoweTagiPozycji();
}

}  // namespace pomoc
