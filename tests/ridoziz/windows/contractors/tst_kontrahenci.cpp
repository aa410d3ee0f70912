// The contractors window through its entry routine, with scripted boxes and dialogs.
#include "Zrzuty.h"
#include "Kontrahenci.h"
#include "Siatka.h"

#include "EdiKontr.h"
#include "Komunikaty.h"
#include "Kontrahe.h"
#include "KontraheDane.h"
#include "NagrywaneKomunikaty.h"
#include "Obroty.h"
#include "UslugiProgramu.h"
#include "NagrywanaPowloka.h"
#include "CzytajXls.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// The cast is unchecked, so this may be used only in the handler that serves the contractors
// window. Handlers for the edit form or the turnover form cast to their own types instead.
TFrmKontrahenci& Okno(QDialog& d) { return static_cast<TFrmKontrahenci&>(d); }

// Column 0 is the name column, so the result is the list of contractor names in the order the grid
// shows them. Tests compare it to check filter and sort order together.
QStringList Wiersze(TFrmKontrahenci& o) { return KolumnaSiatki(o.dbgKontrahenci, 0); }

QString Biezacy(TFrmKontrahenci& o) { return BiezacyWSiatce(o.dbgKontrahenci, 0); }

void Zaznacz(TFrmKontrahenci& o, const QString& nazwa) { ZaznaczWSiatce(o.dbgKontrahenci, 0, nazwa); }

// Decodes the bytes as UTF-8, so literals with Polish letters must be stored in UTF-8. It also
// yields a QString where a bare literal would not do, as in conditional expressions and mixed
// lists.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one and
// each data row. A test queues handlers for the windows it expects, in opening order, then calls
// OtworzKontrahentow, which runs them. A click that opens a nested dialog returns once the next
// handler has dealt with it, so the lines after the click see the outcome. A failed QCOMPARE in a
// handler leaves just that handler, not the test.
class TestKontrahenci : public QObject {
    Q_OBJECT

    std::unique_ptr<Foldery> f_;
    // Stands in for opening files: the paths the program asks to open are read back from otwarte.
    // It is declared after f_, so plain member destruction also takes it down first.
    std::unique_ptr<PodstawionaPowloka> powloka_;

    // The first flag is DLUZNIK and the second WIERZYCIEL: Kowalski and Lublin have the first,
    // Alfa the second, Łódź both. That gives 4 rows unfiltered, 3 debtors and 2 creditors, the
    // counts the tests rely on. Codes and names are added out of order, so a sorted list can't
    // come from record order. It stays outside the slots, or Qt Test would run it as a test.
    void Typowi()
    {
        f_->Dodaj({{3, "Kowalski Sp. z o.o.", "Oddział", "Leśna 2", "5261040828", "", "", true, false},
                   {7, "Alfa", "", "Krótka 1", "", "", "", false, true, "P", "ABC123"},
                   {5, "Łódź Transport", "", "Piotrkowska 1", "", "", "!!! nie płaci", true, true},
                   {9, "Lublin Handel", "", "", "", "", "Uwaga", true, false}});
    }

private slots:
    // New folders for each test and data row, so records, logs and written files don't carry over
    // to the next one.
    void init()
    {
        f_ = std::make_unique<Foldery>();
        powloka_ = std::make_unique<PodstawionaPowloka>();
    }
    // Takes things down in the reverse order of init(), the shell before the folders.
    void cleanup()
    {
        powloka_.reset();
        f_.reset();
    }

    // Without a record there is nothing to edit, view, delete, search or sum up, so those commands
    // are off, while adding, the note and the export stay on. The pick button is hidden because
    // the window is opened with false as its second argument.
    void emptyTableDisablesRecordCommands()
    {
        PodstawioneKomunikaty k;
        // A handler that never ran, or that stopped at a failed check, would leave this false. The
        // test can't pass on the return value alone.
        bool sprawdzone = false;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            QCOMPARE(o.windowTitle(), QStringLiteral("Kontrahenci"));
            QCOMPARE(o.dbgKontrahenci->model()->rowCount(), 0);
            for (QPushButton* p : {o.bbtnPopraw, o.bbtnPokaz, o.bbtnUsun, o.bbtnSzukaj, o.bbtnObroty})
                QVERIFY2(!p->isEnabled(), qPrintable(p->objectName()));
            for (QAction* a : {o.miPopraw, o.miPokaz, o.miUsun, o.miObroty}) QVERIFY(!a->isEnabled());
            for (QPushButton* p : {o.bbtnNowy, o.bbtnNota, o.bbtnDoArkusza}) QVERIFY(p->isEnabled());
            QVERIFY(o.miNowy->isEnabled() && o.miNota->isEnabled());
            QVERIFY(!o.bbtnWybierz->isVisible());
            // Focus is demanded only when the window is active, since the window system of a test
            // run may not activate it.
            QVERIFY(o.edtSzukaj->hasFocus() || !o.isActiveWindow());
            sprawdzone = true;
            o.bbtnWyjscie->click();
        });
        QCOMPARE(OtworzKontrahentow(u'A', false), 0);
        QVERIFY(sprawdzone);
        QCOMPARE(k->okna(), QStringList{"FrmKontrahenci"});
    }

    // The letter decides the radio button and the number of columns. The reversal setting swaps
    // only the flag that is filtered on, so "W odwrócone" lists the three debtors yet keeps the
    // sellers' button and all 4 columns.
    void kindsSelectFilterAndColumns_data()
    {
        QTest::addColumn<QChar>("rodzaj");
        QTest::addColumn<bool>("odwroc");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QStringList>("wiersze");
        QTest::addColumn<int>("kolumn");
        const QString kow = S("Kowalski Sp. z o.o."), lodz = S("Łódź Transport");
        // All four names in index order, with "Lublin" before "Łódź" because Ł sorts as a letter
        // of its own after L.
        QTest::newRow("A") << QChar(u'A') << false << "rbWszystkich"
                           << QStringList{"Alfa", kow, "Lublin Handel", lodz} << 3;
        QTest::newRow("D") << QChar(u'D') << false << "rbOdbiorcow" << QStringList{kow, "Lublin Handel", lodz} << 3;
        QTest::newRow("W") << QChar(u'W') << false << "rbSprzedawcow" << QStringList{"Alfa", lodz} << 4;
        QTest::newRow("D odwrócone") << QChar(u'D') << true << "rbOdbiorcow" << QStringList{"Alfa", lodz} << 3;
        QTest::newRow("W odwrócone") << QChar(u'W') << true << "rbSprzedawcow"
                                     << QStringList{kow, "Lublin Handel", lodz} << 4;
    }
    // Checks the state the window opens in, then clicks the radio buttons to see that they lead to
    // the same filters.
    void kindsSelectFilterAndColumns()
    {
        QFETCH(QChar, rodzaj);
        QFETCH(bool, odwroc);
        QFETCH(QString, radio);
        QFETCH(QStringList, wiersze);
        QFETCH(int, kolumn);
        Typowi();
        // Set before the window is opened, because the very first filter already depends on it.
        Ustawienia.Wspolne.OdwrocKontrahentow = odwroc;
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            // The button is looked up by object name, so the names in the data rows must match
            // those in the form. A wrong name would give a null pointer here.
            QVERIFY(o.findChild<QRadioButton*>(radio)->isChecked());
            QCOMPARE(Wiersze(o), wiersze);
            QCOMPARE(o.dbgKontrahenci->model()->columnCount(), kolumn);
            QCOMPARE(o.dbgKontrahenci->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nazwa"));
            QCOMPARE(o.dbgKontrahenci->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Adres"));
            // Column 3, the remarks, exists just for the sellers' kind, so its header is asked for
            // only when 4 columns are expected.
            if (kolumn == 4)
                QCOMPARE(o.dbgKontrahenci->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Uwagi"));
            // the radio buttons set the same filters
            o.rbWszystkich->click();
            QCOMPARE(o.KryterFiltr, QString());
            QCOMPARE(Wiersze(o).size(), 4);
            o.rbOdbiorcow->click();
            // With the reversal on, the debtors' button filters on creditors: Alfa and Łódź, so 2
            // rows. Without it there are 3.
            QCOMPARE(o.KryterFiltr, odwroc ? FiltrWierzyciel : FiltrDluznik);
            QCOMPARE(Wiersze(o).size(), odwroc ? 2 : 3);
        });
        OtworzKontrahentow(rodzaj, false);
        QCOMPARE(k->pozostaleOdpowiedzi(), 0);
    }

    // The new record gets the highest code plus one: with 3 and 7 in the table it is 8, not the
    // free 4 and not a count of records. The window is opened for picking, so the code of the new
    // contractor also comes back as the result.
    void addTakesNextCodeAndPicksIt()
    {
        f_->Dodaj({{3, "Trzeci", "", "", "", "", "", true}, {7, "Siódmy", "", "", "", "", "", false, true}});
        Ustawienia.Wspolne.Platnosc = QStringLiteral("przelew");
        Ustawienia.Wspolne.Termin = 14;
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            QVERIFY(o.bbtnWybierz->isVisible() && o.bbtnWybierz->isDefault());
            QVERIFY(o.WyjscieEnterem);
            // Returns after the edit form, served by the second handler below, has closed. The
            // grid must already stand on the new record, or the pick button would hand back
            // another code.
            o.bbtnNowy->click();
            QCOMPARE(Biezacy(o), QStringLiteral("Nowa Firma"));
            QCOMPARE(o.BiezacyKod(), 8);
            o.bbtnWybierz->click();
        });
        k->ObsluzOkno([&](QDialog& d) {
            auto& e = static_cast<TFrmEditKontrahe&>(d);
            QCOMPARE(e.windowTitle(), QStringLiteral("Wprowadzanie/poprawianie danych kontrahenta"));
            // The form starts from the kind the window was opened with, here 'D', so the customer
            // box is ticked. Payment and term come from the settings made above.
            QVERIFY(e.cbOdbiorca->isChecked());
            QVERIFY(!e.cbSprzedawca->isChecked());
            QCOMPARE(e.Oddaj().Platnosc, QStringLiteral("przelew"));
            QCOMPARE(e.rxseTermin->value(), 14);
            QCOMPARE(e.edtNazwa1->text(), QString());
            e.edtNazwa1->setText(QStringLiteral("Nowa Firma"));
            // Twenty characters, more than the NIP field holds. The first 13, "DE12345678901", go
            // to NIP and the remaining 7, "2345678", to NIPCD.
            e.edtNIP->setText(QStringLiteral("DE123456789012345678"));
            e.bbtnOK->click();
        });
        QCOMPARE(OtworzKontrahentow(u'D', true), 8);

        // The table is opened again after the window has closed, so the checks read what was
        // stored and not what the grid held.
        xb::Tabela t = f_->Kontrahenci();
        // Moves to the record as well as testing that it exists; the field reads below depend on
        // this position.
        QVERIFY(Foldery::IdzDoKodu(t, 8));
        QCOMPARE(t.tekst("NAZWA1"), "Nowa Firma");
        QCOMPARE(t.tekst("NIP"), "DE12345678901");
        QCOMPARE(t.tekst("NIPCD"), "2345678");
        QVERIFY(t.logiczna("DLUZNIK") && !t.logiczna("WIERZYCIEL"));
        QCOMPARE(t.tekst("PLATNOSC"), "przelew");
        QCOMPARE(t.calkowita("TERMIN"), 14);
    }

    // Cancelling must leave no trace, not even an empty record. The record count of the table is
    // checked as well as the grid, because a filtered grid could hide a stray one.
    void addCancelledAddsNothing()
    {
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            // The window opens unfiltered, and the button clicked here changes the kind. The form
            // must then tick the seller box, so it follows the current choice and not the opening
            // letter.
            o.rbSprzedawcow->click();
            o.bbtnNowy->click();
            QCOMPARE(o.dbgKontrahenci->model()->rowCount(), 0);
        });
        k->ObsluzOkno([&](QDialog& d) {
            auto& e = static_cast<TFrmEditKontrahe&>(d);
            QVERIFY(!e.cbOdbiorca->isChecked() && e.cbSprzedawca->isChecked());
            e.edtNazwa1->setText(QStringLiteral("Nie zapisany"));
            e.bbtnAnuluj->click();
        });
        QCOMPARE(OtworzKontrahentow(u'A', false), 0);
        QCOMPARE(f_->Kontrahenci().liczbaRekordow(), 0u);
    }

    // Alfa carries an identifier of type P, which the form shows with a leading underscore and
    // doesn't let the user edit. Saving other fields must leave both type and number as they were,
    // without the underscore getting into the table.
    void editWritesBackButKeepsOtherKindOfIdentifier()
    {
        Typowi();
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            Zaznacz(o, "Alfa");
            o.bbtnPopraw->click();
            // The new name changes the record's place in the name index, yet the grid has to stay
            // on the same record.
            QCOMPARE(Biezacy(o), QStringLiteral("Alfa Beta"));
        });
        k->ObsluzOkno([&](QDialog& d) {
            auto& e = static_cast<TFrmEditKontrahe&>(d);
            QCOMPARE(e.edtNrDowodu->text(), QStringLiteral("_ABC123"));
            QVERIFY(e.edtNrDowodu->isReadOnly());
            e.edtNazwa1->setText(QStringLiteral("Alfa Beta"));
            // The split at 13 characters counts spaces and hyphens too: "PL 526-104-08" goes to
            // NIP and "-28" to NIPCD.
            e.edtNIP->setText(QStringLiteral("PL 526-104-08-28"));
            e.bbtnOK->click();
        });
        OtworzKontrahentow(u'A', false);
        xb::Tabela t = f_->Kontrahenci();
        QVERIFY(Foldery::IdzDoKodu(t, 7));
        QCOMPARE(t.tekst("NAZWA1"), "Alfa Beta");
        QCOMPARE(t.tekst("NIP"), "PL 526-104-08");
        QCOMPARE(t.tekst("NIPCD"), "-28");
        QCOMPARE(t.tekst("TYP_IDENTY"), "P");
        QCOMPARE(t.tekst("IDENTYFIKA"), "ABC123");
        // The handler never touches this field, so its content must survive the write-back
        // unchanged.
        QCOMPARE(t.tekst("FILTR"), "zostaje");
    }

    // In view mode even OK must not save. The whole table file is compared byte for byte, which
    // would also show a rewrite that leaves the visible fields alike.
    void viewShowsButStoresNothing()
    {
        Typowi();
        const std::string przed = Bajty(f_->dane / "kontrah.dbf");
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            Zaznacz(o, "Alfa");
            o.bbtnPokaz->click();
        });
        k->ObsluzOkno([&](QDialog& d) {
            auto& e = static_cast<TFrmEditKontrahe&>(d);
            QCOMPARE(e.windowTitle(), QStringLiteral("Przeglądanie danych kontrahenta"));
            QCOMPARE(e.edtNazwa1->text(), QStringLiteral("Alfa"));
            QVERIFY(e.edtNazwa1->isReadOnly());
            // Read-only stops the user's typing but not setText, so the form really holds a
            // changed name when OK is clicked.
            e.edtNazwa1->setText(QStringLiteral("zmiana"));
            e.bbtnOK->click();
        });
        OtworzKontrahentow(u'A', false);
        QCOMPARE(k->okna(), (QStringList{"FrmKontrahenci", "FrmEditKontrahe"}));
        QVERIFY(Bajty(f_->dane / "kontrah.dbf") == przed);
    }

    // Answers are used in the order queued: the button gets No and changes nothing, the menu
    // command gets Yes and deletes. The grid then moves to the next name, Kowalski.
    void deleteAsksThenLogsAndHides()
    {
        Typowi();
        PodstawioneKomunikaty k;
        k->Odpowiedz(WynikNie);
        k->Odpowiedz(WynikTak);
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            Zaznacz(o, "Alfa");
            o.bbtnUsun->click();
            QCOMPARE(Wiersze(o).size(), 4);
            o.miUsun->trigger();
            QCOMPARE(Wiersze(o), (QStringList{S("Kowalski Sp. z o.o."), "Lublin Handel", S("Łódź Transport")}));
            QCOMPARE(Biezacy(o), S("Kowalski Sp. z o.o."));
        });
        OtworzKontrahentow(u'A', false);
        QCOMPARE(k->wywolania().size(), 2);
        // Button and menu must ask the same question, with No as the default so that a stray Enter
        // deletes nothing.
        for (const auto& w : k->wywolania()) {
            QCOMPARE(w.tekst, QStringLiteral("Czy chcesz usunąć zaznaczonego kontrahenta ?"));
            QCOMPARE(w.tytul, QStringLiteral("Usuwanie !"));
            QCOMPARE(w.flagi, FlagiPytaniaDomyslnieNie);
        }
        // One entry for two questions: the refused deletion is not logged.
        QCOMPARE(WpisyLogu(), QStringList{QStringLiteral("|Usunięto kontrahenta:|Alfa")});
        xb::Tabela t = f_->Kontrahenci();
        // The deleted record can't be found by its code any more, though the count below still
        // includes it.
        QVERIFY(!Foldery::IdzDoKodu(t, 7));
        QCOMPARE(t.liczbaRekordow(), 4u);  // hidden, not packed
    }

    // Delete is answered No, so the record stays and the Insert key is tried on an unchanged grid.
    // The edit form it opens is closed by Cancel.
    void insertAndDeleteKeysOnTheGrid()
    {
        Typowi();
        PodstawioneKomunikaty k;
        k->Odpowiedz(WynikNie);
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            // shortcuts work in the active window only
            QApplication::setActiveWindow(&o);
            o.dbgKontrahenci->setFocus();
            QTest::keyClick(o.dbgKontrahenci, Qt::Key_Delete);
            QCOMPARE(k->wywolania().size(), 1);
            QTest::keyClick(o.dbgKontrahenci, Qt::Key_Insert);
        });
        k->KliknijWOknie(QStringLiteral("bbtnAnuluj"));
        OtworzKontrahentow(u'A', false);
        QCOMPARE(k->okna(), (QStringList{"FrmKontrahenci", "FrmEditKontrahe"}));
        QCOMPARE(k->wywolania()[0].tytul, QStringLiteral("Usuwanie !"));
    }

    // Names are compared letter by letter in index order. "kow" stops at the first match,
    // Kowalczyk, while "kowals" passes it, because c comes before s, and reaches Kowalski.
    void quickSearchLowerCasesAndSeeksTheNameIndex_data()
    {
        QTest::addColumn<QString>("wpisane");
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("wiersz");
        QTest::newRow("kow") << "KOW" << "kow" << "Kowalczyk";
        QTest::newRow("kowals") << "Kowals" << "kowals" << S("Kowalski Sp. z o.o.");
        // Ł is not treated as L: typing it skips Lublin, and the plain "l" below finds Lublin and
        // not Łódź.
        QTest::newRow("Ł po L") << S("Ł") << S("ł") << S("Łódź Transport");
        QTest::newRow("l") << "l" << "l" << "Lublin Handel";
        // no name begins so: the next name in order
        QTest::newRow("km") << "km" << "km" << "Kowalczyk";
    }
    void quickSearchLowerCasesAndSeeksTheNameIndex()
    {
        QFETCH(QString, wpisane);
        QFETCH(QString, pole);
        QFETCH(QString, wiersz);
        Typowi();
        // A second name beginning with "Kowal", needed to tell the short search from the longer
        // one.
        f_->Dodaj({{11, "Kowalczyk", "", "", "", "", "", true}});
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            Wpisz(o.edtSzukaj, wpisane);
            // The field itself shows the lower-cased text; it is not just lowered for the search.
            QCOMPARE(o.edtSzukaj->text(), pole);
            QCOMPARE(Biezacy(o), wiersz);
        });
        OtworzKontrahentow(u'A', false);
    }

    // The mark covers the whole row, so each column is checked. Other rows must return no colour
    // at all, which leaves them to the view's own palette.
    void remarksWithThreeExclamationsAreRedAndBold()
    {
        Typowi();
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            auto* m = o.dbgKontrahenci->model();
            for (int i = 0; i < m->rowCount(); ++i) {
                const bool oznaczony = m->index(i, 0).data().toString() == S("Łódź Transport");
                for (int c = 0; c < m->columnCount(); ++c) {
                    const QVariant kolor = m->index(i, c).data(Qt::ForegroundRole);
                    QCOMPARE(kolor.isValid(), oznaczony);
                    if (oznaczony) {
                        QCOMPARE(kolor.value<QBrush>().color(), QColor(255, 0, 0));
                        QVERIFY(m->index(i, c).data(Qt::FontRole).value<QFont>().bold());
                    }
                }
            }
        });
        // Opened for sellers, so the remarks column that causes the mark is among those checked.
        OtworzKontrahentow(u'W', false);
    }

    // Yes starts from the first contractor in name order, Alfa, and No from the selected one,
    // Lublin.
    void exactSearchStartsAtFirstOrCurrent_data()
    {
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<QString>("odKogo");
        QTest::newRow("od początku") << WynikTak << "Alfa";
        QTest::newRow("od bieżącego") << WynikNie << "Lublin Handel";
    }
    void exactSearchStartsAtFirstOrCurrent()
    {
        QFETCH(int, odpowiedz);
        QFETCH(QString, odKogo);
        Typowi();
        QString start;
        Uslugi uslugi;
        // Stands in for the search dialog. It notes the record it was started on, then moves one
        // on and reports a hit, so the grid must follow the table: from Alfa to Kowalski, from
        // Lublin to Łódź.
        uslugi.SzukajKontrahenta = ([&](xb::Tabela& t) {
            start = QString::fromStdString(t.tekst("NAZWA1"));
            // found: the next record
            t.nastepny();
            return true;
        });
        PodstawioneKomunikaty k;
        k->Odpowiedz(odpowiedz);
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            Zaznacz(o, "Lublin Handel");
            o.bbtnSzukaj->click();
            QCOMPARE(Biezacy(o), odpowiedz == WynikTak ? S("Kowalski Sp. z o.o.") : S("Łódź Transport"));
            QVERIFY(o.dbgKontrahenci->hasFocus() || !o.isActiveWindow());
        });
        OtworzKontrahentow(u'A', false, nullptr, uslugi);
        QCOMPARE(start, odKogo);
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst,
                 S("Czy chcesz rozpocząć przeszukiwanie od pierwszego kontrahenta (TAK),\r\nczy od tego na którym się "
                   "znajdujesz (NIE) ?\r\n\r\nCzy ustawić się na początku ?"));
        QCOMPARE(k->wywolania()[0].tytul, QStringLiteral("Opcje wyszukiwania"));
        QCOMPARE(k->wywolania()[0].flagi, FlagiPytaniaDomyslnieNie);
    }

    // The program's own context: "Nota korygująca" opens the note, never a
    // box saying it is not there yet.
    void correctionNoteThroughTheProgramsContext()
    {
        Typowi();
        UslugiProgramu u;
        u.Podlacz();
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            Zaznacz(o, S("Kowalski Sp. z o.o."));
            o.miNota->trigger();
        });
        OtworzKontrahentow(u'A', false, nullptr, u.uslugi());
        // The note window gets no handler of its own; that it opened, and after the contractors
        // window, is what counts here.
        QCOMPARE(k->okna(), (QStringList{QStringLiteral("FrmKontrahenci"), QStringLiteral("frmNotaKorygujaca")}));
        for (const auto& w : k->wywolania()) QVERIFY2(!w.tekst.contains(QStringLiteral("jeszcze")), qPrintable(w.tekst));
    }

    // Both texts are fields each closed by '#', and empty fields keep their mark. The seller has
    // just a name and a NIP, so three empty fields lie between them: "Moja####5261040828#".
    void correctionNoteGetsSellerAndContractor()
    {
        Typowi();
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Moja");
        Ustawienia.Sprzedawca.NIPSprzedawcy = QStringLiteral("5261040828");
        QStringList teksty;
        Uslugi uslugi;
        uslugi.NotaKorygujaca = [&](const QString& s, const QString& k) { teksty << s << k; };
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            Zaznacz(o, S("Kowalski Sp. z o.o."));
            o.miNota->trigger();
        });
        OtworzKontrahentow(u'A', false, nullptr, uslugi);
        QCOMPARE(teksty, (QStringList{"Moja####5261040828#", S("Kowalski Sp. z o.o.#Oddział#Leśna 2#5261040828#")}));
    }

    // The register for 2024 is the file with 24 in its name. The statement is compared byte for
    // byte with a stored pattern, so encoding and line ends count too.
    void turnoverStatementWrittenAndOpened()
    {
        Typowi();
        f_->Rejestr("N_reje24.dbf", RejestrWzorcowy);
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            Zaznacz(o, S("Kowalski Sp. z o.o."));
            o.bbtnObroty->click();
        });
        k->ObsluzOkno([&](QDialog& d) {
            auto& r = static_cast<TfrmObroty&>(d);
            QCOMPARE(r.windowTitle(), QStringLiteral("Zestawienie obrotów"));
            QCOMPARE(r.lblNazwa->text(), S("Kowalski Sp. z o.o."));
            QCOMPARE(r.rxseRok->value(), QDate::currentDate().year());
            QCOMPARE(r.rxseRok->minimum(), 2000);
            QCOMPARE(r.rxseRok->maximum(), 2099);
            // The form starts at the current year, and the test register is for 2024, so the year
            // is set explicitly to keep the result independent of the date of the run.
            r.rxseRok->setValue(2024);
            QVERIFY(r.grab().save(SciezkaZrzutu(QStringLiteral("obroty.png"))));
            r.bbtnOK->click();
        });
        OtworzKontrahentow(u'A', false);
        QCOMPARE(k->wywolania().size(), 0);
        const fs::path plik = f_->roboczy / "ZestObr.txt";
        QVERIFY(Bajty(plik) == Bajty(fs::path(KONTRAHENCI_WZORCE) / "ZestObr.txt"));
        QCOMPARE(powloka_->otwarte, QStringList{Q(plik)});
        // the register's index was missing and was rebuilt first
        QVERIFY(fs::exists(f_->dane / "N_reje24.nsx"));
        QVERIFY(WpisyLogu().contains(QStringLiteral("|Indeksowanie pliku rejestru|") + Q(f_->dane / "N_reje24") +
                                     QStringLiteral(".nsx")));
    }

    // A statement that cannot be written is told in the user's words, naming
    // the file (here a folder stands in its place); nothing is opened.
    void turnoverStatementThatCannotBeWrittenIsToldInPolish()
    {
        Typowi();
        f_->Rejestr("N_reje24.dbf", RejestrWzorcowy);
        // A folder under the statement's name makes opening it for writing fail.
        fs::create_directory(f_->roboczy / "ZestObr.txt");
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            Zaznacz(Okno(d), S("Kowalski Sp. z o.o."));
            Okno(d).bbtnObroty->click();
        });
        k->ObsluzOkno([&](QDialog& d) {
            auto& r = static_cast<TfrmObroty&>(d);
            r.rxseRok->setValue(2024);
            r.bbtnOK->click();
        });
        OtworzKontrahentow(u'A', false);
        QCOMPARE(k->wywolania().size(), 1);
        // The system's part of the message depends on platform and locale, so it is built with
        // strerror here too and not written out.
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Nie można zapisać pliku ") + Q(f_->roboczy / "ZestObr.txt")
                                              + QStringLiteral(": to jest folder, nie plik (")
                                              + QString::fromLocal8Bit(std::strerror(EISDIR)) + u')');
        QCOMPARE(k->wywolania()[0].tytul, TytulBledu);
        QCOMPARE(powloka_->otwarte, QStringList());
    }

    // Only the 2024 register is put in place, so 2023 has no turnover at all, while in 2024 the
    // register exists but holds nothing for Alfa. Year 0 stands for cancelling the form, and its
    // empty text means that no box is expected.
    void turnoverStatementTellsWhenThereIsNothing_data()
    {
        QTest::addColumn<int>("rok");
        QTest::addColumn<QString>("kontrahent");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("brak roku") << 2023 << S("Kowalski Sp. z o.o.") << "Brak obrotów w roku 2023.";
        QTest::newRow("brak dokumentów") << 2024 << "Alfa" << "Nie znaleziono dokumentów kontrahenta w roku 2024.";
        QTest::newRow("anulowane") << 0 << "Alfa" << QString();
    }
    void turnoverStatementTellsWhenThereIsNothing()
    {
        QFETCH(int, rok);
        QFETCH(QString, kontrahent);
        QFETCH(QString, tekst);
        Typowi();
        f_->Rejestr("N_reje24.dbf", RejestrWzorcowy);
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            Zaznacz(o, kontrahent);
            o.miObroty->trigger();
        });
        k->ObsluzOkno([&](QDialog& d) {
            auto& r = static_cast<TfrmObroty&>(d);
            r.rxseRok->setValue(rok);
            (rok ? r.bbtnOK : r.bbtnAnuluj)->click();
        });
        OtworzKontrahentow(u'A', false);
        QCOMPARE(powloka_->otwarte, QStringList());
        // Cancelling must stay silent and must not leave a statement file behind.
        if (tekst.isEmpty()) {
            QCOMPARE(k->wywolania().size(), 0);
            QVERIFY(!fs::exists(f_->roboczy / "ZestObr.txt"));
            return;
        }
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, tekst);
        QCOMPARE(k->wywolania()[0].tytul, QStringLiteral("Brak danych"));
        QCOMPARE(OpiszFlagi(k->wywolania()[0].flagi).przyciski, QList<int>{WynikOK});
    }

    // The first click is answered No and must write nothing, the second Yes. The window is opened
    // for debtors, so the sheet has to hold the three filtered rows and not Alfa.
    void exportAsksWritesAndOpens()
    {
        Typowi();
        PodstawioneKomunikaty k;
        k->Odpowiedz(WynikNie);
        k->Odpowiedz(WynikTak);
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            Zaznacz(o, "Lublin Handel");
            o.bbtnDoArkusza->click();
            QVERIFY(!fs::exists(f_->roboczy / "eksport.xls"));
            o.bbtnDoArkusza->click();
            // Going through the records for the export must not move the user's selection.
            QCOMPARE(Biezacy(o), QStringLiteral("Lublin Handel"));
        });
        OtworzKontrahentow(u'D', false);
        QCOMPARE(k->wywolania().size(), 2);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Czy wykonać eksport do arkusza kalkulacyjnego ?"));
        QCOMPARE(k->wywolania()[0].flagi, FlagiPytaniaDomyslnieNie);
        const fs::path plik = f_->roboczy / "eksport.xls";
        QCOMPARE(powloka_->otwarte, QStringList{Q(plik)});
        const QJsonObject a = CzytajXls(plik)["arkusze"].toArray()[0].toObject();
        QStringList nazwy;
        // Contractors start at row index 2. Column 1 joins both name fields with a space, as in
        // "Kowalski Sp. z o.o. Oddział", and adds no trailing space when the second is empty.
        for (int w = 2; w < a["wierszy"].toInt(); ++w) nazwy << KomorkaXls(a, w, 1)["wartosc"].toString();
        QCOMPARE(nazwy, (QStringList{S("Kowalski Sp. z o.o. Oddział"), "Lublin Handel", S("Łódź Transport")}));
    }

    // A folder in place of the sheet makes the save fail. The boxes are then the question followed
    // by the error, and nothing is opened.
    void exportSaveFailureIsReported()
    {
        Typowi();
        fs::create_directory(f_->roboczy / "eksport.xls");
        PodstawioneKomunikaty k;
        k->Odpowiedz(WynikTak);
        k->ObsluzOkno([&](QDialog& d) { Okno(d).bbtnDoArkusza->click(); });
        OtworzKontrahentow(u'A', false);
        QCOMPARE(k->wywolania().size(), 2);
        QCOMPARE(k->wywolania()[1].tekst,
                 S("Proszę zamknąć poprzedni arkusz eksportu lub zapisać go pod inną nazwą."));
        QCOMPARE(k->wywolania()[1].tytul, TytulBledu);
        QCOMPARE(powloka_->otwarte, QStringList());
    }

    // Double-clicking Łódź closes the window and returns its code, 5, only in pick mode. Otherwise
    // the window stays open and the result is 0.
    void pickByDoubleClickOnlyInPickMode()
    {
        Typowi();
        for (const bool wybor : {false, true}) {
            PodstawioneKomunikaty k;
            k->ObsluzOkno([&](QDialog& d) {
                TFrmKontrahenci& o = Okno(d);
                const QStringList w = Wiersze(o);
                const QModelIndex i = o.dbgKontrahenci->model()->index(int(w.indexOf(S("Łódź Transport"))), 0);
                o.dbgKontrahenci->setCurrentIndex(i);
                // visualRect gives viewport coordinates, so the mouse events below go to the
                // viewport and not to the view.
                const QPoint p = o.dbgKontrahenci->visualRect(i).center();
                // the view wants the press that starts a double click
                QTest::mousePress(o.dbgKontrahenci->viewport(), Qt::LeftButton, {}, p);
                QTest::mouseDClick(o.dbgKontrahenci->viewport(), Qt::LeftButton, {}, p);
                QCOMPARE(o.isVisible(), !wybor);
            });
            QCOMPARE(OtworzKontrahentow(u'W', wybor), wybor ? 5 : 0);
        }
    }

    // With the table file gone the user gets one error box, the window never opens, and the result
    // is 0 as when nothing is picked.
    void missingTableIsReported()
    {
        fs::remove(f_->dane / "kontrah.dbf");
        PodstawioneKomunikaty k;
        QCOMPARE(OtworzKontrahentow(u'A', false), 0);
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tytul, TytulBledu);
        QVERIFY(k->okna().isEmpty());
    }

    // Saves pictures of both layouts. The added Kowalczyk has both flags, so it appears in the
    // full list and in the sellers' view.
    void screenshot()
    {
        Typowi();
        f_->Dodaj({{11, "Kowalczyk", "Usługi Remontowe", "Długa 15/3, 31-147 Kraków", "", "", "", true, true}});
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            Zaznacz(o, "Kowalczyk");
            QVERIFY(o.grab().save(SciezkaZrzutu(QStringLiteral("kontrahenci.png"))));
        });
        OtworzKontrahentow(u'A', true);
        // the sellers' view with its remarks column
        k->ObsluzOkno([&](QDialog& d) {
            TFrmKontrahenci& o = Okno(d);
            // Lets pending layout and resize events run first, or the column widths below could be
            // measured too early.
            QCoreApplication::processEvents();
            // the remarks column shows whole, without scrolling sideways
            const QHeaderView* h = o.dbgKontrahenci->horizontalHeader();
            QVERIFY(!o.dbgKontrahenci->isColumnHidden(3));
            QVERIFY(h->sectionSize(3) >= h->fontMetrics().horizontalAdvance(QStringLiteral("Uwagi")));
            QVERIFY(h->sectionViewportPosition(3) + h->sectionSize(3) <= o.dbgKontrahenci->viewport()->width());
            QCOMPARE(o.dbgKontrahenci->horizontalScrollBar()->maximum(), 0);
            QVERIFY(o.grab().save(SciezkaZrzutu(QStringLiteral("kontrahenci-sprzedawcy.png"))));
        });
        OtworzKontrahentow(u'W', false);
    }
};

// Provides main() with an application object and runs the slots. The .moc file has to be included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestKontrahenci)
#include "tst_kontrahenci.moc"
