// The rules of the steps that need no window.
#pragma once

#include "Money.h"
#include "PozycjaDokumentu.h"
#include "Uslugi.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// ---- Rules of the steps -----------------------------------------------------------

// The split-payment question is due: VAT and gross above 15 000.00 (the PLN
// values for a foreign currency), the box not yet checked.
bool PytacOPodzielonaPlatnosc(const QString& waluta, tessavo::Money nettoPLN, tessavo::Money vatPLN,
                              tessavo::Money sumaVAT, tessavo::Money sumaBrutto, bool zaznaczona);

// "fkt", "fkk", "rch" or "rck".
QString RodzajDokumentu(bool zwolnionyzVAT, bool korekta);

// Wording of the copies: the first copy, then every following one.
struct TekstyKopii {
    QString Pierwsza, PierwszaAng, Kolejna, KolejnaAng;
};
TekstyKopii TekstyKopiiWydruku(const QDate& dataWystawienia, int iloscKopii);
TekstyKopii TekstyKopiiEmail(const QDate& dataWystawienia);

// The message for the first line whose VAT code no total counts; nullopt when
// every line's code is known.
std::optional<QString> BladStawkiPozycji(const std::vector<PozycjaDokumentu>& pozycje);

// The template prints a document without a number: "nn" (lower case) stands
// as a word of its own in its file name, as in "WZ (nn).fkt"; "Inna.fkt" or
// "dzienny" merely hold the letters.
bool WzorBezNumeru(const QString& plik);

// A file name for a document number ("12/2024" -> "12_2024.pdf").
QString NazwaPlikuPDF(const QString& numer);
