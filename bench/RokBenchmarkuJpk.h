// The register year of the JPK input benchmarks: the program folder's input
// templates, the year's empty tables in the month's data folder, filled
// directly in exclusive mode and indexed once by an open with their tags, and
// the register settings naming both folders.
#pragma once

#include "Rejestr.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

struct RokBenchmarkuJpk {
    RokBenchmarkuJpk(std::filesystem::path dane_, std::filesystem::path program_, int rok_)
        : dane(std::move(dane_)), program(std::move(program_)), rok(rok_)
    {
        namespace xb = tessavo::xbase;
        std::filesystem::create_directories(dane);
        std::filesystem::create_directories(program);
        const std::string rr = {char('0' + rok / 10 % 10), char('0' + rok % 10)};
        naglowki = dane / ("N_reje" + rr + ".dbf");
        linie = dane / ("P_reje" + rr + ".dbf");
        kursy = dane / ("WltExt" + rr + ".dbf");
        xb::Tabela::utworz(naglowki, xb::ukladRejestru());
        xb::Tabela::utworz(linie, xb::ukladPozycji());
        xb::Tabela::utworz(kursy, xb::ukladWltExt());
    }

    // The program folder's template `nazwa` (no extension), made once.
    void Szablon(const char* nazwa, const std::vector<tessavo::xbase::OpisPola>& uklad) const
    {
        if (std::filesystem::exists(program / nazwa)) return;
        tessavo::xbase::Tabela::utworz(program / "wzor.dbf", uklad);
        std::filesystem::rename(program / "wzor.dbf", program / nazwa);
    }

    // A new entry `i` of `n` in `miesiac`: its key, number, day (the month
    // spread evenly), sale date and the buyer's name and address; the caller
    // adds the rest and posts it.
    void NowyWpis(tessavo::xbase::Tabela& tn, int64_t klucz, int i, int n, int miesiac) const
    {
        tn.dopisz();
        tn.ustawCalkowita("KLUCZ", klucz);
        tn.ustawCalkowita("NUMER", i + 1);
        tn.ustawCalkowita("MIESIAC", miesiac);
        tn.ustawCalkowita("DZIEN", 1 + i * 28 / n);
        tn.ustawDate("DATASPRZ", tessavo::xbase::Data(rok, miesiac, 1 + i * 28 / n));
        tn.ustawTekst("NAZWA1", "Hurtownia Spożywcza ŁUKPOL Sp. z o.o.");
        tn.ustawTekst("NAZWA2", "Oddział w Łodzi");
        tn.ustawTekst("ADRES", "ul. Piotrkowska 100, 90-001 Łódź");
    }

    // The EUR rate row of `klucz`, dated the first of the month.
    static void KursEuro(tessavo::xbase::Tabela& tk, int64_t klucz, const char* kurs, const char* tabela,
                         tessavo::xbase::Data data)
    {
        tk.dopisz();
        tk.ustawCalkowita("DO_KLUCZ", klucz);
        tk.ustawTekst("WALUTA", "EUR");
        tk.ustawPieniadze("KURS", *tessavo::Money::parse(kurs));
        tk.ustawCalkowita("JEDNOSTKA", 1);
        tk.ustawTekst("TABELA", tabela);
        tk.ustawDate("DATA", data);
        tk.zatwierdz();
    }

    // The year's tags built, the working folder made; the settings of the month.
    UstawieniaRejestru Zakoncz() const
    {
        namespace xb = tessavo::xbase;
        xb::Tabela::otworzPlik(naglowki, xb::Tryb::Wylaczny, &xb::tagiRejestru());
        xb::Tabela::otworzPlik(linie, xb::Tryb::Wylaczny, &xb::tagiPozycjiRejestru());
        xb::Tabela::otworzPlik(kursy, xb::Tryb::Wylaczny, &xb::tagiWltExt());
        std::filesystem::create_directories(dane / "roboczy");
        UstawieniaRejestru u;
        u.KatalogDanych = QString::fromStdString(dane.string());
        u.KatalogProgramu = QString::fromStdString(program.string());
        u.KatalogRoboczy = QString::fromStdString((dane / "roboczy").string());
        return u;
    }

    std::filesystem::path dane, program;
    int rok;
    std::filesystem::path naglowki, linie, kursy;
};
