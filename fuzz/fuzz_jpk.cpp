// libFuzzer target of the JPK converters' input: the input is read as the
// header text JPKVAT.txt (with and without the purchase lines) and as a row
// table (JPKVATSprzed.dbf, with the JPK_V7 fields or without). Input may be
// refused only with BladKonwersji naming the file; a crash, a sanitizer
// report, another exception, or a header taken with a month, year or counts
// out of range is a finding.
#include "WejscieJpk.h"
#include "Wspolne.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

namespace k = tessavo::konwertery;

fuzz::fs::path katalog;

[[noreturn]] void blad(const char* co)
{
    std::fprintf(stderr, "fuzz_jpk: %s\n", co);
    std::abort();
}

void nazywaPlik(const k::BladKonwersji& e, const fuzz::fs::path& plik)
{
    if (std::string_view(e.what()).find(plik.string()) == std::string_view::npos) {
        std::fprintf(stderr, "%s\n", e.what());
        blad("komunikat nie nazywa pliku");
    }
}

void Naglowek(bool zakupy)
{
    const fuzz::fs::path plik = katalog / k::PlikNaglowkaJpk;
    try {
        const k::NaglowekJpk n = k::CzytajNaglowekJpk(plik, zakupy);
        if (n.linie.size() != 27 && n.linie.size() != 30) blad("nagłówek o innej liczbie wierszy");
        if (n.miesiac < 1 || n.miesiac > 12 || n.rok < 1000 || n.rok > 9999) blad("miesiąc lub rok spoza zakresu");
        if (n.liczbaSprzedazy < 0 || n.liczbaZakupow < 0) blad("ujemna liczba wierszy");
        if (n.zakupy != (zakupy && n.linie.size() == 30)) blad("zakupy wzięte bez wierszy 28-30");
    } catch (const k::BladKonwersji& e) {
        nazywaPlik(e, plik);
    }
}

void Tabela(bool polaV7)
{
    const fuzz::fs::path plik = katalog / k::PlikSprzedazyJpk;
    try {
        k::CzytajWierszeJpk(plik, polaV7, [](const k::WierszJpk& w) {
            if (w.rekord == 0) blad("wiersz bez numeru rekordu");
        });
    } catch (const k::BladKonwersji& e) {
        nazywaPlik(e, plik);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    katalog = fuzz::katalogProcesu("jpk");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const std::string_view b(reinterpret_cast<const char*>(dane), rozmiar);
    fuzz::zapiszPlik(katalog / k::PlikNaglowkaJpk, b);
    fuzz::zapiszPlik(katalog / k::PlikSprzedazyJpk, b);
    // a header or a table fails at once as the other kind: both readers see every input
#ifdef TESSAVO_FUZZ_REGRESJA
    for (bool p : {false, true}) {
        Naglowek(p);
        Tabela(p);
    }
#else
    Naglowek(rozmiar % 2);
    Tabela(rozmiar % 2);
#endif
    return 0;
}
