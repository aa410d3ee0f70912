// A number edit in the program's format ("1 234,50"): holds its value exactly
// (money to 1/10000, quantities as typed), shows it with a fixed number of
// decimals, takes "," or "." from the keyboard and knows its range.
#pragma once

// Qt first: moc stumbles on <compare> reached before any Qt header
#include <QLineEdit>

#include "Money.h"

class PoleLiczbowe : public QLineEdit {
    Q_OBJECT
public:
    enum class Rodzaj { Kwota, Liczba };
    explicit PoleLiczbowe(Rodzaj rodzaj = Rodzaj::Kwota, QWidget* parent = nullptr);

    // Decimals shown and typed; `staleMiejsca` off shows a quantity without
    // trailing zeros ("2,5").
    void ustawFormat(int miejsc, bool tysiace, bool staleMiejsca = true);
    void ustawZakres(double min, double max);
    // An amount typed with more decimals than shown is rounded to them (half
    // away from zero) instead of having its further digits refused.
    void zaokraglajWpisane();
    double minimum() const { return min_; }
    double maksimum() const { return max_; }

    // The value; an empty or unfinished text ("-") counts as 0.
    tessavo::Money kwota() const { return kwota_; }
    double liczba() const { return liczba_; }
    // Programmatic changes emit no zmieniono().
    void ustawKwote(tessavo::Money m);
    void ustawLiczbe(double x);
    // The text is a number (or empty) within the range.
    bool poprawne() const;

signals:
    // The user changed the value by typing.
    void zmieniono();

private:
    void wpisano(const QString& tekst);
    void pokaz();

    Rodzaj rodzaj_;
    int miejsc_ = 2;
    bool tysiace_ = true;
    bool staleMiejsca_ = true;
    bool zaokraglaj_ = false;
    double min_ = -1e15, max_ = 1e15;
    tessavo::Money kwota_;
    double liczba_ = 0;
    bool czytelne_ = true;
};
