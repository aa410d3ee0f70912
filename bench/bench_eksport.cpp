// The register's two exports of a whole-year view: the DBF table of 1 000,
// 10 000 and 100 000 documents and the workbook of 1 000, 10 000 and 65 534
// (one sheet's worth). Each case runs in a child process of its own, so its
// peak memory is its own: the year is opened and its view read first, the
// peak is then reset (/proc/self/clear_refs) and only the export is measured.
// Prints time and peak memory in total and per document; the fixture years
// are built once in a temporary folder and removed at the end.
//   bench_eksport [--sprawdz]   (--sprawdz: fail above 5 s for 100 000 DBF
//                                documents or 15 s for 65 534 in the workbook)
#include "EksportRejestru.h"
#include "Katalogi.h"
#include "Pliki.h"
#include "RokRejestru.h"

#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "KatalogBenchmarku.h"

namespace {

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

long PoleStatusu(const char* nazwa)  // kB
{
    std::ifstream f("/proc/self/status");
    std::string l;
    while (std::getline(f, l))
        if (l.rfind(nazwa, 0) == 0) return std::stol(l.substr(std::strlen(nazwa)));
    return -1;
}

// A register year of `n` documents spread over the twelve months.
UstawieniaRejestru Rok(const fs::path& folder, int n)
{
    const fs::path program = folder / "program", dane = folder / "dane", rob = folder / "rob";
    for (const fs::path& p : {program, dane, rob}) fs::create_directories(p);
    for (const auto& s : xb::szablony())
        // "Pozycje" and "pozycje" are one template to the case-insensitive open
        if (!tessavo::pliki::istnieje(program / s.nazwa)) xb::Tabela::utworz(program / s.nazwa, *s.uklad);
    UstawieniaRejestru u;
    u.KatalogProgramu = QString::fromStdString(program.string()) + u'/';
    u.KatalogDanych = QString::fromStdString(dane.string());
    u.KatalogRoboczy = QString::fromStdString(rob.string());
    xb::Tabela::utworz(dane / "N_reje24.dbf", xb::ukladRejestru());
    {
        auto t = xb::Tabela::otworz(dane, "N_reje24.dbf", xb::Tryb::Wylaczny);
        for (int i = 0; i < n; ++i) {
            t.dopisz();
            t.ustawCalkowita("KLUCZ", 2024000000 + i);
            t.ustawCalkowita("NUMER", i + 1);
            t.ustawCalkowita("MIESIAC", 1 + i % 12);
            t.ustawCalkowita("DZIEN", 1 + i % 28);
            t.ustawDate("DATASPRZ", xb::Data(2024, 1 + i % 12, 1 + i % 28));
            t.ustawTekst("SPRZNAZWA1", "Żółw Sp. z o.o.");
            t.ustawTekst("NAZWA1", "Przedsiębiorstwo Handlowe Łąka " + std::to_string(i % 977));
            t.ustawTekst("NAZWA2", "spółka jawna");
            t.ustawTekst("ADRES", "ul. Źródlana 12, 90-001 Łódź");
            t.ustawTekst("NIP", "7773322110");
            t.ustawTekst("PLATNOSC", "przelew");
            t.ustawTekst("KODYGTU", "00000000000000000000000001");
            t.ustawCalkowita("TERMIN", 14);
            t.ustawPieniadze("NETTO_23", Money::zSurowej(int64_t(12345 + i % 1000) * 100));
            t.ustawPieniadze("NETTO_8", Money::zSurowej(int64_t(500) * 100));
            t.ustawPieniadze("ZAPLACONO", Money::zSurowej(int64_t(100) * 100));
            t.zatwierdz();
        }
    }
    xb::Tabela::przebudujIndeks(dane, "N_reje24.dbf", xb::tagiRejestru());
    return u;
}

struct Wynik {
    double sekundy = 0;
    long szczytKB = 0;  // the export's own peak above the open view
};

// In the child: open the year, read the view, then export and measure.
Wynik Eksportuj(const UstawieniaRejestru& u, bool xls, const fs::path& cel)
{
    KatalogRoboczy = u.KatalogRoboczy;  // the program log's folder
    RokRejestru rok(u, 2024);
    if (!rok.OtworzRok(2024)) std::exit(3);
    WidokRejestru widok(rok);
    widok.FiltrujMiesiac(1, true);
    const ZrodloEksportu z = ZrodloZWidoku(u, widok, 2024);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long przed = PoleStatusu("VmRSS:");
    const auto t0 = std::chrono::steady_clock::now();
    if (xls)
        ZapiszEksportXls(u, z, cel);
    else
        ZapiszEksportDbf(u, z, cel, false, {});
    const auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(t1 - t0).count(), PoleStatusu("VmHWM:") - przed};
}

}  // namespace

int main(int argc, char** argv)
{
    const bool sprawdz = argc > 1 && std::strcmp(argv[1], "--sprawdz") == 0;
    KatalogBenchmarku katalog("bench-eksport");
    struct Przypadek {
        bool xls;
        int n;
        double limit;
    };
    const Przypadek przypadki[] = {{false, 1000, 0}, {false, 10000, 0}, {false, 100000, 5},
                                   {true, 1000, 0},  {true, 10000, 0},  {true, 65534, 15}};
    std::printf("%-5s %8s %10s %12s %12s %14s\n", "plik", "dok.", "czas [s]", "us/dok.", "szczyt [MB]", "szczyt/dok [B]");
    int status = 0;
    for (const Przypadek& p : przypadki) {
        const fs::path folder = katalog.uzyj() / std::to_string(p.n);
        if (!fs::exists(folder)) Rok(folder, p.n);
        const UstawieniaRejestru u = [&] {
            UstawieniaRejestru w;
            w.KatalogProgramu = QString::fromStdString((folder / "program").string()) + u'/';
            w.KatalogDanych = QString::fromStdString((folder / "dane").string());
            w.KatalogRoboczy = QString::fromStdString((folder / "rob").string());
            return w;
        }();
        int rury[2];
        if (pipe(rury) != 0) return 2;
        const pid_t dziecko = fork();
        if (dziecko == 0) {
            close(rury[0]);
            const Wynik w = Eksportuj(u, p.xls, folder / "rob" / (p.xls ? "eksport.xls" : "Rejestr.dbf"));
            if (write(rury[1], &w, sizeof w) != ssize_t(sizeof w)) _exit(4);
            _exit(0);
        }
        close(rury[1]);
        Wynik w;
        const bool ok = read(rury[0], &w, sizeof w) == ssize_t(sizeof w);
        close(rury[0]);
        int st = 0;
        waitpid(dziecko, &st, 0);
        if (!ok || !WIFEXITED(st) || WEXITSTATUS(st) != 0) {
            std::printf("%-5s %8d  failed\n", p.xls ? "XLS" : "DBF", p.n);
            status = 1;
            continue;
        }
        std::printf("%-5s %8d %10.3f %12.2f %12.1f %14.0f\n", p.xls ? "XLS" : "DBF", p.n, w.sekundy,
                    w.sekundy * 1e6 / p.n, w.szczytKB / 1024.0, w.szczytKB * 1024.0 / p.n);
        if (sprawdz && p.limit > 0 && w.sekundy > p.limit) {
            std::printf("  above the limit of %.0f s\n", p.limit);
            status = 1;
        }
    }
    katalog.usun();
    return status;
}
