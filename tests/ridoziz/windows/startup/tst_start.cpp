// Start-up and the orderly end of the main program, on fresh folders.
#include "AboutBox.h"
#include "Dane.h"
#include "Globalne.h"
#include "Haslo.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "MainFrm.h"
#include "Kontrolki.h"
#include "NagrywaneKomunikaty.h"
#include "NagrywanaPowloka.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Start.h"
#include "SzablonyProgramu.h"
#include "Tabela.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"
#include "Wersja.h"
#include "ZablokowanyKatalog.h"
#include "Zrzuty.h"

#include <QCloseEvent>
#include <QProcess>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace xb = tessavo::xbase;

namespace {

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

QString Log()
{
    // A log that cannot be read gives an empty text, so a search for an entry then simply finds
    // nothing.
    const auto linie = CzytajLinie(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    return linie ? linie->join('\n') : QString();
}

}  // namespace

// The tests follow the program's own order: InicjalizujZmienne turns the parameters into the
// global folders, FormCreate opens the tables and settings, FormShow asks the opening questions, a
// close event saves the settings, and destroying the window starts the archiver. Answers and
// handlers must be queued in PodstawioneKomunikaty before the call that opens the box. Much of the
// state is global, so init() or the test itself puts it back.
class TestStart : public QObject {
    Q_OBJECT

    std::unique_ptr<TymczasowyKatalog> katalog_;
    // Records what the program would open or start. It has to outlive each TMainFrm, because the
    // archiver is started while the window is being destroyed; the windows are locals of the
    // tests, so they are gone before cleanup().
    std::unique_ptr<PodstawionaPowloka> powloka_;

    // The first parameter is the working folder and the second the shared folder that holds Dane;
    // an empty or absent one gives the default place.
    ParametryStartu Parametry(const QStringList& parametry = {}) const
    {
        ParametryStartu p;
        p.katalogProgramu = Q(katalog_->sciezka() / "program");
        p.parametry = parametry;
        p.katalogDomowy = Q(katalog_->sciezka() / "dom");
        return p;
    }

private slots:
    void init()
    {
        katalog_ = std::make_unique<TymczasowyKatalog>();
        UtworzSzablony(katalog_->sciezka() / "program");
        Ustawienia = TUstawienia{};
        // These globals would otherwise carry the distributor's lines from one test into the next.
        Dystrybutor1.clear();
        Dystrybutor2.clear();
        powloka_ = std::make_unique<PodstawionaPowloka>();
    }

    void cleanup()
    {
        powloka_.reset();
        katalog_.reset();
    }

    void folders_data()
    {
        QTest::addColumn<QStringList>("parametry");
        QTest::addColumn<QString>("roboczy");
        QTest::addColumn<QString>("dane");
        QTest::newRow("domyslne") << QStringList{} << "dom/Velmora/Folder roboczy FAKTUR" << "program/Dane";
        QTest::newRow("NC") << QStringList{"NC"} << "NC" << "program/Dane";
        // The empty first parameter keeps the default working folder, while "wspolne" moves the
        // data to wspolne/Dane. An empty text is therefore not taken as the current folder.
        QTest::newRow("tylko dane") << QStringList{"", "wspolne"} << "dom/Velmora/Folder roboczy FAKTUR"
                                    << "wspolne/Dane";
        QTest::newRow("oba") << QStringList{"rob", "wspolne"} << "rob" << "wspolne/Dane";
    }

    void folders()
    {
        QFETCH(QStringList, parametry);
        QFETCH(QString, roboczy);
        QFETCH(QString, dane);
        // relative parameters are taken from the current folder, as typed on a command line
        const QString poprzedni = QDir::currentPath();
        // The expected paths are built from the temporary folder, so that folder has to be the
        // current one while "NC" or "rob" is resolved.
        QDir::setCurrent(Q(katalog_->sciezka()));
        PodstawioneKomunikaty komunikaty;
        QCOMPARE(InicjalizujZmienne(Parametry(parametry)), WynikStartu::Dalej);
        // The paths are absolute by now, so changing the current folder back no longer affects
        // them.
        QDir::setCurrent(poprzedni);
        const QString baza = Q(katalog_->sciezka()) + '/';
        QCOMPARE(KatalogRoboczy, baza + roboczy);
        QCOMPARE(KatalogDanych, baza + dane);
        // KatalogProgramu ends with a slash and the other two do not. File names are therefore
        // joined to it directly, but to KatalogRoboczy and KatalogDanych with "/".
        QCOMPARE(KatalogProgramu, baza + "program/");
        QCOMPARE(komunikaty->wywolania().size(), 0);
    }

    void refusesDistributionFolder()
    {
        // The forbidden name is the parent here, not the last folder, and it is not in capitals as
        // in the message; the start is refused all the same.
        const auto program = katalog_->sciezka() / "Dystrybucja" / "bin";
        std::filesystem::create_directories(program);
        PodstawioneKomunikaty komunikaty;
        ParametryStartu p = Parametry();
        p.katalogProgramu = Q(program);
        // Koniec tells the caller to stop before any window is built.
        QCOMPARE(InicjalizujZmienne(p), WynikStartu::Koniec);
        QCOMPARE(komunikaty->wywolania().size(), 1);
        QCOMPARE(komunikaty->wywolania()[0].tekst, QStringLiteral("Nie można uruchamiac programu z katalogu DYSTRYBUCJA !"));
        QCOMPARE(komunikaty->wywolania()[0].tytul, QStringLiteral("UWAGA"));
    }

    void warnsOnlyForProgramFilesSpelledExactly()
    {
        for (const QString& nazwa : {QStringLiteral("Program Files"), QStringLiteral("program files")}) {
            // A new recorder for each spelling makes the count start from zero. "Program Files"
            // gives one warning and "program files" none, and both go on with Dalej.
            PodstawioneKomunikaty komunikaty;
            QCOMPARE(InicjalizujZmienne(Parametry({"", Q(katalog_->sciezka() / nazwa.toStdString())})),
                     WynikStartu::Dalej);
            const bool ostrzezenie = nazwa == QStringLiteral("Program Files");
            QCOMPARE(komunikaty->wywolania().size(), ostrzezenie ? 1 : 0);
            if (ostrzezenie) QCOMPARE(komunikaty->wywolania()[0].tytul, TytulOstrzezenia);
        }
    }

    void distributorLinesShownInAboutBox()
    {
        QFile f(Q(katalog_->sciezka() / "program" / "Dystr.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Hurtownia Programów Kraków\r\nbiuro@hurtownia.example\r\n");
        f.close();
        ZapiszLinie(Q(katalog_->sciezka() / "program" / "Dystr.txt"),
                    {QStringLiteral("Hurtownia Programów Kraków"), QStringLiteral("biuro@hurtownia.example")});
        PodstawioneKomunikaty komunikaty;
        QCOMPARE(InicjalizujZmienne(Parametry()), WynikStartu::Dalej);
        TAboutBox okno;
        // Only the first line of Dystr.txt gets the "Dystrybucja: " prefix; the second is shown as
        // it is.
        QCOMPARE(okno.Label1->text(), QStringLiteral("Dystrybucja: Hurtownia Programów Kraków"));
        QCOMPARE(okno.Label2->text(), QStringLiteral("biuro@hurtownia.example"));
        QCOMPARE(okno.Version->text(), WersjaProgramu() + " rev." + Rewizja());
        okno.FirmaDblClick();
        QCOMPARE(komunikaty->wywolania().last().tekst, "Wersja: " + WersjaPelna());
        okno.Label3Click();
        // The click goes through powloka_, so the test counts one opened item and starts nothing
        // outside.
        QCOMPARE(powloka_->otwarte.size(), 1);

        // the splash as a user sees it: every text whole inside the box
        okno.show();
        // The layout gives the labels their final places when the window is shown, so measuring
        // before this point could use stale sizes.
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        for (QLabel* l : okno.findChildren<QLabel*>()) {
            if (!l->isVisible()) continue;
            // A label's position is relative to its parent, which need not be the window, so its
            // corner is mapped to window coordinates before the check.
            const QRect r(l->mapTo(&okno, QPoint(0, 0)), l->size());
            QVERIFY2(okno.rect().contains(r), qPrintable(l->objectName()));
            // A label that wraps may be narrower than its hint and still show everything; one that
            // does not wrap would lose the end of its text.
            if (!l->wordWrap()) QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName()));
        }
        QVERIFY(okno.grab().save(SciezkaZrzutu(QStringLiteral("o-programie.png"))));
    }

    void startsAndEndsInOrder()
    {
        PodstawioneKomunikaty komunikaty;
        QCOMPARE(InicjalizujZmienne(Parametry({Q(katalog_->sciezka() / "stanowisko")})), WynikStartu::Dalej);
        // an archiver in the program folder is started at the end
        QFile pellund(KatalogProgramu + "Pellund");
        QVERIFY(pellund.open(QIODevice::WriteOnly));
        pellund.close();
        {
            // The inner block ends the window's life before the archiver is checked: the list is
            // still empty at the end of the block and has one entry after it.
            TMainFrm okno;
            QVERIFY(okno.FormCreate());
            QCOMPARE(okno.windowTitle(), "Tessavo " + WersjaProgramu() + " rev." + Rewizja());
            // the print engine of the previews, in millimetres, previewing
            QVERIFY(okno.Podglad);
            QVERIFY(okno.Podglad->Measurement == tessavo::wydruk::MeasureType::mtMM);
            QVERIFY(okno.Podglad->Preview);
            // The templates lie in the program folder, and FormCreate has to have made the tables
            // in the data and working folders by the time it returns.
            QVERIFY(QFile::exists(KatalogDanych + "/Towary.dbf"));
            QVERIFY(QFile::exists(KatalogDanych + "/kontrah.dbf"));
            QVERIFY(QFile::exists(KatalogDanych + "/poczekalnia7"));
            QVERIFY(QFile::exists(KatalogRoboczy + "/Pozycje.dbf"));
            QVERIFY(Log().contains("-----Uruchomiono program-----"));
            QCOMPARE(Kontrolka<QComboBox>(okno, "cbPlatnosc")->itemText(0), QStringLiteral("gotówką"));

            // the first start asks for the seller's data
            komunikaty->Odpowiedz(WynikOK);
            QVERIFY(okno.FormShow());
            QCOMPARE(komunikaty->wywolania().last().tytul, QStringLiteral("UWAGA"));
            QCOMPARE(Kontrolka<QComboBox>(okno, "cbRodzajRidoziz")->currentText(), QStringLiteral("VAT: podstawowa"));

            // "No" at the exit question keeps everything as it was
            komunikaty->Odpowiedz(WynikNie);
            QCloseEvent nie;
            // A QCloseEvent begins as accepted, so the false below shows that the window itself
            // refused to close.
            QApplication::sendEvent(&okno, &nie);
            QVERIFY(!nie.isAccepted());
            // Settings are written only on a confirmed close, so after "No" there is neither a
            // file nor a closing entry in the log.
            QVERIFY(!QFile::exists(KatalogRoboczy + "/CONFIG.INI"));
            QVERIFY(!Log().contains("-----Zakończono program------"));

            komunikaty->Odpowiedz(WynikTak);
            QCloseEvent tak;
            QApplication::sendEvent(&okno, &tak);
            QVERIFY(tak.isAccepted());
            QCOMPARE(komunikaty->wywolania().last().tekst, QStringLiteral("Czy na pewno chcesz opuścić program ?"));
            QCOMPARE(komunikaty->wywolania().last().tytul, QStringLiteral("Wyjście z programu"));
            QVERIFY(Log().contains("-----Zakończono program------"));
            // One close writes two files: the workstation's settings in the working folder and the
            // shared ones in the program folder.
            QVERIFY(QFile::exists(KatalogRoboczy + "/CONFIG.INI"));
            QVERIFY(QFile::exists(KatalogProgramu + "CONFIG.INI"));
            QVERIFY(powloka_->uruchomione.isEmpty());
        }
        QCOMPARE(powloka_->uruchomione, QStringList{KatalogProgramu + "Pellund"});
        // the archiver works on this run's data folder
        QCOMPARE(powloka_->argumenty, QList<QStringList>{QStringList{KatalogDanych}});
        // a first start writes the counter 0; the next start holds 1
        Ustawienia = TUstawienia{};
        CzytajUstawienia();
        QCOMPARE(Ustawienia.Wspolne.LicznikUruchomien, 1);
    }

    // A settings file that is no settings: kept aside whole, the user told which
    // file and where it went, then the first run's request for the seller's
    // data; the close writes a new file and leaves the kept one alone.
    void damagedSettingsFile_data()
    {
        QTest::addColumn<bool>("wspolny");
        QTest::addColumn<QByteArray>("tresc");
        QTest::addColumn<QString>("powod");
        // The text has no section at all, so the first line is already the fault that is reported.
        QTest::newRow("workstation, garbage") << false << QByteArray("Lista zakup\xF3w:\r\nmleko\r\n")
                                               << QStringLiteral("wiersz 1 przed pierwszą sekcją");
        // The cut falls inside the third line, "[Naby", whose bracket is never closed, hence
        // "wierszu 3".
        QTest::newRow("workstation, truncated")
            << false << QByteArray("[Sprzedawca]\r\nNazwaSprzedawcy1=Sklep\r\n[Naby")
            << QStringLiteral("niedomknięty nagłówek sekcji w wierszu 3");
        QTest::newRow("shared, binary") << true << QByteArray("[Ustawienia]\r\n\0\0\0\0", 18)
                                        << QStringLiteral("znaki binarne w wierszu 2");
    }

    void damagedSettingsFile()
    {
        QFETCH(bool, wspolny);
        QFETCH(QByteArray, tresc);
        QFETCH(QString, powod);
        PodstawioneKomunikaty komunikaty;
        QCOMPARE(InicjalizujZmienne(Parametry({Q(katalog_->sciezka() / "stanowisko")})), WynikStartu::Dalej);
        // The damaged file is planted before FormCreate, when the working folder may not exist
        // yet. mkpath also succeeds if it does.
        QVERIFY(QDir().mkpath(KatalogRoboczy));
        const QString plik = wspolny ? KatalogProgramu + "CONFIG.INI" : KatalogRoboczy + "/CONFIG.INI";
        {
            // The block closes the file, so its bytes are on disk and it is no longer held open
            // when FormCreate moves it aside.
            QFile f(plik);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(tresc);
        }
        TMainFrm okno;
        QVERIFY(okno.FormCreate());
        const QString odlozony = plik + ".uszkodzony";
        // The damaged file is moved, not copied: its old name is free until the close writes new
        // settings there.
        QVERIFY(!QFile::exists(plik));
        QFile kopia(odlozony);
        QVERIFY(kopia.open(QIODevice::ReadOnly));
        QCOMPARE(kopia.readAll(), tresc);
        // Closed here so that the same object can read the kept file again after the program has
        // ended.
        kopia.close();

        // first, before the contractors' folder is settled
        QVERIFY(!komunikaty->wywolania().isEmpty());
        const auto w = komunikaty->wywolania()[0];
        QCOMPARE(w.tytul, QStringLiteral("UWAGA"));
        QCOMPARE(w.tekst, (wspolny ? QStringLiteral("Plik ustawień wspólnych") : QStringLiteral("Plik ustawień stanowiska"))
                              + "\r\n" + plik + "\r\njest uszkodzony (" + powod
                              + ") i nie można z niego odczytać ustawień.\r\nZachowano go bez zmian jako\r\n" + odlozony
                              + "\r\n"
                              + (wspolny ? QStringLiteral("Ustawienia wspólne przyjmą wartości domyślne.")
                                         : QStringLiteral("Proszę ponownie wprowadzić dane sprzedawcy i inne ustawienia.")));

        int razy = 0;
        // The kept copy's path begins with plik, so a second box naming either the file or its
        // copy would raise the count above 1.
        for (const auto& k : komunikaty->wywolania()) razy += k.tekst.contains(plik);
        QCOMPARE(razy, 1);

        // then the first run
        komunikaty->Odpowiedz(WynikOK);
        QVERIFY(okno.FormShow());
        QCOMPARE(komunikaty->wywolania().last().tytul, QStringLiteral("UWAGA"));
        QVERIFY(komunikaty->wywolania().last().tekst.startsWith(QStringLiteral("Aby korzystać z programu")));

        komunikaty->Odpowiedz(WynikTak);
        QCloseEvent tak;
        QApplication::sendEvent(&okno, &tak);
        QVERIFY(tak.isAccepted());
        QFile nowy(plik);
        QVERIFY(nowy.open(QIODevice::ReadOnly));
        // The new file begins with this section in both places, so one check serves the
        // workstation and the shared rows.
        QVERIFY(nowy.readAll().startsWith("[Ustawienia]\r\n"));
        QVERIFY(kopia.open(QIODevice::ReadOnly));
        QCOMPARE(kopia.readAll(), tresc);
    }

    // A cut working lines table no longer stops the start: it is kept aside
    // whole, the window opens with no lines and the user is told where the
    // copy is. The plain message of a cut register table carries the
    // program's name.
    void damagedTablesAtStart()
    {
        PodstawioneKomunikaty komunikaty;
        QCOMPARE(InicjalizujZmienne(Parametry({Q(katalog_->sciezka() / "stanowisko")})), WynikStartu::Dalej);
        QVERIFY(QDir().mkpath(KatalogRoboczy));
        QVERIFY(QDir().mkpath(KatalogDanych));
        // Makes a table of two records, cuts it and returns the bytes left on disk, which the kept
        // copy must match. It runs before FormCreate, so the window meets tables that are already
        // cut.
        const auto pociety = [](const QString& plik, const std::vector<xb::OpisPola>& uklad) {
            const std::filesystem::path p = plik.toStdString();
            xb::Tabela::utworz(p, uklad);
            {
                // The table is opened for exclusive use and closed at the end of this block; its
                // length is changed only after that.
                xb::Tabela t = xb::Tabela::otworzPlik(p, xb::Tryb::Wylaczny);
                for (int i = 0; i < 2; ++i) {
                    t.dopisz();
                    t.zatwierdz();
                }
            }
            // the second record and the end mark gone
            std::filesystem::resize_file(p, std::filesystem::file_size(p) - 2);
            QFile f(plik);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        };
        const QString pozycje = KatalogRoboczy + "/Pozycje.dbf";
        const QString rejestr = KatalogDanych + "/N_reje25.dbf";
        const QByteArray bajtyPozycji = pociety(pozycje, xb::ukladPozycji());
        pociety(rejestr, xb::ukladRejestru());

        TMainFrm okno;
        QVERIFY(okno.FormCreate());
        QFile kopia(pozycje + ".uszkodzony");
        QVERIFY(kopia.open(QIODevice::ReadOnly));
        QCOMPARE(kopia.readAll(), bajtyPozycji);
        // The first record was still whole, yet no rows are taken over from the damaged table: the
        // window begins with an empty one.
        QCOMPARE(Kontrolka<QTableView>(okno, "dbgPozycje")->model()->rowCount(), 0);
        // Collects one mark per box, in order of appearance. The final comparison therefore checks
        // that the register comes before the lines and that each is reported exactly once.
        QStringList pokazane;
        for (const auto& w : komunikaty->wywolania()) {
            if (w.tekst.contains(pozycje + ".uszkodzony")) {
                QCOMPARE(w.tytul, QStringLiteral("UWAGA"));
                QVERIFY2(w.tekst.startsWith("Plik " + pozycje + " jest uszkodzony (ucięty)"), qPrintable(w.tekst));
                QVERIFY2(w.tekst.endsWith(QStringLiteral("Program rozpoczyna pracę z pustą tabelą pozycji dokumentu.")),
                         qPrintable(w.tekst));
                pokazane << "pozycje";
            }
            if (w.tekst.contains(rejestr)) {
                QCOMPARE(w.tytul, QStringLiteral("Tessavo"));
                pokazane << "rejestr";
            }
        }
        QCOMPARE(pokazane, (QStringList{"rejestr", "pozycje"}));
        QVERIFY(Log().contains("Zachowano uszkodzony plik pozycji"));

        // the first run's request for the seller's data, then an orderly end
        komunikaty->Odpowiedz(WynikOK);
        QVERIFY(okno.FormShow());
        komunikaty->Odpowiedz(WynikTak);
        QCloseEvent tak;
        QApplication::sendEvent(&okno, &tak);
        QVERIFY(tak.isAccepted());
        // The orderly end clears away nothing that was kept: the copy remains for the user.
        QVERIFY(kopia.exists());
    }

    // The first start on an empty data folder that cannot be written: one error
    // naming the folder and what could not be made, where there were a dozen.
    void readOnlyDataFolderAtStart()
    {
        PodstawioneKomunikaty komunikaty;
        QCOMPARE(InicjalizujZmienne(Parametry({Q(katalog_->sciezka() / "stanowisko"), Q(katalog_->sciezka() / "wspolne")})),
                 WynikStartu::Dalej);
        // With the second parameter the data folder is wspolne/Dane. It has to exist before it can
        // be locked.
        QVERIFY(QDir().mkpath(KatalogDanych));
        {
            // The window is declared after the lock and is destroyed first, so it spends its whole
            // life on the read-only folder. The block ends the lock before cleanup() removes the
            // folders.
            ZablokowanyKatalog blokada(KatalogDanych.toStdString());
            // Where writing is still possible no error would appear, so the test is skipped, not
            // failed.
            if (!blokada.Zablokowany()) QSKIP("no way to make a folder read-only here");
            TMainFrm okno;
            QVERIFY(okno.FormCreate());
            QStringList bledy;
            // Boxes titled "Informacja" are left out of the count, since they are not errors about
            // the folder.
            for (const auto& w : komunikaty->wywolania())
                if (w.tytul != QStringLiteral("Informacja")) bledy << w.tekst;  // no Druvane here
            QCOMPARE(bledy.size(), 1);
            QVERIFY2(bledy[0].startsWith(QStringLiteral("Nie można zapisywać w katalogu danych\r\n") + KatalogDanych),
                     qPrintable(bledy[0]));
            // The tables that could not be made are listed one per line in the same box, beginning
            // with these two.
            QVERIFY(bledy[0].contains(QStringLiteral("\r\nTowary.dbf\r\nkontrah.dbf")));
            // A start that failed to write must leave no partly made table behind.
            QVERIFY(QDir(KatalogDanych).isEmpty());
        }
    }

    // A data folder made read-only after the start: issuing a plain PLN document
    // stops with one message about the folder, not about exchange rates.
    void issueOnAReadOnlyDataFolder()
    {
        PodstawioneKomunikaty komunikaty;
        QCOMPARE(InicjalizujZmienne(Parametry({Q(katalog_->sciezka() / "stanowisko")})), WynikStartu::Dalej);
        TMainFrm okno;
        QVERIFY(okno.FormCreate());
        // With the seller's name filled in, FormShow does not take this for a first run and asks
        // for nothing, so no answer is queued.
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Sklep");
        QVERIFY(okno.FormShow());
        // The start may have shown boxes of its own, so the check below counts from here: printing
        // adds exactly one.
        const qsizetype przed = komunikaty->wywolania().size();
        const auto dane = std::filesystem::path(KatalogDanych.toStdString());
        QStringList plikiPrzed = QDir(KatalogDanych).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QString blad;
        {
            ZablokowanyKatalog blokada(dane);
            if (!blokada.Zablokowany()) QSKIP("no way to make a folder read-only here");
            // Asked while the folder is still locked, because the expected message is this very
            // text followed by the sentence about the document.
            blad = BladZapisuKataloguDanych();
            okno.bbtnDrukujClick();
        }
        QCOMPARE(komunikaty->wywolania().size(), przed + 1);
        QCOMPARE(komunikaty->wywolania().last().tekst, blad + QStringLiteral("\r\nDokument nie został wystawiony."));
        QCOMPARE(komunikaty->wywolania().last().tytul, TytulBledu);
        // The refused document leaves no new file in the data folder and removes none.
        QCOMPARE(QDir(KatalogDanych).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), plikiPrzed);
    }

    // A workstation with an entry password: the start shows the window only
    // for the right one; a wrong one ends it without the archiver.
    void entryPassword_data()
    {
        QTest::addColumn<QString>("wpisane");
        QTest::addColumn<bool>("otwarte");
        // The password is set as "Jesień" and typed as "jesień": letter case does not matter, not
        // even in a Polish text.
        QTest::newRow("dobre, inna wielkość liter") << QStringLiteral("jesień") << true;
        QTest::newRow("złe") << QStringLiteral("lato") << false;
    }

    void entryPassword()
    {
        QFETCH(QString, wpisane);
        QFETCH(bool, otwarte);
        PodstawioneKomunikaty komunikaty;
        QCOMPARE(InicjalizujZmienne(Parametry({Q(katalog_->sciezka() / "stanowisko")})), WynikStartu::Dalej);
        UstawLimityHasla({1, 8192});
        TMainFrm okno;
        QVERIFY(okno.FormCreate());
        // Set after FormCreate, which reads the settings and could replace these values, and
        // before FormShow, which asks for the password.
        Ustawienia.Lokalne.Uhl = true;
        // The settings hold the result of SkrotHasla, not the password itself, so the typed text
        // has to be compared through the same function.
        Ustawienia.Lokalne.Drwsp = SkrotHasla(QStringLiteral("Jesień"));
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Sklep");
        komunikaty->ObsluzOkno([&](QDialog& d) {
            d.findChild<QLineEdit*>("Edit1")->setText(wpisane);
            d.findChild<QPushButton*>("bbtnOK")->click();
        });
        QCOMPARE(okno.FormShow(), otwarte);
        // The flag follows the password: a refused entry leaves it false, and destroying the
        // window then starts no archiver.
        QCOMPARE(UruchomArchiwizator, otwarte);
        if (!otwarte) {
            QCOMPARE(komunikaty->wywolania().last().tekst, QStringLiteral("Błędne hasło."));
            QCOMPARE(komunikaty->wywolania().last().tytul, TytulBledu);
        }
        // init() does not reset this global, so the test puts it back for those that follow.
        UruchomArchiwizator = true;
    }

    // Two workstation processes on one working folder: whichever starts second ends.
    void secondProcessOnTheSameFolder()
    {
        PodstawioneKomunikaty komunikaty;
        const QString roboczy = Q(katalog_->sciezka() / "stanowisko");
        QCOMPARE(InicjalizujZmienne(Parametry({roboczy})), WynikStartu::Dalej);
        // The order is the one the helper process expects: program folder, home folder, working
        // folder. Both processes thus use the same tables.
        const QStringList argumenty{Q(katalog_->sciezka() / "program"), Q(katalog_->sciezka() / "dom"), roboczy};

        QProcess pierwszy;
        pierwszy.start(QStringLiteral(TESSAVO_POMOCNIK_STARTU), argumenty);
        QVERIFY(pierwszy.waitForStarted());
        QString wyjscie;
        // Output may arrive in pieces, so it is gathered until one of the two verdicts appears or
        // nothing comes for 30 seconds. After "GOTOWE" the helper keeps its tables open.
        while (!wyjscie.contains("GOTOWE") && !wyjscie.contains("KONIEC") && pierwszy.waitForReadyRead(30000))
            wyjscie += QString::fromUtf8(pierwszy.readAllStandardOutput());
        QVERIFY2(wyjscie.contains("GOTOWE"), qPrintable(wyjscie));
        {
            TMainFrm drugie;
            QVERIFY(!drugie.FormCreate());
            QCOMPARE(komunikaty->wywolania().last().tekst,
                     QStringLiteral("Próba PODWÓJNEGO uruchomienia programu, który działa już w innym oknie !"));
        }
        // The end of its input lets the helper leave its reading loop, destroy its window and
        // return 0. Waiting for that frees the tables before this process opens them.
        pierwszy.closeWriteChannel();
        QVERIFY(pierwszy.waitForFinished(30000));
        QCOMPARE(pierwszy.exitCode(), 0);
        // The refused window above switched the archiver off; the second half of the test begins
        // from the normal value.
        UruchomArchiwizator = true;

        // and the other way round: this process holds, the other one is refused
        TMainFrm trzecie;
        QVERIFY(trzecie.FormCreate());
        QProcess czwarty;
        czwarty.start(QStringLiteral(TESSAVO_POMOCNIK_STARTU), argumenty);
        QVERIFY(czwarty.waitForFinished(30000));
        // The helper returns 1 when FormCreate refuses and 3 when the start ended earlier, so this
        // value shows that it got as far as the tables. A refused helper does not wait for its
        // input.
        QCOMPARE(czwarty.exitCode(), 1);
        const QString komunikatyCzwartego = QString::fromUtf8(czwarty.readAllStandardOutput());
        // The helper prints each box as title, " | " and text, so this one search checks both the
        // error title and the message.
        QVERIFY2(komunikatyCzwartego.contains(
                     " BŁĄD ! | Próba PODWÓJNEGO uruchomienia programu, który działa już w innym oknie !"),
                 qPrintable(komunikatyCzwartego));
    }

    void secondInstanceEndsWithoutArchiver()
    {
        PodstawioneKomunikaty komunikaty;
        QCOMPARE(InicjalizujZmienne(Parametry({Q(katalog_->sciezka() / "stanowisko")})), WynikStartu::Dalej);
        {
            TMainFrm pierwsze;
            QVERIFY(pierwsze.FormCreate());
            // The archiver is put in place so that an empty list later means it was held back, not
            // that there was nothing to start.
            QFile pellund(KatalogProgramu + "Pellund");
            QVERIFY(pellund.open(QIODevice::WriteOnly));
            pellund.close();
            // Taken while the first window is working, to show that the second one does not alter
            // the lines table it was refused.
            const QByteArray przed = [] {
                QFile f(KatalogRoboczy + "/Pozycje.dbf");
                f.open(QIODevice::ReadOnly);
                return f.readAll();
            }();
            {
                TMainFrm drugie;
                QVERIFY(!drugie.FormCreate());
                QCOMPARE(komunikaty->wywolania().last().tekst,
                         QStringLiteral("Próba PODWÓJNEGO uruchomienia programu, który działa już w innym oknie !"));
                QCOMPARE(komunikaty->wywolania().last().tytul, TytulBledu);
                QVERIFY(!UruchomArchiwizator);
            }
            // Checked after the second window is destroyed, the moment when an archiver would have
            // been started. The first window is still open here.
            QVERIFY(powloka_->uruchomione.isEmpty());
            QFile f(KatalogRoboczy + "/Pozycje.dbf");
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), przed);
            // Restored while the first window still exists, so that its own end, and the later
            // tests, run with the archiver allowed again.
            UruchomArchiwizator = true;
        }
    }
};

QTEST_MAIN(TestStart)
#include "tst_start.moc"
