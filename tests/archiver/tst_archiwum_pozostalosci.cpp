// What killed runs leave and what an archive must not hold: a killed
// restore's hidden folder and an archive's temporary files are removed by the
// next run once no run holds them (a live run's are kept), nothing else of a
// like name is touched, and lock files never go into an archive. System
// errors reach the user in Polish.
#include "Archiwum.h"
#include "Procesy.h"
#include "TymczasowyKatalog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace ar = tessavo::archiwum;

namespace {

void pisz(const fs::path& p, const std::string& tresc)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << tresc;
}

// The entry names of an archive, as unzip lists them.
std::set<std::string> pozycje(const fs::path& zip)
{
    std::set<std::string> wynik;
    FILE* f = ::popen(("unzip -Z1 '" + zip.string() + "'").c_str(), "r");
    if (!f) return wynik;
    char linia[4096];
    while (std::fgets(linia, sizeof linia, f)) {
        std::string l = linia;
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        wynik.insert(l);
    }
    ::pclose(f);
    return wynik;
}

// A live run's hold on its temporary file or folder.
struct Trzymany {
    explicit Trzymany(const fs::path& p) : fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ADD_FAILURE() << "cannot hold " << p;
    }
    ~Trzymany()
    {
        if (fd >= 0) ::close(fd);
    }
    int fd;
};

}  // namespace

// The tables' locks ("N_reje24.lck" made by archiving itself, the settings'
// and counters' locks) stay out of every archive; the data goes in.
TEST(ArchiwumPozostalosci, PlikiBlokadNieTrafiajaDoArchiwum)
{
    TymczasowyKatalog k;
    const fs::path dane = k / "dane";
    pisz(dane / "N_reje24.dbf", std::string(600, 'r'));
    pisz(dane / "Towary.dbf", std::string(300, 't'));
    pisz(dane / "CONFIG.INI.lck", "");
    pisz(dane / "NumerKP.LCK", "");
    pisz(dane / "poczekalnia2" / "p.lck", "");
    pisz(dane / "poczekalnia2" / "p.dbf", "p");
    ar::Archiwizuj(dane, k / "a.zip");
    // the first run made the year's lock file in the folder it archived
    ASSERT_TRUE(fs::exists(dane / "N_reje24.lck"));
    ar::Archiwizuj(dane, k / "b.zip");
    const std::set<std::string> oczekiwane{"N_reje24.dbf", "Towary.dbf", "poczekalnia2/", "poczekalnia2/p.dbf"};
    EXPECT_EQ(pozycje(k / "a.zip"), oczekiwane);
    EXPECT_EQ(pozycje(k / "b.zip"), oczekiwane);
}

// A restore killed while it extracts leaves its hidden folder beside the data
// folder; the next run removes it, and the data folder is as it was.
TEST(ArchiwumPozostalosci, ZabiteOdtworzenieSprzataNastepnyPrzebieg)
{
    TymczasowyKatalog k;
    for (int i = 0; i < 200; ++i) {
        std::string t(60000, ' ');
        for (size_t j = 0; j < t.size(); ++j) t[j] = char('a' + (j * 7 + size_t(i)) % 26);
        pisz(k / "nowe" / (std::to_string(i) + ".dbf"), t);
    }
    ar::Archiwizuj(k / "nowe", k / "a.zip");
    const fs::path dane = k / "program" / "dane";
    pisz(dane / "d.txt", "stare");

    const auto pozostalosci = [&] {
        std::vector<fs::path> w;
        for (const auto& e : fs::directory_iterator(k / "program"))
            if (e.path().filename().string().rfind(".dane.odtwarzanie.", 0) == 0) w.push_back(e.path());
        return w;
    };
    const pid_t pid = Dziecko([&] { ar::Dearchiwizuj(dane, k / "a.zip"); });
    ASSERT_GT(pid, 0);
    // killed as soon as it has begun to extract
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pozostalosci().empty() && std::chrono::steady_clock::now() < koniec)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ::kill(pid, SIGKILL);
    int stan = 0;
    ::waitpid(pid, &stan, 0);
    ASSERT_TRUE(WIFSIGNALED(stan)) << "the restore ended before it could be killed";
    ASSERT_EQ(pozostalosci().size(), 1u);
    EXPECT_TRUE(fs::exists(dane / "d.txt"));

    // archiving that data folder is the next run of the archiver
    ar::Archiwizuj(dane, k / "b.zip");
    EXPECT_TRUE(pozostalosci().empty());
    EXPECT_TRUE(fs::exists(dane / "d.txt"));
}

// A live run's folder or file is kept, one no run holds is removed, and names
// that only look alike are never touched.
TEST(ArchiwumPozostalosci, TylkoNieTrzymanePozostalosciZnikaja)
{
    TymczasowyKatalog k;
    const fs::path dane = k / "program" / "dane";
    pisz(dane / "d.txt", "dane");
    pisz(k / "nowe" / "n.txt", "nowe");
    ar::Archiwizuj(k / "nowe", k / "a.zip");

    const fs::path program = k / "program";
    pisz(program / ".dane.odtwarzanie.AbC123" / "N_reje24.dbf", "pół");
    pisz(program / ".dane.odtwarzanie.Zyx987" / "x.dbf", "żywy");
    pisz(program / ".dane.odtwarzanie.krotk" / "x", "");     // not a name of ours
    pisz(program / ".inne.odtwarzanie.AbC123" / "x", "");    // another folder's
    pisz(program / "dane.odtwarzanie.AbC123" / "x", "");     // not hidden
    pisz(k / "cel" / ".arch.zip.Qw12Er", "");
    pisz(k / "cel" / ".arch.zip.Qw12Er.Ty34Ui", "połowa");
    pisz(k / "cel" / ".stare.ZIP.Pl0987", "dawne");
    pisz(k / "cel" / ".zywe.zip.Mn45Bv", "");
    pisz(k / "cel" / ".zywe.zip.Mn45Bv.Gh67Jk", "w toku");
    pisz(k / "cel" / "arch.zip.Qw12Er", "not hidden");
    pisz(k / "cel" / ".notatki.txt.Qw12Er", "cudze");
    {
        const Trzymany odtwarzanie(program / ".dane.odtwarzanie.Zyx987");
        const Trzymany archiwum(k / "cel" / ".zywe.zip.Mn45Bv");
        ar::Archiwizuj(dane, k / "cel" / "arch.zip");
        ar::Dearchiwizuj(dane, k / "a.zip");
    }
    EXPECT_FALSE(fs::exists(program / ".dane.odtwarzanie.AbC123"));
    EXPECT_FALSE(fs::exists(k / "cel" / ".arch.zip.Qw12Er"));
    EXPECT_FALSE(fs::exists(k / "cel" / ".arch.zip.Qw12Er.Ty34Ui"));
    EXPECT_FALSE(fs::exists(k / "cel" / ".stare.ZIP.Pl0987"));
    for (const fs::path& p :
         {program / ".dane.odtwarzanie.Zyx987" / "x.dbf", program / ".dane.odtwarzanie.krotk" / "x",
          program / ".inne.odtwarzanie.AbC123" / "x", program / "dane.odtwarzanie.AbC123" / "x",
          k / "cel" / ".zywe.zip.Mn45Bv", k / "cel" / ".zywe.zip.Mn45Bv.Gh67Jk", k / "cel" / "arch.zip.Qw12Er",
          k / "cel" / ".notatki.txt.Qw12Er", k / "cel" / "arch.zip", dane / "n.txt"})
        EXPECT_TRUE(fs::exists(p)) << p;
}

// A system error is told in Polish, with the system's own words after it.
TEST(ArchiwumPozostalosci, BladSystemuPoPolsku)
{
    TymczasowyKatalog k;
    pisz(k / "dane" / "d.txt", "dane");
    fs::create_directories(k / "arch.zip" / "zajete");  // a folder where the archive should go
    try {
        ar::Archiwizuj(k / "dane", k / "arch.zip");
        FAIL() << "archived over a folder";
    } catch (const ar::BladArchiwizacji& e) {
        const std::string t = e.what();
        EXPECT_NE(t.find("Nie można zapisać archiwum " + (k / "arch.zip").string() + ": "), std::string::npos) << t;
        EXPECT_NE(t.find(" (" + std::string(std::strerror(EISDIR)) + ")"), std::string::npos) << t;
        EXPECT_EQ(t.find("Is a directory:"), std::string::npos) << t;
    }
    EXPECT_TRUE(fs::exists(k / "arch.zip" / "zajete"));
}
