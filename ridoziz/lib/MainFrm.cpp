/*
 * Takes the main window from start-up to its orderly end. The constructor only builds widgets;
 * FormCreate then reads the settings, opens the data and fills the payment list, and FormShow does
 * the steps that need a visible window. Either of them gives false when the program must end.
 * Closing goes through closeEvent, which asks the user, saves the settings and closes the lines
 * table. Two flags steer this: utworzony_, set at the very end of FormCreate, and zamkniety_, set
 * by FormClose.
 */
#include "MainFrm.h"

#include "Dane.h"
#include "Tabela.h"
#include "Globalne.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Listy.h"
#include "Log.h"
#include "Pomocnicze.h"
#include "Powloka.h"
#include "Ustawienia.h"
#include "Wersja.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

using namespace tessavo;

// Touches no settings and no data, so nothing here can end the program; that is left to
// FormCreate, which can report failure.
TMainFrm::TMainFrm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("MainFrm");
    resize(1024, 700);

    auto* srodek = new QWidget(this);
    auto* uklad = new QVBoxLayout(srodek);
    auto* naglowek = new QHBoxLayout;
    cbPlatnosc = new QComboBox(srodek);
    cbPlatnosc->setObjectName("cbPlatnosc");
    cbRodzajRidoziz = new QComboBox(srodek);
    cbRodzajRidoziz->setObjectName("cbRodzajRidoziz");
    // The list is still empty when the window is first shown, because FormShow fills it later.
    // Qt's default policy measures the contents on first show only, so the box would stay too
    // narrow for the long entries.
    cbRodzajRidoziz->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblUpust = new QLabel(srodek);
    lblUpust->setObjectName("lblUpust");
    naglowek->addWidget(new QLabel(QStringLiteral("Płatność:"), srodek));
    naglowek->addWidget(cbPlatnosc);
    naglowek->addWidget(cbRodzajRidoziz);
    naglowek->addWidget(lblUpust);
    naglowek->addStretch();
    uklad->addLayout(naglowek);
    uklad->addStretch();
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    bbtnWyjscie = new QPushButton(QStringLiteral("&Zamknij"), srodek);
    bbtnWyjscie->setObjectName("bbtnWyjscie");
    przyciski->addWidget(bbtnWyjscie);
    uklad->addLayout(przyciski);
    setCentralWidget(srodek);
    // The button takes the same way out as the window's own close box: close() leads to closeEvent
    // and its question.
    connect(bbtnWyjscie, &QPushButton::clicked, this, &QWidget::close);
}

TMainFrm::~TMainFrm() { FormDestroy(); }

bool TMainFrm::FormCreate()
{
    if (Dystrybutor1.isEmpty()) Dystrybutor1 = KontaktProducenta;
    UtworzKatalogLokalny();
    ZapiszLog(QString(), QStringLiteral("-----Uruchomiono program-----"), QString());

    // The settings have to be read before the rest of this method: the extra payment form and the
    // name width below come from Ustawienia.Wspolne.
    CzytajUstawienia();
    KopiaUstawien();
    CzytajUstawieniaLokalne();
    KopiaUstawienLokalnych();

    KatalogKontrahentow = UstalPlikKontrahentow();
    UtworzKatalogiIPliki();

    setWindowTitle(QStringLiteral("Tessavo ") + WersjaProgramu() + QStringLiteral(" rev.") + Rewizja());

    // The upgrade hands over the working lines table still held exclusively,
    // so no second instance can start in between.
    if (KonwersjaDanych(&apPozycje) != WynikKonwersji::OK) return false;
    try {
        apPozycje.pakuj();
    } catch (const std::exception& e) {
        // Returning here leaves utworzony_ false, so a later close is accepted without a question
        // and without saving settings.
        PokazBlad(QString::fromStdString(e.what()));
        UruchomArchiwizator = false;
        return false;
    }

    QStringList platnosci = ListaPlatnosci();
    // A text of spaces alone adds no entry. The contractor dialog builds its payment list by the
    // same rule.
    if (!Ustawienia.Wspolne.DodatkowaPlatnosc.trimmed().isEmpty())
        platnosci << Ustawienia.Wspolne.DodatkowaPlatnosc;
    cbPlatnosc->clear();
    cbPlatnosc->addItems(platnosci);

    const QScreen* ekran = QGuiApplication::primaryScreen();
    // Without a primary screen the layout assumes a width of 1024, and the scale below falls back
    // to 1.0.
    UstawKolumny(ekran ? ekran->geometry().width() : 1024);
    UkladNaglowka();

    // The same setting shows the fourth and fifth name rows in the contractor dialog.
    SzerokoscLiniiNazwy = Ustawienia.Wspolne.RozszerzNazwaKontrah ? 105 : 90;
    ProcentFunduszu = 0.1;
    setToolTipDuration(12000);
    // 96 dots per inch count as scale 1.0, so a screen at 120 gives 1.25.
    SkalaEkranu = ekran ? ekran->logicalDotsPerInch() / 96.0 : 1.0;
    // Set last on purpose of order: from here on closing asks, saves and closes the table, which
    // needs everything above to be done.
    utworzony_ = true;
    return true;
}

bool TMainFrm::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);

    if (Ustawienia.Lokalne.Uhl || Ustawienia.Wspolne.UHA) {
        if (!SprawdzHasloWejscia()) {
            PokazBlad(QStringLiteral("Błędne hasło."), TytulBledu, FlagiBledu);
            // utworzony_ is already true at this point, so without this the destructor would still
            // start the archiving program after a refused entry.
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
        if (EdytujUstawienia()) UkladNaglowka();
    }

    UstawDaty();
    PrzeliczSumy();

    const double upust = Ustawienia.Nabywca.Upust;
    // The discount is shown only from a hundredth of a percent up, with a decimal comma: 12.5
    // gives 1250 and the text "Upust: 12,5 %", while 0.004 gives 0.4, cut to 0, and clears the
    // label. A negative discount is shown too.
    lblUpust->setText(std::trunc(upust * 100) != 0
                          ? QStringLiteral("Upust: ") + QString::number(upust, 'g', 15).replace('.', ',')
                                + QStringLiteral(" %")
                          : QString());

    // The lines table is packed where it is held: reopening it shared, as the
    // maintenance once did, would let a second instance start on this folder.
    if (Ustawienia.Wspolne.LicznikUruchomien >= 100) PorzadkowanieDanych([this] { apPozycje.pakuj(); });

    UstawPrzyciskiPozycji();
    PokazPanelKorekty();
    PokazTrybPonownegoWydruku();
    WczytajSzerokosciKolumn();
    PokazKomunikatyProducenta();

    QString rodzaj = Ustawienia.JPKFA.RodzajRidoziz;
    const QString opis = OpisRodzajuRidoziz(rodzaj);
    // The working copy goes back into the settings after the lookup, so a code changed through the
    // argument is kept.
    Ustawienia.JPKFA.RodzajRidoziz = rodzaj;
    cbRodzajRidoziz->clear();
    cbRodzajRidoziz->addItems({QStringLiteral("VAT: podstawowa"), QStringLiteral("KOREKTA: korygująca"),
                               QStringLiteral("ZAL: otrzymanie zaliczki oraz faktura końcowa"),
                               QStringLiteral("POZ: pozostałe")});
    // The box is not editable, so this picks the entry equal to the description. When none
    // matches, the first one, VAT, stays selected.
    cbRodzajRidoziz->setCurrentText(opis);
    return true;
}

void TMainFrm::closeEvent(QCloseEvent* zdarzenie)
{
    // A window whose creation did not finish has nothing to save, and one already closed must not
    // ask or save a second time.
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

// Any answer but yes keeps the program open. The end is logged before the settings are saved, so
// that line does not prove the saving succeeded.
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
    // Set before the saving, so that another close arriving while an error box is open is accepted
    // at once.
    zamkniety_ = true;
    try {
        ZapiszUstawieniaLokalne();
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się zapisać ustawień stanowiska:\r\n") + QString::fromStdString(e.what()));
    }
    // Each save has its own try: a failure of the station's settings is shown but does not stop
    // the shared ones from being saved or the table from being closed.
    try {
        ZapiszUstawienia();
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się zapisać ustawień wspólnych:\r\n") + QString::fromStdString(e.what()));
    }
    ZapiszSzerokosciKolumnPozycji();
    apPozycje.zamknij();
}

// Called from the destructor, when a normal close has already released the lines table. Clearing
// utworzony_ makes a repeated call do nothing.
void TMainFrm::FormDestroy()
{
    if (!utworzony_ || !UruchomArchiwizator) return;
    utworzony_ = false;
    // The name is appended with no separator, so KatalogProgramu has to end with one:
    // "/opt/tessavo/" gives "/opt/tessavo/Pellund". When no such file exists, nothing is started
    // and nothing is said.
    const QString archiwizator = KatalogProgramu + QStringLiteral("Pellund");
    if (QFileInfo::exists(archiwizator)) SerwisPowloki().Uruchom(archiwizator);
}

// ---- Steps of the document's panels -------------------------------------

void TMainFrm::UstawKolumny(int) {}
void TMainFrm::UkladNaglowka() {}
void TMainFrm::UstawDaty()
{
    const DatyStartowe daty = UstalDatyStartowe(QDate::currentDate());
    // An empty bladRoku means there is nothing to report and start-up goes on.
    if (!daty.bladRoku.isEmpty()) {
        KomunikatSystemowy(daty.bladRoku, QString(), PrzyciskiOK);
        close();
    }
}
void TMainFrm::PrzeliczSumy() {}
void TMainFrm::UstawPrzyciskiPozycji() {}
void TMainFrm::PokazPanelKorekty() {}
void TMainFrm::PokazTrybPonownegoWydruku() {}
bool TMainFrm::SprawdzHasloWejscia() { return true; }
bool TMainFrm::EdytujUstawienia() { return false; }
void TMainFrm::PokazKomunikatyProducenta() {}
void TMainFrm::WczytajSzerokosciKolumn() {}
void TMainFrm::ZapiszSzerokosciKolumnPozycji() {}
