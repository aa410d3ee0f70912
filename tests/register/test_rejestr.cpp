/*
 * Exercises the posting of documents into yearly DBF tables, the lookups of numbers and turnover
 * made from them, stock changes, and the hand-over of documents to Sollix. The fixtures work in a
 * data folder of their own: a sample document is altered for the case at hand, posted with a fixed
 * clock, and the tables, note files and log are then read back from disk. The key returned by a
 * posting ties the header to its item, JPK_FA and rate rows, so most checks count rows by that
 * key. The settings object is shared within a test, so a changed switch stays in force for the
 * later calls of that test. The process tests depend on two orders: the register lock is taken
 * before the last number is read, and the header row is written last.
 */
#include "KatalogiRejestru.h"
#include "ObrotyKontrahenta.h"
#include "Procesy.h"
#include "Rejestr.h"
#include "Sollix.h"
#include "SzablonySollix.h"

#include "Globalne.h"
#include "Katalogi.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"
#include "Xbase.h"
#include "Ustawienia.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }
// Money keeps 1/10000 of a unit and a grosz is 1/100, hence the factor of 100: M(1250) has the raw
// value 125000, that is 12.50. Values finer than a grosz, such as a rate of 4.3125, have to go
// through zSurowej directly.
Money M(int64_t grosze) { return Money::zSurowej(grosze * 100); }

// Decodes the log from code page 1250 and cuts it at CRLF, so contains() and count() compare
// complete lines, not fragments. A log that can't be opened gives an empty list: positive checks
// then fail, but a check that some entry is absent would pass.
QStringList WpisyLogu()
{
    QFile f(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ZCp1250(f.readAll()).split(QStringLiteral("\r\n"));
}

// Price, VAT rate, discount and JPK code are fixed, so callers vary just what a test looks at. The
// defaults, code 0 and no stock record, describe an item that leaves stock alone.
PozycjaDokumentu Linia(const QString& nazwa, double ilosc, int64_t kod = 0, bool ewidencja = false)
{
    PozycjaDokumentu p;
    p.TOWAR1 = nazwa;
    p.TOWAR2 = QStringLiteral("opis");
    p.ILOSC = ilosc;
    p.JM = QStringLiteral("szt");
    p.C_JEDN_NET = M(1250);
    p.VAT = QStringLiteral("23");
    p.UPUST = 5;
    p.KODTOWARU = kod;
    p.EWIDENCJA = ewidencja;
    p.KODJPK = QStringLiteral("GTU1");
    return p;
}

class Rejestr : public KatalogiRejestru {
protected:
    // The issue date (5 March) and the sale date (4 March) differ on purpose: a result shows which
    // of them was used. The sums agree with each other, 100.00 net + 23.00 VAT = 123.00 gross, and
    // 50.00 is paid, so the document counts as partly paid until a test changes that.
    DokumentDoRejestru Dokument() const
    {
        DokumentDoRejestru d;
        d.DataWystawienia = QDate(2024, 3, 5);
        d.DataSprzedazy = QDate(2024, 3, 4);
        d.DatadoNumer = d.DataWystawienia;
        d.NazwaSprzedawcy1 = QStringLiteral("Sprzedawca sp. z o.o.");
        d.NIPSprzedawcy = QStringLiteral("5260250274");
        d.Nazwa1 = QStringLiteral("Zakład Łąkowy");
        d.Adres = QStringLiteral("ul. Polna 1, 00-001 Wieś");
        d.NIP = QStringLiteral("1234563218");
        d.Sumy.SumaNetto_23 = M(10000);
        d.Sumy.SumaVAT_23 = M(2300);
        d.Sumy.SumaBrutto = M(12300);
        d.Platnosc = QStringLiteral("przelew");
        d.Zaplacono = M(5000);
        d.Dni = 14;
        d.RodzajRidoziz = QStringLiteral("VAT");
        // Two items per document is a number other tests rely on, for example 4 item rows after
        // two postings and 200 after a hundred. The Polish letters check the code page on the way
        // to disk and back.
        d.Pozycje = {Linia(QStringLiteral("Masło"), 2), Linia(QStringLiteral("Śmietana"), 1.5)};
        return d;
    }

    fs::path Plik(const std::string& n) const { return dane / n; }
    // Opened shared and without a tag list, which is enough for walking through the records. Tests
    // that look a row up with szukaj open the table themselves and name the tag.
    xb::Tabela Otworz(const std::string& n) const { return xb::Tabela::otworzPlik(Plik(n), xb::Tryb::Wspolny); }

    // The records of a table whose key field holds `klucz`.
    int Liczba(const std::string& n, const char* pole, int64_t klucz) const
    {
        // The JPK_FA and rate tables need not exist when no document called for a row, so an
        // absent table counts as zero. A zero therefore doesn't prove that the table is there;
        // where that matters, the test checks the file first.
        if (!fs::exists(Plik(n))) return 0;
        xb::Tabela t = Otworz(n);
        int ile = 0;
        for (t.pierwszy(); !t.eof(); t.nastepny())
            if (t.calkowita(pole) == klucz) ++ile;
        return ile;
    }
    int Rekordy(const std::string& n) const
    {
        if (!fs::exists(Plik(n))) return 0;
        xb::Tabela t = Otworz(n);
        int ile = 0;
        for (t.pierwszy(); !t.eof(); t.nastepny()) ++ile;
        return ile;
    }

    // A fixed moment makes the keys predictable. Its date, 20 March, differs from the dates in the
    // sample document, so a key starting with 305 shows that month and day come from the register
    // date and just the time from the clock.
    const QDateTime chwila{QDate(2024, 3, 20), QTime(9, 7, 3)};
};

// The key is the decimal digits of month, day, hour, minute and second in a row: 5 March 09:07:03
// gives 03 05 09 07 03, which as a number loses its leading zero and becomes 305090703. The year
// isn't in it, so keys are unique within one year's tables at best.
TEST_F(Rejestr, KluczZDatyRejestruICzasu)
{
    EXPECT_EQ(KLUCZ(QDate(2024, 3, 5), QTime(9, 7, 3)), 305090703);
    EXPECT_EQ(KLUCZ(QDate(2024, 12, 31), QTime(23, 59, 59)), 1231235959);
    // The two-digit year goes into the table file names, so the leading zero of 2005 must be kept.
    EXPECT_EQ(RokTabeli(2024), QStringLiteral("24"));
    EXPECT_EQ(RokTabeli(2005), QStringLiteral("05"));
}

// The first posting in an empty folder creates the year's tables, their index and the folder for
// notes. A note of three lines doesn't fit the two header fields DOPIS1 and DOPIS2, so it is also
// saved to a text file and ZapisanoDopisek reports that.
TEST_F(Rejestr, PostingTworzyTabeleINotatkeTrzechLinii)
{
    DokumentDoRejestru d = Dokument();
    d.Dopisek = {QStringLiteral("Pierwsza linia"), QStringLiteral("Druga"), QStringLiteral("Trzecia")};
    // The null pointer says that the caller holds no register lock. A caller that does hold one
    // passes its address instead, as the two-process test does.
    const WynikDodania w = DodajDoRejestru(u, d, 17, nullptr, chwila);
    const int64_t klucz = w.Klucz;
    EXPECT_EQ(klucz, 305090703);
    EXPECT_TRUE(fs::exists(Plik("N_reje24.dbf")));
    EXPECT_TRUE(fs::exists(Plik("P_reje24.dbf")));
    EXPECT_TRUE(fs::exists(Plik("JpkFA24.dbf")));
    EXPECT_TRUE(fs::exists(Plik("N_reje24.nsx")));
    // The file name is the two-digit year followed by the key padded to ten digits: 24 and
    // 0305090703. The year is needed because the same key can occur in another year.
    EXPECT_TRUE(fs::exists(dane / "dopisz" / "240305090703.txt"));
    EXPECT_TRUE(w.ZapisanoDopisek);

    xb::Tabela t = Otworz("N_reje24.dbf");
    t.pierwszy();
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(t.calkowita("KLUCZ"), 305090703);
    EXPECT_EQ(t.calkowita("NUMER"), 17);
    EXPECT_EQ(t.calkowita("NUMERPAR"), 0);
    EXPECT_EQ(t.calkowita("MIESIAC"), 3);
    EXPECT_EQ(t.calkowita("DZIEN"), 5);
    EXPECT_EQ(t.data("DATASPRZ"), xb::Data(2024, 3, 4));
    EXPECT_EQ(t.tekst("NAZWA1"), "Zakład Łąkowy");
    EXPECT_EQ(t.tekst("DOPIS1"), "Pierwsza linia");
    EXPECT_EQ(t.tekst("DOPIS2"), "Druga");
    EXPECT_EQ(t.pieniadze("NETTO_23"), M(10000));
    EXPECT_EQ(t.pieniadze("D_VAT_23"), M(2300));
    EXPECT_EQ(t.pieniadze("D_BRUTTO"), M(12300));
    EXPECT_EQ(t.pieniadze("ZAPLACONO"), M(5000));
    // The amount paid at the time of the sale is entered as the last payment too, so both fields
    // start equal.
    EXPECT_EQ(t.pieniadze("OSTATWPLAT"), M(5000));
    EXPECT_EQ(t.calkowita("TERMIN"), 14);
    EXPECT_EQ(t.tekst("RODZAJFAKT"), "VAT");
    EXPECT_EQ(t.tekst("UWAGI"), "");
    EXPECT_EQ(t.tekst("TYPDOKUMEN"), "");

    const QStringList log = WpisyLogu();
    EXPECT_TRUE(log.contains(QStringLiteral("Tworzenie pliku rejestru")));
    EXPECT_TRUE(log.contains(QStringLiteral("Tworzenie pliku pozycji rejestru")));
    EXPECT_TRUE(log.contains(QStringLiteral("Tworzenie pliku JpkFA")));
    EXPECT_TRUE(log.contains(QStringLiteral("Tworzenie katalogu DOPISZ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Dodano do rejestru dokument 17/2024")));
    EXPECT_TRUE(log.contains(QStringLiteral("dla Zakład Łąkowy")));
    EXPECT_TRUE(log.contains(QStringLiteral("wartość netto: 100,00")));

    // existing tables are not created again; a lost index is rebuilt
    fs::remove(Plik("P_reje24.nsx"));
    // One line fits the header fields, so no note file is reported this time.
    d.Dopisek = {QStringLiteral("x")};
    EXPECT_FALSE(DodajDoRejestru(u, d, 18, nullptr, chwila).ZapisanoDopisek);
    // The count covers both postings: a second entry would mean that the existing register had
    // been created anew.
    EXPECT_EQ(WpisyLogu().count(QStringLiteral("Tworzenie pliku rejestru")), 1);
    EXPECT_TRUE(fs::exists(Plik("P_reje24.nsx")));
    // Two documents of two items each, so the rows of the first posting survived the rebuilding of
    // the index.
    EXPECT_EQ(Rekordy("P_reje24.dbf"), 4);
}

// The limit case for notes: two lines fill DOPIS1 and DOPIS2 exactly, so no text file is written
// and ZapisanoDopisek stays false.
TEST_F(Rejestr, NotatkaDwochLiniiBezArchiwum)
{
    DokumentDoRejestru d = Dokument();
    d.Dopisek = {QStringLiteral("Jedna"), QStringLiteral("Dwie")};
    const WynikDodania w = DodajDoRejestru(u, d, 1, nullptr, chwila);
    EXPECT_FALSE(fs::exists(dane / "dopisz" / "240305090703.txt"));
    EXPECT_FALSE(w.ZapisanoDopisek);
    xb::Tabela t = Otworz("N_reje24.dbf");
    t.pierwszy();
    EXPECT_EQ(t.tekst("DOPIS1"), "Jedna");
    EXPECT_EQ(t.tekst("DOPIS2"), "Dwie");
}

// With both switches on, the register date is taken from the words: "luty 2024" becomes the last
// day of that month, 29 February in a leap year. That date picks the yearly table and the key, so
// a document issued in March 2025 lands in the 2024 tables under 229090703.
TEST_F(Rejestr, DataSprzedazySlownieDajeOstatniDzienMiesiaca)
{
    u.WgDatyDostawy = true;
    u.DataSprzedazySlownie = true;
    DokumentDoRejestru d = Dokument();
    d.DataWystawienia = QDate(2025, 3, 3);
    d.DataSprzedazySlownie = QStringLiteral("luty 2024");
    EXPECT_EQ(DataRejestru(u, d), QDate(2024, 2, 29));
    EXPECT_EQ(DodajDoRejestru(u, d, 1, nullptr, chwila).Klucz, 229090703);
    EXPECT_FALSE(fs::exists(Plik("N_reje25.dbf")));
    xb::Tabela t = Otworz("N_reje24.dbf");
    t.pierwszy();
    EXPECT_EQ(t.calkowita("MIESIAC"), 2);
    EXPECT_EQ(t.calkowita("DZIEN"), 29);

    // WgDatyDostawy is still on, so without the wording the register date falls back to the plain
    // sale date, not to the issue date.
    u.DataSprzedazySlownie = false;
    EXPECT_EQ(DataRejestru(u, d), d.DataSprzedazy);
}

// Each case changes the sample document and checks one header field as raw text, which tells a
// blank field from a stored zero. The cases share one table and one clock, so their keys move on
// and the returned key is compared, not a constant.
TEST_F(Rejestr, PolaNaglowka)
{
    struct Przypadek {
        const char* opis;
        std::function<void(DokumentDoRejestru&)> zmien;
        const char* pole;
        std::string oczekiwany;
    };
    // Points worth knowing: NETTO_NIEP takes the sum of two amounts (100.00 + 50.00); WEW takes
    // precedence over FP; a purchase form or self-billing puts *** in place of the currency; a
    // manual number counts only with its flag set. TERMIN accepts -99 to 999, the extremes that
    // three characters can hold, and stays blank beyond them.
    const std::vector<Przypadek> przypadki = {
        {"niep + zl", [](auto& d) { d.Sumy.SumaNetto_zl = M(10000); d.Sumy.SumaNetto_niep = M(5000); }, "NETTO_NIEP", "150.0000"},
        {"korekta", [](auto& d) { d.OpisDokumentuKorygowanego = QStringLiteral("FV 1/2024"); }, "UWAGI", "KOR"},
        {"formularz RR", [](auto& d) { d.Waluta = QStringLiteral("EUR"); d.FormularzZakupu = true; }, "WALUTA", "***"},
        {"samofakturowanie", [](auto& d) { d.Waluta = QStringLiteral("PLN"); d.P_17 = true; }, "WALUTA", "***"},
        {"waluta", [](auto& d) { d.Waluta = QStringLiteral("EUR"); }, "WALUTA", "EUR"},
        {"FP", [](auto& d) { d.FakturaDoParagonu = true; }, "TYPDOKUMEN", "FP"},
        {"WEW wygrywa", [](auto& d) { d.FakturaDoParagonu = true; d.DokumentWewnetrzny = true; }, "TYPDOKUMEN", "WEW"},
        {"VAT RR", [](auto& d) { d.FakturaVATRR = true; }, "DOKUMENTZA", "VAT_RR"},
        {"numer ręczny", [](auto& d) { d.CzyNumerReczny = true; d.NumerReczny = QStringLiteral("A/7"); }, "NUMERFAKT", "A/7"},
        {"numer ręczny wyłączony", [](auto& d) { d.NumerReczny = QStringLiteral("A/7"); }, "NUMERFAKT", ""},
        {"TERMIN 999", [](auto& d) { d.Dni = 999; }, "TERMIN", "999"},
        {"TERMIN -99", [](auto& d) { d.Dni = -99; }, "TERMIN", "-99"},
        {"TERMIN 1000", [](auto& d) { d.Dni = 1000; }, "TERMIN", ""},
        {"TERMIN -100", [](auto& d) { d.Dni = -100; }, "TERMIN", ""},
        {"GTU", [](auto& d) { d.jpk_GTU = QStringLiteral("0100000000000000000000000010"); }, "KODYGTU", "0100000000000000000000000010"},
    };
    int64_t numer = 0;
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        DokumentDoRejestru d = Dokument();
        p.zmien(d);
        const int64_t klucz = DodajDoRejestru(u, d, ++numer, nullptr, chwila).Klucz;
        // The table holds the rows of the earlier cases as well, so the row is found through the
        // NUMER tag with the number given to this case.
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wspolny, &xb::tagiRejestru(), "NUMER");
        ASSERT_TRUE(t.szukaj(xb::WartoscKlucza(static_cast<long long>(numer))));
        EXPECT_EQ(t.calkowita("KLUCZ"), klucz);
        // raw text of the field, trimmed: "" when it was not written
        std::string v = xb::AllTrim(t.rekord().surowe(p.pole));
        EXPECT_EQ(v, p.oczekiwany);
    }
}

// For a receipt the document number passed in is ignored: 99 is given, NUMER becomes 0 and the
// receipt number goes to NUMERPAR. The number lookups rely on this split to keep the two series
// apart.
TEST_F(Rejestr, ParagonMaNumerZero)
{
    DokumentDoRejestru d = Dokument();
    d.NumerParagonu = 42;
    DodajDoRejestru(u, d, 99, nullptr, chwila);
    xb::Tabela t = Otworz("N_reje24.dbf");
    t.pierwszy();
    EXPECT_EQ(t.calkowita("NUMER"), 0);
    EXPECT_EQ(t.calkowita("NUMERPAR"), 42);
}

// Key 0 is how a caller learns that nothing was posted. The check of the file shows that the
// switch is obeyed before any table is created.
TEST_F(Rejestr, WylaczoneDodawanieNicNiePisze)
{
    u.DodawajDoRejestru = false;
    EXPECT_EQ(DodajDoRejestru(u, Dokument(), 1, nullptr, chwila).Klucz, 0);
    EXPECT_FALSE(fs::exists(Plik("N_reje24.dbf")));
}

// P_22A without a mileage or hours entry gives a warning, not a failure. The header and both items
// are still posted, but the JPK_FA row is left out and P_22A stays empty in the header.
TEST_F(Rejestr, BrakPrzebieguPojazdu)
{
    const QString brakPrzebiegu = QStringLiteral(
        "Brak przebiegu pojazdu (kilometów lub godzin) dla\r\ntego dokumentu. Proszę to poprawić "
        "w rejestrze\r\nfaktur (prawy przycisk myszy - Edycja ... JPK FA).");
    DokumentDoRejestru d = Dokument();
    d.P_22A = QDate(2024, 1, 10);
    const WynikDodania w1 = DodajDoRejestru(u, d, 1, nullptr, chwila);
    const int64_t k1 = w1.Klucz;
    ASSERT_EQ(w1.Ostrzezenia.size(), 1);
    EXPECT_EQ(w1.Ostrzezenia[0], brakPrzebiegu);
    EXPECT_EQ(Liczba("N_reje24.dbf", "KLUCZ", k1), 1);
    EXPECT_EQ(Liczba("P_reje24.dbf", "DO_KLUCZ", k1), 2);
    EXPECT_EQ(Liczba("JpkFA24.dbf", "DO_KLUCZ", k1), 0);

    // Supplying the mileage in P_22B completes the data: no warning, the date is stored in the
    // header and a JPK_FA row appears. It is the first row in that table, because the first
    // document left none.
    d.P_22B = QStringLiteral("1200 km");
    const WynikDodania w2 = DodajDoRejestru(u, d, 2, nullptr, chwila);
    const int64_t k2 = w2.Klucz;
    EXPECT_TRUE(w2.Ostrzezenia.isEmpty());
    xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wspolny, &xb::tagiRejestru(), "NUMER");
    ASSERT_TRUE(t.szukaj(xb::WartoscKlucza(2)));
    EXPECT_EQ(t.data("P_22A"), xb::Data(2024, 1, 10));
    ASSERT_TRUE(t.szukaj(xb::WartoscKlucza(1)));
    EXPECT_TRUE(t.data("P_22A").pusta());
    xb::Tabela j = Otworz("JpkFA24.dbf");
    j.pierwszy();
    EXPECT_EQ(j.calkowita("DO_KLUCZ"), k2);
    EXPECT_EQ(j.tekst("P_22B"), "1200 km");

    // day 25000 or earlier counts as unset
    d = Dokument();
    // Dates are judged by their day number counted from 30 December 1899. Day 25000, 11 June 1968,
    // is the last one treated as unset, so it brings no warning even though P_22B is empty.
    d.P_22A = QDate(1899, 12, 30).addDays(25000);
    EXPECT_TRUE(DodajDoRejestru(u, d, 3, nullptr, chwila).Ostrzezenia.isEmpty());

    // a caller holding the register lock gets the warning to show afterwards
    d = Dokument();
    d.P_22A = QDate(2024, 1, 10);
    QStringList ostrzezenia;
    {
        // The lock is for 2024, the year of the register date; a lock for another year would be
        // refused. The block ends its life before the checks, so the warnings are examined after
        // the lock has been given up.
        BlokadaRejestru blokada(u, 2024);
        ostrzezenia = DodajDoRejestru(u, d, 4, &blokada, chwila).Ostrzezenia;
    }
    ASSERT_EQ(ostrzezenia.size(), 1);
    EXPECT_EQ(ostrzezenia[0], brakPrzebiegu);
}

// Fixes what makes a document need a JPK_FA row: a flag, a filled P_22C, or the kind KOREKTA or
// ZAL. A P_22B of spaces counts as empty, and the exemption text P_19A without its P_19 flag isn't
// enough.
TEST_F(Rejestr, WierszJpkFA)
{
    struct Przypadek {
        const char* opis;
        std::function<void(DokumentDoRejestru&)> zmien;
        bool wiersz;
    };
    const std::vector<Przypadek> przypadki = {
        {"zwykła", [](auto&) {}, false},
        {"P_19", [](auto& d) { d.P_19 = true; d.P_19A = QStringLiteral("art. 43"); }, true},
        {"P_20", [](auto& d) { d.P_20 = true; }, true},
        {"P_21", [](auto& d) { d.P_21 = true; }, true},
        {"P_106E_3", [](auto& d) { d.P_106E_3 = true; }, true},
        {"P_22C", [](auto& d) { d.P_22C = QStringLiteral("15 h"); }, true},
        {"P_22B puste", [](auto& d) { d.P_22B = QStringLiteral("   "); }, false},
        {"KOREKTA", [](auto& d) { d.RodzajRidoziz = QStringLiteral("KOREKTA"); d.PrzyczynaKorekty = QStringLiteral("zwrot"); }, true},
        {"ZAL", [](auto& d) { d.RodzajRidoziz = QStringLiteral("ZAL"); d.ZALZaplata = M(12300); d.ZALPodatek = M(2300); }, true},
        {"POZ", [](auto& d) { d.RodzajRidoziz = QStringLiteral("POZ"); }, false},
        {"P_19 tekst bez flagi", [](auto& d) { d.P_19A = QStringLiteral("art. 43"); }, false},
    };
    int64_t numer = 0;
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        DokumentDoRejestru d = Dokument();
        p.zmien(d);
        const int64_t klucz = DodajDoRejestru(u, d, ++numer, nullptr, chwila).Klucz;
        // Counted by key, since rows of earlier cases stay in the table. The expected 1 also
        // catches a row written twice.
        EXPECT_EQ(Liczba("JpkFA24.dbf", "DO_KLUCZ", klucz), p.wiersz ? 1 : 0);
    }
    // A second pass over the table checks contents, not just presence. Each of the three searched
    // values can be in one row only, as the case with P_19A but no flag writes no row, so finding
    // it is enough.
    xb::Tabela j = xb::Tabela::otworzPlik(Plik("JpkFA24.dbf"), xb::Tryb::Wspolny);
    bool zal = false, korekta = false, p19 = false;
    for (j.pierwszy(); !j.eof(); j.nastepny()) {
        if (j.pieniadze("ZALZAPLATA") == M(12300)) {
            zal = true;
            EXPECT_EQ(j.pieniadze("ZALPODATEK"), M(2300));
        }
        if (j.tekst("PRZYCZYNAK") == "zwrot") korekta = true;
        if (j.tekst("P_19A") == "art. 43") p19 = true;
    }
    EXPECT_TRUE(zal);
    EXPECT_TRUE(korekta);
    EXPECT_TRUE(p19);
}

// Items must be read back in the order of the document and all under its key. The third item
// brings the harder values: a negative fractional quantity, a negative amount, a goods code and
// the stock flag.
TEST_F(Rejestr, PozycjeZKluczem)
{
    DokumentDoRejestru d = Dokument();
    d.Pozycje.push_back(Linia(QStringLiteral("Ser żółty"), -3.25, 77, true));
    d.Pozycje.back().KOREKBRUT = M(-1234);
    d.Pozycje.back().WNETTO = M(999);
    const int64_t klucz = DodajDoRejestru(u, d, 5, nullptr, chwila).Klucz;
    xb::Tabela t = xb::Tabela::otworzPlik(Plik("P_reje24.dbf"), xb::Tryb::Wspolny);
    size_t i = 0;
    for (t.pierwszy(); !t.eof(); t.nastepny(), ++i) {
        // Stops before d.Pozycje is indexed past its end if the table has more rows than the
        // document. The count after the loop covers the opposite case, too few rows.
        ASSERT_LT(i, d.Pozycje.size());
        const PozycjaDokumentu& p = d.Pozycje[i];
        EXPECT_EQ(t.calkowita("DO_KLUCZ"), klucz);
        EXPECT_EQ(QString::fromStdString(t.tekst("TOWAR1")), p.TOWAR1);
        EXPECT_EQ(QString::fromStdString(t.tekst("TOWAR2")), p.TOWAR2);
        EXPECT_DOUBLE_EQ(t.liczba("ILOSC"), p.ILOSC);
        EXPECT_EQ(t.pieniadze("C_JEDN_NET"), p.C_JEDN_NET);
        EXPECT_DOUBLE_EQ(t.liczba("UPUST"), p.UPUST);
        EXPECT_EQ(t.calkowita("KODTOWARU"), p.KODTOWARU);
        EXPECT_EQ(t.logiczna("EWIDENCJA"), p.EWIDENCJA);
        EXPECT_EQ(t.pieniadze("KOREKBRUT"), p.KOREKBRUT);
        EXPECT_EQ(t.pieniadze("WNETTO"), p.WNETTO);
        EXPECT_EQ(QString::fromStdString(t.tekst("KODJPK")), p.KODJPK);
    }
    EXPECT_EQ(i, 3u);
}

// With currency documents and conversion both switched on, the rate goes to a table of its own,
// tied to the document by the same key as its items.
TEST_F(Rejestr, KursWalutyZapisanyPodKluczem)
{
    u.RidozizWalutowe = true;
    u.PrzeliczajNaPLN = true;
    DokumentDoRejestru d = Dokument();
    d.Waluta = QStringLiteral("EUR");
    // The rate is 4.3125, given raw because it has four decimals. The converted amounts follow
    // from the sample sums: 100.00 x 4.3125 = 431.25 net, and 23.00 x 4.3125 = 99.1875, rounded to
    // 99.19 VAT.
    d.Kurs = KursDokumentu{QStringLiteral("EUR"), Money::zSurowej(43125), 1, QStringLiteral("045/A/NBP/2024"),
                           M(43125), M(9919), QDate(2024, 3, 4)};
    const int64_t klucz = DodajDoRejestru(u, d, 1, nullptr, chwila).Klucz;
    xb::Tabela t = Otworz("WltExt24.dbf");
    t.pierwszy();
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(t.calkowita("DO_KLUCZ"), klucz);
    EXPECT_EQ(t.tekst("WALUTA"), "EUR");
    EXPECT_EQ(t.pieniadze("KURS"), Money::zSurowej(43125));
    EXPECT_EQ(t.calkowita("JEDNOSTKA"), 1);
    EXPECT_EQ(t.tekst("TABELA"), "045/A/NBP/2024");
    EXPECT_EQ(t.pieniadze("NETTO"), M(43125));
    EXPECT_EQ(t.pieniadze("VAT"), M(9919));
    EXPECT_EQ(t.data("DATA"), xb::Data(2024, 3, 4));
    EXPECT_TRUE(WpisyLogu().contains(QStringLiteral("Tworzenie pliku ")));

    // no row for PLN, or without conversion; a rate dated in the previous year goes to that year's table
    struct Przypadek {
        const char* opis;
        const char* waluta;
        bool przeliczaj;
        QDate dataKursu;
        const char* plik;
        int wiersze;
    };
    const std::vector<Przypadek> przypadki = {
        {"PLN", "PLN", true, QDate(2024, 3, 4), "WltExt24.dbf", 0},
        {"pusta", "", true, QDate(2024, 3, 4), "WltExt24.dbf", 0},
        {"bez przeliczania", "EUR", false, QDate(2024, 3, 4), "WltExt24.dbf", 0},
        {"kurs z grudnia", "EUR", true, QDate(2023, 12, 29), "WltExt24.dbf", 1},
    };
    // Number 2 is used in each turn, which does no harm because rows are counted by key. The rate
    // with a date in December 2023 is still looked for in WltExt24.dbf, the table for the year of
    // the register date.
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        u.PrzeliczajNaPLN = p.przeliczaj;
        DokumentDoRejestru e = d;
        e.Waluta = QString::fromUtf8(p.waluta);
        e.Kurs->DataKursu = p.dataKursu;
        const int64_t k = DodajDoRejestru(u, e, 2, nullptr, chwila).Klucz;
        EXPECT_EQ(Liczba(p.plik, "DO_KLUCZ", k), p.wiersze);
    }
}

// The key has a resolution of one second and the clock is fixed, so a second document on the same
// register date wants a taken key. It gets the next free number, and a number is free only if no
// header, item, JPK_FA or rate row of that year uses it.
TEST_F(Rejestr, ZajetyKluczPrzechodziNaNastepnyWolny)
{
    // same register date and second: the key moves on
    EXPECT_EQ(DodajDoRejestru(u, Dokument(), 1, nullptr, chwila).Klucz, 305090703);
    EXPECT_EQ(DodajDoRejestru(u, Dokument(), 2, nullptr, chwila).Klucz, 305090704);
    // a key held only by an items row, a JPK_FA row or a rate row is taken too
    {
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("P_reje24.dbf"), xb::Tryb::Wspolny);
        // A row with nothing but DO_KLUCZ stands for the remains of a posting without a header. If
        // its key were given out again, a new document would take over those rows.
        t.dopisz();
        t.ustawCalkowita("DO_KLUCZ", 305090705);
        t.zatwierdz();
        xb::Tabela j = xb::Tabela::otworzPlik(Plik("JpkFA24.dbf"), xb::Tryb::Wspolny);
        j.dopisz();
        j.ustawCalkowita("DO_KLUCZ", 305090706);
        j.zatwierdz();
    }
    // No document with a rate has been posted in this test, so the rate table has to be made by
    // hand before a row can be put in it.
    xb::Tabela::utworz(Plik("WltExt24.dbf"), xb::ukladWltExt());
    {
        xb::Tabela w = xb::Tabela::otworzPlik(Plik("WltExt24.dbf"), xb::Tryb::Wspolny);
        w.dopisz();
        w.ustawCalkowita("DO_KLUCZ", 305090707);
        w.zatwierdz();
    }
    // 305090705 to 305090707 are held by one row in three different tables, so the search has to
    // pass all of them and stop at 305090708.
    EXPECT_EQ(DodajDoRejestru(u, Dokument(), 3, nullptr, chwila).Klucz, 305090708);
    // another year's table holds the same key: no clash
    DokumentDoRejestru d = Dokument();
    d.DataWystawienia = QDate(2025, 3, 5);
    EXPECT_EQ(DodajDoRejestru(u, d, 1, nullptr, chwila).Klucz, 305090703);
}

// A posting that fails halfway must remove what it has written, and must not touch the documents
// posted before it. The failure is provoked in the header, the last row written, so that there is
// the most to take back.
TEST_F(Rejestr, BladWTrakcieNieZostawiaPolowyDokumentu)
{
    const QStringList dopisek = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // one good posting first: it must stay
    DokumentDoRejestru pierwszy = Dokument();
    pierwszy.Dopisek = dopisek;
    const int64_t dobry = DodajDoRejestru(u, pierwszy, 1, nullptr, chwila).Klucz;
    // a header table that lacks a field: items, JPK_FA and rate rows are
    // written, the header (written last) fails
    std::vector<xb::OpisPola> pola;
    {
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wylaczny);
        pola = t.pola();
    }
    // Without KODYGTU the header table can still be opened and searched, and the posting breaks
    // down only when that field is to be filled.
    std::erase_if(pola, [](const xb::OpisPola& p) { return p.nazwa == "KODYGTU"; });
    const fs::path stary = dane / "stary.dbf";
    fs::rename(Plik("N_reje24.dbf"), stary);
    // The index belongs to the table just renamed. It is removed so that the replacement doesn't
    // get an index made for another file.
    fs::remove(Plik("N_reje24.nsx"));
    xb::Tabela::utworz(Plik("N_reje24.dbf"), pola);
    {
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wylaczny);
        // Copies the good posting into the narrower table, so that the checks at the end can show
        // it is still there.
        t.dopiszZ(stary);
    }

    u.RidozizWalutowe = true;
    u.PrzeliczajNaPLN = true;
    DokumentDoRejestru d = Dokument();
    d.Dopisek = dopisek;
    d.Waluta = QStringLiteral("EUR");
    d.RodzajRidoziz = QStringLiteral("ZAL");
    d.Kurs = KursDokumentu{QStringLiteral("EUR"), Money::zSurowej(43125), 1, QStringLiteral("1"), M(1), M(1),
                           QDate(2024, 3, 4)};
    EXPECT_ANY_THROW(DodajDoRejestru(u, d, 2, nullptr, chwila));
    // The clock is the same for both postings, so the failed one must have tried the next key,
    // 305090704.
    const int64_t zly = dobry + 1;
    EXPECT_EQ(Liczba("N_reje24.dbf", "KLUCZ", zly), 0);
    EXPECT_EQ(Liczba("JpkFA24.dbf", "DO_KLUCZ", zly), 0);
    // Needed before the count: Liczba returns 0 for an absent table too, and this shows that the
    // failed posting had got as far as the rates.
    ASSERT_TRUE(fs::exists(Plik("WltExt24.dbf")));
    EXPECT_EQ(Liczba("WltExt24.dbf", "DO_KLUCZ", zly), 0);
    EXPECT_EQ(Liczba("P_reje24.dbf", "DO_KLUCZ", zly), 0);
    EXPECT_FALSE(fs::exists(dane / "dopisz" / "240305090704.txt"));
    EXPECT_TRUE(WpisyLogu().contains(QStringLiteral("Dodano do rejestru dokument 1/2024")));
    EXPECT_FALSE(WpisyLogu().contains(QStringLiteral("Dodano do rejestru dokument 2/2024")));
    EXPECT_TRUE(fs::exists(dane / "dopisz" / "240305090703.txt"));
    EXPECT_EQ(Liczba("N_reje24.dbf", "KLUCZ", dobry), 1);
    QDate data;
    // The number of the failed document is still free, so the user can post it again under number
    // 2, while number 1 is known as used.
    EXPECT_FALSE(JestNumerRidoziz(u, 2, QDate(2024, 3, 5), false, data));
    EXPECT_TRUE(JestNumerRidoziz(u, 1, QDate(2024, 3, 5), false, data));
}

// Reads the tables with Python's dbfread, so an error made alike in our own writing and reading
// can't hide. It needs /usr/bin/python3 with that module; otherwise the exit code isn't 0 and the
// error text from Python is shown.
TEST_F(Rejestr, TabeleCzytaneNiezaleznie)
{
    DokumentDoRejestru d = Dokument();
    d.RodzajRidoziz = QStringLiteral("ZAL");
    d.ZALZaplata = M(12300);
    const int64_t klucz = DodajDoRejestru(u, d, 7, nullptr, chwila).Klucz;
    const QString skrypt = QStringLiteral(
        "import sys, dbfread\n"
        "d = sys.argv[1]\n"
        "n = list(dbfread.DBF(d + '/N_reje24.dbf', encoding='cp1250'))\n"
        "p = list(dbfread.DBF(d + '/P_reje24.dbf', encoding='cp1250'))\n"
        "j = list(dbfread.DBF(d + '/JpkFA24.dbf', encoding='cp1250'))\n"
        "print(len(dbfread.DBF(d + '/N_reje24.dbf').field_names))\n"
        "print(len(n), int(n[0]['KLUCZ']), int(n[0]['NUMER']), n[0]['NAZWA1'], n[0]['DATASPRZ'].isoformat())\n"
        "print(len(p), sorted(set(int(r['DO_KLUCZ']) for r in p)), p[1]['TOWAR1'])\n"
        "print(len(j), int(j[0]['DO_KLUCZ']), j[0]['ZALZAPLATA'])\n");
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), skrypt, Q(dane)});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QStringList w = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(w.size(), 4);
    // The number of fields in the header table. Adding or removing a field in the layout changes
    // this line, so the number has to be kept in step with it.
    EXPECT_EQ(w[0], QStringLiteral("80"));
    EXPECT_EQ(w[1], QStringLiteral("1 %1 7 Zakład Łąkowy 2024-03-04").arg(klucz));
    EXPECT_EQ(w[2], QStringLiteral("2 [%1] Śmietana").arg(klucz));
    EXPECT_EQ(w[3], QStringLiteral("1 %1 123.0").arg(klucz));
}

// ---- Two workstations -------------------------------------------------------------------

TEST_F(Rejestr, DwaProcesyNigdyNieDublujaNumeruAniKlucza)
{
    // both take "last number + 1" under the register lock, then post
    const auto stanowisko = [&]() {
        for (int i = 0; i < 50; ++i) {
            DokumentDoRejestru d = Dokument();
            // Held from the reading of the last number until the posting is done. Without it both
            // processes could read the same last number and post two documents under it; the lock
            // is also passed on, as the posting must know it is already held.
            BlokadaRejestru blokada(u, 2024);
            QDate data;
            const int64_t numer = OstatniNumerRidoziz(u, QDate(2024, 3, 5), false, data) + 1;
            DodajDoRejestru(u, d, numer, &blokada, chwila);
        }
    };
    // the tables exist before the race starts, as on a used data folder
    BlokadaRejestru(u, 2024);
    // Separate processes, not threads, because workstations share nothing but the files. The fixed
    // clock makes all the postings want the same key, so the search for a free one is put under
    // load as well.
    ASSERT_NO_FATAL_FAILURE(WykonajWProcesach({stanowisko, stanowisko}));
    std::set<int64_t> klucze, numery;
    xb::Tabela t = Otworz("N_reje24.dbf");
    int ile = 0;
    for (t.pierwszy(); !t.eof(); t.nastepny(), ++ile) {
        klucze.insert(t.calkowita("KLUCZ"));
        numery.insert(t.calkowita("NUMER"));
    }
    // Two processes of 50 documents give 100 headers. A hundred different numbers with 1 as the
    // lowest and 100 as the highest also means there is no gap in the series.
    EXPECT_EQ(ile, 100);
    EXPECT_EQ(klucze.size(), 100u);
    EXPECT_EQ(numery.size(), 100u);
    EXPECT_EQ(*numery.begin(), 1);
    EXPECT_EQ(*numery.rbegin(), 100);
    EXPECT_EQ(Rekordy("P_reje24.dbf"), 200);
    for (int64_t k : klucze) EXPECT_EQ(Liczba("P_reje24.dbf", "DO_KLUCZ", k), 2) << k;
}

// A workstation killed in the middle of posting: every header that made it
// into the register has all its items (the header is written last).
TEST_F(Rejestr, ZabityWTrakcieNieZostawiaNaglowkaBezPozycji)
{
    DokumentDoRejestru d = Dokument();
    // many items: a kill lands inside a document's items now and then
    for (int i = 0; i < 40; ++i) d.Pozycje.push_back(Linia(QStringLiteral("pozycja %1").arg(i), 1));
    // the tables made and one document in before the first kill, however slow the machine
    DodajDoRejestru(u, d, 1000, nullptr, chwila);
    for (int proba = 0; proba < 8; ++proba) {
        const auto praca = [&] {
            // The loop has no end of its own; the process runs until it is killed.
            for (int64_t n = 1;; ++n) DodajDoRejestru(u, d, n, nullptr, chwila);
        };
        // long enough for a few postings, at a different moment each time
        ASSERT_NO_FATAL_FAILURE(ZabijPo(praca, useconds_t(80000 + 23000 * proba)));
    }
    xb::Tabela t = Otworz("N_reje24.dbf");
    int naglowkow = 0;
    // 42 is the 2 sample items plus the 40 added. Item rows without a header are allowed and
    // aren't looked at, but their key counts as taken; if it were reused, some header would have
    // more than 42.
    for (t.pierwszy(); !t.eof(); t.nastepny(), ++naglowkow)
        EXPECT_EQ(Liczba("P_reje24.dbf", "DO_KLUCZ", t.calkowita("KLUCZ")), 42) << t.calkowita("KLUCZ");
    // With an empty register the loop above would check nothing and still pass.
    EXPECT_GT(naglowkow, 0);
}

// A lock for 2023 doesn't protect the 2024 tables this document goes to. The mismatch is a mistake
// in the calling code, hence logic_error and not a warning.
TEST_F(Rejestr, BlokadaInnegoRokuJestBledem)
{
    BlokadaRejestru b(u, 2023);
    EXPECT_THROW(DodajDoRejestru(u, Dokument(), 1, &b, chwila), std::logic_error);
}

// ---- Number lookups ------------------------------------------------------------------------

struct Wpis {
    // In the sample rows exactly one of the two is non-zero, just as posting writes them: a
    // document number or a receipt number.
    int64_t numer, paragon;
    int miesiac, dzien;
    // Kept apart from month and day, which hold the register date, because numbering can follow
    // either of them.
    QDate sprzedaz;
    const char* rodzaj;
};

// Fills a 2024 register row by row, without posting, so that numbers, dates and kinds can be set
// freely. January holds documents 1 and 2, a correction 1 and receipts 1 and 2; February holds
// documents 1 and 3 and receipt 1. The repeated numbers make a lookup in the wrong month or series
// show up.
class Numery : public Rejestr {
protected:
    void SetUp() override
    {
        Rejestr::SetUp();
        const std::vector<Wpis> wpisy = {
            {1, 0, 1, 10, QDate(2024, 1, 10), "VAT"},
            {2, 0, 1, 20, QDate(2024, 1, 31), "VAT"},
            {1, 0, 1, 21, QDate(2024, 1, 21), "KOREKTA"},
            {0, 1, 1, 22, QDate(2024, 1, 22), "VAT"},
            {0, 2, 1, 23, QDate(2024, 1, 23), "VAT"},
            // issued in February, sold in January
            {1, 0, 2, 2, QDate(2024, 1, 30), "VAT"},
            {3, 0, 2, 3, QDate(2024, 2, 3), "VAT"},
            {0, 1, 2, 4, QDate(2024, 2, 4), "VAT"},
        };
        xb::Tabela::utworz(Plik("N_reje24.dbf"), xb::ukladRejestru());
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wspolny, &xb::tagiRejestru());
        int64_t k = 1;
        for (const Wpis& w : wpisy) {
            t.dopisz();
            t.ustawCalkowita("KLUCZ", k++);
            t.ustawCalkowita("NUMER", w.numer);
            t.ustawCalkowita("NUMERPAR", w.paragon);
            t.ustawCalkowita("MIESIAC", w.miesiac);
            t.ustawCalkowita("DZIEN", w.dzien);
            t.ustawDate("DATASPRZ", xb::Data(w.sprzedaz.year(), w.sprzedaz.month(), w.sprzedaz.day()));
            t.ustawTekst("RODZAJFAKT", w.rodzaj);
            t.zatwierdz();
        }
    }
    // Sets the four switches together, so a case can't inherit one from the case before it.
    void Numeracja(bool roczna, bool wgWystaw, bool korekty, bool dzienna)
    {
        u.NumeracjaRoczna = roczna;
        u.NumerWgDatyWystaw = wgWystaw;
        u.OddzielnaNumeracjaKorekt = korekty;
        u.NumeracjaDzienna = dzienna;
    }
};

// The last number is the highest in the period, and the date returned belongs to the document that
// has it. With nothing found, or no table for the year, the result is 0 and the date is the one
// asked about, so a caller adding 1 starts the series at 1.
TEST_F(Numery, OstatniNumer)
{
    struct Przypadek {
        const char* opis;
        bool roczna, wgWystaw, korekty, dzienna;
        QDate data;
        bool korekta;
        int64_t wynik;
        QDate dataWyniku;
    };
    // January shows the effect of the date switch. Number 2 was entered on 20 January and sold on
    // the 31st: by issue date the answer is dated the 20th, by sale date the 31st. With separate
    // corrections, February has none of them, so the result is 0 although documents exist.
    const std::vector<Przypadek> przypadki = {
        {"roczna", true, true, false, false, QDate(2024, 2, 10), false, 3, QDate(2024, 2, 3)},
        {"roczna, korekty osobno", true, true, true, false, QDate(2024, 2, 10), true, 1, QDate(2024, 1, 21)},
        {"roczna, bez korekt", true, true, true, false, QDate(2024, 2, 10), false, 3, QDate(2024, 2, 3)},
        {"miesięczna wg wystawienia, styczeń", false, true, false, false, QDate(2024, 1, 5), false, 2, QDate(2024, 1, 20)},
        {"miesięczna wg wystawienia, luty", false, true, false, false, QDate(2024, 2, 5), false, 3, QDate(2024, 2, 3)},
        {"miesięczna wg sprzedaży, styczeń", false, false, false, false, QDate(2024, 1, 5), false, 2, QDate(2024, 1, 31)},
        {"miesięczna wg sprzedaży, luty", false, false, false, false, QDate(2024, 2, 29), false, 3, QDate(2024, 2, 3)},
        {"miesięczna, korekty osobno, styczeń", false, true, true, false, QDate(2024, 1, 5), true, 1, QDate(2024, 1, 21)},
        {"miesięczna, korekty osobno, luty", false, true, true, false, QDate(2024, 2, 5), true, 0, QDate(2024, 2, 5)},
        {"miesięczna, pusty miesiąc", false, true, false, false, QDate(2024, 5, 5), false, 0, QDate(2024, 5, 5)},
        {"dzienna", false, false, false, true, QDate(2024, 1, 31), false, 2, QDate(2024, 1, 31)},
        {"dzienna, pusty dzień", false, false, false, true, QDate(2024, 1, 11), false, 0, QDate(2024, 1, 11)},
        {"brak tabeli roku", true, true, false, false, QDate(2023, 6, 1), false, 0, QDate(2023, 6, 1)},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        Numeracja(p.roczna, p.wgWystaw, p.korekty, p.dzienna);
        QDate data;
        EXPECT_EQ(OstatniNumerRidoziz(u, p.data, p.korekta, data), p.wynik);
        EXPECT_EQ(data, p.dataWyniku);
    }
}

// The search is confined to the period and series the settings define. Number 3 is from February,
// so asked from January it is found in yearly numbering but not in monthly. On failure the date
// passed in is returned.
TEST_F(Numery, JestNumer)
{
    struct Przypadek {
        const char* opis;
        bool roczna, korekty;
        int64_t numer;
        QDate data;
        bool korekta;
        bool jest;
        QDate dataWyniku;
    };
    const std::vector<Przypadek> przypadki = {
        {"roczna", true, false, 3, QDate(2024, 1, 5), false, true, QDate(2024, 2, 3)},
        {"roczna, brak", true, false, 4, QDate(2024, 1, 5), false, false, QDate(2024, 1, 5)},
        {"miesięczna, inny miesiąc", false, false, 3, QDate(2024, 1, 5), false, false, QDate(2024, 1, 5)},
        {"miesięczna, ten miesiąc", false, false, 2, QDate(2024, 1, 5), false, true, QDate(2024, 1, 20)},
        {"miesięczna, numer 1 lutego", false, false, 1, QDate(2024, 2, 5), false, true, QDate(2024, 2, 2)},
        {"korekty osobno, korekta", true, true, 1, QDate(2024, 1, 5), true, true, QDate(2024, 1, 21)},
        {"korekty osobno, korekta brak", true, true, 2, QDate(2024, 1, 5), true, false, QDate(2024, 1, 5)},
        {"korekty osobno, zwykła", false, true, 1, QDate(2024, 1, 5), false, true, QDate(2024, 1, 10)},
        {"brak tabeli roku", true, false, 1, QDate(2022, 1, 5), false, false, QDate(2022, 1, 5)},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // Issue-date numbering is kept on and daily numbering off, so the cases differ only in the
        // yearly and correction switches.
        Numeracja(p.roczna, true, p.korekty, false);
        QDate data;
        EXPECT_EQ(JestNumerRidoziz(u, p.numer, p.data, p.korekta, data), p.jest);
        EXPECT_EQ(data, p.dataWyniku);
    }
}

// Receipts have their own series, read from NUMERPAR. Within the year the highest is 2, from 23
// January, though a later receipt in February has number 1; in monthly numbering February
// therefore answers 1 and doesn't know number 2.
TEST_F(Numery, Paragony)
{
    QDate data;
    Numeracja(true, true, false, false);
    EXPECT_EQ(OstatniNumerParagonu(u, QDate(2024, 1, 5), data), 2);
    EXPECT_EQ(data, QDate(2024, 1, 23));
    EXPECT_TRUE(JestNumerParagonu(u, 2, QDate(2024, 6, 1), data));
    EXPECT_EQ(data, QDate(2024, 1, 23));
    EXPECT_FALSE(JestNumerParagonu(u, 3, QDate(2024, 6, 1), data));
    EXPECT_EQ(data, QDate(2024, 6, 1));

    Numeracja(false, true, false, false);
    EXPECT_EQ(OstatniNumerParagonu(u, QDate(2024, 2, 5), data), 1);
    EXPECT_EQ(data, QDate(2024, 2, 4));
    EXPECT_FALSE(JestNumerParagonu(u, 2, QDate(2024, 2, 5), data));
    EXPECT_TRUE(JestNumerParagonu(u, 1, QDate(2024, 2, 5), data));
    EXPECT_EQ(data, QDate(2024, 2, 4));
    // daily numbering does not apply to receipts
    Numeracja(false, false, false, true);
    // 5 January has no receipt at all, so a daily count would give 0. The 2 shows that the whole
    // month was searched.
    EXPECT_EQ(OstatniNumerParagonu(u, QDate(2024, 1, 5), data), 2);
    EXPECT_EQ(OstatniNumerParagonu(u, QDate(2023, 1, 5), data), 0);
}

// A lookup must not depend on the index being there: it builds the index and then answers. March
// has no rows, so the 3 is the highest number of the year, found under the settings the fixture
// starts with.
TEST_F(Numery, BrakIndeksuJestBudowany)
{
    fs::remove(Plik("N_reje24.nsx"));
    QDate data;
    EXPECT_EQ(OstatniNumerRidoziz(u, QDate(2024, 3, 1), false, data), 3);
    EXPECT_TRUE(fs::exists(Plik("N_reje24.nsx")));
}

// ---- Turnover --------------------------------------------------------------------------------

TEST_F(Rejestr, ObrotyKontrahentaZRejestruRoku)
{
    // Without a register for the year there is no statement at all, which is different from a
    // statement with no documents.
    EXPECT_FALSE(ObrotyKontrahenta(KatalogDanych, 2024, QStringLiteral("1234563218"), QString(), true));
    DodajDoRejestru(u, Dokument(), 17, nullptr, chwila);
    // A second customer in the same table: if the tax number weren't used to select rows, the
    // count below would be 2.
    DokumentDoRejestru inny = Dokument();
    inny.NIP = QStringLiteral("5261040828");
    DodajDoRejestru(u, inny, 18, nullptr, chwila);
    // the index lost by a maintenance is rebuilt before the statement
    fs::remove(Plik("N_reje24.nsx"));

    // The spaces around the tax number are deliberate; they must not prevent a match.
    const auto z = ObrotyKontrahenta(KatalogDanych, 2024, QStringLiteral(" 1234563218 "), QString(), true);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->dokumentow, 1);
    EXPECT_EQ(z->linie.value(1), QStringLiteral("w roku 2024"));
    // value() gives an empty text when the line doesn't exist, so a short statement fails the
    // check and doesn't end the program. The row begins with number 17, month 3 and day 5.
    EXPECT_TRUE(z->linie.value(6).startsWith(QStringLiteral("|     17| 3| 5|")));
    EXPECT_TRUE(fs::exists(Plik("N_reje24.nsx")));
    EXPECT_FALSE(ObrotyKontrahenta(KatalogDanych, 2023, QStringLiteral("1234563218"), QString(), true));
}

// ---- Stock ---------------------------------------------------------------------------------

TEST_F(Rejestr, AktualizujStany)
{
    xb::Tabela::utworz(Plik("towary.dbf"), xb::ukladTowarow());
    {
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("towary.dbf"), xb::Tryb::Wspolny);
        for (int kod : {1, 2, 3}) {
            t.dopisz();
            t.ustawCalkowita("KOD", kod);
            t.ustawLiczbe("STAN", 10);
            t.zatwierdz();
        }
    }
    // Only the first and last items may change the stock. The others lack the stock flag, have
    // code 0 or name goods that aren't in the table, and must be passed over without stopping the
    // rest.
    const std::vector<PozycjaDokumentu> linie = {
        Linia(QStringLiteral("a"), 2, 1, true),
        Linia(QStringLiteral("b"), 3, 2, false),   // not in stock records
        Linia(QStringLiteral("c"), 4, 0, true),    // no goods code
        Linia(QStringLiteral("d"), 5, 99, true),   // unknown goods
        Linia(QStringLiteral("e"), 1.5, 3, true),
    };
    // Opens the table anew for each reading, so the value comes from the file and not from a
    // record held since before the update.
    const auto stan = [&](int kod) {
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("towary.dbf"), xb::Tryb::Wspolny, &xb::tagiTowarow(), "KOD");
        EXPECT_TRUE(t.szukaj(xb::WartoscKlucza(kod)));
        return t.liczba("STAN");
    };
    // A sale takes the quantities off: 10 - 2 = 8 and 10 - 1.5 = 8.5, while goods 2 stay at 10.
    AktualizujStany(u, linie, false);
    EXPECT_DOUBLE_EQ(stan(1), 8);
    EXPECT_DOUBLE_EQ(stan(2), 10);
    EXPECT_DOUBLE_EQ(stan(3), 8.5);
    // The last argument turns the direction round, so the same items bring the stock back to 10.
    AktualizujStany(u, linie, true);
    EXPECT_DOUBLE_EQ(stan(1), 10);
    EXPECT_DOUBLE_EQ(stan(3), 10);
    EXPECT_TRUE(fs::exists(Plik("OstTowar.txt")));
}

// ---- Sollix ---------------------------------------------------------------------------------

TEST(TrescSollix, SkracaniePoSzerokosci)
{
    std::vector<PozycjaDokumentu> linie(2);
    linie[0].TOWAR1 = QStringLiteral(" Masło ");
    linie[0].TOWAR2 = QStringLiteral("extra");
    linie[0].TOWAR3 = QStringLiteral("82%");
    linie[1].TOWAR1 = QStringLiteral("Ser");
    linie[1].TOWAR2 = QStringLiteral("żółty");
    linie[1].TOWAR3 = QStringLiteral("plastry");
    struct Przypadek {
        int szerokosc;
        const char* wynik;
    };
    // Widths are in characters. The full text has 33, without TOWAR3 it has 21, and with TOWAR1
    // alone it has 9. A width equal to the length still fits, one less drops a part from both
    // items at once.
    const std::vector<Przypadek> przypadki = {
        {100, "Masło extra 82%*Ser żółty plastry"},
        {33, "Masło extra 82%*Ser żółty plastry"},
        {32, "Masło extra*Ser żółty"},
        {21, "Masło extra*Ser żółty"},
        {20, "Masło*Ser"},
        {5, "Masło*Ser"},  // the table cuts what is still too long
    };
    for (const Przypadek& p : przypadki) EXPECT_EQ(TrescSollix(linie, p.szerokosc), QString::fromUtf8(p.wynik)) << p.szerokosc;
}

TEST(CzyZaplaconoSollix, Tolerancja)
{
    struct Przypadek {
        int64_t brutto, zaplacono;  // 1/10000
        bool korekta, wynik;
    };
    const std::vector<Przypadek> przypadki = {
        {1000000, 999950, false, true},
        {1000000, 999900, false, false},
        {1000000, 1000000, false, true},
        {1000000, 0, false, false},
        {-500000, 0, true, false},
        {-500000, -500000, true, true},
        {-500000, -499950, true, true},
        {-500000, -499900, true, false},
        {0, 0, true, true},
        // a correction of positive gross is judged as an invoice
        {1000000, 999950, true, true},
        {1000000, 0, true, false},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(CzyZaplaconoSollix(Money::zSurowej(p.brutto), Money::zSurowej(p.zaplacono), p.korekta), p.wynik)
            << p.brutto << " " << p.zaplacono << " " << p.korekta;
}

// Adds a Sollix folder with its templates under the test's temporary folder and switches the
// hand-over on. The Sollix tables have the same file names as the register's but lie in
// Sollix/Dane, so the tests open them by full path and don't use Otworz.
class Sollix : public Rejestr {
protected:
    void SetUp() override
    {
        Rejestr::SetUp();
        sollix = tmp / "Sollix";
        UtworzSzablonySollix(sollix, tmp.sciezka());
        u.Sollix = Q(sollix);
        u.DoSollix = true;
    }
    fs::path sollix;
};

// The offer depends on the switch, on the program file being there and on the currency. The folder
// Dane serves as the sign of writing: it must not appear, not even when the hand-over is called
// without an offer.
TEST_F(Sollix, NicNieJestPisaneBezZgody)
{
    // The caller asks only when the hand-over is offered and calls it only on
    // Yes; a hand-over called when not offered writes nothing either.
    struct Przypadek {
        const char* opis;
        std::function<void(DokumentDoRejestru&)> zmien;
        int pytania;
    };
    const std::vector<Przypadek> przypadki = {
        {"wyłączone", [this](auto&) { u.DoSollix = false; }, 0},
        {"brak programu", [this](auto&) { fs::remove(sollix / "Sollix.exe"); }, 0},
        {"waluta", [](auto& d) { d.Waluta = QStringLiteral("EUR"); }, 0},
        {"odmowa", [](auto&) {}, 1},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        DokumentDoRejestru d = Dokument();
        p.zmien(d);
        EXPECT_EQ(MoznaDodacDoSollix(u, d) ? 1 : 0, p.pytania);
        if (p.pytania == 0) {
            EXPECT_EQ(DodajDoSollix(u, d, 1, chwila), 0);
        }
        EXPECT_FALSE(fs::exists(sollix / "Dane"));
        // Some cases change the fixture and not the document, so the switch and the program file
        // are put back here. Any content will do for Sollix.exe, as the offer needs it only to
        // exist.
        u.DoSollix = true;
        std::ofstream(sollix / "Sollix.exe") << "x";
    }
}

// A fully paid document leaves two rows in Sollix under one key: the document and its payment. The
// number is stored there as text with the year, 12/2024, unlike the plain number in the register.
TEST_F(Sollix, PrzekazanieZaplaconegoDokumentu)
{
    DokumentDoRejestru d = Dokument();
    d.NazwaSprzedawcy2 = QStringLiteral("linia 2");
    d.AdresSprzedawcy = QStringLiteral("ul. Krótka 2");
    d.BankSprzedawcy = QStringLiteral("Bank");
    d.KontoSprzedawcy = QStringLiteral("12 3456");
    // These are grosze: NETTO_NIEP becomes 1.00 + 0.50 = 1.50, and the net value in the log is
    // 100.00 + 1.00 + 0.50 + 0.07 = 101.57.
    d.Sumy.SumaNetto_zl = M(100);
    d.Sumy.SumaNetto_niep = M(50);
    d.Sumy.SumaNetto_6 = M(7);
    // Equal to the gross amount, which is what sets CZYZAPLACO and brings about the payment row.
    d.Zaplacono = M(12300);
    // the question the caller asks first
    ASSERT_TRUE(MoznaDodacDoSollix(u, d));
    EXPECT_EQ(PytanieSollix, QStringLiteral("Czy dodać dokument do Sollix ?"));
    EXPECT_EQ(TytulPytaniaSollix, QStringLiteral("Sollix"));
    const int64_t klucz = DodajDoSollix(u, d, 12, chwila);
    EXPECT_EQ(klucz, 305090703);

    xb::Tabela t = xb::Tabela::otworzPlik(sollix / "Dane" / "N_reje24.dbf", xb::Tryb::Wspolny);
    t.pierwszy();
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(t.calkowita("KLUCZ"), klucz);
    EXPECT_EQ(t.tekst("NUMER"), "12/2024");
    EXPECT_EQ(t.calkowita("MIESIAC"), 3);
    EXPECT_EQ(t.calkowita("DZIEN"), 5);
    EXPECT_EQ(t.data("DATA"), xb::Data(2024, 3, 5));
    EXPECT_EQ(t.tekst("FIRNAZWA2"), "linia 2");
    EXPECT_EQ(t.tekst("FIRADRES"), "ul. Krótka 2");
    EXPECT_EQ(t.tekst("TRESC"), "Masło*Śmietana");
    EXPECT_EQ(t.tekst("NAZWA1"), "Zakład Łąkowy");
    EXPECT_EQ(t.tekst("KONTO"), "12 3456");
    EXPECT_EQ(t.pieniadze("NETTO_NIEP"), M(150));
    EXPECT_EQ(t.pieniadze("NETTO_23"), M(10000));
    EXPECT_EQ(t.pieniadze("VAT_23"), M(2300));
    EXPECT_TRUE(t.logiczna("CZYZAPLACO"));
    EXPECT_FALSE(t.logiczna("ZAKUP"));
    EXPECT_EQ(t.calkowita("TERMIN"), 14);
    EXPECT_EQ(t.tekst("UWAGI"), "");

    xb::Tabela p = xb::Tabela::otworzPlik(sollix / "Dane" / "P_reje24.dbf", xb::Tryb::Wspolny);
    p.pierwszy();
    ASSERT_FALSE(p.eof());
    EXPECT_EQ(p.calkowita("KLUCZ"), klucz);
    EXPECT_EQ(p.pieniadze("KWOTA"), M(12300));
    EXPECT_EQ(p.tekst("UWAGI"), "Płatność przy zakupie");
    EXPECT_EQ(p.data("DATA"), xb::Data(2024, 3, 5));
    EXPECT_FALSE(p.logiczna("ZAKUP"));

    const QStringList log = WpisyLogu();
    EXPECT_TRUE(log.contains(QStringLiteral("Tworzenie pliku Sollix")));
    EXPECT_TRUE(log.contains(QStringLiteral("Tworzenie pliku rozliczeń w Sollix")));
    EXPECT_TRUE(log.contains(QStringLiteral("Dodano do Sollix dokument 12/2024")));
    EXPECT_TRUE(log.contains(QStringLiteral("wartość netto: 101,57")));
}

// A correction of -50.00 with nothing paid counts as unpaid, so the payments table is made but
// stays empty. Handing over a second document in the same second moves the key on by one, as in
// the register.
TEST_F(Sollix, NiezaplaconaKorektaBezPlatnosciIKolejnyKlucz)
{
    // The document is in EUR, and without this switch it wouldn't be offered to Sollix.
    u.DodawajWalutoweDoSollix = true;
    DokumentDoRejestru d = Dokument();
    d.Waluta = QStringLiteral("EUR");
    d.OpisDokumentuKorygowanego = QStringLiteral("FV 1/2024");
    d.FormularzZakupu = true;
    d.Sumy.SumaBrutto = M(-5000);
    d.Zaplacono = Money();
    EXPECT_TRUE(MoznaDodacDoSollix(u, d));
    EXPECT_EQ(DodajDoSollix(u, d, 1, chwila), 305090703);
    EXPECT_EQ(DodajDoSollix(u, d, 2, chwila), 305090704);
    xb::Tabela t = xb::Tabela::otworzPlik(sollix / "Dane" / "N_reje24.dbf", xb::Tryb::Wspolny);
    t.pierwszy();
    EXPECT_FALSE(t.logiczna("CZYZAPLACO"));
    EXPECT_TRUE(t.logiczna("ZAKUP"));
    EXPECT_EQ(t.tekst("UWAGI"), "KOR");
    xb::Tabela p = xb::Tabela::otworzPlik(sollix / "Dane" / "P_reje24.dbf", xb::Tryb::Wspolny);
    p.pierwszy();
    EXPECT_TRUE(p.eof());
}

// A hand-over stopped between its payment and its document's row left the
// payment alone: the next hand-over removes it and logs it. Payments of
// documents, and those Sollix wrote itself, stay.
TEST_F(Sollix, NiedokonczonePrzekazanieUsuwaNastepne)
{
    const int64_t pierwszy = DodajDoSollix(u, Dokument(), 1, chwila);
    {
        xb::Tabela p = xb::Tabela::otworzPlik(sollix / "Dane" / "P_reje24.dbf", xb::Tryb::Wspolny,
                                              &xb::tagiPlatnosciSollix());
        // Neither key has a document. Row 999 looks like one from a hand-over, with its text and
        // cash number 0, and must go; row 998 has another text and a cash number, as Sollix itself
        // would write, and must stay.
        for (const auto& [klucz, uwagi, kp] : {std::tuple{999, "Płatność przy zakupie", 0}, {998, "Wpłata", 5}}) {
            p.dopisz();
            p.ustawCalkowita("KLUCZ", klucz);
            p.ustawPieniadze("KWOTA", M(100));
            p.ustawTekst("UWAGI", uwagi);
            p.ustawCalkowita("NUMERKP", kp);
            p.zatwierdz();
        }
    }
    const int64_t drugi = DodajDoSollix(u, Dokument(), 2, chwila);
    std::vector<int64_t> klucze;
    xb::Tabela p = xb::Tabela::otworzPlik(sollix / "Dane" / "P_reje24.dbf", xb::Tryb::Wspolny);
    for (p.pierwszy(); !p.eof(); p.nastepny()) klucze.push_back(p.calkowita("KLUCZ"));
    // The first payment also stays because its document exists. The order of the rest shows that
    // the clean-up left the other rows in place.
    EXPECT_EQ(klucze, (std::vector<int64_t>{pierwszy, 998, drugi}));
    const QStringList log = WpisyLogu();
    const auto i = log.indexOf(QStringLiteral("Usunięto płatność niedokończonego przekazania do Sollix"));
    // indexOf gives -1 when the entry is absent, and the check of the following lines would then
    // look at the wrong place.
    ASSERT_GE(i, 0);
    EXPECT_EQ(log.mid(i + 1, 2), (QStringList{QStringLiteral("P_reje24.dbf"), QStringLiteral("klucz 999")}));
}

// The payment goes in before the document row, so when it can't be written the document mustn't
// appear either. The document table itself does exist by then, just without rows.
TEST_F(Sollix, BladPlatnosciNieZostawiaWpisu)
{
    // a payments template without UWAGI: the payment, written first, fails and no document row is left
    fs::remove(sollix / "Platnosc");
    xb::Tabela::utworz(tmp / "p.dbf", {{"KLUCZ", 'N', 10, 0}, {"DATA", 'D', 8, 0}, {"KWOTA", 'N', 16, 4},
                                       {"PLATNOSC", 'C', 15, 0}, {"NUMERKP", 'N', 10, 0}, {"NUMERKW", 'N', 10, 0},
                                       {"ZAKUP", 'L', 1, 0}});
    // The template has no extension, so the table is made as p.dbf and then takes the template's
    // place under its name. New payment tables follow its layout and so lack UWAGI too.
    fs::rename(tmp / "p.dbf", sollix / "Platnosc");
    EXPECT_ANY_THROW(DodajDoSollix(u, Dokument(), 1, chwila));
    xb::Tabela t = xb::Tabela::otworzPlik(sollix / "Dane" / "N_reje24.dbf", xb::Tryb::Wspolny);
    t.pierwszy();
    EXPECT_TRUE(t.eof());
}

}  // namespace
