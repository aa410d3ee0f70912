/*
 * Reads the two inputs of a JPK conversion: a text file whose line numbers give the header values
 * their meaning, and a table of records. CzytajNaglowekJpk splits the text into lines, checks
 * their count, then takes each value by its number. CzytajWierszeJpk checks the table's fields
 * once, then fills a WierszJpk per record and hands it to a callback, while ZeraTabeli spares the
 * parsing of zero amounts. The code after a call to BladLinii relies on that call not returning.
 */
#include "WejscieJpk.h"

#include "Cp1250.h"
#include "Pliki.h"
#include "Tabela.h"
#include "Zmienne.h"

#include <charconv>
#include <string_view>

namespace tessavo::konwertery {

namespace {

// A decimal integer without blanks inside; nullopt otherwise.
std::optional<int64_t> liczba(std::string_view t)
{
    t = Przytnij(t);
    if (t.empty()) return std::nullopt;
    if (t.front() == '+') return std::nullopt;
    int64_t w = 0;
    const auto [koniec, blad] = std::from_chars(t.data(), t.data() + t.size(), w);
    // from_chars stops at the first character that is not a digit, so "12a" yields 12 with
    // `koniec` at the "a"; only a parse that used up the whole text counts. A number too large for
    // int64_t fails through `blad`.
    if (blad != std::errc{} || koniec != t.data() + t.size()) return std::nullopt;
    return w;
}

// Whole units (signed, "-0" allowed) and two-digit hundredths into money.
Money kwotaZLinii(const NaglowekJpk& n, int liniaCalych, std::string& tekst)
{
    const std::string_view cale = Przytnij(n.linia(liniaCalych));
    const std::string_view setne = Przytnij(n.linia(liniaCalych + 1));
    const auto c = liczba(cale);
    if (!c) BladLinii(n.plik, liniaCalych, "\"" + std::string(cale) + "\" nie jest liczbą całkowitą.");
    if (setne.size() != 2 || setne[0] < '0' || setne[0] > '9' || setne[1] < '0' || setne[1] > '9')
        BladLinii(n.plik, liniaCalych + 1, std::string("\"").append(setne).append("\" nie jest liczbą groszy (00-99)."));
    // The sign is taken from the text because "-0" parses to plain 0: "-0" and "50" have to give
    // -0.50.
    const bool ujemna = !cale.empty() && cale.front() == '-';
    try {
        // The parts are added as positive amounts and negated afterwards: "-12" and "34" give
        // -12.34, where adding to -12 would give -11.66. The raw value counts ten-thousandths, so
        // "34" becomes 3000 + 400 = 3400.
        Money m = Money::zCalych(*c < 0 ? -*c : *c) + Money::zSurowej((setne[0] - '0') * 1000 + (setne[1] - '0') * 100);
        if (ujemna) m = -m;
        tekst = std::string(cale) + "." + std::string(setne);
        return m;
    } catch (const std::exception&) {
        BladLinii(n.plik, liniaCalych, "kwota \"" + std::string(cale) + "\" przekracza zakres.");
    }
}

// Zero is a valid count, but an empty line is an error and is not taken for zero.
int64_t licznik(const NaglowekJpk& n, int numer)
{
    const auto w = liczba(n.linia(numer));
    if (!w || *w < 0) BladLinii(n.plik, numer, "\"" + n.linia(numer) + "\" nie jest liczbą wierszy.");
    return *w;
}

}  // namespace

// Numbers start at 1. Outside the range the result refers to a static empty string, so the
// reference stays valid and callers need not check the length first.
const std::string& NaglowekJpk::linia(int numer) const
{
    static const std::string pusta;
    if (numer < 1 || static_cast<size_t>(numer) > linie.size()) return pusta;
    return linie[static_cast<size_t>(numer - 1)];
}

std::vector<std::string> CzytajLinieTekstu(const fs::path& plik)
{
    const auto bajty = pliki::czytajCalosc(plik);
    if (!bajty) throw BladKonwersji("Nie można odczytać pliku " + plik.string() + ".");
    std::string_view b = *bajty;
    // The byte order mark alone decides the encoding: without it the lines are converted from
    // CP1250, even if the file is really UTF-8.
    const bool utf8 = b.substr(0, 3) == "\xEF\xBB\xBF";
    if (utf8) b.remove_prefix(3);
    std::vector<std::string> linie;
    size_t poz = 0;
    // A newline ends a line and does not open another: "a\nb\n" gives two lines, and "a\n\n" gives
    // "a" and an empty one. An empty file gives none.
    while (poz < b.size()) {
        size_t kon = b.find('\n', poz);
        if (kon == std::string_view::npos) kon = b.size();
        std::string_view l = b.substr(poz, kon - poz);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        linie.push_back(utf8 ? std::string(l) : kodowanie::cp1250NaUtf8(l));
        poz = kon + 1;
    }
    return linie;
}

NaglowekJpk CzytajNaglowekJpk(const fs::path& plik, bool czytajZakupy)
{
    NaglowekJpk n;
    n.plik = plik;
    n.linie = CzytajLinieTekstu(plik);
    if (n.linie.size() != 27 && n.linie.size() != 30)
        throw BladKonwersji("Błąd w pliku " + plik.string() + ": " + std::to_string(n.linie.size())
                            + " wierszy, oczekiwano 27 albo 30.");

    n.sciezkaXml = fs::path(std::string(Przytnij(n.linia(1))));
    if (n.sciezkaXml.empty()) BladLinii(plik, 1, "brak ścieżki pliku XML.");
    n.nip = std::string(Przytnij(n.linia(2)));
    n.regon = std::string(Przytnij(n.linia(3)));
    n.rodzajPodatnika = std::string(Przytnij(n.linia(4)));
    n.dataUrodzenia = std::string(Przytnij(n.linia(5)));
    // The name and address lines are kept as written, blanks included, unlike the trimmed
    // identifiers and codes around them.
    n.imie = n.linia(6);
    n.nazwisko = n.linia(7);
    n.pelnaNazwa = n.linia(8);
    n.kodKraju = n.linia(9);
    n.wojewodztwo = n.linia(10);
    n.powiat = n.linia(11);
    n.gmina = n.linia(12);
    n.ulica = n.linia(13);
    n.nrDomu = n.linia(14);
    n.nrLokalu = n.linia(15);
    n.miejscowosc = n.linia(16);
    n.kodPocztowy = n.linia(17);
    n.poczta = n.linia(18);
    n.email = std::string(Przytnij(n.linia(19)));
    n.celZlozenia = std::string(Przytnij(n.linia(20)));
    if (!liczba(n.celZlozenia)) BladLinii(plik, 20, "\"" + n.celZlozenia + "\" nie jest liczbą.");
    const auto m = liczba(n.linia(21));
    if (!m || *m < 1 || *m > 12) BladLinii(plik, 21, "\"" + n.linia(21) + "\" nie jest numerem miesiąca.");
    n.miesiac = static_cast<int>(*m);
    const auto r = liczba(n.linia(22));
    if (!r || *r < 1000 || *r > 9999) BladLinii(plik, 22, "\"" + n.linia(22) + "\" nie jest rokiem.");
    n.rok = static_cast<int>(*r);
    n.waluta = std::string(Przytnij(n.linia(23)));
    n.kodUrzedu = std::string(Przytnij(n.linia(24)));
    n.liczbaSprzedazy = licznik(n, 25);
    n.podatekNalezny = kwotaZLinii(n, 26, n.tekstPodatkuNaleznego);
    if (czytajZakupy && n.linie.size() == 30) {
        n.zakupy = true;
        n.liczbaZakupow = licznik(n, 28);
        n.podatekNaliczony = kwotaZLinii(n, 29, n.tekstPodatkuNaliczonego);
    }
    return n;
}

// `flagi` runs parallel to PolaFlagJpk. A name outside that list gives false just like an unset
// flag, so a misspelled one goes unnoticed.
bool WierszJpk::flaga(std::string_view pole) const
{
    for (size_t i = 0; i < PolaFlagJpk.size(); ++i)
        if (pole == PolaFlagJpk[i]) return flagi[i];
    return false;
}

// Compares the raw bytes of a field with the text a zero has in that column. True means zero;
// false only means not recognised as such, and the caller then parses the field as usual.
bool ZeraTabeli::zero(const xbase::Rekord& r, std::string_view pole)
{
    const Pole* p = nullptr;
    for (const Pole& q : pola_)
        if (q.adres == pole.data() && q.nazwa == pole) {
            p = &q;
            break;
        }
    if (!p)
        for (Pole& q : pola_)
            if (q.nazwa == pole) {
                // The same name arriving from another buffer takes over the existing entry, so the
                // list does not grow with each new address.
                q.adres = pole.data();
                p = &q;
                break;
            }
    if (!p) {
        // Index -1 marks a name with no numeric field. It is remembered too, so the columns are
        // searched once per name.
        Pole nowe{pole.data(), std::string(pole), -1, {}};
        for (int i = 0; i < t_.liczbaPol(); ++i) {
            const xbase::OpisPola& o = t_.pola()[static_cast<size_t>(i)];
            if (o.typ != 'N' || o.nazwa != Wielkie(std::string(pole))) continue;
            nowe.indeks = i;
            // Zero is formatted with this column's own width and decimals, since the comparison is
            // byte for byte. If it cannot be formatted, the empty text leaves just the test for
            // blanks to recognise a zero.
            nowe.zero = xbase::formatujLiczbe(xbase::zaokraglij(xbase::zMoney(Money()), o.miejsca), o.szerokosc, o.miejsca)
                            .value_or(std::string());
            break;
        }
        pola_.push_back(std::move(nowe));
        p = &pola_.back();
    }
    if (p->indeks < 0) return false;
    const std::string_view v = r.surowe(p->indeks);
    return v == p->zero || v.find_first_not_of(' ') == std::string_view::npos;
}

// The callback gets a reference to one object that is refilled for each record, so it has to copy
// whatever it keeps.
void CzytajWierszeJpk(const fs::path& plik, bool polaV7, const std::function<void(const WierszJpk&)>& wiersz)
{
    xbase::Tabela t;
    try {
        t = xbase::Tabela::otworzPlik(plik, xbase::Tryb::Wspolny);
    } catch (const std::exception& e) {
        throw BladKonwersji("Nie można otworzyć tabeli " + plik.string() + ": " + e.what());
    }

    // Being static, the names keep their addresses from row to row, which lets ZeraTabeli find
    // them by its quick test. The name of K_n lies at index n - PierwszeK.
    static const std::vector<std::string> nazwyK = [] {
        std::vector<std::string> v;
        for (int n = PierwszeK; n <= OstatnieK; ++n) v.push_back("K_" + std::to_string(n));
        return v;
    }();
    static const std::vector<std::string> nazwyGtu = [] {
        std::vector<std::string> v;
        for (int n = 1; n <= 13; ++n) v.push_back((n < 10 ? "GTU_0" : "GTU_") + std::to_string(n));
        return v;
    }();

    std::vector<std::string> wymagane = {"DATASPRZ", "DATAWYST", "NRDOKUM", "NAZWANAB", "ADRESNAB", "NRNAB"};
    wymagane.insert(wymagane.end(), nazwyK.begin(), nazwyK.end());
    if (polaV7) {
        wymagane.insert(wymagane.end(), {"KODKRAJUNA", "TYPDOKUMEN", "DOKUMENTZA", "SPRZVAT_MA"});
        wymagane.insert(wymagane.end(), nazwyGtu.begin(), nazwyGtu.end());
        wymagane.insert(wymagane.end(), PolaFlagJpk.begin(), PolaFlagJpk.end());
    }
    // Checked before the first record, so a table lacking a field fails before the callback has
    // seen any row.
    for (const auto& p : wymagane)
        if (!t.maPole(p)) throw BladKonwersji("Tabela " + plik.string() + " nie ma pola " + p + ".");

    // the flags are read where they lie, by position: one character field
    // each, "1" or not
    std::array<int, 13> poleGtu{};
    // This size also drives the loops that index PolaFlagJpk and `flagi`, so it has to change
    // together with them.
    std::array<int, 15> poleFlagi{};
    if (polaV7) {
        const auto polozenie = [&](const std::string& nazwa) {
            for (int i = 0; i < t.liczbaPol(); ++i) {
                const auto& p = t.pola()[static_cast<size_t>(i)];
                if (p.nazwa != nazwa) continue;
                if (p.typ != 'C') throw BladKonwersji("Tabela " + plik.string() + ": pole " + nazwa + " nie jest polem znakowym.");
                return i;
            }
            throw BladKonwersji("Tabela " + plik.string() + " nie ma pola " + nazwa + ".");
        };
        for (size_t i = 0; i < poleGtu.size(); ++i) poleGtu[i] = polozenie(nazwyGtu[i]);
        for (size_t i = 0; i < poleFlagi.size(); ++i) poleFlagi[i] = polozenie(PolaFlagJpk[i]);
    }
    ZeraTabeli zera(t);
    // Trailing blanks and NULs are padding: "1  " is set, while " 1" and "T" are not.
    const auto jedynka = [](std::string_view v) {
        while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.remove_suffix(1);
        return v == "1";
    };

    // Declared outside the try block so that the handler can still tell which record, document and
    // field were being read.
    WierszJpk w;
    std::string_view pole;
    try {
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            const xbase::Rekord& r = t.rekord();
            // The fresh object matters: zero amounts are skipped below, and without the reset they
            // would keep the previous record's values.
            w = WierszJpk{};
            w.rekord = r.numer();
            // The document number is read before the other fields, so an error in any of those can
            // name the document.
            pole = "NRDOKUM";
            w.nrDokumentu = r.tekst(pole);
            pole = "DATASPRZ";
            w.dataSprzedazy = r.data(pole);
            pole = "DATAWYST";
            w.dataWystawienia = r.data(pole);
            pole = "NAZWANAB";
            w.nazwa = r.tekst(pole);
            pole = "ADRESNAB";
            w.adres = r.tekst(pole);
            pole = "NRNAB";
            w.nr = r.tekst(pole);
            for (int n = PierwszeK; n <= OstatnieK; ++n) {
                pole = nazwyK[static_cast<size_t>(n - PierwszeK)];
                if (zera.zero(r, pole)) continue;
                w.K(n) = r.pieniadze(pole);
            }
            if (polaV7) {
                pole = "KODKRAJUNA";
                w.kodKraju = r.tekst(pole);
                for (size_t i = 0; i < poleGtu.size(); ++i) w.gtu[i] = jedynka(r.surowe(poleGtu[i]));
                for (size_t i = 0; i < poleFlagi.size(); ++i) w.flagi[i] = jedynka(r.surowe(poleFlagi[i]));
                pole = "TYPDOKUMEN";
                w.typDokumentu = r.tekst(pole);
                pole = "DOKUMENTZA";
                w.dokumentZakupu = r.tekst(pole);
                pole = "SPRZVAT_MA";
                w.sprzedazVatMarza = r.pieniadze(pole);
            }
            // Cleared so that an error thrown by the callback is not blamed on the last field
            // read.
            pole = {};
            wiersz(w);
        }
    } catch (const BladKonwersji&) {
        // These errors, the callback's own included, pass through with their message unchanged;
        // other exceptions get the table, record and field put in front.
        throw;
    } catch (const std::exception& e) {
        std::string gdzie = "Tabela " + plik.string() + ", rekord " + std::to_string(w.rekord);
        if (!w.nrDokumentu.empty()) gdzie += " (dokument " + w.nrDokumentu + ")";
        if (!pole.empty()) gdzie += ", pole " + std::string(pole);
        throw BladKonwersji(gdzie + ": " + e.what());
    }
}

// Holds a copy of every record in memory at once; if one record fails, the exception discards
// those already read.
std::vector<WierszJpk> WczytajWierszeJpk(const fs::path& plik, bool polaV7)
{
    std::vector<WierszJpk> wynik;
    CzytajWierszeJpk(plik, polaV7, [&](const WierszJpk& w) { wynik.push_back(w); });
    return wynik;
}

}  // namespace tessavo::konwertery
