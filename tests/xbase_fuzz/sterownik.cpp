// Runs the table fuzz target on the files named on the command line, every
// phase on every file, so that its seeds and its findings stay regression tests.
// A table whose header counts more records than the file holds must moreover be
// refused as damaged by every opening, and stay as it was.
#include "Rekord.h"
#include "Tabela.h"
#include "TagiTabel.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar);
extern bool fuzzWszystkieFazy;

namespace {

namespace fs = std::filesystem;
using namespace tessavo::xbase;

std::string czytaj(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// False when a cut table was opened or changed.
bool ucietaOdrzucona(const std::string& wejscie, const char* nazwa)
{
    const std::string dbf = wejscie.substr(0, wejscie.find("\n#NSX#\n"));
    uint64_t pelnych;
    uint32_t liczba;
    try {
        const Struktura s = Struktura::zNaglowka(std::string_view(dbf).substr(0, 65535 + 32), dbf.size(), nazwa);
        pelnych = (dbf.size() - static_cast<uint64_t>(s.dlugoscNaglowka())) / static_cast<uint64_t>(s.dlugoscRekordu());
        std::memcpy(&liczba, dbf.data() + 4, 4);
    } catch (const BladXbase&) {
        return true;  // not a table at all
    }
    if (liczba <= pelnych) return true;
    const fs::path k = fs::temp_directory_path() / ("tessavo-ucieta-" + std::to_string(::getpid()));
    fs::create_directories(k);
    const fs::path p = k / "tabela.dbf";
    bool dobrze = true;
    for (int sposob = 0; sposob < 3; ++sposob) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << dbf;
        try {
            if (sposob == 0) Tabela::otworzPlik(p, Tryb::Wspolny);
            if (sposob == 1) Tabela::otworzPlik(p, Tryb::Wylaczny, &tagiPozycjiRejestru());
            if (sposob == 2) Tabela::przebudujIndeks(k, "tabela", tagiPozycjiRejestru());
            std::fprintf(stderr, "%s: ucięta tabela otwarta (sposób %d)\n", nazwa, sposob);
            dobrze = false;
        } catch (const PlikUszkodzony& e) {
            if (!std::strstr(e.what(), p.c_str()) || !std::strstr(e.what(), std::to_string(liczba).c_str())) {
                std::fprintf(stderr, "%s: %s\n", nazwa, e.what());
                dobrze = false;
            }
        } catch (const BladXbase& e) {
            // damage comes first, before the tags are bound to the layout
            std::fprintf(stderr, "%s: %s\n", nazwa, e.what());
            dobrze = false;
        }
        if (czytaj(p) != dbf || fs::exists(k / "tabela.nsx")) {
            std::fprintf(stderr, "%s: ucięta tabela zmieniona (sposób %d)\n", nazwa, sposob);
            dobrze = false;
        }
    }
    fs::remove_all(k);
    return dobrze;
}

}  // namespace

int main(int argc, char** argv)
{
    fuzzWszystkieFazy = true;
    LLVMFuzzerInitialize(&argc, &argv);
    int wynik = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream f(argv[i], std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "brak pliku %s\n", argv[i]);
            return 2;
        }
        const std::string dane((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(dane.data()), dane.size());
        if (!ucietaOdrzucona(dane, argv[i])) wynik = 1;
        std::printf("%s: ok\n", argv[i]);
    }
    return wynik;
}
