/*
 * Expands dot-matrix templates into the bytes a printer would receive and compares them exactly.
 * Short templates go through Rozwin(), which returns the bytes directly; the full template goes
 * through ZapiszWydrukTekstowy, which writes Wydruk.txt, and is compared with stored golden files.
 * The setting PolskieZnaki chooses how Polish letters are encoded, so tests that look at bytes set
 * it first. The expected output starts with the same escape prefix from Poczatek(), and its lines
 * end with CR LF.
 */
#include "DrukarkaTekstowa.h"
#include "PomocWydruku.h"

#include <QByteArray>

namespace {

std::string Wzorzec(const char* nazwa) { return Bajty(fs::path(TESSAVO_WZORCE) / nazwa); }

class DrukarkaTekstowa : public Srodowisko {
protected:
    QByteArray Rozwin(const QStringList& linie, const QStringList& dopiski = {})
    {
        return RozwinSzablonTekstowy(dok, Szablon(linie, "Faktura igłowa.fkt"), dopiski);
    }
    // The literal is split so that the 0 is a character of its own and not a third digit of the
    // hex escape.
    static QByteArray Poczatek() { return QByteArray("\x1bO\x1b" "0"); }
};

TEST(KonwersjePolskichLiter, KazdaTablica)
{
    struct Przypadek {
        const char* znaki;
        QString tekst;
        QByteArray bajty;
    };
    // The lengths are given explicitly because one row starts with a zero byte, at which a plain C
    // string would end. In the "G" rows a letter is followed by a backspace and a mark printed
    // over it, so "Ąć ł" takes 3 + 3 + 1 + 3 = 10 bytes.
    const Przypadek przypadki[] = {
        {"M", "żółć Ł", QByteArray("\xA7\xA2\x92\x8D \x9C", 6)},
        {"M", "€1\u00A0", QByteArray("\x00" "1 ", 3)},  // outside the table: 0; no-break space: blank
        {"L", "żółć Ł", QByteArray("\xBE\xA2\x88\x86 \x9D", 6)},
        {"L", "\u00A0", QByteArray("\xA0", 1)},
        {"G", "ż", QByteArray("z\x08-", 3)},
        {"G", "Ąć ł", QByteArray("A\x08,c\x08' l\x08/", 10)},
        {"", "żółć", QByteArray("\xBF\xF3\xB3\xE6", 4)},  // code page 1250 unchanged
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.znaki) + " " + p.tekst.toStdString());
        // Compared as hex text, so a failure shows readable byte values.
        EXPECT_EQ(KonwertujPolskieZnaki(p.tekst, p.znaki).toHex(' '), p.bajty.toHex(' '));
    }
    EXPECT_EQ(BezPolskichLiter("Zażółć GĘŚLĄ jaźń"), "Zazolc GESLA jazn");
}

TEST_F(DrukarkaTekstowa, ZnacznikiWyrownujaIObcinaja)
{
    UstawPozycje({Pozycja("Towar", 1, "1003.66")});  // gross 1234.50
    dok.edtNazwa1 = "Kowalski i Syn";
    dok.Ustawienia.Lokalne.PolskieZnaki = "";
    struct Przypadek {
        QString linia;
        QByteArray wynik;
    };
    // A semicolon aligns right and keeps the end of a value that is too long; a comma aligns left
    // and keeps its beginning. The number is the width, and 00 means the value's own length.
    // "1.234,50" has 8 characters, so a width of 15 adds 7 blanks.
    const Przypadek przypadki[] = {
        {"<SBR;15>", "       1.234,50"},
        {"<SBR,15>|", "1.234,50       |"},
        {"<SBR;04>", "4,50"},  // the last characters
        {"<DN1,05>", "Kowal"},
        {"<DN1,00>.", "Kowalski i Syn."},
        {"<DN1:05>", "Kowalski i Syn"},  // another separator: unchanged
        {"a<XYZ,03>b", "a   b"},       // unknown code: blanks of the width
        {"<lof,00>", ""},
        {"x<DN", "x"},  // an incomplete tag prints nothing
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.linia.toStdString());
        EXPECT_EQ(Rozwin({p.linia}), Poczatek() + p.wynik + "\r\n");
    }
}

// A multi-line value (the correction texts) stays on its template line: a
// bare line feed would move the paper in the middle of a printed line.
TEST_F(DrukarkaTekstowa, WartoscWieluLiniiWJednymWierszu)
{
    dok.Ustawienia.Lokalne.PolskieZnaki = "";
    struct Przypadek {
        QString memo, linia;
        QByteArray wynik;
    };
    // CR LF, a lone LF and a lone CR each become one blank before the width is applied: "ab\ncd"
    // turns into "ab cd", whose last four characters are "b cd".
    const Przypadek przypadki[] = {
        {"Cena\r\nIlość", "<KRK,00>|", "Cena Ilo\x9C\xE6|"},
        {"ab\ncd", "<KRK,05>|", "ab cd|"},
        {"ab\ncd", "<KRK;04>|", "b cd|"},
        {"a\rb", "<KRK,00>", "a b"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.linia.toStdString());
        dok.memKorekta = p.memo;
        EXPECT_EQ(Rozwin({p.linia}), Poczatek() + p.wynik + "\r\n");
    }
}

TEST_F(DrukarkaTekstowa, BlednaSzerokoscPrzerywaBezPliku)
{
    const QString wzor = Szablon({"<DN1,x5>"}, "Faktura igłowa.fkt");
    // "x5" is not a width; the error must leave no partial Wydruk.txt behind.
    EXPECT_THROW(ZapiszWydrukTekstowy(dok, wzor), BladWydruku);
    EXPECT_FALSE(fs::exists(kat / "Wydruk.txt"));
}

// A whole template: item lines with name lines in a column, filler rows,
// comment lines, the signature block switched off and the notes.
TEST_F(DrukarkaTekstowa, PelnySzablonZgodnyZWzorcem)
{
    PozycjaDokumentu a = Pozycja("Łopata", 2, "10.00");
    a.TOWAR2 = "ogrodowa";
    a.TOWAR3 = "żółta";
    PozycjaDokumentu b = Pozycja("Grabie", 1, "5.50");
    b.TOWAR2 = "drewniane";
    UstawPozycje({a, b});
    dok.edtNazwa1 = "Źródło Sp. z o.o.";
    // More than the two items above, so one filler row is needed.
    dok.Ustawienia.Lokalne.MinLiczbaPozycji = 3;
    dok.Ustawienia.Lokalne.WylaczycPodpisy = true;
    dok.Ustawienia.Wspolne.TowarywKolumnie = true;
    const QStringList wzor = {
        ";komentarz <DN1,10>",
        "Nabywca: <DN1,00>",
        "|<lpo;02>|<TW1,10>|<ILO;06>|<BRT;08>|",
        ";|<lpo;02>| w komentarzu",
        "Razem: <SBR;10>",
        "<dop,00>",
        "<lof,00>",
        "podpis <WOS,10>",
        "<lon,00>",
        "koniec",
    };
    struct Przypadek {
        const char* znaki;
        const char* wzorzec;
    };
    for (const Przypadek& p : {Przypadek{"M", "pelny_mazovia.txt"}, Przypadek{"L", "pelny_852.txt"},
                               Przypadek{"G", "pelny_nadpisanie.txt"}}) {
        SCOPED_TRACE(p.wzorzec);
        dok.Ustawienia.Lokalne.PolskieZnaki = p.znaki;
        // Written again before each pass, so that no pass depends on the previous one having left
        // it in place.
        ZapiszLinie(Q(kat / "Dopisz.txt"), {"Uwagi: zapłata"});
        const QString plik = ZapiszWydrukTekstowy(dok, Szablon(wzor, "Faktura igłowa.fkt"));
        EXPECT_EQ(plik, Q(kat / "Wydruk.txt"));
        const std::string bajty = Bajty(kat / "Wydruk.txt");
        // TESSAVO_NOWE_WZORCE=1 rewrites the golden files after a reviewed change
        if (getenv("TESSAVO_NOWE_WZORCE")) std::ofstream(fs::path(TESSAVO_WZORCE) / p.wzorzec, std::ios::binary) << bajty;
        // The mere presence of the variable triggers the rewrite, whatever its value. The stream
        // there is a temporary, closed at the end of its statement, so this line already reads the
        // new contents.
        EXPECT_EQ(bajty, Wzorzec(p.wzorzec));
    }
}

// With the signatures switched off every line of the block, a comment line
// too, becomes an empty output line, so the job keeps its line count.
TEST_F(DrukarkaTekstowa, BlokPodpisowZostawiaPusteWierszeTakzeZaKomentarze)
{
    dok.Ustawienia.Lokalne.PolskieZnaki = "";
    const QStringList wzor = {"a", "<lof,00>", ";uwaga", "  ;wciety", "podpis", "<lon,00>", ";poza", "b"};
    struct Przypadek {
        bool WylaczycPodpisy;
        QByteArray wynik;
    };
    // With the block switched off, its five lines, both tags included, come out empty. With it on,
    // the tags still leave empty lines and ";uwaga" vanishes, but "  ;wciety" is printed: only a
    // semicolon in the first column makes a comment. ";poza" is dropped in both cases.
    const Przypadek przypadki[] = {
        {true, "a\r\n\r\n\r\n\r\n\r\n\r\nb\r\n"},
        {false, "a\r\n\r\n  ;wciety\r\npodpis\r\n\r\nb\r\n"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.WylaczycPodpisy);
        dok.Ustawienia.Lokalne.WylaczycPodpisy = p.WylaczycPodpisy;
        EXPECT_EQ(Rozwin(wzor), Poczatek() + p.wynik);
    }
}

TEST_F(DrukarkaTekstowa, NazwyWKolumnieTylkoGdyUstawione)
{
    PozycjaDokumentu a = Pozycja("A", 1, "1.00");
    a.TOWAR3 = "C";
    UstawPozycje({a, Pozycja("B", 1, "1.00")});
    dok.Ustawienia.Lokalne.PolskieZnaki = "";
    const QStringList wzor = {"<lpo;02> <TW1,03> <ILO;03>"};
    dok.Ustawienia.Wspolne.TowarywKolumnie = true;
    // The second name is empty but the third is not, so a blank row of the full 10 columns keeps
    // the third in its place. The other item has no further names and takes one row.
    EXPECT_EQ(Rozwin(wzor), Poczatek() + " 1 A     1\r\n          \r\n   C      \r\n 2 B     1\r\n");
    dok.Ustawienia.Wspolne.TowarywKolumnie = false;
    EXPECT_EQ(Rozwin(wzor), Poczatek() + " 1 A     1\r\n 2 B     1\r\n");
}

TEST_F(DrukarkaTekstowa, K2PCzytaKorekteAP2PWracaDoPozycji)
{
    UstawPozycje({Pozycja("Towar", 1, "1.00")});
    dok.Ustawienia.Lokalne.PolskieZnaki = "M";
    // The first tag switches the item rows to "korekta.dbf" and the second back to the document;
    // both tag lines print as empty lines.
    const QStringList wzor = {"<k2p,00>", "<lpo;02> <TW1,08>", "<p2p,00>", "<lpo;02> <TW1,08>"};
    // without "korekta.dbf" the document's own lines stay
    EXPECT_EQ(Rozwin(wzor), Poczatek() + "\r\n 1 Towar   \r\n\r\n 1 Towar   \r\n");
    ZapiszTabelePozycji(kat / "korekta.dbf", {Pozycja("Korekta", 1, "1.00"), Pozycja("Źle", 2, "1.00")});
    EXPECT_EQ(Rozwin(wzor), Poczatek() + "\r\n 1 Korekta \r\n 2 \xA0le     \r\n\r\n 1 Towar   \r\n");
}

}  // namespace
