// The correction note the note print and preview tests fill their forms with:
// every box and both texts filled, Polish letters in the names.
#pragma once

#include "Nota.h"

#include <QDate>

inline tessavo::Nota PrzykladowaNota()
{
    tessavo::Nota n;
    n.NumerNoty = "NK/7/2026";
    n.Miejscowosc = "Zielonka";
    n.DataWystawienia = QDate(2026, 12, 15);
    n.Wystawca = {"Alfa Handel", "ul. Długa 5", "NIP 1234563218"};
    n.Odbiorca = {"Beta Serwis", "ul. Żółta 2", "NIP 5260001246"};
    n.NumerFaktury = "FV 12/2026";
    n.DataFaktury = QDate(2026, 12, 1);
    n.Sprzedawca = {"Gamma Sprzedaż", "ul. Polna 1"};
    n.Nabywca = {"Delta Zakupy", "ul. Leśna 3"};
    n.Korygowana = {"Nabywca: Delta SA"};
    n.Prawidlowa = {"Nabywca: Delta Zakupy"};
    return n;
}
