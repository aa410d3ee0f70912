// The engine's recording pass and page store, and the replay of a page on the
// preview image at each zoom step.
#include "DokumentPodgladu.h"
#include "Podglad.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

// Checks a print object in two stages: calls made between Start and Abort or Quit are stored as
// commands on numbered pages, and Quit then replays those pages in a preview window. The recording
// tests read the stored commands back through Pages(), so they look before Abort, which drops the
// store. The replay tests register a window handler before calling Quit, copy the page image out
// of the open window and measure its dark pixels. Slots ending in _data supply the rows for the
// slot of the same name, and MeasureType is declared to the meta-type system because it is one of
// their column types.
Q_DECLARE_METATYPE(MeasureType)

class TestStronyWydruku : public QObject {
    Q_OBJECT

private slots:
    void wartosciKonstruktora()
    {
        TMWPrintObject p;
        QCOMPARE(p.AutomaticPaging, false);
        QCOMPARE(p.Preview, false);
        QCOMPARE(p.ShowProgress, true);
        QCOMPARE(p.ShowPrintDialog, true);
        QCOMPARE(p.Orientation, TPrinterOrientation::poPortrait);
        QCOMPARE(p.ShowTotalPages, true);
        QCOMPARE(p.PrintPageNumbers, false);
        QCOMPARE(p.ProgressBarMax, 100);
        QCOMPARE(p.ProgressBarInc, 1);
        QCOMPARE(p.Transparent, false);
        QCOMPARE(p.StartPercent, Percentages::P6_Full);
        QCOMPARE(p.PaperSize, PaperSizes::PAPER_LETTER);
        QCOMPARE(p.ShowCancelBtn, false);
        QCOMPARE(p.Measurement, MeasureType::mtInches);
        QCOMPARE(p.AutoPageFeed, true);
        // SetVersion leaves the version text unchanged, and without a job the page number is -1
        // rather than 0.
        p.SetVersion("x");
        QCOMPARE(p.Version(), QStringLiteral("Version 3.3"));
        QCOMPARE(p.GetPageNumber(), -1);

        // The factory's object differs from a plain one in preview, transparency, unit and paper:
        // millimetres on A4 instead of inches on Letter. Tests that use it must therefore
        // calculate with a page 8.3 inches wide, not 8.5.
        const auto g = UtworzPodgladGlowny();
        QCOMPARE(g->Preview, true);
        QCOMPARE(g->Transparent, true);
        QCOMPARE(g->Measurement, MeasureType::mtMM);
        QCOMPARE(g->AutomaticPaging, false);
        QCOMPARE(g->PaperSize, PaperSizes::PAPER_A4);
        QCOMPARE(g->StartPercent, Percentages::P6_Full);
    }

    void tabelaPapieru()
    {
        QCOMPARE(PaperInfoOf(PaperSizes::PAPER_A4).code, 9);
        QCOMPARE(PaperInfoOf(PaperSizes::PAPER_A4).widthInches, 8.3f);
        // The envelope codes do not follow the order of the names: C5 has 28, below C3 with 29 and
        // C4 with 30. A table filled by counting upwards would fail here.
        QCOMPARE(PaperInfoOf(PaperSizes::PAPER_ENV_C3).code, 29);
        QCOMPARE(PaperInfoOf(PaperSizes::PAPER_ENV_C4).code, 30);
        QCOMPARE(PaperInfoOf(PaperSizes::PAPER_ENV_C5).code, 28);
        QCOMPARE(PaperInfoOf(PaperSizes::PAPER_ENV_PERSONAL).code, 38);
        // The Liberation families have the same character widths as the fonts they replace, so
        // text measured with them keeps its width and its line breaks.
        QCOMPARE(MappedFontFamily("Arial"), QStringLiteral("Liberation Sans"));
        QCOMPARE(MappedFontFamily("Times New Roman"), QStringLiteral("Liberation Serif"));
        QCOMPARE(MappedFontFamily("Courier New"), QStringLiteral("Liberation Mono"));
    }

    // Pages and commands are both counted from 1, and an index outside the range gives null
    // instead of failing.
    void magazynStron()
    {
        TMWPages s;
        s.StoreText(1, 1, "przed", Qt::white);  // no page yet
        QCOMPARE(s.GetCount(), 0);
        // The new page command opens a page but is not itself stored on it: page 1 ends up with
        // two commands, the text and the new line.
        s.StoreGeneral(CommandSet::commNewPage);
        s.StoreText(1, 2, "a", Qt::white);
        s.StoreGeneral(CommandSet::commNewLine);
        s.NewPage();
        s.StoreLine(0, 0, 1, 1, 1);
        QCOMPARE(s.GetCount(), 2);
        QCOMPARE(s.CurrentPage, 2);
        QCOMPARE(s.Get(1)->GetCount(), 2);
        QCOMPARE(s.Get(1)->Get(1)->sText, QStringLiteral("a"));
        QVERIFY(s.Get(1)->Get(3) == nullptr);
        QVERIFY(s.Get(3) == nullptr);
        QVERIFY(s.Get(0) == nullptr);
        QCOMPARE(s.CountCommands(), 0);  // empty range
        // CountCommands adds up only the pages from FirstPage to LastPage: two commands on page 1
        // and one on page 2 give 3. ClearAll must also reset this range, or it would point at
        // pages that are gone.
        s.FirstPage = 1, s.LastPage = 2;
        QCOMPARE(s.CountCommands(), 3);
        s.ClearAll();
        QCOMPARE(s.GetCount(), 0);
        QCOMPARE(s.CurrentPage, 0);
        QCOMPARE(s.LastPage, 0);
    }

    // Positions are stored in inches whatever the unit: 20 mm become 20 / 25.4 = 0.787, and 48
    // pixels at 96 per inch become 0.5. A negative x is a marker, not a distance, so it has to
    // pass through unconverted; -1 divided by 25.4 would no longer be recognised on replay.
    void pozycjaWJednostkach_data()
    {
        QTest::addColumn<MeasureType>("miara");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("calX");
        QTest::addColumn<float>("calY");
        QTest::newRow("mm") << MeasureType::mtMM << 20.f << 30.f << 20 / 25.4f << 30 / 25.4f;
        QTest::newRow("cale") << MeasureType::mtInches << 1.5f << 2.f << 1.5f << 2.f;
        QTest::newRow("piksele") << MeasureType::mtPixels << 48.f << 192.f << 0.5f << 2.f;
        QTest::newRow("x -1 zostaje") << MeasureType::mtMM << -1.f << 30.f << -1.f << 30 / 25.4f;
        QTest::newRow("x -5 zostaje") << MeasureType::mtMM << -5.f << 30.f << -5.f << 30 / 25.4f;
    }
    void pozycjaWJednostkach()
    {
        QFETCH(MeasureType, miara);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, calX);
        QFETCH(float, calY);
        TMWPrintObject p;
        p.ShowProgress = false;
        QVERIFY(p.Start());
        QCOMPARE(p.NormalPixelsPerInch(), 96);  // the pixel row assumes it
        p.SetMeasure(miara);
        p.WriteLine(x, y, "Tekst");
        const TMWPageList* s = p.Pages()->Get(1);
        const int n = s->GetCount();
        // A line written at a given y records two commands, first the vertical move and then the
        // text, so the last two entries are the ones to check. The move carries its target in
        // yBottom, while the text carries it in yTop.
        QVERIFY(n >= 2);
        QCOMPARE(s->Get(n - 1)->fCommand, CommandSet::commSetY);
        QCOMPARE(s->Get(n)->fCommand, CommandSet::commText);
        QCOMPARE(s->Get(n)->xTop, calX);
        QCOMPARE(s->Get(n)->yTop, calY);
        QCOMPARE(s->Get(n - 1)->yBottom, calY);
        // The position is reported in the caller's unit again, although the page holds inches.
        QCOMPARE(p.GetYPosition(), y);
        // Abort discards the recorded pages, so everything read through s has to come before it.
        p.Abort();
        QCOMPARE(p.PrintingOK(), false);
        QVERIFY(p.Pages() == nullptr);
    }

    // In y, -1 asks for the next line of the detail area and -2 stays on the current line; in x,
    // -1 continues after the previous text. Only the first line after the area is set lands on its
    // top without advancing: 20, then 20 + lh, then 20 + 2 * lh.
    void obszarSzczegolowINastepneLinie()
    {
        TMWPrintObject p;
        p.ShowProgress = false;
        p.Measurement = MeasureType::mtMM;
        QVERIFY(p.Start());
        p.SetDetailTopBottom(20, 250);
        p.WriteLine(10, -1, "pierwsza");
        QCOMPARE(p.GetYPosition(), 20.f);  // the first line at the top
        const float lh = p.GetLineHeightMM();
        QVERIFY(lh > 0);
        p.WriteLine(-1, -2, "dalej");  // same line, right after the text
        QCOMPARE(p.GetYPosition(), 20.f);
        const TMWPageList* s = p.Pages()->Get(1);
        // The -1 is still in the recorded command, so where the text really starts is settled on
        // replay.
        QCOMPARE(s->Get(s->GetCount())->xTop, -1.f);
        p.WriteLine(10, -1, "druga");
        QCOMPARE(p.GetYPosition(), 20.f + lh);
        p.NextLine();
        QCOMPARE(s->Get(s->GetCount())->fCommand, CommandSet::commNewLine);
        QCOMPARE(p.GetYPosition(), 20.f + 2 * lh);
        p.NewPage();  // a break made while recording: one line below the top
        QCOMPARE(p.TotalPages(), 2);
        p.WriteLine(10, -1, "strona 2");
        QCOMPARE(p.GetYPosition(), 20.f + lh);
        QVERIFY(Polecenia(p.Pages()->Get(2)).contains("TEXT 10.00,24.23 \"strona 2\"") ||
                Polecenia(p.Pages()->Get(2)).filter("strona 2").size() == 1);
        p.Abort();
    }

    void stronicowanieAutomatyczne_data()
    {
        QTest::addColumn<bool>("automatycznie");
        QTest::addColumn<bool>("wiecejStron");
        QTest::newRow("wlaczone") << true << true;
        QTest::newRow("wylaczone") << false << false;
    }
    void stronicowanieAutomatyczne()
    {
        QFETCH(bool, automatycznie);
        QFETCH(bool, wiecejStron);
        TMWPrintObject p;
        p.ShowProgress = false;
        p.Measurement = MeasureType::mtMM;
        p.AutomaticPaging = automatycznie;
        QVERIFY(p.Start());
        p.SetDetailTopBottom(20, 60);
        // Thirty lines would fit the 40 mm between 20 and 60 only if each were under 1.4 mm high,
        // so the area overflows. With automatic paging off they all stay on one page.
        for (int i = 0; i < 30; ++i) p.WriteLine(10, -1, QString::number(i));
        QCOMPARE(p.TotalPages() > 1, wiecejStron);
        QCOMPARE(p.Pages()->GetCount(), p.TotalPages());
        p.Abort();
    }

    // Without Start there is no page store, and the writing calls must return without creating
    // one. The spy is attached before Quit so that it catches the signal.
    void pozaZadaniemNicSieNieDzieje()
    {
        TMWPrintObject p;
        QSignalSpy koniec(&p, &TMWPrintObject::PrintDone);
        p.WriteLine(10, 10, "x");
        p.DrawLine(0, 0, 10, 10, 1);
        p.NewPage();
        QVERIFY(p.Pages() == nullptr);
        p.Quit();  // no job: only the done event
        QCOMPARE(koniec.count(), 1);
        QCOMPARE(p.PrintingOK(), false);
    }

    // The aligned writers: the X each one records, in inches.
    void wyrownanie_data()
    {
        QTest::addColumn<int>("rodzaj");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("srodek") << 0 << "Abc";
        QTest::newRow("do X z prawej") << 1 << "Abc";
        QTest::newRow("srodek na X") << 2 << "Abc";
        QTest::newRow("przecinek") << 3 << "12.50";
        QTest::newRow("bez kropki") << 3 << "1250";
        QTest::newRow("wciecie") << 4 << "Abc";
    }
    void wyrownanie()
    {
        QFETCH(int, rodzaj);
        QFETCH(QString, tekst);
        TMWPrintObject p;
        p.ShowProgress = false;
        p.Measurement = MeasureType::mtMM;
        QVERIFY(p.Start());
        p.SetTab(5);
        p.SetIndent(12);
        // Widths are in pixels and depend on the installed font, so the expected positions are
        // built from a measured width instead of fixed numbers.
        const float w = float(p.GetTextWidth(tekst));
        // 100 mm are 9600 / 25.4 = 377.95 pixels, rounded to 378. The right-aligned and centred
        // writers start from this whole pixel, while the decimal and indented ones keep the exact
        // fraction of an inch.
        const int x100 = int(std::lround(96 * 100 / 25.4f));
        float oczekiwane = 0;
        switch (rodzaj) {
        // The paper is the default Letter, 816 pixels wide, and the halving is done in whole
        // pixels. For a text 25 pixels wide this gives (816 - 25) / 2 = 395, not 395.5.
        case 0: p.WriteLineCenter(30, tekst); oczekiwane = float((int(96 * 8.5f) - int(w)) / 2) / 96; break;
        case 1: p.WriteLineRightToX(100, 30, tekst); oczekiwane = (float(x100) - w) / 96; break;
        case 2: p.WriteLineCenterToX(100, 30, tekst); oczekiwane = (float(x100) - float(int(w) / 2)) / 96; break;
        case 3: {
            // The part before the point ends at X: in "12.50" the width of "12" is taken off.
            // Without a point nothing is taken off, so "1250" starts at X.
            const int k = tekst.indexOf('.');
            oczekiwane = 100 / 25.4f - (k < 0 ? 0.f : float(p.GetTextWidth(tekst.left(k))) / 96);
            p.WriteLineDecimal(100, 30, tekst);
            break;
        }
        case 4: p.WriteLineAlign(30, tekst, 4); oczekiwane = 12 / 25.4f; break;
        }
        const QStringList pol = Polecenia(p.Pages()->Get(1));
        const TMWPageList* s = p.Pages()->Get(1);
        const TMWPrintCommand* t = nullptr;
        for (int i = 1; i <= s->GetCount(); ++i)
            if (s->Get(i)->fCommand == CommandSet::commText) t = s->Get(i);
        QVERIFY(t);
        // The tolerance is about a twentieth of a pixel (1 / 96 = 0.0104 inch), so a result
        // rounded to the neighbouring pixel fails.
        QVERIFY2(std::fabs(t->xTop - oczekiwane) < 0.0005f, qPrintable(QString("%1 %2").arg(t->xTop).arg(oczekiwane)));
        QCOMPARE(t->yTop, 30 / 25.4f);
        QCOMPARE(p.GetTab(), 5.f);  // the tab in force is back
        p.Abort();
    }

    // A tab turns into two spaces, a lone CR or LF each breaks the line, and line ends at the
    // close of the text leave no empty lines. A word wider than the column is kept whole and runs
    // over the edge, not cut.
    void zawijanie_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<float>("szerokosc");
        QTest::addColumn<QStringList>("linie");
        QTest::newRow("tabulator") << "ab\tcd" << 200.f << QStringList{"ab  cd"};
        QTest::newRow("koncowe znaki konca linii") << "xyz\r\n\r\n" << 200.f << QStringList{"xyz"};
        QTest::newRow("CR i LF") << "a\rb\nc" << 200.f << QStringList{"a", "b", "c"};
        QTest::newRow("waskie") << "jeden dwa trzy" << 12.f << QStringList{"jeden", "dwa", "trzy"};
        QTest::newRow("bez odstepu") << "jedendwatrzy" << 5.f << QStringList{"jedendwatrzy"};
    }
    void zawijanie()
    {
        QFETCH(QString, tekst);
        QFETCH(float, szerokosc);
        QFETCH(QStringList, linie);
        TMWPrintObject p;
        p.ShowProgress = false;
        p.Measurement = MeasureType::mtMM;
        QVERIFY(p.Start());
        QStringList wynik;
        // The last two arguments are the left and right edges, not a start and a width, hence 10 +
        // szerokosc.
        p.WrapText(tekst, wynik, 10, 10 + szerokosc);
        QCOMPARE(wynik, linie);
        p.Abort();
    }

    // A right-aligned text is measured again on replay and ends 4 pixels
    // before the right margin.
    void tekstDoPrawegoMarginesu()
    {
        PodstawioneKomunikaty k;
        auto p = UtworzPodgladGlowny();
        p->ShowProgress = false;
        QVERIFY(p->Start());
        p->SetFontSize(20);
        p->WriteLineRight(30, "HHH");
        const TMWPageList* s = p->Pages()->Get(1);
        QCOMPARE(s->Get(s->GetCount() - 1)->fCommand, CommandSet::commWriteRight);
        QRect tekst;
        k->ObsluzOkno([&](QDialog& okno) { tekst = Zaczernione(static_cast<TPreviewForm&>(okno).GetCurrentPage()); });
        p->Quit();
        // The A4 page is int(796.8) = 796 pixels wide, so the text may end at 792 at the latest.
        // The further 4 pixels allow for the blank space at the right of the letter H.
        const int prawy = int(96 * 8.3f);
        QVERIFY2(tekst.right() <= prawy - 4 && tekst.right() >= prawy - 8, qPrintable(QString::number(tekst.right())));
        QVERIFY(tekst.top() >= int(96 * 30 / 25.4f));
    }

    // The pattern must hold exactly one whole-number placeholder, otherwise the result is empty,
    // even when the total is wanted. "%%" is a literal percent sign, so "%%d" has no placeholder
    // at all. The total is added after the whole formatted pattern, as in "[2   ] of 3", and an
    // oversized width is cut so that the text has 240 characters.
    void tekstNumeruStrony_data()
    {
        QTest::addColumn<QString>("wzor");
        QTest::addColumn<bool>("razem");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("z liczba stron") << "Strona %d" << true << "Strona 2 of 3";
        QTest::newRow("bez liczby stron") << "Strona %d" << false << "Strona 2";
        QTest::newRow("szerokosc") << "-%3d-" << false << "-  2-";
        QTest::newRow("bez miejsca na liczbe") << "Strona" << true << "";
        QTest::newRow("procent") << "100%% - %d" << false << "100% - 2";
        QTest::newRow("procent przed d") << "%%d" << false << "";
        QTest::newRow("dwie liczby") << "Strona %d z %d" << false << "";
        QTest::newRow("tekst zamiast liczby") << "Strona %s" << false << "";
        QTest::newRow("do lewej") << "[%-4d]" << true << "[2   ] of 3";
        QTest::newRow("wielka litera") << "Strona %D" << false << "Strona 2";
        QTest::newRow("szerokosc ponad tekst") << "%999999999d" << false << QString(239, ' ') + "2";
        QTest::newRow("procent na koncu") << "Strona %d %" << false << "";
    }
    void tekstNumeruStrony()
    {
        QFETCH(QString, wzor);
        QFETCH(bool, razem);
        QFETCH(QString, tekst);
        TMWPrintObject p;
        p.ShowProgress = false;
        QVERIFY(p.Start());
        // Start opens page 1, so two more breaks give the total of 3.
        p.NewPage();
        p.NewPage();
        p.SetPageNumberInfo(10, wzor, 0, razem, TMWFontInfo{});
        QCOMPARE(p.PageNumberText(2), tekst);
        p.Abort();
    }

    // Every page shows its own number and the final total, although all
    // were recorded before the total was known.
    void numerStronyPrzyOdtworzeniu()
    {
        PodstawioneKomunikaty k;
        auto p = UtworzPodgladGlowny();
        p->ShowProgress = false;
        p->PrintPageNumbers = true;
        QVERIFY(p->Start());
        TMWFontInfo f;
        f.size = 14;
        p->SetPageNumberInfo(270, "Strona %d", 0, true, f);
        p->SetHeaderDim(10, 10, 200, 30, true, 1);
        p->SetHeaderInfo(1, 15, "Naglowek", 1, f);
        p->SetHeaderInfo(11, 15, "pominiety", 1, f);
        // Twelve pages make the final total two digits long, so the text drawn on page 2 is
        // visibly wider than one with an outdated single-digit total.
        for (int i = 1; i < 12; ++i) p->NewPage();
        QCOMPARE(p->TotalPages(), 12);
        // as recorded on page 1, when the total was 1
        QVERIFY(Polecenia(p->Pages()->Get(1)).contains("TEXT 0.00,270.00 \"Strona 1 of 1\""));
        QCOMPARE(Polecenia(p->Pages()->Get(1)).filter("pominiety").size(), 0);
        QRect numer, naglowek;
        int wNumer = 0, wNaglowek = 0;
        k->ObsluzOkno([&](QDialog& okno) {
            auto& o = static_cast<TPreviewForm&>(okno);
            o.ShowPage(2);
            const QImage s = o.GetCurrentPage();
            // The strip starts at 265 mm, just above the number at 270, and its 60 pixels cover
            // about 16 mm, which keeps the header out of the measurement.
            numer = Zaczernione(s, QRect(0, int(96 * 265 / 25.4f), s.width(), 60));
            // inside the box's sides
            naglowek = Zaczernione(s, QRect(QPoint(int(96 * 12 / 25.4f), int(96 * 12 / 25.4f)),
                                            QPoint(int(96 * 198 / 25.4f), int(96 * 28 / 25.4f))));
            // The object's font is set to the one the header and number were given, because
            // GetTextWidth measures with the current font.
            p->SetFontInfo(f);
            wNumer = p->GetTextWidth("Strona 2 of 12");
            wNaglowek = p->GetTextWidth("Naglowek");
        });
        p->Quit();
        QVERIFY2(std::abs(numer.width() - wNumer) <= 3, qPrintable(QString("%1 %2").arg(numer.width()).arg(wNumer)));
        // the header line centred in its box (10 .. 200 mm)
        const int srodek = int(96 * 105 / 25.4f);
        QVERIFY2(std::abs(naglowek.center().x() - srodek) <= 3, qPrintable(QString::number(naglowek.center().x())));
        QVERIFY(std::abs(naglowek.width() - wNaglowek) <= 3);
    }

    // Replay of one recorded page on the preview image at every zoom step.
    void odtworzenieWSkalach_data()
    {
        QTest::addColumn<int>("krok");
        QTest::addColumn<float>("skala");
        QTest::newRow("60 %") << 0 << 0.52f;
        QTest::newRow("70 %") << 1 << 0.64f;
        QTest::newRow("80 %") << 2 << 0.78f;
        QTest::newRow("90 %") << 3 << 0.94f;
        QTest::newRow("100 %") << 4 << 1.00f;
    }
    void odtworzenieWSkalach()
    {
        QFETCH(int, krok);
        QFETCH(float, skala);
        PodstawioneKomunikaty k;
        auto p = UtworzPodgladGlowny();
        p->ShowProgress = false;
        p->StartPercent = Percentages(krok);
        QVERIFY(p->Start());
        p->DrawBox(10, 10, 110, 60, 1);
        p->SetFontName("Arial");
        p->SetFontSize(20);
        p->WriteLine(20, 30, "H");
        QImage strona;
        // The image is copied while the window is open; the handler only runs once Quit shows it.
        k->ObsluzOkno([&](QDialog& okno) { strona = static_cast<TPreviewForm&>(okno).GetCurrentPage(); });
        p->Quit();
        // With progress switched off, the preview is the only window the job opens.
        QCOMPARE(k->okna(), QStringList{"TPreviewForm"});
        QVERIFY(!strona.isNull());
        // the page: the paper's size at the zoom, rounded
        QCOMPARE(strona.width(), int(std::lround(skala * 96 * 8.3f)));
        QCOMPARE(strona.height(), int(std::lround(skala * 96 * 11.7f)));
        // Positions are cut down to whole pixels, unlike the page size, which is rounded. At 0.52,
        // 10 mm are 19.65 pixels and land on 19, while the page width of 414.3 becomes 414.
        auto px = [&](float mm) { return int(96.f * (mm / 25.4f) * skala); };
        // the box, drawn with the thinnest pen
        const QRect ramka = Zaczernione(strona, QRect(0, 0, px(115), px(25)));
        QCOMPARE(ramka.left(), px(10));
        QCOMPARE(ramka.top(), px(10));
        int grubosc = 0;
        // Counts dark pixels down one column across the top edge, from 2 above to 3 below. Exactly
        // one means the line neither vanishes nor thickens at any step.
        for (int y = px(10) - 2; y <= px(10) + 3; ++y) grubosc += qGray(strona.pixel(px(60), y)) < 128;
        QCOMPARE(grubosc, 1);
        // A strip one pixel wide from 55 to 65 mm meets nothing but the bottom edge at 60 mm.
        QCOMPARE(Zaczernione(strona, QRect(px(60), px(55), 1, px(10))).top(), px(60));
        // the text's top-left corner at the position, the font scaled with the page
        const QRect h = Zaczernione(strona, QRect(px(15), px(25), px(40), px(20)));
        QVERIFY2(h.left() >= px(20) && h.left() <= px(20) + 3, qPrintable(QString::number(h.left())));
        // The position is the top of the text line, not of the letter, so the H may begin lower by
        // the gap above capitals, which shrinks with the zoom.
        QVERIFY2(h.top() >= px(30) && h.top() <= px(30) + int(12 * skala), qPrintable(QString::number(h.top())));
        // 20 points are 26.7 pixels at 96 per inch, and 0.716 of that is 19. At 0.52 the H should
        // be about 9.9 pixels high, give or take 2.
        const int wysokosc100 = int(20 / 72.f * 96 * 0.716f);  // cap height of the sans font
        QVERIFY2(std::abs(h.height() - wysokosc100 * skala) <= 2, qPrintable(QString::number(h.height())));
    }
};

// The macro creates the application object before any slot runs, which fonts and dialogs need. The
// moc file is included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestStronyWydruku)
#include "tst_strony_wydruku.moc"
