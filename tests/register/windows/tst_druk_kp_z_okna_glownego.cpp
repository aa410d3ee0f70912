// "Druk KP" of the register window opened from the main window: the real
// chooser proposes the number after the stored one and the entry's amount,
// the shipped receipt form goes into a PDF, the counter holds the number.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "DialogiRejestru.h"
#include "Drukuj.h"
#include "Katalogi.h"
#include "MainFrm.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"
#include "SrodowiskoOknaGlownego.h"
#include "Tabela.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>

#include <fstream>

class TestDrukKPZOknaGlownego : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

private slots:
    void init()
    {
        Przygotuj();
        KopiujDaneProgramu();
        if (!UruchomOkno()) return;
        const UstawieniaRejestru u = UstawieniaRejestruProgramu();
        RokRejestru r(u, 2026);
        QVERIFY(r.OtworzRok(2026));
        tessavo::xbase::Tabela& t = r.Rejestr();
        t.dopisz();
        t.ustawCalkowita("KLUCZ", 303000000);
        t.ustawCalkowita("NUMER", 3);
        t.ustawTekst("NUMERFAKT", "FV/3");
        t.ustawCalkowita("MIESIAC", 3);
        t.ustawCalkowita("DZIEN", 3);
        t.ustawTekst("NAZWA1", "Piekarnia Żak");
        t.ustawPieniadze("NETTO_23", M("100.00"));
        t.ustawPieniadze("OSTATWPLAT", M("61.50"));
        t.zatwierdz();
        std::ofstream(std::filesystem::path(KatalogDanych.toStdString()) / "NumerKP.txt") << "41";
        o().findChild<QDateEdit*>("dtpDataWyst")->setDate(QDate(2026, 3, 20));
    }
    void cleanup() { Zamknij(); }

    void drukKPZOknaGlownego()
    {
        // beside the program folder: a PDF is never written among the program's files
        const QString pdf = QDir(KatalogProgramu).filePath(QStringLiteral("../kp.pdf"));
        bool byl = false;
        k().ObsluzOkno([&](QDialog& d) {
            auto* r = dynamic_cast<TfrmRejestrFaktur*>(&d);
            QVERIFY(r);
            byl = true;
            QVERIFY(r->UstawBiezacy(303000000));
            k().ObsluzOkno([](QDialog& wybor) {
                auto& f = dynamic_cast<TfrmDrukuj&>(wybor);
                QCOMPARE(f.rxseNumer->value(), 42);
                QCOMPARE(f.rxceKwota->text(), QStringLiteral("61,50"));
                const auto kp = f.FileListBox1->findItems(QStringLiteral("KP - dowód wpłaty.wzo"), Qt::MatchExactly);
                QCOMPARE(kp.size(), 1);
                f.FileListBox1->setCurrentItem(kp[0]);
                f.BitBtn1->click();
            });
            k().ObsluzOkno([&](QDialog& plik) {
                auto* fd = qobject_cast<QFileDialog*>(&plik);
                QVERIFY(fd);
                // its own title, between the chooser and the date as the guide says
                QCOMPARE(fd->windowTitle(), QStringLiteral("Zapisz KP do pliku PDF"));
                // a receipt is not proposed under the statements' name, which it would replace
                QCOMPARE(QFileInfo(fd->selectedFiles().value(0)).fileName(), QStringLiteral("KP.pdf"));
                fd->selectFile(pdf);
                plik.accept();
            });
            k().ObsluzOkno([](QDialog& data) {
                auto& f = dynamic_cast<TfrmDataKP&>(data);
                f.dtpDataKP->setDate(QDate(2026, 3, 9));
                f.bbtnOK->click();
            });
            r->bbtnDrukujKP->click();
        });
        o().findChild<QPushButton*>("bbtnRejestr")->click();
        QVERIFY(byl);
        for (const auto& w : k().wywolania()) QVERIFY2(w.tekst != TekstNiedostepne, qPrintable(w.tekst));
        QProcess p;
        p.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(60000));
        const QString t = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        for (const char* s : {"Numer: 42", "09.03.2026", "Piekarnia Żak", "częściowa zapłata za FV/3", "61,50"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QStringLiteral(" | ") + t));
        std::ifstream f(std::filesystem::path(KatalogDanych.toStdString()) / "NumerKP.txt");
        std::string n;
        f >> n;
        QCOMPARE(n, std::string("42"));
    }
};

QTEST_MAIN(TestDrukKPZOknaGlownego)
#include "tst_druk_kp_z_okna_glownego.moc"
