#include "Numeracja.h"

#include "Pomocnicze.h"

namespace {

void zamienPierwsze(QString& tekst, const QString& co, const QString& na)
{
    const qsizetype poz = tekst.indexOf(co);
    if (poz >= 0) tekst.replace(poz, co.size(), na);
}

}  // namespace

QString NumerWgWzorca(const QString& wzorzec, qint64 numer, const QDate& data)
{
    QString w = wzorzec;
    const QString rok = UzupelnijZerami(data.year(), 4);
    zamienPierwsze(w, QStringLiteral("RRRR"), rok);
    zamienPierwsze(w, QStringLiteral("RR"), rok.mid(2, 2));
    zamienPierwsze(w, QStringLiteral("MMM"), MiesiacRzymski(data.month()));
    zamienPierwsze(w, QStringLiteral("MM"), UzupelnijZerami(data.month(), 2));
    zamienPierwsze(w, QStringLiteral("DD"), UzupelnijZerami(data.day(), 2));
    for (int n = 10; n >= 3; --n)
        zamienPierwsze(w, QString(n, u'N'), UzupelnijZerami(numer, n));
    zamienPierwsze(w, QStringLiteral("NN"), QString::number(numer));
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
    return suma % 11 == s.at(9).unicode() - u'0';
}
