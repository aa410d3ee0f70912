/*
 * Runs the register window: a year's entries in a grid, filtered by period or contractor, with
 * totals, details of the current entry and commands on it. OtworzRejestr opens the year, sets the
 * filters and shows the window modally. A filter change goes through the model, after which the
 * selection is looked up again and Odswiez brings totals, buttons, details and widths in line.
 * Commands of other windows are callbacks in uslugi_ and run through Polecenie. The current entry
 * is followed by key and record number rather than by row, since rows move when the view is read
 * again.
 */
#include "RejestrFaktur.h"

#include "DialogiRejestru.h"
#include "Formaty.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "ModeleRejestru.h"
#include "SumyRejestru.h"
#include "Ustawienia.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <vector>

// Key of the entry the register should open on. It is global because it has to outlive the window:
// the reuse command sets it, and the first show of the next window uses it and resets it to 0.
int64_t KluczPowrotu = 0;

namespace {
// The order is the calendar's, because MiesiacWybrany takes the month from the position in the
// list: index 0 is month 1.
const QStringList Miesiace = {
    QStringLiteral("styczeń"),  QStringLiteral("luty"),     QStringLiteral("marzec"),   QStringLiteral("kwiecień"),
    QStringLiteral("maj"),      QStringLiteral("czerwiec"), QStringLiteral("lipiec"),   QStringLiteral("sierpień"),
    QStringLiteral("wrzesień"), QStringLiteral("październik"), QStringLiteral("listopad"), QStringLiteral("grudzień"),
};

QLabel* Etykieta(const QString& tekst, QWidget* rodzic, bool pogrubiona = false, const char* nazwa = nullptr)
{
    auto* l = new QLabel(tekst, rodzic);
    if (nazwa)
        l->setObjectName(QString::fromLatin1(nazwa));
    if (pogrubiona) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QPushButton* Przycisk(const QString& tekst, const char* nazwa, QWidget* rodzic)
{
    auto* b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    // the window has no default button: Enter after typing a year must not
    // press "Spłata" or whatever button held the focus last (keyPressEvent
    // lets Enter press only the button that has the focus)
    b->setAutoDefault(false);
    return b;
}

// One file serves both grids, each under its own section name.
QString PlikWidoku() { return QDir(KatalogRoboczy).filePath(QStringLiteral("widok.ini")); }
}  // namespace

TfrmRejestrFaktur::TfrmRejestrFaktur(UslugiRejestru uslugi, QWidget* rodzic)
    : QDialog(rodzic), uslugi_(std::move(uslugi))
{
    setObjectName("frmRejestrFaktur");
    setMinimumSize(638, 400);
    ZbudujOkno();
}

// The tables are child widgets, deleted by the base class only after the members are gone. They
// are detached here so that they do not outlive models they still show.
TfrmRejestrFaktur::~TfrmRejestrFaktur()
{
    // the models hold the view, the view holds the year
    dbgRejestr->setModel(nullptr);
    dbgPozRejestrClient->setModel(nullptr);
}

// Builds the widgets and connects the signals once, before a model exists. The handlers therefore
// have to cope with an empty model_.
void TfrmRejestrFaktur::ZbudujOkno()
{
    auto* uklad = new QVBoxLayout(this);

    // top panel
    auto* gora = new QHBoxLayout;
    gora->addWidget(new QLabel(QStringLiteral("Miesiąc"), this));
    cbMiesiac = new QComboBox(this);
    cbMiesiac->setObjectName("cbMiesiac");
    cbMiesiac->addItems(Miesiace);
    gora->addWidget(cbMiesiac);
    gora->addWidget(Etykieta(QStringLiteral("I - XII"), this, true));
    gora->addWidget(new QLabel(QStringLiteral("Rok"), this));
    rxseRok = new QSpinBox(this);
    rxseRok->setObjectName("rxseRok");
    rxseRok->setMinimum(2000);
    // A provisional limit; OtworzRejestr sets the real one from the year it opens.
    rxseRok->setMaximum(2001);
    // The new year is reported when typing ends, so ZmianaRoku does not try to open a register for
    // a half-typed number.
    rxseRok->setKeyboardTracking(false);
    gora->addWidget(rxseRok);
    lblNrRok = Etykieta(QString(), this, true, "lblNrRok");
    gora->addWidget(lblNrRok);
    cbCalyRok = new QCheckBox(QStringLiteral("Pokaż cały rok"), this);
    cbCalyRok->setObjectName("cbCalyRok");
    gora->addWidget(cbCalyRok);
    lblFiltrujKontrahenta = Etykieta(QString(), this, true, "lblFiltrujKontrahenta");
    gora->addWidget(lblFiltrujKontrahenta);
    gora->addStretch();

    auto* sumy = new QGridLayout;
    lblTytulSumy = Etykieta(QStringLiteral("SUMA zł"), this, true, "lblTytulSumy");
    sumy->addWidget(lblTytulSumy, 0, 0, 2, 1);
    lblNetto = Etykieta(QStringLiteral("Netto:"), this, false, "lblNetto");
    lblSumaNetto = Etykieta(QString(), this, true, "lblSumaNetto");
    lblBrutto = Etykieta(QStringLiteral("Brutto:"), this, false, "lblBrutto");
    lblSumaBrutto = Etykieta(QString(), this, true, "lblSumaBrutto");
    lblVAT = Etykieta(QStringLiteral("VAT:"), this, false, "lblVAT");
    lblSumaVAT = Etykieta(QString(), this, true, "lblSumaVAT");
    lblPozostalo = Etykieta(QStringLiteral("Pozostało:"), this, false, "lblPozostalo");
    lblSumaPozostalo = Etykieta(QString(), this, true, "lblSumaPozostalo");
    for (QLabel* l : {lblSumaNetto, lblSumaBrutto, lblSumaVAT, lblSumaPozostalo})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sumy->addWidget(lblNetto, 0, 1);
    sumy->addWidget(lblSumaNetto, 0, 2);
    sumy->addWidget(lblVAT, 1, 1);
    sumy->addWidget(lblSumaVAT, 1, 2);
    sumy->addWidget(lblBrutto, 0, 3);
    sumy->addWidget(lblSumaBrutto, 0, 4);
    sumy->addWidget(lblPozostalo, 1, 3);
    sumy->addWidget(lblSumaPozostalo, 1, 4);
    gora->addLayout(sumy);
    uklad->addLayout(gora);

    // the grid and the current entry
    dbgRejestr = new QTableView(this);
    dbgRejestr->setObjectName("dbgRejestr");
    dbgRejestr->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRejestr->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRejestr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRejestr->setContextMenuPolicy(Qt::CustomContextMenu);
    dbgRejestr->verticalHeader()->setDefaultSectionSize(dbgRejestr->fontMetrics().height() + 6);
    dbgRejestr->verticalHeader()->hide();
    // The filter sees Enter before the table does, which lets eventFilter turn it into opening the
    // items.
    dbgRejestr->installEventFilter(this);
    uklad->addWidget(dbgRejestr, 1);

    auto* wpis = new QGridLayout;
    lblNazwa1 = Etykieta(QString(), this, true, "lblNazwa1");
    lblNazwa2 = Etykieta(QString(), this, false, "lblNazwa2");
    lblAdres = Etykieta(QString(), this, false, "lblAdres");
    lblNIP = Etykieta(QString(), this, false, "lblNIP");
    lblKomentarz = Etykieta(QString(), this, false, "lblKomentarz");
    wpis->addWidget(lblNazwa1, 0, 0);
    wpis->addWidget(lblNazwa2, 1, 0);
    wpis->addWidget(lblAdres, 2, 0);
    wpis->addWidget(lblNIP, 3, 0);
    wpis->addWidget(lblKomentarz, 4, 0);
    wpis->addWidget(new QLabel(QStringLiteral("Do zapłaty:"), this), 0, 1);
    lblDoZaplaty = Etykieta(QString(), this, true, "lblDoZaplaty");
    wpis->addWidget(lblDoZaplaty, 0, 2);
    wpis->addWidget(new QLabel(QStringLiteral("Termin:"), this), 1, 1);
    lblTermin = Etykieta(QString(), this, false, "lblTermin");
    wpis->addWidget(lblTermin, 1, 2);
    wpis->addWidget(new QLabel(QStringLiteral("Pozostało:"), this), 2, 1);
    lblPozostaloWpisu = Etykieta(QString(), this, true, "lblPozostaloWpisu");
    lblPozostaloWpisu->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    wpis->addWidget(lblPozostaloWpisu, 2, 2);
    bbtnSplata = Przycisk(QStringLiteral("Spłata"), "bbtnSplata", this);
    bbtnDrukujKP = Przycisk(QStringLiteral("Druk KP"), "bbtnDrukujKP", this);
    wpis->addWidget(bbtnSplata, 0, 3);
    wpis->addWidget(bbtnDrukujKP, 1, 3);
    wpis->setColumnStretch(0, 1);
    uklad->addLayout(wpis);

    dbgPozRejestrClient = new QTableView(this);
    dbgPozRejestrClient->setObjectName("dbgPozRejestrClient");
    dbgPozRejestrClient->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPozRejestrClient->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPozRejestrClient->verticalHeader()->hide();
    dbgPozRejestrClient->setMaximumHeight(140);
    // Stays hidden until OtworzPodgladPozycji finds the preview switched on and an items file to
    // show.
    dbgPozRejestrClient->hide();
    uklad->addWidget(dbgPozRejestrClient);

    // bottom bar
    pnlDolnyPasek = new QWidget(this);
    pnlDolnyPasek->setObjectName("pnlDolnyPasek");
    auto* dol = new QHBoxLayout(pnlDolnyPasek);
    dol->setContentsMargins(0, 0, 0, 0);
    bbtnDrukuj = Przycisk(QStringLiteral("Wydruki"), "bbtnDrukuj", pnlDolnyPasek);
    bbtnEmail = Przycisk(QStringLiteral("E-mail"), "bbtnEmail", pnlDolnyPasek);
    bbtnReUse = Przycisk(QStringLiteral("Drukuj/użyj &ponownie"), "bbtnReUse", pnlDolnyPasek);
    bbtnReUse->setToolTip(QStringLiteral("- wydruk DUPLIKAT\n- ponowny wydruk\n- sporządzenie podobnej ridoziz"));
    bbtnKorekta = Przycisk(QStringLiteral("Dok.korygujący"), "bbtnKorekta", pnlDolnyPasek);
    bbtnEksportDoExcela = Przycisk(QStringLiteral("Eksport"), "bbtnEksportDoExcela", pnlDolnyPasek);
    bbtnEksportDoExcela->setToolTip(QStringLiteral("Eksport wyników\ndo arkusza Excel"));
    bbtnDoArkusza = Przycisk(QStringLiteral("Do arkusza"), "bbtnDoArkusza", pnlDolnyPasek);
    bbtnJPK = Przycisk(QStringLiteral("JPK"), "bbtnJPK", pnlDolnyPasek);
    lblOstatniWydruk = Etykieta(QString(), pnlDolnyPasek, false, "lblOstatniWydruk");
    bbtnZamknij = Przycisk(QStringLiteral("&Zamknij"), "bbtnZamknij", pnlDolnyPasek);
    for (QWidget* w : std::initializer_list<QWidget*>{bbtnDrukuj, bbtnEmail, bbtnReUse, bbtnKorekta,
                                                       bbtnEksportDoExcela, bbtnDoArkusza, bbtnJPK})
        dol->addWidget(w);
    dol->addStretch();
    dol->addWidget(lblOstatniWydruk);
    dol->addStretch();
    dol->addWidget(bbtnZamknij);
    uklad->addWidget(pnlDolnyPasek);

    // popup menu and actions
    pmRejestr = new QMenu(this);
    pmRejestr->setObjectName("pmRejestr");
    // Each action is added to the window as well as to the menu, since a shortcut works only
    // through a widget that is shown. BruttoMod is not put in the menu at all, so here its
    // shortcut is the way to it.
    auto akcja = [this](const QString& tekst, const char* nazwa, const QKeySequence& skrot = {}) {
        auto* a = new QAction(tekst, this);
        a->setObjectName(QString::fromLatin1(nazwa));
        if (!skrot.isEmpty()) {
            a->setShortcut(skrot);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        return a;
    };
    miWydruki = akcja(QStringLiteral("Wydruki"), "miWydruki");
    miEmail = akcja(QStringLiteral("E-mail"), "miEmail");
    miUsun = akcja(QStringLiteral("Usuń"), "miUsun", QKeySequence(Qt::Key_Delete));
    miPozycje = akcja(QStringLiteral("Pozycje"), "miPozycje");
    miKopiujRidoziz = akcja(QStringLiteral("Kopiuj dokumenty"), "miKopiujRidoziz");
    miReUse = akcja(QStringLiteral("Użyj &ponownie"), "miReUse");
    actDirectPrint = akcja(QStringLiteral("Ponowny szybki wydruk"), "actDirectPrint");
    SumaZyskow = akcja(QStringLiteral("Oblicz sumę zysków w miesiącu"), "SumaZyskow", QKeySequence(Qt::Key_F3));
    miObliczSumeWaluty = akcja(QStringLiteral("Podsumuj dokumenty walutowe"), "miObliczSumeWaluty");
    actFiltrujKontrahenta = akcja(QStringLiteral("Filtruj kontrahenta"), "actFiltrujKontrahenta");
    DodajRecznie = akcja(QStringLiteral("\"Ręczne\" dodanie wpisu"), "DodajRecznie");
    DodajRecznie->setVisible(false);
    actPrzenumerowanie = akcja(QStringLiteral("Przenumerowanie dokumentów"), "actPrzenumerowanie");
    actPoprawNumer = akcja(QStringLiteral("Zmiana numeru ridoziz"), "actPoprawNumer", QKeySequence(QStringLiteral("Ctrl+N")));
    EdytujZnacznik = akcja(QStringLiteral("Znacznik"), "EdytujZnacznik");
    // Stays hidden unless DostosujDoUstawien finds the marking of documents switched on.
    EdytujZnacznik->setVisible(false);
    actPoprawNIP = akcja(QStringLiteral("Popraw NIP"), "actPoprawNIP");
    miKorektaJPKFA = akcja(QStringLiteral("Edycja danych uzupełniających do JPK FA"), "miKorektaJPKFA");
    miKorektaJPKVAT = akcja(QStringLiteral("Edycja kodów GTU i innych do JPK VAT"), "miKorektaJPKVAT");
    BruttoMod = akcja(QStringLiteral("Modyfikacja brutto"), "BruttoMod", QKeySequence(QStringLiteral("Ctrl+Alt+W")));
    actPorzadkujRejestr = akcja(TytulPorzadkowania, "actPorzadkujRejestr");
    for (QAction* a : {miWydruki, miEmail}) pmRejestr->addAction(a);
    pmRejestr->addSeparator();
    for (QAction* a : {miUsun, miPozycje, miKopiujRidoziz}) pmRejestr->addAction(a);
    pmRejestr->addSeparator();
    for (QAction* a : {miReUse, actDirectPrint}) pmRejestr->addAction(a);
    pmRejestr->addSeparator();
    for (QAction* a : {SumaZyskow, miObliczSumeWaluty, actFiltrujKontrahenta}) pmRejestr->addAction(a);
    pmRejestr->addSeparator();
    for (QAction* a : {DodajRecznie, actPrzenumerowanie, actPoprawNumer, EdytujZnacznik, actPoprawNIP})
        pmRejestr->addAction(a);
    pmRejestr->addSeparator();
    for (QAction* a : {miKorektaJPKFA, miKorektaJPKVAT}) pmRejestr->addAction(a);
    pmRejestr->addSeparator();
    pmRejestr->addAction(actPorzadkujRejestr);

    // A scroll area gives the position of a custom menu in the coordinates of its viewport, so the
    // mapping goes through the viewport and not the table.
    connect(dbgRejestr, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmRejestr->popup(dbgRejestr->viewport()->mapToGlobal(p)); });
    connect(dbgRejestr, &QAbstractItemView::doubleClicked, miPozycje, &QAction::trigger);

    // filters
    connect(cbMiesiac, &QComboBox::currentIndexChanged, this, [this] {
        FiltrujMiesiac(MiesiacWybrany());
        if (isVisible())
            dbgRejestr->setFocus();
    });
    // The clicked signal comes only from the user's action, so ticking the box from code does not
    // filter.
    connect(cbCalyRok, &QCheckBox::clicked, this, [this] {
        FiltrujMiesiac(MiesiacWybrany());
        if (isVisible())
            dbgRejestr->setFocus();
    });
    connect(rxseRok, &QSpinBox::valueChanged, this, &TfrmRejestrFaktur::ZmianaRoku);
    connect(actFiltrujKontrahenta, &QAction::triggered, this, &TfrmRejestrFaktur::FiltrujKontrahenta);

    // commands of other windows
    // the items, the cash receipt and the JPK data of an entry change that entry alone
    auto przez = [this](QObject* zrodlo, const UslugiRejestru::Polecenie UslugiRejestru::*p) {
        // This flag reaches Polecenie, which then measures the column widths for that entry's row
        // alone. A command that may touch several entries must stay out of the list, or their rows
        // would not be measured again.
        const bool jeden = p == &UslugiRejestru::Pozycje || p == &UslugiRejestru::DrukKP
                           || p == &UslugiRejestru::KorektaJPKFA || p == &UslugiRejestru::KorektaJPKVAT;
        // The pointer to the member is captured, not the function, so the callback is looked up in
        // uslugi_ at the time of the click.
        if (auto* b = qobject_cast<QPushButton*>(zrodlo))
            connect(b, &QPushButton::clicked, this, [this, p, jeden] { Polecenie(uslugi_.*p, jeden); });
        else if (auto* a = qobject_cast<QAction*>(zrodlo))
            connect(a, &QAction::triggered, this, [this, p, jeden] { Polecenie(uslugi_.*p, jeden); });
    };
    przez(bbtnDrukuj, &UslugiRejestru::Wydruki);
    przez(miWydruki, &UslugiRejestru::Wydruki);
    przez(bbtnEmail, &UslugiRejestru::Email);
    przez(miEmail, &UslugiRejestru::Email);
    przez(miPozycje, &UslugiRejestru::Pozycje);
    przez(miKopiujRidoziz, &UslugiRejestru::KopiujDokumenty);
    przez(bbtnReUse, &UslugiRejestru::UzyjPonownie);
    przez(miReUse, &UslugiRejestru::UzyjPonownie);
    przez(actDirectPrint, &UslugiRejestru::SzybkiWydruk);
    przez(bbtnKorekta, &UslugiRejestru::Korekta);
    przez(bbtnDrukujKP, &UslugiRejestru::DrukKP);
    przez(bbtnEksportDoExcela, &UslugiRejestru::Eksport);
    przez(bbtnDoArkusza, &UslugiRejestru::DoArkusza);
    przez(bbtnJPK, &UslugiRejestru::JPK);
    przez(miKorektaJPKFA, &UslugiRejestru::KorektaJPKFA);
    przez(miKorektaJPKVAT, &UslugiRejestru::KorektaJPKVAT);
    przez(DodajRecznie, &UslugiRejestru::DodajRecznie);

    // totals, profit, currency sum
    connect(SumaZyskow, &QAction::triggered, this, [this] {
        if (!model_ || !model_->widok())
            return;
        WidokRejestru& w = *model_->widok();
        const SumyRejestru s = PoliczSumy(w);
        ZyskMiesiaca z;
        try {
            // The action bears the same name as the free function, so the scope operator is needed
            // to reach the function.
            z = ::SumaZyskow(w, s);
        } catch (const std::exception& e) {
            // an unreadable items table or a report that cannot be written: told, no profit shown
            PokazBlad(QString::fromUtf8(e.what()));
            return;
        }
        PokazSumeZyskow(TekstOkresuZysku(MiesiacWybrany(), rok_), FormatujLiczbe(z.Zysk, 2, true),
                        z.ZeroweCenyZakupu, QDir(KatalogRoboczy).filePath(PlikZerowychCen), this);
    });
    connect(miObliczSumeWaluty, &QAction::triggered, this, [this] {
        if (!model_ || !model_->widok() || !dbgRejestr->currentIndex().isValid())
            return;
        auto s = ObliczSumeWaluty(*model_->widok(), size_t(dbgRejestr->currentIndex().row()));
        if (!s)
            PokazInformacje(TekstWskazDokumentWaluty);
        else
            PokazInformacje(TekstSumyWaluty(*s), TytulSumyWaluty(*s));
    });

    // maintenance
    connect(bbtnSplata, &QPushButton::clicked, this, &TfrmRejestrFaktur::bbtnSplataClick);
    connect(miUsun, &QAction::triggered, this, &TfrmRejestrFaktur::UsunClick);
    connect(BruttoMod, &QAction::triggered, this, &TfrmRejestrFaktur::BruttoModExecute);
    connect(actPrzenumerowanie, &QAction::triggered, this, &TfrmRejestrFaktur::actPrzenumerowanieExecute);
    connect(actPoprawNumer, &QAction::triggered, this, &TfrmRejestrFaktur::actPoprawNumerExecute);
    connect(EdytujZnacznik, &QAction::triggered, this, &TfrmRejestrFaktur::EdytujZnacznikClick);
    connect(actPoprawNIP, &QAction::triggered, this, &TfrmRejestrFaktur::actPoprawNIPExecute);
    connect(actPorzadkujRejestr, &QAction::triggered, this, &TfrmRejestrFaktur::PorzadkujRejestr);

    // Leads to done like the other ways out, and that is where the column widths are saved.
    connect(bbtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

// The list counts from 0 and months from 1; with nothing selected the index -1 gives 0.
int TfrmRejestrFaktur::MiesiacWybrany() const { return cbMiesiac->currentIndex() + 1; }

// Creates the model on the first call and afterwards only switches it to another year. rok_
// changes after a successful opening alone, so on failure it still names the year in view and
// ZmianaRoku can go back to it.
bool TfrmRejestrFaktur::OtworzRok(int rok)
{
    if (!model_) {
        auto u = std::make_unique<UstawieniaRejestru>(UstawieniaRejestruProgramu());
        // BiezacyRok is read here once, so the caller has to set it before the first opening of a
        // year.
        model_ = std::make_unique<ModelRejestru>(std::move(u), BiezacyRok);
        dbgRejestr->setModel(model_.get());
        for (int k = 0; k < model_->columnCount(); ++k)
            dbgRejestr->setColumnHidden(k, model_->DomyslnieUkryta(k));
        // names and addresses get room for a usual name until the user's widths are read
        const int znak = dbgRejestr->fontMetrics().horizontalAdvance(QLatin1Char('n'));
        // A field the model does not have gives a negative column and is skipped. With a letter 8
        // pixels wide the others get 224 pixels.
        for (const char* pole : {"NAZWA1", "PLATNAZWA1", "SPRZNAZWA1", "ADRES"})
            if (const int k = model_->KolumnaPola(QString::fromLatin1(pole)); k >= 0)
                dbgRejestr->setColumnWidth(k, 28 * znak);
        // a reset of the view must not lose the layout of the columns
        connect(model_.get(), &QAbstractItemModel::modelAboutToBeReset, this, &TfrmRejestrFaktur::ZachowajKolumny);
        connect(model_.get(), &QAbstractItemModel::modelReset, this, &TfrmRejestrFaktur::PrzywrocKolumny);
        // The table gets a new selection model together with its model, so this connection has to
        // come after setModel; made earlier it would watch the discarded one.
        connect(dbgRejestr->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &TfrmRejestrFaktur::PokazWpis);
    }
    try {
        // A plain false ends the opening without a message from here; only an exception brings a
        // text to show.
        if (!model_->OtworzRok(rok))
            return false;
    } catch (const std::exception& e) {
        PokazBlad(QString::fromUtf8(e.what()));
        return false;
    }
    // what a stopped write left and the opening finished or kept aside: told, not only logged
    if (!model_->Dokonczone().isEmpty()) PokazInformacje(model_->Dokonczone().join(QStringLiteral("\r\n\r\n")));
    rok_ = rok;
    return true;
}

// Switches the register to another year or, when that fails, returns the controls to the year
// still open. The filter and the items preview are then set up again in either case.
void TfrmRejestrFaktur::ZmianaRoku(int rok)
{
    lblNrRok->setText(QString::number(rok));
    if (rok != rok_ && !OtworzRok(rok)) {
        // the previous year stays open and shown
        const QSignalBlocker b(rxseRok);
        // With the signals blocked, putting the old year back does not enter this handler a second
        // time.
        rxseRok->setValue(rok_);
        lblNrRok->setText(QString::number(rok_));
    }
    // The chosen month and the whole-year box carry over to the year now open.
    FiltrujMiesiac(MiesiacWybrany());
    OtworzPodgladPozycji();
    if (isVisible())
        dbgRejestr->setFocus();
}

// Brings everything around the grid in line with the view; call it after a filter, a new read or a
// command. wiersz only limits the measuring of widths: empty measures all rows, a number just that
// row, and -1 none.
void TfrmRejestrFaktur::Odswiez(bool pokazBlad, std::optional<int> wiersz)
{
    if (!model_ || !model_->widok())
        return;
    UstawPrzyciski();
    const SumyRejestru s = PoliczSumy(*model_->widok());
    // after the totals: they have read every row
    const QString blad = model_->widok()->WezBlad();
    if (!blad.isEmpty() && pokazBlad)
        PokazBlad(blad);
    lblSumaNetto->setText(FormatujLiczbe(s.SumaNetto, 2, true));
    lblSumaBrutto->setText(FormatujLiczbe(s.SumaBrutto, 2, true));
    lblSumaVAT->setText(FormatujLiczbe(s.SumaVAT, 2, true));
    lblSumaPozostalo->setText(FormatujLiczbe(s.SumaPozostalo, 2, true));
    // the items of the same entry may have changed too (items window, another workstation)
    if (pozycje_)
        pozycje_->Odswiez();
    // A refresh need not change the current row, so the signal that normally fills the details may
    // not come and they are filled here.
    PokazWpis();
    PoszerzKolumny(wiersz);
    // a new view (another month, the whole year) shows its current entry
    if (dbgRejestr->currentIndex().isValid())
        dbgRejestr->scrollTo(dbgRejestr->currentIndex());
}

// Only widens. The texts of the four columns are measured as they are painted, and a column is
// changed when its widest text does not fit.
void TfrmRejestrFaktur::PoszerzKolumny(std::optional<int> wiersz)
{
    // never cut a number ("KOR 123/03/2026" must not become "KOR ...") nor an
    // amount with its currency; the user's wider width stays
    std::vector<int> kolumny;
    for (const char* pole : {"NrFakt", "Netto", "Brutto", "Pozostalo"})
        if (const int k = model_->KolumnaPola(QString::fromLatin1(pole)); k >= 0 && !dbgRejestr->isColumnHidden(k))
            kolumny.push_back(k);
    std::vector<int> szerokosci(kolumny.size(), 0);
    // The range is half open. With 50 rows an empty wiersz gives 0 to 50, row 7 gives 7 to 8, and
    // -1 gives 0 to 0, so nothing is measured.
    const int od = std::max(wiersz.value_or(0), 0);
    const int po = wiersz ? std::min(*wiersz + 1, LiczbaWierszy()) : LiczbaWierszy();
    // measured in the font the row is painted in: unpaid and overpaid rows are bold
    QFont czcionka = dbgRejestr->font();
    QFontMetrics fm(czcionka);
    for (int r = od; r < po && !kolumny.empty(); ++r) {
        // The font of the first measured column stands for the whole row. Without one the table's
        // own font applies, and a partly set font is completed from it.
        const QVariant f = model_->index(r, kolumny.front()).data(Qt::FontRole);
        const QFont wiersza = f.isValid() ? f.value<QFont>().resolve(dbgRejestr->font()) : dbgRejestr->font();
        // The metrics are built anew only where the font differs from the previous row's, which
        // spares most of that work in a long register.
        if (wiersza != czcionka) {
            czcionka = wiersza;
            fm = QFontMetrics(czcionka);
        }
        for (size_t i = 0; i < kolumny.size(); ++i)
            szerokosci[i] = std::max(szerokosci[i], fm.horizontalAdvance(model_->index(r, kolumny[i]).data().toString()));
    }
    // Room on both sides of the text plus 8 pixels. With a style margin of 3 this is 14, so a text
    // 90 pixels wide needs 104: a column of 100 is widened and one of 120 stays.
    const int margines = 2 * dbgRejestr->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, dbgRejestr) + 8;
    for (size_t i = 0; i < kolumny.size(); ++i)
        if (szerokosci[i] > 0 && dbgRejestr->columnWidth(kolumny[i]) < szerokosci[i] + margines)
            dbgRejestr->setColumnWidth(kolumny[i], szerokosci[i] + margines);
}

// Applies the month, or the whole year when the box is ticked, and tries to stay on the same
// entry. When the new view does not hold it, the last row is chosen.
void TfrmRejestrFaktur::FiltrujMiesiac(int miesiac)
{
    if (!model_ || !model_->widok())
        return;
    // Noted before the filter runs, because a reset of the model clears the table's selection.
    const WybranyWpis wpis = BiezacyWpis();
    FiltrujBezpiecznie([&](WidokRejestru& w) { w.FiltrujMiesiac(miesiac, cbCalyRok->isChecked()); }, true);
    if (!UstawBiezacy(wpis) && LiczbaWierszy() > 0)
        dbgRejestr->selectRow(LiczbaWierszy() - 1);
    Odswiez();
}

// Reads the present filter again instead of setting a new one, then goes to the entry given by the
// caller. pokazBlad is passed to both the read and the refresh, so a quiet call stays quiet in
// each.
void TfrmRejestrFaktur::FiltrujMiesiacKlucz(const WybranyWpis& wpis, bool pokazBlad)
{
    if (!model_ || !model_->widok())
        return;
    FiltrujBezpiecznie([](WidokRejestru& w) { w.Odswiez(); }, pokazBlad);
    if (!UstawBiezacy(wpis) && LiczbaWierszy() > 0)
        dbgRejestr->selectRow(LiczbaWierszy() - 1);
    Odswiez(pokazBlad);
}

// Refreshes one record without reading the whole view. The changed record and the entry to stand
// on afterwards are separate arguments and may differ. When the single read fails, the whole read
// takes over and reports what is wrong.
void TfrmRejestrFaktur::OdswiezWpis(uint32_t rekord, const WybranyWpis& biezacy, uint64_t zmianyRejestru)
{
    if (!model_ || !model_->widok())
        return;
    try {
        model_->OdswiezWpis(rekord, zmianyRejestru);
    } catch (const std::exception&) {
        // the whole read tells what cannot be read
        FiltrujMiesiacKlucz(biezacy);
        return;
    }
    if (!UstawBiezacy(biezacy) && LiczbaWierszy() > 0)
        dbgRejestr->selectRow(LiczbaWierszy() - 1);
    // The changed entry may no longer belong to the filtered view. The -1 then says that there is
    // no row to measure, whereas an empty value would measure them all.
    const auto w = model_->widok()->WierszRekordu(rekord);
    Odswiez(true, w ? std::optional<int>(int(*w)) : std::optional<int>(-1));
}

// Runs a change of the view and turns an exception into a message and false. The last text is
// remembered, so a quiet caller shows the same error once and not at each activation, while a
// different one is still told. A successful read clears the memory, so trouble that returns later
// is reported again.
bool TfrmRejestrFaktur::FiltrujBezpiecznie(const std::function<void(WidokRejestru&)>& zmiana, bool pokazBlad)
{
    try {
        model_->Filtruj(zmiana);
        bladCzytania_.clear();
        return true;
    } catch (const std::exception& e) {
        const QString tekst = QString::fromUtf8(e.what());
        if (pokazBlad || tekst != bladCzytania_)
            PokazBlad(tekst);
        bladCzytania_ = tekst;
        return false;
    }
}

// Runs just before a model reset and fills the two lists by column number; PrzywrocKolumny reads
// them just after it. The lists have to stay equally long, because the other method walks both by
// the length of one.
void TfrmRejestrFaktur::ZachowajKolumny()
{
    szerokosci_.clear();
    ukryte_.clear();
    for (int k = 0; k < model_->columnCount(); ++k) {
        szerokosci_ << dbgRejestr->columnWidth(k);
        ukryte_ << dbgRejestr->isColumnHidden(k);
    }
}

void TfrmRejestrFaktur::PrzywrocKolumny()
{
    for (int k = 0; k < szerokosci_.size(); ++k) {
        dbgRejestr->setColumnHidden(k, ukryte_[k]);
        // A hidden column reports a width of 0. Setting that width would leave the column
        // invisible even after it is shown, so it is left out.
        if (!ukryte_[k] && szerokosci_[k] > 0)
            dbgRejestr->setColumnWidth(k, szerokosci_[k]);
    }
}

// Shows one quarter. Unlike the month filter it does not look for the previous entry but goes to
// the last row.
void TfrmRejestrFaktur::FiltrujKwartal(int kwartal)
{
    if (!model_ || !model_->widok())
        return;
    model_->Filtruj([&](WidokRejestru& w) { w.FiltrujKwartal(kwartal); });
    if (LiczbaWierszy() > 0)
        dbgRejestr->selectRow(LiczbaWierszy() - 1);
    Odswiez();
}

// One command switches the contractor filter both ways: on for the contractor of the current
// entry, and off again. The caption of the action and the label above the grid follow the result.
void TfrmRejestrFaktur::FiltrujKontrahenta()
{
    if (!model_ || !model_->widok())
        return;
    const QModelIndex i = dbgRejestr->currentIndex();
    const WybranyWpis wpis = BiezacyWpis();
    WynikFiltruKontrahenta wynik = WynikFiltruKontrahenta::BrakNIP;
    // Without a current row there is nobody to filter by, but a filter already on can still be
    // removed. This matters when it has left the view empty.
    if (!i.isValid() && model_->widok()->FiltrowanyKontrahent().isEmpty())
        return;
    // The row is -1 when nothing is current; it is raised to 0 because the cast would turn it into
    // a huge index.
    model_->Filtruj([&](WidokRejestru& w) { wynik = w.PrzelaczFiltrKontrahenta(size_t(std::max(0, i.row()))); });
    if (wynik == WynikFiltruKontrahenta::BrakNIP) {
        PokazInformacje(TekstBrakuNIP);
        // No filter was set, but the view has gone through the model, so the entry is selected
        // again.
        UstawBiezacy(wpis);
        return;
    }
    // UstawPrzyciski reads this copy to keep the command enabled while the filter leaves no rows.
    FiltrowanyKontrahent = model_->widok()->FiltrowanyKontrahent();
    if (wynik == WynikFiltruKontrahenta::Wlaczony) {
        actFiltrujKontrahenta->setText(QStringLiteral("Usuń filtr kontrahenta"));
        lblFiltrujKontrahenta->setText(QStringLiteral("Filtr kontrahenta: ") + model_->widok()->NazwaFiltrowanego());
    } else {
        actFiltrujKontrahenta->setText(QStringLiteral("Filtruj kontrahenta"));
        lblFiltrujKontrahenta->clear();
    }
    if (!UstawBiezacy(wpis) && LiczbaWierszy() > 0)
        dbgRejestr->selectRow(LiczbaWierszy() - 1);
    Odswiez();
}

int TfrmRejestrFaktur::LiczbaWierszy() const { return model_ ? model_->rowCount() : 0; }

// Returns 0 when there is no current entry, a key that UstawBiezacy and WpisPolecenia never look
// up.
int64_t TfrmRejestrFaktur::BiezacyKlucz() const
{
    const QModelIndex i = dbgRejestr->currentIndex();
    if (!model_ || !model_->widok() || !i.isValid() || i.row() >= LiczbaWierszy())
        return 0;
    return model_->widok()->Wiersz(size_t(i.row())).Wpis.KLUCZ;
}

// Carries the record number besides the key, which UstawBiezacy needs to return to this very row.
WybranyWpis TfrmRejestrFaktur::BiezacyWpis() const
{
    const QModelIndex i = dbgRejestr->currentIndex();
    if (!model_ || !model_->widok() || !i.isValid() || i.row() >= LiczbaWierszy())
        return {};
    return WybranyWpis(model_->widok()->Wiersz(size_t(i.row())).Wpis);
}

// Looks for the record first and accepts it only if it still bears the same key, otherwise
// searches by key alone. For example, if record 40 was noted with key 1007 but now holds 1012, the
// row is found through 1007. On false the selection is unchanged and the caller chooses a row
// itself.
bool TfrmRejestrFaktur::UstawBiezacy(const WybranyWpis& wpis)
{
    if (!model_ || !model_->widok() || wpis.Klucz == 0)
        return false;
    // two headers may share a key: the record decides
    if (wpis.Rekord != 0) {
        const WidokRejestru& w = *model_->widok();
        if (const auto r = w.WierszRekordu(wpis.Rekord); r && w.WierszDoSum(*r).Wpis.KLUCZ == wpis.Klucz) {
            dbgRejestr->selectRow(int(*r));
            return true;
        }
    }
    return UstawBiezacy(wpis.Klucz);
}

bool TfrmRejestrFaktur::UstawBiezacy(int64_t klucz)
{
    if (!model_ || !model_->widok() || klucz == 0)
        return false;
    auto w = model_->widok()->ZnajdzKlucz(klucz);
    if (!w)
        return false;
    dbgRejestr->selectRow(int(*w));
    return true;
}

bool TfrmRejestrFaktur::JestKorekta() const
{
    const QModelIndex i = dbgRejestr->currentIndex();
    if (!model_ || !model_->widok() || !i.isValid())
        return false;
    // Without the scope operator the member of the same name would hide the free function.
    return ::JestKorekta(model_->widok()->Wiersz(size_t(i.row())).Wpis);
}

// Fills the details of the current entry and points the items preview at it. It runs when the
// current row changes and at each refresh; without a current entry the labels are cleared and the
// preview gets key 0.
void TfrmRejestrFaktur::PokazWpis()
{
    const QModelIndex i = dbgRejestr->currentIndex();
    if (!model_ || !model_->widok() || !i.isValid() || i.row() >= LiczbaWierszy()) {
        for (QLabel* l : {lblNazwa1, lblNazwa2, lblAdres, lblNIP, lblKomentarz, lblDoZaplaty, lblTermin,
                          lblPozostaloWpisu})
            l->clear();
        if (pozycje_)
            pozycje_->UstawKlucz(0);
        return;
    }
    WidokRejestru& w = *model_->widok();
    const size_t r = size_t(i.row());
    const WierszRejestru& wiersz = w.Wiersz(r);
    // stored texts are padded with blanks on either side
    lblNazwa1->setText(w.TekstPola(r, "NAZWA1").trimmed());
    lblNazwa2->setText(w.TekstPola(r, "NAZWA2").trimmed());
    lblAdres->setText(w.TekstPola(r, "ADRES").trimmed());
    lblNIP->setText(w.TekstPola(r, "NIP").trimmed());
    lblKomentarz->setText(w.TekstPola(r, "KOMENTARZ").trimmed());
    lblDoZaplaty->setText(KwotaWpisu(wiersz.Pola.Brutto, wiersz.Wpis));
    // An invalid date is left out instead of being formatted, and the PLATNOSC text still follows.
    lblTermin->setText((wiersz.Pola.dTermin.isValid() ? FormatujDate(wiersz.Pola.dTermin) : QString()) + QStringLiteral("  ") +
                       w.TekstPola(r, "PLATNOSC").trimmed());
    lblPozostaloWpisu->setText(KwotaWpisu(wiersz.Pola.Pozostalo, wiersz.Wpis));
    if (pozycje_)
        pozycje_->UstawKlucz(wiersz.Wpis.KLUCZ);
}

// Rebuilds the items preview for the year now open, so it has to follow each change of year. With
// the setting off, or without an items file, the grid is only hidden and no error is shown.
void TfrmRejestrFaktur::OtworzPodgladPozycji()
{
    if (!Ustawienia.Lokalne.PodgladTowarow || !model_) {
        dbgPozRejestrClient->hide();
        return;
    }
    // The table lets go of the old model before that model is destroyed.
    dbgPozRejestrClient->setModel(nullptr);
    pozycje_.reset();
    const auto plik = model_->PlikPozycji();
    if (plik.empty() || !std::filesystem::exists(plik)) {
        dbgPozRejestrClient->hide();
        return;
    }
    pozycje_ = std::make_unique<ModelPozycjiRejestru>(model_->Ustawienia(), plik);
    dbgPozRejestrClient->setModel(pozycje_.get());
    dbgPozRejestrClient->show();
    QList<int> szer;
    for (int k = 0; k < pozycje_->columnCount(); ++k)
        szer << dbgPozRejestrClient->columnWidth(k);
    CzytajSzerokosciKolumn(szer, QStringLiteral("RejestrPozycjaColumnWidth"), PlikWidoku());
    for (int k = 0; k < szer.size(); ++k)
        dbgPozRejestrClient->setColumnWidth(k, szer[k]);
    // The new model does not know the current entry yet; this hands it the key.
    PokazWpis();
}

// Fits columns, captions and buttons to the program settings. The columns can be set only when a
// model exists, so OtworzRejestr calls this after OtworzRok.
void TfrmRejestrFaktur::DostosujDoUstawien()
{
    pnlDolnyPasek->setFixedHeight(Ustawienia.Lokalne.WysokoscDolnegoPaska);
    const bool zwolniony = Ustawienia.Sprzedawca.ZwolnionyzVAT;
    if (model_) {
        model_->UstawTytul("Brutto", zwolniony ? QStringLiteral("Wartość") : QStringLiteral("Brutto"));
        auto pokaz = [this](const char* pole, bool widoczna) {
            const int k = model_->KolumnaPola(QString::fromLatin1(pole));
            if (k >= 0)
                dbgRejestr->setColumnHidden(k, !widoczna);
        };
        pokaz("Netto", !zwolniony);
        const bool rolnicza = Ustawienia.Sprzedawca.FakturaRolnicza;
        pokaz("TLUSZCZ", rolnicza);
        pokaz("ILOSC", rolnicza);
        // The column is only ever shown here; with marking off it keeps the state it got when the
        // model was created.
        if (Ustawienia.Wspolne.OznaczanieDokumentow) {
            pokaz("ZNACZNIK", true);
            EdytujZnacznik->setVisible(true);
        }
        pokaz("SPRZNAZWA1", Ustawienia.Wspolne.KolumnaSprzedawcy);
        pokaz("PLATNAZWA1", Ustawienia.Wspolne.PlatnikOdbiorcawRejestrze);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lblNetto, lblSumaNetto, lblVAT, lblSumaVAT, lblTytulSumy})
        w->setVisible(!zwolniony);
    // For a seller exempt from VAT the caption of the sums is hidden, so this label takes over its
    // text.
    lblBrutto->setText(zwolniony ? QStringLiteral("SUMA zł:") : QStringLiteral("Brutto:"));
    setWindowTitle(zwolniony ? QStringLiteral("Rejestr rachunków - rozliczanie")
                             : QStringLiteral("Rejestr faktur - rozliczanie"));
    lblOstatniWydruk->setText(QStringLiteral("Ostatnio drukowana: ") + uslugi_.OstatnioDrukowana);
}

// Enables the commands by whether the view has rows and shows the month and year pickers. Odswiez
// calls it before anything else, so the buttons follow each change of the view.
void TfrmRejestrFaktur::UstawPrzyciski()
{
    // an entry with MIESIAC 0 must still be deletable: a non-empty view enables
    const bool sa = LiczbaWierszy() > 0;
    const bool calyRok = cbCalyRok->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{bbtnDrukuj, bbtnEmail, bbtnSplata, bbtnDrukujKP, bbtnReUse,
                                                       bbtnKorekta, bbtnEksportDoExcela, bbtnDoArkusza, bbtnJPK})
        w->setEnabled(sa);
    for (QAction* a : {miWydruki, miEmail, miUsun, miPozycje, miKopiujRidoziz, miReUse, actFiltrujKontrahenta,
                       actDirectPrint, actPoprawNumer, SumaZyskow, EdytujZnacznik, actPrzenumerowanie,
                       miKorektaJPKFA, miKorektaJPKVAT, miObliczSumeWaluty, actPoprawNIP})
        a->setEnabled(sa);
    // a filter that empties the view must still be removable here
    actFiltrujKontrahenta->setEnabled(sa || !FiltrowanyKontrahent.isEmpty());
    // A whole-year view with rows hides both pickers and blocks JPK. When the view is empty the
    // pickers come back, which leaves a way to another year.
    if (sa && calyRok) {
        bbtnJPK->setEnabled(false);
        cbMiesiac->setVisible(false);
        rxseRok->setVisible(false);
    } else {
        cbMiesiac->setVisible(true);
        rxseRok->setVisible(true);
    }
}

// Runs a callback for the entry current at the click and refreshes the window afterwards. The
// callback receives only the key; the full entry stands in wpisPolecenia_ while it runs, so that
// WpisPolecenia can supply the record number.
void TfrmRejestrFaktur::Polecenie(const UslugiRejestru::Polecenie& p, bool jedenWpis)
{
    const WybranyWpis wpis = BiezacyWpis();
    // A callback the caller did not provide is answered with a message instead of being called.
    if (!p) {
        PokazInformacje(TekstNiedostepne);
        return;
    }
    wpisPolecenia_ = wpis;
    p(this, rok_, wpis.Klucz);
    wpisPolecenia_ = {};
    std::optional<int> wiersz;
    // For a command on one entry only that record is brought up to date and its row alone is
    // measured. If this fails, wiersz stays empty and Odswiez measures all rows.
    if (jedenWpis && wpis.Rekord != 0 && model_ && model_->widok()) {
        try {
            model_->PokazZmianeWpisu(wpis.Rekord);
            const auto w = model_->widok()->WierszRekordu(wpis.Rekord);
            wiersz = w ? int(*w) : -1;
        } catch (const std::exception&) {
            // told by the whole read of the activation that follows
        }
    }
    Odswiez(true, wiersz);
    // The command or the refresh may have left another row current, so the entry it was started on
    // is selected again.
    UstawBiezacy(wpis);
}

// Lets the window opened by a command learn the exact record from the key it was given. The full
// entry is returned only while that command runs and only for the same key; any other call gets an
// entry made from the key alone.
WybranyWpis WpisPolecenia(QWidget* okno, int64_t klucz)
{
    if (auto* o = dynamic_cast<TfrmRejestrFaktur*>(okno); o && o->WpisPolecenia().Klucz == klucz && klucz != 0)
        return o->WpisPolecenia();
    return WybranyWpis(klucz);
}

// Enter in the grid opens the items of the current entry. Returning true ends the event, so the
// table does not handle it too and it does not travel on to keyPressEvent.
bool TfrmRejestrFaktur::eventFilter(QObject* o, QEvent* e)
{
    if (o == dbgRejestr && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && LiczbaWierszy() > 0) {
            miPozycje->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Enter is kept from QDialog, which would look for a default button to press. Other keys, Escape
// among them, still reach it.
void TfrmRejestrFaktur::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter presses the button that has the focus and nothing else
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled() && b->isVisible())
            b->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Only the first show does the work, in this order: stored widths, widening, starting row. Later
// shows merely call the base class.
void TfrmRejestrFaktur::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (pokazane_)
        return;
    // FormActivate also tests this flag and does nothing until it is set.
    pokazane_ = true;
    QList<int> szer;
    for (int k = 0; model_ && k < model_->columnCount(); ++k)
        szer << dbgRejestr->columnWidth(k);
    CzytajSzerokosciKolumn(szer, QStringLiteral("RejestrColumnWidth"), PlikWidoku());
    for (int k = 0; k < szer.size(); ++k)
        dbgRejestr->setColumnWidth(k, szer[k]);
    // Comes after the stored widths, so a width saved too narrow for a number is corrected.
    if (model_)
        PoszerzKolumny();
    // only the first show positions; later activations keep the entry
    if (model_ && model_->widok()) {
        if (auto w = model_->widok()->WierszPoczatkowy(KluczPowrotu))
            dbgRejestr->selectRow(int(*w));
    }
    // Used up here, so the next opening does not return to this entry unless another reuse sets
    // the key.
    KluczPowrotu = 0;
    dbgRejestr->setFocus();
}

// The event comes both when the window becomes active and when it stops being so; the second test
// lets only the former through.
void TfrmRejestrFaktur::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Picks up what changed on disk while the window was inactive, for example during a command's own
// window. The filter stays as it was and errors go through the quiet path of FiltrujBezpiecznie.
void TfrmRejestrFaktur::FormActivate()
{
    // positioning belongs to the first show; later activations keep the entry.
    // The box about an unreadable entry is not shown again here: its own
    // closing activates the window, and it would come back without end.
    // nothing changed on disk since the view was read: nothing to read again
    if (pokazane_ && model_ && model_->ZmienionyNaDysku())
        FiltrujMiesiacKlucz(BiezacyWpis(), false);
}

void TfrmRejestrFaktur::done(int wynik)
{
    // a widths file that cannot be written is told, and the window still closes
    try {
        QList<int> szer;
        for (int k = 0; model_ && k < model_->columnCount(); ++k)
            szer << dbgRejestr->columnWidth(k);
        ZapiszSzerokosciKolumn(szer, QStringLiteral("RejestrColumnWidth"), PlikWidoku());
        // The preview exists only when it is switched on and the year has an items file; otherwise
        // there are no widths to save and this section is not written.
        if (pozycje_) {
            QList<int> p;
            for (int k = 0; k < pozycje_->columnCount(); ++k)
                p << dbgPozRejestrClient->columnWidth(k);
            ZapiszSzerokosciKolumn(p, QStringLiteral("RejestrPozycjaColumnWidth"), PlikWidoku());
        }
    } catch (const std::exception& e) {
        PokazBlad(QString::fromUtf8(e.what()));
    }
    QDialog::done(wynik);
}

// Opens the register on the given year and month and returns when the window is closed. The
// controls are set with their signals blocked and the filter is then applied once, so the handlers
// do not filter along the way. A year that cannot be opened ends the call before anything is
// shown.
void OtworzRejestr(int rok, int miesiac, const UslugiRejestru& uslugi, QWidget* rodzic)
{
    // An optional, so the wait cursor can be dropped before the modal window starts, while an
    // early return still restores it.
    auto kursor = std::make_optional<KursorOczekiwania>();
    TfrmRejestrFaktur okno(uslugi, rodzic);
    okno.BiezacyRok = rok;
    okno.FiltrowanyKontrahent.clear();
    // The picker reaches one year past the given one and never ends below 2001: 2026 gives 2027,
    // and 2000 gives 2001.
    okno.rxseRok->setMaximum(rok <= 2000 ? 2001 : rok + 1);
    if (!okno.OtworzRok(rok))
        return;
    {
        const QSignalBlocker b(okno.cbMiesiac);
        // The month is brought into 1 to 12 and then turned into a list index: 3 gives 2, 0 gives
        // 0 and 14 gives 11.
        okno.cbMiesiac->setCurrentIndex(std::clamp(miesiac, 1, 12) - 1);
    }
    {
        const QSignalBlocker b(okno.rxseRok);
        okno.rxseRok->setValue(rok);
    }
    okno.lblNrRok->setText(QString::number(rok));
    okno.FiltrujMiesiac(miesiac);
    okno.OtworzPodgladPozycji();
    // Follows the opening of the year because it changes columns of the model created there.
    okno.DostosujDoUstawien();
    okno.setWindowState(okno.windowState() | Qt::WindowMaximized);
    kursor.reset();
    SerwisKomunikatowProgramu().WykonajOkno(okno);
}
