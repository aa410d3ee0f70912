// Upkeep of the application's tables: the start-up upgrade of old table
// structures, the index rebuilders, and tables made from their templates.
//
// Folders come from the globals of Katalogi.h; templates are the files without
// extension in KatalogProgramu. Every name is resolved ignoring letter case.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <vector>

namespace tessavo::xbase {
class Tabela;
struct OpisPola;
struct ZestawTagow;
struct ZachowaneNiedopisane;
}  // namespace tessavo::xbase

// ---- What a step has to tell -----------------------------------------------------
// The upkeep steps show no box: they hand back what they have to tell, in
// order, and their caller shows each through the message service with this
// text, title and flags.
struct KomunikatKroku {
    QString tekst;
    QString tytul;
    int flagi = 0;
    bool operator==(const KomunikatKroku&) const = default;
};
using KomunikatyKroku = std::vector<KomunikatKroku>;
// Shows a box a step cannot leave to its end (a question, or a notice that must
// come before the work it announces) and returns the button code.
using PokazywanieKroku = std::function<int(const KomunikatKroku&)>;

// ---- Start-up upgrade ---------------------------------------------------------
// Never replaces a table unless its converted copy is complete: the new table
// is built beside the old one and renamed into place; on failure the old
// table stays as it was and the scratch copy stays on disk.

// The table kinds the upgrade converts when their structure is older.
enum class RodzajTabeli { Rejestr, PozycjeRejestru, Pozycje, Kontrahenci, Towary, KursyWalut };
// Whether a table of that kind with these fields is converted.
bool WymagaKonwersji(RodzajTabeli rodzaj, const std::vector<tessavo::xbase::OpisPola>& pola);

// A conversion's answer with what it has to tell.
struct KonwersjaTabeli {
    bool wynik = false;
    KomunikatyKroku komunikaty;
};

// One yearly table of KatalogDanych, by file name ("N_reje24.dbf"). The first
// register converted in a start is announced through `pokaz` before the work.
KomunikatyKroku KonwertujRejestr(const QString& nazwa, const PokazywanieKroku& pokaz);
KomunikatyKroku KonwertujPozycjeRejestru(const QString& nazwa);
// A yearly rate table "WltExt24.dbf" whose TABELA is narrower than the
// table text "208/A/NBP/2016 z 2016-10-26".
KomunikatyKroku KonwertujKursyWalut(const QString& nazwa);
// The working lines table `pozycje` holds exclusively. wynik: it was
// replaced, `pozycje` is closed then and the caller opens the new table.
KonwersjaTabeli KonwertujPozycje(tessavo::xbase::Tabela& pozycje);
// The contractors table (possibly shared with Druvane). wynik false, with
// nothing to tell, only when it needs converting and is open elsewhere.
KonwersjaTabeli KonwertujKontrahentow(const std::filesystem::path& tabela);
// The goods table.
KomunikatyKroku KonwertujTowary(const std::filesystem::path& tabela);

// ---- Records past a count ------------------------------------------------------
// Names records a stopped append left past a table's count, cut or written
// over after they were kept aside: the table, how many, each one's key and
// number (whichever fields it has) and where the copy is.
QString OpisZachowanych(const tessavo::xbase::ZachowaneNiedopisane& z);
// From now on the engine's every such copy is named in the program log.
void ZglaszajNiedopisaneWLogu();

// ---- Index rebuilders ---------------------------------------------------------
// Each closes `tabela` when given, logs, then opens the table exclusively,
// packs it and creates its tags in a new index, renamed over the old one only
// when whole. Paths are the table's path without
// extension. Throw std::runtime_error naming the file (the engine's
// tessavo::xbase::BladXbase; PlikUzywany when the table is open elsewhere).

void IndeksujKontrahentow(const QString& folder, tessavo::xbase::Tabela* tabela = nullptr);
// Also stores the highest KOD as the last goods code (ZapiszOstatniTowar).
// `gdzie` is the third text of the log entry.
void IndeksujTowary(tessavo::xbase::Tabela* tabela = nullptr,
                    const QString& gdzie = QStringLiteral("podczas przeglądania kartoteki"));
void IndeksujRejestr(const QString& sciezka, tessavo::xbase::Tabela* tabela = nullptr);
void IndeksujPozycjeRejestru(const QString& sciezka, tessavo::xbase::Tabela* tabela = nullptr);
void IndeksujJpkFA(const QString& sciezka, tessavo::xbase::Tabela* tabela = nullptr);
void IndeksujWltExt(const QString& sciezka, tessavo::xbase::Tabela* tabela = nullptr);
void IndeksujRejestrSollix(const QString& sciezka, tessavo::xbase::Tabela* tabela = nullptr);
void IndeksujPlatnosciSollix(const QString& sciezka, tessavo::xbase::Tabela* tabela = nullptr);

// Runs `indeksuj` when `potrzebny` (default: the table has no index), once
// across workstations: checked again under "indeksy.lck" beside it, so a
// second workstation waits for the first one's rebuild and then sees it. When
// the table is open elsewhere, so the packing rebuild cannot have it alone,
// the engine builds the index on a shared open instead (without the pack).
void ZbudujBrakujacyIndeks(const std::filesystem::path& tabela, const tessavo::xbase::ZestawTagow& tagi,
                           const std::function<void()>& indeksuj, const std::function<bool()>& potrzebny = {});
// A rebuilder above for the table `tabela` (its path with extension), run
// through ZbudujBrakujacyIndeks.
void IndeksujGdyBrak(const std::filesystem::path& tabela, const tessavo::xbase::ZestawTagow& tagi,
                     void (*indeksuj)(const QString& sciezka, tessavo::xbase::Tabela* tabela));
void IndeksujKontrahentowGdyBrak(const QString& folder);

// ---- Tables from templates ------------------------------------------------------

// Copies `wzor` to `cel` unless `cel` exists (any letter case); never replaces
// a file another workstation made meanwhile. False when the copy failed.
bool KopiujJesliBrak(const std::filesystem::path& wzor, const std::filesystem::path& cel);
// A table made from its template when missing (the log entry `tekstLogu`,
// "podczas drukowania") and indexed when it has no index.
void PrzygotujTabele(const std::filesystem::path& plik, const std::filesystem::path& wzor, const QString& tekstLogu,
                     const tessavo::xbase::ZestawTagow& tagi,
                     void (*indeksuj)(const QString& sciezka, tessavo::xbase::Tabela* tabela));
