// The taxpayer's street and town for the JPK files, read from the seller's
// one-line address, where the JPK data take their postal code from.
#pragma once

#include "Ustawienia.h"

#include <QString>

// A one-line Polish address taken apart: "ul. Długa 5/2, 80-001 Gdańsk" or,
// in the company register's reversed order, "80-001 Gdańsk, ul. Długa 5/2".
// Without a postal code the town cannot be told from the street: all empty.
struct CzesciAdresu {
    QString Ulica;        // without "ul." and without the number
    QString NrDomu;
    QString NrLokalu;     // after "/", "m." or "lok."
    QString Miejscowosc;  // after the postal code
};
CzesciAdresu RozbierzAdres(const QString& adres);

// Fills the empty street, house and flat numbers and town of `jpk` from the
// seller's address. Called where the JPK data are first made from the seller.
void UzupelnijAdresJPK(TUstawieniaJPK& jpk, const QString& adresSprzedawcy);
