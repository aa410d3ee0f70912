// A document line and a record of the lines layout (the working lines table,
// the register's items, the waiting rooms), both ways, every field.
#pragma once

#include "PozycjaDokumentu.h"

namespace tessavo::xbase {
class Tabela;
}

// The current record as a line; KODJPK only where the table has it.
PozycjaDokumentu CzytajPozycje(const tessavo::xbase::Tabela& t);
// Every field of the line into the record being edited or appended; KODJPK
// only where the table has it.
void ZapiszPozycje(tessavo::xbase::Tabela& t, const PozycjaDokumentu& p);
