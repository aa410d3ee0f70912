// Small files of the data folder: the counters "NumerKP.txt" and
// "OstTowar.txt" (decimal text, no line end), recent-value lists, and the
// whole-file copy and size used across the program.
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>

// A counter file that cannot be read as a number, locked or written.
class BladLicznika : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The next cash-receipt number: 0 on a missing file (which then holds 1),
// otherwise the stored number, leaving that number + 1. The read and the
// write are one step under an exclusive lock, so two workstations never get
// the same number. Throws BladLicznika.
qint64 PobierzNumerKP();
// Throws BladLicznika.
void ZapiszNumerKP(qint64 numer);

// The highest goods code; 0 when the file does not exist. Throws BladLicznika
// when the file holds no number.
qint64 OstatniTowar();
// Throws BladLicznika.
void ZapiszOstatniTowar(qint64 numer);

// Holds the goods counter for this workstation while a new code is taken and
// stored (OstatniTowar ... ZapiszOstatniTowar), so another workstation waits.
// The two routines may be called while it is held.
class BlokadaOstatniegoTowaru {
public:
    BlokadaOstatniegoTowaru();
    ~BlokadaOstatniegoTowaru();
    BlokadaOstatniegoTowaru(const BlokadaOstatniegoTowaru&) = delete;
    BlokadaOstatniegoTowaru& operator=(const BlokadaOstatniegoTowaru&) = delete;

    // False when the lock could not be had (the data folder is missing or read-only).
    bool zablokowana() const;

private:
    std::unique_ptr<class TrzymanieLicznika> t_;
};

// Holds the cash-receipt counter for the whole issue of a receipt
// (PobierzNumerKP ... ZapiszNumerKP) without waiting: zablokowana() is false
// when another workstation is issuing one. The two routines may be called
// while it is held.
class BlokadaNumeruKP {
public:
    BlokadaNumeruKP();
    ~BlokadaNumeruKP();
    BlokadaNumeruKP(const BlokadaNumeruKP&) = delete;
    BlokadaNumeruKP& operator=(const BlokadaNumeruKP&) = delete;

    bool zablokowana() const;
    // Not had because someone else issues a receipt (not because the lock
    // file cannot be used).
    bool zajeta() const;

private:
    std::unique_ptr<class TrzymanieLicznika> t_;
};

// Puts the trimmed value first in a list of at most 30 lines (code page 1250,
// CR LF) unless a line already holds it; a blank value changes nothing.
// False when the file could not be written.
bool DopiszDoHistorii(const QString& sciezka, const QString& wartosc);

// Copies the file over the destination through a temporary file beside it
// (held locked while it is written), so a failed copy never leaves half a
// file; what a copy stopped part-way left goes first (usunPozostawione).
// False on failure.
bool KopiujPlik(const QString& zrodlo, const QString& cel);
// Size in bytes; -1 when there is no such file.
qint64 RozmiarPliku(const QString& sciezka);
