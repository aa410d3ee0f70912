// The central bank's average rate for a day, fetched into a folder private to
// the call (no shared list or table file between calls or processes).
#pragma once

#include "Money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <string>

struct TKursNBP {
    int Przelicznik = 1;
    tessavo::Money Kurs;
    QString Tabela;  // "208/A/NBP/2016 z 2016-10-26"
    // the whole table fetched, with every currency's unit
    QByteArray TabelaXml;
};

// The whole fetch (lists and table) ends within this many milliseconds.
inline constexpr long CzasPobieraniaKursuMs = 30000;

// `adres`: the service's root. False with the message to show in `blad`; a
// failed download names its address and the first thing that went wrong.
bool PobierzKursNBP(const QString& adres, QChar litera, const QString& waluta, QDate dzien, QDate dzis,
                    TKursNBP& wynik, QString& blad, const std::string& proxy = {},
                    long czasMs = CzasPobieraniaKursuMs);

// Keeps `xml`, the table just fetched, as "plikkursow.xml" in the data folder:
// the units of currencies no document has used yet come from it. A failure is
// thrown, in the user's words.
void ZachowajTabeleNBP(const QString& katalogDanych, const QByteArray& xml);
// The unit the bank quotes `waluta` per: as in the table kept in
// `katalogDanych`, else as ZnanyPrzelicznikNBP knows it; nullopt when neither
// holds the currency.
std::optional<int> PrzelicznikWalutyNBP(const QString& katalogDanych, const QString& waluta);
