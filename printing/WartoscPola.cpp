/*
 * Turns a field code of a form into the text to print, taken from the document, the settings and
 * the current row. WartoscPola is one long chain of tests in which the first match returns, so the
 * conditional variants at the top override the ordinary ones further down. The helpers before it
 * format amounts, round tax and split long names over two lines. Nothing is kept between calls: a
 * field is worked out anew from the data passed in. An unknown code gives an empty string, not an
 * error.
 */
#include "WartoscPola.h"

#include "Formaty.h"
#include "Kwoty.h"
#include "Numeracja.h"
#include "Pomocnicze.h"
#include "Zaokraglanie.h"

#include <algorithm>
#include <cmath>

using tessavo::Money;

namespace tessavo::wydruk {

namespace {

const QString Zlotych = QStringLiteral("złotych");

// a / b to the nearest whole number, halves away from zero.
int64_t ZaokraglijOdZera(__int128 a, int64_t b)
{
    // Division cuts towards zero and the remainder has the sign of a, so the size of r decides and
    // the sign of a gives the direction: 5 / 2 gives 3 and -5 / 2 gives -3. b must be positive.
    // The 128-bit type leaves room for an amount multiplied by a rate.
    const __int128 q = a / b, r = a % b;
    if (2 * (r < 0 ? -r : r) >= b) return static_cast<int64_t>(q + (a < 0 ? -1 : 1));
    return static_cast<int64_t>(q);
}

// Amounts are formatted with the usual thousands separator, which grupy then swaps for the one
// chosen in the constructor: a full stop for text printers.
class Formaty {
public:
    explicit Formaty(bool tekstowa) : separator_(tekstowa ? QChar(u'.') : SeparatorTysiecy) {}

    // rounded to the grosz first
    QString kwota(Money m) const { return grupy(FormatujLiczbe(m.zaokraglij(2), 2, true)); }
    // the formatting alone rounds
    QString kwota2(Money m) const { return grupy(FormatujLiczbe(m, 2, true)); }
    QString kwota2(double x) const { return grupy(FormatujLiczbe(x, 2, true)); }
    QString cena(Money m, int miejsc) const { return grupy(FormatujLiczbe(m, std::clamp(miejsc, 0, 4), true)); }
    // 6 significant digits, shown with 2 decimals
    QString tluszcz(double x) const
    {
        // Format 'e' with 5 decimals keeps 6 significant digits, so 12345.678 becomes 1.23457e+04
        // and is shown as 12345.70. Zero and non-finite values skip this step.
        if (std::isfinite(x) && x != 0) x = QString::number(x, 'e', 5).toDouble();
        return grupy(FormatujLiczbe(x, 2, true));
    }

private:
    QString grupy(QString s) const { return s.replace(SeparatorTysiecy, separator_); }
    QChar separator_;
};

// The shortest decimal form, "," as the decimal mark, no grouping.
QString Ogolny(double x)
{
    // Also catches infinity and NaN, which print as 0.
    if (x == 0 || !std::isfinite(x)) return QStringLiteral("0");
    // 15 digits hide binary noise, so 0.1 + 0.2 prints as 0,3 and 2.50 as 2,5. From 1e15 on the
    // format changes to exponent notation.
    return QString::number(x, 'g', 15).replace(u'.', SeparatorDziesietny);
}

bool Pusty(const QString& s) { return s.trimmed().isEmpty(); }

// The names end in a blank because the caller appends the year directly. Month 0, which an invalid
// QDate reports, gives an empty string.
QString MiesiacAngielski(int m)
{
    static const char* const nazwy[] = {"January ", "February ", "March ",     "April ",   "May ",      "June ",
                                        "July ",    "August ",   "September ", "October ", "November ", "December "};
    return (m >= 1 && m <= 12) ? QString::fromLatin1(nazwy[m - 1]) : QString();
}

}  // namespace

// Joins the five name parts and breaks the text at the last space among the first W characters,
// dropping that space. "Alfa Beta Gamma" with W = 8 gives "Alfa" and "Beta Gamma", and with W = 10
// "Alfa Beta" and "Gamma". The second line is not checked against W and may be longer.
LinieWystawcy PrzygotujLinieWystawcy(const TUstawieniaWystawca& w, int SzerokoscLiniiNazwy)
{
    const int W = SzerokoscLiniiNazwy;
    const QString t = w.NazwaWystawcy1 + u' ' + w.NazwaWystawcy2 + u' ' + w.NazwaWystawcy3 + u' ' + w.NazwaWystawcy4 +
                      u' ' + w.NazwaWystawcy5;
    LinieWystawcy l;
    if (t.size() > W) {
        // The search runs backwards from index W - 1, so a space just after the W-th character is
        // not used. Without a space in that range the name is cut in mid-word.
        const qsizetype p = W > 0 ? t.lastIndexOf(u' ', W - 1) : -1;
        if (p >= 0) {
            l.WystawcaLinia1 = t.left(p);
            l.WystawcaLinia2 = t.mid(p + 1);
        } else {
            // character W ends the first line, so the second starts after it
            l.WystawcaLinia1 = t.left(W);
            l.WystawcaLinia2 = t.mid(W);
        }
    } else {
        l.WystawcaLinia1 = t;
    }
    l.WystawcaLinia3 = w.AdresWystawcy;
    if (!Pusty(w.NIPWystawcy)) l.WystawcaLinia3 = w.AdresWystawcy + QStringLiteral(",  NIP: ") + w.NIPWystawcy;
    return l;
}

// Breaks the payer's name by the same rule as PrzygotujLinieWystawcy. PL1 and PL2 each call it,
// and they fit together because both pass the same width.
LiniePlatnika PodzielNazwePlatnika(const TUstawieniaPlatnik& p, int SzerokoscLiniiNazwy)
{
    const int W = SzerokoscLiniiNazwy;
    const QString t = p.NazwaPlatnika1 + u' ' + p.NazwaPlatnika2 + u' ' + p.NazwaPlatnika3 + u' ' + p.NazwaPlatnika4 +
                      u' ' + p.NazwaPlatnika5;
    if (t.size() <= W) return {t, {}};
    const qsizetype b = W > 0 ? t.lastIndexOf(u' ', W - 1) : -1;
    if (b >= 0) return {t.left(b), t.mid(b + 1)};
    return {t.left(W), t.mid(W)};
}

// This list and the tests in WartoscPola have to be kept in step: a code added here alone prints
// as an empty field.
const QStringList& KodyPol()
{
    static const QStringList kody = {
        "O-K", "NFA", "OKA",
        "DN1", "DN2", "DN3", "DN4", "DN5", "DAD", "DNP", "DBA", "DKO", "DOS",
        "O-P", "R-P", "PL1", "PL2", "PL3",
        "WN1", "WN2", "WN3", "WAD", "WNP", "WN_", "WOS", "WB1", "WBA", "WB2", "WKO", "WTE",
        "NRS", "NRF", "NRA", "NRP", "NRW", "NRO",
        "DAS", "DA1", "DA2", "DAA", "DSY", "DAW", "PLA", "TPL", "TPD", "MRZ", "ODK", "INF", "NRD", "KRK", "PKR",
        "PRL", "PRK", "KRL", "PKL",
        "LPO", "TW1", "TW2", "TW3", "SWW", "ILO", "JMA", "CNA", "CNB", "CVT", "UPU", "UPK", "NTT", "VAT", "VTK",
        "BRT", "TLS",
        "WTL", "STL", "ILR",
        "SN-", "SV-", "SB-", "SNZ", "SVZ", "SBZ", "SNN", "SVN", "SBN", "SN0", "SV0", "SB0",
        "SN3", "SV3", "SB3", "SN5", "SV5", "SB5", "SN6", "SV6", "SB6", "SN7", "SV7", "SB7",
        "SN8", "SV8", "SB8", "SN1", "SV1", "SB1", "SN2", "SV2", "SB2", "SN4", "SV4", "SB4",
        "SNR", "SVR",
        "SWR", "SW$", "SW#", "SW&", "SBR", "SB+", "SBS", "SNS", "SBA", "ZAP", "PZS", "IN1", "IN2",
        "FUN",
        "F20", "F15", "FB1", "FB0", "FFF",
    };
    return kody;
}

QString WartoscPola(const QString& kodWe, const WidokDokumentu& d, const WierszPozycji& wiersz, int LpPozycji,
                    bool drukarkaTekstowa)
{
    const QString k = kodWe.toUpper();
    const Formaty f(drukarkaTekstowa);
    const TUstawienia& u = d.Ustawienia;
    const SumyDokumentu& s = d.Sumy;
    const PozycjaDokumentu& p = wiersz.Pozycja;
    const bool korekta = d.pnlKorektaWidoczny;
    // kor tells NumerWgWzorca whether to number as a correction. Document, receipt and attachment
    // numbers pass korekta, the other numbers pass false.
    auto numer = [&](qint64 n, bool kor) {
        return NumerWgWzorca(n, kor, d.DatadoNumer, u.Wspolne.SytemNumeracji, u.Wspolne.SytemNumeracjiKorekt,
                             u.Wspolne.OddzielnaNumeracjaKorekt);
    };
    // The manual number needs both the setting and a non-blank text; otherwise NRF and NRA fall
    // back to the automatic number.
    const bool numerReczny = u.Wspolne.CzyNumerReczny && !Pusty(d.NumerReczny);
    const QString waluta = (d.cbWalutaWidoczny && !Pusty(d.cbWaluta)) ? d.cbWaluta : Zlotych;
    // Indents the SB+ amount by three blanks for every two characters that the currency name has
    // beyond 7, the length of "złotych". A 9-letter name gives (9 - 7) * 3 = 6, halved to 3
    // blanks; shorter names give none.
    const int odstepWaluty = int(ZaokraglijDoParzystej(std::max<qsizetype>(0, waluta.size() - 7) * 3, 2));
    const int stawka = WartoscStawkiVAT(p.VAT, u.Sprzedawca.ZwolnionyzVAT);

    // codes tested again under a condition: the second test wins
    if (u.Sprzedawca.LongAdresSprzedawcy && (k == u"WN3" || k == u"WAD")) {
        const QString& a = u.Sprzedawca.AdresSprzedawcy;
        const qsizetype przecinek = a.indexOf(u',');
        if (przecinek >= 0) return k == u"WN3" ? a.left(przecinek).trimmed() : a.mid(przecinek + 1).trimmed();
    }
    // With a fund, SB+, PZS and SBS show the amount after the deduction. These tests must stay
    // above the general ones of the same codes, which use the full gross sum. Without a fund, FUN
    // matches nothing and stays empty.
    if (d.JestFundusz) {
        if (k == u"FUN")
            return QStringLiteral("Należność: ") + f.kwota2(s.SumaBrutto) + Spacje(11) + QStringLiteral("Potrącono ") +
                   Ogolny(d.ProcentFunduszu.toDouble()) + QStringLiteral("% na ") + d.NazwaFunduszu +
                   QStringLiteral(": ") + f.kwota2(d.KwotaFunduszu) + Spacje(11) + QStringLiteral("Po potrąceniu: ") +
                   f.kwota2(d.DoZaplatyPoPotraceniu);
        if (k == u"SB+") return Spacje(odstepWaluty) + f.kwota2(d.DoZaplatyPoPotraceniu.abs());
        // The note is 17 characters long, and 17 blanks replace it when it does not apply, so the
        // text after the amount keeps its width.
        if (k == u"PZS")
            return f.kwota2(d.DoZaplatyPoPotraceniu - d.rxceZaplacono) + Spacje(13) +
                   (d.ZaplaconoGotowka ? QStringLiteral("ZAPŁACONO GOTÓWKĄ") : Spacje(17));
        if (k == u"SBS") return KwotaSlownie(d.DoZaplatyPoPotraceniu);
    }

    // document identity
    if (k == u"O-K") return d.Oryginal_Kopia;
    if (k == u"NFA")
        return (d.cbRodzajRidoziz.contains(QStringLiteral("ZAL")) && d.FakturaZaliczkowa)
                   ? QStringLiteral("Faktura zaliczkowa")
                   : u.Wspolne.NazwaRidoziz;
    if (k == u"OKA") return d.Oryginal_Kopia_Ang;

    // buyer
    if (k == u"DN1") return d.edtNazwa1;
    if (k == u"DN2") return d.edtNazwa2;
    if (k == u"DN3") return d.edtnazwa3;
    if (k == u"DN4") return d.edtnazwa4;
    if (k == u"DN5") return d.edtnazwa5;
    if (k == u"DAD") return d.edtAdres;
    if (k == u"DNP") return BezMyslnikowISpacji(d.edtNIP);
    if (k == u"DBA") return d.NabywcyBank;
    if (k == u"DKO") return d.NabywcyKonto;
    if (k == u"DOS") return d.edtOsobaUpow;

    // payer or recipient
    if (k == u"O-P") return u.Nabywca.Odbiorca ? QStringLiteral("Odbiorca:") : QStringLiteral("Płatnik:");
    if (k == u"R-P") return u.Nabywca.Odbiorca ? QStringLiteral("Recipient") : QStringLiteral("Payer:");
    if (k == u"PL1") return PodzielNazwePlatnika(u.Platnik, d.SzerokoscLiniiNazwy).PL1;
    if (k == u"PL2") return PodzielNazwePlatnika(u.Platnik, d.SzerokoscLiniiNazwy).PL2;
    if (k == u"PL3")
        return Pusty(u.Platnik.NIPPlatnika) ? u.Platnik.AdresPlatnika
                                            : u.Platnik.AdresPlatnika + QStringLiteral(",  NIP: ") + u.Platnik.NIPPlatnika;

    // seller
    const TUstawieniaSprzedawca& sp = u.Sprzedawca;
    if (k == u"WN1") return sp.NazwaSprzedawcy1;
    if (k == u"WN2") return sp.NazwaSprzedawcy2;
    if (k == u"WN3") return sp.NazwaSprzedawcy3;
    if (k == u"WAD") return sp.AdresSprzedawcy;
    if (k == u"WNP") return BezMyslnikowISpacji(sp.NIPSprzedawcy);
    if (k == u"WN_") {
        const QString nip = BezMyslnikowISpacji(sp.NIPSprzedawcy);
        // The label follows from the check: a number that PoprawnyNIP rejects is printed as PESEL.
        // The number is stripped of dashes and blanks first.
        return (PoprawnyNIP(nip) ? QStringLiteral("NIP: ") : QStringLiteral("PESEL: ")) + nip;
    }
    if (k == u"WOS") return sp.OsobaUpowazniona;
    // The bank field can hold two lines joined by "#". WB1 and WBA take what precedes the first
    // one, or the whole text if there is none, and WB2 takes the rest.
    if (k == u"WB1" || k == u"WBA") return sp.Bank.section(u'#', 0, 0);
    if (k == u"WB2") {
        const qsizetype h = sp.Bank.indexOf(u'#');
        return h < 0 ? QString() : sp.Bank.mid(h + 1);
    }
    if (k == u"WKO") return sp.Konto;
    if (k == u"WTE") return sp.Telefony;

    // numbers
    if (k == u"NRS") {
        if (u.Wspolne.CzyNumerReczny && !Pusty(d.NumerRecznyDoZalacznika))
            return QStringLiteral("Załącznik do ridoziz nr ") + d.NumerRecznyDoZalacznika;
        if (d.NumerDoZalacznika != 0)
            return QStringLiteral("Załącznik do ridoziz nr ") + numer(d.NumerDoZalacznika, korekta);
        return {};
    }
    if (k == u"NRF") return numerReczny ? d.NumerReczny : numer(d.NumerDokumentu, korekta);
    if (k == u"NRA") return numerReczny ? d.NumerReczny : numer(d.NumerParagonu, korekta);
    if (k == u"NRP")
        return (u.Wspolne.NumerowacProFormy && d.BiezacyNumerProFormy > 0)
                   ? QStringLiteral("Nr: ") + numer(d.BiezacyNumerProFormy, false)
                   : QString();
    if (k == u"NRW") return d.BiezacyNumerWZki > 0 ? QStringLiteral("Nr: ") + numer(d.BiezacyNumerWZki, false) : QString();
    if (k == u"NRO")
        return d.BiezacyNumerDowoduWew > 0 ? QStringLiteral("Nr: ") + numer(d.BiezacyNumerDowoduWew, false) : QString();

    // dates and payment
    const bool slownie = u.Wspolne.DataSprzedazySlownie;
    // The sale date is left out when it equals the issue date, unless the settings ask for it
    // every time. A sale date given in words is printed regardless, because slownie is tested
    // first.
    const bool bezDatySprzedazy = d.dtpDataSprze.date() == d.dtpDataWyst.date() && !u.Lokalne.ZawszeDataSprzedazy;
    const QString dataWyst = FormatujDate(d.dtpDataWyst.date());
    const QString dataSprze = FormatujDate(d.dtpDataSprze.date());
    if (k == u"DAS") {
        if (slownie) return QStringLiteral("Data sprzedaży: ") + d.edtDataSprzeSlow;
        return bezDatySprzedazy ? QString() : QStringLiteral("Data sprzedaży: ") + dataSprze;
    }
    // DA1 and DA2 are two halves of one sentence, so their conditions must match. When DA1 is
    // empty, DA2 drops its "wykonania usługi" part too and shows just the issue date.
    if (k == u"DA1") {
        const QString t = QStringLiteral("Data dokonania lub zakończenia dostawy towarów lub");
        return (!slownie && bezDatySprzedazy) ? QString() : t;
    }
    if (k == u"DA2") {
        if (slownie)
            return QStringLiteral("wykonania usługi: ") + d.edtDataSprzeSlow + QStringLiteral("   Data wystawienia: ") +
                   dataWyst;
        if (bezDatySprzedazy) return QStringLiteral("Data wystawienia: ") + dataWyst;
        return QStringLiteral("wykonania usługi: ") + dataSprze + QStringLiteral("   Data wystawienia: ") + dataWyst;
    }
    if (k == u"DAA")
        return slownie ? MiesiacAngielski(d.dtpDataSprze.date().month()) + QString::number(d.dtpDataSprze.date().year())
                       : dataSprze;
    if (k == u"DSY") return FormatujDate(d.DataSystemowa);
    if (k == u"DAW") return dataWyst;
    if (k == u"PLA") return d.cbPlatnosc;
    // The due date is the issue date plus the payment days; the sale date plays no part.
    if (k == u"TPL") return FormatujDate(d.dtpDataWyst.date().addDays(d.rxseDni));
    if (k == u"TPD") return QString::number(d.rxseDni);
    if (k == u"MRZ") return d.AdnotacjaMarza;
    if (k == u"ODK") {
        QString opis = u.Nabywca.OpisDokumentuKorygowanego;
        // the trailing "_" only marks a price correction for the program
        while (opis.endsWith(u'_')) opis.chop(1);
        // The last ten characters are tried as a date and replaced by the month in words; if they
        // are not a date, the text stays whole. The underscores must be gone by now, since they
        // would shift those ten characters.
        if (slownie && opis.size() >= 10)
            if (const auto data = CzytajDate(opis.right(10))) opis = opis.left(opis.size() - 10) + MiesiacSlownie(*data);
        return opis;
    }
    if (k == u"INF") return d.Info;
    if (k == u"NRD") return sp.NumerDowodu;
    if (k == u"KRK") return d.memKorekta;
    if (k == u"PKR") return d.memPoKorekcie;
    // a correction's reason and the labels of the correction texts, each
    // printed only with its text: no empty label on the customer's copy
    const auto etykieta = [](const QString& tekst, const QString& e) { return tekst.trimmed().isEmpty() ? QString() : e; };
    // Trimmed like the test in etykieta, so a reason made of blanks prints neither text nor label.
    if (k == u"PRK") return u.JPKFA.PrzyczynaKorekty.trimmed();
    if (k == u"PRL") return etykieta(u.JPKFA.PrzyczynaKorekty, QStringLiteral("Przyczyna korekty:"));
    if (k == u"KRL") return etykieta(d.memKorekta, QStringLiteral("Treść korygowana:"));
    if (k == u"PKL") return etykieta(d.memPoKorekcie, QStringLiteral("Treść prawidłowa:"));

    // the current row
    if (k == u"LPO") return QString::number(LpPozycji);
    if (k == u"TW1") return p.TOWAR1;
    if (k == u"TW2") return p.TOWAR2;
    if (k == u"TW3") return p.TOWAR3;
    if (k == u"SWW") return p.SWW;
    if (k == u"ILO") return Ogolny(p.ILOSC);
    if (k == u"JMA") return p.JM;
    // Printed decimals come from CenaIloscMiejscPrn, a separate setting from CenaIloscMiejsc,
    // which rounds the tax in VTK.
    if (k == u"CNA") return f.cena(p.C_JEDN_NET, u.Wspolne.CenaIloscMiejscPrn);
    // Derived from the row's gross value: 24.60 for 2 pieces gives 12.30. A quantity of 0 gives an
    // empty field and avoids the division.
    if (k == u"CNB") return p.ILOSC == 0 ? QString() : f.kwota2(wiersz.Brutto.toDouble() / p.ILOSC);
    if (k == u"CVT") return f.kwota2(p.C_JEDN_NET.toDouble() * stawka / 100.0);
    if (k == u"UPU") return Ogolny(p.UPUST);
    // The discount for the whole row: price 10, quantity 5 and 10 percent give 5.00.
    if (k == u"UPK") return f.kwota2(p.C_JEDN_NET.toDouble() * p.ILOSC * p.UPUST / 100.0);
    if (k == u"NTT") return f.kwota(wiersz.Netto);
    if (k == u"VAT") return p.VAT;
    if (k == u"VTK") {
        // Netto x rate / 100 to 1/10000, then to CenaIloscMiejsc places, both halves away from zero
        const int miejsc = std::clamp(u.Wspolne.CenaIloscMiejsc, 0, 4);
        // krok is the rounding step in units of 1/10000: 2 places give 100 and 4 places give 1.
        int64_t krok = 1;
        for (int i = miejsc; i < 4; ++i) krok *= 10;
        // Net 10.05 at 23 percent is 100500 * 23 / 100 = 23115. With a step of 100 the next line
        // rounds that to 231 steps, so 2.31 is printed.
        const int64_t vat4 = ZaokraglijOdZera(__int128(wiersz.Netto.surowa()) * stawka, 100);
        // KOREKBRUT is added after the rounding, so it does not affect which way the tax is
        // rounded.
        return f.kwota2(Money::zSurowej(ZaokraglijOdZera(vat4, krok) * krok) + p.KOREKBRUT);
    }
    if (k == u"BRT") return f.kwota2(wiersz.Brutto);
    if (k == u"TLS") return f.tluszcz(p.TLUSZCZ.toDouble());

    // totals
    if (k == u"WTL") return f.tluszcz(s.SrednioTluszczu.toDouble());
    // Uses the unrounded average, so the result can differ slightly from the printed WTL times the
    // quantity. An average of 3.5 on 200 gives 7.00.
    if (k == u"STL") return f.tluszcz(s.SrednioTluszczu.toDouble() * s.IloscRazem.toDouble() / 100.0);
    if (k == u"ILR") return Ogolny(s.IloscRazem.toDouble());

    // Ties a code to a member of SumyDokumentu through a member pointer, so a single loop serves
    // the whole table.
    struct Kubelek {
        const char16_t* kod;
        Money SumyDokumentu::*pole;  // nullptr: always 0
    };
    // The last character is not always the rate itself: 1, 2 and 4 select the sums for 12, 22 and
    // 23 percent, while 0, 3 and 5 to 8 match their rates.
    static const Kubelek kubelki[] = {
        {u"SN-", &SumyDokumentu::SumaNetto_zl},   {u"SV-", nullptr},
        {u"SB-", &SumyDokumentu::SumaBrutto_zl},  {u"SNZ", &SumyDokumentu::SumaNetto_zw},
        {u"SVZ", &SumyDokumentu::SumaVAT_zw},     {u"SBZ", &SumyDokumentu::SumaBrutto_zw},
        {u"SNN", &SumyDokumentu::SumaNetto_niep}, {u"SVN", &SumyDokumentu::SumaVAT_niep},
        {u"SBN", &SumyDokumentu::SumaBrutto_niep}, {u"SN0", &SumyDokumentu::SumaNetto_0},
        {u"SV0", &SumyDokumentu::SumaVAT_0},      {u"SB0", &SumyDokumentu::SumaBrutto_0},
        {u"SN3", &SumyDokumentu::SumaNetto_3},    {u"SV3", &SumyDokumentu::SumaVAT_3},
        {u"SB3", &SumyDokumentu::SumaBrutto_3},   {u"SN5", &SumyDokumentu::SumaNetto_5},
        {u"SV5", &SumyDokumentu::SumaVAT_5},      {u"SB5", &SumyDokumentu::SumaBrutto_5},
        {u"SN6", &SumyDokumentu::SumaNetto_6},    {u"SV6", &SumyDokumentu::SumaVAT_6},
        {u"SB6", &SumyDokumentu::SumaBrutto_6},   {u"SN7", &SumyDokumentu::SumaNetto_7},
        {u"SV7", &SumyDokumentu::SumaVAT_7},      {u"SB7", &SumyDokumentu::SumaBrutto_7},
        {u"SN8", &SumyDokumentu::SumaNetto_8},    {u"SV8", &SumyDokumentu::SumaVAT_8},
        {u"SB8", &SumyDokumentu::SumaBrutto_8},   {u"SN1", &SumyDokumentu::SumaNetto_12},
        {u"SV1", &SumyDokumentu::SumaVAT_12},     {u"SB1", &SumyDokumentu::SumaBrutto_12},
        {u"SN2", &SumyDokumentu::SumaNetto_22},   {u"SV2", &SumyDokumentu::SumaVAT_22},
        {u"SB2", &SumyDokumentu::SumaBrutto_22},  {u"SN4", &SumyDokumentu::SumaNetto_23},
        {u"SV4", &SumyDokumentu::SumaVAT_23},     {u"SB4", &SumyDokumentu::SumaBrutto_23},
        {u"SNR", &SumyDokumentu::SumaNetto},      {u"SVR", &SumyDokumentu::SumaVAT},
        {u"SBR", &SumyDokumentu::SumaBrutto},
    };
    for (const Kubelek& b : kubelki)
        if (k == QStringView(b.kod)) return f.kwota(b.pole ? s.*(b.pole) : Money());

    // A sum of zero counts as a payment, not a refund. The heading carries the sign, which is why
    // SB+ prints the absolute amount.
    const bool doZaplaty = s.SumaBrutto >= Money();
    // The texts passed in end with an open bracket that is closed here: "Do zapłaty (" and
    // "złotych" give "Do zapłaty (złotych):".
    auto naglowekKwoty = [&](const char16_t* zaplata, const char16_t* zwrot) {
        return QString::fromUtf16(doZaplaty ? zaplata : zwrot) + waluta + QStringLiteral("):");
    };
    if (k == u"SWR") return naglowekKwoty(u"Do zapłaty (", u"Do zwrotu (");
    if (k == u"SW$") return naglowekKwoty(u"Total amount (", u"Total refund (");
    if (k == u"SW#") return naglowekKwoty(u"Do zapłaty / Zur Zahlung (", u"Do zwrotu / Zurückzugeben (");
    if (k == u"SW&") return naglowekKwoty(u"Do zapłaty / Att betala (", u"Do zwrotu / Att atervända (");
    if (k == u"SB+") return Spacje(odstepWaluty) + f.kwota(s.SumaBrutto.abs());
    if (k == u"SBS") {
        // When amounts are converted to PLN and another currency is chosen, a line prepared
        // beforehand replaces the amount in words.
        if (u.Wspolne.PrzeliczajNaPLN && d.cbWaluta != u"PLN" && !Pusty(d.cbWaluta)) return d.WltExtLiniaWartosci;
        return KwotaSlownie(s.SumaBrutto.zaokraglij(2));
    }
    if (k == u"SNS") return KwotaSlownie(s.SumaNetto.zaokraglij(2));
    if (k == u"SBA") return KwotaSlownieAng(s.SumaBrutto.zaokraglij(2));
    if (k == u"ZAP") return f.kwota(d.rxceZaplacono);
    if (k == u"PZS") {
        // Both amounts are rounded before the subtraction, so the rest agrees with the printed
        // figures: 100.006 less 50.004 gives 100.01 - 50.00 = 50.01, where subtracting first would
        // show 50.00.
        QString t = f.kwota2(s.SumaBrutto.zaokraglij(2) - d.rxceZaplacono.zaokraglij(2));
        // The cash note takes precedence, so the split payment note appears only on documents not
        // paid in cash.
        if (d.ZaplaconoGotowka) t += QStringLiteral("             ZAPŁACONO GOTÓWKĄ");
        else if (d.cbSplitPayment) t += QStringLiteral("    Mechanizm podzielonej płatności");
        return t;
    }
    // The note needs both settings and is suppressed when the document has a gross correction. IN1
    // and IN2 are two wordings of it under the same condition.
    const bool infoVAT = u.Wspolne.VatOdSumyNetto && u.Wspolne.InfoNaliczVAT && !s.JestKorektaBrutto;
    if (k == u"IN1")
        return infoVAT ? QStringLiteral("* - VAT naliczany jest od SUMY WARTOŚCI NETTO w poszczególnych stawkach. "
                                        "Kwoty podatku w wierszach ridoziz wykazywane są tylko informacyjnie.")
                       : QString();
    if (k == u"IN2")
        return infoVAT ? QStringLiteral("VAT naliczany jest od SUMY WARTOŚCI NETTO.Podatek w wierszach ridoziz "
                                        "wykazywany jest informacyjnie")
                       : QString();

    // text-printer control codes
    const QString& drukarka = u.Lokalne.Drukarka;
    // The sequence depends on the printer kind in the settings. For anything but "E" or "I"
    // nothing is sent, so no stray characters get into the output.
    if (k == u"F20") {
        if (drukarka == u"E") return QStringLiteral("\x1bM\x0f");
        if (drukarka == u"I") return QStringLiteral("\x1b\x0f");
        return {};
    }
    if (k == u"F15") {
        if (drukarka == u"E") return QStringLiteral("\x0f");
        if (drukarka == u"I") return QStringLiteral("\x12\x1bg");
        return {};
    }
    // The literal is split because E and F are hex digits: written together, "\x1bE" would be read
    // as one longer escape. M and g above are not hex digits and need no split.
    if (k == u"FB1") return QStringLiteral("\x1b" "E");
    if (k == u"FB0") return QStringLiteral("\x1b" "F");
    if (k == u"FFF") return QStringLiteral("\x0c");
    return {};
}

}  // namespace tessavo::wydruk
