// One central-bank rate table (XML in its declared encoding), read in-process.
#pragma once

#include "Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

struct TKursZTabeli {
    int Przelicznik = 1;  // kept as published: 100 for HUF, 10000 for IDR
    tessavo::Money Kurs;
    QString Numer;  // e.g. "208/A/NBP/2016"
    QDate Data;
};

// Why a reply gave no rate.
enum class BladTabeliNBP {
    NieTabela,   // not XML, or XML of another kind (an error page)
    Uszkodzona,  // a rate table with a field missing or unreadable
    BrakWaluty,  // a whole table without the currency
};

// The rate of `waluta`; on failure `blad` gets the reason (a currency missing
// names itself and the table) and `rodzaj` its kind.
std::optional<TKursZTabeli> CzytajKursZTabeli(const QByteArray& xml, const QString& waluta, QString* blad,
                                              BladTabeliNBP* rodzaj = nullptr);

// The unit table A quotes `waluta` per when it is not 1: 100 for the forint,
// the yen and a few others, 10 000 for the rupiah; nullopt for the rest.
std::optional<int> ZnanyPrzelicznikNBP(const QString& waluta);

// From a list of table names ("a208z161026": letter, number, "z", YYMMDD), the
// table of `litera` published on `dzien` or the last before it, at most 7
// days back; empty when none. Give both years' lists early in January.
QString WybierzTabele(const QByteArray& lista, QChar litera, QDate dzien);
