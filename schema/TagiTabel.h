// The index tag sets of the application's tables. Each set is registered with
// the engine, so that a process opening one of these tables without tags keeps
// its index current (see ZestawTagow.h): every set registers itself on first
// use, and all of them are registered before main in any program that uses one.
#pragma once

#include "ZestawTagow.h"

namespace tessavo::xbase {

// kontrah.dbf: KOD; NAZWA1 = Lower(NAZWA1); FILTR; DLUZNIK; WIERZYCIEL
const ZestawTagow& tagiKontrahentow();
// Towary.dbf: KOD; TOWAR1 = Lower(TOWAR1+TOWAR2+TOWAR3)
const ZestawTagow& tagiTowarow();
// N_reje<YY>.dbf: DATAWYST = StrZero(MIESIAC,2,0)+StrZero(DZIEN,2,0)+StrZero(NUMER,6,0)+StrZero(NUMERPAR,6,0); NUMER; NUMERPAR
const ZestawTagow& tagiRejestru();
// P_reje<YY>.dbf: DO_KLUCZ
const ZestawTagow& tagiPozycjiRejestru();
// JpkFA<YY>.dbf: DO_KLUCZ
const ZestawTagow& tagiJpkFA();
// WltExt<YY>.dbf: DO_KLUCZ; DATA = DTOS(DATA)+WALUTA
const ZestawTagow& tagiWltExt();
// Sollix's N_reje<YY>.dbf: DATADOK = StrZero(MIESIAC,2,0)+StrZero(DZIEN,2,0)+PADL(NUMER,30," "); ZAKUP; NIP; CZYZAPLACO; TERMIN
const ZestawTagow& tagiRejestruSollix();
// Sollix's P_reje<YY>.dbf: KLUCZ; DATA; NUMERKP; NUMERKW
const ZestawTagow& tagiPlatnosciSollix();

// Registers every set above (already done at the start of a program that uses
// them); calling it again is free.
void zarejestrujZestawy();

}  // namespace tessavo::xbase
