// The engine's columns, wrapped text, shapes and metrics: what each records,
// and what the replay of the page draws on the preview image.
#include "DokumentPodgladu.h"
#include "Podglad.h"

#include <QPrinterInfo>
#include <QTest>
#include <functional>

// The test table keeps its cells by meta-type, so CommandSet needs this declaration before a
// column of that type can be added and fetched. It has to stay at global scope, outside the
// namespace below.
Q_DECLARE_METATYPE(CommandSet)

namespace {

// Commands of one kind on a page.
QList<const TMWPrintCommand*> Rodzaju(const TMWPageList* s, CommandSet c)
{
    QList<const TMWPrintCommand*> w;
    // A page counts its commands from 1, so the last index is GetCount itself. A null page gives
    // an empty list, and the list takes no ownership of the commands.
    for (int i = 1; s && i <= s->GetCount(); ++i)
        if (s->Get(i)->fCommand == c) w << s->Get(i);
    return w;
}

// Texts of a page grouped by their Y (rows, top to bottom).
QList<QStringList> Wiersze(const TMWPageList* s)
{
    // The key is the Y in thousandths of an inch, so 100 mm becomes 3937 and float noise does not
    // split a row. The map sorts the rows; texts within a row stay in the order of recording.
    std::map<int, QStringList> m;
    for (const TMWPrintCommand* k : Rodzaju(s, CommandSet::commText)) m[int(std::lround(k->yTop * 1000))] << k->sText;
    QList<QStringList> w;
    for (auto& [y, t] : m) w << t;
    return w;
}

// Returns an engine that is not started yet, so a test can still change a setting such as
// Measurement before Start. The unique_ptr also releases it when a failed QVERIFY leaves the test
// before Abort.
std::unique_ptr<TMWPrintObject> Silnik()
{
    auto p = UtworzPodgladGlowny();  // millimetres, A4, preview
    p->ShowProgress = false;
    return p;
}

// The preview page at a zoom step, after recording with `rysuj`.
QImage Podglad(TMWPrintObject& p, int krok = 4)
{
    // Has to exist before Quit, because its handler receives the preview window while Quit runs.
    PodstawioneKomunikaty k;
    // Filled from inside the handler; it stays null if the handler is not called, which a caller
    // can test with isNull.
    QImage strona;
    // The default step 4 is the one the shape tests pair with scale 1, that is 96 pixels to the
    // inch.
    p.StartPercent = Percentages(krok);
    k->ObsluzOkno([&](QDialog& okno) { strona = static_cast<TPreviewForm&>(okno).GetCurrentPage(); });
    // Quit ends the recording here, so a test that uses this helper does not call Abort as well.
    p.Quit();
    return strona;
}

// Dark colours count too, not just pure black: the red (200, 0, 0) has a grey value of 68. The
// point must lie inside the image.
bool Czarny(const QImage& o, int x, int y) { return qGray(o.pixel(x, y)) < 128; }

}  // namespace

// Qt Test runs the private slots as tests and calls each one once for every row of its "_data"
// slot, if it has one. A test starts its own engine, records something, and then either reads the
// commands of the page and aborts, or lets Podglad replay them into an image. The calls take
// millimetres unless a test changes the unit, while text and column positions are recorded in
// inches and shape corners in pixels.
class TestUkladWydruku : public QObject {
    Q_OBJECT

private slots:
    // Both ends of the accepted range and the first number outside each of them.
    void numerKolumny_data()
    {
        QTest::addColumn<int>("numer");
        QTest::addColumn<bool>("przyjety");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("20") << 20 << true;
        QTest::newRow("21") << 21 << false;
    }
    void numerKolumny()
    {
        QFETCH(int, numer);
        QFETCH(bool, przyjety);
        // Declared before the engine, so it is in place for any message and outlives the engine.
        PodstawioneKomunikaty k;
        auto p = Silnik();
        QVERIFY(p->Start());
        p->CreateColumn(numer, 25.4f, 50.8f);
        const auto kolumny = Rodzaju(p->Pages()->Get(1), CommandSet::commColumn);
        QCOMPARE(kolumny.size(), przyjety ? 1 : 0);
        if (przyjety) {
            QCOMPARE(kolumny[0]->value, numer);
            QCOMPARE(kolumny[0]->xTop, 1.f);
            // xBottom carries the width of the column, 50.8 mm or 2 inches, and not its right
            // edge, which would be 3.
            QCOMPARE(kolumny[0]->xBottom, 2.f);
            QCOMPARE(p->GetColumnLeft(numer), 25.4f);
            QCOMPARE(p->GetColumnRight(numer), 76.2f);
            QCOMPARE(p->GetColumnWidth(numer), 50.8f);
            QCOMPARE(k->wywolania().size(), 0);
        } else {
            // A refused number gives exactly one message and, as checked above, leaves no command
            // on the page.
            QCOMPARE(k->wywolania().size(), 1);
            QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Column value must be between 1 and 20."));
        }
        p->Abort();
    }

    void zawijanieWiersza()
    {
        auto p = Silnik();
        QVERIFY(p->Start());
        // A detail area this high keeps the wrapped text on page 1, which is the page the counts
        // below are taken from.
        p->SetDetailTopBottom(20, 250);
        // one short word: one line, no line further
        p->WriteLineWrap(10, 100, 50, "Krotko", false, false);
        const TMWPageList* s = p->Pages()->Get(1);
        QCOMPARE(Rodzaju(s, CommandSet::commText).size(), 1);
        QCOMPARE(Rodzaju(s, CommandSet::commNewLine).size(), 0);
        QCOMPARE(p->GetYPosition(), 50.f);
        // a long text over several lines, the Y kept
        const QString dlugi = QString("slowo ").repeated(40) + "\n\n";
        // The number of lines depends on the font, so it is not written down: WrapText with the
        // same limits gives the count to compare with.
        QStringList oczekiwane;
        p->WrapText(dlugi, oczekiwane, 10, 60);
        QVERIFY(oczekiwane.size() > 2);
        p->WriteLineWrap(10, 60, 100, dlugi, true, false);
        // The extra one is the short word written before.
        QCOMPARE(Rodzaju(s, CommandSet::commText).size(), 1 + oczekiwane.size());
        // Line feeds stand between the lines, so n lines need n - 1 of them.
        QCOMPARE(Rodzaju(s, CommandSet::commNewLine).size(), oczekiwane.size() - 1);
        // The long text began at 100, yet the Y is again the 50 left by the first call.
        QCOMPARE(p->GetYPosition(), 50.f);  // restored
        for (const TMWPrintCommand* t : Rodzaju(s, CommandSet::commText)) QCOMPARE(t->xTop, 10 / 25.4f);
        p->Abort();
    }

    void zawijanieNaTejSamejStronie()
    {
        auto p = Silnik();
        QVERIFY(p->Start());
        // With the text starting at 55, just 5 mm of the detail area remain on the first page.
        p->SetDetailTopBottom(20, 60);
        const QString dlugi = QString("slowo ").repeated(60);
        p->WriteLineWrap(10, 60, 55, dlugi, false, true);
        QCOMPARE(p->TotalPages(), 2);  // too few lines left: all on the next page
        // No text may stay behind on page 1: the block moves as a whole and is not split.
        QCOMPARE(Rodzaju(p->Pages()->Get(1), CommandSet::commText).size(), 0);
        p->Abort();
    }

    void tablicaKolumn()
    {
        PodstawioneKomunikaty k;
        auto p = Silnik();
        QVERIFY(p->Start());
        p->SetDetailTopBottom(20, 250);
        // The columns cover 10 to 50, 60 to 80 and 90 to 115 mm, so the centre of column 2 lies at
        // 70.
        p->CreateColumn(1, 10, 40);
        p->CreateColumn(2, 60, 20);
        p->CreateColumn(3, 90, 25);
        // texts wrapping to 1, 3 and 2 lines
        const QStringList teksty{"jeden", "aaa bbb\nccc ddd\neee", "fff\nggg"};
        // The lists run in parallel: column number, alignment (0 left, 1 centred, 2 right) and
        // text. The first true asks for the Y to be kept.
        p->WriteLineColumnArray(100, {1, 2, 3}, {0, 1, 2}, teksty, true, false);
        const TMWPageList* s = p->Pages()->Get(1);
        const QList<QStringList> wiersze = Wiersze(s);
        QCOMPARE(wiersze.size(), 3);
        QCOMPARE(wiersze[0], (QStringList{"jeden", "aaa bbb"}));  // the right column is recorded apart
        QCOMPARE(wiersze[1], (QStringList{"ccc ddd"}));
        QCOMPARE(wiersze[2], (QStringList{"eee"}));
        const auto prawe = Rodzaju(s, CommandSet::commColRight);
        QCOMPARE(prawe.size(), 2);
        QCOMPARE(prawe[0]->sText, QStringLiteral("fff"));
        // A right-aligned text carries its column number in value.
        QCOMPARE(prawe[0]->value, 3);
        QCOMPARE(prawe[1]->sText, QStringLiteral("ggg"));
        QCOMPARE(prawe[0]->yTop, 100 / 25.4f);
        // Here the last row gets a line feed too, so three rows give three, unlike the wrapped
        // text above with its n - 1.
        QCOMPARE(Rodzaju(s, CommandSet::commNewLine).size(), 3);
        QCOMPARE(p->GetYPosition(), 100.f);  // kept
        // centred in column 2
        for (const TMWPrintCommand* t : Rodzaju(s, CommandSet::commText))
            if (t->sText == "ccc ddd") {
                // The recorded X is the left end of the text, so half its width is added to reach
                // the centre of the column, 60 + 20 / 2 = 70 mm.
                QVERIFY(std::abs(t->xTop + p->GetTextWidthInches("ccc ddd") / 2 - 70 / 25.4f) < 0.01f);
            }
        // No message so far, so the single one expected below can come from the mismatched call
        // alone.
        QCOMPARE(k->wywolania().size(), 0);

        // Two columns and two texts but one alignment: the call must be refused before it records
        // anything, so the count of commands may not change.
        const int przed = s->GetCount();
        p->WriteLineColumnArray(100, {1, 2}, {0}, {"a", "b"}, false, false);
        QCOMPARE(s->GetCount(), przed);
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("TMWPrintObject Error: array sizes different."));
        p->Abort();
    }

    // A break inside the rows: the kept Y would belong to the previous page.
    void tablicaKolumnZPodzialemStrony()
    {
        auto p = Silnik();
        QVERIFY(p->Start());
        // The area is 20 mm high and the six lines begin halfway down at 30, so they cannot all
        // fit on page 1.
        p->SetDetailTopBottom(20, 40);
        p->CreateColumn(1, 10, 20);
        p->WriteLineColumnArray(30, {1}, {0}, {"a\nb\nc\nd\ne\nf"}, true, false);
        QCOMPARE(p->TotalPages(), 2);
        // The Y is the top of the detail area on the new page, not the starting 30, although
        // keeping it was asked for.
        QCOMPARE(p->GetYPosition(), 20.f);
        // Six rows over both pages together: the break neither loses a line nor writes one twice.
        QCOMPARE(Wiersze(p->Pages()->Get(2)).size() + Wiersze(p->Pages()->Get(1)).size(), 6);
        p->Abort();
    }

    void ramkaZTekstemWKolumnie()
    {
        auto p = Silnik();
        QVERIFY(p->Start());
        p->CreateColumn(2, 40, 60);
        // Deliberately different from the box top at 48, so the check of the text's Y can tell the
        // two apart.
        p->SetYPosition(50);
        p->TextColumnBox(40, 48, 100, 56, 1, QColor(230, 230, 230), "Razem", 2, 1);
        p->WriteLineColumnDecimal(2, 30, 60, "123.45");
        const TMWPageList* s = p->Pages()->Get(1);
        QCOMPARE(Rodzaju(s, CommandSet::commFillRect).size(), 1);
        // The four lines are the edges of the box; the shade is the one filled rectangle.
        QCOMPARE(Rodzaju(s, CommandSet::commLine).size(), 4);
        const auto t = Rodzaju(s, CommandSet::commText);
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0]->yTop, 50 / 25.4f);  // on the current line
        // Column 2 runs from 40 to 100 mm, so a centred text has its middle at 70.
        QVERIFY(std::abs(t[0]->xTop + p->GetTextWidthInches("Razem") / 2 - 70 / 25.4f) < 0.01f);
        // the point at the column's left + 30 mm
        QVERIFY(std::abs(t[1]->xTop + p->GetTextWidthInches("123") - 70 / 25.4f) < 0.001f);
        p->Abort();
    }

    void wyrownanieWKolumnie_data()
    {
        QTest::addColumn<int>("wyrownanie");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<float>("x");  // mm, the recorded X; < 0: the text's right end 4 px before the edge
        // The tab of 2 mm set by the test must not show in the result: the text stands at 50.02,
        // not at 52.
        QTest::newRow("lewo") << 0 << "12.50" << 50.02f;
        // The indent of 5 mm is added to the column's left edge, 50 + 5.
        QTest::newRow("wciecie") << 4 << "12.50" << 55.f;
        QTest::newRow("prawo") << 2 << "12.50" << -1.f;
    }
    void wyrownanieWKolumnie()
    {
        QFETCH(int, wyrownanie);
        QFETCH(QString, tekst);
        QFETCH(float, x);
        auto p = Silnik();
        QVERIFY(p->Start());
        p->CreateColumn(5, 50, 30);
        p->SetIndent(5);
        p->SetTab(2);
        p->WriteLineColumnAlign(5, 40, tekst, wyrownanie);
        const TMWPageList* s = p->Pages()->Get(1);
        if (x >= 0) {
            const auto t = Rodzaju(s, CommandSet::commText);
            QCOMPARE(t.size(), 1);
            QVERIFY2(std::abs(t[0]->xTop * 25.4f - x) < 0.01f, qPrintable(QString::number(t[0]->xTop * 25.4f)));
        } else {
            // Just the kind of command is checked here. Where such a text really ends is measured
            // on the image by tekstWKolumnieZPrawejPoOdtworzeniu.
            QCOMPARE(Rodzaju(s, CommandSet::commColRight).size(), 1);
        }
        QCOMPARE(p->GetTab(), 2.f);  // restored after the aligned writers
        p->Abort();
    }

    void tekstWKolumnieZPrawejPoOdtworzeniu()
    {
        auto p = Silnik();
        QVERIFY(p->Start());
        p->SetFontSize(20);
        p->CreateColumn(1, 20, 80);  // right edge at 100 mm
        p->WriteLineColumnRight(1, 50, "HH");
        const QImage o = Podglad(*p);
        // 96 * 100 / 25.4 is 377.95, cut to pixel 377.
        const int prawa = int(96 * 100 / 25.4f);
        // The strip begins at pixel 170, above the text's Y of 50 mm (pixel 188), and is 60 pixels
        // high, enough for a 20 point line.
        const QRect t = Zaczernione(o, QRect(0, int(96 * 45 / 25.4f), o.width(), 60));
        QVERIFY(!t.isNull());
        // The last black pixel must fall between 368 and 373. The range leaves room for the blank
        // space a font puts beside its letters.
        QVERIFY2(t.right() < prawa - 3 && t.right() >= prawa - 9, qPrintable(QString::number(t.right())));
    }

    // Each shape: its command and the recorded corners in pixels of the 96 dpi page.
    void ksztaltyZapisane_data()
    {
        QTest::addColumn<int>("rodzaj");
        QTest::addColumn<CommandSet>("polecenie");
        // The pixels are cut, not rounded: 10 mm is 37.8 and gives 37, 20 gives 75, 30 gives 113
        // and 40 gives 151.
        QTest::addColumn<QList<float>>("punkty");
        QTest::newRow("MoveTo") << 0 << CommandSet::commMoveTo << QList<float>{37, 75};
        QTest::newRow("LineTo") << 1 << CommandSet::commLineTo << QList<float>{37, 75};
        QTest::newRow("Ellipse") << 2 << CommandSet::commEllipse << QList<float>{37, 75, 113, 151};
        QTest::newRow("FillRect") << 3 << CommandSet::commFillRect << QList<float>{37, 75, 113, 151};
        QTest::newRow("FrameRect") << 4 << CommandSet::commFrameRect << QList<float>{37, 75, 113, 151};
        // Arc and Pie take two further points after the rectangle. The test passes the same four
        // numbers again, so the corners appear twice.
        QTest::newRow("Arc") << 5 << CommandSet::commArc << QList<float>{37, 75, 113, 151, 37, 75, 113, 151};
        QTest::newRow("Pie") << 6 << CommandSet::commPie << QList<float>{37, 75, 113, 151, 37, 75, 113, 151};
        QTest::newRow("PolyLine") << 7 << CommandSet::commPolyLine << QList<float>{37, 75, 113, 151, 37, 151};
        QTest::newRow("Polygon") << 8 << CommandSet::commPolygon << QList<float>{37, 75, 113, 151, 37, 151};
        QTest::newRow("FloodFill") << 9 << CommandSet::commFloodFill << QList<float>{37, 75};
    }
    void ksztaltyZapisane()
    {
        QFETCH(int, rodzaj);
        QFETCH(CommandSet, polecenie);
        QFETCH(QList<float>, punkty);
        auto p = Silnik();
        QVERIFY(p->Start());
        const float a = 10, b = 20, c = 30, d = 40;  // mm
        // The numbers match the first column of the data rows, so a new row needs its own case
        // here.
        switch (rodzaj) {
        case 0: p->MoveTo(a, b); break;
        case 1: p->LineTo(a, b); break;
        case 2: p->Ellipse(a, b, c, d); break;
        case 3: p->FillRect(a, b, c, d); break;
        case 4: p->FrameRect(a, b, c, d); break;
        case 5: p->Arc(a, b, c, d, a, b, c, d); break;
        case 6: p->Pie(a, b, c, d, a, b, c, d); break;
        case 7: p->PolyLine({a, b, c, d, a, d}); break;
        case 8: p->Polygon({a, b, c, d, a, d}); break;
        case 9: p->FloodFill(a, b, Qt::white, TFillStyle::fsBorder); break;
        }
        const TMWPageList* s = p->Pages()->Get(1);
        // The shape is expected as the last command on the page, whatever Start recorded before
        // it.
        const TMWPrintCommand* k = s->Get(s->GetCount());
        QCOMPARE(k->fCommand, polecenie);
        // Comparing whole lists also catches a missing or surplus coordinate.
        QCOMPARE(QList<float>(k->points.begin(), k->points.end()), punkty);
        if (rodzaj == 9) {
            QCOMPARE(k->iColor, QColor(Qt::white));
            QCOMPARE(k->value, int(TFillStyle::fsBorder));
        }
        p->Abort();
    }

    void wielokatNajwyzej50Punktow()
    {
        auto p = Silnik();
        p->Measurement = MeasureType::mtPixels;
        QVERIFY(p->Start());
        // 130 numbers are 65 points, 15 more than the limit.
        std::vector<float> punkty(130, 5.f);
        p->Polygon(punkty);
        const TMWPageList* s = p->Pages()->Get(1);
        // Each point takes two numbers, so 50 points leave 100.
        QCOMPARE(s->Get(s->GetCount())->points.size(), size_t(100));
        p->Abort();
    }

    // The shapes replayed on the preview page, at two zoom steps.
    void ksztaltyNaPodgladzie_data()
    {
        QTest::addColumn<int>("krok");
        QTest::addColumn<float>("skala");
        QTest::newRow("60 %") << 0 << 0.52f;
        QTest::newRow("100 %") << 4 << 1.f;
    }
    void ksztaltyNaPodgladzie()
    {
        QFETCH(int, krok);
        QFETCH(float, skala);
        auto p = Silnik();
        QVERIFY(p->Start());
        // Stays in force for the filled shapes below until the brush is changed.
        p->SetBrushColor(Qt::black);
        p->FillRect(10, 10, 30, 20);
        p->Ellipse(50, 10, 70, 30);
        p->MoveTo(10, 40);
        p->LineTo(100, 40);
        // A triangle whose slanted side follows x + y = 150. The point (15, 110) lies inside it,
        // and (45, 135) outside.
        p->Polygon({10, 100, 50, 100, 10, 140});
        p->Pie(100, 10, 140, 50, 140, 30, 120, 10);  // the upper right quarter
        p->FrameRect(10, 60, 40, 80);
        // Has to come after the frame: the fill spreads over connected white and stops at the
        // outline.
        p->FloodFill(25, 70, Qt::white, TFillStyle::fsSurface);  // inside the frame only
        p->SetBrushStyle(TBrushStyle::bsClear);
        p->Ellipse(150, 10, 190, 50);
        p->SetBrushStyle(TBrushStyle::bsSolid);
        p->SetBrushColor(Qt::white);
        // In this mode the colour of the brush does not matter: white is inverted to black even
        // though the brush is white.
        p->SetPenMode(TPenMode::pmNot);
        p->FillRect(150, 100, 170, 120);  // inverts the white page
        p->SetPenMode(TPenMode::pmCopy);
        const QImage o = Podglad(*p, krok);
        QVERIFY(!o.isNull());
        // Turns millimetres into pixels at the zoom of the row: 20 mm is pixel 75 at scale 1 and
        // 39 at 0.52.
        auto px = [&](float mm) { return int(96.f * mm / 25.4f * skala); };
        auto czarny = [&](float x, float y) { return Czarny(o, px(x), px(y)); };
        QVERIFY(czarny(20, 15));
        QVERIFY(!czarny(33, 15));
        QVERIFY(czarny(60, 20));
        QVERIFY(!czarny(51, 11));  // outside the ellipse, inside its rectangle
        // A thin line can land one pixel off after scaling, so three pixels are searched instead
        // of one.
        QVERIFY(!Zaczernione(o, QRect(px(50), px(40) - 1, 1, 3)).isNull());
        QVERIFY(czarny(15, 110));
        QVERIFY(!czarny(45, 135));
        QVERIFY(czarny(128, 22));
        // The point opposite (128, 22) across the centre (120, 30); it would be black if the whole
        // ellipse were filled.
        QVERIFY(!czarny(112, 38));
        QVERIFY(czarny(25, 70));
        QVERIFY(!czarny(45, 70));
        QVERIFY(!czarny(170, 30));  // a clear brush leaves the inside
        QVERIFY(!Zaczernione(o, QRect(px(150) - 1, px(30), 3, 1)).isNull());
        QVERIFY(czarny(160, 110));
    }

    void ramkaCieniowana()
    {
        auto p = Silnik();
        QVERIFY(p->Start());
        p->DrawBoxShade(10, 10, 60, 40, 1, QColor(200, 0, 0));
        const TMWPageList* s = p->Pages()->Get(1);
        QCOMPARE(Rodzaju(s, CommandSet::commFillRect).size(), 1);
        QCOMPARE(Rodzaju(s, CommandSet::commLine).size(), 4);
        QCOMPARE(p->GetBrushColor(), QColor(Qt::white));  // restored
        p->DrawTheBox(70, 10, 100, 40, 1, Qt::black);  // black: no shade
        // Still the one fill from the first box, while the lines go from four to eight.
        QCOMPARE(Rodzaju(s, CommandSet::commFillRect).size(), 1);
        QCOMPARE(Rodzaju(s, CommandSet::commLine).size(), 8);
        const QImage o = Podglad(*p);
        auto px = [](float mm) { return int(96.f * mm / 25.4f); };
        // The middle of the shaded box; the next check takes the middle of the unshaded one.
        QCOMPARE(QColor(o.pixel(px(35), px(25))), QColor(200, 0, 0));
        QCOMPARE(QColor(o.pixel(px(85), px(25))), QColor(Qt::white));
        QVERIFY(Czarny(o, px(35), px(10)));
    }

    void naglowekWCieniowanejRamce()
    {
        auto p = Silnik();
        QVERIFY(p->Start());
        p->SetHeaderDim(10, 10, 200, 30, true, 1, QColor(220, 220, 220));
        p->WriteHeader();
        QCOMPARE(Rodzaju(p->Pages()->Get(1), CommandSet::commFillRect).size(), 1);
        p->Abort();
    }

    // Header and footer lines are written at a page end: one placed on the next
    // or the current line (Y -1, -2) never breaks the page again itself.
    void naglowekNaKoncuStrony_data()
    {
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("stopka");
        QTest::newRow("naglowek, nastepna linia") << -1.f << false;
        QTest::newRow("naglowek, biezaca linia") << -2.f << false;
        QTest::newRow("stopka, nastepna linia") << -1.f << true;
        QTest::newRow("stopka, biezaca linia") << -2.f << true;
        QTest::newRow("naglowek w miejscu") << 10.f << false;
    }
    void naglowekNaKoncuStrony()
    {
        QFETCH(float, y);
        QFETCH(bool, stopka);
        // Writes thirty lines with automatic paging and returns the number of pages. The layout
        // callback runs after Start and before the first line, so it applies from page 1 on.
        auto strony = [](const std::function<void(TMWPrintObject&)>& uklad) {
            auto p = Silnik();
            // QVERIFY contains a plain return and cannot stand in a lambda that returns a number.
            p->Start();
            p->SetAutoPaging(true);
            p->SetDetailTopBottom(20, 60);
            uklad(*p);
            for (int i = 0; i < 30; ++i) p->WriteLine(20, -1, QStringLiteral("Wiersz %1").arg(i));
            const int n = p->TotalPages();
            p->Abort();
            return n;
        };
        const int bez = strony([](TMWPrintObject&) {});
        const int z = strony([&](TMWPrintObject& p) {
            if (stopka)
                p.SetFooterInfo(1, y, QStringLiteral("Stopka"), 0, TMWFontInfo{});
            else
                p.SetHeaderInfo(1, y, QStringLiteral("Nagłówek"), 0, TMWFontInfo{});
        });
        // Without a page end among the thirty lines the header or footer would not be tried there,
        // and equal counts would prove nothing.
        QVERIFY(bez > 1);
        QCOMPARE(z, bez);
    }

    void styleIPioraZapisane()
    {
        auto p = Silnik();
        QVERIFY(p->Start());
        p->SetPenStyle(TPenStyle::psDot);
        p->SetPenMode(TPenMode::pmXor);
        p->SetBrushStyle(TBrushStyle::bsCross);
        const TMWPageList* s = p->Pages()->Get(1);
        // Takes the first command of its kind on the page, so one recorded earlier with another
        // value would fail the test.
        QCOMPARE(Rodzaju(s, CommandSet::commPStyle).value(0)->value, int(TPenStyle::psDot));
        QCOMPARE(Rodzaju(s, CommandSet::commPMode).value(0)->value, int(TPenMode::pmXor));
        QCOMPARE(Rodzaju(s, CommandSet::commBrushStyle).value(0)->value, int(TBrushStyle::bsCross));
        QCOMPARE(p->GetPenStyle(), TPenStyle::psDot);
        QCOMPARE(p->GetPenMode(), TPenMode::pmXor);
        QCOMPARE(p->GetBrushStyle(), TBrushStyle::bsCross);
        p->Abort();
    }

    void miary()
    {
        auto p = Silnik();
        QVERIFY(p->Start());
        // Starting from -1 shows whether GetGutter writes its results: untouched values would add
        // up to -4.
        int g = -1, d = -1, l = -1, r = -1;
        p->GetGutter(g, d, l, r);
        QCOMPARE(g + d + l + r, 0);  // the preview has no gutters
        const int lh = p->GetLineHeightPixels();
        QVERIFY(lh > 0);
        // An A4 page of 11.7 inches is 1123 pixels high; the integer division drops a partly
        // fitting line.
        QCOMPARE(p->GetLinesPerPage(), int(96 * 11.7f) / lh);
        p->SetDetailTopBottom(20, 120);
        // From 20 to 120 mm is 100 mm, or 377 pixels.
        QCOMPARE(p->GetLinesInDetailArea(), int(96 * 100 / 25.4f) / lh);
        p->SetMargins(10, 280, 20, 190);
        // The margins are top, bottom, left and right, so the width is 190 - 20 = 170 mm, or 642
        // pixels, divided by the width of a "B".
        QCOMPARE(p->GetColumnsPerLine(), int(96 * 170 / 25.4f) / p->GetTextWidth("B"));
        p->Abort();
    }

    void ustawieniaDrukarkiBezDrukarki()
    {
        // An installed printer could supply its own settings, so the test makes sense without one
        // only.
        if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("a printer is installed here");
        TMWPrintObject p;
        // The four calls below have no printer to work with and must leave these two settings as
        // they are.
        p.PaperSize = PaperSizes::PAPER_A5;
        p.Orientation = TPrinterOrientation::poLandscape;
        p.ReadPrinterSpecs(false);
        p.GetPrinterSpecs();
        p.WritePrinterSpecs(true);
        p.SetPrinterSpecs();
        QCOMPARE(p.PaperSize, PaperSizes::PAPER_A5);
        QCOMPARE(p.Orientation, TPrinterOrientation::poLandscape);
    }
};

// Supplies main and runs the slots. The moc include after it is needed because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestUkladWydruku)
#include "tst_uklad_wydruku.moc"
