// Every write point of every operation that writes more than once: each
// operation is run once whole and once counted, then for every point k it is
// stopped there (a child process ends before the k-th write, rename, cut,
// removal, link, creation or sync), made to fail there with a full disk, and
// made to fail there with an I/O error. After each, the program starts again
// as it does (the operation's own restart: opening the year, the staging
// append, the lines table...), runs the maintenance it offers, and the data
// are compared with the data before the operation and after a whole run.
//
// The data are seen as units (a document, a good's stock, an output file...),
// each a name and its content; units of one group (a document and its goods'
// stock) must all be as before or all as after; a unit of no group as either.
#pragma once

#include "Rejestr.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace punkty {

// The year the operations' fixtures write.
inline constexpr int Rok = 2025;

// Whole złoty as money.
inline tessavo::Money M(int64_t zlote) { return tessavo::Money::zSurowej(zlote * 100); }

// A fresh installation: program folder with every template table, data and
// working folders. Make() sets the program's folder globals to it.
struct Instalacja {
    std::filesystem::path korzen, program, dane, roboczy;
    UstawieniaRejestru u;
    // With every template table made; `istniejaca`: a copy of one made before.
    explicit Instalacja(const std::filesystem::path& korzen, bool istniejaca = false);
    // The program's globals (folders, log) and settings pointed here.
    void Ustaw() const;
};

// What the data hold now: unit name -> content ("" never: absent units are missing).
using Obraz = std::map<std::string, std::string>;

struct Operacja {
    std::string nazwa;
    // The data before (templates and folders are already there).
    std::function<void(Instalacja&)> przygotuj;
    // The operation as the program runs it. Throws (or returns the text of
    // its warnings, empty for none) what the user is told.
    std::function<std::string(Instalacja&)> wykonaj;
    // The program starting again after a stop: what it does by itself at
    // start and on the way to this data, and the maintenance it offers.
    std::function<void(Instalacja&)> wznow;
    // The units of the data this operation touches; with `sprawdz` (after a
    // restart) the data's own invariants checked on the way.
    std::function<Obraz(Instalacja&, bool sprawdz)> obraz;
    // The group of a unit ("" none): all of a group as before, or all as after.
    std::function<std::string(const std::string&)> grupa = [](const std::string&) { return std::string(); };
    // Checks of their own after each stop (gtest assertions).
    std::function<void(Instalacja&)> sprawdz;
    // A whole run changes the units (false: it only tidies what they are kept in).
    bool zmienia = true;
};
void PrintTo(const Operacja& o, std::ostream* os);

// The test, instantiated by each file of operations with its table:
// INSTANTIATE_TEST_SUITE_P(Rejestr, PunktyZapisu, ::testing::ValuesIn(...), NazwaOperacji).
class PunktyZapisu : public ::testing::TestWithParam<Operacja> {};
std::string NazwaOperacji(const ::testing::TestParamInfo<Operacja>& i);

// ---- what the register operations share ----------------------------------------------------

// The year's documents as units "dokument <KLUCZ>": the header's bytes, its
// items, JPK_FA and rate rows (sorted) and its note file; plus "towar <KOD>":
// the stock. With `sprawdz` (after a restart) it checks on the way that every
// table is whole: its file holds exactly the records its count says (what
// dbfread, reading to the end mark, would show); no live header has a KLUCZ
// or a NUMER of another; no row or note is left without its header; no
// journal of a stopped operation waits.
Obraz ObrazRejestru(const Instalacja& i, int rok, bool sprawdz = true);
// The group of "dokument K" and of the stock of its goods: the document.
std::string GrupaDokumentu(const std::string& jednostka);
// The program starting again: the year opened (staging appended), its
// items table prepared, the maintenance run.
void WznowRejestr(Instalacja& i, int rok);

// A file of the data folder read whole ("" when missing).
std::string Tresc(const std::filesystem::path& p);

}  // namespace punkty
