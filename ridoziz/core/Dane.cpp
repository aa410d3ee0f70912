#include "Dane.h"
#include "Konwersje.h"

#include "Globalne.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Liczniki.h"
#include "Log.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Pomocnicze.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "Ustawienia.h"
#include "Wersja.h"

#include <QDir>

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;
namespace pl = tessavo::pliki;
namespace xb = tessavo::xbase;

namespace {

// Smaller Druvane templates come from versions whose contractors table we cannot share.
constexpr qint64 NajmniejszySzablonDruvane = 3775;

using konwersje::P;
using konwersje::Q;

fs::path Rozwiaz(const QString& folder, const QString& nazwa) { return pl::rozwiaz(P(folder) / P(nazwa)); }

fs::path Szablon(const char* nazwa) { return pl::rozwiaz(P(KatalogProgramu) / nazwa); }

bool JestKatalogiem(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(pl::rozwiaz(p), ec);
}

void UsunWedlugWzorca(const QString& folder, const char* wzorzec)
{
    for (const fs::path& p : pl::znajdzPliki(P(folder), wzorzec)) ::unlink(p.c_str());
}

// The plain message of the upgrade (no caption of the program's kinds).
void Komunikat(const QString& tekst) { KomunikatSystemowy(tekst, QString(), PrzyciskiOK); }

// Copies the template to `cel` only when no file of that name exists, never
// replacing one (another workstation may have just made it). True when the
// table exists afterwards.
bool KopiujSzablonJesliBrak(const char* szablon, const fs::path& celWe)
{
    return KopiujJesliBrak(Szablon(szablon), celWe);
}

QString TekstBledu(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// ---- Folders -----------------------------------------------------------------------

QString DomyslnyKatalogRoboczy(const QString& katalogDomowy)
{
    return QDir::cleanPath(QDir(katalogDomowy).absolutePath() + QStringLiteral("/Velmora/Folder roboczy FAKTUR"));
}

void UstalKatalogRoboczy(const QString& katalogDomowy) { KatalogRoboczy = DomyslnyKatalogRoboczy(katalogDomowy); }

void UstalKatalogRoboczy() { UstalKatalogRoboczy(QDir::homePath()); }

bool UtworzKatalogLokalny()
{
    const fs::path k = P(KatalogRoboczy);
    if (JestKatalogiem(k)) return true;
    std::error_code ec;
    fs::create_directories(k, ec);
    if (!JestKatalogiem(k)) {
        PokazBlad(QStringLiteral("Nie można utworzyć katalogu ") + KatalogRoboczy);
        return false;
    }
    ZapiszLog(QString(), QStringLiteral("Tworzenie katalogu danych lokalnych"), QString());
    return true;
}

QString UstalPlikKontrahentow()
{
    auto& wsp = Ustawienia.Wspolne;
    const QString informacja = QStringLiteral("Informacja");
    if (!wsp.KontrahzDruvane) {
        ZapiszLog(QString(), QStringLiteral("Korzystam z pliku kontrahentów"), QStringLiteral("w katalogu programu Tessavo"));
        return KatalogDanych;
    }
    const QString druvane = Ustawienia.Lokalne.Druvane;
    const fs::path szablon = Rozwiaz(druvane, QStringLiteral("kontrah"));
    std::error_code ec;
    // an empty folder setting must not find a "kontrah" in the current folder
    if (druvane.trimmed().isEmpty() || !fs::is_regular_file(szablon, ec)) {
        wsp.KontrahzDruvane = false;
        KomunikatSystemowy(QStringLiteral("Nie znaleziono programu Druvane.\r\nProgram \"Tessavo\" założy własną\r\n"
                                          "bazę danych kontrahentów"),
                           informacja, FlagiInformacji);
        ZapiszLog(QString(), QStringLiteral("Brak programu Druvane"), QString());
        return KatalogDanych;
    }
    if (RozmiarPliku(Q(szablon)) < NajmniejszySzablonDruvane) {
        wsp.KontrahzDruvane = false;
        KomunikatSystemowy(QStringLiteral("Znaleziono zbyt wczesną wersję programu Druvane.\r\ndlatego program "
                                          "\"Tessavo\" założy własną\r\nbazę danych kontrahentów. Aby korzystać z "
                                          "danych\r\nkontrahentów programu Druvane, należy go \r\nzaktualizować do "
                                          "wersji 1.80 lub nowszej."),
                           informacja, FlagiInformacji);
        ZapiszLog(QString(), QStringLiteral("Druvane są, ale stare"), QString());
        return KatalogDanych;
    }
    const fs::path dane = pl::rozwiaz(P(druvane) / "dane");
    if (pl::istnieje(dane / "kontrah.dbf") && pl::istnieje(dane / "kontrah.nsx")) {
        ZapiszLog(QString(), QStringLiteral("Korzystam z pliku kontrahentów"), QStringLiteral("programu Druvane"));
        return Q(dane);
    }
    KomunikatSystemowy(QStringLiteral("Najpierw proszę uruchomić program Druvane\r\na potem ponownie Tessavo."),
                       informacja, FlagiInformacji);
    ZapiszLog(QString(), QStringLiteral("Są Druvane, ale brak KONTRAH->"), QStringLiteral("dbf lub nsx"));
    return KatalogDanych;
}

QString BladZapisuKataloguDanych()
{
    const fs::path k = pl::rozwiaz(P(KatalogDanych));
    // access() also sees a read-only mount and, for root, an immutable folder
    if (JestKatalogiem(k) && ::access(k.c_str(), W_OK | X_OK) == 0) return {};
    return QStringLiteral("Nie można zapisywać w katalogu danych\r\n") + KatalogDanych
           + QStringLiteral("\r\n(katalog jest tylko do odczytu albo niedostępny).");
}

void UtworzKatalogiIPliki()
{
    // what could not be made, told together at the end
    QStringList nieutworzone;
    auto katalog = [&](const fs::path& k, const QString& log) {
        if (JestKatalogiem(k)) return;
        std::error_code ec;
        fs::create_directories(k, ec);
        if (!JestKatalogiem(k)) nieutworzone << Q(k);
        ZapiszLog(QString(), log, QString());
    };
    auto tabela = [&](const fs::path& t, const char* szablon, const QString& log) {
        if (pl::istnieje(t)) return;
        if (!pl::istnieje(Szablon(szablon)))
            PokazBlad(QStringLiteral("Nie można utworzyć pliku ") + Q(pl::rozwiaz(t)) + QStringLiteral(" z pustego wzorca ")
                      + Q(Szablon(szablon)));
        else if (!KopiujSzablonJesliBrak(szablon, t))
            nieutworzone << Q(pl::rozwiaz(t));
        ZapiszLog(QString(), log, QString());
    };
    const fs::path dane = P(KatalogDanych);
    katalog(dane, QStringLiteral("Tworzenie katalogu danych"));
    katalog(pl::rozwiaz(dane) / "bak", QStringLiteral("Tworzenie katalogu BAK"));
    katalog(pl::rozwiaz(dane) / "poczekalnia", QStringLiteral("Tworzenie katalogu Poczekalnia"));
    for (int i = 2; i <= 7; ++i)
        katalog(pl::rozwiaz(dane) / ("poczekalnia" + std::to_string(i)),
                QStringLiteral("Tworzenie katalogu Poczekalnia") + QString::number(i));
    tabela(dane / "Towary.dbf", "Towary", QStringLiteral("Tworzenie pliku towarów"));
    tabela(P(KatalogRoboczy) / "Pozycje.dbf", "pozycje", QStringLiteral("Tworzenie pliku pozycji towarowych"));
    tabela(dane / "kontrah.dbf", "kontrah", QStringLiteral("Tworzenie pliku kontrahentów"));
    // always the own folder, also when the contractors are shared with Druvane
    const QString bladKatalogu = BladZapisuKataloguDanych();
    try {
        if (bladKatalogu.isEmpty())
            ZbudujBrakujacyIndeks(dane / "kontrah.dbf", xb::tagiKontrahentow(),
                                  [] { IndeksujKontrahentow(KatalogDanych); });
    } catch (const xb::PlikUszkodzony& e) {
        // the upgrade opens this very table next and shows its error: once is enough
        const fs::path nasz = pl::rozwiaz(dane / "kontrah.dbf");
        std::error_code ec;
        bool powieUpgrade = fs::equivalent(nasz, pl::rozwiaz(P(KatalogKontrahentow) / "Kontrah.dbf"), ec);
        try {
            xb::Tabela::otworzPlik(nasz, xb::Tryb::Wspolny);
            powieUpgrade = false;
        } catch (const xb::BladXbase&) {
        }
        if (!powieUpgrade) PokazBlad(TekstBledu(e));
    } catch (const std::exception& e) {
        PokazBlad(TekstBledu(e));
    }

    if (bladKatalogu.isEmpty() && nieutworzone.isEmpty()) return;
    QString tekst = bladKatalogu.isEmpty() ? QStringLiteral("Nie można utworzyć:") : bladKatalogu;
    if (!nieutworzone.isEmpty()) {
        if (!bladKatalogu.isEmpty()) tekst += QStringLiteral("\r\nNie utworzono:");
        // within the data folder by their names, the rest by the full path
        const QString przedrostek = Q(pl::rozwiaz(dane)) + QLatin1Char('/');
        for (const QString& n : nieutworzone)
            tekst += QStringLiteral("\r\n") + (n.startsWith(przedrostek) ? n.mid(przedrostek.size()) : n);
    }
    PokazBlad(tekst);
}

// ---- Start-up upgrade ----------------------------------------------------------------

WynikKonwersji KonwersjaDanych(xb::Tabela* pozycje)
{
    const QString dane = KatalogDanych;
    // 1. data never upgraded by this generation: its register indexes are rebuilt
    if (!pl::istnieje(P(dane) / "wersja.txt")) UsunWedlugWzorca(dane, "N_reje*.nsx");

    // 2, 3. the yearly register tables
    for (const fs::path& p : pl::znajdzPliki(P(dane), "N_reje*.dbf")) KonwertujRejestr(Q(p.filename()));
    for (const fs::path& p : pl::znajdzPliki(P(dane), "P_reje*.dbf")) KonwertujPozycjeRejestru(Q(p.filename()));

    // 4. the working lines table; held exclusively by a running instance
    const fs::path sciezkaPozycji = Rozwiaz(KatalogRoboczy, QStringLiteral("Pozycje.dbf"));
    xb::Tabela poz;
    auto otworzPozycje = [&]() -> std::optional<WynikKonwersji> {
        try {
            poz = xb::Tabela::otworzPlik(sciezkaPozycji, xb::Tryb::Wylaczny);
            return std::nullopt;
        } catch (const xb::PlikUzywany&) {
            PokazBlad(QStringLiteral("Próba PODWÓJNEGO uruchomienia programu, który działa już w innym oknie !"),
                      QStringLiteral(" BŁĄD !"), 16);
            UruchomArchiwizator = false;
            return WynikKonwersji::DrugaInstancja;
        } catch (const xb::BladXbase& e) {
            PokazBlad(TekstBledu(e));
            UruchomArchiwizator = false;
            return WynikKonwersji::BladPozycji;
        }
    };
    if (auto w = otworzPozycje()) return *w;
    if (KonwertujPozycje(poz)) {
        // replaced: the new table is held the same way
        if (auto w = otworzPozycje()) return *w;
    }

    // 5. the contractors table, possibly shared with Druvane
    if (!KonwertujKontrahentow(Rozwiaz(KatalogKontrahentow, QStringLiteral("Kontrah.dbf")))) {
        KomunikatSystemowy(QStringLiteral("Otwarty jest zbiór Kontrahentów na innym stanowisku lub w innym programie"),
                           QStringLiteral("UWAGA - Błąd konwersji !"), FlagiInformacji);
        UruchomArchiwizator = false;
        return WynikKonwersji::KontrahenciZablokowani;
    }

    // 6. the goods table
    KonwertujTowary(Rozwiaz(dane, QStringLiteral("Towary.dbf")));

    // 7. the version that last upgraded the data
    try {
        ZapiszLinie(dane + QStringLiteral("/wersja.txt"), {WersjaProgramu()});
    } catch (const std::exception& e) {
        // a read-only data folder was told by UtworzKatalogiIPliki already
        if (BladZapisuKataloguDanych().isEmpty()) Komunikat(TekstBledu(e));
    }

    if (pozycje) *pozycje = std::move(poz);
    return WynikKonwersji::OK;
}

// ---- Maintenance ---------------------------------------------------------------------------

bool PorzadkowanieDanych(const std::function<void()>& pakujPozycje)
{
    const QString tytul = QStringLiteral("Porządkowanie danych");
    if (KomunikatSystemowy(QStringLiteral("Porządkowanie (indeksowanie) danych. Powinno być wykonywane systematycznie "
                                          "(np. raz w tygodniu).\r\nJeżeli program działa w sieci, to wszyscy inni "
                                          "użytkownicy programu \"Tessavo\" powinni zakończyć pracę.\r\n\r\nCzy "
                                          "rozpocząć porządkowanie ?"),
                           tytul, FlagiPytaniaDomyslnieNie)
        != WynikTak)
        return false;
    if (KomunikatSystemowy(QStringLiteral("Czy na pewno wszyscy użytkownicy opuścili program ?"), tytul,
                           FlagiPytaniaDomyslnieNie)
        != WynikTak)
        return false;
    {
        KursorOczekiwania kursor;
        ZapiszLog(QString(), QStringLiteral("Uruchomiono porządkowanie danych"), QString());
        Ustawienia.Wspolne.LicznikUruchomien = 0;
        for (const char* wzorzec : {"N_reje*.nsx", "P_reje*.nsx", "JpkFA*.nsx", "wltext*.nsx", "Towary.nsx"})
            UsunWedlugWzorca(KatalogDanych, wzorzec);
        // a contractors file shared with Druvane keeps its index
        if (!Ustawienia.Wspolne.KontrahzDruvane) UsunWedlugWzorca(KatalogKontrahentow, "Kontrah.nsx");
        if (Ustawienia.Nabywca.OpisDokumentuKorygowanego.trimmed().isEmpty()) {
            ZapiszLog(QString(), QStringLiteral("Pakowanie tablicy Pozycje.dbf"), QString());
            try {
                if (pakujPozycje) pakujPozycje();
            } catch (const std::exception& e) {
                PokazBlad(TekstBledu(e));
            }
        }
    }
    KomunikatSystemowy(QStringLiteral("Porządkowanie danych zakończone."), tytul, FlagiInformacji);
    return true;
}

// ---- Dates -------------------------------------------------------------------------------

DatyStartowe UstalDatyStartowe(const QDate& dzis)
{
    DatyStartowe d;
    d.dataWystawienia = dzis;
    d.dataSprzedazy = dzis;
    d.dataSprzedazySlownie = MiesiacSlownie(dzis);
    d.najwczesniejsza = QDate(2000, 1, 1);
    d.najpozniejsza = QDate(dzis.year() + 1, 12, 31);
    if (dzis.year() < 2000 || dzis.year() > 2098)
        d.bladRoku = QStringLiteral("Błędna data w komputerze - Rok ") + QString::number(dzis.year());
    return d;
}
