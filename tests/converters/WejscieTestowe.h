// Converter input made by the tests: JPKVAT.txt (code page 1250, CR LF) and the
// two tables in the register's layout, plus the outside check of the XML.
#pragma once

#include "Cp1250.h"
#include "Formularze.h"
#include "Money.h"
#include "Tabela.h"
#include "UkladyTabel.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace testy_konwerterow {

namespace fs = std::filesystem;
using tessavo::Money;
using tessavo::xbase::Data;

// One type serves both sales and purchases; which K numbers are filled tells them apart. The two
// dates are equal by default, which matters for purchases, where differing dates produce an extra
// element.
struct WierszTestowy {
    std::string nr = "FV 1/2022";
    Data wystawienie{2022, 3, 15};
    Data sprzedaz{2022, 3, 15};
    std::string nazwa = "Nabywca Sp. z o.o.";
    std::string adres = "ul. Długa 1, 00-001 Warszawa";
    std::string nrNab = "5260250274";
    std::string kraj;
    // Only numbers 10 to 50 reach the table; one that is absent is written as a zero amount.
    std::map<int, std::string> k;                  // K number -> amount text ("100.0040")
    std::map<std::string, std::string> znaki;      // GTU_01, SW, MPP ... -> "1"/"0"
    std::string typ;                               // TYPDOKUMEN
    std::string dokumentZa;                        // DOKUMENTZA
    std::string marza;                             // SPRZVAT_MA
};

// The text must be a valid amount, because the parse result is dereferenced without a test.
inline Money kwota(const std::string& t) { return *Money::parse(t); }

// Tests change the rows or lines and then call zapisz(), which derives the counts and tax sums at
// that moment. To make those totals wrong, take wszystkieLinie(), alter the result and store it in
// liniePoZmianie.
struct WejscieTestowe {
    std::vector<std::string> linie;   // lines 1..24 (UTF-8); 25.. are made from the rows
    std::vector<WierszTestowy> sprzedaz;
    std::vector<WierszTestowy> zakupy;
    bool tabelaZakupow = false;       // JPKVATZakupy.dbf written (also when empty)
    std::optional<std::vector<std::string>> liniePoZmianie;  // replaces every line when set

    // A taxpayer that is not a natural person, for March 2022, office 1471.
    static WejscieTestowe domyslne(const fs::path& xml)
    {
        WejscieTestowe w;
        w.linie = {xml.string(), "5260250274", "012345678", "1", "29221", "Jan", "Kowalski",
                   "Firma Testowa Sp. z o.o.", "PL", "mazowieckie", "Warszawa", "Warszawa", "Żółta",
                   "1", "2", "Warszawa", "00-001", "Warszawa", "biuro@example.com", "1", "3", "2022", "PLN",
                   "1471"};
        return w;
    }

    void ustawLinie(int numer, const std::string& tekst) { linie.at(static_cast<size_t>(numer - 1)) = tekst; }

    // Sum of tax fields of a side, split as the register side writes it.
    static std::pair<std::string, std::string> podzial(Money m)
    {
        // The sum is rounded once, before splitting: 253.005 becomes 253.01 and gives "253" and
        // "01".
        m = m.zaokraglij(2);
        const int64_t c = m.calosci();
        const int64_t setne = (m.ulamek() < 0 ? -m.ulamek() : m.ulamek()) / 100;
        // One or no minus sign, taken from the whole amount so that -0.50 keeps its sign although
        // its whole part is 0.
        std::string cale(m.znak() < 0 ? 1 : 0, '-');
        cale += std::to_string(c < 0 ? -c : c);
        char b[32];
        std::snprintf(b, sizeof b, "%02lld", static_cast<long long>(setne));
        return {cale, b};
    }

    std::vector<std::string> wszystkieLinie() const
    {
        if (liniePoZmianie) return *liniePoZmianie;
        std::vector<std::string> l = linie;
        Money vs, vz;
        // Only tax fields are added, not net values, and unrounded: 23.005 and 230.00 make
        // 253.005.
        for (const auto& w : sprzedaz)
            for (int n : {16, 18, 20, 24, 26, 28, 30, 32, 33, 34})
                if (w.k.count(n)) vs += kwota(w.k.at(n));
        for (const auto& w : zakupy)
            for (int n : {41, 43, 44, 45, 46, 47})
                if (w.k.count(n)) vz += kwota(w.k.at(n));
        l.push_back(std::to_string(sprzedaz.size()));
        auto [c, s] = podzial(vs);
        l.push_back(c);
        l.push_back(s);
        if (!zakupy.empty()) {
            l.push_back(std::to_string(zakupy.size()));
            auto [c2, s2] = podzial(vz);
            l.push_back(c2);
            l.push_back(s2);
        }
        return l;
    }

    // Both tables use the sales layout, so purchase rows go through the same column names.
    static void zapiszTabele(const fs::path& plik, const std::vector<WierszTestowy>& wiersze)
    {
        using namespace tessavo::xbase;
        Tabela::utworz(plik, tessavo::xbase::ukladJPKVATSprzed(), true);
        Tabela t = Tabela::otworzPlik(plik, Tryb::Wylaczny);
        for (const auto& w : wiersze) {
            t.dopisz();
            t.ustawTekst("NRDOKUM", w.nr);
            // An empty date is not set at all, which lets a test produce a record with no date.
            if (!w.wystawienie.pusta()) t.ustawDate("DATAWYST", w.wystawienie);
            if (!w.sprzedaz.pusta()) t.ustawDate("DATASPRZ", w.sprzedaz);
            t.ustawTekst("NAZWANAB", w.nazwa);
            t.ustawTekst("ADRESNAB", w.adres);
            t.ustawTekst("NRNAB", w.nrNab);
            t.ustawTekst("KODKRAJUNA", w.kraj);
            for (int n = 10; n <= 50; ++n)
                t.ustawPieniadze("K_" + std::to_string(n), w.k.count(n) ? kwota(w.k.at(n)) : Money{});
            // The map keys are used directly as column names.
            for (const auto& [pole, z] : w.znaki) t.ustawTekst(pole, z);
            t.ustawTekst("TYPDOKUMEN", w.typ);
            t.ustawTekst("DOKUMENTZA", w.dokumentZa);
            t.ustawPieniadze("SPRZVAT_MA", w.marza.empty() ? Money{} : kwota(w.marza));
            t.zatwierdz();
        }
    }

    void zapisz(const fs::path& katalog) const
    {
        fs::create_directories(katalog);
        std::string tekst;
        for (const auto& l : wszystkieLinie()) tekst += tessavo::kodowanie::utf8NaCp1250(l) + "\r\n";
        std::ofstream(katalog / "JPKVAT.txt", std::ios::binary) << tekst;
        zapiszTabele(katalog / "JPKVATSprzed.dbf", sprzedaz);
        // The same folder is saved to repeatedly, so a purchase table from an earlier save has to
        // go when this input has none.
        if (tabelaZakupow || !zakupy.empty()) zapiszTabele(katalog / "JPKVATZakupy.dbf", zakupy);
        else fs::remove(katalog / "JPKVATZakupy.dbf");
    }
};

// Binary reading keeps CR LF, so tests can compare exact bytes. A file that cannot be opened gives
// an empty string.
inline std::string czytaj(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// xmllint against the form's main schema in TESSAVO_XSD_DIR (by default the
// project's converters/xsd): empty when valid, else what xmllint said.
inline std::string bledySchematu(const fs::path& xml, const tessavo::konwertery::OpisFormularza& f)
{
    const char* katalog = std::getenv("TESSAVO_XSD_DIR");
    const fs::path xsd = fs::path(katalog ? katalog : TESSAVO_KATALOG_XSD) / std::string(f.katalogXsd)
                         / std::string(f.plikXsd);
    // The paths stand in single quotes, so they must not contain an apostrophe. Standard error is
    // joined to the output because the pipe carries only standard output.
    const std::string polecenie =
        "xmllint --nonet --noout --schema '" + xsd.string() + "' '" + xml.string() + "' 2>&1";
    std::string wyjscie;
    FILE* p = ::popen(polecenie.c_str(), "r");
    // A non-empty text, so a failed start is not taken for a valid file.
    if (!p) return "popen";
    char bufor[4096];
    size_t n;
    while ((n = std::fread(bufor, 1, sizeof bufor, p)) > 0) wyjscie.append(bufor, n);
    const int kod = ::pclose(p);
    // A failing status with no output still gives a text; an empty result therefore means status
    // 0.
    return kod == 0 ? std::string{} : (wyjscie.empty() ? "xmllint: kod " + std::to_string(kod) : wyjscie);
}

// The text of the first element `nazwa` (with any prefix) in the XML; nullopt when absent.
inline std::optional<std::string> element(const std::string& xml, const std::string& nazwa, size_t od = 0)
{
    // The prefixes are tried one after another over the whole text, so a tns: element wins over an
    // earlier one without a prefix. The name must be followed directly by ">", so a tag with
    // attributes is not found.
    for (const std::string& otw : {"<tns:" + nazwa + ">", "<" + nazwa + ">", "<etd:" + nazwa + ">"}) {
        const auto p = xml.find(otw, od);
        if (p == std::string::npos) continue;
        // The text ends at the next "<", so for an element with children this is only what stands
        // before the first child.
        const auto k = xml.find('<', p + otw.size());
        return xml.substr(p + otw.size(), k - p - otw.size());
    }
    return std::nullopt;
}

// Counts matches that do not overlap. co must not be empty, or the search would never move
// forward.
inline size_t ile(const std::string& xml, const std::string& co)
{
    size_t n = 0;
    for (auto p = xml.find(co); p != std::string::npos; p = xml.find(co, p + co.size())) ++n;
    return n;
}

}  // namespace testy_konwerterow
