// The print-form chooser: template, number, margins and the way of printing.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>

#include "Money.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTimer;
class QWidget;

struct TFormularz {
    QString Nazwa;         // file name in KatalogFormularzy
    QString Rozszerzenie;  // kind: fkt, fkk, rch, rck, zsv, zsr, wzo; "@" in front for e-mail
};

// ---- The document's globals the chooser's result is handed to ------------
// Other windows and the field codes read them; only UstawWyborFormularza
// writes them from a chooser's result.
extern qint64 NumerDokumentu;          // preview: the number shown
extern QString NumerReczny;            // "Własny numer:"
extern bool NieDrukuj;                 // post without printing
extern bool DrukDoPDF;                 // next print only goes to a PDF file
extern bool WydrukDuplikatu;
extern bool FormularzRR;
extern bool FormularzSamofakturowanie;
extern QString AdnotacjaMarza;
extern qint64 NumerParagonu;           // in: last receipt number; out: the receipt's number or 0
// The number given out is the one the chooser proposed: not typed over, not a
// number taken back for a reprint.
extern bool NumerZaproponowany;
extern QDate DataParagonu;
extern QString ZnacznikZestawienia;
extern qint64 BiezacyNumerProFormy;
extern qint64 BiezacyNumerDowoduWew;
extern qint64 BiezacyNumerWZki;
// ---- What the chooser reads ----------------------------------------------
// The buyer's own template, set by the caller before the call.
extern QString WydrukKontrahenta;
// The printer chosen with "Drukarki" for this run (empty: the system's
// default). Not the setting `Drukarka`, which is the text-printer emulation.
extern QString NazwaDrukarki;
// The margin-scheme flags of the document being printed.
extern bool P_106E_2;
extern bool P_106E_3;

// The chooser's result. It starts as the caller's current state
// (BiezacyWyborFormularza); the chooser writes into it on every path, so a
// cancelled run still says what its preview and button handlers set. The
// caller decides what to keep.
struct WyborFormularza {
    // In: the last number of the period; out: the number to give out (0: none
    // of this series), for "wzo" the cash document's number. The preview
    // writes the number it shows here too.
    qint64 NumerDokumentu = 0;
    tessavo::Money Kwota;  // "wzo" only, in and out
    QString NumerReczny;
    bool NieDrukuj = false;
    bool DrukDoPDF = false;
    bool WydrukDuplikatu = false;
    bool FormularzRR = false;
    bool FormularzSamofakturowanie = false;
    QString AdnotacjaMarza;
    qint64 NumerParagonu = 0;  // in: last receipt number; out: the receipt's number or 0
    bool NumerZaproponowany = false;
    QString ZnacznikZestawienia;
    qint64 BiezacyNumerProFormy = 0;
    qint64 BiezacyNumerDowoduWew = 0;
    qint64 BiezacyNumerWZki = 0;
};

class TfrmDrukuj : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDrukuj(QWidget* rodzic = nullptr);

    // "Podgląd": the main window's preview, given the full template path.
    std::function<void(const QString& wzor, const WyborFormularza& stan)> Podglad;
    // What the handlers change; set by WybierzFormularz before the dialog runs.
    WyborFormularza* Wybor = &wlasny_;

    QWidget* pnlFormularze;
    QListWidget* FileListBox1;
    QWidget* pnlKwota;
    QDoubleSpinBox* rxceKwota;
    QSpinBox* rxseNumer;
    QWidget* pnlZnacznik;
    QCheckBox* cbZnacznik;
    QLineEdit* edtZnacznik;
    QGroupBox* gbNadajNumer;
    QLabel* lblWTym;
    QLabel* lblMialNumer;
    QLabel* lblZDnia;
    QLabel* lblBiezacyNr;
    QList<QLabel*> etykietyNumeru;
    QSpinBox* rxseBiezacyNr;
    QLabel* lblDrukujNumer;
    QLineEdit* edtDrukujNumer;
    QWidget* pnlBrakChrono;
    QLabel* lblBrakChrono;
    QCheckBox* cbNieDrukuj;
    QLabel* lblEmail;
    QSpinBox* speMargGorny;
    QSpinBox* speMargLewy;
    QPushButton* bbtnOK;
    QPushButton* BitBtn1;
    QPushButton* bbtnPodglad;
    QPushButton* bbtnAnuluj;
    QPushButton* bbtnWybDruk;
    QTimer* Timer1;

    // Prepared before the dialog is shown.
    QString ZDniaFakt, MialNumerFakt, BiezacyNrFakt;
    qint64 nBiezacyNrFakt = 0;
    QString ZDniaPar, MialNumerPar, BiezacyNrPar;
    qint64 nBiezacyNrPar = 0;
    QString Rodzaj;  // kind without "@"

    QString WybranyPlik() const;       // file name; empty when none
    QString SciezkaWybranego() const;  // full path; empty when none
    void ZaladujListe();
    void FileListBox1Change();
    void Timer1Timer();
    void bbtnOKClick();
    void BitBtn1Click();
    void bbtnPodgladClick();
    void bbtnWybDrukClick();

private:
    WyborFormularza wlasny_;
};

// The globals as a chooser's starting state.
WyborFormularza BiezacyWyborFormularza();
// Hands a chooser's result to the globals; the one place that fills them.
void UstawWyborFormularza(const WyborFormularza& w);

// `wybor`: in, the starting state (the last number in NumerDokumentu, the
// amount for "wzo"); out, what the chooser chose. The kind; the last
// document's date; the date by which the document is numbered. True when
// confirmed. `podglad` shows a template in the main window's preview
// ("Podgląd") with the numbers the chooser shows at that moment.
bool WybierzFormularz(WyborFormularza& wybor, const QString& rodzaj, const QDate& dataOstatniego,
                      const QDate& dataDokumentu,
                      const std::function<void(const QString& wzor, const WyborFormularza& stan)>& podglad = {});

// The remembered template of a kind (without "@"); nullptr for an unknown kind.
QString* ZapamietanyFormularz(const QString& rodzaj);

// Points the printer at the next print's target: with DrukDoPDF a PDF file
// `plikPDF`, and DrukDoPDF is cleared so the print after goes to the ordinary
// printer; else the kept printer (by name, when installed). One copy either
// way: the issue prints every copy on its own, each with its own wording.
// Returns true for a PDF target.
bool UstawDrukarkeWydruku(QPrinter& drukarka, const QString& plikPDF);
