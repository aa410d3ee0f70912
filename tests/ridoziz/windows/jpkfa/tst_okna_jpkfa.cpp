// The GTU and JPK_FA data dialogs and the exemption notice through their
// entry routines, boxes scripted; the recent-value files read back as bytes.
#include "FolderyProgramu.h"
#include "Kontrolki.h"
#include "Zrzuty.h"

#include "Cp1250.h"
#include "JpkFaDane.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "OknaDodatkowe.h"
#include "OknaJpkFa.h"
#include "PoleLiczbowe.h"
#include "Uslugi.h"
#include "UslugiProgramu.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Decodes a narrow literal as UTF-8, so Polish letters in expected titles and messages compare
// correctly with what the dialogs show.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Day number n (from 30 December 1899).
QDate Dzien(int n) { return QDate(1899, 12, 30).addDays(n); }

// Builds the byte sequence a file should hold, passing through UTF-8 because the converter takes
// that as its input. Used both to prepare the recent-value files and to state what they must
// contain afterwards.
QByteArray Cp1250(const QString& s)
{
    return QByteArray::fromStdString(tessavo::kodowanie::utf8NaCp1250(s.toStdString()));
}

// A file that cannot be opened gives an empty array, the same as an empty file. Where a test means
// "no such file", it therefore asks QFile::exists instead of comparing bytes.
QByteArray Bajty(const QString& plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The QFile closes when the function ends, which flushes the bytes to disk before the dialog under
// test goes looking for them. Any earlier content is replaced.
void Zapisz(const QString& plik, const QByteArray& b)
{
    QFile f(plik);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// KatalogRoboczy is read at each call, not cached, so the path follows whatever working folder is
// set at that moment.
QString WRoboczym(const QString& nazwa) { return KatalogRoboczy + u'/' + nazwa; }

// Lists the drop-down entries in their order, which matters because the recent values are kept
// newest first. Text merely typed into the edit line is not among them.
QStringList Pozycje(const QComboBox* c)
{
    QStringList w;
    for (int i = 0; i < c->count(); ++i) w << c->itemText(i);
    return w;
}

// A picture of a dialog as it stands, when TESSAVO_ZRZUTY names a folder.
void Zrzut(QWidget& okno, const QString& nazwa)
{
    // Returning here keeps the resize and the event processing below out of ordinary runs; they
    // happen only when pictures are wanted.
    if (qEnvironmentVariableIsEmpty("TESSAVO_ZRZUTY")) return;
    okno.adjustSize();
    // Lets pending layout and paint events run after the resize, so the grabbed picture shows the
    // settled dialog.
    QCoreApplication::processEvents();
    QVERIFY(okno.grab().save(SciezkaZrzutu(nazwa), "PNG"));
}

}  // namespace

// Each test scripts the user first and then calls an entry routine. ObsluzOkno queues a handler
// for the next dialog, Odpowiedz an answer for the next message box; the handler runs while the
// entry call is still open, checks and changes the controls, and presses a button. That is why
// handlers may capture the test's locals by reference. The routine's result then says whether the
// dialog was accepted, and the structure, settings or files show what it stored.
class TestOknaJpkFa : public QObject {
    Q_OBJECT

    std::unique_ptr<FolderyProgramu> foldery_;
    // Created after the folders and released before them, so the substituted message boxes never
    // outlive the folders of their test.
    std::unique_ptr<PodstawioneKomunikaty> k_;
    // Two dereferences: the first reaches the object held by the unique_ptr, the second uses that
    // object's own operator to get at the recorder. Valid only between init and cleanup.
    NagrywaneKomunikaty& k() { return **k_; }

private slots:
    // Fresh folders and a fresh recorder for each test and each data row, so the counts of
    // recorded calls start from zero and no recent-value file is carried over in the recorder's
    // lists.
    void init()
    {
        foldery_ = std::make_unique<FolderyProgramu>();
        k_ = std::make_unique<PodstawioneKomunikaty>();
    }
    void cleanup()
    {
        // An answer still queued means a box the test expected never appeared. Checking it here
        // spares the tests from repeating it, and it has to come before the recorder is released.
        QCOMPARE(k().pozostaleOdpowiedzi(), 0);
        k_.reset();
        foldery_.reset();
    }

    // ---- GTU ---------------------------------------------------------------------

    void gtuFlagStringRoundTrip_data()
    {
        // `zapisany` is the flag string given to the dialog, `poOK` what must come back after OK
        // with nothing clicked.
        QTest::addColumn<QString>("zapisany");
        QTest::addColumn<QString>("poOK");
        // The result has a fixed length of 28 even when nothing was stored: an empty string comes
        // back as 28 zeros, not as an empty string.
        QTest::newRow("empty") << QString() << QString(28, u'0');
        // A shorter string is filled up on the right: 13 flags plus 15 zeros make 28, and the
        // flags already there keep their places.
        QTest::newRow("13 of older data") << QStringLiteral("1010000000001")
                                          << QStringLiteral("1010000000001") + QString(15, u'0');
        QTest::newRow("28") << QStringLiteral("0100000000000110000000000111")
                            << QStringLiteral("0100000000000110000000000111");
        // Only the character 1 ticks a box. Of the six leading characters "1 2T0X" just the first
        // does, so they come back as "100000"; with the 22 ones that follow, 23 boxes are ticked.
        QTest::newRow("other characters unset") << QStringLiteral("1 2T0X") + QString(22, u'1')
                                                << QStringLiteral("100000") + QString(22, u'1');
    }
    // Opens the dialog on the stored string, counts the ticked boxes and accepts at once, so
    // loading and saving are checked separately: the count covers the first, the returned string
    // the second.
    void gtuFlagStringRoundTrip()
    {
        QFETCH(QString, zapisany);
        QFETCH(QString, poOK);
        KodyGTUDokumentu kody{zapisany, false, false, false, true};
        // Starts at -1 so that a dialog whose handler never ran differs from one that opened with
        // nothing ticked, which is the right result, 0, for the "empty" row.
        int zaznaczone = -1;
        k().ObsluzOkno([&](QDialog& d) {
            auto* f = dynamic_cast<TfrmEditKodyGTU*>(&d);
            QVERIFY(f);
            zaznaczone = 0;
            for (QCheckBox* cb : f->cbKody) zaznaczone += cb->isChecked();
            f->bbtnOK->click();
        });
        QVERIFY(EdytujKodyGTU(kody));
        // The ones in the expected string equal the boxes ticked on opening, since nothing is
        // clicked in between. For the "28" row that is 1 + 2 + 3 = 6.
        QCOMPARE(zaznaczone, int(poOK.count(u'1')));
        QCOMPARE(kody.kody, poOK);
    }

    void gtuBoxesPanelsHintsAndKindFlags()
    {
        // The values after the code string are, in order, VATRR, FP, WEW and
        // PokazujPrzedWydrukiem. This document starts with VATRR and WEW set, which the checks on
        // the opened dialog rely on.
        KodyGTUDokumentu kody{QStringLiteral("1"), true, false, true, false};
        k().ObsluzOkno([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), S(" Kody wymagane w pliku JPK VAT z deklaracją"));
            auto* pnlGTU = Kontrolka<QGroupBox>(d, "pnlGTU");
            auto* nieaktualne = Kontrolka<QGroupBox>(d, "gbNieaktualne");
            QCOMPARE(nieaktualne->title(), S("Kody nieaktualne stosowane w JPK V7x (1) do końca 2021 roku"));
            // The parent of a box decides under which heading the user sees it, so moving a box to
            // another group in the dialog has to be matched here.
            QCOMPARE(Kontrolka<QCheckBox>(d, "cbGTU_13")->parentWidget(), pnlGTU);
            QCOMPARE(Kontrolka<QCheckBox>(d, "cbMPP")->parentWidget(), nieaktualne);
            QCOMPARE(Kontrolka<QCheckBox>(d, "cbSW")->parentWidget(), nieaktualne);
            QCOMPARE(Kontrolka<QCheckBox>(d, "cbTP")->parentWidget(), Kontrolka<QGroupBox>(d, "pnlProcedury"));
            QCOMPARE(Kontrolka<QCheckBox>(d, "cbIED")->text(),
                     S("IED. Obejmuje podmioty, które ułatwiają korzystanie z interfejsu elektronicznego (IE)"));
            // set when shown
            QVERIFY(Kontrolka<QCheckBox>(d, "cbWSTO_EE")->toolTip().startsWith(
                S("Wewnątrzwspólnotowea sprzedaż na odległość towarów,\r\nktóre w momencie")));
            QVERIFY(Kontrolka<QCheckBox>(d, "cbGTU_01")->isChecked());
            QVERIFY(Kontrolka<QCheckBox>(d, "cbVAT_RR")->isChecked());
            auto* fp = Kontrolka<QCheckBox>(d, "cbFP");
            auto* wew = Kontrolka<QCheckBox>(d, "cbWEW");
            QVERIFY(wew->isChecked());
            QVERIFY(!Kontrolka<QCheckBox>(d, "cbPokazujJPKGTU")->isChecked());
            Zrzut(d, QStringLiteral("kody-gtu.png"));
            fp->click();  // FP after WEW: only FP
            QVERIFY(fp->isChecked() && !wew->isChecked());
            // FP and WEW exclude each other in both directions, so the opposite order is tried as
            // well. The further click on FP below leaves FP as the final choice, which is what the
            // result is checked for.
            wew->click();
            QVERIFY(wew->isChecked() && !fp->isChecked());
            fp->click();
            Kontrolka<QCheckBox>(d, "cbMPP")->click();
            Kontrolka<QCheckBox>(d, "cbPokazujJPKGTU")->click();
            Kontrolka<QPushButton>(d, "bbtnOK")->click();
        });
        QVERIFY(EdytujKodyGTU(kody));
        // cbGTU_01 holds the first place and cbMPP the 26th: one flag, 24 zeros, the new flag,
        // then two zeros, 28 in all.
        QCOMPARE(kody.kody, QStringLiteral("1") + QString(24, u'0') + QStringLiteral("100"));
        QVERIFY(kody.VATRR && kody.FP && !kody.WEW && kody.PokazujPrzedWydrukiem);

        // cancel changes nothing
        const KodyGTUDokumentu przed = kody;
        k().ObsluzOkno([](QDialog& d) {
            // Changes a box on purpose: without a real edit, an unchanged string after cancelling
            // would prove nothing.
            Kontrolka<QCheckBox>(d, "cbGTU_05")->click();
            Kontrolka<QPushButton>(d, "bbtnAnuluj")->click();
        });
        QVERIFY(!EdytujKodyGTU(kody));
        QCOMPARE(kody.kody, przed.kody);
    }

    // Here the caller passes only the internal-document flag. The code string, FP and "show before
    // printing" are read from the settings and written back there, each to its own place.
    void gtuOfTheDocumentKeptInTheSettings()
    {
        Ustawienia.JPK.jpk_GTU = QStringLiteral("11");
        Ustawienia.JPK.PokazujJPKGTU = true;
        bool wew = true;
        k().ObsluzOkno([](QDialog& d) {
            // The caller's flag came in as true, so WEW is ticked; ticking FP clears it, and that
            // is how `wew` comes back false without cbWEW being touched.
            Kontrolka<QCheckBox>(d, "cbFP")->click();
            Kontrolka<QCheckBox>(d, "cbPokazujJPKGTU")->click();
            Kontrolka<QPushButton>(d, "bbtnOK")->click();
        });
        QVERIFY(EdytujKodyGTUDokumentu(wew));
        QCOMPARE(Ustawienia.JPK.jpk_GTU, QStringLiteral("11") + QString(26, u'0'));
        QVERIFY(Ustawienia.Kontrolki.JPK.jpk_FP);
        QVERIFY(!wew);
        QVERIFY(!Ustawienia.JPK.PokazujJPKGTU);
    }

    // ---- JPK_FA part 1 -------------------------------------------------------------

    void part1DateOfTheMeansOfTransport_data()
    {
        // The two rows stand on either side of the limit from which a date counts as set: day
        // 25000 is 11 June 1968 and still means "no date", day 25001 is the first that counts.
        QTest::addColumn<int>("dzien");
        QTest::addColumn<bool>("ustawiona");
        QTest::newRow("25000") << 25000 << false;
        QTest::newRow("25001") << 25001 << true;
    }
    void part1DateOfTheMeansOfTransport()
    {
        QFETCH(int, dzien);
        QFETCH(bool, ustawiona);
        DaneJpkFaCzesc1 d;
        d.P_22A = Dzien(dzien);
        // A mileage is supplied in both rows. With no date in force its field is disabled and the
        // value is dropped on OK; with a date it survives, and it also satisfies the check that a
        // dated document has such data.
        d.P_22B = QStringLiteral("15000");
        k().ObsluzOkno([&](QDialog& o) {
            QCOMPARE(o.windowTitle(), S("Dane uzupełniające dla JPK FA (część 1)"));
            for (const char* n : {"edtP_22B", "edtP_22C"}) QCOMPARE(Kontrolka<QLineEdit>(o, n)->isEnabled(), ustawiona);
            for (const char* n : {"lblP_22B", "lblP_22C"}) QCOMPARE(Kontrolka<QLabel>(o, n)->isEnabled(), ustawiona);
            Kontrolka<QPushButton>(o, "bbtnOK")->click();
        });
        QVERIFY(EdytujJpkFaCzesc1(d));
        // The date itself comes back unchanged even when it counts as not set; just the dependent
        // text is emptied.
        QCOMPARE(d.P_22A, Dzien(dzien));
        QCOMPARE(d.P_22B, ustawiona ? QStringLiteral("15000") : QString());
    }

    // Walks one dialog through a refused OK, a correction, the clear button and a warning while
    // typing, then an accepted OK. The number of recorded boxes is checked after each stage, so an
    // extra or missing message shows where it arose.
    void part1DateWithoutMileageRefusedThenClearedByTheButton()
    {
        DaneJpkFaCzesc1 d;
        // The earliest date that counts as set, with mileage and hours both empty, which is what
        // makes the first OK fail.
        d.P_22A = Dzien(25001);
        k().Odpowiedz(WynikOK);  // the refusal
        k().Odpowiedz(WynikOK);  // the warning on typing without a date
        k().ObsluzOkno([&](QDialog& o) {
            auto& f = dynamic_cast<TfrmJpkFaDane2&>(o);
            // The scripted answer closes the message box within this click, so the next lines
            // already see the dialog after the refusal: still open, with the focus moved to the
            // field to fill.
            f.bbtnOK->click();
            QVERIFY(o.isVisible());
            QCOMPARE(k().wywolania().size(), 1);
            QCOMPARE(k().wywolania()[0].tytul, S(" BŁĄD !"));
            QVERIFY(k().wywolania()[0].tekst.startsWith(S("Proszę uzupełnić dane: PRZEBIEG POJAZDU\r\n")));
            QCOMPARE(o.focusWidget(), f.edtP_22B);
            // Typing while the date is set raises no warning; the total of two boxes checked
            // further down would otherwise be exceeded.
            QTest::keyClicks(f.edtP_22B, QStringLiteral("99"));
            f.bbtnWyczyscP_22A->click();
            QVERIFY(!f.edtP_22B->isEnabled());
            QVERIFY(!DataUstawiona(f.dtpP_22A->date()));
            // typed with no date: warned
            f.edtP_22B->setEnabled(true);
            // The field had to be enabled by hand just before, because clearing the date disabled
            // it and a disabled field takes no keystrokes.
            QTest::keyClicks(f.edtP_22B, QStringLiteral("1"));
            QCOMPARE(k().wywolania().size(), 2);
            QCOMPARE(k().wywolania()[1].tytul, S(" OSTRZEŻENIE"));
            f.bbtnOK->click();
        });
        QVERIFY(EdytujJpkFaCzesc1(d));
        // "No date" is handed back as 1 January 1900, day 2 in the numbering of Dzien, far below
        // the limit of 25001, so it is read as not set when the dialog opens again.
        QCOMPARE(d.P_22A, QDate(1900, 1, 1));
        QVERIFY(d.P_22B.isEmpty());
        QVERIFY(d.P_22C.isEmpty());
    }

    // The same document goes through the dialog twice: first from advance to correction, then from
    // correction to the basic kind. What each kind keeps and drops shows in the structure between
    // the two calls.
    void part1KindPanelsAndChecksInOrder()
    {
        DaneJpkFaCzesc1 d;
        d.RodzajRidoziz = QStringLiteral("ZAL");
        d.NumeryFakturZaliczkowych = QStringLiteral("Z 1/2024");
        d.ZALZaplata = tessavo::Money::zCalych(1000);
        d.PrzyczynaKorekty = QStringLiteral("stara");
        // One answer for each refusal below: first the missing reason, then the missing number.
        for (int i = 0; i < 2; ++i) k().Odpowiedz(WynikOK);
        k().ObsluzOkno([&](QDialog& o) {
            auto& f = dynamic_cast<TfrmJpkFaDane2&>(o);
            // The structure holds the short code, the list the full wording; "ZAL" selects the
            // entry that begins with it, and on OK the part before the colon is stored.
            QCOMPARE(f.cbRodzajRidoziz->currentText(), S("ZAL: otrzymanie zaliczki oraz faktura końcowa"));
            QVERIFY(f.pnlZaliczka->isVisible());
            QVERIFY(!f.pnlKorekta->isVisible());
            QVERIFY(!f.rxceZALZaplata->isVisible());
            QCOMPARE(f.edtNrFaZaliczkowej->text(), QStringLiteral("Z 1/2024"));
            f.cbRodzajRidoziz->setCurrentText(S("KOREKTA: korygująca"));
            QVERIFY(!f.pnlZaliczka->isVisible());
            QVERIFY(f.pnlKorekta->isVisible());
            // The document came in with the reason "stara", so it must be emptied for the first
            // check to fail.
            f.cbPrzyczyna->setEditText(QString());
            f.bbtnOK->click();
            QCOMPARE(k().wywolania().last().tekst, S("Proszę uzupełnić dane: PRZYCZYNA KOREKTY"));
            f.cbPrzyczyna->setEditText(S("błędna cena"));
            f.bbtnOK->click();
            // The checks run in a fixed order and stop at the first failure: with the reason
            // filled in, the same button now complains about the number, and the focus goes there.
            QCOMPARE(k().wywolania().last().tekst, S("Proszę uzupełnić dane: NUMER KORYGOWANEJ RIDOZIZ"));
            QVERIFY(o.isVisible());
            QCOMPARE(o.focusWidget(), f.edtNrFaKorygowanej);
            f.edtNrFaKorygowanej->setText(QStringLiteral("FV 7/2024"));
            f.edtOkresFaKorygowanej->setText(QStringLiteral("03.2024"));
            Zrzut(o, QStringLiteral("jpkfa-czesc1.png"));
            f.bbtnOK->click();
        });
        QVERIFY(EdytujJpkFaCzesc1(d));
        QCOMPARE(d.RodzajRidoziz, QStringLiteral("KOREKTA"));
        QCOMPARE(d.PrzyczynaKorekty, S("błędna cena"));
        QCOMPARE(d.NrFaKorygowanej, QStringLiteral("FV 7/2024"));
        QCOMPARE(d.OkresFaKorygowanej, QStringLiteral("03.2024"));
        // Leaving the advance kind resets the payment of 1000 to zero, while the advance invoice
        // numbers stay with the document.
        QVERIFY(d.ZALZaplata.zero());
        QCOMPARE(d.NumeryFakturZaliczkowych, QStringLiteral("Z 1/2024"));

        // back to "VAT": the correction data go even though they were filled
        k().ObsluzOkno([](QDialog& o) {
            Kontrolka<QComboBox>(o, "cbRodzajRidoziz")->setCurrentText(S("VAT: podstawowa"));
            Kontrolka<QPushButton>(o, "bbtnOK")->click();
        });
        QVERIFY(EdytujJpkFaCzesc1(d));
        QCOMPARE(d.RodzajRidoziz, QStringLiteral("VAT"));
        QVERIFY(d.PrzyczynaKorekty.isEmpty() && d.NrFaKorygowanej.isEmpty() && d.OkresFaKorygowanej.isEmpty());
    }

    void part1TextLimits_data()
    {
        // `pole` is the object name of the control, `limit` its greatest length, and `nazwa` the
        // wording by which the message refers to it.
        QTest::addColumn<QString>("pole");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("nazwa");
        QTest::newRow("reason") << "cbPrzyczyna" << 100 << S("PRZYCZYNA KOREKTY");
        QTest::newRow("number") << "edtNrFaKorygowanej" << 50 << S("NUMER KORYGOWANEJ RIDOZIZ");
        QTest::newRow("period") << "edtOkresFaKorygowanej" << 20 << S("OKRES KORYGOWANEJ RIDOZIZ");
        QTest::newRow("mileage") << "edtP_22B" << 20 << S("PRZEBIEG POJAZDU");
        QTest::newRow("hours") << "edtP_22C" << 20 << S("LICZBA GODZIN UŻYWANIA");
    }
    void part1TextLimits()
    {
        QFETCH(QString, pole);
        QFETCH(int, limit);
        QFETCH(QString, nazwa);
        // a stored value longer than the limit
        DaneJpkFaCzesc1 d;
        // Everything except the tested field is made acceptable: a correction with reason and
        // number, a date with mileage. The length is then the one thing OK can object to.
        d.RodzajRidoziz = QStringLiteral("KOREKTA");
        d.PrzyczynaKorekty = QStringLiteral("p");
        d.NrFaKorygowanej = QStringLiteral("n");
        d.P_22A = QDate(2024, 5, 1);
        d.P_22B = QStringLiteral("1");
        // Seven characters too many, for example 107 for the reason and 27 for the mileage; the
        // message must quote that count.
        const QString dlugi(limit + 7, u'x');
        // Writes the text to the one field named by the data row and leaves the others as they
        // are. It is used for the overlong value and again for the one exactly at the limit.
        const auto ustaw = [&](DaneJpkFaCzesc1& x, const QString& t) {
            if (pole == u"cbPrzyczyna") x.PrzyczynaKorekty = t;
            if (pole == u"edtNrFaKorygowanej") x.NrFaKorygowanej = t;
            if (pole == u"edtOkresFaKorygowanej") x.OkresFaKorygowanej = t;
            if (pole == u"edtP_22B") x.P_22B = t;
            if (pole == u"edtP_22C") x.P_22C = t;
        };
        ustaw(d, dlugi);
        const DaneJpkFaCzesc1 przed = d;
        k().Odpowiedz(WynikOK);
        k().ObsluzOkno([&](QDialog& o) {
            // An editable combo box keeps its text in an inner line edit, so both sorts of control
            // can be handled the same way from here on.
            QLineEdit* e = pole.startsWith(u"cb") ? o.findChild<QComboBox*>(pole)->lineEdit()
                                                   : o.findChild<QLineEdit*>(pole);
            QVERIFY(e);
            QCOMPARE(e->text(), dlugi);  // shown whole
            Kontrolka<QPushButton>(o, "bbtnOK")->click();
            QVERIFY(o.isVisible());
            QCOMPARE(k().wywolania().last().tytul, S(" BŁĄD !"));
            QCOMPARE(k().wywolania().last().tekst,
                     QStringLiteral("Pole %1 może mieć najwyżej %2 znaków (wprowadzono %3). Proszę je skrócić.")
                         .arg(nazwa)
                         .arg(limit)
                         .arg(limit + 7));
            // shortening works; typing stops at the limit
            e->clear();
            // Five keystrokes beyond the limit are ignored: for the reason, 105 are typed and 100
            // remain. Typed text is cut, whereas a stored one is shown whole and refused on OK.
            QTest::keyClicks(e, QString(limit + 5, u'7'));
            QCOMPARE(e->text(), QString(limit, u'7'));
            Kontrolka<QPushButton>(o, "bbtnAnuluj")->click();
        });
        QVERIFY(!EdytujJpkFaCzesc1(d));
        // After cancelling, the document still holds its overlong value; the shortened text in the
        // control must not reach it.
        QCOMPARE(d.PrzyczynaKorekty, przed.PrzyczynaKorekty);
        QCOMPARE(d.P_22B, przed.P_22B);

        // at the limit: taken
        ustaw(d, QString(limit, u'x'));
        k().KliknijWOknie(QStringLiteral("bbtnOK"));
        QVERIFY(EdytujJpkFaCzesc1(d));
    }

    // Fills the list to its full 30 entries first, so that adding one more shows both the order
    // and what drops out.
    void part1ReasonsFileNewestFirstAtMost30InCp1250()
    {
        QStringList stare;
        // The letter ł takes one byte in CP1250 and two in UTF-8, so a comparison of raw bytes
        // would reveal a file written in the wrong encoding.
        for (int i = 1; i <= 30; ++i) stare << S("przyczyna ł %1").arg(i);
        Zapisz(WRoboczym(QStringLiteral("PrzyczynaKorekty.txt")), Cp1250(stare.join(QStringLiteral("\r\n")) + "\r\n"));
        DaneJpkFaCzesc1 d;
        d.RodzajRidoziz = QStringLiteral("KOREKTA");
        d.NrFaKorygowanej = QStringLiteral("1");
        k().ObsluzOkno([&](QDialog& o) {
            auto* c = Kontrolka<QComboBox>(o, "cbPrzyczyna");
            QCOMPARE(Pozycje(c), stare);
            QVERIFY(c->currentText().isEmpty());
            c->setEditText(S("zwrot – żółć"));
            Kontrolka<QPushButton>(o, "bbtnOK")->click();
        });
        QVERIFY(EdytujJpkFaCzesc1(d));
        // The new reason goes to the front and the first 29 old ones follow, 30 in total; the
        // oldest, number 30, falls off.
        QStringList nowe = stare.mid(0, 29);
        nowe.prepend(S("zwrot – żółć"));
        QCOMPARE(Bajty(WRoboczym(QStringLiteral("PrzyczynaKorekty.txt"))),
                 Cp1250(nowe.join(QStringLiteral("\r\n")) + "\r\n"));
    }

    // The same form edits the default values when opened through EdytujDomyslneJpkFa(1). Fields
    // that belong to one particular document are disabled, and the check for a missing correction
    // reason does not apply.
    void part1DefaultsMode()
    {
        Ustawienia.DefJPKFA.defjpkRodzajRidoziz = QStringLiteral("KOREKTA");
        Ustawienia.DefJPKFA.defjpk_P_18 = true;
        k().ObsluzOkno([](QDialog& o) {
            auto& f = dynamic_cast<TfrmJpkFaDane2&>(o);
            QCOMPARE(o.windowTitle(), S("Domyślne wartości ustawiane przy wprowadzaniu nowego dokumentu"));
            QVERIFY(!f.dtpP_22A->isEnabled());
            QVERIFY(!f.bbtnWyczyscP_22A->isEnabled());
            QVERIFY(!f.pnlKorekta->isEnabled());
            QVERIFY(!f.pnlZaliczka->isEnabled());
            // Visible yet disabled: the chosen kind still decides which panel is shown, even
            // though nothing can be entered in it.
            QVERIFY(f.pnlKorekta->isVisible());
            f.checkb_P_16->click();
            f.bbtnOK->click();  // an empty reason is accepted
        });
        QVERIFY(EdytujDomyslneJpkFa(1));
        QCOMPARE(Ustawienia.DefJPKFA.defjpkRodzajRidoziz, QStringLiteral("KOREKTA"));
        QVERIFY(Ustawienia.DefJPKFA.defjpk_P_16 && Ustawienia.DefJPKFA.defjpk_P_18);
        // Accepting with an empty reason must not create the recent-reasons file.
        QVERIFY(!QFile::exists(WRoboczym(QStringLiteral("PrzyczynaKorekty.txt"))));
    }

    void part1OfTheDocumentKeptInTheSettings()
    {
        // The document's part 1 data lie in two places: check boxes such as P_17 under
        // Kontrolki.JPKFA, the date, texts and kind under JPKFA. The advance numbers are in
        // neither and travel through the caller's string.
        Ustawienia.Kontrolki.JPKFA.P_17 = true;
        Ustawienia.JPKFA.P_22A = QDate(2024, 3, 1);
        Ustawienia.JPKFA.P_22C = QStringLiteral("12");
        QString numery = QStringLiteral("Z 2/2024");
        k().ObsluzOkno([](QDialog& o) {
            QVERIFY(Kontrolka<QCheckBox>(o, "checkb_P_17")->isChecked());
            Kontrolka<QCheckBox>(o, "checkb_DTUPTK")->click();
            Kontrolka<QComboBox>(o, "cbRodzajRidoziz")->setCurrentText(S("ZAL: otrzymanie zaliczki oraz faktura końcowa"));
            Kontrolka<QLineEdit>(o, "edtNrFaZaliczkowej")->setText(QStringLiteral("Z 3/2024"));
            Kontrolka<QPushButton>(o, "bbtnOK")->click();
        });
        QVERIFY(EdytujJpkFaCzesc1Dokumentu(numery));
        QVERIFY(Ustawienia.Kontrolki.JPKFA.DTUPTK && Ustawienia.Kontrolki.JPKFA.P_17);
        QCOMPARE(Ustawienia.JPKFA.RodzajRidoziz, QStringLiteral("ZAL"));
        // The hours survive because the date beside them counts as set; without it they would come
        // back empty.
        QCOMPARE(Ustawienia.JPKFA.P_22C, QStringLiteral("12"));
        QCOMPARE(numery, QStringLiteral("Z 3/2024"));
    }

    // ---- JPK_FA part 2 -------------------------------------------------------------

    void part2GroupsChecksAndRecentFiles()
    {
        // Two earlier entries, so the test can tell a list loaded from the file from one that
        // starts empty.
        Zapisz(WRoboczym(QStringLiteral("P_19A.txt")), Cp1250(S("art. 43 ust. 1 pkt 37\r\nart. 113\r\n")));
        DaneJpkFaCzesc2 d;
        // This group has its box ticked and one text filled. It raises no message below, so one
        // filled text is enough for it although cbP_20B stays empty.
        d.P_20 = true;
        d.P_20A = S("Komornik Sądowy");
        // A single press of OK raises three messages, one for each incomplete group. Unlike part
        // 1, this form does not stop at the first failure.
        for (int i = 0; i < 3; ++i) k().Odpowiedz(WynikOK);
        k().ObsluzOkno([&](QDialog& o) {
            auto& f = dynamic_cast<TfrmJpkFaDane&>(o);
            QCOMPARE(o.windowTitle(), S("Dane uzupełniające dla JPK FA (część 2)"));
            QVERIFY(!f.cbP_19A->isVisible());
            QVERIFY(!Kontrolka<QLabel>(o, "lblP_19A")->isVisible());
            QVERIFY(f.cbP_20A->isVisible() && f.cbP_20B->isVisible());
            QVERIFY(!f.cbP_106E_3A->isVisible());
            f.checkb_P_19->click();
            QVERIFY(f.cbP_19A->isVisible() && Kontrolka<QLabel>(o, "lblP_19A")->isVisible());
            QCOMPARE(Pozycje(f.cbP_19A), (QStringList{QStringLiteral("art. 43 ust. 1 pkt 37"), QStringLiteral("art. 113")}));
            f.checkb_P_21->click();
            f.rbP_106E_3->click();
            QVERIFY(f.cbP_106E_3A->isVisible());
            f.cbP_106E_3A->setEditText(QString());
            f.bbtnOK->click();
            QVERIFY(o.isVisible());
            const auto& w = k().wywolania();
            QCOMPARE(w.size(), 3);
            QCOMPARE(w[0].tekst, S("Proszę uzupełnić pola dotyczące zwolnień"));
            QCOMPARE(w[1].tekst, S("Proszę uzupełnić pola dotyczące przedstawiciela podatkowego"));
            QCOMPARE(w[2].tekst, S("Proszę uzupełnić pole rodzaju procedury marży"));
            // A group can be satisfied in two ways: by filling it in, as P_19 is below, or by
            // unticking it, which hides its fields and lifts the requirement.
            f.checkb_P_21->click();
            QVERIFY(!f.cbP_21A->isVisible());
            f.cbP_19A->setEditText(S("art. 113 ust. 1"));
            f.cbP_106E_3A->setCurrentIndex(1);
            Zrzut(o, QStringLiteral("jpkfa-czesc2.png"));
            f.bbtnOK->click();
        });
        QVERIFY(EdytujJpkFaCzesc2(d));
        QVERIFY(d.P_19 && d.P_20 && !d.P_21 && d.P_106E_3 && !d.P_106E_2);
        QCOMPARE(d.P_19A, S("art. 113 ust. 1"));
        QCOMPARE(d.P_106E_3A, S("procedura marży - dzieła sztuki"));
        // The accepted text is put ahead of the two entries prepared above, in the file's own
        // encoding and line ends.
        QCOMPARE(Bajty(WRoboczym(QStringLiteral("P_19A.txt"))),
                 Cp1250(S("art. 113 ust. 1\r\nart. 43 ust. 1 pkt 37\r\nart. 113\r\n")));
        QCOMPARE(Bajty(WRoboczym(QStringLiteral("P_20A.txt"))), Cp1250(S("Komornik Sądowy\r\n")));
        // Texts left empty, whether in a ticked group (P_20B) or an unticked one (P_21A), produce
        // no recent-value file.
        QVERIFY(!QFile::exists(WRoboczym(QStringLiteral("P_20B.txt"))));
        QVERIFY(!QFile::exists(WRoboczym(QStringLiteral("P_21A.txt"))));

        // "Wyłącz" clears the margin scheme; a cleared group's texts come back empty
        k().ObsluzOkno([](QDialog& o) {
            auto& f = dynamic_cast<TfrmJpkFaDane&>(o);
            // Clicking a selected radio button does not clear it, so the margin scheme needs this
            // separate button to get back to neither choice.
            f.bbtnWylacz->click();
            QVERIFY(!f.rbP_106E_2->isChecked() && !f.rbP_106E_3->isChecked());
            QVERIFY(!f.cbP_106E_3A->isVisible());
            f.checkb_P_20->click();
            f.bbtnOK->click();
        });
        QVERIFY(EdytujJpkFaCzesc2(d));
        QVERIFY(!d.P_106E_3 && d.P_106E_3A.isEmpty());
        QVERIFY(!d.P_20 && d.P_20A.isEmpty());
    }

    void part2TextLimitAndDefaults()
    {
        Ustawienia.DefJPKFA.defjpk_P_21 = true;
        // Thirty characters over the limit of 100, placed directly in the settings because the
        // control itself would not accept that many by typing.
        Ustawienia.DefJPKFA.defjpk_P_21B = QString(130, u'a');
        k().Odpowiedz(WynikOK);
        k().ObsluzOkno([&](QDialog& o) {
            auto& f = dynamic_cast<TfrmJpkFaDane&>(o);
            QCOMPARE(o.windowTitle(), S("Domyślne wartości ustawiane przy wprowadzaniu nowego dokumentu"));
            QCOMPARE(f.cbP_21B->currentText(), QString(130, u'a'));
            f.bbtnOK->click();  // empty groups pass in the defaults, the length does not
            QCOMPARE(k().wywolania().size(), 1);
            QCOMPARE(k().wywolania()[0].tekst,
                     S("Pole P_21B może mieć najwyżej 100 znaków (wprowadzono 130). Proszę je skrócić."));
            f.cbP_21B->lineEdit()->clear();
            // The 120 keystrokes stop at 100, and that shortened text is what the defaults then
            // hold.
            QTest::keyClicks(f.cbP_21B->lineEdit(), QString(120, u'b'));
            QCOMPARE(f.cbP_21B->currentText(), QString(100, u'b'));
            f.bbtnOK->click();
        });
        QVERIFY(EdytujDomyslneJpkFa(2));
        QCOMPARE(Ustawienia.DefJPKFA.defjpk_P_21B, QString(100, u'b'));
        // The group's box is ticked while P_21A is empty, and OK still stored it: the completeness
        // checks are off for the defaults, the length check is not.
        QVERIFY(Ustawienia.DefJPKFA.defjpk_P_21A.isEmpty());
    }

    // This entry routine takes no argument: part 2 is read from the settings and written back
    // there. P_23, set beforehand, must survive a change elsewhere in the form.
    void part2OfTheDocumentKeptInTheSettings()
    {
        Ustawienia.JPKFA.P_23 = true;
        k().ObsluzOkno([](QDialog& o) {
            QVERIFY(Kontrolka<QCheckBox>(o, "checkb_P_23")->isChecked());
            Kontrolka<QRadioButton>(o, "rbP_106E_2")->click();
            Kontrolka<QPushButton>(o, "bbtnOK")->click();
        });
        QVERIFY(EdytujJpkFaCzesc2Dokumentu());
        QVERIFY(Ustawienia.JPKFA.P_23 && Ustawienia.JPKFA.P_106E_2);
    }

    // ---- the program's services context ------------------------------------------

    void programContextOpensTheDialogs()
    {
        // Checks the wiring rather than the dialogs: Podlacz has to fill in the service functions,
        // and an unset one would fail the check below before any call is made.
        UslugiProgramu program;
        program.Podlacz();
        const Uslugi& u = program.uslugi();
        QVERIFY(u.EdytujKodyGTU && u.EdytujDaneJpkFA1 && u.EdytujDaneJpkFA2 && u.EdytujDomyslneJpkFa);
        Ustawienia.JPK.jpk_GTU.clear();
        // the caller's internal-document flag and advance numbers go in and come back
        k().ObsluzOkno([](QDialog& o) {
            QVERIFY(Kontrolka<QCheckBox>(o, "cbWEW")->isChecked());
            Kontrolka<QCheckBox>(o, "cbGTU_10")->click();
            Kontrolka<QCheckBox>(o, "cbFP")->click();
            Kontrolka<QPushButton>(o, "bbtnOK")->click();
        });
        bool wewnetrzny = true;
        // The overload that takes the services, as opposed to the ones used in the GTU tests
        // above, so the call goes through the installed function.
        QVERIFY(EdytujKodyGTU(u, wewnetrzny));
        // cbGTU_10 is the tenth place: nine zeros, the flag, eighteen zeros, 28 together, even
        // though the stored string was empty.
        QCOMPARE(Ustawienia.JPK.jpk_GTU, QString(9, u'0') + u'1' + QString(18, u'0'));
        QVERIFY(!wewnetrzny);
        QVERIFY(Ustawienia.Kontrolki.JPK.jpk_FP);
        Ustawienia.JPKFA.RodzajRidoziz = QStringLiteral("ZAL");
        k().ObsluzOkno([](QDialog& o) {
            QCOMPARE(Kontrolka<QLineEdit>(o, "edtNrFaZaliczkowej")->text(), QStringLiteral("FZ 1/2024"));
            Kontrolka<QLineEdit>(o, "edtNrFaZaliczkowej")->setText(QStringLiteral("FZ 1/2024, FZ 2/2024"));
            Kontrolka<QCheckBox>(o, "checkb_P_18")->click();
            Kontrolka<QPushButton>(o, "bbtnOK")->click();
        });
        QString numery = QStringLiteral("FZ 1/2024");
        QVERIFY(EdytujDaneJpkFA1(u, numery));
        QVERIFY(Ustawienia.Kontrolki.JPKFA.P_18);
        QCOMPARE(numery, QStringLiteral("FZ 1/2024, FZ 2/2024"));
        k().KliknijWOknie(QStringLiteral("bbtnAnuluj"));
        // The cancelled form must report false through the services as well, and it leaves the
        // document's part 2 untouched for the check of P_23 below.
        QVERIFY(!EdytujDaneJpkFA2(u));
        k().ObsluzOkno([](QDialog& o) {
            Kontrolka<QCheckBox>(o, "checkb_P_23")->click();
            Kontrolka<QPushButton>(o, "bbtnOK")->click();
        });
        QVERIFY(u.EdytujDomyslneJpkFa(2));
        QVERIFY(Ustawienia.DefJPKFA.defjpk_P_23);
        // Changing the defaults must not reach the document being edited, although both use the
        // same form and a field of the same name.
        QVERIFY(!Ustawienia.JPKFA.P_23);
        // The names are recorded in the order of opening, the cancelled dialog included. The last
        // two are equal because part 2 of the document and its defaults share one form.
        QCOMPARE(k().okna(), (QStringList{QStringLiteral("frmEditKodyGTU"), QStringLiteral("frmJpkFaDane2"),
                                          QStringLiteral("frmJpkFaDane"), QStringLiteral("frmJpkFaDane")}));
    }

    // ---- exemption notice -----------------------------------------------------------

    void exemptionNoticeStoresItsBoxOnOK()
    {
        OknaDodatkoweWstepne okna;
        k().ObsluzOkno([](QDialog& o) {
            QCOMPARE(o.windowTitle(), S("UWAGA: usługi zwolnione w JPK FA"));
            QCOMPARE(Kontrolka<QLabel>(o, "Label2")->text(), S("wprowadzenie DANYCH UZUPEŁNIAJĄCYCH "));
            Zrzut(o, QStringLiteral("jpkfa-zwolnienie.png"));
            Kontrolka<QCheckBox>(o, "cbNiePokazuj")->click();
            o.close();  // closed without OK
        });
        okna.PokazInfoZwolnienie();
        // The box was ticked, but the notice was closed by other means, so the setting stays off
        // and the notice would be shown again.
        QVERIFY(!Ustawienia.Lokalne.NiePokazujJPKFAzwInfo);
        k().ObsluzOkno([](QDialog& o) {
            // The second opening starts from the stored "off", so one click ticks the box again;
            // had the first tick been kept, this click would clear it.
            Kontrolka<QCheckBox>(o, "cbNiePokazuj")->click();
            Kontrolka<QPushButton>(o, "bbtnOK")->click();
        });
        okna.PokazInfoZwolnienie();
        QVERIFY(Ustawienia.Lokalne.NiePokazujJPKFAzwInfo);
        QCOMPARE(k().okna(), (QStringList{QStringLiteral("frmJPKFAzwInfo"), QStringLiteral("frmJPKFAzwInfo")}));
    }
};

// Supplies main with the application object the widgets need. The generated moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestOknaJpkFa)
#include "tst_okna_jpkfa.moc"
