// Hand-over of an issued document to the settlements program Sollix: its
// yearly register and payments tables in the "Dane" folder of u.Sollix.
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

// The hand-over is offered: DoSollix on, "Sollix.exe" in KatalogSollix, and a
// currency other than PLN only with DodawajWalutoweDoSollix.
bool MoznaDodacDoSollix(const UstawieniaRejestru& u, const DokumentDoRejestru& d);
// What the caller asks (Yes/No) when the hand-over is offered, before the call.
inline const QString PytanieSollix = QStringLiteral("Czy dodać dokument do Sollix ?");
inline const QString TytulPytaniaSollix = QStringLiteral("Sollix");

// Performs the hand-over under `numer`, once the user said Yes. Returns the
// key written, 0 when nothing was written (not offered). The document's row
// is written last, after its payment: a hand-over stopped before it leaves
// a payment of no document, which the next hand-over removes first. A
// failure deletes what was appended and is rethrown.
int64_t DodajDoSollix(const UstawieniaRejestru& u, const DokumentDoRejestru& d, int64_t numer,
                      const QDateTime& chwila = QDateTime::currentDateTime());
