/*
 * Computes the PLN values of a foreign-currency document and composes the short texts shown or
 * printed with its header. The conversion asks for a rate through a callback, converts net and VAT
 * with it, and for a correcting document adds the effect of the rate having changed. Its result
 * carries the rate, the amounts and any message together, and the line functions format such
 * values without computing anything more.
 */
#include "Naglowek.h"
#include "Konwersje.h"

#include <QStringList>

#include <cmath>

using tessavo::Money;

namespace {

QString Kwota4(Money m) { return QString::fromStdString(m.format(4)); }

}  // namespace

// ---- PLN conversion ------------------------------------------------------------------

bool DokumentDoPrzeliczenia(bool walutowe, bool przeliczajNaPLN, const QString& waluta)
{
    const QString w = waluta.trimmed();
    return walutowe && przeliczajNaPLN && !w.isEmpty() && w != u"PLN";
}

PrzeliczenieNaPLN PrzeliczNaPLN(bool walutowe, bool przeliczajNaPLN, const QString& waluta,
                                const QDate& dataWystawienia, Money sumaNetto, Money sumaVAT,
                                const std::optional<DokumentKorygowany>& korygowany,
                                const EdycjaKursuWaluty& edycja)
{
    // The early returns below give this back with Przeliczono false, which is how a caller tells
    // "not converted" from amounts of zero.
    PrzeliczenieNaPLN w;
    if (!DokumentDoPrzeliczenia(walutowe, przeliczajNaPLN, waluta)) return w;
    w.Kurs.Data = dataWystawienia;
    // a cancelled dialog leaves nothing converted, not a zero rate
    KursWaluty k = w.Kurs;
    if (!edycja || !edycja(waluta, k)) return w;
    w.Kurs = k;
    // The rate is for Jednostka units of the currency: net 5000 at 1.20 per 100 gives 5000 * 1.20
    // / 100 = 60 PLN. The test keeps a unit of zero out of the division.
    if (w.Kurs.Jednostka > 0) {
        w.NettoPLN = (sumaNetto * w.Kurs.Kurs).podziel(int64_t{w.Kurs.Jednostka});
        w.VATPLN = (sumaVAT * w.Kurs.Kurs).podziel(int64_t{w.Kurs.Jednostka});
    }
    if (korygowany && korygowany->Waluta) {
        if (korygowany->Waluta->trimmed() != waluta.trimmed()) {
            w.Blad = QStringLiteral("Niezgodność waluty ridoziz korygującej i korygowanej !");
        } else if (w.Kurs.Jednostka > 0) {
            // The corrected amounts are revalued by the change of rate. A correction of -100 at
            // 4.30 to a document of 1000 at 4.10 gives -430 + 0.20 * 1000 = -230, the same as 900
            // * 4.30 - 1000 * 4.10.
            const Money roznica = w.Kurs.Kurs - korygowany->Kurs;
            w.NettoPLN += (roznica * korygowany->Netto).podziel(int64_t{w.Kurs.Jednostka});
            w.VATPLN += (roznica * korygowany->VAT).podziel(int64_t{w.Kurs.Jednostka});
            w.Informacja = QStringLiteral(" (kurs f.korygowanej: ") + Kwota4(korygowany->Kurs) + u')';
        }
    }
    w.Przeliczono = true;
    return w;
}

QString LiniaWartosciWaluty(Money nettoPLN, Money vatPLN, bool tylkoVAT)
{
    auto k = [](Money m) { return QString::fromStdString(m.format(2)); };
    if (tylkoVAT) return QStringLiteral("+ VAT (PLN): ") + k(vatPLN);
    return QStringLiteral("Wartości NETTO: ") + k(nettoPLN) + QStringLiteral(" PLN    Wartość VAT: ") + k(vatPLN)
           + QStringLiteral(" PLN");
}

QString LiniaTabeliWaluty(const KursWaluty& kurs, const QString& waluta, const QString& informacja, bool wydruk)
{
    QString s = QStringLiteral("Kurs: ") + Kwota4(kurs.Kurs) + QStringLiteral(" PLN/") + QString::number(kurs.Jednostka)
                + u' ' + waluta + QStringLiteral("     Tabela kursów: ") + kurs.Tabela;
    if (wydruk && !informacja.trimmed().isEmpty()) s += QStringLiteral("\r\n") + informacja;
    return s;
}

// ---- Texts of the header -------------------------------------------------------------

bool SplitPaymentWFlagach(const QString& flagi) { return flagi.size() >= PozycjaMPP && flagi[PozycjaMPP - 1] == u'1'; }

QString UstawSplitPaymentWFlagach(QString flagi, bool zaznaczony)
{
    if (flagi.size() >= PozycjaMPP) flagi[PozycjaMPP - 1] = zaznaczony ? u'1' : u'0';
    return flagi;
}

QString TekstUpustu(double upust, bool zaokraglony)
{
    // A discount of 0.008 gives 0.8 here: truncated it is 0 and nothing is shown, rounded it is 1
    // and the text appears.
    if ((zaokraglony ? std::nearbyint(upust * 100) : std::trunc(upust * 100)) == 0) return QString();
    // Fifteen significant digits hide binary noise and add no trailing zeros: 2.5 gives "2,5" and
    // 10 gives "10".
    return QStringLiteral("Upust: ") + QString::number(upust, 'g', 15).replace(u'.', u',') + QStringLiteral(" %");
}

QString NapisPrzyciskuPlatnika(const QString& nazwa1, bool odbiorca)
{
    if (nazwa1.trimmed().isEmpty()) return QStringLiteral(">>>>>>>   PŁATNIK LUB ODBIORCA   <<<<<<<");
    return (odbiorca ? QStringLiteral("Odbiorca: ") : QStringLiteral("Płatnik: ")) + nazwa1;
}

QString RodzajZOpisu(const QString& opis)
{
    const int i = opis.indexOf(u':');
    // "VAT: opis" gives "VAT"; a text without a colon is returned whole.
    return i < 0 ? opis : opis.left(i);
}
