// Totals of the register view, the month's profit and the sum of the
// documents in one foreign currency.
#pragma once

#include "Money.h"
#include "RokRejestru.h"

#include <QString>
#include <optional>

// Counted in the totals: not "FP"; currency empty or "PLN", or "***" with Sum3Stars.
bool LiczonyWSumach(const UstawieniaRejestru& u, const WpisRejestru& w);
// The currency part of the rule above ("FP" entries pass).
bool WalutaLiczona(const UstawieniaRejestru& u, const WpisRejestru& w);

// Totals of every readable row of the view (kept by the view with its rows).
SumyRejestru PoliczSumy(WidokRejestru& w);

// The month's profit: net total of the view minus ILOSC x ZAKUP of the items
// of every entry passing the currency rule ("FP" entries included). Writes
// "zerowe ceny zakupu.txt" in u.KatalogRoboczy (UTF-8, CR LF) with a line per
// item whose purchase price is 0.
struct ZyskMiesiaca {
    tessavo::Money Zysk;
    tessavo::Money SumaZakupu;
    bool ZeroweCenyZakupu = false;
};
inline const QString PlikZerowychCen = QStringLiteral("zerowe ceny zakupu.txt");
ZyskMiesiaca SumaZyskow(WidokRejestru& w, const SumyRejestru& sumy);
// "Suma zysków za marzec 2024 wynosi" for the dialog.
QString TekstOkresuZysku(int miesiac, int rok);

// Sum of the view's entries in the currency of row `wiersz`; nullopt when its
// currency is empty or "PLN" (the window says TekstWskazDokumentWaluty).
struct SumaWaluty {
    QString Waluta;
    tessavo::Money Netto, Brutto;
};
std::optional<SumaWaluty> ObliczSumeWaluty(WidokRejestru& w, size_t wiersz);
inline const QString TekstWskazDokumentWaluty = QStringLiteral("Proszę wskazać dowolny dokument w OBCEJ walucie.");
// Caption "Suma dokumentów EUR" and text "Suma netto = ... EUR\r\nSuma brutto = ... EUR".
QString TytulSumyWaluty(const SumaWaluty& s);
QString TekstSumyWaluty(const SumaWaluty& s);
