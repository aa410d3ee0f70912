// The document in progress as one value: header, parties, currency, JPK data,
// correction reference, numbering, note and lines with their totals. The main
// window fills it from its controls in one place and shows it in one place;
// posting and printing each take their projection of it.
#pragma once

#include "Money.h"
#include "PozycjaDokumentu.h"
#include "SumyDokumentu.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct TUstawienia;
struct TUstawieniaJPKFA;

// Exchange-rate row of a foreign-currency document converted to PLN.
struct KursDokumentu {
    QString Waluta;
    tessavo::Money Kurs;  // PLN per Jednostka units
    int Jednostka = 1;
    QString Tabela;
    tessavo::Money NettoPLN, VATPLN;
    QDate DataKursu;
    friend bool operator==(const KursDokumentu&, const KursDokumentu&) = default;
};

// The seller as the document was issued by it.
struct SprzedawcaDokumentu {
    QString Nazwa1, Nazwa2, Nazwa3, Adres, NIP, Bank, Konto;
    friend bool operator==(const SprzedawcaDokumentu&, const SprzedawcaDokumentu&) = default;
};

// A buyer or a payer: five name lines, address, NIP.
struct StronaDokumentu {
    QString Nazwa1, Nazwa2, Nazwa3, Nazwa4, Nazwa5, Adres, NIP;
    friend bool operator==(const StronaDokumentu&, const StronaDokumentu&) = default;
};

namespace tessavo {

struct Dokument {
    // --- header
    QDate DataWystawienia;
    QDate DataSprzedazy;
    QString DataSprzedazySlownie;
    QDate DataNumeru;  // the date the document is numbered by
    QString MiejsceWystawienia;
    QString Platnosc;
    int Dni = 0;
    tessavo::Money Zaplacono;
    QString OsobaUpowazniona;
    QString Znacznik;
    QString RodzajRidoziz = QStringLiteral("VAT");  // the kind's code: VAT, KOREKTA, ZAL, POZ
    bool SplitPayment = false;                       // P_18A
    // advance invoice and final invoice
    bool FakturaZaliczkowa = false;
    QString NumeryFakturZaliczkowych;
    bool ZaplaconoGotowka = false;
    tessavo::Money ZALZaplata, ZALPodatek;

    // --- parties
    SprzedawcaDokumentu Sprzedawca;
    StronaDokumentu Nabywca;
    QString NabywcyBank, NabywcyKonto, Info;
    StronaDokumentu Platnik;
    bool Odbiorca = false;  // the payer block names the recipient

    // --- currency
    QString Waluta;
    KursDokumentu Kurs;  // the rate of the conversion to PLN (Kurs 0: none)
    // the printed currency lines
    QString LiniaWartosciWaluty, LiniaTabeliWaluty;

    // --- JPK flags
    bool P_16 = false, P_17 = false, P_18 = false, DTUPTK = false;
    bool FakturaDoParagonu = false;  // jpk_FP
    bool FakturaVATRR = false;       // jpk_VAT_RR
    bool DokumentWewnetrzny = false;
    QString jpk_GTU = QString(28, u'0');

    // --- JPK_FA
    bool P_19 = false, P_20 = false, P_21 = false, P_23 = false, P_106E_2 = false, P_106E_3 = false;
    QString P_19A, P_19B, P_19C, P_20A, P_20B, P_21A, P_21B, P_21C, P_22B, P_22C, P_106E_3A;
    QDate P_22A = QDate(1900, 1, 1);  // 01.01.1900: unset

    // --- the corrected document
    QString OpisDokumentuKorygowanego;  // not blank: this is a correction
    tessavo::Money NettoDokumentuKorygowanego, VATDokumentuKorygowanego;
    int KluczDokumentuKorygowanego = 0;
    int RokDokumentuKorygowanego = 0;
    QString PrzyczynaKorekty, NrFaKorygowanej, OkresFaKorygowanej;
    QString memKorekta, memPoKorekcie;  // the annotations printed on a correction

    // --- numbering
    int64_t NumerDokumentu = 0;
    QString NumerReczny;         // the typed number
    int64_t NumerParagonu = 0;   // not 0: a receipt

    // --- note
    QString Komentarz;
    QStringList Dopisek;  // the note lines printed under the document

    // --- lines and their totals
    std::vector<PozycjaDokumentu> Pozycje;
    SumyDokumentu Sumy;
    FunduszPromocji Fundusz;

    bool Korekta() const;

    friend bool operator==(const Dokument&, const Dokument&);
};

// The JPK_FA data live in the settings record while the document is composed
// (its dialogs edit them there): the kind, P_19 to P_106E_3A, the correction's
// reason, number and period, and the advance payment and its tax.
void CzytajDaneJpkFA(const TUstawieniaJPKFA& j, Dokument& d);
// Every part of the document that the settings record keeps (seller, the
// buyer's record, payer, JPK_FA data, GTU, the JPK marker boxes), written there:
// the main window shows a document through it and the field codes read it there.
void ZapiszWUstawieniach(const Dokument& d, TUstawienia& s);
// The same parts read back: what the dialogs that edit them there changed.
void CzytajZUstawien(const TUstawienia& s, Dokument& d);

}  // namespace tessavo
