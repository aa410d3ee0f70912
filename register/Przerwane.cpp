/*
 * Brings a register operation that touches several tables to a definite end when it was stopped
 * halfway. PlanStanow works out the stock moves, Dziennik writes them with the document's key to a
 * journal file, ZastosujStany makes the moves and Zakoncz removes the journal. The plan and the
 * journal have to come before the first change, since DokonczPrzerwane later compares the tables
 * with the values recorded there. It reads a journal left behind and goes forward or back
 * depending on whether the document's header is in the register; then it cuts records past a
 * table's count and finishes staging tables already claimed.
 */
#include "Przerwane.h"

#include "Konwersje.h"
#include "Log.h"
#include "Pliki.h"
#include "RokRejestru.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"

#include <map>
#include <optional>
#include <sstream>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using konwersje::P;
using konwersje::Q;
using konwersje::S;
using tessavo::Money;

namespace {

// Tresc puts this on the first line and Czytaj refuses a file that starts otherwise; such a
// journal stays on disk and is reported at each run.
constexpr const char* Sygnatura = "TESSAVO-DZIENNIK 1";

fs::path PlikRoku(const UstawieniaRejestru& u, const char* przedrostek, int rok, const char* rozszerzenie = ".dbf")
{
    return PlikDanych(u, QLatin1String(przedrostek) + RokTabeli(rok) + QLatin1String(rozszerzenie));
}

std::string Tresc(const DziennikDokumentu& d)
{
    std::string t = Sygnatura;
    t += "\r\noperacja=";
    switch (d.Rodzaj) {
    case DziennikDokumentu::Operacja::Dodanie: t += "dodanie"; break;
    case DziennikDokumentu::Operacja::Usuniecie: t += "usuniecie"; break;
    case DziennikDokumentu::Operacja::Przenumerowanie: t += "przenumerowanie"; break;
    case DziennikDokumentu::Operacja::Dolaczenie: t += "dolaczenie"; break;
    }
    t += "\r\nklucz=" + std::to_string(d.Klucz);
    t += "\r\ndopisek=" + d.Dopisek.string();
    // Amounts go out as raw integers, so no decimals are lost on the way: good 15 going from raw
    // 100000 to raw 70000 is written towar=15;100000;70000.
    for (const ZmianaStanu& z : d.Stany)
        t += "\r\ntowar=" + std::to_string(z.Kod) + ";" + std::to_string(z.Przed.surowa()) + ";"
             + std::to_string(z.Po.surowa());
    if (d.Rodzaj == DziennikDokumentu::Operacja::Dolaczenie) {
        t += "\r\ntabela=" + d.Tabela.string() + "\r\npoczekalnia=" + d.Poczekalnia.string()
             + "\r\nprzed=" + std::to_string(d.Przed) + "\r\nzestaw=" + d.Zestaw + "\r\ntag=" + d.Tag;
    }
    for (const NowyNumer& n : d.Numery)
        t += "\r\nnumer=" + std::to_string(n.Rekord) + ";" + std::to_string(n.Klucz) + ";" + std::to_string(n.Stary) + ";"
             + std::to_string(n.Nowy);
    // The closing line comes last, so a journal cut short lacks it and Czytaj turns it down.
    t += "\r\nkoniec\r\n";
    return t;
}

// Gives a journal back whole or not at all: a line without an equals sign, an unknown operation, a
// number that does not parse or a missing koniec gives nullopt. A key it does not know is passed
// over.
std::optional<DziennikDokumentu> Czytaj(const std::string& tresc)
{
    std::istringstream we(tresc);
    std::string linia;
    const auto nastepna = [&] {
        if (!std::getline(we, linia)) return false;
        if (!linia.empty() && linia.back() == '\r') linia.pop_back();
        return true;
    };
    if (!nastepna() || linia != Sygnatura) return std::nullopt;
    DziennikDokumentu d;
    bool koniec = false;
    try {
        while (nastepna()) {
            if (linia == "koniec") {
                koniec = true;
                break;
            }
            const auto rowna = linia.find('=');
            if (rowna == std::string::npos) return std::nullopt;
            const std::string klucz = linia.substr(0, rowna), wartosc = linia.substr(rowna + 1);
            if (klucz == "operacja") {
                if (wartosc == "dodanie") d.Rodzaj = DziennikDokumentu::Operacja::Dodanie;
                else if (wartosc == "usuniecie") d.Rodzaj = DziennikDokumentu::Operacja::Usuniecie;
                else if (wartosc == "przenumerowanie") d.Rodzaj = DziennikDokumentu::Operacja::Przenumerowanie;
                else if (wartosc == "dolaczenie") d.Rodzaj = DziennikDokumentu::Operacja::Dolaczenie;
                else return std::nullopt;
            } else if (klucz == "klucz") {
                d.Klucz = std::stoll(wartosc);
            } else if (klucz == "dopisek") {
                d.Dopisek = wartosc;
            } else if (klucz == "tabela") {
                d.Tabela = wartosc;
            } else if (klucz == "poczekalnia") {
                d.Poczekalnia = wartosc;
            } else if (klucz == "przed") {
                d.Przed = static_cast<uint32_t>(std::stoul(wartosc));
            } else if (klucz == "zestaw") {
                d.Zestaw = wartosc;
            } else if (klucz == "tag") {
                d.Tag = wartosc;
            } else if (klucz == "numer") {
                std::vector<int64_t> v;
                std::istringstream pola(wartosc);
                for (std::string p; std::getline(pola, p, ';');) v.push_back(std::stoll(p));
                // numer=7;120;15;16 is record 7, key 120, old number 15, new number 16; fewer or
                // more parts make the journal unreadable.
                if (v.size() != 4) return std::nullopt;
                d.Numery.push_back({static_cast<uint32_t>(v[0]), v[1], v[2], v[3]});
            } else if (klucz == "towar") {
                const auto a = wartosc.find(';'), b = wartosc.rfind(';');
                if (a == std::string::npos || a == b) return std::nullopt;
                d.Stany.push_back({std::stoll(wartosc.substr(0, a)), Money::zSurowej(std::stoll(wartosc.substr(a + 1, b - a - 1))),
                                   Money::zSurowej(std::stoll(wartosc.substr(b + 1)))});
            }
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Undoing a posting and finishing a delete remove rows by this key, so a journal of either
    // without one is refused. Renumbering and attaching do not use Klucz and may leave it 0.
    const bool dokument =
        d.Rodzaj == DziennikDokumentu::Operacja::Dodanie || d.Rodzaj == DziennikDokumentu::Operacja::Usuniecie;
    if (!koniec || (dokument && d.Klucz == 0)) return std::nullopt;
    if (d.Rodzaj == DziennikDokumentu::Operacja::Dolaczenie && (d.Tabela.empty() || d.Poczekalnia.empty()))
        return std::nullopt;
    return d;
}

xb::Tabela Towary(const UstawieniaRejestru& u)
{
    const fs::path dane = P(u.KatalogDanych);
    // a missing goods index is rebuilt by the schema's rebuilder, which with
    // the goods counter works on the program's data folder: the program passes that folder here
    ZbudujBrakujacyIndeks(
        dane / "Towary.dbf", xb::tagiTowarow(), [] { IndeksujTowary(nullptr, QStringLiteral("podczas drukowania")); },
        [&dane] {
            return !tessavo::pliki::istnieje(dane / "towary.nsx") || !tessavo::pliki::istnieje(dane / "OstTowar.txt");
        });
    return xb::Tabela::otworz(dane, "towary", xb::Tryb::Wspolny, &xb::tagiTowarow(), "KOD");
}

// Adds `delta` to the stock of `kod`; false when the good is not there.
bool Dodaj(xb::Tabela& t, int64_t kod, Money delta)
{
    if (!t.szukaj(xb::WartoscKlucza(static_cast<long long>(kod)))) return false;
    // STAN is read after edytuj, so the difference is added to what the row holds once in edit,
    // not to an earlier reading. A failure drops the edit before it is passed on.
    t.edytuj();
    try {
        t.ustawPieniadze("STAN", t.pieniadze("STAN") + delta);
        t.zatwierdz();
    } catch (...) {
        t.anuluj();
        throw;
    }
    return true;
}

enum class Kierunek { Naprzod, Wstecz };

// A stopped operation's stock moves finished or undone: a good already at its
// target is left, one at its start set to the target, one at neither named.
QStringList DokonczStany(const UstawieniaRejestru& u, const std::vector<ZmianaStanu>& stany, Kierunek k)
{
    QStringList nieustalone;
    if (stany.empty()) return nieustalone;
    xb::Tabela t = Towary(u);
    for (const ZmianaStanu& z : stany) {
        // For Przed 10 and Po 7 going back, skad is 7 and dokad 10: a stock of 10 is left, 7 is
        // set to 10 and 8 is reported. The value is set, not added, so repeating an unfinished run
        // does not move a stock twice.
        const Money skad = k == Kierunek::Naprzod ? z.Przed : z.Po;
        const Money dokad = k == Kierunek::Naprzod ? z.Po : z.Przed;
        if (!t.szukaj(xb::WartoscKlucza(static_cast<long long>(z.Kod)))) {
            nieustalone << QStringLiteral("towaru o kodzie %1 nie ma już w pliku towarów").arg(z.Kod);
            continue;
        }
        const Money jest = t.pieniadze("STAN");
        if (jest == dokad) continue;
        if (jest != skad) {
            nieustalone << QStringLiteral("stan towaru o kodzie %1 wynosi %2, a nie %3 ani %4")
                               .arg(z.Kod)
                               .arg(QString::fromStdString(jest.format(4)), QString::fromStdString(skad.format(4)),
                                    QString::fromStdString(dokad.format(4)));
            continue;
        }
        t.edytuj();
        try {
            t.ustawPieniadze("STAN", dokad);
            t.zatwierdz();
        } catch (...) {
            t.anuluj();
            throw;
        }
    }
    return nieustalone;
}

// Every row of the key in a DO_KLUCZ table deleted; throws what the table throws.
void UsunWierszeKlucza(const fs::path& plik, const xb::ZestawTagow& tagi, int64_t klucz)
{
    // A year without this table has no rows of the key. Below, the search starts afresh after each
    // delete and the loop ends when szukaj finds no more.
    if (!tessavo::pliki::istnieje(plik)) return;
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &tagi, "DO_KLUCZ");
    while (t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)))) t.usun();
}

bool JestNaglowek(const UstawieniaRejestru& u, int rok, int64_t klucz)
{
    const fs::path plik = PlikRoku(u, "N_reje", rok);
    if (!tessavo::pliki::istnieje(plik)) return false;
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
    return t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)));
}

void UsunPlikDopisku(const fs::path& dopisek)
{
    if (dopisek.empty()) return;
    // and a write of it stopped before its rename (under the lock, no one else writes it)
    tessavo::pliki::usunPozostawione(dopisek, std::chrono::seconds(0));
    std::error_code ec;
    // remove does not treat a missing file as an error, so a second run after a stop gets past
    // this step.
    fs::remove(tessavo::pliki::rozwiaz(dopisek), ec);
    if (ec) throw std::runtime_error("Nie można usunąć pliku " + dopisek.string() + ": " + tessavo::pliki::opisBledu(ec));
}

// A renumbering the user asked for: every header it names gets its new number.
QStringList DokonczPrzenumerowanie(const UstawieniaRejestru& u, int rok, const DziennikDokumentu& d)
{
    QStringList w{QStringLiteral("Dokończono przerwane przenumerowanie dokumentów")};
    xb::Tabela t = xb::Tabela::otworzPlik(PlikRoku(u, "N_reje", rok), xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
    for (const NowyNumer& n : d.Numery) {
        // The record number, the key and the number must fit together. With Stary 15 and Nowy 16,
        // a header at 15 is renumbered, one at 16 is already done, and one at 17 was changed in
        // some other way and is reported; the remaining headers are still handled.
        if (!t.idzDo(n.Rekord) || t.calkowita("KLUCZ") != n.Klucz
            || (t.calkowita("NUMER") != n.Stary && t.calkowita("NUMER") != n.Nowy)) {
            w << QStringLiteral("Nie nadano numeru %1 dokumentowi o kluczu %2 (dawniej numer %3): dokument zmienił się "
                                "lub go nie ma. Proszę sprawdzić numerację.")
                     .arg(n.Nowy)
                     .arg(n.Klucz)
                     .arg(n.Stary);
            continue;
        }
        if (t.calkowita("NUMER") == n.Nowy) continue;
        t.edytuj();
        try {
            t.ustawCalkowita("NUMER", n.Nowy);
            t.zatwierdz();
        } catch (...) {
            t.anuluj();
            throw;
        }
    }
    return w;
}

// The document the journal names: wholly in, or wholly out.
QStringList DokonczDokument(const UstawieniaRejestru& u, int rok, const DziennikDokumentu& d)
{
    if (d.Rodzaj == DziennikDokumentu::Operacja::Przenumerowanie) return DokonczPrzenumerowanie(u, rok, d);
    if (d.Rodzaj == DziennikDokumentu::Operacja::Dolaczenie) {
        const xb::ZestawTagow* tagi = xb::znajdzZestaw(d.Zestaw);
        if (!tagi) throw std::runtime_error("nieznany zestaw indeksów " + d.Zestaw);
        const QString t = DokonczDolaczanie(d.Tabela, d.Poczekalnia, *tagi, d.Tag.c_str(), d.Przed);
        return t.isEmpty() ? QStringList() : QStringList{t};
    }
    // The header is the deciding mark. A posting with a header, or a delete without one, is
    // finished forward; a posting without a header, or a delete with one, is taken back. The steps
    // below leave the header alone, so a run that stops in between gets the same answer next time.
    const bool jest = JestNaglowek(u, rok, d.Klucz);
    const bool dodanie = d.Rodzaj == DziennikDokumentu::Operacja::Dodanie;
    // posted: its header is in; deleted: its header is gone
    const bool zrobione = dodanie == jest;
    const QStringList nieustalone = DokonczStany(u, d.Stany, zrobione ? Kierunek::Naprzod : Kierunek::Wstecz);
    // These differ when the document has to be out: a posting taken back is true and false, a
    // finished delete false and true. When they are equal the document stays, and its rows and
    // note are not touched.
    if (dodanie != zrobione) {
        // the rows of the key are the document's own: a posting took a key no
        // table held, a journaled delete one no other header shares
        UsunWierszeKlucza(PlikRoku(u, "P_reje", rok), xb::tagiPozycjiRejestru(), d.Klucz);
        UsunWierszeKlucza(PlikRoku(u, "JpkFA", rok), xb::tagiJpkFA(), d.Klucz);
        UsunWierszeKlucza(PlikRoku(u, "WltExt", rok), xb::tagiWltExt(), d.Klucz);
        UsunPlikDopisku(d.Dopisek);
    }
    QStringList w;
    const QString co = dodanie ? (zrobione ? QStringLiteral("Dokończono dodawanie do rejestru dokumentu o kluczu %1")
                                           : QStringLiteral("Wycofano przerwane dodawanie do rejestru dokumentu o kluczu %1"))
                               : (zrobione ? QStringLiteral("Dokończono usuwanie z rejestru dokumentu o kluczu %1")
                                           : QStringLiteral("Wycofano przerwane usuwanie z rejestru dokumentu o kluczu %1"));
    w << co.arg(d.Klucz);
    // A stock that fits neither value does not throw, so the journal is removed afterwards and
    // this message is what tells the user to look.
    for (const QString& n : nieustalone)
        w << QStringLiteral("Nie ustalono, czy stan magazynowy zmieniono: ") + n
                 + QStringLiteral(". Proszę sprawdzić stan tego towaru.");
    return w;
}

}  // namespace

// ---- the journal ------------------------------------------------------------------------

fs::path PlikDziennika(const UstawieniaRejestru& u, int rok) { return PlikRoku(u, "N_reje", rok, ".dzn"); }

// The lock is asked for as a parameter and gives the year, so the journal cannot name a different
// year from the one locked.
Dziennik::Dziennik(const UstawieniaRejestru& u, const BlokadaRejestru& blokada, const DziennikDokumentu& d)
    : plik_(PlikDziennika(u, blokada.rok()))
{
    tessavo::pliki::zapiszAtomowo(plik_, Tresc(d));
}

// Belongs after the last change, as the journal is what a later run would work from. An empty path
// means it is already gone, so a second call does nothing. If unlink fails the path is kept and
// the call can be repeated; a file that is not there counts as removed.
void Dziennik::Zakoncz()
{
    if (plik_.empty()) return;
    if (::unlink(plik_.c_str()) != 0 && errno != ENOENT)
        throw std::runtime_error("Nie można usunąć pliku " + plik_.string() + ": " + tessavo::pliki::opisBledu(errno));
    plik_.clear();
}

// Moves of one good are summed into one entry: with STAN 10, moves of -2 and -3 give Przed 10 and
// Po 5. Two entries would both start from 10, and DokonczStany could not tell where the stock
// stands. Code 0 and goods missing from the table are left out.
std::vector<ZmianaStanu> PlanStanow(const UstawieniaRejestru& u, const std::vector<RuchTowaru>& ruchy)
{
    std::map<int64_t, Money> suma;
    std::vector<int64_t> kolejnosc;
    for (const RuchTowaru& r : ruchy) {
        if (r.Kod == 0) continue;
        if (!suma.count(r.Kod)) kolejnosc.push_back(r.Kod);
        suma[r.Kod] += r.Ilosc;
    }
    std::vector<ZmianaStanu> plan;
    if (kolejnosc.empty()) return plan;
    xb::Tabela t = Towary(u);
    for (int64_t kod : kolejnosc) {
        if (!t.szukaj(xb::WartoscKlucza(static_cast<long long>(kod)))) continue;
        const Money przed = t.pieniadze("STAN");
        plan.push_back({kod, przed, przed + suma[kod]});
    }
    return plan;
}

namespace {

void Zmien(const UstawieniaRejestru& u, const std::vector<ZmianaStanu>& stany, Kierunek k)
{
    if (stany.empty()) return;
    xb::Tabela t = Towary(u);
    std::vector<const ZmianaStanu*> zrobione;
    // Works with differences, unlike DokonczStany: for Przed 10 and Po 7, a stock that has become
    // 12 in the meantime goes to 9, keeping the other change.
    const auto delta = [k](const ZmianaStanu& z) { return k == Kierunek::Naprzod ? z.Po - z.Przed : z.Przed - z.Po; };
    try {
        for (const ZmianaStanu& z : stany)
            if (Dodaj(t, z.Kod, delta(z))) zrobione.push_back(&z);
    } catch (...) {
        // a failure puts back what was already changed
        for (auto it = zrobione.rbegin(); it != zrobione.rend(); ++it) {
            // Each good has its own try, so one that cannot be put back is logged and the others
            // are still tried. The throw after the loop passes on the failure that started this,
            // not one met here.
            try {
                Dodaj(t, (*it)->Kod, -delta(**it));
            } catch (...) {
                ZapiszLog(QStringLiteral("Nie cofnięto zmiany stanu towaru"), QString::number((*it)->Kod),
                          QString::fromStdString(delta(**it).format(4)));
            }
        }
        throw;
    }
}

}  // namespace

void ZastosujStany(const UstawieniaRejestru& u, const std::vector<ZmianaStanu>& stany)
{
    Zmien(u, stany, Kierunek::Naprzod);
}

// Meant for the same list ZastosujStany was given: Przed 10 and Po 7 adds 3 back to whatever the
// stock is now.
void CofnijStany(const UstawieniaRejestru& u, const std::vector<ZmianaStanu>& stany)
{
    Zmien(u, stany, Kierunek::Wstecz);
}

// ---- finishing what stopped --------------------------------------------------------------

QStringList DokonczPrzerwane(const UstawieniaRejestru& u, int rok)
{
    // Gathers the texts for the user; empty when there was nothing to tell. The caller must hold
    // the year's lock, since leftovers of a journal write are cleared below whatever their age.
    QStringList wynik;
    const auto zapisz = [&wynik](const QString& tekst, const QString& gdzie) {
        ZapiszLog(tekst, gdzie, QString());
        wynik << tekst;
    };

    // 1. a document's journal (and one whose writing stopped before it was whole: nothing began)
    const fs::path dziennik = tessavo::pliki::rozwiaz(PlikDziennika(u, rok));
    tessavo::pliki::usunPozostawione(dziennik, std::chrono::seconds(0));
    if (tessavo::pliki::istnieje(dziennik)) {
        const std::optional<std::string> tresc = tessavo::pliki::czytajCalosc(dziennik);
        const std::optional<DziennikDokumentu> d = tresc ? Czytaj(*tresc) : std::nullopt;
        try {
            if (!d) throw std::runtime_error("plik jest nieczytelny");
            for (const QString& t : DokonczDokument(u, rok, *d)) zapisz(t, Q(dziennik));
            // The journal goes only after the document is settled and the messages are logged. A
            // stop before this line makes the next run repeat the work, which leaves stocks
            // already at their target as they are.
            if (::unlink(dziennik.c_str()) != 0 && errno != ENOENT)
                throw std::runtime_error("Nie można usunąć pliku " + dziennik.string() + ": "
                                         + tessavo::pliki::opisBledu(errno));
        } catch (const std::exception& e) {
            // left for the next holder of the lock, said every time
            zapisz(QStringLiteral("Nie udało się dokończyć przerwanej operacji zapisanej w pliku ") + Q(dziennik)
                       + QStringLiteral(": ") + QString::fromUtf8(e.what()),
                   QString());
        }
    }

    // 2. records past a count, kept aside and cut
    for (const char* przedrostek : {"N_reje", "P_reje", "JpkFA", "WltExt"}) {
        const fs::path plik = PlikRoku(u, przedrostek, rok);
        if (!tessavo::pliki::istnieje(plik) || xb::Tabela::ponadLiczbePliku(tessavo::pliki::rozwiaz(plik)) == 0) continue;
        try {
            xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny);
            if (t.ponadLiczbe() == 0) continue;
            const xb::ZachowaneNiedopisane z = t.utnijNiedopisane();
            if (z.ile > 0) zapisz(OpisZachowanych(z), Q(plik));
        } catch (const std::exception&) {
            // a damaged table is named by whoever opens it for work
        }
    }

    // 3. claimed staging tables, items first as the opening appends them
    const QString yyyy = QString::number(rok);
    // The header table comes last, so an entry does not get its header ahead of its items. For
    // 2024 the first pair is j2024.dbf and JpkFA24.dbf.
    const struct {
        const char* poczekalnia;
        const char* tabela;
        const xb::ZestawTagow& tagi;
        const char* tag;
    } poczekalnie[] = {{"j", "JpkFA", xb::tagiJpkFA(), "DO_KLUCZ"},
                       {"p", "P_reje", xb::tagiPozycjiRejestru(), "DO_KLUCZ"},
                       {"n", "N_reje", xb::tagiRejestru(), "DATAWYST"}};
    for (const auto& p : poczekalnie) {
        const fs::path poczekalnia = PlikDanych(u, QLatin1String(p.poczekalnia) + yyyy + QStringLiteral(".dbf"));
        // The try is inside the loop, so trouble with one staging table is reported and the next
        // is still attempted.
        try {
            const QString t = DokonczPrzejetaPoczekalnie(PlikRoku(u, p.tabela, rok), poczekalnia, p.tagi, p.tag);
            if (!t.isEmpty()) zapisz(t, Q(poczekalnia));
        } catch (const std::exception& e) {
            zapisz(QString::fromUtf8(e.what()), Q(poczekalnia));
        }
    }
    return wynik;
}
