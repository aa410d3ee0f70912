// The page images without a window: the GIF writer read back by PIL, the
// page files of one run, the lower limit of a page, the "Wydruki" folder and
// the e-mail body.
#include "PomocWydruku.h"

#include "CzytajObraz.h"
#include "Gif.h"
#include "ObrazyStron.h"
#include "Zestawienie.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>

namespace {

class ObrazyStron : public Srodowisko {
protected:
    // fonts need the GUI application; no window is opened
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char nazwa[] = "test_obrazy_stron";
        static char* argv[] = {nazwa, nullptr};
        if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
    }

    PodstawioneKomunikatyBezOkien k;

    QString Plik(const QString& nazwa) const { return Q(kat / nazwa.toStdString()); }
    QString Wydruki() const { return Plik(QStringLiteral("Wydruki")); }

    // Names of the files of a folder matching `wzorzec`, sorted.
    static QStringList Pliki(const QString& folder, const QString& wzorzec)
    {
        return QDir(folder).entryList({wzorzec}, QDir::Files, QDir::Name);
    }

    QStringList Teksty()
    {
        QStringList t;
        for (const auto& w : k->wywolania()) t << w.tekst;
        return t;
    }

    // `n` lines of one table row each (row height 100 units = 17 pixels).
    void Linie(int n)
    {
        std::vector<PozycjaDokumentu> p;
        for (int i = 1; i <= n; ++i) p.push_back(Pozycja(QStringLiteral("Towar %1").arg(i), 1, "10.00"));
        UstawPozycje(p);
    }
    // Without "PRT" the page is landscape.
    static QStringList Tabela(bool pionowo = true)
    {
        QStringList t{"PZC,0,0,ARI,8,100,LPO,300,R,Lp,TW1,1500,L,Nazwa,NTT,600,R,Netto"};
        if (pionowo) t.prepend("PRT");
        return t;
    }

    // The page image files written by WydrukGraficzny in graphic print mode.
    bool Drukuj(const QStringList& szablon, int& strona)
    {
        return WydrukGraficzny(dok, Szablon(szablon), QString(), strona);
    }
};

// A picture of `n` colours, each its own, on an odd size.
QImage Kolorowy(int n, int szerokosc = 37, int wysokosc = 23)
{
    QImage o(szerokosc, wysokosc, QImage::Format_RGB32);
    for (int y = 0; y < wysokosc; ++y)
        for (int x = 0; x < szerokosc; ++x) {
            const int i = (y * szerokosc + x) % n;
            o.setPixel(x, y, qRgb(i, 255 - i, (i * 37) % 256));
        }
    return o;
}

class GifDokladny : public ObrazyStron, public ::testing::WithParamInterface<int> {};

TEST_P(GifDokladny, UpTo256ColoursPixelForPixel)
{
    const QImage obraz = Kolorowy(GetParam());
    const QString gif = Plik("obraz.gif"), bmp = Plik("obraz.bmp");
    ZapiszGif(obraz, gif);
    ASSERT_TRUE(obraz.save(bmp, "BMP"));
    const QJsonObject o = OpisObrazu(gif);
    EXPECT_EQ(o["format"].toString(), "GIF");
    EXPECT_EQ(o["szerokosc"].toInt(), 37);
    EXPECT_EQ(o["wysokosc"].toInt(), 23);
    EXPECT_EQ(o["kolory"].toInt(), GetParam());
    EXPECT_TRUE(RowneObrazy(gif, bmp));
}

INSTANTIATE_TEST_SUITE_P(Kolory, GifDokladny, ::testing::Values(1, 2, 3, 17, 129, 255, 256));

TEST_F(ObrazyStron, GifOfMoreThan256ColoursHas256AtMostAndStaysClose)
{
    QImage obraz(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) obraz.setPixel(x, y, qRgb(x * 4, y * 4, 128));
    const QString gif = Plik("tecza.gif");
    ZapiszGif(obraz, gif);
    const QJsonObject o = OpisObrazu(gif);
    EXPECT_EQ(o["format"].toString(), "GIF");
    EXPECT_EQ(o["szerokosc"].toInt(), 64);
    EXPECT_LE(o["kolory"].toInt(), 256);
    EXPECT_GE(o["kolory"].toInt(), 64);
    // corners stay near their colours
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 63), QPoint(63, 63)}) {
        const QJsonObject kolory = KoloryObszaru(gif, p.x(), p.y(), p.x() + 1, p.y() + 1);
        ASSERT_EQ(kolory.size(), 1);
        const QColor c = QColor::fromString(kolory.keys().first());
        EXPECT_LE(std::abs(c.red() - p.x() * 4), 24) << p.x() << "," << p.y();
        EXPECT_LE(std::abs(c.green() - p.y() * 4), 24) << p.x() << "," << p.y();
        EXPECT_LE(std::abs(c.blue() - 128), 24);
    }
}

TEST_F(ObrazyStron, EmptyPictureOrUnwritableGifFileIsAnError)
{
    EXPECT_THROW(KodujGif(QImage()), BladWydruku);
    try {
        ZapiszGif(Kolorowy(2), Plik("brak/obraz.gif"));
        FAIL() << "zapisano";
    } catch (const BladWydruku& e) {
        EXPECT_TRUE(e.tekst().contains("obraz.gif")) << e.tekst();
    }
}

// Pages numbered on from the caller's number, moved into "Wydruki" and deleted
// from the working folder; "KodQR.bmp" and an older page of another run stay.
TEST_F(ObrazyStron, GraphicPrintMovesOnlyThisRunsPages)
{
    Linie(80);
    QFile(Plik("KodQR.bmp")).open(QIODevice::WriteOnly);
    QFile(Plik("plik9.bmp")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(CzyscWydruki(dok.KatalogRoboczy));
    int strona = 4;
    ASSERT_TRUE(Drukuj(Tabela(), strona));
    EXPECT_EQ(strona, 5);
    EXPECT_EQ(Pliki(Wydruki(), "*"), (QStringList{"plik4.bmp", "plik5.bmp"}));
    EXPECT_EQ(Pliki(Plik("."), "*.bmp"), (QStringList{"KodQR.bmp", "plik9.bmp"}));
    EXPECT_EQ(Teksty(), QStringList());
    for (const char* p : {"plik4.bmp", "plik5.bmp"}) {
        const QJsonObject o = OpisObrazu(Wydruki() + "/" + QString::fromUtf8(p));
        EXPECT_EQ(o["format"].toString(), "BMP");
        EXPECT_EQ(o["szerokosc"].toInt(), 840);
        EXPECT_EQ(o["wysokosc"].toInt(), 1188);
        EXPECT_EQ(o["dpi"].toArray(), (QJsonArray{100, 100}));
    }
}

// The lowest line of the first page (the table's bottom line, drawn once the
// running position passed the limit) lies within one row below height - 80,
// whatever pktMarginesDolny holds.
class DolnaGranica : public ObrazyStron, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(DolnaGranica, BreakAtHeightLess80Pixels)
{
    const auto [pionowo, pktMarginesDolny] = GetParam();
    dok.Ustawienia.Wspolne.pktMarginesDolny = pktMarginesDolny;
    Linie(80);
    int strona = 1;
    ASSERT_TRUE(Drukuj(Tabela(pionowo), strona));
    ASSERT_GE(strona, 2);
    const QString p1 = Wydruki() + "/plik1.bmp";
    const QJsonObject o = OpisObrazu(p1);
    const int wysokosc = pionowo ? 1188 : 840;
    EXPECT_EQ(o["wysokosc"].toInt(), wysokosc);
    EXPECT_EQ(o["szerokosc"].toInt(), pionowo ? 840 : 1188);
    const QList<int> wiersze = CiemneWiersze(p1, 0, 400);
    ASSERT_FALSE(wiersze.isEmpty());
    const int granica = wysokosc - 80;
    EXPECT_GT(wiersze.last(), granica);
    EXPECT_LE(wiersze.last(), granica + 17 + 1);
}

INSTANTIATE_TEST_SUITE_P(Strony, DolnaGranica,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(0, 300, 3000)));

// A failing run: the error box, the pages saved so far left in the working
// folder, nothing moved.
TEST_F(ObrazyStron, ErrorInTheRunKeepsSavedPagesAndMovesNothing)
{
    Linie(80);
    dok.Ustawienia.Wspolne.DrukowacLogo = true;
    dok.Ustawienia.Lokalne.PlikLogo = Plik("brak.png");
    ASSERT_TRUE(CzyscWydruki(dok.KatalogRoboczy));
    int strona = 1;
    EXPECT_FALSE(Drukuj(Tabela() << "LOG,0,0", strona));
    ASSERT_EQ(Teksty().size(), 1);
    EXPECT_TRUE(Teksty()[0].contains("brak.png")) << Teksty()[0];
    EXPECT_EQ(Pliki(Plik("."), "*.bmp"), QStringList{"plik1.bmp"});
    EXPECT_EQ(Pliki(Wydruki(), "*"), QStringList());
}

TEST_F(ObrazyStron, TextPrinterTemplateIsRefusedInBothModes)
{
    for (const QString& adres : {QString(), QStringLiteral(" ")}) {
        int strona = 1;
        EXPECT_FALSE(WydrukGraficzny(dok, Szablon({"PRT"}, "Faktura igłowa.fkt"), adres, strona));
    }
    ASSERT_EQ(k->wywolania().size(), 2);
    for (const auto& w : k->wywolania()) {
        EXPECT_EQ(w.tekst, "Nie można wysłać tego formularza przez e-mail");
        EXPECT_EQ(w.tytul, " INFORMACJA");
    }
    EXPECT_EQ(Pliki(Plik("."), "*.bmp"), QStringList());
}

TEST_F(ObrazyStron, ClearingPrintoutsMakesTheFolderAndDeletesOnlyBitmaps)
{
    ASSERT_TRUE(CzyscWydruki(dok.KatalogRoboczy));
    ASSERT_TRUE(QFileInfo(Wydruki()).isDir());
    for (const char* n : {"plik1.bmp", "STARY.BMP", "notatka.txt"}) QFile(Wydruki() + "/" + n).open(QIODevice::WriteOnly);
    QDir(Wydruki()).mkdir("folder.bmp");
    ASSERT_TRUE(CzyscWydruki(dok.KatalogRoboczy));
    EXPECT_EQ(QDir(Wydruki()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"folder.bmp", "notatka.txt"}));
    EXPECT_EQ(Teksty(), QStringList());
}

TEST_F(ObrazyStron, ClearingIntoAFileInTheWayIsTold)
{
    QFile(Plik("Wydruki")).open(QIODevice::WriteOnly);
    EXPECT_FALSE(CzyscWydruki(dok.KatalogRoboczy));
    ASSERT_EQ(Teksty().size(), 1);
    EXPECT_TRUE(Teksty()[0].startsWith("Nie można utworzyć folderu ")) << Teksty()[0];
}

TEST(TrescEmaila, PageListThenTheSellersNameLines)
{
    TUstawieniaSprzedawca s;
    s.NazwaSprzedawcy1 = QStringLiteral("Hurtownia Bławatek");
    s.NazwaSprzedawcy2 = QStringLiteral("Spółka z o.o.");
    EXPECT_EQ(TrescEmailaDokumentu(1, s),
              QStringLiteral("Treść dokumentu zawarta jest w plikach: strona1\r\n\r\nHurtownia Bławatek\r\nSpółka z o.o.\r\n"));
    EXPECT_EQ(TrescEmailaDokumentu(3, s),
              QStringLiteral("Treść dokumentu zawarta jest w plikach: strona1, strona2, strona3\r\n\r\n"
                             "Hurtownia Bławatek\r\nSpółka z o.o.\r\n"));
}

// One register entry for a statement.
class JedenWpis : public ZrodloZestawienia {
public:
    QString Pole(const QString& kod) override
    {
        if (kod == u"NRF") return QStringLiteral("1/2026");
        if (kod == u"DN1") return QStringLiteral("Zakład Łąkowy");
        return {};
    }
    std::optional<Money> Kwota(const QString&) override { return std::nullopt; }
    FaktyWpisu Fakty() override { return {}; }
    void Pierwszy(bool) override { koniec_ = false; }
    bool Koniec() override { return koniec_; }
    void Nastepny() override { koniec_ = true; }
    void Przywroc() override {}

private:
    bool koniec_ = true;
};

// A statement's e-mailed pages are one bit per pixel: black on white, with
// no grey edge around a letter, whatever colour the template asks for.
TEST_F(ObrazyStron, StatementPagesAreOneBitPerPixel)
{
    KontekstZestawienia kontekst;
    kontekst.Dzis = QDate(2026, 12, 17);
    const QString wzor = Szablon({"PRT", "TEX,0,0,3000,300,ARI,BOL,14,BLK,\"Zestawienie faktur\"",
                                  "TEX,0,400,3000,700,TIM,NOR,11,RED,\"Zapłacono częściowo\"",
                                  "PZC,0,1000,ARI,8,100,,NRF,500,L,Nr,,DN1,1500,L,Nazwa,"},
                                 "wzor.zsv");
    JedenWpis zrodlo;
    const QStringList gify = ObrazyZestawienia(kontekst, wzor, zrodlo, Q(kat.sciezka()));
    ASSERT_EQ(gify.size(), 1);
    const QJsonObject o = OpisObrazu(gify[0]);
    EXPECT_EQ(o["format"].toString(), "GIF");
    EXPECT_EQ(o["szerokosc"].toInt(), SzerokoscObrazuStrony);
    EXPECT_EQ(o["kolory"].toInt(), 2);
    const QJsonObject kolory = KoloryObszaru(gify[0], 0, 0, SzerokoscObrazuStrony, WysokoscObrazuStrony);
    EXPECT_EQ(QStringList(kolory.keys()), (QStringList{"#000000", "#ffffff"}));
    // the text is there, not thresholded away
    EXPECT_GT(kolory["#000000"].toInt(), 500);
    EXPECT_TRUE(Pliki(Q(kat.sciezka()), "*.bmp").isEmpty());
}

}  // namespace
