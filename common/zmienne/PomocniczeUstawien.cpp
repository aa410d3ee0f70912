/*
 * Connects the global settings with helpers that take plain arguments, and derives document names,
 * JPK seller data and file paths from them. The settings have to be read before the functions that
 * use them give meaningful results.
 */
#include "PomocniczeUstawien.h"

#include "Numeracja.h"
#include "Pomocnicze.h"
#include "Ustawienia.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

QString NazwaWPoczekalni = QStringLiteral("Faktura dla ");

QString NumerWgUstawien(qint64 numer, bool korekta, const QDate& data)
{
    const auto& w = Ustawienia.Wspolne;
    return NumerWgWzorca(numer, korekta, data, w.SytemNumeracji, w.SytemNumeracjiKorekt, w.OddzielnaNumeracjaKorekt);
}

// The prefix is a stored text, so this must run again after the seller's VAT status changes.
void UstawNazweDoPoczekalni()
{
    NazwaWPoczekalni = Ustawienia.Sprzedawca.ZwolnionyzVAT ? QStringLiteral("Rachunek dla ")
                                                            : QStringLiteral("Faktura dla ");
}

void UstalDaneSprzedawcyJPK()
{
    TUstawieniaJPK& jpk = Ustawienia.JPK;
    // The full name marks the whole block as filled: once it is set, later calls leave the NIP,
    // country and postal code alone.
    if (!jpk.PelnaNazwa.trimmed().isEmpty()) return;
    const auto& s = Ustawienia.Sprzedawca;
    QStringList nazwa;
    // Blank name lines are left out, so the joined name has no double blanks from them.
    for (const QString& linia : {s.NazwaSprzedawcy1, s.NazwaSprzedawcy2, s.NazwaSprzedawcy3})
        if (!linia.trimmed().isEmpty()) nazwa << linia.trimmed();
    jpk.PelnaNazwa = nazwa.join(QLatin1Char(' '));
    jpk.NIP = s.NIPSprzedawcy.trimmed();
    jpk.KodKraju = QStringLiteral("PL");
    // the seller's first JPK: a company unless the user says otherwise there
    jpk.OsobaNiefizyczna = true;
    const QString& adres = s.AdresSprzedawcy;
    const qsizetype myslnik = adres.indexOf(QLatin1Char('-'));
    // In "Polna 3, 00-950 Warszawa" two characters before the hyphen and three after it give
    // "00-950". Without two characters in front the code stays as it was.
    if (myslnik >= 2)
        jpk.KodPocztowy = TylkoCyfry(adres.mid(myslnik - 2, 2)) + QLatin1Char('-') + TylkoCyfry(adres.mid(myslnik + 1, 3));
}

QString KatalogSpecjalny(FolderSpecjalny folder)
{
    switch (folder) {
    case FolderSpecjalny::Dokumenty:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case FolderSpecjalny::Domowy:
        return QDir::homePath();
    case FolderSpecjalny::System:
        break;
    }
    return QDir::rootPath();
}

QString NazwaPlikuJPK(const QString& sciezka, const QString& prefiks, int miesiac, int rok, int kwartal)
{
    QString folder = QFileInfo(sciezka).path();
    // For a file in the root folder the path is already "/", and a second slash would double it.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // Quarter 2 of 2024 with "JPKV7K" gives "JPKV7K022024.xml".
    const int okres = prefiks == QStringLiteral("JPKV7K") ? kwartal : miesiac;
    return folder + prefiks + QString::number(okres).rightJustified(2, QLatin1Char('0')) + QString::number(rok)
           + QStringLiteral(".xml");
}
