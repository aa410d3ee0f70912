/*
 * Adds up the lines of a document into net, gross and VAT per bucket and in all, then derives the
 * paid and remaining amounts from those totals. PrzeliczSumy first scans the lines for corrections
 * and discounts, because these choose the method; one pass then sums the nets, and gross and VAT
 * of the taxed buckets come either from that same pass or from the finished net sums. The payment
 * functions read a filled SumyDokumentu and change nothing in it. Tables of member pointers tie
 * bucket numbers to the named fields.
 */
#include "SumyDokumentu.h"

#include "Formaty.h"
#include "Kwoty.h"

#include <initializer_list>
#include <limits>
#include <stdexcept>

using tessavo::Money;

namespace {

using S = SumyDokumentu;

// Indexed by the KoszykVAT value, so the order must match the enum; a swapped entry would still
// compile and put sums in the wrong bucket.
constexpr Money S::* kSumaNetto[LiczbaKoszykow] = {
    &S::SumaNetto_zl, &S::SumaNetto_zw, &S::SumaNetto_niep, &S::SumaNetto_0,
    &S::SumaNetto_3,  &S::SumaNetto_5,  &S::SumaNetto_6,    &S::SumaNetto_7,
    &S::SumaNetto_8,  &S::SumaNetto_12, &S::SumaNetto_22,   &S::SumaNetto_23};
constexpr Money S::* kSumaBrutto[LiczbaKoszykow] = {
    &S::SumaBrutto_zl, &S::SumaBrutto_zw, &S::SumaBrutto_niep, &S::SumaBrutto_0,
    &S::SumaBrutto_3,  &S::SumaBrutto_5,  &S::SumaBrutto_6,    &S::SumaBrutto_7,
    &S::SumaBrutto_8,  &S::SumaBrutto_12, &S::SumaBrutto_22,   &S::SumaBrutto_23};
// The eleven VAT fields, in bucket order from "zw".
constexpr Money S::* kSumaVAT[LiczbaKoszykow - 1] = {
    &S::SumaVAT_zw, &S::SumaVAT_niep, &S::SumaVAT_0,  &S::SumaVAT_3,  &S::SumaVAT_5, &S::SumaVAT_6,
    &S::SumaVAT_7,  &S::SumaVAT_8,    &S::SumaVAT_12, &S::SumaVAT_22, &S::SumaVAT_23};
// Starts at s3 and shares its index with StawkiZVAT: s8 has the value 8, minus pierwszaStawka 4
// gives index 4, the rate 8.
constexpr Money S::* kSumaKorekty[StawkiZVAT.size()] = {
    &S::SumaKorektaBrutto_3, &S::SumaKorektaBrutto_5,  &S::SumaKorektaBrutto_6,
    &S::SumaKorektaBrutto_7, &S::SumaKorektaBrutto_8,  &S::SumaKorektaBrutto_12,
    &S::SumaKorektaBrutto_22, &S::SumaKorektaBrutto_23};

constexpr int pierwszaStawka = static_cast<int>(KoszykVAT::s3);

// Advance and prepayment settlements are left out of the sums when the
// workstation asks for it.
bool JestRozliczeniemZaliczki(const PozycjaDokumentu& p)
{
    for (const QString* t : {&p.TOWAR1, &p.TOWAR2, &p.TOWAR3}) {
        const QString duze = t->toUpper();
        if (duze.contains(u"ZALICZK") || duze.contains(QStringLiteral("PRZEDPŁAT")) || t->contains(u"***"))
            return true;
    }
    return false;
}

// n of a category "Gnn" when 1 <= n <= 13, else 0.
int NumerGTU(const QString& kategoria)
{
    if (!kategoria.startsWith(u'G')) return 0;
    const QString cyfry = kategoria.mid(1, 2).trimmed();
    if (cyfry.isEmpty()) return 0;
    // toInt alone would accept a sign, as in "G+5"; only digits pass here. "G07 x" gives 7, while
    // "G14" ends as 0.
    for (QChar c : cyfry)
        if (c < u'0' || c > u'9') return 0;
    const int n = cyfry.toInt();
    return n >= 1 && n <= 13 ? n : 0;
}

// Percent text without trailing zeros: 0.1 -> "0,1", 2 -> "2".
QString TekstProcentu(Money procent)
{
    QString t = QString::fromStdString(procent.zwykly(Money::MaksMiejsc, ','));
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u',')) t.chop(1);
    return t;
}

}  // namespace

MetodaSum WybierzMetode(bool JestKorektaBrutto, bool JestUpust, bool VatOdSumyNetto)
{
    // Three lines of 0.10 net at 23 % show the difference: per line the VAT is 3 x 0.02 = 0.06,
    // from the net sum 0.069 rounds to 0.07. With both a correction and a discount the correction
    // wins.
    if (JestKorektaBrutto || (!VatOdSumyNetto && !JestUpust)) return MetodaSum::OdPozycji;
    return MetodaSum::OdSumyNetto;
}

Money SumyDokumentu::sumaNetto(KoszykVAT k) const { return this->*kSumaNetto[static_cast<int>(k)]; }
Money SumyDokumentu::sumaBrutto(KoszykVAT k) const { return this->*kSumaBrutto[static_cast<int>(k)]; }
Money SumyDokumentu::sumaVAT(KoszykVAT k) const
{
    return k == KoszykVAT::zl ? Money() : this->*kSumaVAT[static_cast<int>(k) - 1];
}

SumyDokumentu PrzeliczSumy(std::span<const PozycjaDokumentu> pozycje, const UstawieniaSum& u)
{
    SumyDokumentu s;

    if (u.KategoriaTowarowJakoGTU) {
        std::array<bool, 13> gtu{};
        for (const PozycjaDokumentu& p : pozycje)
            if (const int n = NumerGTU(p.KATEGORIA)) gtu[static_cast<size_t>(n - 1)] = true;
        // Set only under this setting, so an empty GTU means the setting is off, whereas thirteen
        // false flags mean that no line had a matching category.
        s.GTU = gtu;
    }

    // the flags look at every line, the advance filter aside
    for (const PozycjaDokumentu& p : pozycje) {
        if (!p.KOREKBRUT.zero()) s.JestKorektaBrutto = true;
        if (p.UPUST != 0) s.JestUpust = true;
    }
    const MetodaSum metoda = WybierzMetode(s.JestKorektaBrutto, s.JestUpust, u.VatOdSumyNetto);

    for (const PozycjaDokumentu& p : pozycje) {
        if (u.UwzgledniajZaliczki && JestRozliczeniemZaliczki(p)) continue;
        const WartosciPozycji w = ObliczPozycje(p, u.Pozycji);

        s.SumaNetto += w.Netto.zaokraglij(u.ZaokrObliczenNetto);
        for (KoszykVAT k : WszystkieKoszyki)
            s.*kSumaNetto[static_cast<int>(k)] += w.koszyk(k).zaokraglij(u.ZaokrObliczenNetto);
        s.SumaZakup += w.WartoscZakupu;
        s.SumaZysk += w.Zysk;

        if (metoda != MetodaSum::OdPozycji) continue;
        const auto koszyk = KoszykStawki(p.VAT);
        if (!koszyk || static_cast<int>(*koszyk) < pierwszaStawka) continue;
        // the correction follows the sign of the quantity unless told otherwise
        const size_t i = static_cast<size_t>(static_cast<int>(*koszyk) - pierwszaStawka);
        const int r = StawkiZVAT[i];
        const Money korekta = p.KOREKBRUT.razy(static_cast<int64_t>(ZnakKorekty(p.ILOSC, u.IgnorujZnakDlaKorekBrut)));
        const Money netto = w.koszyk(*koszyk);
        s.*kSumaKorekty[i] += korekta;
        // A correction leaves the net alone, so it goes into both gross and VAT: net 10.05 at 23 %
        // with a correction of 0.01 gives 12.36 + 0.01 = 12.37 and 2.31 + 0.01 = 2.32.
        s.*kSumaBrutto[static_cast<int>(*koszyk)] += ZaokraglonyProcent(netto, 100 + r, u.ZaokrObliczen) + korekta;
        s.*kSumaVAT[static_cast<int>(*koszyk) - 1] += ZaokraglonyProcent(netto, r, u.ZaokrObliczen) + korekta;
    }

    // buckets without VAT: gross = net
    for (KoszykVAT k : {KoszykVAT::zl, KoszykVAT::zw, KoszykVAT::niep, KoszykVAT::s0})
        s.*kSumaBrutto[static_cast<int>(k)] = s.sumaNetto(k);
    s.SumaVAT_zw = s.SumaVAT_niep = s.SumaVAT_0 = Money();

    if (metoda == MetodaSum::OdSumyNetto) {
        // always to the grosz, whatever ZaokrObliczen says
        for (size_t i = 0; i < StawkiZVAT.size(); ++i) {
            const int k = pierwszaStawka + static_cast<int>(i);
            const Money netto = s.*kSumaNetto[k];
            // Multiplying by 123 without dividing by 100 leaves the amount in grosze: 10.05 gives
            // 1236.15, rounded to 1236. Taken as a raw value that is 0.1236, and times 100 it is
            // 12.36.
            s.*kSumaBrutto[k] = Money::zSurowej(ZaokraglijDoCalosci(netto.razy(int64_t{100} + StawkiZVAT[i]))).razy(int64_t{100});
            s.*kSumaVAT[k - 1] = Money::zSurowej(ZaokraglijDoCalosci(netto.razy(int64_t{StawkiZVAT[i]}))).razy(int64_t{100});
        }
    }

    for (auto pole : kSumaBrutto) s.SumaBrutto += s.*pole;
    for (auto pole : kSumaVAT) s.SumaVAT += s.*pole;

    // Takes every line, the skipped advance ones too, and fills IloscRazem as well.
    s.SrednioTluszczu = SredniTluszcz(pozycje, s.IloscRazem);
    return s;
}

QString UstawFlagiGTU(const QString& jpk_GTU, const std::array<bool, 13>& gtu)
{
    QString wynik;
    for (bool f : gtu) wynik += f ? u'1' : u'0';
    return wynik + jpk_GTU.mid(13);
}

Money SredniTluszcz(std::span<const PozycjaDokumentu> pozycje, Money& IloscRazem)
{
    IloscRazem = Money();
    Money tluszcz;
    for (const PozycjaDokumentu& p : pozycje) {
        IloscRazem += RazyIlosc(Money::zCalych(1), p.ILOSC);
        // 200 at 3.80 and 100 at 4.40 give 7.60 + 4.40 = 12.00; times 100 and divided by 300 that
        // is 4.00.
        tluszcz += RazyIlosc(p.TLUSZCZ, p.ILOSC, 100);
    }
    // Besides an empty document this catches quantities that cancel out, where the division below
    // would be by zero.
    if (IloscRazem.zero()) return Money();
    return tluszcz.razy(int64_t{100}).podziel(IloscRazem);
}

PaneleSum TekstyPaneli(const SumyDokumentu& s)
{
    return {FormatujLiczbe(s.SumaNetto), FormatujLiczbe(s.SumaBrutto.zaokraglij(2)),
            FormatujLiczbe(s.SumaZakup), FormatujLiczbe(s.SumaZysk)};
}

bool JestFundusz(const FunduszPromocji& f, bool FunduszeRR)
{
    return !f.NazwaFunduszu.trimmed().isEmpty() && !f.ProcentFunduszu.zero() && FunduszeRR;
}

Money KwotaFunduszu(Money SumaNetto, Money ProcentFunduszu)
{
    // net x percent / 100 to 1/10000 in one step, then to whole złoty
    const __int128 iloczyn = static_cast<__int128>(SumaNetto.surowa()) * ProcentFunduszu.surowa();
    // The product of two raw values carries Skala twice; one is divided out here, together with
    // the 100 of the percent. 1234.50 at 0.1 % is 12345000 x 1000 / 1000000 = 12345, that is
    // 1.2345, and ends as 1 złoty.
    const __int128 dzielnik = static_cast<__int128>(Money::Skala) * 100;
    const __int128 modul = iloczyn < 0 ? -iloczyn : iloczyn;
    __int128 surowa = modul / dzielnik + ((modul % dzielnik) * 2 >= dzielnik ? 1 : 0);
    if (iloczyn < 0) surowa = -surowa;
    if (surowa > std::numeric_limits<int64_t>::max() || surowa < std::numeric_limits<int64_t>::min())
        throw std::overflow_error("Przekroczony zakres kwoty");
    const Money kwota = Money::zSurowej(static_cast<int64_t>(surowa));
    const Money wynik = Money::zCalych(ZaokraglijDoCalosci(kwota));
    // 100.00 at 0.1 % is 0.10, which rounds to 0 and is raised to 1. A percent of 0 would be
    // raised as well, so JestFundusz has to be tested before the deduction is used.
    if (SumaNetto > Money() && wynik.zero()) return Money::zCalych(1);
    return wynik;
}

Money DoZaplatyPoPotraceniu(const SumyDokumentu& s, Money ProcentFunduszu)
{
    return s.SumaBrutto - KwotaFunduszu(s.SumaNetto, ProcentFunduszu);
}

NapisFunduszu NapisPrzyciskuFunduszu(const FunduszPromocji& f, bool FunduszeRR)
{
    if (JestFundusz(f, FunduszeRR))
        return {QStringLiteral("Potrącenie ") + TekstProcentu(f.ProcentFunduszu) + u'%', true};
    return {QStringLiteral("Fundusz Promocji"), false};
}

Money UstawZaplacono(const SumyDokumentu& s, const DaneZaplaty& d)
{
    if (!d.UstawiajZaplacono) return d.Zaplacono;
    // The texts must match exactly, letter case included; for any other payment form the amount
    // already entered stays.
    if (d.Platnosc != QStringLiteral("gotówką") && d.Platnosc != QStringLiteral("kartą kredytową"))
        return d.Zaplacono;
    if (JestFundusz(d.Fundusz, d.FunduszeRR)) return DoZaplatyPoPotraceniu(s, d.Fundusz.ProcentFunduszu);
    return s.SumaBrutto;
}

Pozostalo PozostaloPoZmianieZaplacono(const SumyDokumentu& s, const DaneZaplaty& d)
{
    const Money naleznosc = JestFundusz(d.Fundusz, d.FunduszeRR)
                                ? DoZaplatyPoPotraceniu(s, d.Fundusz.ProcentFunduszu)
                                : s.SumaBrutto;
    const Money reszta = naleznosc - d.Zaplacono;
    return {d.Zaplacono, reszta, FormatujLiczbe(reszta) + u' '};
}

Pozostalo PokazPozostalo(const SumyDokumentu& s, const DaneZaplaty& d)
{
    // the deduction is not owed, so the remaining amount is counted as after a
    // change of the paid amount: a cash document paid in full leaves 0,00
    DaneZaplaty poUstawieniu = d;
    // Only the copy changes, so the caller takes the new paid amount from the result. Paid in
    // cash, gross 123.00 with a deduction of 1.00 gives 122.00 paid and 0.00 left.
    poUstawieniu.Zaplacono = UstawZaplacono(s, d);
    return PozostaloPoZmianieZaplacono(s, poUstawieniu);
}
