// The style chooser and its sample window.
#include "Globalne.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "Start.h"
#include "Style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

namespace {

// Picks the row through the list widget itself, as a user would, so the dialog's own handling
// works on that selection. The match is exact and case-sensitive. A failed check returns from this
// helper only, and the caller carries on with its next statement.
void Wybierz(QDialog& o, const QString& nazwa)
{
    auto* l = o.findChild<QListWidget*>(QStringLiteral("ListBox1"));
    const auto p = l->findItems(nazwa, Qt::MatchExactly);
    QVERIFY2(!p.isEmpty(), qPrintable(nazwa));
    l->setCurrentItem(p.first());
}

// isVisible() is true only while the whole dialog is shown, so this works only from inside a
// window handler. A hidden button counts as a failure, which keeps a test from pressing what the
// user could not reach.
void Kliknij(QDialog& o, const char* nazwa)
{
    auto* b = o.findChild<QPushButton*>(QLatin1String(nazwa));
    QVERIFY2(b && b->isVisible(), nazwa);
    b->click();
}

}  // namespace

// The dialog tests share one order: queue the window handlers and the message answers on the
// substitute, then call WybierzStyl(), which runs them before it returns. Checks on the dialog
// belong in the handler; checks on the result and the recorded messages come after the call.
class TestStyle : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test and each data row. It resets only the name, so a test
    // that changes the application's style has to put that back itself.
    void init() { NazwaStylu = StylIcebergClassico; }

    void everyStyleListedCanBeApplied()
    {
        const QStringList nazwy = NazwyStylow();
        QCOMPARE(nazwy.value(0), QStringLiteral("Iceberg Classico"));
        for (const QString& k : QStyleFactory::keys()) QVERIFY2(nazwy.contains(k), qPrintable(k));
        // removeDuplicates() returns how many entries it dropped, so 0 means each name is unique.
        // It works on a copy because the list is const.
        QCOMPARE(QStringList(nazwy).removeDuplicates(), 0);
        // the names the chooser offers are those the start-up can apply
        for (const QString& n : nazwy) {
            QVERIFY2(ZastosujStyl(n), qPrintable(n));
            QVERIFY2(UtworzStyl(n).styl, qPrintable(n));
        }
        ZastosujStyl(StylIcebergClassico);
        QVERIFY(!UtworzStyl(QStringLiteral("Brak takiego")).styl);
    }

    // The heights tie the list to the preview button: with the button hidden the list is 40 pixels
    // taller, 241 against 201.
    void chooserShowsTheCurrentStyle_data()
    {
        QTest::addColumn<QString>("biezacy");
        QTest::addColumn<bool>("podglad");
        QTest::addColumn<int>("wysokosc");
        QTest::newRow("Iceberg Classico") << "Iceberg Classico" << true << 201;
        QTest::newRow("Fusion") << "Fusion" << true << 201;
        QTest::newRow("Windows: no preview, taller list") << "Windows" << false << 241;
    }
    void chooserShowsTheCurrentStyle()
    {
        QFETCH(QString, biezacy);
        QFETCH(bool, podglad);
        QFETCH(int, wysokosc);
        NazwaStylu = biezacy;
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& o) {
            QCOMPARE(o.objectName(), QStringLiteral("frmStyleChooser"));
            QCOMPARE(o.windowTitle(), QStringLiteral(" Wybór stylu"));
            auto* l = o.findChild<QListWidget*>(QStringLiteral("ListBox1"));
            QCOMPARE(l->currentItem()->text(), biezacy);
            QCOMPARE(l->count(), NazwyStylow().size());
            QCOMPARE(l->height(), wysokosc);
            QCOMPARE(o.findChild<QPushButton*>(QStringLiteral("bbtnPodglad"))->isVisible(), podglad);
            QCOMPARE(o.findChild<QPushButton*>(QStringLiteral("bbtnPodglad"))->text(), QStringLiteral("Podgląd"));
            QCOMPARE(o.findChild<QPushButton*>(QStringLiteral("bbtnOK"))->text(), QStringLiteral("Zatwierdź"));
            QCOMPARE(o.findChild<QPushButton*>(QStringLiteral("bbtnAnuluj"))->text(), QStringLiteral("Anuluj"));
            const QString folder = qEnvironmentVariable("TESSAVO_ZRZUTY");
            // Pictures are saved only when the variable names a folder. Three letters are enough
            // to keep the rows apart: Ice, Fus and Win.
            if (!folder.isEmpty()) o.grab().save(folder + QStringLiteral("/wybor-stylu-") + biezacy.left(3) + QStringLiteral(".png"));
            Kliknij(o, "bbtnAnuluj");
        });
        QCOMPARE(WybierzStyl(), QString());
    }

    void confirmAsksAndNoKeepsTheChooserOpen()
    {
        PodstawioneKomunikaty k;
        bool otwartePoNie = false;
        k->ObsluzOkno([&](QDialog& o) {
            Wybierz(o, QStringLiteral("Fusion"));
            Kliknij(o, "bbtnOK");
            // Has to be read between the two clicks: the first is answered No, so the window must
            // still be open with nothing chosen. The second click gets the Yes and ends the
            // dialog.
            otwartePoNie = o.isVisible() && static_cast<TfrmStyleChooser&>(o).Wybrane.isEmpty();
            Kliknij(o, "bbtnOK");
        });
        k->Odpowiedz(WynikNie);
        k->Odpowiedz(WynikTak);
        QCOMPARE(WybierzStyl(), QStringLiteral("Fusion"));
        QVERIFY(otwartePoNie);
        QCOMPARE(k->wywolania().size(), 2);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Czy na pewno zmienić styl na \"Fusion\" ?"));
        QCOMPARE(k->wywolania()[0].flagi, FlagiPytania);
        // Confirming only returns the name; the global style name stays as it was.
        QCOMPARE(NazwaStylu, StylIcebergClassico);
    }

    void previewOfWindowsImpossible()
    {
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& o) {
            // The preview button can be clicked here because init() made Iceberg Classico the
            // current style. Its visibility follows the current style, not the selected row.
            Wybierz(o, QStringLiteral("Windows"));
            Kliknij(o, "bbtnPodglad");
        });
        QCOMPARE(WybierzStyl(), QString());
        QCOMPARE(k->okna(), QStringList{"frmStyleChooser"});
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Podgląd dla stylu \"Windows\" jest niemożliwy."));
        QCOMPARE(k->wywolania()[0].flagi, FlagiInformacji);
    }

    void previewShowsTheSampleInThatStyle_data()
    {
        QTest::addColumn<QString>("styl");
        QTest::addColumn<QString>("nazwaQt");
        // Both rows expect "fusion" as the Qt name, so only the palette check below tells Iceberg
        // Classico from plain Fusion.
        QTest::newRow("Fusion") << "Fusion" << "fusion";
        QTest::newRow("Iceberg Classico") << "Iceberg Classico" << "fusion";
    }
    void previewShowsTheSampleInThatStyle()
    {
        QFETCH(QString, styl);
        QFETCH(QString, nazwaQt);
        // the program runs in another style than the one previewed
        ZastosujStyl(QStringLiteral("Windows"));
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& o) {
            Wybierz(o, styl);
            Kliknij(o, "bbtnPodglad");
        });
        k->ObsluzOkno([&](QDialog& o) {
            QCOMPARE(o.objectName(), QStringLiteral("frmFormatkaTestowa"));
            QCOMPARE(o.windowTitle(), QStringLiteral("Okno podglądu testowego"));
            QCOMPARE(o.findChild<QLabel*>(QStringLiteral("Label1"))->text(), styl);
            QCOMPARE(o.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), styl);
            QCOMPARE(o.findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->text(), styl);
            QCOMPARE(o.findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->text(), styl);
            QCOMPARE(o.findChild<QPushButton*>(QStringLiteral("Button1"))->text(), styl);
            QCOMPARE(o.findChild<QPushButton*>(QStringLiteral("Button2"))->text(), styl);
            QCOMPARE(o.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText(), styl);
            QCOMPARE(o.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->text(), styl);
            // Setting a style on a widget does not reach its children in Qt, so each descendant is
            // checked. Nested windows are skipped, though not the widgets inside them.
            for (QWidget* w : o.findChildren<QWidget*>())
                if (!w->isWindow()) QVERIFY2(w->style()->name() == nazwaQt, w->metaObject()->className());
            QCOMPARE(o.style()->name(), nazwaQt);
            // the application keeps its own style
            QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));
            if (styl == StylIcebergClassico) QCOMPARE(o.palette().color(QPalette::Window), QColor(0xE8, 0xF0, 0xF8));
            const QString folder = qEnvironmentVariable("TESSAVO_ZRZUTY");
            if (!folder.isEmpty()) o.grab().save(folder + QStringLiteral("/podglad-") + QString(styl).replace(' ', '_') + QStringLiteral(".png"));
            o.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        QCOMPARE(WybierzStyl(), QString());
        QCOMPARE(k->okna(), (QStringList{"frmStyleChooser", "frmFormatkaTestowa"}));
        // Undoes the switch to Windows made above, which init() would leave in place for the next
        // row.
        ZastosujStyl(StylIcebergClassico);
    }
};

QTEST_MAIN(TestStyle)
#include "tst_style.moc"
