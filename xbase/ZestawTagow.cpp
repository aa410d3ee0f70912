/*
 * Keeps a process-wide registry of tag sets and converts sets, records and sought values into
 * index keys. zarejestrujZestaw stores a set under a unique name and znajdzZestaw finds it again,
 * both under one mutex. powiazTagi then fits a set to a table's Struktura, and the resulting Tags
 * serve both key building and kluczWyszukiwania. odciskZestawu reduces a bound set to one number
 * that changes with its name, tags or their order, barring hash collisions.
 */
#include "ZestawTagow.h"

#include "Bledy.h"
#include "Cp1250.h"
#include "Indeks.h"
#include "Rekord.h"
#include "Xbase.h"

#include <memory>
#include <mutex>
#include <stdexcept>

namespace tessavo::xbase {

namespace {

// Never destroyed: a set found by name may be in use until the very end.
struct Rejestr {
    // Guards the vector only. The sets are const and nothing removes them, so callers read them
    // without the lock.
    std::mutex m;
    // Each set has its own allocation, so references handed out earlier stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<const ZestawTagow>> zestawy;
};

Rejestr& rejestr()
{
    // Created on first use, which lets static initialisers in other source files register sets
    // before main regardless of their order.
    static Rejestr* r = new Rejestr;
    return *r;
}

}  // namespace

const ZestawTagow& zarejestrujZestaw(ZestawTagow zestaw)
{
    Rejestr& r = rejestr();
    // The lock spans both the name check and the insertion; otherwise two threads could register
    // the same name.
    const std::lock_guard<std::mutex> blokada(r.m);
    for (const auto& z : r.zestawy)
        if (z->nazwa == zestaw.nazwa) throw std::logic_error("Zestaw tagów " + zestaw.nazwa + " jest już zarejestrowany");
    r.zestawy.push_back(std::make_unique<const ZestawTagow>(std::move(zestaw)));
    return *r.zestawy.back();
}

const ZestawTagow* znajdzZestaw(std::string_view nazwa)
{
    Rejestr& r = rejestr();
    const std::lock_guard<std::mutex> blokada(r.m);
    for (const auto& z : r.zestawy)
        if (z->nazwa == nazwa) return z.get();
    return nullptr;
}

namespace wewn {

namespace {

// Bump when the bytes a key function produces change, so old indexes are rebuilt.
constexpr int WersjaKluczy = 1;

uint64_t hash(std::string_view s, uint64_t h = 1469598103934665603ULL)
{
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return (h ^ 0xFF) * 1099511628211ULL;
}

// Builds a fixed 8-byte key that compares correctly byte by byte. For example -1 is scaled to
// -10000, and flipping the sign bit gives 7F FF FF FF FF FF D8 F0, just below zero's 80 followed
// by seven 00 bytes.
std::string kluczLiczbowy(Dziesietna d)
{
    d = zaokraglij(std::move(d), 4);
    int64_t v;
    if (d.calosci.size() > 14) {
        v = d.ujemna ? INT64_MIN : INT64_MAX;  // never in a field of ours; keeps the order
    } else {
        std::string u = d.ulamek;
        // Pads the fraction to four digits so that all values share one scale: "5" after the point
        // counts as 5000, not 5.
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

// Throws BladPola for an empty set, an unsupported field type or a key length outside 1 to
// MaksDlugoscKlucza, so a returned vector has at least one tag. The tags keep the order of the
// set.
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
                t.klucz = [nazwa, polski = def.polski](const Rekord& r) {
                    return polski ? PorzadekPolski(Lower(r.znaki(nazwa))) : r.znaki(nazwa);
                };
                break;
            case 'N':
                t.typ = TypKlucza::Liczbowy;
                t.dlugosc = 8;
                t.klucz = [i](const Rekord& r) {
                    const auto d = rozbierzLiczbe(r.surowe(i));
                    // uszkodzone must not return here, because the next line reads the number.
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
            // The empty record fixes the length for the whole index; an expression whose length
            // varies by record is cut or padded to it.
            t.dlugosc = static_cast<int>(def.klucz(rPusty).size());
            t.klucz = [f = def.klucz, dl = static_cast<size_t>(t.dlugosc), polski = def.polski](const Rekord& r) {
                std::string k = f(r);
                k.resize(dl, ' ');
                return polski ? PorzadekPolski(k) : k;
            };
        }
        if (t.dlugosc < 1 || t.dlugosc > MaksDlugoscKlucza)
            throw BladPola("Klucz tagu " + def.nazwa + " tabeli " + s.plik() + " ma złą długość");
        // The line breaks keep neighbouring parts apart, so text moving from the name to the
        // expression alters the fingerprint.
        t.odcisk = hash(def.nazwa + "\n" + def.wyrazenie + "\n" + def.pole + "\n" + (def.polski ? "P" : "-") + "\n"
                        + std::to_string(static_cast<int>(t.typ)) + "/" + std::to_string(t.dlugosc) + "/"
                        + std::to_string(WersjaKluczy));
        wynik.push_back(std::move(t));
    }
    if (wynik.empty()) throw BladPola("Zestaw tagów " + zestaw.nazwa + " jest pusty");
    return wynik;
}

uint64_t odciskZestawu(const ZestawTagow& zestaw, const std::vector<Tag>& tagi)
{
    uint64_t h = hash(zestaw.nazwa);
    for (const auto& t : tagi) h = hash(std::to_string(t.odcisk), h);
    return h;
}

// The value's type must suit the tag: character tags take text, numeric ones int64_t or Money, and
// there is no conversion between kinds. A mismatch throws BladXbase.
std::string kluczWyszukiwania(const Tag& tag, const WartoscKlucza& w, const std::string& plik)
{
    const auto& v = w.wartosc();
    // Always throws; the std::string return type only lets it stand in a return statement.
    auto zle = [&]() -> std::string {
        throw BladXbase("Szukana wartość nie pasuje do typu klucza tagu " + tag.nazwa + " tabeli " + plik);
    };
    switch (tag.typ) {
    case TypKlucza::Znakowy: {
        const auto* s = std::get_if<std::string>(&v);
        if (!s) return zle();
        // Conversion comes first because Lower, PorzadekPolski and the cut to dlugosc all work on
        // single bytes of code page 1250.
        std::string k = kodowanie::utf8NaCp1250(*s);
        if (tag.polski) k = PorzadekPolski(Lower(k));
        if (k.size() > static_cast<size_t>(tag.dlugosc)) k.resize(static_cast<size_t>(tag.dlugosc));
        return k;
    }
    case TypKlucza::Liczbowy:
        if (const auto* n = std::get_if<int64_t>(&v)) {
            Dziesietna d;
            d.ujemna = *n < 0;
            const uint64_t a = *n < 0 ? 0 - static_cast<uint64_t>(*n) : static_cast<uint64_t>(*n);
            if (a) d.calosci = std::to_string(a);
            // Integers and Money go through the function used for numeric fields, so 5 finds a
            // stored 5.00.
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
