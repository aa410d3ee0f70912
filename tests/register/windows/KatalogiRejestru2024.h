// A program folder with the shipped templates, its data and working folders,
// the folder globals (the contractors' too) pointing at them and default
// settings, for the tests on the 2024 register; the globals cleared again at
// the end. A test adds its own folders, settings and entries.
#pragma once

#include <QTest>

#include "Katalogi.h"
#include "RokRejestru.h"
#include "SzablonyProgramu.h"
#include "Tabela.h"
#include "TymczasowyKatalog.h"
#include "Ustawienia.h"

#include <filesystem>

struct KatalogiRejestru2024 {
    KatalogiRejestru2024()
    {
        program = tmp / "program";
        dane = tmp / "dane";
        roboczy = tmp / "rob";
        UtworzSzablony(program);
        for (const std::filesystem::path& p : {dane, roboczy}) std::filesystem::create_directories(p);
        KatalogProgramu = QString::fromStdString(program.string()) + u'/';
        KatalogDanych = QString::fromStdString(dane.string());
        KatalogRoboczy = QString::fromStdString(roboczy.string());
        KatalogKontrahentow = KatalogDanych;
        Ustawienia = TUstawienia{};
    }
    ~KatalogiRejestru2024()
    {
        Ustawienia = TUstawienia{};
        for (QString* k : {&KatalogProgramu, &KatalogDanych, &KatalogRoboczy, &KatalogKontrahentow}) k->clear();
    }
    KatalogiRejestru2024(const KatalogiRejestru2024&) = delete;
    KatalogiRejestru2024& operator=(const KatalogiRejestru2024&) = delete;

    // One register entry of 2024 for each of `wpisy`, its fields set by `pola(tabela, wpis)`.
    template <class Wpisy, class Pola>
    static void Dopisz(const Wpisy& wpisy, Pola pola)
    {
        const UstawieniaRejestru u = UstawieniaRejestruProgramu();
        RokRejestru r(u, 2024);
        QVERIFY(r.OtworzRok(2024));
        tessavo::xbase::Tabela& t = r.Rejestr();
        for (const auto& w : wpisy) {
            t.dopisz();
            pola(t, w);
            t.zatwierdz();
        }
    }

    TymczasowyKatalog tmp;
    std::filesystem::path program, dane, roboczy;
};
