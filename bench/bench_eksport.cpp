// The register's two exports of a whole-year view: the DBF table of 1 000,
// 10 000 and 100 000 documents and the workbook of 1 000, 10 000 and 65 534
// (one sheet's worth). Each case runs in a child process of its own, so its
// peak memory is its own: the year is opened and its view read first, the
// peak is then reset (/proc/self/clear_refs) and only the export is measured.
// Prints time and peak memory in total and per document; the fixture years
// are built once in a temporary folder and removed at the end.
//   bench_eksport [--sprawdz] [--zachowaj FOLDER] [DBF|XLS]
//     --sprawdz: fail above 1.5 s for 100 000 DBF documents, or above 5 s or
//                150 MB for 65 534 in the workbook
//     --zachowaj: the exported files copied there (as DBF_<n>.dbf, XLS_<n>.xls),
//                to compare the output of two builds byte for byte
//     DBF, XLS:  only that export (to profile one)
#include "EksportRejestru.h"
#include "Katalogi.h"
#include "RokRejestru.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "KatalogBenchmarku.h"
#include "RokBenchmarku.h"

namespace {

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

long PoleStatusu(const char* nazwa)  // kB
{
    std::ifstream f("/proc/self/status");
    std::string l;
    while (std::getline(f, l))
        if (l.rfind(nazwa, 0) == 0) return std::stol(l.substr(std::strlen(nazwa)));
    return -1;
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
    bool sprawdz = false;
    const char* tylko = nullptr;
    const char* zachowaj = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sprawdz") == 0)
            sprawdz = true;
        else if (std::strcmp(argv[i], "--zachowaj") == 0 && i + 1 < argc)
            zachowaj = argv[++i];
        else
            tylko = argv[i];
    }
    KatalogBenchmarku katalog("bench-eksport");
    struct Przypadek {
        bool xls;
        int n;
        double limit;      // s
        double limitMB;    // peak
    };
    const Przypadek przypadki[] = {{false, 1000, 0, 0}, {false, 10000, 0, 0}, {false, 100000, 1.5, 0},
                                   {true, 1000, 0, 0},  {true, 10000, 0, 0},  {true, 65534, 5, 150}};
    std::printf("%-5s %8s %10s %12s %12s %14s\n", "plik", "dok.", "czas [s]", "us/dok.", "szczyt [MB]", "szczyt/dok [B]");
    int status = 0;
    for (const Przypadek& p : przypadki) {
        if (tylko && std::strcmp(tylko, p.xls ? "XLS" : "DBF") != 0) continue;
        const fs::path folder = katalog.uzyj() / std::to_string(p.n);
        // the buyer's second line, the seller and the GTU codes: columns the exports carry
        if (!fs::exists(folder))
            RokBenchmarku(folder, p.n, [](xb::Tabela& t, int) {
                t.ustawTekst("SPRZNAZWA1", "Żółw Sp. z o.o.");
                t.ustawTekst("NAZWA2", "spółka jawna");
                t.ustawTekst("KODYGTU", "00000000000000000000000001");
            });
        const UstawieniaRejestru u = UstawieniaRokuBenchmarku(folder);
        int rury[2];
        if (pipe(rury) != 0) return 2;
        const pid_t dziecko = fork();
        if (dziecko == 0) {
            close(rury[0]);
            const fs::path cel = folder / "rob" / (p.xls ? "eksport.xls" : "Rejestr.dbf");
            const Wynik w = Eksportuj(u, p.xls, cel);
            if (zachowaj) {
                std::error_code ec;
                fs::copy_file(cel, fs::path(zachowaj) / ((p.xls ? "XLS_" : "DBF_") + std::to_string(p.n) + (p.xls ? ".xls" : ".dbf")),
                              fs::copy_options::overwrite_existing, ec);
                if (ec) _exit(5);
            }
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
            std::printf("  above the limit of %.1f s\n", p.limit);
            status = 1;
        }
        if (sprawdz && p.limitMB > 0 && w.szczytKB / 1024.0 > p.limitMB) {
            std::printf("  above the limit of %.0f MB\n", p.limitMB);
            status = 1;
        }
    }
    katalog.usun();
    return status;
}
