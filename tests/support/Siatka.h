// A window's grid read and moved as the user sees it, by the texts of one column.
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QtTest>

// The texts of column `k`, row by row.
inline QStringList KolumnaSiatki(const QTableView* siatka, int k)
{
    QStringList w;
    const auto* m = siatka->model();
    for (int i = 0; i < m->rowCount(); ++i) w << m->index(i, k).data().toString();
    return w;
}

// The text of column `k` in the current row.
inline QString BiezacyWSiatce(const QTableView* siatka, int k)
{
    return siatka->currentIndex().siblingAtColumn(k).data().toString();
}

// Makes current the row whose column `k` reads `tekst`; the test fails without one.
inline void ZaznaczWSiatce(QTableView* siatka, int k, const QString& tekst)
{
    const QStringList w = KolumnaSiatki(siatka, k);
    QVERIFY2(w.contains(tekst), qPrintable(tekst));
    siatka->setCurrentIndex(siatka->model()->index(int(w.indexOf(tekst)), k));
}
