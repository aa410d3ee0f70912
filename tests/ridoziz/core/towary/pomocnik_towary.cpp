// A second workstation on a shared data folder's Towary.dbf.
//   towary_pomocnik trzymaj DANE ZNACZNIK KONIEC
//       holds the table open, leaves ZNACZNIK and waits for KONIEC
//   towary_pomocnik stan DANE KOD ILE
//       posts ILE purchases of 1 of the record KOD, as issuing a document does
//   towary_pomocnik nazwa DANE KOD ILE
//       edits the first name line ILE times, "Nazwa 0" .. "Nazwa ILE-1", as
//       "Popraw" does, with the editor open a moment between read and write
//   towary_pomocnik dodaj DANE ILE PRZEDROSTEK
//       adds ILE records as "Nowy" does
#include "Katalogi.h"
#include "PozycjaDokumentu.h"
#include "Rejestr.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "TowaryDane.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc < 4) return 2;
    const std::string tryb = argv[1];
    const fs::path dane = argv[2];
    KatalogDanych = QString::fromStdString(dane.string());
    KatalogRoboczy = KatalogDanych;
    try {
        if (tryb == "trzymaj" && argc == 5) {
            xb::Tabela t = xb::Tabela::otworz(dane, "Towary", xb::Tryb::Wspolny);
            std::ofstream{argv[3]};
            for (int n = 0; n < 3000 && !fs::exists(argv[4]); ++n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return 0;
        }
        if (tryb == "stan" && argc == 5) {
            UstawieniaRejestru u;
            u.KatalogDanych = KatalogDanych;
            PozycjaDokumentu p;
            p.KODTOWARU = std::atoll(argv[3]);
            p.EWIDENCJA = true;
            p.ILOSC = 1;
            for (int i = 0, ile = std::atoi(argv[4]); i < ile; ++i) AktualizujStany(u, {p}, true);
            return 0;
        }
        if (tryb == "nazwa" && argc == 5) {
            xb::Tabela t = xb::Tabela::otworz(dane, "Towary", xb::Tryb::Wspolny, &xb::tagiTowarow(), "KOD");
            for (int i = 0, ile = std::atoi(argv[4]); i < ile; ++i) {
                if (!t.szukaj(static_cast<long long>(std::atoll(argv[3])))) return 3;
                const uint32_t rekord = t.numerRekordu();
                const BuforPozycji przed = CzytajTowar(t);
                BuforPozycji po = przed;
                po.Towar1 = QStringLiteral("Nazwa %1").arg(i);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                PoprawTowar(t, rekord, przed, po, 2);
            }
            return 0;
        }
        if (tryb == "dodaj" && argc == 5) {
            xb::Tabela t = xb::Tabela::otworz(dane, "Towary", xb::Tryb::Wspolny, &xb::tagiTowarow(), "TOWAR1");
            for (int i = 0, ile = std::atoi(argv[3]); i < ile; ++i) {
                BuforPozycji b = NowyTowar(false, false, QDate(2026, 1, 1));
                b.Towar1 = QStringLiteral("%1 %2").arg(QString::fromLocal8Bit(argv[4])).arg(i);
                DodajTowar(t, b);
            }
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}
