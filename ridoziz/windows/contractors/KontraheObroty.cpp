#include "KontraheObroty.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "Obroty.h"
#include "Powloka.h"
#include "Ustawienia.h"

#include <QSaveFile>

#include <optional>
#include <stdexcept>

void ZestawienieObrotowKontrahenta(const QString& nip, const QString& nazwa1)
{
    const QString rok = WybierzRokObrotow(nazwa1);
    if (rok.isEmpty()) return;
    std::optional<ZestawienieObrotow> wynik;
    {
        KursorOczekiwania kursor;
        wynik = ObrotyKontrahenta(KatalogDanych, rok.toInt(), nip, nazwa1, Ustawienia.Wspolne.SzukajObrotowTylkoPoNIP);
    }
    if (!wynik) {
        PokazInformacje(QStringLiteral("Brak obrotów w roku ") + rok + u'.', QStringLiteral("Brak danych"));
        return;
    }
    const ZestawienieObrotow& z = *wynik;

    // only the user opens it: UTF-8, as Linux editors expect
    const QString plik = KatalogRoboczy + QStringLiteral("/ZestObr.txt");
    QSaveFile f(plik);
    if (!f.open(QIODevice::WriteOnly) || f.write((z.linie.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) < 0
        || !f.commit())
        throw std::runtime_error(QStringLiteral("Nie można zapisać pliku %1: %2").arg(plik, f.errorString()).toStdString());

    if (z.dokumentow > 0)
        SerwisPowloki().Otworz(plik);
    else
        PokazInformacje(QStringLiteral("Nie znaleziono dokumentów kontrahenta w roku ") + rok + u'.',
                        QStringLiteral("Brak danych"));
}
