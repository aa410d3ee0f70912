// Another workstation for the engine tests. Commands:
//   dopisz <table> <first key> <count>   appends to a lines table (tag DO_KLUCZ), a '.' per record
//   trzymaj <table> wspolny|wylaczny     opens, prints "ok", holds until standard input closes
//   edytuj <table> <record>              locks a record for editing, prints "ok", holds until stdin closes
//   pakuj <table>                        packs over and over, a '.' per pack
// Exit codes: 0 done, 3 "in use", 4 any other error.
#include "Tabela.h"
#include "TestoweTabele.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace tessavo::xbase;
using namespace pomoc;

namespace {

void znak(const char* s)
{
    (void)!::write(1, s, std::strlen(s));
}

void czekajNaKoniecWejscia()
{
    char b[64];
    while (::read(0, b, sizeof b) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    // as a workstation would: an index is kept current also where no tags are named
    zarejestrujTestoweZestawy();
    const std::string cmd = argv[1];
    const std::string plik = argv[2];
    try {
        if (cmd == "dopisz" && argc == 5) {
            const long od = std::stol(argv[3]), ile = std::stol(argv[4]);
            Tabela t = Tabela::otworzPlik(plik, Tryb::Wspolny, &testoweTagiPozycji());
            for (long k = 0; k < ile; ++k) {
                t.dopisz();
                t.ustawCalkowita("DO_KLUCZ", od + k);
                t.ustawTekst("TOWAR1", "poz " + std::to_string(od + k));
                t.zatwierdz();
                znak(".");
            }
            return 0;
        }
        if (cmd == "trzymaj" && argc == 4) {
            Tabela t = Tabela::otworzPlik(plik, std::string(argv[3]) == "wylaczny" ? Tryb::Wylaczny : Tryb::Wspolny);
            znak("ok");
            czekajNaKoniecWejscia();
            return 0;
        }
        if (cmd == "edytuj" && argc == 4) {
            Tabela t = Tabela::otworzPlik(plik, Tryb::Wspolny);
            if (!t.idzDo(static_cast<uint32_t>(std::stoul(argv[3])))) return 4;
            t.edytuj();
            znak("ok");
            czekajNaKoniecWejscia();
            t.anuluj();
            return 0;
        }
        if (cmd == "pakuj") {
            for (;;) {
                Tabela t = Tabela::otworzPlik(plik, Tryb::Wylaczny, &testoweTagiPozycji());
                t.pakuj();
                t.zamknij();
                znak(".");
            }
        }
    } catch (const PlikUzywany& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 4;
    }
    return 2;
}
