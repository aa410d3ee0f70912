// Issuing the document in progress, without windows: the checks, the PLN
// values, the split-payment and advance questions, numbering, the chooser, the
// number check, posting under the register lock, stock and settlements, the
// copies, the payment QR and the reprint mode. Every question and dialog goes
// through PytaniaWydania, which the main window implements and tests script;
// printing and page images through UslugiWydania.
#pragma once

#include "Dokument.h"
#include "Komunikaty.h"
#include "Naglowek.h"
#include "Rejestr.h"
#include "Uslugi.h"
#include "WidokDokumentu.h"
#include "WyborFormularza.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

struct TUstawienia;

// What a run reads besides the document.
struct KontekstWydania {
    explicit KontekstWydania(TUstawienia& ustawienia) : Ustawienia(ustawienia) {}

    // The settings record: read by the steps; the chooser and the dialogs may
    // change it (margins, counters, remembered forms), and a run that ends
    // before posting gives back the counters the chooser confirmed.
    TUstawienia& Ustawienia;
    // What posting and the number lookups read.
    UstawieniaRejestru Rejestr;
    QString KatalogProgramu;
    QString KatalogRoboczy;
    QString KatalogKontrahentow;
    QDate DataSystemowa;
    // Printing, page images, the PDF file and the printer check.
    UslugiWydania Uslugi;

    // The main window's state the printout shows.
    bool WalutaWidoczna = true;
    int SzerokoscLiniiNazwy = 90;
    // Quick reprint from the register: a taken number prints without asking.
    bool SzybkiWydruk = false;
    // The buyer's own template; empty: looked up by the buyer's name.
    QString WydrukKontrahenta;
    // The last number issued, printed by the attachment code.
    qint64 NumerDoZalacznika = 0;
    QString NumerRecznyDoZalacznika;
    // The clock of the forms folder and the register keys.
    std::function<QDateTime()> Teraz = [] { return QDateTime::currentDateTime(); };
};

// The questions, boxes and dialogs of a run. The boxes go to the program's
// message service unless overridden; a dialog not overridden is cancelled.
class PytaniaWydania {
public:
    virtual ~PytaniaWydania() = default;

    virtual void Blad(const QString& tekst);
    virtual void Informacja(const QString& tekst);
    virtual void Ostrzezenie(const QString& tekst);
    // True for "Tak".
    virtual bool Tak(const QString& pytanie, const QString& tytul = TytulPytania);
    virtual bool TakDomyslnieNie(const QString& pytanie);
    // A number already in the register: 'D' prints and posts it again, 'P'
    // prints only, anything else neither.
    virtual QChar PowtorzonyNumer(const QString& tekst);

    // Dialogs on the run's document; false when cancelled.
    virtual bool KursWaluty(const QString& waluta, KursWaluty& kurs);
    virtual bool KodyGTU(tessavo::Dokument& d);
    virtual bool DaneJpkFA1(tessavo::Dokument& d);
    virtual bool DaneJpkFA2(tessavo::Dokument& d);
    // The note under the document (the advance invoice's order data).
    virtual void Dopisek(tessavo::Dokument& d);
    // The after-correction lines of a correction.
    virtual void PrzeliczKorekte(tessavo::Dokument& d);

    // The print-form chooser; true when confirmed. `widok` gives the printout
    // for a state of the chooser, for its preview.
    virtual bool WybierzFormularz(
        WyborFormularza& wybor, const ZadanieWyboru& zadanie,
        const std::function<tessavo::wydruk::WidokDokumentu(const WyborFormularza&)>& widok);
};

// The state of one run.
struct StanWydania {
    WyborFormularza Wybor;
    QString Rodzaj;  // the chooser's kind, "@" in front for e-mail
    bool Korekta = false;
    QDate DataOstatniego;  // of the last document of the period
    QDate DataParagonu;    // of the last receipt
    QString KatalogFormularzy;
    QString PlikPDF;
    QString Oryginal_Kopia, Oryginal_Kopia_Ang;
    qint64 NumerDoZalacznika = 0;
    QString NumerRecznyDoZalacznika;
    int NumerStronyObrazu = 1;
    QString WydrukKontrahenta;
    bool Drukuj = false;          // the document was printed or let through
    bool Zaksiegowany = false;    // this run posted it
    bool Przenumerowany = false;  // another workstation took the proposed number meanwhile
};

struct WynikWydania {
    // The document was issued (printed, or its number let through).
    bool Wydano = false;
    // The document as the run left it (answers, numbers, PLN values, QR data).
    tessavo::Dokument Dokument;
    StanWydania Stan;
};

// "&Drukuj": the whole issue of `d`.
WynikWydania WydajDokument(const tessavo::Dokument& d, KontekstWydania& k, PytaniaWydania& p);
// "E-mail": the same preparation, then the document as page images to the
// buyer's address; nothing is posted.
WynikWydania WyslijDokument(const tessavo::Dokument& d, KontekstWydania& k, PytaniaWydania& p);

// The PLN values of `d` (rate, net and VAT in PLN) and its printed currency
// lines, for its totals: false when it is not converted (no conversion due, or
// the rate not given). The rate of a corrected document is read from the rate
// table of `katalogDanych`; `blad` hears what went wrong on the way.
bool PrzygotujLinieWaluty(tessavo::Dokument& d, const TUstawienia& u, const QString& katalogDanych, bool wydruk,
                          const EdycjaKursuWaluty& edycja, const std::function<void(const QString&)>& blad);

// The printout of `d` in a run's state (the chooser's numbers and counters,
// the copy wording, the attachment number).
tessavo::wydruk::WidokDokumentu WidokWydania(const tessavo::Dokument& d, const StanWydania& s,
                                            const KontekstWydania& k);
