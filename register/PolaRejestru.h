// What a user reads in the register but the table does not store: the
// document number as printed, VAT and gross per rate, the totals, the amount
// remaining, the paid flag and the due date of an entry, and the line values
// of a register item. One function of (entry, open year, settings), used by
// the register window, statements, exports and the JPK files alike.
#pragma once

#include "Money.h"
#include "Rejestr.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>

namespace tessavo::xbase {
class Rekord;
}

// The rates with their own NETTO_r, KOREKTA_r and D_VAT_r fields, in the
// order of the arrays below.
inline constexpr std::array<int, 8> StawkiRejestru{3, 5, 6, 7, 8, 12, 22, 23};

// The stored fields of a register entry the calculated fields and the totals
// read (plus the few the views and filters need).
struct WpisRejestru {
    uint32_t Rekord = 0;  // record number in N_reje<YY>.dbf
    int64_t KLUCZ = 0;
    int MIESIAC = 0, DZIEN = 0, TERMIN = 0;
    QDate DATASPRZ;       // null: empty or impossible
    int64_t NUMER = 0, NUMERPAR = 0;
    QString NUMERFAKT, UWAGI, WALUTA, TYPDOKUMEN, NIP, NAZWA1;
    tessavo::Money NETTO_ZW, NETTO_NIEP, NETTO_0;
    std::array<tessavo::Money, 8> NETTO{}, KOREKTA{}, D_VAT{};  // by StawkiRejestru
    tessavo::Money D_BRUTTO, ZAPLACONO;
};

// Reads an entry. A field that cannot be read throws tessavo::xbase::PlikUszkodzony
// naming the file, the record and the field; a stored date that is no date
// (MIESIAC 13, 31.02) is not an error.
WpisRejestru CzytajWpisRejestru(const tessavo::xbase::Rekord& r);

// A correcting document: UWAGI, trimmed and upper-cased, is "KOR".
bool JestKorekta(const WpisRejestru& w);

struct PolaRejestru {
    QString NrFakt;                              // never cut
    tessavo::Money Netto;
    std::array<tessavo::Money, 8> VAT_r{};       // by StawkiRejestru
    std::array<tessavo::Money, 8> Brutto_r{};
    tessavo::Money VAT, Brutto, Pozostalo;
    bool CzyZaplacono = false;
    QDate dTermin;                               // null: the zero date
    bool Policzone = false;                      // false while LiczPolaRejestru is off
};

// The calculated fields of `w` in the register of year `rok` (the open year:
// due date and numbering date). Nothing is computed (Policzone false) while
// u.LiczPolaRejestru is off. Never throws on dates: an impossible one gives
// the zero date.
PolaRejestru PoliczPolaRejestru(const UstawieniaRejestru& u, const WpisRejestru& w, int rok);
// The two parts of it: every field but NrFakt (what the totals need), and
// NrFakt alone (empty while LiczPolaRejestru is off).
PolaRejestru PoliczKwotyRejestru(const UstawieniaRejestru& u, const WpisRejestru& w, int rok);
QString NumerRejestru(const UstawieniaRejestru& u, const WpisRejestru& w, int rok);

// VAT and gross of one rate from its net amount and correction, exact:
// (netto x stawka + 100 x korekta) rounded to whole grosze half away from zero.
tessavo::Money VATStawki(tessavo::Money netto, int stawka, tessavo::Money korekta);
tessavo::Money BruttoStawki(tessavo::Money netto, int stawka, tessavo::Money korekta);

// Line values of a register item (P_reje<YY>.dbf; the items window uses them too).
struct WartosciPozycjiRejestru {
    tessavo::Money Netto, Brutto;
};
struct PozycjaRejestru {
    double ILOSC = 0;
    tessavo::Money C_JEDN_NET;
    double UPUST = 0;
    QString VAT;                // rate code
    tessavo::Money WNETTO, KOREKBRUT;
};
WartosciPozycjiRejestru LiczPozycjeRejestru(const UstawieniaRejestru& u, const PozycjaRejestru& p);
// Reads the fields above from an item record (throws like CzytajWpisRejestru).
PozycjaRejestru CzytajPozycjeRejestru(const tessavo::xbase::Rekord& r);

// Marking of a grid row by its payment state. With the settlements program
// in charge (DoSollix and its executable present) nothing is marked.
enum class KolorWiersza { Zwykly, Czerwony, Zielony };
struct WygladWiersza {
    bool Pogrubiony = false;
    KolorWiersza Kolor = KolorWiersza::Zwykly;  // Zwykly also when WylaczKolorRejestr
};
WygladWiersza OznaczenieWiersza(const UstawieniaRejestru& u, const PolaRejestru& p);
