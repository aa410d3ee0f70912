// The JPK fields of one register entry as the register's edits change them:
// the JPK_FA flags (parts 1 and 2), the GTU and procedure codes, and the rule
// that keeps WALUTA's self-billing mark in step with P_17.
#pragma once

#include "Rejestr.h"
#include "UtrzymanieRejestru.h"

#include <QDate>
#include <QString>

#include <cstdint>

struct JpkWpisu {
    // part 1
    bool P_16 = false, P_17 = false, P_18 = false, DTUPTK = false;
    QString RODZAJFAKT, NRFAZALICZ;
    QDate P_22A;                     // null: empty
    // part 2
    bool P_19 = false, P_20 = false, P_21 = false, P_23 = false, P_106E_2 = false, P_106E_3 = false;
    // GTU dialog
    QString KODYGTU, TYPDOKUMEN, DOKUMENTZA;
    // read only here
    QString WALUTA;
    QDate DataWystawienia;           // null: impossible stored date
};

// The selected entry of year `rok` (see OtworzWybranyWpis); throws BladUtrzymania
// (Polish) when it is gone or changed.
JpkWpisu CzytajJpkWpisu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis);

// WALUTA after a part-1 edit: changed only when P_17 changed in it. Set:
// "PLN" and empty become "***"; cleared: "***" becomes empty, but never on a
// farmer's VAT RR purchase, which "***" marks as incoming.
QString WalutaPoCzesci1(const JpkWpisu& przed, const JpkWpisu& po);

// Part 1 on OK: P_16, P_17, P_18, DTUPTK, RODZAJFAKT, NRFAZALICZ, P_22A and WALUTA.
void ZapiszCzesc1JpkWpisu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const JpkWpisu& przed,
                          const JpkWpisu& po);
// Part 2 on OK: P_19, P_20, P_21, P_23, P_106E_2, P_106E_3.
void ZapiszCzesc2JpkWpisu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const JpkWpisu& po);
// The GTU dialog on OK: KODYGTU (trimmed); TYPDOKUMEN "WEW", else "FP", else
// empty; DOKUMENTZA "VAT_RR" or empty.
void ZapiszKodyJpkWpisu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& kody, bool vatRR,
                        bool fp, bool wew);
