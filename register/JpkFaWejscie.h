// The input of the JPK_FA converter: JPKFA.txt and the tables JPKFA_FA.dbf and
// JPKFA_WI.dbf in the data folder, made from the register entries of a month
// or a quarter, with the report of missing data in the working folder.
// Windowless: the country question comes in as a function, the rest of what
// the window must show comes back as data.
#pragma once

#include "Money.h"
#include "Rejestr.h"
#include "Ustawienia.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

inline const QString PlikNaglowkaJPKFA = QStringLiteral("JPKFA.txt");
inline const QString TabelaFakturJPKFA = QStringLiteral("JPKFA_FA.dbf");
inline const QString TabelaWierszyJPKFA = QStringLiteral("JPKFA_WI.dbf");
inline const QString SzablonFakturJPKFA = QStringLiteral("JPKFA_FA");  // program folder, no extension
inline const QString SzablonWierszyJPKFA = QStringLiteral("JPKFA_WI");
inline const QString RaportBledowJPKFA = QStringLiteral("Raport_błędów_JPK_FA.txt");

// The texts the window shows around the run.
QString PytanieOtwarciaBledowJPKFA();
QString PytanieMimoBledowJPKFA();
inline const QString TekstNieutworzonegoJPKFA = QStringLiteral("Plik JPK FA nie został utworzony");

struct ParametryJPKFA {
    int Rok = 0;
    int Miesiac = 1;             // the month, or any month of the quarter
    bool Kwartalny = false;      // the three months of Miesiac's quarter
    int CelZlozeniaFa = 1;
    QString PlikJPKFA;           // line 1: where the converter writes
    QString WalutaWidoku;        // WALUTA of the view's current entry (line 18)
    TUstawieniaJPK Podatnik;
};

struct WynikJPKFA {
    int Faktury = 0;
    int Wiersze = 0;
    tessavo::Money Brutto;       // rounded to two places
    tessavo::Money Netto;
    QString PlikNaglowka, PlikFaktur, PlikWierszy;   // full paths written
    QString RaportBledow;        // empty when nothing was missing
    QStringList Bledy;           // the report's messages
    QStringList BledneDaty;      // one error box per entry with an impossible issue date
    QString KatalogJPK;          // the folder of the XML path, for the next run
};

// A failure that ends the run (a locked or damaged table, a missing template,
// a value too long for its field): Polish,
// names the file, or the document and the field. Earlier input files stay whole,
// or, when writing fails while the new files are put in place, no JPKFA.txt is
// left, and no converter takes the tables.
class BladWejsciaJPKFA : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Asks the user for the buyer country of a document the NIP does not tell;
// `opis` is the question. Empty when cancelled.
using WyborKrajuJPKFA = std::function<QString(const QString& opis)>;

// Writes the three input files (under temporary names, renamed into place
// together) and the report (deleted first). Entries in issue-date order;
// self-billing entries ("***") left out when Podatnik.NieDodawajSamofaktDoJPKFA.
// Throws BladWejsciaJPKFA.
WynikJPKFA UtworzWejscieJPKFA(const UstawieniaRejestru& u, const ParametryJPKFA& p, const WyborKrajuJPKFA& wybierzKraj);

// WALUTA of the entry `klucz` of year `rok`; empty when it is not there.
QString WalutaWpisuJPKFA(const UstawieniaRejestru& u, int rok, int64_t klucz);

// The buyer country and number of a register NIP: a known EU prefix goes to
// the country and the rest (letters and digits) stays the number; a valid
// Polish NIP has no country; otherwise the user must be asked (Zapytaj).
struct KrajNabywcyJPKFA {
    bool Zapytaj = false;
    QString P_5A, P_5B;
};
KrajNabywcyJPKFA KrajNabywcy(const QString& nip);
