// The program, data and working folders of a fresh installation in a folder
// of its own, set as the program's folders with default settings and put back
// afterwards; and the program log read back.
#pragma once

#include "Katalogi.h"
#include "PlikiTekstowe.h"
#include "Sciezki.h"
#include "TymczasowyKatalog.h"
#include "Ustawienia.h"

#include <QString>
#include <QStringList>

#include <filesystem>

// <tmp>/program with its Dane folder, and <tmp>/roboczy.
class FolderyProgramu {
public:
    FolderyProgramu()
    {
        program = tmp / "program";
        dane = program / "Dane";
        roboczy = tmp / "roboczy";
        std::filesystem::create_directories(dane);
        std::filesystem::create_directories(roboczy);
        KatalogProgramu = Q(program) + u'/';
        KatalogDanych = Q(dane);
        KatalogRoboczy = Q(roboczy);
        Ustawienia = TUstawienia{};
    }
    ~FolderyProgramu()
    {
        Ustawienia = TUstawienia{};
        KatalogProgramu.clear();
        KatalogDanych.clear();
        KatalogRoboczy.clear();
    }
    FolderyProgramu(const FolderyProgramu&) = delete;
    FolderyProgramu& operator=(const FolderyProgramu&) = delete;

    TymczasowyKatalog tmp;
    std::filesystem::path program, dane, roboczy;
};

// Every entry of the program log as "text1|text2|text3".
inline QStringList WpisyLogu()
{
    const auto linie = CzytajLinie(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    QStringList wpisy;
    if (!linie) return wpisy;
    for (qsizetype i = 0; i + 5 < linie->size(); ++i) {
        if (!(*linie)[i].startsWith(QStringLiteral("*********** Data: "))) continue;
        wpisy << (*linie)[i + 2] + u'|' + (*linie)[i + 3] + u'|' + (*linie)[i + 4];
        i += 5;
    }
    return wpisy;
}
