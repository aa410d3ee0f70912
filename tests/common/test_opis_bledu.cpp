// System errors in the user's words: the errors a user meets with files get
// Polish words with the system's own text after them; any other keeps the
// system's text; a failed save names the file with the Polish words.
#include "Pliki.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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
