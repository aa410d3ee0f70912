// Fresh program, data and working folders with a contractors table, and small
// builders of contractor and register records.
#pragma once

#include "FolderyProgramu.h"
#include "Globalne.h"
#include "Klawiatura.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <QString>
#include <QWidget>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

// Plain values of one contractor, written to the table by DodajRekord. Each member has a default,
// so a test states just the fields it depends on; the discount is text so that it is parsed as an
// exact amount.
struct Kontrahent {
    int64_t kod = 0;
    std::string nazwa1{}, nazwa2{}, adres{}, nip{}, nipcd{}, info{};
    bool dluznik = false, wierzyciel = false;
    std::string typIdenty{}, identyfika{};
    int termin = 0;
    std::string upust = "0";
};

// Appends one record and commits it after the last field is set. The discount must be a valid
// amount, because the parsed result is used without a check.
inline void DodajRekord(xb::Tabela& t, const Kontrahent& k)
{
    t.dopisz();
    t.ustawCalkowita("KOD", k.kod);
    t.ustawTekst("NAZWA1", k.nazwa1);
    t.ustawTekst("NAZWA2", k.nazwa2);
    t.ustawTekst("ADRES", k.adres);
    t.ustawTekst("NIP", k.nip);
    t.ustawTekst("NIPCD", k.nipcd);
    t.ustawTekst("INFO", k.info);
    t.ustawLogiczna("DLUZNIK", k.dluznik);
    t.ustawLogiczna("WIERZYCIEL", k.wierzyciel);
    t.ustawTekst("TYP_IDENTY", k.typIdenty);
    t.ustawTekst("IDENTYFIKA", k.identyfika);
    t.ustawCalkowita("TERMIN", k.termin);
    t.ustawPieniadze("UPUST", *tessavo::Money::parse(k.upust));
    // A fixed text that Kontrahent has no member for. It is the same in each record built here, so
    // a change made to it elsewhere is easy to notice.
    t.ustawTekst("FILTR", "zostaje");
    t.zatwierdz();
}

// The order of the members matters: RejestrWzorcowy fills them by position, so a member inserted
// in the middle would shift the values of its rows.
struct WpisRejestru {
    int numer = 0, miesiac = 0, dzien = 0, termin = 0;
    std::string nip, nazwa1, platnazwa1;
    std::string zw = "0", n0 = "0", n5 = "0", n8 = "0", n23 = "0", zaplacono = "0";
};

inline void DodajWpis(xb::Tabela& t, const WpisRejestru& w)
{
    const auto M = [](const std::string& s) { return *tessavo::Money::parse(s); };
    t.dopisz();
    t.ustawCalkowita("NUMER", w.numer);
    t.ustawCalkowita("MIESIAC", w.miesiac);
    t.ustawCalkowita("DZIEN", w.dzien);
    t.ustawCalkowita("TERMIN", w.termin);
    t.ustawTekst("NIP", w.nip);
    t.ustawTekst("NAZWA1", w.nazwa1);
    t.ustawTekst("PLATNAZWA1", w.platnazwa1);
    t.ustawPieniadze("NETTO_ZW", M(w.zw));
    t.ustawPieniadze("NETTO_0", M(w.n0));
    t.ustawPieniadze("NETTO_5", M(w.n5));
    t.ustawPieniadze("NETTO_8", M(w.n8));
    t.ustawPieniadze("NETTO_23", M(w.n23));
    t.ustawPieniadze("ZAPLACONO", M(w.zaplacono));
    t.zatwierdz();
}

// The register of the statement's golden file: one row of each kind.
inline void RejestrWzorcowy(xb::Tabela& t)
{
    // no real date of issue: no due date
    DodajWpis(t, {3, 0, 0, 7, "5261040828", "Kowalski Sp. z o.o.", "", "0", "5", "0", "0", "0", "0"});
    // the contractor was only the payer
    DodajWpis(t, {12, 1, 31, 30, "", "Odbiorca X", "kowalski sp. z o.o.", "1000", "0", "10.10", "0", "0", "0"});
    // The contractor's NIP under another company's name, with amounts at two rates and a payment
    // that covers part of them.
    DodajWpis(t, {7, 3, 5, 14, "5261040828", "Inna firma", "", "0", "0", "0", "50", "100", "100"});
    // someone else
    DodajWpis(t, {8, 3, 6, 14, "1234563218", "Nowak", "", "0", "0", "0", "0", "10", "0"});
    // amounts wider than their columns
    DodajWpis(t, {123456789, 12, 31, 1, "5261040828", "Kowalski", "", "0", "0", "0", "0", "12345678.90", "15185185.05"});
}

// Folders of a fresh installation: KatalogDanych holds kontrah.dbf.
class Foldery : public FolderyProgramu {
public:
    Foldery()
    {
        fs::create_directories(program / "form2013");
        // Relies on the base constructor, which has already run and set KatalogDanych and the
        // folders.
        KatalogKontrahentow = KatalogDanych;
        KatalogFormularzy = Q(program / "form2013") + u'/';
        xb::Tabela::utworz(dane / "kontrah.dbf", xb::ukladKontrahentow());
    }
    // These two globals outlive the object, so they are cleared before the base class finishes
    // with its folders; otherwise a later test could still see the old paths.
    ~Foldery()
    {
        KatalogKontrahentow.clear();
        KatalogFormularzy.clear();
    }

    xb::Tabela Kontrahenci(xb::Tryb tryb = xb::Tryb::Wspolny) const
    {
        return xb::Tabela::otworz(dane, "kontrah", tryb, &xb::tagiKontrahentow(), "NAZWA1");
    }
    void Dodaj(std::initializer_list<Kontrahent> lista) const
    {
        xb::Tabela t = Kontrahenci();
        for (const Kontrahent& k : lista) DodajRekord(t, k);
    }
    // The record of that code; the table is left on it.
    static bool IdzDoKodu(xb::Tabela& t, int64_t kod)
    {
        // Changes the active tag of the caller's handle and leaves it so; a caller that needs the
        // name order again must set NAZWA1 itself.
        t.ustawTag("KOD");
        return t.szukaj(kod);
    }
    // Makes an empty register and hands it to a builder such as RejestrWzorcowy. The name must
    // include the extension, as the path is used as given. The exclusive handle ends on return, so
    // the register can then be opened elsewhere.
    void Rejestr(const std::string& nazwa, void (*wypelnij)(xb::Tabela&)) const
    {
        xb::Tabela::utworz(dane / nazwa, xb::ukladRejestru());
        xb::Tabela t = xb::Tabela::otworzPlik(dane / nazwa, xb::Tryb::Wylaczny);
        wypelnij(t);
    }
};
