// What the print-form chooser is asked, which template it proposes and what
// it answers. No window here: the issue holds these values for one run; the
// chooser window fills them.
#pragma once

#include "Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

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
    // the document's self-billing and farmer's VAT RR marks: only a document
    // marked so is offered a form that makes it one
    bool P_17 = false, FakturaVATRR = false;
    // the forms folder of the document's date
    QString KatalogFormularzy;
};

// What a template makes of the document it prints: the farmer's VAT RR form
// and the self-billing form turn an invoice into an incoming document, posted
// with the purchases. Only the invoices' templates ("fkt") do so.
struct RodzajFormularza {
    bool RR = false;
    bool Samofakturowanie = false;
};
RodzajFormularza RodzajWzoru(const QString& rodzaj, const QString& plik);

// The template the chooser selects first among `wzory`, the forms folder's
// templates of the kind as its list shows them: for "fkt" and "rch" the buyer's
// own, else `glowny` (the main form setting); else `zapamietany` (the one last
// used for the kind); else "Faktura.fkt" or "Rachunek.rch"; else the first of
// the list. Names match whatever their letter case. A template that would
// make the document self-billing or a farmer's VAT RR invoice is passed over
// unless the document is marked so: the last form of a kind is remembered, but
// never carries a purchase into a sale. Empty: none to propose, the user picks.
QString ProponowanyWzor(const ZadanieWyboru& zadanie, const QStringList& wzory, const QString& zapamietany,
                        const QString& glowny);
