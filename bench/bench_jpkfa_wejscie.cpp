// The JPK_FA converter input of one register month (JPKFA.txt, the invoice
// and line tables, the report) for months of 1 000 and 10 000 invoices with
// five lines each; every tenth invoice is in EUR with its rate row, every
// seventh has a German tax number, every fiftieth is exempt without its
// description (so the report is written).
//
// The fixture months are appended to directly with the table engine in
// exclusive mode and indexed once by an open with their tags; each is built
// once in a temporary folder and removed at the end.
#include "JpkFaWejscie.h"
#include "RokBenchmarkuJpk.h"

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
constexpr int Miesiac = 3;
constexpr int Linii = 5;

KatalogBenchmarku Katalog("tessavo-bench-jpkfa");

// The data folder of a month of n invoices, built at first use.
const UstawieniaRejestru& Ustawienia(int n)
{
    static std::map<int, UstawieniaRejestru> gotowe;
    if (auto it = gotowe.find(n); it != gotowe.end()) return it->second;
    const RokBenchmarkuJpk r(Katalog.uzyj() / ("miesiac" + std::to_string(n)), Katalog.sciezka() / "program", Rok);
    r.Szablon("JPKFA_FA", xb::ukladJPKFA_FA());
    r.Szablon("JPKFA_WI", xb::ukladJPKFA_WI());
    const fs::path jpk = r.dane / "JpkFA24.dbf";
    xb::Tabela::utworz(jpk, xb::ukladJpkFA());
    {
        std::mt19937_64 g(static_cast<uint64_t>(n));
        xb::Tabela tn = xb::Tabela::otworzPlik(r.naglowki, xb::Tryb::Wylaczny);
        xb::Tabela tp = xb::Tabela::otworzPlik(r.linie, xb::Tryb::Wylaczny);
        xb::Tabela tk = xb::Tabela::otworzPlik(r.kursy, xb::Tryb::Wylaczny);
        for (int i = 0; i < n; ++i) {
            const int64_t klucz = 301000000 + i;
            const bool euro = i % 10 == 5;
            const bool zwolniona = i % 50 == 9;
            r.NowyWpis(tn, klucz, i, n, Miesiac);
            tn.ustawTekst("NUMERFAKT", "FV " + std::to_string(i + 1) + "/03/2024");
            tn.ustawTekst("NIP", i % 7 == 0 ? "DE" + std::to_string(100'000'000 + g() % 899'999'999) : "5260250274");
            tn.ustawTekst("WALUTA", euro ? "EUR" : "PLN");
            tn.ustawLogiczna("P_19", zwolniona);
            Money netto;
            for (int l = 0; l < Linii; ++l) {
                const Money w = Money::zSurowej(static_cast<int64_t>(1 + g() % 2'000'000) * 100);
                netto += w;
                tp.dopisz();
                tp.ustawCalkowita("DO_KLUCZ", klucz);
                tp.ustawTekst("TOWAR1", "Mąka pszenna typ 650");
                tp.ustawTekst("TOWAR2", "worek 25 kg");
                tp.ustawTekst("JM", "szt");
                tp.ustawLiczbe("ILOSC", static_cast<double>(1 + g() % 40));
                tp.ustawPieniadze("C_JEDN_NET", w);
                tp.ustawPieniadze("WNETTO", w);
                tp.ustawTekst("VAT", zwolniona ? "zw" : "23");
                tp.ustawLiczbe("UPUST", l == 4 ? 5 : 0);
                tp.zatwierdz();
            }
            tn.ustawPieniadze(zwolniona ? "NETTO_ZW" : "NETTO_23", netto);
            tn.zatwierdz();
            if (euro) RokBenchmarkuJpk::KursEuro(tk, klucz, "4.3120", "041/A/NBP/2024", xb::Data(Rok, Miesiac, 1));
        }
    }
    xb::Tabela::otworzPlik(jpk, xb::Tryb::Wylaczny, &xb::tagiJpkFA());
    return gotowe.emplace(n, r.Zakoncz()).first->second;
}

// UtworzWejscieJPKFA: arg invoices in the month, five lines each.
void BM_WejscieJPKFA(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const UstawieniaRejestru& u = Ustawienia(n);
    ParametryJPKFA p;
    p.Rok = Rok;
    p.Miesiac = Miesiac;
    p.PlikJPKFA = QStringLiteral("/tmp/JPKFA032024.xml");
    p.Podatnik.NIP = QStringLiteral("1234567819");
    p.Podatnik.PelnaNazwa = QStringLiteral("Usługi Żółw Sp. z o.o.");
    p.Podatnik.Ulica = QStringLiteral("Piotrkowska");
    p.Podatnik.NrDomu = QStringLiteral("10");
    p.Podatnik.KodPocztowy = QStringLiteral("90-001");
    p.Podatnik.Poczta = QStringLiteral("Łódź");
    int faktur = 0, wierszy = 0, pytan = 0;
    for (auto _ : state) {
        const WynikJPKFA w = UtworzWejscieJPKFA(u, p, [&](const QString&) {
            ++pytan;
            return QString();
        });
        faktur = w.Faktury;
        wierszy = w.Wiersze;
        if (w.RaportBledow.isEmpty()) state.SkipWithError("no report written");
    }
    if (faktur != n || wierszy != n * Linii) state.SkipWithError("rows written differ from the register");
    if (pytan != 0) state.SkipWithError("a country was asked");
    state.counters["faktur"] = faktur;
    state.counters["wierszy"] = wierszy;
    // invoices per second: flat when the time per invoice is
    state.counters["faktur_na_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WejscieJPKFA)->ArgName("faktur")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) { return UruchomBenchmarki(argc, argv, "bench_jpkfa_wejscie", Katalog); }
