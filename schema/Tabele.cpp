/*
 * Brings tables of an older layout up to the current one, rebuilds index files and creates missing
 * tables from templates. A conversion compares the field list with what the program needs, copies
 * the records into a fresh template and swaps the files by a rename; problems come back as a list
 * of messages for the caller to show. Apart from the working lines, a converted table loses its
 * index file, so an index build has to follow. Builds of a missing index go through
 * ZbudujBrakujacyIndeks, which lets one workstation at a time work in a folder.
 */
#include "Tabele.h"
#include "Konwersje.h"

#include "Globalne.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Liczniki.h"
#include "Log.h"
#include "Pliki.h"
#include "Pomocnicze.h"
#include "Tabela.h"
#include "TagiTabel.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
namespace pl = tessavo::pliki;
namespace xb = tessavo::xbase;

namespace {

using konwersje::P;
using konwersje::Q;

fs::path Rozwiaz(const QString& folder, const QString& nazwa) { return pl::rozwiaz(P(folder) / P(nazwa)); }

fs::path Szablon(const char* nazwa) { return pl::rozwiaz(P(KatalogProgramu) / nazwa); }

// The result of unlink is ignored, so a file that is already gone is no error.
void UsunPlik(const fs::path& p)
{
    const fs::path r = pl::rozwiaz(p);
    ::unlink(r.c_str());
}

// The plain message of the upgrade (no caption of the program's kinds).
KomunikatKroku Komunikat(const QString& tekst) { return {tekst, QString(), PrzyciskiOK}; }

bool Fsync(const fs::path& p, bool katalog)
{
    // A directory cannot be opened for writing, hence the read-only mode for it. Syncing the
    // directory is what makes a new or renamed entry in it survive a power cut; syncing the file
    // covers only its contents.
    const int fd = ::open(p.c_str(), (katalog ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString TekstBledu(const std::exception& e) { return QString::fromUtf8(e.what()); }

// ---- conversion ------------------------------------------------------------------

struct OpisKonwersji {
    // Template name inside the program folder, without an extension; Szablon turns it into a path,
    // so it must be set.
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
bool Konwertuj(xb::Tabela& stara, const OpisKonwersji& o, KomunikatyKroku& komunikaty)
{
    KursorOczekiwania kursor;
    const fs::path tabela = stara.sciezka();
    const fs::path folder = tabela.parent_path();
    // Goes before the swap, so that the new table never stands beside an index built for the old
    // file.
    if (o.usunIndeks) UsunPlik(folder / (tabela.stem().string() + ".nsx"));
    if (o.kopiaBak) {
        // a failed backup does not stop the conversion
        const QString bak = KatalogDanych + QStringLiteral("/bak/") + Q(tabela.filename()) + QLatin1Char('_')
            + QString::number(ZnacznikCzasu());
        KopiujPlik(Q(tabela), bak);
    }
    // Without the scratch copy there is nothing to append from, so the conversion stops here with
    // the table's own file unchanged.
    if (!KopiujPlik(Q(tabela), Q(o.robocza))) {
        komunikaty.push_back(Komunikat(o.bladKopii));
        return false;
    }
    // Not a ".dbf" name, so that a leftover is never taken for a table.
    const fs::path nowa = folder / (tabela.filename().string() + ".nowy");
    try {
        ::unlink(nowa.c_str());
        if (!KopiujPlik(Q(Szablon(o.szablon)), Q(nowa)))
            throw std::runtime_error("brak wzorca " + Szablon(o.szablon).string());
        {
            // The inner block ends the work on the new file before it is synced and renamed: the
            // table must be closed by then, or records still held in memory would miss the sync.
            xb::Tabela t = xb::Tabela::otworzPlik(nowa, xb::Tryb::Wylaczny);
            // Removes the records that came with the template, so that the result holds just the
            // appended ones.
            if (o.zeruj) t.zeruj();
            t.dopiszZ(o.robocza);
            t.zamknij();
        }
        // Synced before the rename: otherwise a power cut could leave the table's name pointing at
        // a file whose contents never reached the disk.
        if (!Fsync(nowa, false)) throw std::system_error(errno, std::generic_category(), nowa.string());
        // The rename swaps the table in one step, so another program sees either the whole old
        // file or the whole new one. It is also the last step that can fail on purpose, which
        // means that in the handler below the old table is still in place.
        if (::rename(nowa.c_str(), tabela.c_str()) != 0)
            throw std::system_error(errno, std::generic_category(), tabela.string());
        Fsync(folder, true);
    } catch (const std::exception&) {
        ::unlink(nowa.c_str());
        // The cause of the exception is not passed on; the user gets the prepared text, and the
        // scratch copy stays on disk.
        komunikaty.push_back(Komunikat(o.bladKonwersji));
        return false;
    }
    ::unlink(o.robocza.c_str());
    return true;
}

// The number of fields and the fields of a table opened shared for a moment.
// nullopt when it cannot be opened (a missing table is left to whoever needs it).
std::optional<std::vector<xb::OpisPola>> PolaTabeli(const fs::path& sciezka, KomunikatyKroku& komunikaty)
{
    try {
        // The table closes when the function returns, so this look does not stand in the way of
        // the exclusive opening that may follow.
        xb::Tabela t = xb::Tabela::otworzPlik(sciezka, xb::Tryb::Wspolny);
        return t.pola();
    } catch (const xb::BrakPliku&) {
        return std::nullopt;
    } catch (const xb::BladXbase& e) {
        komunikaty.push_back(Komunikat(TekstBledu(e)));
        return std::nullopt;
    }
}

// `pokaz` empty: no announcement.
KomunikatyKroku KonwertujRoczna(const QString& nazwa, RodzajTabeli rodzaj, const char* szablon,
                                const PokazywanieKroku& pokaz)
{
    KomunikatyKroku komunikaty;
    const fs::path sciezka = Rozwiaz(KatalogDanych, nazwa);
    const auto pola = PolaTabeli(sciezka, komunikaty);
    // The cheap way out for a table already up to date: it is never opened exclusively, so other
    // workstations can go on using it.
    if (!pola || !WymagaKonwersji(rodzaj, *pola)) return komunikaty;
    // The flag is shared by the whole program: once it is set, further yearly tables are converted
    // without a second announcement. Callers that pass no function neither announce nor set it.
    if (pokaz && !KopiaDanychZrobiona) {
        // before the work it announces
        pokaz({QStringLiteral("Zostanie wykonana konwersja danych. Proszę o cierpliwość."),
               QStringLiteral(" OSTRZEŻENIE"), 48});
        KopiaDanychZrobiona = true;
    }
    const QString plik = Q(sciezka.filename());
    xb::Tabela stara;
    try {
        stara = xb::Tabela::otworzPlik(sciezka, xb::Tryb::Wylaczny);
    } catch (const xb::BladXbase& e) {
        // open on another workstation: converted at a later start
        komunikaty.push_back(Komunikat(QStringLiteral("Błąd konwersji pliku ") + plik + QStringLiteral("\r\n") + TekstBledu(e)));
        return komunikaty;
    }
    // converted meanwhile by a workstation that started at the same time
    if (!WymagaKonwersji(rodzaj, stara.pola())) return komunikaty;
    // N_reje24.dbf -> N_reje24.db_
    const QString robocza = plik.left(plik.size() - 3) + QStringLiteral("db_");
    OpisKonwersji o;
    o.szablon = szablon;
    o.robocza = Rozwiaz(KatalogDanych, robocza);
    o.kopiaBak = true;
    o.bladKopii = QStringLiteral("Błąd kopiowania rejestru do zbioru roboczego ") + robocza;
    o.bladKonwersji = QStringLiteral("Błąd konwersji pliku ") + robocza;
    // Only a finished conversion is logged; a failed one has already left its text in the message
    // list.
    if (Konwertuj(stara, o, komunikaty)) ZapiszLog(QStringLiteral("Wykonano konwersję pliku"), plik, QString());
    // Needed after success as well, because this handle still refers to the old file that the
    // rename replaced.
    stara.zamknij();
    return komunikaty;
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

// The width given still counts as too narrow: called with 19, a field of 19 characters gives true
// and one of 20 gives false. The name is compared without regard to case.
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
    // The caller's own handle is closed first and is not reopened here, so whoever passes a table
    // must open it again afterwards.
    if (tabela) tabela->zamknij();
    // the old index stays until the new one, whole and synced, is renamed over it
    const QString indeks = sciezka + QStringLiteral(".nsx");
    if (loguj) ZapiszLog(QString(), tekst, indeks);
    const fs::path s = P(sciezka);
    // The path comes without ".dbf": folder and bare name are split from it, and the log entry
    // above adds ".nsx" to the same stem.
    xb::Tabela::przebudujIndeks(s.parent_path(), s.filename().string(), tagi);
}

}  // namespace

// ---- Start-up upgrade ----------------------------------------------------------------

bool WymagaKonwersji(RodzajTabeli rodzaj, const std::vector<xb::OpisPola>& pola)
{
    // Most layouts are told apart by their number of fields alone, so a table with enough fields
    // passes whatever they are called. Goods also need a wide enough SWW: 16 fields with SWW of 19
    // characters are still converted, with 20 they are not.
    const size_t n = pola.size();
    switch (rodzaj) {
    case RodzajTabeli::Rejestr: return n < 80;
    case RodzajTabeli::PozycjeRejestru:
    case RodzajTabeli::Pozycje: return n < 18;
    case RodzajTabeli::Kontrahenci: return n < 29;
    case RodzajTabeli::Towary: return n <= 15 || PoleWezsze(pola, "SWW", 19);
    case RodzajTabeli::KursyWalut:
        // widened for "208/A/NBP/2016 z 2016-10-26"; a table without the field is left alone
        for (const xb::OpisPola& p : pola)
            if (pl::rowneBezWielkosci(p.nazwa, "TABELA")) return p.szerokosc < 27;
        return false;
    }
    return false;
}

KomunikatyKroku KonwertujRejestr(const QString& nazwa, const PokazywanieKroku& pokaz)
{
    return KonwertujRoczna(nazwa, RodzajTabeli::Rejestr, "Rejestr", pokaz);
}

KomunikatyKroku KonwertujPozycjeRejestru(const QString& nazwa)
{
    return KonwertujRoczna(nazwa, RodzajTabeli::PozycjeRejestru, "Pozycje", {});
}

KomunikatyKroku KonwertujKursyWalut(const QString& nazwa)
{
    return KonwertujRoczna(nazwa, RodzajTabeli::KursyWalut, "wltext", {});
}

// Works on a table the caller already holds open exclusively. A true result means the file was
// replaced and the handle closed, so the caller has to open it again; on false the handle stays
// open, whether nothing was due or the conversion failed, and the messages tell these two apart.
KonwersjaTabeli KonwertujPozycje(xb::Tabela& pozycje)
{
    KonwersjaTabeli w;
    if (!WymagaKonwersji(RodzajTabeli::Pozycje, pozycje.pola())) return w;
    OpisKonwersji o = OpisZastepczy(pozycje.sciezka(), "Pozycje_.dbf", "pozycje");
    o.usunIndeks = false;
    if (!Konwertuj(pozycje, o, w.komunikaty)) return w;
    pozycje.zamknij();
    w.wynik = true;
    return w;
}

KonwersjaTabeli KonwertujKontrahentow(const fs::path& tabela)
{
    KonwersjaTabeli w;
    // The result turns false only when the table needs converting but cannot be opened
    // exclusively. A missing table, a current layout and even a failed conversion all leave it
    // true, the last with a message in the list.
    w.wynik = true;
    const auto pola = PolaTabeli(tabela, w.komunikaty);
    if (!pola || !WymagaKonwersji(RodzajTabeli::Kontrahenci, *pola)) return w;
    xb::Tabela k;
    try {
        k = xb::Tabela::otworzPlik(tabela, xb::Tryb::Wylaczny);
    } catch (const xb::BladXbase&) {
        w.wynik = false;
        return w;
    }
    OpisKonwersji o = OpisZastepczy(tabela, "Kontrah_.dbf", "kontrah");
    o.zeruj = true;
    // Asked again under exclusive access, since another workstation may have converted the table
    // between the first look and this opening.
    if (WymagaKonwersji(RodzajTabeli::Kontrahenci, k.pola())) Konwertuj(k, o, w.komunikaty);
    k.zamknij();
    return w;
}

KomunikatyKroku KonwertujTowary(const fs::path& tabela)
{
    KomunikatyKroku komunikaty;
    const auto pola = PolaTabeli(tabela, komunikaty);
    if (!pola || !WymagaKonwersji(RodzajTabeli::Towary, *pola)) return komunikaty;
    xb::Tabela t;
    try {
        t = xb::Tabela::otworzPlik(tabela, xb::Tryb::Wylaczny);
        // The layout is read a second time because the first look was shared and may be out of
        // date by now.
        if (WymagaKonwersji(RodzajTabeli::Towary, t.pola()))
            Konwertuj(t, OpisZastepczy(tabela, "Towary_.dbf", "towary"), komunikaty);
    } catch (const xb::BladXbase& e) {
        komunikaty.push_back(
            Komunikat(QStringLiteral("Błąd konwersji pliku ") + Q(tabela.filename()) + QStringLiteral("\r\n") + TekstBledu(e)));
    }
    t.zamknij();
    return komunikaty;
}

// ---- Records past a count ----------------------------------------------------------------

namespace {

// What one record carries to name it: its key and number, whichever it has.
QString OpisRekordu(const xb::Rekord& r)
{
    QStringList o;
    for (const char* pole : {"KLUCZ", "DO_KLUCZ", "NUMER", "NUMERPAR", "KOD"}) {
        // Fields the table does not have are skipped, so the same code describes registers, their
        // items and goods, for example "KLUCZ 12, NUMER 7".
        if (!r.struktura().znajdz(pole)) continue;
        try {
            o << QLatin1String(pole) + QLatin1Char(' ') + QString::number(r.calkowita(pole));
        } catch (const std::exception&) {
            // One damaged number is reported as such and the remaining fields are still described.
            o << QLatin1String(pole) + QStringLiteral(" nieczytelny");
        }
    }
    return o.isEmpty() ? QStringLiteral("bez klucza i numeru") : o.join(QStringLiteral(", "));
}

}  // namespace

QString OpisZachowanych(const xb::ZachowaneNiedopisane& z)
{
    QStringList opisy;
    try {
        xb::Tabela kopia = xb::Tabela::otworzPlik(z.kopia, xb::Tryb::Wspolny);
        for (kopia.pierwszy(); !kopia.eof(); kopia.nastepny()) opisy << OpisRekordu(kopia.rekord());
    } catch (const std::exception&) {
        // Records read before the failure stay in the list and this note follows them, so the log
        // entry is written in either case.
        opisy << QStringLiteral("kopii nie można odczytać");
    }
    return QStringLiteral("Odcięto rekordy dopisane za liczbą rekordów pliku %1 przez przerwany zapis: %2 (%3); "
                          "kopia zachowana w pliku %4")
        .arg(Q(z.tabela.filename()))
        .arg(z.ile)
        .arg(opisy.join(QStringLiteral("; ")), Q(z.kopia));
}

void ZglaszajNiedopisaneWLogu()
{
    // The handler captures nothing, so it can be called at any later time in the program's life.
    xb::UstawZglaszanieNiedopisanych([](const xb::ZachowaneNiedopisane& z) {
        ZapiszLog(QStringLiteral("Zachowano niedopisane rekordy"), OpisZachowanych(z), QString());
    });
}

// ---- Index rebuilders ----------------------------------------------------------------------

void IndeksujKontrahentow(const QString& folder, xb::Tabela* tabela)
{
    KursorOczekiwania kursor;
    if (tabela) tabela->zamknij();
    ZapiszLog(QString(), QStringLiteral("Indeksowanie kontrahentów"), QString());
    xb::Tabela::przebudujIndeks(P(folder), "kontrah", xb::tagiKontrahentow());
}

void IndeksujTowary(xb::Tabela* tabela, const QString& gdzie)
{
    KursorOczekiwania kursor;
    if (tabela) tabela->zamknij();
    const fs::path dane = P(KatalogDanych);
    ZapiszLog(QString(), QStringLiteral("Indeksowanie pliku towarów"), gdzie);
    xb::Tabela::przebudujIndeks(dane, "Towary", xb::tagiTowarow());
    // Opened in KOD order after the rebuild, so that the last record carries the highest code. The
    // stored counter is then set from it: a last code of 412 saves 412, an empty table saves 0.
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

// Built without a log entry, which is why the text is empty.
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
        // A caller's own test replaces the default one entirely. By default a missing table needs
        // nothing, and only an existing table without an index is worked on.
        if (potrzebny) return potrzebny();
        const fs::path t = pl::rozwiaz(tabela);
        return pl::istnieje(t) && !xb::Tabela::indeksIstnieje(t.parent_path(), t.filename().string());
    };
    if (!trzeba()) return;
    const fs::path t = pl::rozwiaz(tabela);
    // one lock file a folder: index builds are rare, and the folder stays tidy
    const pl::BlokadaPliku blokada(t.parent_path() / "indeksy.lck", pl::BlokadaPliku::Rodzaj::Wylaczna);
    // Another workstation may have built the index while this one waited for the lock; building it
    // again would be wasted work.
    if (!trzeba()) return;
    try {
        indeksuj();
    } catch (const xb::PlikUzywany&) {
        // With the table in use elsewhere the rebuild gives way to a shared opening with the same
        // tags; an error from that opening reaches the caller.
        xb::Tabela::otworzPlik(t, xb::Tryb::Wspolny, &tagi);
    }
}

void IndeksujGdyBrak(const fs::path& tabela, const xb::ZestawTagow& tagi, void (*indeksuj)(const QString&, xb::Tabela*))
{
    // The index functions expect the path without its extension, so "N_reje24.dbf" is passed as
    // "N_reje24". No open table is handed over, hence nullptr.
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
    // The process number keeps two copies of the program on one machine from writing the same
    // temporary file, and the name does not end in ".dbf". It lies in the target's folder because
    // a hard link cannot cross file systems.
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
    // The table has to exist before the index step, which passes over a missing file in silence;
    // that is why a failed creation throws instead of going on.
    if (!pl::istnieje(plik)) {
        KursorOczekiwania kursor;
        ZapiszLog(tekstLogu, Q(plik), QStringLiteral("podczas drukowania"));
        if (!KopiujJesliBrak(wzor, plik))
            throw std::runtime_error("Nie można utworzyć pliku " + plik.string() + " z wzorca " + wzor.string());
    }
    IndeksujGdyBrak(plik, tagi, indeksuj);
}

