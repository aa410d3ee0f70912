// The preview window through its entry routine (zoom steps, keys, pages,
// closing) and the invoice preview output on a fixture and a shipped form.
#include "Zrzuty.h"
#include "DokumentPodgladu.h"
#include "PierwszaStrona.h"
#include "PodgladFakt.h"
#include "Podglad.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// A job of `strony` pages with one text each, in millimetres.
void Zadanie(TMWPrintObject& p, int strony)
{
    // Must be off before Start, which would otherwise open the progress window.
    p.ShowProgress = false;
    // A failure here leaves only this helper; the calling test goes on.
    QVERIFY(p.Start());
    for (int i = 1; i <= strony; ++i) {
        // Start has already opened the first page, so three pages need just two calls of NewPage.
        if (i > 1) p.NewPage();
        p.WriteLine(20, 20, QStringLiteral("Strona %1").arg(i));
    }
}

// The cast is unchecked: these helpers are for handlers that receive the preview window and no
// other dialog.
TPreviewForm& F(QDialog& d) { return static_cast<TPreviewForm&>(d); }
int Krok(QDialog& d) { return d.findChild<QComboBox*>("ZoomFactor")->currentIndex(); }

}  // namespace

// The preview tests share one order: create the message substitute, record a job, register a
// handler with ObsluzOkno, then end the job. Ending it opens the window and runs the handler while
// the window is open, so the handler must be registered before. `k` is declared before `p` and
// therefore outlives the print object. Each test builds its own pair, so no state passes from one
// to the next.
class TestOknoPodgladu : public QObject {
    Q_OBJECT

private slots:
    void wygladOkna()
    {
        PodstawioneKomunikaty k;
        auto p = UtworzPodgladGlowny();
        Zadanie(*p, 1);
        // Set at the handler's end. A failed check inside the lambda leaves only the lambda, and a
        // handler that never ran would fail nothing, so the test verifies this flag after Quit.
        bool sprawdzone = false;
        k->ObsluzOkno([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Wydruk"));
            QVERIFY(d.windowState() & Qt::WindowMaximized);
            QCOMPARE(d.findChild<QPushButton*>("CloseBtn")->text(), QStringLiteral("&Zamknij"));
            QCOMPARE(d.findChild<QPushButton*>("PrintBtn")->isVisible(), false);
            auto* zoom = d.findChild<QComboBox*>("ZoomFactor");
            QCOMPARE(zoom->count(), 5);
            QCOMPARE(zoom->itemText(0), QStringLiteral("60 %"));
            QCOMPARE(zoom->currentText(), QStringLiteral("100 %"));
            // the system's engines keep Tag 0: no page navigation
            QCOMPARE(d.findChild<QToolButton*>("NextPage")->isVisible(), false);
            QCOMPARE(d.findChild<QLineEdit*>("PgNumb")->isVisible(), false);
            QCOMPARE(F(d).GetPageNumber(), 1);
            // 96 * 8.3 = 796.8, cut to 796 and not rounded; the zoomed widths in the next test are
            // rounded instead.
            QCOMPARE(F(d).GetWidth(), int(96 * 8.3f));
            sprawdzone = true;
        });
        // The spy has to exist before Quit, because the signal comes while Quit runs. Closing the
        // window without printing still ends the job once, with PrintingOK false and the form
        // gone.
        QSignalSpy koniec(p.get(), &TMWPrintObject::PrintDone);
        p->Quit();
        QVERIFY(sprawdzone);
        QCOMPARE(koniec.count(), 1);
        QCOMPARE(p->PrintingOK(), false);
        QVERIFY(p->PreviewForm() == nullptr);
    }

    // Walks the five zoom steps from 100 % (index 4) down to 60 % (index 0), then tries the list
    // and the scrolling keys in the same window. The order matters, as each part starts from the
    // zoom and scroll position the one before it left.
    void krokiSkaliKlawiszami()
    {
        PodstawioneKomunikaty k;
        auto p = UtworzPodgladGlowny();
        Zadanie(*p, 1);
        bool zamkniete = false;
        k->ObsluzOkno([&](QDialog& d) {
            // Measures the page image, not the window, so it shows whether a zoom step really
            // redrew the page.
            auto szer = [&] { return F(d).GetCurrentPage().width(); };
            const int pelna = szer();
            QTest::keyClick(&d, Qt::Key_Plus);  // at 100 %: nothing
            QCOMPARE(Krok(d), 4);
            QCOMPARE(szer(), pelna);
            // The page widths for steps 3 to 0: 96 * 8.3 = 796.8 times the factor, rounded, gives
            // 749, 622, 510 and 414 pixels. The factors differ from the percentages in the list:
            // the "60 %" step draws at 0.52.
            const int oczekiwane[] = {int(std::lround(0.94f * 96 * 8.3f)), int(std::lround(0.78f * 96 * 8.3f)),
                                      int(std::lround(0.64f * 96 * 8.3f)), int(std::lround(0.52f * 96 * 8.3f))};
            // `i` is the step expected after the key, while the widths are stored widest first,
            // hence 3 - i: the first key press leads to step 3 and 749 pixels.
            for (int i = 3; i >= 0; --i) {
                QTest::keyClick(&d, Qt::Key_Minus);
                QCOMPARE(Krok(d), i);
                QCOMPARE(szer(), oczekiwane[3 - i]);
                QCOMPARE(p->GetScale(), TMWPrintObject::ZoomFactor(i));
            }
            QTest::keyClick(&d, Qt::Key_Minus);  // at 60 %: nothing
            QCOMPARE(Krok(d), 0);
            // keys reach the form first, also from a child with focus
            QTest::keyClick(d.findChild<QComboBox*>("ZoomFactor"), Qt::Key_Plus);
            QCOMPARE(Krok(d), 1);
            // the list itself
            auto* zoom = d.findChild<QComboBox*>("ZoomFactor");
            zoom->setCurrentIndex(4);
            // setCurrentIndex doesn't emit `activated`, which Qt sends only for a user's choice,
            // so the signal is sent by hand.
            emit zoom->activated(4);
            QCOMPARE(szer(), pelna);
            // arrows scroll by 10 pixels
            d.resize(800, 400);
            // Lets the new size take effect, so that the scroll bar's range is up to date when it
            // is read.
            QCoreApplication::processEvents();
            QScrollBar* pion = d.findChild<QScrollArea*>("PreviewPane")->verticalScrollBar();
            // The range must exceed two steps of 10, or the second key press would stop at the end
            // and 20 would not be reached.
            QVERIFY(pion->maximum() > 20);
            QTest::keyClick(&d, Qt::Key_Down);
            QTest::keyClick(&d, Qt::Key_Down);
            QCOMPARE(pion->value(), 20);
            QTest::keyClick(&d, Qt::Key_Up);
            QCOMPARE(pion->value(), 10);
            QTest::keyClick(&d, Qt::Key_Up);
            QCOMPARE(pion->value(), 0);
            QTest::keyClick(&d, Qt::Key_Escape);
            // Read while still inside the handler: Escape alone must have hidden the window,
            // before the handler returns.
            zamkniete = !d.isVisible();
        });
        p->Quit();
        QVERIFY(zamkniete);
    }

    void strony_data()
    {
        QTest::addColumn<QString>("wpis");
        QTest::addColumn<int>("strona");
        // The entry is made while page 3 of 3 is shown. Numbers outside the range go to the
        // nearest page: "0" to 1 and "9" to 3. An empty field goes to page 1 and doesn't keep the
        // current page.
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("ponad") << "9" << 3;
        QTest::newRow("pusty") << "" << 1;
        QTest::newRow("druga") << "2" << 2;
    }
    void strony()
    {
        QFETCH(QString, wpis);
        QFETCH(int, strona);
        PodstawioneKomunikaty k;
        auto p = UtworzPodgladGlowny();
        // Set before the window opens. With the default 0 the page buttons and the number field
        // stay hidden.
        p->Tag = 1;  // navigation shown
        Zadanie(*p, 3);
        k->ObsluzOkno([&](QDialog& d) {
            auto* nast = d.findChild<QToolButton*>("NextPage");
            auto* pierw = d.findChild<QToolButton*>("FirstPage");
            QVERIFY(nast->isVisible());
            QCOMPARE(d.findChild<QToolButton*>("LastPage")->toolTip(), QStringLiteral("Ostatnia strona (3)"));
            QCOMPARE(pierw->isEnabled(), false);
            QCOMPARE(nast->isEnabled(), true);
            QTest::keyClick(&d, Qt::Key_PageUp);  // forward
            QCOMPARE(F(d).GetPageNumber(), 2);
            QTest::keyClick(&d, Qt::Key_PageDown);
            QCOMPARE(F(d).GetPageNumber(), 1);
            d.findChild<QToolButton*>("LastPage")->click();
            QCOMPARE(F(d).GetPageNumber(), 3);
            QCOMPARE(nast->isEnabled(), false);
            QCOMPARE(pierw->isEnabled(), true);
            auto* pole = d.findChild<QLineEdit*>("PgNumb");
            pole->setText(wpis);
            // setText doesn't emit `editingFinished`, so the end of typing is signalled by hand.
            // The field must then show the page really reached, not the text typed: after "9" it
            // reads "3".
            emit pole->editingFinished();
            QCOMPARE(F(d).GetPageNumber(), strona);
            QCOMPARE(pole->text(), QString::number(strona));
            // a letter is dropped
            pole->setFocus();
            // A real key event, as setText would bypass the field's filtering of typed characters.
            QTest::keyClick(pole, Qt::Key_A);
            QCOMPARE(pole->text(), QString::number(strona));
            // the page shows its own text
            QVERIFY(!Zaczernione(F(d).GetCurrentPage()).isEmpty());
        });
        p->Quit();
    }

    void oknoPostepu_data()
    {
        QTest::addColumn<bool>("przerwij");
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<bool>("przerwane");
        // The columns are: button shown, answer given to the question, job cancelled. In the last
        // row nothing is clicked, so its answer 0 is not used.
        QTest::newRow("tak") << true << WynikTak << true;
        QTest::newRow("nie") << true << WynikNie << false;
        QTest::newRow("bez przycisku") << false << 0 << false;
    }
    void oknoPostepu()
    {
        QFETCH(bool, przerwij);
        QFETCH(int, odpowiedz);
        QFETCH(bool, przerwane);
        PodstawioneKomunikaty k;
        auto p = UtworzPodgladGlowny();
        // Set before Start, since the progress window is created there.
        p->ShowCancelBtn = przerwij;
        QSignalSpy anulowanie(p.get(), &TMWPrintObject::OnCancel);
        QVERIFY(p->Start());
        TPrintBarForm* okno = p->ProgressForm();
        QVERIFY(okno && okno->isVisible());
        QCOMPARE(okno->size(), QSize(287, 87));
        QCOMPARE(okno->findChild<QLabel*>("PrintCaption")->text(), QStringLiteral("Przygotowanie wydruku"));
        auto* pasek = okno->findChild<QProgressBar*>("PrintBar");
        QCOMPARE(pasek->value(), 0);
        p->Increment();
        // 1 + 200 would be 201, so the bar stops at 100. UpdateBar sets the value itself and can
        // move the bar back, as from 100 to 40 below.
        p->IncBar(200);  // never above the maximum
        QCOMPARE(pasek->value(), 100);
        p->UpdateBar(40);
        QCOMPARE(pasek->value(), 40);
        auto* przycisk = okno->findChild<QPushButton*>("CancelBtn");
        QCOMPARE(przycisk->isVisible(), przerwij);
        if (przerwij) {
            // The answer is prepared before the click, because the question is asked and answered
            // while click() runs.
            k->Odpowiedz(odpowiedz);
            przycisk->click();
            QCOMPARE(k->wywolania().size(), 1);
            QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Przerwać drukowanie ?."));
            // The progress window stays open whichever answer is given, also after a confirmed
            // cancel; Quit is what removes it.
            QVERIFY(okno->isVisible());
        }
        QCOMPARE(p->PrintingOK(), !przerwane);
        QCOMPARE(anulowanie.count(), przerwane ? 1 : 0);
        // a cancelled recording draws nothing more
        const int przed = p->Pages()->Get(1)->GetCount();
        p->WriteLine(10, 10, "x");
        QCOMPARE(p->Pages()->Get(1)->GetCount(), przed + (przerwane ? 0 : 2));
        p->Quit();
        QVERIFY(p->ProgressForm() == nullptr);
    }

    // The printing pass replays every page on the printer (a PDF file here).
    void przebiegDrukowania()
    {
        PodstawioneKomunikaty k;
        Dokument d;
        auto p = UtworzPodgladGlowny();
        Zadanie(*p, 3);
        // The four spies are made before the pass. Each signal must come once for the whole pass,
        // not once for each of the three pages.
        QSignalSpy przed(p.get(), &TMWPrintObject::BeforePrint), po(p.get(), &TMWPrintObject::AfterPrint),
            pierwsza(p.get(), &TMWPrintObject::OnFirstPage), ostatnia(p.get(), &TMWPrintObject::OnLastPage);
        const QString plik = Q(d.kat / "wydruk.pdf");
        bool wydrukowane = false;
        // Printing starts from inside the handler, so the pass runs with the preview window still
        // open and its pages already recorded.
        k->ObsluzOkno([&](QDialog& okno) {
            QPrinter drukarka(QPrinter::HighResolution);
            // PDF output goes to a file in the test's temporary folder and needs no printer on the
            // machine.
            drukarka.setOutputFormat(QPrinter::PdfFormat);
            drukarka.setOutputFileName(plik);
            wydrukowane = p->PrintPass(drukarka);
            // the preview goes on afterwards
            QCOMPARE(p->GetScale(), 1.f);
            // Page 2 is drawn again on the screen after the pass, which shows that the job's
            // target and scale were given back to the preview.
            F(okno).ShowPage(2);
            QVERIFY(!Zaczernione(F(okno).GetCurrentPage()).isEmpty());
        });
        p->Quit();
        QVERIFY(wydrukowane);
        QCOMPARE(przed.count(), 1);
        QCOMPARE(po.count(), 1);
        QCOMPARE(pierwsza.count(), 1);
        QCOMPARE(ostatnia.count(), 1);
        QFile f(plik);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        // The page tree of a PDF file holds its number of pages, so this proves that all three
        // were written.
        QVERIFY(pdf.contains("/Count 3"));
    }

    // With navigation shown but only one page, every page button is disabled and the forward key
    // must not leave page 1.
    void jednaStronaBezNawigacji()
    {
        PodstawioneKomunikaty k;
        auto p = UtworzPodgladGlowny();
        p->Tag = 1;
        Zadanie(*p, 1);
        k->ObsluzOkno([&](QDialog& d) {
            for (const char* n : {"FirstPage", "PrevPage", "NextPage", "LastPage"})
                QVERIFY2(!d.findChild<QToolButton*>(n)->isEnabled(), n);
            QTest::keyClick(&d, Qt::Key_PageUp);
            QCOMPARE(F(d).GetPageNumber(), 1);
        });
        p->Quit();
    }

    // The interpreter's preview output: what it records for a fixture template.
    void poleceniaSzablonuWzorcowego()
    {
        PodstawioneKomunikaty k;
        Dokument d;
        d.Pozycje({Towar("Papier", 1, "10.00")});
        // The interpreter turns template units into whole millimetres and adds 5 mm: x 600 gives
        // 25 + 5 = 30, and 1200 gives 51 + 5 = 56. The document's own margins are 0, so nothing
        // else shifts the expected positions.
        const QString wzor = d.Szablon({"PRT", "TEX,600,1200,3000,1500,ARI,BOL,10,RED,\"Faktura\"",
                                        "TXP,600,1500,2400,1600,TIM,ITA,9,BLK,\"Razem\"",
                                        "LIN,0,0,4500,1500,SOL,3,BLK", "REC,600,600,1200,900,DAS,0,BLK"});
        auto p = UtworzPodgladGlowny();
        p->ShowProgress = false;
        QStringList polecenia;
        QString tytul;
        // The results are only copied here and compared after PodgladFakt returns, where a failed
        // comparison ends the test itself and not just the lambda.
        k->ObsluzOkno([&](QDialog&) {
            polecenia = Polecenia(p->Pages()->Get(1));
            tytul = p->Title;
            QCOMPARE(p->TotalPages(), 1);
        });
        PodgladFakt(*p, d.dok, wzor);
        QCOMPARE(k->okna(), QStringList{"TPreviewForm"});
        QCOMPARE(tytul, QStringLiteral("Ridoziz"));
        // "Razem" ends at x2: 5 + mm(2400) = 107 mm less its width
        auto razem = polecenia.filter("\"Razem\"");
        QCOMPARE(razem.size(), 1);
        // Takes the second word of "TEXT x,y ..." and its part before the comma. The start depends
        // on the width of the text in the installed font, so it is checked against a range.
        const double x = razem[0].section(' ', 1, 1).section(',', 0, 0).toDouble();
        QVERIFY2(x > 90 && x < 105, qPrintable(razem[0]));
        // The measured position is replaced by a fixed mark, so that the whole list can be
        // compared exactly on systems with different fonts.
        polecenia.replace(polecenia.indexOf(razem[0]), "TEXT <x>,69.00 \"Razem\"");
        // The order is part of the test. A font changes one property at a time: from Arial/10/1 to
        // the name Times New Roman, then style 2, then size 9. The rectangle becomes four lines,
        // run from its top left corner through the right side back to the start. Template widths 3
        // and 0 are both recorded as w1.
        const QStringList oczekiwane = {
            "AUTOPAGE OFF",
            "FONT Arial/10/0", "FONT Arial/10/1", "FONT Arial/10/1",
            "SETY 56.00", "TEXT 30.00,56.00 \"Faktura\"",
            "FONT Times New Roman/10/1", "FONT Times New Roman/10/2", "FONT Times New Roman/9/2",
            "FONT Times New Roman/9/2", "FONT Times New Roman/9/2", "FONT Times New Roman/9/2",
            "SETY 69.00", "TEXT <x>,69.00 \"Razem\"",
            "LINE 5.00,5.00-195.00,69.00 w1",
            "LINE 30.00,30.00-56.00,30.00 w1", "LINE 56.00,30.00-56.00,43.00 w1",
            "LINE 56.00,43.00-30.00,43.00 w1", "LINE 30.00,43.00-30.00,30.00 w1",
        };
        // Runs to the longer list. `value` gives an empty string past the end, so a missing or an
        // extra command fails as a mismatch and never reads outside a list.
        for (int i = 0; i < std::max(polecenia.size(), oczekiwane.size()); ++i)
            QCOMPARE(polecenia.value(i), oczekiwane.value(i));
    }

    void szablonIglowyBezPodgladu()
    {
        PodstawioneKomunikaty k;
        Dokument d;
        // The file name is what matters: the template's lines are ordinary, yet no window may open
        // and the job must not count as printed.
        const QString wzor = d.Szablon({"PRT", "TEX,0,0,100,100,ARI,NOR,8,BLK,\"x\""}, "Faktura igłowa.fkt");
        auto p = UtworzPodgladGlowny();
        PodgladFakt(*p, d.dok, wzor);
        QVERIFY(k->okna().isEmpty());
        QCOMPARE(p->PrintingOK(), false);
    }

    void bladPrzebieguZamykaZadanie()
    {
        PodstawioneKomunikaty k;
        Dokument d;
        // "abc" stands where a coordinate is needed, so the run fails while the template is being
        // read.
        const QString wzor = d.Szablon({"PRT", "TEX,abc,0,100,100,ARI,NOR,8,BLK,\"x\""});
        auto p = UtworzPodgladGlowny();
        p->ShowProgress = false;
        QSignalSpy koniec(p.get(), &TMWPrintObject::PrintDone);
        PodgladFakt(*p, d.dok, wzor);
        // A failed run must still close the job: PrintDone comes once, PrintingOK is false and the
        // user gets a single error box.
        QCOMPARE(koniec.count(), 1);
        QCOMPARE(p->PrintingOK(), false);
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].flagi, FlagiBledu);
    }

    // Pictures of the progress window with "Przerwij" and of a three-page
    // preview at 60 % with its page buttons, for a person to look at.
    void zrzutyOkien()
    {
        PodstawioneKomunikaty k;
        auto p = UtworzPodgladGlowny();
        p->ShowCancelBtn = true;
        p->Tag = 1;
        // The job is recorded by hand, as Zadanie switches off the progress window needed for the
        // first picture.
        QVERIFY(p->Start());
        TPrintBarForm* postep = p->ProgressForm();
        QVERIFY(postep);
        p->UpdateBar(40);
        // Taken before Quit, which removes the progress window.
        QVERIFY(postep->grab().save(SciezkaZrzutu(QStringLiteral("podglad-postep.png"))));
        for (int i = 1; i <= 3; ++i) {
            if (i > 1) p->NewPage();
            p->SetFontSize(14);
            p->WriteLine(20, 20, QStringLiteral("Strona %1 z 3 — zażółć gęślą jaźń").arg(i));
            p->DrawBox(20, 30, 190, 60, 1);
        }
        k->ObsluzOkno([&](QDialog& d) {
            d.resize(900, 700);
            d.show();
            auto* skala = d.findChild<QComboBox*>("ZoomFactor");
            skala->setCurrentIndex(0);
            // Changing the list's index from code doesn't signal a choice, so the new zoom is
            // applied by a direct call.
            F(d).ApplyZoom();
            F(d).ShowPage(2);
            // Pending layout and paint events are handled first, so the picture shows the new
            // size, zoom and page.
            QCoreApplication::processEvents();
            QVERIFY(d.grab().save(SciezkaZrzutu(QStringLiteral("podglad-60-strona2.png"))));
        });
        p->Quit();
    }

    // The shipped invoice with three lines, as the preview shows it.
    void fakturaZeSzablonuDostarczonego()
    {
        PodstawioneKomunikaty k;
        Dokument d;
        TUstawienia& u = d.dok.Ustawienia;
        // Unlike the fixture's zero margins, 5 mm is set on both sides; the position of the
        // seller's box checked below depends on it.
        u.Lokalne.MarginesGorny = 5;
        u.Lokalne.MarginesLewy = 5;
        u.Sprzedawca.NazwaSprzedawcy1 = "Velmora Handel Sp. z o.o.";
        u.Sprzedawca.AdresSprzedawcy = "ul. Długa 15, 60-100 Poznań";
        u.Sprzedawca.NIPSprzedawcy = "5260001246";
        u.Sprzedawca.Bank = "PKO BP#O/Poznań";
        u.Sprzedawca.Konto = "12 1020 4027 0000 1102 0000 0001";
        d.dok.edtNazwa1 = "Przedsiębiorstwo Handlowe";
        d.dok.edtAdres = "ul. Szeroka 1, 00-950 Warszawa";
        d.dok.edtNIP = "1234563218";
        d.dok.cbPlatnosc = "przelewem";
        d.dok.rxseDni = 14;
        d.dok.DatadoNumer = QDate(2024, 3, 5);
        d.dok.NumerDokumentu = 17;
        d.dok.Oryginal_Kopia = "**** Oryginał ****";
        // The last line has the VAT rate 8 and the others 23, so the invoice covers two rates.
        d.Pozycje({Towar("Papier ksero A4", 10, "14.50"), Towar("Długopis niebieski", 25, "1.20"),
                   Towar("Segregator A4/75", 4, "8.90", "8")});
        auto p = UtworzPodgladGlowny();
        // PokazPierwszaStrone takes the commands and the page image before it calls the second
        // lambda, so resizing the window there changes only the window's picture.
        const auto [polecenia, strona] = PokazPierwszaStrone(
            k, *p, [&] { PodgladFakt(*p, d.dok, QDir(QStringLiteral(TESSAVO_FORMULARZE)).filePath("Faktura.fkt")); },
            [](QDialog& okno) {
                okno.resize(1000, 1200);
                QCoreApplication::processEvents();
                okno.grab().save(SciezkaZrzutu(QStringLiteral("podglad-okno.png")));
            });
        QCOMPARE(k->okna(), QStringList{"TPreviewForm"});
        // The message is read only when there is one, since index 0 of an empty list is out of
        // range.
        QVERIFY2(k->wywolania().isEmpty(), k->wywolania().isEmpty() ? "" : qPrintable(k->wywolania()[0].tekst));
        QVERIFY(!strona.isNull());
        QVERIFY(strona.save(SciezkaZrzutu(QStringLiteral("podglad-faktura.png"))));
        // The quotes are part of the search: filter matches parts of a string, and with them the
        // whole text of a TEXT command has to agree.
        for (const char* t : {"\"SPRZEDAWCA\"", "\"NABYWCA\"", "\"Papier ksero A4\"", "\"Długopis niebieski\"",
                              "\"Segregator A4/75\"", "\"Velmora Handel Sp. z o.o.\""})
            QVERIFY2(!polecenia.filter(QString::fromUtf8(t)).isEmpty(), t);
        // the seller's box from its template corner: 5 mm + mm(0) + 5 mm margin, mm(480) + 10 mm
        QVERIFY2(polecenia.contains("LINE 10.00,30.00-103.00,30.00 w1"), qPrintable(polecenia.filter("LINE").join('\n')));
        // one page, nothing credit- or QR-related
        QCOMPARE(p->TotalPages(), 0 + 1);
        // The fixture switches the logo and the QR code off, so a picture command here would come
        // from somewhere else in the form.
        QCOMPARE(polecenia.filter("GRAPHIC").size(), 0);
    }
};

QTEST_MAIN(TestOknoPodgladu)
#include "tst_okno_podgladu.moc"
