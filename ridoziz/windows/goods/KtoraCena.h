// "Wybierz cenę": one of a goods record's two prices for a line.
#pragma once

#include <QDialog>

#include "Money.h"

class QPushButton;

class TfrmKtoraCena : public QDialog {
    Q_OBJECT
public:
    TfrmKtoraCena(tessavo::Money cena1, tessavo::Money cena2, QWidget* wlasciciel = nullptr);

    QPushButton* btnCena1;
    QPushButton* btnCena2;
    // The price of the button pressed.
    tessavo::Money Wybrana;
};

// The price of the button pressed; 0 when the dialog is closed otherwise.
tessavo::Money WybierzCene(tessavo::Money cena1, tessavo::Money cena2, QWidget* wlasciciel = nullptr);
