/*
 * Collects sheets of cells in memory and turns them into a BIFF8 workbook stream, which is then
 * wrapped in a compound file. The Arkusz methods check their arguments and store cells that refer
 * by number to styles and texts pooled in the Skoroszyt, so equal ones are kept once for the whole
 * workbook. strumien() then writes the global records (fonts, formats, XFs, sheet list, text
 * table) followed by the sheets. Indices handed out while cells are added must match the order in
 * which strumien() writes the pools; the constants for the first user font, format and XF tie the
 * two sides together.
 */
#include "Skoroszyt.h"

#include "Pliki.h"
#include "PlikZlozony.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tessavo::xls {

namespace {

constexpr int MaksWierszy = 65536;
constexpr int MaksKolumn = 256;
// The largest payload of one BIFF8 record; longer text tables are split into CONTINUE records.
constexpr size_t MaksDanychRekordu = 8224;
constexpr size_t MaksTekstu = 32767;
// strumien() writes 15 style XFs (0 to 14) and the default cell XF (15) first, so the first user
// style is 16. Changing those records means changing this number.
constexpr int PierwszyXFUzytkownika = 16;
constexpr int PierwszaCzcionkaUzytkownika = 5;  // index 4 does not exist in BIFF
constexpr int PierwszyFormatUzytkownika = 164;
constexpr int DomyslnaWysokoscWiersza = 255;  // twips

// Record types
constexpr uint16_t rBOF = 0x0809, rEOF = 0x000A, rCODEPAGE = 0x0042, rWINDOW1 = 0x003D, rDATEMODE = 0x0022,
                   rFONT = 0x0031, rFORMAT = 0x041E, rXF = 0x00E0, rSTYLE = 0x0293, rBOUNDSHEET = 0x0085,
                   rSST = 0x00FC, rCONTINUE = 0x003C, rEXTSST = 0x00FF, rDIMENSIONS = 0x0200, rWINDOW2 = 0x023E,
                   rCOLINFO = 0x007D, rROW = 0x0208, rNUMBER = 0x0203, rLABELSST = 0x00FD, rBLANK = 0x0201,
                   rFORMULA = 0x0006;

// Formats that readers know by index. They get no FORMAT record; znajdzFormat() looks here before
// it searches the workbook's own formats.
const std::pair<const char*, int> WbudowaneFormaty[] = {
    {"General", 0}, {"0", 1},     {"0.00", 2},      {"#,##0", 3}, {"#,##0.00", 4},
    {"0%", 9},      {"0.00%", 10}, {"0.00E+00", 11}, {"@", 49},
};

// Growing byte buffer for record contents. Values go in low byte first by shifting, so the output
// does not depend on the host's byte order; bits above the written width are dropped.
class Bufor {
public:
    void u8(unsigned v) { b_.push_back(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void f64(double v)
    {
        uint64_t bity;
        // Copies the bit pattern of the double; a cast would convert the value instead.
        std::memcpy(&bity, &v, 8);
        u32(static_cast<uint32_t>(bity & 0xFFFFFFFFu));
        u32(static_cast<uint32_t>(bity >> 32));
    }
    void bajty(const std::string& s) { b_ += s; }
    const std::string& str() const { return b_; }
    std::string& str() { return b_; }
    size_t size() const { return b_.size(); }

private:
    std::string b_;
};

void rekord(std::string& strumien, uint16_t typ, const std::string& dane)
{
    // The size field has 16 bits and the format a lower limit, so an oversized payload is refused
    // before anything is appended to the stream.
    if (dane.size() > MaksDanychRekordu) throw std::length_error("Rekord skoroszytu jest za długi");
    Bufor b;
    b.u16(typ);
    b.u16(static_cast<unsigned>(dane.size()));
    strumien += b.str();
    strumien += dane;
}

// Decodes UTF-8 without failing: malformed input becomes U+FFFD, and the result is cut to the
// 32767 units a cell can hold. Callers that need a shorter limit check the returned length, which
// is in UTF-16 units, not bytes.
std::u16string Utf16(std::string_view s)
{
    // Smallest code point for each sequence length. It rejects overlong forms: C0 80 decodes to 0,
    // below 0x80, and becomes U+FFFD.
    static constexpr char32_t Minimum[4] = {0, 0x80, 0x800, 0x10000};
    std::u16string w;
    w.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned c = static_cast<unsigned char>(s[i]);
        char32_t kod;
        size_t dalszych;
        if (c < 0x80) {
            kod = c;
            dalszych = 0;
        } else if ((c & 0xE0) == 0xC0) {
            kod = c & 0x1F;
            dalszych = 1;
        } else if ((c & 0xF0) == 0xE0) {
            kod = c & 0x0F;
            dalszych = 2;
        } else if ((c & 0xF8) == 0xF0) {
            kod = c & 0x07;
            dalszych = 3;
        } else {
            w.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= dalszych && i + j < s.size() && (static_cast<unsigned char>(s[i + j]) & 0xC0) == 0x80; ++j)
            kod = (kod << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
        // Skips the lead byte and the continuation bytes that did match, so the byte that broke
        // the sequence is read afresh: E2 82 41 gives U+FFFD and then "A".
        if (j <= dalszych) {  // cut short
            w.push_back(0xFFFD);
            i += j;
            continue;
        }
        i += dalszych + 1;
        if (kod < Minimum[dalszych] || kod > 0x10FFFF || (kod >= 0xD800 && kod <= 0xDFFF)) kod = 0xFFFD;
        if (kod >= 0x10000) {
            // U+1F600 becomes 0xF600 here, which splits into D83D and DE00.
            kod -= 0x10000;
            w.push_back(static_cast<char16_t>(0xD800 + (kod >> 10)));
            w.push_back(static_cast<char16_t>(0xDC00 + (kod & 0x3FF)));
        } else {
            w.push_back(static_cast<char16_t>(kod));
        }
    }
    if (w.size() > MaksTekstu) {
        w.resize(MaksTekstu);
        // never leave half of a surrogate pair
        if (w.back() >= 0xD800 && w.back() <= 0xDBFF) w.pop_back();
    }
    return w;
}

// Tells whether a text needs two bytes per character. "ó" (0xF3) still fits in one, while "ł"
// (0x142) makes the whole text wide.
bool Szeroki(std::u16string_view s)
{
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return c > 0xFF; });
}

// Appends characters od to od + ile - 1 without a bounds check. The narrow form drops the high
// byte, so `szeroki` has to come from Szeroki() for the same text.
void Znaki(Bufor& b, std::u16string_view s, size_t od, size_t ile, bool szeroki)
{
    std::string& w = b.str();
    if (szeroki) {
        for (size_t i = od; i < od + ile; ++i) {
            w.push_back(static_cast<char>(s[i] & 0xFF));
            w.push_back(static_cast<char>(s[i] >> 8));
        }
    } else {
        for (size_t i = od; i < od + ile; ++i) w.push_back(static_cast<char>(s[i] & 0xFF));
    }
}

// XLUnicodeString (16-bit count) or ShortXLUnicodeString (8-bit count).
void TekstUnicode(Bufor& b, const std::u16string& s, bool krotki)
{
    // The count is in UTF-16 units. In the short form it keeps just 8 bits, so callers limit the
    // length beforehand: 255 for font names, 31 for sheet names.
    const bool sz = Szeroki(s);
    if (krotki)
        b.u8(static_cast<unsigned>(s.size()));
    else
        b.u16(static_cast<unsigned>(s.size()));
    b.u8(sz ? 1 : 0);
    Znaki(b, s, 0, s.size(), sz);
}

// Throws unless the zero-based position lies on the sheet. The casts of rows to 16 bits and of
// columns to 8 bits elsewhere rely on this check.
void SprawdzKomorke(int wiersz, int kolumna)
{
    if (wiersz < 0 || wiersz >= MaksWierszy || kolumna < 0 || kolumna >= MaksKolumn)
        throw std::out_of_range("Komórka poza arkuszem: wiersz " + std::to_string(wiersz) + ", kolumna " +
                                std::to_string(kolumna));
}

int64_t DzienCywilny(int64_t r, int64_t m, int64_t d)
{
    // days since 1970-01-01 (proleptic Gregorian)
    r -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down to the
    // right 400-year era.
    const int64_t era = (r >= 0 ? r : r - 399) / 400;
    const int64_t yoe = r - era * 400;
    // Day of a year that starts on 1 March, which puts the leap day last and keeps it out of the
    // month formula. 1 March gives 0 and 1 January gives 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Follows the Gregorian leap rule, so 29 February 1900 is refused although spreadsheet serials
// leave a number for it.
bool PrawdziwyDzien(int r, int m, int d)
{
    if (m < 1 || m > 12 || d < 1 || r < 1 || r > 9999) return false;
    static constexpr int dni[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool przestepny = (r % 4 == 0 && r % 100 != 0) || r % 400 == 0;
    return d <= dni[m - 1] + (m == 2 && przestepny ? 1 : 0);
}

// Maps the palette numbers 1 to 56 to the file's colour indices 8 to 63. indeksXF() also calls it
// just for the exception.
int IndeksKoloru(int kolor)
{
    if (kolor < 1 || kolor > 56) throw std::invalid_argument("Kolor spoza palety: " + std::to_string(kolor));
    return kolor + 7;
}

// Formula tokens: a cell reference and an area in the value and reference
// classes, multiplication, and a function with a variable argument count.
constexpr unsigned tMul = 0x05, tRefV = 0x44, tAreaR = 0x25, tFuncVarV = 0x42;
constexpr unsigned FunkcjaSUM = 4;
// A relative row and column, as a reference typed into a cell is.
constexpr unsigned Wzgledna = 0xC000;

// Appends a five-byte cell reference. The column needs only the low 8 bits, leaving the top two
// for the relative flags: row 2, column 3 gives 44 02 00 03 C0.
void Odwolanie(Bufor& b, int wiersz, int kolumna)
{
    SprawdzKomorke(wiersz, kolumna);
    b.u8(tRefV);
    b.u16(static_cast<unsigned>(wiersz));
    b.u16(static_cast<unsigned>(kolumna) | Wzgledna);
}

unsigned KodLinii(Linia l) { return l == Linia::Cienka ? 1 : l == Linia::Srednia ? 2 : 0; }

}  // namespace

// Serial day number in the 1900 date system. 1 January 1900 lies 2 days after the base date and
// gives 1, 28 February gives 59 and 1 March gives 61; 60, the fictitious day, is never returned.
double NumerDaty(int rok, int miesiac, int dzien)
{
    if (!PrawdziwyDzien(rok, miesiac, dzien) || rok < 1900)
        throw std::invalid_argument("Nieprawidłowa data arkusza: " + std::to_string(rok) + "-" + std::to_string(miesiac) +
                                    "-" + std::to_string(dzien));
    const int64_t n = DzienCywilny(rok, miesiac, dzien) - DzienCywilny(1899, 12, 30);
    // before 1 March 1900 the serials skip the fictitious 29 February
    return static_cast<double>(n < 61 ? n - 1 : n);
}

// A time is a fraction of a day, to be added to a date serial if both are wanted: 6:00:00 gives
// 0.25. The arguments are not range-checked, so 36 hours give 1.5.
double NumerCzasu(int godzina, int minuta, int sekunda)
{
    return (godzina * 3600.0 + minuta * 60.0 + sekunda) / 86400.0;
}

// ---- Arkusz ----------------------------------------------------------------

Arkusz::Komorka& Arkusz::komorka(int wiersz, int kolumna, const Styl& styl)
{
    // Finds or creates the cell, clears it and sets its column and style; the caller fills in the
    // value. The position and the style are checked first, so an exception leaves the rows
    // unchanged. The reference holds only until the next cell is added, because rows and cells
    // live in vectors that may move.
    SprawdzKomorke(wiersz, kolumna);
    const int xf = skoroszyt_->indeksXF(styl);
    if (static_cast<size_t>(wiersz) >= komorki_.size()) komorki_.resize(static_cast<size_t>(wiersz) + 1);
    if (wiersz != ostatniWiersz_) {
        // rows are mostly written one after another: the finished one gives back its spare room
        if (ostatniWiersz_ >= 0) komorki_[static_cast<size_t>(ostatniWiersz_)].shrink_to_fit();
        ostatniWiersz_ = wiersz;
    }
    // Taken after the resize above, which may have moved the rows.
    std::vector<Komorka>& w = komorki_[static_cast<size_t>(wiersz)];
    Komorka* k;
    // Cells of a row are kept sorted by column without duplicates; strumien() relies on this for
    // the column bounds and for the order of the records. Writing from left to right just appends,
    // other orders cost a binary search and an insertion.
    if (w.empty() || w.back().kolumna < kolumna) {
        k = &w.emplace_back();
    } else {
        auto it = std::lower_bound(w.begin(), w.end(), kolumna,
                                   [](const Komorka& a, int kol) { return a.kolumna < kol; });
        // Writing to an occupied column reuses its cell, so the last write wins.
        if (it == w.end() || it->kolumna != kolumna) it = w.insert(it, Komorka{});
        k = &*it;
    }
    *k = Komorka{};
    k->kolumna = static_cast<uint8_t>(kolumna);
    k->xf = static_cast<uint16_t>(xf);
    return *k;
}

void Arkusz::szerokoscKolumny(int kolumna, double znaki)
{
    SprawdzKomorke(0, kolumna);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(znaki >= 0 && znaki <= 255)) throw std::out_of_range("Szerokość kolumny poza zakresem");
    // Stored in 1/256 of a character: 8.5 becomes 2176.
    kolumny_[kolumna] = static_cast<int>(std::lround(znaki * 256));
}

void Arkusz::wysokoscWiersza(int wiersz, double punkty)
{
    SprawdzKomorke(wiersz, 0);
    if (!(punkty >= 0 && punkty <= 409)) throw std::out_of_range("Wysokość wiersza poza zakresem");
    // Stored in twips, twenty to a point: 15 points become 300.
    wiersze_[wiersz].wysokosc = static_cast<int>(std::lround(punkty * 20));
}

// Sets the format of the row itself. Cells do not take it over: each one carries the style passed
// when it was written.
void Arkusz::stylWiersza(int wiersz, const Styl& styl)
{
    SprawdzKomorke(wiersz, 0);
    wiersze_[wiersz].xf = skoroszyt_->indeksXF(styl);
}

void Arkusz::tekst(int wiersz, int kolumna, std::string_view utf8, const Styl& styl)
{
    // The index is the text's place in the workbook's pool, not its final number in the file,
    // which strumien() assigns. A text whose cell is refused or later overwritten stays in the
    // pool but is not written.
    const uint32_t t = skoroszyt_->tekstWPuli(Utf16(utf8));
    Komorka& k = komorka(wiersz, kolumna, styl);
    k.rodzaj = Komorka::Rodzaj::Tekst;
    k.indeks = t;
}

void Arkusz::liczba(int wiersz, int kolumna, double wartosc, const Styl& styl)
{
    // A BIFF number cell cannot hold infinity or NaN.
    if (!std::isfinite(wartosc)) throw std::invalid_argument("Liczba arkusza nie jest skończona");
    Komorka& k = komorka(wiersz, kolumna, styl);
    k.rodzaj = Komorka::Rodzaj::Liczba;
    k.liczba = wartosc;
}

void Arkusz::kwota(int wiersz, int kolumna, Money wartosc, const Styl& styl)
{
    // from_chars rounds the exact decimal text correctly and, unlike strtod,
    // ignores the C locale (a Polish one takes "," and would stop at ".")
    const std::string t = wartosc.zwykly(4, '.');
    double d = 0;
    const auto [koniec, blad] = std::from_chars(t.data(), t.data() + t.size(), d);
    // Text left over after the number counts as a failure too, so a partly read amount is not
    // stored.
    if (blad != std::errc() || koniec != t.data() + t.size()) throw std::invalid_argument("Kwota arkusza: " + t);
    liczba(wiersz, kolumna, d, styl);
}

void Arkusz::data(int wiersz, int kolumna, int rok, int miesiac, int dzien, const Styl& styl)
{
    liczba(wiersz, kolumna, NumerDaty(rok, miesiac, dzien), styl);
}

void Arkusz::pusta(int wiersz, int kolumna, const Styl& styl)
{
    // Gives a cell a format without a value. komorka() has already reset the cell, so there is
    // nothing else to set.
    komorka(wiersz, kolumna, styl);
}

// Stores a product of two cells as a formula. `wartosc` is the result the caller has computed; it
// is saved beside the formula for readers that do not calculate.
void Arkusz::iloczyn(int wiersz, int kolumna, int w1, int k1, int w2, int k2, double wartosc, const Styl& styl)
{
    if (!std::isfinite(wartosc)) throw std::invalid_argument("Wartość formuły nie jest skończona");
    Bufor b;
    // Tokens are in postfix order: both operands, then the operator.
    Odwolanie(b, w1, k1);
    Odwolanie(b, w2, k2);
    b.u8(tMul);
    Komorka& k = komorka(wiersz, kolumna, styl);
    k.rodzaj = Komorka::Rodzaj::Formula;
    k.liczba = wartosc;
    // The index the tokens get from the push_back below. Both steps come after komorka(), so a
    // refused position or style leaves no unused formula behind.
    k.indeks = static_cast<uint32_t>(formuly_.size());
    formuly_.push_back(b.str());
}

// Stores the sum of a rectangle as a formula with the result supplied by the caller. The corners
// may come in any order; min and max put them in the order the area token needs.
void Arkusz::suma(int wiersz, int kolumna, int w1, int k1, int w2, int k2, double wartosc, const Styl& styl)
{
    if (!std::isfinite(wartosc)) throw std::invalid_argument("Wartość formuły nie jest skończona");
    SprawdzKomorke(w1, k1);
    SprawdzKomorke(w2, k2);
    Bufor b;
    b.u8(tAreaR);
    // An area lists both rows first, then both columns, unlike two cell references in a row.
    b.u16(static_cast<unsigned>(std::min(w1, w2)));
    b.u16(static_cast<unsigned>(std::max(w1, w2)));
    b.u16(static_cast<unsigned>(std::min(k1, k2)) | Wzgledna);
    b.u16(static_cast<unsigned>(std::max(k1, k2)) | Wzgledna);
    b.u8(tFuncVarV);
    // One argument: the whole area counts as one.
    b.u8(1);
    b.u16(FunkcjaSUM);
    Komorka& k = komorka(wiersz, kolumna, styl);
    k.rodzaj = Komorka::Rodzaj::Formula;
    k.liczba = wartosc;
    k.indeks = static_cast<uint32_t>(formuly_.size());
    formuly_.push_back(b.str());
}

// ---- Skoroszyt ---------------------------------------------------------------

Skoroszyt::Skoroszyt() = default;
Skoroszyt::~Skoroszyt() = default;

// Adds an empty sheet at the end. The name may have 1 to 31 UTF-16 units, and names that differ
// only in ASCII case count as duplicates. Sheets are allocated separately, so the returned
// reference survives later additions. The sheet is given `this` and uses the workbook's pools, so
// the workbook has to outlive it and stay at its address.
Arkusz& Skoroszyt::dodajArkusz(const std::string& nazwa)
{
    const std::u16string n = Utf16(nazwa);
    if (n.empty() || n.size() > 31 || n.find_first_of(u"[]:*?/\\") != std::u16string::npos)
        throw std::invalid_argument("Nieprawidłowa nazwa arkusza: " + nazwa);
    const auto male = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    for (const auto& a : arkusze_)
        if (male(a->nazwa()) == male(nazwa)) throw std::invalid_argument("Powtórzona nazwa arkusza: " + nazwa);
    arkusze_.push_back(std::unique_ptr<Arkusz>(new Arkusz(this, nazwa)));
    return *arkusze_.back();
}

// Puts a number format into the file even if no cell uses it; built-in and already known formats
// add nothing.
void Skoroszyt::dodajFormat(const std::string& format) { indeksFormatu(format); }

// Hash for finding an equal style. Equal styles must hash alike, so a field that equality ignores
// must not be mixed in; leaving out one that it compares costs only collisions.
size_t Skoroszyt::SkrotStylu::operator()(const Styl& s) const
{
    size_t h = std::hash<std::string>()(s.czcionka) ^ (std::hash<std::string>()(s.format) << 1);
    const auto dodaj = [&h](size_t v) { h = h * 1000003u ^ v; };
    dodaj(std::hash<double>()(s.rozmiar));
    dodaj(size_t(s.pogrubiona) | size_t(s.kursywa) << 1 | size_t(s.zawijaj) << 2);
    dodaj(size_t(s.poziomo) | size_t(s.pionowo) << 4);
    dodaj(size_t(s.wypelnienie));
    dodaj(size_t(s.ramka.lewa) | size_t(s.ramka.prawa) << 2 | size_t(s.ramka.gorna) << 4 | size_t(s.ramka.dolna) << 6
          | size_t(s.ramka.kolor) << 8);
    return h;
}

// Returns the number of a text, copying it into the pool on first use. The characters go into
// blocks that are not resized, so the views kept in teksty_ and in the index stay valid as the
// pool grows.
uint32_t Skoroszyt::tekstWPuli(std::u16string_view tekst)
{
    const auto it = indeksyTekstow_.find(tekst);
    if (it != indeksyTekstow_.end()) return it->second;
    constexpr size_t Blok = 64 * 1024;
    // The null test matters when the first text is empty: it needs no room, yet there is no block
    // to point into. If a text does not fit, the rest of the current block stays unused.
    if (tekst.size() > wolneWBloku_ || !wolnyZnak_) {
        const size_t rozmiar = std::max(Blok, tekst.size());
        blokiTekstow_.push_back(std::make_unique<char16_t[]>(rozmiar));
        wolnyZnak_ = blokiTekstow_.back().get();
        wolneWBloku_ = rozmiar;
    }
    std::copy(tekst.begin(), tekst.end(), wolnyZnak_);
    const std::u16string_view trwaly(wolnyZnak_, tekst.size());
    wolnyZnak_ += tekst.size();
    wolneWBloku_ -= tekst.size();
    const auto numer = static_cast<uint32_t>(teksty_.size());
    teksty_.push_back(trwaly);
    indeksyTekstow_.emplace(trwaly, numer);
    return numer;
}

// Returns -1 for an unknown format. The workbook's own formats are numbered from 164 in order of
// registration, so the second one is 165.
int Skoroszyt::znajdzFormat(const std::string& format) const
{
    for (const auto& [tekst, indeks] : WbudowaneFormaty)
        if (format == tekst) return indeks;
    const auto it = std::find(formaty_.begin(), formaty_.end(), format);
    if (it != formaty_.end()) return PierwszyFormatUzytkownika + static_cast<int>(it - formaty_.begin());
    return -1;
}

int Skoroszyt::indeksFormatu(const std::string& format)
{
    if (const int i = znajdzFormat(format); i >= 0) return i;
    if (format.empty() || Utf16(format).size() > 255) throw std::invalid_argument("Nieprawidłowy format liczb: " + format);
    formaty_.push_back(format);
    return PierwszyFormatUzytkownika + static_cast<int>(formaty_.size()) - 1;
}

// Returns the XF index for a style, registering it on first use together with its font and number
// format. The first style gets 16, the next different one 17.
int Skoroszyt::indeksXF(const Styl& styl)
{
    const auto it = indeksyStylow_.find(styl);
    if (it != indeksyStylow_.end()) return it->second;
    // check everything before anything is registered
    if (!(styl.rozmiar >= 1 && styl.rozmiar <= 409)) throw std::invalid_argument("Nieprawidłowy rozmiar czcionki");
    if (styl.czcionka.empty() || Utf16(styl.czcionka).size() > 255)
        throw std::invalid_argument("Nieprawidłowa nazwa czcionki");
    // Called for the range check alone; the result is not needed until the XF is written. 0 means
    // no fill.
    if (styl.wypelnienie != 0) IndeksKoloru(styl.wypelnienie);
    IndeksKoloru(styl.ramka.kolor);
    // Comes last among the checks because it also registers the format when that is valid and new.
    indeksFormatu(styl.format);

    // Fonts are compared by size in twips (11 points are 220), so styles that differ in other
    // fields share one font record. strumien() builds the same key to find the index again, so
    // both places must change together.
    const Czcionka c{styl.czcionka, static_cast<int>(std::lround(styl.rozmiar * 20)), styl.pogrubiona, styl.kursywa};
    if (!indeksyCzcionek_.count(c)) {
        indeksyCzcionek_[c] = PierwszaCzcionkaUzytkownika + static_cast<int>(czcionki_.size());
        czcionki_.push_back(c);
    }
    const int xf = PierwszyXFUzytkownika + static_cast<int>(style_.size());
    if (xf > 4000) throw std::length_error("Za dużo formatów komórek w skoroszycie");
    // The position in style_ decides the XF number in the file, so entries must not be removed or
    // reordered.
    style_.push_back(styl);
    indeksyStylow_[styl] = xf;
    return xf;
}

namespace {

// Contents of a FONT record; the height is in twips, so 200 is 10 points.
std::string Font(int wysokosc, bool pogrubiona, bool kursywa, const std::string& nazwa)
{
    Bufor b;
    b.u16(static_cast<unsigned>(wysokosc));
    // the old bold bit too: some readers look only at it
    b.u16((kursywa ? 0x0002 : 0) | (pogrubiona ? 0x0001 : 0));
    b.u16(0x7FFF);  // automatic colour
    b.u16(pogrubiona ? 700 : 400);
    b.u16(0);       // no super/subscript
    b.u8(0);        // no underline
    b.u8(0);        // family
    b.u8(0xEE);     // Central European character set
    b.u8(0);
    TekstUnicode(b, Utf16(nazwa), true);
    return b.str();
}

// One of the 15 style XFs that come before the cell formats. It has the same 20-byte layout as
// XFKomorki(), with the bytes in the same order.
std::string XFStylu(bool pierwszy)
{
    Bufor b;
    b.u16(0);
    b.u16(0);
    b.u16(0xFFF5);              // locked, style XF, no parent
    b.u8(0x20);                 // bottom
    b.u8(0);
    b.u8(0);
    b.u8(pierwszy ? 0 : 0xF4);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);              // no fill: colours 64/65
    return b.str();
}

// Contents of the XF record for a user style. The indices must already be the final ones in the
// file.
std::string XFKomorki(int czcionka, int format, const Styl& s)
{
    Bufor b;
    b.u16(static_cast<unsigned>(czcionka));
    b.u16(static_cast<unsigned>(format));
    b.u16(0x0001);  // locked, cell XF, parent style XF 0
    const unsigned poziomo = static_cast<unsigned>(s.poziomo);
    const unsigned pionowo = static_cast<unsigned>(s.pionowo);
    // Horizontal alignment sits in the low bits, wrapping in bit 3 and vertical alignment from bit
    // 4: horizontal 2, wrapped, vertical 1 gives 0x1A.
    b.u8(poziomo | (s.zawijaj ? 0x08 : 0) | (pionowo << 4));
    b.u8(0);
    b.u8(0);
    b.u8(0xFC);  // every attribute is this XF's own
    // A side without a line gets colour 0 whatever colour the frame has.
    const auto kolor = [&](Linia l) -> uint32_t { return l == Linia::Brak ? 0 : static_cast<uint32_t>(IndeksKoloru(s.ramka.kolor)); };
    // Four bits for each line code, then seven for each colour. Thin left and right lines in
    // palette colour 1, which is index 8, give 0x04080011.
    b.u32(KodLinii(s.ramka.lewa) | KodLinii(s.ramka.prawa) << 4 | KodLinii(s.ramka.gorna) << 8 |
          KodLinii(s.ramka.dolna) << 12 | kolor(s.ramka.lewa) << 16 | kolor(s.ramka.prawa) << 23);
    const uint32_t wzor = s.wypelnienie ? 1u : 0u;
    b.u32(kolor(s.ramka.gorna) | kolor(s.ramka.dolna) << 7 | wzor << 26);
    if (s.wypelnienie)
        b.u16(static_cast<unsigned>(IndeksKoloru(s.wypelnienie)) | 64u << 7);
    else
        b.u16(0x20C0);
    return b.str();
}

// SST with its CONTINUE records and the EXTSST that indexes it.
void TabelaTekstow(std::string& strumien, const std::vector<std::u16string_view>& teksty, uint32_t odwolan)
{
    // Where the SST record will begin. The records are collected first and appended at the end, so
    // the positions stored in EXTSST are worked out from this value; nothing else may be added to
    // the stream in between.
    const size_t start = strumien.size();
    std::vector<std::string> rekordy;
    Bufor biezacy;
    // The number of text cells, repeats included; the next field counts the different texts.
    biezacy.u32(odwolan);
    biezacy.u32(static_cast<uint32_t>(teksty.size()));
    size_t zapisane = 0;  // bytes of finished records, headers included
    const auto zamknij = [&] {
        zapisane += 4 + biezacy.size();
        rekordy.push_back(biezacy.str());
        biezacy = Bufor{};
    };

    // The bucket size grows with the table so that there are at most 1024 buckets. At 8 bytes each
    // plus the 2-byte size that makes 8194 bytes, which still fits in one EXTSST record. 20000
    // texts give buckets of 20.
    const size_t naKubelek = std::max<size_t>(8, (teksty.size() + 1023) / 1024);
    Bufor ext;
    ext.u16(static_cast<unsigned>(naKubelek));
    for (size_t i = 0; i < teksty.size(); ++i) {
        const std::u16string_view s = teksty[i];
        const bool sz = Szeroki(s);
        const size_t znak = sz ? 2 : 1;
        // Keeps a text's 3-byte head in one piece and together with at least one character, or
        // with room for one if the text is empty.
        if (biezacy.size() + 3 + znak > MaksDanychRekordu) zamknij();
        if (i % naKubelek == 0) {
            // Position of the text in the whole stream; the 4 is the header of the record still
            // being filled. The next field is the same place counted from the start of that
            // record.
            ext.u32(static_cast<uint32_t>(start + zapisane + 4 + biezacy.size()));
            ext.u16(static_cast<unsigned>(4 + biezacy.size()));
            ext.u16(0);
        }
        // The full length, even if the characters run on into further records.
        biezacy.u16(static_cast<unsigned>(s.size()));
        biezacy.u8(sz ? 1 : 0);
        size_t od = 0;
        for (;;) {
            // Takes as many whole characters as fit, so a two-byte one is not split. A wide text
            // of 5000 at the start of the table puts 4106 into the first record and 894 into the
            // next. An empty text takes nothing and leaves the loop at once.
            const size_t ile = std::min(s.size() - od, (MaksDanychRekordu - biezacy.size()) / znak);
            Znaki(biezacy, s, od, ile, sz);
            od += ile;
            if (od == s.size()) break;
            zamknij();
            biezacy.u8(sz ? 1 : 0);  // a continued string repeats its option byte
        }
    }
    // Closes the last record, and also writes the two counts when there are no texts at all.
    zamknij();
    for (size_t i = 0; i < rekordy.size(); ++i) rekord(strumien, i == 0 ? rSST : rCONTINUE, rekordy[i]);
    rekord(strumien, rEXTSST, ext.str());
}

// Opens the workbook globals (0x0005) or a sheet (0x0010). The size estimate in strumien() counts
// on these 16 bytes plus the header.
std::string BOF(unsigned rodzaj)
{
    Bufor b;
    b.u16(0x0600);  // BIFF8
    b.u16(rodzaj);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x06);
    return b.str();
}

}  // namespace

// Builds the whole workbook stream. It changes nothing in the workbook, so it may be called again
// after more cells are added. Sheet positions are not known when the sheet list is written; they
// are filled in as each sheet begins.
std::string Skoroszyt::strumien() const
{
    // Unique texts in order of first use, sheet by sheet, row by row.
    std::vector<uint32_t> numerWTabeli(teksty_.size(), UINT32_MAX);
    std::vector<std::u16string_view> teksty;
    uint32_t odwolan = 0;
    for (const auto& a : arkusze_)
        for (const auto& w : a->komorki_)
            for (const Arkusz::Komorka& k : w)
                if (k.rodzaj == Arkusz::Komorka::Rodzaj::Tekst) {
                    ++odwolan;
                    // UINT32_MAX marks a pooled text that no cell has used so far. Such texts stay
                    // out of the table, so the numbering has no gaps.
                    if (numerWTabeli[k.indeks] == UINT32_MAX) {
                        numerWTabeli[k.indeks] = static_cast<uint32_t>(teksty.size());
                        teksty.push_back(teksty_[k.indeks]);
                    }
                }

    std::string s;
    rekord(s, rBOF, BOF(0x0005));
    {
        Bufor b;
        b.u16(1200);  // UTF-16
        rekord(s, rCODEPAGE, b.str());
    }
    {
        Bufor b;
        b.u16(0);
        b.u16(0);
        b.u16(0x4000);
        b.u16(0x2000);
        b.u16(0x0038);
        b.u16(0);
        b.u16(0);
        b.u16(1);
        b.u16(0x0258);
        rekord(s, rWINDOW1, b.str());
    }
    {
        Bufor b;
        b.u16(0);  // 1900 date system
        rekord(s, rDATEMODE, b.str());
    }
    // These take font indices 0 to 3; as index 4 is skipped, the user's first font is 5, which is
    // what indeksXF() hands out.
    for (int i = 0; i < 4; ++i) rekord(s, rFONT, Font(200, false, false, "Arial"));
    for (const Czcionka& c : czcionki_) rekord(s, rFONT, Font(c.wysokosc, c.pogrubiona, c.kursywa, c.nazwa));
    for (size_t i = 0; i < formaty_.size(); ++i) {
        Bufor b;
        b.u16(static_cast<unsigned>(PierwszyFormatUzytkownika + i));
        TekstUnicode(b, Utf16(formaty_[i]), false);
        rekord(s, rFORMAT, b.str());
    }
    // XF 0 to 14. The default cell format that follows is XF 15, used for rows and columns without
    // a style of their own.
    for (int i = 0; i < 15; ++i) rekord(s, rXF, XFStylu(i == 0));
    {
        Bufor b;  // the default cell format
        b.u16(0);
        b.u16(0);
        b.u16(0x0001);
        b.u8(0x20);
        b.u8(0);
        b.u8(0);
        b.u8(0);
        b.u32(0);
        b.u32(0);
        b.u16(0x20C0);
        rekord(s, rXF, b.str());
    }
    for (const Styl& st : style_) {
        // Must equal the key made in indeksXF(), otherwise at() throws.
        const Czcionka c{st.czcionka, static_cast<int>(std::lround(st.rozmiar * 20)), st.pogrubiona, st.kursywa};
        const int format = znajdzFormat(st.format);
        rekord(s, rXF, XFKomorki(indeksyCzcionek_.at(c), format, st));
    }
    {
        Bufor b;  // "Normal" is XF 0
        b.u16(0x8000);
        b.u8(0);
        b.u8(0xFF);
        rekord(s, rSTYLE, b.str());
    }
    std::vector<size_t> pozycjeArkuszy;
    for (const auto& a : arkusze_) {
        // Position of the offset field: the record's 4-byte header comes first. It is remembered
        // so that the sheet loop can overwrite the zero written here.
        pozycjeArkuszy.push_back(s.size() + 4);
        Bufor b;
        b.u32(0);  // patched below
        b.u8(0);
        b.u8(0);
        TekstUnicode(b, Utf16(a->nazwa()), true);
        rekord(s, rBOUNDSHEET, b.str());
    }
    TabelaTekstow(s, teksty, odwolan);
    rekord(s, rEOF, {});

    // the sheets' exact size ahead: the stream is never moved while it grows
    size_t rozmiar = s.size();
    for (const auto& a : arkusze_) {
        // Sizes with the 4-byte headers: BOF 20, COLINFO 16 per column, DIMENSIONS 18, WINDOW2 22,
        // EOF 4. A change to one of the records below has to be repeated here.
        rozmiar += 20 + 16 * a->kolumny_.size() + 18 + 22 + 4;
        size_t wierszy = a->wiersze_.size();
        for (size_t w = 0; w < a->komorki_.size(); ++w) {
            if (a->komorki_[w].empty()) continue;
            // Rows that have settings are already counted, so one with both settings and cells is
            // counted once, as the ROW loop writes it.
            if (!a->wiersze_.count(static_cast<int>(w))) ++wierszy;
            for (const Arkusz::Komorka& k : a->komorki_[w]) {
                switch (k.rodzaj) {
                case Arkusz::Komorka::Rodzaj::Liczba: rozmiar += 18; break;
                case Arkusz::Komorka::Rodzaj::Tekst: rozmiar += 14; break;
                case Arkusz::Komorka::Rodzaj::Pusta: rozmiar += 10; break;
                // 22 bytes of fixed fields and the header make 26; the tokens come on top.
                case Arkusz::Komorka::Rodzaj::Formula: rozmiar += 26 + a->formuly_[k.indeks].size(); break;
                }
            }
        }
        rozmiar += 20 * wierszy;
    }
    // and room for the padding of the compound file's sectors
    s.reserve(std::max<size_t>(rozmiar, 4096) + 512);

    for (size_t n = 0; n < arkusze_.size(); ++n) {
        const Arkusz& a = *arkusze_[n];
        // The position of the sheet's BOF from the start of the stream, stored low byte first in
        // the sheet list.
        const uint32_t pozycja = static_cast<uint32_t>(s.size());
        for (int i = 0; i < 4; ++i) s[pozycjeArkuszy[n] + i] = static_cast<char>((pozycja >> (8 * i)) & 0xFF);

        rekord(s, rBOF, BOF(0x0010));
        for (const auto& [kol, szer] : a.kolumny_) {
            Bufor b;
            b.u16(static_cast<unsigned>(kol));
            b.u16(static_cast<unsigned>(kol));
            b.u16(static_cast<unsigned>(szer));
            b.u16(15);
            b.u16(0);
            b.u16(0);
            rekord(s, rCOLINFO, b.str());
        }
        // rows with cells, in order
        std::vector<int> wiersze;
        for (size_t w = 0; w < a.komorki_.size(); ++w)
            if (!a.komorki_[w].empty()) wiersze.push_back(static_cast<int>(w));
        {
            // Ends are exclusive, and an empty sheet gives four zeros. Cells in B3 and D5 give
            // rows 2 to 5 and columns 1 to 4.
            int w0 = 0, w1 = 0, k0 = 0, k1 = 0;
            if (!wiersze.empty()) {
                w0 = wiersze.front();
                w1 = wiersze.back() + 1;
                k0 = MaksKolumn;
                for (const int w : wiersze) {
                    const auto& r = a.komorki_[static_cast<size_t>(w)];
                    // The first and last cells of a row hold its smallest and largest column
                    // because komorka() keeps rows sorted.
                    k0 = std::min<int>(k0, r.front().kolumna);
                    k1 = std::max<int>(k1, r.back().kolumna + 1);
                }
            }
            Bufor b;
            b.u32(static_cast<uint32_t>(w0));
            b.u32(static_cast<uint32_t>(w1));
            b.u16(static_cast<unsigned>(k0));
            b.u16(static_cast<unsigned>(k1));
            b.u16(0);
            rekord(s, rDIMENSIONS, b.str());
        }

        // Rows in blocks of 32: the ROW records, then the cells of those rows.
        std::vector<int> wszystkie = wiersze;
        for (const auto& [w, info] : a.wiersze_) wszystkie.push_back(w);
        std::sort(wszystkie.begin(), wszystkie.end());
        wszystkie.erase(std::unique(wszystkie.begin(), wszystkie.end()), wszystkie.end());

        // Runs on across the blocks and is not reset: the rows with cells are a subset of
        // `wszystkie` in the same order, so none is missed.
        size_t komorka = 0;  // into wiersze
        for (size_t i = 0; i < wszystkie.size();) {
            const int blok = wszystkie[i] / 32;
            size_t j = i;
            for (; j < wszystkie.size() && wszystkie[j] / 32 == blok; ++j) {
                const int w = wszystkie[j];
                std::pair<int, int> z(0, 0);
                // A row that has only a height or a style may lie past the end of komorki_, so the
                // size is tested first. Its column range stays 0 to 0.
                if (static_cast<size_t>(w) < a.komorki_.size() && !a.komorki_[static_cast<size_t>(w)].empty()) {
                    const auto& r = a.komorki_[static_cast<size_t>(w)];
                    z = {r.front().kolumna, r.back().kolumna + 1};
                }
                const auto it = a.wiersze_.find(w);
                const Arkusz::Wiersz info = it != a.wiersze_.end() ? it->second : Arkusz::Wiersz{};
                Bufor b;
                b.u16(static_cast<unsigned>(w));
                b.u16(static_cast<unsigned>(z.first));
                b.u16(static_cast<unsigned>(z.second));
                // A negative height means none was set: the default is written with the top bit
                // on, and the custom-height flag below stays off.
                b.u16(info.wysokosc >= 0 ? static_cast<unsigned>(info.wysokosc) : 0x8000u | DomyslnaWysokoscWiersza);
                b.u16(0);
                b.u16(0);
                b.u16(0x0100u | (info.wysokosc >= 0 ? 0x40u : 0u) | (info.xf >= 0 ? 0x80u : 0u));
                b.u16(info.xf >= 0 ? static_cast<unsigned>(info.xf) : 15u);
                rekord(s, rROW, b.str());
            }
            // Has to follow the loop above: the cells of a block come after all its ROW records.
            for (; komorka < wiersze.size() && wiersze[komorka] / 32 == blok; ++komorka) {
                const int w = wiersze[komorka];
                for (const Arkusz::Komorka& k : a.komorki_[static_cast<size_t>(w)]) {
                    Bufor b;
                    b.u16(static_cast<unsigned>(w));
                    b.u16(static_cast<unsigned>(k.kolumna));
                    b.u16(static_cast<unsigned>(k.xf));
                    switch (k.rodzaj) {
                    case Arkusz::Komorka::Rodzaj::Liczba:
                        b.f64(k.liczba);
                        rekord(s, rNUMBER, b.str());
                        break;
                    case Arkusz::Komorka::Rodzaj::Tekst:
                        // Translates the pool index into the number given above, the text's place
                        // in the written table.
                        b.u32(numerWTabeli[k.indeks]);
                        rekord(s, rLABELSST, b.str());
                        break;
                    case Arkusz::Komorka::Rodzaj::Pusta:
                        rekord(s, rBLANK, b.str());
                        break;
                    case Arkusz::Komorka::Rodzaj::Formula: {
                        const std::string& f = a.formuly_[k.indeks];
                        // The result supplied by the caller, which a reader can show before it
                        // recalculates.
                        b.f64(k.liczba);
                        b.u16(0x0002);  // calculated again when the file is opened
                        b.u32(0);
                        b.u16(static_cast<unsigned>(f.size()));
                        b.bajty(f);
                        rekord(s, rFORMULA, b.str());
                        break;
                    }
                    }
                }
            }
            // Continues with the first row of the next block that has rows; blocks without rows
            // are skipped.
            i = j;
        }
        {
            Bufor b;
            b.u16(n == 0 ? 0x06B6 : 0x04B6);  // grid, headers, zeros, outline; the first sheet selected
            b.u16(0);
            b.u16(0);
            b.u16(64);
            b.u16(0);
            b.u16(0);
            b.u16(0);
            b.u32(0);
            rekord(s, rWINDOW2, b.str());
        }
        rekord(s, rEOF, {});
    }
    return s;
}

// Returns the finished file in memory, at the price of copying the stream into the joined string.
std::string Skoroszyt::bajty() const { return PlikZlozony("Workbook", strumien()); }

void Skoroszyt::zapisz(const std::filesystem::path& sciezka) const
{
    // written in its three parts: the stream, the largest, is never copied
    std::string dane = strumien();
    // Pads `dane` to whole sectors, so it must run before the data is written; strumien() has
    // reserved room for that. The three parts are passed in file order, since the sector numbers
    // in the header and the FAT depend on it.
    const OprawaPlikuZlozonego oprawa = OprawPlikZlozony("Workbook", dane);
    pliki::zapiszAtomowo(sciezka, {oprawa.naglowek, dane, oprawa.koniec});
}

}  // namespace tessavo::xls
