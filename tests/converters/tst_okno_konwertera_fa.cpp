// The JPK_FA converters' window: the form's caption, a 334 x 138 client area,
// the JPK FA result lines.
#include "JpkFa.h"
#include "TfrmMain.h"
#include "TymczasowyKatalog.h"
#include "WejscieFa.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace tessavo::konwertery;
using namespace testy_konwerterow;

class TestOknaKonwerteraFa : public QObject {
    Q_OBJECT
private slots:
    void wynik_data()
    {
        QTest::addColumn<int>("rodzaj");
        QTest::addColumn<bool>("poprawne");
        QTest::addColumn<QString>("tytul");
        QTest::addColumn<QString>("linia");
        const QString ok = QStringLiteral("Tworzenie pliku JPK FA \r\nzakończone.");
        const QString zle = QStringLiteral("Tworzenie pliku JPK FA zakończone niepowodzeniem.");
        const int fa4 = static_cast<int>(RodzajFormularza::JpkFa4);
        const int fa3 = static_cast<int>(RodzajFormularza::JpkFa3);
        QTest::newRow("qorvex4") << fa4 << true << QStringLiteral("Generowanie pliku  JPK_FA (4) a") << ok;
        QTest::newRow("Qorvex") << fa3 << true << QStringLiteral("Generowanie pliku  JPK_FA (3) d") << ok;
        QTest::newRow("qorvex4, cel 2") << fa4 << false << QStringLiteral("Generowanie pliku  JPK_FA (4) a") << zle;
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
        QCOMPARE(okno.size(), QSize(334, 138));
        okno.show();
        QVERIFY(koniec.wait(10000));
        QCOMPARE(okno.windowTitle(), tytul);
        QCOMPARE(okno.wynik().zapisany, poprawne);
        QVERIFY(Label1->isVisible());
        QCOMPARE(Label1->text(), linia);
        QCOMPARE(std::filesystem::exists(k / "JPK_FA.xml"), poprawne);
        if (poprawne) QCOMPARE(okno.size(), QSize(334, 138));
        else QVERIFY(okno.findChild<QLabel*>("lblPowody")->text().contains(QStringLiteral("wiersz 15")));
    }
};

QTEST_MAIN(TestOknaKonwerteraFa)
#include "tst_okno_konwertera_fa.moc"
