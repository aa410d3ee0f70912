/*
 * Holds the decisions behind the side dialogs: searching a record or a pick list, and turning a
 * feed message into HTML with links. The record search flattens all fields into one text and looks
 * for the phrase in it, decoding straight from the stored bytes for speed. The link functions work
 * as a pair: one marks addresses in a message, the other decides whether a given address may be
 * opened.
 */
#include "OknaBoczne.h"

#include "PlikiTekstowe.h"
#include "Rekord.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QUrl>

#include <array>
#include <string_view>

namespace xb = tessavo::xbase;

QString SzukanyTekst;

namespace {

// Code page 1250 byte -> character, built once.
const std::array<QChar, 256>& ZnakiCp1250()
{
    // One byte is one character in this code page, so a field is decoded by indexing. A byte that
    // decodes to nothing becomes "?".
    static const std::array<QChar, 256> tablica = [] {
        std::array<QChar, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const QString z = ZCp1250(QByteArray(1, char(b)));
            t[size_t(b)] = z.isEmpty() ? QChar(u'?') : z.at(0);
        }
        return t;
    }();
    return tablica;
}

std::string_view BezSpacji(std::string_view s, bool zLewej)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    // Character fields keep their leading blanks; dates and numbers lose theirs.
    if (zLewej)
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// An empty text passes, so the caller has to check the length as well.
bool Cyfry(std::string_view s)
{
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Straight from the field's bytes: the search reads every field of every
// record, so it goes without lookups by name or parsing.
void DopiszPole(QString& tekst, const xb::Rekord& r, int i, bool cp1250)
{
    const xb::OpisPola& pole = r.struktura().pole(i);
    const std::string_view surowe = r.surowe(i);
    switch (pole.typ) {
    case 'C': {
        // Tables in another code page cannot use the byte table and take the slower reading by
        // name.
        if (!cp1250) {
            tekst += QString::fromStdString(r.tekst(pole.nazwa));
            return;
        }
        const auto& znaki = ZnakiCp1250();
        for (char c : BezSpacji(surowe, false)) tekst += znaki[static_cast<unsigned char>(c)];
        return;
    }
    case 'D': {
        const std::string_view d = BezSpacji(surowe, true);
        if (d.size() == 8 && Cyfry(d)) {
            // A date of zeros adds nothing, and 20240315 becomes 15.03.2024. Anything that is not
            // eight digits leaves the switch and is added as stored.
            if (d == "00000000") return;
            tekst += QLatin1StringView(d.substr(6, 2));
            tekst += QLatin1Char('.');
            tekst += QLatin1StringView(d.substr(4, 2));
            tekst += QLatin1Char('.');
            tekst += QLatin1StringView(d.substr(0, 4));
            return;
        }
        break;
    }
    case 'L': {
        const char c = surowe.empty() ? ' ' : surowe.front();
        tekst += (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? QLatin1Char('T') : QLatin1Char('F');
        return;
    }
    default:
        break;
    }
    // numbers, and a damaged field as it stands
    const qsizetype od = tekst.size();
    tekst += QLatin1StringView(BezSpacji(surowe, true));
    // Only the characters just added are scanned, so the full stops of earlier dates and texts
    // stay: 12.50 becomes 12,50.
    if (pole.typ == 'N')
        for (qsizetype j = od; j < tekst.size(); ++j)
            if (tekst[j] == QLatin1Char('.')) tekst[j] = QLatin1Char(',');
}

}  // namespace

QString TekstRekordu(const xb::Rekord& rekord)
{
    const xb::Struktura& s = rekord.struktura();
    const bool cp1250 = s.kod() == xb::KodStrony::Cp1250;
    QString tekst;
    tekst.reserve(s.dlugoscRekordu() + s.liczbaPol());
    for (int i = 0; i < s.liczbaPol(); ++i) {
        // The blank keeps neighbouring fields from running together into a false match, though a
        // phrase with a blank in it can still span two fields.
        tekst += QLatin1Char(' ');
        DopiszPole(tekst, rekord, i, cp1250);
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
    // The last line is not tested, since it is the answer whether it matches or not.
    for (; i < n - 1; ++i)
        if (linie[i].contains(fraza, Qt::CaseInsensitive)) return i;
    return n - 1;
}

std::optional<QStringList> CzytajPlikListy(const QString& sciezka) { return CzytajLinie(sciezka); }

bool OdnosnikDoOtwarcia(const QUrl& adres)
{
    if (!adres.isValid()) return false;
    const QString schemat = adres.scheme().toLower();
    // A mail address has no host, so its path is tested instead. Schemes other than these three
    // are refused.
    if (schemat == QLatin1String("mailto")) return !adres.path().isEmpty();
    return (schemat == QLatin1String("http") || schemat == QLatin1String("https")) && !adres.host().isEmpty();
}

// NaN fails both comparisons and is refused too.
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
        // Both places are filled in one call, so a "%2" inside an address is not taken for a
        // placeholder.
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(a.toHtmlEscaped(), a.toHtmlEscaped());
        // Continuing from the shortened end puts the cut punctuation into the next plain stretch
        // instead of losing it.
        od = koniec;
    }
    html += tekst.mid(od).toHtmlEscaped();
    // Pairs are replaced first; otherwise CR LF would turn into two line breaks.
    html.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QStringLiteral("<html><body style=\"white-space: pre-wrap\">") + html + QStringLiteral("</body></html>");
}
