// The yearly exchange-rate table WltExt<YY>.dbf of the data folder: one row
// per converted foreign-currency document, found by its key.
#pragma once

#include "Money.h"

#include <QDate>
#include <QString>

#include <optional>

// "WltExt24.dbf" for 2024.
QString NazwaPlikuWltExt(int rok);
// Creates the year's table in `folderDanych` from the program folder's
// template "wltext" (from the layout in code when the template is missing) and
// its index when missing.
void UtworzPlikWltExt(const QString& folderDanych, const QString& folderProgramu, int rok);

struct RekordKursu {
    int Klucz = 0;
    QDate Data;
    QString Waluta;
    tessavo::Money Kurs;
    int Jednostka = 1;
    QString Tabela;
    tessavo::Money NettoPLN;
    tessavo::Money VATPLN;
};
// Appends a rate record to the table of `rokRejestru` (created when needed).
void DopiszKursWaluty(const QString& folderDanych, const QString& folderProgramu, int rokRejestru,
                      const RekordKursu& r);
// The last record of the key in the table of `rok`; nullopt when none.
// A missing table is an open failure (thrown).
std::optional<RekordKursu> CzytajKursWltExt(const QString& folderDanych, int rok, int klucz);
