// The DBF export written by a second thread while the entries are read: every
// entry in order (batch edges included), read back by python3-dbfread; an
// entry that cannot be read, or a stop, leaves neither the target nor a
// hidden temporary table, and an earlier file stays as it was.
#include "CzytajDbf.h"
#include "EksportRejestru.h"
#include "TymczasowyKatalog.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

ZrodloEksportu Zrodlo(size_t liczba, size_t zlyWiersz = SIZE_MAX)
{
    ZrodloEksportu z;
    z.liczba = liczba;
    z.wiersz = [zlyWiersz](size_t i) {
        if (i == zlyWiersz) throw std::runtime_error("uszkodzony rekord " + std::to_string(i + 1));
        WierszEksportu e;
        e.NrFakt = QString::number(i + 1) + QStringLiteral("/2024");
        e.NAZWA1 = QStringLiteral("Łąka");
        e.NAZWA3 = QString::number(i);
        e.DataWystawienia = QDate(2024, 1 + int(i % 12), 1 + int(i % 28));
        e.NETTO[7] = tessavo::Money::zSurowej(int64_t(i) * 10000);
        e.TERMIN = int(i % 30);
        return e;
    };
    return z;
}

std::string Bajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

size_t Plikow(const fs::path& k) { return size_t(std::distance(fs::directory_iterator(k), fs::directory_iterator())); }

}  // namespace

TEST(EksportDbf, KazdyWpisPoKolei)
{
    TymczasowyKatalog k;
    const UstawieniaRejestru u;
    const fs::path cel = k / "Rejestr_styczeń_2024.dbf";
    size_t ostatni = 0;
    ZapiszEksportDbf(u, Zrodlo(1000), cel, true, [](const QString& s) { return s; },
                     [&](size_t n) { ostatni = n; return true; });
    EXPECT_EQ(ostatni, 1000u);
    const QJsonArray r = CzytajPrzezDbfread(cel);
    ASSERT_EQ(r.size(), 1000);
    for (int i : {0, 63, 64, 127, 128, 999}) {
        const QJsonObject o = r[i].toObject();
        EXPECT_EQ(o["NUMER"].toString(), QString::number(i + 1) + QStringLiteral("/2024")) << i;
        EXPECT_EQ(o["NAZWA"].toString(), QStringLiteral("Łąka  ") + QString::number(i)) << i;
        EXPECT_EQ(o["NETTO_23"].toString(), QString::number(i) + QStringLiteral(".0000")) << i;
        EXPECT_EQ(o["TERMIN"].toString(), QString::number(i % 30)) << i;
    }
    EXPECT_EQ(Plikow(k.sciezka()), 1u);
}

TEST(EksportDbf, BladOdczytuIPrzerwanieNicNieZostawiaja)
{
    TymczasowyKatalog k;
    const UstawieniaRejestru u;
    const fs::path cel = k / "Rejestr_luty_2024.dbf";
    std::ofstream(cel) << "poprzedni";
    try {
        ZapiszEksportDbf(u, Zrodlo(1000, 700), cel, false, {});
        FAIL() << "an unreadable entry was exported";
    } catch (const BladEksportu& e) {
        EXPECT_NE(std::string(e.what()).find("uszkodzony rekord 701"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Bajty(cel), "poprzedni");
    EXPECT_EQ(Plikow(k.sciezka()), 1u);

    EXPECT_THROW(ZapiszEksportDbf(u, Zrodlo(1000), cel, false, {}, [](size_t n) { return n < 300; }),
                 EksportPrzerwany);
    EXPECT_EQ(Bajty(cel), "poprzedni");
    EXPECT_EQ(Plikow(k.sciezka()), 1u);
}
