// Issuing the document in progress: the state the steps share with the field
// codes and other windows, the windows of other units the steps call, and the
// rules of the steps that need no window.
#pragma once

#include "Money.h"
#include "PozycjaDokumentu.h"
#include "Uslugi.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tessavo::wydruk {
struct WidokDokumentu;
}

// The document is an advance invoice (the note dialog offers the advance block).
extern bool FakturaZaliczkowa;
// Paid in full in cash: the field code of the cash remark prints it.
extern bool ZaplaconoGotowka;
// The last number issued, printed by the attachment code.
extern qint64 NumerDoZalacznika;
extern QString NumerRecznyDoZalacznika;
// Page counter of the page images.
extern int NumerStronyObrazu;
// Quick reprint from the register: a taken number prints without asking.
extern bool SzybkiWydruk;
// Numbers of the earlier advance invoices of a final invoice.
extern QString NumeryFakturZaliczkowych;

// The windows of other units the issue calls are in the services context
// (UslugiWydania in Uslugi.h).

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

// A file name for a document number ("12/2024" -> "12_2024.pdf").
QString NazwaPlikuPDF(const QString& numer);
