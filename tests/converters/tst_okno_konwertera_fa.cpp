// The JPK_FA converters' window: the form's caption, a 334 x 138 client area,
// the JPK FA result lines.
#include "JpkFa.h"
#include "TfrmMain.h"
#include "TymczasowyKatalog.h"
#include "WejscieFa.h"
#include "Zrzuty.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace tessavo::konwertery;
using namespace testy_konwerterow;

// The slot wynik runs once for each row of wynik_data, which Qt Test finds by the _data ending;
// the long list of reasons has a slot of its own.
class TestOknaKonwerteraFa : public QObject {
    Q_OBJECT
private slots:
    void wynik_data()
    {
        // Column names and types must match the QFETCH lines in wynik exactly, or the fetch fails
        // when the test runs.
        QTest::addColumn<int>("rodzaj");
        QTest::addColumn<bool>("poprawne");
        QTest::addColumn<QString>("tytul");
        QTest::addColumn<QString>("linia");
        const QString ok = QStringLiteral("Tworzenie pliku JPK FA \r\nzakończone.");
        const QString zle = QStringLiteral("Tworzenie pliku JPK FA zakończone niepowodzeniem.");
        // The form kind travels through the table as an int, which needs no metatype registration,
        // and wynik casts it back.
        const int fa4 = static_cast<int>(RodzajFormularza::JpkFa4);
        const int fa3 = static_cast<int>(RodzajFormularza::JpkFa3);
        QTest::newRow("qorvex4") << fa4 << true << QStringLiteral("Generowanie pliku JPK_FA (4) a") << ok;
        QTest::newRow("Qorvex") << fa3 << true << QStringLiteral("Generowanie pliku JPK_FA (3) d") << ok;
        QTest::newRow("qorvex4, cel 2") << fa4 << false << QStringLiteral("Generowanie pliku JPK_FA (4) a") << zle;
    }
    void wynik()
    {
        QFETCH(int, rodzaj);
        QFETCH(bool, poprawne);
        QFETCH(QString, tytul);
        QFETCH(QString, linia);
        TymczasowyKatalog k;
        WejscieFa w = WejscieFa::domyslne(k / "JPK_FA.xml");
        if (!poprawne) w.ustawLinie(15, "2");
        w.zapisz(k / "Dane");
        auto zadanie = UtworzZadanieJpkFa(static_cast<RodzajFormularza>(rodzaj));
        TfrmMain okno(*zadanie, k / "Dane");
        QSignalSpy koniec(&okno, &TfrmMain::zakonczone);
        auto* Label1 = okno.findChild<QLabel*>("Label1");
        QVERIFY(Label1 && !Label1->isVisible());
        // The size is already settled before the window shows, and a successful run must leave it
        // unchanged.
        QCOMPARE(okno.size(), QSize(334, 138));
        okno.show();
        QVERIFY(koniec.wait(10000));
        QCOMPARE(okno.windowTitle(), tytul);
        QCOMPARE(okno.wynik().zapisany, poprawne);
        QVERIFY(Label1->isVisible());
        QCOMPARE(Label1->text(), linia);
        QCOMPARE(std::filesystem::exists(k / "JPK_FA.xml"), poprawne);
        // After a failure the size is not compared, because the list of reasons also has to fit
        // in; the reasons are checked instead.
        if (poprawne) QCOMPARE(okno.size(), QSize(334, 138));
        else QVERIFY(okno.findChild<QLabel*>("lblPowody")->text().contains(QStringLiteral("wiersz 15")));
    }

    // A long list of reasons (here 80 refused invoices) scrolls below the
    // result line: the window stays on a small screen with OK inside it.
    void wielePowodowPrzewijaSie()
    {
        TymczasowyKatalog k;
        WejscieFa w = WejscieFa::domyslne(k / "JPK_FA.xml");
        // The sample's own invoices and rows go first, so that all the invoices in the input are
        // refused ones.
        w.faktury.clear();
        w.wiersze.clear();
        for (int i = 1; i <= 80; ++i) {
            // The invoice and its row share this number, so every invoice has a row and the
            // numbers do not repeat.
            const std::string nr = "FV " + std::to_string(i) + "/2022";
            Pola f = WejscieFa::faktura(nr);
            // This kind is not an accepted one, which gives each of the 80 invoices a reason to be
            // refused.
            f["RODZAJFAKT"] = "XYZ";
            w.faktury.push_back(f);
            w.wiersze.push_back(WejscieFa::wiersz(nr));
        }
        w.zapisz(k / "Dane");
        auto zadanie = UtworzZadanieJpkFa(RodzajFormularza::JpkFa4);
        TfrmMain okno(*zadanie, k / "Dane");
        QSignalSpy koniec(&okno, &TfrmMain::zakonczone);
        okno.show();
        QVERIFY(koniec.wait(10000));
        QVERIFY(!okno.wynik().zapisany);
        // At least 80, since an invoice may give more than one reason.
        QVERIFY(okno.wynik().powody.size() >= 80);
        auto* powody = okno.findChild<QLabel*>("lblPowody");
        QVERIFY(powody->isVisible());
        // The label holds one reason to a line: 80 reasons are parted by 79 line breaks, hence the
        // added one. A reason with a break inside it would upset this count.
        QCOMPARE(powody->text().count(u'\n') + 1, qsizetype(okno.wynik().powody.size()));
        QVERIFY2(okno.height() <= 600, qPrintable(QString::number(okno.height())));
        auto* ok = okno.findChild<QPushButton*>("BitBtn1");
        QVERIFY(ok->isVisible());
        // geometry() is in the coordinates of the button's parent, so the comparison holds as long
        // as the button sits directly on the window.
        QVERIFY(okno.rect().contains(ok->geometry()));
        // picture of the scrolled list
        QVERIFY(okno.grab().save(SciezkaZrzutu(QStringLiteral("konwerter-fa-wiele-powodow.png"))));
    }
};

QTEST_MAIN(TestOknaKonwerteraFa)
#include "tst_okno_konwertera_fa.moc"
