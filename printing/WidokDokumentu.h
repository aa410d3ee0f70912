// The document in progress as the invoice templates read it: a read-only
// snapshot built before a print run by WidokZDokumentu from the document and
// what belongs to the run (settings, copy wording, the chooser's counters).
// Nothing in it is a widget, so the field codes and the interpreter run
// without a window.
#pragma once

#include "Dokument.h"
#include "Money.h"
#include "PozycjaDokumentu.h"
#include "SumyDokumentu.h"
#include "Ustawienia.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace tessavo::wydruk {

// One row of a lines table with its calculated fields.
struct WierszPozycji {
    PozycjaDokumentu Pozycja;
    tessavo::Money Netto, Brutto;
};

struct WidokDokumentu {
    // --- lines and totals
    // The lines of the document in progress (apPozycje), in table order.
    std::vector<WierszPozycji> Pozycje;
    // PrzeliczSumy over Pozycje, with IloscRazem and SrednioTluszczu. "P2P"
    // goes back to Pozycje, whose totals these are.
    SumyDokumentu Sumy;
    // Net and gross of a line read from "korekta.dbf" or "pokorekcie.dbf"
    // ("K2P", "S2P"): ObliczPozycje with the document's settings.
    std::function<WartosciPozycji(const PozycjaDokumentu&)> ObliczPozycje;

    // --- promotion fund of farmers' invoices
    bool JestFundusz = false;
    QString NazwaFunduszu;
    tessavo::Money ProcentFunduszu;
    tessavo::Money KwotaFunduszu;
    tessavo::Money DoZaplatyPoPotraceniu;

    // --- header controls of the main window
    QString edtNazwa1, edtNazwa2, edtnazwa3, edtnazwa4, edtnazwa5;
    QString edtAdres, edtNIP, edtOsobaUpow;
    QString cbPlatnosc;
    int rxseDni = 0;
    tessavo::Money rxceZaplacono;
    QDateTime dtpDataWyst, dtpDataSprze;
    QString edtDataSprzeSlow;
    QString cbRodzajRidoziz;
    QString cbWaluta;
    bool cbWalutaWidoczny = false;
    bool cbSplitPayment = false;
    QString memKorekta, memPoKorekcie;
    bool pnlKorektaWidoczny = false;  // correction mode

    // --- fields of the main window
    QString Oryginal_Kopia, Oryginal_Kopia_Ang;
    QString NabywcyBank, NabywcyKonto, Info;
    QDate DatadoNumer;
    QString WltExtLiniaWartosci, WltExtLiniaTabeli;
    int SzerokoscLiniiNazwy = 90;

    // --- document globals
    qint64 NumerDokumentu = 0, NumerParagonu = 0, NumerDoZalacznika = 0;
    qint64 BiezacyNumerProFormy = 0, BiezacyNumerWZki = 0, BiezacyNumerDowoduWew = 0;
    QString NumerReczny, NumerRecznyDoZalacznika;
    QString AdnotacjaMarza;
    QString NumeryFakturZaliczkowych;
    bool ZaplaconoGotowka = false;
    bool FakturaZaliczkowa = false;
    QDate DataSystemowa;

    // --- settings (seller, issuer, payer, buyer's Odbiorca and
    // OpisDokumentuKorygowanego, JPK flags jpk_GTU, print settings). A run
    // never changes them: the logo's shift of MarginesGorny is the run's own.
    TUstawienia Ustawienia;

    // Working folder: "Dopisz.txt", "korekta.dbf", "pokorekcie.dbf", "KodQR.bmp".
    QString KatalogRoboczy;
};

// What a print run adds to the document: the settings snapshot, the copy
// wording, the chooser's counters and the working folder.
struct PrzebiegWydruku {
    TUstawienia Ustawienia;
    QString Oryginal_Kopia, Oryginal_Kopia_Ang;
    bool WalutaWidoczna = false;  // the currency box is shown
    int SzerokoscLiniiNazwy = 90;
    qint64 NumerDoZalacznika = 0;
    qint64 BiezacyNumerProFormy = 0, BiezacyNumerWZki = 0, BiezacyNumerDowoduWew = 0;
    QString NumerRecznyDoZalacznika;
    QString AdnotacjaMarza;
    QDate DataSystemowa;
    QString KatalogRoboczy;
};

// The view of `d` for the run `p`: the lines with their values, the fund, the
// header, and the settings snapshot with the document's own parts (seller,
// payer, buyer's data, correction reference, JPK data) taken from `d`.
WidokDokumentu WidokZDokumentu(const Dokument& d, const PrzebiegWydruku& p);

struct LinieWystawcy {
    QString WystawcaLinia1, WystawcaLinia2, WystawcaLinia3;
};
// The issuer lines of the notes block: NazwaWystawcy1..5 joined with single
// blanks and split at the last blank up to the width W (SzerokoscLiniiNazwy);
// the third line is the address, with ",  NIP: " and the NIP when there is one.
LinieWystawcy PrzygotujLinieWystawcy(const TUstawieniaWystawca& w, int SzerokoscLiniiNazwy);

}  // namespace tessavo::wydruk
