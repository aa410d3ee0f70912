/*
 * Runs the message channel against a local HTTP server with canned answers and a temporary data
 * folder. A list fetched from the address yields the number of the message valid on a given day,
 * and that number then names the file to fetch. Results are judged by the requests the server saw
 * and by what lies in the "komunikaty" folder: the message under its number, and komunikat.txt
 * when it is to be shown.
 */
#include "../../ridoziz/core/gus/SerwerHttp.h"

#include "KanalKomunikatow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString Adres(const SerwerHttp& s)
{
    return QStringLiteral("http://127.0.0.1:%1/komunikaty").arg(s.Port());
}

// A missing or unreadable file gives "<brak>", so a comparison can tell it from an empty one.
QByteArray Czytaj(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<brak>");
}

}  // namespace

TEST(KanalKomunikatow, TheLastEntryEnclosingTodayWins)
{
    const QDate dzis(2026, 12, 17);
    // An empty Id means that no entry may be chosen.
    struct Przypadek {
        const char* Lista;
        const char* Id;
    };
    // A number is the last day, then the first day, both as yyyyMMdd and both inclusive, with an
    // optional suffix: 20261231 20261201 covers 1 to 31 December, and 20261217 twice covers just
    // the day tested.
    const Przypadek przypadki[] = {
        {"NumerKomunikatu=2026123120261201\r\n", "2026123120261201"},
        {"\xEF\xBB\xBFNumerKomunikatu=2026121720261217a\r\n", "2026121720261217a"},
        {"NumerKomunikatu=2026121620261201\n", ""},  // ended yesterday
        {"NumerKomunikatu=2026123120261218\n", ""},  // starts tomorrow
        {"NumerKomunikatu=2026123120261201_x\nNumerKomunikatu=2026121620261201\n", "2026123120261201_x"},
        {"NumerKomunikatu=2026123120261201_a\nNumerKomunikatu=2026123120261201_b\n", "2026123120261201_b"},
        {"NumerKomunikatu=20261231202612\n", ""},                 // short
        {"NumerKomunikatu=2026123120261201/../../x\n", ""},       // not a file name
        {"NumerKomunikatu=2026133120261201\n", ""},               // no such date
        {"Numer=2026123120261201\n", ""},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Lista);
        EXPECT_EQ(WybierzKomunikat(QByteArray(p.Lista), dzis), QString::fromLatin1(p.Id));
    }
}

TEST(KanalKomunikatow, AnEmptyAddressAsksNothing)
{
    QTemporaryDir kat;
    // The list on offer has a number valid that day, so a request made by mistake would show up in
    // the result too.
    SerwerHttp s({Odp("NumerKomunikatu=2026123120261201\n")});
    EXPECT_EQ(PobierzNumerKomunikatu(QString(), kat.path(), QDate(2026, 12, 17)), QString());
    PobierzKomunikat(QString(), kat.path(), QStringLiteral("2026123120261201"));
    EXPECT_TRUE(s.Zadania().empty());
    EXPECT_TRUE(QDir(kat.path()).isEmpty());
}

TEST(KanalKomunikatow, OnlyAStarredMessageIsShownAndAFailedOneIsAskedAgain)
{
    QTemporaryDir kat;
    const QString id = QStringLiteral("2026123120261201");
    // Answers go out in request order: the list, a failed message, then the same message whole.
    SerwerHttp s({Odp("NumerKomunikatu=" + id.toStdString() + "\r\n"), Odp("brak", 404),
                  Odp("*** Nowa wersja\r\ntekst\r\n")});
    const QString nr = PobierzNumerKomunikatu(Adres(s), kat.path(), QDate(2026, 12, 17));
    EXPECT_EQ(nr, id);
    PobierzKomunikat(Adres(s), kat.path(), nr);
    const QDir k(kat.filePath(QStringLiteral("komunikaty")));
    // The 404 left no file behind, neither its body nor an empty one, so the next call has to ask
    // again.
    EXPECT_TRUE(k.isEmpty());
    PobierzKomunikat(Adres(s), kat.path(), nr);
    EXPECT_EQ(Czytaj(k.filePath(QStringLiteral("komunikat.txt"))), QByteArray("*** Nowa wersja\r\ntekst\r\n"));
    EXPECT_TRUE(k.exists(id + QStringLiteral(".txt")));
    const auto z = s.Zadania();
    ASSERT_EQ(z.size(), 3u);
    EXPECT_EQ(z[0].Linia, "GET /komunikaty/nrkomunikatu.txt HTTP/1.1");
    EXPECT_EQ(z[2].Linia, "GET /komunikaty/" + id.toStdString() + ".txt HTTP/1.1");
}

TEST(KanalKomunikatow, AnUnstarredMessageIsKeptButNotShown)
{
    QTemporaryDir kat;
    const QString id = QStringLiteral("2026123120261201");
    SerwerHttp s({Odp("Zwykla wiadomosc\n")});
    PobierzKomunikat(Adres(s), kat.path(), id);
    const QDir k(kat.filePath(QStringLiteral("komunikaty")));
    EXPECT_TRUE(k.exists(id + QStringLiteral(".txt")));
    EXPECT_FALSE(k.exists(QStringLiteral("komunikat.txt")));
}

TEST(KanalKomunikatow, ATraversalIdWritesNothing)
{
    QTemporaryDir kat;
    SerwerHttp s({Odp("*** x\n")});
    // From a/b/komunikaty three steps up lead to the temporary folder itself, so a file written
    // through this number would be seen by the check below.
    PobierzKomunikat(Adres(s), kat.filePath(QStringLiteral("a/b")), QStringLiteral("../../../2026123120261201"));
    EXPECT_TRUE(s.Zadania().empty());
    EXPECT_TRUE(QDir(kat.path()).isEmpty());
}

// The shown file is read as code page 1250 unless it starts with a UTF-8 BOM:
// a message in UTF-8 without one gets it, anything else stays as sent.
TEST(KanalKomunikatow, AMessageInUtf8WithoutABomIsShownAsUtf8)
{
    struct Przypadek {
        const char* Nazwa;
        QByteArray Tresc, Pokazana;
    };
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray utf8("*** Ważny komunikat\r\nżółć\r\n");
    // Here 0xBF follows an ASCII letter, which no valid UTF-8 allows, so the text can't be taken
    // for UTF-8.
    const QByteArray cp1250("*** Wa\xBFny komunikat\r\n\xBF\xF3\xB3\xE6\r\n");
    const QByteArray ascii("*** Nowa wersja\r\n");
    const Przypadek przypadki[] = {
        {"UTF-8 without a BOM", utf8, bom + utf8},
        {"UTF-8 with a BOM", bom + utf8, bom + utf8},
        {"code page 1250", cp1250, cp1250},
        {"ASCII", ascii, ascii},
        {"UTF-8 cut inside a character", utf8 + "\xC5", utf8 + "\xC5"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        QTemporaryDir kat;
        const QString id = QStringLiteral("2026123120261201");
        SerwerHttp s({Odp(p.Tresc.toStdString())});
        PobierzKomunikat(Adres(s), kat.path(), id);
        const QDir k(kat.filePath(QStringLiteral("komunikaty")));
        EXPECT_EQ(Czytaj(k.filePath(QStringLiteral("komunikat.txt"))), p.Pokazana);
        // the message as it came is kept
        EXPECT_EQ(Czytaj(k.filePath(id + QStringLiteral(".txt"))), p.Tresc);
    }
}
