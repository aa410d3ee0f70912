// Folders, missing tables, the contractors folder and the start dates.
#include "Srodowisko.h"

#include "Pomocnicze.h"

using Katalogi = Srodowisko;

TEST_F(Katalogi, KatalogLokalnyZRodzicami)
{
    // None of the three levels exists yet, so the step has to make the parents too.
    const fs::path nowy = tmp / "a" / "b" / "roboczy";
    KatalogRoboczy = Q(nowy);
    ASSERT_TRUE(UtworzKatalogLokalny().utworzony);
    EXPECT_TRUE(fs::is_directory(nowy));
    // One entry for the whole chain, not one for each level made.
    EXPECT_EQ(WpisyLogu(), QStringList{W("", "Tworzenie katalogu danych lokalnych")});
    // present: nothing more
    ASSERT_TRUE(UtworzKatalogLokalny().utworzony);
    EXPECT_EQ(WpisyLogu().size(), 1);
}

// A working folder that cannot be made: told by the start, not by the step.
TEST_F(Katalogi, KatalogLokalnyNieDoUtworzeniaToKomunikatDlaStartu)
{
    // A plain file where a parent folder should be: nothing can be created beneath it, whatever
    // rights the user running the tests has.
    std::ofstream(tmp / "plik") << "x";
    KatalogRoboczy = Q(tmp / "plik" / "roboczy");
    const KatalogLokalny w = UtworzKatalogLokalny();
    EXPECT_FALSE(w.utworzony);
    EXPECT_TRUE(Komunikaty().isEmpty());
    // The whole list is compared, so an extra message would fail the test as surely as a wrong
    // text.
    const KomunikatyKroku oczekiwane = {{QStringLiteral("Nie można utworzyć katalogu ") + KatalogRoboczy, TytulBledu, FlagiBledu}};
    EXPECT_TRUE(w.komunikaty == oczekiwane);
}

TEST_F(Katalogi, DomyslnyKatalogRoboczy)
{
    // The argument is the base folder. The function adds two levels of its own and leaves the
    // result in the global KatalogRoboczy.
    UstalKatalogRoboczy(Q(tmp.sciezka()));
    EXPECT_EQ(KatalogRoboczy, Q(tmp / "Velmora" / "Folder roboczy FAKTUR"));
}

TEST_F(Katalogi, PierwszyStartTworzyKatalogiITabeleWKolejnosci)
{
    Pokaz(UtworzKatalogiIPliki());
    // In order of work: the data folder comes first because the others lie inside it, and the
    // contractors table is created before it is indexed.
    const QStringList oczekiwane = {
        W("", "Tworzenie katalogu danych"),        W("", "Tworzenie katalogu BAK"),
        W("", "Tworzenie katalogu Poczekalnia"),   W("", "Tworzenie katalogu Poczekalnia2"),
        W("", "Tworzenie katalogu Poczekalnia3"),  W("", "Tworzenie katalogu Poczekalnia4"),
        W("", "Tworzenie katalogu Poczekalnia5"),  W("", "Tworzenie katalogu Poczekalnia6"),
        W("", "Tworzenie katalogu Poczekalnia7"),  W("", "Tworzenie pliku towarów"),
        W("", "Tworzenie pliku pozycji towarowych"), W("", "Tworzenie pliku kontrahentów"),
        W("", "Indeksowanie kontrahentów"),
    };
    EXPECT_EQ(WpisyLogu(), oczekiwane);
    // A sample of the folders. The log says "BAK" and "Poczekalnia", while the names on disk are
    // in lower case.
    for (const char* k : {"bak", "poczekalnia", "poczekalnia2", "poczekalnia7"}) EXPECT_TRUE(fs::is_directory(dane / k)) << k;
    // The field counts tell that each table was made from its own template: 16 for goods, 29 for
    // contractors, 18 for the working lines.
    EXPECT_EQ(LiczbaPol(dane / "Towary.dbf"), 16);
    EXPECT_EQ(LiczbaPol(dane / "kontrah.dbf"), 29);
    EXPECT_EQ(LiczbaPol(roboczy / "Pozycje.dbf"), 18);
    EXPECT_TRUE(fs::exists(dane / "kontrah.nsx"));
    EXPECT_TRUE(TekstyKomunikatow().isEmpty());

    // a second start finds everything
    Pokaz(UtworzKatalogiIPliki());
    // Still the 13 entries of the first start, so nothing was created or indexed again.
    EXPECT_EQ(WpisyLogu().size(), oczekiwane.size());
}

// Names are compared ignoring letter case: what exists in another spelling is kept.
TEST_F(Katalogi, IstniejaceWInnejPisowniNieSaTworzone)
{
    fs::create_directories(dane / "BAK");
    fs::create_directories(dane / "Poczekalnia3");
    // One record is enough to tell the kept table from a new, empty one.
    UtworzTabele(dane / "TOWARY.DBF", xb::ukladTowarow(), [](xb::Tabela& t) {
        t.dopisz();
        t.ustawCalkowita("KOD", 7);
        t.zatwierdz();
    });
    Pokaz(UtworzKatalogiIPliki());
    const QStringList log = WpisyLogu();
    EXPECT_FALSE(log.contains(W("", "Tworzenie katalogu BAK")));
    EXPECT_FALSE(log.contains(W("", "Tworzenie katalogu Poczekalnia3")));
    EXPECT_FALSE(log.contains(W("", "Tworzenie pliku towarów")));
    // The counterpart of the checks above: a folder that was not there is still made, so the
    // missing entries do not come from a step that did nothing.
    EXPECT_TRUE(log.contains(W("", "Tworzenie katalogu Poczekalnia4")));
    // Where the file system tells letter case apart, a second table could appear beside
    // TOWARY.DBF; this rules it out, and the count below shows the record was kept.
    EXPECT_FALSE(fs::exists(dane / "Towary.dbf"));
    EXPECT_EQ(xb::Tabela::otworzPlik(dane / "TOWARY.DBF").liczbaRekordow(), 1u);
}

TEST_F(Katalogi, BrakWzorcaToKomunikatBezPustegoPliku)
{
    // The contractors table is made from this template, so removing it makes that one creation
    // fail while the others go on.
    fs::remove(program / "kontrah");
    const KomunikatyKroku zKroku = UtworzKatalogiIPliki();
    // the step shows nothing itself: the start shows what it hands back
    EXPECT_TRUE(Komunikaty().isEmpty());
    ASSERT_EQ(zKroku.size(), 1u);
    EXPECT_EQ(zKroku[0].tytul, TytulBledu);
    EXPECT_EQ(zKroku[0].flagi, FlagiBledu);
    Pokaz(zKroku);
    // An empty file left behind would be found by name at the next start and taken for an existing
    // table, so it would never be created properly.
    EXPECT_FALSE(fs::exists(dane / "kontrah.dbf"));
    ASSERT_EQ(Komunikaty().size(), 1);
    EXPECT_TRUE(Komunikaty()[0].tekst.startsWith(QStringLiteral("Nie można utworzyć pliku "))) << Komunikaty()[0].tekst.toStdString();
}

TEST_F(Katalogi, PlikKontrahentow)
{
    struct Przypadek {
        const char* opis;
        bool opcja;
        // The size of the template stands for the age of the other program: 3774 bytes is refused
        // as too old, 3775 is accepted.
        qint64 rozmiarSzablonu;  // -1: no Druvane template
        bool tabela, indeks;     // Druvane's dane/kontrah.dbf and .nsx
        bool wDruvane;           // the folder is Druvane's
        // The option is switched off when the other program is absent or too old. It stays on when
        // just the table or its index is lacking, so a later start can still share the file.
        bool opcjaPo;
        QString komunikat;
        QStringList log;
    };
    const QString informacja = QStringLiteral("Informacja");
    const std::vector<Przypadek> przypadki = {
        {"wyłączone", false, 5000, true, true, false, false, {},
         {W("", "Korzystam z pliku kontrahentów", "w katalogu programu Tessavo")}},
        {"brak Druvane", true, -1, false, false, false, false,
         "Nie znaleziono programu Druvane.\r\nProgram \"Tessavo\" założy własną\r\nbazę danych kontrahentów",
         {W("", "Brak programu Druvane")}},
        {"stare Druvane", true, 3774, true, true, false, false,
         "Znaleziono zbyt wczesną wersję programu Druvane.\r\ndlatego program \"Tessavo\" założy własną\r\nbazę danych "
         "kontrahentów. Aby korzystać z danych\r\nkontrahentów programu Druvane, należy go \r\nzaktualizować do wersji "
         "1.80 lub nowszej.",
         {W("", "Druvane są, ale stare")}},
        {"wspólny plik", true, 3775, true, true, true, true, {},
         {W("", "Korzystam z pliku kontrahentów", "programu Druvane")}},
        {"brak indeksu", true, 3775, true, false, false, true,
         "Najpierw proszę uruchomić program Druvane\r\na potem ponownie Tessavo.",
         {W("", "Są Druvane, ale brak KONTRAH->", "dbf lub nsx")}},
        {"brak tabeli", true, 3775, false, true, false, true,
         "Najpierw proszę uruchomić program Druvane\r\na potem ponownie Tessavo.",
         {W("", "Są Druvane, ale brak KONTRAH->", "dbf lub nsx")}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // A new folder for each case, so files laid out for one cannot be found by the next.
        TymczasowyKatalog t;
        const fs::path druvane = t / "Druvane";
        // Druvane spells its folder "Dane"
        fs::create_directories(druvane / "Dane");
        // Filler bytes will do, since the length is what decides. With -1 no template is written
        // and the program counts as not installed.
        if (p.rozmiarSzablonu >= 0) std::ofstream(druvane / "kontrah", std::ios::binary) << std::string(size_t(p.rozmiarSzablonu), 'x');
        // One byte is enough here and for the index: the step looks for these files and does not
        // need valid contents.
        if (p.tabela) std::ofstream(druvane / "Dane" / "KONTRAH.DBF") << "x";
        if (p.indeks) std::ofstream(druvane / "Dane" / "kontrah.nsx") << "x";
        KatalogRoboczy = Q(t.sciezka());
        Ustawienia.Lokalne.Druvane = Q(druvane);
        // Set anew in each round, because the step may have changed the option in the round
        // before.
        Ustawienia.Wspolne.KontrahzDruvane = p.opcja;
        // Collects the messages of this round alone, so the counts below start from zero.
        PodstawioneKomunikatyBezOkien k;

        const PlikKontrahentow plik = UstalPlikKontrahentow();
        EXPECT_TRUE(k->wywolania().isEmpty());  // shown by the start, not by the step
        Pokaz(plik.komunikaty);
        const QString folder = plik.folder;

        // In every case but the shared one the answer falls back to KatalogDanych. The shared
        // folder comes back as it is spelled on disk, "Dane".
        EXPECT_EQ(folder, p.wDruvane ? Q(druvane / "Dane") : KatalogDanych);
        EXPECT_EQ(Ustawienia.Wspolne.KontrahzDruvane, p.opcjaPo);
        if (p.komunikat.isEmpty()) {
            EXPECT_TRUE(k->wywolania().isEmpty());
        } else {
            ASSERT_EQ(k->wywolania().size(), 1);
            EXPECT_EQ(k->wywolania()[0].tekst, p.komunikat);
            EXPECT_EQ(k->wywolania()[0].tytul, informacja);
            EXPECT_EQ(k->wywolania()[0].flagi, 64);
        }
        // The whole log is compared with the single entry of the case, so a round must begin with
        // none left from earlier rounds.
        EXPECT_EQ(WpisyLogu(), p.log);
    }
}

TEST(DatyStartu, DatyIGranice)
{
    struct Przypadek {
        QDate dzis;
        QString blad;
    };
    // The accepted years run from 2000 to 2098. Both ends are tested together with the nearest day
    // outside each.
    const std::vector<Przypadek> przypadki = {
        {QDate(2024, 3, 15), {}},
        {QDate(2000, 1, 1), {}},
        {QDate(2098, 12, 31), {}},
        {QDate(1999, 12, 31), QStringLiteral("Błędna data w komputerze - Rok 1999")},
        {QDate(2099, 1, 1), QStringLiteral("Błędna data w komputerze - Rok 2099")},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.dzis.toString(Qt::ISODate).toStdString());
        const DatyStartowe d = UstalDatyStartowe(p.dzis);
        EXPECT_EQ(d.bladRoku, p.blad);
        // The dates are filled in even when the year is refused; bladRoku alone carries the
        // refusal.
        EXPECT_EQ(d.dataWystawienia, p.dzis);
        EXPECT_EQ(d.dataSprzedazy, p.dzis);
        EXPECT_EQ(d.dataSprzedazySlownie, MiesiacSlownie(p.dzis));
        EXPECT_EQ(d.najwczesniejsza, QDate(2000, 1, 1));
        // The latest date is the end of the following year: 15 March 2024 gives 31 December 2025.
        EXPECT_EQ(d.najpozniejsza, QDate(p.dzis.year() + 1, 12, 31));
    }
    // The loop compares with MiesiacSlownie, so an error in that function would pass there. This
    // fixed text would catch it.
    EXPECT_EQ(UstalDatyStartowe(QDate(2024, 3, 15)).dataSprzedazySlownie, QStringLiteral("marzec 2024"));
}
