#include "../../ridoziz/core/gus/SerwerHttp.h"

#include "KursNBP.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

std::string Tabela()
{
    QFile f(QStringLiteral(NBP_DANE "a208z161026.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The recorded table under another number and date.
std::string TabelaZ(const std::string& numer, const std::string& data)
{
    std::string t = Tabela();
    t.replace(t.find("208/A/NBP/2016"), 14, numer);
    t.replace(t.find("2016-10-26"), 10, data);
    return t;
}

QString Adres(const SerwerHttp& s) { return QStringLiteral("http://127.0.0.1:%1").arg(s.Port()); }

const std::string Xml = "/dane/kursy/xml/";

}  // namespace

TEST(KursNBP, TheRateOfTheListedTableEndToEnd)
{
    SerwerHttp s({Odp("a207z161025\r\na208z161026\r\n"), Odp(Tabela())});
    TKursNBP k;
    QString blad;
    ASSERT_TRUE(PobierzKursNBP(Adres(s), u'A', QStringLiteral("EUR"), QDate(2016, 10, 27), QDate(2026, 12, 17), k, blad))
        << blad.toStdString();
    EXPECT_EQ(k.Przelicznik, 1);
    EXPECT_EQ(k.Kurs, *tessavo::Money::parse("4,3178"));
    EXPECT_EQ(k.Tabela, QStringLiteral("208/A/NBP/2016 z 2016-10-26"));
    const auto z = s.Zadania();
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0].Linia, "GET /dane/kursy/xml/dir2016.txt HTTP/1.1");
    EXPECT_EQ(z[1].Linia, "GET /dane/kursy/xml/a208z161026.xml HTTP/1.1");
}

// A proxy given is asked for the service's own addresses.
TEST(KursNBP, ThroughAProxy)
{
    const std::string nbp = "http://kursy.tessavo.example/dane/kursy/xml/";
    SerwerHttp proxy(SerwerHttp::PoSciezce{},
                     {{nbp + "dir2016.txt", Odp("a208z161026\r\n")}, {nbp + "a208z161026.xml", Odp(Tabela())}});
    TKursNBP k;
    QString blad;
    ASSERT_TRUE(PobierzKursNBP(QStringLiteral("http://kursy.tessavo.example"), u'A', QStringLiteral("HUF"),
                               QDate(2016, 10, 26), QDate(2026, 12, 17), k, blad,
                               "http://127.0.0.1:" + std::to_string(proxy.Port())))
        << blad.toStdString();
    EXPECT_EQ(k.Przelicznik, 100);
    EXPECT_EQ(proxy.Linie(), (std::vector<std::string>{"GET " + nbp + "dir2016.txt HTTP/1.1",
                                                       "GET " + nbp + "a208z161026.xml HTTP/1.1"}));
}

TEST(KursNBP, FailuresNameTheirCause)
{
    struct Przypadek {
        const char* Nazwa;
        std::vector<SerwerHttp::Odpowiedz> Odp;
        const char* Poczatek;
    };
    const Przypadek przypadki[] = {
        {"no list", {Odp("brak", 404), Odp("brak", 404)},
         "Pobieranie zestawienia plików kursów walut zakończone niepowodzeniem.\nhttp://127.0.0.1"},
        {"pages, no lists", {Odp("<html>brak</html>"), Odp("<html>brak</html>")},
         "Pobieranie zestawienia plików kursów walut zakończone niepowodzeniem.\nhttp://127.0.0.1"},
        {"no table listed", {Odp("a100z160601\r\n")}, "Próba odszukania numeru tabeli"},
        {"table 404", {Odp("a208z161026\r\n"), Odp("brak", 404)}, "Nieudane pobranie tabeli kursów A\n"},
        {"table of another day", {Odp("a209z161027\r\n"), Odp(Tabela())}, "Nieudane pobranie tabeli kursów A"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        SerwerHttp s(p.Odp);
        TKursNBP k;
        QString blad;
        EXPECT_FALSE(PobierzKursNBP(Adres(s), u'A', QStringLiteral("EUR"), QDate(2016, 10, 27), QDate(2026, 12, 17), k, blad));
        EXPECT_TRUE(blad.startsWith(QString::fromUtf8(p.Poczatek))) << blad.toStdString();
    }
}

// Early in January the table of the day may be last year's: the year before's
// list is asked by its own name, the date's year's list by its own (or as the
// current list when it is this year), and the last table before the day wins.
TEST(KursNBP, TheTurnOfTheYearEndToEnd)
{
    struct Przypadek {
        const char* Nazwa;
        QDate Dzien, Dzis;
        const char* ListaPoprzednia;  // path of last year's list
        const char* ListaBiezaca;     // path of the date's year's list
        std::string TrescBiezacej;
    };
    const Przypadek przypadki[] = {
        {"Saturday 2 January, years ago", QDate(2021, 1, 2), QDate(2026, 12, 17), "dir2020.txt", "dir2021.txt",
         "a001z210104\r\na002z210105\r\n"},
        {"New Year's Day of a past year", QDate(2025, 1, 1), QDate(2026, 12, 17), "dir2024.txt", "dir2025.txt",
         "a001z250102\r\n"},
        {"New Year's Day today, nothing published yet", QDate(2026, 1, 1), QDate(2026, 1, 1), "dir2025.txt", "dir.txt",
         ""},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        // last year's list ends with its last table, dated the day before the
        // year's first; the tables' years follow the case
        const int poprzedni = p.Dzien.year() - 1;
        const std::string yy = std::to_string(poprzedni % 100);
        const std::string tabela = "a252z" + yy + "1231";
        const std::string numer = "252/A/NBP/" + std::to_string(poprzedni);
        const std::string data = std::to_string(poprzedni) + "-12-31";
        SerwerHttp s(SerwerHttp::PoSciezce{},
                     {{Xml + p.ListaPoprzednia, Odp("a250z" + yy + "1229\r\na251z" + yy + "1230\r\n" + tabela + "\r\n")},
                      {Xml + p.ListaBiezaca, Odp(p.TrescBiezacej)},
                      {Xml + tabela + ".xml", Odp(TabelaZ(numer, data))}});
        TKursNBP k;
        QString blad;
        ASSERT_TRUE(PobierzKursNBP(Adres(s), u'A', QStringLiteral("EUR"), p.Dzien, p.Dzis, k, blad)) << blad.toStdString();
        EXPECT_EQ(k.Kurs, *tessavo::Money::parse("4,3178"));
        EXPECT_EQ(k.Tabela, QString::fromStdString(numer + " z " + data));
        EXPECT_EQ(s.Linie(), (std::vector<std::string>{"GET " + Xml + p.ListaPoprzednia + " HTTP/1.1",
                                                       "GET " + Xml + p.ListaBiezaca + " HTTP/1.1",
                                                       "GET " + Xml + tabela + ".xml HTTP/1.1"}));
    }
}

// An earlier year's list that is missing or is no list gives way to this
// year's, which at the turn of the year may still list last year's tables.
TEST(KursNBP, AnEarlierYearsMissingListGivesWayToThisYears)
{
    struct Przypadek {
        const char* Nazwa;
        QDate Dzien, Dzis;
        std::map<std::string, SerwerHttp::Odpowiedz> Odpowiedzi;
        std::vector<std::string> Sciezki;
        const char* Tabela;
    };
    const Przypadek przypadki[] = {
        {"2 January, last year's list not out yet", QDate(2026, 1, 1), QDate(2026, 1, 2),
         {{Xml + "dir.txt", Odp("a250z251229\r\na251z251230\r\na252z251231\r\n")},
          {Xml + "a252z251231.xml", Odp(TabelaZ("252/A/NBP/2025", "2025-12-31"))}},
         {"dir2025.txt", "dir.txt", "a252z251231.xml"}, "252/A/NBP/2025 z 2025-12-31"},
        {"an earlier year's list that is a page", QDate(2016, 10, 27), QDate(2026, 12, 17),
         {{Xml + "dir2016.txt", Odp("<html><body>Nie znaleziono</body></html>")},
          {Xml + "dir.txt", Odp("a207z161025\r\na208z161026\r\n")},
          {Xml + "a208z161026.xml", Odp(Tabela())}},
         {"dir2016.txt", "dir.txt", "a208z161026.xml"}, "208/A/NBP/2016 z 2016-10-26"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        SerwerHttp s(SerwerHttp::PoSciezce{}, p.Odpowiedzi);
        TKursNBP k;
        QString blad;
        ASSERT_TRUE(PobierzKursNBP(Adres(s), u'A', QStringLiteral("EUR"), p.Dzien, p.Dzis, k, blad)) << blad.toStdString();
        EXPECT_EQ(k.Tabela, QString::fromLatin1(p.Tabela));
        std::vector<std::string> linie;
        for (const std::string& x : p.Sciezki) linie.push_back("GET " + Xml + x + " HTTP/1.1");
        EXPECT_EQ(s.Linie(), linie);
    }
}

// Two workstations on one data folder fetch EUR and USD of two days at once
// from a slow server: each gets its own day's and currency's rate and nothing
// is left behind.
TEST(KursNBP, TwoProcessesAtOnceEachGetTheirOwnRate)
{
    QTemporaryDir dane;
    ASSERT_TRUE(dane.isValid());
    std::string nastepna = TabelaZ("209/A/NBP/2016", "2016-10-27");
    nastepna.replace(nastepna.find("3,9517"), 6, "3,9600");
    SerwerHttp s(SerwerHttp::PoSciezce{},
                 {{Xml + "dir2016.txt", Powoli("a207z161025\r\na208z161026\r\na209z161027\r\n", 6, 100)},
                  {Xml + "a208z161026.xml", Powoli(Tabela(), 10, 100)},
                  {Xml + "a209z161027.xml", Powoli(nastepna, 10, 100)}});
    QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
    // the call's private files would land here
    srodowisko.insert(QStringLiteral("TMPDIR"), dane.path());
    QProcess procesy[2];
    const char* waluty[2] = {"EUR", "USD"};
    const char* dni[2] = {"2016-10-26", "2016-10-27"};
    for (int i = 0; i < 2; ++i) {
        procesy[i].setProcessEnvironment(srodowisko);
        procesy[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        procesy[i].start(QStringLiteral(TESSAVO_POMOCNIK_KURSU),
                         {Adres(s), QString::fromLatin1(waluty[i]), QString::fromLatin1(dni[i]), QStringLiteral("2026-12-17")});
        ASSERT_TRUE(procesy[i].waitForStarted(10000));
    }
    for (QProcess& p : procesy) {
        while (!p.canReadLine()) ASSERT_TRUE(p.waitForReadyRead(20000));
        ASSERT_EQ(p.readLine().trimmed(), QByteArray("GOTOWY"));
    }
    for (QProcess& p : procesy) {
        p.write("start\n");
        ASSERT_TRUE(p.waitForBytesWritten(10000));
    }
    QByteArray wyniki[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(procesy[i].waitForFinished(20000));
        wyniki[i] = procesy[i].readAll().trimmed();
    }
    EXPECT_EQ(wyniki[0], QByteArray("OK 1 4,3178 208/A/NBP/2016 z 2016-10-26"));
    EXPECT_EQ(wyniki[1], QByteArray("OK 1 3,9600 209/A/NBP/2016 z 2016-10-27"));
    // both were served at one time, each asking for the list and the table
    EXPECT_GE(s.NajwiecejNaraz(), 2);
    EXPECT_EQ(s.Linie().size(), 4u);
    const QStringList zostalo = QDir(dane.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_TRUE(zostalo.isEmpty()) << zostalo.join(u' ').toStdString();
}

// What the box says names the address and the reason of the first thing that
// went wrong; a silent server costs one small budget for the whole fetch, so
// after it nothing more is asked.
TEST(KursNBP, TheMessageNamesTheAddressAndTheFirstFailure)
{
    const QString lista = QStringLiteral("Pobieranie zestawienia plików kursów walut zakończone niepowodzeniem.\n");
    const QString tabeli = QStringLiteral("Nieudane pobranie tabeli kursów A\n");
    struct Przypadek {
        const char* Nazwa;
        std::vector<SerwerHttp::Odpowiedz> Odp;
        QString Poczatek;
        const char* Reszta;
        size_t Zadan;
        long CzasMs = CzasPobieraniaKursuMs;
    };
    const Przypadek przypadki[] = {
        // the budget spent on the first request, the second is not made
        {"a silent server", {Odp("", 200, -1, {}, true), Odp("brak", 404)}, lista,
         "dir2016.txt: przekroczony czas oczekiwania na serwer", 1, 500},
        {"last year's list and this year's missing", {Odp("brak", 404), Odp("brak", 404)}, lista,
         "dir2016.txt: HTTP 404", 2},
        {"a page for a table", {Odp("a208z161026\r\n"), Odp("<html><body>Przerwa techniczna</body></html>")}, tabeli,
         "a208z161026.xml: odpowiedź nie jest tabelą kursów", 2},
        {"a table of another day", {Odp("a209z161027\r\n"), Odp(Tabela())}, tabeli,
         "a209z161027.xml: tabela z dnia 2016-10-26 zamiast 2016-10-27", 2},
        {"a damaged table", {Odp("a208z161026\r\n"), Odp(TabelaZ("", "2016-10-26"))}, tabeli,
         "a208z161026.xml: Błąd podczas konwersji pliku XML.", 2},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        SerwerHttp s(p.Odp);
        TKursNBP k;
        QString blad;
        // dir2016.txt is asked first: the day is in a past year
        EXPECT_FALSE(PobierzKursNBP(Adres(s), u'A', QStringLiteral("EUR"), QDate(2016, 10, 27), QDate(2026, 12, 17), k,
                                    blad, {}, p.CzasMs));
        EXPECT_EQ(blad, p.Poczatek + Adres(s) + QString::fromStdString(Xml) + QString::fromUtf8(p.Reszta));
        EXPECT_EQ(s.Zadania().size(), p.Zadan);
    }
}

// No folder of its own for the fetch (the temporary folder missing): told in
// the user's words, naming where it was to be, before anything is asked.
TEST(KursNBP, AFetchWithoutATemporaryFolderIsToldInPolish)
{
    SerwerHttp s({Odp("a208z161026\r\n"), Odp(Tabela())});
    QTemporaryDir kat;
    const QString brak = kat.filePath(QStringLiteral("brak"));
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(brak));
    TKursNBP k;
    QString blad;
    const bool ok = PobierzKursNBP(Adres(s), u'A', QStringLiteral("EUR"), QDate(2016, 10, 27), QDate(2026, 12, 17), k, blad);
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    EXPECT_FALSE(ok);
    EXPECT_EQ(blad.toStdString(), (QStringLiteral("Nie można utworzyć folderu tymczasowego w ") + brak
                                   + QStringLiteral(": nie ma takiego pliku ani folderu (")).toStdString()
                                      + std::strerror(ENOENT) + ')');
    EXPECT_TRUE(s.Zadania().empty());
}

// The table fetched comes back whole and, kept in the data folder, gives the
// unit of a currency no document has used yet: as that table has it (here
// the forint per 1, as a later table might), else as the bank's list of
// currencies quoted per 100 or 10 000 has it; nothing for any other.
TEST(KursNBP, TheUnitOfACurrencyFromTheLastTableKeptElseFromTheList)
{
    QTemporaryDir dane;
    struct Przypadek {
        const char* Waluta;
        std::optional<int> BezTabeli, ZTabela;
    };
    const Przypadek przypadki[] = {
        {"HUF", 100, 1}, {"IDR", 10000, 10000}, {"EUR", std::nullopt, 1}, {"XAU", std::nullopt, std::nullopt},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(PrzelicznikWalutyNBP(dane.path(), QString::fromLatin1(p.Waluta)), p.BezTabeli) << p.Waluta;

    std::string tabela = Tabela();
    const size_t przelicznik = tabela.rfind("<przelicznik>100<", tabela.find("<kod_waluty>HUF"));
    ASSERT_NE(przelicznik, std::string::npos);
    tabela.replace(przelicznik, 17, "<przelicznik>1<");
    SerwerHttp s({Odp("a208z161026\r\n"), Odp(tabela)});
    TKursNBP k;
    QString blad;
    ASSERT_TRUE(PobierzKursNBP(Adres(s), u'A', QStringLiteral("EUR"), QDate(2016, 10, 27), QDate(2026, 12, 17), k, blad))
        << blad.toStdString();
    EXPECT_EQ(k.TabelaXml.toStdString(), tabela);
    ZachowajTabeleNBP(dane.path(), k.TabelaXml);
    EXPECT_EQ(QDir(dane.path()).entryList(QDir::Files), QStringList{QStringLiteral("plikkursow.xml")});
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(PrzelicznikWalutyNBP(dane.path(), QString::fromLatin1(p.Waluta)), p.ZTabela) << p.Waluta;

    // a damaged table kept: the list
    QFile f(dane.filePath(QStringLiteral("plikkursow.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<tabela_kursow>");
    f.close();
    EXPECT_EQ(PrzelicznikWalutyNBP(dane.path(), QStringLiteral("HUF")), 100);
}
