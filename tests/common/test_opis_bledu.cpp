// System errors in the user's words: the errors a user meets with files get
// Polish words with the system's own text after them; any other keeps the
// system's text; a failed save names the file with the Polish words and
// leaves the old file.
#include "GranicaPliku.h"
#include "Pliki.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pl = tessavo::pliki;
namespace fs = std::filesystem;

TEST(OpisBledu, ZnaneBledyPoPolskuZTekstemSystemu)
{
    const struct {
        int kod;
        const char* polski;
    } przypadki[] = {
        {ENOSPC, "brak miejsca na dysku"},
        {ENOENT, "nie ma takiego pliku ani folderu"},
        {EACCES, "brak uprawnień"},
        {EROFS, "dysk jest tylko do odczytu"},
        {EISDIR, "to jest folder, nie plik"},
        {EDQUOT, "wyczerpany przydział miejsca na dysku"},
    };
    for (const auto& p : przypadki) {
        const std::string oczekiwany = std::string(p.polski) + " (" + std::strerror(p.kod) + ")";
        EXPECT_EQ(pl::opisBledu(p.kod), oczekiwany);
        EXPECT_EQ(pl::opisBledu(std::make_error_code(std::errc(p.kod))), oczekiwany);
    }
    // anything else: the system's words alone
    EXPECT_EQ(pl::opisBledu(EPROTO), std::strerror(EPROTO));
}

TEST(OpisBledu, NieudanyZapisNazywaPlikPoPolsku)
{
    const fs::path cel = fs::temp_directory_path() / "tessavo-brak-folderu-opisu" / "plik.txt";
    try {
        pl::zapiszAtomowo(cel, "treść");
        FAIL() << "saved into a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Nie można zapisać pliku " + cel.string() + ": nie ma takiego pliku ani folderu ("
                                             + std::strerror(ENOENT) + ")");
    }
}

namespace {

std::string Tresc(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<std::string> Pliki(const fs::path& folder)
{
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(folder)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

}  // namespace

// A file written piece by piece: a write that fails half way is told in
// Polish naming the file, and like a file never committed it leaves the old
// one as it was and nothing beside it.
TEST(ZapisAtomowy, APieceThatCannotBeWrittenKeepsTheOldFile)
{
    const fs::path folder = fs::temp_directory_path() / ("tessavo-zapis-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path cel = folder / "plik.xml";
    std::ofstream(cel) << "stary";
    {
        pl::ZapisAtomowy z(cel);
        z.dopisz("nowy, nigdy zatwierdzony");
    }
    EXPECT_EQ(Tresc(cel), "stary");
    EXPECT_EQ(Pliki(folder), std::vector<std::string>{"plik.xml"});
    try {
        pl::ZapisAtomowy z(cel);
        const GranicaPliku limit(4096);
        z.dopisz(std::string(1000, 'a'));
        z.dopisz(std::string(8192, 'b'));
        FAIL() << "wrote past the limit";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Nie można zapisać pliku " + cel.string() + ": plik jest za duży ("
                                             + std::strerror(EFBIG) + ")");
    }
    EXPECT_EQ(Tresc(cel), "stary");
    EXPECT_EQ(Pliki(folder), std::vector<std::string>{"plik.xml"});
    {
        pl::ZapisAtomowy z(cel);
        z.dopisz("no");
        z.dopisz("wy");
        z.zatwierdz();
    }
    EXPECT_EQ(Tresc(cel), "nowy");
    EXPECT_EQ(Pliki(folder), std::vector<std::string>{"plik.xml"});
    fs::remove_all(folder);
}

// A writer still at work holds its piece: another's sweep for leftovers, even
// one that counts any age as old, leaves it, and the write ends whole.
TEST(ZapisAtomowy, APieceBeingWrittenIsNoLeftover)
{
    const fs::path folder = fs::temp_directory_path() / ("tessavo-zapis-trwa-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path cel = folder / "plik.xml";
    {
        pl::ZapisAtomowy z(cel);
        z.dopisz("w trakcie");
        EXPECT_TRUE(pl::usunPozostawione(cel, std::chrono::seconds(0)).empty());
        EXPECT_EQ(Pliki(folder).size(), 1u);
        z.zatwierdz();
    }
    EXPECT_EQ(Tresc(cel), "w trakcie");
    fs::remove_all(folder);
}
