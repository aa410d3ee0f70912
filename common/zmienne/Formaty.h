// The program's own date and number formats, whatever the system locale:
// dates "dd.MM.yyyy", decimal ",", thousands separator U+00A0.
#pragma once

#include "Money.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <optional>

inline constexpr QChar SeparatorTysiecy{0x00A0};
inline constexpr QChar SeparatorDziesietny{u','};

// "05.03.2024"; empty for an invalid date.
QString FormatujDate(const QDate& data);
// Exactly "dd.MM.yyyy" (outer blanks aside) and a real date, else nullopt.
std::optional<QDate> CzytajDate(const QString& tekst);

// "1 234,50" with U+00A0 between thousands; `miejsc` decimals (0..4 for money),
// halves away from zero.
QString FormatujLiczbe(tessavo::Money kwota, int miejsc = 2, bool tysiace = true);
// A floating value the same way; up to 4 decimals it is rounded as money is
// (2.345 -> "2,35"), beyond that as the nearest decimal text.
QString FormatujLiczbe(double x, int miejsc = 2, bool tysiace = true);

// Accepts blanks and U+00A0 between thousands and "," or "." as the decimal mark.
// Money: exact, at most 4 decimals. Empty or malformed text gives nullopt.
std::optional<tessavo::Money> CzytajKwote(const QString& tekst);
std::optional<double> CzytajLiczbe(const QString& tekst);
