// What the JPK window tests of the register share: the folder globals set to
// an installation and cleared, the shell that records what it was asked to
// open, the plainest stand-in converter, and waiting for a file the converter
// leaves.
#pragma once

#include "../PlikiJpk.h"

#include "Katalogi.h"
#include "Powloka.h"
#include "Ustawienia.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QtTest>

#include <filesystem>

// The folder globals at an installation (its data folder is the contractors'
// too), the settings fresh; and all of them back to nothing.
inline void UstawKatalogi(const std::filesystem::path& program, const std::filesystem::path& dane,
                          const std::filesystem::path& roboczy, const std::filesystem::path& jpk)
{
    KatalogProgramu = Q(program) + u'/';
    KatalogDanych = Q(dane);
    KatalogRoboczy = Q(roboczy);
    KatalogKontrahentow = Q(dane);
    KatalogJPK = Q(jpk);
    Ustawienia = TUstawienia{};
}

inline void WyczyscKatalogi()
{
    Ustawienia = TUstawienia{};
    for (QString* k : {&KatalogProgramu, &KatalogDanych, &KatalogRoboczy, &KatalogKontrahentow, &KatalogJPK})
        k->clear();
}

// Opens nothing but records what it was asked to open; programs really start.
class PowlokaTestu : public PowlokaBezPulpitu {
public:
    QStringList otwarte;
    bool Otworz(const QString& a) override
    {
        otwarte << a;
        return true;
    }
};

// Stands in for a converter: records its arguments in the data folder (its
// first argument) and leaves "koniec" there.
inline const char* const SkryptKonwerteraZapisujacego =
    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$1/argumenty\"\ntouch \"$1/koniec\"\n";

// Whether `p` appears within `ms` milliseconds, events handled meanwhile.
inline bool Czekaj(const std::filesystem::path& p, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!std::filesystem::exists(p) && t.elapsed() < ms) QTest::qWait(20);
    return std::filesystem::exists(p);
}
