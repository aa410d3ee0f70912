/*
 * Carries out the commands on entries already in a year's register: payment, deletion, corrections
 * of gross, number, marker and NIP, renumbering, and removal of rows left without a document. A
 * command that writes takes BlokadaRejestru before it opens the table; one that acts on a chosen
 * entry then has OtworzWybranyWpis find the header and confirm it. Fields change between edytuj
 * and zatwierdz, with anuluj on failure. Work that one record write cannot cover, such as stock
 * changes or a chain of new numbers, goes into a Dziennik first, closed by Zakoncz as the last
 * step. Refusals for the user are thrown as BladUtrzymania.
 */
#include "UtrzymanieRejestru.h"

#include "Bledy.h"
#include "Konwersje.h"
#include "Log.h"
#include "Pliki.h"
#include "Przerwane.h"
#include "RokRejestru.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "Xbase.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using konwersje::P;
using konwersje::Q;
using konwersje::S;
using tessavo::Money;

// The QString copies keep the text and title ready for a window; what() holds the same text as
// UTF-8.
BladUtrzymania::BladUtrzymania(const QString& tekst, const QString& tytul)
    : std::runtime_error(tekst.toStdString()), tekst_(tekst), tytul_(tytul)
{
}

namespace {

fs::path PlikRoku(const UstawieniaRejestru& u, const char* przedrostek, int rok)
{
    return PlikDanych(u, QLatin1String(przedrostek) + RokTabeli(rok) + QStringLiteral(".dbf"));
}

QString T(const xb::Tabela& t, const char* pole) { return QString::fromStdString(t.tekst(pole)).trimmed(); }

QString Kwota(Money m) { return QString::fromStdString(m.format(2)); }

fs::path PlikRejestru(const UstawieniaRejestru& u, int rok) { return PlikRoku(u, "N_reje", rok); }

// The live headers with the key, in KLUCZ order; the table ends on the last one's successor.
std::vector<uint32_t> NaglowkiKlucza(xb::Tabela& t, int64_t klucz)
{
    std::vector<uint32_t> r;
    // Needs the KLUCZ tag to be current. The walk moves the table, so a caller that still needs
    // its header must go back to it with idzDo.
    if (!t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)))) return r;
    for (; !t.eof() && t.calkowita("KLUCZ") == klucz; t.nastepny()) r.push_back(t.numerRekordu());
    return r;
}

QString DlaRidoziz(const QString& nrFakt) { return QStringLiteral("dla ridoziz ") + nrFakt + QStringLiteral(" wystawionej dla"); }

bool Korekta(const xb::Rekord& r) { return xb::RownyXbase(r.tekst("RODZAJFAKT"), "KOREKTA"); }

// Same numbering period and series: the month unless numbering is yearly,
// the day (of the sale date, as the next number is found) with daily
// numbering, corrections apart when they have their own numbering.
struct Okres {
    int64_t miesiac;
    xb::Data sprzedaz;
    bool korekta;
};
// Copies the values, because callers move the table on while they compare other records with this
// one.
Okres OkresWpisu(const xb::Rekord& r) { return {r.calkowita("MIESIAC"), r.data("DATASPRZ"), Korekta(r)}; }

bool TenSamOkres(const UstawieniaRejestru& u, const Okres& a, const xb::Rekord& b)
{
    // With monthly numbering, number 5 of March and number 5 of April belong to different series;
    // with NumeracjaRoczna they are in the same one.
    if (!u.NumeracjaRoczna && a.miesiac != b.calkowita("MIESIAC")) return false;
    if (u.NumeracjaDzienna && !(a.sprzedaz == b.data("DATASPRZ"))) return false;
    if (u.OddzielnaNumeracjaKorekt && a.korekta != Korekta(b)) return false;
    return true;
}

struct Wpis {
    // Identifies the entry within the table; the key cannot, since several headers may share it.
    uint32_t rekord;
    int64_t klucz, numer;
    bool okres;  // in the period and series of the entry worked on
    QString nazwa;
    int miesiac, dzien;
};

// Every live entry of the year in register order, marking those of `wzor`'s period.
std::vector<Wpis> WpisyRoku(const UstawieniaRejestru& u, xb::Tabela& t, const Okres& wzor)
{
    std::vector<Wpis> w;
    // Renumbering follows this order. The table is left at its end under another tag, so callers
    // find records again by number.
    t.ustawTag("DATAWYST");
    for (t.pierwszy(); !t.eof(); t.nastepny()) {
        const xb::Rekord& r = t.rekord();
        if (r.usuniety()) continue;
        w.push_back({t.numerRekordu(), r.calkowita("KLUCZ"), r.calkowita("NUMER"), TenSamOkres(u, wzor, r),
                     QString::fromStdString(r.tekst("NAZWA1")).trimmed(), int(r.calkowita("MIESIAC")),
                     int(r.calkowita("DZIEN"))});
    }
    return w;
}

// Every row of the key in a table opened on DO_KLUCZ, deleted.
void UsunWierszeKlucza(const fs::path& plik, const xb::ZestawTagow& tagi,
                       void (*indeksuj)(const QString&, xb::Tabela*), int64_t klucz)
{
    // A year may lack this table, and then there is nothing to delete.
    if (!tessavo::pliki::istnieje(plik)) return;
    IndeksujGdyBrak(plik, tagi, indeksuj);
    // The loop relies on a deleted row no longer being found: each search lands on the next
    // remaining row of the key, and it ends when none is left.
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &tagi, "DO_KLUCZ");
    while (t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)))) t.usun();
}

// The stock moves that deleting the entry makes: its stock-kept items' goods
// back to stock (taken off for an incoming document).
std::vector<RuchTowaru> RuchyUsuwanego(const fs::path& pozycje, int64_t klucz, bool przychod)
{
    std::vector<RuchTowaru> ruchy;
    IndeksujGdyBrak(pozycje, xb::tagiPozycjiRejestru(), IndeksujPozycjeRejestru);
    xb::Tabela p = xb::Tabela::otworzPlik(pozycje, xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(), "DO_KLUCZ");
    if (!p.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)))) return ruchy;
    for (; !p.eof() && p.calkowita("DO_KLUCZ") == klucz; p.nastepny()) {
        // Items not kept in stock, or with no goods code, never changed a stock level and give no
        // move.
        if (!p.logiczna("EWIDENCJA") || p.calkowita("KODTOWARU") == 0) continue;
        const Money ilosc = p.pieniadze("ILOSC");
        // Deleting a sale of 5 gives +5; deleting an incoming document of 5 gives -5.
        ruchy.push_back({p.calkowita("KODTOWARU"), przychod ? -ilosc : ilosc});
    }
    return ruchy;
}

}  // namespace

// ---- The entry a command acts on -----------------------------------------------------

xb::Tabela OtworzWybranyWpis(const UstawieniaRejestru& u, int rok, const WybranyWpis& w)
{
    const fs::path plik = PlikRejestru(u, rok);
    if (!tessavo::pliki::istnieje(plik))
        throw BladUtrzymania(QStringLiteral("Brak pliku rejestru ") + Q(plik), TytulBledu);
    IndeksujGdyBrak(plik, xb::tagiRejestru(), IndeksujRejestr);
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
    // Record number 0 means that only the key is known. The key is accepted only if exactly one
    // header has it; otherwise a command could change the wrong document.
    if (w.Rekord == 0) {
        const std::vector<uint32_t> n = NaglowkiKlucza(t, w.Klucz);
        if (n.empty()) throw BladUtrzymania(TekstBrakuWpisu, TytulBledu);
        if (n.size() > 1) throw BladUtrzymania(TekstWieluWpisow, TytulBledu);
        // The key walk above ended past the header, so the table is put back on it.
        t.idzDo(n.front());
        return t;
    }
    // a deleted record, or one reused by a pack, is not the entry the user saw
    if (!t.idzDo(w.Rekord) || t.calkowita("KLUCZ") != w.Klucz || t.calkowita("NUMER") != w.Numer
        || t.calkowita("NUMERPAR") != w.NumerPar)
        throw BladUtrzymania(TekstZmianyWpisu, TytulBledu);
    return t;
}

// ---- Payment -------------------------------------------------------------------------

std::optional<QString> OstrzezenieSollix(const UstawieniaRejestru& u)
{
    // No warning unless the hand-over is switched on and the program is really present in its
    // folder.
    if (!u.DoSollix) return std::nullopt;
    if (!tessavo::pliki::istnieje(tessavo::pliki::rozwiaz(P(u.Sollix)) / "Sollix.exe")) return std::nullopt;
    return QStringLiteral("Rozliczanie dokumentów powinno być wykonywane w programie Sollix.");
}

// Negative after an overpayment: 100.00 due and 120.00 paid gives -20.00.
Money PozostaloDoZaplaty(Money naleznosc, Money zaplacono) { return naleznosc - zaplacono; }

QString KwotaRozliczenia(Money kwota) { return Kwota(kwota) + QLatin1Char(' '); }

std::optional<Money> KwotaZTekstu(const QString& tekst)
{
    // A dot is refused before parsing, so "12.50" gives nullopt, while "12,50" goes on to
    // Money::parse.
    if (tekst.contains(QLatin1Char('.'))) return std::nullopt;
    return Money::parse(tekst.trimmed().toStdString());
}

QString TekstWplatyZmienionejObok(Money widziane, Money zapisane)
{
    return QStringLiteral("Kwota zapłacona tego dokumentu zmieniła się na innym stanowisku: było ") + Kwota(widziane)
           + QStringLiteral(", jest ") + Kwota(zapisane)
           + QStringLiteral(". Nic nie zapisano. Proszę podać kwotę zapłaconą ponownie.");
}

WynikWplaty RozliczWplate(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& nrFakt,
                          Money poprzednio, Money nowa)
{
    // Taken before the amount is read, so between the comparison and the write no other holder of
    // this lock can change it.
    BlokadaRejestru blokada(u, rok);
    xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
    WynikWplaty w;
    w.Zaplacono = t.pieniadze("ZAPLACONO");
    w.OstatniaWplata = t.pieniadze("OSTATWPLAT");
    // `poprzednio` is the amount the user saw. If the table holds another one, nothing is written,
    // and the stored amounts go back to the caller to be shown.
    if (w.Zaplacono != poprzednio) {
        w.stan = WynikWplaty::Stan::ZmienionoObok;
        return w;
    }
    // The same amount again writes and logs nothing, so OSTATWPLAT keeps the last real payment.
    if (nowa == poprzednio) return w;
    t.edytuj();
    try {
        // `nowa` is the new total, not an instalment: going from 100.00 to 150.00 stores 50.00
        // here, and correcting 100.00 down to 80.00 stores -20.00.
        t.ustawPieniadze("OSTATWPLAT", nowa - poprzednio);
        t.ustawPieniadze("ZAPLACONO", nowa);
        t.zatwierdz();
    } catch (...) {
        t.anuluj();
        throw;
    }
    ZapiszLog(QStringLiteral("Zmiana kwoty ZAPŁACONO z ") + Kwota(poprzednio) + QStringLiteral(" na ") + Kwota(nowa),
              DlaRidoziz(nrFakt), T(t, "NAZWA1"));
    w.stan = WynikWplaty::Stan::Zapisano;
    w.Zaplacono = nowa;
    w.OstatniaWplata = nowa - poprzednio;
    return w;
}

// ---- Delete --------------------------------------------------------------------------

WynikUsuniecia UsunWpis(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& nrFakt)
{
    BlokadaRejestru blokada(u, rok);
    xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
    // Remembered because the search for other headers with the same key moves the table.
    const uint32_t rekord = t.numerRekordu();
    const int64_t klucz = t.calkowita("KLUCZ");
    const bool wspolny = NaglowkiKlucza(t, klucz).size() > 1;
    t.idzDo(rekord);
    // the header stays locked while the stock is returned
    t.edytuj();
    // Read while the header still exists; the log line is written after the delete.
    const QString nazwa = T(t, "NAZWA1");
    // Currency "***" marks an incoming document, whose goods are taken off the stock instead of
    // returned.
    const bool przychod = T(t, "WALUTA") == QLatin1String("***");
    // logged once the header is gone: a delete rolled back is no delete
    const auto loguj = [&] {
        ZapiszLog(QStringLiteral("Usuwanie z rejestru faktur"), nrFakt + QStringLiteral(" wystawionego dla"), nazwa);
    };

    WynikUsuniecia w;
    const fs::path pozycje = PlikRoku(u, "P_reje", rok);
    // Also tells the caller whether the year had an item table; without one no stock is moved.
    w.BylyPozycje = tessavo::pliki::istnieje(pozycje);
    if (wspolny) {
        // the items, JPK_FA and rate rows belong to the other header too
        t.anuluj();
        t.usun();
        loguj();
        // This path returns before any stock plan is made, so the stock levels and the note stay
        // as they are, together with the items.
        w.WspolnyKlucz = true;
        w.Informacja = QStringLiteral("Ten sam klucz ma inny dokument rejestru. Usunięto tylko nagłówek dokumentu; "
                                      "jego pozycje pozostały przy tamtym dokumencie.");
        return w;
    }
    // The stock and the note live outside the register tables: a journal
    // written first lets the next holder of the lock finish or undo the
    // delete whole, whatever stops it.
    const std::vector<ZmianaStanu> stany =
        w.BylyPozycje ? PlanStanow(u, RuchyUsuwanego(pozycje, klucz, przychod)) : std::vector<ZmianaStanu>{};
    const fs::path plikDopisku = PlikDopisku(u, rok, klucz);
    const bool dopisek = tessavo::pliki::istnieje(plikDopisku);
    std::optional<Dziennik> dziennik;
    try {
        // With no stock change and no note everything lies in the register tables, and no journal
        // is needed: rows left by a break are orphans that PorzadkujRejestr removes.
        if (!stany.empty() || dopisek)
            dziennik.emplace(u, blokada,
                             DziennikDokumentu::Dokumentu(DziennikDokumentu::Operacja::Usuniecie, klucz,
                                                         dopisek ? plikDopisku : fs::path(), stany));
        // a failure puts back what it changed; the journal, if it stays, finds the header and undoes the rest
        ZastosujStany(u, stany);
    } catch (...) {
        t.anuluj();
        throw;
    }
    // Header first: a break after it leaves items without a header (unseen,
    // removed by PorzadkujRejestr or by the journal's holder), never a header
    // without its items.
    t.anuluj();
    // The edit set no field and only held the record, so cancelling it before the delete loses
    // nothing.
    t.usun();
    loguj();
    if (w.BylyPozycje) UsunWierszeKlucza(pozycje, xb::tagiPozycjiRejestru(), IndeksujPozycjeRejestru, klucz);
    UsunWierszeKlucza(PlikRoku(u, "JpkFA", rok), xb::tagiJpkFA(), IndeksujJpkFA, klucz);
    UsunWierszeKlucza(PlikRoku(u, "WltExt", rok), xb::tagiWltExt(), IndeksujWltExt, klucz);
    if (dopisek) {
        std::error_code ec;
        // A note that has already gone is not an error for fs::remove. A real failure throws
        // before Zakoncz, which leaves the delete open in the journal.
        fs::remove(plikDopisku, ec);
        if (ec)
            throw std::runtime_error("Nie można usunąć pliku " + plikDopisku.string() + ": "
                                     + tessavo::pliki::opisBledu(ec));
    }
    // Closed only after the header, the rows and the note are gone; closing it earlier would leave
    // a later break with nothing to finish it.
    if (dziennik) dziennik->Zakoncz();
    return w;
}

// ---- Gross, number, marker, NIP, renumbering -----------------------------------------

Money ZmienBrutto(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& nrFakt,
                  const QString& tekst)
{
    // Checked before the lock, so a mistyped amount does not hold up other stations.
    const std::optional<Money> kwota = KwotaZTekstu(tekst);
    if (!kwota)
        throw BladUtrzymania(
            QStringLiteral("Błędnie podana kwota. Proszę zwrócić uwagę aby nie pomylić kropki z przecinkiem."),
            TytulBledu);
    BlokadaRejestru blokada(u, rok);
    xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
    // the gross the user saw in the question, not the override (0 when there was none)
    UstawieniaRejestru liczone = u;
    liczone.LiczPolaRejestru = true;
    const Money stara = PoliczPolaRejestru(liczone, CzytajWpisRejestru(t.rekord()), rok).Brutto;
    t.edytuj();
    try {
        // Only the override is written; the amounts the gross is otherwise worked out from stay
        // unchanged.
        t.ustawPieniadze("D_BRUTTO", *kwota);
        t.zatwierdz();
    } catch (const xb::BladWartosci&) {
        // An amount the field cannot hold is reported like a mistyped one; other failures go on
        // unchanged.
        t.anuluj();
        throw BladUtrzymania(
            QStringLiteral("Błędnie podana kwota. Proszę zwrócić uwagę aby nie pomylić kropki z przecinkiem."),
            TytulBledu);
    } catch (...) {
        t.anuluj();
        throw;
    }
    ZapiszLog(QStringLiteral("Zmiana wartości BRUTTO z ") + Kwota(stara) + QStringLiteral(" na ") + Kwota(*kwota),
              DlaRidoziz(nrFakt), T(t, "NAZWA1"));
    return *kwota;
}

QString NumerWpisu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis)
{
    // Read without the register lock, as nothing is written. PoprawNumer opens the entry again
    // under the lock.
    xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
    return QString::number(t.calkowita("NUMER"));
}

int64_t PoprawNumer(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& nrFakt,
                    const QString& tekst)
{
    const QString s = tekst.trimmed();
    const QString blad =
        QStringLiteral("Proszę wprowadzić TYLKO numer główny, baz łamania i innych znaków niż cyfry !");
    // At most nine digits, so the largest value, 999999999, cannot overflow the conversion. " 12 "
    // passes as 12, while an empty text or "12/03" is refused.
    bool cyfry = !s.isEmpty() && s.size() <= 9;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) cyfry = false;
    if (!cyfry) throw BladUtrzymania(blad, TytulBledu);
    const int64_t numer = s.toLongLong();

    BlokadaRejestru blokada(u, rok);
    xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
    const uint32_t rekord = t.numerRekordu();
    const int64_t stary = t.calkowita("NUMER");
    // An unchanged number leaves before the duplicate check, the write and the log.
    if (numer == stary) return numer;
    // 0 stands for no number, so many entries may hold it and it is not checked for duplicates.
    if (numer != 0) {
        const Okres wzor = OkresWpisu(t.rekord());
        // A second handle on the same file: searching by number through `t` would move it off the
        // header about to be edited.
        xb::Tabela n = xb::Tabela::otworzPlik(t.sciezka(), xb::Tryb::Wspolny, &xb::tagiRejestru(), "NUMER");
        // The tag brings together equal numbers of the whole year; TenSamOkres then decides which
        // of them really clash. The entry's own record is left out.
        if (n.szukaj(xb::WartoscKlucza(static_cast<long long>(numer))))
            for (; !n.eof() && n.calkowita("NUMER") == numer; n.nastepny())
                if (!n.rekord().usuniety() && n.numerRekordu() != rekord && TenSamOkres(u, wzor, n.rekord()))
                    throw BladUtrzymania(QStringLiteral("Numer %1 ma już inny dokument w tym okresie numeracji.")
                                             .arg(numer),
                                         TytulBledu);
    }
    t.edytuj();
    try {
        t.ustawCalkowita("NUMER", numer);
        t.zatwierdz();
    } catch (const xb::BladWartosci&) {
        t.anuluj();
        throw BladUtrzymania(blad, TytulBledu);
    } catch (...) {
        t.anuluj();
        throw;
    }
    ZapiszLog(QStringLiteral("Zmiana numeru ridoziz z %1 na %2").arg(stary).arg(numer), DlaRidoziz(nrFakt),
              T(t, "NAZWA1"));
    return numer;
}

namespace {

// The entries that renumbering from the current entry of `t` gives a new
// number, in the order the register had before; refusals throw.
std::vector<ZmianaNumeru> Plan(const UstawieniaRejestru& u, xb::Tabela& t)
{
    // Taken before WpisyRoku moves the table away from the current entry.
    const Okres wzor = OkresWpisu(t.rekord());
    const int64_t start = t.calkowita("NUMER");
    if (start == 0)
        throw BladUtrzymania(QStringLiteral("Bieżący dokument nie ma numeru ridoziz."), TytulBledu);
    const uint32_t biezacy = t.numerRekordu();
    const std::vector<Wpis> wszystkie = WpisyRoku(u, t, wzor);

    std::vector<Wpis> kolejne;
    // Turns true at the current entry: those earlier in the register keep their numbers.
    bool po = false;
    for (const Wpis& w : wszystkie) {
        if (w.rekord == biezacy) {
            po = true;
            continue;
        }
        // An entry without a number does not receive one and uses up no place in the sequence.
        if (po && w.okres && w.numer != 0) kolejne.push_back(w);
    }
    std::set<int64_t> nowe;
    // The numbers the plan will use: starting from 10 with three entries to follow, they are 11,
    // 12 and 13.
    for (size_t i = 0; i < kolejne.size(); ++i) nowe.insert(start + 1 + int64_t(i));
    std::set<uint32_t> przenumerowane;
    for (const Wpis& w : kolejne) przenumerowane.insert(w.rekord);
    // An entry that keeps its number, such as an earlier one of the period, may already hold one
    // of these. The whole plan is then refused before anything is written, as it would create a
    // duplicate.
    for (const Wpis& w : wszystkie)
        if (w.okres && w.rekord != biezacy && !przenumerowane.count(w.rekord) && nowe.count(w.numer))
            throw BladUtrzymania(QStringLiteral("Numer %1 ma już inny dokument w tym okresie numeracji. "
                                                "Przenumerowanie nie zostało wykonane.")
                                     .arg(w.numer),
                                 TytulBledu);
    std::vector<ZmianaNumeru> plan;
    int64_t n = start + 1;
    for (const Wpis& w : kolejne) {
        // The counter moves on even for an entry that is already right. After 10, the numbers 11,
        // 13, 15 give the changes 13 to 12 and 15 to 13, and 11 is left out of the plan.
        if (w.numer != n) plan.push_back({w.rekord, w.klucz, w.numer, n, w.miesiac, w.dzien, w.nazwa});
        ++n;
    }
    return plan;
}

// The plan is made from the table and not from the view, so with a filter on it would also
// renumber entries the user cannot see.
void OdmowaPrzyFiltrze(bool filtrKontrahenta)
{
    if (filtrKontrahenta)
        throw BladUtrzymania(QStringLiteral("Przenumerowanie dokumentów nie jest możliwe przy włączonym filtrze "
                                            "kontrahenta. Proszę wyłączyć filtr."),
                             TytulBledu);
}

}  // namespace

// A preview for the question, made without the lock. Przenumeruj works out its own plan, so what
// is finally done can differ if the register changes in between.
std::vector<ZmianaNumeru> PlanPrzenumerowania(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis,
                                              bool filtrKontrahenta)
{
    OdmowaPrzyFiltrze(filtrKontrahenta);
    xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
    return Plan(u, t);
}

QString PytaniePrzenumerowaniaPoza(const std::vector<ZmianaNumeru>& pozaWidokiem, int rok)
{
    if (pozaWidokiem.empty()) return PytaniePrzenumerowania;
    // Keeps the question short: for 13 entries ten are listed, followed by "... i 3 innych.".
    constexpr size_t Pokazane = 10;
    QString t = PytaniePrzenumerowania + QStringLiteral("\r\n\r\nZmienią się także numery dokumentów spoza "
                                                        "widoku: %1.")
                                             .arg(pozaWidokiem.size());
    for (size_t i = 0; i < pozaWidokiem.size() && i < Pokazane; ++i) {
        const ZmianaNumeru& z = pozaWidokiem[i];
        // The name is filled in last, so a percent sign followed by a digit in it is not taken for
        // a placeholder.
        t += QStringLiteral("\r\n%1 na %2 z dnia %3.%4.%5 - %6")
                 .arg(z.Stary)
                 .arg(z.Nowy)
                 .arg(z.Dzien, 2, 10, QLatin1Char('0'))
                 .arg(z.Miesiac, 2, 10, QLatin1Char('0'))
                 .arg(rok)
                 .arg(z.Nazwa);
    }
    if (pozaWidokiem.size() > Pokazane)
        t += QStringLiteral("\r\n... i %1 innych.").arg(pozaWidokiem.size() - Pokazane);
    return t;
}

int Przenumeruj(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, bool filtrKontrahenta)
{
    OdmowaPrzyFiltrze(filtrKontrahenta);
    BlokadaRejestru blokada(u, rok);
    xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
    // Made again under the lock, from the numbers as they are now.
    const std::vector<ZmianaNumeru> plan = Plan(u, t);
    // Numbers move one header at a time, so half way two headers can hold
    // one number: the whole plan goes in a journal first, and the next holder
    // of the lock finishes a renumbering stopped half way.
    std::optional<Dziennik> dziennik;
    // A single change is either committed or not, so only a longer plan can stop half way.
    if (plan.size() > 1) {
        DziennikDokumentu d;
        d.Rodzaj = DziennikDokumentu::Operacja::Przenumerowanie;
        for (const ZmianaNumeru& z : plan) d.Numery.push_back({z.Rekord, z.Klucz, z.Stary, z.Nowy});
        dziennik.emplace(u, blokada, d);
    }
    // If 12 and then 11 follow number 10, the first entry becomes 11 while the second still holds
    // 11; the next step makes that one 12.
    for (const ZmianaNumeru& z : plan) {
        // By record number, because planning left the table at its end in date order.
        t.idzDo(z.Rekord);
        t.edytuj();
        try {
            t.ustawCalkowita("NUMER", z.Nowy);
            t.zatwierdz();
        } catch (...) {
            // Cancels only this header. Those done before keep their new numbers, and the
            // exception skips Zakoncz, leaving the rest to the journal.
            t.anuluj();
            throw;
        }
        ZapiszLog(QStringLiteral("Przenumerowanie dokumentu z numeru %1 na %2").arg(z.Stary).arg(z.Nowy),
                  QStringLiteral("z dnia %1.%2.%3 wystawionego dla")
                      .arg(z.Dzien, 2, 10, QLatin1Char('0'))
                      .arg(z.Miesiac, 2, 10, QLatin1Char('0'))
                      .arg(rok),
                  z.Nazwa);
    }
    if (dziennik) dziennik->Zakoncz();
    // The number of entries changed; 0 when the sequence was already in order.
    return int(plan.size());
}

QString ZnacznikWpisu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis)
{
    xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
    return T(t, "ZNACZNIK").toUpper();
}

QString ZmienZnacznik(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& tekst)
{
    // " ab12 " becomes "AB1"; an empty text clears the marker.
    const QString z = tekst.trimmed().toUpper().left(3);
    BlokadaRejestru blokada(u, rok);
    xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
    t.edytuj();
    try {
        t.ustawTekst("ZNACZNIK", S(z));
        t.zatwierdz();
    } catch (...) {
        t.anuluj();
        throw;
    }
    // Read back from the record, so the caller shows what the field holds.
    return T(t, "ZNACZNIK");
}

QString PoprawNIP(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& tekst)
{
    BlokadaRejestru blokada(u, rok);
    xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
    t.edytuj();
    try {
        t.ustawTekst("NIP", S(tekst));
        t.zatwierdz();
    } catch (...) {
        t.anuluj();
        throw;
    }
    // Returns a message ready to show, built from the text as given and not from the stored field.
    return QStringLiteral("Numer NIP został zmieniony na ") + tekst;
}

// ---- Maintenance of a year -----------------------------------------------------------

QString WynikPorzadkowania::Tekst() const
{
    QStringList l;
    // One zero sum covers the three counts, as none of them can be negative.
    if (Pozycji + WierszyJpkFa + Kursow == 0)
        l << QStringLiteral("W rejestrze nie było wierszy bez dokumentu.");
    else
        l << QStringLiteral("Usunięto wiersze bez dokumentu: pozycji %1, danych JPK_FA %2, kursów walut %3.")
                 .arg(Pozycji)
                 .arg(WierszyJpkFa)
                 .arg(Kursow);
    if (!Dokonczone.empty()) l << QString() << Dokonczone;
    if (!Powtorzone.empty()) {
        l << QString() << QStringLiteral("Ten sam klucz ma kilka dokumentów (pozostawiono je bez zmian; pozycje, "
                                         "dane JPK_FA i kursy są wspólne):");
        for (const PowtorzonyKlucz& p : Powtorzone)
            l << QStringLiteral("klucz %1: ").arg(p.Klucz) + p.Wpisy.join(QStringLiteral(", "));
    }
    return l.join(QStringLiteral("\r\n"));
}

namespace {

// A record a stopped append wrote but never counted: never shown here, but
// tools that read up to the end mark show it. Cut, kept aside and named.
void UtnijNiedopisane(xb::Tabela& t, QStringList& dokonczone)
{
    const xb::ZachowaneNiedopisane z = t.utnijNiedopisane();
    // The usual case: nothing was cut, so there is nothing to log or report.
    if (z.ile == 0) return;
    const QString tekst = OpisZachowanych(z);
    ZapiszLog(QStringLiteral("Porządkowanie rejestru"), tekst, QString());
    dokonczone << tekst;
}

// Deletes the rows of a DO_KLUCZ table whose key is not in `klucze`; returns how many.
int UsunSieroty(const fs::path& plik, const xb::ZestawTagow& tagi, void (*indeksuj)(const QString&, xb::Tabela*),
                const std::set<int64_t>& klucze, QStringList& dokonczone)
{
    if (!tessavo::pliki::istnieje(plik)) return 0;
    IndeksujGdyBrak(plik, tagi, indeksuj);
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &tagi, "DO_KLUCZ");
    t.ustawTag("");
    UtnijNiedopisane(t, dokonczone);
    int usuniete = 0;
    // A set, so that a document with many orphaned rows is named once in the log.
    std::set<int64_t> bez;
    // No step in the loop header: usun already moves on, and a second step would skip the row
    // after each deleted one.
    for (t.pierwszy(); !t.eof();) {
        const int64_t k = t.calkowita("DO_KLUCZ");
        if (klucze.count(k)) {
            t.nastepny();
            continue;
        }
        t.usun();  // moves to the next record
        bez.insert(k);
        ++usuniete;
    }
    if (usuniete > 0) {
        QStringList l;
        for (int64_t k : bez) l << QString::number(k);
        ZapiszLog(QStringLiteral("Porządkowanie rejestru: usunięto %1 wierszy bez dokumentu").arg(usuniete),
                  Q(plik.filename()), QStringLiteral("klucze: ") + l.join(QStringLiteral(", ")));
    }
    return usuniete;
}

}  // namespace

WynikPorzadkowania PorzadkujRejestr(const UstawieniaRejestru& u, int rok)
{
    // Without the header table every item would look like an orphan, so a missing file stops the
    // work before any row is deleted.
    const fs::path plik = PlikRejestru(u, rok);
    if (!tessavo::pliki::istnieje(plik))
        throw BladUtrzymania(QStringLiteral("Brak pliku rejestru ") + Q(plik), TytulBledu);
    BlokadaRejestru blokada(u, rok);
    WynikPorzadkowania w;
    // Taking the lock may itself have completed work that had been interrupted; the account of it
    // opens the result.
    w.Dokonczone = blokada.Dokonczone();
    // Staged rows are appended items first: their headers may still wait.
    for (const char* p : {"n", "p", "j"}) {
        // For 2024 these are n2024.dbf, p2024.dbf and j2024.dbf.
        const fs::path poczekalnia = PlikDanych(u, QLatin1String(p) + QString::number(rok) + QStringLiteral(".dbf"));
        if (PoczekalniaCzeka(poczekalnia))
            throw BladUtrzymania(QStringLiteral("Plik poczekalni ") + Q(poczekalnia.filename())
                                     + QStringLiteral(" nie został jeszcze dołączony do rejestru. Proszę otworzyć "
                                                      "rejestr roku %1 ponownie i powtórzyć porządkowanie.")
                                           .arg(rok),
                                 TytulBledu);
    }
    std::set<int64_t> klucze;
    {
        IndeksujGdyBrak(plik, xb::tagiRejestru(), IndeksujRejestr);
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
        // a header a stopped posting wrote but never counted is no document
        UtnijNiedopisane(t, w.Dokonczone);
        UstawieniaRejestru liczone = u;
        liczone.LiczPolaRejestru = true;
        std::map<int64_t, QStringList> wpisy;
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            const int64_t k = t.calkowita("KLUCZ");
            // Added before the header is decoded, so an entry whose fields cannot be read still
            // protects its items from removal.
            klucze.insert(k);
            QString nazwa;
            try {
                const WpisRejestru wr = CzytajWpisRejestru(t.rekord());
                nazwa = PoliczPolaRejestru(liczone, wr, rok).NrFakt.trimmed() + QStringLiteral(" (")
                        + wr.NAZWA1.trimmed() + QLatin1Char(')');
            } catch (const std::exception&) {
                // An unreadable header is named by its record number, so one bad record does not
                // stop the tidying.
                nazwa = QStringLiteral("rekord %1 (nieczytelny)").arg(t.numerRekordu());
            }
            wpisy[k] << nazwa;
        }
        // Repeated keys are only reported: the rows carry nothing but the key, so there is no
        // telling which header they belong to.
        for (auto& [k, l] : wpisy)
            if (l.size() > 1) w.Powtorzone.push_back({k, l});
    }
    // The three tables are checked against the same set of keys, gathered completely before the
    // first row is deleted and under the same lock.
    w.Pozycji = UsunSieroty(PlikRoku(u, "P_reje", rok), xb::tagiPozycjiRejestru(), IndeksujPozycjeRejestru, klucze,
                            w.Dokonczone);
    w.WierszyJpkFa = UsunSieroty(PlikRoku(u, "JpkFA", rok), xb::tagiJpkFA(), IndeksujJpkFA, klucze, w.Dokonczone);
    w.Kursow = UsunSieroty(PlikRoku(u, "WltExt", rok), xb::tagiWltExt(), IndeksujWltExt, klucze, w.Dokonczone);
    return w;
}
