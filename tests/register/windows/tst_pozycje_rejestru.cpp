// The items window of a register entry: values by the register's item rule,
// layout and price format by settings, the profit toggle.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "MainFrm.h"
#include "PozyReje.h"
#include "Rejestr.h"
#include "RokRejestru.h"
#include "SrodowiskoOknaGlownego.h"
#include "SrodowiskoPozycji.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "Zrzuty.h"

#include <QAction>
#include <QTableWidget>

namespace {

const int64_t Klucz = 2026030502;

// One item of the entry (3 x 3,3333 at 23%, bought at 2,5000) and one of another entry.
void Zasiej()
{
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    RokRejestru rok(u, 2026);
    QVERIFY(rok.OtworzRok(2026));
    auto t = tessavo::xbase::Tabela::otworzPlik(rok.PlikPozycji(), tessavo::xbase::Tryb::Wspolny,
                                                &tessavo::xbase::tagiPozycjiRejestru(), "DO_KLUCZ");
    const std::pair<const char*, int64_t> pozycje[] = {{"Śrubokręt", Klucz}, {"Obcy", Klucz + 1}};
    for (const auto& [towar, klucz] : pozycje) {
        t.dopisz();
        t.ustawTekst("TOWAR1", towar);
        t.ustawLiczbe("ILOSC", 3);
        t.ustawPieniadze("C_JEDN_NET", M("3.3333"));
        t.ustawPieniadze("ZAKUP", M("2.5000"));
        t.ustawTekst("VAT", "23");
        t.ustawCalkowita("DO_KLUCZ", klucz);
        t.zatwierdz();
    }
}

QString Komorka(TfrmPozRejestr& o, const char* pole)
{
    auto* k = o.dbgPozRejestr->item(0, o.Kolumna(pole));
    return k ? k->text() : QString();
}

}  // namespace

class TestPozycjeRejestru : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    // Opens the items window of the entry and runs `akcja` on it.
    void Pokaz(std::function<void(TfrmPozRejestr&)> akcja, bool rolnicza = false)
    {
        bool byl = false;
        k().ObsluzOkno([&](QDialog& d) {
            auto* o = dynamic_cast<TfrmPozRejestr*>(&d);
            QVERIFY(o);
            byl = true;
            akcja(*o);
        });
        QVERIFY(PokazPozycje(UstawieniaRejestruProgramu(), rolnicza, 2026, Klucz, QStringLiteral("FV 2/2026")));
        QVERIFY(byl);
    }

private slots:
    void init()
    {
        Przygotuj();
        QCOMPARE(StartujProgram(*katalog_), WynikStartu::Dalej);
        okno_ = std::make_unique<TMainFrm>(okna_->uslugi);
        QVERIFY(okno_->FormCreate());
        QVERIFY(okno_->FormShow());
        Zasiej();
    }

    void cleanup() { Zamknij(); }

    void wartosciIZysk()
    {
        Pokaz([&](TfrmPozRejestr& o) {
            QCOMPARE(o.windowTitle(), QStringLiteral("Towary/usługi --> FV 2/2026"));
            QCOMPARE(o.dbgPozRejestr->rowCount(), 1);
            QCOMPARE(Komorka(o, "TOWAR1"), QStringLiteral("Śrubokręt"));
            QCOMPARE(Komorka(o, "Netto"), QStringLiteral("10,00"));
            QCOMPARE(Komorka(o, "Brutto"), QStringLiteral("12,30"));
            QCOMPARE(Komorka(o, "C_JEDN_NET"), QStringLiteral("3,33"));
            for (const char* p : {"WartoscZakupu", "Zysk", "SWW", "JM", "ZAKUP", "WNETTO", "TLUSZCZ"})
                QVERIFY2(o.dbgPozRejestr->isColumnHidden(o.Kolumna(p)), p);
            QVERIFY(!o.dbgPozRejestr->isColumnHidden(o.Kolumna("Netto")));
            o.miZysk->trigger();
            QVERIFY(!o.dbgPozRejestr->isColumnHidden(o.Kolumna("Zysk")));
            QVERIFY(o.dbgPozRejestr->columnWidth(o.Kolumna("Zysk")) > 0);
            QCOMPARE(Komorka(o, "WartoscZakupu"), QStringLiteral("7,50"));
            QCOMPARE(Komorka(o, "Zysk"), QStringLiteral("2,50"));
            // the header lays out shown columns on the next pass of the event loop
            QCoreApplication::processEvents();
            o.dbgPozRejestr->scrollToItem(o.dbgPozRejestr->item(0, o.Kolumna("TOWAR1")));
            QVERIFY(o.grab().save(SciezkaZrzutu(QStringLiteral("pozycje-rejestru.png"))));
            o.miZysk->trigger();
            QVERIFY(o.dbgPozRejestr->isColumnHidden(o.Kolumna("Zysk")));
        });
        int informacje = 0;
        for (const auto& w : k().wywolania())
            if (w.tekst == QStringLiteral("Suma zysku dla tego dokumentu to: 2,50")) {
                QCOMPARE(w.tytul, QStringLiteral(" INFORMACJA"));
                ++informacje;
            }
        QCOMPARE(informacje, 1);
    }

    void ukladWedlugUstawien_data()
    {
        QTest::addColumn<int>("miejsca");
        QTest::addColumn<bool>("zwolniony");
        QTest::addColumn<bool>("rolnicza");
        QTest::addColumn<QString>("cena");
        QTest::newRow("0 miejsc") << 0 << false << false << QStringLiteral("3");
        QTest::newRow("4 miejsca, zwolniony") << 4 << true << false << QStringLiteral("3,3333");
        QTest::newRow("8 miejsc, rolnicza") << 8 << false << true << QStringLiteral("3,3333");
    }
    void ukladWedlugUstawien()
    {
        QFETCH(int, miejsca);
        QFETCH(bool, zwolniony);
        QFETCH(bool, rolnicza);
        QFETCH(QString, cena);
        UstawieniaRejestru u = UstawieniaRejestruProgramu();
        u.CenaIloscMiejsc = miejsca;
        u.ZwolnionyzVAT = zwolniony;
        bool byl = false;
        k().ObsluzOkno([&](QDialog& d) {
            auto& o = dynamic_cast<TfrmPozRejestr&>(d);
            byl = true;
            QCOMPARE(Komorka(o, "C_JEDN_NET"), cena);
            QCOMPARE(o.dbgPozRejestr->isColumnHidden(o.Kolumna("Netto")), zwolniony);
            QCOMPARE(o.dbgPozRejestr->horizontalHeaderItem(o.Kolumna("Brutto"))->text(),
                     zwolniony ? QStringLiteral("Wartość") : QStringLiteral("Wartość brutto"));
            QCOMPARE(o.dbgPozRejestr->isColumnHidden(o.Kolumna("TLUSZCZ")), !rolnicza);
        });
        QVERIFY(PokazPozycje(u, rolnicza, 2026, Klucz, QString()));
        QVERIFY2(byl, qPrintable(k().wywolania().back().tekst));
    }

    // A year without items table: the message, no window.
    void brakTabeli()
    {
        const qsizetype przed = k().wywolania().size();
        QVERIFY(!PokazPozycje(UstawieniaRejestruProgramu(), false, 2019, Klucz, QString()));
        QCOMPARE(k().wywolania().size(), przed + 1);
        QCOMPARE(k().wywolania().back().tekst, QStringLiteral("Brak zbioru pozycji towarowych"));
    }
};

QTEST_MAIN(TestPozycjeRejestru)
#include "tst_pozycje_rejestru.moc"
