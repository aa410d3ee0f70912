#pragma once

// Qt first: moc stumbles on <compare> reached before any Qt header
#include <QMainWindow>

#include "RachunekEdytora.h"
#include "SumyDokumentu.h"
#include "PrintDrv.h"
#include "Poczekalnia.h"
#include "Tabela.h"
#include "Uslugi.h"

#include <QDate>
#include <optional>

struct DokumentDoRejestru;
struct DokumentZRejestru;
struct UslugiRejestru;
struct KontekstWydania;
struct WynikWydania;
class PytaniaWydania;
namespace tessavo {
struct Dokument;
}
namespace tessavo::wydruk {
struct WidokDokumentu;
}
class QAction;
class QLabel;
class QPushButton;
class QCloseEvent;
class PanelNaglowka;
class PanelPozycji;
class PanelSum;

// The main window: the document in progress. Start-up (FormCreate, FormShow)
// and the orderly end (FormCloseQuery, FormClose, destructor) live here, with
// the issue buttons, the reprint mode and the correction panel. The header,
// the lines and the totals are panels of their own; the window composes them
// (the document in progress, the layout for the settings) and wires their
// signals. The arithmetic is in PozycjaDokumentu, SumyDokumentu and
// PozycjeDokumentu.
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

    // The panels of the document.
    PanelNaglowka& panelNaglowka() const { return *naglowek_; }
    PanelPozycji& panelPozycji() const { return *pozycje_; }
    PanelSum& panelSum() const { return *sumy_; }

    // Lays the panels out for the settings (exempt seller, currency, markers...).
    void UkladNaglowka();

    // ---- Issue ----------------------------------------------------------------------
    // The numbering date of the issue.
    QDate DatadoNumer;
    // The copy wording printed on the current copy.
    QString Oryginal_Kopia, Oryginal_Kopia_Ang;

    // Issues the document: checks, number, chooser, posting, copies. With a
    // quick reprint the register may hand the next document back.
    void bbtnDrukujClick();
    // Prepares the document the same way and sends it as page images; posts nothing.
    void bbtnEmailClick();
    void PokazTrybPonownegoWydruku();
    void WylaczTrybPonownegoWydruku();
    void sbNumerRidozizPonownieClick();
    // "Poczekalnia": a parked document taken in place of the one in progress.
    void bbtnPoczekalniaClick();
    // Opens the register for the month of the issue date.
    void bbtnRejestrClick();
    // The register's record of an entry handed back, put into the header; the
    // lines stay until the register closes.
    void PrzejmijDokumentZRejestru(const DokumentZRejestru& r);
    // The register opened again by an issue after a quick reprint; true when
    // it handed back the next document to issue.
    bool OtworzRejestrPoWydruku();
    // "Dodaj do poczekalni": the document in progress parked; the window stays as it is.
    void DodajDoPoczekalniClick();
    // The document in progress: read from the panels, the lines, the
    // settings and the window's own values. The one place that reads them.
    tessavo::Dokument DokumentWToku() const;
    // Puts `d` into the same panels, lines, settings and values; the one
    // place that shows a whole document.
    void PokazDokument(const tessavo::Dokument& d);
    // What posting writes of the document in progress (an ordinary form).
    DokumentDoRejestru DaneDoRejestru();
    // What the templates print of the document in progress, outside an issue.
    tessavo::wydruk::WidokDokumentu WidokDoWydruku();
    // Quick reprint from the register: a taken number prints without asking,
    // and the register may hand the next document back.
    bool SzybkiWydruk() const { return szybkiWydruk_; }
    void UstawSzybkiWydruk(bool szybki) { szybkiWydruk_ = szybki; }
    // The last number issued, printed by the attachment code.
    qint64 NumerDoZalacznika() const { return numerDoZalacznika_; }

    // ---- Corrections and the synthetic invoice -----------------------------------
    // Writes the working "pokorekcie.dbf": the corrected lines ("korekta.dbf")
    // as the working lines change them. A failure is told.
    void PrzeliczKorekte();
    // "Utwórz fakturę syntetyczną": one line per rate in place of the lines,
    // which wait in "PozycjeOrg.dbf"; "Wróć do ridoziz źródłowej" brings them back.
    void UtworzFaktureSyntetyczna1Click();
    void WrocDoRidozizZrodlowej1Click();
    QAction* UtworzFaktureSyntetyczna1 = nullptr;
    QAction* WrocDoRidozizZrodlowej1 = nullptr;

    // Width of a buyer name line on printouts.
    int SzerokoscLiniiNazwy = 90;
    // Screen scale (width of a 100-pixel reference at this screen's settings / 100).
    double SkalaEkranu = 1.0;

signals:
    // A value of the header changed by the lines (reverse charge, supply
    // abroad, split payment, paid amount).
    void stanNaglowkaZmieniony();

protected:
    void closeEvent(QCloseEvent* zdarzenie) override;

private:
    const Uslugi& uslugi_;
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void PokazPanelKorekty();
    void DodajMenuSyntetycznej();
    bool SprawdzHasloWejscia();
    bool EdytujUstawienia();
    void PokazKomunikatyProducenta();
    // Ends a correction in progress.
    void KasujKorekte();
    // Attachment number, quick reprint and advance-invoice flag of the issue.
    void KasujStanWydania();
    // "Nowy dokument": lines, header and fund cleared.
    void NowyDokument();
    void OtworzPodrecznik();

    PanelNaglowka* naglowek_ = nullptr;
    PanelPozycji* pozycje_ = nullptr;
    PanelSum* sumy_ = nullptr;
    QAction* miPodrecznik = nullptr;
    QPushButton* bbtnDrukuj = nullptr;
    QPushButton* bbtnEmail = nullptr;
    QPushButton* bbtnPoczekalnia = nullptr;
    QPushButton* bbtnRejestr = nullptr;
    QPushButton* bbtnWyjscie = nullptr;
    // Reprint mode: the label with the number taken back from the register and
    // the button that ends the mode.
    QLabel* lblPonownyWydruk = nullptr;
    QPushButton* sbNumerRidozizPonownie = nullptr;
    // Shown for a correction in progress; its visibility marks correction mode.
    QLabel* pnlKorekta = nullptr;

    // Issue: the windowless issue run with this window's state and windows.
    class PytaniaOkna;
    bool WydajDokument();
    // The document in progress for an issue; a failure to read its lines is told.
    std::optional<tessavo::Dokument> DokumentDoWydania();
    // One run of the issue (`przebieg`: printing or e-mail) on the document in
    // progress, its result taken back; true when it was issued.
    bool UruchomWydanie(WynikWydania (*przebieg)(const tessavo::Dokument&, KontekstWydania&, PytaniaWydania&));
    KontekstWydania KontekstWydaniaOkna() const;
    // The run's document shown, its state kept for the next run.
    void PrzyjmijWydanie(const tessavo::Dokument& przed, const WynikWydania& w);
    bool szybkiWydruk_ = false;
    // The register's hand-back commands filled in.
    void UstawPowrotZRejestru(UslugiRejestru& u);
    // After the register closed: the handed-back lines taken in place of the
    // working ones, a correction's lines prepared; true when there were any.
    bool PrzejmijPozycjeZRejestru();
    // Steps 2-4 of the register button, run when the register has closed.
    void PoZamknieciuRejestru();
    bool rejestrZWydania_ = false;
    bool przejetoZRejestru_ = false;
    qint64 numerDoZalacznika_ = 0;
    QString numerRecznyDoZalacznika_;
    // The number of the document last issued since the program started.
    qint64 ostatnioWydany_ = 0;
    // The document's numbers and issue values no control shows.
    qint64 numerDokumentu_ = 0;
    QString numerReczny_;
    qint64 numerParagonu_ = 0;
    bool zaplaconoGotowka_ = false;

    // The document taken from a waiting room, held until it is parked again,
    // cleared, replaced or the window goes.
    tessavo::TrzymanieDokumentu trzymanyZPoczekalni_;

    bool utworzony_ = false;
    bool zamkniety_ = false;
};

// The program's after-correction lines: the main window's PrzeliczKorekte.
void PrzeliczKorekteOknaGlownego();

// The program's main window reopens its register for an issue after a quick
// reprint (UslugiWydania::OtworzRejestr); false when there is no main window.
bool OtworzRejestrOknaGlownego();
