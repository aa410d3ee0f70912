// Statements of the register view from the window's "Wydruki" and "E-mail",
// boxes and chooser scripted, on an October 2024 fixture year: the PDF read
// back by pdftotext (sums exact and equal to the window's labels, view and
// current entry untouched), a bad template naming file, line and field with
// the earlier PDF kept, and a three-page statement handed to a fake
// xdg-email as three GIF pages; the shipped "zsv" and "zsr" forms; page
// breaks from left-out entries, blank columns, category sums from the items.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "ZrodloBezWpisow.h"
#include "KatalogiRejestru2024.h"
#include "ModeleRejestru.h"
#include "FalszywyXdgEmail.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"
#include "SzablonyProgramu.h"
#include "Tabela.h"
#include "TymczasowyKatalog.h"
#include "Ustawienia.h"
#include "ZestawieniaOkna.h"
#include "Zrzuty.h"
#include "DrukujFakt.h"
#include "WyjscieRejestrujace.h"
#include "Zestawienie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QPrinter>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStringConverter>

#include <fstream>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

// A statement template of the family, written in CP1250 as the shipped ones.
void ZapiszWzor(const fs::path& plik, const QString& tekst)
{
    QFile f(Q(plik));
    // The folder must already exist, since opening a file for writing does not create one;
    // Instalacja makes "wzory" for this.
    QVERIFY(f.open(QIODevice::WriteOnly));
    auto kodowanie = QStringEncoder("windows-1250");
    f.write(kodowanie.encode(tekst));
}

// A title literal with a comma, a table of the view with three summed
// columns, and a closing line placed below the table by relative y.
const QString WzorTabeli = QStringLiteral(
    "PRT\r\n"
    "TEX,100,100,4000,300,ARI,BOL,12,BLK,\"Zestawienie, październik\"\r\n"
    "TEX,100,300,4000,500,ARI,NOR,10,BLK,MSC\r\n"
    "PZC,100,600,ARI,8,120,,LPO,250,R,Lp,,NRF,900,L,Numer,,DN1,1200,L,Nabywca,,"
    "SNR,700,R,Netto,S,SVR,700,R,VAT,S,SBR,700,R,Brutto,S\r\n"
    "POD,600\r\n"
    "TEX,100,100050,4000,100250,ARI,NOR,10,BLK,\"Podpis: ........\"\r\n");

// One register entry as the tests write it. The amounts are texts with a decimal dot and up to
// four decimals, so values such as 100.0050 reach the table without passing through floating
// point. The currency may be left out and is then empty.
struct Wpis {
    int64_t klucz;
    int dzien;
    QString numer, nazwa, nip, netto, zaplacono;
    QString waluta = {};
};

// The test's own installation: the folders of the base class, a seller in the program's global
// settings, seeding of the register and a window whose form chooser is replaced. It has to outlive
// a window made by Okno(), because the chooser's lambda keeps a pointer to it.
struct Instalacja : KatalogiRejestru2024 {
    Instalacja()
    {
        fs::create_directories(tmp / "wzory");
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Żółw Sp. z o.o.");
        Ustawienia.Sprzedawca.NazwaSprzedawcy2 = QStringLiteral("ul. Długa 1");
        Ustawienia.Sprzedawca.NazwaSprzedawcy3 = QStringLiteral("Gdańsk");
    }
    // Appends the entries to the October 2024 register through the base class, which calls the
    // lambda with the table and one entry at a time. The net amount goes into the 23% field alone,
    // so the gross values expected later are the net x 1.23.
    void Zasiej(const std::vector<Wpis>& wpisy) const
    {
        Dopisz(wpisy, [](xb::Tabela& t, const Wpis& w) {
            t.ustawCalkowita("KLUCZ", w.klucz);
            // The register number is the tail of the key: 2024100502 % 1000 gives 502. It is
            // unrelated to the invoice number, which is the text in NUMERFAKT.
            t.ustawCalkowita("NUMER", w.klucz % 1000);
            t.ustawTekst("NUMERFAKT", w.numer.toStdString());
            t.ustawCalkowita("MIESIAC", 10);
            t.ustawCalkowita("DZIEN", w.dzien);
            // The month is fixed, so `dzien` has to be a valid day of October.
            t.ustawDate("DATASPRZ", xb::Data(2024, 10, w.dzien));
            t.ustawTekst("NAZWA1", w.nazwa.toStdString());
            t.ustawTekst("NIP", w.nip.toStdString());
            t.ustawCalkowita("TERMIN", 14);
            // The result of parse() is dereferenced unchecked, so an entry must carry a text that
            // parses as money; the empty string is not an amount, and "0.00" is written out where
            // nothing was paid.
            t.ustawPieniadze("NETTO_23", *Money::parse(w.netto.toStdString()));
            t.ustawPieniadze("ZAPLACONO", *Money::parse(w.zaplacono.toStdString()));
            t.ustawTekst("WALUTA", w.waluta.toStdString());
        });
    }
    // 120 entries of one zloty each, more than a page holds, and the table
    // template for them; gives the template's path.
    fs::path ZasiejDlugie() const
    {
        std::vector<Wpis> wpisy;
        // The day stays within 1 to 28: entry 27 falls on day 28 and entry 28 on day 1 again. The
        // net amounts add up to 120,00, the sum the long statement is checked against.
        for (int i = 1; i <= 120; ++i)
            wpisy.push_back({2024100000 + i, 1 + i % 28, QStringLiteral("%1/10/2024").arg(i),
                             QStringLiteral("Firma %1").arg(i), QStringLiteral("5260001246"), QStringLiteral("1.00"),
                             QStringLiteral("0.00")});
        Zasiej(wpisy);
        const fs::path wzor = tmp / "wzory" / "Zestawienie.zsv";
        ZapiszWzor(wzor, WzorTabeli);
        return wzor;
    }
    // The register window on October 2024, the chooser answering `wzor`.
    std::unique_ptr<TfrmRejestrFaktur> Okno(const fs::path& wzor, bool doPDF)
    {
        UslugiRejestru uslugi;
        // The lambda stands in for the form chooser: it notes the kind and the folder it was asked
        // for, then answers without showing anything. An empty `wzor` plays the user's cancel. The
        // path and the PDF flag are copied, as the lambda outlives this call inside the window.
        UstawZestawienia(uslugi, [this, wzor, doPDF](QWidget*, const QString& rodzaj, const QString& katalog,
                                                     const QString&) -> std::optional<WybranyFormularz> {
            rodzaje << rodzaj;
            katalogi << katalog;
            if (wzor.empty()) return std::nullopt;
            return WybranyFormularz{Q(wzor), QString(), doPDF};
        });
        auto o = std::make_unique<TfrmRejestrFaktur>(uslugi);
        // The year is set before it is opened. When opening fails the result is null, which
        // callers have to check before using the window.
        o->BiezacyRok = 2024;
        if (!o->OtworzRok(2024)) return nullptr;
        // The month list counts from 0 and the filter from 1, so October is 9 here and 10 in the
        // next line. Both are set so that the list and the rows shown agree.
        o->cbMiesiac->setCurrentIndex(9);
        o->FiltrujMiesiac(10);
        return o;
    }

    // What the chooser was asked for, one entry per call in order of asking; tests compare these
    // lists to see which kind of form and which folder the window wanted.
    QStringList rodzaje, katalogi;
};

// The PDF name dialog answered with `plik`.
void PodajPlik(NagrywaneKomunikaty& k, const fs::path& plik)
{
    // The path is copied because the handler runs when the dialog opens, after this function has
    // returned. The call merely queues an answer; a test that expects the dialog twice has to
    // queue two handlers.
    k.ObsluzOkno([plik](QDialog& d) {
        auto* fd = qobject_cast<QFileDialog*>(&d);
        QVERIFY(fd);
        QCOMPARE(fd->objectName(), QStringLiteral("dlgPlikPDF"));
        QCOMPARE(fd->windowTitle(), QStringLiteral("Zapisz zestawienie do pliku PDF"));
        fd->selectFile(Q(plik));
        d.accept();
    });
}

// The "-layout" option keeps texts of the same height on one line, which the searches for a label
// with its value, or a row number with its invoice, depend on. On failure or timeout the result is
// empty, so a "does not contain" check means something only beside one that does find a text.
QString Pdftotext(const fs::path& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Q(pdf), QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Gives -1 when the page count cannot be read, whether the tool failed or the file is missing, so
// comparing with a real count fails instead of passing by chance.
int StronyPdf(const fs::path& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {Q(pdf)});
    p.waitForFinished(60000);
    const QString t = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(t);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Hard spaces become plain blanks, so the expected texts can be written as "1 234,00 HUF"
// whichever kind of space separates the groups of digits.
QString BezTwardych(QString s) { return s.replace(QChar(0x00A0), u' '); }

// "Wydruki" of template `wzor` into a PDF from the window on October 2024;
// the PDF's text and page count. No box may appear but the PDF name and, when
// `kategoria` is given, the category box answered with it.
struct Wydruk {
    QString tekst;
    int strony = -1;
};
// Runs one printout from start to end. If a message box appeared, its text comes back in `tekst`
// with -1 pages, so a test that checks the page count fails first and the message can be read from
// the result.
Wydruk DrukujDoPdf(Instalacja& inst, const fs::path& wzor, const QString& nazwa, const QString& kategoria = {})
{
    auto okno = inst.Okno(wzor, true);
    if (!okno) return {};
    const fs::path pdf = inst.tmp / (nazwa.toStdString() + ".pdf");
    PodstawioneKomunikaty k;
    // Handlers answer the dialogs in the order they were queued. The file name is asked before the
    // category, so it has to be queued first.
    PodajPlik(*k, pdf);
    if (!kategoria.isEmpty())
        k->ObsluzOkno([kategoria](QDialog& d) {
            static_cast<QInputDialog&>(d).setTextValue(kategoria);
            d.accept();
        });
    okno->bbtnDrukuj->click();
    if (!k->wywolania().isEmpty()) return {k->wywolania()[0].tekst, -1};
    return {BezTwardych(Pdftotext(pdf)), StronyPdf(pdf)};
}

// The half groszes are deliberate. Printed one by one the nets read 100,01, 200,01 and 0,01, which
// add up to 300,03, while the exact sum is 300.0150, printed as 300,02. The second entry is paid
// in full (200.0050 x 1.23 = 246.00615, paid 246.01), the other two not at all, and the third has
// no NIP.
const std::vector<Wpis> TrzyWpisy = {
    {2024100101, 1, QStringLiteral("1/10/2024"), QStringLiteral("Łódzka Spółka"), QStringLiteral("5260001246"),
     QStringLiteral("100.0050"), QStringLiteral("0.00")},
    {2024100502, 5, QStringLiteral("2/10/2024"), QStringLiteral("Piekarnia Żak"), QStringLiteral("7773322110"),
     QStringLiteral("200.0050"), QStringLiteral("246.01")},
    {2024101003, 10, QStringLiteral("3/10/2024"), QStringLiteral("Zakład Ćma"), QStringLiteral(""),
     QStringLiteral("0.0050"), QStringLiteral("0.00")},
};

// A view without entries: a statement of it draws only the form's own texts
// and its tables' titles.
using BezWpisow = ZrodloBezWpisow;

}  // namespace

// A print test keeps to one order: seed the entries, write or pick a template, open the window,
// create the scripted boxes, queue the answers, then click. The click runs through the dialogs and
// the printing before it returns, so an answer queued after it would come too late.
class TestZestawienia : public QObject {
    Q_OBJECT

private slots:
    // A PDF named inside the data or the program folder (links resolved) is
    // refused with the file named, and nothing is written; elsewhere it prints.
    void zestawienieOdmowaPlikuPdf_data()
    {
        QTest::addColumn<QString>("przypadek");
        QTest::addColumn<bool>("odmowa");
        QTest::newRow("folder danych") << QStringLiteral("dane") << true;
        QTest::newRow("link do folderu programu") << QStringLiteral("link") << true;
        QTest::newRow("folder programu") << QStringLiteral("program") << true;
        QTest::newRow("inny folder") << QStringLiteral("inny") << false;
    }
    void zestawienieOdmowaPlikuPdf()
    {
        QFETCH(QString, przypadek);
        QFETCH(bool, odmowa);
        Instalacja inst;
        inst.Zasiej(TrzyWpisy);
        const fs::path wzor = inst.tmp / "wzory" / "t.zsv";
        ZapiszWzor(wzor, WzorTabeli);
        fs::path folder = inst.tmp / "inny";
        if (przypadek == u"dane") folder = inst.dane;
        else if (przypadek == u"program") folder = inst.program;
        else if (przypadek == u"link") {
            // The link has a harmless name outside the program folder but leads into it, so
            // comparing the paths as typed would let it through.
            folder = inst.tmp / "Moje";
            fs::create_directory_symlink(inst.program, folder);
        }
        fs::create_directories(folder);
        const fs::path pdf = folder / "zestawienie.pdf";
        auto okno = inst.Okno(wzor, true);
        QVERIFY(okno);
        PodstawioneKomunikaty k;
        PodajPlik(*k, pdf);
        okno->bbtnDrukuj->click();
        if (odmowa) {
            QCOMPARE(k->wywolania().size(), 1);
            // The message has to name the file as the user gave it; for the link case that is the
            // path through the link, not the resolved one.
            QVERIFY2(k->wywolania()[0].tekst.contains(Q(pdf)), qPrintable(k->wywolania()[0].tekst));
            QVERIFY(k->wywolania()[0].tekst.contains(QStringLiteral("folderze danych lub programu")));
            QVERIFY(!fs::exists(pdf));
            // Neither the target nor a ".tmp" beside it may be left behind, so the refusal has to
            // leave no half-made output either.
            QVERIFY(!fs::exists(Q(pdf).toStdString() + ".tmp"));
        } else {
            QVERIFY2(k->wywolania().isEmpty(), qPrintable(k->wywolania().value(0).tekst));
            QVERIFY(BezTwardych(Pdftotext(pdf)).contains(QStringLiteral("Zestawienie, październik")));
        }
    }

    // MSC names the period the window shows; DWS the entry's day with the name
    // in the month list, also while the whole year shows.
    void zestawienieMiesiacIData_data()
    {
        QTest::addColumn<bool>("calyRok");
        QTest::addColumn<QString>("msc");
        QTest::addColumn<QString>("dws");
        QTest::newRow("miesiąc") << false << QStringLiteral("październik") << QStringLiteral("5 październik 2024");
        QTest::newRow("cały rok") << true << QStringLiteral("I - XII") << QStringLiteral("5 październik 2024");
    }
    void zestawienieMiesiacIData()
    {
        QFETCH(bool, calyRok);
        QFETCH(QString, msc);
        QFETCH(QString, dws);
        Instalacja inst;
        inst.Zasiej(TrzyWpisy);
        const fs::path wzor = inst.tmp / "wzory" / "daty.zsv";
        // Each label shares its height with the value next to it, so both come out on one line of
        // the extracted text and can be found by the label.
        ZapiszWzor(wzor, QStringLiteral("PRT\r\n"
                                        "TEX,100,100,4000,300,ARI,NOR,10,BLK,\"Okres: \"\r\n"
                                        "TEX,1000,100,4000,300,ARI,NOR,10,BLK,MSC\r\n"
                                        "TEX,100,400,1000,600,ARI,NOR,10,BLK,\"Dnia: \"\r\n"
                                        "TEX,1000,400,4000,600,ARI,NOR,10,BLK,DWS\r\n"));
        auto okno = inst.Okno(wzor, true);
        QVERIFY(okno);
        // A click is used rather than setting the state, so the window reacts as it does for the
        // user and widens the view to the whole year.
        if (calyRok) okno->cbCalyRok->click();
        QCOMPARE(okno->cbCalyRok->isChecked(), calyRok);
        // DWS prints the date of the current entry, so the one of 5 October is made current; the
        // date expected is the same in both rows while the period differs.
        QVERIFY(okno->UstawBiezacy(2024100502));
        const fs::path pdf = inst.tmp / "daty.pdf";
        PodstawioneKomunikaty k;
        PodajPlik(*k, pdf);
        okno->bbtnDrukuj->click();
        QVERIFY2(k->wywolania().isEmpty(), qPrintable(k->wywolania().value(0).tekst));
        const QStringList linie = BezTwardych(Pdftotext(pdf)).split(u'\n');
        // Returns what follows the label on its line. The answer "(brak)" for a missing label
        // keeps that failure distinct from a label with an empty value.
        auto linia = [&](const QString& poczatek) {
            for (const QString& l : linie)
                if (l.trimmed().startsWith(poczatek)) return l.trimmed().mid(poczatek.size()).trimmed();
            return QStringLiteral("(brak)");
        };
        QCOMPARE(linia(QStringLiteral("Okres:")), msc);
        QCOMPARE(linia(QStringLiteral("Dnia:")), dws);
    }

    // Every shipped statement form, in each forms folder, on a 1200 dpi PDF
    // printer's metrics: no text of the form and no column title is clipped
    // by its box, and no table reaches past the form's head rule.
    void formularzeZestawienBezObcietychTytulow()
    {
        namespace wd = tessavo::wydruk;
        // Nothing is printed in this test. The forms are drawn into a recording output, and the
        // printer serves solely as the source of resolution and font metrics.
        Instalacja inst;
        QPrinter drukarka(QPrinter::HighResolution);
        drukarka.setOutputFormat(QPrinter::PdfFormat);
        drukarka.setOutputFileName(Q(inst.tmp / "miara.pdf"));
        // The page size below follows from this value: at 1200 dpi, A4 is 210 / 25.4 x 1200 = 9921
        // by 297 / 25.4 x 1200 = 14031 pixels after rounding.
        const int dpi = drukarka.resolution();
        wd::CechyWyjscia cechy;
        cechy.poziomo = cechy.pionowo = wd::Rozdzielczosc{dpi, 1};
        // A4 in pixels of that resolution
        const QSize a4(int(std::lround(210.0 / 25.4 * dpi)), int(std::lround(297.0 / 25.4 * dpi)));
        // Passing the printer as the paint device gives widths in its own pixels, the unit in
        // which the recorded positions and boxes are compared below.
        const auto miara = [&drukarka](const QString& t, const wd::Czcionka& c) {
            return QFontMetricsF(wd::CzcionkaQt(c), &drukarka).horizontalAdvance(t);
        };
        const QString kategoria;
        int sprawdzone = 0;
        for (const QString& folder : {QString(), QStringLiteral("form2011"), QStringLiteral("form2013")}) {
            const QDir d(QDir(QStringLiteral(TESSAVO_DANE_PROGRAMU)).filePath(folder));
            for (const QString& plik : d.entryList({QStringLiteral("*.zsv"), QStringLiteral("*.zsr")}, QDir::Files)) {
                const QString nazwa = folder + u'/' + plik;
                wd::WyjscieRejestrujace w(cechy, a4, 300 * dpi / 600, miara);
                wd::KontekstZestawienia k;
                k.Ustawienia = Ustawienia;
                // With no entries behind it, a form draws just its own texts and titles, so an
                // overrun found below comes from the form and not from long data.
                BezWpisow zrodlo;
                wd::WykonajZestawienie(w, k, d.filePath(plik), zrodlo, false);
                ++sprawdzone;
                for (const auto& t : w.wpisy(wd::WyjscieRejestrujace::Rodzaj::Tekst)) {
                    // A text drawn without a clipping box cannot be cut off by one and is passed
                    // over.
                    if (!t.obciecie) continue;
                    // The right edge of the text is its start plus its measured width. Half a
                    // pixel is allowed for rounding: with the box ending at 1000, a text reaching
                    // 1000.4 passes and one reaching 1001 is reported with the excess.
                    const double prawa = t.pozycja.x() + miara(t.tekst, t.czcionka);
                    QVERIFY2(prawa <= t.obciecie->right() + 0.5,
                             qPrintable(nazwa + QStringLiteral(": \"") + t.tekst + QStringLiteral("\" obcięty o ") +
                                        QString::number(prawa - t.obciecie->right(), 'f', 1) + QStringLiteral(" px")));
                }
                // the head rule: the first line drawn, across the page
                const auto linie = w.wpisy(wd::WyjscieRejestrujace::Rodzaj::Linia);
                QVERIFY2(!linie.isEmpty(), qPrintable(nazwa));
                // The line may have been drawn from either end, so the larger x is taken as its
                // right edge. The check for an empty list has to come first, because first() needs
                // an element.
                const double regula = std::max(linie.first().odcinek.x1(), linie.first().odcinek.x2());
                // The frame is normalized since a rectangle with a negative width would give its
                // left edge as the right one.
                for (const auto& r : w.wpisy(wd::WyjscieRejestrujace::Rodzaj::Prostokat))
                    QVERIFY2(r.ramka.normalized().right() <= regula + 0.5,
                             qPrintable(nazwa + QStringLiteral(": tabela do ") + QString::number(r.ramka.normalized().right()) +
                                        QStringLiteral(", linia do ") + QString::number(regula)));
            }
        }
        // The fixed count guards the loops above, which would pass without checking anything if
        // the forms folder were empty or misplaced. Adding or removing a shipped form means
        // changing this number.
        QCOMPARE(sprawdzone, 21);
    }

    // "Wydruki" into a PDF: the rows, the sums equal to the window's labels,
    // the literal with its comma, the closing line; view and current entry
    // as they were.
    void zestawienieDoPdf()
    {
        Instalacja inst;
        inst.Zasiej(TrzyWpisy);
        const fs::path wzor = inst.tmp / "wzory" / "Zestawienie.zsv";
        ZapiszWzor(wzor, WzorTabeli);
        auto okno = inst.Okno(wzor, true);
        QVERIFY(okno);
        QCOMPARE(okno->LiczbaWierszy(), 3);
        // The middle entry is made current so that the check at the end can tell an untouched
        // position from one reset to the first row or left on the last.
        QVERIFY(okno->UstawBiezacy(2024100502));
        const fs::path pdf = inst.tmp / "wynik.pdf";
        PodstawioneKomunikaty k;
        PodajPlik(*k, pdf);
        okno->bbtnDrukuj->click();

        // The file name dialog is the only one opened, so a form without a category must not ask
        // for one.
        QCOMPARE(k->okna(), QStringList{QStringLiteral("dlgPlikPDF")});
        QVERIFY2(k->wywolania().isEmpty(), qPrintable(k->wywolania().value(0).tekst));
        QCOMPARE(inst.rodzaje, QStringList{QStringLiteral("zsv")});
        // For the year 2024 the chooser is pointed at the form2013 folder of the program, with the
        // slash at the end.
        QCOMPARE(inst.katalogi, QStringList{Q(inst.program) + QStringLiteral("/form2013/")});
        const QString t = BezTwardych(Pdftotext(pdf));
        QVERIFY2(t.contains(QStringLiteral("Zestawienie, październik")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("październik")));
        for (const char* s : {"1/10/2024", "Łódzka Spółka", "2/10/2024", "Piekarnia Żak", "3/10/2024", "Podpis:"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);
        // the rows as the window computes them, and their exact sums
        QVERIFY(t.contains(QStringLiteral("100,01")));
        QVERIFY(t.contains(QStringLiteral("200,01")));
        QVERIFY(t.contains(QStringLiteral("0,01")));
        // 300.0150 exactly; the printed texts would give 300,03
        QCOMPARE(BezTwardych(okno->lblSumaNetto->text()), QStringLiteral("300,02"));
        QVERIFY(!t.contains(QStringLiteral("300,03")));
        // The sums are compared with the window's own labels, so the printout and the screen
        // cannot drift apart even if the way both are computed changes.
        QVERIFY2(t.contains(BezTwardych(okno->lblSumaNetto->text())), qPrintable(t));
        QVERIFY2(t.contains(BezTwardych(okno->lblSumaBrutto->text())), qPrintable(okno->lblSumaBrutto->text()));
        // The three labels are checked one by one because net, gross and VAT are rounded
        // separately from their exact sums.
        QVERIFY2(t.contains(BezTwardych(okno->lblSumaVAT->text())), qPrintable(okno->lblSumaVAT->text()));
        // numbered rows
        const QRegularExpression lp(QStringLiteral("\\b3\\s+3/10/2024"));
        QVERIFY2(lp.match(t).hasMatch(), qPrintable(t));
        QCOMPARE(okno->LiczbaWierszy(), 3);
        // Printing goes through the entries but must leave the user on the row they were on.
        QCOMPARE(okno->BiezacyKlucz(), int64_t(2024100502));
        QCOMPARE(StronyPdf(pdf), 1);
    }

    // Every shipped statement form of form2013 into a PDF on the fixture, the
    // second entry current: what each must show and leave out.
    void zestawieniaFormularzyProgramu_data()
    {
        // Each row gives a form, the texts its printout must contain and the texts it must not.
        QTest::addColumn<QString>("plik");
        QTest::addColumn<QStringList>("sa");
        QTest::addColumn<QStringList>("brak");
        const QStringList wiersze{QStringLiteral("1/10/2024"), QStringLiteral("2/10/2024"), QStringLiteral("3/10/2024")};
        QTest::newRow("zestawienie") << QStringLiteral("Zestawienie faktur.zsv")
                                     << (wiersze + QStringList{QStringLiteral("ZESTAWIENIE FAKTUR"), QStringLiteral("Żółw Sp. z o.o."),
                                                               QStringLiteral("październik"), QStringLiteral("2024"),
                                                               QStringLiteral("300,02"), QStringLiteral("5260001246"),
                                                               QStringLiteral("Sporządził(a):")})
                                     << QStringList{QStringLiteral("300,03")};
        // The second entry is missing here because its payment of 246.01 covers the gross value;
        // the other two have paid nothing.
        QTest::newRow("niezapłacone") << QStringLiteral("Wykaz niezapłaconych faktur.zsv")
                                      << QStringList{QStringLiteral("1/10/2024"), QStringLiteral("3/10/2024"),
                                                     QStringLiteral("WYKAZ DOKUMENTÓW NIEZAPŁACONYCH")}
                                      << QStringList{QStringLiteral("2/10/2024")};
        // The demand for payment is about the current entry's debtor, the first entry here. Its
        // gross is 100.0050 x 1.23 = 123.00615, printed as 123,01; the invoices of the other two
        // buyers stay out.
        QTest::newRow("wezwanie") << QStringLiteral("Wezwanie do zapłaty.zsv")
                                  << QStringList{QStringLiteral("WEZWANIE DO ZAPŁATY"), QStringLiteral("1/10/2024"),
                                                 QStringLiteral("Łódzka Spółka"), QStringLiteral("123,01")}
                                  << QStringList{QStringLiteral("2/10/2024"), QStringLiteral("3/10/2024")};
        // No items are seeded for this test, so the form is checked for listing the entries and
        // for showing the category typed into the box.
        QTest::newRow("kategorie") << QStringLiteral("Zestawienie kategorii.zsv")
                                   << (wiersze + QStringList{QStringLiteral("ABC")}) << QStringList{};
        // the forms of a seller outside VAT
        QTest::newRow("rachunki") << QStringLiteral("Zestawienie rachunków.zsr")
                                  << (wiersze + QStringList{QStringLiteral("ZESTAWIENIE RACHUNKÓW"), QStringLiteral("Żółw Sp. z o.o."),
                                                            QStringLiteral("październik"), QStringLiteral("Łódzka Spółka"),
                                                            QStringLiteral("5260001246"), QStringLiteral("123,01"),
                                                            QStringLiteral("Sporządził(a):")})
                                  << QStringList{};
        QTest::newRow("rachunki niezapłacone") << QStringLiteral("Wykaz niezapłaconych rachunków.zsr")
                                               << QStringList{QStringLiteral("1/10/2024"), QStringLiteral("3/10/2024"),
                                                              QStringLiteral("WYKAZ RACHUNKÓW NIEZAPŁACONYCH")}
                                               << QStringList{QStringLiteral("2/10/2024")};
        QTest::newRow("wezwanie rachunki") << QStringLiteral("Wezwanie do zapłaty.zsr")
                                           << QStringList{QStringLiteral("WEZWANIE DO ZAPŁATY"), QStringLiteral("Dłużnik:"),
                                                          QStringLiteral("1/10/2024"), QStringLiteral("Łódzka Spółka"),
                                                          QStringLiteral("123,01")}
                                           << QStringList{QStringLiteral("2/10/2024"), QStringLiteral("3/10/2024")};
    }
    void zestawieniaFormularzyProgramu()
    {
        QFETCH(QString, plik);
        QFETCH(QStringList, sa);
        QFETCH(QStringList, brak);
        Instalacja inst;
        inst.Zasiej(TrzyWpisy);
        const bool rachunki = plik.endsWith(QStringLiteral(".zsr"));
        // The setting goes with the ending of the form: a seller outside VAT gets the "zsr" forms.
        // It is set before the window is made, and the kind the chooser was asked for is checked
        // afterwards.
        Ustawienia.Sprzedawca.ZwolnionyzVAT = rachunki;
        const fs::path wzor = fs::path(TESSAVO_DANE_PROGRAMU) / "form2013" / plik.toStdString();
        QVERIFY(fs::exists(wzor));
        auto okno = inst.Okno(wzor, true);
        QVERIFY(okno);
        // The entry made current decides whom the demand for payment is addressed to, which is why
        // the expected texts above name the first entry's invoice and buyer.
        QVERIFY(okno->UstawBiezacy(2024100101));
        const fs::path pdf = inst.tmp / "forma.pdf";
        PodstawioneKomunikaty k;
        PodajPlik(*k, pdf);
        // Just the category form opens this second dialog. Its handler is queued after the one for
        // the file name, in the order the dialogs appear.
        if (plik.contains(QStringLiteral("kategorii")))
            k->ObsluzOkno([](QDialog& d) {
                QCOMPARE(d.objectName(), QStringLiteral("dlgKategoria"));
                auto& f = static_cast<QInputDialog&>(d);
                QCOMPARE(f.windowTitle(), QStringLiteral("Wybór kategorii towarów do zestawienia"));
                QCOMPARE(f.labelText(), QStringLiteral("Proszę podać kategorię (maks. 3 litery):"));
                QCOMPARE(f.cancelButtonText(), QStringLiteral("Anuluj"));
                f.setTextValue(QStringLiteral("ABC"));
                f.show();
                // The dialog is shown and awaited before the picture is taken, so that the
                // screenshot holds a laid-out window.
                QVERIFY(QTest::qWaitForWindowExposed(&f));
                QVERIFY(f.grab().save(SciezkaZrzutu(QStringLiteral("zestawienie-kategoria.png"))));
                d.accept();
            });
        okno->bbtnDrukuj->click();
        QVERIFY2(k->wywolania().isEmpty(), qPrintable(k->wywolania().value(0).tekst));
        QCOMPARE(inst.rodzaje, QStringList{rachunki ? QStringLiteral("zsr") : QStringLiteral("zsv")});
        const QString t = BezTwardych(Pdftotext(pdf));
        for (const QString& s : sa) QVERIFY2(t.contains(s), qPrintable(s + QStringLiteral("\n") + t));
        // The texts that must be missing are looked for after the ones that must be there; an
        // empty extraction has already failed by then and cannot pass as "not found".
        for (const QString& s : brak) QVERIFY2(!t.contains(s), qPrintable(s));
        QCOMPARE(okno->LiczbaWierszy(), 3);
        QCOMPARE(okno->BiezacyKlucz(), int64_t(2024100101));
        // a page to look at
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                           QStringLiteral("1"), QStringLiteral("-singlefile"), Q(pdf),
                           SciezkaZrzutu(QStringLiteral("zestawienie_") + QString::fromLatin1(QTest::currentDataTag()))});
    }

    // The shipped statement with foreign-currency entries: listed only with
    // the setting on, then each amount of theirs with its currency and the
    // sums of the złoty entries alone; the closing note says what the page
    // holds.
    void zestawienieWalutObcych_data()
    {
        QTest::addColumn<bool>("walutowe");
        QTest::addColumn<QStringList>("sa");
        QTest::addColumn<QStringList>("brak");
        // The forbidden sums are what mixing currencies would give: 100.0050 + 200.00 is printed
        // as 300,01 and 100.0050 + 1234.00 as 1 334,01. Amounts in złoty stand without a currency,
        // hence "100,01 PLN" is forbidden too.
        QTest::newRow("walutowe drukowane")
            << true
            << QStringList{QStringLiteral("200,00 EUR"), QStringLiteral("246,00 EUR"), QStringLiteral("1 234,00 HUF"),
                           QStringLiteral("0,00 HUF"), QStringLiteral("100,01"), QStringLiteral("123,01"),
                           QStringLiteral("Kwoty w złotych; dokumenty w walutach obcych (EUR, HUF) mają kwoty w swojej "
                                          "walucie i nie są sumowane.")}
            << QStringList{QStringLiteral("300,01"), QStringLiteral("1 334,01"), QStringLiteral("100,01 PLN")};
        // With the setting off, both foreign entries disappear along with their currencies, and
        // the closing note shrinks to its short form.
        QTest::newRow("walutowe pominięte")
            << false << QStringList{QStringLiteral("100,01"), QStringLiteral("123,01"), QStringLiteral("Kwoty w złotych.")}
            << QStringList{QStringLiteral("EUR"), QStringLiteral("HUF"), QStringLiteral("walutach"),
                           QStringLiteral("2/10/2024"), QStringLiteral("5/10/2024")};
    }
    void zestawienieWalutObcych()
    {
        QFETCH(bool, walutowe);
        QFETCH(QStringList, sa);
        QFETCH(QStringList, brak);
        Instalacja inst;
        inst.Zasiej({{2024100101, 1, QStringLiteral("1/10/2024"), QStringLiteral("Łódzka Spółka"),
                      QStringLiteral("5260001246"), QStringLiteral("100.0050"), QStringLiteral("0.00")},
                     {2024100502, 5, QStringLiteral("2/10/2024"), QStringLiteral("Kft Budapest"), QString(),
                      QStringLiteral("200.00"), QStringLiteral("0.00"), QStringLiteral("EUR")},
                     {2024101003, 10, QStringLiteral("5/10/2024"), QStringLiteral("Tokaj Bt"), QString(),
                      QStringLiteral("1234.00"), QStringLiteral("0.00"), QStringLiteral("HUF")}});
        // The setting is made before DrukujDoPdf() creates the window, because the view the
        // statement is printed from belongs to that window.
        Ustawienia.Wspolne.RidozizWalutoweRejestr = walutowe;
        const fs::path wzor = fs::path(TESSAVO_DANE_PROGRAMU) / "form2013" / "Zestawienie faktur.zsv";
        const Wydruk w = DrukujDoPdf(inst, wzor, QStringLiteral("walutowe"));
        // A message box instead of a printout would give -1 here, so this line also shows that
        // printing was not interrupted.
        QCOMPARE(w.strony, 1);
        // a page to look at
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-singlefile"),
                           Q(inst.tmp / "walutowe.pdf"),
                           SciezkaZrzutu(QStringLiteral("zestawienie_") + QString::fromUtf8(QTest::currentDataTag()))});
        // Runs of blanks and line breaks are folded into single blanks, so the closing note is
        // found even when it is wrapped over several lines on the page.
        const QString t = w.tekst.simplified();
        for (const QString& s : sa) QVERIFY2(t.contains(s), qPrintable(s + u'\n' + t));
        for (const QString& s : brak) QVERIFY2(!t.contains(s), qPrintable(s + u'\n' + t));
    }

    // A NIP stored with blanks before it (typed so, or imported) prints as
    // the number: its cell read as drawn.
    void zestawienieNipBezOdstepow()
    {
        namespace wd = tessavo::wydruk;
        Instalacja inst;
        inst.Zasiej({{2024100101, 1, QStringLiteral("1/10/2024"), QStringLiteral("Łódzka Spółka"),
                      QStringLiteral("  5260001246"), QStringLiteral("100.00"), QStringLiteral("0.00")}});
        const fs::path nip = inst.tmp / "wzory" / "nip.zsv";
        ZapiszWzor(nip, QStringLiteral("TEX,100,100,4000,300,ARI,NOR,10,BLK,DNP\r\n"));
        // This window is opened for its model and view alone; no button is clicked and no PDF is
        // made.
        auto okno = inst.Okno(nip, true);
        QVERIFY(okno);
        auto* model = dynamic_cast<ModelRejestru*>(okno->dbgRejestr->model());
        // The cast gives null for another kind of model, and the view may be null as well; both
        // are checked before they are dereferenced below.
        QVERIFY(model && model->widok());
        // The source is built on the view owned by the window's model, so the window has to stay
        // alive until the drawing is done.
        auto zrodlo = ZrodloZWidoku(model->Ustawienia(), *model->widok(), 0, 2024, QStringLiteral("październik"));
        wd::WyjscieRejestrujace zapis(wd::CechyWyjscia{}, QSize(7000, 5000), 300);
        wd::KontekstZestawienia k;
        k.Ustawienia = Ustawienia;
        wd::WykonajZestawienie(zapis, k, Q(nip), *zrodlo, false);
        // The whole list of drawn texts is compared, so the number has to be the one text on the
        // page and free of the two blanks it was stored with.
        QCOMPARE(zapis.teksty(), QStringList{QStringLiteral("5260001246")});
    }

    // A long statement into a PDF with ForceNewPage on: every page kept, each
    // with the table's header, the last row and the sum on the last page.
    void zestawienieWieloStronicoweDoPdf()
    {
        Instalacja inst;
        const fs::path wzor = inst.ZasiejDlugie();
        // The setting is switched on before the window and the printout are made.
        Ustawienia.Wspolne.ForceNewPage = true;
        auto okno = inst.Okno(wzor, true);
        QVERIFY(okno);
        const fs::path pdf = inst.tmp / "dlugie.pdf";
        PodstawioneKomunikaty k;
        PodajPlik(*k, pdf);
        okno->bbtnDrukuj->click();
        QVERIFY(k->wywolania().isEmpty());
        const int strony = StronyPdf(pdf);
        // Without this check a table that happened to fit on one page would pass the comparison
        // below and prove nothing about page breaks.
        QVERIFY2(strony >= 2, qPrintable(QString::number(strony)));
        const QString t = BezTwardych(Pdftotext(pdf));
        // The column title "Nabywca" stands once in the header of the table, so its count equals
        // the number of pages exactly when each page repeats the header.
        QCOMPARE(t.count(QStringLiteral("Nabywca")), strony);
        QVERIFY(t.contains(QStringLiteral("120/10/2024")));
        // 120 entries of 1.00 net each give 120,00; a sum restarted on a new page would come out
        // lower.
        QVERIFY(t.contains(QStringLiteral("120,00")));
    }

    // Cancel of the chooser or of the PDF name changes nothing; a template with
    // a non-number names file, line and field and keeps the earlier PDF.
    void zestawienieOdmowyIBledy()
    {
        Instalacja inst;
        inst.Zasiej(TrzyWpisy);
        const fs::path pdf = inst.tmp / "wynik.pdf";
        // The temporary stream is closed at the end of the statement, so the earlier file is
        // complete on disk before a window is opened.
        std::ofstream(pdf) << "poprzedni";
        {
            // An empty path makes the chooser answer as cancelled: the file name must not be asked
            // for and no message may appear.
            auto okno = inst.Okno({}, true);
            PodstawioneKomunikaty k;
            okno->bbtnDrukuj->click();
            QVERIFY(k->okna().isEmpty());
            QVERIFY(k->wywolania().isEmpty());
        }
        const fs::path wzor = inst.tmp / "wzory" / "Zly.zsv";
        // The broken number is on the third line, and the fields are counted after the command
        // word: in "LIN,100,1x0" the first field is 100 and the second 1x0. The error is expected
        // as "wiersz 3" and "pole 2".
        ZapiszWzor(wzor, QStringLiteral("PRT\r\nTEX,100,100,4000,300,ARI,NOR,10,BLK,\"a\"\r\nLIN,100,1x0,200,200,SOL,4,BLK\r\n"));
        {
            auto okno = inst.Okno(wzor, true);
            PodstawioneKomunikaty k;
            k->ObsluzOkno([](QDialog& d) { d.reject(); });
            okno->bbtnDrukuj->click();
            QCOMPARE(k->okna(), QStringList{QStringLiteral("dlgPlikPDF")});
            // The template is faulty, yet cancelling the file name gives no message: its error is
            // told only once a file has been chosen.
            QVERIFY(k->wywolania().isEmpty());
        }
        {
            auto okno = inst.Okno(wzor, true);
            PodstawioneKomunikaty k;
            PodajPlik(*k, pdf);
            k->Odpowiedz(WynikTak);  // replace the earlier file
            // The answers are used up in order: the first agrees to replace the existing file, the
            // second closes the message about the template.
            k->Odpowiedz(WynikOK);
            okno->bbtnDrukuj->click();
            QCOMPARE(k->wywolania().size(), 2);
            QVERIFY(k->wywolania()[0].tekst.contains(QStringLiteral("już istnieje")));
            const QString blad = k->wywolania()[1].tekst;
            // The four parts are looked for separately, so the wording around them may change as
            // long as the file, line, field and faulty text are all named.
            QVERIFY2(blad.contains(Q(wzor)) && blad.contains(QStringLiteral("wiersz 3")) &&
                         blad.contains(QStringLiteral("pole 2")) && blad.contains(QStringLiteral("1x0")),
                     qPrintable(blad));
            QCOMPARE(okno->LiczbaWierszy(), 3);
        }
        {
            // "Nie" to replacing it shows the dialog again; cancelling there writes nothing
            auto okno = inst.Okno(wzor, true);
            PodstawioneKomunikaty k;
            PodajPlik(*k, pdf);
            k->Odpowiedz(WynikNie);
            // This handler answers the second appearance of the name dialog; the list of opened
            // dialogs below has to show the same name twice.
            k->ObsluzOkno([](QDialog& d) { d.reject(); });
            okno->bbtnDrukuj->click();
            QCOMPARE(k->okna(), (QStringList{QStringLiteral("dlgPlikPDF"), QStringLiteral("dlgPlikPDF")}));
            QCOMPARE(k->wywolania().size(), 1);
            QCOMPARE(k->wywolania()[0].tekst,
                     QStringLiteral("Plik ") + QDir::toNativeSeparators(Q(pdf))
                         + QStringLiteral(" już istnieje.\r\nCzy chcesz go zastąpić ?"));
        }
        std::ifstream f(pdf);
        std::string s;
        f >> s;
        // The file is read after all four attempts. In the third one the user had agreed to
        // replace it, so the old content must stay in place until a new PDF has been made
        // successfully.
        QCOMPARE(s, std::string("poprzedni"));
        QVERIFY(!fs::exists(inst.tmp / "wynik.pdf.tmp"));
    }

    // "E-mail" of a statement three pages long: three 840 x 1188 GIF files in
    // the working folder, all attached, named in the body; "Nie" calls nothing.
    void zestawienieEmailemTrzyStrony()
    {
        Instalacja inst;
        const fs::path wzor = inst.ZasiejDlugie();
        FalszywyXdgEmail xdg;
        {
            auto okno = inst.Okno(wzor, false);
            PodstawioneKomunikaty k;
            k->Odpowiedz(WynikNie);
            okno->bbtnEmail->click();
            // The refusal leaves the question as the only message and the mail program is not
            // started.
            QCOMPARE(k->wywolania().size(), 1);
            QCOMPARE(xdg.liczbaWywolan(), 0);
        }
        auto okno = inst.Okno(wzor, false);
        PodstawioneKomunikaty k;
        k->Odpowiedz(WynikTak);
        okno->bbtnEmail->click();
        // The e-mail button asks the chooser for "@zsv" where printing asks for "zsv", so the two
        // can be told apart by the mark in front.
        QCOMPARE(inst.rodzaje.last(), QStringLiteral("@zsv"));
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Czy na pewno wysłać dokument przez e-mail ?"));
        QCOMPARE(xdg.liczbaWywolan(), 1);
        const QStringList argv = xdg.argumenty(1);
        QStringList zalaczniki;
        for (int i = 1; i <= 3; ++i) {
            const QString gif = Q(inst.roboczy / ("strona" + std::to_string(i) + ".gif"));
            const QImage obraz(gif);
            QVERIFY2(!obraz.isNull(), qPrintable(gif));
            QCOMPARE(obraz.size(), QSize(840, 1188));
            if (i == 1) QVERIFY(obraz.save(SciezkaZrzutu(QStringLiteral("zestawienie-email-strona1.png"))));
            zalaczniki << gif;
        }
        // Together with the loop above this fixes the number of pages at exactly three.
        QVERIFY(!fs::exists(inst.roboczy / "strona4.gif"));
        const QString wszystko = argv.join(u'\n');
        QVERIFY2(wszystko.contains(QStringLiteral("strona1, strona2, strona3")), qPrintable(wszystko));
        QVERIFY(wszystko.contains(QStringLiteral("Dokument")));
        int zalaczone = 0;
        // The body names the pages without an ending, as "strona1, strona2, strona3", so counting
        // the arguments that end in ".gif" counts the attachments and not the text.
        for (const QString& a : argv)
            if (a.endsWith(QStringLiteral(".gif"))) ++zalaczone;
        QCOMPARE(zalaczone, 3);
        // The pages must not leave bitmap files behind in the working folder.
        for (const auto& e : fs::directory_iterator(inst.roboczy)) QVERIFY(e.path().extension() != ".bmp");
    }
    // The page-break test runs before an entry is left out: when the first
    // page is full and every later entry is paid, the unpaid list still
    // starts a second page with its header and no rows.
    void zestawienieStronyPomijanychWpisow()
    {
        // Builds 120 entries of which the first `niezaplaconych` are unpaid and the rest paid in
        // full, 1.00 x 1.23 = 1.23. With rising keys and the same day for each, the paid ones come
        // after the unpaid.
        const auto wpisy = [](int niezaplaconych) {
            std::vector<Wpis> w;
            for (int i = 1; i <= 120; ++i)
                w.push_back({2024100000 + i, 1, QStringLiteral("%1/10/2024").arg(i), QStringLiteral("Firma %1").arg(i),
                             QStringLiteral("5260001246"), QStringLiteral("1.00"),
                             i <= niezaplaconych ? QStringLiteral("0.00") : QStringLiteral("1.23")});
            return w;
        };
        QString t = WzorTabeli;
        // NRZ goes into the table's empty field after the row height, which makes it leave out
        // paid entries; the template is otherwise the common one.
        const QString nrz = t.replace(QStringLiteral("PZC,100,600,ARI,8,120,,"), QStringLiteral("PZC,100,600,ARI,8,120,NRZ,"));
        // the rows of a full first page
        int naStronie = 0;
        {
            Instalacja inst;
            // The first run leaves each entry unpaid and serves as a measurement. How many rows
            // fit on a page depends on the fonts at hand, so the number is counted here and not
            // written into the test.
            inst.Zasiej(wpisy(120));
            const fs::path wzor = inst.tmp / "wzory" / "Niezaplacone.zsv";
            ZapiszWzor(wzor, nrz);
            auto okno = inst.Okno(wzor, true);
            QVERIFY(okno);
            const fs::path pdf = inst.tmp / "pelne.pdf";
            PodstawioneKomunikaty k;
            PodajPlik(*k, pdf);
            okno->bbtnDrukuj->click();
            QProcess p;
            // The options "-f 1 -l 1" limit the text to the first page, so the invoice numbers
            // counted below are those that fit there.
            p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                  QStringLiteral("1"), Q(pdf), QStringLiteral("-")});
            QVERIFY(p.waitForFinished(60000));
            naStronie = QString::fromUtf8(p.readAllStandardOutput()).count(QStringLiteral("/10/2024"));
            // The bounds keep the second run meaningful: a failed reading would give 0, and 120
            // would mean that no entry was left over for a second page.
            QVERIFY2(naStronie > 10 && naStronie < 120, qPrintable(QString::number(naStronie)));
        }
        Instalacja inst;
        // Exactly as many entries are unpaid as a page holds, so the first paid one meets a full
        // page.
        inst.Zasiej(wpisy(naStronie));
        const fs::path wzor = inst.tmp / "wzory" / "Niezaplacone.zsv";
        ZapiszWzor(wzor, nrz);
        const Wydruk n = DrukujDoPdf(inst, wzor, QStringLiteral("nrz"));
        // Page two exists although it has no rows: the header is there twice, while the invoice
        // numbers still count to one page's worth.
        QCOMPARE(n.strony, 2);
        QCOMPARE(n.tekst.count(QStringLiteral("Nabywca")), 2);
        QCOMPARE(n.tekst.count(QStringLiteral("/10/2024")), naStronie);
        QVERIFY(n.tekst.contains(QStringLiteral("%1/10/2024").arg(naStronie)));
        QVERIFY(!n.tekst.contains(QStringLiteral("%1/10/2024").arg(naStronie + 1)));
    }

    // Columns 1, 2 and 4 with a blank 3: the fourth printed and summed; a later
    // table of the run keeps what the earlier one left in a blank column, and
    // shows no more columns than its last non-blank one.
    void zestawienieKolumnyZLuka_data()
    {
        QTest::addColumn<QString>("wzor");
        QTest::addColumn<QStringList>("sa");
        QTest::addColumn<QStringList>("razy");  // text and how many times, alternately
        // A column takes five fields (code, width, alignment, title, sum mark), so the run of
        // commas after "Nabywca" closes the second column and passes over a whole third one before
        // SNR.
        const QString pierwsza = QStringLiteral("PZC,100,600,ARI,8,120,,NRF,900,L,Numer,,DN1,1200,L,Nabywca,,,,,,,"
                                                "SNR,700,R,Netto,S\r\n");
        QTest::newRow("luka") << pierwsza
                              << QStringList{QStringLiteral("1/10/2024"), QStringLiteral("Łódzka Spółka"), QStringLiteral("100,01"),
                                             QStringLiteral("300,02")}
                              << QStringList{QStringLiteral("Netto"), QStringLiteral("1")};
        const QString cztery = QStringLiteral("PZC,100,600,ARI,8,120,,NRF,900,L,Numer,,DN1,1200,L,Nabywca,,"
                                              "DNP,900,L,NIPnabywcy,,SNR,700,R,Netto,S\r\n");
        // The second table leaves its third column blank, so it shows NIPnabywcy from the table
        // before: the title and the one stored 5260001246 appear twice. The fourth column is given
        // anew as Zapłacono, so Netto stays at one.
        QTest::newRow("luka po czterech") << cztery + QStringLiteral("PZC,100,3000,ARI,8,120,,NRF,900,L,Numer,,SBR,1200,R,Brutto,S,,,,,,"
                                                                     "ZAP,700,R,Zapłacono,S\r\n")
                                          << QStringList{QStringLiteral("Brutto"), QStringLiteral("Zapłacono"), QStringLiteral("246,01")}
                                          << QStringList{QStringLiteral("NIPnabywcy"), QStringLiteral("2"), QStringLiteral("5260001246"),
                                                         QStringLiteral("2"), QStringLiteral("Netto"), QStringLiteral("1")};
        // The second table ends after two columns. What the first one left in columns three and
        // four must not be drawn, hence each of those texts appears once.
        QTest::newRow("dwie po czterech") << cztery + QStringLiteral("PZC,100,3000,ARI,8,120,,NRF,900,L,Numer,,SBR,1200,R,Brutto,S\r\n")
                                          << QStringList{QStringLiteral("Brutto")}
                                          << QStringList{QStringLiteral("NIPnabywcy"), QStringLiteral("1"), QStringLiteral("5260001246"),
                                                         QStringLiteral("1"), QStringLiteral("Netto"), QStringLiteral("1")};
    }
    void zestawienieKolumnyZLuka()
    {
        QFETCH(QString, wzor);
        QFETCH(QStringList, sa);
        QFETCH(QStringList, razy);
        Instalacja inst;
        inst.Zasiej(TrzyWpisy);
        const fs::path plik = inst.tmp / "wzory" / "Luka.zsv";
        ZapiszWzor(plik, QStringLiteral("PRT\r\n") + wzor);
        const Wydruk w = DrukujDoPdf(inst, plik, QStringLiteral("luka"));
        QCOMPARE(w.strony, 1);
        for (const QString& s : sa) QVERIFY2(w.tekst.contains(s), qPrintable(s + QStringLiteral("\n") + w.tekst));
        // The list is read in pairs of a text and its expected count. Stopping at i + 1 keeps an
        // odd last element from being read past the end.
        for (qsizetype i = 0; i + 1 < razy.size(); i += 2)
            QVERIFY2(w.tekst.count(razy[i]) == razy[i + 1].toInt(), qPrintable(razy[i] + QStringLiteral("\n") + w.tekst));
    }

    // "SKT" with the items open: per entry the net of its items of the chosen
    // category (quantity times unit net, each product to 1/10000 with halves
    // to even), other categories and entries left out, the column summed.
    void zestawienieSumyKategoriiZPozycji()
    {
        Instalacja inst;
        inst.Zasiej(TrzyWpisy);
        {
            RokRejestru r(UstawieniaRejestruProgramu(), 2024);
            QVERIFY(r.OtworzRok(2024));
            // The items table is opened exclusively inside this block, so it is closed again
            // before the window opens the register for printing.
            auto t = xb::Tabela::otworzPlik(r.PlikPozycji(), xb::Tryb::Wylaczny);
            struct P {
                int64_t klucz;
                const char* kategoria;
                double ilosc;
                const char* cena;
            };
            // For the category ABC the first entry gives 3 x 33.33 + 2.5 x 10.00 = 124.99 and the
            // second 0.01. The item marked XYZ belongs to another category, and the one marked AB
            // checks that the code is matched whole and not by its beginning.
            for (const P& p : {P{2024100101, "ABC", 3, "33.33"}, P{2024100101, "ABC", 2.5, "10.00"},
                               P{2024100101, "XYZ", 1, "7.77"}, P{2024100502, "ABC", 1, "0.01"},
                               P{2024100502, "AB", 1, "5.55"}}) {
                t.dopisz();
                t.ustawCalkowita("DO_KLUCZ", p.klucz);
                t.ustawTekst("KATEGORIA", p.kategoria);
                t.ustawLiczbe("ILOSC", p.ilosc);
                t.ustawPieniadze("C_JEDN_NET", *Money::parse(p.cena));
                t.zatwierdz();
            }
            // 100 x (0.5 x 0.0001): each product is 0 when halves go to even, 0.0001 away from zero
            for (int i = 0; i < 100; ++i) {
                t.dopisz();
                t.ustawCalkowita("DO_KLUCZ", 2024101003);
                t.ustawTekst("KATEGORIA", "ABC");
                t.ustawLiczbe("ILOSC", 0.5);
                t.ustawPieniadze("C_JEDN_NET", *Money::parse("0.0001"));
                t.zatwierdz();
            }
        }
        const fs::path wzor = fs::path(TESSAVO_DANE_PROGRAMU) / "form2013" / "Zestawienie kategorii.zsv";
        // The last argument answers the category box, so the sums are taken for ABC.
        const Wydruk w = DrukujDoPdf(inst, wzor, QStringLiteral("kategorie"), QStringLiteral("ABC"));
        QCOMPARE(w.strony, 1);
        // The column adds up to 124.99 + 0.01 + 0.00 = 125.00, the third entry giving nothing
        // because each of its products is rounded to zero before adding.
        for (const char* s : {"124,99", "0,01", "0,00", "125,00", "ABC"})
            QVERIFY2(w.tekst.contains(QLatin1String(s)), qPrintable(QString::fromLatin1(s) + u'\n' + w.tekst));
        // Each forbidden text stands for one mistake: 132,76 is 124.99 with the XYZ item added,
        // 130,55 is the total with the AB item added, and 125,01 is the total if the hundred
        // halves had been rounded away from zero.
        for (const char* s : {"7,77", "5,55", "132,76", "130,55", "125,01"})
            QVERIFY2(!w.tekst.contains(QLatin1String(s)), s);
    }
};

QTEST_MAIN(TestZestawienia)
#include "tst_zestawienia.moc"
