// A record carried through its text line arrives unchanged.
#include "Pomoc.h"
#include "RekordLinia.h"

#include <gtest/gtest.h>

using namespace tessavo;
using namespace tessavo::xbase;

TEST(RekordLinia, UkladLiniiDlaKwotUjemnychIUlamkow)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "a.dbf", {{"T", 'C', 4, 0}, {"N", 'N', 6, 2}, {"L", 'L', 1, 0}, {"D", 'D', 8, 0}});
    Tabela t = Tabela::otworz(k.sciezka(), "a");
    struct {
        const char* kwota;
        const char* linia;
    } przypadki[] = {
        {"1.01", "  ab     1 11899123 0"},  // the date part is checked below
        {"0.29", "  ab     029"},
        {"-1.01", "  ab    -1 1"},
        {"-0.05", "  ab    -0 5"},
        {"0.05", "  ab     0 5"},
        {"-12.5", "  ab   -1250"},
        {"0", "  ab     0 0"},
    };
    for (const auto& p : przypadki) {
        t.dopisz();
        t.ustawTekst("T", "ab");
        t.ustawPieniadze("N", *Money::parse(p.kwota));
        t.zatwierdz();
        const std::string linia = RekordDoLinii(t);
        // Only the first 12 characters are compared: 4 of T, 6 of the whole part and 2 of the
        // decimals.
        EXPECT_EQ(linia.substr(0, 12), std::string(p.linia).substr(0, 12)) << p.kwota;
        // The rest is one character for the logical field, 0 for false, and eight for the date,
        // where an empty date is written as 18991230.
        EXPECT_EQ(linia.substr(12), "018991230") << p.kwota;  // false, empty date
        t.dopisz();
        LiniaDoRekordu(t, linia);
        t.zatwierdz();
        // Reading back must take the decimals " 5" as 05 and keep the minus of "-0", or -0.05
        // would return as -0.50 or 0.05.
        EXPECT_EQ(t.pieniadze("N"), *Money::parse(p.kwota)) << p.kwota;
        EXPECT_TRUE(t.data("D").pusta());
    }
}

TEST(RekordLinia, CalyRekordPozycjiPrzechodziBezZmian)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "z.dbf", pomoc::testowyPozycji());
    Tabela::utworz(k / "do.dbf", pomoc::testowyPozycji());
    Tabela z = Tabela::otworz(k.sciezka(), "z");
    Tabela d = Tabela::otworz(k.sciezka(), "do");
    const char* kwoty[] = {"1.01", "0.29", "-1.01", "-0.05", "-1234567.8901", "9999999999.9999"};
    for (const char* kw : kwoty) {
        z.dopisz();
        z.ustawTekst("TOWAR1", "  Łódź – żółw");
        // Fifty characters fill the field to its last byte, so a line layout shifted by one place
        // would show.
        z.ustawTekst("TOWAR3", std::string(50, 'x'));
        z.ustawTekst("VAT", "zw");
        z.ustawLiczbe("ILOSC", -2.125);
        z.ustawPieniadze("C_JEDN_NET", *Money::parse(kw));
        z.ustawPieniadze("WNETTO", -*Money::parse(kw));
        z.ustawLiczbe("UPUST", -0.05);
        z.ustawCalkowita("KODTOWARU", -17);
        z.ustawLogiczna("EWIDENCJA", true);
        z.ustawCalkowita("DO_KLUCZ", 1231235959);
        // Raw values count 1/10000, so this is 0.0001, the smallest step, and the next line sets
        // -0.9999.
        z.ustawPieniadze("TLUSZCZ", Money::zSurowej(1));
        z.ustawPieniadze("KOREKBRUT", Money::zSurowej(-9999));
        z.ustawPieniadze("ZAKUP", Money());
        z.zatwierdz();
        const std::string linia = RekordDoLinii(z);
        d.dopisz();
        LiniaDoRekordu(d, linia);
        d.zatwierdz();
        for (const auto& p : z.pola()) {
            if (p.nazwa == "TOWAR1") continue;  // leading blanks are trimmed by the line format
            // The stored bytes are compared, not the values, so a number written back with other
            // padding or decimals fails as well.
            EXPECT_EQ(d.rekord().surowe(p.nazwa), z.rekord().surowe(p.nazwa)) << p.nazwa << " " << kw;
        }
        EXPECT_EQ(d.tekst("TOWAR1"), "Łódź – żółw");
        // Writing the copy out again gives the same line, so a second passage changes nothing
        // more.
        EXPECT_EQ(RekordDoLinii(d), linia);
    }
    // an empty number arrives as 0
    z.dopiszPusty();
    d.dopisz();
    LiniaDoRekordu(d, RekordDoLinii(z));
    d.zatwierdz();
    EXPECT_EQ(d.pieniadze("WNETTO"), Money());
    d.dopisz();
    // A line shorter than the record is refused, and d is still in its append then, which is why
    // anuluj() follows.
    EXPECT_THROW(LiniaDoRekordu(d, "za krótka"), BladWartosci);
    d.anuluj();
}
