// The program's message boxes as QMessageBox, its dialogs in their modal
// loop, and the hourglass as Qt's override cursor. Installed at start by
// UstawUslugiPulpitu (UslugiPulpitu.h).
#pragma once

#include "Komunikaty.h"

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

// Boxes as QMessageBox, dialogs run by exec(). Without a QApplication, or off
// its thread, it answers as SerwisKomunikatowBezOkien does. A dialog made
// without an owner on screen is owned by WlascicielOkna() while it runs.
class SerwisKomunikatowQt : public SerwisKomunikatowBezOkien {
public:
    int PokazKomunikat(const QString& tekst, const QString& tytul, int flagi) override;
    int WykonajOkno(QDialog& okno) override;
};

// The window a box or dialog opened now belongs to: `pytajacy` when its window
// is on screen, else the program's topmost window on screen (the modal dialog
// in front, the active window, the one activated last); nullptr when none is.
// Never a hidden window nor none while one is shown: a box without an owner on
// screen may open beneath the program's windows, which then look frozen.
QWidget* WlascicielOkna(QWidget* pytajacy = nullptr);
// Starts noting the order in which the program's windows are activated, which
// WlascicielOkna reads when no window is active (as right after a dialog
// closed). UstawUslugiPulpitu calls it at start; the first WlascicielOkna otherwise.
void SledzKolejnoscOkien();

// The box owned by WlascicielOkna(pytajacy), kept above an owner that stays
// on top, with Polish buttons. The text is plain (never read as HTML); CR LF
// breaks become line breaks.
std::unique_ptr<QMessageBox> UtworzOknoKomunikatu(const QString& tekst, const QString& tytul, int flagi,
                                                  QWidget* pytajacy = nullptr);
// Shows that box modally with the normal pointer and returns the button code;
// without windows, as SerwisKomunikatowBezOkien.
int PokazOknoKomunikatu(const QString& tekst, const QString& tytul, int flagi, QWidget* pytajacy = nullptr);
// Button code of a box made by UtworzOknoKomunikatu after it was closed.
int KodWybranegoPrzycisku(const QMessageBox& okno, int flagi);

// The hourglass as the application's override cursor; shown only in a
// QApplication and on its thread.
WskaznikOczekiwania KursorQt();
