// The open year of the register window: its three tables prepared (made from
// the templates, indexed, staging tables of that year consumed) and the view
// of a month, a quarter or the whole year, optionally of one contractor.
#pragma once

#include "PolaRejestru.h"
#include "Rejestr.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tessavo::xbase {
class Rekord;
class Tabela;
struct ZestawTagow;
}

// A table of the year that cannot be used (damaged, foreign layout, staging
// that failed to append). The message is Polish and names the file.
class BladRokuRejestru : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends the staging table `poczekalnia` (j/p/n<YYYY>.dbf) to the yearly
// table `plik` once and deletes it only after the append is on disk and read
// back whole; nothing when it does not exist. A damaged staging table is left
// where it is, untouched. The caller holds the year's register lock. Throws
// BladRokuRejestru naming the file.
void DolaczPoczekalnie(const std::filesystem::path& plik, const std::filesystem::path& poczekalnia,
                       const tessavo::xbase::ZestawTagow& tagi, const char* tag);

// The staging table is there, or claimed by a workstation that may still be
// appending it: the year's register lock is to be waited for before reading.
bool PoczekalniaCzeka(const std::filesystem::path& poczekalnia);

// Holds one open year. A year that fails to open leaves the previous one open.
class RokRejestru {
public:
    // `biezacyRok`: the year the window was opened for (upper bound + 1).
    RokRejestru(const UstawieniaRejestru& u, int biezacyRok);
    ~RokRejestru();
    RokRejestru(const RokRejestru&) = delete;
    RokRejestru& operator=(const RokRejestru&) = delete;

    // Prepares and opens the year: false (nothing done) outside 2000 ..
    // BiezacyRok + 1. Missing N_reje/JpkFA/P_reje tables come from the
    // templates (each creation logged "... podczas przeglądania"), missing
    // indexes are rebuilt, staging j/p/n<YYYY>.dbf are appended once under the
    // year's register lock and deleted only after the whole append succeeded.
    // Damaged tables throw BladRokuRejestru before anything is written; the
    // previous year stays open.
    bool OtworzRok(int rok);

    bool Otwarty() const;
    int Rok() const;          // 0 when none is open
    int BiezacyRok() const;
    const UstawieniaRejestru& Ustawienia() const;

    std::filesystem::path PlikRejestru() const;   // N_reje<YY>.dbf of the open year
    std::filesystem::path PlikPozycji() const;    // P_reje<YY>.dbf
    std::filesystem::path PlikJpkFA() const;      // JpkFA<YY>.dbf
    // N_reje<YY>.dbf, opened on DATAWYST.
    tessavo::xbase::Tabela& Rejestr();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// One row of the view, read and computed once per refresh.
struct WierszRejestru {
    WpisRejestru Wpis;
    PolaRejestru Pola;
    // A field could not be read: the row is out of the totals, still deletable.
    bool Bledny = false;
};

// The text shown once per refresh when some entry cannot be read.
inline const QString TekstBlednegoZapisu = QStringLiteral("Błędny zapis w rejestrze. Proszę go usunąć.");

enum class WynikFiltruKontrahenta {
    Wlaczony,   // the view shows the entry's contractor
    Wylaczony,  // the filter was removed
    BrakNIP,    // the entry has no NIP: nothing changed, tell the user
};
inline const QString TekstBrakuNIP = QStringLiteral("Wybrany dokument nie ma numeru NIP kontrahenta.");

// The entries of the open year shown by the window, in DATAWYST order. Each
// row is computed once per refresh, while the filter's key range is read.
class WidokRejestru {
public:
    explicit WidokRejestru(RokRejestru& rok);
    ~WidokRejestru();

    // Month 1-12 (only its key range is read), or the whole year; with the
    // contractor filter on, only entries whose trimmed NIP equals it.
    void FiltrujMiesiac(int miesiac, bool calyRok);
    // The three months of quarter 1-4; no contractor filter.
    void FiltrujKwartal(int kwartal);
    // Re-reads the current filter (after a change, or on activation).
    void Odswiez();

    // Toggles the contractor filter from the entry in row `wiersz`, then
    // re-applies the last month filter.
    WynikFiltruKontrahenta PrzelaczFiltrKontrahenta(size_t wiersz);
    const QString& FiltrowanyKontrahent() const;   // trimmed NIP; empty: none
    const QString& NazwaFiltrowanego() const;      // NAZWA1 of the entry it came from

    size_t LiczbaWierszy() const;
    bool Pusty() const { return LiczbaWierszy() == 0; }
    const WierszRejestru& Wiersz(size_t i);
    // A stored field of row i as text (any field, for the hidden columns);
    // empty when it cannot be read.
    QString TekstPola(size_t i, const char* pole);
    std::optional<size_t> ZnajdzKlucz(int64_t klucz) const;

    // The row to make current at first show: the entry of `kluczPowrotu` when
    // found, else the last row (nullopt for an empty view); kluczPowrotu
    // becomes 0.
    std::optional<size_t> WierszPoczatkowy(int64_t& kluczPowrotu) const;

    // "Błędny zapis..." plus the record and field, once per refresh for the
    // first unreadable entry met so far; taken (emptied) by the call.
    QString WezBlad();

    RokRejestru& Rok() { return rok_; }

private:
    void Czytaj();
    std::unique_ptr<WierszRejestru> ZbudujWiersz(const tessavo::xbase::Rekord& r);
    RokRejestru& rok_;
    struct Impl;
    std::unique_ptr<Impl> d_;
};
