// The correction note drawn from its template ("Notakor.not"): the invoice
// interpreter's core with the note's field codes and four drawing commands.
#pragma once

#include "Nota.h"
#include "PrintDrv.h"
#include "Ustawienia.h"

#include <QPrinter>
#include <QString>
#include <memory>

namespace tessavo::wydruk {

// The text of a note field code, compared case-insensitively; a code not
// known, or a memo line the note lacks, gives the empty text.
QString WartoscPolaNoty(const QString& kod, const tessavo::Nota& nota);

// Prints the note on `drukarka` (into its PDF file when it is pointed at one).
// `ust` gives the margins and DrukujKolor. Errors go to the error box; the
// pages drawn so far are printed.
void DrukujNote(QPrinter& drukarka, const TUstawienia& ust, const tessavo::Nota& nota, const QString& wzor);

// Shows the note in the preview of `Podglad`; returns when it is closed.
void PodgladNoty(TMWPrintObject& Podglad, const TUstawienia& ust, const tessavo::Nota& nota, const QString& wzor);

// The note dialog's own engine, set as the engine's clients set it (letter paper).
std::unique_ptr<TMWPrintObject> UtworzPodgladNoty();

}  // namespace tessavo::wydruk
