// "Dane kontrahenta": the editor of one contractor, with a view-only mode, the
// NIP check and the fill-in from the public company register.
#pragma once

#include "KontraheDane.h"

#include <QDialog>
#include <QString>

#include <functional>

#include "Uslugi.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The company-register lookup comes with the services context (PobierzDaneGUS).

// ---- The window --------------------------------------------------------------------

class TFrmEditKontrahe : public QDialog {
    Q_OBJECT
public:
    TFrmEditKontrahe(bool tylkoPodglad, QWidget* wlasciciel = nullptr, const Uslugi& uslugi = UslugiPuste());

    void Wczytaj(const DaneKontrahenta& d);
    // The values after OK (the term rounded to whole days).
    DaneKontrahenta Oddaj() const;

    QLineEdit* edtNazwa1;
    QLineEdit* edtNazwa2;
    QLineEdit* edtNazwa3;
    QLineEdit* edtNazwa4;
    QLineEdit* edtNazwa5;
    QLineEdit* edtAdres;
    QLineEdit* edtUwagi;
    QLineEdit* edtNIP;
    QLineEdit* edtOsoba;
    QSpinBox* rxseTermin;
    QDoubleSpinBox* rxceUpust;
    QComboBox* cbPlatnosc;
    QLineEdit* edtTelefony;
    QLineEdit* edtMiejWystaw;
    QLineEdit* edtBank;
    QLineEdit* edtKonto;
    QLineEdit* edtNrDowodu;
    QLineEdit* edtWydruk;
    QPushButton* btnListaWydrukow;
    QLineEdit* edtEmail;
    QCheckBox* cbSprzedawca;
    QCheckBox* cbOdbiorca;
    QPushButton* btnGUS;
    QPushButton* bbtnOK;
    QPushButton* bbtnAnuluj;
    QLabel* lblUwagi;
    QLabel* lblNazwa4;
    QLabel* lblNazwa5;

    // Leaving the NIP box: a number PoprawnyNIP rejects is reported, and kept.
    void edtNIPExit();
    void btnListaWydrukowClick();
    void btnGUSClick();

protected:
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

private:
    bool tylkoPodglad_;
    const Uslugi& uslugi_;
};

// The editor's entry routine. Returns true when closed with OK (also in view
// mode); `dane` is replaced only after OK outside view mode.
bool EdytujKontrahenta(DaneKontrahenta& dane, bool tylkoPodglad, QWidget* wlasciciel = nullptr,
                       const Uslugi& uslugi = UslugiPuste());
