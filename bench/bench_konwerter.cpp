// The JPK_V7M converter job on a prepared month of 1 000, 10 000 and 50 000
// documents (one input row each, one in twenty a purchase, a tenth with two
// rates): reading JPKVAT.txt and both tables, writing the XML with the
// declaration and the carry-over. us_na_dokument should stay flat; MB_szczyt
// is the peak resident memory of the run.
#include "Formularze.h"
#include "Tabela.h"
#include "UkladyTabel.h"
#include "Zadanie.h"

#include <benchmark/benchmark.h>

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

// Shared by the fixture builder and main: przygotuj puts a subfolder per document count into it.
KatalogBenchmarku Katalog("tessavo-bench-konwerter");

// Money counts in ten-thousandths, so a grosz is 100 raw units: Gr(12345) is raw 1234500, or
// 123.45.
Money Gr(int64_t grosze) { return Money::zSurowej(grosze * 100); }

// Builds the input folder for one month size at its first request and returns the stored path
// afterwards. The reference points into a static map, whose elements stay in place when other
// sizes are added, so callers may keep it.
const fs::path& przygotuj(int dokumentow)
{
    static std::map<int, fs::path> gotowe;
    auto it = gotowe.find(dokumentow);
    if (it != gotowe.end()) return it->second;
    const fs::path dane = Katalog.uzyj() / ("dane" + std::to_string(dokumentow));
    fs::create_directories(dane);
    // Seeded with the document count, so a given size gets the same amounts on every run of the
    // same build.
    std::mt19937 los(dokumentow);
    std::uniform_int_distribution<int64_t> netto(100, 5000000);
    const fs::path pliki[2] = {dane / "JPKVATSprzed.dbf", dane / "JPKVATZakupy.dbf"};
    int ile[2] = {0, 0};
    Money vat[2];
    // Both passes walk the same document numbers and keep their own share: of 1 000 documents 950
    // go to the sales table and 50 to purchases (i = 19, 39, ...). The skip comes before any draw,
    // so a skipped document uses up no random number.
    for (int strona = 0; strona < 2; ++strona) {
        xb::Tabela::utworz(pliki[strona], xb::ukladJPKVATSprzed(), true);
        xb::Tabela t = xb::Tabela::otworzPlik(pliki[strona], xb::Tryb::Wylaczny);
        for (int i = 0; i < dokumentow; ++i) {
            const bool zakup = i % 20 == 19;
            if (zakup != (strona == 1)) continue;
            ++ile[strona];
            t.dopisz();
            t.ustawTekst("NRDOKUM", (zakup ? "FZ " : "FV ") + std::to_string(i + 1) + "/03/2022");
            t.ustawDate("DATAWYST", xb::Data(2022, 3, 1 + i % 28));
            t.ustawDate("DATASPRZ", xb::Data(2022, 3, 1 + i % 28));
            t.ustawTekst("NAZWANAB", "Przedsiębiorstwo Handlowo-Usługowe Nabywca " + std::to_string(i % 500));
            t.ustawTekst("ADRESNAB", "ul. Długa " + std::to_string(i % 90 + 1) + ", 00-001 Warszawa");
            t.ustawTekst("NRNAB", i % 10 == 0 ? "DE123456789" : "5260250274");
            // The zeros must go in before the real amounts below, or they would overwrite them.
            for (int n = 10; n <= 50; ++n) t.ustawPieniadze("K_" + std::to_string(n), Money{});
            const Money n1 = Gr(netto(los));
            // VAT is worked out in whole grosze and cut, not rounded: 10.05 net is 1005 * 23 / 100
            // = 231, so 2.31. The same value goes into the row and the side's total, which keeps
            // JPKVAT.txt equal to the sum of the rows.
            const Money v1 = Gr((n1.surowa() / 100) * 23 / 100);
            t.ustawPieniadze(zakup ? "K_42" : "K_19", n1);
            t.ustawPieniadze(zakup ? "K_43" : "K_20", v1);
            vat[strona] += v1;
            // Purchases have i % 10 == 9, so this picks exactly one document in ten, all of them
            // sales.
            if (!zakup && i % 10 == 5) {
                const Money n2 = Gr(netto(los));
                const Money v2 = Gr((n2.surowa() / 100) * 8 / 100);
                t.ustawPieniadze("K_17", n2);
                t.ustawPieniadze("K_18", v2);
                vat[strona] += v2;
            }
            if (!zakup) t.ustawTekst("GTU_12", i % 7 == 0 ? "1" : "0");
            t.zatwierdz();
        }
    }
    std::ofstream txt(dane / "JPKVAT.txt", std::ios::binary);
    const auto linia = [&](const std::string& l) { txt << l << "\r\n"; };
    // The lines of JPKVAT.txt carry no labels, so their order is their meaning. The XML path comes
    // first; BM_JpkV7M later measures the file of that name.
    linia((dane / "JPK_V7M.xml").string());
    for (const char* l : {"5260250274", "012345678", "1", "29221", "Jan", "Kowalski", "Firma Testowa Sp. z o.o.", "PL",
                          "mazowieckie", "Warszawa", "Warszawa", "Prosta", "1", "", "Warszawa", "00-001", "Warszawa",
                          "biuro@example.com", "1", "3", "2022", "PLN", "1471"})
        linia(l);
    for (int strona = 0; strona < 2; ++strona) {
        linia(std::to_string(ile[strona]));
        linia(std::to_string(vat[strona].calosci()));
        const int64_t gr = vat[strona].ulamek() / 100;
        linia((gr < 10 ? "0" : "") + std::to_string(gr));
    }
    txt.close();
    return gotowe[dokumentow] = dane;
}

// The process's peak resident memory, MB; zeroPeak() starts it again from
// what is resident now (Linux 4.0 and later).
void zeroPeak()
{
    // The temporary stream is closed at the end of this statement, so the reset has been sent
    // before the function returns.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The kernel gives VmHWM in kB; stod skips the blanks before the number and stops at the unit.
// Returns 0 when the line is not found.
double peakMB()
{
    std::ifstream f("/proc/self/status");
    std::string linia;
    while (std::getline(f, linia))
        if (linia.rfind("VmHWM:", 0) == 0) return std::stod(linia.substr(6)) / 1024.0;
    return 0;
}

void BM_JpkV7M(benchmark::State& stan)
{
    const int dokumentow = static_cast<int>(stan.range(0));
    // Built before the timed loop, so the fixture's cost stays out of the time; the peak is reset
    // after it for the same reason.
    const fs::path& dane = przygotuj(dokumentow);
    auto zadanie = UtworzZadanieJpkV7(RodzajFormularza::JpkV7M2);
    zeroPeak();
    for (auto _ : stan) {
        const WynikZadania w = zadanie->Wykonaj(dane);
        if (!w.zapisany) {
            // After SkipWithError a range-based loop has to be left by hand.
            stan.SkipWithError(w.powody.empty() ? "niepowodzenie" : w.powody.front().c_str());
            break;
        }
    }
    // The inverted rate is time / (iterations * value). With the value in millions of documents
    // that gives microseconds per document: 50 000 documents in 0.5 s are 0.5 / 0.05 = 10.
    stan.counters["us_na_dokument"] =
        benchmark::Counter(dokumentow / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Decimal megabytes, while MB_szczyt divides kB by 1024.
    stan.counters["MB_xml"] = static_cast<double>(fs::file_size(dane / "JPK_V7M.xml")) / 1e6;
    // the whole process: the benchmark's own share is a few MB
    stan.counters["MB_szczyt"] = peakMB();
}
BENCHMARK(BM_JpkV7M)->ArgName("dokumentow")->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return UruchomBenchmarki(argc, argv, "bench_konwerter", Katalog); }
