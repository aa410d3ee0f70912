// The lines of the main window: added, edited, inserted and deleted through
// the item editor, with the grid, the working table as python3-dbfread reads
// it and the totals; files of lines; keys, command states, columns.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "Formaty.h"
#include "Globalne.h"
#include "MainFrm.h"
#include "PanelNaglowka.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "Kontrolki.h"
#include "Dokument.h"
#include "Dopisz.h"
#include "Naglowek.h"
#include "ModelPozycji.h"
#include "PlikiTekstowe.h"
#include "PozycjeDokumentu.h"
#include "NagrywanaPowloka.h"
#include "SrodowiskoOknaGlownego.h"
#include "SrodowiskoPozycji.h"
#include "Start.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

namespace {

// One line written straight into the working table.
struct L {
    // L is filled by position in the tests, so the order of these fields is part of every test
    // table: a new field belongs at the end, with a default.
    const char* nazwa;
    double ilosc;
    // Amounts stay text until Dopisz converts them, because a literal such as 0.365 has no exact
    // binary double.
    const char* cena;
    const char* vat;
    // From here on the fields have defaults, so a plain line stops at the rate. To reach a later
    // one the earlier ones must be spelled out: {"zwrot", -2, "10", "23", 0, "0", "0.05"} sets a
    // gross correction of 0.05.
    double upust = 0;
    // Zero means that no net value is stated and the totals take it from price and quantity, as
    // with 3 x 0.3333 = 1.00. A nonzero value is used instead of the price, see the case with
    // 0.365.
    const char* wnetto = "0";
    const char* korekbrut = "0";
    // Purchase price of one unit: profitView writes 6 with a quantity of 2 and expects a purchase
    // value of 12,00.
    const char* zakup = "0";
    const char* tluszcz = "0";
    const char* kategoria = "";
};

// Expected label texts go through FormatujLiczbe as well, so these checks cover which amount a
// label shows and not how its digits are written.
QString Tekst(const Money& m) { return FormatujLiczbe(m, 2); }

}  // namespace

// Qt Test runs the private slots one by one, and init and cleanup surround each run, also each row
// of a _data table, so every run gets its own window. Lines come in two ways: Dodaj goes through
// the editor and the panel, Dopisz writes records directly. Results are then read from the grid
// (Komorka), from the file (Pole) and from the totals (SprawdzSumy).
class TestPozycje : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    std::unique_ptr<PodstawionaPowloka> powloka_;

    // Built from the global on each call, so it follows KatalogRoboczy when that changes between
    // tests.
    fs::path Roboczy() const { return fs::path(KatalogRoboczy.toStdString()); }

    // Used by init and again by columnWidthsKeptInWidokIni, which needs a second window on the
    // same folder. The order matters: FormCreate, then the seller's name, then FormShow, which
    // must find the name already set.
    void OtworzOkno()
    {
        okno_ = std::make_unique<TMainFrm>(okna_->uslugi);
        QVERIFY(okno_->FormCreate());
        // the seller is known: no first-run questions
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Hurtownia Bławatek");
        QVERIFY(okno_->FormShow());
        okno_->resize(1150, 640);
    }

    // Adds a line the way a user does. The values are typed as text, so decimals take a comma
    // ("12,50"), unlike the dots used in L and in the expected amounts.
    void Dodaj(const QString& nazwa, const QString& ilosc, const QString& cena, const QString& vat)
    {
        // The handler has to be registered before DodajPozycje, because that call runs the editor
        // and returns after it has closed.
        ObsluzEdytor(k(), [=](TfrmEdytujTowar& e) {
            Wpisz(e.edtTowar1, nazwa);
            WybierzStawke(e, vat);
            Wpisz(e.edtNetto2, cena);
            Wpisz(e.edtIlosc, ilosc);
        });
        QVERIFY(o().panelPozycji().DodajPozycje());
    }

    // Makes a line current, which is what the edit, insert and delete commands act on. The row
    // counts from 0, while the Lp column shows numbers from 1.
    void Wybierz(int wiersz)
    {
        Kontrolka<QTableView>(o(), "dbgPozycje")->setCurrentIndex(Kontrolka<QTableView>(o(), "dbgPozycje")->model()->index(wiersz, ModelPozycji::Towar1));
    }

    // Appends a record past the editor and the panel. Command states and totals are not refreshed
    // here, so tests that look at them call UstawPrzyciskiPozycji or PrzeliczSumy afterwards.
    void Dopisz(const L& l)
    {
        xb::Tabela& t = o().apPozycje;
        t.dopisz();
        t.ustawTekst("TOWAR1", l.nazwa);
        t.ustawTekst("KATEGORIA", l.kategoria);
        t.ustawLiczbe("ILOSC", l.ilosc);
        t.ustawPieniadze("C_JEDN_NET", M(l.cena));
        t.ustawTekst("VAT", l.vat);
        t.ustawLiczbe("UPUST", l.upust);
        t.ustawPieniadze("WNETTO", M(l.wnetto));
        t.ustawPieniadze("KOREKBRUT", M(l.korekbrut));
        t.ustawPieniadze("ZAKUP", M(l.zakup));
        t.ustawPieniadze("TLUSZCZ", M(l.tluszcz));
        // Closes the record begun by dopisz(); the fields have to be set between the two calls.
        t.zatwierdz();
    }

    // Reads the text from the model and not from the painted grid, so it works for hidden columns
    // too; profitView relies on that. It goes through okno_ because the method is const.
    QString Komorka(int wiersz, int kolumna) const
    {
        return Kontrolka<QTableView>(*okno_, "dbgPozycje")->model()->data(Kontrolka<QTableView>(*okno_, "dbgPozycje")->model()->index(wiersz, kolumna)).toString();
    }

    // Column `pole` of every record as dbfread reads the working table.
    QStringList Pole(const char* pole)
    {
        QStringList w;
        // Reads the file itself while the window has it open, so a value that reached the grid but
        // not the disk fails. Records come in file order, and dbfread leaves out those marked as
        // deleted. A field that does not exist gives empty strings, so a mistyped name shows up as
        // a list of "".
        for (const auto& r : CzytajPrzezDbfread(Roboczy() / "Pozycje.dbf")) w << r.toObject().value(pole).toString();
        return w;
    }

    // Compares the computed sums and then the labels, so a stale label is caught as well. It does
    // not recompute anything: the action under test must have brought the totals up to date.
    void SprawdzSumy(const char* netto, const char* vat, const char* brutto)
    {
        QCOMPARE(o().panelSum().Sumy.SumaNetto, M(netto));
        QCOMPARE(o().panelSum().Sumy.SumaVAT, M(vat));
        QCOMPARE(o().panelSum().Sumy.SumaBrutto, M(brutto));
        QCOMPARE(Kontrolka<QLabel>(o(), "pnlRazemNetto")->text(), Tekst(M(netto)));
        QCOMPARE(Kontrolka<QLabel>(o(), "pnlRazemBrutto")->text(), Tekst(M(brutto)));
    }

private slots:
    void init()
    {
        Przygotuj();
        // The last used rate and code are globals that outlive the window. Left over from another
        // test, they would change what the editor proposes for the first line, which
        // newLineRateAndCode expects to be 23 and K_19.
        OstatniaStawkaVAT.clear();
        OstatniKodJPK.clear();
        // Created before the program starts and released in cleanup after the window is closed, so
        // it is in place for the window's whole life.
        powloka_ = std::make_unique<PodstawionaPowloka>();
        // Any result other than Dalej means the start did not go through, and opening a window
        // after it would make no sense.
        QCOMPARE(StartujProgram(*katalog_), WynikStartu::Dalej);
        OtworzOkno();
    }

    void cleanup()
    {
        // The window goes first, then the shell object it may still use while closing.
        Zamknij();
        powloka_.reset();
        // A global as well, put back to true for the next test whatever this one left in it.
        UruchomArchiwizator = true;
    }

    // One long scenario on one document: each step starts from the lines the previous one left, so
    // a changed value early on shifts the expected totals of the steps after it.
    void linesThroughTheEditor()
    {
        Dodaj(QStringLiteral("Papier A4"), QStringLiteral("10"), QStringLiteral("12,50"), QStringLiteral("23"));
        Dodaj(QStringLiteral("Transport"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("8"));
        Dodaj(QStringLiteral("Książka"), QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("5"));
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->model()->rowCount(), 3);
        // The line just added becomes the current one: row 2 of 0 to 2.
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->currentIndex().row(), 2);
        const QStringList wiersz0{Komorka(0, ModelPozycji::Lp), Komorka(0, ModelPozycji::Towar1),
                                  Komorka(0, ModelPozycji::Ilosc), Komorka(0, ModelPozycji::CenaNetto),
                                  Komorka(0, ModelPozycji::Netto), Komorka(0, ModelPozycji::Vat),
                                  Komorka(0, ModelPozycji::Brutto), Komorka(0, ModelPozycji::KodJpk)};
        // Net 10 x 12.50 = 125.00 and gross 125.00 x 1.23 = 153.75. The grid shows the quantity as
        // 10, while the table below holds 10.0000.
        QCOMPARE(wiersz0, (QStringList{"1", "Papier A4", "10", "12,50", "125,00", "23", "153,75", "K_19"}));
        QCOMPARE(Komorka(2, ModelPozycji::Towar1), QStringLiteral("Książka"));
        QCOMPARE(Komorka(2, ModelPozycji::KodJpk), QStringLiteral("K_15"));
        QCOMPARE(Pole("TOWAR1"), (QStringList{"Papier A4", "Transport", "Książka"}));
        QCOMPARE(Pole("ILOSC"), (QStringList{"10.0000", "1.0000", "2.0000"}));
        QCOMPARE(Pole("C_JEDN_NET"), (QStringList{"12.5000", "100.0000", "30.0000"}));
        // WNETTO holds the value of the whole line, not the unit price: 2 x 30 = 60. A line stored
        // by the editor has it filled in, one written by Dopisz keeps 0.
        QCOMPARE(Pole("WNETTO"), (QStringList{"125.0000", "100.0000", "60.0000"}));
        QCOMPARE(Pole("KOREKBRUT"), (QStringList{"0.0000", "0.0000", "0.0000"}));
        QCOMPARE(Pole("VAT"), (QStringList{"23", "8", "5"}));
        QCOMPARE(Pole("KODJPK"), (QStringList{"K_19", "K_17", "K_15"}));
        QCOMPARE(Pole("DO_KLUCZ"), (QStringList{"0", "0", "0"}));
        // net sums: 125.00 x 23 %, 100.00 x 8 %, 60.00 x 5 %
        SprawdzSumy("285.00", "39.75", "324.75");
        // The three rates give VAT of 28.75, 8.00 and 3.00, together 39.75.
        QCOMPARE(o().panelSum().Sumy.SumaVAT_23, M("28.75"));
        QCOMPARE(o().panelSum().Sumy.SumaBrutto_8, M("108.00"));
        QCOMPARE(o().panelSum().Sumy.SumaBrutto_5, M("63.00"));
        // paid in cash: nothing remains
        QCOMPARE(Kontrolka<QComboBox>(o(), "cbPlatnosc")->currentText(), QStringLiteral("gotówką"));
        // With cash the paid amount follows the gross total without being typed in.
        QCOMPARE(o().panelNaglowka().Zaplacono(), M("324.75"));
        QCOMPARE(Kontrolka<QLabel>(o(), "pnlPozostalo")->text(), QStringLiteral("0,00 "));

        // Enter in the grid edits the current line
        Wybierz(1);
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) {
            QCOMPARE(e.edtTowar1->text(), QStringLiteral("Transport"));
            Wpisz(e.edtIlosc, QStringLiteral("2"));
        });
        // The handler changes the quantity alone; the name, price and rate must come through the
        // edit unchanged.
        QTest::keyClick(Kontrolka<QTableView>(o(), "dbgPozycje"), Qt::Key_Return);
        QCOMPARE(Pole("ILOSC"), (QStringList{"10.0000", "2.0000", "2.0000"}));
        // 2 x 100 = 200.00 net, and 200.00 x 1.08 = 216.00.
        QCOMPARE(Komorka(1, ModelPozycji::Brutto), QStringLiteral("216,00"));
        // After an edit the cursor stays on the edited line and does not jump to the last one.
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->currentIndex().row(), 1);
        // Net 125 + 200 + 60 = 385, VAT 28.75 + 16.00 + 3.00 = 47.75.
        SprawdzSumy("385.00", "47.75", "432.75");

        // inserted before the first line
        Wybierz(0);
        // The proposed 5 comes from Książka, the last line added. It is not the rate of the
        // current line (23), nor that of the line edited just before (8).
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) {
            // the previous line's rate is proposed
            QCOMPARE(e.cbVAT->currentText(), QStringLiteral("5"));
            Wpisz(e.edtTowar1, QStringLiteral("Opakowanie"));
            WybierzStawke(e, QStringLiteral("23"));
            Wpisz(e.edtNetto2, QStringLiteral("0,50"));
        });
        // No quantity is typed in the handler, so the line gets the proposed 1 and adds 0.50 to
        // the net sum.
        Kontrolka<QAction>(o(), "miWstawpozycje")->trigger();
        QCOMPARE(Pole("TOWAR1"), (QStringList{"Opakowanie", "Papier A4", "Transport", "Książka"}));
        // DO_KLUCZ must read 0 in the new record and in the moved ones alike, the same as before
        // the insert.
        QCOMPARE(Pole("DO_KLUCZ"), (QStringList{"0", "0", "0", "0"}));
        QCOMPARE(Pole("C_JEDN_NET"), (QStringList{"0.5000", "12.5000", "100.0000", "30.0000"}));
        QCOMPARE(Komorka(0, ModelPozycji::Towar1), QStringLiteral("Opakowanie"));
        QCOMPARE(Komorka(3, ModelPozycji::Lp), QStringLiteral("4"));
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->currentIndex().row(), 0);
        // An insert may leave no pozycje_.dbf behind. Opening a file of lines does leave one, as
        // fileOfLinesRoundTrip checks.
        QVERIFY(!QFile::exists(KatalogRoboczy + "/pozycje_.dbf"));
        // 125.50 x 23 = 2886.5 -> 28.87; x 123 = 15436.5 -> 154.37
        SprawdzSumy("385.50", "47.87", "433.37");

        // an insert cancelled in the editor leaves the lines as they were
        Wybierz(2);
        // The last argument false means that the editor ends without being accepted; where it is
        // left out, the line is stored.
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) { e.bbtnAnuluj->click(); }, false);
        // Comparing names and keys shows that a cancelled insert leaves neither an empty record
        // nor a changed DO_KLUCZ.
        Kontrolka<QAction>(o(), "miWstawpozycje")->trigger();
        QCOMPARE(Pole("TOWAR1"), (QStringList{"Opakowanie", "Papier A4", "Transport", "Książka"}));
        QCOMPARE(Pole("DO_KLUCZ"), (QStringList{"0", "0", "0", "0"}));

        // deleted after the question; No keeps it
        Wybierz(1);
        // The answer is queued before the click, because the question is asked and answered inside
        // it.
        k().Odpowiedz(WynikNie);
        Kontrolka<QPushButton>(o(), "bbtnUsun")->click();
        QCOMPARE(k().wywolania().last().tekst, QStringLiteral("Czy chcesz usunąć pozycję \"Papier A4\" ?"));
        QCOMPARE(k().wywolania().last().tytul, QStringLiteral("Usuwanie pozycji ridoziz"));
        QCOMPARE(k().wywolania().last().flagi, FlagiPytaniaDomyslnieNie);
        // Counted in the file, so a record removed before the answer was read would be noticed.
        QCOMPARE(Pole("TOWAR1").size(), 4);
        k().Odpowiedz(WynikTak);
        Kontrolka<QPushButton>(o(), "bbtnUsun")->click();
        QCOMPARE(Pole("TOWAR1"), (QStringList{"Opakowanie", "Transport", "Książka"}));
        // Lp follows the position: Książka was number 4 and becomes 3 once a line above it is
        // gone.
        QCOMPARE(Komorka(2, ModelPozycji::Lp), QStringLiteral("3"));
        QVERIFY(CzytajLinie(KatalogRoboczy + "/Proglog.txt")->join('\n').contains("Usuwanie pozycji ridoziz:"));
        // 0.50 x 23 = 11.5 -> 0.12; x 123 = 61.5 -> 0.62
        SprawdzSumy("260.50", "19.12", "279.62");

        // all of them; the synthetic invoice's files go too
        for (const char* plik : {"/PozycjeSum.dbf", "/PozycjeOrg.dbf"}) QFile(KatalogRoboczy + plik).open(QIODevice::WriteOnly);
        // Split payment and the reprint number are set on purpose before the deletion. With their
        // default values the checks below would pass even if nothing were cleared.
        Ustawienia.Kontrolki.Lokalne.SplitPayment = true;
        Ustawienia.Wspolne.NumerRidozizPonownie = 12;
        k().Odpowiedz(WynikTak);
        Kontrolka<QPushButton>(o(), "bbtnUsunAll")->click();
        QCOMPARE(k().wywolania().last().tekst, QStringLiteral("Czy chcesz usunąć wszystkie pozycje ridoziz ?"));
        QCOMPARE(k().wywolania().last().tytul, QStringLiteral("Usuwanie wszystkich pozycji ridoziz"));
        // Both the file and the model are checked, since the grid could be emptied while records
        // stay on disk, or the other way round.
        QVERIFY(Pole("TOWAR1").isEmpty());
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->model()->rowCount(), 0);
        QVERIFY(!QFile::exists(KatalogRoboczy + "/PozycjeSum.dbf"));
        QVERIFY(!QFile::exists(KatalogRoboczy + "/PozycjeOrg.dbf"));
        QVERIFY(!Ustawienia.Kontrolki.Lokalne.SplitPayment);
        QCOMPARE(Ustawienia.Wspolne.NumerRidozizPonownie, 0);
        QCOMPARE(o().panelNaglowka().Zaplacono(), Money());
        // Zero totals must reach the labels too, not just the sums held in memory.
        SprawdzSumy("0", "0", "0");
        // still held: another open of the working table is refused
        QVERIFY_THROWS_EXCEPTION(xb::PlikUzywany, xb::Tabela::otworzPlik(Roboczy() / "Pozycje.dbf"));

        // nothing left to delete
        const int przed = k().wywolania().size();
        // With no lines neither call may ask a question: each gives one error message, hence przed
        // + 2 below.
        o().panelPozycji().UsunWszystkiePozycje(false);
        o().panelPozycji().UsunPozycje();
        QCOMPARE(k().wywolania().size(), przed + 2);
        for (int i : {przed, przed + 1}) {
            QCOMPARE(k().wywolania()[i].tekst, QStringLiteral("Brak pozycji do usunięcia"));
            QCOMPARE(k().wywolania()[i].tytul, QStringLiteral("Usuwanie pozycji ridoziz"));
            QCOMPARE(k().wywolania()[i].flagi, FlagiBledu);
        }
    }

    // "Usuń wszystkie" and "Nowy dokument" (with or without lines) end what
    // the previous document left: split payment with its MPP flag, the advance
    // invoice, the synthetic invoice's files, the paid amount, reprint numbers.
    void deleteAllAndNewDocumentClearTheDocumentState_data()
    {
        QTest::addColumn<QString>("przycisk");
        // Also tells whether a log entry of a deletion is expected at the end.
        QTest::addColumn<bool>("zLiniami");
        QTest::newRow("delete all") << "bbtnUsunAll" << true;
        QTest::newRow("new document with lines") << "SpeedButton1" << true;
        QTest::newRow("new document without lines") << "SpeedButton1" << false;
    }
    void deleteAllAndNewDocumentClearTheDocumentState()
    {
        // First plants every piece of state that the button has to clear, checks that it is really
        // there, and then clicks once.
        QFETCH(QString, przycisk);
        QFETCH(bool, zLiniami);
        if (zLiniami) {
            Dopisz({"Papier A4", 2, "12.50", "23"});
            // Dopisz does not touch the buttons, and a disabled "delete all" button would ignore
            // the click below.
            o().panelPozycji().UstawPrzyciskiPozycji();
        }
        auto* split = Kontrolka<QCheckBox>(o(), "cbSplitPayment");
        // click() emits clicked() as a user's click does, while setChecked() would not, so a
        // handler tied to clicked() would be skipped.
        split->click();
        QVERIFY(split->isChecked());
        QVERIFY(SplitPaymentWFlagach(Ustawienia.JPK.jpk_GTU));
        // The flag is looked for in the settings and in the document built from them; both must
        // carry it now and lose it later.
        QVERIFY(SplitPaymentWFlagach(o().DokumentWToku().jpk_GTU));
        FakturaZaliczkowa = true;
        Ustawienia.Wspolne.NumerRidozizPonownie = 12;
        Ustawienia.Kontrolki.Nabywca.Zaplacono = M("10.00");
        // Brings the header up to date with the amount just written into the settings; the next
        // line proves that 10.00 has arrived.
        o().panelNaglowka().PokazStanNaglowka();
        QCOMPARE(o().panelNaglowka().Zaplacono(), M("10.00"));
        for (const char* plik : {"/PozycjeSum.dbf", "/PozycjeOrg.dbf"}) QFile(KatalogRoboczy + plik).open(QIODevice::WriteOnly);

        const int przed = k().wywolania().size();
        k().Odpowiedz(WynikTak);
        // The temporary byte array lives until the end of this whole expression, so the pointer
        // stays valid during the lookup. Storing constData() in a variable first would leave it
        // dangling.
        Kontrolka<QPushButton>(o(), przycisk.toLatin1().constData())->click();

        // the question only, never "Brak pozycji do usunięcia"
        QCOMPARE(k().wywolania().size(), przed + 1);
        // The beginning alone is compared, because the same check serves both buttons.
        QVERIFY(k().wywolania().last().tekst.startsWith(QStringLiteral("Czy ")));
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->model()->rowCount(), 0);
        QVERIFY(!split->isChecked());
        QVERIFY(!Ustawienia.Kontrolki.Lokalne.SplitPayment);
        QVERIFY(!SplitPaymentWFlagach(Ustawienia.JPK.jpk_GTU));
        // Fetched after the click, so it shows the state the button left behind.
        const tessavo::Dokument d = o().DokumentWToku();
        QVERIFY(!d.SplitPayment);
        QVERIFY(!SplitPaymentWFlagach(d.jpk_GTU));
        QVERIFY(!FakturaZaliczkowa);
        QCOMPARE(Ustawienia.Wspolne.NumerRidozizPonownie, 0);
        QCOMPARE(o().panelNaglowka().Zaplacono(), Money());
        QVERIFY(!QFile::exists(KatalogRoboczy + "/PozycjeSum.dbf"));
        QVERIFY(!QFile::exists(KatalogRoboczy + "/PozycjeOrg.dbf"));
        // a document without lines leaves no log entry of a deletion
        const auto log = CzytajLinie(KatalogRoboczy + "/Proglog.txt");
        // The log may be missing altogether when nothing was deleted. The left side is then false,
        // which is what the row without lines expects.
        QCOMPARE(log && log->join('\n').contains("Usuwanie wszystkich pozycji ridoziz"), zLiniami);
    }

    void newLineRateAndCode()
    {
        // the previous line's rate and code are proposed
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) {
            // Nothing was remembered yet, as init clears both globals, so this is the default
            // proposal.
            QCOMPARE(e.cbVAT->currentText(), QStringLiteral("23"));
            QCOMPARE(e.edtKodJPK->text(), QStringLiteral("K_19"));
            // Only the rate is chosen here; the code follows it, which the next editor shows by
            // proposing K_17.
            WybierzStawke(e, QStringLiteral("8"));
        });
        QVERIFY(o().panelPozycji().DodajPozycje());
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) {
            QCOMPARE(e.cbVAT->currentText(), QStringLiteral("8"));
            QCOMPARE(e.edtKodJPK->text(), QStringLiteral("K_17"));
            // Rate and code carry over from the previous line, the quantity and the name do not.
            QCOMPARE(e.edtIlosc->liczba(), 1.0);
            QCOMPARE(e.edtTowar1->text(), QString());
        });
        QVERIFY(o().panelPozycji().DodajPozycje());

        // reverse charge wins, supply abroad changes the code
        Ustawienia.Kontrolki.JPKFA.P_18 = true;
        // P_18 outranks the remembered 8 and K_17, which would otherwise be proposed again.
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) {
            QCOMPARE(e.cbVAT->currentText(), QStringLiteral("oo"));
            QCOMPARE(e.edtKodJPK->text(), QStringLiteral("K_31"));
        });
        QVERIFY(o().panelPozycji().DodajPozycje());
        Ustawienia.Kontrolki.JPKFA.DTUPTK = true;
        // With both flags set the code comes from DTUPTK, while the rate stays "oo", as the stored
        // records below confirm.
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) { QCOMPARE(e.edtKodJPK->text(), QStringLiteral("K_11")); });
        QVERIFY(o().panelPozycji().DodajPozycje());
        QCOMPARE(Pole("VAT"), (QStringList{"8", "8", "oo", "oo"}));
        QCOMPARE(Pole("KODJPK"), (QStringList{"K_17", "K_17", "K_31", "K_11"}));
    }

    // "dostawa towarów i usług" alone gives its code; the rate stays the usual one
    void supplyAloneGivesItsCode()
    {
        // P_18 stays off here, unlike at the end of newLineRateAndCode, so the code can change
        // without the rate.
        Ustawienia.Kontrolki.JPKFA.DTUPTK = true;
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) {
            QCOMPARE(e.cbVAT->currentText(), QStringLiteral("23"));
            QCOMPARE(e.edtKodJPK->text(), QStringLiteral("K_11"));
        });
        QVERIFY(o().panelPozycji().DodajPozycje());
        QCOMPARE(Pole("VAT"), QStringList{"23"});
        QCOMPARE(Pole("KODJPK"), QStringList{"K_11"});
    }

    void linesSetHeaderFlags()
    {
        // The other direction than in newLineRateAndCode: there the header decides what a line
        // gets, here a line sets the header. The spy must exist before the line is added, as it
        // records nothing from earlier.
        QSignalSpy naglowek(&o(), &TMainFrm::stanNaglowkaZmieniony);
        // reverse charge and supply abroad check their boxes
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) {
            WybierzStawke(e, QStringLiteral("oo"));
            Wpisz(e.edtKodJPK, QStringLiteral("K_11"));
        });
        QVERIFY(o().panelPozycji().DodajPozycje());
        QVERIFY(Ustawienia.Kontrolki.JPKFA.P_18);
        QVERIFY(Ustawienia.Kontrolki.JPKFA.DTUPTK);
        // Two flags change, so at least two signals are expected; a further refresh of the header
        // does not fail the test.
        QVERIFY(naglowek.count() >= 2);

        // an exempt line: the JPK_FA notice, unless it was switched off
        for (bool wylaczone : {false, true}) {
            Ustawienia.Lokalne.NiePokazujJPKFAzwInfo = wylaczone;
            // Taken anew in each round, so the second one does not count the notice given in the
            // first.
            const int przed = (*okna_)->informacjeOZwolnieniu;
            ObsluzEdytor(k(), [](TfrmEdytujTowar& e) { WybierzStawke(e, QStringLiteral("zw")); });
            QVERIFY(o().panelPozycji().DodajPozycje());
            QCOMPARE((*okna_)->informacjeOZwolnieniu, przed + (wylaczone ? 0 : 1));
        }
        // Choosing "zw" in the editor gives K_10, although the first line has switched on the
        // header flags that propose K_11.
        QCOMPARE(Pole("KODJPK").last(), QStringLiteral("K_10"));
    }

    // The seller's VAT status decides which message appears. In both rows the line is stored with
    // an empty rate.
    void lineWithoutARateIsStillStored_data()
    {
        QTest::addColumn<bool>("zwolniony");
        QTest::addColumn<QString>("blad");
        QTest::newRow("VAT payer") << false << "Brak stawki VAT";
        QTest::newRow("outside VAT") << true << "Błąd zapisu pola VAT";
    }
    void lineWithoutARateIsStillStored()
    {
        QFETCH(bool, zwolniony);
        QFETCH(QString, blad);
        Ustawienia.Sprzedawca.ZwolnionyzVAT = zwolniony;
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) {
            Wpisz(e.edtTowar1, QStringLiteral("Bez stawki"));
            // Index -1 leaves the combo box with no selection, which is how a line without a rate
            // comes about.
            e.cbVAT->setCurrentIndex(-1);
        });
        // The result is true despite the error message: the message informs and does not stop the
        // line from being stored.
        QVERIFY(o().panelPozycji().DodajPozycje());
        QCOMPARE(k().wywolania().last().tekst, blad);
        QCOMPARE(k().wywolania().last().tytul, TytulBledu);
        QCOMPARE(Pole("TOWAR1"), QStringList{"Bez stawki"});
        // A list with one empty text, not an empty list: there is one record and its VAT is blank.
        QCOMPARE(Pole("VAT"), QStringList{""});
    }

    void editedLineDiscountBecomesTheDocumentDiscount()
    {
        // The fifth value is the discount, 5 percent.
        Dopisz({"Z upustem", 1, "10", "23", 5});
        o().panelPozycji().UstawPrzyciskiPozycji();
        // The mouse events below need real cell positions, so the window has to be laid out and
        // shown first.
        o().show();
        QVERIFY(QTest::qWaitForWindowExposed(&o()));
        Wybierz(0);
        // Leaves the editor unaccepted, so whatever changes afterwards does not come from storing
        // the line.
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) { QCOMPARE(e.edtUpust->liczba(), 5.0); }, false);
        // visualRect works in viewport coordinates, which is why the events go to the viewport and
        // not to the view itself.
        const QPoint punkt = Kontrolka<QTableView>(o(), "dbgPozycje")->visualRect(Kontrolka<QTableView>(o(), "dbgPozycje")->model()->index(0, ModelPozycji::Towar1)).center();
        QTest::mousePress(Kontrolka<QTableView>(o(), "dbgPozycje")->viewport(), Qt::LeftButton, {}, punkt);
        QTest::mouseRelease(Kontrolka<QTableView>(o(), "dbgPozycje")->viewport(), Qt::LeftButton, {}, punkt);
        QMouseEvent dwuklik(QEvent::MouseButtonDblClick, punkt, Kontrolka<QTableView>(o(), "dbgPozycje")->viewport()->mapToGlobal(punkt),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the event directly, so the editor has opened and closed by the time
        // it returns. Exactly one window then proves that the single click before it opened
        // nothing.
        QApplication::sendEvent(Kontrolka<QTableView>(o(), "dbgPozycje")->viewport(), &dwuklik);
        QCOMPARE(k().okna().size(), 1);
        // cancelled, yet the discount is the document's now
        QCOMPARE(Ustawienia.Nabywca.Upust, 5.0);
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) {
            QCOMPARE(e.edtUpust->liczba(), 5.0);
            Wpisz(e.edtNetto2, QStringLiteral("10"));
        });
        QVERIFY(o().panelPozycji().DodajPozycje());
        QCOMPARE(Pole("UPUST"), (QStringList{"5.0000", "5.0000"}));
        // The new line gets 10 less 5 % = 9.50. The first one was written by Dopisz and its edit
        // was cancelled, so its WNETTO is still 0.
        QCOMPARE(Pole("WNETTO"), (QStringList{"0.0000", "9.5000"}));

        // the discount of the document into every line
        o().apPozycje.zeruj();
        Dopisz({"a", 1, "10", "23"});
        Dopisz({"b", 1, "10", "23"});
        Ustawienia.Nabywca.Upust = 7;
        // Overwrites the discount of lines already in the table: both start at 0 and end at 7, and
        // each net value becomes 10 x 0.93 = 9.30.
        o().panelPozycji().UstawUpustPozycji();
        QCOMPARE(Pole("UPUST"), (QStringList{"7.0000", "7.0000"}));
        // 2 x 9.30: a discount forces the net sums, 18.60 x 23 % = 4.278 -> 4.28
        SprawdzSumy("18.60", "4.28", "22.88");
    }

    void ratesOfASellerOutsideVat()
    {
        Dopisz({"A", 1, "10", "23"});
        Dopisz({"B", 1, "10", "zw"});
        // For a seller who charges VAT the call must leave the rates alone, which is checked
        // before the flag is switched.
        o().panelPozycji().UstawStawkiZwolnionego();
        QCOMPARE(Pole("VAT"), (QStringList{"23", "zw"}));
        Ustawienia.Sprzedawca.ZwolnionyzVAT = true;
        o().panelPozycji().UstawStawkiZwolnionego();
        // Every rate is replaced, "zw" as well as 23.
        QCOMPARE(Pole("VAT"), (QStringList{"0", "0"}));
        // With the rate at 0 the gross equals the net, 10 + 10. No PrzeliczSumy is called here, so
        // the rate change itself must refresh the totals.
        QCOMPARE(o().panelSum().Sumy.SumaBrutto, M("20"));
    }

    // Invoices worked out by hand, by both methods: per line (each line's VAT
    // rounded) and from the net sums per rate.
    void totalsOfInvoices()
    {
        const struct Przypadek {
            const char* opis;
            std::vector<L> linie;
            // False rounds the VAT of each line: 0.03 x 23 % = 0.0069 -> 0.01, three times 0.03.
            // True rounds once per rate: 0.09 x 23 % = 0.0207 -> 0.02. The first two cases differ
            // in nothing else. A discount on a line overrides false.
            bool vatOdSumyNetto;
            // Decides whether a gross correction takes the sign of the quantity. With -2 pieces
            // and 0.05 the VAT is -3.45 - 0.05 = -3.50, and with the sign ignored -3.45 + 0.05 =
            // -3.40.
            bool ignorujZnak;
            // Totals over all rates. In the margin case the VAT is 23.00 - 18.40 = 4.60, so the
            // gross is 104.60.
            const char* netto, *vat, *brutto;
            // The share of the 23 % rate alone, with its gross correction. In the invoice cases it
            // is smaller than the totals above, in cases with a single rate it equals them.
            const char* vat23, *brutto23, *korekta23;
            // Profit is net less purchase, 100.00 - 80.00 = 20.00 in the margin case. It keeps the
            // unrounded net: the last case expects 0.365 although the net total is 0.37.
            const char* zakup, *zysk;
        } przypadki[] = {
            {"three small lines, per line",
             {{"a", 1, "0.03", "23"}, {"b", 1, "0.03", "23"}, {"c", 1, "0.03", "23"}},
             false, false, "0.09", "0.03", "0.12", "0.03", "0.12", "0", "0", "0.09"},
            {"three small lines, net sums",
             {{"a", 1, "0.03", "23"}, {"b", 1, "0.03", "23"}, {"c", 1, "0.03", "23"}},
             true, false, "0.09", "0.02", "0.11", "0.02", "0.11", "0", "0", "0.09"},
            // 3 x 0.3333 = 1.00 (0.23), 3 x 0.10 (0.02 each), 19.99 at 8 % (1.60), 9.10 at 5 % (0.455 -> 0.46), 15.00 zw
            {"invoice, per line",
             {{"a", 3, "0.3333", "23"}, {"b", 1, "0.10", "23"}, {"c", 1, "0.10", "23"}, {"d", 1, "0.10", "23"},
              {"e", 1, "19.99", "8"}, {"f", 2, "4.55", "5"}, {"g", 1, "15", "zw"}},
             false, false, "45.39", "2.35", "47.74", "0.29", "1.59", "0", "0", "45.39"},
            // 1.30 x 23 = 29.9 -> 0.30; x 123 = 159.9 -> 1.60
            {"invoice, net sums",
             {{"a", 3, "0.3333", "23"}, {"b", 1, "0.10", "23"}, {"c", 1, "0.10", "23"}, {"d", 1, "0.10", "23"},
              {"e", 1, "19.99", "8"}, {"f", 2, "4.55", "5"}, {"g", 1, "15", "zw"}},
             true, false, "45.39", "2.36", "47.75", "0.30", "1.60", "0", "0", "45.39"},
            // a correction: returned goods and a lower price
            {"correction, net sums",
             {{"zwrot", -2, "10", "23"}, {"dopłata", 1, "5", "23"}, {"rabat", -1, "100", "8"}},
             true, false, "-115.00", "-11.45", "-126.45", "-3.45", "-18.45", "0", "0", "-115.00"},
            // a gross correction follows the sign of the quantity: -0.05
            {"correction with a gross correction, per line",
             {{"zwrot", -2, "10", "23", 0, "0", "0.05"}, {"dopłata", 1, "5", "23"}},
             true, false, "-15.00", "-3.50", "-18.50", "-3.50", "-18.50", "-0.05", "0", "-15.00"},
            {"the same, sign ignored",
             {{"zwrot", -2, "10", "23", 0, "0", "0.05"}, {"dopłata", 1, "5", "23"}},
             true, true, "-15.00", "-3.40", "-18.40", "-3.40", "-18.40", "0.05", "0", "-15.00"},
            // VAT on the margin: 123.00 - 18.40; purchase 80.00
            {"margin",
             {{"używany", 1, "100", "23", 0, "100", "-18.40", "80"}},
             true, false, "100.00", "4.60", "104.60", "4.60", "104.60", "-18.40", "80.00", "20.00"},
            // a discount forces the net sums: 2 x 0.475 -> 0.48; 0.96 x 23 = 22.08 -> 0.22
            {"discount, net sums although per line is set",
             {{"a", 1, "0.50", "23", 5}, {"b", 1, "0.50", "23", 5}},
             false, false, "0.96", "0.22", "1.18", "0.22", "1.18", "0", "0", "0.96"},
            // a stated net of 0.365 with a discount: gross from 0.37
            {"stated net with discount",
             {{"a", 1, "0", "23", 10, "0.365"}},
             true, false, "0.37", "0.09", "0.46", "0.09", "0.46", "0", "0", "0.365"},
        };
        for (const Przypadek& c : przypadki) {
            // The cases share one window, so the lines of the previous case must go first, and
            // both switches below are set anew for each case.
            o().apPozycje.zeruj();
            for (const L& l : c.linie) Dopisz(l);
            Ustawienia.Wspolne.VatOdSumyNetto = c.vatOdSumyNetto;
            Ustawienia.Wspolne.IgnorujZnakDlaKorekBrut = c.ignorujZnak;
            o().panelPozycji().UstawPrzyciskiPozycji();
            // Dopisz goes past the panel, so the recalculation has to be asked for before the sums
            // are read.
            o().panelSum().PrzeliczSumy();
            // The loop is not a data table, so the description goes into each check to tell which
            // case failed.
            const QByteArray opis = c.opis;
            QVERIFY2(o().panelSum().Sumy.SumaNetto == M(c.netto), opis);
            QVERIFY2(o().panelSum().Sumy.SumaVAT == M(c.vat), opis);
            QVERIFY2(o().panelSum().Sumy.SumaBrutto == M(c.brutto), opis);
            QVERIFY2(o().panelSum().Sumy.SumaVAT_23 == M(c.vat23), opis);
            QVERIFY2(o().panelSum().Sumy.SumaBrutto_23 == M(c.brutto23), opis);
            QVERIFY2(o().panelSum().Sumy.SumaKorektaBrutto_23 == M(c.korekta23), opis);
            QVERIFY2(o().panelSum().Sumy.SumaZakup == M(c.zakup), opis);
            QVERIFY2(o().panelSum().Sumy.SumaZysk == M(c.zysk), opis);
            QVERIFY2(Kontrolka<QLabel>(o(), "pnlRazemNetto")->text() == Tekst(M(c.netto)), opis);
            QVERIFY2(Kontrolka<QLabel>(o(), "pnlRazemBrutto")->text() == Tekst(M(c.brutto)), opis);
            QVERIFY2(Kontrolka<QLabel>(o(), "pnlRazemZakup")->text() == Tekst(M(c.zakup)), opis);
            QVERIFY2(Kontrolka<QLabel>(o(), "pnlRazemZysk")->text() == Tekst(M(c.zysk)), opis);
            // cash: everything paid
            QVERIFY2(o().panelNaglowka().Zaplacono() == M(c.brutto), opis);
            // The space after the amount is part of the label's text.
            QVERIFY2(Kontrolka<QLabel>(o(), "pnlPozostalo")->text() == QStringLiteral("0,00 "), opis);
        }
    }

    void promotionFundDeduction()
    {
        Ustawienia.Wspolne.FunduszeRR = true;
        (*okna_)->funduszOK = true;
        (*okna_)->nazwaFunduszu = QStringLiteral("Fundusz Promocji Mleka");
        (*okna_)->procentFunduszu = M("1");
        const struct {
            const char* netto;
            // One percent rounded to a whole amount, but at least 1.00 when there is anything to
            // deduct: 149.99 gives 1.4999 -> 1.00, 150.00 gives 1.50 -> 2.00, and 10.00 gives
            // 0.10, raised to 1.00. Zero stays zero.
            const char* potracenie;
        } przypadki[] = {{"160.00", "2.00"}, {"10.00", "1.00"}, {"0", "0"}, {"149.99", "1.00"}, {"150.00", "2.00"}};
        for (const auto& c : przypadki) {
            o().apPozycje.zeruj();
            Dopisz({"mleko", 1, c.netto, "0"});
            o().panelPozycji().UstawPrzyciskiPozycji();
            // Clicked in every round, and the fund must be active after each click, so the button
            // may not work as an on/off switch here.
            Kontrolka<QPushButton>(o(), "btnFunduszPromocji")->click();
            o().panelSum().PrzeliczSumy();
            QVERIFY(o().panelSum().JestFundusz());
            QCOMPARE(o().panelSum().KwotaFunduszu(), M(c.potracenie));
            QCOMPARE(o().panelSum().DoZaplatyPoPotraceniu(), M(c.netto) - M(c.potracenie));
            // cash pays the amount after the deduction
            QCOMPARE(o().panelNaglowka().Zaplacono(), M(c.netto) - M(c.potracenie));
            QCOMPARE(Kontrolka<QLabel>(o(), "pnlPozostalo")->text(), QStringLiteral("0,00 "));
        }
        QCOMPARE(Kontrolka<QPushButton>(o(), "btnFunduszPromocji")->text(), QStringLiteral("Potrącenie 1%"));
        QVERIFY(Kontrolka<QPushButton>(o(), "btnFunduszPromocji")->font().bold());

        // by transfer the paid amount is the user's
        Kontrolka<QComboBox>(o(), "cbPlatnosc")->setCurrentText(QStringLiteral("przelewem"));
        // The last case is still in place: 150.00 less 2.00 leaves 148.00 to pay, so 48.00 remains
        // after 100.
        o().panelSum().ZmianaZaplacono(M("100"));
        QCOMPARE(Kontrolka<QLabel>(o(), "pnlPozostalo")->text(), QStringLiteral("48,00 "));
        // A recalculation may not replace the typed 100 with the full amount, as it does for cash.
        o().panelSum().PrzeliczSumy();
        QCOMPARE(o().panelNaglowka().Zaplacono(), M("100"));
        QCOMPARE(Kontrolka<QLabel>(o(), "pnlPozostalo")->text(), QStringLiteral("48,00 "));

        o().panelSum().KasujFundusz();
        QVERIFY(!o().panelSum().JestFundusz());
        QCOMPARE(Kontrolka<QPushButton>(o(), "btnFunduszPromocji")->text(), QStringLiteral("Fundusz Promocji"));
        QVERIFY(!Kontrolka<QPushButton>(o(), "btnFunduszPromocji")->font().bold());
        // The remaining amount is checked after a recalculation; without the deduction it is
        // 150.00 - 100.00 = 50.00.
        o().panelSum().PrzeliczSumy();
        QCOMPARE(Kontrolka<QLabel>(o(), "pnlPozostalo")->text(), QStringLiteral("50,00 "));
    }

    void averageFatAndGtuFlags()
    {
        Ustawienia.JPK.KategoriaTowarowJakoGTU = true;
        // All 13 leading flags start at 1, so the test sees flags being cleared as well as set.
        // The 15 characters after them must come through untouched.
        Ustawienia.JPK.jpk_GTU = QString(13, u'1') + QStringLiteral("010000000000010");
        Dopisz({"mleko 3,5", 100, "1", "0", 0, "0", "0", "0", "3.5", "G05"});
        Dopisz({"mleko 4,0", 300, "1", "0", 0, "0", "0", "0", "4.0", "G12"});
        // GXY names no numbered flag and must set none. The line still counts in the quantity of
        // the average.
        Dopisz({"inne", 1, "1", "0", 0, "0", "0", "0", "0", "GXY"});
        o().panelSum().PrzeliczSumy();
        // G05 and G12 leave a 1 in positions 5 and 12, counted from 1.
        QCOMPARE(Ustawienia.JPK.jpk_GTU, QStringLiteral("0000100000010") + QStringLiteral("010000000000010"));
        Money ilosc;
        // 3.5 x 100 / 100 + 4.0 x 300 / 100 = 15.5 over 401
        QCOMPARE(o().panelSum().SredniTluszcz(ilosc), M("15.5").razy(int64_t{100}).podziel(M("401")));
        // 100 + 300 + 1: the line with no fat is included, which lowers the average.
        QCOMPARE(ilosc, M("401"));
    }

    void commandStates_data()
    {
        QTest::addColumn<bool>("linie");
        // Empty for an ordinary invoice. The ending "_c" tells a price correction from a quantity
        // correction.
        QTest::addColumn<QString>("korekta");
        QTest::addColumn<bool>("dodawanie");     // Dodaj pozycję (menu and button), Otwórz pozycje z pliku
        QTest::addColumn<bool>("poczekalnia");
        QTest::addColumn<bool>("wstawianie");
        QTest::newRow("no lines") << false << "" << true << false << false;
        QTest::newRow("lines") << true << "" << true << true << true;
        // A correction of quantities can still gain lines but cannot be put aside in the waiting
        // list.
        QTest::newRow("quantity correction") << true << "FV 3/2024" << true << false << true;
        // A price correction keeps its set of lines: existing ones can be edited or deleted, none
        // added or inserted.
        QTest::newRow("price correction") << true << "FV 3/2024_c" << false << false << false;
        QTest::newRow("price correction, no lines") << false << "FV 3/2024_c" << false << false << false;
    }
    void commandStates()
    {
        QFETCH(bool, linie);
        QFETCH(QString, korekta);
        QFETCH(bool, dodawanie);
        QFETCH(bool, poczekalnia);
        QFETCH(bool, wstawianie);
        if (linie) Dopisz({"a", 1, "1", "23"});
        Ustawienia.Nabywca.OpisDokumentuKorygowanego = korekta;
        o().panelPozycji().UstawPrzyciskiPozycji();
        // These commands depend on the presence of lines alone, so they stay enabled even in a
        // price correction.
        for (QAction* a : {Kontrolka<QAction>(o(), "miPopraw"), Kontrolka<QAction>(o(), "miUsun"), Kontrolka<QAction>(o(), "miUsunAll"), Kontrolka<QAction>(o(), "miZapisz"), Kontrolka<QAction>(o(), "PokazZysk")})
            QVERIFY2(a->isEnabled() == linie, qPrintable(a->objectName()));
        for (QPushButton* b : {Kontrolka<QPushButton>(o(), "bbtnPopraw"), Kontrolka<QPushButton>(o(), "bbtnUsun"), Kontrolka<QPushButton>(o(), "bbtnUsunAll")}) QCOMPARE(b->isEnabled(), linie);
        QCOMPARE(Kontrolka<QAction>(o(), "miWstawpozycje")->isEnabled(), wstawianie);
        QCOMPARE(Kontrolka<QAction>(o(), "miDodajDoPoczekalni")->isEnabled(), poczekalnia);
        QCOMPARE(Kontrolka<QAction>(o(), "miDodaj")->isEnabled(), dodawanie);
        QCOMPARE(Kontrolka<QPushButton>(o(), "bbtnDodaj")->isEnabled(), dodawanie);
        QCOMPARE(Kontrolka<QAction>(o(), "miOtworz")->isEnabled(), dodawanie);
    }

    void columnsForTheScreenWidth_data()
    {
        // The width is passed to UstawKolumny as a number, so the result does not depend on the
        // screen the test runs on.
        QTest::addColumn<int>("szerokosc");
        QTest::addColumn<bool>("rolnicza");
        QTest::addColumn<bool>("wynik");
        QTest::addColumn<int>("towar1");  // characters
        // Drives two columns at once: Towar2 and Upust are shown or hidden together.
        QTest::addColumn<bool>("towar2");
        QTest::addColumn<int>("cena");
        QTest::newRow("700") << 700 << false << false << 38 << false << 11;
        // A farmer's invoice also shows the fat column, and the name gives up 8 characters for it:
        // 38 - 8 = 30 here, 47 - 8 = 39 at 1000. At 1280 the name keeps its 47.
        QTest::newRow("700 farmer") << 700 << true << false << 30 << false << 11;
        QTest::newRow("800") << 800 << false << false << 47 << false << 14;
        QTest::newRow("1000 farmer") << 1000 << true << false << 39 << false << 14;
        QTest::newRow("1024") << 1024 << false << false << 47 << true << 14;
        QTest::newRow("1280") << 1280 << true << true << 47 << true << 14;
    }
    void columnsForTheScreenWidth()
    {
        QFETCH(int, szerokosc);
        QFETCH(bool, rolnicza);
        QFETCH(bool, wynik);
        QFETCH(int, towar1);
        QFETCH(bool, towar2);
        QFETCH(int, cena);
        Ustawienia.Sprzedawca.FakturaRolnicza = rolnicza;
        QCOMPARE(o().panelPozycji().UstawKolumny(szerokosc), wynik);
        // Widths are stated in characters and depend on the grid's font, so pixels are worked out
        // here: with 7 pixels a character, 47 characters make 47 x 7 + 8 = 337.
        const int znak = Kontrolka<QTableView>(o(), "dbgPozycje")->fontMetrics().averageCharWidth();
        QTableView* g = Kontrolka<QTableView>(o(), "dbgPozycje");
        QCOMPARE(g->columnWidth(ModelPozycji::Towar1), towar1 * znak + 8);
        QCOMPARE(g->columnWidth(ModelPozycji::CenaNetto), cena * znak + 8);
        QCOMPARE(!g->isColumnHidden(ModelPozycji::Towar2), towar2);
        QCOMPARE(!g->isColumnHidden(ModelPozycji::Upust), towar2);
        QCOMPARE(!g->isColumnHidden(ModelPozycji::Tluszcz), rolnicza);
        // up to 600 nothing changes
        QVERIFY(!o().panelPozycji().UstawKolumny(600));
        // The layout chosen before must survive the narrow call, not just the return value be
        // false.
        QCOMPARE(g->columnWidth(ModelPozycji::Towar1), towar1 * znak + 8);
        QCOMPARE(!g->isColumnHidden(ModelPozycji::Towar2), towar2);
    }

    void columnWidthsKeptInWidokIni()
    {
        QTableView* g = Kontrolka<QTableView>(o(), "dbgPozycje");
        g->setColumnWidth(ModelPozycji::Towar1, 333);
        g->setColumnWidth(ModelPozycji::Brutto, 111);
        // Closing the window asks a question; without a Yes it would not be certain to close and
        // save the widths.
        k().Odpowiedz(WynikTak);
        QVERIFY(o().close());
        const QStringList ini = *CzytajLinie(KatalogRoboczy + "/widok.ini");
        QVERIFY(ini.contains(QStringLiteral("[PozycjeColumnWidth]")));
        // The key is the column's number in the model: Towar1 is 1 and Brutto is 11. Renumbering
        // the columns would attach saved widths to the wrong ones.
        QVERIFY(ini.contains(QStringLiteral("1=333")));
        QVERIFY(ini.contains(QStringLiteral("11=111")));
        // The old window must be gone before the new one is built. Assigning in OtworzOkno alone
        // would construct the second while the first still exists.
        okno_.reset();
        OtworzOkno();
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->columnWidth(ModelPozycji::Towar1), 333);
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->columnWidth(ModelPozycji::Brutto), 111);
    }

    void profitView()
    {
        // Two pieces at 10 net and 6 purchase: 20.00 - 12.00 = 8.00 profit.
        Dopisz({"a", 2, "10", "23", 0, "0", "0", "6"});
        o().panelPozycji().UstawPrzyciskiPozycji();
        o().panelSum().PrzeliczSumy();
        QVERIFY(Kontrolka<QTableView>(o(), "dbgPozycje")->isColumnHidden(ModelPozycji::Zysk));
        // isHidden() is used because this window is never shown: isVisible() would be false in
        // either state.
        QVERIFY(Kontrolka<QLabel>(o(), "pnlRazemZysk")->isHidden());
        for (bool widoczny : {true, false}) {
            // The same command switches the view on in the first round and off in the second.
            Kontrolka<QAction>(o(), "PokazZysk")->trigger();
            QCOMPARE(!Kontrolka<QTableView>(o(), "dbgPozycje")->isColumnHidden(ModelPozycji::WartoscZakupu), widoczny);
            QCOMPARE(!Kontrolka<QTableView>(o(), "dbgPozycje")->isColumnHidden(ModelPozycji::Zysk), widoczny);
            for (QWidget* w : std::initializer_list<QWidget*>{Kontrolka<QLabel>(o(), "pnlRazemZakup"), Kontrolka<QLabel>(o(), "pnlRazemZysk"), Kontrolka<QLabel>(o(), "lblRazemZakup"),
                                                              Kontrolka<QLabel>(o(), "lblRazemZysk")})
                QCOMPARE(!w->isHidden(), widoczny);
        }
        // Read after the columns are hidden again: the model fills them whether or not they are
        // shown.
        QCOMPARE(Komorka(0, ModelPozycji::WartoscZakupu), QStringLiteral("12,00"));
        QCOMPARE(Komorka(0, ModelPozycji::Zysk), QStringLiteral("8,00"));
        QCOMPARE(Kontrolka<QLabel>(o(), "pnlRazemZysk")->text(), QStringLiteral("8,00"));
    }

    void keysOfTheWindow()
    {
        o().show();
        o().activateWindow();
        // Keyboard focus and shortcuts need an active window, so the test waits for it before
        // sending keys.
        QVERIFY(QTest::qWaitForWindowActive(&o()));
        Kontrolka<QTableView>(o(), "dbgPozycje")->setFocus();
        // Insert adds a line
        ObsluzEdytor(k(), [](TfrmEdytujTowar& e) { Wpisz(e.edtTowar1, QStringLiteral("Klawisz")); });
        QTest::keyClick(Kontrolka<QTableView>(o(), "dbgPozycje"), Qt::Key_Insert);
        QCOMPARE(Pole("TOWAR1"), QStringList{"Klawisz"});
        // Delete asks first
        k().Odpowiedz(WynikNie);
        QTest::keyClick(Kontrolka<QTableView>(o(), "dbgPozycje"), Qt::Key_Delete);
        QCOMPARE(k().wywolania().last().tekst, QStringLiteral("Czy chcesz usunąć pozycję \"Klawisz\" ?"));
        // Shift+Enter edits nothing
        const int okien = k().okna().size();
        // okien is taken just before, so an editor opened by Shift+Enter would show as one window
        // more.
        QTest::keyClick(Kontrolka<QTableView>(o(), "dbgPozycje"), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(k().okna().size(), okien);
        // F3 the profit view, F1 the manual
        QTest::keyClick(Kontrolka<QTableView>(o(), "dbgPozycje"), Qt::Key_F3);
        QVERIFY(!Kontrolka<QLabel>(o(), "pnlRazemZysk")->isHidden());
        QTest::keyClick(Kontrolka<QTableView>(o(), "dbgPozycje"), Qt::Key_F1);
        // The path goes to the substituted shell, which records it, so no viewer is started.
        // KatalogProgramu is joined without a slash, unlike KatalogRoboczy.
        QCOMPARE(powloka_->otwarte, QStringList{KatalogProgramu + "podrecznik.pdf"});
        // The editor and the question have opened and closed in between; the grid must have the
        // focus back so that keys go on working.
        QVERIFY(Kontrolka<QTableView>(o(), "dbgPozycje")->hasFocus());
    }

    void fileOfLinesRoundTrip()
    {
        Dodaj(QStringLiteral("Mąka żytnia"), QStringLiteral("2,5"), QStringLiteral("3,20"), QStringLiteral("5"));
        Dodaj(QStringLiteral("Cukier"), QStringLiteral("1"), QStringLiteral("4,10"), QStringLiteral("8"));
        // The whole table is kept, every field of every record, so the comparisons below also
        // catch fields that have no check of their own.
        const QJsonArray przed = CzytajPrzezDbfread(Roboczy() / "Pozycje.dbf");
        const Money brutto = o().panelSum().Sumy.SumaBrutto;
        const QString plik = Q(*katalog_ / "faktura.pozc");
        // Prepares the answer to the next file dialog and so must be called before the command
        // that opens it. The path is captured by copy, because the handler runs after this lambda
        // has returned and its argument may be a temporary.
        auto wybierz = [this](const QString& sciezka) {
            k().ObsluzOkno([sciezka](QDialog& d) {
                static_cast<QFileDialog&>(d).selectFile(sciezka);
                d.accept();
            });
        };

        // saved, the suffix added
        wybierz(Q(*katalog_ / "faktura"));
        Kontrolka<QAction>(o(), "miZapisz")->trigger();
        QCOMPARE(k().okna().last(), QStringLiteral("dlgZapiszPozycje"));
        QCOMPARE(k().wywolania().last().tekst, QStringLiteral("Plik pozycji towarowych został poprawnie zapisany"));
        // The name was given without a suffix, yet the file is found under faktura.pozc.
        QCOMPARE(CzytajPrzezDbfread(fs::path(plik.toStdString())), przed);

        // over an existing file only after a question
        const QByteArray zapisany = [&] {
            QFile f(plik);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // The table is changed first, so that a save made despite the No would alter the file;
        // with equal contents it could go unnoticed.
        o().apPozycje.idzDo(1);
        o().apPozycje.edytuj();
        o().apPozycje.ustawTekst("TOWAR1", "zmieniona");
        o().apPozycje.zatwierdz();
        wybierz(plik);
        k().Odpowiedz(WynikNie);
        Kontrolka<QAction>(o(), "miZapisz")->trigger();
        QVERIFY(k().wywolania().last().tekst.endsWith(QStringLiteral(" już istnieje.\r\nCzy chcesz go zastąpić ?")));
        QFile f(plik);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared byte by byte, so even a rewrite with the same lines but another header would be
        // seen.
        QCOMPARE(f.readAll(), zapisany);

        // opened: the lines of the file, the totals recomputed, no message
        o().panelPozycji().UsunWszystkiePozycje(false);
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->model()->rowCount(), 0);
        const int komunikaty = k().wywolania().size();
        wybierz(plik);
        Kontrolka<QAction>(o(), "miOtworz")->trigger();
        QCOMPARE(k().okna().last(), QStringLiteral("dlgOtworzPozycje"));
        QCOMPARE(k().wywolania().size(), komunikaty);
        // The lines are those of the saved file: the name "zmieniona" is gone with the lines that
        // were deleted.
        QCOMPARE(CzytajPrzezDbfread(Roboczy() / "Pozycje.dbf"), przed);
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->model()->rowCount(), 2);
        QCOMPARE(o().panelSum().Sumy.SumaBrutto, brutto);
        // The edit command must be enabled again, since the list was empty just before.
        QVERIFY(Kontrolka<QAction>(o(), "miPopraw")->isEnabled());
        QVERIFY(QFile::exists(KatalogRoboczy + "/pozycje_.dbf"));

        // a file that is not a lines table: told, and the lines stay
        xb::Tabela::utworz(*katalog_ / "kontrahenci.pozc", xb::ukladKontrahentow());
        // A valid table with another layout, so the refusal has to come from its structure and not
        // from a failure to read it.
        wybierz(Q(*katalog_ / "kontrahenci.pozc"));
        Kontrolka<QAction>(o(), "miOtworz")->trigger();
        QVERIFY(k().wywolania().last().tekst.startsWith(
            QStringLiteral("Nie udało się otworzyć pliku pozycji towarowych; pozycje dokumentu nie zmieniły się.")));
        QCOMPARE(CzytajPrzezDbfread(Roboczy() / "Pozycje.dbf"), przed);
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->model()->rowCount(), 2);
    }

    // Pictures of the window with lines and of the editor, for a person to look
    // at; only when TESSAVO_ZRZUTY names a folder.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("TESSAVO_ZRZUTY");
        if (folder.isEmpty()) QSKIP("TESSAVO_ZRZUTY not set");
        // Keeps the promotion fund out of the pictures.
        Ustawienia.Wspolne.FunduszeRR = false;
        Dodaj(QStringLiteral("Papier ksero A4 80 g/m2, ryza 500 ark."), QStringLiteral("10"), QStringLiteral("12,50"),
              QStringLiteral("23"));
        Dodaj(QStringLiteral("Usługa transportowa"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("8"));
        Dodaj(QStringLiteral("Książka \"Rachunkowość w praktyce\""), QStringLiteral("2"), QStringLiteral("30"),
              QStringLiteral("5"));
        Dodaj(QStringLiteral("Zwrot opakowań"), QStringLiteral("-4"), QStringLiteral("0,50"), QStringLiteral("23"));
        Kontrolka<QAction>(o(), "PokazZysk")->trigger();
        // The widest layout, so Towar2 and the discount are in the picture whatever the real
        // screen is.
        o().panelPozycji().UstawKolumny(1280);
        // A maximized window would not take the size set below, so its state is reset first.
        o().setWindowState(Qt::WindowNoState);
        o().show();
        QVERIFY(QTest::qWaitForWindowExposed(&o()));
        o().resize(1250, 560);
        // Lets the pending resize and layout finish before the window is drawn into the picture.
        QCoreApplication::processEvents();
        QVERIFY(o().grab().save(folder + "/okno_glowne.png"));
        Wybierz(0);
        ObsluzEdytor(k(), [folder](TfrmEdytujTowar& e) {
            Wpisz(e.edtUpust, QStringLiteral("5"));
            // Called before a value is typed into the purchase field, so that the picture shows
            // it.
            e.PrzelaczZakup();
            Wpisz(e.edtZakup, QStringLiteral("9,80"));
            e.adjustSize();
            QVERIFY(e.grab().save(folder + "/edytor_pozycji.png"));
        }, false);
        // The editor is not accepted here either, so the values typed for the picture are not
        // stored in the line.
        o().panelPozycji().PoprawPozycje();
    }
};

// Widgets are used, so the generated main creates a QApplication. The class with Q_OBJECT is
// defined in this source file, which is why its moc output is included after it.
QTEST_MAIN(TestPozycje)
#include "tst_pozycje.moc"
