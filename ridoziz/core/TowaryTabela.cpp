/*
 * Gets Towary.dbf ready in a fixed order: upgrade the prices, create the table if it is missing,
 * then build the index. The upgrade holds the old table exclusively, copies it aside, fills a new
 * file made from the template and renames that over the old name, so other programs meet either
 * the old table or the complete new one. What the user should see is gathered in `komunikaty`,
 * while a table that cannot be created is reported by an exception.
 */
#include "TowaryTabela.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "Konwersje.h"
#include "Liczniki.h"
#include "Log.h"
#include "Pliki.h"
#include "Tabela.h"
#include "TagiTabel.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
namespace pl = tessavo::pliki;

namespace {

using konwersje::P;
using konwersje::Q;

KomunikatKroku Komunikat(const QString& tekst) { return {tekst, QString(), PrzyciskiOK}; }

// Forces a file or folder to disk. A failed open throws for both, but a failed fsync throws only
// for a file; for a folder it is ignored.
void Synchronizuj(const fs::path& p, bool katalog)
{
    const int fd = ::open(p.c_str(), (katalog ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), p.string());
    const int wynik = ::fsync(fd);
    ::close(fd);
    if (wynik != 0 && !katalog) throw std::system_error(errno, std::generic_category(), p.string());
}

// JEDN_NETT1 alone decides for the whole table. Without that field the answer is false and no
// upgrade is tried.
bool DwaMiejsca(const std::vector<xb::OpisPola>& pola)
{
    for (const xb::OpisPola& p : pola)
        if (pl::rowneBezWielkosci(p.nazwa, "JEDN_NETT1")) return p.typ == 'N' && p.miejsca == 2;
    return false;
}

}  // namespace

UlepszenieTowarow UlepszTowary(const fs::path& dane, const QString& gdzie, KomunikatyKroku& komunikaty)
{
    const auto plik = pl::znajdzWKatalogu(dane, "Towary.dbf");
    if (!plik) return UlepszenieTowarow::NiePotrzebne;
    {
        // The first look is shared, so a table already upgraded never needs exclusive access. The
        // block closes this handle, which would otherwise stand in the way of the exclusive open
        // below.
        xb::Tabela t;
        try {
            t = xb::Tabela::otworzPlik(*plik, xb::Tryb::Wspolny);
        } catch (const xb::PlikUzywany&) {
            // held alone elsewhere (an upgrade, a rebuild): whether it needs
            // upgrading cannot be told, and opening it will say it is in use
            return UlepszenieTowarow::NiePotrzebne;
        }
        if (!DwaMiejsca(t.pola())) return UlepszenieTowarow::NiePotrzebne;
    }

    // Held alone from here until the new table is in place.
    xb::Tabela stara;
    try {
        stara = xb::Tabela::otworzPlik(*plik, xb::Tryb::Wylaczny);
    } catch (const xb::PlikUzywany&) {
        komunikaty.push_back(Komunikat(QStringLiteral("Niezbędna jest modernizacja pliku TOWARY.DBF. Wszyscy inni "
                                                      "użytkownicy powinni opuścić program.")));
        return UlepszenieTowarow::Zablokowane;
    }
    // upgraded meanwhile by a workstation that came first
    if (!DwaMiejsca(stara.pola())) return UlepszenieTowarow::NiePotrzebne;

    KursorOczekiwania kursor;
    ZapiszLog(QStringLiteral("Modyfikacja pliku Towary.dbf"), QStringLiteral("Ceny jednostkowe z 4"),
              QStringLiteral("miejscami dziesiętnymi"));
    // The index belongs to the old table. PrzygotujTabeleTowarow finds it missing and builds it
    // again, also when the conversion fails.
    if (const auto indeks = pl::znajdzWKatalogu(dane, "Towary.nsx")) ::unlink(indeks->c_str());

    const QString blad = QStringLiteral("Błąd konwersji pliku Towary_.dbf");
    const fs::path robocza = pl::rozwiaz(dane / "Towary_.dbf");
    if (!KopiujPlik(Q(*plik), Q(robocza))) {
        komunikaty.push_back(Komunikat(blad));
        return UlepszenieTowarow::Nieudane;
    }
    // not a ".dbf" name, so a leftover is never taken for a table
    const fs::path nowa = dane / "Towary.dbf.nowy";
    try {
        ::unlink(nowa.c_str());
        const auto szablon = pl::znajdzWKatalogu(P(KatalogProgramu), "towary");
        if (!szablon || !KopiujPlik(Q(*szablon), Q(nowa)))
            throw std::runtime_error("Brak pustego wzorca towary w katalogu programu");
        {
            // The records come from the copy, as `stara` keeps the original open exclusively.
            // Closing before the sync and the rename leaves no writes pending in this handle.
            xb::Tabela t = xb::Tabela::otworzPlik(nowa, xb::Tryb::Wylaczny);
            t.zeruj();
            t.dopiszZ(robocza);
            t.zamknij();
        }
        // The contents must reach the disk before the rename; otherwise a power cut could leave
        // the table's name on an incomplete file. The folder is synced afterwards to make the
        // rename itself last.
        Synchronizuj(nowa, false);
        if (::rename(nowa.c_str(), plik->c_str()) != 0)
            throw std::system_error(errno, std::generic_category(), plik->string());
        Synchronizuj(dane, true);
    } catch (const std::exception& e) {
        ::unlink(nowa.c_str());
        komunikaty.push_back(Komunikat(blad));
        ZapiszLog(blad, QString::fromUtf8(e.what()), gdzie);
        return UlepszenieTowarow::Nieudane;
    }
    stara.zamknij();
    ::unlink(robocza.c_str());
    return UlepszenieTowarow::Wykonane;
}

KomunikatyKroku PrzygotujTabeleTowarow(const QString& gdzie)
{
    KomunikatyKroku komunikaty;
    const fs::path dane = P(KatalogDanych);
    // The result is not needed: its messages are already in `komunikaty`, and a refused or failed
    // upgrade still leaves a table to index.
    UlepszTowary(dane, gdzie, komunikaty);
    if (!pl::istnieje(dane / "Towary.dbf")) {
        const auto szablon = pl::znajdzWKatalogu(P(KatalogProgramu), "towary");
        if (!szablon || !KopiujJesliBrak(*szablon, dane / "Towary.dbf"))
            throw std::runtime_error("Nie można utworzyć pliku Towary.dbf z pustego wzorca");
        ZapiszLog(QString(), QStringLiteral("Tworzenie pliku towarów"), gdzie);
    }
    // The last function is the test for work to do, the one before it does the work. A missing
    // OstTowar.txt is reason enough, even with the index in place.
    ZbudujBrakujacyIndeks(
        dane / "Towary.dbf", xb::tagiTowarow(), [&] { IndeksujTowary(nullptr, gdzie); },
        [&] { return !xb::Tabela::indeksIstnieje(dane, "Towary") || !pl::istnieje(dane / "OstTowar.txt"); });
    return komunikaty;
}
