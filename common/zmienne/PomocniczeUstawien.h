// Small helpers that read or set the settings and the document globals.
#pragma once

#include <QDate>
#include <QString>

// Name of a document parked in the waiting room, before the buyer's name.
extern QString NazwaWPoczekalni;

// The document number by the numbering patterns of the settings.
QString NumerWgUstawien(qint64 numer, bool korekta, const QDate& data);

// "Rachunek dla " for a seller outside VAT, else "Faktura dla ".
void UstawNazweDoPoczekalni();

// Fills the JPK seller data from the seller's settings when the JPK full name
// is still blank: name, NIP, country "PL", the postal code of the address and
// "not a natural person".
void UstalDaneSprzedawcyJPK();

enum class FolderSpecjalny { Dokumenty, Domowy, System };
// The folder the desktop gives for a special folder.
QString KatalogSpecjalny(FolderSpecjalny folder);

// Folder of `sciezka` + prefix + month (2 digits) + year + ".xml"; for the
// prefix "JPKV7K" the quarter (2 digits) takes the month's place.
QString NazwaPlikuJPK(const QString& sciezka, const QString& prefiks, int miesiac, int rok, int kwartal);
