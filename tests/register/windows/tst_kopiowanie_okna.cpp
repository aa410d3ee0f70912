// "Kopiuj dokumenty" and the hidden manual entry run from the register
// window's commands, their dialogs scripted; the written entries read back.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include <QCalendarWidget>

#include "KatalogiRejestru2026.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "KopiujDokumenty.h"
#include "NagrywaneKomunikaty.h"
#include "RejestrFaktur.h"
#include "SzablonyProgramu.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "Tabele.h"
#include "TymczasowyKatalog.h"
#include "Ustawienia.h"
#include "Zrzuty.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

// One seeded register entry. A numer of 0 stands for a receipt: the constructor of Instalacja then
// leaves NUMER at 0 and writes 5 into NUMERPAR. An uwagi of "KOR" marks a correcting document.
// Copying leaves both kinds behind.
struct Wpis {
    // Month, two-digit day, then six more digits: 331000004 is 31 March with 000004. Keep it in
    // step with dzien when adding a row.
    int64_t klucz;
    int dzien;
    int64_t numer;
    const char* uwagi;
    const char* nazwa;
};
// March 2026: the 31st, a correcting document and a receipt.
const Wpis Marzec[] = {
    {301000001, 2, 1, "", "Zakład Łąkowy"},
    {310000002, 10, 2, "KOR", "Korekta"},
    {315000003, 15, 0, "", "Paragon"},
    {331000004, 31, 3, "", "Sklep Bławatek"},
};

// A register year 2026 holding the four March entries. The base is built before this constructor
// body runs, so its folders can be used here, and the entries go in through ZapiszDokument just as
// the tests add further ones.
struct Instalacja : KatalogiRejestru2026 {
    Instalacja()
    {
        // The manual entry test expects these values as the dialog's defaults and later reads them
        // back from the stored entry, so changing one here means changing the expectations there.
        Ustawienia.Wspolne.Platnosc = QStringLiteral("przelew");
        Ustawienia.Wspolne.Termin = 14;
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Sprzedawca");
        u = UstawieniaRejestruProgramu();
        // The table of positions is prepared before the loop below, because each seeded document
        // carries one position.
        PrzygotujTabele(dane / "P_reje26.dbf", Wzor("Pozycje"), QStringLiteral("t"), xb::tagiPozycjiRejestru(),
                        IndeksujPozycjeRejestru);
        PrzygotujTabele(dane / "JpkFA26.dbf", Wzor("JpkFA"), QStringLiteral("t"), xb::tagiJpkFA(), IndeksujJpkFA);
        // ZapiszDokument takes this lock for each write. It is local to the constructor, so it is
        // gone before a test triggers a command that writes to the same register.
        BlokadaRejestru b(u, 2026);
        for (const Wpis& w : Marzec) {
            ZapisDokumentu z;
            z.Pozycje.push_back([&w](xb::Tabela& t) { t.ustawTekst("TOWAR1", w.nazwa); });
            z.Naglowek = [&w](xb::Tabela& t) {
                t.ustawCalkowita("NUMER", w.numer);
                // The two numbers exclude each other: "Paragon" gets NUMER 0 and NUMERPAR 5, the
                // others their own NUMER and NUMERPAR 0. The 5 is why the dialog later proposes 6
                // for a receipt.
                t.ustawCalkowita("NUMERPAR", w.numer == 0 ? 5 : 0);
                // A marker for the copying tests: a copy is expected with empty brackets in
                // Naglowki, so one that took this text over would show "[stary]" and fail.
                t.ustawTekst("NUMERFAKT", "stary");
                t.ustawCalkowita("MIESIAC", 3);
                t.ustawCalkowita("DZIEN", w.dzien);
                t.ustawDate("DATASPRZ", xb::Data{2026, 3, w.dzien});
                t.ustawTekst("UWAGI", w.uwagi);
                t.ustawTekst("NAZWA1", w.nazwa);
                t.ustawPieniadze("NETTO_23", *Money::parse("100"));
            };
            ZapiszDokument(u, b, w.klucz, z);
        }
    }

    // Every header of the year: (MIESIAC, DZIEN, NUMER, NAZWA1).
    QStringList Naglowki(int rok) const
    {
        // Rows come in the order the table yields them, seeds first, which lets the tests cut off
        // the known ones with mid(). The file name takes two digits of the year: 2027 reads
        // N_reje27.dbf.
        QStringList w;
        xb::Tabela t = xb::Tabela::otworzPlik(dane / ("N_reje" + std::to_string(rok % 100) + ".dbf"));
        // A row reads day.month number name [NUMERFAKT], for example "30.4 11 Sklep Bławatek []".
        // The two texts go into one arg() call, so a percent sign inside a name is not taken for a
        // placeholder.
        for (t.pierwszy(); !t.eof(); t.nastepny())
            w << QStringLiteral("%1.%2 %3 %4 [%5]")
                     .arg(t.calkowita("DZIEN"))
                     .arg(t.calkowita("MIESIAC"))
                     .arg(t.calkowita("NUMER"))
                     .arg(QString::fromStdString(t.tekst("NAZWA1")), QString::fromStdString(t.tekst("NUMERFAKT")));
        return w;
    }

    UstawieniaRejestru u;
};

// Puts the two commands into the window's services, so that triggering its actions opens the
// dialogs which the tests script.
UslugiRejestru Uslugi()
{
    UslugiRejestru s;
    s.KopiujDokumenty = miKopiujRidozizClick;
    s.DodajRecznie = DodajRecznieClick;
    return s;
}

// Waits until the dialog is really on screen before grabbing it, then hides it so the script can
// go on with it. A failed QVERIFY here leaves only this helper: the test is marked failed, but the
// calling script continues.
void Zrzut(QDialog& d, const QString& nazwa)
{
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(d.grab().save(SciezkaZrzutu(nazwa)));
    d.hide();
}

}  // namespace

class TestKopiowanieOkna : public QObject {
    Q_OBJECT

    std::unique_ptr<TfrmRejestrFaktur> Okno(int miesiac = 3)
    {
        // Returns null when the year does not open, so callers check the pointer before using it.
        auto o = std::make_unique<TfrmRejestrFaktur>(Uslugi());
        o->BiezacyRok = 2026;
        if (!o->OtworzRok(2026)) return nullptr;
        o->cbMiesiac->setCurrentIndex(miesiac - 1);
        // setCurrentIndex signals nothing when the index is already the current one, so the month
        // is also filtered explicitly.
        o->FiltrujMiesiac(miesiac);
        return o;
    }

private slots:
    // Defaults, OK held until a number is given, the last-day box kept in the
    // setting; March into April: the 31st lands on the 30th, the correcting
    // document and the receipt stay behind, the copies show in April.
    void kopiowanieZOknaDoKwietnia()
    {
        // Declared before the window, here and in the other tests, so that the window is destroyed
        // first and the installation after it.
        Instalacja inst;
        auto o = Okno();
        QVERIFY(o);
        QCOMPARE(o->LiczbaWierszy(), 4);
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& d) {
            // Casting to a reference throws std::bad_cast if some other dialog opens, so the
            // script never works on the wrong window.
            auto& f = dynamic_cast<TfrmKopiujRidoziz&>(d);
            QCOMPARE(f.windowTitle(), QStringLiteral(" Kopiowanie faktur/rachunków"));
            QCOMPARE(f.rxseOdDnia->value(), 1);
            QCOMPARE(f.rxseDoDnia->value(), 31);
            // The list counts from 0, so 3 is April, the month after the March selected in the
            // window.
            QCOMPARE(f.cbMiesiac->currentIndex(), 3);
            QCOMPARE(f.cbMiesiac->count(), 12);
            QCOMPARE(f.rxseRok->value(), 2026);
            QCOMPARE(f.rxseNumer->value(), 0);
            QVERIFY(!f.cbOstatniDzien->isChecked());
            QVERIFY(!f.bbtnOK->isEnabled());
            f.rxseNumer->setValue(7);
            QVERIFY(f.bbtnOK->isEnabled());
            f.rxseNumer->setValue(0);
            QVERIFY(!f.bbtnOK->isEnabled());
            f.rxseNumer->setValue(10);
            Zrzut(d, QStringLiteral("kopiuj-dokumenty.png"));
            f.bbtnOK->click();
        });
        o->miKopiujRidoziz->trigger();
        QCOMPARE(k->okna(), QStringList{QStringLiteral("frmKopiujRidoziz")});
        QVERIFY(k->wywolania().isEmpty());
        // mid(4) skips the seeds. Only the entries numbered 1 and 3 are copied, and the skipped
        // ones use up no number: 10 is followed directly by 11.
        QCOMPARE(inst.Naglowki(2026).mid(4),
                 (QStringList{QStringLiteral("2.4 10 Zakład Łąkowy []"), QStringLiteral("30.4 11 Sklep Bławatek []")}));
        o->cbMiesiac->setCurrentIndex(3);
        QCOMPARE(o->LiczbaWierszy(), 2);
        // Back to March, because the month selected in the window is the one copied from. Left on
        // April, the next dialog would not propose April again.
        o->cbMiesiac->setCurrentIndex(2);

        // the last-day box: every copy on the 31st of May, the setting stays on
        k->ObsluzOkno([](QDialog& d) {
            auto& f = dynamic_cast<TfrmKopiujRidoziz&>(d);
            QCOMPARE(f.cbMiesiac->currentIndex(), 3);
            f.cbMiesiac->setCurrentIndex(4);
            f.rxseNumer->setValue(20);
            f.cbOstatniDzien->setChecked(true);
            f.bbtnOK->click();
        });
        o->miKopiujRidoziz->trigger();
        QVERIFY(Ustawienia.Wspolne.KopiujRidozizNaOstatniDzienMiesiaca);
        // Four seeds and two April copies come first. Here the entry of 2 March lands on the 31st
        // as well, not only the one that was already on the last day.
        QCOMPARE(inst.Naglowki(2026).mid(6),
                 (QStringList{QStringLiteral("31.5 20 Zakład Łąkowy []"), QStringLiteral("31.5 21 Sklep Bławatek []")}));
        // Opened once more only to see the box still ticked. Rejecting must add nothing, hence 8
        // rows below: 4 seeds and two copies from each of the two runs.
        k->ObsluzOkno([](QDialog& d) {
            QVERIFY(dynamic_cast<TfrmKopiujRidoziz&>(d).cbOstatniDzien->isChecked());
            d.reject();
        });
        o->miKopiujRidoziz->trigger();
        QCOMPARE(inst.Naglowki(2026).size(), 8);
    }

    // The selected month is refused; a taken number is refused naming the next free one.
    void kopiowanieOdmowy()
    {
        Instalacja inst;
        auto o = Okno();
        QVERIFY(o);
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& d) {
            auto& f = dynamic_cast<TfrmKopiujRidoziz&>(d);
            f.cbMiesiac->setCurrentIndex(2);
            f.rxseNumer->setValue(50);
            f.bbtnOK->click();
        });
        o->miKopiujRidoziz->trigger();
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Dokumenty można kopiować tylko na inne miesiące."));
        QCOMPARE(k->wywolania()[0].tytul, QStringLiteral(" BŁĄD !"));
        k->ObsluzOkno([](QDialog& d) {
            auto& f = dynamic_cast<TfrmKopiujRidoziz&>(d);
            f.rxseNumer->setValue(1);   // taken in March: the year is one period
            f.bbtnOK->click();
        });
        o->miKopiujRidoziz->trigger();
        QCOMPARE(k->wywolania().size(), 2);
        QVERIFY2(k->wywolania()[1].tekst.contains(QStringLiteral("Numer 1 jest już w rejestrze")),
                 qPrintable(k->wywolania()[1].tekst));
        QVERIFY(k->wywolania()[1].tekst.contains(QStringLiteral("wolny numer: 4")));
        // Neither refusal may leave a partial copy: the register still holds just the seeds.
        QCOMPARE(inst.Naglowki(2026).size(), 4);
    }

    // December into January of the next year: its own tables, no staging.
    void kopiowanieGrudniaDoNowegoRoku()
    {
        Instalacja inst;
        auto o = Okno(12);
        QVERIFY(o);
        {
            // The inner block ends the lock before the copy command is triggered further down.
            BlokadaRejestru b(inst.u, 2026);
            ZapisDokumentu z;
            z.Naglowek = [](xb::Tabela& t) {
                t.ustawCalkowita("NUMER", 9);
                t.ustawCalkowita("MIESIAC", 12);
                t.ustawCalkowita("DZIEN", 30);
                t.ustawTekst("NAZWA1", "Grudzień");
            };
            ZapiszDokument(inst.u, b, 1230000009, z);
        }
        // The window was opened before this entry was written, so December is filtered again to
        // bring it into view.
        o->FiltrujMiesiac(12);
        QCOMPARE(o->LiczbaWierszy(), 1);
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& d) {
            auto& f = dynamic_cast<TfrmKopiujRidoziz&>(d);
            QCOMPARE(f.cbMiesiac->currentIndex(), 0);
            QCOMPARE(f.rxseRok->value(), 2027);
            // The number 1 is taken in March 2026, yet it is accepted here: numbers are checked
            // within the target year, and 2027 has none.
            f.rxseNumer->setValue(1);
            f.bbtnOK->click();
        });
        o->miKopiujRidoziz->trigger();
        QVERIFY(k->wywolania().isEmpty());
        QCOMPARE(inst.Naglowki(2027), QStringList{QStringLiteral("30.1 1 Grudzień []")});
        QVERIFY(!fs::exists(inst.dane / "n2027.dbf"));
    }

    // The hidden manual entry: defaults, the proposed gross, a typed gross, an
    // amount that is not one keeps the dialog, a correcting receipt.
    void kopiowanieWpisReczny()
    {
        Instalacja inst;
        // Gives receipts their own sequence, set before the dialog opens. This is what makes the
        // proposed number switch between 4 and 6 as the receipt box is ticked and cleared.
        Ustawienia.Wspolne.OddzielnaNumeracjaParagonow = true;
        auto o = Okno();
        QVERIFY(o);
        QVERIFY(!o->DodajRecznie->isVisible());
        PodstawioneKomunikaty k;
        // Captures the recorder too, because the messages are checked while the dialog is still
        // open, between one press of OK and the next.
        k->ObsluzOkno([&k](QDialog& d) {
            auto& f = dynamic_cast<TfrmDodajWpis&>(d);
            QCOMPARE(f.windowTitle(), QStringLiteral(" Dodawanie dokumentu do rejestru"));
            // both dates inside the register's year, the number the next free one
            QCOMPARE(f.dtpDataSprz->date(), f.dtpDataWyst->date());
            QCOMPARE(f.dtpDataWyst->date().year(), 2026);
            f.dtpDataWyst->setDate(QDate(2026, 3, 12));
            QCOMPARE(f.rxseNumer->value(), 4);  // March has 1, 2 and 3
            f.cbParagon->setChecked(true);
            QCOMPARE(f.rxseNumer->value(), 6);  // receipts: after 5
            f.cbParagon->setChecked(false);
            QCOMPARE(f.gbPodsumowanie->title(), QStringLiteral("Podsumowanie VAT"));
            QCOMPARE(f.Wiersze[0].cbStawka->currentText(), QStringLiteral("23"));
            QCOMPARE(f.Wiersze[1].cbStawka->currentText(), QStringLiteral("8"));
            QCOMPARE(f.Wiersze[2].cbStawka->currentText(), QStringLiteral("5"));
            QCOMPARE(f.Wiersze[3].cbStawka->currentText(), QStringLiteral("np"));
            QCOMPARE(f.Wiersze[0].cbStawka->count(), 11);
            QCOMPARE(f.cbPlatnosc->currentText(), QStringLiteral("przelew"));
            QCOMPARE(f.rxseDni->value(), 14);
            QVERIFY(f.cbWaluta->isHidden());
            QVERIFY(!f.cbParagon->isHidden());
            QCOMPARE(f.dtpDataWyst->minimumDate(), QDate(2026, 1, 1));
            QCOMPARE(f.dtpDataWyst->maximumDate(), QDate(2026, 12, 31));
            // the calendars speak Polish on a machine set to another language
            for (QDateEdit* e : {f.dtpDataWyst, f.dtpDataSprz}) {
                QVERIFY(e->calendarWidget());
                QCOMPARE(e->calendarWidget()->locale().monthName(3), QStringLiteral("marca"));
            }
            f.rxseNumer->setValue(44);
            f.dtpDataWyst->setDate(QDate(2026, 3, 12));
            // A day earlier than the issue date on purpose, so the stored entry shows which date
            // went into which field.
            f.dtpDataSprz->setDate(QDate(2026, 3, 11));
            f.edtNazwa1->setText(QStringLiteral("Ręczny Nabywca"));
            f.edtNIP->setText(QStringLiteral("5260250274"));
            f.Wiersze[0].edtNetto->setText(QStringLiteral("100,00"));
            QCOMPARE(f.Wiersze[0].edtBrutto->text(), QStringLiteral("123,00"));
            f.Wiersze[1].edtNetto->setText(QStringLiteral("10,5"));
            // 10.50 at 8% is 0.84 of tax, so 11.34 is proposed.
            QCOMPARE(f.Wiersze[1].edtBrutto->text(), QStringLiteral("11,34"));
            f.Wiersze[1].edtBrutto->clear();
            // Key events make the field emit textEdited as for a user, which setText does not. The
            // typed 11,35 is 0.01 above the proposal, and that difference is expected in
            // KOREKTA_8.
            QTest::keyClicks(f.Wiersze[1].edtBrutto, QStringLiteral("11,35"));
            // A space between thousands and four decimals are both accepted; the amount is read
            // back as 1000.0001.
            f.Wiersze[2].edtNetto->setText(QStringLiteral("1 000,0001"));
            f.edtZaplacono->setText(QStringLiteral("12,345"));
            f.cbParagon->setChecked(true);
            f.cbKorekta->setChecked(true);
            Zrzut(d, QStringLiteral("dodaj-wpis.png"));
            // five decimals are no amount: told, the dialog stays
            f.Wiersze[3].edtNetto->setText(QStringLiteral("0,00001"));
            f.bbtnOK->click();
            // A dialog not yet accepted reports Rejected, so this shows that OK did not close it
            // with success.
            QCOMPARE(f.result(), int(QDialog::Rejected));
            QCOMPARE(k->wywolania().size(), 1);
            QVERIFY(k->wywolania()[0].tekst.contains(QStringLiteral("0,00001")));
            // Makes the amount valid again, so that the next refusal can only come from the
            // number.
            f.Wiersze[3].edtNetto->setText(QStringLiteral("2,50"));
            // a receipt number March already has: told as copying tells it, the dialog stays as typed
            f.rxseNumer->setValue(5);
            f.bbtnOK->click();
            QCOMPARE(f.result(), int(QDialog::Rejected));
            QCOMPARE(k->wywolania().size(), 2);
            QVERIFY(k->wywolania()[1].tekst.startsWith(QStringLiteral("Numer 5 jest już w rejestrze.")));
            QCOMPARE(f.edtNazwa1->text(), QStringLiteral("Ręczny Nabywca"));
            f.rxseNumer->setValue(44);
            f.bbtnOK->click();
        });
        o->DodajRecznie->trigger();
        // Still the two refusals from inside the dialog: the last OK raised no message.
        QCOMPARE(k->wywolania().size(), 2);
        xb::Tabela t = xb::Tabela::otworzPlik(inst.dane / "N_reje26.dbf");
        t.ostatni();
        QCOMPARE(QString::fromStdString(t.tekst("NAZWA1")), QStringLiteral("Ręczny Nabywca"));
        // Ticked as a receipt, the entry keeps its 44 in NUMERPAR and leaves NUMER at 0, like the
        // seeded one.
        QCOMPARE(t.calkowita("NUMER"), 0);
        QCOMPARE(t.calkowita("NUMERPAR"), 44);
        QCOMPARE(t.calkowita("MIESIAC"), 3);
        QCOMPARE(t.calkowita("DZIEN"), 12);
        QCOMPARE(t.data("DATASPRZ").tekst(), std::string("20260311"));
        // The key is built from the sale date, 11 March, giving 311, while DZIEN above holds the
        // issue day 12.
        QCOMPARE(t.calkowita("KLUCZ") / 1000000, 311);
        QCOMPARE(t.pieniadze("NETTO_23"), *Money::parse("100"));
        // The gross was left as proposed, so there is nothing to correct; only the 8% line, with
        // its typed gross, gets a correction.
        QCOMPARE(t.pieniadze("KOREKTA_23"), Money());
        QCOMPARE(t.pieniadze("NETTO_8"), *Money::parse("10.5"));
        QCOMPARE(t.pieniadze("KOREKTA_8"), *Money::parse("0.01"));
        QCOMPARE(t.pieniadze("NETTO_5"), *Money::parse("1000.0001"));
        QCOMPARE(t.pieniadze("KOREKTA_5"), Money());
        QCOMPARE(t.pieniadze("NETTO_NIEP"), *Money::parse("2.5"));
        QCOMPARE(t.pieniadze("ZAPLACONO"), *Money::parse("12.345"));
        QCOMPARE(QString::fromStdString(t.tekst("UWAGI")), QStringLiteral("KOR"));
        QCOMPARE(QString::fromStdString(t.tekst("PLATNOSC")), QStringLiteral("przelew"));
        QCOMPARE(QString::fromStdString(t.tekst("SPRZNAZWA1")), QStringLiteral("Sprzedawca"));
        QCOMPARE(t.calkowita("TERMIN"), 14);
        QCOMPARE(o->LiczbaWierszy(), 5);
    }

    // Outside VAT: one amount under "SUMA", rate 0, nothing else of the summary.
    void kopiowanieWpisRecznyZwolniony()
    {
        Instalacja inst;
        Ustawienia.Sprzedawca.ZwolnionyzVAT = true;
        // Makes the currency list appear; in the previous test, without this setting, it is
        // expected hidden.
        Ustawienia.Wspolne.RidozizWalutowe = true;
        auto o = Okno();
        QVERIFY(o);
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& d) {
            auto& f = dynamic_cast<TfrmDodajWpis&>(d);
            QCOMPARE(f.gbPodsumowanie->title(), QStringLiteral("Podsumowanie"));
            QCOMPARE(f.lblNetto->text(), QStringLiteral("SUMA"));
            // isHidden tells whether the widget itself was hidden, even while its dialog is not on
            // screen; isVisible would be false for all of them then.
            QVERIFY(f.lblStawka->isHidden() && f.lblBrutto->isHidden());
            QVERIFY(!f.Wiersze[0].edtNetto->isHidden());
            for (const auto& w : f.Wiersze) {
                QVERIFY(w.cbStawka->isHidden() && w.edtBrutto->isHidden() && w.lblNr->isHidden());
                // The rate still matters although its list is hidden: it sends the 250.5 to
                // NETTO_0 and leaves NETTO_23 empty, as checked after the dialog.
                QCOMPARE(w.cbStawka->currentText(), QStringLiteral("0"));
            }
            for (size_t i = 1; i < 4; ++i) QVERIFY(f.Wiersze[i].edtNetto->isHidden());
            QVERIFY(f.cbParagon->isHidden());
            QVERIFY(!f.cbWaluta->isHidden());
            f.dtpDataWyst->setDate(QDate(2026, 3, 2));
            f.Wiersze[0].edtNetto->setText(QStringLiteral("250,5"));
            f.cbWaluta->setCurrentText(QStringLiteral("EUR"));
            Zrzut(d, QStringLiteral("dodaj-wpis-zwolniony.png"));
            f.bbtnOK->click();
        });
        o->DodajRecznie->trigger();
        QVERIFY(k->wywolania().isEmpty());
        xb::Tabela t = xb::Tabela::otworzPlik(inst.dane / "N_reje26.dbf");
        t.ostatni();
        QCOMPARE(t.pieniadze("NETTO_0"), *Money::parse("250.5"));
        QCOMPARE(t.pieniadze("NETTO_23"), Money());
        QCOMPARE(QString::fromStdString(t.tekst("WALUTA")), QStringLiteral("EUR"));
    }
};

QTEST_MAIN(TestKopiowanieOkna)
#include "tst_kopiowanie_okna.moc"
