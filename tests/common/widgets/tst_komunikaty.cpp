/*
 * Tests the program's message boxes, from the calls that ask for them down to the Qt window on
 * screen. Part of the tests put a recording service in place of the real one and compare text,
 * title, flags and result; others check how a flag number is turned into icon, buttons, default
 * and closing result, and then build real boxes from the same flags. The rest run the Qt service
 * itself to see which window owns a box and what the pointer looks like around it. The desktop
 * services are installed once before all tests, and a substituted service lasts only as long as
 * its object.
 */
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Liczniki.h"
#include "Log.h"
#include "NagrywaneKomunikaty.h"
#include "OknaKomunikatow.h"
#include "PowlokaPulpitu.h"
#include "UslugiPulpitu.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <future>
#include <thread>

// Lets the enum travel through QTest data columns, which hold their values as QVariant.
Q_DECLARE_METATYPE(OpisFlag::Ikona)

class TestKomunikaty : public QObject {
    Q_OBJECT

private:
    // Button texts left to right as shown.
    static QStringList PrzyciskiOdLewej(QMessageBox& okno)
    {
        // buttons() promises no screen order, so the buttons are sorted by x. The box must have
        // been shown first: positions are set by the layout.
        QList<QAbstractButton*> p = okno.buttons();
        std::sort(p.begin(), p.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
        QStringList teksty;
        for (auto* b : p) teksty << b->text();
        return teksty;
    }

private slots:
    // As the program does at start.
    void initTestCase() { UstawUslugiPulpitu(); }

    void uslugiPulpituToOknaKlepsydraIOtwieranie()
    {
        // The casts prove that the start-up call installed the desktop versions of both services.
        QVERIFY(dynamic_cast<SerwisKomunikatowQt*>(&SerwisKomunikatowProgramu()));
        QVERIFY(dynamic_cast<PowlokaPulpitu*>(&SerwisPowloki()));
        {
            // Two nested hourglasses: Qt keeps override cursors as a stack, so the null check
            // after the block passes only if each object took back what it had set.
            KursorOczekiwania zewnetrzny;
            KursorOczekiwania wewnetrzny;
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // Off the GUI thread nothing is shown.
        std::promise<void> ustawiony, sprawdzony;
        // The two promises hold the thread's hourglass alive during the check: the thread reports
        // once it exists, then waits until the main thread has looked at the cursor.
        std::thread watek([&] {
            KursorOczekiwania kursor;
            ustawiony.set_value();
            sprawdzony.get_future().wait();
        });
        ustawiony.get_future().wait();
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // Must come before join(), or the thread would wait forever for permission to end.
        sprawdzony.set_value();
        watek.join();
    }

    void piecRodzajowZTytulamiIFlagami()
    {
        // No answers are prepared, so the recorder falls back on its own: OK for plain messages
        // and No for the questions.
        PodstawioneKomunikaty k;
        PokazBlad(QStringLiteral("Błąd zapisu."));
        PokazInformacje(QStringLiteral("Gotowe."));
        PokazInformacje(QStringLiteral("HP LaserJet"), QStringLiteral("Lista drukarek"));
        PokazOstrzezenie(QStringLiteral("Uwaga."));
        Zapytaj(QStringLiteral("Zapisać?"));
        ZapytajDomyslnieNie(QStringLiteral("Usunąć?"));
        ZapytajDomyslnieNie(QStringLiteral("Utworzyć arkusz?"), QStringLiteral("Arkusz spisu z natury"));
        KomunikatSystemowy(QStringLiteral("Czy na pewno chcesz opuścić program ?"), QStringLiteral("Wyjście z programu"),
                           PrzyciskiTakNie | IkonaPytanie);

        // The flags are sums: 36 is Yes/No buttons (4) plus the question icon (32), and 292 adds
        // 256, which moves the default to the second button. The blank in front of the standard
        // titles is part of the expected text; a title passed by the caller is used as given.
        const QList<NagrywaneKomunikaty::Wywolanie> oczekiwane = {
            {QStringLiteral("Błąd zapisu."), QStringLiteral(" BŁĄD !"), 16, WynikOK},
            {QStringLiteral("Gotowe."), QStringLiteral(" INFORMACJA"), 64, WynikOK},
            {QStringLiteral("HP LaserJet"), QStringLiteral("Lista drukarek"), 64, WynikOK},
            {QStringLiteral("Uwaga."), QStringLiteral(" OSTRZEŻENIE"), 48, WynikOK},
            {QStringLiteral("Zapisać?"), QStringLiteral(" PYTANIE"), 36, WynikNie},
            {QStringLiteral("Usunąć?"), QStringLiteral(" PYTANIE"), 292, WynikNie},
            {QStringLiteral("Utworzyć arkusz?"), QStringLiteral("Arkusz spisu z natury"), 292, WynikNie},
            {QStringLiteral("Czy na pewno chcesz opuścić program ?"), QStringLiteral("Wyjście z programu"), 36, WynikNie},
        };
        // The counts are compared first, so the loop below can't read past the recorded calls.
        QCOMPARE(k->wywolania().size(), oczekiwane.size());
        for (int i = 0; i < oczekiwane.size(); ++i) {
            const auto& w = k->wywolania()[i];
            QCOMPARE(w.tekst, oczekiwane[i].tekst);
            QCOMPARE(w.tytul, oczekiwane[i].tytul);
            QCOMPARE(w.flagi, oczekiwane[i].flagi);
            QCOMPARE(w.wynik, oczekiwane[i].wynik);
        }
    }

    void pytanieJestPrzyjeteTylkoNaTak_data()
    {
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<int>("wynik");
        QTest::newRow("Tak") << WynikTak << 6;
        QTest::newRow("Nie") << WynikNie << 7;
        // Closing the box without a button counts as No, code 7, the same as a click on "Nie".
        QTest::newRow("closed") << NagrywaneKomunikaty::Zamknij << 7;
    }
    void pytanieJestPrzyjeteTylkoNaTak()
    {
        QFETCH(int, odpowiedz);
        QFETCH(int, wynik);
        const std::function<int()> pytania[] = {
            [] { return Zapytaj(QStringLiteral("?")); },
            [] { return ZapytajDomyslnieNie(QStringLiteral("?")); },
        };
        for (const auto& pytanie : pytania) {
            // A new recorder for each question, so the one prepared answer is used by that
            // question.
            PodstawioneKomunikaty k;
            k->Odpowiedz(odpowiedz);
            QCOMPARE(pytanie(), wynik);
        }
        PodstawioneKomunikaty k;
        // A box with only OK has no refusal to give: closing it still returns OK.
        k->Odpowiedz(NagrywaneKomunikaty::Zamknij);
        QCOMPARE(PokazBlad(QStringLiteral("x")), WynikOK);
    }

    void podstawionySerwisWracaDoPoprzedniego()
    {
        // Substitution nests: each object puts its recorder in front and its end brings back the
        // service found before it, here inner, outer, then the original. Addresses are compared
        // because the very same object must return.
        SerwisKomunikatow* przed = &SerwisKomunikatowProgramu();
        QVERIFY(!dynamic_cast<NagrywaneKomunikaty*>(przed));
        {
            PodstawioneKomunikaty zewnetrzny;
            {
                PodstawioneKomunikaty wewnetrzny;
                QCOMPARE(&SerwisKomunikatowProgramu(), &*wewnetrzny);
            }
            QCOMPARE(&SerwisKomunikatowProgramu(), &*zewnetrzny);
        }
        QCOMPARE(&SerwisKomunikatowProgramu(), przed);
    }

    void flagiOpisujaOkno_data()
    {
        QTest::addColumn<int>("flagi");
        QTest::addColumn<OpisFlag::Ikona>("ikona");
        QTest::addColumn<QList<int>>("przyciski");
        QTest::addColumn<int>("domyslny");
        // Result when the box is closed without a button: 7 where there is a No without Cancel, 2
        // where there is a Cancel, 1 where OK stands alone.
        QTest::addColumn<int>("zamkniecie");
        using I = OpisFlag::Ikona;
        QTest::newRow("16") << 16 << I::Stop << QList<int>{1} << 1 << 1;
        QTest::newRow("64") << 64 << I::Informacja << QList<int>{1} << 1 << 1;
        QTest::newRow("48") << 48 << I::Wykrzyknik << QList<int>{1} << 1 << 1;
        QTest::newRow("36") << 36 << I::Pytanie << QList<int>{6, 7} << 6 << 7;
        // Differs from 36 only in the default: Enter would answer No, while the buttons and the
        // closing result stay the same.
        QTest::newRow("292") << 292 << I::Pytanie << QList<int>{6, 7} << 7 << 7;
        QTest::newRow("OK/Anuluj") << (PrzyciskiOKAnuluj | IkonaWykrzyknik) << I::Wykrzyknik << QList<int>{1, 2} << 1 << 2;
        // No icon flag is set, so the icon is Brak, and the third button, Cancel with code 2, is
        // the default.
        QTest::newRow("Tak/Nie/Anuluj, third") << (PrzyciskiTakNieAnuluj | DomyslnyTrzeci) << I::Brak
                                               << QList<int>{6, 7, 2} << 2 << 2;
        // A default that points past the last button falls back to the first one instead of
        // leaving the box without any.
        QTest::newRow("second of one falls back") << (PrzyciskiOK | DomyslnyDrugi) << I::Brak << QList<int>{1} << 1 << 1;
    }
    void flagiOpisujaOkno()
    {
        QFETCH(int, flagi);
        QFETCH(OpisFlag::Ikona, ikona);
        QFETCH(QList<int>, przyciski);
        QFETCH(int, domyslny);
        QFETCH(int, zamkniecie);
        const OpisFlag o = OpiszFlagi(flagi);
        QCOMPARE(o.ikona, ikona);
        QCOMPARE(o.przyciski, przyciski);
        QCOMPARE(o.domyslny, domyslny);
        QCOMPARE(o.wynikZamkniecia, zamkniecie);
    }

    void oknoQtMaPolskiePrzyciskiIkoneIDomyslny_data()
    {
        QTest::addColumn<int>("flagi");
        QTest::addColumn<int>("ikona");
        QTest::addColumn<QStringList>("przyciski");
        QTest::addColumn<QString>("domyslny");
        QTest::newRow("16") << 16 << int(QMessageBox::Critical) << QStringList{"OK"} << "OK";
        QTest::newRow("64") << 64 << int(QMessageBox::Information) << QStringList{"OK"} << "OK";
        QTest::newRow("48") << 48 << int(QMessageBox::Warning) << QStringList{"OK"} << "OK";
        QTest::newRow("36") << 36 << int(QMessageBox::Question) << QStringList{"Tak", "Nie"} << "Tak";
        QTest::newRow("292") << 292 << int(QMessageBox::Question) << QStringList{"Tak", "Nie"} << "Nie";
    }
    void oknoQtMaPolskiePrzyciskiIkoneIDomyslny()
    {
        QFETCH(int, flagi);
        QFETCH(int, ikona);
        QFETCH(QStringList, przyciski);
        QFETCH(QString, domyslny);
        auto okno = UtworzOknoKomunikatu(QStringLiteral("Tekst"), QStringLiteral(" PYTANIE"), flagi);
        // Shown before the checks, since the button order is read from their positions on screen.
        okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(okno.get()));
        QCOMPARE(okno->windowTitle(), QStringLiteral(" PYTANIE"));
        QCOMPARE(int(okno->icon()), ikona);
        QCOMPARE(PrzyciskiOdLewej(*okno), przyciski);
        QVERIFY(okno->defaultButton());
        QCOMPARE(okno->defaultButton()->text(), domyslny);
    }

    void oknoQtZwracaKodPrzyciskuAZamkniecieToNie()
    {
        // One flag set with OK alone and two with Yes/No that differ in the default button.
        // Closing gives 1 for the first and 7 for both others, so the default must not leak into
        // the closing result.
        for (int flagi : {16, 36, 292}) {
            const OpisFlag opis = OpiszFlagi(flagi);
            for (int kod : opis.przyciski) {
                // A click closes the box, so each button code gets a box of its own.
                auto okno = UtworzOknoKomunikatu(QStringLiteral("?"), QStringLiteral("t"), flagi);
                okno->show();
                QVERIFY(QTest::qWaitForWindowExposed(okno.get()));
                // The button is looked up by the text belonging to its code, which ties the label
                // seen by the user to the number the caller receives.
                QAbstractButton* przycisk = nullptr;
                for (auto* b : okno->buttons())
                    if (b->text() == TekstPrzycisku(kod)) przycisk = b;
                QVERIFY(przycisk);
                QTest::mouseClick(przycisk, Qt::LeftButton);
                QVERIFY(!okno->isVisible());
                QCOMPARE(KodWybranegoPrzycisku(*okno, flagi), kod);
            }
            auto okno = UtworzOknoKomunikatu(QStringLiteral("?"), QStringLiteral("t"), flagi);
            okno->show();
            QVERIFY(QTest::qWaitForWindowExposed(okno.get()));
            QTest::keyClick(okno.get(), Qt::Key_Escape);
            QVERIFY(!okno->isVisible());
            QCOMPARE(KodWybranegoPrzycisku(*okno, flagi), opis.wynikZamkniecia);

            auto zamkniete = UtworzOknoKomunikatu(QStringLiteral("?"), QStringLiteral("t"), flagi);
            zamkniete->show();
            // QMessageBox refuses to close when it knows no escape button, as with plain Yes/No,
            // so close() returning true is a check in itself and not only a step.
            QVERIFY(zamkniete->close());
            QCOMPARE(KodWybranegoPrzycisku(*zamkniete, flagi), opis.wynikZamkniecia);
        }
    }

    void tekstJestZwyklymTekstem()
    {
        // Names may contain '<' or '&', so the tags must appear as typed and not as bold text. The
        // Windows line end "\r\n" is expected as a single "\n".
        auto okno = UtworzOknoKomunikatu(QStringLiteral("Kontrahent <b>Kowalski & Syn</b>\r\nwiersz 2"),
                                         QStringLiteral(" INFORMACJA"), 64);
        QCOMPARE(okno->textFormat(), Qt::PlainText);
        QCOMPARE(okno->text(), QStringLiteral("Kontrahent <b>Kowalski & Syn</b>\nwiersz 2"));
    }

    void wlascicielemJestAktywneOkno()
    {
        QWidget glowne;
        glowne.show();
        QVERIFY(QTest::qWaitForWindowExposed(&glowne));
        // No owner is passed to the box below, so the window has to be active before the box is
        // made for it to be picked.
        QApplication::setActiveWindow(&glowne);
        QVERIFY(QTest::qWaitForWindowActive(&glowne));
        auto okno = UtworzOknoKomunikatu(QStringLiteral("?"), QStringLiteral("t"), 64);
        QCOMPARE(okno->parentWidget(), &glowne);
    }

    // Right after a dialog closed no window on screen is active until the
    // desktop activates the next: a box then is owned by the window on top
    // (here the register, activated last though shown first), shown above it;
    // a box asked by a window no longer on screen too; a dialog made without
    // an owner is owned by it while it runs and gets its own parent back.
    void boxAfterADialogClosedIsOwnedByTheWindowOnTop()
    {
        // The order matters: the register is shown first and activated last, so neither the order
        // of creation nor that of showing would lead to the right owner.
        QWidget rejestr;
        rejestr.setWindowTitle(QStringLiteral("Rejestr faktur"));
        rejestr.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rejestr));
        QWidget glowne;
        glowne.setWindowTitle(QStringLiteral("RIDOZIZ"));
        glowne.show();
        QVERIFY(QTest::qWaitForWindowActive(&glowne));
        rejestr.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rejestr));
        // Never shown; it plays the asking window that is not on screen.
        QWidget ukryte;

        SerwisKomunikatowQt serwis;
        // What was seen while the box was open. It is copied out because the box no longer exists
        // once the call returns.
        struct Pokazane {
            QWidget* wlasciciel = nullptr;
            QWindow* nadOknem = nullptr;
            bool widoczne = false;
            bool zamkniete = false;
        };
        // Queued before the modal call and run by that call's own event loop. The caller's
        // structure is held by reference, so it must outlive the call.
        auto zamknijPokazane = [](Pokazane& p) {
            QTimer::singleShot(0, [&p] {
                QWidget* o = QApplication::activeModalWidget();
                // With no modal window nothing is recorded and zamkniete stays false, which the
                // test reports as a failure.
                if (!o) return;
                p.wlasciciel = o->parentWidget();
                p.nadOknem = o->windowHandle() ? o->windowHandle()->transientParent() : nullptr;
                p.widoczne = o->isVisible();
                // Closing comes last: visibility and the window beneath must be read while the box
                // is still up.
                p.zamkniete = o->close();
            });
        };
        // Two ways to ask without a usable owner: the service call names none, the direct call
        // names the hidden window. Both must end at the register.
        const QList<std::function<int()>> przypadki = {
            [&] { return serwis.PokazKomunikat(QStringLiteral("Błędny zapis w rejestrze"), TytulBledu, FlagiBledu); },
            [&] { return PokazOknoKomunikatu(QStringLiteral("?"), TytulBledu, FlagiBledu, &ukryte); },
        };
        for (const auto& pokaz : przypadki) {
            // A real dialog is run and accepted before each box, to bring about the moment when no
            // visible window is active.
            QDialog eksport(&rejestr);
            QTimer::singleShot(0, &eksport, &QDialog::accept);
            QCOMPARE(serwis.WykonajOkno(eksport), int(QDialog::Accepted));
            // none, or still the closed dialog, until the desktop activates another
            QVERIFY(!QApplication::activeWindow() || !QApplication::activeWindow()->isVisible());
            Pokazane p;
            zamknijPokazane(p);
            QCOMPARE(pokaz(), WynikOK);
            QVERIFY(p.zamkniete);
            QCOMPARE(p.wlasciciel, &rejestr);
            // The Qt parent alone doesn't place the box: the transient parent of the native window
            // is what makes the desktop keep it above the register.
            QCOMPARE(p.nadOknem, rejestr.windowHandle());
            QVERIFY(p.widoczne);
        }

        QDialog bezWlasciciela;
        Pokazane p;
        zamknijPokazane(p);
        serwis.WykonajOkno(bezWlasciciela);
        QVERIFY(p.zamkniete);
        QCOMPARE(p.wlasciciel, &rejestr);
        QCOMPARE(p.nadOknem, rejestr.windowHandle());
        // The register was only a loan for the time of the run; the dialog made without a parent
        // has none again.
        QCOMPARE(bezWlasciciela.parentWidget(), nullptr);
    }

    // Under the hourglass of running work a box and a dialog show the normal
    // pointer; the hourglass is back when they close.
    void oknoPokazujeZwyklyKursor()
    {
        SerwisKomunikatowQt serwis;
        KursorOczekiwania klepsydra;
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // A shape that neither the hourglass nor a box uses, so a timer that never ran can't pass
        // for the arrow.
        Qt::CursorShape wOknie = Qt::BlankCursor;
        // Reads the pointer from inside the box's event loop, then closes the box so that the
        // waiting call returns.
        auto zamknijAktywne = [&] {
            wOknie = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BlankCursor;
            if (auto* o = QApplication::activeModalWidget()) o->close();
        };
        QTimer::singleShot(50, zamknijAktywne);
        serwis.PokazKomunikat(QStringLiteral("?"), QStringLiteral("t"), 64);
        QCOMPARE(wOknie, Qt::ArrowCursor);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

        // Reset, so the dialog's check can't pass on the value left by the message box.
        wOknie = Qt::BlankCursor;
        QDialog d;
        QTimer::singleShot(50, zamknijAktywne);
        serwis.WykonajOkno(d);
        QCOMPARE(wOknie, Qt::ArrowCursor);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }

    void kursorWracaGdyZapisSieNieUda()
    {
        QTemporaryDir katalog;
        // The working folder is shared by the whole program, so it is put back right after the
        // failed write.
        const QString poprzedni = KatalogRoboczy;
        // The parent folder "brak" doesn't exist, which gives the log no place to write to. The
        // hourglass must be gone after such a failure too.
        KatalogRoboczy = katalog.filePath(QStringLiteral("brak/folderu"));
        ZapiszLog(QString(), QStringLiteral("wpis"), QString());
        KatalogRoboczy = poprzedni;
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // The source file doesn't exist: the copy must return false and leave no hourglass behind.
        QVERIFY(!KopiujPlik(katalog.filePath(QStringLiteral("brak")), katalog.filePath(QStringLiteral("cel"))));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(TestKomunikaty)
#include "tst_komunikaty.moc"
