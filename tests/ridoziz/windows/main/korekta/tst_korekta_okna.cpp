// A correction in the main window: the after-correction lines in
// "pokorekcie.dbf", totals as after minus before on the screen, in the
// register and in the PDF of the correcting-invoice form; the annotation
// group; the synthetic invoice made and undone. Tables are read back by
// python3-dbfread, the PDF by pdftotext.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "CzytajDbf.h"
#include "Dokument.h"
#include "Drukuj.h"
#include "Kontrolki.h"
#include "NagrywanaPowloka.h"
#include "Naglowek.h"
#include "MainFrm.h"
#include "PanelNaglowka.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "PlikiTekstowe.h"
#include "RekordPozycji.h"
#include "SrodowiskoOknaGlownego.h"
#include "Start.h"
#include "UkladyTabel.h"
#include "Zrzuty.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Sets the five line fields the tests vary or need and leaves the rest at their defaults, so the
// net value is not given here. The price comes in as text, so 0.10 does not pass through a double
// in this helper, and the rate is text because some rates, such as "zw" and "oo", are not numbers.
PozycjaDokumentu L(const char* nazwa, double ilosc, const char* cena, const char* vat)
{
    PozycjaDokumentu p;
    p.TOWAR1 = QString::fromUtf8(nazwa);
    p.ILOSC = ilosc;
    p.JM = QStringLiteral("szt");
    p.C_JEDN_NET = M(cena);
    p.VAT = QString::fromUtf8(vat);
    return p;
}

// Net, VAT and gross per bucket and in all.
void SprawdzSumy(const SumyDokumentu& a, const SumyDokumentu& b)
{
    // Buckets are compared one by one because two sets of totals can agree in sum while an amount
    // sits under the wrong rate. A failing QCOMPARE returns from this helper alone: the test is
    // marked failed, but the calling method runs on.
    for (KoszykVAT k : WszystkieKoszyki) {
        QCOMPARE(a.sumaNetto(k), b.sumaNetto(k));
        QCOMPARE(a.sumaVAT(k), b.sumaVAT(k));
        QCOMPARE(a.sumaBrutto(k), b.sumaBrutto(k));
    }
    // The grand totals are fields of their own, so they are checked apart from the buckets.
    QCOMPARE(a.SumaNetto, b.SumaNetto);
    QCOMPARE(a.SumaVAT, b.SumaVAT);
    QCOMPARE(a.SumaBrutto, b.SumaBrutto);
}

// The part before " - data sprzedaży" is what the correction label shows in panelKorekty;
// Korekta() appends "_" to this text for a price correction.
const QString Opis = QStringLiteral("7/2026 z dnia 2026-03-02 - data sprzedaży: 2026-03-02");

}  // namespace

// Declared before the test data columns use it (an optimised build instantiates it there).
Q_DECLARE_METATYPE(std::vector<PozycjaDokumentu>)

class TestKorektaOkna : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    fs::path Roboczy(const char* nazwa) { return fs::path(KatalogRoboczy.toStdString()) / nazwa; }
    // Contents of the regular files under the data folder and its subfolders, keyed by path.
    // Comparing two snapshots therefore shows a file added, removed or changed by a single byte.
    QMap<QString, std::string> Migawka()
    {
        QMap<QString, std::string> m;
        for (const auto& e : fs::recursive_directory_iterator(KatalogDanych.toStdString()))
            if (e.is_regular_file()) m.insert(Q(e.path()), Bajty(e.path()));
        return m;
    }

    // Builds a table file from scratch, outside the window's own tables. The table object is
    // local, so it is gone when the method returns, before the window comes to read the file. The
    // lines keep the order of the vector, which the after-correction lines are later compared in.
    void ZapiszLinie(const fs::path& plik, const std::vector<PozycjaDokumentu>& linie)
    {
        xb::Tabela::utworz(plik, xb::ukladPozycji(), true);
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
        for (const PozycjaDokumentu& p : linie) {
            t.dopisz();
            ZapiszPozycje(t, p);
            t.zatwierdz();
        }
    }
    // Writes through the table the window itself holds open, past its controls. The panel and the
    // totals do not learn of the new line from that, so both are refreshed by hand; a test that
    // reads Sumy right after this call depends on it.
    void DopiszLinie(const PozycjaDokumentu& p)
    {
        xb::Tabela& t = o().apPozycje;
        t.dopisz();
        ZapiszPozycje(t, p);
        t.zatwierdz();
        o().panelPozycji().OdswiezPozycje();
        o().panelSum().PrzeliczSumy();
    }

    // A correction of invoice 7/2026 as the hand-back leaves it: the corrected
    // lines in "korekta.dbf", the working lines the differences.
    void Korekta(const std::vector<PozycjaDokumentu>& przed, const std::vector<PozycjaDokumentu>& robocze,
                 bool cenowa)
    {
        // The corrected lines must be on disk before the totals are recalculated at the end, since
        // the totals are the lines after less these lines before.
        ZapiszLinie(Roboczy("korekta.dbf"), przed);
        // Starts from the document the window already shows, so the buyer and the header set by
        // init() stay as they are and just the correction's own fields are replaced.
        tessavo::Dokument d = o().DokumentWToku();
        // The trailing "_" tells a price correction from a return: with it the working line
        // carries a price difference, without it a quantity difference.
        d.OpisDokumentuKorygowanego = Opis + (cenowa ? QStringLiteral("_") : QString());
        d.RodzajRidoziz = QStringLiteral("KOREKTA");
        d.RokDokumentuKorygowanego = 2026;
        d.KluczDokumentuKorygowanego = 302001;
        d.PrzyczynaKorekty = QStringLiteral("Zwrot towaru");
        d.NrFaKorygowanej = QStringLiteral("7/2026");
        d.OkresFaKorygowanej = QStringLiteral("03.2026");
        // The differences, not the final state: 7 pieces corrected to 2 are given as a line of -5.
        d.Pozycje = robocze;
        // panelKorekty() looks for this text in the editor and korektaWydanaDoPdf() looks for it
        // in the print, so a change here must be made there too.
        d.memKorekta = QStringLiteral("Było: według faktury 7/2026");
        d.memPoKorekcie = QStringLiteral("Jest: po zwrocie");
        o().PokazDokument(d);
        o().panelSum().PrzeliczSumy();
    }

    // Call it before triggering the action: the handler is stored now and runs when the
    // description box opens. It captures by value because `opis` and `ok` are gone by then. With
    // `ok` false the text is still typed, but the box is cancelled, which shows that a typed
    // description alone changes nothing.
    void OpisSyntetycznej(const QString& opis, bool ok = true)
    {
        k().ObsluzOkno([=](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("dlgOpisSyntetycznej"));
            QCOMPARE(d.windowTitle(), QStringLiteral("Generowanie ridoziz syntetycznej"));
            d.findChild<QLineEdit*>("edtOpis")->setText(opis);
            d.findChild<QPushButton*>(ok ? "btnOK" : "btnAnuluj")->click();
        });
    }

private slots:
    void init()
    {
        Przygotuj();
        KopiujDaneProgramu();
        // Without a window there is nothing for o() to return, so the steps below are skipped.
        if (!UruchomOknoSprzedawcy(QStringLiteral("Hurtownia Bławatek"))) return;
        // A set size, so the screenshot saved by panelKorekty() has the same dimensions from run
        // to run.
        okno_->resize(1280, 760);
        DokumentZakladuLakowego();
        // Issuing reaches the after-correction step through this hook; it is what writes
        // "pokorekcie.dbf" during bbtnDrukujClick(). The lambda asks for the window when it is
        // called, not now.
        okna_->uslugi.Wydanie.PrzeliczKorekte = [this] { o().PrzeliczKorekte(); };
        OdTeraz();
    }
    void cleanup() { Zamknij(); }

    // Issued to PDF on the correcting-invoice form: after-correction lines,
    // posted differences and the printed tables.
    void korektaWydanaDoPdf_data()
    {
        // `przed` holds the lines of the corrected document and `robocze` the differences typed by
        // the user; adding the two gives `poKorekcie`. The tax mode is a column because the same
        // lines can give another VAT difference when tax is taken per line.
        QTest::addColumn<bool>("cenowa");
        QTest::addColumn<bool>("odSumyNetto");
        QTest::addColumn<QString>("stawka");
        QTest::addColumn<std::vector<PozycjaDokumentu>>("przed");
        QTest::addColumn<std::vector<PozycjaDokumentu>>("robocze");
        // after-correction lines: name, quantity, price
        QTest::addColumn<QStringList>("poKorekcie");
        QTest::addColumn<QStringList>("roznica");  // NETTO_r, D_VAT_r, D_BRUTTO
        // 0.70 -> 0.20: VAT 0.16 -> 0.05; the difference line taxed alone would be -0.12
        QTest::newRow("quantity 23% by net sums")
            << false << true << "23" << std::vector{L("Śruba", 7, "0.10", "23")}
            << std::vector{L("Śruba", -5, "0.10", "23")} << QStringList{"Śruba|2.0000|0.1000"}
            << QStringList{"-0.5000", "-0.1100", "-0.6100"};
        // Net 1.40 becomes 1.05, so VAT goes from 0.11 to 0.08, a difference of -0.03. "Tuleja"
        // has no working line and must still appear among the lines after the correction,
        // unchanged.
        QTest::newRow("quantity 8% by net sums")
            << false << true << "8" << std::vector{L("Łożysko", 3, "0.35", "8"), L("Tuleja", 1, "0.35", "8")}
            << std::vector{L("Łożysko", -1, "0.35", "8")}
            << QStringList{"Łożysko|2.0000|0.3500", "Tuleja|1.0000|0.3500"}
            << QStringList{"-0.3500", "-0.0300", "-0.3800"};
        // A price correction repeats the full quantity and gives the price difference: 2.00 - 0.50
        // = 1.50 for 10 pieces. VAT goes from 4.60 to 3.45, so the difference is -1.15.
        QTest::newRow("price 23% per line")
            << true << false << "23" << std::vector{L("Śruba", 10, "2.00", "23")}
            << std::vector{L("Śruba", 10, "-0.50", "23")} << QStringList{"Śruba|10.0000|1.5000"}
            << QStringList{"-5.0000", "-1.1500", "-6.1500"};
        // 0.07 each taxed 0.01, 0.02 each 0.00; the difference lines alone would be 0.00
        QTest::newRow("price 8% per line")
            << true << false << "8"
            << std::vector{L("Klin", 1, "0.07", "8"), L("Kołek", 1, "0.07", "8"), L("Wkręt", 1, "0.07", "8")}
            << std::vector{L("Klin", 1, "-0.05", "8"), L("Kołek", 1, "-0.05", "8"), L("Wkręt", 1, "-0.05", "8")}
            << QStringList{"Klin|1.0000|0.0200", "Kołek|1.0000|0.0200", "Wkręt|1.0000|0.0200"}
            << QStringList{"-0.1500", "-0.0300", "-0.1800"};
        // a correction of a correction corrects that document's own lines:
        // -0.50 (VAT -0.12) to -0.30 (VAT -0.07)
        QTest::newRow("correction of a correction")
            << false << true << "23" << std::vector{L("Śruba", -5, "0.10", "23")}
            << std::vector{L("Śruba", 2, "0.10", "23")} << QStringList{"Śruba|-3.0000|0.1000"}
            << QStringList{"0.2000", "0.0500", "0.2500"};
    }
    // Issues one correction and follows the same amounts through four places: the totals on
    // screen, "pokorekcie.dbf", the register row and the printed text. The original is not posted
    // here; Korekta() supplies what a hand-back would have left.
    void korektaWydanaDoPdf()
    {
        QFETCH(bool, cenowa);
        QFETCH(bool, odSumyNetto);
        QFETCH(QString, stawka);
        QFETCH(std::vector<PozycjaDokumentu>, przed);
        QFETCH(std::vector<PozycjaDokumentu>, robocze);
        QFETCH(QStringList, poKorekcie);
        QFETCH(QStringList, roznica);
        // Set before Korekta(), which recalculates the totals. The mode decides the result: three
        // lines of 0.07 at 8% corrected to 0.02 give VAT 0.03 to 0.00 per line, but 0.02 to 0.00
        // when taken from the net sums.
        Ustawienia.Wspolne.VatOdSumyNetto = odSumyNetto;
        Korekta(przed, robocze, cenowa);
        // the totals shown are the differences already
        QCOMPARE(o().panelSum().Sumy.SumaBrutto, M(roznica[2].toLatin1().constData()));

        okna_->uslugi.Wydanie.DrukujKopie = nullptr;  // the real print engine
        const QString pdf = Q(*katalog_ / "korekta.pdf");
        // Stands in for the file dialog, so issuing to PDF goes on without a user and the test
        // knows where to find the file.
        okna_->uslugi.Wydanie.WybierzPlikPDF = [&](const QString&) { return pdf; };
        // Arranges the answer to the form chooser before the click that opens it; "BitBtn1" is the
        // button that issues to PDF.
        WybierzFormularz(QStringLiteral("Faktura korygująca.fkk"), {}, "BitBtn1");
        o().bbtnDrukujClick();
        // Checked before the files, so an error box shows up here by its text and not as a
        // puzzling difference further down.
        QCOMPARE(TekstyOkien(), QStringList());

        const QJsonArray po = CzytajPrzezDbfread(Roboczy("pokorekcie.dbf"));
        QStringList linie;
        // Name, quantity and price joined in file order, so one comparison covers the values, the
        // number of lines and their sequence.
        for (const auto& r : po) {
            const QJsonObject o = r.toObject();
            linie << o["TOWAR1"].toString() + u'|' + o["ILOSC"].toString() + u'|' + o["C_JEDN_NET"].toString();
        }
        QCOMPARE(linie, poKorekcie);

        const QJsonArray n = CzytajPrzezDbfread(Dane("N_reje26.dbf"));
        // One row: the corrected invoice 7/2026 is known just by its description and was not
        // posted in this test.
        QCOMPARE(n.size(), 1);
        const QJsonObject h = n[0].toObject();
        // The rate is part of the field name, so stawka "23" reads NETTO_23 and D_VAT_23. An
        // amount posted under another rate fails here even if the gross is right.
        QCOMPARE(h["NETTO_" + stawka].toString(), roznica[0]);
        QCOMPARE(h["D_VAT_" + stawka].toString(), roznica[1]);
        QCOMPARE(h["D_BRUTTO"].toString(), roznica[2]);
        QCOMPARE(h["UWAGI"].toString(), QStringLiteral("KOR"));
        QCOMPARE(h["RODZAJFAKT"].toString(), QStringLiteral("KOREKTA"));

        QProcess pt;
        // "-layout" keeps the columns of a printed row on one text line and the last "-" sends the
        // text to standard output.
        pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // False also when the program could not be started, so a machine without pdftotext fails
        // at this line and not on an empty text.
        QVERIFY(pt.waitForFinished(60000));
        const QString tekst = QString::fromUtf8(pt.readAllStandardOutput());
        // the lines before, after and the difference, with the totals
        for (const char* tabela : {"Przed korektą", "Po korekcie", "Korekta (różnica)"})
            QVERIFY2(tekst.contains(QString::fromUtf8(tabela)), tabela);
        QVERIFY2(tekst.contains(QStringLiteral("Było: według faktury 7/2026")), qPrintable(tekst));
        // Just the name is looked for, as the table's four-decimal numbers are not printed in that
        // form.
        for (const QString& l : poKorekcie) QVERIFY2(tekst.contains(l.section(u'|', 0, 0)), qPrintable(tekst));
        // From the register's form to the printed one: "-0.6100" becomes "-0,6100" and, with two
        // characters cut, "-0,61".
        const QString brutto = QString(roznica[2]).replace(u'.', u',').chopped(2);
        QVERIFY2(tekst.contains(brutto), qPrintable(brutto + u'\n' + tekst));
        // QFile::copy does not overwrite, so the copy of an earlier run has to go first or it
        // would stay as the result.
        QFile::remove(SciezkaZrzutu(QStringLiteral("korekta-") + QTest::currentDataTag() + QStringLiteral(".pdf")));
        QFile::copy(pdf, SciezkaZrzutu(QStringLiteral("korekta-") + QTest::currentDataTag() + QStringLiteral(".pdf")));
    }

    // A EUR correction converted to PLN: the exact VAT difference (-0.11 EUR),
    // not the difference line's (-0.12 EUR), times the rate.
    void korektaWEuro()
    {
        // Both settings come before UkladNaglowka(), so the header is laid out with them before
        // the currency is chosen.
        Ustawienia.Wspolne.RidozizWalutowe = Ustawienia.Wspolne.PrzeliczajNaPLN = true;
        o().UkladNaglowka();
        Kontrolka<QComboBox>(o(), "cbWaluta")->setCurrentText(QStringLiteral("EUR"));
        // Takes the place of the exchange-rate box: it fills in 4.5 and returns true, as if the
        // user had accepted the rate.
        okna_->uslugi.EdytujKursWaluty = [](const QString&, KursWaluty& kurs) {
            kurs = {QDate(2026, 3, 4), M("4.5"), 1, QStringLiteral("044/A/NBP/2026")};
            return true;
        };
        Korekta({L("Śruba", 7, "0.10", "23")}, {L("Śruba", -5, "0.10", "23")}, false);
        // No real print is needed here; the amounts are read from the header panel and the
        // register.
        okna_->uslugi.Wydanie.DrukujKopie = [](const tessavo::wydruk::WidokDokumentu&, const QString&, const QString&) {
            return QString();
        };
        WybierzFormularz(QStringLiteral("Faktura korygująca.fkk"),
                         [](TfrmDrukuj& f) { f.cbNieDrukuj->setChecked(true); });
        o().bbtnDrukujClick();
        QCOMPARE(TekstyOkien(), QStringList());
        // -0.50 EUR x 4.5 = -2.25 PLN.
        QCOMPARE(o().panelNaglowka().NettoPLN, M("-2.25"));
        // -0.11 EUR x 4.5 = -0.495 PLN; starting from the difference line's -0.12 it would be
        // -0.54. The third decimal is kept, as the panel's value is not rounded to grosze.
        QCOMPARE(o().panelNaglowka().VATPLN, M("-0.495"));
        const QJsonObject h = CzytajPrzezDbfread(Dane("N_reje26.dbf"))[0].toObject();
        // The register row keeps the amount in euro; the converted one does not replace it.
        QCOMPARE(h["D_VAT_23"].toString(), QStringLiteral("-0.1100"));
        QCOMPARE(h["WALUTA"].toString(), QStringLiteral("EUR"));
    }

    // The correction panel and the annotation group follow the description
    // and the setting; the annotations travel with the document.
    void panelKorekty()
    {
        Ustawienia.Wspolne.DodatkoweAdnotacjeDlaKorekty = true;
        auto* gb = Kontrolka<QGroupBox>(o(), "gbKorekta");
        QCOMPARE(gb->title(), QStringLiteral("Dodatkowe adnotacje"));
        // The setting alone does not bring up the group: no correction is shown yet.
        QVERIFY(gb->isHidden());
        Korekta({L("Śruba", 7, "0.10", "23")}, {L("Śruba", -5, "0.10", "23")}, false);
        QVERIFY(!gb->isHidden());
        QVERIFY(!Kontrolka<QPushButton>(o(), "sbKorekta")->isHidden());
        auto* pnl = Kontrolka<QLabel>(o(), "pnlKorekta");
        QVERIFY(!pnl->isHidden());
        // The text is cut before " - data sprzedaży", and the label begins with a space.
        QCOMPARE(pnl->text(), QStringLiteral(" Korekta dok. nr 7/2026 z dnia 2026-03-02"));
        QCOMPARE(Kontrolka<QPlainTextEdit>(o(), "memKorekta")->toPlainText(), QStringLiteral("Było: według faktury 7/2026"));
        // Typed into the editor, then read from the document in progress, which shows that
        // DokumentWToku() takes the annotation from the control and not from the document last
        // shown.
        Kontrolka<QPlainTextEdit>(o(), "memPoKorekcie")->setPlainText(QStringLiteral("Jest: 2 szt."));
        QCOMPARE(o().DokumentWToku().memPoKorekcie, QStringLiteral("Jest: 2 szt."));
        // shown totals: exact differences
        QCOMPARE(o().panelSum().Sumy.SumaVAT_23, M("-0.11"));
        // Before: 0.70 + 0.16 = 0.86; after: 0.20 + 0.05 = 0.25; the difference is -0.61.
        QCOMPARE(o().panelSum().Sumy.SumaBrutto, M("-0.61"));
        o().grab().save(SciezkaZrzutu(QStringLiteral("okno-korekta.png")));

        Ustawienia.Wspolne.DodatkoweAdnotacjeDlaKorekty = false;
        // The document is shown again so that the changed setting takes effect. Just the
        // annotation group goes; the label naming the corrected document does not depend on the
        // setting.
        o().PokazDokument(o().DokumentWToku());
        QVERIFY(gb->isHidden());
        QVERIFY(!pnl->isHidden());
        tessavo::Dokument d = o().DokumentWToku();
        // An empty description of the corrected document is what makes the window treat it as no
        // correction, although the other correction fields are still filled.
        d.OpisDokumentuKorygowanego.clear();
        o().PokazDokument(d);
        QVERIFY(pnl->isHidden());
        QVERIFY(gb->isHidden());
    }

    // "Korekta - pomoc" hands the program folder's corrections help to the desktop.
    void pomocKorekty()
    {
        PodstawionaPowloka powloka;
        PodstawioneKomunikaty k;
        Kontrolka<QPushButton>(o(), "sbKorekta")->click();
        QCOMPARE(powloka.otwarte, QStringList{KatalogProgramu + QStringLiteral("korekty.pdf")});
        QCOMPARE(k->wywolania().size(), 0);
    }

    // A damaged "korekta.dbf": the error names it and "pokorekcie.dbf" is not written.
    void uszkodzonaKorekta()
    {
        Korekta({L("Śruba", 7, "0.10", "23")}, {L("Śruba", -5, "0.10", "23")}, false);
        {
            // The inner block closes the file, so its contents are written out before the window
            // tries to read them.
            QFile f(Q(Roboczy("korekta.dbf")));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("to nie jest tabela");
        }
        o().PrzeliczKorekte();
        QCOMPARE(TekstyOkien().size(), 1);
        QVERIFY2(TekstyOkien()[0].contains(QStringLiteral("korekta.dbf")), qPrintable(TekstyOkien()[0]));
        // The input is unreadable, so no after-correction table may appear, not even an empty one.
        QVERIFY(!fs::exists(Roboczy("pokorekcie.dbf")));
    }

    // Made and undone: the lines byte for byte, the register untouched; a
    // second one refused; the totals kept.
    void syntetycznaIPowrot()
    {
        // 600.00 + 2 x 200.00 = 1000.00 at 23% and 200.00 exempt: three lines under two rates, so
        // the synthetic invoice must have two lines.
        DopiszLinie(L("Śruba", 1, "600.00", "23"));
        DopiszLinie(L("Nakrętka", 2, "200.00", "23"));
        DopiszLinie(L("Usługa serwisowa", 1, "200.00", "zw"));
        const SumyDokumentu przed = o().panelSum().Sumy;
        // The raw bytes of the file, not its values, so that undoing has to bring back the very
        // same table.
        const std::string linie = Bajty(Roboczy("Pozycje.dbf"));
        const auto dane = Migawka();

        OpisSyntetycznej(QStringLiteral("Materiały budowlane"));
        o().UtworzFaktureSyntetyczna1->trigger();
        QCOMPARE(TekstyOkien(), QStringList());
        const QJsonArray s = CzytajPrzezDbfread(Roboczy("Pozycje.dbf"));
        QCOMPARE(s.size(), 2);
        // One line per rate, in the order they stand in the file: "zw" comes before "23", although
        // the exempt line was entered last. The code in KODJPK is chosen per rate.
        const QList<QStringList> oczekiwane = {{"Materiały budowlane", "1.0000", "200.0000", "zw", "K_10"},
                                               {"Materiały budowlane", "1.0000", "1000.0000", "23", "K_19"}};
        for (int i = 0; i < 2; ++i) {
            const QJsonObject r = s[i].toObject();
            QCOMPARE((QStringList{r["TOWAR1"].toString(), r["ILOSC"].toString(), r["C_JEDN_NET"].toString(),
                                  r["VAT"].toString(), r["KODJPK"].toString()}),
                     oczekiwane[i]);
            // With quantity 1 the line's net value must equal its unit price.
            QCOMPARE(r["WNETTO"].toString(), r["C_JEDN_NET"].toString());
            QCOMPARE(r["JM"].toString(), QStringLiteral("szt"));
        }
        // The source lines wait in "PozycjeOrg.dbf" for the way back, while "PozycjeSum.dbf" must
        // not be left behind once the synthetic lines are in place.
        QVERIFY(fs::exists(Roboczy("PozycjeOrg.dbf")));
        QVERIFY(!fs::exists(Roboczy("PozycjeSum.dbf")));
        SprawdzSumy(o().panelSum().Sumy, przed);
        // The description typed in the box is kept in the settings.
        QCOMPARE(Ustawienia.Wspolne.OpisSyntetycznej, QStringLiteral("Materiały budowlane"));
        // The log is in code page 1250, so it is converted before the Polish text is searched for.
        QVERIFY(ZCp1250(QByteArray::fromStdString(Bajty(Roboczy("Proglog.txt")))).contains(QStringLiteral("Tworzenie pliku pozycji towarowych sumarycznych")));

        // No answer is prepared for the description box: the refusal must come before it opens.
        o().UtworzFaktureSyntetyczna1->trigger();
        QCOMPARE(TekstyOkien(), QStringList{QStringLiteral("Faktura syntetyczna jest już właśnie utworzona.")});

        o().WrocDoRidozizZrodlowej1->trigger();
        // Still the one box from the refusal above, so the way back was made without a message.
        QCOMPARE(TekstyOkien().size(), 1);
        QVERIFY(Bajty(Roboczy("Pozycje.dbf")) == linie);
        QCOMPARE(CzytajPrzezDbfread(Roboczy("Pozycje.dbf")).size(), 3);
        QVERIFY(!fs::exists(Roboczy("PozycjeOrg.dbf")));
        SprawdzSumy(o().panelSum().Sumy, przed);
        QVERIFY(Migawka() == dane);

        // The first return removed "PozycjeOrg.dbf", so there is nothing left to restore.
        o().WrocDoRidozizZrodlowej1->trigger();
        QCOMPARE(TekstyOkien().last(), QStringLiteral("Brak możliwości odtworzenia ridoziz źródłowej."));
    }

    // Per line, three 0.03 at 23 % are VAT 0.03: the synthetic line keeps it
    // through its gross correction.
    void syntetycznaZachowujeVatPoLinii()
    {
        Ustawienia.Wspolne.VatOdSumyNetto = false;
        for (const char* n : {"A", "B", "C"}) DopiszLinie(L(n, 1, "0.03", "23"));
        DopiszLinie(L("D", 1, "1.00", "oo"));
        const SumyDokumentu przed = o().panelSum().Sumy;
        QCOMPARE(przed.SumaVAT_23, M("0.03"));
        // Longer than the field on purpose: 80 characters go in and 50 are expected in the table.
        OpisSyntetycznej(QString(80, u'x'));
        o().UtworzFaktureSyntetyczna1->trigger();
        QCOMPARE(TekstyOkien(), QStringList());
        const QJsonArray s = CzytajPrzezDbfread(Roboczy("Pozycje.dbf"));
        QCOMPARE(s.size(), 2);
        // the description cut to TOWAR1; the "-"/"oo" rate of the current line
        QCOMPARE(s[0].toObject()["TOWAR1"].toString(), QString(50, u'x'));
        QCOMPARE(s[0].toObject()["VAT"].toString(), QStringLiteral("oo"));
        QCOMPARE(s[0].toObject()["KODJPK"].toString(), QStringLiteral("K_31"));
        QCOMPARE(s[1].toObject()["KOREKBRUT"].toString(), QStringLiteral("0.0100"));
        // With the 0.01 added, the totals by rate match those of the four source lines.
        SprawdzSumy(o().panelSum().Sumy, przed);
    }

    // A failed copy of the source lines leaves them in place; a cancelled box changes nothing.
    void nieudanaKopiaZostawiaLinie()
    {
        DopiszLinie(L("Śruba", 1, "600.00", "23"));
        const std::string linie = Bajty(Roboczy("Pozycje.dbf"));
        // The cancelled case comes first, while the lines are still untouched, so both halves
        // compare with the same bytes.
        OpisSyntetycznej(QStringLiteral("x"), false);
        o().UtworzFaktureSyntetyczna1->trigger();
        QCOMPARE(TekstyOkien(), QStringList());
        QVERIFY(Bajty(Roboczy("Pozycje.dbf")) == linie);

        // A folder under the name the copy is first written to makes that copy fail, without a
        // need to change file permissions.
        fs::create_directory(Roboczy("PozycjeOrg_nowy.dbf"));
        OpisSyntetycznej(QStringLiteral("Usługa"));
        o().UtworzFaktureSyntetyczna1->trigger();
        QCOMPARE(TekstyOkien().size(), 1);
        QVERIFY(Bajty(Roboczy("Pozycje.dbf")) == linie);
        QVERIFY(!fs::exists(Roboczy("PozycjeOrg.dbf")));
        QVERIFY(!fs::exists(Roboczy("PozycjeSum.dbf")));
        // The window must still show its line after the failure, not just keep the file on disk.
        QCOMPARE(o().panelPozycji().LiczbaPozycji(), 1);
    }

    // A damaged "PozycjeOrg.dbf": the error names it and nothing changes.
    void uszkodzonyPlikZrodlowy()
    {
        DopiszLinie(L("Śruba", 1, "600.00", "23"));
        OpisSyntetycznej(QStringLiteral("Usługa"));
        o().UtworzFaktureSyntetyczna1->trigger();
        // Taken after the synthetic invoice was made: these are the synthetic lines, and a failed
        // return must leave them as the working lines.
        const std::string linie = Bajty(Roboczy("Pozycje.dbf"));
        {
            QFile f(Q(Roboczy("PozycjeOrg.dbf")));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("uszkodzony");
        }
        o().WrocDoRidozizZrodlowej1->trigger();
        QCOMPARE(TekstyOkien().size(), 1);
        QVERIFY2(TekstyOkien()[0].contains(QStringLiteral("PozycjeOrg.dbf")), qPrintable(TekstyOkien()[0]));
        QVERIFY(Bajty(Roboczy("Pozycje.dbf")) == linie);
        // The damaged file stays as it was found; it is neither deleted nor rewritten by the
        // failed return.
        QCOMPARE(Bajty(Roboczy("PozycjeOrg.dbf")), std::string("uszkodzony"));
    }
};

// The Q_OBJECT class is defined in this source file, so its generated .moc has to be included
// below the class.
QTEST_MAIN(TestKorektaOkna)
#include "tst_korekta_okna.moc"
