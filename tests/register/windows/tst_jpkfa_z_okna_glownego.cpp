// The register's JPK_FA and GTU edits of an entry opened from the main window:
// the main program installs its dialogs in the register's seam, so the menu
// items reach them and what they return is stored in the entry (read back by
// python3-dbfread). Boxes and dialogs scripted.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "CzytajDbf.h"
#include "Ify.h"
#include "JpkFa.h"
#include "MainFrm.h"
#include "OknaJpkFa.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"
#include "SrodowiskoOknaGlownego.h"
#include "WpisPiekarni.h"
#include "Tabela.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int64_t Klucz = 2022030001;

void Zasiej()
{
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    RokRejestru r(u, 2022);
    QVERIFY(r.OtworzRok(2022));
    tessavo::xbase::Tabela& t = r.Rejestr();
    DopiszWpisPiekarni(t, Klucz, 1, 3, 5);
    t.ustawTekst("NIP", "7773322110");
    t.ustawTekst("WALUTA", "PLN");
    t.ustawTekst("TYPDOKUMEN", "WEW");
    t.zatwierdz();
}

QJsonObject Wpis()
{
    const QJsonArray a = CzytajPrzezDbfread(fs::path(KatalogDanych.toStdString()) / "N_reje22.dbf");
    return a.isEmpty() ? QJsonObject() : a[0].toObject();
}

}  // namespace

class TestJpkFaZOknaGlownego : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

private slots:
    void init()
    {
        Przygotuj();
        if (!UruchomOkno()) return;
        Zasiej();
        o().findChild<QDateEdit*>("dtpDataWyst")->setDate(QDate(2022, 3, 20));
    }
    void cleanup() { Zamknij(); }

    // Part 1: self-billing set in the dialog makes "PLN" "***" and the reason
    // is stored; the GTU edit keeps "WEW" and stores the codes.
    void edycjeWpisuPrzezOknaProgramu()
    {
        bool czesc1 = false, gtu = false;
        k().ObsluzOkno([&](QDialog& d) {
            auto* r = dynamic_cast<TfrmRejestrFaktur*>(&d);
            QVERIFY(r);
            QCOMPARE(r->BiezacyKlucz(), Klucz);
            k().ObsluzOkno([](QDialog& ify) { static_cast<TfrmIfy&>(ify).Button1->click(); });
            k().ObsluzOkno([&](QDialog& o) {
                auto* f = dynamic_cast<TfrmJpkFaDane2*>(&o);
                QVERIFY(f);
                czesc1 = true;
                QVERIFY(!f->checkb_P_17->isChecked());
                f->checkb_P_17->setChecked(true);
                f->bbtnOK->click();
            });
            r->miKorektaJPKFA->trigger();
            k().ObsluzOkno([&](QDialog& o) {
                auto* f = dynamic_cast<TfrmEditKodyGTU*>(&o);
                QVERIFY(f);
                gtu = true;
                QVERIFY(f->cbWEW->isChecked());
                f->cbKody[0]->setChecked(true);
                f->bbtnOK->click();
            });
            r->miKorektaJPKVAT->trigger();
        });
        o().findChild<QPushButton*>("bbtnRejestr")->click();
        QVERIFY(czesc1);
        QVERIFY(gtu);
        const QJsonObject e = Wpis();
        QCOMPARE(e.value("P_17").toString(), QStringLiteral("T"));
        QCOMPARE(e.value("WALUTA").toString(), QStringLiteral("***"));
        QCOMPARE(e.value("TYPDOKUMEN").toString(), QStringLiteral("WEW"));
        QCOMPARE(e.value("KODYGTU").toString(), QStringLiteral("1") + QString(27, u'0'));
    }
};

QTEST_MAIN(TestJpkFaZOknaGlownego)
#include "tst_jpkfa_z_okna_glownego.moc"
