// The save dialog of a PDF file, one for every output that writes one.
#pragma once

#include <QString>

class QFileDialog;

// Sets `okno` up as "dlgPlikPDF": Qt's own widgets (so the message service and
// the tests can run it), saving, "Dokument PDF (*.pdf)", ".pdf" added to a bare
// name, `nazwa` proposed in `folder`, which is made when missing (the home
// folder when it cannot be).
void UstawOknoPlikuPDF(QFileDialog& okno, const QString& folder, const QString& nazwa);
