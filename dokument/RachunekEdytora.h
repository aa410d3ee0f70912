// The item editor's values and arithmetic without its window: prices net and
// gross, quantity, discount, the line's net and gross value, the gross
// correction, VAT on the margin and the JPK VAT code of a rate. The dialog
// only moves these values in and out of its edits.
#pragma once

#include "Money.h"

#include <QString>

// The values the editor exchanges with its caller: a line of the document
// (the main window's line buffer) or a record of the goods file.
struct BuforPozycji {
    QString Towar1, Towar2, Towar3;
    QString Kategoria;
    QString SWW;
    QString JM;
    QString VAT;
    double Upust = 0;           // percent
    tessavo::Money Netto1;      // price I (goods JEDN_NETT1; not kept in a line)
    tessavo::Money Netto2;      // price II: the line's C_JEDN_NET, goods JEDN_NETT2
    tessavo::Money WNetto;      // the line's net value
    tessavo::Money Zakup;       // unit purchase price
    tessavo::Money Tluszcz;
    double Ilosc = 1;
    bool ESI = false;           // take the quantity off stock / keep stock of the goods
    double Stan = 0;            // stock level of the goods record
    qint64 KodTowaru = 0;       // KOD of the goods record, 0 = none
    tessavo::Money KorekBrut;   // gross correction
    QString Rodzaj;             // "T" goods, "U" service
    QString KodJPK;
};

struct UstawieniaEdytora {
    int CenaIloscMiejsc = 2;
    bool ZaokraglajWartoscNetto = true;
    bool ZwolnionyzVAT = false;
};

class RachunekEdytora {
public:
    explicit RachunekEdytora(const UstawieniaEdytora& u = {}) : u_(u) {}

    tessavo::Money Cena1, Brutto1;  // price group I
    tessavo::Money Cena2, Brutto2;  // price group II (the line's unit price)
    double Ilosc = 1;
    double Upust = 0;
    QString Stawka;
    tessavo::Money Zakup;

    tessavo::Money WartoscNetto;         // "Wartość netto"
    tessavo::Money WartoscBrutto;        // the gross value shown; the user may overtype it
    tessavo::Money RealnaWartoscBrutto;  // the computed gross value
    tessavo::Money KorektaWartosciBrutto;
    tessavo::Money KwotaUpustu;
    bool StopOblicz = false;

    const UstawieniaEdytora& ustawienia() const { return u_; }
    // Percent of the rate; 0 for a seller outside VAT and codes without digits.
    int stawka() const;

    // Every computed value from prices, quantity, discount and rate (not while StopOblicz).
    void Przelicz();
    // Quantity, discount or price II changed: the correction in force is dropped.
    void ZmianaIlosciUpustuLubCeny2();
    void ZmianaCeny1();
    void ZmianaStawki();
    // "oblicz" of group I and II: the net price from the gross one.
    void Oblicz1();
    void Oblicz2();
    // "Licz VAT/brutto od marży": VAT charged on price minus purchase price only.
    void LiczOdMarzy();
    // The gross correction the editor returns.
    tessavo::Money KorektaBrutto() const { return WartoscBrutto - RealnaWartoscBrutto; }

private:
    tessavo::Money NettoZCeny() const;
    UstawieniaEdytora u_;
};

// JPK VAT code of a rate code: "oo" K_31, "zw" K_10, "0" K_13, "5" K_15,
// "7"/"8" K_17, "22"/"23" K_19, else empty; always K_10 for a seller outside
// VAT; K_42 for a self-billed document.
QString KodJpkZeStawki(const QString& stawka, bool zwolnionyzVAT, bool samofakturowanie);
