// The stored rate of a day and currency, and the rate table's TABELA
// widened by the start-up upgrade, read back by python3-dbfread.
#include "KatalogiRejestru.h"

#include "CzytajDbf.h"
#include "KursyWalut.h"
#include "Tabele.h"
#include "TagiTabel.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using tessavo::Money;

namespace {

// The text must be a valid amount, as the result is dereferenced unchecked. A null Kurs from the
// case table must not get here.
Money M(const char* t) { return *Money::parse(t); }

}  // namespace

class KursyWalut : public KatalogiRejestru {
protected:
    // The year of the date chooses the table, so a rate of 2016 goes to wltext16.dbf. The last two
    // members are left empty.
    void Dopisz(int klucz, const QDate& data, const char* waluta, const char* kurs, int jednostka, const char* tabela)
    {
        DopiszKursWaluty(u.KatalogDanych, u.KatalogProgramu, data.year(), {klucz, data, QString::fromUtf8(waluta), M(kurs),
                                                                           jednostka, QString::fromUtf8(tabela), {}, {}});
    }
};

TEST_F(KursyWalut, WyszukajKursByDateAndExactCurrency)
{
    const QDate d(2016, 10, 26);
    Dopisz(1, d.addDays(-1), "EUR", "4.3000", 1, "207/A/NBP/2016 z 2016-10-25");
    // Written before the EUR row of the same day, so a search that matched only the beginning of
    // the currency would stop here and return 9.9999.
    Dopisz(2, d, "EU", "9.9999", 1, "nie ta waluta");
    Dopisz(3, d, "EUR", "4.3178", 1, "208/A/NBP/2016 z 2016-10-26");
    Dopisz(4, d, "HUF", "1.4012", 100, "208/A/NBP/2016 z 2016-10-26");
    Dopisz(5, d, "IDR", "2.9800", 10000, "208/A/NBP/2016 z 2016-10-26");
    struct Przypadek {
        const char* Waluta;
        QDate Data;
        // Does double duty: a null pointer also says that no result is expected.
        const char* Kurs;  // nullptr: none stored
        int Jednostka;
    };
    const Przypadek przypadki[] = {
        {"EUR", d, "4.3178", 1},
        {"EUR", d.addDays(-1), "4.3000", 1},
        {"HUF", d, "1.4012", 100},
        // units other than 1 and 100 kept
        {"IDR", d, "2.9800", 10000},
        // the currency matched exactly, never as a prefix either way
        {"EU", d, "9.9999", 1},
        {"E", d, nullptr, 0},
        {"EURO", d, nullptr, 0},
        {"USD", d, nullptr, 0},
        {"EUR", d.addDays(1), nullptr, 0},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(std::string(p.Waluta) + " " + p.Data.toString(Qt::ISODate).toStdString());
        const auto r = WyszukajKurs(u, p.Data, QString::fromUtf8(p.Waluta));
        ASSERT_EQ(r.has_value(), p.Kurs != nullptr);
        // Leaves before r is dereferenced and before M would be given a null text.
        if (!r) continue;
        EXPECT_EQ(r->Kurs, M(p.Kurs));
        EXPECT_EQ(r->Jednostka, p.Jednostka);
        EXPECT_EQ(r->Data, p.Data);
    }
    // the whole table text fits the widened field
    EXPECT_EQ(WyszukajKurs(u, d, QStringLiteral("EUR"))->Tabela, QStringLiteral("208/A/NBP/2016 z 2016-10-26"));
    const QJsonArray w = CzytajPrzezDbfread(dane / "wltext16.dbf");
    ASSERT_EQ(w.size(), 5);
    // Rows are in the order written; index 2 is the EUR rate of the 26th.
    EXPECT_EQ(w[2].toObject()["TABELA"].toString(), QStringLiteral("208/A/NBP/2016 z 2016-10-26"));
}

TEST_F(KursyWalut, AYearWithoutItsTableHasNoStoredRateAndGetsNoTable)
{
    // Gives 2024 a table, so the search in 2025 has a neighbouring year it must neither read from
    // nor copy.
    Dopisz(1, QDate(2024, 12, 31), "EUR", "4.2730", 1, "252/A/NBP/2024 z 2024-12-31");
    const auto pliki = [this] {
        std::vector<std::string> p;
        for (const auto& e : fs::recursive_directory_iterator(dane)) p.push_back(e.path().string());
        // Directory iteration has no defined order, so the paths are sorted to make the two lists
        // comparable.
        std::sort(p.begin(), p.end());
        return p;
    };
    const auto przed = pliki();
    EXPECT_FALSE(WyszukajKurs(u, QDate(2025, 1, 2), QStringLiteral("EUR")).has_value());
    EXPECT_EQ(pliki(), przed);
}

// An old table with a 20-wide TABELA: the upgrade widens it, rows intact.
TEST_F(KursyWalut, UpgradeWidensAnOldTableKeepingItsRows)
{
    // Starts from the current layout and narrows a single field, so the width of TABELA is the one
    // difference the upgrade has to deal with.
    std::vector<xb::OpisPola> stary = xb::ukladWltExt();
    for (auto& p : stary)
        if (p.nazwa == "TABELA") p.szerokosc = 20;
    const fs::path plik = dane / "WltExt23.dbf";
    xb::Tabela::utworz(plik, stary);
    {
        // The inner block closes the table before the upgrade works on the file.
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny);
        // The second text fills all 20 characters and is already cut short. The upgrade has to
        // carry it over as it is; the lost end cannot come back.
        const std::pair<int, const char*> wiersze[] = {{1231235959, "252/A/NBP/2023"}, {101080000, "001/A/NBP/2023 z 202"}};
        for (const auto& [klucz, tabela] : wiersze) {
            t.dopisz();
            t.ustawCalkowita("DO_KLUCZ", klucz);
            t.ustawTekst("WALUTA", "EUR");
            t.ustawPieniadze("KURS", M("4.3480"));
            t.ustawCalkowita("JEDNOSTKA", 1);
            t.ustawTekst("TABELA", tabela);
            t.ustawPieniadze("NETTO", M("12345.6789"));
            t.ustawPieniadze("VAT", M("-0.01"));
            t.ustawDate("DATA", xb::Data(2023, 12, 29));
            t.zatwierdz();
        }
    }
    // The decision rests on the field layout alone: the 20-wide one needs the upgrade, the current
    // one does not.
    EXPECT_TRUE(WymagaKonwersji(RodzajTabeli::KursyWalut, stary));
    EXPECT_FALSE(WymagaKonwersji(RodzajTabeli::KursyWalut, xb::ukladWltExt()));

    // An empty result means there was nothing to report.
    EXPECT_TRUE(KonwertujKursyWalut(QStringLiteral("WltExt23.dbf")).empty());

    const QJsonArray w = CzytajPrzezDbfread(plik);
    ASSERT_EQ(w.size(), 2);
    const QJsonObject a = w[0].toObject();
    EXPECT_EQ(a["DO_KLUCZ"].toString(), "1231235959");
    EXPECT_EQ(a["WALUTA"].toString(), "EUR");
    EXPECT_EQ(a["KURS"].toString(), "4.3480");
    EXPECT_EQ(a["JEDNOSTKA"].toString(), "1");
    EXPECT_EQ(a["TABELA"].toString(), "252/A/NBP/2023");
    EXPECT_EQ(a["NETTO"].toString(), "12345.6789");
    // Amounts are stored with four decimal places, so -0.01 is read back as -0.0100.
    EXPECT_EQ(a["VAT"].toString(), "-0.0100");
    EXPECT_EQ(a["DATA"].toString(), "2023-12-29");
    EXPECT_EQ(w[1].toObject()["DO_KLUCZ"].toString(), "101080000");
    EXPECT_EQ(w[1].toObject()["TABELA"].toString(), "001/A/NBP/2023 z 202");
    {
        xb::Tabela t = xb::Tabela::otworzPlik(plik);
        // Widened from 20 to 27, with the number of fields unchanged.
        EXPECT_EQ(t.szerokosc("TABELA"), 27);
        EXPECT_EQ(t.liczbaPol(), 8);
    }
    // the whole text fits from now on, and the table is found by its tags
    Dopisz(3, QDate(2023, 12, 28), "EUR", "4.3500", 1, "250/A/NBP/2023 z 2023-12-27");
    EXPECT_EQ(WyszukajKurs(u, QDate(2023, 12, 28), QStringLiteral("EUR"))->Tabela,
              QStringLiteral("250/A/NBP/2023 z 2023-12-27"));
    // A row from before the upgrade is found by date and currency, so the index covers the
    // converted rows as well as the new one.
    EXPECT_EQ(WyszukajKurs(u, QDate(2023, 12, 29), QStringLiteral("EUR"))->Klucz, 1231235959);
    // no scratch copy left, the old table kept in bak; a second start changes nothing
    EXPECT_FALSE(fs::exists(dane / "WltExt23.db_"));
    EXPECT_TRUE(KonwertujKursyWalut(QStringLiteral("WltExt23.dbf")).empty());
    // The two old rows and the one added after the upgrade are still there after the second call.
    EXPECT_EQ(CzytajPrzezDbfread(plik).size(), 3);
}
