#include "../../ridoziz/core/gus/SerwerHttp.h"

#include "KursNBP.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

std::string Tabela()
{
    QFile f(QStringLiteral(NBP_DANE "a208z161026.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

QString Adres(const SerwerHttp& s) { return QStringLiteral("http://127.0.0.1:%1").arg(s.Port()); }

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

TEST(KursNBP, FailuresNameTheirCause)
{
    struct Przypadek {
        const char* Nazwa;
        std::vector<SerwerHttp::Odpowiedz> Odp;
        const char* Poczatek;
    };
    const Przypadek przypadki[] = {
        {"no list", {Odp("brak", 404)}, "Pobieranie zestawienia plików kursów walut zakończone niepowodzeniem.\n"},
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
