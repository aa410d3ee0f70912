// Table engine benchmarks on tables of realistic values: full scan (ours and
// shapelib's DBF reader on the same file), index build, seeks, appends with the
// index kept current, open plus first seek.
//
// The fixture tables are built once per run in a temporary folder and removed
// at the end. Everything is timed in wall-clock time: the engine's cost is
// mostly system calls and page-cache reads.
#include "Tabela.h"
#include "Xbase.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "KatalogBenchmarku.h"

namespace {

using namespace tessavo::xbase;
using tessavo::Money;
namespace fs = std::filesystem;

// The two table sizes. A line takes 309 bytes with its deletion flag, so the large lines table is
// about 62 MB.
constexpr uint32_t Duza = 200000;
constexpr uint32_t Mala = 10000;

// ---- temporary folder ----------------------------------------------------------

KatalogBenchmarku Katalog("tessavo-bench");
const fs::path& katalog() { return Katalog.sciezka(); }

fs::path wKatalogu(const std::string& nazwa)
{
    Katalog.uzyj();
    return katalog() / nazwa;
}

fs::path indeksDla(const fs::path& dbf)
{
    // replace_extension changes the path in place, hence the copy: poz10000.dbf gives
    // poz10000.nsx.
    fs::path p = dbf;
    return p.replace_extension(".nsx");
}

// Copies a table and its index; the .dbf keeps its mtime, which the index is bound to.
void kopiujTabele(const fs::path& z, const fs::path& do_)
{
    // The copy gets a new mtime, so the old one is put back after it; otherwise the copied index
    // would not count as current and the next open would have a rebuild to do.
    fs::copy_file(z, do_, fs::copy_options::overwrite_existing);
    fs::last_write_time(do_, fs::last_write_time(z));
    if (fs::exists(indeksDla(z))) fs::copy_file(indeksDla(z), indeksDla(do_), fs::copy_options::overwrite_existing);
}

void usunTabele(const fs::path& p)
{
    std::error_code ec;
    fs::remove(p, ec);
    fs::remove(indeksDla(p), ec);
}

// What identifies one version of a file: a rebuild rewrites the index.
struct Odcisk {
    // A file replaced by another one shows in the inode, one rewritten in place in the size or the
    // mtime.
    ino_t ino = 0;
    off_t rozmiar = 0;
    timespec mtime{};
    bool operator==(const Odcisk& o) const
    {
        return ino == o.ino && rozmiar == o.rozmiar && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

Odcisk odciskPliku(const fs::path& p)
{
    struct stat st {};
    // A file that cannot be read gives zeros: an index that appears later then differs, but two
    // missing ones compare equal.
    if (::stat(p.c_str(), &st) != 0) return {};
    return {st.st_ino, st.st_size, st.st_mtim};
}

// ---- the benchmark's tables ------------------------------------------------------------
// Shaped like the busiest tables of a data folder, so that the figures carry
// over: the 18-field lines table and the 29-field contractors table.

const std::vector<OpisPola>& ukladLinii()
{
    // The order is binding: odczytPol keeps it, and shapelib is asked for fields by their place in
    // it. Money is told from other numbers by N 16,4.
    static const std::vector<OpisPola> pola = {
        {"TOWAR1", 'C', 50, 0},   {"TOWAR2", 'C', 50, 0},     {"TOWAR3", 'C', 50, 0},     {"KATEGORIA", 'C', 3, 0},
        {"SWW", 'C', 20, 0},      {"ILOSC", 'N', 14, 4},      {"JM", 'C', 7, 0},          {"C_JEDN_NET", 'N', 16, 4},
        {"VAT", 'C', 2, 0},       {"UPUST", 'N', 7, 2},       {"TLUSZCZ", 'N', 16, 4},    {"KODTOWARU", 'N', 10, 0},
        {"EWIDENCJA", 'L', 1, 0}, {"KOREKBRUT", 'N', 16, 4},  {"DO_KLUCZ", 'N', 10, 0},   {"ZAKUP", 'N', 16, 4},
        {"WNETTO", 'N', 16, 4},   {"KODJPK", 'C', 4, 0}};
    return pola;
}

const std::vector<OpisPola>& ukladKontrahenta()
{
    static const std::vector<OpisPola> pola = {
        {"KOD", 'N', 10, 0},        {"NAZWA1", 'C', 40, 0},    {"NAZWA2", 'C', 40, 0},     {"NAZWA3", 'C', 40, 0},
        {"NAZWA4", 'C', 40, 0},     {"NAZWA5", 'C', 40, 0},    {"ADRES", 'C', 50, 0},      {"NIP", 'C', 13, 0},
        {"NIPCD", 'C', 17, 0},      {"OSOBA", 'C', 30, 0},     {"PLATNOSC", 'C', 15, 0},   {"TERMIN", 'N', 4, 0},
        {"UPUST", 'N', 7, 2},       {"INFO", 'C', 100, 0},     {"BANK1", 'C', 60, 0},      {"KONTO1", 'C', 60, 0},
        {"TELEFONY", 'C', 30, 0},   {"MIEJWYSTAW", 'C', 20, 0}, {"TYP_IDENTY", 'C', 1, 0}, {"IDENTYFIKA", 'C', 14, 0},
        {"WYDRUK", 'C', 50, 0},     {"INNE", 'C', 30, 0},      {"DLUZNIK", 'L', 1, 0},     {"WIERZYCIEL", 'L', 1, 0},
        {"FILTR", 'C', 10, 0},      {"REZERWA1", 'C', 50, 0},  {"REZERWA2", 'C', 50, 0},   {"REZERWA3", 'C', 50, 0},
        {"REZERWA4", 'C', 50, 0}};
    return pola;
}

// A tag on a bare field: one name serves as tag, expression and field, and no key function is
// needed. NAZWA1 below is the other case, with a function and no field.
DefinicjaTagu naPolu(const char* pole) { return {pole, pole, pole, {}, false}; }

// DO_KLUCZ
const ZestawTagow& tagiLinii()
{
    // Static because an open is given a pointer to the set, which has to outlive the table.
    static const ZestawTagow z{"bench linie", {naPolu("DO_KLUCZ")}};
    return z;
}

// KOD; NAZWA1 = Lower(NAZWA1) in Polish order; FILTR; DLUZNIK; WIERZYCIEL
const ZestawTagow& tagiKontrahenta()
{
    static const ZestawTagow z{
        "bench kontrah",
        {naPolu("KOD"),
         {"NAZWA1", "Lower(NAZWA1)", "", [](const Rekord& r) { return Lower(r.znaki("NAZWA1")); }, true},
         naPolu("FILTR"), naPolu("DLUZNIK"), naPolu("WIERZYCIEL")}};
    return z;
}

// ---- realistic values --------------------------------------------------------------

template <typename T, size_t N>
const T& wybierz(std::mt19937_64& g, const T (&t)[N])
{
    // Texts repeated in an array come up more often: "23" fills 6 of the 13 places in Vat.
    return t[g() % N];
}

const char* const Towary[] = {
    "Śruba sześciokątna M8x40 ocynk", "Wkręt do drewna 4x30", "Farba emulsyjna biała 10 l", "Kabel YDY 3x2,5",
    "Rura PCV fi 110", "Płytka ceramiczna 30x60 szara", "Klej do płytek elastyczny 25 kg", "Cement portlandzki 25 kg",
    "Usługa transportowa", "Montaż instalacji elektrycznej", "Jabłka Szampion kl. I", "Ziemniaki jadalne",
    "Mąka pszenna typ 650", "Masło ekstra 82% 200 g", "Kawa ziarnista 1 kg", "Herbata czarna ekspresowa",
    "Papier ksero A4 80 g", "Toner do drukarki laserowej", "Żarówka LED E27 9 W", "Łożysko kulkowe 6204",
    "Olej silnikowy 5W-30 4 l", "Opona zimowa 205/55 R16", "Środek czyszczący do podłóg", "Ręcznik papierowy",
    "Gwoździe budowlane 100 mm", "Drzwi wewnętrzne 80 L", "Okno PCV 120x150", "Naprawa gwarancyjna",
    "Szkolenie BHP wstępne", "Doradztwo podatkowe", "Wynajem koparki z operatorem", "Źródło światła halogenowe",
    "Pustak ceramiczny 25 cm", "Dachówka ceramiczna czerwona", "Wełna mineralna 15 cm", "Zaprawa murarska 25 kg"};
const char* const Warianty[] = {"", "", "", "biały", "czarny", "szary", "zielony", "grafitowy", "ocynk", "nierdzewny"};
const char* const Miasta[] = {"Łódź", "Kraków", "Gdańsk", "Wrocław", "Poznań", "Białystok", "Rzeszów", "Częstochowa",
                              "Zielona Góra", "Bielsko-Biała", "Kędzierzyn-Koźle", "Świnoujście", "Żyrardów"};
const char* const Ulice[] = {"Piotrkowska", "Mickiewicza", "Słowackiego", "Żeromskiego", "Kościuszki", "Pułaskiego",
                             "Świętokrzyska", "Łąkowa", "Źródlana", "Ogrodowa", "Długa", "3 Maja"};
const char* const Jm[] = {"szt.", "szt.", "szt.", "kg", "m", "l", "kpl.", "usł.", "opak.", "m2", "godz."};
const char* const Vat[] = {"23", "23", "23", "23", "23", "23", "8", "8", "5", "0", "zw", "np", "oo"};
const char* const Kategorie[] = {"", "", "TOW", "USL", "MAT", "A1", "B2"};
const char* const Sww[] = {"", "", "", "25.94.11.0", "46.73.Z", "23.32.11.0", "49.41.Z", "10.61.21.0", "27.40.15.0"};
const char* const KodyJpk[] = {"", "", "", "", "", "", "", "", "06", "07", "12", "13"};
const char* const Nazwiska[] = {
    "Nowak", "Kowalski", "Wiśniewski", "Wójcik", "Kowalczyk", "Kamiński", "Lewandowski", "Zieliński", "Szymański",
    "Woźniak", "Dąbrowski", "Kozłowski", "Jankowski", "Mazur", "Kwiatkowski", "Krawczyk", "Piotrowski", "Grabowski",
    "Pawłowski", "Michalski", "Król", "Wieczorek", "Jabłoński", "Wróbel", "Stępień", "Malinowski", "Górski",
    "Bąk", "Włodarczyk", "Sokołowski", "Kołodziej", "Ćwikliński", "Łukasiewicz", "Śliwiński", "Żak",
    "Żółkiewski", "Źrebiec", "Łęcki", "Ślusarczyk", "Ożóg", "Ącki", "Ęckowski"};
const char* const Imiona[] = {"Jan", "Anna", "Piotr", "Małgorzata", "Łukasz", "Żaneta", "Stanisław", "Elżbieta",
                              "Zdzisław", "Grażyna", "Bożena", "Józef"};
const char* const Branze[] = {"Usługi Remontowe", "Transport Ciężarowy", "Handel Obwoźny", "Zakład Stolarski",
                              "Piekarnia", "Biuro Rachunkowe", "Hurtownia Spożywcza", "Usługi Ogólnobudowlane"};
const char* const Formy[] = {"Sp. z o.o.", "S.A.", "s.c.", "Sp. j.", "Sp. k."};
const char* const Rdzenie[] = {"ŁUK", "ŻUR", "ŚWIT", "POL", "MET", "BUD", "EKO", "AGRO", "TRANS", "ĆMA", "ZŁOT"};

// Both ends are included: liczba(g, 10, 99) has 90 outcomes. do_ must not be below od, since a
// span of 0 would divide by zero.
std::string liczba(std::mt19937_64& g, int od, int do_) { return std::to_string(od + static_cast<int>(g() % (do_ - od + 1))); }

// The name of a contractor as people write it.
std::string nazwaKontrahenta(std::mt19937_64& g)
{
    // Five shapes of equal chance, such as "Nowak Jan Piekarnia", "POLMET S.A." or "Żak-Mazur Sp.
    // j.".
    switch (g() % 5) {
    case 0: return std::string(wybierz(g, Nazwiska)) + " " + wybierz(g, Imiona) + " " + wybierz(g, Branze);
    case 1: return std::string(wybierz(g, Rdzenie)) + wybierz(g, Rdzenie) + " " + wybierz(g, Formy);
    case 2: return std::string("Przedsiębiorstwo Handlowo-Usługowe \"") + wybierz(g, Nazwiska) + "\"";
    case 3: return std::string(wybierz(g, Branze)) + " " + wybierz(g, Nazwiska) + " i syn";
    default: return std::string(wybierz(g, Nazwiska)) + "-" + wybierz(g, Nazwiska) + " " + wybierz(g, Formy);
    }
}

// The first `n` characters of a UTF-8 text.
std::string poczatekUtf8(const std::string& s, size_t n)
{
    // p is a byte offset. A step passes one lead byte and then the 10xxxxxx bytes that belong to
    // it, so a letter is never split: two characters of "Łódź" are 4 bytes. A shorter text comes
    // back whole.
    size_t p = 0;
    for (size_t z = 0; z < n && p < s.size(); ++z) {
        ++p;
        while (p < s.size() && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) ++p;
    }
    return s.substr(0, p);
}

// DO_KLUCZ of a document: MMDDhhmmss of its issue, increasing through the year.
int64_t kluczDokumentu(uint64_t dokument, uint64_t dokumentow, std::mt19937_64& g)
{
    static const int dniMiesiaca[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const uint64_t rok = 365ULL * 86400;
    // The year is cut into equal steps and the random part stays in the first half of one, so
    // moments rise and keep a distance. With 57142 documents a step is 551 s and the random part
    // at most 274 s: two documents are at least 277 s apart, and BM_Dopisz relies on that gap.
    const uint64_t krok = std::max<uint64_t>(1, rok / (dokumentow + 1));
    uint64_t t = dokument * krok + g() % std::max<uint64_t>(1, krok / 2);
    // The search for the month stops at December, which keeps the index inside the table. A moment
    // past the year's end stays in December with a day above 31, so keys still rise.
    int dzien = static_cast<int>(t / 86400), miesiac = 0;
    while (miesiac < 11 && dzien >= dniMiesiaca[miesiac]) dzien -= dniMiesiaca[miesiac++];
    const int s = static_cast<int>(t % 86400);
    // Joins the parts as decimal pairs: t = 110200 is day 1 and 23800 s, thus 2 January 06:36:40,
    // and gives 102063640. The leading zero of a month is lost, so a key has nine or ten digits.
    return ((((miesiac + 1) * 100LL + dzien + 1) * 100 + s / 3600) * 100 + s / 60 % 60) * 100 + s % 60;
}

// Fills one document line as the program does; returns its KODTOWARU.
int64_t wypelnijPozycje(Tabela& t, std::mt19937_64& g, int64_t klucz)
{
    // The record must be appended already, and the caller commits it. Fields not set here, such as
    // TOWAR2 in seven lines of ten, stay as dopisz left them.
    t.ustawTekst("TOWAR1", std::string(wybierz(g, Towary)) + " " + wybierz(g, Warianty));
    if (g() % 10 < 3) t.ustawTekst("TOWAR2", std::string("dostawa: ") + wybierz(g, Miasta) + ", ul. " + wybierz(g, Ulice) + " " + liczba(g, 1, 200));
    if (g() % 10 == 0) t.ustawTekst("TOWAR3", "zgodnie z zamówieniem nr " + liczba(g, 1, 9999) + "/2024");
    t.ustawTekst("KATEGORIA", wybierz(g, Kategorie));
    t.ustawTekst("SWW", wybierz(g, Sww));
    double ilosc;
    // Four kinds of quantity: whole up to 10, eighths up to 250, thousandths up to 100, or a
    // single piece, where one in twenty is -1 and makes the net value negative.
    switch (g() % 4) {
    case 0: ilosc = static_cast<double>(1 + g() % 10); break;
    case 1: ilosc = static_cast<double>(1 + g() % 2000) / 8.0; break;
    case 2: ilosc = static_cast<double>(1 + g() % 100000) / 1000.0; break;
    default: ilosc = g() % 20 == 0 ? -1.0 : 1.0; break;  // corrections take back
    }
    t.ustawLiczbe("ILOSC", ilosc);
    t.ustawTekst("JM", wybierz(g, Jm));
    const Money cena = Money::zSurowej(static_cast<int64_t>(1 + g() % 2500000) * 100);
    t.ustawPieniadze("C_JEDN_NET", cena);
    t.ustawTekst("VAT", wybierz(g, Vat));
    const double upust = g() % 5 == 0 ? static_cast<double>(g() % 41) / 2.0 : 0.0;
    t.ustawLiczbe("UPUST", upust);
    t.ustawPieniadze("TLUSZCZ", g() % 20 == 0 ? Money::zSurowej(static_cast<int64_t>(g() % 50000) * 100) : Money());
    const int64_t kod = static_cast<int64_t>(1 + g() % 50000);
    t.ustawCalkowita("KODTOWARU", kod);
    t.ustawLogiczna("EWIDENCJA", g() % 3 != 0);
    // Quantity and discount are joined into one factor and the rounding comes once, at the end:
    // 10.00 x 2.5 less 10% is 22.50.
    const Money netto = cena.razy(ilosc * (1.0 - upust / 100.0)).zaokraglij(2);
    t.ustawPieniadze("KOREKBRUT", g() % 20 == 0 ? netto : Money());
    t.ustawCalkowita("DO_KLUCZ", klucz);
    // 70% of the price in raw units, then cut to a whole grosz by / 100 * 100: 12.35 is 123500,
    // gives 86450 and ends as 86400, which is 8.64.
    t.ustawPieniadze("ZAKUP", Money::zSurowej(cena.surowa() * 7 / 10 / 100 * 100));
    t.ustawPieniadze("WNETTO", netto);
    t.ustawTekst("KODJPK", wybierz(g, KodyJpk));
    // Handed back so that pozycje can add it to the checksum of the scan.
    return kod;
}

void wypelnijKontrahenta(Tabela& t, std::mt19937_64& g, int64_t kod, std::string& nazwa)
{
    // The name goes out to the caller, who takes search prefixes from it; what nazwa held before
    // is lost.
    nazwa = nazwaKontrahenta(g);
    t.ustawCalkowita("KOD", kod);
    t.ustawTekst("NAZWA1", nazwa);
    if (g() % 4 == 0) t.ustawTekst("NAZWA2", std::string("Oddział ") + wybierz(g, Miasta));
    // One town for address, bank and place of issue, hence drawn once and kept.
    const std::string miasto = wybierz(g, Miasta);
    t.ustawTekst("ADRES", "ul. " + std::string(wybierz(g, Ulice)) + " " + liczba(g, 1, 250) + ", " + liczba(g, 10, 99) + "-"
                              + liczba(g, 100, 999) + " " + miasto);
    // 13 characters with the hyphens, the full width of NIP; the prefixed form needs 15 of the 17
    // in NIPCD. The digits are random, with no checksum.
    const std::string nip = liczba(g, 100, 999) + "-" + liczba(g, 100, 999) + "-" + liczba(g, 10, 99) + "-" + liczba(g, 10, 99);
    t.ustawTekst("NIP", nip);
    if (g() % 5 == 0) t.ustawTekst("NIPCD", "PL" + nip);
    t.ustawTekst("OSOBA", std::string(wybierz(g, Imiona)) + " " + wybierz(g, Nazwiska));
    t.ustawTekst("PLATNOSC", g() % 3 ? "przelew" : "gotówka");
    t.ustawCalkowita("TERMIN", g() % 3 ? 14 : 30);
    t.ustawLiczbe("UPUST", g() % 10 == 0 ? 5.0 : 0.0);
    if (g() % 6 == 0) t.ustawTekst("INFO", "Stały klient, rabat uzgodniony z kierownikiem sprzedaży");
    t.ustawTekst("BANK1", "Bank Spółdzielczy w " + miasto);
    t.ustawTekst("KONTO1", liczba(g, 10, 99) + " 1020 " + liczba(g, 1000, 9999) + " 0000 " + liczba(g, 1000, 9999) + " "
                               + liczba(g, 1000, 9999) + " " + liczba(g, 1000, 9999));
    t.ustawTekst("TELEFONY", liczba(g, 500, 899) + " " + liczba(g, 100, 999) + " " + liczba(g, 100, 999));
    t.ustawTekst("MIEJWYSTAW", miasto);
    t.ustawTekst("TYP_IDENTY", "N");
    t.ustawLogiczna("DLUZNIK", g() % 8 == 0);
    t.ustawLogiczna("WIERZYCIEL", g() % 11 == 0);
}

// ---- fixture tables --------------------------------------------------------------------

struct TabelaPozycji {
    fs::path plik;
    // One entry a line, not a document: a key stands as often as its document has lines, and a
    // random pick favours long documents.
    std::vector<int64_t> klucze;  // every DO_KLUCZ in the table
    int64_t sumaCalkowitych = 0;  // of KODTOWARU and DO_KLUCZ: what a full scan must add up to
};

// A lines table of `n` records with a current DO_KLUCZ index.
const TabelaPozycji& pozycje(uint32_t n)
{
    // Built at first use and shared by the benchmarks of one size; they must leave it unchanged,
    // so those that write work on a copy.
    static std::map<uint32_t, TabelaPozycji> gotowe;
    auto it = gotowe.find(n);
    if (it != gotowe.end()) return it->second;
    TabelaPozycji w;
    w.plik = wKatalogu("poz" + std::to_string(n) + ".dbf");
    Tabela::utworz(w.plik, ukladLinii());
    {
        // Filled without tags; the block closes the table before the exclusive open that builds
        // the index.
        Tabela t = Tabela::otworzPlik(w.plik, Tryb::Wylaczny);
        std::mt19937_64 g(20240101 + n);
        const uint64_t dokumentow = n * 2 / 7;  // 3.5 lines a document on average
        uint64_t dokument = 0;
        while (w.klucze.size() < n) {
            const int64_t klucz = kluczDokumentu(dokument++, dokumentow, g);
            // A document has 1 to 6 lines; the last one is cut to what is missing, so the table
            // ends at exactly n records.
            const uint32_t linii = static_cast<uint32_t>(std::min<uint64_t>(1 + g() % 6, n - w.klucze.size()));
            for (uint32_t l = 0; l < linii; ++l) {
                t.dopisz();
                // The sum is taken as the values are made, not read back, so that zgodne can hold
                // both readers to it.
                w.sumaCalkowitych += wypelnijPozycje(t, g, klucz) + klucz;
                t.zatwierdz();
                w.klucze.push_back(klucz);
            }
        }
    }
    Tabela::otworzPlik(w.plik, Tryb::Wylaczny, &tagiLinii());  // builds the index
    return gotowe.emplace(n, std::move(w)).first->second;
}

struct TabelaKontrahentow {
    fs::path plik;
    std::vector<std::string> przedrostki;  // name prefixes that exist, UTF-8
};

const TabelaKontrahentow& kontrahenci()
{
    // Built by the first call and kept to the end of the run. KOD equals the record number, 1 to
    // 200 000.
    static TabelaKontrahentow w = [] {
        TabelaKontrahentow k;
        k.plik = wKatalogu("kontrah.dbf");
        Tabela::utworz(k.plik, ukladKontrahenta());
        Tabela t = Tabela::otworzPlik(k.plik, Tryb::Wylaczny);
        std::mt19937_64 g(777);
        std::string nazwa;
        for (uint32_t r = 1; r <= Duza; ++r) {
            t.dopisz();
            wypelnijKontrahenta(t, g, r, nazwa);
            t.zatwierdz();
            // Every 97th name leaves a prefix of 3 to 8 characters, 2061 in all, cut by characters
            // so that it stays valid UTF-8.
            if (r % 97 == 0) k.przedrostki.push_back(poczatekUtf8(nazwa, 3 + g() % 6));
        }
        // t lives until the lambda returns, so it is closed by hand before the same file is opened
        // exclusively for the index.
        t.zamknij();
        Tabela::otworzPlik(k.plik, Tryb::Wylaczny, &tagiKontrahenta());
        return k;
    }();
    return w;
}

// ---- full scan ----------------------------------------------------------------------------

enum class Odczyt { Tekst, Kwota, Liczba, Calkowita, Data, Logiczna, Surowe };

struct Pole {
    std::string nazwa;
    Odczyt odczyt;
};

// How the program reads each field: money exactly, quantities and percentages
// as doubles, whole numbers as integers.
std::vector<Pole> odczytPol(const std::vector<OpisPola>& pola)
{
    // One entry a field in table order, so that the place in this list is also the field's place
    // in the record.
    std::vector<Pole> w;
    for (const auto& p : pola) {
        Odczyt o = Odczyt::Surowe;
        switch (p.typ) {
        case 'C': o = Odczyt::Tekst; break;
        // No decimals means a whole number, exactly 16,4 means money, the rest is a double:
        // KODTOWARU, C_JEDN_NET and ILOSC (14,4) in that order.
        case 'N': o = p.miejsca == 0 ? Odczyt::Calkowita : (p.szerokosc == 16 && p.miejsca == 4 ? Odczyt::Kwota : Odczyt::Liczba); break;
        case 'D': o = Odczyt::Data; break;
        case 'L': o = Odczyt::Logiczna; break;
        default: break;
        }
        w.push_back({p.nazwa, o});
    }
    return w;
}

struct Sumy {
    uint64_t rekordow = 0;
    int64_t calkowite = 0;  // sum of the whole-number fields: both readers must agree
    // Not compared between the readers: it is there to make use of the values read.
    uint64_t bajty = 0;
};

// Records per second, and the wall time of one record in nanoseconds.
void ustawLiczniki(benchmark::State& st, uint64_t rekordow, std::chrono::steady_clock::duration czas)
{
    // rekordow is the count of one pass: 3 passes over 200 000 records in 60 ms come to 100 ns a
    // record. With no passes the figure is 0 instead of a division by zero.
    const double n = static_cast<double>(st.iterations()) * static_cast<double>(rekordow);
    st.SetItemsProcessed(static_cast<int64_t>(n));
    st.counters["ns_na_rekord"] = n > 0 ? std::chrono::duration<double, std::nano>(czas).count() / n : 0;
}

// Times the whole loop by itself, for the per-record figure.
class Stoper {
public:
    Stoper() : t0_(std::chrono::steady_clock::now()) {}
    // Leaves out the pauses that are finished; pauza and wznow have to come in pairs, and a
    // reading between the two would still count the open pause.
    std::chrono::steady_clock::duration czas() const { return std::chrono::steady_clock::now() - t0_ - pauzy_; }
    void pauza() { p0_ = std::chrono::steady_clock::now(); }
    void wznow() { pauzy_ += std::chrono::steady_clock::now() - p0_; }

private:
    std::chrono::steady_clock::time_point t0_, p0_;
    std::chrono::steady_clock::duration pauzy_{};
};

// Every field of every record through our typed getters: by the field's place,
// as shapelib's typed reader is called (texts into one reused string, as
// shapelib hands out its own buffer), or by its name.
template <bool PoNazwie>
Sumy skanujNasz(Tabela& t, const std::vector<Pole>& pola)
{
    Sumy s;
    std::string tekst;
    const int np = static_cast<int>(pola.size());
    // pierwszy() rewinds the table that the pass before left at its end.
    for (t.pierwszy(); !t.eof(); t.nastepny()) {
        const Rekord& r = t.rekord();
        for (int i = 0; i < np; ++i) {
            const Pole& p = pola[static_cast<size_t>(i)];
            // The branch is chosen at compile time, so the two ways of asking share one loop and
            // the type of pole, text or place, selects the getter.
            const auto pole = [&] {
                if constexpr (PoNazwie) return std::string_view(p.nazwa);
                else return i;
            }();
            switch (p.odczyt) {
            case Odczyt::Tekst:
                if constexpr (PoNazwie) {
                    s.bajty += r.tekst(pole).size();
                } else {
                    // Fills the one string kept outside the loops, so its memory is used again
                    // from field to field.
                    r.tekst(pole, tekst);
                    s.bajty += tekst.size();
                }
                break;
            case Odczyt::Kwota: s.bajty += static_cast<uint64_t>(r.pieniadze(pole).surowa()) & 1; break;
            case Odczyt::Liczba: benchmark::DoNotOptimize(r.liczba(pole)); break;
            case Odczyt::Calkowita: s.calkowite += r.calkowita(pole); break;
            case Odczyt::Data: s.bajty += static_cast<uint64_t>(r.data(pole).dzien); break;
            case Odczyt::Logiczna: s.bajty += r.logiczna(pole); break;
            case Odczyt::Surowe: s.bajty += r.surowe(pole).size(); break;
            }
        }
        ++s.rekordow;
    }
    return s;
}

Sumy skanujShapelib(DBFHandle h, const std::vector<Pole>& pola)
{
    Sumy s;
    const int n = DBFGetRecordCount(h);
    const int np = static_cast<int>(pola.size());
    for (int r = 0; r < n; ++r) {
        if (DBFIsRecordDeleted(h, r)) continue;
        for (int i = 0; i < np; ++i) {
            switch (pola[static_cast<size_t>(i)].odczyt) {
            case Odczyt::Tekst:
            case Odczyt::Data:
            // The text lies in shapelib's own buffer, to be used before the next read; a date is
            // taken as text too.
            case Odczyt::Surowe: s.bajty += std::strlen(DBFReadStringAttribute(h, r, i)); break;
            case Odczyt::Kwota:
            case Odczyt::Liczba: benchmark::DoNotOptimize(DBFReadDoubleAttribute(h, r, i)); break;
            // shapelib returns an int here. The largest DO_KLUCZ of the year, 1231235959, still
            // fits.
            case Odczyt::Calkowita: s.calkowite += DBFReadIntegerAttribute(h, r, i); break;
            case Odczyt::Logiczna: s.bajty += DBFReadLogicalAttribute(h, r, i)[0] == 'T'; break;
            }
        }
        ++s.rekordow;
    }
    return s;
}

// Both readers must see every record and the whole numbers the generator wrote.
bool zgodne(benchmark::State& st, const Sumy& s, const TabelaPozycji& f)
{
    // Called after the time is taken. A wrong count or sum marks the run as failed, since a reader
    // that skips data would look fast.
    if (s.rekordow == f.klucze.size() && s.calkowite == f.sumaCalkowitych) return true;
    st.SkipWithError("the reader does not see what was written");
    return false;
}

// Ours: the table walked in record order, every field read by its type.
template <bool PoNazwie>
void skanNasz(benchmark::State& st)
{
    const TabelaPozycji& f = pozycje(Duza);
    Tabela t = Tabela::otworzPlik(f.plik, st.range(0) ? Tryb::Wylaczny : Tryb::Wspolny);
    const std::vector<Pole> pola = odczytPol(t.pola());
    Sumy s;
    // Started after the opening and the field list, and read before the check, so the figure holds
    // the passes alone.
    const Stoper z;
    for (auto _ : st) s = skanujNasz<PoNazwie>(t, pola);
    const auto czas = z.czas();
    if (!zgodne(st, s, f)) return;
    ustawLiczniki(st, s.rekordow, czas);
}

// Ours against shapelib's typed reader, both given the field's place.
void BM_Skan_Nasz(benchmark::State& st) { skanNasz<false>(st); }
// Ours, each field asked for by its name, as most of the program does.
void BM_Skan_NaszPoNazwie(benchmark::State& st) { skanNasz<true>(st); }

// Ours, fields as raw bytes: what the walk itself costs.
void BM_Skan_NaszSurowe(benchmark::State& st)
{
    const TabelaPozycji& f = pozycje(Duza);
    Tabela t = Tabela::otworzPlik(f.plik, st.range(0) ? Tryb::Wylaczny : Tryb::Wspolny);
    const int np = t.liczbaPol();
    uint64_t n = 0;
    const Stoper z;
    for (auto _ : st) {
        // Counted anew in each pass, so that ustawLiczniki gets the records of one pass and not of
        // all.
        n = 0;
        uint64_t b = 0;
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            const Rekord& r = t.rekord();
            // One byte of a field is read, so that the record's data is touched without decoding
            // it.
            for (int i = 0; i < np; ++i) b += static_cast<unsigned char>(r.surowe(i)[0]);
            ++n;
        }
        benchmark::DoNotOptimize(b);
    }
    ustawLiczniki(st, n, z.czas());
}

// shapelib on the same file, every field of every record through its typed reader.
void BM_Skan_Shapelib(benchmark::State& st)
{
    const TabelaPozycji& f = pozycje(Duza);
    DBFHandle h = DBFOpen(f.plik.c_str(), "rb");
    if (!h) {
        st.SkipWithError("DBFOpen failed");
        return;
    }
    const std::vector<Pole> pola = odczytPol(ukladLinii());
    Sumy s;
    const Stoper z;
    for (auto _ : st) s = skanujShapelib(h, pola);
    const auto czas = z.czas();
    // Closed before the check, whose early return would otherwise leave the handle open.
    DBFClose(h);
    if (!zgodne(st, s, f)) return;
    ustawLiczniki(st, s.rekordow, czas);
}

// shapelib, whole records as raw bytes.
void BM_Skan_ShapelibSurowe(benchmark::State& st)
{
    const TabelaPozycji& f = pozycje(Duza);
    DBFHandle h = DBFOpen(f.plik.c_str(), "rb");
    const int n = DBFGetRecordCount(h);
    const Stoper z;
    for (auto _ : st) {
        uint64_t b = 0;
        // Byte 0 of a record is the deletion flag, so [1] is the first byte of TOWAR1.
        for (int r = 0; r < n; ++r) b += static_cast<unsigned char>(DBFReadTuple(h, r)[1]);
        benchmark::DoNotOptimize(b);
    }
    const auto czas = z.czas();
    DBFClose(h);
    ustawLiczniki(st, static_cast<uint64_t>(n), czas);
}

// ---- index build ----------------------------------------------------------------------------

// Tabela::przebudujIndeks: exclusive open, pack (the table rewritten and synced), every tag built.
void BM_Indeks_Przebuduj(benchmark::State& st)
{
    const fs::path plik = wKatalogu("budowa.dbf");
    // Works on a copy, because the rebuild rewrites the table that other benchmarks share.
    kopiujTabele(pozycje(Duza).plik, plik);
    const Stoper z;
    for (auto _ : st) Tabela::przebudujIndeks(katalog(), "budowa", tagiLinii());
    const auto czas = z.czas();
    usunTabele(plik);
    ustawLiczniki(st, Duza, czas);
}

// The index alone: built by an open that finds none.
void BM_Indeks_Zbuduj(benchmark::State& st)
{
    const bool kontrah = st.range(0) != 0;
    const fs::path zrodlo = kontrah ? kontrahenci().plik : pozycje(Duza).plik;
    const ZestawTagow& tagi = kontrah ? tagiKontrahenta() : tagiLinii();
    const fs::path plik = wKatalogu(kontrah ? "budowa_k.dbf" : "budowa_p.dbf");
    kopiujTabele(zrodlo, plik);
    Stoper z;
    for (auto _ : st) {
        st.PauseTiming();
        z.pauza();
        // The open builds an index if there is none, so the last one has to go first. Both clocks
        // stop for the removal: the library's and the Stoper behind ns_na_rekord.
        fs::remove(indeksDla(plik));
        z.wznow();
        st.ResumeTiming();
        // t is closed at the end of the pass, so closing is measured too and the file is free for
        // the next removal.
        Tabela t = Tabela::otworzPlik(plik, Tryb::Wylaczny, &tagi);
        benchmark::DoNotOptimize(t.otwarta());
    }
    const auto czas = z.czas();
    usunTabele(plik);
    st.SetLabel(kontrah ? "kontrah: 5 tags, NAZWA1 Polish" : "lines: DO_KLUCZ");
    ustawLiczniki(st, Duza, czas);
}

// ---- seeks -------------------------------------------------------------------------------

void BM_Szukaj_DoKlucz(benchmark::State& st)
{
    const TabelaPozycji& f = pozycje(Duza);
    Tabela t = Tabela::otworzPlik(f.plik, st.range(0) ? Tryb::Wylaczny : Tryb::Wspolny, &tagiLinii(), "DO_KLUCZ");
    std::mt19937_64 g(5);
    // Keys are drawn before the loop to keep the generator out of the time. The size is a power of
    // two, so & 4095 wraps the index: 4096 goes back to 0.
    std::vector<int64_t> szukane(4096);
    for (auto& k : szukane) k = f.klucze[g() % f.klucze.size()];
    size_t i = 0, chybione = 0;
    for (auto _ : st) {
        chybione += !t.szukaj(szukane[i++ & 4095]);
    }
    if (chybione) st.SkipWithError("a key that exists was not found");
    st.SetLabel(st.range(0) ? "exclusive" : "shared");
}

void BM_Szukaj_Nazwa(benchmark::State& st)
{
    const TabelaKontrahentow& k = kontrahenci();
    Tabela t = Tabela::otworzPlik(k.plik, st.range(0) ? Tryb::Wylaczny : Tryb::Wspolny, &tagiKontrahenta(), "NAZWA1");
    size_t i = 0, chybione = 0;
    for (auto _ : st) {
        // The prefixes go round in order; their number is no power of two, hence the modulo.
        chybione += !t.szukaj(k.przedrostki[i++ % k.przedrostki.size()]);
    }
    if (chybione) st.SkipWithError("a name prefix that exists was not found");
    st.SetLabel(st.range(0) ? "exclusive" : "shared");
}

// ---- append -------------------------------------------------------------------------------

// One record appended (fields set, committed) to a shared table whose index is
// kept current; a fixed number of appends so the table stays near its size.
void BM_Dopisz(benchmark::State& st)
{
    const uint32_t n = static_cast<uint32_t>(st.range(0));
    const TabelaPozycji& f = pozycje(n);
    const fs::path plik = wKatalogu("dopisz" + std::to_string(n) + ".dbf");
    // The appends go to a copy with its index, so the shared fixture keeps its size and its list
    // of keys stays true.
    kopiujTabele(f.plik, plik);
    double najdluzej = 0;
    int64_t ostatni = 0;
    {
        Tabela t = Tabela::otworzPlik(plik, Tryb::Wspolny, &tagiLinii(), "DO_KLUCZ");
        std::mt19937_64 g(99 + n);
        for (auto _ : st) {
            const auto t0 = std::chrono::steady_clock::now();
            // Documents lie minutes apart, so a key plus 1 is none of the fixture's; the appends
            // may draw the same one again.
            ostatni = f.klucze[g() % f.klucze.size()] + 1;  // a new document between existing ones
            t.dopisz();
            wypelnijPozycje(t, g, ostatni);
            t.zatwierdz();
            // The time includes making up the values. The longest append is kept beside the mean,
            // which would hide a single slow one.
            najdluzej = std::max(najdluzej, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        const bool jest = t.szukaj(ostatni);
        const uint32_t liczba = t.liczbaRekordow();
        // Closed before the fingerprint is taken, so that it describes the index as the table left
        // it.
        t.zamknij();
        // the index must still be current: another open must not rebuild it
        const Odcisk przed = odciskPliku(indeksDla(plik));
        Tabela u = Tabela::otworzPlik(plik, Tryb::Wspolny, &tagiLinii(), "DO_KLUCZ");
        if (!jest || !u.szukaj(ostatni) || !(odciskPliku(indeksDla(plik)) == przed))
            st.SkipWithError("the appended record is not in the current index");
        st.counters["rekordow_po"] = liczba;
    }
    usunTabele(plik);
    st.counters["max_us"] = najdluzej;
}

// ---- open plus first seek ----------------------------------------------------------------

void BM_OtworzISzukaj(benchmark::State& st)
{
    const TabelaPozycji& f = pozycje(static_cast<uint32_t>(st.range(0)));
    const Odcisk przed = odciskPliku(indeksDla(f.plik));
    std::mt19937_64 g(11);
    size_t chybione = 0;
    for (auto _ : st) {
        // A new table object in each pass, so the closing is part of the time.
        Tabela t = Tabela::otworzPlik(f.plik, Tryb::Wspolny, &tagiLinii(), "DO_KLUCZ");
        chybione += !t.szukaj(f.klucze[g() % f.klucze.size()]);
    }
    // One comparison after the loop covers all passes: a rebuild in any of them leaves another
    // fingerprint.
    const bool przebudowany = !(odciskPliku(indeksDla(f.plik)) == przed);
    st.counters["przebudowy"] = przebudowany;
    // A rebuild is named first, as it would make the times those of building and not of opening.
    if (chybione || przebudowany) st.SkipWithError(przebudowany ? "the open rebuilt a current index" : "key not found");
}

BENCHMARK(BM_Skan_Nasz)->Arg(0)->Arg(1)->ArgName("wylaczny")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Skan_NaszPoNazwie)->Arg(0)->ArgName("wylaczny")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Skan_NaszSurowe)->Arg(0)->ArgName("wylaczny")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Skan_Shapelib)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Skan_ShapelibSurowe)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Indeks_Przebuduj)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Indeks_Zbuduj)->Arg(0)->Arg(1)->ArgName("kontrah")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Szukaj_DoKlucz)->Arg(0)->Arg(1)->ArgName("wylaczny")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Szukaj_Nazwa)->Arg(0)->Arg(1)->ArgName("wylaczny")->Unit(benchmark::kMicrosecond)->UseRealTime();
// 2000 appends add a fifth to the small table and 1% to the large one; a free count would let the
// table grow with the speed of the machine.
BENCHMARK(BM_Dopisz)->Arg(Mala)->Arg(Duza)->ArgName("rekordow")->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(2000);
BENCHMARK(BM_OtworzISzukaj)->Arg(Mala)->Arg(Duza)->ArgName("rekordow")->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return UruchomBenchmarki(argc, argv, "bench_xbase", Katalog); }
