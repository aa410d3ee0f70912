// A fresh program folder with every template table, its data and working
// folders, the folder globals pointing at them (the log, the goods index) and
// the register's settings `u` naming the same folders, for the register tests.
#pragma once

#include "Katalogi.h"
#include "Rejestr.h"
#include "Tabela.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"

#include <gtest/gtest.h>

#include <filesystem>

class KatalogiRejestru : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = tmp / "program";
        dane = program / "Dane";
        roboczy = tmp / "roboczy";
        std::filesystem::create_directories(dane);
        std::filesystem::create_directories(roboczy);
        // exact names: "Pozycje" and "pozycje" are two files
        for (const tessavo::xbase::Szablon& s : tessavo::xbase::szablony()) {
            const std::filesystem::path wzor = tmp / "wzor.dbf";
            tessavo::xbase::Tabela::utworz(wzor, *s.uklad);
            std::filesystem::rename(wzor, program / s.nazwa);
        }
        KatalogProgramu = QString::fromStdString(program.string()) + QLatin1Char('/');
        KatalogDanych = QString::fromStdString(dane.string());
        KatalogRoboczy = QString::fromStdString(roboczy.string());
        KatalogKontrahentow = KatalogDanych;
        Ustawienia = TUstawienia{};
        u = UstawieniaRejestru{};
        u.KatalogProgramu = KatalogProgramu;
        u.KatalogDanych = KatalogDanych;
    }
    void TearDown() override
    {
        Ustawienia = TUstawienia{};
        KatalogProgramu.clear();
        KatalogDanych.clear();
        KatalogRoboczy.clear();
        KatalogKontrahentow.clear();
    }

    TymczasowyKatalog tmp;
    std::filesystem::path program, dane, roboczy;
    UstawieniaRejestru u;
};
