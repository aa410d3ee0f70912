/*
 * Loads a form template and gives typed access to its comma-separated fields. A Szablon holds the
 * lines, and a LiniaSzablonu splits one of them and keeps a pointer back for error messages, so
 * the template must outlive it. Failures are thrown as BladWydruku or its subclass.
 */
#include "Szablon.h"

#include "PlikiTekstowe.h"

#include <limits>

namespace tessavo::wydruk {

BladLiczbySzablonu::BladLiczbySzablonu(const QString& plikSzablonu, int nrWiersza, int nrPola, const QString& tekst)
    : BladWydruku(QStringLiteral("Błąd w formularzu %1: wiersz %2, pole %3 - \"%4\" nie jest liczbą całkowitą.")
                      .arg(plikSzablonu)
                      .arg(nrWiersza)
                      .arg(nrPola)
                      .arg(tekst)),
      plik(plikSzablonu), wiersz(nrWiersza), pole(nrPola), wartosc(tekst)
{
}

Szablon Szablon::wczytaj(const QString& sciezka)
{
    std::optional<QStringList> linie = CzytajLinie(sciezka);
    if (!linie) throw BladWydruku(QStringLiteral("Nie można odczytać formularza %1.").arg(sciezka));
    return Szablon(sciezka, std::move(*linie));
}

bool Szablon::pionowo() const
{
    // The whole line has to match, so "prt" counts but "PRT," or "PRT " does not.
    for (const QString& l : linie_)
        if (l.toUpper() == u"PRT") return true;
    return false;
}

LiniaSzablonu::LiniaSzablonu(const Szablon& szablon, int indeks)
    : szablon_(&szablon), indeks_(indeks), pola_(szablon.linie().at(indeks).split(u','))
{
}

const QString& LiniaSzablonu::pole(int n) const
{
    static const QString pusty;
    return (n >= 0 && n < pola_.size()) ? pola_.at(n) : pusty;
}

int LiniaSzablonu::liczba(int n) const
{
    const QString t = pole(n).trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) ++i;
    bool ok = i < t.size();
    // Checks the digits itself, so "+12" and " -3 " pass while "1.5", "-" and an empty field fail.
    for (qsizetype j = i; ok && j < t.size(); ++j) ok = t.at(j) >= u'0' && t.at(j) <= u'9';
    if (ok) {
        bool zakres = false;
        const qlonglong v = t.toLongLong(&zakres);
        // Parsed as 64 bits first, so a number too large for int is reported as an error and not
        // cut.
        if (zakres && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return int(v);
    }
    throw BladLiczbySzablonu(szablon_->sciezka(), numer(), n, pole(n));
}

}  // namespace tessavo::wydruk
