// The supplementary JPK_FA data of one register entry: one row of
// JpkFA<YY>.dbf per entry, found by DO_KLUCZ = the entry's KLUCZ.
#pragma once

#include "Money.h"
#include "Rejestr.h"

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace tessavo::xbase {
class Rekord;
}

// The fields of JpkFA<YY>.dbf under their own names. The dialogs keep texts
// within DlugoscPolaJpkFa; the table itself is wider.
struct DaneJpkFa {
    QString P_19A, P_19B, P_19C;           // basis of an exemption
    QString P_20A, P_20B;                  // enforcement body: name, address
    QString P_21A, P_21B, P_21C;           // tax representative: name, address, number
    QString P_22B, P_22C;                  // new means of transport: mileage, hours
    QString P_106E_3A;                     // margin scheme text
    QString PRZYCZYNAK;                    // reason of a correction
    QString NRFAKORYGO;                    // number of the corrected invoice
    QString OKRESFAKOR;                    // period of the corrected invoice
    tessavo::Money ZALZAPLATA;             // advance invoice: amount received
    tessavo::Money ZALPODATEK;             //   and the tax on it

    bool operator==(const DaneJpkFa&) const = default;
};

// Longest text each field of DaneJpkFa may hold ("P_19A" -> 100); 0 for a
// name that is no text field.
int DlugoscPolaJpkFa(const char* pole);

// A failure that ends the caller's action: a table that cannot be opened or
// written, a text longer than its field allows. Polish, names file or field.
class BladDanychJpkFa : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The data of one row of JpkFA<YY>.dbf, texts trimmed.
DaneJpkFa DaneJpkFaWiersza(const tessavo::xbase::Rekord& r);

// JpkFA<YY>.dbf of the year `rok` in the data folder.
QString PlikJpkFa(const UstawieniaRejestru& u, int rok);

// The data of the entry `klucz` of year `rok`: the last row of that key; all
// empty and 0 when there is none. A missing table shows "Brak pliku " + its
// path (PokazInformacje) and reads as none. A damaged table throws BladDanychJpkFa.
DaneJpkFa CzytajJpkFa(const UstawieniaRejestru& u, int rok, int64_t klucz);

// Overwrites every field of the last row of `klucz` (appending a row with that
// DO_KLUCZ when there is none). A missing table is made from the template
// "JpkFA" of the program folder first, so the edit is never dropped. Throws
// BladDanychJpkFa (nothing written) when a text is longer than its field allows.
void ZapiszJpkFa(const UstawieniaRejestru& u, int rok, int64_t klucz, const DaneJpkFa& dane);
