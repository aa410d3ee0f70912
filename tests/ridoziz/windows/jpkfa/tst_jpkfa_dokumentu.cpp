// The GTU and JPK_FA part 1 dialogs on the main window's document: the
// internal-document flag and the advance invoice numbers are the document's,
// not the settings', so they reach the dialogs from the window and come back
// only on OK; the issue posts the flag (read back by python3-dbfread) and
// prints the numbers. The register's GTU edit of an entry keeps "show before
// printing" as the window's does. The program's dialogs, boxes scripted.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "CzytajDbf.h"
#include "Dokument.h"
#include "Drukuj.h"
#include "Ify.h"
#include "Kontrolki.h"
#include "MainFrm.h"
#include "OknaJpkFa.h"
#include "PanelNaglowka.h"
#include "PanelSum.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"
#include "SrodowiskoOknaGlownego.h"
#include "Tabela.h"
#include "JpkFaDane.h"
#include "WidokDokumentu.h"
#include "Zrzuty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// What a test does in a dialog: tick or clear a box, then which button.
enum class Gtu { Zostaw, Zaznacz, Wyczysc };

QJsonArray Tabela(const char* nazwa)
{
    const fs::path p = fs::path(KatalogDanych.toStdString()) / nazwa;
    return fs::exists(p) ? CzytajPrzezDbfread(p) : QJsonArray();
}

}  // namespace

class TestJpkFaDokumentu : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    QStringList numeryWydrukow_;  // the advance numbers of each copy printed

    bool Wewnetrzny() const { return okno_->DokumentWToku().DokumentWewnetrzny; }
    QString Numery() const { return okno_->DokumentWToku().NumeryFakturZaliczkowych; }

    // The next GTU dialog: `wew` says what WEW shows, `zmiana` plays the user.
    void GtuOkno(bool wew, Gtu zmiana, bool ok, const char* gdzie, const QString& zrzut = {})
    {
        k().ObsluzOkno([=](QDialog& d) {
            auto* f = dynamic_cast<TfrmEditKodyGTU*>(&d);
            QVERIFY2(f, gdzie);
            QVERIFY2(f->cbWEW->isChecked() == wew, gdzie);
            if (!zrzut.isEmpty()) f->grab().save(SciezkaZrzutu(zrzut));
            if (zmiana != Gtu::Zostaw) f->cbWEW->setChecked(zmiana == Gtu::Zaznacz);
            f->cbKody[2]->setChecked(!f->cbKody[2]->isChecked());
            (ok ? f->bbtnOK : f->bbtnAnuluj)->click();
        });
    }
    void GtuZOkna(bool wew, Gtu zmiana, bool ok)
    {
        GtuOkno(wew, zmiana, ok, "the window's GTU button");
        Kontrolka<QPushButton>(o(), "SpeedButton2")->click();
    }

    // The next part 1 dialog: `pokazane` what the advance numbers show, `wpisz` typed.
    void Czesc1Okno(const QString& pokazane, const QString& wpisz, bool ok)
    {
        k().ObsluzOkno([=](QDialog& d) {
            auto* f = dynamic_cast<TfrmJpkFaDane2*>(&d);
            QVERIFY(f);
            QCOMPARE(f->edtNrFaZaliczkowej->text(), pokazane);
            if (!pokazane.isEmpty()) f->grab().save(SciezkaZrzutu(QStringLiteral("jpkfa1_zaliczki_z_okna.png")));
            f->edtNrFaZaliczkowej->setText(wpisz);
            (ok ? f->bbtnOK : f->bbtnAnuluj)->click();
        });
    }
    void Czesc1ZOkna(const QString& pokazane, const QString& wpisz, bool ok)
    {
        k().ObsluzOkno([](QDialog& ify) { static_cast<TfrmIfy&>(ify).Button1->click(); });
        Czesc1Okno(pokazane, wpisz, ok);
        Kontrolka<QPushButton>(o(), "BitBtn1")->click();
    }

    void DopiszLinie()
    {
        tessavo::xbase::Tabela& t = o().apPozycje;
        t.dopisz();
        t.ustawTekst("TOWAR1", "Usługa");
        t.ustawLiczbe("ILOSC", 1);
        t.ustawTekst("JM", "szt");
        t.ustawPieniadze("C_JEDN_NET", M("100.00"));
        t.ustawTekst("VAT", "23");
        t.zatwierdz();
        o().panelSum().PrzeliczSumy();
    }
    // The chooser: the invoice form, one copy.
    void WybierzFakture()
    {
        k().ObsluzOkno([](QDialog& d) {
            auto* f = qobject_cast<TfrmDrukuj*>(&d);
            QVERIFY2(f, qPrintable(d.objectName()));
            const auto e = f->FileListBox1->findItems(QStringLiteral("Faktura.fkt"), Qt::MatchFixedString);
            QVERIFY(!e.isEmpty());
            f->FileListBox1->setCurrentItem(e.first());
            f->FileListBox1Change();
            f->findChild<QPushButton*>(QStringLiteral("bbtnOK"))->click();
        });
    }

private slots:
    void init()
    {
        Przygotuj();
        KopiujDaneProgramu();
        QCOMPARE(StartujProgram(*katalog_), WynikStartu::Dalej);
        // the GTU and part 1 dialogs as the program installs them, the rest scripted
        okna_->uslugi.EdytujKodyGTU = [](bool& wewnetrzny) { return EdytujKodyGTUDokumentu(wewnetrzny); };
        okna_->uslugi.EdytujDaneJpkFA1 = [](QString& numery) { return EdytujJpkFaCzesc1Dokumentu(numery); };
        numeryWydrukow_.clear();
        okna_->uslugi.Wydanie.DrukujKopie = [this](const tessavo::wydruk::WidokDokumentu& w, const QString&,
                                                     const QString&) {
            numeryWydrukow_ << w.NumeryFakturZaliczkowych;
            return QString();
        };
        okno_ = std::make_unique<TMainFrm>(okna_->uslugi);
        QVERIFY(okno_->FormCreate());
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Hurtownia Bławatek");
        Ustawienia.Sprzedawca.NIPSprzedawcy = QStringLiteral("123-456-32-18");
        QVERIFY(okno_->FormShow());
        Ustawienia.Lokalne.IloscKopii = 1;
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(QDate(2026, 3, 5));
        Kontrolka<QLineEdit>(o(), "edtNazwa1")->setText(QStringLiteral("Zakład Łąkowy"));
    }
    void cleanup() { Zamknij(); }

    // WEW from the window's GTU button stays with the document, shows ticked
    // next time, survives a cancel; the issue's own GTU dialog shows and may
    // change it, and the register gets what it left.
    void internalFlagFromTheWindowToTheRegister_data()
    {
        QTest::addColumn<bool>("zOkna");   // ticked with the window's GTU button
        QTest::addColumn<int>("wWydaniu"); // what the issue's GTU dialog does (Gtu)
        QTest::addColumn<QString>("typ");  // TYPDOKUMEN posted
        QTest::newRow("ticked in the window, kept") << true << int(Gtu::Zostaw) << "WEW";
        QTest::newRow("ticked in the window, cleared at issue") << true << int(Gtu::Wyczysc) << "";
        QTest::newRow("ticked at issue only") << false << int(Gtu::Zaznacz) << "WEW";
    }
    void internalFlagFromTheWindowToTheRegister()
    {
        QFETCH(bool, zOkna);
        QFETCH(int, wWydaniu);
        QFETCH(QString, typ);
        QVERIFY(!Wewnetrzny());
        if (zOkna) {
            GtuZOkna(false, Gtu::Zaznacz, true);
            QVERIFY(Wewnetrzny());
            QCOMPARE(Ustawienia.JPK.jpk_GTU, QStringLiteral("001") + QString(25, u'0'));
            // a cancelled dialog changes nothing, the flag shown ticked again
            GtuOkno(true, Gtu::Wyczysc, false, "the window's GTU button", QStringLiteral("gtu_wew_z_okna.png"));
            Kontrolka<QPushButton>(o(), "SpeedButton2")->click();
            QVERIFY(Wewnetrzny());
            QCOMPARE(Ustawienia.JPK.jpk_GTU, QStringLiteral("001") + QString(25, u'0'));
        }
        DopiszLinie();
        GtuOkno(zOkna, static_cast<Gtu>(wWydaniu), true, "the issue's GTU dialog");
        WybierzFakture();
        o().bbtnDrukujClick();
        QCOMPARE(k().pozostaleOdpowiedzi(), 0);
        const QJsonArray n = Tabela("N_reje26.dbf");
        QCOMPARE(n.size(), 1);
        QCOMPARE(n[0].toObject()["TYPDOKUMEN"].toString(), typ);
        // the window keeps what the issue left and shows it next time
        const bool po = !typ.isEmpty();
        QCOMPARE(Wewnetrzny(), po);
        GtuZOkna(po, Gtu::Zostaw, false);
        QCOMPARE(Wewnetrzny(), po);
    }

    // The settings dialog's GTU button edits the window's document too: WEW
    // shows ticked and what it leaves stays even when the settings are cancelled.
    void settingsGtuButtonEditsTheWindowsFlag()
    {
        GtuZOkna(false, Gtu::Zaznacz, true);
        k().ObsluzOkno([this](QDialog& d) {
            GtuOkno(true, Gtu::Wyczysc, true, "the settings' GTU button");
            Kontrolka<QPushButton>(d, "SpeedButton2")->click();
            Kontrolka<QPushButton>(d, "bbtnAnuluj")->click();
        });
        Kontrolka<QPushButton>(o(), "bbtnUstawienia")->click();
        QCOMPARE(k().pozostaleOdpowiedzi(), 0);
        QVERIFY(!Wewnetrzny());
    }

    // The advance numbers typed in part 1 from the window stay with the
    // document and show next time; cancel keeps them; the issue asks for
    // none then and prints them; a cleared header empties them.
    void advanceNumbersFromTheWindow()
    {
        Ustawienia.JPK.PokazujJPKGTU = false;
        Kontrolka<QComboBox>(o(), "cbRodzajRidoziz")->setCurrentIndex(2);
        QVERIFY(Kontrolka<QComboBox>(o(), "cbRodzajRidoziz")->currentText().startsWith(u"ZAL"));
        const QString numery = QStringLiteral("FZ 1/2026, FZ 2/2026");
        Czesc1ZOkna(QString(), numery, true);
        QCOMPARE(Numery(), numery);
        Czesc1ZOkna(numery, QStringLiteral("FZ 9/2026"), false);
        QCOMPARE(Numery(), numery);

        DopiszLinie();
        k().Odpowiedz(WynikNie);  // a final invoice: no note, and part 1 is not asked again
        WybierzFakture();
        o().bbtnDrukujClick();
        QCOMPARE(k().pozostaleOdpowiedzi(), 0);
        QVERIFY(!numeryWydrukow_.isEmpty());
        numeryWydrukow_.removeDuplicates();  // every copy the same
        QCOMPARE(numeryWydrukow_, QStringList{numery});
        QCOMPARE(Tabela("N_reje26.dbf").size(), 1);
        QCOMPARE(Numery(), numery);
        Czesc1ZOkna(numery, numery, false);

        o().panelNaglowka().KasujNaglowek(false);
        QCOMPARE(Numery(), QString());
    }

    // Numbers typed in the part 1 dialog the issue opens reach the print
    // and stay with the window's document.
    void advanceNumbersTypedAtIssue()
    {
        Ustawienia.JPK.PokazujJPKGTU = false;
        Kontrolka<QComboBox>(o(), "cbRodzajRidoziz")->setCurrentIndex(2);
        DopiszLinie();
        const QString numery = QStringLiteral("FZ 3/2026");
        k().Odpowiedz(WynikNie);  // final invoice
        Czesc1Okno(QString(), numery, true);
        WybierzFakture();
        o().bbtnDrukujClick();
        QCOMPARE(k().pozostaleOdpowiedzi(), 0);
        QVERIFY(!numeryWydrukow_.isEmpty());
        numeryWydrukow_.removeDuplicates();  // every copy the same
        QCOMPARE(numeryWydrukow_, QStringList{numery});
        QCOMPARE(Numery(), numery);
        Czesc1ZOkna(numery, numery, false);
    }

    // The register's GTU edit of one entry stores the dialog's "show before
    // printing" on OK, not on cancel.
    void registerGtuEditStoresShowBeforePrinting_data()
    {
        QTest::addColumn<bool>("przed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("po");
        QTest::newRow("OK, switched off") << true << true << false;
        QTest::newRow("OK, switched on") << false << true << true;
        QTest::newRow("cancelled") << true << false << true;
    }
    void registerGtuEditStoresShowBeforePrinting()
    {
        QFETCH(bool, przed);
        QFETCH(bool, ok);
        QFETCH(bool, po);
        constexpr int64_t klucz = 2022030001;
        {
            RokRejestru r(UstawieniaRejestruProgramu(), 2022);
            QVERIFY(r.OtworzRok(2022));
            tessavo::xbase::Tabela& t = r.Rejestr();
            t.dopisz();
            t.ustawCalkowita("KLUCZ", klucz);
            t.ustawCalkowita("NUMER", 1);
            t.ustawCalkowita("MIESIAC", 3);
            t.ustawCalkowita("DZIEN", 5);
            t.ustawTekst("NAZWA1", "Piekarnia Żak");
            t.ustawPieniadze("NETTO_23", M("100.00"));
            t.zatwierdz();
        }
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(QDate(2022, 3, 20));
        Ustawienia.JPK.PokazujJPKGTU = przed;
        bool otwarte = false;
        k().ObsluzOkno([&](QDialog& d) {
            auto* r = dynamic_cast<TfrmRejestrFaktur*>(&d);
            QVERIFY(r);
            QCOMPARE(r->BiezacyKlucz(), klucz);
            k().ObsluzOkno([&](QDialog& o) {
                auto* f = dynamic_cast<TfrmEditKodyGTU*>(&o);
                QVERIFY(f);
                otwarte = true;
                QCOMPARE(f->cbPokazujJPKGTU->isChecked(), przed);
                f->cbPokazujJPKGTU->setChecked(!przed);
                f->cbKody[0]->setChecked(true);
                (ok ? f->bbtnOK : f->bbtnAnuluj)->click();
            });
            r->miKorektaJPKVAT->trigger();
        });
        Kontrolka<QPushButton>(o(), "bbtnRejestr")->click();
        QVERIFY(otwarte);
        QCOMPARE(Ustawienia.JPK.PokazujJPKGTU, po);
        const QJsonArray n = Tabela("N_reje22.dbf");
        QCOMPARE(n.size(), 1);
        QCOMPARE(n[0].toObject()["KODYGTU"].toString(), ok ? QStringLiteral("1") + QString(27, u'0') : QString());
    }
};

QTEST_MAIN(TestJpkFaDokumentu)
#include "tst_jpkfa_dokumentu.moc"
