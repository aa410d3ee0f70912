// A data folder that cannot be written, and a damaged contractors table: the
// start says so once, naming what it could not make, and changes nothing.
#include "Srodowisko.h"
#include "ZablokowanyKatalog.h"

#include <map>

namespace {

// Every file and folder below `k` with its bytes (folders as "<folder>").
std::map<std::string, std::string> Zawartosc(const fs::path& k)
{
    std::map<std::string, std::string> z;
    for (const auto& e : fs::recursive_directory_iterator(k))
        z[fs::relative(e.path(), k).string()] = e.is_directory() ? "<folder>" : Bajty(e.path());
    return z;
}

}  // namespace

class TylkoDoOdczytu : public Srodowisko {
protected:
    // The folder step and the upgrade, as the start runs them.
    void Start()
    {
        Pokaz(UtworzKatalogiIPliki());
        EXPECT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);
    }
};

TEST_F(TylkoDoOdczytu, TheErrorNamesTheDataFolderOnlyWhenItCannotBeWritten)
{
    EXPECT_FALSE(BladZapisuKataloguDanych().isEmpty());  // not made yet
    fs::create_directories(dane);
    EXPECT_TRUE(BladZapisuKataloguDanych().isEmpty());
    ZablokowanyKatalog blokada(dane);
    if (!blokada.Zablokowany()) GTEST_SKIP() << "no way to make a folder read-only here";
    EXPECT_EQ(BladZapisuKataloguDanych(), QStringLiteral("Nie można zapisywać w katalogu danych\r\n") + KatalogDanych
                                              + QStringLiteral("\r\n(katalog jest tylko do odczytu albo niedostępny)."));
}

// An empty data folder, and a complete one from an earlier start, both
// read-only: one message naming the folder (and what could not be made);
// the folder stays as it was.
TEST_F(TylkoDoOdczytu, AReadOnlyDataFolderIsToldOnceAndLeftAsItWas)
{
    for (const bool pelny : {false, true}) {
        SCOPED_TRACE(pelny ? "complete folder" : "empty folder");
        fs::remove_all(dane);
        fs::remove_all(roboczy);
        fs::create_directories(roboczy);
        fs::create_directories(dane);
        if (pelny) Start();
        const auto przed = Zawartosc(dane);
        const qsizetype komunikatyPrzed = Komunikaty().size();
        {
            ZablokowanyKatalog blokada(dane);
            if (!blokada.Zablokowany()) GTEST_SKIP() << "no way to make a folder read-only here";
            Start();
        }
        EXPECT_EQ(Zawartosc(dane), przed);
        const QStringList teksty = TekstyKomunikatow().mid(komunikatyPrzed);
        ASSERT_EQ(teksty.size(), 1) << teksty.join("\n|").toStdString();
        QString oczekiwany = QStringLiteral("Nie można zapisywać w katalogu danych\r\n") + KatalogDanych
                             + QStringLiteral("\r\n(katalog jest tylko do odczytu albo niedostępny).");
        if (!pelny)
            oczekiwany += QStringLiteral("\r\nNie utworzono:\r\nbak\r\npoczekalnia\r\npoczekalnia2\r\npoczekalnia3"
                                         "\r\npoczekalnia4\r\npoczekalnia5\r\npoczekalnia6\r\npoczekalnia7"
                                         "\r\nTowary.dbf\r\nkontrah.dbf");
        EXPECT_EQ(teksty[0], oczekiwany) << teksty[0].toStdString();
        EXPECT_EQ(Komunikaty().last().tytul, TytulBledu);
    }
}

// A damaged contractors table, with its index and without: one message naming it.
TEST_F(TylkoDoOdczytu, ADamagedContractorsTableIsToldOnce)
{
    for (const bool zIndeksem : {true, false}) {
        SCOPED_TRACE(zIndeksem ? "with its index" : "without its index");
        fs::remove_all(dane);
        PrzygotujDane();
        std::ofstream(dane / "kontrah.dbf", std::ios::binary | std::ios::trunc) << "to nie jest tabela";
        if (!zIndeksem) fs::remove(dane / "kontrah.nsx");
        const qsizetype komunikatyPrzed = Komunikaty().size();
        Start();
        const QStringList teksty = TekstyKomunikatow().mid(komunikatyPrzed);
        ASSERT_EQ(teksty.size(), 1) << teksty.join("\n|").toStdString();
        EXPECT_TRUE(teksty[0].contains(QStringLiteral("kontrah.dbf"))) << teksty[0].toStdString();
        EXPECT_EQ(Bajty(dane / "kontrah.dbf"), "to nie jest tabela");
    }
}
