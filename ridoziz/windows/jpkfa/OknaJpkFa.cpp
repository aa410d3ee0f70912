/*
 * Builds the GTU, JPK_FA part 1, JPK_FA part 2 and exemption notice dialogs in code and moves
 * values between their widgets and plain structs. The widgets hold the state being edited. The two
 * JPK_FA dialogs read it raw with Odczytaj and pass it to a form object, which does the checks on
 * OK and makes the result; for part 1 it also decides which panels show. Object names are part of
 * the logic: error focus, field labels and recent-value files are found through them, so a renamed
 * widget loses these links.
 */
#include "OknaJpkFa.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "OknaBoczne.h"
#include "PoleLiczbowe.h"
#include "PomocniczeOkien.h"
#include "Pomocnicze.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Typing stops at the limit, but a longer stored text is shown whole and can
// still be shortened: only input that grows past the limit is refused.
class OgranicznikDlugosci : public QValidator {
public:
    // The field is the parent, so Qt deletes the validator with it. The starting length is that of
    // the text present when the validator is attached; later calls of setText are followed through
    // textChanged, since Qt does not undo them when the validator refuses.
    OgranicznikDlugosci(QLineEdit* pole, int maks) : QValidator(pole), maks_(maks), dlugosc_(pole->text().size())
    {
        // the text before an edit: the line edit already holds the new one when asking
        connect(pole, &QLineEdit::textChanged, this, [this](const QString& t) { dlugosc_ = t.size(); });
    }
    State validate(QString& tekst, int&) const override
    {
        // With a limit of 10 and a stored text of 15 characters, deleting one gives 14, which
        // passes because it is not longer than 15. The stored length then becomes 14, so typing
        // the character back gives 15 and is refused. Replacing text by text of the same length
        // passes as well.
        return tekst.size() > maks_ && tekst.size() > dlugosc_ ? Invalid : Acceptable;
    }

private:
    // Counted as QString counts, in UTF-16 units.
    int maks_;
    // Length of the text before the edit being judged; validate only reads it, the textChanged
    // handler updates it.
    qsizetype dlugosc_;
};

void Ogranicz(QLineEdit* pole, int maks) { pole->setValidator(new OgranicznikDlugosci(pole, maks)); }

// A `maks` of 0 means no length limit. The object name is what PokazBledy searches for when it
// puts the focus on a faulty field.
QLineEdit* Pole(QWidget* rodzic, const char* nazwa, int maks)
{
    auto* p = new QLineEdit(rodzic);
    p->setObjectName(QString::fromLatin1(nazwa));
    if (maks > 0) Ogranicz(p, maks);
    return p;
}

QComboBox* PoleZListy(QWidget* rodzic, const QString& nazwa, int maks)
{
    auto* c = new QComboBox(rodzic);
    c->setObjectName(nazwa);
    // Has to come before Ogranicz below: a combo box has no line edit until it is editable.
    c->setEditable(true);
    // Without this, Enter would add the typed text to the list, which is meant to show only what
    // was loaded into it.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(420);
    Ogranicz(c->lineEdit(), maks);
    return c;
}

// The list from a recent-value file of the working folder, the text kept.
void WczytajListe(QComboBox* c, const QString& plik)
{
    // When the file gives no list, the function returns before clearing, so the items and the text
    // stay as they are.
    const auto linie = CzytajPlikListy(QDir(KatalogRoboczy).filePath(plik));
    if (!linie) return;
    // Taken before clear(), which empties the edit line too. The first item added to an empty
    // combo box also becomes the current one and puts its text in the line, so the kept text is
    // set back last.
    const QString tekst = c->currentText();
    c->clear();
    for (const QString& l : *linie)
        if (!l.trimmed().isEmpty()) c->addItem(l);
    c->setEditText(tekst);
}

// Shows the message first and then moves the focus, so the user lands in the field after closing
// the message. `pole` is an object name; when no widget bears it, only the message appears.
void PokazBledy(QWidget* okno, const BladJpkFa& b)
{
    PokazBlad(b.tresc);
    if (auto* w = okno->findChild<QWidget*>(b.pole)) w->setFocus();
}

}  // namespace

// ---- GTU ----------------------------------------------------------------------

TfrmEditKodyGTU::TfrmEditKodyGTU(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmEditKodyGTU"));
    setWindowTitle(QStringLiteral(" Kody wymagane w pliku JPK VAT z deklaracją"));
    auto* uklad = new QVBoxLayout(this);

    pnlGTU = new QGroupBox(this);
    pnlGTU->setObjectName(QStringLiteral("pnlGTU"));
    auto* ukladGTU = new QVBoxLayout(pnlGTU);
    ukladGTU->setSpacing(1);
    pnlProcedury = new QGroupBox(this);
    pnlProcedury->setObjectName(QStringLiteral("pnlProcedury"));
    auto* ukladProcedur = new QVBoxLayout(pnlProcedury);
    ukladProcedur->setSpacing(1);
    gbNieaktualne = new QGroupBox(QStringLiteral("Kody nieaktualne stosowane w JPK V7x (1) do końca 2021 roku"), this);
    gbNieaktualne->setObjectName(QStringLiteral("gbNieaktualne"));
    auto* ukladNieaktualnych = new QVBoxLayout(gbNieaktualne);
    ukladNieaktualnych->setSpacing(1);

    const auto& tabela = TabelaKodowGTU();
    // The position in cbKody is the position in the code table. Ustaw and Wynik pair boxes with
    // flags by this index alone, so the order here must stay that of the table.
    for (int i = 0; i < LiczbaKodowGTU; ++i) {
        const KodGTU& k = tabela[i];
        auto* cb = new QCheckBox(QString::fromUtf8(k.napis), this);
        cb->setObjectName(QStringLiteral("cb") + QString::fromLatin1(k.kod));
        cb->setToolTip(QString::fromUtf8(k.podpowiedz));
        cbKody[i] = cb;
        // The table decides the group of each code. The box is created as a child of the dialog
        // and the group's layout takes it over, which makes the group its parent.
        switch (k.panel) {
        case PanelGTU::Towary: ukladGTU->addWidget(cb); break;
        case PanelGTU::Procedury: ukladProcedur->addWidget(cb); break;
        case PanelGTU::Nieaktualne: ukladNieaktualnych->addWidget(cb); break;
        }
    }
    // 31 rows on a 768-line screen: the two small panels side by side, margins tight
    uklad->setContentsMargins(6, 4, 6, 4);
    uklad->setSpacing(3);
    // The group layouts must already exist here, since layout() returns the one installed when
    // each was created above.
    for (QGroupBox* g : {pnlGTU, pnlProcedury, gbNieaktualne}) g->layout()->setContentsMargins(6, 2, 6, 2);
    uklad->addWidget(pnlGTU);
    uklad->addWidget(pnlProcedury);
    auto* dol = new QHBoxLayout;
    dol->addWidget(gbNieaktualne, 1);

    pnlDokument = new QGroupBox(this);
    pnlDokument->setObjectName(QStringLiteral("pnlDokument"));
    auto* ukladDokumentu = new QVBoxLayout(pnlDokument);
    ukladDokumentu->setSpacing(1);
    cbVAT_RR = new QCheckBox(QStringLiteral("VAT-RR. Faktura VAT RR, o której mowa w art. 116 ustawy."), pnlDokument);
    cbVAT_RR->setObjectName(QStringLiteral("cbVAT_RR"));
    cbFP = new QCheckBox(QStringLiteral("FP. Faktura do paragonu, o której mowa w art. 109 ust. 3d ustawy."), pnlDokument);
    cbFP->setObjectName(QStringLiteral("cbFP"));
    cbWEW = new QCheckBox(QStringLiteral("WEW. Dokument wewnętrzny"), pnlDokument);
    cbWEW->setObjectName(QStringLiteral("cbWEW"));
    for (QCheckBox* cb : {cbVAT_RR, cbFP, cbWEW}) ukladDokumentu->addWidget(cb);
    ukladDokumentu->setContentsMargins(6, 2, 6, 2);
    dol->addWidget(pnlDokument, 1);
    uklad->addLayout(dol);
    // FP and WEW exclude each other
    connect(cbFP, &QCheckBox::clicked, this, [this](bool on) {
        // clicked comes from the user and not from setChecked, so clearing the other box starts no
        // second round. Only switching on clears the other, so both may be off. Values loaded by
        // Ustaw bypass this handler, which is why Ustaw applies the rule itself.
        if (on) cbWEW->setChecked(false);
    });
    connect(cbWEW, &QCheckBox::clicked, this, [this](bool on) {
        if (on) cbFP->setChecked(false);
    });

    cbPokazujJPKGTU = new QCheckBox(QStringLiteral("pokazuj to okno zawsze przed wydrukiem ridoziz (zalecane)"), this);
    cbPokazujJPKGTU->setObjectName(QStringLiteral("cbPokazujJPKGTU"));
    // The call supplies the two button pointers, so the connections below have to follow it.
    auto* przyciski = PrzyciskiOkAnuluj(this, QStringLiteral("OK"), bbtnOK, bbtnAnuluj);
    przyciski->insertWidget(0, cbPokazujJPKGTU);
    uklad->addLayout(przyciski);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces the hint that the constructor took from the table for this one code, at each show. The
// row is found by its code and not by a fixed index, so the table can be reordered.
void TfrmEditKodyGTU::showEvent(QShowEvent* e)
{
    // the code's full wording, in lines short enough for a hint
    for (int i = 0; i < LiczbaKodowGTU; ++i)
        if (qstrcmp(TabelaKodowGTU()[i].kod, "WSTO_EE") == 0)
            cbKody[i]->setToolTip(QStringLiteral(
                "Wewnątrzwspólnotowea sprzedaż na odległość towarów,\r\nktóre w momencie rozpoczęcia ich wysyłki lub "
                "transportu\r\nznajdują się na terytorium kraju, oraz świadczenia usług\r\ntelekomunikacyjnych, "
                "nadawczych i elektronicznych, o których\r\nmowa w art. 28k ustawy, na rzecz podmiotów niebędących "
                "podatnikami,\r\nposiadających siedzibę, stałe miejsce zamieszkania lub miejsce\r\npobytu na "
                "terytorium państwa członkowskiego innym niż terytorium kraju"));
    QDialog::showEvent(e);
}

void TfrmEditKodyGTU::Ustaw(const KodyGTUDokumentu& k)
{
    // Turns the stored text into one flag per table row; Wynik goes the other way with
    // TekstFlagGTU.
    const auto flagi = FlagiGTU(k.kody);
    for (int i = 0; i < LiczbaKodowGTU; ++i) cbKody[i]->setChecked(flagi[i]);
    cbVAT_RR->setChecked(k.VATRR);
    cbFP->setChecked(k.FP);
    // both stored: the receipt wins, as the register reads them
    cbWEW->setChecked(k.WEW && !k.FP);
    cbPokazujJPKGTU->setChecked(k.PokazujPrzedWydrukiem);
}

// Reads the boxes as they stand, with the return values in the member order of KodyGTUDokumentu. A
// document stored with both FP and WEW comes back with FP alone after OK, because Ustaw left the
// WEW box clear.
KodyGTUDokumentu TfrmEditKodyGTU::Wynik() const
{
    std::array<bool, LiczbaKodowGTU> flagi{};
    for (int i = 0; i < LiczbaKodowGTU; ++i) flagi[i] = cbKody[i]->isChecked();
    return {TekstFlagGTU(flagi), cbVAT_RR->isChecked(), cbFP->isChecked(), cbWEW->isChecked(),
            cbPokazujJPKGTU->isChecked()};
}

// ---- JPK_FA part 1 --------------------------------------------------------------

TfrmJpkFaDane2::TfrmJpkFaDane2(const DaneJpkFaCzesc1& d, bool domyslne, QWidget* rodzic)
    : QDialog(rodzic), domyslne_(domyslne)
{
    setObjectName(QStringLiteral("frmJpkFaDane2"));
    setWindowTitle(domyslne ? QStringLiteral("Domyślne wartości ustawiane przy wprowadzaniu nowego dokumentu")
                            : QStringLiteral("Dane uzupełniające dla JPK FA (część 1)"));
    auto* uklad = new QVBoxLayout(this);

    // Stores the new box in the member and also returns it, so that each call below can create and
    // place it in one expression.
    const auto pole = [this](QCheckBox*& cb, const char* nazwa, const QString& napis) {
        cb = new QCheckBox(napis, this);
        cb->setObjectName(QString::fromLatin1(nazwa));
        return cb;
    };
    uklad->addWidget(pole(checkb_P_16, "checkb_P_16", QStringLiteral("P_16 - metoda kasowa")));
    uklad->addWidget(pole(checkb_P_17, "checkb_P_17", QStringLiteral("P_17 - samofakturowanie (art.106d ust.1)")));
    uklad->addWidget(pole(checkb_P_18, "checkb_P_18", QStringLiteral("P_18 - odwrotne obciązenie")));
    uklad->addWidget(
        pole(checkb_DTUPTK, "checkb_DTUPTK", QStringLiteral("DTUPTK - dostawa towarów i usług poza terytorium kraju")));

    auto* rodzaj = new QFormLayout;
    cbRodzajRidoziz = new QComboBox(this);
    cbRodzajRidoziz->setObjectName(QStringLiteral("cbRodzajRidoziz"));
    // The list holds descriptions, not codes; the stored value is converted to match them further
    // down.
    cbRodzajRidoziz->addItems(OpisyRodzajowRidoziz());
    rodzaj->addRow(QStringLiteral("Rodzaj:"), cbRodzajRidoziz);
    uklad->addLayout(rodzaj);

    pnlKorekta = new QGroupBox(QStringLiteral("Korekta"), this);
    pnlKorekta->setObjectName(QStringLiteral("pnlKorekta"));
    auto* korekta = new QFormLayout(pnlKorekta);
    cbPrzyczyna = PoleZListy(pnlKorekta, QStringLiteral("cbPrzyczyna"), MaksPrzyczynaKorekty);
    edtNrFaKorygowanej = Pole(pnlKorekta, "edtNrFaKorygowanej", MaksNrFaKorygowanej);
    edtOkresFaKorygowanej = Pole(pnlKorekta, "edtOkresFaKorygowanej", MaksOkresFaKorygowanej);
    korekta->addRow(QStringLiteral("Przyczyna korekty:"), cbPrzyczyna);
    korekta->addRow(QStringLiteral("Numer faktury korygowanej:"), edtNrFaKorygowanej);
    korekta->addRow(QStringLiteral("Okres faktury korygowanej:"), edtOkresFaKorygowanej);
    uklad->addWidget(pnlKorekta);

    pnlZaliczka = new QGroupBox(QStringLiteral("Zaliczka"), this);
    pnlZaliczka->setObjectName(QStringLiteral("pnlZaliczka"));
    auto* zaliczka = new QVBoxLayout(pnlZaliczka);
    auto* lblZaliczka = new QLabel(QStringLiteral("Dla ridoziz, o której mowa w art. 106f ust. 3 i 4 ustawy -\n"
                                                  "numery poprzednich faktur zaliczkowych"),
                                   pnlZaliczka);
    lblZaliczka->setObjectName(QStringLiteral("lblZaliczka"));
    // No limit here, as the field may hold the numbers of several advance invoices.
    edtNrFaZaliczkowej = Pole(pnlZaliczka, "edtNrFaZaliczkowej", 0);
    rxceZALZaplata = new PoleLiczbowe(PoleLiczbowe::Rodzaj::Kwota, pnlZaliczka);
    rxceZALZaplata->setObjectName(QStringLiteral("rxceZALZaplata"));
    rxceZALPodatek = new PoleLiczbowe(PoleLiczbowe::Rodzaj::Kwota, pnlZaliczka);
    rxceZALPodatek->setObjectName(QStringLiteral("rxceZALPodatek"));
    // The two amounts are not offered for editing: the fields only carry them from the constructor
    // to Odczytaj. They are in no layout, so without hide() they would appear in the corner of the
    // panel.
    for (PoleLiczbowe* p : {rxceZALZaplata, rxceZALPodatek}) {
        p->ustawFormat(4, false, false);
        p->hide();
    }
    zaliczka->addWidget(lblZaliczka);
    zaliczka->addWidget(edtNrFaZaliczkowej);
    uklad->addWidget(pnlZaliczka);

    pnlP_22 = new QGroupBox(QStringLiteral("Nowy środek transportu"), this);
    pnlP_22->setObjectName(QStringLiteral("pnlP_22"));
    auto* p22 = new QGridLayout(pnlP_22);
    auto* lblP_22A = new QLabel(QStringLiteral("P_22A - data dopuszczenia nowego środka transportu do użytku:"), pnlP_22);
    lblP_22A->setObjectName(QStringLiteral("lblP_22A"));
    dtpP_22A = new QDateEdit(pnlP_22);
    dtpP_22A->setObjectName(QStringLiteral("dtpP_22A"));
    dtpP_22A->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpP_22A->setCalendarPopup(true);
    // The lowest date stands for "not set": a date edit always holds some date, so absence needs a
    // value of its own. The text set below is shown in place of that date.
    dtpP_22A->setMinimumDate(DataNieustawiona());
    // A space and not an empty text, because Qt treats an empty special text as none and would
    // display the lowest date itself.
    dtpP_22A->setSpecialValueText(QStringLiteral(" "));
    bbtnWyczyscP_22A = new QPushButton(QStringLiteral("X"), pnlP_22);
    bbtnWyczyscP_22A->setObjectName(QStringLiteral("bbtnWyczyscP_22A"));
    bbtnWyczyscP_22A->setToolTip(QStringLiteral("Usuń datę"));
    bbtnWyczyscP_22A->setFixedWidth(28);
    lblP_22B = new QLabel(QStringLiteral("P_22B - przebieg pojazdu (pojazdy lądowe):"), pnlP_22);
    lblP_22B->setObjectName(QStringLiteral("lblP_22B"));
    lblP_22C = new QLabel(QStringLiteral("P_22C - liczba godzin używania (jednostki pływające i statki powietrzne):"),
                          pnlP_22);
    lblP_22C->setObjectName(QStringLiteral("lblP_22C"));
    edtP_22B = Pole(pnlP_22, "edtP_22B", MaksP_22BC);
    edtP_22C = Pole(pnlP_22, "edtP_22C", MaksP_22BC);
    p22->addWidget(lblP_22A, 0, 0);
    p22->addWidget(dtpP_22A, 0, 1);
    p22->addWidget(bbtnWyczyscP_22A, 0, 2);
    p22->addWidget(lblP_22B, 1, 0);
    p22->addWidget(edtP_22B, 1, 1, 1, 2);
    p22->addWidget(lblP_22C, 2, 0);
    p22->addWidget(edtP_22C, 2, 1, 1, 2);
    uklad->addWidget(pnlP_22);
    uklad->addStretch(1);
    uklad->addLayout(PrzyciskiOkAnuluj(this, QStringLiteral("OK"), bbtnOK, bbtnAnuluj));

    // the values
    checkb_P_16->setChecked(d.P_16);
    checkb_P_17->setChecked(d.P_17);
    checkb_P_18->setChecked(d.P_18);
    checkb_DTUPTK->setChecked(d.DTUPTK);
    // The stored value passes through its code and back to a description, so that it is compared
    // in the wording the list uses.
    QString kod = KodRodzajuZOpisu(d.RodzajRidoziz);
    const QString opis = OpisRodzajuRidoziz(kod);
    // The combo box is not editable, so setCurrentText ignores a text missing from the list.
    // Adding an unlisted description first keeps it selected; otherwise the first entry would
    // silently take its place.
    if (cbRodzajRidoziz->findText(opis) < 0) cbRodzajRidoziz->addItem(opis);
    cbRodzajRidoziz->setCurrentText(opis);
    cbPrzyczyna->setEditText(d.PrzyczynaKorekty);
    edtNrFaKorygowanej->setText(d.NrFaKorygowanej);
    edtOkresFaKorygowanej->setText(d.OkresFaKorygowanej);
    rxceZALZaplata->ustawKwote(d.ZALZaplata);
    rxceZALPodatek->ustawKwote(d.ZALPodatek);
    edtNrFaZaliczkowej->setText(d.NumeryFakturZaliczkowych);
    // a date before the picker's range is "not set" all the same
    dtpP_22A->setDate(d.P_22A.isValid() && d.P_22A >= DataNieustawiona() ? d.P_22A : DataNieustawiona());
    edtP_22B->setText(d.P_22B);
    edtP_22C->setText(d.P_22C);

    // Disabling a panel disables the fields in it. The panels' visibility is a separate matter,
    // settled by UstawPanele.
    if (domyslne) {
        dtpP_22A->setEnabled(false);
        bbtnWyczyscP_22A->setEnabled(false);
        pnlZaliczka->setEnabled(false);
        pnlKorekta->setEnabled(false);
    }
    // The signals are connected only after this call, so filling the fields above does not trigger
    // repeated updates from a half-filled dialog; this one pass sets the starting state.
    UstawPanele();

    connect(cbRodzajRidoziz, &QComboBox::currentTextChanged, this, &TfrmJpkFaDane2::UstawPanele);
    connect(dtpP_22A, &QDateEdit::dateChanged, this, &TfrmJpkFaDane2::UstawPanele);
    // Moving the date to the "not set" value makes dateChanged run UstawPanele; the explicit call
    // also covers a date that was already unset.
    connect(bbtnWyczyscP_22A, &QPushButton::clicked, this, [this] {
        dtpP_22A->setDate(DataNieustawiona());
        UstawPanele();
    });
    // textEdited reports only the user's own changes, so filling the fields from code raises no
    // warning.
    connect(edtP_22B, &QLineEdit::textEdited, this, &TfrmJpkFaDane2::OstrzezenieP22);
    connect(edtP_22C, &QLineEdit::textEdited, this, &TfrmJpkFaDane2::OstrzezenieP22);
    connect(bbtnOK, &QPushButton::clicked, this, &TfrmJpkFaDane2::bbtnOKClick);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Asks a form object built from the current widget state which panels apply, so the display
// follows the same rules object as the checks and the result. Runs after each change of kind or
// date.
void TfrmJpkFaDane2::UstawPanele()
{
    const FormularzJpkFaCzesc1 f(Odczytaj(), domyslne_);
    pnlZaliczka->setVisible(f.PanelZaliczki());
    const bool korekta = f.PanelKorekty();
    // The list is read again at each pass that shows the panel, including those caused by a date
    // change; WczytajListe keeps the text typed so far.
    if (korekta) WczytajListe(cbPrzyczyna, PlikPrzyczynKorekty);
    pnlKorekta->setVisible(korekta);
    const bool p22 = f.PolaP22();
    // The element type is spelled out because labels and line edits have no common type the
    // compiler could deduce. Disabled fields keep their texts.
    for (QWidget* w : std::initializer_list<QWidget*>{lblP_22B, lblP_22C, edtP_22B, edtP_22C}) w->setEnabled(p22);
}

// Only warns: the typed text stays, and the message returns at each further edit while the date is
// unset.
void TfrmJpkFaDane2::OstrzezenieP22()
{
    if (!DataUstawiona(dtpP_22A->date()))
        PokazOstrzezenie(
            QStringLiteral("Proszę wprowadzić właściwą datę w polu DATA DOPUSZCZENIA NOWEGO ŚRODKA ..."));
}

// Raw state of all the widgets, hidden and disabled ones included. Callers that want the final
// values use Wynik, which passes this through the form object.
DaneJpkFaCzesc1 TfrmJpkFaDane2::Odczytaj() const
{
    DaneJpkFaCzesc1 d;
    d.P_16 = checkb_P_16->isChecked();
    d.P_17 = checkb_P_17->isChecked();
    d.P_18 = checkb_P_18->isChecked();
    d.DTUPTK = checkb_DTUPTK->isChecked();
    d.RodzajRidoziz = cbRodzajRidoziz->currentText();
    d.PrzyczynaKorekty = cbPrzyczyna->currentText();
    d.NrFaKorygowanej = edtNrFaKorygowanej->text();
    d.OkresFaKorygowanej = edtOkresFaKorygowanej->text();
    d.ZALZaplata = rxceZALZaplata->kwota();
    d.ZALPodatek = rxceZALPodatek->kwota();
    d.NumeryFakturZaliczkowych = edtNrFaZaliczkowej->text();
    // An unset date leaves here as DataNieustawiona(), not as a null QDate.
    d.P_22A = dtpP_22A->date();
    d.P_22B = edtP_22B->text();
    d.P_22C = edtP_22C->text();
    return d;
}

// Reads the widgets anew at each call, so the dialog must still exist; the caller takes the result
// after acceptance and before the dialog goes out of scope.
DaneJpkFaCzesc1 TfrmJpkFaDane2::Wynik() const { return FormularzJpkFaCzesc1(Odczytaj(), domyslne_).Wynik(); }

void TfrmJpkFaDane2::bbtnOKClick()
{
    // Part 1 reports at most one error at a time. Returning without accept() keeps the dialog open
    // with everything typed so far.
    if (const auto b = FormularzJpkFaCzesc1(Odczytaj(), domyslne_).Sprawdz()) return PokazBledy(this, *b);
    accept();
}

// ---- JPK_FA part 2 --------------------------------------------------------------

TfrmJpkFaDane::TfrmJpkFaDane(const DaneJpkFaCzesc2& d, bool domyslne, QWidget* rodzic)
    : QDialog(rodzic), domyslne_(domyslne)
{
    setObjectName(QStringLiteral("frmJpkFaDane"));
    setWindowTitle(domyslne ? QStringLiteral("Domyślne wartości ustawiane przy wprowadzaniu nowego dokumentu")
                            : QStringLiteral("Dane uzupełniające dla JPK FA (część 2)"));
    auto* uklad = new QVBoxLayout(this);

    // Builds one check box with its indented fields and derives the names from the box's own. For
    // "checkb_P_20" the prefix of 7 characters is dropped, leaving "P_20"; its second field
    // becomes "cbP_20B" with the label "lblP_20B". UstawGrupy depends on this pattern.
    const auto grupa = [&](QCheckBox*& cb, const char* nazwa, const QString& napis,
                           std::initializer_list<std::pair<QComboBox**, QString>> pola) {
        cb = new QCheckBox(napis, this);
        cb->setObjectName(QString::fromLatin1(nazwa));
        uklad->addWidget(cb);
        auto* formularz = new QFormLayout;
        formularz->setContentsMargins(24, 0, 0, 0);
        for (const auto& [c, opis] : pola) {
            const QString pole = QString::fromLatin1(nazwa).mid(7);  // "P_19" of "checkb_P_19"
            *c = PoleZListy(this, QString(), MaksTekstuCzesci2);
            // The number of rows before this one is added: 0, 1, 2 give the letters A, B, C. The
            // order of the fields in the calls below therefore decides their names.
            const int nr = formularz->rowCount();
            const QString kod = pole + QChar(u'A' + nr);
            (*c)->setObjectName(QStringLiteral("cb") + kod);
            auto* etykieta = new QLabel(kod + QStringLiteral(" - ") + opis, this);
            etykieta->setObjectName(QStringLiteral("lbl") + kod);
            formularz->addRow(etykieta, *c);
        }
        uklad->addLayout(formularz);
    };
    grupa(checkb_P_19, "checkb_P_19", QStringLiteral("P_19 - dostawa towarów lub świadczenie usług zwolnionych od podatku"),
          {{&cbP_19A, QStringLiteral("przepis ustawy na podstawie którego podatnik stosuje powyższe zwolnienie")},
           {&cbP_19B, QStringLiteral("przepis dyrektywy 2006/112/WE, który zwalnia od podatku")},
           {&cbP_19C, QStringLiteral("inna podstawa prawna zwolnienia")}});
    grupa(checkb_P_20, "checkb_P_20", QStringLiteral("P_20 - organ egzekucyjny lub komornik sądowy"),
          {{&cbP_20A, QStringLiteral("nazwa organu egzekucyjnego lub imię i nazwisko komornika sądowego")},
           {&cbP_20B, QStringLiteral("adres organu egzekucyjnego lub komornika sądowego")}});
    grupa(checkb_P_21, "checkb_P_21", QStringLiteral("P_21 - przedstawiciel podatkowy"),
          {{&cbP_21A, QStringLiteral("nazwa lub imię i nazwisko przedstawiciela podatkowego")},
           {&cbP_21B, QStringLiteral("adres przedstawiciela podatkowego")},
           {&cbP_21C, QStringLiteral("numer przedstawiciela podatkowego")}});

    checkb_P_23 = new QCheckBox(QStringLiteral("P_23 - procedura uproszczona (transakcja trójstronna)"), this);
    checkb_P_23->setObjectName(QStringLiteral("checkb_P_23"));
    uklad->addWidget(checkb_P_23);

    gbProceduraMarzy = new QGroupBox(QStringLiteral("Procedura marży"), this);
    gbProceduraMarzy->setObjectName(QStringLiteral("gbProceduraMarzy"));
    auto* marza = new QGridLayout(gbProceduraMarzy);
    rbP_106E_2 = new QRadioButton(QStringLiteral("dla biur podróży"), gbProceduraMarzy);
    rbP_106E_2->setObjectName(QStringLiteral("rbP_106E_2"));
    rbP_106E_3 = new QRadioButton(
        QStringLiteral("dla towarów używanych, dzieł sztuki, przedmiotów kolekcjonerskich i antyków"), gbProceduraMarzy);
    rbP_106E_3->setObjectName(QStringLiteral("rbP_106E_3"));
    bbtnWylacz = new QPushButton(QStringLiteral("Wyłącz"), gbProceduraMarzy);
    bbtnWylacz->setObjectName(QStringLiteral("bbtnWylacz"));
    cbP_106E_3A = PoleZListy(gbProceduraMarzy, QStringLiteral("cbP_106E_3A"), MaksTekstuCzesci2);
    // A fixed list: this field takes no part in the recent-value files, which UstawGrupy loads
    // only for the three check box groups.
    cbP_106E_3A->addItems({QStringLiteral("procedura marży - towary używane"),
                           QStringLiteral("procedura marży - dzieła sztuki"),
                           QStringLiteral("procedura marży - przedmioty kolekcjonerskie i antyki")});
    marza->addWidget(rbP_106E_2, 0, 0);
    marza->addWidget(bbtnWylacz, 0, 1, Qt::AlignRight);
    marza->addWidget(rbP_106E_3, 1, 0, 1, 2);
    marza->addWidget(cbP_106E_3A, 2, 0, 1, 2);
    uklad->addWidget(gbProceduraMarzy);
    uklad->addStretch(1);
    uklad->addLayout(PrzyciskiOkAnuluj(this, QStringLiteral("OK"), bbtnOK, bbtnAnuluj));

    checkb_P_19->setChecked(d.P_19);
    cbP_19A->setEditText(d.P_19A);
    cbP_19B->setEditText(d.P_19B);
    cbP_19C->setEditText(d.P_19C);
    checkb_P_20->setChecked(d.P_20);
    cbP_20A->setEditText(d.P_20A);
    cbP_20B->setEditText(d.P_20B);
    checkb_P_21->setChecked(d.P_21);
    cbP_21A->setEditText(d.P_21A);
    cbP_21B->setEditText(d.P_21B);
    cbP_21C->setEditText(d.P_21C);
    checkb_P_23->setChecked(d.P_23);
    // When both kinds are stored, only rbP_106E_3 ends up checked.
    rbP_106E_2->setChecked(d.P_106E_2 && !d.P_106E_3);
    rbP_106E_3->setChecked(d.P_106E_3);
    // Adding the fixed items made the first one current and put its text in the line, so the
    // stored text has to be set afterwards.
    cbP_106E_3A->setEditText(d.P_106E_3A);
    // Settles visibility once before the signals are connected; until then all the fields count as
    // visible.
    UstawGrupy();

    for (QCheckBox* cb : {checkb_P_19, checkb_P_20, checkb_P_21})
        connect(cb, &QCheckBox::clicked, this, &TfrmJpkFaDane::UstawGrupy);
    // toggled and not clicked: a radio button that loses its mark because the other was chosen
    // emits no clicked, nor does one cleared from code. Changing from one to the other runs
    // UstawGrupy twice with the same outcome.
    connect(rbP_106E_2, &QRadioButton::toggled, this, &TfrmJpkFaDane::UstawGrupy);
    connect(rbP_106E_3, &QRadioButton::toggled, this, &TfrmJpkFaDane::UstawGrupy);
    connect(bbtnWylacz, &QPushButton::clicked, this, [this] {
        // radio buttons of one group cannot all be cleared while exclusive
        for (QRadioButton* rb : {rbP_106E_2, rbP_106E_3}) {
            // Lifted only around the clearing and restored at once, so the two buttons exclude
            // each other again on the next click.
            rb->setAutoExclusive(false);
            rb->setChecked(false);
            rb->setAutoExclusive(true);
        }
        UstawGrupy();
    });
    connect(bbtnOK, &QPushButton::clicked, this, &TfrmJpkFaDane::bbtnOKClick);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Repeats the constructor's pass, so the recent-value lists are read from their files again at
// each show.
void TfrmJpkFaDane::showEvent(QShowEvent* e)
{
    UstawGrupy();
    QDialog::showEvent(e);
}

// Shows or hides each group's fields with their labels according to its check box, and refreshes
// the lists of those shown.
void TfrmJpkFaDane::UstawGrupy()
{
    const auto grupa = [this](QCheckBox* flaga, std::initializer_list<QComboBox*> pola) {
        const bool on = flaga->isChecked();
        for (QComboBox* c : pola) {
            // "cbP_19A" without its first two characters gives "P_19A", which selects both the
            // recent-value file and the label "lblP_19A". EdytujJpkFaCzesc2 writes the files under
            // the same codes.
            const QString kod = c->objectName().mid(2);
            if (on) WczytajListe(c, PlikOstatnichWartosci(kod));
            // Hiding leaves the text in place, so clearing a box and setting it again brings back
            // what was typed.
            c->setVisible(on);
            if (auto* l = findChild<QLabel*>(QStringLiteral("lbl") + kod)) l->setVisible(on);
        }
    };
    grupa(checkb_P_19, {cbP_19A, cbP_19B, cbP_19C});
    grupa(checkb_P_20, {cbP_20A, cbP_20B});
    grupa(checkb_P_21, {cbP_21A, cbP_21B, cbP_21C});
    cbP_106E_3A->setVisible(rbP_106E_3->isChecked());
}

// Takes the texts of hidden groups too, whatever their check box says; the form object in Wynik
// turns this into the final values.
DaneJpkFaCzesc2 TfrmJpkFaDane::Odczytaj() const
{
    DaneJpkFaCzesc2 d;
    d.P_19 = checkb_P_19->isChecked();
    d.P_19A = cbP_19A->currentText();
    d.P_19B = cbP_19B->currentText();
    d.P_19C = cbP_19C->currentText();
    d.P_20 = checkb_P_20->isChecked();
    d.P_20A = cbP_20A->currentText();
    d.P_20B = cbP_20B->currentText();
    d.P_21 = checkb_P_21->isChecked();
    d.P_21A = cbP_21A->currentText();
    d.P_21B = cbP_21B->currentText();
    d.P_21C = cbP_21C->currentText();
    d.P_23 = checkb_P_23->isChecked();
    d.P_106E_2 = rbP_106E_2->isChecked();
    d.P_106E_3 = rbP_106E_3->isChecked();
    d.P_106E_3A = cbP_106E_3A->currentText();
    return d;
}

DaneJpkFaCzesc2 TfrmJpkFaDane::Wynik() const { return FormularzJpkFaCzesc2(Odczytaj(), domyslne_).Wynik(); }

void TfrmJpkFaDane::bbtnOKClick()
{
    // Unlike part 1, this check returns a list: each message is shown in turn, then the focus goes
    // to the field of the first error and the dialog stays open. Only an empty list lets it close.
    const auto bledy = FormularzJpkFaCzesc2(Odczytaj(), domyslne_).Sprawdz();
    for (const BladJpkFa& b : bledy) PokazBlad(b.tresc);
    if (!bledy.empty()) {
        if (auto* w = findChild<QWidget*>(bledy.front().pole)) w->setFocus();
        return;
    }
    accept();
}

// ---- exemption notice -----------------------------------------------------------

TfrmJPKFAzwInfo::TfrmJPKFAzwInfo(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmJPKFAzwInfo"));
    setWindowTitle(QStringLiteral("UWAGA: usługi zwolnione w JPK FA"));
    auto* uklad = new QVBoxLayout(this);
    int nr = 1;
    for (const QString& linia : {QStringLiteral("Przy usługach zwolnionych konieczne jest "),
                                 QStringLiteral("wprowadzenie DANYCH UZUPEŁNIAJĄCYCH "),
                                 QStringLiteral("JPK FA, określających przedmiotowe zwolnienie.")}) {
        auto* l = new QLabel(linia, this);
        // Numbers the labels from 1: Label1, Label2, Label3.
        l->setObjectName(QStringLiteral("Label%1").arg(nr++));
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        uklad->addWidget(l);
    }
    uklad->addSpacing(12);
    cbNiePokazuj = new QCheckBox(QStringLiteral("nie pokazuj już więcej tego komunikatu"), this);
    cbNiePokazuj->setObjectName(QStringLiteral("cbNiePokazuj"));
    uklad->addWidget(cbNiePokazuj);
    auto* przyciski = new QHBoxLayout;
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    // Makes Enter confirm the notice.
    bbtnOK->setDefault(true);
    przyciski->addStretch(1);
    przyciski->addWidget(bbtnOK);
    przyciski->addStretch(1);
    uklad->addLayout(przyciski);
    // OK is the only button. Closing with Escape or the window frame counts as rejected, and
    // PokazInfoZwolnienie then leaves the caller's flag unchanged even if the box was ticked.
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
}
