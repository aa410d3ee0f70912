/*
 * Reads register entries and items from table records and computes the values the tables do not
 * hold. CzytajWpisRejestru takes an entry through field positions remembered per table layout, or
 * by field name when the layout lacks an expected field. PoliczKwotyRejestru then derives amounts,
 * due date and paid flag, NumerRejestru the printed number, and PoliczPolaRejestru joins the two.
 * Percentages are taken in integer arithmetic on raw Money units, so rounding does not depend on
 * floating point. The remembered positions and last texts are kept per thread, so readers in
 * different threads need no lock.
 */
#include "PolaRejestru.h"

#include "Kwoty.h"
#include "Numeracja.h"
#include "Pliki.h"
#include "Bledy.h"
#include "Rekord.h"

#include "Konwersje.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

// round(a / b) with halves away from zero; b > 0.
int64_t PodzielZaokraglij(__int128 a, int64_t b)
{
    // Integer division cuts towards zero and the remainder takes the sign of a, so the step away
    // from zero is added by hand when twice the remainder reaches b. 5 / 2 gives 2 rest 1 and
    // becomes 3; -5 / 2 gives -2 rest -1 and becomes -3.
    const __int128 q = a / b;
    const __int128 r = a % b;
    __int128 w = q;
    if (2 * (r < 0 ? -r : r) >= b) w += (a < 0 ? -1 : 1);
    // Checked while the value is still 128 bits wide; after the cast an overflow could no longer
    // be seen.
    if (w > INT64_MAX || w < INT64_MIN) throw std::overflow_error("Kwota poza zakresem");
    return static_cast<int64_t>(w);
}

// m x procent / 100 rounded to `miejsc` decimals, exact.
Money RazyProcent(Money m, int procent, int miejsc)
{
    miejsc = std::clamp(miejsc, 0, Money::MaksMiejsc);
    int64_t krok = 1;
    // krok is the size of one unit of the last kept decimal, in raw units: with raw units of
    // 1/10000 and two decimals it is 100. 10.05 at 123 percent is 100500 x 123 = 12361500, divided
    // by 100 x 100 and rounded gives 1236, times 100 is 12.36.
    for (int i = miejsc; i < Money::MaksMiejsc; ++i) krok *= 10;
    const __int128 a = static_cast<__int128>(m.surowa()) * procent;
    return Money::zSurowej(PodzielZaokraglij(a, 100 * krok) * krok);
}

// (netto x mnoznik + 100 x korekta) rounded to whole grosze.
Money GroszeStawki(Money netto, int mnoznik, Money korekta)
{
    // Both terms are in raw units x 100, so the correction is added before the single rounding.
    // Net 10.05 at 23 gives 2311500, which rounds to 231 grosze, or 2.31; a correction of 0.01
    // adds 10000, exactly one grosz more.
    const __int128 a = static_cast<__int128>(netto.surowa()) * mnoznik + static_cast<__int128>(korekta.surowa()) * 100;
    // raw units are 1/10000 zł: a / 10000 is whole grosze x 100 / 100
    return Money::zSurowej(PodzielZaokraglij(a, 10000) * 100);
}

QDate ZDaty(const xb::Data& d)
{
    // Empty and impossible dates both become a null QDate, so callers need only isValid.
    if (d.pusta() || !d.poprawna()) return {};
    return QDate(d.rok, d.miesiac, d.dzien);
}

int Calkowita(const xb::Rekord& r, const char* pole) { return static_cast<int>(r.pieniadze(pole).calosci()); }

// 90 raw units are 0.009 zł, less than one grosz. A remainder of 0.01 is unpaid, while zero and
// any overpayment count as paid.
bool Zaplacone(Money pozostalo) { return pozostalo <= Money::zSurowej(90); }

}  // namespace

Money VATStawki(Money netto, int stawka, Money korekta) { return GroszeStawki(netto, stawka, korekta); }
// Gross is rounded from the net by itself, not added up from the rounded VAT. For a net finer than
// a grosz the two can differ: 0.0149 at 23 gives VAT 0.00 but gross 0.02.
Money BruttoStawki(Money netto, int stawka, Money korekta) { return GroszeStawki(netto, 100 + stawka, korekta); }

namespace {

// Where the entry's fields lie in one table layout. A whole year reads each of
// them a hundred thousand times: found by name once per layout, not per read.
struct PolaWpisu {
    // Fingerprint of the layout the positions were found in; they must not be used with a record
    // of another layout.
    uint64_t odcisk = 0;
    bool wszystkie = false;  // every field there with its type: else read by name
    // A field that was not found also gets 0, so a position means something only when wszystkie is
    // true.
    int KLUCZ = 0, MIESIAC = 0, DZIEN = 0, TERMIN = 0, NUMER = 0, NUMERPAR = 0;
    int NUMERFAKT = 0, UWAGI = 0, WALUTA = 0, TYPDOKUMEN = 0, NIP = 0, NAZWA1 = 0;
    int NETTO_ZW = 0, NETTO_NIEP = 0, NETTO_0 = 0, D_BRUTTO = 0, ZAPLACONO = 0;
    std::array<int, StawkiRejestru.size()> NETTO{}, KOREKTA{}, D_VAT{};
};

const std::array<std::array<std::string, 3>, StawkiRejestru.size()>& NazwyStawek()
{
    // Built once on first use and kept, so reading a row builds no names. Rate 5 gives NETTO_5,
    // KOREKTA_5 and D_VAT_5, in the order the readers index them by 0, 1 and 2.
    static const auto nazwy = [] {
        std::array<std::array<std::string, 3>, StawkiRejestru.size()> n;
        for (size_t i = 0; i < StawkiRejestru.size(); ++i) {
            const std::string s = std::to_string(StawkiRejestru[i]);
            n[i] = {"NETTO_" + s, "KOREKTA_" + s, "D_VAT_" + s};
        }
        return n;
    }();
    return nazwy;
}

const PolaWpisu& Pola(const xb::Struktura& s)
{
    // One layout is remembered per thread, and the reference returned points at this slot: a later
    // call in the same thread with another layout overwrites it. Reading two layouts in turn looks
    // the names up again at each change.
    thread_local PolaWpisu p;
    if (p.wszystkie && p.odcisk == s.odcisk()) return p;
    p = PolaWpisu{};
    p.odcisk = s.odcisk();
    bool jest = true;
    // A field of another type counts as missing, since the reads by position expect numbers or
    // text. One miss makes the whole layout go by name.
    const auto znajdz = [&](const std::string& nazwa, char typ) {
        const auto i = s.znajdz(nazwa);
        if (!i || s.pole(*i).typ != typ) {
            jest = false;
            return 0;
        }
        return *i;
    };
    p.KLUCZ = znajdz("KLUCZ", 'N');
    p.MIESIAC = znajdz("MIESIAC", 'N');
    p.DZIEN = znajdz("DZIEN", 'N');
    p.TERMIN = znajdz("TERMIN", 'N');
    p.NUMER = znajdz("NUMER", 'N');
    p.NUMERPAR = znajdz("NUMERPAR", 'N');
    p.NUMERFAKT = znajdz("NUMERFAKT", 'C');
    p.UWAGI = znajdz("UWAGI", 'C');
    p.WALUTA = znajdz("WALUTA", 'C');
    p.TYPDOKUMEN = znajdz("TYPDOKUMEN", 'C');
    p.NIP = znajdz("NIP", 'C');
    p.NAZWA1 = znajdz("NAZWA1", 'C');
    p.NETTO_ZW = znajdz("NETTO_ZW", 'N');
    p.NETTO_NIEP = znajdz("NETTO_NIEP", 'N');
    p.NETTO_0 = znajdz("NETTO_0", 'N');
    p.D_BRUTTO = znajdz("D_BRUTTO", 'N');
    p.ZAPLACONO = znajdz("ZAPLACONO", 'N');
    for (size_t i = 0; i < StawkiRejestru.size(); ++i) {
        p.NETTO[i] = znajdz(NazwyStawek()[i][0], 'N');
        p.KOREKTA[i] = znajdz(NazwyStawek()[i][1], 'N');
        p.D_VAT[i] = znajdz(NazwyStawek()[i][2], 'N');
    }
    p.wszystkie = jest;
    return p;
}

// The last text read of a field: a value repeated from entry to entry (the
// currency, the document type, a contractor's name) shares one string
// instead of a copy per row.
struct OstatniTekst {
    bool jest = false;
    // Part of the key because the same bytes can mean other letters in another code page.
    xb::KodStrony kod = xb::KodStrony::Cp1250;
    std::string surowe;
    QString tekst;
};

// Stored text without its trailing blanks; plain ASCII straight, the rest
// through the engine's code page.
QString Tekst(const xb::Rekord& r, int i, OstatniTekst& o)
{
    // A view only, so the bytes are copied into the cache below instead of keeping the view past
    // this call.
    std::string_view v = r.surowe(i);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.remove_suffix(1);
    // Comparing raw bytes avoids decoding a repeated value, and the returned QString shares its
    // data with the cached one.
    if (o.jest && o.kod == r.struktura().kod() && v == o.surowe) return o.tekst;
    bool ascii = true;
    for (unsigned char c : v) ascii &= c < 0x80;
    // Bytes below 0x80 read the same in Latin-1 as in ASCII, so the conversion through the engine
    // is needed only for the rest.
    QString t = ascii ? QString::fromLatin1(v.data(), qsizetype(v.size())) : QString::fromStdString(r.tekst(i));
    o.jest = true;
    o.kod = r.struktura().kod();
    o.surowe.assign(v);
    o.tekst = t;
    return t;
}

WpisRejestru CzytajPoNazwach(const xb::Rekord& r)
{
    // Must read the same fields in the same order as CzytajWpisRejestru; a field added to one has
    // to be added to the other, and to PolaWpisu and Pola.
    WpisRejestru w;
    w.Rekord = r.numer();
    w.KLUCZ = r.pieniadze("KLUCZ").calosci();
    w.MIESIAC = Calkowita(r, "MIESIAC");
    w.DZIEN = Calkowita(r, "DZIEN");
    w.TERMIN = Calkowita(r, "TERMIN");
    // a stored date that is no real day reads as empty, not as an error
    try {
        w.DATASPRZ = ZDaty(r.data("DATASPRZ"));
    } catch (const xb::BladXbase&) {
        w.DATASPRZ = QDate();
    }
    w.NUMER = r.pieniadze("NUMER").calosci();
    w.NUMERPAR = r.pieniadze("NUMERPAR").calosci();
    w.NUMERFAKT = QString::fromStdString(r.tekst("NUMERFAKT"));
    w.UWAGI = QString::fromStdString(r.tekst("UWAGI"));
    w.WALUTA = QString::fromStdString(r.tekst("WALUTA"));
    w.TYPDOKUMEN = QString::fromStdString(r.tekst("TYPDOKUMEN"));
    w.NIP = QString::fromStdString(r.tekst("NIP"));
    w.NAZWA1 = QString::fromStdString(r.tekst("NAZWA1"));
    w.NETTO_ZW = r.pieniadze("NETTO_ZW");
    w.NETTO_NIEP = r.pieniadze("NETTO_NIEP");
    w.NETTO_0 = r.pieniadze("NETTO_0");
    for (size_t i = 0; i < StawkiRejestru.size(); ++i) {
        w.NETTO[i] = r.pieniadze(NazwyStawek()[i][0]);
        w.KOREKTA[i] = r.pieniadze(NazwyStawek()[i][1]);
        w.D_VAT[i] = r.pieniadze(NazwyStawek()[i][2]);
    }
    w.D_BRUTTO = r.pieniadze("D_BRUTTO");
    w.ZAPLACONO = r.pieniadze("ZAPLACONO");
    return w;
}

}  // namespace

WpisRejestru CzytajWpisRejestru(const xb::Rekord& r)
{
    // The reference stays good for the whole read because nothing below calls Pola again.
    const PolaWpisu& p = Pola(r.struktura());
    if (!p.wszystkie) return CzytajPoNazwach(r);
    // the same reads as by name, in the same order: the first unreadable field is the one named
    WpisRejestru w;
    w.Rekord = r.numer();
    w.KLUCZ = r.pieniadze(p.KLUCZ).calosci();
    w.MIESIAC = static_cast<int>(r.pieniadze(p.MIESIAC).calosci());
    w.DZIEN = static_cast<int>(r.pieniadze(p.DZIEN).calosci());
    w.TERMIN = static_cast<int>(r.pieniadze(p.TERMIN).calosci());
    try {
        // Read by name here too, as DATASPRZ has no place in PolaWpisu. Only a failure of this
        // field is swallowed; the others stop the read.
        w.DATASPRZ = ZDaty(r.data("DATASPRZ"));
    } catch (const xb::BladXbase&) {
        w.DATASPRZ = QDate();
    }
    w.NUMER = r.pieniadze(p.NUMER).calosci();
    w.NUMERPAR = r.pieniadze(p.NUMERPAR).calosci();
    // One slot per text column, so each value is compared with the last one read from its own
    // column. Two fields sharing a slot would keep pushing each other out.
    thread_local std::array<OstatniTekst, 6> ostatnie;
    w.NUMERFAKT = Tekst(r, p.NUMERFAKT, ostatnie[0]);
    w.UWAGI = Tekst(r, p.UWAGI, ostatnie[1]);
    w.WALUTA = Tekst(r, p.WALUTA, ostatnie[2]);
    w.TYPDOKUMEN = Tekst(r, p.TYPDOKUMEN, ostatnie[3]);
    w.NIP = Tekst(r, p.NIP, ostatnie[4]);
    w.NAZWA1 = Tekst(r, p.NAZWA1, ostatnie[5]);
    w.NETTO_ZW = r.pieniadze(p.NETTO_ZW);
    w.NETTO_NIEP = r.pieniadze(p.NETTO_NIEP);
    w.NETTO_0 = r.pieniadze(p.NETTO_0);
    for (size_t i = 0; i < StawkiRejestru.size(); ++i) {
        w.NETTO[i] = r.pieniadze(p.NETTO[i]);
        w.KOREKTA[i] = r.pieniadze(p.KOREKTA[i]);
        w.D_VAT[i] = r.pieniadze(p.D_VAT[i]);
    }
    w.D_BRUTTO = r.pieniadze(p.D_BRUTTO);
    w.ZAPLACONO = r.pieniadze(p.ZAPLACONO);
    return w;
}

bool JestKorekta(const WpisRejestru& w) { return w.UWAGI.trimmed().toUpper() == QLatin1String("KOR"); }

PolaRejestru PoliczKwotyRejestru(const UstawieniaRejestru& u, const WpisRejestru& w, int rok)
{
    PolaRejestru p;
    if (!u.LiczPolaRejestru) return p;
    p.Policzone = true;
    // A zero month or day makes the product zero and leaves the date unset. What passes, such as
    // month 13, is still tested by isValid.
    const bool dzienIstnieje = w.MIESIAC * w.DZIEN >= 1;

    // due date: the year from the table's name (two digits), an impossible day gives the zero date
    if (dzienIstnieje) {
        // Only the last two digits of rok count: 24 and 2024 both give 2024.
        const QDate d(2000 + rok % 100, w.MIESIAC, w.DZIEN);
        if (d.isValid()) p.dTermin = d.addDays(w.TERMIN);
    }

    Money bruttoStawek;
    for (size_t i = 0; i < StawkiRejestru.size(); ++i) {
        p.VAT_r[i] = VATStawki(w.NETTO[i], StawkiRejestru[i], w.KOREKTA[i]);
        p.Brutto_r[i] = BruttoStawki(w.NETTO[i], StawkiRejestru[i], w.KOREKTA[i]);
        // KOREKTA enters VAT and gross through the rate functions but never the net.
        p.Netto += w.NETTO[i];
        bruttoStawek += p.Brutto_r[i];
    }
    p.Netto += w.NETTO_ZW + w.NETTO_NIEP + w.NETTO_0;
    // A nonzero D_BRUTTO replaces the sum over the rates. Without it, 50.00 in NETTO_ZW and 100.00
    // at 23 give 50.00 + 123.00 = 173.00.
    p.Brutto = w.D_BRUTTO.zero() ? w.NETTO_ZW + w.NETTO_NIEP + w.NETTO_0 + bruttoStawek : w.D_BRUTTO;
    // a VAT override leaves the gross as computed
    for (size_t i = 0; i < StawkiRejestru.size(); ++i) {
        // Zero means no override, so D_VAT cannot force a rate's VAT to zero. The total is added
        // up here, after the overrides, to agree with the values per rate.
        if (!w.D_VAT[i].zero()) p.VAT_r[i] = w.D_VAT[i];
        p.VAT += p.VAT_r[i];
    }
    p.Pozostalo = p.Brutto.zaokraglij(2) - w.ZAPLACONO.zaokraglij(2);
    const bool korekta = JestKorekta(w);
    // For a correction with no positive gross the money goes back to the buyer, so the test turns
    // round. Gross -50.00 with nothing paid leaves -50.00 and is unpaid; with ZAPLACONO -50.00 the
    // rest is zero and it is paid. An ordinary entry with a rest of -50.00 counts as paid.
    if (korekta && p.Brutto <= Money::zSurowej(90))
        p.CzyZaplacono = !(p.Pozostalo < Money::zSurowej(-90));
    else
        p.CzyZaplacono = Zaplacone(p.Pozostalo);
    return p;
}

QString NumerRejestru(const UstawieniaRejestru& u, const WpisRejestru& w, int rok)
{
    if (!u.LiczPolaRejestru) return {};
    // A number stored with the document goes before any pattern and is returned as stored,
    // untrimmed.
    if (!w.NUMERFAKT.trimmed().isEmpty()) return w.NUMERFAKT;
    if (w.NUMER != 0 || w.NUMERPAR != 0) {
        const bool dzienIstnieje = w.MIESIAC * w.DZIEN >= 1;
        const bool korekta = JestKorekta(w);
        // the zero date of the numbering is 30.12.1899
        QDate d(1899, 12, 30);
        // The date passed to the numbering pattern is the issue date or the sale date by this
        // setting; when the chosen one is missing or impossible, the zero date stays.
        if (u.NumerWgDatyWystaw) {
            if (dzienIstnieje) {
                const QDate w2(rok, w.MIESIAC, w.DZIEN);
                if (w2.isValid()) d = w2;
            }
        } else if (w.DATASPRZ.isValid()) {
            d = w.DATASPRZ;
        }
        const QString k = korekta ? QStringLiteral("KOR ") : QString();
        const auto numer = [&](int64_t n) {
            return NumerWgWzorca(n, korekta, d, u.SytemNumeracji, u.SytemNumeracjiKorekt, u.OddzielnaNumeracjaKorekt);
        };
        // NUMERPAR is used only when NUMER is zero. The prefixes stack, so a correction numbered
        // this way begins with "PAR KOR ".
        if (w.NUMER == 0) return QStringLiteral("PAR ") + k + numer(w.NUMERPAR);
        return k + numer(w.NUMER);
    }
    return {};
}

PolaRejestru PoliczPolaRejestru(const UstawieniaRejestru& u, const WpisRejestru& w, int rok)
{
    // Both parts test LiczPolaRejestru themselves, so with it off the amounts stay at their
    // defaults and the number is empty.
    PolaRejestru p = PoliczKwotyRejestru(u, w, rok);
    p.NrFakt = NumerRejestru(u, w, rok);
    return p;
}

PozycjaRejestru CzytajPozycjeRejestru(const xb::Rekord& r)
{
    PozycjaRejestru p;
    p.ILOSC = r.liczba("ILOSC");
    p.C_JEDN_NET = r.pieniadze("C_JEDN_NET");
    p.UPUST = r.liczba("UPUST");
    p.VAT = QString::fromStdString(r.tekst("VAT"));
    p.WNETTO = r.pieniadze("WNETTO");
    p.KOREKBRUT = r.pieniadze("KOREKBRUT");
    return p;
}

WartosciPozycjiRejestru LiczPozycjeRejestru(const UstawieniaRejestru& u, const PozycjaRejestru& p)
{
    WartosciPozycjiRejestru w;
    const int s = WartoscStawkiVAT(p.VAT, u.ZwolnionyzVAT);
    if (!p.WNETTO.zero()) {
        // A stored net is taken as it is; price, quantity and discount are then not looked at, and
        // the gross is rounded to CenaIloscMiejsc decimals instead of two.
        w.Netto = p.WNETTO;
        w.Brutto = RazyProcent(p.WNETTO, 100 + s, u.CenaIloscMiejsc) + p.KOREKBRUT;
    } else {
        // quantity and discount are the only floating values
        const double mnoznik = p.UPUST == 0 ? p.ILOSC : p.ILOSC * (1 - p.UPUST / 100);
        // Price 10.00, quantity 3 and discount 10 give 3 x 0.9 = 2.7, so net 27.00; at 23 the
        // gross is 33.21. KOREKBRUT is added after that rounding.
        w.Netto = p.C_JEDN_NET.razy(mnoznik).zaokraglij(2);
        w.Brutto = RazyProcent(w.Netto, 100 + s, 2) + p.KOREKBRUT;
    }
    return w;
}

WygladWiersza OznaczenieWiersza(const UstawieniaRejestru& u, const PolaRejestru& p)
{
    WygladWiersza w;
    // the settlements program keeps the payments: no marking
    if (u.DoSollix
        && tessavo::pliki::istnieje(tessavo::pliki::rozwiaz(konwersje::P(u.Sollix)) / "Sollix.exe"))
        return w;
    if (!p.CzyZaplacono) {
        w.Pogrubiony = true;
        if (!u.WylaczKolorRejestr) w.Kolor = KolorWiersza::Czerwony;
    }
    // Comes second on purpose: a correction still to be paid back is unpaid and also has a
    // negative rest, and ends up green. Bold stays even when colours are switched off.
    if (p.Pozostalo < Money()) {
        w.Pogrubiony = true;
        if (!u.WylaczKolorRejestr) w.Kolor = KolorWiersza::Zielony;
    }
    return w;
}
