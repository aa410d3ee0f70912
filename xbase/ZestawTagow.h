// Index tags as C++ key functions, the tag sets they form, the sets known by
// name, and the values a seek takes.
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

// ---- Sets known by name ------------------------------------------------------
// The engine knows no table of the application. A table opened without tags
// keeps its index current only when the set named in the index file is
// registered here; an index of an unknown set is left alone (it goes stale
// and the next opener that names its tags rebuilds it). So a program registers
// the sets of the tables it shares before it opens any of them without tags.
// The application's sets (the schema library's TagiTabel.h) are registered
// before main in every program that uses them; zarejestrujZestawy() there
// registers them all explicitly.

// Keeps the set for the rest of the program and returns the kept copy. A name
// that another set holds already is a programming error (std::logic_error).
const ZestawTagow& zarejestrujZestaw(ZestawTagow zestaw);
// The registered set of that name; nullptr when none is.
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
