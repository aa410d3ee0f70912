/*
 * Computes what the register window shows about money: which entries count by type and currency,
 * the month's profit, and the sum of the documents in one foreign currency. The sums walk the rows
 * of a WidokRejestru and leave out those flagged Bledny. Only the profit goes further: it opens
 * the year's item table to add up purchases and writes a report of items without a purchase price.
 * It takes its net total from a SumyRejestru passed in, so the totals have to be ready before
 * SumaZyskow is called.
 */
#include "SumyRejestru.h"

#include "Konwersje.h"
#include "Tabela.h"
#include "TagiTabel.h"

#include <QFile>
#include <QSaveFile>

namespace xb = tessavo::xbase;
using tessavo::Money;

bool WalutaLiczona(const UstawieniaRejestru& u, const WpisRejestru& w)
{
    const QString wl = w.WALUTA.trimmed();
    if (wl.isEmpty() || wl == QLatin1String("PLN")) return true;
    return u.Sum3Stars && wl == QLatin1String("***");
}

bool LiczonyWSumach(const UstawieniaRejestru& u, const WpisRejestru& w)
{
    return w.TYPDOKUMEN.trimmed() != QLatin1String("FP") && WalutaLiczona(u, w);
}

SumyRejestru PoliczSumy(WidokRejestru& w) { return w.Sumy(); }

ZyskMiesiaca SumaZyskow(WidokRejestru& w, const SumyRejestru& sumy)
{
    const UstawieniaRejestru& u = w.Rok().Ustawienia();
    ZyskMiesiaca z;
    QByteArray raport = QByteArrayLiteral("Zestawienie pozycji, które mają zerowe wartości zakupu\r\n")
                        + QByteArray(54, '=') + QByteArrayLiteral("\r\n\r\n");
    xb::Tabela poz;
    try {
        poz = xb::Tabela::otworzPlik(w.Rok().PlikPozycji(), xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(), "DO_KLUCZ");
    } catch (const xb::BladXbase& e) {
        throw BladRokuRejestru(e.what());
    }
    for (size_t i = 0; i < w.LiczbaWierszy(); ++i) {
        const WierszRejestru& r = w.Wiersz(i);
        // "FP" entries count here: their purchases are subtracted too
        if (r.Bledny || !WalutaLiczona(u, r.Wpis)) continue;
        // An entry without items adds no purchases, though its net may still be in the total.
        if (!poz.szukaj(xb::WartoscKlucza(static_cast<long long>(r.Wpis.KLUCZ)))) continue;
        for (; !poz.eof(); poz.nastepny()) {
            const xb::Rekord& p = poz.rekord();
            // DO_KLUCZ order keeps the items of one entry together, so the first other key ends
            // them.
            if (p.pieniadze("DO_KLUCZ").calosci() != r.Wpis.KLUCZ) break;
            const Money zakup = p.pieniadze("ZAKUP");
            // ILOSC 3 at ZAKUP 12.50 adds 37.50.
            z.SumaZakupu += zakup.razy(p.liczba("ILOSC"));
            if (zakup.zero()) {
                z.ZeroweCenyZakupu = true;
                raport += (QStringLiteral("Dokument nr: ") + r.Pola.NrFakt + QStringLiteral("; Pozycja: ")
                           + QString::fromStdString(p.tekst("TOWAR1")))
                              .toUtf8()
                          + QByteArrayLiteral("\r\n");
            }
        }
    }
    poz.zamknij();
    const QString sciezka = u.KatalogRoboczy + QLatin1Char('/') + PlikZerowychCen;
    // QSaveFile replaces the file only at commit, so a failed write keeps the earlier report. It
    // is written even with no zero price found, then holding just the heading.
    QSaveFile f(sciezka);
    if (!f.open(QIODevice::WriteOnly) || f.write(raport) != raport.size() || !f.commit())
        throw BladRokuRejestru("Nie można zapisać pliku " + sciezka.toStdString() + ".");
    z.Zysk = sumy.SumaNetto - z.SumaZakupu;
    return z;
}

QString TekstOkresuZysku(int miesiac, int rok)
{
    static const char* const nazwy[] = {"styczeń", "luty", "marzec", "kwiecień", "maj", "czerwiec",
                                        "lipiec", "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
    // A month outside 1 to 12 gives an empty name instead of reading outside the array.
    const QString m = miesiac >= 1 && miesiac <= 12 ? QString::fromUtf8(nazwy[miesiac - 1]) : QString();
    return QStringLiteral("Suma zysków za ") + m + QLatin1Char(' ') + QString::number(rok) + QStringLiteral(" wynosi");
}

std::optional<SumaWaluty> ObliczSumeWaluty(WidokRejestru& w, size_t wiersz)
{
    // An index past the last row, as in an empty view, gives nullopt like a PLN row does.
    if (wiersz >= w.LiczbaWierszy()) return std::nullopt;
    const QString waluta = w.WierszDoSum(wiersz).Wpis.WALUTA.trimmed();
    if (waluta.isEmpty() || waluta == QLatin1String("PLN")) return std::nullopt;
    SumaWaluty s;
    s.Waluta = waluta;
    for (size_t i = 0; i < w.LiczbaWierszy(); ++i) {
        const WierszRejestru& r = w.WierszDoSum(i);
        // The match is on the trimmed currency alone: "FP" entries are added too, and pointing at
        // a "***" row sums the "***" rows.
        if (r.Bledny || r.Wpis.WALUTA.trimmed() != waluta) continue;
        s.Netto += r.Pola.Netto;
        s.Brutto += r.Pola.Brutto;
    }
    return s;
}

QString TytulSumyWaluty(const SumaWaluty& s) { return QStringLiteral("Suma dokumentów ") + s.Waluta; }

QString TekstSumyWaluty(const SumaWaluty& s)
{
    return QStringLiteral("Suma netto = ") + QString::fromStdString(s.Netto.format(2)) + QLatin1Char(' ') + s.Waluta
           + QStringLiteral("\r\nSuma brutto = ") + QString::fromStdString(s.Brutto.format(2)) + QLatin1Char(' ')
           + s.Waluta;
}
