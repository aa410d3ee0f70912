/*
 * Lets the user pick a print template and a document number, then hands both back to the caller.
 * WybierzFormularz prepares the window from the request and the settings, runs it, and after
 * acceptance writes the result into WyborFormularza and the remembered template into the settings.
 * While the window is open its handlers write through Wybor straight into the caller's structure,
 * so some fields change even when the user cancels. UstawDrukarkeWydruku applies the printer
 * chosen here to a QPrinter.
 */
#include "Drukuj.h"

#include "Formaty.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Kwoty.h"
#include "Marza.h"
#include "Money.h"
#include "PomocniczeUstawien.h"
#include "Ustawienia.h"
#include "Wydanie.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

// Written by bbtnWybDrukClick and read by UstawDrukarkeWydruku. A name that is not among the
// installed printers is ignored at both places.
QString NazwaDrukarki;

namespace {

// Shown in place of both the number and the date when the last number is below 1.
const QString Brak = QStringLiteral("BRAK");

// Two decimals, or as many as the amount really has (up to four).
QString TekstKwoty(tessavo::Money kwota)
{
    // Decimals are added until rounding no longer changes the amount: 12,5 gives "12,50" and
    // 12,345 gives "12,345". Thousands are not separated, as the text goes into an edit that is
    // parsed again.
    int miejsc = 2;
    while (miejsc < tessavo::Money::MaksMiejsc && kwota.zaokraglij(miejsc) != kwota) ++miejsc;
    return FormatujLiczbe(kwota, miejsc, false);
}

QString TekstDaty(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

QString Numer(qint64 n, bool korekta, const QDate& data) { return NumerWgUstawien(n, korekta, data); }

// druk is the window title when printing, email the one used when the requested kind began with
// "@".
struct Podpisy {
    const char* rodzaj;
    const char* druk;
    const char* email;
};
const Podpisy PodpisyRodzajow[] = {
    {"fkt", " Drukowanie ridoziz - wybierz formularz", " Wyślij e-mailem fakturę"},
    {"fkk", " Drukowanie ridoziz korygującej - wybierz formularz", " Wyślij e-mailem fakturę korygująca"},
    {"rch", " Drukowanie rachunku - wybierz formularz", " Wyślij e-mailem rachunek"},
    {"rck", " Drukowanie rachunku korygującego - wybierz formularz", " Wyślij e-mailem rachunek korygujący"},
    {"zsv", " Drukuj zestawienia faktur, wezwania", " Wyślij e-mailem zestawienia faktur, wezwania"},
    {"zsr", " Drukuj zestawienia rachunków, wezwania", " Wyślij e-mailem zestawienia rachunków, wezwania"},
    {"wzo", "Drukowanie dokumentu - wybierz formularz", "Drukowanie dokumentu - wybierz formularz"},
};

// Kinds whose number comes from rxseBiezacyNr. The summaries (zsv, zsr) and wzo are handled by
// separate branches at the end of WybierzFormularz.
bool Dokument(const QString& r)
{
    return r == u"fkt" || r == u"fkk" || r == u"rch" || r == u"rck";
}

// The counter's query: the stored next number, editable. nullopt when the text
// is not an integer (the command is abandoned, the stored number stays).
std::optional<qint64> PotwierdzLicznik(const QString& tytul, const QString& pytanie, QString& zapisany)
{
    QInputDialog okno;
    okno.setObjectName(QStringLiteral("dlgLicznik"));
    okno.setWindowTitle(tytul);
    okno.setLabelText(pytanie);
    okno.setTextValue(zapisany);
    // Cancelling is not an error: the caller gets 0 and carries on, and the stored counter does
    // not move.
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return 0;
    bool ok = false;
    const qint64 n = okno.textValue().trimmed().toLongLong(&ok);
    if (!ok) {
        PokazBlad(QStringLiteral("'%1' nie jest poprawną liczbą całkowitą").arg(okno.textValue()));
        return std::nullopt;
    }
    // The counter moves on confirmation, before anything is printed: accepting 7 returns 7 and
    // stores "8". An edited number also becomes the base of the next one.
    zapisany = QString::number(n + 1);
    return n;
}

// Reads a counter without advancing it, which is what the preview needs. A blank counter counts as
// 0 and is stored as "0"; other text that is not an integer is reported and gives nullopt.
std::optional<qint64> LiczbaZapisana(QString& zapisany)
{
    if (zapisany.trimmed().isEmpty()) zapisany = QStringLiteral("0");
    bool ok = false;
    const qint64 n = zapisany.trimmed().toLongLong(&ok);
    if (!ok) {
        PokazBlad(QStringLiteral("'%1' nie jest poprawną liczbą całkowitą").arg(zapisany));
        return std::nullopt;
    }
    return n;
}

}  // namespace

// Returns the address of the settings field itself, so the caller can read the last template and
// later write the new one through it. The settings keep ownership; an unknown kind gives nullptr.
QString* ZapamietanyFormularz(const QString& rodzaj)
{
    auto& l = Ustawienia.Lokalne;
    if (rodzaj == u"fkt") return &l.FormularzRidoziz;
    if (rodzaj == u"fkk") return &l.FormularzRidozizKoryg;
    if (rodzaj == u"rch") return &l.FormularzRachunku;
    if (rodzaj == u"rck") return &l.FormularzRachunkuKoryg;
    if (rodzaj == u"zsv") return &l.FormularzZestawieniaFaktur;
    if (rodzaj == u"zsr") return &l.FormularzZestawieniaRachunkow;
    if (rodzaj == u"wzo") return &l.FormularzDokumentu;
    return nullptr;
}

// Builds the window in the state common to all kinds. The amount, the mark, the own number, the
// chronology warning and the e-mail note start hidden, and WybierzFormularz shows those that the
// request or the settings call for. The fields left empty here, such as the number labels, are
// filled there too.
TfrmDrukuj::TfrmDrukuj(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmDrukuj"));
    setWindowTitle(QStringLiteral("Drukowanie"));
    auto nazwij = [](QObject* o, const char* n) { o->setObjectName(QString::fromLatin1(n)); };
    auto* glowny = new QHBoxLayout(this);

    pnlFormularze = new QWidget(this);
    nazwij(pnlFormularze, "pnlFormularze");
    auto* lewy = new QVBoxLayout(pnlFormularze);
    FileListBox1 = new QListWidget(pnlFormularze);
    nazwij(FileListBox1, "FileListBox1");
    // The order is the one ZaladujListe delivers, by name with letter case ignored.
    FileListBox1->setSortingEnabled(false);
    lewy->addWidget(FileListBox1);
    glowny->addWidget(pnlFormularze, 1);

    auto* prawy = new QVBoxLayout;
    glowny->addLayout(prawy);

    pnlKwota = new QWidget(this);
    nazwij(pnlKwota, "pnlKwota");
    auto* uk = new QGridLayout(pnlKwota);
    rxceKwota = new QLineEdit(pnlKwota);
    nazwij(rxceKwota, "rxceKwota");
    rxceKwota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rxseNumer = new QSpinBox(pnlKwota);
    nazwij(rxseNumer, "rxseNumer");
    rxseNumer->setRange(0, 999999);
    uk->addWidget(new QLabel(QStringLiteral("Kwota:"), pnlKwota), 0, 0);
    uk->addWidget(rxceKwota, 0, 1);
    uk->addWidget(new QLabel(QStringLiteral("Numer:"), pnlKwota), 1, 0);
    uk->addWidget(rxseNumer, 1, 1);
    pnlKwota->hide();
    prawy->addWidget(pnlKwota);

    pnlZnacznik = new QWidget(this);
    nazwij(pnlZnacznik, "pnlZnacznik");
    auto* uz = new QHBoxLayout(pnlZnacznik);
    cbZnacznik = new QCheckBox(QStringLiteral("drukuj tylko dokumenty ze znacznikiem:"), pnlZnacznik);
    nazwij(cbZnacznik, "cbZnacznik");
    edtZnacznik = new QLineEdit(pnlZnacznik);
    nazwij(edtZnacznik, "edtZnacznik");
    edtZnacznik->setEnabled(false);
    uz->addWidget(cbZnacznik);
    uz->addWidget(edtZnacznik);
    pnlZnacznik->hide();
    // The mark can be typed only while the box is ticked; after acceptance WybierzFormularz
    // likewise takes an empty mark when it is not.
    connect(cbZnacznik, &QCheckBox::toggled, edtZnacznik, &QWidget::setEnabled);
    prawy->addWidget(pnlZnacznik);

    gbNadajNumer = new QGroupBox(QStringLiteral("Nadawanie numeru dokumentu"), this);
    nazwij(gbNadajNumer, "gbNadajNumer");
    auto* ug = new QGridLayout(gbNadajNumer);
    // Each label made here also enters etykietyNumeru, the fixed captions included, so that
    // FileListBox1Change can grey the whole sentence at once.
    auto etykieta = [&](const QString& t) {
        auto* l = new QLabel(t, gbNadajNumer);
        etykietyNumeru.append(l);
        return l;
    };
    lblWTym = etykieta({});
    nazwij(lblWTym, "lblWTym");
    lblMialNumer = etykieta({});
    nazwij(lblMialNumer, "lblMialNumer");
    lblZDnia = etykieta({});
    nazwij(lblZDnia, "lblZDnia");
    lblBiezacyNr = etykieta({});
    nazwij(lblBiezacyNr, "lblBiezacyNr");
    ug->addWidget(etykieta(QStringLiteral("Ostatni numer dokumentu")), 0, 0);
    ug->addWidget(lblWTym, 0, 1);
    ug->addWidget(etykieta(QStringLiteral("to:")), 1, 0);
    ug->addWidget(lblMialNumer, 1, 1);
    ug->addWidget(etykieta(QStringLiteral("z dnia:")), 2, 0);
    ug->addWidget(lblZDnia, 2, 1);
    ug->addWidget(etykieta(QStringLiteral("dlatego bieżącemu dokumentowi nadany")), 3, 0, 1, 2);
    ug->addWidget(etykieta(QStringLiteral("zostanie numer:")), 4, 0);
    ug->addWidget(lblBiezacyNr, 4, 1);
    ug->addWidget(etykieta(QStringLiteral("Jeżeli chcesz go zmienić wprowadź inny numer:")), 5, 0, 1, 2);
    rxseBiezacyNr = new QSpinBox(gbNadajNumer);
    nazwij(rxseBiezacyNr, "rxseBiezacyNr");
    // QSpinBox holds values set from code to this range as well, so 0 never comes from this field.
    // A NumerDokumentu of 0 is set explicitly, for receipts with their own numbering and for
    // templates without a number.
    rxseBiezacyNr->setRange(1, 999999);
    ug->addWidget(rxseBiezacyNr, 6, 0, 1, 2);
    prawy->addWidget(gbNadajNumer);

    auto* wlasny = new QHBoxLayout;
    lblDrukujNumer = new QLabel(QStringLiteral("Własny numer:"), this);
    nazwij(lblDrukujNumer, "lblDrukujNumer");
    edtDrukujNumer = new QLineEdit(this);
    nazwij(edtDrukujNumer, "edtDrukujNumer");
    edtDrukujNumer->setMaxLength(16);
    lblDrukujNumer->hide();
    edtDrukujNumer->hide();
    wlasny->addWidget(lblDrukujNumer);
    wlasny->addWidget(edtDrukujNumer);
    prawy->addLayout(wlasny);

    pnlBrakChrono = new QWidget(this);
    nazwij(pnlBrakChrono, "pnlBrakChrono");
    auto* uc = new QHBoxLayout(pnlBrakChrono);
    lblBrakChrono = new QLabel(QStringLiteral("UWAGA: brak chronologii dokumentów!"), pnlBrakChrono);
    nazwij(lblBrakChrono, "lblBrakChrono");
    uc->addWidget(lblBrakChrono);
    pnlBrakChrono->hide();
    prawy->addWidget(pnlBrakChrono);

    cbNieDrukuj = new QCheckBox(QStringLiteral("Nie drukuj - tylko dodaj do rejestru"), this);
    nazwij(cbNieDrukuj, "cbNieDrukuj");
    prawy->addWidget(cbNieDrukuj);

    lblEmail = new QLabel(QStringLiteral("Wysłanie dokumentu przez e-mail\nnie powoduje dodania go do rejestru.\n"
                                         "Aby dokument znalazł się w rejestrze\nnależy użyć funkcji DRUKUJ."),
                          this);
    nazwij(lblEmail, "lblEmail");
    lblEmail->hide();
    prawy->addWidget(lblEmail);

    auto* gbMarg = new QGroupBox(QStringLiteral("Marginesy wydruku"), this);
    nazwij(gbMarg, "gbMarginesy");
    auto* um = new QGridLayout(gbMarg);
    speMargGorny = new QSpinBox(gbMarg);
    nazwij(speMargGorny, "speMargGorny");
    speMargLewy = new QSpinBox(gbMarg);
    nazwij(speMargLewy, "speMargLewy");
    speMargGorny->setRange(0, 300);
    speMargLewy->setRange(0, 300);
    um->addWidget(new QLabel(QStringLiteral("górny:"), gbMarg), 0, 0);
    um->addWidget(speMargGorny, 0, 1);
    um->addWidget(new QLabel(QStringLiteral("mm"), gbMarg), 0, 2);
    um->addWidget(new QLabel(QStringLiteral("lewy:"), gbMarg), 1, 0);
    um->addWidget(speMargLewy, 1, 1);
    um->addWidget(new QLabel(QStringLiteral("mm"), gbMarg), 1, 2);
    prawy->addWidget(gbMarg);

    auto* przyciski = new QHBoxLayout;
    auto przycisk = [&](const QString& t, const char* n) {
        auto* p = new QPushButton(t, this);
        nazwij(p, n);
        // Without this a focused button would take over Enter; now Enter goes to the default
        // button, bbtnOK.
        p->setAutoDefault(false);
        przyciski->addWidget(p);
        return p;
    };
    bbtnOK = przycisk(QStringLiteral("&Drukuj"), "bbtnOK");
    bbtnOK->setDefault(true);
    BitBtn1 = przycisk(QStringLiteral("PD&F"), "BitBtn1");
    bbtnPodglad = przycisk(QStringLiteral("&Podgląd"), "bbtnPodglad");
    bbtnAnuluj = przycisk(QStringLiteral("Anuluj"), "bbtnAnuluj");
    bbtnWybDruk = przycisk(QStringLiteral("Drukarki"), "bbtnWybDruk");
    prawy->addLayout(przyciski);

    Timer1 = new QTimer(this);
    nazwij(Timer1, "Timer1");
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TfrmDrukuj::Timer1Timer);
    Timer1->start();

    // Picking another template reloads the proposed number, because receipts may be numbered apart
    // from the other documents.
    connect(FileListBox1, &QListWidget::currentRowChanged, this, [this] { FileListBox1Change(); });
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, [this] { bbtnOKClick(); });
    connect(bbtnOK, &QPushButton::clicked, this, &TfrmDrukuj::bbtnOKClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmDrukuj::BitBtn1Click);
    connect(bbtnPodglad, &QPushButton::clicked, this, &TfrmDrukuj::bbtnPodgladClick);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbtnWybDruk, &QPushButton::clicked, this, &TfrmDrukuj::bbtnWybDrukClick);
}

QString TfrmDrukuj::WybranyPlik() const
{
    auto* e = FileListBox1->currentItem();
    return e ? e->text() : QString();
}

QString TfrmDrukuj::SciezkaWybranego() const
{
    const QString n = WybranyPlik();
    // An empty choice must stay empty: joined with the folder it would give the folder's own path,
    // and the handlers' isEmpty tests would take that for a template.
    return n.isEmpty() ? QString() : QDir(KatalogFormularzy).filePath(n);
}

void TfrmDrukuj::ZaladujListe()
{
    FileListBox1->clear();
    // The mask "*." + kind, letter case ignored as on the original file system.
    QStringList wybrane;
    const QDir k(KatalogFormularzy);
    // The kind doubles as the file extension: for "fkt" the list takes "Faktura.fkt" and
    // "Faktura.FKT" alike. Rodzaj must therefore be set, without its "@", before this is called.
    for (const QString& p : k.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (QFileInfo(p).suffix().compare(Rodzaj, Qt::CaseInsensitive) == 0) wybrane.append(p);
    FileListBox1->addItems(wybrane);
    // Names tell the templates apart ("Faktura", "Faktura DUPLIKAT"...): a small
    // screen narrows the window, but never the list below its longest name.
    const int nazwy = FileListBox1->sizeHintForColumn(0) + 2 * FileListBox1->frameWidth() +
                      FileListBox1->verticalScrollBar()->sizeHint().width() + 8;
    FileListBox1->setMinimumWidth(std::clamp(nazwy, 120, 420));
}

void TfrmDrukuj::FileListBox1Change()
{
    const QString n = WybranyPlik();
    // A template without a number only greys the number group. The old value stays in the spin
    // box, and WybierzFormularz puts 0 in its place after acceptance.
    const bool bezNumeru = WzorBezNumeru(n);
    for (auto* l : etykietyNumeru) l->setEnabled(!bezNumeru);
    rxseBiezacyNr->setEnabled(!bezNumeru);
    pnlBrakChrono->setEnabled(!bezNumeru);
    if (bezNumeru) return;
    // Receipts use their own series only when the setting is on and the template name contains
    // PARAGON in any letter case. Either branch overwrites the spin box, so a number typed before
    // changing the template is lost.
    if (Ustawienia.Wspolne.OddzielnaNumeracjaParagonow && n.toUpper().contains(u"PARAGON")) {
        lblMialNumer->setText(MialNumerPar);
        lblZDnia->setText(ZDniaPar);
        lblBiezacyNr->setText(BiezacyNrPar);
        rxseBiezacyNr->setValue(int(nBiezacyNrPar));
    } else {
        lblMialNumer->setText(MialNumerFakt);
        lblZDnia->setText(ZDniaFakt);
        lblBiezacyNr->setText(BiezacyNrFakt);
        rxseBiezacyNr->setValue(int(nBiezacyNrFakt));
    }
}

void TfrmDrukuj::Timer1Timer()
{
    QPalette p = lblBrakChrono->palette();
    // The current colour serves as the state of the blinking, so no separate flag is kept: red
    // turns black and anything else turns red.
    const bool czerwony = p.color(QPalette::WindowText) == QColor(Qt::red);
    p.setColor(QPalette::WindowText, czerwony ? QColor(Qt::black) : QColor(Qt::red));
    lblBrakChrono->setPalette(p);
}

void TfrmDrukuj::bbtnOKClick()
{
    const QString sciezka = SciezkaWybranego();
    // A margin template first asks for the annotation. If neither P_106E_2 nor P_106E_3 is set,
    // the whole window is then rejected; if one is set but no annotation was given, the window
    // stays open for another try.
    if (sciezka.contains(u"marża")) {
        const QString w = WybierzMarze();
        if (!w.isEmpty()) Wybor->AdnotacjaMarza = w;
        if (!Zadanie.P_106E_2 && !Zadanie.P_106E_3) {
            PokazBlad(QStringLiteral("Proszę wstrzymać drukowanie i zaznaczyć DANE UZUPEŁNIAJĄCE dla JPK FA (cześć 2) - "
                                     "Procedura marży."));
            reject();
            return;
        }
        if (w.isEmpty()) return;
    }
    // Set anew at each attempt, so a duplicate picked earlier leaves no trace once another
    // template is chosen.
    Wybor->WydrukDuplikatu = sciezka.toUpper().contains(u"DUPLIKAT");
    if (sciezka.isEmpty()) {
        PokazBlad(QStringLiteral("Proszę wybrać (zaznaczyć) formularz do wydruku."), QStringLiteral("Błąd"));
        return;
    }
    // The amount is checked only where its panel is in use. isHidden tells whether the panel
    // itself was hidden, regardless of its parent. WybierzFormularz relies on this check when it
    // dereferences the parsed amount after acceptance.
    if (!pnlKwota->isHidden() && !CzytajKwote(rxceKwota->text())) {
        PokazBlad(QStringLiteral("Błędnie podana kwota. Kwotę proszę podać z przecinkiem, najwyżej z czterema "
                                 "miejscami po przecinku."),
                  QStringLiteral("Błąd"));
        rxceKwota->setFocus();
        return;
    }
    accept();
}

void TfrmDrukuj::BitBtn1Click()
{
    // The PDF file is written by QPrinter itself, so no PDF printer is needed.
    Wybor->DrukDoPDF = true;
    bbtnOKClick();
    // bbtnOKClick may refuse and leave the window open, for example when no template is selected.
    // The flag is then withdrawn, or a later click on the print button would still go to PDF.
    if (result() != QDialog::Accepted) Wybor->DrukDoPDF = false;
}

// Fills Wybor much as an accepted window would, but leaves the window open and advances no
// counter. Missing choices or unreadable counters end it before the callback.
void TfrmDrukuj::bbtnPodgladClick()
{
    const QString sciezka = SciezkaWybranego();
    if (sciezka.isEmpty()) {
        PokazBlad(QStringLiteral("Proszę wybrać (zaznaczyć) formularz do wydruku."), QStringLiteral("Błąd"));
        return;
    }
    if (sciezka.contains(u"marża")) {
        const QString w = WybierzMarze();
        if (w.isEmpty()) return;
        Wybor->AdnotacjaMarza = w;
    }
    auto& ws = Ustawienia.Wspolne;
    // Both counters are read whichever template is selected, so bad text in either of them stops
    // the preview.
    const auto proForma = LiczbaZapisana(ws.NumerProFormy);
    if (!proForma) return;
    Wybor->BiezacyNumerProFormy = *proForma;
    const auto dowod = LiczbaZapisana(ws.NumerDowoduWew);
    if (!dowod) return;
    Wybor->BiezacyNumerDowoduWew = *dowod;
    Wybor->NumerDokumentu = rxseBiezacyNr->value();
    Wybor->NumerReczny = edtDrukujNumer->text();
    // The number belongs to one series only: 15 on a receipt template gives NumerParagonu 15 and
    // NumerDokumentu 0, and any other template the reverse.
    if (ws.OddzielnaNumeracjaParagonow && sciezka.toUpper().contains(u"PARAGON")) {
        Wybor->NumerParagonu = rxseBiezacyNr->value();
        Wybor->NumerDokumentu = 0;
    } else {
        Wybor->NumerParagonu = 0;
    }
    // The margins enter the settings before the callback runs and stay there even if the window is
    // cancelled afterwards.
    Ustawienia.Lokalne.MarginesGorny = speMargGorny->value();
    Ustawienia.Lokalne.MarginesLewy = speMargLewy->value();
    if (Podglad) Podglad(sciezka, *Wybor);
}

void TfrmDrukuj::bbtnWybDrukClick()
{
    QPrinter drukarka;
    // The last choice is preselected only while that printer is still installed; otherwise the
    // dialog starts from the default one.
    if (QPrinterInfo::availablePrinterNames().contains(NazwaDrukarki)) drukarka.setPrinterName(NazwaDrukarki);
    QPrintDialog okno(&drukarka, this);
    okno.setObjectName(QStringLiteral("dlgDrukarki"));
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) == QDialog::Accepted && !drukarka.printerName().isEmpty())
        NazwaDrukarki = drukarka.printerName();
}

// Returns true when a template was accepted and its counters were confirmed. False means
// cancelled, or stopped by a bad counter after the window had closed; by then the margins and some
// fields of wybor are already changed, so the caller should rely on wybor only after true.
bool WybierzFormularz(WyborFormularza& wybor, const ZadanieWyboru& zadanie,
                      const std::function<void(const QString& wzor, const WyborFormularza& stan)>& podglad)
{
    const QDate& dataOstatniego = zadanie.DataOstatniego;
    const QDate& dataDokumentu = zadanie.DataDokumentu;
    // Kept in an optional so that reset() can end the wait cursor just before the window is shown,
    // while an early exit by exception still ends it.
    std::optional<KursorOczekiwania> kursor;
    kursor.emplace();
    TfrmDrukuj f;
    f.Podglad = podglad;
    f.Wybor = &wybor;
    f.Zadanie = zadanie;
    // the last number of the period, as it came in (the preview writes over wybor's)
    const qint64 numer = wybor.NumerDokumentu;
    auto& ws = Ustawienia.Wspolne;
    auto& wl = Ustawienia.Lokalne;
    if (wl.DrukujPrzezPlikiGraficzne) f.bbtnPodglad->setEnabled(false);
    // Cleared at the start because only the branch for numbered documents sets them again.
    wybor.FormularzRR = false;
    wybor.FormularzSamofakturowanie = false;
    wybor.NumerZaproponowany = false;

    QString rodzaj = zadanie.Rodzaj;
    // A leading "@" asks for sending by e-mail. It is removed before the kind is compared with
    // anything or used as a file extension.
    const bool email = rodzaj.startsWith(u'@');
    if (email) {
        rodzaj.remove(0, 1);
        f.bbtnOK->setText(QStringLiteral("Wyślij"));
        f.bbtnWybDruk->hide();
        f.cbNieDrukuj->hide();
        f.lblEmail->show();
    }
    f.Rodzaj = rodzaj;
    if (ws.CzyNumerReczny) {
        f.lblDrukujNumer->show();
        f.edtDrukujNumer->show();
    }
    if (ws.OddzielnaNumeracjaParagonow) {
        const qint64 paragon = wybor.NumerParagonu;
        if (paragon < 1) {
            f.ZDniaPar = Brak;
            f.MialNumerPar = Brak;
        } else {
            f.ZDniaPar = TekstDaty(zadanie.DataParagonu);
            f.MialNumerPar = Numer(paragon, false, zadanie.DataParagonu);
        }
        // The receipt proposal is prepared here and appears when FileListBox1Change meets a
        // receipt template. Corrections have no separate format in this series, hence the constant
        // false.
        f.BiezacyNrPar = Numer(paragon + 1, false, dataDokumentu);
        f.nBiezacyNrPar = paragon + 1;
    }
    const bool korekta = rodzaj == u"fkk" || rodzaj == u"rck";
    if (numer < 1) {
        f.ZDniaFakt = Brak;
        f.MialNumerFakt = Brak;
    } else {
        f.ZDniaFakt = TekstDaty(dataOstatniego);
        f.MialNumerFakt = Numer(numer, korekta, dataOstatniego);
    }
    // Below 1 counts as none yet, so the first proposal is 1.
    const qint64 ostatni = numer < 1 ? 0 : numer;
    // The last number is formatted with its own date and the proposal with the date of the current
    // document: after 41 the proposal is 42, written for the current document's period.
    f.BiezacyNrFakt = Numer(ostatni + 1, korekta, dataDokumentu);
    f.nBiezacyNrFakt = ostatni + 1;
    f.lblMialNumer->setText(f.MialNumerFakt);
    f.lblZDnia->setText(f.ZDniaFakt);
    f.lblBiezacyNr->setText(f.BiezacyNrFakt);
    f.rxseBiezacyNr->setValue(int(f.nBiezacyNrFakt));

    // Daily numbering takes precedence over yearly, and with neither set the period is a month.
    f.lblWTym->setText(ws.NumeracjaDzienna   ? QStringLiteral("w tym dniu")
                       : ws.NumeracjaRoczna ? QStringLiteral("w tym roku")
                                            : QStringLiteral("w tym miesiącu"));
    // Warns only when the document is dated before the last one; equal dates are in order. Both
    // dates must be valid, because an invalid QDate compares as earlier than a valid one and would
    // raise the warning by itself.
    if (dataDokumentu.isValid() && dataOstatniego.isValid() && dataDokumentu < dataOstatniego)
        f.pnlBrakChrono->show();

    if (ws.NumerRidozizPonownie != 0) {
        f.rxseBiezacyNr->setValue(ws.NumerRidozizPonownie);
        // The proposal is replaced as well as the spin box, because the FileListBox1Change call
        // below loads the spin box from it again. Without this the imposed number would be lost
        // before the window appears.
        f.nBiezacyNrFakt = ws.NumerRidozizPonownie;
        f.gbNadajNumer->hide();
    } else if (ws.NumerParagonuPonownie != 0) {
        f.rxseBiezacyNr->setValue(ws.NumerParagonuPonownie);
        f.nBiezacyNrPar = ws.NumerParagonuPonownie;
        f.gbNadajNumer->hide();
    }

    f.speMargGorny->setValue(wl.MarginesGorny);
    f.speMargLewy->setValue(wl.MarginesLewy);
    f.rxceKwota->setText(TekstKwoty(wybor.Kwota));
    f.edtZnacznik->setText(wybor.ZnacznikZestawienia);
    f.ZaladujListe();

    // These kinds do not use the number group: summaries carry no number at all, while wzo has its
    // own number and amount in pnlKwota.
    if (rodzaj == u"zsv" || rodzaj == u"zsr") {
        f.bbtnPodglad->hide();
        if (ws.OznaczanieDokumentow) f.pnlZnacznik->show();
        f.gbNadajNumer->hide();
    } else if (rodzaj == u"wzo") {
        f.bbtnPodglad->hide();
        f.rxseNumer->setValue(int(numer + 1));
        f.gbNadajNumer->hide();
        f.pnlKwota->show();
    }
    // Null for an unknown kind. It is tested when the proposal is made, and the later writes
    // through it stand in branches for known kinds only.
    QString* zapamietany = ZapamietanyFormularz(rodzaj);
    QStringList wzory;
    for (int i = 0; i < f.FileListBox1->count(); ++i) wzory << f.FileListBox1->item(i)->text();
    const QString wstepny =
        ProponowanyWzor(zadanie, wzory, zapamietany ? *zapamietany : QString(), wl.MainFormWydruk);
    if (!wstepny.isEmpty()) f.FileListBox1->setCurrentRow(int(wzory.indexOf(wstepny)));
    // Called explicitly because no signal arrives when no row was selected, and the number fields
    // must match the template in that case too.
    f.FileListBox1Change();
    for (const auto& p : PodpisyRodzajow)
        if (rodzaj == QLatin1String(p.rodzaj)) f.setWindowTitle(QString::fromUtf8(email ? p.email : p.druk));

    kursor.reset();
    if (SerwisKomunikatowProgramu().WykonajOkno(f) != QDialog::Accepted) return false;

    wl.MarginesGorny = f.speMargGorny->value();
    wl.MarginesLewy = f.speMargLewy->value();
    wybor.NumerReczny = f.edtDrukujNumer->text();
    wybor.NieDrukuj = f.cbNieDrukuj->isChecked();

    const QString plik = f.WybranyPlik();
    // Counters are confirmed after the window has closed, each only for templates whose name calls
    // for it. A text that is not a number abandons the command, while cancelling the question goes
    // on with 0.
    if (ws.NumerowacProFormy && plik.contains(u"ProForma")) {
        const auto n = PotwierdzLicznik(QStringLiteral("Wydruk Proformy"),
                                        QStringLiteral("Czy zatwierdzić poniższy numer Proformy ?:"), ws.NumerProFormy);
        if (!n) return false;
        wybor.BiezacyNumerProFormy = *n;
    }
    if (plik.contains(u"Dowód wewnętrzny")) {
        const auto n = PotwierdzLicznik(QStringLiteral("Wydruk dowodu wewnętrznego"),
                                        QStringLiteral("Czy zatwierdzić poniższy numer dowodu ?:"), ws.NumerDowoduWew);
        if (!n) return false;
        wybor.BiezacyNumerDowoduWew = *n;
    }
    if (plik.contains(u"WZ (nn).fkt")) {
        const auto n = PotwierdzLicznik(QStringLiteral("Wydruk WZ'ki"), QStringLiteral("Czy zatwierdzić poniższy numer WZ'ki ?:"),
                                        ws.NumerWZki);
        if (!n) return false;
        wybor.BiezacyNumerWZki = *n;
    }

    if (rodzaj == u"zsv" || rodzaj == u"zsr") {
        wybor.ZnacznikZestawienia = f.cbZnacznik->isChecked() ? f.edtZnacznik->text().trimmed() : QString();
        *zapamietany = plik;
    } else if (Dokument(rodzaj)) {
        wybor.NumerDokumentu = f.rxseBiezacyNr->value();
        *zapamietany = plik;
        // Overrides the value just taken from the spin box, which keeps its number even while
        // greyed.
        if (WzorBezNumeru(plik)) wybor.NumerDokumentu = 0;
        const RodzajFormularza r = RodzajWzoru(rodzaj, plik);
        wybor.FormularzRR = r.RR;
        wybor.FormularzSamofakturowanie = r.Samofakturowanie;
        // zapamietany already points to the template just chosen, as it was stored a few lines
        // above, so the test concerns this choice and not the previous one.
        const bool paragon = ws.OddzielnaNumeracjaParagonow && zapamietany->toUpper().contains(u"PARAGON");
        if (paragon) {
            wybor.NumerParagonu = f.rxseBiezacyNr->value();
            wybor.NumerDokumentu = 0;
        } else {
            wybor.NumerParagonu = 0;
        }
        const qint64 propozycja = paragon ? f.nBiezacyNrPar : f.nBiezacyNrFakt;
        // True only when the user left the proposal untouched: with 42 proposed, accepting 42
        // gives true and typing 50 gives false. A number imposed by either of the two settings
        // never counts as proposed.
        wybor.NumerZaproponowany = ws.NumerRidozizPonownie == 0 && ws.NumerParagonuPonownie == 0
                             && f.rxseBiezacyNr->value() == propozycja;
    } else if (rodzaj == u"wzo") {
        wybor.NumerDokumentu = f.rxseNumer->value();
        // Dereferenced without a test because bbtnOKClick does not accept the window while
        // pnlKwota is in use and its amount cannot be parsed.
        wybor.Kwota = *CzytajKwote(f.rxceKwota->text());
        *zapamietany = plik;
    }
    return true;
}

// Returns true when the output goes to the PDF file and false for a real printer. One copy is set
// in both cases, whatever the printer's own default.
bool UstawDrukarkeWydruku(QPrinter& drukarka, const QString& plikPDF)
{
    if (!plikPDF.isEmpty()) {
        drukarka.setOutputFormat(QPrinter::PdfFormat);
        drukarka.setOutputFileName(plikPDF);
        drukarka.setCopyCount(1);
        return true;
    }
    drukarka.setOutputFormat(QPrinter::NativeFormat);
    // An empty name passed to setPrinterName would switch QPrinter to PDF output. Checking the
    // installed printers rules that out, and a printer since removed leaves the one QPrinter
    // already has.
    if (QPrinterInfo::availablePrinterNames().contains(NazwaDrukarki)) drukarka.setPrinterName(NazwaDrukarki);
    drukarka.setCopyCount(1);
    return false;
}
