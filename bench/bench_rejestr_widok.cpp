// Opening a register month (the year's tables, the month's view and its
// totals), the whole year with totals, 50 rows at random positions of an open
// view and the month's profit, over register years of 1 000 and 100 000
// documents, and one entry of the year read again after its change.
//
// The fixture years are appended to directly with the table engine in
// exclusive mode and indexed once by an open with their tags; each is built
// once in a temporary folder and removed at the end. Month 3 holds 1 000
// documents, month 5 the rest of the small year or 10 000 of the large one,
// the other months share what is left. Every document has two item lines.
#include "RokRejestru.h"
#include "SumyRejestru.h"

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

KatalogBenchmarku Katalog("tessavo-bench-widok");

Money Zl(int64_t grosze) { return Money::zSurowej(grosze * 100); }

// Month of document i of a year of n: 1 000 in March, 10 000 (or the rest) in May.
int MiesiacDokumentu(int i, int n)
{
    if (i < 1000) return 3;
    const int maj = std::min(10000, n - 1000);
    if (i < 1000 + maj) return 5;
    static const int inne[] = {1, 2, 4, 6, 7, 8, 9, 10, 11, 12};
    return inne[i % 10];
}

// The data folder of a year of n documents, built at first use.
const UstawieniaRejestru& Ustawienia(int n)
{
    static std::map<int, UstawieniaRejestru> gotowe;
    if (auto it = gotowe.find(n); it != gotowe.end()) return it->second;
    const fs::path dane = Katalog.uzyj() / ("rok" + std::to_string(n));
    fs::create_directories(dane);
    const fs::path naglowki = dane / "N_reje24.dbf", linie = dane / "P_reje24.dbf", jpk = dane / "JpkFA24.dbf";
    xb::Tabela::utworz(naglowki, xb::ukladRejestru());
    xb::Tabela::utworz(linie, xb::ukladPozycji());
    xb::Tabela::utworz(jpk, xb::ukladJpkFA());
    {
        std::mt19937_64 g(static_cast<uint64_t>(n));
        xb::Tabela tn = xb::Tabela::otworzPlik(naglowki, xb::Tryb::Wylaczny);
        xb::Tabela tp = xb::Tabela::otworzPlik(linie, xb::Tryb::Wylaczny);
        std::map<int, int> numery;
        for (int i = 0; i < n; ++i) {
            const int m = MiesiacDokumentu(i, n);
            const int64_t klucz = 1'000'000 + i;
            const int64_t netto = 100 + static_cast<int64_t>(g() % 5'000'000);
            tn.dopisz();
            tn.ustawCalkowita("KLUCZ", klucz);
            tn.ustawCalkowita("NUMER", ++numery[m]);
            tn.ustawCalkowita("MIESIAC", m);
            tn.ustawCalkowita("DZIEN", 1 + static_cast<int>(g() % 28));
            tn.ustawTekst("NAZWA1", "Hurtownia Spożywcza ŁUKPOL Sp. z o.o.");
            tn.ustawTekst("NIP", std::to_string(1'000'000'000 + g() % 8'999'999'999));
            tn.ustawPieniadze("NETTO_23", Zl(netto));
            tn.ustawPieniadze("NETTO_8", Zl(netto / 3));
            tn.ustawPieniadze("KOREKTA_23", g() % 10 == 0 ? Zl(1) : Money());
            tn.ustawPieniadze("ZAPLACONO", g() % 3 == 0 ? Zl(netto) : Money());
            tn.ustawCalkowita("TERMIN", 14);
            tn.ustawTekst("WALUTA", g() % 20 == 0 ? "EUR" : "PLN");
            tn.ustawTekst("TYPDOKUMEN", "FV");
            tn.zatwierdz();
            for (int l = 0; l < 2; ++l) {
                tp.dopisz();
                tp.ustawCalkowita("DO_KLUCZ", klucz);
                tp.ustawTekst("TOWAR1", "Mąka pszenna typ 650");
                tp.ustawLiczbe("ILOSC", static_cast<double>(1 + g() % 40));
                tp.ustawPieniadze("C_JEDN_NET", Zl(1 + static_cast<int64_t>(g() % 20000)));
                tp.ustawPieniadze("ZAKUP", g() % 50 == 0 ? Money() : Zl(1 + static_cast<int64_t>(g() % 15000)));
                tp.ustawTekst("VAT", "23");
                tp.zatwierdz();
            }
        }
    }
    xb::Tabela::otworzPlik(naglowki, xb::Tryb::Wylaczny, &xb::tagiRejestru());
    xb::Tabela::otworzPlik(linie, xb::Tryb::Wylaczny, &xb::tagiPozycjiRejestru());
    xb::Tabela::otworzPlik(jpk, xb::Tryb::Wylaczny, &xb::tagiJpkFA());
    fs::create_directories(Katalog.sciezka() / "roboczy");
    UstawieniaRejestru u;
    u.KatalogDanych = QString::fromStdString(dane.string());
    u.KatalogProgramu = u.KatalogDanych;  // every table exists: no template is read
    u.KatalogRoboczy = QString::fromStdString((Katalog.sciezka() / "roboczy").string());
    return gotowe.emplace(n, u).first->second;
}

// OtworzRok, the month's view, PoliczSumy: args (documents in the year, month).
void BM_OtworzMiesiac(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int miesiac = static_cast<int>(state.range(1));
    const UstawieniaRejestru& u = Ustawienia(n);
    size_t wierszy = 0;
    for (auto _ : state) {
        RokRejestru rok(u, Rok);
        if (!rok.OtworzRok(Rok)) state.SkipWithError("OtworzRok");
        WidokRejestru w(rok);
        w.FiltrujMiesiac(miesiac, false);
        const SumyRejestru s = PoliczSumy(w);
        benchmark::DoNotOptimize(s);
        wierszy = w.LiczbaWierszy();
    }
    state.counters["wierszy"] = static_cast<double>(wierszy);
}
BENCHMARK(BM_OtworzMiesiac)->Args({1000, 3})->Args({100000, 3})->Args({100000, 5})->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole year of 100 000 with its totals.
void BM_CalyRok(benchmark::State& state)
{
    const UstawieniaRejestru& u = Ustawienia(100000);
    for (auto _ : state) {
        RokRejestru rok(u, Rok);
        rok.OtworzRok(Rok);
        WidokRejestru w(rok);
        w.FiltrujMiesiac(1, true);
        const SumyRejestru s = PoliczSumy(w);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_CalyRok)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// 50 rows at random positions of the whole year's view, each read fresh.
void BM_Wiersze50(benchmark::State& state)
{
    const UstawieniaRejestru& u = Ustawienia(100000);
    RokRejestru rok(u, Rok);
    rok.OtworzRok(Rok);
    WidokRejestru w(rok);
    w.FiltrujMiesiac(1, true);
    std::mt19937 g(50);
    for (auto _ : state) {
        state.PauseTiming();
        w.Odswiez();
        state.ResumeTiming();
        for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(w.Wiersz(g() % w.LiczbaWierszy()).Pola.Brutto);
    }
}
BENCHMARK(BM_Wiersze50)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// One entry of the whole year's view read again after a change of it alone
// (its row and the totals), against the whole view read again.
void BM_JedenWpisRoku(benchmark::State& state)
{
    const UstawieniaRejestru& u = Ustawienia(100000);
    RokRejestru rok(u, Rok);
    rok.OtworzRok(Rok);
    WidokRejestru w(rok);
    w.FiltrujMiesiac(1, true);
    const uint32_t rekord = w.WierszDoSum(w.LiczbaWierszy() / 2).Wpis.Rekord;
    for (auto _ : state) {
        const ZmianaWiersza z = w.OdswiezWpis(rekord);
        benchmark::DoNotOptimize(z);
        benchmark::DoNotOptimize(w.Sumy());
    }
}
BENCHMARK(BM_JedenWpisRoku)->Unit(benchmark::kMillisecond)->UseRealTime();

// The profit of the 10 000-document month (its view and totals ready).
void BM_ZyskMiesiaca(benchmark::State& state)
{
    const UstawieniaRejestru& u = Ustawienia(100000);
    RokRejestru rok(u, Rok);
    rok.OtworzRok(Rok);
    WidokRejestru w(rok);
    w.FiltrujMiesiac(5, false);
    const SumyRejestru s = PoliczSumy(w);
    for (auto _ : state) {
        const ZyskMiesiaca z = SumaZyskow(w, s);
        benchmark::DoNotOptimize(z);
    }
}
BENCHMARK(BM_ZyskMiesiaca)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return UruchomBenchmarki(argc, argv, "bench_rejestr_widok", Katalog); }
