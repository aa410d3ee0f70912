// A fresh working folder per test, a document to print, templates written
// from a few lines and the recording outputs of the three kinds.
#pragma once

#include "InterpreterFaktur.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "PlikiTekstowe.h"
#include "PozycjaDokumentu.h"
#include "Sciezki.h"
#include "SumyDokumentu.h"
#include "Tabela.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"
#include "WidokDokumentu.h"
#include "WyjscieRejestrujace.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;
using namespace tessavo::wydruk;
using Rodzaj = WyjscieRejestrujace::Rodzaj;


inline Money M(const char* kwota) { return *Money::parse(kwota); }

inline PozycjaDokumentu Pozycja(const QString& towar, double ilosc, const char* cena, const QString& vat = "23")
{
    PozycjaDokumentu p;
    p.TOWAR1 = towar;
    p.ILOSC = ilosc;
    p.C_JEDN_NET = M(cena);
    p.VAT = vat;
    p.JM = "szt.";
    return p;
}

inline WierszPozycji Wiersz(const PozycjaDokumentu& p)
{
    const WartosciPozycji v = ObliczPozycje(p, UstawieniaPozycji{});
    return {p, v.Netto, v.Brutto};
}

// The lines of a table file, in the lines layout.
inline void ZapiszTabelePozycji(const fs::path& plik, const std::vector<PozycjaDokumentu>& pozycje)
{
    xb::Tabela::utworz(plik, xb::ukladPozycji(), true);
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
    for (const PozycjaDokumentu& p : pozycje) {
        t.dopisz();
        t.ustawTekst("TOWAR1", p.TOWAR1.toStdString());
        t.ustawTekst("TOWAR2", p.TOWAR2.toStdString());
        t.ustawTekst("TOWAR3", p.TOWAR3.toStdString());
        t.ustawLiczbe("ILOSC", p.ILOSC);
        t.ustawTekst("JM", p.JM.toStdString());
        t.ustawPieniadze("C_JEDN_NET", p.C_JEDN_NET);
        t.ustawTekst("VAT", p.VAT.toStdString());
        t.zatwierdz();
    }
}

class Srodowisko : public ::testing::Test {
protected:
    TymczasowyKatalog kat;
    WidokDokumentu dok;

    Srodowisko()
    {
        dok.KatalogRoboczy = Q(kat.sciezka());
        dok.ObliczPozycje = [](const PozycjaDokumentu& p) { return ObliczPozycje(p, UstawieniaPozycji{}); };
        dok.Ustawienia.Lokalne.MarginesGorny = 0;
        dok.Ustawienia.Lokalne.MarginesLewy = 0;
        dok.Ustawienia.Wspolne.DrukujProducenta = false;
        dok.Ustawienia.Wspolne.DrukowacQRCode = false;
        dok.Ustawienia.Wspolne.DrukowacLogo = false;
        dok.Ustawienia.Lokalne.MinLiczbaPozycji = 0;
        dok.dtpDataWyst = dok.dtpDataSprze = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    }

    void UstawPozycje(const std::vector<PozycjaDokumentu>& pozycje)
    {
        dok.Pozycje.clear();
        for (const auto& p : pozycje) dok.Pozycje.push_back(Wiersz(p));
        dok.Sumy = PrzeliczSumy(std::span<const PozycjaDokumentu>(pozycje), UstawieniaSum{});
    }

    // A template in the working folder (code page 1250, CR LF).
    QString Szablon(const QStringList& linie, const QString& nazwa = "wzor.fkt")
    {
        const QString sciezka = Q(kat / nazwa.toStdString());
        ZapiszLinie(sciezka, linie);
        return sciezka;
    }

    // The printer at `dpi` with an 8 x 11 inch printable page, lower limit
    // 300 units above its bottom.
    static WyjscieRejestrujace Drukarka(int dpi = 600, WyjscieRejestrujace::Miara miara = {})
    {
        return WyjscieRejestrujace(CechyDrukarki(dpi, dpi), QSize(8 * dpi, 11 * dpi), (300 * dpi + 300) / 600, miara);
    }
    static WyjscieRejestrujace Obrazy(WyjscieRejestrujace::Miara miara = {})
    {
        return WyjscieRejestrujace(CechyObrazowStron(), QSize(840, 1188), 80, miara);
    }
    static WyjscieRejestrujace Podglad(bool logo = true, WyjscieRejestrujace::Miara miara = {})
    {
        return WyjscieRejestrujace(CechyPodgladu(logo), QSize(216, 279), std::nullopt, miara);
    }

    // Runs a template on the output; the error text when it failed.
    QString Uruchom(WyjscieWydruku& wyj, const QStringList& linie)
    {
        InterpreterFaktur i(dok, wyj);
        try {
            i.Wykonaj(Szablon(linie));
        } catch (const BladWydruku& e) {
            return e.tekst();
        }
        return {};
    }
};

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

// Drawing calls as text, one per line, for a readable failure message.
inline std::string Dziennik(const WyjscieRejestrujace& w) { return w.dziennik().join('\n').toStdString(); }
