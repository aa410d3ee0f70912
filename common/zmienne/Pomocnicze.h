// Small text, date and code helpers shared by the whole program.
#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <stdexcept>

// n blanks (n below 0 gives an empty text).
QString Spacje(int n);
// n copies of the character.
QString PowtorzZnak(QChar znak, int n);
// Negative values become 0.
qint64 NieUjemna(qint64 wartosc);
// Decimal text left-padded with "0" to the width; a longer text stays whole
// (a minus sign counts as a character, so callers pass no negatives).
QString UzupelnijZerami(qint64 liczba, int szerokosc);
// Mode "L": padded with blanks on the right and cut to the width.
// Mode "R": right-aligned, the last `szerokosc` characters.
QString DopasujDoSzerokosci(const QString& tekst, const QString& tryb, int szerokosc);

// Trims leading blanks of `tekst`, returns the part before the first
// separator and leaves in `tekst` what follows that separator; without a
// separator returns the whole (trimmed-left) text and empties `tekst`.
QString WytnijElement(QString& tekst, QChar separator);

// 1-based position of the last `znak` in `tekst`; 0 for an empty text,
// length + 1 when absent.
int OstatniaPozycja(const QString& znak, const QString& tekst);

struct TrzyLinie {
    QString linia1, linia2, linia3;
};
// Splits a long name into lines of at most 40 characters at blanks; the
// third line takes whatever remains.
TrzyLinie PodzielNaTrzyLinie(const QString& tekst);

// Removes every U+00A0 (the thousands separator of the program's numbers).
QString UsunTwardeSpacje(const QString& tekst);
QString TylkoCyfry(const QString& tekst);            // 0-9
QString TylkoLiteryICyfry(const QString& tekst);     // 0-9, A-Z, a-z
QString TylkoLitery(const QString& tekst);           // A-Z, a-z
QString TylkoWielkieLitery(const QString& tekst);    // A-Z and the 9 Polish capitals
// Blank, 0-9, A-Z, a-z or one of the 18 Polish letters.
bool PoprawnyZnak(QChar znak);
// Not blank after trimming and made only of characters PoprawnyZnak accepts.
bool PoprawnaNazwa(const QString& tekst);
// Without "-" and blanks (account numbers, NIP).
QString BezMyslnikowISpacji(const QString& tekst);

int DzienDaty(const QDate& data);
int MiesiacDaty(const QDate& data);
int RokDaty(const QDate& data);
// 0 for a month outside 1..12.
int DniWMiesiacu(int miesiac, int rok);
// "YYYYMMDD"
QString DataRRRRMMDD(const QDate& data);
// "marzec 2024"
QString MiesiacSlownie(const QDate& data);

// A text that cannot be read as a date.
class BladKonwersjiDaty : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Last day of the month named in the text ("luty 2024" -> 29.02.2024).
// Throws BladKonwersjiDaty when the text has no month name or no year.
QDate DataZMiesiacaSlownie(const QString& tekst);
// "I".."XII"; empty for any other value.
QString MiesiacRzymski(int miesiac);

// Forms folder for a document date-time: the program folder up to
// 01.01.2011 00:00, then "form2011/", after 01.01.2013 00:00 "form2013/".
// `katalogProgramu` ends with '/'.
QString UstalKatalogFormularzy(const QDateTime& chwila, const QString& katalogProgramu);

// The number written with the digits MMDDhhmmss of the moment (no leading zero).
qint64 ZnacznikCzasu(const QDateTime& chwila);
qint64 ZnacznikCzasu();

// "PLN" for an empty or "***" code, else the code unchanged.
QString WalutaLubPLN(const QString& kod);
// The code; "PLN" when empty; "**PLN**" for "***".
QString OpisWaluty(const QString& kod);
// Combo text of a JPK_FA invoice kind; an unknown kind is changed to "VAT".
QString OpisRodzajuRidoziz(QString& kod);
// "GTU_01; GTU_05; MPP; " ... for the positions of the flag text holding "1".
QString ListaKodowGTU(const QString& flagi);
// "TAK" for "1", "-" otherwise.
QString TakLubMyslnik(const QString& tekst);
// The code (trimmed, any case) is one of ListaKrajow's codes.
bool JestKrajemUE(const QString& kod);
