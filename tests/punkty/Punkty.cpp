/*
 * Drives one operation through its write points and judges the data left behind. An installation
 * is prepared once as a pattern, then copied for each run, so runs share no data files; only the
 * templates are linked. Two images, taken before and after a whole run, become the reference, and
 * each stopped or failed run is restarted, imaged again and compared with both. The folder globals
 * and settings belong to the process, so Ustaw() has to be called whenever work moves to another
 * copy. The register helpers here build the image of a year's documents and stock for the
 * operations that need it.
 */
#include "Punkty.h"

#include "PunktyZapisu.h"
#include "TymczasowyKatalog.h"

#include "Globalne.h"
#include "Katalogi.h"
#include "Pliki.h"
#include "PozycjeRejestru.h"
#include "Przerwane.h"
#include "RokRejestru.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"
#include "UtrzymanieRejestru.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <set>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

namespace punkty {

// With `istniejaca` only the paths are worked out and nothing on disk is touched, so the folders
// must be there already. Otherwise the folders and templates are made, and utworz needs the root
// that create_directories brings about on the way.
Instalacja::Instalacja(const fs::path& k, bool istniejaca)
    : korzen(k), program(k / "program"), dane(program / "Dane"), roboczy(k / "roboczy")
{
    // Only the program folder ends with a slash; the data and working folders go without one.
    u.KatalogProgramu = QString::fromStdString(program.string()) + QLatin1Char('/');
    u.KatalogDanych = QString::fromStdString(dane.string());
    u.KatalogRoboczy = QString::fromStdString(roboczy.string());
    if (istniejaca) return;
    fs::create_directories(dane);
    fs::create_directories(roboczy);
    // exact names: "Pozycje" and "pozycje" are two files
    for (const xb::Szablon& s : xb::szablony()) {
        // Each template is made under one passing name in the root and then renamed, so it ends up
        // with s.nazwa to the letter and wzor.dbf is free again for the next one.
        const fs::path wzor = k / "wzor.dbf";
        xb::Tabela::utworz(wzor, *s.uklad);
        fs::rename(wzor, program / s.nazwa);
    }
}

// Settings go back to their defaults as well, so nothing a previous run changed in them carries
// over. The contractors' folder is the data folder here.
void Instalacja::Ustaw() const
{
    KatalogProgramu = u.KatalogProgramu;
    KatalogDanych = u.KatalogDanych;
    KatalogRoboczy = u.KatalogRoboczy;
    KatalogKontrahentow = u.KatalogDanych;
    Ustawienia = TUstawienia{};
}

void PrintTo(const Operacja& o, std::ostream* os) { *os << o.nazwa; }

std::string NazwaOperacji(const ::testing::TestParamInfo<Operacja>& i) { return i.param.nazwa; }

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
std::string Tresc(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

namespace {

// The file holds exactly what its count says: header, records, end mark.
void SprawdzCalosc(const fs::path& p)
{
    // The size check comes first because the fields below are read from the header at fixed
    // offsets: the record count at 4, the header length at 8 and the record length at 10. They are
    // copied as they lie, which suits a little-endian machine.
    const std::string b = Tresc(p);
    ASSERT_GE(b.size(), 32u) << p;
    uint32_t n = 0;
    uint16_t naglowek = 0, rekord = 0;
    std::memcpy(&n, b.data() + 4, 4);
    std::memcpy(&naglowek, b.data() + 8, 2);
    std::memcpy(&rekord, b.data() + 10, 2);
    // With a 321-byte header and 3 records of 100 bytes the data end at 621. A size of 621 or 622
    // passes, 620 is cut short, and 722 is reported as one record past the count. The sum is
    // 64-bit so a damaged count cannot wrap it.
    const uint64_t dane = uint64_t(naglowek) + uint64_t(n) * rekord;
    ASSERT_GE(b.size(), dane) << p << ": ucięty";
    // past the records: the end mark alone (a tool reading to it sees the counted records only)
    EXPECT_LE(b.size() - dane, 1u) << p << ": " << (b.size() - dane) / std::max<uint16_t>(rekord, 1)
                                   << " rekord(y) za liczbą";
}

// The live rows of a table by their key, each key's rows sorted and joined.
std::map<int64_t, std::string> Wiersze(const fs::path& plik, const char* pole)
{
    std::map<int64_t, std::vector<std::string>> w;
    if (tessavo::pliki::istnieje(plik)) {
        xb::Tabela t = xb::Tabela::otworzPlik(tessavo::pliki::rozwiaz(plik), xb::Tryb::Wspolny);
        // The first byte of a dbf record is its deletion mark, so it is left out of the content.
        for (t.pierwszy(); !t.eof(); t.nastepny()) w[t.calkowita(pole)].emplace_back(t.rekord().bajty().substr(1));
    }
    std::map<int64_t, std::string> s;
    for (auto& [k, r] : w) {
        // Sorting makes the image independent of the order rows were written in, while a row
        // written twice still shows as two.
        std::sort(r.begin(), r.end());
        for (const std::string& x : r) s[k] += x + "|";
    }
    return s;
}

}  // namespace

// The row tables are read first and grouped by DO_KLUCZ, then each header gathers its own rows and
// note into one text. Any change in one of these parts therefore changes the whole document's
// unit.
Obraz ObrazRejestru(const Instalacja& i, int rok, bool sprawdz)
{
    Obraz o;
    const QString yy = RokTabeli(rok);
    const auto plik = [&](const QString& n) { return tessavo::pliki::rozwiaz(i.dane / (n + yy + ".dbf").toStdString()); };
    const fs::path naglowki = plik(QStringLiteral("N_reje")), pozycje = plik(QStringLiteral("P_reje")),
                   jpk = plik(QStringLiteral("JpkFA")), kursy = plik(QStringLiteral("WltExt"));
    if (sprawdz)
        for (const fs::path& p : {naglowki, pozycje, jpk, kursy})
            if (tessavo::pliki::istnieje(p)) SprawdzCalosc(p);
    std::set<int64_t> klucze;
    std::set<std::pair<int64_t, int64_t>> numery;
    const auto wierszePozycji = Wiersze(pozycje, "DO_KLUCZ"), wierszeJpk = Wiersze(jpk, "DO_KLUCZ"),
               wierszeKursow = Wiersze(kursy, "DO_KLUCZ");
    const auto wiersze = [](const std::map<int64_t, std::string>& m, int64_t k) {
        const auto it = m.find(k);
        return it == m.end() ? std::string() : it->second;
    };
    if (tessavo::pliki::istnieje(naglowki)) {
        xb::Tabela t = xb::Tabela::otworzPlik(naglowki, xb::Tryb::Wspolny);
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            const int64_t k = t.calkowita("KLUCZ");
            // The insert stands before `|| !sprawdz` so the key is recorded either way; without
            // `sprawdz` a repeat is merely not reported.
            EXPECT_TRUE(klucze.insert(k).second || !sprawdz) << "klucz " << k << " dwa razy";
            const int64_t numer = t.calkowita("NUMER");
            // A header with number 0 is left out of the check, so many may have it. Numbers clash
            // only together with NUMERPAR: 5 with 0 and 5 with 1 are two different numbers.
            if (numer != 0) {
                EXPECT_TRUE(numery.insert({numer, t.calkowita("NUMERPAR")}).second || !sprawdz)
                    << "numer " << numer << " dwa razy";
            }
            std::string d(t.rekord().bajty().substr(1));
            d += "\nP:" + wiersze(wierszePozycji, k);
            d += "\nJ:" + wiersze(wierszeJpk, k);
            d += "\nK:" + wiersze(wierszeKursow, k);
            d += "\nD:" + Tresc(PlikDopisku(i.u, rok, k));
            o["dokument " + std::to_string(k)] = d;
        }
    }
    // rows no header has would be half a document
    if (sprawdz) {
        // This has to wait until all headers are read, as only then is the set of keys complete.
        for (const auto* m : {&wierszePozycji, &wierszeJpk, &wierszeKursow})
            for (const auto& [k, r] : *m) EXPECT_TRUE(klucze.count(k)) << "wiersze bez dokumentu o kluczu " << k;
    }
    const fs::path dopisz = i.dane / "dopisz";
    if (sprawdz && fs::exists(dopisz))
        for (const auto& e : fs::directory_iterator(dopisz)) {
            const std::string n = e.path().filename().string();
            const std::string przedrostek = yy.toStdString();
            if (n.rfind(przedrostek, 0) != 0) continue;
            // The key is read from the ten characters after a two-character year: with the year
            // "25", a name starting 250000000007 gives key 7. Notes of other years were skipped
            // above, since their headers are not in this set.
            EXPECT_TRUE(klucze.count(std::stoll(n.substr(2, 10)))) << "dopisek bez dokumentu: " << n;
        }
    const fs::path towary = tessavo::pliki::rozwiaz(i.dane / "towary.dbf");
    if (tessavo::pliki::istnieje(towary)) {
        if (sprawdz) SprawdzCalosc(towary);
        xb::Tabela t = xb::Tabela::otworzPlik(towary, xb::Tryb::Wspolny);
        for (t.pierwszy(); !t.eof(); t.nastepny())
            o["towar " + std::to_string(t.calkowita("KOD"))] = t.pieniadze("STAN").format(4, false);
    }
    // nothing a stopped write left waits any longer
    if (sprawdz) {
        EXPECT_FALSE(tessavo::pliki::istnieje(PlikDziennika(i.u, rok))) << "dziennik operacji został";
    }
    return o;
}

std::string GrupaDokumentu(const std::string& jednostka)
{
    if (jednostka.rfind("dokument ", 0) == 0) return jednostka;
    return {};
}

void WznowRejestr(Instalacja& i, int rok)
{
    // The globals come first, as they may still point at another copy; the steps after it work on
    // the year's files in order.
    i.Ustaw();
    RokRejestru r(i.u, rok);
    r.OtworzRok(rok);
    PrzygotujPozycjeRejestru(i.u, rok);
    PorzadkujRejestr(i.u, rok);
}

// ---- the run ---------------------------------------------------------------------------------

namespace {

// A copy with the files' times (an index is bound to its table's size and
// time); the program folder's templates, which nothing writes, linked.
void Kopiuj(const fs::path& z, const fs::path& do_)
{
    // The walk gives a folder before what is in it, so the target folder exists by the time its
    // files are copied.
    for (const auto& e : fs::recursive_directory_iterator(z)) {
        const fs::path cel = do_ / fs::relative(e.path(), z);
        if (e.is_directory()) {
            fs::create_directories(cel);
        } else if (e.path().parent_path().filename() == "program") {
            // Only files lying directly in the program folder come here; those in Dane have
            // another parent and are copied. A link shares its content with the pattern, so
            // writing into a template in place would change it for all runs. Both folders must be
            // on one file system.
            fs::create_hard_link(e.path(), cel);
        } else {
            fs::copy_file(e.path(), cel);
            fs::last_write_time(cel, e.last_write_time());
        }
    }
}

// Each unit as before or as after a whole run; a group all one way.
void Porownaj(const Operacja& op, const Obraz& teraz, const Obraz& przed, const Obraz& po, const std::string& gdzie)
{
    // Names are taken from all three images, so a unit that vanished or appeared unexpectedly is
    // compared too.
    std::set<std::string> nazwy;
    for (const auto* o : {&teraz, &przed, &po})
        for (const auto& [n, t] : *o) nazwy.insert(n);
    std::map<std::string, std::set<char>> grupy;  // 'p' before, 'n' after
    for (const std::string& n : nazwy) {
        const auto wartosc = [&n](const Obraz& o) {
            const auto it = o.find(n);
            // Absence counts as a value. For a document the operation adds, "<brak>" now matches
            // the state before, and its full content matches the state after.
            return it == o.end() ? std::string("<brak>") : it->second;
        };
        const std::string t = wartosc(teraz), a = wartosc(przed), b = wartosc(po);
        if (t != a && t != b) {
            ADD_FAILURE() << gdzie << ": " << n << " ani jak przed, ani jak po operacji:\n jest: " << t
                          << "\n przed: " << a << "\n po: " << b;
            continue;
        }
        // A unit the operation does not change fits both sides, so it cannot tell which way its
        // group went.
        if (a == b) continue;
        const std::string g = op.grupa(n);
        if (!g.empty()) grupy[g].insert(t == a ? 'p' : 'n');
    }
    // A group holding both 'p' and 'n' has two entries in its set and fails: one member stayed as
    // before while another went ahead.
    for (const auto& [g, strony] : grupy)
        EXPECT_EQ(strony.size(), 1u) << gdzie << ": " << g << " częściowo jak przed, częściowo jak po operacji";
}

}  // namespace

TEST_P(PunktyZapisu, KazdyPunktZatrzymanyIZawiedziony)
{
    const Operacja& op = GetParam();
    TymczasowyKatalog tmp;
    // the data before, made once and copied for every run
    const fs::path wzor = tmp / "wzor";
    {
        Instalacja i(wzor);
        i.Ustaw();
        op.przygotuj(i);
    }
    // Gives a fresh copy of the pattern under its own name and points the globals at it, so the
    // latest copy made is the one the program works on.
    const auto nowa = [&](const std::string& nazwa) {
        const fs::path k = tmp / nazwa;
        Kopiuj(wzor, k);
        Instalacja i(k, true);
        i.Ustaw();
        return i;
    };
    Obraz przed, po;
    {
        Instalacja i = nowa("przed");
        przed = op.obraz(i, false);
    }
    {
        Instalacja i = nowa("po");
        const std::string ostrzezenia = op.wykonaj(i);
        EXPECT_EQ(ostrzezenia, "") << "cały przebieg";
        // The restart runs after the whole run as well, so whatever the maintenance itself changes
        // is part of `po` and does not show up as a difference later.
        op.wznow(i);
        po = op.obraz(i, true);
    }
    if (op.zmienia) {
        // With equal images the comparisons below could not tell a finished operation from one
        // never started.
        ASSERT_NE(przed, po) << "operacja nic nie zmieniła";
    }

    int n = 0;
    std::string lista;
    {
        Instalacja i = nowa("licz");
        std::vector<std::string> opisy;
        // Counting runs the operation on a copy of its own, as it really writes. The number found
        // is the upper bound of the loop over points.
        n = PoliczWDziecku([&] { op.wykonaj(i); }, &opisy);
        ASSERT_GT(n, 1) << "operacja pisze raz lub wcale";
        for (size_t k = 0; k < opisy.size(); ++k) lista += std::to_string(k + 1) + ". " + opisy[k] + "\n";
        RecordProperty("punkty", n);
    }
    SCOPED_TRACE("punkty zapisu operacji:\n" + lista);
    // TESSAVO_PUNKT=k: that point alone, its folders kept and the child's message shown (to look into a fault);
    // TESSAVO_PUNKT=lista: the points, none run
    const char* jeden = std::getenv("TESSAVO_PUNKT");
    if (jeden && std::string(jeden) == "lista") {
        std::cout << lista;
        return;
    }
    // Unset or not a number gives 0, which means all points from 1 to n.
    const int tylko = jeden ? std::atoi(jeden) : 0;
    for (int k = tylko ? tylko : 1; k <= (tylko ? tylko : n); ++k) {
        {
            Instalacja i = nowa("zatrzymana" + std::to_string(k));
            const Przebieg p = ZatrzymajWDziecku(k, [&] { op.wykonaj(i); });
            // If the operation got to its end without being stopped, point k was never reached and
            // the comparison would prove nothing.
            EXPECT_TRUE(p.zatrzymany) << "punkt " << k << ": " << p.blad;
            op.wznow(i);
            Porownaj(op, op.obraz(i, true), przed, po, "zatrzymana w punkcie " + std::to_string(k));
            // Goes after the comparison, because an operation's own checks may write to the data,
            // for instance by running the operation once more.
            if (op.sprawdz) op.sprawdz(i);
            if (!tylko) fs::remove_all(i.korzen);
        }
        // The full disk is set as lasting and the I/O error as passing, so the second also tries
        // how the operation copes when a later write works again.
        for (const auto& [blad, trwale, nazwa] : {std::tuple{ENOSPC, true, "pełny dysk"}, {EIO, false, "błąd wejścia-wyjścia"}}) {
            Instalacja i = nowa("zawiedziona" + std::to_string(k) + (trwale ? "-dysk" : "-io"));
            std::string komunikat;
            // in this process: a failure ends the operation, not the process
            Przebieg p;
            ZawiedzNa(k, blad, trwale);
            try {
                const std::string w = op.wykonaj(i);
                // Switched off on both ways out, before the restart, which must be able to write.
                Wylacz();
                // Returned warnings count as a failure that was told, the same as an exception;
                // only an empty text means the operation was done whole.
                p.zakonczony = w.empty();
                p.blad = w;
            } catch (const std::exception& e) {
                Wylacz();
                p.blad = e.what();
            }
            i.Ustaw();
            if (tylko) std::cerr << nazwa << ": " << (p.zakonczony ? "zakończona" : p.blad) << "\n" << i.korzen << "\n";
            // told, naming the file; or done whole in spite of it (the write retried or not needed)
            if (!p.zakonczony) {
                // Any slash in the message is taken as a sign of a path.
                EXPECT_NE(p.blad.find('/'), std::string::npos)
                    << nazwa << " w punkcie " << k << ": komunikat nie nazywa pliku: " << p.blad;
            }
            op.wznow(i);
            Porownaj(op, op.obraz(i, true), przed, po, std::string(nazwa) + " w punkcie " + std::to_string(k));
            if (op.sprawdz) op.sprawdz(i);
            if (!tylko) fs::remove_all(i.korzen);
        }
    }
}

}  // namespace punkty
