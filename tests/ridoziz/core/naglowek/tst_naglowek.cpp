// The header of the main window: the buyer from the contractors file, clearing,
// layout, markers and split payment, dates, NIP and the register lookup, the
// PLN conversion with its printed lines and the yearly rate table.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "EdiKontr.h"
#include "Globalne.h"
#include "Ify.h"
#include "KursyWalut.h"
#include "Rejestr.h"
#include "WydajDokument.h"
#include "MainFrm.h"
#include "PanelNaglowka.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "Kontrolki.h"
#include "Kontrahe.h"
#include "PomocniczeUstawien.h"
#include "Siatka.h"
#include "Zrzuty.h"
#include "PoleLiczbowe.h"
#include "ModelPozycji.h"
#include "GUS.h"
#include "Naglowek.h"
#include "SrodowiskoOknaGlownego.h"
#include "SrodowiskoPozycji.h"
#include "Pomocnicze.h"
#include "Start.h"
#include "TagiTabel.h"

#include <QCheckBox>
#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

namespace {

// One row of the contractors table as plain literals, written out by DopiszKontrahenta. The tax
// number is kept in two parts because the table has two columns for it, NIP and NIPCD, and the
// header is expected to show them joined without a separator.
struct Kontrahent {
    int kod;
    const char *nazwa1, *nazwa2, *nazwa3, *nazwa4, *nazwa5, *adres, *nip, *nipcd, *platnosc, *osoba;
    int termin;
    double upust;
    const char *info, *bank, *konto, *inne, *wydruk;
};

// Every text is filled, and each with a different value, so a header control fed from the wrong
// column or left empty shows up in a comparison. The number is cut in the middle: "CHE-123.456.7"
// and "89 MWST" must come back as "CHE-123.456.789 MWST".
const Kontrahent Bławatek{7,        "Hurtownia Bławatek", "Spółka z o.o.", "Oddział Łódź", "linia 4", "linia 5",
                          "ul. Żurawia 3, 90-001 Łódź", "CHE-123.456.7", "89 MWST", "przelew", "Anna Nowak",
                          21,       2.5,
                          "stały klient", "Bank Polski", "12 3456", "biuro@blawatek.pl", "FAKTURA_B"};
// The sparse counterpart: empty texts, zero days, no print form and a discount of 0.004. Loaded
// after the full contractor, it shows whether anything of the earlier one stays behind.
const Kontrahent Mały{8, "Mały Sklep", "", "", "", "", "Rynek 1", "", "", "gotówką", "", 0, 0.004, "", "", "", "", ""};

}  // namespace

// QObject has to stay the first base, as moc requires. Each test function, and each data row, gets
// its own window and the same two contractors from init(), so the tests do not depend on one
// another's order; they share the global Ustawienia and the scripted message boxes behind k().
class TestNaglowek : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    // the boxes since the window was opened (start-up notices left out)
    qsizetype poStarcie_ = 0;
    // Index 0 is the first box shown after init(). The list is cut anew at each call, so it has to
    // be asked for again after an action that may show another box.
    QList<NagrywaneKomunikaty::Wywolanie> W() { return k().wywolania().mid(poStarcie_); }

    // Writes one contractor straight into the table in KatalogKontrahentow, next to the window and
    // not through it. The row is committed and the table closed before returning, so a later
    // WczytajKontrahenta has a finished record to find.
    void DopiszKontrahenta(const Kontrahent& d)
    {
        xb::Tabela t = xb::Tabela::otworz(KatalogKontrahentow.toStdString(), "kontrah", xb::Tryb::Wspolny,
                                          &xb::tagiKontrahentow(), "KOD");
        t.dopisz();
        t.ustawCalkowita("KOD", d.kod);
        // Column names and struct fields do not always match: bank goes to BANK1 and konto to
        // KONTO1. A new text field in the struct needs its pair here, or it never reaches the
        // table.
        const std::pair<const char*, const char*> teksty[] = {
            {"NAZWA1", d.nazwa1}, {"NAZWA2", d.nazwa2}, {"NAZWA3", d.nazwa3}, {"NAZWA4", d.nazwa4},
            {"NAZWA5", d.nazwa5}, {"ADRES", d.adres},   {"NIP", d.nip},       {"NIPCD", d.nipcd},
            {"PLATNOSC", d.platnosc}, {"OSOBA", d.osoba}, {"INFO", d.info},   {"BANK1", d.bank},
            {"KONTO1", d.konto}, {"INNE", d.inne},       {"WYDRUK", d.wydruk}};
        for (const auto& [pole, w] : teksty) t.ustawTekst(pole, w);
        t.ustawCalkowita("TERMIN", d.termin);
        t.ustawLiczbe("UPUST", d.upust);
        t.ustawLogiczna("DLUZNIK", true);
        t.zatwierdz();
        t.zamknij();
    }

    // Adds a line to the window's own open table without going through an editing dialog. The
    // quantity is 1, so the net unit price is also the net value of the line: "1000.00" gives a
    // net total of 1000.00.
    void DopiszLinie(const char* nazwa, const char* cena, const char* vat)
    {
        xb::Tabela& t = o().apPozycje;
        t.dopisz();
        t.ustawTekst("TOWAR1", nazwa);
        t.ustawLiczbe("ILOSC", 1);
        t.ustawPieniadze("C_JEDN_NET", M(cena));
        t.ustawTekst("VAT", vat);
        t.zatwierdz();
        // The row was written behind the panels' backs, so they are told here: first the line
        // buttons, then the totals that the conversion test reads.
        o().panelPozycji().UstawPrzyciskiPozycji();
        o().panelSum().PrzeliczSumy();
    }

    // Reads the visible controls, not the settings behind them. The order is fixed and the
    // expected lists rely on it: five name lines, address, NIP, payment, authorised person, days.
    // The object names change case from edtnazwa3 on.
    QStringList Naglowek()
    {
        return {Kontrolka<QLineEdit>(o(), "edtNazwa1")->text(), Kontrolka<QLineEdit>(o(), "edtNazwa2")->text(), Kontrolka<QLineEdit>(o(), "edtnazwa3")->text(), Kontrolka<QLineEdit>(o(), "edtnazwa4")->text(),
                Kontrolka<QLineEdit>(o(), "edtnazwa5")->text(), Kontrolka<QLineEdit>(o(), "edtAdres")->text(),  Kontrolka<QLineEdit>(o(), "edtNIP")->text(),    Kontrolka<QComboBox>(o(), "cbPlatnosc")->currentText(),
                Kontrolka<QLineEdit>(o(), "edtOsobaUpow")->text(), QString::number(Kontrolka<QSpinBox>(o(), "rxseDni")->value())};
    }

    // The payment "karta" and the 5 days differ on purpose from the defaults "przelew" and 14 used
    // by the clearing test; otherwise a control that was not reset would look as if it had been.
    void Wypelnij()
    {
        Kontrolka<QLineEdit>(o(), "edtNazwa1")->setText("Stary nabywca");
        Kontrolka<QLineEdit>(o(), "edtAdres")->setText("Stary adres");
        Kontrolka<QLineEdit>(o(), "edtNIP")->setText("123");
        Kontrolka<QLineEdit>(o(), "edtOsobaUpow")->setText("ktoś");
        Kontrolka<QLineEdit>(o(), "edtKomentarz")->setText("uwaga");
        Kontrolka<QSpinBox>(o(), "rxseDni")->setValue(5);
        Kontrolka<QComboBox>(o(), "cbPlatnosc")->setCurrentText("karta");
    }

private slots:
    // Runs before each test function and each data row. The seller's name is set before FormShow,
    // and the layout test later expects it on the seller button.
    void init()
    {
        Przygotuj();
        // Everything below goes through okno_, so nothing more can be done without a window.
        if (!UtworzOkno()) return;
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Hurtownia Bławatek");
        QVERIFY(okno_->FormShow());
        okno_->resize(1280, 760);
        DopiszKontrahenta(Bławatek);
        DopiszKontrahenta(Mały);
        // Has to come last: a box shown by any step above would otherwise be counted by W() as the
        // test's own.
        poStarcie_ = k().wywolania().size();
    }

    // Qt Test calls this after a failed test too. The flag is a global that outlives the window,
    // so it is put back for the next test.
    void cleanup()
    {
        Zamknij();
        UruchomArchiwizator = true;
    }

    void buyerFromTheContractorsFileFillsEveryControl()
    {
        // Two lines have to exist before the buyer is loaded, because the discount is checked in
        // each of them at the end.
        DopiszLinie("Papier", "100", "23");
        DopiszLinie("Toner", "50", "23");
        // An amount paid left from an earlier document. Loading a buyer must bring it to zero in
        // the control and in the settings alike.
        Ustawienia.Kontrolki.Nabywca.Zaplacono = M("10");
        QVERIFY(o().panelNaglowka().WczytajKontrahenta(7));
        QCOMPARE(Naglowek(), (QStringList{"Hurtownia Bławatek", "Spółka z o.o.", "Oddział Łódź", "linia 4", "linia 5",
                                          "ul. Żurawia 3, 90-001 Łódź", "CHE-123.456.789 MWST", "przelew", "Anna Nowak", "21"}));
        QCOMPARE(Ustawienia.Nabywca.Upust, 2.5);
        QCOMPARE(Ustawienia.Nabywca.Info, QStringLiteral("stały klient"));
        QCOMPARE(Ustawienia.Nabywca.NabywcyBank, QStringLiteral("Bank Polski"));
        QCOMPARE(Ustawienia.Nabywca.NabywcyKonto, QStringLiteral("12 3456"));
        QCOMPARE(Ustawienia.Nabywca.Email, QStringLiteral("biuro@blawatek.pl"));
        // The label shows the discount with a decimal comma and no padding, 2.5 as "2,5", while
        // the table below keeps four decimals, "2.5000".
        QCOMPARE(Kontrolka<QLabel>(o(), "lblUpust")->text(), QStringLiteral("Upust: 2,5 %"));
        QCOMPARE(Kontrolka<PoleLiczbowe>(o(), "rxceZaplacono")->kwota(), Money());
        QCOMPARE(Ustawienia.Kontrolki.Nabywca.Zaplacono, Money());
        // the controls write through to what the workstation file keeps
        QCOMPARE(Ustawienia.Kontrolki.Nabywca.NazwaNabywcy3, QStringLiteral("Oddział Łódź"));
        QCOMPARE(Ustawienia.Kontrolki.Nabywca.NIPNabywcy, QStringLiteral("CHE-123.456.789 MWST"));
        QCOMPARE(Ustawienia.Kontrolki.Nabywca.Platnosc, QStringLiteral("przelew"));
        QCOMPARE(Ustawienia.Kontrolki.Nabywca.Dni, 21);
        // the discount went into every line
        QStringList upusty;
        // The lines are read from the file on disk and not through the window's open table, so the
        // discount must really have been written out, not just shown.
        for (const auto& r : CzytajPrzezDbfread(fs::path(KatalogRoboczy.toStdString()) / "Pozycje.dbf"))
            upusty << r.toObject().value("UPUST").toString();
        QCOMPARE(upusty, (QStringList{"2.5000", "2.5000"}));

        // The print form can be found by code or by name. The name is given in capitals while the
        // table holds "Hurtownia Bławatek", so the search must ignore case, for Ł as well.
        o().panelNaglowka().WydrukKontrahentaWgKodu(7);
        QCOMPARE(o().panelNaglowka().WydrukKontrahenta, QStringLiteral("FAKTURA_B"));
        o().panelNaglowka().WydrukKontrahentaWgNazwy(QStringLiteral("HURTOWNIA BŁAWATEK"));
        QCOMPARE(o().panelNaglowka().WydrukKontrahenta, QStringLiteral("FAKTURA_B"));
        // Contractor 8 has an empty WYDRUK, and this must replace the FAKTURA_B found before, or
        // the next buyer would be printed on the last one's form.
        o().panelNaglowka().WydrukKontrahentaWgKodu(8);
        QCOMPARE(o().panelNaglowka().WydrukKontrahenta, QString());

        // a tiny discount shows no text; an unknown code changes nothing
        QVERIFY(o().panelNaglowka().WczytajKontrahenta(8));
        QCOMPARE(Kontrolka<QLabel>(o(), "lblUpust")->text(), QString());
        const QStringList przed = Naglowek();
        // Code 99 is in no row: the call reports false and leaves the header of contractor 8 as it
        // was. Neither this nor the loads above may show a box.
        QVERIFY(!o().panelNaglowka().WczytajKontrahenta(99));
        QCOMPARE(Naglowek(), przed);
        QCOMPARE(W().size(), 0);
    }

    void clearingTheHeader()
    {
        // What the payment controls must fall back to after clearing. They are reset to these
        // settings, not emptied.
        Ustawienia.Wspolne.Platnosc = QStringLiteral("przelew");
        Ustawienia.Wspolne.Termin = 14;
        Ustawienia.Lokalne.PamietajDopisek = false;
        // In order: five name lines, address and NIP. The checks below look at the first name
        // line, the address, the NIP and the fourth name line.
        Ustawienia.Platnik = {"P1", "P2", "P3", "P4", "P5", "adres p", "nip p"};
        Ustawienia.DefJPKFA.defjpk_P_16 = true;
        Ustawienia.DefJPKFA.defjpkRodzajRidoziz = QStringLiteral("ZAL");
        Ustawienia.Wspolne.NumerRidozizPonownie = 12;
        Wypelnij();
        const QString dopisz = KatalogRoboczy + "/Dopisz.txt";
        // Only the existence of the file matters, so it is created empty. With PamietajDopisek
        // off, clearing the header has to delete it.
        QFile f(dopisz);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        // The answer is queued before the click, because click() returns only when the handler,
        // its question included, is finished. "No" must leave the header untouched.
        k().Odpowiedz(WynikNie);
        Kontrolka<QPushButton>(o(), "sbKasuj")->click();
        QCOMPARE(W().size(), 1);
        QCOMPARE(W()[0].tekst, QStringLiteral("Czy chcesz wykasować nagłówek (nabywcę) ridoziz ?"));
        QCOMPARE(W()[0].tytul, QStringLiteral("Kasowanie nagłówka ridoziz/rachunku"));
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text(), QStringLiteral("Stary nabywca"));

        k().Odpowiedz(WynikTak);
        Kontrolka<QPushButton>(o(), "sbKasuj")->click();
        // The texts are empty, but the payment is "przelew" and not "karta", and the days are 14
        // and not 5: both come from Ustawienia.Wspolne.
        QCOMPARE(Naglowek(), (QStringList{"", "", "", "", "", "", "", "przelew", "", "14"}));
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtKomentarz")->text(), QString());
        // The payer goes with the buyer: the first name line, address and NIP are emptied and the
        // button takes back its neutral caption. The fourth name line is expected to keep its
        // value.
        QCOMPARE(Ustawienia.Platnik.NazwaPlatnika1, QString());
        QCOMPARE(Ustawienia.Platnik.AdresPlatnika, QString());
        QCOMPARE(Ustawienia.Platnik.NIPPlatnika, QString());
        QCOMPARE(Ustawienia.Platnik.NazwaPlatnika4, QStringLiteral("P4"));
        QCOMPARE(Kontrolka<QPushButton>(o(), "Button1")->text(), QStringLiteral(">>>>>>>   PŁATNIK LUB ODBIORCA   <<<<<<<"));
        QVERIFY(Kontrolka<QCheckBox>(o(), "checkb_P_16")->isChecked());
        // The document kind comes back from the defaults in DefJPKFA. The setting keeps the bare
        // code "ZAL", while the combo box shows it followed by a colon and a description.
        QCOMPARE(Ustawienia.JPKFA.RodzajRidoziz, QStringLiteral("ZAL"));
        QVERIFY(Kontrolka<QComboBox>(o(), "cbRodzajRidoziz")->currentText().startsWith("ZAL:"));
        QCOMPARE(Ustawienia.Wspolne.NumerRidozizPonownie, 0);
        QVERIFY(!QFile::exists(dopisz));
    }

    // Whatever ends the buyer of the last document: its bank, account and
    // information (printed by the forms) go with it, and the waiting-room name
    // starts again.
    void clearingTheHeaderForgetsTheLastBuyer_data()
    {
        // Columns: the button that ends the last buyer, whether the seller is exempt from VAT, and
        // the buyer's name expected afterwards, which is empty except when a new buyer is picked
        // from the list.
        QTest::addColumn<QString>("przycisk");
        QTest::addColumn<bool>("zwolniony");
        QTest::addColumn<QString>("nabywca");
        QTest::newRow("kasuj") << "sbKasuj" << false << "";
        QTest::newRow("kasuj, sprzedawca zwolniony") << "sbKasuj" << true << "";
        QTest::newRow("Nowy dokument") << "SpeedButton1" << false << "";
        QTest::newRow("lista") << "sbLista" << false << "Mały Sklep";
        QTest::newRow("lista, sprzedawca zwolniony") << "sbLista" << true << "Mały Sklep";
    }
    void clearingTheHeaderForgetsTheLastBuyer()
    {
        QFETCH(QString, przycisk);
        QFETCH(bool, zwolniony);
        QFETCH(QString, nabywca);
        Ustawienia.Sprzedawca.ZwolnionyzVAT = zwolniony;
        // Contractor 7 has a bank, an account, information and an e-mail. The account is checked
        // first, so that the empty values at the end prove that something was dropped.
        QVERIFY(o().panelNaglowka().WczytajKontrahenta(7));
        QCOMPARE(o().DokumentWToku().NabywcyKonto, QStringLiteral("12 3456"));
        NazwaWPoczekalni = QStringLiteral("Bławatek zamówienie");
        if (przycisk == u"sbLista") {
            // A failed QVERIFY inside the lambda leaves only the lambda. The flag then stays false
            // and the check after the click stops the test itself; it also catches a dialog that
            // never opened.
            bool wybrano = false;
            k().ObsluzOkno([&](QDialog& d) {
                auto& okno = static_cast<TFrmKontrahenci&>(d);
                okno.rbWszystkich->click();
                const QStringList wiersze = KolumnaSiatki(okno.dbgKontrahenci, 0);
                // The row is looked up by its text in column 0, so the test does not depend on the
                // order in which the list shows the contractors.
                const int wiersz = int(wiersze.indexOf(QStringLiteral("Mały Sklep")));
                QVERIFY(wiersz >= 0);
                okno.dbgKontrahenci->setCurrentIndex(okno.dbgKontrahenci->model()->index(wiersz, 0));
                wybrano = true;
                okno.bbtnWybierz->click();
            });
            Kontrolka<QPushButton>(o(), qPrintable(przycisk))->click();
            QVERIFY(wybrano);
        } else {
            // Both clearing buttons ask before they act, so "Yes" has to be waiting before the
            // click.
            k().Odpowiedz(WynikTak);
            Kontrolka<QPushButton>(o(), qPrintable(przycisk))->click();
        }
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text(), nabywca);
        const tessavo::Dokument d = o().DokumentWToku();
        // The new buyer, Mały Sklep, has these fields empty in the table, so the expected values
        // are the same whether the header was cleared or another buyer chosen.
        QCOMPARE(d.Info, QString());
        QCOMPARE(d.NabywcyBank, QString());
        QCOMPARE(d.NabywcyKonto, QString());
        QCOMPARE(Ustawienia.Nabywca.Email, QString());
        // Only the opening words remain, and they depend on the exemption. The new buyer's name is
        // not in them, even after a choice from the list.
        QCOMPARE(NazwaWPoczekalni, zwolniony ? QStringLiteral("Rachunek dla ") : QStringLiteral("Faktura dla "));
    }

    void newDocumentClearsLinesAndHeaderWithOneQuestion()
    {
        DopiszLinie("Papier", "100", "23");
        Wypelnij();
        // Refused, the click must keep the line; accepted, it removes the line and the header
        // together.
        k().Odpowiedz(WynikNie);
        Kontrolka<QPushButton>(o(), "SpeedButton1")->click();
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->model()->rowCount(), 1);
        k().Odpowiedz(WynikTak);
        Kontrolka<QPushButton>(o(), "SpeedButton1")->click();
        // Two clicks, two boxes. If clearing the header asked its own question after the lines
        // were cleared, there would be three.
        QCOMPARE(W().size(), 2);
        QCOMPARE(W()[1].tekst,
                 QStringLiteral("Czy wykasować wszystkie pola w celu sporządzenia nowego dokumentu ?"));
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->model()->rowCount(), 0);
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text(), QString());
    }

    void layoutFollowsTheSettings()
    {
        // isVisible() is false for every child of a hidden window, so without this the list below
        // would tell nothing about the layout.
        o().show();
        // Order of the flags: sale date in words, sale date picker, marker, currency, fourth name
        // line, place of issue.
        auto widoczne = [this] {
            return QList<bool>{Kontrolka<QLineEdit>(o(), "edtDataSprzeSlow")->isVisible(), Kontrolka<QDateEdit>(o(), "dtpDataSprze")->isVisible(),
                               Kontrolka<QLineEdit>(o(), "edtZnacznik")->isVisible(), Kontrolka<QComboBox>(o(), "cbWaluta")->isVisible(),
                               Kontrolka<QLineEdit>(o(), "edtnazwa4")->isVisible(), Kontrolka<QLineEdit>(o(), "edtMiejWystaw")->isVisible()};
        };
        // Chosen while foreign-currency documents are switched off. Laying out the header must
        // hide the box and also empty it, or a hidden currency would stay in the document.
        Kontrolka<QComboBox>(o(), "cbWaluta")->setCurrentText("EUR");
        o().UkladNaglowka();
        QCOMPARE(widoczne(), (QList<bool>{false, true, false, false, false, false}));
        QCOMPARE(Kontrolka<QComboBox>(o(), "cbWaluta")->currentText(), QString());
        auto& w = Ustawienia.Wspolne;
        // With the options on, the sale date in words takes the place of the date picker, and the
        // marker, currency and fourth name line appear. The place of issue stays hidden in both
        // layouts.
        w.DataSprzedazySlownie = w.OznaczanieDokumentow = w.RidozizWalutowe = w.RozszerzNazwaKontrah = true;
        // For an exempt seller there is a single total: the gross label is reworded and the net
        // one hidden.
        Ustawienia.Sprzedawca.ZwolnionyzVAT = true;
        o().UkladNaglowka();
        QCOMPARE(widoczne(), (QList<bool>{true, false, true, true, true, false}));
        QCOMPARE(Kontrolka<QLabel>(o(), "lblRazemBrutto")->text(), QStringLiteral("Wartość razem:"));
        QVERIFY(!Kontrolka<QLabel>(o(), "pnlRazemNetto")->isVisible());
        QCOMPARE(Kontrolka<QPushButton>(o(), "pnlSprzedawca")->text(), QStringLiteral("Hurtownia Bławatek"));
        Kontrolka<QLineEdit>(o(), "edtZnacznik")->setFocus();
        // Keystrokes, not setText, which passes by validators and the textEdited signal. Of "abcd"
        // the field must keep three characters, in capitals.
        QTest::keyClicks(Kontrolka<QLineEdit>(o(), "edtZnacznik"), "abcd");
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtZnacznik")->text(), QStringLiteral("ABC"));
    }

    void markersAndSplitPayment()
    {
        // One character for each marker, "0" for off. Split payment is the one at index 25, so the
        // first click must change just that character and the second must change it back.
        QString gtu(28, u'0');
        Ustawienia.JPK.jpk_GTU = gtu;
        Kontrolka<QCheckBox>(o(), "cbSplitPayment")->click();
        gtu[25] = u'1';
        QCOMPARE(Ustawienia.JPK.jpk_GTU, gtu);
        QVERIFY(Ustawienia.Kontrolki.Lokalne.SplitPayment);
        Kontrolka<QCheckBox>(o(), "cbSplitPayment")->click();
        QCOMPARE(Ustawienia.JPK.jpk_GTU, QString(28, u'0'));
        // A shorter text has no index 25. The click must leave it alone, neither lengthening it
        // nor writing past its end.
        Ustawienia.JPK.jpk_GTU = QString(20, u'0');
        Kontrolka<QCheckBox>(o(), "cbSplitPayment")->click();
        QCOMPARE(Ustawienia.JPK.jpk_GTU, QString(20, u'0'));

        // Ticking the FP marker must also take back the internal-document flag, as the two are not
        // kept together.
        o().panelNaglowka().DokumentWewnetrzny = true;
        Kontrolka<QCheckBox>(o(), "cbFP")->click();
        QVERIFY(Ustawienia.Kontrolki.JPK.jpk_FP);
        QVERIFY(!o().panelNaglowka().DokumentWewnetrzny);
        Kontrolka<QCheckBox>(o(), "cbVAT_RR")->click();
        QVERIFY(Ustawienia.Kontrolki.JPK.jpk_VAT_RR);

        // The other direction, from settings to boxes. The clicks above left VAT_RR ticked, so it
        // has to be unticked here, while split payment is read from index 25 of the GTU text.
        Ustawienia.Kontrolki.JPK = {false, true};
        Ustawienia.JPK.jpk_GTU = gtu;
        o().panelNaglowka().UstawZnacznikiDokumentu();
        QCOMPARE((QList<bool>{Kontrolka<QCheckBox>(o(), "cbVAT_RR")->isChecked(), Kontrolka<QCheckBox>(o(), "cbFP")->isChecked(), Kontrolka<QCheckBox>(o(), "cbSplitPayment")->isChecked()}),
                 (QList<bool>{false, true, true}));

        // Only the part before the colon is stored: "KOREKTA: korygująca" gives "KOREKTA".
        Kontrolka<QComboBox>(o(), "cbRodzajRidoziz")->setCurrentText(QStringLiteral("KOREKTA: korygująca"));
        QCOMPARE(Ustawienia.JPKFA.RodzajRidoziz, QStringLiteral("KOREKTA"));
    }

    void payerButton()
    {
        QCOMPARE(Kontrolka<QPushButton>(o(), "Button1")->text(), QStringLiteral(">>>>>>>   PŁATNIK LUB ODBIORCA   <<<<<<<"));
        Kontrolka<QPushButton>(o(), "Button1")->click();  // the default dialog is cancelled
        // Stands in for the payer dialog: it changes the settings and returns true for accepted.
        // With Odbiorca set, the button must show the name after the word "Odbiorca".
        okna_->uslugi.EdytujPlatnika = ([] {
            Ustawienia.Platnik.NazwaPlatnika1 = QStringLiteral("Odbiorca Sp. z o.o.");
            Ustawienia.Nabywca.Odbiorca = true;
            return true;
        });
        Kontrolka<QPushButton>(o(), "Button1")->click();
        QCOMPARE(Kontrolka<QPushButton>(o(), "Button1")->text(), QStringLiteral("Odbiorca: Odbiorca Sp. z o.o."));
    }

    void supplementaryDataAndGtuThroughTheirDialogs()
    {
        okna_->uslugi.EdytujDaneJpkFA1 = ([](QString&) {
            Ustawienia.Kontrolki.JPKFA.P_17 = true;
            Ustawienia.JPKFA.RodzajRidoziz = QStringLiteral("KOREKTA");
            return true;
        });
        bool czesc2 = false;
        // The assignment is also the result: the call is recorded and reported as accepted.
        okna_->uslugi.EdytujDaneJpkFA2 = ([&] { return czesc2 = true; });
        auto odpowiedz = [this](int przycisk) {
            // The button number is captured by value, because the handler runs during a later
            // click, when this lambda has already returned. The first button leads to the first
            // part of the data, the second to the other.
            k().ObsluzOkno([przycisk](QDialog& d) {
                auto* f = qobject_cast<TfrmIfy*>(&d);
                QVERIFY(f);
                QCOMPARE(f->windowTitle(), QStringLiteral("Dane uzupełniające JPK FA"));
                (przycisk == 1 ? f->Button1 : f->Button2)->click();
            });
        };
        odpowiedz(1);
        Kontrolka<QPushButton>(o(), "BitBtn1")->click();
        QVERIFY(Kontrolka<QCheckBox>(o(), "checkb_P_17")->isChecked());
        QCOMPARE(Kontrolka<QComboBox>(o(), "cbRodzajRidoziz")->currentText(), QStringLiteral("KOREKTA: korygująca"));
        QVERIFY(!czesc2);
        odpowiedz(2);
        Kontrolka<QPushButton>(o(), "BitBtn1")->click();
        QVERIFY(czesc2);

        QString gtu(28, u'0');
        gtu[25] = u'1';
        okna_->uslugi.EdytujKodyGTU = ([gtu](bool&) {
            Ustawienia.JPK.jpk_GTU = gtu;
            Ustawienia.Kontrolki.JPK.jpk_VAT_RR = true;
            return true;
        });
        Kontrolka<QPushButton>(o(), "SpeedButton2")->click();
        QVERIFY(Kontrolka<QCheckBox>(o(), "cbSplitPayment")->isChecked());
        QVERIFY(Kontrolka<QCheckBox>(o(), "cbVAT_RR")->isChecked());
        okna_->uslugi.EdytujDaneJpkFA1 = nullptr;
        okna_->uslugi.EdytujDaneJpkFA2 = nullptr;
        okna_->uslugi.EdytujKodyGTU = nullptr;
    }

    void headerKeptByTheWorkstationFileBetweenRuns()
    {
        // Without this switch the layout would empty the currency, and there would be no "EUR" to
        // find after the restart.
        Ustawienia.Wspolne.RidozizWalutowe = true;
        o().UkladNaglowka();
        QVERIFY(o().panelNaglowka().WczytajKontrahenta(7));
        Kontrolka<QComboBox>(o(), "cbWaluta")->setCurrentText("EUR");
        Kontrolka<QLineEdit>(o(), "edtMiejWystaw")->setText(QStringLiteral("Łódź"));
        // Closing the window asks for confirmation, and the header is kept for the next run by
        // that close.
        k().Odpowiedz(WynikTak);
        QVERIFY(o().close());
        // The old window has to be gone before the settings are wiped and the second window is
        // built on the same services.
        okno_.reset();

        // Default settings take the place of everything held in memory, so the values found below
        // can come only from what was saved on disk. FormCreate alone has to restore them, as
        // FormShow is not called.
        Ustawienia = TUstawienia{};
        okno_ = std::make_unique<TMainFrm>(okna_->uslugi);
        QVERIFY(okno_->FormCreate());
        QCOMPARE(Naglowek(), (QStringList{"Hurtownia Bławatek", "Spółka z o.o.", "Oddział Łódź", "linia 4", "linia 5",
                                          "ul. Żurawia 3, 90-001 Łódź", "CHE-123.456.789 MWST", "przelew", "Anna Nowak", "21"}));
        QCOMPARE(Kontrolka<QComboBox>(o(), "cbWaluta")->currentText(), QStringLiteral("EUR"));
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtMiejWystaw")->text(), QStringLiteral("Łódź"));
    }

    void issueDateMovesTheSaleDate()
    {
        Ustawienia.Wspolne.NumerRidozizPonownie = 3;
        Ustawienia.Wspolne.NumerParagonuPonownie = 4;
        // Counted from the control's own minimum, so the date is not pulled up to the lower limit.
        const QDate d = Kontrolka<QDateEdit>(o(), "dtpDataWyst")->minimumDate().addDays(40);
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(d);
        QCOMPARE(Kontrolka<QDateEdit>(o(), "dtpDataSprze")->date(), d);
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtDataSprzeSlow")->text(), MiesiacSlownie(d));
        // A new issue date also drops both numbers kept for issuing a document again.
        QCOMPARE(Ustawienia.Wspolne.NumerRidozizPonownie, 0);
        QCOMPARE(Ustawienia.Wspolne.NumerParagonuPonownie, 0);

        // The exit handler is called directly, since setText moves no focus. Text without a month
        // and year brings one box; "marzec 2024" is accepted, so the count stays at 1.
        Kontrolka<QLineEdit>(o(), "edtDataSprzeSlow")->setText(QStringLiteral("bez daty"));
        o().panelNaglowka().edtDataSprzeSlowExit();
        QCOMPARE(W().size(), 1);
        Kontrolka<QLineEdit>(o(), "edtDataSprzeSlow")->setText(QStringLiteral("marzec 2024"));
        o().panelNaglowka().edtDataSprzeSlowExit();
        QCOMPARE(W().size(), 1);
    }

    void nipAndTheRegisterLookup()
    {
        const QString blad = QStringLiteral("Prawdopodobny błąd numeru NIP. Proszę go sprawdzić.");
        // The check digit cannot be right: the weights 6, 5, 7, 2, 3, 4, 5, 6, 7 give 230, and 230
        // mod 11 is 10, which no single digit can match. For 526-025-02-74 the sum is 169, the
        // remainder 4, and the last digit is 4.
        Kontrolka<QLineEdit>(o(), "edtNIP")->setText("1234567890");
        o().panelNaglowka().edtNIPExit();
        QCOMPARE(W().size(), 1);
        QVERIFY(W()[0].tekst.startsWith(blad + "\r\n\r\nJezeli to kontrahent zagraniczny"));
        Kontrolka<QLineEdit>(o(), "edtNIP")->setText("526-025-02-74");
        o().panelNaglowka().edtNIPExit();
        QCOMPARE(W().size(), 1);

        QString pytanyNIP;
        // Records the number it is asked for. The field holds dashes, but the service must get the
        // ten digits alone.
        okna_->uslugi.PobierzDaneGUS = ([&](const QString& nip) {
            pytanyNIP = nip;
            DanePodmiotuGUS d;
            d.Nazwa = QStringLiteral("PRZEDSIĘBIORSTWO HANDLOWO USŁUGOWE BŁAWATEK SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ");
            d.Adres = QStringLiteral("ul. Polna 1");
            d.KodPocztowy = QStringLiteral("00-001");
            d.MiejscowoscPoczty = QStringLiteral("Warszawa");
            return d;
        });
        k().Odpowiedz(WynikTak);
        Kontrolka<QPushButton>(o(), "sbGUS")->click();
        QCOMPARE(W()[1].tekst, QStringLiteral("Czy pobrać dane z bazy GUS ?"));
        QCOMPARE(pytanyNIP, QStringLiteral("5260250274"));
        // The expected lines come from the same splitting function the program has, so this checks
        // that its result reaches the name fields, cut to 40 characters, and not where the breaks
        // fall.
        const TrzyLinie l = PodzielNaTrzyLinie(
            QStringLiteral("PRZEDSIĘBIORSTWO HANDLOWO USŁUGOWE BŁAWATEK SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ"));
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text(), l.linia1.left(40));
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa2")->text(), l.linia2.left(40));
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtAdres")->text(), QStringLiteral("ul. Polna 1, 00-001 Warszawa"));
        // The same data with the address order turned round: postcode and town first, then the
        // street.
        Ustawienia.Wspolne.OdwroconyAdresGUS = true;
        k().Odpowiedz(WynikTak);
        Kontrolka<QPushButton>(o(), "sbGUS")->click();
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtAdres")->text(), QStringLiteral("00-001 Warszawa, ul. Polna 1"));

        // A lost connection has a message of its own; any other exception gets the general one
        // with possible causes. Neither may escape from the click.
        okna_->uslugi.PobierzDaneGUS = [](const QString&) -> DanePodmiotuGUS { throw EGUSPolaczenie("brak sieci"); };
        k().Odpowiedz(WynikTak);
        Kontrolka<QPushButton>(o(), "sbGUS")->click();
        QCOMPARE(W().last().tekst, QStringLiteral("Błąd połączenia z serwerem GUS."));
        // anything else than the connection
        okna_->uslugi.PobierzDaneGUS = [](const QString&) -> DanePodmiotuGUS { throw std::runtime_error("inny"); };
        k().Odpowiedz(WynikTak);
        Kontrolka<QPushButton>(o(), "sbGUS")->click();
        QVERIFY(W().last().tekst.startsWith(QStringLiteral("Pobranie danych zakończone niepowodzeniem!\r\n\r\nMożliwe przyczyny to:")));
        okna_->uslugi.PobierzDaneGUS = nullptr;

        // A missing or wrong number must be stopped before the question about downloading, so no
        // answer is queued and no service is set. Here the warning comes alone, without the
        // addition on foreign contractors seen when leaving the field.
        Kontrolka<QLineEdit>(o(), "edtNIP")->clear();
        Kontrolka<QPushButton>(o(), "sbGUS")->click();
        QCOMPARE(W().last().tekst, QStringLiteral("Brak numeru NIP"));
        Kontrolka<QLineEdit>(o(), "edtNIP")->setText("1234567890");
        Kontrolka<QPushButton>(o(), "sbGUS")->click();
        QCOMPARE(W().last().tekst, blad);
    }

    // The document of the window converted to PLN by the issue's own step,
    // and its rate recorded in and read back from the register's rate table.
    void euroDocumentConvertedAndItsRateRecorded()
    {
        Ustawienia.Wspolne.RidozizWalutowe = Ustawienia.Wspolne.PrzeliczajNaPLN = true;
        o().UkladNaglowka();
        Kontrolka<QComboBox>(o(), "cbWaluta")->setCurrentText("EUR");
        DopiszLinie("Usługa", "1000.00", "23");
        QCOMPARE(o().panelSum().Sumy.SumaNetto, M("1000.00"));
        // Looks up the service at the time of the call, so the replacement made further down takes
        // effect without building this again.
        const auto edycja = [this](const QString& w, KursWaluty& k) { return EdytujKursWaluty(okna_->uslugi, w, k); };
        QStringList bledy;
        const auto blad = [&bledy](const QString& t) { bledy << t; };

        // cancelled: nothing converted, no zero rate left behind
        tessavo::Dokument d = o().DokumentWToku();
        QVERIFY(!PrzygotujLinieWaluty(d, Ustawienia, KatalogDanych, true, edycja, blad));
        QCOMPARE(d.Kurs.NettoPLN, Money());
        QCOMPARE(d.LiniaWartosciWaluty, QString());

        const QDate wyst = Kontrolka<QDateEdit>(o(), "dtpDataWyst")->date();
        QDate pytanaData;
        okna_->uslugi.EdytujKursWaluty = ([&](const QString& w, KursWaluty& k) {
            pytanaData = k.Data;
            if (w != u"EUR") return false;
            k = {wyst.addDays(-1), M("4.3480"), 1, "052/A/NBP/2024"};
            return true;
        });
        QVERIFY(PrzygotujLinieWaluty(d, Ustawienia, KatalogDanych, true, edycja, blad));
        QCOMPARE(pytanaData, wyst);
        // 1000.00 EUR at 4.3480 is 4348.00 PLN. The VAT is 23% of 1000.00, so 230.00 EUR, and at
        // the same rate 1000.04 PLN.
        QCOMPARE(d.Kurs.NettoPLN, M("4348.00"));
        QCOMPARE(d.Kurs.VATPLN, M("1000.04"));
        // The printed amounts group thousands with a non-breaking space; an ordinary one in the
        // expected text would not match.
        const QString nbsp(QChar(0x00A0));
        QCOMPARE(d.LiniaWartosciWaluty, "Wartości NETTO: 4" + nbsp + "348,00 PLN    Wartość VAT: 1" + nbsp + "000,04 PLN");
        QCOMPARE(d.LiniaTabeliWaluty, QStringLiteral("Kurs: 4,3480 PLN/1 EUR     Tabela kursów: 052/A/NBP/2024"));
        // With only the VAT to be converted, the printed line leaves out the net value and changes
        // its wording.
        Ustawienia.Wspolne.NaPLNPrzeliczajTylkoVAT = true;
        QVERIFY(PrzygotujLinieWaluty(d, Ustawienia, KatalogDanych, false, edycja, blad));
        QCOMPARE(d.LiniaWartosciWaluty, "+ VAT (PLN): 1" + nbsp + "000,04");
        // shown in the window and read back, the conversion stays with the document
        o().PokazDokument(d);
        QCOMPARE(o().DokumentWToku().Kurs, d.Kurs);
        QCOMPARE(o().DokumentWToku().LiniaWartosciWaluty, d.LiniaWartosciWaluty);

        // a rate dated in the previous year goes to the issue year's table, where readers look
        const int rok = wyst.year();
        // The last day of the year before the issue year, so choosing the table by the rate's date
        // would give a different file than choosing it by the issue year.
        const QDate dataKursu(rok - 1, 12, 31);
        const UstawieniaRejestru u = UstawieniaRejestruProgramu();
        ZapisKursWaluty(u, "EUR", rok, 101120000, dataKursu, "EUR", d.Kurs.Kurs, d.Kurs.Jednostka, d.Kurs.Tabela,
                        d.Kurs.NettoPLN, d.Kurs.VATPLN, false);
        // The file is expected under a lower-case name, which matters where the file system tells
        // case apart.
        const fs::path plik = fs::path(KatalogDanych.toStdString()) / NazwaPlikuWltExt(rok).toLower().toStdString();
        QVERIFY(fs::exists(plik));
        QVERIFY(!tessavo::pliki::istnieje(fs::path(KatalogDanych.toStdString()) / NazwaPlikuWltExt(rok - 1).toStdString()));
        const QJsonArray r = CzytajPrzezDbfread(plik);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].toObject()["NETTO"].toString(), QStringLiteral("4348.0000"));
        QCOMPARE(r[0].toObject()["KURS"].toString(), QStringLiteral("4.3480"));
        QCOMPARE(r[0].toObject()["DATA"].toString(), dataKursu.toString(Qt::ISODate));
        QString waluta, tabela;
        Money kurs;
        int jednostka = 0;
        QDate data;
        QVERIFY(GetKursWltExt(KatalogDanych, rok, 101120000, waluta, kurs, jednostka, tabela, data));
        QCOMPARE((QStringList{waluta, tabela, data.toString(Qt::ISODate), QString::number(jednostka)}),
                 (QStringList{"EUR", "052/A/NBP/2024", dataKursu.toString(Qt::ISODate), "1"}));
        QCOMPARE(kurs, M("4.348"));
        // Nothing was recorded under number 5. The call must return false and also clear the
        // variables still filled by the successful read above, so that a caller cannot take the
        // old rate for a new one.
        QVERIFY(!GetKursWltExt(KatalogDanych, rok, 5, waluta, kurs, jednostka, tabela, data));
        QCOMPARE((QStringList{waluta, tabela}), (QStringList{"", ""}));
        QCOMPARE(jednostka, 0);

        // a złoty document records nothing unless forced
        ZapisKursWaluty(u, "PLN", rok, 2, wyst, "PLN", M("1"), 1, "", {}, {}, false);
        ZapisKursWaluty(u, "PLN", rok, 3, wyst, "USD", M("3.9"), 1, "T", {}, {}, true);
        // One row from the euro document and one from the forced call make two; the unforced PLN
        // call adds none.
        QCOMPARE(CzytajPrzezDbfread(plik).size(), 2);
        QCOMPARE(bledy, QStringList());
        QCOMPARE(W().size(), 0);
    }

    // With every optional header control shown, the window still fits a
    // 1280-pixel screen, and at its smallest no header text is cut.
    void theWindowFitsA1280PixelScreen()
    {
        auto& w = Ustawienia.Wspolne;
        w.RidozizWalutowe = w.OznaczanieDokumentow = w.RozszerzNazwaKontrah = true;
        o().UkladNaglowka();
        // The correction controls are shown as well, since they take up room in the same panel.
        o().panelNaglowka().PokazKorekte(true);
        o().show();
        QVERIFY(QTest::qWaitForWindowExposed(&o()));
        QVERIFY2(o().minimumSizeHint().width() <= 1280, qPrintable(QString::number(o().minimumSizeHint().width())));
        o().resize(o().minimumSizeHint());
        QCoreApplication::processEvents();
        // Makes sure the window really took its smallest size; a wider one would make the checks
        // below pass for nothing.
        QCOMPARE(o().width(), o().minimumSizeHint().width());
        int sprawdzone = 0;
        for (QWidget* k : o().panelNaglowka().findChildren<QWidget*>()) {
            // Check boxes and radio buttons are abstract buttons too, so they are measured along
            // with push buttons and labels. Hidden ones are skipped.
            if (!k->isVisible() || !(qobject_cast<QAbstractButton*>(k) || qobject_cast<QLabel*>(k))) continue;
            const QString nazwa = k->objectName() + u' ' + k->property("text").toString();
            QVERIFY2(k->width() >= k->minimumSizeHint().width(), qPrintable(nazwa));
            ++sprawdzone;
        }
        // Guards against a loop that finds nothing to measure and so passes without checking
        // anything.
        QVERIFY(sprawdzone > 30);
    }

    // Checks only that the picture could be saved; its look is not compared with anything.
    void screenshotOfAFilledHeader()
    {
        Ustawienia.Wspolne.RidozizWalutowe = Ustawienia.Wspolne.OznaczanieDokumentow = true;
        o().UkladNaglowka();
        QVERIFY(o().panelNaglowka().WczytajKontrahenta(7));
        Kontrolka<QComboBox>(o(), "cbWaluta")->setCurrentText("EUR");
        Kontrolka<QLineEdit>(o(), "edtKomentarz")->setText(QStringLiteral("Dostawa marcowa"));
        DopiszLinie("Usługa", "1000.00", "23");
        o().show();
        QVERIFY(o().grab().save(SciezkaZrzutu(QStringLiteral("naglowek.png"))));
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestNaglowek)
#include "tst_naglowek.moc"
