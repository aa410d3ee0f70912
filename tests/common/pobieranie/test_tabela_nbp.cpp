/*
 * Checks how exchange rates are taken from NBP tables: one currency's rate and unit from a table's
 * XML, the name of the table that applies to a day from a list of names, and the known units of
 * currencies not quoted per 1. A recorded table on disk and lists written in the code serve as
 * data, so no network is needed.
 */
#include "TabelaNBP.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace {

// NBP_DANE is a string literal joined to the file name at compile time, so it has to end with a
// path separator. A file that can't be read gives an empty array.
QByteArray Tabela()
{
    QFile f(QStringLiteral(NBP_DANE "a208z161026.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(TabelaNBP, RatesAndUnitsAsPublished)
{
    struct Przypadek {
        const char* Waluta;
        int Przelicznik;
        const char* Kurs;
    };
    // The rate is for as many units as Przelicznik says: 1,3967 is the price of 100 HUF, not of
    // one.
    const Przypadek przypadki[] = {{"EUR", 1, "4,3178"}, {"HUF", 100, "1,3967"}, {"IDR", 10000, "3,0390"}};
    const QByteArray xml = Tabela();
    ASSERT_FALSE(xml.isEmpty());
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Waluta);
        QString blad;
        const auto k = CzytajKursZTabeli(xml, QString::fromLatin1(p.Waluta), &blad);
        ASSERT_TRUE(k) << blad.toStdString();
        EXPECT_EQ(k->Przelicznik, p.Przelicznik);
        EXPECT_EQ(k->Kurs, *tessavo::Money::parse(p.Kurs));
        EXPECT_EQ(k->Numer + QStringLiteral(" z ") + k->Data.toString(Qt::ISODate),
                  QStringLiteral("208/A/NBP/2016 z 2016-10-26"));
    }
}

TEST(TabelaNBP, AMissingCurrencyOrABadTableIsAnError)
{
    QString blad;
    EXPECT_FALSE(CzytajKursZTabeli(Tabela(), QStringLiteral("XYZ"), &blad));
    // The message names the table's number, so a missing currency is told apart from a table that
    // can't be read.
    EXPECT_EQ(blad, QStringLiteral("Brak waluty XYZ w tabeli 208/A/NBP/2016"));

    // In turn: not a table at all, a rate with a decimal point instead of a comma, a unit that
    // isn't a number, and a document cut off inside a tag. All four give the same message.
    const QByteArray zle[] = {
        "<html>404</html>",
        "<tabela_kursow><numer_tabeli>1/A</numer_tabeli><data_publikacji>2016-10-26</data_publikacji>"
        "<pozycja><przelicznik>1</przelicznik><kod_waluty>EUR</kod_waluty><kurs_sredni>4.3178</kurs_sredni></pozycja>"
        "</tabela_kursow>",
        "<tabela_kursow><numer_tabeli>1/A</numer_tabeli><data_publikacji>2016-10-26</data_publikacji>"
        "<pozycja><przelicznik>x</przelicznik><kod_waluty>EUR</kod_waluty><kurs_sredni>4,3178</kurs_sredni></pozycja>"
        "</tabela_kursow>",
        "<tabela_kursow><numer_tabeli>1/A</numer_tabeli",
    };
    for (const QByteArray& x : zle) {
        SCOPED_TRACE(x.toStdString());
        EXPECT_FALSE(CzytajKursZTabeli(x, QStringLiteral("EUR"), &blad));
        EXPECT_EQ(blad, QStringLiteral("Błąd podczas konwersji pliku XML."));
    }
}

// The table of the day, else the last one before it within a week.
TEST(TabelaNBP, TheTableOfTheDayOrTheLastBefore)
{
    // The byte order mark is a separate literal because the "a" after it would be read as part of
    // the hex escape. Tables of other letters share some days with the "a" ones, and the line "x"
    // is no table name; both must be passed over.
    const QByteArray lista2016 = "\xEF\xBB\xBF" "a206z161024\r\nc206z161024\r\na207z161025\r\nb043z161026\r\n"
                                 "a208z161026\r\nx\r\na209z161027\r\na210z161028\r\na211z161031\r\n"
                                 "a252z161230\r\n";
    const QByteArray lista2017 = "a001z170102\r\na002z170103\r\n";
    struct Przypadek {
        QDate Dzien;
        const char* Tabela;
    };
    // The last six digits of a name are its date, so 161026 is 26 October 2016. 12 January 2017 is
    // nine days after the last table and gets none; 23 October 2016 comes before the first one,
    // and a later table is never taken instead.
    const Przypadek przypadki[] = {
        {QDate(2016, 10, 26), "a208z161026"},
        {QDate(2016, 10, 30), "a210z161028"},  // Sunday: Friday's
        {QDate(2016, 11, 1), "a211z161031"},   // holiday: the day before
        {QDate(2017, 1, 1), "a252z161230"},    // New Year: last year's list
        {QDate(2017, 1, 3), "a002z170103"},
        {QDate(2017, 1, 12), ""},              // nothing within a week
        {QDate(2016, 10, 23), ""},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Dzien.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(WybierzTabele(lista2016 + lista2017, u'A', p.Dzien), QString::fromLatin1(p.Tabela));
    }
    // A line has to be a table name and nothing more. Here the date fits, but the path after the
    // name rules the line out.
    EXPECT_EQ(WybierzTabele("a208z161026/..\n", u'A', QDate(2016, 10, 26)), QString());
}

// The list of currencies table A quotes per 100 or 10 000 is the recorded
// table's: every currency with another unit than 1 in it, with that unit, and
// none quoted per 1.
TEST(TabelaNBP, TheKnownUnitsAreThoseOfTheTable)
{
    const QByteArray xml = Tabela();
    const QRegularExpression kod(QStringLiteral("<kod_waluty>([A-Z]{3})</kod_waluty>"));
    int innych = 0;
    for (auto it = kod.globalMatch(QString::fromLatin1(xml)); it.hasNext();) {
        const QString waluta = it.next().captured(1);
        const auto k = CzytajKursZTabeli(xml, waluta, nullptr);
        ASSERT_TRUE(k) << waluta.toStdString();
        // A unit of 1 is expected as no value, because the list holds only the currencies that
        // differ from it.
        const std::optional<int> oczekiwany = k->Przelicznik == 1 ? std::nullopt : std::optional<int>(k->Przelicznik);
        EXPECT_EQ(ZnanyPrzelicznikNBP(waluta), oczekiwany) << waluta.toStdString();
        if (oczekiwany) ++innych;
    }
    // The fixed count keeps the test from passing when the expression matches nothing and the loop
    // never runs.
    EXPECT_EQ(innych, 7);
    // The code is trimmed and its case ignored before the lookup.
    EXPECT_EQ(ZnanyPrzelicznikNBP(QStringLiteral(" huf ")), 100);
}
