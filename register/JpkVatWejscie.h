// The input of the JPK_VAT / JPK_V7 converters: JPKVAT.txt and the two tables
// JPKVATSprzed.dbf and JPKVATZakupy.dbf in the data folder, made from a whole
// month of the register, with the two reports for the user in the working
// folder. Windowless: every message the window must show comes back as data.
#pragma once

#include "Money.h"
#include "Rejestr.h"
#include "Ustawienia.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

// Converter names the JPK dialog chooses from.
bool JestProgramemJPKV7(const QString& program);   // telmarim1, telmarik1, telmarim2, telmarik2
bool JestProgramemJPKVAT(const QString& program);  // telmari2, telmari3

// The version warnings for the period (each is one warning box " OSTRZEŻENIE";
// the run goes on). Empty when the converter fits the period.
QStringList OstrzezeniaWersjiJPK(const QString& program, int rok, int miesiac);

// What the run reads beside the register settings: the taxpayer data of [JPK],
// OdwroconeSamofakt of [Ustawienia] and the contractors' folder.
struct DaneWejsciaJPK {
    TUstawieniaJPK Podatnik;
    bool OdwroconeSamofakt = false;
    QString KatalogKontrahentow;
};
// The same from the program's settings and folders (for the window).
DaneWejsciaJPK DaneWejsciaJPKProgramu();

// Names of the files the run writes.
inline const QString PlikNaglowkaJPKVAT = QStringLiteral("JPKVAT.txt");
inline const QString TabelaSprzedazyJPKVAT = QStringLiteral("JPKVATSprzed.dbf");
inline const QString TabelaZakupowJPKVAT = QStringLiteral("JPKVATZakupy.dbf");
inline const QString SzablonJPKVAT = QStringLiteral("JPKVATSprzed");   // program folder, no extension
inline const QString RaportBledowJPKVAT = QStringLiteral("Raport_błędów_JPK_VAT.txt");
inline const QString RaportOstrzezenJPKVAT = QStringLiteral("Raport_błędów_JPK_VAT z deklaracją.txt");

// The texts the window shows around the run.
inline const QString TekstBlednejDatyJPK = QStringLiteral("Błędny zapis w rejestrze. Proszę go usunąć.");
inline const QString TekstNieutworzonegoJPK = QStringLiteral("Plik JPK NIE został utworzony");
// The closing information box (caption " INFORMACJA") when documents were left out.
QString TekstPominietychWalut();
// The report questions, in order: errors (Zapytaj, then ZapytajDomyslnieNie),
// then warnings (the same pair); the second answer decides when both exist.
QString PytanieOtwarciaBledowJPK();
QString PytanieMimoBledowJPK();
QString PytanieOtwarciaOstrzezenJPK();
QString PytanieMimoOstrzezenJPK();

// The outcome of one run. The boxes the window shows, in this order: each of
// `Komunikaty` as it comes (Rodzaj tells which box), then TekstPominietychWalut()
// when `PominietoWaluty`, then the report questions.
struct KomunikatJPK {
    enum class Rodzaj { Blad, Ostrzezenie };
    Rodzaj Typ = Rodzaj::Blad;
    QString Tekst;
};
struct WynikWejsciaJPK {
    int WierszeSprzedazy = 0;
    int WierszeZakupow = 0;
    tessavo::Money VATSprzedazy;         // rounded to two places
    tessavo::Money VATZakupow;
    QString PlikNaglowka;                // full paths of what was written
    QString PlikSprzedazy;
    QString PlikZakupow;                 // empty when there is no purchase row
    QString RaportBledow;                // empty when no error report was written
    QString RaportOstrzezen;             // empty when no warning report was written
    bool PominietoWaluty = false;        // a foreign-currency document without a rate was left out
    QStringList PominieteDokumenty;      // their numbers
    std::vector<KomunikatJPK> Komunikaty;  // per-document boxes: invalid date, missing contractor, skipped currency
    QString KatalogJPK;                  // the folder of the XML path, for the next run
};

// A failure that ends the run (a locked or damaged table, a missing template,
// a value too long for its field): the message is Polish and names the file,
// or the document and the field. The input files of an earlier run stay whole,
// or, when writing fails while the new files are put in place, no JPKVAT.txt
// is left, and no converter takes the tables.
class BladWejsciaJPK : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the input files for the whole month `miesiac` of `rok` (every entry of
// N_reje<YY>.dbf of that month, in issue-date order, whatever filter the window
// shows) for the converter `program`, with `plikXML` as line 1. The three files
// are written under temporary names and renamed into place together; the
// reports are rewritten (deleted first). Throws BladWejsciaJPK.
WynikWejsciaJPK UtworzWejscieJPKVAT(const UstawieniaRejestru& u, int rok, int miesiac, const QString& program,
                                    const QString& plikXML, const DaneWejsciaJPK& dane);

// The whole/hundredths lines of a total already rounded to two places:
// -0.50 -> "-0", "50"; 1234.50 -> "1234", "50".
struct PodzialKwotyJPK {
    QString Calosci;
    QString Setne;
};
PodzialKwotyJPK PodzielKwoteJPK(tessavo::Money kwota);
