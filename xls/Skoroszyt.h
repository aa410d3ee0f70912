// Excel 97-2003 workbooks (BIFF8): the exports' spreadsheets ("eksport.xls",
// "ArkuszSpisu.xls"). Texts come in as UTF-8 and are stored as Unicode strings;
// numbers as IEEE doubles; dates as the 1900-system serial numbers.
//
// Rows and columns count from 0. A cell written twice keeps the last value.
#pragma once

#include "Money.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessavo::xls {

enum class Poziomo { Ogolne, Lewo, Srodek, Prawo };
enum class Pionowo { Gora, Srodek, Dol };
enum class Linia { Brak, Cienka, Srednia };

// Colours are indices 1..56 of the standard palette, numbered as spreadsheet
// programs number them: 1 black, 2 white, 3 red, 6 yellow, 24 lavender
// (#CCCCFF), 36 light yellow (#FFFF99), 40 tan (#FFCC99)...
inline constexpr int KolorCzarny = 1;

struct Ramka {
    Linia lewa = Linia::Brak;
    Linia prawa = Linia::Brak;
    Linia gorna = Linia::Brak;
    Linia dolna = Linia::Brak;
    int kolor = KolorCzarny;

    static Ramka wszystkie(Linia linia, int kolor = KolorCzarny) { return {linia, linia, linia, linia, kolor}; }
    friend bool operator==(const Ramka&, const Ramka&) = default;
    friend auto operator<=>(const Ramka&, const Ramka&) = default;
};

struct Styl {
    std::string czcionka = "Arial";
    double rozmiar = 10;  // points
    bool pogrubiona = false;
    bool kursywa = false;
    Poziomo poziomo = Poziomo::Ogolne;
    Pionowo pionowo = Pionowo::Dol;
    bool zawijaj = false;
    int wypelnienie = 0;  // solid fill in that palette colour; 0: none
    Ramka ramka;
    // A built-in format ("General", "0", "0.00", "#,##0", "#,##0.00", "0%",
    // "0.00%", "0.00E+00", "@") or any custom one ("dd.mm.yyyy", "#,##0.0000").
    std::string format = "General";

    friend bool operator==(const Styl&, const Styl&) = default;
    friend auto operator<=>(const Styl&, const Styl&) = default;
};

// Serial number of a day (1 = 1 January 1900, with the spreadsheet's
// fictitious 29 February 1900). Throws std::invalid_argument for a date that
// is not a real day or lies before 1900.
double NumerDaty(int rok, int miesiac, int dzien);
// Fraction of a day.
double NumerCzasu(int godzina, int minuta, int sekunda);

class Skoroszyt;

class Arkusz {
public:
    const std::string& nazwa() const { return nazwa_; }

    // Width in characters of the default font (0..255).
    void szerokoscKolumny(int kolumna, double znaki);
    // Height in points (0..409).
    void wysokoscWiersza(int wiersz, double punkty);
    // The format of the whole row, its empty cells included.
    void stylWiersza(int wiersz, const Styl& styl);

    // Throw std::out_of_range outside 65536 rows x 256 columns. Texts longer
    // than 32767 UTF-16 units are cut; invalid UTF-8 becomes U+FFFD.
    void tekst(int wiersz, int kolumna, std::string_view utf8, const Styl& styl = {});
    void liczba(int wiersz, int kolumna, double wartosc, const Styl& styl = {});
    // The exact decimal value as the nearest double.
    void kwota(int wiersz, int kolumna, Money wartosc, const Styl& styl = {});
    // A date number; give the style a date format ("dd.mm.yyyy").
    void data(int wiersz, int kolumna, int rok, int miesiac, int dzien, const Styl& styl);
    // An empty cell with a format (borders, fill).
    void pusta(int wiersz, int kolumna, const Styl& styl);
    // Formula cells, stored with the value they give so that a reader that does
    // not calculate sees it too. References are relative, as typed. The product
    // of two cells (=C11*E11):
    void iloczyn(int wiersz, int kolumna, int w1, int k1, int w2, int k2, double wartosc, const Styl& styl = {});
    // The sum of the area from (w1, k1) to (w2, k2) (=SUM(F11:F13)).
    void suma(int wiersz, int kolumna, int w1, int k1, int w2, int k2, double wartosc, const Styl& styl = {});

private:
    friend class Skoroszyt;
    // 16 bytes a cell: a year's export holds millions of them.
    struct Komorka {
        enum class Rodzaj : uint8_t { Pusta, Liczba, Tekst, Formula };
        double liczba = 0;    // a formula's value too
        uint32_t indeks = 0;  // a text's number in the workbook's pool; a formula's in formuly_
        uint16_t xf = 0;
        uint8_t kolumna = 0;
        Rodzaj rodzaj = Rodzaj::Pusta;
    };
    static_assert(sizeof(Komorka) == 16);
    struct Wiersz {
        int wysokosc = -1;  // twips; -1: default
        int xf = -1;        // -1: not formatted
    };

    Arkusz(Skoroszyt* skoroszyt, std::string nazwa) : skoroszyt_(skoroszyt), nazwa_(std::move(nazwa)) {}
    Komorka& komorka(int wiersz, int kolumna, const Styl& styl);

    Skoroszyt* skoroszyt_;
    std::string nazwa_;
    // the cells of each row, by column; a row written in full is trimmed to
    // its size when the next one begins
    std::vector<std::vector<Komorka>> komorki_;
    int ostatniWiersz_ = -1;
    std::vector<std::string> formuly_;  // the parsed formulas' tokens
    std::map<int, Wiersz> wiersze_;
    std::map<int, int> kolumny_;  // width in 1/256 of a character
};

class Skoroszyt {
public:
    Skoroszyt();
    ~Skoroszyt();
    Skoroszyt(const Skoroszyt&) = delete;
    Skoroszyt& operator=(const Skoroszyt&) = delete;

    // A new sheet at the end. Names: 1..31 characters, none of []:*?/\ ,
    // unique ignoring ASCII letter case; else std::invalid_argument.
    Arkusz& dodajArkusz(const std::string& nazwa);
    Arkusz& arkusz(size_t indeks) { return *arkusze_.at(indeks); }
    size_t liczbaArkuszy() const { return arkusze_.size(); }

    // Registers a number format ahead of use (it is stored even when no cell uses it).
    void dodajFormat(const std::string& format);

    // The whole file (compound file with the "Workbook" stream).
    std::string bajty() const;
    // Written beside and renamed into place; std::runtime_error naming the file on failure.
    void zapisz(const std::filesystem::path& sciezka) const;

private:
    friend class Arkusz;
    int indeksXF(const Styl& styl);
    int indeksFormatu(const std::string& format);
    int znajdzFormat(const std::string& format) const;
    // The text's number in the pool, added when new.
    uint32_t tekstWPuli(std::u16string_view tekst);
    // The Workbook stream.
    std::string strumien() const;

    struct Czcionka {
        std::string nazwa;
        int wysokosc;  // twips
        bool pogrubiona, kursywa;
        friend auto operator<=>(const Czcionka&, const Czcionka&) = default;
    };
    struct SkrotStylu {
        size_t operator()(const Styl& s) const;
    };
    std::vector<std::unique_ptr<Arkusz>> arkusze_;
    std::vector<Styl> style_;           // user XFs from index 16
    std::unordered_map<Styl, int, SkrotStylu> indeksyStylow_;
    std::vector<Czcionka> czcionki_;    // user fonts from index 5
    std::map<Czcionka, int> indeksyCzcionek_;
    std::vector<std::string> formaty_;  // custom formats from index 164
    // Every distinct text once, in blocks that never move.
    std::vector<std::unique_ptr<char16_t[]>> blokiTekstow_;
    char16_t* wolnyZnak_ = nullptr;
    size_t wolneWBloku_ = 0;
    std::vector<std::u16string_view> teksty_;
    std::unordered_map<std::u16string_view, uint32_t> indeksyTekstow_;
};

}  // namespace tessavo::xls
