// Several processes on one table: appends, "in use", a writer killed half way.
#include "Pomoc.h"

#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace tessavo;
using namespace tessavo::xbase;
using namespace pomoc;

namespace {

// The file holds exactly the header, `liczba` records and the end byte.
void plikSpojny(const fs::path& p, Tabela& t)
{
    const auto& s = t.rekord().struktura();
    // The size is counted in 64 bits from the lengths the header itself states, so it follows
    // whatever layout the table has and doesn't wrap for a large table.
    const uint64_t oczekiwany = static_cast<uint64_t>(s.dlugoscNaglowka()) + uint64_t(t.liczbaRekordow()) * s.dlugoscRekordu();
    const uint64_t jest = fs::file_size(p);
    // Beyond the exact size, one whole record past the count is let through, with or without the
    // end byte, as a writer stopped between the record and the count would leave it. With a
    // 609-byte header, 100-byte records and a count of 2, the sizes 810, 910 and 909 pass; half a
    // record does not.
    EXPECT_TRUE(jest == oczekiwany + 1 || jest == oczekiwany + 1 + s.dlugoscRekordu() || jest == oczekiwany + s.dlugoscRekordu())
        << "size " << jest << " for " << t.liczbaRekordow() << " records";
}

}  // namespace

TEST(Procesy, DwaProcesyDopisujaPoTysiacNaRaz)
{
    TymczasowyKatalog k;
    const fs::path p = utworzPozycje(k);
    Tabela::przebudujIndeks(k.sciezka(), "P_reje24", testoweTagiPozycji());
    // The key ranges are kept apart, 100000 to 100999 and 200000 to 200999, so a key alone tells
    // which process wrote the record. Both processes are started before either is waited for,
    // which lets their appends overlap.
    Proces a = pomocnik({"dopisz", p.string(), "100000", "1000"});
    Proces b = pomocnik({"dopisz", p.string(), "200000", "1000"});
    ASSERT_TRUE(a.dziala() && b.dziala());
    a.zamknijWejscie();
    b.zamknijWejscie();
    // The test expects one byte of output for each record appended. It is read to the end before
    // czekaj(), so neither process can be left waiting for a reader.
    EXPECT_EQ(a.czytajWszystko().size(), 1000u);
    EXPECT_EQ(b.czytajWszystko().size(), 1000u);
    ASSERT_EQ(a.czekaj(), 0);
    ASSERT_EQ(b.czekaj(), 0);
    Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny, nullptr, "DO_KLUCZ");
    ASSERT_EQ(t.liczbaRekordow(), 2000u);
    std::set<int64_t> klucze;
    for (uint32_t r = 1; r <= 2000; ++r) {
        ASSERT_TRUE(t.idzDo(r));
        klucze.insert(t.calkowita("DO_KLUCZ"));
        // The text is derived from the key, so a record pieced together from two writers' bytes
        // would give itself away here.
        EXPECT_EQ(t.tekst("TOWAR1"), "poz " + std::to_string(t.calkowita("DO_KLUCZ")));
    }
    EXPECT_EQ(klucze.size(), 2000u);  // no record written twice, none lost
    for (int64_t kl : klucze) {
        ASSERT_TRUE(t.szukaj(kl)) << kl;
        ASSERT_EQ(t.calkowita("DO_KLUCZ"), kl);
    }
    // each writer's records in its own order
    int64_t ostA = 0, ostB = 0;
    for (t.ustawTag(""); !t.eof(); t.nastepny()) {
        // The reference picks the counter of the writer this key belongs to: 100005 is compared
        // with ostA, 200005 with ostB. Both start at 0, below every key used, so each writer's
        // first record passes.
        int64_t& ost = t.calkowita("DO_KLUCZ") < 200000 ? ostA : ostB;
        EXPECT_GT(t.calkowita("DO_KLUCZ"), ost);
        ost = t.calkowita("DO_KLUCZ");
    }
    plikSpojny(p, t);
}

TEST(Procesy, WylaczneOtwarcieOdmowioneGdyInnyProcesMaTabeleIOdwrotnie)
{
    TymczasowyKatalog k;
    const fs::path p = utworzPozycje(k);
    for (const char* tryb : {"wspolny", "wylaczny"}) {
        Proces h = pomocnik({"trzymaj", p.string(), tryb});
        // Waiting for "ok" makes sure the other process has its hold before the opens below;
        // without it they could run first and succeed.
        ASSERT_EQ(h.czytaj(2), "ok");
        try {
            Tabela t = Tabela::otworzPlik(p, Tryb::Wylaczny);
            ADD_FAILURE() << "exclusive open while another process holds it " << tryb;
        } catch (const PlikUzywany& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("Plik " + p.string() + " jest używany przez inny program lub stanowisko"), std::string::npos) << m;
        }
        // A shared holder refuses only the exclusive open, while an exclusive holder refuses the
        // shared one too.
        if (std::string(tryb) == "wylaczny") EXPECT_THROW(Tabela::otworzPlik(p, Tryb::Wspolny), PlikUzywany);
        else EXPECT_NO_THROW(Tabela::otworzPlik(p, Tryb::Wspolny));
        h.zamknijWejscie();
        EXPECT_EQ(h.czekaj(), 0);
    }
    // the reverse: we hold it, the other process is refused with "in use"
    Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny);
    Proces h = pomocnik({"trzymaj", p.string(), "wylaczny"});
    h.zamknijWejscie();
    // The helper's exit code 3 stands for a refused open, against 0 for a hold that was granted
    // and then released.
    EXPECT_EQ(h.czekaj(), 3);
    // Our own shared open has to go first: shared and exclusive opens exclude each other within
    // one process as well.
    t.zamknij();
    t = Tabela::otworzPlik(p, Tryb::Wylaczny);
    Proces g = pomocnik({"trzymaj", p.string(), "wspolny"});
    g.zamknijWejscie();
    EXPECT_EQ(g.czekaj(), 3);
    // a damaged file is not "in use"
    t.zamknij();
    // Ten bytes are fewer than the 32 of the fixed part of the header, so the open must fail on
    // the content. The table is closed beforehand so that no lock can be the cause.
    fs::resize_file(p, 10);
    EXPECT_THROW(Tabela::otworzPlik(p, Tryb::Wylaczny), PlikUszkodzony);
}

TEST(Procesy, RekordEdytowanyGdzieIndziejNieJestNadpisywany)
{
    TymczasowyKatalog k;
    const fs::path p = utworzPozycje(k);
    Tabela t = Tabela::otworzPlik(p);
    t.dopiszPusty();
    t.dopiszPusty();
    Proces h = pomocnik({"edytuj", p.string(), "1"});
    ASSERT_EQ(h.czytaj(2), "ok");
    t.idzDo(1);
    // Edit and delete both need the record's lock, so both are refused while the other process
    // edits record 1.
    EXPECT_THROW(t.edytuj(), RekordZablokowany);
    EXPECT_THROW(t.usun(), RekordZablokowany);
    t.idzDo(2);
    t.edytuj();  // another record is free
    t.ustawTekst("TOWAR1", "x");
    t.zatwierdz();
    h.zamknijWejscie();
    // Waiting for the exit guarantees that the lock on record 1 is gone before the edit below is
    // tried again.
    EXPECT_EQ(h.czekaj(), 0);
    t.idzDo(1);
    t.edytuj();
    t.anuluj();
}

TEST(Procesy, ZabityWTrakcieDopisywaniaNicNieTraciINiczegoNiePsuje)
{
    TymczasowyKatalog k;
    const fs::path p = utworzPozycje(k);
    Tabela::przebudujIndeks(k.sciezka(), "P_reje24", testoweTagiPozycji());
    // The rounds run on the same table, so the second and third writers append to what a killed
    // one left behind.
    for (size_t po : {1u, 37u, 400u}) {
        uint32_t bylo;
        {
            Tabela t = Tabela::otworzPlik(p);
            bylo = t.liczbaRekordow();
        }
        // The first key continues from the count, so record r holds key 1000000 + r - 1 in every
        // round. If 40 records are there, the writer starts at 1000040, which lands in record 41.
        Proces w = pomocnik({"dopisz", p.string(), std::to_string(1000000 + bylo), "100000"});
        ASSERT_EQ(w.czytaj(po).size(), po);
        w.zabij();
        // Ending by the signal shows that the writer was still at work and had not simply finished
        // its 100000 records.
        EXPECT_EQ(w.czekaj(), -SIGKILL);
        Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny, &testoweTagiPozycji(), "DO_KLUCZ");
        const uint32_t n = t.liczbaRekordow();
        // Each record reported before the kill has to be there. More may be, as the writer goes on
        // between our read and the signal.
        EXPECT_GE(n, bylo + po);
        plikSpojny(p, t);
        for (uint32_t r = 1; r <= n; ++r) {
            ASSERT_TRUE(t.idzDo(r));
            ASSERT_EQ(t.calkowita("DO_KLUCZ"), 1000000 + r - 1);
            ASSERT_EQ(t.tekst("TOWAR1"), "poz " + std::to_string(1000000 + r - 1));
        }
        // The index is checked at its end: the last record's key is found and the next one, never
        // counted, is not.
        ASSERT_TRUE(t.szukaj(1000000 + n - 1));
        EXPECT_FALSE(t.szukaj(1000000 + n));
    }
}

TEST(Procesy, ZabityWTrakciePakowaniaZostawiaStaraLubNowaTabele)
{
    TymczasowyKatalog k;
    const fs::path p = utworzPozycje(k);
    {
        Tabela t = Tabela::otworzPlik(p, Tryb::Wylaczny, &testoweTagiPozycji());
        for (int i = 0; i < 20000; ++i) {
            t.dopisz();
            t.ustawCalkowita("DO_KLUCZ", i);
            t.ustawTekst("TOWAR1", "poz " + std::to_string(i));
            t.zatwierdz();
        }
        // Record r holds key r - 1, so deleting the even record numbers leaves the even keys 0, 2,
        // 4 and so on up to 19998.
        for (uint32_t r = 2; r <= 20000; r += 2) {
            t.idzDo(r);
            t.usun();
        }
    }
    // With 0 nothing is read and the kill comes at once; 1 and 3 first wait for that many bytes of
    // progress.
    for (size_t po : {0u, 1u, 3u}) {
        Proces w = pomocnik({"pakuj", p.string()});
        ASSERT_EQ(w.czytaj(po).size(), po);
        w.zabij();
        // The exit status is left unchecked, since packing may have finished before the signal
        // arrived.
        w.czekaj();
        Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny, &testoweTagiPozycji(), "DO_KLUCZ");
        const uint32_t n = t.liczbaRekordow();
        // The count is either that of the old file with its deleted records or that of the packed
        // one; anything between would be a half-made table.
        EXPECT_TRUE(n == 20000 || n == 10000) << n;
        plikSpojny(p, t);
        int ile = 0;
        int64_t oczekiwany = 0;
        // Deleted records are hidden, so the old and the packed table must show the same 10000
        // rows. In DO_KLUCZ order their keys rise by 2 from 0.
        for (t.pierwszy(); !t.eof(); t.nastepny(), ++ile, oczekiwany += 2) {
            ASSERT_EQ(t.calkowita("DO_KLUCZ"), oczekiwany);
            ASSERT_EQ(t.tekst("TOWAR1"), "poz " + std::to_string(oczekiwany));
        }
        EXPECT_EQ(ile, 10000);
    }
}

// A table growing on another workstation is never taken for a damaged one:
// fresh opens, re-reads and walks while the other process appends.
TEST(Procesy, CzytajacyObokDopisujacegoNieWidziUszkodzenia)
{
    TymczasowyKatalog k;
    const fs::path p = utworzPozycje(k);
    Tabela::przebudujIndeks(k.sciezka(), "P_reje24", testoweTagiPozycji());
    constexpr uint32_t Ile = 3000;
    Proces w = pomocnik({"dopisz", p.string(), "1", std::to_string(Ile)});
    ASSERT_TRUE(w.dziala());
    w.zamknijWejscie();
    // This table stays open through the whole loop, while t is opened afresh on each pass; the two
    // cover a re-read header and a first read one.
    Tabela stala = Tabela::otworzPlik(p);
    uint32_t n = 0, odczytow = 0;
    while (n < Ile) {
        try {
            Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny, &testoweTagiPozycji());
            n = t.liczbaRekordow();
            if (n > 0) {
                // The writer's keys start at 1, so the newest record counted, number n, must
                // already hold key n. A count raised before the record was written would fail
                // here.
                ASSERT_TRUE(t.idzDo(n));
                ASSERT_EQ(t.calkowita("DO_KLUCZ"), n);
            }
            t.ostatni();
            const uint32_t m = stala.liczbaRekordow();
            // The count is taken after n was read, and the table only grows, so a smaller m would
            // mean a stale header.
            ASSERT_GE(m, n);
            // Only the tail is walked, where the appends happen: for m = 10 the walk starts at
            // record 7. A blank or half-written record would show a key that is not above 0.
            for (stala.idzDo(m > 3 ? m - 3 : 1); !stala.eof(); stala.nastepny()) ASSERT_GT(stala.calkowita("DO_KLUCZ"), 0);
            ++odczytow;
        } catch (const PlikUszkodzony& e) {
            FAIL() << "after " << odczytow << " reads: " << e.what();
        }
    }
    EXPECT_EQ(w.czytajWszystko().size(), Ile);
    EXPECT_EQ(w.czekaj(), 0);
    EXPECT_GT(odczytow, 1u);
}

// A walk in record order that another process appends to while it is under
// way: once the walk checks the header again (a tick of the coarse clock
// later) it goes on into the new records, read whole.
TEST(Procesy, MarszWidziRekordyDopisaneWTrakcie)
{
    TymczasowyKatalog k;
    const fs::path p = utworzPozycje(k);
    Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny);
    for (int i = 1; i <= 10; ++i) {
        t.dopisz();
        t.ustawCalkowita("DO_KLUCZ", i);
        t.ustawTekst("TOWAR1", "poz " + std::to_string(i));
        t.zatwierdz();
    }
    // The walk stops at record 9, so one record of our own, number 10, still lies ahead and must
    // come before the three added by the other process.
    t.pierwszy();
    while (t.numerRekordu() < 9) t.nastepny();
    Proces a = pomocnik({"dopisz", p.string(), "11", "3"});
    ASSERT_TRUE(a.dziala());
    a.zamknijWejscie();
    EXPECT_EQ(a.czytajWszystko().size(), 3u);
    ASSERT_EQ(a.czekaj(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::vector<int64_t> dalej;
    for (t.nastepny(); !t.eof(); t.nastepny()) {
        dalej.push_back(t.calkowita("DO_KLUCZ"));
        EXPECT_EQ(t.tekst("TOWAR1"), "poz " + std::to_string(dalej.back()));
    }
    EXPECT_EQ(dalej, (std::vector<int64_t>{10, 11, 12, 13}));
}
