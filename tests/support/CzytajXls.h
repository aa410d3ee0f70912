// Reads a workbook back with python3-xlrd (the independent reader), as JSON.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <filesystem>
#include <stdexcept>

#ifndef TESSAVO_PYTHON
#define TESSAVO_PYTHON "/usr/bin/python3"
#endif

// tryb: "skoroszyt" (cells, formats, sizes, xlrd's warnings) or "strumien"
// (length and SHA-256 of the Workbook stream). Throws when the reader fails.
inline QJsonObject CzytajXls(const std::filesystem::path& plik, const QString& tryb = QStringLiteral("skoroszyt"))
{
    QProcess p;
    p.start(QStringLiteral(TESSAVO_PYTHON),
            {QStringLiteral(TESSAVO_SKRYPT_XLS), tryb, QString::fromStdString(plik.string())});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("xlrd: " + p.readAllStandardError().toStdString());
    QJsonParseError blad;
    const QJsonDocument d = QJsonDocument::fromJson(p.readAllStandardOutput(), &blad);
    if (blad.error != QJsonParseError::NoError) throw std::runtime_error("xlrd: " + blad.errorString().toStdString());
    return d.object();
}

// The cell at (w, k) of a sheet as read back; an empty object when absent.
inline QJsonObject KomorkaXls(const QJsonObject& arkusz, int w, int k)
{
    for (const auto& c : arkusz[QStringLiteral("komorki")].toArray()) {
        const QJsonObject o = c.toObject();
        if (o[QStringLiteral("w")].toInt() == w && o[QStringLiteral("k")].toInt() == k) return o;
    }
    return {};
}
