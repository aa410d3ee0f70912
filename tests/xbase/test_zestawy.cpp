// Tag sets known by name: a table opened without tags keeps its index current
// only when the set the index names is registered.
#include "Pomoc.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>

using namespace tessavo;
using namespace tessavo::xbase;
using namespace pomoc;

namespace {

std::string bajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void dopisz(Tabela& t, int klucz)
{
    t.dopisz();
    t.ustawCalkowita("DO_KLUCZ", klucz);
    t.zatwierdz();
}

}  // namespace

TEST(Zestawy, ZarejestrowanyZestawJestZnajdowanyPoNazwieANazwaJestJedna)
{
    EXPECT_EQ(znajdzZestaw("test zestawy"), nullptr);
    const ZestawTagow& z = zarejestrujZestaw({"test zestawy", {{"KOD", "KOD", "KOD", {}, false}}});
    EXPECT_EQ(znajdzZestaw("test zestawy"), &z);
    EXPECT_EQ(z.tagi.at(0).pole, "KOD");
    EXPECT_THROW(zarejestrujZestaw({"test zestawy", {{"NIP", "NIP", "NIP", {}, false}}}), std::logic_error);
    EXPECT_EQ(znajdzZestaw("test zestawy"), &z);
    EXPECT_EQ(znajdzZestaw("Test zestawy"), nullptr);  // the name as stored, exactly
}

TEST(Zestawy, BezTagowIndeksZestawuNieznanegoZostajeAZnanegoJestAktualny)
{
    const ZestawTagow nieznany{"test nieznany", {{"DO_KLUCZ", "DO_KLUCZ", "DO_KLUCZ", {}, false}}};
    for (const ZestawTagow* z : {&nieznany, &testoweTagiPozycji()}) {
        SCOPED_TRACE(z->nazwa);
        const bool znany = z != &nieznany;
        TymczasowyKatalog k;
        Tabela::utworz(k / "t.dbf", testowyPozycji());
        {
            Tabela t = Tabela::otworz(k.sciezka(), "t", Tryb::Wspolny, z, "DO_KLUCZ");
            dopisz(t, 1);
        }
        const std::string przed = bajty(k / "t.nsx");
        {
            Tabela t = Tabela::otworz(k.sciezka(), "t");
            EXPECT_EQ(t.tagi().empty(), !znany);
            dopisz(t, 2);
        }
        EXPECT_EQ(bajty(k / "t.nsx") != przed, znany);
        // either way the next opener that names the tags finds every key
        Tabela t = Tabela::otworz(k.sciezka(), "t", Tryb::Wspolny, z, "DO_KLUCZ");
        EXPECT_TRUE(t.szukaj(1));
        EXPECT_TRUE(t.szukaj(2));
    }
}
