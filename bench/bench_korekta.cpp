// A correction's totals recomputed as after every line change: the
// after-correction lines built in memory from the corrected lines and one
// working line per corrected line, then both sides summed and subtracted.
#include "Korekta.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using tessavo::Money;

struct Dane {
    std::vector<PozycjaDokumentu> korygowane, robocze;
};

Dane Przygotuj(int n)
{
    Dane d;
    for (int i = 0; i < n; ++i) {
        PozycjaDokumentu p;
        p.TOWAR1 = QStringLiteral("Towar nr %1").arg(i);
        p.ILOSC = 10 + i % 7;
        p.C_JEDN_NET = Money::zSurowej(12345 + 17 * i);
        p.VAT = i % 3 ? QStringLiteral("23") : QStringLiteral("8");
        p.JM = QStringLiteral("szt.");
        d.korygowane.push_back(p);
        p.ILOSC = -(1 + i % 3);
        d.robocze.push_back(p);
    }
    return d;
}

void BM_SumyKorekty(benchmark::State& stan)
{
    const Dane d = Przygotuj(static_cast<int>(stan.range(0)));
    UstawieniaSum u;
    for (auto _ : stan) {
        const auto po = PozycjePoKorekcie(d.korygowane, d.robocze, RodzajKorekty::Ilosc, {});
        benchmark::DoNotOptimize(SumyKorekty(d.korygowane, po, u));
    }
    stan.SetComplexityN(stan.range(0));
}
BENCHMARK(BM_SumyKorekty)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
