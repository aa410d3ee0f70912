/*
 * Keeps each tag's entries in its own B+ tree of 4096-byte pages and finds, inserts, removes or
 * bulk loads them. Searches and changes start at the tag's root in tagi_, read pages through
 * wczytaj(), which checks and caches them, and write through zapiszStrone(). New roots and page
 * counts change in memory first, and zapiszNaglowek() puts them on disk. An update therefore runs
 * oznaczZapis(), then wstaw() or usun(), then zapiszPowiazanie(). Before that czytajNaglowek() or
 * zbuduj() must have succeeded, since searches and changes throw while wazny_ is false.
 */
#include "Indeks.h"

#include "Pliki.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <unistd.h>

namespace tessavo::xbase::wewn {

namespace {

constexpr char Magia[8] = {'T', 'S', 'V', 'I', 'N', 'D', 'X', '1'};
constexpr uint32_t WersjaFormatu = 1;
// 4088, a multiple of 8, so the checksum loop covers the page in whole 64-bit words and stops
// short of the sum itself.
constexpr size_t Suma = PlikIndeksu::Strona - 8;  // checksum at the end of every page
constexpr size_t PoczatekTagow = 128, OpisTagu = 48;
// (4088 - 128) / 48 = 82 descriptors fit in page 0. The limit also lets a tag number fit in the
// single byte each tree page keeps for it.
constexpr size_t MaksTagow = (Suma - PoczatekTagow) / OpisTagu;
constexpr unsigned char Lisc = 1, Wezel = 2;
// Bounds every descent, so that a damaged tree whose child points back to an ancestor ends in
// BladIndeksu instead of looping.
constexpr int MaksGlebokosc = 40;

// Numbers go through memcpy because offsets in a page need not be aligned. They keep the machine's
// byte order, unlike the record number inside an entry.
void p32(unsigned char* b, uint32_t v) { std::memcpy(b, &v, 4); }
void p64(unsigned char* b, uint64_t v) { std::memcpy(b, &v, 8); }
uint32_t g32(const unsigned char* b) { uint32_t v; std::memcpy(&v, b, 4); return v; }
uint64_t g64(const unsigned char* b) { uint64_t v; std::memcpy(&v, b, 8); return v; }
uint16_t g16(const unsigned char* b) { uint16_t v; std::memcpy(&v, b, 2); return v; }
void p16(unsigned char* b, uint16_t v) { std::memcpy(b, &v, 2); }

// The page number is mixed into the start value, so an intact page that sits at another page's
// offset fails the check too.
uint64_t sumaKontrolna(const unsigned char* b, uint32_t nr)
{
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ nr;
    for (size_t i = 0; i < Suma; i += 8) {
        h = (h ^ g64(b + i)) * 0x100000001B3ULL;
        h ^= h >> 29;
    }
    return h;
}

// Continues after a short write and retries after a signal. On false, errno still holds the
// reason, which the callers put in their message.
bool pwriteCale(int fd, const void* b, size_t n, off_t off)
{
    const char* p = static_cast<const char*>(b);
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, off);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
        off += w;
    }
    return true;
}

bool preadCale(int fd, void* b, size_t n, off_t off)
{
    char* p = static_cast<char*>(b);
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, n, off);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // End of file before n bytes: the page is incomplete. errno is not set here, so callers
        // report this with a text of their own.
        if (r == 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
        off += r;
    }
    return true;
}

}  // namespace

PlikIndeksu::PlikIndeksu(int fd, std::string sciezka) : fd_(fd), sciezka_(std::move(sciezka)) {}

PlikIndeksu::~PlikIndeksu()
{
    if (fd_ >= 0) ::close(fd_);
}

// Key bytes plus the 4-byte record number: a tag with 10-byte keys has 14-byte entries.
size_t PlikIndeksu::dlWpisu(int tag) const { return tagi_[static_cast<size_t>(tag)].dlugosc + 4; }
// Entries start after an 8-byte page head. With 14-byte entries a leaf holds 4080 / 14 = 291.
uint32_t PlikIndeksu::pojLisc(int tag) const { return static_cast<uint32_t>((Suma - 8) / dlWpisu(tag)); }
// A node with n separators has n + 1 children, so 4 bytes are set aside for the extra child. With
// 14-byte entries: 4076 / 18 = 226 separators and 227 children.
uint32_t PlikIndeksu::pojWezel(int tag) const { return static_cast<uint32_t>((Suma - 8 - 4) / (dlWpisu(tag) + 4)); }

// Drops the cached pages and leaves the header fields, roots included, as they were last read or
// changed.
void PlikIndeksu::uniewaznij() { pamiec_.clear(); }

// wazny_ goes false first and comes back at the very end, so after any early return the searches
// and changes refuse to run, even though some fields may already hold new values. A header with
// stan_ 1 still loads; it is zgodny() that turns it down.
bool PlikIndeksu::czytajNaglowek()
{
    pamiec_.clear();
    wazny_ = false;
    Bajty b(Strona);
    if (!preadCale(fd_, b.data(), Strona, 0)) return false;
    if (std::memcmp(b.data(), Magia, 8) != 0) return false;
    if (g64(b.data() + Suma) != sumaKontrolna(b.data(), 0)) return false;
    if (g32(b.data() + 8) != WersjaFormatu) return false;
    stan_ = g32(b.data() + 12);
    liczbaStron_ = g32(b.data() + 16);
    powiazanie_.liczba = g32(b.data() + 20);
    powiazanie_.licznik = g64(b.data() + 24);
    powiazanie_.rozmiar = g64(b.data() + 32);
    powiazanie_.sek = static_cast<int64_t>(g64(b.data() + 40));
    powiazanie_.nsek = static_cast<int64_t>(g64(b.data() + 48));
    powiazanie_.struktura = g64(b.data() + 56);
    odciskZestawu_ = g64(b.data() + 64);
    const char* nz = reinterpret_cast<const char*>(b.data() + 72);
    // strnlen stops at the 40 bytes of the slot, so a name that fills it without a closing zero is
    // still read within bounds.
    nazwaZestawu_.assign(nz, strnlen(nz, 40));
    const uint32_t ile = g32(b.data() + 112);
    // Checked before the loop, which would otherwise read descriptors past the end of the page
    // buffer.
    if (ile == 0 || ile > MaksTagow) return false;
    tagi_.clear();
    for (uint32_t i = 0; i < ile; ++i) {
        const unsigned char* o = b.data() + PoczatekTagow + i * OpisTagu;
        TagPliku t;
        t.nazwa.assign(reinterpret_cast<const char*>(o), strnlen(reinterpret_cast<const char*>(o), 24));
        t.typ = g32(o + 24);
        t.dlugosc = g32(o + 28);
        t.korzen = g32(o + 32);
        t.odcisk = g64(o + 40);
        // The capacities are computed from this length. The upper limit of 250 still leaves room
        // for 16 entries in a leaf and 15 separators in a node.
        if (t.dlugosc == 0 || t.dlugosc > MaksDlugoscKlucza) return false;
        // Page 0 is the header, so no root can be there. A header written at the start of zbuduj()
        // has zero roots and is rejected here.
        if (t.korzen == 0 || t.korzen >= liczbaStron_) return false;
        tagi_.push_back(std::move(t));
    }
    // a file shorter than its pages is not whole
    const off_t koniec = ::lseek(fd_, 0, SEEK_END);
    // The product is taken in 64 bits: in 32 bits it would wrap to 0 at 1048576 pages, which is 4
    // GiB.
    if (koniec < 0 || static_cast<uint64_t>(koniec) < static_cast<uint64_t>(liczbaStron_) * Strona) return false;
    wazny_ = true;
    return true;
}

// Tags are matched by position as well as content, because their place in the list is the tag
// number used by the pages and by every search.
bool PlikIndeksu::zgodny(const Powiazanie& p, uint64_t odcisk, const std::vector<Tag>& tagi) const
{
    if (!wazny_ || stan_ != 0 || !(powiazanie_ == p) || odciskZestawu_ != odcisk) return false;
    if (tagi_.size() != tagi.size()) return false;
    for (size_t i = 0; i < tagi.size(); ++i) {
        if (tagi_[i].nazwa != tagi[i].nazwa || tagi_[i].dlugosc != static_cast<uint32_t>(tagi[i].dlugosc)
            || tagi_[i].odcisk != tagi[i].odcisk || tagi_[i].typ != static_cast<uint32_t>(tagi[i].typ))
            return false;
    }
    return true;
}

void PlikIndeksu::zapiszNaglowek()
{
    Bajty b(Strona, 0);
    std::memcpy(b.data(), Magia, 8);
    p32(b.data() + 8, WersjaFormatu);
    p32(b.data() + 12, stan_);
    p32(b.data() + 16, liczbaStron_);
    p32(b.data() + 20, powiazanie_.liczba);
    p64(b.data() + 24, powiazanie_.licznik);
    p64(b.data() + 32, powiazanie_.rozmiar);
    p64(b.data() + 40, static_cast<uint64_t>(powiazanie_.sek));
    p64(b.data() + 48, static_cast<uint64_t>(powiazanie_.nsek));
    p64(b.data() + 56, powiazanie_.struktura);
    p64(b.data() + 64, odciskZestawu_);
    // The buffer is zeroed and at most 39 of the 40 bytes are filled, so a zero closes the name.
    // The tag names below do the same with 23 of 24.
    std::memcpy(b.data() + 72, nazwaZestawu_.data(), std::min<size_t>(nazwaZestawu_.size(), 39));
    p32(b.data() + 112, static_cast<uint32_t>(tagi_.size()));
    for (size_t i = 0; i < tagi_.size(); ++i) {
        unsigned char* o = b.data() + PoczatekTagow + i * OpisTagu;
        std::memcpy(o, tagi_[i].nazwa.data(), std::min<size_t>(tagi_[i].nazwa.size(), 23));
        p32(o + 24, tagi_[i].typ);
        p32(o + 28, tagi_[i].dlugosc);
        p32(o + 32, tagi_[i].korzen);
        p64(o + 40, tagi_[i].odcisk);
    }
    // Comes last, since the sum covers every field set above.
    p64(b.data() + Suma, sumaKontrolna(b.data(), 0));
    if (!pwriteCale(fd_, b.data(), Strona, 0))
        throw BladIndeksu("Nie można zapisać indeksu " + sciezka_ + ": " + tessavo::pliki::opisBledu(errno));
}

void PlikIndeksu::oznaczZapis()
{
    // A batch of changes pays for one header write: further calls return here until
    // zapiszPowiazanie() sets the state back to 0.
    if (stan_ == 1) return;
    stan_ = 1;
    zapiszNaglowek();
}

// Call it after the last changed page. Besides the binding, this header write records the roots
// and the page count that wstaw() has moved on in memory.
void PlikIndeksu::zapiszPowiazanie(const Powiazanie& p)
{
    powiazanie_ = p;
    stan_ = 0;
    zapiszNaglowek();
    wazny_ = true;
}

// The reference points into the cache. It holds until that page is written again with caching on
// or the cache is cleared; growing pamiec_ moves the pointers, not the pages.
const PlikIndeksu::Bajty& PlikIndeksu::wczytaj(uint32_t nr, int tag)
{
    if (nr == 0 || nr >= liczbaStron_) throw BladIndeksu("strona poza plikiem");
    if (pamiec_.size() < liczbaStron_) pamiec_.resize(liczbaStron_);
    if (!pamiec_[nr]) {
        auto b = std::make_unique<Bajty>(Strona);
        if (!preadCale(fd_, b->data(), Strona, static_cast<off_t>(nr) * Strona)) throw BladIndeksu("strona niepełna");
        if (g64(b->data() + Suma) != sumaKontrolna(b->data(), nr)) throw BladIndeksu("zła suma kontrolna strony");
        pamiec_[nr] = std::move(b);
    }
    // Checked on every use, cached or not: a damaged tree of one tag may point
    // into a page cached for another, whose entries have another length.
    const Bajty& b = *pamiec_[nr];
    const unsigned char typ = b[0];
    const uint32_t n = g16(b.data() + 2);
    if (b[1] != static_cast<unsigned char>(tag)) throw BladIndeksu("strona innego tagu");
    // The count limit keeps every later entry, child and separator access inside the page, so code
    // that works on a page from here does not check offsets again.
    if (!((typ == Lisc && n <= pojLisc(tag)) || (typ == Wezel && n <= pojWezel(tag)))) throw BladIndeksu("zła strona");
    return b;
}

// Stamps the checksum into b itself. The cache takes its copy after the write has succeeded, so a
// failed write leaves the former page cached.
void PlikIndeksu::zapiszStrone(uint32_t nr, Bajty& b, bool doPamieci)
{
    p64(b.data() + Suma, sumaKontrolna(b.data(), nr));
    if (!pwriteCale(fd_, b.data(), Strona, static_cast<off_t>(nr) * Strona))
        throw BladIndeksu("Nie można zapisać indeksu " + sciezka_ + ": " + tessavo::pliki::opisBledu(errno));
    // The bulk build passes false here, so that building a large index does not hold all of its
    // pages in memory.
    if (!doPamieci) return;
    if (pamiec_.size() < liczbaStron_) pamiec_.resize(liczbaStron_);
    pamiec_[nr] = std::make_unique<Bajty>(b);
}

uint32_t PlikIndeksu::nowaStrona()
{
    // Reserves a number; the file grows when the page is written. Take the number before calling
    // zapiszStrone(), which sizes the cache by liczbaStron_.
    if (liczbaStron_ == UINT32_MAX) throw BladIndeksu("indeks za duży");
    return liczbaStron_++;
}

// ---- search -------------------------------------------------------------

namespace {

// A view over page bytes it does not own. Byte 0 is the kind, byte 1 the tag and bytes 2-3 the
// count. A leaf has its entries from byte 8. A node has room for poj + 1 child numbers there,
// followed by the separators.
struct Widok {
    const unsigned char* b;
    size_t e;       // entry size
    uint32_t poj;   // internal capacity
    uint32_t n() const { return g16(b + 2); }
    bool lisc() const { return b[0] == Lisc; }
    const unsigned char* wpis(uint32_t i) const { return b + 8 + i * e; }
    uint32_t dziecko(uint32_t i) const { return g32(b + 8 + i * 4); }
    // The offset depends on the capacity, not on the current count, so separators stay put when a
    // child is added.
    const unsigned char* sep(uint32_t i) const { return b + 8 + (poj + 1) * 4 + i * e; }
};

// entries [0,n) of the node: first index whose entry is >= x (or > x when `scisle`)
template <typename F>
uint32_t granica(uint32_t n, F element, std::string_view x, size_t e, bool scisle)
{
    // Binary search. With separators 20 and 40 and x = 20 the plain form gives 0 and the strict
    // form gives 1. An entry equal to a separator lives to the right of it, so a descent towards x
    // uses the strict form.
    uint32_t lo = 0, hi = n;
    while (lo < hi) {
        const uint32_t m = (lo + hi) / 2;
        const int c = std::memcmp(element(m), x.data(), e);
        if (c < 0 || (scisle && c == 0)) lo = m + 1;
        else hi = m;
    }
    return lo;
}

}  // namespace

// Goes to the child that may hold x, then to its right-hand siblings until one answers. With
// leaves [10, 20] and [30, 40] and x = 25, the separator 30 leads to the first leaf, which has
// nothing left, and the second gives 30. Leaves emptied by usun() are passed over in the same way.
std::optional<std::string> PlikIndeksu::pierwszyOd(int tag, uint32_t nr, std::string_view x, int gl,
                                                   std::vector<std::string>* dalsze, size_t ile)
{
    // a search visits every page at most once; more means pages shared by several parents
    if (++odwiedzone_ > liczbaStron_) throw BladIndeksu("pętla w indeksie");
    if (gl > MaksGlebokosc) throw BladIndeksu("pętla w indeksie");
    const Bajty& s = wczytaj(nr, tag);
    const Widok w{s.data(), dlWpisu(tag), pojWezel(tag)};
    if (w.lisc()) {
        const uint32_t i = granica(w.n(), [&](uint32_t k) { return w.wpis(k); }, x, w.e, false);
        if (i >= w.n()) return std::nullopt;
        if (dalsze) {
            dalsze->clear();
            // The followers come from this leaf alone. Fewer than `ile`, or none, does not mean
            // that the tag has ended; the walk has to search again from its last entry.
            for (uint32_t k = i + 1; k < w.n() && dalsze->size() < ile; ++k)
                dalsze->emplace_back(reinterpret_cast<const char*>(w.wpis(k)), w.e);
        }
        return std::string(reinterpret_cast<const char*>(w.wpis(i)), w.e);
    }
    const uint32_t n = w.n();
    const uint32_t j = granica(n, [&](uint32_t k) { return w.sep(k); }, x, w.e, true);
    std::vector<uint32_t> dzieci;
    for (uint32_t k = j; k <= n; ++k) dzieci.push_back(w.dziecko(k));  // `s` may leave the cache below
    for (uint32_t d : dzieci)
        if (auto r = pierwszyOd(tag, d, x, gl + 1, dalsze, ile)) return r;
    return std::nullopt;
}

std::optional<std::string> PlikIndeksu::ostatniPrzed(int tag, uint32_t nr, const std::string* x, int gl)
{
    // a search visits every page at most once; more means pages shared by several parents
    if (++odwiedzone_ > liczbaStron_) throw BladIndeksu("pętla w indeksie");
    if (gl > MaksGlebokosc) throw BladIndeksu("pętla w indeksie");
    const Bajty& s = wczytaj(nr, tag);
    const Widok w{s.data(), dlWpisu(tag), pojWezel(tag)};
    if (w.lisc()) {
        const uint32_t i = x ? granica(w.n(), [&](uint32_t k) { return w.wpis(k); }, *x, w.e, false) : w.n();
        if (i > 0) return std::string(reinterpret_cast<const char*>(w.wpis(i - 1)), w.e);
        return std::nullopt;
    }
    const uint32_t n = w.n();
    // The plain form fits here: when x equals a separator, everything below x lies to the left of
    // it. For leaves [10, 20] and [30, 40] and x = 30 this picks the first leaf at once and
    // returns 20.
    const uint32_t j = x ? granica(n, [&](uint32_t k) { return w.sep(k); }, *x, w.e, false) : n;
    std::vector<uint32_t> dzieci;
    // Counts from j down to 0; the test before the decrement keeps the unsigned index from
    // wrapping.
    for (uint32_t k = j + 1; k-- > 0;) dzieci.push_back(w.dziecko(k));
    for (uint32_t d : dzieci)
        if (auto r = ostatniPrzed(tag, d, x, gl + 1)) return r;
    return std::nullopt;
}

std::optional<std::string> PlikIndeksu::pierwszyNieMniejszy(int tag, std::string_view x, std::vector<std::string>* dalsze,
                                                            size_t ile)
{
    // x must be a whole entry, key and record number. Since entries compare as bytes, a key
    // followed by four zero bytes finds the first entry of that key.
    if (!wazny_ || tag < 0 || static_cast<size_t>(tag) >= tagi_.size() || x.size() != dlWpisu(tag))
        throw BladIndeksu("zły tag");
    // The visit count belongs to one search and is shared by its whole recursion, so it has to
    // start again from zero.
    odwiedzone_ = 0;
    if (dalsze) dalsze->clear();
    return pierwszyOd(tag, tagi_[static_cast<size_t>(tag)].korzen, x, 0, dalsze, ile);
}

std::optional<std::string> PlikIndeksu::ostatniMniejszy(int tag, const std::string* x)
{
    if (!wazny_ || tag < 0 || static_cast<size_t>(tag) >= tagi_.size() || (x && x->size() != dlWpisu(tag)))
        throw BladIndeksu("zły tag");
    odwiedzone_ = 0;
    return ostatniPrzed(tag, tagi_[static_cast<size_t>(tag)].korzen, x, 0);
}

// ---- changes --------------------------------------------------------------

void PlikIndeksu::wstaw(int t, std::string_view x)
{
    // Walks down while noting the path, puts the entry into the leaf, and on overflow splits pages
    // upwards along that path.
    if (!wazny_ || t < 0 || static_cast<size_t>(t) >= tagi_.size() || x.size() != dlWpisu(t)) throw BladIndeksu("zły tag");
    const size_t e = dlWpisu(t);
    const uint32_t capL = pojLisc(t), capW = pojWezel(t);
    std::vector<std::pair<uint32_t, uint32_t>> droga;
    uint32_t nr = tagi_[static_cast<size_t>(t)].korzen;
    for (int gl = 0;; ++gl) {
        if (gl > MaksGlebokosc) throw BladIndeksu("pętla w indeksie");
        const Bajty& s = wczytaj(nr, t);
        const Widok w{s.data(), e, capW};
        if (w.lisc()) break;
        const uint32_t j = granica(w.n(), [&](uint32_t k) { return w.sep(k); }, x, e, true);
        // Keeps the node and the index of the child taken, because a split below adds a separator
        // at j and a child at j + 1.
        droga.emplace_back(nr, j);
        nr = w.dziecko(j);
    }
    // A copy, so that the cached page stays as it was until the changed one has been written.
    Bajty lisc = wczytaj(nr, t);
    const uint32_t n = g16(lisc.data() + 2);
    const uint32_t poz = granica(n, [&](uint32_t k) { return lisc.data() + 8 + k * e; }, x, e, false);
    // The same key with the same record number is already there, so nothing is written. Equal keys
    // of different records differ in their last four bytes and are both kept.
    if (poz < n && std::memcmp(lisc.data() + 8 + poz * e, x.data(), e) == 0) return;
    if (n < capL) {
        std::memmove(lisc.data() + 8 + (poz + 1) * e, lisc.data() + 8 + poz * e, (n - poz) * e);
        std::memcpy(lisc.data() + 8 + poz * e, x.data(), e);
        p16(lisc.data() + 2, static_cast<uint16_t>(n + 1));
        zapiszStrone(nr, lisc);
        return;
    }
    // split the leaf; appends at the end leave the left page full
    std::vector<unsigned char> wsz((n + 1) * e);
    std::memcpy(wsz.data(), lisc.data() + 8, poz * e);
    std::memcpy(wsz.data() + poz * e, x.data(), e);
    std::memcpy(wsz.data() + (poz + 1) * e, lisc.data() + 8 + poz * e, (n - poz) * e);
    // A full leaf of 291 entries plus one in the middle splits into 146 and 146. When the new
    // entry goes last it splits into 291 and 1, so ascending inserts leave full pages behind.
    const uint32_t m = poz == n ? n : (n + 1) / 2;
    Bajty lewa(Strona, 0), prawa(Strona, 0);
    lewa[0] = prawa[0] = Lisc;
    lewa[1] = prawa[1] = static_cast<unsigned char>(t);
    p16(lewa.data() + 2, static_cast<uint16_t>(m));
    p16(prawa.data() + 2, static_cast<uint16_t>(n + 1 - m));
    std::memcpy(lewa.data() + 8, wsz.data(), m * e);
    std::memcpy(prawa.data() + 8, wsz.data() + m * e, (n + 1 - m) * e);
    uint32_t nowa = nowaStrona();
    // The new right half is written first: if that fails, the old leaf still has all its entries.
    // The left half keeps the old page number, so the parent's pointer to it stays right.
    zapiszStrone(nowa, prawa);
    zapiszStrone(nr, lewa);
    // The first entry of the right leaf is copied up as the separator and also stays in the leaf.
    std::string sep(reinterpret_cast<const char*>(wsz.data() + m * e), e);

    while (!droga.empty()) {
        const auto [wn, j] = droga.back();
        droga.pop_back();
        Bajty wz = wczytaj(wn, t);
        const uint32_t ns = g16(wz.data() + 2);
        // j was noted on the way down. Checking it again keeps ns - j, used as a copy length
        // below, from wrapping.
        if (wz[0] != Wezel || j > ns) throw BladIndeksu("zła strona");
        const size_t offSep = 8 + (capW + 1) * 4;
        // ns + 1 children are read and one slot stays spare. The insert adds the new page after
        // child j, and pop_back() then removes the spare, leaving ns + 2.
        std::vector<uint32_t> dz(ns + 2);
        for (uint32_t k = 0; k <= ns; ++k) dz[k] = g32(wz.data() + 8 + k * 4);
        std::vector<unsigned char> sp((ns + 1) * e);
        std::memcpy(sp.data(), wz.data() + offSep, j * e);
        std::memcpy(sp.data() + j * e, sep.data(), e);
        std::memcpy(sp.data() + (j + 1) * e, wz.data() + offSep + j * e, (ns - j) * e);
        dz.insert(dz.begin() + j + 1, nowa);
        dz.pop_back();
        // Writes ileSep separators from index `od` and the ileSep + 1 children around them. It
        // reads from dz and sp, so b may be the very page they were taken from.
        auto zapiszWezel = [&](Bajty& b, uint32_t od, uint32_t ileSep) {
            std::fill(b.begin(), b.end(), 0);
            b[0] = Wezel;
            b[1] = static_cast<unsigned char>(t);
            p16(b.data() + 2, static_cast<uint16_t>(ileSep));
            for (uint32_t k = 0; k <= ileSep; ++k) p32(b.data() + 8 + k * 4, dz[od + k]);
            std::memcpy(b.data() + offSep, sp.data() + od * e, ileSep * e);
        };
        if (ns < capW) {
            zapiszWezel(wz, 0, ns + 1);
            zapiszStrone(wn, wz);
            return;
        }
        // ns + 1 separators: left keeps [0,m), s[m] goes up, right takes (m, ns]
        const uint32_t mw = j == ns ? ns : (ns + 1) / 2;
        Bajty prawy(Strona, 0);
        // Unlike in a leaf split, this separator leaves its level: the right node starts at mw +
        // 1. It is taken along with the new page number into the next turn of the loop.
        sep.assign(reinterpret_cast<const char*>(sp.data() + mw * e), e);
        zapiszWezel(prawy, mw + 1, ns - mw);
        zapiszWezel(wz, 0, mw);
        nowa = nowaStrona();
        zapiszStrone(nowa, prawy);
        zapiszStrone(wn, wz);
    }
    // the root was split
    Bajty korzen(Strona, 0);
    korzen[0] = Wezel;
    korzen[1] = static_cast<unsigned char>(t);
    p16(korzen.data() + 2, 1);
    // The old root's page now holds the left half, so it becomes child 0, with the page split off
    // last beside it.
    p32(korzen.data() + 8, tagi_[static_cast<size_t>(t)].korzen);
    p32(korzen.data() + 12, nowa);
    std::memcpy(korzen.data() + 8 + (capW + 1) * 4, sep.data(), e);
    const uint32_t nr2 = nowaStrona();
    zapiszStrone(nr2, korzen);
    // Changes in memory; the header on disk names the old root until it is next written.
    tagi_[static_cast<size_t>(t)].korzen = nr2;
}

void PlikIndeksu::usun(int t, std::string_view x)
{
    if (!wazny_ || t < 0 || static_cast<size_t>(t) >= tagi_.size() || x.size() != dlWpisu(t)) throw BladIndeksu("zły tag");
    const size_t e = dlWpisu(t);
    uint32_t nr = tagi_[static_cast<size_t>(t)].korzen;
    for (int gl = 0;; ++gl) {
        if (gl > MaksGlebokosc) throw BladIndeksu("pętla w indeksie");
        const Bajty& s = wczytaj(nr, t);
        const Widok w{s.data(), e, pojWezel(t)};
        if (w.lisc()) break;
        // Strict as in wstaw(), so both reach the same leaf. Separators are not changed when their
        // entry goes: they still divide the ranges correctly.
        nr = w.dziecko(granica(w.n(), [&](uint32_t k) { return w.sep(k); }, x, e, true));
    }
    Bajty lisc = wczytaj(nr, t);
    const uint32_t n = g16(lisc.data() + 2);
    const uint32_t poz = granica(n, [&](uint32_t k) { return lisc.data() + 8 + k * e; }, x, e, false);
    // A missing entry means that the index no longer matches the table, so it is reported as
    // damage rather than ignored.
    if (poz >= n || std::memcmp(lisc.data() + 8 + poz * e, x.data(), e) != 0) throw BladIndeksu("brak wpisu w indeksie");
    // no merging: an emptied leaf stays in the tree until the next rebuild
    std::memmove(lisc.data() + 8 + poz * e, lisc.data() + 8 + (poz + 1) * e, (n - poz - 1) * e);
    p16(lisc.data() + 2, static_cast<uint16_t>(n - 1));
    zapiszStrone(nr, lisc);
}

// ---- bulk build -------------------------------------------------------------

void PlikIndeksu::zbuduj(const std::vector<Tag>& tagi, uint64_t odcisk, const std::string& nazwa,
                          std::vector<std::vector<char>>& wpisy)
{
    // The lists in wpisy go by tag position, so there must be one for each tag, even if it is
    // empty.
    if (tagi.empty() || tagi.size() > MaksTagow || wpisy.size() != tagi.size()) throw BladIndeksu("zły zestaw tagów");
    pamiec_.clear();
    tagi_.clear();
    for (const auto& t : tagi) tagi_.push_back({t.nazwa, static_cast<uint32_t>(t.typ), static_cast<uint32_t>(t.dlugosc), 0, t.odcisk});
    odciskZestawu_ = odcisk;
    nazwaZestawu_ = nazwa;
    powiazanie_ = {};
    stan_ = 1;
    // Page 0 is taken by the header, so the first nowaStrona() returns 1.
    liczbaStron_ = 1;
    wazny_ = true;
    // Written before any tree page: from here on the former index can no longer pass as whole
    // while its pages are overwritten.
    zapiszNaglowek();
    for (size_t t = 0; t < tagi.size(); ++t) {
        const int ti = static_cast<int>(t);
        const size_t e = dlWpisu(ti);
        const auto& dane = wpisy[t];
        const size_t ile = dane.size() / e;
        // Sorts positions instead of entries, so a swap moves 4 bytes rather than up to 254, and
        // the caller's data stays as it was.
        std::vector<uint32_t> kol(ile);
        std::iota(kol.begin(), kol.end(), 0u);
        std::sort(kol.begin(), kol.end(), [&](uint32_t a, uint32_t b) {
            return std::memcmp(dane.data() + a * e, dane.data() + b * e, e) < 0;
        });
        // leaves filled up, then the levels above them
        std::vector<std::pair<uint32_t, std::string>> poziom;  // page, its first entry
        const uint32_t capL = pojLisc(ti), capW = pojWezel(ti);
        size_t i = 0;
        // Runs at least once, so a tag without entries still gets one empty leaf and a root that
        // czytajNaglowek() accepts. With room for 291, 600 entries make leaves of 291, 291 and 18.
        do {
            Bajty b(Strona, 0);
            b[0] = Lisc;
            b[1] = static_cast<unsigned char>(ti);
            const size_t n = std::min<size_t>(capL, ile - i);
            for (size_t k = 0; k < n; ++k) std::memcpy(b.data() + 8 + k * e, dane.data() + kol[i + k] * e, e);
            p16(b.data() + 2, static_cast<uint16_t>(n));
            const uint32_t nr = nowaStrona();
            poziom.emplace_back(nr, n ? std::string(dane.data() + kol[i] * e, e) : std::string());
            zapiszStrone(nr, b, false);
            i += n;
        } while (i < ile);
        // Each pass groups up to capW + 1 pages under one node until a single page is left. With
        // 227 children to a node, 500 leaves give nodes of 227, 227 and 46, then one root.
        while (poziom.size() > 1) {
            std::vector<std::pair<uint32_t, std::string>> wyzej;
            for (size_t k = 0; k < poziom.size();) {
                const size_t n = std::min<size_t>(capW + 1, poziom.size() - k);
                Bajty b(Strona, 0);
                b[0] = Wezel;
                b[1] = static_cast<unsigned char>(ti);
                p16(b.data() + 2, static_cast<uint16_t>(n - 1));
                for (size_t c = 0; c < n; ++c) {
                    p32(b.data() + 8 + c * 4, poziom[k + c].first);
                    // Child 0 gets no separator here. Its first entry is handed up with the new
                    // node instead, where it may separate that node from the one before.
                    if (c > 0) std::memcpy(b.data() + 8 + (capW + 1) * 4 + (c - 1) * e, poziom[k + c].second.data(), e);
                }
                const uint32_t nr = nowaStrona();
                wyzej.emplace_back(nr, poziom[k].second);
                zapiszStrone(nr, b, false);
                k += n;
            }
            poziom.swap(wyzej);
        }
        tagi_[t].korzen = poziom[0].first;
    }
    // Cuts off pages left over from a longer former index.
    if (::ftruncate(fd_, static_cast<off_t>(liczbaStron_) * Strona) != 0)
        throw BladIndeksu("Nie można zapisać indeksu " + sciezka_ + ": " + tessavo::pliki::opisBledu(errno));
    // Now with the real roots and page count, but stan_ is still 1, so zgodny() refuses the index
    // until zapiszPowiazanie() is called.
    zapiszNaglowek();
}

}  // namespace tessavo::xbase::wewn
