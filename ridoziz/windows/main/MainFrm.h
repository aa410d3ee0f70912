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
    // PrzeliczNaPLN and the printed currency lines for the totals as they stand.
    bool PrzygotujLinieWaluty(bool wydruk);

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

signals:
    // A value of the header changed by the lines (reverse charge, supply
    // abroad, split payment, paid amount).
    void stanNaglowkaZmieniony();

protected:
    void closeEvent(QCloseEvent* zdarzenie) override;

private:
    const Uslugi& uslugi_;
    // The chooser's "Podgląd": the document in progress in the main preview.
    void PodgladWzoru(const QString& wzor);
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void PokazPanelKorekty();
    bool SprawdzHasloWejscia();
    bool EdytujUstawienia();
    void PokazKomunikatyProducenta();
    // Ends a correction in progress.
    void KasujKorekte();
    // "Nowy dokument": lines, header and fund cleared.
    void NowyDokument();
    void OtworzPodrecznik();

    PanelNaglowka* naglowek_ = nullptr;
    PanelPozycji* pozycje_ = nullptr;
    PanelSum* sumy_ = nullptr;
    QAction* miPodrecznik = nullptr;
    QPushButton* bbtnDrukuj = nullptr;
    QPushButton* bbtnEmail = nullptr;
    QPushButton* bbtnWyjscie = nullptr;
    // Reprint mode: the label with the number taken back from the register and
    // the button that ends the mode.
    QLabel* lblPonownyWydruk = nullptr;
    QPushButton* sbNumerRidozizPonownie = nullptr;
    // Shown for a correction in progress; its visibility marks correction mode.
    QLabel* pnlKorekta = nullptr;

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
