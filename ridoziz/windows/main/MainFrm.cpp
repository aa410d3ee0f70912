/*
 * Builds the main window out of three panels (header, lines, totals) that share the lines table
 * apPozycje, and joins them by signals so that a change in one reaches the others. FormCreate
 * reads the settings, upgrades the data and fills the panels; FormShow then checks the password,
 * sets the dates and shows the remembered state. Either can end the start by returning false.
 * Closing runs through closeEvent, which asks, saves and closes the table, while the destructor
 * may start the archiver. The rest hands the register window its callbacks and moves documents to
 * and from the waiting room, where trzymanyZPoczekalni_ keeps track of the one taken out.
 */
#include "MainFrm.h"
#include "MainFrmWewn.h"

#include "DaneSprzedawcy.h"
#include "Haslo.h"
#include "PanelNaglowka.h"
#include "PanelPozycji.h"
#include "PanelSum.h"

#include "Dane.h"
#include "Dopisz.h"
#include "DrukKP.h"
#include "Drukuj.h"
#include "EksportOkna.h"
#include "OknaDodatkowe.h"
#include "PodgladFakt.h"
#include "PozyReje.h"
#include "Rejestr.h"
#include "Naglowek.h"
#include "JpkFaDane.h"
#include "JpkRejestru.h"
#include "KopiujDokumenty.h"
#include "RejestrFaktur.h"
#include "Start.h"
#include "Tabele.h"
#include "Globalne.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Listy.h"
#include "Log.h"
#include "Pomocnicze.h"
#include "PomocniczeUstawien.h"
#include "Powloka.h"
#include "Ustawienia.h"
#include "Wersja.h"
#include "WyborPoczekalni.h"
#include "WyswietlKomunikat.h"
#include "ZestawieniaOkna.h"
#include "KanalKomunikatow.h"
#include "Pobieranie.h"

#include <QCloseEvent>
#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace tessavo;

// Only builds and connects the widgets; settings and data are not read until FormCreate. The
// widgets get a Qt parent and are deleted with the window, so none is freed by hand.
TMainFrm::TMainFrm(const Uslugi& uslugi, QWidget* parent) : QMainWindow(parent), uslugi_(uslugi)
{
    setObjectName("MainFrm");
    resize(1024, 700);

    auto* srodek = new QWidget(this);
    auto* uklad = new QVBoxLayout(srodek);
    naglowek_ = new PanelNaglowka(uslugi_, srodek);
    uklad->addWidget(naglowek_);
    setCentralWidget(srodek);
    pozycje_ = new PanelPozycji(apPozycje, uslugi_, srodek);
    uklad->addWidget(pozycje_, 1);

    // The row is created before the totals panel, which receives it in its constructor, but enters
    // the main layout only further down, so that it lies below the totals.
    auto* przyciski = new QHBoxLayout;
    // The payment is asked for through a callback each time it is needed, so the totals panel
    // keeps no copy that could go stale. The header panel must already exist when the callback is
    // first used.
    sumy_ = new PanelSum(apPozycje, uslugi_, [this] { return naglowek_->Platnosc(); }, przyciski, srodek);
    uklad->addWidget(sumy_);

    pozycje_->DodajMenu(menuBar());
    DodajMenuSyntetycznej();
    miPodrecznik = new QAction(QStringLiteral("Podręcznik"), this);
    miPodrecznik->setObjectName("miPodrecznik");
    miPodrecznik->setShortcut(QKeySequence(Qt::Key_F1));
    // Adding the action to the window as well as to the menu ties F1 to the window itself, not
    // just to the menu entry.
    addAction(miPodrecznik);
    menuBar()->addMenu(QStringLiteral("Pomo&c"))->addAction(miPodrecznik);
    connect(miPodrecznik, &QAction::triggered, this, &TMainFrm::OtworzPodrecznik);

    // The correction label, the reprint label and the "X" button start hidden. FormShow calls
    // PokazPanelKorekty and PokazTrybPonownegoWydruku once the data is ready.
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
    bbtnRejestr = new QPushButton(QStringLiteral("Rejestr faktur"), srodek);
    bbtnRejestr->setObjectName("bbtnRejestr");
    przyciski->addWidget(bbtnRejestr);
    connect(bbtnRejestr, &QPushButton::clicked, this, &TMainFrm::bbtnRejestrClick);
    bbtnPoczekalnia = new QPushButton(QStringLiteral("Poczekalnia"), srodek);
    bbtnPoczekalnia->setObjectName("bbtnPoczekalnia");
    przyciski->addWidget(bbtnPoczekalnia);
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
    // Goes through close() and so through closeEvent: the button asks the same question and saves
    // the same things as the window frame's own close.
    connect(bbtnWyjscie, &QPushButton::clicked, this, &QWidget::close);
    connect(bbtnDrukuj, &QPushButton::clicked, this, &TMainFrm::bbtnDrukujClick);
    connect(bbtnEmail, &QPushButton::clicked, this, &TMainFrm::bbtnEmailClick);
    connect(bbtnPoczekalnia, &QPushButton::clicked, this, &TMainFrm::bbtnPoczekalniaClick);
    connect(pozycje_, &PanelPozycji::dodajDoPoczekalni, this, &TMainFrm::DodajDoPoczekalniClick);
    connect(sbNumerRidozizPonownie, &QPushButton::clicked, this, &TMainFrm::sbNumerRidozizPonownieClick);

    // what one panel changes that another shows
    connect(naglowek_, &PanelNaglowka::stanNaglowkaZmieniony, this, &TMainFrm::stanNaglowkaZmieniony);
    // The window's signal of the same name is a relay: a panel emits, the window emits again, and
    // the header repaints in PokazStanNaglowka. The header's own signal takes the same round trip,
    // so PokazStanNaglowka must not emit it, or the chain would never end.
    connect(pozycje_, &PanelPozycji::stanNaglowkaZmieniony, this, &TMainFrm::stanNaglowkaZmieniony);
    connect(sumy_, &PanelSum::stanNaglowkaZmieniony, this, &TMainFrm::stanNaglowkaZmieniony);
    connect(this, &TMainFrm::stanNaglowkaZmieniony, naglowek_, &PanelNaglowka::PokazStanNaglowka);
    // Totals are recalculated on this signal, so code that changes lines without emitting it has
    // to call PrzeliczSumy itself, as bbtnPoczekalniaClick does.
    connect(pozycje_, &PanelPozycji::pozycjeZmienione, sumy_, &PanelSum::PrzeliczSumy);
    connect(pozycje_, &PanelPozycji::zyskPrzelaczony, sumy_, &PanelSum::PokazZysk);
    connect(pozycje_, &PanelPozycji::korektaDoSkasowania, this, &TMainFrm::KasujKorekte);
    connect(pozycje_, &PanelPozycji::wylaczTrybPonownegoWydruku, this, &TMainFrm::WylaczTrybPonownegoWydruku);
    connect(pozycje_, &PanelPozycji::stanWydaniaDoSkasowania, this, &TMainFrm::KasujStanWydania);
    connect(naglowek_, &PanelNaglowka::zaplaconoZmienione, sumy_, &PanelSum::ZmianaZaplacono);
    connect(naglowek_, &PanelNaglowka::upustZmieniony, pozycje_, &PanelPozycji::UstawUpustPozycji);
    connect(naglowek_, &PanelNaglowka::korektaDoSkasowania, this, &TMainFrm::KasujKorekte);
    connect(naglowek_, &PanelNaglowka::nowyDokument, this, &TMainFrm::NowyDokument);
    connect(naglowek_, &PanelNaglowka::pakujPozycje, this, [this] { apPozycje.pakuj(); });
    // Changed settings can alter the layout of all three panels and the register button's text as
    // well as the exempt rates, so both are refreshed.
    connect(naglowek_, &PanelNaglowka::ustawieniaZmienione, this, [this] {
        UkladNaglowka();
        pozycje_->UstawStawkiZwolnionego();
    });
    // the paid amount follows a cash or card payment
    connect(naglowek_, &PanelNaglowka::platnoscZmieniona, sumy_, &PanelSum::PokazPozostalo);
}

TMainFrm::~TMainFrm() { FormDestroy(); }

// Returns false when the program must not go on. utworzony_ is set only at the very end, so after
// a failed start closeEvent accepts without asking or saving, and FormDestroy does not start the
// archiver.
bool TMainFrm::FormCreate()
{
    Podglad = tessavo::wydruk::UtworzPodgladGlowny();
    if (Dystrybutor1.isEmpty()) Dystrybutor1 = KontaktProducenta;
    // the start-up steps hand back what they have to tell; shown here, in order
    const PokazywanieKroku pokaz = PokazKomunikatStartu;
    // Steps return their messages instead of showing them; this shows a whole list in its order
    // before the next step begins.
    const auto pokazWszystkie = [&](const KomunikatyKroku& ks) { for (const KomunikatKroku& k : ks) pokaz(k); };
    pokazWszystkie(UtworzKatalogLokalny().komunikaty);
    ZapiszLog(QString(), QStringLiteral("-----Uruchomiono program-----"), QString());

    // The settings come before the customer file, the folders and the data upgrade; the later
    // steps here read Ustawienia, for example for the extra payment and the name width.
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
    // The messages are shown before the result is tested, so a failed upgrade still tells the user
    // what happened before the start ends.
    pokazWszystkie(konwersja.komunikaty);
    if (konwersja.wynik != WynikKonwersji::OK) return false;
    try {
        // Packing may throw; the error is shown and the start ends, since the lines panel works on
        // this very table.
        apPozycje.pakuj();
    } catch (const std::exception& e) {
        PokazBlad(QString::fromStdString(e.what()));
        UruchomArchiwizator = false;
        return false;
    }

    // The user's extra payment goes last in the list. One made up only of spaces counts as not
    // set.
    QStringList platnosci = ListaPlatnosci();
    if (!Ustawienia.Wspolne.DodatkowaPlatnosc.trimmed().isEmpty())
        platnosci << Ustawienia.Wspolne.DodatkowaPlatnosc;
    naglowek_->UstawPlatnosci(platnosci);
    naglowek_->WczytajNaglowek();

    const QScreen* ekran = QGuiApplication::primaryScreen();
    // Without a primary screen the columns are laid out for 1024 pixels, the same width the
    // constructor gives the window.
    pozycje_->UstawKolumny(ekran ? ekran->geometry().width() : 1024);
    UkladNaglowka();

    SzerokoscLiniiNazwy = Ustawienia.Wspolne.RozszerzNazwaKontrah ? 105 : 90;
    // A raw value of 1000 is 0.1, so raw Money counts ten-thousandths: 1 % would be 10000.
    sumy_->Fundusz.ProcentFunduszu = Money::zSurowej(1000);  // 0.1 %
    setToolTipDuration(12000);
    // 96 dots per inch is scale 1.0, so 120 gives 1.25 and 144 gives 1.5. With no screen the scale
    // stays 1.0.
    SkalaEkranu = ekran ? ekran->logicalDotsPerInch() / 96.0 : 1.0;
    utworzony_ = true;
    return true;
}

// Needs the settings and panels prepared by FormCreate. Returns false when the password is wrong,
// or when the dates were not set and the user then agreed to close. Answering "no" to the closing
// question makes close() return false, and the start goes on.
bool TMainFrm::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);

    // Either setting, the workstation's or the shared one, is enough to ask for the password.
    if (Ustawienia.Lokalne.Uhl || Ustawienia.Wspolne.UHA) {
        if (!SprawdzHasloWejscia()) {
            PokazBlad(QStringLiteral("Błędne hasło."), TytulBledu, FlagiBledu);
            // By now utworzony_ is true, so returning false alone would not stop FormDestroy from
            // starting the archiver; clearing this flag does.
            UruchomArchiwizator = false;
            return false;
        }
    }

    // The three name fields are joined before the test, so a name in any one of them counts as
    // seller data. The settings window opens only when all three are blank.
    const QString sprzedawca = (Ustawienia.Sprzedawca.NazwaSprzedawcy1 + Ustawienia.Sprzedawca.NazwaSprzedawcy2
                                + Ustawienia.Sprzedawca.NazwaSprzedawcy3).trimmed();
    if (sprzedawca.isEmpty()) {
        KomunikatSystemowy(QStringLiteral("Aby korzystać z programu \"Tessavo\" proszę\r\n"
                                          "wprowadzić dane sprzedawcy i ustalić inne parametry pracy."),
                           QStringLiteral("UWAGA"), IkonaInformacja);
        // Cancelling the settings window does not stop the start; the header and layout are
        // refreshed only after a confirmed change.
        if (EdytujUstawienia()) {
            naglowek_->PokazMiejsceWystawienia();
            UkladNaglowka();
        }
    }

    // Closed before the event loop runs, the window would leave the program
    // running with nothing on screen: the start ends here instead.
    if (!naglowek_->UstawDaty() && close()) return false;
    sumy_->PrzeliczSumy();

    naglowek_->PokazUpust();

    // The lines table is packed where it is held: reopening it shared, as the
    // maintenance once did, would let a second instance start on this folder.
    if (Ustawienia.Wspolne.LicznikUruchomien >= 100) {
        // Runs from the hundredth counted start on: at 99 it is skipped, at 100 it runs. Packing
        // is passed in as a callback so that the maintenance works through the table object
        // already open here.
        for (const KomunikatKroku& k : PorzadkowanieDanych(PokazKomunikatStartu, [this] { apPozycje.pakuj(); }).komunikaty)
            PokazKomunikatStartu(k);
    }

    pozycje_->UstawPrzyciskiPozycji();
    PokazPanelKorekty();
    PokazTrybPonownegoWydruku();
    pozycje_->WczytajSzerokosciKolumn();
    PokazKomunikatyProducenta();
    naglowek_->UstawRodzajeRidoziz();
    return true;
}

// Three cases: a window not fully created or already closed goes without a question; a refused
// question keeps it open; otherwise FormClose saves and the event is accepted. FormClose therefore
// runs once at most.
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

// Any answer but "yes" keeps the program open. The end of the run is logged only after a "yes",
// before anything is saved.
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
    // Set before the saving, because an error message below lets events through: a second close
    // event arriving then is accepted at once instead of asking and saving again.
    zamkniety_ = true;
    // The place of issue is edited in the header, so it must be copied into the settings before
    // ZapiszUstawienia writes them.
    Ustawienia.Sprzedawca.MiejsceWystawienia = naglowek_->MiejsceWystawienia();
    // Each save has its own try: a failure in the workstation settings is reported but does not
    // prevent the shared ones from being saved, the column widths from being stored or the table
    // from being closed.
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
    pozycje_->ZapiszSzerokosciKolumnPozycji();
    // Closed last, after everything else that FormClose does with the panels.
    apPozycje.zamknij();
}

// Called from the destructor. The archiver starts only after a complete start and while
// UruchomArchiwizator is still set; clearing utworzony_ makes a repeated call harmless.
void TMainFrm::FormDestroy()
{
    // Released ahead of the early return, so the preview also goes when the start was broken off.
    Podglad.reset();
    if (!utworzony_ || !UruchomArchiwizator) return;
    utworzony_ = false;
    const QString archiwizator = KatalogProgramu + QStringLiteral("Pellund");
    // the data folder of this run, which need not be the program folder's
    if (QFileInfo::exists(archiwizator)) SerwisPowloki().Uruchom(archiwizator, {KatalogDanych});
}

// ---- Steps of the document's panels -------------------------------------

bool TMainFrm::SprawdzHasloWejscia() { return SprawdzHaslo(this); }

bool TMainFrm::EdytujUstawienia()
{
    // The leading :: selects the free function. The bare name would find this method, which takes
    // no arguments.
    return ::EdytujUstawienia(this, uslugi_);
}
void TMainFrm::PokazKomunikatyProducenta()
{
    // A short fetch with the feed's own time-outs: offline, start waits at most those.
    const QString adres = Ustawienia.Wspolne.AdresKomunikatow;
    // A blank address skips the fetch, but the last step still runs and shows a message if there
    // is one. The number is fetched first, as an argument of the message's own download.
    if (!adres.trimmed().isEmpty()) {
        const std::string proxy = ProxyPobierania(Ustawienia.Lokalne.MetodaPobierania, Ustawienia.Lokalne.ProxyServer);
        PobierzKomunikat(adres, KatalogRoboczy, PobierzNumerKomunikatu(adres, KatalogRoboczy, QDate::currentDate(), proxy),
                         proxy);
    }
    PokazKomunikatGdyJest();
}

// Called at start and after every settings change handled here, so whatever in the layout depends
// on settings belongs in this method or in the panels' Uklad.
void TMainFrm::UkladNaglowka()
{
    naglowek_->Uklad();
    pozycje_->Uklad();
    sumy_->Uklad();
    UstawNazweDoPoczekalni();
    bbtnRejestr->setText(Ustawienia.Sprzedawca.ZwolnionyzVAT ? QStringLiteral("Rejestr rachunków")
                                                              : QStringLiteral("Rejestr faktur"));
}

namespace {

// The register reaches the JPK dialogs of an entry through these.
DialogiJpkWpisu DialogiJpkWpisuProgramu()
{
    DialogiJpkWpisu d;
    // The dialog edits a structure of its own, filled from two records: the entry w and its JPK
    // data j. Values go back only after a confirmation, so cancelling leaves both records as they
    // were. A new field has to be copied in both directions.
    d.Czesc1 = [](JpkWpisu& w, DaneJpkFa& j, QWidget* rodzic) {
        DaneJpkFaCzesc1 c;
        c.P_16 = w.P_16, c.P_17 = w.P_17, c.P_18 = w.P_18, c.DTUPTK = w.DTUPTK;
        // An empty kind leaves the structure's default for the dialog to show. Unlike the date
        // below, the kind is written back after a confirmation whatever it was before.
        if (!w.RODZAJFAKT.isEmpty()) c.RodzajRidoziz = w.RODZAJFAKT;
        c.PrzyczynaKorekty = j.PRZYCZYNAK, c.NrFaKorygowanej = j.NRFAKORYGO, c.OkresFaKorygowanej = j.OKRESFAKOR;
        c.ZALZaplata = j.ZALZAPLATA, c.ZALPodatek = j.ZALPODATEK, c.NumeryFakturZaliczkowych = w.NRFAZALICZ;
        if (w.P_22A.isValid()) c.P_22A = w.P_22A;
        c.P_22B = j.P_22B, c.P_22C = j.P_22C;
        if (!EdytujJpkFaCzesc1(c, false, rodzic)) return false;
        w.P_16 = c.P_16, w.P_17 = c.P_17, w.P_18 = c.P_18, w.DTUPTK = c.DTUPTK;
        w.RODZAJFAKT = c.RodzajRidoziz, w.NRFAZALICZ = c.NumeryFakturZaliczkowych;
        // an empty date stays empty unless a date was chosen
        if (w.P_22A.isValid() || DataUstawiona(c.P_22A)) w.P_22A = c.P_22A;
        j.PRZYCZYNAK = c.PrzyczynaKorekty, j.NRFAKORYGO = c.NrFaKorygowanej, j.OKRESFAKOR = c.OkresFaKorygowanej;
        j.ZALZAPLATA = c.ZALZaplata, j.ZALPODATEK = c.ZALPodatek, j.P_22B = c.P_22B, j.P_22C = c.P_22C;
        return true;
    };
    // Works like the first part: fields are gathered from w and j, and each must return to the
    // record it came from.
    d.Czesc2 = [](JpkWpisu& w, DaneJpkFa& j, QWidget* rodzic) {
        DaneJpkFaCzesc2 c;
        c.P_19 = w.P_19, c.P_20 = w.P_20, c.P_21 = w.P_21, c.P_23 = w.P_23;
        c.P_106E_2 = w.P_106E_2, c.P_106E_3 = w.P_106E_3;
        c.P_19A = j.P_19A, c.P_19B = j.P_19B, c.P_19C = j.P_19C, c.P_20A = j.P_20A, c.P_20B = j.P_20B;
        c.P_21A = j.P_21A, c.P_21B = j.P_21B, c.P_21C = j.P_21C, c.P_106E_3A = j.P_106E_3A;
        if (!EdytujJpkFaCzesc2(c, false, rodzic)) return false;
        w.P_19 = c.P_19, w.P_20 = c.P_20, w.P_21 = c.P_21, w.P_23 = c.P_23;
        w.P_106E_2 = c.P_106E_2, w.P_106E_3 = c.P_106E_3;
        j.P_19A = c.P_19A, j.P_19B = c.P_19B, j.P_19C = c.P_19C, j.P_20A = c.P_20A, j.P_20B = c.P_20B;
        j.P_21A = c.P_21A, j.P_21B = c.P_21B, j.P_21C = c.P_21C, j.P_106E_3A = c.P_106E_3A;
        return true;
    };
    d.KodyGTU = [](QString& kody, bool& vatRR, bool& fp, bool& wew, QWidget* rodzic) {
        KodyGTUDokumentu k{kody, vatRR, fp, wew, Ustawienia.JPK.PokazujJPKGTU};
        if (!EdytujKodyGTU(k, rodzic)) return false;
        kody = k.kody, vatRR = k.VATRR, fp = k.FP, wew = k.WEW;
        // The dialog also carries a program-wide preference, which goes into the global settings
        // and not into the entry.
        Ustawienia.JPK.PokazujJPKGTU = k.PokazujPrzedWydrukiem;
        return true;
    };
    return d;
}

}  // namespace

// Gathers the actions the register window can call, opens it and tidies up afterwards. The
// callbacks let the register use the main window's services and dialogs without knowing them;
// those that capture this need the window to outlive the register.
void TMainFrm::bbtnRejestrClick()
{
    UstawSzybkiWydruk(false);
    const QDate wystawiona = naglowek_->DataWystawienia();
    UslugiRejestru uslugi;
    uslugi.OstatnioDrukowana = QString::number(ostatnioWydany_);
    uslugi.Pozycje = [this](QWidget* okno, int rok, int64_t klucz) {
        const UstawieniaRejestru u = UstawieniaRejestruProgramu();
        // The description is only an addition: if it cannot be read, the lines window opens with
        // an empty one.
        QString opis;
        try {
            opis = OpisWpisuRejestru(u, rok, klucz);
        } catch (const std::exception&) {
        }
        PokazPozycje(u, Ustawienia.Sprzedawca.FakturaRolnicza, rok, klucz, opis, okno,
                     [this](const QString& tytul, const QString& plik, int szerokosc, int wysokosc) {
                         return OknaDodatkoweProgramu(uslugi_).WybierzZListy(tytul, plik, szerokosc, wysokosc);
                     });
    };
    // The entry's key is left unnamed because the JPK window is opened for a whole year.
    uslugi.JPK = [this](QWidget* okno, int rok, int64_t) {
        UslugiJPK jpk;
        jpk.WybierzZListy = [this](const QString& tytul, const QString& plik, int szerokosc, int wysokosc) {
            return OknaDodatkoweProgramu(uslugi_).WybierzZListy(tytul, plik, szerokosc, wysokosc);
        };
        bbtnJPKClick(okno, rok, jpk);
    };
    uslugi.KorektaJPKFA = [](QWidget* okno, int rok, int64_t klucz) {
        miKorektaJPKFAClick(okno, rok, klucz, DialogiJpkWpisuProgramu());
    };
    uslugi.KorektaJPKVAT = [](QWidget* okno, int rok, int64_t klucz) {
        miKorektaJPKVATClick(okno, rok, klucz, DialogiJpkWpisuProgramu());
    };
    uslugi.KopiujDokumenty = miKopiujRidozizClick;
    uslugi.DodajRecznie = DodajRecznieClick;
    UstawEksporty(uslugi);
    // Chooses a template for a report. An empty result means no printing, whether the user
    // cancelled or no template is remembered for the kind.
    UstawZestawienia(uslugi, [](QWidget*, const QString& rodzaj, const QString& katalog,
                                const QString& znacznik) -> std::optional<WybranyFormularz> {
        WyborFormularza w;
        w.ZnacznikZestawienia = znacznik;
        ZadanieWyboru z;
        z.Rodzaj = rodzaj;
        z.DataOstatniego = z.DataDokumentu = QDate::currentDate();
        z.KatalogFormularzy = katalog;
        if (!WybierzFormularz(w, z)) return std::nullopt;
        // The chosen file is taken from the remembered template of the kind, which is looked up
        // without the e-mail mark: "@zsv" is looked up as "zsv".
        const QString* wzor = ZapamietanyFormularz(rodzaj.startsWith(u'@') ? rodzaj.mid(1) : rodzaj);
        if (!wzor || wzor->isEmpty()) return std::nullopt;
        // The folder and file name are simply joined, so katalog must end with a separator.
        return WybranyFormularz{QFileInfo(katalog + *wzor).filePath(), w.ZnacznikZestawienia, w.DrukDoPDF};
    });
    UslugiKP kp;
    kp.WybierzFormularz = [](QWidget* okno, const QString& katalog, int64_t& numer,
                             tessavo::Money& kwota) -> std::optional<WybranyKP> {
        WyborFormularza w;
        // With numer 15 the chooser gets 14 as the last number and proposes 15.
        w.NumerDokumentu = numer - 1;  // the chooser proposes the one after
        w.Kwota = kwota;
        ZadanieWyboru z;
        z.Rodzaj = QStringLiteral("wzo");
        z.DataOstatniego = z.DataDokumentu = QDate::currentDate();
        z.KatalogFormularzy = katalog;
        if (!WybierzFormularz(w, z)) return std::nullopt;
        const QString* wzor = ZapamietanyFormularz(QStringLiteral("wzo"));
        if (!wzor || wzor->isEmpty()) return std::nullopt;
        WybranyKP wybrany{QFileInfo(katalog + *wzor).filePath(), {}};
        // For a PDF the target file is asked for after the chooser; giving none cancels the whole
        // print.
        if (w.DrukDoPDF) {
            wybrany.PlikPDF = PodajPlikPDFZestawienia(okno, NazwaPlikuPDFKP);
            if (wybrany.PlikPDF.isEmpty()) return std::nullopt;
        }
        // The caller's number and amount are changed only here, after the last point where the
        // user can back out, so a cancelled print uses up no number.
        numer = w.NumerDokumentu;
        kwota = w.Kwota;
        return wybrany;
    };
    kp.Drukuj = DrukujKPZOkna;
    // kp is moved from here, so its callbacks must all be set before this call.
    UstawDrukKP(uslugi, std::move(kp));
    UstawPowrotZRejestru(uslugi);
    // Opens at the month of the issue date in the header, not at today's.
    OtworzRejestr(wystawiona.year(), wystawiona.month(), uslugi, this);
    PoZamknieciuRejestru();
}


// Leaves reprint mode and lets go of the waiting-room document first, then clears lines, header
// and fund. Without the release the new document would still be tied to the one taken out earlier.
void TMainFrm::NowyDokument()
{
    WylaczTrybPonownegoWydruku();
    trzymanyZPoczekalni_.Zwolnij();
    // With no lines there is nothing to remove, so the document's state is cleared directly.
    if (pozycje_->LiczbaPozycji() > 0)
        pozycje_->UsunWszystkiePozycje(false);
    else
        pozycje_->KasujStanDokumentu();
    naglowek_->KasujNaglowek(false);
    sumy_->KasujFundusz();
}

void TMainFrm::OtworzPodrecznik()
{
    const QString plik = PlikProgramu("podrecznik.pdf");
    if (!SerwisPowloki().Otworz(plik)) PokazBlad(QStringLiteral("Nie można otworzyć podręcznika ") + plik);
}

// Runs when the lines panel asks for it by signal. It resets what belongs to one issue, so that an
// attachment number, quick printing or the advance-invoice mark does not pass to the next
// document.
void TMainFrm::KasujStanWydania()
{
    numerDoZalacznika_ = 0;
    numerRecznyDoZalacznika_.clear();
    szybkiWydruk_ = false;
    FakturaZaliczkowa = false;
}

// ---- Waiting room -------------------------------------------------------------------

void TMainFrm::DodajDoPoczekalniClick()
{
    // Reading the current document and storing it share one try, so a failure in either gives the
    // same message and leaves the document on screen.
    try {
        DodajDoPoczekalni(DokumentWToku(), trzymanyZPoczekalni_);
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się odczytać dokumentu:\r\n") + QString::fromUtf8(e.what()));
    }
}

// Swaps the document on screen for one from the waiting room. The current document is passed along
// too, and nothing on screen changes unless a document comes back.
void TMainFrm::bbtnPoczekalniaClick()
{
    std::optional<Dokument> d;
    try {
        d = WezZPoczekalni(DokumentWToku(), trzymanyZPoczekalni_);
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się odczytać dokumentu:\r\n") + QString::fromUtf8(e.what()));
    }
    // Empty both after an error already reported above and when no document was taken.
    if (!d) return;
    // Kept aside because the steps below replace the document and its state; the name is put back
    // once they are done.
    const QString nazwa = NazwaWPoczekalni;
    PokazDokument(*d);
    KasujKorekte();
    // Must follow KasujKorekte: during a correction the totals are the new lines less the
    // corrected ones, so lines worth 100 against a corrected 80 would show 20 instead of 100.
    sumy_->PrzeliczSumy();
    naglowek_->UstawPrzyciskPlatnika();
    naglowek_->WydrukKontrahentaWgNazwy(d->Nabywca.Nazwa1);
    NazwaWPoczekalni = nazwa;
}
