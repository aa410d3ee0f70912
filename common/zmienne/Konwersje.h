// Text and path conversions between Qt and the plain C++ libraries (the table
// engine takes std::filesystem paths and UTF-8 std::string).
#pragma once

#include <QString>

#include <filesystem>
#include <string>

namespace konwersje {

inline std::filesystem::path P(const QString& s) { return std::filesystem::path(s.toStdString()); }
inline std::string S(const QString& s) { return s.toStdString(); }
inline QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace konwersje
