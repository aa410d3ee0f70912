// Rounding of money, the sign of gross corrections, VAT rate codes and
// amounts written out in words.
#pragma once

#include "Money.h"

#include <QString>
#include <cstdint>

// Whole number, halves away from zero: 2.5 -> 3, -2.5 -> -3.
int64_t ZaokraglijDoCalosci(tessavo::Money wartosc);
// `x` rounded to `miejsc` decimals (capped to 0..4), halves away from zero.
// Goes through 1/10000 first, so 1.005 gives 1.01 although the double holds less.
// Throws std::overflow_error outside the money range.
tessavo::Money ZaokraglijDoMiejsc(int miejsc, double x);

// -1, 0 or 1; always 1 when `ignorujZnakDlaKorekBrut` (the setting) is on.
int ZnakKorekty(double x, bool ignorujZnakDlaKorekBrut);
int ZnakKorekty(tessavo::Money x, bool ignorujZnakDlaKorekBrut);

// Percent of a rate code ("23" -> 23; "zw", "np", "oo", "-" -> 0); 0 for every
// code when the seller is not a VAT payer (`zwolnionyzVAT`).
int WartoscStawkiVAT(const QString& kod, bool zwolnionyzVAT);
// The code normalised: its digits, or "zw"; "oo" and "np" stay as they are.
QString TekstStawkiVAT(const QString& kod, bool zwolnionyzVAT);

// "jeden tysiąc dwieście trzydzieści cztery i 50/100": the absolute value,
// rounded to the grosz first (0.995 reads "jeden i  0/100").
QString KwotaSlownie(tessavo::Money kwota);
QString KwotaSlownie(double kwota);
// "one two three four 50/100": digit by digit, of the absolute value.
QString KwotaSlownieAng(tessavo::Money kwota);
QString KwotaSlownieAng(double kwota);
