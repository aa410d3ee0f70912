// Small dialogs of the register window: the payment, the cash-receipt date
// and the month's profit. Each runs through the message service, so tests
// script it instead of waiting on a modal loop.
#pragma once

#include "Money.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmRozlicz : public QDialog {
public:
    explicit TfrmRozlicz(tessavo::Money naleznosc, tessavo::Money zaplacono, QWidget* rodzic = nullptr);
    // The typed amount; nullopt while the text is not an amount.
    std::optional<tessavo::Money> Zaplacono() const;

    tessavo::Money Naleznosc;
    QLabel* lblNaleznosc = nullptr;
    QLineEdit* edtZaplacono = nullptr;
    QLabel* lblPozostalo = nullptr;
    QPushButton* bbtnCalosc = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnAnuluj = nullptr;

private:
    void Przelicz();
};

class TfrmDataKP : public QDialog {
public:
    explicit TfrmDataKP(const QDate& dataKP, QWidget* rodzic = nullptr);
    QDateEdit* dtpDataKP = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnAnuluj = nullptr;
};

class TfrmInfoZysk : public QDialog {
public:
    TfrmInfoZysk(const QString& okres, const QString& kwota, bool zeroweCeny, QWidget* rodzic = nullptr);
    QLabel* lblZaOkres = nullptr;
    QLabel* lblSumaZyskow = nullptr;
    QLabel* lblJednakZerowe = nullptr;
    QPushButton* bbtnRaport = nullptr;
    QPushButton* bbtnZamknij = nullptr;
};

// The amount paid for a document due `naleznosc`; true with `zaplacono` set on OK.
// A text that is not an amount keeps the dialog open with an error.
bool PodajZaplate(tessavo::Money naleznosc, tessavo::Money& zaplacono, QWidget* rodzic = nullptr);
// The date printed on a cash receipt; true with `data` set on OK.
bool PodajDateKP(QDate& data, QWidget* rodzic = nullptr);
// The month's profit; "Raport" opens `raport` (the zero-purchase-price list).
void PokazSumeZyskow(const QString& okres, const QString& kwota, bool zeroweCeny, const QString& raport,
                     QWidget* rodzic = nullptr);
