// A second workstation process for the start-up tests: starts the main window
// on the given folders with scripted message boxes, prints every box it was
// shown, reports whether it started, and holds its tables until stdin closes.
#include "Komunikaty.h"
#include "MainFrm.h"
#include "NagrywaneKomunikaty.h"
#include "Start.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 4) return 2;
    PodstawioneKomunikaty komunikaty;
    ParametryStartu p;
    p.katalogProgramu = a[1];
    p.katalogDomowy = a[2];
    p.parametry = {a[3]};
    if (InicjalizujZmienne(p) != WynikStartu::Dalej) return 3;
    bool uruchomiony = false;
    {
        TMainFrm okno;
        uruchomiony = okno.FormCreate();
        for (const auto& w : komunikaty->wywolania())
            std::cout << "KOMUNIKAT: " << w.tytul.toStdString() << " | " << w.tekst.toStdString() << '\n';
        std::cout << (uruchomiony ? "GOTOWE" : "KONIEC") << std::endl;
        if (uruchomiony) {
            std::string linia;
            while (std::getline(std::cin, linia)) {
            }
        }
    }
    return uruchomiony ? 0 : 1;
}
