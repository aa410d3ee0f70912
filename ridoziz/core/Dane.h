// Data folders of the main program: the folders and the missing tables made at
// start, the start-up upgrade (its tables are converted by the schema library's
// Tabele.h), the periodic data maintenance and the dates of the main window.
//
// Folders come from the globals of Katalogi.h; templates are the files without
// extension in KatalogProgramu. Every name is resolved ignoring letter case.
//
// The steps show no box: they hand back what they have to tell
// (KomunikatKroku, Tabele.h), in order, and the start-up shows it.
#pragma once

#include "Tabele.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

#include <filesystem>

namespace tessavo::xbase {
class Tabela;
}  // namespace tessavo::xbase

// ---- Folders ----------------------------------------------------------------

// $HOME + "/Velmora/Folder roboczy FAKTUR" for the given home folder.
QString DomyslnyKatalogRoboczy(const QString& katalogDomowy);
// KatalogRoboczy := the default working folder. On Linux there is no legacy
// working folder to move; command-line parameter 1 may replace it afterwards.
void UstalKatalogRoboczy(const QString& katalogDomowy);
void UstalKatalogRoboczy();
struct KatalogLokalny {
    bool utworzony = false;
    KomunikatyKroku komunikaty;
};
// Makes KatalogRoboczy with its parents when missing and logs it. utworzony
// false when it cannot be made (komunikaty say so).
KatalogLokalny UtworzKatalogLokalny();
struct PlikKontrahentow {
    QString folder;
    KomunikatyKroku komunikaty;
};
// The contractors folder: KatalogDanych, or the Druvane folder
// (Ustawienia.Lokalne.Druvane) + "/dane" when the table is shared with it.
// May switch Ustawienia.Wspolne.KontrahzDruvane off. The caller stores the
// folder in KatalogKontrahentow.
PlikKontrahentow UstalPlikKontrahentow();
// The data folder, its sub-folders and the missing tables, from the templates.
// A data folder that cannot be written is told once, in one message naming it
// and what could not be made (also when nothing is missing: no document could
// be posted there). A damaged contractors table is left to the upgrade, which
// opens it next and says so.
KomunikatyKroku UtworzKatalogiIPliki();
// "Nie można zapisywać w katalogu danych" naming the data folder (KatalogDanych
// when not given) when it is missing, not a folder, or read-only; empty when
// it can be written. Checked at the call.
QString BladZapisuKataloguDanych();
QString BladZapisuKataloguDanych(const QString& katalogDanych);

// ---- Start-up upgrade ---------------------------------------------------------

enum class WynikKonwersji {
    OK,
    // "Pozycje.dbf" of the working folder is held by another instance
    DrugaInstancja,
    // the contractors table needs converting and is open elsewhere
    KontrahenciZablokowani,
    // "Pozycje.dbf" of the working folder cannot be opened (missing, or
    // damaged and not to be moved aside)
    BladPozycji,
};

struct PrzebiegKonwersji {
    WynikKonwersji wynik = WynikKonwersji::OK;
    // what is still to be told, after what went through `pokaz`
    KomunikatyKroku komunikaty;
};

// The start-up upgrade. Anything but OK means the program must end: the
// message is in komunikaty and UruchomArchiwizator cleared. The announcement
// of a register conversion goes through `pokaz` before the work, with what
// was to be told before it. On OK, when
// `pozycje` is given, it receives the working "Pozycje.dbf" still opened
// exclusively, so that no second instance can start between the check and the
// main window taking the table; otherwise the table is closed. A damaged one
// is kept aside and replaced by an empty one (OtworzPozycjeRobocze), told in
// komunikaty and the log.
// Never replaces a table unless its converted copy is complete: the new table
// is built beside the old one and renamed into place; on failure the old
// table stays as it was and the scratch copy stays on disk.
PrzebiegKonwersji KonwersjaDanych(const PokazywanieKroku& pokaz, tessavo::xbase::Tabela* pozycje = nullptr);

// ---- Maintenance ----------------------------------------------------------------

struct PrzebiegPorzadkowania {
    bool wykonane = false;
    KomunikatyKroku komunikaty;
};
// Asks twice through `zapytaj`; on two "Tak" answers deletes the index files
// of the data folder (they are rebuilt when each table is next opened),
// resets LicznikUruchomien and, unless a correction is in progress, packs the
// working lines table through `pakujPozycje` (the main window holds that
// table exclusively and packs it in place). wykonane: it ran; komunikaty
// are told after it.
PrzebiegPorzadkowania PorzadkowanieDanych(const PokazywanieKroku& zapytaj, const std::function<void()>& pakujPozycje);
// The same with the questions and what it tells shown through the message
// service, for the main window's maintenance button until it shows them itself.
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
