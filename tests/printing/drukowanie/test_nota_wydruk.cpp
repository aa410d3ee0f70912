/*
 * Checks a correction note at three depths: field codes turned into text, template commands run on
 * a recording printer, and the shipped forms printed to a PDF that pdftotext reads back.
 * WartoscPolaNoty supplies the values, and the interpreter reaches it through the callback set
 * before a template runs. Expected strings come from the note of PrzykladowaNota, so a change
 * there must be repeated here.
 */
#include "NotaWydruk.h"
#include "PomocWydruku.h"

#include "DrukarkaPdf.h"
#include "DrukujFakt.h"
#include "InterpreterFaktur.h"
#include "NotaPrzykladowa.h"
#include "PomocPdf.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

// LeakSanitizer finds this hook by its exact name, hence the C linkage. Each "leak:" line drops
// reports whose stack matches that text.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6\nleak:libglib\nleak:libdbus\nleak:libgobject\n";
}

namespace {

const QString Formularze = QStringLiteral(TESSAVO_FORMULARZE);

// One blank between words whatever the layout.
QString PdfNaTekst(const fs::path& pdf) { return Program("/usr/bin/pdftotext", {Q(pdf), "-"}).simplified(); }

class NotaWydrukTest : public Srodowisko {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps references to argc and argv for its whole life, so they must be
        // static.
        static int argc = 1;
        static char nazwa[] = "test_nota_wydruk";
        static char* argv[] = {nazwa, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
    }
    fs::path pdf() const { return kat / "nota.pdf"; }
};

}  // namespace

TEST(WartoscPolaNoty, KodyNoty)
{
    const tessavo::Nota n = PrzykladowaNota();
    // Codes match in either case, and the digit picks a line counted from 1. WY0, a line past the
    // last, a bare WY and the two-digit WY12 all expect empty text.
    const struct {
        const char* kod;
        QString wynik;
    } przypadki[] = {
        {"NRN", "NK/7/2026"}, {"nrn", "NK/7/2026"}, {"MIE", "Zielonka"},     {"DAW", "15.12.2026"},
        {"NRF", "FV 12/2026"}, {"DAF", "01.12.2026"}, {"WY1", "Alfa Handel"}, {"wy3", "NIP 1234563218"},
        {"WY4", ""},           {"WY5", ""},           {"WY6", ""},            {"WY0", ""},
        {"OD2", "ul. Żółta 2"}, {"SP2", "ul. Polna 1"}, {"NB1", "Delta Zakupy"}, {"TK1", "Nabywca: Delta SA"},
        {"TP1", "Nabywca: Delta Zakupy"}, {"TP2", ""}, {"NFA", ""}, {"", ""}, {"WY", ""}, {"WY12", ""},
    };
    for (const auto& c : przypadki) EXPECT_EQ(WartoscPolaNoty(c.kod, n), c.wynik) << c.kod;
}

// The note family knows four drawing commands; the others, an unknown code
// and WY6 draw nothing; a relative y of 100000 + d lands d below the top of
// the printable page whatever the top margin (the running position stays 0);
// no notes, no credit line.
TEST_F(NotaWydrukTest, RodzinaNotyZnaTylkoCzteryPolecenia)
{
    // The credit line, a top margin and a text for DOP are set up so that their absence from the
    // output proves something.
    dok.Ustawienia.Wspolne.DrukujProducenta = true;
    dok.Ustawienia.Lokalne.MarginesGorny = 10;
    ZapiszLinie(Q(kat / "Dopisz.txt"), {"dopisek"});
    const tessavo::Nota n = PrzykladowaNota();
    auto wyj = Drukarka(600);
    InterpreterFaktur i(dok, wyj);
    i.UstawRodzineNoty([&n](const QString& k) { return WartoscPolaNoty(k, n); });
    // Only NRN and the quoted "Razem" should yield text, which makes the two TEKST entries counted
    // below.
    i.Wykonaj(Szablon({"PRT", "TEX,0,100600,3000,100700,ARI,BOL,10,BLK,NRN", "TEX,0,0,3000,100,ARI,NOR,10,BLK,WY6",
                       "TXP,0,0,3000,100,ARI,NOR,10,BLK,SBR", "LIN,0,0,600,0,SOL,6,BLK", "REC,0,0,600,600,SOL,6,BLK",
                       "PZC,0,1541,ARI,8,100,LPO,200,R,Lp", "DOP,0,2000,ARI,NOR,8", "LOG,0,0",
                       "TEX,0,0,3000,100,ARI,NOR,10,BLK,\"Razem\""}));
    // 100600 - 100000 = 600 despite the margin of 10; the blank after 600 keeps 6000 from
    // matching.
    const QString d = wyj.dziennik().join('\n');
    EXPECT_TRUE(d.contains(QStringLiteral("TEKST 0,600 "))) << d.toStdString();
    EXPECT_EQ(d.count("TEKST"), 2) << d.toStdString();
    EXPECT_EQ(d.count("LINIA"), 1) << d.toStdString();
    EXPECT_EQ(d.count("PROSTOKAT"), 1) << d.toStdString();
    EXPECT_FALSE(d.contains("dopisek") || d.contains("Tessavo") || d.contains("OBRAZ")) << d.toStdString();
}

// "Notakor.not" of every forms folder prints what a correction note must hold.
TEST_F(NotaWydrukTest, NotaWPdfMaWszystkieElementy)
{
    const tessavo::Nota n = PrzykladowaNota();
    for (const QString folder : {"", "form2011", "form2013"}) {
        SCOPED_TRACE(folder.toStdString());
        const QString wzor = QDir(QDir(Formularze).filePath(folder)).filePath("Notakor.not");
        // A file left by the previous folder could otherwise satisfy the checks for this one.
        fs::remove(pdf());
        auto d = DrukarkaPdf(pdf());
        DrukujNote(*d, dok.Ustawienia, n, wzor);
        const QString t = PdfNaTekst(pdf());
        for (const char* e : {"NOTA KORYGUJĄCA", "NK/7/2026", "Zielonka", "15.12.2026", "WYSTAWCA NOTY", "Alfa Handel",
                              "NIP 1234563218", "ODBIORCA NOTY", "Beta Serwis", "NIP 5260001246", "FV 12/2026",
                              "01.12.2026", "SPRZEDAWCA", "Gamma Sprzedaż", "NABYWCA", "Delta Zakupy",
                              "Treść korygowana", "Nabywca: Delta SA", "Treść prawidłowa", "Nabywca: Delta Zakupy",
                              "podpis osoby upoważnionej do otrzymania noty",
                              "podpis osoby upoważnionej do wystawienia noty"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
        EXPECT_FALSE(t.contains("Tessavo"));
    }
}

// A template that cannot be opened is reported; nothing is printed.
TEST_F(NotaWydrukTest, BrakSzablonuZgloszony)
{
    // Must exist before printing starts, so that the message is recorded instead of opening a
    // window.
    PodstawioneKomunikatyBezOkien k;
    auto d = DrukarkaPdf(pdf());
    DrukujNote(*d, dok.Ustawienia, PrzykladowaNota(), Q(kat / "brak.not"));
    // A fatal check, because the next line reads element 0.
    ASSERT_EQ(k->wywolania().size(), 1u);
    EXPECT_TRUE(k->wywolania()[0].tekst.contains("brak.not"));
}
