// Copying days of the register into another month or year and the entry typed
// in by hand, on fresh data folders; the copies read back by python3-dbfread.
#include "KatalogiRejestru.h"
#include "KopiowanieDokumentow.h"
#include "Procesy.h"
#include "Rejestr.h"

#include "Globalne.h"
#include "Katalogi.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Tabele.h"
#include "WpisDokumentu.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "Xbase.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid amount. Both separators
// are passed in: "12,3456" and "12.3456" give equal values in the receipt test.
Money M(const char* t) { return *Money::parse(t); }

// A copy into `miesiac` of `rok`, numbered from `pierwszyNumer`, of every day.
ParametryKopiowania DoMiesiaca(int miesiac, int rok, int64_t pierwszyNumer)
{
    // Only three fields are set. A test that wants a day range or the last-day option changes the
    // returned value before the call. The first copy takes PierwszyNumer and the next ones follow
    // it, so 10 with three copies gives 10, 11 and 12.
    ParametryKopiowania p;
    p.Miesiac = miesiac;
    p.Rok = rok;
    p.PierwszyNumer = pierwszyNumer;
    return p;
}

// One seeded document. Its header goes to N_reje, `pozycji` rows go to P_reje and, when `jpk` is
// set, one row goes to JpkFA. Zasiej turns it into table rows and Widok takes the keys from it.
struct Zrodlo {
    int64_t klucz;
    int dzien;
    // A receipt has numer 0 and its own number in numerpar. An ordinary document may carry both,
    // like the one of the 15th with 2 and 7, and its copy keeps numerpar while numer is given
    // anew.
    int64_t numer, numerpar;
    // "KOR" marks a correcting document, which copying leaves out just as it does one with numer
    // 0. That is why three of the five March documents are copied.
    const char* uwagi;
    const char* nazwa;
    const char* netto23;
    const char* zaplacono;
    // Drives the loop in Zasiej. The counts 2, 1 and 3 of the copied documents differ, so items
    // attached to the wrong copy show up in Liczba.
    int pozycji;
    bool jpk;
};

// March 2024: the 30th, a receipt (NUMER 0) and a correcting document.
const Zrodlo Marzec[] = {
    {301000001, 1, 1, 0, "", "Zakład Łąkowy", "100.00", "123.00", 2, true},
    {315000002, 15, 2, 7, "", "  Piekarnia Żak", "-0.05", "0.00", 1, false},
    {320000003, 20, 0, 3, "", "Paragon", "10.00", "0.00", 1, false},
    {325000004, 25, 3, 0, "KOR", "Korekta", "-10.00", "0.00", 1, false},
    {330000005, 30, 4, 0, "", "Sklep Bławatek", "50.00", "10.00", 3, false},
};

// Each test starts with the five March documents in the 2024 tables. Zasiej writes through the
// same ZapiszDokument the tests link with, while Naglowki and Liczba read the tables back row by
// row, so expectations rest on what is stored and not only on the returned WynikKopiowania.
class kopiowanie : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because Zasiej works with u, dane and program, which
        // come from the base class.
        KatalogiRejestru::SetUp();
        Zasiej(2024, 3, Marzec);
    }

    fs::path Plik(const std::string& n) const { return dane / n; }

    // Can be called again for a year that already has rows: the day 0 test adds a sixth header
    // behind March's five. The array size is deduced, so a one-element array works as well as
    // Marzec.
    template <size_t N>
    void Zasiej(int rok, int miesiac, const Zrodlo (&wpisy)[N])
    {
        PrzygotujTabeleRoku(rok);
        // One lock is taken after the tables are in place and held until the last document is
        // written; ZapiszDokument receives it as an argument.
        BlokadaRejestru b(u, rok);
        for (const Zrodlo& w : wpisy) {
            ZapisDokumentu z;
            for (int i = 0; i < w.pozycji; ++i)
                z.Pozycje.push_back([i, &w](xb::Tabela& t) {
                    t.ustawTekst("TOWAR1", std::string(w.nazwa) + " " + std::to_string(i));
                    // The quantity changes with the row (1.5, 2.5, 3.5 for three items), so the
                    // dbfread comparison notices items that are swapped, missing or doubled.
                    t.ustawLiczbe("ILOSC", 1.5 + i);
                    // A negative amount in the fourth decimal place: rounding to two places on the
                    // way to the copy would lose both the digit and the sign.
                    t.ustawPieniadze("C_JEDN_NET", M("-0.0001"));
                    t.ustawLiczbe("UPUST", -2.5);
                });
            if (w.jpk) z.Jpk.push_back([](xb::Tabela& t) { t.ustawTekst("P_22B", "1234"); });
            // Everything is captured by reference, which holds because ZapiszDokument is called in
            // the same pass of the loop, while w, rok and miesiac are still alive.
            z.Naglowek = [&](xb::Tabela& t) {
                t.ustawCalkowita("NUMER", w.numer);
                t.ustawCalkowita("NUMERPAR", w.numerpar);
                t.ustawTekst("NUMERFAKT", "FV/" + std::to_string(w.numer));
                t.ustawCalkowita("MIESIAC", miesiac);
                t.ustawCalkowita("DZIEN", w.dzien);
                // Day 0 makes no valid date, so the sale date falls back to the 1st. The day 0
                // test relies on it: DZIEN stays 0 while DATASPRZ is 20240301.
                t.ustawDate("DATASPRZ", xb::Data{rok, miesiac, std::max(w.dzien, 1)});
                t.ustawTekst("UWAGI", w.uwagi);
                t.ustawTekst("NAZWA1", w.nazwa);
                t.ustawPieniadze("NETTO_23", M(w.netto23));
                t.ustawPieniadze("ZAPLACONO", M(w.zaplacono));
                t.ustawCalkowita("TERMIN", 14);
                // Only the document of the 15th gets these. Its copy is the second one, which is
                // why the fidelity test looks at w.Klucze[1].
                if (w.klucz == 315000002) {
                    // values a copy through text would bend
                    t.ustawPieniadze("OSTATWPLAT", M("-0.0500"));
                    t.ustawPieniadze("D_BRUTTO", M("-123.4567"));
                    t.ustawTekst("DOPIS1", "   wcięty, z przecinkiem \"i cudzysłowem\"");
                    t.ustawTekst("KOMENTARZ", "Zażółć gęślą jaźń; 50%");
                    t.ustawLogiczna("P_16", true);
                    t.ustawTekst("KODYGTU", "0100000000000");
                    t.ustawTekst("WALUTA", "EUR");
                }
            };
            ZapiszDokument(u, b, w.klucz, z);
        }
    }

    // The year's tables from the templates, as posting makes them.
    void PrzygotujTabeleRoku(int rok)
    {
        // The last two digits of the year name the tables, so 2024 gives N_reje24.dbf. Naglowki
        // builds its file name by the same rule.
        const std::string yy = std::to_string(rok % 100);
        const auto wzor = [&](const char* n) { return tessavo::pliki::rozwiaz(program / n); };
        // Each of the three tables gets its own template, tag set and index function. Calling this
        // for a year already prepared leaves its rows in place, which repeated seeding depends on.
        PrzygotujTabele(Plik("N_reje" + yy + ".dbf"), wzor("Rejestr"), QStringLiteral("t"), xb::tagiRejestru(),
                        IndeksujRejestr);
        PrzygotujTabele(Plik("P_reje" + yy + ".dbf"), wzor("Pozycje"), QStringLiteral("t"),
                        xb::tagiPozycjiRejestru(), IndeksujPozycjeRejestru);
        PrzygotujTabele(Plik("JpkFA" + yy + ".dbf"), wzor("JpkFA"), QStringLiteral("t"), xb::tagiJpkFA(),
                        IndeksujJpkFA);
    }

    // The keys of all five documents, with the receipt and the correction among them, so that it
    // is KopiujDokumenty that has to leave those two out. Their order is the order in which the
    // copies are numbered.
    std::vector<int64_t> Widok() const
    {
        std::vector<int64_t> k;
        for (const Zrodlo& w : Marzec) k.push_back(w.klucz);
        return k;
    }

    struct Naglowek {
        int64_t klucz, numer, numerpar;
        int miesiac, dzien;
        std::string numerfakt, nazwa, datasprz;
        Money netto23, zaplacono;
    };
    // The table is opened without a tag, so rows come in the order they were written. Tests index
    // into the result on that basis: the seeded 2024 headers are at 0 to 4 and the first copy into
    // 2024 is at 5.
    std::vector<Naglowek> Naglowki(int rok) const
    {
        std::vector<Naglowek> w;
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje" + std::to_string(rok % 100) + ".dbf"));
        // An empty date is turned into an empty string before tekst() is asked for.
        for (t.pierwszy(); !t.eof(); t.nastepny())
            w.push_back({t.calkowita("KLUCZ"), t.calkowita("NUMER"), t.calkowita("NUMERPAR"),
                         int(t.calkowita("MIESIAC")), int(t.calkowita("DZIEN")), t.tekst("NUMERFAKT"),
                         t.tekst("NAZWA1"), t.data("DATASPRZ").pusta() ? "" : t.data("DATASPRZ").tekst(),
                         t.pieniadze("NETTO_23"), t.pieniadze("ZAPLACONO")});
        return w;
    }
    // Counts the rows belonging to one header, linked by DO_KLUCZ to the header's KLUCZ. Two
    // documents sharing a key would have their rows added together here, which is how the
    // concurrent test notices a clash.
    int Liczba(const std::string& n, int64_t klucz) const
    {
        // A table that was not created counts as having no rows, so a caller gets 0 instead of an
        // error from opening it.
        if (!fs::exists(Plik(n))) return 0;
        xb::Tabela t = xb::Tabela::otworzPlik(Plik(n));
        int ile = 0;
        for (t.pierwszy(); !t.eof(); t.nastepny())
            if (t.calkowita("DO_KLUCZ") == klucz) ++ile;
        return ile;
    }

    // A fixed moment makes the keys predictable. They are built as month, day, hour, minute and
    // second: 2 April, 09:07:03 gives 402090703. The year is not part of the key, so the same
    // moment in 2025 leads to the same number.
    const QDateTime chwila{QDate(2024, 4, 2), QTime(9, 7, 3)};
};

TEST_F(kopiowanie, kopiowanieMarcaDoLutegoRokuPrzestepnego)
{
    // The target is a leap-year February, so the document of the 30th has to move to the 29th.
    ParametryKopiowania p = DoMiesiaca(2, 2024, 10);
    const WynikKopiowania w = KopiujDokumenty(u, 2024, Widok(), p, chwila);
    ASSERT_EQ(w.Klucze.size(), 3u);
    EXPECT_TRUE(w.Bledy.isEmpty());
    // keys of today and now, one up each
    EXPECT_EQ(w.Klucze, (std::vector<int64_t>{402090703, 402090704, 402090705}));
    const auto n = Naglowki(2024);
    // Five seeded headers and three copies, all in the one 2024 table.
    ASSERT_EQ(n.size(), 8u);
    // The rows follow the order of the copies. Number and day are the new ones, NUMERPAR and the
    // amounts come from the source, and the last two columns count the rows in P_reje24 and
    // JpkFA24.
    struct Oczekiwany {
        int64_t numer, numerpar;
        int dzien;
        const char* nazwa;
        const char* netto;
        const char* zaplacono;
        int pozycji, jpk;
    } oczekiwane[] = {
        {10, 0, 1, "Zakład Łąkowy", "100.00", "123.00", 2, 1},
        {11, 7, 15, "  Piekarnia Żak", "-0.05", "0.00", 1, 0},
        {12, 0, 29, "Sklep Bławatek", "50.00", "10.00", 3, 0},
    };
    for (size_t i = 0; i < 3; ++i) {
        // The copies stand behind the five seeded headers.
        const Naglowek& h = n[5 + i];
        const Oczekiwany& o = oczekiwane[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(h.klucz, w.Klucze[i]);
        EXPECT_EQ(h.numer, o.numer);
        EXPECT_EQ(h.numerpar, o.numerpar);
        EXPECT_EQ(h.miesiac, 2);
        EXPECT_EQ(h.dzien, o.dzien);
        // The sale date is made from the target month and the adjusted day, so the third copy has
        // 20240229.
        EXPECT_EQ(h.datasprz, QDate(2024, 2, o.dzien).toString("yyyyMMdd").toStdString());
        // The sources have "FV/" and a number here; a copy starts without one.
        EXPECT_EQ(h.numerfakt, "");
        EXPECT_EQ(h.nazwa, o.nazwa);
        EXPECT_EQ(h.netto23, M(o.netto));
        EXPECT_EQ(h.zaplacono, M(o.zaplacono));
        EXPECT_EQ(Liczba("P_reje24.dbf", w.Klucze[i]), o.pozycji);
        EXPECT_EQ(Liczba("JpkFA24.dbf", w.Klucze[i]), o.jpk);
    }
    // the sources stay as they were
    EXPECT_EQ(n[0].numerfakt, "FV/1");
    // The items were duplicated under the new key, not moved: the first source still has its two.
    EXPECT_EQ(Liczba("P_reje24.dbf", 301000001), 2);
}

TEST_F(kopiowanie, naOstatniDzienIZakresDni)
{
    ParametryKopiowania p = DoMiesiaca(4, 2024, 20);
    // Days 2 to 30 leave out the document of the 1st. The 20th and the 25th are inside the range
    // but are a receipt and a correction, so two copies remain.
    p.OdDnia = 2;
    p.DoDnia = 30;
    p.NaOstatniDzien = true;
    const WynikKopiowania w = KopiujDokumenty(u, 2024, Widok(), p, chwila);
    ASSERT_EQ(w.Klucze.size(), 2u);
    const auto n = Naglowki(2024);
    // With NaOstatniDzien set, the 15th also lands on 30 April. The numbers still follow the
    // source order, 20 and then 21.
    EXPECT_EQ(n[5].dzien, 30);
    EXPECT_EQ(n[5].numer, 20);
    EXPECT_EQ(n[5].nazwa, "  Piekarnia Żak");
    EXPECT_EQ(n[6].dzien, 30);
    EXPECT_EQ(n[6].numer, 21);
}

// Day 0 has no date: told once, the copy keeps the source's sale date and the rest go on.
TEST_F(kopiowanie, dzienZeroZachowujeDateSprzedazy)
{
    // No items and no JPK row, only a header with day 0. The sale date Zasiej gives it is 1 March.
    const Zrodlo zero[] = {{300000009, 0, 9, 0, "", "Bez dnia", "1.00", "0.00", 0, false}};
    Zasiej(2024, 3, zero);
    ParametryKopiowania p = DoMiesiaca(5, 2024, 40);
    // The range has to start at 0, or the document without a day would be filtered out before its
    // date is looked at.
    p.OdDnia = 0;
    p.DoDnia = 1;
    const WynikKopiowania w = KopiujDokumenty(u, 2024, {301000001, 300000009}, p, chwila);
    ASSERT_EQ(w.Klucze.size(), 2u);
    // The whole list is compared, so a second message for the same document would fail the test.
    EXPECT_EQ(w.Bledy, QStringList{QStringLiteral("Błędny zapis w rejestrze. Proszę go usunąć.")});
    const auto n = Naglowki(2024);
    EXPECT_EQ(n.back().dzien, 0);
    EXPECT_EQ(n.back().datasprz, "20240301");
}

TEST_F(kopiowanie, zajetyNumerOdmawiaKopiiINicNiePisze)
{
    ParametryKopiowania p = DoMiesiaca(2, 2024, 10);
    KopiujDokumenty(u, 2024, {301000001}, p, chwila);   // number 10 taken in February
    // The run would need 9, 10 and 11. The first is free and only the second is taken, so a check
    // made document by document would already have written number 9 before refusing.
    p.PierwszyNumer = 9;
    const auto przed = Naglowki(2024).size();
    try {
        KopiujDokumenty(u, 2024, Widok(), p, chwila);
        FAIL() << "copied over a taken number";
    } catch (const OdmowaKopiowania& e) {
        const QString t = QString::fromStdString(e.what());
        EXPECT_TRUE(t.contains(QStringLiteral("Numer 10 jest już w rejestrze"))) << e.what();
        // The message also names the next free number: 10 is the highest taken in February, hence
        // 11.
        EXPECT_TRUE(t.contains(QStringLiteral("wolny numer: 11"))) << e.what();
    }
    // An unchanged count shows that the free number 9 was not used either.
    EXPECT_EQ(Naglowki(2024).size(), przed);
}

// Two headers with one key (copied or old data), both in the view: each is
// copied once, not the first one twice.
TEST_F(kopiowanie, dwaNaglowkiJednegoKluczaKopiowaneRaz)
{
    {
        // The row is added straight to the table to get a second header under an existing key. The
        // KLUCZ tag is open, so the key index learns about it, and the inner block closes the
        // table before copying begins.
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
        t.dopisz();
        t.ustawCalkowita("KLUCZ", 301000001);
        t.ustawCalkowita("NUMER", 30);
        t.ustawCalkowita("MIESIAC", 3);
        t.ustawCalkowita("DZIEN", 2);
        t.ustawTekst("NAZWA1", "Alfa-bis");
        t.zatwierdz();
    }
    // The view lists the key twice, once for each header, the way two rows of a list would.
    const WynikKopiowania w = KopiujDokumenty(u, 2024, {301000001, 301000001}, DoMiesiaca(2, 2024, 10), chwila);
    ASSERT_EQ(w.Klucze.size(), 2u);
    // A multiset keeps repeated names, so copying one header twice cannot pass as copying both.
    std::multiset<std::string> nazwy;
    // The sources are in month 3, so month 2 picks out the copies alone.
    for (const Naglowek& n : Naglowki(2024))
        if (n.miesiac == 2) nazwy.insert(n.nazwa);
    EXPECT_EQ(nazwy, (std::multiset<std::string>{"Alfa-bis", "Zakład Łąkowy"}));
}

// Into January of the next year: straight into its tables (no staging), its
// lookup proposes the number after the copies, a second copy keeps the first.
TEST_F(kopiowanie, doNastepnegoRokuDwieKopieINumerPoKopiach)
{
    ParametryKopiowania p = DoMiesiaca(1, 2025, 1);
    const WynikKopiowania a = KopiujDokumenty(u, 2024, Widok(), p, chwila);
    EXPECT_FALSE(fs::exists(Plik("n2025.dbf")));
    EXPECT_FALSE(fs::exists(Plik("p2025.dbf")));
    QDate d;
    // The copies took 1, 2 and 3, so the last number is 3 and the proposal is 4. The argument d
    // only receives a date and is not checked.
    EXPECT_EQ(OstatniNumerRidoziz(u, QDate(2025, 1, 31), false, d) + 1, 4);
    p.PierwszyNumer = 4;
    // A range of one day picks just the document of the 1st, so the second run adds a single copy
    // with number 4.
    p.OdDnia = 1;
    p.DoDnia = 1;
    const WynikKopiowania b = KopiujDokumenty(u, 2024, Widok(), p, chwila);
    ASSERT_EQ(a.Klucze.size(), 3u);
    ASSERT_EQ(b.Klucze.size(), 1u);
    const auto n = Naglowki(2025);
    ASSERT_EQ(n.size(), 4u);
    // Both runs start from the same `chwila` and so from the same first key. Four different keys
    // mean the second run stepped past those the first had stored.
    std::set<int64_t> klucze;
    for (const auto& h : n) klucze.insert(h.klucz);
    EXPECT_EQ(klucze.size(), 4u);
    EXPECT_EQ(n[3].numer, 4);
    EXPECT_EQ(n[2].dzien, 30);   // the 30th fits January
    EXPECT_EQ(Liczba("P_reje25.dbf", b.Klucze[0]), 2);
    EXPECT_EQ(Liczba("JpkFA25.dbf", a.Klucze[0]), 1);
    EXPECT_EQ(OstatniNumerRidoziz(u, QDate(2025, 1, 31), false, d) + 1, 5);
    QFile log(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is decoded from CP1250 before searching, as the phrase has Polish text around it.
    // The count covers both runs together, so it would grow if the second run reported the same
    // work again.
    EXPECT_EQ(ZCp1250(log.readAll()).count(QStringLiteral("Tworzenie pliku dodania faktur do innego roku")), 3);
}

// Every field of the copy as python3-dbfread reads it equals the source's,
// but for the ones the copy sets.
TEST_F(kopiowanie, wiernoscKopiiWDbfread)
{
    // Copying into another year puts sources and copies in separate tables, so the script can
    // compare 24 with 25 directly.
    ParametryKopiowania p = DoMiesiaca(2, 2025, 70);
    const WynikKopiowania w = KopiujDokumenty(u, 2024, Widok(), p, chwila);
    ASSERT_EQ(w.Klucze.size(), 3u);
    // The script gets the data folder, the copies' keys and the sources' keys, and pairs the two
    // lists by position. Headers are compared field by field except for those the copy sets; item
    // and JPK rows are compared as ordered lists without DO_KLUCZ, which differs by design. Strict
    // decoding makes a byte outside CP1250 an error. It prints a JSON list of differences, empty
    // when all agree.
    const QString skrypt = QStringLiteral(
        "import sys, json, dbfread\n"
        "d = sys.argv[1]\n"
        "def t(n): return [dict(r) for r in dbfread.DBF(d + '/' + n, encoding='cp1250', char_decode_errors='strict')]\n"
        "wynik = []\n"
        "zrodla = {int(r['KLUCZ']): r for r in t('N_reje24.dbf')}\n"
        "poz = t('P_reje24.dbf'); jpk = t('JpkFA24.dbf')\n"
        "for k, z in zip(json.loads(sys.argv[2]), json.loads(sys.argv[3])):\n"
        "    c = [r for r in t('N_reje25.dbf') if int(r['KLUCZ']) == k][0]\n"
        "    s = zrodla[z]\n"
        "    for f in s:\n"
        "        if f in ('KLUCZ', 'NUMER', 'DZIEN', 'MIESIAC', 'DATASPRZ', 'NUMERFAKT'): continue\n"
        "        if s[f] != c[f]: wynik.append('%d %s %r %r' % (k, f, s[f], c[f]))\n"
        "    for nazwa, zr in (('P_reje25.dbf', poz), ('JpkFA25.dbf', jpk)):\n"
        "        a = [{f: v for f, v in r.items() if f != 'DO_KLUCZ'} for r in zr if int(r['DO_KLUCZ']) == z]\n"
        "        b = [{f: v for f, v in r.items() if f != 'DO_KLUCZ'} for r in t(nazwa) if int(r['DO_KLUCZ']) == k]\n"
        "        if a != b: wynik.append('%d %s %r %r' % (k, nazwa, a, b))\n"
        "    if c['NUMERFAKT'] != '': wynik.append('%d NUMERFAKT %r' % (k, c['NUMERFAKT']))\n"
        "print(json.dumps(wynik))\n");
    QJsonArray kopie, zrodla;
    // JSON numbers are doubles in Qt; nine-digit keys fit in them exactly.
    for (int64_t k : w.Klucze) kopie.append(double(k));
    // These must stand in the same order as w.Klucze, since the script pairs them by position.
    for (int64_t k : {301000001, 315000002, 330000005}) zrodla.append(double(k));
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), skrypt, KatalogDanych, QString::fromUtf8(QJsonDocument(kopie).toJson()),
              QString::fromUtf8(QJsonDocument(zrodla).toJson())});
    ASSERT_TRUE(py.waitForFinished(60000));
    // The exit code is checked before the output is parsed: a script that broke off would print no
    // JSON, and that would read as an empty list of differences.
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonArray roznice = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    EXPECT_TRUE(roznice.isEmpty()) << QJsonDocument(roznice).toJson().toStdString();
    // the values dbfread cannot tell apart: leading blanks, the minus of a fraction, an empty date
    xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje25.dbf"), xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
    // The search needs the KLUCZ tag the table was opened with. The second copy is the one made
    // from the document with the special values.
    ASSERT_TRUE(t.szukaj(xb::WartoscKlucza(static_cast<long long>(w.Klucze[1]))));
    EXPECT_EQ(t.tekst("NAZWA1"), "  Piekarnia Żak");
    EXPECT_EQ(t.pieniadze("NETTO_23"), M("-0.05"));
    // The seed never sets P_22A, so the copy must hold an empty date too and not some default day.
    EXPECT_TRUE(t.data("P_22A").pusta());
    EXPECT_EQ(t.pieniadze("OSTATWPLAT"), M("-0.05"));
    EXPECT_EQ(t.tekst("DOPIS1"), "   wcięty, z przecinkiem \"i cudzysłowem\"");
}

// One workstation copies into 2025 while another posts 50 documents there.
TEST_F(kopiowanie, kopiowanieRownoczesnieZWystawianiem)
{
    // a number far above the copies': posting goes on after it
    const Zrodlo dalej[] = {{101000001, 1, 5000, 0, "", "Dalej", "1.00", "0.00", 0, false}};
    // This one header takes number 5000. The copies use 1000 to 1014 and posting goes on from
    // 5001, so the two processes do not compete for numbers, only for keys and for the lock.
    Zasiej(2025, 1, dalej);
    const auto wystawianie = [&] {
        for (int i = 0; i < 50; ++i) {
            DokumentDoRejestru d;
            // the same second as the copy: the keys meet
            d.DataWystawienia = QDate(2025, 4, 2);
            d.DataSprzedazy = d.DataWystawienia;
            d.Nazwa1 = QStringLiteral("Wystawiony");
            PozycjaDokumentu poz;
            poz.TOWAR1 = QStringLiteral("towar");
            d.Pozycje = {poz, poz};
            // The lock is taken before the last number is read and handed on to DodajDoRejestru,
            // so nothing can be written between choosing the number and using it.
            BlokadaRejestru blokada(u, 2025);
            QDate data;
            const int64_t numer = OstatniNumerRidoziz(u, d.DataWystawienia, false, data) + 1;
            DodajDoRejestru(u, d, numer, &blokada, QDateTime(QDate(2025, 4, 2), QTime(9, 7, 3)));
        }
    };
    const auto kopiuj = [&] {
        // Five runs of three copies each. The first number moves by 3 after every run, because
        // starting again at 1000 would be refused as taken.
        ParametryKopiowania p = DoMiesiaca(4, 2025, 1000);
        for (int i = 0; i < 5; ++i) {
            KopiujDokumenty(u, 2024, Widok(), p, chwila);
            p.PierwszyNumer += 3;
        }
    };
    // The two lambdas run in separate processes and share only the files, so the checks that
    // follow read everything back from the tables.
    ASSERT_NO_FATAL_FAILURE(WykonajWProcesach({wystawianie, kopiuj}));
    const auto n = Naglowki(2025);
    // One seeded, 50 posted and 5 × 3 copied headers.
    ASSERT_EQ(n.size(), 66u);
    std::set<int64_t> klucze, numery;
    for (const auto& h : n) {
        klucze.insert(h.klucz);
        numery.insert(h.numer);
        // Items expected per document: a posted one has two, copies have as many as their source,
        // the seeded one none, and the remaining 1 is for the bakery. A key used twice would add
        // two documents' items together.
        const int oczekiwane = h.nazwa == "Wystawiony" || h.nazwa == "Zakład Łąkowy" ? 2
                               : h.nazwa == "Sklep Bławatek"                    ? 3
                               : h.nazwa == "Dalej"                             ? 0
                                                                                : 1;
        EXPECT_EQ(Liczba("P_reje25.dbf", h.klucz), oczekiwane) << h.klucz;
    }
    EXPECT_EQ(klucze.size(), 66u);
    EXPECT_EQ(numery.size(), 66u);
}

// ---- The entry typed in by hand ---------------------------------------------------------

struct PrzypadekWpisu {
    // Also stored as the entry's name and shown when a check fails. Cases with the same text are
    // still separate entries, each checking one field.
    const char* opis;
    std::vector<WierszWpisu> wiersze;
    const char* pole;
    // The value as Python's str() prints it, so an amount of 100 is "100.0" and not "100.00".
    const char* oczekiwane;
};

TEST_F(kopiowanie, wpisRecznyKwotyStawek)
{
    // The last argument says whether the gross amount was changed by hand; false stands for the
    // proposed one left as it was.
    const auto W = [](const char* stawka, const char* netto, const char* brutto, bool zmienione) {
        return WierszWpisu{QString::fromLatin1(stawka), M(netto), M(brutto), zmienione};
    };
    // The correction is the typed gross less the computed one: 100.00 at 23% gives 123.00, so
    // 123.01 leaves 0.01, and -10.00 at 5% gives -10.50, so -10.51 leaves -0.01. An unchanged
    // gross gives no correction, even for a net of 10.0001. Rows of one rate are summed, 10.50 +
    // 0.25 = 10.75, and zw, np and 0 go to fields of their own.
    const PrzypadekWpisu przypadki[] = {
        {"brutto proponowane", {W("23", "100,00", "123,00", false)}, "KOREKTA_23", "0.0"},
        {"brutto proponowane", {W("23", "100,00", "123,00", false)}, "NETTO_23", "100.0"},
        {"brutto o grosz wyzej", {W("23", "100,00", "123,01", true)}, "KOREKTA_23", "0.01"},
        {"brutto wpisane rowne", {W("23", "100,00", "123,00", true)}, "KOREKTA_23", "0.0"},
        {"netto czterech miejsc zostawione", {W("23", "10,0001", "12,30", false)}, "KOREKTA_23", "0.0"},
        {"dwa wiersze 8", {W("8", "10,50", "11,34", false), W("8", "0,25", "0,27", false)}, "NETTO_8", "10.75"},
        {"zw np 0", {W("zw", "1,00", "5,00", true), W("np", "2,00", "0", true), W("0", "3,00", "0", true)}, "NETTO_ZW", "1.0"},
        {"zw np 0", {W("zw", "1,00", "5,00", true), W("np", "2,00", "0", true), W("0", "3,00", "0", true)}, "NETTO_NIEP", "2.0"},
        {"zw np 0", {W("zw", "1,00", "5,00", true), W("np", "2,00", "0", true), W("0", "3,00", "0", true)}, "NETTO_0", "3.0"},
        {"ujemna korekta", {W("5", "-10,00", "-10,51", true)}, "KOREKTA_5", "-0.01"},
    };
    std::vector<int64_t> klucze;
    // numbers free in June: a taken one is refused
    int64_t numer = NastepnyNumerWpisu(u, QDate(2024, 6, 3), false, false);
    for (const auto& c : przypadki) {
        DaneWpisu d;
        d.Numer = numer++;
        d.DataWystawienia = QDate(2024, 6, 3);
        d.DataSprzedazy = QDate(2024, 6, 1);
        d.Nazwa1 = QString::fromLatin1(c.opis);
        d.Wiersze = c.wiersze;
        d.Platnosc = QStringLiteral("przelew");
        // All entries use the same sale date and moment, so their keys have to be moved apart. The
        // returned ones are kept to find each row again.
        klucze.push_back(DodajWpis(u, 2024, d, chwila));
    }
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, json, dbfread\n"
                             "print(json.dumps([{k: str(v) for k, v in r.items()} for r in "
                             "dbfread.DBF(sys.argv[1] + '/N_reje24.dbf', encoding='cp1250')]))\n"),
              KatalogDanych});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonArray r = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    for (size_t i = 0; i < std::size(przypadki); ++i) {
        QJsonObject o;
        // Keys are compared as numbers, whatever form Python printed them in. If no row matches, o
        // stays empty and the check fails, because no case expects an empty text.
        for (const auto& v : r)
            if (v.toObject().value("KLUCZ").toString().toDouble() == double(klucze[i])) o = v.toObject();
        EXPECT_EQ(o.value(przypadki[i].pole).toString().toStdString(), przypadki[i].oczekiwane)
            << przypadki[i].opis << " " << przypadki[i].pole;
    }
    // key of the sale date and now; the issue date's month and day
    EXPECT_EQ(klucze[0], 601090703);
    xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
    ASSERT_TRUE(t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucze[0]))));
    EXPECT_EQ(t.calkowita("MIESIAC"), 6);
    EXPECT_EQ(t.calkowita("DZIEN"), 3);
    EXPECT_EQ(t.data("DATASPRZ").tekst(), "20240601");
}

TEST_F(kopiowanie, wpisRecznyParagonKorektaIRok)
{
    DaneWpisu d;
    // For a receipt the number goes to NUMERPAR and NUMER stays 0. The correction flag is
    // independent of that and ends up as "KOR" in UWAGI.
    d.Numer = 17;
    d.Paragon = true;
    d.Korekta = true;
    d.DataWystawienia = QDate(2024, 2, 29);
    d.DataSprzedazy = QDate(2024, 2, 28);
    d.NazwaSprzedawcy1 = QStringLiteral("Sprzedawca");
    d.NIPSprzedawcy = QStringLiteral("5260250274");
    d.Waluta = QStringLiteral("EUR");
    d.Dni = 21;
    d.Zaplacono = M("12,3456");
    const int64_t k = DodajWpis(u, 2024, d, chwila);
    xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
    ASSERT_TRUE(t.szukaj(xb::WartoscKlucza(static_cast<long long>(k))));
    EXPECT_EQ(t.calkowita("NUMER"), 0);
    EXPECT_EQ(t.calkowita("NUMERPAR"), 17);
    EXPECT_EQ(t.tekst("UWAGI"), "KOR");
    EXPECT_EQ(t.tekst("WALUTA"), "EUR");
    EXPECT_EQ(t.tekst("SPRZNIP"), "5260250274");
    EXPECT_EQ(t.calkowita("TERMIN"), 21);
    EXPECT_EQ(t.pieniadze("ZAPLACONO"), M("12.3456"));
    // The issue date now lies outside the year passed in. That is reported as
    // std::invalid_argument, not as the refusal used for a taken number.
    d.DataWystawienia = QDate(2025, 1, 2);
    EXPECT_THROW(DodajWpis(u, 2024, d, chwila), std::invalid_argument);
}

// The manual entry proposes the next free number of its period and refuses a
// taken one (NUMER, or NUMERPAR for a receipt) under the lock, writing nothing.
TEST_F(kopiowanie, wpisRecznyNastepnyNumerIZajetyOdmowiony)
{
    DaneWpisu d;
    d.DataWystawienia = QDate(2024, 6, 3);
    d.DataSprzedazy = QDate(2024, 6, 3);
    d.Numer = NastepnyNumerWpisu(u, d.DataWystawienia, false, false);
    const int64_t pierwszy = d.Numer;
    DodajWpis(u, 2024, d, chwila);
    EXPECT_EQ(NastepnyNumerWpisu(u, d.DataWystawienia, false, false), pierwszy + 1);
    // Receipts are numbered in a series of their own, so the next number is asked for again with
    // the receipt flag set.
    d.Paragon = true;
    d.Numer = NastepnyNumerWpisu(u, d.DataWystawienia, true, false);
    DodajWpis(u, 2024, d, chwila.addSecs(1));
    EXPECT_EQ(NastepnyNumerWpisu(u, d.DataWystawienia, true, false), d.Numer + 1);

    // The file is kept as raw bytes, so the later comparison also covers the DBF header with its
    // record count, not just the rows.
    const std::string przed = [&] {
        std::ifstream f(Plik("N_reje24.dbf"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }();
    for (bool paragon : {false, true}) {
        SCOPED_TRACE(paragon);
        d.Paragon = paragon;
        // A number known to be taken in each series: the first entry's for an invoice, and one
        // below the next free for a receipt.
        d.Numer = paragon ? NastepnyNumerWpisu(u, d.DataWystawienia, true, false) - 1 : pierwszy;
        // The same refusal can be had as text before trying to write; it begins with the taken
        // number.
        EXPECT_TRUE(OdmowaNumeruWpisu(u, d).startsWith(QStringLiteral("Numer %1 jest już w rejestrze.").arg(d.Numer)));
        try {
            DodajWpis(u, 2024, d, chwila.addSecs(2));
            ADD_FAILURE() << "a second entry under a taken number";
        } catch (const OdmowaKopiowania& e) {
            // The proposed number must come from the same series as the refused one, hence
            // `paragon` in the call.
            EXPECT_TRUE(QString::fromStdString(e.what())
                            .contains(QStringLiteral("Najbliższy wolny numer: %1.")
                                          .arg(NastepnyNumerWpisu(u, d.DataWystawienia, paragon, false))));
        }
        // Read anew in both passes, so each refusal is checked by itself.
        std::ifstream f(Plik("N_reje24.dbf"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), przed);
    }
}

}  // namespace
