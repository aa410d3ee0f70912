// The register year 2024 of the export and statement benchmarks: the
// program folder's templates, the year's header table filled directly in
// exclusive mode and indexed once, and the register settings naming the
// year's program/, dane/ and rob/ folders.
#pragma once

#include "Pliki.h"
#include "Rejestr.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// The settings of the year built in `folder`.
inline UstawieniaRejestru UstawieniaRokuBenchmarku(const std::filesystem::path& folder)
{
    UstawieniaRejestru u;
    u.KatalogProgramu = QString::fromStdString((folder / "program").string()) + u'/';
    u.KatalogDanych = QString::fromStdString((folder / "dane").string());
    u.KatalogRoboczy = QString::fromStdString((folder / "rob").string());
    return u;
}

// A register year of `n` documents spread over the twelve months. Every
// document gets the same key, date, buyer, payment and amounts;
// `dodatki(t, i)` sets a benchmark's own fields of document `i` before it is
// committed.
inline UstawieniaRejestru RokBenchmarku(const std::filesystem::path& folder, int n,
                                        const std::function<void(tessavo::xbase::Tabela&, int)>& dodatki = {})
{
    namespace fs = std::filesystem;
    namespace xb = tessavo::xbase;
    using tessavo::Money;
    const fs::path program = folder / "program", dane = folder / "dane", rob = folder / "rob";
    for (const fs::path& p : {program, dane, rob}) fs::create_directories(p);
    for (const auto& s : xb::szablony())
        // "Pozycje" and "pozycje" are one template to the case-insensitive open
        if (!tessavo::pliki::istnieje(program / s.nazwa)) xb::Tabela::utworz(program / s.nazwa, *s.uklad);
    xb::Tabela::utworz(dane / "N_reje24.dbf", xb::ukladRejestru());
    {
        auto t = xb::Tabela::otworz(dane, "N_reje24.dbf", xb::Tryb::Wylaczny);
        for (int i = 0; i < n; ++i) {
            t.dopisz();
            t.ustawCalkowita("KLUCZ", 2024000000 + i);
            t.ustawCalkowita("NUMER", i + 1);
            t.ustawCalkowita("MIESIAC", 1 + i % 12);
            t.ustawCalkowita("DZIEN", 1 + i % 28);
            t.ustawDate("DATASPRZ", xb::Data(2024, 1 + i % 12, 1 + i % 28));
            t.ustawTekst("NAZWA1", "Przedsiębiorstwo Handlowe Łąka " + std::to_string(i % 977));
            t.ustawTekst("ADRES", "ul. Źródlana 12, 90-001 Łódź");
            t.ustawTekst("NIP", "7773322110");
            t.ustawTekst("PLATNOSC", "przelew");
            t.ustawCalkowita("TERMIN", 14);
            t.ustawPieniadze("NETTO_23", Money::zSurowej(int64_t(12345 + i % 1000) * 100));
            t.ustawPieniadze("NETTO_8", Money::zSurowej(int64_t(500) * 100));
            t.ustawPieniadze("ZAPLACONO", Money::zSurowej(int64_t(100) * 100));
            if (dodatki) dodatki(t, i);
            t.zatwierdz();
        }
    }
    xb::Tabela::przebudujIndeks(dane, "N_reje24.dbf", xb::tagiRejestru());
    return UstawieniaRokuBenchmarku(folder);
}
