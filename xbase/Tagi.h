// Index tags as C++ key functions, and the tag sets of the system's tables.
#pragma once

#include "Data.h"
#include "Money.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessavo::xbase {

class Rekord;

// One tag. Either on one field (`pole`: its type and width give the key: C as
// stored, N by value, D by date, L false before true), or a character
// expression (`klucz`: code page 1250 bytes; its length on an empty record is
// the key length, longer results are cut, shorter padded with blanks).
struct DefinicjaTagu {
    std::string nazwa;
    std::string wyrazenie;  // the xBase expression the tag stands for; part of its identity
    std::string pole;
    std::function<std::string(const Rekord&)> klucz;
    // Name keys: compared in Polish alphabetical order; a seek text is lower-cased too.
    bool polski = false;
};

// The tags of one table kind, in creation order. `nazwa` is stored in the
// index file, so that any process opening the table keeps the index current.
struct ZestawTagow {
    std::string nazwa;
    std::vector<DefinicjaTagu> tagi;
};

// kontrah.dbf: KOD; NAZWA1 = Lower(NAZWA1); FILTR; DLUZNIK; WIERZYCIEL
const ZestawTagow& tagiKontrahentow();
// Towary.dbf: KOD; TOWAR1 = Lower(TOWAR1+TOWAR2+TOWAR3)
const ZestawTagow& tagiTowarow();
// N_reje<YY>.dbf: DATAWYST = StrZero(MIESIAC,2,0)+StrZero(DZIEN,2,0)+StrZero(NUMER,6,0)+StrZero(NUMERPAR,6,0); NUMER; NUMERPAR
const ZestawTagow& tagiRejestru();
// P_reje<YY>.dbf: DO_KLUCZ
const ZestawTagow& tagiPozycjiRejestru();
// JpkFA<YY>.dbf: DO_KLUCZ
const ZestawTagow& tagiJpkFA();
// WltExt<YY>.dbf: DO_KLUCZ; DATA = DTOS(DATA)+WALUTA
const ZestawTagow& tagiWltExt();
// Sollix's N_reje<YY>.dbf: DATADOK = StrZero(MIESIAC,2,0)+StrZero(DZIEN,2,0)+PADL(NUMER,30," "); ZAKUP; NIP; CZYZAPLACO; TERMIN
const ZestawTagow& tagiRejestruSollix();
// Sollix's P_reje<YY>.dbf: KLUCZ; DATA; NUMERKP; NUMERKW
const ZestawTagow& tagiPlatnosciSollix();

// The set of the given name among those above; nullptr when unknown.
const ZestawTagow* znajdzZestaw(std::string_view nazwa);

// A value to seek: text (UTF-8) for character tags, a number for numeric tags,
// a date for date tags, WartoscKlucza::logiczna for logical tags.
class WartoscKlucza {
public:
    WartoscKlucza(std::string_view t) : v_(std::string(t)) {}
    WartoscKlucza(const char* t) : v_(std::string(t)) {}
    WartoscKlucza(const std::string& t) : v_(t) {}
    WartoscKlucza(int n) : v_(static_cast<int64_t>(n)) {}
    WartoscKlucza(long n) : v_(static_cast<int64_t>(n)) {}
    WartoscKlucza(long long n) : v_(static_cast<int64_t>(n)) {}
    WartoscKlucza(unsigned n) : v_(static_cast<int64_t>(n)) {}
    WartoscKlucza(Money m) : v_(m) {}
    WartoscKlucza(Data d) : v_(d) {}
    WartoscKlucza(bool) = delete;  // a pointer or number would silently become one
    static WartoscKlucza logiczna(bool b) { return WartoscKlucza(Logiczna{b}); }

    struct Logiczna {
        bool v;
    };
    using Wariant = std::variant<std::string, int64_t, Money, Data, Logiczna>;
    const Wariant& wartosc() const { return v_; }

private:
    explicit WartoscKlucza(Logiczna l) : v_(l) {}
    Wariant v_;
};

}  // namespace tessavo::xbase
