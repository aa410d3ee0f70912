// The exchange-rate dialog through its entry routine: the stored rate of the
// day before the document's date, the picker's range, the refusals, the
// correction notice and the central bank's rate fetched from a local server;
// and a EUR document issued from the main window through the real dialog.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "../../ridoziz/core/gus/SerwerHttp.h"

#include "CzytajDbf.h"
#include "Drukuj.h"
#include "EditWltExt.h"
#include "Formaty.h"
#include "Kontrolki.h"
#include "KursyWalut.h"
#include "MainFrm.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "Rejestr.h"
#include "SrodowiskoOknaGlownego.h"
#include "UslugiProgramu.h"
#include "Zrzuty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using tessavo::Money;

namespace {

const QString Tabela208 = QStringLiteral("208/A/NBP/2016 z 2016-10-26");
const QString Lista = QStringLiteral("a206z161024\r\na207z161025\r\na208z161026\r\n");

std::string TabelaNBP()
{
    QFile f(QStringLiteral(NBP_DANE "a208z161026.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

QString Adres(const SerwerHttp& s) { return QStringLiteral("http://127.0.0.1:%1").arg(s.Port()); }

struct Wynik {
    bool ok = false;
    QDate data;
    Money kurs;
    int jednostka = -1;
    QString tabela;
};

}  // namespace

class TestKursWaluty : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    OpcjeKursuWaluty opcje_;

    // The dialog for `waluta` given the document's date `data`, `akcja` playing the user.
    Wynik Edytuj(const QString& waluta, const QDate& data, std::function<void(TfrmEditWltExt&)> akcja)
    {
        k().ObsluzOkno([&](QDialog& d) {
            auto* o = qobject_cast<TfrmEditWltExt*>(&d);
            QVERIFY(o);
            akcja(*o);
        });
        Wynik w;
        w.data = data;
        w.kurs = M("1.2345");
        w.tabela = QStringLiteral("podana");
        w.ok = EdytujKursWaluty(UstawieniaRejestruProgramu(), opcje_, waluta, w.data, w.kurs, w.jednostka, w.tabela);
        return w;
    }

    void Zapisz(int klucz, const QDate& data, const char* waluta, const char* kurs, int jednostka, const QString& tabela)
    {
        DopiszKursWaluty(KatalogDanych, KatalogProgramu, data.year(),
                         {klucz, data, QString::fromLatin1(waluta), M(kurs), jednostka, tabela, {}, {}});
    }

    QStringList Bledy(qsizetype od = 0)
    {
        QStringList t;
        for (const auto& w : k().wywolania().mid(od)) {
            if (w.tytul != QStringLiteral(" BŁĄD !")) t << QStringLiteral("(tytuł) ") + w.tytul;
            t << w.tekst;
        }
        return t;
    }

private slots:
    void init()
    {
        Przygotuj();
        QCOMPARE(StartujProgram(*katalog_), WynikStartu::Dalej);
        // made by the main window's creation, which most of these tests do without
        fs::create_directories(KatalogDanych.toStdString());
        opcje_ = {};
    }

    void cleanup() { Zamknij(); }

    // A rate stored by an earlier document for the day before the date is
    // shown at once; another day shows none; OK returns the values.
    void storedRateOfTheDayBeforeShownAtOnce()
    {
        Zapisz(1, QDate(2016, 10, 26), "EUR", "4.3178", 1, Tabela208);
        Zapisz(2, QDate(2016, 10, 26), "HUF", "1.3967", 100, Tabela208);
        const Wynik w = Edytuj(QStringLiteral("EUR"), QDate(2016, 10, 27), [](TfrmEditWltExt& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Kurs waluty EUR"));
            QCOMPARE(d.lblDataKursu->text(), QStringLiteral("Data kursu EUR"));
            QCOMPARE(d.dtpDataKursu->date(), QDate(2016, 10, 26));
            QCOMPARE(d.edtKurs->text(), QStringLiteral("4,3178"));
            QCOMPARE(d.cbJednostka->currentText(), QStringLiteral("1"));
            QCOMPARE(d.edtTabela->text(), Tabela208);
            QVERIFY(!d.lblKorekta->isVisible());
            // a day without a stored rate clears rate and table, the unit stays
            d.cbJednostka->setCurrentText(QStringLiteral("100"));
            d.dtpDataKursu->setDate(QDate(2016, 10, 25));
            QCOMPARE(d.edtKurs->text(), QStringLiteral("0,0000"));
            QCOMPARE(d.edtTabela->text(), QString());
            QCOMPARE(d.cbJednostka->currentText(), QStringLiteral("100"));
            d.dtpDataKursu->setDate(QDate(2016, 10, 26));
            QCOMPARE(d.cbJednostka->currentText(), QStringLiteral("1"));
            d.bbtnOK->click();
        });
        QVERIFY(w.ok);
        QCOMPARE(w.data, QDate(2016, 10, 26));
        QCOMPARE(w.kurs, M("4.3178"));
        QCOMPARE(w.jednostka, 1);
        QCOMPARE(w.tabela, Tabela208);
        QCOMPARE(k().wywolania().size(), 0);
    }

    // No rate stored for the day: the dialog opens on the unit last stored for
    // the currency (HUF per 100), named beside the rate, so a retyped rate is
    // taken per 100; a currency never stored keeps 1.
    void unitOfTheCurrencyWithoutARateForTheDay()
    {
        Zapisz(1, QDate(2016, 10, 3), "HUF", "1.3967", 100, Tabela208);
        Zapisz(2, QDate(2016, 10, 5), "EUR", "4.3178", 1, Tabela208);
        QString opis;
        const Wynik w = Edytuj(QStringLiteral("HUF"), QDate(2016, 10, 27), [&](TfrmEditWltExt& d) {
            QCOMPARE(d.edtKurs->text(), QStringLiteral("0,0000"));
            QCOMPARE(d.cbJednostka->currentText(), QStringLiteral("100"));
            opis = d.lblJednostkaKursu->text();
            d.edtKurs->setText(QStringLiteral("1,40"));
            d.edtTabela->setText(QStringLiteral("ręcznie"));
            d.bbtnOK->click();
        });
        QCOMPARE(opis, QStringLiteral("PLN za 100 HUF"));
        QVERIFY(w.ok);
        QCOMPARE(w.jednostka, 100);
        const Wynik chf = Edytuj(QStringLiteral("CHF"), QDate(2016, 10, 27), [&](TfrmEditWltExt& d) {
            opis = d.lblJednostkaKursu->text();
            d.bbtnAnuluj->click();
        });
        QVERIFY(!chf.ok);
        QCOMPARE(opis, QStringLiteral("PLN za 1 CHF"));
    }

    // The first document ever in a currency (no rate stored this year or
    // last): the unit the central bank quotes it per, as the last table
    // fetched on any workstation has it, else as the bank's list has it; so
    // the published 1,3967 typed for HUF is taken per 100, not per 1.
    void firstDocumentInACurrencyOpensOnTheBanksUnit_data()
    {
        QTest::addColumn<QString>("waluta");
        QTest::addColumn<bool>("pobrana");  // a table fetched before, with HUF per 1
        QTest::addColumn<int>("jednostka");
        QTest::newRow("HUF, no table fetched yet") << "HUF" << false << 100;
        QTest::newRow("IDR, no table fetched yet") << "IDR" << false << 10000;
        QTest::newRow("HUF as the last table fetched has it") << "HUF" << true << 1;
        QTest::newRow("IDR, in the table fetched too") << "IDR" << true << 10000;
    }
    void firstDocumentInACurrencyOpensOnTheBanksUnit()
    {
        QFETCH(QString, waluta);
        QFETCH(bool, pobrana);
        QFETCH(int, jednostka);
        if (pobrana) {
            std::string tabela = TabelaNBP();
            const size_t p = tabela.rfind("<przelicznik>100<", tabela.find("<kod_waluty>HUF"));
            QVERIFY(p != std::string::npos);
            tabela.replace(p, 17, "<przelicznik>1<");
            SerwerHttp s({Odp(Lista.toStdString()), Odp(tabela)});
            opcje_.AdresKursowNBP = Adres(s);
            Edytuj(QStringLiteral("EUR"), QDate(2016, 10, 27), [](TfrmEditWltExt& d) {
                d.bbtnPobierz->click();
                QTRY_VERIFY_WITH_TIMEOUT(!d.Pobiera(), 20000);
                d.bbtnAnuluj->click();
            });
            QCOMPARE(Bledy(), QStringList());
        }
        QString opis;
        const Wynik w = Edytuj(waluta, QDate(2016, 10, 27), [&](TfrmEditWltExt& d) {
            QCOMPARE(d.edtKurs->text(), QStringLiteral("0,0000"));
            opis = d.lblJednostkaKursu->text();
            d.edtKurs->setText(QStringLiteral("1,3967"));
            d.edtTabela->setText(QStringLiteral("208/A/NBP/2016"));
            d.bbtnOK->click();
        });
        QCOMPARE(opis, QStringLiteral("PLN za %1 %2").arg(jednostka).arg(waluta));
        QVERIFY(w.ok);
        QCOMPARE(w.jednostka, jednostka);
    }

    void storedUnits_data()
    {
        QTest::addColumn<QString>("waluta");
        QTest::addColumn<int>("jednostka");
        QTest::addColumn<QStringList>("lista");
        QTest::newRow("HUF 100") << "HUF" << 100 << QStringList{"1", "100"};
        // kept: "1" would make PLN values 10 000 times too large
        QTest::newRow("IDR 10000") << "IDR" << 10000 << QStringList{"1", "100", "10000"};
    }
    void storedUnits()
    {
        QFETCH(QString, waluta);
        QFETCH(int, jednostka);
        QFETCH(QStringList, lista);
        Zapisz(1, QDate(2016, 10, 26), waluta.toLatin1().constData(), "3.0390", jednostka, Tabela208);
        QStringList pozycje;
        const Wynik w = Edytuj(waluta, QDate(2016, 10, 27), [&](TfrmEditWltExt& d) {
            for (int i = 0; i < d.cbJednostka->count(); ++i) pozycje << d.cbJednostka->itemText(i);
            d.bbtnOK->click();
        });
        QCOMPARE(pozycje, lista);
        QVERIFY(w.ok);
        QCOMPARE(w.jednostka, jednostka);
    }

    void pickerRange_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QDate>("do_");
        QTest::addColumn<QDate>("pokazana");
        QTest::newRow("15 January") << QDate(2025, 1, 15) << QDate(2024, 12, 1) << QDate(2025, 12, 31) << QDate(2025, 1, 14);
        // the day before New Year lies in the range
        QTest::newRow("1 January") << QDate(2025, 1, 1) << QDate(2024, 12, 1) << QDate(2025, 12, 31) << QDate(2024, 12, 31);
        QTest::newRow("31 December") << QDate(2024, 12, 31) << QDate(2023, 12, 1) << QDate(2024, 12, 31) << QDate(2024, 12, 30);
    }
    void pickerRange()
    {
        QFETCH(QDate, data);
        QFETCH(QDate, od);
        QFETCH(QDate, do_);
        QFETCH(QDate, pokazana);
        Edytuj(QStringLiteral("EUR"), data, [&](TfrmEditWltExt& d) {
            QCOMPARE(d.dtpDataKursu->minimumDate(), od);
            QCOMPARE(d.dtpDataKursu->maximumDate(), do_);
            QCOMPARE(d.dtpDataKursu->date(), pokazana);
            d.dtpDataKursu->setDate(od.addDays(-1));
            QCOMPARE(d.dtpDataKursu->date(), od);
        });
    }

    // OK without a rate (0 or negative) or without a table text: the error,
    // the edit takes the focus, the dialog stays; "Anuluj" returns nothing.
    void okRefusals()
    {
        QStringList stan;
        const Wynik w = Edytuj(QStringLiteral("EUR"), QDate(2016, 10, 27), [&](TfrmEditWltExt& d) {
            d.bbtnOK->click();
            QVERIFY(d.isVisible());
            QCOMPARE(d.focusWidget(), d.edtKurs);
            // a sign cannot be typed, a negative rate is refused as none
            d.edtKurs->clear();
            QTest::keyClicks(d.edtKurs, QStringLiteral("-4,56789"));
            QCOMPARE(d.edtKurs->text(), QStringLiteral("4,5678"));
            d.edtKurs->setText(QStringLiteral("-4,5000"));
            d.bbtnOK->click();
            QVERIFY(d.isVisible());
            d.edtTabela->setFocus();
            d.edtKurs->setText(QStringLiteral("4,5"));
            d.edtTabela->setText(QStringLiteral("   "));
            d.bbtnOK->click();
            QVERIFY(d.isVisible());
            QCOMPARE(d.focusWidget(), d.edtTabela);
            // the field's width: the whole table text and no more
            d.edtTabela->setText(Tabela208 + QStringLiteral("XYZ"));
            QCOMPARE(d.edtTabela->text(), Tabela208);
            d.bbtnAnuluj->click();
        });
        QCOMPARE(Bledy(), (QStringList{"Brak kursu waluty !", "Brak kursu waluty !", "Brak opisu tabeli kursów "}));
        for (const auto& b : k().wywolania()) QCOMPARE(b.flagi, FlagiBledu);
        QVERIFY(!w.ok);
        QCOMPARE(w.data, QDate(2016, 10, 27));
        QCOMPARE(w.kurs, M("1.2345"));
        QCOMPARE(w.jednostka, -1);
        QCOMPARE(w.tabela, QStringLiteral("podana"));
    }

    // A correcting document in progress: the red notice in four lines.
    void correctionNotice()
    {
        Ustawienia.Nabywca.OpisDokumentuKorygowanego = QStringLiteral("   ");
        opcje_ = OpcjeKursuWalutyProgramu();
        Edytuj(QStringLiteral("EUR"), QDate(2016, 10, 27), [](TfrmEditWltExt& d) { QVERIFY(!d.lblKorekta->isVisible()); });

        Ustawienia.Nabywca.OpisDokumentuKorygowanego = QStringLiteral("FV 12/2016 z 20.10.2016");
        opcje_ = OpcjeKursuWalutyProgramu();
        Zapisz(1, QDate(2016, 10, 26), "EUR", "4.3178", 1, Tabela208);
        Edytuj(QStringLiteral("EUR"), QDate(2016, 10, 27), [](TfrmEditWltExt& d) {
            QVERIFY(d.lblKorekta->isVisible());
            QCOMPARE(d.lblKorekta->text().split(u'\n'),
                     (QStringList{"UWAGA:", "Przy fakturze korygującej należy", "ustawić datę/kurs taki sam jak ",
                                  "dla ridoziz pierwotnej."}));
            QCOMPARE(d.lblKorekta->palette().color(d.lblKorekta->foregroundRole()), QColor(Qt::red));
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.adjustSize();
            QCoreApplication::processEvents();
            QVERIFY(d.grab().save(SciezkaZrzutu(QStringLiteral("kurs-waluty.png"))));
        });
    }

    // The central bank's rate of the last table before the picked day, from
    // the server at the address of the settings: the picker shows the
    // table's date and the lookup of that day does not wipe the values.
    void fetchEndToEnd_data()
    {
        QTest::addColumn<QString>("waluta");
        QTest::addColumn<QString>("kurs");
        QTest::addColumn<int>("jednostka");
        QTest::newRow("EUR") << "EUR" << "4,3178" << 1;
        QTest::newRow("HUF") << "HUF" << "1,3967" << 100;
        QTest::newRow("IDR") << "IDR" << "3,0390" << 10000;
    }
    void fetchEndToEnd()
    {
        QFETCH(QString, waluta);
        QFETCH(QString, kurs);
        QFETCH(int, jednostka);
        SerwerHttp s({Odp(Lista.toStdString()), Odp(TabelaNBP())});
        Ustawienia.Wspolne.AdresKursowNBP = Adres(s);
        opcje_ = OpcjeKursuWalutyProgramu();
        // Saturday 29 October: Friday's table 209 is not listed, Wednesday's is taken
        const Wynik w = Edytuj(waluta, QDate(2016, 10, 29), [&](TfrmEditWltExt& d) {
            QCOMPARE(d.dtpDataKursu->date(), QDate(2016, 10, 28));
            d.bbtnPobierz->click();
            QVERIFY(d.Pobiera());
            QVERIFY(!d.bbtnPobierz->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(!d.Pobiera(), 20000);
            QVERIFY(d.bbtnPobierz->isEnabled());
            QCOMPARE(d.dtpDataKursu->date(), QDate(2016, 10, 26));
            QCOMPARE(d.edtKurs->text(), kurs);
            QCOMPARE(d.cbJednostka->currentText(), QString::number(jednostka));
            QCOMPARE(d.edtTabela->text(), Tabela208);
            d.bbtnOK->click();
        });
        QCOMPARE(Bledy(), QStringList());
        QVERIFY(w.ok);
        QCOMPARE(w.data, QDate(2016, 10, 26));
        QCOMPARE(w.kurs, *CzytajKwote(kurs));
        QCOMPARE(w.jednostka, jednostka);
        QCOMPARE(w.tabela, Tabela208);
        const auto z = s.Zadania();
        QCOMPARE(z.size(), size_t(2));
        QCOMPARE(z[0].Linia, std::string("GET /dane/kursy/xml/dir2016.txt HTTP/1.1"));
        QCOMPARE(z[1].Linia, std::string("GET /dane/kursy/xml/a208z161026.xml HTTP/1.1"));
    }

    // The table found lies before the picker's first day: the picker goes
    // back to it rather than show another day than the table's.
    void fetchedTableBeforeThePickersRange()
    {
        std::string tabela = TabelaNBP();
        for (const auto& [z, na] : {std::pair<std::string, std::string>{"208/A/NBP/2016", "232/A/NBP/2016"},
                                    {"2016-10-26", "2016-11-30"}})
            tabela.replace(tabela.find(z), z.size(), na);
        SerwerHttp s({Odp("a231z161129\r\na232z161130\r\n"), Odp(tabela)});
        opcje_.AdresKursowNBP = Adres(s);
        const Wynik w = Edytuj(QStringLiteral("EUR"), QDate(2017, 1, 2), [&](TfrmEditWltExt& d) {
            d.dtpDataKursu->setDate(QDate(2016, 12, 1));
            QCOMPARE(d.dtpDataKursu->date(), d.dtpDataKursu->minimumDate());
            d.bbtnPobierz->click();
            QTRY_VERIFY_WITH_TIMEOUT(!d.Pobiera(), 20000);
            QCOMPARE(d.dtpDataKursu->date(), QDate(2016, 11, 30));
            QCOMPARE(d.edtTabela->text(), QStringLiteral("232/A/NBP/2016 z 2016-11-30"));
            d.bbtnOK->click();
        });
        QCOMPARE(Bledy(), QStringList());
        QVERIFY(w.ok);
        QCOMPARE(w.data, QDate(2016, 11, 30));
        QCOMPARE(w.kurs, M("4.3178"));
    }

    // A failed fetch changes nothing and shows why; a day without table A
    // (nor one in the week before), or a day ahead, gives both boxes.
    void fetchFailures_data()
    {
        QTest::addColumn<QList<int>>("odpowiedzi");  // 0 list, 1 list without the week, 404
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QStringList>("bledy");
        QTest::addColumn<int>("zadania");
        const QString brak = QStringLiteral(
            "Próba odszukania numeru tabeli zakończyła się niepowodzeniem.\r\n\r\nProszę wprowadzić \"ręcznie\" kurs oraz numer tabeli.");
        QTest::newRow("no table within a week")
            << QList<int>{1} << QDate(2016, 10, 27) << QStringList{brak, "Brak tabeli A kursów dla daty 26.10.2016"} << 1;
        const QDate jutro = QDate::currentDate().addDays(2);
        QTest::newRow("a day ahead") << QList<int>{} << jutro
                                     << QStringList{brak, "Brak tabeli A kursów dla daty " + jutro.addDays(-1).toString("dd.MM.yyyy")}
                                     << 0;
        // the year's list missing, then this year's
        QTest::newRow("no list") << QList<int>{404, 404} << QDate(2016, 10, 27) << QStringList{} << 2;
    }
    void fetchFailures()
    {
        QFETCH(QList<int>, odpowiedzi);
        QFETCH(QDate, data);
        QFETCH(QStringList, bledy);
        QFETCH(int, zadania);
        std::vector<SerwerHttp::Odpowiedz> o;
        for (int r : odpowiedzi) o.push_back(r == 404 ? Odp("brak", 404) : Odp("a100z160601\r\n"));
        SerwerHttp s(o);
        opcje_.AdresKursowNBP = Adres(s);
        Zapisz(1, data.addDays(-1), "EUR", "4.3000", 1, QStringLiteral("zapisana"));
        Edytuj(QStringLiteral("EUR"), data, [&](TfrmEditWltExt& d) {
            d.bbtnPobierz->click();
            QTRY_VERIFY_WITH_TIMEOUT(!d.Pobiera(), 20000);
            QCOMPARE(d.dtpDataKursu->date(), data.addDays(-1));
            QCOMPARE(d.edtKurs->text(), QStringLiteral("4,3000"));
            QCOMPARE(d.edtTabela->text(), QStringLiteral("zapisana"));
        });
        if (bledy.isEmpty()) {
            QCOMPARE(k().wywolania().size(), 1);
            QVERIFY2(k().wywolania()[0].tekst.startsWith(
                         QStringLiteral("Pobieranie zestawienia plików kursów walut zakończone niepowodzeniem.\n")),
                     qPrintable(k().wywolania()[0].tekst));
            QVERIFY(k().wywolania()[0].tekst.contains(QStringLiteral("404")));
        } else {
            QCOMPARE(Bledy(), bledy);
        }
        QCOMPARE(int(s.Zadania().size()), zadania);
    }

    // A second click while a slow fetch runs starts nothing: one request,
    // one failure when the server goes away.
    void secondClickWhileFetchingStartsNothing()
    {
        auto s = std::make_unique<SerwerHttp>(std::vector<SerwerHttp::Odpowiedz>{Odp("", 200, -1, {}, true)});
        opcje_.AdresKursowNBP = Adres(*s);
        Edytuj(QStringLiteral("EUR"), QDate(2016, 10, 27), [&](TfrmEditWltExt& d) {
            d.bbtnPobierz->click();
            QTRY_COMPARE(s->Zadania().size(), size_t(1));
            QVERIFY(!d.bbtnPobierz->isEnabled());
            d.bbtnPobierz->click();
            QTest::keyClick(d.bbtnPobierz, Qt::Key_Space);
            d.PobierzKurs();
            QTest::qWait(300);
            QVERIFY(d.Pobiera());
            s.reset();
            QTRY_VERIFY_WITH_TIMEOUT(!d.Pobiera(), 20000);
            // a second fetch waiting on the gone server would fail as well
            QTest::qWait(500);
            QVERIFY(!d.Pobiera());
            QVERIFY(d.bbtnPobierz->isEnabled());
        });
        QCOMPARE(k().wywolania().size(), 1);
        QVERIFY(k().wywolania()[0].tekst.startsWith(QStringLiteral("Pobieranie zestawienia plików kursów walut")));
    }

    // A EUR document issued from the main window through the program's rate
    // dialog, fetching the rate: the whole table text stored in WltExt.
    void euroDocumentStoresTheWholeTableText()
    {
        KopiujDaneProgramu();
        SerwerHttp s({Odp(Lista.toStdString()), Odp(TabelaNBP())});
        okna_->uslugi.EdytujKursWaluty = EdycjaKursuWalutyProgramu();
        okno_ = std::make_unique<TMainFrm>(okna_->uslugi);
        QVERIFY(okno_->FormCreate());
        auto& sprzedawca = Ustawienia.Sprzedawca;
        sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Hurtownia Bławatek");
        sprzedawca.NIPSprzedawcy = QStringLiteral("123-456-32-18");
        sprzedawca.AdresSprzedawcy = QStringLiteral("ul. Żurawia 3, 90-001 Łódź");
        QVERIFY(okno_->FormShow());
        const qsizetype poStarcie = k().wywolania().size();
        // the settings as read at start, then the test server's address
        Ustawienia.Wspolne.AdresKursowNBP = Adres(s);
        Ustawienia.Lokalne.IloscKopii = 0;
        Ustawienia.Wspolne.RidozizWalutowe = Ustawienia.Wspolne.PrzeliczajNaPLN = true;
        o().UkladNaglowka();
        Kontrolka<QComboBox>(o(), "cbWaluta")->setCurrentText(QStringLiteral("EUR"));
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(QDate(2016, 10, 27));
        Kontrolka<QLineEdit>(o(), "edtNazwa1")->setText(QStringLiteral("Zakład Łąkowy"));
        Kontrolka<QLineEdit>(o(), "edtNIP")->setText(QStringLiteral("526-000-12-46"));
        xb::Tabela& t = o().apPozycje;
        t.dopisz();
        t.ustawTekst("TOWAR1", "Usługa");
        t.ustawLiczbe("ILOSC", 1);
        t.ustawTekst("JM", "szt");
        t.ustawPieniadze("C_JEDN_NET", M("100.00"));
        t.ustawTekst("VAT", "23");
        t.zatwierdz();
        o().panelPozycji().UstawPrzyciskiPozycji();
        o().panelSum().PrzeliczSumy();

        k().ObsluzOkno([](QDialog& d) {
            auto* f = qobject_cast<TfrmEditWltExt*>(&d);
            QVERIFY2(f, qPrintable(d.objectName()));
            QCOMPARE(f->dtpDataKursu->date(), QDate(2016, 10, 26));
            f->bbtnPobierz->click();
            QTRY_VERIFY_WITH_TIMEOUT(!f->Pobiera(), 20000);
            f->bbtnOK->click();
        });
        k().ObsluzOkno([](QDialog& d) {
            auto* f = qobject_cast<TfrmDrukuj*>(&d);
            QVERIFY2(f, qPrintable(d.objectName()));
            const auto e = f->FileListBox1->findItems(QStringLiteral("Faktura.fkt"), Qt::MatchFixedString | Qt::MatchCaseSensitive);
            QVERIFY(!e.isEmpty());
            f->FileListBox1->setCurrentItem(e.first());
            f->FileListBox1Change();
            f->cbNieDrukuj->setChecked(true);
            f->findChild<QPushButton*>("bbtnOK")->click();
        });
        o().bbtnDrukujClick();
        QVERIFY2(Bledy(poStarcie).isEmpty(), qPrintable(Bledy(poStarcie).join(" | ")));
        QCOMPARE(k().okna(), (QStringList{"frmEditWltExt", "frmDrukuj"}));

        const QJsonArray n = CzytajPrzezDbfread(*tessavo::pliki::znajdzWKatalogu(KatalogDanych.toStdString(), "N_reje16.dbf"));
        QCOMPARE(n.size(), 1);
        QCOMPARE(n[0].toObject()["WALUTA"].toString(), QStringLiteral("EUR"));
        const auto w = tessavo::pliki::znajdzWKatalogu(KatalogDanych.toStdString(), "WltExt16.dbf");
        QVERIFY(w);
        const QJsonArray r = CzytajPrzezDbfread(*w);
        QCOMPARE(r.size(), 1);
        const QJsonObject kurs = r[0].toObject();
        QCOMPARE(kurs["DO_KLUCZ"].toString(), n[0].toObject()["KLUCZ"].toString());
        QCOMPARE(kurs["TABELA"].toString(), Tabela208);
        QCOMPARE(kurs["KURS"].toString(), QStringLiteral("4.3178"));
        QCOMPARE(kurs["JEDNOSTKA"].toString(), QStringLiteral("1"));
        QCOMPARE(kurs["DATA"].toString(), QStringLiteral("2016-10-26"));
        // 100.00 EUR at 4,3178: 431.78 PLN net, 99.31 PLN VAT
        QCOMPARE(kurs["NETTO"].toString(), QStringLiteral("431.7800"));
        QCOMPARE(kurs["VAT"].toString(), QStringLiteral("99.3094"));
    }
};

QTEST_MAIN(TestKursWaluty)
#include "tst_kurs_waluty.moc"
