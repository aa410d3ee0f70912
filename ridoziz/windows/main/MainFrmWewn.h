#pragma once

// Helpers the main window's source files share; included by them only.

#include "Katalogi.h"
#include "Konwersje.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "PozycjaDokumentu.h"
#include "Ustawienia.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

namespace {

using konwersje::P;
inline QString Q(const std::string& s) { return QString::fromStdString(s); }

inline UstawieniaPozycji UstawieniaLinii()
{
    return {Ustawienia.Wspolne.CenaIloscMiejsc, Ustawienia.Sprzedawca.ZwolnionyzVAT};
}

// A file of the program folder by name, whatever its letter case.
inline QString PlikProgramu(const char* nazwa)
{
    if (const auto p = tessavo::pliki::znajdzWKatalogu(P(KatalogProgramu), nazwa)) return Q(p->string());
    return KatalogProgramu + QString::fromUtf8(nazwa);
}

// The note under the document: the working folder's "Dopisz.txt", whatever
// its letter case (the note dialog finds it so too).
inline QStringList CzytajDopisek()
{
    const auto plik = tessavo::pliki::znajdzWKatalogu(P(KatalogRoboczy), "Dopisz.txt");
    return plik ? CzytajLinie(Q(plik->string())).value_or(QStringList()) : QStringList();
}
// Writes the note unless the file holds it already; an empty note removes
// the file. A failure is thrown.
inline void ZapiszDopisek(const QStringList& linie)
{
    const auto plik = tessavo::pliki::znajdzWKatalogu(P(KatalogRoboczy), "Dopisz.txt");
    if (linie.isEmpty()) {
        if (plik) std::filesystem::remove(*plik);
        return;
    }
    if (plik && CzytajLinie(Q(plik->string())) == linie) return;
    ZapiszLinie(plik ? Q(plik->string()) : KatalogRoboczy + QStringLiteral("/Dopisz.txt"), linie);
}

// Ends the reprint mode in the settings (the window hides its label itself).
inline void WyjdzZTrybuPonownegoWydruku()
{
    Ustawienia.Wspolne.NumerRidozizPonownie = 0;
    Ustawienia.Wspolne.NumerParagonuPonownie = 0;
}

// The paid amount the header shows; true when it changed.
inline bool UstawZaplaconoWUstawieniach(tessavo::Money m)
{
    if (Ustawienia.Kontrolki.Nabywca.Zaplacono == m) return false;
    Ustawienia.Kontrolki.Nabywca.Zaplacono = m;
    return true;
}

}  // namespace
