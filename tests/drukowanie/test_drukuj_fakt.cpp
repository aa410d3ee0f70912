/*
 * Runs whole print jobs and reads back what came out of them. A graphic template is painted
 * through QPrinter into a PDF, which poppler's command-line tools then turn into page counts,
 * texts and image lists. A dot-matrix template ends as raw bytes, caught by a queue that records
 * jobs in memory. The fixture holds that queue and the PDF path inside the test folder, and
 * creates the one QApplication that printing needs. The tests fill the document and its settings
 * first, since printing reads both.
 */
#include "DrukujFakt.h"
#include "Pomoc.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>

// fontconfig keeps its caches for the life of the process; the suppressions
// file may not reach discovered tests, so they are named here as well.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its name, hence the C linkage. Each line hides leaks
    // whose stack has a frame matching the text.
    return "leak:libfontconfig\nleak:libQt6\nleak:libglib\nleak:libdbus\nleak:libgobject\n";
}

namespace {

// Records the raw jobs instead of sending them.
class KolejkaNagrywajaca : public KolejkaSurowa {
public:
    struct Zadanie {
        QString kolejka, nazwa;
        std::string bajty;
    };
    std::vector<Zadanie> zadania;
    bool Wyslij(const QString& kolejka, const QString& nazwa, const QString& plik) override
    {
        // The file is read during the call: text jobs use the same Wydruk.txt, so a later job
        // would replace these bytes.
        zadania.push_back({kolejka, nazwa, Bajty(plik.toStdString())});
        return true;
    }
};

QString Program(const QString& program, const QStringList& argumenty)
{
    QProcess p;
    p.start(program, argumenty);
    // Waits without a time limit. A failed tool marks the test as failed, but its output is still
    // returned and the test goes on.
    EXPECT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int Strony(const fs::path& pdf)
{
    for (const QString& l : Program("/usr/bin/pdfinfo", {Q(pdf)}).split('\n'))
        if (l.startsWith("Pages:")) return l.mid(6).trimmed().toInt();
    // No page count in the output, for instance because the PDF is missing; -1 fails the callers'
    // comparisons.
    return -1;
}

class DrukujFaktTest : public Srodowisko {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps references to argc and argv, so they must outlive this function;
        // hence the statics.
        static int argc = 1;
        static char nazwa[] = "test_drukowanie";
        static char* argv[] = {nazwa, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
    }

    fs::path pdf() const { return kat / "wydruk.pdf"; }
    std::unique_ptr<QPrinter> DrukarkaPdf()
    {
        auto d = std::make_unique<QPrinter>(QPrinter::HighResolution);
        d->setOutputFormat(QPrinter::PdfFormat);
        d->setResolution(300);
        d->setPageSize(QPageSize(QPageSize::A4));
        d->setOutputFileName(Q(pdf()));
        return d;
    }
    void Pozycje(int ile)
    {
        std::vector<PozycjaDokumentu> p;
        // Numbered from 1, so the first and the last row can be looked for by name.
        for (int i = 1; i <= ile; ++i) p.push_back(Pozycja(QString("Towar %1").arg(i), 1, "2.00"));
        UstawPozycje(p);
    }

    KolejkaNagrywajaca kolejka;
};

TEST_F(DrukujFaktTest, SzablonGraficznyDrukujeStronyNaDrukarce)
{
    Pozycje(120);
    auto drukarka = DrukarkaPdf();
    const QString wzor = Szablon({"PRT", "TEX,0,0,3000,300,ARI,NOR,10,BLK,\"Faktura Żółć\"",
                                  "PZC,0,400,ARI,8,100,LPO,200,R,Lp,TW1,1000,L,Nazwa"});
    DrukujFakt(dok, wzor, {drukarka.get(), &kolejka, "tekstowa", {}});

    const int strony = Strony(pdf());
    EXPECT_GE(strony, 2);
    const QString tekst = Program("/usr/bin/pdftotext", {"-layout", Q(pdf()), "-"});
    EXPECT_TRUE(tekst.contains("Faktura Żółć")) << tekst;
    // The line end keeps "Towar 10" or "Towar 100" from passing for the first row.
    EXPECT_TRUE(tekst.contains("Towar 1\n")) << tekst;
    EXPECT_TRUE(tekst.contains("Towar 120")) << tekst;
    // pdftotext closes each page with a form feed, so their number equals the page count.
    EXPECT_EQ(tekst.count("\f"), strony);
    EXPECT_FALSE(fs::exists(kat / "Wydruk.txt"));
    EXPECT_TRUE(kolejka.zadania.empty());
}

// The logo and "KodQR.bmp" land in the PDF at their own pixel size, with the
// credit line under the document.
TEST_F(DrukujFaktTest, LogoIKodQRSaObrazamiNaStronie)
{
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    logo.save(Q(kat / "logo.bmp"), "BMP");
    QImage qr(33, 33, QImage::Format_RGB32);
    qr.fill(Qt::white);
    qr.save(Q(kat / "KodQR.bmp"), "BMP");
    dok.Ustawienia.Wspolne.DrukowacLogo = true;
    dok.Ustawienia.Wspolne.MarginesLogo = 30;
    dok.Ustawienia.Lokalne.PlikLogo = Q(kat / "logo.bmp");
    dok.Ustawienia.Wspolne.DrukowacQRCode = true;
    dok.Ustawienia.Wspolne.DrukujProducenta = true;
    auto drukarka = DrukarkaPdf();
    DrukujFakt(dok, Szablon({"PRT", "LOG,0,0", "TEX,0,0,3000,300,ARI,NOR,10,BLK,\"pod logo\""}),
               {drukarka.get(), &kolejka, {}, {}});

    EXPECT_EQ(Strony(pdf()), 1);
    const QString obrazy = Program("/usr/bin/pdfimages", {"-list", Q(pdf())});
    // The blanks around the numbers make the width and height columns match as whole values.
    EXPECT_TRUE(obrazy.contains(QRegularExpression(R"(\s200\s+100\s)"))) << obrazy;
    EXPECT_TRUE(obrazy.contains(QRegularExpression(R"(\s33\s+33\s)"))) << obrazy;
    const QString tekst = Program("/usr/bin/pdftotext", {Q(pdf()), "-"});
    EXPECT_TRUE(tekst.contains("pod logo")) << tekst;
    EXPECT_TRUE(tekst.contains("Tessavo")) << tekst;
}

TEST_F(DrukujFaktTest, ForceNewPageDrukujeKazdaStroneJakoZadanie)
{
    Pozycje(120);
    const QStringList wzor = {"PZC,0,0,ARI,8,100,LPO,200,R,Lp,TW1,1000,L,Nazwa"};
    int strony = 0;
    // The order matters: the pass without the setting counts the pages, and the second pass
    // compares its number of jobs with that count.
    for (bool osobno : {false, true}) {
        SCOPED_TRACE(osobno);
        dok.Ustawienia.Wspolne.ForceNewPage = osobno;
        auto drukarka = DrukarkaPdf();
        WyjscieDrukarki wyj(*drukarka, dok.Ustawienia);
        ASSERT_EQ(Uruchom(wyj, wzor), "");
        if (!osobno) {
            strony = Strony(pdf());
            EXPECT_EQ(wyj.zadania(), 1);
            EXPECT_GE(strony, 2);
        } else {
            EXPECT_EQ(wyj.zadania(), strony);
            EXPECT_EQ(drukarka->docName(), "Ridoziz");
        }
    }
}

TEST_F(DrukujFaktTest, SzablonIglowyIdzieDoKolejkiJakoSurowePlik)
{
    Pozycje(2);
    dok.edtNazwa1 = "Nabywca";
    dok.Ustawienia.Lokalne.PolskieZnaki = "M";
    auto drukarka = DrukarkaPdf();
    const QString wzor = Szablon({"<DN1,00>", "<lpo;02> <TW1,10>"}, "Faktura igłowa.fkt");

    int pytania = 0;
    auto ustaw = [&](bool zgoda) {
        // Counts how often the dialog would have been shown and answers with the fixed choice.
        return [&pytania, zgoda](TUstawienia&) {
            ++pytania;
            return zgoda;
        };
    };
    // the settings dialog refused: nothing at all
    DrukujFakt(dok, wzor, {drukarka.get(), &kolejka, "Igłowa", ustaw(false)});
    EXPECT_EQ(pytania, 1);
    EXPECT_FALSE(fs::exists(kat / "Wydruk.txt"));
    EXPECT_TRUE(kolejka.zadania.empty());

    DrukujFakt(dok, wzor, {drukarka.get(), &kolejka, "Igłowa", ustaw(true)});
    EXPECT_EQ(pytania, 2);
    ASSERT_EQ(kolejka.zadania.size(), 1u);
    EXPECT_EQ(kolejka.zadania[0].kolejka, "Igłowa");
    EXPECT_EQ(kolejka.zadania[0].nazwa, "Ridoziz");
    // The literal is split after the second \x1b, because a directly following 0 would be read as
    // part of the hex escape. In the rows the number is right-aligned in 2 columns and the name is
    // padded to 10, so "Towar 1" gets three blanks.
    EXPECT_EQ(kolejka.zadania[0].bajty, std::string("\x1bO\x1b" "0Nabywca\r\n 1 Towar 1   \r\n 2 Towar 2   \r\n"));
    EXPECT_EQ(Bajty(kat / "Wydruk.txt"), kolejka.zadania[0].bajty);
    EXPECT_FALSE(fs::exists(pdf()));  // the printer canvas was never opened

    // NiePokazuj: no dialog
    dok.Ustawienia.Lokalne.NiePokazuj = true;
    // The callback would refuse, yet the job goes out: with NiePokazuj set it is not asked at all,
    // so the counter stays at 2.
    DrukujFakt(dok, wzor, {drukarka.get(), &kolejka, "Igłowa", ustaw(false)});
    EXPECT_EQ(pytania, 2);
    EXPECT_EQ(kolejka.zadania.size(), 2u);
}

}  // namespace
