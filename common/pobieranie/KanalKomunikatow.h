// The maker's message feed: a list of entries, each valid for a span of days,
// and one text file per message.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <string>

// The id of the last list entry whose span encloses `dzis`; empty when none.
// Only ids of 16 to 64 letters, digits, "_" and "-" count: an id names a file.
QString WybierzKomunikat(const QByteArray& lista, QDate dzis);

// A message is shown when its first line starts with "***".
bool ZaznaczonyDoPokazania(const QByteArray& tresc);
// The message as the shown file keeps it: the text files of the program are
// code page 1250 unless they start with a UTF-8 BOM, so a message whose bytes
// are valid UTF-8 (and not plain ASCII) gets the BOM; anything else is taken
// as code page 1250, as it stands.
QByteArray TrescDoPokazania(const QByteArray& tresc);

// `adres` is the feed's folder; empty asks nothing. The list is kept in
// `katalogRoboczy`/NrKomunikatu.txt.
QString PobierzNumerKomunikatu(const QString& adres, const QString& katalogRoboczy, QDate dzis,
                               const std::string& proxy = {});

// Fetches message `id` once into `katalogRoboczy`/komunikaty; when its first
// line starts with "***" it becomes komunikaty/komunikat.txt, the one shown.
// A failed download leaves no file, so the message is asked again next time.
void PobierzKomunikat(const QString& adres, const QString& katalogRoboczy, const QString& id,
                      const std::string& proxy = {});
