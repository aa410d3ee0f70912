/*
 * Downloads with PobierzPlik from a local HTTP server that gives prepared replies, then checks the
 * return value, the reason text, the target's content and the folder's listing together. The rule
 * behind most of the checks is all or nothing: a whole reply replaces the target, while a failure
 * keeps the old content and leaves no second file. Each download goes to a fresh QTemporaryDir, so
 * the listing shows just what the call left there. The choice of proxy and the wording of
 * libcurl's codes are checked by direct calls, without a server.
 */
#include "../../ridoziz/core/gus/SerwerHttp.h"

#include "GranicaPliku.h"
#include "Pobieranie.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// Limits tight enough for quick failures: an unanswered request ends after 1.5 s and a 4096-byte
// body is over the 1024 allowed. A test that needs more raises one field on its own copy.
TOpcjePobierania Szybkie()
{
    TOpcjePobierania o;
    o.Polaczenie.CzasPolaczeniaMs = 1000;
    o.Polaczenie.CzasCalkowityMs = 1500;
    o.MaksRozmiar = 1024;
    return o;
}

// A file that can't be opened reads as a marker text, so a missing file never compares equal to an
// empty one.
QByteArray Czytaj(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<brak>");
}


// The port is known only from a running server, so the server has to be built before its address.
std::string Adres(const SerwerHttp& s) { return "http://127.0.0.1:" + std::to_string(s.Port()) + "/plik.xml"; }

}  // namespace

TEST(PobierzPlik, AWholeReplyReplacesTheFileAndLeavesNothingElse)
{
    QTemporaryDir kat;
    const QString cel = kat.filePath(QStringLiteral("plik.xml"));
    QFile::remove(cel);
    {
        // The inner block closes the file, which flushes the old content to disk before the
        // download has to replace it.
        QFile f(cel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stary");
    }
    SerwerHttp s({Odp("<a>nowy</a>")});
    QString powod;
    EXPECT_TRUE(PobierzPlik(QString::fromStdString(Adres(s)), cel, Szybkie(), &powod)) << powod.toStdString();
    EXPECT_EQ(Czytaj(cel), QByteArray("<a>nowy</a>"));
    EXPECT_EQ(QDir(kat.path()).entryList(QDir::Files), QStringList{QStringLiteral("plik.xml")});
    // One request and no more: a probe or a second try would show here. The assertion also guards
    // the index on the next line.
    ASSERT_EQ(s.Zadania().size(), 1u);
    EXPECT_EQ(s.Zadania()[0].Linia, "GET /plik.xml HTTP/1.1");
}

// Every bad reply: false, a reason naming the address, the good file untouched,
// no temporary file left beside it.
TEST(PobierzPlik, ABadReplyKeepsTheGoodFile)
{
    // Powod is a fragment to look for in the reason. An empty one is found in any text, so for the
    // "cut" and "silent" rows only the address at the start of the reason is checked.
    struct Przypadek {
        const char* Nazwa;
        SerwerHttp::Odpowiedz Odp;
        const char* Powod;
    };
    // The "huge" row sends 4096 bytes against MaksRozmiar of 1024, and the reason must name that
    // limit. The redirect points at port 1, yet the reason must hold the 302 itself, which shows
    // that the status was reported and the new address was not tried.
    const Przypadek przypadki[] = {
        {"404", Odp("brak", 404), "HTTP 404"},
        {"500", Odp("blad", 500), "HTTP 500"},
        {"cut", Odp("<a>po", 200, 100), ""},
        {"silent", Odp("", 200, -1, "", true), ""},
        {"huge", Odp(std::string(4096, 'x')), "1024"},
        {"redirect not followed", Odp("", 302, -1, "Location: http://127.0.0.1:1/\r\n"), "HTTP 302"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        QTemporaryDir kat;
        const QString cel = kat.filePath(QStringLiteral("plik.xml"));
        {
            QFile f(cel);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("dobry");
        }
        SerwerHttp s({p.Odp});
        // Kept in a variable because the reason has to begin with exactly the address that was
        // asked for.
        const QString adres = QString::fromStdString(Adres(s));
        QString powod;
        EXPECT_FALSE(PobierzPlik(adres, cel, Szybkie(), &powod));
        EXPECT_TRUE(powod.startsWith(adres)) << powod.toStdString();
        EXPECT_TRUE(powod.contains(QString::fromUtf8(p.Powod))) << powod.toStdString();
        EXPECT_EQ(Czytaj(cel), QByteArray("dobry"));
        EXPECT_EQ(QDir(kat.path()).entryList(QDir::Files), QStringList{QStringLiteral("plik.xml")});
    }
}

TEST(PobierzPlik, OnlyHttpAndHttpsAreAsked)
{
    QTemporaryDir kat;
    const QString cel = kat.filePath(QStringLiteral("kopia"));
    QString powod;
    // libcurl can read file: addresses by itself, so without a limit on the scheme this call could
    // copy a local file into the target.
    EXPECT_FALSE(PobierzPlik(QStringLiteral("file:///etc/hostname"), cel, Szybkie(), &powod));
    EXPECT_FALSE(QFile::exists(cel));
    EXPECT_TRUE(QDir(kat.path()).isEmpty());
}

TEST(PobierzPlik, ProxyComesFromTheSettingsOnlyWhenChosen)
{
    // The first argument is the switch: with 0 a filled-in address is ignored. With 1 the address
    // is trimmed, and one made of spaces alone counts as no proxy.
    EXPECT_EQ(ProxyPobierania(0, QStringLiteral("http://proxy:3128")), "");
    EXPECT_EQ(ProxyPobierania(1, QStringLiteral("  ")), "");
    EXPECT_EQ(ProxyPobierania(1, QStringLiteral(" http://proxy:3128 ")), "http://proxy:3128");
}

// A body that trickles in but ends within the total time is a whole file.
TEST(PobierzPlik, ASlowReplyWithinTheTimeIsWhole)
{
    QTemporaryDir kat;
    const QString cel = kat.filePath(QStringLiteral("plik.xml"));
    // 1000 bytes stay under the 1024 of MaksRozmiar, so time is the only limit this reply can
    // meet.
    const std::string tresc(1000, 'k');
    SerwerHttp s({Powoli(tresc, 8, 60)});
    TOpcjePobierania o = Szybkie();
    // Ten seconds instead of 1.5 leave room for a slow machine, so that the trickling body isn't
    // cut off by chance.
    o.Polaczenie.CzasCalkowityMs = 10000;
    QString powod;
    EXPECT_TRUE(PobierzPlik(QString::fromStdString(Adres(s)), cel, o, &powod)) << powod.toStdString();
    EXPECT_EQ(Czytaj(cel), QByteArray::fromStdString(tresc));
    EXPECT_EQ(QDir(kat.path()).entryList(QDir::Files), QStringList{QStringLiteral("plik.xml")});
}

// One slower than the total time is cut off: the reason says so and the good
// file stays, with nothing beside it.
TEST(PobierzPlik, AReplySlowerThanTheTotalTimeKeepsTheGoodFile)
{
    QTemporaryDir kat;
    const QString cel = kat.filePath(QStringLiteral("plik.xml"));
    {
        QFile f(cel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dobry");
    }
    SerwerHttp s({Powoli(std::string(1000, 'k'), 40, 100)});
    const QString adres = QString::fromStdString(Adres(s));
    QString powod;
    EXPECT_FALSE(PobierzPlik(adres, cel, Szybkie(), &powod));
    // The reason has a fixed shape, the address, a colon with a space, then the description, and
    // it must stay on one line.
    EXPECT_TRUE(powod.startsWith(adres + QStringLiteral(": "))) << powod.toStdString();
    EXPECT_TRUE(powod.contains(QStringLiteral("przekroczony czas"))) << powod.toStdString();
    EXPECT_FALSE(powod.contains(u'\n')) << powod.toStdString();
    EXPECT_EQ(Czytaj(cel), QByteArray("dobry"));
    // Hidden is added so that a temporary file whose name starts with a dot would be listed too.
    EXPECT_EQ(QDir(kat.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plik.xml")});
}

// What a user reads when the network fails is Polish; only a rare failure
// keeps libcurl's own words, with its code.
TEST(PobierzPlik, FailuresAreToldInPolish)
{
    struct Przypadek {
        CURLcode kod;
        const char* poczatek;
    };
    // All rows get the same English text from the loop. The translated codes must ignore it and
    // begin with the Polish wording; the last one has no translation, so it shows the number 47
    // followed by that text.
    const Przypadek przypadki[] = {
        {CURLE_COULDNT_RESOLVE_HOST, "nie można odnaleźć serwera"},
        {CURLE_COULDNT_RESOLVE_PROXY, "nie można odnaleźć serwera pośredniczącego"},
        {CURLE_COULDNT_CONNECT, "nie można połączyć się z serwerem"},
        {CURLE_OPERATION_TIMEDOUT, "przekroczony czas oczekiwania"},
        {CURLE_PEER_FAILED_VERIFICATION, "nie można nawiązać bezpiecznego połączenia"},
        {CURLE_GOT_NOTHING, "połączenie z serwerem zostało przerwane"},
        {CURLE_URL_MALFORMAT, "błędny adres"},
        {CURLE_TOO_MANY_REDIRECTS, "błąd połączenia 47: Number of redirects hit maximum amount"},
    };
    for (const auto& p : przypadki)
        EXPECT_TRUE(OpisBleduPolaczenia(p.kod, "Number of redirects hit maximum amount")
                        .startsWith(QString::fromUtf8(p.poczatek)))
            << p.kod << ": " << OpisBleduPolaczenia(p.kod, "").toStdString();

    // end to end: nothing listens on the port
    QTemporaryDir kat;
    QString powod;
    EXPECT_FALSE(PobierzPlik(QStringLiteral("http://127.0.0.1:1/plik"), kat.filePath(QStringLiteral("x")), Szybkie(), &powod));
    // Compared whole and not by its beginning, so nothing may follow the Polish wording, neither a
    // code nor libcurl's text.
    EXPECT_EQ(powod, QStringLiteral("http://127.0.0.1:1/plik: nie można połączyć się z serwerem")) << powod.toStdString();
}

// A file that cannot be written is told in the user's words, naming it: a
// folder that is not there, or a disk that fills up half way (a file size
// limit in its place); the good file stays and nothing is left beside it.
TEST(PobierzPlik, AFileThatCannotBeWrittenIsToldInPolish)
{
    QTemporaryDir kat;
    // The subfolder is never created, so opening a file in it fails with ENOENT.
    const QString brak = kat.filePath(QStringLiteral("brak/plik.xml"));
    // nothing is asked of the server before the file can be written
    SerwerHttp s({Odp(std::string(8192, 'x'))});
    // One prepared reply is enough for the two downloads below, because the first fails before it
    // sends a request.
    const QString adres = QString::fromStdString(Adres(s));
    QString powod;
    EXPECT_FALSE(PobierzPlik(adres, brak, Szybkie(), &powod));
    // The bracket holds the system's own text, so the expected value is built with strerror and
    // not written out.
    EXPECT_EQ(powod.toStdString(), (adres + QStringLiteral(": Nie można zapisać pliku ") + brak
                                    + QStringLiteral(": nie ma takiego pliku ani folderu (")).toStdString()
                                       + std::strerror(ENOENT) + ')');

    const QString cel = kat.filePath(QStringLiteral("plik.xml"));
    {
        QFile f(cel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dobry");
    }
    TOpcjePobierania o = Szybkie();
    // The body has 8192 bytes. With the usual 1024 the size check would refuse it first and the
    // write error would never be reached.
    o.MaksRozmiar = 65536;
    bool ok = true;
    {
        // The limit object lives just for the download. The result is carried out in ok and
        // checked after the block, so the checks and their output don't run under the limit.
        const GranicaPliku limit(4096);
        ok = PobierzPlik(adres, cel, o, &powod);
    }
    EXPECT_FALSE(ok);
    // The write stops at 4096 of 8192 bytes, which the system reports as EFBIG. The reason names
    // the target the caller gave, not a temporary file.
    EXPECT_EQ(powod.toStdString(),
              (adres + QStringLiteral(": Nie można zapisać pliku ") + cel + QStringLiteral(": plik jest za duży (")).toStdString()
                  + std::strerror(EFBIG) + ')');
    EXPECT_EQ(Czytaj(cel), QByteArray("dobry"));
    EXPECT_EQ(QDir(kat.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plik.xml")});
}
