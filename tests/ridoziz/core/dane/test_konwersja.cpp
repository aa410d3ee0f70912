// The start-up upgrade of old table structures.
#include "Srodowisko.h"

#include "GranicaPliku.h"
#include "ZablokowanyKatalog.h"

#include "Pomocnicze.h"
#include "Wersja.h"

#include <sys/wait.h>
#include <unistd.h>

using tessavo::Money;

namespace {

// Matched character for character by Ostrzezenia(), so it must follow the program's wording
// exactly; otherwise the tests that expect no warning would pass for the wrong reason.
const QString Ostrzezenie = QStringLiteral("Zostanie wykonana konwersja danych. Proszę o cierpliwość.");

// Dereferences the parsed value without a check, so pass just literals that parse.
Money M(const char* t) { return *Money::parse(t); }

// Two documents, one of them with Polish letters and every kind of field.
void DwaDokumenty(xb::Tabela& t)
{
    // The first record covers a number, text with Polish letters, an amount with all four
    // decimals, a date and a logical value, so a type lost in conversion shows up in
    // SprawdzDwaDokumenty.
    t.dopisz();
    t.ustawCalkowita("KLUCZ", 1231235959);
    t.ustawCalkowita("NUMER", 17);
    t.ustawCalkowita("MIESIAC", 12);
    t.ustawCalkowita("DZIEN", 31);
    t.ustawTekst("NAZWA1", "Zakład Usług Łódź");
    t.ustawPieniadze("NETTO_23", M("12345.6789"));
    t.ustawDate("DATASPRZ", xb::Data(2024, 12, 30));
    t.ustawLogiczna("P_16", true);
    t.zatwierdz();
    // The second record leaves most fields blank and has a small negative amount, -0.01, where a
    // lost sign or lost decimals would be seen.
    t.dopisz();
    t.ustawCalkowita("KLUCZ", 101080000);
    t.ustawCalkowita("NUMER", 1);
    t.ustawTekst("NAZWA1", "Żółw");
    t.ustawPieniadze("NETTO_23", M("-0.01"));
    t.zatwierdz();
}

void SprawdzDwaDokumenty(const fs::path& sciezka)
{
    xb::Tabela t = xb::Tabela::otworzPlik(sciezka);
    // The count comes first. A conversion that appended its records twice would give 4 here,
    // though the first two would still read correctly.
    ASSERT_EQ(t.liczbaRekordow(), 2u);
    t.pierwszy();
    EXPECT_EQ(t.calkowita("KLUCZ"), 1231235959);
    EXPECT_EQ(t.calkowita("NUMER"), 17);
    EXPECT_EQ(t.calkowita("DZIEN"), 31);
    EXPECT_EQ(t.tekst("NAZWA1"), "Zakład Usług Łódź");
    EXPECT_EQ(t.pieniadze("NETTO_23"), M("12345.6789"));
    EXPECT_EQ(t.data("DATASPRZ"), xb::Data(2024, 12, 30));
    EXPECT_TRUE(t.logiczna("P_16"));
    t.nastepny();
    EXPECT_EQ(t.calkowita("KLUCZ"), 101080000);
    EXPECT_EQ(t.tekst("NAZWA1"), "Żółw");
    EXPECT_EQ(t.pieniadze("NETTO_23"), M("-0.01"));
}

void DwieLinie(xb::Tabela& t)
{
    for (const char* towar : {"Mąka pszenna", "Usługa transportowa"}) {
        t.dopisz();
        t.ustawTekst("TOWAR1", towar);
        // 2.5 has an exact binary form, so the check can compare the double with plain equality.
        t.ustawLiczbe("ILOSC", 2.5);
        t.ustawPieniadze("C_JEDN_NET", M("10.1234"));
        t.ustawTekst("VAT", "23");
        t.ustawCalkowita("DO_KLUCZ", 1111);
        t.zatwierdz();
    }
}

void SprawdzDwieLinie(const fs::path& sciezka)
{
    xb::Tabela t = xb::Tabela::otworzPlik(sciezka);
    ASSERT_EQ(t.liczbaRekordow(), 2u);
    t.pierwszy();
    EXPECT_EQ(t.tekst("TOWAR1"), "Mąka pszenna");
    EXPECT_EQ(t.liczba("ILOSC"), 2.5);
    EXPECT_EQ(t.pieniadze("C_JEDN_NET"), M("10.1234"));
    EXPECT_EQ(t.calkowita("DO_KLUCZ"), 1111);
    t.nastepny();
    EXPECT_EQ(t.tekst("TOWAR1"), "Usługa transportowa");
}

void KilkaTowarow(xb::Tabela& t)
{
    for (int kod : {3, 9}) {
        t.dopisz();
        t.ustawCalkowita("KOD", kod);
        t.ustawTekst("TOWAR1", kod == 3 ? "Śruba" : "Nakrętka");
        // Eight characters, short enough for both the old 19-wide column and the new 20-wide one,
        // so widening must not change the text.
        t.ustawTekst("SWW", "25.94.11");
        t.ustawPieniadze("JEDN_NETT1", M("0.1234"));
        t.zatwierdz();
    }
}

void KilkuKontrahentow(xb::Tabela& t)
{
    // Three records with the code in the name, so that a test can tell from the last one that the
    // order was kept.
    for (int kod : {1, 2, 3}) {
        t.dopisz();
        t.ustawCalkowita("KOD", kod);
        t.ustawTekst("NAZWA1", "Kontrahent " + std::to_string(kod));
        t.ustawTekst("NIP", "5260250274");
        t.ustawLogiczna("DLUZNIK", true);
        t.zatwierdz();
    }
}

}  // namespace

class Konwersja : public Srodowisko {
protected:
    void SetUp() override
    {
        // The base fixture goes first, then PrzygotujDane fills in the tables that a start
        // expects. Tests wanting an old structure remove or overwrite what they need after this.
        Srodowisko::SetUp();
        PrzygotujDane();
    }

    std::vector<fs::path> Bak() const
    {
        std::vector<fs::path> w;
        // directory_iterator throws when the folder is absent, so dane/bak has to exist by the
        // time this is called, even for a test expecting no backups. The order of the result is
        // unspecified.
        for (const auto& e : fs::directory_iterator(dane / "bak")) w.push_back(e.path().filename());
        return w;
    }
    int Ostrzezenia() const { return int(TekstyKomunikatow().count(Ostrzezenie)); }
};

TEST_F(Konwersja, Rejestr79PolKonwertowanyZDanymiIKopiaWBak)
{
    const fs::path n24 = dane / "N_reje24.dbf";
    // The current register has 80 fields; leaving out REZERWA gives the 79-field one that has to
    // be converted.
    UtworzTabele(n24, Bez(xb::ukladRejestru(), {"REZERWA"}), DwaDokumenty);
    const std::string przed = Bajty(n24);
    // Taken just before and again just after the run, so that the stamp in the backup's name can
    // be checked to lie between the two.
    const qint64 od = ZnacznikCzasu();

    ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);

    const qint64 doo = ZnacznikCzasu();
    EXPECT_EQ(LiczbaPol(n24), 80);
    SprawdzDwaDokumenty(n24);
    // The scratch copy carries the extension .db_ and has to be gone after a successful
    // conversion.
    EXPECT_FALSE(fs::exists(dane / "N_reje24.db_"));
    // one backup, bak/<file>_<MMDDhhmmss>, the old table byte for byte
    const auto bak = Bak();
    ASSERT_EQ(bak.size(), 1u);
    const std::string nazwa = bak[0].string();
    ASSERT_TRUE(nazwa.starts_with("N_reje24.dbf_")) << nazwa;
    // "N_reje24.dbf_" is 13 characters long, so the stamp starts at index 13.
    const qint64 znacznik = std::stoll(nazwa.substr(13));
    // Turning the number back into text proves that nothing follows the digits and that there is
    // no leading zero: 5 January, 12:00:00 is written 105120000, nine digits instead of ten.
    EXPECT_EQ(std::to_string(znacznik), nazwa.substr(13));
    // The stamp has no year, so around New Year the later reading is the smaller one. The range
    // means nothing then and is not checked.
    if (od <= doo) {
        EXPECT_GE(znacznik, od);
        EXPECT_LE(znacznik, doo);
    }
    EXPECT_EQ(Bajty(dane / "bak" / bak[0]), przed);
    EXPECT_EQ(Ostrzezenia(), 1);
    EXPECT_TRUE(KopiaDanychZrobiona);
    for (const auto& w : Komunikaty())
        if (w.tekst == Ostrzezenie) {
            EXPECT_EQ(w.tytul, QStringLiteral(" OSTRZEŻENIE"));
            EXPECT_EQ(w.flagi, 48);
        }
    EXPECT_TRUE(WpisyLogu().contains(W("Wykonano konwersję pliku", "N_reje24.dbf")));
}

TEST_F(Konwersja, Rejestr80PolNieRuszany)
{
    const fs::path n24 = dane / "N_reje24.dbf";
    UtworzTabele(n24, xb::ukladRejestru(), DwaDokumenty);
    const std::string przed = Bajty(n24);
    ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);
    // Compared byte for byte, because a table rewritten with the same contents would still pass a
    // check of its fields and records.
    EXPECT_EQ(Bajty(n24), przed);
    EXPECT_TRUE(Bak().empty());
    EXPECT_EQ(Ostrzezenia(), 0);
    EXPECT_FALSE(KopiaDanychZrobiona);
}

// Open on another workstation: left as it is (never appended into), converted at a later start.
TEST_F(Konwersja, RejestrOtwartyGdzieIndziejNieJestPodwajany)
{
    const fs::path n24 = dane / "N_reje24.dbf";
    UtworzTabele(n24, Bez(xb::ukladRejestru(), {"REZERWA"}), DwaDokumenty);
    const std::string przed = Bajty(n24);
    {
        // An ordinary shared handle is enough to keep the conversion from getting the table to
        // itself.
        const xb::Tabela innaStacja = xb::Tabela::otworzPlik(n24, xb::Tryb::Wspolny);
        // A register that cannot be converted does not end the start: the result is still OK and
        // the user gets a message.
        ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);
        EXPECT_EQ(Bajty(n24), przed);
        EXPECT_TRUE(TekstyKomunikatow().filter(QStringLiteral("Błąd konwersji pliku N_reje24.dbf")).size() == 1)
            << TekstyKomunikatow().join(QStringLiteral(" / ")).toStdString();
        EXPECT_FALSE(WpisyLogu().contains(W("Wykonano konwersję pliku", "N_reje24.dbf")));
    }
    // The other handle was closed with the block above, so the same table is now converted. Two
    // records afterwards show that the first attempt had added nothing.
    ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);
    EXPECT_EQ(LiczbaPol(n24), 80);
    SprawdzDwaDokumenty(n24);
}

TEST_F(Konwersja, DwieKonwersjeJednoOstrzezenie)
{
    UtworzTabele(dane / "N_reje23.dbf", Bez(xb::ukladRejestru(), {"REZERWA"}), DwaDokumenty);
    // An older register, three fields short (77), under a name in mixed letter case. Backups,
    // scratch copies and log entries must keep that spelling.
    UtworzTabele(dane / "n_reje24.DBF", Bez(xb::ukladRejestru(), {"REZERWA", "DOKUMENTZA", "TYPDOKUMEN"}), DwaDokumenty);
    UtworzTabele(dane / "P_reje24.dbf", Bez(xb::ukladPozycji(), {"KODJPK"}), DwieLinie);

    ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);

    // Three tables are converted in this start, yet the user is warned once.
    EXPECT_EQ(Ostrzezenia(), 1);
    EXPECT_EQ(LiczbaPol(dane / "N_reje23.dbf"), 80);
    EXPECT_EQ(LiczbaPol(dane / "n_reje24.DBF"), 80);
    EXPECT_EQ(LiczbaPol(dane / "P_reje24.dbf"), 18);
    SprawdzDwaDokumenty(dane / "n_reje24.DBF");
    SprawdzDwieLinie(dane / "P_reje24.dbf");
    EXPECT_EQ(Bak().size(), 3u);
    const QStringList log = WpisyLogu();
    EXPECT_TRUE(log.contains(W("Wykonano konwersję pliku", "N_reje23.dbf")));
    EXPECT_TRUE(log.contains(W("Wykonano konwersję pliku", "n_reje24.DBF")));
    EXPECT_TRUE(log.contains(W("Wykonano konwersję pliku", "P_reje24.dbf")));
    for (const char* robocza : {"N_reje23.db_", "n_reje24.db_", "P_reje24.db_"}) EXPECT_FALSE(fs::exists(dane / robocza));
    // converted once: the next start leaves the tables alone
    const std::string przed = Bajty(dane / "N_reje23.dbf");
    ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);
    EXPECT_EQ(Bajty(dane / "N_reje23.dbf"), przed);
    EXPECT_EQ(Bak().size(), 3u);
}

TEST_F(Konwersja, RoboczePozycje17PolKonwertowane)
{
    // The fixture has already put a current table here; it makes way for one with 17 fields.
    fs::remove(roboczy / "Pozycje.dbf");
    UtworzTabele(roboczy / "Pozycje.dbf", Bez(xb::ukladPozycji(), {"KODJPK"}), DwieLinie);
    xb::Tabela trzymana;

    // The start keeps the working lines open for the whole session and hands that open table over
    // through this pointer.
    ASSERT_EQ(KonwersjaPrzyStarcie(&trzymana), WynikKonwersji::OK);

    // The working table uses another scratch name than the registers: an underscore before .dbf
    // instead of the .db_ extension.
    EXPECT_FALSE(fs::exists(roboczy / "Pozycje_.dbf"));
    ASSERT_TRUE(trzymana.otwarta());
    EXPECT_EQ(trzymana.liczbaPol(), 18);
    EXPECT_EQ(trzymana.tryb(), xb::Tryb::Wylaczny);
    // still ours: a second instance cannot take it
    EXPECT_THROW(xb::Tabela::otworzPlik(roboczy / "Pozycje.dbf"), xb::PlikUzywany);
    // Has to be closed first, or the check below could not open the file either.
    trzymana.zamknij();
    SprawdzDwieLinie(roboczy / "Pozycje.dbf");
}

TEST_F(Konwersja, DrugaInstancja)
{
    // An exclusive hold on the working lines is how a running instance is recognised.
    const xb::Tabela innaInstancja = xb::Tabela::otworzPlik(roboczy / "Pozycje.dbf", xb::Tryb::Wylaczny);

    EXPECT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::DrugaInstancja);

    ASSERT_EQ(Komunikaty().size(), 1);
    EXPECT_EQ(Komunikaty()[0].tekst, QStringLiteral("Próba PODWÓJNEGO uruchomienia programu, który działa już w innym oknie !"));
    EXPECT_EQ(Komunikaty()[0].tytul, QStringLiteral(" BŁĄD !"));
    EXPECT_EQ(Komunikaty()[0].flagi, 16);
    EXPECT_FALSE(UruchomArchiwizator);
    // The version file is not written, so the start stopped before reaching that step.
    EXPECT_FALSE(fs::exists(dane / "wersja.txt"));
}

// A damaged working lines table is no second instance: it is kept aside byte
// for byte under a name that says so (an earlier copy never replaced), the
// start goes on with an empty table held as usual, and the user is told which
// file, what is wrong and where the copy is.
TEST_F(Konwersja, UszkodzonePozycjeOdlozoneIPustaTabela)
{
    const fs::path plik = roboczy / "Pozycje.dbf";
    // the count in the header of a table of the lines layout with `linie` records
    const auto tabela = [&](int linie, uint32_t liczba) {
        UtworzTabele(plik, xb::ukladPozycji(), [&](xb::Tabela& t) {
            for (int i = 0; i < linie; ++i) {
                t.dopisz();
                t.ustawTekst("TOWAR1", "Linia " + std::to_string(i));
                t.zatwierdz();
            }
        });
        // in together with out keeps the contents; out alone would empty the file before the count
        // is changed.
        std::fstream f(plik, std::ios::binary | std::ios::in | std::ios::out);
        // A DBF header keeps its record count in the four bytes from offset 4, lowest byte first.
        // The variable is written as it lies in memory, which fits a little-endian machine.
        f.seekp(4);
        f.write(reinterpret_cast<const char*>(&liczba), 4);
    };
    struct Przypadek {
        const char* nazwa;
        std::function<void()> zepsuj;
        QString powod;
    };
    // A file that is no table, then two with a false count: 2 records under a header saying 3 look
    // cut short, while 4 records under a header saying 1 leave three full records beyond the
    // count.
    const Przypadek przypadki[] = {
        {"nie tabela", [&] { std::ofstream(plik, std::ios::binary) << "zepsute"; }, QStringLiteral("jest uszkodzony")},
        {"ucięta", [&] { tabela(2, 3); }, QStringLiteral("jest uszkodzony (ucięty)")},
        {"rekordy za liczbą", [&] { tabela(4, 1); }, QStringLiteral("pełne rekordy")},
    };
    int n = 0;
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Removes the empty table that the previous round left in place. The damaged copies stay,
        // so each round meets the names already taken.
        fs::remove(plik);
        p.zepsuj();
        const std::string bajty = Bajty(plik);
        const qsizetype przed = Komunikaty().size();
        // Declared inside the loop, so the exclusive hold ends with the round and the next one can
        // replace the file.
        xb::Tabela trzymana;

        ASSERT_EQ(KonwersjaPrzyStarcie(&trzymana), WynikKonwersji::OK);

        // The first copy has no number and later ones count from 2: "Pozycje.dbf.uszkodzony", then
        // "Pozycje.dbf.uszkodzony2". An earlier copy that was overwritten would fail the byte
        // check.
        const fs::path kopia = roboczy / ("Pozycje.dbf.uszkodzony" + (++n == 1 ? std::string() : std::to_string(n)));
        EXPECT_EQ(Bajty(kopia), bajty);
        ASSERT_TRUE(trzymana.otwarta());
        EXPECT_EQ(trzymana.tryb(), xb::Tryb::Wylaczny);
        EXPECT_EQ(trzymana.liczbaPol(), 18);
        EXPECT_EQ(trzymana.liczbaRekordow(), 0u);
        EXPECT_THROW(xb::Tabela::otworzPlik(plik), xb::PlikUzywany);
        // Unlike a second instance or a blocked contractors file, this lets the start go on, so
        // the flag stays set.
        EXPECT_TRUE(UruchomArchiwizator);
        // Messages pile up over the rounds, so the check is for one more than before this start.
        ASSERT_EQ(Komunikaty().size(), przed + 1);
        const auto k = Komunikaty().last();
        EXPECT_EQ(k.tytul, QStringLiteral("UWAGA"));
        EXPECT_EQ(k.flagi, FlagiOstrzezenia);
        EXPECT_TRUE(k.tekst.startsWith(QStringLiteral("Plik ") + Q(plik))) << k.tekst.toStdString();
        EXPECT_TRUE(k.tekst.contains(p.powod)) << k.tekst.toStdString();
        EXPECT_TRUE(k.tekst.endsWith(QStringLiteral("\r\nZachowano go bez zmian jako\r\n") + Q(kopia)
                                     + QStringLiteral("\r\nProgram rozpoczyna pracę z pustą tabelą pozycji dokumentu.")))
            << k.tekst.toStdString();
        EXPECT_EQ(WpisyLogu().filter(W("Zachowano uszkodzony plik pozycji", Q(kopia))).size(), 1);
    }
}

// One that cannot be moved aside is left as it is, and the user is told what to do.
TEST_F(Konwersja, UszkodzonePozycjeNiePrzeniesione)
{
    const fs::path plik = roboczy / "Pozycje.dbf";
    std::ofstream(plik, std::ios::binary | std::ios::trunc) << "zepsute";
    {
        ZablokowanyKatalog blokada(roboczy);
        // Some users, root for one, can write even to a read-only folder. The move would succeed
        // there, so the test is skipped instead of failing.
        if (!blokada.Zablokowany()) GTEST_SKIP() << "no way to make a folder read-only here";
        EXPECT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::BladPozycji);
    }
    // Checked outside the block, once the folder is no longer locked.
    EXPECT_EQ(Bajty(plik), "zepsute");
    const QStringList teksty = TekstyKomunikatow();
    ASSERT_FALSE(teksty.isEmpty());
    EXPECT_TRUE(teksty.last().startsWith(QStringLiteral("Plik ") + Q(plik) + QStringLiteral(" jest uszkodzony")))
        << teksty.last().toStdString();
    EXPECT_TRUE(teksty.last().contains(QStringLiteral("Nie udało się go przenieść: ")));
    EXPECT_TRUE(teksty.last().endsWith(QStringLiteral("Proszę przenieść lub usunąć ten plik i ponownie uruchomić program.")));
    // A damaged table must not be reported as a second running instance, which would send the user
    // looking for a window that does not exist.
    EXPECT_FALSE(teksty.last().contains(QStringLiteral("PODWÓJNEGO")));
    EXPECT_FALSE(UruchomArchiwizator);
}

// Another workstation (a process of its own) works with the contractors file.
// The upgrade shows nothing itself: what ends the start is handed back.
TEST_F(Konwersja, DrugaInstancjaOddanaStartowi)
{
    const xb::Tabela innaInstancja = xb::Tabela::otworzPlik(roboczy / "Pozycje.dbf", xb::Tryb::Wylaczny);
    int pokazanych = 0;
    // The comma expression adds one and then returns WynikOK, as if the user had closed the
    // message. The counter must stay at 0, because a message that ends the start travels in
    // p.komunikaty.
    const PrzebiegKonwersji p = KonwersjaDanych([&](const KomunikatKroku&) { return ++pokazanych, WynikOK; });
    EXPECT_EQ(p.wynik, WynikKonwersji::DrugaInstancja);
    EXPECT_EQ(pokazanych, 0);
    EXPECT_TRUE(Komunikaty().isEmpty());
    const KomunikatyKroku oczekiwane = {
        {QStringLiteral("Próba PODWÓJNEGO uruchomienia programu, który działa już w innym oknie !"), QStringLiteral(" BŁĄD !"), 16}};
    EXPECT_TRUE(p.komunikaty == oczekiwane);
}

// The announcement of a register conversion is shown before the work, after
// what was to be told before it; nothing is left for the end then.
TEST_F(Konwersja, ZapowiedzPoWczesniejszychKomunikatachPrzedPraca)
{
    // A broken register of another year produces a message of its own before any conversion is
    // announced.
    std::ofstream(dane / "N_reje23.dbf", std::ios::binary) << "zepsute";
    const fs::path n24 = dane / "N_reje24.dbf";
    UtworzTabele(n24, Bez(xb::ukladRejestru(), {"REZERWA"}), DwaDokumenty);
    KomunikatyKroku pokazane;
    int polaPrzyZapowiedzi = 0;
    const PrzebiegKonwersji p = KonwersjaDanych([&](const KomunikatKroku& k) {
        pokazane.push_back(k);
        // Reads the structure from disk at the very moment of the announcement. The 79 fields
        // found then, and 80 at the end, prove that the work starts after the user has been told.
        if (k.tekst == Ostrzezenie) polaPrzyZapowiedzi = LiczbaPol(n24);
        return WynikOK;
    });
    EXPECT_EQ(p.wynik, WynikKonwersji::OK);
    EXPECT_TRUE(Komunikaty().isEmpty());
    ASSERT_EQ(pokazane.size(), 2u);
    EXPECT_TRUE(pokazane[0].tekst.contains(QStringLiteral("N_reje23.dbf"))) << pokazane[0].tekst.toStdString();
    EXPECT_EQ(pokazane[0].tytul, QString());
    EXPECT_EQ(pokazane[0].flagi, PrzyciskiOK);
    EXPECT_TRUE(pokazane[1] == (KomunikatKroku{Ostrzezenie, QStringLiteral(" OSTRZEŻENIE"), 48}));
    EXPECT_EQ(polaPrzyZapowiedzi, 79);
    // Both messages went through the callback, so none may be handed back as well, or the start
    // would show it twice.
    EXPECT_TRUE(p.komunikaty.empty());
    EXPECT_EQ(LiczbaPol(n24), 80);
}

TEST_F(Konwersja, KontrahenciOtwarciGdzieIndziejNieSaRuszani)
{
    const fs::path k = dane / "kontrah.dbf";
    fs::remove(k);
    fs::remove(dane / "kontrah.nsx");
    UtworzTabele(k, Bez(xb::ukladKontrahentow(), {"REZERWA4"}), KilkuKontrahentow);
    const std::string przed = Bajty(k);

    // Two pipes, one for each direction: the child reports through the first that it holds the
    // table, and waits on the second until the parent has finished.
    int doRodzica[2], doDziecka[2];
    ASSERT_EQ(::pipe(doRodzica), 0);
    ASSERT_EQ(::pipe(doDziecka), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child opens the table itself, so the handle belongs to a separate process. It ends with
    // _exit, which skips destructors; its copy of the fixture must not clean up folders the parent
    // still uses.
    if (pid == 0) {
        // Stays '0' if the open throws and is sent from the catch block, so the parent gets an
        // answer either way and does not wait for ever.
        char c = '0';
        try {
            const xb::Tabela t = xb::Tabela::otworzPlik(k, xb::Tryb::Wspolny);
            c = '1';
            (void)!::write(doRodzica[1], &c, 1);
            (void)!::read(doDziecka[0], &c, 1);
        } catch (...) {
            (void)!::write(doRodzica[1], &c, 1);
        }
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has reported, so the conversion below cannot start before the table
    // is held.
    ASSERT_EQ(::read(doRodzica[0], &c, 1), 1);
    ASSERT_EQ(c, '1');

    // Only stored here. The checks wait until the child has been released and reaped, so a failing
    // one cannot leave it hanging on its pipe.
    const WynikKonwersji w = KonwersjaPrzyStarcie();

    (void)!::write(doDziecka[1], &c, 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int f : {doRodzica[0], doRodzica[1], doDziecka[0], doDziecka[1]}) ::close(f);

    EXPECT_EQ(w, WynikKonwersji::KontrahenciZablokowani);
    ASSERT_EQ(Komunikaty().size(), 1);
    EXPECT_EQ(Komunikaty()[0].tekst, QStringLiteral("Otwarty jest zbiór Kontrahentów na innym stanowisku lub w innym programie"));
    EXPECT_EQ(Komunikaty()[0].tytul, QStringLiteral("UWAGA - Błąd konwersji !"));
    EXPECT_EQ(Komunikaty()[0].flagi, 64);
    EXPECT_FALSE(UruchomArchiwizator);
    // Turned away before any work: the table is unchanged and, as the next line shows, no scratch
    // copy was started.
    EXPECT_EQ(Bajty(k), przed);
    EXPECT_FALSE(fs::exists(dane / "Kontrah_.dbf"));
}

// Shared with Druvane: converted in Druvane's folder with this program's template.
TEST_F(Konwersja, KontrahenciWInnymKatalogu)
{
    const fs::path druvane = tmp / "Druvane" / "dane";
    fs::create_directories(druvane);
    // Four fields short, 25 instead of 29, and named in capitals, so the table has to be found
    // whatever its letter case.
    UtworzTabele(druvane / "KONTRAH.DBF", Bez(xb::ukladKontrahentow(), {"REZERWA1", "REZERWA2", "REZERWA3", "REZERWA4"}),
                 KilkuKontrahentow);
    std::ofstream(druvane / "kontrah.nsx") << "x";
    // The conversion looks for contractors in this global folder, not in the data folder.
    KatalogKontrahentow = Q(druvane);

    ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);

    xb::Tabela t = xb::Tabela::otworzPlik(druvane / "KONTRAH.DBF");
    EXPECT_EQ(t.liczbaPol(), 29);
    ASSERT_EQ(t.liczbaRekordow(), 3u);
    t.ostatni();
    EXPECT_EQ(t.calkowita("KOD"), 3);
    EXPECT_EQ(t.tekst("NAZWA1"), "Kontrahent 3");
    EXPECT_TRUE(t.logiczna("DLUZNIK"));
    // The old index described the replaced table, so it must not survive the conversion.
    EXPECT_FALSE(fs::exists(druvane / "kontrah.nsx"));
    EXPECT_FALSE(fs::exists(druvane / "Kontrah_.dbf"));
}

TEST_F(Konwersja, TowaryWedlugSzerokosciSWW)
{
    struct Przypadek {
        const char* opis;
        std::vector<xb::OpisPola> pola;
        bool konwersja;
    };
    // The first two have the same 16 fields and differ just in the width of SWW, 20 against 19, so
    // a count of fields is not enough to decide. The third lacks a field.
    const std::vector<Przypadek> przypadki = {
        {"16 pól, SWW 20", xb::ukladTowarow(), false},
        {"16 pól, SWW 19", Zmien(xb::ukladTowarow(), "SWW", 19, 0), true},
        {"15 pól", Bez(xb::ukladTowarow(), {"KODJPK"}), true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        fs::remove(dane / "Towary.dbf");
        UtworzTabele(dane / "Towary.dbf", p.pola, KilkaTowarow);
        // A dummy index that shows by its presence whether the table was taken for changed: it
        // stays when nothing is converted and goes when something is.
        std::ofstream(dane / "Towary.nsx") << "x";
        const std::string przed = Bajty(dane / "Towary.dbf");

        ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);

        if (!p.konwersja) {
            EXPECT_EQ(Bajty(dane / "Towary.dbf"), przed);
            EXPECT_TRUE(fs::exists(dane / "Towary.nsx"));
            continue;
        }
        xb::Tabela t = xb::Tabela::otworzPlik(dane / "Towary.dbf");
        EXPECT_EQ(t.liczbaPol(), 16);
        EXPECT_EQ(t.szerokosc("SWW"), 20);
        ASSERT_EQ(t.liczbaRekordow(), 2u);
        t.pierwszy();
        EXPECT_EQ(t.tekst("TOWAR1"), "Śruba");
        EXPECT_EQ(t.tekst("SWW"), "25.94.11");
        EXPECT_EQ(t.pieniadze("JEDN_NETT1"), M("0.1234"));
        EXPECT_FALSE(fs::exists(dane / "Towary_.dbf"));
        EXPECT_FALSE(fs::exists(dane / "Towary.nsx"));
    }
    // Goods are converted without the warning that registers get, so no message at all may have
    // appeared over the three cases.
    EXPECT_TRUE(TekstyKomunikatow().isEmpty());
}

TEST_F(Konwersja, BezWersjiIndeksyRejestruUsuwane)
{
    // Two register indexes in different spellings, and one of register lines that has to stay.
    for (const char* n : {"N_reje23.nsx", "n_reje24.NSX", "P_reje24.nsx"}) std::ofstream(dane / n) << "x";
    ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);
    EXPECT_FALSE(fs::exists(dane / "N_reje23.nsx"));
    EXPECT_FALSE(fs::exists(dane / "n_reje24.NSX"));
    EXPECT_TRUE(fs::exists(dane / "P_reje24.nsx"));
    // The run writes the version in code page 1250 with a CRLF ending. The presence of this file
    // is what keeps the indexes at the next start.
    EXPECT_EQ(Bajty(dane / "wersja.txt"), NaCp1250(WersjaProgramu()).toStdString() + "\r\n");

    // with "wersja.txt" the indexes stay
    std::ofstream(dane / "N_reje23.nsx") << "x";
    ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);
    EXPECT_TRUE(fs::exists(dane / "N_reje23.nsx"));
}

// A scratch copy that cannot be made: the table stays as it was, with its records.
TEST_F(Konwersja, NieudanaKopiaRoboczaZostawiaOryginal)
{
    struct Przypadek {
        fs::path tabela;
        std::vector<xb::OpisPola> pola;
        std::function<void(xb::Tabela&)> wypelnij;
        // Where each kind of table puts its scratch copy. Registers and their lines change the
        // extension to .db_, while the others put an underscore before .dbf.
        fs::path robocza;
        QString komunikat;
        RodzajTabeli rodzaj;
    };
    const std::vector<Przypadek> przypadki = {
        {dane / "N_reje24.dbf", Bez(xb::ukladRejestru(), {"REZERWA"}), DwaDokumenty, dane / "N_reje24.db_",
         QStringLiteral("Błąd kopiowania rejestru do zbioru roboczego N_reje24.db_"), RodzajTabeli::Rejestr},
        {dane / "P_reje24.dbf", Bez(xb::ukladPozycji(), {"KODJPK"}), DwieLinie, dane / "P_reje24.db_",
         QStringLiteral("Błąd kopiowania rejestru do zbioru roboczego P_reje24.db_"), RodzajTabeli::PozycjeRejestru},
        {roboczy / "Pozycje.dbf", Bez(xb::ukladPozycji(), {"KODJPK"}), DwieLinie, roboczy / "Pozycje_.dbf",
         QStringLiteral("Błąd konwersji pliku Pozycje_.dbf"), RodzajTabeli::Pozycje},
        {dane / "kontrah.dbf", Bez(xb::ukladKontrahentow(), {"REZERWA4"}), KilkuKontrahentow, dane / "Kontrah_.dbf",
         QStringLiteral("Błąd konwersji pliku Kontrah_.dbf"), RodzajTabeli::Kontrahenci},
        {dane / "Towary.dbf", Zmien(xb::ukladTowarow(), "SWW", 19, 0), KilkaTowarow, dane / "Towary_.dbf",
         QStringLiteral("Błąd konwersji pliku Towary_.dbf"), RodzajTabeli::Towary},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tabela.filename().string());
        // Collects anew for each table, so a message from an earlier round cannot satisfy the
        // search below.
        PodstawioneKomunikatyBezOkien k;
        fs::remove(p.tabela);
        UtworzTabele(p.tabela, p.pola, p.wypelnij);
        const std::string przed = Bajty(p.tabela);
        // a folder in the way: the copy fails as on a full or read-only disk
        fs::create_directory(p.robocza);

        ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);

        EXPECT_EQ(Bajty(p.tabela), przed);
        EXPECT_TRUE(k->wywolania().size() >= 1);
        // Other messages, such as the warning about the conversion, may come in the same run, so
        // the expected one is searched for and its place in the list left open.
        bool jest = false;
        for (const auto& w : k->wywolania())
            if (w.tekst == p.komunikat) jest = true;
        EXPECT_TRUE(jest) << p.komunikat.toStdString();
        EXPECT_EQ(LiczbaPol(p.tabela), int(p.pola.size()));
        // The new table is built beside the old one under this extra extension, and a failed
        // attempt must not leave it behind.
        EXPECT_FALSE(fs::exists(p.tabela.string() + ".nowy"));
        // The obstacle is an empty folder, so a plain remove is enough to clear the way.
        fs::remove(p.robocza);
        // the next start converts it
        ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);
        // Asks the program's own test whether the fields on disk still need converting, which
        // serves all five kinds of table.
        EXPECT_FALSE(WymagaKonwersji(p.rodzaj, xb::Tabela::otworzPlik(p.tabela).pola()));
        EXPECT_FALSE(fs::exists(p.robocza));
    }
    EXPECT_FALSE(WpisyLogu().filter(QStringLiteral("Wykonano konwersję")).isEmpty());
}

// A copy that fails half way must not let an old scratch copy, left by an
// earlier failure, take the place of the table's records.
TEST_F(Konwersja, NieudanaKopiaNieBierzeStarejKopiiRoboczej)
{
    const fs::path n24 = dane / "N_reje24.dbf";
    const auto pola = Bez(xb::ukladRejestru(), {"REZERWA"});
    UtworzTabele(n24, pola, [](xb::Tabela& t) {
        for (int i = 1; i <= 60; ++i) {
            t.dopisz();
            t.ustawCalkowita("NUMER", i);
            t.zatwierdz();
        }
    });
    // Same structure as the real table and perfectly readable, so nothing about it would stop the
    // conversion from using it by mistake. Its single record would then replace the sixty.
    UtworzTabele(dane / "N_reje24.db_", pola, [](xb::Tabela& t) {
        t.dopisz();
        t.ustawTekst("NAZWA1", "stara kopia robocza");
        t.zatwierdz();
    });
    const std::string przed = Bajty(n24);
    // Makes sure the limit below cuts the copy off part of the way. With a table under 64 KiB the
    // copy would succeed and the test would prove nothing.
    ASSERT_GT(przed.size(), 64u * 1024);
    {
        // Holds until the end of the block, so the comparisons afterwards run without the limit.
        GranicaPliku limit(64 * 1024);  // a full disk for the copies
        ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);
    }
    EXPECT_EQ(Bajty(n24), przed);
    EXPECT_TRUE(TekstyKomunikatow().contains(QStringLiteral("Błąd kopiowania rejestru do zbioru roboczego N_reje24.db_")));
    // Sixty and not one: the records are those of the table, not of the old scratch copy.
    EXPECT_EQ(xb::Tabela::otworzPlik(n24).liczbaRekordow(), 60u);
}

// Records that do not fit the new table: nothing replaced, the scratch copy kept,
// no record appended twice at the next attempt.
TEST_F(Konwersja, NieudaneDopisanieZostawiaOryginalIKopieRobocza)
{
    const fs::path n24 = dane / "N_reje24.dbf";
    // The amount column is widened to 20 with 4 decimals, just enough for 123456789012345.5000,
    // which takes 20 characters. The new structure has no room for that value.
    UtworzTabele(n24, Zmien(Bez(xb::ukladRejestru(), {"REZERWA"}), "NETTO_23", 20, 4), [](xb::Tabela& t) {
        // The two good records come first, so the failure strikes when some records have already
        // been appended.
        DwaDokumenty(t);
        t.dopisz();
        t.ustawPieniadze("NETTO_23", M("123456789012345.5"));
        t.zatwierdz();
    });
    const std::string przed = Bajty(n24);

    ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);

    EXPECT_TRUE(TekstyKomunikatow().contains(QStringLiteral("Błąd konwersji pliku N_reje24.db_")));
    EXPECT_EQ(Bajty(n24), przed);
    ASSERT_TRUE(fs::exists(dane / "N_reje24.db_"));
    // The scratch copy is complete, so the records exist twice after the failure. The half-filled
    // new table, checked next, must be gone.
    EXPECT_EQ(Bajty(dane / "N_reje24.db_"), przed);
    EXPECT_FALSE(fs::exists(dane / "N_reje24.dbf.nowy"));
    EXPECT_FALSE(WpisyLogu().contains(W("Wykonano konwersję pliku", "N_reje24.dbf")));

    // the bad record removed, the next start converts the other two, once each
    {
        // Opened exclusively for the pack. usun() just marks the record, and without pakuj() it
        // would still be in the file.
        xb::Tabela t = xb::Tabela::otworzPlik(n24, xb::Tryb::Wylaczny);
        t.ostatni();
        t.usun();
        t.pakuj();
    }
    ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);
    EXPECT_EQ(LiczbaPol(n24), 80);
    // Two records, not four: neither the failed attempt nor the kept scratch copy added anything
    // to the second one.
    SprawdzDwaDokumenty(n24);
    EXPECT_FALSE(fs::exists(dane / "N_reje24.db_"));
}

TEST_F(Konwersja, BrakWzorcaZostawiaOryginal)
{
    // Both spellings are removed, because the template may be found under either. Removing a file
    // that does not exist is no error.
    fs::remove(program / "Towary");
    fs::remove(program / "towary");
    fs::remove(dane / "Towary.dbf");
    UtworzTabele(dane / "Towary.dbf", Bez(xb::ukladTowarow(), {"KODJPK"}), KilkaTowarow);
    const std::string przed = Bajty(dane / "Towary.dbf");

    ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);

    EXPECT_TRUE(TekstyKomunikatow().contains(QStringLiteral("Błąd konwersji pliku Towary_.dbf")));
    EXPECT_EQ(Bajty(dane / "Towary.dbf"), przed);
    // The failure comes after the scratch copy was made, so that copy stays and matches the table
    // byte for byte.
    EXPECT_EQ(Bajty(dane / "Towary_.dbf"), przed);
}
