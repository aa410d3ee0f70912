// A fresh program, data and working folder per test, the templates the build
// wrote into the program folder, scripted message boxes and helpers to build
// and inspect tables and the program log.
#pragma once

#include "Dane.h"
#include "Globalne.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Sciezki.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

// The program folder the build produced (with its generated templates).
inline const fs::path KatalogProgramuKompilacji = TESSAVO_KATALOG_PROGRAMU;

// The fields of a layout without those named.
inline std::vector<xb::OpisPola> Bez(std::vector<xb::OpisPola> pola, const std::vector<std::string>& nazwy)
{
    std::erase_if(pola, [&](const xb::OpisPola& p) { return std::find(nazwy.begin(), nazwy.end(), p.nazwa) != nazwy.end(); });
    return pola;
}

inline std::vector<xb::OpisPola> Zmien(std::vector<xb::OpisPola> pola, const std::string& nazwa, int szerokosc, int miejsca)
{
    for (auto& p : pola)
        if (p.nazwa == nazwa) {
            p.szerokosc = szerokosc;
            p.miejsca = miejsca;
        }
    return pola;
}

// A table with these fields and the records `wypelnij` appends.
inline void UtworzTabele(const fs::path& sciezka, const std::vector<xb::OpisPola>& pola,
                         const std::function<void(xb::Tabela&)>& wypelnij = {})
{
    xb::Tabela::utworz(sciezka, pola);
    if (!wypelnij) return;
    xb::Tabela t = xb::Tabela::otworzPlik(sciezka, xb::Tryb::Wylaczny);
    wypelnij(t);
}

inline int LiczbaPol(const fs::path& sciezka)
{
    return xb::Tabela::otworzPlik(sciezka, xb::Tryb::Wspolny).liczbaPol();
}

// Every entry of the program log as "text1|text2|text3".
inline QStringList WpisyLogu()
{
    QFile f(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList linie = ZCp1250(f.readAll()).split(QStringLiteral("\r\n"));
    QStringList wpisy;
    for (qsizetype i = 0; i + 5 < linie.size(); ++i) {
        if (!linie[i].startsWith(QStringLiteral("*********** Data: "))) continue;
        wpisy << linie[i + 2] + QLatin1Char('|') + linie[i + 3] + QLatin1Char('|') + linie[i + 4];
        i += 5;
    }
    return wpisy;
}

inline QString W(const QString& t1, const QString& t2, const QString& t3 = QString())
{
    return t1 + QLatin1Char('|') + t2 + QLatin1Char('|') + t3;
}

class Srodowisko : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = tmp / "program";
        dane = program / "Dane";
        roboczy = tmp / "Velmora" / "Folder roboczy FAKTUR";
        fs::create_directories(program);
        fs::create_directories(roboczy);
        for (const xb::Szablon& s : xb::szablony()) {
            ASSERT_TRUE(fs::exists(KatalogProgramuKompilacji / s.nazwa)) << "brak wzorca " << s.nazwa;
            // exact names: "Pozycje" and "pozycje" are two files
            fs::copy_file(KatalogProgramuKompilacji / s.nazwa, program / s.nazwa);
        }
        KatalogProgramu = Q(program) + QLatin1Char('/');
        KatalogDanych = Q(dane);
        KatalogRoboczy = Q(roboczy);
        KatalogKontrahentow = KatalogDanych;
        Ustawienia = TUstawienia{};
        Ustawienia.Lokalne.Druvane = Q(tmp / "Druvane");
        KopiaDanychZrobiona = false;
        UruchomArchiwizator = true;
    }

    void TearDown() override
    {
        Ustawienia = TUstawienia{};
        KatalogProgramu.clear();
        KatalogDanych.clear();
        KatalogRoboczy.clear();
        KatalogKontrahentow.clear();
    }

    // Shows what a step hands back, as the start-up does.
    static int Pokaz(const KomunikatKroku& k) { return KomunikatSystemowy(k.tekst, k.tytul, k.flagi); }
    static void Pokaz(const KomunikatyKroku& ks)
    {
        for (const KomunikatKroku& k : ks) Pokaz(k);
    }
    // The upgrade as the start runs it: its announcement shown when it comes,
    // the rest after it.
    static WynikKonwersji KonwersjaPrzyStarcie(xb::Tabela* pozycje = nullptr)
    {
        const PrzebiegKonwersji p = KonwersjaDanych([](const KomunikatKroku& k) { return Pokaz(k); }, pozycje);
        Pokaz(p.komunikaty);
        return p.wynik;
    }

    // Folders and tables as after the first start.
    void PrzygotujDane()
    {
        Pokaz(UtworzKatalogiIPliki());
        ASSERT_TRUE(fs::exists(roboczy / "Pozycje.dbf"));
    }

    QList<NagrywaneKomunikatyBezOkien::Wywolanie> Komunikaty() const { return const_cast<PodstawioneKomunikatyBezOkien&>(komunikaty)->wywolania(); }
    QStringList TekstyKomunikatow() const
    {
        QStringList t;
        for (const auto& w : Komunikaty()) t << w.tekst;
        return t;
    }

    TymczasowyKatalog tmp;
    fs::path program, dane, roboczy;
    PodstawioneKomunikatyBezOkien komunikaty;
};
