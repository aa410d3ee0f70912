// The correction in progress (the after-correction lines, its exact totals)
// and the synthetic invoice that stands one line per rate in for the lines.
#include "MainFrm.h"
#include "MainFrmWewn.h"

#include "KorektaWToku.h"
#include "PanelPozycji.h"
#include "PanelSum.h"

#include "Komunikaty.h"
#include "Korekta.h"
#include "Liczniki.h"
#include "Log.h"
#include "PozycjeDokumentu.h"
#include "RekordPozycji.h"
#include "UkladyTabel.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;

namespace {

// Callers open or delete the path returned here instead of joining folder and name themselves,
// since the spelling on disk may differ from `nazwa`. Nullopt means no such file.
std::optional<fs::path> PlikRoboczy(const char* nazwa)
{
    return tessavo::pliki::znajdzWKatalogu(P(KatalogRoboczy), nazwa);
}

// Deletion goes through the error_code overload, so a missing or locked file throws nothing. The
// catch blocks below depend on this: a throw here would replace the exception being reported.
void UsunCicho(const fs::path& p)
{
    std::error_code ec;
    fs::remove(p, ec);
}

// Every line of a lines table of the working folder, checked whole first: a
// damaged or foreign file is thrown, naming it. Missing: nullopt.
std::optional<std::vector<PozycjaDokumentu>> CzytajLinie(const char* nazwa)
{
    const auto plik = PlikRoboczy(nazwa);
    if (!plik) return std::nullopt;
    xb::Tabela t = xb::Tabela::otworzPlik(*plik, xb::Tryb::Wspolny);
    if (!JestUklademPozycji(t.pola()))
        throw NiePlikPozycji("Plik " + plik->string() + " nie jest plikiem pozycji towarowych.");
    std::vector<PozycjaDokumentu> linie;
    // The temporary list lives until the loop ends, so each line can be moved out of it instead of
    // copied.
    for (WierszPozycji& w : CzytajWszystkiePozycje(t)) linie.push_back(std::move(w.pozycja));
    return linie;
}

// A new lines table `plik` from the empty template with `linie`, whole or not at all.
void ZapiszLinie(const fs::path& plik, const std::vector<PozycjaDokumentu>& linie)
{
    // A leftover from an interrupted run is removed first, so the template is copied to a free
    // name.
    UsunCicho(plik);
    try {
        if (!KopiujPlik(PlikProgramu("pozycje"), Q(plik.string())))
            throw std::runtime_error("Nie można skopiować pustego wzorca pozycji do pliku " + plik.string());
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
        for (const PozycjaDokumentu& p : linie) {
            t.dopisz();
            ZapiszPozycje(t, p);
            t.zatwierdz();
        }
        // Closed inside the try, so that an exception from closing also discards the file.
        t.zamknij();
    } catch (...) {
        // Unwinding has already destroyed `t` here, so the table object no longer stands in the
        // way of the delete.
        UsunCicho(plik);
        throw;
    }
}

// `nowy` renamed to `nazwa` in the working folder; another spelling of the name goes first.
void Podmien(const fs::path& nowy, const char* nazwa)
{
    const fs::path cel = P(KatalogRoboczy) / nazwa;
    // If the disk holds POKOREKCIE.DBF and the target is pokorekcie.dbf, the paths differ and the
    // old file is deleted, otherwise both could remain side by side. With the same spelling, it
    // stays until the rename replaces it.
    if (const auto stary = PlikRoboczy(nazwa); stary && *stary != cel) UsunCicho(*stary);
    std::error_code ec;
    fs::rename(nowy, cel, ec);
    if (ec) {
        UsunCicho(nowy);
        throw std::runtime_error("Nie można zapisać pliku " + cel.string() + ": " + ec.message());
    }
}

// Shared by SumyWToku and PrzeliczKorekte, so the totals and the saved after-correction lines are
// worked out under the same options.
UstawieniaKorekty UstawieniaKorektyWToku()
{
    UstawieniaKorekty u;
    u.WarunekRecnoKor = Ustawienia.Lokalne.WarunekRecnoKor;
    u.DrukujPozycjeZeroweWKorektach = Ustawienia.Wspolne.DrukujPozycjeZeroweWKorektach;
    u.Pozycji = UstawieniaLinii();
    return u;
}

}  // namespace

// For a correction the after-lines are rebuilt in memory from korekta.dbf and `linie`;
// pokorekcie.dbf is not read, so the totals don't depend on PrzeliczKorekte having run. A damaged
// korekta.dbf throws to the caller.
SumyDokumentu SumyWToku(std::span<const PozycjaDokumentu> linie, const UstawieniaSum& u)
{
    const RodzajKorekty rodzaj = RodzajKorektyZOpisu(Ustawienia.Nabywca.OpisDokumentuKorygowanego);
    if (rodzaj == RodzajKorekty::Brak) return PrzeliczSumy(linie, u);
    // A missing korekta.dbf counts as no lines before the correction, not as an error.
    const std::vector<PozycjaDokumentu> przed = CzytajLinie("korekta.dbf").value_or(std::vector<PozycjaDokumentu>{});
    const auto po = PozycjePoKorekcie(przed, linie, rodzaj, UstawieniaKorektyWToku());
    return SumyKorekty(przed, po, u);
}

// ---- After-correction lines ---------------------------------------------------------

void TMainFrm::PrzeliczKorekte()
{
    // The kind of correction is derived from the description text in the settings. Brak means an
    // ordinary document, and any existing pokorekcie.dbf is then left alone.
    const RodzajKorekty rodzaj = RodzajKorektyZOpisu(Ustawienia.Nabywca.OpisDokumentuKorygowanego);
    if (rodzaj == RodzajKorekty::Brak) return;
    try {
        const std::vector<PozycjaDokumentu> przed =
            CzytajLinie("korekta.dbf").value_or(std::vector<PozycjaDokumentu>{});
        std::vector<PozycjaDokumentu> robocze;
        // Read through the table already open: the window holds Pozycje.dbf exclusively, so
        // opening it a second time would fail.
        for (WierszPozycji& w : CzytajWszystkiePozycje(apPozycje)) robocze.push_back(std::move(w.pozycja));
        // Written under a side name and swapped in last, so a failure while reading or writing
        // leaves the previous pokorekcie.dbf in place.
        const fs::path nowy = P(KatalogRoboczy) / "pokorekcie_nowy.dbf";
        ZapiszLinie(nowy, PozycjePoKorekcie(przed, robocze, rodzaj, UstawieniaKorektyWToku()));
        Podmien(nowy, "pokorekcie.dbf");
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie można przygotować pozycji po korekcie:\r\n") + Q(e.what()));
    }
}

// Stops at the first main window found; without one nothing happens.
void PrzeliczKorekteOknaGlownego()
{
    // the one main window holds the working lines
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* o = qobject_cast<TMainFrm*>(w)) return o->PrzeliczKorekte();
}

// ---- Synthetic invoice --------------------------------------------------------------

void TMainFrm::DodajMenuSyntetycznej()
{
    UtworzFaktureSyntetyczna1 = new QAction(QStringLiteral("Utwórz fakturę syntetyczną"), this);
    UtworzFaktureSyntetyczna1->setObjectName("UtworzFaktureSyntetyczna1");
    WrocDoRidozizZrodlowej1 = new QAction(QStringLiteral("Wróć do ridoziz źródłowej"), this);
    WrocDoRidozizZrodlowej1->setObjectName("WrocDoRidozizZrodlowej1");
    connect(UtworzFaktureSyntetyczna1, &QAction::triggered, this, &TMainFrm::UtworzFaktureSyntetyczna1Click);
    connect(WrocDoRidozizZrodlowej1, &QAction::triggered, this, &TMainFrm::WrocDoRidozizZrodlowej1Click);
    QMenu* menu = nullptr;
    // Matched by the exact text, ampersand included. If the menu's text changes elsewhere, this
    // finds nothing and a second menu is added.
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("&Pozycje")) menu = a->menu();
    if (!menu) menu = menuBar()->addMenu(QStringLiteral("&Pozycje"));
    menu->addSeparator();
    menu->addActions({UtworzFaktureSyntetyczna1, WrocDoRidozizZrodlowej1});
}

namespace {
// The input box: the description edited in place; false when cancelled.
bool PodajOpisSyntetycznej(QWidget* rodzic, QString& opis)
{
    QDialog d(rodzic);
    d.setObjectName("dlgOpisSyntetycznej");
    d.setWindowTitle(QStringLiteral("Generowanie ridoziz syntetycznej"));
    auto* uklad = new QVBoxLayout(&d);
    uklad->addWidget(new QLabel(QStringLiteral("Podaj opis pozycji dla ridoziz syntetycznej:"), &d));
    auto* pole = new QLineEdit(opis, &d);
    pole->setObjectName("edtOpis");
    uklad->addWidget(pole);
    auto* przyciski = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    przyciski->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
    przyciski->button(QDialogButtonBox::Cancel)->setObjectName("btnAnuluj");
    uklad->addWidget(przyciski);
    QObject::connect(przyciski, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(przyciski, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // `opis` is changed only after acceptance, so cancelling leaves the caller's text intact. An
    // empty text is accepted.
    if (SerwisKomunikatowProgramu().WykonajOkno(d) != QDialog::Accepted) return false;
    opis = pole->text();
    return true;
}
}  // namespace

void TMainFrm::UtworzFaktureSyntetyczna1Click()
{
    // The presence of PozycjeOrg.dbf is the only mark that the synthetic lines are in place, and
    // being on disk it outlasts a restart. Without this check a second run would replace the saved
    // source lines with synthetic ones.
    if (PlikRoboczy("PozycjeOrg.dbf")) {
        PokazBlad(QStringLiteral("Faktura syntetyczna jest już właśnie utworzona."));
        return;
    }
    QString opis = Ustawienia.Wspolne.OpisSyntetycznej;
    if (!PodajOpisSyntetycznej(this, opis)) return;
    // Kept as the proposal for next time, even if the steps below fail.
    Ustawienia.Wspolne.OpisSyntetycznej = opis;
    ZapiszLog(QString(), QStringLiteral("Tworzenie pliku pozycji towarowych sumarycznych"), QString());

    const fs::path roboczy = P(KatalogRoboczy);
    const fs::path sum = roboczy / "PozycjeSum.dbf";
    const fs::path org = roboczy / "PozycjeOrg.dbf";
    const fs::path orgNowy = roboczy / "PozycjeOrg_nowy.dbf";
    try {
        // unit and the "-"/"oo" rate of the current line
        QString jm, stawkaZl = QStringLiteral("-");
        // With no current record the unit stays empty and the rate "-". A current line with " oo "
        // gives "oo"; one with "23" leaves "-".
        if (apPozycje.otwarta() && !apPozycje.eof() && apPozycje.numerRekordu() != 0) {
            const PozycjaDokumentu biezaca = CzytajPozycje(apPozycje);
            jm = biezaca.JM;
            if (biezaca.VAT.trimmed() == u"-" || biezaca.VAT.trimmed() == u"oo") stawkaZl = biezaca.VAT.trimmed();
        }
        // The synthetic lines are built from sumy_->Sumy, so the totals must be brought up to date
        // first.
        sumy_->PrzeliczSumy();
        UstawieniaSum u;
        u.ZaokrObliczen = Ustawienia.Wspolne.ZaokrObliczen;
        ZapiszLinie(sum, PozycjeSyntetyczne(sumy_->Sumy, opis, jm, stawkaZl, u));
        // the source lines kept beside, then the synthetic ones renamed in
        if (!KopiujPlik(Q(apPozycje.sciezka().string()), Q(orgNowy.string())))
            throw std::runtime_error("Nie można skopiować pozycji do pliku " + org.string());
        // PozycjeOrg.dbf appears under its final name only once the copy has succeeded, so a
        // half-made copy can't pass for the mark.
        fs::rename(orgNowy, org);
        try {
            ZastapTabele(apPozycje, sum);
        } catch (...) {
            // The swap failed, so the mark goes too; left behind, it would block the next attempt
            // as already created.
            UsunCicho(org);
            throw;
        }
    } catch (const std::exception& e) {
        UsunCicho(sum);
        UsunCicho(orgNowy);
        PokazBlad(QStringLiteral("Nie udało się utworzyć ridoziz syntetycznej:\r\n") + Q(e.what()));
    }
    // Reached after a failure as well, so the panels are refreshed from whatever the table then
    // holds.
    pozycje_->OdswiezPozycje();
    sumy_->PrzeliczSumy();
    pozycje_->UstawPrzyciskiPozycji();
}

void TMainFrm::WrocDoRidozizZrodlowej1Click()
{
    const auto org = PlikRoboczy("PozycjeOrg.dbf");
    if (!org) {
        PokazBlad(QStringLiteral("Brak możliwości odtworzenia ridoziz źródłowej."));
        return;
    }
    try {
        // checked whole before anything changes
        (void)CzytajLinie("PozycjeOrg.dbf");
        const fs::path nowy = P(KatalogRoboczy) / "PozycjeOrg_wraca.dbf";
        UsunCicho(nowy);
        // Renaming takes the mark away before the swap, and the file then serves as the
        // replacement table.
        fs::rename(*org, nowy);
        try {
            ZastapTabele(apPozycje, nowy);
        } catch (...) {
            std::error_code ec;
            // Put back under its old name so the command can be tried again. The error_code form
            // keeps the swap's own exception as the one shown.
            fs::rename(nowy, *org, ec);
            throw;
        }
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie można odtworzyć ridoziz źródłowej z pliku ") + Q(org->string()) + QStringLiteral(":\r\n")
                  + Q(e.what()));
        return;
    }
    pozycje_->OdswiezPozycje();
    sumy_->PrzeliczSumy();
    pozycje_->UstawPrzyciskiPozycji();
}
