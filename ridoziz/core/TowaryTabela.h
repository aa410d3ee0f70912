// Towary.dbf of the data folder made ready for the goods window and the item
// editor: prices upgraded to four decimals, the table created from its
// template, the index built. No box: what there is to tell comes back.
#pragma once

#include "Tabele.h"

#include <QString>

#include <filesystem>

enum class UlepszenieTowarow {
    NiePotrzebne,  // no table, or prices already with four decimals
    Wykonane,      // the table now has four-decimal prices
    Zablokowane,   // open elsewhere: left as it was, told to the user
    Nieudane,      // left as it was, told to the user; Towary_.dbf kept
};

// The upgrade of a table whose JEDN_NETT1 has two decimals: taken
// exclusively (refused: "in use elsewhere"), copied to Towary_.dbf, the new
// table built from the template "towary" beside the old one and renamed over
// it only when every record is in. `komunikaty` gets what to show.
UlepszenieTowarow UlepszTowary(const std::filesystem::path& dane, const QString& gdzie, KomunikatyKroku& komunikaty);

// The whole preparation for `gdzie` (the log's third text): the upgrade,
// then the table from its template when missing, then the index when it or
// OstTowar.txt is missing. Throws when the table cannot be made or indexed.
KomunikatyKroku PrzygotujTabeleTowarow(const QString& gdzie);
