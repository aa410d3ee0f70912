// "Kopiuj dokumenty" and the manual entry of the register window opened from
// the main window: the main window installs both commands. Dialogs scripted.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "KopiujDokumenty.h"
#include "MainFrm.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"
#include "SrodowiskoOknaGlownego.h"
#include "WpisPiekarni.h"
#include "Tabela.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Gives the register of 2026 two entries, for days 3 and 17, with the distinct keys 303000000 and
// 317000000; the row counts in the test build on these two.
void Zasiej()
{
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    RokRejestru r(u, 2026);
    QVERIFY(r.OtworzRok(2026));
    tessavo::xbase::Tabela& t = r.Rejestr();
    for (int dzien : {3, 17}) {
        DopiszWpisPiekarni(t, 300000000 + dzien * 1000000, dzien, 3, dzien);
        t.zatwierdz();
    }
}

}  // namespace

class TestKopiowanieZOknaGlownego : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

private slots:
    void init()
    {
        Przygotuj();
        if (!UruchomOkno()) return;
        Zasiej();
        // The register opened later starts from this date's month, so both seeded March entries
        // are in view.
        o().findChild<QDateEdit*>("dtpDataWyst")->setDate(QDate(2026, 3, 20));
    }
    void cleanup() { Zamknij(); }

    void kopiowanieIWpisRecznyZRejestru()
    {
        bool byl = false;
        // Handlers are queued before the click or trigger that opens their dialog, because that
        // call returns only once the dialog has closed.
        k().ObsluzOkno([&](QDialog& d) {
            auto* r = dynamic_cast<TfrmRejestrFaktur*>(&d);
            QVERIFY(r);
            byl = true;
            QCOMPARE(r->LiczbaWierszy(), 2);
            k().ObsluzOkno([](QDialog& kopia) {
                auto& f = dynamic_cast<TfrmKopiujRidoziz&>(kopia);
                // Month indexes start at 0, so 3 is April, the month after the seeded entries.
                QCOMPARE(f.cbMiesiac->currentIndex(), 3);
                f.rxseNumer->setValue(30);
                f.bbtnOK->click();
            });
            r->miKopiujRidoziz->trigger();
            k().ObsluzOkno([](QDialog& wpis) {
                auto& f = dynamic_cast<TfrmDodajWpis&>(wpis);
                f.dtpDataWyst->setDate(QDate(2026, 3, 25));
                f.Wiersze[0].edtNetto->setText(QStringLiteral("40,00"));
                f.bbtnOK->click();
            });
            r->DodajRecznie->trigger();
            // Two seeded rows plus the manual one of 25 March; the copies went to April and do not
            // count here.
            QCOMPARE(r->LiczbaWierszy(), 3);
            r->cbMiesiac->setCurrentIndex(3);
            QCOMPARE(r->LiczbaWierszy(), 2);
        });
        o().findChild<QPushButton*>("bbtnRejestr")->click();
        QVERIFY(byl);
        // A handler whose dialog never opened would skip its checks silently, so the names of the
        // opened dialogs are checked as well.
        QVERIFY(k().okna().contains(QStringLiteral("frmKopiujRidoziz")));
        QVERIFY(k().okna().contains(QStringLiteral("frmDodajWpis")));
        for (const auto& w : k().wywolania()) QVERIFY2(w.tekst != TekstNiedostepne, qPrintable(w.tekst));
    }
};

QTEST_MAIN(TestKopiowanieZOknaGlownego)
#include "tst_kopiowanie_z_okna_glownego.moc"
