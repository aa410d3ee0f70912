// The JPK dialog: taxpayer data, the form version and converter of a JPK_VAT /
// JPK_V7 file, the JPK_FA choices, the converter update keys; and the small
// country chooser of the JPK_FA preparation. The dialog edits a copy of the
// caller's choices and hands them back only on OK.
#pragma once

#include "Ustawienia.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

// The period and file choices of the JPK runs; they keep their values for the
// program's run (the taxpayer part is the [JPK] settings, stored at exit).
struct DaneJPK {
    TUstawieniaJPK Podatnik;
    int RokJPK = 0;
    int MiesiacJPK = 1;
    int KwartalJPK = 1;
    QString PlikJPKVAT, PlikJPKFA;
    // converter executable names, no extension
    QString ProgramJPKVAT, ProgramJPKFA;
    int CelZlozeniaFa = 1;
    bool JPKFAKwartalny = false;
};

// What the dialog needs from outside, so tests can script it. Empty members
// take the program's own: the pick list of the side windows is not reachable
// from here, so without one the office button does nothing.
struct UslugiJPK {
    // The chosen line of a pick-list file up to its first ":"; empty when cancelled.
    std::function<QString(const QString& tytul, const QString& plik, int szerokosc, int wysokosc)> WybierzZListy;
    // An XML path to save to, starting at `sciezka`; empty when cancelled.
    std::function<QString(QWidget* rodzic, const QString& sciezka)> PlikDoZapisu;
    // Today, for the version chosen at show and the birth-date check.
    std::function<QDate()> Dzis;
    // Fetches a newer converter of that name (the user has already agreed).
    std::function<void(const QString& program)> Aktualizuj;
};

// One line of the version combo.
struct WersjaJPK {
    QString Pozycja;
    QString Legenda;
    int Min, Max, Poczatkowa;
    QString Program;
    QString Prefiks;
};
const std::array<WersjaJPK, 6>& WersjeJPK();
// The JPK_FA converter, whatever the version.
inline const QString KonwerterJPKFA = QStringLiteral("qorvex4");
// Index of the version proposed for a period of `rok`, `dzis` being today.
int WersjaDlaRoku(int rok, const QDate& dzis);
// "JPKFA" + month (2 digits) + year, or + quarter + "K" + year, in the folder of `sciezka`.
QString NazwaPlikuJPKFA(const QString& sciezka, bool kwartalny, int miesiac, int kwartal, int rok);

class TfrmEdytujJPKVAT : public QDialog {
public:
    TfrmEdytujJPKVAT(const DaneJPK& dane, UslugiJPK uslugi, QWidget* rodzic = nullptr);

    // 0 nothing chosen, 1 "Utwórz JPK VAT", 2 "Utwórz JPK FA".
    int Wybor = 0;
    // The controls read back into `dane` (converter names as set at show).
    void Odczytaj(DaneJPK& dane) const;
    void UstawWersjeJPK();
    void UstawNazweJPKFA();
    // false: a message was shown and the control focused.
    bool SprawdzDaneJPK();

    QLineEdit* edtNIP = nullptr;
    QLineEdit* edtPelnaNazwa = nullptr;
    QLineEdit* edtRegon = nullptr;
    QRadioButton* rbOsobaFizyczna = nullptr;
    QRadioButton* rbOsobaNiefizyczna = nullptr;
    QLabel* lblDataUrodzenia = nullptr;
    QDateEdit* dtpDataUrodzenia = nullptr;
    QLabel* lblImie = nullptr;
    QLineEdit* edtImie = nullptr;
    QLabel* lblNazwisko = nullptr;
    QLineEdit* edtNazwisko = nullptr;
    QLineEdit* edtKodKraju = nullptr;
    QComboBox* cbWojewodztwo = nullptr;
    QLineEdit* edtPowiat = nullptr;
    QLineEdit* edtGmina = nullptr;
    QLineEdit* edtUlica = nullptr;
    QLineEdit* edtNrDomu = nullptr;
    QLineEdit* edtnrLokalu = nullptr;
    QLineEdit* edtMiejscowosc = nullptr;
    QLineEdit* edtKodPocztowy = nullptr;
    QLineEdit* edtPoczta = nullptr;
    QLineEdit* edtKodUrzedu = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QLineEdit* edtEmail = nullptr;
    QComboBox* cbWersjaJPK = nullptr;
    QSpinBox* rxseCelZlozenia = nullptr;
    QLabel* lblCelZlozenia = nullptr;
    QLineEdit* fneJPKVAT = nullptr;
    QToolButton* btnJPKVAT = nullptr;
    QGroupBox* gbJPKFA = nullptr;
    QSpinBox* rxseCelZlozeniaFa = nullptr;
    QLineEdit* fneJPKFA = nullptr;
    QToolButton* btnJPKFA = nullptr;
    QCheckBox* cbJPKFAKwartalny = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* bbtnAnuluj = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ZbudujOkno();
    void Zaladuj(const DaneJPK& d);
    void UstawRodzajOsoby();
    void Utworz(int wybor);
    void WybierzUrzad();
    void WybierzPlik(QLineEdit* pole);
    void PobierzNowaWersje(bool jpkFa);
    QDate Dzis() const;

    UslugiJPK uslugi_;
    int rok_, miesiac_, kwartal_;
    QString programVAT_, programFA_;
    // where a bare file name typed in a path field goes: the proposed folder,
    // not the converter's working folder (the program folder)
    QString katalogVAT_, katalogFA_;
    bool pokazany_ = false;
};

// Shows the dialog over `dane`; on OK the controls are copied back and the
// choice (1 or 2) returned; otherwise 0 and `dane` is left as it was.
int EdytujDaneJPK(DaneJPK& dane, const UslugiJPK& uslugi = {}, QWidget* rodzic = nullptr);

class TfrmWybierzKodKraju : public QDialog {
public:
    explicit TfrmWybierzKodKraju(const QString& opis, QWidget* rodzic = nullptr);
    // The first two characters of the chosen line.
    QString Wybrany;
    QLabel* lblOpis = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* bbtnWybierz = nullptr;

private:
    void Wybierz();
};

// The country code chosen for `opis`; empty when cancelled (two blanks for the
// line of the countries not listed).
QString WybierzKraj(const QString& opis, QWidget* rodzic = nullptr);
