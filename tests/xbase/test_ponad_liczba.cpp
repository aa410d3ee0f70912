// Whole records past a table's count: one is what an append stopped between
// its record and its count leaves (invisible, kept aside before anything
// writes over it, cuts it or leaves it out); more make the table damaged.
#include "Pomoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>

using namespace tessavo;
using namespace tessavo::xbase;

using pomoc::bajtyPliku;
using pomoc::dopiszPozycje;
using pomoc::wgDbfread;
using pomoc::zapiszPlik;

namespace {

// A lines table of `liczone` counted records, then `ponad` more whole ones
// written past the count (keys 900, 901...), as stopped appends would leave.
fs::path ZNadmiarem(const TymczasowyKatalog& k, int liczone, int ponad)
{
    const fs::path p = pomoc::utworzPozycje(k);
    {
        xbase::Tabela t = xbase::Tabela::otworzPlik(p);
        for (int i = 0; i < liczone + ponad; ++i) dopiszPozycje(t, i < liczone ? 100 + i : 900 + i - liczone);
    }
    std::string b = bajtyPliku(p);
    const uint32_t n = uint32_t(liczone);
    std::memcpy(b.data() + 4, &n, 4);
    zapiszPlik(p, b);
    return p;
}

std::vector<ZachowaneNiedopisane>& Zgloszone()
{
    static std::vector<ZachowaneNiedopisane> z;
    return z;
}

void Zglos(const ZachowaneNiedopisane& z) { Zgloszone().push_back(z); }

// The keys a table holds, in record order.
std::vector<int64_t> Klucze(const fs::path& p)
{
    std::vector<int64_t> k;
    xbase::Tabela t = xbase::Tabela::otworzPlik(p);
    for (t.pierwszy(); !t.eof(); t.nastepny()) k.push_back(t.calkowita("DO_KLUCZ"));
    return k;
}

}  // namespace

TEST(PonadLiczbe, JedenToPrzerwaneDopisanieWiecejToUszkodzenie)
{
    const struct {
        int ponad;
        bool otwiera;
    } przypadki[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.ponad);
        TymczasowyKatalog k;
        const fs::path p = ZNadmiarem(k, 10, c.ponad);
        const std::string przed = bajtyPliku(p);
        EXPECT_EQ(xbase::Tabela::ponadLiczbePliku(p), uint32_t(c.ponad));
        if (c.otwiera) {
            xbase::Tabela t = xbase::Tabela::otworzPlik(p);
            EXPECT_EQ(t.liczbaRekordow(), 10u);
            EXPECT_EQ(t.ponadLiczbe(), uint32_t(c.ponad));
        } else {
            try {
                xbase::Tabela::otworzPlik(p);
                ADD_FAILURE() << "opened";
            } catch (const PlikUszkodzony& e) {
                const std::string m = e.what();
                EXPECT_NE(m.find(p.string()), std::string::npos) << m;
                EXPECT_NE(m.find("w nagłówku 10"), std::string::npos) << m;
                EXPECT_NE(m.find(std::to_string(c.ponad) + " pełne rekordy"), std::string::npos) << m;
            }
        }
        // nothing written either way
        EXPECT_EQ(bajtyPliku(p), przed);
    }
}

// Whatever writes over the record past the count, cuts it or leaves it out
// keeps it first in a table of its own beside, and says so.
TEST(PonadLiczbe, KazdyZapisZachowujeGoNajpierwObok)
{
    ASSERT_STRNE(XBASE_PYTHON, "") << "python3 with dbfread is needed";
    const struct {
        const char* opis;
        Tryb tryb;
        std::function<void(xbase::Tabela&, const fs::path& zrodlo)> zapisz;
        std::vector<int64_t> potem;  // the table's keys afterwards
    } zapisy[] = {
        {"an append", Tryb::Wspolny, [](xbase::Tabela& t, const fs::path&) { dopiszPozycje(t, 7); }, {100, 101, 7}},
        {"an exclusive append", Tryb::Wylaczny, [](xbase::Tabela& t, const fs::path&) { dopiszPozycje(t, 7); },
         {100, 101, 7}},
        {"a batch", Tryb::Wylaczny,
         [](xbase::Tabela& t, const fs::path&) {
             t.zacznijPartie();
             dopiszPozycje(t, 7);
             t.zatwierdzPartie();
         },
         {100, 101, 7}},
        {"another table, shared", Tryb::Wspolny, [](xbase::Tabela& t, const fs::path& z) { t.dopiszZ(z); },
         {100, 101, 5}},
        {"another table, exclusive", Tryb::Wylaczny, [](xbase::Tabela& t, const fs::path& z) { t.dopiszZ(z); },
         {100, 101, 5}},
        {"a pack", Tryb::Wylaczny, [](xbase::Tabela& t, const fs::path&) { t.pakuj(); }, {100, 101}},
        {"an emptying", Tryb::Wylaczny, [](xbase::Tabela& t, const fs::path&) { t.zeruj(); }, {}},
        {"the cut", Tryb::Wspolny, [](xbase::Tabela& t, const fs::path&) { t.utnijNiedopisane(); }, {100, 101}},
    };
    UstawZglaszanieNiedopisanych(Zglos);
    for (const auto& z : zapisy) {
        SCOPED_TRACE(z.opis);
        TymczasowyKatalog k;
        const fs::path p = ZNadmiarem(k, 2, 1);
        const fs::path zrodlo = k / "zrodlo.dbf";
        xbase::Tabela::utworz(zrodlo, pomoc::testowyPozycji());
        {
            xbase::Tabela s = xbase::Tabela::otworzPlik(zrodlo);
            dopiszPozycje(s, 5);
        }
        Zgloszone().clear();
        {
            xbase::Tabela t = xbase::Tabela::otworzPlik(p, z.tryb);
            z.zapisz(t, zrodlo);
        }
        EXPECT_EQ(Klucze(p), z.potem);
        // what dbfread reads to the end mark is what the table counts
        EXPECT_EQ(wgDbfread(p).size(), z.potem.size());
        ASSERT_EQ(Zgloszone().size(), 1u);
        const ZachowaneNiedopisane& zach = Zgloszone().front();
        EXPECT_EQ(zach.tabela, p);
        EXPECT_EQ(zach.ile, 1u);
        EXPECT_EQ(zach.kopia.parent_path(), p.parent_path());
        // not taken for a table by anything that looks for them by name
        EXPECT_NE(zach.kopia.extension(), ".dbf");
        EXPECT_EQ(Klucze(zach.kopia), std::vector<int64_t>{900});
        EXPECT_EQ(wgDbfread(zach.kopia).size(), 1u);
    }
    UstawZglaszanieNiedopisanych(nullptr);
}

// Two stops on one table in one second: each copy keeps its own record, none replaces another.
TEST(PonadLiczbe, KolejneKopieNieZastepujaPoprzednich)
{
    TymczasowyKatalog k;
    const fs::path p = ZNadmiarem(k, 2, 1);
    const fs::path pierwsza = xbase::Tabela::otworzPlik(p).utnijNiedopisane().kopia;
    {
        xbase::Tabela t = xbase::Tabela::otworzPlik(p);
        dopiszPozycje(t, 950);
    }
    std::string b = bajtyPliku(p);
    const uint32_t dwa = 2;
    std::memcpy(b.data() + 4, &dwa, 4);
    zapiszPlik(p, b);
    const fs::path druga = xbase::Tabela::otworzPlik(p).utnijNiedopisane().kopia;
    ASSERT_NE(pierwsza, druga);
    EXPECT_EQ(Klucze(pierwsza), std::vector<int64_t>{900});
    EXPECT_EQ(Klucze(druga), std::vector<int64_t>{950});
}
