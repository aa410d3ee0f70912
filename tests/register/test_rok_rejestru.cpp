// The register's open year (tables from templates, staging, damaged tables),
// its views, totals, profit and currency sum, over tables in a temporary
// data folder; what is written is read back by python3-dbfread.
#include "KatalogiRejestru.h"
#include "CzytajDbf.h"
#include "GranicaPliku.h"
#include "RokRejestru.h"
#include "SumyRejestru.h"

#include "Katalogi.h"
#include "PlikiTekstowe.h"
#include "Pliki.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <map>
#include <random>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

// The text must be one that Money::parse accepts: its result is dereferenced without a check, so
// the helper is for well-formed literals.
Money M(const char* t) { return *Money::parse(t); }

// A log that cannot be opened comes back as empty text, so a count over it gives 0. The bytes are
// decoded through ZCp1250 before any comparison with Polish text.
QString TekstLogu()
{
    QFile f(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ZCp1250(f.readAll());
}

// Binary mode keeps line ends and zero bytes as they are, which the byte-for-byte comparisons
// need. A missing file gives an empty string, the same as an empty file.
std::string Bajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Zawartosc(const fs::path& folder)
{
    // Keyed by file name, so two snapshots compare equal whatever order the directory is listed
    // in, and a file added or removed shows as much as changed bytes do.
    std::map<std::string, std::string> m;
    // an empty lock file is where the year's lock is taken, no data
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() != ".lck" || fs::file_size(e.path()) != 0) m[e.path().filename().string()] = Bajty(e.path());
    return m;
}

// The defaults make an ordinary entry of 1 January with no NIP, no currency, zero net and nothing
// paid, so a test names just the fields it depends on.
struct Wpis {
    int64_t klucz = 0;
    int miesiac = 1, dzien = 1;
    int64_t numer = 0;
    const char* nip = "";
    const char* nazwa = "Firma";
    const char* netto23 = "0";
    const char* waluta = "";
    const char* typ = "";
    const char* zaplacono = "0";
};

// Fields that Wpis does not carry, such as D_BRUTTO or the other rates, stay as the append left
// them. A test that needs them sets them on the table itself.
void Dopisz(xb::Tabela& t, const Wpis& w)
{
    t.dopisz();
    t.ustawCalkowita("KLUCZ", w.klucz);
    t.ustawCalkowita("MIESIAC", w.miesiac);
    t.ustawCalkowita("DZIEN", w.dzien);
    t.ustawCalkowita("NUMER", w.numer);
    t.ustawTekst("NIP", w.nip);
    t.ustawTekst("NAZWA1", w.nazwa);
    t.ustawPieniadze("NETTO_23", M(w.netto23));
    t.ustawTekst("WALUTA", w.waluta);
    t.ustawTekst("TYPDOKUMEN", w.typ);
    t.ustawPieniadze("ZAPLACONO", M(w.zaplacono));
    t.zatwierdz();
}

class RokRejestruTest : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        // The base runs first, so that the working folder copied on the next line is the one left
        // by its set-up, where TekstLogu later looks for the log.
        KatalogiRejestru::SetUp();
        u.KatalogRoboczy = KatalogRoboczy;
    }
    // A yearly or staging table of the given layout with records.
    void Tabela(const std::string& nazwa, const std::vector<xb::OpisPola>& uklad, const std::vector<Wpis>& wpisy = {})
    {
        // The table is made first and then opened for the records. The handle is local, so it is
        // closed on return, before a test opens the year over the same file.
        xb::Tabela::utworz(dane / nazwa, uklad);
        xb::Tabela t = xb::Tabela::otworzPlik(dane / nazwa);
        for (const Wpis& w : wpisy) Dopisz(t, w);
    }
    void Pozycje(const std::string& nazwa, const std::vector<std::tuple<int64_t, double, const char*, const char*>>& poz)
    {
        // The table is created just when it is missing, so a second call for the same name would
        // add rows to it and not start it afresh.
        if (!fs::exists(dane / nazwa)) xb::Tabela::utworz(dane / nazwa, xb::ukladPozycji());
        xb::Tabela t = xb::Tabela::otworzPlik(dane / nazwa);
        for (const auto& [klucz, ilosc, zakup, towar] : poz) {
            t.dopisz();
            t.ustawCalkowita("DO_KLUCZ", klucz);
            t.ustawLiczbe("ILOSC", ilosc);
            t.ustawPieniadze("ZAKUP", M(zakup));
            t.ustawTekst("TOWAR1", towar);
            t.zatwierdz();
        }
    }
    void Jpk(const std::string& nazwa, const std::vector<int64_t>& klucze)
    {
        xb::Tabela::utworz(dane / nazwa, xb::ukladJpkFA());
        xb::Tabela t = xb::Tabela::otworzPlik(dane / nazwa);
        for (int64_t k : klucze) {
            t.dopisz();
            t.ustawCalkowita("DO_KLUCZ", k);
            t.zatwierdz();
        }
    }
    // Keys are taken in view order, so comparing the result with a list checks the order of the
    // rows as well as which ones passed the filter.
    std::vector<int64_t> Klucze(WidokRejestru& w)
    {
        std::vector<int64_t> k;
        for (size_t i = 0; i < w.LiczbaWierszy(); ++i) k.push_back(w.Wiersz(i).Wpis.KLUCZ);
        return k;
    }
};

// Opening a year in an empty folder makes its three tables with their indexes and logs each
// creation. A refused year must leave no trace at all.
TEST_F(RokRejestruTest, NowyRokZSzablonowZIndeksamiIWpisamiLogu)
{
    RokRejestru rok(u, 2024);
    // The year given to the constructor moves the upper bound: with 2024, the year 2025 still
    // opens further down while 2026 is refused. The refusal comes before anything is created, as
    // the empty folder shows.
    EXPECT_FALSE(rok.OtworzRok(1999));
    EXPECT_FALSE(rok.OtworzRok(2026));
    EXPECT_FALSE(rok.Otwarty());
    EXPECT_TRUE(fs::is_empty(dane));

    ASSERT_TRUE(rok.OtworzRok(2024));
    EXPECT_EQ(rok.Rok(), 2024);
    for (const char* p : {"N_reje24", "JpkFA24", "P_reje24"}) {
        EXPECT_TRUE(fs::exists(dane / (std::string(p) + ".dbf"))) << p;
        EXPECT_TRUE(xb::Tabela::indeksIstnieje(dane, p)) << p;
    }
    // each creation one entry: its text, the table, "podczas przeglądania"
    const QString d = KatalogDanych + QLatin1Char('/');
    const QString log = TekstLogu();
    // Counts whole entries: text, full table path and closing phrase, each ended by CR LF. The
    // match is exact, so the blank at the end of the item table's text below is part of what is
    // logged.
    const auto wpis = [&](const char* tekst, const char* plik) {
        return log.count(QString::fromUtf8(tekst) + "\r\n" + d + plik + QStringLiteral("\r\npodczas przeglądania\r\n"));
    };
    EXPECT_EQ(wpis("Tworzenie pliku rejestru", "N_reje24.dbf"), 1) << log.toStdString();
    EXPECT_EQ(wpis("Tworzenie pliku JpkFA", "JpkFA24.dbf"), 1);
    EXPECT_EQ(wpis("Tworzenie pliku pozycji ", "P_reje24.dbf"), 1);
    EXPECT_EQ(log.count(QStringLiteral("podczas przeglądania")), 3);
    // The order of creation is checked through positions in the log: register, then JpkFA, then
    // items.
    EXPECT_LT(log.indexOf(QStringLiteral("Tworzenie pliku rejestru")), log.indexOf(QStringLiteral("Tworzenie pliku JpkFA")));
    EXPECT_LT(log.indexOf(QStringLiteral("Tworzenie pliku JpkFA")), log.indexOf(QStringLiteral("Tworzenie pliku pozycji")));
    EXPECT_TRUE(CzytajPrzezDbfread(dane / "N_reje24.dbf").isEmpty());

    // A month without entries gives an empty view, and then there is no starting row to offer for
    // any return key.
    WidokRejestru w(rok);
    w.FiltrujMiesiac(3, false);
    EXPECT_TRUE(w.Pusty());
    int64_t powrot = 0;
    EXPECT_FALSE(w.WierszPoczatkowy(powrot));

    // the upper bound and a second opening: nothing more is made or logged
    EXPECT_TRUE(rok.OtworzRok(2025));
    EXPECT_TRUE(rok.OtworzRok(2024));
    // Six is three creations for 2024 and three for 2025. The next check shows that 2024, opened
    // twice, still has just its first three.
    EXPECT_EQ(TekstLogu().count(QStringLiteral("podczas przeglądania")), 6);
    EXPECT_EQ(TekstLogu().count(QStringLiteral("24.dbf\r\npodczas przeglądania")), 3);
}

TEST_F(RokRejestruTest, BrakujacyIndeksOdbudowany)
{
    { RokRejestru r(u, 2024); ASSERT_TRUE(r.OtworzRok(2024)); }
    // The first register went out of scope above, so its tables are closed before their index
    // files are removed. The data files stay, and opening must build the indexes again from them.
    fs::remove(dane / "P_reje24.nsx");
    fs::remove(dane / "N_reje24.nsx");
    RokRejestru rok(u, 2024);
    ASSERT_TRUE(rok.OtworzRok(2024));
    EXPECT_TRUE(xb::Tabela::indeksIstnieje(dane, "P_reje24"));
    EXPECT_TRUE(xb::Tabela::indeksIstnieje(dane, "N_reje24"));
}

// Staging tables n, p and j of a year are appended to its register, items and JpkFA tables and
// then removed.
TEST_F(RokRejestruTest, PoczekalniaDolaczonaRazIUsunieta)
{
    Tabela("n2025.dbf", xb::ukladRejestru(), {{.klucz = 501, .miesiac = 5, .numer = 1}, {.klucz = 502, .miesiac = 5, .numer = 2}});
    Pozycje("p2025.dbf", {{501, 1, "1", "A"}, {502, 2, "1", "B"}, {502, 3, "1", "C"}});
    Jpk("j2025.dbf", {501, 502});

    // The first round appends the rows; the second opens the same year with no staging left and
    // must find the same 2, 3 and 2 rows, not doubled ones.
    for (int raz = 0; raz < 2; ++raz) {
        RokRejestru rok(u, 2025);
        ASSERT_TRUE(rok.OtworzRok(2025));
        EXPECT_EQ(CzytajPrzezDbfread(dane / "N_reje25.dbf").size(), 2) << raz;
        EXPECT_EQ(CzytajPrzezDbfread(dane / "P_reje25.dbf").size(), 3) << raz;
        EXPECT_EQ(CzytajPrzezDbfread(dane / "JpkFA25.dbf").size(), 2) << raz;
        for (const char* p : {"n2025.dbf", "p2025.dbf", "j2025.dbf"}) EXPECT_FALSE(fs::exists(dane / p)) << p;
        WidokRejestru w(rok);
        w.FiltrujMiesiac(5, false);
        EXPECT_EQ(Klucze(w), (std::vector<int64_t>{501, 502}));
    }
}

// One staging table that cannot be appended must stop the opening without losing rows or letting
// them in twice later. The three tables are handled one after another, so some may be finished
// when the failure comes.
TEST_F(RokRejestruTest, NieudanaPoczekalniaNieDolaczaNiczegoDwaRazy)
{
    Tabela("n2025.dbf", xb::ukladRejestru(), {{.klucz = 501, .miesiac = 5, .numer = 1}});
    Jpk("j2025.dbf", {501});
    // an item table whose quantity does not fit the register's field
    std::vector<xb::OpisPola> szerokie = xb::ukladPozycji();
    // Only the staging layout is widened, so a quantity can be stored here that has no room in the
    // year's own item table.
    for (auto& p : szerokie)
        if (p.nazwa == "ILOSC") p.szerokosc = 20;
    xb::Tabela::utworz(dane / "p2025.dbf", szerokie);
    {
        xb::Tabela t = xb::Tabela::otworzPlik(dane / "p2025.dbf");
        // The first row would fit and the second would not. With the bad row last, the later count
        // of 0 items proves that the good row was not left behind either.
        for (double il : {1.0, 1e14}) {
            t.dopisz();
            t.ustawCalkowita("DO_KLUCZ", 501);
            t.ustawLiczbe("ILOSC", il);
            t.zatwierdz();
        }
    }
    // Kept to show that the refused staging table is still there unchanged, ready to be mended.
    const std::string zlePozycje = Bajty(dane / "p2025.dbf");
    {
        RokRejestru rok(u, 2025);
        try {
            rok.OtworzRok(2025);
            FAIL() << "opened";
        } catch (const BladRokuRejestru& e) {
            EXPECT_NE(std::string(e.what()).find("p2025.dbf"), std::string::npos) << e.what();
        }
        // No year was open on this object before, so after the failure it has none.
        EXPECT_FALSE(rok.Otwarty());
    }
    // the JPK rows went in once; nothing of the items; the rest waits
    EXPECT_EQ(CzytajPrzezDbfread(dane / "JpkFA25.dbf").size(), 1);
    EXPECT_FALSE(fs::exists(dane / "j2025.dbf"));
    EXPECT_EQ(CzytajPrzezDbfread(dane / "P_reje25.dbf").size(), 0);
    EXPECT_EQ(Bajty(dane / "p2025.dbf"), zlePozycje);
    // The register's staging table still waits, which shows that it is appended after the items:
    // entries do not appear in the register before their items are in.
    EXPECT_TRUE(fs::exists(dane / "n2025.dbf"));
    EXPECT_EQ(CzytajPrzezDbfread(dane / "N_reje25.dbf").size(), 0);

    // mended, the next opening appends each staging table once
    fs::remove(dane / "p2025.dbf");
    // The JPK staging table is already gone, so this opening has only items and register entries
    // to append, and the JpkFA count must stay at 1.
    Pozycje("p2025.dbf", {{501, 1, "1", "A"}});
    RokRejestru rok(u, 2025);
    ASSERT_TRUE(rok.OtworzRok(2025));
    EXPECT_EQ(CzytajPrzezDbfread(dane / "JpkFA25.dbf").size(), 1);
    EXPECT_EQ(CzytajPrzezDbfread(dane / "P_reje25.dbf").size(), 1);
    EXPECT_EQ(CzytajPrzezDbfread(dane / "N_reje25.dbf").size(), 1);
}

// A staging append that fails half way (a full disk) leaves the year's table
// as it was and the staging table under its name; the next opening appends it once.
TEST_F(RokRejestruTest, PoczekalniaNieudanaNaPelnymDyskuZostajeNaMiejscu)
{
    { RokRejestru r(u, 2025); ASSERT_TRUE(r.OtworzRok(2025)); }
    std::vector<std::tuple<int64_t, double, const char*, const char*>> poz;
    // Forty rows, so that the append needs more room than the limit set below leaves and fails
    // after it has begun.
    for (int i = 0; i < 40; ++i) poz.emplace_back(501, 1, "1", "Towar");
    Pozycje("p2025.dbf", poz);
    const std::string pozycje = Bajty(dane / "P_reje25.dbf"), poczekalnia = Bajty(dane / "p2025.dbf");
    {
        // The limit lies 1000 bytes above the item table's present size. It holds for this block
        // only, so the opening after it can finish the same append.
        GranicaPliku g(pozycje.size() + 1000);
        RokRejestru rok(u, 2025);
        try {
            rok.OtworzRok(2025);
            // A non-fatal failure lets the checks on the files below run even if the opening
            // wrongly succeeds.
            ADD_FAILURE() << "opened";
        } catch (const BladRokuRejestru& e) {
            EXPECT_NE(std::string(e.what()).find("p2025.dbf"), std::string::npos) << e.what();
        }
    }
    // Compared by bytes and not by record count, so a partly written record or a changed header
    // would be noticed too.
    EXPECT_EQ(Bajty(dane / "P_reje25.dbf"), pozycje);
    EXPECT_EQ(Bajty(dane / "p2025.dbf"), poczekalnia);
    EXPECT_FALSE(fs::exists(dane / "p2025_dolaczana.dbf"));
    RokRejestru rok(u, 2025);
    ASSERT_TRUE(rok.OtworzRok(2025));
    EXPECT_EQ(CzytajPrzezDbfread(dane / "P_reje25.dbf").size(), 40);
    EXPECT_FALSE(fs::exists(dane / "p2025.dbf"));
}

// One damaged file: a label, the name under which it is written, and its whole content. The name
// must also turn up in the error text.
struct PrzypadekUszkodzenia {
    const char* nazwa;
    const char* plik;
    std::string bajty;
};
// GoogleTest finds this by overload and prints the label in its messages; without it the parameter
// would be shown as raw bytes.
void PrintTo(const PrzypadekUszkodzenia& c, std::ostream* os) { *os << c.nazwa; }

class UszkodzonyRok : public RokRejestruTest, public ::testing::WithParamInterface<PrzypadekUszkodzenia> {};

// All files of a year are checked before anything is written: with one of them damaged, opening
// changes no file, logs nothing and keeps the year that was open before.
TEST_P(UszkodzonyRok, BladZNazwaPlikuINicNieZapisane)
{
    const PrzypadekUszkodzenia& c = GetParam();
    // 2023 is open when 2024 fails
    RokRejestru rok(u, 2024);
    ASSERT_TRUE(rok.OtworzRok(2023));
    // This staging table is sound and could be appended. It must still be there afterwards, which
    // rules out a run that starts work and only then meets the damaged file.
    Tabela("n2024.dbf", xb::ukladRejestru(), {{.klucz = 1, .miesiac = 1, .numer = 1}});
    {
        std::ofstream f(dane / c.plik, std::ios::binary | std::ios::trunc);
        f << c.bajty;
    }
    // Taken once 2023 exists and the damaged file is in place. Equality afterwards means that not
    // even the missing tables of 2024 were created from templates.
    const auto przed = Zawartosc(dane);
    const QString log = TekstLogu();
    try {
        rok.OtworzRok(2024);
        FAIL() << c.nazwa;
    } catch (const BladRokuRejestru& e) {
        EXPECT_NE(std::string(e.what()).find(c.plik), std::string::npos) << e.what();
    }
    EXPECT_EQ(Zawartosc(dane), przed) << c.nazwa;
    EXPECT_EQ(TekstLogu(), log);
    EXPECT_EQ(rok.Rok(), 2023);
    // The year kept open must still be usable and not just reported, so a view reads all of 2023,
    // which has no entries.
    WidokRejestru w(rok);
    w.FiltrujMiesiac(1, true);
    EXPECT_TRUE(w.Pusty());
}

// The bytes are read into the result before the temporary folder goes out of scope with its file.
std::string ObcaTabela()
{
    // a readable table without the register's fields
    TymczasowyKatalog t;
    xb::Tabela::utworz(t / "x.dbf", {{"COS", 'C', 10, 0}});
    return Bajty(t / "x.dbf");
}

// The files cover both kinds of table, yearly and staging, each too short to read or readable with
// foreign fields. The block of zeros is built with a count, since a plain literal would end at its
// first zero byte.
INSTANTIATE_TEST_SUITE_P(Przypadki, UszkodzonyRok,
                         ::testing::Values(PrzypadekUszkodzenia{"krótki rejestr", "N_reje24.dbf", "\x03garbage"},
                                           PrzypadekUszkodzenia{"obcy rejestr", "N_reje24.dbf", ObcaTabela()},
                                           PrzypadekUszkodzenia{"krótkie pozycje", "P_reje24.dbf", "\x03xx"},
                                           PrzypadekUszkodzenia{"krótki JpkFA", "JpkFA24.dbf", std::string(40, '\0')},
                                           PrzypadekUszkodzenia{"obca poczekalnia", "p2024.dbf", ObcaTabela()},
                                           PrzypadekUszkodzenia{"krótka poczekalnia", "j2024.dbf", "\x03"}));

class WidokTest : public RokRejestruTest {
protected:
    // Key 302 is stored before 301 although its date is later, so views must order by date and not
    // by record. The NIPs are chosen to be confused: "222" padded with blanks, "222" plain, and
    // "2222", which only starts alike.
    void SetUp() override
    {
        RokRejestruTest::SetUp();
        Tabela("N_reje24.dbf", xb::ukladRejestru(),
               {{.klucz = 201, .miesiac = 2, .dzien = 3, .numer = 1, .nip = "111", .netto23 = "10"},
                {.klucz = 302, .miesiac = 3, .dzien = 9, .numer = 3, .nip = "  222   ", .nazwa = "Beta", .netto23 = "20"},
                {.klucz = 301, .miesiac = 3, .dzien = 2, .numer = 2, .nip = "111", .nazwa = "Alfa", .netto23 = "30"},
                {.klucz = 303, .miesiac = 3, .dzien = 20, .numer = 4, .nip = "", .netto23 = "40"},
                {.klucz = 401, .miesiac = 4, .dzien = 1, .numer = 5, .nip = "222", .netto23 = "50"},
                {.klucz = 601, .miesiac = 6, .dzien = 1, .numer = 6, .nip = "2222", .netto23 = "60"}});
        rokPtr = std::make_unique<RokRejestru>(u, 2024);
        ASSERT_TRUE(rokPtr->OtworzRok(2024));
    }
    // Held by pointer so that a test can close the register, clear the folders and run SetUp
    // again.
    std::unique_ptr<RokRejestru> rokPtr;
    RokRejestru& rok() { return *rokPtr; }
};

TEST_F(WidokTest, MiesiacKwartalICalyRok)
{
    WidokRejestru w(rok());
    w.FiltrujMiesiac(3, false);
    EXPECT_EQ(Klucze(w), (std::vector<int64_t>{301, 302, 303}));
    w.FiltrujMiesiac(5, false);
    EXPECT_TRUE(w.Pusty());
    // With the second argument true the month is ignored: January has no entries, yet all six of
    // the year appear.
    w.FiltrujMiesiac(1, true);
    EXPECT_EQ(Klucze(w), (std::vector<int64_t>{201, 301, 302, 303, 401, 601}));
    // Quarter 1 covers months 1 to 3, so February's 201 comes with the March entries; quarter 2
    // takes April and June.
    w.FiltrujKwartal(1);
    EXPECT_EQ(Klucze(w), (std::vector<int64_t>{201, 301, 302, 303}));
    w.FiltrujKwartal(2);
    EXPECT_EQ(Klucze(w), (std::vector<int64_t>{401, 601}));
    w.FiltrujKwartal(4);
    EXPECT_TRUE(w.Pusty());
}

TEST_F(WidokTest, FiltrKontrahentaPrzycietyNIP)
{
    WidokRejestru w(rok());
    w.FiltrujMiesiac(3, false);
    // the entry "  222   " filters on "222": not "2222"
    ASSERT_EQ(w.Wiersz(1).Wpis.KLUCZ, 302);
    EXPECT_EQ(w.PrzelaczFiltrKontrahenta(1), WynikFiltruKontrahenta::Wlaczony);
    EXPECT_EQ(w.FiltrowanyKontrahent(), QStringLiteral("222"));
    EXPECT_EQ(w.NazwaFiltrowanego(), QStringLiteral("Beta"));
    EXPECT_EQ(Klucze(w), (std::vector<int64_t>{302}));
    w.FiltrujMiesiac(3, true);
    // Over the whole year the filter finds 302 and 401, whose NIPs agree once trimmed. Key 601 has
    // "2222" and stays out, so the whole number is compared and not its beginning.
    EXPECT_EQ(Klucze(w), (std::vector<int64_t>{302, 401}));
    // a quarter ignores it, the month filter keeps it
    w.FiltrujKwartal(1);
    EXPECT_EQ(Klucze(w).size(), 4u);
    w.FiltrujMiesiac(4, false);
    EXPECT_EQ(Klucze(w), (std::vector<int64_t>{401}));
    // While a filter is on, the same call switches it off and reads the view again; the month
    // chosen before stays.
    EXPECT_EQ(w.PrzelaczFiltrKontrahenta(0), WynikFiltruKontrahenta::Wylaczony);
    EXPECT_TRUE(w.FiltrowanyKontrahent().isEmpty());
    EXPECT_EQ(Klucze(w), (std::vector<int64_t>{401}));
}

// An entry without a NIP gives nothing to filter on. The call reports that and leaves both the
// rows and the filter as they were.
TEST_F(WidokTest, WpisBezNIPNicNieZmienia)
{
    WidokRejestru w(rok());
    w.FiltrujMiesiac(3, false);
    ASSERT_EQ(w.Wiersz(2).Wpis.KLUCZ, 303);
    EXPECT_EQ(w.PrzelaczFiltrKontrahenta(2), WynikFiltruKontrahenta::BrakNIP);
    EXPECT_TRUE(w.FiltrowanyKontrahent().isEmpty());
    EXPECT_EQ(Klucze(w), (std::vector<int64_t>{301, 302, 303}));
}

TEST_F(WidokTest, KluczPowrotu)
{
    WidokRejestru w(rok());
    w.FiltrujMiesiac(3, false);
    // Keys 302 and 301 are found at rows 1 and 0. A key that does not exist, zero, and 201, which
    // belongs to February, all fall back to the last row, 2.
    struct P { int64_t klucz; size_t wiersz; } przypadki[] = {{302, 1}, {301, 0}, {999, 2}, {0, 2}, {201, 2}};
    for (const P& p : przypadki) {
        int64_t k = p.klucz;
        EXPECT_EQ(w.WierszPoczatkowy(k), std::optional<size_t>(p.wiersz)) << p.klucz;
        // The key is passed by reference and cleared whether or not it was found, so a return
        // position is used once.
        EXPECT_EQ(k, 0);
    }
}

TEST_F(WidokTest, SumyMiesiacaIWaluty)
{
    WidokRejestru w(rok());
    w.FiltrujMiesiac(3, false);
    const SumyRejestru s = PoliczSumy(w);
    // March holds 20, 30 and 40, together 90. VAT at 23% is 4.60 + 6.90 + 9.20 = 20.70, gross is
    // 110.70, and with nothing paid the whole gross remains due.
    EXPECT_EQ(s.SumaNetto, M("90"));
    EXPECT_EQ(s.SumaVAT, M("20.70"));
    EXPECT_EQ(s.SumaBrutto, M("110.70"));
    EXPECT_EQ(s.SumaPozostalo, M("110.70"));
    // The entry at row 0 has no currency, so there is no currency sum to show for it.
    EXPECT_FALSE(ObliczSumeWaluty(w, 0));
}

// Two kinds of damage are told apart: an unreadable amount makes the row faulty and keeps it out
// of the totals, while an impossible date only leaves the dates invalid.
TEST_F(RokRejestruTest, NieczytelnePoleIZlaData)
{
    Tabela("N_reje24.dbf", xb::ukladRejestru(),
           {{.klucz = 301, .miesiac = 3, .dzien = 1, .numer = 1, .netto23 = "10"},
            {.klucz = 302, .miesiac = 3, .dzien = 2, .numer = 2, .netto23 = "20"},
            {.klucz = 303, .miesiac = 3, .dzien = 31, .numer = 3, .netto23 = "40"}});
    {
        xb::Tabela t = xb::Tabela::otworzPlik(dane / "N_reje24.dbf");
        // Records are numbered from 1 in the order written, so this is key 302; record 3 below is
        // key 303.
        t.idzDo(2);
        t.edytuj();
        t.ustawSurowe("NETTO_23", std::string(12, ' ') + "x.yz");
        t.zatwierdz();
        t.idzDo(3);
        t.edytuj();
        t.ustawCalkowita("MIESIAC", 2);  // 31 February
        t.ustawSurowe("DATASPRZ", "20240231");
        t.zatwierdz();
    }
    RokRejestru rok(u, 2024);
    ASSERT_TRUE(rok.OtworzRok(2024));
    WidokRejestru w(rok);
    w.FiltrujMiesiac(2, false);
    ASSERT_EQ(w.LiczbaWierszy(), 1u);
    const WierszRejestru& zla = w.Wiersz(0);
    // The entry is found in February by its month field, and its amounts still count; just the
    // dates that rest on 31 February are invalid.
    EXPECT_FALSE(zla.Bledny);
    EXPECT_FALSE(zla.Pola.dTermin.isValid());
    EXPECT_FALSE(zla.Wpis.DATASPRZ.isValid());

    w.FiltrujMiesiac(3, false);
    ASSERT_EQ(w.LiczbaWierszy(), 2u);
    const SumyRejestru s = PoliczSumy(w);
    // The faulty entry of 20 is left out, so only key 301 contributes.
    EXPECT_EQ(s.SumaNetto, M("10"));
    const QString blad = w.WezBlad();
    EXPECT_TRUE(blad.startsWith(TekstBlednegoZapisu)) << blad.toStdString();
    EXPECT_TRUE(blad.contains(QStringLiteral("NETTO_23"))) << blad.toStdString();
    EXPECT_TRUE(blad.contains(QStringLiteral("2"))) << blad.toStdString();
    // Taking the message clears it, so the user is told once and not at every later call.
    EXPECT_TRUE(w.WezBlad().isEmpty());
    // still there to be deleted, by its key
    EXPECT_TRUE(w.Wiersz(1).Bledny);
    EXPECT_EQ(w.Wiersz(1).Wpis.KLUCZ, 302);
    // the whole year: one message again per refresh
    w.FiltrujMiesiac(1, true);
    PoliczSumy(w);
    EXPECT_FALSE(w.WezBlad().isEmpty());
}

// Profit is the month's net total less the purchase value of its items. The report of items
// without a purchase price is written on the way.
TEST_F(RokRejestruTest, ZyskMiesiacaIRaportZerowychCen)
{
    Tabela("N_reje24.dbf", xb::ukladRejestru(),
           {{.klucz = 301, .miesiac = 3, .dzien = 1, .numer = 1, .netto23 = "100"},
            {.klucz = 302, .miesiac = 3, .dzien = 2, .numer = 2, .netto23 = "50", .typ = "FP"},
            {.klucz = 303, .miesiac = 3, .dzien = 3, .numer = 3, .netto23 = "70", .waluta = "EUR"},
            {.klucz = 401, .miesiac = 4, .dzien = 3, .numer = 4, .netto23 = "70"}});
    Pozycje("P_reje24.dbf", {{301, 2, "3.50", "Towar"},
                             {302, 1, "10", "Paragonowy"},
                             {303, 1, "20", "Walutowy"},
                             {401, 1, "0", "Kwiecień"}});
    // The report prints document numbers in this pattern: entry 1 of 2024 appears there as 1/2024.
    u.SytemNumeracji = QStringLiteral("NN/RRRR");
    RokRejestru rok(u, 2024);
    ASSERT_TRUE(rok.OtworzRok(2024));
    WidokRejestru w(rok);
    w.FiltrujMiesiac(3, false);
    SumyRejestru s = PoliczSumy(w);
    ASSERT_EQ(s.SumaNetto, M("100"));
    ZyskMiesiaca z = SumaZyskow(w, s);
    // 2 x 3.50 for key 301 and 1 x 10 for key 302 make 17. The FP entry's purchase counts although
    // its net of 50 is not in the total of 100; the EUR entry counts in neither. Profit is 100 -
    // 17 = 83.
    EXPECT_EQ(z.SumaZakupu, M("17"));
    EXPECT_EQ(z.Zysk, M("83"));
    // The item with a zero price belongs to April, so it does not raise the flag for March.
    EXPECT_FALSE(z.ZeroweCenyZakupu);
    const std::string naglowek = "Zestawienie pozycji, które mają zerowe wartości zakupu\r\n" + std::string(54, '=') + "\r\n\r\n";
    // The report is written even with nothing to list, and then holds the heading alone.
    EXPECT_EQ(Bajty(roboczy / "zerowe ceny zakupu.txt"), naglowek);

    {
        xb::Tabela t = xb::Tabela::otworzPlik(dane / "P_reje24.dbf");
        // ZAKUP is left unset here, which must count as a zero price. The row is added through a
        // separate handle while the year is open, so the next call has to read the items again.
        t.dopisz();
        t.ustawCalkowita("DO_KLUCZ", 301);
        t.ustawLiczbe("ILOSC", 1);
        t.ustawTekst("TOWAR1", "Usługa łączności");
        t.zatwierdz();
    }
    z = SumaZyskow(w, s);
    EXPECT_TRUE(z.ZeroweCenyZakupu);
    EXPECT_EQ(z.Zysk, M("83"));
    // The heading appears once, so the second call replaced the earlier report and did not add to
    // it. A zero price adds nothing to the purchases, hence the unchanged profit above.
    EXPECT_EQ(Bajty(roboczy / "zerowe ceny zakupu.txt"), naglowek + "Dokument nr: 1/2024; Pozycja: Usługa łączności\r\n");
    EXPECT_EQ(TekstOkresuZysku(3, 2024), QStringLiteral("Suma zysków za marzec 2024 wynosi"));
}

// The currency of the chosen row decides which entries of the view are summed, and "***" is
// treated as a currency of its own.
TEST_F(RokRejestruTest, SumaDokumentowWalutowych)
{
    Tabela("N_reje24.dbf", xb::ukladRejestru(),
           {{.klucz = 301, .miesiac = 3, .numer = 1, .netto23 = "1000", .waluta = "EUR"},
            {.klucz = 302, .miesiac = 3, .numer = 2, .netto23 = "10", .waluta = "***"},
            {.klucz = 303, .miesiac = 3, .numer = 3, .netto23 = "20", .waluta = "PLN"},
            {.klucz = 304, .miesiac = 3, .numer = 4, .netto23 = "30", .waluta = "***"},
            {.klucz = 305, .miesiac = 3, .numer = 5, .netto23 = "1", .waluta = "EUR"},
            {.klucz = 306, .miesiac = 3, .numer = 6, .netto23 = "5", .waluta = ""}});
    RokRejestru rok(u, 2024);
    ASSERT_TRUE(rok.OtworzRok(2024));
    WidokRejestru w(rok);
    w.FiltrujMiesiac(3, false);
    auto s = ObliczSumeWaluty(w, 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Waluta, QStringLiteral("***"));
    // The two "***" entries give 10 + 30 = 40 net, and 40 x 1.23 = 49.20 gross.
    EXPECT_EQ(s->Netto, M("40"));
    EXPECT_EQ(s->Brutto, M("49.20"));
    s = ObliczSumeWaluty(w, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(TytulSumyWaluty(*s), QStringLiteral("Suma dokumentów EUR"));
    // The EUR entries give 1000 + 1 net and 1230 + 1.23 gross. Thousands are set apart by a
    // no-break space, so the escape is needed in the expected text.
    EXPECT_EQ(TekstSumyWaluty(*s), QStringLiteral("Suma netto = 1\u00A0001,00 EUR\r\nSuma brutto = 1\u00A0231,23 EUR"));
    // Rows 2 and 5 are in PLN and without a currency: neither is a foreign document, so no sum is
    // offered.
    EXPECT_FALSE(ObliczSumeWaluty(w, 2));
    EXPECT_FALSE(ObliczSumeWaluty(w, 5));
}

// The four totals of a generated month against a python3 decimal computation
// of the same rules over what python3-dbfread reads.
TEST_F(RokRejestruTest, MiesiacDwochTysiecyWpisowZgodnyZDecimal)
{
    // A fixed seed gives the same table on every run, so a difference found once can be repeated.
    std::mt19937_64 los(19);
    // Takes 2 * max + 1 possible values and shifts them, so the result lies from -max to max in
    // Money's raw units, both ends included. Negative amounts test the rounding of halves on both
    // sides of zero.
    const auto kwota = [&](int64_t max) {
        return Money::zSurowej(static_cast<int64_t>(los() % static_cast<uint64_t>(2 * max + 1)) - max);
    };
    // The last value is not blank, PLN or "***" once trimmed, so its entries must stay out of the
    // totals just as EUR does.
    const char* waluty[] = {"", "PLN", "EUR", "***", " PL"};
    xb::Tabela::utworz(dane / "N_reje24.dbf", xb::ukladRejestru());
    {
        xb::Tabela t = xb::Tabela::otworzPlik(dane / "N_reje24.dbf");
        for (int i = 0; i < 2100; ++i) {
            t.dopisz();
            t.ustawCalkowita("KLUCZ", 1000 + i);
            // The first 2000 entries go to May. The last 100 alternate between April for even i
            // and June for odd i, so a view that took in a neighbouring month would fail the row
            // count and the totals.
            t.ustawCalkowita("MIESIAC", i < 2000 ? 5 : 4 + (i % 2) * 2);
            t.ustawCalkowita("DZIEN", 1 + i % 31);
            t.ustawCalkowita("NUMER", i + 1);
            for (const char* p : {"NETTO_ZW", "NETTO_NIEP", "NETTO_0"})
                if (los() % 4 == 0) t.ustawPieniadze(p, kwota(50'000'000));
            for (int r : StawkiRejestru) {
                const std::string s = std::to_string(r);
                if (los() % 2) t.ustawPieniadze("NETTO_" + s, kwota(1'000'000'000));
                if (los() % 5 == 0) t.ustawPieniadze("KOREKTA_" + s, kwota(1'000));
                if (los() % 20 == 0) t.ustawPieniadze("D_VAT_" + s, kwota(10'000'000));
            }
            if (los() % 15 == 0) t.ustawPieniadze("D_BRUTTO", kwota(100'000'000));
            if (los() % 3) t.ustawPieniadze("ZAPLACONO", kwota(1'000'000'000));
            t.ustawTekst("WALUTA", waluty[los() % 5]);
            t.ustawTekst("TYPDOKUMEN", los() % 10 == 0 ? "FP" : "FV");
            t.zatwierdz();
        }
    }
    // With this on, "***" entries join the totals; the script's currency test lets them through to
    // match.
    u.Sum3Stars = true;
    RokRejestru rok(u, 2024);
    ASSERT_TRUE(rok.OtworzRok(2024));
    WidokRejestru w(rok);
    w.FiltrujMiesiac(5, false);
    ASSERT_EQ(w.LiczbaWierszy(), 2000u);
    const SumyRejestru s = PoliczSumy(w);

    // VAT and gross are each rounded per rate before they are added, so gross need not equal net
    // plus VAT. A non-zero D_BRUTTO or D_VAT replaces the calculated value, and zero means not
    // given. The amount due is rounded gross less rounded payment. dbfread returns floats, which
    // are brought back to exact decimals through four places.
    static const char* skrypt = R"(
import sys
from decimal import Decimal, ROUND_HALF_UP
from dbfread import DBF
def d(v): return Decimal('%.4f' % v) if v is not None else Decimal(0)
def r2(x): return x.quantize(Decimal('0.01'), rounding=ROUND_HALF_UP)
rates = [3, 5, 6, 7, 8, 12, 22, 23]
tn = tb = tv = tp = Decimal(0)
for rec in DBF(sys.argv[1], encoding='cp1250'):
    if int(rec['MIESIAC'] or 0) != 5: continue
    vat = {}; brutto_r = {}
    for r in rates:
        n = d(rec['NETTO_%d' % r]); k = d(rec['KOREKTA_%d' % r])
        vat[r] = r2(n * r / 100 + k)
        brutto_r[r] = r2(n * (1 + Decimal(r) / 100) + k)
    base = d(rec['NETTO_ZW']) + d(rec['NETTO_NIEP']) + d(rec['NETTO_0'])
    netto = base + sum(d(rec['NETTO_%d' % r]) for r in rates)
    brutto = base + sum(brutto_r.values())
    if d(rec['D_BRUTTO']) != 0: brutto = d(rec['D_BRUTTO'])
    for r in rates:
        if d(rec['D_VAT_%d' % r]) != 0: vat[r] = d(rec['D_VAT_%d' % r])
    v = sum(vat.values())
    poz = r2(brutto) - r2(d(rec['ZAPLACONO']))
    if (rec['TYPDOKUMEN'] or '').strip() == 'FP': continue
    wl = (rec['WALUTA'] or '').strip()
    if wl not in ('', 'PLN') and wl != '***': continue
    tn += netto; tb += brutto; tv += v; tp += poz
q = Decimal('0.0001')
print(' '.join(str(x.quantize(q)) for x in (tn, tb, tv, tp)))
)";
    QProcess p;
    // The table's path goes in as an argument of its own, without a shell, and the script reads it
    // as sys.argv[1].
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(skrypt),
                                        QString::fromStdString((dane / "N_reje24.dbf").string())});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList oczekiwane = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    // The script prints net, gross, VAT and amount due in that order; the count is asserted before
    // the list is indexed below.
    ASSERT_EQ(oczekiwane.size(), 4);
    EXPECT_EQ(to_string(s.SumaNetto), oczekiwane[0].toStdString());
    EXPECT_EQ(to_string(s.SumaBrutto), oczekiwane[1].toStdString());
    EXPECT_EQ(to_string(s.SumaVAT), oczekiwane[2].toStdString());
    EXPECT_EQ(to_string(s.SumaPozostalo), oczekiwane[3].toStdString());
}

}  // namespace

namespace {

// What a view shows and sums, for comparing two views.
std::vector<std::string> Obraz(WidokRejestru& w)
{
    // Amounts are written to four places so that differences below a grosz show. The record number
    // is included, so a swap between entries that look alike is noticed as well.
    std::vector<std::string> o;
    for (size_t i = 0; i < w.LiczbaWierszy(); ++i) {
        const WierszRejestru& r = w.Wiersz(i);
        o.push_back(std::to_string(r.Wpis.Rekord) + " " + std::to_string(r.Wpis.KLUCZ) + " " + r.Pola.NrFakt.toStdString()
                    + " " + r.Pola.Netto.format(4) + " " + r.Pola.Brutto.format(4) + " " + r.Pola.VAT.format(4) + " "
                    + r.Pola.Pozostalo.format(4) + (r.Pola.CzyZaplacono ? " Z" : " -") + (r.Bledny ? " B" : ""));
    }
    // These are the totals the view itself holds, so totals carried over wrongly by a one-entry
    // refresh would differ from those of a new view.
    const SumyRejestru& s = w.Sumy();
    o.push_back("sumy " + s.SumaNetto.format(4) + " " + s.SumaBrutto.format(4) + " " + s.SumaVAT.format(4) + " "
                + s.SumaPozostalo.format(4));
    return o;
}

struct ZmianaJednego {
    const char* nazwa;
    int miesiac;            // 0: the whole year
    const char* kontrahent; // the NIP filter taken from the entry of that key ("": none)
    int64_t klucz;          // the entry changed
    std::function<void(xb::Tabela&)> zmiana;  // on the entry, in Edycja
    // When true the entry is deleted, and zmiana may be empty because it is not called.
    bool usun = false;
};

}  // namespace

// After one entry's change its own refresh gives the rows and totals of a
// whole new read: in place, moved, out of the month, into it, out of the
// contractor filter, out of the totals, deleted, and a key the tag makes
// otherwise (the whole view read again).
TEST_F(WidokTest, OdswiezenieJednegoWpisuJakCalyOdczyt)
{
    // The values are chosen to cross a boundary: 24.60 pays key 302 in full (20 x 1.23), 36.91 is
    // a grosz above the calculated 36.90, and day 25 moves key 301 past key 303 on day 20.
    const std::vector<ZmianaJednego> przypadki = {
        {"wpłata", 3, "", 302, [](xb::Tabela& t) { t.ustawPieniadze("ZAPLACONO", M("24.60")); }},
        {"brutto ręcznie", 3, "", 301, [](xb::Tabela& t) { t.ustawPieniadze("D_BRUTTO", M("36.91")); }},
        {"numer", 3, "", 301, [](xb::Tabela& t) { t.ustawTekst("NUMERFAKT", "X/7"); }},
        {"dzień dalej w miesiącu", 3, "", 301, [](xb::Tabela& t) { t.ustawCalkowita("DZIEN", 25); }},
        {"numer przesuwa w dniu", 0, "", 302, [](xb::Tabela& t) { t.ustawCalkowita("DZIEN", 2); }},
        {"do innego miesiąca", 3, "", 302, [](xb::Tabela& t) { t.ustawCalkowita("MIESIAC", 4); }},
        {"z innego miesiąca", 3, "", 401, [](xb::Tabela& t) { t.ustawCalkowita("MIESIAC", 3); }},
        {"NIP poza filtrem", 3, "222", 302, [](xb::Tabela& t) { t.ustawTekst("NIP", "333"); }},
        {"NIP do filtru roku", 0, "222", 601, [](xb::Tabela& t) { t.ustawTekst("NIP", "222"); }},
        {"waluta poza sumami", 0, "", 303, [](xb::Tabela& t) { t.ustawTekst("WALUTA", "EUR"); }},
        {"kwota roku", 0, "", 601, [](xb::Tabela& t) { t.ustawPieniadze("NETTO_23", M("61.15")); }},
        {"usunięty", 3, "", 302, {}, true},
        {"usunięty z roku", 0, "", 201, {}, true},
        {"numer ponad szerokość klucza", 3, "", 303, [](xb::Tabela& t) { t.ustawCalkowita("NUMER", 1234567); }},
    };
    for (const ZmianaJednego& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // each case on the fixture's tables as they were
        rokPtr.reset();
        // The register is closed above before its folders are deleted, and SetUp then builds them
        // again. A fatal failure inside SetUp would end only SetUp, so it is checked here.
        fs::remove_all(program);
        fs::remove_all(roboczy);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        WidokRejestru w(rok());
        const auto filtruj = [&](WidokRejestru& v) {
            v.FiltrujMiesiac(p.miesiac == 0 ? 1 : p.miesiac, p.miesiac == 0);
            // Key 401 is an April entry and cannot be picked in a March view. The whole year is
            // therefore shown first, the filter switched on from that row, and the wanted period
            // set again with the filter kept.
            if (*p.kontrahent) {
                v.FiltrujMiesiac(1, true);
                const auto r = v.ZnajdzKlucz(401);  // NIP "222"
                ASSERT_TRUE(r);
                ASSERT_EQ(v.PrzelaczFiltrKontrahenta(*r), WynikFiltruKontrahenta::Wlaczony);
                v.FiltrujMiesiac(p.miesiac == 0 ? 1 : p.miesiac, p.miesiac == 0);
            }
        };
        ASSERT_NO_FATAL_FAILURE(filtruj(w));
        uint32_t rekord = 0;
        {
            // The change goes through a second, shared handle while the register is open, with the
            // register's tags so that the entry can be sought by its key.
            xb::Tabela t = xb::Tabela::otworzPlik(dane / "N_reje24.dbf", xb::Tryb::Wspolny, &xb::tagiRejestru());
            t.ustawTag("KLUCZ");
            ASSERT_TRUE(t.szukaj(xb::WartoscKlucza(static_cast<long long>(p.klucz))));
            // The record number is what the refresh is given: it stays the same when the change
            // alters the date, number or NIP.
            rekord = t.numerRekordu();
            if (p.usun) {
                t.usun();
            } else {
                t.edytuj();
                p.zmiana(t);
                t.zatwierdz();
            }
        }
        // The view has not been refreshed yet, so this is still the old row, or nothing if the
        // entry was not shown.
        const std::optional<size_t> bylo = w.WierszRekordu(rekord);
        std::optional<ZmianaWiersza> zgloszona;
        // The callback must receive the old position and be called in every case, also when the
        // entry does not enter or leave the view.
        const ZmianaWiersza z = w.OdswiezWpis(rekord, [&](const ZmianaWiersza& zz) { zgloszona = zz; });
        ASSERT_TRUE(zgloszona);
        EXPECT_EQ(zgloszona->Bylo, bylo);
        EXPECT_EQ(z.Bylo, bylo);
        // The new position is empty when the entry was deleted or no longer passes the filter.
        EXPECT_EQ(z.Jest, w.WierszRekordu(rekord));
        EXPECT_EQ(z.Calosc, std::string(p.nazwa) == "numer ponad szerokość klucza");
        // The reference is a second view on the same register that reads everything anew. Its
        // contractor filter comes from key 401 again, which no case with that filter changes.
        WidokRejestru nowy(rok());
        ASSERT_NO_FATAL_FAILURE(filtruj(nowy));
        EXPECT_EQ(Obraz(w), Obraz(nowy));
        EXPECT_EQ(PoliczSumy(w).SumaBrutto, PoliczSumy(nowy).SumaBrutto);
    }
}

// The whole year, and a month too large for a walk on the tag, are read in
// record order and ordered here: the same rows in the same order as the
// engine's own walk on the date tag, entries of one key by record number, a
// number too wide for the key included.
TEST_F(RokRejestruTest, KolejnoscJakSpacerPoTagu)
{
    std::vector<Wpis> wpisy;
    std::mt19937 g(7);
    // One entry in six gets a random month and the rest are in May, which makes May large and
    // leaves March small. Three days and four numbers give many entries with equal keys, so ties
    // are plentiful.
    for (int n = 0; n < 1500; ++n)
        wpisy.push_back({.klucz = 1000 + n, .miesiac = n % 6 == 0 ? 1 + int(g() % 12) : 5, .dzien = 1 + int(g() % 3),
                         .numer = int64_t(g() % 4), .netto23 = "1.23"});
    // This number is too wide for the key. Its place in the order must be the one the tag gives
    // it, not the one its numeric value suggests.
    wpisy.push_back({.klucz = 5000, .miesiac = 5, .dzien = 1, .numer = 1234567, .netto23 = "7"});
    Tabela("N_reje24.dbf", xb::ukladRejestru(), wpisy);
    RokRejestru rok(u, 2024);
    ASSERT_TRUE(rok.OtworzRok(2024));
    // the engine's walk: from the first key of the month on while the month holds
    const auto spacer = [&](int miesiac) {
        std::vector<uint32_t> r;
        xb::Tabela t = xb::Tabela::otworzPlik(dane / "N_reje24.dbf", xb::Tryb::Wspolny, &xb::tagiRejestru(), "DATAWYST");
        if (miesiac == 0) {
            for (t.pierwszy(); !t.eof(); t.nastepny()) r.push_back(t.numerRekordu());
            return r;
        }
        // Two digits and the closing zero, for example "05": the month as it stands at the start
        // of the tag's key.
        char k[3];
        std::snprintf(k, sizeof k, "%02d", miesiac);
        // The soft seek stops at the first key not below the month's, even if the month is empty;
        // the loop then ends at once, because the entry found belongs to another month or there is
        // none.
        t.szukajMiekko(xb::WartoscKlucza(k));
        for (; !t.eof() && t.calkowita("MIESIAC") == miesiac; t.nastepny()) r.push_back(t.numerRekordu());
        return r;
    };
    const auto rekordy = [](WidokRejestru& w) {
        std::vector<uint32_t> r;
        for (size_t i = 0; i < w.LiczbaWierszy(); ++i) r.push_back(w.Wiersz(i).Wpis.Rekord);
        return r;
    };
    WidokRejestru w(rok);
    // May is the large month, March the small one and 0 the whole year, so different ways of
    // reading are compared with the same walk.
    for (int m : {5, 3, 0}) {
        SCOPED_TRACE(m);
        w.FiltrujMiesiac(m == 0 ? 1 : m, m == 0);
        EXPECT_EQ(rekordy(w), spacer(m));
    }
    // All 1501 entries must be in the whole-year view, the one with the wide number among them.
    EXPECT_EQ(w.LiczbaWierszy(), wpisy.size());
}
