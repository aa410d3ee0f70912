// Payment QR of printed documents: the text "KodQR.txt" and its bitmap
// "KodQR.bmp" in the working folder, placed on the page by the templates.
#pragma once

#include "Money.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The one line of payment data (without its line end). nullopt for a gross
// total not above zero: there is nothing for the buyer to pay.
std::optional<QString> TekstKodQR(const QString& nip, const QString& nazwa, const QString& konto,
                                  const QString& waluta, tessavo::Money kwota, const QString& numerDokumentu);

// Builds both files anew; true when the bitmap was made. For a total not
// above zero only the old files are removed.
bool UtworzKodQR(const QString& nip, const QString& nazwa, const QString& konto, const QString& waluta,
                 tessavo::Money kwota, const QString& numerDokumentu);

// "KodQR.txt": the text as its one line (code page 1250, CR LF). False when
// the file cannot be written.
bool ZapiszTekstQR(const QString& tekst);
// Removes "KodQR.txt" and "KodQR.bmp" in any letter case.
void UsunPlikiQR();
// Renders base + ".txt" into base + ".bmp": 10 x 10 pixels a module, quiet
// zone of 4 modules. Nothing happens without the text file. The symbol holds
// the file's text, line end included, as UTF-8.
bool UtworzBitmapeQR(const QString& bazaSciezki);
// The whole file; nullopt when it cannot be read.
std::optional<QByteArray> CzytajPlikBajtowo(const QString& sciezka);
