#include "MainFrm.h"
#include "Konwersje.h"

#include "DaneSprzedawcy.h"
#include "Haslo.h"

#include "Dane.h"
#include "Wydanie.h"
#include "Drukuj.h"
#include "PodgladFakt.h"
#include "EdytujTowar.h"
#include "Formaty.h"
#include "ModelPozycji.h"
#include "OknaDodatkowe.h"
#include "Naglowek.h"
#include "Pliki.h"
#include "PoleLiczbowe.h"
#include "Kontrahe.h"
#include "KursyWalut.h"
#include "KontraheDane.h"
#include "EdiKontr.h"
#include "Numeracja.h"
#include "PozycjeDokumentu.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "GUS.h"
#include "Globalne.h"
#include "PomocniczeUstawien.h"
#include "Katalogi.h"
#include "Ify.h"
#include "Komunikaty.h"
#include "Listy.h"
#include "Log.h"
#include "Pomocnicze.h"
#include "Powloka.h"
#include "Ustawienia.h"
#include "Wersja.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <climits>
#include <cmath>
#include <typeinfo>

using namespace tessavo;
namespace xb = tessavo::xbase;
namespace fs = std::filesystem;

namespace {

const QString TytulUsuwania = QStringLiteral("Usuwanie pozycji ridoziz");
const QString SekcjaSzerokosci = QStringLiteral("PozycjeColumnWidth");

using konwersje::P;
QString Q(const std::string& s) { return QString::fromStdString(s); }

UstawieniaPozycji UstawieniaLinii()
{
    return {Ustawienia.Wspolne.CenaIloscMiejsc, Ustawienia.Sprzedawca.ZwolnionyzVAT};
}

// A file of the program folder by name, whatever its letter case.
QString PlikProgramu(const char* nazwa)
{
    if (const auto p = pliki::znajdzWKatalogu(P(KatalogProgramu), nazwa)) return Q(p->string());
    return KatalogProgramu + QString::fromUtf8(nazwa);
}

QLabel* Panel(QWidget* rodzic, const char* nazwa)
{
    auto* l = new QLabel(rodzic);
    l->setObjectName(nazwa);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(130);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

TMainFrm::TMainFrm(const Uslugi& uslugi, QWidget* parent) : QMainWindow(parent), uslugi_(uslugi)
{
    setObjectName("MainFrm");
    resize(1024, 700);

    auto* srodek = new QWidget(this);
    auto* uklad = new QVBoxLayout(srodek);
    pnlNaglowek = new QWidget(srodek);
    pnlNaglowek->setObjectName("pnlNaglowek");
    uklad->addWidget(pnlNaglowek);
    setCentralWidget(srodek);
    ZbudujNaglowek();
    ZbudujPozycje();

    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(btnFunduszPromocji);
    pnlKorekta = new QLabel(srodek);
    pnlKorekta->setObjectName("pnlKorekta");
    pnlKorekta->setAutoFillBackground(true);
    pnlKorekta->setStyleSheet(QStringLiteral("QLabel { background: #c00000; color: white; font-weight: bold; padding: 3px; }"));
    pnlKorekta->hide();
    przyciski->addWidget(pnlKorekta);
    lblPonownyWydruk = new QLabel(srodek);
    lblPonownyWydruk->setObjectName("lblPonownyWydruk");
    lblPonownyWydruk->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    lblPonownyWydruk->hide();
    przyciski->addWidget(lblPonownyWydruk);
    sbNumerRidozizPonownie = new QPushButton(QStringLiteral("X"), srodek);
    sbNumerRidozizPonownie->setObjectName("sbNumerRidozizPonownie");
    sbNumerRidozizPonownie->setToolTip(QStringLiteral("Usuń tryb \"ponowny wydruk ridoziz\""));
    sbNumerRidozizPonownie->setFixedWidth(28);
    sbNumerRidozizPonownie->hide();
    przyciski->addWidget(sbNumerRidozizPonownie);
    przyciski->addStretch();
    bbtnEmail = new QPushButton(QStringLiteral("E-mail"), srodek);
    bbtnEmail->setObjectName("bbtnEmail");
    przyciski->addWidget(bbtnEmail);
    bbtnDrukuj = new QPushButton(QStringLiteral("&Drukuj"), srodek);
    bbtnDrukuj->setObjectName("bbtnDrukuj");
    przyciski->addWidget(bbtnDrukuj);
    bbtnWyjscie = new QPushButton(QStringLiteral("&Zamknij"), srodek);
    bbtnWyjscie->setObjectName("bbtnWyjscie");
    przyciski->addWidget(bbtnWyjscie);
    uklad->addLayout(przyciski);
    connect(bbtnWyjscie, &QPushButton::clicked, this, &QWidget::close);
    connect(bbtnDrukuj, &QPushButton::clicked, this, &TMainFrm::bbtnDrukujClick);
    connect(bbtnEmail, &QPushButton::clicked, this, &TMainFrm::bbtnEmailClick);
    connect(sbNumerRidozizPonownie, &QPushButton::clicked, this, &TMainFrm::sbNumerRidozizPonownieClick);
    // the paid amount follows a cash or card payment
    connect(cbPlatnosc, &QComboBox::currentTextChanged, this, [this] { PokazPozostalo(); });
}

void TMainFrm::ZbudujPozycje()
{
    QWidget* srodek = centralWidget();
    auto* uklad = static_cast<QVBoxLayout*>(srodek->layout());

    modelPozycji = new ModelPozycji(this);
    dbgPozycje = new QTableView(srodek);
    dbgPozycje->setObjectName("dbgPozycje");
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
    auto* srodkowy = new QHBoxLayout;
    srodkowy->addWidget(dbgPozycje, 1);
    srodkowy->addLayout(kolumna);
    uklad->addLayout(srodkowy, 1);

    // totals below the grid, on the right
    auto* sumy = new QGridLayout;
    auto etykieta = [srodek](const char* nazwa, const QString& tekst) {
        auto* l = new QLabel(tekst, srodek);
        l->setObjectName(nazwa);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    pnlRazemNetto = Panel(srodek, "pnlRazemNetto");
    pnlRazemBrutto = Panel(srodek, "pnlRazemBrutto");
    pnlRazemZakup = Panel(srodek, "pnlRazemZakup");
    pnlRazemZysk = Panel(srodek, "pnlRazemZysk");
    pnlPozostalo = Panel(srodek, "pnlPozostalo");
    lblRazemZakup = etykieta("lblRazemZakup", QStringLiteral("Razem zakup:"));
    lblRazemZysk = etykieta("lblRazemZysk", QStringLiteral("Razem zysk:"));
    lblRazemNetto = etykieta("lblRazemNetto", QStringLiteral("Razem netto:"));
    lblRazemBrutto = etykieta("lblRazemBrutto", QStringLiteral("Razem brutto:"));
    sumy->addWidget(lblRazemNetto, 0, 0);
    sumy->addWidget(pnlRazemNetto, 0, 1);
    sumy->addWidget(lblRazemBrutto, 0, 2);
    sumy->addWidget(pnlRazemBrutto, 0, 3);
    sumy->addWidget(lblRazemZakup, 1, 0);
    sumy->addWidget(pnlRazemZakup, 1, 1);
    sumy->addWidget(lblRazemZysk, 1, 2);
    sumy->addWidget(pnlRazemZysk, 1, 3);
    sumy->addWidget(etykieta("lblPozostalo", QStringLiteral("Pozostało do zapłaty:")), 2, 2);
    sumy->addWidget(pnlPozostalo, 2, 3);
    for (QWidget* w : std::initializer_list<QWidget*>{lblRazemZakup, pnlRazemZakup, lblRazemZysk, pnlRazemZysk})
        w->hide();
    pnlDolny = new QWidget(srodek);
    pnlDolny->setObjectName("pnlDolny");
    auto* dol = new QHBoxLayout(pnlDolny);
    dol->setContentsMargins(0, 0, 0, 0);
    dol->addStretch();
    dol->addLayout(sumy);
    uklad->addWidget(pnlDolny);
    btnFunduszPromocji = przycisk("btnFunduszPromocji", QStringLiteral("Fundusz Promocji"));
    btnFunduszPromocji->hide();
    connect(btnFunduszPromocji, &QPushButton::clicked, this, &TMainFrm::btnFunduszPromocjiClick);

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
    miPodrecznik = akcja("miPodrecznik", QStringLiteral("Podręcznik"), QKeySequence(Qt::Key_F1));
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Pozycje"));
    menu->addActions({miDodaj, miPopraw, miWstawpozycje, miUsun, miUsunAll});
    menu->addSeparator();
    menu->addActions({miZapisz, miOtworz, miDodajDoPoczekalni});
    menu->addSeparator();
    menu->addAction(PokazZysk);
    menuBar()->addMenu(QStringLiteral("Pomo&c"))->addAction(miPodrecznik);

    connect(miDodaj, &QAction::triggered, this, [this] { DodajPozycje(); });
    connect(bbtnDodaj, &QPushButton::clicked, this, [this] { DodajPozycje(); });
    connect(miPopraw, &QAction::triggered, this, &TMainFrm::PoprawPozycje);
    connect(bbtnPopraw, &QPushButton::clicked, this, &TMainFrm::PoprawPozycje);
    connect(miUsun, &QAction::triggered, this, &TMainFrm::UsunPozycje);
    connect(bbtnUsun, &QPushButton::clicked, this, &TMainFrm::UsunPozycje);
    // the reprint mode ends whatever the answer was
    auto usunWszystkie = [this] {
        UsunWszystkiePozycje(true);
        WylaczTrybPonownegoWydruku();
    };
    connect(miUsunAll, &QAction::triggered, this, usunWszystkie);
    connect(bbtnUsunAll, &QPushButton::clicked, this, usunWszystkie);
    connect(miWstawpozycje, &QAction::triggered, this, &TMainFrm::WstawPozycje);
    connect(miZapisz, &QAction::triggered, this, &TMainFrm::ZapiszPozycjeDoPliku);
    connect(miOtworz, &QAction::triggered, this, &TMainFrm::OtworzPozycjeZPliku);
    connect(PokazZysk, &QAction::triggered, this, &TMainFrm::PrzelaczZysk);
    connect(miPodrecznik, &QAction::triggered, this, &TMainFrm::OtworzPodrecznik);
}

TMainFrm::~TMainFrm() { FormDestroy(); }

bool TMainFrm::FormCreate()
{
    Podglad = tessavo::wydruk::UtworzPodgladGlowny();
    if (Dystrybutor1.isEmpty()) Dystrybutor1 = KontaktProducenta;
    // the start-up steps hand back what they have to tell; shown here, in order
    const PokazywanieKroku pokaz = [](const KomunikatKroku& k) { return KomunikatSystemowy(k.tekst, k.tytul, k.flagi); };
    const auto pokazWszystkie = [&](const KomunikatyKroku& ks) { for (const KomunikatKroku& k : ks) pokaz(k); };
    pokazWszystkie(UtworzKatalogLokalny().komunikaty);
    ZapiszLog(QString(), QStringLiteral("-----Uruchomiono program-----"), QString());

    CzytajUstawienia();
    KopiaUstawien();
    CzytajUstawieniaLokalne();
    KopiaUstawienLokalnych();

    const PlikKontrahentow kontrahenci = UstalPlikKontrahentow();
    pokazWszystkie(kontrahenci.komunikaty);
    KatalogKontrahentow = kontrahenci.folder;
    pokazWszystkie(UtworzKatalogiIPliki());

    setWindowTitle(QStringLiteral("Tessavo ") + WersjaProgramu() + QStringLiteral(" rev.") + Rewizja());

    // The upgrade hands over the working lines table still held exclusively,
    // so no second instance can start in between.
    const PrzebiegKonwersji konwersja = KonwersjaDanych(pokaz, &apPozycje);
    pokazWszystkie(konwersja.komunikaty);
    if (konwersja.wynik != WynikKonwersji::OK) return false;
    try {
        apPozycje.pakuj();
    } catch (const std::exception& e) {
        PokazBlad(QString::fromStdString(e.what()));
        UruchomArchiwizator = false;
        return false;
    }

    QStringList platnosci = ListaPlatnosci();
    if (!Ustawienia.Wspolne.DodatkowaPlatnosc.trimmed().isEmpty())
        platnosci << Ustawienia.Wspolne.DodatkowaPlatnosc;
    {
        const QSignalBlocker b(cbPlatnosc);
        cbPlatnosc->clear();
        cbPlatnosc->addItems(platnosci);
    }
    WczytajNaglowek();

    const QScreen* ekran = QGuiApplication::primaryScreen();
    UstawKolumny(ekran ? ekran->geometry().width() : 1024);
    UkladNaglowka();

    SzerokoscLiniiNazwy = Ustawienia.Wspolne.RozszerzNazwaKontrah ? 105 : 90;
    Fundusz.ProcentFunduszu = Money::zSurowej(1000);  // 0.1 %
    btnFunduszPromocji->setVisible(Ustawienia.Wspolne.FunduszeRR);
    setToolTipDuration(12000);
    SkalaEkranu = ekran ? ekran->logicalDotsPerInch() / 96.0 : 1.0;
    utworzony_ = true;
    return true;
}

bool TMainFrm::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);

    if (Ustawienia.Lokalne.Uhl || Ustawienia.Wspolne.UHA) {
        if (!SprawdzHasloWejscia()) {
            PokazBlad(QStringLiteral("Błędne hasło."), TytulBledu, FlagiBledu);
            UruchomArchiwizator = false;
            return false;
        }
    }

    const QString sprzedawca = (Ustawienia.Sprzedawca.NazwaSprzedawcy1 + Ustawienia.Sprzedawca.NazwaSprzedawcy2
                                + Ustawienia.Sprzedawca.NazwaSprzedawcy3).trimmed();
    if (sprzedawca.isEmpty()) {
        KomunikatSystemowy(QStringLiteral("Aby korzystać z programu \"Tessavo\" proszę\r\n"
                                          "wprowadzić dane sprzedawcy i ustalić inne parametry pracy."),
                           QStringLiteral("UWAGA"), IkonaInformacja);
        if (EdytujUstawienia()) {
            edtMiejWystaw->setText(Ustawienia.Sprzedawca.MiejsceWystawienia);
            UkladNaglowka();
        }
    }

    UstawDaty();
    PrzeliczSumy();

    lblUpust->setText(TekstUpustu(Ustawienia.Nabywca.Upust));

    // The lines table is packed where it is held: reopening it shared, as the
    // maintenance once did, would let a second instance start on this folder.
    if (Ustawienia.Wspolne.LicznikUruchomien >= 100) {
        const PokazywanieKroku pokaz = [](const KomunikatKroku& k) { return KomunikatSystemowy(k.tekst, k.tytul, k.flagi); };
        for (const KomunikatKroku& k : PorzadkowanieDanych(pokaz, [this] { apPozycje.pakuj(); }).komunikaty) pokaz(k);
    }

    UstawPrzyciskiPozycji();
    PokazPanelKorekty();
    PokazTrybPonownegoWydruku();
    WczytajSzerokosciKolumn();
    PokazKomunikatyProducenta();

    QString rodzaj = Ustawienia.JPKFA.RodzajRidoziz;
    const QString opis = OpisRodzajuRidoziz(rodzaj);
    Ustawienia.JPKFA.RodzajRidoziz = rodzaj;
    {
        const QSignalBlocker b(cbRodzajRidoziz);
        cbRodzajRidoziz->clear();
        cbRodzajRidoziz->addItems({QStringLiteral("VAT: podstawowa"), QStringLiteral("KOREKTA: korygująca"),
                                   QStringLiteral("ZAL: otrzymanie zaliczki oraz faktura końcowa"),
                                   QStringLiteral("POZ: pozostałe")});
        cbRodzajRidoziz->setCurrentText(opis);
    }
    return true;
}

void TMainFrm::closeEvent(QCloseEvent* zdarzenie)
{
    if (!utworzony_ || zamkniety_) {
        zdarzenie->accept();
        return;
    }
    if (!FormCloseQuery()) {
        zdarzenie->ignore();
        return;
    }
    FormClose();
    zdarzenie->accept();
}

bool TMainFrm::FormCloseQuery()
{
    if (KomunikatSystemowy(QStringLiteral("Czy na pewno chcesz opuścić program ?"),
                           QStringLiteral("Wyjście z programu"), FlagiPytania)
        != WynikTak)
        return false;
    ZapiszLog(QString(), QStringLiteral("-----Zakończono program------"), QString());
    return true;
}

void TMainFrm::FormClose()
{
    zamkniety_ = true;
    Ustawienia.Sprzedawca.MiejsceWystawienia = edtMiejWystaw->text();
    try {
        // a legacy stored password becomes its hash here, in the file and its backup
        ZapiszUstawieniaLokalneZHaslem();
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się zapisać ustawień stanowiska:\r\n") + QString::fromStdString(e.what()));
    }
    try {
        ZapiszUstawienia();
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się zapisać ustawień wspólnych:\r\n") + QString::fromStdString(e.what()));
    }
    ZapiszSzerokosciKolumnPozycji();
    apPozycje.zamknij();
}

void TMainFrm::PodgladWzoru(const QString& wzor)
{
    if (Podglad) tessavo::wydruk::PodgladFakt(*Podglad, WidokDoWydruku(), wzor);
}

void TMainFrm::FormDestroy()
{
    Podglad.reset();
    if (!utworzony_ || !UruchomArchiwizator) return;
    utworzony_ = false;
    const QString archiwizator = KatalogProgramu + QStringLiteral("Pellund");
    if (QFileInfo::exists(archiwizator)) SerwisPowloki().Uruchom(archiwizator);
}

// ---- Steps of the document's panels -------------------------------------

void TMainFrm::UstawDaty()
{
    const DatyStartowe daty = UstalDatyStartowe(QDate::currentDate());
    if (!daty.bladRoku.isEmpty()) {
        KomunikatSystemowy(daty.bladRoku, QString(), PrzyciskiOK);
        close();
        return;
    }
    for (QDateEdit* d : {dtpDataWyst, dtpDataSprze}) {
        const QSignalBlocker b(d);
        d->setDateRange(daty.najwczesniejsza, daty.najpozniejsza);
    }
    {
        const QSignalBlocker b(dtpDataWyst);
        dtpDataWyst->setDate(daty.dataWystawienia);
    }
    dtpDataSprze->setDate(daty.dataSprzedazy);
    edtDataSprzeSlow->setText(daty.dataSprzedazySlownie);
}
bool TMainFrm::SprawdzHasloWejscia() { return SprawdzHaslo(this); }

bool TMainFrm::EdytujUstawienia()
{
    return ::EdytujUstawienia(this, uslugi_);
}
void TMainFrm::PokazKomunikatyProducenta() {}
void TMainFrm::KasujStanWydania()
{
    NumerDoZalacznika = 0;
    NumerRecznyDoZalacznika.clear();
    SzybkiWydruk = false;
    FakturaZaliczkowa = false;
}

void TMainFrm::WczytajSzerokosciKolumn()
{
    QList<int> szerokosci;
    for (int k = 0; k < ModelPozycji::LiczbaKolumn; ++k) szerokosci << dbgPozycje->columnWidth(k);
    CzytajSzerokosciKolumn(szerokosci, SekcjaSzerokosci, KatalogRoboczy + QStringLiteral("/widok.ini"));
    for (int k = 0; k < ModelPozycji::LiczbaKolumn && k < szerokosci.size(); ++k)
        if (!dbgPozycje->isColumnHidden(k) && szerokosci[k] > 0) dbgPozycje->setColumnWidth(k, szerokosci[k]);
}

void TMainFrm::ZapiszSzerokosciKolumnPozycji()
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

// ---- Header state the lines read and set ---------------------------------------

QString TMainFrm::Platnosc() const { return cbPlatnosc->currentText(); }
bool TMainFrm::Samofakturowanie() const { return Ustawienia.Kontrolki.JPKFA.P_17; }
bool TMainFrm::OdwrotneObciazenie() const { return Ustawienia.Kontrolki.JPKFA.P_18; }
bool TMainFrm::DostawaPozaKrajem() const { return Ustawienia.Kontrolki.JPKFA.DTUPTK; }
Money TMainFrm::Zaplacono() const { return Ustawienia.Kontrolki.Nabywca.Zaplacono; }

void TMainFrm::ZaznaczOdwrotneObciazenie()
{
    Ustawienia.Kontrolki.JPKFA.P_18 = true;
    emit stanNaglowkaZmieniony();
}

void TMainFrm::ZaznaczDostawePozaKrajem()
{
    Ustawienia.Kontrolki.JPKFA.DTUPTK = true;
    emit stanNaglowkaZmieniony();
}

void TMainFrm::UstawPoleZaplacono(Money m)
{
    if (Ustawienia.Kontrolki.Nabywca.Zaplacono == m) return;
    Ustawienia.Kontrolki.Nabywca.Zaplacono = m;
    emit stanNaglowkaZmieniony();
}

void TMainFrm::OdznaczSplitPayment()
{
    Ustawienia.Kontrolki.Lokalne.SplitPayment = false;
    emit stanNaglowkaZmieniony();
}

// ---- Lines -----------------------------------------------------------------------

int TMainFrm::BiezacyWiersz() const
{
    const QModelIndex i = dbgPozycje->currentIndex();
    return i.isValid() ? i.row() : -1;
}

bool TMainFrm::IdzDoBiezacej()
{
    const int w = BiezacyWiersz();
    return w >= 0 && apPozycje.otwarta() && apPozycje.idzDo(modelPozycji->rekord(w));
}

void TMainFrm::OdswiezPozycje(int wiersz)
{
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
    if (ile == 0) return;
    wiersz = std::clamp(wiersz, 0, ile - 1);
    dbgPozycje->setCurrentIndex(modelPozycji->index(wiersz, ModelPozycji::Towar1));
    dbgPozycje->selectRow(wiersz);
}

void TMainFrm::PoZmianiePozycji(int wiersz)
{
    OdswiezPozycje(wiersz);
    UstawPrzyciskiPozycji();
    PrzeliczSumy();
    dbgPozycje->setFocus();
}

void TMainFrm::WyjdzZTrybuPonownegoWydruku()
{
    Ustawienia.Wspolne.NumerRidozizPonownie = 0;
    Ustawienia.Wspolne.NumerParagonuPonownie = 0;
}

// After a line was written with this rate: reverse charge checks its box, an
// exempt line gets the JPK_FA notice.
void TMainFrm::PoWpisaniuStawki(const QString& vat)
{
    if (vat == u"oo") ZaznaczOdwrotneObciazenie();
    if (vat == u"zw" && !Ustawienia.Lokalne.NiePokazujJPKFAzwInfo) OknaDodatkoweProgramu(uslugi_).PokazInfoZwolnienie();
}

bool TMainFrm::DodajPozycje()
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
    const StawkaIKod s = StawkaNowejPozycji(QDate::currentDate(), zwolniony, OstatniaStawkaVAT, OstatniKodJPK,
                                            OdwrotneObciazenie(), DostawaPozaKrajem());
    Bufor.VAT = s.VAT;
    Bufor.KodJPK = s.KodJPK;
    Bufor.KorekBrut = Bufor.Netto1 = Bufor.Netto2 = Bufor.Tluszcz = Bufor.Zakup = Bufor.WNetto = Money();
    Bufor.Ilosc = 1;
    Bufor.ESI = false;
    Bufor.Stan = 0;
    Bufor.KodTowaru = 0;
    Bufor.Upust = Ustawienia.Nabywca.Upust;

    if (!EdytujPozycje(Bufor, false, true, this, uslugi_)) {
        PrzeliczSumy();
        dbgPozycje->setFocus();
        return false;
    }
    Ustawienia.Nabywca.Upust = Bufor.Upust;
    WyjdzZTrybuPonownegoWydruku();
    try {
        apPozycje.dopisz();
        if (Bufor.VAT.trimmed().isEmpty())
            PokazBlad(zwolniony ? QStringLiteral("Błąd zapisu pola VAT") : QStringLiteral("Brak stawki VAT"));
        ZapiszBufor(apPozycje, Bufor, Ustawienia.Nabywca.Upust);
        apPozycje.ustawCalkowita("DO_KLUCZ", 0);
        apPozycje.zatwierdz();
    } catch (const std::exception& e) {
        if (apPozycje.otwarta() && apPozycje.stan() != xb::Stan::Przegladanie) apPozycje.anuluj();
        PokazBlad(QStringLiteral("Nie udało się zapisać pozycji:\r\n") + Q(e.what()));
        PoZmianiePozycji(-1);
        return false;
    }
    OstatniaStawkaVAT = Bufor.VAT;
    OstatniKodJPK = Bufor.KodJPK;
    PoWpisaniuStawki(Bufor.VAT);
    if (Bufor.KodJPK == u"K_11") ZaznaczDostawePozaKrajem();
    PoZmianiePozycji(INT_MAX);
    return true;
}

void TMainFrm::PoprawPozycje()
{
    const int wiersz = BiezacyWiersz();
    if (!IdzDoBiezacej()) return;
    const uint32_t rekord = apPozycje.numerRekordu();
    try {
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
    if (EdytujPozycje(Bufor, false, true, this, uslugi_)) {
        Ustawienia.Nabywca.Upust = Bufor.Upust;
        WyjdzZTrybuPonownegoWydruku();
        try {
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
    PoZmianiePozycji(wiersz);
}

void TMainFrm::UsunPozycje()
{
    const int wiersz = BiezacyWiersz();
    if (modelPozycji->rowCount() == 0 || !apPozycje.otwarta()) {
        PokazBlad(QStringLiteral("Brak pozycji do usunięcia"), TytulUsuwania);
        dbgPozycje->setFocus();
        return;
    }
    if (!IdzDoBiezacej()) return;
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
        apPozycje.pakuj();
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się usunąć pozycji:\r\n") + Q(e.what()));
    }
    PoZmianiePozycji(wiersz);
}

void TMainFrm::UsunWszystkiePozycje(bool pytaj)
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
    KasujStanWydania();
    try {
        WyczyscPozycje(apPozycje, P(PlikProgramu("pozycje")));
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się usunąć pozycji:\r\n") + Q(e.what()));
        PoZmianiePozycji(-1);
        return;
    }
    ZapiszLog(QString(), QStringLiteral("Usuwanie wszystkich pozycji ridoziz"), QString());
    // the synthetic invoice is abandoned with its source lines
    for (const char* nazwa : {"PozycjeSum.dbf", "PozycjeOrg.dbf"})
        if (const auto p = pliki::znajdzWKatalogu(P(KatalogRoboczy), nazwa)) {
            std::error_code ec;
            fs::remove(*p, ec);
        }
    UstawPoleZaplacono(Money());
    OdznaczSplitPayment();
    KasujKorekte();
    PoZmianiePozycji(0);
}

void TMainFrm::WstawPozycje()
{
    if (!apPozycje.otwarta()) return;
    const int wiersz = BiezacyWiersz();
    if (wiersz < 0 || !IdzDoBiezacej()) {
        DodajPozycje();
        return;
    }
    try {
        apPozycje.edytuj();
        apPozycje.ustawCalkowita("DO_KLUCZ", ZnacznikWstawiania);
        apPozycje.zatwierdz();
    } catch (const std::exception& e) {
        if (apPozycje.stan() != xb::Stan::Przegladanie) apPozycje.anuluj();
        PokazBlad(Q(e.what()));
        return;
    }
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
        PoZmianiePozycji(INT_MAX);
        return;
    }
    PoZmianiePozycji(wiersz);
}

void TMainFrm::UstawUpustPozycji()
{
    if (!apPozycje.otwarta()) return;
    dbgPozycje->setUpdatesEnabled(false);
    try {
        UstawUpustWszystkim(apPozycje, Ustawienia.Nabywca.Upust);
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
    }
    dbgPozycje->setUpdatesEnabled(true);
    OdswiezPozycje(-1);
    PrzeliczSumy();
}

void TMainFrm::UstawStawkiZwolnionego()
{
    if (!Ustawienia.Sprzedawca.ZwolnionyzVAT || !apPozycje.otwarta()) return;
    try {
        UstawStawkeWszystkim(apPozycje, QStringLiteral("0"));
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
    }
    OdswiezPozycje(-1);
    PrzeliczSumy();
}

void TMainFrm::UstawPrzyciskiPozycji()
{
    OdswiezPozycje(-1);
    if (!apPozycje.otwarta() || !pliki::rowneBezWielkosci(apPozycje.sciezka().filename().string(), "Pozycje.dbf"))
        return;
    const bool sa = modelPozycji->rowCount() > 0;
    for (QAction* a : {miPopraw, miUsun, miWstawpozycje, miUsunAll, miZapisz, miDodajDoPoczekalni, PokazZysk})
        a->setEnabled(sa);
    for (QPushButton* b : {bbtnPopraw, bbtnUsun, bbtnUsunAll}) b->setEnabled(sa);
    const QString opis = Ustawienia.Nabywca.OpisDokumentuKorygowanego;
    if (!opis.isEmpty()) {
        miDodajDoPoczekalni->setEnabled(false);
        if (opis.contains(u'_')) {
            for (QAction* a : {miOtworz, miDodaj, miWstawpozycje}) a->setEnabled(false);
            bbtnDodaj->setEnabled(false);
        }
    } else {
        miOtworz->setEnabled(true);
        miDodaj->setEnabled(true);
        bbtnDodaj->setEnabled(true);
    }
}

bool TMainFrm::UstawKolumny(int szerokoscEkranu)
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
        const Pasmo& p = pasma[szerokoscEkranu <= 790 ? 0 : (szerokoscEkranu <= 1000 ? 1 : 2)];
        const int znak = dbgPozycje->fontMetrics().averageCharWidth();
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
    return okno.selectedFiles().value(0);
}

}  // namespace

void TMainFrm::ZapiszPozycjeDoPliku()
{
    const QString tytul = QStringLiteral("Zapisz plik z pozycjami towarowymi");
    QString plik = WybierzPlikPozycji(this, tytul, "dlgZapiszPozycje", QFileDialog::AcceptSave);
    if (plik.isEmpty()) return;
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

void TMainFrm::OtworzPozycjeZPliku()
{
    const QString plik = WybierzPlikPozycji(this, QStringLiteral("Otwórz plik z pozycjami towarowymi"),
                                            "dlgOtworzPozycje", QFileDialog::AcceptOpen);
    if (plik.isEmpty()) return;
    try {
        WczytajPozycjeZPliku(apPozycje, P(plik), P(KatalogRoboczy) / "pozycje_.dbf");
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się otworzyć pliku pozycji towarowych; pozycje dokumentu nie zmieniły się.\r\n")
                  + Q(e.what()));
        if (!apPozycje.otwarta()) PoZmianiePozycji(0);
        return;
    }
    PoZmianiePozycji(0);
}

void TMainFrm::PrzelaczZysk()
{
    const bool pokaz = pnlRazemZysk->isHidden();
    dbgPozycje->setColumnHidden(ModelPozycji::WartoscZakupu, !pokaz);
    dbgPozycje->setColumnHidden(ModelPozycji::Zysk, !pokaz);
    for (QWidget* w : std::initializer_list<QWidget*>{lblRazemZakup, pnlRazemZakup, lblRazemZysk, pnlRazemZysk})
        w->setVisible(pokaz);
}

void TMainFrm::OtworzPodrecznik()
{
    const QString plik = PlikProgramu("podrecznik.pdf");
    if (!SerwisPowloki().Otworz(plik)) PokazBlad(QStringLiteral("Nie można otworzyć podręcznika ") + plik);
}

bool TMainFrm::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    if (obiekt == dbgPozycje && zdarzenie->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(zdarzenie);
        const auto modyfikatory = k->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && modyfikatory == Qt::NoModifier) {
            PoprawPozycje();
            return true;
        }
    }
    return QMainWindow::eventFilter(obiekt, zdarzenie);
}

// ---- Totals ----------------------------------------------------------------------

void TMainFrm::PrzeliczSumy()
{
    UstawieniaSum u;
    u.ZaokrObliczen = Ustawienia.Wspolne.ZaokrObliczen;
    u.ZaokrObliczenNetto = Ustawienia.ZaokrObliczenNetto;
    u.VatOdSumyNetto = Ustawienia.Wspolne.VatOdSumyNetto;
    u.UwzgledniajZaliczki = Ustawienia.Lokalne.UwzgledniajZaliczki;
    u.KategoriaTowarowJakoGTU = Ustawienia.JPK.KategoriaTowarowJakoGTU;
    u.IgnorujZnakDlaKorekBrut = Ustawienia.Wspolne.IgnorujZnakDlaKorekBrut;
    u.Pozycji = UstawieniaLinii();
    try {
        std::vector<PozycjaDokumentu> linie;
        if (apPozycje.otwarta())
            for (WierszPozycji& w : CzytajWszystkiePozycje(apPozycje)) linie.push_back(std::move(w.pozycja));
        Sumy = ::PrzeliczSumy(linie, u);
    } catch (const std::exception& e) {
        Sumy = SumyDokumentu{};
        PokazBlad(QStringLiteral("Nie można przeliczyć sum dokumentu:\r\n") + Q(e.what()));
    }
    if (Sumy.GTU) Ustawienia.JPK.jpk_GTU = UstawFlagiGTU(Ustawienia.JPK.jpk_GTU, *Sumy.GTU);
    const PaneleSum panele = TekstyPaneli(Sumy);
    pnlRazemNetto->setText(panele.RazemNetto);
    pnlRazemBrutto->setText(panele.RazemBrutto);
    pnlRazemZakup->setText(panele.RazemZakup);
    pnlRazemZysk->setText(panele.RazemZysk);
    PokazPozostalo();
}

Money TMainFrm::SredniTluszcz(Money& IloscRazem)
{
    std::vector<PozycjaDokumentu> linie;
    if (apPozycje.otwarta())
        for (WierszPozycji& w : CzytajWszystkiePozycje(apPozycje)) linie.push_back(std::move(w.pozycja));
    return ::SredniTluszcz(linie, IloscRazem);
}

namespace {
DaneZaplaty Zaplata(const QString& platnosc, Money zaplacono, const FunduszPromocji& f)
{
    return {platnosc, zaplacono, f, Ustawienia.Wspolne.UstawiajZaplacono, Ustawienia.Wspolne.FunduszeRR};
}
}  // namespace

void TMainFrm::UstawZaplacono()
{
    UstawPoleZaplacono(::UstawZaplacono(Sumy, Zaplata(Platnosc(), Zaplacono(), Fundusz)));
}

void TMainFrm::PokazPozostalo()
{
    if (!pnlPozostalo) return;
    const Pozostalo p = ::PokazPozostalo(Sumy, Zaplata(Platnosc(), Zaplacono(), Fundusz));
    UstawPoleZaplacono(p.Zaplacono);
    pnlPozostalo->setText(p.Tekst);
}

void TMainFrm::ZmianaZaplacono(Money zaplacono)
{
    Ustawienia.Kontrolki.Nabywca.Zaplacono = zaplacono;
    pnlPozostalo->setText(PozostaloPoZmianieZaplacono(Sumy, Zaplata(Platnosc(), zaplacono, Fundusz)).Tekst);
}

bool TMainFrm::JestFundusz() const { return ::JestFundusz(Fundusz, Ustawienia.Wspolne.FunduszeRR); }

Money TMainFrm::KwotaFunduszu() const { return ::KwotaFunduszu(Sumy.SumaNetto, Fundusz.ProcentFunduszu); }

Money TMainFrm::DoZaplatyPoPotraceniu() const { return ::DoZaplatyPoPotraceniu(Sumy, Fundusz.ProcentFunduszu); }

void TMainFrm::KasujFundusz()
{
    Fundusz.NazwaFunduszu.clear();
    PokazNapisFunduszu();
}

void TMainFrm::PokazNapisFunduszu()
{
    const NapisFunduszu n = NapisPrzyciskuFunduszu(Fundusz, Ustawienia.Wspolne.FunduszeRR);
    btnFunduszPromocji->setText(n.Tekst);
    QFont f = btnFunduszPromocji->font();
    f.setBold(n.Pogrubiony);
    btnFunduszPromocji->setFont(f);
}

void TMainFrm::btnFunduszPromocjiClick()
{
    if (!OknaDodatkoweProgramu(uslugi_).EdytujFundusz(Fundusz.NazwaFunduszu, Fundusz.ProcentFunduszu)) return;
    UstawZaplacono();
    PokazNapisFunduszu();
    PokazPozostalo();
}

// ---- Header ----------------------------------------------------------------------

void TMainFrm::ZbudujNaglowek()
{
    QWidget* p = pnlNaglowek;
    auto* siatka = new QGridLayout(p);
    siatka->setContentsMargins(0, 0, 0, 0);
    auto edit = [p](const char* nazwa, int dlugosc) {
        auto* e = new QLineEdit(p);
        e->setObjectName(nazwa);
        e->setMaxLength(dlugosc);
        return e;
    };
    auto przycisk = [p](const char* nazwa, const QString& tekst) {
        auto* b = new QPushButton(tekst, p);
        b->setObjectName(nazwa);
        return b;
    };
    auto pole = [p](const char* nazwa, const QString& tekst) {
        auto* c = new QCheckBox(tekst, p);
        c->setObjectName(nazwa);
        return c;
    };
    auto etykieta = [p](const QString& tekst) { return new QLabel(tekst, p); };

    pnlSprzedawca = przycisk("pnlSprzedawca", QString());
    pnlSprzedawca->setFlat(true);
    bbtnUstawienia = przycisk("bbtnUstawienia", QStringLiteral("Dane sprzedawcy i inne ustawienia"));
    bbtnKontrahenci = przycisk("bbtnKontrahenci", QStringLiteral("Kontrahenci"));
    bbtnTowary = przycisk("bbtnTowary", QStringLiteral("Towary i usługi"));
    bbtnPorzadkowanie = przycisk("bbtnPorzadkowanie", QStringLiteral("Porządkowanie"));
    SpeedButton2 = przycisk("SpeedButton2", QStringLiteral("Edycja kodów GTU JPK VAT "));
    BitBtn1 = przycisk("BitBtn1", QStringLiteral("Dane uzupełniające"));
    sbKorekta = przycisk("sbKorekta", QStringLiteral("Korekta - pomoc"));
    btnDopisz = przycisk("btnDopisz", QStringLiteral("Dopisz pod fakturą"));
    edtNazwa1 = edit("edtNazwa1", 40);
    edtNazwa2 = edit("edtNazwa2", 40);
    edtnazwa3 = edit("edtnazwa3", 40);
    edtnazwa4 = edit("edtnazwa4", 40);
    edtnazwa5 = edit("edtnazwa5", 40);
    edtAdres = edit("edtAdres", 50);
    edtNIP = edit("edtNIP", 30);
    // wide enough for a whole name line
    for (QLineEdit* e : {edtNazwa1, edtNazwa2, edtnazwa3, edtnazwa4, edtnazwa5, edtAdres})
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 40);
    sbLista = przycisk("sbLista", QStringLiteral("lista"));
    sbKasuj = przycisk("sbKasuj", QStringLiteral("kasuj"));
    sbGUS = przycisk("sbGUS", QStringLiteral("GUS"));
    SpeedButton1 = przycisk("SpeedButton1", QStringLiteral("Nowy dokument"));
    Button1 = przycisk("Button1", QString());
    dtpDataWyst = new QDateEdit(p);
    dtpDataWyst->setObjectName("dtpDataWyst");
    dtpDataSprze = new QDateEdit(p);
    dtpDataSprze->setObjectName("dtpDataSprze");
    for (QDateEdit* d : {dtpDataWyst, dtpDataSprze}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    edtDataSprzeSlow = edit("edtDataSprzeSlow", 30);
    edtMiejWystaw = edit("edtMiejWystaw", 40);
    edtMiejWystaw->hide();
    cbPlatnosc = new QComboBox(p);
    cbPlatnosc->setObjectName("cbPlatnosc");
    cbPlatnosc->setEditable(true);
    cbPlatnosc->lineEdit()->setMaxLength(15);
    rxceZaplacono = new PoleLiczbowe(PoleLiczbowe::Rodzaj::Kwota, p);
    rxceZaplacono->setObjectName("rxceZaplacono");
    rxseDni = new QSpinBox(p);
    rxseDni->setObjectName("rxseDni");
    rxseDni->setRange(-999, 999);
    edtOsobaUpow = edit("edtOsobaUpow", 30);
    edtKomentarz = edit("edtKomentarz", 150);
    lblZnacznik = etykieta(QStringLiteral("Znacznik dok.:"));
    lblZnacznik->setObjectName("lblZnacznik");
    edtZnacznik = edit("edtZnacznik", 3);
    connect(edtZnacznik, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) edtZnacznik->setText(t.toUpper());
    });
    lblWaluta = etykieta(QStringLiteral("Waluta:"));
    lblWaluta->setObjectName("lblWaluta");
    cbWaluta = new QComboBox(p);
    cbWaluta->setObjectName("cbWaluta");
    cbWaluta->setEditable(true);
    cbWaluta->addItems({"PLN", "EUR", "USD", "CHF", "DKK", "GBP", "SEK", "NOK"});
    cbRodzajRidoziz = new QComboBox(p);
    cbRodzajRidoziz->setObjectName("cbRodzajRidoziz");
    cbRodzajRidoziz->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    checkb_P_16 = pole("checkb_P_16", QStringLiteral("metoda kasowa"));
    checkb_P_17 = pole("checkb_P_17", QStringLiteral("samofakturowanie"));
    checkb_P_18 = pole("checkb_P_18", QStringLiteral("odwrotne obciążenie"));
    checkb_DTUPTK = pole("checkb_DTUPTK", QStringLiteral("dostawa towarów i usług"));
    cbSplitPayment = pole("cbSplitPayment", QStringLiteral("płatność podzielona (split payment)"));
    cbFP = pole("cbFP", QStringLiteral("Faktura do paragonu"));
    cbVAT_RR = pole("cbVAT_RR", QStringLiteral("Faktura VAT RR (rolnika)"));
    lblUpust = new QLabel(p);
    lblUpust->setObjectName("lblUpust");

    // buyer block on the left, document data on the right
    int w = 0;
    siatka->addWidget(pnlSprzedawca, w, 0, 1, 3);
    siatka->addWidget(bbtnUstawienia, w, 3);
    siatka->addWidget(bbtnKontrahenci, w++, 4);
    siatka->addWidget(etykieta(QStringLiteral("Nabywca:")), w, 0);
    siatka->addWidget(edtNazwa1, w, 1, 1, 2);
    siatka->addWidget(sbLista, w, 3);
    siatka->addWidget(SpeedButton1, w++, 4);
    siatka->addWidget(edtNazwa2, w, 1, 1, 2);
    siatka->addWidget(sbKasuj, w, 3);
    siatka->addWidget(bbtnTowary, w++, 4);
    siatka->addWidget(edtnazwa3, w, 1, 1, 2);
    siatka->addWidget(SpeedButton2, w, 3);
    siatka->addWidget(bbtnPorzadkowanie, w++, 4);
    siatka->addWidget(edtnazwa4, w, 1, 1, 2);
    siatka->addWidget(BitBtn1, w, 3);
    siatka->addWidget(sbKorekta, w++, 4);
    siatka->addWidget(edtnazwa5, w, 1, 1, 2);
    siatka->addWidget(btnDopisz, w++, 3);
    siatka->addWidget(etykieta(QStringLiteral("Adres:")), w, 0);
    siatka->addWidget(edtAdres, w++, 1, 1, 2);
    siatka->addWidget(etykieta(QStringLiteral("NIP:")), w, 0);
    siatka->addWidget(edtNIP, w, 1);
    siatka->addWidget(sbGUS, w++, 2);
    siatka->addWidget(Button1, w++, 0, 1, 3);
    siatka->addWidget(etykieta(QStringLiteral("Komentarz:")), w, 0);
    siatka->addWidget(edtKomentarz, w++, 1, 1, 4);

    auto* prawa = new QGridLayout;
    int r = 0;
    prawa->addWidget(etykieta(QStringLiteral("Data wystawienia:")), r, 0);
    prawa->addWidget(dtpDataWyst, r++, 1);
    prawa->addWidget(etykieta(QStringLiteral("Data sprzedaży:")), r, 0);
    prawa->addWidget(dtpDataSprze, r, 1);
    prawa->addWidget(edtDataSprzeSlow, r++, 2);
    prawa->addWidget(etykieta(QStringLiteral("Płatność:")), r, 0);
    prawa->addWidget(cbPlatnosc, r, 1);
    prawa->addWidget(etykieta(QStringLiteral("Termin (dni):")), r, 2);
    prawa->addWidget(rxseDni, r++, 3);
    prawa->addWidget(etykieta(QStringLiteral("Zapłacono:")), r, 0);
    prawa->addWidget(rxceZaplacono, r, 1);
    prawa->addWidget(lblUpust, r++, 2, 1, 2);
    prawa->addWidget(etykieta(QStringLiteral("Osoba upoważniona:")), r, 0);
    prawa->addWidget(edtOsobaUpow, r++, 1, 1, 3);
    prawa->addWidget(lblZnacznik, r, 0);
    prawa->addWidget(edtZnacznik, r, 1);
    prawa->addWidget(lblWaluta, r, 2);
    prawa->addWidget(cbWaluta, r++, 3);
    prawa->addWidget(cbRodzajRidoziz, r++, 0, 1, 4);
    prawa->addWidget(checkb_P_16, r, 0);
    prawa->addWidget(checkb_P_17, r, 1);
    prawa->addWidget(checkb_P_18, r, 2);
    prawa->addWidget(checkb_DTUPTK, r++, 3);
    prawa->addWidget(cbSplitPayment, r, 0, 1, 2);
    prawa->addWidget(cbFP, r, 2);
    prawa->addWidget(cbVAT_RR, r++, 3);
    siatka->addLayout(prawa, 1, 5, w - 1, 1);
    siatka->setColumnStretch(1, 1);

    // every control writes through to the values the workstation file keeps
    auto &n = Ustawienia.Kontrolki.Nabywca;
    auto tekst = [this](QLineEdit* e, QString* cel) {
        connect(e, &QLineEdit::textChanged, this, [cel](const QString& t) { *cel = t; });
    };
    tekst(edtNazwa1, &n.NazwaNabywcy1);
    tekst(edtNazwa2, &n.NazwaNabywcy2);
    tekst(edtnazwa3, &n.NazwaNabywcy3);
    tekst(edtnazwa4, &n.NazwaNabywcy4);
    tekst(edtnazwa5, &n.NazwaNabywcy5);
    tekst(edtAdres, &n.AdresNabywcy);
    tekst(edtNIP, &n.NIPNabywcy);
    tekst(edtOsobaUpow, &n.OsobaUpowazniona);
    connect(cbPlatnosc, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        Ustawienia.Kontrolki.Nabywca.Platnosc = t;
    });
    connect(rxseDni, &QSpinBox::valueChanged, this, [](int d) { Ustawienia.Kontrolki.Nabywca.Dni = d; });
    connect(rxceZaplacono, &PoleLiczbowe::zmieniono, this, [this] { ZmianaZaplacono(rxceZaplacono->kwota()); });
    connect(cbWaluta, &QComboBox::currentTextChanged, this, [](const QString& t) { Ustawienia.Kontrolki.Lokalne.Waluta = t; });
    auto flaga = [this](QCheckBox* c, bool* cel) {
        connect(c, &QCheckBox::toggled, this, [cel](bool b) { *cel = b; });
    };
    flaga(checkb_P_16, &Ustawienia.Kontrolki.JPKFA.P_16);
    flaga(checkb_P_17, &Ustawienia.Kontrolki.JPKFA.P_17);
    flaga(checkb_P_18, &Ustawienia.Kontrolki.JPKFA.P_18);
    flaga(checkb_DTUPTK, &Ustawienia.Kontrolki.JPKFA.DTUPTK);
    flaga(cbSplitPayment, &Ustawienia.Kontrolki.Lokalne.SplitPayment);

    connect(sbLista, &QPushButton::clicked, this, &TMainFrm::sbListaClick);
    connect(sbKasuj, &QPushButton::clicked, this, [this] { KasujNaglowek(true); });
    connect(sbGUS, &QPushButton::clicked, this, &TMainFrm::sbGUSClick);
    connect(edtNIP, &QLineEdit::editingFinished, this, &TMainFrm::edtNIPExit);
    connect(edtDataSprzeSlow, &QLineEdit::editingFinished, this, &TMainFrm::edtDataSprzeSlowExit);
    connect(dtpDataWyst, &QDateEdit::dateChanged, this, &TMainFrm::dtpDataWystChange);
    connect(Button1, &QPushButton::clicked, this, &TMainFrm::Button1Click);
    connect(bbtnUstawienia, &QPushButton::clicked, this, &TMainFrm::bbtnUstawieniaClick);
    connect(pnlSprzedawca, &QPushButton::clicked, this, &TMainFrm::bbtnUstawieniaClick);
    connect(bbtnKontrahenci, &QPushButton::clicked, this, [this] {
        try {
            IndeksujKontrahentowGdyBrak(KatalogKontrahentow);
        } catch (const std::exception& e) {
            PokazBlad(Q(e.what()));
            return;
        }
        OtworzKontrahentow(u'A', false, this, uslugi_);
    });
    connect(cbSplitPayment, &QCheckBox::clicked, this, &TMainFrm::cbSplitPaymentClick);
    connect(cbFP, &QCheckBox::clicked, this, &TMainFrm::cbFPClick);
    connect(cbVAT_RR, &QCheckBox::clicked, this, &TMainFrm::cbVAT_RRClick);
    connect(cbRodzajRidoziz, &QComboBox::currentTextChanged, this, &TMainFrm::cbRodzajRidozizChange);
    connect(SpeedButton1, &QPushButton::clicked, this, &TMainFrm::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TMainFrm::SpeedButton2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TMainFrm::BitBtn1Click);
    connect(bbtnTowary, &QPushButton::clicked, this, [this] {
        OknaDodatkowe& okna = OknaDodatkoweProgramu(uslugi_);
        // the side windows the program has now have no goods window yet
        if (typeid(okna) == typeid(OknaDodatkoweWstepne)) {
            PokazInformacje(QStringLiteral("Kartoteka towarów i usług nie jest jeszcze dostępna."));
            return;
        }
        okna.OtworzTowary(false, QString());
    });
    connect(bbtnPorzadkowanie, &QPushButton::clicked, this,
            [this] { PorzadkowanieDanych([this] { apPozycje.pakuj(); }); });
    connect(btnDopisz, &QPushButton::clicked, this, [this] { OknaDodatkoweProgramu(uslugi_).EdytujDopisek(); });
    connect(sbKorekta, &QPushButton::clicked, this, [] {
        const QString plik = PlikProgramu("korekty.pdf");
        if (!SerwisPowloki().Otworz(plik)) PokazBlad(QStringLiteral("Nie można otworzyć pliku ") + plik);
    });
    connect(this, &TMainFrm::stanNaglowkaZmieniony, this, &TMainFrm::PokazStanNaglowka);
}

void TMainFrm::WczytajNaglowek()
{
    // copies first: setting one control writes its value back through its binding
    const TKontrolkiUstawien k = Ustawienia.Kontrolki;
    edtNazwa1->setText(k.Nabywca.NazwaNabywcy1);
    edtNazwa2->setText(k.Nabywca.NazwaNabywcy2);
    edtnazwa3->setText(k.Nabywca.NazwaNabywcy3);
    edtnazwa4->setText(k.Nabywca.NazwaNabywcy4);
    edtnazwa5->setText(k.Nabywca.NazwaNabywcy5);
    edtAdres->setText(k.Nabywca.AdresNabywcy);
    edtNIP->setText(k.Nabywca.NIPNabywcy);
    cbPlatnosc->setCurrentText(k.Nabywca.Platnosc);
    rxseDni->setValue(k.Nabywca.Dni);
    edtOsobaUpow->setText(k.Nabywca.OsobaUpowazniona);
    cbWaluta->setCurrentText(k.Lokalne.Waluta);
    Ustawienia.Kontrolki = k;
    edtMiejWystaw->setText(Ustawienia.Sprzedawca.MiejsceWystawienia);
    PokazStanNaglowka();
    UstawZnacznikiDokumentu();
    cbSplitPayment->setChecked(k.Lokalne.SplitPayment);
    UstawPrzyciskPlatnika();
}

void TMainFrm::PokazStanNaglowka()
{
    const TKontrolkiUstawien k = Ustawienia.Kontrolki;
    rxceZaplacono->ustawKwote(k.Nabywca.Zaplacono);
    checkb_P_16->setChecked(k.JPKFA.P_16);
    checkb_P_17->setChecked(k.JPKFA.P_17);
    checkb_P_18->setChecked(k.JPKFA.P_18);
    checkb_DTUPTK->setChecked(k.JPKFA.DTUPTK);
    cbSplitPayment->setChecked(k.Lokalne.SplitPayment);
}

void TMainFrm::UkladNaglowka()
{
    const auto& w = Ustawienia.Wspolne;
    pnlSprzedawca->setText(Ustawienia.Sprzedawca.NazwaSprzedawcy1);
    const bool zwolniony = Ustawienia.Sprzedawca.ZwolnionyzVAT;
    lblRazemNetto->setVisible(!zwolniony);
    pnlRazemNetto->setVisible(!zwolniony);
    lblRazemBrutto->setText(zwolniony ? QStringLiteral("Wartość razem:") : QStringLiteral("Razem brutto:"));
    dbgPozycje->setColumnHidden(ModelPozycji::Netto, zwolniony);
    dbgPozycje->setColumnHidden(ModelPozycji::Vat, zwolniony);
    modelPozycji->UstawTytulBrutto(zwolniony ? QStringLiteral("Wartość") : QStringLiteral("Wartość brutto"));
    pnlDolny->setMinimumHeight(Ustawienia.Lokalne.WysokoscDolnegoPaska);
    UstawNazweDoPoczekalni();
    dtpDataSprze->setVisible(!w.DataSprzedazySlownie);
    edtDataSprzeSlow->setVisible(w.DataSprzedazySlownie);
    lblZnacznik->setVisible(w.OznaczanieDokumentow);
    edtZnacznik->setVisible(w.OznaczanieDokumentow);
    lblWaluta->setVisible(w.RidozizWalutowe);
    cbWaluta->setVisible(w.RidozizWalutowe);
    if (!w.RidozizWalutowe) cbWaluta->setCurrentText(QString());
    edtnazwa4->setVisible(w.RozszerzNazwaKontrah);
    edtnazwa5->setVisible(w.RozszerzNazwaKontrah);
    btnFunduszPromocji->setVisible(w.FunduszeRR);
}

bool TMainFrm::WczytajKontrahenta(int kod)
{
    std::optional<DaneKontrahenta> d;
    try {
        IndeksujKontrahentowGdyBrak(KatalogKontrahentow);
        xb::Tabela t = xb::Tabela::otworz(P(KatalogKontrahentow), "kontrah", xb::Tryb::Wspolny,
                                          &xb::tagiKontrahentow(), "KOD");
        if (t.szukaj(kod)) d = CzytajKontrahenta(t);
        t.zamknij();
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
        return false;
    }
    if (!d) return false;
    edtNazwa1->setText(d->Nazwa1);
    edtNazwa2->setText(d->Nazwa2);
    edtnazwa3->setText(d->Nazwa3);
    edtnazwa4->setText(d->Nazwa4);
    edtnazwa5->setText(d->Nazwa5);
    edtAdres->setText(d->Adres);
    edtNIP->setText(d->NIP);
    cbPlatnosc->setCurrentText(d->Platnosc);
    edtOsobaUpow->setText(d->Osoba);
    rxseDni->setValue(d->Termin);
    Ustawienia.Nabywca.Upust = d->Upust;
    Ustawienia.Nabywca.Info = d->Uwagi;
    Ustawienia.Nabywca.NabywcyBank = d->Bank;
    Ustawienia.Nabywca.NabywcyKonto = d->Konto;
    Ustawienia.Nabywca.Email = d->Email;
    UstawUpustPozycji();
    KasujDopisek();
    KasujKorekte();
    UstawPoleZaplacono(Money());
    lblUpust->setText(TekstUpustu(d->Upust));
    return true;
}

void TMainFrm::WydrukKontrahentaWgKodu(int kod)
{
    WydrukKontrahenta.clear();
    try {
        xb::Tabela t = xb::Tabela::otworz(P(KatalogKontrahentow), "kontrah", xb::Tryb::Wspolny,
                                          &xb::tagiKontrahentow(), "KOD");
        if (t.szukaj(kod)) WydrukKontrahenta = Q(t.tekst("WYDRUK"));
        t.zamknij();
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
    }
}

void TMainFrm::WydrukKontrahentaWgNazwy(const QString& nazwa)
{
    WydrukKontrahenta.clear();
    try {
        xb::Tabela t = xb::Tabela::otworz(P(KatalogKontrahentow), "kontrah", xb::Tryb::Wspolny,
                                          &xb::tagiKontrahentow(), "NAZWA1");
        if (t.szukaj(nazwa.toLower().toStdString())) WydrukKontrahenta = Q(t.tekst("WYDRUK"));
        t.zamknij();
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
    }
}

void TMainFrm::sbListaClick()
{
    try {
        IndeksujKontrahentowGdyBrak(KatalogKontrahentow);
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
        return;
    }
    const int kod = OtworzKontrahentow(u'D', true, this, uslugi_);
    if (kod == 0) return;
    WczytajKontrahenta(kod);
    WydrukKontrahentaWgKodu(kod);
    KasujKorekte();
    WyjdzZTrybuPonownegoWydruku();
    UstawDomyslneJpkFa();
}

void TMainFrm::KasujNaglowek(bool pytaj)
{
    if (pytaj
        && ZapytajDomyslnieNie(QStringLiteral("Czy chcesz wykasować nagłówek (nabywcę) ridoziz ?"),
                               QStringLiteral("Kasowanie nagłówka ridoziz/rachunku"))
               != WynikTak)
        return;
    WyjdzZTrybuPonownegoWydruku();
    for (QLineEdit* e : {edtNazwa1, edtNazwa2, edtnazwa3, edtnazwa4, edtnazwa5, edtAdres, edtNIP}) e->clear();
    cbPlatnosc->setCurrentText(Ustawienia.Wspolne.Platnosc);
    UstawPoleZaplacono(Money());
    rxseDni->setValue(Ustawienia.Wspolne.Termin);
    edtOsobaUpow->clear();
    Ustawienia.Nabywca.Upust = 0;
    UstawUpustPozycji();
    Ustawienia.Nabywca.Email.clear();
    lblUpust->clear();
    edtKomentarz->clear();
    auto& pl = Ustawienia.Platnik;
    pl.NazwaPlatnika1.clear();
    pl.NazwaPlatnika2.clear();
    pl.NazwaPlatnika3.clear();
    pl.AdresPlatnika.clear();
    pl.NIPPlatnika.clear();
    UstawPrzyciskPlatnika();
    KasujKorekte();
    KasujDopisek();
    UstawDomyslneJpkFa();
    WydrukKontrahenta.clear();
}

void TMainFrm::KasujDopisek()
{
    if (Ustawienia.Lokalne.PamietajDopisek) return;
    if (const auto p = pliki::znajdzWKatalogu(P(KatalogRoboczy), "Dopisz.txt")) {
        std::error_code ec;
        fs::remove(*p, ec);
    }
}

void TMainFrm::SpeedButton1Click()
{
    if (ZapytajDomyslnieNie(QStringLiteral("Czy wykasować wszystkie pola w celu sporządzenia nowego dokumentu ?"))
        != WynikTak)
        return;
    WylaczTrybPonownegoWydruku();
    if (modelPozycji->rowCount() > 0) UsunWszystkiePozycje(false);
    KasujNaglowek(false);
    KasujFundusz();
}

void TMainFrm::UstawDomyslneJpkFa()
{
    const auto& d = Ustawienia.DefJPKFA;
    checkb_P_16->setChecked(d.defjpk_P_16);
    checkb_P_17->setChecked(d.defjpk_P_17);
    checkb_P_18->setChecked(d.defjpk_P_18);
    checkb_DTUPTK->setChecked(d.defjpk_DTUPTK);
    auto& j = Ustawienia.JPKFA;
    j.P_19 = d.defjpk_P_19;
    j.P_19A = d.defjpk_P_19A;
    j.P_19B = d.defjpk_P_19B;
    j.P_19C = d.defjpk_P_19C;
    j.P_20 = d.defjpk_P_20;
    j.P_20A = d.defjpk_P_20A;
    j.P_20B = d.defjpk_P_20B;
    j.P_21 = d.defjpk_P_21;
    j.P_21A = d.defjpk_P_21A;
    j.P_21B = d.defjpk_P_21B;
    j.P_21C = d.defjpk_P_21C;
    j.P_23 = d.defjpk_P_23;
    j.P_106E_2 = d.defjpk_P_106E_2;
    j.P_106E_3 = d.defjpk_P_106E_3;
    j.P_106E_3A = d.defjpk_P_106E_3A;
    j.P_22A = QDate(1900, 1, 1);
    j.P_22B.clear();
    j.P_22C.clear();
    QString rodzaj = d.defjpkRodzajRidoziz;
    const QString opis = OpisRodzajuRidoziz(rodzaj);
    j.RodzajRidoziz = rodzaj;
    {
        const QSignalBlocker b(cbRodzajRidoziz);
        cbRodzajRidoziz->setCurrentText(opis);
    }
    j.PrzyczynaKorekty.clear();
    j.NrFaKorygowanej.clear();
    j.OkresFaKorygowanej.clear();
    j.ZALZaplata = Money();
    j.ZALPodatek = Money();
}

void TMainFrm::cbRodzajRidozizChange() { Ustawienia.JPKFA.RodzajRidoziz = RodzajZOpisu(cbRodzajRidoziz->currentText()); }

void TMainFrm::UstawPrzyciskPlatnika()
{
    Button1->setText(NapisPrzyciskuPlatnika(Ustawienia.Platnik.NazwaPlatnika1, Ustawienia.Nabywca.Odbiorca));
}

void TMainFrm::Button1Click()
{
    if (EdytujPlatnika(uslugi_)) UstawPrzyciskPlatnika();
}

void TMainFrm::UstawZnacznikiDokumentu()
{
    cbVAT_RR->setChecked(Ustawienia.Kontrolki.JPK.jpk_VAT_RR);
    cbFP->setChecked(Ustawienia.Kontrolki.JPK.jpk_FP);
    cbSplitPayment->setChecked(SplitPaymentWFlagach(Ustawienia.JPK.jpk_GTU));
}

void TMainFrm::SpeedButton2Click()
{
    if (!uslugi_.EdytujKodyGTU) {
        PokazInformacje(QStringLiteral("Edycja kodów GTU JPK VAT nie jest jeszcze dostępna."));
        return;
    }
    if (EdytujKodyGTU(uslugi_)) UstawZnacznikiDokumentu();
}

void TMainFrm::BitBtn1Click()
{
    const auto niedostepne = [](const QString& czesc) {
        PokazInformacje(QStringLiteral("Dane uzupełniające JPK FA") + czesc + QStringLiteral(" nie są jeszcze dostępne."));
    };
    // said before the choice when neither part is there
    if (!uslugi_.EdytujDaneJpkFA1 && !uslugi_.EdytujDaneJpkFA2) return niedostepne(QString());
    const int odp = WybierzOdpowiedz(
        QStringLiteral("Szczegółowe dane dotyczące zwolnień, przyczyn korekt, procedur marża, przedstawiciela ..."),
        QStringLiteral("Dane uzupełniające JPK FA"),
        QStringLiteral("Dane uzupełniające (część 1)#Dane uzupełniające (część 2)"));
    if (odp == 1) {
        if (!uslugi_.EdytujDaneJpkFA1) return niedostepne(QStringLiteral(" (część 1)"));
        if (EdytujDaneJpkFA1(uslugi_)) PoEdycjiJpkFA1();
    } else if (odp == 2) {
        if (!uslugi_.EdytujDaneJpkFA2) return niedostepne(QStringLiteral(" (część 2)"));
        EdytujDaneJpkFA2(uslugi_);
    }
}

void TMainFrm::PoEdycjiJpkFA1()
{
    PokazStanNaglowka();
    QString rodzaj = Ustawienia.JPKFA.RodzajRidoziz;
    const QString opis = OpisRodzajuRidoziz(rodzaj);
    Ustawienia.JPKFA.RodzajRidoziz = rodzaj;
    const QSignalBlocker b(cbRodzajRidoziz);
    cbRodzajRidoziz->setCurrentText(opis);
}

void TMainFrm::cbVAT_RRClick() { Ustawienia.Kontrolki.JPK.jpk_VAT_RR = cbVAT_RR->isChecked(); }

void TMainFrm::cbFPClick()
{
    Ustawienia.Kontrolki.JPK.jpk_FP = cbFP->isChecked();
    if (cbFP->isChecked()) DokumentWewnetrzny = false;
}

void TMainFrm::cbSplitPaymentClick()
{
    Ustawienia.JPK.jpk_GTU = UstawSplitPaymentWFlagach(Ustawienia.JPK.jpk_GTU, cbSplitPayment->isChecked());
}

void TMainFrm::dtpDataWystChange()
{
    const QDate d = dtpDataWyst->date();
    dtpDataSprze->setDate(d);
    edtDataSprzeSlow->setText(MiesiacSlownie(d));
    WyjdzZTrybuPonownegoWydruku();
}

void TMainFrm::edtDataSprzeSlowExit()
{
    try {
        DataZMiesiacaSlownie(edtDataSprzeSlow->text());
    } catch (const BladKonwersjiDaty& e) {
        PokazBlad(Q(e.what()));
    }
}

namespace {
const QString BladNIPNaglowka = QStringLiteral("Prawdopodobny błąd numeru NIP. Proszę go sprawdzić.");
}

void TMainFrm::edtNIPExit()
{
    const QString nip = edtNIP->text();
    if (nip.trimmed().isEmpty() || PoprawnyNIP(nip)) return;
    PokazBlad(BladNIPNaglowka
              + QStringLiteral("\r\n\r\nJezeli to kontrahent zagraniczny, to poprzedzić numer kodem kraju (np: DE - "
                               "Niemcy, GB - Wielka Brytania itd.)"));
}

void TMainFrm::sbGUSClick()
{
    const QString nip = edtNIP->text();
    if (nip.trimmed().isEmpty()) {
        PokazBlad(QStringLiteral("Brak numeru NIP"));
        return;
    }
    if (!PoprawnyNIP(nip)) {
        PokazBlad(BladNIPNaglowka);
        return;
    }
    if (Zapytaj(QStringLiteral("Czy pobrać dane z bazy GUS ?")) != WynikTak) return;
    DanePodmiotuGUS d;
    try {
        d = PobierzDaneGUS(uslugi_, TylkoCyfry(nip));
    } catch (const EGUSPolaczenie&) {
        WyjdzZTrybuPonownegoWydruku();
        PokazBlad(GUSBladPolaczenia);
        return;
    } catch (const std::exception&) {
        WyjdzZTrybuPonownegoWydruku();
        PokazBlad(QStringLiteral("Pobranie danych zakończone niepowodzeniem!\r\n\r\nMożliwe przyczyny to:\r\n"
                                 "- problem z połączeniem intenetowym\r\n- chwilowa awaria serwisu GUS\r\n"
                                 "- stara wersja systemu Windows (np. XP)"));
        return;
    }
    WyjdzZTrybuPonownegoWydruku();
    if (d.Error) {
        PokazBlad(d.ErrorInfo);
        return;
    }
    const TrzyLinie l = PodzielNaTrzyLinie(d.Nazwa);
    edtNazwa1->setText(l.linia1.left(40));
    edtNazwa2->setText(l.linia2.left(40));
    edtnazwa3->setText(l.linia3.left(40));
    const QString adres = Ustawienia.Wspolne.OdwroconyAdresGUS
                              ? d.KodPocztowy + u' ' + d.MiejscowoscPoczty + QStringLiteral(", ") + d.Adres
                              : d.Adres + QStringLiteral(", ") + d.KodPocztowy + u' ' + d.MiejscowoscPoczty;
    edtAdres->setText(adres.left(50));
}

void TMainFrm::bbtnUstawieniaClick()
{
    try {
        IndeksujKontrahentowGdyBrak(KatalogKontrahentow);
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
    }
    if (!EdytujUstawienia()) return;
    edtMiejWystaw->setText(Ustawienia.Sprzedawca.MiejsceWystawienia);
    UkladNaglowka();
    UstawStawkiZwolnionego();
    UstawZnacznikiDokumentu();
}

bool TMainFrm::PrzeliczNaPLN()
{
    const auto& w = Ustawienia.Wspolne;
    const QString waluta = cbWaluta->currentText();
    if (!DokumentDoPrzeliczenia(w.RidozizWalutowe, w.PrzeliczajNaPLN, waluta)) return false;
    DataKursu = dtpDataWyst->date();
    Kurs = Money();
    Jednostka = 1;
    Tabela.clear();
    InformacjaKursu.clear();
    NettoPLN = VATPLN = Money();
    std::optional<DokumentKorygowany> kor;
    const auto& n = Ustawienia.Nabywca;
    if (!n.OpisDokumentuKorygowanego.trimmed().isEmpty()) {
        DokumentKorygowany k;
        k.Netto = n.NettoDokumentuKorygowanego;
        k.VAT = n.VATDokumentuKorygowanego;
        QString wal, tab;
        Money kurs;
        int jedn = 0;
        QDate dataKursu;
        if (GetKursWltExt(n.RokDokumentuKorygowanego, n.KluczDokumentuKorygowanego, wal, kurs, jedn, tab, dataKursu)) {
            k.Waluta = wal;
            k.Kurs = kurs;
        }
        kor = k;
    }
    const PrzeliczenieNaPLN p = ::PrzeliczNaPLN(w.RidozizWalutowe, w.PrzeliczajNaPLN, waluta, DataKursu, Sumy.SumaNetto,
                                                Sumy.SumaVAT, kor,
                                                [this](const QString& wal, KursWaluty& k) {
                                                    return EdytujKursWaluty(uslugi_, wal, k);
                                                });
    if (!p.Przeliczono) return false;
    DataKursu = p.Kurs.Data;
    Kurs = p.Kurs.Kurs;
    Jednostka = p.Kurs.Jednostka;
    Tabela = p.Kurs.Tabela;
    NettoPLN = p.NettoPLN;
    VATPLN = p.VATPLN;
    InformacjaKursu = p.Informacja;
    if (!p.Blad.isEmpty()) PokazBlad(p.Blad);
    return true;
}

bool TMainFrm::PrzygotujLinieWaluty(bool wydruk)
{
    WltExtLiniaWartosci.clear();
    WltExtLiniaTabeli.clear();
    if (!PrzeliczNaPLN()) return false;
    WltExtLiniaWartosci = LiniaWartosciWaluty(NettoPLN, VATPLN, Ustawienia.Wspolne.NaPLNPrzeliczajTylkoVAT);
    WltExtLiniaTabeli =
        LiniaTabeliWaluty({DataKursu, Kurs, Jednostka, Tabela}, cbWaluta->currentText(), InformacjaKursu, wydruk);
    return true;
}

void TMainFrm::UtworzPlikWltExt(int rok)
{
    KursorOczekiwania kursor;
    ::UtworzPlikWltExt(KatalogDanych, KatalogProgramu, rok);
}

void TMainFrm::ZapisKursWaluty(int AKlucz, const QDate& AData, const QString& AWaluta, Money AKurs, int AJednostka,
                               const QString& ATabela, Money ANettoPLN, Money AVATPLN,
                               bool AWymuszoneWprowadzenieReczne, int ARokRejestru)
{
    const auto& w = Ustawienia.Wspolne;
    if (!AWymuszoneWprowadzenieReczne && !DokumentDoPrzeliczenia(w.RidozizWalutowe, w.PrzeliczajNaPLN, cbWaluta->currentText()))
        return;
    // the table of the register year, where GetKursWltExt looks, not the rate date's
    const int rok = ARokRejestru > 0 ? ARokRejestru : dtpDataWyst->date().year();
    try {
        {
            KursorOczekiwania kursor;
            ::UtworzPlikWltExt(KatalogDanych, KatalogProgramu, rok);
        }
        DopiszKursWaluty(KatalogDanych, KatalogProgramu, rok,
                         {AKlucz, AData, AWaluta, AKurs, AJednostka, ATabela, ANettoPLN, AVATPLN});
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się zapisać kursu waluty:\r\n") + Q(e.what()));
    }
}

bool TMainFrm::GetKursWltExt(int ARok, int AKlucz, QString& AWaluta, Money& AKurs, int& AJednostka, QString& ATabela,
                             QDate& AData)
{
    std::optional<RekordKursu> r;
    try {
        r = CzytajKursWltExt(KatalogDanych, ARok, AKlucz);
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
    }
    if (!r) {
        AWaluta.clear();
        ATabela.clear();
        AKurs = Money();
        AJednostka = 0;
        return false;
    }
    AWaluta = r->Waluta;
    AKurs = r->Kurs;
    AJednostka = r->Jednostka;
    ATabela = r->Tabela;
    AData = r->Data;
    return true;
}
