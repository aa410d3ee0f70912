// The payer or the recipient of the document, beside its buyer.
#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct TUstawieniaPlatnik;
struct Uslugi;

class TfrmDanePlatnika : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDanePlatnika(const Uslugi& uslugi, QWidget* rodzic = nullptr);

    QGroupBox* gbDane;
    QLineEdit* edtNazwa1;
    QLineEdit* edtNazwa2;
    QLineEdit* edtNazwa3;
    QLineEdit* edtNazwa4;
    QLineEdit* edtNazwa5;
    QLineEdit* edtAdres;
    QLineEdit* edtNIP;
    QRadioButton* rbOdbiorca;
    QRadioButton* rbPlatnik;
    QPushButton* btnLista;
    QPushButton* btnKasuj;
    QPushButton* bbtnOK;
    QPushButton* bbtnAnuluj;

    void UstawRodzaj();
    void btnListaClick();
    void btnKasujClick();
    void edtNIPExit();

private:
    const Uslugi& uslugi_;
};

// Edits the payer's name lines, address and NIP and whether it is the
// recipient; true on OK, and then every value is handed back. "lista" picks a
// buyer from the contractors file through the context.
bool EdytujDanePlatnika(TUstawieniaPlatnik& platnik, bool& odbiorca, const Uslugi& uslugi,
                        QWidget* rodzic = nullptr);
