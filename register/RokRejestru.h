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
#include <functional>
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
// back whole; nothing when it does not exist. A damaged staging table (one
// with records past its count among them) is left where it is, untouched. The
// caller holds the year's register lock, `blokada`; what the register held is
// noted in its journal before the staging table is claimed, so a stop
// anywhere is finished by the next holder of the lock. A failure with nothing
// appended gives the staging table back its name. Throws BladRokuRejestru
// naming the file.
void DolaczPoczekalnie(const UstawieniaRejestru& u, const BlokadaRejestru& blokada, const std::filesystem::path& plik,
                       const std::filesystem::path& poczekalnia, const tessavo::xbase::ZestawTagow& tagi,
                       const char* tag);

// A staging append that stopped after the claim: the claimed file `przejeta`
// appended to `plik` from where it stopped (`przed`: the records `plik` held
// when it began; nullopt: told from the records at its end), then removed.
// Returns what was done, empty when there was nothing. Throws
// BladRokuRejestru naming the file when that cannot be done or told; the
// claimed file then stays as it is. Under the year's register lock.
QString DokonczDolaczanie(const std::filesystem::path& plik, const std::filesystem::path& przejeta,
                          const tessavo::xbase::ZestawTagow& tagi, const char* tag, std::optional<uint32_t> przed);
// The same for the claimed file of staging table `poczekalnia` (<staging>_dolaczana.dbf)
// with no journal (left by an earlier version).
QString DokonczPrzejetaPoczekalnie(const std::filesystem::path& plik, const std::filesystem::path& poczekalnia,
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

    // What the opening finished, undid or kept aside of writes stopped
    // part-way (DokonczPrzerwane), for the window to tell; empty: nothing.
    const QStringList& Dokonczone() const;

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

// One row of the view, read and computed once per refresh (its printed
// number when first asked for).
struct WierszRejestru {
    WpisRejestru Wpis;
    PolaRejestru Pola;
    // A field could not be read: the row is out of the totals, still deletable.
    bool Bledny = false;
};

// Totals of the rows of a view that are counted (see LiczonyWSumach).
struct SumyRejestru {
    tessavo::Money SumaNetto, SumaBrutto, SumaVAT, SumaPozostalo;
};

// What a refresh of one entry did to the rows: where its row was and where it
// is now (nullopt: not in the view); Calosc: the whole view was read again.
struct ZmianaWiersza {
    std::optional<size_t> Bylo, Jest;
    bool Calosc = false;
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
    // Re-reads one entry after a change of it alone (payment, gross, number,
    // marker, NIP, its items, its deletion): its row rebuilt and put in its
    // place, or taken out when it left the filter (deleted, another month,
    // another contractor); the totals adjusted by the difference. Rows and
    // totals are what Odswiez() would give; when that cannot be told from the
    // one entry (a key the tag computes otherwise than from plain numbers) the
    // whole view is read again. `przed` is called before the rows change.
    ZmianaWiersza OdswiezWpis(uint32_t rekord, const std::function<void(const ZmianaWiersza&)>& przed = {});
    // The row of a record; nullopt when the view does not show it.
    std::optional<size_t> WierszRekordu(uint32_t rekord) const;
    // Totals of the rows, kept with them.
    const SumyRejestru& Sumy() const;

    // Toggles the contractor filter from the entry in row `wiersz`, then
    // re-applies the last month filter.
    WynikFiltruKontrahenta PrzelaczFiltrKontrahenta(size_t wiersz);
    const QString& FiltrowanyKontrahent() const;   // trimmed NIP; empty: none
    const QString& NazwaFiltrowanego() const;      // NAZWA1 of the entry it came from

    size_t LiczbaWierszy() const;
    bool Pusty() const { return LiczbaWierszy() == 0; }
    const WierszRejestru& Wiersz(size_t i);
    // The row without its printed number made (Pola.NrFakt may be empty): for
    // totals and look-ups, which a whole year's view makes no numbers for.
    const WierszRejestru& WierszDoSum(size_t i) const;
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
    // On the DATAWYST tag; false once more than `limit` rows were read.
    bool CzytajTagiem(tessavo::xbase::Tabela& t, const std::vector<int>& miesiace, size_t limit);
    // One pass in record order, ordered here as the tag orders; false when
    // the tag's key of some record cannot be made.
    bool CzytajPoKolei(tessavo::xbase::Tabela& t, const std::vector<int>& miesiace);
    // Entries of the months in the year, told from a few evenly spaced records.
    size_t Oszacuj(tessavo::xbase::Tabela& t, const std::vector<int>& miesiace);
    bool PasujeDoFiltru(const tessavo::xbase::Rekord& r) const;
    void Dolicz(const WierszRejestru& w, int znak);
    std::unique_ptr<WierszRejestru> ZbudujWiersz(const tessavo::xbase::Rekord& r);
    RokRejestru& rok_;
    struct Impl;
    std::unique_ptr<Impl> d_;
};
