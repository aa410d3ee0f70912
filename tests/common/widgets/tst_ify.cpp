/*
 * Tests a question window that shows one button row per answer, the answers arriving as one text
 * split at '#'. The first tests build TfrmIfy directly and look at its rows, colours, height and
 * the result left after Escape or a click. The last ones go through WybierzOdpowiedz with a
 * substituted message service, which runs a prepared action on the window in place of a user. In
 * both ways the outcome is the number of the clicked button counted from 1, and 0 when the window
 * closes without a choice.
 */
#include "Ify.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestIfy : public QObject {
    Q_OBJECT

private:
    // Texts of the rows in use, top number first. A missing control puts its own message into the
    // list, so the caller's comparison fails and shows which number was not found.
    static QStringList WidocznePrzyciski(const TfrmIfy& okno)
    {
        QStringList teksty;
        for (int i = 1; i <= 5; ++i) {
            auto* wiersz = okno.findChild<QWidget*>(QStringLiteral("pnl%1").arg(i));
            auto* przycisk = okno.findChild<QPushButton*>(QStringLiteral("Button%1").arg(i));
            if (!wiersz || !przycisk) return {QStringLiteral("brak kontrolki %1").arg(i)};
            // isHidden() tells of an explicit hide, so rows can be read before the window is
            // shown; isVisible() would be false for all of them then.
            if (!wiersz->isHidden()) teksty << przycisk->text();
        }
        return teksty;
    }

private slots:
    void pokazujeJedenWierszNaOdpowiedz_data()
    {
        QTest::addColumn<QString>("odpowiedzi");
        QTest::addColumn<QStringList>("przyciski");
        QTest::newRow("three") << "A#B#C" << QStringList{"A", "B", "C"};
        QTest::newRow("leading blanks trimmed") << " A# B" << QStringList{"A", "B"};
        QTest::newRow("one") << "Tak" << QStringList{"Tak"};
        QTest::newRow("empty answer kept") << "A##C" << QStringList{"A", "", "C"};
        // Five rows are the limit: the first four '#' split the text and whatever follows the
        // fourth stays in row five, so "5#6" keeps its separator.
        QTest::newRow("six: fifth joined") << "1#2#3#4#5#6" << QStringList{"1", "2", "3", "4", "5#6"};
        // Trimming stops at the fourth answer: the fifth keeps its leading blank and the blanks
        // around its inner separators.
        QTest::newRow("fifth takes the rest whole") << "1#2#3#4# 5# 6#7" << QStringList{"1", "2", "3", "4", " 5# 6#7"};
    }
    void pokazujeJedenWierszNaOdpowiedz()
    {
        QFETCH(QString, odpowiedzi);
        QFETCH(QStringList, przyciski);
        TfrmIfy okno;
        okno.UstawOdpowiedzi(odpowiedzi);
        QCOMPARE(WidocznePrzyciski(okno), przyciski);
    }

    void nazwyKolorIWysokosc()
    {
        TfrmIfy okno;
        QCOMPARE(okno.objectName(), QStringLiteral("frmIfy"));
        auto* opis = okno.findChild<QLabel*>(QStringLiteral("Label1"));
        QVERIFY(opis);
        QVERIFY(opis->wordWrap());
        QCOMPARE(opis->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        // The colour sits on the label's parent, and a child widget paints its palette's Window
        // colour only with autoFillBackground on, hence both checks.
        QCOMPARE(opis->parentWidget()->palette().color(QPalette::Window), QColor(255, 255, 128));
        QVERIFY(opis->parentWidget()->autoFillBackground());

        okno.Label1->setText(QStringLiteral("Pytanie"));
        okno.UstawOdpowiedzi(QStringLiteral("A#B#C"));
        const int trzy = okno.height();
        okno.UstawOdpowiedzi(QStringLiteral("1#2#3#4#5"));
        const int piec = okno.height();
        QVERIFY2(piec > trzy, "the window grows with the rows");
        // 400 letters with every fifth turned into a blank make 80 four-letter words, so word wrap
        // has places to break. The answers are set again before the height is read, with the same
        // five rows, so any growth comes from the question alone.
        okno.Label1->setText(QString(400, QLatin1Char('x')).replace(QLatin1String("xxxxx"), QLatin1String("xxxx ")));
        okno.UstawOdpowiedzi(QStringLiteral("1#2#3#4#5"));
        QVERIFY2(okno.height() > piec, "a long question wraps onto more lines");
    }

    void escapeZamykaBezOdpowiedzi()
    {
        // Escape is sent once to the window and once to a focused button, since a child with focus
        // gets the key first and must let it through. Each pass uses a new window, so no earlier
        // result carries over.
        for (bool zPrzycisku : {false, true}) {
            TfrmIfy okno;
            okno.UstawOdpowiedzi(QStringLiteral("A#B#C"));
            okno.show();
            QVERIFY(QTest::qWaitForWindowExposed(&okno));
            QWidget* cel = zPrzycisku ? static_cast<QWidget*>(okno.Button2) : &okno;
            if (zPrzycisku) okno.Button2->setFocus();
            QTest::keyClick(cel, Qt::Key_Escape);
            QVERIFY(!okno.isVisible());
            QCOMPARE(okno.result(), int(QDialog::Rejected));
            QCOMPARE(okno.Wynik, 0);
        }
    }

    void klikniecieDajeNumerPrzycisku()
    {
        TfrmIfy okno;
        okno.UstawOdpowiedzi(QStringLiteral("A#B#C"));
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QTest::mouseClick(okno.Button2, Qt::LeftButton);
        QVERIFY(!okno.isVisible());
        QCOMPARE(okno.result(), int(QDialog::Accepted));
        // The number is the button's place in the list, not the dialog code: "B" is second of
        // "A#B#C", while result() says only Accepted.
        QCOMPARE(okno.Wynik, 2);
    }

    void wybierzOdpowiedzPrzezSerwis()
    {
        PodstawioneKomunikaty komunikaty;
        QString tytul, pytanie;
        QStringList widoczne;
        // The action runs while WybierzOdpowiedz is waiting on its window. Title, question and
        // rows are copied out before the click, because the click ends the window and it can't be
        // examined afterwards.
        komunikaty->ObsluzOkno([&](QDialog& okno) {
            auto& ify = static_cast<TfrmIfy&>(okno);
            tytul = ify.windowTitle();
            pytanie = ify.Label1->text();
            widoczne = WidocznePrzyciski(ify);
            QTest::mouseClick(ify.Button2, Qt::LeftButton);
        });
        const int wynik = WybierzOdpowiedz(QStringLiteral("Dane dla JPK FA podstawiane przy tworzeniu nowego dokumentu"),
                                           QStringLiteral("Dane uzupełniające JPK FA"),
                                           QStringLiteral("Dane uzupełniające (część 1)#Dane uzupełniające (część 2)"));
        QCOMPARE(wynik, 2);
        // Also confirms that the window cast to TfrmIfy above was the expected one.
        QCOMPARE(komunikaty->okna(), QStringList{"frmIfy"});
        QCOMPARE(tytul, QStringLiteral("Dane uzupełniające JPK FA"));
        QCOMPARE(pytanie, QStringLiteral("Dane dla JPK FA podstawiane przy tworzeniu nowego dokumentu"));
        QCOMPARE(widoczne, (QStringList{"Dane uzupełniające (część 1)", "Dane uzupełniające (część 2)"}));
    }

    void wybierzOdpowiedzBezWyboruDajeZero()
    {
        PodstawioneKomunikaty komunikaty;
        // Each prepared action serves one window, so the order of these calls must match the order
        // of the questions below.
        komunikaty->ObsluzOkno([](QDialog& okno) { QTest::keyClick(&okno, Qt::Key_Escape); });
        QCOMPARE(WybierzOdpowiedz("?", "t", "A#B#C"), 0);
        // A hidden row cannot be chosen.
        komunikaty->KliknijWOknie(QStringLiteral("Button4"));
        QCOMPARE(WybierzOdpowiedz("?", "t", "A#B#C"), 0);
        // Closed without any action.
        QCOMPARE(WybierzOdpowiedz("?", "t", "A#B#C"), 0);
        komunikaty->KliknijWOknie(QStringLiteral("Button5"));
        // Button5 carries "5#6" here, and the result is still the row number 5.
        QCOMPARE(WybierzOdpowiedz("?", "t", "1#2#3#4#5#6"), 5);
        // Nothing prepared is left over, so each action met its window.
        QCOMPARE(komunikaty->pozostaleOdpowiedzi(), 0);
    }
};

QTEST_MAIN(TestIfy)
#include "tst_ify.moc"
