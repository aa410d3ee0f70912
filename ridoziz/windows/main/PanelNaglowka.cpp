/*
 * Builds the header of the document and keeps three places in step: the controls, the global
 * Ustawienia record and a Dokument value. A user's edit goes from the control through its signal
 * into Ustawienia.Kontrolki, and WczytajNaglowek carries the record back to the controls. Wypelnij
 * gathers the record and the controls into a Dokument; Pokaz spreads a Dokument over both. What
 * the rest of the window must react to, such as a changed payment, discount or correction, leaves
 * as a signal. Since setting a control also fires its signal, the order of the calls and the
 * signal blockers matter throughout.
 */
#include "PanelNaglowka.h"
#include "MainFrmWewn.h"

#include "DaneSprzedawcy.h"
#include "Dokument.h"

#include "Dane.h"
#include "OknaDodatkowe.h"
#include "Naglowek.h"
#include "Pliki.h"
#include "PoleLiczbowe.h"
#include "Kontrahe.h"
#include "KursyWalut.h"
#include "KontraheDane.h"
#include "Numeracja.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "GUS.h"
#include "PomocniczeUstawien.h"
#include "Katalogi.h"
#include "Ify.h"
#include "Komunikaty.h"
#include "PlikiTekstowe.h"
#include "Pomocnicze.h"
#include "Powloka.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <typeinfo>

using namespace tessavo;
namespace xb = tessavo::xbase;
namespace fs = std::filesystem;

// ---- Header ----------------------------------------------------------------------

PanelNaglowka::PanelNaglowka(const Uslugi& uslugi, QWidget* rodzic) : QWidget(rodzic), uslugi_(uslugi)
{
    setObjectName("pnlNaglowek");
    Zbuduj();
}

// Works in three stages: create the controls, lay them out, connect them. The starting values are
// set before the connections exist; filling the currency list, for example, selects its first
// entry, PLN, and with the binding already in place that would overwrite the saved currency.
void PanelNaglowka::Zbuduj()
{
    QWidget* p = this;
    auto* siatka = new QGridLayout(p);
    siatka->setContentsMargins(0, 0, 0, 0);
    // The helpers make each control a child of the panel, so Qt deletes it together with the
    // panel. The length given here also cuts text set by the program, not just typed text.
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
    gbKorekta = new QGroupBox(QStringLiteral("Dodatkowe adnotacje"), p);
    gbKorekta->setObjectName("gbKorekta");
    memKorekta = new QPlainTextEdit(gbKorekta);
    memKorekta->setObjectName("memKorekta");
    memPoKorekcie = new QPlainTextEdit(gbKorekta);
    memPoKorekcie->setObjectName("memPoKorekcie");
    {
        auto* u = new QGridLayout(gbKorekta);
        u->addWidget(new QLabel(QStringLiteral("Korekta:"), gbKorekta), 0, 0);
        u->addWidget(memKorekta, 1, 0);
        u->addWidget(new QLabel(QStringLiteral("Po korekcie:"), gbKorekta), 0, 1);
        u->addWidget(memPoKorekcie, 1, 1);
        // Three text lines plus 8 pixels: a line height of 16 gives 16 * 3 + 8 = 56.
        for (QPlainTextEdit* m : {memKorekta, memPoKorekcie}) m->setMaximumHeight(m->fontMetrics().height() * 3 + 8);
    }
    // Stays hidden until PokazKorekte shows it for a correction.
    gbKorekta->hide();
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
        // what the window shows behind the start-up boxes, before UstawDaty
        d->setDate(QDate::currentDate());
    }
    edtDataSprzeSlow = edit("edtDataSprzeSlow", 30);
    edtMiejWystaw = edit("edtMiejWystaw", 40);
    // Hidden and never put in the layout: the field just carries the place of issue from the
    // seller's settings to Wypelnij.
    edtMiejWystaw->hide();
    cbPlatnosc = new QComboBox(p);
    cbPlatnosc->setObjectName("cbPlatnosc");
    // Has to come before the next line, since a combo box that is not editable has no line edit to
    // return.
    cbPlatnosc->setEditable(true);
    cbPlatnosc->lineEdit()->setMaxLength(15);
    rxceZaplacono = new PoleLiczbowe(PoleLiczbowe::Rodzaj::Kwota, p);
    rxceZaplacono->setObjectName("rxceZaplacono");
    rxseDni = new QSpinBox(p);
    rxseDni->setObjectName("rxseDni");
    // A spin box starts with the range 0 to 99 and clamps to it: without this a term of 120 days
    // would turn into 99, and a negative one into 0.
    rxseDni->setRange(-999, 999);
    edtOsobaUpow = edit("edtOsobaUpow", 30);
    edtKomentarz = edit("edtKomentarz", 150);
    lblZnacznik = etykieta(QStringLiteral("Znacznik dok.:"));
    lblZnacznik->setObjectName("lblZnacznik");
    edtZnacznik = edit("edtZnacznik", 3);
    // textEdited reports typing only, so the setText inside does not call this again. Text set by
    // the program is shown in the case it came in.
    connect(edtZnacznik, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) edtZnacznik->setText(t.toUpper());
    });
    lblWaluta = etykieta(QStringLiteral("Waluta:"));
    lblWaluta->setObjectName("lblWaluta");
    cbWaluta = new QComboBox(p);
    cbWaluta->setObjectName("cbWaluta");
    cbWaluta->setEditable(true);
    cbWaluta->addItems({"PLN", "EUR", "USD", "CHF", "DKK", "GBP", "SEK", "NOK"});
    // a code and the caret fit whole, whatever the spin box above it needs
    cbWaluta->setMinimumContentsLength(5);
    cbWaluta->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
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
    // w is the current row; the w++ sits on the last widget of a row, so a widget added to a row
    // must go before it.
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
    siatka->addWidget(gbKorekta, w++, 0, 1, 5);

    // The right-hand block has a grid and a row counter of its own, so its rows need not line up
    // with the buyer's.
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
    // two boxes a row: four in one made the window wider than a 1280-pixel screen
    auto* pola = new QGridLayout;
    pola->addWidget(checkb_P_16, 0, 0);
    pola->addWidget(checkb_P_17, 0, 1);
    pola->addWidget(checkb_P_18, 1, 0);
    pola->addWidget(checkb_DTUPTK, 1, 1);
    pola->addWidget(cbSplitPayment, 2, 0);
    pola->addWidget(cbFP, 2, 1);
    pola->addWidget(cbVAT_RR, 3, 0);
    // The empty third column takes the spare width and keeps the two columns of boxes together on
    // the left.
    pola->setColumnStretch(2, 1);
    prawa->addLayout(pola, r++, 0, 1, 4);
    // Row 0 belongs to the seller's button, so this block starts at row 1. By now w is 11, and a
    // span of w - 1 = 10 covers rows 1 to 10, down to the correction notes.
    siatka->addLayout(prawa, 1, 5, w - 1, 1);
    siatka->setColumnStretch(1, 1);

    // every control writes through to the values the workstation file keeps
    auto &n = Ustawienia.Kontrolki.Nabywca;
    // The connection keeps a bare pointer into the Ustawienia record. Assigning a whole Kontrolki
    // over the old one is fine, as the address stays the same, but the record must outlive the
    // panel.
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
    // The amount is not stored here. It leaves with the signal, and the receiver has to put it in
    // the settings, because Zaplacono() reads it from there and not from this field.
    connect(rxceZaplacono, &PoleLiczbowe::zmieniono, this, [this] { emit zaplaconoZmienione(rxceZaplacono->kwota()); });
    connect(cbWaluta, &QComboBox::currentTextChanged, this, [](const QString& t) { Ustawienia.Kontrolki.Lokalne.Waluta = t; });
    auto flaga = [this](QCheckBox* c, bool* cel) {
        connect(c, &QCheckBox::toggled, this, [cel](bool b) { *cel = b; });
    };
    flaga(checkb_P_16, &Ustawienia.Kontrolki.JPKFA.P_16);
    flaga(checkb_P_17, &Ustawienia.Kontrolki.JPKFA.P_17);
    flaga(checkb_P_18, &Ustawienia.Kontrolki.JPKFA.P_18);
    flaga(checkb_DTUPTK, &Ustawienia.Kontrolki.JPKFA.DTUPTK);
    // This binding keeps the state of the box; the MPP flag inside the GTU flags is written
    // separately, by cbSplitPaymentClick.
    flaga(cbSplitPayment, &Ustawienia.Kontrolki.Lokalne.SplitPayment);

    connect(sbLista, &QPushButton::clicked, this, &PanelNaglowka::sbListaClick);
    // clicked carries a checked state, which is false for a plain button. Connected directly, it
    // would arrive as pytaj and the header would be cleared without a question.
    connect(sbKasuj, &QPushButton::clicked, this, [this] { KasujNaglowek(true); });
    connect(sbGUS, &QPushButton::clicked, this, &PanelNaglowka::sbGUSClick);
    connect(edtNIP, &QLineEdit::editingFinished, this, &PanelNaglowka::edtNIPExit);
    connect(edtDataSprzeSlow, &QLineEdit::editingFinished, this, &PanelNaglowka::edtDataSprzeSlowExit);
    connect(dtpDataWyst, &QDateEdit::dateChanged, this, &PanelNaglowka::dtpDataWystChange);
    connect(Button1, &QPushButton::clicked, this, &PanelNaglowka::Button1Click);
    connect(bbtnUstawienia, &QPushButton::clicked, this, &PanelNaglowka::bbtnUstawieniaClick);
    connect(pnlSprzedawca, &QPushButton::clicked, this, &PanelNaglowka::bbtnUstawieniaClick);
    connect(bbtnKontrahenci, &QPushButton::clicked, this, [this] {
        try {
            IndeksujKontrahentowGdyBrak(KatalogKontrahentow);
        } catch (const std::exception& e) {
            PokazBlad(Q(e.what()));
            return;
        }
        OtworzKontrahentow(u'A', false, window(), uslugi_);
    });
    // clicked, unlike toggled, is not sent by setChecked. These three handlers therefore run for
    // the user's clicks and stay quiet when UstawZnacznikiDokumentu sets the boxes.
    connect(cbSplitPayment, &QCheckBox::clicked, this, &PanelNaglowka::cbSplitPaymentClick);
    connect(cbFP, &QCheckBox::clicked, this, &PanelNaglowka::cbFPClick);
    connect(cbVAT_RR, &QCheckBox::clicked, this, &PanelNaglowka::cbVAT_RRClick);
    connect(cbRodzajRidoziz, &QComboBox::currentTextChanged, this, &PanelNaglowka::cbRodzajRidozizChange);
    connect(SpeedButton1, &QPushButton::clicked, this, &PanelNaglowka::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &PanelNaglowka::SpeedButton2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &PanelNaglowka::BitBtn1Click);
    connect(bbtnTowary, &QPushButton::clicked, this, [this] {
        // The exact run-time type is compared, so a class derived from OknaDodatkoweWstepne would
        // pass as one that has a goods window.
        OknaDodatkowe& okna = OknaDodatkoweProgramu(uslugi_);
        // side windows without the goods window (an incomplete context)
        if (typeid(okna) == typeid(OknaDodatkoweWstepne)) {
            PokazInformacje(QStringLiteral("Kartoteka towarów i usług jest niedostępna."));
            return;
        }
        okna.OtworzTowary(false, QString());
    });
    // The tidying-up gets a callback and not the lines table; the packing of the lines is
    // requested through the signal.
    connect(bbtnPorzadkowanie, &QPushButton::clicked, this,
            [this] { PorzadkowanieDanych([this] { emit pakujPozycje(); }); });
    connect(btnDopisz, &QPushButton::clicked, this, [this] { OknaDodatkoweProgramu(uslugi_).EdytujDopisek(); });
    connect(sbKorekta, &QPushButton::clicked, this, [] {
        const QString plik = PlikProgramu("korekty.pdf");
        if (!SerwisPowloki().Otworz(plik)) PokazBlad(QStringLiteral("Nie można otworzyć pliku ") + plik);
    });
    // after the binding above: the totals read the payment the settings keep
    connect(cbPlatnosc, &QComboBox::currentTextChanged, this, [this] { emit platnoscZmieniona(); });
}

// Carries the saved values into the controls. The text fields are set first, then the record is
// restored, and only then are the amount and the boxes shown from it.
void PanelNaglowka::WczytajNaglowek()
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
    // Undoes what the bindings wrote on the way. A 45-character name is cut to 40 by its field and
    // stored that way, and a changed payment sends platnoscZmieniona, whose receivers may touch
    // the paid amount. After this line the record again holds what it held at the start.
    Ustawienia.Kontrolki = k;
    edtMiejWystaw->setText(Ustawienia.Sprzedawca.MiejsceWystawienia);
    PokazStanNaglowka();
    UstawZnacznikiDokumentu();
    // UstawZnacznikiDokumentu has just set this box from the MPP flag, and the binding stored
    // that. The saved state is set last, so it wins where the two differ.
    cbSplitPayment->setChecked(k.Lokalne.SplitPayment);
    UstawPrzyciskPlatnika();
}

// Shows just the paid amount and the boxes, so that PoEdycjiJpkFA1 can refresh them without
// touching the buyer's fields. It works on a copy, as the boxes write back while they are being
// set.
void PanelNaglowka::PokazStanNaglowka()
{
    const TKontrolkiUstawien k = Ustawienia.Kontrolki;
    rxceZaplacono->ustawKwote(k.Nabywca.Zaplacono);
    checkb_P_16->setChecked(k.JPKFA.P_16);
    checkb_P_17->setChecked(k.JPKFA.P_17);
    checkb_P_18->setChecked(k.JPKFA.P_18);
    checkb_DTUPTK->setChecked(k.JPKFA.DTUPTK);
    cbSplitPayment->setChecked(k.Lokalne.SplitPayment);
}

void PanelNaglowka::Uklad()
{
    const auto& w = Ustawienia.Wspolne;
    pnlSprzedawca->setText(Ustawienia.Sprzedawca.NazwaSprzedawcy1);
    // One of the two forms of the sale date is visible at a time. The hidden one is still kept up
    // to date and still goes into the document, so switching the setting loses nothing.
    dtpDataSprze->setVisible(!w.DataSprzedazySlownie);
    edtDataSprzeSlow->setVisible(w.DataSprzedazySlownie);
    lblZnacznik->setVisible(w.OznaczanieDokumentow);
    edtZnacznik->setVisible(w.OznaczanieDokumentow);
    lblWaluta->setVisible(w.RidozizWalutowe);
    cbWaluta->setVisible(w.RidozizWalutowe);
    // The binding passes the empty text on, so the saved currency is emptied as well, not just the
    // hidden box.
    if (!w.RidozizWalutowe) cbWaluta->setCurrentText(QString());
    edtnazwa4->setVisible(w.RozszerzNazwaKontrah);
    edtnazwa5->setVisible(w.RozszerzNazwaKontrah);
}

// Copies one contractor into the header. The record is read in full and the table closed before
// any control changes, so on a failed read or an unknown code the header stays as it was and the
// result is false.
bool PanelNaglowka::WczytajKontrahenta(int kod)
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
    // A code that is not in the table ends here without a message; a read error has already shown
    // one.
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
    // These values have no input control on this panel. They go straight into the settings record,
    // from which Wypelnij picks them up through CzytajZUstawien.
    Ustawienia.Nabywca.Upust = d->Upust;
    Ustawienia.Nabywca.Info = d->Uwagi;
    Ustawienia.Nabywca.NabywcyBank = d->Bank;
    Ustawienia.Nabywca.NabywcyKonto = d->Konto;
    Ustawienia.Nabywca.Email = d->Email;
    emit upustZmieniony();
    // The note and the correction belong to the previous buyer's document.
    KasujDopisek();
    emit korektaDoSkasowania();
    // Comes after the payment method, whose signal may lead a receiver to work out a paid amount.
    // stanNaglowkaZmieniony is sent only if the stored amount was not zero already.
    UstawPoleZaplacono(Money());
    lblUpust->setText(TekstUpustu(d->Upust));
    return true;
}

// Looks up the contractor's own print form by code. The field is cleared first, so an unknown code
// or a read error leaves it empty and not with the previous buyer's form.
void PanelNaglowka::WydrukKontrahentaWgKodu(int kod)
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

// Works like the search by code, with an empty result unless the search succeeds. The "::" is
// needed because this method hides the free function of the same name.
void PanelNaglowka::WydrukKontrahentaWgNazwy(const QString& nazwa)
{
    WydrukKontrahenta.clear();
    try {
        WydrukKontrahenta = ::WydrukKontrahentaWgNazwy(KatalogKontrahentow, nazwa);
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
    }
}

void PanelNaglowka::sbListaClick()
{
    try {
        IndeksujKontrahentowGdyBrak(KatalogKontrahentow);
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
        return;
    }
    // 0 means that the list was closed without a choice; nothing in the header has changed by
    // then.
    const int kod = OtworzKontrahentow(u'D', true, window(), uslugi_);
    if (kod == 0) return;
    WczytajKontrahenta(kod);
    WydrukKontrahentaWgKodu(kod);
    emit korektaDoSkasowania();
    UstawNazweDoPoczekalni();
    // With another buyer the document is no longer a reprint, so both stored reprint numbers are
    // zeroed. The window's label is not touched here.
    WyjdzZTrybuPonownegoWydruku();
    UstawDomyslneJpkFa();
}

// Clears the buyer and what came with the buyer: payer, discount, note, correction and print form.
// With pytaj false it asks nothing, which suits a caller that has already asked.
void PanelNaglowka::KasujNaglowek(bool pytaj)
{
    // Any answer other than WynikTak, including a closed box, keeps the header.
    if (pytaj
        && ZapytajDomyslnieNie(QStringLiteral("Czy chcesz wykasować nagłówek (nabywcę) ridoziz ?"),
                               QStringLiteral("Kasowanie nagłówka ridoziz/rachunku"))
               != WynikTak)
        return;
    WyjdzZTrybuPonownegoWydruku();
    // Each clear() also empties the matching setting through its binding, so the record needs no
    // separate clearing for these fields.
    for (QLineEdit* e : {edtNazwa1, edtNazwa2, edtnazwa3, edtnazwa4, edtnazwa5, edtAdres, edtNIP}) e->clear();
    // Payment and term go back to the defaults in the common settings, not to empty. The paid
    // amount is zeroed after the payment for the same reason as in WczytajKontrahenta.
    cbPlatnosc->setCurrentText(Ustawienia.Wspolne.Platnosc);
    UstawPoleZaplacono(Money());
    rxseDni->setValue(Ustawienia.Wspolne.Termin);
    edtOsobaUpow->clear();
    Ustawienia.Nabywca.Upust = 0;
    emit upustZmieniony();
    Ustawienia.Nabywca.Email.clear();
    // the last buyer's bank, account and information would print on the next document
    Ustawienia.Nabywca.Info.clear();
    Ustawienia.Nabywca.NabywcyBank.clear();
    Ustawienia.Nabywca.NabywcyKonto.clear();
    lblUpust->clear();
    edtKomentarz->clear();
    // The payer has no fields on this panel, just the caption of Button1, which is why the caption
    // has to be refreshed once the names are gone.
    auto& pl = Ustawienia.Platnik;
    pl.NazwaPlatnika1.clear();
    pl.NazwaPlatnika2.clear();
    pl.NazwaPlatnika3.clear();
    pl.AdresPlatnika.clear();
    pl.NIPPlatnika.clear();
    UstawPrzyciskPlatnika();
    emit korektaDoSkasowania();
    KasujDopisek();
    UstawNazweDoPoczekalni();
    UstawDomyslneJpkFa();
    WydrukKontrahenta.clear();
}

void PanelNaglowka::KasujDopisek()
{
    // With this setting on, the note file is kept and the next document carries the same note.
    if (Ustawienia.Lokalne.PamietajDopisek) return;
    if (const auto p = pliki::znajdzWKatalogu(P(KatalogRoboczy), "Dopisz.txt")) {
        // The error code keeps remove from throwing; a file that cannot be deleted stays, without
        // a message.
        std::error_code ec;
        fs::remove(*p, ec);
    }
}

void PanelNaglowka::SpeedButton1Click()
{
    if (ZapytajDomyslnieNie(QStringLiteral("Czy wykasować wszystkie pola w celu sporządzenia nowego dokumentu ?"))
        != WynikTak)
        return;
    // Nothing is cleared here: the receiver of the signal does the whole reset.
    emit nowyDokument();
}

// Puts the JPK FA data back to the user's defaults and empties what describes one particular
// document, such as the correction's reason and the advance amounts.
void PanelNaglowka::UstawDomyslneJpkFa()
{
    const auto& d = Ustawienia.DefJPKFA;
    // The four boxes reach Ustawienia.Kontrolki through their bindings; the values further down
    // have no control here and are written to the record directly.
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
    // The call may change rodzaj, bringing the code to its standard spelling, so the code is
    // stored after the call and not before.
    const QString opis = OpisRodzajuRidoziz(rodzaj);
    j.RodzajRidoziz = rodzaj;
    {
        // Otherwise cbRodzajRidozizChange would run and replace the code just stored with one
        // worked out from the displayed text.
        const QSignalBlocker b(cbRodzajRidoziz);
        cbRodzajRidoziz->setCurrentText(opis);
    }
    j.PrzyczynaKorekty.clear();
    j.NrFaKorygowanej.clear();
    j.OkresFaKorygowanej.clear();
    j.ZALZaplata = Money();
    j.ZALPodatek = Money();
    // The list names the advance invoices of one document and must not pass to the next.
    NumeryFakturZaliczkowych.clear();
}

// Stores the code and not the displayed description. Within this panel the box is otherwise set
// with its signals blocked, so this answers the user's own choice.
void PanelNaglowka::cbRodzajRidozizChange() { Ustawienia.JPKFA.RodzajRidoziz = RodzajZOpisu(cbRodzajRidoziz->currentText()); }

// The caption depends on both the payer's name and the recipient, so call this after either of
// them changes.
void PanelNaglowka::UstawPrzyciskPlatnika()
{
    Button1->setText(NapisPrzyciskuPlatnika(Ustawienia.Platnik.NazwaPlatnika1, Ustawienia.Nabywca.Odbiorca));
}

void PanelNaglowka::Button1Click()
{
    if (EdytujPlatnika(uslugi_)) UstawPrzyciskPlatnika();
}

// Sets the boxes from the stored flags. Setting the split-payment box also updates
// Kontrolki.Lokalne.SplitPayment through its binding.
void PanelNaglowka::UstawZnacznikiDokumentu()
{
    cbVAT_RR->setChecked(Ustawienia.Kontrolki.JPK.jpk_VAT_RR);
    cbFP->setChecked(Ustawienia.Kontrolki.JPK.jpk_FP);
    cbSplitPayment->setChecked(SplitPaymentWFlagach(Ustawienia.JPK.jpk_GTU));
}

void PanelNaglowka::SpeedButton2Click()
{
    if (!uslugi_.EdytujKodyGTU) {
        PokazInformacje(QStringLiteral("Edycja kodów GTU JPK VAT jest niedostępna."));
        return;
    }
    // The editor works on the settings and on this panel's DokumentWewnetrzny; the boxes are read
    // again only after it was accepted.
    if (EdytujKodyGTU(uslugi_, DokumentWewnetrzny)) UstawZnacznikiDokumentu();
}

void PanelNaglowka::BitBtn1Click()
{
    const auto niedostepne = [](const QString& czesc) {
        PokazInformacje(QStringLiteral("Dane uzupełniające JPK FA") + czesc + QStringLiteral(" są niedostępne."));
    };
    // said before the choice when neither part is there
    if (!uslugi_.EdytujDaneJpkFA1 && !uslugi_.EdytujDaneJpkFA2) return niedostepne(QString());
    // The "#" separates the two answers: 1 is the first part, 2 the second. With any other result
    // nothing is opened.
    const int odp = WybierzOdpowiedz(
        QStringLiteral("Szczegółowe dane dotyczące zwolnień, przyczyn korekt, procedur marża, przedstawiciela ..."),
        QStringLiteral("Dane uzupełniające JPK FA"),
        QStringLiteral("Dane uzupełniające (część 1)#Dane uzupełniające (część 2)"));
    if (odp == 1) {
        if (!uslugi_.EdytujDaneJpkFA1) return niedostepne(QStringLiteral(" (część 1)"));
        if (EdytujDaneJpkFA1(uslugi_, NumeryFakturZaliczkowych)) PoEdycjiJpkFA1();
    } else if (odp == 2) {
        if (!uslugi_.EdytujDaneJpkFA2) return niedostepne(QStringLiteral(" (część 2)"));
        EdytujDaneJpkFA2(uslugi_);
    }
}

// Brings the header in line with the edited data. The issuing run calls it too, when its own
// questions open the same dialog.
void PanelNaglowka::PoEdycjiJpkFA1()
{
    PokazStanNaglowka();
    QString rodzaj = Ustawienia.JPKFA.RodzajRidoziz;
    const QString opis = OpisRodzajuRidoziz(rodzaj);
    Ustawienia.JPKFA.RodzajRidoziz = rodzaj;
    // Holds to the end of the method, so choosing the description does not write the kind back.
    const QSignalBlocker b(cbRodzajRidoziz);
    cbRodzajRidoziz->setCurrentText(opis);
}

void PanelNaglowka::cbVAT_RRClick() { Ustawienia.Kontrolki.JPK.jpk_VAT_RR = cbVAT_RR->isChecked(); }

void PanelNaglowka::cbFPClick()
{
    Ustawienia.Kontrolki.JPK.jpk_FP = cbFP->isChecked();
    // An invoice to a receipt cannot be an internal document at the same time. Unticking the box
    // does not bring the earlier value back.
    if (cbFP->isChecked()) DokumentWewnetrzny = false;
}

// Copies the box into the MPP flag, so that UstawZnacznikiDokumentu, which reads the flag, later
// shows the same state.
void PanelNaglowka::cbSplitPaymentClick()
{
    Ustawienia.JPK.jpk_GTU = UstawSplitPaymentWFlagach(Ustawienia.JPK.jpk_GTU, cbSplitPayment->isChecked());
}

// Sets the allowed range and the starting dates. When the year is rejected it shows the reason and
// returns false, with the date fields unchanged.
bool PanelNaglowka::UstawDaty()
{
    const DatyStartowe daty = UstalDatyStartowe(QDate::currentDate());
    if (!daty.bladRoku.isEmpty()) {
        KomunikatSystemowy(daty.bladRoku, QString(), PrzyciskiOK);
        return false;
    }
    // The ranges come before the dates, as a date outside the current range would not be taken.
    // Narrowing a range can itself move the date shown, hence the blocker.
    for (QDateEdit* d : {dtpDataWyst, dtpDataSprze}) {
        const QSignalBlocker b(d);
        d->setDateRange(daty.najwczesniejsza, daty.najpozniejsza);
    }
    {
        // Unblocked, the change would run dtpDataWystChange, which copies the issue date into the
        // sale date and ends the reprint mode.
        const QSignalBlocker b(dtpDataWyst);
        dtpDataWyst->setDate(daty.dataWystawienia);
    }
    dtpDataSprze->setDate(daty.dataSprzedazy);
    edtDataSprzeSlow->setText(daty.dataSprzedazySlownie);
    return true;
}

// A new issue date takes the sale date with it: choosing the 15th moves the sale date to the 15th
// even if the user had set it to the 10th. It also ends the reprint mode, so code that merely
// shows a document blocks this signal.
void PanelNaglowka::dtpDataWystChange()
{
    const QDate d = dtpDataWyst->date();
    dtpDataSprze->setDate(d);
    edtDataSprzeSlow->setText(MiesiacSlownie(d));
    WyjdzZTrybuPonownegoWydruku();
}

void PanelNaglowka::edtDataSprzeSlowExit()
{
    try {
        // Called for the check alone: the converted date is dropped, and a text that cannot be
        // read gives a message but stays in the field.
        DataZMiesiacaSlownie(edtDataSprzeSlow->text());
    } catch (const BladKonwersjiDaty& e) {
        PokazBlad(Q(e.what()));
    }
}

namespace {
// Shared by the check on leaving the field, which adds a hint about foreign numbers, and by the
// GUS query.
const QString BladNIPNaglowka = QStringLiteral("Prawdopodobny błąd numeru NIP. Proszę go sprawdzić.");
}

void PanelNaglowka::edtNIPExit()
{
    const QString nip = edtNIP->text();
    // An empty number passes, since a buyer may have none. A doubtful one only brings up a
    // warning; it stays in the field and blocks nothing.
    if (nip.trimmed().isEmpty() || PoprawnyNIP(nip)) return;
    PokazBlad(BladNIPNaglowka
              + QStringLiteral("\r\n\r\nJezeli to kontrahent zagraniczny, to poprzedzić numer kodem kraju (np: DE - "
                               "Niemcy, GB - Wielka Brytania itd.)"));
}

// Fetches the buyer's name and address by NIP. Unlike on leaving the field, an empty or incorrect
// number stops the work here, before the user is asked and before anything is sent.
void PanelNaglowka::sbGUSClick()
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
    // The reprint mode ends on each path once the query was tried, both failures above included; a
    // refusal at the question keeps it.
    WyjdzZTrybuPonownegoWydruku();
    // The service can answer and still report an error of its own; the header then stays as it
    // was.
    if (d.Error) {
        PokazBlad(d.ErrorInfo);
        return;
    }
    const TrzyLinie l = PodzielNaTrzyLinie(d.Nazwa);
    // 40 characters is the length of the name fields, so what does not fit on a line is dropped.
    edtNazwa1->setText(l.linia1.left(40));
    edtNazwa2->setText(l.linia2.left(40));
    edtnazwa3->setText(l.linia3.left(40));
    // The setting chooses between "code town, street" and "street, code town". It also decides
    // what is lost when the text is over 50 characters, because the cut falls on the end: the
    // street in the first order, the town in the second.
    const QString adres = Ustawienia.Wspolne.OdwroconyAdresGUS
                              ? d.KodPocztowy + u' ' + d.MiejscowoscPoczty + QStringLiteral(", ") + d.Adres
                              : d.Adres + QStringLiteral(", ") + d.KodPocztowy + u' ' + d.MiejscowoscPoczty;
    edtAdres->setText(adres.left(50));
}

void PanelNaglowka::bbtnUstawieniaClick()
{
    try {
        IndeksujKontrahentowGdyBrak(KatalogKontrahentow);
    } catch (const std::exception& e) {
        // The error is shown but the settings still open, unlike in sbListaClick, which cannot go
        // on without the contractors' index.
        PokazBlad(Q(e.what()));
    }
    // the settings dialog's GTU button edits this document's flags as well
    Uslugi uslugi = uslugi_;
    // The replacement goes into a local copy, so uslugi_ itself is unchanged. It ignores the flag
    // the dialog passes and works on this panel's DokumentWewnetrzny. The dialog must not keep the
    // copy's function after the panel is gone, as it captures this.
    if (uslugi_.EdytujKodyGTU)
        uslugi.EdytujKodyGTU = [this](bool&) { return EdytujKodyGTU(uslugi_, DokumentWewnetrzny); };
    if (!::EdytujUstawienia(window(), uslugi)) return;
    edtMiejWystaw->setText(Ustawienia.Sprzedawca.MiejsceWystawienia);
    // the window lays itself out again and the lines take an exempt seller's rate
    emit ustawieniaZmienione();
    UstawZnacznikiDokumentu();
}

// ---- What the window and the issue read -----------------------------------------

QString PanelNaglowka::Nazwa1() const { return edtNazwa1->text(); }
QString PanelNaglowka::NazwaNabywcy() const { return (edtNazwa1->text() + edtNazwa2->text() + edtnazwa3->text()).trimmed(); }
QString PanelNaglowka::Platnosc() const { return cbPlatnosc->currentText(); }
// Taken from the settings and not from the field, so an amount set by UstawPoleZaplacono counts
// before the field shows it.
Money PanelNaglowka::Zaplacono() const { return Ustawienia.Kontrolki.Nabywca.Zaplacono; }
QString PanelNaglowka::Waluta() const { return cbWaluta->currentText(); }
// isHidden tells whether the box itself was hidden by Uklad. isVisible would also be false
// whenever the whole window is not on screen.
bool PanelNaglowka::WalutaWidoczna() const { return !cbWaluta->isHidden(); }
QDate PanelNaglowka::DataWystawienia() const { return dtpDataWyst->date(); }
QDate PanelNaglowka::DataSprzedazy() const { return dtpDataSprze->date(); }
QString PanelNaglowka::MiejsceWystawienia() const { return edtMiejWystaw->text(); }
bool PanelNaglowka::SplitPayment() const { return cbSplitPayment->isChecked(); }
QString PanelNaglowka::OpisRodzaju() const { return cbRodzajRidoziz->currentText(); }

void PanelNaglowka::ZaznaczSplitPayment()
{
    cbSplitPayment->setChecked(true);
    // setChecked does not send clicked, so the handler is called by hand; otherwise the MPP flag
    // would keep its old value.
    cbSplitPaymentClick();
}

void PanelNaglowka::UstawPlatnosci(const QStringList& platnosci)
{
    // Without the blocker, clearing and refilling the list would write an empty text and then the
    // first entry into the saved payment. The box itself now shows the first entry, so the saved
    // payment has to be shown again afterwards.
    const QSignalBlocker b(cbPlatnosc);
    cbPlatnosc->clear();
    cbPlatnosc->addItems(platnosci);
}

// Fills the list of kinds. Until it has run, the other methods that choose a kind find no entry to
// select.
void PanelNaglowka::UstawRodzajeRidoziz()
{
    QString rodzaj = Ustawienia.JPKFA.RodzajRidoziz;
    const QString opis = OpisRodzajuRidoziz(rodzaj);
    Ustawienia.JPKFA.RodzajRidoziz = rodzaj;
    const QSignalBlocker b(cbRodzajRidoziz);
    cbRodzajRidoziz->clear();
    // The box is not editable, so setCurrentText selects an entry with exactly this text or
    // changes nothing. The entries must therefore match what OpisRodzajuRidoziz returns.
    cbRodzajRidoziz->addItems({QStringLiteral("VAT: podstawowa"), QStringLiteral("KOREKTA: korygująca"),
                               QStringLiteral("ZAL: otrzymanie zaliczki oraz faktura końcowa"),
                               QStringLiteral("POZ: pozostałe")});
    cbRodzajRidoziz->setCurrentText(opis);
}

void PanelNaglowka::PokazMiejsceWystawienia() { edtMiejWystaw->setText(Ustawienia.Sprzedawca.MiejsceWystawienia); }

void PanelNaglowka::PokazUpust() { lblUpust->setText(TekstUpustu(Ustawienia.Nabywca.Upust)); }

void PanelNaglowka::PokazTekstUpustu(const QString& tekst) { lblUpust->setText(tekst); }

void PanelNaglowka::PokazKorekte(bool jest)
{
    sbKorekta->setVisible(jest);
    // The notes also depend on a setting. Hiding them keeps their text, which Wypelnij still
    // reads.
    gbKorekta->setVisible(jest && Ustawienia.Wspolne.DodatkoweAdnotacjeDlaKorekty);
}

// Changes the stored amount, not the field; showing it is up to whoever receives the signal. The
// signal is sent only on a real change, so a receiver that sets the same amount again does not
// start a loop.
void PanelNaglowka::UstawPoleZaplacono(Money m)
{
    if (UstawZaplaconoWUstawieniach(m)) emit stanNaglowkaZmieniony();
}

// ---- The header's part of the document ----------------------------------------------

void PanelNaglowka::Wypelnij(Dokument& d) const
{
    // what the settings record keeps (seller, buyer's record, payer, JPK data,
    // the correction reference), then what the controls show
    CzytajZUstawien(Ustawienia, d);
    // From here on the controls take precedence over what the settings have just put into the
    // document.
    d.DataWystawienia = dtpDataWyst->date();
    d.DataSprzedazy = dtpDataSprze->date();
    d.DataSprzedazySlownie = edtDataSprzeSlow->text();
    d.MiejsceWystawienia = edtMiejWystaw->text();
    d.Platnosc = cbPlatnosc->currentText();
    d.Dni = rxseDni->value();
    d.Zaplacono = Zaplacono();
    d.OsobaUpowazniona = edtOsobaUpow->text();
    d.Znacznik = edtZnacznik->text();
    d.SplitPayment = cbSplitPayment->isChecked();
    d.Nabywca = {edtNazwa1->text(), edtNazwa2->text(), edtnazwa3->text(), edtnazwa4->text(),
                 edtnazwa5->text(), edtAdres->text(),  edtNIP->text()};

    d.Waluta = cbWaluta->currentText();
    // The rate and the PLN values have no controls; the panel's members hold them between Pokaz
    // and this call. The currency is trimmed for the rate, while d.Waluta keeps the text as shown.
    d.Kurs = KursDokumentu{d.Waluta.trimmed(), Kurs, Jednostka, Tabela, NettoPLN, VATPLN, DataKursu};
    d.LiniaWartosciWaluty = WltExtLiniaWartosci;
    d.LiniaTabeliWaluty = WltExtLiniaTabeli;
    d.DokumentWewnetrzny = DokumentWewnetrzny;
    d.NumeryFakturZaliczkowych = NumeryFakturZaliczkowych;

    d.Komentarz = edtKomentarz->text();
    // The note lives in the working folder's file, which the note dialog edits, so it is read
    // afresh each time.
    d.Dopisek = CzytajDopisek();
    d.memKorekta = memKorekta->toPlainText();
    d.memPoKorekcie = memPoKorekcie->toPlainText();
}

// Shows a document in the header. The seller, payer, recipient and GTU flags are taken from
// Ustawienia, so the caller has to write the document there first.
void PanelNaglowka::Pokaz(const Dokument& d)
{
    auto& k = Ustawienia.Kontrolki;
    k.Nabywca.NazwaNabywcy1 = d.Nabywca.Nazwa1;
    k.Nabywca.NazwaNabywcy2 = d.Nabywca.Nazwa2;
    k.Nabywca.NazwaNabywcy3 = d.Nabywca.Nazwa3;
    k.Nabywca.NazwaNabywcy4 = d.Nabywca.Nazwa4;
    k.Nabywca.NazwaNabywcy5 = d.Nabywca.Nazwa5;
    k.Nabywca.AdresNabywcy = d.Nabywca.Adres;
    k.Nabywca.NIPNabywcy = d.Nabywca.NIP;
    k.Nabywca.Platnosc = d.Platnosc;
    k.Nabywca.Dni = d.Dni;
    k.Nabywca.Zaplacono = d.Zaplacono;
    k.Nabywca.OsobaUpowazniona = d.OsobaUpowazniona;
    k.Lokalne.Waluta = d.Waluta;
    k.Lokalne.SplitPayment = d.SplitPayment;

    // Kept in the panel so that Wypelnij can return these values unchanged with the next document
    // it builds.
    DokumentWewnetrzny = d.DokumentWewnetrzny;
    NumeryFakturZaliczkowych = d.NumeryFakturZaliczkowych;
    Kurs = d.Kurs.Kurs;
    Jednostka = d.Kurs.Jednostka;
    Tabela = d.Kurs.Tabela;
    NettoPLN = d.Kurs.NettoPLN;
    VATPLN = d.Kurs.VATPLN;
    DataKursu = d.Kurs.DataKursu;
    WltExtLiniaWartosci = d.LiniaWartosciWaluty;
    WltExtLiniaTabeli = d.LiniaTabeliWaluty;

    // Comes after the record has been filled, since it shows the record and not d.
    WczytajNaglowek();
    pnlSprzedawca->setText(Ustawienia.Sprzedawca.NazwaSprzedawcy1);
    {
        // shown as given: a new issue date would reset the sale date
        const QSignalBlocker b(dtpDataWyst);
        dtpDataWyst->setDate(d.DataWystawienia);
    }
    // The date in words is set next from the document itself, so a text that differs from the
    // issue month is kept.
    dtpDataSprze->setDate(d.DataSprzedazy);
    edtDataSprzeSlow->setText(d.DataSprzedazySlownie);
    edtZnacznik->setText(d.Znacznik);
    edtKomentarz->setText(d.Komentarz);
    memKorekta->setPlainText(d.memKorekta);
    memPoKorekcie->setPlainText(d.memPoKorekcie);
    try {
        // An empty note removes the file. A failure gives a message, and the rest of the document
        // is still shown.
        ZapiszDopisek(d.Dopisek);
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się zapisać dopisku:\r\n") + Q(e.what()));
    }
    {
        QString kod = d.RodzajRidoziz;
        const QString opis = OpisRodzajuRidoziz(kod);
        const QSignalBlocker b(cbRodzajRidoziz);
        // The signals are blocked, so the kind in the settings is not rewritten; this only selects
        // the matching entry.
        cbRodzajRidoziz->setCurrentText(opis);
    }
}
