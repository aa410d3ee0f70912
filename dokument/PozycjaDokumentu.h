// One line of a document as the arithmetic sees it, and the values computed
// from it (net, gross, VAT bucket, purchase value, profit). No table, no window:
// the lines grid and the totals read these.
#pragma once

#include "Money.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The 18 fields of the lines layout.
struct PozycjaDokumentu {
    QString TOWAR1, TOWAR2, TOWAR3;
    QString KATEGORIA;
    QString SWW;
    double ILOSC = 0;  // negative in corrections
    QString JM;
    tessavo::Money C_JEDN_NET;
    QString VAT;
    double UPUST = 0;  // percent
    tessavo::Money TLUSZCZ;
    int64_t KODTOWARU = 0;
    bool EWIDENCJA = false;
    tessavo::Money KOREKBRUT;
    int64_t DO_KLUCZ = 0;
    tessavo::Money ZAKUP;
    tessavo::Money WNETTO;  // 0 = compute from price, quantity and discount
    QString KODJPK;
    friend bool operator==(const PozycjaDokumentu&, const PozycjaDokumentu&) = default;
};

// VAT buckets in the order of the bucket fields.
enum class KoszykVAT { zl, zw, niep, s0, s3, s5, s6, s7, s8, s12, s22, s23 };
inline constexpr int LiczbaKoszykow = 12;
inline constexpr std::array<KoszykVAT, LiczbaKoszykow> WszystkieKoszyki = {
    KoszykVAT::zl, KoszykVAT::zw, KoszykVAT::niep, KoszykVAT::s0,  KoszykVAT::s3,  KoszykVAT::s5,
    KoszykVAT::s6, KoszykVAT::s7, KoszykVAT::s8,   KoszykVAT::s12, KoszykVAT::s22, KoszykVAT::s23};
// The rates that carry VAT, in bucket order (s3 .. s23).
inline constexpr std::array<int, 8> StawkiZVAT = {3, 5, 6, 7, 8, 12, 22, 23};

// The bucket a rate code selects: "-"/"oo", "zw" or blank, "np", "0".."23";
// any other code selects none.
std::optional<KoszykVAT> KoszykStawki(const QString& vat);
// Rate in percent of s3 .. s23; 0 for the buckets without VAT.
int StawkaKoszyka(KoszykVAT koszyk);

struct UstawieniaPozycji {
    int CenaIloscMiejsc = 2;  // places of the line values, capped to 0..4
    bool ZwolnionyzVAT = false;
};

struct WartosciPozycji {
    tessavo::Money Netto, Brutto;
    tessavo::Money Netto_zl, Netto_zw, Netto_niep, Netto_0, Netto_3, Netto_5, Netto_6, Netto_7,
        Netto_8, Netto_12, Netto_22, Netto_23;
    tessavo::Money WartoscZakupu, Zysk;

    tessavo::Money koszyk(KoszykVAT k) const;
};

// The calculated fields of a line. Quantity and discount are taken as exact
// decimals (6 and 4 places) first, so 1.15 x 100.00 is 115.00 exactly; money
// overflow throws std::overflow_error.
WartosciPozycji ObliczPozycje(const PozycjaDokumentu& p, const UstawieniaPozycji& u);

// ILOSC as an exact count of millionths, half away from zero (the editor keeps
// 6 decimals; the binary error of the double is gone after this).
int64_t IloscWMilionowych(double ilosc);
// kwota x ilosc / dzielnik, rounded once to 1/10000, half away from zero.
tessavo::Money RazyIlosc(tessavo::Money kwota, double ilosc, int64_t dzielnik = 1);

// kwota x procent / 100 rounded to `miejsc` places as ZaokraglijDoMiejsc rounds
// (through 1/10000 of the scaled value, then half away from zero), but exact.
tessavo::Money ZaokraglonyProcent(tessavo::Money kwota, int procent, int miejsc);
