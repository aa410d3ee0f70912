// The goods file at 1 000 and 100 000 records: the record search through
// every field without a hit, opening the goods window (offscreen, the table
// prepared, opened and read into the grid) and one quick-search keystroke.
//
// The fixture table is built once per size in a temporary folder and indexed
// once by an open with its tags; the folder is removed at the end.
#include "Katalogi.h"
#include "Szukaj.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "Towary.h"
#include "TowaryTabela.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QString>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "KatalogBenchmarku.h"

namespace {

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

KatalogBenchmarku Katalog("tessavo-bench-towary");

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

// 16 nouns, 10 adjectives and a number below 1000 make 160 000 names, so the large table can hold
// the same name more than once.
const char* const Rzeczowniki[] = {"Śruba", "Łopata", "Młotek", "Wiertło", "Żarówka", "Kabel", "Farba", "Klej",
                                   "Ćwiek", "Zawias", "Gwóźdź", "Taśma", "Pędzel", "Rura", "Złączka", "Uszczelka"};
const char* const Cechy[] = {"ocynkowana", "stalowy", "miedziany", "biała", "czarny", "żaroodporna", "długi",
                             "krótka", "łączeniowy", "świetlówkowa"};

// The data folder holding Towary.dbf with `n` records, made once per size.
fs::path Dane(int n)
{
    // The globals are set here just when a size is first built; a caller that needs them for a
    // size already made goes through UstawFoldery.
    static std::map<int, fs::path> zrobione;
    if (auto it = zrobione.find(n); it != zrobione.end()) return it->second;
    const fs::path program = Katalog.uzyj() / ("program" + std::to_string(n));
    const fs::path dane = program / "Dane";
    fs::create_directories(dane);
    xb::Tabela::utworz(program / "towary", xb::ukladTowarow());
    xb::Tabela::utworz(dane / "Towary.dbf", xb::ukladTowarow());
    {
        std::mt19937 los(n);
        // Closed at the end of the block, before the table is opened again with its tags.
        xb::Tabela t = xb::Tabela::otworzPlik(dane / "Towary.dbf", xb::Tryb::Wylaczny);
        // KOD starts at 1, so that BM_OtworzOkno can take 0 as the sign of an empty grid.
        for (int i = 1; i <= n; ++i) {
            t.dopisz();
            t.ustawCalkowita("KOD", i);
            t.ustawTekst("TOWAR1", std::string(Rzeczowniki[los() % std::size(Rzeczowniki)]) + " "
                                       + Cechy[los() % std::size(Cechy)] + " " + std::to_string(los() % 1000));
            // Here and below a remainder of 0 picks the second value. Record 12 gets a TOWAR2,
            // "szt", VAT 8 and RODZAJ T.
            t.ustawTekst("TOWAR2", i % 3 ? "" : "do zastosowań zewnętrznych");
            t.ustawTekst("JM", i % 5 ? "szt" : "kg");
            t.ustawPieniadze("JEDN_NETT1", Money::zSurowej(static_cast<int64_t>(los() % 10000000)));
            t.ustawPieniadze("ZAKUP", Money::zSurowej(static_cast<int64_t>(los() % 5000000)));
            t.ustawTekst("VAT", i % 4 ? "23" : "8");
            t.ustawLiczbe("STAN", static_cast<double>(los() % 500));
            t.ustawTekst("RODZAJ", i % 7 ? "T" : "U");
            t.ustawTekst("KODJPK", "K_19");
            t.zatwierdz();
        }
    }
    // the index once, and the counter beside it, as the program leaves them
    xb::Tabela::otworz(dane, "Towary", xb::Tryb::Wspolny, &xb::tagiTowarow(), "TOWAR1");
    // PrzygotujTabeleTowarow takes no folder, so the globals have to point at the new table before
    // the call.
    KatalogProgramu = Q(program) + u'/';
    KatalogDanych = Q(dane);
    KatalogRoboczy = Q(program);
    PrzygotujTabeleTowarow(QStringLiteral("podczas przeglądania kartoteki"));
    // Noted last: a build that throws leaves no entry, and the next call does not take a half-made
    // folder for a finished one.
    zrobione[n] = dane;
    return dane;
}

void UstawFoldery(int n)
{
    const fs::path dane = Dane(n);
    KatalogProgramu = Q(dane.parent_path()) + u'/';
    KatalogDanych = Q(dane);
    KatalogRoboczy = Q(dane.parent_path());
}

void BM_SzukajBezTrafienia(benchmark::State& stan)
{
    const int n = static_cast<int>(stan.range(0));
    UstawFoldery(n);
    xb::Tabela t = xb::Tabela::otworz(Dane(n), "Towary", xb::Tryb::Wspolny, &xb::tagiTowarow(), "TOWAR1");
    for (auto _ : stan) {
        // The previous search may have moved the record, so each round starts from the first one.
        t.pierwszy();
        TSzukajFrm okno(t, true);
        okno.edtSzukaj->setText(QStringLiteral("nie ma takiego towaru"));
        okno.bbtnSzukajClick();
        // A hit would end the search early, and the time would no longer be that of all n records.
        if (okno.znaleziono()) stan.SkipWithError("a hit where none should be");
    }
    // The library multiplies n by the iterations, divides by the time and inverts: seconds for one
    // record. 100 ms over 100 000 records give 0.000001, printed as 1u.
    stan.counters["ns_na_rekord"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SzukajBezTrafienia)->ArgName("towarow")->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OtworzOkno(benchmark::State& stan)
{
    const int n = static_cast<int>(stan.range(0));
    UstawFoldery(n);
    for (auto _ : stan) {
        // Preparing, building, opening, filling and closing the window are all inside the measured
        // time.
        PrzygotujTabeleTowarow(QStringLiteral("podczas przeglądania kartoteki"));
        TFrmTowary okno;
        okno.OtworzTabele();
        okno.Ustaw(false, QString());
        okno.show();
        if (okno.BiezacyKod() == 0) stan.SkipWithError("the grid is empty");
        okno.reject();
    }
    stan.counters["ns_na_rekord"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OtworzOkno)->ArgName("towarow")->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SzybkieSzukanie(benchmark::State& stan)
{
    const int n = static_cast<int>(stan.range(0));
    UstawFoldery(n);
    TFrmTowary okno;
    okno.OtworzTabele();
    okno.Ustaw(false, QString());
    okno.show();
    // Longer and shorter texts in turn, so the figure is a mean over five searches of different
    // length, not the cost of one.
    const QString teksty[] = {QStringLiteral("ł"), QStringLiteral("łop"), QStringLiteral("śruba oc"),
                              QStringLiteral("żarówka świetlówkowa 5"), QStringLiteral("zawias")};
    size_t i = 0;
    for (auto _ : stan) okno.SzukajSzybko(teksty[i++ % std::size(teksty)]);
    okno.reject();
}
BENCHMARK(BM_SzybkieSzukanie)->ArgName("towarow")->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, whose constructor picks the platform plugin; widgets can
    // then be made without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes Qt's own arguments out of argc and argv, so the check below sees those left over.
    QApplication aplikacja(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Katalog.usun();
    return 0;
}
