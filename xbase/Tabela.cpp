#include "Tabela.h"

#include "BlokadaBajtu.h"
#include "Cp1250.h"
#include "Indeks.h"
#include "Pliki.h"
#include "StanPliku.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tessavo::xbase {

namespace {

// Lock bytes far beyond any real table, so locks never touch data reads.
constexpr off_t BazaBlokad = BajtBlokadyOtwarcia;
constexpr off_t BajtOtwarcia = BajtBlokadyOtwarcia;
constexpr off_t BajtNaglowka = BajtBlokadyNaglowka;
constexpr off_t bajtRekordu(uint32_t r) { return BazaBlokad + 16 + static_cast<off_t>(r); }
// An edit waits this long for a record another station is editing.
constexpr int ProbyBlokadyRekordu = 50;
constexpr auto PrzerwaBlokadyRekordu = std::chrono::milliseconds(20);
constexpr size_t BlokCzytania = 64 * 1024;
// Index entries a forward move on a tag reads past the one it needs: a few
// for a seek, growing while a walk goes on.
constexpr size_t NaprzodNaPoczatek = 32;
constexpr size_t NaprzodNajwiecej = 1024;

enum class Wynik { Ok, Zajete, Blad };

// The coarse monotonic clock in nanoseconds: read from memory, without the
// cost of the precise one (which a walk would pay on every record).
int64_t zgrubnyCzas()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Bumped whenever a shared table's header write lock is let go (every change
// to a shared table is made under it): a walk that skips re-reading its header
// within a tick of the coarse clock still sees at once what another handle of
// this process wrote. An exclusive table has no other handle anywhere.
std::atomic<uint64_t> zapisyWProcesie{0};

Wynik zablokuj(int fd, short typ, off_t start, bool czekaj)
{
    const int blad = ZablokujBajt(fd, typ, start, czekaj);
    if (blad == 0) return Wynik::Ok;
    return (blad == EAGAIN || blad == EACCES) ? Wynik::Zajete : Wynik::Blad;
}

void odblokuj(int fd, off_t start)
{
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
    }
}

bool preadCale(int fd, char* b, size_t n, off_t off)
{
    while (n > 0) {
        const ssize_t r = ::pread(fd, b, n, off);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) return false;
        b += r;
        n -= static_cast<size_t>(r);
        off += r;
    }
    return true;
}

bool pwriteCale(int fd, const char* b, size_t n, off_t off)
{
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, b, n, off);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        b += w;
        n -= static_cast<size_t>(w);
        off += w;
    }
    return true;
}

std::string uzywany(const std::string& plik)
{
    return "Plik " + plik + " jest używany przez inny program lub stanowisko";
}

[[noreturn]] void bladZapisu(const std::string& plik)
{
    throw BladXbase("Nie można zapisać pliku " + plik + ": " + tessavo::pliki::opisBledu(errno));
}

void synchronizujKatalog(const fs::path& plik)
{
    const fs::path k = plik.has_parent_path() ? plik.parent_path() : fs::path(".");
    const int fd = ::open(k.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void dataDzisiaj(std::string& h)
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    h[1] = static_cast<char>(tm.tm_year % 256);
    h[2] = static_cast<char>(tm.tm_mon + 1);
    h[3] = static_cast<char>(tm.tm_mday);
}

void ustawLiczbeINaglowek(std::string& h, uint32_t liczba, uint64_t licznik)
{
    std::memcpy(h.data() + 4, &liczba, 4);
    std::memcpy(h.data() + 20, &licznik, 8);
    dataDzisiaj(h);
}

fs::path sciezkaTabeli(const fs::path& folder, std::string_view nazwa)
{
    fs::path n{std::string(nazwa)};
    if (!n.has_extension()) n += ".dbf";
    return pliki::rozwiaz(folder / n);
}

fs::path sciezkaIndeksu(const fs::path& tabela)
{
    const fs::path k = tabela.parent_path();
    const std::string nazwa = tabela.stem().string() + ".nsx";
    if (auto z = pliki::znajdzWKatalogu(k.empty() ? fs::path(".") : k, nazwa)) return k.empty() ? z->filename() : *z;
    return k / nazwa;
}

std::string nrBE(uint32_t r)
{
    std::string s(4, '\0');
    s[0] = static_cast<char>(r >> 24);
    s[1] = static_cast<char>(r >> 16);
    s[2] = static_cast<char>(r >> 8);
    s[3] = static_cast<char>(r);
    return s;
}

uint32_t nrZWpisu(const std::string& w)
{
    const auto* b = reinterpret_cast<const unsigned char*>(w.data() + w.size() - 4);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// The entry right after `w` in memcmp order among entries of the same length.
std::string nastepnyWpis(std::string w)
{
    for (size_t i = w.size(); i-- > 0;) {
        if (static_cast<unsigned char>(w[i]) != 0xFF) {
            ++w[i];
            return w;
        }
        w[i] = '\0';
    }
    return w;
}

std::atomic<void (*)(const ZachowaneNiedopisane&)> zglaszanieNiedopisanych{nullptr};

// "<table>.niedopisane-YYYYMMDD-HHMMSS": no ".dbf" at the end, so that nothing
// that looks for tables by their names takes the copy for one.
fs::path nazwaKopiiNiedopisanych(const fs::path& tabela, int numer)
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char czas[32];
    std::strftime(czas, sizeof czas, "%Y%m%d-%H%M%S", &tm);
    std::string n = tabela.filename().string();
    n += ".niedopisane-";
    n += czas;
    if (numer > 1) n += "-" + std::to_string(numer);
    return tabela.parent_path() / n;
}

// A new file beside `cel`, written whole and synced before it replaces anything.
class PlikTymczasowy {
public:
    explicit PlikTymczasowy(const fs::path& cel) : cel_(cel)
    {
        std::random_device rd;
        sciezka_ = cel.parent_path() / (cel.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fd_ = ::open(sciezka_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0) bladZapisu(cel.string());
        // held while it is written: a sweep for stopped writers' leftovers passes it by
        tessavo::pliki::zablokujPisanie(fd_);
    }
    ~PlikTymczasowy()
    {
        if (fd_ >= 0) ::close(fd_);
        if (!oddany_) ::unlink(sciezka_.c_str());
    }
    void dopisz(std::string_view b)
    {
        bufor_.append(b);
        if (bufor_.size() >= 1 << 20) oproznij();
    }
    void oproznij()
    {
        if (!pwriteCale(fd_, bufor_.data(), bufor_.size(), poz_)) bladZapisu(cel_.string());
        poz_ += static_cast<off_t>(bufor_.size());
        bufor_.clear();
    }
    void zamknijZapis()
    {
        oproznij();
        if (::fsync(fd_) != 0) bladZapisu(cel_.string());
    }
    int fd() const { return fd_; }
    int oddajFd()
    {
        const int f = fd_;
        fd_ = -1;
        return f;
    }
    const fs::path& sciezka() const { return sciezka_; }
    void oddany() { oddany_ = true; }

private:
    fs::path cel_, sciezka_;
    int fd_ = -1;
    std::string bufor_;
    off_t poz_ = 0;
    bool oddany_ = false;
};

// Renames `tmp` over `cel` unless another process has `cel` open.
void zastapPlik(PlikTymczasowy& tmp, const fs::path& cel)
{
    int fdCel = ::open(cel.c_str(), O_RDWR | O_CLOEXEC);
    if (fdCel >= 0 && zablokuj(fdCel, F_WRLCK, BajtOtwarcia, false) != Wynik::Ok) {
        ::close(fdCel);
        throw PlikUzywany(uzywany(cel.string()));
    }
    if (::rename(tmp.sciezka().c_str(), cel.c_str()) != 0) {
        if (fdCel >= 0) ::close(fdCel);
        bladZapisu(cel.string());
    }
    tmp.oddany();
    synchronizujKatalog(cel);
    if (fdCel >= 0) ::close(fdCel);
}

}  // namespace

// ---------------------------------------------------------------------------

struct Tabela::Impl {
    fs::path sciezka;
    std::string plik;
    Tryb tryb = Tryb::Wspolny;
    bool tylkoOdczyt = false;
    int fd = -1;
    Struktura s;

    // header state as last read
    uint32_t liczba = 0;  // records in the table (the header count; all of them in the file)
    uint32_t liczbaNaglowka = UINT32_MAX;
    // when the header was last read, on the coarse clock: a walk re-reads it
    // once that clock has moved on (one tick, a few milliseconds)
    int64_t odczytNaglowka = -1;
    uint64_t zapisyPrzyOdczycie = 0;  // zapisyWProcesie then
    uint64_t licznik = 0;
    uint64_t wersja = 0;  // bumped whenever the table changed: caches keyed by it
    struct stat st {};

    // index
    const ZestawTagow* zestaw = nullptr;
    std::vector<wewn::Tag> tagiIdx;
    uint64_t odciskZestawu = 0;
    fs::path plikIndeksu;
    std::unique_ptr<wewn::PlikIndeksu> indeks;
    bool indeksAktualny = false;
    bool indeksZepsuty = false;
    wewn::Powiazanie znane;
    int aktywny = -1;
    std::string kursor;
    // A forward walk on a tag: the entries after the cursor's, read with it
    // under the lock, used while the table and index stay as they were then.
    std::vector<std::string> dalej, dalejNowe;
    size_t dalejPoz = 0;
    std::string dalejPo;  // the entry dalej[dalejPoz] follows
    int dalejTag = -1;
    uint64_t dalejWersja = UINT64_MAX;
    wewn::Powiazanie dalejStan;
    uint32_t ostatniWgIndeksu = 0;  // record read last by a walk on a tag
    std::string pojedynczy;

    // position
    uint32_t recno = 0;
    bool koniec = true;
    std::string bufor;
    std::string pusty;  // an empty record, once made
    Rekord rek;
    // rek shows a record of the read-ahead block in place (a walk copies
    // nothing); it is copied to bufor before the block is read again
    bool rekWBloku = false;
    std::string oryginal;
    Stan stan = Stan::Przegladanie;
    uint32_t zablokowany = 0;
    Filtr filtr;
    bool znaleziono = false;

    // records read ahead in record order
    std::string blok;
    uint32_t blokOd = 0, blokIle = 0;
    uint64_t blokWersja = UINT64_MAX;

    int blokadaNaglowka = 0;  // 0 none, 1 read, 2 write
    // exclusive: the count after which this handle wrote the end mark (the
    // next append need not read it back)
    uint32_t ogonPo = UINT32_MAX;

    ~Impl() { zamknij(); }

    void zamknij()
    {
        if (fd >= 0) porzucPartie();
        if (fd >= 0 && zablokowany) odblokuj(fd, bajtRekordu(zablokowany));
        zablokowany = 0;
        indeks.reset();
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    bool wspolny() const { return tryb == Tryb::Wspolny; }

    off_t offset(uint32_t r) const
    {
        return static_cast<off_t>(s.dlugoscNaglowka()) + static_cast<off_t>(r - 1) * s.dlugoscRekordu();
    }

    // ---- header ----------------------------------------------------------

    // Count and change counter of the header, checked against the layout read at open.
    void czytajNaglowek(uint32_t& n, uint64_t& l)
    {
        char h[32];
        if (!preadCale(fd, h, 32, 0)) throw PlikUszkodzony("Plik " + plik + " jest uszkodzony: nie można odczytać nagłówka");
        if (std::memcmp(h + 8, s.naglowek().data() + 8, 4) != 0)
            throw PlikUszkodzony("Plik " + plik + " jest uszkodzony: nagłówek zmienił się w czasie pracy");
        std::memcpy(&n, h + 4, 4);
        std::memcpy(&l, h + 20, 8);
    }

    void statPliku()
    {
        if (::fstat(fd, &st) != 0) throw BladXbase("Nie można odczytać pliku " + plik + ": " + tessavo::pliki::opisBledu(errno));
    }

    uint64_t pelnychRekordow() const
    {
        const uint64_t rozmiar = static_cast<uint64_t>(st.st_size);
        const auto naglowek = static_cast<uint64_t>(s.dlugoscNaglowka());
        return rozmiar > naglowek ? (rozmiar - naglowek) / static_cast<uint64_t>(s.dlugoscRekordu()) : 0;
    }

    [[noreturn]] void uciety(uint32_t n) const
    {
        throw PlikUszkodzony("Plik " + plik + " jest uszkodzony (ucięty): liczba rekordów w nagłówku " + std::to_string(n)
                             + ", pełnych rekordów w pliku " + std::to_string(pelnychRekordow()));
    }

    // One whole record past the count is what an append stopped between its
    // record and its count leaves; more are no append's: the file is not what
    // its writers left, and nothing may append over them or drop them.
    bool zaDuzoPonadLiczbe(uint32_t n) const { return pelnychRekordow() > uint64_t(n) + 1; }

    [[noreturn]] void nadmiarowe(uint32_t n) const
    {
        throw PlikUszkodzony("Plik " + plik + " jest uszkodzony: liczba rekordów w nagłówku " + std::to_string(n)
                             + ", a za nimi są jeszcze " + std::to_string(pelnychRekordow() - n)
                             + " pełne rekordy, których żaden zapis nie mógł tak zostawić");
    }

    void odswiez(bool zeStatem)
    {
        // exclusive: only we change the header, and we keep what we wrote;
        // the size still shows a file cut while we hold it
        if (!wspolny() && liczbaNaglowka != UINT32_MAX) {
            if (!zeStatem) return;
            statPliku();
            if (liczbaNaglowka > pelnychRekordow()) uciety(liczbaNaglowka);
            return;
        }
        odczytNaglowka = zgrubnyCzas();
        zapisyPrzyOdczycie = zapisyWProcesie.load(std::memory_order_acquire);
        uint32_t n;
        uint64_t l;
        czytajNaglowek(n, l);
        bool zmiana = n != liczbaNaglowka || l != licznik;
        if (zmiana || zeStatem) {
            statPliku();
            if (n > pelnychRekordow() || zaDuzoPonadLiczbe(n)) {
                // An appender writes the record before the count, so this is no
                // append in progress; still, read both again under its lock
                // before calling a shared table damaged.
                Blokada b(*this, 1);
                czytajNaglowek(n, l);
                statPliku();
                if (n > pelnychRekordow()) uciety(n);
                if (zaDuzoPonadLiczbe(n)) nadmiarowe(n);
                zmiana = n != liczbaNaglowka || l != licznik;
            }
        }
        if (zmiana) {
            liczbaNaglowka = n;
            licznik = l;
            // a table with fewer records than its header counts is damaged
            // (above): nothing may read, rewrite or append to it as if whole
            liczba = n;
            ++wersja;
        }
    }

    // Under the header write lock (or exclusive), the size just read: the whole
    // records past the count kept in a table of their own beside this one
    // before anything cuts, overwrites or leaves them out.
    ZachowaneNiedopisane zachowajNiedopisane()
    {
        ZachowaneNiedopisane z;
        const uint64_t pelne = pelnychRekordow();
        if (pelne <= liczba) return z;
        z.tabela = sciezka;
        z.ile = static_cast<uint32_t>(pelne - liczba);
        std::string dane(static_cast<size_t>(z.ile) * static_cast<size_t>(s.dlugoscRekordu()), '\0');
        if (!preadCale(fd, dane.data(), dane.size(), offset(liczba + 1)))
            throw BladXbase("Nie można odczytać pliku " + plik + ": " + tessavo::pliki::opisBledu(errno));
        std::string h = s.naglowek();
        ustawLiczbeINaglowek(h, z.ile, 0);
        for (int numer = 1;; ++numer) {
            const fs::path kopia = nazwaKopiiNiedopisanych(sciezka, numer);
            PlikTymczasowy tmp(kopia);
            tmp.dopisz(h);
            tmp.dopisz(dane);
            tmp.dopisz("\x1A");
            tmp.zamknijZapis();
            if (::link(tmp.sciezka().c_str(), kopia.c_str()) == 0) {
                synchronizujKatalog(kopia);
                z.kopia = kopia;
                break;
            }
            if (errno != EEXIST || numer > 100) bladZapisu(kopia.string());
        }
        if (auto zglos = zglaszanieNiedopisanych.load()) {
            try {
                zglos(z);
            } catch (...) {
                // telling is not worth losing the write it precedes
            }
        }
        return z;
    }

    void zapiszNaglowekDbf()
    {
        std::string h = s.naglowek().substr(0, 32);
        ustawLiczbeINaglowek(h, liczba, licznik);
        if (!pwriteCale(fd, h.data(), 32, 0)) bladZapisu(plik);
        liczbaNaglowka = liczba;
    }

    wewn::Powiazanie powiazanie() const
    {
        return {liczba, licznik, static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                static_cast<int64_t>(st.st_mtim.tv_nsec), s.odcisk()};
    }

    // ---- locks -------------------------------------------------------------

    struct Blokada {
        Impl& d;
        int poprzednia;
        Blokada(Impl& dd, int rodzaj) : d(dd), poprzednia(dd.blokadaNaglowka)
        {
            if (!d.wspolny() || d.blokadaNaglowka >= rodzaj) return;
            if (zablokuj(d.fd, rodzaj == 2 ? F_WRLCK : F_RDLCK, BajtNaglowka, true) != Wynik::Ok)
                throw BladXbase("Nie można zablokować pliku " + d.plik + ": " + tessavo::pliki::opisBledu(errno));
            d.blokadaNaglowka = rodzaj;
        }
        ~Blokada()
        {
            if (!d.wspolny() || d.blokadaNaglowka == poprzednia) return;
            if (d.blokadaNaglowka == 2) zapisyWProcesie.fetch_add(1, std::memory_order_release);
            if (poprzednia == 0) odblokuj(d.fd, BajtNaglowka);
            else zablokuj(d.fd, F_RDLCK, BajtNaglowka, true);
            d.blokadaNaglowka = poprzednia;
        }
        Blokada(const Blokada&) = delete;
        Blokada& operator=(const Blokada&) = delete;
    };

    void zablokujRekord(uint32_t r)
    {
        if (!wspolny()) return;
        for (int i = 0;; ++i) {
            const Wynik w = zablokuj(fd, F_WRLCK, bajtRekordu(r), false);
            if (w == Wynik::Ok) break;
            if (w == Wynik::Blad) throw BladXbase("Nie można zablokować pliku " + plik + ": " + tessavo::pliki::opisBledu(errno));
            if (i >= ProbyBlokadyRekordu)
                throw RekordZablokowany("Rekord " + std::to_string(r) + " pliku " + plik
                                        + " jest zmieniany przez inny program lub stanowisko");
            std::this_thread::sleep_for(PrzerwaBlokadyRekordu);
        }
        zablokowany = r;
    }

    void odblokujRekord()
    {
        if (zablokowany) odblokuj(fd, bajtRekordu(zablokowany));
        zablokowany = 0;
    }

    // ---- records -------------------------------------------------------------

    void czytajRekord(uint32_t r, std::string& out)
    {
        out.resize(static_cast<size_t>(s.dlugoscRekordu()));
        Blokada b(*this, 1);
        if (!preadCale(fd, out.data(), out.size(), offset(r)))
            throw PlikUszkodzony("Plik " + plik + " jest uszkodzony: rekord " + std::to_string(r) + " wychodzi poza plik");
    }

    // Whether the read-ahead block holds record r as it is now.
    bool wBloku(uint32_t r) const { return blokWersja == wersja && r >= blokOd && r < blokOd + blokIle; }

    // Record r (<= liczba) through the read-ahead block.
    std::string_view rekordZBloku(uint32_t r, bool wstecz)
    {
        const size_t dl = static_cast<size_t>(s.dlugoscRekordu());
        if (!wBloku(r)) {
            odlaczRekord();
            const uint32_t ile = static_cast<uint32_t>(std::max<size_t>(1, BlokCzytania / dl));
            uint32_t od = r;
            if (wstecz) od = r >= ile ? r - ile + 1 : 1;
            const uint32_t n = std::min<uint32_t>(ile, liczba - od + 1);
            blok.resize(n * dl);
            {
                Blokada b(*this, 1);
                if (!preadCale(fd, blok.data(), blok.size(), offset(od))) {
                    blokWersja = UINT64_MAX;
                    throw PlikUszkodzony("Plik " + plik + " jest uszkodzony: rekord " + std::to_string(r)
                                         + " wychodzi poza plik");
                }
            }
            blokOd = od;
            blokIle = n;
            blokWersja = wersja;
        }
        return std::string_view(blok).substr((r - blokOd) * dl, dl);
    }

    // A record met in index order. Orders that follow record order (dates of a
    // register written day by day) read through the block; others one by one.
    std::string_view rekordWgIndeksu(uint32_t r)
    {
        const bool poKolei = r > ostatniWgIndeksu && r - ostatniWgIndeksu <= 4;
        ostatniWgIndeksu = r;
        if (wBloku(r) || poKolei) return rekordZBloku(r, false);
        czytajRekord(r, pojedynczy);
        return pojedynczy;
    }

    bool widoczny(std::string_view dane, uint32_t r) const
    {
        if (dane[0] == '*') return false;
        return !filtr || filtr(Rekord(&s, dane, r));
    }

    void ustawNa(uint32_t r, std::string_view dane)
    {
        recno = r;
        koniec = false;
        bufor.assign(dane);
        naBuforze(r);
    }

    // A record of the read-ahead block, shown where it lies.
    void ustawNaWBloku(uint32_t r, std::string_view dane)
    {
        recno = r;
        koniec = false;
        rek = Rekord(&s, dane, r);
        rekWBloku = true;
    }

    void naBuforze(uint32_t r)
    {
        rek = Rekord(&s, bufor, r);
        rekWBloku = false;
    }

    // The current record's own copy, before the block under it changes.
    void odlaczRekord()
    {
        if (!rekWBloku) return;
        bufor.assign(rek.bajty());
        naBuforze(rek.numer());
    }

    void naKoniec()
    {
        recno = 0;
        koniec = true;
        kursor.clear();
        bufor = s.pustyRekord();
        naBuforze(0);
    }

    // ---- index -----------------------------------------------------------------

    bool otworzPlikIndeksu(bool utworz)
    {
        int f = ::open(plikIndeksu.c_str(), O_RDWR | O_CLOEXEC | (utworz ? O_CREAT : 0), 0644);
        if (f < 0 && (errno == EACCES || errno == EROFS)) f = ::open(plikIndeksu.c_str(), O_RDONLY | O_CLOEXEC);
        if (f < 0) return false;
        indeks = std::make_unique<wewn::PlikIndeksu>(f, plikIndeksu.string());
        return true;
    }

    // Under a header lock (or exclusive): whether the index matches the table now.
    bool sprawdzIndeks()
    {
        const wewn::Powiazanie p = powiazanie();
        if (indeksAktualny && !indeksZepsuty && p == znane) return true;
        indeksAktualny = false;
        // replaced or removed by someone else: follow the path
        struct stat sp {}, sf {};
        if (::stat(plikIndeksu.c_str(), &sp) != 0 || ::fstat(indeks->fd(), &sf) != 0 || sp.st_ino != sf.st_ino
            || sp.st_dev != sf.st_dev) {
            indeks.reset();
            if (!otworzPlikIndeksu(true)) throw BladXbase("Nie można otworzyć indeksu " + plikIndeksu.string() + ": " + tessavo::pliki::opisBledu(errno));
        }
        if (indeksZepsuty || !indeks->czytajNaglowek() || !indeks->zgodny(p, odciskZestawu, tagiIdx)) return false;
        indeksAktualny = true;
        znane = p;
        return true;
    }

    void zwiazIndeks()
    {
        if (::fstat(fd, &st) != 0) throw BladXbase("Nie można odczytać pliku " + plik + ": " + tessavo::pliki::opisBledu(errno));
        const wewn::Powiazanie p = powiazanie();
        indeks->zapiszPowiazanie(p);
        znane = p;
        indeksAktualny = true;
    }

    // Under the header write lock (or exclusive): a fresh index of every live record.
    // The complete new file takes the table's name: locked as ours before
    // anyone can open it, renamed into place, then read as the table.
    void zastapPlikiem(PlikTymczasowy& tmp)
    {
        if (zablokuj(tmp.fd(), F_WRLCK, BajtOtwarcia, false) != Wynik::Ok) bladZapisu(plik);
        if (::rename(tmp.sciezka().c_str(), sciezka.c_str()) != 0) bladZapisu(plik);
        tmp.oddany();
        synchronizujKatalog(sciezka);
        ::close(fd);
        fd = tmp.oddajFd();
        liczbaNaglowka = UINT32_MAX;
        ogonPo = UINT32_MAX;
        odswiez(true);
        blokWersja = UINT64_MAX;
        if (indeks) przebudujIndeks();
        pierwszy();
    }

    void przebudujIndeks()
    {
        if (tylkoOdczyt) throw BladXbase("Indeks " + plikIndeksu.string() + " jest nieaktualny, a tabeli " + plik + " nie można zapisać");
        if (!indeks && !otworzPlikIndeksu(true))
            throw BladXbase("Nie można utworzyć indeksu " + plikIndeksu.string() + ": " + tessavo::pliki::opisBledu(errno));
        std::vector<std::vector<char>> wpisy(tagiIdx.size());
        for (uint32_t r = 1; r <= liczba; ++r) {
            const std::string_view dane = rekordZBloku(r, false);
            if (dane[0] == '*') continue;
            const Rekord rk(&s, dane, r);
            const std::string nr = nrBE(r);
            for (size_t t = 0; t < tagiIdx.size(); ++t) {
                const std::string k = tagiIdx[t].klucz(rk);
                wpisy[t].insert(wpisy[t].end(), k.begin(), k.end());
                wpisy[t].insert(wpisy[t].end(), nr.begin(), nr.end());
            }
        }
        try {
            indeks->zbuduj(tagiIdx, odciskZestawu, zestaw->nazwa, wpisy);
        } catch (const wewn::BladIndeksu& e) {
            throw BladXbase(e.what());
        }
        // others see a new counter and drop what they cached of the old index
        ++licznik;
        zapiszNaglowekDbf();
        ++wersja;
        indeksZepsuty = false;
        zwiazIndeks();
    }

    // Runs f over a current index; a stale or damaged index is rebuilt first.
    template <typename F>
    auto zIndeksem(F f)
    {
        for (int proba = 0;; ++proba) {
            bool przebuduj = false;
            {
                Blokada b(*this, 1);
                odswiez(true);
                if (sprawdzIndeks()) {
                    try {
                        return f();
                    } catch (const wewn::BladIndeksu&) {
                        if (proba >= 2) throw PlikUszkodzony("Indeks " + plikIndeksu.string() + " jest uszkodzony i nie daje się odbudować");
                        indeksZepsuty = true;
                    }
                }
                przebuduj = true;
            }
            if (przebuduj) {
                Blokada w(*this, 2);
                odswiez(true);
                if (!sprawdzIndeks()) przebudujIndeks();
            }
            if (proba >= 5) throw PlikUszkodzony("Indeks " + plikIndeksu.string() + " nie daje się odbudować");
        }
    }

    // Key entry of a record for tag t.
    std::string wpis(int t, const Rekord& r) const { return tagiIdx[static_cast<size_t>(t)].klucz(r) + nrBE(r.numer()); }

    // From entry `od` on (or, backwards, below it): the first visible record
    // whose entry satisfies `pasuje`.
    // Forward, the `naprzod` entries after the one found are read with it.
    bool idzPoIndeksie(std::string od, bool wstecz, const std::function<bool(const std::string&)>& pasuje,
                       size_t naprzod = NaprzodNaPoczatek)
    {
        const int t = aktywny;
        const size_t dlKlucza = static_cast<size_t>(tagiIdx[static_cast<size_t>(t)].dlugosc);
        bool poczatek = true;
        dalejTag = -1;
        while (true) {
            const auto e = wstecz ? indeks->ostatniMniejszy(t, poczatek && od.empty() ? nullptr : &od)
                                  : indeks->pierwszyNieMniejszy(t, od, &dalejNowe, naprzod);
            poczatek = false;
            if (!e || (pasuje && !pasuje(*e))) return false;
            const uint32_t r = nrZWpisu(*e);
            if (r < 1 || r > liczba) throw wewn::BladIndeksu("rekord poza tabelą");
            const std::string_view dane = rekordWgIndeksu(r);
            const Rekord rk(&s, dane, r);
            // never trust an entry the record does not bear out
            if (dane[0] == '*' || tagiIdx[static_cast<size_t>(t)].klucz(rk) != std::string_view(*e).substr(0, dlKlucza))
                throw wewn::BladIndeksu("indeks nie zgadza się z tabelą");
            if (widoczny(dane, r)) {
                ustawNa(r, dane);
                kursor = *e;
                if (!wstecz) {
                    dalej.swap(dalejNowe);
                    dalejPoz = 0;
                    dalejPo = kursor;
                    dalejTag = t;
                    dalejWersja = wersja;
                    dalejStan = znane;
                }
                return true;
            }
            od = wstecz ? *e : nastepnyWpis(*e);
        }
    }

    // ---- navigation ---------------------------------------------------------------

    void pierwszy()
    {
        znaleziono = false;
        if (aktywny >= 0) {
            const size_t dl = static_cast<size_t>(tagiIdx[static_cast<size_t>(aktywny)].dlugosc) + 4;
            if (!zIndeksem([&] { return idzPoIndeksie(std::string(dl, '\0'), false, nullptr); })) naKoniec();
            return;
        }
        odswiez(false);
        for (uint32_t r = 1; r <= liczba; ++r) {
            const auto d = rekordZBloku(r, false);
            if (widoczny(d, r)) return ustawNaWBloku(r, d);
        }
        naKoniec();
    }

    void ostatni()
    {
        znaleziono = false;
        if (aktywny >= 0) {
            if (!zIndeksem([&] { return idzPoIndeksie(std::string(), true, nullptr); })) naKoniec();
            return;
        }
        odswiez(false);
        for (uint32_t r = liczba; r >= 1; --r) {
            const auto d = rekordZBloku(r, true);
            if (widoczny(d, r)) return ustawNaWBloku(r, d);
        }
        naKoniec();
    }

    // Shared: the header was read in this tick of the coarse clock and no other
    // handle of this process has written a shared table since.
    bool naglowekSwiezy() const
    {
        return zgrubnyCzas() == odczytNaglowka && zapisyWProcesie.load(std::memory_order_acquire) == zapisyPrzyOdczycie;
    }

    // The next step of a forward walk on a tag from the entries read with the
    // last one, when the header, size and change time show nothing written
    // since. Shared, they are checked as a walk in record order checks them:
    // before a step that reads the file, and once the coarse clock moves on;
    // held exclusively, nobody else writes. Anything unexpected goes back to
    // the full step under the lock.
    bool krokZZapasu()
    {
        if (dalejTag != aktywny || dalejPoz >= dalej.size() || kursor != dalejPo || !indeksAktualny || indeksZepsuty)
            return false;
        const wewn::Tag& tag = tagiIdx[static_cast<size_t>(aktywny)];
        const size_t dlKlucza = static_cast<size_t>(tag.dlugosc);
        while (dalejPoz < dalej.size()) {
            const std::string& e = dalej[dalejPoz];
            const uint32_t r = nrZWpisu(e);
            if (wspolny() && !(wBloku(r) && naglowekSwiezy())) odswiez(true);
            if (wersja != dalejWersja || !(powiazanie() == dalejStan)) return false;
            if (r < 1 || r > liczba) return false;
            const std::string_view dane = rekordWgIndeksu(r);
            if (dane[0] == '*' || tag.klucz(Rekord(&s, dane, r)) != std::string_view(e).substr(0, dlKlucza)) return false;
            if (!widoczny(dane, r)) {
                // the full step goes on from the cursor: it skips these again
                ++dalejPoz;
                continue;
            }
            ustawNa(r, dane);
            kursor = e;
            dalejPo = kursor;
            ++dalejPoz;
            return true;
        }
        return false;
    }

    void nastepny()
    {
        if (koniec) return;
        if (aktywny >= 0) {
            if (krokZZapasu()) return;
            // a walk that used up what it read ahead reads twice as far next time
            const bool wyczerpany = dalejTag == aktywny && kursor == dalejPo && dalejPoz >= dalej.size();
            const size_t naprzod = wyczerpany ? std::clamp(dalej.size() * 2, NaprzodNaPoczatek, NaprzodNajwiecej) : NaprzodNaPoczatek;
            if (!zIndeksem([&] { return idzPoIndeksie(nastepnyWpis(kursor), false, nullptr, naprzod); })) naKoniec();
            return;
        }
        // Inside the read-ahead block the header was checked when the block was
        // read; it is checked again (and the block dropped if anything was
        // written) once the coarse clock moves on, so another station's change
        // is seen within a tick of it. Held exclusively, the header is ours.
        if (wspolny() && !(wBloku(recno + 1) && naglowekSwiezy())) odswiez(false);
        for (uint32_t r = recno + 1; r <= liczba && r > recno; ++r) {
            const auto d = rekordZBloku(r, false);
            if (widoczny(d, r)) return ustawNaWBloku(r, d);
        }
        naKoniec();
    }

    bool idzDo(uint32_t r)
    {
        odswiez(false);
        if (r < 1 || r > liczba) {
            naKoniec();
            return false;
        }
        std::string dane;
        czytajRekord(r, dane);
        if (dane[0] == '*') {
            naKoniec();
            return false;
        }
        ustawNa(r, dane);
        if (aktywny >= 0) kursor = wpis(aktywny, rek);
        return true;
    }

    bool szukaj(const WartoscKlucza& w, bool miekko)
    {
        if (aktywny < 0) throw BladXbase("Tabela " + plik + " nie ma aktywnego indeksu do szukania");
        const wewn::Tag& tag = tagiIdx[static_cast<size_t>(aktywny)];
        const std::string k = wewn::kluczWyszukiwania(tag, w, plik);
        std::string od = k;
        od.resize(static_cast<size_t>(tag.dlugosc) + 4, '\0');
        auto pasuje = [&](const std::string& e) { return std::string_view(e).substr(0, k.size()) == k; };
        znaleziono = zIndeksem([&] {
            if (idzPoIndeksie(od, false, pasuje)) return true;
            if (!miekko || !idzPoIndeksie(od, false, nullptr)) naKoniec();
            return false;
        });
        return znaleziono;
    }

    // ---- changes -------------------------------------------------------------------

    // Header write lock, current header and index, index marked as being written.
    // A change that does not finish leaves the index marked on disk and broken here.
    struct Zmiana {
        Impl& d;
        Blokada b;
        bool zakonczona = false;
        explicit Zmiana(Impl& dd) : d(dd), b(dd, 2)
        {
            d.odswiez(true);
            if (d.indeks && !d.sprawdzIndeks()) d.przebudujIndeks();
            if (d.indeks) d.indeks->oznaczZapis();
        }
        ~Zmiana()
        {
            if (!zakonczona && d.indeks) d.indeksZepsuty = true;
        }
        Zmiana(const Zmiana&) = delete;
        Zmiana& operator=(const Zmiana&) = delete;
        void zakoncz()
        {
            ++d.licznik;
            d.zapiszNaglowekDbf();
            ++d.wersja;
            if (d.indeks) d.zwiazIndeks();
            zakonczona = true;
        }
    };

    void wymagajZapisu() const
    {
        if (tylkoOdczyt) throw BladXbase("Tabeli " + plik + " nie można zapisać (plik tylko do odczytu)");
    }

    // Index changes of one record; a failure rebuilds the whole index (the file is already written).
    void zmienIndeks(const std::vector<std::string>& stare, const std::vector<std::string>& nowe)
    {
        if (!indeks) return;
        try {
            for (size_t t = 0; t < tagiIdx.size(); ++t) {
                const bool s1 = !stare.empty(), n1 = !nowe.empty();
                if (s1 && n1 && stare[t] == nowe[t]) continue;
                if (s1) indeks->usun(static_cast<int>(t), stare[t]);
                if (n1) indeks->wstaw(static_cast<int>(t), nowe[t]);
            }
        } catch (const wewn::BladIndeksu&) {
            indeksZepsuty = true;
            przebudujIndeks();
        }
    }

    std::vector<std::string> wpisy(const Rekord& r) const
    {
        std::vector<std::string> w;
        for (int t = 0; t < static_cast<int>(tagiIdx.size()); ++t) w.push_back(wpis(t, r));
        return w;
    }

    // What an append may overwrite past the last record (the end mark), kept
    // so that a failed append can put the files back as they were.
    struct KoniecPliku {
        uint32_t liczba = 0;
        off_t rozmiar = 0;  // of the .dbf
        off_t od = 0;       // where the append writes
        std::string ogon;   // the bytes from there to the old end
        bool caly = true;   // ogon holds all of them
        off_t rozmiarIndeksu = -1;
    };

    // Under Zmiana (the file's size was just read).
    KoniecPliku zapamietajKoniec()
    {
        constexpr off_t MaksOgona = 1 << 20;
        KoniecPliku k;
        k.liczba = liczba;
        k.rozmiar = st.st_size;
        k.od = offset(liczba + 1);
        if (!wspolny() && ogonPo == liczba && k.rozmiar == k.od + 1) {
            k.ogon = "\x1A";
        } else if (k.rozmiar > k.od) {
            k.caly = k.rozmiar - k.od <= MaksOgona;
            k.ogon.resize(static_cast<size_t>(std::min(k.rozmiar - k.od, MaksOgona)));
            if (!preadCale(fd, k.ogon.data(), k.ogon.size(), k.od)) {
                k.ogon.clear();
                k.caly = false;
            }
        }
        struct stat si {};
        if (indeks && ::fstat(indeks->fd(), &si) == 0) k.rozmiarIndeksu = si.st_size;
        return k;
    }

    // A failed append (a full disk, a short write): the table cut back to its
    // length before with its end mark and count, the index file to its length
    // (its header stays marked as being written, so it is rebuilt). Otherwise
    // tools that read up to the end mark would show a record never appended.
    void cofnijDopisanie(const KoniecPliku& k) noexcept
    {
        ogonPo = UINT32_MAX;
        const uint32_t zapisana = liczbaNaglowka;
        liczba = k.liczba;
        if (liczbaNaglowka != k.liczba) {
            try {
                zapiszNaglowekDbf();
            } catch (const std::exception&) {
                // The header still counts the records: cutting them would leave
                // a table shorter than its count. They stay, counted, for the
                // caller's own clean-up to find.
                liczba = zapisana;
                if (indeks) {
                    indeksZepsuty = true;
                    indeksAktualny = false;
                }
                ++wersja;
                blokWersja = UINT64_MAX;
                (void)::fstat(fd, &st);
                return;
            }
        }
        if (k.caly) {
            if (::ftruncate(fd, k.rozmiar) == 0 && !k.ogon.empty()) (void)pwriteCale(fd, k.ogon.data(), k.ogon.size(), k.od);
        } else if (::ftruncate(fd, k.od) == 0) {
            (void)pwriteCale(fd, "\x1A", 1, k.od);
        }
        if (indeks) {
            if (k.rozmiarIndeksu >= 0) (void)!::ftruncate(indeks->fd(), k.rozmiarIndeksu);
            try {
                indeks->oznaczZapis();
            } catch (const std::exception&) {
            }
            indeks->uniewaznij();
            indeksZepsuty = true;
            indeksAktualny = false;
        }
        ++wersja;
        blokWersja = UINT64_MAX;
        (void)::fstat(fd, &st);
    }

    // Appends a whole record; returns its number.
    uint32_t dopiszRekord(std::string& dane)
    {
        wymagajZapisu();
        if (!partia) return dopiszJeden(dane);
        try {
            if (!indeks) return dopiszDoPartii(dane);
            const uint32_t r = dopiszJeden(dane);
            ++partia->dopisane;
            return r;
        } catch (...) {
            porzucPartie();  // a batch fails as a whole
            throw;
        }
    }

    uint32_t dopiszJeden(std::string& dane)
    {
        // keys first: a value no key can be made of changes nothing
        std::vector<std::string> nowe = indeks ? wpisy(Rekord(&s, dane, 0)) : std::vector<std::string>{};
        Zmiana z(*this);
        if (liczba == UINT32_MAX - 16) throw BladXbase("Tabela " + plik + " jest pełna");
        zachowajNiedopisane();
        const uint32_t r = liczba + 1;
        for (auto& w : nowe) w.replace(w.size() - 4, 4, nrBE(r));
        const KoniecPliku przedDopisaniem = zapamietajKoniec();
        try {
            // the record first, the count that makes it visible after it
            std::string zapis = dane;
            zapis.push_back('\x1A');
            if (!pwriteCale(fd, zapis.data(), zapis.size(), offset(r))) bladZapisu(plik);
            liczba = r;
            zmienIndeks({}, nowe);
            z.zakoncz();
            ogonPo = r;
        } catch (...) {
            cofnijDopisanie(przedDopisaniem);
            throw;
        }
        return r;
    }

    // ---- a batch of appends (exclusive) ----------------------------------------

    // Records appended in a batch wait here and go out a megabyte at a time
    // past the counted ones; the count that makes them visible is written once,
    // at the end. A table with an index appends record by record (its index is
    // kept current); the batch still ends or is cut back as a whole.
    static constexpr size_t MaksPartii = size_t(1) << 20;
    struct Partia {
        KoniecPliku przed;       // the table before the batch, to cut back to
        uint64_t licznik = 0;    // its change counter
        std::string bufor;       // records not written yet
        off_t od = 0;            // where they go
        uint32_t dopisane = 0;   // records appended in the batch
    };
    std::unique_ptr<Partia> partia;

    void pozaPartia() const
    {
        if (partia) throw BladXbase("Tabela " + plik + " dopisuje partię rekordów: najpierw trzeba ją zakończyć");
    }

    uint32_t dopiszDoPartii(const std::string& dane)
    {
        if (liczba == UINT32_MAX - 16) throw BladXbase("Tabela " + plik + " jest pełna");
        Partia& p = *partia;
        p.bufor += dane;
        ++p.dopisane;
        ++liczba;
        if (p.bufor.size() >= MaksPartii) wypiszPartie();
        return liczba;
    }

    // What the batch holds goes out with the end mark behind it, still
    // uncounted; the caller abandons the batch when this throws.
    void wypiszPartie()
    {
        Partia& p = *partia;
        p.bufor.push_back('\x1A');
        const bool zapisane = pwriteCale(fd, p.bufor.data(), p.bufor.size(), p.od);
        p.bufor.pop_back();
        if (!zapisane) bladZapisu(plik);
        p.od += static_cast<off_t>(p.bufor.size());
        p.bufor.clear();
    }

    // An abandoned or failed batch: nothing of it stays, on disk or counted.
    void porzucPartie() noexcept
    {
        if (!partia) return;
        const std::unique_ptr<Partia> p = std::move(partia);
        if (p->dopisane == 0) return;
        licznik = p->licznik;
        cofnijDopisanie(p->przed);
        if (recno > liczba) {
            if (stan == Stan::Przegladanie) {
                naKoniec();
            } else {
                // the record being composed stays; what anuluj() goes back to is gone
                recno = 0;
                koniec = true;
                kursor.clear();
                oryginal = s.pustyRekord();
            }
        }
    }
};

// ---------------------------------------------------------------------------

Tabela::Tabela() = default;
Tabela::~Tabela() = default;
Tabela::Tabela(Tabela&&) noexcept = default;
Tabela& Tabela::operator=(Tabela&&) noexcept = default;

Tabela::Impl& Tabela::d() const
{
    if (!d_ || d_->fd < 0) throw BladXbase("Tabela nie jest otwarta");
    return *d_;
}

Tabela::Impl& Tabela::dBezPartii() const
{
    Impl& i = d();
    i.pozaPartia();
    return i;
}

Tabela Tabela::otworz(const fs::path& folder, std::string_view nazwa, Tryb tryb, const ZestawTagow* tagi, std::string_view tag)
{
    return otworzWewn(sciezkaTabeli(folder, nazwa), tryb, tagi, tag, false);
}

Tabela Tabela::otworzPlik(const fs::path& sciezka, Tryb tryb, const ZestawTagow* tagi, std::string_view tag)
{
    return otworzWewn(sciezka, tryb, tagi, tag, false);
}

Tabela Tabela::otworzWewn(const fs::path& sciezkaWe, Tryb tryb, const ZestawTagow* tagi, std::string_view tag, bool bezIndeksu)
{
    Tabela t;
    t.d_ = std::make_unique<Impl>();
    Impl& d = *t.d_;
    d.sciezka = pliki::rozwiaz(sciezkaWe);
    d.plik = d.sciezka.string();
    d.tryb = tryb;
    for (int proba = 0;; ++proba) {
        d.fd = ::open(d.sciezka.c_str(), O_RDWR | O_CLOEXEC);
        if (d.fd < 0 && (errno == EACCES || errno == EROFS) && tryb == Tryb::Wspolny) {
            d.fd = ::open(d.sciezka.c_str(), O_RDONLY | O_CLOEXEC);
            d.tylkoOdczyt = d.fd >= 0;
        }
        if (d.fd < 0) {
            if (errno == ENOENT) throw BrakPliku("Nie znaleziono pliku " + d.plik);
            throw BladXbase("Nie można otworzyć pliku " + d.plik + ": " + tessavo::pliki::opisBledu(errno));
        }
        const Wynik w = zablokuj(d.fd, tryb == Tryb::Wylaczny ? F_WRLCK : F_RDLCK, BajtOtwarcia, false);
        if (w != Wynik::Ok) {
            const int e = errno;
            ::close(d.fd);
            d.fd = -1;
            if (w == Wynik::Zajete) throw PlikUzywany(uzywany(d.plik));
            throw BladXbase("Nie można zablokować pliku " + d.plik + ": " + tessavo::pliki::opisBledu(e));
        }
        // the file may have been replaced (packed) meanwhile: hold the one at the path
        struct stat a {}, b {};
        if (::fstat(d.fd, &a) == 0 && ::stat(d.sciezka.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev) break;
        ::close(d.fd);
        d.fd = -1;
        if (proba >= 20) throw PlikUzywany(uzywany(d.plik));
    }
    if (::fstat(d.fd, &d.st) != 0) throw BladXbase("Nie można odczytać pliku " + d.plik + ": " + tessavo::pliki::opisBledu(errno));
    if (!S_ISREG(d.st.st_mode)) throw PlikUszkodzony("Plik " + d.plik + " nie jest zwykłym plikiem");
    const uint64_t rozmiar = static_cast<uint64_t>(d.st.st_size);
    // the header as long as it says it is (bytes 8-9), no more
    std::string h(static_cast<size_t>(std::min<uint64_t>(rozmiar, 32)), '\0');
    if (!preadCale(d.fd, h.data(), h.size(), 0))
        throw PlikUszkodzony("Plik " + d.plik + " jest uszkodzony: nie można odczytać nagłówka");
    if (h.size() == 32) {
        const size_t dlugosc = static_cast<unsigned char>(h[8]) | static_cast<size_t>(static_cast<unsigned char>(h[9])) << 8;
        h.resize(static_cast<size_t>(std::min<uint64_t>(rozmiar, std::max<size_t>(dlugosc, 32))));
        if (h.size() > 32 && !preadCale(d.fd, h.data() + 32, h.size() - 32, 32))
            throw PlikUszkodzony("Plik " + d.plik + " jest uszkodzony: nie można odczytać nagłówka");
    }
    d.s = Struktura::zNaglowka(h, rozmiar, d.plik);
    d.odswiez(false);
    d.naKoniec();
    d.plikIndeksu = sciezkaIndeksu(d.sciezka);
    if (!bezIndeksu) {
        d.zestaw = tagi;
        if (!d.zestaw && pliki::istnieje(d.plikIndeksu)) {
            // an index of a registered set is kept current by whoever changes the table
            const int f = ::open(d.plikIndeksu.c_str(), O_RDONLY | O_CLOEXEC);
            if (f >= 0) {
                wewn::PlikIndeksu p(f, d.plikIndeksu.string());
                if (p.czytajNaglowek()) d.zestaw = znajdzZestaw(p.zestaw());
            }
        }
    }
    if (d.zestaw && !tagi) {
        // an index found by its set name: used when it fits this table, else left alone
        try {
            d.tagiIdx = wewn::powiazTagi(*d.zestaw, d.s);
            if (d.tylkoOdczyt || !d.otworzPlikIndeksu(false)) d.zestaw = nullptr;
        } catch (const BladPola&) {
            d.zestaw = nullptr;
        }
        if (!d.zestaw) d.tagiIdx.clear();
    }
    if (d.zestaw) {
        d.tagiIdx = wewn::powiazTagi(*d.zestaw, d.s);
        d.odciskZestawu = wewn::odciskZestawu(*d.zestaw, d.tagiIdx);
        if (!d.indeks && !d.otworzPlikIndeksu(!d.tylkoOdczyt))
            throw BladXbase("Nie można otworzyć indeksu " + d.plikIndeksu.string() + ": " + tessavo::pliki::opisBledu(errno));
        d.zIndeksem([] { return true; });
    }
    if (!tag.empty()) t.ustawTag(tag);
    else d.pierwszy();
    return t;
}

void Tabela::utworz(const fs::path& sciezkaWe, const std::vector<OpisPola>& pola, bool zastap)
{
    const fs::path cel = pliki::rozwiaz(sciezkaWe);
    const Struktura s = Struktura::zPol(pola, cel.string());
    std::string h = s.naglowek();
    ustawLiczbeINaglowek(h, 0, 0);
    PlikTymczasowy tmp(cel);
    tmp.dopisz(h);
    tmp.dopisz("\x1A");
    tmp.zamknijZapis();
    if (zastap) {
        zastapPlik(tmp, cel);
        return;
    }
    // no replacing: link() fails when the name is taken
    if (::link(tmp.sciezka().c_str(), cel.c_str()) != 0) {
        if (errno == EEXIST) throw BladXbase("Plik " + cel.string() + " już istnieje");
        bladZapisu(cel.string());
    }
    synchronizujKatalog(cel);
}

bool Tabela::indeksIstnieje(const fs::path& folder, std::string_view nazwa)
{
    return pliki::istnieje(sciezkaIndeksu(sciezkaTabeli(folder, nazwa)));
}

void Tabela::przebudujIndeks(const fs::path& folder, std::string_view nazwa, const ZestawTagow& tagi)
{
    // opened without its index: the old one may be foreign or damaged
    Tabela t = otworzWewn(sciezkaTabeli(folder, nazwa), Tryb::Wylaczny, nullptr, {}, true);
    t.pakuj();
    Impl& d = t.d();
    d.zestaw = &tagi;
    d.tagiIdx = wewn::powiazTagi(tagi, d.s);
    d.odciskZestawu = wewn::odciskZestawu(tagi, d.tagiIdx);
    // built whole beside the old index, synced, then renamed over it: a stop
    // leaves the old index (checked against the table at every open) or the new
    const fs::path plikIndeksu = d.plikIndeksu;
    PlikTymczasowy tmp(plikIndeksu);
    d.plikIndeksu = tmp.sciezka();
    d.indeks = std::make_unique<wewn::PlikIndeksu>(tmp.oddajFd(), plikIndeksu.string());
    d.przebudujIndeks();
    if (::fsync(d.indeks->fd()) != 0) bladZapisu(plikIndeksu.string());
    if (::rename(tmp.sciezka().c_str(), plikIndeksu.c_str()) != 0) bladZapisu(plikIndeksu.string());
    tmp.oddany();
    d.plikIndeksu = plikIndeksu;
    synchronizujKatalog(plikIndeksu);
}

void Tabela::zamknij()
{
    if (d_ && d_->fd >= 0) d_->pozaPartia();
    if (d_) d_->zamknij();
    d_.reset();
}

bool Tabela::otwarta() const { return d_ && d_->fd >= 0; }
const fs::path& Tabela::sciezka() const { return d().sciezka; }
Tryb Tabela::tryb() const { return d().tryb; }
int Tabela::liczbaPol() const { return d().s.liczbaPol(); }
const std::vector<OpisPola>& Tabela::pola() const { return d().s.pola(); }
bool Tabela::maPole(std::string_view n) const { return d().s.znajdz(n).has_value(); }
int Tabela::szerokosc(std::string_view n) const { return d().s.pole(d().s.indeks(n)).szerokosc; }
int Tabela::miejsca(std::string_view n) const { return d().s.pole(d().s.indeks(n)).miejsca; }

uint32_t Tabela::liczbaRekordow()
{
    d().odswiez(false);
    return d().liczba;
}

// ---- navigation --------------------------------------------------------------

void Tabela::pierwszy() { dBezPartii().pierwszy(); }
void Tabela::ostatni() { dBezPartii().ostatni(); }
void Tabela::nastepny() { dBezPartii().nastepny(); }
bool Tabela::eof() const { return d().koniec; }
uint32_t Tabela::numerRekordu() const { return d().recno; }
bool Tabela::idzDo(uint32_t numer) { return dBezPartii().idzDo(numer); }
Zakladka Tabela::zakladka() const { return Zakladka{d().recno}; }
bool Tabela::idzDoZakladki(Zakladka z) { return dBezPartii().idzDo(z.rekord); }

void Tabela::ustawTag(std::string_view nazwa)
{
    Impl& i = dBezPartii();
    if (nazwa.empty()) {
        i.aktywny = -1;
    } else {
        int t = -1;
        for (size_t k = 0; k < i.tagiIdx.size(); ++k)
            if (pliki::rowneBezWielkosci(i.tagiIdx[k].nazwa, nazwa)) t = static_cast<int>(k);
        if (t < 0) throw BladXbase("Tabela " + i.plik + " nie ma tagu " + std::string(nazwa));
        i.aktywny = t;
    }
    i.pierwszy();
}

std::string Tabela::tag() const { return d().aktywny < 0 ? std::string() : d().tagiIdx[static_cast<size_t>(d().aktywny)].nazwa; }

std::vector<std::string> Tabela::tagi() const
{
    std::vector<std::string> w;
    for (const auto& t : d().tagiIdx) w.push_back(t.nazwa);
    return w;
}

bool Tabela::szukaj(const WartoscKlucza& w) { return dBezPartii().szukaj(w, false); }
bool Tabela::szukajMiekko(const WartoscKlucza& w) { return dBezPartii().szukaj(w, true); }
bool Tabela::znaleziono() const { return d().znaleziono; }

void Tabela::ustawFiltr(Filtr filtr)
{
    dBezPartii().filtr = std::move(filtr);
    d().pierwszy();
}

// ---- changes ---------------------------------------------------------------------

Stan Tabela::stan() const { return d().stan; }

void Tabela::dopisz()
{
    Impl& i = d();
    if (i.stan != Stan::Przegladanie) throw BladXbase("Tabela " + i.plik + " jest już w trybie edycji");
    i.wymagajZapisu();
    i.oryginal.assign(i.rek.bajty());
    // made once: a batch appends many records
    if (i.pusty.empty()) i.pusty = i.s.pustyRekord();
    i.bufor.assign(i.pusty);
    i.naBuforze(0);
    i.stan = Stan::Dopisywanie;
}

void Tabela::dopiszPusty()
{
    dopisz();
    try {
        zatwierdz();
    } catch (...) {
        anuluj();
        throw;
    }
}

void Tabela::edytuj()
{
    Impl& i = dBezPartii();
    if (i.stan != Stan::Przegladanie) throw BladXbase("Tabela " + i.plik + " jest już w trybie edycji");
    if (i.koniec) throw BladXbase("Tabela " + i.plik + ": brak bieżącego rekordu do edycji");
    i.wymagajZapisu();
    i.zablokujRekord(i.recno);
    try {
        std::string dane;
        i.czytajRekord(i.recno, dane);
        if (dane[0] == '*') throw BladXbase("Rekord " + std::to_string(i.recno) + " pliku " + i.plik + " został usunięty");
        i.ustawNa(i.recno, dane);
    } catch (...) {
        i.odblokujRekord();
        throw;
    }
    i.oryginal = i.bufor;
    i.stan = Stan::Edycja;
}

void Tabela::zatwierdz()
{
    Impl& i = d();
    if (i.stan == Stan::Dopisywanie) {
        const uint32_t r = i.dopiszRekord(i.bufor);
        i.stan = Stan::Przegladanie;
        // on the record just appended, whose bytes the buffer holds
        i.recno = r;
        i.koniec = false;
        i.naBuforze(r);
        if (i.aktywny >= 0) i.kursor = i.wpis(i.aktywny, i.rek);
        return;
    }
    if (i.stan != Stan::Edycja) throw BladXbase("Tabela " + i.plik + " nie jest w trybie edycji");
    {
        const Rekord stary(&i.s, i.oryginal, i.recno);
        const std::vector<std::string> stare = i.indeks ? i.wpisy(stary) : std::vector<std::string>{};
        const std::vector<std::string> nowe = i.indeks ? i.wpisy(i.rek) : std::vector<std::string>{};
        Impl::Zmiana z(i);
        if (!pwriteCale(i.fd, i.bufor.data(), i.bufor.size(), i.offset(i.recno))) bladZapisu(i.plik);
        i.zmienIndeks(stare, nowe);
        z.zakoncz();
    }
    i.odblokujRekord();
    i.stan = Stan::Przegladanie;
    if (i.aktywny >= 0) i.kursor = i.wpis(i.aktywny, i.rek);
}

void Tabela::anuluj()
{
    Impl& i = d();
    if (i.stan == Stan::Edycja) {
        i.odblokujRekord();
        i.bufor = i.oryginal;
        i.naBuforze(i.recno);
    } else if (i.stan == Stan::Dopisywanie) {
        i.bufor = i.oryginal;
        i.naBuforze(i.recno);
    }
    i.stan = Stan::Przegladanie;
}

void Tabela::usun()
{
    Impl& i = dBezPartii();
    if (i.stan != Stan::Przegladanie) throw BladXbase("Tabela " + i.plik + " jest w trybie edycji");
    if (i.koniec) throw BladXbase("Tabela " + i.plik + ": brak bieżącego rekordu do usunięcia");
    i.wymagajZapisu();
    i.zablokujRekord(i.recno);
    try {
        Impl::Zmiana z(i);
        std::string dane;
        i.czytajRekord(i.recno, dane);
        if (dane[0] != '*') {
            const std::vector<std::string> stare = i.indeks ? i.wpisy(Rekord(&i.s, dane, i.recno)) : std::vector<std::string>{};
            if (!pwriteCale(i.fd, "*", 1, i.offset(i.recno))) bladZapisu(i.plik);
            i.zmienIndeks(stare, {});
        }
        z.zakoncz();
    } catch (...) {
        i.odblokujRekord();
        throw;
    }
    i.odblokujRekord();
    i.nastepny();
}

// ---- fields ----------------------------------------------------------------------

namespace {

int poleTypu(const Struktura& s, std::string_view nazwa, char typ)
{
    const int i = s.indeks(nazwa);
    if (s.pole(i).typ != typ) {
        const char* jaki = typ == 'C' ? "znakowym" : typ == 'N' ? "liczbowym" : typ == 'D' ? "daty" : "logicznym";
        throw BladPola("Pole " + s.pole(i).nazwa + " tabeli " + s.plik() + " nie jest polem " + jaki);
    }
    return i;
}

void zapiszLiczbe(const Struktura& s, std::string& bufor, int i, const Dziesietna& d)
{
    const OpisPola& o = s.pole(i);
    const auto t = formatujLiczbe(zaokraglij(d, o.miejsca), o.szerokosc, o.miejsca);
    if (!t) {
        std::string w = (d.ujemna ? "-" : "") + (d.calosci.empty() ? std::string("0") : d.calosci)
            + (d.ulamek.empty() ? "" : "." + d.ulamek);
        throw BladWartosci("Wartość " + w + " nie mieści się w polu " + o.nazwa + " (N " + std::to_string(o.szerokosc) + "."
                           + std::to_string(o.miejsca) + ") tabeli " + s.plik());
    }
    std::memcpy(bufor.data() + s.przesuniecie(i), t->data(), t->size());
}

// A number of `dokladnosc` (0..4) decimals, `v` in its smallest units,
// straight into its field: the bytes zapiszLiczbe writes for its decimal
// text, without building the decimal strings (a run writes many amounts).
// False when the value does not fit: the general path then tells why.
bool zapiszStaloprzecinkowa(const Struktura& s, std::string& bufor, int i, int64_t v, int dokladnosc)
{
    const OpisPola& o = s.pole(i);
    const int miejsc = std::max(o.miejsca, 0);
    const int szer = o.szerokosc;
    constexpr int Maks = 64;
    if (miejsc > Maks / 2 || szer < 1 || szer > Maks || dokladnosc < 0 || dokladnosc > 4) return false;
    uint64_t a = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    int dziesietne = dokladnosc;
    if (miejsc < dokladnosc) {
        // half away from zero, as zaokraglij rounds the decimal digits
        static constexpr uint64_t Potegi[] = {1, 10, 100, 1000, 10000};
        const uint64_t p = Potegi[dokladnosc - miejsc];
        const uint64_t r = a % p;
        a = a / p + (r * 2 >= p ? 1 : 0);
        dziesietne = miejsc;
    }
    const bool ujemna = v < 0 && a != 0;
    // the text backwards from its end: fraction, point, integer digits, sign
    char t[Maks + 24];
    char* k = t + sizeof t;
    char* p = k;
    for (int z = miejsc; z > dziesietne; --z) *--p = '0';
    for (int z = 0; z < dziesietne; ++z) {
        *--p = static_cast<char>('0' + a % 10);
        a /= 10;
    }
    if (miejsc > 0) *--p = '.';
    const bool bezCalosci = a == 0;
    do {
        *--p = static_cast<char>('0' + a % 10);
        a /= 10;
    } while (a);
    if (ujemna) *--p = '-';
    auto dl = static_cast<int>(k - p);
    if (dl > szer && bezCalosci && miejsc > 0) {
        // ".05" where "0.05" is one byte too wide
        p[ujemna ? 1 : 0] = p[0];
        ++p;
        --dl;
    }
    if (dl > szer) return false;
    char* cel = bufor.data() + s.przesuniecie(i);
    std::memset(cel, ' ', static_cast<size_t>(szer - dl));
    std::memcpy(cel + (szer - dl), p, static_cast<size_t>(dl));
    return true;
}

}  // namespace

const Rekord& Tabela::rekord() const { return d().rek; }
std::string Tabela::tekst(std::string_view p) const { return d().rek.tekst(p); }
Money Tabela::pieniadze(std::string_view p) const { return d().rek.pieniadze(p); }
double Tabela::liczba(std::string_view p) const { return d().rek.liczba(p); }
int64_t Tabela::calkowita(std::string_view p) const { return d().rek.calkowita(p); }
Data Tabela::data(std::string_view p) const { return d().rek.data(p); }
bool Tabela::logiczna(std::string_view p) const { return d().rek.logiczna(p); }

#define TESSAVO_WYMAGAJ_EDYCJI(i)                                                                              \
    if ((i).stan == Stan::Przegladanie)                                                                        \
        throw BladXbase("Tabela " + (i).plik + " nie jest w trybie edycji ani dopisywania");

void Tabela::ustawTekst(std::string_view pole, std::string_view wartosc)
{
    Impl& i = d();
    TESSAVO_WYMAGAJ_EDYCJI(i)
    const int k = poleTypu(i.s, pole, 'C');
    std::string b = i.s.kod() == KodStrony::Cp852 ? kodowanie::utf8NaCp852(wartosc) : kodowanie::utf8NaCp1250(wartosc);
    b.resize(static_cast<size_t>(i.s.pole(k).szerokosc), ' ');
    std::memcpy(i.bufor.data() + i.s.przesuniecie(k), b.data(), b.size());
}

void Tabela::ustawPieniadze(std::string_view pole, Money wartosc)
{
    Impl& i = d();
    TESSAVO_WYMAGAJ_EDYCJI(i)
    const int k = poleTypu(i.s, pole, 'N');
    static_assert(Money::Skala == 10000);
    if (!zapiszStaloprzecinkowa(i.s, i.bufor, k, wartosc.surowa(), 4)) zapiszLiczbe(i.s, i.bufor, k, zMoney(wartosc));
}

void Tabela::ustawLiczbe(std::string_view pole, double wartosc)
{
    Impl& i = d();
    TESSAVO_WYMAGAJ_EDYCJI(i)
    const int k = poleTypu(i.s, pole, 'N');
    if (!std::isfinite(wartosc)) throw BladWartosci("Pole " + i.s.pole(k).nazwa + " tabeli " + i.plik + ": to nie jest liczba");
    // the shortest decimal text that gives back the same double, then rounded as a decimal
    char b[400];
    const auto r = std::to_chars(b, b + sizeof b, wartosc, std::chars_format::fixed);
    const auto d10 = rozbierzLiczbe(std::string_view(b, static_cast<size_t>(r.ptr - b)));
    if (r.ec != std::errc() || !d10) throw BladWartosci("Pole " + i.s.pole(k).nazwa + " tabeli " + i.plik + ": zła liczba");
    zapiszLiczbe(i.s, i.bufor, k, *d10);
}

void Tabela::ustawCalkowita(std::string_view pole, int64_t wartosc)
{
    Impl& i = d();
    TESSAVO_WYMAGAJ_EDYCJI(i)
    const int k = poleTypu(i.s, pole, 'N');
    if (zapiszStaloprzecinkowa(i.s, i.bufor, k, wartosc, 0)) return;
    Dziesietna z;
    z.ujemna = wartosc < 0;
    const uint64_t a = wartosc < 0 ? 0 - static_cast<uint64_t>(wartosc) : static_cast<uint64_t>(wartosc);
    if (a) z.calosci = std::to_string(a);
    zapiszLiczbe(i.s, i.bufor, k, z);
}

void Tabela::ustawDate(std::string_view pole, Data wartosc)
{
    Impl& i = d();
    TESSAVO_WYMAGAJ_EDYCJI(i)
    const int k = poleTypu(i.s, pole, 'D');
    if (!wartosc.pusta() && !wartosc.poprawna())
        throw BladWartosci("Pole " + i.s.pole(k).nazwa + " tabeli " + i.plik + ": niepoprawna data");
    const std::string t = wartosc.tekst();
    std::memcpy(i.bufor.data() + i.s.przesuniecie(k), t.data(), 8);
}

void Tabela::ustawLogiczna(std::string_view pole, bool wartosc)
{
    Impl& i = d();
    TESSAVO_WYMAGAJ_EDYCJI(i)
    i.bufor[static_cast<size_t>(i.s.przesuniecie(poleTypu(i.s, pole, 'L')))] = wartosc ? 'T' : 'F';
}

void Tabela::wyczysc(std::string_view pole)
{
    Impl& i = d();
    TESSAVO_WYMAGAJ_EDYCJI(i)
    const int k = i.s.indeks(pole);
    const std::string pusty = i.s.pustyRekord();
    std::memcpy(i.bufor.data() + i.s.przesuniecie(k), pusty.data() + i.s.przesuniecie(k),
                static_cast<size_t>(i.s.pole(k).szerokosc));
}

void Tabela::ustawSurowe(std::string_view pole, std::string_view bajty)
{
    Impl& i = d();
    TESSAVO_WYMAGAJ_EDYCJI(i)
    const int k = i.s.indeks(pole);
    if (bajty.size() != static_cast<size_t>(i.s.pole(k).szerokosc))
        throw BladWartosci("Pole " + i.s.pole(k).nazwa + " tabeli " + i.plik + " ma inną szerokość");
    std::memcpy(i.bufor.data() + i.s.przesuniecie(k), bajty.data(), bajty.size());
}

// ---- whole table ---------------------------------------------------------------------

namespace {

// One field of a source record carried into a target record by name.
void przepiszPole(const Rekord& z, int j, const Struktura& ts, std::string& cel, int i)
{
    const Struktura& zs = z.struktura();
    const OpisPola& a = zs.pole(j);
    const OpisPola& b = ts.pole(i);
    char* dst = cel.data() + ts.przesuniecie(i);
    const std::string_view src = z.surowe(j);
    if (a.typ != b.typ) return;  // kinds that do not convert stay empty
    if (a.szerokosc == b.szerokosc && a.miejsca == b.miejsca && (a.typ != 'C' || zs.kod() == ts.kod())) {
        std::memcpy(dst, src.data(), src.size());
        return;
    }
    switch (a.typ) {
    case 'C': {
        const std::string u = zs.kod() == KodStrony::Cp852 ? kodowanie::cp852NaUtf8(src) : kodowanie::cp1250NaUtf8(src);
        std::string t = ts.kod() == KodStrony::Cp852 ? kodowanie::utf8NaCp852(u) : kodowanie::utf8NaCp1250(u);
        t.resize(static_cast<size_t>(b.szerokosc), ' ');
        std::memcpy(dst, t.data(), t.size());
        break;
    }
    case 'N': {
        const auto d = rozbierzLiczbe(src);
        if (!d) z.uszkodzone(j, "to nie jest liczba");
        zapiszLiczbe(ts, cel, i, *d);
        break;
    }
    default: break;
    }
}

}  // namespace

void Tabela::pakuj()
{
    Impl& i = dBezPartii();
    if (i.tryb != Tryb::Wylaczny) throw BladXbase("Pakowanie pliku " + i.plik + " wymaga wyłącznego otwarcia");
    if (i.stan != Stan::Przegladanie) throw BladXbase("Tabela " + i.plik + " jest w trybie edycji");
    i.wymagajZapisu();
    i.odswiez(true);  // a table cut while held is not rewritten either
    i.zachowajNiedopisane();
    PlikTymczasowy tmp(i.sciezka);
    std::string h = i.s.naglowek();
    tmp.dopisz(h);
    uint32_t n = 0;
    for (uint32_t r = 1; r <= i.liczba; ++r) {
        const auto dane = i.rekordZBloku(r, false);
        if (dane[0] == '*') continue;
        tmp.dopisz(dane);
        ++n;
    }
    tmp.dopisz("\x1A");
    tmp.oproznij();
    ustawLiczbeINaglowek(h, n, i.licznik + 1);
    if (!pwriteCale(tmp.fd(), h.data(), 32, 0)) bladZapisu(i.plik);
    tmp.zamknijZapis();
    i.zastapPlikiem(tmp);
}

void Tabela::zeruj()
{
    Impl& i = dBezPartii();
    if (i.tryb != Tryb::Wylaczny) throw BladXbase("Zerowanie pliku " + i.plik + " wymaga wyłącznego otwarcia");
    if (i.stan != Stan::Przegladanie) throw BladXbase("Tabela " + i.plik + " jest w trybie edycji");
    i.wymagajZapisu();
    i.odswiez(true);  // a table cut while held is not rewritten either
    i.zachowajNiedopisane();
    PlikTymczasowy tmp(i.sciezka);
    std::string h = i.s.naglowek();
    ustawLiczbeINaglowek(h, 0, i.licznik + 1);
    tmp.dopisz(h);
    tmp.dopisz("\x1A");
    tmp.zamknijZapis();
    i.zastapPlikiem(tmp);
}

std::string Tabela::przepisany(const Rekord& zrodlo) const
{
    const Impl& i = d();
    const Struktura& zs = zrodlo.struktura();
    std::string out = i.s.pustyRekord();
    for (int k = 0; k < i.s.liczbaPol(); ++k)
        if (auto j = zs.znajdz(i.s.pole(k).nazwa)) przepiszPole(zrodlo, *j, i.s, out, k);
    return out;
}

uint32_t Tabela::dopiszZ(const fs::path& zrodlo, uint32_t pominPierwsze)
{
    Impl& i = dBezPartii();
    if (i.stan != Stan::Przegladanie) throw BladXbase("Tabela " + i.plik + " jest w trybie edycji");
    i.wymagajZapisu();
    Tabela zt = otworzWewn(zrodlo, Tryb::Wspolny, nullptr, {}, true);
    Impl& z = zt.d();
    std::vector<std::pair<int, int>> mapa;  // target field, source field
    for (int k = 0; k < i.s.liczbaPol(); ++k)
        if (auto j = z.s.znajdz(i.s.pole(k).nazwa)) mapa.emplace_back(k, *j);
    uint32_t ile = 0;
    z.odswiez(false);
    const uint32_t wZrodle = z.liczba;
    // the first live records skipped: those an earlier append already took
    uint32_t pierwszyRekord = 1;
    for (uint32_t zywe = 0; zywe < pominPierwsze && pierwszyRekord <= wZrodle; ++pierwszyRekord)
        if (z.rekordZBloku(pierwszyRekord, false)[0] != '*') ++zywe;
    auto zbuduj = [&](uint32_t r, std::string& out) -> bool {
        if (r < pierwszyRekord) return false;
        const auto dane = z.rekordZBloku(r, false);
        if (dane[0] == '*') return false;
        const Rekord rk(&z.s, dane, r);
        out = i.s.pustyRekord();
        for (const auto& [k, j] : mapa) przepiszPole(rk, j, i.s, out, k);
        return true;
    };
    std::string rek;
    if (i.tryb == Tryb::Wylaczny) {
        // one header write for all; records beyond the count stay invisible until then
        Impl::Zmiana zm(i);
        i.zachowajNiedopisane();
        const Impl::KoniecPliku koniec = i.zapamietajKoniec();
        try {
            std::string porcja;
            uint32_t nastepny = i.liczba + 1;
            off_t poz = i.offset(nastepny);
            for (uint32_t r = 1; r <= wZrodle; ++r) {
                if (!zbuduj(r, rek)) continue;
                porcja += rek;
                ++ile;
                if (porcja.size() >= 1 << 20) {
                    if (!pwriteCale(i.fd, porcja.data(), porcja.size(), poz)) bladZapisu(i.plik);
                    poz += static_cast<off_t>(porcja.size());
                    porcja.clear();
                }
            }
            porcja.push_back('\x1A');
            if (!pwriteCale(i.fd, porcja.data(), porcja.size(), poz)) bladZapisu(i.plik);
            if (i.liczba + static_cast<uint64_t>(ile) > UINT32_MAX - 16) throw BladXbase("Tabela " + i.plik + " jest pełna");
            i.liczba += ile;
            if (i.indeks) i.przebudujIndeks();
            zm.zakoncz();
        } catch (...) {
            i.cofnijDopisanie(koniec);
            throw;
        }
    } else {
        // every record converts before the first is appended: all or nothing on bad values
        for (uint32_t r = 1; r <= wZrodle; ++r) zbuduj(r, rek);
        // and on a failed write: no other station appends in between, so the
        // table can be cut back to where it was
        Impl::Blokada b(i, 2);
        i.odswiez(true);
        const Impl::KoniecPliku koniec = i.zapamietajKoniec();
        try {
            for (uint32_t r = 1; r <= wZrodle; ++r) {
                if (!zbuduj(r, rek)) continue;
                i.dopiszRekord(rek);
                ++ile;
            }
        } catch (...) {
            i.cofnijDopisanie(koniec);
            throw;
        }
    }
    i.pierwszy();
    return ile;
}

void Tabela::zacznijPartie()
{
    Impl& i = dBezPartii();
    if (i.tryb != Tryb::Wylaczny) throw BladXbase("Partia rekordów pliku " + i.plik + " wymaga wyłącznego otwarcia");
    if (i.stan != Stan::Przegladanie) throw BladXbase("Tabela " + i.plik + " jest w trybie edycji");
    i.wymagajZapisu();
    i.odswiez(true);
    i.zachowajNiedopisane();
    auto p = std::make_unique<Impl::Partia>();
    p->przed = i.zapamietajKoniec();
    p->licznik = i.licznik;
    p->od = i.offset(i.liczba + 1);
    if (!i.indeks) p->bufor.reserve(Impl::MaksPartii + static_cast<size_t>(i.s.dlugoscRekordu()));
    i.partia = std::move(p);
}

void Tabela::zatwierdzPartie()
{
    Impl& i = d();
    if (!i.partia) throw BladXbase("Tabela " + i.plik + " nie dopisuje partii rekordów");
    const uint32_t dopisane = i.partia->dopisane;
    if (!i.indeks && dopisane > 0) {
        try {
            Impl::Zmiana z(i);
            i.wypiszPartie();
            // one change per record, as when they are appended one by one
            i.licznik += dopisane - 1;
            z.zakoncz();
        } catch (...) {
            i.porzucPartie();
            throw;
        }
        i.ogonPo = i.liczba;
    }
    i.partia.reset();
}

void Tabela::utrwal()
{
    Impl& i = dBezPartii();
    if (i.tylkoOdczyt) return;
    if (::fsync(i.fd) != 0 || (i.indeks && ::fsync(i.indeks->fd()) != 0)) bladZapisu(i.plik);
}

ZachowaneNiedopisane Tabela::utnijNiedopisane()
{
    Impl& i = dBezPartii();
    i.wymagajZapisu();
    Impl::Blokada b(i, 2);
    i.odswiez(true);
    i.statPliku();
    const auto od = static_cast<uint64_t>(i.offset(i.liczba + 1));
    const auto rozmiar = static_cast<uint64_t>(i.st.st_size);
    if (rozmiar <= od + 1) return {};  // the end mark alone, or nothing past the records
    ZachowaneNiedopisane z = i.zachowajNiedopisane();
    if (::ftruncate(i.fd, static_cast<off_t>(od)) != 0 || !pwriteCale(i.fd, "\x1A", 1, static_cast<off_t>(od)))
        bladZapisu(i.plik);
    ++i.wersja;
    i.blokWersja = UINT64_MAX;
    i.statPliku();
    return z;
}

uint32_t Tabela::ponadLiczbePliku(const fs::path& sciezka)
{
    const StanPliku st = stanPliku(sciezka);
    if (!st.naglowek || st.dlugoscRekordu == 0 || st.rozmiar <= st.dlugoscNaglowka) return 0;
    const uint64_t pelne = (st.rozmiar - st.dlugoscNaglowka) / st.dlugoscRekordu;
    return pelne > st.liczbaRekordow ? static_cast<uint32_t>(std::min<uint64_t>(pelne - st.liczbaRekordow, UINT32_MAX))
                                     : 0;
}

uint32_t Tabela::ponadLiczbe()
{
    Impl& i = dBezPartii();
    i.odswiez(true);
    const uint64_t pelne = i.pelnychRekordow();
    return pelne > i.liczba ? static_cast<uint32_t>(pelne - i.liczba) : 0;
}

void UstawZglaszanieNiedopisanych(void (*zglos)(const ZachowaneNiedopisane&)) { zglaszanieNiedopisanych = zglos; }

void Tabela::przegladaj(const std::function<void(const Rekord&)>& odwiedz)
{
    Impl& i = dBezPartii();
    if (i.stan != Stan::Przegladanie) throw BladXbase("Tabela " + i.plik + " jest w trybie edycji");
    const uint32_t bylRekord = i.recno;
    const std::string bylKursor = i.kursor;
    Filtr wlasny = i.filtr;
    // a filter that passes nothing walks to the end, showing each record where it lies
    i.filtr = [&](const Rekord& r) {
        if (!wlasny || wlasny(r)) odwiedz(r);
        return false;
    };
    try {
        i.pierwszy();
    } catch (...) {
        i.filtr = wlasny;
        throw;
    }
    i.filtr = wlasny;
    if (bylRekord == 0 || !i.idzDo(bylRekord)) i.naKoniec();
    else if (!bylKursor.empty()) i.kursor = bylKursor;
}

void Tabela::kopiujDo(const fs::path& celWe, const Filtr& filtr)
{
    Impl& i = dBezPartii();
    if (i.stan != Stan::Przegladanie) throw BladXbase("Tabela " + i.plik + " jest w trybie edycji");
    const fs::path cel = pliki::rozwiaz(celWe);
    const uint32_t bylRekord = i.recno;
    const std::string bylKursor = i.kursor;
    Filtr wlasny = i.filtr;
    PlikTymczasowy tmp(cel);
    std::string h = i.s.naglowek();
    tmp.dopisz(h);
    uint32_t n = 0;
    try {
        if (filtr) {
            i.filtr = [&](const Rekord& r) { return (!wlasny || wlasny(r)) && filtr(r); };
        }
        for (i.pierwszy(); !i.koniec; i.nastepny()) {
            tmp.dopisz(i.rek.bajty());
            ++n;
        }
    } catch (...) {
        i.filtr = wlasny;
        throw;
    }
    i.filtr = wlasny;
    tmp.dopisz("\x1A");
    tmp.oproznij();
    ustawLiczbeINaglowek(h, n, 0);
    if (!pwriteCale(tmp.fd(), h.data(), 32, 0)) bladZapisu(cel.string());
    tmp.zamknijZapis();
    zastapPlik(tmp, cel);
    if (bylRekord == 0 || !i.idzDo(bylRekord)) i.naKoniec();
    else if (!bylKursor.empty()) i.kursor = bylKursor;
}

}  // namespace tessavo::xbase
