/*
 * Two register commands: copying the entries in view to another month, and adding one entry by
 * hand. Each handler shows a dialog through SerwisKomunikatowProgramu, passes what was entered to
 * KopiujDokumenty or DodajWpis, reports an exception as an error message, and on success reads the
 * register view again. The manual dialog keeps proposing a document number and gross amounts until
 * the user types their own, and two flags, numerWpisany_ and bruttoZmienione, record that choice.
 * Its Dane method turns the fields into a DaneWpisu and runs both on OK and after the dialog
 * closes.
 */
#include "KopiujDokumenty.h"

#include "Formaty.h"
#include "Komunikaty.h"
#include "Kwoty.h"
#include "Listy.h"
#include "ModeleRejestru.h"
#include "RejestrFaktur.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using tessavo::Money;

namespace {

// The window's view read again under its filter: the entries just written show.
void CzytajWidok(ModelRejestru* model)
{
    // Does nothing without a model or an open view, so DodajRecznieClick may pass the null model
    // it has when the window is not a register.
    if (model && model->widok()) model->Filtruj([](WidokRejestru& w) { w.Odswiez(); });
}

// The parent given here owns the button and deletes it, so callers keep a plain pointer.
QPushButton* Przycisk(QWidget* rodzic, const QString& tekst, const char* nazwa)
{
    auto* b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    return b;
}

// Returns the widget it was given with its own type, so a field can be created, named and assigned
// in one expression.
template <class T>
T* Nazwany(T* w, const char* nazwa)
{
    w->setObjectName(QString::fromLatin1(nazwa));
    return w;
}

// The item at index i is month i + 1; the dialog code converts with +1 and -1 and relies on all
// twelve being here in order.
QStringList NazwyMiesiecy()
{
    QStringList m;
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    // The standalone form is the nominative, "styczeń"; monthName would give the form used inside
    // a date, "stycznia".
    for (int i = 1; i <= 12; ++i) m << pl.standaloneMonthName(i, QLocale::LongFormat);
    return m;
}

// An amount field: empty is 0; "," or "." as the decimal mark, exact.
std::optional<Money> Kwota(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return Money();
    // Text that is no amount gives an empty optional, not zero, so callers can tell a typing error
    // from an empty field.
    return Money::parse(t.toStdString());
}

}  // namespace

// ---- Copy dialog ---------------------------------------------------------------------------

TfrmKopiujRidoziz::TfrmKopiujRidoziz(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmKopiujRidoziz"));
    setWindowTitle(QStringLiteral(" Kopiowanie faktur/rachunków"));
    auto* glowny = new QVBoxLayout(this);

    auto* gbKopiuj = new QGroupBox(QStringLiteral("Kopiuj ridoziz/rachunki"), this);
    auto* k = new QGridLayout(gbKopiuj);
    rxseOdDnia = Nazwany(new QSpinBox(gbKopiuj), "rxseOdDnia");
    rxseDoDnia = Nazwany(new QSpinBox(gbKopiuj), "rxseDoDnia");
    // The lower bound of 0 lets a day field hold 0 as well as a day of the month; the command
    // itself starts with 1 and 31.
    for (QSpinBox* s : {rxseOdDnia, rxseDoDnia}) s->setRange(0, 31);
    cbMiesiac = Nazwany(new QComboBox(gbKopiuj), "cbMiesiac");
    cbMiesiac->addItems(NazwyMiesiecy());
    rxseRok = Nazwany(new QSpinBox(gbKopiuj), "rxseRok");
    rxseRok->setRange(2000, 2099);
    k->addWidget(new QLabel(QStringLiteral("z dni od:"), gbKopiuj), 0, 0);
    k->addWidget(rxseOdDnia, 0, 1);
    k->addWidget(new QLabel(QStringLiteral("do:"), gbKopiuj), 0, 2);
    k->addWidget(rxseDoDnia, 0, 3);
    k->addWidget(new QLabel(QStringLiteral("Przekopiuj do miesiąca"), gbKopiuj), 1, 0, 1, 2);
    k->addWidget(cbMiesiac, 1, 2);
    k->addWidget(rxseRok, 1, 3);
    glowny->addWidget(gbKopiuj);

    auto* gbNumery = new QGroupBox(QStringLiteral("Nowym fakturom nadaj numery począwszy od:"), this);
    auto* n = new QVBoxLayout(gbNumery);
    rxseNumer = Nazwany(new QSpinBox(gbNumery), "rxseNumer");
    rxseNumer->setRange(0, 99999999);
    cbOstatniDzien = Nazwany(new QCheckBox(QStringLiteral("Kopiuj te ridoziz na ostatni dzień miesiąca"), gbNumery),
                             "cbOstatniDzien");
    n->addWidget(rxseNumer);
    n->addWidget(cbOstatniDzien);
    glowny->addWidget(gbNumery);

    auto* przyciski = new QHBoxLayout;
    bbtnOK = Przycisk(this, QStringLiteral("OK"), "bbtnOK");
    bbtnAnuluj = Przycisk(this, QStringLiteral("Anuluj"), "bbtnAnuluj");
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    glowny->addLayout(przyciski);
    bbtnOK->setDefault(true);
    // The number starts at 0, which means not given, and OK stays disabled until it changes. The
    // connection is made before the caller sets its values, so a non-zero starting number enables
    // OK at once.
    bbtnOK->setEnabled(false);
    connect(rxseNumer, &QSpinBox::valueChanged, this, [this](int v) { bbtnOK->setEnabled(v != 0); });
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// The arguments are both the starting values and the result. On cancel, or with number 0, false is
// returned and none of them is changed.
bool PodajParametryKopiowania(int& odDnia, int& doDnia, int& miesiac, int& rok, int& numer, bool& ostatniDzien,
                              QWidget* rodzic)
{
    TfrmKopiujRidoziz okno(rodzic);
    okno.rxseOdDnia->setValue(odDnia);
    okno.rxseDoDnia->setValue(doDnia);
    // Months are 1 to 12 outside the dialog and 0 to 11 as the combo's index: May goes in as 5 - 1
    // = 4 and comes back as 4 + 1.
    okno.cbMiesiac->setCurrentIndex(miesiac - 1);
    okno.rxseRok->setValue(rok);
    okno.rxseNumer->setValue(numer);
    okno.cbOstatniDzien->setChecked(ostatniDzien);
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted || okno.rxseNumer->value() == 0) return false;
    odDnia = okno.rxseOdDnia->value();
    doDnia = okno.rxseDoDnia->value();
    miesiac = okno.cbMiesiac->currentIndex() + 1;
    rok = okno.rxseRok->value();
    numer = okno.rxseNumer->value();
    ostatniDzien = okno.cbOstatniDzien->isChecked();
    // The last-day choice is put in the settings only after OK, so a cancelled dialog does not
    // alter what the next one proposes.
    Ustawienia.Wspolne.KopiujRidozizNaOstatniDzienMiesiaca = ostatniDzien;
    return true;
}

// The third argument, a key, is not used: the copy works on the whole view and not on a single
// entry.
void miKopiujRidozizClick(QWidget* okno, int rok, int64_t)
{
    auto* rejestr = dynamic_cast<TfrmRejestrFaktur*>(okno);
    auto* model = rejestr ? dynamic_cast<ModelRejestru*>(rejestr->dbgRejestr->model()) : nullptr;
    if (!model || !model->widok()) return;
    const int wybrany = rejestr->cbMiesiac->currentIndex() + 1;
    const int rokWidoku = rok;   // the year shown, the spinner's
    int odDnia = 1, doDnia = 31, numer = 0;
    // Proposes the month after the one shown. With December 2024 selected this gives 13, which
    // becomes month 1 of 2025.
    int miesiac = wybrany + 1, rokCelu = rokWidoku;
    if (miesiac == 13) {
        miesiac = 1;
        ++rokCelu;
    }
    bool ostatni = Ustawienia.Wspolne.KopiujRidozizNaOstatniDzienMiesiaca;
    if (!PodajParametryKopiowania(odDnia, doDnia, miesiac, rokCelu, numer, ostatni, okno)) return;
    // Year and month are joined into one number for the comparison: May 2024 is 202405 on both
    // sides and is refused, while May 2025 is 202505 and passes.
    if (rokCelu * 100 + miesiac == rokWidoku * 100 + wybrany) {
        PokazBlad(TekstInnegoMiesiaca);
        return;
    }
    // the view as shown, in its order; what the copy appends is not walked
    std::vector<int64_t> klucze;
    // The reference is used just to collect the keys; the copy then works from that fixed list.
    WidokRejestru& w = *model->widok();
    for (size_t i = 0; i < w.LiczbaWierszy(); ++i) klucze.push_back(w.Wiersz(i).Wpis.KLUCZ);
    ParametryKopiowania p;
    p.OdDnia = odDnia;
    p.DoDnia = doDnia;
    p.Miesiac = miesiac;
    p.Rok = rokCelu;
    p.PierwszyNumer = numer;
    p.NaOstatniDzien = ostatni;
    WynikKopiowania wynik;
    try {
        // rok is the year the keys belong to, while the target year travels in p.Rok; the two
        // differ when December is copied to January.
        wynik = KopiujDokumenty(model->Ustawienia(), rok, klucze, p);
    } catch (const std::exception& e) {
        PokazBlad(QString::fromStdString(e.what()));
        return;
    }
    // The view is refreshed before the messages, so the user reads them with the new entries
    // already on screen. Bledy holds the errors of a copy that ran to its end; an exception has
    // returned above.
    CzytajWidok(model);
    for (const QString& b : wynik.Bledy) PokazBlad(b);
}

// ---- Manual entry --------------------------------------------------------------------------

TfrmDodajWpis::TfrmDodajWpis(int rok, const UstawieniaRejestru& u, QWidget* rodzic)
    : QDialog(rodzic), zwolniony_(Ustawienia.Sprzedawca.ZwolnionyzVAT), u_(u)
{
    setObjectName(QStringLiteral("frmDodajWpis"));
    setWindowTitle(QStringLiteral(" Dodawanie dokumentu do rejestru"));
    auto* glowny = new QHBoxLayout(this);

    // left: number, dates, buyer
    auto* lewa = new QVBoxLayout;
    auto* f = new QFormLayout;
    rxseNumer = Nazwany(new QSpinBox(this), "rxseNumer");
    rxseNumer->setRange(1, 999999);
    rxseNumer->setValue(1);
    cbParagon = Nazwany(new QCheckBox(QStringLiteral("Paragon"), this), "cbParagon");
    cbParagon->setVisible(Ustawienia.Wspolne.OddzielnaNumeracjaParagonow);
    auto* numer = new QHBoxLayout;
    numer->addWidget(rxseNumer);
    numer->addWidget(cbParagon);
    f->addRow(QStringLiteral("Numer dokumentu"), numer);
    const QDate dzis = QDate::currentDate();
    // both dates inside the register's year: today in this year's register
    const QDate proponowana = dzis.year() == rok ? dzis : QDate(rok, 12, 31);
    dtpDataWyst = Nazwany(new QDateEdit(this), "dtpDataWyst");
    // The range binds the issue date to the register's year. The sale date starts on the same day
    // but has no range, so it may lie in another year.
    dtpDataWyst->setDateRange(QDate(rok, 1, 1), QDate(rok, 12, 31));
    dtpDataWyst->setDate(proponowana);
    dtpDataSprz = Nazwany(new QDateEdit(proponowana, this), "dtpDataSprz");
    for (QDateEdit* d : {dtpDataWyst, dtpDataSprz}) {
        d->setCalendarPopup(true);
        // the calendar's month and day names are Polish whatever the machine's locale
        d->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    f->addRow(QStringLiteral("Data wystawienia"), dtpDataWyst);
    f->addRow(QStringLiteral("Data sprzedaży"), dtpDataSprz);
    lewa->addLayout(f);
    auto* gbNabywca = new QGroupBox(QStringLiteral("Dane nabywcy"), this);
    auto* fn = new QFormLayout(gbNabywca);
    edtNazwa1 = Nazwany(new QLineEdit(gbNabywca), "edtNazwa1");
    edtNazwa2 = Nazwany(new QLineEdit(gbNabywca), "edtNazwa2");
    edtNazwa3 = Nazwany(new QLineEdit(gbNabywca), "edtNazwa3");
    edtNIP = Nazwany(new QLineEdit(gbNabywca), "edtNIP");
    edtAdres = Nazwany(new QLineEdit(gbNabywca), "edtAdres");
    for (QLineEdit* e : {edtNazwa1, edtNazwa2, edtNazwa3}) e->setMaxLength(40);
    edtNIP->setMaxLength(30);
    edtAdres->setMaxLength(50);
    fn->addRow(edtNazwa1);
    fn->addRow(edtNazwa2);
    fn->addRow(edtNazwa3);
    fn->addRow(QStringLiteral("NIP:"), edtNIP);
    fn->addRow(QStringLiteral("Adres:"), edtAdres);
    lewa->addWidget(gbNabywca);

    // zwolniony_ is set once when the window is made. It decides the captions here, which rows and
    // columns are visible, the rate used for the gross, and how many rows Dane reads.
    gbPodsumowanie = Nazwany(new QGroupBox(zwolniony_ ? QStringLiteral("Podsumowanie") : QStringLiteral("Podsumowanie VAT"), this),
                             "gbPodsumowanie");
    auto* g = new QGridLayout(gbPodsumowanie);
    lblNetto = Nazwany(new QLabel(zwolniony_ ? QStringLiteral("SUMA") : QStringLiteral("SUMA NETTO"), gbPodsumowanie), "lblNetto");
    lblStawka = Nazwany(new QLabel(QStringLiteral("VAT %"), gbPodsumowanie), "lblStawka");
    lblBrutto = Nazwany(new QLabel(QStringLiteral("SUMA BRUTTO"), gbPodsumowanie), "lblBrutto");
    g->addWidget(lblNetto, 0, 1);
    g->addWidget(lblStawka, 0, 2);
    g->addWidget(lblBrutto, 0, 3);
    static const char* domyslne[] = {"23", "8", "5", "np"};
    for (int i = 0; i < 4; ++i) {
        Wiersz& w = Wiersze[size_t(i)];
        const QByteArray n = QByteArray::number(i + 1);
        w.lblNr = new QLabel(QStringLiteral("(%1)").arg(i + 1), gbPodsumowanie);
        w.edtNetto = Nazwany(new QLineEdit(gbPodsumowanie), QByteArray("edtNetto" + n).constData());
        w.cbStawka = Nazwany(new QComboBox(gbPodsumowanie), QByteArray("cbStawka" + n).constData());
        w.edtBrutto = Nazwany(new QLineEdit(gbPodsumowanie), QByteArray("edtBrutto" + n).constData());
        w.cbStawka->addItems(StawkiWpisu());
        // The combo is not editable, so this selects a rate only if StawkiWpisu lists it. It comes
        // before the signals are connected, so no gross amount is proposed yet and the fields open
        // empty.
        w.cbStawka->setCurrentText(zwolniony_ ? QStringLiteral("0") : QString::fromLatin1(domyslne[i]));
        for (QLineEdit* e : {w.edtNetto, w.edtBrutto}) e->setAlignment(Qt::AlignRight);
        g->addWidget(w.lblNr, i + 1, 0);
        g->addWidget(w.edtNetto, i + 1, 1);
        g->addWidget(w.cbStawka, i + 1, 2);
        g->addWidget(w.edtBrutto, i + 1, 3);
        connect(w.edtNetto, &QLineEdit::textChanged, this, [this, i] { ProponujBrutto(Wiersze[size_t(i)]); });
        connect(w.cbStawka, &QComboBox::currentTextChanged, this, [this, i] { ProponujBrutto(Wiersze[size_t(i)]); });
        // textEdited fires for the user's typing but not for setText, so a gross written by
        // ProponujBrutto is not taken for one entered by hand. textChanged would mark every
        // proposal as the user's.
        connect(w.edtBrutto, &QLineEdit::textEdited, this, [this, i] { Wiersze[size_t(i)].bruttoZmienione = true; });
        // outside VAT only the first row's amount is shown
        const bool widoczny = !zwolniony_ || i == 0;
        w.edtNetto->setVisible(widoczny);
        w.lblNr->setVisible(!zwolniony_);
        w.cbStawka->setVisible(!zwolniony_);
        w.edtBrutto->setVisible(!zwolniony_);
    }
    lblStawka->setVisible(!zwolniony_);
    lblBrutto->setVisible(!zwolniony_);
    lewa->addWidget(gbPodsumowanie);
    glowny->addLayout(lewa);

    // right: correction mark, currency, payment, paid
    auto* prawa = new QVBoxLayout;
    cbKorekta = Nazwany(new QCheckBox(QStringLiteral("dokument korygujący"), this), "cbKorekta");
    cbWaluta = Nazwany(new QComboBox(this), "cbWaluta");
    cbWaluta->addItems({QStringLiteral("PLN"), QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("CHF"),
                        QStringLiteral("DKK"), QStringLiteral("GBP"), QStringLiteral("SEK")});
    // A hidden currency combo is still read by Dane and then gives its first item, PLN, so PLN has
    // to stay first in the list.
    cbWaluta->setVisible(Ustawienia.Wspolne.RidozizWalutowe);
    cbPlatnosc = Nazwany(new QComboBox(this), "cbPlatnosc");
    cbPlatnosc->addItems(ListaPlatnosci());
    // Must come before the text is set: an editable combo accepts a payment name from the settings
    // that is not in the list, while a fixed one would ignore it.
    cbPlatnosc->setEditable(true);
    cbPlatnosc->setCurrentText(Ustawienia.Wspolne.Platnosc);
    rxseDni = Nazwany(new QSpinBox(this), "rxseDni");
    rxseDni->setRange(0, 999);
    rxseDni->setValue(Ustawienia.Wspolne.Termin);
    edtZaplacono = Nazwany(new QLineEdit(this), "edtZaplacono");
    edtZaplacono->setAlignment(Qt::AlignRight);
    prawa->addWidget(cbKorekta);
    prawa->addWidget(cbWaluta);
    prawa->addWidget(cbPlatnosc);
    auto* dni = new QHBoxLayout;
    dni->addWidget(new QLabel(QStringLiteral("dni:"), this));
    dni->addWidget(rxseDni);
    prawa->addLayout(dni);
    prawa->addWidget(new QLabel(QStringLiteral("Zapłacono:"), this));
    prawa->addWidget(edtZaplacono);
    prawa->addStretch();
    bbtnOK = Przycisk(this, QStringLiteral("OK"), "bbtnOK");
    bbtnAnuluj = Przycisk(this, QStringLiteral("Anuluj"), "bbtnAnuluj");
    bbtnOK->setDefault(true);
    prawa->addWidget(bbtnOK);
    prawa->addWidget(bbtnAnuluj);
    glowny->addLayout(prawa);
    // The data read here is thrown away; the call serves as the check. When Dane refuses, it has
    // already told the user why, and the dialog stays open with the fields as typed.
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        DaneWpisu d;
        if (Dane(d)) accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    // Runs after the date, receipt and correction fields exist, because it reads all three. The
    // signals are connected afterwards, so this first proposal is not counted as typed.
    ProponujNumer();
    connect(rxseNumer, &QSpinBox::valueChanged, this, [this] {
        if (!proponuje_) numerWpisany_ = true;
    });
    connect(dtpDataWyst, &QDateEdit::dateChanged, this, &TfrmDodajWpis::ProponujNumer);
    connect(cbParagon, &QCheckBox::toggled, this, &TfrmDodajWpis::ProponujNumer);
    connect(cbKorekta, &QCheckBox::toggled, this, &TfrmDodajWpis::ProponujNumer);
}

// Proposes the next number again whenever the issue date, the receipt mark or the correction mark
// changes, since all three go into the search for it.
void TfrmDodajWpis::ProponujNumer()
{
    // A number entered by the user is final: later changes of date or marks no longer replace it.
    if (numerWpisany_) return;
    int64_t numer = 1;
    try {
        // isHidden tells whether the receipt box itself was switched off. isVisible would be false
        // here too while the dialog is not yet on screen, as in the constructor's call, and would
        // lose the mark.
        numer = NastepnyNumerWpisu(u_, dtpDataWyst->date(), !cbParagon->isHidden() && cbParagon->isChecked(),
                                   cbKorekta->isChecked());
    } catch (const std::exception&) {
        // an unreadable register is told when the entry is written
    }
    // setValue emits valueChanged just as typing does; the flag held around it keeps the handler
    // from setting numerWpisany_ and so stopping further proposals.
    proponuje_ = true;
    // The clamp is done in 64 bits before the cast, so a number beyond the field's 999999 becomes
    // 999999 and does not wrap in int.
    rxseNumer->setValue(int(std::clamp<int64_t>(numer, rxseNumer->minimum(), rxseNumer->maximum())));
    proponuje_ = false;
}

void TfrmDodajWpis::ProponujBrutto(Wiersz& w)
{
    const auto netto = Kwota(w.edtNetto);
    const int r = WartoscStawkiVAT(w.cbStawka->currentText(), zwolniony_);
    // Gross is net times (100 + r) / 100: net 200 with r = 8 gives 200 * 108 / 100 = 216. An empty
    // net counts as 0; a net that cannot be read clears the gross.
    w.edtBrutto->setText(netto ? FormatujLiczbe(netto->razy(int64_t(100 + r)).podziel(int64_t(100)), 2, false)
                               : QString());
    // A new net or rate discards a gross typed earlier. With net 100 at 23 the user may change 123
    // to 122.99, but choosing 8 then writes 108 and the row counts as calculated again.
    w.bruttoZmienione = false;
}

// Fills d field by field and stops at the first bad amount with a message, so after false d may be
// half filled and must not be used.
bool TfrmDodajWpis::Dane(DaneWpisu& d) const
{
    const auto zla = [](const QLineEdit* e) {
        PokazBlad(QStringLiteral("\"%1\" nie jest poprawną kwotą.").arg(e->text()));
        return false;
    };
    d.Numer = rxseNumer->value();
    d.Paragon = !cbParagon->isHidden() && cbParagon->isChecked();
    d.DataWystawienia = dtpDataWyst->date();
    d.DataSprzedazy = dtpDataSprz->date();
    d.Nazwa1 = edtNazwa1->text();
    d.Nazwa2 = edtNazwa2->text();
    d.Nazwa3 = edtNazwa3->text();
    d.NIP = edtNIP->text();
    d.Adres = edtAdres->text();
    d.NazwaSprzedawcy1 = Ustawienia.Sprzedawca.NazwaSprzedawcy1;
    d.NIPSprzedawcy = Ustawienia.Sprzedawca.NIPSprzedawcy;
    // Clears rows from an earlier call, since those below are appended and would otherwise be
    // doubled.
    d.Wiersze.clear();
    for (size_t i = 0; i < Wiersze.size(); ++i) {
        const Wiersz& w = Wiersze[i];
        // When the seller is exempt from VAT one row is taken, with rate "0" and no typed gross,
        // because the other fields are hidden. Otherwise every row is passed on, including empty
        // ones with net 0.
        if (zwolniony_ && i > 0) break;
        const auto netto = Kwota(w.edtNetto);
        if (!netto) return zla(w.edtNetto);
        WierszWpisu r;
        r.Stawka = zwolniony_ ? QStringLiteral("0") : w.cbStawka->currentText();
        r.Netto = *netto;
        r.BruttoZmienione = !zwolniony_ && w.bruttoZmienione;
        // The gross field is parsed only when the user typed in it. For other rows r.Brutto is not
        // set here and BruttoZmienione is false, which tells the receiver that the field holds a
        // mere proposal.
        if (r.BruttoZmienione) {
            const auto brutto = Kwota(w.edtBrutto);
            if (!brutto) return zla(w.edtBrutto);
            r.Brutto = *brutto;
        }
        d.Wiersze.push_back(r);
    }
    d.Korekta = cbKorekta->isChecked();
    d.Waluta = cbWaluta->currentText();
    d.Platnosc = cbPlatnosc->currentText();
    d.Dni = rxseDni->value();
    const auto zaplacono = Kwota(edtZaplacono);
    if (!zaplacono) return zla(edtZaplacono);
    d.Zaplacono = *zaplacono;
    // a taken number keeps the dialog with what was typed (written under the lock it is checked again)
    try {
        // Asked last, once the amounts are known to be readable. A failure to check the number,
        // reported as an exception, refuses the entry just as a taken number does.
        if (const QString odmowa = OdmowaNumeruWpisu(u_, d); !odmowa.isEmpty()) {
            PokazBlad(odmowa);
            return false;
        }
    } catch (const std::exception& e) {
        PokazBlad(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool PodajDaneWpisu(DaneWpisu& d, int rok, const UstawieniaRejestru& u, QWidget* rodzic)
{
    TfrmDodajWpis okno(rok, u, rodzic);
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return false;
    // Reads the fields again into the caller's d, as the OK handler kept nothing. The number is
    // checked again too, so this can still return false after OK.
    return okno.Dane(d);
}

void DodajRecznieClick(QWidget* okno, int rok, int64_t)
{
    auto* rejestr = dynamic_cast<TfrmRejestrFaktur*>(okno);
    auto* model = rejestr ? dynamic_cast<ModelRejestru*>(rejestr->dbgRejestr->model()) : nullptr;
    // Without a register model the entry is still possible: it then goes by the program's own
    // register settings, and there is no view to refresh afterwards.
    const UstawieniaRejestru u = model ? model->Ustawienia() : UstawieniaRejestruProgramu();
    DaneWpisu d;
    if (!PodajDaneWpisu(d, rok, u, okno)) return;
    try {
        DodajWpis(u, rok, d);
    } catch (const std::exception& e) {
        PokazBlad(QString::fromStdString(e.what()));
        return;
    }
    CzytajWidok(model);
}
