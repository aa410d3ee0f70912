// An independent reader (dbfread) sees in our tables what we wrote.
#include "Pomoc.h"

#include <gtest/gtest.h>

using namespace tessavo;
using namespace tessavo::xbase;

// Writes two tables through Tabela, then has a Python script print each one and compares its whole
// output with literal text. Each table is written in its own block, so it is closed before the
// script opens the file. The first holds a filled, a deleted and a blank record; the second adds a
// leap-day date, a negative amount and their blank forms.
TEST(Dbfread, CzytaKazdyRodzajPolaPolskieLiteryUjemneKwotyPusteDatyIUsuniete)
{
    ASSERT_STRNE(XBASE_PYTHON, "") << "python3 with dbfread is needed";
    TymczasowyKatalog k;
    Tabela::utworz(k / "pozycje.dbf", pomoc::testowyPozycji());
    {
        Tabela t = Tabela::otworz(k.sciezka(), "pozycje");
        t.dopisz();
        t.ustawTekst("TOWAR1", "Zażółć gęślą jaźń");
        t.ustawTekst("TOWAR2", "ĄĆĘŁŃÓŚŹŻ");
        t.ustawLiczbe("ILOSC", -2.5);
        t.ustawPieniadze("C_JEDN_NET", *Money::parse("-1234.0101"));
        t.ustawLiczbe("UPUST", 0.29);
        t.ustawPieniadze("TLUSZCZ", *Money::parse("-0.05"));
        t.ustawCalkowita("KODTOWARU", 42);
        t.ustawLogiczna("EWIDENCJA", true);
        t.ustawCalkowita("DO_KLUCZ", 1231235959);
        t.ustawTekst("VAT", "zw");
        t.zatwierdz();
        t.dopisz();
        t.ustawTekst("TOWAR1", "usunięty");
        t.zatwierdz();
        t.usun();
        t.dopiszPusty();
    }
    Tabela::utworz(k / "daty.dbf", {{"D", 'D', 8, 0}, {"N", 'N', 10, 4}});
    {
        Tabela t = Tabela::otworz(k.sciezka(), "daty");
        t.dopisz();
        t.ustawDate("D", Data(2024, 2, 29));
        t.ustawPieniadze("N", *Money::parse("-1.01"));
        t.zatwierdz();
        t.dopiszPusty();
    }
    auto czytaj = [&](const fs::path& p) {
        pomoc::Proces py({XBASE_PYTHON, XBASE_SKRYPT_DBFREAD, p.string()});
        py.zamknijWejscie();
        // The output is drained before czekaj: waiting first could block for good if the script
        // filled the pipe.
        std::string w = py.czytajWszystko();
        EXPECT_EQ(py.czekaj(), 0);
        return w;
    };
    // A blank logical field reads as F, while blank numbers read as None.
    const std::string pusty = "TOWAR1=|TOWAR2=|TOWAR3=|KATEGORIA=|SWW=|ILOSC=None|JM=|C_JEDN_NET=None|VAT=|UPUST=None|"
                              "TLUSZCZ=None|KODTOWARU=None|EWIDENCJA=F|KOREKBRUT=None|DO_KLUCZ=None|ZAKUP=None|WNETTO=None|KODJPK=";
    // Live records come first and deleted ones last, marked '*', so the blank record 3 is printed
    // before record 2.
    EXPECT_EQ(czytaj(k / "pozycje.dbf"),
              "kodowanie=cp1250\n"
              "TOWAR1=Zażółć gęślą jaźń|TOWAR2=ĄĆĘŁŃÓŚŹŻ|TOWAR3=|KATEGORIA=|SWW=|ILOSC=-2.5000|JM=|C_JEDN_NET=-1234.0101|"
              "VAT=zw|UPUST=0.2900|TLUSZCZ=-0.0500|KODTOWARU=42|EWIDENCJA=T|KOREKBRUT=None|DO_KLUCZ=1231235959|"
              "ZAKUP=None|WNETTO=None|KODJPK=\n"
                  + pusty + "\n*" + "TOWAR1=usunięty|" + pusty.substr(pusty.find("TOWAR2")) + "\n");
    EXPECT_EQ(czytaj(k / "daty.dbf"), "kodowanie=cp1250\nD=2024-02-29|N=-1.0100\nD=None|N=None\n");
}
