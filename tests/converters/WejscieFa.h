// JPK_FA converter input made by the tests: JPKFA.txt (code page 1250, CR LF,
// 25 lines) and the two tables in the register's layouts. Fields are set by
// name as text: dates "YYYYMMDD", flags "T"/"F", numbers "100.0000".
#pragma once

#include "Cp1250.h"
#include "Money.h"
#include "Tabela.h"
#include "UkladyTabel.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace testy_konwerterow {

namespace fs = std::filesystem;

using Pola = std::map<std::string, std::string>;

// Rows are kept as text maps, and nothing is computed until zapisz() writes the folder, so a test
// can change faktury or wiersze after domyslne() and the totals still follow. linie must keep its
// 25 entries, because wszystkieLinie() indexes up to l[24] without a check.
struct WejscieFa {
    std::vector<std::string> linie;  // 25 lines (UTF-8); 20-25 filled from the rows unless `stale`
    std::vector<Pola> faktury;
    std::vector<Pola> wiersze;
    // Lets a test give counts or sums that disagree with the tables.
    bool staleSumy = false;          // lines 20-25 kept as set
    bool bezTabeliWierszy = false;

    // The amounts agree with each other (100.00 + 23.00 = 123.00), and the default number equals
    // that of wiersz(), which ties the line to its invoice.
    static Pola faktura(const std::string& nr = "FV 1/2022")
    {
        Pola p = {{"KODWALUTY", "PLN"},
                  {"P_1", "20220415"},
                  {"P_2A", nr},
                  {"P_3A", "Nabywca Sp. z o.o."},
                  {"P_3B", "ul. Krzywa 2 00-002 Warszawa"},
                  {"P_3C", "Firma Testowa Sp. z o.o."},
                  {"P_3D", "Prosta 1 00-001 Warszawa"},
                  {"P_4A", "PL"},
                  {"P_4B", "5260250274"},
                  {"P_5B", "2222222222"},
                  {"P_6", "20220415"},
                  {"P_13_1", "100.0000"},
                  {"P_14_1", "23.0000"},
                  {"P_15", "123.0000"},
                  {"P_22A", "19000101"},
                  {"RODZAJFAKT", "VAT"}};
        for (const char* f : {"P_16", "P_17", "P_18", "P_18A", "P_19", "P_20", "P_21", "P_22", "P_23", "P_106E_2",
                              "P_106E_3"})
            p[f] = "F";
        return p;
    }

    // The figures fit together: 1.5 x 66.6667 gives 100.00 after rounding, and 1.5 x 82.00 gives
    // 123.00.
    static Pola wiersz(const std::string& nr = "FV 1/2022")
    {
        return {{"P_2B", nr},          {"P_7", "Usługa"},      {"P_8A", "szt."},       {"P_8B", "1.5000"},
                {"P_9A", "66.6667"},   {"P_9B", "82.0000"},    {"P_11", "100.0000"},   {"P_11A", "123.0000"},
                {"P_12", "23"}};
    }

    // One invoice with one line, April 2022, office 1471.
    static WejscieFa domyslne(const fs::path& xml)
    {
        WejscieFa w;
        w.linie = {xml.string(), "5260250274", "012345678", "Firma Testowa Sp. z o.o.", "PL", "mazowieckie",
                   "Warszawa", "Warszawa", "Prosta", "1", "", "Warszawa", "00-001", "Warszawa", "1", "4", "2022",
                   "PLN", "1471", "", "", "", "", "", ""};
        w.faktury = {faktura()};
        w.wiersze = {wiersz()};
        return w;
    }

    void ustawLinie(int numer, const std::string& tekst) { linie.at(static_cast<size_t>(numer - 1)) = tekst; }

    static std::pair<std::string, std::string> podzial(tessavo::Money m)
    {
        // Rounding comes first, so a carry from the hundredths reaches the whole part before the
        // two are split.
        m = m.zaokraglij(2);
        const int64_t c = m.calosci();
        const int64_t setne = (m.ulamek() < 0 ? -m.ulamek() : m.ulamek()) / 100;
        char b[32];
        std::snprintf(b, sizeof b, "%02lld", static_cast<long long>(setne));
        // The sign comes from the whole amount, since -0.50 has a whole part of 0 that would print
        // without a minus: the result is "-0" and "50".
        return {(m.znak() < 0 ? "-" : "") + std::to_string(c < 0 ? -c : c), b};
    }

    // Works on a copy, so linie keeps its empty places. The default input gives "1", "123", "00"
    // for invoices and "1", "100", "00" for lines.
    std::vector<std::string> wszystkieLinie() const
    {
        std::vector<std::string> l = linie;
        if (staleSumy) return l;
        tessavo::Money brutto, netto;
        // An invoice without P_15 adds nothing; a text that is present must parse, as the result
        // is dereferenced directly.
        for (const auto& f : faktury)
            if (f.count("P_15")) brutto += *tessavo::Money::parse(f.at("P_15"));
        for (const auto& w : wiersze)
            if (w.count("P_11")) netto += *tessavo::Money::parse(w.at("P_11"));
        l[19] = std::to_string(faktury.size());
        std::tie(l[20], l[21]) = podzial(brutto);
        l[22] = std::to_string(wiersze.size());
        std::tie(l[23], l[24]) = podzial(netto);
        return l;
    }

    static void zapiszTabele(const fs::path& plik, const std::vector<tessavo::xbase::OpisPola>& uklad,
                             const std::vector<Pola>& rekordy)
    {
        using namespace tessavo::xbase;
        Tabela::utworz(plik, uklad, true);
        Tabela t = Tabela::otworzPlik(plik, Tryb::Wylaczny);
        for (const auto& r : rekordy) {
            t.dopisz();
            for (const auto& [pole, wartosc] : r) {
                // The layout decides which setter gets the text. A name not found there keeps 'C'
                // and goes to ustawTekst().
                char typ = 'C';
                for (const auto& o : uklad)
                    if (o.nazwa == pole) typ = o.typ;
                // Only the exact text "T" sets a logical field to true.
                if (typ == 'D') t.ustawDate(pole, *Data::zTekstu(wartosc));
                else if (typ == 'L') t.ustawLogiczna(pole, wartosc == "T");
                else if (typ == 'N') t.ustawPieniadze(pole, *tessavo::Money::parse(wartosc));
                else t.ustawTekst(pole, wartosc);
            }
            t.zatwierdz();
        }
    }

    void zapisz(const fs::path& katalog) const
    {
        fs::create_directories(katalog);
        std::string tekst;
        for (const auto& l : wszystkieLinie()) tekst += tessavo::kodowanie::utf8NaCp1250(l) + "\r\n";
        // Binary mode keeps the CR LF pairs as they were built.
        std::ofstream(katalog / "JPKFA.txt", std::ios::binary) << tekst;
        zapiszTabele(katalog / "JPKFA_FA.dbf", tessavo::xbase::ukladJPKFA_FA(), faktury);
        // Removing the table also clears one left by an earlier save into the same folder.
        if (bezTabeliWierszy) fs::remove(katalog / "JPKFA_WI.dbf");
        else zapiszTabele(katalog / "JPKFA_WI.dbf", tessavo::xbase::ukladJPKFA_WI(), wiersze);
    }
};

}  // namespace testy_konwerterow
