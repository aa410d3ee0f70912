#include "PozycjaDokumentu.h"

#include "Kwoty.h"

#include <cmath>
#include <limits>
#include <stdexcept>

using tessavo::Money;

namespace {

using i128 = __int128;

constexpr int MiejscaIlosci = 6;   // quantity as the item editor keeps it
constexpr int MiejscaUpustu = 4;   // discount percent; buyers carry values such as 0.004
constexpr int64_t MilionIlosci = 1000000;

[[noreturn]] void zaDuzo() { throw std::overflow_error("Przekroczony zakres kwoty"); }

constexpr i128 potega10(int n)
{
    i128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

i128 razy(i128 a, i128 b)
{
    i128 w;
    if (__builtin_mul_overflow(a, b, &w)) zaDuzo();
    return w;
}

// a / b, halves away from zero (b > 0).
i128 dzielZaokr(i128 a, i128 b)
{
    const bool ujemna = a < 0;
    const i128 m = ujemna ? -a : a;
    i128 q = m / b;
    if ((m % b) * 2 >= b) ++q;
    return ujemna ? -q : q;
}

// A double held as a whole count of 10^-miejsc, halves away from zero.
int64_t naDziesietna(double x, int miejsc)
{
    if (!std::isfinite(x)) zaDuzo();
    const long double r = std::round(static_cast<long double>(x) * static_cast<long double>(potega10(miejsc)));
    if (r >= 9.2e18L || r <= -9.2e18L) zaDuzo();
    return static_cast<int64_t>(r);
}

// wartosc x 10^-cyfr rounded to `miejsc` places the way ZaokraglijDoMiejsc does:
// the value x 10^miejsc goes to 1/10000 first, then to a whole number, both
// halves away from zero. Done on the exact decimal, never on a double.
Money zaokraglij(i128 wartosc, int cyfr, int miejsc)
{
    if (miejsc > Money::MaksMiejsc) miejsc = Money::MaksMiejsc;
    if (miejsc < 0) miejsc = 0;
    const int cyfrPosrednich = Money::MaksMiejsc + miejsc;  // 1/10000 of value x 10^miejsc
    const i128 posrednia = cyfr > cyfrPosrednich ? dzielZaokr(wartosc, potega10(cyfr - cyfrPosrednich))
                                                 : razy(wartosc, potega10(cyfrPosrednich - cyfr));
    const i128 calosc = dzielZaokr(posrednia, Money::Skala);
    const i128 surowa = razy(calosc, potega10(Money::MaksMiejsc - miejsc));
    if (surowa > std::numeric_limits<int64_t>::max() || surowa < std::numeric_limits<int64_t>::min())
        zaDuzo();
    return Money::zSurowej(static_cast<int64_t>(surowa));
}

constexpr Money WartosciPozycji::* kPolaNetto[LiczbaKoszykow] = {
    &WartosciPozycji::Netto_zl, &WartosciPozycji::Netto_zw, &WartosciPozycji::Netto_niep,
    &WartosciPozycji::Netto_0,  &WartosciPozycji::Netto_3,  &WartosciPozycji::Netto_5,
    &WartosciPozycji::Netto_6,  &WartosciPozycji::Netto_7,  &WartosciPozycji::Netto_8,
    &WartosciPozycji::Netto_12, &WartosciPozycji::Netto_22, &WartosciPozycji::Netto_23};

}  // namespace

std::optional<KoszykVAT> KoszykStawki(const QString& vat)
{
    const QString kod = vat.trimmed();
    if (kod.isEmpty() || kod == u"zw") return KoszykVAT::zw;
    if (kod == u"-" || kod == u"oo") return KoszykVAT::zl;
    if (kod == u"np") return KoszykVAT::niep;
    if (kod == u"0") return KoszykVAT::s0;
    for (size_t i = 0; i < StawkiZVAT.size(); ++i)
        if (kod == QString::number(StawkiZVAT[i])) return static_cast<KoszykVAT>(static_cast<int>(KoszykVAT::s3) + i);
    return std::nullopt;
}

int StawkaKoszyka(KoszykVAT koszyk)
{
    const int i = static_cast<int>(koszyk) - static_cast<int>(KoszykVAT::s3);
    return i >= 0 ? StawkiZVAT[static_cast<size_t>(i)] : 0;
}

Money WartosciPozycji::koszyk(KoszykVAT k) const
{
    return this->*kPolaNetto[static_cast<int>(k)];
}

int64_t IloscWMilionowych(double ilosc) { return naDziesietna(ilosc, MiejscaIlosci); }

Money RazyIlosc(Money kwota, double ilosc, int64_t dzielnik)
{
    const i128 iloczyn = razy(kwota.surowa(), IloscWMilionowych(ilosc));
    const i128 surowa = dzielZaokr(iloczyn, razy(MilionIlosci, dzielnik));
    if (surowa > std::numeric_limits<int64_t>::max() || surowa < std::numeric_limits<int64_t>::min())
        zaDuzo();
    return Money::zSurowej(static_cast<int64_t>(surowa));
}

Money ZaokraglonyProcent(Money kwota, int procent, int miejsc)
{
    // 1/10000 x procent/100: six decimals, exact
    return zaokraglij(razy(kwota.surowa(), procent), Money::MaksMiejsc + 2, miejsc);
}

WartosciPozycji ObliczPozycje(const PozycjaDokumentu& p, const UstawieniaPozycji& u)
{
    WartosciPozycji w;
    const int stawka = WartoscStawkiVAT(p.VAT, u.ZwolnionyzVAT);

    if (!p.WNETTO.zero()) {
        w.Netto = p.WNETTO;
        // with a discount the stated net is taken to the grosz before the gross
        const Money podstawa = p.UPUST != 0 ? p.WNETTO.zaokraglij(2) : p.WNETTO;
        w.Brutto = ZaokraglonyProcent(podstawa, 100 + stawka, u.CenaIloscMiejsc) + p.KOREKBRUT;
    } else {
        // quantity (10^-6) x price (10^-4) x (1 - discount/100) (10^-6): 16 decimals, exact
        const int64_t mnoznik = MilionIlosci - naDziesietna(p.UPUST, MiejscaUpustu);
        const i128 iloczyn = razy(razy(IloscWMilionowych(p.ILOSC), p.C_JEDN_NET.surowa()), mnoznik);
        w.Netto = zaokraglij(iloczyn, MiejscaIlosci + Money::MaksMiejsc + MiejscaIlosci, u.CenaIloscMiejsc);
        w.Brutto = ZaokraglonyProcent(w.Netto, 100 + stawka, u.CenaIloscMiejsc) + p.KOREKBRUT;
    }

    if (const auto k = KoszykStawki(p.VAT)) {
        w.*kPolaNetto[static_cast<int>(*k)] = w.Netto;
    }

    w.WartoscZakupu = RazyIlosc(p.ZAKUP, p.ILOSC);
    w.Zysk = w.Netto - w.WartoscZakupu;
    return w;
}
