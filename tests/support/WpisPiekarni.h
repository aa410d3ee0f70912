// The register entry the main-window register tests seed: "Piekarnia Żak",
// 100.00 net at 23 %.
#pragma once

#include "Money.h"
#include "Tabela.h"

#include <cstdint>

// Appended and left in editing: the caller adds its own fields and confirms.
inline void DopiszWpisPiekarni(tessavo::xbase::Tabela& t, int64_t klucz, int numer, int miesiac, int dzien)
{
    t.dopisz();
    t.ustawCalkowita("KLUCZ", klucz);
    t.ustawCalkowita("NUMER", numer);
    t.ustawCalkowita("MIESIAC", miesiac);
    t.ustawCalkowita("DZIEN", dzien);
    t.ustawTekst("NAZWA1", "Piekarnia Żak");
    t.ustawPieniadze("NETTO_23", *Money::parse("100.00"));
}
