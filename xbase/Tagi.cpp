/*
 * Describes the index tags of eight tables and turns them into key bytes. Each set is a
 * function-local static, built on first call and shared afterwards, and znajdzZestaw picks one by
 * name. powiazTagi binds a set to the actual Struktura of a table and yields Tags holding a type,
 * a length and a key function. Those functions build keys from records, while kluczWyszukiwania
 * builds the bytes to look for. Both sides have to use the same conversions (kluczLiczbowy, Lower,
 * PorzadekPolski), or a seek would miss existing keys.
 */
#include "Tagi.h"

#include "Bledy.h"
#include "Cp1250.h"
#include "Indeks.h"
#include "Rekord.h"
#include "Xbase.h"

namespace tessavo::xbase {

namespace {

// Leaves klucz empty: the non-empty pole is what sends powiazTagi to its field branch, where type
// and width come from the table.
DefinicjaTagu naPolu(const char* pole)
{
    DefinicjaTagu d;
    d.nazwa = pole;
    d.wyrazenie = pole;
    d.pole = pole;
    return d;
}

// Leaves pole empty, so powiazTagi calls f, first on an empty record to measure the key; f must
// therefore be set and cope with blank fields.
DefinicjaTagu wyrazenie(const char* nazwa, const char* tekst, std::function<std::string(const Rekord&)> f, bool polski = false)
{
    DefinicjaTagu d;
    d.nazwa = nazwa;
    d.wyrazenie = tekst;
    d.klucz = std::move(f);
    d.polski = polski;
    return d;
}

}  // namespace

const ZestawTagow& tagiKontrahentow()
{
    static const ZestawTagow z{"kontrah",
                               {naPolu("KOD"),
                                wyrazenie("NAZWA1", "Lower(NAZWA1)", [](const Rekord& r) { return Lower(r.znaki("NAZWA1")); }, true),
                                naPolu("FILTR"), naPolu("DLUZNIK"), naPolu("WIERZYCIEL")}};
    return z;
}

const ZestawTagow& tagiTowarow()
{
    static const ZestawTagow z{
        "Towary",
        {naPolu("KOD"), wyrazenie("TOWAR1", "Lower(TOWAR1+TOWAR2+TOWAR3)",
                                  [](const Rekord& r) { return Lower(r.znaki("TOWAR1") + r.znaki("TOWAR2") + r.znaki("TOWAR3")); },
                                  true)}};
    return z;
}

const ZestawTagow& tagiRejestru()
{
    static const ZestawTagow z{
        "N_reje",
        {wyrazenie("DATAWYST", "StrZero(MIESIAC,2,0)+StrZero(DZIEN,2,0)+StrZero(NUMER,6,0)+StrZero(NUMERPAR,6,0)",
                   [](const Rekord& r) {
                       // Month 3, day 7, NUMER 15 and NUMERPAR 3 give "0307000015000003". Zero
                       // padding makes byte order agree with numeric order, and StrZero returns
                       // exactly w characters, so the key is 16 long for any record.
                       return StrZero(r.pieniadze("MIESIAC"), 2, 0) + StrZero(r.pieniadze("DZIEN"), 2, 0)
                           + StrZero(r.pieniadze("NUMER"), 6, 0) + StrZero(r.pieniadze("NUMERPAR"), 6, 0);
                   }),
         naPolu("NUMER"), naPolu("NUMERPAR"),
         // posting checks that its key is free without reading the whole year
         naPolu("KLUCZ")}};
    return z;
}

const ZestawTagow& tagiPozycjiRejestru()
{
    static const ZestawTagow z{"P_reje", {naPolu("DO_KLUCZ")}};
    return z;
}

const ZestawTagow& tagiJpkFA()
{
    static const ZestawTagow z{"JpkFA", {naPolu("DO_KLUCZ")}};
    return z;
}

const ZestawTagow& tagiWltExt()
{
    // The DATA tag is an expression, hence a character key: a seek on it takes text, the eight
    // date digits optionally followed by the currency, and a Data value is rejected.
    static const ZestawTagow z{
        "WltExt",
        {naPolu("DO_KLUCZ"),
         wyrazenie("DATA", "DTOS(DATA)+WALUTA", [](const Rekord& r) { return Dtos(r.data("DATA")) + r.znaki("WALUTA"); })}};
    return z;
}

const ZestawTagow& tagiRejestruSollix()
{
    static const ZestawTagow z{
        "Sollix N_reje",
        {wyrazenie("DATADOK", "StrZero(MIESIAC,2,0)+StrZero(DZIEN,2,0)+PADL(NUMER,30,\" \")",
                   [](const Rekord& r) {
                       // PadL shifts a short NUMER right with blanks and cuts a long one to its
                       // first 30 bytes, so this key has 34 bytes.
                       return StrZero(r.pieniadze("MIESIAC"), 2, 0) + StrZero(r.pieniadze("DZIEN"), 2, 0)
                           + PadL(r.znaki("NUMER"), 30, ' ');
                   }),
         naPolu("ZAKUP"), naPolu("NIP"), naPolu("CZYZAPLACO"), naPolu("TERMIN")}};
    return z;
}

const ZestawTagow& tagiPlatnosciSollix()
{
    static const ZestawTagow z{"Sollix P_reje", {naPolu("KLUCZ"), naPolu("DATA"), naPolu("NUMERKP"), naPolu("NUMERKW")}};
    return z;
}

// Names match exactly, including case. The first call builds all eight sets, since their addresses
// are collected before the comparison starts.
const ZestawTagow* znajdzZestaw(std::string_view nazwa)
{
    for (const ZestawTagow* z : {&tagiKontrahentow(), &tagiTowarow(), &tagiRejestru(), &tagiPozycjiRejestru(), &tagiJpkFA(),
                                 &tagiWltExt(), &tagiRejestruSollix(), &tagiPlatnosciSollix()})
        if (z->nazwa == nazwa) return z;
    return nullptr;
}

namespace wewn {

namespace {

// Bump when the bytes a key function produces change, so old indexes are rebuilt.
constexpr int WersjaKluczy = 1;

// The closing 0xFF step marks the end of the string, so chained calls over "ab", "c" and over "a",
// "bc" feed different bytes. Pass an earlier result as h to chain.
uint64_t hash(std::string_view s, uint64_t h = 1469598103934665603ULL)
{
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return (h ^ 0xFF) * 1099511628211ULL;
}

// Turns a number into 8 bytes whose plain byte order is the numeric order. The value is scaled by
// 10000 and its sign bit flipped, putting negatives below positives, then written high byte first:
// 12.5 becomes 125000, stored as 80 00 00 00 00 01 E8 48.
std::string kluczLiczbowy(Dziesietna d)
{
    d = zaokraglij(std::move(d), 4);
    int64_t v;
    // 14 integer digits plus 4 decimals make 18 digits, which fit in int64_t; longer values
    // collapse to the extreme of their sign.
    if (d.calosci.size() > 14) {
        v = d.ujemna ? INT64_MIN : INT64_MAX;  // never in a field of ours; keeps the order
    } else {
        std::string u = d.ulamek;
        u.resize(4, '0');
        v = 0;
        for (char c : d.calosci + u) v = v * 10 + (c - '0');
        if (d.ujemna) v = -v;
    }
    uint64_t x = static_cast<uint64_t>(v) ^ (1ULL << 63);
    std::string k(8, '\0');
    for (int i = 7; i >= 0; --i) {
        k[static_cast<size_t>(i)] = static_cast<char>(x & 0xFF);
        x >>= 8;
    }
    return k;
}

}  // namespace

std::vector<Tag> powiazTagi(const ZestawTagow& zestaw, const Struktura& s)
{
    std::vector<Tag> wynik;
    const std::string pusty = s.pustyRekord();
    const Rekord rPusty(&s, pusty, 0);
    for (const auto& def : zestaw.tagi) {
        Tag t;
        t.nazwa = def.nazwa;
        t.polski = def.polski;
        if (!def.pole.empty()) {
            const int i = s.indeks(def.pole);
            const std::string nazwa = s.pole(i).nazwa;
            switch (s.pole(i).typ) {
            case 'C':
                t.typ = TypKlucza::Znakowy;
                t.dlugosc = s.pole(i).szerokosc;
                // The field name is captured by value, so the key function does not depend on the
                // definition staying alive.
                t.klucz = [nazwa, polski = def.polski](const Rekord& r) {
                    return polski ? PorzadekPolski(Lower(r.znaki(nazwa))) : r.znaki(nazwa);
                };
                break;
            case 'N':
                t.typ = TypKlucza::Liczbowy;
                t.dlugosc = 8;
                t.klucz = [i](const Rekord& r) {
                    const auto d = rozbierzLiczbe(r.surowe(i));
                    if (!d) r.uszkodzone(i, "to nie jest liczba");
                    return kluczLiczbowy(*d);
                };
                break;
            case 'D':
                t.typ = TypKlucza::Data;
                t.dlugosc = 8;
                t.klucz = [nazwa](const Rekord& r) { return r.data(nazwa).tekst(); };
                break;
            case 'L':
                t.typ = TypKlucza::Logiczny;
                t.dlugosc = 1;
                t.klucz = [nazwa](const Rekord& r) { return std::string(r.logiczna(nazwa) ? "T" : "F"); };
                break;
            default:
                throw BladPola("Pole " + nazwa + " tabeli " + s.plik() + " nie może być kluczem indeksu");
            }
        } else {
            t.typ = TypKlucza::Znakowy;
            t.dlugosc = static_cast<int>(def.klucz(rPusty).size());
            t.klucz = [f = def.klucz, dl = static_cast<size_t>(t.dlugosc), polski = def.polski](const Rekord& r) {
                std::string k = f(r);
                // Padding comes before PorzadekPolski so that the blanks are mapped too. Lower is
                // not applied here: a polski expression has to lower-case its own result, because
                // the seek text is lower-cased.
                k.resize(dl, ' ');
                return polski ? PorzadekPolski(k) : k;
            };
        }
        if (t.dlugosc < 1 || t.dlugosc > MaksDlugoscKlucza)
            throw BladPola("Klucz tagu " + def.nazwa + " tabeli " + s.plik() + " ma złą długość");
        // The code of a key function cannot be hashed. A change in what it returns shows here only
        // through the expression text, the length or WersjaKluczy.
        t.odcisk = hash(def.nazwa + "\n" + def.wyrazenie + "\n" + def.pole + "\n" + (def.polski ? "P" : "-") + "\n"
                        + std::to_string(static_cast<int>(t.typ)) + "/" + std::to_string(t.dlugosc) + "/"
                        + std::to_string(WersjaKluczy));
        wynik.push_back(std::move(t));
    }
    if (wynik.empty()) throw BladPola("Zestaw tagów " + zestaw.nazwa + " jest pusty");
    return wynik;
}

// Chaining makes the result depend on the order of the tags as well as on their content.
uint64_t odciskZestawu(const ZestawTagow& zestaw, const std::vector<Tag>& tagi)
{
    uint64_t h = hash(zestaw.nazwa);
    for (const auto& t : tagi) h = hash(std::to_string(t.odcisk), h);
    return h;
}

std::string kluczWyszukiwania(const Tag& tag, const WartoscKlucza& w, const std::string& plik)
{
    const auto& v = w.wartosc();
    auto zle = [&]() -> std::string {
        throw BladXbase("Szukana wartość nie pasuje do typu klucza tagu " + tag.nazwa + " tabeli " + plik);
    };
    switch (tag.typ) {
    case TypKlucza::Znakowy: {
        const auto* s = std::get_if<std::string>(&v);
        if (!s) return zle();
        std::string k = kodowanie::utf8NaCp1250(*s);
        if (tag.polski) k = PorzadekPolski(Lower(k));
        // A short text is left unpadded, unlike the keys from records, so it remains a prefix of
        // them.
        if (k.size() > static_cast<size_t>(tag.dlugosc)) k.resize(static_cast<size_t>(tag.dlugosc));
        return k;
    }
    case TypKlucza::Liczbowy:
        if (const auto* n = std::get_if<int64_t>(&v)) {
            Dziesietna d;
            d.ujemna = *n < 0;
            // Negating in unsigned arithmetic keeps INT64_MIN from overflowing.
            const uint64_t a = *n < 0 ? 0 - static_cast<uint64_t>(*n) : static_cast<uint64_t>(*n);
            if (a) d.calosci = std::to_string(a);
            return kluczLiczbowy(d);
        }
        if (const auto* m = std::get_if<Money>(&v)) return kluczLiczbowy(zMoney(*m));
        return zle();
    case TypKlucza::Data:
        if (const auto* d = std::get_if<Data>(&v)) return d->tekst();
        return zle();
    case TypKlucza::Logiczny:
        if (const auto* l = std::get_if<WartoscKlucza::Logiczna>(&v)) return l->v ? "T" : "F";
        return zle();
    }
    return zle();
}

}  // namespace wewn

}  // namespace tessavo::xbase
