// The goods file without windows: the price upgrade, new codes, edits that
// keep what others wrote, the CSV text, the stocktaking sheet, and two
// workstations on one data folder.
#include "KartotekaTowarow.h"

#include "CzytajDbf.h"
#include "CzytajXls.h"
#include "Komunikaty.h"
#include "Liczniki.h"
#include "Log.h"
#include "Skoroszyt.h"
#include "TowaryArkusz.h"
#include "TowaryDane.h"
#include "TowaryTabela.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

using namespace towary_testy;
using tessavo::Money;

namespace {

// Passed to the preparation of the table as the occasion for it; the first test finds this phrase
// again as the last part of the indexing entry in the program log.
const QString Gdzie = QStringLiteral("podczas przeglądania kartoteki");

// The older layout: prices with two decimals, `szerokosc` wide.
void StaraTabela(const fs::path& plik, int szerokosc, std::initializer_list<Towar> towary)
{
    // Built from the current layout with the two price fields swapped, so the rest of the record
    // matches what the program expects and DodajRekord can fill it unchanged.
    std::vector<xb::OpisPola> pola = xb::ukladTowarow();
    for (xb::OpisPola& p : pola)
        if (p.nazwa == "JEDN_NETT1" || p.nazwa == "JEDN_NETT2") p = {p.nazwa, 'N', szerokosc, 2};
    xb::Tabela::utworz(plik, pola);
    // Opened by path with no tags named. The exclusive handle ends with the function, which
    // matters because the tests prepare or convert the same file right afterwards.
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
    for (const Towar& w : towary) DodajRekord(t, w);
}

// Number of decimals in the price field as the file now declares it: 2 in the older layout, 4
// after the upgrade. The temporary handle lasts for this one statement, so it doesn't hold the
// table open during a later conversion.
int Miejsca(const fs::path& plik)
{
    return xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny).miejsca("JEDN_NETT1");
}

// Reduces the messages of a step to their texts, so a test can compare them with a plain list. An
// empty list means the step had nothing to tell the user.
QStringList Teksty(const KomunikatyKroku& k)
{
    QStringList t;
    for (const auto& x : k) t << x.tekst;
    return t;
}

QString Pomocnik() { return QStringLiteral(TOWARY_POMOCNIK); }

// Polls for a marker file 3000 times with 10 ms pauses, so about 30 seconds, and then returns
// false. A helper that failed to start therefore fails the test instead of hanging it.
bool Czekaj(const fs::path& plik)
{
    for (int n = 0; n < 3000; ++n) {
        if (fs::exists(plik)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

// ---- The price upgrade --------------------------------------------------------------

TEST(towary_ulepszenie, TwoDecimalTableIsConvertedOnceWithExactValues)
{
    FolderyTowarow f;
    // 123456789.99 takes exactly the 12 places of the old field, the largest kind of price it
    // could hold. The negative stock checks that fields outside the price change are carried over
    // too. The codes stand in descending order on purpose: 7, then 2.
    StaraTabela(f.Tabela(), 12, {{7, "Młotek", "", "", "T", "12.34", "5.60", "23", 3.5, "8.10"},
                                 {2, "Śruba M6", "ocynk", "", "T", "0.05", "123456789.99", "8", -2.25, "0.01"}});
    // Plain text under the name of the index. The search by KOD further down can succeed only if a
    // real index has taken its place by then.
    std::ofstream(f.dane / "Towary.nsx") << "stary indeks";

    EXPECT_EQ(Teksty(PrzygotujTabeleTowarow(Gdzie)), QStringList());
    EXPECT_EQ(Miejsca(f.Tabela()), 4);
    // After a success neither the set-aside old table nor the half-built new one may remain; the
    // failure test below expects the first of them to be kept.
    EXPECT_FALSE(fs::exists(f.dane / "Towary_.dbf"));
    EXPECT_FALSE(fs::exists(f.dane / "Towary.dbf.nowy"));
    // Read back by a separate reader rather than by the engine that wrote the file. Numbers arrive
    // as text with the decimals of their field, so "12.3400" proves the new width as well as the
    // value.
    const QJsonArray r = CzytajPrzezDbfread(f.Tabela());
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].toObject()["KOD"].toString(), "7");
    EXPECT_EQ(r[0].toObject()["TOWAR1"].toString(), QStringLiteral("Młotek"));
    EXPECT_EQ(r[0].toObject()["JEDN_NETT1"].toString(), "12.3400");
    EXPECT_EQ(r[0].toObject()["JEDN_NETT2"].toString(), "5.6000");
    EXPECT_EQ(r[0].toObject()["STAN"].toString(), "3.5000");
    EXPECT_EQ(r[0].toObject()["ZAKUP"].toString(), "8.1000");
    EXPECT_EQ(r[1].toObject()["TOWAR2"].toString(), "ocynk");
    EXPECT_EQ(r[1].toObject()["JEDN_NETT1"].toString(), "0.0500");
    EXPECT_EQ(r[1].toObject()["STAN"].toString(), "-2.2500");
    // exactly, not through a double
    xb::Tabela t = f.Otworz();
    ASSERT_TRUE(t.szukaj(2LL));
    EXPECT_EQ(t.pieniadze("JEDN_NETT2"), *Money::parse("123456789.99"));
    t.zamknij();
    // The highest code, not that of the last record, which is 2.
    EXPECT_EQ(OstatniTowar(), 7);

    const QStringList log = WpisyLogu();
    // Whole entries are compared, so a count of 1 says both that the wording is exact and that the
    // conversion was logged a single time.
    EXPECT_EQ(log.count(QStringLiteral("Modyfikacja pliku Towary.dbf|Ceny jednostkowe z 4|miejscami dziesiętnymi")), 1)
        << log.join('\n').toStdString();
    EXPECT_EQ(log.count(QStringLiteral("|Indeksowanie pliku towarów|") + Gdzie), 1);

    // once: a second preparation finds nothing to do
    const std::string po = Bajty(f.Tabela());
    EXPECT_EQ(Teksty(PrzygotujTabeleTowarow(QStringLiteral("podczas dodawania do kartoteki"))), QStringList());
    EXPECT_EQ(Bajty(f.Tabela()), po);
    EXPECT_EQ(WpisyLogu().count(QStringLiteral("Modyfikacja pliku Towary.dbf|Ceny jednostkowe z 4|miejscami dziesiętnymi")),
              1);
}

// One call is tried twice: while a second process holds the table, where it must refuse and change
// nothing, and after that process has gone, where it must convert.
TEST(towary_ulepszenie, TableOpenOnAnotherWorkstationIsLeftAsItWas)
{
    FolderyTowarow f;
    StaraTabela(f.Tabela(), 12, {{1, "Klej", "", "", "T", "9.99"}});
    // the fields and the records; the engine keeps its own marks in the first 32 bytes
    const auto tresc = [&] { return Bajty(f.Tabela()).substr(32); };
    const std::string przed = tresc();

    QProcess drugi;
    drugi.start(Pomocnik(), {"trzymaj", Q(f.dane), Q(f.tmp / "trzyma"), Q(f.tmp / "koniec")});
    // The helper creates this marker after opening the table. Without the wait the preparation
    // could run before the table is held, and would then convert it. The helper itself gives up
    // after about 30 seconds, so the checks up to the "koniec" marker have to fit in that time.
    ASSERT_TRUE(Czekaj(f.tmp / "trzyma"));
    EXPECT_EQ(Teksty(PrzygotujTabeleTowarow(Gdzie)),
              QStringList{QStringLiteral("Niezbędna jest modernizacja pliku TOWARY.DBF. Wszyscy inni użytkownicy "
                                         "powinni opuścić program.")});
    EXPECT_EQ(tresc(), przed);
    EXPECT_EQ(Miejsca(f.Tabela()), 2);
    EXPECT_FALSE(fs::exists(f.dane / "Towary_.dbf"));
    // the window opens on the old table
    xb::Tabela t = f.Otworz("TOWAR1");
    EXPECT_EQ(t.pieniadze("JEDN_NETT1"), *Money::parse("9.99"));
    // This handle has to go as well, since the conversion below needs the table free of other
    // users.
    t.zamknij();

    std::ofstream{f.tmp / "koniec"};
    // The helper releases the table as it exits, not when the marker appears, so the next
    // preparation has to wait for the end of the process.
    ASSERT_TRUE(drugi.waitForFinished(60000));
    EXPECT_EQ(Teksty(PrzygotujTabeleTowarow(Gdzie)), QStringList());
    EXPECT_EQ(Miejsca(f.Tabela()), 4);
}

TEST(towary_ulepszenie, FailedAppendLeavesTheOldTableWhole)
{
    FolderyTowarow f;
    // fits two decimals in 20 places, not four in the new field
    StaraTabela(f.Tabela(), 20, {{1, "Zwykły", "", "", "T", "1.50"}, {2, "Ogromny", "", "", "T", "123456789012345.67"}});
    const std::string przed = Bajty(f.Tabela());

    KomunikatyKroku k;
    // Called directly instead of through PrzygotujTabeleTowarow, so that the outcome itself can be
    // checked and not just the message. The record that fits stands before the one that doesn't,
    // so the failure isn't simply that of the first record.
    EXPECT_EQ(UlepszTowary(f.dane, Gdzie, k), UlepszenieTowarow::Nieudane);
    EXPECT_EQ(Teksty(k), QStringList{QStringLiteral("Błąd konwersji pliku Towary_.dbf")});
    // The whole file is compared here, header included, unlike in the test with the second
    // workstation, which leaves out the first 32 bytes.
    EXPECT_EQ(Bajty(f.Tabela()), przed);
    // kept for recovery, and nothing half-made beside it
    EXPECT_EQ(Bajty(f.dane / "Towary_.dbf"), przed);
    EXPECT_FALSE(fs::exists(f.dane / "Towary.dbf.nowy"));
    EXPECT_EQ(CzytajPrzezDbfread(f.Tabela()).size(), 2);
}

// ---- Codes, edits, deletion ----------------------------------------------------------

TEST(towary_kody, NextCodeIsAboveTheCounterAndEveryCodeInTheTable)
{
    // The rule is one more than the larger of the counter and the highest code in the table. That
    // highest code is 7, so a missing, stale or unreadable counter gives 8, while a counter of 20
    // gives 21.
    const struct {
        const char* opis;
        const char* licznik;  // nullptr: no file
        int64_t kod;
    } przypadki[] = {{"no counter", nullptr, 8},  {"stale counter", "3", 8}, {"not a number", "abc", 8},
                     {"empty counter", "", 8},    {"counter ahead", "20", 21}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // New folders for each case, so that neither the counter nor the record added by the
        // previous case carries over.
        FolderyTowarow f;
        // The highest code sits in the middle. Taking the last record would give 3 and counting
        // the records would give 4, so just a real search for the maximum yields 8.
        f.Dodaj({{1, "A"}, {7, "B"}, {2, "C"}});
        if (p.licznik) std::ofstream(f.dane / "OstTowar.txt") << p.licznik;
        xb::Tabela t = f.Otworz("TOWAR1");
        t.ustawFiltr(FiltrTowarow(QStringLiteral("U"), QString()));  // hides every record
        BuforPozycji b = NowyTowar(true, false, QDate(2026, 5, 1));
        b.Towar1 = QStringLiteral("Nowa usługa");
        EXPECT_EQ(DodajTowar(t, b), p.kod);
        // The counter file is brought up to the new code even when it was missing or unreadable,
        // and the table is left standing on the added record, as the next check shows.
        EXPECT_EQ(OstatniTowar(), p.kod);
        EXPECT_EQ(t.calkowita("KOD"), p.kod);
    }
}

TEST(towary_dane, NewRecordStartValues)
{
    // The dates sit on both sides of the rate change: 1 January 2011 still gives 22, the day after
    // gives 23. The exempt case gives "zw" at a date that would otherwise give 23.
    const struct {
        bool uslugi, zwolniony;
        QDate dzis;
        const char *rodzaj, *vat;
    } przypadki[] = {{false, false, QDate(2026, 1, 2), "T", "23"},
                     {true, false, QDate(2011, 1, 2), "U", "23"},
                     {false, false, QDate(2011, 1, 1), "T", "22"},
                     {true, true, QDate(2026, 1, 2), "U", "zw"}};
    for (const auto& p : przypadki) {
        const BuforPozycji b = NowyTowar(p.uslugi, p.zwolniony, p.dzis);
        EXPECT_EQ(b.Rodzaj, QString::fromLatin1(p.rodzaj));
        EXPECT_EQ(b.VAT, QString::fromLatin1(p.vat));
        EXPECT_EQ(b.KodJPK, "K_19");
        EXPECT_TRUE(b.Netto1.zero() && b.Netto2.zero() && b.Zakup.zero());
        EXPECT_EQ(b.Stan, 0);
        EXPECT_FALSE(b.ESI);
    }
    // 10.0001 * 1.23 = 12.300123, rounded to four places 12.3001. An exempt rate adds nothing, and
    // with the last argument true the price comes back as it was, even at 23.
    EXPECT_EQ(CenaBrutto(*Money::parse("10.0001"), "23", false), *Money::parse("12.3001"));
    EXPECT_EQ(CenaBrutto(*Money::parse("10"), "zw", false), *Money::parse("10"));
    EXPECT_EQ(CenaBrutto(*Money::parse("10"), "23", true), *Money::parse("10"));
}

// Three states meet here: the record as first read (przed), the record on disk after someone
// else's change, and the edited copy (po). A field is written when po differs from przed; what is
// on disk in the other fields stays.
TEST(towary_popraw, WritesOnlyTheChangedFieldsOnTheRecordAsItIsNow)
{
    FolderyTowarow f;
    f.Dodaj({{4, "Wiertło", "", "", "T", "1.2345", "2", "23", 5, "0.5"}});
    xb::Tabela t = f.Otworz();
    ASSERT_TRUE(t.szukaj(4LL));
    // Kept because the edit and the deletion below address the record by its number, wherever the
    // table happens to stand.
    const uint32_t rekord = t.numerRekordu();
    const BuforPozycji przed = CzytajTowar(t);
    {
        // another workstation posts a sale meanwhile
        xb::Tabela inna = f.Otworz();
        ASSERT_TRUE(inna.szukaj(4LL));
        inna.edytuj();
        // The stock drops from 5 to 2 after przed was read, so przed and po both still say 5.
        // Writing the full buffer back would undo the sale.
        inna.ustawLiczbe("STAN", 2);
        inna.zatwierdz();
    }
    BuforPozycji po = przed;
    po.Towar1 = QStringLiteral("Wiertło HSS");
    po.Netto1 = *Money::parse("1.23");  // as the editor showed it with two places
    po.Zakup = *Money::parse("0.75");
    // The last argument is the number of places the editor shows. 1.2345 shown with two places is
    // 1.23, so that price counts as untouched and keeps its four decimals. The purchase price
    // really moved, from 0.5 to 0.75, and is written.
    EXPECT_EQ(PoprawTowar(t, rekord, przed, po, 2), (QStringList{"TOWAR1", "ZAKUP"}));
    const QJsonObject r = CzytajPrzezDbfread(f.Tabela())[0].toObject();
    EXPECT_EQ(r["TOWAR1"].toString(), QStringLiteral("Wiertło HSS"));
    EXPECT_EQ(r["STAN"].toString(), "2.0000");
    EXPECT_EQ(r["JEDN_NETT1"].toString(), "1.2345");
    EXPECT_EQ(r["ZAKUP"].toString(), "0.7500");

    // a value too large for its field: an error, nothing written
    BuforPozycji duzo = CzytajTowar(t);
    // A new snapshot taken before duzo is altered; przed is out of date by now and would make the
    // saved name and price look like fresh changes.
    const BuforPozycji teraz = duzo;
    duzo.Towar1 = QStringLiteral("Inna nazwa");
    // The name would fit and the stock would not. Changing both shows that the edit is refused as
    // a whole, with the name left unwritten too.
    duzo.Stan = 1e15;
    EXPECT_THROW(PoprawTowar(t, rekord, teraz, duzo, 2), xb::BladWartosci);
    EXPECT_EQ(CzytajPrzezDbfread(f.Tabela())[0].toObject()["TOWAR1"].toString(), QStringLiteral("Wiertło HSS"));

    // The log entry checked below names the record as last saved, so the refused "Inna nazwa" must
    // not turn up there.
    UsunTowar(t, rekord);
    EXPECT_EQ(CzytajPrzezDbfread(f.Tabela()).size(), 0);
    EXPECT_TRUE(WpisyLogu().contains(QStringLiteral("|Usunięto z kartoteki towar/usługę:|Wiertło HSS")));
}

TEST(towary_dane, ColumnLayoutFile)
{
    FolderyTowarow f;
    const fs::path plik = f.roboczy / "TowaryCol.dat";
    // A missing file gives an empty map, the same answer as a damaged one, so the caller has a
    // single case to handle.
    EXPECT_TRUE(CzytajKolumnyTowarow(plik).empty());
    ASSERT_TRUE(ZapiszKolumnyTowarow(plik, {{"TOWAR1", 310}, {"STAN", 80}}));
    // The lines come out in key order, STAN before TOWAR1, not in the order given above, and each
    // ends with CR LF.
    EXPECT_EQ(Bajty(plik), "STAN=80\r\nTOWAR1=310\r\n");
    EXPECT_EQ(CzytajKolumnyTowarow(plik), (std::map<QString, int>{{"TOWAR1", 310}, {"STAN", 80}}));
    // One bad line discards the whole file: in the last case STAN=80 is valid by itself, yet
    // nothing is returned. Widths of 0 and 99999 are out of range, while 80 and 310 were accepted
    // above.
    for (const char* zly : {"TOWAR1=abc\r\n", "NIEZNANA=10\r\n", "TOWAR1=0\r\n", "TOWAR1=99999\r\n", "\x01\x02\x03",
                            "STAN=80\r\nbez znaku\r\n"}) {
        // Binary mode keeps the line ends exactly as listed, and the temporary stream closes at
        // the end of the statement, so the text is on disk before it is read.
        std::ofstream(plik, std::ios::binary) << zly;
        EXPECT_TRUE(CzytajKolumnyTowarow(plik).empty()) << zly;
    }
}

// ---- CSV -----------------------------------------------------------------------------

TEST(towary_csv, EqualsTheGoldenFileAndReadsBackThroughPythonCsv)
{
    FolderyTowarow f;
    // The names hold what CSV has to quote, commas and double quotes, along with Polish letters.
    // Record 2 is a service and must be dropped by the filter; the stocks cover positive, zero and
    // negative.
    f.Dodaj({{3, "Kabel \"mocny\", 3m", "", "", "T", "12.5", "0", "23", 10.25, "7.3333", "m", "K_19"},
             {1, "Łopata", "trzonek", "", "T", "45", "40.1234", "8", 0, "30", "szt"},
             {2, "Usługa, montaż", "", "", "U", "100", "0", "zw", 0, "0", "godz"},
             {5, "ąęśćżźńół ĄĘŚĆŻŹŃÓŁ", "", "", "T", "0.01", "0", "5", -1.5, "0", "kg"}});
    xb::Tabela t = f.Otworz("TOWAR1");
    t.ustawFiltr(FiltrTowarow(QStringLiteral("T"), QString()));
    const fs::path plik = f.roboczy / "Towary.csv";
    // The export follows the handle it is given, its tag and its filter, so the records leave in
    // the order 5, 3, 1.
    ZapiszCSVTowarow(t, plik);
    const std::string wzor = Bajty(fs::path(TOWARY_WZORCE) / "towary.csv");
    // Without this an absent golden file, read as empty, would agree with an empty export.
    ASSERT_FALSE(wzor.empty());
    EXPECT_EQ(Bajty(plik), wzor);

    QProcess p;
    // The second check uses a foreign CSV parser: newline='' leaves the line ends to the csv
    // module, and the rows return as JSON so that quotes and commas in them survive the trip.
    p.start(QStringLiteral(TESSAVO_PYTHON),
            {"-c",
             "import csv,json,sys\n"
             "with open(sys.argv[1], newline='', encoding='utf-8') as f: print(json.dumps(list(csv.reader(f))))",
             Q(plik)});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonArray wiersze = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    ASSERT_EQ(wiersze.size(), 3);
    // in the window's order: the name tag, Polish letters after their Latin ones
    EXPECT_EQ(wiersze[0].toArray()[1].toString(), QStringLiteral("ąęśćżźńół ĄĘŚĆŻŹŃÓŁ"));
    EXPECT_EQ(wiersze[1].toArray()[1].toString(), QStringLiteral("Kabel \"mocny\", 3m"));
    EXPECT_EQ(wiersze[2].toArray()[1].toString(), QStringLiteral("Łopata"));
    // Still 16 columns although the name contains a comma, so the quoting worked.
    EXPECT_EQ(wiersze[1].toArray().size(), 16);
    EXPECT_EQ(wiersze[1].toArray()[0].toString(), "3");
    EXPECT_EQ(wiersze[1].toArray()[6].toString(), "12.5000");
    EXPECT_EQ(wiersze[1].toArray()[10].toString(), "F");
    EXPECT_EQ(wiersze[1].toArray()[11].toString(), "10.2500");
}

// ---- The stocktaking sheet -------------------------------------------------------------

namespace {

// Five records of which three belong on the sheet: the service is left out, and so is the record
// with an empty kind. Farba has its second name line empty and its third filled, which must give
// one space in the joined name; " worek " must lose its outer spaces.
void TowaryArkusza(const FolderyTowarow& f)
{
    f.Dodaj({{1, "Gwoździe", "100 mm", "", "T", "1", "0", "23", 12, "0.25", "kg"},
             {2, "Montaż", "", "", "U", "80", "0", "23", 0, "0", "godz"},
             {3, "Farba", "", "biała", "T", "30", "0", "23", 2.5, "19.99", "l"},
             {4, "Bez rodzaju", "", "", "", "1", "0", "23", 9, "9"},
             {5, "Cement", "", "", "T", "20", "0", "23", 40, "15.5", " worek "}});
}

// Rows and columns count from zero here, so row 10, column 5 is the cell F11 of the spreadsheet.
QString Tekst(const QJsonObject& a, int w, int k) { return KomorkaXls(a, w, k)["wartosc"].toString(); }
double Liczba(const QJsonObject& a, int w, int k) { return KomorkaXls(a, w, k)["wartosc"].toString().toDouble(); }

}  // namespace

TEST(towary_arkusz, XlrdReadsTextsFormatsAndOnlyTheGoods)
{
    FolderyTowarow f;
    TowaryArkusza(f);
    xb::Tabela t = f.Otworz("TOWAR1");
    // The key is found although it is written in lower case. It also puts the table on the second
    // of the three goods, so the position check after ArkuszSpisu would notice a table left at its
    // start or end.
    ASSERT_TRUE(t.szukaj(std::string("farba")));
    const uint32_t pozycja = t.numerRekordu();
    tessavo::xls::Skoroszyt s;
    EXPECT_EQ(ArkuszSpisu(s, t, QDateTime(QDate(2026, 3, 9), QTime(7, 5, 30))), 3);
    EXPECT_EQ(t.numerRekordu(), pozycja);
    const fs::path plik = f.roboczy / "ArkuszSpisu.xls";
    s.zapisz(plik);

    const QJsonObject k = CzytajXls(plik);
    EXPECT_EQ(k["ostrzezenia"].toArray(), QJsonArray());
    const QJsonObject a = k["arkusze"].toArray()[0].toObject();
    EXPECT_EQ(Tekst(a, 0, 1), "Arkusz spisu z natury");
    const QJsonObject tytul = KomorkaXls(a, 0, 1)["styl"].toObject();
    EXPECT_EQ(tytul["rozmiar"].toDouble(), 15);
    EXPECT_TRUE(tytul["pogrubiona"].toBool());
    EXPECT_EQ(a["wiersze"].toObject()["0"].toObject()["wysokosc"].toDouble(), 25);

    const char* etykiety[] = {"Numer arkusza spisowego:", "Spis na dzień:", "Spis rozpoczęto dnia:", "o godzinie:",
                              "Spis zakończono dnia:", "o godzinie:"};
    // Six labels in column 1, rows 2 to 7, each with its value beside it in column 2.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Tekst(a, 2 + i, 1), QString::fromUtf8(etykiety[i]));
        const QJsonObject e = KomorkaXls(a, 2 + i, 1)["styl"].toObject();
        EXPECT_TRUE(e["kursywa"].toBool());
        EXPECT_EQ(e["rozmiar"].toDouble(), 9);
        EXPECT_EQ(e["poziomo"].toInt(), 3);  // right
        EXPECT_TRUE(KomorkaXls(a, 2 + i, 2)["styl"].toObject()["pogrubiona"].toBool());
    }
    EXPECT_EQ(Tekst(a, 2, 2), "0001");
    EXPECT_EQ(KomorkaXls(a, 3, 2)["rodzaj"].toString(), "data");
    // The date is stored as a serial number and becomes a date through the cell's format, so both
    // are checked.
    EXPECT_EQ(Liczba(a, 3, 2), tessavo::xls::NumerDaty(2026, 3, 9));
    EXPECT_EQ(KomorkaXls(a, 3, 2)["styl"].toObject()["format"].toString(), "dd.mm.yyyy");
    // The time is text cut to minutes: 7:05:30 gives "07:05". The start and the end of the
    // stocktaking both get the one moment passed in.
    EXPECT_EQ(Tekst(a, 5, 2), "07:05");
    EXPECT_EQ(Tekst(a, 7, 2), "07:05");
    EXPECT_EQ(Tekst(a, 2, 4), "Komisja spisowa:");
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(Tekst(a, 2 + i, 5), QString::number(i) + '.');

    const struct {
        const char* tytul;
        double szerokosc;
    } kolumny[] = {{"Lp", 3}, {"Nazwa towaru", 38}, {"Ilość", 10}, {"jm.", 6}, {"Cena\njednost.", 10},
                   {"Wartość", 12}, {"Uwagi", 30}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Tekst(a, 9, i), QString::fromUtf8(kolumny[i].tytul));
        EXPECT_EQ(a["kolumny"].toObject()[QString::number(i)].toDouble(), kolumny[i].szerokosc);
        const QJsonObject st = KomorkaXls(a, 9, i)["styl"].toObject();
        EXPECT_EQ(st["wypelnienie"].toString(), "CCCCFF");
        EXPECT_TRUE(st["pogrubiona"].toBool());
        EXPECT_EQ(st["rozmiar"].toDouble(), 10);
        EXPECT_EQ(st["poziomo"].toInt(), 2);  // centred
        EXPECT_EQ(st["ramka"].toArray(), QJsonArray({1, 1, 1, 1}));
    }
    EXPECT_EQ(a["wiersze"].toObject()["9"].toObject()["wysokosc"].toDouble(), 25);

    // goods only, in the name order: Cement, Farba, Gwoździe
    const struct {
        const char* nazwa;
        double ilosc;
        const char* jm;
        double cena, wartosc;
    } towary[] = {{"Cement", 40, "worek", 15.5, 620}, {"Farba biała", 2.5, "l", 19.99, 2.5 * 19.99},
                  {"Gwoździe 100 mm", 12, "kg", 0.25, 3}};
    for (int i = 0; i < 3; ++i) {
        // Row 9 holds the column headings, so the goods begin at row 10 and are numbered from 1.
        const int w = 10 + i;
        EXPECT_EQ(Liczba(a, w, 0), i + 1);
        EXPECT_EQ(Tekst(a, w, 1), QString::fromUtf8(towary[i].nazwa));
        EXPECT_EQ(Liczba(a, w, 2), towary[i].ilosc);
        EXPECT_EQ(Tekst(a, w, 3), QString::fromUtf8(towary[i].jm));
        EXPECT_EQ(Liczba(a, w, 4), towary[i].cena);
        // The value is not rounded to two places: 2.5 * 19.99 stays 49.975.
        EXPECT_EQ(Liczba(a, w, 5), towary[i].wartosc);
        EXPECT_EQ(KomorkaXls(a, w, 6)["rodzaj"].toString(), "pusta");
        EXPECT_EQ(KomorkaXls(a, w, 1)["styl"].toObject()["rozmiar"].toDouble(), 9);
        EXPECT_EQ(KomorkaXls(a, w, 5)["styl"].toObject()["ramka"].toArray(), QJsonArray({1, 1, 1, 1}));
        EXPECT_EQ(a["wiersze"].toObject()[QString::number(w)].toObject()["wysokosc"].toDouble(), 25);
    }
    // The total stands directly under the last of the goods: 10 + 3 = 13.
    EXPECT_EQ(Tekst(a, 13, 4), "SUMA:");
    EXPECT_TRUE(KomorkaXls(a, 13, 5)["styl"].toObject()["pogrubiona"].toBool());
    // 620 + 49.975 + 3 = 672.975, compared with a small tolerance because the order of adding may
    // change the last bits.
    EXPECT_DOUBLE_EQ(Liczba(a, 13, 5), 620 + 2.5 * 19.99 + 3);
    EXPECT_EQ(Tekst(a, 15, 1), QStringLiteral("Spis zakończono na pozycji:"));
    EXPECT_EQ(Liczba(a, 15, 2), 3);
    EXPECT_EQ(Tekst(a, 17, 1), QStringLiteral("Podpisy członków zespołu spisowego:"));
    EXPECT_EQ(Tekst(a, 17, 5), QStringLiteral("Podpisy osób odpowiedzialnych materialnie:"));
    EXPECT_EQ(KomorkaXls(a, 17, 5)["styl"].toObject()["poziomo"].toInt(), 3);
    // The last filled row is 17, counted from zero, so five rows follow the goods: the total, a
    // gap, the closing position, a gap and the signatures. The test of a full sheet relies on
    // these five.
    EXPECT_EQ(a["wierszy"].toInt(), 18);
}

TEST(towary_arkusz, LibreOfficeKeepsTheFormulasAndTheirValues)
{
    if (!fs::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    FolderyTowarow f;
    TowaryArkusza(f);
    xb::Tabela t = f.Otworz("TOWAR1");
    tessavo::xls::Skoroszyt s;
    ArkuszSpisu(s, t, QDateTime(QDate(2026, 3, 9), QTime(7, 5)));
    s.zapisz(f.roboczy / "ArkuszSpisu.xls");

    QProcess lo;
    // A profile folder of its own keeps the conversion apart from the user's settings and from a
    // LibreOffice already running.
    lo.start(QStringLiteral("/usr/bin/soffice"),
             {QStringLiteral("--headless"), QStringLiteral("--norestore"),
              QStringLiteral("-env:UserInstallation=file://") + Q(f.roboczy / "lo"), QStringLiteral("--convert-to"),
              QStringLiteral("xlsx"), QStringLiteral("--outdir"), Q(f.roboczy / "kopia"), Q(f.roboczy / "ArkuszSpisu.xls")});
    ASSERT_TRUE(lo.waitForFinished(300000));
    ASSERT_EQ(lo.exitCode(), 0) << lo.readAllStandardError().toStdString();
    // every formula cell of the copy as "cell formula value"
    QProcess py;
    // The copy is a zip archive, so the script reads the sheet's XML directly and prints the cells
    // that hold a formula. Rounding to six places hides differences in the last bits.
    py.start(QStringLiteral(TESSAVO_PYTHON),
             {"-c",
              "import re,sys,zipfile\n"
              "x = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
              "for c in re.finditer(r'<c r=\"([A-Z]+[0-9]+)\"[^>]*>(.*?)</c>', x):\n"
              "    f = re.search(r'<f[^>]*>(.*?)</f>', c.group(2)); v = re.search(r'<v>(.*?)</v>', c.group(2))\n"
              "    if f: print(c.group(1), f.group(1), round(float(v.group(1)), 6))\n",
              Q(f.roboczy / "kopia" / "ArkuszSpisu.xlsx")});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QStringList formuly = QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The formulas use the spreadsheet's own numbering, one higher than the row indexes above:
    // goods in rows 11 to 13, the total in row 14.
    EXPECT_EQ(formuly, (QStringList{"F11 C11*E11 620.0", "F12 C12*E12 49.975", "F13 C13*E13 3.0",
                                    "F14 SUM(F11:F13) 672.975"}));
}

// ---- Two workstations on one data folder ------------------------------------------------

TEST(towary_procesy, StockPostingsAndNameEditsBothSurvive)
{
    FolderyTowarow f;
    f.Dodaj({{1, "Inny"}, {9, "Śrubokręt", "", "", "T", "10", "0", "23", 5}});
    // Done once before the helpers start, because they open the table directly and don't prepare
    // it themselves.
    PrzygotujTabeleTowarow(Gdzie);
    QProcess stan, nazwa;
    stan.start(Pomocnik(), {"stan", Q(f.dane), "9", "200"});
    // Started before the first helper is waited for, so that the two overlap. Each name edit
    // pauses 3 ms between its read and its write, which gives the stock postings room to fall in
    // between.
    nazwa.start(Pomocnik(), {"nazwa", Q(f.dane), "9", "50"});
    ASSERT_TRUE(stan.waitForFinished(300000));
    ASSERT_TRUE(nazwa.waitForFinished(300000));
    EXPECT_EQ(stan.exitCode(), 0) << stan.readAllStandardError().toStdString();
    EXPECT_EQ(nazwa.exitCode(), 0) << nazwa.readAllStandardError().toStdString();
    const QJsonArray r = CzytajPrzezDbfread(f.Tabela());
    ASSERT_EQ(r.size(), 2);
    // 5 at the start plus 200 postings of 1. A name edit that wrote back the stock it had read
    // would lose some of them. The name ends at 49 because the helper counts its 50 edits from 0.
    EXPECT_EQ(r[1].toObject()["STAN"].toString(), "205.0000");
    EXPECT_EQ(r[1].toObject()["TOWAR1"].toString(), "Nazwa 49");
}

TEST(towary_procesy, AdditionsOnTwoWorkstationsGetDistinctCodes)
{
    // The empty text leaves the counter as the preparation left it; "2" puts it below the highest
    // code in the table, 3, so adding from the counter alone would repeat a code.
    for (const char* licznik : {"", "2"}) {
        SCOPED_TRACE(*licznik ? "stale OstTowar.txt" : "current OstTowar.txt");
        FolderyTowarow f;
        f.Dodaj({{1, "A"}, {2, "B"}, {3, "C"}});
        PrzygotujTabeleTowarow(Gdzie);
        if (*licznik) std::ofstream(f.dane / "OstTowar.txt", std::ios::trunc) << licznik;
        QProcess a, b;
        a.start(Pomocnik(), {"dodaj", Q(f.dane), "50", "pierwszy"});
        b.start(Pomocnik(), {"dodaj", Q(f.dane), "50", "drugi"});
        ASSERT_TRUE(a.waitForFinished(300000));
        ASSERT_TRUE(b.waitForFinished(300000));
        EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
        EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
        std::set<QString> kody;
        const QJsonArray r = CzytajPrzezDbfread(f.Tabela());
        for (const auto& w : r) kody.insert(w.toObject()["KOD"].toString());
        EXPECT_EQ(r.size(), 103);
        // 3 records and twice 50 additions. The set drops repeated codes, so its size equals the
        // number of records just when each code is different; the counter at 103 then shows that
        // none was skipped.
        EXPECT_EQ(kody.size(), 103u);
        EXPECT_EQ(OstatniTowar(), 103);
    }
}

TEST(towary_arkusz, MoreGoodsThanOneSheetHoldsWriteNothing)
{
    FolderyTowarow f;
    xb::Tabela::utworz(f.Tabela(), xb::ukladTowarow());
    {
        // Opened by path with no tags and filled with two fields per record, since the test needs
        // the number of goods and not their contents. The block ends the exclusive handle before
        // the shared one is opened.
        xb::Tabela t = xb::Tabela::otworzPlik(f.Tabela(), xb::Tryb::Wylaczny);
        // one more than the rows left below the header and above the totals
        for (int i = 0; i < 65536 - 10 - 5 + 1; ++i) {
            t.dopisz();
            t.ustawCalkowita("KOD", i + 1);
            t.ustawTekst("RODZAJ", "T");
            t.zatwierdz();
        }
    }
    xb::Tabela t = xb::Tabela::otworzPlik(f.Tabela(), xb::Tryb::Wspolny);
    tessavo::xls::Skoroszyt s;
    EXPECT_THROW(ArkuszSpisu(s, t, QDateTime::currentDateTime()), ZaDuzoTowarow);
    // The refusal comes before a sheet is added, so the caller's workbook stays empty.
    EXPECT_EQ(s.liczbaArkuszy(), 0u);
    // a service fewer: it fits
    t.idzDo(1);
    t.edytuj();
    t.ustawTekst("RODZAJ", "U");
    t.zatwierdz();
    tessavo::xls::Skoroszyt pelny;
    // An xls sheet has 65536 rows: 10 go to the header and 5 to the total and what follows it,
    // which leaves 65521 for goods. This count fills the sheet to its last row.
    EXPECT_EQ(ArkuszSpisu(pelny, t, QDateTime::currentDateTime()), 65521);
}
