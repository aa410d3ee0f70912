// Files of the JPK tests of the register: written whole (a stand-in converter
// among them) and the code page 1250 texts of the input read back.
#pragma once

#include "Cp1250.h"
#include "Sciezki.h"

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
