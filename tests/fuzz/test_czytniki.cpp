// What fuzzing found in the readers of outside input, one case each.
#include "PozycjeDokumentu.h"
#include "Tabela.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

namespace {

std::vector<std::string> Rekordy(xb::Tabela& t)
{
    std::vector<std::string> w;
    for (t.pierwszy(); !t.eof(); t.nastepny()) w.emplace_back(t.rekord().bajty());
    return w;
}

void Dopisz(xb::Tabela& t, const char* towar, const std::string& ilosc)
{
    t.dopisz();
    t.ustawTekst("TOWAR1", towar);
    t.ustawSurowe("ILOSC", ilosc);
    t.zatwierdz();
}

}  // namespace

// A file of lines whose number field holds no number, in a layout of the same
// widths (so the load copies the field as it stands): refused, lines unchanged.
TEST(Czytniki, PlikPozycjiZLiczbaKtoraNieJestLiczbaNieZmieniaPozycji)
{
    TymczasowyKatalog k;
    xb::Tabela::utworz(k / "pozycje.dbf", xb::ukladPozycji());
    xb::Tabela t = xb::Tabela::otworzPlik(k / "pozycje.dbf", xb::Tryb::Wylaczny);
    const int szer = t.szerokosc("ILOSC");
    Dopisz(t, "Mąka", std::string(static_cast<size_t>(szer - 1), ' ') + "2");
    const std::vector<std::string> przed = Rekordy(t);

    xb::Tabela::utworz(k / "zly.pozc", xb::ukladPozycji());
    {
        xb::Tabela z = xb::Tabela::otworzPlik(k / "zly.pozc", xb::Tryb::Wylaczny);
        Dopisz(z, "Cukier", std::string(static_cast<size_t>(szer - 3), ' ') + "1x2");
    }
    EXPECT_THROW(WczytajPozycjeZPliku(t, k / "zly.pozc", k / "pozycje_.dbf"), xb::BladXbase);
    ASSERT_TRUE(t.otwarta());
    EXPECT_EQ(Rekordy(t), przed);
    EXPECT_EQ(CzytajWszystkiePozycje(t).size(), 1u);
}
