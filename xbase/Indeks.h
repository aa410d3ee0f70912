// The index file <table>.nsx (engine internals).
//
// Format (ours): page 0 is a header with a magic, the state of the file and
// what the index was built from (record count, the change counter the engine
// keeps in the .dbf header, the .dbf size and mtime, a fingerprint of the
// layout and of the tag set). Every tag is a B+ tree of 4 KiB pages whose
// entries are the key bytes followed by the record number big-endian, so
// that entries compare with memcmp and equal keys keep record order.
//
// Why a B+ tree: seeks and ordered walks cost a few page reads whatever the
// table size, an append or edit changes a few pages in place (no rewrite of
// the file), and opening costs one header read. Every page carries a
// checksum; a header marked "being written" (a writer died half way) or bound
// to another state of the table makes the index stale, and it is rebuilt.
#pragma once

#include "Bledy.h"
#include "Rekord.h"
#include "ZestawTagow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo::xbase::wewn {

enum class TypKlucza : uint32_t { Znakowy = 1, Liczbowy = 2, Data = 3, Logiczny = 4 };

inline constexpr int MaksDlugoscKlucza = 250;

struct Tag {
    std::string nazwa;
    TypKlucza typ = TypKlucza::Znakowy;
    int dlugosc = 0;
    bool polski = false;
    std::function<std::string(const Rekord&)> klucz;  // exactly `dlugosc` bytes
    uint64_t odcisk = 0;
};

// Binds a tag set to a table layout; throws BladPola when a field is missing.
std::vector<Tag> powiazTagi(const ZestawTagow& zestaw, const Struktura& s);
uint64_t odciskZestawu(const ZestawTagow& zestaw, const std::vector<Tag>& tagi);
// The key bytes a seek value stands for; character keys may be shorter than the tag (a prefix).
std::string kluczWyszukiwania(const Tag& tag, const WartoscKlucza& w, const std::string& plik);

// What the index was built from.
struct Powiazanie {
    uint32_t liczba = 0;
    uint64_t licznik = 0;
    uint64_t rozmiar = 0;
    int64_t sek = 0;
    int64_t nsek = 0;
    uint64_t struktura = 0;
    friend bool operator==(const Powiazanie&, const Powiazanie&) = default;
};

// The index cannot be trusted (damaged page, entry missing); the caller rebuilds it.
class BladIndeksu : public BladXbase {
public:
    using BladXbase::BladXbase;
};

class PlikIndeksu {
public:
    static constexpr uint32_t Strona = 4096;

    // Takes ownership of an open descriptor.
    PlikIndeksu(int fd, std::string sciezka);
    ~PlikIndeksu();
    PlikIndeksu(const PlikIndeksu&) = delete;
    PlikIndeksu& operator=(const PlikIndeksu&) = delete;

    int fd() const { return fd_; }
    const std::string& sciezka() const { return sciezka_; }

    // Reads page 0 again and drops every cached page. False when the file is
    // not an index of ours (foreign, short, damaged).
    bool czytajNaglowek();
    const std::string& zestaw() const { return nazwaZestawu_; }
    // The header read last is whole, clean, bound to `p` and built for these tags.
    bool zgodny(const Powiazanie& p, uint64_t odciskZestawu, const std::vector<Tag>& tagi) const;

    // Writes a fresh index of the given entries (per tag: key + record number,
    // unsorted, each `dlugosc + 4` bytes). The header stays marked as being
    // written until zapiszPowiazanie().
    void zbuduj(const std::vector<Tag>& tagi, uint64_t odciskZestawu, const std::string& nazwaZestawu,
                std::vector<std::vector<char>>& wpisy);
    // Marks the file as being written (before the first changed page).
    void oznaczZapis();
    // Clean header bound to the table's new state.
    void zapiszPowiazanie(const Powiazanie& p);

    // With `dalsze`: up to `ile` entries that follow the one found in its page, for a walk.
    std::optional<std::string> pierwszyNieMniejszy(int tag, std::string_view wpis, std::vector<std::string>* dalsze = nullptr,
                                                   size_t ile = 0);
    // Last entry below `wpis`; nullptr means the last entry of the tag.
    std::optional<std::string> ostatniMniejszy(int tag, const std::string* wpis);
    void wstaw(int tag, std::string_view wpis);
    void usun(int tag, std::string_view wpis);
    void uniewaznij();

private:
    struct TagPliku {
        std::string nazwa;
        uint32_t typ = 0;
        uint32_t dlugosc = 0;
        uint32_t korzen = 0;
        uint64_t odcisk = 0;
    };
    using Bajty = std::vector<unsigned char>;

    const Bajty& wczytaj(uint32_t nr, int tag);
    void zapiszStrone(uint32_t nr, Bajty& b, bool doPamieci = true);
    uint32_t nowaStrona();
    void zapiszNaglowek();
    size_t dlWpisu(int tag) const;
    uint32_t pojLisc(int tag) const;
    uint32_t pojWezel(int tag) const;
    std::optional<std::string> pierwszyOd(int tag, uint32_t nr, std::string_view x, int glebokosc,
                                          std::vector<std::string>* dalsze, size_t ile);
    std::optional<std::string> ostatniPrzed(int tag, uint32_t nr, const std::string* x, int glebokosc);

    int fd_ = -1;
    std::string sciezka_;
    bool wazny_ = false;
    uint32_t stan_ = 1;
    uint32_t liczbaStron_ = 0;
    Powiazanie powiazanie_;
    uint64_t odciskZestawu_ = 0;
    std::string nazwaZestawu_;
    std::vector<TagPliku> tagi_;
    std::vector<std::unique_ptr<Bajty>> pamiec_;
    uint64_t odwiedzone_ = 0;  // pages visited by the current search
};

}  // namespace tessavo::xbase::wewn
