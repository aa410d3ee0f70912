// A second workstation fetching a central-bank rate, for the tests of two
// processes at once. It says "GOTOWY", waits for a line on stdin, fetches, and
// answers one line: "OK <unit> <rate> <table>" or "BLAD <message>".
//   pomocnik_kursu <address> <currency> <day yyyy-MM-dd> <today yyyy-MM-dd>
#include "KursNBP.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5) return 2;
    std::cout << "GOTOWY" << std::endl;
    std::string linia;
    std::getline(std::cin, linia);
    TKursNBP k;
    QString blad;
    if (!PobierzKursNBP(QString::fromUtf8(argv[1]), u'A', QString::fromUtf8(argv[2]),
                        QDate::fromString(QString::fromUtf8(argv[3]), Qt::ISODate),
                        QDate::fromString(QString::fromUtf8(argv[4]), Qt::ISODate), k, blad)) {
        std::cout << "BLAD " << blad.toStdString() << std::endl;
        return 1;
    }
    std::cout << "OK " << k.Przelicznik << ' ' << k.Kurs.zwykly(4, ',') << ' ' << k.Tabela.toStdString() << std::endl;
    return 0;
}
