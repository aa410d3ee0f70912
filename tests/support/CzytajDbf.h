// The independent reader of the tables the program writes, python3-dbfread.
#pragma once

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>

#include <filesystem>

// What python3-dbfread reads in a table: one object per record, values as text
// (numbers with 4 decimals), deleted records left out.
inline QJsonArray CzytajPrzezDbfread(const std::filesystem::path& plik)
{
    static const char* skrypt = R"(
import json, sys
from dbfread import DBF
def w(v):
    if isinstance(v, bool): return 'T' if v else 'F'
    if isinstance(v, float): return '%.4f' % v
    if v is None: return ''
    return str(v)
t = DBF(sys.argv[1], encoding='cp1250', char_decode_errors='strict')
print(json.dumps([{k: w(v) for k, v in r.items()} for r in t]))
)";
    QProcess p;
    const QString python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(skrypt), QString::fromStdString(plik.string())});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}
