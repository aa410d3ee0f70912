/*
 * Fills a numbering pattern by replacing marks one after another in a single working copy, and
 * checks a NIP by its weighted sum. The overload fed with settings just picks a pattern and passes
 * it on.
 */
#include "Numeracja.h"

#include "Pomocnicze.h"

namespace {

// The replacement is made only when its mark is there: a register view asks
// for a number per row, most patterns hold three or four marks of the ten.
template <typename Tekst>
void zamienPierwsze(QString& tekst, QStringView co, Tekst&& na)
{
    const qsizetype poz = tekst.indexOf(co);
    if (poz >= 0) tekst.replace(poz, co.size(), na());
}

}  // namespace

QString NumerWgWzorca(const QString& wzorzec, qint64 numer, const QDate& data)
{
    QString w = wzorzec;
    const auto rok = [&] { return UzupelnijZerami(data.year(), 4); };
    // Longer marks go before the shorter ones they contain: were "RR" tried first, it would take
    // half of "RRRR".
    zamienPierwsze(w, u"RRRR", rok);
    zamienPierwsze(w, u"RR", [&] { return rok().mid(2, 2); });
    zamienPierwsze(w, u"MMM", [&] { return MiesiacRzymski(data.month()); });
    zamienPierwsze(w, u"MM", [&] { return UzupelnijZerami(data.month(), 2); });
    zamienPierwsze(w, u"DD", [&] { return UzupelnijZerami(data.day(), 2); });
    static const QString enki(10, u'N');
    // Longest run first: "NNNNN" with number 42 matches at n = 5 and gives "00042"; counting up
    // from 3 would give "042NN" instead.
    for (int n = 10; n >= 3; --n)
        zamienPierwsze(w, QStringView(enki).left(n), [&] { return UzupelnijZerami(numer, n); });
    zamienPierwsze(w, u"NN", [&] { return QString::number(numer); });
    return w;
}

QString NumerWgWzorca(qint64 numer, bool korekta, const QDate& data, const QString& sytemNumeracji,
                      const QString& sytemNumeracjiKorekt, bool oddzielnaNumeracjaKorekt)
{
    const QString& wzorzec = korekta && oddzielnaNumeracjaKorekt ? sytemNumeracjiKorekt : sytemNumeracji;
    return NumerWgWzorca(wzorzec, numer, data);
}

bool PoprawnyNIP(const QString& tekst)
{
    if (TylkoLitery(tekst).size() > 0) return true;
    const QString s = TylkoCyfry(tekst);
    if (s.isEmpty()) return true;
    if (s.size() != 10) return false;
    static const int wagi[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    int suma = 0;
    for (int i = 0; i < 9; ++i) suma += wagi[i] * (s.at(i).unicode() - u'0');
    // For 1234563218 the sum is 118 and 118 % 11 = 8, the last digit. A remainder of 10 equals no
    // digit, so it fails.
    return suma % 11 == s.at(9).unicode() - u'0';
}
