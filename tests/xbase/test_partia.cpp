// A batch of appends writes what appending one by one writes, and on a full
// disk, an abandoned batch or a refused call leaves nothing half counted.
#include "GranicaPliku.h"
#include "Pomoc.h"

#include <gtest/gtest.h>

using namespace tessavo;
using namespace tessavo::xbase;

namespace {

using pomoc::dopiszPozycje;
using pomoc::wgDbfread;

constexpr double Wnetto = -12.3456;  // a number field written too

// A lines table with three records, written one by one.
void trzyRekordy(const fs::path& p, const ZestawTagow* tagi = nullptr)
{
    fs::remove(p);
    Tabela::utworz(p, pomoc::testowyPozycji());
    Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny, tagi);
    for (int i = 1; i <= 3; ++i) dopiszPozycje(t, i, Wnetto);
}

// Records past one write of the batch (a megabyte).
constexpr int PonadMegabajt = 4000;

}  // namespace

// The same records appended one by one and in batches give the same bytes,
// batches of none, of a few and of more than one write, one after another.
TEST(Partia, TeSameBajtyCoDopisywaniePoJednym)
{
    ASSERT_STRNE(XBASE_PYTHON, "") << "python3 with dbfread is needed";
    TymczasowyKatalog k;
    const fs::path poJednym = k / "jeden.dbf", wPartii = k / "partia.dbf";
    const std::vector<int> partie = {0, 5, PonadMegabajt, 1};
    trzyRekordy(poJednym);
    trzyRekordy(wPartii);
    int64_t klucz = 3;
    {
        Tabela t = Tabela::otworzPlik(poJednym, Tryb::Wylaczny);
        for (int n : partie)
            for (int i = 0; i < n; ++i) dopiszPozycje(t, ++klucz, Wnetto);
    }
    klucz = 3;
    {
        Tabela t = Tabela::otworzPlik(wPartii, Tryb::Wylaczny);
        for (int n : partie) {
            t.zacznijPartie();
            for (int i = 0; i < n; ++i) {
                dopiszPozycje(t, ++klucz, Wnetto);
                ASSERT_EQ(t.numerRekordu(), static_cast<uint32_t>(klucz));
            }
            EXPECT_EQ(t.liczbaRekordow(), static_cast<uint32_t>(klucz));
            t.zatwierdzPartie();
        }
        // the table reads on in the same open
        ASSERT_TRUE(t.idzDo(static_cast<uint32_t>(klucz)));
        EXPECT_EQ(t.calkowita("DO_KLUCZ"), klucz);
    }
    const std::string oczekiwane = pomoc::bajtyPliku(poJednym);
    ASSERT_EQ(pomoc::bajtyPliku(wPartii), oczekiwane);
    const auto rekordy = wgDbfread(wPartii);
    ASSERT_EQ(rekordy.size(), static_cast<size_t>(klucz));
    EXPECT_NE(rekordy.back().find("TOWAR1=poz " + std::to_string(klucz) + "|"), std::string::npos) << rekordy.back();
}

// A full disk at the batch's end or at one of its writes on the way: the
// failure is thrown and the table is as before the batch, for us and dbfread.
TEST(Partia, PelnyDyskZostawiaTabeleJakPrzedPartia)
{
    ASSERT_STRNE(XBASE_PYTHON, "") << "python3 with dbfread is needed";
    TymczasowyKatalog k;
    const fs::path p = k / "P_reje24.dbf";
    struct {
        const char* opis;
        int rekordow;
        uint64_t miejsca;  // bytes the disk has past the table
        const ZestawTagow* tagi;
    } przypadki[] = {
        {"at the end", 5, 100, nullptr},
        {"on a write inside the batch", 2 * PonadMegabajt, 600 * 1024, nullptr},
        {"with an index, at the third record", 5, 1000, &pomoc::testoweTagiPozycji()},
    };
    for (const auto& c : przypadki) {
        trzyRekordy(p, c.tagi);
        const std::string przed = pomoc::bajtyPliku(p);
        const auto rekordyPrzed = wgDbfread(p);
        Tabela t = Tabela::otworzPlik(p, Tryb::Wylaczny, c.tagi);
        bool zgloszony = false;
        {
            GranicaPliku g(przed.size() + c.miejsca);
            try {
                t.zacznijPartie();
                for (int i = 0; i < c.rekordow; ++i) dopiszPozycje(t, 100 + i, Wnetto);
                t.zatwierdzPartie();
            } catch (const BladXbase& e) {
                zgloszony = true;
                EXPECT_NE(std::string(e.what()).find((k / "P_reje24.").string()), std::string::npos) << c.opis << ": " << e.what();
            }
        }
        EXPECT_TRUE(zgloszony) << c.opis << ": the batch did not fail";
        if (t.stan() != Stan::Przegladanie) t.anuluj();
        EXPECT_EQ(pomoc::bajtyPliku(p), przed) << c.opis;
        EXPECT_EQ(wgDbfread(p), rekordyPrzed) << c.opis;
        // the batch is over: the table goes on from where it was
        EXPECT_EQ(t.liczbaRekordow(), 3u) << c.opis;
        dopiszPozycje(t, 4, Wnetto);
        EXPECT_EQ(t.numerRekordu(), 4u) << c.opis;
        t.zamknij();
        EXPECT_EQ(wgDbfread(p).size(), 4u) << c.opis;
        if (c.tagi) {
            Tabela u = Tabela::otworzPlik(p, Tryb::Wspolny, c.tagi, "DO_KLUCZ");
            EXPECT_TRUE(u.szukaj(int64_t(4))) << c.opis;
            EXPECT_FALSE(u.szukaj(int64_t(100))) << c.opis;
        }
    }
}

// A batch never ended (an exception on the way out) counts nothing and
// leaves nothing past the end mark, also after a megabyte already went out.
TEST(Partia, PorzuconaPartiaNicNieZostawia)
{
    TymczasowyKatalog k;
    const fs::path p = k / "p.dbf";
    for (int rekordow : {5, PonadMegabajt}) {
        trzyRekordy(p);
        const std::string przed = pomoc::bajtyPliku(p);
        {
            Tabela t = Tabela::otworzPlik(p, Tryb::Wylaczny);
            t.zacznijPartie();
            for (int i = 0; i < rekordow; ++i) dopiszPozycje(t, 100 + i, Wnetto);
            if (rekordow == PonadMegabajt) {
                ASSERT_GT(fs::file_size(p), przed.size() + 1000) << "nothing went out yet";
            }
        }
        EXPECT_EQ(pomoc::bajtyPliku(p), przed) << rekordow;
    }
}

// Inside a batch whatever reads, moves, edits or ends the table is refused
// (nothing is read past what is on disk); the batch goes on and ends whole.
TEST(Partia, OdczytIZmianyWPartiiSaOdrzucane)
{
    TymczasowyKatalog k;
    const fs::path p = k / "p.dbf", kopia = k / "kopia.dbf";
    trzyRekordy(p);
    struct {
        const char* opis;
        std::function<void(Tabela&)> wywolaj;
    } odrzucane[] = {
        {"pierwszy", [](Tabela& t) { t.pierwszy(); }},
        {"nastepny", [](Tabela& t) { t.nastepny(); }},
        {"idzDo", [](Tabela& t) { t.idzDo(1); }},
        {"ustawFiltr", [](Tabela& t) { t.ustawFiltr({}); }},
        {"przegladaj", [](Tabela& t) { t.przegladaj([](const Rekord&) {}); }},
        {"edytuj", [](Tabela& t) { t.edytuj(); }},
        {"usun", [](Tabela& t) { t.usun(); }},
        {"utrwal", [](Tabela& t) { t.utrwal(); }},
        {"zamknij", [](Tabela& t) { t.zamknij(); }},
        {"kopiujDo", [&](Tabela& t) { t.kopiujDo(kopia); }},
        {"pakuj", [](Tabela& t) { t.pakuj(); }},
        {"zacznijPartie", [](Tabela& t) { t.zacznijPartie(); }},
    };
    Tabela t = Tabela::otworzPlik(p, Tryb::Wylaczny);
    t.zacznijPartie();
    dopiszPozycje(t, 4, Wnetto);
    for (const auto& o : odrzucane) {
        EXPECT_THROW(o.wywolaj(t), BladXbase) << o.opis;
        ASSERT_TRUE(t.otwarta()) << o.opis;
        EXPECT_EQ(t.stan(), Stan::Przegladanie) << o.opis;
    }
    dopiszPozycje(t, 5, Wnetto);
    t.zatwierdzPartie();
    EXPECT_THROW(t.zatwierdzPartie(), BladXbase);
    EXPECT_FALSE(fs::exists(kopia));
    int64_t n = 0;
    for (t.pierwszy(); !t.eof(); t.nastepny()) EXPECT_EQ(t.calkowita("DO_KLUCZ"), ++n);
    EXPECT_EQ(n, 5);

    t.zamknij();
    // a shared table cannot be cut back (another station may append): no batch
    Tabela w = Tabela::otworzPlik(p);
    EXPECT_THROW(w.zacznijPartie(), BladXbase);
}

// A table with an index keeps it current record by record in a batch; an
// abandoned batch takes its records out of the table and the index.
TEST(Partia, TabelaZIndeksemZostajeZgodna)
{
    TymczasowyKatalog k;
    const fs::path p = k / "p.dbf", poJednym = k / "jeden.dbf";
    const ZestawTagow& tagi = pomoc::testoweTagiPozycji();
    trzyRekordy(p, &tagi);
    trzyRekordy(poJednym, &tagi);
    {
        Tabela t = Tabela::otworzPlik(poJednym, Tryb::Wylaczny, &tagi);
        for (int i = 10; i > 4; --i) dopiszPozycje(t, i, Wnetto);
    }
    {
        Tabela t = Tabela::otworzPlik(p, Tryb::Wylaczny, &tagi, "DO_KLUCZ");
        t.zacznijPartie();
        for (int i = 10; i > 4; --i) dopiszPozycje(t, i, Wnetto);
        t.zatwierdzPartie();
        EXPECT_EQ(pomoc::bajtyPliku(p), pomoc::bajtyPliku(poJednym));
        ASSERT_TRUE(t.szukaj(int64_t(7)));
        EXPECT_EQ(t.numerRekordu(), 7u);

        t.zacznijPartie();
        dopiszPozycje(t, 4, Wnetto);
    }
    Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny, &tagi, "DO_KLUCZ");
    EXPECT_EQ(t.liczbaRekordow(), 9u);
    EXPECT_FALSE(t.szukaj(int64_t(4)));
    std::vector<int64_t> klucze;
    for (t.pierwszy(); !t.eof(); t.nastepny()) klucze.push_back(t.calkowita("DO_KLUCZ"));
    EXPECT_EQ(klucze, (std::vector<int64_t>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
}
