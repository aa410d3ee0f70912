/*
 * Keeps one settings structure in step with two INI files, a shared one and a workstation one, and
 * with a backup of each. Two visitor templates list the keys, and reading, filling with defaults,
 * taking the snapshot and saving all run through them. The shared file must be read first, because
 * some workstation defaults come from it. The backup step follows the read: it refreshes or
 * restores the backup, reads again where needed and reports damage the read noted. Saving the
 * shared file compares each value with the snapshot from the last read or save.
 */
#include "Ustawienia.h"

#include "Ini.h"
#include "Katalogi.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"

#include <QDir>

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

// The overloads without a settings argument work on this object; the others take the object and
// file from the caller and leave this one alone.
TUstawienia Ustawienia;

QString DomyslnyKatalogDruvane()
{
    return QDir::homePath() + QStringLiteral("/Velmora/Druvane");
}

QString DomyslnyKatalogSollix()
{
    return QDir::homePath() + QStringLiteral("/Velmora/Sollix");
}

QString DomyslnaSciezkaArchiwum()
{
    // Ends with '/', unlike the two folders above, so a file name can be appended directly.
    return QDir::homePath() + QStringLiteral("/Velmora/");
}

bool operator==(const TUstawienia& a, const TUstawienia& b)
{
    // The snapshot OdczytaneWspolne is not compared, so settings with equal values are equal
    // whatever files they came from. A new group of fields has to be added here, or changes in it
    // go unnoticed.
    return a.Wspolne == b.Wspolne && a.JPK == b.JPK && a.DefJPKFA == b.DefJPKFA && a.Lokalne == b.Lokalne
        && a.Sprzedawca == b.Sprzedawca && a.Wystawca == b.Wystawca && a.Nabywca == b.Nabywca
        && a.Platnik == b.Platnik && a.JPKFA == b.JPKFA && a.Kontrolki == b.Kontrolki
        && a.ZaokrObliczenNetto == b.ZaokrObliczenNetto;
}

namespace {

using tessavo::Money;

// How a value is held in the file when it differs from the field.
enum class Konw {
    // The field type decides the form. Tekst and Czytaj test the conversion for Grosze alone: a
    // double is handled as a percent x 10 by its type, and money without Grosze is a plain
    // decimal.
    Brak,
    Grosze,     // money as whole grosze
    Dziesiate,  // a percent x 10
    Liczba,     // money as a plain decimal number ("123,45")
};

const QString sUstawienia = QStringLiteral("Ustawienia");
const QString sJPK = QStringLiteral("JPK");
const QString sDefJPKFA = QStringLiteral("DefJPKFA");
const QString sSprzedawca = QStringLiteral("Sprzedawca");
const QString sWystawca = QStringLiteral("Wystawca");
const QString sNabywca = QStringLiteral("Nabywca");
const QString sPlatnik = QStringLiteral("Platnik");
const QString sJPKFA = QStringLiteral("JPKFA");

// Every key of the shared file, in the order a new file gets them.
// f(section, key, field, default, conversion).
template <class U, class F>
void PolaWspolne(U& u, const TUstawienia& d, F&& f)
{
// The field's name becomes the key, so renaming a field also renames its key and values stored
// under the old one are no longer found. The same path is taken in u and in d, which pairs each
// field with its default.
#define K(obj, pole) f(S, QStringLiteral(#pole), u.obj.pole, d.obj.pole, Konw::Brak)
    {
        // The macro picks up the section from a local named S, so each block must declare one
        // before its first key.
        const QString& S = sUstawienia;
        K(Wspolne, SytemNumeracji);
        K(Wspolne, SytemNumeracjiKorekt);
        K(Wspolne, Autonumeracja);
        K(Wspolne, CzyNumerReczny);
        K(Wspolne, DataSprzedazySlownie);
        K(Wspolne, NumeracjaRoczna);
        K(Wspolne, DodawajDoRejestru);
        K(Wspolne, WgDatyDostawy);
        K(Wspolne, Termin);
        K(Wspolne, Platnosc);
        K(Wspolne, KontrahzDruvane);
        K(Wspolne, LicznikUruchomien);
        K(Wspolne, DrukujProducenta);
        K(Wspolne, NumerWgDatyWystaw);
        K(Wspolne, OdwrocKontrahentow);
        K(Wspolne, CenaIloscMiejsc);
        K(Wspolne, CenaIloscMiejscPrn);
        K(Wspolne, VatOdSumyNetto);
        K(Wspolne, InfoNaliczVAT);
        K(Wspolne, OznaczanieDokumentow);
        K(Wspolne, RidozizWalutowe);
        K(Wspolne, PrzeliczajNaPLN);
        K(Wspolne, NaPLNPrzeliczajTylkoVAT);
        K(Wspolne, RidozizWalutoweRejestr);
        K(Wspolne, UstawiajZaplacono);
        K(Wspolne, TowarywKolumnie);
        K(Wspolne, ForceNewPage);
        K(Wspolne, NumerRidozizPonownie);
        K(Wspolne, NumerParagonuPonownie);
        // Read from the shared file but left out by ZapiszUstawienia.
        K(Wspolne, ZapiszDopisek);
        K(Wspolne, NumerowacProFormy);
        K(Wspolne, NumerProFormy);
        K(Wspolne, NumerDowoduWew);
        K(Wspolne, NumerWZki);
        K(Wspolne, OddzielnaNumeracjaParagonow);
        K(Wspolne, OddzielnaNumeracjaKorekt);
        K(Wspolne, DodatkowaPlatnosc);
        K(Wspolne, DrukowacLogo);
        K(Wspolne, LogoNaPodgladzie);
        // Also a key of the workstation file, where this value serves as the default.
        // ZapiszUstawienia does not write it back.
        K(Wspolne, PlikLogo);
        K(Wspolne, MarginesLogo);
        K(Wspolne, OdstepLogo);
        K(Wspolne, DrukowacQRCode);
        K(Wspolne, pktMarginesDolny);
        K(Wspolne, KolumnaSprzedawcy);
        K(Wspolne, FunduszeRR);
        K(Wspolne, OdBrutto);
        K(Wspolne, RozszerzNazwaKontrah);
        K(Wspolne, DodawajWalutoweDoSollix);
        K(Wspolne, DrukujPozycjeZeroweWKorektach);
        K(Wspolne, NazwaRidoziz);
        K(Wspolne, DodatkoweAdnotacjeDlaKorekty);
        K(Wspolne, SzukajObrotowTylkoPoNIP);
        K(Wspolne, UHA);
        K(Wspolne, ZaokrObliczen);
        K(Wspolne, ZaokraglajWartoscNetto);
        K(Wspolne, PlatnikOdbiorcawRejestrze);
        K(Wspolne, NumeracjaDzienna);
        K(Wspolne, OdwroconeSamofakt);
        K(Wspolne, DodatkoweSplitPayment);
        K(Wspolne, Sum3Stars);
        K(Wspolne, OdwroconyAdresGUS);
        K(Wspolne, AdresUslugiGUS);
        K(Wspolne, KluczUzytkownikaGUS);
        K(Wspolne, AdresKursowNBP);
        K(Wspolne, AdresKomunikatow);
        K(Wspolne, AdresAktualizacjiJPK);
        K(Wspolne, KluczPodpisuJPK);
        K(Wspolne, IgnorujZnakDlaKorekBrut);
        K(Wspolne, OpisSyntetycznej);
        K(Wspolne, KopiujRidozizNaOstatniDzienMiesiaca);
    }
    {
        const QString& S = sJPK;
        K(JPK, NIP);
        K(JPK, Regon);
        K(JPK, OsobaNiefizyczna);
        K(JPK, DataUrodzenia);
        K(JPK, Imie);
        K(JPK, Nazwisko);
        K(JPK, PelnaNazwa);
        K(JPK, KodKraju);
        K(JPK, Wojewodztwo);
        K(JPK, Powiat);
        K(JPK, Gmina);
        K(JPK, Ulica);
        K(JPK, NrDomu);
        K(JPK, NrLokalu);
        K(JPK, Miejscowosc);
        K(JPK, KodPocztowy);
        K(JPK, Poczta);
        K(JPK, CelZlozenia);
        K(JPK, Email);
        K(JPK, KodUrzedu);
        K(JPK, NieDodawajSamofaktDoJPKFA);
        K(JPK, PokazujJPKGTU);
        K(JPK, KodyGTUNaFakturze);
        K(JPK, KategoriaTowarowJakoGTU);
        K(JPK, jpk_GTU);
        // The section does not depend on where the field lives: these two sit under Kontrolki but
        // are stored beside the other JPK keys.
        K(Kontrolki.JPK, jpk_VAT_RR);
        K(Kontrolki.JPK, jpk_FP);
    }
    {
        const QString& S = sDefJPKFA;
        K(DefJPKFA, defjpk_P_16);
        K(DefJPKFA, defjpk_P_17);
        K(DefJPKFA, defjpk_P_18);
        K(DefJPKFA, defjpk_DTUPTK);
        K(DefJPKFA, defjpk_P_19);
        K(DefJPKFA, defjpk_P_19A);
        K(DefJPKFA, defjpk_P_19B);
        K(DefJPKFA, defjpk_P_19C);
        K(DefJPKFA, defjpk_P_20);
        K(DefJPKFA, defjpk_P_20A);
        K(DefJPKFA, defjpk_P_20B);
        K(DefJPKFA, defjpk_P_21);
        K(DefJPKFA, defjpk_P_21A);
        K(DefJPKFA, defjpk_P_21B);
        K(DefJPKFA, defjpk_P_21C);
        K(DefJPKFA, defjpk_P_23);
        K(DefJPKFA, defjpk_P_106E_2);
        K(DefJPKFA, defjpk_P_106E_3);
        K(DefJPKFA, defjpk_P_106E_3A);
        K(DefJPKFA, defjpkRodzajRidoziz);
    }
#undef K
}

// Every key of the workstation file, in the order a new file gets them.
template <class U, class F>
void PolaLokalne(U& u, const TUstawienia& d, F&& f)
{
// U may be a const type: saving passes constant settings and a callback that takes the field by
// const reference, while reading needs both to be changeable.
#define K(obj, pole) f(S, QStringLiteral(#pole), u.obj.pole, d.obj.pole, Konw::Brak)
// For the fields whose stored form has to be named explicitly.
#define KK(obj, pole, k) f(S, QStringLiteral(#pole), u.obj.pole, d.obj.pole, k)
    {
        const QString& S = sUstawienia;
        K(Lokalne, Druvane);
        K(Lokalne, Sollix);
        K(Lokalne, DoSollix);
        K(Lokalne, MarginesGorny);
        K(Lokalne, MarginesLewy);
        K(Lokalne, IloscKopii);
        K(Lokalne, MinLiczbaPozycji);
        K(Lokalne, DrukujKolor);
        K(Lokalne, FormularzRidoziz);
        K(Lokalne, FormularzRidozizKoryg);
        K(Lokalne, FormularzRachunku);
        K(Lokalne, FormularzRachunkuKoryg);
        K(Lokalne, FormularzZestawieniaFaktur);
        K(Lokalne, FormularzZestawieniaRachunkow);
        K(Lokalne, FormularzDokumentu);
        K(Lokalne, MainFormWydruk);
        K(Lokalne, Drukarka);
        K(Lokalne, PolskieZnaki);
        K(Lokalne, NiePokazuj);
        K(Lokalne, PamietajDopisek);
        K(Lokalne, WylaczycPodpisy);
        K(Lokalne, PokazKomunikatyPrzedWydrukiem);
        K(Lokalne, PytaniePoczekalnia);
        K(Lokalne, KonwertujEksport);
        K(Lokalne, CzyExcel);
        K(Lokalne, PlikLogo);
        K(Lokalne, KatalogArchiwum);
        K(Lokalne, ZawszeDataSprzedazy);
        K(Lokalne, OknoTowaryMaks);
        K(Lokalne, RidozizZerowe);
        K(Lokalne, BruttoBtn);
        K(Lokalne, SciezkaArchiwum);
        K(Lokalne, UwzgledniajZaliczki);
        K(Lokalne, DrukujPrzezPlikiGraficzne);
        K(Lokalne, WarunekRecnoKor);
        K(Kontrolki.Lokalne, Waluta);
        K(Lokalne, Uhl);
        K(Lokalne, Drwsp);
        K(Lokalne, ProxyServer);
        K(Lokalne, MetodaPobierania);
        K(Lokalne, NiePokazujJPKFAzwInfo);
        K(Lokalne, PozwalajNaKorekteDoKorekty);
        K(Lokalne, PodgladTowarow);
        K(Lokalne, WylaczKolorRejestr);
        K(Kontrolki.Lokalne, SplitPayment);
        K(Lokalne, PDFDriver);
        K(Lokalne, WysokoscDolnegoPaska);
        K(Lokalne, NumerDrukPDF);
    }
    {
        const QString& S = sSprzedawca;
        K(Sprzedawca, NazwaSprzedawcy1);
        K(Sprzedawca, NazwaSprzedawcy2);
        K(Sprzedawca, NazwaSprzedawcy3);
        K(Sprzedawca, AdresSprzedawcy);
        K(Sprzedawca, Bank);
        K(Sprzedawca, Konto);
        K(Sprzedawca, Telefony);
        K(Sprzedawca, NIPSprzedawcy);
        K(Sprzedawca, MiejsceWystawienia);
        K(Sprzedawca, OsobaUpowazniona);
        K(Sprzedawca, NumerDowodu);
        K(Sprzedawca, LongAdresSprzedawcy);
        K(Sprzedawca, ZwolnionyzVAT);
        K(Sprzedawca, FakturaRolnicza);
    }
    {
        const QString& S = sWystawca;
        K(Wystawca, NazwaWystawcy1);
        K(Wystawca, NazwaWystawcy2);
        K(Wystawca, NazwaWystawcy3);
        K(Wystawca, NazwaWystawcy4);
        K(Wystawca, NazwaWystawcy5);
        K(Wystawca, AdresWystawcy);
        K(Wystawca, NIPWystawcy);
    }
    {
        const QString& S = sNabywca;
        K(Kontrolki.Nabywca, NazwaNabywcy1);
        K(Kontrolki.Nabywca, NazwaNabywcy2);
        K(Kontrolki.Nabywca, NazwaNabywcy3);
        K(Kontrolki.Nabywca, NazwaNabywcy4);
        K(Kontrolki.Nabywca, NazwaNabywcy5);
        K(Kontrolki.Nabywca, AdresNabywcy);
        K(Kontrolki.Nabywca, NIPNabywcy);
        // The defaults of Platnosc and Dni are replaced in CzytajUstawieniaLokalne by the shared
        // payment and term.
        K(Kontrolki.Nabywca, Platnosc);
        K(Kontrolki.Nabywca, Dni);
        KK(Kontrolki.Nabywca, Zaplacono, Konw::Grosze);
        K(Kontrolki.Nabywca, OsobaUpowazniona);
        KK(Nabywca, Upust, Konw::Dziesiate);
        K(Nabywca, Info);
        K(Nabywca, Email);
        K(Nabywca, NabywcyBank);
        K(Nabywca, NabywcyKonto);
        K(Nabywca, OpisDokumentuKorygowanego);
        KK(Nabywca, NettoDokumentuKorygowanego, Konw::Grosze);
        KK(Nabywca, VATDokumentuKorygowanego, Konw::Grosze);
        K(Nabywca, KluczDokumentuKorygowanego);
        K(Nabywca, RokDokumentuKorygowanego);
        K(Nabywca, DopuszczajBrakNabywcy);
        K(Nabywca, Odbiorca);
    }
    {
        const QString& S = sPlatnik;
        K(Platnik, NazwaPlatnika1);
        K(Platnik, NazwaPlatnika2);
        K(Platnik, NazwaPlatnika3);
        K(Platnik, NazwaPlatnika4);
        K(Platnik, NazwaPlatnika5);
        K(Platnik, AdresPlatnika);
        K(Platnik, NIPPlatnika);
    }
    {
        const QString& S = sJPKFA;
        K(Kontrolki.JPKFA, P_16);
        K(Kontrolki.JPKFA, P_17);
        K(Kontrolki.JPKFA, P_18);
        K(Kontrolki.JPKFA, DTUPTK);
        K(JPKFA, P_19);
        K(JPKFA, P_19A);
        K(JPKFA, P_19B);
        K(JPKFA, P_19C);
        K(JPKFA, P_20);
        K(JPKFA, P_20A);
        K(JPKFA, P_20B);
        K(JPKFA, P_21);
        K(JPKFA, P_21A);
        K(JPKFA, P_21B);
        K(JPKFA, P_21C);
        K(JPKFA, P_22B);
        K(JPKFA, P_22C);
        K(JPKFA, P_23);
        K(JPKFA, P_106E_2);
        K(JPKFA, P_106E_3);
        K(JPKFA, P_106E_3A);
        K(JPKFA, RodzajRidoziz);
        K(JPKFA, PrzyczynaKorekty);
        K(JPKFA, NrFaKorygowanej);
        K(JPKFA, OkresFaKorygowanej);
        K(JPKFA, P_22A);
        KK(JPKFA, ZALZaplata, Konw::Liczba);
        KK(JPKFA, ZALPodatek, Konw::Liczba);
    }
#undef KK
#undef K
}

// The stored form of a field.
template <class T>
QString Tekst(const T& pole, Konw k)
{
    // The branch is chosen at compile time by the field's type. Each form written here needs its
    // counterpart in Czytaj, or a saved value would come back different.
    if constexpr (std::is_same_v<T, QString>) {
        return pole;
    } else if constexpr (std::is_same_v<T, bool>) {
        return pole ? QStringLiteral("1") : QStringLiteral("0");
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, quint8>) {
        return QString::number(pole);
    } else if constexpr (std::is_same_v<T, QDate>) {
        return PlikIni::ZDaty(pole);
    } else if constexpr (std::is_same_v<T, double>) {
        // only Upust: a percent x 10, rounded
        return QString::number(std::llround(pole * 10));
    } else {
        // A field of a type not handled above stops the build here instead of being stored in some
        // accidental form.
        static_assert(std::is_same_v<T, Money>);
        // The raw value counts hundredths of a grosz: 123.45 is 1234500 raw and is stored as
        // "12345". Rounding to two places first leaves the division no remainder to cut off.
        if (k == Konw::Grosze) return QString::number(pole.zaokraglij(2).surowa() / 100);
        // Written with full decimals, then shortened: "123,4500" becomes "123,45" and "100,0000"
        // becomes "100". The comma stops the removal of zeros, so those of the whole part stay.
        QString t = QString::fromStdString(pole.zwykly(Money::MaksMiejsc, ','));
        while (t.endsWith(u'0')) t.chop(1);
        // Must come after the zeros are gone, since just then can the comma be the last character.
        if (t.endsWith(u',')) t.chop(1);
        return t;
    }
}

// The reverse of Tekst. The default `dom` is passed on as the fallback, or assigned here where the
// value is parsed by hand, so a missing key does not leave the field with its previous content.
template <class T>
void Czytaj(const PlikIni& ini, const QString& s, const QString& klucz, T& pole, const T& dom, Konw k)
{
    if constexpr (std::is_same_v<T, QString>) {
        pole = ini.CzytajTekst(s, klucz, dom);
    } else if constexpr (std::is_same_v<T, bool>) {
        pole = ini.CzytajLogiczna(s, klucz, dom);
    } else if constexpr (std::is_same_v<T, int>) {
        pole = ini.CzytajLiczbe(s, klucz, dom);
    } else if constexpr (std::is_same_v<T, quint8>) {
        // the copies beyond the first: the dialogs offer 1 to 9 copies in all,
        // so a stored -1 or 300 never prints 255 copies
        const qint64 n = ini.CzytajLiczbe64(s, klucz, dom);
        // The limits are applied to the 64-bit number and the cast comes last; casting first would
        // turn 300 into 44 and slip past them.
        pole = static_cast<quint8>(n < 0 ? 0 : (n > TUstawieniaLokalne::MaksIloscKopii ? TUstawieniaLokalne::MaksIloscKopii : n));
    } else if constexpr (std::is_same_v<T, QDate>) {
        pole = ini.CzytajDate(s, klucz, dom);
    } else if constexpr (std::is_same_v<T, double>) {
        // A stored "25" becomes 2.5; a missing key or a text that is no number gives the default.
        const auto w = ini.Wartosc(s, klucz);
        const auto n = w ? PlikIni::NaLiczbe(*w) : std::nullopt;
        pole = n ? static_cast<double>(*n) / 10.0 : dom;
    } else {
        static_assert(std::is_same_v<T, Money>);
        // Set before anything is parsed, so each early exit and failed conversion below leaves the
        // default in place.
        pole = dom;
        const auto w = ini.Wartosc(s, klucz);
        if (!w) return;
        if (k == Konw::Grosze) {
            // 64-bit, so that amounts above 21 million zloty do not wrap
            const auto n = PlikIni::NaLiczbe(*w);
            // The limits keep the multiplication by 100 within 64 bits; an amount beyond them is
            // ignored and the default stays.
            if (n && *n <= INT64_MAX / 100 && *n >= INT64_MIN / 100) pole = Money::zSurowej(*n * 100);
            return;
        }
        // The decimal parser goes first, so an amount it accepts does not pass through a double.
        // The floating-point reading is a second attempt for other spellings.
        if (const auto m = Money::parse(w->toStdString())) {
            pole = *m;
        } else if (const auto x = PlikIni::NaZmiennoprzecinkowa(*w)) {
            try {
                // A number that cannot be turned into money throws; it is swallowed so that one
                // bad value does not stop the reading of the remaining keys.
                pole = Money::zDouble(*x);
            } catch (const std::exception&) {
            }
        }
    }
}

// Gives for example "[JPK]NIP". Reading and saving must build it the same way, or the snapshot
// lookup in ZapiszUstawienia finds nothing and every key is written.
QString IdKlucza(const QString& sekcja, const QString& klucz)
{
    return u'[' + sekcja + u']' + klucz;
}

// Result of one read. `jest` may be true with an empty `ini` after a failed read; the fields then
// get their defaults through the branch for an existing file. `uszkodzony` is filled just when
// damage was confirmed under the lock.
struct Odczyt {
    PlikIni ini;
    bool jest = false;
    std::optional<UszkodzonyPlikUstawien> uszkodzony;
};

// A file that exists but cannot be read counts as present and empty. A file
// that is not one of settings is moved aside and counts as missing.
Odczyt WczytajDoOdczytu(const QString& plik, bool wspolny)
{
    const auto sciezka = SciezkaPliku(plik);
    try {
        Odczyt o{PlikIni::Wczytaj(sciezka), false, std::nullopt};
        o.jest = o.ini.Istnial();
        // A sound or missing file is returned here without taking the lock, so the usual start
        // does not wait for other workstations.
        if (!o.ini.Uszkodzenie()) return o;
        UszkodzonyPlikUstawien u;
        u.wspolny = wspolny;
        u.plik = QString::fromStdString(tessavo::pliki::rozwiaz(sciezka).string());
        {
            // The damage was seen without a lock, so it is checked again under one before the file
            // is moved. The block ends the lock before the result is returned.
            BlokadaIni blokada(sciezka);
            // another workstation may have moved it aside or written it meanwhile
            PlikIni znow = PlikIni::Wczytaj(sciezka);
            if (!znow.Uszkodzenie()) {
                o.jest = znow.Istnial();
                o.ini = std::move(znow);
                return o;
            }
            u.powod = *znow.Uszkodzenie();
            try {
                // Moving may fail, for instance for lack of rights. The reason goes into the
                // report, the file stays in place and Kopia then refuses to touch it.
                u.odlozony = QString::fromStdString(OdlozUszkodzonyPlik(sciezka).string());
            } catch (const std::exception& e) {
                u.bladPrzeniesienia = QString::fromStdString(e.what());
            }
        }
        // Damaged content is not used even in part: the caller gets an empty file marked as
        // missing, together with the report.
        return Odczyt{PlikIni(), false, std::move(u)};
    } catch (const std::exception&) {
        // Exceptions from reading or locking end here, so the caller can go on with defaults. No
        // damage is reported, because none was established.
        return Odczyt{PlikIni(), true, std::nullopt};
    }
}

// Damaged content of a file read whole.
bool Uszkodzony(const std::optional<std::string>& bajty)
{
    // No bytes at all give false, so callers have to test for a missing or unreadable file
    // themselves.
    return bajty && PlikIni::ZBajtow(*bajty).Uszkodzenie().has_value();
}

bool IstniejePlik(const std::filesystem::path& p)
{
    std::error_code ec;
    // The error_code form answers false when the check itself fails, instead of throwing.
    return std::filesystem::exists(tessavo::pliki::rozwiaz(p), ec);
}

// Blanks and control characters around the marker.
QString PrzytnijZnacznik(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a].unicode() <= ' ') ++a;
    while (b > a && s[b - 1].unicode() <= ' ') --b;
    // A text of nothing but blanks ends with a == b and comes out empty, which Kopia takes as no
    // marker.
    return s.mid(a, b - a);
}

QString Znacznik(const std::optional<std::string>& bajty, const QString& sekcja, const QString& klucz)
{
    // An unread file, a missing key and a blank value all give an empty text and are treated
    // alike.
    if (!bajty) return {};
    return PrzytnijZnacznik(PlikIni::ZBajtow(*bajty).Wartosc(sekcja, klucz).value_or(QString()));
}

// The backup step. The marker is the stored value, not the field: a missing or
// emptied file reads as defaults, and those must not pass for a sound file that
// is then copied over the good backup. True when the backup was copied back.
bool Kopia(TUstawienia& u, const QString& plik, const QString& kopia, const QString& sekcja,
           const QString& klucz, std::optional<UszkodzonyPlikUstawien> (*czytaj)(TUstawienia&, const QString&))
{
    const auto sciezka = SciezkaPliku(plik);
    const auto sciezkaKopii = SciezkaPliku(kopia);
    const bool jest = IstniejePlik(sciezka);
    // Existence and content are kept apart, because "not there" leads to a restore while "there
    // but unreadable" must not.
    const auto bajty = jest ? tessavo::pliki::czytajCalosc(sciezka) : std::nullopt;
    // a file we cannot read, or one that is no settings (left where it could
    // not be moved aside), is neither backed up nor replaced
    if (jest && (!bajty || Uszkodzony(bajty))) return false;

    // A marker shows a filled file, and this file renews the backup.
    if (!Znacznik(bajty, sekcja, klucz).isEmpty()) {
        try {
            // The bytes that were checked are the ones copied; reading the file a second time
            // could pick up a change made in between. A failed copy is ignored, as the settings in
            // use are not affected.
            tessavo::pliki::zapiszAtomowo(sciezkaKopii, *bajty);
        } catch (const std::exception&) {
        }
        return false;
    }

    // From here on the file is missing or has no marker. A backup that is missing or damaged
    // itself ends the attempt and leaves the settings as read.
    const auto zKopii = tessavo::pliki::czytajCalosc(sciezkaKopii);
    if (!zKopii || Uszkodzony(zKopii)) return false;
    bool przywrocona = false;
    try {
        BlokadaIni blokada(sciezka);
        // another workstation may have restored or written it meanwhile
        if (Znacznik(tessavo::pliki::czytajCalosc(sciezka), sekcja, klucz).isEmpty()) {
            // Reached just when the marker is still empty under the lock; otherwise a file filled
            // by another workstation would be overwritten with older data.
            tessavo::pliki::zapiszAtomowo(sciezka, *zKopii);
            przywrocona = true;
        }
    } catch (const std::exception&) {
    }
    // Read again whether this process restored the file, another did, or the restore failed, so
    // the fields match what is in the file now. The start counter is taken from the file again, so
    // it is not raised twice.
    czytaj(u, plik);
    return przywrocona;
}

// Holds the callback for damaged files, created at first use and empty until one is installed.
ZgloszenieUszkodzonychUstawien& Zgloszenie()
{
    static ZgloszenieUszkodzonychUstawien zglos;
    return zglos;
}

// Damaged files the start-up's reads found, reported after their backup step.
std::optional<UszkodzonyPlikUstawien>& UszkodzonyWspolny()
{
    // CzytajUstawienia() fills it and the following KopiaUstawien() empties it, so one damaged
    // file gives one report.
    static std::optional<UszkodzonyPlikUstawien> u;
    return u;
}

std::optional<UszkodzonyPlikUstawien>& UszkodzonyLokalny()
{
    static std::optional<UszkodzonyPlikUstawien> u;
    return u;
}

void Zglos(std::optional<UszkodzonyPlikUstawien>& uszkodzony, bool przywrocona, const QString& kopia)
{
    if (!uszkodzony) return;
    // The stored report is taken out and cleared before the callback runs, so a callback that
    // starts the backup step again does not get the same report. Without a callback it is dropped.
    UszkodzonyPlikUstawien u = std::move(*uszkodzony);
    uszkodzony.reset();
    // The backup's name is filled in just when it was copied back, which lets the receiver tell a
    // restore from a start with defaults.
    if (przywrocona) u.kopia = kopia;
    if (Zgloszenie()) Zgloszenie()(u);
}

}  // namespace

QString PlikUstawien()
{
    // No slash is added, so KatalogProgramu must end with one; KatalogRoboczy below gets its slash
    // here in the code.
    return KatalogProgramu + QStringLiteral("CONFIG.INI");
}

QString KopiaPlikuUstawien()
{
    return KatalogProgramu + QStringLiteral("gifnoc");
}

QString PlikUstawienLokalnych()
{
    return KatalogRoboczy + QStringLiteral("/CONFIG.INI");
}

QString KopiaPlikuUstawienLokalnych()
{
    return KatalogRoboczy + QStringLiteral("/gifnoclok");
}

// Reads into `u` and takes a new snapshot. The result describes a damaged file, if there was one;
// the fields are filled in either case.
std::optional<UszkodzonyPlikUstawien> CzytajUstawienia(TUstawienia& u, const QString& plik)
{
    auto [ini, jest, uszkodzony] = WczytajDoOdczytu(plik, true);
    const TUstawienia d;
    if (jest) {
        PolaWspolne(u, d, [&](const QString& s, const QString& k, auto& pole, const auto& dom, Konw konw) {
            Czytaj(ini, s, k, pole, dom, konw);
        });
        auto& w = u.Wspolne;
        // A blank name or a rounding of 0 in an existing file is replaced before the snapshot. The
        // replacement therefore counts as unchanged, and saving leaves an existing key as it was.
        if (w.NazwaRidoziz.trimmed().isEmpty()) w.NazwaRidoziz = QStringLiteral("Faktura");
        if (w.ZaokrObliczen == 0) w.ZaokrObliczen = 2;
    } else {
        PolaWspolne(u, d, [](const QString&, const QString&, auto& pole, const auto& dom, Konw) { pole = dom; });
        // Without a file these two get fixed values, whatever the structure's own defaults are.
        u.Wspolne.LicznikUruchomien = 0;
        u.Wspolne.OdBrutto = false;
    }
    // This field is no key of either file; it is derived here, after the rounding has been
    // corrected.
    u.ZaokrObliczenNetto = u.Wspolne.ZaokrObliczen;

    // Holds the text each field would be saved as, not the text found in the file, so that a
    // different spelling of the same value does not look like a change.
    u.OdczytaneWspolne.clear();
    PolaWspolne(u, d, [&](const QString& s, const QString& k, const auto& pole, const auto&, Konw konw) {
        u.OdczytaneWspolne[IdKlucza(s, k)] = Tekst(pole, konw);
    });
    // after the snapshot, so that the start is counted in the file
    if (jest && u.Wspolne.LicznikUruchomien < INT_MAX) ++u.Wspolne.LicznikUruchomien;
    return uszkodzony;
}

std::optional<UszkodzonyPlikUstawien> CzytajUstawieniaLokalne(TUstawienia& u, const QString& plik)
{
    auto [ini, jest, uszkodzony] = WczytajDoOdczytu(plik, false);
    // Not constant as in the shared read, since some defaults are replaced with values from `u`.
    // CzytajUstawienia must therefore have filled the same object before.
    TUstawienia d;
    d.Kontrolki.Nabywca.Platnosc = u.Wspolne.Platnosc;
    d.Kontrolki.Nabywca.Dni = u.Wspolne.Termin;
    if (jest) {
        // An existing file without its own logo key takes the shared logo; with no file at all the
        // built-in default is used.
        d.Lokalne.PlikLogo = u.Wspolne.PlikLogo;
        PolaLokalne(u, d, [&](const QString& s, const QString& k, auto& pole, const auto& dom, Konw konw) {
            Czytaj(ini, s, k, pole, dom, konw);
        });
    } else {
        PolaLokalne(u, d, [](const QString&, const QString&, auto& pole, const auto& dom, Konw) { pole = dom; });
    }
    return uszkodzony;
}

using CzytajPlik = std::optional<UszkodzonyPlikUstawien> (*)(TUstawienia&, const QString&);

bool KopiaUstawien(TUstawienia& u, const QString& plik, const QString& kopia)
{
    // SytemNumeracji is the marker: a shared file where it is blank counts as emptied. The cast
    // selects one of the overloads, which the bare name would leave open.
    return Kopia(u, plik, kopia, sUstawienia, QStringLiteral("SytemNumeracji"),
                 static_cast<CzytajPlik>(&CzytajUstawienia));
}

bool KopiaUstawienLokalnych(TUstawienia& u, const QString& plik, const QString& kopia)
{
    // Here the seller's first name line is the marker, so a workstation file without it does not
    // renew the backup and gives way to a usable one.
    return Kopia(u, plik, kopia, sSprzedawca, QStringLiteral("NazwaSprzedawcy1"),
                 static_cast<CzytajPlik>(&CzytajUstawieniaLokalne));
}

void ZapiszUstawieniaLokalne(const TUstawienia& u, const QString& plik)
{
    const TUstawienia d;
    // Writes every listed key, with no comparison against a snapshot as in ZapiszUstawienia: the
    // last save of this file wins.
    ZmienPlikIni(SciezkaPliku(plik), [&](PlikIni& ini) {
        PolaLokalne(u, d, [&](const QString& s, const QString& k, const auto& pole, const auto&, Konw konw) {
            ini.ZapiszTekst(s, k, Tekst(pole, konw));
        });
    });
}

void ZapiszUstawienia(TUstawienia& u, const QString& plik)
{
    const TUstawienia d;
    // Collected apart and moved into `u` after the file is written. If writing throws, the old
    // snapshot remains and the next save still sees the same changes.
    std::map<QString, QString> zapisane;
    ZmienPlikIni(SciezkaPliku(plik), [&](PlikIni& ini) {
        // Starts empty in each run of the callback, so nothing from an earlier run can remain.
        zapisane.clear();
        PolaWspolne(u, d, [&](const QString& s, const QString& k, const auto& pole, const auto&, Konw konw) {
            // These two keys are neither written nor put into the new snapshot.
            if (s == sUstawienia && (k == u"PlikLogo" || k == u"ZapiszDopisek")) return;
            const QString id = IdKlucza(s, k);
            const QString t = Tekst(pole, konw);
            // Recorded for skipped keys as well, or the next save would take them for changed.
            // Example: Termin was read as 14 and another workstation has since stored 21; this one
            // still holds 14, which equals its snapshot, so 21 stays in the file.
            zapisane[id] = t;
            const auto odczytany = u.OdczytaneWspolne.find(id);
            // what this workstation did not change stays as the others left it
            if (odczytany != u.OdczytaneWspolne.end() && odczytany->second == t && ini.IstniejeKlucz(s, k)) return;
            // Reached for a changed value, one without a snapshot entry, or a key the file lacks.
            ini.ZapiszTekst(s, k, t);
        });
    });
    u.OdczytaneWspolne = std::move(zapisane);
}

void CzytajUstawienia()
{
    // Any damage is kept for KopiaUstawien(), which must be called after this.
    UszkodzonyWspolny() = CzytajUstawienia(Ustawienia, PlikUstawien());
}

void KopiaUstawien()
{
    const bool przywrocona = KopiaUstawien(Ustawienia, PlikUstawien(), KopiaPlikuUstawien());
    // Reported after the backup step, as just then is it known whether the backup was used.
    Zglos(UszkodzonyWspolny(), przywrocona, KopiaPlikuUstawien());
}

void CzytajUstawieniaLokalne()
{
    UszkodzonyLokalny() = CzytajUstawieniaLokalne(Ustawienia, PlikUstawienLokalnych());
}

void KopiaUstawienLokalnych()
{
    const bool przywrocona =
        KopiaUstawienLokalnych(Ustawienia, PlikUstawienLokalnych(), KopiaPlikuUstawienLokalnych());
    Zglos(UszkodzonyLokalny(), przywrocona, KopiaPlikuUstawienLokalnych());
}

ZgloszenieUszkodzonychUstawien UstawZgloszenieUszkodzonychUstawien(ZgloszenieUszkodzonychUstawien zglos)
{
    // The previous callback goes back to the caller, who can install it again later.
    return std::exchange(Zgloszenie(), std::move(zglos));
}

void ZapiszUstawieniaLokalne()
{
    ZapiszUstawieniaLokalne(Ustawienia, PlikUstawienLokalnych());
}

void ZapiszUstawienia()
{
    ZapiszUstawienia(Ustawienia, PlikUstawien());
}

void CzytajSzerokosciKolumn(QList<int>& szerokosci, const QString& sekcja, const QString& plikIni)
{
    PlikIni ini;
    try {
        ini = PlikIni::Wczytaj(SciezkaPliku(plikIni));
    } catch (const std::exception&) {
        // A file that cannot be read leaves the caller's widths as they came in.
        return;
    }
    if (!ini.Istnial()) return;
    for (qsizetype i = 0; i < szerokosci.size(); ++i) {
        // The keys are the column numbers "0", "1" and so on. The list's size sets how many are
        // read, and a missing or non-positive width keeps the value already in the list.
        const int w = ini.CzytajLiczbe(sekcja, QString::number(i), 0);
        if (w > 0) szerokosci[i] = w;
    }
}

void ZapiszSzerokosciKolumn(const QList<int>& szerokosci, const QString& sekcja, const QString& plikIni)
{
    // For {120, 0, 80} the keys "0" and "2" are written; a column of width 0 is passed over, so
    // its key is not given a zero.
    ZmienPlikIni(SciezkaPliku(plikIni), [&](PlikIni& ini) {
        for (qsizetype i = 0; i < szerokosci.size(); ++i)
            if (szerokosci[i] > 0) ini.ZapiszLiczbe(sekcja, QString::number(i), szerokosci[i]);
    });
}

QString CzytajStyl(const QString& katalog)
{
    const auto linie = CzytajLinie(katalog + QStringLiteral("/Styl.txt"));
    // A missing or unreadable file gives this default, while an existing empty file gives an empty
    // name.
    if (!linie) return QStringLiteral("Iceberg Classico");
    return linie->isEmpty() ? QString() : linie->first();
}

void ZapiszStyl(const QString& nazwa, const QString& katalog)
{
    // The file is replaced by this one line; a failed write throws and reaches the caller.
    ZapiszLinie(katalog + QStringLiteral("/Styl.txt"), {nazwa});
}
