// Helpers on windows and printers.
#pragma once

#include <QString>
#include <QStringList>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Enables or disables every control of a panel.
void WlaczPanel(QWidget* panel, bool wlacz);
// Index of the first grid column showing that field (letter case ignored); -1 when none.
int KolumnaPola(const QString& pole, const QStringList& polaKolumn);
// The PDF printer: `NumerDrukPDF` when set (0 or more), else the last installed
// printer whose name contains `PDFDriver` (letter case ignored); -1 when none.
int IndeksDrukarkiPDF();
int IndeksDrukarkiPDF(int numerDrukPDF, const QString& sterownikPDF, const QStringList& drukarki);

// Typed text upper-cased as it is typed, the cursor kept in place.
void WielkieLitery(QLineEdit* pole);

// The row of a dialog's confirming button (default) and "Anuluj", right-aligned;
// named bbtnOK and bbtnAnuluj. The caller connects them.
QHBoxLayout* PrzyciskiOkAnuluj(QWidget* rodzic, const QString& tekstOk, QPushButton*& ok, QPushButton*& anuluj);
