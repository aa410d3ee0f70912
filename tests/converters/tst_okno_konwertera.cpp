// The converter's window: the job runs once the window shows, then the result
// line and OK; a failure shows its reasons. Picture: konwerter-v7m.png.
#include "TfrmMain.h"
#include "TymczasowyKatalog.h"
#include "WejscieTestowe.h"
#include "Zrzuty.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace tessavo::konwertery;
using namespace testy_konwerterow;

// Qt Test runs each private slot as a test of its own; each builds its own folder, job and window,
// so neither depends on the other having run.
class TestOknaKonwertera : public QObject {
    Q_OBJECT
private slots:
    void zapisujeIPokazujeWynik()
    {
        TymczasowyKatalog k;
        WejscieTestowe w = WejscieTestowe::domyslne(k / "JPK_V7M.xml");
        WierszTestowy s;
        s.k = {{19, "1000.00"}, {20, "230.00"}};
        w.sprzedaz = {s};
        w.zapisz(k / "Dane");
        auto zadanie = UtworzZadanieJpkV7(RodzajFormularza::JpkV7M2);
        TfrmMain okno(*zadanie, k / "Dane");
        // The spy must be connected before show(), since the job starts from there and an earlier
        // signal would be lost.
        QSignalSpy koniec(&okno, &TfrmMain::zakonczone);
        auto* Label1 = okno.findChild<QLabel*>("Label1");
        QVERIFY(Label1);
        // Before the job runs the caption has only its fixed beginning; the form's name joins it
        // later.
        QCOMPARE(okno.windowTitle(), QStringLiteral("Generowanie pliku "));
        okno.show();
        // wait() runs the event loop, which the window needs to start the job, and returns false
        // after ten seconds without the signal.
        QVERIFY(koniec.wait(10000));
        QCOMPARE(okno.windowTitle(), QStringLiteral("Generowanie pliku JPK_V7M (2) a"));
        QVERIFY(okno.wynik().zapisany);
        QVERIFY(Label1->isVisible());
        QCOMPARE(Label1->text(), QStringLiteral("Tworzenie pliku JPK VAT\r\nzakończone."));
        QVERIFY(!okno.findChild<QLabel*>("lblPowody")->isVisible());
        QCOMPARE(okno.size(), QSize(334, 149));
        QVERIFY(okno.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(std::filesystem::exists(k / "JPK_V7M.xml"));
        QVERIFY(okno.grab().save(SciezkaZrzutu(QStringLiteral("konwerter-v7m.png"))));
        // OK closes the window
        QTest::mouseClick(okno.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
        QVERIFY(!okno.isVisible());
        // The dialog was opened with show(), not exec(), so its outcome is read from result()
        // after the click.
        QCOMPARE(okno.result(), int(QDialog::Accepted));
    }

    void niepowodzeniePokazujePowody()
    {
        TymczasowyKatalog k;
        WejscieTestowe w = WejscieTestowe::domyslne(k / "JPK_V7M.xml");
        w.ustawLinie(19, "bez-malpy");
        w.zapisz(k / "Dane");
        auto zadanie = UtworzZadanieJpkV7(RodzajFormularza::JpkV7M2);
        TfrmMain okno(*zadanie, k / "Dane");
        QSignalSpy koniec(&okno, &TfrmMain::zakonczone);
        okno.show();
        QVERIFY(koniec.wait(10000));
        QVERIFY(!okno.wynik().zapisany);
        QCOMPARE(okno.findChild<QLabel*>("Label1")->text(),
                 QStringLiteral("Tworzenie pliku JPK VAT zakończone niepowodzeniem."));
        auto* powody = okno.findChild<QLabel*>("lblPowody");
        QVERIFY(powody->isVisible());
        QVERIFY(powody->text().contains(QStringLiteral("wiersz 19")));
        // A refused conversion must not leave an output file behind.
        QVERIFY(!std::filesystem::exists(k / "JPK_V7M.xml"));
        QVERIFY(okno.grab().save(SciezkaZrzutu(QStringLiteral("konwerter-v7m-blad.png"))));
    }
};

// The macro supplies main() with an application object, which widgets need. The .moc include after
// it is required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestOknaKonwertera)
#include "tst_okno_konwertera.moc"
