// The items of one register entry as the items window shows them (values by
// the register's item rule, purchase value and profit), the year's items
// table made ready with its staging table, and the three corrections of one
// item. Windowless: results come back, engine failures throw.
#pragma once

#include "Money.h"
#include "PolaRejestru.h"
#include "Rejestr.h"
#include "UtrzymanieRejestru.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// One item of an entry.
struct PozycjaWpisu {
    uint32_t Rekord = 0;                 // record number in P_reje<YY>.dbf
    PozycjaRejestru Pozycja;
    WartosciPozycjiRejestru Wartosci;    // Netto, Brutto by the item rule
    tessavo::Money ZAKUP;                // unit purchase price as stored
    tessavo::Money WartoscZakupu;        // ILOSC x ZAKUP to the grosz
    tessavo::Money Zysk;                 // Netto - WartoscZakupu
    // The other stored fields as shown: text trimmed, numbers with their own
    // decimals, logicals "T"/"N"; by field name, only those the table has.
    std::map<std::string, QString> Pola;
};

struct PozycjeWpisu {
    std::vector<PozycjaWpisu> Pozycje;   // in record order
    tessavo::Money SumaZysku;
};

// P_reje<YY>.dbf and p<YYYY>.dbf of the year in the data folder (the
// spelling found on disk, else the first one).
std::filesystem::path PlikPozycjiRejestru(const UstawieniaRejestru& u, int rok);
std::filesystem::path PlikPoczekalniPozycji(const UstawieniaRejestru& u, int rok);

enum class StanPozycjiRejestru {
    Gotowe,        // the items table is there, indexed, the staging items appended
    ZPoczekalni,   // there was none: the staging table became it (nothing to show now)
    Brak,          // neither exists
};
// Makes the year's items table ready to read. With the table there: its index
// rebuilt when missing, then the staging items appended once and deleted.
// Without it the staging table is renamed into its place. Both under the
// year's register lock, so two workstations take the staging items once.
StanPozycjiRejestru PrzygotujPozycjeRejestru(const UstawieniaRejestru& u, int rok);

// The items of entry `klucz` in the year's items table (which must exist).
PozycjeWpisu CzytajPozycjeWpisu(const UstawieniaRejestru& u, int rok, int64_t klucz);

// NrFakt + " dla " + NAZWA1 of the selected entry of the year's register;
// empty when the register or the entry is not there (or the key alone names
// more than one).
QString OpisWpisuRejestru(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis);

// ---- Corrections of one item -------------------------------------------------
// Each takes the year's register lock only while writing, re-checks the
// selected entry (OtworzWybranyWpis: its text comes back in Blad), re-reads
// the item by its record number (it must still be one of the entry's key) and
// writes its one field; the entry's header is not touched.

struct WynikKorekty {
    bool Zapisano = false;
    QString Blad;   // why nothing was written; empty when there was nothing to write
};
inline const QString TekstBrakuPozycji = QStringLiteral("Tej pozycji nie ma już w rejestrze.");

// ZAKUP = `cena` (four decimals).
WynikKorekty KorygujCeneZakupu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, uint32_t rekord,
                               tessavo::Money cena);
// KODJPK = the first four characters of `wybor`, trimmed and upper-cased;
// nothing when it is empty.
WynikKorekty KorygujKodJPK(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, uint32_t rekord,
                           const QString& wybor);
// TOWAR1 = `nazwa` up to 50 characters; a character outside code page 1250 is
// refused with a message naming TOWAR1.
WynikKorekty KorygujNazweTowaru(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, uint32_t rekord,
                                const QString& nazwa);
inline constexpr int SzerokoscTOWAR1 = 50;
