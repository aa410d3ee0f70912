/*
 * Builds the text statement of one contractor's turnover in a register year. ObrotyKontrahenta
 * finds the year's table, makes sure it has an index and opens it in DATAWYST order; ZestawObroty
 * then walks it once from the first row to the last. Each matching row becomes one line of text
 * and is added to the sums of its currency, and the sums are printed below the table when the walk
 * ends. The walk moves the cursor of the table passed in, so a caller must not count on its
 * position afterwards.
 */
#include "ObrotyKontrahenta.h"
#include "Rejestr.h"

#include "Formaty.h"
#include "Money.h"
#include "Pliki.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"

#include <QDate>
#include <QMap>

#include <cmath>
#include <filesystem>

namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

QString T(const xb::Tabela& t, const char* pole) { return QString::fromStdString(t.tekst(pole)); }

// Right-aligned; a longer text keeps all its characters.
QString WPrawo(const QString& tekst, int szerokosc) { return tekst.rightJustified(szerokosc, u' ', false); }
// Twelve characters is the width of the amount columns in the heading, so this number, the heading
// text and SzerokoscZestawienia have to change together.
QString Kwota(Money m) { return WPrawo(FormatujLiczbe(m, 2, true), 12); }
qint64 Calkowita(const xb::Tabela& t, const char* pole) { return std::llround(t.liczba(pole)); }

const QString LiniaRownosci = QString(SzerokoscZestawienia, u'=');

}  // namespace

ZestawienieObrotow ZestawObroty(xb::Tabela& rejestr, const QString& nip, const QString& nazwa1, int rok,
                                bool tylkoPoNIP)
{
    const QString szukanyNIP = nip.trimmed();
    const QString szukanaNazwa = nazwa1.trimmed().toUpper();

    ZestawienieObrotow z;
    z.linie << QStringLiteral("Zestawienie obrotów z ") + nazwa1 << QStringLiteral("w roku ") + QString::number(rok)
            << QString() << LiniaRownosci
            << QStringLiteral("| Numer |Mc|Dz|    Netto   |   Brutto   | Data płatn.|Niezapłacone|") << LiniaRownosci;

    // Netto and Mnozniki are parallel: position i of one belongs to position i of the other, so a
    // new rate goes into both at the same place. The first three fields carry no VAT and therefore
    // multiply by 1.
    static const char* const Netto[] = {"NETTO_ZW", "NETTO_NIEP", "NETTO_0",  "NETTO_3",  "NETTO_5", "NETTO_6",
                                        "NETTO_7",  "NETTO_8",    "NETTO_12", "NETTO_22", "NETTO_23"};
    static const double Mnozniki[] = {1, 1, 1, 1.03, 1.05, 1.06, 1.07, 1.08, 1.12, 1.22, 1.23};

    // each currency adds up on its own: a złoty total, then one per other currency
    struct Sumy {
        Money netto, brutto, reszta;
    };
    Sumy zlote;
    // QMap iterates in key order, so the currency totals come out sorted by code, whatever the
    // order of the rows.
    QMap<QString, Sumy> waluty;
    for (rejestr.pierwszy(); !rejestr.eof(); rejestr.nastepny()) {
        // The comparison is exact apart from outer blanks: a number stored with dashes does not
        // match the same number without them.
        const bool wgNIP = !szukanyNIP.isEmpty() && T(rejestr, "NIP").trimmed() == szukanyNIP;
        // A match on the buyer's or the payer's name is enough. A row that matches by NIP and by
        // name is still listed and summed once.
        const bool wgNazwy = !tylkoPoNIP && !szukanaNazwa.isEmpty()
            && (T(rejestr, "NAZWA1").trimmed().toUpper() == szukanaNazwa
                || T(rejestr, "PLATNAZWA1").trimmed().toUpper() == szukanaNazwa);
        if (!wgNIP && !wgNazwy) continue;

        Money netto;
        // Worked out in floating point only as the fallback gross, and turned into Money once,
        // after the loop.
        double brutto = 0;
        for (size_t i = 0; i < std::size(Netto); ++i) {
            const Money n = rejestr.pieniadze(Netto[i]);
            netto += n;
            brutto += n.toDouble() * Mnozniki[i];
        }
        // the entry's own gross (corrections of the gross included); an entry
        // converted from an older register without it falls back to the rates
        const Money zapisaneBrutto = rejestr.maPole("D_BRUTTO") ? rejestr.pieniadze("D_BRUTTO") : Money();
        // The stored gross wins unless it is zero while the net is not. With net 100.00 at 23 and
        // D_BRUTTO zero the result is 123.00; with a net sum of zero the stored value is taken
        // even when it is zero.
        const Money bruttoKwota = !zapisaneBrutto.zero() || netto.zero() ? zapisaneBrutto : Money::zDouble(brutto);
        // Negative when more was paid than the gross: 100.00 with 120.00 paid leaves -20.00.
        const Money reszta = bruttoKwota - rejestr.pieniadze("ZAPLACONO");

        const qint64 miesiac = Calkowita(rejestr, "MIESIAC");
        const qint64 dzien = Calkowita(rejestr, "DZIEN");
        // a row without a real date of issue gets no due date rather than stopping the statement
        const QDate wystawienia(rok, static_cast<int>(miesiac), static_cast<int>(dzien));
        // The ten blanks stand in for a date to keep the columns aligned. Issued on 20.12 with
        // TERMIN 14, a document falls due on 3.01 of the next year.
        const QString termin = wystawienia.isValid()
            ? FormatujDate(wystawienia.addDays(Calkowita(rejestr, "TERMIN")))
            : QString(10, u' ');

        // A table without the WALUTA field and a row with a blank one both count as złoty.
        const QString waluta = rejestr.maPole("WALUTA") ? T(rejestr, "WALUTA").trimmed().toUpper() : QString();
        const bool wZlotych = waluta.isEmpty() || waluta == QStringLiteral("PLN");
        // a row in another currency names it after the table
        z.linie << u'|' + WPrawo(QString::number(Calkowita(rejestr, "NUMER")), 7) + u'|'
                       + WPrawo(QString::number(miesiac), 2) + u'|' + WPrawo(QString::number(dzien), 2) + u'|'
                       + Kwota(netto) + u'|' + Kwota(bruttoKwota) + QStringLiteral("| ") + termin
                       + QStringLiteral(" |") + Kwota(reszta) + u'|' + (wZlotych ? QString() : u' ' + waluta);
        // The map creates zero sums when a currency turns up for the first time.
        Sumy& sumy = wZlotych ? zlote : waluty[waluta];
        sumy.netto += netto;
        sumy.brutto += bruttoKwota;
        sumy.reszta += reszta;
        ++z.dokumentow;
    }
    // A total follows the column widths of the table rows, with the currency code in the number
    // column and blanks in the month, day and due date columns.
    const auto suma = [](const QString& waluta, const Sumy& s) {
        return u'|' + WPrawo(waluta, 7) + QStringLiteral("|  |  |") + Kwota(s.netto) + u'|' + Kwota(s.brutto)
               + QStringLiteral("|            |") + Kwota(s.reszta) + u'|';
    };
    // the złoty line is named only when other currencies follow it
    z.linie << LiniaRownosci << suma(waluty.isEmpty() ? QString() : QStringLiteral("PLN"), zlote);
    for (auto w = waluty.cbegin(); w != waluty.cend(); ++w) z.linie << suma(w.key(), w.value());
    z.linie << LiniaRownosci;
    return z;
}

std::optional<ZestawienieObrotow> ObrotyKontrahenta(const QString& katalogDanych, int rok, const QString& nip,
                                                    const QString& nazwa1, bool tylkoPoNIP)
{
    const QString nazwa = QStringLiteral("N_reje") + RokTabeli(rok);
    const std::filesystem::path dane = katalogDanych.toStdString();
    // Only a missing table gives nullopt; an error while indexing, opening or reading goes on to
    // the caller as an exception.
    if (!tessavo::pliki::istnieje(dane / (nazwa + QStringLiteral(".dbf")).toStdString())) return std::nullopt;
    // Has to come before the opening below, which asks for the DATAWYST order from the index.
    IndeksujGdyBrak(dane / (nazwa + QStringLiteral(".dbf")).toStdString(), xb::tagiRejestru(), IndeksujRejestr);

    xb::Tabela rejestr =
        xb::Tabela::otworz(dane, nazwa.toStdString(), xb::Tryb::Wspolny, &xb::tagiRejestru(), "DATAWYST");
    return ZestawObroty(rejestr, nip, nazwa1, rok, tylkoPoNIP);
}
