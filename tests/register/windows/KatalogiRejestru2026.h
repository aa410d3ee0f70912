// A program folder with the shipped templates, its data and working folders,
// the folder globals pointing at them, default settings and an empty 2026
// register table; the globals cleared again at the end. A test adds its own
// settings, tables and entries.
#pragma once

#include "Katalogi.h"
#include "Pliki.h"
#include "SzablonyProgramu.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "TymczasowyKatalog.h"
#include "Ustawienia.h"

#include <filesystem>

struct KatalogiRejestru2026 {
    KatalogiRejestru2026()
    {
        program = tmp.sciezka() / "program";
        dane = tmp.sciezka() / "dane";
        UtworzSzablony(program);
        std::filesystem::create_directories(dane);
        std::filesystem::create_directories(tmp.sciezka() / "rob");
        KatalogProgramu = QString::fromStdString(program.string()) + u'/';
        KatalogDanych = QString::fromStdString(dane.string());
        KatalogRoboczy = QString::fromStdString((tmp.sciezka() / "rob").string());
        Ustawienia = TUstawienia{};
        PrzygotujTabele(dane / "N_reje26.dbf", Wzor("Rejestr"), QStringLiteral("t"), tessavo::xbase::tagiRejestru(),
                        IndeksujRejestr);
    }
    ~KatalogiRejestru2026()
    {
        Ustawienia = TUstawienia{};
        for (QString* k : {&KatalogProgramu, &KatalogDanych, &KatalogRoboczy}) k->clear();
    }
    KatalogiRejestru2026(const KatalogiRejestru2026&) = delete;
    KatalogiRejestru2026& operator=(const KatalogiRejestru2026&) = delete;

    // The program's template table `nazwa`, as the file system spells it.
    std::filesystem::path Wzor(const char* nazwa) const { return tessavo::pliki::rozwiaz(program / nazwa); }

    TymczasowyKatalog tmp;
    std::filesystem::path program, dane;
};
