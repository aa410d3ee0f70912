/*
 * Starts the program, or prints the service code and ends when that is the only argument. A normal
 * start prepares the desktop services and variables, then creates the main window and enters the
 * event loop only if both FormCreate and FormShow succeed. Otherwise the exit code stays 0.
 */
#include "AboutBox.h"
#include "MainFrm.h"
#include "Start.h"
#include "Tabele.h"
#include "TlumaczeniaQt.h"
#include "UslugiProgramu.h"
#include "UslugiPulpitu.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    // for the service technician: the code goes to standard output only, no window, no log
    if (argc == 2 && qstrcmp(argv[1], "--kod-serwisowy") == 0) {
        QCoreApplication konsola(argc, argv);
        return WypiszKodSerwisowy(QCoreApplication::applicationDirPath());
    }
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tessavo"));
    ZaladujTlumaczeniaQt(app);
    UstawUslugiPulpitu();
    ZglaszajNiedopisaneWLogu();

    ParametryStartu p;
    p.katalogProgramu = QCoreApplication::applicationDirPath();
    p.parametry = QCoreApplication::arguments().mid(1);
    p.katalogDomowy = QDir::homePath();
    if (InicjalizujZmienne(p) == WynikStartu::Koniec) return 0;

    UstawStylProgramu();
    PokazOProgramie();

    int wynik = 0;
    {
        // Declared before the window, so it is destroyed after it. The block makes both go before
        // FinalizujZmienne, and the window's destructor may still start the archiving program.
        UslugiProgramu uslugi;
        TMainFrm okno(uslugi.uslugi());
        if (okno.FormCreate()) {
            uslugi.Podlacz();
            okno.show();
            if (okno.FormShow()) wynik = app.exec();
        }
    }
    FinalizujZmienne();
    return wynik;
}
