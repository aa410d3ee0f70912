// The correction in progress as the totals panel sees it.
#pragma once

#include "SumyDokumentu.h"

#include <span>

// The totals of the document in progress. During a correction they are the
// after-correction lines' totals less the corrected lines' ("korekta.dbf" of
// the working folder), each side summed as a document of its own; otherwise
// the lines' own. A damaged "korekta.dbf" is thrown, naming it.
SumyDokumentu SumyWToku(std::span<const PozycjaDokumentu> linie, const UstawieniaSum& u);
