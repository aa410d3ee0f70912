// The document header's arithmetic and texts, without windows: PLN values of
// a foreign-currency document, the printed currency lines, the issuer lines,
// the flag texts.
#pragma once

#include <QDate>
#include <QString>

#include "Money.h"

#include <functional>
#include <optional>

// The exchange-rate values a document is converted with.
struct KursWaluty {
    QDate Data;
    tessavo::Money Kurs;
    int Jednostka = 1;
    QString Tabela;
};
// Edits the date, rate, table and unit for a currency; false when cancelled.
using EdycjaKursuWaluty = std::function<bool(const QString& waluta, KursWaluty& kurs)>;
// The dialog itself is reached through the services context (Uslugi.h), as
// are the JPK_FA data, GTU and payer dialogs.

// ---- PLN conversion ------------------------------------------------------------------

// Converted when both settings are on and the trimmed currency is neither empty nor "PLN".
bool DokumentDoPrzeliczenia(bool walutowe, bool przeliczajNaPLN, const QString& waluta);

// The rate of the corrected document as read from its year's table.
struct DokumentKorygowany {
    std::optional<QString> Waluta;  // nullopt: no rate record found
    tessavo::Money Kurs;
    tessavo::Money Netto;
    tessavo::Money VAT;
};

struct PrzeliczenieNaPLN {
    bool Przeliczono = false;
    KursWaluty Kurs;
    tessavo::Money NettoPLN;
    tessavo::Money VATPLN;
    // " (kurs f.korygowanej: 4,1000)" for a correction
    QString Informacja;
    // not empty: show it as an error (the plain conversion stays)
    QString Blad;
};

// The conversion of a document with net `sumaNetto` and VAT `sumaVAT` issued
// on `dataWystawienia`; `korygowany` is given for a correcting document.
PrzeliczenieNaPLN PrzeliczNaPLN(bool walutowe, bool przeliczajNaPLN, const QString& waluta,
                                const QDate& dataWystawienia, tessavo::Money sumaNetto, tessavo::Money sumaVAT,
                                const std::optional<DokumentKorygowany>& korygowany,
                                const EdycjaKursuWaluty& edycja);

// The printed currency lines.
QString LiniaWartosciWaluty(tessavo::Money nettoPLN, tessavo::Money vatPLN, bool tylkoVAT);
QString LiniaTabeliWaluty(const KursWaluty& kurs, const QString& waluta, const QString& informacja, bool wydruk);

// ---- Texts of the header -------------------------------------------------------------

// The issuer lines are the field codes' own (PrzygotujLinieWystawcy in WidokDokumentu.h).

// Character 26 of the flag string: split payment (MPP).
inline constexpr int PozycjaMPP = 26;
bool SplitPaymentWFlagach(const QString& flagi);
// "1" or "0" written at character 26 when the string is long enough; else unchanged.
QString UstawSplitPaymentWFlagach(QString flagi, bool zaznaczony);

// "Upust: 2,5 %" when the hundredths of the discount are not zero, else empty.
// `zaokraglony` (a register take-over): shown when the discount x 100 rounds,
// halves to even, to a non-zero whole instead of truncating to one.
QString TekstUpustu(double upust, bool zaokraglony = false);
// Caption of the payer button.
QString NapisPrzyciskuPlatnika(const QString& nazwa1, bool odbiorca);
// The kind code of the invoice-kind combo text: up to its first ":".
QString RodzajZOpisu(const QString& opis);
