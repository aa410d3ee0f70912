#include "Rekord.h"

#include "Bledy.h"
#include "Cp1250.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessavo::xbase {

namespace {

uint16_t u16(std::string_view s, size_t p)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(s[p]) | (static_cast<unsigned char>(s[p + 1]) << 8));
}

[[noreturn]] void uszkodzony(const std::string& plik, const std::string& co)
{
    throw PlikUszkodzony("Plik " + plik + " jest uszkodzony: " + co);
}

char wielka(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

int porownajNazwy(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = wielka(a[i]), y = wielka(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Upper-case of 'a'..'z' in each byte of a word; other bytes unchanged.
[[gnu::always_inline]] inline uint64_t wielkieLitery(uint64_t x)
{
    constexpr uint64_t Gorne = 0x8080808080808080ULL, Jedynki = 0x0101010101010101ULL;
    const uint64_t siedem = x & ~Gorne;
    const uint64_t odA = siedem + Jedynki * (0x80 - 'a');      // top bit: at least 'a'
    const uint64_t zaZ = siedem + Jedynki * (0x80 - 'z' - 1);  // top bit: beyond 'z'
    return x - (((odA & ~zaZ) & ~x & Gorne) >> 2);
}

// 1 to 8 bytes of `p` in the low bytes of a word, the rest zero. Built in
// registers: byte stores read back as a word stall the lookup.
[[gnu::always_inline]] inline uint64_t slowo(const char* p, size_t n)
{
    uint64_t w = 0;
    if (n == 8) {
        std::memcpy(&w, p, 8);
    } else if (n >= 4) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        w = lo | (static_cast<uint64_t>(hi) << (8 * (n - 4)));  // the overlap ORs equal bytes
    } else {
        for (size_t i = 0; i < n; ++i) w |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return w;
}

// A field name as two words: its bytes as given, zero padded, the length in
// the last byte. False for a name no field can have (empty, longer than 11 bytes).
[[gnu::always_inline]] inline bool slowaNazwy(std::string_view n, uint64_t& a, uint64_t& b)
{
    if (n.empty() || n.size() > 11) return false;
    a = slowo(n.data(), std::min<size_t>(n.size(), 8));
    b = n.size() > 8 ? slowo(n.data() + 8, n.size() - 8) : 0;
    b |= static_cast<uint64_t>(n.size()) << 56;
    return true;
}

[[gnu::always_inline]] inline size_t haszNazwy(uint64_t a, uint64_t b)
{
    return static_cast<size_t>(((a + b * 0x9E3779B97F4A7C15ULL) * 0xC2B2AE3D27D4EB4FULL) >> 40);
}

}  // namespace

// ---- structure ---------------------------------------------------------

Struktura Struktura::zNaglowka(std::string_view h, uint64_t rozmiar, const std::string& plik)
{
    if (rozmiar < 32 || h.size() < 32) uszkodzony(plik, "plik jest krótszy niż nagłówek tabeli");
    const auto wersja = static_cast<unsigned char>(h[0]);
    if (wersja != 0x03 && wersja != 0x83 && wersja != 0xE5 && wersja != 0xF5 && wersja != 0x30) {
        char b[8];
        std::snprintf(b, sizeof b, "0x%02X", wersja);
        uszkodzony(plik, std::string("nieznany format tabeli (bajt wersji ") + b + ")");
    }
    Struktura s;
    s.plik_ = plik;
    s.dlNaglowka_ = u16(h, 8);
    s.dlRekordu_ = u16(h, 10);
    if (s.dlNaglowka_ < 32 + 32 + 1) uszkodzony(plik, "nagłówek nie opisuje żadnego pola");
    if (static_cast<uint64_t>(s.dlNaglowka_) > rozmiar || static_cast<size_t>(s.dlNaglowka_) > h.size())
        uszkodzony(plik, "długość nagłówka przekracza rozmiar pliku");
    size_t p = 32;
    int suma = 1;
    while (true) {
        if (p >= static_cast<size_t>(s.dlNaglowka_)) uszkodzony(plik, "brak znacznika końca opisu pól");
        if (h[p] == 0x0D) break;
        if (p + 32 > static_cast<size_t>(s.dlNaglowka_)) uszkodzony(plik, "opis pola wychodzi poza nagłówek");
        OpisPola o;
        for (size_t i = 0; i < 11 && h[p + i] != '\0'; ++i) {
            const auto c = static_cast<unsigned char>(h[p + i]);
            if (c <= 0x20 || c >= 0x7F) uszkodzony(plik, "niedozwolony znak w nazwie pola");
            o.nazwa.push_back(wielka(static_cast<char>(c)));
        }
        if (o.nazwa.empty()) uszkodzony(plik, "pole bez nazwy");
        o.typ = h[p + 11] == 'S' ? 'N' : h[p + 11];  // legacy small integer: text digits like N
        o.szerokosc = static_cast<unsigned char>(h[p + 16]);
        o.miejsca = o.typ == 'N' ? static_cast<unsigned char>(h[p + 17]) : 0;
        if (o.szerokosc == 0) uszkodzony(plik, "pole " + o.nazwa + " ma szerokość 0");
        if (o.typ == 'D' && o.szerokosc != 8) uszkodzony(plik, "pole daty " + o.nazwa + " nie ma szerokości 8");
        if (o.typ == 'L' && o.szerokosc != 1) uszkodzony(plik, "pole logiczne " + o.nazwa + " nie ma szerokości 1");
        if (o.typ == 'N' && o.miejsca >= o.szerokosc && o.miejsca != 0)
            uszkodzony(plik, "pole " + o.nazwa + " ma więcej miejsc dziesiętnych niż szerokości");
        s.przesuniecia_.push_back(suma);
        suma += o.szerokosc;
        s.pola_.push_back(std::move(o));
        p += 32;
    }
    if (s.pola_.empty()) uszkodzony(plik, "nagłówek nie opisuje żadnego pola");
    if (suma != s.dlRekordu_)
        uszkodzony(plik, "długość rekordu w nagłówku (" + std::to_string(s.dlRekordu_)
                             + ") nie zgadza się z polami (" + std::to_string(suma) + ")");
    s.kod_ = static_cast<unsigned char>(h[29]) == SterownikCp852 ? KodStrony::Cp852 : KodStrony::Cp1250;
    s.naglowek_.assign(h.substr(0, static_cast<size_t>(s.dlNaglowka_)));
    s.wgNazwy_.resize(s.pola_.size());
    for (size_t i = 0; i < s.pola_.size(); ++i) s.wgNazwy_[i] = static_cast<int>(i);
    std::stable_sort(s.wgNazwy_.begin(), s.wgNazwy_.end(),
                     [&](int a, int b) { return porownajNazwy(s.pola_[a].nazwa, s.pola_[b].nazwa) < 0; });
    s.odcisk_ = s.policzOdcisk();
    size_t n = 8;
    while (n < s.pola_.size() * 2) n *= 2;
    s.kosze_.assign(n, Kosz{});
    s.maskaKoszy_ = n - 1;
    for (size_t i = 0; i < s.pola_.size(); ++i) {
        uint64_t a, b;
        if (!slowaNazwy(s.pola_[i].nazwa, a, b)) continue;
        size_t k = haszNazwy(a, b) & (n - 1);
        bool jest = false;
        while (s.kosze_[k].pole >= 0 && !(jest = s.kosze_[k].a == a && s.kosze_[k].b == b)) k = (k + 1) & (n - 1);
        if (!jest) s.kosze_[k] = {a, b, static_cast<int>(i)};  // the first of two equal names wins, as before
    }
    return s;
}

Struktura Struktura::zPol(const std::vector<OpisPola>& pola, const std::string& plik)
{
    auto zle = [&](const std::string& co) { throw BladPola("Nie można utworzyć tabeli " + plik + ": " + co); };
    if (pola.empty()) zle("brak pól");
    if (pola.size() > 1000) zle("za dużo pól");
    std::string h(32 + 32 * pola.size() + 1, '\0');
    int suma = 1;
    for (size_t i = 0; i < pola.size(); ++i) {
        OpisPola o = pola[i];
        if (o.nazwa.empty() || o.nazwa.size() > 10) zle("nazwa pola \"" + o.nazwa + "\" musi mieć od 1 do 10 znaków");
        for (char& c : o.nazwa) {
            c = wielka(c);
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) zle("niedozwolona nazwa pola \"" + o.nazwa + "\"");
        }
        for (size_t j = 0; j < i; ++j)
            if (porownajNazwy(pola[j].nazwa, o.nazwa) == 0) zle("pole " + o.nazwa + " występuje dwa razy");
        o.typ = wielka(o.typ);
        switch (o.typ) {
        case 'C':
            if (o.szerokosc < 1 || o.szerokosc > 254) zle("pole " + o.nazwa + ": szerokość od 1 do 254");
            o.miejsca = 0;
            break;
        case 'N':
            if (o.szerokosc < 1 || o.szerokosc > 20) zle("pole " + o.nazwa + ": szerokość od 1 do 20");
            if (o.miejsca < 0 || (o.miejsca > 0 && o.miejsca > o.szerokosc - 2)) zle("pole " + o.nazwa + ": za dużo miejsc dziesiętnych");
            break;
        case 'D': o.szerokosc = 8; o.miejsca = 0; break;
        case 'L': o.szerokosc = 1; o.miejsca = 0; break;
        default: zle("pole " + o.nazwa + ": nieobsługiwany typ");
        }
        char* d = h.data() + 32 + 32 * i;
        std::memcpy(d, o.nazwa.data(), o.nazwa.size());
        d[11] = o.typ;
        d[16] = static_cast<char>(o.szerokosc);
        d[17] = static_cast<char>(o.miejsca);
        suma += o.szerokosc;
    }
    if (suma > 65535) zle("rekord dłuższy niż 65535 bajtów");
    h[0] = 0x03;
    const size_t dl = h.size();
    h[8] = static_cast<char>(dl & 0xFF);
    h[9] = static_cast<char>(dl >> 8);
    h[10] = static_cast<char>(suma & 0xFF);
    h[11] = static_cast<char>(suma >> 8);
    h[29] = static_cast<char>(SterownikCp1250);
    h[dl - 1] = 0x0D;
    return zNaglowka(h, dl, plik);
}

int Struktura::szukajPola(std::string_view nazwa) const
{
    uint64_t a, b;
    if (kosze_.empty() || !slowaNazwy(nazwa, a, b)) return -1;
    auto szukaj = [&](uint64_t x, uint64_t y) {
        for (size_t k = haszNazwy(x, y) & maskaKoszy_;; k = (k + 1) & maskaKoszy_) {
            const Kosz& z = kosze_[k];
            if (z.pole < 0 || (z.a == x && z.b == y)) return z.pole;
        }
    };
    // stored names are upper-case: a name asked as stored is found at once,
    // any other letter case is upper-cased and looked up again
    const int i = szukaj(a, b);
    if (i >= 0) return i;
    const uint64_t wa = wielkieLitery(a), wb = wielkieLitery(b);
    return wa == a && wb == b ? -1 : szukaj(wa, wb);
}

std::optional<int> Struktura::znajdz(std::string_view nazwa) const
{
    const int i = szukajPola(nazwa);
    return i < 0 ? std::nullopt : std::optional<int>(i);
}

int Struktura::indeks(std::string_view nazwa) const
{
    // the index as a plain int: an optional<int> comes back through memory and stalls every getter
    const int i = szukajPola(nazwa);
    if (i < 0) [[unlikely]] throw BladPola("Tabela " + plik_ + " nie ma pola " + std::string(nazwa));
    return i;
}

std::string Struktura::pustyRekord() const
{
    std::string r(static_cast<size_t>(dlRekordu_), ' ');
    for (size_t i = 0; i < pola_.size(); ++i)
        if (pola_[i].typ == 'L') r[static_cast<size_t>(przesuniecia_[i])] = 'F';
    return r;
}

uint64_t Struktura::policzOdcisk() const
{
    uint64_t h = 1469598103934665603ULL;
    auto dodaj = [&](std::string_view s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
        h = (h ^ 0xFF) * 1099511628211ULL;
    };
    dodaj(std::to_string(dlNaglowka_) + "/" + std::to_string(dlRekordu_) + "/" + std::to_string(static_cast<int>(kod_)));
    for (const auto& p : pola_) dodaj(p.nazwa + p.typ + std::to_string(p.szerokosc) + "." + std::to_string(p.miejsca));
    return h;
}

// ---- numbers -----------------------------------------------------------

std::optional<Dziesietna> rozbierzLiczbe(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\0')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
    Dziesietna d;
    if (t.empty()) return d;
    size_t p = 0;
    if (t[0] == '-' || t[0] == '+') {
        d.ujemna = t[0] == '-';
        p = 1;
    }
    bool cyfra = false, kropka = false;
    for (; p < t.size(); ++p) {
        const char c = t[p];
        if (c >= '0' && c <= '9') {
            cyfra = true;
            if (kropka) d.ulamek.push_back(c);
            else if (!(d.calosci.empty() && c == '0')) d.calosci.push_back(c);
        } else if (c == '.' && !kropka) {
            kropka = true;
        } else {
            return std::nullopt;
        }
    }
    if (!cyfra) return std::nullopt;
    while (!d.ulamek.empty() && d.ulamek.back() == '0') d.ulamek.pop_back();
    if (d.zero()) d.ujemna = false;
    return d;
}

Dziesietna zaokraglij(Dziesietna d, int miejsc)
{
    if (miejsc < 0) miejsc = 0;
    if (d.ulamek.size() <= static_cast<size_t>(miejsc)) return d;
    const bool wGore = d.ulamek[static_cast<size_t>(miejsc)] >= '5';
    std::string cyfry = d.calosci + d.ulamek.substr(0, static_cast<size_t>(miejsc));
    if (wGore) {
        int i = static_cast<int>(cyfry.size()) - 1;
        while (i >= 0 && cyfry[static_cast<size_t>(i)] == '9') cyfry[static_cast<size_t>(i--)] = '0';
        if (i >= 0) ++cyfry[static_cast<size_t>(i)];
        else cyfry.insert(cyfry.begin(), '1');
    }
    const size_t nc = cyfry.size() - static_cast<size_t>(miejsc);
    Dziesietna w;
    w.ujemna = d.ujemna;
    w.calosci = cyfry.substr(0, nc);
    w.ulamek = cyfry.substr(nc);
    w.calosci.erase(0, std::min(w.calosci.find_first_not_of('0'), w.calosci.size()));
    while (!w.ulamek.empty() && w.ulamek.back() == '0') w.ulamek.pop_back();
    if (w.zero()) w.ujemna = false;
    return w;
}

Dziesietna zMoney(Money m)
{
    Dziesietna d;
    const int64_t s = m.surowa();
    d.ujemna = s < 0;
    const uint64_t a = s < 0 ? 0 - static_cast<uint64_t>(s) : static_cast<uint64_t>(s);
    const uint64_t c = a / 10000, u = a % 10000;
    if (c) d.calosci = std::to_string(c);
    char b[8];
    std::snprintf(b, sizeof b, "%04u", static_cast<unsigned>(u));
    d.ulamek = b;
    while (!d.ulamek.empty() && d.ulamek.back() == '0') d.ulamek.pop_back();
    if (d.zero()) d.ujemna = false;
    return d;
}

std::optional<std::string> formatujLiczbe(const Dziesietna& d, int szerokosc, int miejsc)
{
    if (d.ulamek.size() > static_cast<size_t>(std::max(miejsc, 0))) return std::nullopt;
    std::string u = d.ulamek;
    u.resize(static_cast<size_t>(std::max(miejsc, 0)), '0');
    std::string t = d.calosci.empty() ? "0" : d.calosci;
    if (miejsc > 0) t += "." + u;
    if (d.ujemna) t.insert(t.begin(), '-');
    if (t.size() > static_cast<size_t>(szerokosc) && d.calosci.empty() && miejsc > 0)
        t.erase(d.ujemna ? 1 : 0, 1);  // ".05" where "0.05" is one byte too wide
    if (t.size() > static_cast<size_t>(szerokosc)) return std::nullopt;
    return std::string(static_cast<size_t>(szerokosc) - t.size(), ' ') + t;
}

// ---- record ------------------------------------------------------------

void Rekord::uszkodzone(int pole, const char* co) const
{
    throw PlikUszkodzony("Plik " + s_->plik() + " jest uszkodzony: rekord " + std::to_string(numer_) + ", pole "
                         + s_->pole(pole).nazwa + ": " + co);
}

std::string_view Rekord::surowe(std::string_view pole) const { return surowe(s_->indeks(pole)); }

namespace {

[[noreturn, gnu::cold]] void zlyTyp(const Struktura& s, int i, char typ)
{
    const char* jaki = typ == 'C' ? "znakowym" : typ == 'N' ? "liczbowym" : typ == 'D' ? "daty" : "logicznym";
    throw BladPola("Pole " + s.pole(i).nazwa + " tabeli " + s.plik() + " nie jest polem " + jaki);
}

int poleTypu(const Struktura& s, std::string_view nazwa, char typ)
{
    const int i = s.indeks(nazwa);
    if (s.pole(i).typ != typ) zlyTyp(s, i, typ);
    return i;
}

[[noreturn, gnu::cold]] void brakPola(const Struktura& s, int i)
{
    throw BladPola("Tabela " + s.plik() + " nie ma pola numer " + std::to_string(i));
}

[[gnu::always_inline]] inline int poleTypu(const Struktura& s, int i, char typ)
{
    if (i < 0 || i >= s.liczbaPol()) [[unlikely]] brakPola(s, i);
    if (s.pole(i).typ != typ) [[unlikely]] zlyTyp(s, i, typ);
    return i;
}

// The common field text "  -123.4500" read without building strings: at most
// 18 digits. False sends the caller to the exact general path.
struct Prosta {
    bool ujemna = false;
    int64_t cyfry = 0;   // every digit, the fraction ones included
    int ulamkowe = 0;    // digits after the point
};

constexpr uint64_t Spacje = 0x2020202020202020ULL;

[[gnu::always_inline]] inline uint64_t osiem(const char* p)
{
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// Top bit of each byte of x that is not zero.
uint64_t niezerowe(uint64_t x)
{
    constexpr uint64_t Siedem = 0x7F7F7F7F7F7F7F7FULL;
    return (x | ((x & Siedem) + Siedem)) & ~Siedem;
}

// Blanks at either end skipped eight at a time: fields are mostly padding.
// Bytes up to `gorna` may be read (the rest of the record), so that a narrow
// field is one word too.
const char* poSpacjach(const char* p, const char* k, const char* gorna)
{
    while (p < k && gorna - p >= 8) {
        const uint64_t inne = niezerowe(osiem(p) ^ Spacje);
        if (inne) return std::min(k, p + __builtin_ctzll(inne) / 8);
        p += 8;
    }
    while (p < k && *p == ' ') ++p;
    return std::min(p, k);
}

// The end of a field's text without its trailing blanks (and NULs when
// `zera`); bytes from `dolna` on may be read.
const char* przedSpacjami(const char* p, const char* k, bool zera, const char* dolna)
{
    // whole blank halves of a wide field (an empty second line) sixteen at a time
    while (k - p >= 16) {
        const uint64_t x = osiem(k - 16), y = osiem(k - 8);
        if ((zera ? (x | y) & ~Spacje : (x ^ Spacje) | (y ^ Spacje)) != 0) break;
        k -= 16;
    }
    while (k > p && k - dolna >= 8) {
        // a blank is 0x20 (or, with zera, 0x00 too: whatever 0x20 masked off leaves nothing)
        const uint64_t x = osiem(k - 8);
        uint64_t inne = niezerowe(zera ? x & ~Spacje : x ^ Spacje);
        if (k - p < 8) inne &= ~uint64_t(0) << (8 * (8 - (k - p)));  // bytes before the field
        if (inne) return k - 8 + (63 - __builtin_clzll(inne)) / 8 + 1;
        k = std::max(p, k - 8);
    }
    while (k > p && (k[-1] == ' ' || (zera && k[-1] == '\0'))) --k;
    return k;
}

// A text field's end without its trailing blanks and NULs, sixteen bytes at a
// time where the processor has them; bytes from `dolna` on may be read.
[[gnu::always_inline]] inline const char* koniecTekstu(const char* p, const char* k, const char* dolna)
{
#if defined(__SSE2__)
    const __m128i spacje = _mm_set1_epi8(' '), zera = _mm_setzero_si128();
    while (k > p && k - dolna >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k - 16));
        const __m128i puste = _mm_or_si128(_mm_cmpeq_epi8(x, spacje), _mm_cmpeq_epi8(x, zera));
        unsigned inne = ~static_cast<unsigned>(_mm_movemask_epi8(puste)) & 0xFFFFu;
        if (k - p < 16) inne &= 0xFFFFu << (16 - (k - p));  // bytes before the field
        if (inne) return k - 16 + (31 - __builtin_clz(inne)) + 1;
        if (k - p <= 16) return p;
        k -= 16;
    }
#endif
    return przedSpacjami(p, k, true, dolna);
}

// A text field of at most 64 bytes in a fixed number of steps, so that no
// branch depends on the text: its length without trailing blanks and NULs,
// and whether that part is plain ASCII. Reads whole sixteen-byte steps from
// p; false when they would pass `gorna` or the field is wider.
[[gnu::always_inline]] inline bool tekstNaRaz(const char* p, size_t n, const char* gorna, size_t& dlugosc, bool& ascii)
{
#if defined(__SSE2__)
    if (n > 64 || gorna - p < static_cast<ptrdiff_t>((n + 15) & ~size_t(15))) return false;
    const __m128i spacje = _mm_set1_epi8(' '), zera = _mm_setzero_si128();
    uint64_t pelne = 0, wysokie = 0;
    for (size_t i = 0; i < n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned puste = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, spacje), _mm_cmpeq_epi8(x, zera))));
        pelne |= static_cast<uint64_t>(~puste & 0xFFFFu) << i;
        wysokie |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x))) << i;
    }
    if (n < 64) pelne &= (uint64_t(1) << n) - 1;
    dlugosc = pelne ? static_cast<size_t>(64 - __builtin_clzll(pelne)) : 0;
    const uint64_t doKonca = dlugosc == 64 ? ~uint64_t(0) : (uint64_t(1) << dlugosc) - 1;
    ascii = (wysokie & doKonca) == 0;
    return true;
#else
    (void)p, (void)n, (void)gorna, (void)dlugosc, (void)ascii;
    return false;
#endif
}

// How many bytes of x have the top bit set.
size_t wysokich(uint64_t x) { return static_cast<size_t>(((x >> 7) & 0x0101010101010101ULL) * 0x0101010101010101ULL >> 56); }

bool prosta(std::string_view t, Prosta& w)
{
    const char* p = poSpacjach(t.data(), t.data() + t.size(), t.data() + t.size());
    const char* k = przedSpacjami(p, t.data() + t.size(), false, p);
    if (p == k) return true;  // blank is 0
    if (*p == '-') {
        w.ujemna = true;
        ++p;
    }
    // more than 18 digits fail below, so the sum may wrap meanwhile
    uint64_t v = 0;
    const char* c = p;
    while (c < k && static_cast<unsigned>(*c - '0') < 10) v = v * 10 + static_cast<unsigned>(*c++ - '0');
    ptrdiff_t cyfr = c - p;
    if (c < k && *c == '.') {
        const char* u = ++c;
        while (c < k && static_cast<unsigned>(*c - '0') < 10) v = v * 10 + static_cast<unsigned>(*c++ - '0');
        w.ulamkowe = static_cast<int>(c - u);
        cyfr += c - u;
    }
    if (c != k || cyfr == 0 || cyfr > 18) return false;
    w.cyfry = static_cast<int64_t>(v);
    if (w.cyfry == 0) w.ujemna = false;
    return true;
}

bool cyfra(char c) { return static_cast<unsigned>(c - '0') < 10; }

constexpr uint64_t Zera = 0x3030303030303030ULL;
constexpr uint64_t Potegi10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Eight digit bytes ('0' to '9', the first the highest) as a number.
[[gnu::always_inline]] inline uint64_t osiemCyfr(uint64_t x)
{
    x -= Zera;
    x = x * 10 + (x >> 8);  // pairs of digits
    return (((x & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)))
            + (((x >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))))
           >> 32;
}

// The top bit of each byte of x that is not a digit.
[[gnu::always_inline]] inline uint64_t nieCyfry(uint64_t x)
{
    const uint64_t t = x ^ Zera;  // a digit becomes 0 to 9
    return (((t & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL) | t) & 0x8080808080808080ULL;
}

// Bytes from `od` up, as a mask of a word.
[[gnu::always_inline]] inline uint64_t odBajtu(ptrdiff_t od) { return od >= 8 ? 0 : od <= 0 ? ~uint64_t(0) : ~uint64_t(0) << (8 * od); }

// n (0 to 8) digits at p as a number, all at once: false when one is not a
// digit. The eight bytes from p are read, so p + 8 must not pass the record.
[[gnu::always_inline]] inline bool cyfryNaRaz(const char* p, ptrdiff_t n, uint64_t& v)
{
    if (n == 0) {
        v = 0;
        return true;
    }
    const uint64_t wPolu = ~odBajtu(n);
    const uint64_t x = osiem(p);
    if (nieCyfry(x) & wPolu) return false;
    // the digits moved to the end of the word, '0's before them
    v = osiemCyfr(n == 8 ? x : (x << (8 * (8 - n))) | (Zera & ~odBajtu(8 - n)));
    return true;
}

// The word before a number's last digits: its top `cyfr` bytes digits (the
// rest as '0's in `liczba`), the byte under them a blank or a minus, blanks
// below. False when anything else is there.
[[gnu::always_inline]] inline bool poczatekLiczby(uint64_t x, uint64_t inne, int& cyfr, bool& minus, uint64_t& liczba)
{
    cyfr = __builtin_clzll(inne) / 8;
    const int znak = 7 - cyfr;
    minus = ((x >> (8 * znak)) & 0xFF) == '-';
    if (minus) x ^= uint64_t('-' ^ ' ') << (8 * znak);
    const uint64_t przed = ~odBajtu(8 - cyfr);
    liczba = (x & ~przed) | (Zera & przed);
    return ((x ^ Spacje) & przed) == 0;
}

// The engine's own layout (below) with no loop and no branch per byte: the
// sixteen bytes before the point and the eight after read as words. Takes up
// to fifteen integer digits and eight decimals, in a field that does not
// start within sixteen bytes of the record's start; false for anything else,
// and then `w` is untouched.
[[gnu::always_inline]] inline bool wUkladzieNaRaz(std::string_view t, int miejsca, const char* dolna, const char* gorna, Prosta& w)
{
    const char* p = t.data();
    const ptrdiff_t n = static_cast<ptrdiff_t>(t.size());
    const ptrdiff_t m = miejsca > 0 ? miejsca : 0;
    const ptrdiff_t kropka = miejsca > 0 ? n - m - 1 : n;
    if (kropka < 0 || kropka > 16 || m > 8 || n > 19 || p + kropka - 16 < dolna) return false;
    if (m > 0 && (p[kropka] != '.' || gorna - (p + kropka + 1) < 8)) return false;
    // bytes before the field taken as blanks
    const uint64_t wPoluA = odBajtu(16 - kropka), wPoluB = odBajtu(8 - kropka);
    const uint64_t a = (osiem(p + kropka - 16) & wPoluA) | (Spacje & ~wPoluA);
    const uint64_t b = (osiem(p + kropka - 8) & wPoluB) | (Spacje & ~wPoluB);
    int calych;
    bool minus;
    uint64_t v;
    if (const uint64_t inne = nieCyfry(b)) {
        if (a != Spacje || !poczatekLiczby(b, inne, calych, minus, v)) return false;
        v = osiemCyfr(v);
    } else if (const uint64_t inneA = nieCyfry(a)) {
        // more than eight integer digits: the first ones in the word before
        if (!poczatekLiczby(a, inneA, calych, minus, v)) return false;
        calych += 8;
        v = osiemCyfr(v) * 100000000 + osiemCyfr(b);
    } else {
        return false;
    }
    uint64_t u = 0;
    if (calych + m == 0 || calych + m > 18 || !cyfryNaRaz(p + kropka + 1, m, u)) return false;
    v = v * Potegi10[m] + u;
    w.cyfry = static_cast<int64_t>(v);
    w.ulamkowe = static_cast<int>(m);
    w.ujemna = minus && v != 0;
    return true;
}

// What the engine and other tools write: right-aligned, exactly the field's
// decimals. Read in one pass from the point; anything else (false) goes to
// prosta(), which gives the same value for this layout.
bool wUkladzie(std::string_view t, int miejsca, const char* gorna, Prosta& w)
{
    const char* p = t.data();
    const ptrdiff_t n = static_cast<ptrdiff_t>(t.size());
    const ptrdiff_t kropka = miejsca > 0 ? n - miejsca - 1 : n;
    if (kropka < 0 || (miejsca > 0 && p[kropka] != '.') || n > 19) return false;
    const char* c = poSpacjach(p, p + kropka, gorna);
    if (c < p + kropka && *c == '-') {
        w.ujemna = true;
        ++c;
    }
    const ptrdiff_t calych = p + kropka - c, ulamkowych = miejsca > 0 ? miejsca : 0;
    if (calych + ulamkowych == 0 || calych + ulamkowych > 18) return false;
    const char* u = p + kropka + 1;
    uint64_t v = 0;
    if (calych <= 8 && ulamkowych <= 8 && gorna - c >= 8 && (ulamkowych == 0 || gorna - u >= 8)) {
        uint64_t a, b;
        if (!cyfryNaRaz(c, calych, a) || !cyfryNaRaz(u, ulamkowych, b)) return false;
        v = a * Potegi10[ulamkowych] + b;
    } else {
        for (; c < p + kropka; ++c) {
            if (!cyfra(*c)) return false;
            v = v * 10 + static_cast<unsigned>(*c - '0');
        }
        for (const char* k = u; k < p + n; ++k) {
            if (!cyfra(*k)) return false;
            v = v * 10 + static_cast<unsigned>(*k - '0');
        }
    }
    w.cyfry = static_cast<int64_t>(v);
    w.ulamkowe = static_cast<int>(ulamkowych);
    if (w.cyfry == 0) w.ujemna = false;
    return true;
}

// The other forms of field i, off the hot path.
[[gnu::noinline]] bool prostaInaczej(const Rekord& r, int i, Prosta& w)
{
    const std::string_view t = r.surowe(i);
    if (wUkladzie(t, r.struktura().pole(i).miejsca, r.bajty().data() + r.bajty().size(), w)) return true;
    w = Prosta{};
    return prosta(t, w);
}

// The plain text of field i: the fixed layout first, then any plain form.
[[gnu::always_inline]] inline bool prosta(const Rekord& r, int i, Prosta& w)
{
    const std::string_view b = r.bajty();
    return wUkladzieNaRaz(r.surowe(i), r.struktura().pole(i).miejsca, b.data(), b.data() + b.size(), w) || prostaInaczej(r, i, w);
}

constexpr int64_t Potegi[] = {1, 10, 100, 1000, 10000};

// UTF-8 of every byte of a code page, made once from the code page's own table.
struct Dekoder {
    unsigned char dlugosc[256];
    unsigned char utf8[256][4];
    explicit Dekoder(char32_t (*znak)(unsigned char))
    {
        for (int b = 0; b < 256; ++b) {
            std::string u;
            kodowanie::dopiszUtf8(u, znak(static_cast<unsigned char>(b)));
            dlugosc[b] = static_cast<unsigned char>(u.size());
            std::memset(utf8[b], 0, 4);
            std::memcpy(utf8[b], u.data(), std::min<size_t>(u.size(), 4));
        }
    }
    // Into w, whose room is reused: a loop over records allocates once.
    void naUtf8(std::string_view v, std::string& w) const
    {
        const auto* b = reinterpret_cast<const unsigned char*>(v.data());
        const size_t k = v.size();
        // room for the longest (three bytes for a byte with the high bit), cut after
        size_t wysokie = 0, i = 0;
        for (; i + 8 <= k; i += 8) wysokie += wysokich(osiem(v.data() + i));
        for (; i < k; ++i) wysokie += b[i] >> 7;
        w.resize(k + 2 * wysokie + 3);
        char* d = w.data();
        i = 0;
        for (; i + 8 <= k; i += 8) {
            const uint64_t x = osiem(v.data() + i);
            if ((x & 0x8080808080808080ULL) == 0) {
                // runs of ASCII (most of a Polish text) copied whole
                std::memcpy(d, &x, 8);
                d += 8;
                continue;
            }
            for (size_t j = i; j < i + 8; ++j) {
                std::memcpy(d, utf8[b[j]], 4);
                d += dlugosc[b[j]];
            }
        }
        for (; i < k; ++i) {
            std::memcpy(d, utf8[b[i]], 4);
            d += dlugosc[b[i]];
        }
        w.resize(static_cast<size_t>(d - w.data()));
    }
};

const Dekoder& dekoder(KodStrony k)
{
    static const Dekoder cp1250(kodowanie::znakCp1250), cp852(kodowanie::znakCp852);
    return k == KodStrony::Cp852 ? cp852 : cp1250;
}

// Whether no byte has the high bit set, eight at a time.
bool ascii(std::string_view v)
{
    const char* p = v.data();
    size_t n = v.size();
    uint64_t lub = 0;
    for (; n >= 8; p += 8, n -= 8) lub |= osiem(p);
    for (; n > 0; ++p, --n) lub |= static_cast<unsigned char>(*p);
    return (lub & 0x8080808080808080ULL) == 0;
}

}  // namespace

namespace {

[[gnu::always_inline]] inline void tekstPola(const Rekord& r, int i, std::string& w)
{
    std::string_view v = r.surowe(poleTypu(r.struktura(), i, 'C'));
    size_t dlugosc;
    bool zwykly;
    if (!tekstNaRaz(v.data(), v.size(), r.bajty().data() + r.bajty().size(), dlugosc, zwykly)) {
        dlugosc = static_cast<size_t>(koniecTekstu(v.data(), v.data() + v.size(), r.bajty().data()) - v.data());
        zwykly = ascii(v.substr(0, dlugosc));
    }
    v = v.substr(0, dlugosc);
    // plain ASCII is the same in every code page and in UTF-8
    if (zwykly) {
        w.clear();
        w.append(v);  // into the room w has, without assign's overlap checks
    } else {
        dekoder(r.struktura().kod()).naUtf8(v, w);
    }
}

}  // namespace

std::string Rekord::tekst(std::string_view pole) const
{
    std::string w;
    tekstPola(*this, s_->indeks(pole), w);
    return w;
}

std::string Rekord::tekst(int i) const
{
    std::string w;
    tekstPola(*this, i, w);
    return w;
}

void Rekord::tekst(int i, std::string& w) const { tekstPola(*this, i, w); }

std::string Rekord::znaki(std::string_view pole) const
{
    const std::string_view v = surowe(poleTypu(*s_, pole, 'C'));
    if (s_->kod() == KodStrony::Cp1250) return std::string(v);
    std::string w = kodowanie::utf8NaCp1250(kodowanie::cp852NaUtf8(v));
    w.resize(v.size(), ' ');
    return w;
}

Money Rekord::pieniadze(std::string_view pole) const { return pieniadze(s_->indeks(pole)); }

Money Rekord::pieniadze(int i) const
{
    poleTypu(*s_, i, 'N');
    if (Prosta q; prosta(*this, i, q) && q.ulamkowe <= 4) {
        int64_t v;
        if (!__builtin_mul_overflow(q.cyfry, Potegi[4 - q.ulamkowe], &v)) return Money::zSurowej(q.ujemna ? -v : v);
    }
    const auto d = rozbierzLiczbe(surowe(i));
    if (!d) uszkodzone(i, "to nie jest liczba");
    if (d->ulamek.size() > 4)
        throw BladWartosci("Pole " + s_->pole(i).nazwa + " tabeli " + s_->plik() + " ma więcej niż 4 miejsca dziesiętne");
    std::string u = d->ulamek;
    u.resize(4, '0');
    int64_t v = 0;
    for (char c : d->calosci + u)
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, c - '0', &v))
            throw BladWartosci("Wartość pola " + s_->pole(i).nazwa + " tabeli " + s_->plik() + " jest za duża na kwotę");
    return Money::zSurowej(d->ujemna ? -v : v);
}

double Rekord::liczba(std::string_view pole) const { return liczba(s_->indeks(pole)); }

double Rekord::liczba(int i) const
{
    poleTypu(*s_, i, 'N');
    if (Prosta q; prosta(*this, i, q) && q.cyfry < (int64_t(1) << 53) && q.ulamkowe <= 22) {
        // both exact doubles: the quotient is the correctly rounded value, as from_chars gives
        static constexpr double P10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const double v = static_cast<double>(q.cyfry) / P10[q.ulamkowe];
        return q.ujemna ? -v : v;
    }
    const auto d = rozbierzLiczbe(surowe(i));
    if (!d) uszkodzone(i, "to nie jest liczba");
    const std::string t = (d->calosci.empty() ? "0" : d->calosci) + "." + d->ulamek + "0";
    double v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return d->ujemna ? -v : v;
}

int64_t Rekord::calkowita(std::string_view pole) const { return calkowita(s_->indeks(pole)); }

int64_t Rekord::calkowita(int i) const
{
    poleTypu(*s_, i, 'N');
    if (Prosta q; prosta(*this, i, q) && q.ulamkowe == 0) return q.ujemna ? -q.cyfry : q.cyfry;
    const auto d = rozbierzLiczbe(surowe(i));
    if (!d) uszkodzone(i, "to nie jest liczba");
    if (!d->ulamek.empty())
        throw BladWartosci("Pole " + s_->pole(i).nazwa + " tabeli " + s_->plik() + " nie zawiera liczby całkowitej");
    int64_t v = 0;
    for (char c : d->calosci)
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, c - '0', &v))
            throw BladWartosci("Wartość pola " + s_->pole(i).nazwa + " tabeli " + s_->plik() + " jest za duża");
    return d->ujemna ? -v : v;
}

Data Rekord::data(std::string_view pole) const { return data(s_->indeks(pole)); }

Data Rekord::data(int i) const
{
    poleTypu(*s_, i, 'D');
    const auto d = Data::zTekstu(surowe(i));
    if (!d) uszkodzone(i, "to nie jest data");
    return *d;
}

bool Rekord::logiczna(std::string_view pole) const { return logiczna(s_->indeks(pole)); }

bool Rekord::logiczna(int i) const
{
    poleTypu(*s_, i, 'L');
    switch (surowe(i)[0]) {
    case 'T': case 't': case 'Y': case 'y': return true;
    case 'F': case 'f': case 'N': case 'n': case ' ': case '?': return false;
    default: uszkodzone(i, "to nie jest wartość logiczna");
    }
}

}  // namespace tessavo::xbase
