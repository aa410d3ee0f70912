// The start-up upgrade widens the rate tables' TABELA for the whole table
// text; a table already wide enough, like the build's template, is untouched.
#include "Srodowisko.h"

#include "CzytajDbf.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Appends both rows in one fixed order, which the checks by index rely on. The second TABELA text
// is exactly 20 characters long, so it fills the narrow column to its last place and would show a
// character lost in widening.
void DwaKursy(xb::Tabela& t)
{
    const std::pair<int64_t, const char*> wiersze[] = {{1231235959, "252/A/NBP/2023"}, {101080000, "001/A/NBP/2024 z 202"}};
    for (const auto& [klucz, tabela] : wiersze) {
        t.dopisz();
        t.ustawCalkowita("DO_KLUCZ", klucz);
        t.ustawTekst("WALUTA", "EUR");
        t.ustawPieniadze("KURS", *tessavo::Money::parse("4.3480"));
        t.ustawCalkowita("JEDNOSTKA", 1);
        t.ustawTekst("TABELA", tabela);
        t.ustawDate("DATA", xb::Data(2023, 12, 29));
        t.zatwierdz();
    }
}

}  // namespace

class KonwersjaKursow : public Srodowisko {
protected:
    void SetUp() override
    {
        Srodowisko::SetUp();
        PrzygotujDane();
    }
};

TEST_F(KonwersjaKursow, TabelaWidenedAtStartRowsIntact)
{
    // the program creates the table in lower case; a 27-wide one stays as it is
    UtworzTabele(dane / "wltext23.dbf", Zmien(xb::ukladWltExt(), "TABELA", 20, 0), DwaKursy);
    // The template supplies a table that is already wide; fs::copy_file throws if the target
    // exists, so nothing may create WltExt24.dbf before this.
    fs::copy_file(program / "wltext", dane / "WltExt24.dbf");
    {
        // The inner scope ends the exclusive opening before the bytes are read and before the
        // conversion needs the file.
        xb::Tabela t = xb::Tabela::otworzPlik(dane / "WltExt24.dbf", xb::Tryb::Wylaczny);
        DwaKursy(t);
    }
    const std::string nowa = Bajty(dane / "WltExt24.dbf");

    ASSERT_EQ(KonwersjaPrzyStarcie(), WynikKonwersji::OK);

    EXPECT_TRUE(TekstyKomunikatow().isEmpty()) << TekstyKomunikatow().join(u'|').toStdString();
    // Comparing whole files covers the header too, so a rewrite with equal rows but a changed
    // header fails.
    EXPECT_EQ(Bajty(dane / "WltExt24.dbf"), nowa);
    EXPECT_EQ(xb::Tabela::otworzPlik(dane / "wltext23.dbf").szerokosc("TABELA"), 27);
    const QJsonArray w = CzytajPrzezDbfread(dane / "wltext23.dbf");
    ASSERT_EQ(w.size(), 2);
    EXPECT_EQ(w[0].toObject()["DO_KLUCZ"].toString(), "1231235959");
    EXPECT_EQ(w[0].toObject()["TABELA"].toString(), "252/A/NBP/2023");
    EXPECT_EQ(w[0].toObject()["KURS"].toString(), "4.3480");
    EXPECT_EQ(w[0].toObject()["DATA"].toString(), "2023-12-29");
    // Nine digits against ten in the first row: padding must not reach the value.
    EXPECT_EQ(w[1].toObject()["DO_KLUCZ"].toString(), "101080000");
    EXPECT_EQ(w[1].toObject()["TABELA"].toString(), "001/A/NBP/2024 z 202");
    EXPECT_TRUE(WpisyLogu().contains(W("Wykonano konwersję pliku", "wltext23.dbf")));
}
