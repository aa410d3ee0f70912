// Qt's own dialogs in Polish once the program has loaded Qt's translations.
#include "TlumaczeniaQt.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QtTest>

namespace {

// Texts of all buttons at any depth in the dialog, with '&' removed: it only marks the shortcut
// letter and would spoil the comparison.
QStringList TekstyPrzyciskow(QDialog& d)
{
    QStringList t;
    for (auto* p : d.findChildren<QAbstractButton*>()) t << p->text().remove(u'&');
    return t;
}

}  // namespace

class TestTlumaczenia : public QObject {
    Q_OBJECT
private slots:
    // Runs before the other tests, since Qt's widgets take their texts when they are built.
    void initTestCase() { QVERIFY(ZaladujTlumaczeniaQt(*QCoreApplication::instance())); }

    void fileDialogSpeaksPolish()
    {
        QFileDialog d(nullptr, QStringLiteral("Zapisz"));
        // A native dialog would have no Qt buttons to read.
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptSave);
        const QStringList t = TekstyPrzyciskow(d);
        QVERIFY2(t.contains(QStringLiteral("Anuluj")), qPrintable(t.join(u'|')));
        // Either Polish word for saving is accepted.
        QVERIFY2(t.contains(QStringLiteral("Zachowaj")) || t.contains(QStringLiteral("Zapisz")), qPrintable(t.join(u'|')));
    }

    // Date pickers and number fields made without a locale of their own.
    void widgetsUsePolishLocale()
    {
        QDateEdit data(QDate(2026, 3, 5));
        // Without the popup calendarWidget() returns null.
        data.setCalendarPopup(true);
        // Polish has two forms of a month: "marca" inside a date, "marzec" standing alone as in a
        // calendar heading.
        QCOMPARE(data.locale().monthName(3, QLocale::LongFormat), QStringLiteral("marca"));
        QCOMPARE(data.calendarWidget()->locale().standaloneMonthName(3), QStringLiteral("marzec"));
        QDoubleSpinBox kwota;
        kwota.setDecimals(2);
        kwota.setValue(1.5);
        // 1.5 with two decimals and the Polish comma.
        QCOMPARE(kwota.text(), QStringLiteral("1,50"));
    }

    void printDialogSpeaksPolish()
    {
        QPrinter drukarka;
        QPrintDialog d(&drukarka);
        const QStringList t = TekstyPrzyciskow(d);
        // Qt's own label for the print button, present only with its translation loaded.
        QVERIFY2(t.contains(QStringLiteral("Wydrukuj")), qPrintable(t.join(u'|')));
        QVERIFY2(t.contains(QStringLiteral("Anuluj")), qPrintable(t.join(u'|')));
    }
};

QTEST_MAIN(TestTlumaczenia)
#include "tst_tlumaczenia.moc"
