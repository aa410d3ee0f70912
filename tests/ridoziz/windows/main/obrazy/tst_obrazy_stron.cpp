// Page images from the main window: "&Drukuj" in graphic print mode leaves
// the pages in "Wydruki", "E-mail" hands GIF pages to a fake xdg-email. The
// images are read back by PIL and zbarimg.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "CzytajObraz.h"
#include "Drukuj.h"
#include "FalszywyXdgEmail.h"
#include "Globalne.h"
#include "Katalogi.h"
#include "Kontrolki.h"
#include "MainFrm.h"
#include "NagrywanaPowloka.h"
#include "ObrazyStron.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "PlikiTekstowe.h"
#include "SrodowiskoOknaGlownego.h"
#include "UslugiProgramu.h"
#include "Zrzuty.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace wd = tessavo::wydruk;

namespace {

// Pages separated by "POD" with a height no page holds: each one a page break.
QStringList Strony(int n, bool pionowo = true)
{
    QStringList t;
    if (pionowo) t << "PRT";
    t << "TEX,0,0,3000,200,ARI,BOL,14,BLK,\"Strona pierwsza\"";
    for (int i = 2; i <= n; ++i) t << "POD,100000" << "TEX,0,100000,3000,100200,ARI,NOR,10,BLK,DN1";
    return t;
}

}  // namespace

class TestObrazyStron : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    std::unique_ptr<PodstawionaPowloka> powloka_;

    QString Roboczy(const QString& nazwa) const { return KatalogRoboczy + u'/' + nazwa; }
    QString Wydruki(const QString& nazwa = {}) const
    {
        return KatalogRoboczy + QStringLiteral("/Wydruki") + (nazwa.isEmpty() ? QString() : u'/' + nazwa);
    }
    static QStringList Pliki(const QString& folder, const QString& wzorzec)
    {
        QStringList l = QDir(folder).entryList({wzorzec}, QDir::Files);
        // plik2 before plik10
        std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        return l;
    }
    static QStringList Numerowane(const QString& przedrostek, int od, int doN, const QString& rozszerzenie)
    {
        QStringList l;
        for (int n = od; n <= doN; ++n) l << przedrostek + QString::number(n) + rozszerzenie;
        return l;
    }

    // A template of the test in the forms folder of 2026.
    void Formularz(const QString& nazwa, const QStringList& linie)
    {
        ZapiszLinie(KatalogProgramu + QStringLiteral("form2013/") + nazwa, linie);
    }

    // The next chooser: `plik` selected, then its OK ("Wyślij" for e-mail).
    void Drukuj(const QString& plik)
    {
        WybierzFormularz(plik);
        o().bbtnDrukujClick();
    }
    void Wyslij(const QString& plik)
    {
        WybierzFormularz(plik);
        o().bbtnEmailClick();
    }

private slots:
    void init()
    {
        Przygotuj();
        KopiujDaneProgramu();
        if (!UruchomOknoSprzedawcy(QStringLiteral("Hurtownia Bławatek"), QStringLiteral("Spółka z o.o."),
                                   QStringLiteral("12 1020 1026 0000 0402 0123 4567")))
            return;
        auto& wl = Ustawienia.Lokalne;
        wl.IloscKopii = 0;
        wl.DrukujPrzezPlikiGraficzne = true;
        wl.MarginesLewy = wl.MarginesGorny = 0;
        Ustawienia.Wspolne.DrukowacQRCode = false;
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(QDate(2026, 3, 5));
        Kontrolka<QLineEdit>(o(), "edtNazwa1")->setText(QStringLiteral("Zakład Łąkowy"));
        Kontrolka<QLineEdit>(o(), "edtAdres")->setText(QStringLiteral("ul. Polna 1, 00-001 Wieś"));
        // the program's page images, as main.cpp installs them
        UslugiProgramu uslugiProgramu;
        uslugiProgramu.Podlacz();
        okna_->uslugi.Wydanie.WydrukGraficzny = uslugiProgramu.uslugi().Wydanie.WydrukGraficzny;
        okna_->uslugi.Wydanie.CzyscWydruki = uslugiProgramu.uslugi().Wydanie.CzyscWydruki;
        QVERIFY(okna_->uslugi.Wydanie.WydrukGraficzny && okna_->uslugi.Wydanie.CzyscWydruki);
        powloka_ = std::make_unique<PodstawionaPowloka>();
        DopiszLinie("Śruba M8", 2, "100.00");
        OdTeraz();
    }

    void cleanup()
    {
        powloka_.reset();
        Zamknij();
        UruchomArchiwizator = true;
    }

    // Three pages in two copies: plik1-plik6.bmp in "Wydruki" at 100 dpi,
    // none left in the working folder, the payment QR on each copy's last page.
    void twoCopiesOfThreePagesWithTheirQr()
    {
        Ustawienia.Lokalne.IloscKopii = 1;
        Ustawienia.Wspolne.DrukowacQRCode = true;
        Formularz("Trzy strony.fkt", Strony(3));
        // an older run's page goes first
        QDir().mkpath(Wydruki());
        QFile(Wydruki("STARY.BMP")).open(QIODevice::WriteOnly);
        Drukuj(QStringLiteral("Trzy strony.fkt"));
        QCOMPARE(TekstyOkien(), QStringList());
        QCOMPARE(Pliki(Wydruki(), "*"), Numerowane("plik", 1, 6, ".bmp"));
        QCOMPARE(Pliki(KatalogRoboczy, "plik*"), QStringList());
        QVERIFY(QFileInfo::exists(Roboczy("KodQR.bmp")));
        for (int n = 1; n <= 6; ++n) {
            const QJsonObject opis = OpisObrazu(Wydruki(QStringLiteral("plik%1.bmp").arg(n)));
            QCOMPARE(opis["format"].toString(), QStringLiteral("BMP"));
            QCOMPARE(opis["szerokosc"].toInt(), 840);
            QCOMPARE(opis["wysokosc"].toInt(), 1188);
            QCOMPARE(opis["dpi"].toArray(), (QJsonArray{100, 100}));
        }
        for (int n : {3, 6}) {
            QProcess zbar;
            zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                                   Wydruki(QStringLiteral("plik%1.bmp").arg(n))});
            QVERIFY(zbar.waitForFinished(60000));
            QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(),
                     QStringLiteral("1234563218|PL|12102010260000040201234567|000024600|"
                                    "Hurtownia Bławatek Spółka z o.o.|1/2026|||PLN"));
        }
        // the other pages carry none
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), Wydruki(QStringLiteral("plik2.bmp"))});
        QVERIFY(zbar.waitForFinished(60000));
        QVERIFY(zbar.readAllStandardOutput().isEmpty());
        // the issue opens the folder and the first page
        QCOMPARE(powloka_->otwarte, (QStringList{Wydruki(), Wydruki("plik1.bmp")}));
    }

    void landscapePages()
    {
        Formularz("Poziomo.fkt", Strony(2, false));
        Drukuj(QStringLiteral("Poziomo.fkt"));
        QCOMPARE(TekstyOkien(), QStringList());
        QCOMPARE(Pliki(Wydruki(), "*"), Numerowane("plik", 1, 2, ".bmp"));
        for (int n = 1; n <= 2; ++n) {
            const QJsonObject opis = OpisObrazu(Wydruki(QStringLiteral("plik%1.bmp").arg(n)));
            QCOMPARE(opis["szerokosc"].toInt(), 1188);
            QCOMPARE(opis["wysokosc"].toInt(), 840);
        }
    }

    // "REC" and "LIN" in pixels (pen 12 units = 2 pixels); red only with DrukujKolor.
    void rectangleAndRedLine_data()
    {
        QTest::addColumn<bool>("kolor");
        QTest::newRow("DrukujKolor on") << true;
        QTest::newRow("DrukujKolor off") << false;
    }
    void rectangleAndRedLine()
    {
        QFETCH(bool, kolor);
        Ustawienia.Lokalne.DrukujKolor = kolor;
        Formularz("Linie.fkt", {"PRT", "REC,600,600,1800,1200,SOL,12,RED", "LIN,600,1500,3000,1500,SOL,12,RED",
                                "LIN,600,1800,3000,1800,SOL,12,BLK"});
        Drukuj(QStringLiteral("Linie.fkt"));
        QCOMPARE(TekstyOkien(), QStringList());
        const QString strona = Wydruki("plik1.bmp");
        const QString czerwony = QStringLiteral("#ff0000"), czarny = QStringLiteral("#000000"),
                      bialy = QStringLiteral("#ffffff");
        const QString rysowany = kolor ? czerwony : czarny;
        // the rectangle (100,100)-(300,200): its sides in the pen, white inside
        const QJsonObject gora = KoloryObszaru(strona, 100, 98, 301, 103);
        QVERIFY2(gora[rysowany].toInt() >= 2 * 200, qPrintable(QJsonDocument(gora).toJson()));
        QVERIFY(!gora.contains(kolor ? czarny : czerwony));
        QVERIFY(KoloryObszaru(strona, 98, 100, 103, 201)[rysowany].toInt() >= 2 * 100);
        QVERIFY(KoloryObszaru(strona, 298, 100, 303, 201)[rysowany].toInt() >= 2 * 100);
        QVERIFY(KoloryObszaru(strona, 100, 198, 301, 203)[rysowany].toInt() >= 2 * 200);
        QCOMPARE(KoloryObszaru(strona, 105, 105, 295, 195), (QJsonObject{{bialy, 190 * 90}}));
        // the line at y 250 from x 100 to 500, and a black one at y 300
        const QJsonObject linia = KoloryObszaru(strona, 100, 245, 500, 256);
        QCOMPARE(linia[rysowany].toInt(), 2 * 400);
        QCOMPARE(linia[bialy].toInt(), 9 * 400);
        QCOMPARE(KoloryObszaru(strona, 100, 295, 500, 306)[czarny].toInt(), 2 * 400);
    }

    // The item table breaks once the running position passes height - 80
    // pixels, whatever pktMarginesDolny holds: the first page's bottom line lies
    // within one row (300 units = 50 pixels) below 1108.
    void tableBreaksAtHeightLess80Pixels()
    {
        Ustawienia.Wspolne.pktMarginesDolny = 3000;
        Formularz("Tabela.fkt", {"PRT", "PZC,0,0,ARI,8,300,LPO,300,R,Lp,TW1,1500,L,Nazwa,NTT,600,R,Netto"});
        for (int i = 0; i < 24; ++i) DopiszLinie("Towar", 1, "1.00");
        Drukuj(QStringLiteral("Tabela.fkt"));
        QCOMPARE(TekstyOkien(), QStringList());
        QCOMPARE(Pliki(Wydruki(), "*"), Numerowane("plik", 1, 2, ".bmp"));
        const QList<int> wiersze = CiemneWiersze(Wydruki("plik1.bmp"), 0, 400);
        QVERIFY(!wiersze.isEmpty());
        QVERIFY2(wiersze.last() > 1108 && wiersze.last() <= 1108 + 50 + 1, qPrintable(QString::number(wiersze.last())));
    }

    void textPrinterTemplateRefusedInGraphicPrintMode()
    {
        Drukuj(QStringLiteral("Faktura igłowa.fkt"));
        QCOMPARE(TekstyOkien(), QStringList{"Nie można wysłać tego formularza przez e-mail"});
        QCOMPARE(Wywolania().first().tytul, QStringLiteral(" INFORMACJA"));
        QCOMPARE(Pliki(Wydruki(), "*"), QStringList());
        // a refused run opens no folder and no page that is not there
        QCOMPARE(powloka_->otwarte, QStringList());
    }

    // E-mail: the GIF of a text page equals the page bitmap of graphic print
    // mode pixel for pixel; the exact command line of the mail program.
    void emailGifEqualsThePageBitmap_data()
    {
        QTest::addColumn<QString>("adres");
        QTest::newRow("address") << "biuro@lakowy.pl";
        QTest::newRow("no address") << "";
    }
    void emailGifEqualsThePageBitmap()
    {
        QFETCH(QString, adres);
        FalszywyXdgEmail xdg;
        Formularz("Tekst.fkt", {"PRT", "TEX,0,0,3000,200,ARI,BOL,14,BLK,\"Faktura testowa żółć\"",
                                "TEX,0,300,3000,400,ARI,NOR,9,BLK,DN1", "REC,0,500,4000,900,SOL,6,BLK",
                                "TEX,100,600,3000,700,TIM,ITA,10,BLK,DAD"});
        Drukuj(QStringLiteral("Tekst.fkt"));
        QCOMPARE(Pliki(Wydruki(), "*"), QStringList{"plik1.bmp"});
        Ustawienia.Nabywca.Email = adres;
        k().Odpowiedz(WynikTak);
        Wyslij(QStringLiteral("Tekst.fkt"));
        QCOMPARE(TekstyOkien(), QStringList{"Czy na pewno wysłać dokument przez e-mail ?"});
        QCOMPARE(k().wywolania().last().tytul, QStringLiteral(" PYTANIE"));
        QCOMPARE(Pliki(KatalogRoboczy, "plik*"), QStringList());
        QCOMPARE(Pliki(KatalogRoboczy, "strona*"), QStringList{"strona1.gif"});
        QCOMPARE(OpisObrazu(Roboczy("strona1.gif"))["format"].toString(), QStringLiteral("GIF"));
        QVERIFY(RowneObrazy(Roboczy("strona1.gif"), Wydruki("plik1.bmp")));

        QCOMPARE(xdg.liczbaWywolan(), 1);
        const QStringList a = xdg.argumenty();
        QCOMPARE(a.size(), adres.isEmpty() ? 7 : 8);
        // the body's CR LF reach xdg-email as plain line ends
        QCOMPARE(a.mid(0, 6), (QStringList{"--utf8", "--subject", "Dokument", "--body",
                                           "Treść dokumentu zawarta jest w plikach: strona1\n\n"
                                           "Hurtownia Bławatek\nSpółka z o.o.\n",
                                           "--attach"}));
        // a copy of its own, attached by absolute path
        const QString zalacznik = a[6];
        QVERIFY2(QFileInfo(zalacznik).isAbsolute() && zalacznik.endsWith(QStringLiteral("/strona1.gif")),
                 qPrintable(zalacznik));
        QVERIFY(zalacznik != Roboczy("strona1.gif"));
        QVERIFY(RowneObrazy(zalacznik, Wydruki("plik1.bmp")));
        if (!adres.isEmpty()) QCOMPARE(a[7], adres);
    }

    // What the mail program answered, told with the send's folder, which the
    // desktop opens to attach the pages by hand.
    void emailNotHandedOverIsTold_data()
    {
        QTest::addColumn<int>("status");  // of xdg-email; -1: there is none
        QTest::addColumn<QString>("przyczyna");
        QTest::newRow("syntax error") << 1 << "Błąd";
        QTest::newRow("file missing") << 2 << "Brak załącznika";
        QTest::newRow("tool missing") << 3 << "Brak programu pocztowego.";
        QTest::newRow("no permission") << 5 << "Błąd otwarcia załącznika";
        QTest::newRow("no xdg-email") << -1 << "Brak programu pocztowego.";
    }
    void emailNotHandedOverIsTold()
    {
        QFETCH(int, status);
        QFETCH(QString, przyczyna);
        FalszywyXdgEmail xdg(status < 0 ? FalszywyXdgEmail::Tryb::Brak : FalszywyXdgEmail::Tryb::Jest);
        if (status >= 0) xdg.UstawStatus(status);
        Formularz("Tekst.fkt", Strony(1));
        k().Odpowiedz(WynikTak);
        Wyslij(QStringLiteral("Tekst.fkt"));
        const QStringList foldery = QDir(Roboczy("Email")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(foldery.size(), 1);
        const QString folder = Roboczy("Email/") + foldery[0];
        QCOMPARE(TekstyOkien(), (QStringList{"Czy na pewno wysłać dokument przez e-mail ?",
                                             "Nie można wysłać emaila.  " + przyczyna
                                                 + "\n\nZałączniki są w folderze: " + folder}));
        QVERIFY(powloka_->otwarte.contains(folder));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/strona1.gif")));
    }

    // A second send gets a folder of its own; the first one's pages stay.
    void secondSendInANewFolder()
    {
        FalszywyXdgEmail xdg;
        Formularz("Tekst.fkt", Strony(1));
        Formularz("Dwie strony.fkt", Strony(2));
        k().Odpowiedz(WynikTak);
        Wyslij(QStringLiteral("Dwie strony.fkt"));
        k().Odpowiedz(WynikTak);
        Wyslij(QStringLiteral("Tekst.fkt"));
        QCOMPARE(xdg.liczbaWywolan(), 2);
        const QStringList pierwsze = xdg.argumenty(1), drugie = xdg.argumenty(2);
        QCOMPARE(pierwsze.count(QStringLiteral("--attach")), 2);
        QCOMPARE(drugie.count(QStringLiteral("--attach")), 1);
        const QString f1 = QFileInfo(pierwsze[pierwsze.indexOf(QStringLiteral("--attach")) + 1]).absolutePath();
        const QString f2 = QFileInfo(drugie[drugie.indexOf(QStringLiteral("--attach")) + 1]).absolutePath();
        QVERIFY(f1 != f2);
        QCOMPARE(Pliki(f1, "*"), Numerowane("strona", 1, 2, ".gif"));
        QCOMPARE(Pliki(f2, "*"), QStringList{"strona1.gif"});
    }

    // More pages than the 20 attachment slots: refused naming the count,
    // asked nothing, the GIF files kept.
    void emailOfMoreThan20PagesIsRefused()
    {
        FalszywyXdgEmail xdg;
        Formularz("Dlugi.fkt", Strony(21));
        Wyslij(QStringLiteral("Dlugi.fkt"));
        QCOMPARE(xdg.liczbaWywolan(), 0);
        const QStringList t = TekstyOkien();
        QCOMPARE(t.size(), 1);
        QVERIFY2(t[0].contains(QStringLiteral("Liczba stron dokumentu: 21.")) && t[0].contains(QStringLiteral("20")),
                 qPrintable(t[0]));
        QCOMPARE(Pliki(KatalogRoboczy, "strona*"), Numerowane("strona", 1, 21, ".gif"));
        QCOMPARE(Pliki(KatalogRoboczy, "plik*"), QStringList());
    }

    void emailOf20PagesIsSent()
    {
        FalszywyXdgEmail xdg;
        Formularz("Dwadziescia.fkt", Strony(20));
        k().Odpowiedz(WynikTak);
        Wyslij(QStringLiteral("Dwadziescia.fkt"));
        QCOMPARE(xdg.liczbaWywolan(), 1);
        QCOMPARE(xdg.argumenty().count(QStringLiteral("--attach")), 20);
        QVERIFY(xdg.argumenty().last().endsWith(QStringLiteral("/strona20.gif")));
    }

    void emailAnsweredNoSendsNothing()
    {
        FalszywyXdgEmail xdg;
        Formularz("Dwie strony.fkt", Strony(2));
        k().Odpowiedz(WynikNie);
        Wyslij(QStringLiteral("Dwie strony.fkt"));
        QCOMPARE(TekstyOkien(), QStringList{"Czy na pewno wysłać dokument przez e-mail ?"});
        QCOMPARE(xdg.liczbaWywolan(), 0);
        QCOMPARE(Pliki(KatalogRoboczy, "strona*"), Numerowane("strona", 1, 2, ".gif"));
        QVERIFY(!QFileInfo::exists(KatalogRoboczy + QStringLiteral("/Email")));
    }

    void emailOfATextPrinterTemplateIsRefused()
    {
        FalszywyXdgEmail xdg;
        Wyslij(QStringLiteral("Faktura igłowa.fkt"));
        QCOMPARE(TekstyOkien(), QStringList{"Nie można wysłać tego formularza przez e-mail"});
        QCOMPARE(xdg.liczbaWywolan(), 0);
        QCOMPARE(Pliki(KatalogRoboczy, "strona*"), QStringList());
    }

    // A buyer address that is no plain address: told before anything is drawn.
    void emailToABadAddressIsRefused()
    {
        FalszywyXdgEmail xdg;
        Ustawienia.Nabywca.Email = QStringLiteral("a@b.pl?bcc=c@d.pl");
        Wyslij(QStringLiteral("Faktura.fkt"));
        QCOMPARE(TekstyOkien(), QStringList{"Niepoprawny adres e-mail nabywcy: a@b.pl?bcc=c@d.pl"});
        QCOMPARE(xdg.liczbaWywolan(), 0);
        QCOMPARE(Pliki(KatalogRoboczy, "strona*"), QStringList());
    }

    // The program installs both services.
    void theProgramInstallsThePageImages()
    {
        UslugiProgramu program;
        QVERIFY(!program.uslugi().Wydanie.WydrukGraficzny);
        program.Podlacz();
        QVERIFY(program.uslugi().Wydanie.WydrukGraficzny);
        QVERIFY(program.uslugi().Wydanie.CzyscWydruki);
        program.uslugi().Wydanie.CzyscWydruki();
        QVERIFY(QFileInfo(Wydruki()).isDir());
    }

    // Page 1 of the shipped invoice as an image, to be looked at.
    void shippedInvoicePageToLookAt()
    {
        Ustawienia.Wspolne.DrukowacQRCode = true;
        Ustawienia.Lokalne.MarginesLewy = 10;
        Ustawienia.Lokalne.MarginesGorny = 10;
        Kontrolka<QLineEdit>(o(), "edtNIP")->setText(QStringLiteral("526-000-12-46"));
        DopiszLinie("Łożysko kulkowe 6204", 4, "12.50");
        DopiszLinie("Podkładka sprężysta", 100, "0.35");
        Drukuj(QStringLiteral("Faktura.fkt"));
        QCOMPARE(TekstyOkien(), QStringList());
        const QImage strona(Wydruki("plik1.bmp"));
        QCOMPARE(strona.size(), QSize(840, 1188));
        QVERIFY(strona.save(SciezkaZrzutu(QStringLiteral("strona-faktury.png"))));
    }
};

QTEST_MAIN(TestObrazyStron)
#include "tst_obrazy_stron.moc"
