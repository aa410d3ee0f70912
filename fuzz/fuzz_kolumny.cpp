// libFuzzer target of the goods grid's column layout (TowaryCol.dat): the
// input is the file. A layout that is not one is read as none; a crash, a
// sanitizer report, an exception, or a width read for an unknown column or
// outside 1..2000 pixels is a finding.
#include "TowaryDane.h"
#include "Wspolne.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

fuzz::fs::path katalog;

[[noreturn]] void blad(const char* co)
{
    std::fprintf(stderr, "fuzz_kolumny: %s\n", co);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    katalog = fuzz::katalogProcesu("kolumny");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const fuzz::fs::path plik = katalog / "TowaryCol.dat";
    fuzz::zapiszPlik(plik, std::string_view(reinterpret_cast<const char*>(dane), rozmiar));
    const auto& znane = KolumnyTowarow();
    for (const auto& [nazwa, szerokosc] : CzytajKolumnyTowarow(plik)) {
        if (std::none_of(znane.begin(), znane.end(), [&](const char* k) { return nazwa == QLatin1String(k); }))
            blad("szerokość nieznanej kolumny");
        if (szerokosc < 1 || szerokosc > 2000) blad("szerokość spoza 1..2000");
    }
    return 0;
}
