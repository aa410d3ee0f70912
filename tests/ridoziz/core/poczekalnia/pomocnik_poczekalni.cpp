// A second workstation for the waiting-room tests, driven line by line on
// stdin; each answer is one line on stdout.
//   pomocnik_poczekalni <file> <working folder>
//     "bierz"   takes the document: "WZIETY <lines> <buyer>" or "ZAJETY" or "BLAD <message>"
//     "zwolnij" lets it go: "ZWOLNIONY"
//     "koniec"  ends
//   pomocnik_poczekalni <file> <working folder> parkuj <count>
//     parks the 3-line and the 5-line document by turns, <count> times, with
//     "START" after the first; "KONIEC" or "BLAD <message>" at the end.
#include "DokumentyPoczekalni.h"
#include "Poczekalnia.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    const std::filesystem::path plik = argv[1], roboczy = argv[2];
    if (argc == 5 && std::string(argv[3]) == "parkuj") {
        const int ile = std::stoi(argv[4]);
        try {
            for (int i = 0; i < ile; ++i) {
                tessavo::ZapiszDoPoczekalni(DokumentWersji(i % 2 ? 5 : 3), plik, roboczy);
                if (i == 0) std::cout << "START" << std::endl;
            }
        } catch (const std::exception& e) {
            std::cout << "BLAD " << e.what() << std::endl;
            return 1;
        }
        std::cout << "KONIEC" << std::endl;
        return 0;
    }
    tessavo::TrzymanieDokumentu trzymane;
    std::string polecenie;
    while (std::getline(std::cin, polecenie)) {
        if (polecenie == "bierz") {
            try {
                const tessavo::DokumentZPoczekalni z = tessavo::PobierzZPoczekalni(plik, roboczy, trzymane);
                std::cout << "WZIETY " << z.Dane.Pozycje.size() << " " << z.Dane.Nabywca.Nazwa1.toStdString()
                          << std::endl;
            } catch (const tessavo::DokumentZajety&) {
                std::cout << "ZAJETY" << std::endl;
            } catch (const std::exception& e) {
                std::cout << "BLAD " << e.what() << std::endl;
            }
        } else if (polecenie == "zwolnij") {
            trzymane.Zwolnij();
            std::cout << "ZWOLNIONY" << std::endl;
        } else if (polecenie == "koniec") {
            break;
        }
    }
    return 0;
}
