// A correction end to end: the original issued and posted, handed back from
// the register opened by the main window, its working lines changed, and the
// correcting invoice issued to PDF on the shipped form. "pokorekcie.dbf" and
// the register are read back by python3-dbfread, the PDF by pdftotext.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "CzytajDbf.h"
#include "Drukuj.h"
#include "Kontrolki.h"
#include "MainFrm.h"
#include "Naglowek.h"
#include "PanelNaglowka.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "RejestrFaktur.h"
#include "SrodowiskoOknaGlownego.h"
#include "Start.h"
#include "Tabela.h"
#include "WidokDokumentu.h"
#include "Zrzuty.h"

#include <QComboBox>
#include <QDateEdit>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <map>

namespace {

// Used both for the lines of an original and for what the user types into a correction.
// ZmienRobocze() reads one of the two numbers: `ilosc` for a return, `cena` for a price
// correction. That is why the price cases can give 0 as the quantity.
struct Linia {
    QString nazwa;
    double ilosc;
    QString cena;
};

}  // namespace

// Needed for QList<Linia> as a test data column; the macro has to stand outside a namespace, so it
// comes after the unnamed one is closed.
Q_DECLARE_METATYPE(QList<Linia>)

class TestKorektaZRejestru : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    fs::path Roboczy(const std::string& nazwa) const
    {
        const fs::path folder(KatalogRoboczy.toStdString());
        // Takes the path the folder lookup finds for the name. When there is no such file, the
        // plain path is returned, so fs::exists() on the result still answers false and does not
        // fail.
        if (const auto p = tessavo::pliki::znajdzWKatalogu(folder, nazwa)) return *p;
        return folder / nazwa;
    }
    // Every register file, tables and indexes.
    std::map<std::string, std::string> Migawka()
    {
        std::map<std::string, std::string> m;
        // The data folder itself without its subfolders, keyed by bare file name. Two equal maps
        // mean that no register file was added, removed or altered.
        for (const auto& e : fs::directory_iterator(KatalogDanych.toStdString()))
            if (e.is_regular_file()) m[e.path().filename().string()] = Bajty(e.path());
        return m;
    }

    // Writes the line's fields straight into the table the window holds open, so the panel and the
    // totals are refreshed by hand afterwards. The net value is not set here, unlike in
    // ZmienRobocze().
    void DopiszLinie(const Linia& l, const QString& vat)
    {
        xb::Tabela& t = o().apPozycje;
        t.dopisz();
        t.ustawTekst("TOWAR1", l.nazwa.toStdString());
        t.ustawLiczbe("ILOSC", l.ilosc);
        t.ustawTekst("JM", "szt");
        t.ustawPieniadze("C_JEDN_NET", M(l.cena.toLatin1().constData()));
        t.ustawTekst("VAT", vat.toStdString());
        t.zatwierdz();
        o().panelPozycji().OdswiezPozycje();
        o().panelSum().PrzeliczSumy();
    }

    // The working line of that name made what the user typed: for a return
    // the quantity (the line's net follows it), for a price correction the
    // price difference; a line not named keeps nothing to correct.
    void ZmienRobocze(const QList<Linia>& zmiany, bool cenowa)
    {
        xb::Tabela& t = o().apPozycje;
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            // Text fields in a dbf have a fixed width, so the padding is cut before the names are
            // compared.
            const QString nazwa = QString::fromStdString(t.tekst("TOWAR1")).trimmed();
            // Stays null for a line without a change; both branches below then give it a net value
            // of zero. Names should differ within one list, since with duplicates the last one
            // wins.
            const Linia* z = nullptr;
            for (const Linia& l : zmiany)
                if (l.nazwa == nazwa) z = &l;
            t.edytuj();
            if (cenowa) {
                if (z) t.ustawPieniadze("C_JEDN_NET", M(z->cena.toLatin1().constData()));
                // The net follows the price difference and the quantity already in the table:
                // -0.50 x 10 = -5.00. The quantity is not taken from `zmiany`, where it is 0. An
                // unnamed line keeps its price field as handed back and gets net 0.
                t.ustawPieniadze("WNETTO", (z ? M(z->cena.toLatin1().constData()) : Money()) * Money::zDouble(t.liczba("ILOSC")));
            } else {
                // A line that is not returned gets quantity 0, so it adds nothing to the
                // difference and stays whole among the lines after the correction.
                const double ilosc = z ? z->ilosc : 0;
                t.ustawLiczbe("ILOSC", ilosc);
                // Computed after the new quantity is known: 0.10 x -5 = -0.50. The table is
                // written directly, so nothing else would bring the line's net into step.
                t.ustawPieniadze("WNETTO", t.pieniadze("C_JEDN_NET") * Money::zDouble(ilosc));
            }
            // The change is stored before the loop moves to the next record.
            t.zatwierdz();
        }
        // Panel and totals are refreshed once, after the last line, so the caller can read the new
        // Sumy at once.
        o().panelPozycji().OdswiezPozycje();
        o().panelSum().PrzeliczSumy();
    }

    // The chooser: `plik`; to PDF when `pdf` is given, else printed by the fake.
    void Wybierz(const QString& plik, const QString& pdf = {})
    {
        okna_->uslugi.Wydanie.DrukujKopie = nullptr;
        if (pdf.isEmpty())
            okna_->uslugi.Wydanie.DrukujKopie = [](const tessavo::wydruk::WidokDokumentu&, const QString&,
                                                   const QString&) { return QString(); };
        // Captured by value: the parameter is gone by the time issuing asks for the file.
        okna_->uslugi.Wydanie.WybierzPlikPDF = [pdf](const QString&) { return pdf; };
        // Prepares the chooser's answer, so it has to be called before each bbtnDrukujClick(). The
        // button follows from the path: "BitBtn1" issues to PDF, "bbtnOK" prints.
        WybierzFormularz(plik, {}, pdf.isEmpty() ? "bbtnOK" : "BitBtn1");
    }

    // The register opened by the main window's button; `klucz` (0 = as it
    // opens) handed back by "Dok.korygujący", the kind chosen by `przycisk`
    // (empty: no dialog expected).
    void Koryguj(int64_t klucz, const QString& przycisk, bool* okno = nullptr)
    {
        // Stored now, run when the click at the end opens the register. The kind box is opened
        // from inside that handler by bbtnKorekta, so its own answer is prepared there, before
        // that click. `okno` is captured as a pointer and must outlive the call.
        k().ObsluzOkno([=, this](QDialog& d) {
            auto* r = dynamic_cast<TfrmRejestrFaktur*>(&d);
            QVERIFY(r);
            // A key of 0 skips the search and takes the row the register opens on; callers use it
            // when the register holds the one invoice just issued.
            if (klucz) QVERIFY(r->UstawBiezacy(klucz));
            if (!przycisk.isEmpty())
                k().ObsluzOkno([=, this](QDialog& d2) {
                    // Lets the caller prove that the box was really shown; a hand-back that
                    // skipped it would otherwise go unnoticed.
                    if (okno) *okno = true;
                    d2.findChild<QPushButton*>(przycisk)->click();
                });
            r->bbtnKorekta->click();
            // Closes the register if the hand-back left it open, so that the dialog does not stay
            // up after the test's step.
            if (r->isVisible()) r->reject();
        });
        o().findChild<QPushButton*>("bbtnRejestr")->click();
    }

    // The register is kept in a table per year: 2025 is read from "N_reje25.dbf", 2026 from
    // "N_reje26.dbf".
    QJsonArray Rejestr(int rok) { return CzytajPrzezDbfread(Dane(QStringLiteral("N_reje%1.dbf").arg(rok % 100).toStdString())); }

    // Text of the PDF with its columns kept on one line. If pdftotext does not start or finish
    // within a minute the result is empty, and the caller's search for expected text then fails.
    QString PdfTekst(const QString& pdf)
    {
        QProcess pt;
        pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!pt.waitForFinished(60000)) return {};
        return QString::fromUtf8(pt.readAllStandardOutput());
    }

    // The settings come first and the header is laid out again with them; the currency is picked
    // last.
    void Waluta(const QString& waluta)
    {
        Ustawienia.Wspolne.RidozizWalutowe = Ustawienia.Wspolne.PrzeliczajNaPLN = true;
        o().UkladNaglowka();
        Kontrolka<QComboBox>(o(), "cbWaluta")->setCurrentText(waluta);
    }
    // Replaces the rate box for the documents issued from now on, until the next call. Values are
    // captured by copy, but `kurs` and `tabela` are bare pointers read when the hook runs, so pass
    // string literals.
    void Kurs(QDate data, const char* kurs, const char* tabela)
    {
        okna_->uslugi.EdytujKursWaluty = [=](const QString&, KursWaluty& k) {
            k = {data, M(kurs), 1, QString::fromLatin1(tabela)};
            return true;
        };
    }

private slots:
    void init()
    {
        Przygotuj();
        KopiujDaneProgramu();
        if (!UruchomOknoSprzedawcy(QStringLiteral("Hurtownia Bławatek"))) return;
        DokumentZakladuLakowego();
        // The real register window is opened here, as the hand-back under test starts from it.
        okna_->uslugi.Wydanie.OtworzRejestr = OtworzRejestrOknaGlownego;
        okna_->uslugi.Wydanie.PrzeliczKorekte = [this] { o().PrzeliczKorekte(); };
        // A value shared between tests, cleared so that a key left by the previous data row does
        // not reach this one.
        KluczPowrotu = 0;
        OdTeraz();
    }
    void cleanup()
    {
        // The hooks capture this object and reach the window through it, so they are dropped
        // before the window is closed.
        okna_->uslugi.Wydanie = {};
        Zamknij();
    }

    void korektaDoPdf_data()
    {
        // `oryginal` is issued first, `zmiany` is what the user types into the handed-back lines,
        // and the last two columns are what must come out. The rate applies to the whole document.
        QTest::addColumn<bool>("cenowa");
        QTest::addColumn<QString>("stawka");
        QTest::addColumn<QList<Linia>>("oryginal");
        QTest::addColumn<QList<Linia>>("zmiany");
        QTest::addColumn<QStringList>("poKorekcie");  // name|quantity|price
        QTest::addColumn<QStringList>("roznica");     // NETTO_r, D_VAT_r, D_BRUTTO
        // by net sums 0.70 -> 0.20 is VAT 0.16 -> 0.05: -0.11, not 23 % of -0.50
        QTest::newRow("Z 23%") << false << "23" << QList<Linia>{{"Śruba", 7, "0.10"}, {"Nakrętka", 1, "5.00"}}
                               << QList<Linia>{{"Śruba", -5, "0.10"}}
                               << QStringList{"Śruba|2.0000|0.1000", "Nakrętka|1.0000|5.0000"}
                               << QStringList{"-0.5000", "-0.1100", "-0.6100"};
        // Net 1.05 + 0.35 = 1.40 has VAT 0.11; after the return 1.05 has 0.08, so -0.03. "Tuleja"
        // is not among the changes and must come through whole.
        QTest::newRow("Z 8%") << false << "8" << QList<Linia>{{"Łożysko", 3, "0.35"}, {"Tuleja", 1, "0.35"}}
                              << QList<Linia>{{"Łożysko", -1, "0.35"}}
                              << QStringList{"Łożysko|2.0000|0.3500", "Tuleja|1.0000|0.3500"}
                              << QStringList{"-0.3500", "-0.0300", "-0.3800"};
        // Price 2.00 - 0.50 = 1.50 for 10 pieces: VAT 4.60 to 3.45, so -1.15. "Nakrętka" has the
        // same 1.15 on both sides and cancels out.
        QTest::newRow("K 23%") << true << "23" << QList<Linia>{{"Śruba", 10, "2.00"}, {"Nakrętka", 1, "5.00"}}
                               << QList<Linia>{{"Śruba", 0, "-0.50"}}
                               << QStringList{"Śruba|10.0000|1.5000", "Nakrętka|1.0000|5.0000"}
                               << QStringList{"-5.0000", "-1.1500", "-6.1500"};
        // per line 0.07 is taxed 0.01 and 0.02 is 0.00: the difference lines alone would be 0.00
        QTest::newRow("K 8%") << true << "8" << QList<Linia>{{"Klin", 1, "0.07"}, {"Kołek", 1, "0.07"}, {"Wkręt", 1, "0.07"}}
                              << QList<Linia>{{"Klin", 0, "-0.05"}, {"Kołek", 0, "-0.05"}, {"Wkręt", 0, "-0.05"}}
                              << QStringList{"Klin|1.0000|0.0200", "Kołek|1.0000|0.0200", "Wkręt|1.0000|0.0200"}
                              << QStringList{"-0.1500", "-0.0300", "-0.1800"};
    }
    // Plays the whole path in order: the original is issued and posted, the register hands it
    // back, the working lines are changed, and the correction is issued. The stages depend on each
    // other, so a failed check on the way ends the test.
    void korektaDoPdf()
    {
        QFETCH(bool, cenowa);
        QFETCH(QString, stawka);
        QFETCH(QList<Linia>, oryginal);
        QFETCH(QList<Linia>, zmiany);
        QFETCH(QStringList, poKorekcie);
        QFETCH(QStringList, roznica);
        // The returns are taxed on the net sums and the price corrections per line. It is set
        // before the original is entered, so both documents are counted the same way.
        Ustawienia.Wspolne.VatOdSumyNetto = !cenowa;
        for (const Linia& l : oryginal) DopiszLinie(l, stawka);
        Wybierz(QStringLiteral("Faktura.fkt"));
        o().bbtnDrukujClick();
        QCOMPARE(TekstyOkien(), QStringList());
        QCOMPARE(Rejestr(2026).size(), 1);

        bool pytal = false;
        Koryguj(0, cenowa ? QStringLiteral("btnKorektaCeny") : QStringLiteral("btnZwrot"), &pytal);
        QVERIFY(pytal);
        QCOMPARE(TekstyOkien(), QStringList());
        // The hand-back itself switches the document kind; the test does not set it.
        QCOMPARE(Ustawienia.JPKFA.RodzajRidoziz, QStringLiteral("KOREKTA"));
        ZmienRobocze(zmiany, cenowa);
        // Already the difference of the two documents, before anything is issued.
        QCOMPARE(o().panelSum().Sumy.SumaBrutto, M(roznica[2].toLatin1().constData()));

        const QString pdf = Q(*katalog_ / "korekta.pdf");
        Wybierz(QStringLiteral("Faktura korygująca.fkk"), pdf);
        o().bbtnDrukujClick();
        QCOMPARE(TekstyOkien(), QStringList());

        QStringList linie;
        for (const auto& r : CzytajPrzezDbfread(Roboczy("pokorekcie.dbf"))) {
            const QJsonObject p = r.toObject();
            linie << p["TOWAR1"].toString() + u'|' + p["ILOSC"].toString() + u'|' + p["C_JEDN_NET"].toString();
        }
        QCOMPARE(linie, poKorekcie);

        const QJsonArray n = Rejestr(2026);
        QCOMPARE(n.size(), 2);
        // The register now holds the original and its correction, in the order they were issued,
        // so the second row is the one to check.
        const QJsonObject h = n[1].toObject();
        QCOMPARE(h["NETTO_" + stawka].toString(), roznica[0]);
        QCOMPARE(h["D_VAT_" + stawka].toString(), roznica[1]);
        QCOMPARE(h["D_BRUTTO"].toString(), roznica[2]);
        QCOMPARE(h["UWAGI"].toString(), QStringLiteral("KOR"));
        QCOMPARE(h["RODZAJFAKT"].toString(), QStringLiteral("KOREKTA"));

        const QString tekst = PdfTekst(pdf);
        for (const char* tabela : {"Przed korektą", "Po korekcie", "Korekta (różnica)"})
            QVERIFY2(tekst.contains(QString::fromUtf8(tabela)), tabela);
        QVERIFY2(tekst.contains(QStringLiteral("1/2026")), qPrintable(tekst));
        for (const QString& l : poKorekcie) QVERIFY2(tekst.contains(l.section(u'|', 0, 0)), qPrintable(tekst));
        // the rate totals: net, VAT and gross of the difference
        QStringList razem;
        // Brings the register's numbers to the printed form and escapes them for the pattern:
        // "-0.5000" becomes "-0,50". For the first case the row looked for is "Razem -0,50 -0,11
        // -0,61" with spaces of any width, so the three amounts must stand side by side and not
        // just somewhere in the print.
        for (const QString& r : roznica) razem << QRegularExpression::escape(QString(r).replace(u'.', u',').chopped(2));
        const QRegularExpression suma(QStringLiteral("Razem\\s+") + razem.join(QStringLiteral("\\s+")));
        QVERIFY2(tekst.contains(suma), qPrintable(suma.pattern() + u'\n' + tekst));
        const QString kopia = SciezkaZrzutu(QStringLiteral("korekta-z-rejestru-") + QTest::currentDataTag() + QStringLiteral(".pdf"));
        // QFile::copy does not replace an existing file, so the previous run's copy is removed
        // first.
        QFile::remove(kopia);
        QFile::copy(pdf, kopia);
    }

    // A posted correction corrected again: with the setting a return without
    // the dialog, on the correction's own lines; without it refused, nothing written.
    void korektaKorekty_data()
    {
        QTest::addColumn<bool>("pozwalaj");
        QTest::newRow("allowed") << true;
        QTest::newRow("refused") << false;
    }
    void korektaKorekty()
    {
        QFETCH(bool, pozwalaj);
        Ustawienia.Lokalne.PozwalajNaKorekteDoKorekty = pozwalaj;
        // 7 pieces issued and 5 of them returned: the posted correction has a single line of -5,
        // and that document is the one corrected again below.
        DopiszLinie({"Śruba", 7, "0.10"}, QStringLiteral("23"));
        Wybierz(QStringLiteral("Faktura.fkt"));
        o().bbtnDrukujClick();
        Koryguj(0, QStringLiteral("btnZwrot"));
        ZmienRobocze({{"Śruba", -5, "0.10"}}, false);
        Wybierz(QStringLiteral("Faktura korygująca.fkk"));
        o().bbtnDrukujClick();
        const QJsonArray n = Rejestr(2026);
        QCOMPARE(n.size(), 2);
        QCOMPARE(n[1].toObject()["UWAGI"].toString(), QStringLiteral("KOR"));
        const int64_t klucz = n[1].toObject()["KLUCZ"].toString().toLongLong();
        // 0 would mean that the key was not read, and Koryguj() would then take whichever row the
        // register opens on.
        QVERIFY(klucz);

        // Another buyer, an empty table and no "korekta.dbf": traces of the first correction are
        // wiped, so whatever is found after the hand-back was put there by it, and a refusal can
        // be seen to have changed nothing.
        Kontrolka<QLineEdit>(o(), "edtNazwa1")->setText(QStringLiteral("Inny nabywca"));
        o().apPozycje.zeruj();
        o().panelPozycji().OdswiezPozycje();
        fs::remove(Roboczy("korekta.dbf"));
        // Taken after both documents were posted; handing back must not touch the register whether
        // it is allowed or refused.
        const auto przed = Migawka();
        OdTeraz();
        const qsizetype okien = k().okna().size();
        // The empty name prepares no answer for the kind box, as a correction of a correction must
        // go straight to a return.
        Koryguj(klucz, QString());
        QVERIFY(!k().okna().mid(okien).contains(QStringLiteral("frmCzyKorekte")));
        QCOMPARE(k().pozostaleOdpowiedzi(), 0);
        QVERIFY(Migawka() == przed);
        QVERIFY(!fs::exists(Roboczy("reuse.dbf")));
        if (!pozwalaj) {
            QCOMPARE(TekstyOkien(), QStringList{QStringLiteral("Nie można wystawić korekty do korekty.")});
            QVERIFY(!fs::exists(Roboczy("korekta.dbf")));
            // The refused hand-back leaves the window as it was: the buyer typed above and the
            // empty lines are still there.
            QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text(), QStringLiteral("Inny nabywca"));
            QCOMPARE(CzytajPrzezDbfread(fs::path(o().apPozycje.sciezka())).size(), 0);
            return;
        }
        QCOMPARE(TekstyOkien(), QStringList());
        // numbered as printed, as a correction; no "_": a return
        QCOMPARE(Ustawienia.Nabywca.OpisDokumentuKorygowanego,
                 QStringLiteral("KOR 2/2026 z dnia 05.03.2026 - data sprzedaży: 05.03.2026"));
        // the correcting document's own lines are the ones corrected
        const QJsonArray b = CzytajPrzezDbfread(Roboczy("korekta.dbf"));
        QCOMPARE(b.size(), 1);
        // The corrected line is the posted difference of -5, not the 7 pieces of the first invoice
        // nor the 2 that remained. Adding 2 below therefore gives -3.
        QCOMPARE(b[0].toObject()["ILOSC"].toString(), QStringLiteral("-5.0000"));
        // -0.50 (VAT -0.12) back to -0.30 (VAT -0.07)
        ZmienRobocze({{"Śruba", 2, "0.10"}}, false);
        Wybierz(QStringLiteral("Faktura korygująca.fkk"));
        o().bbtnDrukujClick();
        QCOMPARE(TekstyOkien(), QStringList());
        // Third row: the invoice, its correction and the correction of that correction.
        const QJsonObject h = Rejestr(2026)[2].toObject();
        QCOMPARE(h["NETTO_23"].toString(), QStringLiteral("0.2000"));
        QCOMPARE(h["D_VAT_23"].toString(), QStringLiteral("0.0500"));
        QCOMPARE(h["UWAGI"].toString(), QStringLiteral("KOR"));
    }

    // A December currency invoice corrected in January: the PLN values carry
    // the rate change on the corrected document's net and VAT, the rate row
    // goes to the new year's table, the print names the old rate; a USD
    // original corrected in EUR is an error and the plain conversion stays.
    void korektaWalutowaNaPrzelomieRoku_data()
    {
        QTest::addColumn<QString>("walutaOryginalu");
        QTest::newRow("EUR") << "EUR";
        QTest::newRow("USD") << "USD";
    }
    void korektaWalutowaNaPrzelomieRoku()
    {
        QFETCH(QString, walutaOryginalu);
        Waluta(walutaOryginalu);
        // The issue date decides the year, so the original goes to the register and the rate table
        // of 2025.
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(QDate(2025, 12, 15));
        Kurs(QDate(2025, 12, 12), "4.2", "240/A/NBP/2025");
        // Net 1000.00 and VAT 230.00 in the currency; the rate change is later applied to these
        // two amounts.
        DopiszLinie({"Śruba", 10, "100.00"}, QStringLiteral("23"));
        Wybierz(QStringLiteral("Faktura.fkt"));
        o().bbtnDrukujClick();
        QCOMPARE(TekstyOkien(), QStringList());
        const QJsonArray rok25 = Rejestr(2025);
        QCOMPARE(rok25.size(), 1);
        // Kept to recognise the original's row in the December rate table at the end.
        const int64_t klucz = rok25[0].toObject()["KLUCZ"].toString().toLongLong();
        QCOMPARE(CzytajPrzezDbfread(Dane("WltExt25.dbf")).size(), 1);

        Koryguj(0, QStringLiteral("btnZwrot"));
        QCOMPARE(Ustawienia.Nabywca.RokDokumentuKorygowanego, 2025);
        QCOMPARE(Kontrolka<QComboBox>(o(), "cbWaluta")->currentText(), walutaOryginalu);
        // Changes nothing for a EUR original; for the USD one this is what makes the two
        // currencies differ.
        Kontrolka<QComboBox>(o(), "cbWaluta")->setCurrentText(QStringLiteral("EUR"));
        // Set after the hand-back, so the correction belongs to January 2026 while the corrected
        // document stays in 2025.
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(QDate(2026, 1, 12));
        ZmienRobocze({{"Śruba", -3, "100.00"}}, false);
        Kurs(QDate(2026, 1, 9), "4.3", "006/A/NBP/2026");
        const QString pdf = Q(*katalog_ / "korekta-eur.pdf");
        Wybierz(QStringLiteral("Faktura korygująca.fkk"), pdf);
        OdTeraz();
        o().bbtnDrukujClick();

        const bool ta = walutaOryginalu == QStringLiteral("EUR");
        if (!ta) {
            QCOMPARE(TekstyOkien(), QStringList{QStringLiteral("Niezgodność waluty ridoziz korygującej i korygowanej !")});
            // -300 x 4.3 = -1290 and, on the next line, -69 x 4.3 = -296.7: the new rate alone,
            // with no share for the change from the old one.
            QCOMPARE(o().panelNaglowka().NettoPLN, M("-1290"));
            QCOMPARE(o().panelNaglowka().VATPLN, M("-296.7"));
            return;
        }
        QCOMPARE(TekstyOkien(), QStringList());
        // -300 x 4.3 + (4.3 - 4.2) x 1000 and -69 x 4.3 + (4.3 - 4.2) x 230
        QCOMPARE(o().panelNaglowka().NettoPLN, M("-1190"));
        // -296.7 + 23 = -273.7; the net above is -1290 + 100 = -1190. The second part is counted
        // on the whole original, not on the returned pieces.
        QCOMPARE(o().panelNaglowka().VATPLN, M("-273.7"));
        const QJsonArray rok26 = Rejestr(2026);
        // The new year's register starts with the correction; the original is not in it.
        QCOMPARE(rok26.size(), 1);
        QCOMPARE(rok26[0].toObject()["WALUTA"].toString(), QStringLiteral("EUR"));
        const QJsonArray kursy = CzytajPrzezDbfread(Dane("WltExt26.dbf"));
        QCOMPARE(kursy.size(), 1);
        const QJsonObject w = kursy[0].toObject();
        // The rate row points to the correction by its register key, which is how the two tables
        // are tied together.
        QCOMPARE(w["DO_KLUCZ"].toString(), rok26[0].toObject()["KLUCZ"].toString());
        QCOMPARE(w["WALUTA"].toString(), QStringLiteral("EUR"));
        QCOMPARE(w["KURS"].toString(), QStringLiteral("4.3000"));
        QCOMPARE(w["NETTO"].toString(), QStringLiteral("-1190.0000"));
        QCOMPARE(w["VAT"].toString(), QStringLiteral("-273.7000"));
        // the December table keeps only the original's row
        const QJsonArray stare = CzytajPrzezDbfread(Dane("WltExt25.dbf"));
        QCOMPARE(stare.size(), 1);
        // Same key as before, so the old year's row was neither replaced nor joined by the
        // correction's.
        QCOMPARE(stare[0].toObject()["DO_KLUCZ"].toString().toLongLong(), klucz);

        const QString tekst = PdfTekst(pdf);
        // Looked for in two pieces, so the sign between 4 and 2000 is left open.
        QVERIFY2(tekst.contains(QStringLiteral("kurs f.korygowanej: 4")) && tekst.contains(QStringLiteral("2000)")),
                 qPrintable(tekst));
        QVERIFY2(tekst.contains(QStringLiteral("006/A/NBP/2026")), qPrintable(tekst));
        // the corrected invoice's rate goes on a line of its own under the table line
        for (const QString& linia : tekst.split(u'\n'))
            if (linia.contains(QStringLiteral("kurs f.korygowanej")))
                QVERIFY2(!linia.contains(QStringLiteral("Tabela kursów")), qPrintable(linia));
        // The printed VAT includes the rate change, the same amount as in the panel and in the
        // rate table.
        QVERIFY2(tekst.contains(QStringLiteral("Wartość VAT: -273,70 PLN")), qPrintable(tekst));
        QFile::remove(SciezkaZrzutu(QStringLiteral("korekta-z-rejestru-eur.pdf")));
        QFile::copy(pdf, SciezkaZrzutu(QStringLiteral("korekta-z-rejestru-eur.pdf")));
    }
};

// The generated .moc follows the class because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestKorektaZRejestru)
#include "tst_korekta_z_rejestru.moc"
