// A register entry handed back to the main window: its items copied to a
// working table, its header collected into one record, the description of the
// document a correction refers to, and the seller it was issued by. Nothing
// here writes the register; the main window takes the record through its own
// interface.
#pragma once

#include "JpkFa.h"
#include "Money.h"
#include "Rejestr.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>

// A table that cannot be read (missing register, damaged or foreign file).
// The message is Polish and names the file.
class BladPowrotu : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The seller a document was issued by, from the contractors table.
struct SprzedawcaZRejestru {
    QString Nazwa1, Nazwa2, Nazwa3, NIP, Adres, Bank, Konto, Telefony, MiejsceWystawienia, Osoba;
    bool operator==(const SprzedawcaZRejestru&) const = default;
};

// What the register passes to the main window. A reuse or quick reprint
// passes the "R" values, a correction the "K" ones; what a kind does not pass
// is left as read and ignored by the main window.
struct DokumentZRejestru {
    bool Korekta = false;

    // buyer, payment, person, marker, currency
    QString Nazwa1, Nazwa2, Nazwa3, NIP, Adres;
    QString Platnosc;
    int Termin = 0;
    tessavo::Money Zaplacono;  // R
    QString Osoba, Znacznik, Waluta;
    QString Komentarz;  // R
    QString PlatNazwa1, PlatNazwa2, PlatNazwa3, PlatAdres, PlatNIP;
    bool Odbiorca = false;

    // dates and numbers (R): passed only when Daty is set
    bool Daty = false;
    QDate DataWystawienia;  // null: the stored date is no date
    QDate DataSprzedazy;
    int64_t Numer = 0, NumerPar = 0;

    // JPK_FA flags
    bool P_16 = false, P_17 = false, P_18 = false, P_18A = false, DTUPTK = false;
    bool P_19 = false, P_20 = false, P_21 = false, P_23 = false, P_106E_2 = false, P_106E_3 = false;
    std::optional<QDate> P_22A;  // only a real date of first use

    QString RodzajFakt;  // "KOREKTA" for a correction
    QString KodyGTU;     // R, as stored
    bool FakturaDoParagonu = false, DokumentWewnetrzny = false, FakturaVATRR = false;  // R
    DaneJpkFa Jpk;  // the texts always; the correction data of the row for R

    // R: the seller, only when the entry was issued by another one found in the contractors
    std::optional<SprzedawcaZRejestru> Sprzedawca;

    // the corrected document (K); empty and 0 for R
    QString OpisKorygowanego;
    tessavo::Money NettoKorygowanego, VATKorygowanego;
    int64_t KluczKorygowanego = 0;
    int RokKorygowanego = 0;

    double Upust = 0;  // UPUST of the entry's last item

    // read from the entry, for the commands themselves
    int64_t KLUCZ = 0;
    QString NrFakt, SprzNazwa1, Dopis1, Dopis2;
    bool JestKorekta = false;
};

// The entry `klucz` of year `rok` with every value read, dates and numbers
// included (Daty false), the JPK_FA row read. Throws BladPowrotu when the
// register, the entry or its JPK_FA row cannot be read.
DokumentZRejestru CzytajDokumentZRejestru(const UstawieniaRejestru& u, int rok, int64_t klucz);
// Keeps only what the kind passes: a correction ("Z" or "K") the K values with
// the description of the corrected document, a reuse the R values with the
// corrected document cleared.
void OgraniczDoRodzaju(DokumentZRejestru& d, int rok, QChar rodzaj);

// NrFakt + " z dnia " + issue date + " - data sprzedaży: " + sale date, "_"
// appended for a price correction; empty when the issue date is no date.
QString OpisDokumentuKorygowanego(const QString& nrFakt, const QDate& wystawiona, const QDate& sprzedana,
                                  bool cenowa);

// The first contractor of `kontrah` (in NAZWA1 order) whose NAZWA1 equals
// `nazwa`, both trimmed, A-Z compared without case. Throws BladPowrotu when
// the table cannot be read.
std::optional<SprzedawcaZRejestru> ZnajdzSprzedawce(const std::filesystem::path& kontrah, const QString& nazwa);

// The entry's items copied to `plik` (replaced), each WNETTO of 0 given its
// computed line value in the copy only; `upust` = UPUST of the last item.
// False (nothing written) when the year's items table does not exist. A
// damaged or foreign items table throws BladPowrotu. The copy is built beside
// `plik` and renamed into place.
bool KopiujPozycje(const UstawieniaRejestru& u, int rok, int64_t klucz, const std::filesystem::path& plik,
                   double& upust);

// "Dopisz.txt" rewritten from DOPIS1/DOPIS2, then replaced by the entry's
// archived note dopisz/<YY><KLUCZ>.txt of the data folder when there is one.
void ZapiszDopiszZRejestru(const UstawieniaRejestru& u, const std::filesystem::path& dopisz, int rok,
                           int64_t klucz, const QString& dopis1, const QString& dopis2);
