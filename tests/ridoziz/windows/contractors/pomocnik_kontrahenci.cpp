// A second workstation adding contractors to a shared kontrah.dbf.
//   kontrahenci_pomocnik FOLDER NAZWA ILE MOJ_ZNACZNIK CUDZY_ZNACZNIK
// At its first new code (read, not yet appended) it leaves MOJ_ZNACZNIK and
// waits a while for the other process's CUDZY_ZNACZNIK, so that without a
// lock both would append the code they read.
#include "KontraheDane.h"
#include "Tabela.h"
#include "TagiTabel.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace xb = tessavo::xbase;

int main(int argc, char** argv)
{
    if (argc != 6) return 2;
    const std::filesystem::path folder = argv[1], moj = argv[4], cudzy = argv[5];
    const int ile = std::atoi(argv[3]);
    try {
        xb::Tabela t = xb::Tabela::otworz(folder, "kontrah", xb::Tryb::Wspolny, &xb::tagiKontrahentow(), "NAZWA1");
        for (int i = 0; i < ile; ++i) {
            DaneKontrahenta d;
            d.Nazwa1 = QStringLiteral("%1 %2").arg(QString::fromLocal8Bit(argv[2])).arg(i);
            DodajKontrahenta(t, d, {}, [&](int64_t) {
                if (i > 0) return;
                std::ofstream{moj};
                for (int n = 0; n < 150 && !std::filesystem::exists(cudzy); ++n)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            });
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
