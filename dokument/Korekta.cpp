/*
 * Turns a correction entered as difference lines into the lines and totals that result from it.
 * The description picks the kind of correction, PozycjePoKorekcie applies the working lines to a
 * copy of the corrected ones, and SumyKorekty sums both sets separately and lets RoznicaSum
 * subtract them. PozycjeSyntetyczne goes the other way, from totals to one line per VAT bucket.
 * The functions share no mutable state; quantities are added and tested for zero as whole
 * millionths, so binary fractions leave no residue.
 */
#include "Korekta.h"

#include <QHash>

#include <array>

using tessavo::Money;

RodzajKorekty RodzajKorektyZOpisu(const QString& opis)
{
    if (opis.trimmed().isEmpty()) return RodzajKorekty::Brak;
    // An underscore anywhere in the text selects the price correction: "12/2_" gives Cena, "12/2"
    // gives Ilosc.
    return opis.contains(u'_') ? RodzajKorekty::Cena : RodzajKorekty::Ilosc;
}

namespace {

bool TaSamaNazwa(const PozycjaDokumentu& a, const PozycjaDokumentu& b)
{
    return a.TOWAR1 == b.TOWAR1 && a.TOWAR2 == b.TOWAR2 && a.TOWAR3 == b.TOWAR3;
}

// The zero character keeps the three parts apart: without it "AB" + "C" and "A" + "BC" would give
// the same key.
QString PelnaNazwa(const PozycjaDokumentu& p) { return p.TOWAR1 + QChar(0) + p.TOWAR2 + QChar(0) + p.TOWAR3; }

// Rounded to six places first, so a remainder such as 0.0000004 counts as zero.
bool ZeroweIlosc(double ilosc) { return IloscWMilionowych(ilosc) == 0; }

// The line's net as it counts: the stated one, else from price, quantity and discount.
Money NettoPozycji(const PozycjaDokumentu& p, const UstawieniaPozycji& u)
{
    return p.WNETTO.zero() ? ObliczPozycje(p, u).Netto : p.WNETTO;
}

}  // namespace

std::vector<PozycjaDokumentu> PozycjePoKorekcie(std::span<const PozycjaDokumentu> korygowane,
                                                std::span<const PozycjaDokumentu> robocze, RodzajKorekty rodzaj,
                                                const UstawieniaKorekty& u)
{
    // Indexes into po and korygowane match because new lines are appended only after the main
    // loop; the indexes kept in wgNazwy rely on this.
    std::vector<PozycjaDokumentu> po(korygowane.begin(), korygowane.end());
    std::vector<bool> zmieniona(po.size(), false);

    // corrected lines by full name, in record order; a cursor per name to its
    // first line not changed yet (lines only ever become changed)
    struct Nazwa {
        std::vector<size_t> linie;
        size_t pierwszaNiezmieniona = 0;
    };
    QHash<QString, Nazwa> wgNazwy;
    for (size_t i = 0; i < korygowane.size(); ++i) wgNazwy[PelnaNazwa(korygowane[i])].linie.push_back(i);

    for (size_t j = 0; j < robocze.size(); ++j) {
        const PozycjaDokumentu& w = robocze[j];
        // A zero price changes no corrected line. The later loop that adds lines does not look at
        // the price, so such a line is still appended if its name is new.
        if (w.C_JEDN_NET.zero()) continue;
        const auto it = wgNazwy.find(PelnaNazwa(w));
        if (it == wgNazwy.end()) continue;
        Nazwa& n = it.value();
        // record numbers are places in the tables; with WarunekRecnoKor a line
        // elsewhere than at its own number only adds
        const bool wlasnyNumer = j < po.size() && TaSamaNazwa(korygowane[j], w);
        const bool gdzieIndziej = !u.WarunekRecnoKor || IloscWMilionowych(w.ILOSC) > 0;
        size_t cel = po.size();
        if (wlasnyNumer) {
            cel = j;
        } else if (gdzieIndziej) {
            // Lines can be marked out of order through their own record number, so the cursor has
            // to step over marked ones. Once every line of the name is changed, the first one
            // takes the further differences too.
            while (n.pierwszaNiezmieniona < n.linie.size() && zmieniona[n.linie[n.pierwszaNiezmieniona]])
                ++n.pierwszaNiezmieniona;
            cel = n.pierwszaNiezmieniona < n.linie.size() ? n.linie[n.pierwszaNiezmieniona] : n.linie.front();
        }
        if (cel == po.size()) continue;

        PozycjaDokumentu& a = po[cel];
        if (rodzaj == RodzajKorekty::Cena) {
            a.C_JEDN_NET += w.C_JEDN_NET;
            PozycjaDokumentu bezNetto = a;
            // ObliczPozycje returns a stated net as it is, so it must be cleared for the new price
            // to count: 10.00 with a difference of -1.50, quantity 3 and no discount gives 8.50 x
            // 3 = 25.50.
            bezNetto.WNETTO = Money();
            UstawieniaPozycji dwa = u.Pozycji;
            dwa.CenaIloscMiejsc = 2;
            a.WNETTO = ObliczPozycje(bezNetto, dwa).Netto;
        } else {
            // a stated net on one side only: the other side's computed net joins it
            const Money netto = a.WNETTO.zero() && w.WNETTO.zero()
                                    ? Money()
                                    : NettoPozycji(a, u.Pozycji) + NettoPozycji(w, u.Pozycji);
            // The net above had to be taken while a still held its old quantity. In millionths 0.3
            // and -0.1 give 200000 / 1e6 = 0.2, where adding doubles would give
            // 0.19999999999999998.
            a.ILOSC = static_cast<double>(IloscWMilionowych(a.ILOSC) + IloscWMilionowych(w.ILOSC)) / 1e6;
            a.WNETTO = netto;
            a.C_JEDN_NET = w.C_JEDN_NET;
            a.UPUST = w.UPUST;
        }
        zmieniona[cel] = true;
    }

    // lines the correction adds
    for (const PozycjaDokumentu& w : robocze)
        if (!wgNazwy.contains(PelnaNazwa(w))) po.push_back(w);

    // Only lines with a price are dropped: a zero quantity with a zero price stays. Added lines
    // pass through the same filter.
    if (!u.DrukujPozycjeZeroweWKorektach)
        std::erase_if(po, [](const PozycjaDokumentu& p) { return ZeroweIlosc(p.ILOSC) && !p.C_JEDN_NET.zero(); });
    return po;
}

namespace {
using S = SumyDokumentu;
// RoznicaSum subtracts just the money totals listed here. A new one in SumyDokumentu must be added
// and the 48 raised, or the difference would carry its after value unchanged.
constexpr std::array<Money S::*, 48> kPolaSum = {
    &S::SumaNetto,          &S::SumaNetto_zl,       &S::SumaNetto_zw,       &S::SumaNetto_niep,
    &S::SumaNetto_0,        &S::SumaNetto_3,        &S::SumaNetto_5,        &S::SumaNetto_6,
    &S::SumaNetto_7,        &S::SumaNetto_8,        &S::SumaNetto_12,       &S::SumaNetto_22,
    &S::SumaNetto_23,       &S::SumaBrutto_zl,      &S::SumaBrutto_zw,      &S::SumaBrutto_niep,
    &S::SumaBrutto_0,       &S::SumaBrutto_3,       &S::SumaBrutto_5,       &S::SumaBrutto_6,
    &S::SumaBrutto_7,       &S::SumaBrutto_8,       &S::SumaBrutto_12,      &S::SumaBrutto_22,
    &S::SumaBrutto_23,      &S::SumaVAT_zw,         &S::SumaVAT_niep,       &S::SumaVAT_0,
    &S::SumaVAT_3,          &S::SumaVAT_5,          &S::SumaVAT_6,          &S::SumaVAT_7,
    &S::SumaVAT_8,          &S::SumaVAT_12,         &S::SumaVAT_22,         &S::SumaVAT_23,
    &S::SumaBrutto,         &S::SumaVAT,            &S::SumaKorektaBrutto_3, &S::SumaKorektaBrutto_5,
    &S::SumaKorektaBrutto_6, &S::SumaKorektaBrutto_7, &S::SumaKorektaBrutto_8, &S::SumaKorektaBrutto_12,
    &S::SumaKorektaBrutto_22, &S::SumaKorektaBrutto_23, &S::SumaZakup,      &S::SumaZysk};
}  // namespace

SumyDokumentu RoznicaSum(const SumyDokumentu& po, const SumyDokumentu& przed)
{
    SumyDokumentu r = po;
    for (Money S::* pole : kPolaSum) r.*pole = po.*pole - przed.*pole;
    r.IloscRazem = po.IloscRazem - przed.IloscRazem;
    r.JestKorektaBrutto = po.JestKorektaBrutto || przed.JestKorektaBrutto;
    r.JestUpust = po.JestUpust || przed.JestUpust;
    return r;
}

SumyDokumentu SumyKorekty(std::span<const PozycjaDokumentu> korygowane, std::span<const PozycjaDokumentu> poKorekcie,
                          const UstawieniaSum& u)
{
    // This function takes before and then after, RoznicaSum the reverse; a swap would flip the
    // signs.
    return RoznicaSum(PrzeliczSumy(poKorekcie, u), PrzeliczSumy(korygowane, u));
}

// Net 100.00 and VAT 23.01 in the 23% bucket give a line with price and net 100.00 and KOREKBRUT
// 23.01 - 23.00 = 0.01. Buckets whose StawkaKoszyka is 0 get no such correction.
std::vector<PozycjaDokumentu> PozycjeSyntetyczne(const SumyDokumentu& zrodlo, const QString& opis, const QString& jm,
                                                 const QString& stawkaZl, const UstawieniaSum& u)
{
    struct Wiersz {
        KoszykVAT koszyk;
        const char* vat;  // nullptr: stawkaZl
        const char* kodJpk;
    };
    static constexpr std::array<Wiersz, LiczbaKoszykow> kWiersze = {{
        {KoszykVAT::zl, nullptr, "K_31"},
        {KoszykVAT::zw, "zw", "K_10"},
        {KoszykVAT::niep, "np", ""},
        {KoszykVAT::s0, "0", "K_13"},
        {KoszykVAT::s3, "3", ""},
        {KoszykVAT::s5, "5", "K_15"},
        {KoszykVAT::s6, "6", ""},
        {KoszykVAT::s7, "7", "K_17"},
        {KoszykVAT::s8, "8", "K_17"},
        {KoszykVAT::s12, "12", ""},
        {KoszykVAT::s22, "22", "K_19"},
        {KoszykVAT::s23, "23", "K_19"},
    }};

    std::vector<PozycjaDokumentu> linie;
    for (const Wiersz& w : kWiersze) {
        const Money netto = zrodlo.sumaNetto(w.koszyk);
        if (netto.zero()) continue;
        PozycjaDokumentu p;
        p.TOWAR1 = opis.left(SzerokoscTowar1);
        p.ILOSC = 1;
        p.JM = jm;
        p.C_JEDN_NET = netto;
        p.WNETTO = netto;
        p.VAT = w.vat ? QString::fromLatin1(w.vat) : stawkaZl;
        p.KODJPK = QString::fromLatin1(w.kodJpk);
        // one line per rate alone would be taxed afresh: what differs from the
        // source's VAT rides in the gross correction (ILOSC 1: its sign is +)
        if (const int r = StawkaKoszyka(w.koszyk))
            p.KOREKBRUT = zrodlo.sumaVAT(w.koszyk) - ZaokraglonyProcent(netto, r, u.ZaokrObliczen);
        linie.push_back(std::move(p));
    }
    return linie;
}
