// What the program fixes before its first window: folders, version, the
// distributor lines and the style; and what it does last.
#pragma once

#include "Tabele.h"

#include <QString>
#include <QStringList>

struct ParametryStartu {
    // Folder of the executable (with or without a trailing '/').
    QString katalogProgramu;
    // Command-line parameters without the program name: 1 = working folder, 2 = data root.
    QStringList parametry;
    // $HOME; the default working folder lies below it.
    QString katalogDomowy;
};

enum class WynikStartu { Dalej, Koniec };

// Initialization of the shared routines: folders, forms folder, distributor
// lines, style name. Koniec: the program must end at once (exit code 0).
WynikStartu InicjalizujZmienne(const ParametryStartu& p);
// The last step: the style name back to the working folder.
void FinalizujZmienne();

struct UszkodzonyPlikUstawien;
// The start-up message of a settings file that could not be read as settings:
// which file, what is wrong, where it was kept, and what the start does instead.
QString TekstUszkodzonychUstawien(const UszkodzonyPlikUstawien& u);
// Shows it in the plain start-up box ("UWAGA"). InicjalizujZmienne makes this
// the report of the settings reads.
void PokazUszkodzoneUstawienia(const UszkodzonyPlikUstawien& u);

// A start-up step's box (KomunikatKroku) in the plain start-up box; the plain
// message of the upgrade, which has no caption of the program's kinds, shows
// the program's name. Returns the button code.
int PokazKomunikatStartu(const KomunikatKroku& k);

// The --kod-serwisowy switch of the main program: today's service code of the
// installation in `katalogProgramu` on standard output, one line, or the reason
// on standard error. Returns the program's exit code. Nothing is logged.
int WypiszKodSerwisowy(const QString& katalogProgramu);

// Applies a visual style by name; false when there is none of that name.
bool ZastosujStyl(const QString& nazwa);
// Applies NazwaStylu, falling back to "Iceberg Classico".
void UstawStylProgramu();
