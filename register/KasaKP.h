// Issue of a cash receipt (KP) for one register entry: the receipt number
// from the counter "NumerKP.txt", held for this workstation from the number
// read to the number stored, the amount stored in OSTATWPLAT of the entry and
// the print. Plain logic: the chooser, the date dialog and the printer come in
// PytaniaKP.
#pragma once

#include "Money.h"
#include "Rejestr.h"
#include "UtrzymanieRejestru.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

inline const QString TekstKPZajety = QStringLiteral("Dowód KP jest właśnie wystawiany na innym stanowisku.");
inline const QString TekstKPKorekta = QStringLiteral("Nie można wystawić KP do korekty.");
inline const QString TytulKPKorekta = QStringLiteral("Niepoprawna operacja");

struct PytaniaKP {
    // The form chooser: in, the proposed number (the one read + 1) and the
    // entry's OSTATWPLAT; out, what the user confirmed. False on cancel.
    std::function<bool(int64_t& numer, tessavo::Money& kwota)> WybierzFormularz;
    // The receipt date (in, a null date: the caller starts from its own); false on cancel.
    std::function<bool(QDate& data)> PodajDate;
    // Prints the receipt once OSTATWPLAT holds the amount; throws on failure.
    std::function<void(int64_t numer, const QDate& data, tessavo::Money kwota)> Drukuj;
};

struct WynikKP {
    enum class Stan {
        Wydrukowano,
        Anulowano,   // the chooser or the date cancelled: the counter holds the number read
        Zajety,      // another workstation holds the counter: nothing changed
        Korekta,     // a negative gross: nothing changed
        BrakWpisu,   // the entry is gone or changed elsewhere: nothing printed
        Blad,        // a damaged table or counter file: nothing written
    };
    Stan stan = Stan::Anulowano;
    QString Tekst;       // the message to show (empty for Wydrukowano and Anulowano)
    QString Tytul;
    int64_t Numer = 0;   // the printed receipt's number
    tessavo::Money Kwota;
    QDate Data;
};

// The whole "Druk KP" flow for the selected entry of the year `rok`, taken
// before anything ran and re-checked under the register lock when OSTATWPLAT
// is written. The counter holds the receipt's number before it is printed, so
// a program stopped while printing never gives that number again; a failure
// of the print puts the number read back and is rethrown.
WynikKP WystawKP(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const PytaniaKP& p);
