/*
 * Edits the name lines, address and NIP of a document's payer or recipient in a modal dialog.
 * EdytujDanePlatnika copies the caller's values into the boxes, runs the dialog and copies them
 * back only after OK. Inside, the radio buttons change just the captions and the returned flag;
 * both roles share one set of boxes. The boxes can also be filled from the contractors table,
 * through the picker supplied in Uslugi, or cleared after a question. The NIP is checked on
 * leaving its box, as a warning that does not block OK.
 */
#include "DanePlatnika.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "Konwersje.h"
#include "KontraheDane.h"
#include "Numeracja.h"
#include "PomocniczeOkien.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "Uslugi.h"
#include "Ustawienia.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QFocusEvent>
#include <functional>
#include <optional>

namespace xb = tessavo::xbase;

namespace {

// The object name is read as Latin-1, so it must stay plain ASCII. setMaxLength also cuts text set
// by code: a 45-character name put into a 40-character box comes back from it with 40.
QLineEdit* Pole(QWidget* rodzic, const char* nazwa, int dlugosc)
{
    auto* p = new QLineEdit(rodzic);
    p->setObjectName(QString::fromLatin1(nazwa));
    p->setMaxLength(dlugosc);
    return p;
}

// Leaving the box for another control of the dialog; not the window losing
// its focus (a box shown over it, another window).
class WyjscieZPola : public QObject {
public:
    WyjscieZPola(QObject* rodzic, std::function<void()> akcja) : QObject(rodzic), akcja_(std::move(akcja)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason powod = static_cast<QFocusEvent*>(e)->reason();
            // Tab, a mouse click and the like run the action; the two excluded reasons cover a
            // switch of window and an opened popup such as the context menu. Without them the
            // error box raised by the action would be able to trigger it again.
            if (powod != Qt::ActiveWindowFocusReason && powod != Qt::PopupFocusReason) akcja_();
        }
        // The base class returns false, so the line edit still handles its own focus loss.
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> akcja_;
};

}  // namespace

// Only a reference to uslugi is kept, so the object must outlive the dialog.
TfrmDanePlatnika::TfrmDanePlatnika(const Uslugi& uslugi, QWidget* rodzic) : QDialog(rodzic), uslugi_(uslugi)
{
    setObjectName(QStringLiteral("frmDanePlatnika"));
    setWindowTitle(QStringLiteral("Dane płatnika"));
    resize(520, 330);
    auto* uklad = new QVBoxLayout(this);

    auto* rodzaj = new QHBoxLayout;
    rbOdbiorca = new QRadioButton(QStringLiteral("odbiorca"), this);
    rbOdbiorca->setObjectName(QStringLiteral("rbOdbiorca"));
    rbPlatnik = new QRadioButton(QStringLiteral("płatnik"), this);
    rbPlatnik->setObjectName(QStringLiteral("rbPlatnik"));
    rbPlatnik->setChecked(true);
    rodzaj->addWidget(rbOdbiorca);
    rodzaj->addWidget(rbPlatnik);
    rodzaj->addStretch(1);
    btnLista = new QPushButton(QStringLiteral("lista"), this);
    btnLista->setObjectName(QStringLiteral("btnLista"));
    // Buttons in a QDialog are auto-default unless told otherwise; switched off here, and for
    // btnKasuj, so that Enter goes to OK.
    btnLista->setAutoDefault(false);
    btnKasuj = new QPushButton(QStringLiteral("kasuj"), this);
    btnKasuj->setObjectName(QStringLiteral("btnKasuj"));
    btnKasuj->setAutoDefault(false);
    rodzaj->addWidget(btnLista);
    rodzaj->addWidget(btnKasuj);
    uklad->addLayout(rodzaj);

    gbDane = new QGroupBox(this);
    gbDane->setObjectName(QStringLiteral("gbDane"));
    auto* pola = new QFormLayout(gbDane);
    edtNazwa1 = Pole(gbDane, "edtNazwa1", 40);
    edtNazwa2 = Pole(gbDane, "edtNazwa2", 40);
    edtNazwa3 = Pole(gbDane, "edtNazwa3", 40);
    edtNazwa4 = Pole(gbDane, "edtNazwa4", 40);
    edtNazwa5 = Pole(gbDane, "edtNazwa5", 40);
    edtAdres = Pole(gbDane, "edtAdres", 50);
    edtNIP = Pole(gbDane, "edtNIP", 30);
    pola->addRow(QStringLiteral("Nazwa:"), edtNazwa1);
    pola->addRow(QString(), edtNazwa2);
    pola->addRow(QString(), edtNazwa3);
    pola->addRow(QString(), edtNazwa4);
    pola->addRow(QString(), edtNazwa5);
    pola->addRow(QStringLiteral("Adres:"), edtAdres);
    pola->addRow(QStringLiteral("NIP:"), edtNIP);
    const bool rozszerz = Ustawienia.Wspolne.RozszerzNazwaKontrah;
    // Hidden rows still take part: their boxes are loaded, cleared and handed back like the
    // others, so stored fourth and fifth name lines survive an edit.
    pola->setRowVisible(edtNazwa4, rozszerz);
    pola->setRowVisible(edtNazwa5, rozszerz);
    uklad->addWidget(gbDane, 1);

    uklad->addLayout(PrzyciskiOkAnuluj(this, QStringLiteral("OK"), bbtnOK, bbtnAnuluj));

    // One signal is enough: the two radio buttons exclude each other, so choosing either one
    // toggles rbOdbiorca.
    connect(rbOdbiorca, &QRadioButton::toggled, this, &TfrmDanePlatnika::UstawRodzaj);
    connect(btnLista, &QPushButton::clicked, this, &TfrmDanePlatnika::btnListaClick);
    connect(btnKasuj, &QPushButton::clicked, this, &TfrmDanePlatnika::btnKasujClick);
    // The filter is a child of the dialog, which deletes it. The lambda captures this, so the
    // filter must not outlive the dialog.
    edtNIP->installEventFilter(new WyjscieZPola(this, [this] { edtNIPExit(); }));
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // rbPlatnik was checked before the signal was connected, so the first captions have to be set
    // by hand.
    UstawRodzaj();
}

void TfrmDanePlatnika::UstawRodzaj()
{
    const bool odbiorca = rbOdbiorca->isChecked();
    setWindowTitle(odbiorca ? QStringLiteral("Wprowadzanie odbiorcy") : QStringLiteral("Wprowadzanie płatnika"));
    gbDane->setTitle(odbiorca ? QStringLiteral("Dane odbiorcy") : QStringLiteral("Dane płatnika"));
}

void TfrmDanePlatnika::btnListaClick()
{
    // The picker is an optional service; when it is not set, the button does nothing.
    if (!uslugi_.OtworzKontrahentow) return;
    const int kod = uslugi_.OtworzKontrahentow(u'D', true);
    // Codes start at 1 here; zero or less counts as no choice and leaves the boxes as they are.
    if (kod <= 0) return;
    // Declared outside the try block because the table exists only inside it. It stays empty when
    // the code is not found.
    std::optional<DaneKontrahenta> d;
    try {
        // Must come before the table is opened, as opening asks for the "KOD" tag that the search
        // below relies on.
        IndeksujKontrahentowGdyBrak(KatalogKontrahentow);
        xb::Tabela t = xb::Tabela::otworz(konwersje::P(KatalogKontrahentow), "kontrah", xb::Tryb::Wspolny,
                                          &xb::tagiKontrahentow(), "KOD");
        if (t.szukaj(kod)) d = CzytajKontrahenta(t);
    } catch (const std::exception& e) {
        // A failure to index, open or read ends here with a message, before any box has been
        // changed.
        PokazBlad(QString::fromStdString(e.what()));
        return;
    }
    if (!d) return;
    edtNazwa1->setText(d->Nazwa1);
    edtNazwa2->setText(d->Nazwa2);
    edtNazwa3->setText(d->Nazwa3);
    edtNazwa4->setText(d->Nazwa4);
    edtNazwa5->setText(d->Nazwa5);
    edtAdres->setText(d->Adres);
    edtNIP->setText(d->NIP);
}

void TfrmDanePlatnika::btnKasujClick()
{
    const QString pytanie = rbPlatnik->isChecked() ? QStringLiteral("Czy wykasować płatnika z tworzonego dokumentu?")
                                                   : QStringLiteral("Czy wykasować odbiorcę z tworzonego dokumentu?");
    // Clears only the boxes, and only after a yes. The caller's data changes if OK follows;
    // cancelling brings back the old values.
    if (ZapytajDomyslnieNie(pytanie, QStringLiteral("Usuwanie danych")) != WynikTak) return;
    for (QLineEdit* p : {edtNazwa1, edtNazwa2, edtNazwa3, edtNazwa4, edtNazwa5, edtAdres, edtNIP}) p->clear();
}

void TfrmDanePlatnika::edtNIPExit()
{
    if (!PoprawnyNIP(edtNIP->text()))
        PokazBlad(QStringLiteral("Prawdopodobny błąd numeru NIP. Proszę go sprawdzić."));
}

bool EdytujDanePlatnika(TUstawieniaPlatnik& platnik, bool& odbiorca, const Uslugi& uslugi, QWidget* rodzic)
{
    TfrmDanePlatnika f(uslugi, rodzic);
    // Loaded before the role is set. Checking rbOdbiorca fires UstawRodzaj and changes the
    // captions; checking rbPlatnik, already checked, fires nothing and keeps those from the
    // constructor.
    f.edtNazwa1->setText(platnik.NazwaPlatnika1);
    f.edtNazwa2->setText(platnik.NazwaPlatnika2);
    f.edtNazwa3->setText(platnik.NazwaPlatnika3);
    f.edtNazwa4->setText(platnik.NazwaPlatnika4);
    f.edtNazwa5->setText(platnik.NazwaPlatnika5);
    f.edtAdres->setText(platnik.AdresPlatnika);
    f.edtNIP->setText(platnik.NIPPlatnika);
    (odbiorca ? f.rbOdbiorca : f.rbPlatnik)->setChecked(true);
    // Leaving here keeps both platnik and odbiorca exactly as the caller passed them.
    if (SerwisKomunikatowProgramu().WykonajOkno(f) != QDialog::Accepted) return false;
    platnik.NazwaPlatnika1 = f.edtNazwa1->text();
    platnik.NazwaPlatnika2 = f.edtNazwa2->text();
    platnik.NazwaPlatnika3 = f.edtNazwa3->text();
    platnik.NazwaPlatnika4 = f.edtNazwa4->text();
    platnik.NazwaPlatnika5 = f.edtNazwa5->text();
    platnik.AdresPlatnika = f.edtAdres->text();
    platnik.NIPPlatnika = f.edtNIP->text();
    odbiorca = f.rbOdbiorca->isChecked();
    return true;
}
