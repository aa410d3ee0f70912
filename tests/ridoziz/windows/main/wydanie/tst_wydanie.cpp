// Issuing from the main window end to end: the chooser scripted as a user
// would answer it, the yearly tables read back by python3-dbfread, the log,
// the copies and the PDF.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "Zrzuty.h"
#include "Dopisz.h"
#include "Drukuj.h"
#include "Globalne.h"
#include "Ify.h"
#include "KodQR.h"
#include "Log.h"
#include "MainFrm.h"
#include "PanelNaglowka.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "Kontrolki.h"
#include "Naglowek.h"
#include "PlikiTekstowe.h"
#include "PowtNum.h"
#include "Rejestr.h"
#include "SrodowiskoOknaGlownego.h"
#include "SrodowiskoPozycji.h"
#include "Start.h"
#include "WidokDokumentu.h"
#include "Wydanie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>

namespace {

// What the replaced DrukujKopie notes down about one printed copy: the wording in both languages,
// the template's file name and the PDF path, which is empty for a print on paper.
struct Kopia {
    QString wording, wzor, pdf, ang;
    qint64 numer = 0;  // the document's or the receipt's number printed
};

// One line as a user would type it. The price is text, so that it is turned into money without
// passing through a double, and the rate is text because it may also be an unknown code.
struct Linia {
    const char* nazwa;
    double ilosc;
    const char* cena;
    const char* vat;
};

}  // namespace

// The tests follow one pattern: add lines, queue the answers to the windows that will open, press
// the issue button, then look at the tables, the log, the messages and the recorded copies. The
// answers must be queued before the click, in the order the windows open, because the click
// returns when the whole issue is over.
class TestWydanie : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    QList<Kopia> kopie_;
    // Documents handed to the replaced e-mail routine, in step with adresy_ and strony_: one call
    // adds one entry to all three.
    QList<tessavo::wydruk::WidokDokumentu> maile_;
    QStringList adresy_;
    QList<int> strony_;  // the first page number of each page-image run

    // Adds a line straight to the window's table of items. As this goes past the item controls,
    // the buttons and the sums are refreshed by hand, after the record has been committed.
    void DopiszLinie(const Linia& l)
    {
        xb::Tabela& t = o().apPozycje;
        t.dopisz();
        t.ustawTekst("TOWAR1", l.nazwa);
        t.ustawLiczbe("ILOSC", l.ilosc);
        t.ustawTekst("JM", "szt");
        t.ustawPieniadze("C_JEDN_NET", M(l.cena));
        t.ustawTekst("VAT", l.vat);
        t.zatwierdz();
        o().panelPozycji().UstawPrzyciskiPozycji();
        o().panelSum().PrzeliczSumy();
    }

    // 2 x 100.00 and 3 x 10.00 at 23 %, 1 x 50.00 at 8 %: net 280.00, VAT 56.90, gross 336.90
    void TrzyLinie()
    {
        // The two rates are interleaved, so the sums by rate must gather lines that do not stand
        // together: 200.00 + 30.00 at 23 % and 50.00 at 8 %.
        DopiszLinie({"Śruba M8", 2, "100.00", "23"});
        DopiszLinie({"Łożysko", 1, "50.00", "8"});
        DopiszLinie({"Podkładka", 3, "10.00", "23"});
    }

    // Fills the buyer and payment controls as typed by a user. init() calls it, so a test that
    // needs a missing buyer has to clear edtNazwa1 afterwards.
    void Nabywca()
    {
        Kontrolka<QLineEdit>(o(), "edtNazwa1")->setText(QStringLiteral("Zakład Łąkowy"));
        Kontrolka<QLineEdit>(o(), "edtAdres")->setText(QStringLiteral("ul. Polna 1, 00-001 Wieś"));
        Kontrolka<QLineEdit>(o(), "edtNIP")->setText(QStringLiteral("526-000-12-46"));
        Kontrolka<QComboBox>(o(), "cbPlatnosc")->setCurrentText(QStringLiteral("przelewem"));
        Kontrolka<QSpinBox>(o(), "rxseDni")->setValue(14);
        Kontrolka<QLineEdit>(o(), "edtOsobaUpow")->setText(QStringLiteral("Jan Kowalski"));
        Kontrolka<QLineEdit>(o(), "edtKomentarz")->setText(QStringLiteral("pilne"));
    }

    // Queues an answer for the next chooser: the given template, with "do not print" ticked. The
    // document is then posted without any copy reaching kopie_, which makes it the usual way to
    // occupy a number first.
    void NieDrukujWybierz(const QString& plik = QStringLiteral("Faktura.fkt"))
    {
        WybierzFormularz(plik, [](TfrmDrukuj& f) { f.cbNieDrukuj->setChecked(true); });
    }

    // The same-number dialog answered with the button of that name.
    void OdpowiedzNaPowtorzenie(const QString& przycisk)
    {
        // The button's name is captured by value, because the handler runs later, when this method
        // has already returned. A failing QVERIFY2 leaves the handler alone, not the test function
        // around it.
        k().ObsluzOkno([=](QDialog& d) {
            auto* f = qobject_cast<TfrmPowtNumer*>(&d);
            QVERIFY2(f, qPrintable(d.objectName()));
            f->findChild<QPushButton*>(przycisk)->click();
        });
    }

    QJsonArray Tabela(const std::string& nazwa)
    {
        // A table that does not exist yet reads as one without rows, so a test can ask for its
        // size before anything has been posted.
        if (!fs::exists(Dane(nazwa))) return {};
        return CzytajPrzezDbfread(Dane(nazwa));
    }

    // Every file of the data folder, byte for byte.
    QMap<QString, QByteArray> Migawka()
    {
        // The map goes from path to content. A file that cannot be opened is left out, so it would
        // show as a missing key when two snapshots are compared.
        QMap<QString, QByteArray> m;
        for (const auto& e : fs::recursive_directory_iterator(KatalogDanych.toStdString()))
            if (e.is_regular_file()) {
                QFile f(Q(e.path()));
                if (f.open(QIODevice::ReadOnly)) m.insert(Q(e.path()), f.readAll());
            }
        return m;
    }
    void PorownajZMigawka(const QMap<QString, QByteArray>& przed)
    {
        const QMap<QString, QByteArray> po = Migawka();
        // The lists of paths are compared first: this catches files created or deleted since the
        // snapshot, which a walk over the old entries alone would partly miss.
        QCOMPARE(po.keys(), przed.keys());
        for (auto it = przed.cbegin(); it != przed.cend(); ++it)
            QVERIFY2(po.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // Another workstation posts a document of its own under `numer`.
    void PostujZInnegoStanowiska(qint64 numer, bool paragon)
    {
        // The header is taken from the window, so the foreign document has the same date and falls
        // into the same yearly table and number series. The buyer's name and the items are
        // replaced, so that the tests can tell the two documents apart.
        DokumentDoRejestru d = o().DaneDoRejestru();
        d.Nazwa1 = QStringLiteral("Inne stanowisko");
        // A receipt carries its number in the document itself, with 0 passed as the invoice number
        // below; an invoice does it the other way round.
        d.NumerParagonu = paragon ? numer : 0;
        PozycjaDokumentu p;
        p.TOWAR1 = QStringLiteral("Obca pozycja");
        p.ILOSC = 1;
        p.JM = QStringLiteral("szt");
        p.C_JEDN_NET = M("5.00");
        p.VAT = QStringLiteral("23");
        d.Pozycje = {p};
        // This call goes straight to the register and past the window, so it can be made while the
        // window's own chooser is open.
        DodajDoRejestru(UstawieniaRejestruProgramu(), d, paragon ? 0 : numer, nullptr, QDateTime(QDate(2026, 3, 5), QTime(8, 0, 0)));
    }

    // The number the chooser proposes next, the chooser then cancelled.
    qint64 NastepnaPropozycja()
    {
        // Asks the program itself, by opening the chooser, reading the number it shows and
        // cancelling. A cancelled chooser takes no number, so the question does not change the
        // answer to the next one.
        qint64 n = 0;
        WybierzFormularz(QStringLiteral("Faktura.fkt"), [&n](TfrmDrukuj& f) { n = f.rxseBiezacyNr->value(); }, "bbtnAnuluj");
        o().bbtnDrukujClick();
        return n;
    }

    QString Log()
    {
        // The file is opened anew on each call, so the text includes what the last issue wrote. It
        // is kept in code page 1250 and must be converted before it is compared with Polish
        // literals; a missing file gives an empty text.
        QFile f(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return ZCp1250(f.readAll());
    }

private slots:
    void init()
    {
        // The folders are prepared first, then the program's files are copied in, and after that
        // the window starts. The replaced print routines come last, as they are put into the
        // context which belongs to the prepared environment.
        Przygotuj();
        // the shipped forms: root (up to 2010), form2011/ and form2013/
        KopiujDaneProgramu();
        const fs::path program = *katalog_ / "program";
        // The receipt template of these tests is the invoice form under another name. copy_file()
        // reports an error when the target already exists, so the folder must be a fresh one.
        fs::copy_file(program / "form2013" / "Faktura.fkt", program / "form2013" / "Paragon.fkt");
        if (!UruchomOknoSprzedawcy(QStringLiteral("Hurtownia Bławatek"), QStringLiteral("Spółka z o.o."),
                                   QStringLiteral("12 1020 1026 0000 0402 0123 4567")))
            return;
        okno_->resize(1280, 760);
        // The setting counts the copies beyond the first: 0 still prints one, 1 prints two and 2
        // prints three. Tests that expect a single entry in kopie_ rely on this 0.
        Ustawienia.Lokalne.IloscKopii = 0;
        // A fixed date, because much of what is expected depends on it: the tables ending in 26,
        // the numbers such as 1/2026 and the keys beginning with 305.
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(QDate(2026, 3, 5));
        Nabywca();
        kopie_.clear();
        maile_.clear();
        adresy_.clear();
        strony_.clear();
        // Nothing is printed in most tests: this routine records the copy and returns an empty
        // text, which means it went well. Tests of the real print engine set it back to null.
        okna_->uslugi.Wydanie.DrukujKopie = [this](const tessavo::wydruk::WidokDokumentu& w, const QString& wzor,
                                                     const QString& pdf) {
            // The values follow the order of the fields in Kopia. A document has either an invoice
            // number or a receipt number and the other is 0, so the sum is the number printed.
            kopie_.append({w.Oryginal_Kopia, QFileInfo(wzor).fileName(), pdf, w.Oryginal_Kopia_Ang,
                           w.NumerDokumentu + w.NumerParagonu});
            return QString();
        };
        // Takes the place of sending by e-mail. The address and the template's name are joined
        // with a bar, so that a single comparison covers both; true reports success.
        okna_->uslugi.Wydanie.WydrukGraficzny = [this](const tessavo::wydruk::WidokDokumentu& w, const QString& wzor,
                                                         const QString& adres, int& strona) {
            maile_.append(w);
            strony_.append(strona);
            adresy_.append(adres + u'|' + QFileInfo(wzor).fileName());
            return true;
        };
        OdTeraz();
    }

    void cleanup()
    {
        Zamknij();
        UruchomArchiwizator = true;
    }

    // The main road: three lines at two rates issued into a PDF file.
    void threeLineInvoiceIssuedToPdf()
    {
        TrzyLinie();
        okna_->uslugi.Wydanie.DrukujKopie = nullptr;  // the real print engine
        const QString pdf = Q(*katalog_ / "faktura.pdf");
        QString proponowany;
        // Stands in for the file window: it keeps the name the program proposed and answers with a
        // path in the test's own folder.
        okna_->uslugi.Wydanie.WybierzPlikPDF = [&](const QString& p) {
            proponowany = p;
            return pdf;
        };
        // Three copies on paper, but the PDF is to hold one. The value is checked again after the
        // issue, since the change made for the PDF must not stay in the settings.
        Ustawienia.Lokalne.IloscKopii = 2;
        // every other value posting takes from the window
        Kontrolka<QLineEdit>(o(), "edtNazwa2")->setText(QStringLiteral("Spółdzielnia"));
        Kontrolka<QLineEdit>(o(), "edtnazwa3")->setText(QStringLiteral("Oddział 2"));
        auto& pl = Ustawienia.Platnik;
        pl.NazwaPlatnika1 = QStringLiteral("Płatnik SA");
        pl.NazwaPlatnika2 = QStringLiteral("linia 2");
        pl.NazwaPlatnika3 = QStringLiteral("linia 3");
        pl.AdresPlatnika = QStringLiteral("ul. Długa 5");
        pl.NIPPlatnika = QStringLiteral("1234563218");
        Ustawienia.Nabywca.Odbiorca = true;
        Kontrolka<QLineEdit>(o(), "edtZnacznik")->setText(QStringLiteral("AB"));
        Ustawienia.Kontrolki.JPKFA.P_16 = true;
        Ustawienia.Kontrolki.JPKFA.DTUPTK = true;
        Ustawienia.Kontrolki.JPK.jpk_FP = true;
        Ustawienia.Kontrolki.JPK.jpk_VAT_RR = true;
        Ustawienia.JPK.jpk_GTU = QStringLiteral("0010000000000000000000000000");
        // The amount paid is given to the sums panel, not written into a control. It is expected
        // in both ZAPLACONO and OSTATWPLAT, as 100.0000.
        o().panelSum().ZmianaZaplacono(M("100.00"));
        // The lines under the invoice reach the register through this file: the first becomes
        // DOPIS1 and the second DOPIS2.
        ZapiszLinie(KatalogRoboczy + QStringLiteral("/Dopisz.txt"), {QStringLiteral("Dziękujemy"), QStringLiteral("Zapraszamy")});
        // BitBtn1 ends the chooser with a PDF file instead of the printer; that is what makes the
        // program call WybierzPlikPDF.
        WybierzFormularz(QStringLiteral("Faktura.fkt"), {}, "BitBtn1");
        o().bbtnDrukujClick();
        QCOMPARE(TekstyOkien(), QStringList());
        // The proposed name is the document's number, 1/2026, with the slash replaced, as it
        // cannot stand in a file name.
        QCOMPARE(QFileInfo(proponowany).fileName(), QStringLiteral("1_2026.pdf"));
        // the print to PDF is one copy; the kept number of copies comes back
        QCOMPARE(int(Ustawienia.Lokalne.IloscKopii), 2);

        const QJsonArray n = Tabela("N_reje26.dbf");
        QCOMPARE(n.size(), 1);
        const QJsonObject h = n[0].toObject();
        // The rows come back as text: money with four decimals, logical fields as T or F, dates in
        // ISO form. By rate the lines give 230.00 net with 52.90 VAT at 23 %, and 50.00 net with
        // 4.00 VAT at 8 %; together 336.90 gross.
        const QList<std::pair<const char*, QString>> pola = {
            {"NUMER", "1"},          {"NUMERPAR", "0"},         {"MIESIAC", "3"},
            {"DZIEN", "5"},          {"DATASPRZ", "2026-03-05"}, {"SPRZNAZWA1", "Hurtownia Bławatek"},
            {"SPRZNIP", "123-456-32-18"}, {"NAZWA1", "Zakład Łąkowy"}, {"ADRES", "ul. Polna 1, 00-001 Wieś"},
            {"NIP", "526-000-12-46"}, {"NETTO_23", "230.0000"},  {"NETTO_8", "50.0000"},
            {"D_VAT_23", "52.9000"}, {"D_VAT_8", "4.0000"},      {"D_BRUTTO", "336.9000"},
            {"PLATNOSC", "przelewem"}, {"TERMIN", "14"},
            {"OSOBA", "Jan Kowalski"}, {"KOMENTARZ", "pilne"},   {"RODZAJFAKT", "VAT"},
            {"P_18A", "F"},          {"UWAGI", ""},             {"NAZWA2", "Spółdzielnia"},
            {"NAZWA3", "Oddział 2"}, {"PLATNAZWA1", "Płatnik SA"}, {"PLATNAZWA2", "linia 2"},
            {"PLATNAZWA3", "linia 3"}, {"PLATADRES", "ul. Długa 5"}, {"PLATNIP", "1234563218"},
            {"ODBIORCA", "T"},       {"NETTO_ZW", "0.0000"},      {"NETTO_NIEP", "0.0000"},
            {"NETTO_0", "0.0000"},   {"NETTO_5", "0.0000"},       {"KOREKTA_23", "0.0000"},
            {"D_VAT_5", "0.0000"},   {"OSTATWPLAT", "100.0000"},  {"DOPIS1", "Dziękujemy"},
            {"DOPIS2", "Zapraszamy"}, {"ZNACZNIK", "AB"},          {"WALUTA", ""},
            {"P_16", "T"},           {"P_17", "F"},               {"P_18", "F"},
            {"DTUPTK", "T"},         {"P_19", "F"},               {"P_20", "F"},
            {"P_21", "F"},           {"P_23", "F"},               {"P_106E_2", "F"},
            {"P_106E_3", "F"},       {"KODYGTU", "0010000000000000000000000000"},
            {"DOKUMENTZA", "VAT_RR"}, {"NUMERFAKT", ""},          {"TRANSPORT", ""}};
        for (const auto& [pole, wartosc] : pola) QVERIFY2(h[pole].toString() == wartosc, pole);
        QCOMPARE(h["ZAPLACONO"].toString(), QStringLiteral("100.0000"));
        QCOMPARE(h["TYPDOKUMEN"].toString(), QStringLiteral("FP"));
        const QString klucz = h["KLUCZ"].toString();
        // The key begins with the month and the day of issue, 3 and 05. The digits after them are
        // not compared.
        QCOMPARE(klucz.left(3), QStringLiteral("305"));

        const QJsonArray p = Tabela("P_reje26.dbf");
        QCOMPARE(p.size(), 3);
        QStringList towary;
        for (const auto& r : p) {
            // Items are tied to their header by the key alone: DO_KLUCZ in the items table repeats
            // KLUCZ of the header. The number would not do, as it can occur twice in the register.
            QCOMPARE(r.toObject()["DO_KLUCZ"].toString(), klucz);
            towary << r.toObject()["TOWAR1"].toString();
        }
        QCOMPARE(towary, (QStringList{"Śruba M8", "Łożysko", "Podkładka"}));
        QCOMPARE(Tabela("JpkFA26.dbf").size(), 0);  // a plain VAT invoice carries no JPK_FA data

        const QString log = Log();
        QVERIFY(log.contains(QStringLiteral("Dodano do rejestru dokument 1/2026")));
        QVERIFY(log.contains(QStringLiteral("dla Zakład Łąkowy")));
        QVERIFY(log.contains(QStringLiteral("Drukowanie dokumentu numer\r\n1 dla\r\nZakład Łąkowy")));

        QProcess pt;
        // The trailing dash sends the text to standard output, and -layout keeps amounts and
        // labels of one row together. Where the tool is not installed, waitForFinished() gives
        // false and the test fails there.
        pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(pt.waitForFinished(60000));
        const QString tekst = QString::fromUtf8(pt.readAllStandardOutput());
        QVERIFY2(tekst.contains(QStringLiteral("1/2026")), qPrintable(tekst));
        // The printout uses a decimal comma, unlike the table, where the same total is 336.9000.
        QVERIFY2(tekst.contains(QStringLiteral("336,90")), qPrintable(tekst));
        QVERIFY2(tekst.contains(QStringLiteral("280,00")), qPrintable(tekst));
        QVERIFY2(tekst.contains(QStringLiteral("Zakład Łąkowy")), qPrintable(tekst));
        // This is the wording of the first copy, as the document dates from 2026; copyWording()
        // covers the others.
        QVERIFY2(tekst.contains(QStringLiteral("pierwszy egzemplarz")), qPrintable(tekst));
        // kept to be looked at
        QFile::remove(SciezkaZrzutu(QStringLiteral("wydanie.pdf")));
        // QFile::copy() does not overwrite, so the file of an earlier run has to be removed first.
        QFile::copy(pdf, SciezkaZrzutu(QStringLiteral("wydanie.pdf")));

        o().show();
        // The picture is taken after the window is exposed and the events of the resize are
        // processed; otherwise it could show the old layout.
        QVERIFY(QTest::qWaitForWindowExposed(&o()));
        o().resize(1280, 760);
        QCoreApplication::processEvents();
        QVERIFY(o().grab().save(SciezkaZrzutu(QStringLiteral("po_wydaniu.png"))));
    }

    // EUR converted to PLN: the rate row under the key, the split-payment
    // question at 16 605.00 PLN, the JPK_FA row of an exemption.
    void euroInvoiceWithSplitPaymentAndJpkData()
    {
        Ustawienia.Wspolne.RidozizWalutowe = Ustawienia.Wspolne.PrzeliczajNaPLN = true;
        // The header is laid out again because the settings above changed after the window had
        // been built; the currency is chosen after that.
        o().UkladNaglowka();
        Kontrolka<QComboBox>(o(), "cbWaluta")->setCurrentText(QStringLiteral("EUR"));
        // Answers the rate window: fills in the rate and returns true, as if the user had
        // confirmed it. A false would end the issue, as in cancelledRateEndsTheIssue().
        okna_->uslugi.EdytujKursWaluty = ([](const QString&, KursWaluty& kurs) {
            kurs = {QDate(2026, 3, 4), M("4.5"), 1, QStringLiteral("044/A/NBP/2026")};
            return true;
        });
        auto& j = Ustawienia.JPKFA;
        j.P_19 = true;
        j.P_19A = QStringLiteral("art. 43 ust. 1 pkt 37");
        DopiszLinie({"Usługa", 1, "3000.00", "23"});
        k().Odpowiedz(WynikTak);  // split payment
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        // Checked before the first message is read, so that a missing question fails the test and
        // does not index an empty list.
        QVERIFY(!Wywolania().isEmpty());
        QVERIFY(Wywolania()[0].tekst.startsWith(QStringLiteral("Wartość tej ridoziz wskazuje, że MOŻE ona")));
        QCOMPARE(Wywolania().size(), 1);
        QVERIFY(Kontrolka<QCheckBox>(o(), "cbSplitPayment")->isChecked());
        QCOMPARE(kopie_.size(), 0);

        const QJsonObject h = Tabela("N_reje26.dbf")[0].toObject();
        // The answer Yes travels two ways: it ticks the box in the window and is posted as T in
        // P_18A.
        QCOMPARE(h["P_18A"].toString(), QStringLiteral("T"));
        QCOMPARE(h["WALUTA"].toString(), QStringLiteral("EUR"));
        QCOMPARE(h["P_19"].toString(), QStringLiteral("T"));
        const QString klucz = h["KLUCZ"].toString();
        const QJsonArray w = Tabela("WltExt26.dbf");
        QCOMPARE(w.size(), 1);
        // The rate lies in a table of its own and is joined to the header by the key, just as the
        // items are.
        QCOMPARE(w[0].toObject()["DO_KLUCZ"].toString(), klucz);
        QCOMPARE(w[0].toObject()["KURS"].toString(), QStringLiteral("4.5000"));
        QCOMPARE(w[0].toObject()["WALUTA"].toString(), QStringLiteral("EUR"));
        // 3000.00 EUR x 4.5 = 13 500.00, and the VAT of 690.00 EUR x 4.5 = 3 105.00; the sum is
        // the 16 605.00 PLN which brings up the question.
        QCOMPARE(o().panelNaglowka().NettoPLN, M("13500.00"));
        QCOMPARE(o().panelNaglowka().VATPLN, M("3105.00"));
        const QJsonArray jpk = Tabela("JpkFA26.dbf");
        QCOMPARE(jpk.size(), 1);
        QCOMPARE(jpk[0].toObject()["DO_KLUCZ"].toString(), klucz);
        QCOMPARE(jpk[0].toObject()["P_19A"].toString(), QStringLiteral("art. 43 ust. 1 pkt 37"));
    }

    // A document that must be converted goes no further without its rate.
    void cancelledRateEndsTheIssue()
    {
        // This test supplies no answer for the rate, so the conversion required by these two
        // settings cannot be done.
        Ustawienia.Wspolne.RidozizWalutowe = Ustawienia.Wspolne.PrzeliczajNaPLN = true;
        o().UkladNaglowka();
        Kontrolka<QComboBox>(o(), "cbWaluta")->setCurrentText(QStringLiteral("EUR"));
        DopiszLinie({"Usługa", 1, "100.00", "23"});
        o().bbtnDrukujClick();
        // No window was opened at all: the missing rate stops the issue before the chooser, so no
        // number is proposed either.
        QCOMPARE(k().okna(), QStringList());
        QVERIFY(!fs::exists(Dane("N_reje26.dbf")));
        // the user is told why nothing happened
        QCOMPARE(TekstyOkien(), QStringList{"Dokument w walucie EUR wymaga kursu waluty do przeliczenia na PLN, a kurs "
                                            "nie został podany.\r\nDokument nie został wystawiony."});
        QCOMPARE(Wywolania()[0].flagi, FlagiBledu);
    }

    void numberingByYearMonthAndDay_data()
    {
        QTest::addColumn<int>("okres");  // 0 year, 1 month, 2 day
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QStringList>("numery");
        QTest::addColumn<QString>("drugi");
        // The first document is issued on 5 March 2026, the date from init(); `data` is the date
        // of the second. By month, 2 April starts again from 1 while 9 March goes on to 2; by day,
        // 6 March starts again and 5 March goes on.
        QTest::newRow("yearly") << 0 << QDate(2026, 4, 2) << QStringList{"1", "2"} << "2/2026";
        QTest::newRow("monthly") << 1 << QDate(2026, 4, 2) << QStringList{"1", "1"} << "1/04/2026";
        QTest::newRow("monthly, same month") << 1 << QDate(2026, 3, 9) << QStringList{"1", "2"} << "2/03/2026";
        QTest::newRow("daily") << 2 << QDate(2026, 3, 6) << QStringList{"1", "1"} << "1/06/03/2026";
        QTest::newRow("daily, same day") << 2 << QDate(2026, 3, 5) << QStringList{"1", "2"} << "2/05/03/2026";
    }
    void numberingByYearMonthAndDay()
    {
        QFETCH(int, okres);
        QFETCH(QDate, data);
        auto& ws = Ustawienia.Wspolne;
        // Numbering by month has no switch of its own here: it is what remains when both the
        // yearly and the daily one are off. The pattern is changed along with it, so that the
        // month or day is part of the number; the yearly row keeps the pattern in force.
        ws.NumeracjaRoczna = okres == 0;
        ws.NumeracjaDzienna = okres == 2;
        if (okres == 1) ws.SytemNumeracji = QStringLiteral("NN/MM/RRRR");
        if (okres == 2) ws.SytemNumeracji = QStringLiteral("NN/DD/MM/RRRR");
        DopiszLinie({"Towar", 1, "10.00", "23"});
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(data);
        // An answer serves one window, so the second issue needs its own.
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        QStringList numery;
        for (const auto& r : Tabela("N_reje26.dbf")) numery << r.toObject()["NUMER"].toString();
        QTEST(numery, "numery");
        QFETCH(QString, drugi);
        QVERIFY(Log().contains(QStringLiteral("Dodano do rejestru dokument ") + drugi));
    }

    void receiptHasItsOwnNumber()
    {
        // With this setting a receipt takes its number from a separate series: the row gets
        // NUMERPAR 1 and its NUMER stays 0, so no invoice number is used up.
        Ustawienia.Wspolne.OddzielnaNumeracjaParagonow = true;
        DopiszLinie({"Chleb", 1, "4.00", "5"});
        WybierzFormularz(QStringLiteral("Paragon.fkt"));
        o().bbtnDrukujClick();
        const QJsonArray n = Tabela("N_reje26.dbf");
        QCOMPARE(n.size(), 1);
        QCOMPARE(n[0].toObject()["NUMER"].toString(), QStringLiteral("0"));
        QCOMPARE(n[0].toObject()["NUMERPAR"].toString(), QStringLiteral("1"));
        QCOMPARE(kopie_.size(), 1);
        QCOMPARE(kopie_[0].wzor, QStringLiteral("Paragon.fkt"));
        // the next receipt is proposed 2 and the invoice series is untouched
        WybierzFormularz(QStringLiteral("Paragon.fkt"));
        o().bbtnDrukujClick();
        QCOMPARE(Tabela("N_reje26.dbf")[1].toObject()["NUMERPAR"].toString(), QStringLiteral("2"));
    }

    void repeatedNumber_data()
    {
        QTest::addColumn<QString>("przycisk");
        QTest::addColumn<int>("naglowkow");
        QTest::addColumn<int>("kopii");
        QTest::addColumn<bool>("powtorzono");
        // The columns are the button pressed, the headers then in the register, the copies
        // printed, and whether the log notes a repeated posting. One header is there beforehand,
        // so 1 means nothing was added.
        QTest::newRow("A: abandon") << "btnAnuluj" << 1 << 0 << false;
        QTest::newRow("D: print and post again") << "btnDrukujIDodaj" << 2 << 1 << true;
        QTest::newRow("P: print only") << "btnDrukujBezRejestru" << 1 << 1 << false;
    }
    void repeatedNumber()
    {
        QFETCH(QString, przycisk);
        DopiszLinie({"Towar", 1, "10.00", "23"});
        // The first document occupies number 1 and prints nothing, so the copies counted below
        // come from the second run alone.
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        // The chooser would propose 2 here; typing 1 over it makes the number the user's own
        // choice, and that is why the program asks.
        WybierzFormularz(QStringLiteral("Faktura.fkt"), [](TfrmDrukuj& f) { f.rxseBiezacyNr->setValue(1); });
        OdpowiedzNaPowtorzenie(przycisk);
        o().bbtnDrukujClick();
        QCOMPARE(k().okna().last(), QStringLiteral("frmPowtNumer"));
        const QJsonArray n = Tabela("N_reje26.dbf");
        QTEST(int(n.size()), "naglowkow");
        for (const auto& r : n) QCOMPARE(r.toObject()["NUMER"].toString(), QStringLiteral("1"));
        QTEST(int(kopie_.size()), "kopii");
        QFETCH(bool, powtorzono);
        QFETCH(int, kopii);
        QCOMPARE(Log().contains(QStringLiteral("Powtórzono w rejestrze\r\nnumer 1/2026 dla")), powtorzono);
        // The forced print is noted for both answers that print, with or without posting, so it is
        // expected just where a copy was made. The note about repeating in the register belongs to
        // "post again" alone.
        QCOMPARE(Log().contains(QStringLiteral("Wymuszono wydruk powtórzenego numeru\r\n1/2026 dla")), kopii > 0);
        // Both headers bear the number 1 and have one item each, hence two items.
        if (powtorzono) QCOMPARE(Tabela("P_reje26.dbf").size(), 2);
    }

    // The PDF button of a document that is not printed never reaches the next print.
    void pdfChoiceEndsWithTheIssue()
    {
        DopiszLinie({"Towar", 1, "10.00", "23"});
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        // The second run asks for a PDF under the number already used, and is then abandoned at
        // the question about the number. The choice of PDF has been made by then and must not
        // outlive the run.
        WybierzFormularz(QStringLiteral("Faktura.fkt"), [](TfrmDrukuj& f) { f.rxseBiezacyNr->setValue(1); }, "BitBtn1");
        // the file is asked before the number is checked
        okna_->uslugi.Wydanie.WybierzPlikPDF = [this](const QString&) { return Q(*katalog_ / "faktura.pdf"); };
        OdpowiedzNaPowtorzenie(QStringLiteral("btnAnuluj"));
        o().bbtnDrukujClick();
        QCOMPARE(k().okna().last(), QStringLiteral("frmPowtNumer"));
        // One extra copy makes two prints in the third run, and the empty path of the first shows
        // that it went to paper.
        Ustawienia.Lokalne.IloscKopii = 1;
        WybierzFormularz(QStringLiteral("Faktura.fkt"));
        o().bbtnDrukujClick();
        QCOMPARE(kopie_.size(), 2);
        QCOMPARE(kopie_[0].pdf, QString());
    }

    // Cancelling the PDF file leaves the document as it was: nothing posted,
    // the register untouched to the byte, the number still free, no counter moved.
    void pdfFileCancelledBeforeAnythingIsPosted_data()
    {
        QTest::addColumn<QString>("wzor");
        QTest::newRow("invoice") << "Faktura.fkt";
        QTest::newRow("goods-issue note with its counter") << "WZ (nn).fkt";
    }
    void pdfFileCancelledBeforeAnythingIsPosted()
    {
        QFETCH(QString, wzor);
        Ustawienia.Wspolne.NumerWZki = QStringLiteral("5");
        TrzyLinie();
        // A document is posted first, so that the register's tables exist and there is something
        // to compare byte for byte.
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        const QMap<QString, QByteArray> przed = Migawka();
        // Guards the test itself: with an empty or nearly empty folder, an unchanged snapshot
        // would say little.
        QVERIFY(przed.size() > 3);
        const qsizetype okien = k().okna().size();
        const qsizetype komunikatow = Wywolania().size();

        qint64 proponowany = 0;
        WybierzFormularz(wzor, [&proponowany](TfrmDrukuj& f) { proponowany = f.rxseBiezacyNr->value(); }, "BitBtn1");
        // The goods-issue template opens one more window, for its counter, between the chooser and
        // the file. Its answer has to be queued at this very place, since answers are used in
        // order.
        if (wzor.startsWith(u"WZ")) k().ObsluzOkno([](QDialog& d) { d.accept(); });  // the counter confirmed
        // WybierzPlikPDF is not replaced in this test, so the program's own file window opens and
        // is turned down here.
        k().ObsluzOkno([](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("dlgPlikPDF"));
            d.reject();
        });
        o().bbtnDrukujClick();
        QCOMPARE(k().okna().last(), QStringLiteral("dlgPlikPDF"));
        // The windows of this run are the chooser and the file window, plus the counter window for
        // the goods-issue note.
        QCOMPARE(k().okna().size(), okien + (wzor.startsWith(u"WZ") ? 3 : 2));
        QCOMPARE(Wywolania().size(), komunikatow);  // cancelled by the user: nothing to tell
        QCOMPARE(kopie_.size(), 0);
        PorownajZMigawka(przed);
        // The counter was confirmed in its window, yet it must still be 5, because the issue did
        // not go through.
        QCOMPARE(Ustawienia.Wspolne.NumerWZki, QStringLiteral("5"));
        // This opens another chooser, so it comes after the counts of windows and the snapshot.
        // The proposal is again 2, the same as the cancelled run had.
        QCOMPARE(NastepnaPropozycja(), qint64(2));
        QCOMPARE(proponowany, qint64(2));
    }

    // A printer that cannot be opened is found before posting and told once.
    void printerThatCannotBeOpenedPostsNothing()
    {
        TrzyLinie();
        Ustawienia.Lokalne.IloscKopii = 1;
        QStringList sprawdzone;
        // The check answers with an empty text when the printer is ready and otherwise with the
        // reason. The program puts that reason in front of its own sentence in the message below.
        okna_->uslugi.Wydanie.SprawdzDrukarke = [&sprawdzone](const QString& pdf) {
            sprawdzone << pdf;
            return QStringLiteral("Nie można otworzyć drukarki.");
        };
        WybierzFormularz(QStringLiteral("Faktura.fkt"));
        o().bbtnDrukujClick();
        QCOMPARE(TekstyOkien(), QStringList{"Nie można otworzyć drukarki.\r\n"
                                            "Dokument nie został dodany do rejestru ani wydrukowany."});
        QCOMPARE(Wywolania()[0].flagi, FlagiBledu);
        // One call, with an empty PDF path because the print was to go to paper: the failed check
        // is not repeated for the copies.
        QCOMPARE(sprawdzone, QStringList{QString()});
        // Nothing posted may mean that there is no table yet, or that there is one without rows;
        // both are accepted.
        QVERIFY(!fs::exists(Dane("N_reje26.dbf")) || Tabela("N_reje26.dbf").isEmpty());
        QCOMPARE(kopie_.size(), 0);
        QVERIFY(!Log().contains(QStringLiteral("Drukowanie dokumentu numer")));
        okna_->uslugi.Wydanie.SprawdzDrukarke = nullptr;
        // The failed run took no number, so the first one is still on offer.
        QCOMPARE(NastepnaPropozycja(), qint64(1));
    }

    // The print engine itself on a system without printers: the same, told once.
    void noPrinterInTheSystemPostsNothing()
    {
        // With a printer present the real engine would print on it, so the test runs only where
        // the system has none.
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("a printer is installed here; nothing is printed on it");
        okna_->uslugi.Wydanie.DrukujKopie = nullptr;  // the real print engine
        Ustawienia.Lokalne.IloscKopii = 1;
        TrzyLinie();
        WybierzFormularz(QStringLiteral("Faktura.fkt"));
        o().bbtnDrukujClick();
        QCOMPARE(TekstyOkien(), QStringList{"Nie można otworzyć drukarki: w systemie nie ma zainstalowanej drukarki.\r\n"
                                            "Dokument nie został dodany do rejestru ani wydrukowany."});
        QVERIFY(!fs::exists(Dane("N_reje26.dbf")) || Tabela("N_reje26.dbf").isEmpty());
    }

    // A copy that fails after posting: the posting stays, one message names
    // the copy and the register, the copies after it are not tried.
    void copyFailingAfterPostingIsToldOnce()
    {
        // Two extra copies make three in all: the first succeeds, the second fails, and the third
        // must not be attempted.
        Ustawienia.Lokalne.IloscKopii = 2;
        TrzyLinie();
        int sprawdzenia = 0;
        // the printer answers before posting and for the first copy, then it is gone
        okna_->uslugi.Wydanie.SprawdzDrukarke = [&sprawdzenia](const QString&) {
            // Call 1 is the check before posting, call 2 precedes the first copy and call 3,
            // before the second, fails. So there are 3 calls and 1 recorded copy, and no fourth
            // call for the last copy.
            return ++sprawdzenia <= 2 ? QString() : QStringLiteral("Drukarka nie odpowiada.");
        };
        WybierzFormularz(QStringLiteral("Faktura.fkt"));
        o().bbtnDrukujClick();
        QCOMPARE(Tabela("N_reje26.dbf").size(), 1);
        QCOMPARE(Tabela("P_reje26.dbf").size(), 3);
        QCOMPARE(kopie_.size(), 1);
        QCOMPARE(sprawdzenia, 3);
        QCOMPARE(TekstyOkien(), QStringList{"Nie wydrukowano egzemplarza nr 2 (kolejny egzemplarz):\r\n"
                                            "Drukarka nie odpowiada.\r\n"
                                            "Dokument nr 1/2026 został dodany do rejestru; można go wydrukować "
                                            "ponownie.\r\n"
                                            "Pozostałe egzemplarze nie zostały wydrukowane."});
        QCOMPARE(Wywolania()[0].flagi, FlagiBledu);
    }

    // The number the chooser proposed, posted by another workstation while
    // the chooser was open: the document takes the next free number, says
    // which, and prints it; each document keeps its own items.
    void proposedNumberTakenMeanwhileMovesOn_data()
    {
        QTest::addColumn<bool>("paragon");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("invoice") << false << false;
        QTest::newRow("receipt") << true << false;
        QTest::newRow("invoice to PDF") << false << true;
    }
    void proposedNumberTakenMeanwhileMovesOn()
    {
        QFETCH(bool, paragon);
        QFETCH(bool, pdf);
        // Receipts get their own series just in the receipt row; in the others the taken number is
        // an invoice number.
        Ustawienia.Wspolne.OddzielnaNumeracjaParagonow = paragon;
        DopiszLinie({"Śruba M8", 2, "100.00", "23"});
        qint64 proponowany = 0;
        // The assignment keeps the proposed path for the checks below and at the same time returns
        // it as the user's answer.
        QString proponowanyPDF;
        // the proposed file name accepted as it was
        okna_->uslugi.Wydanie.WybierzPlikPDF = [&proponowanyPDF](const QString& p) { return proponowanyPDF = p; };
        // The foreign document is posted inside the handler, when the chooser has already shown
        // its number, and the button is pressed after that. This is the moment in which two
        // workstations hold the same proposal.
        WybierzFormularz(paragon ? QStringLiteral("Paragon.fkt") : QStringLiteral("Faktura.fkt"), [&](TfrmDrukuj& f) {
            proponowany = f.rxseBiezacyNr->value();
            PostujZInnegoStanowiska(proponowany, paragon);
        }, pdf ? "BitBtn1" : "bbtnOK");
        o().bbtnDrukujClick();
        // a file named after the number it asked with follows the number the document got
        QCOMPARE(QFileInfo(proponowanyPDF).fileName(), pdf ? QStringLiteral("1_2026.pdf") : QString());
        // value(0) gives an empty Kopia when nothing was printed, so the test fails on the
        // comparison rather than on the index.
        QCOMPARE(QFileInfo(kopie_.value(0).pdf).fileName(), pdf ? QStringLiteral("2_2026.pdf") : QString());
        QCOMPARE(proponowany, qint64(1));
        // The question about a repeated number is for numbers chosen by the user. Here the program
        // proposed it, so it moves on by itself and only informs.
        QVERIFY(!k().okna().contains(QStringLiteral("frmPowtNumer")));
        QCOMPARE(TekstyOkien(), QStringList{QStringLiteral("Numer 1/2026 został w międzyczasie nadany na innym "
                                                           "stanowisku.\r\n")
                                            + (paragon ? QStringLiteral("Paragon") : QStringLiteral("Dokument"))
                                            + QStringLiteral(" otrzymał następny wolny numer: 2/2026.")});
        QCOMPARE(Wywolania()[0].flagi, FlagiInformacji);
        QCOMPARE(kopie_.size(), 1);
        QCOMPARE(kopie_[0].numer, qint64(2));

        const char* pole = paragon ? "NUMERPAR" : "NUMER";
        // The rows are looked up by the buyer's name, so the checks do not depend on which of the
        // two comes first in the table.
        QMap<QString, QString> numery, klucze;
        for (const auto& w : Tabela("N_reje26.dbf")) {
            const QJsonObject r = w.toObject();
            numery.insert(r["NAZWA1"].toString(), r[pole].toString());
            klucze.insert(r["NAZWA1"].toString(), r["KLUCZ"].toString());
        }
        QCOMPARE(numery, (QMap<QString, QString>{{"Inne stanowisko", "1"}, {"Zakład Łąkowy", "2"}}));
        QMap<QString, QStringList> towary;
        for (const auto& w : Tabela("P_reje26.dbf"))
            towary[w.toObject()["DO_KLUCZ"].toString()] << w.toObject()["TOWAR1"].toString();
        // Two groups mean two different keys, although both documents have the same date; with a
        // shared key the items of both would fall together.
        QCOMPARE(towary.size(), 2);
        QCOMPARE(towary.value(klucze["Inne stanowisko"]), QStringList{"Obca pozycja"});
        QCOMPARE(towary.value(klucze["Zakład Łąkowy"]), QStringList{"Śruba M8"});
        if (!paragon) {
            QVERIFY(Log().contains(QStringLiteral("Dodano do rejestru dokument 2/2026")));
            QCOMPARE(o().NumerDoZalacznika(), qint64(2));
        }
    }

    // A number taken back from the register for a reprint is the user's: taken, it asks.
    void reprintOfATakenNumberStillAsks()
    {
        DopiszLinie({"Towar", 1, "10.00", "23"});
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        // The number comes from this setting and is not typed in the chooser. Unlike a number
        // proposed from the series, it is not replaced with the next free one: frmPowtNumer opens,
        // and is answered with "abandon".
        Ustawienia.Wspolne.NumerRidozizPonownie = 1;
        WybierzFormularz(QStringLiteral("Faktura.fkt"));
        OdpowiedzNaPowtorzenie(QStringLiteral("btnAnuluj"));
        o().bbtnDrukujClick();
        QCOMPARE(k().okna().last(), QStringLiteral("frmPowtNumer"));
        QCOMPARE(Tabela("N_reje26.dbf").size(), 1);
        QCOMPARE(kopie_.size(), 0);
    }

    // A document without its seller is not issued, whatever the buyer settings allow.
    void noSellerNoIssue()
    {
        // A missing buyer is allowed here, so the seller's name is the one thing left that can
        // stop the issue.
        Ustawienia.Nabywca.DopuszczajBrakNabywcy = true;
        auto& s = Ustawienia.Sprzedawca;
        s.NazwaSprzedawcy1.clear();
        // Spaces alone do not count as a name, so all three lines are taken as empty.
        s.NazwaSprzedawcy2 = QStringLiteral("  ");
        s.NazwaSprzedawcy3.clear();
        DopiszLinie({"Towar", 1, "10.00", "23"});
        o().bbtnDrukujClick();
        QCOMPARE(TekstyOkien(), QStringList{"Brak nazwy sprzedawcy. Proszę ją uzupełnić w oknie \"Dane sprzedawcy i "
                                            "inne ustawienia\".\r\nDokument nie został wystawiony."});
        QCOMPARE(Wywolania()[0].flagi, FlagiBledu);
        QCOMPARE(k().okna(), QStringList());
        QVERIFY(!fs::exists(Dane("N_reje26.dbf")) || Tabela("N_reje26.dbf").isEmpty());
        QCOMPARE(kopie_.size(), 0);
    }

    // Buttons whose windows come later say so, as E-mail does; an installed
    // window opens without a word.
    void laterWindowsSayNotYetAvailable_data()
    {
        QTest::addColumn<QString>("przycisk");
        QTest::addColumn<bool>("zainstalowane");
        // 0 means the button asks for no part. With 1 or 2 the frmIfy window is answered by its
        // button for that part.
        QTest::addColumn<int>("czesc");  // the part answered in the supplementary-data question
        QTest::addColumn<QString>("komunikat");
        QTest::newRow("goods") << "bbtnTowary" << false << 0 << "Kartoteka towarów i usług jest niedostępna.";
        QTest::newRow("goods, installed") << "bbtnTowary" << true << 0 << "";
        QTest::newRow("GTU codes") << "SpeedButton2" << false << 0
                                   << "Edycja kodów GTU JPK VAT jest niedostępna.";
        QTest::newRow("GTU codes, installed") << "SpeedButton2" << true << 0 << "";
        QTest::newRow("supplementary data") << "BitBtn1" << false << 0
                                            << "Dane uzupełniające JPK FA są niedostępne.";
        QTest::newRow("supplementary data, part 1") << "BitBtn1" << false << 1
                                                    << "Dane uzupełniające JPK FA (część 1) są niedostępne.";
        QTest::newRow("supplementary data, part 2") << "BitBtn1" << false << 2
                                                    << "Dane uzupełniające JPK FA (część 2) są niedostępne.";
    }
    void laterWindowsSayNotYetAvailable()
    {
        QFETCH(QString, przycisk);
        QFETCH(bool, zainstalowane);
        QFETCH(int, czesc);
        QFETCH(QString, komunikat);
        auto& u = okna_->uslugi;
        // Counts the openings of the replaced windows. They return false, as cancelled dialogs do,
        // so nothing else follows from them.
        int otwarte = 0;
        if (zainstalowane) {
            u.EdytujKodyGTU = [&otwarte](bool&) { ++otwarte; return false; };
        } else {
            // Drops the shared object that holds the side windows, which leaves their buttons
            // without anything to open.
            u.Okna.reset();  // the side windows the program has now
        }
        // the other part is there
        if (czesc == 1) u.EdytujDaneJpkFA2 = [&otwarte] { ++otwarte; return false; };
        // The part not being tested is supplied, and it must not be called: the message has to
        // name the missing part, not fall over to the other one.
        if (czesc == 2) u.EdytujDaneJpkFA1 = [&otwarte](QString&) { ++otwarte; return false; };
        if (czesc != 0)
            k().ObsluzOkno([czesc](QDialog& d) {
                auto* f = qobject_cast<TfrmIfy*>(&d);
                QVERIFY(f);
                (czesc == 1 ? f->Button1 : f->Button2)->click();
            });
        auto* b = o().findChild<QPushButton*>(przycisk);
        QVERIFY(b);
        b->click();
        QCOMPARE(TekstyOkien(), komunikat.isEmpty() ? QStringList() : QStringList{komunikat});
        if (!komunikat.isEmpty()) QCOMPARE(Wywolania()[0].flagi, FlagiInformacji);
        // The goods window is opened from Okna and not through a replaced routine, so its
        // installed row is expected to count 0 here.
        QCOMPARE(otwarte, przycisk == u"SpeedButton2" && zainstalowane ? 1 : 0);
        QCOMPARE(k().okna(), czesc != 0 ? QStringList{"frmIfy"} : QStringList());
    }

    // "Nowy dokument" answered Yes, and "Usuń wszystkie" whatever the answer,
    // end the reprint mode: its label and button go.
    void reprintModeEndedByNewDocumentAndDeleteAll_data()
    {
        QTest::addColumn<QString>("przycisk");
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<bool>("koniec");
        QTest::newRow("new document, yes") << "SpeedButton1" << int(WynikTak) << true;
        QTest::newRow("new document, no") << "SpeedButton1" << int(WynikNie) << false;
        QTest::newRow("delete all, yes") << "bbtnUsunAll" << int(WynikTak) << true;
        QTest::newRow("delete all, no") << "bbtnUsunAll" << int(WynikNie) << true;
    }
    void reprintModeEndedByNewDocumentAndDeleteAll()
    {
        QFETCH(QString, przycisk);
        QFETCH(int, odpowiedz);
        QFETCH(bool, koniec);
        DopiszLinie({"Towar", 1, "10.00", "23"});
        Ustawienia.Wspolne.NumerRidozizPonownie = 7;
        // Setting the number does not show the mode by itself; this call brings up the label and
        // the button from the settings.
        o().PokazTrybPonownegoWydruku();
        QVERIFY(!Kontrolka<QLabel>(o(), "lblPonownyWydruk")->isHidden());
        k().Odpowiedz(odpowiedz);
        auto* b = o().findChild<QPushButton*>(przycisk);
        QVERIFY(b);
        b->click();
        QCOMPARE(TekstyOkien().size(), 1);  // the question only
        QCOMPARE(Kontrolka<QLabel>(o(), "lblPonownyWydruk")->isHidden(), koniec);
        QCOMPARE(Kontrolka<QPushButton>(o(), "sbNumerRidozizPonownie")->isHidden(), koniec);
        // When the mode ends, the number goes back to 0, which means no reprint; otherwise the 7
        // has to remain.
        QCOMPARE(Ustawienia.Wspolne.NumerRidozizPonownie, koniec ? 0 : 7);
    }

    // A warning about the posted data waits until the register lock is let go:
    // when the box shows, another workstation could take the lock at once.
    void postingWarningShownAfterTheLock()
    {
        // A message service that tries the register's lock at the moment a message is shown. It
        // notes whether the exclusive lock could be had and then hands the message on to the
        // recording service, so the usual checks still work.
        struct Sprawdzajacy : NagrywaneKomunikaty {
            fs::path lck;
            QList<bool> wolny;
            int PokazKomunikat(const QString& t, const QString& ty, int f) override
            {
                const tessavo::pliki::BlokadaPliku b(lck, tessavo::pliki::BlokadaPliku::Rodzaj::Wylaczna, false);
                wolny << b.zablokowana();
                return NagrywaneKomunikaty::PokazKomunikat(t, ty, f);
            }
        };
        auto serwis = std::make_unique<Sprawdzajacy>();
        // The plain pointer is taken before the ownership moves into the program, so that the test
        // can still script and read the service.
        Sprawdzajacy* s = serwis.get();
        s->lck = fs::path(KatalogDanych.toStdString()) / "N_reje26.lck";
        auto poprzedni = UstawSerwisKomunikatow(std::move(serwis));
        // The chooser is answered through s, the service in force from here on, with "do not
        // print" ticked.
        s->ObsluzOkno([](QDialog& d) {
            auto* f = qobject_cast<TfrmDrukuj*>(&d);
            QVERIFY(f);
            f->cbNieDrukuj->setChecked(true);
            f->bbtnOK->click();
        });
        // A date in P_22A without the vehicle's mileage raises a warning at posting, which is the
        // message this test needs.
        Ustawienia.JPKFA.P_22A = QDate(2026, 1, 10);
        DopiszLinie({"Paliwo", 1, "10.00", "23"});
        o().bbtnDrukujClick();
        // Both results are copied out before the former service is put back: after that s must no
        // longer be used.
        const QList<NagrywaneKomunikaty::Wywolanie> w = s->wywolania();
        const QList<bool> wolny = s->wolny;
        UstawSerwisKomunikatow(std::move(poprzedni));
        QCOMPARE(w.size(), 1);
        QVERIFY(w[0].tekst.startsWith(QStringLiteral("Brak przebiegu pojazdu")));
        // One message and one true: the lock was free when the box appeared, and the header
        // checked below was posted all the same.
        QCOMPARE(wolny, QList<bool>{true});
        QCOMPARE(Tabela("N_reje26.dbf").size(), 1);
    }

    void quickReprintPrintsTakenNumberWithoutAsking()
    {
        DopiszLinie({"Towar", 1, "10.00", "23"});
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        // In quick mode the program goes round: it takes a document from the register, prints it,
        // and returns to the register until that gives nothing more.
        o().UstawSzybkiWydruk(true);
        int rejestr = 0;
        // The first call returns true and the second false, so the loop runs once more after the
        // first print and then ends: two calls in all.
        okna_->uslugi.Wydanie.OtworzRejestr = [&] { return ++rejestr < 2; };  // hands one document back
        WybierzFormularz(QStringLiteral("Faktura.fkt"), [](TfrmDrukuj& f) { f.rxseBiezacyNr->setValue(1); });
        // Two rounds open the chooser twice, hence the second answer. Both type the number 1,
        // which is already in the register.
        WybierzFormularz(QStringLiteral("Faktura.fkt"), [](TfrmDrukuj& f) { f.rxseBiezacyNr->setValue(1); });
        o().bbtnDrukujClick();
        QCOMPARE(rejestr, 2);
        QCOMPARE(kopie_.size(), 2);
        // Two prints and still one header: a quick reprint neither posts nor asks about the
        // repeated number.
        QCOMPARE(Tabela("N_reje26.dbf").size(), 1);
        QVERIFY(!k().okna().contains(QStringLiteral("frmPowtNumer")));
        QCOMPARE(Log().count(QStringLiteral("Wymuszono wydruk powtórzenego numeru\r\n1/2026 dla")), 2);
    }

    // A correction numbered in its own series, with its own template.
    void correctionWithSeparateNumbering()
    {
        auto& ws = Ustawienia.Wspolne;
        // Corrections count in their own series, and the pattern below gives that series its own
        // look.
        ws.OddzielnaNumeracjaKorekt = true;
        ws.SytemNumeracjiKorekt = QStringLiteral("KOR/NN/RRRR");
        // An ordinary invoice takes number 1 first, so that the correction's number shows whether
        // the series are really separate.
        DopiszLinie({"Towar", 1, "10.00", "23"});
        NieDrukujWybierz();
        o().bbtnDrukujClick();

        // A description of the corrected document is what turns the document in the window into a
        // correction.
        Ustawienia.Nabywca.OpisDokumentuKorygowanego = QStringLiteral("1/2026 - data 05.03.2026");
        auto& j = Ustawienia.JPKFA;
        j.PrzyczynaKorekty = QStringLiteral("zwrot");
        j.NrFaKorygowanej = QStringLiteral("1/2026");
        j.OkresFaKorygowanej = QStringLiteral("03.2026");
        int korekty = 0;
        // Counts the calls instead of recalculating anything; the program is to ask for it once in
        // an issue.
        okna_->uslugi.Wydanie.PrzeliczKorekte = [&] { ++korekty; };
        WybierzFormularz(QStringLiteral("Faktura korygująca.fkk"));
        o().bbtnDrukujClick();
        QCOMPARE(korekty, 1);
        const QJsonArray n = Tabela("N_reje26.dbf");
        QCOMPARE(n.size(), 2);
        // Number 1 again, although the invoice has it too: the correction starts its own series,
        // and the KOR in UWAGI tells the two rows apart.
        QCOMPARE(n[1].toObject()["NUMER"].toString(), QStringLiteral("1"));
        QCOMPARE(n[1].toObject()["UWAGI"].toString(), QStringLiteral("KOR"));
        QVERIFY(Log().contains(QStringLiteral("Dodano do rejestru dokument KOR/1/2026")));
        QCOMPARE(kopie_.size(), 1);
        QCOMPARE(kopie_[0].wzor, QStringLiteral("Faktura korygująca.fkk"));
    }

    void notPrintedOnlyPosted()
    {
        DopiszLinie({"Towar", 1, "10.00", "23"});
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        QCOMPARE(Tabela("N_reje26.dbf").size(), 1);
        QCOMPARE(kopie_.size(), 0);
        // The log has its entry about printing even though no copy was made.
        QVERIFY(Log().contains(QStringLiteral("Drukowanie dokumentu numer")));
    }

    void duplicateTemplatePrintsWithoutPosting()
    {
        DopiszLinie({"Towar", 1, "10.00", "23"});
        // The template decides here: a duplicate is printed and leaves the register alone, so it
        // uses up no number.
        WybierzFormularz(QStringLiteral("Faktura DUPLIKAT.fkt"));
        o().bbtnDrukujClick();
        QVERIFY(!fs::exists(Dane("N_reje26.dbf")) || Tabela("N_reje26.dbf").isEmpty());
        QCOMPARE(kopie_.size(), 1);
        QCOMPARE(kopie_[0].wzor, QStringLiteral("Faktura DUPLIKAT.fkt"));
    }

    void copyWording_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<int>("ilosc");
        QTest::addColumn<QStringList>("teksty");
        QTest::addColumn<QStringList>("angielskie");
        // The English wording is the same for both dates; it is the Polish one that depends on the
        // date of issue.
        const QStringList ang{"**** Original ****", "**** Copy ****", "**** Copy ****"};
        QTest::newRow("2012, two copies") << QDate(2012, 6, 1) << 2
                                          << QStringList{"**** Oryginał ****", "**** Kopia ****", "**** Kopia ****"} << ang;
        // With no extra copy the older document has a joint wording, original and copy in one, as
        // the single print serves as both.
        QTest::newRow("2012, no copy") << QDate(2012, 6, 1) << 0 << QStringList{"** Oryginał - Kopia **"}
                                       << QStringList{"** Original - Copy **"};
        QTest::newRow("2026, two copies") << QDate(2026, 3, 5) << 2
                                          << QStringList{"pierwszy egzemplarz", "kolejny egzemplarz", "kolejny egzemplarz"}
                                          << ang;
    }
    void copyWording()
    {
        QFETCH(QDate, data);
        QFETCH(int, ilosc);
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(data);
        Ustawienia.Lokalne.IloscKopii = quint8(ilosc);
        DopiszLinie({"Towar", 1, "10.00", "23"});
        WybierzFormularz(QStringLiteral("Faktura.fkt"));
        o().bbtnDrukujClick();
        QStringList teksty, angielskie;
        for (const Kopia& c : kopie_) {
            teksty << c.wording;
            angielskie << c.ang;
        }
        QTEST(teksty, "teksty");
        QTEST(angielskie, "angielskie");
        // the next document starts again from the first copy's wording
        kopie_.clear();
        // The list was cleared, so index 0 is now the first copy of the second document. Had the
        // wording not been reset, it would begin with the text of a further copy.
        WybierzFormularz(QStringLiteral("Faktura.fkt"));
        o().bbtnDrukujClick();
        QVERIFY(!kopie_.isEmpty());
        QCOMPARE(kopie_[0].wording, teksty.value(0));
        QCOMPARE(kopie_[0].ang, angielskie.value(0));
    }

    // Asked before each copy: a declined copy still moves the wording on.
    void copiesAskedOneByOne()
    {
        Ustawienia.Lokalne.PokazKomunikatyPrzedWydrukiem = true;
        Ustawienia.Lokalne.IloscKopii = 1;
        DopiszLinie({"Towar", 1, "10.00", "23"});
        WybierzFormularz(QStringLiteral("Faktura.fkt"));
        // No for the first copy and Yes for the second. The one copy printed bears the second
        // wording, so the wording is tied to the place in the sequence and not to the number of
        // prints made.
        k().Odpowiedz(WynikNie);
        k().Odpowiedz(WynikTak);
        o().bbtnDrukujClick();
        QCOMPARE(TekstyOkien(), (QStringList{"Czy drukować pierwszy egzemplarz ?", "Czy drukować kolejny egzemplarz ?"}));
        QCOMPARE(Wywolania()[0].tytul, QStringLiteral("Drukowanie"));
        QCOMPARE(kopie_.size(), 1);
        QCOMPARE(kopie_[0].wording, QStringLiteral("kolejny egzemplarz"));
    }

    void nothingIssued_data()
    {
        QTest::addColumn<int>("przypadek");
        QTest::addColumn<QString>("komunikat");
        QTest::newRow("no buyer") << 0 << "Brak danych nabywcy !";
        QTest::newRow("unknown VAT code") << 1
                                          << "Pozycja nr 2 (Klej) ma nieznaną stawkę VAT \"15\".\r\n"
                                             "Dokument nie został wystawiony. Proszę poprawić stawkę tej pozycji.";
        QTest::newRow("chooser cancelled") << 2 << "";
    }
    void nothingIssued()
    {
        QFETCH(int, przypadek);
        DopiszLinie({"Towar", 1, "10.00", "23"});
        if (przypadek == 0) {
            // Both steps are needed for this case: the setting forbids a missing buyer, and the
            // name filled in by init() is cleared.
            Ustawienia.Nabywca.DopuszczajBrakNabywcy = false;
            Kontrolka<QLineEdit>(o(), "edtNazwa1")->clear();
        }
        // The faulty rate stands in the second line, so the message has to name number 2 and its
        // goods, not just the first line it meets.
        if (przypadek == 1) DopiszLinie({"Klej", 1, "10.00", "15"});
        // Just this case queues a chooser. The other two must stop before it opens.
        if (przypadek == 2) WybierzFormularz(QStringLiteral("Faktura.fkt"), {}, "bbtnAnuluj");
        o().bbtnDrukujClick();
        QFETCH(QString, komunikat);
        QCOMPARE(TekstyOkien(), komunikat.isEmpty() ? QStringList() : QStringList{komunikat});
        QVERIFY(!fs::exists(Dane("N_reje26.dbf")) || Tabela("N_reje26.dbf").isEmpty());
        QCOMPARE(kopie_.size(), 0);
    }

    // "ZAL": the advance question, the zero-paid warning, the note dialog and
    // the advance amounts posted in the JPK_FA row.
    void advanceInvoice()
    {
        Kontrolka<QComboBox>(o(), "cbRodzajRidoziz")->setCurrentIndex(2);
        // Confirms that index 2 is the advance kind, so a changed order of the list fails here and
        // not further on in a puzzling way.
        QVERIFY(Kontrolka<QComboBox>(o(), "cbRodzajRidoziz")->currentText().startsWith(u"ZAL"));
        TrzyLinie();
        int jpk = 0;
        // Counts the openings and answers as if cancelled; the issue still goes on to the chooser
        // and to posting.
        okna_->uslugi.EdytujDaneJpkFA1 = ([&](QString&) { ++jpk; return false; });
        // The answers stand in the order of the messages: the question whether it is an advance,
        // the warning that nothing was paid, and the information about the text to add.
        k().Odpowiedz(WynikTak);  // advance
        k().Odpowiedz(WynikOK);   // paid 0
        k().Odpowiedz(WynikOK);   // the advance information
        k().ObsluzOkno([](QDialog& d) { d.reject(); });  // the note dialog
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        QCOMPARE(Wywolania().size(), 3);
        QCOMPARE(Wywolania()[1].tekst, QStringLiteral("Wykryta możliwa nieprawidłowość: ZAPŁACONO = 0.00"));
        QVERIFY(Wywolania()[2].tekst.endsWith(QStringLiteral("Należy to zrobić w następnym polu: DOPISZ POD FAKTURĄ")));
        // The window for the note opens before the chooser, so it is the first in the list.
        QCOMPARE(k().okna().first(), QStringLiteral("frmDopisz"));
        QVERIFY(FakturaZaliczkowa);
        QCOMPARE(jpk, 1);
        const QJsonArray j = Tabela("JpkFA26.dbf");
        QCOMPARE(j.size(), 1);
        // Nothing was entered as paid, and the whole document is posted as the advance: 336.90
        // gross with 56.90 VAT.
        QCOMPARE(j[0].toObject()["ZALZAPLATA"].toString(), QStringLiteral("336.9000"));
        QCOMPARE(j[0].toObject()["ZALPODATEK"].toString(), QStringLiteral("56.9000"));
    }

    void paymentQrOfTheIssuedNumber_data()
    {
        QTest::addColumn<bool>("reczny");
        QTest::addColumn<QString>("tytul");
        QTest::newRow("pattern") << false << "1/2026";
        QTest::newRow("typed number") << true << "FV 77/A";
    }
    void paymentQrOfTheIssuedNumber()
    {
        QFETCH(bool, reczny);
        Ustawienia.Wspolne.DrukowacQRCode = true;
        // Decides whether the number typed in the chooser counts. The handler below types FV 77/A
        // in both rows; the pattern row must ignore it and use 1/2026.
        Ustawienia.Wspolne.CzyNumerReczny = reczny;
        TrzyLinie();
        WybierzFormularz(QStringLiteral("Faktura.fkt"), [](TfrmDrukuj& f) {
            f.cbNieDrukuj->setChecked(true);
            f.edtDrukujNumer->setText(QStringLiteral("FV 77/A"));
        });
        o().bbtnDrukujClick();
        QFETCH(QString, tytul);
        const auto bajty = CzytajPlikBajtowo(KatalogRoboczy + QStringLiteral("/KodQR.txt"));
        // The file may be missing, and its content is taken with * in the next line, so this check
        // has to come first.
        QVERIFY(bajty);
        // The account is written without spaces and the amount in hundredths, padded to nine
        // digits: 336.90 becomes 000033690. The text is in code page 1250 and ends with a line
        // break.
        QCOMPARE(ZCp1250(*bajty), QStringLiteral("1234563218|PL|12102010260000040201234567|000033690|"
                                                 "Hurtownia Bławatek Spółka z o.o.|")
                                      + tytul + QStringLiteral("|||PLN\r\n"));
        QVERIFY(QFileInfo::exists(KatalogRoboczy + QStringLiteral("/KodQR.bmp")));
        // the typed number is posted beside the series number
        QCOMPARE(Tabela("N_reje26.dbf")[0].toObject()["NUMERFAKT"].toString(), reczny ? tytul : QString());
    }

    // E-mail: the chooser's e-mail kind, nothing posted, the pages sent to the
    // buyer's address (a blank when there is none).
    void emailPostsNothing()
    {
        Ustawienia.Wspolne.RidozizWalutowe = Ustawienia.Wspolne.PrzeliczajNaPLN = true;
        o().UkladNaglowka();
        Kontrolka<QComboBox>(o(), "cbWaluta")->setCurrentText(QStringLiteral("USD"));
        // The rate is still needed: the document sent by e-mail shows the line with the exchange
        // table, checked below.
        okna_->uslugi.EdytujKursWaluty = ([](const QString&, KursWaluty& kurs) {
            kurs = {QDate(2026, 3, 4), M("3.9"), 1, QStringLiteral("044/A/NBP/2026")};
            return true;
        });
        // At 3.9 this is 78 000.00 PLN net, far above the amount that brings up the split-payment
        // question when a document is issued.
        DopiszLinie({"Towar", 1, "20000.00", "23"});
        WybierzFormularz(QStringLiteral("Faktura.fkt"));
        o().bbtnEmailClick();
        QCOMPARE(TekstyOkien(), QStringList());  // no split-payment question by e-mail
        QVERIFY(!fs::exists(Dane("N_reje26.dbf")) || Tabela("N_reje26.dbf").isEmpty());
        // The blank before the bar is the address itself, sent when the buyer has none.
        QCOMPARE(adresy_, QStringList{" |Faktura.fkt"});
        QCOMPARE(maile_.size(), 1);
        QCOMPARE(strony_, QList<int>{1});
        QVERIFY(maile_[0].WltExtLiniaTabeli.contains(QStringLiteral("USD")));
        // The e-mail carries the wording of a further copy, not that of the first.
        QCOMPARE(maile_[0].Oryginal_Kopia, QStringLiteral("kolejny egzemplarz"));
        QVERIFY(Log().contains(QStringLiteral("E-mail dokumentu numer")));
    }

    void emailNotAvailableSaidFirst()
    {
        // An empty routine means that e-mail is not available. The button says so at once, before
        // the chooser is opened.
        okna_->uslugi.Wydanie.WydrukGraficzny = nullptr;
        DopiszLinie({"Towar", 1, "10.00", "23"});
        o().bbtnEmailClick();
        QCOMPARE(TekstyOkien(), QStringList{"Wysyłanie dokumentów pocztą elektroniczną jest niedostępne."});
        QCOMPARE(k().okna(), QStringList());
    }

    void emailNeedsABuyer()
    {
        DopiszLinie({"Towar", 1, "10.00", "23"});
        // The buyer is checked on this road as well, and again before the chooser.
        Kontrolka<QLineEdit>(o(), "edtNazwa1")->clear();
        o().bbtnEmailClick();
        QCOMPARE(TekstyOkien(), QStringList{"Brak danych nabywcy !"});
        QCOMPARE(k().okna(), QStringList());
    }

    // Stock follows the issue: sold goods leave it, a quantity correction
    // brings them back, a price correction and a duplicate leave it alone,
    // a goods-issue note asks first.
    void stockByKindOfDocument_data()
    {
        QTest::addColumn<QString>("wzor");
        QTest::addColumn<QString>("korekta");
        QTest::addColumn<double>("ilosc");
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<double>("stan");
        QTest::newRow("invoice") << "Faktura.fkt" << "" << 2.0 << 0 << 8.0;
        // The stock starts at 10 in each row. A sale of 2 leaves 8; a correction of -2 is taken
        // off in the same way, 10 - (-2) = 12.
        QTest::newRow("quantity correction") << "Faktura korygująca.fkk" << "1/2026 - data 05.03.2026" << -2.0 << 0
                                             << 12.0;
        // The underscore at the start of the description marks a correction of price: with the
        // same quantity of -2 the stock stays at 10.
        QTest::newRow("price correction") << "Faktura korygująca.fkk" << "_1/2026 - data 05.03.2026" << -2.0 << 0
                                          << 10.0;
        QTest::newRow("duplicate") << "Faktura DUPLIKAT.fkt" << "" << 2.0 << 0 << 10.0;
        QTest::newRow("goods issue, yes") << "WZ (nn).fkt" << "" << 2.0 << int(WynikTak) << 8.0;
        QTest::newRow("goods issue, no") << "WZ (nn).fkt" << "" << 2.0 << int(WynikNie) << 10.0;
    }
    void stockByKindOfDocument()
    {
        QFETCH(QString, wzor);
        QFETCH(QString, korekta);
        QFETCH(double, ilosc);
        QFETCH(int, odpowiedz);
        (*okna_)->PrzygotujTowary(QStringLiteral("test"));
        {
            // The table is opened in a block of its own, so it is closed again before the issue
            // opens the stock itself.
            xb::Tabela t = xb::Tabela::otworz(KatalogDanych.toStdString(), "towary", xb::Tryb::Wspolny,
                                              &xb::tagiTowarow(), "KOD");
            t.dopisz();
            t.ustawCalkowita("KOD", 1);
            t.ustawTekst("TOWAR1", "Śruba");
            t.ustawLiczbe("STAN", 10);
            t.zatwierdz();
        }
        Ustawienia.Nabywca.OpisDokumentuKorygowanego = korekta;
        auto& j = Ustawienia.JPKFA;
        j.PrzyczynaKorekty = j.NrFaKorygowanej = j.OkresFaKorygowanej = QStringLiteral("x");
        DopiszLinie({"Śruba", ilosc, "10.00", "23"});
        // DopiszLinie() sets no goods code, so the line is edited afterwards: KODTOWARU ties it to
        // the stock record 1, and EWIDENCJA marks it as kept in stock.
        o().apPozycje.idzDo(1);
        o().apPozycje.edytuj();
        o().apPozycje.ustawCalkowita("KODTOWARU", 1);
        o().apPozycje.ustawLogiczna("EWIDENCJA", true);
        o().apPozycje.zatwierdz();
        // 0 stands for "no question expected". For the goods-issue note the answer to the stock
        // question and the answer to the counter window below are both queued.
        if (odpowiedz != 0) k().Odpowiedz(odpowiedz);
        WybierzFormularz(wzor);
        if (odpowiedz != 0) k().ObsluzOkno([](QDialog& d) { d.accept(); });  // the goods-issue counter
        o().bbtnDrukujClick();
        // Opened anew, so that the quantity is read from the file after the issue.
        xb::Tabela t = xb::Tabela::otworz(KatalogDanych.toStdString(), "towary", xb::Tryb::Wspolny, &xb::tagiTowarow(),
                                          "KOD");
        // The record has to be found by its code first; the quantity is then read from the record
        // the search stopped at.
        QVERIFY(t.szukaj(xb::WartoscKlucza(1)));
        QTEST(t.liczba("STAN"), "stan");
        if (odpowiedz != 0) QCOMPARE(TekstyOkien().last(), QStringLiteral("Czy zdjąć towar ze stanu magazynowego ?"));
    }

    // The chooser's preview shows the document in progress; then cancel.
    void chooserPreviewShowsTheDocument()
    {
        TrzyLinie();
        WybierzFormularz(QStringLiteral("Faktura.fkt"), [](TfrmDrukuj& f) { f.bbtnPodglad->click(); }, "bbtnAnuluj");
        // The preview opens from inside the chooser, so its answer is the next one used, and the
        // chooser is cancelled after the preview has closed.
        k().ObsluzOkno([](QDialog& d) { d.reject(); });
        o().bbtnDrukujClick();
        QCOMPARE(k().okna(), (QStringList{"frmDrukuj", "TPreviewForm"}));
        QVERIFY(!fs::exists(Dane("N_reje26.dbf")) || Tabela("N_reje26.dbf").isEmpty());
    }

    // A chooser that ends without a choice leaves the document as it was,
    // whatever its buttons set on the way, and nothing of that run reaches
    // the next one; the margins typed are still kept in the settings.
    void cancelledChooserLeavesTheDocument()
    {
        Ustawienia.Wspolne.NumerWZki = QStringLiteral("5");
        TrzyLinie();
        // Gives the window known numbers, 4 and "stary", so that a number changed by the chooser
        // can be seen. The document is read back after showing, so the later comparison is between
        // two readings of the window.
        tessavo::Dokument d = o().DokumentWToku();
        d.NumerDokumentu = 4;
        d.NumerReczny = QStringLiteral("stary");
        o().PokazDokument(d);
        const tessavo::Dokument przed = o().DokumentWToku();
        // Sets as much as possible in one run: no printing, a typed number, a margin and the PDF
        // button. Of these, the margin alone may remain.
        WybierzFormularz(QStringLiteral("WZ (nn).fkt"), [](TfrmDrukuj& f) {
            f.cbNieDrukuj->setChecked(true);
            f.edtDrukujNumer->setText(QStringLiteral("A/9"));
            f.speMargGorny->setValue(15);
        }, "BitBtn1");
        k().ObsluzOkno([](QDialog& dlg) {  // the goods-issue counter, given a text that is no number
            auto* q = qobject_cast<QInputDialog*>(&dlg);
            QVERIFY(q);
            // A text that is no number ends the run at the counter, after the chooser's own button
            // has already been pressed.
            q->setTextValue(QStringLiteral("1x"));
            q->accept();
        });
        o().bbtnDrukujClick();
        QCOMPARE(TekstyOkien(), QStringList{"'1x' nie jest poprawną liczbą całkowitą"});
        // the numbers stay as they were
        const tessavo::Dokument po = o().DokumentWToku();
        QCOMPARE(po.NumerDokumentu, przed.NumerDokumentu);
        QCOMPARE(po.NumerReczny, przed.NumerReczny);
        QCOMPARE(po.NumerParagonu, przed.NumerParagonu);
        QVERIFY(po.Pozycje == przed.Pozycje);
        // The margin belongs to the printer's settings and not to the document, so it is kept in
        // spite of the cancelled run.
        QCOMPARE(Ustawienia.Lokalne.MarginesGorny, 15);
        QCOMPARE(Ustawienia.Wspolne.NumerWZki, QStringLiteral("5"));
        QVERIFY(!fs::exists(Dane("N_reje26.dbf")) || Tabela("N_reje26.dbf").isEmpty());
        QCOMPARE(kopie_.size(), 0);
        // the next run starts afresh: printed, on paper, under the number it is given
        WybierzFormularz(QStringLiteral("Faktura.fkt"));
        o().bbtnDrukujClick();
        // One print shows that "do not print" was not carried over, the empty path that the PDF
        // choice was not, and number 1 that none was used up.
        QCOMPARE(kopie_.size(), 1);
        QCOMPARE(kopie_[0].pdf, QString());
        QCOMPARE(kopie_[0].numer, qint64(1));
        QCOMPARE(o().DokumentWToku().NumerReczny, QString());
    }

    // Lines that cannot be read stop the issue with a message, before any question.
    void unreadableLinesAreToldAndIssueNothing()
    {
        xb::Tabela& t = o().apPozycje;
        t.dopisz();
        t.ustawTekst("TOWAR1", "Cukier");
        // The raw text goes past the conversion of numbers, which could not produce such a value.
        // It must fill the field exactly: the width less 3 in spaces, and then the three
        // characters 1x2.
        t.ustawSurowe("ILOSC", std::string(static_cast<size_t>(t.szerokosc("ILOSC") - 3), ' ') + "1x2");
        t.zatwierdz();
        o().bbtnDrukujClick();
        const QStringList teksty = TekstyOkien();
        // The list is checked for being empty before last() is called on it; on failure all the
        // messages are printed.
        QVERIFY2(!teksty.isEmpty() && teksty.last().startsWith(QStringLiteral("Nie można odczytać pozycji dokumentu:")),
                 qPrintable(teksty.join(u'|')));
        QVERIFY(!k().okna().contains(QStringLiteral("frmDrukuj")));
        QVERIFY(!fs::exists(Dane("N_reje26.dbf")) || Tabela("N_reje26.dbf").isEmpty());
        // The same unreadable line is tried by e-mail, which has to stop with the same message.
        o().bbtnEmailClick();
        QVERIFY(TekstyOkien().last().startsWith(QStringLiteral("Nie można odczytać pozycji dokumentu:")));
    }

    // An issue leaves the working lines file as it found it: the document
    // shown back after the run is the same document.
    // The register says which document was issued last since the program started.
    void registerShowsTheLastIssuedNumber()
    {
        QString etykieta;
        // Opens the register from its button, reads the label and closes it again. The click
        // returns after the dialog has been handled, so the label's text is ready when it is
        // returned.
        const auto rejestr = [&] {
            k().ObsluzOkno([&etykieta](QDialog& d) {
                etykieta = d.findChild<QLabel*>(QStringLiteral("lblOstatniWydruk"))->text();
                d.reject();
            });
            Kontrolka<QPushButton>(o(), "bbtnRejestr")->click();
            return etykieta;
        };
        // Nothing has been issued since the start, which the label shows as 0.
        QCOMPARE(rejestr(), QStringLiteral("Ostatnio drukowana: 0"));
        TrzyLinie();
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        // Both documents were posted without printing, and the second one counts here
        // nevertheless.
        QCOMPARE(rejestr(), QStringLiteral("Ostatnio drukowana: 2"));
        // a chooser cancelled changes nothing
        WybierzFormularz(QStringLiteral("Faktura.fkt"), {}, "bbtnAnuluj");
        o().bbtnDrukujClick();
        QCOMPARE(rejestr(), QStringLiteral("Ostatnio drukowana: 2"));
    }

    void issueLeavesTheWorkingLinesUntouched()
    {
        TrzyLinie();
        QFile plik(KatalogRoboczy + QStringLiteral("/Pozycje.dbf"));
        // The file is read and closed before the issue, so the test does not hold it open while
        // the program works. Opening it again later starts the reading from the beginning.
        QVERIFY(plik.open(QIODevice::ReadOnly));
        const QByteArray przed = plik.readAll();
        plik.close();
        NieDrukujWybierz();
        o().bbtnDrukujClick();
        QCOMPARE(Tabela("N_reje26.dbf").size(), 1);
        QVERIFY(plik.open(QIODevice::ReadOnly));
        QVERIFY(plik.readAll() == przed);
    }

    void reprintModeLabelAndButton()
    {
        Ustawienia.Wspolne.NumerRidozizPonownie = 7;
        o().PokazTrybPonownegoWydruku();
        QVERIFY(!Kontrolka<QLabel>(o(), "lblPonownyWydruk")->isHidden());
        QCOMPARE(Kontrolka<QLabel>(o(), "lblPonownyWydruk")->text(), QStringLiteral("Ponowny wydruk/e-mail RIDOZIZ numer 7"));
        // The invoice number 7 is still set, yet the label now speaks of the receipt: when both
        // are given, the receipt comes first.
        Ustawienia.Wspolne.NumerParagonuPonownie = 3;
        o().PokazTrybPonownegoWydruku();
        QCOMPARE(Kontrolka<QLabel>(o(), "lblPonownyWydruk")->text(), QStringLiteral("Ponowny wydruk/e-mail PARAGONU numer 3"));
        // Quick printing is switched on to show that ending the reprint mode also switches it off,
        // which the last check confirms.
        o().UstawSzybkiWydruk(true);
        k().Odpowiedz(WynikTak);
        Kontrolka<QPushButton>(o(), "sbNumerRidozizPonownie")->click();
        QCOMPARE(TekstyOkien(), QStringList{"Czy wyłączyć tryb \"ponowny wydruk/e-mail paragonu numer 3\" ?"});
        QVERIFY(Kontrolka<QLabel>(o(), "lblPonownyWydruk")->isHidden());
        QVERIFY(Kontrolka<QPushButton>(o(), "sbNumerRidozizPonownie")->isHidden());
        // Both numbers are cleared, the 7 as well, although the question named just the receipt.
        QCOMPARE(Ustawienia.Wspolne.NumerRidozizPonownie, 0);
        QCOMPARE(Ustawienia.Wspolne.NumerParagonuPonownie, 0);
        QVERIFY(!o().SzybkiWydruk());
    }
};

// Provides main() with a QApplication, which the windows need; the moc output of the class above
// is included after it.
QTEST_MAIN(TestWydanie)
#include "tst_wydanie.moc"
