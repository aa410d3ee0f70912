// The register window's JPK command: the period, the JPK dialog, the converter
// input of the month, the report questions and the converter start; and the
// download of a newer converter.
#pragma once

#include "EdytujJPKVAT.h"
#include "JpkFa.h"
#include "JpkFaWpis.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QWidget;
namespace tessavo::pliki {
class BlokadaPliku;
}

// The choices of the JPK runs kept for the rest of the program's run.
DaneJPK& StanJPK();

// Where a newer converter comes from and who must have signed it.
struct ZrodloKonwerterow {
    QString Adres;          // base address; the converter's name is appended
    QString KluczPodpisu;   // Ed25519 public key, 64 hex digits
    QString KatalogProgramu;  // with a trailing '/'
    std::string Proxy;
    // Puts the checked download in place of the converter; false when it could
    // not (the old one must then be untouched). Empty: a rename within the folder.
    std::function<bool(const QString& pobrany, const QString& konwerter)> Podmien;
};
// The same from the settings and folders of the program.
ZrodloKonwerterow ZrodloKonwerterowProgramu();
// Fetches `program` and its detached signature `program`.sig; the converter
// is replaced only by a whole file whose signature the configured key
// verifies (the signature proves it whole, whatever its size). Tells the user the outcome; true when replaced.
bool PobierzKonwerter(const ZrodloKonwerterow& z, const QString& program);

// The data folder held for one JPK preparation (lock file "JPK.lck" in it), so
// two workstations never write the converter input at once.
inline const QString PlikBlokadyJPK = QStringLiteral("JPK.lck");
class BlokadaJPK {
public:
    // Does not wait: zablokowana() is false when another run holds it.
    explicit BlokadaJPK(const QString& katalogDanych);
    ~BlokadaJPK();
    BlokadaJPK(const BlokadaJPK&) = delete;
    BlokadaJPK& operator=(const BlokadaJPK&) = delete;
    bool zablokowana() const;
    int deskryptor() const;
    // Why it was not had: TekstZajetegoJPK when another run holds it, else
    // that the lock file cannot be used (named).
    QString powod() const;

private:
    std::unique_ptr<tessavo::pliki::BlokadaPliku> b_;
    QString plik_;
};
inline const QString TekstZajetegoJPK =
    QStringLiteral("Plik JPK jest właśnie przygotowywany na innym stanowisku lub w innym oknie programu.\r\n"
                   "Proszę spróbować ponownie po jego utworzeniu.");

// Starts KatalogProgramu + `program` with the data folder as its one argument
// and does not wait. The started converter inherits `blokada`, so the data
// folder stays held until it ends. A missing converter is told; false then.
bool UruchomKonwerter(const QString& program, const QString& katalogDanych, const BlokadaJPK& blokada);

// The parts of the taxpayer's address that JPK_FA requires and `p` lacks, as
// the message that names them; empty when the address is complete.
QString BrakiAdresuJPKFA(const TUstawieniaJPK& p);

// The JPK command of the register window `okno` (a TfrmRejestrFaktur): the
// year `rok` and the month shown there.
void bbtnJPKClick(QWidget* okno, int rok, const UslugiJPK& uslugi = {});
// The same for a year and month given directly.
void UtworzJPK(int rok, int miesiac, const UslugiJPK& uslugi = {}, QWidget* rodzic = nullptr);

// The JPK dialogs of one entry belong to the main program, which fills these;
// the register only calls them. Each edits its values and returns true on OK.
struct DialogiJpkWpisu {
    // part 1: P_16, P_17, P_18, DTUPTK, RODZAJFAKT, NRFAZALICZ, P_22A of the
    // entry and PRZYCZYNAK, NRFAKORYGO, OKRESFAKOR, ZALZAPLATA, ZALPODATEK,
    // P_22B, P_22C of the data
    std::function<bool(JpkWpisu& wpis, DaneJpkFa& dane, QWidget* rodzic)> Czesc1;
    // part 2: P_19, P_20, P_21, P_23, P_106E_2, P_106E_3 of the entry and
    // P_19A-P_19C, P_20A, P_20B, P_21A-P_21C, P_106E_3A of the data
    std::function<bool(JpkWpisu& wpis, DaneJpkFa& dane, QWidget* rodzic)> Czesc2;
    // the GTU flag string and the VAT RR, receipt and internal-document flags
    std::function<bool(QString& kody, bool& vatRR, bool& fp, bool& wew, QWidget* rodzic)> KodyGTU;
    // the rate dialog; empty: EdytujKursWaluty
    std::function<bool(const QString& waluta, QDate& data, tessavo::Money& kurs, int& jednostka, QString& tabela,
                       QWidget* rodzic)>
        Kurs;
};

inline const QString TytulDanychJpkFa = QStringLiteral("Dane uzupełniające JPK FA");
inline const QString TekstNieWalutowej = QStringLiteral("To nie jest faktura walutowa.");
QString OstrzezenieKorektyKursu();

// "Edycja danych uzupełniających do JPK FA" on the entry `klucz` of `rok`:
// part 1, part 2 or the rate correction, chosen in a five-answer question.
void miKorektaJPKFAClick(QWidget* okno, int rok, int64_t klucz, const DialogiJpkWpisu& d);
// "Edycja kodów GTU i innych do JPK VAT" on the entry.
void miKorektaJPKVATClick(QWidget* okno, int rok, int64_t klucz, const DialogiJpkWpisu& d);
// The rate correction alone (the third answer).
void KorektaKursuJpkFa(QWidget* okno, int rok, int64_t klucz, const DialogiJpkWpisu& d);
