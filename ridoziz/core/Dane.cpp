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
#include "Ustawienia.h"
#include "Wersja.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <system_error>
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

void UsunPlik(const fs::path& p)
{
    const fs::path r = pl::rozwiaz(p);
    ::unlink(r.c_str());
}

void UsunWedlugWzorca(const QString& folder, const char* wzorzec)
{
    for (const fs::path& p : pl::znajdzPliki(P(folder), wzorzec)) ::unlink(p.c_str());
}

// The plain message of the upgrade (no caption of the program's kinds).
void Komunikat(const QString& tekst) { KomunikatSystemowy(tekst, QString(), PrzyciskiOK); }

bool Fsync(const fs::path& p, bool katalog)
{
    const int fd = ::open(p.c_str(), (katalog ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Copies the template to `cel` only when no file of that name exists, never
// replacing one (another workstation may have just made it). True when the
// table exists afterwards.
bool KopiujSzablonJesliBrak(const char* szablon, const fs::path& celWe)
{
    return KopiujJesliBrak(Szablon(szablon), celWe);
}

QString TekstBledu(const std::exception& e) { return QString::fromUtf8(e.what()); }

// ---- conversion ------------------------------------------------------------------

struct OpisKonwersji {
    const char* szablon = nullptr;
    fs::path robocza;        // the scratch copy, kept on failure for manual recovery
    bool usunIndeks = true;
    bool kopiaBak = false;   // register tables: a backup in bak first
    bool zeruj = false;      // the new table is emptied before the append
    QString bladKopii;       // the scratch copy failed
    QString bladKonwersji;   // building the new table failed
};

// Converts the table `stara` holds exclusively: the records of its scratch copy
// are appended into a copy of the template beside it, which is renamed into
// place only when complete. True when the table was replaced; `stara` then
// still holds the old, unlinked file and must be closed.
bool Konwertuj(xb::Tabela& stara, const OpisKonwersji& o)
{
    KursorOczekiwania kursor;
    const fs::path tabela = stara.sciezka();
    const fs::path folder = tabela.parent_path();
    if (o.usunIndeks) UsunPlik(folder / (tabela.stem().string() + ".nsx"));
    if (o.kopiaBak) {
        // a failed backup does not stop the conversion
        const QString bak = KatalogDanych + QStringLiteral("/bak/") + Q(tabela.filename()) + QLatin1Char('_')
            + QString::number(ZnacznikCzasu());
        KopiujPlik(Q(tabela), bak);
    }
    if (!KopiujPlik(Q(tabela), Q(o.robocza))) {
        Komunikat(o.bladKopii);
        return false;
    }
    // Not a ".dbf" name, so that a leftover is never taken for a table.
    const fs::path nowa = folder / (tabela.filename().string() + ".nowy");
    try {
        ::unlink(nowa.c_str());
        if (!KopiujPlik(Q(Szablon(o.szablon)), Q(nowa)))
            throw std::runtime_error("brak wzorca " + Szablon(o.szablon).string());
        {
            xb::Tabela t = xb::Tabela::otworzPlik(nowa, xb::Tryb::Wylaczny);
            if (o.zeruj) t.zeruj();
            t.dopiszZ(o.robocza);
            t.zamknij();
        }
        if (!Fsync(nowa, false)) throw std::system_error(errno, std::generic_category(), nowa.string());
        if (::rename(nowa.c_str(), tabela.c_str()) != 0)
            throw std::system_error(errno, std::generic_category(), tabela.string());
        Fsync(folder, true);
    } catch (const std::exception&) {
        ::unlink(nowa.c_str());
        Komunikat(o.bladKonwersji);
        return false;
    }
    ::unlink(o.robocza.c_str());
    return true;
}

// The number of fields and the fields of a table opened shared for a moment.
// nullopt when it cannot be opened (a missing table is left to whoever needs it).
std::optional<std::vector<xb::OpisPola>> PolaTabeli(const fs::path& sciezka)
{
    try {
        xb::Tabela t = xb::Tabela::otworzPlik(sciezka, xb::Tryb::Wspolny);
        return t.pola();
    } catch (const xb::BrakPliku&) {
        return std::nullopt;
    } catch (const xb::BladXbase& e) {
        Komunikat(TekstBledu(e));
        return std::nullopt;
    }
}

void KonwertujRoczna(const QString& nazwa, RodzajTabeli rodzaj, const char* szablon, bool ostrzegaj)
{
    const fs::path sciezka = Rozwiaz(KatalogDanych, nazwa);
    const auto pola = PolaTabeli(sciezka);
    if (!pola || !WymagaKonwersji(rodzaj, *pola)) return;
    if (ostrzegaj && !KopiaDanychZrobiona) {
        PokazOstrzezenie(QStringLiteral("Zostanie wykonana konwersja danych. Proszę o cierpliwość."),
                         QStringLiteral(" OSTRZEŻENIE"), 48);
        KopiaDanychZrobiona = true;
    }
    const QString plik = Q(sciezka.filename());
    xb::Tabela stara;
    try {
        stara = xb::Tabela::otworzPlik(sciezka, xb::Tryb::Wylaczny);
    } catch (const xb::BladXbase& e) {
        // open on another workstation: converted at a later start
        Komunikat(QStringLiteral("Błąd konwersji pliku ") + plik + QStringLiteral("\r\n") + TekstBledu(e));
        return;
    }
    // converted meanwhile by a workstation that started at the same time
    if (!WymagaKonwersji(rodzaj, stara.pola())) return;
    // N_reje24.dbf -> N_reje24.db_
    const QString robocza = plik.left(plik.size() - 3) + QStringLiteral("db_");
    OpisKonwersji o;
    o.szablon = szablon;
    o.robocza = Rozwiaz(KatalogDanych, robocza);
    o.kopiaBak = true;
    o.bladKopii = QStringLiteral("Błąd kopiowania rejestru do zbioru roboczego ") + robocza;
    o.bladKonwersji = QStringLiteral("Błąd konwersji pliku ") + robocza;
    if (Konwertuj(stara, o)) ZapiszLog(QStringLiteral("Wykonano konwersję pliku"), plik, QString());
    stara.zamknij();
}

// Working lines, contractors, goods: the scratch copy "<Name>_.dbf" beside the table.
OpisKonwersji OpisZastepczy(const fs::path& tabela, const char* robocza, const char* szablon)
{
    OpisKonwersji o;
    o.szablon = szablon;
    o.robocza = pl::rozwiaz(tabela.parent_path() / robocza);
    o.bladKopii = o.bladKonwersji = QStringLiteral("Błąd konwersji pliku ") + Q(robocza);
    return o;
}

bool PoleWezsze(const std::vector<xb::OpisPola>& pola, const char* nazwa, int szerokosc)
{
    for (const xb::OpisPola& p : pola)
        if (pl::rowneBezWielkosci(p.nazwa, nazwa)) return p.szerokosc <= szerokosc;
    // a table without the field is older still
    return true;
}

// ---- index rebuild ---------------------------------------------------------------

void Indeksuj(const QString& sciezka, const xb::ZestawTagow& tagi, const QString& tekst, bool loguj,
              xb::Tabela* tabela)
{
    KursorOczekiwania kursor;
    if (tabela) tabela->zamknij();
    const QString indeks = sciezka + QStringLiteral(".nsx");
    UsunPlik(P(indeks));
    if (loguj) ZapiszLog(QString(), tekst, indeks);
    const fs::path s = P(sciezka);
    xb::Tabela::przebudujIndeks(s.parent_path(), s.filename().string(), tagi);
}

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

bool WymagaKonwersji(RodzajTabeli rodzaj, const std::vector<xb::OpisPola>& pola)
{
    const size_t n = pola.size();
    switch (rodzaj) {
    case RodzajTabeli::Rejestr: return n < 80;
    case RodzajTabeli::PozycjeRejestru:
    case RodzajTabeli::Pozycje: return n < 18;
    case RodzajTabeli::Kontrahenci: return n < 29;
    case RodzajTabeli::Towary: return n <= 15 || PoleWezsze(pola, "SWW", 19);
    }
    return false;
}

void KonwertujRejestr(const QString& nazwa) { KonwertujRoczna(nazwa, RodzajTabeli::Rejestr, "Rejestr", true); }

void KonwertujPozycjeRejestru(const QString& nazwa)
{
    KonwertujRoczna(nazwa, RodzajTabeli::PozycjeRejestru, "Pozycje", false);
}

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
    if (WymagaKonwersji(RodzajTabeli::Pozycje, poz.pola())) {
        OpisKonwersji o = OpisZastepczy(poz.sciezka(), "Pozycje_.dbf", "pozycje");
        o.usunIndeks = false;
        if (Konwertuj(poz, o)) {
            poz.zamknij();
            if (auto w = otworzPozycje()) return *w;
        }
    }

    // 5. the contractors table, possibly shared with Druvane
    const fs::path sciezkaKontrah = Rozwiaz(KatalogKontrahentow, QStringLiteral("Kontrah.dbf"));
    if (const auto pola = PolaTabeli(sciezkaKontrah); pola && WymagaKonwersji(RodzajTabeli::Kontrahenci, *pola)) {
        xb::Tabela k;
        try {
            k = xb::Tabela::otworzPlik(sciezkaKontrah, xb::Tryb::Wylaczny);
        } catch (const xb::BladXbase&) {
            KomunikatSystemowy(QStringLiteral("Otwarty jest zbiór Kontrahentów na innym stanowisku lub w innym programie"),
                               QStringLiteral("UWAGA - Błąd konwersji !"), FlagiInformacji);
            UruchomArchiwizator = false;
            return WynikKonwersji::KontrahenciZablokowani;
        }
        OpisKonwersji o = OpisZastepczy(sciezkaKontrah, "Kontrah_.dbf", "kontrah");
        o.zeruj = true;
        if (WymagaKonwersji(RodzajTabeli::Kontrahenci, k.pola())) Konwertuj(k, o);
        k.zamknij();
    }

    // 6. the goods table
    const fs::path sciezkaTowarow = Rozwiaz(dane, QStringLiteral("Towary.dbf"));
    if (const auto pola = PolaTabeli(sciezkaTowarow); pola && WymagaKonwersji(RodzajTabeli::Towary, *pola)) {
        xb::Tabela t;
        try {
            t = xb::Tabela::otworzPlik(sciezkaTowarow, xb::Tryb::Wylaczny);
            if (WymagaKonwersji(RodzajTabeli::Towary, t.pola()))
                Konwertuj(t, OpisZastepczy(sciezkaTowarow, "Towary_.dbf", "towary"));
        } catch (const xb::BladXbase& e) {
            Komunikat(QStringLiteral("Błąd konwersji pliku ") + Q(sciezkaTowarow.filename()) + QStringLiteral("\r\n")
                      + TekstBledu(e));
        }
        t.zamknij();
    }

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

// ---- Index rebuilders ----------------------------------------------------------------------

void IndeksujKontrahentow(const QString& folder, xb::Tabela* tabela)
{
    KursorOczekiwania kursor;
    if (tabela) tabela->zamknij();
    UsunPlik(P(folder) / "kontrah.nsx");
    ZapiszLog(QString(), QStringLiteral("Indeksowanie kontrahentów"), QString());
    xb::Tabela::przebudujIndeks(P(folder), "kontrah", xb::tagiKontrahentow());
}

void IndeksujTowary(xb::Tabela* tabela, const QString& gdzie)
{
    KursorOczekiwania kursor;
    if (tabela) tabela->zamknij();
    const fs::path dane = P(KatalogDanych);
    UsunPlik(dane / "Towary.nsx");
    ZapiszLog(QString(), QStringLiteral("Indeksowanie pliku towarów"), gdzie);
    xb::Tabela::przebudujIndeks(dane, "Towary", xb::tagiTowarow());
    xb::Tabela t = xb::Tabela::otworz(dane, "Towary", xb::Tryb::Wspolny, &xb::tagiTowarow(), "KOD");
    t.ostatni();
    const qint64 kod = t.eof() ? 0 : t.calkowita("KOD");
    t.zamknij();
    ZapiszOstatniTowar(kod);
}

void IndeksujRejestr(const QString& sciezka, xb::Tabela* tabela)
{
    Indeksuj(sciezka, xb::tagiRejestru(), QStringLiteral("Indeksowanie pliku rejestru"), true, tabela);
}

void IndeksujPozycjeRejestru(const QString& sciezka, xb::Tabela* tabela)
{
    Indeksuj(sciezka, xb::tagiPozycjiRejestru(), QStringLiteral("Indeksowanie pliku pozycji rejestru"), true, tabela);
}

void IndeksujJpkFA(const QString& sciezka, xb::Tabela* tabela)
{
    Indeksuj(sciezka, xb::tagiJpkFA(), QStringLiteral("Indeksowanie pliku JpkFA "), true, tabela);
}

void IndeksujWltExt(const QString& sciezka, xb::Tabela* tabela)
{
    Indeksuj(sciezka, xb::tagiWltExt(), QStringLiteral("Indeksowanie pliku WltExt "), true, tabela);
}

void IndeksujRejestrSollix(const QString& sciezka, xb::Tabela* tabela)
{
    Indeksuj(sciezka, xb::tagiRejestruSollix(), QString(), false, tabela);
}

void IndeksujPlatnosciSollix(const QString& sciezka, xb::Tabela* tabela)
{
    Indeksuj(sciezka, xb::tagiPlatnosciSollix(), QString(), false, tabela);
}

void ZbudujBrakujacyIndeks(const fs::path& tabela, const xb::ZestawTagow& tagi, const std::function<void()>& indeksuj,
                           const std::function<bool()>& potrzebny)
{
    const auto trzeba = [&] {
        if (potrzebny) return potrzebny();
        const fs::path t = pl::rozwiaz(tabela);
        return pl::istnieje(t) && !xb::Tabela::indeksIstnieje(t.parent_path(), t.filename().string());
    };
    if (!trzeba()) return;
    const fs::path t = pl::rozwiaz(tabela);
    // one lock file a folder: index builds are rare, and the folder stays tidy
    const pl::BlokadaPliku blokada(t.parent_path() / "indeksy.lck", pl::BlokadaPliku::Rodzaj::Wylaczna);
    if (!trzeba()) return;
    try {
        indeksuj();
    } catch (const xb::PlikUzywany&) {
        xb::Tabela::otworzPlik(t, xb::Tryb::Wspolny, &tagi);
    }
}

void IndeksujGdyBrak(const fs::path& tabela, const xb::ZestawTagow& tagi, void (*indeksuj)(const QString&, xb::Tabela*))
{
    ZbudujBrakujacyIndeks(tabela, tagi, [&] { indeksuj(Q(fs::path(pl::rozwiaz(tabela)).replace_extension()), nullptr); });
}

void IndeksujKontrahentowGdyBrak(const QString& folder)
{
    ZbudujBrakujacyIndeks(P(folder) / "kontrah.dbf", xb::tagiKontrahentow(), [&] { IndeksujKontrahentow(folder); });
}

bool KopiujJesliBrak(const fs::path& wzor, const fs::path& celWe)
{
    const fs::path cel = pl::rozwiaz(celWe);
    if (pl::istnieje(cel)) return true;
    const fs::path tymczasowy = cel.parent_path() / (cel.filename().string() + ".nowy" + std::to_string(::getpid()));
    if (!KopiujPlik(Q(wzor), Q(tymczasowy))) {
        ::unlink(tymczasowy.c_str());
        return false;
    }
    // a link never replaces a table another workstation made meanwhile
    const bool ok = ::link(tymczasowy.c_str(), cel.c_str()) == 0 || errno == EEXIST;
    ::unlink(tymczasowy.c_str());
    if (ok) Fsync(cel.parent_path(), true);
    return ok;
}

void PrzygotujTabele(const fs::path& plik, const fs::path& wzor, const QString& tekstLogu, const xb::ZestawTagow& tagi,
                     void (*indeksuj)(const QString&, xb::Tabela*))
{
    if (!pl::istnieje(plik)) {
        KursorOczekiwania kursor;
        ZapiszLog(tekstLogu, Q(plik), QStringLiteral("podczas drukowania"));
        if (!KopiujJesliBrak(wzor, plik))
            throw std::runtime_error("Nie można utworzyć pliku " + plik.string() + " z wzorca " + wzor.string());
    }
    IndeksujGdyBrak(plik, tagi, indeksuj);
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
