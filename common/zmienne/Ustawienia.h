// The program's settings: the shared CONFIG.INI of the program folder (common to
// every workstation that runs the program from it) and the workstation's own
// CONFIG.INI in its working folder. Every field is named after its INI key.
#pragma once

#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <optional>

// Linux stand-ins for the old drive-letter defaults: folders under ~/Velmora.
QString DomyslnyKatalogDruvane();
QString DomyslnyKatalogSollix();
QString DomyslnaSciezkaArchiwum();

// Shared file, [Ustawienia].
struct TUstawieniaWspolne {
    QString SytemNumeracji = QStringLiteral("NN/RRRR");
    QString SytemNumeracjiKorekt = QStringLiteral("NN/RRRR");
    bool Autonumeracja = true;
    bool CzyNumerReczny = false;
    bool DataSprzedazySlownie = false;
    bool NumeracjaRoczna = true;
    bool DodawajDoRejestru = true;
    bool WgDatyDostawy = false;
    int Termin = 0;
    QString Platnosc = QStringLiteral("gotówką");
    bool KontrahzDruvane = true;
    // the stored value + 1: every start counts
    int LicznikUruchomien = 0;
    bool DrukujProducenta = true;
    bool NumerWgDatyWystaw = true;
    bool OdwrocKontrahentow = false;
    int CenaIloscMiejsc = 2;
    int CenaIloscMiejscPrn = 2;
    bool VatOdSumyNetto = true;
    bool InfoNaliczVAT = true;
    bool OznaczanieDokumentow = false;
    bool RidozizWalutowe = false;
    bool PrzeliczajNaPLN = false;
    bool NaPLNPrzeliczajTylkoVAT = false;
    bool RidozizWalutoweRejestr = false;
    bool UstawiajZaplacono = true;
    bool TowarywKolumnie = true;
    bool ForceNewPage = false;
    int NumerRidozizPonownie = 0;
    int NumerParagonuPonownie = 0;
    // read only: never written back
    bool ZapiszDopisek = true;
    bool NumerowacProFormy = false;
    QString NumerProFormy = QStringLiteral("1");
    QString NumerDowoduWew = QStringLiteral("1");
    QString NumerWZki = QStringLiteral("1");
    bool OddzielnaNumeracjaParagonow = false;
    bool OddzielnaNumeracjaKorekt = false;
    // appended by the caller to ListaPlatnosci when not blank
    QString DodatkowaPlatnosc;
    bool DrukowacLogo = false;
    bool LogoNaPodgladzie = true;
    // read only: the default of the workstation's PlikLogo
    QString PlikLogo;
    int MarginesLogo = 30;
    int OdstepLogo = 5;
    bool DrukowacQRCode = false;
    int pktMarginesDolny = 300;
    bool KolumnaSprzedawcy = false;
    bool FunduszeRR = false;
    bool OdBrutto = true;
    bool RozszerzNazwaKontrah = false;
    bool DodawajWalutoweDoSollix = false;
    bool DrukujPozycjeZeroweWKorektach = false;
    QString NazwaRidoziz = QStringLiteral("Faktura");
    bool DodatkoweAdnotacjeDlaKorekty = false;
    bool SzukajObrotowTylkoPoNIP = false;
    bool UHA = false;
    int ZaokrObliczen = 2;
    bool ZaokraglajWartoscNetto = true;
    bool PlatnikOdbiorcawRejestrze = false;
    bool NumeracjaDzienna = false;
    bool OdwroconeSamofakt = false;
    bool DodatkoweSplitPayment = true;
    bool Sum3Stars = false;
    bool OdwroconyAdresGUS = false;
    // Address of the company-register service (a setting, so a changed address needs no new program).
    QString AdresUslugiGUS = QStringLiteral("https://wyszukiwarkaregon.stat.gov.pl/wsBIR/UslugaBIRzewnPubl.svc");
    QString KluczUzytkownikaGUS = QStringLiteral("3b9e0d72c6f1e84a5d07");
    // Where the central bank's rate tables are fetched from.
    QString AdresKursowNBP = QStringLiteral("https://static.nbp.pl");
    // Feed of the maker's messages; empty: no feed is asked at start.
    QString AdresKomunikatow;
    // Where newer JPK converters are fetched from (the converter's name is
    // appended); empty: no update. Kept only when signed by KluczPodpisuJPK,
    // an Ed25519 public key in hex; empty: every update refused.
    QString AdresAktualizacjiJPK;
    QString KluczPodpisuJPK;
    bool IgnorujZnakDlaKorekBrut = false;
    QString OpisSyntetycznej = QStringLiteral("Usługa");
    bool KopiujRidozizNaOstatniDzienMiesiaca = false;

    friend bool operator==(const TUstawieniaWspolne&, const TUstawieniaWspolne&) = default;
};

// Shared file, [JPK] (without the two check boxes, see TKontrolkiUstawien).
struct TUstawieniaJPK {
    QString NIP;
    QString Regon;
    // a seller that never said otherwise is no natural person
    bool OsobaNiefizyczna = true;
    QDate DataUrodzenia = QDate::currentDate();
    QString Imie;
    QString Nazwisko;
    QString PelnaNazwa;
    QString KodKraju;
    QString Wojewodztwo;
    QString Powiat;
    QString Gmina;
    QString Ulica;
    QString NrDomu;
    QString NrLokalu;
    QString Miejscowosc;
    QString KodPocztowy;
    QString Poczta;
    int CelZlozenia = 1;
    QString Email;
    QString KodUrzedu;
    bool NieDodawajSamofaktDoJPKFA = true;
    bool PokazujJPKGTU = true;
    bool KodyGTUNaFakturze = true;
    bool KategoriaTowarowJakoGTU = false;
    QString jpk_GTU = QString(28, u'0');

    friend bool operator==(const TUstawieniaJPK&, const TUstawieniaJPK&) = default;
};

// Shared file, [DefJPKFA]: the JPK_FA data a new document starts with.
struct TUstawieniaDefJPKFA {
    bool defjpk_P_16 = false;
    bool defjpk_P_17 = false;
    bool defjpk_P_18 = false;
    bool defjpk_DTUPTK = false;
    bool defjpk_P_19 = false;
    QString defjpk_P_19A;
    QString defjpk_P_19B;
    QString defjpk_P_19C;
    bool defjpk_P_20 = false;
    QString defjpk_P_20A;
    QString defjpk_P_20B;
    bool defjpk_P_21 = false;
    QString defjpk_P_21A;
    QString defjpk_P_21B;
    QString defjpk_P_21C;
    bool defjpk_P_23 = false;
    bool defjpk_P_106E_2 = false;
    bool defjpk_P_106E_3 = false;
    QString defjpk_P_106E_3A;
    QString defjpkRodzajRidoziz = QStringLiteral("VAT");

    friend bool operator==(const TUstawieniaDefJPKFA&, const TUstawieniaDefJPKFA&) = default;
};

// Workstation file, [Ustawienia] (without Waluta and SplitPayment, see TKontrolkiUstawien).
struct TUstawieniaLokalne {
    QString Druvane = DomyslnyKatalogDruvane();   // KatalogDruvane
    QString Sollix = DomyslnyKatalogSollix();     // KatalogSollix
    bool DoSollix = true;
    int MarginesGorny = 0;
    int MarginesLewy = 5;
    // copies beyond the first
    quint8 IloscKopii = 1;
    static constexpr int MaksIloscKopii = 8;
    int MinLiczbaPozycji = 5;
    bool DrukujKolor = false;
    QString FormularzRidoziz;
    QString FormularzRidozizKoryg;
    QString FormularzRachunku;
    QString FormularzRachunkuKoryg;
    QString FormularzZestawieniaFaktur;
    QString FormularzZestawieniaRachunkow;
    QString FormularzDokumentu;
    QString MainFormWydruk;
    QString Drukarka = QStringLiteral("E");
    QString PolskieZnaki = QStringLiteral("M");
    bool NiePokazuj = false;
    bool PamietajDopisek = true;
    bool WylaczycPodpisy = false;
    bool PokazKomunikatyPrzedWydrukiem = false;
    bool PytaniePoczekalnia = true;
    bool KonwertujEksport = true;
    bool CzyExcel = true;
    QString PlikLogo;
    QString KatalogArchiwum = QStringLiteral("Archiwum");
    bool ZawszeDataSprzedazy = false;
    bool OknoTowaryMaks = false;
    bool RidozizZerowe = false;
    bool BruttoBtn = false;
    QString SciezkaArchiwum = DomyslnaSciezkaArchiwum();
    bool UwzgledniajZaliczki = false;
    bool DrukujPrzezPlikiGraficzne = false;
    bool WarunekRecnoKor = false;
    bool Uhl = false;
    // the entry password in its stored form, as the file holds it
    QString Drwsp;
    int MetodaPobierania = 0;
    QString ProxyServer;
    bool NiePokazujJPKFAzwInfo = false;
    bool PozwalajNaKorekteDoKorekty = false;
    bool PodgladTowarow = false;
    bool WylaczKolorRejestr = false;
    QString PDFDriver = QStringLiteral("PDF");
    int NumerDrukPDF = -1;
    int WysokoscDolnegoPaska = 48;

    friend bool operator==(const TUstawieniaLokalne&, const TUstawieniaLokalne&) = default;
};

// Workstation file, [Sprzedawca]. MiejsceWystawienia is also shown in the main
// window's edtMiejWystaw; the window copies it back before the file is written.
struct TUstawieniaSprzedawca {
    QString NazwaSprzedawcy1;
    QString NazwaSprzedawcy2;
    QString NazwaSprzedawcy3;
    QString AdresSprzedawcy;
    QString NIPSprzedawcy;
    QString Bank;
    QString Konto;
    QString Telefony;
    QString MiejsceWystawienia;
    QString OsobaUpowazniona;
    QString NumerDowodu;
    bool LongAdresSprzedawcy = false;
    bool ZwolnionyzVAT = false;
    bool FakturaRolnicza = false;

    friend bool operator==(const TUstawieniaSprzedawca&, const TUstawieniaSprzedawca&) = default;
};

// Workstation file, [Wystawca].
struct TUstawieniaWystawca {
    QString NazwaWystawcy1;
    QString NazwaWystawcy2;
    QString NazwaWystawcy3;
    QString NazwaWystawcy4;
    QString NazwaWystawcy5;
    QString AdresWystawcy;
    QString NIPWystawcy;

    friend bool operator==(const TUstawieniaWystawca&, const TUstawieniaWystawca&) = default;
};

// Workstation file, [Nabywca], the buyer of the document in progress (the keys
// shown in main-window controls are in TKontrolkiUstawien).
struct TUstawieniaNabywca {
    // percent; the file holds it x 10, so one decimal place survives
    double Upust = 0;
    QString Info;
    QString Email;
    QString NabywcyBank;
    QString NabywcyKonto;
    // not blank: a correction is in progress
    QString OpisDokumentuKorygowanego;
    // the file holds grosze
    tessavo::Money NettoDokumentuKorygowanego;
    tessavo::Money VATDokumentuKorygowanego;
    int KluczDokumentuKorygowanego = 0;
    int RokDokumentuKorygowanego = 0;
    bool DopuszczajBrakNabywcy = true;
    bool Odbiorca = false;

    friend bool operator==(const TUstawieniaNabywca&, const TUstawieniaNabywca&) = default;
};

// Workstation file, [Platnik].
struct TUstawieniaPlatnik {
    QString NazwaPlatnika1;
    QString NazwaPlatnika2;
    QString NazwaPlatnika3;
    QString NazwaPlatnika4;
    QString NazwaPlatnika5;
    QString AdresPlatnika;
    QString NIPPlatnika;

    friend bool operator==(const TUstawieniaPlatnik&, const TUstawieniaPlatnik&) = default;
};

// Workstation file, [JPKFA], the JPK_FA data of the document in progress
// (P_16, P_17, P_18 and DTUPTK are in TKontrolkiUstawien).
struct TUstawieniaJPKFA {
    bool P_19 = false;
    QString P_19A;
    QString P_19B;
    QString P_19C;
    bool P_20 = false;
    QString P_20A;
    QString P_20B;
    bool P_21 = false;
    QString P_21A;
    QString P_21B;
    QString P_21C;
    QString P_22B;
    QString P_22C;
    bool P_23 = false;
    bool P_106E_2 = false;
    bool P_106E_3 = false;
    QString P_106E_3A;
    QString RodzajRidoziz = QStringLiteral("VAT");
    QString PrzyczynaKorekty;
    QString NrFaKorygowanej;
    QString OkresFaKorygowanej;
    // 01.01.1900 means unset
    QDate P_22A = QDate(1900, 1, 1);
    // written as numbers with their decimals
    tessavo::Money ZALZaplata;
    tessavo::Money ZALPodatek;

    friend bool operator==(const TUstawieniaJPKFA&, const TUstawieniaJPKFA&) = default;
};

// Keys whose value lives in a main-window control. They are read and written
// with their files, in their places, but the main window owns them: it loads
// its controls from here after reading and stores them here before writing.
struct TKontrolkiJPK {
    bool jpk_VAT_RR = false;  // cbVAT_RR
    bool jpk_FP = false;      // cbFP
    friend bool operator==(const TKontrolkiJPK&, const TKontrolkiJPK&) = default;
};
struct TKontrolkiLokalne {
    QString Waluta;             // cbWaluta
    bool SplitPayment = false;  // cbSplitPayment
    friend bool operator==(const TKontrolkiLokalne&, const TKontrolkiLokalne&) = default;
};
struct TKontrolkiNabywca {
    QString NazwaNabywcy1;  // edtNazwa1
    QString NazwaNabywcy2;  // edtNazwa2
    QString NazwaNabywcy3;  // edtnazwa3
    QString NazwaNabywcy4;  // edtnazwa4
    QString NazwaNabywcy5;  // edtnazwa5
    QString AdresNabywcy;   // edtAdres
    QString NIPNabywcy;     // edtNIP
    // defaults: the shared Platnosc and Termin
    QString Platnosc = QStringLiteral("gotówką");  // cbPlatnosc
    int Dni = 0;                                   // rxseDni
    tessavo::Money Zaplacono;                      // rxceZaplacono; the file holds grosze
    QString OsobaUpowazniona;                      // edtOsobaUpow
    friend bool operator==(const TKontrolkiNabywca&, const TKontrolkiNabywca&) = default;
};
struct TKontrolkiJPKFA {
    bool P_16 = false;    // checkb_P_16
    bool P_17 = false;    // checkb_P_17
    bool P_18 = false;    // checkb_P_18
    bool DTUPTK = false;  // checkb_DTUPTK
    friend bool operator==(const TKontrolkiJPKFA&, const TKontrolkiJPKFA&) = default;
};
struct TKontrolkiUstawien {
    TKontrolkiJPK JPK;          // shared [JPK]
    TKontrolkiLokalne Lokalne;  // workstation [Ustawienia]
    TKontrolkiNabywca Nabywca;  // workstation [Nabywca]
    TKontrolkiJPKFA JPKFA;      // workstation [JPKFA]
    friend bool operator==(const TKontrolkiUstawien&, const TKontrolkiUstawien&) = default;
};

struct TUstawienia {
    // shared CONFIG.INI
    TUstawieniaWspolne Wspolne;     // [Ustawienia]
    TUstawieniaJPK JPK;             // [JPK]
    TUstawieniaDefJPKFA DefJPKFA;   // [DefJPKFA]
    // workstation CONFIG.INI
    TUstawieniaLokalne Lokalne;     // [Ustawienia]
    TUstawieniaSprzedawca Sprzedawca;
    TUstawieniaWystawca Wystawca;
    TUstawieniaNabywca Nabywca;
    TUstawieniaPlatnik Platnik;
    TUstawieniaJPKFA JPKFA;
    TKontrolkiUstawien Kontrolki;

    // decimal places of the net sums: a copy of ZaokrObliczen
    int ZaokrObliczenNetto = 2;

    // The shared keys as this workstation read them ("[sekcja]klucz" -> stored
    // form). At close only the keys whose value differs from it are written, so
    // that the last workstation to close does not undo the others' changes.
    std::map<QString, QString> OdczytaneWspolne;
};

// Records equal in every setting (what was read from the shared file aside).
bool operator==(const TUstawienia& a, const TUstawienia& b);

extern TUstawienia Ustawienia;

// The files of the running program: KatalogProgramu + "CONFIG.INI" and
// "gifnoc", KatalogRoboczy + "/CONFIG.INI" and "/gifnoclok".
QString PlikUstawien();
QString KopiaPlikuUstawien();
QString PlikUstawienLokalnych();
QString KopiaPlikuUstawienLokalnych();

// A settings file that cannot be read as settings (PlikIni::Uszkodzenie). The
// read moves it aside whole and reads on as if it were missing: the start is a
// first run, or a restore from the backup. Nothing is written to it afterwards.
struct UszkodzonyPlikUstawien {
    bool wspolny = false;  // the shared file (else the workstation's)
    QString plik;
    QString powod;         // what is wrong with it
    QString odlozony;      // where it was kept; empty when it could not be moved
    QString bladPrzeniesienia;  // why it could not be moved
    QString kopia;         // the backup the settings were restored from, if any
};

// Start-up, in this order. Each works on the global record and the files above;
// the overloads take both explicitly. A damaged file found by a read is
// reported once its backup step has run, through the function set below.
void CzytajUstawienia();
void KopiaUstawien();
void CzytajUstawieniaLokalne();
void KopiaUstawienLokalnych();
// Who is told of a damaged file (the start-up shows a message); unset: nobody.
// Returns the function it replaces.
using ZgloszenieUszkodzonychUstawien = std::function<void(const UszkodzonyPlikUstawien&)>;
ZgloszenieUszkodzonychUstawien UstawZgloszenieUszkodzonychUstawien(ZgloszenieUszkodzonychUstawien zglos);

// A damaged file is moved aside (nullopt: there was none).
std::optional<UszkodzonyPlikUstawien> CzytajUstawienia(TUstawienia& u, const QString& plik);
// Marker: the stored SytemNumeracji, trimmed (empty when the file or the key is
// missing). Not empty: the file is copied over its backup. Empty with a backup
// present: the backup is copied over the file and the file read again (true).
// A failed copy is ignored. A damaged file is never copied over the backup, and
// a damaged backup never over the file.
bool KopiaUstawien(TUstawienia& u, const QString& plik, const QString& kopia);
// Needs the shared settings read first (defaults of Platnosc, Dni and PlikLogo).
std::optional<UszkodzonyPlikUstawien> CzytajUstawieniaLokalne(TUstawienia& u, const QString& plik);
// As KopiaUstawien, with the stored [Sprzedawca] NazwaSprzedawcy1 as marker.
bool KopiaUstawienLokalnych(TUstawienia& u, const QString& plik, const QString& kopia);

// The main window's close, in this order. Both write key by key under the
// file's lock, so other keys and sections stay; they throw std::runtime_error
// naming the file when it cannot be written or is damaged.
void ZapiszUstawieniaLokalne();
void ZapiszUstawienia();
// Every key of the workstation file.
void ZapiszUstawieniaLokalne(const TUstawienia& u, const QString& plik);
// The shared keys this workstation changed since reading them, and those the
// file lacks; never PlikLogo or ZapiszDopisek.
void ZapiszUstawienia(TUstawienia& u, const QString& plik);

// "widok.ini": key = column index, value = width in pixels. Reading sets the
// widths stored above 0 and does nothing when the file is missing; writing
// stores every width above 0.
void CzytajSzerokosciKolumn(QList<int>& szerokosci, const QString& sekcja, const QString& plikIni);
void ZapiszSzerokosciKolumn(const QList<int>& szerokosci, const QString& sekcja, const QString& plikIni);

// "Styl.txt" of the folder: its first line, "Iceberg Classico" when it is missing.
QString CzytajStyl(const QString& katalog);
// Replaces the file with one line; throws std::runtime_error when it cannot.
void ZapiszStyl(const QString& nazwa, const QString& katalog);
