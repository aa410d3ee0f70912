#pragma once

// Qt first: moc stumbles on <compare> reached before any Qt header
#include <QWidget>

#include "SumyDokumentu.h"
#include "Uslugi.h"

#include <QDate>
#include <QStringList>

namespace tessavo {
struct Dokument;
}
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class PoleLiczbowe;

// The document header of the main window: buyer, payer, dates, place,
// payment, term, paid amount, authorised person, comment, markers, JPK boxes,
// currency and kind, the company-register lookup and the buttons of the
// header area. Its controls write through to Ustawienia.Kontrolki, what the
// workstation file keeps; what the rest of the window needs goes through the
// functions and signals below.
class PanelNaglowka : public QWidget {
    Q_OBJECT
public:
    PanelNaglowka(const Uslugi& uslugi, QWidget* rodzic);

    // The header's part of the document in progress, read in one place.
    void Wypelnij(tessavo::Dokument& d) const;
    // Shows the header's part of `d`; the settings already hold it.
    void Pokaz(const tessavo::Dokument& d);

    // What the header keeps beside its controls (the buyer's Info, bank,
    // account and e-mail live in Ustawienia.Nabywca).
    QString WydrukKontrahenta;
    bool DokumentWewnetrzny = false;
    QString NumeryFakturZaliczkowych;
    tessavo::Money Kurs;
    int Jednostka = 1;
    QString Tabela;
    QDate DataKursu;
    tessavo::Money NettoPLN;
    tessavo::Money VATPLN;
    QString WltExtLiniaWartosci;
    QString WltExtLiniaTabeli;

    // ---- What the window and the issue read ---------------------------------
    QString Nazwa1() const;
    // The first three buyer name lines, trimmed.
    QString NazwaNabywcy() const;
    QString Platnosc() const;
    tessavo::Money Zaplacono() const;
    QString Waluta() const;
    // The currency is shown (currency documents are on).
    bool WalutaWidoczna() const;
    QDate DataWystawienia() const;
    QDate DataSprzedazy() const;
    QString MiejsceWystawienia() const;
    bool SplitPayment() const;
    // Ticks split payment as the user would.
    void ZaznaczSplitPayment();
    // The kind as the combo shows it ("ZAL: ...").
    QString OpisRodzaju() const;

    // ---- Start-up steps -------------------------------------------------------
    void UstawPlatnosci(const QStringList& platnosci);
    void UstawRodzajeRidoziz();
    // The controls from Ustawienia.Kontrolki and back.
    void WczytajNaglowek();
    void PokazStanNaglowka();
    void PokazMiejsceWystawienia();
    void PokazUpust();
    // The discount label with a text worked out by the caller.
    void PokazTekstUpustu(const QString& tekst);
    // False when the year cannot be worked in (told; the window closes).
    bool UstawDaty();
    // The header's share of the window layout for the settings.
    void Uklad();
    // A correction in progress shows its help button.
    void PokazKorekte(bool jest);

    // ---- Commands ----------------------------------------------------------------
    // Fills the buyer from the contractors file; false when the code is not found.
    bool WczytajKontrahenta(int kod);
    void WydrukKontrahentaWgKodu(int kod);
    void WydrukKontrahentaWgNazwy(const QString& nazwa);
    void KasujNaglowek(bool pytaj);
    void KasujDopisek();
    void UstawDomyslneJpkFa();
    void UstawPrzyciskPlatnika();
    void UstawZnacznikiDokumentu();
    // The JPK_FA boxes and the kind text after the data dialog part 1.
    void PoEdycjiJpkFA1();

    // Handlers
    void sbListaClick();
    void sbGUSClick();
    void edtNIPExit();
    void edtDataSprzeSlowExit();
    void dtpDataWystChange();
    void Button1Click();
    void bbtnUstawieniaClick();
    void cbSplitPaymentClick();
    void cbFPClick();
    void cbVAT_RRClick();
    void cbRodzajRidozizChange();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click();

signals:
    // A value of the header's state changed (the paid amount).
    void stanNaglowkaZmieniony();
    void platnoscZmieniona();
    // The user changed the paid amount.
    void zaplaconoZmienione(tessavo::Money zaplacono);
    // The buyer's discount changed: every line takes it.
    void upustZmieniony();
    // The buyer changed: a correction in progress ends.
    void korektaDoSkasowania();
    // "Nowy dokument" was confirmed.
    void nowyDokument();
    // The settings dialog was confirmed: the window lays itself out again.
    void ustawieniaZmienione();
    // The maintenance packs the working lines table.
    void pakujPozycje();

private:
    const Uslugi& uslugi_;
    void Zbuduj();
    void UstawPoleZaplacono(tessavo::Money m);

    QComboBox* cbPlatnosc = nullptr;
    QComboBox* cbRodzajRidoziz = nullptr;
    QLabel* lblUpust = nullptr;
    QLineEdit* edtNazwa1 = nullptr;
    QLineEdit* edtNazwa2 = nullptr;
    QLineEdit* edtnazwa3 = nullptr;
    QLineEdit* edtnazwa4 = nullptr;
    QLineEdit* edtnazwa5 = nullptr;
    QLineEdit* edtAdres = nullptr;
    QLineEdit* edtNIP = nullptr;
    QDateEdit* dtpDataWyst = nullptr;
    QDateEdit* dtpDataSprze = nullptr;
    QLineEdit* edtDataSprzeSlow = nullptr;
    QLineEdit* edtMiejWystaw = nullptr;
    PoleLiczbowe* rxceZaplacono = nullptr;
    QSpinBox* rxseDni = nullptr;
    QLineEdit* edtOsobaUpow = nullptr;
    QLineEdit* edtKomentarz = nullptr;
    QLabel* lblZnacznik = nullptr;
    QLineEdit* edtZnacznik = nullptr;
    QLabel* lblWaluta = nullptr;
    QComboBox* cbWaluta = nullptr;
    QCheckBox* checkb_P_16 = nullptr;
    QCheckBox* checkb_P_17 = nullptr;
    QCheckBox* checkb_P_18 = nullptr;
    QCheckBox* checkb_DTUPTK = nullptr;
    QCheckBox* cbSplitPayment = nullptr;
    QCheckBox* cbFP = nullptr;
    QCheckBox* cbVAT_RR = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* pnlSprzedawca = nullptr;
    QPushButton* sbLista = nullptr;
    QPushButton* sbKasuj = nullptr;
    QPushButton* sbGUS = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* bbtnUstawienia = nullptr;
    QPushButton* bbtnKontrahenci = nullptr;
    QPushButton* bbtnTowary = nullptr;
    QPushButton* bbtnPorzadkowanie = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* sbKorekta = nullptr;
    // a correction's annotations, printed by the templates ("KRK", "PKR")
    QGroupBox* gbKorekta = nullptr;
    QPlainTextEdit* memKorekta = nullptr;
    QPlainTextEdit* memPoKorekcie = nullptr;
    QPushButton* btnDopisz = nullptr;
};
