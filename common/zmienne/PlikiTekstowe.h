// Text files shared with other programs: code page 1250, CR LF.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// A character with no byte in code page 1250 becomes "?".
QByteArray NaCp1250(const QString& tekst);
QString ZCp1250(const QByteArray& bajty);

// Lines of a text file, found ignoring letter case. Code page 1250, or UTF-8
// after a UTF-8 BOM; lines end with CR LF, LF or CR; a break after the last
// line adds no empty line. nullopt when the file cannot be read.
std::optional<QStringList> CzytajLinie(const QString& sciezka);
// Writes every line followed by CR LF, in code page 1250, replacing the file
// at once (a failed write leaves the old file). Throws std::runtime_error
// naming the file on failure.
void ZapiszLinie(const QString& sciezka, const QStringList& linie);
