// Posting, the number lookups, the register lock, the stock update and the
// hand-over read their folders and settings from UstawieniaRejestru: here the
// program's globals name another data folder, a program folder without
// templates and the opposite settings, and must stay as they were.
#include "KatalogiRejestru.h"
#include "CzytajDbf.h"
#include "Rejestr.h"
#include "Sollix.h"

#include "Katalogi.h"
#include "PlikiTekstowe.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// readable failures
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }
// Money's raw unit is a ten-thousandth, so grosze are multiplied by 100: M(12300) is raw 1230000,
// that is 123.00.
Money M(int64_t grosze) { return Money::zSurowej(grosze * 100); }

// Returns the marker text instead of empty bytes when the file can't be opened, so a missing file
// and an empty one give different failures in a comparison.
QByteArray Bajty(const fs::path& plik)
{
    QFile f(Q(plik));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<brak pliku>");
}

// The letters and the dash lie outside ASCII, so a note archived in another encoding would differ
// from the expected bytes below.
const QStringList Dopisek3 = {QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("Druga linia"),
                              QStringLiteral("Trzecia – koniec")};
// Dopisek3 as a note file of the working folder holds it: code page 1250, CR LF.
const QByteArray Dopisek3Cp1250 = QByteArray("Za") + char(0xBF) + char(0xF3) + char(0xB3) + char(0xE6) + " g"
                                  + char(0xEA) + char(0x9C) + "l" + char(0xB9) + " ja" + char(0x9F) + char(0xF1)
                                  + "\r\nDruga linia\r\nTrzecia " + char(0x96) + " koniec\r\n";

// Keeps two sources of settings apart: u, which the tests pass to the calls, and the program's
// globals, which SetUp and the tests set to something else. A call that reached for a global would
// then give a visibly different result.
class UstawieniaZParametru : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        // Must run first: the lines below build on the folders tmp, roboczy and program, and on u,
        // none of which are set here.
        KatalogiRejestru::SetUp();
        // the globals: the fixture's data folder, a program folder without
        // templates, and a note file the posting must not read
        fs::create_directories(tmp / "bez_wzorow");
        // The trailing slash belongs to the value, here and in u.KatalogProgramu below.
        KatalogProgramu = Q(tmp / "bez_wzorow") + QLatin1Char('/');
        ZapiszLinie(Q(roboczy / "Dopisz.txt"),
                    {QStringLiteral("z pliku 1"), QStringLiteral("z pliku 2"), QStringLiteral("z pliku 3")});
        // Off in the globals, while the first case of the posting test still expects an archived
        // note.
        Ustawienia.Wspolne.ZapiszDopisek = false;
        u.KatalogProgramu = Q(program) + QLatin1Char('/');
    }

    // The issue and sale dates differ by one day, so the key of the posted record shows which was
    // used: 305... for 5 March, 304... for 4 March. The sums are 100.00 net, 23.00 VAT and 123.00
    // gross.
    DokumentDoRejestru Dokument() const
    {
        DokumentDoRejestru d;
        d.DataWystawienia = QDate(2024, 3, 5);
        d.DataSprzedazy = QDate(2024, 3, 4);
        d.DataSprzedazySlownie = QStringLiteral("luty 2024");
        d.DatadoNumer = d.DataWystawienia;
        d.Nazwa1 = QStringLiteral("Zakład Łąkowy");
        d.NIP = QStringLiteral("1234563218");
        d.Sumy.SumaNetto_23 = M(10000);
        d.Sumy.SumaVAT_23 = M(2300);
        d.Sumy.SumaBrutto = M(12300);
        d.RodzajRidoziz = QStringLiteral("VAT");
        d.Waluta = QStringLiteral("EUR");
        // The rate is given raw, 4.3125, and the two amounts follow from it: 100.00 * 4.3125 =
        // 431.25, and 23.00 * 4.3125 = 99.1875, rounded to 99.19.
        d.Kurs = KursDokumentu{QStringLiteral("EUR"), Money::zSurowej(43125), 1, QStringLiteral("045/A/NBP/2024"),
                               M(43125), M(9919), QDate(2024, 3, 4)};
        PozycjaDokumentu p;
        p.TOWAR1 = QStringLiteral("Masło");
        p.ILOSC = 2;
        p.VAT = QStringLiteral("23");
        d.Pozycje = {p};
        return d;
    }

    // Splits the log into whole lines, so contains() on the result needs an exact match of a line,
    // not of a part of it. With no log file the list is empty.
    QStringList WpisyLogu() const
    {
        QFile f(Q(roboczy / "Proglog.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return ZCp1250(f.readAll()).split(QStringLiteral("\r\n"));
    }

    // Fixed so that the keys can be predicted: 09:07:03 becomes the last six digits, 090703. The
    // day, the 20th, doesn't enter the key, whose month and day come from the document.
    const QDateTime chwila{QDate(2024, 3, 20), QTime(9, 7, 3)};
};

TEST_F(UstawieniaZParametru, PostingCzytaStruktureNieGlobalne)
{
    // One posting: what is changed in the struct and in the globals, the note given, and what must
    // be found afterwards.
    struct Przypadek {
        const char* opis;
        // Gets the case's own copy of the struct first and the global settings second; most cases
        // change one side only, to show which of them counts.
        std::function<void(UstawieniaRejestru&, TUstawieniaWspolne&)> ustaw;
        QStringList dopisek;
        // Month, two-digit day, then hour, minute and second: 305090703 is 5 March, 09:07:03.
        int64_t klucz;           // 0: nothing posted
        QString numer;           // as logged
        int wierszeKursu;
        QByteArray archiwum;     // empty: no archived note
    };
    // Switches are tried from both sides: set in the struct they change the result, set only in
    // the globals they leave it at 305090703 and 17/2024. The last case shows that a note of two
    // lines is stored in the record but not archived as a file.
    const std::vector<Przypadek> przypadki = {
        {"same foldery", [](auto&, auto&) {}, Dopisek3, 305090703, "17/2024", 0, Dopisek3Cp1250},
        {"data dostawy w strukturze", [](auto& s, auto&) { s.WgDatyDostawy = true; }, Dopisek3, 304090703,
         "17/2024", 0, Dopisek3Cp1250},
        {"data dostawy słownie tylko w globalnych",
         [](auto&, auto& g) { g.WgDatyDostawy = g.DataSprzedazySlownie = true; }, {}, 305090703, "17/2024", 0, {}},
        {"dodawanie wyłączone w strukturze", [](auto& s, auto&) { s.DodawajDoRejestru = false; }, Dopisek3, 0, {}, 0,
         {}},
        {"dodawanie wyłączone tylko w globalnych", [](auto&, auto& g) { g.DodawajDoRejestru = false; }, {},
         305090703, "17/2024", 0, {}},
        {"wzorzec numeru ze struktury",
         [](auto& s, auto& g) {
             // Both sides get a pattern, so the logged number tells which was used: number 17 of
             // 2024 under the struct's pattern is FV/17/24.
             s.SytemNumeracji = QStringLiteral("FV/NN/RR");
             g.SytemNumeracji = QStringLiteral("X-NNNN");
         },
         {}, 305090703, "FV/17/24", 0, {}},
        {"kurs ze struktury", [](auto& s, auto&) { s.RidozizWalutowe = s.PrzeliczajNaPLN = true; }, {}, 305090703,
         "17/2024", 1, {}},
        {"kurs tylko w globalnych", [](auto&, auto& g) { g.RidozizWalutowe = g.PrzeliczajNaPLN = true; }, {},
         305090703, "17/2024", 0, {}},
        {"dopisek dwóch linii", [](auto&, auto&) {}, {QStringLiteral("Jedna"), QStringLiteral("Dwie")}, 305090703,
         "17/2024", 0, {}},
    };
    int i = 0;
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // A new folder for each case, dane1, dane2 and so on, so that the register holds just the
        // one record posted by that case.
        const fs::path folder = tmp / ("dane" + std::to_string(++i));
        UstawieniaRejestru v = u;
        v.KatalogDanych = Q(folder);
        // Undoes what the previous case did to the globals. The reset also drops the value from
        // SetUp, hence the next line.
        Ustawienia = TUstawienia{};
        Ustawienia.Wspolne.ZapiszDopisek = false;
        p.ustaw(v, Ustawienia.Wspolne);
        // Taken after ustaw, so the case's own change to the globals is part of the state that
        // posting must preserve.
        const TUstawienia przed = Ustawienia;
        const QString katalogDanych = KatalogDanych, katalogProgramu = KatalogProgramu;

        DokumentDoRejestru d = Dokument();
        d.Dopisek = p.dopisek;
        const WynikDodania w = DodajDoRejestru(v, d, 17, nullptr, chwila);

        EXPECT_EQ(w.Klucz, p.klucz);
        EXPECT_EQ(w.ZapisanoDopisek, !p.archiwum.isEmpty());
        // the globals neither read nor written
        EXPECT_TRUE(Ustawienia.Wspolne == przed.Wspolne);
        EXPECT_TRUE(Ustawienia.Lokalne == przed.Lokalne);
        EXPECT_EQ(KatalogDanych, katalogDanych);
        EXPECT_EQ(KatalogProgramu, katalogProgramu);
        // Stays empty because posting goes to the case's folder; a register, rate table or
        // archived note written by way of the global folder would show up here.
        EXPECT_TRUE(fs::is_empty(dane));
        EXPECT_TRUE(fs::is_empty(tmp / "bez_wzorow"));

        // Key 0 means that nothing was posted: not even the register file may have been created,
        // and there is no record to read below.
        if (p.klucz == 0) {
            EXPECT_FALSE(fs::exists(folder / "N_reje24.dbf"));
            continue;
        }
        const QJsonArray naglowki = CzytajPrzezDbfread(folder / "N_reje24.dbf");
        // ASSERT, because the lines below take element 0.
        ASSERT_EQ(naglowki.size(), 1);
        const QJsonObject n = naglowki[0].toObject();
        EXPECT_EQ(n.value("KLUCZ").toString(), QString::number(p.klucz));
        EXPECT_EQ(n.value("NUMER").toString(), QStringLiteral("17"));
        // Takes the key apart: 305090703 / 100000000 = 3 is the month, and 305090703 / 1000000 %
        // 100 = 305 % 100 = 5 is the day.
        EXPECT_EQ(n.value("MIESIAC").toString(), QString::number(p.klucz / 100000000));
        EXPECT_EQ(n.value("DZIEN").toString(), QString::number(p.klucz / 1000000 % 100));
        // value() gives an empty string past the end of the list, so cases without a note expect
        // blank fields.
        EXPECT_EQ(n.value("DOPIS1").toString(), p.dopisek.value(0));
        EXPECT_EQ(n.value("DOPIS2").toString(), p.dopisek.value(1));
        // The rate table may be absent when no rate was posted; that counts as zero rows.
        const int kursy = fs::exists(folder / "WltExt24.dbf") ? CzytajPrzezDbfread(folder / "WltExt24.dbf").size() : 0;
        EXPECT_EQ(kursy, p.wierszeKursu);
        EXPECT_TRUE(WpisyLogu().contains(QStringLiteral("Dodano do rejestru dokument ") + p.numer));

        // The name is the two-digit year and the key padded to ten digits: 305090703 gives
        // 240305090703.txt.
        const fs::path archiwum = folder / "dopisz" / ("24" + QStringLiteral("%1").arg(p.klucz, 10, 10, QLatin1Char('0')).toStdString() + ".txt");
        if (p.archiwum.isEmpty())
            EXPECT_FALSE(fs::exists(archiwum));
        else
            EXPECT_EQ(Bajty(archiwum), p.archiwum);
    }
}

// One folder serves the whole test, and the steps build on each other: the lookups need the posted
// number 17, and the stock update needs the goods table made here.
TEST_F(UstawieniaZParametru, WyszukiwanieBlokadaStanyISollixWFolderzeStruktury)
{
    const fs::path folder = tmp / "wlasne";
    u.KatalogDanych = Q(folder);
    u.NumeracjaRoczna = false;  // monthly: March holds number 17
    Ustawienia.Wspolne.NumeracjaRoczna = true;
    ASSERT_EQ(DodajDoRejestru(u, Dokument(), 17, nullptr, chwila).Klucz, 305090703);

    // the program's folder holds no register
    QDate data;
    EXPECT_EQ(OstatniNumerRidoziz(u, QDate(2024, 3, 1), false, data), 17);
    // The same lookup with settings built from the globals finds no register and returns 0.
    EXPECT_EQ(OstatniNumerRidoziz(UstawieniaRejestruProgramu(), QDate(2024, 3, 1), false, data), 0);
    EXPECT_TRUE(JestNumerRidoziz(u, 17, QDate(2024, 3, 1), false, data));
    EXPECT_FALSE(JestNumerRidoziz(u, 17, QDate(2024, 4, 1), false, data));  // another month
    EXPECT_FALSE(JestNumerRidoziz(UstawieniaRejestruProgramu(), 17, QDate(2024, 3, 1), false, data));
    {
        // The block limits the lifetime of the lock, so the file is checked while b exists and b
        // is gone before the stock steps.
        BlokadaRejestru b(u, 2025);
        EXPECT_TRUE(fs::exists(folder / "N_reje25.lck"));
        EXPECT_FALSE(fs::exists(dane / "N_reje25.lck"));
    }

    // stock of the struct's goods table (indexed, with its counter)
    xb::Tabela::utworz(folder / "towary.dbf", xb::ukladTowarow());
    {
        // Opened with its tags, so that the appended record also enters the index by KOD. The
        // block closes the table before AktualizujStany works on it.
        xb::Tabela t = xb::Tabela::otworzPlik(folder / "towary.dbf", xb::Tryb::Wspolny, &xb::tagiTowarow(), "KOD");
        t.dopisz();
        t.ustawCalkowita("KOD", 1);
        t.ustawLiczbe("STAN", 10);
        t.zatwierdz();
    }
    // The counter agrees with the one code in the table, KOD 1.
    std::ofstream(folder / "OstTowar.txt") << "1";
    PozycjaDokumentu p;
    p.KODTOWARU = 1;
    p.EWIDENCJA = true;
    p.ILOSC = 4;
    AktualizujStany(u, {p}, false);
    const QJsonArray towary = CzytajPrzezDbfread(folder / "towary.dbf");
    ASSERT_EQ(towary.size(), 1);
    // Selling 4 of the 10 in stock leaves 6.
    EXPECT_EQ(towary[0].toObject().value("STAN").toString().toDouble(), 6);

    // the hand-over: offered by the struct's switch and folder alone
    const fs::path sollix = tmp / "Sollix";
    fs::create_directories(sollix);
    std::ofstream(sollix / "Sollix.exe") << "x";
    // First round: the globals offer the hand-over and the struct doesn't, so the answer is no.
    Ustawienia.Lokalne.DoSollix = true;
    Ustawienia.Lokalne.Sollix = Q(sollix);
    EXPECT_FALSE(MoznaDodacDoSollix(u, Dokument()));
    u.DoSollix = true;
    u.Sollix = Q(sollix);
    // Second round, with the sides swapped: now only the struct has the hand-over on, while only
    // the globals allow documents in foreign currency.
    Ustawienia.Lokalne.DoSollix = false;
    Ustawienia.Wspolne.DodawajWalutoweDoSollix = true;
    EXPECT_FALSE(MoznaDodacDoSollix(u, Dokument()));  // EUR, and the struct says no
    u.DodawajWalutoweDoSollix = true;
    EXPECT_TRUE(MoznaDodacDoSollix(u, Dokument()));
}

// Checks the copy from the globals into the struct field by field. The switches are flipped rather
// than set to fixed values, so each differs from what it was before, whatever the default.
TEST_F(UstawieniaZParametru, UstawieniaRejestruProgramuZGlobalnych)
{
    // The paths are only compared as text; nothing is opened under them.
    KatalogDanych = QStringLiteral("/dane/firmy");
    KatalogProgramu = QStringLiteral("/opt/program/");
    auto& w = Ustawienia.Wspolne;
    auto& l = Ustawienia.Lokalne;
    w.SytemNumeracji = QStringLiteral("A/NN");
    w.SytemNumeracjiKorekt = QStringLiteral("K/NN");
    w.OddzielnaNumeracjaKorekt = !w.OddzielnaNumeracjaKorekt;
    w.NumerWgDatyWystaw = !w.NumerWgDatyWystaw;
    w.NumeracjaRoczna = !w.NumeracjaRoczna;
    w.NumeracjaDzienna = !w.NumeracjaDzienna;
    w.WgDatyDostawy = !w.WgDatyDostawy;
    w.DataSprzedazySlownie = !w.DataSprzedazySlownie;
    w.DodawajDoRejestru = !w.DodawajDoRejestru;
    w.RidozizWalutowe = !w.RidozizWalutowe;
    w.PrzeliczajNaPLN = !w.PrzeliczajNaPLN;
    w.DodawajWalutoweDoSollix = !w.DodawajWalutoweDoSollix;
    l.DoSollix = !l.DoSollix;
    l.Sollix = QStringLiteral("/srv/sollix");

    // Called after the changes above, so v has to reflect the globals as they are now.
    const UstawieniaRejestru v = UstawieniaRejestruProgramu();
    EXPECT_EQ(v.KatalogDanych, KatalogDanych);
    EXPECT_EQ(v.KatalogProgramu, KatalogProgramu);
    EXPECT_EQ(v.SytemNumeracji, w.SytemNumeracji);
    EXPECT_EQ(v.SytemNumeracjiKorekt, w.SytemNumeracjiKorekt);
    EXPECT_EQ(v.OddzielnaNumeracjaKorekt, w.OddzielnaNumeracjaKorekt);
    EXPECT_EQ(v.NumerWgDatyWystaw, w.NumerWgDatyWystaw);
    EXPECT_EQ(v.NumeracjaRoczna, w.NumeracjaRoczna);
    EXPECT_EQ(v.NumeracjaDzienna, w.NumeracjaDzienna);
    EXPECT_EQ(v.WgDatyDostawy, w.WgDatyDostawy);
    EXPECT_EQ(v.DataSprzedazySlownie, w.DataSprzedazySlownie);
    EXPECT_EQ(v.DodawajDoRejestru, w.DodawajDoRejestru);
    EXPECT_EQ(v.RidozizWalutowe, w.RidozizWalutowe);
    EXPECT_EQ(v.PrzeliczajNaPLN, w.PrzeliczajNaPLN);
    EXPECT_EQ(v.DodawajWalutoweDoSollix, w.DodawajWalutoweDoSollix);
    EXPECT_EQ(v.DoSollix, l.DoSollix);
    EXPECT_EQ(v.Sollix, l.Sollix);
}

}  // namespace
