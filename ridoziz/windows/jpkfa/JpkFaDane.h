// Entry routines of the GTU and JPK_FA data dialogs and the exemption notice.
// Each takes the values it edits and changes them only on OK, so the
// document (through the settings record), the settings' defaults and a
// register entry all use the same dialogs. Modal; the message service runs them.
#pragma once

#include "DaneJpkFaOkna.h"

class QWidget;

// The GTU codes, the three document-kind flags and "show before printing";
// true on OK, when `kody` comes back with 28 characters.
bool EdytujKodyGTU(KodyGTUDokumentu& kody, QWidget* rodzic = nullptr);

// JPK_FA part 1 and part 2; `domyslne`: the defaults for new documents
// (other caption, no date of the means of transport, no correction or
// advance data, no checks). True on OK.
bool EdytujJpkFaCzesc1(DaneJpkFaCzesc1& dane, bool domyslne = false, QWidget* rodzic = nullptr);
bool EdytujJpkFaCzesc2(DaneJpkFaCzesc2& dane, bool domyslne = false, QWidget* rodzic = nullptr);

// The notice after a line got the rate "zw"; OK stores its box in `niePokazuj`.
void PokazInfoZwolnienie(bool& niePokazuj, QWidget* rodzic = nullptr);

// ---- The document's values and the defaults, kept in Ustawienia -------------
// What the program installs in its services context. The document's
// internal-document flag and advance invoice numbers are not in the settings
// record: the caller passes them.
bool EdytujKodyGTUDokumentu(bool& dokumentWewnetrzny);
bool EdytujJpkFaCzesc1Dokumentu(QString& numeryFakturZaliczkowych);
bool EdytujJpkFaCzesc2Dokumentu();
// Part 1 or 2 of Ustawienia.DefJPKFA.
bool EdytujDomyslneJpkFa(int czesc);
