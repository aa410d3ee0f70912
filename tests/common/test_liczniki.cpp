/*
 * Checks the number counters, the value history and the file helpers on real files, some of it
 * with two processes competing. The Liczniki fixture points the global KatalogDanych at a
 * temporary folder, so counter functions that take no path work on files the test can prepare and
 * read back directly. Tests of contention fork two children, collect their numbers through files
 * and look for duplicates or gaps. The last test tries the file lock on its own, without the
 * fixture.
 */
#include "Katalogi.h"
#include "Liczniki.h"
#include "Pliki.h"
#include "TymczasowyKatalog.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Czytaj(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Replaces the whole content; the stream closes on return, so the function under test finds the
// file complete.
void Zapisz(const fs::path& p, const std::string& tresc)
{
    std::ofstream f(p, std::ios::binary);
    f << tresc;
}

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

// Counts every entry directly in the folder, subfolders included, which is how leftover temporary
// files are noticed.
int PlikowW(const fs::path& folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto& w : fs::directory_iterator(folder)) ++n;
    return n;
}

class Liczniki : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global is saved and later restored, so that other tests do not inherit the path of
        // this test's folder.
        poprzedni_ = KatalogDanych;
        KatalogDanych = Q(dane_.sciezka());
    }
    void TearDown() override { KatalogDanych = poprzedni_; }

    fs::path kp() const { return dane_ / "NumerKP.txt"; }
    fs::path towar() const { return dane_ / "OstTowar.txt"; }

    // Runs `praca` in two processes at once; each writes its numbers to a file.
    std::vector<qint64> WDwochProcesach(const std::function<qint64()>& praca, int ile)
    {
        // The pipe is a starting gate. Nobody writes to it: each child blocks in read until the
        // parent closes the last write end, and both then start together. A child must close its
        // own copy of the write end first, or end of file would never arrive.
        int start[2];
        EXPECT_EQ(::pipe(start), 0);
        pid_t dzieci[2];
        for (int p = 0; p < 2; ++p) {
            dzieci[p] = ::fork();
            if (dzieci[p] == 0) {
                ::close(start[1]);
                char c;
                (void)!::read(start[0], &c, 1);
                std::ofstream wy(wyniki_ / ("proces" + std::to_string(p)));
                int kod = 0;
                // An exception becomes exit code 1, which the parent checks; it must not travel up
                // into the child's copy of the test runner.
                try {
                    for (int i = 0; i < ile; ++i) wy << praca() << '\n';
                } catch (...) {
                    kod = 1;
                }
                // _exit runs no destructors and flushes no streams, so without this the buffered
                // numbers would be lost.
                wy.close();
                ::_exit(kod);
            }
        }
        ::close(start[0]);
        ::close(start[1]);
        std::vector<qint64> numery;
        for (int p = 0; p < 2; ++p) {
            int status = 0;
            // Each child is awaited before its file is read. The numbers are joined process by
            // process, so callers must not expect them in order.
            EXPECT_EQ(::waitpid(dzieci[p], &status, 0), dzieci[p]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            std::ifstream we(wyniki_ / ("proces" + std::to_string(p)));
            for (qint64 n; we >> n;) numery.push_back(n);
        }
        return numery;
    }

    TymczasowyKatalog dane_;
    // Kept apart from dane_, so the result files never mix with the files under test.
    TymczasowyKatalog wyniki_;
    QString poprzedni_;
};

}  // namespace

TEST_F(Liczniki, FirstCashReceiptNumberOnAMissingFileIsZero)
{
    // The file holds the next number to hand out: the call returns the stored value and writes
    // back one more. A missing file counts as 0, so the first call returns 0 and leaves "1".
    EXPECT_EQ(PobierzNumerKP(), 0);
    EXPECT_EQ(Czytaj(kp()), "1");
    EXPECT_EQ(PobierzNumerKP(), 1);
    EXPECT_EQ(Czytaj(kp()), "2");
    // Sets the next number to be given, not the last one used, so the following call returns 15
    // itself.
    ZapiszNumerKP(15);
    EXPECT_EQ(Czytaj(kp()), "15");
    EXPECT_EQ(PobierzNumerKP(), 15);
    EXPECT_EQ(Czytaj(kp()), "16");
}

TEST_F(Liczniki, ReadsTheFirstLineOfAFileSpeltAnyWay)
{
    // Blanks around the number are ignored, and so is anything after the first line; the rewrite
    // keeps the number alone.
    Zapisz(dane_ / "NUMERKP.TXT", " 41 \r\ncokolwiek\r\n");
    EXPECT_EQ(PobierzNumerKP(), 41);
    EXPECT_EQ(Czytaj(dane_ / "NUMERKP.TXT"), "42");
    EXPECT_FALSE(fs::exists(kp())) << "the existing spelling is the one written";

    Zapisz(dane_ / "osttowar.txt", "1234\n");
    EXPECT_EQ(OstatniTowar(), 1234);
}

TEST_F(Liczniki, AFileWithoutANumberIsAnErrorAndIsLeftAsItWas)
{
    // The last value is the largest 64-bit integer. It can be read, but the number after it cannot
    // be stored, so PobierzNumerKP must refuse it while the goods counter, which adds nothing on
    // reading, is left out of that case below.
    for (const std::string tresc : {"", "abc", "12a", "99999999999999999999", "9223372036854775807"}) {
        SCOPED_TRACE(tresc);
        Zapisz(kp(), tresc);
        Zapisz(towar(), tresc);
        EXPECT_THROW(PobierzNumerKP(), BladLicznika);
        EXPECT_EQ(Czytaj(kp()), tresc);
        if (tresc != "9223372036854775807") {
            EXPECT_THROW(OstatniTowar(), BladLicznika);
        }
    }
}

TEST_F(Liczniki, GoodsCounterReadsZeroWhenMissingAndStoresTheGivenNumber)
{
    // Unlike the receipt counter, this one holds the last number used, and reading does not
    // advance it.
    EXPECT_EQ(OstatniTowar(), 0);
    EXPECT_FALSE(fs::exists(towar())) << "reading creates nothing";
    ZapiszOstatniTowar(123);
    EXPECT_EQ(Czytaj(towar()), "123");
    EXPECT_EQ(OstatniTowar(), 123);
}

TEST_F(Liczniki, AMissingDataFolderIsAnErrorNotACrash)
{
    KatalogDanych = Q(dane_ / "brak");
    EXPECT_THROW(PobierzNumerKP(), BladLicznika);
    EXPECT_THROW(ZapiszNumerKP(5), BladLicznika);
    EXPECT_THROW(ZapiszOstatniTowar(5), BladLicznika);
    // Reading still gives 0 in a missing folder, the same as for a missing file; the calls that
    // must write are the ones that throw.
    EXPECT_EQ(OstatniTowar(), 0);
    KatalogDanych.clear();
    EXPECT_THROW(PobierzNumerKP(), BladLicznika);
}

TEST_F(Liczniki, TwoProcessesNeverGetTheSameCashReceiptNumber)
{
    // Two times 200 calls from an empty start must yield exactly 0 to 399. After sorting, a
    // duplicate or a gap moves some value away from its index.
    auto numery = WDwochProcesach([] { return PobierzNumerKP(); }, 200);
    ASSERT_EQ(numery.size(), 400u);
    std::sort(numery.begin(), numery.end());
    for (qint64 i = 0; i < 400; ++i) ASSERT_EQ(numery[size_t(i)], i) << "a number given twice or lost";
    EXPECT_EQ(Czytaj(kp()), "400");
}

TEST_F(Liczniki, TwoProcessesHoldingTheGoodsCounterNeverTakeTheSameCode)
{
    auto kody = WDwochProcesach(
        [] {
            // Reading and storing are separate calls here, so the lock has to span both. Without
            // it two processes could both read 7 and both take 8. It is released when the lambda
            // returns, after the store.
            BlokadaOstatniegoTowaru blokada;
            // A failed lock ends the child with code 1, so the test cannot pass by luck without
            // locking.
            if (!blokada.zablokowana()) throw BladLicznika("brak blokady");
            const qint64 kod = OstatniTowar() + 1;
            ZapiszOstatniTowar(kod);
            return kod;
        },
        150);
    ASSERT_EQ(kody.size(), 300u);
    EXPECT_EQ(std::set<qint64>(kody.begin(), kody.end()).size(), 300u);
    EXPECT_EQ(Czytaj(towar()), "300");
}

TEST_F(Liczniki, HistoryPutsANewValueFirstAndKeepsThirtyLines)
{
    const fs::path plik = dane_ / "PrzyczynaKorekty.txt";
    EXPECT_TRUE(DopiszDoHistorii(Q(plik), QStringLiteral("  Błędna cena ")));
    // The value is trimmed and stored in CP1250, where ł is B3 and ę is EA. The literal is split
    // because the d after \xEA would be read as a further hex digit.
    EXPECT_EQ(Czytaj(plik), "B\xB3\xEA" "dna cena\r\n");

    std::string linie;
    for (int i = 1; i <= 30; ++i) linie += "wartosc " + std::to_string(i) + "\n";
    Zapisz(plik, linie);
    EXPECT_TRUE(DopiszDoHistorii(Q(plik), QStringLiteral("nowa")));
    std::string oczekiwane = "nowa\r\n";
    // The file already holds 30 lines, so the new one in front pushes out "wartosc 30". The
    // rewrite also turns bare LF into CR LF.
    for (int i = 1; i <= 29; ++i) oczekiwane += "wartosc " + std::to_string(i) + "\r\n";
    EXPECT_EQ(Czytaj(plik), oczekiwane) << "the 31st line is dropped";
}

TEST_F(Liczniki, HistoryKeepsTheOrderOfAValueItHoldsButSavesTheFile)
{
    const fs::path plik = dane_ / "P_19A.txt";
    std::string linie, crlf;
    for (int i = 1; i <= 20; ++i) {
        // Both sides are trimmed for the comparison, so "dwunasta " matches this line, which still
        // keeps its own blanks and its place. The switch to CR LF is the sign that the file was
        // saved.
        const std::string l = i == 12 ? "  dwunasta  " : "linia " + std::to_string(i);
        linie += l + "\n";
        crlf += l + "\r\n";
    }
    Zapisz(plik, linie);
    EXPECT_TRUE(DopiszDoHistorii(Q(plik), QStringLiteral("dwunasta ")));
    EXPECT_EQ(Czytaj(plik), crlf);
}

TEST_F(Liczniki, HistoryLeavesTheFileAloneForABlankValue)
{
    const fs::path plik = dane_ / "P_19A.txt";
    Zapisz(plik, "a\nb\n");
    // A blank value counts as success without a rewrite: the bare LF endings survive.
    EXPECT_TRUE(DopiszDoHistorii(Q(plik), QStringLiteral("   ")));
    EXPECT_EQ(Czytaj(plik), "a\nb\n");
    EXPECT_FALSE(DopiszDoHistorii(Q(dane_ / "brak" / "x.txt"), QStringLiteral("a")));
}

TEST_F(Liczniki, CopyReplacesTheDestinationAndReportsFailure)
{
    Zapisz(dane_ / "Zrodlo.DBF", std::string("\x03zawartosc\x1A", 11));
    // Longer than the source on purpose, so a copy that failed to cut the old tail would be
    // caught.
    Zapisz(dane_ / "cel.dbf", "stara, dluzsza zawartosc celu");
    // Both paths differ from the disk in letter case. The source must be found and the existing
    // cel.dbf replaced, with no second file called CEL.DBF.
    EXPECT_TRUE(KopiujPlik(Q(dane_ / "zrodlo.dbf"), Q(dane_ / "CEL.DBF")));
    EXPECT_EQ(Czytaj(dane_ / "cel.dbf"), std::string("\x03zawartosc\x1A", 11));
    EXPECT_FALSE(fs::exists(dane_ / "CEL.DBF"));

    struct Przypadek {
        const char* nazwa;
        fs::path zrodlo, cel;
    };
    fs::create_directories(dane_ / "katalog");
    const Przypadek przypadki[] = {
        {"missing source", dane_ / "brak.dbf", dane_ / "cel.dbf"},
        {"source is a folder", dane_ / "katalog", dane_ / "cel.dbf"},
        {"missing destination folder", dane_ / "cel.dbf", dane_ / "brak" / "x.dbf"},
        {"destination is a folder", dane_ / "cel.dbf", dane_ / "katalog"},
    };
    // After each failure the earlier content must still be there, and the folder must hold just
    // Zrodlo.DBF, cel.dbf and katalog.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_FALSE(KopiujPlik(Q(p.zrodlo), Q(p.cel)));
        EXPECT_EQ(Czytaj(dane_ / "cel.dbf"), std::string("\x03zawartosc\x1A", 11));
        EXPECT_TRUE(fs::is_directory(dane_ / "katalog"));
        EXPECT_EQ(PlikowW(dane_.sciezka()), 3) << "no temporary file left";
    }
}

TEST_F(Liczniki, ACopyThatFailsHalfWayLeavesTheOldDestination)
{
    Zapisz(dane_ / "duzy.dbf", std::string(100000, 'd'));
    Zapisz(dane_ / "cel.dbf", "stary cel");
    // The size limit is set in a child because it stays with the process; lowering the hard limit
    // here would hamper every later test.
    const pid_t dziecko = ::fork();
    ASSERT_GE(dziecko, 0);
    if (dziecko == 0) {
        // The disk "fills up" after 10000 bytes of any file written.
        ::signal(SIGXFSZ, SIG_IGN);
        // With the signal ignored, a write past 10000 bytes returns an error instead of killing
        // the child, so KopiujPlik gets to handle it. Exit code 0 means that the copy reported
        // failure, as it should.
        const rlimit limit{10000, 10000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(KopiujPlik(Q(dane_ / "duzy.dbf"), Q(dane_ / "cel.dbf")) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(dziecko, &status, 0), dziecko);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed copy was reported as done";
    EXPECT_EQ(Czytaj(dane_ / "cel.dbf"), "stary cel");
    EXPECT_EQ(PlikowW(dane_.sciezka()), 2) << "no temporary file left";
}

TEST_F(Liczniki, FileSizeIsMinusOneForWhatIsNotAFile)
{
    // An empty file has size 0, so -1 stays free to mean a missing path or a folder.
    Zapisz(dane_ / "Trzy.TXT", "abc");
    Zapisz(dane_ / "pusty", "");
    fs::create_directories(dane_ / "katalog");
    struct Przypadek {
        const char* nazwa;
        qint64 rozmiar;
    };
    for (const auto& p : {Przypadek{"trzy.txt", 3}, Przypadek{"pusty", 0}, Przypadek{"brak", -1},
                          Przypadek{"katalog", -1}}) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(RozmiarPliku(Q(dane_ / p.nazwa)), p.rozmiar);
    }
}

// "Busy" only when another holder has the lock; a file that cannot be opened
// (here a folder in its place) is not busy, so callers name the file instead.
TEST(BlokadaPliku, ZajetaTylkoGdyTrzymaInny)
{
    using tessavo::pliki::BlokadaPliku;
    TymczasowyKatalog tmp;
    const fs::path plik = tmp.sciezka() / "x.lck";
    {
        const BlokadaPliku wolna(plik, BlokadaPliku::Rodzaj::Wylaczna, false);
        EXPECT_TRUE(wolna.zablokowana());
        EXPECT_FALSE(wolna.zajeta());
        // Taken by the same process, yet refused at once. A classic POSIX record lock belongs to
        // the process and would be granted again, so changing the kind of lock would break this.
        const BlokadaPliku druga(plik, BlokadaPliku::Rodzaj::Wylaczna, false);
        EXPECT_FALSE(druga.zablokowana());
        EXPECT_TRUE(druga.zajeta());
    }
    fs::create_directory(tmp.sciezka() / "folder.lck");
    const BlokadaPliku folder(tmp.sciezka() / "folder.lck", BlokadaPliku::Rodzaj::Wylaczna, false);
    EXPECT_FALSE(folder.zablokowana());
    EXPECT_FALSE(folder.zajeta());
    // A missing parent folder is likewise a failure to open, not a sign of another holder.
    const BlokadaPliku brak(tmp.sciezka() / "nie ma" / "x.lck", BlokadaPliku::Rodzaj::Wylaczna, false);
    EXPECT_FALSE(brak.zablokowana());
    EXPECT_FALSE(brak.zajeta());
}
