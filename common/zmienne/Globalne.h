// Global state of the main program fixed at start, beside the settings.
#pragma once

#include <QDate>
#include <QString>

// Lines 1 and 2 of "Dystr.txt" in the program folder (distributor), or empty.
extern QString Dystrybutor1;
extern QString Dystrybutor2;
// Name of the visual style (from "Styl.txt" in the working folder).
extern QString NazwaStylu;
// Today at start; the date of cash receipts.
extern QDate DataSystemowa;
extern QDate BiezacaDataKP;

// Cleared by a start that fails (wrong password, second instance, contractors
// file locked elsewhere): the archiver is then not started at the end.
extern bool UruchomArchiwizator;
// Set by the first table conversion of a run, so the user is warned once.
extern bool KopiaDanychZrobiona;

// The maker's details shown by the About box and put into Dystrybutor1 when empty.
inline const QString NazwaProducenta = QStringLiteral("Velmora");
inline const QString KontaktProducenta = QStringLiteral("Velmora, tel. 22 100 20 30");
inline const QString EmailProducenta = QStringLiteral("biuro@velmora.example");
inline const QString StronaProducenta = QStringLiteral("https://velmora.example/");
inline const QString StronaKontaktowa = QStringLiteral("https://velmora.example/kontakt");
