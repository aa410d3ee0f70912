// The archiver against the stock zip tools on a generated data folder of many
// DBF tables: archiving vs "zip -1 -r -q" + sync, restoring vs "unzip -q" +
// sync, in the same run, on the same folder and archive. Each side runs three
// times, alternating; the medians and their ratio (ours / tool) are printed.
//   bench_archiwum [megabytes, default 500]
#include "Archiwum.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
namespace ar = tessavo::archiwum;

namespace {

// A column of the generated table. The width goes into a single byte of the field descriptor, so
// it must stay below 256.
struct Pole {
    const char* nazwa;
    char typ;
    int szerokosc;
};

// A dBASE III table of `rekordow` records with text, number and date fields
// in the shape of the register's.
void tabela(const fs::path& plik, uint32_t rekordow, std::mt19937& los)
{
    static const Pole pola[] = {{"NUMER", 'C', 20},  {"DATA", 'D', 8},     {"NAZWA1", 'C', 60}, {"NAZWA2", 'C', 60},
                                {"ADRES", 'C', 60},  {"NIP", 'C', 13},     {"NETTO", 'N', 15},  {"VAT", 'N', 15},
                                {"BRUTTO", 'N', 15}, {"PLATNOSC", 'C', 20}, {"UWAGI", 'C', 80}};
    static const char* slowa[] = {"Przedsiębiorstwo", "Handlowe", "Usługowe", "Sp. z o.o.", "Kowalski", "Nowak",
                                  "ul. Długa", "Kraków", "Warszawa", "Łódź", "gotówką", "przelewem", "towar",
                                  "usługa", "naprawa", "transport", "materiały"};
    const int liczbaPol = int(std::size(pola));
    // Starts at 1 for the deletion mark in front of the fields; the eleven widths add up to 366,
    // so a record takes 367 bytes.
    uint16_t dlRekordu = 1;
    for (const Pole& p : pola) dlRekordu = uint16_t(dlRekordu + p.szerokosc);
    // The file header, one 32-byte descriptor per field and the closing 0x0D: 32 + 32 * 11 + 1 =
    // 385.
    const uint16_t dlNaglowka = uint16_t(32 + 32 * liczbaPol + 1);
    std::string n(dlNaglowka, '\0');
    n[0] = 0x03;
    // Last update as years since 1900, month and day; 124 stands for 2024.
    n[1] = 124;
    n[2] = 12;
    n[3] = 17;
    // DBF numbers are little-endian and these copies use the machine's own order, so the code
    // expects a little-endian host.
    std::memcpy(&n[4], &rekordow, 4);
    std::memcpy(&n[8], &dlNaglowka, 2);
    std::memcpy(&n[10], &dlRekordu, 2);
    n[29] = char(0xC8);  // code page 1250
    for (int i = 0; i < liczbaPol; ++i) {
        // A descriptor has 11 bytes for the name, ended by the zeros already in the buffer, so a
        // name may have at most 10 characters.
        std::memcpy(&n[size_t(32 + 32 * i)], pola[i].nazwa, std::strlen(pola[i].nazwa));
        n[size_t(32 + 32 * i + 11)] = pola[i].typ;
        n[size_t(32 + 32 * i + 16)] = char(pola[i].szerokosc);
        if (pola[i].typ == 'N') n[size_t(32 + 32 * i + 17)] = 2;
    }
    n.back() = 0x0D;
    std::ofstream f(plik, std::ios::binary);
    f << n;
    std::string r;
    for (uint32_t k = 0; k < rekordow; ++k) {
        r.assign(1, ' ');
        for (const Pole& p : pola) {
            std::string w;
            if (p.typ == 'D') {
                // Months 10 to 12 and days 10 to 27 always have two digits and form a real date,
                // so the value fills its 8 characters.
                w = "2024" + std::to_string(10 + los() % 3) + std::to_string(10 + los() % 18);
            } else if (p.typ == 'N') {
                char b[32];
                std::snprintf(b, sizeof b, "%*.2f", p.szerokosc, double(los() % 10000000) / 100.0);
                w = b;
            } else if (std::strcmp(p.nazwa, "NUMER") == 0) {
                w = "FV " + std::to_string(k + 1) + "/2024";
            } else {
                while (w.size() < size_t(p.szerokosc) && los() % 5) w += std::string(slowa[los() % std::size(slowa)]) + " ";
            }
            // Random words stop at the width or at a one-in-five draw, so the text may be short or
            // too long; padding or cutting here keeps each record at 367 bytes.
            w.resize(size_t(p.szerokosc), ' ');
            r += w;
        }
        f << r;
    }
    // The end-of-file mark of a DBF table.
    f << char(0x1A);
}

void uruchom(const std::string& polecenie)
{
    // A failed or absent tool ends the whole program, so its time never enters the medians.
    if (std::system(polecenie.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", polecenie.c_str());
        std::exit(1);
    }
}

double sekundy(const std::function<void()>& f)
{
    uruchom("sync");  // nothing left over from the step before is charged to this one
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Sorts its own copy, so the caller's order stays. `v` must not be empty; {3, 1, 2} gives element
// 1 of the sorted values, 2.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const long megabajty = argc > 1 ? std::atol(argv[1]) : 500;
    std::string wzor = (fs::temp_directory_path() / "tessavo-bench-archiwum-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so `wzor` holds the real path afterwards.
    if (!::mkdtemp(wzor.data())) return 1;
    const fs::path k = wzor;
    const fs::path dane = k / "dane";
    fs::create_directories(dane);

    // yearly register tables, contractors, goods and waiting rooms: tables of
    // 1 to 40 MB, the rest in small ones
    std::mt19937 los(24);
    uint64_t bajty = 0;
    const uint64_t cel = uint64_t(megabajty) * 1024 * 1024;
    for (int i = 0; bajty < cel; ++i) {
        // Every fourth table has 2000 to 101999 records, about 0.7 to 37 MB at 367 bytes each; the
        // others have 50 to 3049, at most about 1.1 MB.
        const uint32_t rekordow = i % 4 == 0 ? 2000 + los() % 100000 : 50 + los() % 3000;
        // Tables 6, 13, 20 and so on go into a sub-folder, so both sides also have to walk and
        // recreate folders.
        const fs::path folder = i % 7 == 6 ? dane / "poczekalnia2" : dane;
        fs::create_directories(folder);
        char nazwa[32];
        std::snprintf(nazwa, sizeof nazwa, "T%d.dbf", i);
        const fs::path plik = folder / nazwa;
        // One generator with a fixed seed serves all tables, so the same size argument gives the
        // same folder again.
        tabela(plik, rekordow, los);
        bajty += fs::file_size(plik);
    }
    std::printf("data folder: %.0f MB in %zu files\n", double(bajty) / 1048576.0,
                size_t(std::distance(fs::recursive_directory_iterator(dane), fs::recursive_directory_iterator())));

    std::vector<double> nasze, zipa, odtworz, unzipa;
    for (int proba = 0; proba < 3; ++proba) {
        // Deleted outside the timed part; zip would otherwise update the archive of the round
        // before instead of writing a new one.
        fs::remove(k / "nasze.zip");
        fs::remove(k / "zip.zip");
        nasze.push_back(sekundy([&] { ar::Archiwizuj(dane, k / "nasze.zip"); }));
        zipa.push_back(sekundy([&] { uruchom("cd '" + dane.string() + "' && zip -1 -r -q '" + (k / "zip.zip").string() + "' . && sync"); }));
        // With the targets gone, the restore has no old folder to set aside and unzip has no file
        // to ask about overwriting.
        fs::remove_all(k / "o1");
        fs::remove_all(k / "o2");
        odtworz.push_back(sekundy([&] { ar::Dearchiwizuj(k / "o1", k / "nasze.zip"); }));
        // Unpacks our archive, not zip's, so both restores read the same bytes.
        unzipa.push_back(sekundy([&] { uruchom("unzip -q '" + (k / "nasze.zip").string() + "' -d '" + (k / "o2").string() + "' && sync"); }));
    }
    std::printf("archive sizes: ours %.1f MB, zip %.1f MB\n", double(fs::file_size(k / "nasze.zip")) / 1048576.0,
                double(fs::file_size(k / "zip.zip")) / 1048576.0);
    std::printf("%-34s %8s %8s %7s\n", "median of 3 (s)", "ours", "tool", "ratio");
    // The ratio divides the two medians; 2 s against 4 s prints 0.50, and below 1 ours is faster.
    std::printf("%-34s %8.2f %8.2f %7.2f\n", "archive vs zip -1 -r -q + sync", mediana(nasze), mediana(zipa),
                mediana(nasze) / mediana(zipa));
    std::printf("%-34s %8.2f %8.2f %7.2f\n", "restore vs unzip -q + sync", mediana(odtworz), mediana(unzipa),
                mediana(odtworz) / mediana(unzipa));
    fs::remove_all(k);
    return 0;
}
