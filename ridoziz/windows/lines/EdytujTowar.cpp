/*
 * Runs the modal editor for one goods line of a document, or for one record of the goods file when
 * trybKartoteki is set. EdytujPozycje builds the window, Wczytaj copies the caller's buffer into
 * the edits and into the calculator r_, and Oddaj writes back after the user accepts. In between,
 * an edit's change handler stores the typed value in r_, the quantity, discount, price and rate
 * handlers also let r_ recalculate, and the results are copied back to the edits. The flag laduje_
 * silences the rate handler while code fills the controls. The goods table stays open for the
 * window's life and is shared by loading, picking and adding, each of which sets the index tag
 * before it searches.
 */
#include "EdytujTowar.h"
#include "Konwersje.h"

#include "Formaty.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Liczniki.h"
#include "Listy.h"
#include "OknaDodatkowe.h"
#include "OknaKomunikatow.h"
#include "PoleLiczbowe.h"
#include "Pliki.h"
#include "Pomocnicze.h"
#include "TagiTabel.h"
#include "TowaryDane.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using tessavo::Money;

namespace {

using konwersje::P;
using konwersje::S;
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Limits the configured number of price decimals to what Money can hold, so a setting of -1 gives
// 0. The calculator and the price edits both take their decimals from here and therefore agree.
int MiejscaCeny() { return std::clamp(Ustawienia.Wspolne.CenaIloscMiejsc, 0, Money::MaksMiejsc); }

// A handler never lets an arithmetic error escape into the event loop: an
// absurd value typed in one edit is refused at OK, not by a crash.
void Bezpiecznie(const std::function<void()>& f)
{
    // Assignments f made before throwing are not rolled back. The callers carry on and display
    // whatever r_ holds at that point.
    try {
        f();
    } catch (const std::exception&) {
    }
}

// Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so exclusivity is
// lifted for the moment of the change. Without that the two kind buttons could not both be left
// empty.
void Odznacz(QRadioButton* r)
{
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
}

// Builds the search key for the TOWAR1 tag: the three name lines, lower-cased, each fitted to the
// width of its own field and joined. The widths are read from the table, not from the edits' limit
// of 50, so the key follows the table's structure.
QString KluczNazwy(const xb::Tabela& t, const QString& t1, const QString& t2, const QString& t3)
{
    return DopasujDoSzerokosci(t1.toLower(), QStringLiteral("L"), t.szerokosc("TOWAR1"))
           + DopasujDoSzerokosci(t2.toLower(), QStringLiteral("L"), t.szerokosc("TOWAR2"))
           + DopasujDoSzerokosci(t3.toLower(), QStringLiteral("L"), t.szerokosc("TOWAR3"));
}

const QString TytulDodania = QStringLiteral("Dodanie towaru do kartoteki");

// A row shown in an open window does not make it grow when another row's
// height follows its width (the wrapped note): the rows are squeezed instead.
void RozciagnijDoTresci(QWidget& okno)
{
    // Before the window is shown there is nothing to correct, because Qt sizes it to its layout on
    // first show.
    if (!okno.isVisible() || !okno.layout()) return;
    // Showing a child only posts a layout request. Activating the layout now makes the heights
    // below include the row that has just appeared.
    okno.layout()->activate();
    // heightForWidth gives -1 when the layout's height does not depend on its width, and then the
    // minimum height decides. The window only grows: at 600 high a need of 640 resizes it, a need
    // of 560 leaves it.
    const int potrzeba = std::max(okno.heightForWidth(okno.width()), okno.layout()->totalMinimumSize().height());
    if (potrzeba > okno.height()) okno.resize(okno.width(), potrzeba);
}

}  // namespace

// ---- Building --------------------------------------------------------------------

TfrmEdytujTowar::TfrmEdytujTowar(bool trybKartoteki, bool edycja, QWidget* wlasciciel, const Uslugi& uslugi)
    : QDialog(wlasciciel),
      uslugi_(uslugi),
      trybKartoteki_(trybKartoteki),
      r_(UstawieniaEdytora{MiejscaCeny(), Ustawienia.Wspolne.ZaokraglajWartoscNetto,
                           Ustawienia.Sprzedawca.ZwolnionyzVAT})
{
    // The calculator received its decimals, net rounding and VAT exemption in the initialiser
    // list, so settings changed while the window is open do not reach it.
    setObjectName("frmEdytujTowar");
    setWindowTitle((edycja ? QStringLiteral("Edycja ") : QStringLiteral("Przeglądanie "))
                   + (trybKartoteki ? QStringLiteral("kartoteki towarów i usług") : QStringLiteral("pozycji ridoziz")));
    // The controls must exist before UkladWgUstawien hides, relabels and moves them. Building them
    // ahead of the table also keeps the window complete when opening the table throws.
    ZbudujOkno();

    // The goods table as the goods window prepares it; without it the editor
    // still edits the line, only the goods commands report why they cannot work.
    try {
        // The preparation has to come before the opening, and a failure in either step ends in the
        // same catch with towary_ not open.
        OknaDodatkoweProgramu(uslugi_).PrzygotujTowary(QStringLiteral("podczas dodawania do kartoteki"));
        towary_ = xb::Tabela::otworz(P(KatalogDanych), "Towary", xb::Tryb::Wspolny, &xb::tagiTowarow(), "KOD");
    } catch (const std::exception& e) {
        // The reason is kept rather than shown, so the user hears of it only on trying to add
        // goods to the file, in DodajDoKartoteki.
        bladTowarow_ = Q(e.what());
    }
    UkladWgUstawien();
}

TfrmEdytujTowar::~TfrmEdytujTowar() { towary_.zamknij(); }

// Creates the controls, lays them out and connects them. Object names repeat the field names, and
// the pairing edtX with lblX matters beyond tests: accept() finds a field's caption through it.
// The controls have the dialog as parent, so Qt deletes them with it.
void TfrmEdytujTowar::ZbudujOkno()
{
    const int cena = MiejscaCeny();
    auto etykieta = [this](const char* nazwa, const QString& tekst) {
        auto* l = new QLabel(tekst, this);
        l->setObjectName(nazwa);
        return l;
    };
    auto tekst = [this](const char* nazwa, int dlugosc) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nazwa);
        e->setMaxLength(dlugosc);
        return e;
    };
    // The range given here is also what accept() quotes when it refuses a value. The sample text
    // reserves room for eight integer digits with group spaces, four decimals and a sign.
    auto pole = [this](const char* nazwa, PoleLiczbowe::Rodzaj rodzaj, int miejsc, double min, double max,
                       bool stale = true) {
        auto* e = new PoleLiczbowe(rodzaj, this);
        e->setObjectName(nazwa);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-99 999 999,0000")));
        e->ustawFormat(miejsc, true, stale);
        e->ustawZakres(min, max);
        return e;
    };
    auto przycisk = [this](const char* nazwa, const QString& napis) {
        auto* b = new QPushButton(napis, this);
        b->setObjectName(nazwa);
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could trigger
        // a helper button such as "oblicz". Only bbtnOK gets the property back further down.
        b->setAutoDefault(false);
        return b;
    };
    using R = PoleLiczbowe::Rodzaj;

    edtTowar1 = tekst("edtTowar1", 50);
    edtTowar2 = tekst("edtTowar2", 50);
    edtTowar3 = tekst("edtTowar3", 50);
    btnListaTowarow = przycisk("btnListaTowarow", QStringLiteral("lista"));
    lblNazwaTowaru = etykieta("lblNazwaTowaru", QString());
    lblNazwaTowaru->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    lblNazwaTowaru->hide();
    edtKategoria = tekst("edtKategoria", 3);
    edtSWW = tekst("edtSWW", 20);
    cbJM = new QComboBox(this);
    cbJM->setObjectName("cbJM");
    // Units outside the list may be typed. lineEdit() returns null until the combo is editable, so
    // this must precede the length limit.
    cbJM->setEditable(true);
    cbJM->addItems(ListaJednostek());
    cbJM->lineEdit()->setMaxLength(7);
    lblVAT = etykieta("lblVAT", QStringLiteral("Stawka VAT [%]:"));
    cbVAT = new QComboBox(this);
    cbVAT->setObjectName("cbVAT");
    cbVAT->addItems(ListaStawekVAT());
    rbTowar = new QRadioButton(QStringLiteral("towar"), this);
    rbTowar->setObjectName("rbTowar");
    rbUsluga = new QRadioButton(QStringLiteral("usługa"), this);
    rbUsluga->setObjectName("rbUsluga");
    lblKodJPK = etykieta("lblKodJPK", QStringLiteral("Kod JPK VAT:"));
    edtKodJPK = tekst("edtKodJPK", 4);
    btnListaJPK = przycisk("btnListaJPK", QStringLiteral("lista"));

    lblIlosc = etykieta("lblIlosc", QStringLiteral("Ilość:"));
    edtIlosc = pole("edtIlosc", R::Liczba, 6, -999999, 999999, false);
    lblUpust = etykieta("lblUpust", QStringLiteral("Upust [%]:"));
    edtUpust = pole("edtUpust", R::Liczba, 1, -99, 99, false);
    lblKwotaUpustu = etykieta("lblKwotaUpustu", QStringLiteral("Kwota upustu:"));
    pnlUpust = etykieta("pnlUpust", QString());
    pnlUpust->setFrameShape(QFrame::Panel);
    pnlUpust->setFrameShadow(QFrame::Sunken);
    pnlUpust->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlUpust->setMinimumWidth(90);

    gbCena1 = new QGroupBox(QStringLiteral("Cena jednostkowa I"), this);
    gbCena1->setObjectName("gbCena1");
    lblNetto1 = etykieta("lblNetto1", QStringLiteral("Netto I:"));
    edtNetto1 = pole("edtNetto1", R::Kwota, cena, -99999999, 99999999);
    lblBrutto1 = etykieta("lblBrutto1", QStringLiteral("Brutto I:"));
    edtBrutto1 = pole("edtBrutto1", R::Kwota, cena, -99999999, 99999999);
    btnOblicz1 = przycisk("btnOblicz1", QStringLiteral("oblicz"));
    auto* u1 = new QHBoxLayout(gbCena1);
    for (QWidget* w : std::initializer_list<QWidget*>{lblNetto1, edtNetto1, lblBrutto1, edtBrutto1, btnOblicz1})
        u1->addWidget(w);

    gbCena2 = new QGroupBox(QStringLiteral("Cena jednostkowa II"), this);
    gbCena2->setObjectName("gbCena2");
    lblNetto2 = etykieta("lblNetto2", QStringLiteral("Netto II:"));
    edtNetto2 = pole("edtNetto2", R::Kwota, cena, -99999999, 99999999);
    lblBrutto2 = etykieta("lblBrutto2", QStringLiteral("Brutto II:"));
    edtBrutto2 = pole("edtBrutto2", R::Kwota, cena, -99999999, 99999999);
    btnOblicz2 = przycisk("btnOblicz2", QStringLiteral("oblicz"));
    auto* u2 = new QHBoxLayout(gbCena2);
    for (QWidget* w : std::initializer_list<QWidget*>{lblNetto2, edtNetto2, lblBrutto2, edtBrutto2, btnOblicz2})
        u2->addWidget(w);
    btnPomoc = przycisk("btnPomoc", QStringLiteral("?"));
    btnPomoc->setToolTip(QStringLiteral("Wprowadzanie od ceny brutto"));

    lblWartoscNetto = etykieta("lblWartoscNetto", QStringLiteral("Wartość netto:"));
    // two decimals as every amount, more only when the value can hold more (a
    // price with more decimals and the net value not rounded to the grosz)
    const int miejscaNetto = Ustawienia.Wspolne.ZaokraglajWartoscNetto ? 2 : std::max(2, cena);
    // With four price decimals and no rounding of the net value the field shows four places; with
    // prices in whole units it still shows two.
    edtWartoscNetto = pole("edtWartoscNetto", R::Kwota, miejscaNetto, -1e14, 1e14);
    // The net value is always a result of the calculation. Being read-only also exempts the field
    // from the range check in accept().
    edtWartoscNetto->setReadOnly(true);
    lblWartoscBrutto = etykieta("lblWartoscBrutto", QStringLiteral("Wartość brutto:"));
    edtWartoscBrutto = pole("edtWartoscBrutto", R::Kwota, 2, -1e14, 1e14);

    lblZakup = etykieta("lblZakup", QStringLiteral("Cena zakupu netto -  F3"));
    edtZakup = pole("edtZakup", R::Kwota, cena, -99999999, 99999999);
    btnMarza = przycisk("btnMarza", QStringLiteral("Licz VAT/brutto od marży"));
    // The purchase price and margin button start hidden, and F3 reveals them through
    // PrzelaczZakup.
    lblZakup->hide();
    edtZakup->hide();
    btnMarza->hide();
    lblTluszcz = etykieta("lblTluszcz", QStringLiteral("Tłuszcz:"));
    edtTluszcz = pole("edtTluszcz", R::Kwota, 2, -99999999, 99999999);
    lblTluszcz->hide();
    edtTluszcz->hide();

    chbEwidencja = new QCheckBox(this);
    chbEwidencja->setObjectName("chbEwidencja");
    lblStan = etykieta("lblStan", QStringLiteral("Aktualny stan magazynowy:"));
    edtStan = pole("edtStan", R::Liczba, 4, -1e12, 1e12, false);

    lblUwaga = etykieta("lblUwaga",
                        QStringLiteral("==== UWAGA ====>  Pozycja z ilością 0 jest dalszym ciągiem nazwy "
                                       "poprzedniej pozycji dokumentu - tak wprowadza się długie opisy."));
    lblUwaga->setWordWrap(true);

    btnDodajDoKartoteki = przycisk("btnDodajDoKartoteki", QStringLiteral("Dodaj do kartoteki \"Towary i usługi\""));
    bbtnOK = przycisk("bbtnOK", QStringLiteral("OK - dodaj do ridoziz"));
    bbtnOK->setDefault(true);
    bbtnOK->setAutoDefault(true);
    bbtnAnuluj = przycisk("bbtnAnuluj", QStringLiteral("Anuluj"));

    // the short codes need no more room than their widest text
    const QFontMetrics miara(font());
    edtKodJPK->setMinimumWidth(miara.horizontalAdvance(QStringLiteral("K_00WW")));
    edtKategoria->setMaximumWidth(miara.horizontalAdvance(QStringLiteral("G00WWW")));

    // The grid is created without a parent and is adopted when glowny adds it. It is kept as a
    // member because UkladWgUstawien and Wczytaj place controls into it again.
    siatka_ = new QGridLayout;
    auto* s = siatka_;
    s->addWidget(etykieta("lblNazwa", QStringLiteral("Nazwa towaru/usługi:")), 0, 0);
    s->addWidget(edtTowar1, 0, 1, 1, 4);
    s->addWidget(btnListaTowarow, 0, 5);
    s->addWidget(edtTowar2, 1, 1, 1, 5);
    s->addWidget(edtTowar3, 2, 1, 1, 5);
    s->addWidget(lblNazwaTowaru, 3, 1, 1, 5);
    s->addWidget(etykieta("lblKategoria", QStringLiteral("Kategoria:")), 4, 0);
    s->addWidget(edtKategoria, 4, 1);
    s->addWidget(etykieta("lblSWW", QStringLiteral("PKWiU:")), 4, 2);
    s->addWidget(edtSWW, 4, 3);
    s->addWidget(etykieta("lblJM", QStringLiteral("J.m.:")), 4, 4);
    s->addWidget(cbJM, 4, 5);
    s->addWidget(lblVAT, 5, 0);
    s->addWidget(cbVAT, 5, 1);
    auto* rodzaj = new QHBoxLayout;
    rodzaj->addWidget(rbTowar);
    rodzaj->addWidget(rbUsluga);
    s->addLayout(rodzaj, 5, 2, 1, 2);
    s->addWidget(lblKodJPK, 5, 4);
    auto* jpk = new QHBoxLayout;
    jpk->addWidget(edtKodJPK);
    jpk->addWidget(btnListaJPK);
    s->addLayout(jpk, 5, 5);
    s->addWidget(lblIlosc, 6, 0);
    s->addWidget(edtIlosc, 6, 1);
    s->addWidget(lblUpust, 6, 2);
    s->addWidget(edtUpust, 6, 3);
    s->addWidget(lblKwotaUpustu, 6, 4);
    s->addWidget(pnlUpust, 6, 5);
    s->addWidget(gbCena1, 7, 0, 1, 6);
    // This group spans five of the six columns to leave the last one for the help button.
    s->addWidget(gbCena2, 8, 0, 1, 5);
    s->addWidget(btnPomoc, 8, 5, Qt::AlignLeft | Qt::AlignBottom);
    s->addWidget(lblWartoscNetto, 9, 0);
    s->addWidget(edtWartoscNetto, 9, 1);
    s->addWidget(lblWartoscBrutto, 9, 2);
    s->addWidget(edtWartoscBrutto, 9, 3);
    s->addWidget(lblZakup, 10, 0);
    s->addWidget(edtZakup, 10, 1);
    s->addWidget(btnMarza, 10, 2, 1, 2);
    s->addWidget(lblTluszcz, 11, 0);
    s->addWidget(edtTluszcz, 11, 1);
    s->addWidget(chbEwidencja, 12, 0, 1, 3);
    s->addWidget(lblStan, 12, 3, 1, 2, Qt::AlignRight);
    s->addWidget(edtStan, 12, 5);
    s->addWidget(lblUwaga, 13, 0, 1, 6);

    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(btnDodajDoKartoteki);
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    auto* glowny = new QVBoxLayout(this);
    glowny->addLayout(s);
    glowny->addLayout(przyciski);

    // events of the values
    connect(edtIlosc, &PoleLiczbowe::zmieniono, this, [this] {
        // The typed value must reach r_ before the recalculation, or the totals would be worked
        // out from the previous quantity. The discount and price handlers below follow the same
        // order.
        r_.Ilosc = edtIlosc->liczba();
        ZmianaIlosciUpustuLubCeny2();
    });
    connect(edtUpust, &PoleLiczbowe::zmieniono, this, [this] {
        r_.Upust = edtUpust->liczba();
        ZmianaIlosciUpustuLubCeny2();
    });
    connect(edtNetto2, &PoleLiczbowe::zmieniono, this, [this] {
        r_.Cena2 = edtNetto2->kwota();
        ZmianaIlosciUpustuLubCeny2();
    });
    connect(edtNetto1, &PoleLiczbowe::zmieniono, this, [this] {
        r_.Cena1 = edtNetto1->kwota();
        ZmianaCeny1();
    });
    // These four handlers only record the amount. A typed gross price changes nothing else until
    // "oblicz" is pressed, and a purchase price waits for the margin button.
    connect(edtBrutto1, &PoleLiczbowe::zmieniono, this, [this] { r_.Brutto1 = edtBrutto1->kwota(); });
    connect(edtBrutto2, &PoleLiczbowe::zmieniono, this, [this] { r_.Brutto2 = edtBrutto2->kwota(); });
    connect(edtWartoscBrutto, &PoleLiczbowe::zmieniono, this, [this] { r_.WartoscBrutto = edtWartoscBrutto->kwota(); });
    connect(edtZakup, &PoleLiczbowe::zmieniono, this, [this] { r_.Zakup = edtZakup->kwota(); });
    connect(cbVAT, &QComboBox::currentIndexChanged, this, [this] {
        // The signal also fires when code sets the index. Without this test Wczytaj would
        // recalculate from half-loaded values and replace the stored JPK code.
        if (!laduje_) ZmianaStawki();
    });
    connect(edtKodJPK, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so its position is saved and restored to let the
        // user type in the middle of the code. textEdited is not emitted for setText, so this
        // handler does not call itself.
        const int kursor = edtKodJPK->cursorPosition();
        edtKodJPK->setText(t.toUpper());
        edtKodJPK->setCursorPosition(kursor);
    });
    // textChanged, unlike textEdited, also reports text set by code, so the colour follows stock
    // read from the table.
    connect(edtStan, &QLineEdit::textChanged, this, [this] { UstawKolorStanu(); });
    // QLineEdit has no double-click signal, so the event filter catches the event for this field.
    edtBrutto2->installEventFilter(this);

    connect(btnOblicz1, &QPushButton::clicked, this, &TfrmEdytujTowar::Oblicz1);
    connect(btnOblicz2, &QPushButton::clicked, this, &TfrmEdytujTowar::Oblicz2);
    connect(btnMarza, &QPushButton::clicked, this, &TfrmEdytujTowar::LiczOdMarzy);
    connect(btnPomoc, &QPushButton::clicked, this, &TfrmEdytujTowar::PokazPomoc);
    connect(btnListaTowarow, &QPushButton::clicked, this, &TfrmEdytujTowar::WybierzTowar);
    connect(btnListaJPK, &QPushButton::clicked, this, &TfrmEdytujTowar::WybierzKodJPK);
    connect(btnDodajDoKartoteki, &QPushButton::clicked, this, &TfrmEdytujTowar::DodajDoKartoteki);
    // accept is the override that checks the number fields first, so every OK passes through that
    // check.
    connect(bbtnOK, &QPushButton::clicked, this, &TfrmEdytujTowar::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &TfrmEdytujTowar::reject);
}

// F3 anywhere in the editor: the edits leave it to the window.
void TfrmEdytujTowar::keyPressEvent(QKeyEvent* zdarzenie)
{
    // Only the bare key counts: Shift+F3, for example, goes on to QDialog. Returning here also
    // keeps the handled key from the base class.
    if (zdarzenie->key() == Qt::Key_F3 && zdarzenie->modifiers() == Qt::NoModifier) {
        PrzelaczZakup();
        return;
    }
    QDialog::keyPressEvent(zdarzenie);
}

// For a VAT-exempt seller the rate, the net value and the gross prices disappear. The two net
// price edits stay without captions as plain price fields, and the gross value is relabelled as
// the total.
void TfrmEdytujTowar::UkladWgUstawien()
{
    const bool zwolniony = Ustawienia.Sprzedawca.ZwolnionyzVAT;
    for (QWidget* w : std::initializer_list<QWidget*>{edtBrutto1, edtBrutto2, lblBrutto1, lblBrutto2, btnOblicz1,
                                                      btnOblicz2, lblNetto1, lblNetto2, cbVAT, lblVAT, edtWartoscNetto,
                                                      lblWartoscNetto})
        w->setVisible(!zwolniony);
    lblWartoscBrutto->setText(zwolniony ? QStringLiteral("Razem wartość:") : QStringLiteral("Wartość brutto:"));

    // This has to follow the loop above, whose setVisible(true) for a seller who charges VAT would
    // bring the "oblicz" buttons back.
    if (!Ustawienia.Wspolne.OdBrutto) {
        btnOblicz1->hide();
        btnOblicz2->hide();
        btnPomoc->hide();
        edtBrutto1->setReadOnly(true);
        edtBrutto2->setReadOnly(true);
    }
    // Adding the button to the grid takes it out of the price group's row and puts it directly to
    // the right of the gross value.
    if (Ustawienia.Lokalne.BruttoBtn) siatka_->addWidget(btnOblicz2, 9, 4);
}

// ---- Opening and closing ---------------------------------------------------------

void TfrmEdytujTowar::Wczytaj(const BuforPozycji& b)
{
    // Expected once per window and before it is shown: the hiding below is not undone here, and
    // the first show calculates from what is loaded. Each input goes both into its edit and into
    // r_, so the two start equal.
    laduje_ = true;
    // Anything other than "U", an empty kind included, counts as goods.
    if (b.Rodzaj == u"U") rbUsluga->setChecked(true);
    else rbTowar->setChecked(true);
    const bool rolnicza = Ustawienia.Sprzedawca.FakturaRolnicza;
    lblTluszcz->setVisible(rolnicza);
    edtTluszcz->setVisible(rolnicza);

    if (trybKartoteki_) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblIlosc, edtIlosc, lblUpust, edtUpust, lblKwotaUpustu,
                                                          pnlUpust, lblWartoscNetto, edtWartoscNetto, lblWartoscBrutto,
                                                          edtWartoscBrutto, btnPomoc, btnListaTowarow, lblUwaga,
                                                          btnDodajDoKartoteki})
            w->hide();
        // Stock can be typed only for a record of the file. PrzelaczZakup later uses this
        // read-only state to tell the two modes apart.
        edtStan->setReadOnly(false);
        chbEwidencja->setText(QStringLiteral("ewidencjonować stan magazynowy tego towaru"));
        // no "lista" beside it: line 1 as wide as line 2
        siatka_->addWidget(edtTowar1, 0, 1, 1, 5);
        bbtnOK->setText(QStringLiteral("OK - dodaj do kartoteki"));
    } else {
        edtStan->setReadOnly(true);
        chbEwidencja->setText(QStringLiteral("Odjąć ze stanu magazynowego zadaną ILOŚĆ"));
        // A non-zero code means that the line already comes from the goods file, so there is
        // nothing to add to it.
        if (b.KodTowaru != 0) {
            lblNazwaTowaru->setText(b.Towar1);
            lblNazwaTowaru->show();
            btnDodajDoKartoteki->hide();
        }
        gbCena1->hide();
        gbCena2->setTitle(Ustawienia.Nabywca.OpisDokumentuKorygowanego.contains(u'_')
                              ? QStringLiteral("Korekta ceny jednostkowej (+/-)")
                              : QStringLiteral("Cena jednostkowa"));
        lblNetto2->setText(QStringLiteral("Netto"));
        lblBrutto2->setText(QStringLiteral("Brutto"));
        // With neither button checked Oddaj leaves the buffer's kind alone, so in this mode the
        // kind changes only if the user clicks one.
        Odznacz(rbTowar);
        Odznacz(rbUsluga);
    }

    edtTowar1->setText(b.Towar1);
    edtTowar2->setText(b.Towar2);
    edtTowar3->setText(b.Towar3);
    edtKategoria->setText(b.Kategoria);
    edtSWW->setText(b.SWW);
    cbJM->setCurrentText(b.JM);
    // The rate must match a list entry exactly. Otherwise findText gives -1, nothing is selected
    // and WybranaStawka returns an empty string.
    cbVAT->setCurrentIndex(cbVAT->findText(b.VAT));
    // Copied by hand because laduje_ keeps the combo's handler from doing it.
    r_.Stawka = WybranaStawka();
    r_.Upust = b.Upust;
    edtUpust->ustawLiczbe(b.Upust);
    r_.Cena1 = b.Netto1;
    edtNetto1->ustawKwote(b.Netto1);
    r_.Cena2 = b.Netto2;
    edtNetto2->ustawKwote(b.Netto2);
    r_.WartoscNetto = b.WNetto;
    edtWartoscNetto->ustawKwote(b.WNetto);
    r_.Zakup = b.Zakup;
    edtZakup->ustawKwote(b.Zakup);
    edtTluszcz->ustawKwote(b.Tluszcz);
    r_.Ilosc = b.Ilosc;
    edtIlosc->ustawLiczbe(b.Ilosc);
    chbEwidencja->setChecked(b.ESI);
    edtStan->ustawLiczbe(b.Stan);
    r_.KorektaWartosciBrutto = b.KorekBrut;
    KodWybranegoTowaru = b.KodTowaru;
    rodzaj_ = b.Rodzaj;
    edtKodJPK->setText(b.KodJPK.trimmed().toUpper());
    // A code stored with the line wins; one is derived from the rate only when none was stored.
    if (edtKodJPK->text().isEmpty()) WyprowadzKodJPK();

    // For goods from the file the stock in the buffer may be out of date, so the table's current
    // figure replaces it. If the table is closed, the code is gone or reading fails, the stock
    // controls are hidden instead.
    if (KodWybranegoTowaru != 0) {
        bool jest = false;
        if (towary_.otwarta()) {
            try {
                towary_.ustawTag("KOD");
                jest = towary_.szukaj(static_cast<long long>(KodWybranegoTowaru));
                if (jest) edtStan->ustawLiczbe(towary_.liczba("STAN"));
            } catch (const std::exception&) {
                jest = false;
            }
        }
        if (!jest) {
            chbEwidencja->hide();
            edtStan->hide();
            lblStan->hide();
        }
    }
    UstawKolorStanu();
    laduje_ = false;
}

void TfrmEdytujTowar::showEvent(QShowEvent* zdarzenie)
{
    QDialog::showEvent(zdarzenie);
    // Qt sends a show event again after a minimised window is restored. Running the rest twice
    // would overwrite a gross amount typed but not yet calculated, reset the JPK code and move the
    // focus.
    if (property("pokazany").toBool()) return;
    setProperty("pokazany", true);
    Bezpiecznie([this] { r_.Przelicz(); });
    PokazWartosci();
    // Under self-billing this replaces even a code loaded with the line, so it has to come after
    // Wczytaj.
    if (Samofakturowanie()) edtKodJPK->setText(QStringLiteral("K_42"));
    edtTowar1->setFocus();
}

// Checks the number fields and closes the window only when none is wrong. The first bad one is
// named with its range and gets the focus, and the early return leaves the window open.
void TfrmEdytujTowar::accept()
{
    for (PoleLiczbowe* p : findChildren<PoleLiczbowe*>()) {
        // Fields hidden by the mode or the settings are skipped, since the user could not reach
        // them to correct a value.
        if (!p->isVisibleTo(this) || p->isReadOnly() || p->poprawne()) continue;
        QString nazwa;
        // The caption comes from the naming pairs: "edtZakup" loses its first three characters and
        // becomes "lblZakup".
        if (auto* l = findChild<QLabel*>(QStringLiteral("lbl") + p->objectName().mid(3))) nazwa = l->text();
        // Captions hold more than the name: "Cena zakupu netto -  F3" is reported as "Cena zakupu
        // netto", and "Ilość:" loses its colon.
        nazwa.remove(QStringLiteral("-  F3")).remove(u':');
        PokazBlad(QStringLiteral("Niepoprawna wartość w polu \"") + nazwa.trimmed()
                  + QStringLiteral("\".\r\nDopuszczalny zakres: od ") + FormatujLiczbe(p->minimum(), 0)
                  + QStringLiteral(" do ") + FormatujLiczbe(p->maksimum(), 0) + u'.');
        p->setFocus();
        return;
    }
    QDialog::accept();
}

// Collects the window's contents into b without closing anything, so DodajDoKartoteki can use it
// while the window is still open.
void TfrmEdytujTowar::Oddaj(BuforPozycji& b) const
{
    b.Towar1 = edtTowar1->text();
    b.Towar2 = edtTowar2->text();
    b.Towar3 = edtTowar3->text();
    b.Kategoria = edtKategoria->text();
    b.SWW = edtSWW->text();
    b.JM = cbJM->currentText();
    b.VAT = WybranaStawka();
    b.Upust = edtUpust->liczba();
    b.Netto1 = edtNetto1->kwota();
    b.Netto2 = edtNetto2->kwota();
    // Taken from the calculator and not from the read-only edit, so the display format has no part
    // in the result.
    b.WNetto = r_.WartoscNetto;
    b.Zakup = edtZakup->kwota();
    b.Tluszcz = edtTluszcz->kwota();
    b.Ilosc = edtIlosc->liczba();
    b.ESI = chbEwidencja->isChecked();
    b.Stan = edtStan->liczba();
    b.KodTowaru = KodWybranegoTowaru;
    b.KorekBrut = r_.KorektaBrutto();
    // When neither button is checked b.Rodzaj is left as it came in, which is how a document line
    // keeps its kind.
    if (rbUsluga->isChecked()) b.Rodzaj = QStringLiteral("U");
    else if (rbTowar->isChecked()) b.Rodzaj = QStringLiteral("T");
    b.KodJPK = edtKodJPK->text().trimmed().toUpper();
}

// ---- Values ------------------------------------------------------------------------

QString TfrmEdytujTowar::WybranaStawka() const { return cbVAT->currentIndex() >= 0 ? cbVAT->currentText() : QString(); }

bool TfrmEdytujTowar::Samofakturowanie() const { return Ustawienia.Kontrolki.JPKFA.P_17; }

// Writes back calculated values but not the quantity, discount or net prices. The edit whose
// change started the recalculation is thus left as the user typed it.
void TfrmEdytujTowar::PokazWartosci()
{
    edtBrutto1->ustawKwote(r_.Brutto1);
    edtBrutto2->ustawKwote(r_.Brutto2);
    edtWartoscNetto->ustawKwote(r_.WartoscNetto);
    edtWartoscBrutto->ustawKwote(r_.WartoscBrutto);
    pnlUpust->setText(FormatujLiczbe(r_.KwotaUpustu, 2));
}

// Overwrites the code unconditionally. Callers that must respect an existing code test for an
// empty field first; ZmianaStawki deliberately does not.
void TfrmEdytujTowar::WyprowadzKodJPK()
{
    edtKodJPK->setText(KodJpkZeStawki(WybranaStawka(), Ustawienia.Sprzedawca.ZwolnionyzVAT, Samofakturowanie()));
}

void TfrmEdytujTowar::ZmianaIlosciUpustuLubCeny2()
{
    Bezpiecznie([this] { r_.ZmianaIlosciUpustuLubCeny2(); });
    PokazWartosci();
    // A code typed or loaded earlier survives changes of quantity, discount and price.
    if (edtKodJPK->text().trimmed().isEmpty()) WyprowadzKodJPK();
}

void TfrmEdytujTowar::ZmianaCeny1()
{
    Bezpiecznie([this] { r_.ZmianaCeny1(); });
    edtBrutto1->ustawKwote(r_.Brutto1);
}

// The new rate goes into r_ before the recalculation. The JPK code is then derived afresh even
// over one typed by hand, because it depends on the rate.
void TfrmEdytujTowar::ZmianaStawki()
{
    r_.Stawka = WybranaStawka();
    Bezpiecznie([this] { r_.ZmianaStawki(); });
    PokazWartosci();
    WyprowadzKodJPK();
}

void TfrmEdytujTowar::Oblicz1()
{
    Bezpiecznie([this] { r_.Oblicz1(); });
    edtNetto1->ustawKwote(r_.Cena1);
    edtBrutto1->ustawKwote(r_.Brutto1);
}

// Works from the gross price the handler last stored in r_, following the order given in
// PokazPomoc: rate, quantity and discount first. Both the net price and the totals are then shown
// again.
void TfrmEdytujTowar::Oblicz2()
{
    Bezpiecznie([this] { r_.Oblicz2(); });
    edtNetto2->ustawKwote(r_.Cena2);
    if (edtKodJPK->text().trimmed().isEmpty()) WyprowadzKodJPK();
    edtWartoscBrutto->ustawKwote(r_.WartoscBrutto);
    edtWartoscNetto->ustawKwote(r_.WartoscNetto);
}

// Shows the recalculated gross price and both totals. The net price edit is not rewritten here.
void TfrmEdytujTowar::LiczOdMarzy()
{
    Bezpiecznie([this] { r_.LiczOdMarzy(); });
    edtBrutto2->ustawKwote(r_.Brutto2);
    edtWartoscNetto->ustawKwote(r_.WartoscNetto);
    edtWartoscBrutto->ustawKwote(r_.WartoscBrutto);
}

void TfrmEdytujTowar::PokazPomoc()
{
    PokazInformacje(QStringLiteral("ABY WPROWADZIĆ POZYCJĘ DLA KWOTY BRUTTO należy najpierw:\r\n"
                                   "- wprowadzić stawkę % VAT\r\n- ilość\r\n- upust\r\n\r\n"
                                   "a następnie wpisać CENĘ BRUTTO i wciśnąć OBLICZ."));
}

void TfrmEdytujTowar::PrzelaczZakup()
{
    // isHidden reports the control's own flag, whereas isVisible would also depend on whether the
    // window is shown.
    if (!edtZakup->isHidden()) {
        lblZakup->hide();
        edtZakup->hide();
        btnMarza->hide();
        return;
    }
    lblZakup->show();
    edtZakup->show();
    // The stock field is read-only just for document lines, so the margin button does not appear
    // when a file record is edited.
    if (edtStan->isReadOnly()) btnMarza->show();
    RozciagnijDoTresci(*this);
}

void TfrmEdytujTowar::UstawKolorStanu()
{
    QPalette p = edtStan->palette();
    // The normal colour is taken from the dialog, because the field's own palette may still be red
    // from an earlier negative stock. A stock of -3 is red, 0 is not.
    p.setColor(QPalette::Text, edtStan->liczba() < 0 ? QColor(Qt::red) : palette().color(QPalette::Text));
    edtStan->setPalette(p);
}

bool TfrmEdytujTowar::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    // A double click in gross price II acts like its "oblicz" button. Returning true stops the
    // edit from selecting a word as well. When entry from gross is switched off the field is
    // read-only and the click keeps its usual meaning.
    if (obiekt == edtBrutto2 && zdarzenie->type() == QEvent::MouseButtonDblClick && !edtBrutto2->isReadOnly()) {
        Oblicz2();
        return true;
    }
    return QDialog::eventFilter(obiekt, zdarzenie);
}

// ---- Goods file --------------------------------------------------------------------

void TfrmEdytujTowar::WybierzTowar()
{
    // The goods window returns only a code, and 0 means that nothing was picked. The record is
    // then looked up in this window's own table, and until it is found the line stays unchanged.
    const qint64 kod = OknaDodatkoweProgramu(uslugi_).OtworzTowary(true, QString());
    if (kod == 0 || !towary_.otwarta()) return;
    try {
        towary_.ustawTag("KOD");
        if (!towary_.szukaj(static_cast<long long>(kod))) return;
        const bool zwolniony = Ustawienia.Sprzedawca.ZwolnionyzVAT;
        KodWybranegoTowaru = kod;
        lblNazwaTowaru->setText(Q(towary_.tekst("TOWAR1")));
        lblNazwaTowaru->show();
        btnDodajDoKartoteki->hide();
        // The buttons are hidden but not changed, so a kind already checked is still returned by
        // Oddaj.
        rbTowar->hide();
        rbUsluga->hide();
        RozciagnijDoTresci(*this);

        // Setting the rate must not recalculate yet, as the price is still that of the previous
        // goods. One calculation follows further down, when price and rate are both in place.
        laduje_ = true;
        edtTowar1->setText(Q(towary_.tekst("TOWAR1")));
        edtTowar2->setText(Q(towary_.tekst("TOWAR2")));
        edtTowar3->setText(Q(towary_.tekst("TOWAR3")));
        edtKategoria->setText(Q(towary_.tekst("KATEGORIA")));
        edtSWW->setText(Q(towary_.tekst("SWW")));
        cbJM->setCurrentText(Q(towary_.tekst("JM")));
        // For an exempt seller the record's own rate is ignored and "0" is selected.
        cbVAT->setCurrentIndex(cbVAT->findText(zwolniony ? QStringLiteral("0") : Q(towary_.tekst("VAT"))));
        laduje_ = false;
        chbEwidencja->setChecked(towary_.logiczna("EWIDENCJA"));
        edtStan->ustawLiczbe(towary_.liczba("STAN"));
        // Wczytaj may have hidden these because the line's earlier code was not found in the
        // table.
        for (QWidget* w : std::initializer_list<QWidget*>{chbEwidencja, edtStan, lblStan}) w->show();
        r_.Zakup = towary_.pieniadze("ZAKUP");
        edtZakup->ustawKwote(r_.Zakup);

        const Money cena1 = towary_.pieniadze("JEDN_NETT1");
        const Money cena2 = towary_.pieniadze("JEDN_NETT2");
        const QString kodJPK = Q(towary_.tekst("KODJPK")).trimmed();
        // The user is asked only when both prices are set. With 10.00 and 0 the line gets 10.00 at
        // once, and with two zeros it keeps the price it had.
        if (!cena1.zero() && !cena2.zero()) r_.Cena2 = OknaDodatkoweProgramu(uslugi_).WybierzCene(cena1, cena2);
        else if (!cena1.zero()) r_.Cena2 = cena1;
        else if (!cena2.zero()) r_.Cena2 = cena2;
        edtNetto2->ustawKwote(r_.Cena2);
        r_.Stawka = WybranaStawka();
        Bezpiecznie([this] { r_.ZmianaIlosciUpustuLubCeny2(); });
        PokazWartosci();
        // The record's code replaces the line's, and an empty one is then derived from the newly
        // selected rate.
        edtKodJPK->setText(kodJPK.toUpper());
        if (edtKodJPK->text().isEmpty()) WyprowadzKodJPK();
    } catch (const std::exception& e) {
        // Without this reset an error while filling the edits would leave the rate handler silent
        // until the window closes.
        laduje_ = false;
        PokazBlad(Q(e.what()));
    }
}

void TfrmEdytujTowar::WybierzKodJPK()
{
    // The name is joined without a separator, so KatalogProgramu must end with one. This path
    // serves as the fallback when the search below finds nothing.
    QString plik = KatalogProgramu + QStringLiteral("JPKKolumny.txt");
    if (const auto p = tessavo::pliki::znajdzWKatalogu(P(KatalogProgramu), "JPKKolumny.txt"))
        plik = QString::fromStdString(p->string());
    const QString wybor =
        OknaDodatkoweProgramu(uslugi_).WybierzZListy(QStringLiteral(" Wskaż kod JPK VAT dla tej pozycji"), plik, 900, 500)
            .trimmed();
    // An empty choice leaves the present code alone. The edit's maximum length cuts a longer text
    // to its first four characters.
    if (!wybor.isEmpty()) edtKodJPK->setText(wybor.toUpper());
}

void TfrmEdytujTowar::DodajDoKartoteki()
{
    // Each line is trimmed first, so a name made of spaces counts as missing.
    if ((edtTowar1->text().trimmed() + edtTowar2->text().trimmed() + edtTowar3->text().trimmed()).isEmpty()) {
        PokazBlad(QStringLiteral("Nie można dodać do kartoteki towaru, który nie ma nazwy !"), QStringLiteral("Błąd"));
        return;
    }
    if (Zapytaj(QStringLiteral("Czy chcesz dodać do kartoteki\r\n") + edtTowar1->text(), TytulDodania) != WynikTak)
        return;
    if (!towary_.otwarta()) {
        PokazBlad(QStringLiteral("Nie można otworzyć kartoteki towarów:\r\n") + bladTowarow_);
        return;
    }
    try {
        towary_.ustawTag("TOWAR1");
        const QString klucz = KluczNazwy(towary_, edtTowar1->text(), edtTowar2->text(), edtTowar3->text());
        // The same name does not forbid adding; it only asks a second question showing the record
        // found.
        if (towary_.szukaj(S(klucz))) {
            const QString tekst = QStringLiteral("W kartotece towarów/usług znajduje się już wprowadzony wcześniej:\r\n")
                                  + Q(towary_.tekst("TOWAR1")) + QStringLiteral("\r\n") + Q(towary_.tekst("TOWAR2"))
                                  + QStringLiteral("\r\n") + Q(towary_.tekst("TOWAR3")) + QStringLiteral("\r\n")
                                  + QStringLiteral("Czy mimo to chcesz dodać wpisany towar do kartoteki ?");
            if (Zapytaj(tekst, TytulDodania) != WynikTak) return;
        }
        towary_.ustawTag("KOD");
        // Oddaj fills a separate buffer, so the caller's line is untouched and can still be
        // cancelled after the goods have been added.
        BuforPozycji b;
        Oddaj(b);
        DopiszTowar(towary_, b);
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się dodać towaru do kartoteki:\r\n") + Q(e.what()));
    }
}

// Appends a line as a new goods record and returns what DodajTowar returns. A line priced 12.50 in
// Netto2 is passed on with Netto1 12.50 and Netto2 zero; the caller's buffer is not changed.
qint64 DopiszTowar(xb::Tabela& towary, const BuforPozycji& b)
{
    // a line goes into the file with its price as price I
    BuforPozycji towar = b;
    towar.Netto1 = b.Netto2;
    towar.Netto2 = Money();
    return DodajTowar(towary, towar);
}

// ---- Entry routine ---------------------------------------------------------------

bool EdytujPozycje(BuforPozycji& b, bool trybKartoteki, bool edycja, QWidget* wlasciciel, const Uslugi& uslugi)
{
    static bool otwarty = false;
    // A call that arrives while the editor's modal loop is running gets false, the same answer as
    // a cancelled edit, and b stays as it was.
    if (otwarty) return false;
    otwarty = true;
    // The destructor clears the flag on every way out, exceptions included. Since okno is declared
    // later it is destroyed first, so a new editor is allowed only once the old window and its
    // table are gone.
    struct Zwolnij {
        ~Zwolnij() { otwarty = false; }
    } zwolnij;

    TfrmEdytujTowar okno(trybKartoteki, edycja, WlascicielOkna(wlasciciel), uslugi);
    okno.Wczytaj(b);
    // b is written only after acceptance, so a cancelled edit leaves the caller's line exactly as
    // it was passed in.
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return false;
    okno.Oddaj(b);
    return true;
}
