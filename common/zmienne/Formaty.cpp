/*
 * Turns dates, money and floating values into the program's text forms and reads them back. Money
 * formats and parses itself; a double takes the money route while it fits there and otherwise goes
 * through Qt's plain decimal text, with the separators put in afterwards. Text that a reader
 * cannot accept comes back as nullopt, not as zero.
 */
#include "Formaty.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using tessavo::Money;

namespace {

// Inserts the thousands separator into the whole part of "-1234,5".
QString zTysiacami(const QString& s)
{
    const qsizetype start = s.startsWith(u'-') ? 1 : 0;
    qsizetype koniec = s.indexOf(SeparatorDziesietny);
    if (koniec < 0) koniec = s.size();
    QString wynik = s.left(start);
    for (qsizetype i = start; i < koniec; ++i) {
        // Counts back from the decimal mark: in "-1234,5" koniec is 5, so the separator goes in
        // before index 2. The i > start test keeps "-123" from getting one right after its sign.
        if (i > start && (koniec - i) % 3 == 0) wynik += SeparatorTysiecy;
        wynik += s.at(i);
    }
    return wynik + s.mid(koniec);
}

}  // namespace

QString FormatujDate(const QDate& data)
{
    if (!data.isValid()) return {};
    return QStringLiteral("%1.%2.%3")
        .arg(data.day(), 2, 10, QLatin1Char('0'))
        .arg(data.month(), 2, 10, QLatin1Char('0'))
        .arg(data.year(), 4, 10, QLatin1Char('0'));
}

std::optional<QDate> CzytajDate(const QString& tekst)
{
    const QString t = tekst.trimmed();
    if (t.size() != 10 || t.at(2) != u'.' || t.at(5) != u'.') return std::nullopt;
    // toInt alone would let a sign through, as in "+1.03.2024".
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (t.at(i) < u'0' || t.at(i) > u'9') return std::nullopt;
    const QDate d(t.mid(6, 4).toInt(), t.mid(3, 2).toInt(), t.left(2).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString FormatujLiczbe(Money kwota, int miejsc, bool tysiace)
{
    return QString::fromStdString(kwota.format(miejsc, tysiace));
}

QString FormatujLiczbe(double x, int miejsc, bool tysiace)
{
    if (miejsc < 0) miejsc = 0;
    if (miejsc <= Money::MaksMiejsc) {
        try {
            return FormatujLiczbe(Money::zDouble(x), miejsc, tysiace);
        } catch (const std::overflow_error&) {
            // beyond the money range: plain decimal text below
        }
    }
    // QString::number always uses '.', whatever the locale.
    QString s = QString::number(x, 'f', miejsc);
    s.replace(u'.', SeparatorDziesietny);
    // At 5 places -0.000001 rounds to "-0,00000"; without a digit from 1 to 9 the sign means
    // nothing.
    const bool sameZera = std::none_of(s.begin(), s.end(), [](QChar z) { return z >= u'1' && z <= u'9'; });
    if (sameZera && s.startsWith(u'-')) s.remove(0, 1);  // no "-0,00"
    return tysiace ? zTysiacami(s) : s;
}

std::optional<Money> CzytajKwote(const QString& tekst)
{
    return Money::parse(tekst.toStdString());
}

std::optional<double> CzytajLiczbe(const QString& tekst)
{
    const QString t = tekst.trimmed();
    QString s;
    bool cyfry = false, przecinek = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar z = t.at(i);
        if (z >= u'0' && z <= u'9') {
            cyfry = true;
            s += z;
        } else if ((z == u'-' || z == u'+') && i == 0) {
            s += z;
        } else if ((z == u',' || z == u'.') && !przecinek) {
            // Once the mark is seen, a second mark or a separator is refused: "1 234,5" becomes
            // "1234.5", but "1.234,5" gives nullopt.
            przecinek = true;
            s += u'.';
        } else if ((z == u' ' || z == SeparatorTysiecy) && !przecinek) {
            // thousands separator
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or mark gets this far without being a number.
    if (!cyfry) return std::nullopt;
    bool ok = false;
    const double x = s.toDouble(&ok);  // C locale, whatever the system's
    if (!ok || !std::isfinite(x)) return std::nullopt;
    return x;
}
