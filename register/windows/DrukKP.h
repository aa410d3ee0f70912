// "Druk KP" of the register window: a cash receipt for the current entry.
// The chooser lives with the main window and the statement printing with its
// own windows, so both come in from the caller.
#pragma once

#include "Money.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;
struct UslugiRejestru;

// What the chooser confirmed for a receipt.
struct WybranyKP {
    QString Wzor;     // full path of the template
    QString PlikPDF;  // empty: the system printer
};

struct UslugiKP {
    // The chooser of the kind "wzo" in the forms folder: in, the proposed
    // number and the entry's amount; out, what the user confirmed. nullopt on cancel.
    std::function<std::optional<WybranyKP>(QWidget* okno, const QString& katalogFormularzy, int64_t& numer,
                                           tessavo::Money& kwota)>
        WybierzFormularz;
    // Prints the chosen receipt for the entry `klucz` (OSTATWPLAT already
    // holds the amount); throws on failure.
    std::function<void(QWidget* okno, int rok, int64_t klucz, const WybranyKP& wybor, int64_t numer,
                       const QDate& data)>
        Drukuj;
};

// The print of the register window `okno` (a TfrmRejestrFaktur): the entry
// re-read from the view, into the PDF file when one is named; throws on failure.
void DrukujKPZOkna(QWidget* okno, int rok, int64_t klucz, const WybranyKP& wybor, int64_t numer, const QDate& data);

void bbtnDrukujKPClick(QWidget* okno, int rok, int64_t klucz, const UslugiKP& k);

// Fills the seam's "Druk KP" with the above.
void UstawDrukKP(UslugiRejestru& uslugi, UslugiKP k);
