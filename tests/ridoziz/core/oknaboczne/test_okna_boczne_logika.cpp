// What the side dialogs decide without windows: the record search's text of
// a record, pick-list values and feed links.
#include "OknaBoczne.h"

#include "Tabela.h"
#include "TymczasowyKatalog.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace xb = tessavo::xbase;

namespace {

// Decodes the literal as UTF-8, so Polish letters in the expected texts compare as characters.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(TekstRekordu, KazdePoleJakWidziUzytkownik)
{
    TymczasowyKatalog kat;
    const auto plik = kat.sciezka() / "t.dbf";
    xb::Tabela::utworz(plik, {{"NAZWA", 'C', 10, 0}, {"CENA", 'N', 10, 2}, {"ILE", 'N', 5, 0}, {"DATA", 'D', 8, 0},
                              {"JEST", 'L', 1, 0}, {"PUSTA", 'D', 8, 0}});
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
    t.dopisz();
    t.ustawTekst("NAZWA", "Łódź");
    t.ustawPieniadze("CENA", *tessavo::Money::parse("-12.5"));
    t.ustawCalkowita("ILE", 7);
    t.ustawDate("DATA", xb::Data(2024, 3, 5));
    t.ustawLogiczna("JEST", true);
    t.zatwierdz();
    t.pierwszy();
    // The amount -12.5 comes out as "-12,50", with a decimal comma and both places of the field,
    // and the date as day.month.year. PUSTA is never set and adds no text, so the string ends with
    // a single blank after T, matching the one it starts with.
    EXPECT_EQ(TekstRekordu(t.rekord()), S(" Łódź -12,50 7 05.03.2024 T "));

    struct Przypadek {
        QString szukany;
        bool wynik;
    };
    // Matching ignores letter case, Polish letters included, and works on the displayed text:
    // "12,5" is found inside "-12,50" while "12.5" is not. "Łódź -12" runs across two fields,
    // which works because the search sees the record as one string. An empty search text matches
    // nothing.
    for (const Przypadek& p : {Przypadek{S("łÓdŹ"), true}, Przypadek{"12,5", true}, Przypadek{"12.5", false},
                               Przypadek{"05.03.2024", true}, Przypadek{"2024-03", false}, Przypadek{"", false},
                               Przypadek{S("Łódź -12"), true}}) {
        SCOPED_TRACE(p.szukany.toStdString());
        EXPECT_EQ(RekordZawiera(t.rekord(), p.szukany), p.wynik);
    }
}

TEST(ListaWyboru, WartoscDoPierwszegoDwukropka)
{
    struct Przypadek {
        QString linia, wartosc;
    };
    // The value is what stands before the first colon, untrimmed, so " K : y" keeps both blanks. A
    // line without a colon gives an empty value, the same as one that starts with a colon.
    for (const Przypadek& p : {Przypadek{"K_19: sprzedaż 23%", "K_19"}, Przypadek{"bez", ""}, Przypadek{"a:b:c", "a"},
                               Przypadek{":x", ""}, Przypadek{" K : y", " K "}, Przypadek{"", ""}}) {
        SCOPED_TRACE(p.linia.toStdString());
        EXPECT_EQ(WartoscPozycjiListy(p.linia), p.wartosc);
    }
}

TEST(Komunikat, OtwieraTylkoStronyIPoczte)
{
    struct Przypadek {
        const char* adres;
        bool wynik;
    };
    for (const Przypadek& p : {Przypadek{"https://velmora.example/x", true}, Przypadek{"HTTP://velmora.example", true},
                               Przypadek{"mailto:pomoc@velmora.example", true}, Przypadek{"mailto:", false},
                               Przypadek{"http:///etc/passwd", false}, Przypadek{"file:///etc/passwd", false},
                               Przypadek{"javascript:alert(1)", false}, Przypadek{"ftp://velmora.example", false},
                               Przypadek{"/usr/bin/xterm", false}, Przypadek{"velmora.example", false},
                               Przypadek{"smb://serwer/udzial", false}}) {
        SCOPED_TRACE(p.adres);
        EXPECT_EQ(OdnosnikDoOtwarcia(QUrl(QString::fromLatin1(p.adres))), p.wynik);
    }
}

TEST(Fundusz, ProcentOdZeraDoStu)
{
    // Both ends belong to the range, and the values refused below miss it by as little as 0.0001.
    for (double x : {0.0, 0.1, 100.0}) EXPECT_TRUE(PoprawnyProcentFunduszu(x)) << x;
    for (double x : {-0.0001, 100.0001, 1000.0}) EXPECT_FALSE(PoprawnyProcentFunduszu(x)) << x;
}

}  // namespace
