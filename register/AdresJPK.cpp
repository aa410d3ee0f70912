/*
 * Splits a one-line Polish address around its postal code and uses the parts to fill the JPK
 * address fields that are still blank.
 */
#include "AdresJPK.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

CzesciAdresu RozbierzAdres(const QString& adres)
{
    // The digit checks on both sides keep a piece of a longer number such as 123-456 from passing
    // as a code.
    static const QRegularExpression kod(QStringLiteral(R"((?<!\d)\d{2}-\d{3}(?!\d))"));
    static const QRegularExpression numer(
        QStringLiteral(R"(^(.*?\S)\s+(\d+[[:alpha:]]?)(?:\s*(?:/|\bm\.|\blok\.)\s*(\d+[[:alpha:]]?))?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression przedrostek(QStringLiteral(R"(^ul\.\s*)"),
                                                QRegularExpression::CaseInsensitiveOption);
    CzesciAdresu c;
    const QStringList czesci = adres.split(u',');
    QString ulica;
    for (const QString& cz : czesci) {
        const auto m = kod.match(cz);
        if (!m.hasMatch()) {
            if (ulica.isEmpty()) ulica = cz.trimmed();
            continue;
        }
        if (!c.Miejscowosc.isEmpty()) continue;
        c.Miejscowosc = cz.mid(m.capturedEnd()).trimmed();
        // "ul. Długa 5 80-001 Gdańsk": the street before the code, no comma between
        const QString przed = cz.left(m.capturedStart()).trimmed();
        // Replaces an earlier part: in "Firma, ul. Długa 5 80-001 Gdańsk" the street is "ul. Długa
        // 5".
        if (!przed.isEmpty()) ulica = przed;
    }
    if (c.Miejscowosc.isEmpty()) return {};
    // "3 Maja 12a/4" gives "3 Maja", "12a" and "4". "Długa 5-7" does not match and stays whole in
    // the street.
    if (const auto n = numer.match(ulica); n.hasMatch()) {
        ulica = n.captured(1);
        c.NrDomu = n.captured(2);
        c.NrLokalu = n.captured(3);
    }
    c.Ulica = ulica.remove(przedrostek).trimmed();
    return c;
}

void UzupelnijAdresJPK(TUstawieniaJPK& jpk, const QString& adresSprzedawcy)
{
    const CzesciAdresu c = RozbierzAdres(adresSprzedawcy);
    for (const auto& [pole, wartosc] : {std::pair{&jpk.Ulica, &c.Ulica}, {&jpk.NrDomu, &c.NrDomu},
                                        {&jpk.NrLokalu, &c.NrLokalu}, {&jpk.Miejscowosc, &c.Miejscowosc}})
        if (pole->trimmed().isEmpty()) *pole = *wartosc;
}
