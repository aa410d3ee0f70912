/*
 * Works out the net and gross values the item editor shows from its prices, quantity, discount and
 * rate. The forward path goes from price through the rounded net to gross; the reverse paths start
 * from a typed gross price. The computed gross and the shown gross are kept apart, because their
 * difference is what KorektaBrutto() returns, so whatever sets one must set the other.
 */
#include "RachunekEdytora.h"

#include "Kwoty.h"
#include "PozycjaDokumentu.h"

#include <limits>
#include <stdexcept>

using tessavo::Money;

namespace {

using i128 = __int128;

// a / b to the nearest whole number, halves away from zero (b != 0).
i128 dzielZaokr(i128 a, i128 b)
{
    // The sign moves to the dividend: the remainder test needs a positive divisor, and a negative
    // quantity can arrive here.
    if (b < 0) {
        a = -a;
        b = -b;
    }
    const bool ujemna = a < 0;
    const i128 m = ujemna ? -a : a;
    i128 q = m / b;
    if ((m % b) * 2 >= b) ++q;
    return ujemna ? -q : q;
}

Money zSurowej(i128 v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throw std::overflow_error("Przekroczony zakres kwoty");
    return Money::zSurowej(static_cast<int64_t>(v));
}

constexpr i128 Milion = 1000000;

// kwota x ilosc x procent / 100 to 1/10000, exact (ilosc and procent taken to 6 places).
Money KwotaProcentuIlosci(Money kwota, double ilosc, double procent)
{
    // 100.00 x 2 x 10 % is 1000000 x 2000000 x 10000000 = 2e19, already beyond int64, hence the
    // 128-bit first factor. Divided by 1e14 it gives 200000, that is 20.00.
    const i128 iloczyn = i128(kwota.surowa()) * IloscWMilionowych(ilosc) * IloscWMilionowych(procent);
    return zSurowej(dzielZaokr(iloczyn, Milion * Milion * 100));
}

}  // namespace

int RachunekEdytora::stawka() const { return WartoscStawkiVAT(Stawka, u_.ZwolnionyzVAT); }

Money RachunekEdytora::NettoZCeny() const
{
    // WNETTO stays 0 in this temporary line, so ObliczPozycje computes from price, quantity and
    // discount.
    PozycjaDokumentu p;
    p.ILOSC = Ilosc;
    p.C_JEDN_NET = Cena2;
    p.UPUST = Upust;
    Money netto = ObliczPozycje(p, {u_.CenaIloscMiejsc, u_.ZwolnionyzVAT}).Netto;
    if (u_.ZaokraglajWartoscNetto) netto = netto.zaokraglij(2);
    return netto;
}

void RachunekEdytora::Przelicz()
{
    if (StopOblicz) return;
    const int r = stawka();
    Brutto1 = ZaokraglonyProcent(Cena1, 100 + r, 2);
    Brutto2 = ZaokraglonyProcent(Cena2, 100 + r, 2);
    const Money netto = NettoZCeny();
    RealnaWartoscBrutto = ZaokraglonyProcent(netto, 100 + r, Money::MaksMiejsc);
    WartoscNetto = netto;
    WartoscBrutto = RealnaWartoscBrutto + KorektaWartosciBrutto;
    KwotaUpustu = KwotaProcentuIlosci(Cena2, Ilosc, Upust).zaokraglij(2);
    // the gross unit price shows the correction spread over the quantity
    const int64_t ilosc = IloscWMilionowych(Ilosc);
    // A correction of 0.03 over quantity 2 adds 0.0150, so this price can carry more than two
    // places.
    if (ilosc != 0) Brutto2 += zSurowej(dzielZaokr(i128(KorektaWartosciBrutto.surowa()) * Milion, ilosc));
}

void RachunekEdytora::ZmianaIlosciUpustuLubCeny2()
{
    KorektaWartosciBrutto = Money();
    Przelicz();
}

void RachunekEdytora::ZmianaCeny1() { Brutto1 = ZaokraglonyProcent(Cena1, 100 + stawka(), 2); }

void RachunekEdytora::ZmianaStawki()
{
    KorektaWartosciBrutto = Money();
    Przelicz();
}

void RachunekEdytora::Oblicz1()
{
    Cena1 = Brutto1.razy(int64_t{100}).podziel(int64_t{100 + stawka()});
    ZmianaCeny1();
}

void RachunekEdytora::Oblicz2()
{
    const int r = stawka();
    StopOblicz = true;
    Cena2 = Brutto2.razy(int64_t{100}).podziel(int64_t{100 + r});
    KorektaWartosciBrutto = Money();
    // the gross unit price times quantity and discount, to the grosz
    PozycjaDokumentu p;
    p.ILOSC = Ilosc;
    // With the gross price in the net price's place, the Netto returned is the gross line value:
    // 12.30 x 3 gives 36.90, and at 23 % the net becomes 30.00.
    p.C_JEDN_NET = Brutto2;
    p.UPUST = Upust;
    WartoscBrutto = ObliczPozycje(p, {2, false}).Netto;
    RealnaWartoscBrutto = WartoscBrutto;
    WartoscNetto = WartoscBrutto.razy(int64_t{100}).podziel(int64_t{100 + r});
    StopOblicz = false;
}

void RachunekEdytora::LiczOdMarzy()
{
    const int r = stawka();
    // Price 100.00 and purchase 60.00 at 23 %: 123.00 - 13.80 = 109.20, the price plus VAT on the
    // 40.00 margin.
    Brutto2 = ZaokraglonyProcent(Cena2, 100 + r, 2) - ZaokraglonyProcent(Zakup, r, 2);
    const Money netto = NettoZCeny();
    RealnaWartoscBrutto = ZaokraglonyProcent(netto, 100 + r, Money::MaksMiejsc);
    WartoscNetto = netto;
    // RealnaWartoscBrutto keeps the full VAT, so KorektaBrutto() returns minus the purchase VAT.
    WartoscBrutto = RealnaWartoscBrutto - KwotaProcentuIlosci(Zakup, Ilosc, r);
}

QString KodJpkZeStawki(const QString& stawka, bool zwolnionyzVAT, bool samofakturowanie)
{
    QString kod;
    const QString s = stawka.trimmed();
    if (s == u"oo") kod = QStringLiteral("K_31");
    else if (s == u"zw") kod = QStringLiteral("K_10");
    else if (s == u"0") kod = QStringLiteral("K_13");
    else if (s == u"5") kod = QStringLiteral("K_15");
    else if (s == u"7" || s == u"8") kod = QStringLiteral("K_17");
    else if (s == u"22" || s == u"23") kod = QStringLiteral("K_19");
    // The order decides: with both flags set the result is K_42.
    if (zwolnionyzVAT) kod = QStringLiteral("K_10");
    if (samofakturowanie) kod = QStringLiteral("K_42");
    return kod;
}
