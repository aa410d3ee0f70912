// What a walk sees of changes made while it is under way, and the bytes an
// amount is written as.
#include "Pomoc.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <thread>

using namespace tessavo;
using namespace tessavo::xbase;
using namespace pomoc;

namespace {

Tabela otworzPozycje(const fs::path& p, std::string_view tag)
{
    return Tabela::otworzPlik(p, Tryb::Wspolny, &testoweTagiPozycji(), tag);
}

// Records n1..n10 with keys 10..100, the walk standing on n5.
Tabela doPolowy(const fs::path& p, std::string_view tag)
{
    Tabela t = otworzPozycje(p, tag);
    for (int i = 1; i <= 10; ++i) dopiszNazwe(t, "n" + std::to_string(i), i * 10);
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
        {"append", [](Tabela& u) { dopiszNazwe(u, "n11", 65); },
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

// A long walk on a tag, in an order other than the records', meets every
// record once, in key order, through every read ahead it makes; one changed
// half way through by another handle is met changed.
TEST(Marsz, DlugiMarszNaTaguWidziKazdyRekordRaz)
{
    TymczasowyKatalog k;
    const fs::path plik = utworzPozycje(k);
    constexpr int Ile = 3000;
    {
        Tabela t = Tabela::otworzPlik(plik, Tryb::Wylaczny, &testoweTagiPozycji());
        for (int i = 0; i < Ile; ++i) dopiszNazwe(t, "n" + std::to_string(i), (i * 7919) % Ile);  // every key once
    }
    for (const Tryb tryb : {Tryb::Wspolny, Tryb::Wylaczny}) {
        Tabela t = Tabela::otworzPlik(plik, tryb, &testoweTagiPozycji(), "DO_KLUCZ");
        int64_t oczekiwany = 0;
        for (; !t.eof(); t.nastepny(), ++oczekiwany) {
            ASSERT_EQ(t.calkowita("DO_KLUCZ"), oczekiwany);
            if (tryb == Tryb::Wspolny && oczekiwany == Ile / 2) {
                Tabela u = Tabela::otworzPlik(plik, Tryb::Wspolny, &testoweTagiPozycji(), "DO_KLUCZ");
                ASSERT_TRUE(u.szukaj(WartoscKlucza(static_cast<long long>(Ile / 2 + 1))));
                u.edytuj();
                u.ustawTekst("TOWAR1", "zmieniony");
                u.zatwierdz();
            }
            if (tryb == Tryb::Wspolny && oczekiwany == Ile / 2 + 1) {
                EXPECT_EQ(t.tekst("TOWAR1"), "zmieniony");
            }
        }
        EXPECT_EQ(oczekiwany, Ile);
    }
}

// An amount is written as its exact digits rounded half away from zero to the
// field's decimals, right-aligned; "-.05" where "-0.05" is one byte too wide; a
// value rounded to 0 has no sign; what does not fit is refused, the record
// keeping its bytes.
TEST(Marsz, KwotaZapisanaCyframiPolaZaokraglonaOdZera)
{
    TymczasowyKatalog k;
    const std::vector<OpisPola> pola = {{"K2", 'N', 10, 2}, {"W2", 'N', 4, 2}, {"C0", 'N', 6, 0},
                                        {"P4", 'N', 16, 4}, {"S6", 'N', 12, 6}, {"D4", 'N', 20, 4}};
    Tabela::utworz(k / "kwoty.dbf", pola);
    Tabela t = Tabela::otworzPlik(k / "kwoty.dbf", Tryb::Wylaczny);
    const std::optional<std::string> X;  // does not fit
    struct {
        Money m;
        std::optional<std::string> k2, w2, c0, p4, s6;
    } przypadki[] = {
        {Money(), "      0.00", "0.00", "     0", "          0.0000", "    0.000000"},
        {Money::zSurowej(50), "      0.01", "0.01", "     0", "          0.0050", "    0.005000"},
        {Money::zSurowej(-50), "     -0.01", "-.01", "     0", "         -0.0050", "   -0.005000"},
        {Money::zSurowej(-49), "      0.00", "0.00", "     0", "         -0.0049", "   -0.004900"},
        {Money::zSurowej(19950), "      2.00", "2.00", "     2", "          1.9950", "    1.995000"},
        {Money::zSurowej(5000), "      0.50", "0.50", "     1", "          0.5000", "    0.500000"},
        {Money::zSurowej(-5000), "     -0.50", "-.50", "    -1", "         -0.5000", "   -0.500000"},
        {Money::zSurowej(-25000), "     -2.50", X, "    -3", "         -2.5000", "   -2.500000"},
        {Money::zSurowej(9'999'999'950), "1000000.00", X, X, "     999999.9950", X},
        {Money::zSurowej(INT64_MAX), X, X, X, X, X},
    };
    for (const auto& p : przypadki) {
        t.dopisz();
        for (const auto& [pole, oczekiwane] : {std::pair{"K2", p.k2}, std::pair{"W2", p.w2}, std::pair{"C0", p.c0},
                                               std::pair{"P4", p.p4}, std::pair{"S6", p.s6}}) {
            const std::string przed(t.rekord().surowe(pole));
            if (oczekiwane) {
                t.ustawPieniadze(pole, p.m);
                EXPECT_EQ(t.rekord().surowe(pole), *oczekiwane) << pole << " " << p.m.surowa();
            } else {
                EXPECT_THROW(t.ustawPieniadze(pole, p.m), BladWartosci) << pole << " " << p.m.surowa();
                EXPECT_EQ(t.rekord().surowe(pole), przed) << pole << " " << p.m.surowa();
            }
        }
        t.anuluj();
    }
    t.dopisz();
    t.ustawPieniadze("D4", Money::zSurowej(INT64_MAX));
    EXPECT_EQ(t.rekord().surowe("D4"), "922337203685477.5807");
    EXPECT_THROW(t.ustawPieniadze("D4", Money::zSurowej(INT64_MIN)), BladWartosci);
    EXPECT_EQ(t.rekord().surowe("D4"), "922337203685477.5807");
    // every shape against the general decimal path, over many amounts of every size
    std::mt19937_64 g(7);
    for (int i = 0; i < 4000; ++i) {
        const int cyfr = 1 + static_cast<int>(g() % 18);
        int64_t v = static_cast<int64_t>(g() % static_cast<uint64_t>(std::pow(10.0, cyfr)));
        if (g() % 2) v = -v;
        for (const OpisPola& o : pola) {
            const auto oczekiwane = formatujLiczbe(zaokraglij(zMoney(Money::zSurowej(v)), o.miejsca), o.szerokosc, o.miejsca);
            if (oczekiwane) {
                t.ustawPieniadze(o.nazwa, Money::zSurowej(v));
                ASSERT_EQ(t.rekord().surowe(o.nazwa), *oczekiwane) << o.nazwa << " " << v;
            } else {
                ASSERT_THROW(t.ustawPieniadze(o.nazwa, Money::zSurowej(v)), BladWartosci) << o.nazwa << " " << v;
            }
            // a whole number takes the same way
            Dziesietna c;
            c.ujemna = v < 0;
            if (v) c.calosci = std::to_string(v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
            const auto calkowita = formatujLiczbe(zaokraglij(c, o.miejsca), o.szerokosc, o.miejsca);
            if (calkowita) {
                t.ustawCalkowita(o.nazwa, v);
                ASSERT_EQ(t.rekord().surowe(o.nazwa), *calkowita) << o.nazwa << " " << v;
            } else {
                ASSERT_THROW(t.ustawCalkowita(o.nazwa, v), BladWartosci) << o.nazwa << " " << v;
            }
        }
    }
    t.anuluj();
}
