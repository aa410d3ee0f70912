// Totals of the document in progress: per VAT bucket and in all, by the per-line
// method or from the net sums per rate; average fat; paid and remaining amount;
// the farmers' promotion-fund deduction. Plain values: the main window copies
// them into its fields and panels.
#pragma once

#include "PozycjaDokumentu.h"

#include <QString>
#include <array>
#include <optional>
#include <span>

struct UstawieniaSum {
    int ZaokrObliczen = 2;       // places of the per-line VAT and gross
    int ZaokrObliczenNetto = 2;  // places of the net sums
    bool VatOdSumyNetto = true;
    bool UwzgledniajZaliczki = false;
    bool KategoriaTowarowJakoGTU = false;
    bool IgnorujZnakDlaKorekBrut = false;
    UstawieniaPozycji Pozycji;   // CenaIloscMiejsc, ZwolnionyzVAT of the line values
};

enum class MetodaSum { OdPozycji, OdSumyNetto };
// A gross correction forces the per-line method, a discount the net-sum method.
MetodaSum WybierzMetode(bool JestKorektaBrutto, bool JestUpust, bool VatOdSumyNetto);

struct SumyDokumentu {
    tessavo::Money SumaNetto;
    tessavo::Money SumaNetto_zl, SumaNetto_zw, SumaNetto_niep, SumaNetto_0, SumaNetto_3, SumaNetto_5,
        SumaNetto_6, SumaNetto_7, SumaNetto_8, SumaNetto_12, SumaNetto_22, SumaNetto_23;
    tessavo::Money SumaBrutto_zl, SumaBrutto_zw, SumaBrutto_niep, SumaBrutto_0, SumaBrutto_3,
        SumaBrutto_5, SumaBrutto_6, SumaBrutto_7, SumaBrutto_8, SumaBrutto_12, SumaBrutto_22,
        SumaBrutto_23;
    tessavo::Money SumaVAT_zw, SumaVAT_niep, SumaVAT_0, SumaVAT_3, SumaVAT_5, SumaVAT_6, SumaVAT_7,
        SumaVAT_8, SumaVAT_12, SumaVAT_22, SumaVAT_23;
    tessavo::Money SumaBrutto, SumaVAT;
    // 0 in the net-sum method
    tessavo::Money SumaKorektaBrutto_3, SumaKorektaBrutto_5, SumaKorektaBrutto_6, SumaKorektaBrutto_7,
        SumaKorektaBrutto_8, SumaKorektaBrutto_12, SumaKorektaBrutto_22, SumaKorektaBrutto_23;
    tessavo::Money SumaZakup, SumaZysk;
    tessavo::Money IloscRazem, SrednioTluszczu;  // as SredniTluszcz gives them
    bool JestKorektaBrutto = false;
    bool JestUpust = false;
    // GTU_01 .. GTU_13 from the categories "G01".."G13"; only with KategoriaTowarowJakoGTU.
    std::optional<std::array<bool, 13>> GTU;

    tessavo::Money sumaNetto(KoszykVAT k) const;
    tessavo::Money sumaBrutto(KoszykVAT k) const;
    tessavo::Money sumaVAT(KoszykVAT k) const;  // 0 for "-"/"oo", which has no VAT field
    friend bool operator==(const SumyDokumentu&, const SumyDokumentu&) = default;
};

SumyDokumentu PrzeliczSumy(std::span<const PozycjaDokumentu> pozycje, const UstawieniaSum& u);

// jpk_GTU with its first thirteen flags replaced by `gtu`; the procedure flags
// from the 14th character on are kept.
QString UstawFlagiGTU(const QString& jpk_GTU, const std::array<bool, 13>& gtu);

// Quantity-weighted average fat over all lines; IloscRazem = sum of ILOSC.
tessavo::Money SredniTluszcz(std::span<const PozycjaDokumentu> pozycje, tessavo::Money& IloscRazem);

// Texts of pnlRazemNetto, pnlRazemBrutto, pnlRazemZakup, pnlRazemZysk.
struct PaneleSum {
    QString RazemNetto, RazemBrutto, RazemZakup, RazemZysk;
};
PaneleSum TekstyPaneli(const SumyDokumentu& s);

struct FunduszPromocji {
    QString NazwaFunduszu;
    tessavo::Money ProcentFunduszu = tessavo::Money::zSurowej(1000);  // 0.1, as the window starts
    friend bool operator==(const FunduszPromocji&, const FunduszPromocji&) = default;
};
bool JestFundusz(const FunduszPromocji& f, bool FunduszeRR);
// SumaNetto x ProcentFunduszu / 100 in whole złoty; at least 1.00 on a positive net.
tessavo::Money KwotaFunduszu(tessavo::Money SumaNetto, tessavo::Money ProcentFunduszu);
tessavo::Money DoZaplatyPoPotraceniu(const SumyDokumentu& s, tessavo::Money ProcentFunduszu);
// Caption of btnFunduszPromocji and whether it is bold.
struct NapisFunduszu {
    QString Tekst;
    bool Pogrubiony = false;
};
NapisFunduszu NapisPrzyciskuFunduszu(const FunduszPromocji& f, bool FunduszeRR);

struct DaneZaplaty {
    QString Platnosc;          // text of cbPlatnosc
    tessavo::Money Zaplacono;  // rxceZaplacono
    FunduszPromocji Fundusz;
    bool UstawiajZaplacono = true;
    bool FunduszeRR = false;
};
// The paid amount after UstawZaplacono: the whole amount due for cash and card,
// unchanged otherwise.
tessavo::Money UstawZaplacono(const SumyDokumentu& s, const DaneZaplaty& d);

struct Pozostalo {
    tessavo::Money Zaplacono;  // rxceZaplacono to show
    tessavo::Money Kwota;      // remaining to pay
    QString Tekst;             // pnlPozostalo
};
// UstawZaplacono, then the remaining amount.
Pozostalo PokazPozostalo(const SumyDokumentu& s, const DaneZaplaty& d);
// The remaining amount for the paid amount as typed (rxceZaplacono changed).
Pozostalo PozostaloPoZmianieZaplacono(const SumyDokumentu& s, const DaneZaplaty& d);
