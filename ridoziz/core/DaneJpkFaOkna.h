// The rules of the GTU and JPK_FA data dialogs without the windows: the
// 28-flag string, which panels show, the checks on OK and what OK returns.
// The dialogs (ridoziz/windows/jpkfa) only show what these say.
#pragma once

#include "Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// ---- GTU flag string ----------------------------------------------------------

inline constexpr int LiczbaKodowGTU = 28;

// Where a box stands: the goods groups, the procedure markers, or the frame
// of the codes used only until the end of 2021.
enum class PanelGTU { Towary, Procedury, Nieaktualne };

struct KodGTU {
    const char* kod;        // "GTU_01"
    const char* napis;      // the box's caption
    const char* podpowiedz; // the box's hint, the full description
    PanelGTU panel;
};

// The 28 codes in the flag string's order.
const std::array<KodGTU, LiczbaKodowGTU>& TabelaKodowGTU();

// The stored string as boxes: only "1" sets a position; a shorter string
// leaves the rest unset, characters past the 28th are ignored.
std::array<bool, LiczbaKodowGTU> FlagiGTU(const QString& kody);
// Always 28 characters "1"/"0".
QString TekstFlagGTU(const std::array<bool, LiczbaKodowGTU>& flagi);

// The GTU dialog's values.
struct KodyGTUDokumentu {
    QString kody;             // the flag string
    bool VATRR = false;       // farmer VAT RR invoice
    bool FP = false;          // invoice to a receipt
    bool WEW = false;         // internal document
    bool PokazujPrzedWydrukiem = true;  // PokazujJPKGTU
};

// ---- JPK_FA dates ------------------------------------------------------------

// Day numbers count from 30 December 1899; day 25000 (11 June 1968) and
// earlier, and an invalid date, mean "not set".
int NumerDnia(const QDate& d);
bool DataUstawiona(const QDate& d);
// What the clear button writes: 1 January 1900 (day 2).
QDate DataNieustawiona();

// ---- JPK_FA part 1 -----------------------------------------------------------

struct DaneJpkFaCzesc1 {
    bool P_16 = false, P_17 = false, P_18 = false, DTUPTK = false;
    QString RodzajRidoziz = QStringLiteral("VAT");  // "VAT", "KOREKTA", "ZAL"
    QString PrzyczynaKorekty, NrFaKorygowanej, OkresFaKorygowanej;
    tessavo::Money ZALZaplata, ZALPodatek;
    QString NumeryFakturZaliczkowych;
    QDate P_22A = DataNieustawiona();
    QString P_22B, P_22C;
};

// ---- JPK_FA part 2 -----------------------------------------------------------

struct DaneJpkFaCzesc2 {
    bool P_19 = false;
    QString P_19A, P_19B, P_19C;
    bool P_20 = false;
    QString P_20A, P_20B;
    bool P_21 = false;
    QString P_21A, P_21B, P_21C;
    bool P_23 = false;
    bool P_106E_2 = false, P_106E_3 = false;
    QString P_106E_3A;
};

// ---- Limits and checks -------------------------------------------------------

// Longest texts the dialogs accept.
inline constexpr int MaksPrzyczynaKorekty = 100;
inline constexpr int MaksNrFaKorygowanej = 50;
inline constexpr int MaksOkresFaKorygowanej = 20;
inline constexpr int MaksP_22BC = 20;
inline constexpr int MaksTekstuCzesci2 = 100;  // P_19A .. P_21C, P_106E_3A

// A refusal on OK: the box's text and the control (objectName) that gets the focus.
struct BladJpkFa {
    QString tresc;
    QString pole;
    friend bool operator==(const BladJpkFa&, const BladJpkFa&) = default;
};

// The combo items of the invoice kind.
QStringList OpisyRodzajowRidoziz();
// The code of a combo text: up to (not including) its first ":".
QString KodRodzajuZOpisu(const QString& opis);

// Part 1 as the dialog holds it; the rules are read off its values.
class FormularzJpkFaCzesc1 {
public:
    FormularzJpkFaCzesc1(const DaneJpkFaCzesc1& d, bool domyslne) : d_(d), domyslne_(domyslne) {}

    DaneJpkFaCzesc1& dane() { return d_; }
    const DaneJpkFaCzesc1& dane() const { return d_; }
    bool domyslne() const { return domyslne_; }

    bool PanelZaliczki() const;   // the kind holds "ZAL"
    bool PanelKorekty() const;    // the kind holds "KOREKTA"
    // P_22B, P_22C and their labels can be used
    bool PolaP22() const { return DataUstawiona(d_.P_22A); }
    // OK: the first refusal in order, none when the values can be taken.
    std::optional<BladJpkFa> Sprawdz() const;
    // What OK returns (the kind given as its code).
    DaneJpkFaCzesc1 Wynik() const;

private:
    DaneJpkFaCzesc1 d_;
    bool domyslne_;
};

// Part 2 likewise.
class FormularzJpkFaCzesc2 {
public:
    FormularzJpkFaCzesc2(const DaneJpkFaCzesc2& d, bool domyslne) : d_(d), domyslne_(domyslne) {}

    DaneJpkFaCzesc2& dane() { return d_; }
    const DaneJpkFaCzesc2& dane() const { return d_; }
    bool domyslne() const { return domyslne_; }

    // OK: every refusal in order (each is shown); empty when taken.
    std::vector<BladJpkFa> Sprawdz() const;
    DaneJpkFaCzesc2 Wynik() const;

private:
    DaneJpkFaCzesc2 d_;
    bool domyslne_;
};

// The recent-value files of the working folder.
inline const QString PlikPrzyczynKorekty = QStringLiteral("PrzyczynaKorekty.txt");
// "P_19A.txt" for "P_19A".
QString PlikOstatnichWartosci(const QString& pole);
