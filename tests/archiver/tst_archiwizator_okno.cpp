// The archiver's window offscreen: its texts, both runs through its handlers
// with scripted file dialogs and boxes, and the progress bar.
#include "Archiwum.h"
#include "KomunikatyOkna.h"
#include "Kontrolki.h"
#include "NagrywaneKomunikaty.h"
#include "TfrmMain.h"
#include "TymczasowyKatalog.h"
#include "Zrzuty.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QWindow>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Shared by a test and the dialogs it gives to the window: the test fills the answers beforehand
// and afterwards reads which dialogs were opened. It is declared before the window in each test,
// so it outlives the dialogs that refer to it.
struct Skrypt {
    QStringList zapisz, otworz;  // answers, in order ("" = cancelled)
    QStringList tytuly, propozycje;
};

// Takes the place of the file dialogs, so a handler gets its path at once and no modal dialog
// stops the test.
class SkryptowaneDialogi : public DialogiPlikow {
public:
    explicit SkryptowaneDialogi(Skrypt& s) : s_(s) {}
    QString Zapisz(QWidget*, const QString& tytul, const QString& filtr, const QString& rozszerzenie,
                   const QString& propozycja) override
    {
        // Noted before the answer is taken, so a cancelled dialog is counted as opened too.
        s_.tytuly << tytul + "|" + filtr + "|" + rozszerzenie;
        s_.propozycje << propozycja;
        // Each call uses up one answer; when none is left the dialog counts as cancelled, so a
        // dialog the test did not expect cannot return a path.
        return s_.zapisz.isEmpty() ? QString() : s_.zapisz.takeFirst();
    }
    QString Otworz(QWidget*, const QString& tytul, const QString& filtr, const QString& rozszerzenie) override
    {
        s_.tytuly << tytul + "|" + filtr + "|" + rozszerzenie;
        return s_.otworz.isEmpty() ? QString() : s_.otworz.takeFirst();
    }

private:
    // A reference, because the window owns the dialogs and the test has no other way to see what
    // they recorded.
    Skrypt& s_;
};

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

// Makes the missing parent folders first, since a stream opened in a folder that does not exist
// would write nothing and report nothing.
void pisz(const fs::path& p, const std::string& t)
{
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the next step reads it.
    std::ofstream(p, std::ios::binary) << t;
}

const QString Ostrzezenie = QStringLiteral(
    "DEARCHIWIZACJA powinna być wykonywana ze szczególną ostrożnością. Powoduje ona bowiem USUNIĘCIE bieżących "
    "danych. Decyzję o jej wykonaniu użytkownik podejmuje NA WŁASNĄ ODPOWIEDZIALNOŚĆ.\r\n\r\nCzy na pewno "
    "kontynuować ?");

}  // namespace

// Each test builds its own window, calls the button handlers directly and then checks the texts,
// the boxes and the files left on disk.
class TestOknaArchiwizatora : public QObject {
    Q_OBJECT
private slots:
    void textsAndControls()
    {
        Skrypt s;
        // The folder need not exist: this test only looks at the window and starts no run.
        TfrmMain okno(QStringLiteral("/nie/ma"), std::make_unique<SkryptowaneDialogi>(s));
        QCOMPARE(okno.windowTitle(), QStringLiteral(" Moduł archiwizacji danych 1.2"));
        QVERIFY(okno.windowFlags() & Qt::WindowStaysOnTopHint);
        // no stray placeholder: the outcome's label shows only with an outcome
        QCOMPARE(Kontrolka<QLabel>(okno, "lblInfo")->text(), QString());
        // isHidden rather than isVisible: before show() every child reports itself as not visible,
        // whether or not it was hidden on purpose.
        QVERIFY(Kontrolka<QLabel>(okno, "lblInfo")->isHidden());
        QCOMPARE(Kontrolka<QLabel>(okno, "Label1")->text(),
                 QStringLiteral("Aby zarchiwizować dane programu\r\nRIDOZIZ proszę wcisnąć przycisk"));
        QCOMPARE(Kontrolka<QLabel>(okno, "Label2")->text(),
                 QStringLiteral("Aby odtworzyć dane z wcześniej\r\nsporządzonego archiwum proszę \r\nwcisnąć przycisk"));
        QVERIFY(Kontrolka<QLabel>(okno, "Label3")->text().startsWith(
            QStringLiteral("UWAGA: przed uruchomieniem archiwizacji/dearchiwizacji\r\nnależy BEZWZGLĘDNIE")));
        QCOMPARE(Kontrolka<QPushButton>(okno, "bbtnArchiwizacja")->text(), QStringLiteral("&Archiwizacja"));
        QVERIFY(Kontrolka<QPushButton>(okno, "bbtnArchiwizacja")->isDefault());
        QCOMPARE(Kontrolka<QPushButton>(okno, "bbtnDearchiwizacja")->text(), QStringLiteral("Dearchiwzacja"));
        QCOMPARE(Kontrolka<QPushButton>(okno, "BitBtn2")->text(), QStringLiteral("Pomiń wykonywanie archiwizacji"));
        auto* wydruki = Kontrolka<QCheckBox>(okno, "cbZWydrukami");
        QCOMPARE(wydruki->text(), QStringLiteral("kopiuj wraz z wydrukami RTF"));
        QVERIFY(!wydruki->isChecked());
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        // Checked only after show(), when a false isVisible can no longer come from the window
        // being closed.
        QVERIFY(!wydruki->isVisible());
        QCOMPARE(okno.focusWidget(), Kontrolka<QPushButton>(okno, "bbtnArchiwizacja"));
        QCOMPARE(Kontrolka<QProgressBar>(okno, "ProgressBar1")->value(), 0);
        okno.BitBtn2Click();
        QVERIFY(!okno.isVisible());
    }

    // "Pomiń wykonywanie archiwizacji" is the cancel button: Escape closes the
    // window, but not while a run has the button switched off.
    void escapePressesTheCancelButton_data()
    {
        QTest::addColumn<bool>("wlaczony");
        QTest::newRow("idle") << true;
        QTest::newRow("during a run") << false;
    }
    void escapePressesTheCancelButton()
    {
        QFETCH(bool, wlaczony);
        Skrypt s;
        TfrmMain okno(QStringLiteral("/nie/ma"), std::make_unique<SkryptowaneDialogi>(s));
        okno.show();
        QApplication::setActiveWindow(&okno);
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        // A disabled button stands for a run in progress; no run is started here.
        okno.BitBtn2->setEnabled(wlaczony);
        // The key goes to the widget that has the focus, as from a keyboard, or to the window when
        // switching the button off has left none.
        QTest::keyClick(okno.focusWidget() ? okno.focusWidget() : static_cast<QWidget*>(&okno), Qt::Key_Escape);
        // Enabled means the window has closed, disabled means it is still shown.
        QCOMPARE(okno.isVisible(), !wlaczony);
        QVERIFY(s.tytuly.isEmpty());  // no file dialog was opened
    }

    void proposesTodaysNameInDocuments()
    {
        // Day 5 and month 3 differ and have one digit each, so swapped parts or a missing zero
        // would both show in the name.
        const QString p = PropozycjaArchiwum(QDate(2024, 3, 5));
        QVERIFY2(p.endsWith(QStringLiteral("/ArchiwumRIDOZIZ_05_03_2024")), qPrintable(p));
        QVERIFY(p.startsWith(QDir::homePath()));
    }

    void archivesWithProgressAndCloses()
    {
        TymczasowyKatalog k;
        const fs::path dane = k / "dane";
        // Thirty files of 20000 to 20029 bytes give the progress bar several steps to report,
        // which the checks at 20 and 40 percent below rely on.
        for (int i = 0; i < 30; ++i) pisz(dane / ("t" + std::to_string(i) + ".dbf"), std::string(20000 + i, char('a' + i % 26)));
        pisz(dane / "wydruk.rtf", "{\\rtf1}");
        Skrypt s;
        // The first click gets an empty path, a cancelled dialog, and the second the archive's
        // path.
        s.zapisz = QStringList{QString(), Q(k / "arch.zip")};
        PodstawioneKomunikaty komunikaty;
        TfrmMain okno(Q(dane), std::make_unique<SkryptowaneDialogi>(s));
        UstawStylEmerald(*qApp);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));

        // cancelled: nothing happens
        okno.bbtnArchiwizacjaClick();
        QVERIFY(!QFile::exists(Q(k / "arch.zip")));
        QCOMPARE(komunikaty->wywolania().size(), 0);
        QCOMPARE(s.tytuly.first(), QStringLiteral("Utwórz archiwum|archiwum zip (*.zip)|zip"));
        QVERIFY(s.propozycje.first().endsWith("ArchiwumRIDOZIZ_" + QDate::currentDate().toString("dd_MM_yyyy")));

        QList<int> wartosci;
        bool przyciskiWylaczone = true;
        // a close asked for during the run (the title bar's X) is refused: the
        // window stays until the run ends and its message is shown
        bool zamkniecieWyslane = false, widoczneCalyCzas = true;
        // The handler runs inside the archiving call, so it sees the window in the middle of a
        // run. The flags below are joined with && so that one bad moment is remembered to the end.
        connect(okno.ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) {
            wartosci << v;
            przyciskiWylaczone = przyciskiWylaczone && !okno.bbtnArchiwizacja->isEnabled()
                                 && !okno.bbtnDearchiwizacja->isEnabled() && !okno.BitBtn2->isEnabled();
            widoczneCalyCzas = widoczneCalyCzas && okno.isVisible();
            // Posted once, and not sent: the close arrives when the run next handles events, just
            // as a click on the title bar would. Later progress values then show whether the
            // window survived it.
            if (v >= 20 && !zamkniecieWyslane) {
                zamkniecieWyslane = true;
                QCoreApplication::postEvent(okno.windowHandle(), new QCloseEvent);
            }
            // Taken once, from the middle of the run, so the picture shows a partly filled bar; an
            // existing picture is kept.
            if (v >= 40 && !QFile::exists(SciezkaZrzutu("archiwizator.png")))
                okno.grab().save(SciezkaZrzutu("archiwizator.png"));
        });
        okno.bbtnArchiwizacjaClick();
        QVERIFY(QFile::exists(Q(k / "arch.zip")));
        QVERIFY(!wartosci.isEmpty());
        QCOMPARE(wartosci.last(), 100);
        QVERIFY(przyciskiWylaczone);
        // Without this a run that stayed below 20 percent would pass the visibility check with no
        // close ever asked for.
        QVERIFY(zamkniecieWyslane);
        QVERIFY(widoczneCalyCzas);
        QCOMPARE(okno.lblInfo->text(), QStringLiteral("Pakowanie danych zakończone."));
        QVERIFY(!okno.lblInfo->isHidden());
        // One box in total: the cancelled attempt above added none.
        QCOMPARE(komunikaty->wywolania().size(), 1);
        QCOMPARE(komunikaty->wywolania().last().tekst, QStringLiteral("Archiwizacja zakończona powodzeniem."));
        QCOMPARE(komunikaty->wywolania().last().tytul, QStringLiteral("Informacja"));
        QCOMPARE(komunikaty->wywolania().last().flagi, FlagiInformacji);
        // After success the window closes by itself, yet its buttons are switched on again.
        QVERIFY(!okno.isVisible());
        QVERIFY(okno.bbtnArchiwizacja->isEnabled());
    }

    void archivingErrorKeepsTheWindow()
    {
        TymczasowyKatalog k;
        Skrypt s;
        s.zapisz = QStringList{Q(k / "arch.zip")};
        PodstawioneKomunikaty komunikaty;
        // The folder "brak" is not created, which makes the run fail with a known text.
        TfrmMain okno(Q(k / "brak"), std::make_unique<SkryptowaneDialogi>(s));
        okno.show();
        okno.bbtnArchiwizacjaClick();
        QCOMPARE(komunikaty->wywolania().size(), 1);
        QCOMPARE(komunikaty->wywolania().last().tekst,
                 "Błąd archiwizacji: Brak folderu danych " + Q(k / "brak"));
        // an error box, with the error's icon
        QCOMPARE(komunikaty->wywolania().last().flagi, FlagiBledu);
        // Unlike after a success, the window stays open with its button enabled, so the user can
        // try again.
        QVERIFY(okno.isVisible());
        QCOMPARE(okno.lblInfo->text(), QString());
        QVERIFY(okno.lblInfo->isHidden());
        QVERIFY(okno.bbtnArchiwizacja->isEnabled());
    }

    // The program's boxes are owned by its always-on-top window and stay on
    // top themselves: never hidden beneath it; an error shows the error icon.
    void errorBoxIsOwnedByTheWindow()
    {
        TymczasowyKatalog k;
        Skrypt s;
        s.zapisz = QStringList{Q(k / "arch.zip")};
        TfrmMain okno(Q(k / "brak"), std::make_unique<SkryptowaneDialogi>(s));
        // The real boxes replace the recorded ones here, because owner, flags and icon exist only
        // on a real QMessageBox.
        auto poprzedni = UstawSerwisKomunikatow(std::make_unique<KomunikatyOkna>(&okno));
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QWidget* wlasciciel = nullptr;
        bool naWierzchu = false;
        QMessageBox::Icon ikona = QMessageBox::NoIcon;
        QString tekst;
        // Queued before the click, since the box blocks the handler in its own event loop; the
        // timer fires inside that loop and looks at the box from there.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no box the variables keep their starting values and the comparisons below fail.
            if (!box) return;
            wlasciciel = box->parentWidget();
            naWierzchu = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            ikona = box->icon();
            tekst = box->text();
            // Closes the box; otherwise the handler would not return and the test would hang.
            box->buttons().first()->click();
        });
        okno.bbtnArchiwizacjaClick();
        // Put back before the comparisons: a failed one leaves the function at once, and the
        // service would go on pointing to a window that is gone.
        UstawSerwisKomunikatow(std::move(poprzedni));
        QCOMPARE(tekst, "Błąd archiwizacji: Brak folderu danych " + Q(k / "brak"));
        QCOMPARE(wlasciciel, static_cast<QWidget*>(&okno));
        QVERIFY(naWierzchu);
        QCOMPARE(ikona, QMessageBox::Critical);
    }

    // "Nie", or no archive chosen: nothing changes; "Tak" and an archive:
    // the old data aside, named in the box.
    void restoresOnlyAfterYesAndAnArchive()
    {
        TymczasowyKatalog k;
        pisz(k / "nowe" / "n.txt", "nowe");
        tessavo::archiwum::Archiwizuj(k / "nowe", k / "a.zip");
        const fs::path dane = k / "program" / "dane";
        pisz(dane / "d.txt", "stare");
        // Two numbers are already taken, so the old data must go to the next free one,
        // dane3old.kasuj.
        pisz(k / "program" / "dane1old.kasuj" / "x", "");
        pisz(k / "program" / "dane2old.kasuj" / "x", "");
        Skrypt s;
        // "Nie" uses up no answer; the first "Tak" takes the empty one and counts as cancelled,
        // the second gets the archive.
        s.otworz = QStringList{QString(), Q(k / "a.zip"), Q(k / "a.zip")};
        PodstawioneKomunikaty komunikaty;
        TfrmMain okno(Q(dane), std::make_unique<SkryptowaneDialogi>(s));
        okno.show();

        komunikaty->Odpowiedz(WynikNie);
        okno.bbtnDearchiwizacjaClick();
        QCOMPARE(komunikaty->wywolania().last().tekst, Ostrzezenie);
        QCOMPARE(komunikaty->wywolania().last().tytul, QStringLiteral("*** UWAGA !!! ***"));
        // The second button is the default, so pressing Enter without reading means "Nie".
        QCOMPARE(komunikaty->wywolania().last().flagi, PrzyciskiTakNie | IkonaWykrzyknik | DomyslnyDrugi);
        QVERIFY(s.tytuly.isEmpty());  // no dialog after "Nie"

        komunikaty->Odpowiedz(WynikTak);  // then the open dialog is cancelled
        okno.bbtnDearchiwizacjaClick();
        QCOMPARE(s.tytuly.last(), QStringLiteral("Odtworzenie danych z archiwum|archiwum zip (*.zip)|zip"));
        QVERIFY(!fs::exists(k / "program" / "dane3old.kasuj"));
        // Just the two questions: cancelling the dialog brings no further box.
        QCOMPARE(komunikaty->wywolania().size(), 2);

        komunikaty->Odpowiedz(WynikTak);
        okno.bbtnDearchiwizacjaClick();
        QCOMPARE(komunikaty->wywolania().last().tekst,
                 "Dearchiwizacja zakończona powodzeniem.\r\nPoprzednie dane zachowano w folderze "
                     + Q(k / "program" / "dane3old.kasuj"));
        QCOMPARE(komunikaty->wywolania().last().tytul, QStringLiteral("Informacja"));
        QCOMPARE(okno.lblInfo->text(), QStringLiteral("Dearchiwizacja danych zakończona."));
        QCOMPARE(okno.ProgressBar1->value(), 100);
        QVERIFY(fs::exists(dane / "n.txt"));
        // The former data is moved aside whole and can still be read there.
        QVERIFY(fs::exists(k / "program" / "dane3old.kasuj" / "d.txt"));
        QVERIFY(!okno.isVisible());
    }

    void restoreErrorNamesTheEntry()
    {
        TymczasowyKatalog k;
        // Plain text under a zip name: the content decides, not the extension.
        pisz(k / "zly.zip", "nie zip");
        pisz(k / "dane" / "d.txt", "stare");
        Skrypt s;
        s.otworz = QStringList{Q(k / "zly.zip")};
        PodstawioneKomunikaty komunikaty;
        komunikaty->Odpowiedz(WynikTak);
        TfrmMain okno(Q(k / "dane"), std::make_unique<SkryptowaneDialogi>(s));
        okno.show();
        okno.bbtnDearchiwizacjaClick();
        QCOMPARE(komunikaty->wywolania().last().tekst,
                 "Błąd dearchiwizacji: Archiwum " + Q(k / "zly.zip") + " nie jest archiwum zip");
        QCOMPARE(komunikaty->wywolania().last().flagi, FlagiBledu);
        QVERIFY(okno.isVisible());
        // The archive is refused before the data folder is touched, so the old file is still in
        // its place.
        QVERIFY(fs::exists(k / "dane" / "d.txt"));
    }
};

// Creates the QApplication the widgets need and runs the private slots as tests. The moc file is
// included after it because a Q_OBJECT class declared in a .cpp file needs its generated code in
// the same unit.
QTEST_MAIN(TestOknaArchiwizatora)
#include "tst_archiwizator_okno.moc"
