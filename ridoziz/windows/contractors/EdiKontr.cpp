/*
 * Shows one contractor's data for editing or viewing and hands the result back. EdytujKontrahenta
 * drives it: it builds the window, fills it with Wczytaj, runs it, and takes the values from Oddaj
 * once the user accepts. In between, leaving the NIP field triggers a check that only warns, and
 * the GUS button can replace the name and address with those from the company register. The
 * widgets themselves hold the data while the window is open, so a limit set on a field also limits
 * what is returned.
 */
#include "EdiKontr.h"

#include "PomocniczeOkien.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "Listy.h"
#include "Numeracja.h"
#include "Pomocnicze.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString BladNIP = QStringLiteral("Prawdopodobny błąd numeru NIP. Proszę go sprawdzić.");

}  // namespace

TFrmEditKontrahe::TFrmEditKontrahe(bool tylkoPodglad, QWidget* wlasciciel, const Uslugi& uslugi)
    : QDialog(wlasciciel), tylkoPodglad_(tylkoPodglad), uslugi_(uslugi)
{
    setObjectName("FrmEditKontrahe");
    setWindowTitle(tylkoPodglad ? QStringLiteral("Przeglądanie danych kontrahenta")
                                : QStringLiteral("Wprowadzanie/poprawianie danych kontrahenta"));

    auto* siatka = new QGridLayout;
    // The grid has four columns, and `wiersz` is the next free row. The helper `dodaj` moves it on
    // by itself; rows laid out by hand must do it themselves or the next row lands on top of them.
    int wiersz = 0;
    auto edycja = [this](const char* nazwa, int dlugosc) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nazwa);
        e->setMaxLength(dlugosc);
        return e;
    };
    auto etykieta = [this](const QString& tekst, QWidget* dla) {
        auto* l = new QLabel(tekst, this);
        l->setBuddy(dla);
        return l;
    };
    // Returns the label so that the caller can hide a row whole, as is done for the fourth and
    // fifth name rows.
    auto dodaj = [&](const QString& tekst, QWidget* w, int kolumn = 3) {
        QLabel* l = etykieta(tekst, w);
        siatka->addWidget(l, wiersz, 0);
        siatka->addWidget(w, wiersz, 1, 1, kolumn);
        ++wiersz;
        return l;
    };

    edtNazwa1 = edycja("edtNazwa1", 40);
    edtNazwa2 = edycja("edtNazwa2", 40);
    edtNazwa3 = edycja("edtNazwa3", 40);
    edtNazwa4 = edycja("edtNazwa4", 40);
    edtNazwa5 = edycja("edtNazwa5", 40);
    // Qt moves the focus in order of creation, so Tab reaches this button right after the name
    // rows, although it stands beside the NIP.
    btnGUS = new QPushButton(QStringLiteral("GUS"), this);
    btnGUS->setObjectName("btnGUS");
    btnGUS->setToolTip(QStringLiteral("Pobierz nazwę i adres z bazy GUS wg numeru NIP"));
    dodaj(QStringLiteral("Nazwa:"), edtNazwa1);
    dodaj(QString(), edtNazwa2);
    dodaj(QString(), edtNazwa3);
    lblNazwa4 = dodaj(QString(), edtNazwa4);
    lblNazwa5 = dodaj(QString(), edtNazwa5);
    edtAdres = edycja("edtAdres", 50);
    dodaj(QStringLiteral("Adres:"), edtAdres);
    edtNIP = edycja("edtNIP", 30);
    edtNIP->setToolTip(QStringLiteral("Dla zagranicznych stosować kod kraju przed numerem"));
    // The filter lets the dialog see the field losing focus without a class of its own for the
    // field.
    edtNIP->installEventFilter(this);
    siatka->addWidget(etykieta(QStringLiteral("NIP:"), edtNIP), wiersz, 0);
    siatka->addWidget(edtNIP, wiersz, 1, 1, 2);
    siatka->addWidget(btnGUS, wiersz, 3);
    ++wiersz;
    edtOsoba = edycja("edtOsoba", 30);
    dodaj(QStringLiteral("Osoba upoważniona:"), edtOsoba);

    cbPlatnosc = new QComboBox(this);
    cbPlatnosc->setObjectName("cbPlatnosc");
    // Editable, so a contractor may have a payment form that is not on the list. This must come
    // before lineEdit() is used below, which is null for a box that is not editable.
    cbPlatnosc->setEditable(true);
    cbPlatnosc->addItems(ListaPlatnosci());
    if (!Ustawienia.Wspolne.DodatkowaPlatnosc.trimmed().isEmpty())
        cbPlatnosc->addItem(Ustawienia.Wspolne.DodatkowaPlatnosc);
    cbPlatnosc->lineEdit()->setMaxLength(15);
    rxseTermin = new QSpinBox(this);
    rxseTermin->setObjectName("rxseTermin");
    // setValue clamps to this range: a stored term of 1200 days would show, and be returned, as
    // 999.
    rxseTermin->setRange(0, 999);
    rxceUpust = new QDoubleSpinBox(this);
    rxceUpust->setObjectName("rxceUpust");
    // The box rounds to two places, so a discount of 12.346 comes back from Oddaj as 12.35.
    rxceUpust->setDecimals(2);
    rxceUpust->setRange(-999.99, 9999.99);  // what the UPUST field holds
    // the program's decimal comma, whatever the system locale
    QLocale polski(QLocale::Polish, QLocale::Poland);
    // With these settings 1234.5 reads "1234,50".
    polski.setNumberOptions(QLocale::OmitGroupSeparator);
    rxceUpust->setLocale(polski);
    siatka->addWidget(etykieta(QStringLiteral("Płatność:"), cbPlatnosc), wiersz, 0);
    siatka->addWidget(cbPlatnosc, wiersz, 1);
    siatka->addWidget(etykieta(QStringLiteral("Termin płatności (dni):"), rxseTermin), wiersz, 2);
    siatka->addWidget(rxseTermin, wiersz, 3);
    ++wiersz;
    siatka->addWidget(etykieta(QStringLiteral("Upust [%]:"), rxceUpust), wiersz, 2);
    siatka->addWidget(rxceUpust, wiersz, 3);
    ++wiersz;

    edtTelefony = edycja("edtTelefony", 30);
    dodaj(QStringLiteral("Telefony:"), edtTelefony);
    edtEmail = edycja("edtEmail", 30);
    dodaj(QStringLiteral("E-mail:"), edtEmail);
    edtMiejWystaw = edycja("edtMiejWystaw", 20);
    dodaj(QStringLiteral("Miejsce wystawienia:"), edtMiejWystaw);
    edtBank = edycja("edtBank", 60);
    dodaj(QStringLiteral("Bank:"), edtBank);
    edtKonto = edycja("edtKonto", 60);
    dodaj(QStringLiteral("Konto:"), edtKonto);
    edtNrDowodu = edycja("edtNrDowodu", 14);
    WielkieLitery(edtNrDowodu);
    dodaj(QStringLiteral("Nr dowodu osobist."), edtNrDowodu);
    edtWydruk = edycja("edtWydruk", 50);
    btnListaWydrukow = new QPushButton(QStringLiteral("lista"), this);
    btnListaWydrukow->setObjectName("btnListaWydrukow");
    siatka->addWidget(etykieta(QStringLiteral("Domyślny formularz wydruku:"), edtWydruk), wiersz, 0);
    siatka->addWidget(edtWydruk, wiersz, 1, 1, 2);
    siatka->addWidget(btnListaWydrukow, wiersz, 3);
    ++wiersz;

    edtUwagi = edycja("edtUwagi", 100);
    lblUwagi = new QLabel(
        QStringLiteral("Uwagi o kontrahencie (dodanie trzech znaków  !!! powoduje oznaczenie kontrahenta na czerwono)"),
        this);
    lblUwagi->setObjectName("lblUwagi");
    lblUwagi->setWordWrap(true);
    lblUwagi->setBuddy(edtUwagi);
    siatka->addWidget(lblUwagi, wiersz++, 0, 1, 4);
    siatka->addWidget(edtUwagi, wiersz++, 0, 1, 4);

    cbSprzedawca = new QCheckBox(QStringLiteral("Sprzedawca"), this);
    cbSprzedawca->setObjectName("cbSprzedawca");
    cbOdbiorca = new QCheckBox(QStringLiteral("Odbiorca"), this);
    cbOdbiorca->setObjectName("cbOdbiorca");
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName("bbtnOK");
    // Enter in a text field accepts the dialog.
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName("bbtnAnuluj");
    auto* dol = new QHBoxLayout;
    dol->addWidget(cbOdbiorca);
    dol->addWidget(cbSprzedawca);
    dol->addStretch();
    dol->addWidget(bbtnOK);
    dol->addWidget(bbtnAnuluj);

    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(siatka);
    uklad->addLayout(dol);
    siatka->setColumnStretch(1, 1);
    setMinimumWidth(620);

    // The fields are hidden, not skipped: Wczytaj still fills them and Oddaj still reads them, so
    // text in the fourth and fifth rows survives an edit made while the setting is off.
    const bool rozszerz = Ustawienia.Wspolne.RozszerzNazwaKontrah;
    for (QWidget* w : {static_cast<QWidget*>(edtNazwa4), static_cast<QWidget*>(edtNazwa5),
                       static_cast<QWidget*>(lblNazwa4), static_cast<QWidget*>(lblNazwa5)})
        w->setVisible(rozszerz);

    // Has to come after all the controls exist. findChildren also reaches the line edits inside
    // the spin boxes and the payment box, but the spin boxes need their own read-only state to
    // stop the arrows from changing the value.
    if (tylkoPodglad_) {
        for (QLineEdit* e : findChildren<QLineEdit*>()) e->setReadOnly(true);
        rxseTermin->setReadOnly(true);
        rxceUpust->setReadOnly(true);
        cbPlatnosc->setEnabled(false);
        btnGUS->setEnabled(false);
        cbSprzedawca->setEnabled(false);
        cbOdbiorca->setEnabled(false);
    }

    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnGUS, &QPushButton::clicked, this, &TFrmEditKontrahe::btnGUSClick);
    connect(btnListaWydrukow, &QPushButton::clicked, this, &TFrmEditKontrahe::btnListaWydrukowClick);
}

// Text longer than a field's limit is cut by setText, and Oddaj would then return the shortened
// text. Meant for one record per window: the read-only state set for an identifier with "_" is not
// taken back by another call.
void TFrmEditKontrahe::Wczytaj(const DaneKontrahenta& d)
{
    edtNazwa1->setText(d.Nazwa1);
    edtNazwa2->setText(d.Nazwa2);
    edtNazwa3->setText(d.Nazwa3);
    edtNazwa4->setText(d.Nazwa4);
    edtNazwa5->setText(d.Nazwa5);
    edtAdres->setText(d.Adres);
    edtUwagi->setText(d.Uwagi);
    edtNIP->setText(d.NIP);
    edtOsoba->setText(d.Osoba);
    cbPlatnosc->setCurrentText(d.Platnosc);
    rxseTermin->setValue(d.Termin);
    rxceUpust->setValue(d.Upust);
    edtTelefony->setText(d.Telefony);
    edtMiejWystaw->setText(d.MiejsceWystawienia);
    edtBank->setText(d.Bank);
    edtKonto->setText(d.Konto);
    // another kind of identifier is shown with "_" and never edited here
    const bool obcy = d.NrDowodu.startsWith(u'_');
    // The extra place is for the "_" itself: a mark and 14 characters make 15, and a limit of 14
    // would drop the last one. The limit is changed before the text is set, since setText cuts to
    // the limit in force.
    edtNrDowodu->setMaxLength(obcy ? 15 : 14);
    edtNrDowodu->setText(d.NrDowodu);
    if (obcy) edtNrDowodu->setReadOnly(true);
    edtWydruk->setText(d.Wydruk);
    edtEmail->setText(d.Email);
    cbSprzedawca->setChecked(d.Sprzedawca);
    cbOdbiorca->setChecked(d.Odbiorca);
}

// The mirror of Wczytaj. It starts from a new record and not from the loaded one, so a field added
// to DaneKontrahenta must be added in both methods, or an accepted edit resets it to its default.
DaneKontrahenta TFrmEditKontrahe::Oddaj() const
{
    DaneKontrahenta d;
    d.Nazwa1 = edtNazwa1->text();
    d.Nazwa2 = edtNazwa2->text();
    d.Nazwa3 = edtNazwa3->text();
    d.Nazwa4 = edtNazwa4->text();
    d.Nazwa5 = edtNazwa5->text();
    d.Adres = edtAdres->text();
    d.Uwagi = edtUwagi->text();
    d.NIP = edtNIP->text();
    d.Osoba = edtOsoba->text();
    d.Platnosc = cbPlatnosc->currentText();
    d.Termin = rxseTermin->value();
    d.Upust = rxceUpust->value();
    d.Telefony = edtTelefony->text();
    d.MiejsceWystawienia = edtMiejWystaw->text();
    d.Bank = edtBank->text();
    d.Konto = edtKonto->text();
    d.NrDowodu = edtNrDowodu->text();
    d.Wydruk = edtWydruk->text();
    d.Email = edtEmail->text();
    d.Sprzedawca = cbSprzedawca->isChecked();
    d.Odbiorca = cbOdbiorca->isChecked();
    return d;
}

bool TFrmEditKontrahe::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    if (obiekt == edtNIP && zdarzenie->type() == QEvent::FocusOut) {
        // the focus leaves for another control, not for another window (the error box itself)
        const auto powod = static_cast<QFocusEvent*>(zdarzenie)->reason();
        // The popup reason covers the field's own context menu, which takes the focus for a moment
        // without the user leaving the field.
        if (powod != Qt::ActiveWindowFocusReason && powod != Qt::PopupFocusReason) edtNIPExit();
    }
    // The event is passed on even after the check, so the field finishes losing its focus in the
    // usual way.
    return QDialog::eventFilter(obiekt, zdarzenie);
}

// Only warns: the text stays, the focus is not brought back and OK is not blocked, so a number
// that fails the check can still be saved.
void TFrmEditKontrahe::edtNIPExit()
{
    if (!PoprawnyNIP(edtNIP->text()))
        PokazBlad(BladNIP + QStringLiteral("\r\n\r\nJezeli to kontrahent zagraniczny, to poprzedzić numer kodem kraju "
                                           "(np: DE - Niemcy, GB - Wielka Brytania itd.)"));
}

void TFrmEditKontrahe::btnListaWydrukowClick()
{
    QFileDialog okno(this, QStringLiteral("Wybierz formularz wydruku"), KatalogFormularzy);
    okno.setObjectName(QStringLiteral("dlgFormularz"));
    // Makes Qt draw the dialog itself instead of the system's. Qt expects this option before the
    // other properties are set.
    okno.setOption(QFileDialog::DontUseNativeDialog, true);
    okno.setFileMode(QFileDialog::ExistingFile);
    // templates ship in any letter case
    okno.setNameFilter(Ustawienia.Sprzedawca.ZwolnionyzVAT ? QStringLiteral("Formularze (*.rch *.RCH)")
                                                           : QStringLiteral("Formularze (*.fkt *.FKT)"));
    // Run through the message service like the program's other dialogs, so an implementation
    // installed there decides how it is carried out.
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return;
    const QStringList wybrane = okno.selectedFiles();
    // Only the name is kept, without its folder: "/wzory/a.fkt" becomes "a.fkt", also when the
    // user picked it outside KatalogFormularzy.
    if (!wybrane.isEmpty()) edtWydruk->setText(QFileInfo(wybrane.first()).fileName());
}

// Works in stages: check the number, ask, fetch, then fill the fields. A stop at any stage before
// the last leaves the fields as they were.
void TFrmEditKontrahe::btnGUSClick()
{
    const QString nip = edtNIP->text().trimmed();
    if (nip.isEmpty()) {
        PokazBlad(QStringLiteral("Brak numeru NIP"));
        return;
    }
    if (!PoprawnyNIP(nip)) {
        PokazBlad(BladNIP);
        return;
    }
    if (Zapytaj(QStringLiteral("Czy pobrać dane z bazy GUS ?")) != WynikTak) return;

    DanePodmiotuGUS d;
    try {
        // Lives only inside the try block, so it is gone before any of the message boxes below
        // opens.
        KursorOczekiwania kursor;
        // The register is asked by digits alone: "PL 123-456-32-18" goes out as "1234563218".
        d = PobierzDaneGUS(uslugi_, TylkoCyfry(nip));
    } catch (...) {
        // Every exception ends in this one message, including the one PobierzDaneGUS throws when
        // no lookup is installed in the context.
        PokazBlad(QStringLiteral("Błąd połączenia z serwerem GUS."));
        return;
    }
    // Here the call itself returned, but with an error of its own, so its text is shown instead of
    // the connection message.
    if (d.Error) {
        PokazBlad(d.ErrorInfo);
        return;
    }
    try {
        // Only the first three name rows and the address are replaced; the other fields keep what
        // they had.
        const TrzyLinie linie = PodzielNaTrzyLinie(d.Nazwa);
        const QString miasto = d.KodPocztowy + u' ' + d.MiejscowoscPoczty;
        // For "ul. Polna 5", "00-001" and "Warszawa" the result is "ul. Polna 5, 00-001 Warszawa",
        // or "00-001 Warszawa, ul. Polna 5" with the reversed setting. The cut to 50 characters
        // below takes the end, so the order decides which part of a long address is lost.
        const QString adres = Ustawienia.Wspolne.OdwroconyAdresGUS ? miasto + QStringLiteral(", ") + d.Adres
                                                                    : d.Adres + QStringLiteral(", ") + miasto;
        edtNazwa1->setText(linie.linia1.left(40));
        edtNazwa2->setText(linie.linia2.left(40));
        edtNazwa3->setText(linie.linia3.left(40));
        edtAdres->setText(adres.left(50));
    } catch (const std::exception&) {
        PokazBlad(QStringLiteral("Pobranie danych zakończone niepowodzeniem!\r\n\r\nMożliwe przyczyny to:\r\n- problem z "
                                 "połączeniem intenetowym\r\n- chwilowa awaria serwisu GUS\r\n- stara wersja systemu "
                                 "Windows (np. XP)"));
    }
}

// `dane` changes only when the dialog is accepted in edit mode; after a cancel it is untouched. In
// view mode OK also gives true, so the result alone does not tell the caller that something was
// edited.
bool EdytujKontrahenta(DaneKontrahenta& dane, bool tylkoPodglad, QWidget* wlasciciel, const Uslugi& uslugi)
{
    TFrmEditKontrahe okno(tylkoPodglad, wlasciciel, uslugi);
    okno.Wczytaj(dane);
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return false;
    if (!tylkoPodglad) dane = okno.Oddaj();
    return true;
}
