#include "OknaBoczne.h"

#include "PlikiTekstowe.h"
#include "Rekord.h"

#include <QRegularExpression>
#include <QUrl>

namespace xb = tessavo::xbase;

QString SzukanyTekst;

namespace {

QString TekstPola(const xb::Rekord& r, int i)
{
    const xb::OpisPola& pole = r.struktura().pole(i);
    const std::string_view surowe = r.surowe(i);
    try {
        switch (pole.typ) {
        case 'C':
            return QString::fromStdString(r.tekst(pole.nazwa));
        case 'D': {
            const xb::Data d = r.data(pole.nazwa);
            if (d.pusta()) return {};
            return QStringLiteral("%1.%2.%3")
                .arg(d.dzien, 2, 10, QLatin1Char('0'))
                .arg(d.miesiac, 2, 10, QLatin1Char('0'))
                .arg(d.rok, 4, 10, QLatin1Char('0'));
        }
        case 'L':
            return r.logiczna(pole.nazwa) ? QStringLiteral("T") : QStringLiteral("F");
        default:
            break;
        }
    } catch (const std::exception&) {
        // a damaged field is still searched as it stands
    }
    QString tekst = QString::fromLatin1(surowe.data(), qsizetype(surowe.size())).trimmed();
    if (pole.typ == 'N') tekst.replace(QLatin1Char('.'), QLatin1Char(','));
    return tekst;
}

}  // namespace

QString TekstRekordu(const xb::Rekord& rekord)
{
    QString tekst;
    const int n = rekord.struktura().liczbaPol();
    for (int i = 0; i < n; ++i) {
        tekst += QLatin1Char(' ');
        tekst += TekstPola(rekord, i);
    }
    return tekst;
}

bool RekordZawiera(const xb::Rekord& rekord, const QString& szukany)
{
    if (szukany.isEmpty()) return false;
    return TekstRekordu(rekord).contains(szukany, Qt::CaseInsensitive);
}

QString WartoscPozycjiListy(const QString& linia)
{
    const qsizetype i = linia.indexOf(QLatin1Char(':'));
    return i < 0 ? QString() : linia.left(i);
}

int SzukajWLiscie(const QStringList& linie, int zaznaczony, const QString& fraza)
{
    const int n = int(linie.size());
    if (n == 0) return -1;
    int i = (zaznaczony < 0 || zaznaczony >= n - 1) ? 0 : zaznaczony + 1;
    for (; i < n - 1; ++i)
        if (linie[i].contains(fraza, Qt::CaseInsensitive)) return i;
    return n - 1;
}

std::optional<QStringList> CzytajPlikListy(const QString& sciezka) { return CzytajLinie(sciezka); }

bool OdnosnikDoOtwarcia(const QUrl& adres)
{
    if (!adres.isValid()) return false;
    const QString schemat = adres.scheme().toLower();
    if (schemat == QLatin1String("mailto")) return !adres.path().isEmpty();
    return (schemat == QLatin1String("http") || schemat == QLatin1String("https")) && !adres.host().isEmpty();
}

bool PoprawnyProcentFunduszu(double procent) { return procent >= 0 && procent <= 100; }

QString HtmlKomunikatu(const QString& tekst)
{
    static const QRegularExpression adres(QStringLiteral(R"((?:https?://|mailto:)[^\s<>"']+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString html;
    qsizetype od = 0;
    for (const QRegularExpressionMatch& m : adres.globalMatch(tekst)) {
        html += tekst.mid(od, m.capturedStart() - od).toHtmlEscaped();
        // a sentence's full stop or comma after an address is not part of it
        QString a = m.captured();
        qsizetype koniec = m.capturedEnd();
        while (!a.isEmpty() && QStringLiteral(".,;:!?)").contains(a.back())) {
            a.chop(1);
            --koniec;
        }
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(a.toHtmlEscaped(), a.toHtmlEscaped());
        od = koniec;
    }
    html += tekst.mid(od).toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QStringLiteral("<html><body style=\"white-space: pre-wrap\">") + html + QStringLiteral("</body></html>");
}
