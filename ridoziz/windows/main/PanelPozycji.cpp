/*
 * Shows the lines of a document in a grid and lets the user add, change, insert, delete, save and
 * load them. The table apPozycje holds the lines, and the grid model is reloaded from it after a
 * change. Adding and correcting fill the shared Bufor, run the edit dialog on it, and write it to
 * a record opened by dopisz or edytuj and closed by zatwierdz, or by anuluj after an error. Work
 * on the current line starts with IdzDoBiezacej, which turns the grid row into a table record.
 * Discount, flags and seller options are shared with the rest of the program through Ustawienia.
 */
#include "PanelPozycji.h"
#include "MainFrmWewn.h"

#include "Dokument.h"
#include "RekordPozycji.h"

#include "EdytujTowar.h"
#include "ModelPozycji.h"
#include "OknaDodatkowe.h"
#include "Pliki.h"
#include "PozycjeDokumentu.h"
#include "Tabela.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Log.h"
#include "Naglowek.h"
#include "Ustawienia.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using namespace tessavo;
namespace xb = tessavo::xbase;
namespace fs = std::filesystem;

namespace {

const QString TytulUsuwania = QStringLiteral("Usuwanie pozycji ridoziz");
// Section name used for both reading and saving the widths; the two must agree or saved widths are
// not found again.
const QString SekcjaSzerokosci = QStringLiteral("PozycjeColumnWidth");

}  // namespace

PanelPozycji::PanelPozycji(xb::Tabela& pozycje, const Uslugi& uslugi, QWidget* rodzic)
    : QWidget(rodzic), apPozycje(pozycje), uslugi_(uslugi)
{
    QWidget* srodek = this;
    modelPozycji = new ModelPozycji(this);
    dbgPozycje = new QTableView(srodek);
    dbgPozycje->setObjectName("dbgPozycje");
    // The model is attached before any width or hidden flag is set, because the header's sections
    // come from the model's columns.
    dbgPozycje->setModel(modelPozycji);
    dbgPozycje->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPozycje->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPozycje->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPozycje->setAlternatingRowColors(true);
    dbgPozycje->verticalHeader()->hide();
    dbgPozycje->verticalHeader()->setDefaultSectionSize(dbgPozycje->fontMetrics().height() + 6);
    dbgPozycje->horizontalHeader()->setHighlightSections(false);
    dbgPozycje->setColumnWidth(ModelPozycji::Lp, dbgPozycje->fontMetrics().averageCharWidth() * 4 + 14);
    for (int k : {ModelPozycji::Towar3, ModelPozycji::Sww, ModelPozycji::Tluszcz, ModelPozycji::WartoscZakupu,
                  ModelPozycji::Zysk})
        dbgPozycje->setColumnHidden(k, true);
    // Lets eventFilter see a key press before the grid handles it.
    dbgPozycje->installEventFilter(this);
    connect(dbgPozycje, &QTableView::doubleClicked, this, [this] { PoprawPozycje(); });

    auto przycisk = [srodek](const char* nazwa, const QString& tekst) {
        auto* b = new QPushButton(tekst, srodek);
        b->setObjectName(nazwa);
        return b;
    };
    bbtnDodaj = przycisk("bbtnDodaj", QStringLiteral("Dodaj pozycję"));
    bbtnPopraw = przycisk("bbtnPopraw", QStringLiteral("Popraw"));
    bbtnUsun = przycisk("bbtnUsun", QStringLiteral("Usuń"));
    bbtnUsunAll = przycisk("bbtnUsunAll", QStringLiteral("Usuń wszystkie"));
    auto* kolumna = new QVBoxLayout;
    for (QPushButton* b : {bbtnDodaj, bbtnPopraw, bbtnUsun, bbtnUsunAll}) kolumna->addWidget(b);
    kolumna->addStretch();
    auto* srodkowy = new QHBoxLayout(this);
    srodkowy->setContentsMargins(0, 0, 0, 0);
    srodkowy->addWidget(dbgPozycje, 1);
    srodkowy->addLayout(kolumna);

    // Adding each action to the panel itself makes its shortcut work in the window without relying
    // on the menu. An omitted shortcut gives an empty key sequence, so the action has none.
    auto akcja = [this](const char* nazwa, const QString& tekst, QKeySequence skrot = {}) {
        auto* a = new QAction(tekst, this);
        a->setObjectName(nazwa);
        a->setShortcut(skrot);
        addAction(a);
        return a;
    };
    miDodaj = akcja("miDodaj", QStringLiteral("Dodaj pozycję"), QKeySequence(Qt::Key_Insert));
    miPopraw = akcja("miPopraw", QStringLiteral("Popraw"));
    miUsun = akcja("miUsun", QStringLiteral("Usuń"), QKeySequence(Qt::Key_Delete));
    miUsunAll = akcja("miUsunAll", QStringLiteral("Usuń wszystkie"));
    miWstawpozycje = akcja("miWstawpozycje", QStringLiteral("Wstaw pozycję"));
    miZapisz = akcja("miZapisz", QStringLiteral("Zapisz pozycje do pliku"));
    miOtworz = akcja("miOtworz", QStringLiteral("Otwórz pozycje z pliku"));
    PokazZysk = akcja("PokazZysk", QStringLiteral("Zysk - pokaż/ukryj"), QKeySequence(Qt::Key_F3));
    miDodajDoPoczekalni = akcja("miDodajDoPoczekalni", QStringLiteral("Dodaj do poczekalni"));

    connect(miDodaj, &QAction::triggered, this, [this] { DodajPozycje(); });
    connect(bbtnDodaj, &QPushButton::clicked, this, [this] { DodajPozycje(); });
    connect(miPopraw, &QAction::triggered, this, &PanelPozycji::PoprawPozycje);
    connect(bbtnPopraw, &QPushButton::clicked, this, &PanelPozycji::PoprawPozycje);
    connect(miUsun, &QAction::triggered, this, &PanelPozycji::UsunPozycje);
    connect(bbtnUsun, &QPushButton::clicked, this, &PanelPozycji::UsunPozycje);
    // the reprint mode ends whatever the answer was
    auto usunWszystkie = [this] {
        UsunWszystkiePozycje(true);
        emit wylaczTrybPonownegoWydruku();
    };
    connect(miUsunAll, &QAction::triggered, this, usunWszystkie);
    connect(bbtnUsunAll, &QPushButton::clicked, this, usunWszystkie);
    connect(miWstawpozycje, &QAction::triggered, this, &PanelPozycji::WstawPozycje);
    connect(miZapisz, &QAction::triggered, this, &PanelPozycji::ZapiszPozycjeDoPliku);
    connect(miOtworz, &QAction::triggered, this, &PanelPozycji::OtworzPozycjeZPliku);
    connect(PokazZysk, &QAction::triggered, this, &PanelPozycji::PrzelaczZysk);
    connect(miDodajDoPoczekalni, &QAction::triggered, this, &PanelPozycji::dodajDoPoczekalni);
}

// The menu gets the same action objects that the panel owns, so enabling or disabling one in
// UstawPrzyciskiPozycji changes the menu entry and the shortcut together.
void PanelPozycji::DodajMenu(QMenuBar* pasek)
{
    QMenu* menu = pasek->addMenu(QStringLiteral("&Pozycje"));
    menu->addActions({miDodaj, miPopraw, miWstawpozycje, miUsun, miUsunAll});
    menu->addSeparator();
    menu->addActions({miZapisz, miOtworz, miDodajDoPoczekalni});
    menu->addSeparator();
    menu->addAction(PokazZysk);
}

int PanelPozycji::LiczbaPozycji() const { return modelPozycji->rowCount(); }

// For a VAT-exempt seller the net and VAT columns are hidden, and the remaining amount column is
// titled as a plain value instead of a gross one.
void PanelPozycji::Uklad()
{
    const bool zwolniony = Ustawienia.Sprzedawca.ZwolnionyzVAT;
    dbgPozycje->setColumnHidden(ModelPozycji::Netto, zwolniony);
    dbgPozycje->setColumnHidden(ModelPozycji::Vat, zwolniony);
    modelPozycji->UstawTytulBrutto(zwolniony ? QStringLiteral("Wartość") : QStringLiteral("Wartość brutto"));
}

// Appends to d.Pozycje without clearing it, so the caller should pass a document whose lines are
// still empty. A closed table adds nothing.
void PanelPozycji::Wypelnij(tessavo::Dokument& d) const
{
    // reading the lines moves no record: the table is the same afterwards
    if (apPozycje.otwarta())
        for (::WierszPozycji& w : CzytajWszystkiePozycje(apPozycje)) d.Pozycje.push_back(std::move(w.pozycja));
}

void PanelPozycji::Pokaz(const tessavo::Dokument& d)
{
    if (apPozycje.otwarta()) {
        try {
            // the working lines are rewritten only when they are not the document's already
            std::vector<PozycjaDokumentu> teraz;
            for (WierszPozycji& w : CzytajWszystkiePozycje(apPozycje)) teraz.push_back(std::move(w.pozycja));
            // The comparison covers order as well as content: the same lines in another sequence
            // are written again.
            if (teraz == d.Pozycje) {
                OdswiezPozycje();
                UstawPrzyciskiPozycji();
                return;
            }
            // whole or not at all: a stop leaves the old lines or the new ones
            ZastapPozycje(apPozycje, d.Pozycje, P(KatalogRoboczy) / "pozycje_.dbf");
        } catch (const std::exception& e) {
            // After a failed write the code goes on to the refresh below, so the grid shows what
            // the table holds and not what was asked for.
            PokazBlad(QStringLiteral("Nie udało się zapisać pozycji:\r\n") + Q(e.what()));
        }
    }
    OdswiezPozycje();
    UstawPrzyciskiPozycji();
}

void PanelPozycji::WczytajSzerokosciKolumn()
{
    QList<int> szerokosci;
    // The current widths go into the list before the stored ones are read, so an entry that the
    // reader leaves alone keeps its present width.
    for (int k = 0; k < ModelPozycji::LiczbaKolumn; ++k) szerokosci << dbgPozycje->columnWidth(k);
    CzytajSzerokosciKolumn(szerokosci, SekcjaSzerokosci, KatalogRoboczy + QStringLiteral("/widok.ini"));
    // A stored 0 means the column was hidden when the widths were saved, so it is skipped. For
    // example, a profit column saved while hidden keeps its present width if it is visible at the
    // next load. The size check guards against a list shorter than the column count.
    for (int k = 0; k < ModelPozycji::LiczbaKolumn && k < szerokosci.size(); ++k)
        if (!dbgPozycje->isColumnHidden(k) && szerokosci[k] > 0) dbgPozycje->setColumnWidth(k, szerokosci[k]);
}

void PanelPozycji::ZapiszSzerokosciKolumnPozycji()
{
    QList<int> szerokosci;
    // a hidden column has no width to keep
    for (int k = 0; k < ModelPozycji::LiczbaKolumn; ++k)
        szerokosci << (dbgPozycje->isColumnHidden(k) ? 0 : dbgPozycje->columnWidth(k));
    try {
        ZapiszSzerokosciKolumn(szerokosci, SekcjaSzerokosci, KatalogRoboczy + QStringLiteral("/widok.ini"));
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się zapisać szerokości kolumn:\r\n") + Q(e.what()));
    }
}

// ---- Lines -----------------------------------------------------------------------

int PanelPozycji::BiezacyWiersz() const
{
    const QModelIndex i = dbgPozycje->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// The tests run in this order because the model is asked for a record number only with a valid
// row, and the table is moved only when open. On false the table must not be read as if it stood
// on the chosen line.
bool PanelPozycji::IdzDoBiezacej()
{
    const int w = BiezacyWiersz();
    return w >= 0 && apPozycje.otwarta() && apPozycje.idzDo(modelPozycji->rekord(w));
}

// Reloads the grid and selects a row. A negative argument keeps the current row; a number past the
// end selects the last. With 5 lines, INT_MAX becomes 4, and -1 with no current row becomes 0.
void PanelPozycji::OdswiezPozycje(int wiersz)
{
    // Read before the model is reloaded, since a reload can drop the view's current index.
    if (wiersz < 0) wiersz = BiezacyWiersz();
    if (!apPozycje.otwarta()) {
        modelPozycji->wyczysc();
        return;
    }
    try {
        modelPozycji->odswiez(apPozycje, UstawieniaLinii());
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie można odczytać pozycji dokumentu:\r\n") + Q(e.what()));
    }
    const int ile = modelPozycji->rowCount();
    // std::clamp needs a lower bound no greater than the upper one; with no rows the upper bound
    // would be -1.
    if (ile == 0) return;
    wiersz = std::clamp(wiersz, 0, ile - 1);
    dbgPozycje->setCurrentIndex(modelPozycji->index(wiersz, ModelPozycji::Towar1));
    dbgPozycje->selectRow(wiersz);
}

// Common ending of the line operations. The button update refreshes the grid once more with -1,
// which keeps the row selected here, and the signal goes out only after grid and buttons match the
// table.
void PanelPozycji::PoZmianiePozycji(int wiersz)
{
    OdswiezPozycje(wiersz);
    UstawPrzyciskiPozycji();
    emit pozycjeZmienione();
    dbgPozycje->setFocus();
}

// Only raises the flag; writing a later line with another rate does not lower it through
// PoWpisaniuStawki.
void PanelPozycji::ZaznaczOdwrotneObciazenie()
{
    Ustawienia.Kontrolki.JPKFA.P_18 = true;
    emit stanNaglowkaZmieniony();
}

void PanelPozycji::ZaznaczDostawePozaKrajem()
{
    Ustawienia.Kontrolki.JPKFA.DTUPTK = true;
    emit stanNaglowkaZmieniony();
}

// After a line was written with this rate: reverse charge checks its box, an
// exempt line gets the JPK_FA notice.
void PanelPozycji::PoWpisaniuStawki(const QString& vat)
{
    if (vat == u"oo") ZaznaczOdwrotneObciazenie();
    if (vat == u"zw" && !Ustawienia.Lokalne.NiePokazujJPKFAzwInfo) OknaDodatkoweProgramu(uslugi_).PokazInfoZwolnienie();
}

// Returns true only when a new record has been written, which WstawPozycje relies on before moving
// that record. Bufor.Rodzaj is the one field left from earlier use that PoprawPozycje also takes
// care to keep.
bool PanelPozycji::DodajPozycje()
{
    if (!apPozycje.otwarta()) {
        PokazBlad(QStringLiteral("Plik pozycji dokumentu nie jest otwarty."));
        return false;
    }
    const bool zwolniony = Ustawienia.Sprzedawca.ZwolnionyzVAT;
    Bufor.Towar1.clear();
    Bufor.Towar2.clear();
    Bufor.Towar3.clear();
    Bufor.Kategoria.clear();
    Bufor.SWW.clear();
    Bufor.JM.clear();
    // Suggests the rate and code from those of the last line added, the exemption and the two
    // header flags, so the order of adding lines influences what the dialog offers.
    const StawkaIKod s = StawkaNowejPozycji(QDate::currentDate(), zwolniony, OstatniaStawkaVAT, OstatniKodJPK,
                                            Ustawienia.Kontrolki.JPKFA.P_18, Ustawienia.Kontrolki.JPKFA.DTUPTK);
    Bufor.VAT = s.VAT;
    Bufor.KodJPK = s.KodJPK;
    Bufor.KorekBrut = Bufor.Netto1 = Bufor.Netto2 = Bufor.Tluszcz = Bufor.Zakup = Bufor.WNetto = Money();
    Bufor.Ilosc = 1;
    Bufor.ESI = false;
    Bufor.Stan = 0;
    Bufor.KodTowaru = 0;
    Bufor.Upust = Ustawienia.Nabywca.Upust;

    // On cancel no record has been opened yet, so there is nothing to undo in the table; listeners
    // are still told to recompute.
    if (!EdytujPozycje(Bufor, false, true, window(), uslugi_)) {
        emit pozycjeZmienione();
        dbgPozycje->setFocus();
        return false;
    }
    // The discount travels both ways: the document's value was offered in the dialog, and the
    // accepted one becomes the document's for the next line.
    Ustawienia.Nabywca.Upust = Bufor.Upust;
    WyjdzZTrybuPonownegoWydruku();
    try {
        apPozycje.dopisz();
        // An empty rate is reported but does not stop the write; the line is saved without it.
        if (Bufor.VAT.trimmed().isEmpty())
            PokazBlad(zwolniony ? QStringLiteral("Błąd zapisu pola VAT") : QStringLiteral("Brak stawki VAT"));
        ZapiszBufor(apPozycje, Bufor, Ustawienia.Nabywca.Upust);
        // WstawPozycje uses this field to mark the line to insert before. A new record gets 0, so
        // it cannot be taken for the marked one.
        apPozycje.ustawCalkowita("DO_KLUCZ", 0);
        apPozycje.zatwierdz();
    } catch (const std::exception& e) {
        // The state is tested because the error may have come when no record was being edited;
        // otherwise the half-filled record has to be cancelled before the table is used again.
        if (apPozycje.otwarta() && apPozycje.stan() != xb::Stan::Przegladanie) apPozycje.anuluj();
        PokazBlad(QStringLiteral("Nie udało się zapisać pozycji:\r\n") + Q(e.what()));
        PoZmianiePozycji(-1);
        return false;
    }
    // Remembered only after the record is committed, so a cancelled or failed line does not change
    // the next suggestion.
    OstatniaStawkaVAT = Bufor.VAT;
    OstatniKodJPK = Bufor.KodJPK;
    PoWpisaniuStawki(Bufor.VAT);
    if (Bufor.KodJPK == u"K_11") ZaznaczDostawePozaKrajem();
    // The new record is the last one, and INT_MAX is clamped to its row.
    PoZmianiePozycji(INT_MAX);
    return true;
}

void PanelPozycji::PoprawPozycje()
{
    const int wiersz = BiezacyWiersz();
    if (!IdzDoBiezacej()) return;
    // The dialog may move the table, so the record number is kept and used to return to the same
    // line before writing.
    const uint32_t rekord = apPozycje.numerRekordu();
    try {
        // Read into a separate buffer first: if the read throws, Bufor still holds its earlier
        // contents. Rodzaj is then carried over, as it is not to come from the record.
        const BuforPozycji z = BuforZRekordu(apPozycje);
        const QString rodzaj = Bufor.Rodzaj;
        Bufor = z;
        Bufor.Rodzaj = rodzaj;
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
        return;
    }
    // the line's discount becomes the document's, for the next line too
    Ustawienia.Nabywca.Upust = Bufor.Upust;
    Bufor.Netto1 = Money();
    Bufor.Stan = 0;
    if (EdytujPozycje(Bufor, false, true, window(), uslugi_)) {
        Ustawienia.Nabywca.Upust = Bufor.Upust;
        WyjdzZTrybuPonownegoWydruku();
        try {
            // Thrown into the handler below, so a vanished line ends in the same message as a
            // failed write, and no other record is overwritten.
            if (!apPozycje.idzDo(rekord)) throw std::runtime_error("Pozycja zniknęła z pliku pozycji.");
            apPozycje.edytuj();
            ZapiszBufor(apPozycje, Bufor, Ustawienia.Nabywca.Upust);
            apPozycje.zatwierdz();
            PoWpisaniuStawki(Bufor.VAT);
        } catch (const std::exception& e) {
            if (apPozycje.otwarta() && apPozycje.stan() != xb::Stan::Przegladanie) apPozycje.anuluj();
            PokazBlad(QStringLiteral("Nie udało się zapisać pozycji:\r\n") + Q(e.what()));
        }
    }
    // Runs after a cancel too, because the document's discount was already replaced by the line's
    // before the dialog opened.
    PoZmianiePozycji(wiersz);
}

void PanelPozycji::UsunPozycje()
{
    // The row number is taken before deletion and reused after it. Deleting row 2 of 0 to 4
    // selects the line that was row 3; deleting row 4 selects row 3 by the clamp.
    const int wiersz = BiezacyWiersz();
    if (modelPozycji->rowCount() == 0 || !apPozycje.otwarta()) {
        PokazBlad(QStringLiteral("Brak pozycji do usunięcia"), TytulUsuwania);
        dbgPozycje->setFocus();
        return;
    }
    if (!IdzDoBiezacej()) return;
    // The name is needed by both the question and the log entry, and must be read while the record
    // still exists.
    const QString towar = Q(apPozycje.tekst("TOWAR1"));
    if (ZapytajDomyslnieNie(QStringLiteral("Czy chcesz usunąć pozycję \"") + towar + QStringLiteral("\" ?"),
                            TytulUsuwania)
        != WynikTak) {
        dbgPozycje->setFocus();
        return;
    }
    WyjdzZTrybuPonownegoWydruku();
    ZapiszLog(QString(), QStringLiteral("Usuwanie pozycji ridoziz:"), towar);
    try {
        apPozycje.usun();
        // In an xBase table deletion only marks a record; packing removes it and renumbers those
        // behind it. The model's record numbers are then stale until PoZmianiePozycji reloads
        // them.
        apPozycje.pakuj();
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się usunąć pozycji:\r\n") + Q(e.what()));
    }
    PoZmianiePozycji(wiersz);
}

// With pytaj false the question is skipped, but an empty or closed table still gives the message
// and ends the call.
void PanelPozycji::UsunWszystkiePozycje(bool pytaj)
{
    if (modelPozycji->rowCount() == 0 || !apPozycje.otwarta()) {
        PokazBlad(QStringLiteral("Brak pozycji do usunięcia"), TytulUsuwania);
        dbgPozycje->setFocus();
        return;
    }
    if (pytaj
        && ZapytajDomyslnieNie(QStringLiteral("Czy chcesz usunąć wszystkie pozycje ridoziz ?"),
                               QStringLiteral("Usuwanie wszystkich pozycji ridoziz"))
               != WynikTak) {
        dbgPozycje->setFocus();
        return;
    }
    WyjdzZTrybuPonownegoWydruku();
    emit stanWydaniaDoSkasowania();
    try {
        WyczyscPozycje(apPozycje, P(PlikProgramu("pozycje")));
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się usunąć pozycji:\r\n") + Q(e.what()));
        // Returning here keeps the payment, split payment and correction data, since the lines
        // they belong to could not be cleared.
        PoZmianiePozycji(-1);
        return;
    }
    ZapiszLog(QString(), QStringLiteral("Usuwanie wszystkich pozycji ridoziz"), QString());
    KasujStanDokumentu();
}

// Resets what belongs to the document beyond its lines. UsunWszystkiePozycje has already sent the
// first two notices; repeating them makes this method complete when called on its own. It ends
// with PoZmianiePozycji, so callers need no refresh of their own.
void PanelPozycji::KasujStanDokumentu()
{
    WyjdzZTrybuPonownegoWydruku();
    emit stanWydaniaDoSkasowania();
    // the synthetic invoice is abandoned with its source lines
    for (const char* nazwa : {"PozycjeSum.dbf", "PozycjeOrg.dbf"})
        if (const auto p = pliki::znajdzWKatalogu(P(KatalogRoboczy), nazwa)) {
            std::error_code ec;
            // The error_code form does not throw for a file that cannot be removed, so the rest of
            // the reset still runs.
            fs::remove(*p, ec);
        }
    if (UstawZaplaconoWUstawieniach(Money())) emit stanNaglowkaZmieniony();
    // the box and the MPP flag posted with the document go together
    Ustawienia.Kontrolki.Lokalne.SplitPayment = false;
    Ustawienia.JPK.jpk_GTU = UstawSplitPaymentWFlagach(Ustawienia.JPK.jpk_GTU, false);
    emit stanNaglowkaZmieniony();
    emit korektaDoSkasowania();
    PoZmianiePozycji(0);
}

// Inserts in three steps: mark the current line, append a new one, move it before the mark. With
// lines A, B, C and B current, the table becomes A, B, C, N and then A, N, B, C. With no current
// line it is a plain append.
void PanelPozycji::WstawPozycje()
{
    if (!apPozycje.otwarta()) return;
    const int wiersz = BiezacyWiersz();
    if (wiersz < 0 || !IdzDoBiezacej()) {
        DodajPozycje();
        return;
    }
    try {
        apPozycje.edytuj();
        // The mark is kept in the record, so the place survives the table moves and grid reloads
        // that DodajPozycje makes.
        apPozycje.ustawCalkowita("DO_KLUCZ", ZnacznikWstawiania);
        apPozycje.zatwierdz();
    } catch (const std::exception& e) {
        if (apPozycje.stan() != xb::Stan::Przegladanie) apPozycje.anuluj();
        PokazBlad(Q(e.what()));
        return;
    }
    // A cancelled or failed append leaves the mark behind, so it is removed here; otherwise a
    // later insertion could find two marked lines.
    if (!DodajPozycje()) {
        try {
            ZdejmijZnaczniki(apPozycje);
        } catch (const std::exception& e) {
            PokazBlad(Q(e.what()));
        }
        PoZmianiePozycji(wiersz);
        return;
    }
    try {
        PrzeniesOstatniaPrzedZnaczona(apPozycje, P(KatalogRoboczy) / "pozycje_.dbf");
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się wstawić pozycji przed wskazaną; została dopisana na końcu.\r\n")
                  + Q(e.what()));
        // The new line exists but stayed at the end, so the last row is selected.
        PoZmianiePozycji(INT_MAX);
        return;
    }
    // The new line has taken the marked line's place, so the old row number now points to it.
    PoZmianiePozycji(wiersz);
}

void PanelPozycji::UstawUpustPozycji()
{
    if (!apPozycje.otwarta()) return;
    dbgPozycje->setUpdatesEnabled(false);
    try {
        // Any std::exception is caught here, so the call that turns repainting back on is still
        // reached.
        UstawUpustWszystkim(apPozycje, Ustawienia.Nabywca.Upust);
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
    }
    dbgPozycje->setUpdatesEnabled(true);
    OdswiezPozycje(-1);
    emit pozycjeZmienione();
}

// Does nothing unless the seller is exempt; then the rate of the lines already entered is
// overwritten with "0".
void PanelPozycji::UstawStawkiZwolnionego()
{
    if (!Ustawienia.Sprzedawca.ZwolnionyzVAT || !apPozycje.otwarta()) return;
    try {
        UstawStawkeWszystkim(apPozycje, QStringLiteral("0"));
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
    }
    OdswiezPozycje(-1);
    emit pozycjeZmienione();
}

// Refreshes first because the enabled state depends on the row count. If the open table is not
// Pozycje.dbf, compared without regard to case, the buttons keep their previous state.
void PanelPozycji::UstawPrzyciskiPozycji()
{
    OdswiezPozycje(-1);
    if (!apPozycje.otwarta() || !pliki::rowneBezWielkosci(apPozycje.sciezka().filename().string(), "Pozycje.dbf"))
        return;
    const bool sa = modelPozycji->rowCount() > 0;
    for (QAction* a : {miPopraw, miUsun, miWstawpozycje, miUsunAll, miZapisz, miDodajDoPoczekalni, PokazZysk})
        a->setEnabled(sa);
    for (QPushButton* b : {bbtnPopraw, bbtnUsun, bbtnUsunAll}) b->setEnabled(sa);
    const QString opis = Ustawienia.Nabywca.OpisDokumentuKorygowanego;
    // A correction cannot go to the waiting room. If its description contains an underscore,
    // adding, inserting and loading are blocked as well, while correcting and deleting still
    // follow the row count.
    if (!opis.isEmpty()) {
        miDodajDoPoczekalni->setEnabled(false);
        if (opis.contains(u'_')) {
            for (QAction* a : {miOtworz, miDodaj, miWstawpozycje}) a->setEnabled(false);
            bbtnDodaj->setEnabled(false);
        }
    } else {
        // Lifts the blocks left by an earlier correction. miWstawpozycje is not listed because it
        // was already set from the row count above.
        miOtworz->setEnabled(true);
        miDodaj->setEnabled(true);
        bbtnDodaj->setEnabled(true);
    }
}

// At 600 or less only the Tluszcz column is adjusted and the other columns stay as they are. The
// result is a separate test of the screen width: 1024 uses the widest band yet returns false.
bool PanelPozycji::UstawKolumny(int szerokoscEkranu)
{
    const bool rolnicza = Ustawienia.Sprzedawca.FakturaRolnicza;
    dbgPozycje->setColumnHidden(ModelPozycji::Tluszcz, !rolnicza);
    struct Pasmo {
        int towar1, towar1Rolnicza, towar2, towar2Rolnicza;
        bool towar2Widoczny;
        int ilosc, jm, cena, upust;
        bool upustWidoczny;
        int netto, vat, brutto;
    };
    // display widths in characters, by screen width
    static constexpr Pasmo pasma[] = {
        {38, 30, 30, 30, false, 8, 7, 11, 7, false, 12, 4, 13},  // 601 .. 790
        {47, 39, 30, 30, false, 9, 9, 14, 7, false, 17, 5, 18},  // 791 .. 1000
        {47, 47, 30, 22, true, 9, 6, 14, 7, true, 18, 5, 18},    // above 1000
    };
    if (szerokoscEkranu > 600) {
        // The band limits are inclusive at the top: 790 picks index 0, 791 and 1000 pick 1, and
        // 1001 picks 2.
        const Pasmo& p = pasma[szerokoscEkranu <= 790 ? 0 : (szerokoscEkranu <= 1000 ? 1 : 2)];
        const int znak = dbgPozycje->fontMetrics().averageCharWidth();
        // Turns characters into pixels with 8 pixels of margin: 38 characters at an average width
        // of 7 give 38 * 7 + 8 = 274.
        auto ustaw = [this, znak](int kolumna, int znaki) { dbgPozycje->setColumnWidth(kolumna, znaki * znak + 8); };
        ustaw(ModelPozycji::Towar1, rolnicza ? p.towar1Rolnicza : p.towar1);
        ustaw(ModelPozycji::Towar2, rolnicza ? p.towar2Rolnicza : p.towar2);
        dbgPozycje->setColumnHidden(ModelPozycji::Towar2, !p.towar2Widoczny);
        ustaw(ModelPozycji::Ilosc, p.ilosc);
        ustaw(ModelPozycji::Jm, p.jm);
        ustaw(ModelPozycji::CenaNetto, p.cena);
        ustaw(ModelPozycji::Upust, p.upust);
        dbgPozycje->setColumnHidden(ModelPozycji::Upust, !p.upustWidoczny);
        ustaw(ModelPozycji::Netto, p.netto);
        ustaw(ModelPozycji::Vat, p.vat);
        ustaw(ModelPozycji::Brutto, p.brutto);
    }
    return szerokoscEkranu > 1024;
}

namespace {

// A ".pozc" file picked in our own file dialog (run through the message
// service); empty when cancelled. Overwriting is asked by the caller.
QString WybierzPlikPozycji(QWidget* wlasciciel, const QString& tytul, const char* nazwa, QFileDialog::AcceptMode tryb)
{
    QFileDialog okno(wlasciciel, tytul);
    okno.setObjectName(nazwa);
    okno.setOption(QFileDialog::DontUseNativeDialog);
    okno.setOption(QFileDialog::DontConfirmOverwrite);
    okno.setAcceptMode(tryb);
    if (tryb == QFileDialog::AcceptOpen) okno.setFileMode(QFileDialog::ExistingFile);
    okno.setNameFilter(QStringLiteral("Pozycje towarowe (*.pozc)"));
    okno.setDefaultSuffix(QStringLiteral("pozc"));
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return {};
    // value(0) gives an empty string for an empty list, which callers treat like a cancel.
    return okno.selectedFiles().value(0);
}

}  // namespace

void PanelPozycji::ZapiszPozycjeDoPliku()
{
    const QString tytul = QStringLiteral("Zapisz plik z pozycjami towarowymi");
    QString plik = WybierzPlikPozycji(window(), tytul, "dlgZapiszPozycje", QFileDialog::AcceptSave);
    if (plik.isEmpty()) return;
    // The extension is completed before the existence test, so the question concerns the file that
    // will be written: "lista" becomes "lista.pozc", while "lista.txt" keeps its name.
    if (QFileInfo(plik).suffix().isEmpty()) plik += QStringLiteral(".pozc");
    if (QFileInfo::exists(plik)
        && Zapytaj(QStringLiteral("Plik ") + plik + QStringLiteral(" już istnieje.\r\nCzy chcesz go zastąpić ?"), tytul)
               != WynikTak)
        return;
    try {
        ::ZapiszPozycjeDoPliku(apPozycje, P(plik));
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się zapisać pliku pozycji towarowych:\r\n") + Q(e.what()));
        return;
    }
    PokazInformacje(QStringLiteral("Plik pozycji towarowych został poprawnie zapisany"));
}

void PanelPozycji::OtworzPozycjeZPliku()
{
    const QString plik = WybierzPlikPozycji(window(), QStringLiteral("Otwórz plik z pozycjami towarowymi"),
                                            "dlgOtworzPozycje", QFileDialog::AcceptOpen);
    if (plik.isEmpty()) return;
    try {
        WczytajPozycjeZPliku(apPozycje, P(plik), P(KatalogRoboczy) / "pozycje_.dbf");
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się otworzyć pliku pozycji towarowych; pozycje dokumentu nie zmieniły się.\r\n")
                  + Q(e.what()));
        // If the failure left the table closed, the refresh empties the grid and tells the
        // listeners; with the table still open the grid already shows the unchanged lines.
        if (!apPozycje.otwarta()) PoZmianiePozycji(0);
        return;
    }
    PoZmianiePozycji(0);
}

// The hidden flag of the Zysk column is itself the stored state, so no separate variable can drift
// from what is on screen.
void PanelPozycji::PrzelaczZysk()
{
    // the profit column and the totals' profit labels are shown and hidden together
    const bool pokaz = dbgPozycje->isColumnHidden(ModelPozycji::Zysk);
    dbgPozycje->setColumnHidden(ModelPozycji::WartoscZakupu, !pokaz);
    dbgPozycje->setColumnHidden(ModelPozycji::Zysk, !pokaz);
    emit zyskPrzelaczony(pokaz);
}

bool PanelPozycji::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    if (obiekt == dbgPozycje && zdarzenie->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(zdarzenie);
        // Masks out the keypad modifier that Qt sets for the numeric Enter, so that key also
        // counts as unmodified.
        const auto modyfikatory = k->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && modyfikatory == Qt::NoModifier) {
            PoprawPozycje();
            // Returning true stops the key here, so the grid does not handle Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(obiekt, zdarzenie);
}
