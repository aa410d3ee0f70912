// The goods file Towary.dbf without windows: one record as the item editor's
// values, new records with a code from the one shared counter, edits that
// write only what the user changed, the window's filter, gross prices, the
// CSV text and the grid's column layout file.
#pragma once

#include "Money.h"
#include "RachunekEdytora.h"
#include "Tabela.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <map>
#include <vector>

// A goods record in the item editor's values: Netto1 = JEDN_NETT1, Netto2 =
// JEDN_NETT2, ESI = EWIDENCJA, KodTowaru = KOD.
BuforPozycji CzytajTowar(const tessavo::xbase::Tabela& t);

// The start values of "Nowy": kind "U" in the services view, else "T"; JPK
// code "K_19"; rate "zw" for a seller outside VAT, "22" up to 1 January 2011,
// "23" after it.
BuforPozycji NowyTowar(bool uslugi, bool zwolnionyzVAT, QDate dzis);

// The next free code: above both the stored last code and every code in the
// table, so a stale or unreadable OstTowar.txt never hands out a taken one.
// Call it while BlokadaOstatniegoTowaru is held.
qint64 NastepnyKodTowaru(tessavo::xbase::Tabela& t);

// Appends the record with the next free code and stores that code as the
// last one, all under the counter's lock, so two workstations never take one
// code. Returns the code; the table is left on the new record. Throws (the
// engine's errors, BladLicznika) with nothing appended.
qint64 DodajTowar(tessavo::xbase::Tabela& t, const BuforPozycji& b);

// Writes into record `rekord` only the fields in which `po` differs from
// `przed` (the values the editor was opened with), on the record as it is
// now, so a stock level posted meanwhile by another workstation survives.
// A price the editor showed with `miejscaCeny` decimals counts as unchanged
// when it comes back as that rounding. Returns the names of the fields
// written. Throws with nothing written (RekordZablokowany, BladWartosci...).
QStringList PoprawTowar(tessavo::xbase::Tabela& t, uint32_t rekord, const BuforPozycji& przed, const BuforPozycji& po,
                        int miejscaCeny);

// Deletes record `rekord` and logs it with its first name line.
void UsunTowar(tessavo::xbase::Tabela& t, uint32_t rekord);

// The window's filter: `rodzaj` "T" or "U" (empty: every kind) and, in pick
// mode, records whose TOWAR1 begins with `nazwa` (empty: every record).
tessavo::xbase::Filtr FiltrTowarow(const QString& rodzaj, const QString& nazwa);

// Net price times (1 + rate/100) to 1/10000; the rate is 0 for a seller outside VAT.
tessavo::Money CenaBrutto(tessavo::Money netto, const QString& vat, bool zwolnionyzVAT);

// The records the table shows (its order and filter) as comma-delimited text:
// UTF-8, CR LF after every line, no end byte, no header line; fields in table
// order; character fields trimmed on the right in double quotes with an inner
// quote doubled; numbers as stored, without leading blanks, with "." and the
// field's decimals; logicals T/F. The table's position is kept.
std::string TekstCSVTowarow(tessavo::xbase::Tabela& t);
// Writes it beside the file and renames it into place. Throws naming the file.
void ZapiszCSVTowarow(tessavo::xbase::Tabela& t, const std::filesystem::path& plik);

// ---- The grid's column layout, TowaryCol.dat ------------------------------
// Lines "FIELD=width" in pixels. The grid's columns by field name in their
// fixed order.
const std::vector<const char*>& KolumnyTowarow();
// The widths read; empty when the file is missing or is not such a layout
// (a known column with a width 1..2000 on every line), so the grid keeps
// its default columns.
std::map<QString, int> CzytajKolumnyTowarow(const std::filesystem::path& plik);
// False when it could not be written.
bool ZapiszKolumnyTowarow(const std::filesystem::path& plik, const std::map<QString, int>& szerokosci);
