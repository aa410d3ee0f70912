/*
 * Wraps one byte stream in a compound file of 512-byte sectors: header, data, one directory
 * sector, FAT sectors and, for large streams, DIFAT sectors. OprawPlikZlozony() pads the stream,
 * works out how many table sectors are needed, then builds the header and the tail around data it
 * leaves in the caller's string. PlikZlozony() calls it and joins the three pieces. Sector numbers
 * start at 0 right after the header, so the data begins at sector 0 and the other parts follow in
 * the order they are written.
 */
#include "PlikZlozony.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tessavo::xls {

namespace {

constexpr uint32_t Wolny = 0xFFFFFFFF;      // FREESECT, also NOSTREAM
constexpr uint32_t KoniecLancucha = 0xFFFFFFFE;
constexpr uint32_t SektorFAT = 0xFFFFFFFD;
constexpr uint32_t SektorDIFAT = 0xFFFFFFFC;
constexpr size_t Sektor = 512;
constexpr size_t MinimalnyStrumien = 4096;
constexpr size_t WpisowWNaglowku = 109;
constexpr size_t WpisowWSektorze = Sektor / 4;

void u16(std::string& b, size_t pos, uint16_t v)
{
    // Low byte first whatever the host's byte order; the position must lie inside the already
    // sized buffer, since nothing is appended.
    b[pos] = static_cast<char>(v & 0xFF);
    b[pos + 1] = static_cast<char>(v >> 8);
}

void u32(std::string& b, size_t pos, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[pos + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One 128-byte directory entry.
std::string Wpis(std::u16string_view nazwa, uint8_t typ, uint32_t dziecko, uint32_t start, uint32_t rozmiar)
{
    std::string w(128, '\0');
    for (size_t i = 0; i < nazwa.size(); ++i) u16(w, 2 * i, static_cast<uint16_t>(nazwa[i]));
    // The stored length is in bytes and counts a terminating zero: "Workbook" gives 2 * (8 + 1) =
    // 18. The 31-character limit on stream names keeps name and terminator within the 64 bytes
    // before this field.
    u16(w, 64, static_cast<uint16_t>(nazwa.empty() ? 0 : 2 * (nazwa.size() + 1)));
    w[66] = static_cast<char>(typ);
    w[67] = typ ? 1 : 0;  // black: a tree of one node is trivially balanced
    u32(w, 68, Wolny);
    u32(w, 72, Wolny);
    u32(w, 76, dziecko);
    u32(w, 116, start);
    u32(w, 120, rozmiar);
    return w;
}

}  // namespace

std::string PlikZlozony(std::string_view nazwaStrumienia, std::string dane)
{
    // Must run before the sizes below are read, because it pads `dane` in place to whole sectors.
    const OprawaPlikuZlozonego o = OprawPlikZlozony(nazwaStrumienia, dane);
    std::string wynik;
    wynik.reserve(o.naglowek.size() + dane.size() + o.koniec.size());
    wynik += o.naglowek;
    wynik += dane;
    wynik += o.koniec;
    return wynik;
}

OprawaPlikuZlozonego OprawPlikZlozony(std::string_view nazwaStrumienia, std::string& dane)
{
    if (nazwaStrumienia.empty() || nazwaStrumienia.size() > 31) throw std::invalid_argument("Nieprawidłowa nazwa strumienia");
    if (dane.size() > 0x7FFFFFFFu) throw std::length_error("Strumień skoroszytu jest za duży");
    if (dane.size() < MinimalnyStrumien) dane.resize(MinimalnyStrumien, '\0');
    // Taken after the padding to 4096 but before the padding to a full sector, so the directory
    // records the stream's length and not the space it occupies: 5000 bytes are recorded as 5000
    // but fill ten sectors, 5120 bytes.
    const uint32_t rozmiar = static_cast<uint32_t>(dane.size());
    dane.resize((dane.size() + Sektor - 1) / Sektor * Sektor, '\0');

    const size_t n = dane.size() / Sektor;  // stream sectors
    const size_t katalog = n;               // one directory sector
    size_t f = 1, d = 0;
    // The FAT must also describe its own sectors and those of the DIFAT, so the counts are
    // recomputed until they stop changing. With n = 127, one FAT sector makes 129 sectors, which
    // needs two; two make 130, which still fits in two, and the loop ends.
    for (;;) {
        const size_t wszystkie = n + 1 + f + d;
        const size_t nf = (wszystkie + WpisowWSektorze - 1) / WpisowWSektorze;
        // The header lists the first 109 FAT sectors; the rest go into DIFAT sectors, 127 to each
        // because the last slot links to the next one. The division rounds up.
        const size_t nd = nf > WpisowWNaglowku ? (nf - WpisowWNaglowku + WpisowWSektorze - 2) / (WpisowWSektorze - 1) : 0;
        if (nf == f && nd == d) break;
        f = nf;
        d = nd;
    }
    const size_t pierwszyFAT = n + 1;
    const size_t pierwszyDIFAT = pierwszyFAT + f;

    // Whole sectors of entries, preset to free, so the slots past the last used sector need no
    // further work.
    std::vector<uint32_t> fat(f * WpisowWSektorze, Wolny);
    // Data sectors lie in sequence, so each entry points to the next number and the last one ends
    // the chain.
    for (size_t i = 0; i < n; ++i) fat[i] = i + 1 < n ? static_cast<uint32_t>(i + 1) : KoniecLancucha;
    fat[katalog] = KoniecLancucha;
    for (size_t i = 0; i < f; ++i) fat[pierwszyFAT + i] = SektorFAT;
    for (size_t i = 0; i < d; ++i) fat[pierwszyDIFAT + i] = SektorDIFAT;

    std::string naglowek(Sektor, '\0');
    const unsigned char podpis[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i) naglowek[i] = static_cast<char>(podpis[i]);
    u16(naglowek, 24, 0x003E);  // minor version
    u16(naglowek, 26, 0x0003);  // major version 3
    u16(naglowek, 28, 0xFFFE);  // little-endian
    u16(naglowek, 30, 9);       // 512-byte sectors
    u16(naglowek, 32, 6);       // 64-byte mini sectors
    u32(naglowek, 44, static_cast<uint32_t>(f));
    u32(naglowek, 48, static_cast<uint32_t>(katalog));
    u32(naglowek, 56, static_cast<uint32_t>(MinimalnyStrumien));
    u32(naglowek, 60, KoniecLancucha);  // no mini FAT
    u32(naglowek, 68, d ? static_cast<uint32_t>(pierwszyDIFAT) : KoniecLancucha);
    u32(naglowek, 72, static_cast<uint32_t>(d));
    // The 109 slots fill the header exactly, from byte 76 to byte 512.
    for (size_t i = 0; i < WpisowWNaglowku; ++i)
        u32(naglowek, 76 + 4 * i, i < f ? static_cast<uint32_t>(pierwszyFAT + i) : Wolny);

    std::string wynik;
    wynik.reserve(Sektor * (1 + f + d));

    std::u16string nazwa;
    // Bytes are widened one by one, not decoded as UTF-8; the unsigned cast keeps values from 0x80
    // up from being sign-extended.
    for (char c : nazwaStrumienia) nazwa.push_back(static_cast<unsigned char>(c));
    // Child 1 is the index of the stream entry appended next, so the order of these two entries
    // matters. The root has no mini stream, hence the empty chain.
    std::string kat = Wpis(u"Root Entry", 5, 1, KoniecLancucha, 0);
    kat += Wpis(nazwa, 2, Wolny, n ? 0 : KoniecLancucha, rozmiar);
    while (kat.size() < Sektor) kat += Wpis(u"", 0, Wolny, 0, 0);
    wynik += kat;

    std::string s(Sektor, '\0');
    // One buffer serves for all FAT sectors: fat.size() is a multiple of 128, so each pass
    // overwrites every slot before the sector is appended.
    for (size_t i = 0; i < fat.size(); ++i) {
        u32(s, (i % WpisowWSektorze) * 4, fat[i]);
        if (i % WpisowWSektorze == WpisowWSektorze - 1) wynik += s;
    }
    // DIFAT sectors: 127 FAT sector numbers each, then the next DIFAT sector
    size_t k = WpisowWNaglowku;
    // k carries on across sectors from entry 109, where the header's list stopped; slots beyond
    // the last FAT sector are marked free.
    for (size_t i = 0; i < d; ++i) {
        std::string t(Sektor, '\0');
        for (size_t j = 0; j < WpisowWSektorze - 1; ++j, ++k)
            u32(t, 4 * j, k < f ? static_cast<uint32_t>(pierwszyFAT + k) : Wolny);
        u32(t, Sektor - 4, i + 1 < d ? static_cast<uint32_t>(pierwszyDIFAT + i + 1) : KoniecLancucha);
        wynik += t;
    }
    return {std::move(naglowek), std::move(wynik)};
}

}  // namespace tessavo::xls
