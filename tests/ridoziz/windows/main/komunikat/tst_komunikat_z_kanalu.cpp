// The start step of the message feed against a server on this machine: the
// message is fetched and shown once, an empty address asks nothing, and a
// failing feed shows nothing, a silent server holding the start no longer than
// the feed's time-out.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "../../../core/gus/SerwerHttp.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "MainFrm.h"
#include "NagrywaneKomunikaty.h"
#include "SrodowiskoOknaGlownego.h"
#include "SrodowiskoPozycji.h"
#include "Start.h"
#include "Ustawienia.h"
#include "WyswietlKomunikat.h"
#include "Zrzuty.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>

#include <functional>

namespace {

// An entry valid from yesterday to a month on.
QString IdNaDzis()
{
    const QDate dzis = QDate::currentDate();
    return dzis.addDays(30).toString(u"yyyyMMdd") + dzis.addDays(-1).toString(u"yyyyMMdd") + QStringLiteral("_wersja");
}

// The message as the maker writes it, in code page 1250.
const std::string Wiadomosc = "*** Wa\xBFna informacja o nowej wersji\r\n"
                              "Nowa wersja programu jest ju\xBF gotowa do pobrania.\r\n"
                              "Szczeg\xF3\xB3y: https://tessavo.example/nowosci\r\n";

QString Adres(const SerwerHttp& s) { return QStringLiteral("http://127.0.0.1:%1/fakturmsg").arg(s.Port()); }

}  // namespace

class TestKomunikatuZKanalu : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    // Opens the main window with the seller's data filled (no first-run
    // questions) and the feed's address, and shows it; `odpowiedzi` answer
    // the boxes of the showing, `ustaw` changes settings read by the creation.
    void Uruchom(const QString& adres, std::initializer_list<int> odpowiedzi = {}, std::function<void()> ustaw = {})
    {
        okno_ = std::make_unique<TMainFrm>(okna_->uslugi);
        QVERIFY(okno_->FormCreate());
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Sklep");
        Ustawienia.Wspolne.AdresKomunikatow = adres;
        if (ustaw) ustaw();
        pudelkaPrzedPokazaniem_ = k().wywolania().size();
        oknaPrzedPokazaniem_ = k().okna().size();
        for (int o : odpowiedzi) k().Odpowiedz(o);
        QVERIFY(okno_->FormShow());
    }
    // The texts of the boxes and the names of the windows of the last showing.
    QStringList Pudelka()
    {
        QStringList t;
        for (const auto& w : k().wywolania().mid(pudelkaPrzedPokazaniem_)) t << w.tekst;
        return t;
    }
    QStringList Okna() { return k().okna().mid(oknaPrzedPokazaniem_); }

    qsizetype pudelkaPrzedPokazaniem_ = 0;
    qsizetype oknaPrzedPokazaniem_ = 0;

    QString Folder() const { return QDir(KatalogRoboczy).filePath(QStringLiteral("komunikaty")); }

private slots:
    void init()
    {
        Przygotuj();
        QCOMPARE(StartujProgram(*katalog_), WynikStartu::Dalej);
    }
    void cleanup() { Zamknij(); }

    // Fetched and shown at the first start; marked read, it is neither asked
    // for nor shown at the next.
    void fetchedAndShownOnce()
    {
        const QString id = IdNaDzis();
        SerwerHttp s(SerwerHttp::PoSciezce{},
                     {{"/fakturmsg/nrkomunikatu.txt", Odp("NumerKomunikatu=" + id.toStdString() + "\r\n")},
                      {"/fakturmsg/" + id.toStdString() + ".txt", Odp(Wiadomosc)}});
        QString tytul, tekst;
        k().ObsluzOkno([&](QDialog& d) {
            auto* f = qobject_cast<TfrmWyswietlKomunikat*>(&d);
            QVERIFY(f);
            tytul = f->windowTitle();
            tekst = f->reKomunikat->toPlainText();
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f));
            QVERIFY(f->grab().save(SciezkaZrzutu(QStringLiteral("komunikat-startowy.png"))));
            f->bbtnPrzeczytane->click();
        });
        Uruchom(Adres(s), {WynikTak});

        QCOMPARE(Okna(), QStringList{QStringLiteral("frmWyswietlKomunikat")});
        QVERIFY(tytul.startsWith(QStringLiteral("Ważny komunikat dotyczący programu Tessavo   ****   ")));
        QCOMPARE(tekst, QStringLiteral("*** Ważna informacja o nowej wersji\n"
                                       "Nowa wersja programu jest już gotowa do pobrania.\n"
                                       "Szczegóły: https://tessavo.example/nowosci"));
        QCOMPARE(Pudelka(), QStringList{QStringLiteral("Czy na pewno trwale usunąć ten komunikat ?")});
        QVERIFY(!QFile::exists(QDir(Folder()).filePath(QStringLiteral("komunikat.txt"))));
        QVERIFY(QFile::exists(QDir(Folder()).filePath(id + QStringLiteral(".txt"))));
        QCOMPARE(s.Linie(), (std::vector<std::string>{"GET /fakturmsg/nrkomunikatu.txt HTTP/1.1",
                                                      "GET /fakturmsg/" + id.toStdString() + ".txt HTTP/1.1"}));

        // the next start: the list again, the message already fetched
        okno_.reset();
        Uruchom(Adres(s));
        QVERIFY(Okna().isEmpty());
        QVERIFY(Pudelka().isEmpty());
        QCOMPARE(s.Linie().size(), 3u);
        QCOMPARE(s.Linie().back(), std::string("GET /fakturmsg/nrkomunikatu.txt HTTP/1.1"));
    }

    // With a proxy chosen in the workstation's settings the feed is asked
    // through it, by the feed's own address.
    void theFeedGoesThroughTheChosenProxy()
    {
        const QString id = IdNaDzis();
        const std::string kanal = "http://komunikaty.tessavo.example/fakturmsg/";
        SerwerHttp proxy(SerwerHttp::PoSciezce{},
                         {{kanal + "nrkomunikatu.txt", Odp("NumerKomunikatu=" + id.toStdString() + "\r\n")},
                          {kanal + id.toStdString() + ".txt", Odp(Wiadomosc)}});
        k().ObsluzOkno([](QDialog& d) { d.reject(); });
        Uruchom(QString::fromStdString(kanal), {}, [&] {
            Ustawienia.Lokalne.MetodaPobierania = 1;
            Ustawienia.Lokalne.ProxyServer = QStringLiteral("http://127.0.0.1:%1").arg(proxy.Port());
        });
        QCOMPARE(proxy.Linie(), (std::vector<std::string>{"GET " + kanal + "nrkomunikatu.txt HTTP/1.1",
                                                          "GET " + kanal + id.toStdString() + ".txt HTTP/1.1"}));
        QCOMPARE(Okna(), QStringList{QStringLiteral("frmWyswietlKomunikat")});
    }

    void anEmptyAddressAsksNothing()
    {
        SerwerHttp s(SerwerHttp::PoSciezce{},
                     {{"/fakturmsg/nrkomunikatu.txt", Odp("NumerKomunikatu=" + IdNaDzis().toStdString() + "\r\n")}});
        Uruchom(QString());
        QVERIFY(s.Linie().empty());
        QVERIFY(Okna().isEmpty());
        QVERIFY(Pudelka().isEmpty());
        QVERIFY(!QFile::exists(Folder()));
    }

    // A feed that fails: the start goes on with nothing shown and the message
    // not asked; a server that takes the request and never answers holds it
    // no longer than the feed's five seconds.
    void aFailingFeedShowsNothing_data()
    {
        QTest::addColumn<int>("rodzaj");
        QTest::newRow("silent") << 0;
        QTest::newRow("404") << 1;
        QTest::newRow("cut") << 2;
        QTest::newRow("over 256 KiB") << 3;
    }
    void aFailingFeedShowsNothing()
    {
        QFETCH(int, rodzaj);
        const std::string lista = "NumerKomunikatu=" + IdNaDzis().toStdString() + "\r\n";
        const SerwerHttp::Odpowiedz odpowiedzi[] = {Odp("", 200, -1, "", true), Odp(lista, 404),
                                                    Odp(lista, 200, 1000), Odp(lista + std::string(300 * 1024, ' '))};
        SerwerHttp s(SerwerHttp::PoSciezce{}, {{"/fakturmsg/nrkomunikatu.txt", odpowiedzi[rodzaj]},
                                               {"/fakturmsg/" + IdNaDzis().toStdString() + ".txt", Odp(Wiadomosc)}});
        QElapsedTimer czas;
        czas.start();
        Uruchom(Adres(s));
        const qint64 ms = czas.elapsed();
        QVERIFY2(ms < 5000 + 3000, qPrintable(QString::number(ms)));
        QCOMPARE(s.Linie(), std::vector<std::string>{"GET /fakturmsg/nrkomunikatu.txt HTTP/1.1"});
        QVERIFY(Okna().isEmpty());
        QVERIFY(Pudelka().isEmpty());
        QVERIFY(!QFile::exists(QDir(Folder()).filePath(QStringLiteral("komunikat.txt"))));
    }
};

QTEST_MAIN(TestKomunikatuZKanalu)
#include "tst_komunikat_z_kanalu.moc"
