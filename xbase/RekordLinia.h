// One record as one fixed-width text line and back, so that a record can be
// carried into another table of the same layout with every value unchanged.
#pragma once

#include <string>
#include <string_view>

namespace tessavo::xbase {

class Tabela;

// Fields in table order: C right-aligned in its width; L "1"/"0"; N the whole
// part right-aligned in the field width, then (with decimals) the fraction
// digits as an integer right-aligned in `decimals` characters; D as YYYYMMDD
// (the empty date as 18991230). A negative value carries its minus sign on the
// whole part, also when that part is 0 ("-0" for -0.05); the fraction is
// always the absolute value's. Other field types are skipped.
std::string RekordDoLinii(const Tabela& tabela);
// Fills the current record (in Edycja or Dopisywanie) from such a line.
// Throws BladWartosci on a line that is short or does not read back.
void LiniaDoRekordu(Tabela& tabela, std::string_view linia);

}  // namespace tessavo::xbase
