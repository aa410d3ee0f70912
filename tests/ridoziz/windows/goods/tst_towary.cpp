// The goods window and the price choice through their entry routines, with
// scripted boxes and dialogs; the table read back by python3-dbfread.
#include "KartotekaTowarow.h"
#include "Klawiatura.h"
#include "Siatka.h"
#include "Zrzuty.h"

#include "CzytajDbf.h"
#include "EdytujTowar.h"
#include "KtoraCena.h"
#include "Liczniki.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "OknaTowarow.h"
#include "PoleLiczbowe.h"
#include "NagrywanaPowloka.h"
#include "Szukaj.h"
#include "Towary.h"
#include "TowaryTabela.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QCoreApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using namespace towary_testy;
using tessavo::Money;

namespace {

// The cast is unchecked, so it is right only in a handler that is run for the goods window.
// Handlers have to be queued in the order in which the windows open.
TFrmTowary& Okno(QDialog& d) { return static_cast<TFrmTowary&>(d); }

// Column 1 is the item's name, TOWAR1, and column 0 its code. The result follows the grid's
// present order and filter.
QStringList Kolumna(TFrmTowary& o, int k = 1) { return KolumnaSiatki(o.dbgTowary, k); }

QString Biezacy(TFrmTowary& o) { return BiezacyWSiatce(o.dbgTowary, 1); }

void Zaznacz(TFrmTowary& o, const QString& nazwa) { ZaznaczWSiatce(o.dbgTowary, 1, nazwa); }

// The records as python3-dbfread reads them, by KOD.
std::map<QString, QJsonObject> Rekordy(const FolderyTowarow& f)
{
    // The file is read anew on each call, so a result is a snapshot and has to be fetched again
    // after an edit. Two records with the same KOD would fall into one entry and lower the size
    // that the tests compare.
    std::map<QString, QJsonObject> r;
    for (const auto& w : CzytajPrzezDbfread(f.Tabela())) r[w.toObject()["KOD"].toString()] = w.toObject();
    return r;
}

// A failed QVERIFY2 leaves this helper alone. The test is marked as failed, but the caller carries
// on.
void Zrzut(QWidget& w, const QString& nazwa)
{
    const QString plik = SciezkaZrzutu(nazwa);
    // the layout catches up with the texts set last
    QCoreApplication::processEvents();
    QVERIFY2(w.grab().save(plik), qPrintable(plik));
}

QString N(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

class TestTowary : public QObject {
    Q_OBJECT

    std::unique_ptr<FolderyTowarow> f_;
    // Keeps the paths that the program asks to have opened, so a test can compare them without a
    // spreadsheet program being started.
    std::unique_ptr<PodstawionaPowloka> powloka_;

    // Five goods and one service, with codes that do not follow the alphabet, one name in lower
    // case, and one price with four decimals. It must be called before the window opens, and tests
    // that start from an empty table leave it out.
    void Typowe()
    {
        f_->Dodaj({{1, "Żelazko", "", "", "T", "199.99", "0", "23", 4, "150"},
                   {2, "Lampa", "stojąca", "", "T", "1234.5678", "1000", "23", 2, "800"},
                   {3, "Łopata", "", "", "T", "45", "0", "8", 10, "30"},
                   {4, "Młotek", "", "", "T", "29.9", "27", "23", 0, "20"},
                   {5, "ładowarka", "", "", "T", "59", "0", "23", 1, "40"},
                   {6, "Montaż", "", "", "U", "100", "0", "23", 0, "0", "godz"}});
    }

private slots:
    void init()
    {
        // A fresh set of folders means that records, saved column widths and exports from one slot
        // cannot reach the next.
        f_ = std::make_unique<FolderyTowarow>();
        powloka_ = std::make_unique<PodstawionaPowloka>();
    }
    void cleanup()
    {
        // Released in the reverse of the order in init, so the folders outlast the shell.
        powloka_.reset();
        f_.reset();
    }

    void polishOrderAndQuickSearch()
    {
        Typowe();
        PodstawioneKomunikaty k;
        bool sprawdzone = false;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmTowary& o = Okno(d);
            QCOMPARE(o.windowTitle(), N("Towary i usługi"));
            // Polish order puts Ł after L and before M, and Ż at the end, and takes no account of
            // case: "ładowarka" stands before "Łopata" because "a" precedes "o". By code the list
            // would start with "Żelazko".
            QCOMPARE(Kolumna(o), (QStringList{"Lampa", N("ładowarka"), N("Łopata"), N("Młotek"), N("Montaż"),
                                              N("Żelazko")}));
            QCOMPARE(Biezacy(o), "Lampa");
            QVERIFY(o.bbtnPopraw->isEnabled() && o.bbtnUsun->isEnabled() && o.bbtnArkusz->isEnabled());
            QVERIFY(!o.bbtnWybierz->isVisible());
            QCOMPARE(o.lblTowar2->text(), N("stojąca"));
            // "ł" goes to the first name in Ł; the box lower-cases a capital
            Wpisz(o.edtSzukaj, N("Ł"));
            QCOMPARE(o.edtSzukaj->text(), N("ł"));
            QCOMPARE(Biezacy(o), N("ładowarka"));
            // Typed after the "ł" already in the box, this makes "ło", which passes over
            // "ładowarka" and stops at "Łopata".
            Wpisz(o.edtSzukaj, N("o"));
            QCOMPARE(Biezacy(o), N("Łopata"));
            // the kind filter
            o.cbRodzaj->setCurrentIndex(2);
            // Index 2 of the box shows services and index 1 goods, so the six records split into
            // one and five.
            QCOMPARE(Kolumna(o), QStringList{N("Montaż")});
            o.cbRodzaj->setCurrentIndex(1);
            QCOMPARE(Kolumna(o).size(), 5);
            sprawdzone = true;
            o.bbtnWyjscie->click();
        });
        // Leaving the window without a choice gives 0, which is no item's code here.
        QCOMPARE(OtworzTowary(false, QString()), 0);
        QVERIFY(sprawdzone);
        QCOMPARE(k->okna(), QStringList{"FrmTowary"});
    }

    void addInServicesViewEditAndDelete()
    {
        PodstawioneKomunikaty k;
        bool sprawdzone = false;
        // This handler is queued first and so serves the goods window. Its clicks on "Nowy" and
        // "Popraw" open the item editor twice, and those windows take the two handlers queued
        // further down, before this one has finished.
        k->ObsluzOkno([&](QDialog& d) {
            TFrmTowary& o = Okno(d);
            QCOMPARE(Kolumna(o), QStringList());
            QVERIFY(!o.bbtnPopraw->isEnabled() && !o.bbtnUsun->isEnabled() && !o.bbtnSzukaj->isEnabled());
            QVERIFY(o.bbtnNowy->isEnabled());
            // The filter decides the kind of a new item: with services showing, the editor opens
            // with rbUsluga checked and the record is stored with RODZAJ "U".
            o.cbRodzaj->setCurrentIndex(2);
            o.bbtnNowy->click();
            QCOMPARE(Kolumna(o), QStringList{N("Montaż szafy")});
            QCOMPARE(o.dbgTowary->model()->index(0, 0).data().toString(), "1");
            auto r = Rekordy(*f_);
            // The record is already in the file while the window is still open, so saving does not
            // wait for the window to close.
            QCOMPARE(r.size(), size_t(1));
            QCOMPARE(r["1"]["RODZAJ"].toString(), "U");
            QCOMPARE(r["1"]["VAT"].toString(), "23");
            QCOMPARE(r["1"]["KODJPK"].toString(), "K_19");
            // The price typed as 150.5 is stored with four decimals.
            QCOMPARE(r["1"]["JEDN_NETT1"].toString(), "150.5000");
            // The counter of the last code moves together with the first record, which gets code 1
            // in an empty table.
            QCOMPARE(OstatniTowar(), 1);

            o.bbtnPopraw->click();
            r = Rekordy(*f_);
            QCOMPARE(r["1"]["TOWAR2"].toString(), N("dębowej"));
            // The edit touched the second name line alone; the first line and the price must come
            // through the editor unchanged.
            QCOMPARE(r["1"]["TOWAR1"].toString(), N("Montaż szafy"));
            QCOMPARE(r["1"]["JEDN_NETT1"].toString(), "150.5000");
            QCOMPARE(o.lblTowar2->text(), N("dębowej"));

            // The same button is tried with both answers. After "Nie" the record has to be still
            // in the file, and after "Tak" it must be gone from both the file and the grid.
            k->Odpowiedz(WynikNie);
            o.bbtnUsun->click();
            QCOMPARE(Rekordy(*f_).size(), size_t(1));
            k->Odpowiedz(WynikTak);
            o.bbtnUsun->click();
            QCOMPARE(Rekordy(*f_).size(), size_t(0));
            QCOMPARE(Kolumna(o), QStringList());
            sprawdzone = true;
        });
        // "Nowy": the item editor in its goods mode
        k->ObsluzOkno([](QDialog& d) {
            auto& e = static_cast<TfrmEdytujTowar&>(d);
            QCOMPARE(e.windowTitle(), N("Edycja kartoteki towarów i usług"));
            QVERIFY(e.rbUsluga->isChecked());
            QCOMPARE(e.bbtnOK->text(), "OK - dodaj do kartoteki");
            e.edtTowar1->setText(N("Montaż szafy"));
            // The parse result is dereferenced without a check, so the text given has to be a
            // valid amount.
            e.edtNetto1->ustawKwote(*Money::parse("150.5"));
            e.bbtnOK->click();
        });
        // "Popraw"
        k->ObsluzOkno([](QDialog& d) {
            auto& e = static_cast<TfrmEdytujTowar&>(d);
            QCOMPARE(e.edtTowar1->text(), N("Montaż szafy"));
            e.edtTowar2->setText(N("dębowej"));
            e.bbtnOK->click();
        });
        OtworzTowary(false, QString());
        QVERIFY(sprawdzone);
        QCOMPARE(k->okna(), (QStringList{"FrmTowary", "frmEdytujTowar", "frmEdytujTowar"}));
        const auto w = k->wywolania();
        // Both boxes are the deletion question, once for each answer. Adding and editing show
        // none.
        QCOMPARE(w.size(), 2);
        QCOMPARE(w[0].tekst, N("Czy chcesz usunąć zaznaczony towar/usługę ?"));
        QCOMPARE(w[0].tytul, N("Usuwanie !"));
        QVERIFY(WpisyLogu().contains(N("|Usunięto z kartoteki towar/usługę:|Montaż szafy")));
    }

    void pickByDoubleClick()
    {
        Typowe();
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmTowary& o = Okno(d);
            // In choosing mode the editing buttons are hidden, and the menu actions checked below
            // are disabled as well, so the menu offers no way round the buttons.
            for (QPushButton* p : {o.bbtnNowy, o.bbtnPopraw, o.bbtnUsun, o.bbtnEksportCSV}) QVERIFY(!p->isVisible());
            QVERIFY(o.bbtnWybierz->isVisible());
            QVERIFY(!o.miNowy->isEnabled() && !o.miUsun->isEnabled());
            QCOMPARE(Kolumna(o).size(), 6);
            Zaznacz(o, N("Młotek"));
            // The click needs a point inside the row. An invalid rectangle would mean that the row
            // is not on view and that the clicks would miss it.
            const QRect r = o.dbgTowary->visualRect(o.dbgTowary->currentIndex());
            QVERIFY(r.isValid());
            // as a mouse does it: a press and release, then the second press
            QTest::mouseClick(o.dbgTowary->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(o.dbgTowary->viewport(), Qt::LeftButton, {}, r.center());
        });
        // 4 is the code of "Młotek", the row clicked, and not its place in the grid.
        QCOMPARE(OtworzTowary(true, QString()), 4);
        // nothing was edited on the way
        QCOMPARE(Rekordy(*f_)["4"]["TOWAR1"].toString(), N("Młotek"));

        // a name given: the records whose first line begins with it
        k->ObsluzOkno([&](QDialog& d) {
            TFrmTowary& o = Okno(d);
            // Of the six names two begin with "M". The window opens on the first of them, so
            // "Wybierz" with no further selection gives code 4 again.
            QCOMPARE(Kolumna(o), (QStringList{N("Młotek"), N("Montaż")}));
            o.bbtnWybierz->click();
        });
        QCOMPARE(OtworzTowary(true, QStringLiteral("M")), 4);
    }

    void priceDecimals_data()
    {
        QTest::addColumn<int>("miejsca");
        QTest::addColumn<QString>("netto");
        QTest::addColumn<QString>("brutto");
        // The gross price at 23% is 1234.5678 × 1.23 = 1518.518394, shown as 1518,52 or 1518,5184.
        // The thousands are set apart by a no-break space, so an ordinary space in the expected
        // text would not match.
        QTest::newRow("2") << 2 << N("1\u00A0234,57") << N("1\u00A0518,52");
        QTest::newRow("4") << 4 << N("1\u00A0234,5678") << N("1\u00A0518,5184");
    }
    void priceDecimals()
    {
        QFETCH(int, miejsca);
        QFETCH(QString, netto);
        QFETCH(QString, brutto);
        Typowe();
        // The setting is shared by the whole program and has to be in place before the window is
        // opened.
        Ustawienia.Wspolne.CenaIloscMiejsc = miejsca;
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmTowary& o = Okno(d);
            Zaznacz(o, "Lampa");
            // The row is taken from the current index because the sort order, not the code,
            // decides where "Lampa" stands.
            const int w = o.dbgTowary->currentIndex().row();
            auto* m = o.dbgTowary->model();
            QCOMPARE(m->headerData(6, Qt::Horizontal).toString(), "Cena n. I");
            QCOMPARE(m->headerData(11, Qt::Horizontal).toString(), "Cena b. I");
            QCOMPARE(m->index(w, 6).data().toString(), netto);
            QCOMPARE(m->index(w, 11).data().toString(), brutto);
            QVERIFY(!o.dbgTowary->isColumnHidden(10) && !o.dbgTowary->isColumnHidden(11));
            QCOMPARE(o.lblCena1->text(), netto);
            QCOMPARE(o.lblCena1Etykieta->text(), "Cena netto I:");
            QVERIFY(o.lblVAT->isVisible());
            // at the window's first size every shown column fits without scrolling sideways
            QCoreApplication::processEvents();
            QCOMPARE(o.dbgTowary->horizontalScrollBar()->maximum(), 0);
            if (miejsca == 4) Zrzut(o, QStringLiteral("towary.png"));
        });
        OtworzTowary(false, QString());
        // The number of decimals affects the display alone. Even with two shown, the stored price
        // keeps all four.
        QCOMPARE(Rekordy(*f_)["2"]["JEDN_NETT1"].toString(), "1234.5678");
    }

    void sellerOutsideVat()
    {
        Typowe();
        Ustawienia.Sprzedawca.ZwolnionyzVAT = true;
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmTowary& o = Okno(d);
            auto* m = o.dbgTowary->model();
            QCOMPARE(m->headerData(6, Qt::Horizontal).toString(), "Cena I");
            QCOMPARE(m->headerData(7, Qt::Horizontal).toString(), "Cena II");
            for (int kol : {10, 11, 12}) QVERIFY(o.dbgTowary->isColumnHidden(kol));
            QVERIFY(!o.lblVAT->isVisible() && !o.lblVATEtykieta->isVisible());
            QCOMPARE(o.lblCena1Etykieta->text(), "Cena I:");
            QCOMPARE(o.lblCena2Etykieta->text(), "Cena II:");
            // Opens the item editor, which takes the handler queued after this one. The kind
            // filter is left as it was on opening.
            o.bbtnNowy->click();
        });
        k->ObsluzOkno([](QDialog& d) {
            auto& e = static_cast<TfrmEdytujTowar&>(d);
            e.edtTowar1->setText(N("Kosz"));
            e.bbtnOK->click();
        });
        OtworzTowary(false, QString());
        const auto r = Rekordy(*f_);
        QCOMPARE(r.size(), size_t(7));
        // The new item gets "zw" where a seller within VAT gets "23". Its code is 7, the next
        // after the six records present.
        QCOMPARE(r.at("7")["VAT"].toString(), "zw");
        QCOMPARE(r.at("7")["RODZAJ"].toString(), "T");
    }

    void columnWidthsKeptAndBadLayoutIgnored()
    {
        Typowe();
        PodstawioneKomunikaty k;
        // Lives outside the handlers because the width read in the first window is needed again in
        // the third.
        int domyslna = 0;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmTowary& o = Okno(d);
            domyslna = o.dbgTowary->columnWidth(1);
            o.dbgTowary->setColumnWidth(1, 333);
            // the captions follow the positions: columns cannot be moved
            QVERIFY(!o.dbgTowary->horizontalHeader()->sectionsMovable());
        });
        OtworzTowary(false, QString());
        // The widths are checked after the window has closed. The layout file holds one line for a
        // column, its field name and width, ended by CR LF.
        QVERIFY(Bajty(f_->roboczy / "TowaryCol.dat").find("TOWAR1=333\r\n") != std::string::npos);
        k->ObsluzOkno([&](QDialog& d) { QCOMPARE(Okno(d).dbgTowary->columnWidth(1), 333); });
        OtworzTowary(false, QString());
        // The stream is a temporary, closed at the end of this statement, so the damaged bytes are
        // on disk before the window opens again.
        std::ofstream(f_->roboczy / "TowaryCol.dat", std::ios::trunc) << "\x7f\x01 garbage";
        // An unreadable layout gives the default width and not the 333 saved before, and the last
        // check makes sure that no message is shown about it.
        k->ObsluzOkno([&](QDialog& d) { QCOMPARE(Okno(d).dbgTowary->columnWidth(1), domyslna); });
        OtworzTowary(false, QString());
        QCOMPARE(k->wywolania().size(), 0);
    }

    void searchExportAndSheet()
    {
        Typowe();
        PodstawioneKomunikaty k;
        const QString csv = Q(f_->roboczy / "wynik.csv");
        QString naPoczatku;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmTowary& o = Okno(d);
            // Selecting "Młotek" moves the window off the first record. Otherwise "Lampa" in
            // naPoczatku would not prove that the search went back to the start.
            Zaznacz(o, N("Młotek"));
            // "Szukaj" from the first record: the search sees it first
            o.SzukajRekordu = [&](tessavo::xbase::Tabela& t) {
                // Notes the record on which the search is entered, before szukaj moves the table
                // to another one.
                naPoczatku = QString::fromStdString(t.tekst("TOWAR1"));
                return t.szukaj(std::string("łop"));
            };
            // This answers the "Opcje wyszukiwania" question with "Tak", which means searching
            // from the first record. It must be queued before the click.
            k->Odpowiedz(WynikTak);
            o.bbtnSzukaj->click();
            QCOMPARE(Biezacy(o), N("Łopata"));

            // The file name comes from this function, so no file dialog opens and no handler is
            // needed for one.
            o.WybierzPlikCSV = [&] { return csv; };
            o.cbRodzaj->setCurrentIndex(2);
            o.bbtnEksportCSV->click();
            // The filter goes back to all records before the sheet is made; the export above ran
            // with services alone.
            o.cbRodzaj->setCurrentIndex(0);
            k->Odpowiedz(WynikTak);
            o.bbtnArkusz->click();
        });
        OtworzTowary(false, QString());
        QCOMPARE(naPoczatku, "Lampa");
        // the records the window showed: the services view
        QCOMPARE(QString::fromStdString(Bajty(csv.toStdString())),
                 N("6,\"Montaż\",\"\",\"\",\"\",\"godz\",100.0000,0.0000,\"23\",0.0000,F,0.0000,0.0000,\"\",\"U\",\"\"\r\n"));
        const auto w = k->wywolania();
        // One box for each action, in the order of the clicks: the search options, the export
        // report and the sheet question.
        QCOMPARE(w.size(), 3);
        QCOMPARE(w[0].tytul, "Opcje wyszukiwania");
        QCOMPARE(w[1].tekst, N("Eksport wykonany do pliku\r\n") + csv);
        QCOMPARE(w[1].tytul, " INFORMACJA");
        QCOMPARE(w[2].tytul, "Arkusz spisu z natury");
        const QString arkusz = Q(f_->roboczy / "ArkuszSpisu.xls");
        QVERIFY(QFile::exists(arkusz));
        // The finished sheet is passed to the shell to be opened, once and by its full path.
        QCOMPARE(powloka_->otwarte, QStringList{arkusz});
    }

    // "Szukaj" through the record search the program installs in the context
    void csvFileDialog_data()
    {
        QTest::addColumn<QString>("wpisana");  // empty: the proposed name stays
        QTest::addColumn<bool>("zatwierdz");
        QTest::addColumn<QString>("plik");     // empty: nothing written
        QTest::newRow("proposed name") << QString() << true << QStringLiteral("Towary.csv");
        QTest::newRow("typed without extension") << QStringLiteral("spis") << true << QStringLiteral("spis.csv");
        // The extension is added only when the name has none: "spis" becomes "spis.csv", while
        // "spis.csv" and "spis.txt" stay as typed.
        QTest::newRow("typed with extension") << QStringLiteral("spis.csv") << true << QStringLiteral("spis.csv");
        QTest::newRow("other extension kept") << QStringLiteral("spis.txt") << true << QStringLiteral("spis.txt");
        QTest::newRow("cancelled") << QStringLiteral("spis") << false << QString();
    }
    void csvFileDialog()
    {
        QFETCH(QString, wpisana);
        QFETCH(bool, zatwierdz);
        QFETCH(QString, plik);
        Typowe();
        PodstawioneKomunikaty k;
        QString okno;
        // The click opens the file dialog from within this handler, so the handler queued next is
        // the one that serves it.
        k->ObsluzOkno([&](QDialog& d) { Okno(d).bbtnEksportCSV->click(); });
        k->ObsluzOkno([&](QDialog& d) {
            auto& f = static_cast<QFileDialog&>(d);
            // The selection is read before selectFile replaces it, so the last part is the name
            // that the program proposed.
            okno = f.objectName() + u'|' + f.windowTitle() + u'|' + f.nameFilters().join(u';') + u'|'
                   + QFileInfo(f.selectedFiles().value(0)).fileName();
            if (!wpisana.isEmpty()) f.selectFile(wpisana);
            d.done(zatwierdz ? QDialog::Accepted : QDialog::Rejected);
        });
        OtworzTowary(false, QString());
        QCOMPARE(okno, N("dlgEksportCSV|Eksport towarów do pliku CSV|Pliki CSV (*.csv)|Towary.csv"));
        // The second pattern also catches a file named "spis" or "spis.txt", so a wrong or doubled
        // extension would show up in the list.
        const QStringList pliki = QDir(Q(f_->roboczy)).entryList({"*.csv", "spis*"}, QDir::Files);
        // After a cancel there must be neither a file nor a message, and the checks on the written
        // file do not apply.
        if (plik.isEmpty()) {
            QVERIFY2(pliki.isEmpty(), qPrintable(pliki.join(u',')));
            QCOMPARE(k->wywolania().size(), 0);
            return;
        }
        QCOMPARE(pliki, QStringList{plik});
        const QString pelna = QDir(Q(f_->roboczy)).filePath(plik);
        QVERIFY(QFileInfo(pelna).size() > 0);
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, N("Eksport wykonany do pliku\r\n") + pelna);
    }

    void recordSearchFromTheContext()
    {
        Typowe();
        Uslugi u;
        // The goods window searches through this same service, although its name speaks of another
        // table. It must be set before u is passed to OtworzTowary.
        u.SzukajKontrahenta = [](xb::Tabela& t) { return SzukajWSlowniku(t); };
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmTowary& o = Okno(d);
            Zaznacz(o, N("Młotek"));
            // Starting at "Młotek", the search for "199,99" goes on to "Żelazko", whose price is
            // 199.99. "Lampa" stands before the starting point.
            k->Odpowiedz(WynikNie);  // from the current record on
            o.bbtnSzukaj->click();
            QCOMPARE(Biezacy(o), N("Żelazko"));
            k->Odpowiedz(WynikTak);  // from the first: it is examined too
            o.bbtnSzukaj->click();
            // "stoj" matches "stojąca", the second name line of "Lampa". As this is the first
            // record in the window's order, a search that began with the one after it would miss
            // it.
            QCOMPARE(Biezacy(o), "Lampa");
        });
        // Queues one handler for each search, after the one for the goods window, so the texts are
        // used in the order of the clicks. The pointer is copied into the lambda and points to a
        // literal, so it stays valid.
        for (const char* szukany : {"199,99", "stoj"})
            k->ObsluzOkno([szukany](QDialog& d) {
                d.findChild<QLineEdit*>("edtSzukaj")->setText(QString::fromUtf8(szukany));
                d.findChild<QPushButton*>("bbtnSzukaj")->click();
            });
        OtworzTowary(false, QString(), nullptr, u);
        QCOMPARE(k->okna(), (QStringList{"FrmTowary", "SzukajFrm", "SzukajFrm"}));
    }

    void damagedOrLockedTableIsReported_data()
    {
        QTest::addColumn<bool>("zablokowana");
        QTest::newRow("damaged") << false;
        QTest::newRow("held alone elsewhere") << true;
    }
    void damagedOrLockedTableIsReported()
    {
        QFETCH(bool, zablokowana);
        // Declared outside the branch so that the exclusive hold lasts until the end of the slot
        // and covers the attempt to open the window.
        xb::Tabela inna;
        if (zablokowana) {
            Typowe();
            // The table file has to exist before it can be opened exclusively.
            PrzygotujTabeleTowarow(QString());
            inna = xb::Tabela::otworzPlik(f_->Tabela(), xb::Tryb::Wylaczny);
        } else {
            std::ofstream(f_->Tabela(), std::ios::binary) << "nie tabela";
        }
        // Taken after the file has been set up, so the comparison at the end shows whether the
        // failed opening changed a single byte of it.
        const std::string przed = Bajty(f_->Tabela());
        PodstawioneKomunikaty k;
        // The failure ends in one error box and the result 0, the same as leaving without a
        // choice, and the window itself is never opened.
        QCOMPARE(OtworzTowary(false, QString()), 0);
        QCOMPARE(k->okna(), QStringList());
        QCOMPARE(k->wywolania().size(), 1);
        QVERIFY2(k->wywolania()[0].tekst.contains(QStringLiteral("Towary")), qPrintable(k->wywolania()[0].tekst));
        QCOMPARE(k->wywolania()[0].flagi, FlagiBledu);
        QCOMPARE(Bajty(f_->Tabela()), przed);
    }

    void priceChoice()
    {
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& d) {
            auto& c = static_cast<TfrmKtoraCena&>(d);
            QCOMPARE(c.windowTitle(), N("Wybierz cenę"));
            // The buttons show the amounts with two decimals, so 1234.5 appears as 1234,50 with a
            // no-break space after the thousand.
            QCOMPARE(c.btnCena1->text(), N("1\u00A0234,50"));
            QCOMPARE(c.btnCena2->text(), N("9,99"));
            Zrzut(c, QStringLiteral("wybierz_cene.png"));
            c.btnCena2->click();
        });
        // The second price is returned as an amount equal to the argument, not as the number of
        // the button.
        QCOMPARE(WybierzCene(*Money::parse("1234.5"), *Money::parse("9.99")), *Money::parse("9.99"));
        // closed without a choice
        QCOMPARE(WybierzCene(*Money::parse("1234.5"), *Money::parse("9.99")), Money());
        // through the side windows the program installs
        k->KliknijWOknie("btnCena1");
        // The same choice is made through the object that the program uses for its side windows.
        // The click on btnCena1 is already queued, so the first price comes back.
        OknaTowarow okna(UslugiPuste());
        QCOMPARE(okna.WybierzCene(*Money::parse("1234.5"), *Money::parse("9.99")), *Money::parse("1234.5"));
        QCOMPARE(k->okna(), (QStringList{"frmKtoraCena", "frmKtoraCena", "frmKtoraCena"}));
    }
};

QTEST_MAIN(TestTowary)
#include "tst_towary.moc"
