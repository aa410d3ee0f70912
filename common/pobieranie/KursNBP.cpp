#include "KursNBP.h"

#include "Pobieranie.h"
#include "TabelaNBP.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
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

// A list names tables: a line with the date's six digits in characters 6 to 11.
bool JestListaTabel(const QByteArray& lista)
{
    for (QByteArray linia : lista.split('\n')) {
        if (linia.startsWith("\xEF\xBB\xBF")) linia.remove(0, 3);
        linia = linia.trimmed();
        if (linia.size() >= 11 && std::all_of(linia.begin() + 5, linia.begin() + 11, [](char z) { return z >= '0' && z <= '9'; }))
            return true;
    }
    return false;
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

    const QString bladListy = QStringLiteral("Pobieranie zestawienia plików kursów walut zakończone niepowodzeniem.\n");
    // a week back may reach into last year's list
    QByteArray lista;
    std::vector<int> lata{dzien.year()};
    if (dzien.addDays(-7).year() != dzien.year()) lata.insert(lata.begin(), dzien.addDays(-7).year());
    bool jestBiezaca = false;
    for (int rok : lata) {
        if (rok != dzis.year()) {
            const QString nazwa = QStringLiteral("dir%1.txt").arg(rok);
            if (PobierzPlik(baza + nazwa, kat.filePath(nazwa), opcje)) {
                const QByteArray roku = Czytaj(kat.filePath(nazwa));
                if (JestListaTabel(roku)) {
                    lista += roku + '\n';
                    continue;
                }
            }
            // an earlier year's list missing or no list: at the turn of the
            // year this year's list may still hold last year's tables
        }
        if (jestBiezaca) continue;
        QString powod;
        if (!PobierzPlik(baza + QStringLiteral("dir.txt"), kat.filePath(QStringLiteral("dir.txt")), opcje, &powod)) {
            blad = bladListy + powod;
            return false;
        }
        lista += Czytaj(kat.filePath(QStringLiteral("dir.txt"))) + '\n';
        jestBiezaca = true;
    }
    if (!JestListaTabel(lista)) {
        // every year without a list of its own came to this year's
        blad = bladListy + baza + QStringLiteral("dir.txt: brak listy tabel");
        return false;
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
