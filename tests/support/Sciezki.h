// A path as the program's folder strings take it, and a file's bytes.
#pragma once

#include <QString>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

inline std::string Bajty(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
