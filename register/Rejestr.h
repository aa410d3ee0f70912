// Posting of an issued document to the yearly register tables of the data
// folder (N_reje<YY>, P_reje<YY>, JpkFA<YY>, WltExt<YY>), the stock update and
// the number lookups in the register. Plain logic, no boxes: DoRejestru
// projects the document in progress to DokumentDoRejestru, and the folders and
// settings come in UstawieniaRejestru, never from the program's globals.
#pragma once

#include "Dokument.h"
#include "Money.h"
#include "PozycjaDokumentu.h"
#include "SumyDokumentu.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessavo::pliki {
class BlokadaPliku;
}
namespace tessavo::xbase {
class Tabela;
}

// The folders and settings that posting, the stock update, the number lookups
// and the hand-over to Sollix read, under the settings' own names.
struct UstawieniaRejestru {
    QString KatalogDanych;          // the yearly tables, "dopisz", "towary.dbf"
    QString KatalogProgramu;        // the template tables
    // numbering
    QString SytemNumeracji = QStringLiteral("NN/RRRR");
    QString SytemNumeracjiKorekt = QStringLiteral("NN/RRRR");
    bool OddzielnaNumeracjaKorekt = false;
    bool NumerWgDatyWystaw = true;
    bool NumeracjaRoczna = true;
    bool NumeracjaDzienna = false;
    // register date and posting
    bool WgDatyDostawy = false;
    bool DataSprzedazySlownie = false;
    bool DodawajDoRejestru = true;
    bool RidozizWalutowe = false;
    bool PrzeliczajNaPLN = false;
    // hand-over to Sollix: off until its folder is given
    bool DoSollix = false;
    QString Sollix;                 // KatalogSollix
    bool DodawajWalutoweDoSollix = false;
    // the register view's calculated fields, totals and profit
    QString KatalogRoboczy;         // "zerowe ceny zakupu.txt"
    bool Sum3Stars = false;
    int CenaIloscMiejsc = 2;
    bool ZwolnionyzVAT = false;
    bool WylaczKolorRejestr = false;
    // off while entries are appended to the open register: no field is computed
    bool LiczPolaRejestru = true;
};
// The program's folders and settings record: the one place the register
// library reads them.
UstawieniaRejestru UstawieniaRejestruProgramu();

// What is posted: the values of the document as the window holds them.
struct DokumentDoRejestru {
    // numbering
    int64_t NumerParagonu = 0;      // not 0: a receipt
    bool CzyNumerReczny = false;
    QString NumerReczny;
    bool Korekta = false;           // the correction panel is visible
    QDate DatadoNumer;              // numbering date (log text)

    // dates
    QDate DataWystawienia;          // dtpDataWyst
    QDate DataSprzedazy;            // dtpDataSprze
    QString DataSprzedazySlownie;   // edtDataSprzeSlow

    // seller, buyer, payer
    QString NazwaSprzedawcy1, NIPSprzedawcy;
    QString NazwaSprzedawcy2, NazwaSprzedawcy3, AdresSprzedawcy, BankSprzedawcy, KontoSprzedawcy;  // Sollix
    QString Nazwa1, Nazwa2, Nazwa3, Adres, NIP;
    QString NazwaPlatnika1, NazwaPlatnika2, NazwaPlatnika3, AdresPlatnika, NIPPlatnika;
    bool Odbiorca = false;

    SumyDokumentu Sumy;

    QString Platnosc;               // cbPlatnosc
    tessavo::Money Zaplacono;       // rxceZaplacono
    double Dni = 0;                 // rxseDni
    QString Osoba;                  // edtOsobaUpow
    QString Znacznik;               // edtZnacznik
    QString Waluta;                 // cbWaluta
    // the chosen form is a farmer-purchase or self-billing one
    bool FormularzZakupu = false;
    QString Komentarz;
    QString OpisDokumentuKorygowanego;
    // the note under the document: its first two lines go to the header, three
    // or more lines are archived in "dopisz"
    QStringList Dopisek;

    // JPK_FA
    bool P_16 = false, P_17 = false, P_18 = false, P_18A = false, DTUPTK = false;
    bool P_19 = false, P_20 = false, P_21 = false, P_23 = false, P_106E_2 = false, P_106E_3 = false;
    QString P_19A, P_19B, P_19C, P_20A, P_20B, P_21A, P_21B, P_21C, P_22B, P_22C, P_106E_3A;
    QDate P_22A;                    // invalid: unset
    QString RodzajRidoziz;
    QString PrzyczynaKorekty, NrFaKorygowanej, OkresFaKorygowanej;
    tessavo::Money ZALZaplata, ZALPodatek;
    QString jpk_GTU;
    bool FakturaDoParagonu = false, DokumentWewnetrzny = false, FakturaVATRR = false;

    std::vector<PozycjaDokumentu> Pozycje;
    // only for a converted foreign-currency document
    std::optional<KursDokumentu> Kurs;
    // The goods of the stock-kept lines leave the stock with the posting (or,
    // for a purchase form, come into it), once, whatever stops it.
    bool StanyMagazynowe = false;
};

// What posting needs beside the document: the typed-number setting, whether
// the chosen form is a farmer-purchase or self-billing one, and whether the
// document is converted to PLN (then its rate is posted).
struct OkolicznosciRejestru {
    bool CzyNumerReczny = false;
    bool FormularzZakupu = false;
    bool PrzeliczonyNaPLN = false;
};
// The document as posting takes it.
DokumentDoRejestru DoRejestru(const tessavo::Dokument& d, const OkolicznosciRejestru& o);

// Register date: the issue date, or with WgDatyDostawy the sale date (the last
// day of the month in words with DataSprzedazySlownie).
QDate DataRejestru(const UstawieniaRejestru& u, const DokumentDoRejestru& d);
// MMDDhhmmss of the date and the time.
int64_t KLUCZ(const QDate& data, const QTime& czas);
// "N_reje24.dbf" etc.: the two last digits of the year.
QString RokTabeli(int rok);
// The file `nazwa` of u.KatalogDanych resolved ignoring case, or the given
// spelling when there is none.
std::filesystem::path PlikDanych(const UstawieniaRejestru& u, const QString& nazwa);

// Holds the year's register for this workstation (an exclusive lock file
// N_reje<YY>.lck beside the tables of u.KatalogDanych) from the number check to the last record
// posted, so two workstations never post the same number or key. Once it has
// the lock it finishes what a holder stopped part-way left (DokonczPrzerwane).
class BlokadaRejestru {
public:
    BlokadaRejestru(const UstawieniaRejestru& u, int rok);
    ~BlokadaRejestru();
    BlokadaRejestru(const BlokadaRejestru&) = delete;
    BlokadaRejestru& operator=(const BlokadaRejestru&) = delete;
    int rok() const { return rok_; }
    // What was finished, undone or could not be told (also in the log).
    const QStringList& Dokonczone() const { return dokonczone_; }

private:
    int rok_;
    std::unique_ptr<tessavo::pliki::BlokadaPliku> b_;
    QStringList dokonczone_;
};

// What a posting gives back: the KLUCZ used (0 when DodawajDoRejestru is off),
// whether the note was archived in "dopisz", and the warnings about the
// posted data, in order, for the caller to show as error boxes once the
// register lock is free.
struct WynikDodania {
    int64_t Klucz = 0;
    bool ZapisanoDopisek = false;
    QStringList Ostrzezenia;
};

// Posts the document under `numer` (ignored for a receipt). `blokada`: the
// lock the caller holds for the register year; without it the posting takes
// its own. A failure deletes what this posting appended and is rethrown.
WynikDodania DodajDoRejestru(const UstawieniaRejestru& u, const DokumentDoRejestru& d, int64_t numer,
                             const BlokadaRejestru* blokada = nullptr,
                             const QDateTime& chwila = QDateTime::currentDateTime());

// The first key from `od` on that no table of the year holds (header, items,
// JPK_FA rows, rates).
int64_t WolnyKlucz(const UstawieniaRejestru& u, int rok, int64_t od);

// One document as it is written into a year's tables. Each filler sets the
// fields of the record just appended; the writer sets the key field after it.
struct ZapisDokumentu {
    std::vector<std::function<void(tessavo::xbase::Tabela&)>> Pozycje;
    std::vector<std::function<void(tessavo::xbase::Tabela&)>> Jpk;
    std::function<void()> PrzedNaglowkiem;   // other rows of the document (its own clean-up)
    std::function<void(tessavo::xbase::Tabela&)> Naglowek;
};
// Writes the items, the JPK_FA rows and last the header under `klucz` into the
// tables (existing) of the locked year. A failure removes what was written
// under the key and is rethrown.
void ZapiszDokument(const UstawieniaRejestru& u, const BlokadaRejestru& blokada, int64_t klucz,
                    const ZapisDokumentu& z);

// Stock of "towary.dbf" from the lines: added for a purchase form, else taken.
// A failure puts back what it had changed.
void AktualizujStany(const UstawieniaRejestru& u, const std::vector<PozycjaDokumentu>& pozycje,
                     bool formularzZakupu);
// What the user is told when the stock could not be changed (the reason follows).
inline const QString TekstBleduStanow = QStringLiteral("Nie udało się zaktualizować stanów magazynowych:\r\n");

// The note file of a document of year `rok`: "dopisz/<YY><KLUCZ, 10 digits>.txt" in the data folder.
std::filesystem::path PlikDopisku(const UstawieniaRejestru& u, int rok, int64_t klucz);

// Lookups in the register of the date's year; `data` starts as the date given.
bool JestNumerRidoziz(const UstawieniaRejestru& u, int64_t numer, const QDate& dataNumeru, bool korekta, QDate& data);
bool JestNumerParagonu(const UstawieniaRejestru& u, int64_t numer, const QDate& dataNumeru, QDate& data);
int64_t OstatniNumerRidoziz(const UstawieniaRejestru& u, const QDate& dataNumeru, bool korekta, QDate& data);
int64_t OstatniNumerParagonu(const UstawieniaRejestru& u, const QDate& dataNumeru, QDate& data);

struct WpisRejestru;
// The number of an entry whose numbering date is impossible or missing
// (MIESIAC 13, 31.02, no sale date), which would be formed with the zero date
// of 1899: the number alone ("20", "KOR 20", "PAR 5"). Empty when the entry
// has its date, a stored NUMERFAKT or no number.
QString NumerBezRoku(const UstawieniaRejestru& u, const WpisRejestru& w, int rok);
