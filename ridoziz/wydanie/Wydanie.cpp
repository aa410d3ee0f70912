/*
 * Decides what an issue run can settle from plain values: whether to ask about split payment, the
 * document kind, the wording of the copies, whether the VAT codes are known, and the name of the
 * PDF. The functions stand alone, carry nothing from one call to the next and show nothing; a
 * refused line comes back as text for the caller to show.
 */
#include "Wydanie.h"

#include <QRegularExpression>

using tessavo::Money;

bool PytacOPodzielonaPlatnosc(const QString& waluta, Money nettoPLN, Money vatPLN, Money sumaVAT, Money sumaBrutto,
                              bool zaznaczona)
{
    // The limit itself does not count: 15 000.00 gross asks nothing, 15 000.01 asks. In a foreign
    // currency only the PLN values matter, so 13 000 net with 2 990 VAT asks; an empty currency is
    // taken as PLN.
    if (zaznaczona) return false;
    const Money prog = Money::zCalych(15000);
    const QString w = waluta.trimmed();
    if (!w.isEmpty() && w != u"PLN") return vatPLN > Money() && nettoPLN + vatPLN > prog;
    return sumaVAT > Money() && sumaBrutto > prog;
}

QString RodzajDokumentu(bool zwolnionyzVAT, bool korekta)
{
    if (zwolnionyzVAT) return korekta ? QStringLiteral("rck") : QStringLiteral("rch");
    return korekta ? QStringLiteral("fkk") : QStringLiteral("fkt");
}

namespace {
bool Przed2013(const QDate& d) { return d < QDate(2013, 1, 1); }
}  // namespace

TekstyKopii TekstyKopiiWydruku(const QDate& dataWystawienia, int iloscKopii)
{
    // Before 2013 zero copies means one sheet serves as both original and copy; for later dates
    // iloscKopii has no effect.
    if (Przed2013(dataWystawienia)) {
        if (iloscKopii > 0)
            return {QStringLiteral("**** Oryginał ****"), QStringLiteral("**** Original ****"), QStringLiteral("**** Kopia ****"),
                    QStringLiteral("**** Copy ****")};
        return {QStringLiteral("** Oryginał - Kopia **"), QStringLiteral("** Original - Copy **"),
                QStringLiteral("**** Kopia ****"), QStringLiteral("**** Copy ****")};
    }
    // the English wording of the first copy follows the Polish pair
    return {QStringLiteral("pierwszy egzemplarz"), QStringLiteral("**** Original ****"), QStringLiteral("kolejny egzemplarz"),
            QStringLiteral("**** Copy ****")};
}

TekstyKopii TekstyKopiiEmail(const QDate& dataWystawienia)
{
    if (Przed2013(dataWystawienia))
        return {QStringLiteral("Oryginał - Kopia"), QStringLiteral("Original - Copy"), {}, {}};
    return {QStringLiteral("kolejny egzemplarz"), QStringLiteral("**** Copy ****"), {}, {}};
}

std::optional<QString> BladStawkiPozycji(const std::vector<PozycjaDokumentu>& pozycje)
{
    for (size_t i = 0; i < pozycje.size(); ++i) {
        const PozycjaDokumentu& p = pozycje[i];
        if (KoszykStawki(p.VAT)) continue;
        // Name and code go in through one two-argument arg(), so a "%3" typed in a goods name is
        // not filled in.
        return QStringLiteral("Pozycja nr %1 (%2) ma nieznaną stawkę VAT \"%3\".\r\n"
                              "Dokument nie został wystawiony. Proszę poprawić stawkę tej pozycji.")
            .arg(i + 1)
            .arg(p.TOWAR1.trimmed(), p.VAT.trimmed());
    }
    return std::nullopt;
}

bool WzorBezNumeru(const QString& plik)
{
    // The character classes are spelled out because \w and \b know only ASCII letters by default,
    // and a Polish letter beside "nn" must count as part of the word.
    static const QRegularExpression slowo(QStringLiteral("(?<![\\p{L}\\p{N}_])nn(?![\\p{L}\\p{N}_])"));
    return slowo.match(plik).hasMatch();
}

QString NazwaPlikuPDF(const QString& numer)
{
    QString n = numer.trimmed();
    // characters no file name may carry on the desktops the file may travel to
    n.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    // Tested before the suffix goes on, so an empty number gives "dokument.pdf".
    if (n.isEmpty() || n == u"." || n == u"..") n = QStringLiteral("dokument");
    return n + QStringLiteral(".pdf");
}
