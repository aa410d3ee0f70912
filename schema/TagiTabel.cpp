/*
 * Describes the index tags of eight tables and hands each set to the engine's registry. A set is
 * built by the first call of its function, from naPolu for a plain field and wyrazenie for a
 * computed key; a function-local static keeps the reference the registry returned, so later calls
 * register nothing again. zarejestrujZestawy calls the eight functions in turn, and a constant
 * initialised at start-up runs it.
 */
#include "TagiTabel.h"

#include "Rekord.h"
#include "Xbase.h"

namespace tessavo::xbase {

namespace {

// Name, expression and field are one and the same text here, and klucz keeps its default: the key
// is the field itself.
DefinicjaTagu naPolu(const char* pole)
{
    DefinicjaTagu d;
    d.nazwa = pole;
    d.wyrazenie = pole;
    d.pole = pole;
    return d;
}

// The key is stated twice, as text and as a function, so a change to one needs the same change in
// the other. pole keeps its default.
DefinicjaTagu wyrazenie(const char* nazwa, const char* tekst, std::function<std::string(const Rekord&)> f, bool polski = false)
{
    DefinicjaTagu d;
    d.nazwa = nazwa;
    d.wyrazenie = tekst;
    d.klucz = std::move(f);
    d.polski = polski;
    return d;
}

}  // namespace

const ZestawTagow& tagiKontrahentow()
{
    static const ZestawTagow& z = zarejestrujZestaw(
        {"kontrah",
         {naPolu("KOD"),
          wyrazenie("NAZWA1", "Lower(NAZWA1)", [](const Rekord& r) { return Lower(r.znaki("NAZWA1")); }, true),
          naPolu("FILTR"), naPolu("DLUZNIK"), naPolu("WIERZYCIEL")}});
    return z;
}

const ZestawTagow& tagiTowarow()
{
    static const ZestawTagow& z = zarejestrujZestaw({
        "Towary",
        {naPolu("KOD"),
         wyrazenie("TOWAR1", "Lower(TOWAR1+TOWAR2+TOWAR3)",
                   [](const Rekord& r) { return Lower(r.znaki("TOWAR1") + r.znaki("TOWAR2") + r.znaki("TOWAR3")); },
                   true)}});
    return z;
}

const ZestawTagow& tagiRejestru()
{
    static const ZestawTagow& z = zarejestrujZestaw({
        "N_reje",
        {wyrazenie("DATAWYST", "StrZero(MIESIAC,2,0)+StrZero(DZIEN,2,0)+StrZero(NUMER,6,0)+StrZero(NUMERPAR,6,0)",
                   [](const Rekord& r) {
                       // MIESIAC 3, DZIEN 5, NUMER 12 and NUMERPAR 0 give "0305000012000000".
                       // Zero-filled fixed widths make text order the order by month, day and
                       // number.
                       return StrZero(r.pieniadze("MIESIAC"), 2, 0) + StrZero(r.pieniadze("DZIEN"), 2, 0)
                           + StrZero(r.pieniadze("NUMER"), 6, 0) + StrZero(r.pieniadze("NUMERPAR"), 6, 0);
                   }),
         naPolu("NUMER"), naPolu("NUMERPAR"),
         // posting checks that its key is free without reading the whole year
         naPolu("KLUCZ")}});
    return z;
}

const ZestawTagow& tagiPozycjiRejestru()
{
    static const ZestawTagow& z = zarejestrujZestaw({"P_reje", {naPolu("DO_KLUCZ")}});
    return z;
}

const ZestawTagow& tagiJpkFA()
{
    static const ZestawTagow& z = zarejestrujZestaw({"JpkFA", {naPolu("DO_KLUCZ")}});
    return z;
}

const ZestawTagow& tagiWltExt()
{
    // DTOS writes year, month, day, so 26 October 2016 with EUR gives "20161026EUR" and text order
    // is date order.
    static const ZestawTagow& z = zarejestrujZestaw({
        "WltExt",
        {naPolu("DO_KLUCZ"),
         wyrazenie("DATA", "DTOS(DATA)+WALUTA", [](const Rekord& r) { return Dtos(r.data("DATA")) + r.znaki("WALUTA"); })}});
    return z;
}

const ZestawTagow& tagiRejestruSollix()
{
    static const ZestawTagow& z = zarejestrujZestaw({
        "Sollix N_reje",
        {wyrazenie("DATADOK", "StrZero(MIESIAC,2,0)+StrZero(DZIEN,2,0)+PADL(NUMER,30,\" \")",
                   [](const Rekord& r) {
                       // Blanks on the left align numbers to the right: "9" sorts before "10",
                       // which plain text order would reverse.
                       return StrZero(r.pieniadze("MIESIAC"), 2, 0) + StrZero(r.pieniadze("DZIEN"), 2, 0)
                           + PadL(r.znaki("NUMER"), 30, ' ');
                   }),
         naPolu("ZAKUP"), naPolu("NIP"), naPolu("CZYZAPLACO"), naPolu("TERMIN")}});
    return z;
}

const ZestawTagow& tagiPlatnosciSollix()
{
    static const ZestawTagow& z = zarejestrujZestaw(
        {"Sollix P_reje", {naPolu("KLUCZ"), naPolu("DATA"), naPolu("NUMERKP"), naPolu("NUMERKW")}});
    return z;
}

void zarejestrujZestawy()
{
    // Called only for the registration each one does; a new set has to be added to this list to be
    // known from the start.
    for (const auto tagi : {tagiKontrahentow, tagiTowarow, tagiRejestru, tagiPozycjiRejestru, tagiJpkFA, tagiWltExt,
                            tagiRejestruSollix, tagiPlatnosciSollix})
        tagi();
}

namespace {

// Every program that uses any of the sets above knows them all by name from
// its start, before it can open a table without tags. Order-safe: the sets and
// the engine's registry are made on first use.
[[maybe_unused]] const bool ZnaneOdStartu = (zarejestrujZestawy(), true);

}  // namespace

}  // namespace tessavo::xbase
