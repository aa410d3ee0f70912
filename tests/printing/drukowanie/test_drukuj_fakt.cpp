/*
 * Prints documents from short test templates and from the shipped forms, then checks the result in
 * three ways. Most tests print into a PDF and read it back with poppler's tools; dot-matrix jobs
 * are caught as bytes by a recording queue; the layout test records the drawing calls and compares
 * their rectangles without making a PDF. The fixture supplies the document, the folder, the queue
 * and the QApplication. Document data, settings and side files must be in place before printing,
 * because the print reads them. Message boxes are replaced by a recorder where a form may raise
 * one, so a test does not wait for a user.
 */
#include "DrukujFakt.h"
#include "PomocWydruku.h"

#include "DrukarkaPdf.h"
#include "PomocPdf.h"
#include "Formaty.h"
#include "Komunikaty.h"
#include "Kwoty.h"
#include "InterpreterFaktur.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>

#include <numeric>

// fontconfig keeps its caches for the life of the process; the suppressions
// file may not reach discovered tests, so they are named here as well.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer calls this function by its plain C name. Each line of the text is one pattern,
    // matched against the frames of a leak's stack.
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
        // Takes the bytes right away, because the next text job writes to the same Wydruk.txt.
        zadania.push_back({kolejka, nazwa, Bajty(plik.toStdString())});
        return true;
    }
};

class DrukujFaktTest : public Srodowisko {
protected:
    static void SetUpTestSuite()
    {
        // Static because QApplication refers to argc and argv for as long as it lives, which is
        // longer than this call.
        static int argc = 1;
        static char nazwa[] = "test_drukowanie";
        static char* argv[] = {nazwa, nullptr};
        // At most one application object may exist in a process, so an existing one is reused.
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
    }

    fs::path pdf() const { return kat / "wydruk.pdf"; }
    void Pozycje(int ile)
    {
        std::vector<PozycjaDokumentu> p;
        for (int i = 1; i <= ile; ++i) p.push_back(Pozycja(QString("Towar %1").arg(i), 1, "2.00"));
        UstawPozycje(p);
    }

    KolejkaNagrywajaca kolejka;
};

TEST_F(DrukujFaktTest, SzablonGraficznyDrukujeStronyNaDrukarce)
{
    // Far more rows than one page holds, to force a page break.
    Pozycje(120);
    auto drukarka = DrukarkaPdf(pdf());
    const QString wzor = Szablon({"PRT", "TEX,0,0,3000,300,ARI,NOR,10,BLK,\"Faktura Żółć\"",
                                  "PZC,0,400,ARI,8,100,LPO,200,R,Lp,TW1,1000,L,Nazwa"});
    // The empty last member means that there is no settings dialog to ask; a graphic template must
    // not touch the queue either.
    DrukujFakt(dok, wzor, {drukarka.get(), &kolejka, "tekstowa", {}});

    const int strony = Strony(pdf());
    EXPECT_GE(strony, 2);
    const QString tekst = Program("/usr/bin/pdftotext", {"-layout", Q(pdf()), "-"});
    EXPECT_TRUE(tekst.contains("Faktura Żółć")) << tekst;
    // The line end tells the first row from "Towar 10" and "Towar 100".
    EXPECT_TRUE(tekst.contains("Towar 1\n")) << tekst;
    EXPECT_TRUE(tekst.contains("Towar 120")) << tekst;
    // pdftotext writes one form feed after each page.
    EXPECT_EQ(tekst.count("\f"), strony);
    EXPECT_FALSE(fs::exists(kat / "Wydruk.txt"));
    EXPECT_TRUE(kolejka.zadania.empty());
}

// The logo and "KodQR.bmp" land in the PDF at their own pixel size, with the
// credit line under the document.
TEST_F(DrukujFaktTest, LogoIKodQRSaObrazamiNaStronie)
{
    // The two pictures differ in size, 200 x 100 and 33 x 33, so the image list of the PDF shows
    // which of them arrived and that neither was rescaled.
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    logo.save(Q(kat / "logo.bmp"), "BMP");
    QImage qr(33, 33, QImage::Format_RGB32);
    qr.fill(Qt::white);
    // Nothing in the settings names this file; it is found in the document's folder by its fixed
    // name.
    qr.save(Q(kat / "KodQR.bmp"), "BMP");
    dok.Ustawienia.Wspolne.DrukowacLogo = true;
    dok.Ustawienia.Wspolne.MarginesLogo = 30;
    dok.Ustawienia.Lokalne.PlikLogo = Q(kat / "logo.bmp");
    dok.Ustawienia.Wspolne.DrukowacQRCode = true;
    dok.Ustawienia.Wspolne.DrukujProducenta = true;
    auto drukarka = DrukarkaPdf(pdf());
    DrukujFakt(dok, Szablon({"PRT", "LOG,0,0", "TEX,0,0,3000,300,ARI,NOR,10,BLK,\"pod logo\""}),
               {drukarka.get(), &kolejka, {}, {}});

    EXPECT_EQ(Strony(pdf()), 1);
    const QString obrazy = Program("/usr/bin/pdfimages", {"-list", Q(pdf())});
    EXPECT_TRUE(obrazy.contains(QRegularExpression(R"(\s200\s+100\s)"))) << obrazy;
    EXPECT_TRUE(obrazy.contains(QRegularExpression(R"(\s33\s+33\s)"))) << obrazy;
    const QString tekst = Program("/usr/bin/pdftotext", {Q(pdf()), "-"});
    EXPECT_TRUE(tekst.contains("pod logo")) << tekst;
    EXPECT_TRUE(tekst.contains("Tessavo")) << tekst;
}

// The printer's lower page limit lies pktMarginesDolny units above the bottom
// of the printable page, rounded to the nearest pixel with halves to even.
TEST_F(DrukujFaktTest, DolnaGranicaDrukarkiZaokraglonaDoParzystej)
{
    struct Przypadek {
        int dpi, pktMarginesDolny;
        int64_t odDolu;
    };
    // The margin unit is 1/600 inch, so the distance in pixels is units * dpi / 600. At 300 dpi
    // 303 units give 151.5 and thus 152, while 301 give 150.5 and thus 150, the even neighbour
    // both times. At 600 dpi units and pixels are the same.
    const Przypadek przypadki[] = {
        {300, 300, 150}, {300, 301, 150},  // 150.5 -> 150
        {300, 303, 152},                   // 151.5 -> 152
        {300, 302, 151}, {600, 301, 301}, {300, 0, 0},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(testing::Message() << p.dpi << " dpi, " << p.pktMarginesDolny);
        auto drukarka = DrukarkaPdf(pdf());
        // Must come before rozpocznij(), since a QPrinter's resolution cannot be changed once
        // painting has begun.
        drukarka->setResolution(p.dpi);
        dok.Ustawienia.Wspolne.pktMarginesDolny = p.pktMarginesDolny;
        WyjscieDrukarki wyjscie(*drukarka, dok.Ustawienia);
        wyjscie.rozpocznij(true);
        ASSERT_TRUE(wyjscie.dolnaGranica().has_value());
        // Measured up from the bottom edge, so the expected values do not depend on the page
        // height.
        EXPECT_EQ(int64_t(wyjscie.rozmiarStrony().height()) - *wyjscie.dolnaGranica(), p.odDolu);
        wyjscie.zakoncz();
    }
}

// The rows of an item table in the text of a PDF, in the order they stand.
std::vector<int> NumeryTowarow(const QString& tekst)
{
    std::vector<int> n;
    for (const auto& m : QRegularExpression(R"(Towar (\d+)\b)").globalMatch(tekst)) n.push_back(m.captured(1).toInt());
    return n;
}

// ForceNewPage makes every page a printer job of its own; a PDF file is one
// document all the same: every page in it, in order, as without the setting.
TEST_F(DrukujFaktTest, ForceNewPageWPdfZachowujeWszystkieStrony)
{
    Pozycje(120);
    const QStringList linie = {"PRT", "PZC,0,0,ARI,8,100,LPO,200,R,Lp,TW1,1000,L,Nazwa"};
    const QString wzor = Szablon(linie);
    std::vector<int> wszystkie(120);
    std::iota(wszystkie.begin(), wszystkie.end(), 1);
    int strony = 0;
    // The pass without the setting must come first: its page count is what the second pass has to
    // reproduce.
    for (bool osobno : {false, true}) {
        SCOPED_TRACE(osobno);
        dok.Ustawienia.Wspolne.ForceNewPage = osobno;
        // Without this, a second pass that printed nothing would be checked against the file of
        // the first.
        fs::remove(pdf());
        auto drukarka = DrukarkaPdf(pdf());
        DrukujFakt(dok, wzor, {drukarka.get(), &kolejka, {}, {}});
        const int n = Strony(pdf());
        EXPECT_GE(n, 2);
        if (!osobno) strony = n;
        EXPECT_EQ(n, strony);
        const QString tekst = Program("/usr/bin/pdftotext", {"-layout", Q(pdf()), "-"});
        EXPECT_EQ(tekst.count('\f'), n);
        EXPECT_EQ(NumeryTowarow(tekst), wszystkie) << tekst;
        // the first and the last line on the first and the last page
        const QStringList kartki = tekst.split('\f');
        // The text ends with a form feed, so the split yields an empty piece after the last page;
        // page n is therefore at index n - 1.
        EXPECT_TRUE(kartki.first().contains(QRegularExpression(R"(Towar 1\b)")));
        EXPECT_TRUE(kartki.at(n - 1).contains("Towar 120"));
    }
    // a file takes the pages in one job
    dok.Ustawienia.Wspolne.ForceNewPage = true;
    // The output object is driven directly here, because DrukujFakt does not hand back the number
    // of jobs.
    auto drukarka = DrukarkaPdf(pdf());
    WyjscieDrukarki wyj(*drukarka, dok.Ustawienia);
    ASSERT_EQ(Uruchom(wyj, linie), "");
    // Even with ForceNewPage on, output to a file stays one job, since a second job would start
    // the file anew.
    EXPECT_EQ(wyj.zadania(), 1);
    EXPECT_EQ(drukarka->docName(), "Ridoziz");
    EXPECT_EQ(Strony(pdf()), strony);
}

TEST_F(DrukujFaktTest, SzablonIglowyIdzieDoKolejkiJakoSurowePlik)
{
    Pozycje(2);
    dok.edtNazwa1 = "Nabywca";
    dok.Ustawienia.Lokalne.PolskieZnaki = "M";
    auto drukarka = DrukarkaPdf(pdf());
    const QString wzor = Szablon({"<DN1,00>", "<lpo;02> <TW1,10>"}, "Faktura igłowa.fkt");

    int pytania = 0;
    // Makes a dialog callback with a fixed answer; the shared counter shows whether it was asked.
    auto ustaw = [&](bool zgoda) {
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
    // The literal breaks before the 0, which would otherwise extend the hex escape. "<lpo;02>"
    // right-aligns the row number in two columns and "<TW1,10>" fills the name up to ten, hence
    // the three blanks after "Towar 1".
    EXPECT_EQ(kolejka.zadania[0].bajty, std::string("\x1bO\x1b" "0Nabywca\r\n 1 Towar 1   \r\n 2 Towar 2   \r\n"));
    // What was sent must be exactly what stayed on disk.
    EXPECT_EQ(Bajty(kat / "Wydruk.txt"), kolejka.zadania[0].bajty);
    EXPECT_FALSE(fs::exists(pdf()));  // the printer canvas was never opened

    // NiePokazuj: no dialog
    dok.Ustawienia.Lokalne.NiePokazuj = true;
    // The refusing callback proves that it is not consulted: the counter stays at 2 and a second
    // job still goes out.
    DrukujFakt(dok, wzor, {drukarka.get(), &kolejka, "Igłowa", ustaw(false)});
    EXPECT_EQ(pytania, 2);
    EXPECT_EQ(kolejka.zadania.size(), 2u);
}

}  // namespace

// Every shipped graphic form printed into a PDF file at 600 dpi: the number,
// the buyer, every line, the total and the amount in words are on the page.
TEST_F(DrukujFaktTest, KazdyFormularzGraficznyNaDrukarcePdf)
{
    const QString katalog = QStringLiteral(TESSAVO_FORMULARZE);
    dok.edtNazwa1 = "Przedsiębiorstwo Handlowe";
    dok.edtAdres = "ul. Szeroka 1, 00-950 Warszawa";
    dok.edtNIP = "1234563218";
    dok.cbPlatnosc = "przelewem";
    dok.rxseDni = 14;
    dok.DatadoNumer = QDate(2024, 3, 5);
    // The kinds of document take their numbers from different counters. With the same value in all
    // of them, one expected text, "17/2024", serves whichever form is printed.
    dok.NumerDokumentu = 17;
    dok.BiezacyNumerProFormy = 17;
    dok.BiezacyNumerWZki = 17;
    dok.BiezacyNumerDowoduWew = 17;
    dok.Oryginal_Kopia = "pierwszy egzemplarz";
    dok.Ustawienia.Sprzedawca.NazwaSprzedawcy1 = "Velmora Handel Sp. z o.o.";
    dok.Ustawienia.Sprzedawca.NIPSprzedawcy = "5260001246";
    dok.Ustawienia.Nabywca.OpisDokumentuKorygowanego = "Faktura nr 5/2024 z dnia 01.02.2024";
    const std::vector<PozycjaDokumentu> trzy = {Pozycja("Papier ksero A4", 10, "14.50"),
                                                Pozycja("Długopis niebieski", 25, "1.20"),
                                                Pozycja("Segregator A4/75", 4, "8.90", "8")};

    // an error of a form comes as a box: recorded here, never waited on
    PodstawioneKomunikaty komunikaty;
    int formularzy = 0;
    // The empty name stands for the form directory itself, next to its two subfolders.
    for (const QString& folder : {QString(), QStringLiteral("form2011"), QStringLiteral("form2013")}) {
        QDir d(folder.isEmpty() ? katalog : katalog + '/' + folder);
        for (const QString& nazwa : d.entryList({"*.fkt", "*.fkk", "*.rch", "*.rck"}, QDir::Files)) {
            // Dot-matrix forms go to the raw queue and leave no PDF to read.
            if (SzablonDrukarkiIglowej(nazwa)) continue;
            SCOPED_TRACE((folder + '/' + nazwa).toStdString());
            ++formularzy;
            // the one-item form is for documents of one line
            const bool jedna = nazwa.contains(QStringLiteral("jedna pozycja"));
            const std::vector<PozycjaDokumentu> pozycje = jedna ? std::vector{trzy[0]} : trzy;
            UstawPozycje(pozycje);
            const QString suma = FormatujLiczbe(dok.Sumy.SumaBrutto, 2, true);
            // The first two words are enough to find the amount in words, wherever the form places
            // the rest.
            const QString slownie = KwotaSlownie(dok.Sumy.SumaBrutto).section(' ', 0, 1);
            const QString wzor = d.filePath(nazwa);
            // The form's own source tells which fields it prints, so the checks below ask only for
            // those. The field codes are plain ASCII, so the search works whatever encoding the
            // form uses for Polish letters.
            const QString tresc = QString::fromUtf8(Bajty(wzor.toStdString()).c_str());
            // A file left by the previous form must not be taken for the output of this one.
            fs::remove(pdf());
            auto drukarka = DrukarkaPdf(pdf());
            // Replaces the 300 dpi set by DrukarkaPdf; it has to happen before printing starts.
            drukarka->setResolution(600);
            DrukujFakt(dok, wzor, {drukarka.get(), &kolejka, "tekstowa", {}});
            // A box would mean an error in the form. The assertion ends the whole test, as the PDF
            // can no longer be relied on.
            ASSERT_TRUE(komunikaty->wywolania().isEmpty()) << komunikaty->wywolania()[0].tekst.toStdString();
            ASSERT_GE(Strony(pdf()), 1);
            // for a person to look at (pdftoppm) when a folder is given
            if (const QString zrzuty = qEnvironmentVariable("TESSAVO_ZRZUTY");
                !zrzuty.isEmpty() && folder == QStringLiteral("form2013") && nazwa == QStringLiteral("Faktura.fkt"))
                fs::copy_file(pdf(), fs::path(zrzuty.toStdString()) / "faktura.pdf", fs::copy_options::overwrite_existing);
            const QString info = Program("/usr/bin/pdfinfo", {Q(pdf())});
            const QRegularExpressionMatch m =
                QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(info);
            ASSERT_TRUE(m.hasMatch());
            // pdfinfo gives width and height in points; the smaller width means an upright page.
            EXPECT_LT(m.captured(1).toDouble(), m.captured(2).toDouble()) << "portrait";
            // pdftotext joins what a form draws apart; blanks do not matter here
            const QString tekst = Program("/usr/bin/pdftotext", {Q(pdf()), "-"}).simplified();
            EXPECT_TRUE(tekst.contains("Przedsiębiorstwo Handlowe")) << tekst;
            for (const PozycjaDokumentu& p : pozycje)
                EXPECT_TRUE(tekst.contains(p.TOWAR1)) << p.TOWAR1.toStdString() << "\n" << tekst.toStdString();
            // A form without the number field is not expected to show a number.
            if (tresc.contains(",NRF")) {
                EXPECT_TRUE(tekst.contains("17/2024")) << tekst;
            }
            // The total and its wording are checked together, under the one field code for the
            // gross sum.
            if (tresc.contains(",SBS")) {
                EXPECT_TRUE(tekst.contains(suma)) << suma << "\n" << tekst;
                EXPECT_TRUE(tekst.contains(slownie)) << slownie << "\n" << tekst;
            }
        }
    }
    // Guards the loops themselves: with a wrong directory the file lists would be empty and all
    // the checks above would be skipped without a failure. Adding or removing a shipped form means
    // changing this number.
    EXPECT_EQ(formularzy, 34);
}

// The issue sets the attachment number to the document's own number. Only the
// forms that go with an invoice (goods issue, internal document) print it; an
// invoice or a bill never says it is an attachment to itself. Every shipped
// form is printed into a PDF with a three-line document; its first page is
// rendered into the test's folder (and copied to TESSAVO_ZRZUTY when set).
TEST_F(DrukujFaktTest, NumerZalacznikaTylkoNaFormularzachZalacznikow)
{
    struct Formularz {
        QString nazwa;
        bool zalacznik;
    };
    // Keyed by the bare file name, so one row covers a form of that name in whichever folder it
    // appears.
    const std::vector<Formularz> formularze = {
        {"Faktura.fkt", false},          {"Faktura DUPLIKAT.fkt", false},   {"Faktura ProForma.fkt", false},
        {"Faktura marża.fkt", false},    {"Faktura A5 - jedna pozycja.fkt", false},
        {"Faktura korygująca.fkk", false}, {"Rachunek.rch", false},          {"Rachunek korygujący.rck", false},
        {"Dowód wewnętrzny.fkt", true},  {"WZ (nn).fkt", true},
        {"Faktura VAT RR.fkt", false},   {"Faktura VAT SAMOFAKTUROWANIE.fkt", false}};
    const QString katalog = QStringLiteral(TESSAVO_FORMULARZE);
    const QString zrzuty = qEnvironmentVariable("TESSAVO_ZRZUTY");
    dok.edtNazwa1 = "Przedsiębiorstwo Handlowe";
    dok.edtNIP = "1234563218";
    dok.Ustawienia.Sprzedawca.NazwaSprzedawcy1 = "Velmora Handel Sp. z o.o.";
    dok.DatadoNumer = QDate(2026, 3, 5);
    dok.dtpDataWyst = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    dok.dtpDataSprze = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
    // The attachment number equals the document's own number, which is the very case where an
    // invoice could name itself as its attachment.
    dok.NumerDokumentu = dok.NumerDoZalacznika = 1;
    dok.BiezacyNumerProFormy = dok.BiezacyNumerWZki = dok.BiezacyNumerDowoduWew = 1;
    UstawPozycje({Pozycja("Papier ksero A4", 10, "14.50"), Pozycja("Kalendarz książkowy", 4, "32.00", "8"),
                  Pozycja("Szkolenie BHP", 1, "450.00", "zw")});

    int formularzy = 0;
    for (const QString& folder : {QString(), QStringLiteral("form2011"), QStringLiteral("form2013")}) {
        const QDir d(folder.isEmpty() ? katalog : katalog + '/' + folder);
        for (const QString& nazwa : d.entryList({"*.fkt", "*.fkk", "*.rch", "*.rck"}, QDir::Files)) {
            if (SzablonDrukarkiIglowej(nazwa)) continue;  // a raw text job, no page
            SCOPED_TRACE((folder + '/' + nazwa).toStdString());
            const auto f = std::find_if(formularze.begin(), formularze.end(),
                                        [&](const Formularz& x) { return x.nazwa == nazwa; });
            // A form missing from the table stops the test, so a new one has to be classified
            // before it can pass.
            ASSERT_NE(f, formularze.end()) << "a shipped form nobody has classified";
            ++formularzy;
            // Created anew for each form, so the box count below belongs to this form alone.
            PodstawioneKomunikaty komunikaty;
            fs::remove(pdf());
            auto drukarka = DrukarkaPdf(pdf());
            DrukujFakt(dok, d.filePath(nazwa), {drukarka.get(), &kolejka, {}, {}});
            // the one-item form only warns about the three lines
            EXPECT_EQ(komunikaty->wywolania().size(), nazwa.contains("A5") ? 1 : 0);
            ASSERT_GE(Strony(pdf()), 1);
            const QString tekst = Program("/usr/bin/pdftotext", {Q(pdf()), "-"}).simplified();
            EXPECT_TRUE(tekst.contains("Papier ksero A4")) << tekst;
            // Compares presence with the flag, so it fails both when an attachment form lacks the
            // phrase and when another form shows it.
            EXPECT_EQ(tekst.contains(QStringLiteral("Załącznik do")), f->zalacznik) << tekst;
            if (f->zalacznik) {
                EXPECT_TRUE(tekst.contains(QStringLiteral("Załącznik do ridoziz nr 1/2026"))) << tekst;
            }

            // The folder goes into the name because the folders may hold forms of the same name,
            // whose pictures would overwrite each other.
            QString plik = (folder.isEmpty() ? QStringLiteral("program") : folder) + '_' + QFileInfo(nazwa).completeBaseName();
            plik.replace(' ', '_');
            const QString png = Q(kat / plik.toStdString());
            // With -singlefile the tool adds only ".png" to the given name and no page number, so
            // the path below is known in advance.
            Program("/usr/bin/pdftoppm", {"-r", "60", "-png", "-singlefile", "-f", "1", "-l", "1", Q(pdf()), png});
            const QImage strona(png + ".png");
            ASSERT_FALSE(strona.isNull());
            // A4 is about 8.27 x 11.69 inches; times 60 this gives 496 and 701.6, rounded up to
            // 702.
            EXPECT_EQ(strona.size(), QSize(496, 702));  // A4 portrait at 60 dpi
            if (!zrzuty.isEmpty())
                fs::copy_file((png + ".png").toStdString(), fs::path(zrzuty.toStdString()) / (plik + ".png").toStdString(),
                              fs::copy_options::overwrite_existing);
        }
    }
    EXPECT_EQ(formularzy, 34);
}

namespace {

// The ink of a text drawn with its top-left corner at its position.
QRectF Atrament(const WyjscieRejestrujace::Wpis& w)
{
    const QFontMetricsF m(CzcionkaDruku(w.czcionka), &Strona600());
    return m.tightBoundingRect(w.tekst).translated(w.pozycja.x(), w.pozycja.y() + m.ascent());
}

}  // namespace

// On paper no text of a shipped form may cross a frame or another text, or be
// cut by its own cell: with every name line filled, a PKWiU code, a two-line
// item, payer, issuer and notes, the sale date apart from the issue date and
// on the same day.
TEST_F(DrukujFaktTest, KazdyFormularzNaPapierzeTekstyNieDotykajaRamekAniSiebie)
{
    TUstawienia& u = dok.Ustawienia;
    // The data below fills as many fields as possible, since a collision shows only when both
    // neighbours are printed.
    u.Lokalne.MarginesGorny = u.Lokalne.MarginesLewy = 10;
    u.Lokalne.MinLiczbaPozycji = 5;
    u.Sprzedawca.NazwaSprzedawcy1 = "Velmora Handel Sp. z o.o.";
    u.Sprzedawca.NazwaSprzedawcy2 = "Oddział Wielkopolska";
    u.Sprzedawca.NazwaSprzedawcy3 = "Magazyn Centralny";
    u.Sprzedawca.AdresSprzedawcy = "ul. Długa 15, 60-100 Poznań";
    u.Sprzedawca.NIPSprzedawcy = "5260001246";
    u.Sprzedawca.Bank = "PKO BP#O/Poznań";
    u.Sprzedawca.Konto = "12 1020 4027 0000 1102 0000 0001";
    u.Sprzedawca.Telefony = "tel. 61 123 45 67";
    u.Sprzedawca.OsobaUpowazniona = "Jan Kowalski";
    u.Nabywca.OpisDokumentuKorygowanego = "Faktura nr 5/2026 z dnia 02.02.2026";
    u.Platnik.NazwaPlatnika1 = "Gmina Kórnik";
    u.Platnik.AdresPlatnika = "Plac Niepodległości 1";
    u.Wystawca.NazwaWystawcy1 = "Biuro Rachunkowe";
    u.Wspolne.DodatkoweSplitPayment = dok.cbSplitPayment = true;
    ZapiszLinie(Q(kat / "Dopisz.txt"), {"Towar odebrano bez zastrzeżeń."});
    dok.edtNazwa1 = "Przedsiębiorstwo Handlowe";
    dok.edtNazwa2 = "Żółty Jeż Sp. j.";
    dok.edtnazwa3 = "Oddział Gdańsk";
    dok.edtnazwa4 = "Filia 2";
    dok.edtnazwa5 = "Biuro";
    dok.edtAdres = "ul. Szeroka 1, 00-950 Warszawa";
    dok.edtNIP = "1234563218";
    dok.edtOsobaUpow = "Anna Nowak";
    dok.cbPlatnosc = "przelewem";
    dok.rxseDni = 14;
    dok.DatadoNumer = QDate(2026, 3, 5);
    dok.dtpDataWyst = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    dok.NumerDokumentu = dok.NumerDoZalacznika = 1;
    dok.BiezacyNumerProFormy = dok.BiezacyNumerWZki = dok.BiezacyNumerDowoduWew = 1;
    dok.Oryginal_Kopia = "pierwszy egzemplarz";
    dok.AdnotacjaMarza = "procedura marży – towary używane";
    dok.memKorekta = "Ilość 10 szt.";
    dok.memPoKorekcie = "Ilość 8 szt.";
    dok.DataSystemowa = QDate(2026, 3, 6);
    // A quantity of 1000 at 14.50 gives five-digit amounts, which put the number columns under
    // more strain than the small values of the other rows.
    std::vector<PozycjaDokumentu> pozycje = {Pozycja("Papier ksero A4", 1000, "14.50"),
                                             Pozycja("Kalendarz książkowy", 4, "32.00", "8"),
                                             Pozycja("Szkolenie BHP", 1, "4450.00", "zw")};
    pozycje[0].SWW = "17.12.14.0";
    pozycje[0].UPUST = 5;
    pozycje[1].TOWAR2 = "druga linia nazwy";
    ZapiszTabelePozycji(kat / "korekta.dbf", {pozycje[0]});
    ZapiszTabelePozycji(kat / "pokorekcie.dbf", {pozycje[0]});
    // Measures with the same font and the same 600 dpi as Atrament(). With different metrics, the
    // interpreter's alignment and the boxes compared below would not agree.
    const WyjscieRejestrujace::Miara miara = [](const QString& t, const Czcionka& c) {
        return QFontMetricsF(CzcionkaDruku(c), &Strona600()).horizontalAdvance(t);
    };

    const QString katalog = QStringLiteral(TESSAVO_FORMULARZE);
    for (const QString& folder : {QString(), QStringLiteral("form2011"), QStringLiteral("form2013")}) {
        const QDir d(folder.isEmpty() ? katalog : katalog + '/' + folder);
        for (const QString& nazwa : d.entryList({"*.fkt", "*.fkk", "*.rch", "*.rck"}, QDir::Files)) {
            if (SzablonDrukarkiIglowej(nazwa)) continue;
            // The first date differs from the issue date of 5 March and the second equals it; a
            // form may print different texts in the two cases, so both layouts are checked.
            for (const QDate sprzedaz : {QDate(2026, 3, 2), QDate(2026, 3, 5)}) {
                SCOPED_TRACE((folder + '/' + nazwa + ' ' + sprzedaz.toString()).toStdString());
                dok.dtpDataSprze = QDateTime(sprzedaz, QTime(10, 0));
                // Only the correction forms, .fkk and .rck, are printed with the correction panel
                // visible; the flag is set on each pass because the document is shared by all of
                // them.
                dok.pnlKorektaWidoczny = nazwa.endsWith(".fkk") || nazwa.endsWith(".rck");
                // The A5 form takes a document of one line.
                UstawPozycje(nazwa.contains("A5") ? std::vector{pozycje[0]} : pozycje);
                // Keeps a message box from blocking the run for as long as this object lives.
                PodstawioneKomunikaty komunikaty;
                // Records the drawing calls instead of painting. At 600 dpi, 4800 x 6800 pixels
                // are 8 x 11.33 inches, a little less than an A4 sheet.
                auto w = WyjscieRejestrujace(CechyDrukarki(600, 600), QSize(4800, 6800), 300, miara);
                InterpreterFaktur(dok, w).Wykonaj(d.filePath(nazwa));

                // The pointer leads back to the recorded entry for its page and description, so
                // the recording must stay unchanged while these lists are in use.
                struct Tekst {
                    QRectF atrament;
                    const WyjscieRejestrujace::Wpis* wpis;
                };
                std::vector<Tekst> teksty;
                // Thin strips covering the drawn lines, each with the entry it came from.
                std::vector<std::pair<QRectF, const WyjscieRejestrujace::Wpis*>> kreski;
                for (const auto& p : w.wpisy()) {
                    if (p.rodzaj == WyjscieRejestrujace::Rodzaj::Tekst) {
                        // the filler row's "=" line is cut at its column by design
                        if (p.tekst.count('=') == p.tekst.size()) continue;
                        const QRectF a = Atrament(p);
                        // The allowance of 5 pixels sideways and 3 up or down is about 0.2 and
                        // 0.13 mm at 600 dpi.
                        if (p.obciecie) {
                            // an italic letter may lean, an accent on a capital stand, a hair out of its cell
                            EXPECT_TRUE(p.obciecie->normalized().adjusted(-5, -3, 5, 3).contains(a))
                                << "cut by its cell: " << p.opis().toStdString();
                        }
                        teksty.push_back({a, &p});
                    } else if (p.rodzaj == WyjscieRejestrujace::Rodzaj::Linia ||
                               p.rodzaj == WyjscieRejestrujace::Rodzaj::Prostokat) {
                        const QRectF r = p.ramka.normalized();
                        // A frame is split into its four sides. Compared as a whole rectangle it
                        // would collide with any text standing properly inside it.
                        const std::vector<QLineF> odcinki =
                            p.rodzaj == WyjscieRejestrujace::Rodzaj::Linia
                                ? std::vector{p.odcinek}
                                : std::vector{QLineF(r.topLeft(), r.topRight()), QLineF(r.topRight(), r.bottomRight()),
                                              QLineF(r.bottomLeft(), r.bottomRight()), QLineF(r.topLeft(), r.bottomLeft())};
                        // Half the pen width goes to either side of the line, with a pen of 0
                        // counted as one pixel. The widening is necessary: a horizontal or
                        // vertical line alone has a rectangle without area, and QRectF reports no
                        // intersection for that.
                        const double pol = std::max<double>(double(p.pioro.szerokosc), 1) / 2;
                        for (const QLineF& o : odcinki)
                            kreski.push_back({QRectF(o.p1(), o.p2()).normalized().adjusted(-pol, -pol, pol, pol), &p});
                    }
                }
                for (size_t i = 0; i < teksty.size(); ++i) {
                    // Starting at i + 1 compares each pair once and never a text with itself.
                    // Entries on different pages may share coordinates, hence the page check;
                    // boxes that merely touch at an edge do not count as crossing.
                    for (size_t j = i + 1; j < teksty.size(); ++j)
                        if (teksty[i].wpis->strona == teksty[j].wpis->strona) {
                            EXPECT_FALSE(teksty[i].atrament.intersects(teksty[j].atrament))
                                << teksty[i].wpis->opis().toStdString() << "\n" << teksty[j].wpis->opis().toStdString();
                        }
                    for (const auto& [pas, k] : kreski)
                        if (k->strona == teksty[i].wpis->strona) {
                            EXPECT_FALSE(pas.intersects(teksty[i].atrament))
                                << teksty[i].wpis->opis().toStdString() << "\n" << k->opis().toStdString();
                        }
                }
            }
        }
    }
}

// The one-line form warns the user once when the document has more lines;
// the print goes on.
TEST_F(DrukujFaktTest, FormularzJednejPozycjiOstrzegaPrzyWieluPozycjach)
{
    // Two lines are the smallest document that breaks the one-line rule.
    Pozycje(2);
    auto drukarka = DrukarkaPdf(pdf());
    const QString wzor =
        Szablon({"PRT", "PZK,0,0,ARI,8,100,LPO,200,R,Lp,TW1,1000,L,Nazwa,NTT,500,R,Netto"});
    // Has to exist before printing, so that the warning is recorded and not shown.
    PodstawioneKomunikaty k;
    DrukujFakt(dok, wzor, {drukarka.get(), &kolejka, {}, {}});
    ASSERT_EQ(k->wywolania().size(), 1);
    EXPECT_EQ(k->wywolania()[0].tekst, QStringLiteral("Formularz A5 można użyć TYLKO dla dokumentu z jedną pozycją towarową !"));
    EXPECT_EQ(k->wywolania()[0].tytul, QStringLiteral("Błąd w podsumowaniu"));
    // The warning does not cancel the job: the PDF is there and holds the first item.
    EXPECT_TRUE(Program("/usr/bin/pdftotext", {Q(pdf()), "-"}).contains("Towar 1"));
}
