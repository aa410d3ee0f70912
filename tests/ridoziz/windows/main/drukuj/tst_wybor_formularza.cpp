/*
 * Tests the window that picks the print form for a document, with scripted handlers standing in
 * for the user. A test fills the global settings and Zadanie, queues a handler with ObsluzOkno,
 * then calls Wybierz, which opens the chooser; the handler runs while the window is up and reads
 * or clicks its controls. Afterwards the test checks the returned flag, the WyborFormularza it
 * passed in, the stored settings and the recorded messages. Handlers have to be queued before the
 * call, and init resets the shared globals so that no test sees another's choice.
 */
#include "Drukuj.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Marza.h"
#include "Money.h"
#include "NagrywaneKomunikaty.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using tessavo::Money;

namespace {

// Handlers receive a plain QDialog, so the type is checked before its controls are touched. A
// wrong window ends the whole run through qFatal: the function returns a reference, so QVERIFY,
// which expands to a bare return, can't be used here.
TfrmDrukuj& Okno(QDialog& d)
{
    auto* f = qobject_cast<TfrmDrukuj*>(&d);
    if (!f) qFatal("not the chooser");
    return *f;
}

// The chooser's starting state as the issue gives it: the last number and the
// amount; the rest as a previous choice could have left it.
WyborFormularza Poczatek(qint64 numer, Money kwota = {})
{
    WyborFormularza w;
    w.NumerDokumentu = numer;
    w.Kwota = kwota;
    w.FormularzRR = w.FormularzSamofakturowanie = true;  // must be cleared on every call
    // -1 is a value none of the counters is expected to end with, so a test can tell "set to 0"
    // from "never set". In counters a cancelled query must give 0, while a rejected text must
    // leave -1.
    w.BiezacyNumerProFormy = w.BiezacyNumerDowoduWew = w.BiezacyNumerWZki = -1;
    return w;
}

// What the chooser is asked besides the kind and the dates; each test sets its part.
ZadanieWyboru Zadanie;

// Works on a copy of Zadanie, so the fields a test put there survive the call and only the kind
// and the two dates come from the arguments. The result is true for a confirmed choice and false
// for a cancelled or abandoned one. Without podglad an empty function is passed on.
bool Wybierz(WyborFormularza& w, const QString& rodzaj, const QDate& dataOstatniego, const QDate& dataDokumentu,
             const std::function<void(const QString&, const WyborFormularza&)>& podglad = {})
{
    ZadanieWyboru z = Zadanie;
    z.Rodzaj = rodzaj;
    z.DataOstatniego = dataOstatniego;
    z.DataDokumentu = dataDokumentu;
    return WybierzFormularz(w, z, podglad);
}

// Selects a template by its exact name, letter case included, and takes the first match. A name
// that isn't in the list is recorded as a failure, but QVERIFY2 returns only from this helper: the
// calling handler goes on with whatever was selected before.
void Zaznacz(TfrmDrukuj& f, const QString& nazwa)
{
    const auto e = f.FileListBox1->findItems(nazwa, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    QVERIFY2(!e.isEmpty(), qPrintable(nazwa));
    f.FileListBox1->setCurrentItem(e.first());
}

}  // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus _data, if there is one. The temporary folder lives as long as this object; its
// contents are replaced by Wzory, its path stays the same.
class TestWyboruFormularza : public QObject {
    Q_OBJECT

    QTemporaryDir katalog_;

    // Makes the forms folder hold exactly the given names. The files are empty, as these tests
    // depend on names alone. An empty list leaves an empty folder, which
    // cancelStoresNothingAndNoTemplateKeepsOpen uses.
    void Wzory(const QStringList& nazwy)
    {
        // removeRecursively deletes the folder itself as well, so it has to be created again
        // before files can be opened in it. The path doesn't change, so KatalogFormularzy stays
        // valid when a test calls Wzory a second time.
        QDir(katalog_.path()).removeRecursively();
        QDir().mkpath(katalog_.path());
        for (const QString& n : nazwy) {
            QFile p(QDir(katalog_.path()).filePath(n));
            QVERIFY(p.open(QIODevice::WriteOnly));
        }
    }

private slots:
    // Qt Test calls this before each test and before each data row, so a remembered form, a margin
    // choice or a counter stored by one row can't decide the next. Tests change the settings after
    // this point and needn't restore them.
    void init()
    {
        Ustawienia = TUstawienia{};
        KatalogFormularzy = katalog_.path() + QLatin1Char('/');
        Zadanie = ZadanieWyboru{};
        WybranaMarza = 0;
        // The names cover the kinds fkt, fkk, rch, zsv and wzo and the words the chooser reacts
        // to. "WZ (nn)" and "Inna" both contain "nn", but only the first is expected to suppress
        // the number; keep both when changing the list.
        Wzory({"Faktura.fkt", "Faktura DUPLIKAT.fkt", "Faktura RR.fkt", "Faktura SAMOFAKTUROWANIE.fkt",
               "Faktura marża.fkt", "WZ (nn).fkt",
               "Faktura ProForma.fkt", "Dowód wewnętrzny.fkt", "Faktura PARAGON.fkt", "Inna.fkt",
               "Korekta.fkk", "Korekta PARAGON.fkk", "Rachunek.rch", "Zestawienie.zsv", "KP.wzo"});
    }

    // What the numbering group shows and proposes.
    void propozycja_data()
    {
        QTest::addColumn<qint64>("ostatni");
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<bool>("roczna");
        QTest::addColumn<bool>("dzienna");
        QTest::addColumn<QString>("mial");
        QTest::addColumn<QString>("zDnia");
        QTest::addColumn<QString>("biezacy");
        QTest::addColumn<int>("proponowany");
        QTest::addColumn<QString>("wTym");
        // A last number of 0 means there is none: the date shows BRAK too, although the test
        // passes 30.11.2026, and the proposal is 0 + 1 = 1.
        QTest::newRow("none yet") << qint64(0) << "fkt" << true << false << "BRAK" << "BRAK" << "1/2026" << 1
                                  << "w tym roku";
        // The document is dated 1.12.2026, a month after the last one, with monthly numbering on.
        // The proposal is still 7 + 1 = 8, so the change of month doesn't restart the count here.
        QTest::newRow("invoice") << qint64(7) << "fkt" << false << false << "7/2026" << "30.11.2026" << "8/2026" << 8
                                 << "w tym miesiącu";
        // Yearly and daily numbering are both switched on, and the wording expected is the daily
        // one: daily takes precedence.
        QTest::newRow("correction pattern") << qint64(3) << "fkk" << true << true << "K3/2026" << "30.11.2026"
                                            << "K4/2026" << 4 << "w tym dniu";
        // The leading @ marks the e-mail variant; the pattern and the count must come out as for
        // plain fkk.
        QTest::newRow("e-mail correction") << qint64(3) << "@fkk" << true << false << "K3/2026" << "30.11.2026"
                                           << "K4/2026" << 4 << "w tym roku";
    }
    // The handler only reads and clicks nothing, which ends the window as cancelled. That gives
    // both checks in one pass: what the window showed, and that a cancelled choice leaves the
    // number alone.
    void propozycja()
    {
        QFETCH(qint64, ostatni);
        QFETCH(QString, rodzaj);
        QFETCH(bool, roczna);
        QFETCH(bool, dzienna);
        Ustawienia.Wspolne.NumeracjaRoczna = roczna;
        Ustawienia.Wspolne.NumeracjaDzienna = dzienna;
        Ustawienia.Wspolne.SytemNumeracji = QStringLiteral("NN/RRRR");
        Ustawienia.Wspolne.SytemNumeracjiKorekt = QStringLiteral("KNN/RRRR");
        // With separate numbering for corrections on, the fkk rows expect the KNN/RRRR pattern and
        // the fkt row NN/RRRR, so 3 + 1 gives "K4/2026" and 7 + 1 gives "8/2026".
        Ustawienia.Wspolne.OddzielnaNumeracjaKorekt = true;
        PodstawioneKomunikaty k;
        // What the window shows is copied out and compared after the call. A failed check inside
        // the handler would return from the lambda only, and the test would run on.
        QString mial, zDnia, biezacy, wTym;
        int spin = 0;
        k->ObsluzOkno([&](QDialog& d) {
            auto& f = Okno(d);
            mial = f.lblMialNumer->text();
            zDnia = f.lblZDnia->text();
            biezacy = f.lblBiezacyNr->text();
            wTym = f.lblWTym->text();
            spin = f.rxseBiezacyNr->value();
        });
        auto w = Poczatek(ostatni);
        QVERIFY(!Wybierz(w, rodzaj, QDate(2026, 11, 30), QDate(2026, 12, 1)));
        QTEST(mial, "mial");
        QTEST(zDnia, "zDnia");
        QTEST(biezacy, "biezacy");
        QTEST(spin, "proponowany");
        QTEST(wTym, "wTym");
        QCOMPARE(w.NumerDokumentu, ostatni);  // cancelled: argument untouched
        // Poczatek sets this flag to true, so finding it false shows that it is cleared even when
        // the choice is cancelled.
        QVERIFY(!w.FormularzRR);
    }

    // Which template is preselected.
    void preselekcja_data()
    {
        // The rows fix an order of precedence: the buyer's form, then the main form, then the
        // remembered one, then Faktura.fkt. A candidate that is missing, of another kind or not
        // allowed for the document is passed over and the next one is tried.
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<QString>("zapamietany");
        QTest::addColumn<QString>("glowny");
        QTest::addColumn<QString>("kontrahenta");
        QTest::addColumn<bool>("p17");    // the document is marked self-billing
        QTest::addColumn<bool>("vatRR");  // the document is marked a farmer's VAT RR invoice
        QTest::addColumn<QString>("oczekiwany");
        QTest::newRow("default") << "fkt" << "" << "" << "" << false << false << "Faktura.fkt";
        QTest::newRow("remembered") << "fkt" << "Inna.fkt" << "" << "" << false << false << "Inna.fkt";
        QTest::newRow("remembered missing") << "fkt" << "Brak.fkt" << "" << "" << false << false << "Faktura.fkt";
        // The blanks around the main form's name must be ignored. vatRR is true because an RR form
        // is proposed only for a document marked so; otherwise the row would fall through to
        // Inna.fkt.
        QTest::newRow("main wins") << "fkt" << "Inna.fkt" << " Faktura RR.fkt " << "" << false << true
                                   << "Faktura RR.fkt";
        QTest::newRow("buyer wins") << "fkt" << "Inna.fkt" << "Faktura RR.fkt" << "Faktura DUPLIKAT.fkt" << false
                                    << true << "Faktura DUPLIKAT.fkt";
        QTest::newRow("buyer missing") << "fkt" << "" << "" << "Nie ma.fkt" << false << false << "Faktura.fkt";
        // The main form is an fkt file and so isn't in a list of fkk templates. With nothing
        // remembered either, the first entry is taken, and "Korekta PARAGON.fkk" is expected to
        // come before "Korekta.fkk".
        QTest::newRow("correction first") << "fkk" << "" << "Faktura RR.fkt" << "" << false << false
                                          << "Korekta PARAGON.fkk";
        // names match whatever their letter case, as they did where the settings came from
        QTest::newRow("remembered, other case") << "fkt" << "inna.FKT" << "" << "" << false << false << "Inna.fkt";
        QTest::newRow("main, other case") << "fkt" << "Inna.fkt" << "faktura rr.fkt" << "" << false << true
                                          << "Faktura RR.fkt";
        QTest::newRow("buyer, other case") << "fkt" << "" << "" << "FAKTURA DUPLIKAT.FKT" << false << false
                                           << "Faktura DUPLIKAT.fkt";
        // a buyer's template is a name in the forms folder, never a way out of it
        QTest::newRow("buyer outside the folder")
            << "fkt" << "Inna.fkt" << "" << "../" + QDir(katalog_.path()).dirName() + "/Faktura RR.fkt" << false
            << true << "Inna.fkt";
        // a form that makes the document an incoming one only for a document marked so
        QTest::newRow("ordinary invoice after a self-billing one")
            << "fkt" << "Faktura SAMOFAKTUROWANIE.fkt" << "" << "" << false << false << "Faktura.fkt";
        // The counterpart of the row above: the same remembered form, but p17 is set, so it may be
        // proposed again.
        QTest::newRow("self-billing invoice after a self-billing one")
            << "fkt" << "Faktura SAMOFAKTUROWANIE.fkt" << "" << "" << true << false << "Faktura SAMOFAKTUROWANIE.fkt";
        QTest::newRow("ordinary invoice after an RR one")
            << "fkt" << "Faktura RR.fkt" << "" << "" << false << false << "Faktura.fkt";
        QTest::newRow("RR invoice after an RR one")
            << "fkt" << "Faktura RR.fkt" << "" << "" << false << true << "Faktura RR.fkt";
        // The mark is checked for the main form as well, not just for the remembered one: the RR
        // form is skipped and the choice falls to Inna.fkt.
        QTest::newRow("main RR form, ordinary invoice")
            << "fkt" << "Inna.fkt" << "Faktura RR.fkt" << "" << false << false << "Inna.fkt";
    }
    void preselekcja()
    {
        QFETCH(QString, rodzaj);
        QFETCH(QString, zapamietany);
        QFETCH(QString, glowny);
        QFETCH(QString, kontrahenta);
        QFETCH(bool, p17);
        QFETCH(bool, vatRR);
        *ZapamietanyFormularz(rodzaj) = zapamietany;
        Ustawienia.Lokalne.MainFormWydruk = glowny;
        // The row with "../" leads out of the folder and back in, to a file that does exist, and
        // it has vatRR set. Neither a missing file nor the RR rule can explain a refusal then;
        // only the path in the name can.
        Zadanie.WydrukKontrahenta = kontrahenta;
        Zadanie.P_17 = p17;
        Zadanie.FakturaVATRR = vatRR;
        PodstawioneKomunikaty k;
        QString wybrany;
        // Read as the window opens, before any click, so this is the proposal and not a user's
        // choice. The call below is then cancelled and its result doesn't matter.
        k->ObsluzOkno([&](QDialog& d) { wybrany = Okno(d).WybranyPlik(); });
        auto w = Poczatek(0);
        Wybierz(w, rodzaj, QDate(2026, 1, 1), QDate(2026, 1, 1));
        QTEST(wybrany, "oczekiwany");
    }

    // Nothing fits an unmarked invoice: no template is selected, so a
    // confirmation as the chooser opens asks for one instead of posting a
    // purchase; the remembered form stays remembered.
    void onlyIncomingFormsProposeNone()
    {
        // Replaces the set made by init with the two forms that need a mark on the document.
        // Zadanie is left at its defaults, so neither may be proposed.
        Wzory({"Faktura RR.fkt", "Faktura SAMOFAKTUROWANIE.fkt"});
        Ustawienia.Lokalne.FormularzRidoziz = QStringLiteral("Faktura SAMOFAKTUROWANIE.fkt");
        PodstawioneKomunikaty k;
        // The question mark separates "the handler never ran" from "nothing was selected", which
        // gives an empty string.
        QString wybrany = QStringLiteral("?");
        bool otwarte = false;
        k->ObsluzOkno([&](QDialog& d) {
            auto& f = Okno(d);
            wybrany = f.WybranyPlik();
            // Confirms without a selection. The window must still be visible after the click,
            // which shows that the confirmation was refused and not merely answered with a
            // message.
            f.bbtnOK->click();
            otwarte = f.isVisible();
        });
        auto w = Poczatek(3);
        QVERIFY(!Wybierz(w, QStringLiteral("fkt"), QDate(2026, 1, 1), QDate(2026, 1, 1)));
        QCOMPARE(wybrany, QString());
        QVERIFY(otwarte);
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Proszę wybrać (zaznaczyć) formularz do wydruku."));
        QVERIFY(!w.FormularzSamofakturowanie);
        QVERIFY(!w.FormularzRR);
        QCOMPARE(Ustawienia.Lokalne.FormularzRidoziz, QStringLiteral("Faktura SAMOFAKTUROWANIE.fkt"));
    }

    // The outputs of a confirmed choice per template.
    void potwierdzenie_data()
    {
        // Columns numer and paragon are the values expected in NumerDokumentu and NumerParagonu.
        // They start at 10 and 4 in the test, so an expected 0 proves that the field was
        // overwritten.
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<QString>("plik");
        QTest::addColumn<bool>("paragony");
        QTest::addColumn<qint64>("numer");
        QTest::addColumn<qint64>("paragon");
        QTest::addColumn<bool>("rr");
        QTest::addColumn<bool>("duplikat");
        QTest::newRow("plain") << "fkt" << "Faktura.fkt" << false << qint64(11) << qint64(0) << false << false;
        QTest::newRow("RR") << "fkt" << "Faktura RR.fkt" << false << qint64(11) << qint64(0) << true << false;
        // chosen by hand, the self-billing form makes an unmarked invoice self-billing
        QTest::newRow("self-billing") << "fkt" << "Faktura SAMOFAKTUROWANIE.fkt" << false << qint64(11) << qint64(0)
                                      << false << false;
        QTest::newRow("duplicate") << "fkt" << "Faktura DUPLIKAT.fkt" << false << qint64(11) << qint64(0) << false
                                   << true;
        // A form with "(nn)" in its name gives the document no number: 0 comes out although 11
        // stands in the number box.
        QTest::newRow("no number") << "fkt" << "WZ (nn).fkt" << false << qint64(0) << qint64(0) << false << false;
        QTest::newRow("nn inside a word") << "fkt" << "Inna.fkt" << false << qint64(11) << qint64(0) << false
                                          << false;
        // With separate receipt numbering on, the 11 from the number box goes to NumerParagonu and
        // NumerDokumentu becomes 0. The next row, with the setting off, expects the reverse for
        // the same form.
        QTest::newRow("receipt") << "fkt" << "Faktura PARAGON.fkt" << true << qint64(0) << qint64(11) << false
                                 << false;
        QTest::newRow("receipt off") << "fkt" << "Faktura PARAGON.fkt" << false << qint64(11) << qint64(0) << false
                                     << false;
        QTest::newRow("correction receipt") << "fkk" << "Korekta PARAGON.fkk" << true << qint64(0) << qint64(11)
                                            << false << false;
    }
    // Confirms each form with the same entries, so differences between the rows come from the
    // template's name and the receipt setting alone.
    void potwierdzenie()
    {
        QFETCH(QString, rodzaj);
        QFETCH(QString, plik);
        QFETCH(bool, paragony);
        Ustawienia.Wspolne.OddzielnaNumeracjaParagonow = paragony;
        PodstawioneKomunikaty k;
        k->Odpowiedz(WynikOK);  // the WZ counter query, if any
        k->ObsluzOkno([&](QDialog& d) {
            auto& f = Okno(d);
            Zaznacz(f, plik);
            f.rxseBiezacyNr->setValue(11);
            f.speMargGorny->setValue(12);
            f.speMargLewy->setValue(7);
            f.cbNieDrukuj->setChecked(true);
            f.bbtnOK->click();
        });
        auto w = Poczatek(10);
        // A non-zero start value, so that rows expecting 0 would fail if the field were simply
        // left alone.
        w.NumerParagonu = 4;
        QVERIFY(Wybierz(w, rodzaj, QDate(2026, 1, 1), QDate(2026, 1, 2)));
        QTEST(w.NumerDokumentu, "numer");
        QTEST(w.NumerParagonu, "paragon");
        QTEST(w.FormularzRR, "rr");
        QTEST(w.WydrukDuplikatu, "duplikat");
        // A confirmed form is remembered under its own kind; ZapamietanyFormularz gives the place
        // in the settings, which preselekcja uses the other way round to plant a remembered form.
        QCOMPARE(*ZapamietanyFormularz(rodzaj), plik);
        QCOMPARE(Ustawienia.Lokalne.MarginesGorny, 12);
        QCOMPARE(Ustawienia.Lokalne.MarginesLewy, 7);
        QVERIFY(w.NieDrukuj);
        // Poczatek starts this flag at true, so it has to be cleared for the other forms as well
        // as set for the self-billing one.
        QCOMPARE(w.FormularzSamofakturowanie, plik.contains(u"SAMOFAKTUROWANIE"));
    }

    void cancelStoresNothingAndNoTemplateKeepsOpen()
    {
        // With no templates at all nothing can be selected, so OK must be refused. The handler
        // then ends without a further click and the window counts as cancelled.
        Wzory({});
        PodstawioneKomunikaty k;
        bool otwarte = false;
        k->ObsluzOkno([&](QDialog& d) {
            auto& f = Okno(d);
            f.speMargGorny->setValue(99);
            f.bbtnOK->click();
            otwarte = f.isVisible();
        });
        auto w = Poczatek(5);
        QVERIFY(!Wybierz(w, QStringLiteral("fkt"), QDate(2026, 1, 1), QDate(2026, 1, 1)));
        QVERIFY(otwarte);
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Proszę wybrać (zaznaczyć) formularz do wydruku."));
        QCOMPARE(k->wywolania()[0].tytul, QStringLiteral("Błąd"));
        QCOMPARE(w.NumerDokumentu, qint64(5));
        // The 99 typed before the refused confirmation must not reach the settings; 0 is the value
        // init left there.
        QCOMPARE(Ustawienia.Lokalne.MarginesGorny, 0);
    }

    // The @ before the kind turns the same window into the e-mail one: printing controls are
    // hidden, the button and title change, and lblEmail appears. The title begins with a blank,
    // which is part of the comparison.
    void emailVariant()
    {
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            auto& f = Okno(d);
            QCOMPARE(f.windowTitle(), QStringLiteral(" Wyślij e-mailem fakturę"));
            QCOMPARE(f.bbtnOK->text(), QStringLiteral("Wyślij"));
            QVERIFY(!f.bbtnWybDruk->isVisible());
            QVERIFY(!f.cbNieDrukuj->isVisible());
            QVERIFY(f.lblEmail->isVisible());
            f.bbtnOK->click();
        });
        auto w = Poczatek(2);
        QVERIFY(Wybierz(w, QStringLiteral("@fkt"), QDate(2026, 1, 1), QDate(2026, 1, 1)));
        // Sending uses up a number just as printing does: 2 + 1 = 3.
        QCOMPARE(w.NumerDokumentu, qint64(3));
    }

    // Same day: no warning; a day earlier: warning that blinks.
    void chronology()
    {
        for (int dni : {0, -1}) {
            PodstawioneKomunikaty k;
            bool widoczne = false;
            QColor przed, po;
            k->ObsluzOkno([&](QDialog& d) {
                auto& f = Okno(d);
                widoczne = f.pnlBrakChrono->isVisible();
                przed = f.lblBrakChrono->palette().color(QPalette::WindowText);
                // Runs one blink step directly, so the test needn't wait 500 ms for the timer. The
                // label's colour must differ afterwards, also in the pass where the panel is
                // hidden, because the timer runs in both.
                f.Timer1Timer();
                po = f.lblBrakChrono->palette().color(QPalette::WindowText);
                QCOMPARE(f.Timer1->interval(), 500);
                QVERIFY(f.Timer1->isActive());
            });
            auto w = Poczatek(1);
            Wybierz(w, QStringLiteral("fkt"), QDate(2026, 3, 10), QDate(2026, 3, 10).addDays(dni));
            QCOMPARE(widoczne, dni < 0);
            QVERIFY(przed != po);
        }
    }

    void reusedNumberHidesGroup()
    {
        // A number set for reuse takes the place of the proposal: the last number is 3, yet 42 is
        // expected and not 4. As there is nothing to choose, the numbering group is hidden.
        Ustawienia.Wspolne.NumerRidozizPonownie = 42;
        for (const QString& plik : {QStringLiteral("Faktura.fkt"), QStringLiteral("WZ (nn).fkt")}) {
            PodstawioneKomunikaty k;
            k->Odpowiedz(WynikOK);
            k->ObsluzOkno([&](QDialog& d) {
                auto& f = Okno(d);
                QVERIFY(!f.gbNadajNumer->isVisible());
                Zaznacz(f, plik);
                f.bbtnOK->click();
            });
            auto w = Poczatek(3);
            QVERIFY(Wybierz(w, QStringLiteral("fkt"), QDate(2026, 1, 1), QDate(2026, 1, 1)));
            // A form without a number wins over the reused one, so "WZ (nn).fkt" still gives 0.
            // The plain search for "nn" is enough for the two names in this loop.
            QCOMPARE(w.NumerDokumentu, plik.contains(u"nn") ? qint64(0) : qint64(42));
        }
    }

    // The margin template: the JPK flags decide, the wording is stored.
    void marginScheme_data()
    {
        QTest::addColumn<bool>("flaga");
        QTest::addColumn<bool>("wybierz");
        QTest::addColumn<bool>("wynik");
        QTest::addColumn<bool>("otwarte");
        QTest::addColumn<int>("bledy");
        QTest::newRow("flag, wording") << true << true << true << false << 0;
        // Giving up the wording isn't an error: no message appears, and the chooser stays open for
        // another choice.
        QTest::newRow("flag, no wording") << true << false << false << true << 0;
        // Without the flag the choice fails with one message and the chooser closes, but the
        // wording picked before that is still stored. The test checks this through AdnotacjaMarza
        // and WybranaMarza.
        QTest::newRow("no flag, wording") << false << true << false << false << 1;
        QTest::newRow("no flag, no wording") << false << false << false << false << 1;
    }
    // Two handlers are queued, as two windows open one after the other. The margin window runs
    // inside the click on the chooser's OK button, so otwarte is read only after the wording has
    // been picked or given up.
    void marginScheme()
    {
        QFETCH(bool, flaga);
        QFETCH(bool, wybierz);
        Zadanie.P_106E_3 = flaga;
        PodstawioneKomunikaty k;
        bool otwarte = false;
        k->ObsluzOkno([&](QDialog& d) {
            auto& f = Okno(d);
            Zaznacz(f, QStringLiteral("Faktura marża.fkt"));
            f.bbtnOK->click();
            otwarte = f.isVisible();
        });
        k->ObsluzOkno([&](QDialog& d) {
            auto* m = qobject_cast<TfrmMarza*>(&d);
            QVERIFY(m);
            QCOMPARE(m->windowTitle(), QStringLiteral("Wybór procedury marży"));
            QCOMPARE(m->ListBox1->count(), 5);
            // The row is selected in both cases and only the OK click differs. WybranaMarza must
            // stay 0 without it, which shows that a mere selection isn't kept.
            m->ListBox1->setCurrentRow(2);
            if (wybierz) m->bbtnOK->click();
        });
        auto w = Poczatek(0);
        QTEST(Wybierz(w, QStringLiteral("fkt"), QDate(2026, 1, 1), QDate(2026, 1, 1)), "wynik");
        QTEST(otwarte, "otwarte");
        QTEST(int(k->wywolania().size()), "bledy");
        QCOMPARE(w.AdnotacjaMarza, wybierz ? QStringLiteral("procedura marży\u2013dzieła sztuki") : QString());
        QCOMPARE(WybranaMarza, wybierz ? 2 : 0);
    }

    // Counters: OK takes the edited text, cancel gives 0, a bad text abandons.
    void counters_data()
    {
        QTest::addColumn<QString>("plik");
        QTest::addColumn<QString>("tekst");  // empty: cancel
        QTest::addColumn<bool>("wynik");
        QTest::addColumn<qint64>("biezacy");
        QTest::addColumn<QString>("zapisany");
        // The number typed is used for this document and the stored counter moves one past it: 17
        // is printed and "18" is kept.
        QTest::newRow("pro forma ok") << "Faktura ProForma.fkt" << "17" << true << qint64(17) << "18";
        // Cancelling the query doesn't cancel the choice: the call returns true, the document gets
        // 0 and the counter stays at "5".
        QTest::newRow("pro forma cancel") << "Faktura ProForma.fkt" << "" << true << qint64(0) << "5";
        // "1x" isn't a whole number, so the call returns false. The field keeps the -1 from
        // Poczatek and the counter isn't moved.
        QTest::newRow("pro forma bad") << "Faktura ProForma.fkt" << "1x" << false << qint64(-1) << "5";
        QTest::newRow("internal ok") << "Dowód wewnętrzny.fkt" << "9" << true << qint64(9) << "10";
    }
    void counters()
    {
        QFETCH(QString, plik);
        QFETCH(QString, tekst);
        Ustawienia.Wspolne.NumerowacProFormy = true;
        Ustawienia.Wspolne.NumerProFormy = QStringLiteral("5");
        Ustawienia.Wspolne.NumerDowoduWew = QStringLiteral("5");
        PodstawioneKomunikaty k;
        // The first handler confirms the form; the second then answers the number query that
        // follows. The queue order has to match the order in which the windows open.
        k->ObsluzOkno([&](QDialog& d) {
            Zaznacz(Okno(d), plik);
            Okno(d).bbtnOK->click();
        });
        QString tytul, podany;
        k->ObsluzOkno([&](QDialog& d) {
            auto* q = qobject_cast<QInputDialog*>(&d);
            QVERIFY(q);
            tytul = q->windowTitle();
            podany = q->textValue();
            // For an empty text the handler leaves the query unanswered, which counts as cancel.
            // Typing an empty string and accepting it would be a different case.
            if (!tekst.isEmpty()) {
                q->setTextValue(tekst);
                q->accept();
            }
        });
        auto w = Poczatek(0);
        QTEST(Wybierz(w, QStringLiteral("fkt"), QDate(2026, 1, 1), QDate(2026, 1, 1)), "wynik");
        QCOMPARE(podany, QStringLiteral("5"));
        const bool proForma = plik.contains(u"ProForma");
        QCOMPARE(tytul, proForma ? QStringLiteral("Wydruk Proformy") : QStringLiteral("Wydruk dowodu wewnętrznego"));
        // Checks the counter that belongs to the chosen form, both in the result and in the
        // settings.
        QTEST(proForma ? w.BiezacyNumerProFormy : w.BiezacyNumerDowoduWew, "biezacy");
        QTEST(proForma ? Ustawienia.Wspolne.NumerProFormy : Ustawienia.Wspolne.NumerDowoduWew, "zapisany");
    }

    // PDF is one print into the file given; without a file, the kept printer.
    void pdfForOnePrintOnly()
    {
        // Three copies are set so that the expected copyCount of 1 means something, for the PDF
        // and for the ordinary printer alike.
        Ustawienia.Lokalne.IloscKopii = 3;
        PodstawioneKomunikaty k;
        // This button confirms the window by itself: the call returns true without a click on OK,
        // and DrukDoPDF is set.
        k->ObsluzOkno([](QDialog& d) { Okno(d).BitBtn1->click(); });
        auto w = Poczatek(0);
        QVERIFY(Wybierz(w, QStringLiteral("fkt"), QDate(2026, 1, 1), QDate(2026, 1, 1)));
        QVERIFY(w.DrukDoPDF);
        QTemporaryDir wyj;
        QPrinter p1;
        // Only configures the printer object; nothing is printed. The result is true when a PDF
        // file was given and false for the empty path below, where no output file may be set.
        QVERIFY(UstawDrukarkeWydruku(p1, wyj.filePath(QStringLiteral("a.pdf"))));
        QCOMPARE(p1.outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(p1.outputFileName(), wyj.filePath(QStringLiteral("a.pdf")));
        QCOMPARE(p1.copyCount(), 1);
        QPrinter p2;
        QVERIFY(!UstawDrukarkeWydruku(p2, QString()));
        QVERIFY(p2.outputFileName().isEmpty());
        // the copies are the issue's own prints, never multiplied by the printer
        QCOMPARE(p2.copyCount(), 1);
    }

    void previewStaysOpen()
    {
        // A blank counter must be read as zero: after the preview the setting holds "0" and the
        // field in the result 0 instead of the -1 it started with.
        Ustawienia.Wspolne.NumerProFormy = QStringLiteral(" ");
        QString wzor;
        qint64 pokazany = -1;
        // Stands in for the preview and records what it receives at the moment of the call, since
        // the state could still change before the window closes.
        const auto podglad = [&](const QString& sciezka, const WyborFormularza& stan) {
            wzor = sciezka;
            pokazany = stan.NumerDokumentu;
        };
        PodstawioneKomunikaty k;
        bool otwarte = false;
        k->ObsluzOkno([&](QDialog& d) {
            auto& f = Okno(d);
            Zaznacz(f, QStringLiteral("Faktura RR.fkt"));
            f.rxseBiezacyNr->setValue(8);
            f.edtDrukujNumer->setText(QStringLiteral("A/1"));
            f.bbtnPodglad->click();
            otwarte = f.isVisible();
        });
        auto w = Poczatek(0);
        // The window ends as cancelled, so the result is false. Unlike a cancel without a preview,
        // w keeps what the preview was given: number 8 and the manual number A/1.
        QVERIFY(!Wybierz(w, QStringLiteral("fkt"), QDate(2026, 1, 1), QDate(2026, 1, 1), podglad));
        QVERIFY(otwarte);
        QCOMPARE(wzor, QDir(KatalogFormularzy).filePath(QStringLiteral("Faktura RR.fkt")));
        QCOMPARE(Ustawienia.Wspolne.NumerProFormy, QStringLiteral("0"));
        QCOMPARE(w.BiezacyNumerProFormy, qint64(0));
        QCOMPARE(w.NumerDokumentu, qint64(8));
        QCOMPARE(w.NumerReczny, QStringLiteral("A/1"));
        QCOMPARE(pokazany, qint64(8));  // the preview is given the number it shows
    }

    // Cash documents have their own number and amount fields in place of the numbering group. The
    // number proposed is 5 + 1 = 6; both fields are then changed, to show that the typed values
    // win.
    void cashDocumentNumberAndAmount()
    {
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            auto& f = Okno(d);
            QCOMPARE(f.windowTitle(), QStringLiteral("Drukowanie dokumentu - wybierz formularz"));
            QVERIFY(f.pnlKwota->isVisible());
            QVERIFY(!f.gbNadajNumer->isVisible());
            QCOMPARE(f.rxseNumer->value(), 6);
            QCOMPARE(f.rxceKwota->text(), QStringLiteral("10,50"));
            QCOMPARE(f.WybranyPlik(), QStringLiteral("KP.wzo"));
            f.rxseNumer->setValue(9);
            f.rxceKwota->setText(QStringLiteral("12,34"));
            f.bbtnOK->click();
        });
        // zSurowej takes the amount in units of 1/10000, so 105000 is shown as 10,50, and the
        // typed 12,34 must come back as 123400.
        auto w = Poczatek(5, Money::zSurowej(105000));
        QVERIFY(Wybierz(w, QStringLiteral("wzo"), QDate(2026, 1, 1), QDate(2026, 1, 1)));
        QCOMPARE(w.NumerDokumentu, qint64(9));
        QCOMPARE(w.Kwota, Money::zSurowej(123400));
        QCOMPARE(Ustawienia.Lokalne.FormularzDokumentu, QStringLiteral("KP.wzo"));
    }

    // The amount is text read exactly: no double between what is stored or typed
    // and what the receipt prints; a bad text keeps the window open.
    void cashAmountExact_data()
    {
        // zapisana is the amount before the call and pokazana the text the window must show for
        // it; wpisana is what gets typed, wynik the raw amount expected. For a refused text wynik
        // isn't compared, as the test then types another amount.
        QTest::addColumn<qint64>("zapisana");
        QTest::addColumn<QString>("pokazana");
        QTest::addColumn<QString>("wpisana");
        QTest::addColumn<qint64>("wynik");  // 1/10000
        QTest::addColumn<bool>("przyjeta");
        // At least two decimals are shown, and more only when they carry a value: 1000040 units
        // read 100,004, without the trailing zero.
        QTest::newRow("four decimals kept") << qint64(1000040) << "100,004" << "100,004" << qint64(1000040) << true;
        QTest::newRow("typed four decimals") << qint64(0) << "0,00" << "0,0001" << qint64(1) << true;
        QTest::newRow("thousands blanks") << qint64(12345000) << "1234,50" << "1 234,5" << qint64(12345000) << true;
        QTest::newRow("no-break thousands") << qint64(0) << "0,00" << "1\u00A0234,56" << qint64(12345600) << true;
        QTest::newRow("negative") << qint64(-5000) << "-0,50" << "-0,5" << qint64(-5000) << true;
        QTest::newRow("big beyond a double's cents") << qint64(0) << "0,00" << "92233720368,5477"
                                                      << qint64(922337203685477) << true;
        // A fifth decimal can't be held in units of 1/10000, so the text is refused instead of
        // being rounded.
        QTest::newRow("fifth decimal") << qint64(0) << "0,00" << "1,00001" << qint64(0) << false;
        QTest::newRow("letters") << qint64(0) << "0,00" << "12zł" << qint64(0) << false;
        // An empty field is an error and doesn't stand for zero.
        QTest::newRow("empty") << qint64(0) << "0,00" << "" << qint64(0) << false;
    }
    void cashAmountExact()
    {
        QFETCH(qint64, zapisana);
        QFETCH(QString, pokazana);
        QFETCH(QString, wpisana);
        QFETCH(qint64, wynik);
        QFETCH(bool, przyjeta);
        PodstawioneKomunikaty k;
        bool otwarte = false;
        k->ObsluzOkno([&](QDialog& d) {
            auto& f = Okno(d);
            QCOMPARE(f.rxceKwota->text(), pokazana);
            f.rxceKwota->setText(wpisana);
            f.bbtnOK->click();
            otwarte = f.isVisible();
            // After a refusal the window must still be usable, so a valid amount is typed and
            // confirmed again. That is why the call is expected to return true in all rows, with
            // 7,00, or 70000 units, in the refused ones.
            if (otwarte) {
                f.rxceKwota->setText(QStringLiteral("7,00"));
                f.bbtnOK->click();
            }
        });
        auto w = Poczatek(5, Money::zSurowej(zapisana));
        QVERIFY(Wybierz(w, QStringLiteral("wzo"), QDate(2026, 1, 1), QDate(2026, 1, 1)));
        QCOMPARE(otwarte, !przyjeta);
        if (!przyjeta) {
            QCOMPARE(k->wywolania().size(), 1);
            // Compares only the start of the message, so the text after the first sentence may
            // change without breaking the test.
            QVERIFY(k->wywolania()[0].tekst.startsWith(QStringLiteral("Błędnie podana kwota.")));
            QCOMPARE(w.Kwota, Money::zSurowej(70000));
        } else {
            QCOMPARE(k->wywolania().size(), 0);
            QCOMPARE(w.Kwota, Money::zSurowej(wynik));
        }
    }

    void statementMarkerTrimmed()
    {
        Ustawienia.Wspolne.OznaczanieDokumentow = true;
        // With the box ticked the marker is stored without its outer blanks, "  X1 " giving "X1".
        // With it unticked the result is empty, though the disabled field still holds text and the
        // state came in with "old".
        for (bool zaznaczony : {true, false}) {
            PodstawioneKomunikaty k;
            k->ObsluzOkno([&](QDialog& d) {
                auto& f = Okno(d);
                QVERIFY(f.pnlZnacznik->isVisible());
                QVERIFY(!f.gbNadajNumer->isVisible());
                QVERIFY(!f.bbtnPodglad->isVisible());
                QCOMPARE(f.edtZnacznik->text(), QStringLiteral("old"));
                f.cbZnacznik->setChecked(zaznaczony);
                QCOMPARE(f.edtZnacznik->isEnabled(), zaznaczony);
                f.edtZnacznik->setText(QStringLiteral("  X1 "));
                f.bbtnOK->click();
            });
            auto w = Poczatek(0);
            w.ZnacznikZestawienia = QStringLiteral("old");
            QVERIFY(Wybierz(w, QStringLiteral("zsv"), QDate(2026, 1, 1), QDate(2026, 1, 1)));
            QCOMPARE(w.ZnacznikZestawienia, zaznaczony ? QStringLiteral("X1") : QString());
            QCOMPARE(Ustawienia.Lokalne.FormularzZestawieniaFaktur, QStringLiteral("Zestawienie.zsv"));
        }
    }

    // Every shipped template's name can be read whole in the list, in each
    // forms folder and for each kind.
    void templateNamesFitTheList_data()
    {
        // Three folders times eight kinds make 24 rows. The empty folder name stands for the forms
        // folder itself and is shown as "program" in the row's name.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("rodzaj");
        for (const char* folder : {"", "form2011", "form2013"})
            for (const char* rodzaj : {"fkt", "fkk", "rch", "rck", "zsv", "zsr", "wzo", "@fkt"})
                QTest::addRow("%s %s", *folder ? folder : "program", rodzaj) << folder << rodzaj;
    }
    void templateNamesFitTheList()
    {
        QFETCH(QString, folder);
        QFETCH(QString, rodzaj);
        // TESSAVO_FORMULARZE has to be a string literal when this is compiled, because
        // QStringLiteral accepts nothing else. The existence check comes first, so that a wrong
        // path fails clearly and not as an empty list.
        const QDir wzory(QDir(QStringLiteral(TESSAVO_FORMULARZE)).filePath(folder));
        QVERIFY(wzory.exists());
        KatalogFormularzy = wzory.path() + QLatin1Char('/');
        PodstawioneKomunikaty k;
        int ile = 0;
        k->ObsluzOkno([&](QDialog& d) {
            auto& f = Okno(d);
            // The list gets its final width only once the window is laid out. Showing it and
            // processing the pending events before measuring keeps the check from using a
            // provisional size.
            d.show();
            QCoreApplication::processEvents();
            const QFontMetrics fm(f.FileListBox1->font());
            const int widoczne = f.FileListBox1->viewport()->width();
            ile = f.FileListBox1->count();
            for (int i = 0; i < ile; ++i) {
                const QString nazwa = f.FileListBox1->item(i)->text();
                QVERIFY2(fm.horizontalAdvance(nazwa) < widoczne,
                         qPrintable(QStringLiteral("%1: %2 px in %3 px").arg(nazwa).arg(fm.horizontalAdvance(nazwa)).arg(widoczne)));
            }
        });
        auto w = Poczatek(3);
        Wybierz(w, rodzaj, QDate(2026, 1, 1), QDate(2026, 1, 1));
        // The loop over the names passes trivially on an empty list. This makes a folder without
        // templates of the kind, or a handler that never ran, a failure.
        QVERIFY(ile > 0);
    }

    // Pictures of the chooser for a person to look at (only when a folder is
    // given), over the shipped templates of 2013 on.
    void screenshot_data()
    {
        // The row names also serve as the file names of the pictures, so they must be unique and
        // valid in a path.
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<QString>("plik");
        QTest::addColumn<int>("dni");  // the document's date against the last one's
        QTest::newRow("wybor-formularza") << "fkt" << "Faktura VAT SAMOFAKTUROWANIE.fkt" << 7;
        // One day earlier than the last document, so that the warning about the order of dates is
        // in the picture.
        QTest::newRow("wybor-formularza-chronologia") << "fkt" << "Faktura.fkt" << -1;
        QTest::newRow("wybor-formularza-email") << "@fkk" << "Faktura korygująca.fkk" << 0;
        QTest::newRow("wybor-formularza-zestawienie") << "zsv" << "Wykaz niezapłaconych faktur.zsv" << 0;
        QTest::newRow("wybor-formularza-kp") << "wzo" << "KP - dowód wpłaty.wzo" << 0;
    }
    void screenshot()
    {
        QFETCH(QString, rodzaj);
        QFETCH(QString, plik);
        QFETCH(int, dni);
        const QString folder = qEnvironmentVariable("TESSAVO_ZRZUTY");
        // QSKIP leaves the row before any window opens, so an ordinary run reports these rows as
        // skipped, not failed.
        if (folder.isEmpty()) QSKIP("TESSAVO_ZRZUTY not set");
        KatalogFormularzy = QDir(QStringLiteral(TESSAVO_FORMULARZE)).filePath(QStringLiteral("form2013/"));
        // Switches on optional parts of the window so that the pictures show them.
        Ustawienia.Wspolne.NumeracjaRoczna = true;
        Ustawienia.Wspolne.CzyNumerReczny = true;
        Ustawienia.Wspolne.OznaczanieDokumentow = true;
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            Zaznacz(Okno(d), plik);
            d.show();
            QCoreApplication::processEvents();
            // The picture is written as folder, row name and ".png"; save returns false when the
            // file can't be written, for instance because the folder doesn't exist, and the row
            // then fails.
            QVERIFY(d.grab().save(QDir(folder).filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png")));
        });
        auto w = Poczatek(16, Money::zSurowej(1000040));
        Wybierz(w, rodzaj, QDate(2026, 12, 10), QDate(2026, 12, 10).addDays(dni));
    }
};

// Supplies main with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestWyboruFormularza)
#include "tst_wybor_formularza.moc"
