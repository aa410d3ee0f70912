// The document header's arithmetic and texts, without windows: PLN values of
// a foreign-currency document, the printed currency lines, the yearly
// exchange-rate table WltExt<YY>.dbf, the issuer lines, the flag texts.
#pragma once

#include <QDate>
#include <QString>

#include "Money.h"

#include <functional>
#include <optional>

// ---- Seams to dialogs of later issues ----------------------------------------------

// The exchange-rate values a document is converted with.
struct KursWaluty {
    QDate Data;
    tessavo::Money Kurs;
    int Jednostka = 1;
    QString Tabela;
};
// Edits the date, rate, table and unit for a currency; false when cancelled.
using EdycjaKursuWaluty = std::function<bool(const QString& waluta, KursWaluty& kurs)>;
// The installed rate dialog (default: cancelled); returns the one it replaces.
EdycjaKursuWaluty UstawEdytujKursWaluty(EdycjaKursuWaluty f);
bool EdytujKursWaluty(const QString& waluta, KursWaluty& kurs);

// JPK_FA data dialogs part 1 and 2, the GTU dialog and the payer dialog edit
// the values of the document in Ustawienia in place (the JPK_FA check boxes in
// Ustawienia.Kontrolki.JPKFA, the markers in Ustawienia.Kontrolki.JPK and
// jpk_GTU); false when cancelled (the default).
using EdycjaDanychDokumentu = std::function<bool()>;
EdycjaDanychDokumentu UstawEdytujDaneJpkFA1(EdycjaDanychDokumentu f);
EdycjaDanychDokumentu UstawEdytujDaneJpkFA2(EdycjaDanychDokumentu f);
EdycjaDanychDokumentu UstawEdytujKodyGTU(EdycjaDanychDokumentu f);
EdycjaDanychDokumentu UstawEdytujPlatnika(EdycjaDanychDokumentu f);
bool EdytujDaneJpkFA1();
bool EdytujDaneJpkFA2();
bool EdytujKodyGTU();
bool EdytujPlatnika();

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

// ---- WltExt<YY>.dbf ----------------------------------------------------------------

// "WltExt24.dbf" for 2024.
QString NazwaPlikuWltExt(int rok);
// Creates the year's table in `folderDanych` from the program folder's
// template "wltext" (from the layout in code when the template is missing) and
// its index when missing.
void UtworzPlikWltExt(const QString& folderDanych, const QString& folderProgramu, int rok);

struct RekordKursu {
    int Klucz = 0;
    QDate Data;
    QString Waluta;
    tessavo::Money Kurs;
    int Jednostka = 1;
    QString Tabela;
    tessavo::Money NettoPLN;
    tessavo::Money VATPLN;
};
// Appends a rate record to the table of `rokRejestru` (created when needed).
void DopiszKursWaluty(const QString& folderDanych, const QString& folderProgramu, int rokRejestru,
                      const RekordKursu& r);
// The last record of the key in the table of `rok`; nullopt when none.
// A missing table is an open failure (thrown).
std::optional<RekordKursu> CzytajKursWltExt(const QString& folderDanych, int rok, int klucz);

// ---- Texts of the header -------------------------------------------------------------

struct LinieWystawcy {
    QString Linia1, Linia2, Linia3;
};
LinieWystawcy PrzygotujLinieWystawcy(const QStringList& nazwy, const QString& adres, const QString& nip,
                                     int szerokosc);

// Character 26 of the flag string: split payment (MPP).
inline constexpr int PozycjaMPP = 26;
bool SplitPaymentWFlagach(const QString& flagi);
// "1" or "0" written at character 26 when the string is long enough; else unchanged.
QString UstawSplitPaymentWFlagach(QString flagi, bool zaznaczony);

// "Upust: 2,5 %" when the hundredths of the discount are not zero, else empty.
QString TekstUpustu(double upust);
// Caption of the payer button.
QString NapisPrzyciskuPlatnika(const QString& nazwa1, bool odbiorca);
// The kind code of the invoice-kind combo text: up to its first ":".
QString RodzajZOpisu(const QString& opis);
