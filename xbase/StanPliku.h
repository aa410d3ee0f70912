// What a table's file says of itself, read from its header and the file
// system without opening it as a table (no lock, no layout): cheap enough for
// a window to ask at every activation whether another process changed it.
//
// Size and change time alone cannot tell: a record changed in place keeps the
// size, and a share may keep change times to a second or two. The engine
// counts every change it writes in the header (bytes 20..27 of the 32-byte
// header, beside the record count in bytes 4..7), so two states of one file
// with the same counter hold the same records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tessavo::xbase {

struct StanPliku {
    bool jest = false;            // the file could be opened
    bool naglowek = false;        // its header was read: the four fields below hold
    uint32_t liczbaRekordow = 0;
    uint64_t licznikZmian = 0;
    uint32_t dlugoscNaglowka = 0, dlugoscRekordu = 0;
    uint64_t rozmiar = 0;
    int64_t czasSekundy = 0, czasNanosekundy = 0;  // last change of the file
    // a table rebuilt beside the old one and renamed into place is another file
    uint64_t urzadzenie = 0, wezel = 0;
    bool operator==(const StanPliku&) const = default;
};

// Never throws: a file that cannot be opened gives jest false, one too short
// for a header naglowek false.
StanPliku stanPliku(const std::filesystem::path& plik);

// How many changes the engine wrote to the file from `przed` to `po`; nullopt
// when that cannot be told: either state without a header, another file in
// its place, or a counter that went back.
std::optional<uint64_t> zmianyMiedzy(const StanPliku& przed, const StanPliku& po);

}  // namespace tessavo::xbase
