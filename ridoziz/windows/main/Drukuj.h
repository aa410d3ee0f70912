// The print-form chooser: template, number, margins and the way of printing.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>

#include "Money.h"
#include "WyborFormularza.h"

class QCheckBox;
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

// The printer chosen with "Drukarki" (empty: the system's default). Not the
// setting `Drukarka`, which is the text-printer emulation.
extern QString NazwaDrukarki;

class TfrmDrukuj : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDrukuj(QWidget* rodzic = nullptr);

    // "Podgląd": the main window's preview, given the full template path.
    std::function<void(const QString& wzor, const WyborFormularza& stan)> Podglad;
    // What the handlers change; set by WybierzFormularz before the dialog runs.
    WyborFormularza* Wybor = &wlasny_;
    // What the chooser was asked.
    ZadanieWyboru Zadanie;

    QWidget* pnlFormularze;
    QListWidget* FileListBox1;
    QWidget* pnlKwota;
    // Typed as text and read exactly: a spin box would round through a double.
    QLineEdit* rxceKwota;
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

// `wybor`: in, the starting state (the last number in NumerDokumentu, the
// amount for "wzo"); out, what the chooser chose. True when confirmed.
// `podglad` shows a template in the main window's preview ("Podgląd") with the
// numbers the chooser shows at that moment.
bool WybierzFormularz(WyborFormularza& wybor, const ZadanieWyboru& zadanie,
                      const std::function<void(const QString& wzor, const WyborFormularza& stan)>& podglad = {});

// The remembered template of a kind (without "@"); nullptr for an unknown kind.
QString* ZapamietanyFormularz(const QString& rodzaj);

// Points the printer at one print's target: the PDF file `plikPDF` when given,
// else the kept printer (by name, when installed). One copy either way: the
// issue prints every copy on its own, each with its own wording. Returns true
// for a PDF target.
bool UstawDrukarkeWydruku(QPrinter& drukarka, const QString& plikPDF);
