// The invoice field codes: three-character codes (any letter case) that the
// invoice templates and the text-printer templates print by.
#pragma once

#include "WidokDokumentu.h"

#include <QString>
#include <QStringList>

namespace tessavo::wydruk {

// The text of a code for the document and the current row of the lines table
// (an empty row outside item tables). `LpPozycji` is the ordinal of the row
// being printed. `drukarkaTekstowa`: amounts group thousands with "." (text
// printers) instead of the no-break space. An unknown code gives "".
QString WartoscPola(const QString& kod, const WidokDokumentu& dok, const WierszPozycji& wiersz, int LpPozycji,
                    bool drukarkaTekstowa = false);

// Every code WartoscPola knows, in its order of testing.
const QStringList& KodyPol();

// The payer's name lines "PL1" and "PL2": NazwaPlatnika1..5 joined with one
// blank each, split at the last blank up to the width W.
struct LiniePlatnika {
    QString PL1, PL2;
};
LiniePlatnika PodzielNazwePlatnika(const TUstawieniaPlatnik& p, int SzerokoscLiniiNazwy);

}  // namespace tessavo::wydruk
