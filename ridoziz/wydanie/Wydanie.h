// Issuing the document in progress: the state the steps share with the field
// codes and other windows, the windows of other units the steps call, and the
// rules of the steps that need no window.
#pragma once

#include "Money.h"
#include "PozycjaDokumentu.h"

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

// Windows of other units the issue calls. Each is optional: an empty one does
// what the program can do without that window.
struct UslugiWydania {
    // Builds the after-correction lines of a correction in progress.
    std::function<void()> PrzeliczKorekte;
    // The register window reopened after a quick reprint; true when it handed
    // back a document to issue at once.
    std::function<bool()> OtworzRejestr;
    // Deletes the old page images.
    std::function<void()> CzyscWydruki;
    // Renders the document as page images from NumerStronyObrazu on; with an
    // address the pages are sent by e-mail. False when it failed.
    std::function<bool(const tessavo::wydruk::WidokDokumentu&, const QString& wzor, const QString& email)>
        WydrukGraficzny;
    // Prints one copy; `plikPDF` not empty: into that PDF file. Empty: the
    // kept printer through the print engine.
    std::function<void(const tessavo::wydruk::WidokDokumentu&, const QString& wzor, const QString& plikPDF)>
        DrukujKopie;
    // The PDF file of a print to PDF; empty when the user cancelled. Empty
    // function: a save dialog proposing `proponowany`.
    std::function<QString(const QString& proponowany)> WybierzPlikPDF;
};
UslugiWydania& UslugiWydaniaProgramu();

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
