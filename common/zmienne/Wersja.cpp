/*
 * Builds the program's version texts from the four numbers defined by the build; the calls without
 * arguments pass those numbers to the overloads taking a NumerWersji, so both share one format.
 */
#include "Wersja.h"

namespace {
// Pads to two digits and never cuts: 2 gives "02", 123 stays "123".
QString dwieCyfry(unsigned n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }
}

NumerWersji WersjaPliku()
{
    return {TESSAVO_WERSJA_GLOWNA, TESSAVO_WERSJA_PODRZEDNA, TESSAVO_WERSJA_WYDANIE, TESSAVO_WERSJA_KOMPILACJA};
}

QString WersjaProgramu(const NumerWersji& w)
{
    return QStringLiteral("ver.") + QString::number(w.glowna) + QLatin1Char('.') + dwieCyfry(w.podrzedna);
}

QString WersjaPelna(const NumerWersji& w)
{
    return QString::number(w.glowna) + QLatin1Char('.') + dwieCyfry(w.podrzedna) + QLatin1Char('.') + dwieCyfry(w.wydanie);
}

QString Rewizja(const NumerWersji& w) { return dwieCyfry(w.wydanie); }

QString WersjaProgramu() { return WersjaProgramu(WersjaPliku()); }
QString WersjaPelna() { return WersjaPelna(WersjaPliku()); }
QString Rewizja() { return Rewizja(WersjaPliku()); }
