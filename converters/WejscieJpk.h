// The converters' input: the header text JPKVAT.txt (code page 1250, CR LF,
// 27 lines, 30 with purchases) and the rows of JPKVATSprzed.dbf /
// JPKVATZakupy.dbf (one layout, fields reached by name).
#pragma once

#include "Bledy.h"
#include "Money.h"
#include "Data.h"
#include "Tabela.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo::konwertery {

namespace fs = std::filesystem;

inline constexpr const char* PlikNaglowkaJpk = "JPKVAT.txt";
inline constexpr const char* PlikSprzedazyJpk = "JPKVATSprzed.dbf";
inline constexpr const char* PlikZakupowJpk = "JPKVATZakupy.dbf";

// JPKVAT.txt, every line as UTF-8 text (CR LF or LF; a UTF-8 BOM is accepted
// and then the text is taken as UTF-8). Numbers are checked where the file
// holds numbers; what a form needs beyond that (NIP, e-mail, office, period)
// its converter checks.
struct NaglowekJpk {
    fs::path plik;                  // where it was read from (for messages)
    std::vector<std::string> linie; // lines 1..27 or 1..30 as read (index 0 = line 1)

    const std::string& linia(int numer) const;  // 1-based; empty when absent

    fs::path sciezkaXml;       // line 1
    std::string nip;           // 2
    std::string regon;         // 3
    std::string rodzajPodatnika;  // 4: "0" natural person, "1" not
    std::string dataUrodzenia;    // 5: day number as text
    std::string imie, nazwisko, pelnaNazwa;  // 6, 7, 8
    std::string kodKraju, wojewodztwo, powiat, gmina, ulica, nrDomu, nrLokalu, miejscowosc, kodPocztowy,
        poczta;                // 9..18
    std::string email;         // 19
    std::string celZlozenia;   // 20
    int miesiac = 0;           // 21 (1..12)
    int rok = 0;               // 22
    std::string waluta;        // 23
    std::string kodUrzedu;     // 24
    int64_t liczbaSprzedazy = 0;   // 25
    Money podatekNalezny;          // 26 + 27
    std::string tekstPodatkuNaleznego;  // line 26 + "." + line 27, as the Part writes it
    bool zakupy = false;           // lines 28-30 present
    int64_t liczbaZakupow = 0;     // 28
    Money podatekNaliczony;        // 29 + 30
    std::string tekstPodatkuNaliczonego;
};

// The lines of an input text as UTF-8: code page 1250, or UTF-8 after a BOM;
// CR LF or LF. Throws BladKonwersji when the file cannot be read.
std::vector<std::string> CzytajLinieTekstu(const fs::path& plik);

// Reads and checks JPKVAT.txt. `czytajZakupy`: lines 28-30 are taken (when present).
// Throws BladKonwersji naming the file and line.
NaglowekJpk CzytajNaglowekJpk(const fs::path& plik, bool czytajZakupy = true);

// The flag fields of the input tables, in the order of the entry's code string
// after the 13 GTU flags.
inline constexpr std::array<const char*, 15> PolaFlagJpk = {
    "SW", "EE", "TP", "TT_WNT", "TT_D", "MR_T", "MR_UZ", "I_42", "I_63",
    "B_SPV", "B_SPV_DOST", "B_MPV_PROW", "MPP", "WSTO_EE", "IED"};

inline constexpr int PierwszeK = 10;
inline constexpr int OstatnieK = 50;

// One row of either table.
struct WierszJpk {
    uint32_t rekord = 0;        // record number in its table (1-based)
    xbase::Data dataSprzedazy;  // DATASPRZ
    xbase::Data dataWystawienia;  // DATAWYST
    std::string nrDokumentu;    // NRDOKUM
    std::string nazwa;          // NAZWANAB
    std::string adres;          // ADRESNAB
    std::string nr;             // NRNAB
    std::string kodKraju;       // KODKRAJUNA
    std::array<Money, OstatnieK - PierwszeK + 1> k{};  // K_10..K_50
    std::array<bool, 13> gtu{};     // GTU_01..GTU_13 holding "1"
    std::array<bool, 15> flagi{};   // PolaFlagJpk order, holding "1"
    std::string typDokumentu;   // TYPDOKUMEN
    std::string dokumentZakupu; // DOKUMENTZA
    Money sprzedazVatMarza;     // SPRZVAT_MA

    Money K(int n) const { return k[static_cast<size_t>(n - PierwszeK)]; }
    Money& K(int n) { return k[static_cast<size_t>(n - PierwszeK)]; }
    bool flaga(std::string_view pole) const;
};

// Most amount fields of an input table hold 0: a field whose bytes are those
// the engine writes for 0 (or blanks, which it reads as 0) is taken as 0
// without parsing. Each field is found by name at its first use and after
// that by the name's address and text.
class ZeraTabeli {
public:
    explicit ZeraTabeli(const xbase::Tabela& t) : t_(t) {}
    // Whether the N field `pole` of `r` holds 0 in those bytes; false for a
    // field the table lacks (the engine then tells it).
    bool zero(const xbase::Rekord& r, std::string_view pole);

private:
    struct Pole {
        const char* adres;
        std::string nazwa;
        int indeks;         // -1: no such N field
        std::string zero;   // the bytes of 0
    };
    const xbase::Tabela& t_;
    std::vector<Pole> pola_;
};

// Every row of a table, first to last, deleted records skipped. `polaV7`: the
// JPK_V7-only fields are read too (then the table must have them). A table
// that cannot be opened, a missing field, or a value that is not a number
// throws BladKonwersji naming the file, the record (and its document number
// when readable) and the field. The callback sees each row once.
void CzytajWierszeJpk(const fs::path& plik, bool polaV7, const std::function<void(const WierszJpk&)>& wiersz);
std::vector<WierszJpk> WczytajWierszeJpk(const fs::path& plik, bool polaV7);

}  // namespace tessavo::konwertery
