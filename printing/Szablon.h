// A form template: its lines, split into fields at commas, and the typed
// readers of those fields.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace tessavo::wydruk {

// An error that stops a print run; the text is for the user.
class BladWydruku : public std::runtime_error {
public:
    explicit BladWydruku(const QString& tekst) : std::runtime_error(tekst.toStdString()), tekst_(tekst) {}
    const QString& tekst() const { return tekst_; }

private:
    QString tekst_;
};

// A field that should hold a whole number and does not.
class BladLiczbySzablonu : public BladWydruku {
public:
    BladLiczbySzablonu(const QString& plikSzablonu, int nrWiersza, int nrPola, const QString& tekst);
    const QString plik;
    const int wiersz;  // from 1
    const int pole;    // from 0 (the command)
    const QString wartosc;
};

class Szablon {
public:
    // Reads the file (code page 1250, or UTF-8 after a BOM; CR LF or LF).
    // Throws BladWydruku naming the file when it cannot be read.
    static Szablon wczytaj(const QString& sciezka);
    Szablon(QString sciezka, QStringList linie) : sciezka_(std::move(sciezka)), linie_(std::move(linie)) {}

    const QString& sciezka() const { return sciezka_; }
    const QStringList& linie() const { return linie_; }
    // Portrait when some line, upper-cased as a whole, is "PRT".
    bool pionowo() const;

private:
    QString sciezka_;
    QStringList linie_;
};

// One template line split into fields: field n lies between the n-th and the
// (n+1)-th comma; a missing field is empty.
class LiniaSzablonu {
public:
    LiniaSzablonu(const Szablon& szablon, int indeks);

    const QString& pole(int n) const;
    // Field 0 upper-cased.
    QString polecenie() const { return pole(0).toUpper(); }
    // A whole number (blanks around it allowed); anything else throws
    // BladLiczbySzablonu naming the file, the line and the field.
    int liczba(int n) const;
    int numer() const { return indeks_ + 1; }

private:
    const Szablon* szablon_;
    int indeks_;
    QStringList pola_;
};

}  // namespace tessavo::wydruk
