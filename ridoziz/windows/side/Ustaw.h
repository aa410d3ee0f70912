// The text-printer settings: emulation and Polish-letter coding, asked before
// a text-printer template prints.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;
struct TUstawienia;

class TFrmUstaw : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUstaw(QWidget* rodzic = nullptr);

    QRadioButton* rbEpson;
    QRadioButton* rbIbm;
    QRadioButton* rbLatin2;
    QRadioButton* rbMazowia;
    QRadioButton* rbGenerowane;
    QCheckBox* cbNiePokazuj;
    QPushButton* bbtnOK;
    QPushButton* bbtnAnuluj;

    void cbNiePokazujClick(bool zaznaczone);
};

// Printer type "E" (EPSON FX) or "I" (IBM Proprinter), coding "L" (Latin II),
// "M" (Mazowia) or "G" (generated) and the do-not-show flag. With the flag
// on nothing is shown and the values stay (true); otherwise the dialog asks
// and false means cancelled, nothing changed.
bool UstawWydrukTekstowy(QString& drukarka, QString& polskieZnaki, bool& niePokazuj);
// The same for one print job: the choice goes into the job's settings and
// into the workstation's (Drukarka, PolskieZnaki, NiePokazuj); false when
// cancelled.
bool UstawWydrukTekstowyZadania(TUstawienia& ustawieniaZadania);
