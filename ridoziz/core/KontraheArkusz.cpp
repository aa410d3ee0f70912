/*
 * Builds a formatted sheet of contractors and, once the user agrees, saves it in the working
 * folder and hands it to the shell. The workbook is filled in memory by one pass over the table,
 * in whatever filter and order the table has at that moment, and only then written to disk. The
 * pass moves the table's own position, so it is bookmarked first and put back afterwards. Captions
 * go into row 1 and data from row 2 on; row 0 gets a style and a height but no text.
 */
#include "KontraheArkusz.h"

#include "Katalogi.h"
#include "KolumnyArkusza.h"
#include "KontraheDane.h"
#include "Komunikaty.h"
#include "Powloka.h"
#include "Skoroszyt.h"
#include "Tabela.h"

#include <QFileInfo>
#include <QStringList>

namespace xb = tessavo::xbase;
namespace xl = tessavo::xls;

namespace {

std::string T(const xb::Tabela& t, const char* pole) { return t.tekst(pole); }

}  // namespace

void ArkuszKontrahentow(xl::Skoroszyt& skoroszyt, xb::Tabela& t)
{
    skoroszyt.dodajFormat("dd.mm.yyyy");
    skoroszyt.dodajFormat("#,##0.0000");
    xl::Arkusz& a = skoroszyt.dodajArkusz("Arkusz1");

    xl::Styl tytul;
    tytul.rozmiar = 12;
    tytul.pogrubiona = true;
    tytul.poziomo = xl::Poziomo::Srodek;
    a.stylWiersza(0, tytul);
    a.wysokoscWiersza(0, 18);

    xl::Styl wiersz1;
    wiersz1.poziomo = xl::Poziomo::Srodek;
    a.stylWiersza(1, wiersz1);
    a.wysokoscWiersza(1, 25);
    xl::Styl naglowek = wiersz1;
    naglowek.zawijaj = true;
    naglowek.wypelnienie = 24;
    naglowek.ramka = xl::Ramka::wszystkie(xl::Linia::Cienka);
    KolumnyArkusza(a, 1,
                   {{"Lp", 5}, {"Nazwa kontrahenta", 50}, {"Adres kontrahenta", 30}, {"NIP", 12}, {"Osoba", 25},
                    {"Termin\r\npłatności", 10}, {"Upust", 6}, {"Płatność", 12}, {"Uwagi", 40}, {"Telefony", 20},
                    {"Bank", 30}, {"Konto", 30}},
                   naglowek);

    xl::Styl dane;
    dane.pionowo = xl::Pionowo::Srodek;
    dane.ramka = xl::Ramka::wszystkie(xl::Linia::Cienka);
    xl::Styl liczba = dane, tekst = dane, srodek = dane;
    liczba.poziomo = xl::Poziomo::Prawo;
    tekst.poziomo = xl::Poziomo::Lewo;
    srodek.poziomo = xl::Poziomo::Srodek;

    const xb::Zakladka pozycja = t.zakladka();
    // Rows count from 0, so the first contractor is in row 2 and its ordinal is w - 1 = 1.
    int w = 2;
    for (t.pierwszy(); !t.eof(); t.nastepny(), ++w) {
        QStringList nazwa;
        for (const char* pole : {"NAZWA1", "NAZWA2", "NAZWA3", "NAZWA4", "NAZWA5"}) {
            const QString n = QString::fromStdString(T(t, pole)).trimmed();
            // Blank name lines are left out so that the join makes no double blanks: "ABC", "",
            // "Sklep" gives "ABC Sklep".
            if (!n.isEmpty()) nazwa << n;
        }
        a.liczba(w, 0, w - 1, liczba);
        a.tekst(w, 1, nazwa.join(u' ').toStdString(), tekst);
        a.tekst(w, 2, T(t, "ADRES"), tekst);
        a.tekst(w, 3, NIPKontrahenta(t).toStdString(), tekst);
        a.tekst(w, 4, T(t, "OSOBA"), tekst);
        a.kwota(w, 5, t.pieniadze("TERMIN"), liczba);
        a.kwota(w, 6, t.pieniadze("UPUST"), liczba);
        a.tekst(w, 7, T(t, "PLATNOSC"), srodek);
        a.tekst(w, 8, T(t, "INFO"), tekst);
        a.tekst(w, 9, T(t, "TELEFONY"), tekst);
        a.tekst(w, 10, T(t, "BANK1"), tekst);
        a.tekst(w, 11, T(t, "KONTO1"), tekst);
    }
    // Without a record in the bookmark there is nothing to go back to, and the table stays where
    // the loop ended.
    if (pozycja.rekord) t.idzDoZakladki(pozycja);
}

void EksportKontrahentowDoArkusza(xb::Tabela& t)
{
    if (ZapytajDomyslnieNie(QStringLiteral("Czy wykonać eksport do arkusza kalkulacyjnego ?")) != WynikTak) return;
    const QString plik = KatalogRoboczy + QStringLiteral("/eksport.xls");
    {
        // The block ends the wait cursor and the workbook before the file is opened. Only the save
        // is inside the try, so an error while reading the table goes on to the caller.
        KursorOczekiwania kursor;
        xl::Skoroszyt skoroszyt;
        ArkuszKontrahentow(skoroszyt, t);
        try {
            skoroszyt.zapisz(plik.toStdString());
        } catch (const std::exception&) {
            PokazBlad(QStringLiteral("Proszę zamknąć poprzedni arkusz eksportu lub zapisać go pod inną nazwą."));
        }
    }
    if (QFileInfo(plik).isFile()) SerwisPowloki().Otworz(plik);
}
