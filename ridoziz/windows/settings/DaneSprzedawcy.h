// The seller data and settings dialog: eight pages bound to the in-memory
// settings (Ustawienia, DataSystemowa). The files are written at the close.
#pragma once

#include <QChar>
#include <QDialog>
#include <QString>
#include <QStringList>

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

// Dialogs of other parts of the program the settings dialog opens. Each does
// nothing until the program installs it.
struct UslugiUstawien {
    // The contractors list (kind 'W' = sellers, pick mode): KOD of the chosen one, 0 when none.
    std::function<int(QChar rodzaj, bool wybor)> OtworzKontrahentow;
    // The JPK_FA data dialog, part 1 or 2, in its defaults mode on Ustawienia.DefJPKFA.
    std::function<bool(int czesc)> EdytujDomyslneJpkFa;
    // The GTU codes dialog on Ustawienia.JPK.jpk_GTU and the document flags; true on OK.
    std::function<bool()> EdytujKodyGTU;
    // Names of the installed printers (the system's list unless replaced).
    std::function<QStringList()> Drukarki;
};
UslugiUstawien& UslugiOknaUstawien();

class TfrmDaneSprzedawcy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDaneSprzedawcy(QWidget* wlasciciel = nullptr);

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

// Hourglass, load, show modally; on OK the settings are stored. True on OK.
bool EdytujUstawienia(QWidget* wlasciciel = nullptr);
