// libFuzzer target of the table engine. The input is a .dbf, optionally
// followed by Znacznik and an index file: one flag byte, then the .nsx bytes.
// The table is opened shared and exclusive, walked reading every field by its
// type, walked and searched through every tag, changed, packed and copied.
// The engine may refuse a file only with BladXbase; anything else (a crash, a
// sanitizer report, another exception, a table opened whose header counts
// more records than the file holds) is a finding.
//
// One execution runs one of those phases, chosen by byte 30 of the table
// header (reserved in dBASE III, the engine never reads it): a mutation keeps
// its phase unless it hits that byte, and an execution costs a quarter of all
// four. The regression driver sets fuzzWszystkieFazy and runs every phase.
#include "Indeks.h"
#include "Rekord.h"
#include "RekordLinia.h"
#include "Tabela.h"
#include "TagiTabel.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool fuzzWszystkieFazy = false;

namespace {

using namespace tessavo::xbase;
namespace fs = std::filesystem;

constexpr std::string_view Znacznik = "\n#NSX#\n";
constexpr size_t Strona = wewn::PlikIndeksu::Strona;
// Bounds every walk: a lying header must not turn one input into a timeout.
constexpr int MaksKrokow = 2000;
// Fields are read on the first records of a walk: the rest repeat the same code.
constexpr int MaksCzytanych = 64;
constexpr size_t BajtFazy = 30;
enum Faza { OdczytWspolny, OdczytWylaczny, Zmiany, CalaTabela, LiczbaFaz };
// The .dbf mtime the index header is bound to when the flag asks for a fitted index.
constexpr timespec CzasTabeli{1700000000, 123456789};

fs::path katalog;
fs::path plikDbf, plikNsx, plikKopii;

const ZestawTagow* const Zestawy[] = {&tagiKontrahentow(), &tagiTowarow(), &tagiRejestru(), &tagiPozycjiRejestru(),
                                      &tagiJpkFA(), &tagiWltExt(), &tagiRejestruSollix(), &tagiPlatnosciSollix()};

void sprzataj()
{
    std::error_code ec;
    if (!katalog.empty()) fs::remove_all(katalog, ec);
}

void zapisz(const fs::path& p, std::string_view b)
{
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    for (size_t z = 0; z < b.size();) {
        const ssize_t w = ::write(fd, b.data() + z, b.size() - z);
        if (w <= 0) std::abort();
        z += static_cast<size_t>(w);
    }
    ::close(fd);
}

// ---- an index fitted to the table ------------------------------------------------
//
// The index header is bound to the table's count, change counter, size, mtime
// and layout, and every page has a checksum: random bytes are never trusted and
// only reach the rebuild. With flag bit 0 the rest of the input is a list of
// pages, each a 2-byte length and that many bytes (zeros fill the page), and
// the harness writes a header that fits the table (keeping the fuzzed tag roots)
// and every checksum, so the B+ tree code itself is fed the fuzzed pages. The
// layout follows Indeks.h.

constexpr size_t MaksStron = 16;

void p32(std::string& b, size_t o, uint32_t v) { std::memcpy(b.data() + o, &v, 4); }
void p64(std::string& b, size_t o, uint64_t v) { std::memcpy(b.data() + o, &v, 8); }
uint32_t g32(const std::string& b, size_t o)
{
    uint32_t v;
    std::memcpy(&v, b.data() + o, 4);
    return v;
}
uint64_t g64(const char* b)
{
    uint64_t v;
    std::memcpy(&v, b, 8);
    return v;
}

uint64_t sumaStrony(const char* b, uint32_t nr)
{
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ nr;
    for (size_t i = 0; i < Strona - 8; i += 8) {
        h = (h ^ g64(b + i)) * 0x100000001B3ULL;
        h ^= h >> 29;
    }
    return h;
}

std::string rozwinStrony(std::string_view z)
{
    std::string x;
    size_t p = 0;
    while (p + 2 <= z.size() && x.size() < MaksStron * Strona) {
        const size_t dl = std::min<size_t>(static_cast<unsigned char>(z[p]) | static_cast<unsigned char>(z[p + 1]) << 8, Strona - 8);
        p += 2;
        std::string strona(z.substr(p, dl));
        p += strona.size();
        strona.resize(Strona, '\0');
        x += strona;
    }
    return x;
}

void dopasujIndeks(std::string& x, std::string_view dbf, unsigned char flaga)
{
    const Struktura s = Struktura::zNaglowka(dbf.substr(0, 65535 + 32), dbf.size(), plikDbf.string());
    const ZestawTagow* z = nullptr;
    if (x.size() >= 112) z = znajdzZestaw(std::string(x.data() + 72, strnlen(x.data() + 72, 40)));
    if (!z) z = Zestawy[(flaga >> 1) % std::size(Zestawy)];
    const std::vector<wewn::Tag> tagi = wewn::powiazTagi(*z, s);  // BladPola when the layout lacks a field

    const size_t stron = std::max<size_t>(x.size() / Strona, 2);
    x.resize(stron * Strona, '\0');
    uint32_t naglowek;
    uint64_t licznik;
    std::memcpy(&naglowek, dbf.data() + 4, 4);
    std::memcpy(&licznik, dbf.data() + 20, 8);
    const uint64_t mieszczace = (dbf.size() - static_cast<uint64_t>(s.dlugoscNaglowka())) / static_cast<uint64_t>(s.dlugoscRekordu());
    std::memcpy(x.data(), "TSVINDX1", 8);
    p32(x, 8, 1);
    p32(x, 12, 0);
    p32(x, 16, static_cast<uint32_t>(stron));
    p32(x, 20, static_cast<uint32_t>(std::min<uint64_t>(naglowek, mieszczace)));
    p64(x, 24, licznik);
    p64(x, 32, dbf.size());
    p64(x, 40, static_cast<uint64_t>(CzasTabeli.tv_sec));
    p64(x, 48, static_cast<uint64_t>(CzasTabeli.tv_nsec));
    p64(x, 56, s.odcisk());
    p64(x, 64, wewn::odciskZestawu(*z, tagi));
    std::memset(x.data() + 72, 0, 40);
    std::memcpy(x.data() + 72, z->nazwa.data(), std::min<size_t>(z->nazwa.size(), 39));
    p32(x, 112, static_cast<uint32_t>(tagi.size()));
    for (size_t i = 0; i < tagi.size(); ++i) {
        const size_t o = 128 + i * 48;
        std::memset(x.data() + o, 0, 24);
        std::memcpy(x.data() + o, tagi[i].nazwa.data(), std::min<size_t>(tagi[i].nazwa.size(), 23));
        p32(x, o + 24, static_cast<uint32_t>(tagi[i].typ));
        p32(x, o + 28, static_cast<uint32_t>(tagi[i].dlugosc));
        uint32_t korzen = g32(x, o + 32);
        if (korzen == 0 || korzen >= stron) korzen = static_cast<uint32_t>(1 + i % (stron - 1));
        p32(x, o + 32, korzen);
        p64(x, o + 40, tagi[i].odcisk);
    }
    for (uint32_t nr = 0; nr < stron; ++nr) {
        char* b = x.data() + nr * Strona;
        const uint64_t h = sumaStrony(b, nr);
        std::memcpy(b + Strona - 8, &h, 8);
    }
}

// ---- what a program does with a table ------------------------------------------------

// The header counts more records than the file holds, or the file ends
// inside a record: such a table is damaged and opens for nothing.
bool uciete(std::string_view dbf)
{
    if (dbf.size() < 12) return false;
    const auto u = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(dbf[i])); };
    const uint64_t rekordy = u(4) | u(5) << 8 | u(6) << 16 | u(7) << 24;
    const uint64_t naglowek = u(8) | u(9) << 8, rekord = u(10) | u(11) << 8;
    return naglowek + rekordy * rekord > dbf.size();
}

template <typename F>
void proba(F f)
{
    try {
        f();
    } catch (const BladXbase&) {
    }
}

void czytajPola(Tabela& t)
{
    const Rekord& r = t.rekord();
    for (const OpisPola& p : t.pola()) {
        proba([&] { (void)r.surowe(p.nazwa); });
        switch (p.typ) {
        case 'C':
            proba([&] { (void)r.tekst(p.nazwa); });
            proba([&] { (void)r.znaki(p.nazwa); });
            break;
        case 'N':
            proba([&] { (void)r.pieniadze(p.nazwa); });
            proba([&] { (void)r.liczba(p.nazwa); });
            proba([&] { (void)r.calkowita(p.nazwa); });
            break;
        case 'D': proba([&] { (void)r.data(p.nazwa); }); break;
        case 'L': proba([&] { (void)r.logiczna(p.nazwa); }); break;
        default: break;
        }
    }
    proba([&] { (void)RekordDoLinii(t); });
}

void przejdz(Tabela& t, bool pola)
{
    int krok = 0;
    for (t.pierwszy(); !t.eof() && krok < MaksKrokow; t.nastepny(), ++krok)
        if (pola && krok < MaksCzytanych) czytajPola(t);
}

// Seek values of every kind, taken from the input so the fuzzer can aim them.
void szukajWszystkiego(Tabela& t, std::string_view dane)
{
    const std::string tekst(dane.substr(0, 12));
    int64_t n = 0;
    if (!dane.empty()) std::memcpy(&n, dane.data(), std::min<size_t>(dane.size(), 8));
    proba([&] { t.szukaj(tekst); });
    proba([&] { t.szukajMiekko(tekst); });
    proba([&] { t.szukaj(n % 10000000000LL); });
    proba([&] { t.szukajMiekko(static_cast<int64_t>(n & 0xFFFF)); });
    proba([&] { t.szukaj(tessavo::Money::zSurowej(n)); });
    proba([&] { t.szukaj(Data(2024, 1 + static_cast<int>(n & 7), 1 + static_cast<int>((n >> 3) & 15))); });
    proba([&] { t.szukaj(WartoscKlucza::logiczna(n & 1)); });
}

void przejdzTagi(Tabela& t, std::string_view dane)
{
    for (const std::string& tag : t.tagi()) {
        proba([&] {
            t.ustawTag(tag);
            przejdz(t, false);
            t.ostatni();
            szukajWszystkiego(t, dane);
        });
    }
    proba([&] { t.ustawTag(""); });
}

void ustawPola(Tabela& t, std::string_view dane)
{
    size_t p = 0;
    auto bajt = [&]() -> unsigned char { return dane.empty() ? 0 : static_cast<unsigned char>(dane[p++ % dane.size()]); };
    for (const OpisPola& o : t.pola()) {
        const unsigned char b = bajt();
        switch (o.typ) {
        case 'C': proba([&] { t.ustawTekst(o.nazwa, dane.substr(p % (dane.size() + 1), b % 24)); }); break;
        case 'N':
            proba([&] { t.ustawCalkowita(o.nazwa, static_cast<int64_t>(b) * 1000003 - 70000); });
            proba([&] { t.ustawLiczbe(o.nazwa, static_cast<double>(static_cast<int8_t>(b)) / 7.0); });
            proba([&] { t.ustawPieniadze(o.nazwa, tessavo::Money::zSurowej(static_cast<int64_t>(b) * 12345)); });
            break;
        case 'D': proba([&] { t.ustawDate(o.nazwa, Data(1990 + b % 50, 1 + b % 12, 1 + b % 31)); }); break;
        case 'L': proba([&] { t.ustawLogiczna(o.nazwa, b & 1); }); break;
        default: proba([&] { t.ustawSurowe(o.nazwa, std::string(static_cast<size_t>(o.szerokosc), static_cast<char>(b))); }); break;
        }
        if (b % 5 == 0) proba([&] { t.wyczysc(o.nazwa); });
    }
}

// Changes through the index: an append, an edit that carries a record line back, a delete.
void zmien(Tabela& t, std::string_view dane)
{
    proba([&] {
        t.dopisz();
        ustawPola(t, dane);
        t.zatwierdz();
    });
    if (t.stan() != Stan::Przegladanie) t.anuluj();
    proba([&] {
        t.pierwszy();
        if (t.eof()) return;
        const std::string linia = RekordDoLinii(t);
        t.edytuj();
        ustawPola(t, dane.substr(dane.size() / 2));
        LiniaDoRekordu(t, linia);
        t.zatwierdz();
    });
    if (t.stan() != Stan::Przegladanie) t.anuluj();
    proba([&] {
        t.ostatni();
        if (!t.eof()) t.usun();
    });
    proba([&] { t.dopiszPusty(); });
}

void calaTabela(std::string_view dane)
{
    proba([&] {
        Tabela t = Tabela::otworzPlik(plikDbf, Tryb::Wylaczny);
        t.kopiujDo(plikKopii, [](const Rekord& r) { return r.numer() % 2 == 1; });
        t.pakuj();
        przejdz(t, true);
        (void)t.dopiszZ(plikKopii);
        przejdzTagi(t, dane);
        t.zeruj();
        przejdz(t, false);
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // an index names its set: the engine keeps it current only for a set it knows
    zarejestrujZestawy();
    const fs::path baza = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // a crash or a timeout ends the process without atexit: folders of dead runs go here
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(baza, ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("tessavo-fuzz-", 0) != 0) continue;
        const long pid = std::strtol(n.c_str() + 13, nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
    }
    katalog = baza / ("tessavo-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(katalog);
    plikDbf = katalog / "tabela.dbf";
    plikNsx = katalog / "tabela.nsx";
    plikKopii = katalog / "kopia.dbf";
    std::atexit(sprzataj);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const std::string_view wejscie(reinterpret_cast<const char*>(dane), rozmiar);
    const size_t z = wejscie.find(Znacznik);
    const std::string_view dbf = wejscie.substr(0, z);
    std::string_view reszta;
    std::string nsx;
    if (z != std::string_view::npos) {
        reszta = wejscie.substr(z + Znacznik.size());
        const unsigned char flaga = reszta.empty() ? 0 : static_cast<unsigned char>(reszta[0]);
        nsx.assign(reszta.empty() ? reszta : reszta.substr(1));
        if (flaga & 1) {
            nsx = rozwinStrony(nsx);
            proba([&] { dopasujIndeks(nsx, dbf, flaga); });
        }
    }
    const std::string_view ziarno = reszta.empty() ? dbf.substr(dbf.size() / 2) : reszta;

    // every phase starts from the input's files: an earlier one may have rebuilt the index
    const auto przygotuj = [&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(katalog, ec)) fs::remove(e.path(), ec);
        zapisz(plikDbf, dbf);
        const timespec czasy[2] = {CzasTabeli, CzasTabeli};
        ::utimensat(AT_FDCWD, plikDbf.c_str(), czasy, 0);
        if (z != std::string_view::npos) zapisz(plikNsx, nsx);
    };

    const auto faza = [&](Faza f) {
        przygotuj();
        switch (f) {
        case OdczytWspolny:
        case OdczytWylaczny:
            proba([&] {
                Tabela t = Tabela::otworzPlik(plikDbf, f == OdczytWspolny ? Tryb::Wspolny : Tryb::Wylaczny);
                if (uciete(dbf)) {
                    std::fprintf(stderr, "fuzz_tabela: otwarta tabela, której nagłówek liczy więcej rekordów, niż plik ma\n");
                    std::abort();
                }
                (void)t.liczbaRekordow();
                przejdz(t, true);
                przejdzTagi(t, ziarno);
                (void)t.idzDo(1);
                (void)t.idzDoZakladki(Zakladka{0xFFFFFFF0u});
                t.ostatni();
            });
            break;
        case Zmiany:
            // a shared writer: changes go into the input's tree before any walk can find it wrong
            proba([&] {
                Tabela t = Tabela::otworzPlik(plikDbf, Tryb::Wspolny);
                if (t.tagi().empty()) {
                    // the first tag set the layout has every field of
                    const Struktura s = t.rekord().struktura();
                    t.zamknij();
                    for (const ZestawTagow* zs : Zestawy) {
                        try {
                            (void)wewn::powiazTagi(*zs, s);
                        } catch (const BladPola&) {
                            continue;
                        }
                        t = Tabela::otworzPlik(plikDbf, Tryb::Wspolny, zs);
                        break;
                    }
                    if (!t.otwarta()) t = Tabela::otworzPlik(plikDbf, Tryb::Wspolny);
                }
                zmien(t, ziarno);
                przejdzTagi(t, ziarno);
                t.ustawFiltr([](const Rekord& r) { return !r.usuniety() && r.numer() % 3 != 0; });
                przejdz(t, true);
            });
            break;
        case CalaTabela: calaTabela(ziarno); break;
        case LiczbaFaz: break;
        }
    };
    if (fuzzWszystkieFazy) {
        for (int f = 0; f < LiczbaFaz; ++f) faza(static_cast<Faza>(f));
    } else {
        faza(static_cast<Faza>(dbf.size() > BajtFazy ? static_cast<unsigned char>(dbf[BajtFazy]) % LiczbaFaz : 0));
    }
    return 0;
}
