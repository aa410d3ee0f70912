// Copying a range of days of the register into another month or year, and the
// entry typed in by hand. Both write through the one writer of posting
// (ZapiszDokument): a document's items and JPK_FA rows before its header,
// under a key no table of the year holds.
#pragma once

#include "Money.h"
#include "Rejestr.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

// A copy refused before anything was written; the message is for the user.
class OdmowaKopiowania : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline const QString TekstInnegoMiesiaca = QStringLiteral("Dokumenty można kopiować tylko na inne miesiące.");

struct ParametryKopiowania {
    int OdDnia = 1, DoDnia = 31;
    int Miesiac = 1, Rok = 0;       // target
    int64_t PierwszyNumer = 0;
    bool NaOstatniDzien = false;    // KopiujRidozizNaOstatniDzienMiesiaca
};

struct WynikKopiowania {
    std::vector<int64_t> Klucze;    // the copies' keys, in the order of the view
    QStringList Bledy;              // one per copy whose target date is impossible
};

// Copies the entries `kluczeWidoku` (the view of year `rokZrodla`, in its
// order; a key listed twice stands for the two headers that share it) that lie in the day range, have a NUMER and are no correcting
// documents, into the target month, numbered from PierwszyNumer. Holds both
// years' register locks (ascending), reads every source first, refuses with
// OdmowaKopiowania when a new number is taken in its period, then writes each
// copy; a failure removes the copies already written and is rethrown.
WynikKopiowania KopiujDokumenty(const UstawieniaRejestru& u, int rokZrodla, const std::vector<int64_t>& kluczeWidoku,
                                const ParametryKopiowania& p, const QDateTime& chwila = QDateTime::currentDateTime());

// One row of the manual entry's VAT summary.
struct WierszWpisu {
    QString Stawka;                 // "zw", "np", "0", "3" ... "23"
    tessavo::Money Netto, Brutto;
    bool BruttoZmienione = false;   // false: the gross is the one proposed from the net
};

struct DaneWpisu {
    int64_t Numer = 1;              // NUMER, or NUMERPAR for a receipt
    bool Paragon = false;
    QDate DataWystawienia, DataSprzedazy;
    QString Nazwa1, Nazwa2, Nazwa3, NIP, Adres;
    QString NazwaSprzedawcy1, NIPSprzedawcy;
    std::vector<WierszWpisu> Wiersze;
    bool Korekta = false;
    QString Waluta, Platnosc;
    int Dni = 0;
    tessavo::Money Zaplacono;
};

// The rate codes with a register bucket, in the dialog's order.
const QStringList& StawkiWpisu();
// Per-rate buckets of the rows: NETTO_ZW, NETTO_NIEP, NETTO_0, NETTO_r and
// KOREKTA_r (gross - net x (1 + r/100); a row whose gross was left as proposed adds 0).
struct SumyWpisu {
    tessavo::Money NettoZW, NettoNP, Netto0;
    std::array<tessavo::Money, 8> Netto{}, Korekta{};   // by StawkiRejestru
};
SumyWpisu PoliczWpis(const std::vector<WierszWpisu>& wiersze);

// The number the manual entry proposes for an issue date: the next after the
// last one of its numbering period (receipts: theirs, corrections: theirs
// when numbered apart).
int64_t NastepnyNumerWpisu(const UstawieniaRejestru& u, const QDate& dataWystawienia, bool paragon, bool korekta);
// Why the entry's number is refused (another entry of its period has it, as
// copying refuses); empty when it is free.
QString OdmowaNumeruWpisu(const UstawieniaRejestru& u, const DaneWpisu& d);

// Appends the entry to the register of `rokOtwarty` (the issue date must lie
// in it, else std::invalid_argument; a number taken in its period: under the
// register lock, OdmowaKopiowania with OdmowaNumeruWpisu's text); returns its KLUCZ.
int64_t DodajWpis(const UstawieniaRejestru& u, int rokOtwarty, const DaneWpisu& d,
                  const QDateTime& chwila = QDateTime::currentDateTime());
