/*
 * Moves contractor records between the table and the editor's structure, gives out new codes, and
 * makes the list's filters and the "#"-separated texts of the correction note. Reading and writing
 * are mirror images, field by field, so a field added to one needs its counterpart in the other.
 * Adding and editing share one field setter, and both cancel the started change and rethrow when
 * anything fails. Adding also holds a lock file from before the code is read until the record is
 * committed.
 */
#include "KontraheDane.h"
#include "Konwersje.h"

#include "Pliki.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "Ustawienia.h"

#include <cmath>

namespace xb = tessavo::xbase;

namespace {

QString T(const xb::Tabela& t, const char* pole) { return QString::fromStdString(t.tekst(pole)); }
using konwersje::S;

// Kinds of personal identifier written by the transfers program.
bool ObcyRodzajIdentyfikatora(const QString& typ)
{
    const QString t = typ.trimmed();
    return t == u"N" || t == u"R" || t == u"P" || t == u"2";
}

}  // namespace

CzesciNIP PodzielNIP(const QString& nip)
{
    // Both calls accept a short text: a number of 13 characters or fewer goes whole into the first
    // part and leaves the second empty.
    return {nip.left(DlugoscPolaNIP), nip.mid(DlugoscPolaNIP)};
}

QString PolaczNIP(const QString& nip, const QString& nipcd)
{
    // a short NIP is padded in its field: the continuation follows character 13
    if (nipcd.isEmpty()) return nip;
    // A 10-character NIP with the continuation "AB" gives 15 characters, which PodzielNIP cuts at
    // the same place again.
    return nip.leftJustified(DlugoscPolaNIP, u' ') + nipcd;
}

QString NIPKontrahenta(const xb::Tabela& t) { return PolaczNIP(T(t, "NIP"), T(t, "NIPCD")); }

DaneKontrahenta CzytajKontrahenta(const xb::Tabela& t)
{
    DaneKontrahenta d;
    d.Nazwa1 = T(t, "NAZWA1");
    d.Nazwa2 = T(t, "NAZWA2");
    d.Nazwa3 = T(t, "NAZWA3");
    d.Nazwa4 = T(t, "NAZWA4");
    d.Nazwa5 = T(t, "NAZWA5");
    d.Adres = T(t, "ADRES");
    d.Uwagi = T(t, "INFO");
    d.NIP = NIPKontrahenta(t);
    d.Osoba = T(t, "OSOBA");
    d.Platnosc = T(t, "PLATNOSC");
    d.Bank = T(t, "BANK1");
    d.Konto = T(t, "KONTO1");
    d.Telefony = T(t, "TELEFONY");
    d.MiejsceWystawienia = T(t, "MIEJWYSTAW");
    d.NrDowodu = T(t, "IDENTYFIKA");
    // On an edit, UstawPolaKontrahenta recognises the underscore and leaves both identity fields
    // as they are.
    if (ObcyRodzajIdentyfikatora(T(t, "TYP_IDENTY"))) d.NrDowodu.prepend(u'_');
    d.Wydruk = T(t, "WYDRUK");
    d.Email = T(t, "INNE");
    // Rounded, not cut: a stored 13.9999 gives 14, where a plain cast would give 13.
    d.Termin = static_cast<int>(std::lround(t.liczba("TERMIN")));
    d.Upust = t.liczba("UPUST");
    d.Odbiorca = t.logiczna("DLUZNIK");
    d.Sprzedawca = t.logiczna("WIERZYCIEL");
    return d;
}

void UstawPolaKontrahenta(xb::Tabela& t, const DaneKontrahenta& d, bool nowy)
{
    t.ustawTekst("NAZWA1", S(d.Nazwa1));
    t.ustawTekst("NAZWA2", S(d.Nazwa2));
    t.ustawTekst("NAZWA3", S(d.Nazwa3));
    t.ustawTekst("NAZWA4", S(d.Nazwa4));
    t.ustawTekst("NAZWA5", S(d.Nazwa5));
    t.ustawTekst("ADRES", S(d.Adres));
    t.ustawTekst("INFO", S(d.Uwagi));
    const CzesciNIP nip = PodzielNIP(d.NIP);
    t.ustawTekst("NIP", S(nip.nip));
    t.ustawTekst("NIPCD", S(nip.nipcd));
    t.ustawTekst("OSOBA", S(d.Osoba));
    t.ustawTekst("PLATNOSC", S(d.Platnosc));
    t.ustawTekst("BANK1", S(d.Bank));
    t.ustawTekst("KONTO1", S(d.Konto));
    t.ustawTekst("TELEFONY", S(d.Telefony));
    t.ustawTekst("MIEJWYSTAW", S(d.MiejsceWystawienia));
    t.ustawCalkowita("TERMIN", d.Termin);
    t.ustawLiczbe("UPUST", d.Upust);
    t.ustawLogiczna("DLUZNIK", d.Odbiorca);
    t.ustawLogiczna("WIERZYCIEL", d.Sprzedawca);
    t.ustawTekst("WYDRUK", S(d.Wydruk));
    t.ustawTekst("INNE", S(d.Email));

    const QString numer = d.NrDowodu.trimmed();
    // On an edit a number such as "_123" enters neither branch. In the second branch the kind is
    // taken from the record and not from the editor, so emptying the box of a foreign identifier
    // does not erase it.
    if (!numer.isEmpty() && (nowy || !numer.startsWith(u'_'))) {
        t.ustawTekst("IDENTYFIKA", S(numer));
        t.ustawTekst("TYP_IDENTY", "1");
    } else if (numer.isEmpty() && !nowy && !ObcyRodzajIdentyfikatora(T(t, "TYP_IDENTY"))) {
        // the user cleared the identity card number: do not bring it back
        t.wyczysc("IDENTYFIKA");
    }
}

int64_t DodajKontrahenta(xb::Tabela& t, const DaneKontrahenta& d,
                         const std::function<bool(const xb::Rekord&)>& filtr,
                         const std::function<void(int64_t)>& poOdczycieKodu)
{
    std::filesystem::path blokada = t.sciezka();
    blokada.replace_extension(".lck");
    tessavo::pliki::BlokadaPliku zamek(tessavo::pliki::rozwiaz(blokada), tessavo::pliki::BlokadaPliku::Rodzaj::Wylaczna);
    // The lock object lives until the function returns, so it covers the append and the commit as
    // well as the reading of the code.
    if (!zamek.zablokowana()) throw std::runtime_error("Nie można zablokować pliku " + blokada.string());

    const std::string tag = t.tag();
    // Without the filter and in KOD order the last record has the highest code of the whole table.
    // With the list's filter left on, a higher code among hidden contractors would be missed and
    // given out again.
    t.ustawFiltr({});
    t.ustawTag("KOD");
    t.ostatni();
    // An empty table counts as 0 and gives code 1; a highest code of 57 gives 58.
    const int64_t kod = (t.eof() ? 0 : static_cast<int64_t>(std::llround(t.liczba("KOD")))) + 1;
    t.ustawTag(tag);
    t.ustawFiltr(filtr);
    if (poOdczycieKodu) poOdczycieKodu(kod);

    t.dopisz();
    try {
        t.ustawCalkowita("KOD", kod);
        UstawPolaKontrahenta(t, d, true);
        t.zatwierdz();
    } catch (...) {
        t.anuluj();
        throw;
    }
    return kod;
}

void PoprawKontrahenta(xb::Tabela& t, const DaneKontrahenta& d)
{
    t.edytuj();
    try {
        UstawPolaKontrahenta(t, d, false);
        t.zatwierdz();
    } catch (...) {
        t.anuluj();
        throw;
    }
}

QString KryteriumRodzaju(QChar rodzaj, bool odwroc)
{
    // 'D' with `odwroc` gives WIERZYCIEL. Other kinds, 'A' among them, give an empty text, for
    // which FiltrKontrahentow returns an empty function.
    if (rodzaj == u'D') return odwroc ? FiltrWierzyciel : FiltrDluznik;
    if (rodzaj == u'W') return odwroc ? FiltrDluznik : FiltrWierzyciel;
    return {};
}

std::function<bool(const xb::Rekord&)> FiltrKontrahentow(const QString& kryterium)
{
    if (kryterium == FiltrDluznik) return [](const xb::Rekord& r) { return r.logiczna("DLUZNIK"); };
    if (kryterium == FiltrWierzyciel) return [](const xb::Rekord& r) { return r.logiczna("WIERZYCIEL"); };
    return {};
}

QString TekstSprzedawcyNoty()
{
    const TUstawieniaSprzedawca& s = Ustawienia.Sprzedawca;
    // Blank parts keep their places here, so a part can be found by its position; the contractor's
    // text below drops them.
    return QStringList{s.NazwaSprzedawcy1, s.NazwaSprzedawcy2, s.NazwaSprzedawcy3,
                       s.AdresSprzedawcy,  s.NIPSprzedawcy,    s.MiejsceWystawienia}
        .join(u'#');
}

QString TekstKontrahentaNoty(const xb::Tabela& t)
{
    if (t.eof()) return {};
    QString tekst;
    for (const QString& w : {T(t, "NAZWA1"), T(t, "NAZWA2"), T(t, "NAZWA3"), T(t, "NAZWA4"), T(t, "NAZWA5"),
                             T(t, "ADRES"), NIPKontrahenta(t)}) {
        const QString p = w.trimmed();
        // Only NAZWA1 "ABC" and ADRES "Polna 1" filled in gives "ABC#Polna 1#".
        if (!p.isEmpty()) tekst += p + u'#';
    }
    return tekst;
}

QString WydrukKontrahentaWgNazwy(const QString& katalog, const QString& nazwa)
{
    // a blank name would seek the first contractor of the file
    if (nazwa.trimmed().isEmpty()) return {};
    // Opened in NAZWA1 order because the seek below looks for the name. The template is copied out
    // before the table is closed.
    xb::Tabela t = xb::Tabela::otworz(konwersje::P(katalog), "kontrah", xb::Tryb::Wspolny, &xb::tagiKontrahentow(), "NAZWA1");
    const QString wydruk = t.szukaj(nazwa.toLower().toStdString()) ? QString::fromStdString(t.tekst("WYDRUK")) : QString();
    t.zamknij();
    return wydruk;
}
