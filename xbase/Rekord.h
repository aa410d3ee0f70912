// The structure of a table (its header) and a read-only view of one record.
#pragma once

#include "Data.h"
#include "Money.h"
#include "OpisPola.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo::xbase {

enum class KodStrony { Cp1250, Cp852 };

// Language driver bytes of the header.
inline constexpr unsigned char SterownikCp1250 = 0xC8;
inline constexpr unsigned char SterownikCp852 = 0x64;

class Struktura {
public:
    Struktura() = default;

    // Parses the header of a file of `rozmiarPliku` bytes. `naglowek` holds at
    // least the first min(rozmiarPliku, 65535) bytes. Throws PlikUszkodzony
    // naming `plik` when the header is short or lies.
    static Struktura zNaglowka(std::string_view naglowek, uint64_t rozmiarPliku, const std::string& plik);
    // A new dBASE III structure (version 0x03, code page 1250). Throws BladPola
    // on an invalid field list.
    static Struktura zPol(const std::vector<OpisPola>& pola, const std::string& plik);

    const std::string& plik() const { return plik_; }
    const std::vector<OpisPola>& pola() const { return pola_; }
    int liczbaPol() const { return static_cast<int>(pola_.size()); }
    // Case-insensitive; nullopt when the table has no such field.
    std::optional<int> znajdz(std::string_view nazwa) const;
    // As znajdz, but throws BladPola naming the field and the file.
    int indeks(std::string_view nazwa) const;
    const OpisPola& pole(int i) const { return pola_[static_cast<size_t>(i)]; }
    // Offset of the field inside the record (the deleted flag is byte 0).
    int przesuniecie(int i) const { return przesuniecia_[static_cast<size_t>(i)]; }

    int dlugoscNaglowka() const { return dlNaglowka_; }
    int dlugoscRekordu() const { return dlRekordu_; }
    unsigned char wersja() const { return static_cast<unsigned char>(naglowek_[0]); }
    KodStrony kod() const { return kod_; }
    // Header bytes as read (or built); the engine patches count, date and change counter.
    const std::string& naglowek() const { return naglowek_; }

    // A record with every field empty (L fields "F").
    std::string pustyRekord() const;
    // Fingerprint of the layout: an index built for another layout is not trusted.
    uint64_t odcisk() const { return odcisk_; }

private:
    uint64_t policzOdcisk() const;
    int szukajPola(std::string_view nazwa) const;  // -1 when none
    std::string plik_;
    std::vector<OpisPola> pola_;
    std::vector<int> przesuniecia_;
    std::vector<int> wgNazwy_;  // field indexes sorted by name
    // Open addressing by name: the upper-case name and its length packed in
    // two words, so that a lookup is two compares (getters look up every call).
    struct Kosz {
        uint64_t a = 0, b = 0;
        int pole = -1;
    };
    std::vector<Kosz> kosze_;
    size_t maskaKoszy_ = 0;
    std::string naglowek_;
    int dlNaglowka_ = 0;
    int dlRekordu_ = 0;
    uint64_t odcisk_ = 0;  // computed once: every seek compares it
    KodStrony kod_ = KodStrony::Cp1250;
};

// One record, read-only: values by field name. Text is UTF-8 without trailing
// blanks. Garbage in a field throws PlikUszkodzony naming the file, the record
// and the field; a wrong field type throws BladPola.
class Rekord {
public:
    Rekord() = default;
    Rekord(const Struktura* s, std::string_view bajty, uint32_t numer) : s_(s), b_(bajty), numer_(numer) {}

    const Struktura& struktura() const { return *s_; }
    uint32_t numer() const { return numer_; }
    bool usuniety() const { return !b_.empty() && b_[0] == '*'; }

    std::string tekst(std::string_view pole) const;
    // Text of a C field in code page 1250, full width (what the key functions see).
    std::string znaki(std::string_view pole) const;
    // Exact value of an N field in 1/10000; digits beyond the fourth decimal throw BladWartosci.
    Money pieniadze(std::string_view pole) const;
    double liczba(std::string_view pole) const;
    // An N field holding a whole number; a fraction throws BladWartosci.
    int64_t calkowita(std::string_view pole) const;
    Data data(std::string_view pole) const;
    bool logiczna(std::string_view pole) const;
    // Raw bytes of a field as stored.
    std::string_view surowe(std::string_view pole) const;
    std::string_view surowe(int i) const
    {
        return b_.substr(static_cast<size_t>(s_->przesuniecie(i)), static_cast<size_t>(s_->pole(i).szerokosc));
    }

    // The same by field index (Struktura::indeks), for loops over many records.
    std::string tekst(int i) const;
    // The same text into w, reusing its room: no allocation per field in a scan.
    void tekst(int i, std::string& w) const;
    Money pieniadze(int i) const;
    double liczba(int i) const;
    int64_t calkowita(int i) const;
    Data data(int i) const;
    bool logiczna(int i) const;
    std::string_view bajty() const { return b_; }

    [[noreturn]] void uszkodzone(int pole, const char* co) const;

private:
    const Struktura* s_ = nullptr;
    std::string_view b_;
    uint32_t numer_ = 0;
};

// The text of an N field taken apart exactly: sign, integer digits, fraction digits.
struct Dziesietna {
    bool ujemna = false;
    std::string calosci;  // no leading zeros; empty for 0
    std::string ulamek;   // as stored, without trailing zeros
    bool zero() const { return calosci.empty() && ulamek.empty(); }
};
// Blank text is 0; nullopt for anything that is not a plain decimal number.
std::optional<Dziesietna> rozbierzLiczbe(std::string_view tekst);
// Rounded half away from zero to `miejsc` decimals.
Dziesietna zaokraglij(Dziesietna d, int miejsc);
Dziesietna zMoney(Money m);
// Text of an N field: right-aligned in `szerokosc`, exactly `miejsc` decimals.
// nullopt when the value does not fit.
std::optional<std::string> formatujLiczbe(const Dziesietna& d, int szerokosc, int miejsc);

}  // namespace tessavo::xbase
