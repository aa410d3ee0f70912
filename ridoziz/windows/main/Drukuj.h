// The print-form chooser: template, number, margins and the way of printing.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>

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
namespace tessavo {
class Money;
}

struct TFormularz {
    QString Nazwa;         // file name in KatalogFormularzy
    QString Rozszerzenie;  // kind: fkt, fkk, rch, rck, zsv, zsr, wzo; "@" in front for e-mail
};

// ---- What the chooser reads and writes beside its arguments -------------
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
// The buyer's own template, set by the caller before the call.
extern QString WydrukKontrahenta;
// The printer chosen with "Drukarki" for this run (empty: the system's
// default). Not the setting `Drukarka`, which is the text-printer emulation.
extern QString NazwaDrukarki;
// The margin-scheme flags of the document being printed.
extern bool P_106E_2;
extern bool P_106E_3;

class TfrmDrukuj : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDrukuj(QWidget* rodzic = nullptr);

    // "Podgląd": the main window's preview, given the full template path.
    std::function<void(const QString& wzor)> Podglad;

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
};

// Arguments: the last number of the period in, the number to give out (0: none
// of this series); the kind; the amount ("wzo" only); the last document's date;
// the date by which the document is numbered. True when confirmed.
// `podglad` shows a template in the main window's preview ("Podgląd").
bool WybierzFormularz(qint64& numer, const QString& rodzaj, tessavo::Money& kwota, const QDate& dataOstatniego,
                      const QDate& dataDokumentu, const std::function<void(const QString& wzor)>& podglad = {});

// The remembered template of a kind (without "@"); nullptr for an unknown kind.
QString* ZapamietanyFormularz(const QString& rodzaj);

// Points the printer at the next print's target: with DrukDoPDF a PDF file
// `plikPDF`, and DrukDoPDF is cleared so the print after goes to the ordinary
// printer; else the kept printer (by name, when installed). One copy either
// way: the issue prints every copy on its own, each with its own wording.
// Returns true for a PDF target.
bool UstawDrukarkeWydruku(QPrinter& drukarka, const QString& plikPDF);
