// A table's state read from its file alone tells every change the engine
// wrote, also one in place in the same second with the change time put back
// (as a share with coarse file times shows it), and disturbs no holder.
#include "Pomoc.h"
#include "StanPliku.h"

#include <gtest/gtest.h>

using namespace tessavo::xbase;

namespace {

using pomoc::dopiszPozycje;

// A lines table with two records; its path.
fs::path dwaRekordy(const TymczasowyKatalog& k)
{
    const fs::path p = pomoc::utworzPozycje(k);
    Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny);
    dopiszPozycje(t, 1);
    dopiszPozycje(t, 2);
    return p;
}

}  // namespace

TEST(StanPliku, ZmianaWMiejscuZCofnietymCzasem)
{
    TymczasowyKatalog k;
    const fs::path p = dwaRekordy(k);
    const StanPliku przed = stanPliku(p);
    ASSERT_TRUE(przed.jest && przed.naglowek);
    EXPECT_EQ(przed.liczbaRekordow, 2u);
    EXPECT_EQ(przed.rozmiar, fs::file_size(p));
    EXPECT_EQ(stanPliku(p), przed);
    EXPECT_EQ(zmianyMiedzy(przed, przed), 0u);

    const auto czas = fs::last_write_time(p);
    {
        Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny);
        t.idzDo(2);
        t.edytuj();
        t.ustawTekst("TOWAR1", "inna");
        t.zatwierdz();
    }
    fs::last_write_time(p, czas);
    const StanPliku po = stanPliku(p);
    EXPECT_EQ(po.rozmiar, przed.rozmiar);
    EXPECT_EQ(po.czasSekundy, przed.czasSekundy);
    EXPECT_EQ(po.czasNanosekundy, przed.czasNanosekundy);
    EXPECT_EQ(po.liczbaRekordow, przed.liczbaRekordow);
    EXPECT_NE(po, przed);
    EXPECT_EQ(zmianyMiedzy(przed, po), 1u);

    // an append and a delete: one change each, the count as the engine keeps it
    {
        Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny);
        dopiszPozycje(t, 3);
        t.idzDo(1);
        t.usun();
        EXPECT_EQ(stanPliku(p).liczbaRekordow, t.liczbaRekordow());
    }
    EXPECT_EQ(zmianyMiedzy(przed, stanPliku(p)), 3u);
    EXPECT_EQ(zmianyMiedzy(po, stanPliku(p)), 2u);
    // the other way the counter goes back: nothing to tell
    EXPECT_EQ(zmianyMiedzy(stanPliku(p), przed), std::nullopt);
}

// A table rebuilt beside the old one and renamed into place is another file,
// whatever its counter says.
TEST(StanPliku, SpakowanaTabelaToInnyPlik)
{
    TymczasowyKatalog k;
    const fs::path p = dwaRekordy(k);
    const StanPliku przed = stanPliku(p);
    {
        Tabela t = Tabela::otworzPlik(p, Tryb::Wylaczny);
        t.pakuj();
    }
    const StanPliku po = stanPliku(p);
    ASSERT_TRUE(po.naglowek);
    EXPECT_EQ(po.liczbaRekordow, 2u);
    EXPECT_NE(po, przed);
    EXPECT_EQ(zmianyMiedzy(przed, po), std::nullopt);
}

// No file, a file too short for a header, a folder: told, never thrown.
TEST(StanPliku, BrakLubKrotkiPlik)
{
    TymczasowyKatalog k;
    const StanPliku brak = stanPliku(k / "brak.dbf");
    EXPECT_FALSE(brak.jest);
    EXPECT_EQ(brak, StanPliku{});
    pomoc::zapiszPlik(k / "krotki.dbf", std::string(27, '\x03'));
    const StanPliku krotki = stanPliku(k / "krotki.dbf");
    EXPECT_TRUE(krotki.jest);
    EXPECT_FALSE(krotki.naglowek);
    EXPECT_EQ(krotki.rozmiar, 27u);
    EXPECT_EQ(zmianyMiedzy(krotki, krotki), std::nullopt);
    EXPECT_FALSE(stanPliku(k.sciezka()).naglowek);
}

// Reading the state while the table is held leaves the holder's locks: an
// exclusive open still keeps every other open out.
TEST(StanPliku, NieZwalniaBlokad)
{
    TymczasowyKatalog k;
    const fs::path p = dwaRekordy(k);
    Tabela t = Tabela::otworzPlik(p, Tryb::Wylaczny);
    EXPECT_TRUE(stanPliku(p).naglowek);
    EXPECT_THROW(Tabela::otworzPlik(p, Tryb::Wspolny), PlikUzywany);
    t.idzDo(1);
    t.edytuj();
    t.ustawTekst("TOWAR1", "po odczycie stanu");
    t.zatwierdz();
    EXPECT_EQ(t.tekst("TOWAR1"), "po odczycie stanu");
}
