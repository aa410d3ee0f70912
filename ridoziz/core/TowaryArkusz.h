// "Arkusz spisu z natury": the stocktaking sheet of the goods the window
// shows, a workbook with the value of each row and the total as formulas.
#pragma once

#include <QDateTime>

#include <stdexcept>

namespace tessavo::xbase {
class Tabela;
}
namespace tessavo::xls {
class Skoroszyt;
}

// More goods than one sheet has rows for: nothing is written.
class ZaDuzoTowarow : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills the workbook from the records of the table (its order and filter)
// whose RODZAJ is "T", dated `teraz`; returns how many goods rows it wrote.
// The table's position is kept. Throws ZaDuzoTowarow before writing anything.
int ArkuszSpisu(tessavo::xls::Skoroszyt& skoroszyt, tessavo::xbase::Tabela& t, const QDateTime& teraz);
