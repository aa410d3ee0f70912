// The JPK_VAT / JPK_V7 converter input of one month (JPKVAT.txt, both tables,
// the reports) for months of 1 000, 10 000 and 50 000 documents, each with
// three items; every tenth document is in EUR with its rate row, every
// twentieth is a purchase ("***"), every fiftieth has no GTU codes and every
// hundredth an item without a valid code (so both reports are written).
//
// The fixture months are appended to directly with the table engine in
// exclusive mode and indexed once by an open with their tags; each is built
// once in a temporary folder and removed at the end.
#include "JpkVatWejscie.h"
#include "RokBenchmarkuJpk.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>

#include "KatalogBenchmarku.h"

namespace {

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

constexpr int Rok = 2022;
constexpr int Miesiac = 3;

KatalogBenchmarku Katalog("tessavo-bench-jpk");

Money Zl(int64_t grosze) { return Money::zSurowej(grosze * 100); }

// The data folder of a month of n documents, built at first use.
const UstawieniaRejestru& Ustawienia(int n)
{
    static std::map<int, UstawieniaRejestru> gotowe;
    if (auto it = gotowe.find(n); it != gotowe.end()) return it->second;
    const RokBenchmarkuJpk r(Katalog.uzyj() / ("miesiac" + std::to_string(n)), Katalog.sciezka() / "program", Rok);
    r.Szablon("JPKVATSprzed", xb::ukladJPKVATSprzed());
    {
        std::mt19937_64 g(static_cast<uint64_t>(n));
        xb::Tabela tn = xb::Tabela::otworzPlik(r.naglowki, xb::Tryb::Wylaczny);
        xb::Tabela tp = xb::Tabela::otworzPlik(r.linie, xb::Tryb::Wylaczny);
        xb::Tabela tk = xb::Tabela::otworzPlik(r.kursy, xb::Tryb::Wylaczny);
        for (int i = 0; i < n; ++i) {
            const int64_t klucz = 301000000 + i;
            const bool euro = i % 10 == 5;
            const bool zakup = i % 20 == 3;
            r.NowyWpis(tn, klucz, i, n, Miesiac);
            tn.ustawTekst("NIP", i % 7 == 0 ? "DE" + std::to_string(100'000'000 + g() % 899'999'999)
                                             : std::to_string(1'000'000'000 + g() % 8'999'999'999));
            tn.ustawTekst("WALUTA", euro ? "EUR" : zakup ? "***" : "PLN");
            tn.ustawTekst("KODYGTU", i % 50 == 7 ? "" : "0100000000000000000000000000");
            tn.ustawTekst("DOKUMENTZA", zakup ? "VAT_RR" : "");
            tn.zatwierdz();
            for (int l = 0; l < 3; ++l) {
                tp.dopisz();
                tp.ustawCalkowita("DO_KLUCZ", klucz);
                tp.ustawTekst("TOWAR1", "Mąka pszenna typ 650");
                tp.ustawLiczbe("ILOSC", static_cast<double>(1 + g() % 40));
                tp.ustawPieniadze("WNETTO", Zl(1 + static_cast<int64_t>(g() % 2'000'000)));
                tp.ustawTekst("VAT", l == 2 ? "8" : "23");
                const char* kod = zakup ? (l == 2 ? "K_44" : "K_42") : (l == 2 ? "K_17" : "K_19");
                tp.ustawTekst("KODJPK", i % 100 == 11 && l == 0 ? "K_5" : kod);
                tp.zatwierdz();
            }
            if (euro) RokBenchmarkuJpk::KursEuro(tk, klucz, "4.6512", "041/A/NBP/2022", xb::Data(Rok, Miesiac, 1));
        }
    }
    return gotowe.emplace(n, r.Zakoncz()).first->second;
}

// UtworzWejscieJPKVAT for JPK_V7M: arg documents in the month.
void BM_WejscieJPK(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const UstawieniaRejestru& u = Ustawienia(n);
    DaneWejsciaJPK d;
    d.Podatnik.NIP = QStringLiteral("1234567819");
    d.Podatnik.PelnaNazwa = QStringLiteral("Usługi Żółw Sp. z o.o.");
    d.Podatnik.Email = QStringLiteral("biuro@zolw.pl");
    d.KatalogKontrahentow = u.KatalogDanych;
    int wierszy = 0;
    for (auto _ : state) {
        const WynikWejsciaJPK w =
            UtworzWejscieJPKVAT(u, Rok, Miesiac, QStringLiteral("telmarim2"), QStringLiteral("/tmp/JPKV7M032022.xml"), d);
        wierszy = w.WierszeSprzedazy + w.WierszeZakupow;
        if (w.PominietoWaluty) state.SkipWithError("a rate was not found");
    }
    if (wierszy != n) state.SkipWithError("rows written differ from the documents");
    state.counters["wierszy"] = wierszy;
    // documents per second: flat when the time per document is
    state.counters["dokumentow_na_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WejscieJPK)->ArgName("dokumentow")->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) { return UruchomBenchmarki(argc, argv, "bench_jpk_wejscie", Katalog); }
