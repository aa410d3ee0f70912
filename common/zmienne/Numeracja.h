// Document numbers from a numbering pattern, and the NIP check.
#pragma once

#include <QDate>
#include <QString>

// The pattern filled for a number and a date. Tokens, each replaced at its first
// occurrence: "RRRR" year, "RR" its last two digits, "MMM" Roman month,
// "MM" month, "DD" day, a run of 3 to 10 "N" the number zero-padded to the run
// (never cut), "NN" the number as it is. A single "N" stays.
QString NumerWgWzorca(const QString& wzorzec, qint64 numer, const QDate& data);
// The same with the pattern chosen from the settings: the corrections' pattern
// only for a correction when corrections are numbered separately.
QString NumerWgWzorca(qint64 numer, bool korekta, const QDate& data, const QString& sytemNumeracji,
                      const QString& sytemNumeracjiKorekt, bool oddzielnaNumeracjaKorekt);

// A Polish NIP with a correct check digit; an empty NIP and any number holding
// a letter (a foreign one) pass too.
bool PoprawnyNIP(const QString& tekst);
