/*
 * Chooses the side-window service for a context and supplies the fallback one, which forwards
 * calls to free functions and answers the goods window and the price choice with zero.
 */
#include "OknaDodatkowe.h"
#include "Konwersje.h"

#include "Dopisz.h"
#include "Fundusze.h"
#include "JpkFaDane.h"
#include "ListaWyboru.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Liczniki.h"
#include "Log.h"
#include "Pliki.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TowaryTabela.h"
#include "TagiTabel.h"
#include "Uslugi.h"
#include "Ustawienia.h"

namespace fs = std::filesystem;
namespace pl = tessavo::pliki;

namespace {


using konwersje::P;

}  // namespace

OknaDodatkowe& OknaDodatkoweProgramu(const Uslugi& uslugi)
{
    // stateless, so one shared instance serves every context without its own
    static OknaDodatkoweWstepne wstepne;
    // A service set in the context wins; the fallback is a static object, so the reference stays
    // valid after the call.
    return uslugi.Okna ? *uslugi.Okna : wstepne;
}

qint64 OknaDodatkoweWstepne::OtworzTowary(bool, const QString&) { return 0; }

tessavo::Money OknaDodatkoweWstepne::WybierzCene(tessavo::Money, tessavo::Money) { return {}; }

void OknaDodatkoweWstepne::PrzygotujTowary(const QString& gdzie)
{
    // The preparation returns its messages instead of showing them; they are shown here in the
    // order given.
    for (const KomunikatKroku& k : PrzygotujTabeleTowarow(gdzie))
        SerwisKomunikatowProgramu().PokazKomunikat(k.tekst, k.tytul, k.flagi);
}

QString OknaDodatkoweWstepne::WybierzZListy(const QString& tytul, const QString& plik, int szerokosc, int wysokosc)
{
    // The leading :: reaches the free function; without it the method would call itself without
    // end. The same holds for EdytujDopisek.
    return ::WybierzZListy(tytul, plik, szerokosc, wysokosc);
}

void OknaDodatkoweWstepne::PokazInfoZwolnienie() { ::PokazInfoZwolnienie(Ustawienia.Lokalne.NiePokazujJPKFAzwInfo); }

bool OknaDodatkoweWstepne::EdytujFundusz(QString& nazwa, tessavo::Money& procent)
{
    return WybierzFundusz(nazwa, procent);
}

bool OknaDodatkoweWstepne::EdytujDopisek() { return ::EdytujDopisek(); }
