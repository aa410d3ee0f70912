// libFuzzer target of the text files read in code page 1250: the input is the
// bytes of one file, read as lines (notes, the style, the recent-value lists),
// as a counter ("NumerKP.txt", "OstTowar.txt"), and its lines coded for the
// text printers. Refusals are the documented ones (nullopt, false,
// BladLicznika); a crash, a sanitizer report, another exception, lines that do
// not read back after a write, or a counter that does not count is a finding.
#include "Katalogi.h"
#include "Liczniki.h"
#include "Listy.h"
#include "PlikiTekstowe.h"
#include "Ustawienia.h"
#include "Wspolne.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

fuzz::fs::path katalog;

QString Q(const fuzz::fs::path& p) { return QString::fromStdString(p.string()); }

[[noreturn]] void blad(const char* co)
{
    std::fprintf(stderr, "fuzz_tekst: %s\n", co);
    std::abort();
}

// Lines, their coding for the text printers, and a write read back.
void Linie(std::string_view b, const QString& plik)
{
    const auto linie = CzytajLinie(plik);
    if (!linie) blad("plik istnieje, a nie dał się przeczytać");
    for (const QString& l : *linie) {
        (void)NaCp1250(l);
        (void)TablicaMazovia().koduj(l);
        (void)TablicaCP852().koduj(l);
    }
    // lines written and read again are the same lines (code page 1250 input
    // reads back byte for byte; UTF-8 may hold characters it has no byte for)
    if (b.substr(0, 3) != "\xEF\xBB\xBF") {
        const QString kopia = Q(katalog / "kopia.txt");
        ZapiszLinie(kopia, *linie);
        if (CzytajLinie(kopia) != *linie) blad("zapisane wiersze czytają się inaczej");
    }
}

// Counters: the stored number, then the next one.
void Liczniki(std::string_view b)
{
    fuzz::zapiszPlik(katalog / "OstTowar.txt", b);
    try {
        (void)OstatniTowar();
    } catch (const BladLicznika&) {
    }
    fuzz::zapiszPlik(katalog / "NumerKP.txt", b);
    try {
        const qint64 n = PobierzNumerKP();
        if (PobierzNumerKP() != n + 1) blad("licznik nie liczy dalej");
    } catch (const BladLicznika&) {
    }
}

// One reader per input, picked by `wybor` as by the input's length: each
// reads the whole file again, so four readers of one input cost four inputs.
void Czytaj(std::string_view b, size_t wybor)
{
    fuzz::oproznij(katalog);
    const QString plik = Q(katalog / "Dopisz.txt");
    fuzz::zapiszPlik(katalog / "Dopisz.txt", b);
    switch (wybor % 4) {
    case 0: Linie(b, plik); break;
    case 1:
        fuzz::zapiszPlik(katalog / "Styl.txt", b);
        (void)CzytajStyl(Q(katalog));
        break;
    case 2:
        (void)DopiszDoHistorii(plik, QStringLiteral("Nowa wartość"));
        (void)CzytajLinie(plik);
        break;
    default: Liczniki(b);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    katalog = fuzz::katalogProcesu("tekst");
    KatalogDanych = Q(katalog);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const std::string_view b(reinterpret_cast<const char*>(dane), rozmiar);
#ifdef TESSAVO_FUZZ_REGRESJA
    for (size_t wybor = 0; wybor < 4; ++wybor) Czytaj(b, wybor);
#else
    Czytaj(b, rozmiar);
#endif
    return 0;
}
