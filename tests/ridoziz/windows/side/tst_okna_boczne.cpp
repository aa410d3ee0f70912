/*
 * Exercises two modal windows through the functions that open them: the note editor over
 * Dopisz.txt and the question about a repeated document number. A test queues a handler in
 * PodstawioneKomunikaty first and then calls EdytujDopisek or PowtorzonyNumer; the handler works
 * on the open window, and the call returns its result. The note tests then compare the raw bytes
 * on disk, since the editor works in Unicode with LF while the file is in code page 1250 with CR
 * LF. They depend on the globals KatalogRoboczy and FakturaZaliczkowa, which init() sets before
 * each row.
 */
#include "Dopisz.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "PowtNum.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "Zażółć gęślą jaźń" and "ŁÓDŹ" in code page 1250.
const QByteArray ZazolcCp = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";
// The literal is split because D is a hex digit: written together, \xD3D would be read as one
// escape. The bytes are A3 D3 44 8F.
const QByteArray LodzCp = "\xA3\xD3" "D\x8F";
// The same two texts in Unicode, as the editor should show them or receive them.
const QString Zazolc = QStringLiteral("Zażółć gęślą jaźń");
const QString Lodz = QStringLiteral("ŁÓDŹ");

TfrmDopisz& Dopisek(QDialog& d)
{
    // A different window stops the whole run here, so callers can use the reference without a null
    // check. It is valid only while the dialog exists.
    auto* f = qobject_cast<TfrmDopisz*>(&d);
    if (!f) qFatal("not the note editor");
    return *f;
}

}  // namespace

class TestOkienBocznych : public QObject {
    Q_OBJECT

    QTemporaryDir katalog_;

    QString Plik(const QString& nazwa = QStringLiteral("Dopisz.txt")) const
    {
        return QDir(katalog_.path()).filePath(nazwa);
    }
    static void Zapisz(const QString& sciezka, const QByteArray& bajty)
    {
        // The file is opened without text mode, so line ends reach the disk exactly as given.
        QFile p(sciezka);
        QVERIFY(p.open(QIODevice::WriteOnly));
        QCOMPARE(p.write(bajty), bajty.size());
    }
    static QByteArray Bajty(const QString& sciezka)
    {
        QFile p(sciezka);
        // The marker keeps a missing file apart from an empty one; the "pusty dopisek" row relies
        // on that difference.
        if (!p.open(QIODevice::ReadOnly)) return "<brak pliku>";
        return p.readAll();
    }
    // Runs the editor, lets `akcja` work on it, then clicks `przycisk`.
    static bool Edytuj(PodstawioneKomunikaty& k, std::function<void(TfrmDopisz&)> akcja, const QString& przycisk)
    {
        // The handler is only queued here and runs inside EdytujDopisek below, so it holds its own
        // copies of akcja and przycisk.
        k->ObsluzOkno([=](QDialog& d) {
            auto& f = Dopisek(d);
            if (akcja) akcja(f);
            if (przycisk.isEmpty()) return;  // left open: closed by the user
            if (auto* p = f.findChild<QPushButton*>(przycisk); p && p->isVisible()) p->click();
        });
        // The tests expect true only after bbtnOK with a successful write; cancelling, closing the
        // window or a failed write gives false.
        return EdytujDopisek();
    }

private slots:
    void init()
    {
        QVERIFY(katalog_.isValid());
        // One QTemporaryDir serves the whole class. It is emptied before each row, because a
        // Dopisz.txt left in another spelling would be found by the next test.
        QDir(katalog_.path()).removeRecursively();
        QDir().mkpath(katalog_.path());
        KatalogRoboczy = katalog_.path();
        FakturaZaliczkowa = false;
    }

    void wczytujeDopisek_data()
    {
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<QByteArray>("bajty");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("CR LF") << "Dopisz.txt" << ZazolcCp + "\r\n" + LodzCp + "\r\n"
                               << Zazolc + "\n" + Lodz + "\n";
        QTest::newRow("LF") << "Dopisz.txt" << ZazolcCp + "\n\n" + LodzCp << Zazolc + "\n\n" + Lodz;
        // A lone CR is a line end too: the three bytes of "a\rb" appear as two lines.
        QTest::newRow("CR") << "Dopisz.txt" << QByteArray("a\rb") << "a\nb";
        // The file is found whatever the letter case of its name, also where the file system tells
        // cases apart.
        QTest::newRow("inna wielkość liter") << "DOPISZ.TXT" << LodzCp << Lodz;
    }
    void wczytujeDopisek()
    {
        QFETCH(QString, nazwa);
        QFETCH(QByteArray, bajty);
        QFETCH(QString, tekst);
        Zapisz(Plik(nazwa), bajty);
        PodstawioneKomunikaty k;
        QString widziany;
        QVERIFY(!Edytuj(k, [&](TfrmDopisz& f) { widziany = f.memDopisek->toPlainText(); }, "bbtnAnuluj"));
        QCOMPARE(k->okna(), QStringList{"frmDopisz"});
        QCOMPARE(widziany, tekst);
        // Reading and cancelling must not rewrite the file, not even to even out its line ends.
        QCOMPARE(Bajty(Plik(nazwa)), bajty);
    }

    void przyciskZaliczkowej_data()
    {
        QTest::addColumn<bool>("zaliczkowa");
        QTest::newRow("zwykła") << false;
        QTest::newRow("zaliczkowa") << true;
    }
    void przyciskZaliczkowej()
    {
        QFETCH(bool, zaliczkowa);
        FakturaZaliczkowa = zaliczkowa;
        Zapisz(Plik(), "Uwaga\r\n");
        PodstawioneKomunikaty k;
        // Starts as the opposite of the expected value, so the comparison fails if the handler
        // never ran.
        bool widoczny = !zaliczkowa;
        QString tekst;
        QVERIFY(Edytuj(k,
                       [&](TfrmDopisz& f) {
                           widoczny = f.btnDaneZaliczkowej->isVisible();
                           f.memDopisek->setPlainText(QStringLiteral("Uwaga"));
                           if (widoczny) f.btnDaneZaliczkowej->click();
                           tekst = f.memDopisek->toPlainText();
                       },
                       "bbtnOK"));
        QCOMPARE(widoczny, zaliczkowa);
        if (!zaliczkowa) {
            // The file held "Uwaga\r\n" and the editor "Uwaga": the text is saved as it stands,
            // with no line end added.
            QCOMPARE(Bajty(Plik()), QByteArray("Uwaga"));
            return;
        }
        // The note had no line end of its own, so the button first closes that line and then
        // appends its block, which ends with a newline.
        QCOMPARE(tekst, QStringLiteral("Uwaga\n"
                                       "Nazwa towaru lub usługi: ------------\n"
                                       "Cena jednostkowa netto: 0,00\n"
                                       "Ilość towarów/usług: 0\n"
                                       "Wartość towarów i usług: 0,00\n"
                                       "Stawka podatku: %\n"
                                       "Kwota podatku: 0,00\n"
                                       "Wartość zamówienia/umowy: 0,00\n"));
        QCOMPARE(Bajty(Plik()), QByteArray("Uwaga\r\n"
                                           "Nazwa towaru lub us\xB3ugi: ------------\r\n"
                                           "Cena jednostkowa netto: 0,00\r\n"
                                           "Ilo\x9C\xE6 towar\xF3w/us\xB3ug: 0\r\n"
                                           "Warto\x9C\xE6 towar\xF3w i us\xB3ug: 0,00\r\n"
                                           "Stawka podatku: %\r\n"
                                           "Kwota podatku: 0,00\r\n"
                                           "Warto\x9C\xE6 zam\xF3wienia/umowy: 0,00\r\n"));
    }

    void zapisujeDopisek_data()
    {
        QTest::addColumn<QString>("istniejacy");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QByteArray>("bajty");
        QTest::newRow("nowy plik") << "" << Zazolc + "\n\n" + Lodz << ZazolcCp + "\r\n\r\n" + LodzCp;
        QTest::newRow("zastępuje, wielkość liter pliku") << "dopisz.TXT" << Lodz + "\n" << LodzCp + "\r\n";
        // The euro sign becomes 80, the no-break space A0 and ł B3. Ж has no place in code page
        // 1250 and is written as a question mark.
        QTest::newRow("znaki spoza 1250") << "Dopisz.txt" << QStringLiteral("€ 5\u00A0zł Ж") << QByteArray("\x80 5\xA0z\xB3 ?");
        // Saving an empty note leaves a file of zero bytes; it does not delete the file.
        QTest::newRow("pusty dopisek") << "Dopisz.txt" << "" << QByteArray();
    }
    void zapisujeDopisek()
    {
        QFETCH(QString, istniejacy);
        QFETCH(QString, tekst);
        QFETCH(QByteArray, bajty);
        if (!istniejacy.isEmpty()) Zapisz(Plik(istniejacy), "stary dopisek\r\nw dw\xF3" "ch liniach\r\n");
        PodstawioneKomunikaty k;
        QVERIFY(Edytuj(k, [&](TfrmDopisz& f) { f.memDopisek->setPlainText(tekst); }, "bbtnOK"));
        // Hidden files are listed as well. Exactly one file may remain, under its existing
        // spelling, so a second Dopisz.txt beside dopisz.TXT or a leftover working file fails the
        // test.
        const QStringList pliki = QDir(katalog_.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(pliki, QStringList{istniejacy.isEmpty() ? QStringLiteral("Dopisz.txt") : istniejacy});
        QCOMPARE(Bajty(Plik(pliki.first())), bajty);
        QCOMPARE(k->wywolania().size(), 0);
    }

    void anulowanieZostawiaPlik_data()
    {
        QTest::addColumn<QString>("przycisk");
        QTest::newRow("Anuluj") << "bbtnAnuluj";
        QTest::newRow("zamknięcie okna") << "";
    }
    void anulowanieZostawiaPlik()
    {
        QFETCH(QString, przycisk);
        // The mixed line ends would be changed by any load and save, so equal bytes afterwards
        // prove that nothing was written.
        const QByteArray bajty = ZazolcCp + "\r\n\n\r\n" + LodzCp + "\r";
        Zapisz(Plik(), bajty);
        PodstawioneKomunikaty k;
        QVERIFY(!Edytuj(k, [](TfrmDopisz& f) { f.memDopisek->setPlainText(QStringLiteral("zmieniony")); }, przycisk));
        QCOMPARE(Bajty(Plik()), bajty);
    }

    void nieudanyZapis()
    {
        // Overrides the folder set by init() with one that does not exist, which makes the write
        // fail.
        KatalogRoboczy = QDir(katalog_.path()).filePath(QStringLiteral("nie ma takiego"));
        PodstawioneKomunikaty k;
        QVERIFY(!Edytuj(k, [](TfrmDopisz& f) { f.memDopisek->setPlainText(QStringLiteral("tekst")); }, "bbtnOK"));
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania().first().tytul, TytulBledu);
        QVERIFY(k->wywolania().first().tekst.startsWith(QStringLiteral("Nie można zapisać pliku")));
        // The failed save must not create the folder on its own.
        QVERIFY(!QFileInfo::exists(KatalogRoboczy));
    }

    void powtorzonyNumer_data()
    {
        QTest::addColumn<QString>("przycisk");
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<QChar>("wynik");
        // A klawisz of 0 means that no key is pressed. Closing the window and Escape both count as
        // "A", the same as btnAnuluj.
        QTest::newRow("bez rejestru") << "btnDrukujBezRejestru" << 0 << QChar('P');
        QTest::newRow("dodaj") << "btnDrukujIDodaj" << 0 << QChar('D');
        QTest::newRow("Anuluj") << "btnAnuluj" << 0 << QChar('A');
        QTest::newRow("zamknięcie okna") << "" << 0 << QChar('A');
        QTest::newRow("Escape") << "" << int(Qt::Key_Escape) << QChar('A');
        // Enter without a chosen button gives "P", the same result as btnDrukujBezRejestru.
        QTest::newRow("Enter: domyślny") << "" << int(Qt::Key_Return) << QChar('P');
    }
    void powtorzonyNumer()
    {
        QFETCH(QString, przycisk);
        QFETCH(int, klawisz);
        QFETCH(QChar, wynik);
        PodstawioneKomunikaty k;
        QString informacja, tytul, wiec;
        k->ObsluzOkno([&](QDialog& d) {
            auto* f = qobject_cast<TfrmPowtNumer*>(&d);
            QVERIFY(f);
            informacja = f->lblInformacja->text();
            tytul = f->windowTitle();
            wiec = f->lblWiec->text();
            if (klawisz) QTest::keyClick(f, Qt::Key(klawisz));
            if (!przycisk.isEmpty()) f->findChild<QPushButton*>(przycisk)->click();
        });
        QCOMPARE(PowtorzonyNumer(QStringLiteral("Dokument nr 12/2024 był już drukowany.\r\nCzy drukować ponownie?")),
                 wynik);
        QCOMPARE(k->okna(), QStringList{"frmPowtNumer"});
        // The question was passed with CR LF, and the label holds a plain LF in its place.
        QCOMPARE(informacja, QStringLiteral("Dokument nr 12/2024 był już drukowany.\nCzy drukować ponownie?"));
        QCOMPARE(tytul, QStringLiteral("Wydruk dokumentu z tym samym numerem"));
        QCOMPARE(wiec, QStringLiteral("Więc:"));
    }
};

QTEST_MAIN(TestOkienBocznych)
#include "tst_okna_boczne.moc"
