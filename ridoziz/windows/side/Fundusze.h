// The promotion fund deducted from the document's amount: its name and
// percentage.
#pragma once

// Qt first: moc stumbles on <compare> reached before any Qt header
#include <QDialog>

#include "Money.h"

class QComboBox;
class QPushButton;
class PoleLiczbowe;

class TfrmFundusze : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFundusze(QWidget* rodzic = nullptr);

    QComboBox* cbNazwaFunduszu;
    PoleLiczbowe* rxceProcent;
    QPushButton* bbtnOK;
    QPushButton* bbtnAnuluj;

    void bbtnOKClick();
};

// Edits the fund's name (offered from "fundusze.txt" of the program folder,
// or typed) and its percentage (0 to 100, to 1/10000); true on OK. Without
// the file the list is empty and the name is typed.
bool WybierzFundusz(QString& nazwa, tessavo::Money& procent);
