/*
 * Moves goods records between the table and the editor's BuforPozycji, and serves the goods window
 * with its filter, gross prices, CSV text and column widths. Writing goes through an append or
 * edit that is either committed or cancelled, with the error passed on to the caller. A new code
 * is found and stored under one counter lock, while an edit compares the buffer the editor was
 * opened with against the one it returned. Functions that walk the table for their own purposes
 * bookmark its position and go back to it.
 */
#include "TowaryDane.h"

#include "Konwersje.h"
#include "Kwoty.h"
#include "Liczniki.h"
#include "Log.h"
#include "Pliki.h"
#include "PozycjeDokumentu.h"
#include "TagiTabel.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using tessavo::Money;

namespace {

using konwersje::S;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Strips only spaces and only at the end; leading blanks stay part of the value. The empty test
// must come first, since back() needs a character.
QString BezKoncowychSpacji(QString s)
{
    while (!s.isEmpty() && s.back() == u' ') s.chop(1);
    return s;
}

QString T(const xb::Tabela& t, const char* pole) { return BezKoncowychSpacji(Q(t.tekst(pole))); }

// What the editor gives back for a value it showed with `miejsca` decimals.
bool CenaZmieniona(Money przed, Money po, int miejsca) { return po != przed && po != przed.zaokraglij(miejsca); }

// Compared as whole ten-thousandths, so 1.00004 against 1 is 10000 on both sides and counts as
// unchanged.
bool IloscZmieniona(double przed, double po)
{
    // the stock edit shows four decimals
    return std::llround(przed * 10000) != std::llround(po * 10000);
}

}  // namespace

BuforPozycji CzytajTowar(const xb::Tabela& t)
{
    BuforPozycji b;
    b.KodTowaru = t.calkowita("KOD");
    b.Towar1 = T(t, "TOWAR1");
    b.Towar2 = T(t, "TOWAR2");
    b.Towar3 = T(t, "TOWAR3");
    b.Kategoria = T(t, "KATEGORIA");
    b.SWW = T(t, "SWW");
    b.JM = T(t, "JM");
    b.Netto1 = t.pieniadze("JEDN_NETT1");
    b.Netto2 = t.pieniadze("JEDN_NETT2");
    b.Zakup = t.pieniadze("ZAKUP");
    b.VAT = T(t, "VAT");
    b.Tluszcz = t.pieniadze("TLUSZCZ");
    b.ESI = t.logiczna("EWIDENCJA");
    b.Stan = t.liczba("STAN");
    b.Rodzaj = T(t, "RODZAJ");
    b.KodJPK = T(t, "KODJPK");
    b.Ilosc = 0;
    return b;
}

BuforPozycji NowyTowar(bool uslugi, bool zwolnionyzVAT, QDate dzis)
{
    BuforPozycji b;
    b.Ilosc = 0;
    b.Rodzaj = uslugi ? QStringLiteral("U") : QStringLiteral("T");
    b.KodJPK = QStringLiteral("K_19");
    if (zwolnionyzVAT) b.VAT = QStringLiteral("zw");
    else b.VAT = dzis <= QDate(2011, 1, 1) ? QStringLiteral("22") : QStringLiteral("23");
    return b;
}

// Takes the larger of the two sources plus one: counter 120 and highest code 125 give 126, counter
// 130 gives 131. An unreadable counter counts as 0, and so does a table with no records. The
// search sees only what `t` shows, so pass a table without a filter.
qint64 NastepnyKodTowaru(xb::Tabela& t)
{
    qint64 ostatni = 0;
    try {
        ostatni = OstatniTowar();
    } catch (const BladLicznika&) {
        // a counter that holds no number: the table says what is taken
    }
    const xb::Zakladka z = t.zakladka();
    const std::string tag = t.tag();
    t.ustawTag("KOD");
    // Under the KOD tag the last record carries the highest code.
    t.ostatni();
    const qint64 najwyzszy = t.eof() ? 0 : t.calkowita("KOD");
    // The tag goes back before the bookmark, so the return to the record is made in the caller's
    // own order.
    t.ustawTag(tag);
    if (z.rekord) t.idzDoZakladki(z);
    return std::max(ostatni, najwyzszy) + 1;
}

qint64 DodajTowar(xb::Tabela& t, const BuforPozycji& b)
{
    // Held until the function returns, so it covers the search for the code, the append and the
    // storing of the counter. Releasing it earlier would let another workstation find the same
    // code.
    BlokadaOstatniegoTowaru blokada;
    if (!blokada.zablokowana()) throw BladLicznika("Nie można zablokować licznika towarów OstTowar.txt");
    // the filter of the window must not hide the highest code
    const qint64 kod = [&] {
        // A second, shared handle on the same file, without the window's filter; `t` itself keeps
        // its order and position for the search.
        xb::Tabela wszystkie = xb::Tabela::otworzPlik(t.sciezka(), xb::Tryb::Wspolny, &xb::tagiTowarow(), "KOD");
        return NastepnyKodTowaru(wszystkie);
    }();
    t.dopisz();
    try {
        t.ustawCalkowita("KOD", kod);
        ZapiszOpisTowaru(t, b);
        t.ustawPieniadze("JEDN_NETT1", b.Netto1);
        t.ustawPieniadze("JEDN_NETT2", b.Netto2);
        t.ustawPieniadze("ZAKUP", b.Zakup);
        t.ustawTekst("VAT", S(b.VAT));
        t.ustawPieniadze("TLUSZCZ", b.Tluszcz);
        t.ustawLogiczna("EWIDENCJA", b.ESI);
        t.ustawLiczbe("STAN", b.Stan);
        t.ustawTekst("RODZAJ", S(b.Rodzaj));
        t.ustawTekst("KODJPK", S(b.KodJPK));
        t.zatwierdz();
    } catch (...) {
        t.anuluj();
        throw;
    }
    // Stored only after the commit, so a cancelled append uses up no code.
    ZapiszOstatniTowar(kod);
    return kod;
}

QStringList PoprawTowar(xb::Tabela& t, uint32_t rekord, const BuforPozycji& przed, const BuforPozycji& po,
                        int miejscaCeny)
{
    if (!t.idzDo(rekord)) throw xb::BladXbase("Towar został w międzyczasie usunięty z kartoteki.");
    QStringList pola;
    // the editor's values read from the record as it is now
    t.edytuj();
    try {
        // Compares the two editor buffers, not the record. If the stock was 10 on opening and is 8
        // by now, an edit of the name alone leaves the 8 in place.
        const auto tekst = [&](const char* pole, const QString& a, const QString& b) {
            if (BezKoncowychSpacji(a) == BezKoncowychSpacji(b)) return;
            t.ustawTekst(pole, S(b));
            pola << QString::fromLatin1(pole);
        };
        // With two decimals a stored 12.3456 comes back from the editor as 12.35, equals the
        // rounded old value and keeps its four decimals; 12.36 is written.
        const auto cena = [&](const char* pole, Money a, Money b, int miejsca) {
            if (!CenaZmieniona(a, b, miejsca)) return;
            t.ustawPieniadze(pole, b);
            pola << QString::fromLatin1(pole);
        };
        tekst("TOWAR1", przed.Towar1, po.Towar1);
        tekst("TOWAR2", przed.Towar2, po.Towar2);
        tekst("TOWAR3", przed.Towar3, po.Towar3);
        tekst("KATEGORIA", przed.Kategoria, po.Kategoria);
        tekst("SWW", przed.SWW, po.SWW);
        tekst("JM", przed.JM, po.JM);
        cena("JEDN_NETT1", przed.Netto1, po.Netto1, miejscaCeny);
        cena("JEDN_NETT2", przed.Netto2, po.Netto2, miejscaCeny);
        cena("ZAKUP", przed.Zakup, po.Zakup, miejscaCeny);
        tekst("VAT", przed.VAT, po.VAT);
        // This field is compared at two decimals whatever miejscaCeny is.
        cena("TLUSZCZ", przed.Tluszcz, po.Tluszcz, 2);
        if (przed.ESI != po.ESI) {
            t.ustawLogiczna("EWIDENCJA", po.ESI);
            pola << QStringLiteral("EWIDENCJA");
        }
        if (IloscZmieniona(przed.Stan, po.Stan)) {
            t.ustawLiczbe("STAN", po.Stan);
            pola << QStringLiteral("STAN");
        }
        tekst("RODZAJ", przed.Rodzaj, po.Rodzaj);
        tekst("KODJPK", przed.KodJPK, po.KodJPK);
        // Nothing differed, so the edit is dropped and the record is not written.
        if (pola.isEmpty()) t.anuluj();
        else t.zatwierdz();
    } catch (...) {
        t.anuluj();
        throw;
    }
    return pola;
}

void UsunTowar(xb::Tabela& t, uint32_t rekord)
{
    // A record that can no longer be reached is passed over quietly, with no log entry.
    if (!t.idzDo(rekord)) return;
    // Read before the deletion, while the table still stands on the record.
    const QString nazwa = T(t, "TOWAR1");
    t.usun();
    ZapiszLog(QString(), QStringLiteral("Usunięto z kartoteki towar/usługę:"), nazwa);
}

xb::Filtr FiltrTowarow(const QString& rodzaj, const QString& nazwa)
{
    // With neither condition an empty filter is returned, so no test has to run for each record.
    if (rodzaj.isEmpty() && nazwa.isEmpty()) return {};
    // the record's bytes are code page 1250: compare what the engine gives back
    return [rodzaj = S(rodzaj), nazwa = S(nazwa)](const xb::Rekord& r) {
        if (!rodzaj.empty() && r.tekst("RODZAJ") != rodzaj) return false;
        return nazwa.empty() || r.tekst("TOWAR1").starts_with(nazwa);
    };
}

// Multiplies before dividing, so a fraction of the rate is never rounded on its own: 10.00 at 23
// becomes 1230.00, then 12.30.
Money CenaBrutto(Money netto, const QString& vat, bool zwolnionyzVAT)
{
    const int stawka = WartoscStawkiVAT(vat, zwolnionyzVAT);
    return netto.razy(static_cast<int64_t>(100 + stawka)).podziel(static_cast<int64_t>(100));
}

std::string TekstCSVTowarow(xb::Tabela& t)
{
    std::string wynik;
    const xb::Zakladka z = t.zakladka();
    const auto& pola = t.pola();
    for (t.pierwszy(); !t.eof(); t.nastepny()) {
        const xb::Rekord& r = t.rekord();
        for (size_t i = 0; i < pola.size(); ++i) {
            if (i) wynik += ',';
            const xb::OpisPola& p = pola[i];
            switch (p.typ) {
            case 'C': {
                std::string s = BezKoncowychSpacji(Q(r.tekst(p.nazwa))).toStdString();
                wynik += '"';
                // Going byte by byte cannot split a character, as the quote's byte never occurs
                // inside a longer UTF-8 sequence. Kawa "Extra" comes out as "Kawa ""Extra""".
                for (char c : s) {
                    if (c == '"') wynik += '"';
                    wynik += c;
                }
                wynik += '"';
                break;
            }
            case 'L': wynik += r.logiczna(p.nazwa) ? 'T' : 'F'; break;
            case 'N': {
                // the stored digits; an empty field as zero with the field's decimals
                std::string s(r.surowe(static_cast<int>(i)));
                // For an all-blank field the search gives npos and the whole string is erased;
                // with two decimals it is then written as 0.00.
                s.erase(0, s.find_first_not_of(' '));
                if (s.empty()) s = p.miejsca ? "0." + std::string(static_cast<size_t>(p.miejsca), '0') : "0";
                wynik += s;
                break;
            }
            default: {
                std::string s(r.surowe(static_cast<int>(i)));
                // For an all-blank field npos + 1 wraps to 0, so everything is erased.
                s.erase(s.find_last_not_of(' ') + 1);
                wynik += s;
            }
            }
        }
        wynik += "\r\n";
    }
    if (z.rekord) t.idzDoZakladki(z);
    return wynik;
}

void ZapiszCSVTowarow(xb::Tabela& t, const fs::path& plik)
{
    // The whole text is built first, so an error while reading the table leaves the target file
    // untouched.
    const std::string tekst = TekstCSVTowarow(t);
    tessavo::pliki::zapiszAtomowo(plik, tekst);
}

const std::vector<const char*>& KolumnyTowarow()
{
    static const std::vector<const char*> k = {"KOD",        "TOWAR1", "TOWAR2",    "TOWAR3", "SWW",
                                               "JM",         "JEDN_NETT1", "JEDN_NETT2", "TLUSZCZ", "EWIDENCJA",
                                               "VAT",        "CenaB1", "CenaB2",    "STAN",   "ZAKUP"};
    return k;
}

// All or nothing: one bad line discards the widths already read. A layout that names only some
// columns is accepted, and a repeated name keeps its last width.
std::map<QString, int> CzytajKolumnyTowarow(const fs::path& plik)
{
    QFile f(konwersje::Q(plik));
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024) return {};
    std::map<QString, int> w;
    const QStringList linie = QString::fromLatin1(f.readAll()).split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    for (QString linia : linie) {
        // Also removes the CR that ZapiszKolumnyTowarow puts before each line feed.
        linia = linia.trimmed();
        if (linia.isEmpty()) continue;
        const qsizetype rowna = linia.indexOf(u'=');
        // Covers both a missing "=" (-1) and an empty name before it (0).
        if (rowna <= 0) return {};
        const QString nazwa = linia.left(rowna);
        bool ok = false;
        const int szerokosc = linia.mid(rowna + 1).toInt(&ok);
        const auto& znane = KolumnyTowarow();
        const bool znana = std::any_of(znane.begin(), znane.end(),
                                       [&](const char* k) { return nazwa == QLatin1String(k); });
        if (!ok || !znana || szerokosc < 1 || szerokosc > 2000) return {};
        w[nazwa] = szerokosc;
    }
    return w;
}

bool ZapiszKolumnyTowarow(const fs::path& plik, const std::map<QString, int>& szerokosci)
{
    std::string tekst;
    // Lines follow the map's name order, which the reader does not depend on. Names and widths are
    // not checked here, but one outside the reader's limits makes it reject the whole file.
    for (const auto& [nazwa, szer] : szerokosci) tekst += nazwa.toStdString() + "=" + std::to_string(szer) + "\r\n";
    try {
        tessavo::pliki::zapiszAtomowo(plik, tekst);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
