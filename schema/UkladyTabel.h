// Record layouts of the data tables and the empty template tables of the
// program folder that are generated from them.
#pragma once

#include "OpisPola.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessavo::xbase {

// The 18-field lines layout (document lines, register items, the working table).
const std::vector<OpisPola>& ukladPozycji();
// N_reje<YY>.dbf, the register header: 80 fields.
const std::vector<OpisPola>& ukladRejestru();
// JpkFA<YY>.dbf, JPK_FA data of a document: 17 fields.
const std::vector<OpisPola>& ukladJpkFA();
// WltExt<YY>.dbf, exchange rates of a document: 8 fields.
const std::vector<OpisPola>& ukladWltExt();
// kontrah.dbf: 29 fields (the upgrade converts anything shorter).
const std::vector<OpisPola>& ukladKontrahentow();
// Towary.dbf: 16 fields.
const std::vector<OpisPola>& ukladTowarow();
// JPKVATSprzed.dbf and JPKVATZakupy.dbf, the JPK_VAT / JPK_V7 converter input: 79 fields.
const std::vector<OpisPola>& ukladJPKVATSprzed();
// JPKFA_FA.dbf, the JPK_FA converter's invoices: 59 fields.
const std::vector<OpisPola>& ukladJPKFA_FA();
// JPKFA_WI.dbf, the JPK_FA converter's invoice lines: 10 fields.
const std::vector<OpisPola>& ukladJPKFA_WI();
// Eksp_rej, the register's export table: 25 fields, made in code (no template file).
const std::vector<OpisPola>& ukladEksportuRejestru();

// One empty template table of the program folder (a file without extension).
struct Szablon {
    std::string nazwa;
    const std::vector<OpisPola>* uklad;
};

// Every template the program folder ships, in the spelling of its file. Two
// pairs differ only in letter case ("Pozycje"/"pozycje", "Towary"/"towary"):
// on Linux they are two files with the same content.
const std::vector<Szablon>& szablony();
// The layout of the template of exactly that name; nullptr when there is none.
const std::vector<OpisPola>* ukladSzablonu(std::string_view nazwa);

}  // namespace tessavo::xbase
