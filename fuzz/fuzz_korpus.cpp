// Writes the seed inputs of fuzz_tabela into a folder: small tables of the
// system's layouts written by the engine, each alone (a .dbf) and with its
// index after the marker (flag 1: pages the harness fits to the table).
//
//   fuzz_korpus <folder>
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace tessavo::xbase;
namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, not an
// error.
std::string czytaj(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Every path passed to zapisz, in order of writing. The last loop of main goes over a copy of this
// list, because zapisz appends to it while that loop runs: going over the list itself would leave
// its iterators dangling.
std::vector<fs::path> zapisane;

// Notes the path for the phase copies, then replaces any older file of that name. A failed write
// ends the whole program with status 1.
void zapisz(const fs::path& p, const std::string& b)
{
    zapisane.push_back(p);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
    if (!f) {
        std::fprintf(stderr, "fuzz_korpus: cannot write %s\n", p.c_str());
        std::exit(1);
    }
}

// Small versions of the real layouts (the seeds stay far below 2 KB).
struct Wzor {
    // Stem of both seed names: "towary" gives towary.dbf and towary_nsx.bin.
    const char* nazwa;
    std::vector<OpisPola> pola;
    const ZestawTagow* tagi;
    int rekordow;
};

// An index file as fuzz_tabela takes it with flag 1: every page without its
// checksum and trailing zeros, after a 2-byte length.
std::string strony(const std::string& nsx)
{
    constexpr size_t Strona = 4096;
    std::string w;
    for (size_t p = 0; p + Strona <= nsx.size(); p += Strona) {
        // The last 8 bytes of a page are never written, so the length starts at 4088 and shrinks
        // past zeros. A page whose last other byte is at offset 99 gets length 100, stored low
        // byte first as 64 00 in hex; a page of zeros gets length 0 and no data.
        size_t dl = Strona - 8;
        while (dl > 0 && nsx[p + dl - 1] == '\0') --dl;
        w.push_back(static_cast<char>(dl & 0xFF));
        w.push_back(static_cast<char>(dl >> 8));
        w.append(nsx, p, dl);
    }
    return w;
}

std::vector<Wzor> wzory()
{
    return {
        {"pozycje", ukladPozycji(), &tagiPozycjiRejestru(), 2},
        {"kontrah",
         {{"KOD", 'N', 10, 0}, {"NAZWA1", 'C', 24, 0}, {"NIP", 'C', 13, 0}, {"FILTR", 'C', 4, 0}, {"DLUZNIK", 'L', 1, 0},
          {"WIERZYCIEL", 'L', 1, 0}},
         &tagiKontrahentow(), 4},
        {"towary", {{"KOD", 'N', 6, 0}, {"TOWAR1", 'C', 12, 0}, {"TOWAR2", 'C', 6, 0}, {"TOWAR3", 'C', 4, 0}, {"STAN", 'N', 14, 4}},
         &tagiTowarow(), 4},
        {"rejestr",
         {{"KLUCZ", 'N', 10, 0}, {"NUMER", 'N', 10, 0}, {"NUMERPAR", 'N', 10, 0}, {"MIESIAC", 'N', 4, 0}, {"DZIEN", 'N', 4, 0},
          {"DATASPRZ", 'D', 8, 0}, {"D_BRUTTO", 'N', 16, 4}},
         &tagiRejestru(), 3},
        {"jpkfa", {{"DO_KLUCZ", 'N', 10, 0}, {"P_19A", 'C', 20, 0}}, &tagiJpkFA(), 5},
        {"wltext", {{"DO_KLUCZ", 'N', 10, 0}, {"WALUTA", 'C', 3, 0}, {"KURS", 'N', 16, 4}, {"DATA", 'D', 8, 0}}, &tagiWltExt(), 4},
        {"sollix_n",
         {{"KLUCZ", 'N', 10, 0}, {"NUMER", 'C', 12, 0}, {"MIESIAC", 'N', 2, 0}, {"DZIEN", 'N', 2, 0}, {"ZAKUP", 'L', 1, 0},
          {"NIP", 'C', 13, 0}, {"CZYZAPLACO", 'L', 1, 0}, {"TERMIN", 'N', 4, 0}},
         &tagiRejestruSollix(), 3},
        {"sollix_p",
         {{"KLUCZ", 'N', 10, 0}, {"DATA", 'D', 8, 0}, {"KWOTA", 'N', 16, 4}, {"NUMERKP", 'N', 10, 0}, {"NUMERKW", 'N', 10, 0}},
         &tagiPlatnosciSollix(), 3},
    };
}

const char* const Teksty[] = {"Łódź", "Żółć Sp. z o.o.", "Kowalski Jan", "ąęśćżźńół ĄĘŚĆŻŹŃÓŁ", "zw", "23", "PLN"};

// Fills the current record from its number i and the field widths alone, so each run gives the
// same values.
void wypelnij(Tabela& t, int i)
{
    for (const OpisPola& p : t.pola()) {
        switch (p.typ) {
        case 'C': t.ustawTekst(p.nazwa, Teksty[(i + p.szerokosc) % std::size(Teksty)]); break;
        case 'N':
            // Widths below 4 get one digit and wider ones up to three, which leaves room for the
            // minus that every third record takes. At width 10, i = 1 gives 7932 % 1000 = 932 and
            // i = 2 gives -851.
            if (p.miejsca == 0) t.ustawCalkowita(p.nazwa, (i * 7919 + 13) % (p.szerokosc >= 4 ? 1000 : 10) * (i % 3 == 2 ? -1 : 1));
            else t.ustawLiczbe(p.nazwa, (i - 1) * 12.3456);
            break;
        // The day stays within 1..28, so it exists in every month: i = 3 gives 2024-04-16.
        case 'D': t.ustawDate(p.nazwa, Data(2024, 1 + i % 12, 1 + i * 5 % 28)); break;
        case 'L': t.ustawLogiczna(p.nazwa, i % 2); break;
        default: break;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_korpus <folder>\n");
        return 2;
    }
    const fs::path cel = argv[1];
    fs::create_directories(cel);
    // mkdtemp replaces the six X in place, so the path is taken from this string only after the
    // call.
    std::string wzor = (fs::temp_directory_path() / "tessavo-korpus-XXXXXX").string();
    if (!::mkdtemp(wzor.data())) return 1;
    const fs::path tmp = wzor;
    const std::string znacznik = "\n#NSX#\n";
    int ile = 0;
    for (const Wzor& w : wzory()) {
        const fs::path dbf = tmp / (std::string(w.nazwa) + ".dbf");
        Tabela::utworz(dbf, w.pola);
        {
            // The inner block destroys this exclusively opened table before its bytes are read and
            // the file is opened again.
            Tabela t = Tabela::otworzPlik(dbf, Tryb::Wylaczny);
            for (int i = 1; i <= w.rekordow; ++i) {
                t.dopisz();
                wypelnij(t, i);
                t.zatwierdz();
            }
            if (w.rekordow > 2) {  // one deleted record
                t.idzDo(2);
                t.usun();
            }
        }
        zapisz(cel / (std::string(w.nazwa) + ".dbf"), czytaj(dbf));
        ++ile;
        // Opened only for its effect on disk: the temporary is gone at the end of the statement,
        // and the .nsx file beside the table is read next.
        Tabela::otworzPlik(dbf, Tryb::Wylaczny, w.tagi);
        fs::path nsx = dbf;
        nsx.replace_extension(".nsx");
        zapisz(cel / (std::string(w.nazwa) + "_nsx.bin"), czytaj(dbf) + znacznik + '\x01' + strony(czytaj(nsx)));
        ++ile;
    }
    // the JPK converters' row table, as the register writes it
    {
        const fs::path dbf = tmp / "jpkvat.dbf";
        Tabela::utworz(dbf, ukladJPKVATSprzed(), true);
        Tabela t = Tabela::otworzPlik(dbf, Tryb::Wylaczny);
        for (int i = 1; i <= 3; ++i) {
            t.dopisz();
            wypelnij(t, i);
            t.zatwierdz();
        }
    }
    zapisz(cel / "jpkvat.dbf", czytaj(tmp / "jpkvat.dbf"));
    ++ile;
    // the same lines as code page 852 and with a legacy 'S' number field
    std::string b = czytaj(cel / "jpkfa.dbf");
    // Byte 29 of a DBF header marks the code page. Only the mark changes; the text bytes stay as
    // they were.
    b[29] = static_cast<char>(SterownikCp852);
    zapisz(cel / "jpkfa_852.dbf", b);
    b = czytaj(cel / "sollix_p.dbf");
    // Field descriptors start after the 32-byte header and hold the type at offset 11, so this
    // changes the first field, KLUCZ.
    b[32 + 11] = 'S';
    zapisz(cel / "sollix_p_s.dbf", b);
    ile += 2;
    // fuzz_tabela runs the phase byte 30 of the header names: every seed in each
    for (const fs::path& z : std::vector<fs::path>(zapisane)) {
        std::string d = czytaj(z);
        if (d.size() <= 30) continue;
        for (char f = 1; f < 4; ++f) {
            d[30] = f;
            zapisz(cel / (z.stem().string() + "_faza" + std::to_string(f) + z.extension().string()), d);
            ++ile;
        }
    }
    fs::remove_all(tmp);
    // Eight layouts give 16 seeds, the row table one and the two variants bring them to 19; three
    // phase copies of each make 76.
    std::printf("%d seeds in %s\n", ile, cel.c_str());
    return 0;
}
