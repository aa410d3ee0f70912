// Files of the JPK tests of the register: written whole (a stand-in converter
// among them), the code page 1250 texts of the input and the UTF-8 reports read back.
#pragma once

#include "Cp1250.h"
#include "Sciezki.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <string>

inline void Zapisz(const std::filesystem::path& p, const std::string& tresc)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << tresc;
}

// A code page 1250 file as text, and its CR LF lines.
inline QString TekstCp1250(const std::filesystem::path& p)
{
    return QString::fromStdString(tessavo::kodowanie::cp1250NaUtf8(Bajty(p)));
}

inline QStringList Linie(const std::filesystem::path& p) { return TekstCp1250(p).split(QStringLiteral("\r\n")); }

// The reports for the user are UTF-8: bytes of code page 1250 would read as U+FFFD here.
inline QString TekstUtf8(const std::filesystem::path& p) { return QString::fromUtf8(QByteArray::fromStdString(Bajty(p))); }
