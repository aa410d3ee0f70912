// The feed message at the main window's start: shown after the first-run
// settings, only while its file is there.
#include "Globalne.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "MainFrm.h"
#include "NagrywaneKomunikaty.h"
#include "Pliki.h"
#include "Start.h"
#include "SzablonyProgramu.h"
#include "Tabela.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"

#include <QDialog>
#include <QFile>
#include <QTextBrowser>
#include <QtTest>

#include <fstream>

namespace xb = tessavo::xbase;

// Each row runs one whole start in its own folder: InicjalizujZmienne sets the global paths,
// FormCreate builds the window, FormShow opens the settings and then, if komunikat.txt is there,
// the message.
class TestKomunikatuStartu : public QObject {
    Q_OBJECT

    std::unique_ptr<TymczasowyKatalog> katalog_;

private slots:
    void init()
    {
        katalog_ = std::make_unique<TymczasowyKatalog>();
        UtworzSzablony(katalog_->sciezka() / "program");
        // Ustawienia is global, so without the reset a row would begin with the settings left by
        // the row before it.
        Ustawienia = TUstawienia{};
    }
    void cleanup() { katalog_.reset(); }

    void shownAtStartWhenThere_data()
    {
        QTest::addColumn<bool>("plik");
        QTest::newRow("message waiting") << true;
        QTest::newRow("no message") << false;
    }
    void shownAtStartWhenThere()
    {
        QFETCH(bool, plik);
        ParametryStartu p;
        p.katalogProgramu = QString::fromStdString((katalog_->sciezka() / "program").string());
        p.parametry = {QString::fromStdString((katalog_->sciezka() / "stanowisko").string())};
        p.katalogDomowy = QString::fromStdString((katalog_->sciezka() / "dom").string());
        PodstawioneKomunikaty k;
        QCOMPARE(InicjalizujZmienne(p), WynikStartu::Dalej);
        TMainFrm okno;
        QVERIFY(okno.FormCreate());
        // KatalogRoboczy has its value only after InicjalizujZmienne, and the file has to be in
        // place before FormShow looks for it.
        if (plik) {
            std::filesystem::create_directories((KatalogRoboczy + "/komunikaty").toStdString());
            std::ofstream((KatalogRoboczy + "/komunikaty/komunikat.txt").toStdString(), std::ios::binary)
                << "*** Nowa wersja\r\n";
        }
        // the first run's box, then the settings (closed), then the message
        k->Odpowiedz(WynikOK);
        // Handlers are used up in the order they are queued. Without the file the second one is
        // never called and tekst stays empty.
        k->ObsluzOkno([](QDialog& d) { d.reject(); });
        QString tekst;
        k->ObsluzOkno([&](QDialog& d) {
            tekst = d.findChild<QTextBrowser*>("reKomunikat")->toPlainText();
            d.reject();
        });
        QVERIFY(okno.FormShow());
        // The "UWAGA" box is not counted here: okna() holds the settings window and, with the
        // file, frmWyswietlKomunikat.
        QCOMPARE(k->okna().size(), plik ? 2 : 1);
        if (plik) {
            QCOMPARE(k->okna().last(), QStringLiteral("frmWyswietlKomunikat"));
            QCOMPARE(tekst, QStringLiteral("*** Nowa wersja"));
        }
        bool pierwszyStart = false;
        for (const auto& w : k->wywolania()) pierwszyStart |= w.tytul == QStringLiteral("UWAGA");
        QVERIFY(pierwszyStart);
        // Showing the message does not delete its file, and a start without one does not create
        // it.
        QCOMPARE(QFile::exists(KatalogRoboczy + "/komunikaty/komunikat.txt"), plik);
    }
};

QTEST_MAIN(TestKomunikatuStartu)
#include "tst_komunikat_startu.moc"
