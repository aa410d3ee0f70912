// The seller data and settings dialog: eight pages bound to the in-memory
// settings (Ustawienia, DataSystemowa). OK writes both settings files at once.
#pragma once

#include <QChar>
#include <QDialog>
#include <QString>
#include <QStringList>

#include "Uslugi.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

// The dialogs of other parts of the program it opens (contractors list,
// JPK_FA defaults, GTU codes, printers) come with the services context.

class TfrmDaneSprzedawcy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDaneSprzedawcy(QWidget* wlasciciel = nullptr, const Uslugi& uslugi = UslugiPuste());

    // Every control from its setting; no handler speaks while loading.
    void WczytajUstawienia();
    // Every control back into its setting, with the extra steps of OK
    // (log entries, messages, TowaryCol.dat, the logo check).
    void ZapiszUstawienia();

    QTabWidget* PageControl1;
    QPushButton* bbtnOK;
    QPushButton* bbtnAnuluj;

    // "Dane sprzedawcy"
    QLineEdit *edtNazwa1, *edtNazwa2, *edtNazwa3, *edtAdres, *edtNIP, *edtBank, *edtKonto, *edtTelefony,
        *edtMiejWystaw, *edtOsobaUpow, *edtNrDowodu;
    QDateEdit* dtpDataSystemowa;
    QCheckBox *cbZwolnionyVAT, *cbFakturaRolnicza, *cbOdBrutto, *cbFundusze, *cbLongAdresSprzedawcy;
    QPushButton* btnLista;

    // "Wystawca"
    QLineEdit *edtNazwaWystawcy1, *edtNazwaWystawcy2, *edtNazwaWystawcy3, *edtNazwaWystawcy4, *edtNazwaWystawcy5,
        *edtAdresWystawcy, *edtNIPWystawcy;
    QLabel *lblNazwaWystawcy4, *lblNazwaWystawcy5;
    QPushButton* Button1;

    // "Numeracja"
    QLineEdit *edtMainFormWydruk, *edtSystemNumer, *edtSystemNumerKor;
    QLabel* lblSystemNumerKor;
    QToolButton* sbLista;
    QCheckBox *cbAutomat, *cbDoRejestru, *cbWgDatyDostawy, *cbDataSprzeSlow, *cbCzyNumerReczny, *cbNumerowacProformy,
        *cbOddzielnePar, *cbOddzielneKor, *cbZawszeDataSprzedazy;
    QRadioButton *rbMiesiac, *rbRok;

    // "Parametry"
    QComboBox* cbPlatnosc;
    QSpinBox *rxseDni, *rxseMinLiczbaPozycji, *rxseCenaIloscMiejsc, *rxseCenaIloscMiejscPrn, *rxseEgzemplarze;
    QLineEdit *edtDodatkowaPlatnosc, *edtNRidoziz;
    QToolButton *SpeedButton3, *SpeedButton1;
    QLabel* lblKopie;
    QCheckBox *cbZnacznik, *cbUstawiajZaplacono, *cbWalutowa, *cbPrzeliczajNaPln, *cbDrukWaluReje,
        *cbKolumnaSprzedawcy, *cbRidozizZerowe, *cbDrukujPozycjeZeroweWKorektach, *cbDodatkoweAdnotacjeKor,
        *cbSzukajObrotowTylkoPoNIP, *cbZaliczki, *cbDodatkoweSplitPayment, *cbKopiujRidozizNaOstatniDzienMiesiaca,
        *cbVatOdSumyNetto, *cbInfoNaliczVAT, *cbUsuwajDopisek, *cbDrukPodpisyOff, *cbPokazKomunWydruku,
        *cbPytaniePoczekalnia, *cbOdwroconyAdresGUS;

    // "Sollix i Druvane"
    QCheckBox *cbDoSollix, *cbKontrahzDruvane;
    QLineEdit *deKatalogSollix, *deKatalogDruvane;
    QToolButton *btnKatalogSollix, *btnKatalogDruvane;
    QLabel* lblKatalogDruvane;

    // "Logo i kod QR"
    QCheckBox *cbLogo, *cbPokazLogoNaPodgladzie, *cbDrukowacQRCode;
    QLineEdit* feLogo;
    QToolButton* btnPlikLogo;
    QSpinBox *rxseMarginesLogo, *rxseOdstepLogo, *rxsepktMarginesDolny;

    // "Wygląd"
    QSpinBox* rxseWysokoscDolnegoPaska;
    QCheckBox *cbPodgladTowarow, *cbWylaczKolorRejestr, *cbPlatnikOdbiorcawRejestrze;
    QPushButton* BitBtn4;

    // "JPK"
    QPushButton *BitBtn3, *SpeedButton2;
    QCheckBox *cbNieDodawajSamofaktDoJPKFA, *cbPokazujGTU, *cbKodyGTUNaFakturze, *cbKategoriaTowarowJakoGTU;

protected:
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

private:
    const Uslugi& uslugi_;
    QWidget* StronaDaneSprzedawcy();
    QWidget* StronaWystawca();
    QWidget* StronaNumeracja();
    QWidget* StronaParametry();
    QWidget* StronaSollixDruvane();
    QWidget* StronaLogo();
    QWidget* StronaWyglad();
    QWidget* StronaJPK();
    void PolaczZdarzenia();
    void PowiazUstawienia();

    // Enabled or shown as their check boxes say.
    void UstawZalezne();
    void UstawOpisKopii();
    // Messages only while the user works in the window.
    bool Widoczne() const;

    void ListaSprzedawcyClick();
    void ListaWystawcyClick();
    void WybierzFormularzClick();
    void ListaDrukarekClick();
    void DaneJpkFaClick();
    void KodyGtuClick();
    void ZmianaStyluClick();
    void WybierzKatalog(QLineEdit* pole, const QString& tytul, const QString& nazwaOkna);
    void WybierzLogo();
    void SprawdzWzorzec(const QLineEdit* pole);

    struct Wiazanie {
        std::function<void()> wczytaj;
        std::function<void()> zapisz;
    };
    std::vector<Wiazanie> wiazania_;
};

// Hourglass, load, show modally; on OK the settings are stored and both
// settings files written. True on OK.
bool EdytujUstawienia(QWidget* wlasciciel = nullptr, const Uslugi& uslugi = UslugiPuste());
