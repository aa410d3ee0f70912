/*
 * Checks the conversion between QString and code page 1250 and the line files built on it. The
 * code page is tested first by itself, over every byte and every code point, and then through
 * ZapiszLinie and CzytajLinie on files in a temporary folder. Raw bytes go through Zapisz and
 * Czytaj, so reading and writing are each judged alone and an error made in both cannot cancel
 * out.
 */
#include "Cp1250.h"
#include "PlikiTekstowe.h"
#include "TymczasowyKatalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Czytaj(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Zapisz(const fs::path& p, const std::string& tresc)
{
    std::ofstream f(p, std::ios::binary);
    f << tresc;
}

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

TEST(Cp1250, EveryByteSurvivesTheRoundTrip)
{
    QByteArray wszystkie;
    // Includes the byte values that code page 1250 leaves unassigned; each still needs a character
    // of its own, or old files would change when read and saved.
    for (int b = 0; b < 256; ++b) wszystkie.append(char(b));
    const QString tekst = ZCp1250(wszystkie);
    EXPECT_EQ(tekst.size(), 256);
    EXPECT_EQ(NaCp1250(tekst), wszystkie);
}

// Every character's byte as the byte tables give it: ASCII itself, else the
// lowest byte of the upper half that shows it, else none; in both code pages.
TEST(Cp1250, BajtKazdegoZnakuJakWTablicy)
{
    using namespace tessavo::kodowanie;
    using Strona = std::pair<int (*)(char32_t), char32_t (*)(unsigned char)>;
    for (const auto& [bajt, znak] : {Strona{bajtCp1250, znakCp1250}, Strona{bajtCp852, znakCp852}}) {
        // One slot for each code point from 0 to 0x10FFFF, with -1 meaning no byte.
        std::vector<int> wzor(0x110000, -1);
        for (char32_t z = 0; z < 0x80; ++z) wzor[z] = static_cast<int>(z);
        // Runs downwards so that when two bytes show the same character the lower one is written
        // last and wins.
        for (int b = 0xFF; b >= 0x80; --b) wzor[znak(static_cast<unsigned char>(b))] = b;
        // Stops at the first mismatch, as a wrong table could otherwise print up to a million
        // failures.
        for (char32_t z = 0; z < 0x110000; ++z) ASSERT_EQ(bajt(z), wzor[z]) << std::hex << static_cast<uint32_t>(z);
        EXPECT_EQ(bajt(0x110000), -1);
    }
}

TEST(Cp1250, PolishLettersHaveTheirBytes)
{
    const QString litery = QStringLiteral("ĄĆĘŁŃÓŚŹŻąćęłńóśźż");
    const QByteArray bajty("\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF");
    EXPECT_EQ(NaCp1250(litery), bajty);
    EXPECT_EQ(ZCp1250(bajty), litery);
}

TEST(Cp1250, ACharacterWithoutAByteBecomesAQuestionMark)
{
    // ñ and the emoji have no byte; € has 0x80.
    EXPECT_EQ(NaCp1250(QStringLiteral("Año €5 \U0001F600!")), QByteArray("A?o \x80" "5 ?!"));

    TymczasowyKatalog k;
    ZapiszLinie(Q(k / "l.txt"), {QStringLiteral("Año")});
    EXPECT_EQ(Czytaj(k / "l.txt"), "A?o\r\n");
}

TEST(PlikiTekstowe, ReadsCodePage1250OrUtf8AfterABomWithAnyLineEnd)
{
    struct Przypadek {
        const char* nazwa;
        std::string bajty;
        QStringList linie;
    };
    // A line break closes a line and does not open another: "a\nb\n" is two lines, "\r\n" is one
    // empty line and an empty file has none. The "d" is written as \x64 because it would otherwise
    // extend the hex escape before it. The BOM selects UTF-8 and must not remain in the first
    // line.
    const Przypadek przypadki[] = {
        {"CR LF", "\xA3\xF3\x64\x9F\r\nb\r\n", {QStringLiteral("Łódź"), "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"mixed, no final break", "a\r\n\nb", {"a", "", "b"}},
        {"CR alone", "a\rb\r", {"a", "b"}},
        {"empty file", "", {}},
        {"one empty line", "\r\n", {""}},
        {"UTF-8 BOM", "\xEF\xBB\xBFZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\nx\r\n", {QStringLiteral("Zażółć"), "x"}},
    };
    TymczasowyKatalog k;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Zapisz(k / "plik.txt", p.bajty);
        const auto linie = CzytajLinie(Q(k / "plik.txt"));
        // An empty result means there was no file, so it has to be ruled out before the value is
        // read.
        ASSERT_TRUE(linie);
        EXPECT_EQ(*linie, p.linie);
    }
}

TEST(PlikiTekstowe, FindsAFileSpeltAnotherWayAndTellsWhenThereIsNone)
{
    TymczasowyKatalog k;
    Zapisz(k / "LISTA.TXT", "x\r\n");
    // The substitute list makes a file that was not found fail as an ordinary difference.
    EXPECT_EQ(CzytajLinie(Q(k / "lista.txt")).value_or(QStringList{"brak"}), QStringList{"x"});
    EXPECT_FALSE(CzytajLinie(Q(k / "nie ma.txt")));
}

TEST(PlikiTekstowe, WritesCodePage1250WithCrLfReplacingTheFileWhole)
{
    TymczasowyKatalog k;
    // Longer than the new contents, so an overwrite in place would leave a visible tail.
    Zapisz(k / "Lista.txt", "stara tresc, dluzsza od nowej\r\n");
    // The null string must still come out as an empty line, seen below as two breaks in a row.
    ZapiszLinie(Q(k / "lista.txt"), {QStringLiteral("Łódź"), QString(), QStringLiteral("x")});
    EXPECT_EQ(Czytaj(k / "Lista.txt"), "\xA3\xF3\x64\x9F\r\n\r\nx\r\n");
    EXPECT_FALSE(fs::exists(k / "lista.txt")) << "the existing spelling is the one replaced";
    int plikow = 0;
    for ([[maybe_unused]] const auto& w : fs::directory_iterator(k.sciezka())) ++plikow;
    EXPECT_EQ(plikow, 1) << "no temporary file left";

    // A failed save is reported to the caller by an exception.
    EXPECT_THROW(ZapiszLinie(Q(k / "brak" / "lista.txt"), {"x"}), std::runtime_error);
}
