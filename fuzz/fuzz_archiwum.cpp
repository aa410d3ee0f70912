// libFuzzer target of restoring the data folder: the input is the zip archive
// chosen by the user, restored over no data folder or over one holding a
// table. It may be refused only with BladDearchiwizacji, and then nothing
// beside the archive has changed; a crash, a sanitizer report, another
// exception, a refusal that leaves anything behind or changes the data
// folder, a restore that writes outside its folder or makes a link, or
// progress that runs back or past 100 is a finding.
#include "Archiwum.h"
#include "Wspolne.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace {

namespace fs = fuzz::fs;
namespace a = tessavo::archiwum;

fs::path katalog;
const std::string Tabela = "Kontrah.dbf";
const std::string TrescTabeli = "dane sprzed odtworzenia";

[[noreturn]] void blad(const char* co)
{
    std::fprintf(stderr, "fuzz_archiwum: %s\n", co);
    std::abort();
}

std::set<std::string> wpisy()
{
    std::set<std::string> w;
    for (const auto& e : fs::directory_iterator(katalog)) w.insert(e.path().filename().string());
    return w;
}

std::string czytaj(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void Odtworz(std::string_view b, bool saDane)
{
    fuzz::oproznij(katalog);
    const fs::path archiwum = katalog / "archiwum.zip";
    const fs::path dane = katalog / "Dane";
    fuzz::zapiszPlik(archiwum, b);
    if (saDane) {
        fs::create_directory(dane);
        fuzz::zapiszPlik(dane / Tabela, TrescTabeli);
    }
    const std::set<std::string> przed = wpisy();
    int procent = 0;
    const auto postep = [&](int p) {
        if (p < procent || p > 100) blad("postęp cofa się albo przekracza 100");
        procent = p;
    };
    try {
        const fs::path stare = a::Dearchiwizuj(dane, archiwum, postep);
        if (saDane != !stare.empty()) blad("stary folder danych zgubiony albo zmyślony");
        if (saDane && czytaj(stare / Tabela) != TrescTabeli) blad("stary folder danych zmieniony");
    } catch (const a::BladDearchiwizacji&) {
        if (wpisy() != przed) blad("odmowa zostawiła coś obok archiwum");
        if (saDane && czytaj(dane / Tabela) != TrescTabeli) blad("odmowa zmieniła folder danych");
        return;
    }
    // what was restored lies in the data folder and holds no link
    for (const std::string& n : wpisy())
        if (n != "archiwum.zip" && n != "Dane" && n.rfind("Dane", 0) != 0) blad("odtworzenie pisze poza folderem danych");
    for (auto it = fs::recursive_directory_iterator(dane); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_symlink() || !(it->is_regular_file() || it->is_directory())) blad("odtworzenie zrobiło dowiązanie albo plik specjalny");
    if (procent != 100) blad("odtworzenie bez końca postępu");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    katalog = fuzz::katalogProcesu("archiwum");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const std::string_view b(reinterpret_cast<const char*>(dane), rozmiar);
#ifdef TESSAVO_FUZZ_REGRESJA
    Odtworz(b, false);
    Odtworz(b, true);
#else
    Odtworz(b, rozmiar % 2);
#endif
    return 0;
}
