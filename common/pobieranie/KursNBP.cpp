#include "KursNBP.h"

#include "Pobieranie.h"
#include "TabelaNBP.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

TOpcjePobierania OpcjeKursow(const std::string& proxy)
{
    TOpcjePobierania o;
    o.Polaczenie.Proxy = proxy;
    o.Polaczenie.CzasPolaczeniaMs = 10000;
    o.Polaczenie.CzasCalkowityMs = 30000;
    o.Polaczenie.Przekierowania = true;
    o.MaksRozmiar = 2 * 1024 * 1024;
    return o;
}

QByteArray Czytaj(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

bool PobierzKursNBP(const QString& adres, QChar litera, const QString& waluta, QDate dzien, QDate dzis,
                    TKursNBP& wynik, QString& blad, const std::string& proxy)
{
    QTemporaryDir kat;
    if (!kat.isValid()) {
        blad = kat.errorString();
        return false;
    }
    QString baza = adres.trimmed();
    while (baza.endsWith(u'/')) baza.chop(1);
    baza += QStringLiteral("/dane/kursy/xml/");
    const TOpcjePobierania opcje = OpcjeKursow(proxy);

    // a week back may reach into last year's list
    QByteArray lista;
    std::vector<int> lata{dzien.year()};
    if (dzien.addDays(-7).year() != dzien.year()) lata.insert(lata.begin(), dzien.addDays(-7).year());
    for (int rok : lata) {
        const QString nazwa = rok == dzis.year() ? QStringLiteral("dir.txt") : QStringLiteral("dir%1.txt").arg(rok);
        const QString plik = kat.filePath(QStringLiteral("dir%1.txt").arg(rok));
        QString powod;
        if (!PobierzPlik(baza + nazwa, plik, opcje, &powod)) {
            blad = QStringLiteral("Pobieranie zestawienia plików kursów walut zakończone niepowodzeniem.\n") + powod;
            return false;
        }
        lista += Czytaj(plik) + '\n';
    }
    const QString tabela = WybierzTabele(lista, litera, dzien);
    if (tabela.isEmpty()) {
        blad = QStringLiteral("Próba odszukania numeru tabeli zakończyła się niepowodzeniem.\r\n\r\nProszę wprowadzić \"ręcznie\" kurs oraz numer tabeli.");
        return false;
    }
    const QString nieudane = QStringLiteral("Nieudane pobranie tabeli kursów ") + litera.toUpper();
    const QString plik = kat.filePath(QStringLiteral("tabela.xml"));
    QString powod;
    if (!PobierzPlik(baza + tabela + QStringLiteral(".xml"), plik, opcje, &powod)) {
        blad = nieudane + u'\n' + powod;
        return false;
    }
    const auto k = CzytajKursZTabeli(Czytaj(plik), waluta, &blad);
    if (!k) return false;
    // a table dated otherwise than listed is not the one asked for
    if (k->Data != QDate::fromString(tabela.right(6), u"yyMMdd").addYears(100)) {
        blad = nieudane;
        return false;
    }
    wynik.Przelicznik = k->Przelicznik;
    wynik.Kurs = k->Kurs;
    wynik.Tabela = k->Numer + QStringLiteral(" z ") + k->Data.toString(Qt::ISODate);
    return true;
}
