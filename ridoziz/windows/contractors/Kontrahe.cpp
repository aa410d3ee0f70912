/*
 * Lists the contractors of an open table in a grid and runs the commands on the current one. The
 * model holds a copy of the rows, while the table keeps a cursor of its own; the record number
 * stored in a row ties the two together. Commands on a contractor first call NaBiezacym to bring
 * the table to the grid's row, and after a change Odswiez re-reads the rows and selects a record
 * again. The radio buttons set KryterFiltr, which UstawFiltr applies to the table.
 * OtworzKontrahentow keeps the order: construct, OtworzTabele, Ustaw, then show, where showEvent
 * does the first read.
 */
#include "Kontrahe.h"

#include "EdiKontr.h"
#include "Katalogi.h"
#include "KontraheArkusz.h"
#include "KontraheDane.h"
#include "KontraheObroty.h"
#include "Komunikaty.h"
#include "Log.h"
#include "OknoSlownika.h"
#include "Szukaj.h"
#include "TagiTabel.h"
#include "Ustawienia.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QBrush>
#include <QButtonGroup>
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace xb = tessavo::xbase;


// ---- The rows of the grid --------------------------------------------------------

// What the grid shows, read in one pass over the table's order and filter.
class ModelKontrahentow : public QAbstractTableModel {
public:
    struct Wiersz {
        // The table's record number, the key for finding the row again after a re-read, when its
        // position may have changed.
        uint32_t rekord = 0;
        int64_t kod = 0;
        QString nazwa1, nazwa2, adres, info;
    };

    explicit ModelKontrahentow(QObject* rodzic) : QAbstractTableModel(rodzic) {}

    // Leaves the table at its end, so a caller that needs a record must go to it again. The reset
    // also drops the grid's current index, which Odswiez restores.
    void Czytaj(xb::Tabela& t)
    {
        beginResetModel();
        wiersze_.clear();
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            Wiersz w;
            w.rekord = t.numerRekordu();
            // Rounded to the nearest whole number, since a plain cast would cut a value just below
            // it down to the previous code.
            w.kod = std::llround(t.liczba("KOD"));
            w.nazwa1 = QString::fromStdString(t.tekst("NAZWA1"));
            w.nazwa2 = QString::fromStdString(t.tekst("NAZWA2"));
            w.adres = QString::fromStdString(t.tekst("ADRES"));
            w.info = QString::fromStdString(t.tekst("INFO"));
            wiersze_.push_back(std::move(w));
        }
        endResetModel();
    }
    // Changes the number of columns between 3 and 4, hence the full model reset.
    void UstawUwagi(bool uwagi)
    {
        beginResetModel();
        uwagi_ = uwagi;
        endResetModel();
    }
    // Accepts any index, including the -1 of an invalid QModelIndex, and gives null outside the
    // rows. The pointer goes into the vector, so it must not be kept across Czytaj.
    const Wiersz* wiersz(int i) const
    {
        return i >= 0 && i < static_cast<int>(wiersze_.size()) ? &wiersze_[static_cast<size_t>(i)] : nullptr;
    }
    // Linear search by record number; -1 when the record is not among the rows read, for example
    // because the filter leaves it out.
    int Znajdz(uint32_t rekord) const
    {
        for (size_t i = 0; i < wiersze_.size(); ++i)
            if (wiersze_[i].rekord == rekord) return static_cast<int>(i);
        return -1;
    }

    // A valid parent means a cell, and cells of a flat table have no children, so the count is 0
    // there.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : static_cast<int>(wiersze_.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : (uwagi_ ? 4 : 3); }
    QVariant data(const QModelIndex& i, int rola) const override
    {
        const Wiersz* w = wiersz(i.row());
        if (!w) return {};
        // Three exclamation marks anywhere in INFO turn the whole row red and bold, even when the
        // remarks column itself is not shown.
        const bool oznaczony = w->info.contains(QStringLiteral("!!!"));
        switch (rola) {
        case Qt::DisplayRole:
            switch (i.column()) {
            case 0: return w->nazwa1;
            case 1: return w->nazwa2;
            case 2: return w->adres;
            case 3: return w->info;
            }
            return {};
        case Qt::ForegroundRole:
            return oznaczony ? QVariant(QBrush(QColor(255, 0, 0))) : QVariant();
        case Qt::FontRole:
            // An empty result leaves the font to the view; marked rows get the default font in
            // bold.
            if (!oznaczony) return {};
            {
                QFont f;
                f.setBold(true);
                return f;
            }
        }
        return {};
    }
    QVariant headerData(int sekcja, Qt::Orientation o, int rola) const override
    {
        // Row headers and the other roles stay with the base class, which numbers the rows from 1.
        if (o != Qt::Horizontal || rola != Qt::DisplayRole) return QAbstractTableModel::headerData(sekcja, o, rola);
        static const char* const tytuly[] = {"Nazwa", "", "Adres", "Uwagi"};
        return sekcja >= 0 && sekcja < 4 ? QString::fromUtf8(tytuly[sekcja]) : QVariant();
    }

private:
    std::vector<Wiersz> wiersze_;
    // Whether the fourth column, "Uwagi", exists; INFO is read either way because the "!!!" mark
    // needs it.
    bool uwagi_ = false;
};

// ---- The window --------------------------------------------------------------------

TFrmKontrahenci::TFrmKontrahenci(QWidget* wlasciciel, const Uslugi& uslugi) : QDialog(wlasciciel), uslugi_(uslugi)
{
    setObjectName("FrmKontrahenci");
    setWindowTitle(QStringLiteral("Kontrahenci"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(860, 560);

    auto* grupa = new QGroupBox(QStringLiteral("Pokaż"), this);
    rbOdbiorcow = new QRadioButton(QStringLiteral("Odbiorców"), grupa);
    rbOdbiorcow->setObjectName("rbOdbiorcow");
    rbSprzedawcow = new QRadioButton(QStringLiteral("Sprzedawców"), grupa);
    rbSprzedawcow->setObjectName("rbSprzedawcow");
    rbWszystkich = new QRadioButton(QStringLiteral("Wszystkich"), grupa);
    rbWszystkich->setObjectName("rbWszystkich");
    // Checked before the toggled signals are connected below, so no filter runs while the window
    // is being built.
    rbWszystkich->setChecked(true);
    auto* radio = new QHBoxLayout(grupa);
    radio->addWidget(rbOdbiorcow);
    radio->addWidget(rbSprzedawcow);
    radio->addWidget(rbWszystkich);

    QLabel* etykietaSzukaj = nullptr;
    edtSzukaj = PoleSzukania(this, 40, etykietaSzukaj,
                             [this](const QString& t) { Wykonaj([this, t] { SzukajSzybko(t); }); });

    model_ = new ModelKontrahentow(this);
    dbgKontrahenci = SiatkaSlownika(this, "dbgKontrahenci", model_);
    dbgKontrahenci->horizontalHeader()->setStretchLastSection(true);

    const auto przycisk = [this](const char* nazwa, const QString& tekst) { return PrzyciskSlownika(this, nazwa, tekst); };
    bbtnNowy = przycisk("bbtnNowy", QStringLiteral("Nowy"));
    bbtnPopraw = przycisk("bbtnPopraw", QStringLiteral("Popraw"));
    bbtnPokaz = przycisk("bbtnPokaz", QStringLiteral("Pokaż"));
    bbtnUsun = przycisk("bbtnUsun", QStringLiteral("Usuń"));
    bbtnSzukaj = przycisk("bbtnSzukaj", QStringLiteral("Szukaj"));
    bbtnObroty = przycisk("bbtnObroty", QStringLiteral("Obroty"));
    bbtnNota = przycisk("bbtnNota", QStringLiteral("Nota korygująca"));
    bbtnDoArkusza = przycisk("bbtnDoArkusza", QStringLiteral("Do arkusza"));
    bbtnWybierz = przycisk("bbtnWybierz", QStringLiteral("Wybierz"));
    // Stays hidden while browsing; Ustaw shows it in pick mode.
    bbtnWybierz->setVisible(false);
    bbtnWyjscie = przycisk("bbtnWyjscie", QStringLiteral("Wyjście"));

    pmKontrahenci = new QMenu(this);
    pmKontrahenci->setObjectName("pmKontrahenci");
    const auto akcja = [this](const char* nazwa, const QString& tekst, const QKeySequence& klawisz = {}) {
        return AkcjaSlownika(pmKontrahenci, dbgKontrahenci, nazwa, tekst, klawisz);
    };
    miNowy = akcja("miNowy", QStringLiteral("Nowy"), QKeySequence(Qt::Key_Insert));
    miPopraw = akcja("miPopraw", QStringLiteral("Popraw"));
    miPokaz = akcja("miPokaz", QStringLiteral("Pokaż"));
    miUsun = akcja("miUsun", QStringLiteral("Usuń"), QKeySequence(Qt::Key_Delete));
    miObroty = akcja("miObroty", QStringLiteral("Obroty"));
    miNota = akcja("miNota", QStringLiteral("Nota korygująca"));

    auto* gora = new QHBoxLayout;
    gora->addWidget(grupa);
    gora->addStretch();
    gora->addWidget(etykietaSzukaj);
    gora->addWidget(edtSzukaj);
    auto* prawo = new QVBoxLayout;
    for (QPushButton* p : {bbtnNowy, bbtnPopraw, bbtnPokaz, bbtnUsun, bbtnSzukaj, bbtnObroty, bbtnNota, bbtnDoArkusza})
        prawo->addWidget(p);
    prawo->addStretch();
    prawo->addWidget(bbtnWybierz);
    prawo->addWidget(bbtnWyjscie);
    auto* srodek = new QHBoxLayout;
    srodek->addWidget(dbgKontrahenci, 1);
    srodek->addLayout(prawo);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(gora);
    uklad->addLayout(srodek, 1);

    // A button and its menu item get the same handler, so both ways into a command behave alike.
    const auto wykonaj = [this](void (TFrmKontrahenci::*f)()) { return Polecenie(this, f); };
    connect(bbtnNowy, &QPushButton::clicked, this, wykonaj(&TFrmKontrahenci::NowyClick));
    connect(miNowy, &QAction::triggered, this, wykonaj(&TFrmKontrahenci::NowyClick));
    connect(bbtnPopraw, &QPushButton::clicked, this, wykonaj(&TFrmKontrahenci::PoprawClick));
    connect(miPopraw, &QAction::triggered, this, wykonaj(&TFrmKontrahenci::PoprawClick));
    connect(bbtnPokaz, &QPushButton::clicked, this, wykonaj(&TFrmKontrahenci::PokazClick));
    connect(miPokaz, &QAction::triggered, this, wykonaj(&TFrmKontrahenci::PokazClick));
    connect(bbtnUsun, &QPushButton::clicked, this, wykonaj(&TFrmKontrahenci::UsunClick));
    connect(miUsun, &QAction::triggered, this, wykonaj(&TFrmKontrahenci::UsunClick));
    connect(bbtnSzukaj, &QPushButton::clicked, this, wykonaj(&TFrmKontrahenci::SzukajClick));
    connect(bbtnObroty, &QPushButton::clicked, this, wykonaj(&TFrmKontrahenci::ObrotyClick));
    connect(miObroty, &QAction::triggered, this, wykonaj(&TFrmKontrahenci::ObrotyClick));
    connect(bbtnNota, &QPushButton::clicked, this, wykonaj(&TFrmKontrahenci::NotaClick));
    connect(miNota, &QAction::triggered, this, wykonaj(&TFrmKontrahenci::NotaClick));
    connect(bbtnDoArkusza, &QPushButton::clicked, this, wykonaj(&TFrmKontrahenci::DoArkuszaClick));
    connect(bbtnWybierz, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnWyjscie, &QPushButton::clicked, this, &QDialog::reject);

    // Makes the slot for one radio button, with its criterion captured by value. A change of
    // choice fires toggled twice, for the button going off and the one going on; the first is
    // ignored so that the table is read once.
    const auto filtr = [this](const QString& kryterium) {
        return [this, kryterium](bool wlaczony) {
            if (!wlaczony) return;
            KryterFiltr = kryterium;
            Wykonaj([this] { UstawFiltr(); });
        };
    };
    // Read once here, so the three criteria stay fixed for the life of the window.
    const bool odwroc = Ustawienia.Wspolne.OdwrocKontrahentow;
    connect(rbOdbiorcow, &QRadioButton::toggled, this, filtr(KryteriumRodzaju(u'D', odwroc)));
    connect(rbSprzedawcow, &QRadioButton::toggled, this, filtr(KryteriumRodzaju(u'W', odwroc)));
    connect(rbWszystkich, &QRadioButton::toggled, this, filtr(KryteriumRodzaju(u'A', odwroc)));

    // Belongs to the selection model the grid has now; giving the grid another model would replace
    // it and lose this connection.
    connect(dbgKontrahenci->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { UstawPrzyciski(); });
    connect(dbgKontrahenci, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Outside pick mode a double click does nothing here, so a browsing user cannot close the
        // window with it.
        if (WyjscieEnterem && i.isValid()) accept();
    });
    connect(dbgKontrahenci, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmKontrahenci->popup(dbgKontrahenci->viewport()->mapToGlobal(p)); });
}

TFrmKontrahenci::~TFrmKontrahenci() = default;

// Must run before the window is shown: while the table is closed, UstawFiltr and Odswiez return at
// once and the grid stays empty. The NAZWA1 tag gives the rows their order.
void TFrmKontrahenci::OtworzTabele()
{
    tabela_ = xb::Tabela::otworz(KatalogKontrahentow.toStdString(), "kontrah", xb::Tryb::Wspolny,
                                 &xb::tagiKontrahentow(), "NAZWA1");
}

// Prepares the window without reading any rows; the filter set here takes effect in showEvent. A
// letter other than 'D' or 'W' selects "Wszystkich".
void TFrmKontrahenci::Ustaw(QChar rodzaj, bool wybor)
{
    if (wybor) {
        bbtnWybierz->setVisible(true);
        bbtnWybierz->setDefault(true);
        WyjscieEnterem = true;
    }
    const QString kryterium = KryteriumRodzaju(rodzaj, Ustawienia.Wspolne.OdwrocKontrahentow);
    QRadioButton* rb = rodzaj == u'D' ? rbOdbiorcow : rodzaj == u'W' ? rbSprzedawcow : rbWszystkich;
    {
        // With the signals blocked, checking the button does not run the filter slot, so
        // KryterFiltr is set by hand below and the first read is left to showEvent.
        const QSignalBlocker b1(rbOdbiorcow), b2(rbSprzedawcow), b3(rbWszystkich);
        rb->setChecked(true);
    }
    KryterFiltr = kryterium;
    // Follows the letter the window was opened with, not the radio buttons: switching them later
    // neither adds nor removes the remarks column.
    sprzedawcy_ = rodzaj == u'W';
    model_->UstawUwagi(sprzedawcy_);
    // with the remarks column the first three narrow so that "Uwagi" shows without scrolling
    dbgKontrahenci->setColumnWidth(0, sprzedawcy_ ? 230 : 280);
    dbgKontrahenci->setColumnWidth(1, sprzedawcy_ ? 130 : 170);
    if (sprzedawcy_) dbgKontrahenci->setColumnWidth(2, 200);
}

void TFrmKontrahenci::showEvent(QShowEvent* zdarzenie)
{
    QDialog::showEvent(zdarzenie);
    // The first read of the rows. At that point the model is still empty, so no record is
    // remembered and the first row gets selected.
    Wykonaj([this] { UstawFiltr(); });
    edtSzukaj->setFocus();
}

// Taken from the model's copy, so it neither needs nor moves the table's cursor.
int64_t TFrmKontrahenci::BiezacyKod() const
{
    const auto* w = model_->wiersz(dbgKontrahenci->currentIndex().row());
    return w ? w->kod : 0;
}

// To be called before reading or changing the table's current record, because re-reading and the
// quick search leave the cursor elsewhere. The checks run from left to right, so the table is
// moved only if there is a row and the table is open.
bool TFrmKontrahenci::NaBiezacym()
{
    const auto* w = model_->wiersz(dbgKontrahenci->currentIndex().row());
    return w && tabela_.otwarta() && tabela_.idzDo(w->rekord);
}

void TFrmKontrahenci::Odswiez(uint32_t rekord)
{
    if (!tabela_.otwarta()) return;
    CzytajZSzerokosciami(dbgKontrahenci, [this] { model_->Czytaj(tabela_); });
    // A record that is gone or filtered out falls back to the first row: for a missing record 57
    // Znajdz gives -1, which becomes 0.
    int i = rekord ? model_->Znajdz(rekord) : 0;
    if (i < 0) i = 0;
    if (model_->rowCount() > 0) {
        dbgKontrahenci->setCurrentIndex(model_->index(i, 0));
        dbgKontrahenci->scrollTo(model_->index(i, 0));
        // Reading ran the table to its end; this puts it back on the row now selected.
        tabela_.idzDo(model_->wiersz(i)->rekord);
    }
    // Needed besides the currentRowChanged connection, because a reset that leaves the grid empty
    // does not emit that signal and the buttons would stay enabled.
    UstawPrzyciski();
}

// Keeps the user's place: the record is taken from the old rows before the filter changes, and
// Odswiez looks for it in the new ones.
void TFrmKontrahenci::UstawFiltr()
{
    if (!tabela_.otwarta()) return;
    const auto* w = model_->wiersz(dbgKontrahenci->currentIndex().row());
    const uint32_t rekord = w ? w->rekord : 0;
    tabela_.ustawFiltr(FiltrKontrahentow(KryterFiltr));
    Odswiez(rekord);
}

void TFrmKontrahenci::UstawPrzyciski()
{
    // A row whose KOD is 0 counts as no contractor. "Nowy", "Nota korygująca" and "Do arkusza" are
    // left out below, as they work without a current one.
    const bool jest = BiezacyKod() > 0;
    for (QWidget* p : {static_cast<QWidget*>(bbtnPopraw), static_cast<QWidget*>(bbtnPokaz),
                       static_cast<QWidget*>(bbtnUsun), static_cast<QWidget*>(bbtnWybierz),
                       static_cast<QWidget*>(bbtnSzukaj), static_cast<QWidget*>(bbtnObroty)})
        p->setEnabled(jest);
    for (QAction* a : {miPopraw, miPokaz, miUsun, miObroty}) a->setEnabled(jest);
}

// Searches in the table and then finds the same record in the grid. When the search ends at eof
// the selection stays as it was; the cursor may then differ from the grid, which NaBiezacym puts
// right before the next command.
void TFrmKontrahenci::SzukajSzybko(const QString& tekst)
{
    if (!tabela_.otwarta()) return;
    tabela_.szukajMiekko(tekst.toStdString());
    if (tabela_.eof()) return;
    const int i = model_->Znajdz(tabela_.numerRekordu());
    if (i >= 0) {
        dbgKontrahenci->setCurrentIndex(model_->index(i, 0));
        dbgKontrahenci->scrollTo(model_->index(i, 0));
    }
}

// The new contractor starts with the payment form and term from the settings, and nothing is
// written if the editor is cancelled.
void TFrmKontrahenci::NowyClick()
{
    if (!tabela_.otwarta()) return;
    DaneKontrahenta d;
    d.Platnosc = Ustawienia.Wspolne.Platnosc;
    d.Termin = Ustawienia.Wspolne.Termin;
    // The kind follows the list being viewed: under "Odbiorców" a buyer, under "Sprzedawców" a
    // seller, under "Wszystkich" both.
    d.Odbiorca = rbOdbiorcow->isChecked() || rbWszystkich->isChecked();
    d.Sprzedawca = rbSprzedawcow->isChecked() || rbWszystkich->isChecked();
    if (!EdytujKontrahenta(d, false, this, uslugi_)) return;
    DodajKontrahenta(tabela_, d, FiltrKontrahentow(KryterFiltr));
    // Relies on DodajKontrahenta leaving the table on the new record. If the filter hides that
    // record, the first row is selected instead.
    Odswiez(tabela_.numerRekordu());
}

void TFrmKontrahenci::PoprawClick()
{
    if (!NaBiezacym()) return;
    const uint32_t rekord = tabela_.numerRekordu();
    DaneKontrahenta d = CzytajKontrahenta(tabela_);
    if (!EdytujKontrahenta(d, false, this, uslugi_)) return;
    // The editor runs an event loop of its own, so the table is put back on the remembered record
    // before the write rather than trusted to have stayed there.
    tabela_.idzDo(rekord);
    PoprawKontrahenta(tabela_, d);
    // A changed NAZWA1 can move the row within the order, so it is found again by record number
    // and not by position.
    Odswiez(rekord);
}

// Works on a local copy in view mode, so nothing is written back and no refresh is needed.
void TFrmKontrahenci::PokazClick()
{
    if (!NaBiezacym()) return;
    DaneKontrahenta d = CzytajKontrahenta(tabela_);
    EdytujKontrahenta(d, true, this, uslugi_);
}

// KOD is checked again on the table's own record, not on the copy in the grid, before anything is
// asked.
void TFrmKontrahenci::UsunClick()
{
    if (!NaBiezacym() || std::llround(tabela_.liczba("KOD")) <= 0) return;
    if (ZapytajDomyslnieNie(QStringLiteral("Czy chcesz usunąć zaznaczonego kontrahenta ?"), QStringLiteral("Usuwanie !"))
        != WynikTak)
        return;
    // The position is noted first, because the re-read below clears the current index.
    const int wiersz = dbgKontrahenci->currentIndex().row();
    // Logged before the deletion, while the table still stands on the record and its name can be
    // read.
    ZapiszLog(QString(), QStringLiteral("Usunięto kontrahenta:"), QString::fromStdString(tabela_.tekst("NAZWA1")));
    tabela_.usun();
    // Re-read at once to learn which record now stands at the old position. Deleting the last of
    // five rows gives min(4, 3) = 3, the new last row; deleting the single row gives min(0, -1) =
    // -1.
    model_->Czytaj(tabela_);
    // the row that took its place, or the new last one
    const int i = std::min(wiersz, model_->rowCount() - 1);
    // Passes a record number, not a position, since Odswiez reads the rows once more; 0 stands for
    // an empty list.
    Odswiez(i >= 0 ? model_->wiersz(i)->rekord : 0);
}

void TFrmKontrahenci::SzukajClick()
{
    if (!NaBiezacym()) return;
    // Yes starts from the first contractor, no from the current one, where NaBiezacym has just put
    // the table.
    const bool odPoczatku =
        ZapytajDomyslnieNie(QStringLiteral("Czy chcesz rozpocząć przeszukiwanie od pierwszego kontrahenta (TAK),\r\n"
                                           "czy od tego na którym się znajdujesz (NIE) ?\r\n\r\nCzy ustawić się na początku ?"),
                            QStringLiteral("Opcje wyszukiwania"))
        == WynikTak;
    ZacznijSzukanie(tabela_, odPoczatku);
    if (uslugi_.SzukajKontrahenta) uslugi_.SzukajKontrahenta(tabela_);
    // The search reports its result through the table's cursor: at eof the selection stays,
    // otherwise the record found is looked up among the grid's rows.
    if (!tabela_.eof()) {
        const int i = model_->Znajdz(tabela_.numerRekordu());
        if (i >= 0) dbgKontrahenci->setCurrentIndex(model_->index(i, 0));
    }
    dbgKontrahenci->setFocus();
}

void TFrmKontrahenci::ObrotyClick()
{
    if (!NaBiezacym()) return;
    ZestawienieObrotowKontrahenta(NIPKontrahenta(tabela_), QString::fromStdString(tabela_.tekst("NAZWA1")));
}

void TFrmKontrahenci::NotaClick()
{
    // without a current contractor the note gets an empty contractor
    const QString kontrahent = NaBiezacym() ? TekstKontrahentaNoty(tabela_) : QString();
    // the program's context always has the note
    if (uslugi_.NotaKorygujaca) uslugi_.NotaKorygujaca(TekstSprzedawcyNoty(), kontrahent);
}

void TFrmKontrahenci::DoArkuszaClick()
{
    if (!tabela_.otwarta()) return;
    // Called just to move the table to the current row; the result is ignored because the export
    // also runs without one.
    NaBiezacym();
    EksportKontrahentowDoArkusza(tabela_);
}

int OtworzKontrahentow(QChar rodzaj, bool wybor, QWidget* wlasciciel, const Uslugi& uslugi)
{
    int64_t kod = 0;
    try {
        // Declared inside the try, so the window and its table are closed on both the normal way
        // out and an exception.
        std::unique_ptr<TFrmKontrahenci> okno;
        {
            // The wait cursor covers building and opening alone; its scope ends before the window
            // starts waiting for the user.
            KursorOczekiwania kursor;
            okno = std::make_unique<TFrmKontrahenci>(wlasciciel, uslugi);
            okno->OtworzTabele();
            okno->Ustaw(rodzaj, wybor);
        }
        // The code is read while the window still exists. Closing it in any way other than
        // acceptance leaves 0.
        if (SerwisKomunikatowProgramu().WykonajOkno(*okno) == QDialog::Accepted) kod = okno->BiezacyKod();
    } catch (const std::exception& e) {
        // An exception, such as a failure to open the table, becomes a message, and the caller
        // gets the same 0 as when nothing was picked.
        PokazBlad(QString::fromStdString(e.what()));
        return 0;
    }
    return static_cast<int>(kod);
}
