// The page images and GIF files as PIL (python3-pil) reads them.
#pragma once

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>

// The JSON answer of czytaj_obraz.py; null when the reader failed.
inline QJsonValue CzytajPrzezPIL(const QStringList& argumenty)
{
    QProcess p;
    p.start(QStringLiteral(TESSAVO_PYTHON), QStringList{QStringLiteral(TESSAVO_SKRYPT_OBRAZ)} + argumenty);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    const QJsonDocument d = QJsonDocument::fromJson("[" + p.readAllStandardOutput() + "]");
    return d.array().isEmpty() ? QJsonValue() : d.array().at(0);
}

// format, szerokosc, wysokosc, dpi [x, y], tryb, kolory
inline QJsonObject OpisObrazu(const QString& plik)
{
    return CzytajPrzezPIL({QStringLiteral("opis"), plik}).toObject();
}

inline bool RowneObrazy(const QString& a, const QString& b)
{
    return CzytajPrzezPIL({QStringLiteral("rowne"), a, b}).toBool();
}

// Pixel count per colour ("#rrggbb") in [x1, x2) x [y1, y2).
inline QJsonObject KoloryObszaru(const QString& plik, int x1, int y1, int x2, int y2)
{
    return CzytajPrzezPIL({QStringLiteral("kolory"), plik, QString::number(x1), QString::number(y1),
                           QString::number(x2), QString::number(y2)})
        .toObject();
}

// The rows with a dark pixel in [x1, x2).
inline QList<int> CiemneWiersze(const QString& plik, int x1, int x2)
{
    QList<int> w;
    for (const QJsonValue& v :
         CzytajPrzezPIL({QStringLiteral("wiersze"), plik, QString::number(x1), QString::number(x2)}).toArray())
        w << v.toInt();
    return w;
}
