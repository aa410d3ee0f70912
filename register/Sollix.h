// Hand-over of an issued document to the settlements program Sollix: its
// yearly register and payments tables in the "Dane" folder of KatalogSollix.
#pragma once

#include "Rejestr.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

// Contents of the document for a text field of `szerokosc` characters: every
// line as TOWAR1 TOWAR2 TOWAR3, lines joined with "*"; shorter forms when too long.
QString TrescSollix(const std::vector<PozycjaDokumentu>& pozycje, int szerokosc);
// Paid, with a tolerance of 0.009.
bool CzyZaplaconoSollix(tessavo::Money brutto, tessavo::Money zaplacono, bool korekta);

// Offers and performs the hand-over under `numer`. Returns the key written,
// 0 when nothing was written (setting off, no Sollix, currency, declined).
// A failure deletes what was appended and is rethrown.
int64_t DodajDoSollix(const DokumentDoRejestru& d, int64_t numer,
                      const QDateTime& chwila = QDateTime::currentDateTime());
