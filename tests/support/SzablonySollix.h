// The settlements program Sollix as the hand-over finds it: its folder with
// "Sollix.exe" and the templates of its register ("Rejestr", 45 fields) and
// payments ("Platnosc") tables.
#pragma once

#include "Tabela.h"

#include <filesystem>
#include <fstream>
#include <vector>

// Makes `sollix` with the program and both templates; `tmp` is a folder of
// scratch files.
inline void UtworzSzablonySollix(const std::filesystem::path& sollix, const std::filesystem::path& tmp)
{
    namespace xb = tessavo::xbase;
    std::filesystem::create_directories(sollix);
    std::ofstream(sollix / "Sollix.exe") << "x";
    const auto t = [](const char* n, int w) { return xb::OpisPola{n, 'C', w, 0}; };
    const auto m = [](const char* n) { return xb::OpisPola{n, 'N', 16, 4}; };
    const auto i = [](const char* n, int w) { return xb::OpisPola{n, 'N', w, 0}; };
    const auto l = [](const char* n) { return xb::OpisPola{n, 'L', 1, 0}; };
    const std::vector<xb::OpisPola> rejestr = {
        i("KLUCZ", 10), t("NUMER", 30), i("MIESIAC", 2), i("DZIEN", 2), {"DATA", 'D', 8, 0},
        t("FIRNAZWA1", 40), t("FIRNAZWA2", 40), t("FIRNAZWA3", 40), t("FIRADRES", 50), t("FIRNIP", 30),
        t("TRESC", 20), t("NAZWA1", 40), t("NAZWA2", 40), t("NAZWA3", 40), t("ADRES", 50), t("NIP", 30),
        t("BANK", 60), t("KONTO", 60), t("TELEFONY", 30), m("NETTO_ZW"), m("NETTO_NIEP"), m("NETTO_0"),
        m("NETTO_3"), m("NETTO_5"), m("NETTO_7"), m("NETTO_8"), m("NETTO_12"), m("NETTO_22"), m("NETTO_23"),
        m("VAT_3"), m("VAT_5"), m("VAT_7"), m("VAT_8"), m("VAT_12"), m("VAT_22"), m("VAT_23"), l("ZAKUP"),
        t("PLATNOSC", 15), m("ZAPLACONO"), l("CZYZAPLACO"), m("OSTATWPLAT"), i("TERMIN", 4), t("OSOBA", 30),
        t("UWAGI", 30), t("TRANSPORT", 20)};
    xb::Tabela::utworz(tmp / "r.dbf", rejestr);
    std::filesystem::rename(tmp / "r.dbf", sollix / "Rejestr");
    xb::Tabela::utworz(tmp / "p.dbf", {i("KLUCZ", 10), {"DATA", 'D', 8, 0}, m("KWOTA"), t("PLATNOSC", 15),
                                       i("NUMERKP", 10), i("NUMERKW", 10), t("UWAGI", 30), l("ZAKUP")});
    std::filesystem::rename(tmp / "p.dbf", sollix / "Platnosc");
}
