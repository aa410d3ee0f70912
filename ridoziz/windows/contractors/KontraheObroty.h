// The command "Obroty" of the contractors window: the yearly turnover
// statement of one contractor ("ZestObr.txt"), read from the register.
#pragma once

#include "ObrotyKontrahenta.h"

#include <QString>

// The command "Obroty" for one contractor (NIP joined with NIPCD, NAZWA1):
// asks the year, reads <data folder>/N_reje<YY>.dbf (its index rebuilt when
// missing), writes <working folder>/ZestObr.txt (UTF-8, CR LF) and opens it,
// or says that there is nothing to show.
void ZestawienieObrotowKontrahenta(const QString& nip, const QString& nazwa1);
