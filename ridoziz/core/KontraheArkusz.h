// "Do arkusza": the contractors of the list, as filtered and in name order,
// in an Excel 97-2003 workbook "eksport.xls" in the working folder.
#pragma once

namespace tessavo::xbase {
class Tabela;
}
namespace tessavo::xls {
class Skoroszyt;
}

// Sheet 0 of the workbook from the table's filter and order; the table's
// position is kept.
void ArkuszKontrahentow(tessavo::xls::Skoroszyt& skoroszyt, tessavo::xbase::Tabela& t);
// Asks, writes <working folder>/eksport.xls and opens it (an earlier file is
// opened also when the save failed, after the error).
void EksportKontrahentowDoArkusza(tessavo::xbase::Tabela& t);
