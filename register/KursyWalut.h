// The yearly exchange-rate table WltExt<YY>.dbf of the data folder: one row
// per converted foreign-currency document, found by its key.
#pragma once

#include "Money.h"

#include <QDate>
#include <QString>

#include <optional>

struct UstawieniaRejestru;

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

// The rate stored for `waluta` on `data` in the table of the date's year,
// found by tag DATA (date and currency); the currency must match exactly.
// nullopt when none is stored or the year has no table (nothing is created).
std::optional<RekordKursu> WyszukajKurs(const UstawieniaRejestru& u, const QDate& data, const QString& waluta);
// The unit of the latest rate stored for `waluta` on or before `data`, in the
// table of the date's year or, when it has none, of the year before
// (100 for HUF); nullopt when none is stored. Nothing is created.
std::optional<int> OstatniaJednostka(const UstawieniaRejestru& u, const QDate& data, const QString& waluta);

// A document in `waluta` is converted to PLN: the foreign-currency and the
// conversion settings on, the currency neither blank nor "PLN".
bool PrzeliczanyNaPLN(const UstawieniaRejestru& u, const QString& waluta);

// Records a document's rate under its key AKlucz: when forced, or when the
// document (in `walutaDokumentu`) is converted to PLN. Into the table of the
// register year `rokRejestru`, where GetKursWltExt looks, created when
// needed. A failure is thrown.
void ZapisKursWaluty(const UstawieniaRejestru& u, const QString& walutaDokumentu, int rokRejestru, int AKlucz,
                     const QDate& AData, const QString& AWaluta, tessavo::Money AKurs, int AJednostka,
                     const QString& ATabela, tessavo::Money ANettoPLN, tessavo::Money AVATPLN,
                     bool AWymuszoneWprowadzenieReczne);
// The rate of the document with key AKlucz in the table of ARok: true with
// its values; false (currency and table empty, rate and unit 0, date
// unchanged) when it has none. A missing table is thrown.
bool GetKursWltExt(const QString& katalogDanych, int ARok, int AKlucz, QString& AWaluta, tessavo::Money& AKurs,
                   int& AJednostka, QString& ATabela, QDate& AData);
