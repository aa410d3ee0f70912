// The user guide's picture of the register window ("rejestr.png"): a month of
// four documents, paid, unpaid, partly paid and overpaid, whose totals add up
// as a reader can check, with every column of the grid in sight. Under Xvfb
// with TESSAVO_ZRZUTY naming docs/obrazy it retakes the guide's picture.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "Formaty.h"
#include "MainFrm.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"
#include "SrodowiskoOknaGlownego.h"
#include "SrodowiskoPozycji.h"
#include "Tabela.h"
#include "Zrzuty.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

namespace {

struct Wpis {
    int64_t klucz;
    int dzien, numer;
    const char* nazwa;
    const char* netto23;
    const char* zaplacono;
};

// 100 + 200 + 50 + 10 net at 23 %: 360,00 net, 82,80 VAT, 442,80 gross.
const Wpis Wpisy[] = {
    {2026030101, 1, 1, "Zakład Łąkowy", "100.00", "123.00"},
    {2026030502, 5, 2, "Piekarnia Żak", "200.00", "0.00"},
    {2026031003, 10, 3, "Zakład Łąkowy", "50.00", "70.00"},
    {2026031504, 15, 4, "Sklep Bławatek", "10.00", "5.00"},
};

tessavo::Money Kwota(const QLabel* l)
{
    QString t = l->text();
    t.remove(QChar(0x00A0)).remove(u' ');
    const auto m = CzytajKwote(t);
    return m ? *m : tessavo::Money::zSurowej(-1);
}

}  // namespace

class TestObrazRejestru : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

private slots:
    void init()
    {
        Przygotuj();
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Hurtownia Bławatek");
        if (!UruchomOkno()) return;
        const UstawieniaRejestru u = UstawieniaRejestruProgramu();
        RokRejestru r(u, 2026);
        QVERIFY(r.OtworzRok(2026));
        tessavo::xbase::Tabela& t = r.Rejestr();
        for (const Wpis& w : Wpisy) {
            t.dopisz();
            t.ustawCalkowita("KLUCZ", w.klucz);
            t.ustawCalkowita("NUMER", w.numer);
            t.ustawCalkowita("MIESIAC", 3);
            t.ustawCalkowita("DZIEN", w.dzien);
            t.ustawTekst("NAZWA1", w.nazwa);
            t.ustawTekst("PLATNOSC", "przelew");
            t.ustawCalkowita("TERMIN", 14);
            t.ustawPieniadze("NETTO_23", M(w.netto23));
            t.ustawPieniadze("ZAPLACONO", M(w.zaplacono));
            t.zatwierdz();
        }
        o().findChild<QDateEdit*>("dtpDataWyst")->setDate(QDate(2026, 3, 20));
    }

    void cleanup() { Zamknij(); }

    void obrazRejestru()
    {
        bool byl = false;
        k().ObsluzOkno([&](QDialog& d) {
            auto& r = dynamic_cast<TfrmRejestrFaktur&>(d);
            byl = true;
            QCOMPARE(r.LiczbaWierszy(), 4);
            // the totals a reader adds up: net and VAT give the gross
            QCOMPARE(r.lblSumaNetto->text(), QStringLiteral("360,00"));
            QCOMPARE(r.lblSumaVAT->text(), QStringLiteral("82,80"));
            QCOMPARE(Kwota(r.lblSumaNetto) + Kwota(r.lblSumaVAT), Kwota(r.lblSumaBrutto));
            QCOMPARE(r.lblSumaPozostalo->text(), QStringLiteral("244,80"));

            // every column in sight, none cut at the right
            r.dbgRejestr->resizeColumnsToContents();
            int szerokosc = r.dbgRejestr->verticalHeader()->width() + 2 * r.dbgRejestr->frameWidth() + 4;
            for (int i = 0; i < r.dbgRejestr->model()->columnCount(); ++i) {
                if (r.dbgRejestr->isColumnHidden(i)) continue;
                // room for the titles' own margins
                r.dbgRejestr->setColumnWidth(i, r.dbgRejestr->columnWidth(i) + 12);
                szerokosc += r.dbgRejestr->columnWidth(i);
            }
            // the window's own margins and a vertical scroll bar should one come
            szerokosc += r.dbgRejestr->verticalScrollBar()->sizeHint().width() + 40;
            r.resize(std::max(szerokosc, 900), 440);
            r.show();
            QVERIFY(QTest::qWaitForWindowExposed(&r));
            QTest::qWait(100);
            r.dbgRejestr->selectRow(3);
            // a screen narrower than the window (offscreen: 800 pixels) keeps it narrower
            if (r.screen()->availableGeometry().width() >= szerokosc)
                QCOMPARE(r.dbgRejestr->horizontalScrollBar()->maximum(), 0);
            QVERIFY(r.grab().save(SciezkaZrzutu(QStringLiteral("rejestr.png"))));
            qInfo() << "picture:" << SciezkaZrzutu(QStringLiteral("rejestr.png")) << r.size();
        });
        o().findChild<QPushButton*>("bbtnRejestr")->click();
        QVERIFY(byl);
    }
};

QTEST_MAIN(TestObrazRejestru)
#include "tst_obraz_rejestru.moc"
