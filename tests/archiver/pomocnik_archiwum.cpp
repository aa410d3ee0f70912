// A second workstation for the archiver tests:
//   trzymaj <folder> <table>    keeps the table open (shared) until stdin closes
//   wylacznie <folder> <table>  the same, opened exclusively
//   przepisuj <table.dbf> <s>   for <s> seconds rewrites every record in two
//                               halves, each record under the table's header lock
//   odtworz <data> <zip>        restores the data folder (killed by the test)
//   rejestr <data> <year>       holds the year's register lock until stdin closes
#include "Archiwum.h"
#include "Rejestr.h"
#include "Tabela.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr off_t BajtNaglowka = tessavo::xbase::BajtBlokadyNaglowka;

void blokada(int fd, short typ)
{
    struct flock fl {};
    fl.l_type = typ;
    fl.l_whence = SEEK_SET;
    fl.l_start = BajtNaglowka;
    fl.l_len = 1;
    while (::fcntl(fd, F_OFD_SETLKW, &fl) != 0) {
    }
}

int przepisuj(const char* plik, int sekundy)
{
    const int fd = ::open(plik, O_RDWR);
    if (fd < 0) return 2;
    unsigned char naglowek[12];
    if (::pread(fd, naglowek, 12, 0) != 12) return 2;
    uint32_t liczba;
    uint16_t dlNaglowka, dlRekordu;
    std::memcpy(&liczba, naglowek + 4, 4);
    std::memcpy(&dlNaglowka, naglowek + 8, 2);
    std::memcpy(&dlRekordu, naglowek + 10, 2);
    const size_t pol = (dlRekordu - 1u) / 2;
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::seconds(sekundy);
    bool zgloszone = false;
    for (int runda = 1; std::chrono::steady_clock::now() < koniec; ++runda) {
        const std::string tresc(dlRekordu - 1u, char('0' + runda % 10));
        for (uint32_t r = 0; r < liczba; ++r) {
            const off_t poz = dlNaglowka + off_t(r) * dlRekordu + 1;
            blokada(fd, F_WRLCK);
            if (::pwrite(fd, tresc.data(), pol, poz) < 0) return 3;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (::pwrite(fd, tresc.data() + pol, tresc.size() - pol, poz + off_t(pol)) < 0) return 3;
            blokada(fd, F_UNLCK);
        }
        if (!zgloszone) {
            std::cout << "gotowe" << std::endl;
            zgloszone = true;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string tryb = argc > 1 ? argv[1] : "";
    if ((tryb == "trzymaj" || tryb == "wylacznie") && argc == 4) {
        auto t = tessavo::xbase::Tabela::otworz(argv[2], argv[3], tryb == "trzymaj" ? tessavo::xbase::Tryb::Wspolny
                                                                                  : tessavo::xbase::Tryb::Wylaczny);
        std::cout << "gotowe" << std::endl;
        std::string s;
        while (std::getline(std::cin, s)) {
        }
        return 0;
    }
    if (tryb == "rejestr" && argc == 4) {
        UstawieniaRejestru u;
        u.KatalogDanych = QString::fromLocal8Bit(argv[2]);
        BlokadaRejestru b(u, std::atoi(argv[3]));
        std::cout << "gotowe" << std::endl;
        std::string s;
        while (std::getline(std::cin, s)) {
        }
        return 0;
    }
    if (tryb == "przepisuj" && argc == 4) return przepisuj(argv[2], std::atoi(argv[3]));
    if (tryb == "odtworz" && argc == 4) {
        tessavo::archiwum::Dearchiwizuj(argv[2], argv[3]);
        return 0;
    }
    return 1;
}
