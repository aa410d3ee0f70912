// A write that fails half way (a full disk) leaves every file as it was: no
// piece of a record past the end mark for a tool that reads up to it.
#include "GranicaPliku.h"
#include "Pomoc.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace tessavo;
using namespace tessavo::xbase;

using pomoc::dopiszPozycje;
using pomoc::wgDbfread;

// Each way of appending, cut short inside the first record it writes (the
// index's case is the next test).
TEST(NieudanyZapis, DopisanieUcieteNaPelnymDyskuZostawiaTabeleJakByla)
{
    ASSERT_STRNE(XBASE_PYTHON, "") << "python3 with dbfread is needed";
    TymczasowyKatalog k;
    const fs::path p = k / "P_reje24.dbf", zrodlo = k / "zrodlo.dbf";
    Tabela::utworz(zrodlo, pomoc::testowyPozycji());
    {
        Tabela z = Tabela::otworzPlik(zrodlo);
        for (int i = 0; i < 40; ++i) dopiszPozycje(z, 500 + i);
    }
    struct {
        const char* opis;
        std::function<void(Tabela&)> dopisz;
    } sposoby[] = {
        {"one record", [](Tabela& t) { dopiszPozycje(t, 99); }},
        {"an empty record", [](Tabela& t) { t.dopiszPusty(); }},
        {"another table, shared", [&](Tabela& t) { t.dopiszZ(zrodlo); }},
        {"another table, exclusive", [&](Tabela& t) { t.dopiszZ(zrodlo); }},
    };
    for (const auto& s : sposoby) {
        const bool wylacznie = std::string(s.opis).find("exclusive") != std::string::npos;
        fs::remove(p);
        Tabela::utworz(p, pomoc::testowyPozycji());
        {
            Tabela t = Tabela::otworzPlik(p);
            for (int i = 1; i <= 3; ++i) dopiszPozycje(t, i);
        }
        const std::string przed = pomoc::bajtyPliku(p);
        const std::vector<std::string> rekordyPrzed = wgDbfread(p);
        ASSERT_EQ(rekordyPrzed.size(), 3u);
        {
            Tabela t = Tabela::otworzPlik(p, wylacznie ? Tryb::Wylaczny : Tryb::Wspolny);
            {
                GranicaPliku g(przed.size() + 100);
                try {
                    s.dopisz(t);
                    ADD_FAILURE() << s.opis << ": the append did not fail";
                } catch (const BladXbase& e) {
                    EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << s.opis << ": " << e.what();
                }
            }
            if (t.stan() != Stan::Przegladanie) t.anuluj();
            EXPECT_EQ(pomoc::bajtyPliku(p), przed) << s.opis;
            EXPECT_EQ(wgDbfread(p), rekordyPrzed) << s.opis;
            // the table goes on from where it was, in the same open
            EXPECT_EQ(t.liczbaRekordow(), 3u) << s.opis;
            dopiszPozycje(t, 4);
            EXPECT_EQ(t.numerRekordu(), 4u) << s.opis;
        }
        const auto po = wgDbfread(p);
        ASSERT_EQ(po.size(), 4u) << s.opis;
        EXPECT_NE(po[3].find("TOWAR1=poz 4|"), std::string::npos) << po[3];
    }
}

// The index file grows by whole pages: an append that needs a new page and
// cannot have it leaves the table and the index file at their old lengths.
TEST(NieudanyZapis, IndeksBezMiejscaNaNowaStroneWracaDoSwojejDlugosci)
{
    ASSERT_STRNE(XBASE_PYTHON, "") << "python3 with dbfread is needed";
    TymczasowyKatalog k;
    static const ZestawTagow& tagi = zarejestrujZestaw({"test K", {{"K", "K", "K", {}, false}}});
    const fs::path p = k / "k.dbf", nsx = k / "k.nsx";
    Tabela::utworz(p, {{"K", 'N', 10, 0}});
    Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny, &tagi, "K");
    const uint64_t granica = fs::file_size(nsx);
    std::string dbfPrzed, nsxPrzed;
    int64_t dopisane = 0;
    {
        GranicaPliku g(granica);
        for (int64_t i = 1; i <= 2000; ++i) {
            dbfPrzed = pomoc::bajtyPliku(p);
            nsxPrzed = pomoc::bajtyPliku(nsx);
            try {
                t.dopisz();
                t.ustawCalkowita("K", i);
                t.zatwierdz();
            } catch (const BladXbase&) {
                t.anuluj();
                break;
            }
            dopisane = i;
        }
    }
    ASSERT_GT(dopisane, 10);
    ASSERT_LT(dopisane, 2000) << "no append ran out of room";
    ASSERT_LE(fs::file_size(p), granica) << "the table itself was not to hit the limit";
    EXPECT_EQ(pomoc::bajtyPliku(p), dbfPrzed);
    EXPECT_EQ(fs::file_size(nsx), nsxPrzed.size());
    EXPECT_EQ(wgDbfread(p).size(), static_cast<size_t>(dopisane));
    // the index (marked as being written) is rebuilt and agrees with the table
    EXPECT_EQ(t.liczbaRekordow(), static_cast<uint32_t>(dopisane));
    int64_t n = 0;
    for (t.pierwszy(); !t.eof(); t.nastepny()) ASSERT_EQ(t.calkowita("K"), ++n);
    EXPECT_EQ(n, dopisane);
    EXPECT_FALSE(t.szukaj(dopisane + 1));
    t.dopisz();
    t.ustawCalkowita("K", dopisane + 1);
    t.zatwierdz();
    EXPECT_TRUE(t.szukaj(dopisane + 1));
    EXPECT_EQ(wgDbfread(p).size(), static_cast<size_t>(dopisane + 1));
}

// An append killed between its record and its count leaves a record that dbfread
// shows and the table does not count: cutting it gives back the table as counted.
TEST(NieudanyZapis, UtnijNiedopisaneZabieraRekordBezLiczby)
{
    ASSERT_STRNE(XBASE_PYTHON, "") << "python3 with dbfread is needed";
    TymczasowyKatalog k;
    const fs::path p = k / "P_reje24.dbf";
    Tabela::utworz(p, pomoc::testowyPozycji());
    uintmax_t poJednym = 0;
    {
        Tabela t = Tabela::otworzPlik(p);
        dopiszPozycje(t, 1);
        poJednym = fs::file_size(p);
        dopiszPozycje(t, 2);
        EXPECT_EQ(t.utnijNiedopisane().ile, 0u);  // nothing past the count: nothing cut
    }
    std::string bajty;
    {
        std::ifstream f(p, std::ios::binary);
        bajty.assign(std::istreambuf_iterator<char>(f), {});
    }
    const std::string przed = bajty;
    // the last record written again past the count, as a killed append leaves it
    const size_t rekord = bajty.size() - static_cast<size_t>(poJednym);
    const std::string duch = bajty.substr(bajty.size() - 1 - rekord, rekord) + "\x1A";
    bajty.pop_back();
    bajty += duch;
    {
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f << bajty;
    }
    EXPECT_EQ(wgDbfread(p).size(), 3u);
    Tabela t = Tabela::otworzPlik(p);
    const ZachowaneNiedopisane z = t.utnijNiedopisane();
    EXPECT_EQ(z.ile, 1u);
    t.zamknij();
    EXPECT_EQ(wgDbfread(p).size(), 2u);
    // what was cut is kept beside the table, readable by others
    ASSERT_TRUE(fs::exists(z.kopia));
    EXPECT_EQ(z.kopia.parent_path(), p.parent_path());
    EXPECT_EQ(wgDbfread(z.kopia).size(), 1u);
    std::ifstream f(p, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), przed);
}
