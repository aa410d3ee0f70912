// What the browse windows of a dictionary file (goods, contractors) build alike:
// the grid, the quick-search field, the side buttons and the grid's menu entries.
#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

// A read-only grid named `nazwa` over `model`: whole rows, one at a time, no row
// captions, rows one line high; the window shows its own context menu.
QTableView* SiatkaSlownika(QWidget* okno, const char* nazwa, QAbstractItemModel* model);

// The quick-search field edtSzukaj of at most `dlugosc` characters, with its
// "Szukaj:" caption in `etykieta`. Typed text is lower-cased in place, the
// cursor kept, and handed to `szukaj`.
QLineEdit* PoleSzukania(QWidget* okno, int dlugosc, QLabel*& etykieta,
                        const std::function<void(const QString&)>& szukaj);

// A side button that Enter does not press.
QPushButton* PrzyciskSlownika(QWidget* okno, const char* nazwa, const QString& tekst);

// An entry of the grid's context menu; one with a key answers that key on the grid too.
QAction* AkcjaSlownika(QMenu* menu, QTableView* siatka, const char* nazwa, const QString& tekst,
                       const QKeySequence& klawisz = {});

// Re-reads the rows through `czytaj`: a reset of the rows would put the user's
// column widths back to the default, so they are kept.
void CzytajZSzerokosciami(QTableView* siatka, const std::function<void()>& czytaj);

// Runs a command; an error of the table is shown, never thrown into Qt.
void Wykonaj(const std::function<void()>& polecenie);

// A window's command for a button or a menu entry, run through Wykonaj.
template <class Okno>
std::function<void()> Polecenie(Okno* okno, void (Okno::*f)())
{
    return [okno, f] { Wykonaj([okno, f] { (okno->*f)(); }); };
}
