// The small side dialogs through their entry routines, with scripted boxes
// and dialogs: pick list, promotion fund, payer, record search, the feed
// message and the text-printer settings.
#include "Kontrahenci.h"
#include "Kontrolki.h"
#include "Zrzuty.h"

#include "DanePlatnika.h"
#include "Fundusze.h"
#include "Komunikaty.h"
#include "Kontrahe.h"
#include "ListaWyboru.h"
#include "NagrywaneKomunikaty.h"
#include "OknaBoczne.h"
#include "OknaDodatkowe.h"
#include "PoleLiczbowe.h"
#include "NagrywanaPowloka.h"
#include "Szukaj.h"
#include "Uslugi.h"
#include "UslugiProgramu.h"
#include "Ustaw.h"
#include "Wersja.h"
#include "WyswietlKomunikat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextBrowser>
#include <QtTest>

using tessavo::Money;

namespace {

// Decodes the literal as UTF-8, so that Polish letters in expected texts compare as characters and
// not as bytes.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
// The parse result is dereferenced without a check, so only well-formed amounts may be passed. The
// callers write them with a decimal point ("0.1"), while the texts typed into the boxes use a
// comma.
Money M(const char* kwota) { return *Money::parse(kwota); }

// Writes the bytes exactly as given: binary mode keeps CR LF and single-byte letters as the test
// spelled them. The stream is a temporary that closes at the end of its statement, so the file is
// complete before a dialog reads it.
void Zapisz(const fs::path& p, const QByteArray& bajty)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bajty.constData(), bajty.size());
}

// A picture of the dialog as it opens, to be looked at.
void Zrzut(QWidget& okno, const QString& nazwa)
{
    okno.show();
    // A failed QVERIFY returns from this helper only. The test is marked as failed, but the caller
    // still runs on and can close its dialog.
    QVERIFY(okno.grab().save(SciezkaZrzutu(nazwa), "PNG"));
}

QStringList Linie(const QListWidget* l)
{
    QStringList w;
    for (int i = 0; i < l->count(); ++i) w << l->item(i)->text();
    return w;
}

// Qt keeps the current row and the selection apart: a row can be current without being selected.
// The row number is given only when both hold, otherwise -1.
int Zaznaczony(const QListWidget* l)
{
    const QListWidgetItem* p = l->currentItem();
    return p && p->isSelected() ? l->currentRow() : -1;
}

}  // namespace

// Each test queues its handlers and box answers first and calls the entry routine after that,
// because the routine comes back only once its dialog is closed. The handler plays the user and
// must end with the click that closes the window; what the routine returned and which boxes
// appeared are checked afterwards.
class TestDialogowBocznych : public QObject {
    Q_OBJECT

    std::unique_ptr<Foldery> f_;
    // Collects in otwarte the addresses the dialogs ask to open, which the feed message test
    // compares.
    std::unique_ptr<PodstawionaPowloka> powloka_;

    // Only the path: the file exists in a test only after Zapisz has written it, and
    // pickListMissingFile relies on its absence.
    fs::path Lista() const { return f_->program / "lista.txt"; }

private slots:
    // QtTest calls this before every test function and again before every data row, so a file
    // written for one row is not there for the next.
    void init()
    {
        f_ = std::make_unique<Foldery>();
        powloka_ = std::make_unique<PodstawionaPowloka>();
        // The last searched text is a global that outlives the dialogs. Without this, the text
        // left by one search test would be the starting text of another.
        SzukanyTekst.clear();
    }
    // Runs also after a failed test. The two are released in the reverse order of their creation
    // in init.
    void cleanup()
    {
        powloka_.reset();
        f_.reset();
    }

    // ---- Pick list ---------------------------------------------------------

    void pickListValue_data()
    {
        QTest::addColumn<QByteArray>("plik");
        QTest::addColumn<int>("wiersz");
        QTest::addColumn<bool>("dwuklik");
        QTest::addColumn<QString>("wartosc");
        // Three lines in code page 1250: one with a code, one with no colon, one with two colons.
        // The d of the third is written as \x64 because a hex escape takes in every hex digit
        // after it, so a plain d would be read as part of \xF3.
        const QByteArray cp = "K_19: sprzeda\xBF 23%\r\nbez dwukropka\r\n\xA3\xF3\x64\x9F:a:b\r\n";
        QTest::newRow("code before the colon") << cp << 0 << false << "K_19";
        // The line can be chosen, but its code is empty, which compares equal to the result of
        // closing the list without a choice.
        QTest::newRow("no colon: empty") << cp << 1 << false << "";
        // The cut is at the first colon: the line ending in ":a:b" gives the bare name, not the
        // name with ":a".
        QTest::newRow("first colon, Polish letters") << cp << 2 << false << S("Łódź");
        QTest::newRow("double click") << cp << 0 << true << "K_19";
        // The byte order mark switches the reading to UTF-8 and must not become part of the code.
        // The line also ends in a bare LF, which has to work like CR LF.
        QTest::newRow("UTF-8 after a BOM") << QByteArray("\xEF\xBB\xBF" "\xC5\x81\xC3\xB3\x64\xC5\xBA: x\n") << 0
                                           << false << S("Łódź");
    }
    void pickListValue()
    {
        QFETCH(QByteArray, plik);
        QFETCH(int, wiersz);
        QFETCH(bool, dwuklik);
        QFETCH(QString, wartosc);
        // The file has to be in place before WybierzZListy is called further down.
        Zapisz(Lista(), plik);
        PodstawioneKomunikaty k;
        // A check that fails in here leaves the handler only, skipping the closing click that
        // comes after it; the checks after the entry routine belong to the test function itself.
        k->ObsluzOkno([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), S(" Wskaż kod"));
            QCOMPARE(d.size(), QSize(640, 420));
            auto* l = Kontrolka<QListWidget>(d, "lbLista");
            // The list opens with nothing selected, so the user can press the choose button
            // without a row. pickListWithoutSelectionStaysOpen covers that case.
            QCOMPARE(Zaznaczony(l), -1);
            l->setCurrentRow(wiersz);
            // The handler runs for each data row; taking the picture in one of them keeps the
            // others from overwriting the file with a different selection.
            if (QByteArray(QTest::currentDataTag()) == "code before the colon") Zrzut(d, "lista_wyboru.png");
            // The signal is emitted directly, which tests the reaction to a double click without
            // depending on where the row lies on the screen.
            if (dwuklik)
                emit l->itemDoubleClicked(l->item(wiersz));
            else
                Kontrolka<QPushButton>(d, "bbtnWybierz")->click();
        });
        QCOMPARE(WybierzZListy(S(" Wskaż kod"), Q(Lista()), 640, 420), wartosc);
        QCOMPARE(k->wywolania().size(), 0);
    }

    void pickListWithoutSelectionStaysOpen()
    {
        Zapisz(Lista(), "A: a\r\n");
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            Kontrolka<QPushButton>(d, "bbtnWybierz")->click();
            QVERIFY(!d.isHidden() || d.result() == 0);
            // 0 is QDialog::Rejected and also what result() holds before anything closes the
            // dialog, so this shows that the choose button did not accept it.
            QCOMPARE(d.result(), 0);
            // The dialog is still running after the refused choice, and WybierzZListy returns only
            // when it is closed.
            Kontrolka<QPushButton>(d, "bbtnZamknij")->click();
        });
        QCOMPARE(WybierzZListy("t", Q(Lista()), 300, 200), QString());
        // The one message comes from the choose button; leaving through the close button adds
        // none.
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, S("Nie został zaznaczony żaden wiersz do wyboru."));
        QCOMPARE(k->wywolania()[0].tytul, TytulBledu);
    }

    void pickListMissingFile()
    {
        PodstawioneKomunikaty k;
        // No file was written in this test, so the reading fails before there is anything to list.
        QCOMPARE(WybierzZListy("t", Q(Lista()), 300, 200), QString());
        // No window opens at all: the message with the full path is the only thing the user sees.
        QCOMPARE(k->okna(), QStringList());
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, "Brak pliku " + Q(Lista()));
        // through the side windows of an empty context: the same dialog
        QCOMPARE(OknaDodatkoweProgramu(UslugiPuste()).WybierzZListy("t", Q(Lista()), 300, 200), QString());
        // The record of calls is not cleared between the two attempts, so the second one brings
        // the count from 1 to 2.
        QCOMPARE(k->wywolania().size(), 2);
    }

    void pickListSearch_data()
    {
        QTest::addColumn<QStringList>("linie");
        QTest::addColumn<int>("od");
        QTest::addColumn<QString>("fraza");
        QTest::addColumn<int>("wynik");
        // Two lines contain "beta" in different case, rows 1 and 3, so the rows below can tell
        // where a search began from where it ended.
        const QStringList l = {"A1: alfa", "B2: Beta", "C3: gamma", "D4: BETA bis", "E5: koniec"};
        QTest::newRow("none selected: from the first") << l << -1 << "beta" << 1;
        // Row 1 is selected, so the search looks at row 2 ("C3: gamma"), then at row 3 ("D4: BETA
        // bis"), and stops there.
        QTest::newRow("from the line after the selected") << l << 1 << "beta" << 3;
        // Only row 4 lies after row 3 and it does not match. The search does not wrap round to row
        // 1; it ends on the last line, as any failed search does.
        QTest::newRow("the selected itself is skipped") << l << 3 << "beta" << 4;
        // After the last row there is nothing left to look at, so the search starts over from row
        // 0 and finds row 1. This is the one case in which it goes back to the top.
        QTest::newRow("last selected: from the first") << l << 4 << "beta" << 1;
        // A miss gives the last index, here 5 - 1 = 4, and not -1. A caller cannot tell a miss
        // from a match on the last line by the number alone.
        QTest::newRow("not found: the last line") << l << 0 << "zeta" << 4;
        QTest::newRow("Polish letters, any case") << QStringList{"a", "Żółw", "c"} << -1 << S("ŻÓŁ") << 1;
        // With no lines there is no last one to end on, so this is where -1 comes back.
        QTest::newRow("empty list: nothing") << QStringList{} << -1 << "x" << -1;
    }
    void pickListSearch()
    {
        QFETCH(QStringList, linie);
        QFETCH(int, od);
        QFETCH(QString, fraza);
        QFETCH(int, wynik);
        // The bare search is checked first; the window below must then give the same row for the
        // same data.
        QCOMPARE(SzukajWLiscie(linie, od, fraza), wynik);

        // the same through the window, the phrase typed in its box
        TfrmListaWyboru f(linie);
        // Row -1 means that nothing is selected, which is how the window starts, so nothing needs
        // to be set.
        if (od >= 0) f.lbLista->setCurrentRow(od);
        PodstawioneKomunikaty k;
        // The phrase box is opened by bbtnSzukajClick and blocks it, so the handler that types and
        // accepts is queued before the call.
        k->ObsluzOkno([&](QDialog& d) {
            auto& p = static_cast<QInputDialog&>(d);
            QCOMPARE(p.windowTitle(), S("Szukaj pozycję"));
            QCOMPARE(p.labelText(), S("Wpisz szukaną frazę"));
            p.setTextValue(fraza);
            p.accept();
        });
        f.bbtnSzukajClick();
        // For the empty list the result is -1 and the selection must stay as it was, which is od.
        QCOMPARE(Zaznaczony(f.lbLista), wynik >= 0 ? wynik : od);
        // Searching moves the selection only; the lines are neither filtered nor reordered.
        QCOMPARE(Linie(f.lbLista), linie);
    }

    void pickListSearchKeepsPhraseAndCancelStops()
    {
        // "X" matches rows 0 and 2 whatever the case, which gives two steps to follow, with row 3
        // left over as the place where a failed search would end.
        TfrmListaWyboru f({"a x", "b", "c x", "d"});
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& d) {
            static_cast<QInputDialog&>(d).setTextValue("X");
            static_cast<QInputDialog&>(d).accept();
        });
        f.bbtnSzukajClick();
        QCOMPARE(Zaznaczony(f.lbLista), 0);
        // the box offers the phrase again; accepted as it stands: the next match
        k->ObsluzOkno([](QDialog& d) {
            QCOMPARE(static_cast<QInputDialog&>(d).textValue(), QStringLiteral("X"));
            static_cast<QInputDialog&>(d).accept();
        });
        f.bbtnSzukajClick();
        // The second search began after row 0, passed "b" and stopped at "c x".
        QCOMPARE(Zaznaczony(f.lbLista), 2);
        // cancelled: the search does not run
        k->ObsluzOkno([](QDialog& d) { static_cast<QInputDialog&>(d).reject(); });
        f.bbtnSzukajClick();
        // Had the search run, it would have looked at row 3 only, found no match and ended there
        // as on the last line. Staying on row 2 shows that Cancel stopped it.
        QCOMPARE(Zaznaczony(f.lbLista), 2);
        // no editing commands on the list
        for (const char* n : {"Nowy", "Popraw", "Usuń", "Edycja listy"})
            for (QPushButton* p : f.findChildren<QPushButton*>()) QVERIFY(p->text() != S(n));
    }

    // ---- Promotion fund ----------------------------------------------------

    void fund_data()
    {
        // nazwa and procent are what the user enters, with a decimal comma. procentPo is what the
        // caller holds afterwards, with a decimal point because it goes through M.
        QTest::addColumn<bool>("plik");
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<QString>("procent");
        QTest::addColumn<bool>("wynik");
        QTest::addColumn<QString>("procentPo");
        QTest::addColumn<int>("bledy");
        QTest::newRow("from the list") << true << S("Fundusz Promocji Mleka") << "0,1" << true << "0.1" << 0;
        QTest::newRow("typed") << true << S("Własny fundusz") << "2,5" << true << "2.5" << 0;
        // A missing list file is no error: the box is just empty and the name can still be typed.
        QTest::newRow("no file: typed") << false << S("Inny") << "0,1" << true << "0.1" << 0;
        // Both ends of the range, 0 and 100, are accepted.
        QTest::newRow("zero") << true << S("Fundusz Promocji Ryb") << "0" << true << "0" << 0;
        QTest::newRow("a hundred") << true << S("Fundusz Promocji Ryb") << "100" << true << "100" << 0;
        QTest::newRow("four decimals") << true << S("Fundusz Promocji Ryb") << "0,1234" << true << "0.1234" << 0;
        // The percentage is kept to four decimals. In 12.34567 the fifth digit is 7, so it becomes
        // 12.3457; the next row ends in 4 and goes down to 12.3456.
        QTest::newRow("five decimals, rounded up") << true << S("Fundusz Promocji Ryb") << "12,34567" << true
                                                   << "12.3457" << 0;
        QTest::newRow("five decimals, rounded down") << true << S("Fundusz Promocji Ryb") << "12,34564" << true
                                                     << "12.3456" << 0;
        // The fifth decimal is a 5, so 99.99995 carries all the way up to 100, which is still
        // within the range.
        QTest::newRow("a half, rounded up") << true << S("Fundusz Promocji Ryb") << "99,99995" << true << "100" << 0;
        // A refused value leaves the caller's 0.1 untouched, which is why the expected percentage
        // differs from the typed one.
        QTest::newRow("above a hundred") << true << S("Fundusz Promocji Ryb") << "100,5" << false << "0.1" << 1;
        QTest::newRow("negative") << true << S("Fundusz Promocji Ryb") << "-1" << false << "0.1" << 1;
    }
    void fund()
    {
        QFETCH(bool, plik);
        QFETCH(QString, nazwa);
        QFETCH(QString, procent);
        QFETCH(bool, wynik);
        QFETCH(QString, procentPo);
        QFETCH(int, bledy);
        if (plik)
            fs::copy_file(fs::path(TESSAVO_DANE) / "fundusze.txt", f_->program / "fundusze.txt");
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), S(" Fundusze promocji - odliczenia"));
            auto* cb = Kontrolka<QComboBox>(d, "cbNazwaFunduszu");
            // The caller's name is shown even though it is not among the names of the list file.
            QCOMPARE(cb->currentText(), S("Stary"));
            // The shipped file has nine names; without the file the box has no entries.
            QCOMPARE(cb->count(), plik ? 9 : 0);
            if (plik) QCOMPARE(cb->itemText(0), S("Fundusz Promocji Mleka"));
            auto* pole = Kontrolka<PoleLiczbowe>(d, "rxceProcent");
            QCOMPARE(pole->kwota(), M("0.1"));
            cb->setCurrentText(nazwa);
            // Selecting everything makes the typed digits replace the 0.1 already there; otherwise
            // they would be mixed with it.
            pole->selectAll();
            Wpisz(pole, procent);
            Kontrolka<QPushButton>(d, "bbtnOK")->click();
            // OK with a percentage out of range shows the message and leaves the dialog open, so
            // it has to be cancelled here for EdytujFundusz to return.
            if (d.result() != QDialog::Accepted) Kontrolka<QPushButton>(d, "bbtnAnuluj")->click();
        });
        QString n = S("Stary");
        Money p = M("0.1");
        QCOMPARE(OknaDodatkoweProgramu(UslugiPuste()).EdytujFundusz(n, p), wynik);
        // Name and percentage are handed back together: after a refusal and Cancel the name too is
        // the old one, although a new one had been entered.
        QCOMPARE(n, wynik ? nazwa : S("Stary"));
        QCOMPARE(p, M(procentPo.toLatin1().constData()));
        QCOMPARE(k->wywolania().size(), bledy);
        if (bledy) QCOMPARE(k->wywolania()[0].tekst, S("Odliczenie musi być liczbą od 0 do 100 %."));
    }

    void fundFileShipped()
    {
        const auto linie = CzytajLinie(QStringLiteral(TESSAVO_DANE) + "/fundusze.txt");
        // The lines are dereferenced next, so a file that could not be read must stop the test
        // here.
        QVERIFY(linie);
        // The order counts as well as the names: fund expects the first entry at index 0 and nine
        // in all.
        QCOMPARE(*linie, (QStringList{S("Fundusz Promocji Mleka"), S("Fundusz Promocji Mięsa Wieprzowego"),
                                      S("Fundusz Promocji Mięsa Wołowego"), S("Fundusz Promocji Mięsa Końskiego"),
                                      S("Fundusz Promocji Mięsa Owczego"), S("Fundusz Promocji Mięsa Drobiowego"),
                                      S("Fundusz Promocji Owoców i Warzyw"),
                                      S("Fundusz Promocji Zbóż i Przetworów Zbożowych"), S("Fundusz Promocji Ryb")}));
        // code page 1250 with CR LF, as the program's other list files
        const std::string bajty = Bajty(fs::path(TESSAVO_DANE) / "fundusze.txt");
        // The decoded lines above do not show which coding the file is in, so the raw bytes are
        // searched. In UTF-8 this letter takes two bytes, and a file saved that way fails here.
        QVERIFY(bajty.find("Mi\xEAsa") != std::string::npos);
        QVERIFY(bajty.find("Mleka\r\n") != std::string::npos);

        // Index 0 needs an entry to select, so the file is copied before the window is made.
        fs::copy_file(fs::path(TESSAVO_DANE) / "fundusze.txt", f_->program / "fundusze.txt");
        TfrmFundusze f;
        f.cbNazwaFunduszu->setCurrentIndex(0);
        f.rxceProcent->ustawKwote(M("0.1"));
        Zrzut(f, "fundusze.png");
    }

    // ---- Payer -------------------------------------------------------------

    void payer_data()
    {
        QTest::addColumn<bool>("odbiorca");
        QTest::addColumn<QString>("tytul");
        QTest::addColumn<QString>("ramka");
        QTest::addColumn<QString>("pytanie");
        QTest::newRow("payer") << false << S("Wprowadzanie płatnika") << S("Dane płatnika")
                               << S("Czy wykasować płatnika z tworzonego dokumentu?");
        QTest::newRow("recipient") << true << S("Wprowadzanie odbiorcy") << S("Dane odbiorcy")
                                   << S("Czy wykasować odbiorcę z tworzonego dokumentu?");
    }
    void payer()
    {
        QFETCH(bool, odbiorca);
        QFETCH(QString, tytul);
        QFETCH(QString, ramka);
        QFETCH(QString, pytanie);
        TUstawieniaPlatnik pl;
        pl.NazwaPlatnika1 = S("Żabka");
        pl.AdresPlatnika = S("Długa 1");
        pl.NIPPlatnika = "5261040828";
        // A separate variable, because the dialog writes the chosen kind back into it while
        // odbiorca still has to say how the test began.
        bool odb = odbiorca;
        PodstawioneKomunikaty k;
        // The answers are used up in the order given: the first press of the delete button gets
        // No, the second Yes.
        k->Odpowiedz(WynikNie);
        k->Odpowiedz(WynikTak);
        k->ObsluzOkno([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), tytul);
            QCOMPARE(Kontrolka<QGroupBox>(d, "gbDane")->title(), ramka);
            QCOMPARE(Kontrolka<QRadioButton>(d, "rbOdbiorca")->isChecked(), odbiorca);
            QCOMPARE(Kontrolka<QLineEdit>(d, "edtNazwa1")->text(), S("Żabka"));
            // The boxes limit the length of typed text: 40 for a name line, 50 for the address, 30
            // for the NIP.
            QCOMPARE(Kontrolka<QLineEdit>(d, "edtNazwa1")->maxLength(), 40);
            QCOMPARE(Kontrolka<QLineEdit>(d, "edtAdres")->maxLength(), 50);
            QCOMPARE(Kontrolka<QLineEdit>(d, "edtNIP")->maxLength(), 30);
            // The fourth name line shows only when RozszerzNazwaKontrah is set, as
            // payerFromContractorsList does.
            QVERIFY(Kontrolka<QLineEdit>(d, "edtNazwa4")->isHidden());
            // "No" keeps the values, "Yes" empties the seven boxes
            Kontrolka<QPushButton>(d, "btnKasuj")->click();
            QCOMPARE(Kontrolka<QLineEdit>(d, "edtAdres")->text(), S("Długa 1"));
            Kontrolka<QPushButton>(d, "btnKasuj")->click();
            // The hidden name boxes are emptied too, so no old text can stay where the user does
            // not see it.
            for (const char* n : {"edtNazwa1", "edtNazwa2", "edtNazwa3", "edtNazwa4", "edtNazwa5", "edtAdres", "edtNIP"})
                QCOMPARE(Kontrolka<QLineEdit>(d, n)->text(), QString());
            // Only the second line is filled after the deletion, so on return an empty first line
            // and "Nowy" in the second show that emptied boxes are written back as well.
            Kontrolka<QLineEdit>(d, "edtNazwa2")->setText("Nowy");
            // switched to the other kind: captions follow, and OK hands the kind back
            (odbiorca ? Kontrolka<QRadioButton>(d, "rbPlatnik") : Kontrolka<QRadioButton>(d, "rbOdbiorca"))->click();
            // The title changes at once with the radio button, before OK.
            QCOMPARE(d.windowTitle(), odbiorca ? S("Wprowadzanie płatnika") : S("Wprowadzanie odbiorcy"));
            Kontrolka<QPushButton>(d, "bbtnOK")->click();
        });
        QVERIFY(EdytujDanePlatnika(pl, odb, UslugiPuste()));
        QCOMPARE(odb, !odbiorca);
        QCOMPARE(pl.NazwaPlatnika1, QString());
        QCOMPARE(pl.NazwaPlatnika2, S("Nowy"));
        QCOMPARE(pl.NIPPlatnika, QString());
        QCOMPARE(k->wywolania().size(), 2);
        // Both questions were asked before the kind was switched, so both carry the wording of the
        // kind the dialog opened with. The flags make No the default button, so that a hasty Enter
        // deletes nothing.
        for (const auto& w : k->wywolania()) {
            QCOMPARE(w.tekst, pytanie);
            QCOMPARE(w.tytul, S("Usuwanie danych"));
            QCOMPARE(w.flagi, FlagiPytaniaDomyslnieNie);
        }
    }

    // Both outputs, the payer's data and the kind, are changed in the dialog and then abandoned;
    // neither may reach the caller.
    void payerCancelKeepsEverything()
    {
        TUstawieniaPlatnik pl;
        pl.NazwaPlatnika1 = "A";
        bool odb = true;
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            Kontrolka<QLineEdit>(d, "edtNazwa1")->setText("B");
            Kontrolka<QRadioButton>(d, "rbPlatnik")->click();
            Kontrolka<QPushButton>(d, "bbtnAnuluj")->click();
        });
        QVERIFY(!EdytujDanePlatnika(pl, odb, UslugiPuste()));
        QCOMPARE(pl.NazwaPlatnika1, QStringLiteral("A"));
        QVERIFY(odb);
    }

    void payerNipCheck_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<int>("bledy");
        // The dashes are ignored. The weights 6, 5, 7, 2, 3, 4, 5, 6, 7 on the first nine digits
        // give 162, and 162 mod 11 = 8, which is the last digit. The next row ends in 7 and fails
        // for that reason.
        QTest::newRow("valid") << "526-104-08-28" << 0;
        QTest::newRow("wrong check digit") << "5261040827" << 1;
        QTest::newRow("too short") << "123" << 1;
        // A number that begins with letters of another country is not held to the Polish rule.
        QTest::newRow("foreign") << "CZ12345" << 0;
        // The NIP may be left out, so an empty box gives no warning.
        QTest::newRow("empty") << "" << 0;
    }
    void payerNipCheck()
    {
        QFETCH(QString, nip);
        QFETCH(int, bledy);
        TfrmDanePlatnika f(UslugiPuste());
        PodstawioneKomunikaty k;
        f.show();
        // Keyboard focus needs an active window. Without it the box might not get the focus, and
        // leaving it would trigger no check.
        QApplication::setActiveWindow(&f);
        f.edtNIP->setFocus(Qt::OtherFocusReason);
        f.edtNIP->setText(nip);
        // leaving the box for the address
        QTest::keyClick(f.edtNIP, Qt::Key_Tab);
        // The check warns but does not hold the user in the box: the focus moves on even when the
        // number is wrong.
        QVERIFY(!f.edtNIP->hasFocus());
        QCOMPARE(k->wywolania().size(), bledy);
        if (bledy) {
            QCOMPARE(k->wywolania()[0].tekst, S("Prawdopodobny błąd numeru NIP. Proszę go sprawdzić."));
            QCOMPARE(k->wywolania()[0].tytul, TytulBledu);
        }
    }

    void payerFromContractorsList()
    {
        // The first contractor's NIP is split over two fields, "PL 526-104-08" and "-28"; the
        // payer's single box must receive them joined.
        f_->Dodaj({{3, "Kowalski Sp. z o.o.", "Oddział", "Leśna 2", "PL 526-104-08", "-28", "", true, false},
                   {7, "Alfa", "", "Krótka 1", "", "", "", false, true}});
        // Makes the fourth and fifth name lines visible, which the handler checks first.
        Ustawienia.Wspolne.RozszerzNazwaKontrah = true;
        QList<QChar> rodzaje;
        Uslugi u;
        int kod = 3;
        // Plays the contractors' list: it notes the kind it was asked for and returns the code of
        // the chosen contractor, or 0 for none. kod is captured by reference, so the handler below
        // can change the answer between two clicks.
        u.OtworzKontrahentow = [&](QChar r, bool wybor) {
            rodzaje << r;
            return wybor ? kod : 0;
        };
        TUstawieniaPlatnik pl;
        bool odb = false;
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            QVERIFY(!Kontrolka<QLineEdit>(d, "edtNazwa4")->isHidden());
            QVERIFY(!Kontrolka<QLineEdit>(d, "edtNazwa5")->isHidden());
            Kontrolka<QPushButton>(d, "btnLista")->click();
            QCOMPARE(Kontrolka<QLineEdit>(d, "edtNazwa2")->text(), S("Oddział"));
            // nothing chosen: the boxes stay
            kod = 0;
            Kontrolka<QPushButton>(d, "btnLista")->click();
            Zrzut(d, "dane_platnika.png");
            Kontrolka<QPushButton>(d, "bbtnOK")->click();
        });
        QVERIFY(EdytujDanePlatnika(pl, odb, u));
        // Two clicks, two calls, the second of them the one that chose nothing; both ask for kind
        // D.
        QCOMPARE(rodzaje, (QList<QChar>{u'D', u'D'}));
        QCOMPARE(pl.NazwaPlatnika1, S("Kowalski Sp. z o.o."));
        QCOMPARE(pl.AdresPlatnika, S("Leśna 2"));
        QCOMPARE(pl.NIPPlatnika, S("PL 526-104-08-28"));
        QCOMPARE(k->wywolania().size(), 0);
    }

    // The program's context edits the payer kept in the settings.
    void payerThroughProgramServices()
    {
        Ustawienia.Platnik.NazwaPlatnika1 = "Stary";
        Ustawienia.Nabywca.Odbiorca = false;
        UslugiProgramu u;
        // The services are connected before uslugi() is handed to the dialog.
        u.Podlacz();
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& d) {
            QCOMPARE(Kontrolka<QLineEdit>(d, "edtNazwa1")->text(), QStringLiteral("Stary"));
            Kontrolka<QLineEdit>(d, "edtNazwa1")->setText("Nowy");
            Kontrolka<QRadioButton>(d, "rbOdbiorca")->click();
            Kontrolka<QPushButton>(d, "bbtnOK")->click();
        });
        // Unlike EdytujDanePlatnika, this routine is given no data: it reads and writes the global
        // settings, so the results are looked up there.
        QVERIFY(EdytujPlatnika(u.uslugi()));
        QCOMPARE(Ustawienia.Platnik.NazwaPlatnika1, QStringLiteral("Nowy"));
        QVERIFY(Ustawienia.Nabywca.Odbiorca);
    }

    // ---- Record search -----------------------------------------------------

    void recordSearch_data()
    {
        // od is the record the search starts from, zBiezacym says whether that record is examined
        // too, and wynik is the record the table stands on at the end.
        QTest::addColumn<QString>("od");
        QTest::addColumn<bool>("zBiezacym");
        QTest::addColumn<QString>("szukany");
        QTest::addColumn<QString>("wynik");
        QTest::addColumn<int>("komunikaty");
        // NAZWA1 order: Alfa, Kowalski, Lublin, Łódź
        QTest::newRow("lower case finds upper case in the address") << "Alfa" << false << "piotrkowska" << S("Łódź Transport") << 0;
        QTest::newRow("Polish capitals") << "Alfa" << false << S("ŁÓDŹ") << S("Łódź Transport") << 0;
        // Only Alfa has this street, and it is the starting record. It is passed over, nothing
        // else matches, and the table returns to Alfa with a message.
        QTest::newRow("the current record is skipped") << "Alfa" << false << S("krótka") << "Alfa" << 1;
        QTest::newRow("started at the first: examined") << "Alfa" << true << S("krótka") << "Alfa" << 0;
        // The 14 is stored as a number in the last field of Lublin Handel and is compared as text.
        QTest::newRow("a number as shown") << "Alfa" << false << "14" << S("Lublin Handel") << 0;
        QTest::newRow("NIP") << "Alfa" << false << "5261040828" << S("Kowalski Sp. z o.o.") << 0;
        QTest::newRow("not found: back, told") << "Kowalski Sp. z o.o." << false << "zzz" << S("Kowalski Sp. z o.o.") << 1;
        // The search goes forward to the end and does not wrap round, so Alfa, which lies before
        // the start, is not found.
        QTest::newRow("no record after the last") << S("Łódź Transport") << false << "alfa" << S("Łódź Transport") << 1;
        // An empty text would be contained in every field; it is treated as matching nothing, even
        // with the current record included.
        QTest::newRow("empty text finds nothing") << "Alfa" << true << "" << "Alfa" << 1;
    }
    void recordSearch()
    {
        QFETCH(QString, od);
        QFETCH(bool, zBiezacym);
        QFETCH(QString, szukany);
        QFETCH(QString, wynik);
        QFETCH(int, komunikaty);
        // Added in a different order from the names, so the results depend on the table being
        // walked in NAZWA1 order.
        f_->Dodaj({{3, "Kowalski Sp. z o.o.", "Oddział", "Leśna 2", "5261040828", "", "", true, false},
                   {7, "Alfa", "", "Krótka 1", "", "", "", false, true},
                   {5, "Łódź Transport", "", "PIOTRKOWSKA 1", "", "", "", true, true},
                   {9, "Lublin Handel", "", "", "", "", "", true, false, "", "", 14}});
        xb::Tabela t = f_->Kontrahenci();
        while (!t.eof() && QString::fromStdString(t.tekst("NAZWA1")) != od) t.nastepny();
        // Makes sure the starting record was really found; at the end of the table the search
        // would have nothing to start from.
        QVERIFY(!t.eof());
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), S("Wyszukiwanie"));
            auto* e = Kontrolka<QLineEdit>(d, "edtSzukaj");
            QCOMPARE(e->text(), S("poprzedni"));
            e->setText(szukany);
            Kontrolka<QPushButton>(d, "bbtnSzukaj")->click();
            // The dialog closes as accepted whether or not anything was found. A hit is told from
            // a miss only by what SzukajWTabeli returns.
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        QString tekst = S("poprzedni");
        QCOMPARE(SzukajWTabeli(t, tekst, zBiezacym), komunikaty == 0);
        QCOMPARE(QString::fromStdString(t.tekst("NAZWA1")), wynik);
        // The typed text goes back to the caller after a miss as well, to be offered the next
        // time.
        QCOMPARE(tekst, szukany);
        QCOMPARE(k->wywolania().size(), komunikaty);
        if (komunikaty) {
            QCOMPARE(k->wywolania()[0].tekst, S("Niestety, nie znaleziono szukanej informacji"));
            QCOMPARE(k->wywolania()[0].tytul, S("Szukanie zakończone"));
        }
    }

    void recordSearchStopAndCancel()
    {
        // "z" occurs only in C, so a search that was not stopped would end there and not on B.
        f_->Dodaj({{3, "A", "", "x"}, {4, "B", "", "y"}, {5, "C", "", "z"}});
        xb::Tabela t = f_->Kontrahenci();
        t.nastepny();  // on B
        // "Przerwij" as the search starts: back on B, no message, the text kept
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& d) {
            auto& f = static_cast<TSzukajFrm&>(d);
            QVERIFY(!f.bbtnPrzerwij->isEnabled());
            f.edtSzukaj->setText("z");
            // Set before the click, because the click runs the search itself. With no delay it
            // fires as soon as events are handled during the search, and so sees the buttons as
            // they are at that moment: only the stop button can be pressed.
            QTimer::singleShot(0, f.bbtnPrzerwij, [&f] {
                QVERIFY(f.bbtnPrzerwij->isEnabled());
                QVERIFY(!f.bbtnSzukaj->isEnabled());
                QVERIFY(!f.bbtnAnuluj->isEnabled());
                f.bbtnPrzerwij->click();
            });
            f.bbtnSzukaj->click();
        });
        QVERIFY(!SzukajWTabeli(t, SzukanyTekst));
        // Stopping counts as finding nothing for the position, but without the "not found"
        // message.
        QCOMPARE(t.tekst("NAZWA1"), "B");
        QCOMPARE(SzukanyTekst, QStringLiteral("z"));
        QCOMPARE(k->wywolania().size(), 0);
        // "Anuluj": no search, the typed text still goes back
        k->ObsluzOkno([](QDialog& d) {
            Kontrolka<QLineEdit>(d, "edtSzukaj")->setText("w");
            Kontrolka<QPushButton>(d, "bbtnAnuluj")->click();
        });
        QVERIFY(!SzukajWTabeli(t, SzukanyTekst));
        QCOMPARE(SzukanyTekst, QStringLiteral("w"));
        QCOMPARE(t.tekst("NAZWA1"), "B");
        QCOMPARE(k->wywolania().size(), 0);
    }

    void recordSearchEmptyTable()
    {
        xb::Tabela t = f_->Kontrahenci();
        PodstawioneKomunikaty k;
        // The search is started with the text as it stands, since only the button is pressed.
        k->KliknijWOknie("bbtnSzukaj");
        QString tekst = "a";
        // Even with the current record included there is none to read: the table is at its end
        // from the start.
        QVERIFY(!SzukajWTabeli(t, tekst, true));
        QVERIFY(t.eof());
    }

    // Goods have numbers, dates and logicals: their text as the user sees it.
    void recordSearchInGoods_data()
    {
        QTest::addColumn<QString>("szukany");
        QTest::addColumn<QString>("wynik");
        // The price is stored as 12.5 and found as "12,5": the search compares the text the user
        // sees, not the stored form.
        QTest::newRow("price with a comma") << "12,5" << "Grabie";
        QTest::newRow("name, any case") << S("ŁOPATA") << S("Łopata");
        QTest::newRow("unit") << "kpl" << "Grabie";
    }
    void recordSearchInGoods()
    {
        QFETCH(QString, szukany);
        QFETCH(QString, wynik);
        // The table is created empty with the goods' layout and then opened for exclusive use, so
        // that the test can append to it.
        xb::Tabela::utworz(f_->dane / "Towary.dbf", xb::ukladTowarow());
        xb::Tabela t = xb::Tabela::otworzPlik(f_->dane / "Towary.dbf", xb::Tryb::Wylaczny);
        // Adds one record: dopisz opens a new one, the fields are set, and zatwierdz writes it.
        // Fields set without that last step would not be committed.
        const auto dodaj = [&](int kod, const char* nazwa, const char* jm, const char* cena) {
            t.dopisz();
            t.ustawCalkowita("KOD", kod);
            t.ustawTekst("TOWAR1", nazwa);
            t.ustawTekst("JM", jm);
            t.ustawPieniadze("JEDN_NETT1", M(cena));
            t.zatwierdz();
        };
        // Matches none of the searched texts, so a hit shows that the search moved on from the
        // first record.
        dodaj(1, "Pusty", "szt", "1");
        dodaj(2, "Łopata", "szt", "30");
        dodaj(3, "Grabie", "kpl", "12.5");
        // After the appends the table stands on the last record, and the search goes forward only;
        // it has to be taken back to the start.
        t.pierwszy();
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            Kontrolka<QLineEdit>(d, "edtSzukaj")->setText(szukany);
            Kontrolka<QPushButton>(d, "bbtnSzukaj")->click();
        });
        QString tekst;
        QVERIFY(SzukajWTabeli(t, tekst));
        QCOMPARE(QString::fromStdString(t.tekst("TOWAR1")), wynik);
    }

    // The contractors' "Szukaj": "start at the first" examines the first
    // contractor, also right after a search stopped on it; "No" goes on from
    // the current one.
    void contractorsSearchThroughProgramServices()
    {
        // Two contractors live in the same street: Alfa, the first by name, and Kowalski. The
        // repeated search can therefore show whether it began again or went on.
        f_->Dodaj({{3, "Kowalski Sp. z o.o.", "", "Krótka 9"},
                   {7, "Alfa", "", "Krótka 1"},
                   {5, "Łódź Transport", "", "Piotrkowska 1"}});
        UslugiProgramu u;
        u.Podlacz();
        QStringList znalezione;
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            auto& o = static_cast<TFrmKontrahenci&>(d);
            // One complete search: it queues the handler for the search window, presses the button
            // and notes the contractor the grid then stands on. The answer to the question about
            // the starting point must be queued before each call.
            const auto szukaj = [&](const char* tekst) {
                k->ObsluzOkno([tekst](QDialog& s) {
                    Kontrolka<QLineEdit>(s, "edtSzukaj")->setText(QString::fromUtf8(tekst));
                    Kontrolka<QPushButton>(s, "bbtnSzukaj")->click();
                });
                o.bbtnSzukaj->click();
                // Reads the first column of the current row whichever column the cursor is in.
                znalezione << o.dbgKontrahenci->currentIndex().siblingAtColumn(0).data().toString();
            };
            // The five searches in turn: Yes finds Alfa; Yes again finds Alfa, as the first is
            // examined anew; No goes on to Kowalski; No finds nothing further and stays on
            // Kowalski; Yes with another street finds the last contractor.
            k->Odpowiedz(WynikTak);
            szukaj("krótka");
            k->Odpowiedz(WynikTak);
            szukaj("krótka");
            k->Odpowiedz(WynikNie);
            szukaj("krótka");
            k->Odpowiedz(WynikNie);
            szukaj("krótka");
            k->Odpowiedz(WynikTak);
            szukaj("piotrkowska");
        });
        OtworzKontrahentow(u'A', false, nullptr, u.uslugi());
        QCOMPARE(znalezione, (QStringList{"Alfa", "Alfa", S("Kowalski Sp. z o.o."), S("Kowalski Sp. z o.o."),
                                          S("Łódź Transport")}));
        QCOMPARE(SzukanyTekst, QStringLiteral("piotrkowska"));
        // the fourth found nothing after Kowalski ("No": from the current one)
        int niestety = 0;
        // Each comparison adds 0 or 1. The questions about the starting point are recorded in the
        // same list, so its size alone would not tell.
        for (const auto& w : k->wywolania()) niestety += w.tekst == S("Niestety, nie znaleziono szukanej informacji");
        QCOMPARE(niestety, 1);
    }

    void searchScreenshot()
    {
        f_->Dodaj({{3, "A", "", "x"}});
        xb::Tabela t = f_->Kontrahenci();
        TSzukajFrm f(t, false);
        f.edtSzukaj->setText(S("Kowalski"));
        Zrzut(f, "szukaj.png");
    }

    // ---- Feed message -------------------------------------------------------

    void messageShownAndLinks_data()
    {
        QTest::addColumn<QByteArray>("bajty");
        // The same message in both codings, with CR LF here and LF in the next row. The javascript
        // address stands in the text so that the test can see it is not turned into a link.
        QTest::newRow("code page 1250") << QByteArray("*** Wa\xBFna zmiana\r\nhttps://velmora.example/a?b=1 "
                                                       "mailto:pomoc@velmora.example javascript:alert(1)\r\n");
        QTest::newRow("UTF-8 after a BOM") << QByteArray("\xEF\xBB\xBF*** Wa\xC5\xBCna zmiana\n"
                                                          "https://velmora.example/a?b=1 "
                                                          "mailto:pomoc@velmora.example javascript:alert(1)\n");
    }
    void messageShownAndLinks()
    {
        QFETCH(QByteArray, bajty);
        Zapisz(f_->roboczy / "komunikaty" / "komunikat.txt", bajty);
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), S("Ważny komunikat dotyczący programu Tessavo   ****   Państwa zainstalowana "
                                        "wersja: ") + WersjaProgramu());
            auto* r = Kontrolka<QTextBrowser>(d, "reKomunikat");
            QVERIFY(r->toPlainText().startsWith(S("*** Ważna zmiana\n")));
            // The browser does not follow links by itself; a click goes to OdnosnikKlikniety,
            // which decides whether to pass the address on.
            QVERIFY(!r->openLinks());
            const QString html = r->toHtml();
            QVERIFY(html.contains("href=\"https://velmora.example/a?b=1\""));
            QVERIFY(html.contains("href=\"mailto:pomoc@velmora.example\""));
            QVERIFY(!html.contains("href=\"javascript"));
            auto& o = static_cast<TfrmWyswietlKomunikat&>(d);
            // The handler is also called directly with addresses that could not be clicked in this
            // message. Of the seven, only https, mailto and http are passed on to be opened;
            // script, file, network share and bare path are dropped.
            for (const char* a : {"https://velmora.example/a?b=1", "mailto:pomoc@velmora.example", "http://x.example/",
                                  "javascript:alert(1)", "file:///etc/passwd", "smb://serwer/udzial",
                                  "/home/uzytkownik/plik"})
                o.OdnosnikKlikniety(QUrl(QString::fromLatin1(a)));
            Zrzut(d, "komunikat.png");
            Kontrolka<QPushButton>(d, "bbtnZamknij")->click();
        });
        PokazKomunikatGdyJest();
        QCOMPARE(k->okna(), QStringList{"frmWyswietlKomunikat"});
        QCOMPARE(powloka_->otwarte, (QStringList{"https://velmora.example/a?b=1", "mailto:pomoc@velmora.example",
                                                 "http://x.example/"}));
        // Closing the window leaves the message in place; only the "read" button offers to delete
        // it.
        QVERIFY(fs::exists(f_->roboczy / "komunikaty" / "komunikat.txt"));
    }

    void messageRead_data()
    {
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<bool>("zostaje");
        QTest::newRow("yes: deleted") << WynikTak << false;
        QTest::newRow("no: kept") << WynikNie << true;
    }
    void messageRead()
    {
        QFETCH(int, odpowiedz);
        QFETCH(bool, zostaje);
        // The name is in a different case from the other test's file and has to be found all the
        // same.
        Zapisz(f_->roboczy / "komunikaty" / "Komunikat.TXT", "*** tekst\r\n");
        PodstawioneKomunikaty k;
        k->Odpowiedz(odpowiedz);
        bool zamkniete = false;
        k->ObsluzOkno([&](QDialog& d) {
            Kontrolka<QPushButton>(d, "bbtnPrzeczytane")->click();
            // Read inside the handler, while the dialog still exists. Either answer closes the
            // window; it decides only about the file.
            zamkniete = d.result() == QDialog::Accepted;
        });
        PokazKomunikat();
        QVERIFY(zamkniete);
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, S("Czy na pewno trwale usunąć ten komunikat ?"));
        QCOMPARE(k->wywolania()[0].flagi, FlagiPytaniaDomyslnieNie);
        QCOMPARE(fs::exists(f_->roboczy / "komunikaty" / "Komunikat.TXT"), zostaje);
        // at the next start: shown only while the file is there
        k->ObsluzOkno([](QDialog& d) { static_cast<QDialog&>(d).reject(); });
        PokazKomunikatGdyJest();
        // The count includes the first window: 1 + 1 = 2 when the file was kept, and still 1 when
        // it was deleted and the handler above had nothing to handle.
        QCOMPARE(k->okna().size(), zostaje ? 2 : 1);
    }

    void messageHtmlEscapes()
    {
        const QString html = HtmlKomunikatu(S("<b>x</b> & https://a.example/x<y, koniec."));
        QVERIFY(html.contains("&lt;b&gt;x&lt;/b&gt; &amp; "));
        // The address ends before the "<", so neither the rest of the text nor a piece of an
        // escape gets into the link.
        QVERIFY(html.contains("<a href=\"https://a.example/x\">"));
    }

    // ---- Text printer ------------------------------------------------------

    void textPrinter_data()
    {
        // kodowanie is the coding button expected when the window opens. przycisk lists the
        // buttons to click after that, separated by commas, and the last two columns are the
        // letters handed back.
        QTest::addColumn<QString>("drukarka");
        QTest::addColumn<QString>("znaki");
        QTest::addColumn<QString>("przycisk");
        QTest::addColumn<QString>("kodowanie");
        QTest::addColumn<QString>("drukarkaPo");
        QTest::addColumn<QString>("znakiPo");
        QTest::newRow("E, L as they stand") << "E" << "L" << "" << "rbLatin2" << "E" << "L";
        // A lower-case letter is recognised but comes back as a capital. The next row shows the
        // fallback: any other letter becomes I.
        QTest::newRow("e in lower case is EPSON") << "e" << "M" << "" << "rbMazowia" << "E" << "M";
        QTest::newRow("anything else is IBM") << "X" << "G" << "" << "rbGenerowane" << "I" << "G";
        // "Q" matches no coding, so the button set in the window's design stays checked, and OK
        // then hands back M in place of the unknown letter.
        QTest::newRow("no coding match: as designed") << "I" << "Q" << "" << "rbMazowia" << "I" << "M";
        QTest::newRow("choose IBM and Latin II") << "E" << "M" << "rbIbm,rbLatin2" << "rbMazowia" << "I" << "L";
        QTest::newRow("choose generated") << "I" << "L" << "rbEpson,rbGenerowane" << "rbLatin2" << "E" << "G";
    }
    void textPrinter()
    {
        QFETCH(QString, drukarka);
        QFETCH(QString, znaki);
        QFETCH(QString, przycisk);
        QFETCH(QString, kodowanie);
        QFETCH(QString, drukarkaPo);
        QFETCH(QString, znakiPo);
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), S("Wydruk tekstowy"));
            // Checked before the clicks below, which may change the coding.
            QVERIFY(d.findChild<QRadioButton*>(kodowanie)->isChecked());
            QVERIFY(!Kontrolka<QCheckBox>(d, "cbNiePokazuj")->isChecked());
            // Skipping empty parts matters for the rows with no clicks: splitting an empty text
            // would otherwise give one empty name to look for.
            for (const QString& p : przycisk.split(',', Qt::SkipEmptyParts)) d.findChild<QRadioButton*>(p)->click();
            Kontrolka<QPushButton>(d, "bbtnOK")->click();
        });
        // While the flag is off the window is shown; textPrinterFlagAndCancel covers the case when
        // it is on.
        bool nie = false;
        QVERIFY(UstawWydrukTekstowy(drukarka, znaki, nie));
        QCOMPARE(drukarka, drukarkaPo);
        QCOMPARE(znaki, znakiPo);
        QVERIFY(!nie);
    }

    void textPrinterFlagAndCancel()
    {
        QString d = "I", z = "L";
        bool nie = true;
        PodstawioneKomunikaty k;
        // flag on: no window, unchanged, true
        QVERIFY(UstawWydrukTekstowy(d, z, nie));
        QCOMPARE(k->okna().size(), 0);
        // The two letters joined, so that one comparison covers both.
        QCOMPARE(d + z, QStringLiteral("IL"));
        // cancelled: false, nothing changed
        nie = false;
        k->ObsluzOkno([](QDialog& o) {
            Kontrolka<QRadioButton>(o, "rbEpson")->click();
            Kontrolka<QPushButton>(o, "bbtnAnuluj")->click();
        });
        // The button clicked in the cancelled window must not reach the caller's letters.
        QVERIFY(!UstawWydrukTekstowy(d, z, nie));
        QCOMPARE(d + z, QStringLiteral("IL"));
        // ticking the box asks; No clears it, Yes keeps it
        k->Odpowiedz(WynikNie);
        k->Odpowiedz(WynikTak);
        k->ObsluzOkno([](QDialog& o) {
            auto* cb = Kontrolka<QCheckBox>(o, "cbNiePokazuj");
            // The click ticks the box, which brings up the question; the queued No takes the tick
            // away again. The second click gets Yes and the tick stays.
            cb->click();
            QVERIFY(!cb->isChecked());
            cb->click();
            QVERIFY(cb->isChecked());
            Zrzut(o, "wydruk_tekstowy.png");
            Kontrolka<QPushButton>(o, "bbtnOK")->click();
        });
        QVERIFY(UstawWydrukTekstowy(d, z, nie));
        // The tick is handed back as the flag, and with it set the next call would return at once
        // without a window.
        QVERIFY(nie);
        QCOMPARE(k->wywolania().size(), 2);
        QCOMPARE(k->wywolania()[0].tekst, S("Wyłączenie pojawiania się w przyszłości\r\nokna z ustawieniami dla "
                                            "drukarki igłowej.\r\nCzy jesteś pewien, że parametry drukarki\r\n"
                                            "ustawione są popranie ?"));
        QCOMPARE(k->wywolania()[0].tytul, S("UWAGA !"));
        QCOMPARE(k->wywolania()[0].flagi, FlagiPytaniaDomyslnieNie);
    }
};

// Supplies main with the application object that the dialogs need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDialogowBocznych)
#include "tst_dialogi_boczne.moc"
