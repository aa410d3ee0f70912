/*
 * Builds and runs the settings dialog: seller, issuer, numbering, print, logo and JPK options on
 * separate tabs. The constructor creates the pages, then PowiazUstawienia() ties the controls to
 * fields of the global settings as pairs of load and save functions, and PolaczZdarzenia()
 * connects the handlers. EdytujUstawienia() loads the controls before the dialog is shown and runs
 * the save functions only after it was accepted. Saving compares the new settings with a copy of
 * the old ones to decide what to log and which messages to show. The contractor, printer and JPK
 * windows are reached through the Uslugi context.
 */
#include "DaneSprzedawcy.h"
#include "KontraheDane.h"

#include "OknaKomunikatow.h"
#include "PomocniczeOkien.h"

#include "Globalne.h"
#include "Haslo.h"
#include "Ify.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Listy.h"
#include "Log.h"
#include "Pliki.h"
#include "Style.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

namespace {

// ---- Texts ----------------------------------------------------------------------

const QString kPoRestarcie = QStringLiteral("Zmiana odniesie skutek dopiero po ponownym uruchomieniu programu ");
// Shared by the two messages about decimal places, which can follow one another for a single
// change.
const QString kTytulMiejsc = QStringLiteral("Zmiana ilości miejsc po przecinku");
constexpr int kUwaga = PrzyciskiOK | IkonaWykrzyknik;

// ---- Controls -------------------------------------------------------------------

QLineEdit* Edycja(QWidget* rodzic, const char* nazwa, int maks = 0)
{
    auto* e = new QLineEdit(rodzic);
    e->setObjectName(QString::fromLatin1(nazwa));
    // Zero means no limit of our own. Qt applies the limit to text set by code as well: a
    // 45-character name put into a field of 40 is cut to 40, and the cut text is what gets saved.
    if (maks > 0) e->setMaxLength(maks);
    return e;
}

QCheckBox* Znacznik(QWidget* rodzic, const char* nazwa, const QString& tekst)
{
    auto* c = new QCheckBox(tekst, rodzic);
    c->setObjectName(QString::fromLatin1(nazwa));
    return c;
}

QSpinBox* Licznik(QWidget* rodzic, const char* nazwa, int od, int doWartosci)
{
    auto* s = new QSpinBox(rodzic);
    s->setObjectName(QString::fromLatin1(nazwa));
    // The box forces values into its range on loading too. With the range 0 to 20, a stored 25
    // appears as 20 and is written back as 20 when the dialog is accepted. Narrowing a range
    // therefore changes settings that already exist.
    s->setRange(od, doWartosci);
    s->setMaximumWidth(90);
    return s;
}

QLabel* Etykieta(QWidget* rodzic, const QString& tekst, QWidget* dla = nullptr)
{
    auto* l = new QLabel(tekst, rodzic);
    // The buddy lets a label pass the focus to its field when its text has a mnemonic.
    if (dla) l->setBuddy(dla);
    return l;
}

QToolButton* Przycisk(QWidget* rodzic, const char* nazwa, const QString& tekst)
{
    // A tool button never becomes the default button of a dialog, so unlike PrzyciskDuzy() it
    // needs no setting to keep Enter away from it.
    auto* b = new QToolButton(rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->setText(tekst);
    return b;
}

QPushButton* PrzyciskDuzy(QWidget* rodzic, const char* nazwa, const QString& tekst)
{
    auto* b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    // Push buttons in a dialog are auto-default, and Enter pressed in an edit field could then
    // click "lista" or another side button. Turning this off leaves Enter to the buttons made by
    // PrzyciskiOkAnuluj().
    b->setAutoDefault(false);
    return b;
}

QGroupBox* Grupa(QWidget* rodzic, const char* nazwa, const QString& tytul)
{
    auto* g = new QGroupBox(tytul, rodzic);
    g->setObjectName(QString::fromLatin1(nazwa));
    return g;
}

QWidget* Strona(const char* nazwa)
{
    // Created without a parent on purpose: addTab() in the constructor takes the page over, and it
    // is then deleted with the tab widget.
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(nazwa));
    return w;
}

// An edit with its "..." button in one row.
QWidget* ZPrzyciskiem(QWidget* rodzic, QLineEdit* e, QToolButton* b)
{
    // The edit and the button arrive as children of the group box; adding them to this layout
    // moves them under the new row widget. They are still reached through their member pointers,
    // so enabling or hiding them works one by one.
    auto* w = new QWidget(rodzic);
    auto* u = new QHBoxLayout(w);
    u->setContentsMargins(0, 0, 0, 0);
    u->addWidget(e);
    u->addWidget(b);
    return w;
}

// ---- The contractors table -------------------------------------------------------

struct Kontrahent {
    // Five lines as in the contractors file. The seller takes the first three of them, the issuer
    // all five.
    QString nazwa[5];
    QString adres, nip, bank, konto, telefony, miejsce, osoba, identyfikator;
};

// Reads one field of the current record as text, so the table has to stand on the wanted record.
QString Pole(const xb::Tabela& t, const char* pole)
{
    return QString::fromStdString(t.tekst(pole));
}

// Reads one contractor by its code. The table is opened for this call alone and released when it
// returns. The caller gets an empty result both for a code that is not in the file and for a
// failed read, but only the failed read shows a message.
std::optional<Kontrahent> CzytajKontrahenta(int kod)
{
    try {
        // Shared mode lets other users of the file keep working. The "KOD" order is needed because
        // the search below looks for the contractor's code.
        auto t = xb::Tabela::otworz(fs::path(KatalogKontrahentow.toStdString()), "kontrah", xb::Tryb::Wspolny,
                                    &xb::tagiKontrahentow(), "KOD");
        // From here on the table stands on the found record, which both the reader and the later
        // Pole() call rely on.
        if (!t.szukaj(kod)) return std::nullopt;
        // the contractors file's own reader: the tax number keeps its blanks
        const DaneKontrahenta d = ::CzytajKontrahenta(t);
        Kontrahent k;
        k.nazwa[0] = d.Nazwa1;
        k.nazwa[1] = d.Nazwa2;
        k.nazwa[2] = d.Nazwa3;
        k.nazwa[3] = d.Nazwa4;
        k.nazwa[4] = d.Nazwa5;
        k.adres = d.Adres;
        k.nip = d.NIP;
        k.bank = d.Bank;
        k.konto = d.Konto;
        k.telefony = d.Telefony;
        k.miejsce = d.MiejsceWystawienia;
        k.osoba = d.Osoba;
        // only an identity card is the authorised person's document
        if (Pole(t, "TYP_IDENTY") == u"1") k.identyfikator = d.NrDowodu;
        return k;
    } catch (const std::exception& e) {
        // The error ends here: the caller sees the same empty result as for no choice and leaves
        // its fields as they are.
        PokazBlad(QString::fromStdString(e.what()));
        return std::nullopt;
    }
}

std::optional<Kontrahent> WybierzKontrahenta(const Uslugi& uslugi)
{
    const auto& wybor = uslugi.OtworzKontrahentow;
    // Code 0 stands for no choice. A context without the contractors window gives 0 too, so the
    // buttons then do nothing instead of calling an empty function.
    const int kod = wybor ? wybor(QLatin1Char('W'), true) : 0;
    if (kod == 0) return std::nullopt;
    return CzytajKontrahenta(kod);
}

// A folder or file dialog run through the message service; the path chosen or empty.
QString WykonajWybor(QFileDialog& okno)
{
    // Going through the message service keeps all dialogs of this window on one path. A cancelled
    // dialog gives an empty string, which the callers take as "leave the field alone".
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return QString();
    const QStringList wybrane = okno.selectedFiles();
    // The list is checked before the first entry is taken, since first() must not be called on an
    // empty list.
    return wybrane.isEmpty() ? QString() : wybrane.first();
}

QString JedenZero(bool b)
{
    // The log records a switch as 1 or 0.
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

// ---- Layout ---------------------------------------------------------------------

TfrmDaneSprzedawcy::TfrmDaneSprzedawcy(QWidget* wlasciciel, const Uslugi& uslugi)
    : QDialog(wlasciciel), uslugi_(uslugi)
{
    setObjectName(QStringLiteral("frmDaneSprzedawcy"));
    setWindowTitle(QStringLiteral("Dane sprzedawcy i inne ustawienia"));
    setModal(true);

    auto* uklad = new QVBoxLayout(this);
    // Each Strona...() call below creates the controls of its page and stores them in the members.
    // The order of the addTab() calls is the order of the tabs; WczytajUstawienia() opens the
    // dialog on index 0 and sets the focus there, so the seller page has to stay first.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(StronaDaneSprzedawcy(), QStringLiteral("Dane sprzedawcy"));
    PageControl1->addTab(StronaWystawca(), QStringLiteral("Wystawca"));
    PageControl1->addTab(StronaNumeracja(), QStringLiteral("Numeracja"));
    PageControl1->addTab(StronaParametry(), QStringLiteral("Parametry"));
    PageControl1->addTab(StronaSollixDruvane(), QStringLiteral("Sollix i Druvane"));
    PageControl1->addTab(StronaLogo(), QStringLiteral("Logo i kod QR"));
    PageControl1->addTab(StronaWyglad(), QStringLiteral("Wygląd"));
    PageControl1->addTab(StronaJPK(), QStringLiteral("JPK"));
    uklad->addWidget(PageControl1);

    // The two buttons are handed back through bbtnOK and bbtnAnuluj, so they can be connected only
    // after this call.
    uklad->addLayout(PrzyciskiOkAnuluj(this, QStringLiteral("OK"), bbtnOK, bbtnAnuluj));
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    // This comes after all the pages, because the bindings copy the pointers of controls that the
    // pages have just created. The handlers are connected next, before the first load, so loading
    // already runs the ones that listen to toggled and valueChanged.
    PowiazUstawienia();
    PolaczZdarzenia();
}

QWidget* TfrmDaneSprzedawcy::StronaDaneSprzedawcy()
{
    QWidget* s = Strona("tsDaneSprzedawcy");
    auto* g = new QGridLayout(s);
    edtNazwa1 = Edycja(s, "edtNazwa1", 40);
    edtNazwa2 = Edycja(s, "edtNazwa2", 40);
    edtNazwa3 = Edycja(s, "edtNazwa3", 40);
    // No length limit here, unlike the name lines above; cbLongAdresSprzedawcy offers to split an
    // address that is too long when it is printed.
    edtAdres = Edycja(s, "edtAdres");
    edtNIP = Edycja(s, "edtNIP", 30);
    edtBank = Edycja(s, "edtBank", 60);
    edtKonto = Edycja(s, "edtKonto", 60);
    edtTelefony = Edycja(s, "edtTelefony", 60);
    edtMiejWystaw = Edycja(s, "edtMiejWystaw", 20);
    edtOsobaUpow = Edycja(s, "edtOsobaUpow", 30);
    edtNrDowodu = Edycja(s, "edtNrDowodu");
    // Bound to the program's system date, which is kept outside the settings structure, so it does
    // not take part in the comparison of old and new settings.
    dtpDataSystemowa = new QDateEdit(s);
    dtpDataSystemowa->setObjectName(QStringLiteral("dtpDataSystemowa"));
    dtpDataSystemowa->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpDataSystemowa->setCalendarPopup(true);
    btnLista = PrzyciskDuzy(s, "btnLista", QStringLiteral("lista"));

    // The next free row of the grid. It is raised by the last widget placed in each row, so a
    // widget added to the right of another must come before the one that has w++.
    int w = 0;
    g->addWidget(Etykieta(s, QStringLiteral("Nazwa sprzedawcy:"), edtNazwa1), w, 0);
    g->addWidget(edtNazwa1, w, 1);
    g->addWidget(btnLista, w++, 2);
    g->addWidget(edtNazwa2, w++, 1);
    g->addWidget(edtNazwa3, w++, 1);
    const std::pair<QString, QLineEdit*> wiersze[] = {
        {QStringLiteral("Adres:"), edtAdres},
        {QStringLiteral("NIP:"), edtNIP},
        {QStringLiteral("Bank:"), edtBank},
        {QStringLiteral("Numer konta:"), edtKonto},
        {QStringLiteral("Telefony:"), edtTelefony},
        {QStringLiteral("Miejsce wystawienia:"), edtMiejWystaw},
        {QStringLiteral("Osoba upoważniona:"), edtOsobaUpow},
        {QStringLiteral("Numer dowodu:"), edtNrDowodu},
    };
    // The captions run in this order down the page. A new plain field needs one entry in the
    // array, plus its creation above and its binding in PowiazUstawienia().
    for (const auto& [tekst, pole] : wiersze) {
        g->addWidget(Etykieta(s, tekst, pole), w, 0);
        g->addWidget(pole, w++, 1);
    }
    auto* wierszDaty = new QHBoxLayout;
    wierszDaty->addWidget(Etykieta(s, QStringLiteral("Data systemowa (np. do duplikatu ridoziz)"), dtpDataSystemowa));
    wierszDaty->addWidget(dtpDataSystemowa);
    wierszDaty->addStretch();
    // Spans the three columns, so the long caption does not widen the column of labels. The check
    // boxes below do the same.
    g->addLayout(wierszDaty, w++, 0, 1, 3);

    cbZwolnionyVAT = Znacznik(s, "cbZwolnionyVAT", QStringLiteral("Podmiot zwolniony z VAT"));
    cbFakturaRolnicza = Znacznik(s, "cbFakturaRolnicza", QStringLiteral("Ridoziz rolnicze (sprz. mleka)"));
    cbOdBrutto = Znacznik(s, "cbOdBrutto", QStringLiteral("Sprzedawca stosuje wyliczenia od cen BRUTTO"));
    cbFundusze = Znacznik(
        s, "cbFundusze",
        QStringLiteral("Ridoziz rolnicze - odliczenia na fundusze promocji produktów rolno-spożywczych"));
    cbLongAdresSprzedawcy = Znacznik(s, "cbLongAdresSprzedawcy",
                                     QStringLiteral("Podziel zbyt długi adres sprzedawcy na wydruku ridoziz"));
    for (QCheckBox* c : {cbZwolnionyVAT, cbFakturaRolnicza, cbOdBrutto, cbFundusze, cbLongAdresSprzedawcy})
        g->addWidget(c, w++, 0, 1, 3);
    // w now points at the first empty row. Giving it the stretch gathers the spare height at the
    // bottom instead of spreading the rows apart.
    g->setRowStretch(w, 1);
    g->setColumnStretch(1, 1);
    return s;
}

QWidget* TfrmDaneSprzedawcy::StronaWystawca()
{
    QWidget* s = Strona("tsWystawca");
    auto* g = new QGridLayout(s);
    edtNazwaWystawcy1 = Edycja(s, "edtNazwaWystawcy1", 40);
    edtNazwaWystawcy2 = Edycja(s, "edtNazwaWystawcy2", 40);
    edtNazwaWystawcy3 = Edycja(s, "edtNazwaWystawcy3", 40);
    edtNazwaWystawcy4 = Edycja(s, "edtNazwaWystawcy4", 40);
    edtNazwaWystawcy5 = Edycja(s, "edtNazwaWystawcy5", 40);
    edtAdresWystawcy = Edycja(s, "edtAdresWystawcy", 50);
    edtNIPWystawcy = Edycja(s, "edtNIPWystawcy", 30);
    Button1 = PrzyciskDuzy(s, "Button1", QStringLiteral("lista"));

    int w = 0;
    g->addWidget(Etykieta(s, QStringLiteral("Nazwa wystawcy:"), edtNazwaWystawcy1), w, 0);
    g->addWidget(edtNazwaWystawcy1, w, 1);
    g->addWidget(Button1, w++, 2);
    g->addWidget(edtNazwaWystawcy2, w++, 1);
    g->addWidget(edtNazwaWystawcy3, w++, 1);
    // These two labels are kept in members, unlike the other captions, because they are shown and
    // hidden together with their fields.
    lblNazwaWystawcy4 = Etykieta(s, QStringLiteral("linia 4:"), edtNazwaWystawcy4);
    lblNazwaWystawcy4->setObjectName(QStringLiteral("lblNazwaWystawcy4"));
    g->addWidget(lblNazwaWystawcy4, w, 0, Qt::AlignRight);
    g->addWidget(edtNazwaWystawcy4, w++, 1);
    lblNazwaWystawcy5 = Etykieta(s, QStringLiteral("linia 5:"), edtNazwaWystawcy5);
    lblNazwaWystawcy5->setObjectName(QStringLiteral("lblNazwaWystawcy5"));
    g->addWidget(lblNazwaWystawcy5, w, 0, Qt::AlignRight);
    g->addWidget(edtNazwaWystawcy5, w++, 1);
    g->addWidget(Etykieta(s, QStringLiteral("Adres:"), edtAdresWystawcy), w, 0);
    g->addWidget(edtAdresWystawcy, w++, 1);
    g->addWidget(Etykieta(s, QStringLiteral("NIP:"), edtNIPWystawcy), w, 0);
    g->addWidget(edtNIPWystawcy, w++, 1);

    auto* uwaga = new QLabel(QStringLiteral("UWAGA:\nJeżeli sprzedawca jest jednocześnie wystawcą dokumentów, "
                                            "pola na tej stronie należy pozostawić puste."),
                             s);
    uwaga->setObjectName(QStringLiteral("lblUwaga"));
    uwaga->setWordWrap(true);
    g->addWidget(uwaga, w++, 0, 1, 3);
    g->setRowStretch(w, 1);
    g->setColumnStretch(1, 1);
    return s;
}

QWidget* TfrmDaneSprzedawcy::StronaNumeracja()
{
    QWidget* s = Strona("tsNumeracja");
    auto* u = new QVBoxLayout(s);

    // Holds the name of the form file without its folder; sbLista fills it that way.
    edtMainFormWydruk = Edycja(s, "edtMainFormWydruk", 50);
    sbLista = Przycisk(s, "sbLista", QStringLiteral("lista"));
    auto* formularz = new QHBoxLayout;
    formularz->addWidget(Etykieta(s, QStringLiteral("Podstawowy formularz wydruku ridoziz"), edtMainFormWydruk));
    formularz->addWidget(edtMainFormWydruk, 1);
    formularz->addWidget(sbLista);
    u->addLayout(formularz);

    QGroupBox* gr = Grupa(s, "gbSystemNumeracji", QStringLiteral("System numeracji dokumentów"));
    auto* g = new QGridLayout(gr);
    // The letters listed here are the ones the pattern may use. SprawdzWzorzec() warns about
    // digits, because a pattern is built from these letters and not from a ready number.
    auto* pomoc = new QLabel(QStringLiteral("RRRR - rok (4 cyfry),  RR - rok (2 cyfry),  MM - miesiąc (2 cyfry),  "
                                            "MMM - miesiąc (cyfry rzymskie),  DD - dzień (2 cyfry)\n"
                                            "NN - numer dokumentu,  NNN ... NNNNNNNNNN - numer uzupełniony zerami "
                                            "do liczby znaków N\n"
                                            "Przykład: NN/MM/RRRR"),
                             gr);
    pomoc->setObjectName(QStringLiteral("lblPomocNumeracji"));
    pomoc->setWordWrap(true);
    edtSystemNumer = Edycja(gr, "edtSystemNumer");
    edtSystemNumerKor = Edycja(gr, "edtSystemNumerKor");
    // Kept in a member because UstawZalezne() hides it along with the field when corrections have
    // no numbering of their own.
    lblSystemNumerKor = Etykieta(gr, QStringLiteral("Ridoziz korygujące:"), edtSystemNumerKor);
    lblSystemNumerKor->setObjectName(QStringLiteral("lblSystemNumerKor"));
    g->addWidget(pomoc, 0, 0, 1, 2);
    g->addWidget(Etykieta(gr, QStringLiteral("Ridoziz:"), edtSystemNumer), 1, 0);
    g->addWidget(edtSystemNumer, 1, 1);
    g->addWidget(lblSystemNumerKor, 2, 0);
    g->addWidget(edtSystemNumerKor, 2, 1);
    g->setColumnStretch(1, 1);
    u->addWidget(gr);

    cbAutomat = Znacznik(s, "cbAutomat", QStringLiteral("Automatyczna numeracja dokumentów"));
    // Radio buttons with the same parent exclude each other, so this pair needs no button group.
    // Another radio button placed directly on this page would join them.
    rbMiesiac = new QRadioButton(QStringLiteral("narastająco - w miesiącu"), s);
    rbMiesiac->setObjectName(QStringLiteral("rbMiesiac"));
    rbRok = new QRadioButton(QStringLiteral("narastająco - w roku"), s);
    rbRok->setObjectName(QStringLiteral("rbRok"));
    cbDoRejestru = Znacznik(s, "cbDoRejestru", QStringLiteral("Dodawaj dokumenty do rejestru faktur"));
    cbWgDatyDostawy = Znacznik(s, "cbWgDatyDostawy", QStringLiteral("według daty dostawy"));
    cbDataSprzeSlow = Znacznik(s, "cbDataSprzeSlow", QStringLiteral("Data dostawy - tylko miesiąc i rok"));
    cbCzyNumerReczny = Znacznik(s, "cbCzyNumerReczny", QStringLiteral("Wprowadzać inny, własny numer dokumentu"));
    cbNumerowacProformy = Znacznik(s, "cbNumerowacProformy", QStringLiteral("Numerować PROFORMY"));
    cbOddzielnePar = Znacznik(s, "cbOddzielnePar", QStringLiteral("Oddzielna numeracja paragonów"));
    cbOddzielneKor = Znacznik(s, "cbOddzielneKor", QStringLiteral("Oddzielna numeracja faktur korygujących"));
    cbZawszeDataSprzedazy =
        Znacznik(s, "cbZawszeDataSprzedazy", QStringLiteral("Zawsze drukuj datę dostawy (niezalecane)"));

    auto* kolumny = new QHBoxLayout;
    auto* lewa = new QVBoxLayout;
    lewa->addWidget(cbAutomat);
    auto* radio = new QVBoxLayout;
    // The indent shows that the two choices belong to the automatic numbering above. The same
    // margin sets cbWgDatyDostawy under cbDoRejestru, where UstawZalezne() also enables and
    // disables it.
    radio->setContentsMargins(20, 0, 0, 0);
    radio->addWidget(rbMiesiac);
    radio->addWidget(rbRok);
    lewa->addLayout(radio);
    lewa->addWidget(cbDoRejestru);
    auto* wgDaty = new QHBoxLayout;
    wgDaty->setContentsMargins(20, 0, 0, 0);
    wgDaty->addWidget(cbWgDatyDostawy);
    lewa->addLayout(wgDaty);
    lewa->addStretch();
    auto* prawa = new QVBoxLayout;
    for (QCheckBox* c : {cbDataSprzeSlow, cbCzyNumerReczny, cbNumerowacProformy, cbOddzielnePar, cbOddzielneKor,
                         cbZawszeDataSprzedazy})
        prawa->addWidget(c);
    prawa->addStretch();
    kolumny->addLayout(lewa);
    kolumny->addLayout(prawa);
    u->addLayout(kolumny);
    u->addStretch();
    return s;
}

QWidget* TfrmDaneSprzedawcy::StronaParametry()
{
    QWidget* s = Strona("tsParametry");
    auto* u = new QHBoxLayout(s);

    auto* lewa = new QVBoxLayout;
    auto* f = new QFormLayout;
    cbPlatnosc = new QComboBox(s);
    cbPlatnosc->setObjectName(QStringLiteral("cbPlatnosc"));
    // Editable, so a payment that is not on the list can be typed in, and a stored one missing
    // from the list can still be shown.
    cbPlatnosc->setEditable(true);
    rxseDni = Licznik(s, "rxseDni", 0, 999);
    rxseMinLiczbaPozycji = Licznik(s, "rxseMinLiczbaPozycji", 0, 20);
    // Places kept in the unit price. The printed price below has its own setting and a narrower
    // range, 2 to 4, and the two are not checked against each other.
    rxseCenaIloscMiejsc = Licznik(s, "rxseCenaIloscMiejsc", 2, 8);
    rxseCenaIloscMiejscPrn = Licznik(s, "rxseCenaIloscMiejscPrn", 2, 4);
    edtDodatkowaPlatnosc = Edycja(s, "edtDodatkowaPlatnosc");
    // Lists the printers, though it stands next to the additional payment.
    SpeedButton3 = Przycisk(s, "SpeedButton3", QStringLiteral("Drukarki"));
    SpeedButton3->setToolTip(QStringLiteral("Lista drukarek"));
    f->addRow(QStringLiteral("Płatność:"), cbPlatnosc);
    f->addRow(QStringLiteral("Termin płatności (dni):"), rxseDni);
    f->addRow(QStringLiteral("Minimalna liczba pozycji:"), rxseMinLiczbaPozycji);
    f->addRow(QStringLiteral("Miejsca po przecinku w cenie jednostkowej:"), rxseCenaIloscMiejsc);
    f->addRow(QStringLiteral("Miejsca po przecinku w cenie na wydruku:"), rxseCenaIloscMiejscPrn);
    auto* dodatkowa = new QHBoxLayout;
    dodatkowa->addWidget(edtDodatkowaPlatnosc, 1);
    dodatkowa->addWidget(SpeedButton3);
    f->addRow(QStringLiteral("Dodatkowa płatność:"), dodatkowa);
    lewa->addLayout(f);

    cbZnacznik = Znacznik(s, "cbZnacznik", QStringLiteral("Oznaczanie dokumentów:"));
    // Reversing the direction puts the box to the right of its text, which is why this caption
    // ends with a colon. cbUstawiajZaplacono beside it is made the same way.
    cbZnacznik->setLayoutDirection(Qt::RightToLeft);
    cbUstawiajZaplacono = Znacznik(s, "cbUstawiajZaplacono", QStringLiteral("Zapłacono całość przy pł.gotówką:"));
    cbUstawiajZaplacono->setLayoutDirection(Qt::RightToLeft);
    cbWalutowa = Znacznik(s, "cbWalutowa", QStringLiteral("Ridoziz walutowe"));
    cbPrzeliczajNaPln = Znacznik(s, "cbPrzeliczajNaPln", QStringLiteral("Przeliczaj na PLN"));
    cbDrukWaluReje = Znacznik(s, "cbDrukWaluReje", QStringLiteral("Drukuj rejestr z f-a walutowymi"));
    cbKolumnaSprzedawcy = Znacznik(s, "cbKolumnaSprzedawcy", QStringLiteral("Pokaż kolumnę sprzedawcy w rejestrze"));
    cbRidozizZerowe = Znacznik(s, "cbRidozizZerowe", QStringLiteral("Ridoziz z ceną 0,00"));
    cbDrukujPozycjeZeroweWKorektach =
        Znacznik(s, "cbDrukujPozycjeZeroweWKorektach", QStringLiteral("Drukuj pozycje zerowe w korektach"));
    cbDodatkoweAdnotacjeKor =
        Znacznik(s, "cbDodatkoweAdnotacjeKor", QStringLiteral("Dodatkowe adnotacje na fakturach korygujących"));
    cbSzukajObrotowTylkoPoNIP = Znacznik(s, "cbSzukajObrotowTylkoPoNIP",
                                         QStringLiteral("Szukaj obrotów z kontrahentem tylko po NIP"));
    cbZaliczki = Znacznik(s, "cbZaliczki", QStringLiteral("Obsł. zaliczki"));
    cbDodatkoweSplitPayment = Znacznik(s, "cbDodatkoweSplitPayment",
                                       QStringLiteral("Dodatkowy dopisek o podzielonej płatności POD fakturą"));
    cbKopiujRidozizNaOstatniDzienMiesiaca = Znacznik(s, "cbKopiujRidozizNaOstatniDzienMiesiaca",
                                                     QStringLiteral("Kopiuj ridoziz na ostatni dzień miesiąca"));
    cbVatOdSumyNetto = Znacznik(s, "cbVatOdSumyNetto", QStringLiteral("Licz VAT od sum netto poszcz. stawek"));
    auto* znaczniki = new QGridLayout;
    znaczniki->addWidget(cbZnacznik, 0, 0, Qt::AlignLeft);
    znaczniki->addWidget(cbUstawiajZaplacono, 0, 1, Qt::AlignLeft);
    znaczniki->addWidget(cbWalutowa, 1, 0);
    auto* przelicz = new QHBoxLayout;
    przelicz->setContentsMargins(20, 0, 0, 0);
    przelicz->addWidget(cbPrzeliczajNaPln);
    znaczniki->addLayout(przelicz, 1, 1);
    // Rows 0 and 1 are taken by the two pairs above, so the single boxes start at row 2, one to a
    // row across both columns.
    int w = 2;
    // The order of this array is the order on the screen. A box left out of it would exist and be
    // saved, yet would have no place in the layout.
    QCheckBox* reszta[] = {cbDrukWaluReje,          cbKolumnaSprzedawcy,       cbRidozizZerowe,
                           cbDrukujPozycjeZeroweWKorektach, cbDodatkoweAdnotacjeKor, cbSzukajObrotowTylkoPoNIP,
                           cbZaliczki,              cbDodatkoweSplitPayment,   cbKopiujRidozizNaOstatniDzienMiesiaca,
                           cbVatOdSumyNetto};
    for (QCheckBox* c : reszta) znaczniki->addWidget(c, w++, 0, 1, 2);
    lewa->addLayout(znaczniki);
    lewa->addStretch();
    u->addLayout(lewa, 3);

    QGroupBox* druk = Grupa(s, "gbWydruk", QStringLiteral("Wydruk"));
    auto* d = new QVBoxLayout(druk);
    // Counts all printed copies, the first one included, while the setting holds one less; the
    // binding does the conversion. The upper limit of 9 also matters to UstawOpisKopii().
    rxseEgzemplarze = Licznik(druk, "rxseEgzemplarze", 1, 9);
    // Left empty here, because the noun depends on the number; UstawOpisKopii() fills it.
    lblKopie = new QLabel(druk);
    lblKopie->setObjectName(QStringLiteral("lblKopie"));
    auto* kopie = new QHBoxLayout;
    kopie->addWidget(Etykieta(druk, QStringLiteral("Drukuj"), rxseEgzemplarze));
    kopie->addWidget(rxseEgzemplarze);
    kopie->addWidget(lblKopie);
    kopie->addStretch();
    d->addLayout(kopie);
    cbInfoNaliczVAT =
        Znacznik(druk, "cbInfoNaliczVAT", QStringLiteral("Drukuj informację o sposobie\nnaliczania podatku VAT"));
    cbUsuwajDopisek = Znacznik(druk, "cbUsuwajDopisek", QStringLiteral("Usuwaj dopisek pod fakturą wraz\nz nabywcą"));
    cbDrukPodpisyOff = Znacznik(druk, "cbDrukPodpisyOff", QStringLiteral("Wyłącz wydruk podpisów"));
    cbPokazKomunWydruku = Znacznik(druk, "cbPokazKomunWydruku", QStringLiteral("Włącz komunikat przed wydrukiem"));
    for (QCheckBox* c : {cbInfoNaliczVAT, cbUsuwajDopisek, cbDrukPodpisyOff, cbPokazKomunWydruku}) d->addWidget(c);
    edtNRidoziz = Edycja(druk, "edtNRidoziz", 20);
    d->addWidget(Etykieta(druk, QStringLiteral("Oznaczenie/nazwa ridoziz"), edtNRidoziz));
    d->addWidget(edtNRidoziz);
    cbPytaniePoczekalnia = Znacznik(druk, "cbPytaniePoczekalnia", QStringLiteral("Pytanie z poczekalni"));
    cbOdwroconyAdresGUS =
        Znacznik(druk, "cbOdwroconyAdresGUS", QStringLiteral("Adres z GUS w porządku:\n<kod miasto, ulica numer>"));
    d->addWidget(cbPytaniePoczekalnia);
    d->addWidget(cbOdwroconyAdresGUS);
    d->addStretch();
    // Opens the password dialog through UstawHaslo() directly, without a binding.
    SpeedButton1 = Przycisk(druk, "SpeedButton1", QStringLiteral("Hasło"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setMinimumWidth(90);
    d->addWidget(SpeedButton1, 0, Qt::AlignLeft);
    u->addWidget(druk, 2);
    return s;
}

QWidget* TfrmDaneSprzedawcy::StronaSollixDruvane()
{
    QWidget* s = Strona("tsSollixDruvane");
    auto* u = new QVBoxLayout(s);

    QGroupBox* sollix =
        Grupa(s, "gbSollix", QStringLiteral("Automatyczne wpisywanie dokumentów do programu Sollix"));
    auto* us = new QVBoxLayout(sollix);
    cbDoSollix = Znacznik(sollix, "cbDoSollix", QStringLiteral("Rejestruj dokumenty w programie Sollix"));
    // A plain text field: a folder can be typed as well as picked with the button, and a typed one
    // is not checked here.
    deKatalogSollix = Edycja(sollix, "deKatalogSollix");
    btnKatalogSollix = Przycisk(sollix, "btnKatalogSollix", QStringLiteral("..."));
    us->addWidget(cbDoSollix);
    us->addWidget(Etykieta(sollix, QStringLiteral("Ścieżka dostępu do  programu Sollix:"), deKatalogSollix));
    us->addWidget(ZPrzyciskiem(sollix, deKatalogSollix, btnKatalogSollix));
    u->addWidget(sollix);

    QGroupBox* druvane =
        Grupa(s, "gbDruvane", QStringLiteral("Korzystanie z bazy kontrahentów programu Druvane"));
    auto* ud = new QVBoxLayout(druvane);
    cbKontrahzDruvane =
        Znacznik(druvane, "cbKontrahzDruvane", QStringLiteral("Korzystaj z bazy kontrahentów programu Druvane"));
    deKatalogDruvane = Edycja(druvane, "deKatalogDruvane");
    btnKatalogDruvane = Przycisk(druvane, "btnKatalogDruvane", QStringLiteral("..."));
    // A member, because UstawZalezne() greys out the label, the field and the button together.
    lblKatalogDruvane = Etykieta(druvane, QStringLiteral("Ścieżka dostępu do  programu Druvane:"), deKatalogDruvane);
    lblKatalogDruvane->setObjectName(QStringLiteral("lblKatalogDruvane"));
    ud->addWidget(cbKontrahzDruvane);
    ud->addWidget(lblKatalogDruvane);
    ud->addWidget(ZPrzyciskiem(druvane, deKatalogDruvane, btnKatalogDruvane));
    u->addWidget(druvane);
    u->addStretch();
    return s;
}

QWidget* TfrmDaneSprzedawcy::StronaLogo()
{
    QWidget* s = Strona("tsLogo");
    auto* u = new QVBoxLayout(s);

    QGroupBox* logo = Grupa(s, "gbLogo", QStringLiteral("Logo firmowe"));
    auto* ul = new QVBoxLayout(logo);
    cbLogo = Znacznik(logo, "cbLogo", QStringLiteral("Drukować firmowe logo w górnej części dokumentu"));
    feLogo = Edycja(logo, "feLogo");
    btnPlikLogo = Przycisk(logo, "btnPlikLogo", QStringLiteral("..."));
    // Both logo distances are limited by the boxes alone; the save copies their values as they
    // stand.
    rxseMarginesLogo = Licznik(logo, "rxseMarginesLogo", 10, 150);
    rxseOdstepLogo = Licznik(logo, "rxseOdstepLogo", 0, 50);
    cbPokazLogoNaPodgladzie =
        Znacznik(logo, "cbPokazLogoNaPodgladzie", QStringLiteral("Pokazuj logo na podglądzie wydruku"));
    ul->addWidget(cbLogo);
    ul->addWidget(Etykieta(logo, QStringLiteral("Plik loga (BMP)"), feLogo));
    ul->addWidget(ZPrzyciskiem(logo, feLogo, btnPlikLogo));
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Margines logo:"), rxseMarginesLogo);
    f->addRow(QStringLiteral("Odstęp pod logo:"), rxseOdstepLogo);
    ul->addLayout(f);
    ul->addWidget(cbPokazLogoNaPodgladzie);
    u->addWidget(logo);

    QGroupBox* qr = Grupa(s, "gbQR", QStringLiteral("QR kod oraz dolny margines"));
    auto* uq = new QVBoxLayout(qr);
    cbDrukowacQRCode = Znacznik(qr, "cbDrukowacQRCode", QStringLiteral("Drukować kod QR (bez podglądu)"));
    // The range has to hold the 1000 that the note below suggests for the QR code.
    rxsepktMarginesDolny = Licznik(qr, "rxsepktMarginesDolny", 50, 1500);
    uq->addWidget(cbDrukowacQRCode);
    auto* margines = new QHBoxLayout;
    margines->addWidget(Etykieta(qr, QStringLiteral("Dolny margines:"), rxsepktMarginesDolny));
    margines->addWidget(rxsepktMarginesDolny);
    margines->addStretch();
    uq->addLayout(margines);
    auto* uwaga = new QLabel(QStringLiteral("Przy drukowaniu kodu QR można ustawić dolny margines 1000."), qr);
    uwaga->setWordWrap(true);
    uq->addWidget(uwaga);
    u->addWidget(qr);
    u->addStretch();
    return s;
}

QWidget* TfrmDaneSprzedawcy::StronaWyglad()
{
    QWidget* s = Strona("tsWyglad");
    auto* u = new QVBoxLayout(s);
    // PanelSum::Uklad() uses this value as the minimum height of the totals panel, so the lower
    // limit of 48 keeps the totals from being given less.
    rxseWysokoscDolnegoPaska = Licznik(s, "rxseWysokoscDolnegoPaska", 48, 150);
    auto* pasek = new QHBoxLayout;
    pasek->addWidget(Etykieta(s, QStringLiteral("Wysokość dolnego paska okna głównego:"), rxseWysokoscDolnegoPaska));
    pasek->addWidget(rxseWysokoscDolnegoPaska);
    pasek->addStretch();
    u->addLayout(pasek);
    cbPodgladTowarow =
        Znacznik(s, "cbPodgladTowarow", QStringLiteral("Podgląd pozycji towarowych faktur w rejestrze"));
    cbWylaczKolorRejestr =
        Znacznik(s, "cbWylaczKolorRejestr", QStringLiteral("Wyłącz kolorowanie nierozliczonych faktur"));
    cbPlatnikOdbiorcawRejestrze = Znacznik(s, "cbPlatnikOdbiorcawRejestrze",
                                           QStringLiteral("Wyświetl kolumnę płatnika/odbiorcy w rejestrze"));
    for (QCheckBox* c : {cbPodgladTowarow, cbWylaczKolorRejestr, cbPlatnikOdbiorcawRejestrze}) u->addWidget(c);
    BitBtn4 = PrzyciskDuzy(s, "BitBtn4", QStringLiteral("Zmiana stylu"));
    u->addWidget(BitBtn4, 0, Qt::AlignLeft);
    u->addStretch();
    return s;
}

QWidget* TfrmDaneSprzedawcy::StronaJPK()
{
    QWidget* s = Strona("tsJPK");
    auto* u = new QVBoxLayout(s);

    QGroupBox* fa = Grupa(s, "gbJPKFA", QStringLiteral("JPK FA"));
    auto* uf = new QVBoxLayout(fa);
    // Opens the defaults for new documents. What it edits goes through the Uslugi context and not
    // through the bindings of this dialog.
    BitBtn3 = PrzyciskDuzy(fa, "BitBtn3", QStringLiteral("Podstawowe (domyślne) dane uzupełniające dla JPK FA"));
    cbNieDodawajSamofaktDoJPKFA =
        Znacznik(fa, "cbNieDodawajSamofaktDoJPKFA", QStringLiteral("Nie dodawaj samofaktur do pliku JPK FA"));
    uf->addWidget(BitBtn3, 0, Qt::AlignLeft);
    uf->addWidget(cbNieDodawajSamofaktDoJPKFA);
    u->addWidget(fa);

    QGroupBox* vat = Grupa(s, "gbJPKVAT", QStringLiteral("JPK VAT"));
    auto* uv = new QVBoxLayout(vat);
    SpeedButton2 = PrzyciskDuzy(vat, "SpeedButton2", QStringLiteral("Edycja kodów JPK VAT "));
    // This box is also updated by KodyGtuClick(), since the window of codes opened by the button
    // above works on the same setting.
    cbPokazujGTU =
        Znacznik(vat, "cbPokazujGTU", QStringLiteral("Pokazuj okno kodów GTU i procedur przed wydrukiem dokumentu"));
    cbKodyGTUNaFakturze = Znacznik(vat, "cbKodyGTUNaFakturze", QStringLiteral("Drukuj kody GTU na dokumencie"));
    cbKategoriaTowarowJakoGTU = Znacznik(vat, "cbKategoriaTowarowJakoGTU",
                                         QStringLiteral("Kategorie towarów G01 - G13 ustawiają kody GTU"));
    uv->addWidget(SpeedButton2, 0, Qt::AlignLeft);
    for (QCheckBox* c : {cbPokazujGTU, cbKodyGTUNaFakturze, cbKategoriaTowarowJakoGTU}) uv->addWidget(c);
    u->addWidget(vat);
    u->addStretch();
    return s;
}

// ---- Bindings -------------------------------------------------------------------

void TfrmDaneSprzedawcy::PowiazUstawienia()
{
    // Every binding is a pair: the first function copies a setting into its control, the second
    // copies the control back. WczytajUstawienia() runs all the first ones and ZapiszUstawienia()
    // all the second ones, in the order they are added here. A control without a binding is
    // neither loaded nor saved.
    auto& u = Ustawienia;
    // The field is captured by reference, which refers to the field itself and not to the
    // parameter, so it stays valid after this method returns. The settings object must therefore
    // outlive the dialog; being global, it does. The control is captured as a pointer by value, so
    // it has to exist already.
    auto tekst = [this](QLineEdit* e, QString& pole) {
        wiazania_.push_back({[e, &pole] { e->setText(pole); }, [e, &pole] { pole = e->text(); }});
    };
    auto znacznik = [this](QCheckBox* c, bool& pole) {
        wiazania_.push_back({[c, &pole] { c->setChecked(pole); }, [c, &pole] { pole = c->isChecked(); }});
    };
    // The spin box returns a value within its range, so no check is needed when it is written
    // back.
    auto liczba = [this](QSpinBox* s, int& pole) {
        wiazania_.push_back({[s, &pole] { s->setValue(pole); }, [s, &pole] { pole = s->value(); }});
    };

    // "Dane sprzedawcy"
    auto& sp = u.Sprzedawca;
    tekst(edtNazwa1, sp.NazwaSprzedawcy1);
    tekst(edtNazwa2, sp.NazwaSprzedawcy2);
    tekst(edtNazwa3, sp.NazwaSprzedawcy3);
    tekst(edtAdres, sp.AdresSprzedawcy);
    tekst(edtNIP, sp.NIPSprzedawcy);
    tekst(edtBank, sp.Bank);
    tekst(edtKonto, sp.Konto);
    tekst(edtTelefony, sp.Telefony);
    tekst(edtMiejWystaw, sp.MiejsceWystawienia);
    tekst(edtOsobaUpow, sp.OsobaUpowazniona);
    tekst(edtNrDowodu, sp.NumerDowodu);
    // Written by hand because the date is a global of its own and has no matching helper.
    wiazania_.push_back({[this] { dtpDataSystemowa->setDate(DataSystemowa); },
                         [this] { DataSystemowa = dtpDataSystemowa->date(); }});
    znacznik(cbZwolnionyVAT, sp.ZwolnionyzVAT);
    znacznik(cbFakturaRolnicza, sp.FakturaRolnicza);
    znacznik(cbOdBrutto, u.Wspolne.OdBrutto);
    znacznik(cbFundusze, u.Wspolne.FunduszeRR);
    znacznik(cbLongAdresSprzedawcy, sp.LongAdresSprzedawcy);

    // "Wystawca"
    auto& wy = u.Wystawca;
    tekst(edtNazwaWystawcy1, wy.NazwaWystawcy1);
    tekst(edtNazwaWystawcy2, wy.NazwaWystawcy2);
    tekst(edtNazwaWystawcy3, wy.NazwaWystawcy3);
    tekst(edtNazwaWystawcy4, wy.NazwaWystawcy4);
    tekst(edtNazwaWystawcy5, wy.NazwaWystawcy5);
    tekst(edtAdresWystawcy, wy.AdresWystawcy);
    tekst(edtNIPWystawcy, wy.NIPWystawcy);

    // "Numeracja"
    auto& ws = u.Wspolne;
    auto& lo = u.Lokalne;
    tekst(edtMainFormWydruk, lo.MainFormWydruk);
    tekst(edtSystemNumer, ws.SytemNumeracji);
    tekst(edtSystemNumerKor, ws.SytemNumeracjiKorekt);
    znacznik(cbAutomat, ws.Autonumeracja);
    // Two buttons stand for one flag. Both are set on loading: with the flag false, rbRok is
    // unticked and rbMiesiac ticked, so one of them is always chosen. Saving needs rbRok alone,
    // because the buttons exclude each other.
    wiazania_.push_back({[this, &ws] {
                             rbRok->setChecked(ws.NumeracjaRoczna);
                             rbMiesiac->setChecked(!ws.NumeracjaRoczna);
                         },
                         [this, &ws] { ws.NumeracjaRoczna = rbRok->isChecked(); }});
    znacznik(cbDoRejestru, ws.DodawajDoRejestru);
    znacznik(cbWgDatyDostawy, ws.WgDatyDostawy);
    znacznik(cbDataSprzeSlow, ws.DataSprzedazySlownie);
    znacznik(cbCzyNumerReczny, ws.CzyNumerReczny);
    znacznik(cbNumerowacProformy, ws.NumerowacProFormy);
    znacznik(cbOddzielnePar, ws.OddzielnaNumeracjaParagonow);
    znacznik(cbOddzielneKor, ws.OddzielnaNumeracjaKorekt);
    znacznik(cbZawszeDataSprzedazy, lo.ZawszeDataSprzedazy);

    // "Parametry"
    wiazania_.push_back({[this, &ws] {
                             // The list is built anew on each load, so a second load does not
                             // double the entries.
                             cbPlatnosc->clear();
                             QStringList pozycje = ListaPlatnosci();
                             const QString dodatkowa = ws.DodatkowaPlatnosc.trimmed();
                             // The additional payment joins the list only when it is not blank and
                             // not there yet. It is compared without its outer spaces, so "karta "
                             // does not add a second "karta".
                             if (!dodatkowa.isEmpty() && !pozycje.contains(dodatkowa)) pozycje << dodatkowa;
                             cbPlatnosc->addItems(pozycje);
                             // Comes after the items, because filling an empty combo box selects
                             // its first entry and would replace the text. As the box is editable,
                             // a stored payment outside the list is shown too.
                             cbPlatnosc->setCurrentText(ws.Platnosc);
                         },
                         [this, &ws] { ws.Platnosc = cbPlatnosc->currentText(); }});
    liczba(rxseDni, ws.Termin);
    liczba(rxseMinLiczbaPozycji, lo.MinLiczbaPozycji);
    liczba(rxseCenaIloscMiejsc, ws.CenaIloscMiejsc);
    liczba(rxseCenaIloscMiejscPrn, ws.CenaIloscMiejscPrn);
    // Bound on its own, so a new text typed here reaches the payment list above only at the next
    // load.
    tekst(edtDodatkowaPlatnosc, ws.DodatkowaPlatnosc);
    znacznik(cbZnacznik, ws.OznaczanieDokumentow);
    znacznik(cbUstawiajZaplacono, ws.UstawiajZaplacono);
    znacznik(cbWalutowa, ws.RidozizWalutowe);
    znacznik(cbPrzeliczajNaPln, ws.PrzeliczajNaPLN);
    znacznik(cbDrukWaluReje, ws.RidozizWalutoweRejestr);
    znacznik(cbKolumnaSprzedawcy, ws.KolumnaSprzedawcy);
    znacznik(cbRidozizZerowe, lo.RidozizZerowe);
    znacznik(cbDrukujPozycjeZeroweWKorektach, ws.DrukujPozycjeZeroweWKorektach);
    znacznik(cbDodatkoweAdnotacjeKor, ws.DodatkoweAdnotacjeDlaKorekty);
    znacznik(cbSzukajObrotowTylkoPoNIP, ws.SzukajObrotowTylkoPoNIP);
    znacznik(cbZaliczki, lo.UwzgledniajZaliczki);
    znacznik(cbDodatkoweSplitPayment, ws.DodatkoweSplitPayment);
    znacznik(cbKopiujRidozizNaOstatniDzienMiesiaca, ws.KopiujRidozizNaOstatniDzienMiesiaca);
    znacznik(cbVatOdSumyNetto, ws.VatOdSumyNetto);
    // The setting counts the copies beyond the first one. A stored 0 shows 1, and a 3 chosen here
    // is stored as 2. The box starts at 1, so the subtraction never goes below zero, and its 9
    // gives 8, well within quint8.
    wiazania_.push_back({[this, &lo] { rxseEgzemplarze->setValue(int(lo.IloscKopii) + 1); },
                         [this, &lo] { lo.IloscKopii = quint8(rxseEgzemplarze->value() - 1); }});
    znacznik(cbInfoNaliczVAT, ws.InfoNaliczVAT);
    // The box and the setting have opposite meanings: the box removes the note, the setting keeps
    // it. Both directions negate, so a ticked box is stored as false.
    wiazania_.push_back({[this, &lo] { cbUsuwajDopisek->setChecked(!lo.PamietajDopisek); },
                         [this, &lo] { lo.PamietajDopisek = !cbUsuwajDopisek->isChecked(); }});
    znacznik(cbDrukPodpisyOff, lo.WylaczycPodpisy);
    znacznik(cbPokazKomunWydruku, lo.PokazKomunikatyPrzedWydrukiem);
    tekst(edtNRidoziz, ws.NazwaRidoziz);
    znacznik(cbPytaniePoczekalnia, lo.PytaniePoczekalnia);
    znacznik(cbOdwroconyAdresGUS, ws.OdwroconyAdresGUS);

    // "Sollix i Druvane"
    znacznik(cbDoSollix, lo.DoSollix);
    tekst(deKatalogSollix, lo.Sollix);
    znacznik(cbKontrahzDruvane, ws.KontrahzDruvane);
    tekst(deKatalogDruvane, lo.Druvane);

    // "Logo i kod QR"
    znacznik(cbLogo, ws.DrukowacLogo);
    tekst(feLogo, lo.PlikLogo);
    liczba(rxseMarginesLogo, ws.MarginesLogo);
    liczba(rxseOdstepLogo, ws.OdstepLogo);
    znacznik(cbPokazLogoNaPodgladzie, ws.LogoNaPodgladzie);
    znacznik(cbDrukowacQRCode, ws.DrukowacQRCode);
    liczba(rxsepktMarginesDolny, ws.pktMarginesDolny);

    // "Wygląd"
    liczba(rxseWysokoscDolnegoPaska, lo.WysokoscDolnegoPaska);
    znacznik(cbPodgladTowarow, lo.PodgladTowarow);
    znacznik(cbWylaczKolorRejestr, lo.WylaczKolorRejestr);
    znacznik(cbPlatnikOdbiorcawRejestrze, ws.PlatnikOdbiorcawRejestrze);

    // "JPK"
    auto& jpk = u.JPK;
    znacznik(cbNieDodawajSamofaktDoJPKFA, jpk.NieDodawajSamofaktDoJPKFA);
    znacznik(cbPokazujGTU, jpk.PokazujJPKGTU);
    znacznik(cbKodyGTUNaFakturze, jpk.KodyGTUNaFakturze);
    znacznik(cbKategoriaTowarowJakoGTU, jpk.KategoriaTowarowJakoGTU);
}

void TfrmDaneSprzedawcy::WczytajUstawienia()
{
    // Runs before the dialog is shown. The handlers that ask Widoczne() first therefore stay
    // silent, and no warning appears for values that are only being loaded.
    for (const Wiazanie& w : wiazania_) w.wczytaj();
    // This setting has no control in the dialog, so it is read directly from the settings.
    const bool rozszerzone = Ustawienia.Wspolne.RozszerzNazwaKontrah;
    for (QWidget* w : std::initializer_list<QWidget*>{edtNazwaWystawcy4, edtNazwaWystawcy5, lblNazwaWystawcy4,
                                                      lblNazwaWystawcy5})
        w->setVisible(rozszerzone);
    // Called explicitly although the boxes are connected to it: toggled is sent only on a change,
    // so a box that was unticked and loads as unticked would leave its dependent controls in their
    // initial state.
    UstawZalezne();
    // Needed for the same reason: a count of 1 equals the starting value of the box, so
    // valueChanged is not sent and the label would stay empty.
    UstawOpisKopii();
    // The page is chosen first, because edtNazwa1 lies on it and can take the focus only on the
    // visible page.
    PageControl1->setCurrentIndex(0);
    edtNazwa1->setFocus();
}

void TfrmDaneSprzedawcy::ZapiszUstawienia()
{
    // A full copy, made before the bindings overwrite the settings. All the comparisons below
    // depend on this order; taken one line later, the copy would equal the new values and no
    // change would be noticed.
    const TUstawienia stare = Ustawienia;
    // From here on Ustawienia holds the new values, and the code below only reports them or
    // corrects what cannot stay.
    for (const Wiazanie& w : wiazania_) w.zapisz();
    auto& ws = Ustawienia.Wspolne;
    const auto& sw = stare.Wspolne;

    // The setting is already changed here; the message tells the user that the other database is
    // used only after a restart.
    if (ws.KontrahzDruvane != sw.KontrahzDruvane) {
        ZapiszLog(QString(), QStringLiteral("Korzystanie z bazy Druvane"),
                  QStringLiteral("zostało zmienione na ") + JedenZero(ws.KontrahzDruvane));
        KomunikatSystemowy(QStringLiteral("Wybrano inną bazę danych kontrahentów.\r\nZmiana odniesie skutek dopiero "
                                          "po ponownym\r\nuruchomieniu programu Tessavo."),
                           QStringLiteral("UWAGA zmiana bazy kontrahentów !"), kUwaga);
    }
    // The log gets both values. Going from 4 to 2 places shows two messages, first the warning
    // about differences in earlier documents and then the one about the restart. Going from 2 to 4
    // shows only the second.
    if (ws.CenaIloscMiejsc != sw.CenaIloscMiejsc) {
        ZapiszLog(QStringLiteral("Zmieniono ilość miejsc po"), QStringLiteral("przecinku w cenie jednostkowej"),
                  QStringLiteral("z %1 na %2").arg(sw.CenaIloscMiejsc).arg(ws.CenaIloscMiejsc));
        // Only a smaller number of places can round prices already entered, so the warning is not
        // given when the number grows.
        if (ws.CenaIloscMiejsc < sw.CenaIloscMiejsc)
            KomunikatSystemowy(QStringLiteral("Zmniejszono liczbę miejsc po przecinku\r\ndla ceny jednostkowej. "
                                              "Mogą zaistnieć\r\nróżnice rzędu groszy dla wystawionych \r\nwcześniej "
                                              "dokumentów !"),
                               kTytulMiejsc, kUwaga);
        KomunikatSystemowy(QStringLiteral("Zmiana odniesie skutek dopiero\r\npo ponownym uruchomieniu programu "),
                           kTytulMiejsc, kUwaga);
    }
    if (ws.DodatkowaPlatnosc != sw.DodatkowaPlatnosc) {
        ZapiszLog(QString(), QStringLiteral("Dodano nową"), QStringLiteral("płatność: ") + ws.DodatkowaPlatnosc);
        KomunikatSystemowy(QStringLiteral("Dodano nowy rodzaj płatności.\r\nZmiana odniesie skutek dopiero po "
                                          "ponownym\r\nuruchomieniu programu Tessavo."),
                           QStringLiteral("UWAGA nowy rodzaj płatności !"), kUwaga);
    }
    // Only logged: the user was already warned by the handler in PolaczZdarzenia() when clicking
    // the choice.
    if (ws.NumeracjaRoczna != sw.NumeracjaRoczna)
        ZapiszLog(QStringLiteral("!! Zmieniono numerację dokumentów !!"),
                  ws.NumeracjaRoczna ? QStringLiteral("!! na narastającą w roku !!")
                                     : QStringLiteral("!! na narastającą w miesiącu !!"),
                  QString());
    // Taken after the bindings ran, so this is the new status; the old one is in `stare`.
    const bool zwolniony = Ustawienia.Sprzedawca.ZwolnionyzVAT;
    if (zwolniony != stare.Sprzedawca.ZwolnionyzVAT) {
        // the goods grid's columns differ for a seller outside VAT
        std::error_code ec;
        // The stored column layout was made for the other set of columns, so it is dropped instead
        // of being applied to the wrong ones.
        const fs::path kolumny =
            tessavo::pliki::rozwiaz(fs::path(KatalogRoboczy.toStdString()) / "TowaryCol.dat");
        // The overload with an error code does not throw, so a file that was never written does
        // not break off the save. The result is not looked at, because the change of status must
        // be logged either way.
        fs::remove(kolumny, ec);
        ZapiszLog(QStringLiteral("!! Zmieniono status firmy !!"),
                  zwolniony ? QStringLiteral("!! na zwolnioną z VAT !!") : QStringLiteral("!! na rozliczajacą VAT !!"),
                  QString());
    }
    // Here and in the two checks below only a message is shown; nothing goes to the log.
    if (Ustawienia.Sprzedawca.FakturaRolnicza != stare.Sprzedawca.FakturaRolnicza)
        KomunikatSystemowy(kPoRestarcie, QStringLiteral("Zmiana z/na fakturę rolniczą"), kUwaga);
    if (ws.VatOdSumyNetto != sw.VatOdSumyNetto) KomunikatSystemowy(kPoRestarcie, QStringLiteral("UWAGA"), kUwaga);
    if (ws.DodatkoweAdnotacjeDlaKorekty != sw.DodatkoweAdnotacjeDlaKorekty)
        KomunikatSystemowy(QStringLiteral("Zmiana odniesie skutek dopiero\r\npo ponownym uruchomieniu programu."),
                           QStringLiteral("Zmiana adnotacji dla ridoziz korygującej"), kUwaga);
    // Checked on every save, not only when the logo settings changed, since the file may have
    // disappeared in the meantime.
    if (ws.DrukowacLogo) {
        const QString plik = Ustawienia.Lokalne.PlikLogo;
        // A path of blanks alone counts as no file, so it is ruled out before the disk is asked.
        const bool jest = !plik.trimmed().isEmpty() && tessavo::pliki::istnieje(fs::path(plik.toStdString()));
        if (!jest) {
            PokazBlad(QStringLiteral("Logo nie będzie drukowane, brak pliku: ") + plik, TytulBledu, FlagiBledu);
            // Switches the printing off in the settings already written by the bindings.
            // EdytujUstawienia() stores them on disk after this method, so the corrected value is
            // the one that lasts.
            ws.DrukowacLogo = false;
        }
    }
}

// ---- Handlers -------------------------------------------------------------------

void TfrmDaneSprzedawcy::PolaczZdarzenia()
{
    // One handler for both buttons. It is connected to clicked, which comes from the user's action
    // and not from setChecked(), so loading the settings does not trigger it. It only warns: the
    // flag itself is written by the binding when the dialog is accepted.
    auto numeracja = [this] {
        if (!Widoczne()) return;
        KomunikatSystemowy(
            QStringLiteral("Ustawienie sposobu numeracji powinno być wykonane TYLKO\r\nna początku, przed rozpoczęciem "
                           "eksploatacji programu.\r\nZmiana w trakcie użytkowania może spowodować błędy\r\nw numeracji "
                           "kolejnych dokumentów.\r\n\r\nAby nie dopuścić do zmiany należy wcisnąć ANULUJ "
                           "przy\r\nzamykaniu okna DANE SPRZEDAWCY I INNE USTAWIENIA."),
            QStringLiteral("Zmiana sposobu numeracji dokumentów !"), kUwaga);
    };
    connect(rbMiesiac, &QRadioButton::clicked, this, numeracja);
    connect(rbRok, &QRadioButton::clicked, this, numeracja);
    // Connected separately from the numbering warning because the text differs. The related log
    // entry and the removal of the column layout wait until ZapiszUstawienia().
    connect(cbZwolnionyVAT, &QCheckBox::clicked, this, [this] {
        if (!Widoczne()) return;
        KomunikatSystemowy(
            QStringLiteral("Ustawienie to wykonanuje się PRZEWAŻNIE na początku\r\nprzed rozpoczęciem eksploatacji "
                           "programu. Zmiana w trakcie\r\nużytkowania może być podyktowana WYŁĄCZNIE "
                           "potrzebą\r\nwystawiania dokumentów dla wielu, różnych sprzedawców.\r\n\r\nAby nie dopuścić "
                           "do zmiany należy wcisnąć ANULUJ przy\r\nzamykaniu okna DANE SPRZEDAWCY I INNE USTAWIENIA."),
            QStringLiteral("Zmiana statusu firmy !"), kUwaga);
    });
    connect(cbOdBrutto, &QCheckBox::clicked, this, [this](bool zaznaczony) {
        // Advice is given only when the box is being ticked; going back to net prices needs none.
        if (!Widoczne() || !zaznaczony) return;
        PokazInformacje(QStringLiteral("W przypadku wprowadzania cen w wartościach brutto\r\nwskazane jest ustawienie "
                                       "w zakładce PARAMETRY liczby\r\nILOŚĆ MIEJSC PO PRZECINKU DLA CENY "
                                       "JEDNOSTKOWEJ\r\nna wartość 4."));
    });
    // The check is made when the user leaves the field and not at every key, so a pattern can be
    // typed and corrected without interruption.
    edtSystemNumer->installEventFilter(this);
    edtSystemNumerKor->installEventFilter(this);
    // Keeps the noun beside the number in step with it, also while the settings are being loaded.
    connect(rxseEgzemplarze, &QSpinBox::valueChanged, this, [this] { UstawOpisKopii(); });
    // These are the boxes that UstawZalezne() reads. When a new dependency is added there, its box
    // belongs in this list, or the dependent control will follow only after the next load.
    for (QCheckBox* c : {cbOddzielneKor, cbDoRejestru, cbWalutowa, cbKontrahzDruvane})
        connect(c, &QCheckBox::toggled, this, [this] { UstawZalezne(); });

    // The slots are wrapped in lambdas because the handlers take no argument while clicked carries
    // the state of the button.
    connect(btnLista, &QPushButton::clicked, this, [this] { ListaSprzedawcyClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { ListaWystawcyClick(); });
    connect(sbLista, &QToolButton::clicked, this, [this] { WybierzFormularzClick(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { ListaDrukarekClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { UstawHaslo(this); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { DaneJpkFaClick(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { KodyGtuClick(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ZmianaStyluClick(); });
    // Both folder buttons share WybierzKatalog(); they differ in the field they fill, the title
    // and the object name of the dialog.
    connect(btnKatalogSollix, &QToolButton::clicked, this, [this] {
        WybierzKatalog(deKatalogSollix, QStringLiteral("Wskaż folder programu Sollix"),
                       QStringLiteral("dlgKatalogSollix"));
    });
    connect(btnKatalogDruvane, &QToolButton::clicked, this, [this] {
        WybierzKatalog(deKatalogDruvane, QStringLiteral("Wskaż folder programu Druvane"),
                       QStringLiteral("dlgKatalogDruvane"));
    });
    connect(btnPlikLogo, &QToolButton::clicked, this, [this] { WybierzLogo(); });
}

bool TfrmDaneSprzedawcy::Widoczne() const
{
    // False while the dialog is being built and loaded, which is how the handlers tell the user's
    // changes from those made by the program.
    return isVisible();
}

bool TfrmDaneSprzedawcy::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    // The cast is allowed because the object has just been compared with the two line edits that
    // have this filter installed.
    if (zdarzenie->type() == QEvent::FocusOut && (obiekt == edtSystemNumer || obiekt == edtSystemNumerKor))
        SprawdzWzorzec(static_cast<QLineEdit*>(obiekt));
    // The event is always passed on, never swallowed, so the field still does its own work on
    // losing the focus.
    return QDialog::eventFilter(obiekt, zdarzenie);
}

void TfrmDaneSprzedawcy::SprawdzWzorzec(const QLineEdit* pole)
{
    // Focus can also leave a field while the dialog is being hidden; no warning is wanted then.
    if (!Widoczne()) return;
    const QString t = pole->text();
    // One digit anywhere is enough. "7/2017" and "NN/2017" both bring the warning, while
    // "NN/MM/RRRR" passes. The text is left as typed, so the user may still keep it.
    if (std::any_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        PokazOstrzezenie(QStringLiteral("Ustawianie we wzorcu numeracji konkretnego numeru np. 7/2017 jest błędem. "
                                        "Powinien tam znaleź się ogólny szablon np. NN/RRRR"));
}

void TfrmDaneSprzedawcy::UstawZalezne()
{
    // Hiding the field does not clear it: the pattern for corrections is still saved and comes
    // back when the box is ticked again.
    const bool korekty = cbOddzielneKor->isChecked();
    edtSystemNumerKor->setVisible(korekty);
    lblSystemNumerKor->setVisible(korekty);
    // The dependent boxes below are disabled without being unticked. Their state is saved as it
    // stands, so code that reads these settings should check the main option as well.
    cbWgDatyDostawy->setEnabled(cbDoRejestru->isChecked());
    cbPrzeliczajNaPln->setEnabled(cbWalutowa->isChecked());
    const bool druvane = cbKontrahzDruvane->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{deKatalogDruvane, btnKatalogDruvane, lblKatalogDruvane})
        w->setEnabled(druvane);
}

void TfrmDaneSprzedawcy::UstawOpisKopii()
{
    // Polish needs three forms: 1 egzemplarz, 2 to 4 egzemplarze, 5 and more egzemplarzy. The
    // simple rule is enough for the range 1 to 9; with a higher limit it would fail, for example
    // at 22, which takes egzemplarze again.
    const int n = rxseEgzemplarze->value();
    lblKopie->setText(n == 1   ? QStringLiteral("egzemplarz")
                      : n <= 4 ? QStringLiteral("egzemplarze")
                               : QStringLiteral("egzemplarzy"));
}

void TfrmDaneSprzedawcy::ListaSprzedawcyClick()
{
    const auto k = WybierzKontrahenta(uslugi_);
    // No choice or a failed read leaves all the fields as they were.
    if (!k) return;
    // All the seller fields are replaced, including those that are empty for the chosen
    // contractor, so nothing of the previous seller remains. Only three name lines exist here, so
    // the fourth and fifth of the contractor are not taken over.
    edtNazwa1->setText(k->nazwa[0]);
    edtNazwa2->setText(k->nazwa[1]);
    edtNazwa3->setText(k->nazwa[2]);
    edtAdres->setText(k->adres);
    edtNIP->setText(k->nip);
    edtBank->setText(k->bank);
    edtKonto->setText(k->konto);
    edtTelefony->setText(k->telefony);
    edtMiejWystaw->setText(k->miejsce);
    edtOsobaUpow->setText(k->osoba);
    edtNrDowodu->setText(k->identyfikator);
    const bool bezNip = k->nip.trimmed().isEmpty();
    // A seller without a tax number is expected to be exempt, and one with a number not to be. The
    // reminder appears when the box says otherwise: no number and an unticked box, or a number and
    // a ticked box. The box itself is left to the user.
    if (bezNip != cbZwolnionyVAT->isChecked())
        KomunikatSystemowy(QStringLiteral("Proszę ustawić parametr PODMIOT ZWOLNIONY Z VAT stosownie do sytuacji dla: ")
                               + k->nazwa[0],
                           QStringLiteral("Ustawienie VAT"), PrzyciskiOK | IkonaInformacja);
}

void TfrmDaneSprzedawcy::ListaWystawcyClick()
{
    const auto k = WybierzKontrahenta(uslugi_);
    if (!k) return;
    // The array maps the five name lines to their fields in order, so its length has to match
    // Kontrahent::nazwa.
    QLineEdit* nazwy[] = {edtNazwaWystawcy1, edtNazwaWystawcy2, edtNazwaWystawcy3, edtNazwaWystawcy4,
                          edtNazwaWystawcy5};
    for (int i = 0; i < 5; ++i) nazwy[i]->setText(k->nazwa[i]);
    edtAdresWystawcy->setText(k->adres);
    edtNIPWystawcy->setText(k->nip);
}

void TfrmDaneSprzedawcy::WybierzFormularzClick()
{
    QFileDialog okno(this, QStringLiteral("Wybierz formularz wydruku"), KatalogFormularzy);
    okno.setObjectName(QStringLiteral("dlgFormularz"));
    okno.setFileMode(QFileDialog::ExistingFile);
    // The kind of form follows the box as it stands in the dialog, not the saved setting, so a
    // status just changed already offers the right files.
    okno.setNameFilter(cbZwolnionyVAT->isChecked() ? QStringLiteral("Formularze (*.rch)")
                                                   : QStringLiteral("Formularze (*.fkt)"));
    const QString plik = WykonajWybor(okno);
    // Only the file name is kept, without the folder; the dialog starts in KatalogFormularzy.
    if (!plik.isEmpty()) edtMainFormWydruk->setText(QFileInfo(plik).fileName());
}

void TfrmDaneSprzedawcy::ListaDrukarekClick()
{
    const auto& drukarki = uslugi_.Drukarki;
    // The context's list comes first, which lets it replace the system's printers; without one Qt
    // is asked directly.
    const QStringList nazwy = drukarki ? drukarki() : QPrinterInfo::availablePrinterNames();
    // One message per printer, numbered from 0 as in the list. With no printers the loop does not
    // run and nothing is shown.
    for (qsizetype i = 0; i < nazwy.size(); ++i)
        PokazInformacje(QString::number(i) + QStringLiteral(". ") + nazwy[i], QStringLiteral("Lista drukarek"));
}

void TfrmDaneSprzedawcy::DaneJpkFaClick()
{
    // The # separates the captions of the two choices, and the answer is the number of the chosen
    // one, counted from 1. That number is passed on unchanged as the part to edit, so the order of
    // the captions must match the parts.
    const int odp = WybierzOdpowiedz(QStringLiteral("Dane dla JPK FA podstawiane przy tworzeniu nowego dokumentu"),
                                     QStringLiteral("Dane uzupełniające JPK FA"),
                                     QStringLiteral("Dane uzupełniające (część 1)#Dane uzupełniające (część 2)"));
    const auto& edytuj = uslugi_.EdytujDomyslneJpkFa;
    // Another answer, or a context without this editor, does nothing.
    if ((odp == 1 || odp == 2) && edytuj) edytuj(odp);
}

void TfrmDaneSprzedawcy::KodyGtuClick()
{
    // The window of codes works on the settings, not on this dialog, so the current state of the
    // box is handed over first.
    Ustawienia.JPK.PokazujJPKGTU = cbPokazujGTU->isChecked();
    // the main window's context puts in its document's internal-document flag
    bool wewnetrzny = false;
    // Taken back into the box because the binding of cbPokazujGTU later writes the box over the
    // setting; without this line a change made in the other window would be lost on saving.
    if (EdytujKodyGTU(uslugi_, wewnetrzny)) cbPokazujGTU->setChecked(Ustawienia.JPK.PokazujJPKGTU);
}

void TfrmDaneSprzedawcy::ZmianaStyluClick()
{
    const QString styl = WybierzStyl();
    // An empty name means no choice. Picking the style already set is ignored as well, so no
    // message about a restart appears without a reason.
    if (styl.isEmpty() || styl == NazwaStylu) return;
    // Set at once, outside the bindings, so it does not wait for the dialog to be accepted.
    NazwaStylu = styl;
    PokazInformacje(QStringLiteral("Zmieniono styl na \"") + styl
                    + QStringLiteral("\", ale zmiana odniesie skutek dopiero po ponownym uruchomienu programu."));
}

void TfrmDaneSprzedawcy::WybierzKatalog(QLineEdit* pole, const QString& tytul, const QString& nazwaOkna)
{
    // Starts in the folder already entered, so a small correction does not begin from scratch.
    QFileDialog okno(this, tytul, pole->text());
    // Each dialog gets its own object name, so the two uses of this method can be told apart.
    okno.setObjectName(nazwaOkna);
    okno.setFileMode(QFileDialog::Directory);
    // Files are left out of the view, since only a folder can be the answer.
    okno.setOption(QFileDialog::ShowDirsOnly, true);
    const QString katalog = WykonajWybor(okno);
    if (!katalog.isEmpty()) pole->setText(katalog);
}

void TfrmDaneSprzedawcy::WybierzLogo()
{
    const QString biezacy = feLogo->text();
    // Starts next to the current logo. Without one, an empty path leaves the starting folder to
    // Qt.
    QFileDialog okno(this, QStringLiteral("Plik loga (BMP)"),
                     biezacy.isEmpty() ? QString() : QFileInfo(biezacy).absolutePath());
    okno.setObjectName(QStringLiteral("dlgPlikLogo"));
    okno.setFileMode(QFileDialog::ExistingFile);
    okno.setNameFilter(QStringLiteral("Pliki map bitowych (*.bmp)"));
    const QString plik = WykonajWybor(okno);
    // The full path is kept here, unlike the form's bare file name. Whether the file exists is
    // checked again on saving, because the path may also be typed by hand.
    if (!plik.isEmpty()) feLogo->setText(plik);
}

// ---- Entry ----------------------------------------------------------------------

bool EdytujUstawienia(QWidget* wlasciciel, const Uslugi& uslugi)
{
    // Declared outside the block below, so that the dialog outlives the wait cursor and is
    // destroyed when this function returns.
    std::unique_ptr<TfrmDaneSprzedawcy> okno;
    {
        // only while it is built: the user then works with a normal cursor
        KursorOczekiwania kursor;
        okno = std::make_unique<TfrmDaneSprzedawcy>(WlascicielOkna(wlasciciel), uslugi);
        // Loading is a separate step after construction and must come before the dialog is run;
        // otherwise an accepted dialog would write its empty controls over the settings.
        okno->WczytajUstawienia();
    }
    // Returning false tells the caller that the dialog was not accepted; neither the save nor the
    // write to disk below has run.
    if (SerwisKomunikatowProgramu().WykonajOkno(*okno) != QDialog::Accepted) return false;
    // Before the write to disk, because this step may still correct the new values, as it does
    // with a missing logo file.
    okno->ZapiszUstawienia();
    // confirmed: on disk now, not only at the program's close
    ZapiszPotwierdzoneUstawienia();
    // Tells the caller that the settings were taken over, so that whatever depends on them can be
    // refreshed.
    return true;
}
