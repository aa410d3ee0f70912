/*
 * Asks for a year, collects one contractor's turnover for it, writes the statement to a text file
 * and opens that file if it lists any documents.
 */
#include "KontraheObroty.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "Konwersje.h"
#include "Obroty.h"
#include "Pliki.h"
#include "Powloka.h"
#include "Ustawienia.h"

#include <optional>

void ZestawienieObrotowKontrahenta(const QString& nip, const QString& nazwa1)
{
    const QString rok = WybierzRokObrotow(nazwa1);
    // An empty year means none was chosen, so the command ends without a message.
    if (rok.isEmpty()) return;
    std::optional<ZestawienieObrotow> wynik;
    {
        KursorOczekiwania kursor;
        wynik = ObrotyKontrahenta(KatalogDanych, rok.toInt(), nip, nazwa1, Ustawienia.Wspolne.SzukajObrotowTylkoPoNIP);
    }
    // No result at all means the year has no turnover data; a result with zero documents is
    // handled separately at the end.
    if (!wynik) {
        PokazInformacje(QStringLiteral("Brak obrotów w roku ") + rok + u'.', QStringLiteral("Brak danych"));
        return;
    }
    const ZestawienieObrotow& z = *wynik;

    // only the user opens it: UTF-8, as Linux editors expect; a failure is
    // thrown naming the file and the reason in the user's words
    const auto cel = tessavo::pliki::rozwiaz(konwersje::P(KatalogRoboczy + QStringLiteral("/ZestObr.txt")));
    tessavo::pliki::zapiszAtomowo(cel, konwersje::S(z.linie.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    const QString plik = konwersje::Q(cel);

    // With no documents the file has been written all the same, but a message takes the place of
    // opening it.
    if (z.dokumentow > 0)
        SerwisPowloki().Otworz(plik);
    else
        PokazInformacje(QStringLiteral("Nie znaleziono dokumentów kontrahenta w roku ") + rok + u'.',
                        QStringLiteral("Brak danych"));
}
