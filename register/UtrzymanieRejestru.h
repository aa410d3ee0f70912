// Changes to existing register entries: payment, delete, gross override,
// renumbering, number change, marker and NIP, and the maintenance of a year's
// tables. The window asks the user; these functions take the year's register
// lock themselves (never across a box), re-read the entry the user selected,
// write and log. Bad input and refusals throw BladUtrzymania with the Polish
// text and caption to show; nothing is written.
#pragma once

#include "Komunikaty.h"  // TytulBledu, TytulInformacji, TytulPytania
#include "Money.h"
#include "PolaRejestru.h"
#include "Rejestr.h"
#include "Tabela.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

// A refusal or bad input: the message box text and caption for the caller.
class BladUtrzymania : public std::runtime_error {
public:
    BladUtrzymania(const QString& tekst, const QString& tytul);
    const QString& tekst() const { return tekst_; }
    const QString& tytul() const { return tytul_; }

private:
    QString tekst_, tytul_;
};

// ---- The entry a command acts on -----------------------------------------------------

// The header the user selected. Two headers may carry one KLUCZ (copied,
// staged or old data), so the view's record number is what names it; its key
// and numbers are re-checked under the register lock. A caller that knows only
// the key gets the entry when exactly one header has that key.
struct WybranyWpis {
    WybranyWpis(int64_t klucz = 0) : Klucz(klucz) {}  // NOLINT: the key alone, from callers that know no record
    WybranyWpis(const WpisRejestru& w) : Klucz(w.KLUCZ), Rekord(w.Rekord), Numer(w.NUMER), NumerPar(w.NUMERPAR) {}
    int64_t Klucz = 0;
    uint32_t Rekord = 0;           // record in N_reje<YY>.dbf; 0: only the key is known
    int64_t Numer = 0, NumerPar = 0;  // NUMER and NUMERPAR as the view read them
};

inline const QString TekstZmianyWpisu = QStringLiteral("Dokument zmienił się na innym stanowisku");
inline const QString TekstBrakuWpisu = QStringLiteral("Dokumentu nie ma już w rejestrze (usunięty na innym stanowisku).");
inline const QString TekstWieluWpisow = QStringLiteral(
    "Ten sam klucz ma w rejestrze więcej niż jeden dokument. Proszę wskazać dokument w oknie rejestru.");

// The year's register (opened on tag KLUCZ) positioned on the selected entry:
// throws BladUtrzymania with TekstZmianyWpisu when its record is deleted or
// holds another key or number, TekstBrakuWpisu when no header has the key,
// TekstWieluWpisow for a key alone that more than one header has.
tessavo::xbase::Tabela OtworzWybranyWpis(const UstawieniaRejestru& u, int rok, const WybranyWpis& w);

// ---- Payment -------------------------------------------------------------------------

// The settlements notice shown (information box, caption TytulOstrzezeniaSollix)
// before a payment or a cash receipt: nullopt when there is none.
std::optional<QString> OstrzezenieSollix(const UstawieniaRejestru& u);
inline const QString TytulOstrzezeniaSollix = QStringLiteral("UWAGA !");

// The payment dialog's arithmetic and display: "Pozostało do zapłaty" and the
// shown amounts ("1 234,56 ": thousands separators, two decimals, one blank).
tessavo::Money PozostaloDoZaplaty(tessavo::Money naleznosc, tessavo::Money zaplacono);
QString KwotaRozliczenia(tessavo::Money kwota);
// A typed amount, exactly: "," as the decimal separator, blanks as thousands
// separators; nullopt for anything else (a "." included).
std::optional<tessavo::Money> KwotaZTekstu(const QString& tekst);

struct WynikWplaty {
    enum class Stan {
        Zapisano,       // ZAPLACONO and OSTATWPLAT written, logged
        BezZmian,       // the same amount: nothing written, nothing logged
        ZmienionoObok,  // ZAPLACONO differs from what the dialog showed: reopen with Zaplacono
    };
    Stan stan = Stan::BezZmian;
    tessavo::Money Zaplacono;       // ZAPLACONO stored now
    tessavo::Money OstatniaWplata;  // OSTATWPLAT stored now
};
// Why the payment dialog opens again after ZmienionoObok.
QString TekstWplatyZmienionejObok(tessavo::Money widziane, tessavo::Money zapisane);
// `poprzednio`: the ZAPLACONO the dialog opened with; `nowa`: what it returned.
// `nrFakt`: the entry's number as the view shows it (for the log).
WynikWplaty RozliczWplate(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& nrFakt,
                          tessavo::Money poprzednio, tessavo::Money nowa);

// ---- Delete --------------------------------------------------------------------------

inline QString PytanieUsuniecia(const QString& nrFakt)
{
    return QStringLiteral("Czy na pewno chcesz usunąć dokument numer ") + nrFakt;
}
inline const QString TytulUsuniecia = QStringLiteral("Usuwanie pozycji z rejestru");

struct WynikUsuniecia {
    bool BylyPozycje = false;    // the year's items table exists
    bool WspolnyKlucz = false;   // another header has the same KLUCZ: only this header went
    QString Informacja;          // to show when not empty (caption TytulInformacji)
};

// Deletes the entry after the user said Yes: the goods come back to stock
// first (a failure undoes the stock changes and deletes nothing), then the
// header, every item, JPK_FA and exchange-rate row of the key and the note in
// "dopisz". Throws when the entry is gone or its record is locked elsewhere.
WynikUsuniecia UsunWpis(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& nrFakt);

// ---- Gross, number, marker, NIP, renumbering -----------------------------------------

inline QString PytanieBrutto(const QString& brutto)
{
    return QStringLiteral("Proszę zmienić ") + brutto + QStringLiteral(" na nową wartość:");
}
inline const QString TytulBrutto = QStringLiteral("Modyfikacja wartości brutto");
// Stores the typed amount in D_BRUTTO (0 removes the override); returns it.
tessavo::Money ZmienBrutto(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& nrFakt,
                           const QString& tekst);

inline const QString PytanieZmianyNumeru = QStringLiteral(
    "Operacja zmiany numeru ridoziz nie jest zalecana. Wykonywać TYLKO w przypadku bezwzględnej konieczności "
    "(np. wcześniejszego błędu). Czy wykonać ?");
inline const QString TytulZmianyNumeru = QStringLiteral("Poprawianie numeru ridoziz");
inline const QString PromptZmianyNumeru = QStringLiteral("Podaj nowy numer (sam numer, bez łamania):");
// The input box's starting value: NUMER as text, "0" when empty.
QString NumerWpisu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis);
// Digits only; a number another entry of the period and series has is refused.
// Returns the number stored.
int64_t PoprawNumer(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& nrFakt,
                    const QString& tekst);

inline const QString PytaniePrzenumerowania = QStringLiteral(
    "Operacja zmiany numerów nie jest zalecana. Wykonywać tylko w przypadku bezwzględnej konieczności. "
    "Czy na pewno przenumerować dokumenty rozpoczynając od bieżącego ?");
// Gives the entries with NUMER not 0 that follow this one in its numbering
// period and series (register order) the numbers NUMER + 1, + 2, ...; refused
// under the contractor filter and when a new number is held by an entry of the
// period that is not renumbered. Returns how many entries got a new number.
int Przenumeruj(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, bool filtrKontrahenta);

// One entry renumbering gives a new number.
struct ZmianaNumeru {
    uint32_t Rekord = 0;
    int64_t Klucz = 0;
    int64_t Stary = 0, Nowy = 0;
    int Miesiac = 0, Dzien = 0;
    QString Nazwa;  // NAZWA1 trimmed
};
// What Przenumeruj would change now, in its order; refused as it refuses. Nothing written.
std::vector<ZmianaNumeru> PlanPrzenumerowania(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis,
                                              bool filtrKontrahenta);
// The question, naming how many entries outside the view get a new number and which.
QString PytaniePrzenumerowaniaPoza(const std::vector<ZmianaNumeru>& pozaWidokiem, int rok);

inline const QString TytulZnacznika = QStringLiteral("Edycja znacznika");
inline const QString PromptZnacznika = QStringLiteral("Wprowadź znacznik (maks.3 znaki):");
// The marker to show in the box: ZNACZNIK trimmed and upper-cased.
QString ZnacznikWpisu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis);
// Called on OK only (Cancel changes nothing): stores the text trimmed and
// upper-cased (3 characters kept); returns what was stored.
QString ZmienZnacznik(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& tekst);

inline const QString TytulNIP = QStringLiteral("Poprawianie numeru NIP kontrahenta");
inline const QString PromptNIP = QStringLiteral("Podaj właściwy NIP:");
// Stores the NIP as typed; returns the information to show (caption TytulInformacji).
QString PoprawNIP(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& tekst);

// ---- Maintenance of a year -----------------------------------------------------------

// A key that more than one live header holds: the entries as the view names them.
struct PowtorzonyKlucz {
    int64_t Klucz = 0;
    QStringList Wpisy;  // NrFakt + " (" + NAZWA1 + ")" of each
};

struct WynikPorzadkowania {
    // rows removed because no header (nor a staged one) has their key
    int Pozycji = 0, WierszyJpkFa = 0, Kursow = 0;
    std::vector<PowtorzonyKlucz> Powtorzone;
    // what stopped writes had left and was finished, undone or cut (kept aside)
    QStringList Dokonczone;
    // What to tell the user (caption TytulPorzadkowania).
    QString Tekst() const;
};
inline const QString TytulPorzadkowania = QStringLiteral("Porządkowanie rejestru");

// Under the year's register lock (whose taking finishes what stopped writes
// left): removes the items, JPK_FA and exchange-rate rows whose key no header
// of the year has (what a delete broken off after its header leaves), logs
// each table's removal, and names the keys that more than one header holds
// (those are left as they are: the user decides).
WynikPorzadkowania PorzadkujRejestr(const UstawieniaRejestru& u, int rok);
