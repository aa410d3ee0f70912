// What the print-form chooser is asked and what it answers. No window here:
// the issue holds these values for one run; the chooser window fills them.
#pragma once

#include "Money.h"

#include <QDate>
#include <QString>

// The chooser's result. It starts as the run's state (the last numbers of the
// period); the chooser writes into it on every path, so a cancelled run still
// says what its preview and button handlers set. The caller decides what to keep.
struct WyborFormularza {
    // In: the last number of the period; out: the number to give out (0: none
    // of this series), for "wzo" the cash document's number. The preview
    // writes the number it shows here too.
    qint64 NumerDokumentu = 0;
    tessavo::Money Kwota;  // "wzo" only, in and out
    QString NumerReczny;   // "Własny numer:"
    bool NieDrukuj = false;  // post without printing
    bool DrukDoPDF = false;  // this print goes to a PDF file
    bool WydrukDuplikatu = false;
    bool FormularzRR = false;
    bool FormularzSamofakturowanie = false;
    QString AdnotacjaMarza;
    qint64 NumerParagonu = 0;  // in: last receipt number; out: the receipt's number or 0
    // The number given out is the one the chooser proposed: not typed over,
    // not a number taken back for a reprint.
    bool NumerZaproponowany = false;
    QString ZnacznikZestawienia;
    qint64 BiezacyNumerProFormy = 0;
    qint64 BiezacyNumerDowoduWew = 0;
    qint64 BiezacyNumerWZki = 0;
};

// What the chooser is shown besides the starting state.
struct ZadanieWyboru {
    // fkt, fkk, rch, rck, zsv, zsr, wzo; "@" in front for e-mail
    QString Rodzaj;
    // the last document's date and the date the document is numbered by
    QDate DataOstatniego, DataDokumentu;
    // the last receipt's date
    QDate DataParagonu;
    // the buyer's own template, preselected for fkt and rch
    QString WydrukKontrahenta;
    // the margin-scheme flags of the document (the margin templates' annotation)
    bool P_106E_2 = false, P_106E_3 = false;
    // the forms folder of the document's date
    QString KatalogFormularzy;
};
