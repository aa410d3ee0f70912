// The captions row of an exported sheet, with each column's width.
#pragma once

#include "Skoroszyt.h"

#include <initializer_list>

struct KolumnaArkusza {
    const char* tytul;
    double szerokosc;  // characters
};

// Writes the captions into row `wiersz` in `styl`, from column 0, and gives
// each column its width.
inline void KolumnyArkusza(tessavo::xls::Arkusz& a, int wiersz, std::initializer_list<KolumnaArkusza> kolumny,
                           const tessavo::xls::Styl& styl)
{
    int k = 0;
    for (const KolumnaArkusza& c : kolumny) {
        a.tekst(wiersz, k, c.tytul, styl);
        a.szerokoscKolumny(k, c.szerokosc);
        ++k;
    }
}
