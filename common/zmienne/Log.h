// The program log "Proglog.txt" in the working folder (code page 1250, CR LF),
// its older part kept as "Proglog2.txt".
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Log above this many bytes is moved to "Proglog2.txt" before the next entry.
inline constexpr qint64 GranicaLogu = 200000;

// Appends one 7-line entry. Never throws and never stops the caller: a log that
// cannot be written loses the entry (a warning goes to stderr).
void ZapiszLog(const QString& tekst1, const QString& tekst2, const QString& tekst3) noexcept;
// The same at a given moment.
void ZapiszLog(const QString& tekst1, const QString& tekst2, const QString& tekst3, const QDateTime& chwila) noexcept;

// The bytes of one entry (code page 1250, CR LF).
QByteArray WpisLogu(const QString& tekst1, const QString& tekst2, const QString& tekst3, const QDateTime& chwila,
                    const QString& wersja);
