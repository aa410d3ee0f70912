// Start-up on a computer whose clock shows an impossible year: the message,
// the exit question, and a start that really ends when the answer is Yes
// (a window closed before the event loop runs would leave the program
// running with nothing on screen).
//
// The test process moves its own wall clock: this executable's clock_gettime,
// gettimeofday and time come before the C library's for every library in it.
#include "Globalne.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "MainFrm.h"
#include "NagrywaneKomunikaty.h"
#include "NagrywanaPowloka.h"
#include "PlikiTekstowe.h"
#include "Start.h"
#include "SzablonyProgramu.h"
#include "TymczasowyKatalog.h"
#include "Ustawienia.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <ctime>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

std::atomic<long long> przesuniecieZegara{0};

int ZegarSystemowy(clockid_t zegar, timespec* t)
{
    return static_cast<int>(::syscall(SYS_clock_gettime, zegar, t));
}

}  // namespace

extern "C" int clock_gettime(clockid_t zegar, timespec* t)
{
    const int wynik = ZegarSystemowy(zegar, t);
    if (wynik == 0 && (zegar == CLOCK_REALTIME || zegar == CLOCK_REALTIME_COARSE))
        t->tv_sec += static_cast<time_t>(przesuniecieZegara.load());
    return wynik;
}

extern "C" int gettimeofday(timeval* tv, void*)
{
    timespec t{};
    const int wynik = clock_gettime(CLOCK_REALTIME, &t);
    if (wynik == 0) {
        tv->tv_sec = t.tv_sec;
        tv->tv_usec = static_cast<suseconds_t>(t.tv_nsec / 1000);
    }
    return wynik;
}

extern "C" time_t time(time_t* wynik)
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    if (wynik) *wynik = t.tv_sec;
    return t.tv_sec;
}

namespace {

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

QString Log()
{
    const auto linie = CzytajLinie(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    return linie ? linie->join('\n') : QString();
}

// Puts the wall clock on 15 June of `rok` for its lifetime.
class PrzestawionyZegar {
public:
    explicit PrzestawionyZegar(int rok)
    {
        const QDateTime teraz = QDateTime::currentDateTime();
        przesuniecieZegara = teraz.secsTo(QDateTime(QDate(rok, 6, 15), teraz.time()));
    }
    ~PrzestawionyZegar() { przesuniecieZegara = 0; }
};

}  // namespace

class TestZegarStartu : public QObject {
    Q_OBJECT

    std::unique_ptr<TymczasowyKatalog> katalog_;
    std::unique_ptr<PodstawionaPowloka> powloka_;

private slots:
    void init()
    {
        katalog_ = std::make_unique<TymczasowyKatalog>();
        UtworzSzablony(katalog_->sciezka() / "program");
        Ustawienia = TUstawienia{};
        powloka_ = std::make_unique<PodstawionaPowloka>();
        UruchomArchiwizator = true;
    }

    void cleanup()
    {
        powloka_.reset();
        katalog_.reset();
        UruchomArchiwizator = true;
    }

    void impossibleYear_data()
    {
        QTest::addColumn<int>("rok");
        QTest::addColumn<int>("odpowiedz");  // at the exit question; 0: none is asked
        QTest::addColumn<bool>("pokazane");  // FormShow lets the program run
        QTest::newRow("1999, Tak: the program ends") << 1999 << int(WynikTak) << false;
        QTest::newRow("2099, Tak: the program ends") << 2099 << int(WynikTak) << false;
        QTest::newRow("2099, Nie: the window stays") << 2099 << int(WynikNie) << true;
        QTest::newRow("2000 is a sound year") << 2000 << 0 << true;
        QTest::newRow("2098 is a sound year") << 2098 << 0 << true;
    }

    void impossibleYear()
    {
        QFETCH(int, rok);
        QFETCH(int, odpowiedz);
        QFETCH(bool, pokazane);
        const PrzestawionyZegar zegar(rok);
        QCOMPARE(QDate::currentDate().year(), rok);

        PodstawioneKomunikaty komunikaty;
        ParametryStartu p;
        p.katalogProgramu = Q(katalog_->sciezka() / "program");
        p.parametry = QStringList{Q(katalog_->sciezka() / "stanowisko")};
        p.katalogDomowy = Q(katalog_->sciezka() / "dom");
        QCOMPARE(InicjalizujZmienne(p), WynikStartu::Dalej);
        QFile pellund(KatalogProgramu + "Pellund");
        QVERIFY(pellund.open(QIODevice::WriteOnly));
        pellund.close();
        {
            TMainFrm okno;
            QVERIFY(okno.FormCreate());
            Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Sklep");
            okno.show();
            const qsizetype przed = komunikaty->wywolania().size();
            if (odpowiedz != 0) {
                komunikaty->Odpowiedz(WynikOK);
                komunikaty->Odpowiedz(odpowiedz);
            }
            QCOMPARE(okno.FormShow(), pokazane);

            const auto pokazaneKomunikaty = komunikaty->wywolania().mid(przed);
            if (odpowiedz == 0) {
                for (const auto& k : pokazaneKomunikaty) QVERIFY2(!k.tekst.contains("Błędna data"), qPrintable(k.tekst));
                QVERIFY(okno.isVisible());
            } else {
                QVERIFY(pokazaneKomunikaty.size() >= 2);
                QCOMPARE(pokazaneKomunikaty[0].tekst, QStringLiteral("Błędna data w komputerze - Rok %1").arg(rok));
                QCOMPARE(pokazaneKomunikaty[1].tekst, QStringLiteral("Czy na pewno chcesz opuścić program ?"));
                const bool zakonczony = odpowiedz == WynikTak;
                // Yes is the orderly end: logged, both settings files written, nothing left on screen
                QCOMPARE(okno.isVisible(), !zakonczony);
                QCOMPARE(Log().contains("-----Zakończono program------"), zakonczony);
                QCOMPARE(QFile::exists(KatalogRoboczy + "/CONFIG.INI"), zakonczony);
                QCOMPARE(QFile::exists(KatalogProgramu + "CONFIG.INI"), zakonczony);
                if (zakonczony) QCOMPARE(pokazaneKomunikaty.size(), 2);
            }
            QCOMPARE(UruchomArchiwizator, true);
            QVERIFY(powloka_->uruchomione.isEmpty());
            if (pokazane) {
                // the user's own close later
                komunikaty->Odpowiedz(WynikTak);
                QVERIFY(okno.close());
            }
        }
        // an orderly end, whichever way: the archiver is started once
        QCOMPARE(powloka_->uruchomione, QStringList{KatalogProgramu + "Pellund"});
    }
};

QTEST_MAIN(TestZegarStartu)
#include "tst_zegar_startu.moc"
