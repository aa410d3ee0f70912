// The contractor editor through its entry routine: modes, the NIP check, the
// company-register fill-in and the print-form list.
#include "Zrzuty.h"
#include "Kontrahenci.h"

#include "EdiKontr.h"
#include "Komunikaty.h"
#include "Listy.h"
#include "NagrywaneKomunikaty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The window handlers get a plain QDialog. The cast is unchecked, so use it only where the open
// window is the contractor editor.
TFrmEditKontrahe& Edytor(QDialog& d) { return static_cast<TFrmEditKontrahe&>(d); }

// The texts differ from field to field, and Odbiorca and Sprzedawca are opposite, so two boxes
// mixed up show when whole records are compared.
DaneKontrahenta Pelne()
{
    DaneKontrahenta d;
    d.Nazwa1 = S("Zakład Usług");
    d.Nazwa2 = QStringLiteral("Drugi");
    d.Nazwa3 = QStringLiteral("Trzeci");
    d.Nazwa4 = QStringLiteral("Czwarty");
    d.Nazwa5 = S("Piąty");
    d.Adres = S("Leśna 2, 00-950 Łódź");
    d.Uwagi = QStringLiteral("!!! uwaga");
    d.NIP = QStringLiteral("5261040828");
    d.Osoba = QStringLiteral("Jan Nowak");
    d.Platnosc = QStringLiteral("przelew");
    d.Bank = QStringLiteral("Bank");
    d.Konto = QStringLiteral("12 3456 7890");
    d.Telefony = QStringLiteral("22 100 20 30");
    d.MiejsceWystawienia = QStringLiteral("Warszawa");
    d.NrDowodu = QStringLiteral("ABC123456");
    d.Wydruk = QStringLiteral("Faktura.fkt");
    d.Email = QStringLiteral("biuro@firma.example");
    d.Termin = 21;
    d.Upust = 2.5;
    d.Odbiorca = true;
    d.Sprzedawca = false;
    return d;
}

// A context whose lookup records what it was asked and answers as told.
struct FalszywyGUS {
    // Keeps the numbers asked for, in order; an empty list proves that the lookup was not reached.
    // A number is noted before the throw, so failed lookups are recorded too.
    QStringList pytania;
    DanePodmiotuGUS odpowiedz;
    bool rzuc = false;
    Uslugi uslugi;

    FalszywyGUS()
    {
        // The function holds this, so a copied object would carry a function still tied to the
        // first one; hence the deleted copy operations.
        uslugi.PobierzDaneGUS = [this](const QString& nip) {
            pytania << nip;
            if (rzuc) throw std::runtime_error("brak połączenia");
            return odpowiedz;
        };
    }
    FalszywyGUS(const FalszywyGUS&) = delete;
    FalszywyGUS& operator=(const FalszywyGUS&) = delete;
};

// Sends the event straight to the box, so the check has run by the time this returns, with no need
// for a shown window or real keyboard focus. sendEvent does not take ownership, which lets the
// event live on the stack.
void OpuscNIP(TFrmEditKontrahe& e)
{
    QFocusEvent z(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(e.edtNIP, &z);
}

}  // namespace

class TestEdytorKontrahenta : public QObject {
    Q_OBJECT

    std::unique_ptr<Foldery> f_;

private slots:
    // Qt Test runs init and cleanup around every test function and every data row, so each starts
    // with a new set of folders.
    void init() { f_ = std::make_unique<Foldery>(); }
    void cleanup() { f_.reset(); }

    void showsAndReturnsEveryValue()
    {
        Ustawienia.Wspolne.RozszerzNazwaKontrah = true;
        Ustawienia.Wspolne.DodatkowaPlatnosc = QStringLiteral("barter");
        DaneKontrahenta d = Pelne();
        PodstawioneKomunikaty k;
        // The handler is set before the editor opens, because EdytujKontrahenta returns only once
        // the window is closed.
        k->ObsluzOkno([&](QDialog& okno) {
            TFrmEditKontrahe& e = Edytor(okno);
            QCOMPARE(e.Oddaj(), Pelne());
            QCOMPARE(e.edtNIP->toolTip(), S("Dla zagranicznych stosować kod kraju przed numerem"));
            QCOMPARE(e.lblUwagi->text(),
                     S("Uwagi o kontrahencie (dodanie trzech znaków  !!! powoduje oznaczenie kontrahenta na czerwono)"));
            QStringList pozycje;
            for (int i = 0; i < e.cbPlatnosc->count(); ++i) pozycje << e.cbPlatnosc->itemText(i);
            // The extra payment method from the settings comes after the fixed ones.
            QCOMPARE(pozycje, ListaPlatnosci() + QStringList{"barter"});
            QCOMPARE(e.rxseTermin->maximum(), 999);
            const struct {
                QLineEdit* e;
                int dl;
            } limity[] = {{e.edtNazwa1, 40}, {e.edtNazwa5, 40}, {e.edtAdres, 50}, {e.edtUwagi, 100},
                          {e.edtNIP, 30},    {e.edtOsoba, 30},  {e.edtTelefony, 30}, {e.edtWydruk, 50},
                          {e.edtNrDowodu, 14}, {e.cbPlatnosc->lineEdit(), 15}};
            for (const auto& l : limity) QCOMPARE(l.e->maxLength(), l.dl);
            e.edtNazwa2->setText(QStringLiteral("Nowa"));
            e.cbSprzedawca->setChecked(true);
            e.rxseTermin->setValue(30);
            e.bbtnOK->click();
        });
        QVERIFY(EdytujKontrahenta(d, false));
        // Three values were changed in the window; the rest must come back as they went in.
        DaneKontrahenta oczekiwane = Pelne();
        oczekiwane.Nazwa2 = QStringLiteral("Nowa");
        oczekiwane.Sprzedawca = true;
        oczekiwane.Termin = 30;
        QCOMPARE(d, oczekiwane);

        // Cancel gives false and leaves the caller's record as it was.
        k->KliknijWOknie(QStringLiteral("bbtnAnuluj"));
        DaneKontrahenta e = Pelne();
        QVERIFY(!EdytujKontrahenta(e, false));
        QCOMPARE(e, Pelne());
    }

    void nameLines4And5OnlyWithTheSetting()
    {
        for (const bool rozszerz : {false, true}) {
            Ustawienia.Wspolne.RozszerzNazwaKontrah = rozszerz;
            TFrmEditKontrahe e(false);
            // isVisible is false for the children of a window that has not been shown, so without
            // this the check of the hidden lines would prove nothing.
            e.show();
            QCOMPARE(e.edtNazwa4->isVisible(), rozszerz);
            QCOMPARE(e.edtNazwa5->isVisible(), rozszerz);
            QVERIFY(e.edtNazwa3->isVisible());
        }
    }

    void viewModeIsReadOnlyAndReturnsTrueUnchanged()
    {
        DaneKontrahenta d = Pelne();
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& okno) {
            TFrmEditKontrahe& e = Edytor(okno);
            QCOMPARE(e.windowTitle(), QStringLiteral("Przeglądanie danych kontrahenta"));
            // The line edit inside the combo box is skipped: that box is locked by being disabled
            // as a whole, which is checked below.
            for (QLineEdit* l : e.findChildren<QLineEdit*>())
                if (l != e.cbPlatnosc->lineEdit()) QVERIFY2(l->isReadOnly(), qPrintable(l->objectName()));
            QVERIFY(e.rxseTermin->isReadOnly() && e.rxceUpust->isReadOnly());
            for (QWidget* w : {static_cast<QWidget*>(e.cbPlatnosc), static_cast<QWidget*>(e.btnGUS),
                               static_cast<QWidget*>(e.cbSprzedawca), static_cast<QWidget*>(e.cbOdbiorca)})
                QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
            // Typed keys are dropped by a read-only box, but setText gets past that. At OK the
            // second name box therefore holds a changed text, and the record must still come back
            // unchanged, with a true result.
            Wpisz(e.edtNazwa1, QStringLiteral("xyz"));
            QCOMPARE(e.edtNazwa1->text(), S("Zakład Usług"));
            e.edtNazwa2->setText(QStringLiteral("mimo to"));
            e.bbtnOK->click();
        });
        QVERIFY(EdytujKontrahenta(d, true));
        QCOMPARE(d, Pelne());
    }

    void identityNumberUpperCaseOrReadOnly()
    {
        DaneKontrahenta d = Pelne();
        d.NrDowodu.clear();
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& okno) {
            TFrmEditKontrahe& e = Edytor(okno);
            QCOMPARE(e.windowTitle(), QStringLiteral("Wprowadzanie/poprawianie danych kontrahenta"));
            QVERIFY(!e.edtNrDowodu->isReadOnly());
            Wpisz(e.edtNrDowodu, S("abc12ś"));
            QCOMPARE(e.edtNrDowodu->text(), S("ABC12Ś"));
            e.bbtnOK->click();
        });
        QVERIFY(EdytujKontrahenta(d, false));
        QCOMPARE(d.NrDowodu, S("ABC12Ś"));

        // A number with a leading "_" is of another kind and must not be edited. This one has 15
        // characters, one more than the box's limit of 14, and still has to be shown and returned
        // whole.
        d.NrDowodu = QStringLiteral("_12345678901234");
        k->ObsluzOkno([&](QDialog& okno) {
            TFrmEditKontrahe& e = Edytor(okno);
            QCOMPARE(e.edtNrDowodu->text(), QStringLiteral("_12345678901234"));
            QVERIFY(e.edtNrDowodu->isReadOnly());
            e.bbtnOK->click();
        });
        QVERIFY(EdytujKontrahenta(d, false));
        QCOMPARE(d.NrDowodu, QStringLiteral("_12345678901234"));
    }

    void leavingNipChecksIt_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<bool>("blad");
        // The last digit is a check digit: for 526104082 the weighted sum is 162, and 162 mod 11 =
        // 8, so a final 8 passes and a final 9 does not. Dashes are ignored, the number with the
        // DE prefix gets no complaint, and neither does an empty box.
        QTest::newRow("poprawny") << "5261040828" << false;
        QTest::newRow("z kreskami") << "526-104-08-28" << false;
        QTest::newRow("zła cyfra kontrolna") << "5261040829" << true;
        QTest::newRow("za krótki") << "52610408" << true;
        QTest::newRow("zagraniczny") << "DE123456789" << false;
        QTest::newRow("pusty") << "" << false;
    }
    void leavingNipChecksIt()
    {
        QFETCH(QString, nip);
        QFETCH(bool, blad);
        PodstawioneKomunikaty k;
        TFrmEditKontrahe e(false);
        e.edtNIP->setText(nip);
        OpuscNIP(e);
        QCOMPARE(k->wywolania().size(), blad ? 1 : 0);
        if (blad) {
            QCOMPARE(k->wywolania()[0].tekst,
                     S("Prawdopodobny błąd numeru NIP. Proszę go sprawdzić.\r\n\r\nJezeli to kontrahent zagraniczny, to "
                       "poprzedzić numer kodem kraju (np: DE - Niemcy, GB - Wielka Brytania itd.)"));
            QCOMPARE(k->wywolania()[0].tytul, TytulBledu);
        }
        QCOMPARE(e.edtNIP->text(), nip);
        // a wrong number never blocks saving
        e.bbtnOK->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(e.Oddaj().NIP, nip);
    }

    void gusStepsBeforeTheLookup_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<QStringList>("komunikaty");
        // Each row stops at a different step: number missing (blanks count as missing), number
        // wrong, question answered with No.
        QTest::newRow("brak NIP") << "  " << 0 << QStringList{"Brak numeru NIP"};
        QTest::newRow("zły NIP") << "5261040829" << 0
                                 << QStringList{S("Prawdopodobny błąd numeru NIP. Proszę go sprawdzić.")};
        QTest::newRow("nie pobieraj") << "5261040828" << WynikNie << QStringList{S("Czy pobrać dane z bazy GUS ?")};
    }
    void gusStepsBeforeTheLookup()
    {
        QFETCH(QString, nip);
        QFETCH(int, odpowiedz);
        QFETCH(QStringList, komunikaty);
        FalszywyGUS gus;
        PodstawioneKomunikaty k;
        // 0 stands for a row where no question is expected, so no answer is prepared.
        if (odpowiedz) k->Odpowiedz(odpowiedz);
        TFrmEditKontrahe e(false, nullptr, gus.uslugi);
        // Full data goes in first, so the name box can show afterwards that nothing was
        // overwritten.
        e.Wczytaj(Pelne());
        e.edtNIP->setText(nip);
        // click() does not move the focus, so the check made on leaving the number box stays out
        // of this; the messages come from the button's own steps.
        e.btnGUS->click();
        QStringList teksty;
        for (const auto& w : k->wywolania()) teksty << w.tekst;
        QCOMPARE(teksty, komunikaty);
        QCOMPARE(gus.pytania, QStringList());
        QCOMPARE(e.edtNazwa1->text(), S("Zakład Usług"));
    }

    void gusFillsNameAndAddress_data()
    {
        QTest::addColumn<bool>("odwrocony");
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QStringList>("linie");
        QTest::addColumn<QString>("wynik");
        // The three name boxes held text before, so the empty strings expected here mean that the
        // lookup clears the lines it does not need.
        QTest::newRow("krótka") << false << S("PRZEDSIĘBIORSTWO ALFA") << "Polna 5/2"
                                << QStringList{S("PRZEDSIĘBIORSTWO ALFA"), "", ""} << "Polna 5/2, 00-001 Warszawa";
        QTest::newRow("odwrócony") << true << "ALFA" << "Polna 5/2" << QStringList{"ALFA", "", ""}
                                   << "00-001 Warszawa, Polna 5/2";
        const QString dluga = S("PRZEDSIĘBIORSTWO PRODUKCYJNO HANDLOWO USŁUGOWE KOWALSKI I WSPÓLNICY SPÓŁKA KOMANDYTOWA "
                                "ODDZIAŁ W ŁODZI ZAKŁAD NUMER DWA");
        // The name is broken between words at up to 40 characters: the first line has 37, and
        // "USŁUGOWE" would make it 46. The third has exactly 40, so "DWA" finds no room and is
        // dropped. The address is cut between words at 50: with the postcode it has exactly 50, so
        // the town falls off.
        QTest::newRow("długa") << false << dluga << "Aleja Marszałka Józefa Piłsudskiego 123/45"
                               << QStringList{S("PRZEDSIĘBIORSTWO PRODUKCYJNO HANDLOWO"),
                                              S("USŁUGOWE KOWALSKI I WSPÓLNICY SPÓŁKA"),
                                              S("KOMANDYTOWA ODDZIAŁ W ŁODZI ZAKŁAD NUMER")}
                               << S("Aleja Marszałka Józefa Piłsudskiego 123/45, 00-001");
    }
    void gusFillsNameAndAddress()
    {
        QFETCH(bool, odwrocony);
        QFETCH(QString, nazwa);
        QFETCH(QString, adres);
        QFETCH(QStringList, linie);
        QFETCH(QString, wynik);
        Ustawienia.Wspolne.OdwroconyAdresGUS = odwrocony;
        FalszywyGUS gus;
        // In order: error flag, error text, name, street address, postcode, town.
        gus.odpowiedz = {false, QString(), nazwa, adres, QStringLiteral("00-001"), QStringLiteral("Warszawa")};
        PodstawioneKomunikaty k;
        k->Odpowiedz(WynikTak);
        TFrmEditKontrahe e(false, nullptr, gus.uslugi);
        e.Wczytaj(Pelne());
        // The lookup must be asked for the ten digits alone, without the country prefix and the
        // dashes.
        e.edtNIP->setText(QStringLiteral("PL 526-104-08-28"));
        e.btnGUS->click();
        QCOMPARE(gus.pytania, QStringList{"5261040828"});
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, S("Czy pobrać dane z bazy GUS ?"));
        QCOMPARE((QStringList{e.edtNazwa1->text(), e.edtNazwa2->text(), e.edtNazwa3->text()}), linie);
        QCOMPARE(e.edtAdres->text(), wynik);
        QVERIFY(e.edtAdres->text().size() <= 50);
        QCOMPARE(e.edtNazwa4->text(), QStringLiteral("Czwarty"));
    }

    void gusFailuresLeaveTheBoxes_data()
    {
        QTest::addColumn<bool>("rzuc");
        QTest::addColumn<QString>("tekst");
        // An exception gives the editor's own connection message and its text is not shown; an
        // error reported by the service is shown in the service's words.
        QTest::newRow("połączenie") << true << S("Błąd połączenia z serwerem GUS.");
        QTest::newRow("błąd usługi") << false << "Nie znaleziono NIP";
    }
    void gusFailuresLeaveTheBoxes()
    {
        QFETCH(bool, rzuc);
        QFETCH(QString, tekst);
        FalszywyGUS gus;
        gus.rzuc = rzuc;
        // Name and address are filled in beside the error flag, so an answer copied into the boxes
        // despite the error would show.
        gus.odpowiedz = {true, QStringLiteral("Nie znaleziono NIP"), QStringLiteral("X"), QStringLiteral("Y"), {}, {}};
        PodstawioneKomunikaty k;
        k->Odpowiedz(WynikTak);
        TFrmEditKontrahe e(false, nullptr, gus.uslugi);
        e.Wczytaj(Pelne());
        e.btnGUS->click();
        QCOMPARE(k->wywolania().size(), 2);
        QCOMPARE(k->wywolania()[1].tekst, tekst);
        QCOMPARE(k->wywolania()[1].tytul, TytulBledu);
        QCOMPARE(e.Oddaj(), Pelne());
    }

    void gusNotWiredIsAConnectionError()
    {
        PodstawioneKomunikaty k;
        k->Odpowiedz(WynikTak);
        // No services are passed in. The number check and the question still come first, which is
        // why a valid number is loaded and an answer prepared.
        TFrmEditKontrahe e(false);
        e.Wczytaj(Pelne());
        e.btnGUS->click();
        QCOMPARE(k->wywolania().size(), 2);
        QCOMPARE(k->wywolania()[1].tekst, S("Błąd połączenia z serwerem GUS."));
    }

    void printFormListOffersTheSellersForms_data()
    {
        QTest::addColumn<bool>("zwolniony");
        QTest::addColumn<QString>("plik");
        QTest::newRow("płatnik VAT") << false << "Faktura.fkt";
        QTest::newRow("zwolniony z VAT") << true << "Rachunek.RCH";
    }
    void printFormListOffersTheSellersForms()
    {
        QFETCH(bool, zwolniony);
        QFETCH(QString, plik);
        Ustawienia.Sprzedawca.ZwolnionyzVAT = zwolniony;
        // The files must exist for the dialog to pick them; empty ones will do. The second has its
        // extension in capitals, while the filter is written "*.rch".
        for (const char* n : {"Faktura.fkt", "Rachunek.RCH"}) QFile(KatalogFormularzy + n).open(QIODevice::WriteOnly);
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& okno) {
            auto& d = static_cast<QFileDialog&>(okno);
            QCOMPARE(d.windowTitle(), QStringLiteral("Wybierz formularz wydruku"));
            // canonicalPath resolves links, so two spellings of the same folder compare as equal.
            QCOMPARE(QDir(d.directory()).canonicalPath(), QDir(KatalogFormularzy).canonicalPath());
            QVERIFY(d.nameFilters().join(u' ').contains(zwolniony ? QStringLiteral("*.rch") : QStringLiteral("*.fkt")));
            QVERIFY(!d.nameFilters().join(u' ').contains(zwolniony ? QStringLiteral("*.fkt") : QStringLiteral("*.rch")));
            // The dialog is given a full path, while the box must receive the bare file name.
            d.selectFile(KatalogFormularzy + plik);
            okno.accept();
        });
        TFrmEditKontrahe e(false);
        e.btnListaWydrukow->click();
        QCOMPARE(e.edtWydruk->text(), plik);
        QCOMPARE(k->okna(), QStringList{"dlgFormularz"});

        // cancelled: the box keeps its value
        k->ObsluzOkno([](QDialog& okno) { okno.reject(); });
        e.btnListaWydrukow->click();
        QCOMPARE(e.edtWydruk->text(), plik);
    }

    void screenshot()
    {
        Ustawienia.Wspolne.RozszerzNazwaKontrah = true;
        DaneKontrahenta d = Pelne();
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& okno) {
            // Fits the window to its contents before grab draws it, with all five name lines
            // switched on above.
            okno.adjustSize();
            QVERIFY(okno.grab().save(SciezkaZrzutu(QStringLiteral("edytor-kontrahenta.png"))));
        });
        EdytujKontrahenta(d, false);
    }
};

// Supplies main with an application object and runs the test slots. The .moc include below is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestEdytorKontrahenta)
#include "tst_edytor_kontrahenta.moc"
