// Fresh program, data and working folders with the goods template, small
// builders of goods records, and the program log read back.
#pragma once

#include "FolderyProgramu.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <filesystem>
#include <string>

namespace towary_testy {

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

struct Towar {
    int64_t kod = 0;
    std::string towar1{}, towar2{}, towar3{};
    std::string rodzaj = "T";
    std::string netto1 = "0", netto2 = "0";
    std::string vat = "23";
    double stan = 0;
    std::string zakup = "0";
    std::string jm = "szt";
    std::string kodjpk{};
};

inline void DodajRekord(xb::Tabela& t, const Towar& w)
{
    const auto M = [](const std::string& s) { return *tessavo::Money::parse(s); };
    t.dopisz();
    t.ustawCalkowita("KOD", w.kod);
    t.ustawTekst("TOWAR1", w.towar1);
    t.ustawTekst("TOWAR2", w.towar2);
    t.ustawTekst("TOWAR3", w.towar3);
    t.ustawTekst("RODZAJ", w.rodzaj);
    t.ustawPieniadze("JEDN_NETT1", M(w.netto1));
    t.ustawPieniadze("JEDN_NETT2", M(w.netto2));
    t.ustawTekst("VAT", w.vat);
    t.ustawLiczbe("STAN", w.stan);
    t.ustawPieniadze("ZAKUP", M(w.zakup));
    t.ustawTekst("JM", w.jm);
    t.ustawTekst("KODJPK", w.kodjpk);
    t.zatwierdz();
}

// The folders of a fresh installation: the template "towary" in the program
// folder; Towary.dbf only when a test makes it.
class FolderyTowarow : public FolderyProgramu {
public:
    FolderyTowarow() { xb::Tabela::utworz(program / "towary", xb::ukladTowarow()); }
    fs::path Tabela() const { return dane / "Towary.dbf"; }
    xb::Tabela Otworz(const char* tag = "KOD") const
    {
        return xb::Tabela::otworz(dane, "Towary", xb::Tryb::Wspolny, &xb::tagiTowarow(), tag);
    }
    void Dodaj(std::initializer_list<Towar> lista) const
    {
        if (!fs::exists(Tabela())) xb::Tabela::utworz(Tabela(), xb::ukladTowarow());
        xb::Tabela t = Otworz();
        for (const Towar& w : lista) DodajRekord(t, w);
    }
};

}  // namespace towary_testy
