/*
 * Builds the stocktaking sheet in two passes. The first walks the table, copies the goods into a
 * vector of Towar and puts the table back on its record; the second lays out the sheet from that
 * vector, so a list that is too long throws before the workbook is touched. Rows count from 0:
 * title and form fields on top, headings in row 9, goods from row 10. The row w left by the goods
 * loop places the sum, the count and the signatures.
 */
#include "TowaryArkusz.h"

#include "KolumnyArkusza.h"
#include "Skoroszyt.h"
#include "Tabela.h"

#include <QStringList>

#include <vector>

namespace xb = tessavo::xbase;
namespace xl = tessavo::xls;

namespace {

constexpr int PierwszyWiersz = 10;
// The last usable row index is 65535. With n goods the signatures stand in row 10 + n + 4, which
// leaves room for 65536 - 10 - 5 = 65521 goods.
constexpr int WierszyArkusza = 65536;
// below the goods: the sum, a gap, the count, a gap, the signatures
constexpr int WierszyPodTowarami = 5;

struct Towar {
    std::string nazwa, jm;
    double ilosc = 0;
    double cena = 0;
};

std::string Przytnij(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

}  // namespace

int ArkuszSpisu(xl::Skoroszyt& skoroszyt, xb::Tabela& t, const QDateTime& teraz)
{
    // read first, so that a sheet too small for them writes nothing
    std::vector<Towar> towary;
    const xb::Zakladka z = t.zakladka();
    for (t.pierwszy(); !t.eof(); t.nastepny()) {
        if (t.tekst("RODZAJ") != "T") continue;
        // Blank parts are skipped, so "Kawa", "" and "250 g" join to "Kawa 250 g" with a single
        // space.
        QStringList nazwa;
        for (const char* pole : {"TOWAR1", "TOWAR2", "TOWAR3"}) {
            const QString n = QString::fromStdString(t.tekst(pole)).trimmed();
            if (!n.isEmpty()) nazwa << n;
        }
        towary.push_back({nazwa.join(u' ').toStdString(), Przytnij(t.tekst("JM")), t.liczba("STAN"),
                          t.pieniadze("ZAKUP").toDouble()});
        // Tested after each push, so the walk stops at the first surplus item. The position is
        // restored here too, because the throw skips the line after the loop.
        if (PierwszyWiersz + static_cast<int>(towary.size()) + WierszyPodTowarami > WierszyArkusza) {
            if (z.rekord) t.idzDoZakladki(z);
            throw ZaDuzoTowarow("Zbyt wiele towarów dla jednego arkusza spisu z natury (najwięcej "
                                + std::to_string(WierszyArkusza - PierwszyWiersz - WierszyPodTowarami) + ").");
        }
    }
    if (z.rekord) t.idzDoZakladki(z);

    skoroszyt.dodajFormat("dd.mm.yyyy");
    xl::Arkusz& a = skoroszyt.dodajArkusz("Arkusz1");

    xl::Styl tytul;
    tytul.rozmiar = 15;
    tytul.pogrubiona = true;
    a.tekst(0, 1, "Arkusz spisu z natury", tytul);
    a.wysokoscWiersza(0, 25);

    xl::Styl etykieta;
    etykieta.rozmiar = 9;
    etykieta.kursywa = true;
    etykieta.poziomo = xl::Poziomo::Prawo;
    xl::Styl wartosc;
    wartosc.rozmiar = 9;
    wartosc.pogrubiona = true;
    wartosc.poziomo = xl::Poziomo::Lewo;
    xl::Styl data = wartosc;
    data.format = "dd.mm.yyyy";
    const QDate dzis = teraz.date();
    const std::string godzina = teraz.time().toString(QStringLiteral("hh:mm")).toStdString();
    // The three dates and both times come from `teraz`, so the count starts and ends at the same
    // moment on the sheet.
    const auto dzien = [&](int w) { a.data(w, 2, dzis.year(), dzis.month(), dzis.day(), data); };
    a.tekst(2, 1, "Numer arkusza spisowego:", etykieta);
    a.tekst(2, 2, "0001", wartosc);
    a.tekst(3, 1, "Spis na dzień:", etykieta);
    dzien(3);
    a.tekst(4, 1, "Spis rozpoczęto dnia:", etykieta);
    dzien(4);
    a.tekst(5, 1, "o godzinie:", etykieta);
    a.tekst(5, 2, godzina, wartosc);
    a.tekst(6, 1, "Spis zakończono dnia:", etykieta);
    dzien(6);
    a.tekst(7, 1, "o godzinie:", etykieta);
    a.tekst(7, 2, godzina, wartosc);
    xl::Styl komisja = etykieta;
    komisja.poziomo = xl::Poziomo::Lewo;
    a.tekst(2, 4, "Komisja spisowa:", komisja);
    for (int i = 1; i <= 5; ++i) a.tekst(2 + i, 5, std::to_string(i) + ".", komisja);

    xl::Styl naglowek;
    naglowek.rozmiar = 10;
    naglowek.pogrubiona = true;
    naglowek.poziomo = xl::Poziomo::Srodek;
    naglowek.pionowo = xl::Pionowo::Srodek;
    naglowek.zawijaj = true;
    naglowek.wypelnienie = 24;
    naglowek.ramka = xl::Ramka::wszystkie(xl::Linia::Cienka);
    // The seven headings stand for columns 0 to 6 as the goods loop fills them; a column moved
    // here must move there and in the formulas too.
    KolumnyArkusza(a, 9,
                   {{"Lp", 3}, {"Nazwa towaru", 38}, {"Ilość", 10}, {"jm.", 6}, {"Cena\njednost.", 10},
                    {"Wartość", 12}, {"Uwagi", 30}},
                   naglowek);
    a.wysokoscWiersza(9, 25);

    xl::Styl komorka;
    komorka.rozmiar = 9;
    komorka.pionowo = xl::Pionowo::Srodek;
    komorka.ramka = xl::Ramka::wszystkie(xl::Linia::Cienka);
    xl::Styl nazwa = komorka;
    nazwa.zawijaj = true;
    nazwa.poziomo = xl::Poziomo::Lewo;
    xl::Styl liczba = komorka;
    liczba.poziomo = xl::Poziomo::Prawo;
    xl::Styl srodek = komorka;
    srodek.poziomo = xl::Poziomo::Srodek;

    double suma = 0;
    int w = PierwszyWiersz;
    for (const Towar& towar : towary) {
        const double iloczyn = towar.ilosc * towar.cena;
        a.liczba(w, 0, w - PierwszyWiersz + 1, liczba);
        a.tekst(w, 1, towar.nazwa, nazwa);
        a.liczba(w, 2, towar.ilosc, liczba);
        a.tekst(w, 3, towar.jm, srodek);
        a.liczba(w, 4, towar.cena, liczba);
        // Column 5 is column 2 times column 4 of the same row, passed with its computed value: 2.5
        // at 4.00 gives 10. The same unrounded value goes into suma.
        a.iloczyn(w, 5, w, 2, w, 4, iloczyn, liczba);
        a.pusta(w, 6, komorka);
        a.wysokoscWiersza(w, 25);
        suma += iloczyn;
        ++w;
    }

    xl::Styl gruby;
    gruby.pogrubiona = true;
    xl::Styl sumaEtykieta = gruby;
    sumaEtykieta.poziomo = xl::Poziomo::Prawo;
    a.tekst(w, 4, "SUMA:", sumaEtykieta);
    // With three goods w is 13 and the range is rows 10 to 12. With none it would run back to
    // heading row 9, so a plain zero is written.
    if (towary.empty()) a.liczba(w, 5, 0, gruby);
    else a.suma(w, 5, PierwszyWiersz, 5, w - 1, 5, suma, gruby);
    // The offsets down to w + 4 must stay within WierszyPodTowarami.
    a.tekst(w + 2, 1, "Spis zakończono na pozycji:");
    a.liczba(w + 2, 2, static_cast<double>(towary.size()));
    xl::Styl podpisy;
    podpisy.rozmiar = 9;
    podpisy.pogrubiona = true;
    a.tekst(w + 4, 1, "Podpisy członków zespołu spisowego:", podpisy);
    xl::Styl podpisyPrawo = podpisy;
    podpisyPrawo.poziomo = xl::Poziomo::Prawo;
    a.tekst(w + 4, 5, "Podpisy osób odpowiedzialnych materialnie:", podpisyPrawo);
    return static_cast<int>(towary.size());
}
