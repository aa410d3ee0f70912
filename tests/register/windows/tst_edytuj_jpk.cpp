// The JPK dialog: version by the period's year (today injected), file names,
// the checks of both create buttons, cancel, person kind, the office pick
// list and the shipped office list, the save dialog, the update keys; and the
// country chooser. Boxes and dialogs scripted, nothing waits on a modal loop.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "EdytujJPKVAT.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Kontrolki.h"
#include "NagrywaneKomunikaty.h"
#include "PlikiTekstowe.h"
#include "Zrzuty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QToolButton>

namespace {

// The injected "today" of most tests, which keeps the results independent of the clock. It also
// serves as the birth date that stands for "not given".
const QDate Dzis(2022, 4, 20);

// Builds complete data that passes the checks of both create buttons. `miesiac` runs from 1 to 12
// and the quarter follows from it: 3 gives (3 - 1) / 3 + 1 = 1, 5 gives 2 and 12 gives 4.
DaneJPK Dane(int rok, int miesiac)
{
    DaneJPK d;
    d.RokJPK = rok;
    d.MiesiacJPK = miesiac;
    d.KwartalJPK = (miesiac - 1) / 3 + 1;
    TUstawieniaJPK& p = d.Podatnik;
    p.NIP = QStringLiteral("5260250274");
    p.PelnaNazwa = QStringLiteral("Zakład Usługowy Żuraw");
    p.Regon = QStringLiteral("012345678");
    // Not a natural person, so names and birth date are not required. Tests that need them switch
    // this off and fill in the names.
    p.OsobaNiefizyczna = true;
    p.DataUrodzenia = QDate(1970, 5, 1);
    p.KodKraju = QStringLiteral("PL");
    p.Wojewodztwo = QStringLiteral("łódzkie");
    p.Powiat = QStringLiteral("łódzki");
    p.Gmina = QStringLiteral("Łódź");
    p.Ulica = QStringLiteral("Piotrkowska");
    p.NrDomu = QStringLiteral("12");
    p.Miejscowosc = QStringLiteral("Łódź");
    p.KodPocztowy = QStringLiteral("90-001");
    p.Poczta = QStringLiteral("Łódź");
    p.KodUrzedu = QStringLiteral("1008");
    p.Email = QStringLiteral("biuro@zuraw.pl");
    // For most versions this differs from the value the dialog opens with, so a stored purpose
    // leaking into the field would be seen.
    p.CelZlozenia = 2;
    // The month is padded to two digits: March 2022 gives JPKVAT032022.xml.
    d.PlikJPKVAT = QStringLiteral("/dom/jpk/JPKVAT") + QString::number(miesiac).rightJustified(2, u'0')
                   + QString::number(rok) + QStringLiteral(".xml");
    d.PlikJPKFA = QStringLiteral("/dom/jpk/JPKFA") + QString::number(miesiac).rightJustified(2, u'0')
                  + QString::number(rok) + QStringLiteral(".xml");
    d.CelZlozeniaFa = 2;
    return d;
}

// Sets nothing but the date. The office list, the save dialog and the update stay unset until a
// test assigns them, and the dialog then falls back on its own for the last two.
UslugiJPK Uslugi(QDate dzis = Dzis)
{
    UslugiJPK u;
    u.Dzis = [dzis] { return dzis; };
    return u;
}

// Used to prove that a refused or cancelled dialog changed nothing. A field added to DaneJPK has
// to be added here as well, or a change to it would pass unnoticed.
bool Rowne(const DaneJPK& a, const DaneJPK& b)
{
    return a.Podatnik == b.Podatnik && a.RokJPK == b.RokJPK && a.MiesiacJPK == b.MiesiacJPK
           && a.KwartalJPK == b.KwartalJPK && a.PlikJPKVAT == b.PlikJPKVAT && a.PlikJPKFA == b.PlikJPKFA
           && a.ProgramJPKVAT == b.ProgramJPKVAT && a.ProgramJPKFA == b.ProgramJPKFA
           && a.CelZlozeniaFa == b.CelZlozeniaFa && a.JPKFAKwartalny == b.JPKFAKwartalny;
}

// Collects the texts of the recorded boxes in order, so one comparison checks their number, order
// and wording.
QStringList Teksty(const NagrywaneKomunikaty& k)
{
    QStringList t;
    for (const auto& w : k.wywolania()) t << w.tekst;
    return t;
}

}  // namespace

// Tests take one of two routes. Some construct the dialog and work on its controls directly,
// reading the result with Odczytaj. Others queue a handler and call EdytujDaneJPK or WybierzKraj,
// which also covers the return value and what is copied back to the caller.
class TestEdytujJPK : public QObject {
    Q_OBJECT

private slots:
    void wersjaWgRokuOkresu_data()
    {
        // `indeks` is the item chosen in the version list, `program` the converter it stands for,
        // and min, max and cel describe the purpose field. QFETCH finds the columns by name and
        // type, so both must match in the test below.
        QTest::addColumn<int>("rok");
        QTest::addColumn<QDate>("dzis");
        QTest::addColumn<int>("indeks");
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("cel");
        QTest::addColumn<QString>("legenda");
        const QString jeden = QStringLiteral("1 - pierwsze złożenie    2 - korekta");
        const QString zero = QStringLiteral("0 - pierwsze złożenie    1, 2 itd - korekty");
        QTest::newRow("2017") << 2017 << Dzis << 0 << "telmari2" << 1 << 2 << 1 << jeden;
        QTest::newRow("2019") << 2019 << Dzis << 1 << "telmari3" << 0 << 20 << 0 << zero;
        // For 2020 the year alone does not decide, so today does: on 31 August 2020 the item is 1,
        // a day later it is 2. The other rows keep the fixed date.
        QTest::newRow("2020, dziś sierpień") << 2020 << QDate(2020, 8, 31) << 1 << "telmari3" << 0 << 20 << 0 << zero;
        QTest::newRow("2020, dziś wrzesień") << 2020 << QDate(2020, 9, 1) << 2 << "telmarim1" << 1 << 2 << 1 << jeden;
        QTest::newRow("2021") << 2021 << Dzis << 2 << "telmarim1" << 1 << 2 << 1 << jeden;
        QTest::newRow("2022") << 2022 << Dzis << 4 << "telmarim2" << 1 << 2 << 1 << jeden;
        QTest::newRow("2026") << 2026 << Dzis << 4 << "telmarim2" << 1 << 2 << 1 << jeden;
    }
    // The stored purpose (2) never shows: each version opens with its own initial value.
    void wersjaWgRokuOkresu()
    {
        QFETCH(int, rok);
        QFETCH(QDate, dzis);
        QFETCH(int, indeks);
        QFETCH(QString, program);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, cel);
        QFETCH(QString, legenda);
        // The month is the same in every row; only the year and today's date vary.
        DaneJPK d = Dane(rok, 3);
        TfrmEdytujJPKVAT f(d, Uslugi(dzis));
        f.show();
        QCOMPARE(f.cbWersjaJPK->currentIndex(), indeks);
        QCOMPARE(f.rxseCelZlozenia->minimum(), min);
        QCOMPARE(f.rxseCelZlozenia->maximum(), max);
        QCOMPARE(f.rxseCelZlozenia->value(), cel);
        QCOMPARE(f.lblCelZlozenia->text(), legenda);
        // Starts as a copy of the input, so the purpose of 2 must be replaced by Odczytaj for the
        // last comparison to hold where the expected value is 0 or 1.
        DaneJPK wynik = d;
        f.Odczytaj(wynik);
        QCOMPARE(wynik.ProgramJPKVAT, program);
        // The same for every row: the JPK FA converter does not depend on the version chosen for
        // JPK VAT.
        QCOMPARE(wynik.ProgramJPKFA, QStringLiteral("qorvex4"));
        QCOMPARE(wynik.Podatnik.CelZlozenia, cel);
    }

    // Seven items, the last empty; the captions of the Part's table.
    void pozycjeIPodpisy()
    {
        TfrmEdytujJPKVAT f(Dane(2022, 3), Uslugi());
        QCOMPARE(f.windowTitle(), QStringLiteral(" Utwórz plik JPK - Rejestr sprzedaży"));
        QCOMPARE(f.cbWersjaJPK->count(), 7);
        QCOMPARE(f.cbWersjaJPK->itemText(5), QStringLiteral("JPK V7K(2) - K - od stycznia 2022 roku"));
        QCOMPARE(f.cbWersjaJPK->itemText(6), QString());
        QCOMPARE(f.bbtnOK->text(), QStringLiteral("Utwórz JPK VAT"));
        QCOMPARE(f.BitBtn1->text(), QStringLiteral("Utwórz JPK FA"));
        QCOMPARE(f.bbtnAnuluj->text(), QStringLiteral("&Anuluj"));
        QCOMPARE(f.gbJPKFA->title(), QStringLiteral("Plik JPK FA (wersja 4)"));
        QCOMPARE(f.cbWojewodztwo->count(), 16);
        QCOMPARE(f.cbWojewodztwo->itemText(15), QStringLiteral("zachodniopomorskie"));
        QVERIFY(f.cbWojewodztwo->isEditable());
        QCOMPARE(f.cbWojewodztwo->currentText(), QStringLiteral("łódzkie"));
        // The maximum lengths cut longer input. The NIP limit of 10 is relied on again in the test
        // of the OK button.
        const std::pair<QLineEdit*, int> limity[] = {
            {f.edtNIP, 10},     {f.edtPelnaNazwa, 255}, {f.edtRegon, 14},       {f.edtKodKraju, 3},
            {f.edtPowiat, 36},  {f.edtGmina, 36},       {f.edtUlica, 65},       {f.edtNrDomu, 9},
            {f.edtnrLokalu, 10}, {f.edtMiejscowosc, 56}, {f.edtKodPocztowy, 8}, {f.edtPoczta, 56}};
        for (const auto& [pole, limit] : limity) QCOMPARE(pole->maxLength(), limit);
        QCOMPARE(f.rxseCelZlozeniaFa->minimum(), 1);
        QCOMPARE(f.rxseCelZlozeniaFa->maximum(), 2);
        // the birth date in the program's own date format, as every other date field
        QCOMPARE(f.dtpDataUrodzenia->text(), QStringLiteral("01.05.1970"));
        // the settings' default birth date (today) is no date: shown empty
        DaneJPK bez = Dane(2022, 3);
        // The comparison is with the injected day, not the real one, so this must be the same date
        // that Uslugi() hands to the dialog.
        bez.Podatnik.DataUrodzenia = Dzis;
        TfrmEdytujJPKVAT h(bez, Uslugi());
        // Trimmed, so a display made of blanks also counts as empty.
        QCOMPARE(h.dtpDataUrodzenia->text().trimmed(), QString());
        // an empty country code shows "PL"
        DaneJPK d = Dane(2022, 3);
        d.Podatnik.KodKraju.clear();
        TfrmEdytujJPKVAT g(d, Uslugi());
        QCOMPARE(g.edtKodKraju->text(), QStringLiteral("PL"));
    }

    // The V7K file takes the quarter, the others the month; the folder stays.
    void nazwyPlikowWgWersji()
    {
        TfrmEdytujJPKVAT f(Dane(2022, 3), Uslugi());
        f.UstawNazweJPKFA();
        // Showing the dialog matters for the file name: here JPKVAT032022.xml has become
        // JPKV7M032022.xml, while in oknoZapisu, where the dialog is never shown, the save button
        // still starts from the JPKVAT name.
        f.show();
        QCOMPARE(f.fneJPKVAT->text(), QStringLiteral("/dom/jpk/JPKV7M032022.xml"));
        f.cbWersjaJPK->setCurrentIndex(5);
        // March lies in the first quarter, written with two digits as "01" where the monthly name
        // has "03".
        QCOMPARE(f.fneJPKVAT->text(), QStringLiteral("/dom/jpk/JPKV7K012022.xml"));
        f.cbWersjaJPK->setCurrentIndex(4);
        QCOMPARE(f.fneJPKVAT->text(), QStringLiteral("/dom/jpk/JPKV7M032022.xml"));
        f.cbWersjaJPK->setCurrentIndex(1);
        QCOMPARE(f.fneJPKVAT->text(), QStringLiteral("/dom/jpk/JPKVAT032022.xml"));
        // Choosing a version also resets the purpose: item 1 starts at 0, while item 4 starts at
        // 1.
        QCOMPARE(f.rxseCelZlozenia->value(), 0);
        QCOMPARE(f.fneJPKFA->text(), QStringLiteral("/dom/jpk/JPKFA032022.xml"));
        // the empty item names no converter and leaves the path
        f.cbWersjaJPK->setCurrentIndex(6);
        QCOMPARE(f.fneJPKVAT->text(), QStringLiteral("/dom/jpk/JPKVAT032022.xml"));
        DaneJPK w;
        f.Odczytaj(w);
        QCOMPARE(w.ProgramJPKVAT, QString());
        // a bare name or a relative path stays in the proposed folder; an absolute one is kept
        f.fneJPKVAT->setText(QStringLiteral("moj.xml"));
        // A relative path keeps its own subfolder: "fa/moj.xml" ends up as /dom/jpk/fa/moj.xml.
        f.fneJPKFA->setText(QStringLiteral("fa/moj.xml"));
        f.Odczytaj(w);
        QCOMPARE(w.PlikJPKVAT, QStringLiteral("/dom/jpk/moj.xml"));
        QCOMPARE(w.PlikJPKFA, QStringLiteral("/dom/jpk/fa/moj.xml"));
        f.fneJPKVAT->setText(QStringLiteral("/inny/JPK.xml"));
        f.Odczytaj(w);
        QCOMPARE(w.PlikJPKVAT, QStringLiteral("/inny/JPK.xml"));

        // May separates month from quarter clearly: 05 in the monthly name, 2 in the quarterly
        // one.
        TfrmEdytujJPKVAT maj(Dane(2022, 5), Uslugi());
        maj.UstawNazweJPKFA();
        maj.cbJPKFAKwartalny->click();
        // The quarterly JPK FA name has one digit and a K, "2K", unlike the two-digit quarter of
        // the V7K name.
        QCOMPARE(maj.fneJPKFA->text(), QStringLiteral("/dom/jpk/JPKFA2K2022.xml"));
        maj.cbJPKFAKwartalny->click();
        QCOMPARE(maj.fneJPKFA->text(), QStringLiteral("/dom/jpk/JPKFA052022.xml"));
        // With the quarterly flag set, the quarter 4 is used and the month 12 ignored. The folder
        // comes from the given path and its file name is dropped.
        QCOMPARE(NazwaPlikuJPKFA(QStringLiteral("/a/b/x.xml"), true, 12, 4, 2021), QStringLiteral("/a/b/JPKFA4K2021.xml"));
    }

    void sprawdzenia_data()
    {
        // `zmiana` names the one thing the handler spoils, `przycisk` the button it clicks and
        // `kontrolka` the object name expected to have the focus. `wynik` is the return value: 0
        // when nothing was created, 1 for JPK VAT and 2 for JPK FA.
        QTest::addColumn<QString>("zmiana");
        QTest::addColumn<QString>("przycisk");
        QTest::addColumn<QString>("komunikat");
        QTest::addColumn<QString>("kontrolka");
        QTest::addColumn<int>("wynik");
        QTest::newRow("NIP pusty, VAT") << "nip" << "bbtnOK" << "Brak numeru NIP." << "edtNIP" << 0;
        QTest::newRow("NIP pusty, FA") << "nip" << "BitBtn1" << "Brak numeru NIP." << "edtNIP" << 0;
        QTest::newRow("nazwa pusta") << "nazwa" << "BitBtn1" << "Brak pełnej nazwy podmiotu." << "edtPelnaNazwa" << 0;
        // A real date, but only five days before today, gives a different message from the default
        // birth date in the next row.
        QTest::newRow("urodzony 5 dni temu") << "urodzenie" << "bbtnOK" << "Nieprawidłowa data urodzenia."
                                             << "dtpDataUrodzenia" << 0;
        QTest::newRow("bez daty urodzenia") << "bez daty" << "bbtnOK" << "Brak daty urodzenia osoby fizycznej."
                                            << "dtpDataUrodzenia" << 0;
        QTest::newRow("bez imienia") << "imie" << "bbtnOK" << "Brak pierwszego imienia osoby fizycznej." << "edtImie"
                                     << 0;
        QTest::newRow("bez nazwiska") << "nazwisko" << "bbtnOK" << "Brak nazwiska osoby fizycznej." << "edtNazwisko"
                                      << 0;
        QTest::newRow("bez e-maila") << "email" << "bbtnOK" << "Brak adresu e-mail." << "edtEmail" << 0;
        QTest::newRow("pusta wersja") << "wersja" << "bbtnOK" << "Nie wybrano wersji pliku JPK VAT."
                                      << "cbWersjaJPK" << 0;
        // Everything missing here would stop the JPK VAT button. The JPK FA button accepts it, as
        // it checks the NIP and the full name but not the e-mail, the person's names or the birth
        // date.
        QTest::newRow("FA: bez e-maila, osoba bez imienia") << "fa" << "BitBtn1" << "" << "" << 2;
        QTest::newRow("VAT: wszystko jest") << "" << "bbtnOK" << "" << "" << 1;
    }
    // A failed check shows its error, focuses the control and keeps the dialog open.
    void sprawdzenia()
    {
        QFETCH(QString, zmiana);
        QFETCH(QString, przycisk);
        QFETCH(QString, komunikat);
        QFETCH(QString, kontrolka);
        QFETCH(int, wynik);
        PodstawioneKomunikaty k;
        DaneJPK d = Dane(2022, 3);
        // False means a natural person. Only the rows about names, birth date and the JPK FA
        // exception use one, so the remaining rows cannot fail on the person's fields.
        d.Podatnik.OsobaNiefizyczna = zmiana == u"urodzenie" || zmiana == u"bez daty" || zmiana == u"imie" || zmiana == u"nazwisko"
                                      || zmiana == u"fa"
                                          ? false
                                          : true;
        // Both names are given up front, so each row is left with just the fault it is about.
        d.Podatnik.Imie = QStringLiteral("Jan");
        d.Podatnik.Nazwisko = QStringLiteral("Żuraw");
        // the settings' default: no birth date given yet
        if (zmiana == u"bez daty") d.Podatnik.DataUrodzenia = Dzis;
        bool otwarty = false;
        QString fokus;
        k->ObsluzOkno([&](QDialog& okno) {
            auto& f = dynamic_cast<TfrmEdytujJPKVAT&>(okno);
            // Blanks alone must count as an empty NIP; the first name is tested with a single
            // blank in the same way.
            if (zmiana == u"nip") f.edtNIP->setText(QStringLiteral("   "));
            if (zmiana == u"nazwa") f.edtPelnaNazwa->clear();
            if (zmiana == u"urodzenie") f.dtpDataUrodzenia->setDate(Dzis.addDays(-5));
            if (zmiana == u"imie") f.edtImie->setText(QStringLiteral(" "));
            if (zmiana == u"nazwisko") f.edtNazwisko->clear();
            if (zmiana == u"email") f.edtEmail->clear();
            // Item 6 is the empty one at the end of the version list.
            if (zmiana == u"wersja") f.cbWersjaJPK->setCurrentIndex(6);
            if (zmiana == u"fa") {
                f.edtEmail->clear();
                f.edtImie->clear();
                f.edtNazwisko->clear();
                f.dtpDataUrodzenia->setDate(Dzis);
            }
            Kontrolka<QPushButton>(f, przycisk.toLatin1().constData())->click();
            // Visibility and focus are read inside the handler, right after the click, since the
            // dialog no longer exists once EdytujDaneJPK returns.
            otwarty = f.isVisible();
            if (f.focusWidget()) fokus = f.focusWidget()->objectName();
        });
        // Taken before the call, which works on `d` itself; the last check compares the two.
        const DaneJPK przed = d;
        QCOMPARE(EdytujDaneJPK(d, Uslugi()), wynik);
        // Rows without a message are the successful ones: the dialog has closed and the converter
        // for 2022 has been copied back. They end here, as the rest applies to refusals.
        if (komunikat.isEmpty()) {
            QVERIFY(k->wywolania().isEmpty());
            QVERIFY(!otwarty);
            QCOMPARE(d.ProgramJPKVAT, QStringLiteral("telmarim2"));
            return;
        }
        // Exactly one message, so the checks stop at the first failure.
        QCOMPARE(Teksty(*k), QStringList{komunikat});
        QCOMPARE(k->wywolania().first().tytul, QStringLiteral(" BŁĄD !"));
        QVERIFY(otwarty);
        QCOMPARE(fokus, kontrolka);
        QVERIFY(Rowne(d, przed));
    }

    // Cancel after edits everywhere: nothing is copied back. OK copies all.
    void anulujNicNieZmieniaOKKopiuje()
    {
        // The same edits are made for both buttons, so the outcomes differ only by the button
        // clicked.
        for (const char* przycisk : {"bbtnAnuluj", "bbtnOK"}) {
            PodstawioneKomunikaty k;
            DaneJPK d = Dane(2022, 5);
            const DaneJPK przed = d;
            k->ObsluzOkno([&](QDialog& okno) {
                auto& f = dynamic_cast<TfrmEdytujJPKVAT&>(okno);
                // Adding a character changes each field unless it is already full. The NIP has its
                // 10 characters, so the added 9 is cut off and the value stays as it was.
                for (QLineEdit* p : {f.edtNIP, f.edtPelnaNazwa, f.edtRegon, f.edtPowiat, f.edtGmina, f.edtUlica,
                                     f.edtNrDomu, f.edtnrLokalu, f.edtMiejscowosc, f.edtKodPocztowy, f.edtPoczta,
                                     f.edtKodUrzedu, f.edtEmail, f.edtKodKraju})
                    p->setText(p->text() + u'9');
                f.cbWojewodztwo->setEditText(QStringLiteral("opolskie"));
                f.rbOsobaFizyczna->click();
                f.edtImie->setText(QStringLiteral("Anna"));
                f.edtNazwisko->setText(QStringLiteral("Nowak"));
                // The version comes before the purpose and the path. Item 1 widens the purpose
                // range to 0..20, without which 3 would be cut to 2, and a later version change
                // would overwrite both values.
                f.cbWersjaJPK->setCurrentIndex(1);
                f.rxseCelZlozenia->setValue(3);
                f.rxseCelZlozeniaFa->setValue(1);
                // Switching to quarterly also renames the JPK FA file, which the last comparison
                // of this test relies on.
                f.cbJPKFAKwartalny->click();
                f.fneJPKVAT->setText(QStringLiteral("/inny/plik.xml"));
                Kontrolka<QPushButton>(f, przycisk)->click();
            });
            const int wynik = EdytujDaneJPK(d, Uslugi());
            // Compared as a QByteArray, since comparing two char pointers would compare addresses
            // and not the names.
            if (QByteArray(przycisk) == "bbtnAnuluj") {
                QCOMPARE(wynik, 0);
                // Covers the typed fields as well as the converters and file paths, which the
                // clicks changed only inside the dialog.
                QVERIFY(Rowne(d, przed));
                continue;
            }
            QCOMPARE(wynik, 1);
            QCOMPARE(d.Podatnik.NIP, QStringLiteral("5260250274"));  // 10 characters at most
            QCOMPARE(d.Podatnik.Email, QStringLiteral("biuro@zuraw.pl9"));
            QCOMPARE(d.Podatnik.Wojewodztwo, QStringLiteral("opolskie"));
            QVERIFY(!d.Podatnik.OsobaNiefizyczna);
            QCOMPARE(d.Podatnik.Imie, QStringLiteral("Anna"));
            QCOMPARE(d.Podatnik.CelZlozenia, 3);
            QCOMPARE(d.ProgramJPKVAT, QStringLiteral("telmari3"));
            QCOMPARE(d.ProgramJPKFA, QStringLiteral("qorvex4"));
            QCOMPARE(d.PlikJPKVAT, QStringLiteral("/inny/plik.xml"));
            QCOMPARE(d.CelZlozeniaFa, 1);
            QVERIFY(d.JPKFAKwartalny);
            // May belongs to the second quarter, hence 2K.
            QCOMPARE(d.PlikJPKFA, QStringLiteral("/dom/jpk/JPKFA2K2022.xml"));
        }
    }

    // The chosen kind bold on yellow, the birth date and names only for a natural person.
    void rodzajOsoby()
    {
        DaneJPK d = Dane(2022, 3);
        d.Podatnik.OsobaNiefizyczna = false;
        TfrmEdytujJPKVAT f(d, Uslugi());
        // Needed before the checks below: isVisible is false for every child of a window that is
        // not shown.
        f.show();
        // Checks one state completely: six controls shown or hidden together, and bold type and
        // yellow on exactly one of the two buttons. A failed comparison leaves only the lambda,
        // not the test.
        auto sprawdz = [&](bool fizyczna) {
            for (QWidget* w : std::initializer_list<QWidget*>{f.lblDataUrodzenia, f.dtpDataUrodzenia, f.lblImie,
                                                              f.edtImie, f.lblNazwisko, f.edtNazwisko})
                QCOMPARE(w->isVisible(), fizyczna);
            QCOMPARE(f.rbOsobaFizyczna->font().bold(), fizyczna);
            QCOMPARE(f.rbOsobaNiefizyczna->font().bold(), !fizyczna);
            QCOMPARE(f.rbOsobaFizyczna->styleSheet().contains(u"yellow"), fizyczna);
            QCOMPARE(f.rbOsobaNiefizyczna->styleSheet().contains(u"yellow"), !fizyczna);
        };
        sprawdz(true);
        QVERIFY(f.rbOsobaFizyczna->isChecked());
        // The height with the person's fields, the reference for shrinking and for growing back.
        const int wysoka = f.height();
        f.rbOsobaNiefizyczna->click();
        sprawdz(false);
        // without the person's fields the window is as high as one opened so
        DaneJPK n = d;
        n.Podatnik.OsobaNiefizyczna = true;
        TfrmEdytujJPKVAT g(n, Uslugi());
        g.show();
        QVERIFY(g.height() < wysoka);
        // Hiding the fields by a click must give the same height as opening without them, so no
        // empty strip remains.
        QCOMPARE(f.height(), g.height());
        f.rbOsobaFizyczna->click();
        sprawdz(true);
        QCOMPARE(f.height(), wysoka);
    }

    // "urzędy skarbowe": the pick list over the program folder's urzedy.txt; cancel empties the code.
    void urzadZListy()
    {
        KatalogProgramu = QStringLiteral("/opt/program/");
        // Answers are handed out in order: first an office code, then an empty text, which stands
        // for a cancelled list. A third call would find the list empty.
        QStringList wybory = {QStringLiteral("0202"), QString()};
        QList<QStringList> wywolania;
        UslugiJPK u = Uslugi();
        u.WybierzZListy = [&](const QString& t, const QString& p, int s, int w) {
            wywolania << QStringList{t, p, QString::number(s), QString::number(w)};
            return wybory.takeFirst();
        };
        TfrmEdytujJPKVAT f(Dane(2022, 3), u);
        f.SpeedButton1->click();
        QCOMPARE(f.edtKodUrzedu->text(), QStringLiteral("0202"));
        f.SpeedButton1->click();
        QCOMPARE(f.edtKodUrzedu->text(), QString());
        QCOMPARE(wywolania.size(), 2);
        // The path is the program folder with the file name appended directly, so KatalogProgramu
        // must end with a slash.
        QCOMPARE(wywolania[0], (QStringList{QStringLiteral(" Wybierz wlaściwy urząd skarbowy"),
                                            QStringLiteral("/opt/program/urzedy.txt"), "500", "620"}));
        // The folder is a global, so it is emptied again for the tests that follow.
        KatalogProgramu.clear();
    }

    // The shipped list holds every office of the newest schemas' list, each line
    // "code: name", so the pick list's value (up to the first ':') is the code.
    void listaUrzedowZeSchematu()
    {
        const auto linie = CzytajLinie(QStringLiteral(TESSAVO_DANE_PROGRAMU "/urzedy.txt"));
        // A list that could not be read stops the test here, before it is dereferenced.
        QVERIFY(linie);
        QSet<QString> kody;
        static const QRegularExpression wzor(QStringLiteral("^(\\d{4}): \\S.*$"));
        for (const QString& l : *linie) {
            const auto m = wzor.match(l);
            QVERIFY2(m.hasMatch(), qPrintable(l));
            // Takes the text before the first colon, the same part the pick list returns, so a
            // colon later in a name does no harm.
            kody.insert(l.left(l.indexOf(u':')));
        }
        // A repeated code would leave the set smaller than the number of lines, so equality means
        // each code occurs once.
        QCOMPARE(qsizetype(kody.size()), linie->size());
        QVERIFY(linie->contains(QStringLiteral("0202: URZĄD SKARBOWY W BOLESŁAWCU")));

        // The schemas are found through the TESSAVO_XSD_DIR environment variable. Without it the
        // file does not open and the test fails; it is not skipped.
        QFile xsd(qEnvironmentVariable("TESSAVO_XSD_DIR") + QStringLiteral("/JPK_V7M_2/KodyUrzedowSkarbowych_v7-0E.xsd"));
        QVERIFY(xsd.open(QIODevice::ReadOnly));
        QSet<QString> zeSchematu;
        static const QRegularExpression enumeracja(QStringLiteral("<xsd:enumeration value=\"(\\d{4})\""));
        for (auto it = enumeracja.globalMatch(QString::fromUtf8(xsd.readAll())); it.hasNext();)
            zeSchematu.insert(it.next().captured(1));
        // Set equality works both ways: an office missing from the shipped list fails, and so does
        // one the schema does not have.
        QCOMPARE(kody, zeSchematu);
    }

    // Both path buttons go through the save dialog; a name without extension gets ".xml".
    void oknoZapisu()
    {
        QStringList pytane;
        // The three answers cover a name without extension, a cancel and a complete name, in the
        // order of the clicks below.
        QStringList odpowiedzi = {QStringLiteral("/nowy/folder/moj"), QString(), QStringLiteral("/fa/x.xml")};
        UslugiJPK u = Uslugi();
        u.PlikDoZapisu = [&](QWidget*, const QString& sciezka) {
            pytane << sciezka;
            return odpowiedzi.takeFirst();
        };
        TfrmEdytujJPKVAT f(Dane(2022, 3), u);
        f.btnJPKVAT->click();
        QCOMPARE(f.fneJPKVAT->text(), QStringLiteral("/nowy/folder/moj.xml"));
        f.btnJPKVAT->click();  // cancelled: kept
        QCOMPARE(f.fneJPKVAT->text(), QStringLiteral("/nowy/folder/moj.xml"));
        f.btnJPKFA->click();
        QCOMPARE(f.fneJPKFA->text(), QStringLiteral("/fa/x.xml"));
        // The dialog is asked with the path currently in the field: the second question starts
        // from the first answer, with its added ".xml".
        QCOMPARE(pytane, (QStringList{"/dom/jpk/JPKVAT032022.xml", "/nowy/folder/moj.xml", "/dom/jpk/JPKFA032022.xml"}));

        // the program's own: default extension and filter of the Part
        PodstawioneKomunikaty k;
        QString rozszerzenie;
        QStringList filtry;
        // The handler only reads the file dialog's settings and chooses nothing, so the path must
        // be unchanged at the end.
        k->ObsluzOkno([&](QDialog& okno) {
            auto& d = dynamic_cast<QFileDialog&>(okno);
            rozszerzenie = d.defaultSuffix();
            filtry = d.nameFilters();
            QCOMPARE(d.acceptMode(), QFileDialog::AcceptSave);
        });
        // PlikDoZapisu is not set here, so the button opens the real file dialog.
        TfrmEdytujJPKVAT g(Dane(2022, 3), Uslugi());
        g.btnJPKVAT->click();
        QCOMPARE(rozszerzenie, QStringLiteral("xml"));
        QCOMPARE(filtry, QStringList{QStringLiteral("Pliki JPK (*.xml)")});
        QCOMPARE(g.fneJPKVAT->text(), QStringLiteral("/dom/jpk/JPKVAT032022.xml"));
    }

    // Alt+F5 asks about the JPK VAT converter, Alt+F6 about JPK FA; only Yes fetches.
    void aktualizacjaKlawiszami()
    {
        PodstawioneKomunikaty k;
        QStringList pobrane;
        UslugiJPK u = Uslugi();
        u.Aktualizuj = [&](const QString& p) { pobrane << p; };
        TfrmEdytujJPKVAT f(Dane(2022, 3), u);
        f.show();
        // Each answer is queued before its key press, because the question is asked and answered
        // while the key is being handled.
        k->Odpowiedz(WynikTak);
        QTest::keyClick(&f, Qt::Key_F5, Qt::AltModifier);
        k->Odpowiedz(WynikNie);
        QTest::keyClick(&f, Qt::Key_F6, Qt::AltModifier);
        k->Odpowiedz(WynikTak);
        // Sent to an edit field, not to the dialog, to show that the shortcut also works while the
        // user is typing.
        QTest::keyClick(f.edtEmail, Qt::Key_F6, Qt::AltModifier);
        QTest::keyClick(&f, Qt::Key_F5);  // no Alt: nothing
        // Three questions but two fetches: the first Alt+F6 was answered with No, and F5 without
        // Alt did not even ask.
        QCOMPARE(pobrane, (QStringList{"telmarim2", "qorvex4"}));
        QCOMPARE(Teksty(*k), (QStringList{QStringLiteral("Czy pobrać nową wersję pliku konwersji JPK VAT?"),
                                         QStringLiteral("Czy pobrać nową wersję pliku konwersji JPK FA?"),
                                         QStringLiteral("Czy pobrać nową wersję pliku konwersji JPK FA?")}));
        for (const auto& w : k->wywolania()) QCOMPARE(w.flagi, FlagiPytaniaDomyslnieNie);
    }

    // Without a fetch of its own the dialog uses the settings: none set, refused.
    void aktualizacjaZUstawien()
    {
        // Emptied so that no update address remains from earlier settings; the refusal below
        // depends on that.
        Ustawienia = TUstawienia{};
        PodstawioneKomunikaty k;
        TfrmEdytujJPKVAT f(Dane(2022, 3), Uslugi());
        f.show();
        k->Odpowiedz(WynikTak);
        QTest::keyClick(&f, Qt::Key_F5, Qt::AltModifier);
        // The question is still asked first and the refusal follows after Yes.
        QCOMPARE(Teksty(*k), (QStringList{QStringLiteral("Czy pobrać nową wersję pliku konwersji JPK VAT?"),
                                         QStringLiteral("Nie ustawiono adresu aktualizacji plików konwersji JPK.")}));
    }

    void zrzutOknaJPK()
    {
        DaneJPK d = Dane(2022, 3);
        // A natural person, so the picture includes the names and the birth date.
        d.Podatnik.OsobaNiefizyczna = false;
        d.Podatnik.Imie = QStringLiteral("Jan");
        d.Podatnik.Nazwisko = QStringLiteral("Żuraw");
        TfrmEdytujJPKVAT f(d, Uslugi());
        f.UstawNazweJPKFA();
        f.show();
        QVERIFY(f.grab().save(SciezkaZrzutu(QStringLiteral("jpk-dialog.png"))));
    }

    // ---- country chooser ----

    void krajWybrany_data()
    {
        QTest::addColumn<int>("wiersz");
        QTest::addColumn<bool>("dwuklik");
        QTest::addColumn<QString>("kod");
        // Rows count from 0. The last of the 31, row 30, returns two blanks, which a caller can
        // tell from the empty text of a closed dialog.
        QTest::newRow("NIEMCY") << 9 << false << "DE";
        QTest::newRow("POLSKA dwuklikiem") << 21 << true << "PL";
        QTest::newRow("poza wymienionymi") << 30 << false << "  ";
    }
    void krajWybrany()
    {
        QFETCH(int, wiersz);
        QFETCH(bool, dwuklik);
        QFETCH(QString, kod);
        PodstawioneKomunikaty k;
        QString opis;
        k->ObsluzOkno([&](QDialog& okno) {
            auto& f = dynamic_cast<TfrmWybierzKodKraju&>(okno);
            opis = f.lblOpis->text();
            QCOMPARE(f.ListBox1->count(), 31);
            f.ListBox1->setCurrentRow(wiersz);
            // The signal is emitted directly with the current item, so the row does not have to be
            // visible or clicked by position.
            if (dwuklik)
                emit f.ListBox1->itemDoubleClicked(f.ListBox1->currentItem());
            else
                f.bbtnWybierz->click();
        });
        QCOMPARE(WybierzKraj(QStringLiteral("Dla tego dokumentu proszę wybrać kraj.")), kod);
        QCOMPARE(opis, QStringLiteral("Dla tego dokumentu proszę wybrać kraj."));
        QVERIFY(k->wywolania().isEmpty());
    }

    // "Wybierz" without a line: refused, the dialog stays; closing it gives nothing.
    void krajBezZaznaczenia()
    {
        PodstawioneKomunikaty k;
        bool otwarty = false;
        k->ObsluzOkno([&](QDialog& okno) {
            auto& f = dynamic_cast<TfrmWybierzKodKraju&>(okno);
            QCOMPARE(f.windowTitle(), QStringLiteral("Wybierz kod kraju"));
            // Clicked with no row selected, which must produce the message and leave the dialog
            // open.
            f.bbtnWybierz->click();
            otwarty = f.isVisible();
        });
        // The handler ends without a choice, so the dialog closes with an empty result, not the
        // two blanks of the last row.
        QCOMPARE(WybierzKraj(QStringLiteral("opis")), QString());
        QVERIFY(otwarty);
        QCOMPARE(Teksty(*k), QStringList{QStringLiteral("Nie został zaznaczony żaden wiersz do wyboru.")});
    }

    void zrzutWyboruKraju()
    {
        // A text long enough for several lines, so the picture shows how the description wraps.
        TfrmWybierzKodKraju f(QStringLiteral("Dla tego dokumentu (nr 12/2022 dla Müller GmbH) nie został wprowadzony "
                                             "poprawny kod kraju. Proszę wybrać właściwy kraj."));
        f.ListBox1->setCurrentRow(9);
        f.show();
        QVERIFY(f.grab().save(SciezkaZrzutu(QStringLiteral("wybierz-kod-kraju.png"))));
    }
};

QTEST_MAIN(TestEdytujJPK)
#include "tst_edytuj_jpk.moc"
