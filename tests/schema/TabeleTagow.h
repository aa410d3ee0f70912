// Small tables with the fields the application's tag sets read.
#pragma once

#include "OpisPola.h"
#include "Tabela.h"

#include <string>
#include <vector>

namespace pomoc {

using namespace tessavo::xbase;

// Supplies short field lists for Tabela::utworz, so a test can create a table with just a few
// columns, and reads one column back in key order. A test creates the table, opens it with a tag
// set, appends records, then hands the open table to kolejnosc, which walks whichever tag is
// active at that moment.
inline std::vector<OpisPola> testowyTowarow()
{
    return {{"KOD", 'N', 10, 0}, {"TOWAR1", 'C', 50, 0}, {"TOWAR2", 'C', 50, 0}, {"TOWAR3", 'C', 50, 0}, {"STAN", 'N', 14, 4}};
}
inline std::vector<OpisPola> testowyRejestru()
{
    return {{"KLUCZ", 'N', 10, 0}, {"NUMER", 'N', 10, 0}, {"NUMERPAR", 'N', 10, 0}, {"NUMERFAKT", 'C', 16, 0},
            {"MIESIAC", 'N', 4, 0}, {"DZIEN", 'N', 4, 0}, {"DATASPRZ", 'D', 8, 0}, {"D_BRUTTO", 'N', 16, 4}};
}
inline std::vector<OpisPola> testowyJpkFA() { return {{"DO_KLUCZ", 'N', 10, 0}, {"P_19A", 'C', 100, 0}}; }
inline std::vector<OpisPola> testowyWltExt()
{
    return {{"DO_KLUCZ", 'N', 10, 0}, {"WALUTA", 'C', 3, 0}, {"KURS", 'N', 16, 4}, {"DATA", 'D', 8, 0}};
}
inline std::vector<OpisPola> testowyRejestruSollix()
{
    return {{"KLUCZ", 'N', 10, 0}, {"NUMER", 'C', 30, 0}, {"MIESIAC", 'N', 2, 0}, {"DZIEN", 'N', 2, 0}, {"ZAKUP", 'L', 1, 0},
            {"NIP", 'C', 30, 0},   {"CZYZAPLACO", 'L', 1, 0}, {"TERMIN", 'N', 4, 0}};
}
inline std::vector<OpisPola> testowyPlatnosciSollix()
{
    return {{"KLUCZ", 'N', 10, 0}, {"DATA", 'D', 8, 0}, {"KWOTA", 'N', 16, 4}, {"NUMERKP", 'N', 10, 0}, {"NUMERKW", 'N', 10, 0}};
}

// The field's values in the active order: texts as read, other fields as stored.
inline std::vector<std::string> kolejnosc(Tabela& t, const char* pole)
{
    std::vector<std::string> w;
    // The walk leaves t past its last record, so a caller has to seek or move before reading
    // fields again.
    for (t.pierwszy(); !t.eof(); t.nastepny()) {
        const OpisPola& o = t.pola()[static_cast<size_t>(t.rekord().struktura().indeks(pole))];
        // Numbers keep their column padding: 101000000 in a ten-wide field comes back with one
        // leading space.
        if (o.typ == 'C') w.push_back(t.tekst(pole));
        else w.push_back(std::string(t.rekord().surowe(pole)));
    }
    return w;
}

}  // namespace pomoc
