// The workbook writer: what python3-xlrd reads back from the files it writes.
#include "PlikZlozony.h"
#include "Skoroszyt.h"
#include "TymczasowyKatalog.h"
#include "CzytajXls.h"
#include "../converters/PozostawioneObok.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace x = tessavo::xls;
using tessavo::Money;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Picks one sheet out of the reader's result by its zero-based place, in the order the sheets were
// added.
QJsonObject Arkusz(const QJsonObject& ksiega, int i) { return ksiega["arkusze"].toArray()[i].toObject(); }

// The four border sides are compared as one array of line codes. The left side comes first and the
// bottom one last, as the cell with only those two set shows.
QJsonArray Lista(std::initializer_list<int> l)
{
    QJsonArray a;
    for (int v : l) a.append(v);
    return a;
}

// Binary mode and an explicit length keep zero bytes and line ends as they are. The stream closes
// on return, so the file can be read straight after the call.
void Zapisz(const std::filesystem::path& p, const std::string& dane)
{
    std::ofstream f(p, std::ios::binary);
    f.write(dane.data(), static_cast<std::streamsize>(dane.size()));
}

// Deterministic filler so failures repeat.
struct Los {
    // A fixed seed gives each new Los the same sequence. The first step makes 12345 into
    // 3554416254, so a first call with n = 256 returns 22.
    uint32_t s = 12345;
    uint32_t operator()(uint32_t n)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        s = s * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so eight of them are dropped.
        // The result lies in 0..n-1, and n must not be 0.
        return (s >> 8) % n;
    }
};

}  // namespace

// Writes one cell for each combination of kind and style, reads the file back and compares every
// property with a table. Styles left at their defaults are checked too: Arial 10, bottom aligned,
// format General.
TEST(Skoroszyt, EveryCellKindAndFormatReadBack)
{
    TymczasowyKatalog tmp;
    x::Skoroszyt s;
    s.dodajFormat("dd.mm.yyyy");
    s.dodajFormat("#,##0.0000");
    x::Arkusz& a = s.dodajArkusz("Kontrahenci");

    x::Styl tytul;
    tytul.rozmiar = 12;
    tytul.pogrubiona = true;
    tytul.poziomo = x::Poziomo::Srodek;
    tytul.pionowo = x::Pionowo::Srodek;
    // Row 0 gets a style and a height but no cell, so its style can only be checked through the
    // row itself.
    a.stylWiersza(0, tytul);
    a.wysokoscWiersza(0, 18);

    x::Styl naglowek;
    naglowek.poziomo = x::Poziomo::Srodek;
    naglowek.zawijaj = true;
    naglowek.wypelnienie = 24;
    naglowek.ramka = x::Ramka::wszystkie(x::Linia::Cienka);
    a.wysokoscWiersza(1, 25);
    a.szerokoscKolumny(0, 5);
    a.szerokoscKolumny(1, 10.5);
    // The line break inside the text must come back as the same CR LF pair.
    a.tekst(1, 1, "Termin\r\npłatności", naglowek);

    x::Styl liczba;
    liczba.poziomo = x::Poziomo::Prawo;
    liczba.format = "0";
    a.liczba(2, 0, 1, liczba);
    // Copied from liczba, so the right alignment carries over and only the format differs.
    x::Styl kwota = liczba;
    kwota.format = "#,##0.0000";
    a.kwota(2, 1, *Money::parse("1234.5678"), kwota);
    x::Styl data;
    data.poziomo = x::Poziomo::Srodek;
    data.format = "dd.mm.yyyy";
    a.data(2, 2, 2024, 3, 5, data);
    x::Styl kursywa;
    kursywa.czcionka = "Times New Roman";
    kursywa.rozmiar = 9;
    kursywa.kursywa = true;
    kursywa.poziomo = x::Poziomo::Lewo;
    a.tekst(2, 3, "Zażółć gęślą jaźń", kursywa);
    x::Styl pusta;
    pusta.wypelnienie = 36;
    pusta.ramka = x::Ramka::wszystkie(x::Linia::Srednia, 3);
    // A cell without a value still has to be written, because it carries a fill and borders.
    a.pusta(2, 4, pusta);
    x::Styl ujemna;
    ujemna.format = "(#,##0.00_);(#,##0.00)";
    // The format shows two decimals, but the stored value must keep all four.
    a.kwota(2, 5, *Money::parse("-0.0001"), ujemna);
    x::Styl gora;
    gora.pionowo = x::Pionowo::Gora;
    gora.format = "@";
    a.tekst(2, 6, "€ 5 – ok", gora);
    x::Styl ramki;
    // Only two sides get a line. The other two must read back with line code 0 and a null colour,
    // although the colour is set once for the whole border.
    ramki.ramka.lewa = x::Linia::Srednia;
    ramki.ramka.dolna = x::Linia::Cienka;
    ramki.ramka.kolor = 40;
    a.liczba(2, 7, 0.1, ramki);
    a.tekst(3, 0, "nadpisany");
    // Replaces both the kind and the value: the cell reads back as a number, with no trace of the
    // text.
    a.liczba(3, 0, -2.5);  // the last write wins

    x::Arkusz& b = s.dodajArkusz("Drugi");
    // The same text as on the first sheet. In this format both sheets draw on one string table for
    // the whole workbook.
    b.tekst(0, 0, "Zażółć gęślą jaźń");
    b.szerokoscKolumny(3, 50);

    const auto plik = tmp / "eksport.xls";
    s.zapisz(plik);
    const QJsonObject k = CzytajXls(plik);
    EXPECT_EQ(k["ostrzezenia"].toArray(), QJsonArray()) << QJsonDocument(k["ostrzezenia"].toArray()).toJson().toStdString();
    // The list is in character order. The parenthesised format was never passed to dodajFormat and
    // is there because a cell uses it, while "0" and "@" are built-in formats and do not appear.
    EXPECT_EQ(k["formaty"].toArray(), QJsonArray({"#,##0.0000", "(#,##0.00_);(#,##0.00)", "dd.mm.yyyy"}));

    const QJsonObject a0 = Arkusz(k, 0);
    EXPECT_EQ(a0["nazwa"].toString(), "Kontrahenci");

    // One expected cell, with zero-based row and column. Horizontal codes are 0 general, 1 left, 2
    // centre, 3 right; vertical ones are 0 top, 1 centre, 2 bottom.
    struct Oczekiwana {
        int w, kol;
        const char* rodzaj;
        // Numbers are compared as text in Python's notation, so 1 is "1.0" and the date 2024-03-05
        // is its serial, "45356.0".
        QJsonValue wartosc;
        const char* czcionka;
        double rozmiar;
        bool pogrubiona, kursywa;
        int poziomo, pionowo;
        bool zawijaj;
        // Null means no fill, and the fill pattern is then expected to be 0 instead of 1.
        QJsonValue wypelnienie;
        QJsonArray ramka;
        QJsonArray kolorRamki;
        const char* format;
    };
    const QJsonValue brak = QJsonValue::Null;
    const QJsonArray bezRamek = Lista({0, 0, 0, 0});
    const QJsonArray bezKolorow{brak, brak, brak, brak};
    const std::vector<Oczekiwana> tabela = {
        {1, 1, "tekst", S("Termin\r\npłatności"), "Arial", 10, false, false, 2, 2, true, "CCCCFF", Lista({1, 1, 1, 1}),
         QJsonArray{"000000", "000000", "000000", "000000"}, "General"},
        {2, 0, "liczba", "1.0", "Arial", 10, false, false, 3, 2, false, brak, bezRamek, bezKolorow, "0"},
        {2, 1, "liczba", "1234.5678", "Arial", 10, false, false, 3, 2, false, brak, bezRamek, bezKolorow, "#,##0.0000"},
        {2, 2, "data", "45356.0", "Arial", 10, false, false, 2, 2, false, brak, bezRamek, bezKolorow, "dd.mm.yyyy"},
        {2, 3, "tekst", S("Zażółć gęślą jaźń"), "Times New Roman", 9, false, true, 1, 2, false, brak, bezRamek, bezKolorow,
         "General"},
        {2, 4, "pusta", "", "Arial", 10, false, false, 0, 2, false, "FFFF99", Lista({2, 2, 2, 2}),
         QJsonArray{"FF0000", "FF0000", "FF0000", "FF0000"}, "General"},
        {2, 5, "liczba", "-0.0001", "Arial", 10, false, false, 0, 2, false, brak, bezRamek, bezKolorow,
         "(#,##0.00_);(#,##0.00)"},
        {2, 6, "tekst", S("€ 5 – ok"), "Arial", 10, false, false, 0, 0, false, brak, bezRamek, bezKolorow, "@"},
        {2, 7, "liczba", "0.1", "Arial", 10, false, false, 0, 2, false, brak, Lista({2, 0, 0, 1}),
         QJsonArray{"FFCC99", brak, brak, "FFCC99"}, "General"},
        {3, 0, "liczba", "-2.5", "Arial", 10, false, false, 0, 2, false, brak, bezRamek, bezKolorow, "General"},
    };
    for (const Oczekiwana& o : tabela) {
        SCOPED_TRACE("komórka " + std::to_string(o.w) + "," + std::to_string(o.kol));
        const QJsonObject c = KomorkaXls(a0, o.w, o.kol);
        // Stops the test here, as the checks below would only compare the defaults of an empty
        // object.
        ASSERT_FALSE(c.isEmpty());
        EXPECT_EQ(c["rodzaj"].toString(), o.rodzaj);
        EXPECT_EQ(c["wartosc"], o.wartosc);
        const QJsonObject st = c["styl"].toObject();
        EXPECT_EQ(st["czcionka"].toString(), o.czcionka);
        EXPECT_EQ(st["rozmiar"].toDouble(), o.rozmiar);
        EXPECT_EQ(st["pogrubiona"].toBool(), o.pogrubiona);
        EXPECT_EQ(st["kursywa"].toBool(), o.kursywa);
        EXPECT_EQ(st["poziomo"].toInt(), o.poziomo);
        EXPECT_EQ(st["pionowo"].toInt(), o.pionowo);
        EXPECT_EQ(st["zawijaj"].toBool(), o.zawijaj);
        // Checked apart from the colour: a fill colour shows only when the pattern is solid, code
        // 1.
        EXPECT_EQ(st["wzor"].toInt(), o.wypelnienie.isNull() ? 0 : 1);
        EXPECT_EQ(st["wypelnienie"], o.wypelnienie);
        EXPECT_EQ(st["ramka"].toArray(), o.ramka);
        EXPECT_EQ(st["kolorRamki"].toArray(), o.kolorRamki);
        EXPECT_EQ(st["format"].toString(), o.format);
    }

    const QJsonObject wiersze = a0["wiersze"].toObject();
    EXPECT_EQ(wiersze["0"].toObject()["wysokosc"].toDouble(), 18);
    EXPECT_FALSE(wiersze["0"].toObject()["domyslna"].toBool());
    const QJsonObject stylWiersza = wiersze["0"].toObject()["styl"].toObject();
    EXPECT_TRUE(stylWiersza["pogrubiona"].toBool());
    EXPECT_EQ(stylWiersza["rozmiar"].toDouble(), 12);
    EXPECT_EQ(stylWiersza["poziomo"].toInt(), 2);
    EXPECT_EQ(stylWiersza["pionowo"].toInt(), 1);
    EXPECT_EQ(wiersze["1"].toObject()["wysokosc"].toDouble(), 25);
    // Row 1 was given a height only, so it must not gain a style of its own.
    EXPECT_TRUE(wiersze["1"].toObject()["styl"].isNull());
    // Row 2 holds cells but was given no height, so it keeps the default one.
    EXPECT_TRUE(wiersze["2"].toObject()["domyslna"].toBool());
    EXPECT_EQ(a0["kolumny"].toObject()["0"].toDouble(), 5);
    EXPECT_EQ(a0["kolumny"].toObject()["1"].toDouble(), 10.5);

    const QJsonObject a1 = Arkusz(k, 1);
    EXPECT_EQ(a1["nazwa"].toString(), "Drugi");
    EXPECT_EQ(KomorkaXls(a1, 0, 0)["wartosc"].toString(), S("Zażółć gęślą jaźń"));
    EXPECT_EQ(a1["kolumny"].toObject()["3"].toDouble(), 50);
}

// Thousands of texts, single-byte and two-byte ones, many longer than one
// record: the string table is split into CONTINUE records at every kind of boundary.
// Amounts keep their decimals whatever the C locale: under a Polish one the
// decimal mark is "," (Qt applications take the user's locale at start).
TEST(Skoroszyt, AmountsIgnoreTheCLocale)
{
    TymczasowyKatalog tmp;
    // The locale is built in the test's own folder, so the machine need not have a Polish one
    // installed.
    const std::string loc = (tmp / "loc").string();
    std::filesystem::create_directories(loc);
    if (std::system(("localedef -i pl_PL -f UTF-8 " + loc + "/pl_PL.UTF-8 >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "localedef cannot make pl_PL.UTF-8 here";
    // Must come before setlocale, which looks for the locale in this folder.
    setenv("LOCPATH", loc.c_str(), 1);
    // Copied into a string, because a later setlocale call may overwrite the text the pointer
    // leads to.
    const std::string poprzedni = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "pl_PL.UTF-8"), nullptr);
    // Makes sure the comma is really in force; with a point the test would pass without proving
    // anything.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");

    x::Skoroszyt s;
    x::Arkusz& a = s.dodajArkusz("Arkusz1");
    // The amount as given, then the text read back. Zero returns as "0.0", the way Python prints a
    // float.
    const std::vector<std::pair<const char*, const char*>> kwoty = {
        {"1234.5678", "1234.5678"}, {"-0.5", "-0.5"}, {"0.0001", "0.0001"}, {"-1234567.89", "-1234567.89"}, {"0", "0.0"}};
    // A conversion that follows the locale would stop at the point and turn 1234.5678 into 1234.
    for (size_t i = 0; i < kwoty.size(); ++i) a.kwota(int(i), 0, *Money::parse(kwoty[i].first));
    const auto plik = tmp / "kwoty.xls";
    s.zapisz(plik);
    // Restored only after the save, so both setting the amounts and writing the file run under the
    // comma.
    std::setlocale(LC_NUMERIC, poprzedni.c_str());
    unsetenv("LOCPATH");

    const QJsonObject a0 = Arkusz(CzytajXls(plik), 0);
    for (size_t i = 0; i < kwoty.size(); ++i) {
        SCOPED_TRACE(kwoty[i].first);
        EXPECT_EQ(KomorkaXls(a0, int(i), 0)["wartosc"].toString(), S(kwoty[i].second));
    }
}

// Writes 3002 texts to column 0 and the first 200 again to column 1, then compares both columns
// row by row.
TEST(Skoroszyt, LongAndManyTextsSurviveTheStringTable)
{
    TymczasowyKatalog tmp;
    Los los;
    // The first and third sets fit in one byte per character; the second and fourth bring in
    // characters above U+00FF, which need two.
    const std::vector<std::u16string> znaki = {u"abcdefghij ", u"ąćęłńóśźż", u"ÄÖÜ é", u"€–„”"};
    std::vector<QString> teksty;
    for (int i = 0; i < 3000; ++i) {
        const std::u16string& z = znaki[los(static_cast<uint32_t>(znaki.size()))];
        // Every 97th text, 31 in all, has 3000 to 11999 characters, the others 0 to 59. At two
        // bytes each, 11999 characters take 23998 bytes, while one record holds at most 8224.
        const uint32_t dl = i % 97 == 0 ? 3000 + los(9000) : los(60);
        std::u16string t;
        for (uint32_t j = 0; j < dl; ++j) t.push_back(z[los(static_cast<uint32_t>(z.size()))]);
        // None of the character sets holds a digit, so the leading number makes every text unique.
        teksty.push_back(QString::number(i) + QString::fromStdU16String(t));
    }
    teksty.push_back(QString(40000, QChar(u'ż')));  // cut to 32767
    // An empty text must still come back as a cell, or the count below would not match.
    teksty.push_back(QString());

    x::Skoroszyt s;
    x::Arkusz& a = s.dodajArkusz("Teksty");
    for (size_t i = 0; i < teksty.size(); ++i) a.tekst(static_cast<int>(i), 0, teksty[i].toStdString());
    // These include the long texts 0, 97 and 194, so repeats of split texts are covered as well.
    for (size_t i = 0; i < 200; ++i) a.tekst(static_cast<int>(i), 1, teksty[i].toStdString());  // repeated ones
    const auto plik = tmp / "teksty.xls";
    s.zapisz(plik);

    const QJsonObject k = CzytajXls(plik);
    EXPECT_EQ(k["ostrzezenia"].toArray(), QJsonArray());
    const QJsonArray komorki = Arkusz(k, 0)["komorki"].toArray();
    std::vector<QString> kol0, kol1;
    for (const auto& c : komorki) {
        const QJsonObject o = c.toObject();
        (o["k"].toInt() == 0 ? kol0 : kol1).push_back(o["wartosc"].toString());
    }
    ASSERT_EQ(kol0.size(), teksty.size());
    // The 40000-character text is second from the end. The expected copy is cut only now, after
    // the whole text went to the writer.
    teksty[teksty.size() - 2].truncate(32767);
    for (size_t i = 0; i < teksty.size(); ++i) EXPECT_EQ(kol0[i], teksty[i]) << "wiersz " << i;
    ASSERT_EQ(kol1.size(), 200u);
    for (size_t i = 0; i < kol1.size(); ++i) EXPECT_EQ(kol1[i], teksty[i]);
}

// Small streams padded past the mini-stream limit; large ones need more FAT
// sectors than the header lists (DIFAT sectors).
TEST(PlikZlozony, StreamReadBackWhole)
{
    TymczasowyKatalog tmp;
    // With 512-byte sectors, a FAT sector covers 128 sectors and the header lists 109 FAT sectors,
    // enough for 7143424 bytes. 7500000 bytes go past that. 16500000 need at least 252 FAT
    // sectors, and the 143 beyond the header exceed the 127 one DIFAT sector lists.
    for (size_t rozmiar : {size_t(1), size_t(4096), size_t(70001), size_t(7500000), size_t(16500000)}) {
        SCOPED_TRACE("rozmiar " + std::to_string(rozmiar));
        std::string dane(rozmiar, '\0');
        Los los;
        for (char& c : dane) c = static_cast<char>(los(256));
        const auto plik = tmp / "strumien.xls";
        Zapisz(plik, x::PlikZlozony("Workbook", dane));
        // The writer got the data unpadded; only the expected copy grows here, so the 1-byte
        // stream must read back as 4096 bytes with zeros at the end.
        if (dane.size() < 4096) dane.resize(4096, '\0');
        const QJsonObject k = CzytajXls(plik, "strumien");
        EXPECT_EQ(k["ostrzezenia"].toArray(), QJsonArray());
        EXPECT_EQ(k["dlugosc"].toInteger(), static_cast<qint64>(dane.size()));
        EXPECT_EQ(k["sha256"].toString(),
                  QCryptographicHash::hash(QByteArray::fromStdString(dane), QCryptographicHash::Sha256).toHex());
    }
}

// Serials count from 1 January 1900 as day 1. Excel also counts a 29 February 1900 that never
// existed, so 28 February is 59 and 1 March is 61.
TEST(Skoroszyt, DateSerials)
{
    struct {
        int r, m, d;
        double numer;
    } const tabela[] = {
        {1900, 1, 1, 1}, {1900, 2, 28, 59}, {1900, 3, 1, 61}, {1999, 12, 31, 36525},
        {2000, 2, 29, 36585}, {2024, 3, 5, 45356}, {2099, 12, 31, 73050},
    };
    for (const auto& t : tabela) EXPECT_EQ(x::NumerDaty(t.r, t.m, t.d), t.numer) << t.r << "-" << t.m << "-" << t.d;
    EXPECT_DOUBLE_EQ(x::NumerCzasu(18, 0, 0), 0.75);
    // A year before 1900, a leap day in a common year, months 13 and 0, and 31 April: each must
    // throw rather than roll over to a nearby date.
    for (const auto& [r, m, d] : {std::tuple{1899, 12, 31}, {2023, 2, 29}, {2024, 13, 1}, {2024, 0, 10}, {2024, 4, 31}})
        EXPECT_THROW(x::NumerDaty(r, m, d), std::invalid_argument) << r << "-" << m << "-" << d;
}

// Limits are enforced when a cell, size or sheet is set, before anything is saved.
TEST(Skoroszyt, RejectsWhatTheFormatCannotHold)
{
    x::Skoroszyt s;
    x::Arkusz& a = s.dodajArkusz("A");
    // Rows run from 0 to 65535 and columns from 0 to 255, so these are the first values past the
    // end.
    EXPECT_THROW(a.liczba(65536, 0, 1), std::out_of_range);
    EXPECT_THROW(a.tekst(0, 256, "x"), std::out_of_range);
    EXPECT_THROW(a.liczba(-1, 0, 1), std::out_of_range);
    EXPECT_THROW(a.szerokoscKolumny(0, 256), std::out_of_range);
    EXPECT_THROW(a.wysokoscWiersza(0, 410), std::out_of_range);
    x::Styl zlyKolor;
    zlyKolor.wypelnienie = 57;
    EXPECT_THROW(a.liczba(0, 0, 1, zlyKolor), std::invalid_argument);
    EXPECT_THROW(a.liczba(0, 0, std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    // In turn: empty, two with forbidden characters, one of 34 characters where 31 are allowed,
    // and one that differs from the existing sheet "A" only in case.
    for (const char* nazwa : {"", "a/b", "[x]", "1234567890123456789012345678901234", "a"})
        EXPECT_THROW(s.dodajArkusz(nazwa), std::invalid_argument) << nazwa;
    // The last cell of the sheet is still accepted.
    EXPECT_NO_THROW(a.liczba(65535, 255, 1));
}

TEST(Skoroszyt, InvalidUtf8BecomesReplacementCharacter)
{
    TymczasowyKatalog tmp;
    x::Skoroszyt s;
    x::Arkusz& a = s.dodajArkusz("A");
    // The pieces are joined at run time because "\xC5b" in one literal would read the b as another
    // hex digit. The cut-off sequence E2 82 must give one replacement character, not two.
    a.tekst(0, 0, std::string("a\xC5") + "b\xFF" + "c\xE2\x82");
    // U+1F600 is stored as the pair D83D DE00 and must come back as one character.
    a.tekst(1, 0, "\xF0\x9F\x98\x80");  // outside the basic plane: a surrogate pair
    s.zapisz(tmp / "a.xls");
    const QJsonObject k = CzytajXls(tmp / "a.xls");
    EXPECT_EQ(KomorkaXls(Arkusz(k, 0), 0, 0)["wartosc"].toString(), S("a\uFFFDb\uFFFDc\uFFFD"));
    EXPECT_EQ(KomorkaXls(Arkusz(k, 0), 1, 0)["wartosc"].toString(), S("\U0001F600"));
}

TEST(Skoroszyt, SaveReplacesTheFileOrFailsNamingIt)
{
    TymczasowyKatalog tmp;
    const auto plik = tmp / "eksport.xls";
    Zapisz(plik, "stary");
    x::Skoroszyt s;
    s.dodajArkusz("A").liczba(0, 0, 7);
    s.zapisz(plik);
    EXPECT_EQ(KomorkaXls(Arkusz(CzytajXls(plik), 0), 0, 0)["wartosc"].toString(), "7.0");

    // A directory stands where the file should go, so the save cannot put its file there and must
    // throw.
    std::filesystem::create_directory(tmp / "katalog.xls");
    try {
        s.zapisz(tmp / "katalog.xls");
        FAIL() << "zapis na katalog się udał";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("katalog.xls"), std::string::npos) << e.what();
    }
}

// What a stopped save left beside the file goes with the next save, unless
// a live writer holds it or it is fresh.
TEST(Skoroszyt, SaveRemovesLeftoversNoWriterHolds)
{
    TymczasowyKatalog tmp;
    const auto plik = tmp / "eksport.xls";
    // Created before the save and checked after it, so that the check sees what zapisz did beside
    // the file.
    const PozostawioneObok pozostawione(plik);
    x::Skoroszyt s;
    s.dodajArkusz("A").liczba(0, 0, 7);
    s.zapisz(plik);
    pozostawione.Sprawdz();
    EXPECT_EQ(KomorkaXls(Arkusz(CzytajXls(plik), 0), 0, 0)["wartosc"].toString(), "7.0");
}

TEST(Skoroszyt, FormulaCellsKeepTheirValueAndTokens)
{
    TymczasowyKatalog tmp;
    tessavo::xls::Skoroszyt s;
    tessavo::xls::Arkusz& a = s.dodajArkusz("Arkusz1");
    a.liczba(10, 2, 4);
    a.liczba(10, 4, 2.5);
    // Puts C11*E11 into F11. The last argument is the result to store, 4 * 2.5 = 10, and the
    // reader returns this stored value without calculating.
    a.iloczyn(10, 5, 10, 2, 10, 4, 10);
    a.suma(11, 5, 12, 5, 10, 5, 10);  // the corners in any order
    // A bad reference or a NaN result is refused just as a bad cell position is.
    EXPECT_THROW(a.iloczyn(0, 0, 70000, 0, 0, 0, 1), std::out_of_range);
    EXPECT_THROW(a.suma(0, 0, 0, 0, 0, 300, 1), std::out_of_range);
    EXPECT_THROW(a.iloczyn(0, 0, 1, 1, 2, 2, std::nan("")), std::invalid_argument);

    const std::string bajty = s.bajty();
    // =C11*E11: two relative cell references and the multiplication
    EXPECT_NE(bajty.find(std::string("\x0B\x00\x44\x0A\x00\x02\xC0\x44\x0A\x00\x04\xC0\x05", 13)), std::string::npos);
    // =SUM(F11:F13): the area, then SUM with one argument
    EXPECT_NE(bajty.find(std::string("\x0D\x00\x25\x0A\x00\x0C\x00\x05\xC0\x05\xC0\x42\x01\x04\x00", 15)),
              std::string::npos);

    const std::filesystem::path plik = tmp / "formuly.xls";
    s.zapisz(plik);
    const QJsonObject k = CzytajXls(plik);
    EXPECT_EQ(k["ostrzezenia"].toArray(), QJsonArray());
    const QJsonObject arkusz = k["arkusze"].toArray()[0].toObject();
    EXPECT_EQ(KomorkaXls(arkusz, 10, 5)["rodzaj"].toString(), "liczba");
    EXPECT_EQ(KomorkaXls(arkusz, 10, 5)["wartosc"].toString(), "10.0");
    EXPECT_EQ(KomorkaXls(arkusz, 11, 5)["wartosc"].toString(), "10.0");
}
