// Data folders and tables of the main program: the folders and the missing
// tables made at start, the start-up upgrade of old table structures, the index
// rebuilders and the periodic data maintenance.
//
// Folders come from the globals of Katalogi.h; templates are the files without
// extension in KatalogProgramu. Every name is resolved ignoring letter case.
#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

#include <filesystem>

namespace tessavo::xbase {
class Tabela;
struct OpisPola;
struct ZestawTagow;
}  // namespace tessavo::xbase

// ---- Folders ----------------------------------------------------------------

// $HOME + "/Velmora/Folder roboczy FAKTUR" for the given home folder.
QString DomyslnyKatalogRoboczy(const QString& katalogDomowy);
// KatalogRoboczy := the default working folder. On Linux there is no legacy
// working folder to move; command-line parameter 1 may replace it afterwards.
void UstalKatalogRoboczy(const QString& katalogDomowy);
void UstalKatalogRoboczy();
// Makes KatalogRoboczy with its parents when missing and logs it. False when
// it cannot be made (the user has been told).
bool UtworzKatalogLokalny();
// The contractors folder: KatalogDanych, or the Druvane folder
// (Ustawienia.Lokalne.Druvane) + "/dane" when the table is shared with it.
// May switch Ustawienia.Wspolne.KontrahzDruvane off. The caller stores the
// result in KatalogKontrahentow.
QString UstalPlikKontrahentow();
// The data folder, its sub-folders and the missing tables, from the templates.
// A data folder that cannot be written is told once, in one message naming it
// and what could not be made (also when nothing is missing: no document could
// be posted there). A damaged contractors table is left to the upgrade, which
// opens it next and says so.
void UtworzKatalogiIPliki();
// "Nie można zapisywać w katalogu danych" naming KatalogDanych when it is
// missing, not a folder, or read-only; empty when it can be written. Checked
// at the call.
QString BladZapisuKataloguDanych();

// ---- Start-up upgrade ---------------------------------------------------------

enum class WynikKonwersji {
    OK,
    // "Pozycje.dbf" of the working folder is held by another instance
    DrugaInstancja,
    // the contractors table needs converting and is open elsewhere
    KontrahenciZablokowani,
    // "Pozycje.dbf" of the working folder cannot be opened (missing, damaged)
    BladPozycji,
};

// The table kinds the upgrade converts when their structure is older.
enum class RodzajTabeli { Rejestr, PozycjeRejestru, Pozycje, Kontrahenci, Towary };
// Whether a table of that kind with these fields is converted.
bool WymagaKonwersji(RodzajTabeli rodzaj, const std::vector<tessavo::xbase::OpisPola>& pola);

// The start-up upgrade. Anything but OK means the program must end: the
// message has been shown and UruchomArchiwizator cleared. On OK, when
// `pozycje` is given, it receives the working "Pozycje.dbf" still opened
// exclusively, so that no second instance can start between the check and the
// main window taking the table; otherwise the table is closed.
// Never replaces a table unless its converted copy is complete: the new table
// is built beside the old one and renamed into place; on failure the old
// table stays as it was and the scratch copy stays on disk.
WynikKonwersji KonwersjaDanych(tessavo::xbase::Tabela* pozycje = nullptr);
// One yearly table of KatalogDanych, by file name ("N_reje24.dbf").
void KonwertujRejestr(const QString& nazwa);
void KonwertujPozycjeRejestru(const QString& nazwa);

// ---- Index rebuilders ---------------------------------------------------------
// Each closes `tabela` when given, deletes the index, logs, then opens the table
// exclusively, packs it and creates its tags. Paths are the table's path without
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

// Copies `wzor` to `cel` unless `cel` exists (any letter case); never replaces
// a file another workstation made meanwhile. False when the copy failed.
bool KopiujJesliBrak(const std::filesystem::path& wzor, const std::filesystem::path& cel);
// A table made from its template when missing (the log entry `tekstLogu`,
// "podczas drukowania") and indexed when it has no index.
void PrzygotujTabele(const std::filesystem::path& plik, const std::filesystem::path& wzor, const QString& tekstLogu,
                     const tessavo::xbase::ZestawTagow& tagi,
                     void (*indeksuj)(const QString& sciezka, tessavo::xbase::Tabela* tabela));

// ---- Maintenance ----------------------------------------------------------------

// Asks twice; on two "Tak" answers deletes the index files of the data folder
// (they are rebuilt when each table is next opened), resets
// LicznikUruchomien and, unless a correction is in progress, packs the
// working lines table through `pakujPozycje` (the main window holds that
// table exclusively and packs it in place). True when it ran.
bool PorzadkowanieDanych(const std::function<void()>& pakujPozycje);

// ---- Dates of the main window at start -------------------------------------------

struct DatyStartowe {
    QDate dataWystawienia;        // dtpDataWyst
    QDate dataSprzedazy;          // dtpDataSprze
    QString dataSprzedazySlownie; // edtDataSprzeSlow
    QDate najwczesniejsza;        // lower limit of both pickers
    QDate najpozniejsza;          // upper limit of both pickers
    // Not empty when the computer's year is implausible: show it in a plain
    // message and close the main window.
    QString bladRoku;
};
DatyStartowe UstalDatyStartowe(const QDate& dzis);
