/*
 * Small helpers shared by dialogs: switching a panel's controls, finding a grid column or the PDF
 * printer, upper-casing typed text and building the row of closing buttons. The parameterless
 * IndeksDrukarkiPDF feeds the settings and the installed printers into the overload that does the
 * choosing.
 */
#include "PomocniczeOkien.h"

#include "Ustawienia.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QPrinterInfo>
#include <QWidget>

void WlaczPanel(QWidget* panel, bool wlacz)
{
    if (!panel) return;
    // The panel itself keeps its state; deeper controls follow their direct parent, since Qt
    // disables descendants with it.
    for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->setEnabled(wlacz);
}

int KolumnaPola(const QString& pole, const QStringList& polaKolumn)
{
    for (int i = 0; i < polaKolumn.size(); ++i)
        if (polaKolumn[i].compare(pole, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int IndeksDrukarkiPDF(int numerDrukPDF, const QString& sterownikPDF, const QStringList& drukarki)
{
    if (numerDrukPDF >= 0) return numerDrukPDF;
    const QString szukany = sterownikPDF.toUpper();
    // Searching from the end makes the last match win: with "PDF A", "Laser", "PDF B" and driver
    // "pdf" the result is 2.
    for (int i = int(drukarki.size()) - 1; i >= 0; --i)
        if (drukarki[i].toUpper().contains(szukany)) return i;
    return -1;
}

int IndeksDrukarkiPDF()
{
    return IndeksDrukarkiPDF(Ustawienia.Lokalne.NumerDrukPDF, Ustawienia.Lokalne.PDFDriver,
                             QPrinterInfo::availablePrinterNames());
}

void WielkieLitery(QLineEdit* pole)
{
    // textEdited is not emitted by setText, so the replacement below cannot call this handler
    // again.
    QObject::connect(pole, &QLineEdit::textEdited, pole, [pole](const QString& t) {
        const QString w = t.toUpper();
        if (w == t) return;
        const int kursor = pole->cursorPosition();
        pole->setText(w);
        pole->setCursorPosition(kursor);
    });
}

QHBoxLayout* PrzyciskiOkAnuluj(QWidget* rodzic, const QString& tekstOk, QPushButton*& ok, QPushButton*& anuluj)
{
    ok = new QPushButton(tekstOk, rodzic);
    ok->setObjectName(QStringLiteral("bbtnOK"));
    ok->setDefault(true);
    anuluj = new QPushButton(QStringLiteral("Anuluj"), rodzic);
    anuluj->setObjectName(QStringLiteral("bbtnAnuluj"));
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(ok);
    przyciski->addWidget(anuluj);
    return przyciski;
}
