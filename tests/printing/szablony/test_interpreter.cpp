// The template language on the recording output: passes, fields, units,
// keywords, relative positions, skip blocks, the logo and failures.
#include "PomocWydruku.h"

#include "Wersja.h"

namespace {

// Empty on purpose: it gives this suite its own name over the shared helpers and the dok document.
// GoogleTest builds a new fixture object for each test, but the table rows inside one test share
// dok, so a setting changed for one row stays until it is written again.
class Interpreter : public Srodowisko {};

// The start entry already carries the orientation, so it has to be known before drawing begins.
// The row with Prt after a TEX line shows this: a single pass would have started the page by then.
TEST_F(Interpreter, OrientacjaZPierwszegoPrzebieguAPRTWDrugimNicNieRysuje)
{
    struct Przypadek {
        QStringList linie;
        bool wylaczPodpisy;
        bool pionowo;
    };
    // PRT counts in either letter case, but only as the whole line: a trailing field, a space on
    // either side or an extra letter leaves the page horizontal. The empty template still gives a
    // start and an end.
    const Przypadek przypadki[] = {
        {{}, false, false},
        {{"PRT"}, false, true},
        {{"prt"}, false, true},
        {{"TEX,0,0,100,100,ARI,NOR,8,BLK,\"x\"", "Prt"}, false, true},
        {{"PRT,1"}, false, false},
        {{"PRT "}, false, false},
        {{" PRT"}, false, false},
        {{"PRTX"}, false, false},
        // the first pass ignores skip blocks
        {{"LOF", "PRT", "LON"}, true, true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.linie.join('|').toStdString());
        dok.Ustawienia.Lokalne.WylaczycPodpisy = p.wylaczPodpisy;
        auto w = Drukarka();
        // Uruchom returns the error text, so an empty string means that the run went through.
        ASSERT_EQ(Uruchom(w, p.linie), "");
        // Guards the front() and back() calls below, which are undefined on an empty list.
        ASSERT_FALSE(w.wpisy().isEmpty());
        EXPECT_EQ(w.wpisy().front().rodzaj, Rodzaj::Start);
        EXPECT_EQ(w.wpisy().front().pionowo, p.pionowo);
        EXPECT_EQ(w.wpisy().back().rodzaj, Rodzaj::Koniec);
        // One text entry for each TEX line and none for PRT, so the second pass passes over PRT
        // without drawing.
        EXPECT_EQ(w.wpisy(Rodzaj::Tekst).size(), p.linie.filter("TEX").size());
    }
}

TEST_F(Interpreter, PoleTekstuToLiteralAlboKodPola)
{
    dok.edtNazwa1 = "Hurtownia Zbyt";
    struct Przypadek {
        QString pole;
        QStringList teksty;
    };
    // A literal loses its opening quote and its last character, with no check that the latter is a
    // quote. So a quote followed by a alone leaves an empty string, and an empty text makes no
    // entry at all. Field codes ignore letter case but are not trimmed, and an unknown code prints
    // nothing rather than failing.
    const Przypadek przypadki[] = {
        {"\"Razem\"", {"Razem"}},
        // the field ends at the comma; the last character goes whatever it is
        {"\"Razem, netto\"", {"Raze"}},
        {"\"Zażółć gęślą\"", {"Zażółć gęślą"}},
        {"\"", {}},
        {"\"\"", {}},
        {"\"a", {}},
        {"DN1", {"Hurtownia Zbyt"}},
        {"dn1", {"Hurtownia Zbyt"}},
        {" DN1", {}},
        {"XYZ", {}},
        {"", {}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.pole.toStdString());
        auto w = Drukarka();
        // The tested value is joined on as field 9, the last one, so a comma inside it starts a
        // field 10 that TEX does not print.
        ASSERT_EQ(Uruchom(w, {"TEX,0,0,1000,100,ARI,NOR,8,BLK," + p.pole}), "");
        EXPECT_EQ(w.teksty(), p.teksty);
    }
    // a line without field 9 prints nothing
    auto w = Drukarka();
    ASSERT_EQ(Uruchom(w, {"TEX,0,0,1000,100,ARI,NOR,8,BLK"}), "");
    EXPECT_TRUE(w.teksty().isEmpty());
}

// The correction texts come from multi-line memos: their lines are printed
// one after the other on the text's line, never run together.
TEST_F(Interpreter, WartoscWieluLiniiDrukowanaWJednejLinii)
{
    struct Przypadek {
        QString memo;
        QString tekst;
    };
    // Each line break becomes one space, and CR LF counts as a single break. Two breaks in a row
    // give two spaces, because the empty line between them is kept.
    const Przypadek przypadki[] = {
        {"Cena 10,00 zł\nIlość 2 szt.", "Cena 10,00 zł Ilość 2 szt."},
        {"Cena\r\nIlość", "Cena Ilość"},
        {"Cena\rIlość", "Cena Ilość"},
        {"Cena\n\nIlość", "Cena  Ilość"},
        {"Cena", "Cena"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.memo.toStdString());
        dok.memKorekta = p.memo;
        // The elements of a braced list are const, so w is a copy that the run can record into.
        // The printer and the preview must give the same text.
        for (auto w : {Drukarka(), Podglad()}) {
            // The same field is asked for through TEX and TXP and in both letter cases, so two
            // equal texts are expected.
            ASSERT_EQ(Uruchom(w, {"TEX,0,0,4000,200,ARI,NOR,8,BLK,KRK", "TXP,0,300,4000,500,ARI,NOR,8,BLK,krk"}), "");
            EXPECT_EQ(w.teksty(), QStringList({p.tekst, p.tekst}));
        }
    }
}

// Template units are 600 to the inch and the margins are in millimetres. Margin and coordinate are
// rounded separately and then added: on the 300 dpi printer x 600 becomes 300, plus 59 gives 359.
// Rounding the sum instead could move some results by one.
TEST_F(Interpreter, JednostkiIMarginesyNaKazdymWyjsciu)
{
    dok.Ustawienia.Lokalne.MarginesLewy = 5;
    dok.Ustawienia.Lokalne.MarginesGorny = 10;
    struct Przypadek {
        const char* nazwa;
        WyjscieRejestrujace wyjscie;
        QPointF tekst;      // TEX at 600, 1200
        QRectF obciecie;    // its rectangle up to 3000, 1500
        QLineF odcinek;     // LIN from 0, 0 to 4500, 1500
    };
    // Exact halves go to the even neighbour, which is why 190.5 becomes 190 but 63.5 becomes 64.
    // In the preview y 1200 is 50.8 mm, so 51, and with the 10 mm margin and the fixed 5 it lands
    // on 66.
    Przypadek przypadki[] = {
        // left Round(5 x 600 / 25.4) = 118, top Round(10 x 600 / 25.4) = 236
        {"600 dpi", Drukarka(600), {718, 1436}, QRectF(QPointF(718, 1436), QPointF(3118, 1736)),
         QLineF(118, 236, 4618, 1736)},
        // left 59, top 118; 1500 units = 750
        {"300 dpi", Drukarka(300), {359, 718}, QRectF(QPointF(359, 718), QPointF(1559, 868)),
         QLineF(59, 118, 2309, 868)},
        // left Round(19.69) = 20, top Round(39.37) = 39
        {"obrazy", Obrazy(), {120, 239}, QRectF(QPointF(120, 239), QPointF(520, 289)), QLineF(20, 39, 770, 289)},
        // whole millimetres plus 5: 4500 units = 190.5 mm -> 190, 1500 = 63.5 -> 64, 600 = 25.4 -> 25
        {"podgląd", Podglad(), {35, 66}, QRectF(QPointF(35, 66), QPointF(137, 79)), QLineF(10, 15, 200, 79)},
    };
    // Taken by non-const reference because the run records into the output held in the row itself.
    for (auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The line starts at 0, 0, so its first point shows the margins alone.
        ASSERT_EQ(Uruchom(p.wyjscie, {"TEX,600,1200,3000,1500,ARI,NOR,8,BLK,\"a\"", "LIN,0,0,4500,1500,SOL,0,BLK"}), "");
        const auto t = p.wyjscie.wpisy(Rodzaj::Tekst);
        ASSERT_EQ(t.size(), 1);
        EXPECT_EQ(t[0].pozycja, p.tekst);
        EXPECT_EQ(t[0].obciecie, p.obciecie);
        const auto l = p.wyjscie.wpisy(Rodzaj::Linia);
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l[0].odcinek, p.odcinek);
    }
}

// TXP moves the start to the right edge less the text width, and the clipping rectangle starts
// there too. Three characters are 30 units wide, so with the right edge at 1000 the text starts at
// 970. When the text is wider than the field it starts at the left edge and is clipped on the
// right, so its beginning stays readable.
TEST_F(Interpreter, TXPWyrownujeDoPrawejGdyTekstSieMiesci)
{
    struct Przypadek {
        QString linia;
        double x;
        QRectF obciecie;
    };
    // 10 units a character
    const Przypadek przypadki[] = {
        {"TXP,100,0,1000,100,ARI,NOR,8,BLK,\"Abc\"", 970, QRectF(QPointF(970, 0), QPointF(1000, 100))},
        // exactly as wide: written as TEX
        {"TXP,100,0,130,100,ARI,NOR,8,BLK,\"Abc\"", 100, QRectF(QPointF(100, 0), QPointF(130, 100))},
        {"TXP,100,0,120,100,ARI,NOR,8,BLK,\"Abc\"", 100, QRectF(QPointF(100, 0), QPointF(120, 100))},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.linia.toStdString());
        auto w = Drukarka();
        ASSERT_EQ(Uruchom(w, {p.linia}), "");
        const auto t = w.wpisy(Rodzaj::Tekst);
        ASSERT_EQ(t.size(), 1);
        EXPECT_EQ(t[0].pozycja, QPointF(p.x, 0));
        EXPECT_EQ(t[0].obciecie, p.obciecie);
    }
}

// Typeface, font style and pen style are state that lasts from command to command. Colour is not:
// an empty colour field means black, whatever the line before used. The size is given anew on each
// text line here.
TEST_F(Interpreter, CzcionkaStylIPioroPrzechodzaNaKolejnePolecenia)
{
    // The order of these lines matters, since several expectations rest on what an earlier line
    // left behind. The REC between the LIN lines shows that both commands share one pen style:
    // SOLID is not a known keyword, so that line stays dotted as REC set it.
    const QStringList wzor = {
        "TEX,0,0,1000,100,TIM,BOL,12,BLK,\"a\"",
        "TEX,0,0,1000,100,,BOLD,9,,\"b\"",      // empty font and an unknown style keep the previous
        "TEX,0,0,1000,100,cou,ita,8,red,\"c\"",
        "TEX,0,0,1000,100,XXX,NOR,7,,\"d\"",    // the red of the line before is gone
        "LIN,0,0,100,100,DAS,6,BLU",
        "LIN,0,0,100,100,,12,",
        "REC,0,0,100,100,dot,1,GRE",
        "LIN,0,0,100,100,SOLID,2,YEL",
        "LIN,0,0,100,100,ddd,3,gra",
    };
    struct Przypadek {
        const char* nazwa;
        bool drukujKolor;
        WyjscieRejestrujace wyjscie;
        QColor czerwony, niebieski, zielony, zolty, szary;
    };
    const QColor cz(0, 0, 0);
    // The colour setting is on for the preview row as well, so the black expected there comes from
    // the output and not from the setting.
    Przypadek przypadki[] = {
        {"kolor na drukarce", true, Drukarka(), QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0),
         QColor(255, 255, 0), QColor(128, 128, 128)},
        {"bez DrukujKolor", false, Drukarka(), cz, cz, cz, cz, cz},
        {"kolor na obrazach", true, Obrazy(), QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0),
         QColor(255, 255, 0), QColor(128, 128, 128)},
        {"podgląd zawsze czarny", true, Podglad(), cz, cz, cz, cz, cz},
    };
    for (auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        dok.Ustawienia.Lokalne.DrukujKolor = p.drukujKolor;
        ASSERT_EQ(Uruchom(p.wyjscie, wzor), "");
        const auto t = p.wyjscie.wpisy(Rodzaj::Tekst);
        ASSERT_EQ(t.size(), 4);
        EXPECT_EQ(t[0].czcionka, (Czcionka{KrojCzcionki::TimesNewRoman, StylCzcionki::Pogrubiony, 12}));
        EXPECT_EQ(t[1].czcionka, (Czcionka{KrojCzcionki::TimesNewRoman, StylCzcionki::Pogrubiony, 9}));
        EXPECT_EQ(t[2].czcionka, (Czcionka{KrojCzcionki::CourierNew, StylCzcionki::Kursywa, 8}));
        EXPECT_EQ(t[3].czcionka, (Czcionka{KrojCzcionki::CourierNew, StylCzcionki::Normalny, 7}));
        EXPECT_EQ(t[0].kolor, cz);
        EXPECT_EQ(t[2].kolor, p.czerwony);
        EXPECT_EQ(t[3].kolor, cz);
        const auto l = p.wyjscie.wpisy(Rodzaj::Linia);
        const auto r = p.wyjscie.wpisy(Rodzaj::Prostokat);
        // Lines and rectangles are picked out into separate lists, so l[2] is the LIN that follows
        // the REC. The sizes are asserted first because the indexing below depends on them.
        ASSERT_EQ(l.size(), 4);
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(l[0].pioro.styl, StylPiora::Kreskowe);
        EXPECT_EQ(l[0].pioro.kolor, p.niebieski);
        EXPECT_EQ(l[1].pioro.styl, StylPiora::Kreskowe);
        EXPECT_EQ(l[1].pioro.kolor, cz);
        EXPECT_EQ(r[0].pioro.styl, StylPiora::Kropkowe);
        EXPECT_EQ(r[0].pioro.kolor, p.zielony);
        EXPECT_EQ(l[2].pioro.styl, StylPiora::Kropkowe);
        EXPECT_EQ(l[2].pioro.kolor, p.zolty);
        EXPECT_EQ(l[3].pioro.styl, StylPiora::KreskaKropkaKropka);
        EXPECT_EQ(l[3].pioro.kolor, p.szary);
    }
    // widths in units across
    auto w = Drukarka(300);
    dok.Ustawienia.Lokalne.DrukujKolor = false;
    // At 300 dpi a unit is half a pixel, so width 6 gives 3. Widths 3 and 5 fall on halves and
    // both go to the even 2.
    ASSERT_EQ(Uruchom(w, {"LIN,0,0,100,100,SOL,6,BLK", "REC,0,0,100,100,SOL,3,BLK", "LIN,0,0,100,100,SOL,5,BLK"}), "");
    EXPECT_EQ(w.wpisy(Rodzaj::Linia)[0].pioro.szerokosc, 3);
    EXPECT_EQ(w.wpisy(Rodzaj::Prostokat)[0].pioro.szerokosc, 2);  // 1.5 -> 2
    EXPECT_EQ(w.wpisy(Rodzaj::Linia)[1].pioro.szerokosc, 2);      // 2.5 -> 2
}

// A y of 100000 or more is an offset from the running position, which a table leaves at its lower
// end. At 600 dpi the table starts at 3000 + 236 = 3236 and takes two rows of 100, so 100050 means
// 3436 + 50 = 3486. The top margin is not added again, as the running position already contains
// it.
TEST_F(Interpreter, WzglednyYOdBiezacejPozycji)
{
    dok.Ustawienia.Lokalne.MarginesGorny = 10;
    const QString tabela = "PZC,0,3000,ARI,8,100,\"x\",1000,L,Kolumna";
    struct Przypadek {
        const char* nazwa;
        WyjscieRejestrujace wyjscie;
        double naPozycji;    // y 100000 after the table
        double ponizej;      // y 100050 after the table
        double bezwzgledny;  // y 99999
        double przedTabela;  // y 100050 before any table
    };
    // Before a table the running position is 0, so 100050 gives just the 50 units, without the top
    // margin. 99999 is still absolute: 99999 + 236 = 100235 at 600 dpi. At 300 dpi it is 49999.5,
    // which rounds to the even 50000, plus 118.
    Przypadek przypadki[] = {
        // top 236, table at 3236, running 3436
        {"600 dpi", Drukarka(600), 3436, 3486, 100235, 50},
        // top 118, table at 1618, running 1718
        {"300 dpi", Drukarka(300), 1718, 1743, 50118, 25},
        // top 39, table at 539, rows of 17, running 573
        {"obrazy", Obrazy(), 573, 581, 16705, 8},
        // top 15 mm, table at 142, running 150: relative values come out 5 mm lower
        {"podgląd", Podglad(), 155, 157, 4248, 7},
    };
    for (auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The text "przed" has to stand before the table, while the running position is still 0.
        // In the LIN one end is absolute and the other relative, so each coordinate is judged by
        // itself.
        ASSERT_EQ(Uruchom(p.wyjscie, {"TEX,0,100050,1000,100060,ARI,NOR,8,BLK,\"przed\"", tabela,
                                      "TEX,0,100000,1000,100000,ARI,NOR,8,BLK,\"na\"",
                                      "TEX,0,100050,1000,100060,ARI,NOR,8,BLK,\"pod\"",
                                      "LIN,0,99999,10,100050,SOL,1,BLK"}),
                  "");
        EXPECT_EQ(p.wyjscie.znajdzTekst("przed")->pozycja.y(), p.przedTabela);
        EXPECT_EQ(p.wyjscie.znajdzTekst("na")->pozycja.y(), p.naPozycji);
        EXPECT_EQ(p.wyjscie.znajdzTekst("pod")->pozycja.y(), p.ponizej);
        // LIN is the last command of the template, so its entry is the last line recorded even if
        // the table drew lines of its own.
        const QLineF l = p.wyjscie.wpisy(Rodzaj::Linia).back().odcinek;
        EXPECT_EQ(l.y1(), p.bezwzgledny);
        EXPECT_EQ(l.y2(), p.ponizej);
    }
}

TEST_F(Interpreter, BlokiPodpisowIPlatnika)
{
    // Two blocks in a row with plain text around them. The final "d" shows that skipping stops at
    // the closing mark, and the small "lon" that the marks ignore letter case.
    const QStringList wzor = {"TEX,0,0,1000,100,ARI,NOR,8,BLK,\"a\"",
                              "LOF",
                              "TEX,0,0,1000,100,ARI,NOR,8,BLK,\"b\"",
                              "lon",
                              "PLB",
                              "TEX,0,0,1000,100,ARI,NOR,8,BLK,\"c\"",
                              "PLE",
                              "TEX,0,0,1000,100,ARI,NOR,8,BLK,\"d\""};
    struct Przypadek {
        bool wylaczPodpisy;
        QString platnik1, platnik3;
        QStringList teksty;
    };
    // The signature block depends only on its switch. The payer block is printed when either name
    // has something other than spaces in it, so one name is enough and a name of blanks counts as
    // empty.
    const Przypadek przypadki[] = {
        {false, "", "", {"a", "b", "d"}},
        {true, "", "", {"a", "d"}},
        {false, "Gmina Kórnik", "", {"a", "b", "c", "d"}},
        {true, "Gmina Kórnik", "", {"a", "c", "d"}},
        {false, "", "Gmina", {"a", "b", "c", "d"}},
        {false, "   ", "  ", {"a", "b", "d"}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(QStringLiteral("%1 [%2] [%3]").arg(p.wylaczPodpisy).arg(p.platnik1, p.platnik3).toStdString());
        dok.Ustawienia.Lokalne.WylaczycPodpisy = p.wylaczPodpisy;
        dok.Ustawienia.Platnik.NazwaPlatnika1 = p.platnik1;
        dok.Ustawienia.Platnik.NazwaPlatnika3 = p.platnik3;
        auto w = Drukarka();
        ASSERT_EQ(Uruchom(w, wzor), "");
        EXPECT_EQ(w.teksty(), p.teksty);
    }
    // a skipped line is never read, so a bad number inside does no harm
    dok.Ustawienia.Lokalne.WylaczycPodpisy = true;
    auto w = Drukarka();
    EXPECT_EQ(Uruchom(w, {"LOF", "TEX,zle,0,1000,100,ARI,NOR,8,BLK,\"b\"", "LON"}), "");
    dok.Ustawienia.Lokalne.WylaczycPodpisy = false;
    // The same lines with the block switched on: now the bad number is read and the run fails.
    auto w2 = Drukarka();
    EXPECT_NE(Uruchom(w2, {"LOF", "TEX,zle,0,1000,100,ARI,NOR,8,BLK,\"b\"", "LON"}), "");
}

TEST_F(Interpreter, ZlaLiczbaZatrzymujePrzebiegZNazwaPlikuWierszaIPola)
{
    struct Przypadek {
        QString linia;
        int pole;  // 0: no error
    };
    // Fields are counted from 1 after the command name. An empty number is an error, unlike an
    // empty keyword, and so are a fraction and a value beyond 32 bits. Spaces around a number and
    // a leading sign are accepted, and an unknown command is passed over without reading its
    // fields.
    const Przypadek przypadki[] = {
        {"TEX,0,1x,1000,100,ARI,NOR,8,BLK,\"a\"", 2},
        {"TEX,0,,1000,100,ARI,NOR,8,BLK,\"a\"", 2},
        {"TEX,0,0,1000,100,ARI,NOR,8.5,BLK,\"a\"", 7},
        {"LIN,0,0,100,100,SOL,cienka,BLK", 6},
        {"REC,99999999999,0,100,100,SOL,1,BLK", 1},
        {"PZC,0,0,ARI,8,100,TW1,szeroka,L,Nazwa", 7},
        {"POD,", 1},
        {"DOP,0,0,ARI,NOR,8pt", 5},
        {"TEX, 12 ,+5,-5,100,ARI,NOR,8,BLK,\"a\"", 0},
        {"UWAGA,to nie jest polecenie,1x", 0},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.linia.toStdString());
        auto w = Drukarka();
        // The interpreter is called directly here because Uruchom gives back only text, while this
        // test needs the exception and its fields.
        InterpreterFaktur interpreter(dok, w);
        // The tested line comes third, after PRT and one good text, so the reported line number
        // must be 3. The good lines on both sides show where the run stopped.
        const QString plik = Szablon({"PRT", "TEX,0,0,1000,100,ARI,NOR,8,BLK,\"przed\"", p.linia,
                                      "TEX,0,0,1000,100,ARI,NOR,8,BLK,\"po\""});
        if (p.pole == 0) {
            EXPECT_NO_THROW(interpreter.Wykonaj(plik));
            EXPECT_EQ(w.wpisy().back().rodzaj, Rodzaj::Koniec);
            continue;
        }
        try {
            interpreter.Wykonaj(plik);
            ADD_FAILURE() << "no error";
        } catch (const BladLiczbySzablonu& e) {
            EXPECT_EQ(e.plik, plik);
            EXPECT_EQ(e.wiersz, 3);
            EXPECT_EQ(e.pole, p.pole);
            EXPECT_TRUE(e.tekst().contains(plik));
            EXPECT_TRUE(e.tekst().contains("wiersz 3"));
            EXPECT_TRUE(e.tekst().contains(QStringLiteral("pole %1").arg(p.pole)));
        }
        // closed as far as it got
        EXPECT_EQ(w.wpisy().back().rodzaj, Rodzaj::Przerwanie);
        // What was drawn before the bad line stays in the recording, and the line after it is
        // never reached.
        EXPECT_EQ(w.teksty(), QStringList{"przed"});
    }
}

TEST_F(Interpreter, BrakPlikuSzablonuToBladZNazwaPliku)
{
    auto w = Drukarka();
    InterpreterFaktur i(dok, w);
    const QString plik = Q(kat / "nie ma.fkt");
    try {
        i.Wykonaj(plik);
        ADD_FAILURE();
    } catch (const BladWydruku& e) {
        EXPECT_TRUE(e.tekst().contains(plik));
    }
    // The template is read before the output is started, so a missing file leaves neither a start
    // nor an abort entry.
    EXPECT_TRUE(w.wpisy().isEmpty());
}

class Logo : public Srodowisko {
protected:
    Logo()
    {
        // The sides differ, two to one, so swapped width and height would show in the expected
        // frames.
        QImage obraz(200, 100, QImage::Format_RGB32);
        obraz.fill(Qt::red);
        plik = Q(kat / "logo firmy.bmp");
        obraz.save(plik, "BMP");
        dok.Ustawienia.Wspolne.DrukowacLogo = true;
        // This is the height of the logo in millimetres, and the width follows from the
        // proportions of the image: 200 x 30 / 100 = 60. With the gap of 5 below it, what follows
        // LOG moves down by 35 mm.
        dok.Ustawienia.Wspolne.MarginesLogo = 30;
        dok.Ustawienia.Wspolne.OdstepLogo = 5;
        dok.Ustawienia.Lokalne.PlikLogo = plik;
        dok.Ustawienia.Lokalne.MarginesGorny = 10;
    }
    QString plik;
};

TEST_F(Logo, PrzesuwaResztePierwszejStronyOWysokoscLogoIOdstep)
{
    struct Przypadek {
        const char* nazwa;
        WyjscieRejestrujace wyjscie;
        std::optional<QRectF> logo;
        double yPo;  // TEX at y 0 after LOG
    };
    // The text after the logo starts at 10 + 30 + 5 = 45 mm, which is 1063 px at 600 dpi and 177
    // on the images. In the preview the fixed 5 mm are added, giving 50. A preview told to leave
    // the logo out draws no image but keeps the same shift, so the layout does not change.
    Przypadek przypadki[] = {
        // width Round(200 x 30 / 100) = 60 mm = 1417 px, height 30 mm = 709 px; top 10 mm = 236 px
        {"600 dpi", Drukarka(600), QRectF(QPointF(0, 236), QPointF(1417, 945)), 1063},
        {"obrazy", Obrazy(), QRectF(QPointF(0, 39), QPointF(236, 157)), 177},
        {"podgląd", Podglad(true), QRectF(QPointF(5, 15), QPointF(65, 45)), 50},
        {"podgląd bez logo", Podglad(false), std::nullopt, 50},
    };
    for (auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        ASSERT_EQ(Uruchom(p.wyjscie, {"LOG,0,0", "TEX,0,0,1000,100,ARI,NOR,8,BLK,\"pod logo\""}), "");
        const auto obrazy = p.wyjscie.wpisy(Rodzaj::Obraz);
        if (p.logo) {
            ASSERT_EQ(obrazy.size(), 1);
            EXPECT_EQ(obrazy[0].ramka, *p.logo);
            EXPECT_EQ(obrazy[0].rozmiarObrazu, QSize(200, 100));
        } else {
            EXPECT_TRUE(obrazy.isEmpty());
        }
        EXPECT_EQ(p.wyjscie.znajdzTekst("pod logo")->pozycja.y(), p.yPo);
    }
    // without DrukowacLogo nothing moves
    dok.Ustawienia.Wspolne.DrukowacLogo = false;
    auto w = Drukarka();
    ASSERT_EQ(Uruchom(w, {"LOG,0,0", "TEX,0,0,1000,100,ARI,NOR,8,BLK,\"pod logo\""}), "");
    EXPECT_TRUE(w.wpisy(Rodzaj::Obraz).isEmpty());
    EXPECT_EQ(w.znajdzTekst("pod logo")->pozycja.y(), 236);
}

TEST_F(Logo, PrzesuniecieCofniete_TakzePoNieudanymPrzebiegu)
{
    // A full copy of the settings, so that the comparison after the failed run catches a shift
    // left behind in any field the comparison covers.
    const TUstawienia przed = dok.Ustawienia;
    auto w = Drukarka();
    InterpreterFaktur interpreter(dok, w);
    // The logo is placed and one text drawn before the bad number, so the shift is in force when
    // the exception leaves Wykonaj.
    EXPECT_THROW(interpreter.Wykonaj(Szablon({"LOG,0,0", "TEX,0,0,1000,100,ARI,NOR,8,BLK,\"a\"", "TEX,zle"})),
                 BladLiczbySzablonu);
    EXPECT_FALSE(interpreter.LogoWczytane());
    EXPECT_EQ(w.wpisy().back().rodzaj, Rodzaj::Przerwanie);
    EXPECT_TRUE(dok.Ustawienia == przed);
    // the next run starts at the plain top margin
    interpreter.Wykonaj(Szablon({"TEX,0,0,1000,100,ARI,NOR,8,BLK,\"b\""}));
    EXPECT_EQ(w.znajdzTekst("b")->pozycja.y(), 236);
    EXPECT_EQ(w.wpisy().back().rodzaj, Rodzaj::Koniec);
}

TEST_F(Logo, BrakPlikuLogoZatrzymujePrzebieg)
{
    dok.Ustawienia.Lokalne.PlikLogo = Q(kat / "brak.bmp");
    auto w = Drukarka();
    const QString blad = Uruchom(w, {"LOG,0,0", "TEX,0,0,1000,100,ARI,NOR,8,BLK,\"a\""});
    EXPECT_TRUE(blad.contains("brak.bmp")) << blad.toStdString();
    EXPECT_EQ(w.wpisy().back().rodzaj, Rodzaj::Przerwanie);
    // the preview without the logo does not even read it
    auto p = Podglad(false);
    EXPECT_EQ(Uruchom(p, {"LOG,0,0", "TEX,0,0,1000,100,ARI,NOR,8,BLK,\"a\""}), "");
    // The shift is still 35 mm though no image was read, so it comes from the settings and not
    // from the file.
    EXPECT_EQ(p.znajdzTekst("a")->pozycja.y(), 50);
}

TEST_F(Logo, PierwszyPodzialStronyCofaPrzesuniecie)
{
    std::vector<PozycjaDokumentu> pozycje;
    // Sixty rows of 100 units take 6000. Started at 1063, below the logo, they run past the page
    // height of 6600, which forces the break this test needs.
    for (int i = 1; i <= 60; ++i) pozycje.push_back(Pozycja(QStringLiteral("towar %1").arg(i), 1, "10.00"));
    UstawPozycje(pozycje);
    auto w = Drukarka();
    ASSERT_EQ(Uruchom(w, {"LOG,0,0", "PZC,0,0,ARI,8,100,TW1,1000,L,Nazwa", "TEX,0,0,1000,100,ARI,NOR,8,BLK,\"koniec\""}),
              "");
    const auto ramki = w.wpisy(Rodzaj::Prostokat);
    ASSERT_EQ(ramki.size(), 2);
    EXPECT_EQ(ramki[0].ramka.top(), 236 + 827);  // below the logo
    EXPECT_EQ(ramki[1].strona, 2);
    EXPECT_EQ(ramki[1].ramka.top(), 236 + 10);   // the plain top margin again
    // The text comes after the table and so on the second page, where y 0 is the plain top margin
    // again. The shift is dropped for the commands after the table too, not just for the table's
    // own second page.
    EXPECT_EQ(w.znajdzTekst("koniec")->pozycja.y(), 236);
}

TEST_F(Interpreter, StopkaIKodQRNaKoncuPrzebiegu)
{
    QImage qr(33, 33, QImage::Format_RGB32);
    qr.fill(Qt::white);
    qr.save(Q(kat / "kodqr.BMP"), "BMP");  // found ignoring letter case
    dok.Ustawienia.Wspolne.DrukujProducenta = true;
    dok.Ustawienia.Wspolne.DrukowacQRCode = true;
    // The margins are set to values other than 0 so that the expected positions prove that the
    // footer and the code ignore them.
    dok.Ustawienia.Lokalne.MarginesLewy = 10;
    dok.Ustawienia.Lokalne.MarginesGorny = 10;
    // The version is taken from the program itself, so a new release does not break the test.
    const QString stopka = "\"Tessavo\" " + WersjaProgramu() + " - Velmora";
    struct Przypadek {
        const char* nazwa;
        WyjscieRejestrujace wyjscie;
        std::optional<QPointF> stopka;
        std::optional<QRectF> qr;
    };
    // At 600 dpi the footer stands 10 units from the left and 100 above the bottom: 6600 - 100 =
    // 6500. The code is a square of 1000 units that ends 100 from the right edge, at 4700, with
    // its lower edge level with the footer position. The preview gets neither, though both
    // settings are on.
    Przypadek przypadki[] = {
        // page 4800 x 6600, margins not applied
        {"600 dpi", Drukarka(600), QPointF(10, 6500), QRectF(QPointF(3700, 5500), QPointF(4700, 6500))},
        {"obrazy", Obrazy(), QPointF(2, 1171), QRectF(QPointF(657, 1005), QPointF(823, 1171))},
        {"podgląd", Podglad(), std::nullopt, std::nullopt},
    };
    for (auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The template has no drawing command at all, so the footer and the code come from the end
        // of the run itself.
        ASSERT_EQ(Uruchom(p.wyjscie, {"PRT"}), "");
        const auto* t = p.wyjscie.znajdzTekst(stopka);
        const auto obrazy = p.wyjscie.wpisy(Rodzaj::Obraz);
        if (p.stopka) {
            // The search gives a null pointer when the text is absent, so this has to stop the
            // test before t is used.
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->pozycja, *p.stopka);
            EXPECT_EQ(t->czcionka, (Czcionka{KrojCzcionki::Arial, StylCzcionki::Kursywa, 6}));
            ASSERT_EQ(obrazy.size(), 1);
            EXPECT_EQ(obrazy[0].ramka, *p.qr);
        } else {
            EXPECT_EQ(t, nullptr);
            EXPECT_TRUE(obrazy.isEmpty());
        }
    }
    // without the file, no code and no error
    fs::remove(kat / "kodqr.BMP");
    auto w = Drukarka();
    ASSERT_EQ(Uruchom(w, {"PRT"}), "");
    EXPECT_TRUE(w.wpisy(Rodzaj::Obraz).isEmpty());
    // The footer does not depend on the code file and is still printed when that is gone.
    EXPECT_NE(w.znajdzTekst(stopka), nullptr);
}

}  // namespace
