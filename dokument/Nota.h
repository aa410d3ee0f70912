// The correction note as a value and its file: 35 lines in code page 1250,
// each ended by CR LF (number, place, date, five lines of the issuer, of the
// recipient, the invoice's number and date, five lines of its seller, of its
// buyer, of the wording corrected and of the correct wording).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace tessavo {

inline constexpr int LiniiPlikuNoty = 35;
inline constexpr int WierszyPolaNoty = 5;

struct Nota {
    QString NumerNoty, Miejscowosc;
    QDate DataWystawienia;
    QStringList Wystawca, Odbiorca;  // at most five lines each
    QString NumerFaktury;
    QDate DataFaktury;
    QStringList Sprzedawca, Nabywca, Korygowana, Prawidlowa;
    friend bool operator==(const Nota&, const Nota&) = default;
};

// A note file that cannot be read or written; the text names the file (and
// the line) and is for the user.
class BladNoty : public std::runtime_error {
public:
    explicit BladNoty(const QString& tekst) : std::runtime_error(tekst.toStdString()), tekst_(tekst) {}
    const QString& tekst() const { return tekst_; }

private:
    QString tekst_;
};

// The file's bytes. A line a memo does not have is empty; a text that code
// page 1250 cannot hold throws BladNoty (it would come back changed).
QByteArray TekstPlikuNoty(const Nota& nota);

// Writes the file beside and renames it in, then reads it back: returns only
// when the file on disk holds the note. Throws BladNoty otherwise.
void ZapiszNote(const QString& sciezka, const Nota& nota);

// The whole file is checked before anything is returned: missing lines at the
// end are empty, but lines 3 and 15 must be dates "dd.MM.yyyy"; more than 35
// lines, a byte code page 1250 lacks or a control character make it foreign.
// Each memo comes back with exactly five lines.
Nota CzytajNote(const QString& sciezka);

}  // namespace tessavo
