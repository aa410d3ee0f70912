/*
 * Shows the goods table in a grid and runs the commands on it: add, edit, delete, search, export
 * and stock sheet, or the picking of one item for a caller. OtworzTowary prepares the table,
 * builds the window, opens the table and sets the mode, in that order; the first show then filters
 * and reads the rows. The model holds a copy of the rows, so the table's own position and the
 * grid's current row are separate: NaBiezacym moves the table to the grid's row before a command
 * on it, and Odswiez rereads the copy after a change.
 */
#include "Towary.h"

#include "EdytujTowar.h"
#include "Formaty.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Konwersje.h"
#include "Kwoty.h"
#include "OknoSlownika.h"
#include "Powloka.h"
#include "Skoroszyt.h"
#include "Szukaj.h"
#include "TagiTabel.h"
#include "TowaryArkusz.h"
#include "TowaryDane.h"
#include "TowaryTabela.h"
#include "Ustawienia.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace xb = tessavo::xbase;
namespace xl = tessavo::xls;
using tessavo::Money;

namespace {

using konwersje::P;

// Keeps the configured number of price decimals within what Money holds: -1 gives 0, and a value
// above `Money::MaksMiejsc` gives that maximum.
int MiejscaCeny() { return std::clamp(Ustawienia.Wspolne.CenaIloscMiejsc, 0, Money::MaksMiejsc); }

// Removes the spaces at the end only: "KAWA  " gives "KAWA", " KAWA" keeps its leading space, and
// a field of spaces alone becomes empty.
QString BezSpacji(const std::string& s)
{
    QString q = QString::fromStdString(s);
    while (!q.isEmpty() && q.back() == u' ') q.chop(1);
    return q;
}

// The order is shared: the default widths and the names from KolumnyTowarow are indexed by these
// values, so a new column needs its entry at the same place in both. LiczbaKolumn stays last, as
// it is the count, here 15.
enum Kolumna { kKOD, kTOWAR1, kTOWAR2, kTOWAR3, kSWW, kJM, kNETT1, kNETT2, kTLUSZCZ, kEWIDENCJA, kVAT, kB1, kB2, kSTAN,
               kZAKUP, LiczbaKolumn };

}  // namespace

// ---- The rows of the grid --------------------------------------------------------

// What the grid shows, read in one pass over the table's order and filter.
class ModelTowarow : public QAbstractTableModel {
public:
    struct Wiersz {
        uint32_t rekord = 0;
        int64_t kod = 0;
        QString towar1, towar2, towar3, sww, jm, vat;
        Money netto1, netto2, tluszcz, zakup;
        bool ewidencja = false;
        double stan = 0;
    };

    explicit ModelTowarow(QObject* rodzic) : QAbstractTableModel(rodzic) {}

    // The walk leaves the table at its end, so a caller must move it back before using a record.
    // The reset also drops the grid's current row, which is why Odswiez selects one again.
    void Czytaj(xb::Tabela& t)
    {
        beginResetModel();
        wiersze_.clear();
        // The index keeps its size between readings, so the entries of the last one are wiped
        // first; otherwise Znajdz could return a row for a record now filtered out or deleted.
        std::fill(indeks_.begin(), indeks_.end(), -1);
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            const xb::Rekord& r = t.rekord();
            Wiersz w;
            w.rekord = t.numerRekordu();
            w.kod = r.calkowita("KOD");
            w.towar1 = BezSpacji(r.tekst("TOWAR1"));
            w.towar2 = BezSpacji(r.tekst("TOWAR2"));
            w.towar3 = BezSpacji(r.tekst("TOWAR3"));
            w.sww = BezSpacji(r.tekst("SWW"));
            w.jm = BezSpacji(r.tekst("JM"));
            w.vat = BezSpacji(r.tekst("VAT"));
            w.netto1 = r.pieniadze("JEDN_NETT1");
            w.netto2 = r.pieniadze("JEDN_NETT2");
            w.tluszcz = r.pieniadze("TLUSZCZ");
            w.zakup = r.pieniadze("ZAKUP");
            w.ewidencja = r.logiczna("EWIDENCJA");
            w.stan = r.liczba("STAN");
            // Grows past the need, so few records cause a resize: record 100 on an empty index
            // makes 216 entries, the new ones -1.
            if (w.rekord >= indeks_.size()) indeks_.resize(static_cast<size_t>(w.rekord) * 2 + 16, -1);
            indeks_[w.rekord] = static_cast<int>(wiersze_.size());
            wiersze_.push_back(std::move(w));
        }
        endResetModel();
    }
    void UstawFormat(int miejscaCeny, bool zwolniony)
    {
        beginResetModel();
        miejsca_ = miejscaCeny;
        zwolniony_ = zwolniony;
        endResetModel();
    }
    // Null for a row out of range, also for the -1 an invalid index gives when no row is current.
    // The pointer holds only until the next Czytaj.
    const Wiersz* wiersz(int i) const
    {
        return i >= 0 && i < static_cast<int>(wiersze_.size()) ? &wiersze_[static_cast<size_t>(i)] : nullptr;
    }
    int Znajdz(uint32_t rekord) const { return rekord < indeks_.size() ? indeks_[rekord] : -1; }

    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : static_cast<int>(wiersze_.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : LiczbaKolumn; }
    QVariant data(const QModelIndex& i, int rola) const override
    {
        const Wiersz* w = wiersz(i.row());
        if (!w) return {};
        if (rola == Qt::TextAlignmentRole) {
            switch (i.column()) {
            case kNETT1: case kNETT2: case kB1: case kB2: case kSTAN: case kZAKUP: case kTLUSZCZ: case kKOD:
                return int(Qt::AlignRight | Qt::AlignVCenter);
            }
            return {};
        }
        if (rola != Qt::DisplayRole) return {};
        switch (i.column()) {
        case kKOD: return QString::number(w->kod);
        case kTOWAR1: return w->towar1;
        case kTOWAR2: return w->towar2;
        case kTOWAR3: return w->towar3;
        case kSWW: return w->sww;
        case kJM: return w->jm;
        case kNETT1: return FormatujLiczbe(w->netto1, miejsca_);
        case kNETT2: return FormatujLiczbe(w->netto2, miejsca_);
        case kTLUSZCZ: return FormatujLiczbe(w->tluszcz, 2);
        case kEWIDENCJA: return w->ewidencja ? QStringLiteral("T") : QStringLiteral("F");
        case kVAT: return w->vat;
        // The gross prices are not copied from the table: they are worked out whenever the cell is
        // asked for, from the net price, the VAT text and the seller's exemption.
        case kB1: return FormatujLiczbe(CenaBrutto(w->netto1, w->vat, zwolniony_), miejsca_);
        case kB2: return FormatujLiczbe(CenaBrutto(w->netto2, w->vat, zwolniony_), miejsca_);
        case kSTAN: return FormatujLiczbe(w->stan, 2);
        case kZAKUP: return FormatujLiczbe(w->zakup, 2);
        }
        return {};
    }
    QVariant headerData(int sekcja, Qt::Orientation o, int rola) const override
    {
        if (o != Qt::Horizontal || rola != Qt::DisplayRole) return QAbstractTableModel::headerData(sekcja, o, rola);
        switch (sekcja) {
        case kKOD: return QStringLiteral("Kod");
        case kTOWAR1: return QStringLiteral("Nazwa towaru/usługi");
        case kTOWAR2: case kTOWAR3: return QString();
        case kSWW: return QStringLiteral("SWW");
        case kJM: return QStringLiteral("J.m.");
        case kNETT1: return zwolniony_ ? QStringLiteral("Cena I") : QStringLiteral("Cena n. I");
        case kNETT2: return zwolniony_ ? QStringLiteral("Cena II") : QStringLiteral("Cena n. II");
        case kTLUSZCZ: return QStringLiteral("Tłuszcz");
        case kEWIDENCJA: return QStringLiteral("Ewidencja");
        case kVAT: return QStringLiteral("VAT");
        case kB1: return QStringLiteral("Cena b. I");
        case kB2: return QStringLiteral("Cena b. II");
        case kSTAN: return QStringLiteral("Stan");
        case kZAKUP: return QStringLiteral("Cena zak.");
        }
        return {};
    }

private:
    std::vector<Wiersz> wiersze_;
    std::vector<int> indeks_;  // row of a record number, -1 when not shown
    int miejsca_ = 2;
    bool zwolniony_ = false;
};

// ---- The window --------------------------------------------------------------------

TFrmTowary::TFrmTowary(QWidget* wlasciciel, const Uslugi& uslugi) : QDialog(wlasciciel), uslugi_(uslugi)
{
    setObjectName("FrmTowary");
    setWindowTitle(QStringLiteral("Towary i usługi"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // every column of the default layout fits beside the buttons on a 1366 wide screen
    resize(1200, 620);
    SzukajRekordu = uslugi.SzukajKontrahenta;
    WybierzPlikCSV = [this] {
        QFileDialog okno(this, QStringLiteral("Eksport towarów do pliku CSV"), KatalogRoboczy,
                         QStringLiteral("Pliki CSV (*.csv)"));
        okno.setObjectName(QStringLiteral("dlgEksportCSV"));
        okno.setAcceptMode(QFileDialog::AcceptSave);
        // a name typed without an extension gets ".csv"
        okno.setDefaultSuffix(QStringLiteral("csv"));
        okno.selectFile(QStringLiteral("Towary"));
        if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return QString();
        const QStringList wybrane = okno.selectedFiles();
        return wybrane.isEmpty() ? QString() : wybrane.first();
    };

    cbRodzaj = new QComboBox(this);
    cbRodzaj->setObjectName("cbRodzaj");
    cbRodzaj->addItems({QStringLiteral("wszystkie"), QStringLiteral("towary"), QStringLiteral("usługi")});
    auto* etykietaRodzaj = new QLabel(QStringLiteral("Rodzaj:"), this);
    etykietaRodzaj->setBuddy(cbRodzaj);
    QLabel* etykietaSzukaj = nullptr;
    edtSzukaj = PoleSzukania(this, 150, etykietaSzukaj,
                             [this](const QString& t) { Wykonaj([this, t] { SzukajSzybko(t); }); });

    model_ = new ModelTowarow(this);
    dbgTowary = SiatkaSlownika(this, "dbgTowary", model_);
    // the captions follow the columns' positions: they stay in their order
    dbgTowary->horizontalHeader()->setSectionsMovable(false);
    dbgTowary->installEventFilter(this);

    auto etykieta = [this](const char* nazwa, const QString& tekst, bool gruba = false) {
        auto* l = new QLabel(tekst, this);
        l->setObjectName(nazwa);
        if (gruba) l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        return l;
    };
    lblTowar1 = etykieta("lblTowar1", QString(), true);
    lblTowar2 = etykieta("lblTowar2", QString(), true);
    lblTowar3 = etykieta("lblTowar3", QString(), true);
    lblSWW = etykieta("lblSWW", QString(), true);
    lblJM = etykieta("lblJM", QString(), true);
    lblVATEtykieta = etykieta("lblVATEtykieta", QStringLiteral("VAT[%]:"));
    lblVAT = etykieta("lblVAT", QString(), true);
    lblCena1Etykieta = etykieta("lblCena1Etykieta", QStringLiteral("Cena netto I:"));
    lblCena1 = etykieta("lblCena1", QString(), true);
    lblCena2Etykieta = etykieta("lblCena2Etykieta", QStringLiteral("Cena netto II:"));
    lblCena2 = etykieta("lblCena2", QString(), true);
    // room for the widest value, so the panel does not jump from record to record
    const int znak = fontMetrics().averageCharWidth();
    for (QLabel* l : {lblSWW, lblJM, lblVAT, lblCena1, lblCena2}) l->setMinimumWidth(16 * znak);
    lblVAT->setMinimumWidth(4 * znak);

    const auto przycisk = [this](const char* nazwa, const QString& tekst) { return PrzyciskSlownika(this, nazwa, tekst); };
    bbtnNowy = przycisk("bbtnNowy", QStringLiteral("Nowy"));
    bbtnPopraw = przycisk("bbtnPopraw", QStringLiteral("Popraw"));
    bbtnUsun = przycisk("bbtnUsun", QStringLiteral("Usuń"));
    bbtnSzukaj = przycisk("bbtnSzukaj", QStringLiteral("Szukaj"));
    bbtnEksportCSV = przycisk("bbtnEksportCSV", QStringLiteral("Eksport CSV"));
    bbtnArkusz = przycisk("bbtnArkusz", QStringLiteral("Arkusz spisu z natury"));
    bbtnWybierz = przycisk("bbtnWybierz", QStringLiteral("Wybierz"));
    bbtnWyjscie = przycisk("bbtnWyjscie", QStringLiteral("Wyjście"));

    pmTowary = new QMenu(this);
    pmTowary->setObjectName("pmTowary");
    miNowy = AkcjaSlownika(pmTowary, dbgTowary, "miNowy", QStringLiteral("Nowy"), QKeySequence(Qt::Key_Insert));
    miPopraw = AkcjaSlownika(pmTowary, dbgTowary, "miPopraw", QStringLiteral("Popraw"));
    miUsun = AkcjaSlownika(pmTowary, dbgTowary, "miUsun", QStringLiteral("Usun"), QKeySequence(Qt::Key_Delete));

    auto* gora = new QHBoxLayout;
    gora->addWidget(etykietaRodzaj);
    gora->addWidget(cbRodzaj);
    gora->addStretch();
    gora->addWidget(etykietaSzukaj);
    gora->addWidget(edtSzukaj, 1);

    auto* panel = new QGridLayout;
    panel->addWidget(lblTowar1, 0, 0, 1, 6);
    panel->addWidget(lblTowar2, 1, 0, 1, 6);
    panel->addWidget(lblTowar3, 2, 0, 1, 6);
    panel->addWidget(etykieta("lblSWWEtykieta", QStringLiteral("SWW:")), 3, 0);
    panel->addWidget(lblSWW, 3, 1);
    panel->addWidget(etykieta("lblJMEtykieta", QStringLiteral("J.m.:")), 3, 2);
    panel->addWidget(lblJM, 3, 3);
    panel->addWidget(lblVATEtykieta, 3, 4);
    panel->addWidget(lblVAT, 3, 5);
    panel->addWidget(lblCena1Etykieta, 4, 0);
    panel->addWidget(lblCena1, 4, 1);
    panel->addWidget(lblCena2Etykieta, 4, 2);
    panel->addWidget(lblCena2, 4, 3);
    // The fields fill columns 0 to 5; the empty column 6 takes the spare width, so they stay
    // together at the left.
    panel->setColumnStretch(6, 1);

    auto* prawo = new QVBoxLayout;
    for (QPushButton* p : {bbtnNowy, bbtnPopraw, bbtnUsun, bbtnSzukaj, bbtnEksportCSV, bbtnArkusz}) prawo->addWidget(p);
    prawo->addStretch();
    prawo->addWidget(bbtnWybierz);
    prawo->addWidget(bbtnWyjscie);
    auto* lewo = new QVBoxLayout;
    lewo->addLayout(gora);
    lewo->addWidget(dbgTowary, 1);
    lewo->addLayout(panel);
    auto* uklad = new QHBoxLayout(this);
    uklad->addLayout(lewo, 1);
    uklad->addLayout(prawo);

    const auto wykonaj = [this](void (TFrmTowary::*f)()) { return Polecenie(this, f); };
    connect(bbtnNowy, &QPushButton::clicked, this, wykonaj(&TFrmTowary::NowyClick));
    connect(miNowy, &QAction::triggered, this, wykonaj(&TFrmTowary::NowyClick));
    connect(bbtnPopraw, &QPushButton::clicked, this, wykonaj(&TFrmTowary::PoprawClick));
    connect(miPopraw, &QAction::triggered, this, wykonaj(&TFrmTowary::PoprawClick));
    connect(bbtnUsun, &QPushButton::clicked, this, wykonaj(&TFrmTowary::UsunClick));
    connect(miUsun, &QAction::triggered, this, wykonaj(&TFrmTowary::UsunClick));
    connect(bbtnSzukaj, &QPushButton::clicked, this, wykonaj(&TFrmTowary::SzukajClick));
    connect(bbtnEksportCSV, &QPushButton::clicked, this, wykonaj(&TFrmTowary::EksportCSVClick));
    connect(bbtnArkusz, &QPushButton::clicked, this, wykonaj(&TFrmTowary::ArkuszClick));
    connect(bbtnWybierz, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnWyjscie, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbRodzaj, &QComboBox::currentIndexChanged, this, [this] { Wykonaj([this] { UstawFiltr(); }); });

    // Tied to the present selection model: setting another model on the grid would create a new
    // one and lose this connection.
    connect(dbgTowary->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        UstawPrzyciski();
        PokazBiezacy();
    });
    connect(dbgTowary, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (!i.isValid()) return;
        if (WyjscieEnterem) accept();
        else Wykonaj([this] { PoprawClick(); });
    });
    // The point arrives in the viewport's coordinates, as Qt's scroll areas send it, so it is
    // mapped from the viewport and not from the grid with its header.
    connect(dbgTowary, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (!WyjscieEnterem) pmTowary->popup(dbgTowary->viewport()->mapToGlobal(p));
    });
}

TFrmTowary::~TFrmTowary() = default;

// Has to run before the window is shown: the commands and the first reading test `otwarta()` and
// do nothing on a closed table.
void TFrmTowary::OtworzTabele()
{
    tabela_ = xb::Tabela::otworz(P(KatalogDanych), "Towary", xb::Tryb::Wspolny, &xb::tagiTowarow(), "TOWAR1");
}

// Called once, before the window is shown. The first reading uses `nazwa_`, and choosing mode
// hides buttons that a later call with `wybor` false would not bring back.
void TFrmTowary::Ustaw(bool wybor, const QString& nazwa)
{
    WyjscieEnterem = wybor;
    nazwa_ = wybor ? nazwa : QString();
    if (wybor) {
        for (QPushButton* p : {bbtnNowy, bbtnPopraw, bbtnUsun, bbtnEksportCSV}) p->setVisible(false);
        // The menu does not open in this mode, but the Insert and Delete shortcuts would still
        // work on enabled actions.
        for (QAction* a : {miNowy, miPopraw, miUsun}) a->setEnabled(false);
        bbtnWybierz->setVisible(true);
        bbtnWybierz->setDefault(true);
    } else {
        bbtnWybierz->setVisible(false);
    }
    UstawKolumny();
}

// Applies the seller's VAT exemption, which removes the VAT and gross columns and the word "netto"
// from the labels, then the default widths, then the saved ones over them.
void TFrmTowary::UstawKolumny()
{
    const bool zwolniony = Ustawienia.Sprzedawca.ZwolnionyzVAT;
    model_->UstawFormat(MiejscaCeny(), zwolniony);
    for (int k : {kKOD, kSWW, kTLUSZCZ, kEWIDENCJA}) dbgTowary->setColumnHidden(k, true);
    for (int k : {kVAT, kB1, kB2}) dbgTowary->setColumnHidden(k, zwolniony);
    lblVATEtykieta->setVisible(!zwolniony);
    lblVAT->setVisible(!zwolniony);
    lblCena1Etykieta->setText(zwolniony ? QStringLiteral("Cena I:") : QStringLiteral("Cena netto I:"));
    lblCena2Etykieta->setText(zwolniony ? QStringLiteral("Cena II:") : QStringLiteral("Cena netto II:"));

    const int znak = dbgTowary->fontMetrics().averageCharWidth();
    // Widths in characters, one per Kolumna value; with 7 pixels to a character the 36 of kTOWAR1
    // make 36 * 7 + 12 = 264 pixels.
    const int domyslne[LiczbaKolumn] = {8, 36, 12, 12, 12, 6, 12, 12, 8, 4, 4, 12, 12, 10, 10};
    for (int k = 0; k < LiczbaKolumn; ++k) dbgTowary->setColumnWidth(k, domyslne[k] * znak + 12);
    const auto zapisane = CzytajKolumnyTowarow(P(KatalogRoboczy) / "TowaryCol.dat");
    const auto& nazwy = KolumnyTowarow();
    for (int k = 0; k < LiczbaKolumn; ++k) {
        const auto it = zapisane.find(QString::fromLatin1(nazwy[static_cast<size_t>(k)]));
        if (it != zapisane.end()) dbgTowary->setColumnWidth(k, it->second);
    }
}

// Hidden columns are left out: Qt reports their width as 0, and a stored 0 could come back through
// UstawKolumny as an invisible column.
void TFrmTowary::ZapiszKolumny()
{
    if (kolumnyZapisane_) return;
    kolumnyZapisane_ = true;
    std::map<QString, int> szerokosci;
    const auto& nazwy = KolumnyTowarow();
    for (int k = 0; k < LiczbaKolumn; ++k)
        if (!dbgTowary->isColumnHidden(k) && dbgTowary->columnWidth(k) > 0)
            szerokosci[QString::fromLatin1(nazwy[static_cast<size_t>(k)])] = dbgTowary->columnWidth(k);
    ZapiszKolumnyTowarow(P(KatalogRoboczy) / "TowaryCol.dat", szerokosci);
}

// Accept, reject and the window's close button all end here, so the widths are saved whichever of
// them closes the dialog.
void TFrmTowary::done(int wynik)
{
    ZapiszKolumny();
    QDialog::done(wynik);
}

// Qt sends a show event at each showing, also on return from minimised; the dynamic property lets
// only the first one through. The first reading waits until here so that OtworzTabele and Ustaw
// have set the table, mode and name.
void TFrmTowary::showEvent(QShowEvent* zdarzenie)
{
    QDialog::showEvent(zdarzenie);
    if (property("pokazany").toBool()) return;
    setProperty("pokazany", true);
    if (Ustawienia.Lokalne.OknoTowaryMaks) setWindowState(windowState() | Qt::WindowMaximized);
    Wykonaj([this] { UstawFiltr(); });
    edtSzukaj->setFocus();
}

// Enter on the grid picks the item or opens the editor. The key is consumed in both cases, even
// when no item is current; passed on, it could reach the dialog and press its default button.
bool TFrmTowary::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    if (obiekt == dbgTowary && zdarzenie->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(zdarzenie);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            if (WyjscieEnterem) {
                if (BiezacyKod() > 0) accept();
            } else {
                Wykonaj([this] { PoprawClick(); });
            }
            return true;
        }
    }
    return QDialog::eventFilter(obiekt, zdarzenie);
}

// 0 when no row is current. The other methods take a code above 0 as the sign of an item to work
// on, and OtworzTowary hands the 0 on as no choice.
int64_t TFrmTowary::BiezacyKod() const
{
    const auto* w = model_->wiersz(dbgTowary->currentIndex().row());
    return w ? w->kod : 0;
}

// Brings the table to the grid's current record; false with no row, a closed table or a failed
// move. A command on the current item must call it first, since readings and searches leave the
// table elsewhere.
bool TFrmTowary::NaBiezacym()
{
    const auto* w = model_->wiersz(dbgTowary->currentIndex().row());
    return w && tabela_.otwarta() && tabela_.idzDo(w->rekord);
}

// A row out of range changes nothing, so the -1 of Znajdz can be passed straight in. The cell is
// in kTOWAR1 because kKOD, the first column, is hidden.
void TFrmTowary::ZaznaczWiersz(int i)
{
    if (i < 0 || i >= model_->rowCount()) return;
    const QModelIndex m = model_->index(i, kTOWAR1);
    dbgTowary->setCurrentIndex(m);
    dbgTowary->scrollTo(m);
}

// Reads the rows again and selects `rekord`; 0 asks for the first row, which is also taken when
// the record no longer passes the filter. With no rows at all ZaznaczWiersz and the null test
// below skip the selection and the move.
void TFrmTowary::Odswiez(uint32_t rekord)
{
    if (!tabela_.otwarta()) return;
    CzytajZSzerokosciami(dbgTowary, [this] { model_->Czytaj(tabela_); });
    int i = rekord ? model_->Znajdz(rekord) : 0;
    if (i < 0) i = 0;
    ZaznaczWiersz(i);
    // Czytaj ran the table to its end; this puts it on the selected record.
    if (const auto* w = model_->wiersz(i)) tabela_.idzDo(w->rekord);
    // Called directly, as an empty grid selects nothing and so sends no signal; the old button
    // states and labels would stay.
    UstawPrzyciski();
    PokazBiezacy();
}

void TFrmTowary::PokazBiezacy()
{
    const auto* w = model_->wiersz(dbgTowary->currentIndex().row());
    const int miejsca = MiejscaCeny();
    lblTowar1->setText(w ? w->towar1 : QString());
    lblTowar2->setText(w ? w->towar2 : QString());
    lblTowar3->setText(w ? w->towar3 : QString());
    lblSWW->setText(w ? w->sww : QString());
    lblJM->setText(w ? w->jm : QString());
    lblVAT->setText(w ? w->vat : QString());
    lblCena1->setText(w ? FormatujLiczbe(w->netto1, miejsca) : QString());
    lblCena2->setText(w ? FormatujLiczbe(w->netto2, miejsca) : QString());
}

void TFrmTowary::UstawFiltr()
{
    if (!tabela_.otwarta()) return;
    const auto* w = model_->wiersz(dbgTowary->currentIndex().row());
    // Taken before the rereading, which drops the current row, so the same item stays selected if
    // it passes the new filter. On the first show there is none, and 0 leads to the first row.
    const uint32_t rekord = w ? w->rekord : 0;
    const int i = cbRodzaj->currentIndex();
    // List positions 1 and 2 stand for "T" goods and "U" services; position 0 passes an empty
    // kind. `nazwa_` is empty outside choosing mode.
    tabela_.ustawFiltr(FiltrTowarow(i == 1 ? QStringLiteral("T") : i == 2 ? QStringLiteral("U") : QString(), nazwa_));
    Odswiez(rekord);
}

// bbtnNowy is not in the list, so the first item can be added to an empty grid.
void TFrmTowary::UstawPrzyciski()
{
    const bool jest = BiezacyKod() > 0;
    for (QPushButton* p : {bbtnPopraw, bbtnUsun, bbtnWybierz, bbtnSzukaj, bbtnEksportCSV, bbtnArkusz}) p->setEnabled(jest);
    if (!WyjscieEnterem)
        for (QAction* a : {miPopraw, miUsun}) a->setEnabled(jest);
}

// At the end of the table nothing suits the text and the selection stays. The table may then stand
// away from the grid's row; NaBiezacym corrects that before a command on the current item.
void TFrmTowary::SzukajSzybko(const QString& tekst)
{
    if (!tabela_.otwarta()) return;
    tabela_.szukajMiekko(tekst.toStdString());
    if (tabela_.eof()) return;
    ZaznaczWiersz(model_->Znajdz(tabela_.numerRekordu()));
}

void TFrmTowary::NowyClick()
{
    if (!tabela_.otwarta() || WyjscieEnterem) return;
    BuforPozycji b = NowyTowar(cbRodzaj->currentIndex() == 2, Ustawienia.Sprzedawca.ZwolnionyzVAT, QDate::currentDate());
    if (!EdytujPozycje(b, true, true, this, uslugi_)) return;
    DodajTowar(tabela_, b);
    const uint32_t rekord = tabela_.numerRekordu();
    Odswiez(rekord);
}

void TFrmTowary::PoprawClick()
{
    // The order counts: NaBiezacym moves the table to the selected record, and only then does
    // `KOD` belong to it.
    if (WyjscieEnterem || !NaBiezacym() || tabela_.calkowita("KOD") <= 0) return;
    // Kept from before the editor opens, so the write goes to this record wherever the table
    // stands afterwards.
    const uint32_t rekord = tabela_.numerRekordu();
    const BuforPozycji przed = CzytajTowar(tabela_);
    BuforPozycji b = przed;
    // the editor shows the stock read here, not a later one
    b.KodTowaru = 0;
    if (!EdytujPozycje(b, true, true, this, uslugi_)) return;
    // The 0 was for the editor only; the real code goes back before the item is written.
    b.KodTowaru = przed.KodTowaru;
    PoprawTowar(tabela_, rekord, przed, b, MiejscaCeny());
    Odswiez(rekord);
}

void TFrmTowary::UsunClick()
{
    if (WyjscieEnterem || !NaBiezacym() || tabela_.calkowita("KOD") <= 0) return;
    if (ZapytajDomyslnieNie(QStringLiteral("Czy chcesz usunąć zaznaczony towar/usługę ?"), QStringLiteral("Usuwanie !"))
        != WynikTak)
        return;
    const int wiersz = dbgTowary->currentIndex().row();
    UsunTowar(tabela_, tabela_.numerRekordu());
    model_->Czytaj(tabela_);
    // the row that took its place, or the new last one
    const int i = std::min(wiersz, model_->rowCount() - 1);
    // With 5 rows, deleting row 4 leaves rows 0 to 3 and gives min(4, 3) = 3; deleting row 2 gives
    // 2, the former row 3. Deleting the only row gives -1 and so record 0.
    Odswiez(i >= 0 ? model_->wiersz(i)->rekord : 0);
}

void TFrmTowary::SzukajClick()
{
    if (!NaBiezacym()) return;
    const bool odPoczatku =
        ZapytajDomyslnieNie(QStringLiteral("Czy chcesz rozpocząć przeszukiwanie od pierwszej pozycji (TAK),\r\n"
                                           "czy od tej na której się aktualnie znajdujesz (NIE) ?\r\n\r\n"
                                           "Czy ustawić się na początku ?"),
                            QStringLiteral("Opcje wyszukiwania"))
        == WynikTak;
    ZacznijSzukanie(tabela_, odPoczatku);
    if (SzukajRekordu) SzukajRekordu(tabela_);
    // The search moves the table alone; the grid follows here. At the end of the table nothing was
    // found and the selection stays.
    if (!tabela_.eof()) ZaznaczWiersz(model_->Znajdz(tabela_.numerRekordu()));
    dbgTowary->setFocus();
}

void TFrmTowary::EksportCSVClick()
{
    if (!tabela_.otwarta() || !WybierzPlikCSV) return;
    const QString plik = WybierzPlikCSV();
    if (plik.isEmpty()) return;
    ZapiszCSVTowarow(tabela_, P(plik));
    PokazInformacje(QStringLiteral("Eksport wykonany do pliku\r\n") + plik);
}

void TFrmTowary::ArkuszClick()
{
    if (!tabela_.otwarta()) return;
    if (ZapytajDomyslnieNie(QStringLiteral("UWAGA: zostaną utworzone tylko\r\npozycje zaznaczone jako TOWARY.\r\n\r\n"
                                           "Czy wykonać arkusz spisu z natury ?"),
                            QStringLiteral("Arkusz spisu z natury"))
        != WynikTak)
        return;
    // A fixed name: each sheet replaces the last, and saving can fail while the last one is open
    // in a spreadsheet program.
    const QString plik = KatalogRoboczy + QStringLiteral("/ArkuszSpisu.xls");
    {
        KursorOczekiwania kursor;
        xl::Skoroszyt skoroszyt;
        try {
            ArkuszSpisu(skoroszyt, tabela_, QDateTime::currentDateTime());
        } catch (const ZaDuzoTowarow& e) {
            // Nothing is saved or opened in this case. Other exceptions from ArkuszSpisu leave the
            // method.
            PokazBlad(QString::fromStdString(e.what()));
            return;
        }
        try {
            skoroszyt.zapisz(P(plik));
        } catch (const std::exception&) {
            PokazBlad(QStringLiteral("Proszę zamknąć poprzedni arkusz eksportu lub zapisać go pod inną nazwą."));
        }
    }
    if (QFileInfo(plik).isFile()) SerwisPowloki().Otworz(plik);
}

// ---- Entry routine ---------------------------------------------------------------

qint64 OtworzTowary(bool wybor, const QString& nazwa, QWidget* wlasciciel, const Uslugi& uslugi)
{
    // Errors while preparing, opening or running the window are shown below and turn into 0, the
    // same answer as a cancelled choice.
    try {
        std::unique_ptr<TFrmTowary> okno;
        {
            KursorOczekiwania kursor;
            for (const KomunikatKroku& k : PrzygotujTabeleTowarow(QStringLiteral("podczas przeglądania kartoteki")))
                SerwisKomunikatowProgramu().PokazKomunikat(k.tekst, k.tytul, k.flagi);
            okno = std::make_unique<TFrmTowary>(wlasciciel, uslugi);
            okno->OtworzTabele();
            okno->Ustaw(wybor, nazwa);
        }
        if (SerwisKomunikatowProgramu().WykonajOkno(*okno) == QDialog::Accepted) return okno->BiezacyKod();
    } catch (const std::exception& e) {
        PokazBlad(QString::fromStdString(e.what()));
    }
    return 0;
}
