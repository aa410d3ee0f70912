/*
 * Checks the program log on real files: the bytes of an entry, the move of a full Proglog.txt to
 * Proglog2.txt, silence on failure, and writers in separate processes. The fixture points the
 * global KatalogRoboczy at a temporary folder, and ZapiszLog finds the log through it. Expected
 * contents are mostly built with WpisLogu, whose own output is tied to a golden file, so the
 * layout rests on that one comparison. The last two tests fork children that share the folder and
 * then examine what they left.
 */
#include "Katalogi.h"
#include "Log.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "TymczasowyKatalog.h"
#include "Wersja.h"

#include <gtest/gtest.h>

#include <QSet>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives an empty string for a file that cannot be opened, so callers that need the file must check
// for emptiness or compare with known contents.
std::string Czytaj(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Zapisz(const fs::path& p, const std::string& tresc)
{
    std::ofstream f(p, std::ios::binary);
    f << tresc;
}

// Short report for long contents: sizes and the first differing byte.
::testing::AssertionResult TeSameBajty(const std::string& jest, const std::string& ma)
{
    if (jest == ma) return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < jest.size() && i < ma.size() && jest[i] == ma[i]) ++i;
    return ::testing::AssertionFailure() << "sizes " << jest.size() << " and " << ma.size() << ", first difference at "
                                         << i << ": \"" << jest.substr(i, 40) << "\" instead of \"" << ma.substr(i, 40)
                                         << "\"";
}

QByteArray Bajty(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

// A fixed moment keeps expected entries independent of the clock.
const QDateTime kChwila(QDate(2024, 3, 5), QTime(7, 8, 9));

// Each test gets its own folder and the previous global path back afterwards, since KatalogRoboczy
// is shared by the whole test program.
class Log : public ::testing::Test {
protected:
    void SetUp() override
    {
        poprzedni_ = KatalogRoboczy;
        KatalogRoboczy = QString::fromStdString(katalog_.sciezka().string());
    }
    void TearDown() override { KatalogRoboczy = poprzedni_; }

    // Built from the temporary folder and not from KatalogRoboczy, so these paths still point
    // there when a test changes or clears the global.
    fs::path log() const { return katalog_ / "Proglog.txt"; }
    fs::path log2() const { return katalog_ / "Proglog2.txt"; }

    TymczasowyKatalog katalog_;
    QString poprzedni_;
};

std::string Wzorzec()
{
    const char* zrodla = std::getenv("TESSAVO_ZRODLA");
    // TESSAVO_ZRODLA names the source root when the path compiled into __FILE__ is not valid where
    // the tests run.
    const fs::path folder = zrodla ? fs::path(zrodla) / "tests/common" : fs::path(__FILE__).parent_path();
    return Czytaj(folder / "golden/wpis_logu.txt");
}

}  // namespace

TEST(WpisLogu, MatchesGoldenFileByteForByte)
{
    const std::string wzorzec = Wzorzec();
    // Without this check a missing file would show up as a confusing difference from an empty
    // string.
    ASSERT_FALSE(wzorzec.empty()) << "golden file not found";
    const QByteArray wpis = WpisLogu(QStringLiteral("Wykonano konwersję pliku"),
                                     QStringLiteral("Zażółć gęślą jaźń ŁÓDŹ"), QString(), kChwila,
                                     QStringLiteral("ver.2023.02"));
    EXPECT_EQ(wpis, Bajty(wzorzec));
}

TEST_F(Log, AppendsEntriesInCodePage1250WithTheProgramVersion)
{
    ZapiszLog(QStringLiteral("Wykonano konwersję pliku"), QStringLiteral("Zażółć gęślą jaźń ŁÓDŹ"), QString(), kChwila);
    // Fourteen hours after 07:08:09 is 21:08:09 on the same day, which also shows the 24-hour
    // clock.
    ZapiszLog(QString(), QStringLiteral("-----Uruchomiono program-----"), QString(), kChwila.addSecs(3600 * 14));

    std::string pierwszy = Wzorzec();
    ASSERT_FALSE(pierwszy.empty());
    const std::string wersja = "=" + WersjaProgramu().toStdString() + "=";
    // The golden entry holds a fixed version while ZapiszLog writes the running one, so the 13
    // characters "=ver.2023.02=" are swapped. If they were not found, replace would throw instead
    // of comparing the wrong text.
    pierwszy.replace(pierwszy.find("=ver.2023.02="), 13, wersja);
    const std::string drugi = "*********** Data: 05.03.2024 ************\r\n"
                              "*********** Godzina: 21:08:09 ***********\r\n"
                              "\r\n-----Uruchomiono program-----\r\n\r\n"
                              + wersja + std::string(28, '=') + "EOR\r\n\r\n";
    EXPECT_EQ(Czytaj(log()), pierwszy + drugi);
    EXPECT_FALSE(fs::exists(log2()));
}

TEST_F(Log, RotatesOnlyAboveTheLimitAndReplacesTheOlderPart)
{
    struct Przypadek {
        size_t rozmiar;
        bool obrocony;
    };
    // Both sides of the limit: 200000 bytes stay, 200001 rotate. The size is judged before the new
    // entry is added, since the first case ends above 200000 and is still not rotated.
    for (const Przypadek p : {Przypadek{200000, false}, Przypadek{200001, true}}) {
        SCOPED_TRACE(p.rozmiar);
        fs::remove(log());
        const std::string stary(p.rozmiar, 'x');
        Zapisz(log(), stary);
        // The older part spelt another way is still the one replaced.
        Zapisz(katalog_ / "proglog2.txt", "poprzednia czesc\r\n");

        ZapiszLog(QString(), QStringLiteral("nowy"), QString(), kChwila);

        const std::string wpis = WpisLogu(QString(), QStringLiteral("nowy"), QString(), kChwila, WersjaProgramu())
                                     .toStdString();
        if (p.obrocony) {
            EXPECT_TRUE(TeSameBajty(Czytaj(katalog_ / "proglog2.txt"), stary));
            EXPECT_EQ(Czytaj(log()), wpis);
        } else {
            EXPECT_EQ(Czytaj(katalog_ / "proglog2.txt"), "poprzednia czesc\r\n");
            EXPECT_TRUE(TeSameBajty(Czytaj(log()), stary + wpis));
        }
        // Needs a file system that tells letter case apart. Writing to Proglog2.txt beside an
        // existing proglog2.txt would leave two older parts.
        EXPECT_FALSE(fs::exists(log2())) << "a second spelling of the older part";
    }
}

TEST_F(Log, KeepsTheEntryWhenTheOlderPartCannotBeReplaced)
{
    const std::string stary(200001, 'x');
    Zapisz(log(), stary);
    // A folder with something in it under the name of the older part makes the rename fail. The
    // entry must then go to the end of the oversized log and not be lost.
    fs::create_directories(log2() / "zajety");
    ZapiszLog(QString(), QStringLiteral("nowy"), QString(), kChwila);
    EXPECT_TRUE(TeSameBajty(
        Czytaj(log()), stary + WpisLogu(QString(), QStringLiteral("nowy"), QString(), kChwila, WersjaProgramu()).toStdString()));
}

TEST_F(Log, AnUnwritableLogNeitherThrowsNorStopsTheCaller)
{
    Zapisz(katalog_ / "plik", "to nie katalog");
    fs::create_directories(katalog_ / "zlog" / "Proglog.txt");
    // Three ways to fail: the working folder does not exist, it is a plain file, or the log's own
    // name is taken by a folder.
    const fs::path przypadki[] = {katalog_ / "brak" / "folderu", katalog_ / "plik", katalog_ / "zlog"};
    for (const fs::path& folder : przypadki) {
        SCOPED_TRACE(folder.string());
        KatalogRoboczy = QString::fromStdString(folder.string());
        // Set only after the call returns, so it proves that control came back to the caller.
        bool dalej = false;
        EXPECT_NO_THROW({
            ZapiszLog(QString(), QStringLiteral("wpis"), QString());
            dalej = true;
        });
        EXPECT_TRUE(dalej);
    }
    // Logging must not create the missing working folder as a side effect.
    EXPECT_FALSE(fs::exists(katalog_ / "brak"));
    EXPECT_TRUE(fs::is_directory(katalog_ / "zlog" / "Proglog.txt"));
}

TEST_F(Log, WithoutAWorkingFolderWritesNothingIntoTheCurrentFolder)
{
    const fs::path biezacy = fs::current_path();
    // With an empty working folder a bare "Proglog.txt" would resolve against the current folder,
    // so that is moved to where log() can see a stray file.
    fs::current_path(katalog_.sciezka());
    KatalogRoboczy.clear();
    ZapiszLog(QString(), QStringLiteral("wpis"), QString());
    fs::current_path(biezacy);
    EXPECT_FALSE(fs::exists(log()));
}

TEST_F(Log, TwoProcessesAppendWholeEntriesAcrossARotation)
{
    // Just below the limit, so one of the processes rotates the log midway.
    const std::string poczatek(199000, 'x');
    // 1000 bytes are left below the limit and the two header lines of an entry alone take 86, so a
    // dozen entries pass it. All 200 together stay far below a second limit, so the log rotates
    // once.
    Zapisz(log(), poczatek);
    constexpr int kWpisow = 100;

    // The pipe is a starting gate that makes the children write at the same time. A read ends only
    // when every copy of the write end is closed, which is why each child closes its own first.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t dzieci[2];
    for (int p = 0; p < 2; ++p) {
        dzieci[p] = ::fork();
        ASSERT_GE(dzieci[p], 0);
        // A child must leave through _exit: a normal return would run the rest of the test and the
        // fixture's cleanup in a second process.
        if (dzieci[p] == 0) {
            ::close(start[1]);
            char c;
            (void)!::read(start[0], &c, 1);  // released when the parent closes its end
            for (int i = 0; i < kWpisow; ++i)
                ZapiszLog(QString(), QStringLiteral("proces %1 wpis %2").arg(p).arg(i), QString(), kChwila);
            ::_exit(0);
        }
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t d : dzieci) {
        int status = 0;
        ASSERT_EQ(::waitpid(d, &status, 0), d);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::string starsza = Czytaj(log2());
    // Also proves that the rotation happened, because without it Proglog2.txt is missing and reads
    // as empty.
    ASSERT_EQ(starsza.compare(0, poczatek.size(), poczatek), 0) << "the older part starts with the old log";
    // Older part first, so the entries of each process stand in the order they were written.
    const std::string wpisy = starsza.substr(poczatek.size()) + Czytaj(log());

    // Each entry found is taken out of the set, so a repeated one fails just like an unknown or
    // mixed-up one, and what remains at the end was lost.
    QSet<QByteArray> oczekiwane;
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kWpisow; ++i)
            oczekiwane.insert(WpisLogu(QString(), QStringLiteral("proces %1 wpis %2").arg(p).arg(i), QString(), kChwila,
                                       WersjaProgramu()));
    const std::string koniec = "EOR\r\n\r\n";
    int ostatni[2] = {-1, -1};
    size_t poz = 0;
    int policzone = 0;
    // Walks from one end mark to the next; each piece must be a whole expected entry, so bytes of
    // two writers mixed together cannot pass.
    while (poz < wpisy.size()) {
        const size_t k = wpisy.find(koniec, poz);
        ASSERT_NE(k, std::string::npos) << "a cut entry at " << poz;
        const QByteArray wpis = Bajty(wpisy.substr(poz, k + koniec.size() - poz));
        ASSERT_TRUE(oczekiwane.remove(wpis)) << "unexpected or repeated entry: " << wpis.toStdString();
        const int p = wpis.contains("proces 0") ? 0 : 1;
        // Takes the number between "wpis " and the line end: "proces 1 wpis 42\r\n" gives 42.
        const int i = wpis.mid(wpis.indexOf("wpis ") + 5).split('\r').first().toInt();
        // Starting from -1 lets entry 0 pass. The two processes may interleave freely, but each
        // one's numbers must grow.
        EXPECT_GT(i, ostatni[p]) << "entries of one process out of order";
        ostatni[p] = i;
        ++policzone;
        poz = k + koniec.size();
    }
    EXPECT_EQ(policzone, 2 * kWpisow);
    EXPECT_TRUE(oczekiwane.isEmpty());
}

namespace {

// True once the process sleeps in fcntl (waiting for a lock).
bool CzekaNaBlokade(pid_t pid)
{
    // Gives up after 4000 waits of 2.5 ms, about ten seconds.
    for (int i = 0; i < 4000; ++i) {
        // Opened anew each time, since the file shows the state at the moment it is read. Its
        // first word is the number of the system call the process is blocked in.
        std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
        std::string numer;
        if (f >> numer && numer == "72") return true;  // fcntl on x86-64
        ::usleep(2500);
    }
    return false;
}

}  // namespace

TEST_F(Log, AWriterThatWaitedThroughARotationWritesIntoTheNewLog)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "reads the x86-64 system call number";
#endif
    // Above the limit, so the child too has reason to rotate when it gets the lock. Acting on that
    // old finding would move the short new log over the older part.
    const std::string stary(200001, 'x');
    Zapisz(log(), stary);
    // Held by pointer so that the lock can be released at a chosen moment, after the rename.
    auto inny = std::make_unique<tessavo::pliki::BlokadaPliku>(log(), tessavo::pliki::BlokadaPliku::Rodzaj::Wylaczna);
    ASSERT_TRUE(inny->zablokowana());
    const pid_t dziecko = ::fork();
    ASSERT_GE(dziecko, 0);
    if (dziecko == 0) {
        ::close(inny->deskryptor());  // the lock belongs to the "other workstation" only
        ZapiszLog(QString(), QStringLiteral("czekajacy"), QString(), kChwila);
        ::_exit(0);
    }
    if (!CzekaNaBlokade(dziecko)) {
        ::kill(dziecko, SIGKILL);
        ::waitpid(dziecko, nullptr, 0);
        // Without seeing the child blocked, the test could not tell the awaited order of events
        // from a lucky one, so it is skipped.
        GTEST_SKIP() << "cannot see the child waiting for the lock";
    }
    // The other workstation rotates and starts a fresh log while the child waits.
    fs::rename(log(), log2());
    Zapisz(log(), "nowy\r\n");
    // The rename keeps the same file under its new name, so a descriptor the child opened earlier
    // now leads to Proglog2.txt. After waking it must go to the file that bears the log's name
    // now.
    inny.reset();
    int status = 0;
    ASSERT_EQ(::waitpid(dziecko, &status, 0), dziecko);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_TRUE(TeSameBajty(Czytaj(log2()), stary)) << "the older part is kept whole";
    EXPECT_EQ(Czytaj(log()),
              "nowy\r\n"
                  + WpisLogu(QString(), QStringLiteral("czekajacy"), QString(), kChwila, WersjaProgramu()).toStdString());
}
