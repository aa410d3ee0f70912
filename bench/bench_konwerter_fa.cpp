// The JPK_FA (4) converter job on a prepared month of 1 000 and 10 000
// invoices with five lines each: reading JPKFA.txt and both tables, writing
// the XML. us_na_fakture should stay flat (the month of 10 000 under 1 s).
#include "Formularze.h"
#include "JpkFa.h"
#include "Tabela.h"
#include "UkladyTabel.h"
#include "Zadanie.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "KatalogBenchmarku.h"

namespace {

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;
using namespace tessavo::konwertery;

KatalogBenchmarku Katalog("tessavo-bench-konwerter-fa");

// Sets both the rows written per invoice and the line count stated in JPKFA.txt, so the two stay
// equal.
constexpr int WierszyNaFakture = 5;

Money Gr(int64_t grosze) { return Money::zSurowej(grosze * 100); }

// Splits an amount into the two text lines JPKFA.txt uses for it: 12.05 becomes 12 and 05. Digits
// past the grosz are cut, so callers pass amounts already rounded to two places.
std::pair<std::string, std::string> podzial(Money m)
{
    char setne[32];
    std::snprintf(setne, sizeof setne, "%02lld", static_cast<long long>(m.ulamek() / 100));
    return {std::to_string(m.calosci()), setne};
}

// Builds a month of invoices once per size: both tables first, with the control totals gathered on
// the way, then JPKFA.txt from those totals. The returned reference is to a static map's element
// and stays valid when another size is added.
const fs::path& przygotuj(int faktur)
{
    static std::map<int, fs::path> gotowe;
    auto it = gotowe.find(faktur);
    if (it != gotowe.end()) return it->second;
    const fs::path dane = Katalog.uzyj() / ("dane" + std::to_string(faktur));
    fs::create_directories(dane);
    std::mt19937 los(faktur);
    // In grosze, so unit prices run from 1.00 to 5 000.00.
    std::uniform_int_distribution<int64_t> cena(100, 500000);
    std::uniform_int_distribution<int> ilosc(1, 40);

    xb::Tabela::utworz(dane / "JPKFA_FA.dbf", xb::ukladJPKFA_FA(), true);
    xb::Tabela::utworz(dane / "JPKFA_WI.dbf", xb::ukladJPKFA_WI(), true);
    xb::Tabela fa = xb::Tabela::otworzPlik(dane / "JPKFA_FA.dbf", xb::Tryb::Wylaczny);
    xb::Tabela wi = xb::Tabela::otworzPlik(dane / "JPKFA_WI.dbf", xb::Tryb::Wylaczny);
    Money brutto, nettoWierszy;
    for (int i = 0; i < faktur; ++i) {
        // The number ties the tables together: it is P_2A of the invoice and P_2B of its five
        // lines, so it must be unique within the month.
        const std::string nr = "FV " + std::to_string(i + 1) + "/03/2022";
        Money netto;
        for (int j = 0; j < WierszyNaFakture; ++j) {
            const Money c = Gr(cena(los));
            const int q = ilosc(los);
            // A whole-grosz price times a whole quantity stays in whole grosze, so the net sums
            // need no rounding.
            const Money n = c * Money::zCalych(q);
            netto += n;
            nettoWierszy += n;
            wi.dopisz();
            wi.ustawTekst("P_2B", nr);
            wi.ustawTekst("P_7", "Towar handlowy numer " + std::to_string(j + 1) + " do faktury");
            wi.ustawTekst("P_8A", "szt.");
            wi.ustawPieniadze("P_8B", Money::zCalych(q));
            wi.ustawPieniadze("P_9A", c);
            // Raw 12300 is the factor 1.23. A price of 10.01 gives 12.3123, which the four decimal
            // places of Money hold exactly.
            wi.ustawPieniadze("P_9B", c * Money::zSurowej(12300));
            wi.ustawPieniadze("P_11", n);
            wi.ustawPieniadze("P_11A", n * Money::zSurowej(12300));
            wi.ustawTekst("P_12", "23");
            wi.zatwierdz();
        }
        // VAT is taken at 0.23 from the invoice's net sum, not added up from its lines.
        const Money vat = netto * Money::zSurowej(2300);
        fa.dopisz();
        fa.ustawTekst("KODWALUTY", "PLN");
        fa.ustawDate("P_1", xb::Data(2022, 3, 1 + i % 28));
        fa.ustawTekst("P_2A", nr);
        fa.ustawTekst("P_3A", "Przedsiębiorstwo Handlowo-Usługowe Nabywca " + std::to_string(i % 500));
        fa.ustawTekst("P_3B", "ul. Długa " + std::to_string(i % 90 + 1) + " 00-001 Warszawa");
        fa.ustawTekst("P_3C", "Firma Testowa Sp. z o.o.");
        fa.ustawTekst("P_3D", "Prosta 1 00-001 Warszawa");
        fa.ustawTekst("P_4A", "PL");
        fa.ustawTekst("P_4B", "5260250274");
        fa.ustawTekst("P_5B", "2222222222");
        fa.ustawDate("P_6", xb::Data(2022, 3, 1 + i % 28));
        fa.ustawPieniadze("P_13_1", netto);
        fa.ustawPieniadze("P_14_1", vat);
        fa.ustawPieniadze("P_15", netto + vat);
        fa.ustawTekst("RODZAJFAKT", "VAT");
        fa.zatwierdz();
        // Each invoice is rounded before it is added, so the control total is a sum of rounded
        // amounts. Two invoices of 12.3246 give 12.32 + 12.32 = 24.64, whereas rounding their sum
        // would give 24.65.
        brutto += (netto + vat).zaokraglij(2);
    }
    // Ends the exclusive hold on both tables before the folder is handed to the job.
    fa.zamknij();
    wi.zamknij();

    std::ofstream txt(dane / "JPKFA.txt", std::ios::binary);
    const auto linia = [&](const std::string& l) { txt << l << "\r\n"; };
    // The values are told apart by position alone: the XML path, 18 lines of header data, the
    // invoice count with the gross total, then the line count with the net total.
    linia((dane / "JPK_FA.xml").string());
    for (const char* l : {"5260250274", "012345678", "Firma Testowa Sp. z o.o.", "PL", "mazowieckie", "Warszawa",
                          "Warszawa", "Prosta", "1", "", "Warszawa", "00-001", "Warszawa", "1", "3", "2022", "PLN",
                          "1471"})
        linia(l);
    linia(std::to_string(faktur));
    const auto [bc, bg] = podzial(brutto);
    linia(bc);
    linia(bg);
    linia(std::to_string(faktur * WierszyNaFakture));
    const auto [nc, ng] = podzial(nettoWierszy.zaokraglij(2));
    linia(nc);
    linia(ng);
    txt.close();
    // Stored last, so a build that throws leaves no entry behind for a later call to pick up.
    return gotowe[faktur] = dane;
}

void BM_JpkFa4(benchmark::State& stan)
{
    const int faktur = static_cast<int>(stan.range(0));
    // The fixture is made here, outside the timed loop; repeated calls for the same size find it
    // in the map.
    const fs::path& dane = przygotuj(faktur);
    // One job object serves all iterations, so its construction is not timed.
    auto zadanie = UtworzZadanieJpkFa(RodzajFormularza::JpkFa4);
    for (auto _ : stan) {
        const WynikZadania w = zadanie->Wykonaj(dane);
        if (!w.zapisany) {
            stan.SkipWithError(w.powody.empty() ? "niepowodzenie" : w.powody.back().c_str());
            break;
        }
    }
    // Inverting the rate of millions of invoices gives microseconds per invoice: 10 000 in 1 s are
    // 1 / 0.01 = 100.
    stan.counters["us_na_fakture"] =
        benchmark::Counter(faktur / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    stan.counters["MB_xml"] = static_cast<double>(fs::file_size(dane / "JPK_FA.xml")) / 1e6;
}
// Wall-clock time is used, so waiting for the disk counts too, also in us_na_fakture.
BENCHMARK(BM_JpkFa4)->ArgName("faktur")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return UruchomBenchmarki(argc, argv, "bench_konwerter_fa", Katalog); }
