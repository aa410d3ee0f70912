#pragma once

// Qt first: moc stumbles on <compare> reached before any Qt header
#include <QMainWindow>

#include "RachunekEdytora.h"
#include "SumyDokumentu.h"
#include "PrintDrv.h"
#include "Tabela.h"
#include "Uslugi.h"

#include <QDate>
#include <optional>

struct DokumentDoRejestru;
namespace tessavo {
struct Dokument;
}
namespace tessavo::wydruk {
struct WidokDokumentu;
}
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class PoleLiczbowe;
class QLabel;
class QPushButton;
class QCloseEvent;
class QTableView;
class ModelPozycji;
class PanelPozycji;
class PanelSum;

// The main window: the document in progress. Start-up (FormCreate, FormShow)
// and the orderly end (FormCloseQuery, FormClose, destructor) live here, and
// the lines of the document with their totals. The arithmetic is in
// PozycjaDokumentu, SumyDokumentu and PozycjeDokumentu; this window binds it.
class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    // `uslugi` outlives the window: the program's context, or a test's.
    explicit TMainFrm(const Uslugi& uslugi = UslugiPuste(), QWidget* parent = nullptr);
    ~TMainFrm() override;

    // The services context this window and the windows it opens reach out through.
    const Uslugi& uslugi() const { return uslugi_; }

    // The creation steps; false when the program must end (second instance,
    // contractors file locked elsewhere during its upgrade).
    bool FormCreate();
    // The steps after the window is shown; false when the program must end.
    bool FormShow();

    // Lines of the document in progress: the working folder's Pozycje.dbf,
    // held exclusively while the program runs (a second instance fails on it).
    tessavo::xbase::Tabela apPozycje;
    // The print engine of the previews, made with the window and freed with it.
    std::unique_ptr<tessavo::wydruk::TMWPrintObject> Podglad;

    QComboBox* cbPlatnosc = nullptr;
    QComboBox* cbRodzajRidoziz = nullptr;
    QLabel* lblUpust = nullptr;
    QPushButton* bbtnWyjscie = nullptr;
    // The document header (buyer, dates, payment, currency).
    QWidget* pnlNaglowek = nullptr;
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
    QPushButton* btnDopisz = nullptr;

    // Kept with the header (the buyer's Info, bank, account and e-mail live in
    // Ustawienia.Nabywca, which the workstation file keeps).
    QString WydrukKontrahenta;
    bool DokumentWewnetrzny = false;
    tessavo::Money Kurs;
    int Jednostka = 1;
    QString Tabela;
    QDate DataKursu;
    tessavo::Money NettoPLN;
    tessavo::Money VATPLN;
    QString InformacjaKursu;
    QString WltExtLiniaWartosci;
    QString WltExtLiniaTabeli;

    // The lines of the document.
    PanelPozycji& panelPozycji() const { return *pozycje_; }
    // The totals below the lines.
    PanelSum& panelSum() const { return *sumy_; }

    // ---- Issue ----------------------------------------------------------------------
    QPushButton* bbtnDrukuj = nullptr;
    QPushButton* bbtnEmail = nullptr;
    // Reprint mode: the label with the number taken back from the register and
    // the button that ends the mode.
    QLabel* lblPonownyWydruk = nullptr;
    QPushButton* sbNumerRidozizPonownie = nullptr;
    // Shown for a correction in progress; its visibility marks correction mode.
    QLabel* pnlKorekta = nullptr;
    // The numbering date of the issue.
    QDate DatadoNumer;
    // The copy wording printed on the current copy.
    QString Oryginal_Kopia, Oryginal_Kopia_Ang;

    // Issues the document: checks, number, chooser, posting, copies. With a
    // quick reprint the register may hand the next document back.
    void bbtnDrukujClick();
    // Prepares the document the same way and sends it as page images; posts nothing.
    void bbtnEmailClick();
    void PrzygotujKodQR();
    void PokazTrybPonownegoWydruku();
    void WylaczTrybPonownegoWydruku();
    void sbNumerRidozizPonownieClick();
    // A correction is in progress (the correction panel is shown).
    bool JestKorekta() const;
    // The document in progress: read from the controls, the lines, the
    // settings and the globals that hold it. The one place that reads them.
    tessavo::Dokument DokumentWToku() const;
    // Puts `d` into the same controls, lines, settings and globals; the one
    // place that shows a whole document.
    void PokazDokument(const tessavo::Dokument& d);
    // What posting writes: the document in progress with the chosen form.
    DokumentDoRejestru DaneDoRejestru();
    // What the templates print: the document in progress with this run's data.
    tessavo::wydruk::WidokDokumentu WidokDoWydruku();

    // Width of a buyer name line on printouts.
    int SzerokoscLiniiNazwy = 90;
    // Screen scale (width of a 100-pixel reference at this screen's settings / 100).
    double SkalaEkranu = 1.0;

    // ---- Header state the lines read and set ----------------------------------
    // Kept in Ustawienia.Kontrolki (what CONFIG.INI stores for these controls);
    // the header panel shows them and is told by stanNaglowkaZmieniony().
    tessavo::Money Zaplacono() const;

    // ---- Header ---------------------------------------------------------------------
    // Fills the buyer from the contractors file; false when the code is not found.
    bool WczytajKontrahenta(int kod);
    void WydrukKontrahentaWgKodu(int kod);
    void WydrukKontrahentaWgNazwy(const QString& nazwa);
    void KasujNaglowek(bool pytaj);
    void KasujDopisek();
    void UkladNaglowka();
    void UstawDomyslneJpkFa();
    void UstawPrzyciskPlatnika();
    void UstawZnacznikiDokumentu();
    bool PrzeliczNaPLN();
    // PrzeliczNaPLN and the printed currency lines (emptied when it gives false).
    bool PrzygotujLinieWaluty(bool wydruk);
    // `ARokRejestru` 0: the year of the issue date, the register year every reader uses.
    void ZapisKursWaluty(int AKlucz, const QDate& AData, const QString& AWaluta, tessavo::Money AKurs,
                         int AJednostka, const QString& ATabela, tessavo::Money ANettoPLN, tessavo::Money AVATPLN,
                         bool AWymuszoneWprowadzenieReczne, int ARokRejestru = 0);
    bool GetKursWltExt(int ARok, int AKlucz, QString& AWaluta, tessavo::Money& AKurs, int& AJednostka,
                       QString& ATabela, QDate& AData);
    void UtworzPlikWltExt(int rok);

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
    // A value of the header changed by the lines (reverse charge, supply
    // abroad, split payment, paid amount).
    void stanNaglowkaZmieniony();

protected:
    void closeEvent(QCloseEvent* zdarzenie) override;

private:
    const Uslugi& uslugi_;
    PanelPozycji* pozycje_ = nullptr;
    PanelSum* sumy_ = nullptr;
    // The chooser's "Podgląd": the document in progress in the main preview.
    void PodgladWzoru(const QString& wzor);
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();

    // Steps filled in by the document's panels as they are built.
    void ZbudujNaglowek();
    // The header controls from Ustawienia.Kontrolki and back.
    void WczytajNaglowek();
    void PokazStanNaglowka();
    void UstawDaty();
    void PokazPanelKorekty();
    bool SprawdzHasloWejscia();
    bool EdytujUstawienia();
    void PokazKomunikatyProducenta();
    // Ends a correction in progress.
    void KasujKorekte();

    void OtworzPodrecznik();
    QAction* miPodrecznik = nullptr;

    // Header state
    QString Platnosc() const;
    bool Samofakturowanie() const;
    bool OdwrotneObciazenie() const;
    bool DostawaPozaKrajem() const;
    void UstawPoleZaplacono(tessavo::Money m);
    // The JPK_FA boxes and the kind text after the data dialog part 1.
    void PoEdycjiJpkFA1();

    // Issue steps
    bool WydajDokument();
    QString NazwaNabywcy() const;
    bool BrakNabywcy() const;
    // Steps 2-3 of issuing and e-mail; false: the issue ends.
    bool PrzygotujWaluteIZnaczniki(bool wydruk);
    // Numbering date and the last numbers of the period; false on a read failure.
    bool UstalOstatnieNumery(bool korekta, QDate& dataOstatniego);
    // The print-form chooser for the document; on confirmation its choice is
    // handed to the document's globals. False when cancelled.
    bool WybierzFormularzDokumentu(const QString& rodzaj, const QDate& dataOstatniego);
    QString SzablonDokumentu(bool korekta) const;
    // Under the register locks: with `sprawdz` the number (of the receipt
    // series with `paragon`) is checked first; a taken one posts nothing,
    // unless `wolnyNumer`, which moves `numer` on to the next free number.
    // With `dodac` the document is posted. `d` gets what was posted. A
    // failure is shown.
    enum class Ksiegowanie { Zaksiegowano, Pominieto, Zajety, Blad };
    Ksiegowanie Zaksieguj(bool paragon, qint64& numer, bool korekta, bool sprawdz, bool dodac, bool wolnyNumer,
                          DokumentDoRejestru& d);
    // Stock and the settlements hand-over of a posted document.
    void PoZaksiegowaniu(const DokumentDoRejestru& d, qint64 numer, bool stany);
    // The copies are drawn as page images (no printer, no PDF).
    bool DrukGraficzny() const;
    // The issued number as printed: the typed one, else the document's or the receipt's.
    QString NumerWydania(bool korekta) const;
    QString ProponowanyPlikPDF(bool korekta) const;
    // Why the next copy cannot be printed (into `plikPDF` when given); empty when it can.
    QString BladWyjscia(const QString& plikPDF) const;
    // Asks the PDF file and checks the printer before anything is posted;
    // false: the issue ends (told, unless the user cancelled).
    bool PrzygotujWyjscie(bool korekta, QString& plikPDF);
    // `zaksiegowany`: this issue posted the document (said when a copy fails).
    void DrukujKopie(bool korekta, const QString& plikPDF, bool zaksiegowany);

    bool utworzony_ = false;
    bool zamkniety_ = false;
};
