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
// its thread, it answers as SerwisKomunikatowBezOkien does.
class SerwisKomunikatowQt : public SerwisKomunikatowBezOkien {
public:
    int PokazKomunikat(const QString& tekst, const QString& tytul, int flagi) override;
    int WykonajOkno(QDialog& okno) override;
};

// The box owned by the active window, with Polish buttons. The text is plain
// (never read as HTML); CR LF breaks become line breaks.
std::unique_ptr<QMessageBox> UtworzOknoKomunikatu(const QString& tekst, const QString& tytul, int flagi,
                                                  QWidget* wlasciciel = nullptr);
// Button code of a box made by UtworzOknoKomunikatu after it was closed.
int KodWybranegoPrzycisku(const QMessageBox& okno, int flagi);

// The hourglass as the application's override cursor; shown only in a
// QApplication and on its thread.
WskaznikOczekiwania KursorQt();
