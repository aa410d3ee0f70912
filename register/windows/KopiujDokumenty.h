// The register window's "Kopiuj dokumenty" and the hidden manual entry: their
// dialogs and the commands that run them over the window's view. The work is
// the register library's (KopiowanieDokumentow.h).
#pragma once

#include "KopiowanieDokumentow.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmKopiujRidoziz : public QDialog {
public:
    explicit TfrmKopiujRidoziz(QWidget* rodzic = nullptr);
    QSpinBox* rxseOdDnia = nullptr;
    QSpinBox* rxseDoDnia = nullptr;
    QComboBox* cbMiesiac = nullptr;
    QSpinBox* rxseRok = nullptr;
    QSpinBox* rxseNumer = nullptr;
    QCheckBox* cbOstatniDzien = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnAnuluj = nullptr;
};

// The copy's days, target month and year, first number and the last-day box;
// true on OK. The box is written back into KopiujRidozizNaOstatniDzienMiesiaca.
bool PodajParametryKopiowania(int& odDnia, int& doDnia, int& miesiac, int& rok, int& numer, bool& ostatniDzien,
                              QWidget* rodzic = nullptr);

class TfrmDodajWpis : public QDialog {
public:
    // `rok`: the open year, the only one the issue date may take; `u`: the
    // register whose next number is proposed and whose taken numbers are refused.
    TfrmDodajWpis(int rok, const UstawieniaRejestru& u, QWidget* rodzic = nullptr);
    // The typed data; false (a box told it) while an amount is not one or the
    // number is taken.
    bool Dane(DaneWpisu& d) const;

    QSpinBox* rxseNumer = nullptr;
    QCheckBox* cbParagon = nullptr;
    QDateEdit* dtpDataWyst = nullptr;
    QDateEdit* dtpDataSprz = nullptr;
    QLineEdit* edtNazwa1 = nullptr;
    QLineEdit* edtNazwa2 = nullptr;
    QLineEdit* edtNazwa3 = nullptr;
    QLineEdit* edtNIP = nullptr;
    QLineEdit* edtAdres = nullptr;
    QGroupBox* gbPodsumowanie = nullptr;
    QLabel* lblNetto = nullptr;
    QLabel* lblStawka = nullptr;
    QLabel* lblBrutto = nullptr;
    struct Wiersz {
        QLabel* lblNr = nullptr;
        QLineEdit* edtNetto = nullptr;
        QComboBox* cbStawka = nullptr;
        QLineEdit* edtBrutto = nullptr;
        bool bruttoZmienione = false;
    };
    std::array<Wiersz, 4> Wiersze;
    QCheckBox* cbKorekta = nullptr;
    QComboBox* cbWaluta = nullptr;
    QComboBox* cbPlatnosc = nullptr;
    QSpinBox* rxseDni = nullptr;
    QLineEdit* edtZaplacono = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnAnuluj = nullptr;

private:
    void ProponujBrutto(Wiersz& w);
    // The next free number of the issue date's period, until the user types one.
    void ProponujNumer();
    bool zwolniony_ = false;
    UstawieniaRejestru u_;
    bool numerWpisany_ = false, proponuje_ = false;
};

// The manual entry as typed; true on OK.
bool PodajDaneWpisu(DaneWpisu& d, int rok, const UstawieniaRejestru& u, QWidget* rodzic = nullptr);

// The commands, over the register window `okno` showing `rok`.
void miKopiujRidozizClick(QWidget* okno, int rok, int64_t klucz);
void DodajRecznieClick(QWidget* okno, int rok, int64_t klucz);
