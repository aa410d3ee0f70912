// What a walk sees of changes made while it is under way.
#include "Pomoc.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace tessavo;
using namespace tessavo::xbase;
using namespace pomoc;

namespace {

fs::path utworzPozycje(const TymczasowyKatalog& k)
{
    Tabela::utworz(k / "P_reje24.dbf", testowyPozycji());
    return k / "P_reje24.dbf";
}

Tabela otworzPozycje(const fs::path& p, std::string_view tag)
{
    return Tabela::otworzPlik(p, Tryb::Wspolny, &testoweTagiPozycji(), tag);
}

void dopisz(Tabela& t, const std::string& nazwa, int64_t klucz)
{
    t.dopisz();
    t.ustawTekst("TOWAR1", nazwa);
    t.ustawCalkowita("DO_KLUCZ", klucz);
    t.zatwierdz();
}

// Records n1..n10 with keys 10..100, the walk standing on n5.
Tabela doPolowy(const fs::path& p, std::string_view tag)
{
    Tabela t = otworzPozycje(p, tag);
    for (int i = 1; i <= 10; ++i) dopisz(t, "n" + std::to_string(i), i * 10);
    t.ustawTag(tag);
    while (t.tekst("TOWAR1") != "n5") t.nastepny();
    return t;
}

std::vector<std::string> reszta(Tabela& t)
{
    std::vector<std::string> w;
    for (t.nastepny(); !t.eof(); t.nastepny()) w.push_back(t.tekst("TOWAR1"));
    return w;
}

}  // namespace

// Another handle of the same process writes while a walk is under way: the
// walk's next step sees it at once, in record order and on a tag alike, however
// soon after its last read of the header the change comes.
TEST(Marsz, WidziOdRazuZmianyInnegoUchwytuTegoProcesu)
{
    struct {
        const char* opis;
        std::function<void(Tabela&)> zmien;
        std::vector<std::string> wgRekordow, wgKlucza;  // what the walk meets after n5
    } przypadki[] = {
        {"edit", [](Tabela& u) {
             u.idzDo(8);
             u.edytuj();
             u.ustawTekst("TOWAR1", "zmieniony");
             u.zatwierdz();
         }, {"n6", "n7", "zmieniony", "n9", "n10"}, {"n6", "n7", "zmieniony", "n9", "n10"}},
        {"key moved behind", [](Tabela& u) {
             u.idzDo(8);
             u.edytuj();
             u.ustawCalkowita("DO_KLUCZ", 15);
             u.zatwierdz();
         }, {"n6", "n7", "n8", "n9", "n10"}, {"n6", "n7", "n9", "n10"}},
        {"key moved ahead", [](Tabela& u) {
             u.idzDo(2);
             u.edytuj();
             u.ustawCalkowita("DO_KLUCZ", 75);
             u.zatwierdz();
         }, {"n6", "n7", "n8", "n9", "n10"}, {"n6", "n7", "n2", "n8", "n9", "n10"}},
        {"delete", [](Tabela& u) {
             u.idzDo(7);
             u.usun();
         }, {"n6", "n8", "n9", "n10"}, {"n6", "n8", "n9", "n10"}},
        {"append", [](Tabela& u) { dopisz(u, "n11", 65); },
         {"n6", "n7", "n8", "n9", "n10", "n11"}, {"n6", "n11", "n7", "n8", "n9", "n10"}},
    };
    for (const auto& p : przypadki) {
        for (const std::string_view tag : {"", "DO_KLUCZ"}) {
            TymczasowyKatalog k;
            const fs::path plik = utworzPozycje(k);
            Tabela t = doPolowy(plik, tag);
            Tabela u = otworzPozycje(plik, "");
            p.zmien(u);
            EXPECT_EQ(reszta(t), tag.empty() ? p.wgRekordow : p.wgKlucza) << p.opis << ", tag '" << tag << "'";
        }
    }
}

// Another process appends keys between the record a walk on a tag stands on
// and the ones it has already read ahead: a tick of the coarse clock later the
// walk meets them in their place.
TEST(Marsz, NaTaguWidziRekordyInnegoProcesuWsrodWczesniejPrzeczytanych)
{
    TymczasowyKatalog k;
    const fs::path plik = utworzPozycje(k);
    Tabela t = doPolowy(plik, "DO_KLUCZ");
    Proces a = pomocnik({"dopisz", plik.string(), "61", "3"});
    ASSERT_TRUE(a.dziala());
    a.zamknijWejscie();
    EXPECT_EQ(a.czytajWszystko().size(), 3u);
    ASSERT_EQ(a.czekaj(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // well past a tick of the coarse clock
    EXPECT_EQ(reszta(t), (std::vector<std::string>{"n6", "poz 61", "poz 62", "poz 63", "n7", "n8", "n9", "n10"}));
}
