// "JPK" of the register window opened from the main window: the month shown
// there, the office pick list of the side windows, the input written and the
// converter started with the data folder. Boxes and dialogs scripted.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "OknaJpk.h"

#include "Cp1250.h"
#include "JpkRejestru.h"
#include "MainFrm.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"
#include "SrodowiskoOknaGlownego.h"
#include "WpisPiekarni.h"
#include "Tabela.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>

namespace {

// Enters one bakery invoice in March and one in April 2022, so the command has to select by month.
// It takes its settings from the running program, which is why init() calls it after the window is
// up.
void Zasiej()
{
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    RokRejestru r(u, 2022);
    QVERIFY(r.OtworzRok(2022));
    tessavo::xbase::Tabela& t = r.Rejestr();
    for (int miesiac : {3, 4}) {
        // The first number is built from year, month and position: 2022000000 + 3 * 10000 + 1
        // gives 2022030001 for March, and April gets 2022040001.
        DopiszWpisPiekarni(t, 2022000000 + miesiac * 10000 + 1, miesiac, miesiac, 5);
        t.ustawTekst("NIP", "7773322110");
        t.ustawTekst("KODYGTU", "0000000000000");
        t.zatwierdz();
    }
}

}  // namespace

// QObject has to stay the first base, as moc requires; the environment is inherited privately.
class TestJpkZOknaGlownego : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

private slots:
    void init()
    {
        Przygotuj();
        if (!UruchomOkno()) return;
        Zasiej();
        // An April date, while the test picks March: a file name with 03 can then come only from
        // the month chosen in the register window.
        o().findChild<QDateEdit*>("dtpDataWyst")->setDate(QDate(2022, 4, 20));
        Ustawienia.JPK.NIP = QStringLiteral("5260250274");
        Ustawienia.JPK.PelnaNazwa = QStringLiteral("Usługi Żółw Sp. z o.o.");
        Ustawienia.JPK.OsobaNiefizyczna = true;
        Ustawienia.JPK.Email = QStringLiteral("biuro@zolw.pl");
        KatalogJPK = QString::fromStdString((*katalog_ / "jpk").string());
        // The unnamed stream closes at the end of this statement, so the script is complete before
        // it is made executable and started.
        std::ofstream(*katalog_ / "program" / "telmarim2") << SkryptKonwerteraZapisujacego;
        fs::permissions(*katalog_ / "program" / "telmarim2", fs::perms::owner_all, fs::perm_options::add);
    }
    void cleanup()
    {
        // A global that would otherwise carry this test's folder into the next one.
        KatalogJPK.clear();
        Zamknij();
    }

    // March chosen in the window, the office picked from the list, "Utwórz JPK VAT".
    void miesiacOknaUrzadZListyIKonwerter()
    {
        (*okna_)->wyboryZListy.push_back(QStringLiteral("0202"));
        // The folder must be missing here, or the later is_directory check would not show that the
        // command creates it.
        QVERIFY(!fs::exists(*katalog_ / "jpk"));
        bool byl = false;
        // Handlers are queued before the clicks that open their windows. A QVERIFY failing inside
        // one leaves only that lambda, so `byl` confirms the JPK dialog was reached.
        k().ObsluzOkno([&](QDialog& d) {
            auto* r = dynamic_cast<TfrmRejestrFaktur*>(&d);
            QVERIFY(r);
            r->cbMiesiac->setCurrentIndex(2);
            k().ObsluzOkno([&](QDialog& jpk) {
                byl = true;
                QCOMPARE(jpk.findChild<QLineEdit*>(QStringLiteral("fneJPKVAT"))->text(),
                         KatalogJPK + QStringLiteral("/JPKV7M032022.xml"));
                // the proposed folder is there for the converter to write into
                QVERIFY(fs::is_directory(*katalog_ / "jpk"));
                jpk.findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
                jpk.findChild<QPushButton*>(QStringLiteral("bbtnOK"))->click();
            });
            r->bbtnJPK->click();
        });
        o().findChild<QPushButton*>("bbtnRejestr")->click();
        QVERIFY(byl);

        QCOMPARE((*okna_)->listy.size(), 1);
        QCOMPARE((*okna_)->listy[0].tytul, QStringLiteral(" Wybierz wlaściwy urząd skarbowy"));
        QCOMPARE((*okna_)->listy[0].plik, KatalogProgramu + QStringLiteral("urzedy.txt"));
        QCOMPARE((*okna_)->listy[0].szerokosc, 500);
        QCOMPARE((*okna_)->listy[0].wysokosc, 620);
        QCOMPARE(Ustawienia.JPK.KodUrzedu, QStringLiteral("0202"));

        const fs::path dane = KatalogDanych.toStdString();
        // Decoded from CP1250 before splitting, so the lines compare as Unicode text.
        const QStringList n = QString::fromStdString(tessavo::kodowanie::cp1250NaUtf8(Bajty(dane / "JPKVAT.txt")))
                                  .split(QStringLiteral("\r\n"));
        QCOMPARE(n[0], KatalogJPK + QStringLiteral("/JPKV7M032022.xml"));
        // The month is written without a leading zero, unlike the 03 in the file name.
        QCOMPARE(n[20], QStringLiteral("3"));
        QCOMPARE(n[23], QStringLiteral("0202"));
        QCOMPARE(n[24], QStringLiteral("1"));
        // The converter runs as a separate process, so its argument list is read only once
        // "koniec" exists.
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(dane / "koniec"), 20000);
        QCOMPARE(QString::fromStdString(Bajty(dane / "argumenty")), KatalogDanych + u'\n' + KatalogRoboczy + u'\n');
    }
};

QTEST_MAIN(TestJpkZOknaGlownego)
#include "tst_jpk_z_okna_glownego.moc"
