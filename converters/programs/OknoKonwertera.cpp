/*
 * Hosts a job in a Qt window: reads the arguments, shows TfrmMain and waits for its zakonczone
 * signal. The handler prints the result and, when a working folder was given, passes it on for the
 * error report, while the window is still open. The exit status is worked out after the event loop
 * has ended.
 */
#include "OknoKonwertera.h"

#include "TfrmMain.h"
#include "Zmienne.h"

#include <QApplication>
#include <QStringList>

#include <iostream>

namespace tessavo::konwertery {

int UruchomKonwerter(int argc, char** argv, std::unique_ptr<Zadanie> zadanie)
{
    QApplication aplikacja(argc, argv);
    // "--zakoncz": close by itself once the job is done (scripts, tests)
    QStringList argumenty = QCoreApplication::arguments();
    // Drops the program's own name. The switch goes next, wherever it stands, so the positions
    // used below count folders only.
    argumenty.removeFirst();
    const bool zakoncz = argumenty.removeAll(QStringLiteral("--zakoncz")) > 0;
    const fs::path katalogDanych =
        argumenty.isEmpty()
            ? DomyslnyKatalogDanych(QCoreApplication::applicationDirPath().toStdString())
            : fs::path(argumenty.first().toStdString());

    // the main program's working folder: a refused run joins its error report
    const fs::path katalogRoboczy =
        argumenty.size() >= 2 ? fs::path(argumenty.at(1).toStdString()) : fs::path();

    TfrmMain frmMain(*zadanie, fs::absolute(katalogDanych));
    // The handler refers to this function's locals, which works because the signal comes while
    // exec() below is running.
    QObject::connect(&frmMain, &TfrmMain::zakonczone, [&] {
        const WynikZadania& w = frmMain.wynik();
        // the two-line result as one line
        std::string linia;
        for (size_t i = 0; i < w.linia.size(); ++i) {
            if (w.linia.compare(i, 2, "\r\n") == 0) {
                linia += ' ';
                ++i;
            } else {
                linia += w.linia[i];
            }
        }
        std::cerr << linia << '\n';
        for (const auto& p : w.powody) std::cerr << p << '\n';
        if (!katalogRoboczy.empty()
            && !DopiszDoRaportuBledow(katalogRoboczy, zadanie->formularz().program, *zadanie, w))
            std::cerr << "Nie można dopisać do raportu błędów w " << katalogRoboczy.string() << '\n';
        std::cerr.flush();
        if (zakoncz) frmMain.accept();
    });
    frmMain.show();
    aplikacja.exec();
    // The result counts only for a job that ran; otherwise the status is 1.
    return frmMain.wykonane() && frmMain.wynik().zapisany ? 0 : 1;
}

}  // namespace tessavo::konwertery
