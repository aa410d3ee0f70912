/*
 * Carries a document line between memory and the table's current record, field by field and by
 * name, so the order of the table's columns does not matter. Neither function moves to a record or
 * commits one: the caller positions the table first and finishes the write. The two lists must
 * stay in step, since a field present in only one of them is lost on a round trip.
 */
#include "RekordPozycji.h"
#include "Konwersje.h"

#include "Tabela.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
using konwersje::S;

}  // namespace

PozycjaDokumentu CzytajPozycje(const tessavo::xbase::Tabela& t)
{
    PozycjaDokumentu p;
    p.TOWAR1 = Q(t.tekst("TOWAR1"));
    p.TOWAR2 = Q(t.tekst("TOWAR2"));
    p.TOWAR3 = Q(t.tekst("TOWAR3"));
    p.KATEGORIA = Q(t.tekst("KATEGORIA"));
    p.SWW = Q(t.tekst("SWW"));
    p.ILOSC = t.liczba("ILOSC");
    p.JM = Q(t.tekst("JM"));
    p.C_JEDN_NET = t.pieniadze("C_JEDN_NET");
    p.VAT = Q(t.tekst("VAT"));
    p.UPUST = t.liczba("UPUST");
    p.TLUSZCZ = t.pieniadze("TLUSZCZ");
    p.KODTOWARU = t.calkowita("KODTOWARU");
    p.EWIDENCJA = t.logiczna("EWIDENCJA");
    p.KOREKBRUT = t.pieniadze("KOREKBRUT");
    p.DO_KLUCZ = t.calkowita("DO_KLUCZ");
    p.ZAKUP = t.pieniadze("ZAKUP");
    p.WNETTO = t.pieniadze("WNETTO");
    // Without the column the line keeps its default KODJPK.
    if (t.maPole("KODJPK")) p.KODJPK = Q(t.tekst("KODJPK"));
    return p;
}

void ZapiszPozycje(tessavo::xbase::Tabela& t, const PozycjaDokumentu& p)
{
    t.ustawTekst("TOWAR1", S(p.TOWAR1));
    t.ustawTekst("TOWAR2", S(p.TOWAR2));
    t.ustawTekst("TOWAR3", S(p.TOWAR3));
    t.ustawTekst("KATEGORIA", S(p.KATEGORIA));
    t.ustawTekst("SWW", S(p.SWW));
    t.ustawLiczbe("ILOSC", p.ILOSC);
    t.ustawTekst("JM", S(p.JM));
    t.ustawPieniadze("C_JEDN_NET", p.C_JEDN_NET);
    t.ustawTekst("VAT", S(p.VAT));
    t.ustawLiczbe("UPUST", p.UPUST);
    t.ustawPieniadze("TLUSZCZ", p.TLUSZCZ);
    t.ustawCalkowita("KODTOWARU", p.KODTOWARU);
    t.ustawLogiczna("EWIDENCJA", p.EWIDENCJA);
    t.ustawPieniadze("KOREKBRUT", p.KOREKBRUT);
    t.ustawCalkowita("DO_KLUCZ", p.DO_KLUCZ);
    t.ustawPieniadze("ZAKUP", p.ZAKUP);
    t.ustawPieniadze("WNETTO", p.WNETTO);
    // A table lacking the column drops the code; the other fields are still written.
    if (t.maPole("KODJPK")) t.ustawTekst("KODJPK", S(p.KODJPK));
}
