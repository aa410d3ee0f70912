/*
 * Prepares the program's folders and tables at start, upgrades the data, tidies it on request and
 * works out the first dates of the main window. The steps talk to each other through globals:
 * KatalogRoboczy, KatalogDanych, KatalogKontrahentow, Ustawienia and UruchomArchiwizator.
 * UtworzKatalogiIPliki must run before KonwersjaDanych, since the first puts in place the tables
 * that the second opens. Messages are collected in order and handed back, while questions and
 * announcements go through a callback. Failures of folders and tables mostly become such messages,
 * so one bad table need not stop the rest.
 */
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
#include "PozycjeDokumentu.h"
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

// Folder and name are joined before the lookup, so a differing letter case is bridged in both at
// once.
fs::path Rozwiaz(const QString& folder, const QString& nazwa) { return pl::rozwiaz(P(folder) / P(nazwa)); }

fs::path Szablon(const char* nazwa) { return pl::rozwiaz(P(KatalogProgramu) / nazwa); }

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as
// not a folder.
bool JestKatalogiem(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(pl::rozwiaz(p), ec);
}

// The result of unlink is not looked at: a file that cannot be removed stays, and the loop goes on
// with the next one.
void UsunWedlugWzorca(const QString& folder, const char* wzorzec)
{
    for (const fs::path& p : pl::znajdzPliki(P(folder), wzorzec)) ::unlink(p.c_str());
}

// The plain message of the upgrade (no caption of the program's kinds).
KomunikatKroku Komunikat(const QString& tekst) { return {tekst, QString(), PrzyciskiOK}; }

KomunikatKroku Blad(const QString& tekst) { return {tekst, TytulBledu, FlagiBledu}; }

// Appends at the end, because the order of the messages is the order in which the user reads them.
// The underscore in do_ is there because "do" is a C++ keyword.
void Dopisz(KomunikatyKroku& do_, const KomunikatyKroku& co) { do_.insert(do_.end(), co.begin(), co.end()); }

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
    // absolutePath ties a relative home folder to the current one, and cleanPath removes doubled
    // slashes: a home of "/" first gives "//Velmora/...", then "/Velmora/...".
    return QDir::cleanPath(QDir(katalogDomowy).absolutePath() + QStringLiteral("/Velmora/Folder roboczy FAKTUR"));
}

void UstalKatalogRoboczy(const QString& katalogDomowy) { KatalogRoboczy = DomyslnyKatalogRoboczy(katalogDomowy); }

void UstalKatalogRoboczy() { UstalKatalogRoboczy(QDir::homePath()); }

// An existing folder is a success without a log entry; only a folder made by this call is logged.
// On failure utworzony keeps its initial false and one message names the folder.
KatalogLokalny UtworzKatalogLokalny()
{
    KatalogLokalny w;
    const fs::path k = P(KatalogRoboczy);
    if (JestKatalogiem(k)) {
        w.utworzony = true;
        return w;
    }
    std::error_code ec;
    fs::create_directories(k, ec);
    // Success is judged by looking at the folder again, not by ec or the returned value:
    // create_directories also returns false when the folder is there already, for example made by
    // another process in between.
    if (!JestKatalogiem(k)) {
        w.komunikaty.push_back(Blad(QStringLiteral("Nie można utworzyć katalogu ") + KatalogRoboczy));
        return w;
    }
    ZapiszLog(QString(), QStringLiteral("Tworzenie katalogu danych lokalnych"), QString());
    w.utworzony = true;
    return w;
}

// Goes from the cheapest test to the last one and returns at the first that decides. Every refusal
// falls back to KatalogDanych, so the caller gets a folder in each case. A missing or too small
// template also switches KontrahzDruvane off, and later calls then stop at the first test. Missing
// data files leave it on, so the next call looks for them again.
PlikKontrahentow UstalPlikKontrahentow()
{
    // A reference, so that the changes below reach the global settings and not a copy.
    auto& wsp = Ustawienia.Wspolne;
    const QString informacja = QStringLiteral("Informacja");
    KomunikatyKroku komunikaty;
    if (!wsp.KontrahzDruvane) {
        ZapiszLog(QString(), QStringLiteral("Korzystam z pliku kontrahentów"), QStringLiteral("w katalogu programu Tessavo"));
        return {KatalogDanych, komunikaty};
    }
    const QString druvane = Ustawienia.Lokalne.Druvane;
    const fs::path szablon = Rozwiaz(druvane, QStringLiteral("kontrah"));
    std::error_code ec;
    // an empty folder setting must not find a "kontrah" in the current folder
    if (druvane.trimmed().isEmpty() || !fs::is_regular_file(szablon, ec)) {
        wsp.KontrahzDruvane = false;
        komunikaty.push_back({QStringLiteral("Nie znaleziono programu Druvane.\r\nProgram \"Tessavo\" założy własną\r\n"
                                             "bazę danych kontrahentów"),
                              informacja, FlagiInformacji});
        ZapiszLog(QString(), QStringLiteral("Brak programu Druvane"), QString());
        return {KatalogDanych, komunikaty};
    }
    // The size of the template stands in for the version of the program: 3774 is refused, 3775
    // passes.
    if (RozmiarPliku(Q(szablon)) < NajmniejszySzablonDruvane) {
        wsp.KontrahzDruvane = false;
        komunikaty.push_back({QStringLiteral("Znaleziono zbyt wczesną wersję programu Druvane.\r\ndlatego program "
                                             "\"Tessavo\" założy własną\r\nbazę danych kontrahentów. Aby korzystać z "
                                             "danych\r\nkontrahentów programu Druvane, należy go \r\nzaktualizować do "
                                             "wersji 1.80 lub nowszej."),
                              informacja, FlagiInformacji});
        ZapiszLog(QString(), QStringLiteral("Druvane są, ale stare"), QString());
        return {KatalogDanych, komunikaty};
    }
    const fs::path dane = pl::rozwiaz(P(druvane) / "dane");
    // Both the table and its index must exist. With only one of them the sharing is put off and
    // the user is asked to run Druvane first.
    if (pl::istnieje(dane / "kontrah.dbf") && pl::istnieje(dane / "kontrah.nsx")) {
        ZapiszLog(QString(), QStringLiteral("Korzystam z pliku kontrahentów"), QStringLiteral("programu Druvane"));
        return {Q(dane), komunikaty};
    }
    komunikaty.push_back({QStringLiteral("Najpierw proszę uruchomić program Druvane\r\na potem ponownie Tessavo."),
                          informacja, FlagiInformacji});
    ZapiszLog(QString(), QStringLiteral("Są Druvane, ale brak KONTRAH->"), QStringLiteral("dbf lub nsx"));
    return {KatalogDanych, komunikaty};
}

QString BladZapisuKataloguDanych() { return BladZapisuKataloguDanych(KatalogDanych); }

// Returns an empty text when the folder can be written, so callers test it with isEmpty(). Adding
// or removing a file needs both write and search rights on the folder, hence W_OK together with
// X_OK.
QString BladZapisuKataloguDanych(const QString& katalogDanych)
{
    const fs::path k = pl::rozwiaz(P(katalogDanych));
    // access() also sees a read-only mount and, for root, an immutable folder
    if (JestKatalogiem(k) && ::access(k.c_str(), W_OK | X_OK) == 0) return {};
    return QStringLiteral("Nie można zapisywać w katalogu danych\r\n") + katalogDanych
           + QStringLiteral("\r\n(katalog jest tylko do odczytu albo niedostępny).");
}

KomunikatyKroku UtworzKatalogiIPliki()
{
    KomunikatyKroku komunikaty;
    // what could not be made, told together at the end
    QStringList nieutworzone;
    // Makes one folder if it is missing. A failure is only noted in nieutworzone, so the remaining
    // folders are still tried; the log entry records the attempt whatever its outcome.
    auto katalog = [&](const fs::path& k, const QString& log) {
        if (JestKatalogiem(k)) return;
        std::error_code ec;
        fs::create_directories(k, ec);
        if (!JestKatalogiem(k)) nieutworzone << Q(k);
        ZapiszLog(QString(), log, QString());
    };
    // An existing table is left alone. A missing template gets its own message at once, as it
    // points to the program folder; a failed copy joins nieutworzone and is told with the folders.
    auto tabela = [&](const fs::path& t, const char* szablon, const QString& log) {
        if (pl::istnieje(t)) return;
        if (!pl::istnieje(Szablon(szablon)))
            komunikaty.push_back(Blad(QStringLiteral("Nie można utworzyć pliku ") + Q(pl::rozwiaz(t))
                                      + QStringLiteral(" z pustego wzorca ") + Q(Szablon(szablon))));
        else if (!KopiujSzablonJesliBrak(szablon, t))
            nieutworzone << Q(pl::rozwiaz(t));
        ZapiszLog(QString(), log, QString());
    };
    const fs::path dane = P(KatalogDanych);
    katalog(dane, QStringLiteral("Tworzenie katalogu danych"));
    katalog(pl::rozwiaz(dane) / "bak", QStringLiteral("Tworzenie katalogu BAK"));
    katalog(pl::rozwiaz(dane) / "poczekalnia", QStringLiteral("Tworzenie katalogu Poczekalnia"));
    // The first waiting folder has no number, the others run from "poczekalnia2" to
    // "poczekalnia7".
    for (int i = 2; i <= 7; ++i)
        katalog(pl::rozwiaz(dane) / ("poczekalnia" + std::to_string(i)),
                QStringLiteral("Tworzenie katalogu Poczekalnia") + QString::number(i));
    tabela(dane / "Towary.dbf", "Towary", QStringLiteral("Tworzenie pliku towarów"));
    tabela(P(KatalogRoboczy) / "Pozycje.dbf", "pozycje", QStringLiteral("Tworzenie pliku pozycji towarowych"));
    tabela(dane / "kontrah.dbf", "kontrah", QStringLiteral("Tworzenie pliku kontrahentów"));
    // always the own folder, also when the contractors are shared with Druvane
    const QString bladKatalogu = BladZapisuKataloguDanych();
    // The index is built only in a writable folder. The handler for PlikUszkodzony has to stand
    // before the one for std::exception, which would otherwise take the damaged table too.
    try {
        if (bladKatalogu.isEmpty())
            ZbudujBrakujacyIndeks(dane / "kontrah.dbf", xb::tagiKontrahentow(),
                                  [] { IndeksujKontrahentow(KatalogDanych); });
    } catch (const xb::PlikUszkodzony& e) {
        // the upgrade opens this very table next and shows its error: once is enough
        const fs::path nasz = pl::rozwiaz(dane / "kontrah.dbf");
        std::error_code ec;
        // True when the own table and the one the upgrade will open are the same file. They differ
        // when the contractors are shared, and then nobody else would tell of this damage. If the
        // comparison itself fails, the result is false and the error is told here.
        bool powieUpgrade = fs::equivalent(nasz, pl::rozwiaz(P(KatalogKontrahentow) / "Kontrah.dbf"), ec);
        try {
            // A trial opening: if it succeeds, the damage does not show on opening and the upgrade
            // could pass over it, so the message must come from here. If it throws, the upgrade is
            // expected to meet the same error.
            xb::Tabela::otworzPlik(nasz, xb::Tryb::Wspolny);
            powieUpgrade = false;
        } catch (const xb::BladXbase&) {
        }
        if (!powieUpgrade) komunikaty.push_back(Blad(TekstBledu(e)));
    } catch (const std::exception& e) {
        komunikaty.push_back(Blad(TekstBledu(e)));
    }

    if (bladKatalogu.isEmpty() && nieutworzone.isEmpty()) return komunikaty;
    // The heading depends on what went wrong: an unwritable data folder leads the text, otherwise
    // it starts with the list of what is missing.
    QString tekst = bladKatalogu.isEmpty() ? QStringLiteral("Nie można utworzyć:") : bladKatalogu;
    if (!nieutworzone.isEmpty()) {
        if (!bladKatalogu.isEmpty()) tekst += QStringLiteral("\r\nNie utworzono:");
        // within the data folder by their names, the rest by the full path
        const QString przedrostek = Q(pl::rozwiaz(dane)) + QLatin1Char('/');
        // With the data folder "/d" the prefix is "/d/", so "/d/bak" is shown as "bak". The
        // closing slash keeps a path such as "/d2/bak" whole.
        for (const QString& n : nieutworzone)
            tekst += QStringLiteral("\r\n") + (n.startsWith(przedrostek) ? n.mid(przedrostek.size()) : n);
    }
    komunikaty.push_back(Blad(tekst));
    return komunikaty;
}

// ---- Start-up upgrade ----------------------------------------------------------------

PrzebiegKonwersji KonwersjaDanych(const PokazywanieKroku& pokaz, xb::Tabela* pozycje)
{
    PrzebiegKonwersji w;
    // Each way out passes through here, so the messages gathered so far leave together with the
    // result.
    auto koniec = [&](WynikKonwersji wynik) {
        w.wynik = wynik;
        return w;
    };
    // an announcement comes after what was to be told before it
    const PokazywanieKroku zapowiedz = [&](const KomunikatKroku& k) {
        // Clearing the list after showing it keeps these messages from being told a second time by
        // the caller.
        for (const KomunikatKroku& z : w.komunikaty) pokaz(z);
        w.komunikaty.clear();
        return pokaz(k);
    };
    const QString dane = KatalogDanych;
    // 1. data never upgraded by this generation: its register indexes are rebuilt
    if (!pl::istnieje(P(dane) / "wersja.txt")) UsunWedlugWzorca(dane, "N_reje*.nsx");

    // 2, 3. the yearly register tables
    for (const fs::path& p : pl::znajdzPliki(P(dane), "N_reje*.dbf"))
        Dopisz(w.komunikaty, KonwertujRejestr(Q(p.filename()), zapowiedz));
    for (const fs::path& p : pl::znajdzPliki(P(dane), "P_reje*.dbf"))
        Dopisz(w.komunikaty, KonwertujPozycjeRejestru(Q(p.filename())));
    // the yearly rate tables, TABELA widened for the whole table text
    for (const fs::path& p : pl::znajdzPliki(P(dane), "WltExt*.dbf"))
        Dopisz(w.komunikaty, KonwertujKursyWalut(Q(p.filename())));

    // 4. the working lines table; held exclusively by a running instance
    const fs::path sciezkaPozycji = Rozwiaz(KatalogRoboczy, QStringLiteral("Pozycje.dbf"));
    // Declared outside the lambda, so the exclusive hold on the table lasts through the remaining
    // steps.
    xb::Tabela poz;
    // Returns nothing on success, or the result the whole upgrade must end with. It is a lambda
    // because the table may have to be opened twice, with the same errors possible each time.
    auto otworzPozycje = [&]() -> std::optional<WynikKonwersji> {
        try {
            // a damaged one is kept aside and the start goes on with no lines
            std::optional<OdlozonePozycje> odlozone;
            poz = OtworzPozycjeRobocze(sciezkaPozycji, Szablon("pozycje"), odlozone);
            if (odlozone) {
                ZapiszLog(QStringLiteral("Zachowano uszkodzony plik pozycji"), Q(odlozone->odlozony),
                          QString::fromStdString(odlozone->powod));
                w.komunikaty.push_back({TekstOdlozonychPozycji(*odlozone), QStringLiteral("UWAGA"), FlagiOstrzezenia});
            }
            return std::nullopt;
        } catch (const xb::PlikUzywany&) {
            // PlikUzywany is caught before the general BladXbase, so that a table in use is told
            // as a second start of the program and not as a plain file error.
            w.komunikaty.push_back({QStringLiteral("Próba PODWÓJNEGO uruchomienia programu, który działa już w innym oknie !"),
                                    QStringLiteral(" BŁĄD !"), 16});
            UruchomArchiwizator = false;
            return WynikKonwersji::DrugaInstancja;
        } catch (const xb::BladXbase& e) {
            w.komunikaty.push_back(Blad(TekstBledu(e)));
            UruchomArchiwizator = false;
            return WynikKonwersji::BladPozycji;
        }
    };
    if (auto blad = otworzPozycje()) return koniec(*blad);
    const KonwersjaTabeli konwersjaPozycji = KonwertujPozycje(poz);
    Dopisz(w.komunikaty, konwersjaPozycji.komunikaty);
    if (konwersjaPozycji.wynik) {
        // replaced: the new table is held the same way
        if (auto blad = otworzPozycje()) return koniec(*blad);
    }

    // 5. the contractors table, possibly shared with Druvane
    const KonwersjaTabeli kontrahenci = KonwertujKontrahentow(Rozwiaz(KatalogKontrahentow, QStringLiteral("Kontrah.dbf")));
    Dopisz(w.komunikaty, kontrahenci.komunikaty);
    // An empty wynik ends the start here, unlike for the lines table above, where it only means
    // that nothing has to be reopened.
    if (!kontrahenci.wynik) {
        w.komunikaty.push_back({QStringLiteral("Otwarty jest zbiór Kontrahentów na innym stanowisku lub w innym programie"),
                                QStringLiteral("UWAGA - Błąd konwersji !"), FlagiInformacji});
        UruchomArchiwizator = false;
        return koniec(WynikKonwersji::KontrahenciZablokowani);
    }

    // 6. the goods table
    Dopisz(w.komunikaty, KonwertujTowary(Rozwiaz(dane, QStringLiteral("Towary.dbf"))));

    // 7. the version that last upgraded the data
    try {
        // Written last, so an upgrade that ended early leaves no new mark. If wersja.txt was
        // missing, the next start finds it missing again and repeats the removal of the register
        // indexes.
        ZapiszLinie(dane + QStringLiteral("/wersja.txt"), {WersjaProgramu()});
    } catch (const std::exception& e) {
        // a read-only data folder was told by UtworzKatalogiIPliki already
        if (BladZapisuKataloguDanych().isEmpty()) w.komunikaty.push_back(Komunikat(TekstBledu(e)));
    }

    // Moving hands the open table over without closing it, so there is no moment in which another
    // instance could take it.
    if (pozycje) *pozycje = std::move(poz);
    return koniec(WynikKonwersji::OK);
}

// ---- Maintenance ---------------------------------------------------------------------------

PrzebiegPorzadkowania PorzadkowanieDanych(const PokazywanieKroku& zapytaj, const std::function<void()>& pakujPozycje)
{
    PrzebiegPorzadkowania w;
    const QString tytul = QStringLiteral("Porządkowanie danych");
    // Any answer other than WynikTak ends the run with wykonane false and no messages, before a
    // single file is touched.
    if (zapytaj({QStringLiteral("Porządkowanie (indeksowanie) danych. Powinno być wykonywane systematycznie "
                                "(np. raz w tygodniu).\r\nJeżeli program działa w sieci, to wszyscy inni "
                                "użytkownicy programu \"Tessavo\" powinni zakończyć pracę.\r\n\r\nCzy "
                                "rozpocząć porządkowanie ?"),
                 tytul, FlagiPytaniaDomyslnieNie})
        != WynikTak)
        return w;
    if (zapytaj({QStringLiteral("Czy na pewno wszyscy użytkownicy opuścili program ?"), tytul, FlagiPytaniaDomyslnieNie})
        != WynikTak)
        return w;
    {
        // The cursor object lives only in this block, so it is gone before the closing message is
        // put together.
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
                // An empty function is allowed and skips the packing. An exception becomes a
                // message and does not undo the run: the indexes are deleted by then, and wykonane
                // is still set.
                if (pakujPozycje) pakujPozycje();
            } catch (const std::exception& e) {
                w.komunikaty.push_back(Blad(TekstBledu(e)));
            }
        }
    }
    w.komunikaty.push_back({QStringLiteral("Porządkowanie danych zakończone."), tytul, FlagiInformacji});
    w.wykonane = true;
    return w;
}

bool PorzadkowanieDanych(const std::function<void()>& pakujPozycje)
{
    // One function serves for both the questions and the final messages. After a refusal the list
    // is empty and nothing more is shown.
    const PokazywanieKroku pokaz = [](const KomunikatKroku& k) { return KomunikatSystemowy(k.tekst, k.tytul, k.flagi); };
    const PrzebiegPorzadkowania w = PorzadkowanieDanych(pokaz, pakujPozycje);
    for (const KomunikatKroku& k : w.komunikaty) pokaz(k);
    return w.wykonane;
}

// ---- Dates -------------------------------------------------------------------------------

DatyStartowe UstalDatyStartowe(const QDate& dzis)
{
    DatyStartowe d;
    d.dataWystawienia = dzis;
    d.dataSprzedazy = dzis;
    d.dataSprzedazySlownie = MiesiacSlownie(dzis);
    d.najwczesniejsza = QDate(2000, 1, 1);
    // The end of the next year: for 10 May 2024 the pickers reach 31 December 2025.
    d.najpozniejsza = QDate(dzis.year() + 1, 12, 31);
    // Years 2000 to 2098 pass, 1999 and 2099 give the message. The dates are filled in either way,
    // so the caller has to look at bladRoku.
    if (dzis.year() < 2000 || dzis.year() > 2098)
        d.bladRoku = QStringLiteral("Błędna data w komputerze - Rok ") + QString::number(dzis.year());
    return d;
}
