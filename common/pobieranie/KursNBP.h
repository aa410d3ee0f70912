// The central bank's average rate for a day, fetched into a folder private to
// the call (no shared list or table file between calls or processes).
#pragma once

#include "Money.h"

#include <QDate>
#include <QString>

#include <string>

struct TKursNBP {
    int Przelicznik = 1;
    tessavo::Money Kurs;
    QString Tabela;  // "208/A/NBP/2016 z 2016-10-26"
};

// The whole fetch (lists and table) ends within this many milliseconds.
inline constexpr long CzasPobieraniaKursuMs = 30000;

// `adres`: the service's root. False with the message to show in `blad`; a
// failed download names its address and the first thing that went wrong.
bool PobierzKursNBP(const QString& adres, QChar litera, const QString& waluta, QDate dzien, QDate dzis,
                    TKursNBP& wynik, QString& blad, const std::string& proxy = {},
                    long czasMs = CzasPobieraniaKursuMs);
