// The items of one register entry without windows: values, purchase value and
// profit, the staging items table, the caption text and the three corrections,
// each read back by python3-dbfread; two processes taking staging items.
#include "KatalogiRejestru.h"
#include "CzytajDbf.h"
#include "PozycjeRejestru.h"
#include "RokRejestru.h"

#include "Pliki.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

Money M(const char* t) { return *Money::parse(t); }

std::string Bajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// One item as the tests describe it. The defaults give rate "23" and no stored line value, so most
// cases need five values only.
struct Poz {
    int64_t klucz;
    const char* towar;
    double ilosc;
    const char* cena;
    const char* zakup;
    const char* vat = "23";
    const char* wnetto = "0";
};

// Serves the items table and the staging table alike, as both have the same layout. It creates a
// missing table and opens it by path alone, without tags; the case that needs an index builds it
// separately. The table is closed on return, so the code under test finds a finished file.
void DopiszPozycje(const fs::path& plik, const std::vector<Poz>& pozycje)
{
    if (!fs::exists(plik)) xb::Tabela::utworz(plik, xb::ukladPozycji());
    xb::Tabela t = xb::Tabela::otworzPlik(plik);
    for (const Poz& p : pozycje) {
        t.dopisz();
        t.ustawCalkowita("DO_KLUCZ", p.klucz);
        t.ustawTekst("TOWAR1", p.towar);
        t.ustawTekst("TOWAR2", "druga linia");
        t.ustawLiczbe("ILOSC", p.ilosc);
        t.ustawPieniadze("C_JEDN_NET", M(p.cena));
        t.ustawPieniadze("ZAKUP", M(p.zakup));
        t.ustawTekst("VAT", p.vat);
        t.ustawPieniadze("WNETTO", M(p.wnetto));
        t.ustawTekst("KODJPK", "K_10");
        t.zatwierdz();
    }
}

// The records of a table as python3-dbfread reads them, by field name.
std::vector<QJsonObject> Rekordy(const fs::path& plik)
{
    std::vector<QJsonObject> w;
    for (const auto& r : CzytajPrzezDbfread(plik)) w.push_back(r.toObject());
    return w;
}

// Key of the entry under test. Klucz + 1 owns a foreign item and Klucz + 5 belongs to no entry.
const int64_t Klucz = 305120000;

class PozycjeRejestruTest : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        KatalogiRejestru::SetUp();
        u.KatalogRoboczy = KatalogRoboczy;
    }
    // The year 2025 opened as the register does, with an entry and its items.
    void Rok2025()
    {
        // The year is opened first because the header table opened below is not created in this
        // helper.
        RokRejestru rok(u, 2025);
        ASSERT_TRUE(rok.OtworzRok(2025));
        xb::Tabela n = xb::Tabela::otworzPlik(dane / "N_reje25.dbf", xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
        n.dopisz();
        n.ustawCalkowita("KLUCZ", Klucz);
        n.ustawCalkowita("MIESIAC", 3);
        n.ustawCalkowita("DZIEN", 5);
        n.ustawCalkowita("NUMER", 7);
        n.ustawTekst("NUMERFAKT", "FV 7/03/2025");
        n.ustawTekst("NAZWA1", "Zakład Łąkowy");
        n.ustawPieniadze("NETTO_23", M("10.00"));
        n.zatwierdz();
        // Closed here so that the entry is complete on disk before the items are added and the
        // tests read it.
        n.zamknij();
        // The order gives the record numbers the tests use: 1 and 3 belong to the entry, 2 to
        // another one. The second item of the entry has a stored line value of 40.00 and a price
        // of 0.
        DopiszPozycje(dane / "P_reje25.dbf", {{Klucz, "Śrubokręt", 3, "3.3333", "2.5000"},
                                              {Klucz + 1, "Obcy", 1, "100", "1"},
                                              {Klucz, "Usługa", 1, "0", "3.3333", "8", "40.00"}});
    }
    fs::path pozycje() const { return dane / "P_reje25.dbf"; }
};

// ---- Reader -------------------------------------------------------------------------------

TEST_F(PozycjeRejestruTest, PozycjeWpisuZWartosciamiZakupemIZyskiem)
{
    Rok2025();
    const PozycjeWpisu p = CzytajPozycjeWpisu(u, 2025, Klucz);
    ASSERT_EQ(p.Pozycje.size(), 2u);
    const PozycjaWpisu& a = p.Pozycje[0];
    // The number of the record in the table, not the position in the list, so the next item has 3.
    // The corrections take such a number to find their item.
    EXPECT_EQ(a.Rekord, 1u);
    EXPECT_EQ(a.Pola.at("TOWAR1"), QStringLiteral("Śrubokręt"));
    EXPECT_EQ(a.Pola.at("KODJPK"), QStringLiteral("K_10"));
    // 3 x 3,3333 at "23": 10,00 and 12,30 by the item rule
    EXPECT_EQ(a.Wartosci.Netto, M("10.00"));
    EXPECT_EQ(a.Wartosci.Brutto, M("12.30"));
    EXPECT_EQ(a.ZAKUP, M("2.5"));
    // 3 x 2.50 = 7.50, and the profit is the net less this: 10.00 - 7.50 = 2.50.
    EXPECT_EQ(a.WartoscZakupu, M("7.50"));
    EXPECT_EQ(a.Zysk, M("2.50"));
    const PozycjaWpisu& b = p.Pozycje[1];
    EXPECT_EQ(b.Rekord, 3u);
    EXPECT_EQ(b.Wartosci.Netto, M("40.00"));   // the stored line value
    // The rate "8" is applied to the stored line value: 40.00 + 3.20.
    EXPECT_EQ(b.Wartosci.Brutto, M("43.20"));
    // 1 x 3,3333 to the grosz
    EXPECT_EQ(b.WartoscZakupu, M("3.33"));
    // 40.00 - 3.33, with the purchase value already rounded. The two profits, 2.50 and 36.67, make
    // the 39.17 below.
    EXPECT_EQ(b.Zysk, M("36.67"));
    EXPECT_EQ(p.SumaZysku, M("39.17"));

    // An entry without items gives an empty list, not an error.
    EXPECT_TRUE(CzytajPozycjeWpisu(u, 2025, 1).Pozycje.empty());
}

TEST_F(PozycjeRejestruTest, WartoscZakupuDoGroszaPrzedZyskiem)
{
    Rok2025();
    // 3 x 3,3333 = 9,9999 is bought for 10,00: profit 0,00, not 0,0001
    DopiszPozycje(pozycje(), {{42, "A", 3, "3.3333", "3.3333"}, {42, "B", -2, "1.005", "0.0025"}});
    const PozycjeWpisu p = CzytajPozycjeWpisu(u, 2025, 42);
    ASSERT_EQ(p.Pozycje.size(), 2u);
    EXPECT_EQ(p.Pozycje[0].WartoscZakupu, M("10.00"));
    EXPECT_EQ(p.Pozycje[0].Zysk, M("0.00"));
    // The quantity is negative, so the purchase value is too: -2 x 0.0025 = -0.005.
    EXPECT_EQ(p.Pozycje[1].WartoscZakupu, M("-0.01"));  // -0,005 half away from zero
    // The sum adds the profits of the items as shown, each taken after rounding, so it always
    // agrees with the lines above it.
    EXPECT_EQ(p.SumaZysku, p.Pozycje[0].Zysk + p.Pozycje[1].Zysk);
}

TEST_F(PozycjeRejestruTest, OpisWpisuNumerINabywca)
{
    Rok2025();
    EXPECT_EQ(OpisWpisuRejestru(u, 2025, Klucz), QStringLiteral("FV 7/03/2025 dla Zakład Łąkowy"));
    // An unknown key gives an empty text, and so does a year whose tables do not exist, as 2019
    // below.
    EXPECT_EQ(OpisWpisuRejestru(u, 2025, Klucz + 5), QString());
    EXPECT_EQ(OpisWpisuRejestru(u, 2019, Klucz), QString());
}

// ---- Staging --------------------------------------------------------------------------------

struct PrzypadekPoczekalni {
    const char* nazwa;
    // indeks has a meaning only together with pozycje: it tells whether the items table gets its
    // index before the call.
    bool pozycje, poczekalnia, indeks;
    StanPozycjiRejestru stan;
    int rekordow;   // in P_reje25 afterwards; -1: no table
};
void PrintTo(const PrzypadekPoczekalni& c, std::ostream* os) { *os << c.nazwa; }

// PozycjeRejestruTest already derives from the GoogleTest base class, so only the parameter
// interface is added; TestWithParam would bring in that base a second time.
class Poczekalnia : public PozycjeRejestruTest, public ::testing::WithParamInterface<PrzypadekPoczekalni> {};

TEST_P(Poczekalnia, PozycjeRazIPlikUsuniety)
{
    const PrzypadekPoczekalni& c = GetParam();
    if (c.pozycje) {
        DopiszPozycje(pozycje(), {{Klucz, "Stara", 1, "1", "0"}});
        // Takes the path of the table without its extension.
        if (c.indeks) IndeksujPozycjeRejestru(QString::fromStdString((dane / "P_reje25").string()));
    }
    // Two records wait in staging, under the same key as the stored item, so one read of the entry
    // counts old and new together.
    if (c.poczekalnia) DopiszPozycje(dane / "p2025.dbf", {{Klucz, "Nowa 1", 1, "1", "0"}, {Klucz, "Nowa 2", 2, "1", "0"}});

    EXPECT_EQ(PrzygotujPozycjeRejestru(u, 2025), c.stan);
    // Both names must be gone: the staging table itself and the name it has while its records are
    // being added.
    EXPECT_FALSE(fs::exists(dane / "p2025.dbf"));
    EXPECT_FALSE(fs::exists(dane / "p2025_dolaczana.dbf"));
    // With neither table present the call must not create an empty one.
    if (c.rekordow < 0) {
        EXPECT_FALSE(fs::exists(pozycje()));
        return;
    }
    EXPECT_EQ(Rekordy(pozycje()).size(), size_t(c.rekordow));
    // the next opening shows them, once
    EXPECT_EQ(PrzygotujPozycjeRejestru(u, 2025), StanPozycjiRejestru::Gotowe);
    EXPECT_TRUE(xb::Tabela::indeksIstnieje(dane, "P_reje25"));
    // Every item in these cases has the same key, so the entry shows as many items as the table
    // has records.
    EXPECT_EQ(CzytajPozycjeWpisu(u, 2025, Klucz).Pozycje.size(), size_t(c.rekordow));
    EXPECT_EQ(Rekordy(pozycje()).size(), size_t(c.rekordow));
}

// One stored item and two staged ones make 3, with or without an index. Without an items table the
// staging table becomes it: 2 records and the state ZPoczekalni, while the second opening already
// reports Gotowe. With nothing at all the state is Brak.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, Poczekalnia,
    ::testing::Values(PrzypadekPoczekalni{"tabela i poczekalnia", true, true, true, StanPozycjiRejestru::Gotowe, 3},
                      PrzypadekPoczekalni{"tabela bez indeksu i poczekalnia", true, true, false,
                                          StanPozycjiRejestru::Gotowe, 3},
                      PrzypadekPoczekalni{"tylko poczekalnia", false, true, false, StanPozycjiRejestru::ZPoczekalni, 2},
                      PrzypadekPoczekalni{"tylko tabela", true, false, true, StanPozycjiRejestru::Gotowe, 1},
                      PrzypadekPoczekalni{"tabela bez indeksu", true, false, false, StanPozycjiRejestru::Gotowe, 1},
                      PrzypadekPoczekalni{"nic", false, false, false, StanPozycjiRejestru::Brak, -1}));

// A staging table cut inside its last record, with no items table yet, is
// not renamed into one: it is named and stays byte for byte where it was.
TEST_F(PozycjeRejestruTest, UcietaPoczekalniaNieStajeSiePozycjami)
{
    const fs::path p = dane / "p2025.dbf";
    DopiszPozycje(p, {{Klucz, "Nowa 1", 1, "1", "0"}, {Klucz, "Nowa 2", 2, "1", "0"}});
    // The cut takes bytes from the end only, so the header still announces two records while the
    // last one is incomplete.
    fs::resize_file(p, fs::file_size(p) - 20);
    // Read after the cut, so the later comparison proves that the refused file was not touched.
    const std::string przed = Bajty(p);
    try {
        PrzygotujPozycjeRejestru(u, 2025);
        ADD_FAILURE() << "a cut staging table was taken";
    } catch (const BladRokuRejestru& e) {
        // The message has to name the file so that the user can tell which table was refused.
        EXPECT_NE(std::string(e.what()).find("p2025.dbf"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Bajty(p), przed);
    EXPECT_FALSE(fs::exists(pozycje()));
}

// A staging file already claimed (its delete failed after the append) is
// never appended again, here or by the opening of the year.
// A claimed staging table an earlier version left without a journal: its
// records are appended from the first one not at the register's end, then it
// goes; a new staging table is taken once after it.
TEST_F(PozycjeRejestruTest, PrzejetaPoczekalniaDokonczonaOdMiejscaPrzerwania)
{
    // The three states in which an interrupted append can leave two claimed records: none, the
    // first, or both already at the end of the items table.
    const struct {
        const char* opis;
        int juzDolaczone;  // of the claimed file's two records, at the register's end already
    } przypadki[] = {{"none appended", 0}, {"one appended", 1}, {"both appended", 2}};
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.opis);
        // Every case starts from an empty data directory, because Rok2025 adds its entry and items
        // each time it runs.
        fs::remove_all(dane);
        fs::create_directories(dane);
        Rok2025();
        const std::vector<Poz> przejete = {{Klucz, "Przejęta 1", 1, "1", "0"}, {Klucz, "Przejęta 2", 2, "1", "0"}};
        DopiszPozycje(dane / "p2025_dolaczana.dbf", przejete);
        // Copies the first records of the claimed table to the end of the register, as an append
        // that stopped there would have left them.
        if (c.juzDolaczone > 0)
            DopiszPozycje(pozycje(), std::vector<Poz>(przejete.begin(), przejete.begin() + c.juzDolaczone));
        EXPECT_EQ(PrzygotujPozycjeRejestru(u, 2025), StanPozycjiRejestru::Gotowe);
        // Opening the year after the items were prepared must not add the claimed records again.
        RokRejestru rok(u, 2025);
        ASSERT_TRUE(rok.OtworzRok(2025));
        // Three items from Rok2025 and the two claimed ones, whatever the starting state. With one
        // already appended, the table goes from 4 to 5 and not to 6.
        EXPECT_EQ(Rekordy(pozycje()).size(), 5u);
        EXPECT_FALSE(fs::exists(dane / "p2025_dolaczana.dbf"));
        // A new staging table after the claimed one is done: its single record brings the count to
        // 6, and the opening of the year below leaves it there.
        DopiszPozycje(dane / "p2025.dbf", {{Klucz, "Nowa", 1, "1", "0"}});
        EXPECT_EQ(PrzygotujPozycjeRejestru(u, 2025), StanPozycjiRejestru::Gotowe);
        ASSERT_TRUE(rok.OtworzRok(2025));
        EXPECT_EQ(Rekordy(pozycje()).size(), 6u);
        EXPECT_FALSE(fs::exists(dane / "p2025.dbf"));
        EXPECT_FALSE(fs::exists(dane / "p2025_dolaczana.dbf"));
    }
}

// Workstations open the entry while its items wait in staging, its index
// missing (a rewrite of the table to build it must not meet an append), and a
// third opens the year at the same moment: every item in once.
TEST_F(PozycjeRejestruTest, DwaProcesyBioraPoczekalnieRaz)
{
    // With an items table the staged records are appended to it; without one the staging table
    // takes its place. Both paths have to stand the race.
    for (const bool zTabela : {true, false}) {
        // Which process comes first depends on timing, so the race is repeated from the same
        // starting state.
        for (int runda = 0; runda < 15; ++runda) {
            fs::remove(pozycje());
            // Removed as well, so the processes have to build the index while they compete for the
            // staged items.
            fs::remove(dane / "P_reje25.nsx");
            if (zTabela) DopiszPozycje(pozycje(), {{Klucz, "Stara", 1, "1", "0"}});
            DopiszPozycje(dane / "p2025.dbf", {{Klucz, "Nowa 1", 1, "1", "0"}, {Klucz, "Nowa 2", 2, "1", "0"}});
            int start[2];
            ASSERT_EQ(pipe(start), 0);
            std::vector<pid_t> dzieci;
            for (int p = 0; p < 3; ++p) {
                const pid_t pid = fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    // The child must close its own copy of the write end. While any copy is open,
                    // the read below does not see the end of the pipe and the child would wait for
                    // ever.
                    close(start[1]);
                    char c;
                    // all start when the pipe closes
                    while (read(start[0], &c, 1) > 0) {
                    }
                    // Exit codes tell the parent what went wrong: 1 an exception, 2 a wrong number
                    // of items, 3 an unexpected state, 4 a year that did not open.
                    int kod = 0;
                    // Names the step in progress, so that the text of an exception can be placed.
                    const char* etap = "otwarcie roku";
                    try {
                        // The third process opens the whole year, while the first two open the
                        // entry.
                        if (p == 2) {
                            RokRejestru rok(u, 2025);
                            if (!rok.OtworzRok(2025)) kod = 4;
                            // _exit ends the child at once, so it does not run on into the rest of
                            // the test or the test program's own cleanup.
                            _exit(kod);
                        }
                        etap = "przygotowanie pozycji";
                        const StanPozycjiRejestru s = PrzygotujPozycjeRejestru(u, 2025);
                        if (s == StanPozycjiRejestru::Gotowe) {
                            etap = "odczyt pozycji";
                            const size_t n = CzytajPozycjeWpisu(u, 2025, Klucz).Pozycje.size();
                            // When an item was stored before, the entry must show all three; two
                            // are accepted only in the rounds that began without an items table.
                            if (n != 3 && !(n == 2 && !zTabela)) kod = 2;
                        } else if (s != StanPozycjiRejestru::ZPoczekalni) {
                            kod = 3;
                        }
                    } catch (const std::exception& e) {
                        // A failed check inside the child would not reach the parent's results, so
                        // the child writes to stderr and reports by its exit code.
                        fprintf(stderr, "%s: %s\n", etap, e.what());
                        kod = 1;
                    }
                    _exit(kod);
                }
                dzieci.push_back(pid);
            }
            close(start[0]);
            // Closing the last write end lets all three children go at the same moment.
            close(start[1]);
            // All children are waited for before the files are checked, so the counts below are
            // taken when nobody writes.
            for (pid_t pid : dzieci) {
                int stan = 0;
                ASSERT_EQ(waitpid(pid, &stan, 0), pid);
                ASSERT_TRUE(WIFEXITED(stan));
                EXPECT_EQ(WEXITSTATUS(stan), 0) << zTabela << " " << runda;
            }
            // The exact count shows both kinds of error: a staged item added twice makes it
            // larger, a lost one smaller.
            EXPECT_EQ(Rekordy(pozycje()).size(), zTabela ? 3u : 2u) << runda;
            EXPECT_FALSE(fs::exists(dane / "p2025.dbf"));
            EXPECT_FALSE(fs::exists(dane / "p2025_dolaczana.dbf"));
        }
    }
}

// ---- Corrections -------------------------------------------------------------------------------

struct PrzypadekKorekty {
    // One correction, the single field it may change and the refusal it may give. A case with
    // neither field nor refusal is a correction that does nothing.
    const char* nazwa;
    // Gets the settings when the test runs, since the fixture does not exist yet when the cases
    // are listed. The second argument is the record number; the test passes 1, and the cases about
    // a wrong item use their own.
    std::function<WynikKorekty(const UstawieniaRejestru&, uint32_t)> koryguj;
    const char* pole;        // nullptr: nothing may change
    QString wartosc;         // as python3-dbfread reads it
    QString blad;            // the expected refusal, empty: none
};
void PrintTo(const PrzypadekKorekty& c, std::ostream* os) { *os << c.nazwa; }

class Korekta : public PozycjeRejestruTest, public ::testing::WithParamInterface<PrzypadekKorekty> {};

TEST_P(Korekta, TylkoTenJedenPolePozycji)
{
    const PrzypadekKorekty& c = GetParam();
    Rok2025();
    const auto przed = Rekordy(pozycje());
    // The header table is compared as bytes: a correction of an item must not recalculate or
    // rewrite the entry.
    const std::string naglowki = Bajty(dane / "N_reje25.dbf");
    ASSERT_EQ(przed.size(), 3u);

    const WynikKorekty w = c.koryguj(u, 1);
    // Zapisano must be true exactly when a field is expected to change, so an empty JPK code
    // reports neither a write nor an error.
    EXPECT_EQ(w.Zapisano, c.pole != nullptr) << c.nazwa;
    if (!c.blad.isEmpty()) EXPECT_TRUE(w.Blad.contains(c.blad)) << w.Blad.toStdString();
    else EXPECT_TRUE(w.Blad.isEmpty()) << w.Blad.toStdString();

    const auto po = Rekordy(pozycje());
    // A correction edits in place: the number of records stays the same, and the comparison below
    // can go record by record.
    ASSERT_EQ(po.size(), 3u);
    for (size_t r = 0; r < 3; ++r)
        for (const QString& pole : przed[r].keys()) {
            // Only this field of the first record may differ. Every other field of all three
            // records must be as it was before.
            if (r == 0 && c.pole && pole == QLatin1String(c.pole))
                EXPECT_EQ(po[r][pole].toString(), c.wartosc) << pole.toStdString();
            else
                EXPECT_EQ(po[r][pole], przed[r][pole]) << r << " " << pole.toStdString();
        }
    // the header, its totals included, untouched
    EXPECT_EQ(Bajty(dane / "N_reje25.dbf"), naglowki);
    EXPECT_EQ(Rekordy(dane / "N_reje25.dbf").at(0)["NETTO_23"].toString(), QStringLiteral("10.0000"));
    // and no lock left behind
    BlokadaRejestru blokada(u, 2025);
}

// Ten characters longer than the 50 expected to be stored.
const QString Dlugie = QString(60, QLatin1Char('x'));

INSTANTIATE_TEST_SUITE_P(
    Przypadki, Korekta,
    ::testing::Values(
        PrzypadekKorekty{"cena zakupu z czterema miejscami",
                         [](const UstawieniaRejestru& u, uint32_t r) {
                             // All four decimals are kept; the purchase price is not rounded to
                             // the grosz as the purchase value is.
                             return KorygujCeneZakupu(u, 2025, Klucz, r, M("3.3333"));
                         },
                         "ZAKUP", QStringLiteral("3.3333"), {}},
        PrzypadekKorekty{"kod JPK przycięty, wielkie litery, cztery znaki",
                         [](const UstawieniaRejestru& u, uint32_t r) {
                             // Trimmed, put in capitals and cut to four characters: "  k_19
                             // sprzedaż" gives "K_19". Cutting before trimming would leave "K_".
                             return KorygujKodJPK(u, 2025, Klucz, r, QStringLiteral("  k_19 sprzedaż"));
                         },
                         "KODJPK", QStringLiteral("K_19"), {}},
        PrzypadekKorekty{"pusty kod JPK niczego nie zmienia",
                         [](const UstawieniaRejestru& u, uint32_t r) {
                             // Blanks alone are empty after trimming, so the code already stored
                             // stays.
                             return KorygujKodJPK(u, 2025, Klucz, r, QStringLiteral("   "));
                         },
                         nullptr, {}, {}},
        PrzypadekKorekty{"nazwa z polskimi znakami",
                         [](const UstawieniaRejestru& u, uint32_t r) {
                             // The euro sign belongs to code page 1250 just as the Polish letters
                             // do, so the name is read back unchanged.
                             return KorygujNazweTowaru(u, 2025, Klucz, r, QStringLiteral("Żółte śruby € 5"));
                         },
                         "TOWAR1", QStringLiteral("Żółte śruby € 5"), {}},
        PrzypadekKorekty{"nazwa do 50 znaków",
                         [](const UstawieniaRejestru& u, uint32_t r) {
                             return KorygujNazweTowaru(u, 2025, Klucz, r, Dlugie);
                         },
                         "TOWAR1", Dlugie.left(50), {}},
        PrzypadekKorekty{"znak spoza strony 1250 odrzucony",
                         [](const UstawieniaRejestru& u, uint32_t r) {
                             // The arrow and the Chinese character have no place in code page
                             // 1250. The whole name is refused with the field named, and nothing
                             // is stored in a changed form.
                             return KorygujNazweTowaru(u, 2025, Klucz, r, QStringLiteral("Śruba → 中"));
                         },
                         nullptr, {}, QStringLiteral("TOWAR1")},
        PrzypadekKorekty{"pozycja innego wpisu",
                         [](const UstawieniaRejestru& u, uint32_t) {
                             // Record 2 exists but belongs to Klucz + 1. The key is checked along
                             // with the record number, so the item of another entry stays as it
                             // is.
                             return KorygujCeneZakupu(u, 2025, Klucz, 2, M("1"));
                         },
                         nullptr, {}, TekstBrakuPozycji},
        PrzypadekKorekty{"pozycji już nie ma",
                         [](const UstawieniaRejestru& u, uint32_t) {
                             // The table has three records, so 99 points past its end and must
                             // give the same refusal as a foreign item.
                             return KorygujNazweTowaru(u, 2025, Klucz, 99, QStringLiteral("x"));
                         },
                         nullptr, {}, TekstBrakuPozycji}));

// A correction waits for a workstation that holds the register and writes
// after it, the field it did not change left as that one wrote it.
TEST_F(PozycjeRejestruTest, KorektaCzekaNaBlokadeRejestru)
{
    Rok2025();
    int gotowe[2];
    // The pipe tells the parent that the child holds the lock; without it the correction could run
    // first and the test would prove nothing.
    ASSERT_EQ(pipe(gotowe), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(gotowe[0]);
        int kod = 0;
        try {
            // Declared before the table, so it is destroyed after it: the lock is released only
            // when the table object is gone. Both go at the end of the try block, before _exit.
            BlokadaRejestru blokada(u, 2025);
            (void)!write(gotowe[1], "x", 1);
            ::usleep(300000);
            // Opened while the lock is held and after the pause, so this write happens when the
            // parent's correction should already be waiting.
            xb::Tabela t = xb::Tabela::otworzPlik(pozycje(), xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(), "DO_KLUCZ");
            t.idzDo(1);
            t.edytuj();
            t.ustawTekst("KODJPK", "K_20");
            t.zatwierdz();
        } catch (const std::exception&) {
            kod = 1;
        }
        _exit(kod);
    }
    // The parent gives up its write end, so if the child dies before it sends the byte, the read
    // returns 0 and the test fails instead of hanging.
    close(gotowe[1]);
    char c;
    ASSERT_EQ(read(gotowe[0], &c, 1), 1);
    close(gotowe[0]);
    // Called while the child still holds the register, so it has to wait for the release. It
    // changes the same record as the child, but another field.
    const WynikKorekty w = KorygujCeneZakupu(u, 2025, Klucz, 1, M("1.2345"));
    int stan = 0;
    ASSERT_EQ(waitpid(pid, &stan, 0), pid);
    ASSERT_TRUE(WIFEXITED(stan));
    EXPECT_EQ(WEXITSTATUS(stan), 0);
    EXPECT_TRUE(w.Zapisano);
    const auto r = Rekordy(pozycje()).at(0);
    EXPECT_EQ(r["ZAKUP"].toString(), QStringLiteral("1.2345"));
    // Rok2025 stored K_10 here. Finding K_20 shows that the correction did not write back a record
    // it had read before it got the lock.
    EXPECT_EQ(r["KODJPK"].toString(), QStringLiteral("K_20"));
}

}  // namespace
