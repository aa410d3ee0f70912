/*
 * Gets the items of one register entry ready to show and writes single-field corrections to them.
 * PrzygotujPozycjeRejestru comes first, because CzytajPozycjeWpisu opens the year's table without
 * asking whether it exists. Reading follows the DO_KLUCZ order and keeps the record number of each
 * item, which a correction later needs to find its row. The corrections share Koryguj: it takes
 * the year's lock, checks the entry and the item again, and lets a small function set the one
 * field.
 */
#include "PozycjeRejestru.h"

#include "Cp1250.h"
#include "Formaty.h"
#include "Konwersje.h"
#include "Pliki.h"
#include "RokRejestru.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "UtrzymanieRejestru.h"

#include <algorithm>
#include <optional>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using konwersje::P;
using konwersje::S;
using tessavo::Money;

namespace {

// Fields shown as they are stored.
const char* const PolaWprost[] = {"TOWAR1", "TOWAR2", "TOWAR3", "TLUSZCZ", "SWW", "JM", "VAT", "KODJPK",
                                  "KODTOWARU", "EWIDENCJA"};

QString TekstPola(const xb::Tabela& t, const xb::OpisPola& o)
{
    switch (o.typ) {
    case 'N':
    case 'F':
        return FormatujLiczbe(t.liczba(o.nazwa), o.miejsca, false);
    case 'L':
        return t.logiczna(o.nazwa) ? QStringLiteral("T") : QStringLiteral("N");
    case 'C':
        return QString::fromStdString(t.tekst(o.nazwa)).trimmed();
    default:
        return {};
    }
}

// Re-reads the entry and item `rekord` under the year's register lock and
// writes what `ustaw` sets, when the entry is the one selected and the item
// still one of its key.
template <class F>
WynikKorekty Koryguj(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, uint32_t rekord, F ustaw)
{
    const fs::path plik = PlikPozycjiRejestru(u, rok);
    // The lock is held from the check to the end of the write. Taken later, it would let another
    // workstation change the entry between the two.
    BlokadaRejestru blokada(u, rok);
    try {
        OtworzWybranyWpis(u, rok, wpis);
    } catch (const BladUtrzymania& b) {
        return {false, b.tekst()};
    }
    const int64_t klucz = wpis.Klucz;
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(), "DO_KLUCZ");
    if (rekord == 0 || !t.idzDo(rekord) || t.calkowita("DO_KLUCZ") != klucz) return {false, TekstBrakuPozycji};
    t.edytuj();
    // The key is compared a second time with the row in edit, so a change that slipped in after
    // the first look is caught before ustaw runs. anuluj ends the edit without a write.
    if (t.calkowita("DO_KLUCZ") != klucz) {
        t.anuluj();
        return {false, TekstBrakuPozycji};
    }
    ustaw(t);
    t.zatwierdz();
    return {true, {}};
}

}  // namespace

fs::path PlikPozycjiRejestru(const UstawieniaRejestru& u, int rok)
{
    return PlikDanych(u, QStringLiteral("P_reje") + RokTabeli(rok) + QStringLiteral(".dbf"));
}

fs::path PlikPoczekalniPozycji(const UstawieniaRejestru& u, int rok)
{
    return PlikDanych(u, QStringLiteral("p") + QString::number(rok) + QStringLiteral(".dbf"));
}

StanPozycjiRejestru PrzygotujPozycjeRejestru(const UstawieniaRejestru& u, int rok)
{
    const fs::path poczekalnia = PlikPoczekalniPozycji(u, rok);
    const auto jestTabela = [&] { return tessavo::pliki::istnieje(PlikPozycjiRejestru(u, rok)); };
    // the table asked again after the staging table: it may have just been renamed into it
    if (!jestTabela() && !PoczekalniaCzeka(poczekalnia) && !jestTabela()) return StanPozycjiRejestru::Brak;
    // Everything below under the year's lock: another workstation may be
    // doing the same, and an index rebuild (a rewrite of the table) must not
    // meet its append.
    BlokadaRejestru blokada(u, rok);
    // The first look was taken without the lock. While this call waited for it, another
    // workstation may have done the rename or used up the staging table, so both are asked again.
    if (!jestTabela()) {
        if (!tessavo::pliki::istnieje(poczekalnia)) return StanPozycjiRejestru::Brak;
        // a rename, not a copy and a delete: a delete that failed would
        // leave the staging items to be appended a second time
        const fs::path zrodlo = tessavo::pliki::rozwiaz(poczekalnia);
        // a damaged staging table (records past its count among it) stays
        // where it is, under its own name
        try {
            xb::Tabela z = xb::Tabela::otworzPlik(zrodlo, xb::Tryb::Wspolny);
            if (const uint32_t ponad = z.ponadLiczbe())
                throw BladRokuRejestru("Plik " + zrodlo.string()
                                       + " jest uszkodzony: za rekordami, które liczy nagłówek, jest jeszcze "
                                       + std::to_string(ponad) + " pełny rekord. Plik pozostawiono bez zmian.");
        } catch (const xb::BladXbase& e) {
            throw BladRokuRejestru(e.what());
        }
        // The target has no spelling on disk yet, so its name is put together here: for 2024,
        // p2024.dbf becomes P_reje24.dbf.
        const fs::path cel = P(u.KatalogDanych) / S(QStringLiteral("P_reje") + RokTabeli(rok) + QStringLiteral(".dbf"));
        std::error_code ec;
        fs::rename(zrodlo, cel, ec);
        if (ec)
            throw BladRokuRejestru("Nie można utworzyć pliku " + cel.string() + " z " + zrodlo.string() + ": "
                                   + tessavo::pliki::opisBledu(ec));
        // No index is built on this path. The next call finds the table in place and goes on to
        // IndeksujGdyBrak.
        return StanPozycjiRejestru::ZPoczekalni;
    }
    const fs::path plik = PlikPozycjiRejestru(u, rok);
    IndeksujGdyBrak(plik, xb::tagiPozycjiRejestru(), IndeksujPozycjeRejestru);
    if (PoczekalniaCzeka(poczekalnia))
        DolaczPoczekalnie(u, blokada, plik, poczekalnia, xb::tagiPozycjiRejestru(), "DO_KLUCZ");
    return StanPozycjiRejestru::Gotowe;
}

PozycjeWpisu CzytajPozycjeWpisu(const UstawieniaRejestru& u, int rok, int64_t klucz)
{
    PozycjeWpisu wynik;
    xb::Tabela t = xb::Tabela::otworzPlik(PlikPozycjiRejestru(u, rok), xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(),
                                          "DO_KLUCZ");
    // These point into the field list of t and hold as long as t does. A field this table lacks is
    // left out here, once, instead of being looked for at each item.
    std::vector<const xb::OpisPola*> wprost;
    for (const char* pole : PolaWprost) {
        const auto o = std::find_if(t.pola().begin(), t.pola().end(),
                                    [pole](const xb::OpisPola& p) { return p.nazwa == pole; });
        if (o != t.pola().end()) wprost.push_back(&*o);
    }
    if (!t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)))) return wynik;
    // szukaj stands on the first row of the key and the DO_KLUCZ order keeps the others next to
    // it, so the first different key ends the entry. An unknown key has already returned above
    // with no items.
    for (; !t.eof() && t.calkowita("DO_KLUCZ") == klucz; t.nastepny()) {
        PozycjaWpisu p;
        p.Rekord = t.numerRekordu();
        p.Pozycja = CzytajPozycjeRejestru(t.rekord());
        p.Wartosci = LiczPozycjeRejestru(u, p.Pozycja);
        p.ZAKUP = t.pieniadze("ZAKUP");
        // Rounding is done per item, before the subtraction: ILOSC 3 at ZAKUP 1.2345 makes 3.7035,
        // kept as 3.70, and with Netto 5.00 the profit is 1.30. SumaZysku adds these rounded
        // profits, so it agrees with the rows shown.
        p.WartoscZakupu = p.ZAKUP.razy(p.Pozycja.ILOSC).zaokraglij(2);
        p.Zysk = p.Wartosci.Netto - p.WartoscZakupu;
        for (const xb::OpisPola* o : wprost) p.Pola[o->nazwa] = TekstPola(t, *o);
        wynik.SumaZysku = wynik.SumaZysku + p.Zysk;
        wynik.Pozycje.push_back(std::move(p));
    }
    return wynik;
}

QString OpisWpisuRejestru(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis)
{
    xb::Tabela t;
    try {
        t = OtworzWybranyWpis(u, rok, wpis);
    } catch (const BladUtrzymania&) {
        return {};
    }
    const WpisRejestru w = CzytajWpisRejestru(t.rekord());
    return PoliczPolaRejestru(u, w, rok).NrFakt + QStringLiteral(" dla ") + w.NAZWA1.trimmed();
}

WynikKorekty KorygujCeneZakupu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, uint32_t rekord, Money cena)
{
    return Koryguj(u, rok, wpis, rekord, [&](xb::Tabela& t) { t.ustawPieniadze("ZAKUP", cena.zaokraglij(4)); });
}

WynikKorekty KorygujKodJPK(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, uint32_t rekord, const QString& wybor)
{
    // Trimming comes before the cut, so leading blanks do not use up the four places: " gt01 x"
    // gives "GT01".
    const QString kod = wybor.trimmed().left(4).toUpper();
    if (kod.isEmpty()) return {};
    return Koryguj(u, rok, wpis, rekord, [&](xb::Tabela& t) { t.ustawTekst("KODJPK", kod.toStdString()); });
}

WynikKorekty KorygujNazweTowaru(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, uint32_t rekord,
                                const QString& nazwa)
{
    // Code points are used, not UTF-16 units, so a character outside the basic plane is tested and
    // quoted whole. The test covers the entire name, also what the cut to 50 would drop.
    const QList<uint> znaki = nazwa.toUcs4();
    for (uint z : znaki)
        if (tessavo::kodowanie::bajtCp1250(char32_t(z)) < 0)
            return {false, QStringLiteral("Pole TOWAR1 (nazwa towaru) nie może zawierać znaku „%1”: nie ma go w "
                                          "stronie kodowej 1250.")
                               .arg(QString::fromUcs4(reinterpret_cast<const char32_t*>(&z), 1))};
    // After the test each code point is one byte in code page 1250, so 50 of them fit in 50 bytes
    // of TOWAR1.
    const QString tekst = QString::fromUcs4(reinterpret_cast<const char32_t*>(znaki.constData()),
                                            std::min<qsizetype>(znaki.size(), SzerokoscTOWAR1));
    return Koryguj(u, rok, wpis, rekord, [&](xb::Tabela& t) { t.ustawTekst("TOWAR1", tekst.toStdString()); });
}
