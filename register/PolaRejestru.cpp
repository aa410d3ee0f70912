#include "PolaRejestru.h"

#include "Kwoty.h"
#include "Numeracja.h"
#include "Pliki.h"
#include "Bledy.h"
#include "Rekord.h"

#include "Konwersje.h"

#include <algorithm>
#include <climits>

namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

// round(a / b) with halves away from zero; b > 0.
int64_t PodzielZaokraglij(__int128 a, int64_t b)
{
    const __int128 q = a / b;
    const __int128 r = a % b;
    __int128 w = q;
    if (2 * (r < 0 ? -r : r) >= b) w += (a < 0 ? -1 : 1);
    if (w > INT64_MAX || w < INT64_MIN) throw std::overflow_error("Kwota poza zakresem");
    return static_cast<int64_t>(w);
}

// m x procent / 100 rounded to `miejsc` decimals, exact.
Money RazyProcent(Money m, int procent, int miejsc)
{
    miejsc = std::clamp(miejsc, 0, Money::MaksMiejsc);
    int64_t krok = 1;
    for (int i = miejsc; i < Money::MaksMiejsc; ++i) krok *= 10;
    const __int128 a = static_cast<__int128>(m.surowa()) * procent;
    return Money::zSurowej(PodzielZaokraglij(a, 100 * krok) * krok);
}

// (netto x mnoznik + 100 x korekta) rounded to whole grosze.
Money GroszeStawki(Money netto, int mnoznik, Money korekta)
{
    const __int128 a = static_cast<__int128>(netto.surowa()) * mnoznik + static_cast<__int128>(korekta.surowa()) * 100;
    // raw units are 1/10000 zł: a / 10000 is whole grosze x 100 / 100
    return Money::zSurowej(PodzielZaokraglij(a, 10000) * 100);
}

QDate ZDaty(const xb::Data& d)
{
    if (d.pusta() || !d.poprawna()) return {};
    return QDate(d.rok, d.miesiac, d.dzien);
}

int Calkowita(const xb::Rekord& r, const char* pole) { return static_cast<int>(r.pieniadze(pole).calosci()); }

bool Zaplacone(Money pozostalo) { return pozostalo <= Money::zSurowej(90); }

}  // namespace

Money VATStawki(Money netto, int stawka, Money korekta) { return GroszeStawki(netto, stawka, korekta); }
Money BruttoStawki(Money netto, int stawka, Money korekta) { return GroszeStawki(netto, 100 + stawka, korekta); }

WpisRejestru CzytajWpisRejestru(const xb::Rekord& r)
{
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
        const std::string s = std::to_string(StawkiRejestru[i]);
        w.NETTO[i] = r.pieniadze("NETTO_" + s);
        w.KOREKTA[i] = r.pieniadze("KOREKTA_" + s);
        w.D_VAT[i] = r.pieniadze("D_VAT_" + s);
    }
    w.D_BRUTTO = r.pieniadze("D_BRUTTO");
    w.ZAPLACONO = r.pieniadze("ZAPLACONO");
    return w;
}

bool JestKorekta(const WpisRejestru& w) { return w.UWAGI.trimmed().toUpper() == QLatin1String("KOR"); }

PolaRejestru PoliczPolaRejestru(const UstawieniaRejestru& u, const WpisRejestru& w, int rok)
{
    PolaRejestru p;
    if (!u.LiczPolaRejestru) return p;
    p.Policzone = true;
    const bool dzienIstnieje = w.MIESIAC * w.DZIEN >= 1;

    // due date: the year from the table's name (two digits), an impossible day gives the zero date
    if (dzienIstnieje) {
        const QDate d(2000 + rok % 100, w.MIESIAC, w.DZIEN);
        if (d.isValid()) p.dTermin = d.addDays(w.TERMIN);
    }

    Money bruttoStawek;
    for (size_t i = 0; i < StawkiRejestru.size(); ++i) {
        p.VAT_r[i] = VATStawki(w.NETTO[i], StawkiRejestru[i], w.KOREKTA[i]);
        p.Brutto_r[i] = BruttoStawki(w.NETTO[i], StawkiRejestru[i], w.KOREKTA[i]);
        p.Netto += w.NETTO[i];
        bruttoStawek += p.Brutto_r[i];
    }
    p.Netto += w.NETTO_ZW + w.NETTO_NIEP + w.NETTO_0;
    p.Brutto = w.D_BRUTTO.zero() ? w.NETTO_ZW + w.NETTO_NIEP + w.NETTO_0 + bruttoStawek : w.D_BRUTTO;
    // a VAT override leaves the gross as computed
    for (size_t i = 0; i < StawkiRejestru.size(); ++i) {
        if (!w.D_VAT[i].zero()) p.VAT_r[i] = w.D_VAT[i];
        p.VAT += p.VAT_r[i];
    }
    p.Pozostalo = p.Brutto.zaokraglij(2) - w.ZAPLACONO.zaokraglij(2);
    const bool korekta = JestKorekta(w);
    if (korekta && p.Brutto <= Money::zSurowej(90))
        p.CzyZaplacono = !(p.Pozostalo < Money::zSurowej(-90));
    else
        p.CzyZaplacono = Zaplacone(p.Pozostalo);

    if (!w.NUMERFAKT.trimmed().isEmpty()) {
        p.NrFakt = w.NUMERFAKT;
    } else if (w.NUMER != 0 || w.NUMERPAR != 0) {
        // the zero date of the numbering is 30.12.1899
        QDate d(1899, 12, 30);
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
        if (w.NUMER == 0)
            p.NrFakt = QStringLiteral("PAR ") + k + numer(w.NUMERPAR);
        else
            p.NrFakt = k + numer(w.NUMER);
    }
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
        w.Netto = p.WNETTO;
        w.Brutto = RazyProcent(p.WNETTO, 100 + s, u.CenaIloscMiejsc) + p.KOREKBRUT;
    } else {
        // quantity and discount are the only floating values
        const double mnoznik = p.UPUST == 0 ? p.ILOSC : p.ILOSC * (1 - p.UPUST / 100);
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
    if (p.Pozostalo < Money()) {
        w.Pogrubiony = true;
        if (!u.WylaczKolorRejestr) w.Kolor = KolorWiersza::Zielony;
    }
    return w;
}
