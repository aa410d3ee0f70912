// One register entry's items as the items window gets them: the year's items
// table made ready (index there, no staging), the entry's items found by
// DO_KLUCZ and their values, purchase value and profit computed; over items
// tables of 5 000 and 500 000 rows. Every entry has five items; each
// iteration takes another entry of the year.
//
// The fixture tables are appended to directly with the table engine in
// exclusive mode and indexed once by an open with their tag; each is built
// once in a temporary folder and removed at the end.
#include "PozycjeRejestru.h"

#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <filesystem>
#include <map>
#include <random>

#include "KatalogBenchmarku.h"

namespace {

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

constexpr int Rok = 2024;
constexpr int PozycjiWpisu = 5;

KatalogBenchmarku Katalog("tessavo-bench-pozycje");

Money Gr(int64_t grosze) { return Money::zSurowej(grosze * 100); }

// The data folder of an items table of n rows, built at first use.
const UstawieniaRejestru& Ustawienia(int n)
{
    static std::map<int, UstawieniaRejestru> gotowe;
    if (auto it = gotowe.find(n); it != gotowe.end()) return it->second;
    const fs::path dane = Katalog.uzyj() / ("pozycji" + std::to_string(n));
    fs::create_directories(dane);
    const fs::path linie = dane / "P_reje24.dbf";
    xb::Tabela::utworz(linie, xb::ukladPozycji());
    {
        std::mt19937_64 g(static_cast<uint64_t>(n));
        xb::Tabela tp = xb::Tabela::otworzPlik(linie, xb::Tryb::Wylaczny);
        const int wpisow = n / PozycjiWpisu;
        for (int i = 0; i < n; ++i) {
            tp.dopisz();
            // the entries' items lie apart in the file, as posted over a year
            tp.ustawCalkowita("DO_KLUCZ", 1'000'000 + i % wpisow);
            tp.ustawTekst("TOWAR1", "Mąka pszenna typ 650");
            tp.ustawLiczbe("ILOSC", static_cast<double>(1 + g() % 40));
            tp.ustawPieniadze("C_JEDN_NET", Gr(1 + static_cast<int64_t>(g() % 20000)));
            tp.ustawPieniadze("ZAKUP", Gr(1 + static_cast<int64_t>(g() % 15000)));
            tp.ustawTekst("VAT", g() % 4 == 0 ? "8" : "23");
            tp.ustawTekst("KODJPK", "K_19");
            tp.zatwierdz();
        }
    }
    xb::Tabela::otworzPlik(linie, xb::Tryb::Wylaczny, &xb::tagiPozycjiRejestru());
    fs::create_directories(Katalog.sciezka() / "roboczy");
    UstawieniaRejestru u;
    u.KatalogDanych = QString::fromStdString(dane.string());
    u.KatalogProgramu = u.KatalogDanych;
    u.KatalogRoboczy = QString::fromStdString((Katalog.sciezka() / "roboczy").string());
    return gotowe.emplace(n, u).first->second;
}

// PrzygotujPozycjeRejestru + CzytajPozycjeWpisu of one entry: arg the rows of the table.
void BM_PozycjeWpisu(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const UstawieniaRejestru& u = Ustawienia(n);
    std::mt19937 g(7);
    size_t pozycji = 0;
    for (auto _ : state) {
        const int64_t klucz = 1'000'000 + static_cast<int64_t>(g() % static_cast<unsigned>(n / PozycjiWpisu));
        if (PrzygotujPozycjeRejestru(u, Rok) != StanPozycjiRejestru::Gotowe) state.SkipWithError("brak tabeli");
        const PozycjeWpisu p = CzytajPozycjeWpisu(u, Rok, klucz);
        benchmark::DoNotOptimize(p.SumaZysku);
        pozycji = p.Pozycje.size();
    }
    state.counters["pozycji"] = static_cast<double>(pozycji);
}
BENCHMARK(BM_PozycjeWpisu)->ArgName("wierszy")->Arg(5000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return UruchomBenchmarki(argc, argv, "bench_pozycje_rejestru", Katalog); }
