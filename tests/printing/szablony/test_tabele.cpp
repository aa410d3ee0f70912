// Item tables, the one-row table, the lines tables of a correction, the notes
// block and the closing block.
#include "PomocWydruku.h"

#include "Pomocnicze.h"

#include <map>
#include <set>

namespace {

// Adds readers of the recorded output to the shared environment: a test runs a template, then
// compares the texts, lines and positions that it left in the recorder.
class Tabele : public Srodowisko {
protected:
    // The texts of the table rows (regular style), in order.
    static QStringList TekstyWierszy(const WyjscieRejestrujace& w)
    {
        QStringList t;
        // Column titles are recorded bold and row contents regular, so the style alone tells them
        // apart. Other regular text would be counted as well, and the texts of several pages come
        // in one list.
        for (const auto& p : w.wpisy(Rodzaj::Tekst))
            if (p.czcionka.styl == StylCzcionki::Normalny) t << p.tekst;
        return t;
    }
    // y of the horizontal lines running from x1 to x2.
    static QList<double> Poziome(const WyjscieRejestrujace& w, double x1, double x2)
    {
        QList<double> y;
        // The ends are compared exactly, so a line counts only if it spans the whole table from x1
        // to x2. The header frame is recorded as a rectangle and does not show up here. The page
        // is not looked at.
        for (const auto& l : w.wpisy(Rodzaj::Linia))
            if (l.odcinek.x1() == x1 && l.odcinek.x2() == x2 && l.odcinek.y1() == l.odcinek.y2()) y << l.odcinek.y1();
        return y;
    }
    // Inside the tests this name hides the free function that builds a document line, which is why
    // they call that one as ::Pozycja.
    static QPointF Pozycja(const WyjscieRejestrujace& w, const QString& tekst)
    {
        const auto* t = w.znajdzTekst(tekst);
        // A fatal assertion cannot be used in a function that returns a value, so a missing text
        // is reported here and the point (-1, -1) makes the caller's comparison fail too, without
        // a null pointer being followed.
        EXPECT_NE(t, nullptr) << tekst.toStdString();
        return t ? t->pozycja : QPointF(-1, -1);
    }
};

// Checks the header alone: frame, titles and column separators. The order of the recorded texts
// matters, because titles are compared by index.
TEST_F(Tabele, NaglowekTytulyWysrodkowaneDzieloneIObciete)
{
    auto w = Drukarka();
    // After the position, font, size and row height come groups of code, width, alignment and
    // title. The widths 300 + 1000 + 500 + 100 + 100 + 60 give 2060, so a table starting at x 100
    // ends at 2160.
    ASSERT_EQ(Uruchom(w, {"PZC,100,200,ARI,8,100,LPO,300,R,Lp,TW1,1000,L,Nazwa towaru,NTT,500,R,Wartość netto,"
                          "\"x\",100,L,Wartość netto,\"y\",100,L,Wartośćnetto,\"z\",60,L,Wartość brutto"}),
              "");
    const auto ramki = w.wpisy(Rodzaj::Prostokat);
    ASSERT_EQ(ramki.size(), 1);
    // The header is two rows of 100 units high, hence 200 to 400.
    EXPECT_EQ(ramki[0].ramka, QRectF(QPointF(100, 200), QPointF(2160, 400)));
    EXPECT_EQ(ramki[0].pioro, (Pioro{StylPiora::Ciagle, 8, QColor(0, 0, 0)}));

    struct Tytul {
        QString tekst;
        QPointF pozycja;
        QRectF obciecie;
    };
    // The expected positions work out at 10 units a character. "Lp" is 20 wide in a column of 300
    // centred on 250, so it starts at 240. "brutto" is exactly as wide as its column of 60, which
    // still counts as fitting, so it starts at the column edge 2100, while "Wartość" with 70 does
    // not fit and starts at 2110. The clipping rectangle ends 5 units before the right and bottom
    // edges of the cell.
    const Tytul tytuly[] = {
        // centred across the column, half a row down
        {"Lp", {240, 250}, QRectF(QPointF(100, 200), QPointF(395, 395))},
        {"Nazwa towaru", {840, 250}, QRectF(QPointF(400, 200), QPointF(1395, 395))},
        {"Wartość netto", {1585, 250}, QRectF(QPointF(1400, 200), QPointF(1895, 395))},
        // too wide: split at the first blank over the two rows
        {"Wartość", {1915, 210}, QRectF(QPointF(1900, 200), QPointF(1995, 395))},
        {"netto", {1925, 310}, QRectF(QPointF(1900, 200), QPointF(1995, 395))},
        // too wide and no blank
        {"Wartośćnetto", {2010, 260}, QRectF(QPointF(2000, 200), QPointF(2095, 395))},
        // a part that does not fit starts 10 units in
        {"Wartość", {2110, 210}, QRectF(QPointF(2100, 200), QPointF(2155, 395))},
        {"brutto", {2100, 310}, QRectF(QPointF(2100, 200), QPointF(2155, 395))},
    };
    const auto teksty = w.wpisy(Rodzaj::Tekst);
    // Has to be fatal, since the loop below uses the same index for both lists.
    ASSERT_EQ(teksty.size(), std::size(tytuly));
    for (size_t i = 0; i < std::size(tytuly); ++i) {
        SCOPED_TRACE(tytuly[i].tekst.toStdString());
        EXPECT_EQ(teksty[i].tekst, tytuly[i].tekst);
        EXPECT_EQ(teksty[i].pozycja, tytuly[i].pozycja);
        EXPECT_EQ(teksty[i].obciecie, tytuly[i].obciecie);
        EXPECT_EQ(teksty[i].czcionka, (Czcionka{KrojCzcionki::Arial, StylCzcionki::Pogrubiony, 8}));
    }
    QList<double> pionowe;
    for (const auto& l : w.wpisy(Rodzaj::Linia)) {
        if (l.odcinek.x1() != l.odcinek.x2()) continue;  // the bottom line
        EXPECT_EQ(l.odcinek.y1(), 200);
        EXPECT_EQ(l.odcinek.y2(), 400);
        EXPECT_EQ(l.pioro.szerokosc, 8);
        pionowe << l.odcinek.x1();
    }
    // There is a separator at the right edge of every column, including the last one at 2160, but
    // none at x 100, where only the frame marks the edge.
    EXPECT_EQ(pionowe, (QList<double>{400, 1400, 1900, 2000, 2100, 2160}));
}

// The minimum counts document lines and not printed rows. Two lines against a minimum of 5 leave
// three filler rows; "Beta" takes two rows for its two names, so the table has 1 + 2 + 3 = 6 rows
// and ends at 200 + 600 = 800.
TEST_F(Tabele, WierszeZWypelnieniemDoMinimalnejLiczbyPozycji)
{
    PozycjaDokumentu b = ::Pozycja("Beta", 1, "5.00");
    b.TOWAR2 = "druga linia";
    UstawPozycje({::Pozycja("Alfa", 2, "10.00"), b});
    dok.Ustawienia.Lokalne.MinLiczbaPozycji = 5;
    const QStringList wzor = {"PZC,0,0,ARI,8,100,LPO,200,R,Lp,TW1,1000,L,Nazwa,NTT,500,R,Netto"};
    struct Przypadek {
        const char* nazwa;
        WyjscieRejestrujace wyjscie;
        int rownosci;
    };
    // The outputs differ only in how many "=" characters fill the first filler row.
    Przypadek przypadki[] = {{"drukarka", Drukarka(), 50}, {"obrazy", Obrazy(), 50}, {"podgląd", Podglad(), 47}};
    for (auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The interpreter is created here rather than through Uruchom because its line counter is
        // read after the run.
        InterpreterFaktur i(dok, p.wyjscie);
        i.Wykonaj(Szablon(wzor));
        // The row of "=" appears once, in the first filler row; the other two stay without text.
        EXPECT_EQ(TekstyWierszy(p.wyjscie), (QStringList{"1", "Alfa", "20,00", "2", "Beta", "druga linia", "5,00",
                                                         QString(p.rownosci, u'=')}));
        // The counter holds the number the next line would get, so it is 3 after two lines. Filler
        // rows do not move it.
        EXPECT_EQ(i.LpPozycji(), 3);
        // the document's lines are what they were
        ASSERT_EQ(dok.Pozycje.size(), 2u);
        EXPECT_EQ(dok.Pozycje[1].Pozycja.TOWAR1, "Beta");
    }
    // exact layout on the printer: rows of 100 units from y 200, 10 units padding
    auto& w = przypadki[0].wyjscie;
    // Right-aligned text ends 10 units before the column edge: "1" is 10 wide in a column ending
    // at 200, so it starts at 180, and "20,00" is 50 wide in a column ending at 1700, so it starts
    // at 1640.
    EXPECT_EQ(Pozycja(w, "1"), QPointF(180, 210));
    EXPECT_EQ(Pozycja(w, "Alfa"), QPointF(210, 210));
    EXPECT_EQ(Pozycja(w, "20,00"), QPointF(1640, 210));
    EXPECT_EQ(Pozycja(w, "Beta"), QPointF(210, 310));
    EXPECT_EQ(Pozycja(w, "druga linia"), QPointF(210, 410));
    EXPECT_EQ(Pozycja(w, QString(50, u'=')), QPointF(210, 510));
    // Row texts are clipped to the full cell, unlike the titles, whose clipping stops 5 units
    // short.
    EXPECT_EQ(w.znajdzTekst("Alfa")->obciecie, QRectF(QPointF(200, 200), QPointF(1200, 300)));
    // top lines of the filled rows only, then the bottom line
    EXPECT_EQ(Poziome(w, 0, 1700), (QList<double>{200, 300, 800}));
    // Lines starting above 200 belong to the header and are left out, because the header uses the
    // thicker pen of 8.
    for (const auto& l : w.wpisy(Rodzaj::Linia))
        if (l.odcinek.y1() >= 200) {
            EXPECT_EQ(l.pioro.szerokosc, 4);
        }
}

// Three kinds of line are told apart. A zero price with a quantity depends on the setting, a name
// starting with "###" is dropped under both settings even with blanks before it, and a line with
// quantity 0 prints its name without a number or value.
TEST_F(Tabele, PomijaZeroweCenyIWierszeZHaszami)
{
    UstawPozycje({::Pozycja("Alfa", 1, "10.00"), ::Pozycja("zero cena", 3, "0.00"), ::Pozycja("  ###ukryta", 1, "10.00"),
                  ::Pozycja("Beta", 2, "4.00"), ::Pozycja("pusta", 0, "0.00")});
    struct Przypadek {
        bool zerowe;
        QStringList teksty;
        int lp;
    };
    const Przypadek przypadki[] = {
        {false, {"1", "Alfa", "10,00", "2", "Beta", "8,00", "pusta"}, 3},
        {true, {"1", "Alfa", "10,00", "2", "zero cena", "0,00", "3", "Beta", "8,00", "pusta"}, 4},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.zerowe);
        dok.Ustawienia.Lokalne.RidozizZerowe = p.zerowe;
        auto w = Drukarka();
        InterpreterFaktur i(dok, w);
        i.Wykonaj(Szablon({"PZC,0,0,ARI,8,100,LPO,200,R,Lp,TW1,1000,L,Nazwa,NTT,500,R,Netto"}));
        EXPECT_EQ(TekstyWierszy(w), p.teksty);
        // Again the next free number: skipped lines and the line without a quantity use none.
        EXPECT_EQ(i.LpPozycji(), p.lp);
        // the empty row takes its place but has no top line
        const int wiersze = p.teksty.size() / 3 + 1;
        // Each numbered row gives three texts and the last row only its name, so 7 texts mean 7 /
        // 3 + 1 = 3 rows. Two top lines and the bottom line also make 3, which is why the same
        // number serves for both checks.
        EXPECT_EQ(Poziome(w, 0, 1700).size(), wiersze);
        // The bottom line is recorded last, so it is at the end of the list: 200 for the header
        // plus 100 for each row.
        EXPECT_EQ(Poziome(w, 0, 1700).back(), 200 + 100 * wiersze);
    }
}

// On the printer row n starts at 200 + 100 x (n - 1). Row 62 starts at 6300, still within the
// limit, and row 63 would start at 6400. On the images row 64 starts at 34 + 17 x 63 = 1105,
// within 1108, and row 65 would start at 1122.
TEST_F(Tabele, PodzialStronyZNaglowkiemOdNowa)
{
    std::vector<PozycjaDokumentu> pozycje;
    for (int i = 1; i <= 70; ++i) pozycje.push_back(::Pozycja(QStringLiteral("towar %1").arg(i), 1, "1.00"));
    UstawPozycje(pozycje);
    // A y of 100000 or a little more is an offset from the current position, so "Razem" lands
    // directly under the table and its y shows where the table ended.
    const QStringList wzor = {"PRT", "PZC,0,0,ARI,8,100,LPO,200,R,Lp,TW1,1000,L,Nazwa",
                              "TEX,0,100000,1000,100100,ARI,NOR,8,BLK,\"Razem\""};
    struct Przypadek {
        const char* nazwa;
        WyjscieRejestrujace wyjscie;
        int strony;
        QString ostatniNaPierwszej, pierwszyNaDrugiej;
        double naglowekDrugiej;  // top of the header on page 2
        double yPierwszego;      // first row of page 2
        double dolPierwszej;     // bottom line of page 1
        double yRazem;
        double szerokosc;  // of the table
    };
    Przypadek przypadki[] = {
        // lower limit 6300: the row that would start at 6400 goes over
        {"drukarka", Drukarka(), 2, "62", "63", 10, 220, 6400, 1010, 1200},
        // rows of 17 px, lower limit 1188 - 80
        {"obrazy", Obrazy(), 2, "64", "65", 2, 38, 1122, 138, 200},
        // one page, rows past its bottom
        {"podgląd", Podglad(), 1, "70", "", 0, 0, 0, 298, 0},
    };
    for (auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const auto& w = p.wyjscie;
        ASSERT_EQ(Uruchom(p.wyjscie, wzor), "");
        EXPECT_EQ(w.liczbaStron(), p.strony);
        EXPECT_EQ(w.znajdzTekst(p.ostatniNaPierwszej)->strona, 1);
        EXPECT_EQ(w.znajdzTekst("Razem")->pozycja.y(), p.yRazem);
        // The values for page 2 in the preview's entry are unused fillers, so the checks that need
        // a second page end here for it.
        if (p.strony == 1) continue;
        const auto* pierwszy = w.znajdzTekst(p.pierwszyNaDrugiej);
        ASSERT_NE(pierwszy, nullptr);
        EXPECT_EQ(pierwszy->strona, 2);
        // On the printer the repeated header runs from 10 to 210 and the text sits 10 units into
        // the row, hence 220. The eight rows left over then end at 210 + 800 = 1010, the y of
        // "Razem".
        EXPECT_EQ(pierwszy->pozycja.y(), p.yPierwszego);
        const auto ramki = w.wpisy(Rodzaj::Prostokat);
        ASSERT_EQ(ramki.size(), 2);
        EXPECT_EQ(ramki[1].strona, 2);
        EXPECT_EQ(ramki[1].ramka.top(), p.naglowekDrugiej);
        // the titles again on page 2
        int tytuly = 0;
        for (const auto& t : w.wpisy(Rodzaj::Tekst))
            if (t.strona == 2 && t.czcionka.styl == StylCzcionki::Pogrubiony) ++tytuly;
        EXPECT_EQ(tytuly, 2);
        // Overwritten by each line of page 1, so it ends up as the last one recorded there, which
        // has to be the bottom edge across the full table width.
        QLineF ostatnia;
        for (const auto& l : w.wpisy(Rodzaj::Linia))
            if (l.strona == 1) ostatnia = l.odcinek;
        EXPECT_EQ(ostatnia, QLineF(0, p.dolPierwszej, p.szerokosc, p.dolPierwszej));
    }
    // printer pens: rows 4 units, after the break 6
    auto& w = przypadki[0].wyjscie;
    // The sets reduce the lines to their distinct widths. The header ends at 200 on page 1 and at
    // 210 on page 2, and the two conditions leave its thicker lines out.
    std::set<int64_t> pierwsza, druga;
    for (const auto& l : w.wpisy(Rodzaj::Linia))
        if (l.odcinek.y2() > 200 && l.strona == 1) pierwsza.insert(l.pioro.szerokosc);
        else if (l.odcinek.y1() >= 210 && l.strona == 2) druga.insert(l.pioro.szerokosc);
    EXPECT_EQ(pierwsza, (std::set<int64_t>{4}));
    EXPECT_EQ(druga, (std::set<int64_t>{6}));
}

// The template has two PZK tables, which shows that both print the first line of the document,
// that the numbering goes on from one to the next (1, then 2) and that the warning still comes
// only once in a run.
TEST_F(Tabele, PZKDrukujeJednaPozycjeIOstrzegaRazDlaWielu)
{
    PozycjaDokumentu a = ::Pozycja("Alfa", 1, "10.00");
    a.TOWAR2 = "a2";
    a.TOWAR3 = "a3";
    // The image file and both settings are in place, so the missing image and credit text below
    // are due to the command itself and not to missing data.
    QImage qr(10, 10, QImage::Format_RGB32);
    qr.fill(Qt::white);
    qr.save(Q(kat / "KodQR.bmp"), "BMP");
    dok.Ustawienia.Wspolne.DrukujProducenta = true;
    dok.Ustawienia.Wspolne.DrukowacQRCode = true;
    const QString pzk = "PZK,0,0,ARI,8,100,LPO,200,R,Lp,TW1,1000,L,Nazwa,NTT,500,R,Netto";
    const QString pzkNizej = "PZK,0,100100,ARI,8,100,LPO,200,R,Lp,TW1,1000,L,Nazwa,NTT,500,R,Netto";
    struct Przypadek {
        const char* nazwa;
        std::vector<PozycjaDokumentu> pozycje;
        int komunikaty;
        QStringList teksty;
    };
    const Przypadek przypadki[] = {
        {"dwie pozycje", {a, ::Pozycja("Beta", 2, "3.00")}, 1,
         {"1", "Alfa", "a2", "a3", "10,00", "2", "Alfa", "a2", "a3", "10,00"}},
        {"jedna pozycja", {a}, 0, {"1", "Alfa", "a2", "a3", "10,00", "2", "Alfa", "a2", "a3", "10,00"}},
        // the name always, the rest only with a quantity
        {"ilość zero", {::Pozycja("Gratis", 0, "10.00")}, 0, {"Gratis", "Gratis"}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        UstawPozycje(p.pozycje);
        PodstawioneKomunikaty k;
        auto w = Drukarka();
        InterpreterFaktur i(dok, w);
        QList<std::pair<QString, QString>> ostrzezenia;
        // Collects the warnings as pairs of text and title; the substituted message boxes count
        // any box shown past this callback.
        i.UstawOstrzezenia([&](const QString& t, const QString& ty) { ostrzezenia.append({t, ty}); });
        i.Wykonaj(Szablon({"PRT", pzk, pzkNizej}));
        // the interpreter itself shows no box
        EXPECT_EQ(k->wywolania().size(), 0);
        ASSERT_EQ(ostrzezenia.size(), p.komunikaty);
        if (p.komunikaty) {
            EXPECT_EQ(ostrzezenia[0].first,
                      QStringLiteral("Formularz A5 można użyć TYLKO dla dokumentu z jedną pozycją towarową !"));
            EXPECT_EQ(ostrzezenia[0].second, QStringLiteral("Błąd w podsumowaniu"));
        }
        EXPECT_EQ(TekstyWierszy(w), p.teksty);
        EXPECT_FALSE(i.BezPZK());
        // no credit line, no QR code
        EXPECT_TRUE(w.wpisy(Rodzaj::Obraz).isEmpty());
        for (const auto& t : w.teksty()) EXPECT_FALSE(t.contains("Tessavo"));
        // always three lines high: the second table starts 100 units below the first's 500
        const auto ramki = w.wpisy(Rodzaj::Prostokat);
        ASSERT_EQ(ramki.size(), 2);
        EXPECT_EQ(ramki[1].ramka.top(), 600);
        const QList<double> poziome = Poziome(w, 0, 1700);
        // Each table is a header of 200 and three rows: 0 to 500, then 600 to 1100. With quantity
        // 0 the top line of the row is left out and only the bottom lines at 500 and 1100 remain.
        if (p.pozycje.front().ILOSC != 0) EXPECT_EQ(poziome, (QList<double>{200, 500, 800, 1100}));
        else EXPECT_EQ(poziome, (QList<double>{500, 1100}));
    }
}

// Follows the switch between three sets of lines: "K2P" takes korekta.dbf, "S2P" the table after
// the correction and "P2P" returns to the lines of the document. None of this may touch the files
// or the table the main window holds open.
TEST_F(Tabele, K2PS2PP2PCzytajaWlasnymKursoremINieRuszajaTabeliRoboczej)
{
    UstawPozycje({::Pozycja("różnica A", -1, "10.00")});
    ZapiszTabelePozycji(kat / "Pozycje.dbf", {::Pozycja("różnica A", -1, "10.00")});
    ZapiszTabelePozycji(kat / "korekta.dbf", {::Pozycja("stary A", 2, "10.00"), ::Pozycja("stary B", 1, "5.00")});
    ZapiszTabelePozycji(kat / "POKOREKCIE.DBF", {::Pozycja("nowy A", 1, "10.00")});
    dok.Ustawienia.Lokalne.MinLiczbaPozycji = 3;
    // Prepared once and before the directory is read below, so that nothing done for the template
    // can count as a change made by the run.
    const QString plik = Szablon({"K2P", "PZC,0,0,ARI,8,100,TW1,1000,L,Nazwa,NTT,500,R,Netto", "S2P",
                                  "PZC,0,100100,ARI,8,100,TW1,1000,L,Nazwa,NTT,500,R,Netto", "P2P",
                                  "PZC,0,100100,ARI,8,100,TW1,1000,L,Nazwa,NTT,500,R,Netto"});
    // File contents by path, so a changed, added or removed file all make the two maps differ.
    std::map<fs::path, std::string> przed;
    for (const auto& e : fs::directory_iterator(kat.sciezka())) przed[e.path()] = Bajty(e.path());
    // the main window holds its lines table exclusively all the time
    xb::Tabela apPozycje = xb::Tabela::otworz(kat.sciezka(), "Pozycje.dbf", xb::Tryb::Wylaczny);

    const QString rowne(50, u'=');
    struct Przypadek {
        const char* nazwa;
        WyjscieRejestrujace wyjscie;
        QStringList teksty;
    };
    // With a minimum of 3, all tables here get filler rows and therefore one row of "=" each: one
    // filler row after two lines, two after a single line.
    Przypadek przypadki[] = {
        {"drukarka", Drukarka(),
         {"stary A", "20,00", "stary B", "5,00", rowne, "nowy A", "10,00", rowne, "różnica A", "-10,00", rowne}},
        // the page images ignore "S2P"
        {"obrazy", Obrazy(),
         {"stary A", "20,00", "stary B", "5,00", rowne, "stary A", "20,00", "stary B", "5,00", rowne, "różnica A",
          "-10,00", rowne}},
    };
    for (auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        InterpreterFaktur i(dok, p.wyjscie);
        // Would throw if the run tried to open Pozycje.dbf, which is held exclusively at this
        // point.
        ASSERT_NO_THROW(i.Wykonaj(plik));
        EXPECT_EQ(TekstyWierszy(p.wyjscie), p.teksty);
    }
    // no file changed, none added, none left open
    std::map<fs::path, std::string> po;
    for (const auto& e : fs::directory_iterator(kat.sciezka())) po[e.path()] = Bajty(e.path());
    EXPECT_TRUE(po == przed);
    // An exclusive open succeeds only when no other handle to the file remains, so it proves that
    // the run closed its tables.
    EXPECT_NO_THROW(xb::Tabela::otworz(kat.sciezka(), "korekta.dbf", xb::Tryb::Wylaczny));
    // The file was written with an upper-case name, so the lookup also has to accept a different
    // case.
    EXPECT_NO_THROW(xb::Tabela::otworz(kat.sciezka(), "pokorekcie.dbf", xb::Tryb::Wylaczny));
    EXPECT_EQ(apPozycje.liczbaRekordow(), 1u);
}

// One interpreter may run several templates. The lines chosen by "K2P" must not carry over to the
// next run, whether the previous one ended normally or with an error.
TEST_F(Tabele, KazdyPrzebiegZaczynaOdPozycjiDokumentu)
{
    UstawPozycje({::Pozycja("dokument", 1, "1.00")});
    ZapiszTabelePozycji(kat / "korekta.dbf", {::Pozycja("korygowany", 1, "1.00")});
    const QString tabela = "PZC,0,0,ARI,8,100,TW1,1000,L,Nazwa";
    auto w = Drukarka();
    InterpreterFaktur i(dok, w);
    // a template that never goes back, and one that stops on an error
    i.Wykonaj(Szablon({"K2P", tabela}));
    EXPECT_EQ(TekstyWierszy(w), QStringList{"korygowany"});
    // The error comes after "K2P" has already switched the lines, so the next run has to start
    // from the document again without a "P2P" having been reached.
    EXPECT_THROW(i.Wykonaj(Szablon({"K2P", "TEX,x"})), BladWydruku);
    i.Wykonaj(Szablon({tabela}));
    // The recorder keeps the texts of all runs; the failed one added none.
    EXPECT_EQ(TekstyWierszy(w), (QStringList{"korygowany", "dokument"}));
    auto w3 = Drukarka();
    InterpreterFaktur i3(dok, w3);
    // A second "K2P" must not take the correction's lines for the document's, or the next run
    // would go back to the wrong ones.
    i3.Wykonaj(Szablon({"K2P", "K2P", tabela}));
    i3.Wykonaj(Szablon({tabela}));
    EXPECT_EQ(TekstyWierszy(w3), (QStringList{"korygowany", "dokument"}));
    // without the file "K2P" keeps the lines in force
    fs::remove(kat / "korekta.dbf");
    auto w4 = Drukarka();
    InterpreterFaktur i4(dok, w4);
    i4.Wykonaj(Szablon({"K2P", tabela}));
    EXPECT_EQ(TekstyWierszy(w4), QStringList{"dokument"});
}

TEST_F(Tabele, UszkodzonaTabelaKorektyToBladZNazwaPliku)
{
    // The temporary stream is closed at the end of the statement, so the bad contents are on disk
    // before the template runs.
    std::ofstream(kat / "korekta.dbf", std::ios::binary) << "to nie jest tabela";
    auto w = Drukarka();
    const QString blad = Uruchom(w, {"K2P", "PZC,0,0,ARI,8,100,TW1,1000,L,Nazwa"});
    EXPECT_TRUE(blad.contains("korekta.dbf")) << blad.toStdString();
    // The recording has to finish with an abort, so a failed print is not closed like a complete
    // one.
    EXPECT_EQ(w.wpisy().back().rodzaj, Rodzaj::Przerwanie);
}

// Switches on everything the notes block can print, so that a test can turn single parts off and
// see what disappears.
class Dopiski : public Tabele {
protected:
    Dopiski()
    {
        ZapiszLinie(Q(kat / "DOPISZ.TXT"), {"Uwaga pierwsza", "Dostawa gratis żółć"});
        auto& w = dok.Ustawienia.Wystawca;
        w.NazwaWystawcy1 = "Jan";
        w.NazwaWystawcy2 = "Kowalski";
        w.AdresWystawcy = "ul. Polna 1";
        w.NIPWystawcy = "123";
        dok.Ustawienia.Wspolne.DodatkoweSplitPayment = true;
        dok.cbSplitPayment = true;
        dok.WltExtLiniaTabeli = "Kurs: 4,3000 PLN/1 EUR";
        dok.NumeryFakturZaliczkowych = "1/2024";
        dok.Ustawienia.JPK.KodyGTUNaFakturze = true;
        // One "0" or "1" per code, chosen by position; the first and the twenty-sixth are set.
        QString gtu(28, u'0');
        gtu[0] = u'1';
        gtu[25] = u'1';
        dok.Ustawienia.JPK.jpk_GTU = gtu;
    }
};

// The issuer box is 300 high and the text below it starts 350 under the block's y, at 1350. The
// split payment line is followed by a gap of 200, the others by 100. The box keeps its own Arial
// 8, and only the lines below use the font from the command.
TEST_F(Dopiski, DOPRysujeWystawceAdnotacjeIDopiski)
{
    auto w = Drukarka();
    ASSERT_EQ(Uruchom(w, {"DOP,100,1000,TIM,BOL,9"}), "");
    const auto ramki = w.wpisy(Rodzaj::Prostokat);
    ASSERT_EQ(ramki.size(), 1);
    EXPECT_EQ(ramki[0].ramka, QRectF(QPointF(100, 1000), QPointF(4500, 1300)));
    EXPECT_EQ(ramki[0].pioro, (Pioro{StylPiora::Ciagle, 8, QColor(0, 0, 0)}));
    struct Wiersz {
        QString tekst;
        QPointF pozycja;
        Czcionka czcionka;
    };
    const Czcionka ita{KrojCzcionki::Arial, StylCzcionki::Kursywa, 8}, bol{KrojCzcionki::Arial, StylCzcionki::Pogrubiony, 8},
        pola{KrojCzcionki::TimesNewRoman, StylCzcionki::Pogrubiony, 9};
    const Wiersz wiersze[] = {
        {"Wystawca:", {120, 1000}, ita},
        {"Jan Kowalski   ", {500, 1000}, bol},
        {"ul. Polna 1,  NIP: 123", {500, 1200}, bol},
        {"************ Mechanizm podzielonej płatności (SPLIT PAYMENT) ************", {100, 1350}, pola},
        {"Kurs: 4,3000 PLN/1 EUR", {100, 1550}, pola},
        {"Numery wcześniejszych faktur zaliczkowych: 1/2024", {100, 1650}, pola},
        {"Kody GTU: " + ListaKodowGTU(dok.Ustawienia.JPK.jpk_GTU), {100, 1750}, pola},
        {"Uwaga pierwsza", {100, 1850}, pola},
        {"Dostawa gratis żółć", {100, 1950}, pola},
    };
    const auto t = w.wpisy(Rodzaj::Tekst);
    ASSERT_EQ(t.size(), std::size(wiersze)) << Dziennik(w);
    for (size_t i = 0; i < std::size(wiersze); ++i) {
        SCOPED_TRACE(wiersze[i].tekst.toStdString());
        EXPECT_EQ(t[i].tekst, wiersze[i].tekst);
        EXPECT_EQ(t[i].pozycja, wiersze[i].pozycja);
        EXPECT_EQ(t[i].czcionka, wiersze[i].czcionka);
        EXPECT_FALSE(t[i].obciecie.has_value());
    }
}

// Only the two notes, and on some outputs the box, move the current position. The command's own y
// of 3000 and the other lines of the block are not added, so the printer ends at 200.
TEST_F(Dopiski, BiezacaPozycjaPoDOPIDPXWedlugWyjscia)
{
    const QString po = "TEX,0,100000,1000,100000,ARI,NOR,8,BLK,\"po\"";
    struct Przypadek {
        const char* nazwa;
        WyjscieRejestrujace wyjscie;
        QString polecenie;
        bool wystawca;
        double y;
    };
    Przypadek przypadki[] = {
        // two notes: 200 units; the issuer box adds 350 only on the images and the preview
        {"drukarka DOP", Drukarka(), "DOP,0,3000,ARI,NOR,8", true, 200},
        {"obrazy DOP", Obrazy(), "DOP,0,3000,ARI,NOR,8", true, 91},
        {"podgląd DOP", Podglad(), "DOP,0,3000,ARI,NOR,8", true, 28},
        {"obrazy DOP bez wystawcy", Obrazy(), "DOP,0,3000,ARI,NOR,8", false, 33},
        {"podgląd DOP bez wystawcy", Podglad(), "DOP,0,3000,ARI,NOR,8", false, 13},
        {"drukarka DPX", Drukarka(), "DPX,0,3000,ARI,NOR,8", true, 200},
        {"obrazy DPX", Obrazy(), "DPX,0,3000,ARI,NOR,8", true, 91},
        {"podgląd DPX", Podglad(), "DPX,0,3000,ARI,NOR,8", true, 13},
    };
    for (auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // A name of blanks counts as no issuer, although the second name is still filled in.
        dok.Ustawienia.Wystawca.NazwaWystawcy1 = p.wystawca ? "Jan" : " ";
        ASSERT_EQ(Uruchom(p.wyjscie, {p.polecenie, po}), "");
        EXPECT_EQ(p.wyjscie.znajdzTekst("po")->pozycja.y(), p.y);
    }
}

// DPX prints just the notes, starting at its own y. In the second half DOP has no issuer, so there
// is no frame and no shift of 350: the advance invoice line stands at 1000 and the first note at
// 1100.
TEST_F(Dopiski, DPXTylkoDopiskiAPustyWystawcaBezRamki)
{
    auto w = Drukarka();
    ASSERT_EQ(Uruchom(w, {"DPX,100,1000,COU,ITA,7"}), "");
    EXPECT_EQ(w.teksty(), (QStringList{"Uwaga pierwsza", "Dostawa gratis żółć"}));
    EXPECT_EQ(w.znajdzTekst("Dostawa gratis żółć")->pozycja, QPointF(100, 1100));
    EXPECT_EQ(w.znajdzTekst("Uwaga pierwsza")->czcionka, (Czcionka{KrojCzcionki::CourierNew, StylCzcionki::Kursywa, 7}));
    EXPECT_TRUE(w.wpisy(Rodzaj::Prostokat).isEmpty());

    dok.Ustawienia.Wystawca.NazwaWystawcy1.clear();
    dok.cbSplitPayment = false;
    dok.WltExtLiniaTabeli = "  ";
    dok.Ustawienia.JPK.jpk_GTU = QString(28, u'0');
    auto w2 = Drukarka();
    ASSERT_EQ(Uruchom(w2, {"DOP,100,1000,ARI,NOR,8"}), "");
    EXPECT_TRUE(w2.wpisy(Rodzaj::Prostokat).isEmpty());
    EXPECT_EQ(w2.teksty(),
              (QStringList{"Numery wcześniejszych faktur zaliczkowych: 1/2024", "Uwaga pierwsza", "Dostawa gratis żółć"}));
    EXPECT_EQ(w2.znajdzTekst("Uwaga pierwsza")->pozycja, QPointF(100, 1100));
}

// The space asked for and the notes are added to the current position: 5200 + 900 + 200 = 6300
// just fits, and 901 goes one unit over, so the next text starts at y 10 of page 2. The preview
// stays on one page even for 9000.
TEST_F(Dopiski, PODZaczynaNowaStroneGdyBlokSieNieMiesci)
{
    // table ends at 5200; two notes are 200 units; the lower limit is 6300
    const QString tabela = "PZC,0,5000,ARI,8,100,\"x\",1000,L,K";
    const QString po = "TEX,0,100000,1000,100000,ARI,NOR,8,BLK,\"po\"";
    struct Przypadek {
        const char* nazwa;
        WyjscieRejestrujace wyjscie;
        QString pod;
        int strony;
        double y;
    };
    Przypadek przypadki[] = {
        {"mieści się", Drukarka(), "POD,900", 1, 5200},
        {"nie mieści się", Drukarka(), "POD,901", 2, 10},
        {"podgląd", Podglad(), "POD,9000", 1, 230},
    };
    for (auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        ASSERT_EQ(Uruchom(p.wyjscie, {"PRT", tabela, p.pod, po}), "");
        EXPECT_EQ(p.wyjscie.liczbaStron(), p.strony);
        EXPECT_EQ(p.wyjscie.znajdzTekst("po")->pozycja.y(), p.y);
        EXPECT_EQ(p.wyjscie.znajdzTekst("po")->strona, p.strony);
    }
    auto w = Podglad();
    // A height that is not a number has to be reported as an error.
    EXPECT_NE(Uruchom(w, {"POD,wysoki"}), "");
}

}  // namespace
