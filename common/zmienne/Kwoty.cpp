/*
 * Turns amounts into rounded numbers and Polish or English words, and VAT codes into percents or
 * normalised text. Amounts given as double pass through ZaokraglijDoMiejsc before reaching the
 * Money overloads. Both word forms then take units and grosze from naGrosze, which drops the sign.
 * The functions keep no state between calls; the word tables are constant.
 */
#include "Kwoty.h"

#include "Pomocnicze.h"

using tessavo::Money;

namespace {

// |kwota| rounded to whole grosze (halves up), split into units and grosze.
// Unsigned, so that even the most negative amount has an absolute value.
void naGrosze(Money kwota, uint64_t& calosci, unsigned& grosze)
{
    const int64_t s = kwota.surowa();
    const uint64_t bezwzgl = s < 0 ? 0ULL - static_cast<uint64_t>(s) : static_cast<uint64_t>(s);
    // The raw value counts 1/10000 of a unit, so 100 of them make a grosz. 0.995 is raw 9950: 99
    // grosze, remainder 50, rounded to 100, which then splits into 1 unit and 0 grosze.
    const uint64_t wGroszach = bezwzgl / 100 + (bezwzgl % 100 >= 50 ? 1 : 0);
    calosci = wGroszach / 100;
    grosze = static_cast<unsigned>(wGroszach % 100);
}

// Hundreds and tens end in a space because a smaller word may follow; teens and units do not, as
// the magnitude word or " i " brings its own.
const char* const kSetki[10] = {"", "sto ", "dwieście ", "trzysta ", "czterysta ", "pięćset ",
                                "sześćset ", "siedemset ", "osiemset ", "dziewięćset "};
const char* const kNascie[10] = {"dziesięć", "jedenaście", "dwanaście", "trzynaście", "czternaście",
                                 "piętnaście", "szesnaście", "siedemnaście", "osiemnaście",
                                 "dziewiętnaście"};
const char* const kDziesiatki[10] = {"", "", "dwadzieścia ", "trzydzieści ", "czterdzieści ",
                                     "pięćdziesiąt ", "sześćdziesiąt ", "siedemdziesiąt ",
                                     "osiemdziesiąt ", "dziewięćdziesiąt "};
const char* const kJednosci[10] = {"", "jeden", "dwa", "trzy", "cztery",
                                   "pięć", "sześć", "siedem", "osiem", "dziewięć"};

// Words of a three-digit group and its grammatical form (0 empty, 1 exactly one,
// 2 for ...2-4 outside the teens, 3 otherwise).
QString grupa(unsigned n, int& forma)
{
    // `n` must stay below 1000, or the index into kSetki runs past its end.
    const unsigned h = n / 100, t = n / 10 % 10, u = n % 10;
    // 22 gives form 2, but 12 is a teen and gives 3. 21 also gives 3, since form 1 is for exactly
    // one.
    if (n == 0)
        forma = 0;
    else if (n == 1)
        forma = 1;
    else if (u >= 2 && u <= 4 && t != 1)
        forma = 2;
    else
        forma = 3;
    QString slowa = QString::fromUtf8(kSetki[h]);
    if (t == 1)
        slowa += QString::fromUtf8(kNascie[u]);
    else
        slowa += QString::fromUtf8(kDziesiatki[t]) + QString::fromUtf8(kJednosci[u]);
    return slowa;
}

}  // namespace

int64_t ZaokraglijDoCalosci(Money wartosc)
{
    // In whole units, so that the ends of the money range cannot overflow.
    int64_t w = wartosc.calosci();
    const int64_t f = wartosc.ulamek();
    // The fraction carries the sign of the amount: -2.5 comes as -2 and -5000, and the second test
    // takes it to -3.
    if (f >= Money::Skala / 2) ++w;
    if (f <= -Money::Skala / 2) --w;
    return w;
}

Money ZaokraglijDoMiejsc(int miejsc, double x)
{
    if (miejsc > Money::MaksMiejsc) miejsc = Money::MaksMiejsc;
    if (miejsc < 0) miejsc = 0;
    int64_t p = 1;
    for (int i = 0; i < miejsc; ++i) p *= 10;
    // For 1.005 and two places, the double product is just under 100.5; the conversion to Money
    // makes it 100.5000, which rounds to 101. The product, not only `x`, has to fit in Money.
    const int64_t calosc = ZaokraglijDoCalosci(Money::zDouble(x * static_cast<double>(p)));
    // p is a power of ten no greater than Skala, so the division is exact: 101 times 100 is raw
    // 10100, or 1.01.
    return Money::zSurowej(calosc).razy(Money::Skala / p);
}

int ZnakKorekty(double x, bool ignorujZnakDlaKorekBrut)
{
    if (ignorujZnakDlaKorekBrut) return 1;
    // NaN fails both comparisons and gives 0.
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

int ZnakKorekty(Money x, bool ignorujZnakDlaKorekBrut)
{
    return ignorujZnakDlaKorekBrut ? 1 : x.znak();
}

int WartoscStawkiVAT(const QString& kod, bool zwolnionyzVAT)
{
    if (zwolnionyzVAT) return 0;
    bool ok = false;
    const int stawka = TylkoCyfry(kod).toInt(&ok);
    return ok ? stawka : 0;
}

QString TekstStawkiVAT(const QString& kod, bool zwolnionyzVAT)
{
    // Tested before the exemption, so these two codes survive even for a seller who is not a VAT
    // payer.
    if (kod == u"oo" || kod == u"np") return kod;
    if (zwolnionyzVAT) return QStringLiteral("zw");
    const QString cyfry = TylkoCyfry(kod);
    return cyfry.isEmpty() ? QStringLiteral("zw") : cyfry;
}

QString KwotaSlownie(Money kwota)
{
    uint64_t n = 0;
    unsigned c = 0;
    naGrosze(kwota, n, c);
    // Padded with a space, not a zero: 5 grosze read " i  5/100".
    const QString grosze = QStringLiteral(" i %1/100").arg(c, 2, 10, QLatin1Char(' '));
    if (n == 0) return QStringLiteral("zero") + grosze;

    static const char* const kWielkosci[3][3] = {
        {" tysiąc ", " tysiące ", " tysięcy "},
        {" milion ", " miliony ", " milionów "},
        {" miliard ", " miliardy ", " miliardów "}};
    // Digits beyond the twelfth are not written.
    const unsigned grupy[4] = {static_cast<unsigned>(n % 1000), static_cast<unsigned>(n / 1000 % 1000),
                               static_cast<unsigned>(n / 1000000 % 1000),
                               static_cast<unsigned>(n / 1000000000 % 1000)};
    QString wynik;
    for (int g = 3; g >= 0; --g) {
        int forma = 0;
        wynik += grupa(grupy[g], forma);
        // An empty group adds neither digits nor magnitude. 1002005 has groups 0, 1, 2, 5 from the
        // top and reads "jeden milion dwa tysiące pięć".
        if (g > 0 && forma > 0) wynik += QString::fromUtf8(kWielkosci[g - 1][forma - 1]);
    }
    return wynik + grosze;
}

QString KwotaSlownie(double kwota)
{
    return KwotaSlownie(ZaokraglijDoMiejsc(2, kwota));
}

QString KwotaSlownieAng(Money kwota)
{
    static const char* const kCyfry[10] = {"zero ", "one ", "two ", "three ", "four ",
                                           "five ", "six ", "seven ", "eight ", "nine "};
    uint64_t n = 0;
    unsigned c = 0;
    naGrosze(kwota, n, c);
    QString wynik;
    // Zero needs no special case here, as its text is the single digit "0".
    for (char cyfra : std::to_string(n)) wynik += QLatin1String(kCyfry[cyfra - '0']);
    return wynik + UzupelnijZerami(c, 2) + QStringLiteral("/100");
}

QString KwotaSlownieAng(double kwota)
{
    return KwotaSlownieAng(ZaokraglijDoMiejsc(2, kwota));
}
