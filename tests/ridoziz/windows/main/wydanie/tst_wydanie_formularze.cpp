// The farmer's VAT RR form and the self-billing form issued from the main
// window into a PDF file: the chooser finds them by name, the PDF is read
// back by pdftotext and the register entry by python3-dbfread. And the
// invoice issued after one of them with the chooser confirmed as it opens.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "Drukuj.h"
#include "Kontrolki.h"
#include "MainFrm.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "Rejestr.h"
#include "SrodowiskoOknaGlownego.h"
#include "SrodowiskoPozycji.h"
#include "Start.h"
#include "Zrzuty.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

QString PdfNaTekst(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

}  // namespace

class TestWydanieFormularzy : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

private slots:
    void init()
    {
        Przygotuj();
        KopiujDaneProgramu();
        if (!UruchomOknoSprzedawcy(QStringLiteral("Skup Owoców Bławatek"))) return;
        Ustawienia.Lokalne.IloscKopii = 1;
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(QDate(2026, 3, 5));
        Kontrolka<QLineEdit>(o(), "edtNazwa1")->setText(QStringLiteral("Jan Sadownik"));
        Kontrolka<QLineEdit>(o(), "edtAdres")->setText(QStringLiteral("Wola Mała 7, 26-600 Radom"));
        Kontrolka<QLineEdit>(o(), "edtNIP")->setText(QStringLiteral("526-000-12-46"));
    }

    void cleanup() { Zamknij(); }

    // The farmer (or the contractor) is on the left, the user on the right:
    // pdftotext reads the two boxes' titles, then their first lines.
    void issuedToPdfAndPostedAsPurchase_data()
    {
        QTest::addColumn<QString>("wzor");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QStringList>("elementy");
        QTest::addColumn<QString>("zrzut");
        QTest::newRow("VAT RR") << "Faktura VAT RR.fkt" << "7"
                                << QStringList{"FAKTURA VAT RR", "1/2026", "DOSTAWCA - ROLNIK RYCZAŁTOWY",
                                               "NABYWCA Jan Sadownik Skup Owoców Bławatek", "Wola Mała 7, 26-600 Radom", "NIP lub PESEL:",
                                               "5260001246", "Nr rachunku:", "NABYWCA", "Skup Owoców Bławatek",
                                               "ul. Żurawia 3, 90-001 Łódź", "NIP: 1234563218", "Jabłka",
                                               "kg", "bez zwrotu", "zwrotu %", "Kwota zwrotu", "Ze zwrotem", "100,00", "7,00", "107,00",
                                               "Wartość z kwotą zwrotu podatku:", "Słownie:",
                                               "sto siedem",
                                               "Oświadczam że jestem rolnikiem ryczałtowym zwolnionym od "
                                               "podatku od towarów i usług na podstawie art. 43 ust. 1 pkt 3 "
                                               "ustawy o podatku od towarów i usług.",
                                               "podpis dostawcy (rolnika ryczałtowego)",
                                               "podpis nabywcy (wystawcy faktury VAT RR)"}
                                << "forma-rr.png";
        QTest::newRow("samofakturowanie")
            << "Faktura VAT SAMOFAKTUROWANIE.fkt" << "23"
            << QStringList{"samofakturowanie", "1/2026", "SPRZEDAWCA NABYWCA Jan Sadownik Skup Owoców Bławatek",
                           "NIP: 5260001246", "NIP: 1234563218", "Jabłka", "100,00", "23,00", "123,00",
                           "podpis sprzedawcy (osoby upoważnionej do odbioru faktury)",
                           "podpis nabywcy (osoby upoważnionej do wystawienia faktury)"}
            << "forma-samofakturowanie.png";
    }

    void issuedToPdfAndPostedAsPurchase()
    {
        QFETCH(QString, wzor);
        QFETCH(QString, vat);
        QFETCH(QStringList, elementy);
        QFETCH(QString, zrzut);
        DopiszLinie("Jabłka", 50, "2.00", vat.toLatin1().constData(), "kg");
        okna_->uslugi.Wydanie.DrukujKopie = nullptr;  // the real print engine
        const QString pdf = Q(*katalog_ / "forma.pdf");
        okna_->uslugi.Wydanie.WybierzPlikPDF = [&](const QString&) { return pdf; };
        QString bledy;
        // found by the chooser among the forms of the day
        WybierzFormularz(wzor, {}, "BitBtn1");
        o().bbtnDrukujClick();
        for (const auto& w : k().wywolania()) bledy += w.tekst + u'\n';
        QVERIFY2(QFile::exists(pdf), qPrintable(bledy));

        const QString tekst = PdfNaTekst(pdf);
        for (const QString& e : elementy) QVERIFY2(tekst.contains(e), qPrintable(e + u'\n' + tekst));

        const QJsonArray n = CzytajPrzezDbfread(Dane("N_reje26.dbf"));
        QCOMPARE(n.size(), 1);
        QCOMPARE(n[0].toObject()["WALUTA"].toString(), QStringLiteral("***"));
        QCOMPARE(n[0].toObject()["NAZWA1"].toString(), QStringLiteral("Jan Sadownik"));

        // the first page, kept to be looked at
        QProcess r;
        const QString png = SciezkaZrzutu(zrzut);
        r.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                              QStringLiteral("-singlefile"), pdf, png.chopped(4)});
        QVERIFY(r.waitForFinished(60000));
        QVERIFY(QFile::exists(png));
    }

    // "Drukuj" with the chooser confirmed as it opens, after a document issued
    // on a form that made it an incoming one: an unmarked invoice opens on the
    // plain form and is posted and printed as a sale; one marked as the earlier
    // one keeps its form. The register's quick reprint opens the same chooser.
    void nextInvoiceConfirmedAsProposed_data()
    {
        QTest::addColumn<QString>("poprzedni");
        QTest::addColumn<QString>("znacznik");  // the header's box ticked for the next one; empty: none
        QTest::addColumn<QString>("proponowany");
        QTest::addColumn<QString>("waluta");
        QTest::addColumn<QString>("p17");
        QTest::addColumn<bool>("szybki");  // issued with the quick reprint's flag set
        QTest::newRow("after self-billing, a sale") << "Faktura VAT SAMOFAKTUROWANIE.fkt" << ""
                                                   << "Faktura.fkt" << "" << "F" << false;
        QTest::newRow("after RR, a sale") << "Faktura VAT RR.fkt" << "" << "Faktura.fkt" << "" << "F" << false;
        QTest::newRow("after self-billing, a sale on the quick way")
            << "Faktura VAT SAMOFAKTUROWANIE.fkt" << "" << "Faktura.fkt" << "" << "F" << true;
        QTest::newRow("after self-billing, self-billing") << "Faktura VAT SAMOFAKTUROWANIE.fkt" << "checkb_P_17"
                                                         << "Faktura VAT SAMOFAKTUROWANIE.fkt" << "***" << "T"
                                                         << false;
        QTest::newRow("after RR, RR") << "Faktura VAT RR.fkt" << "cbVAT_RR" << "Faktura VAT RR.fkt" << "***"
                                      << "F" << false;
    }
    void nextInvoiceConfirmedAsProposed()
    {
        QFETCH(QString, poprzedni);
        QFETCH(QString, znacznik);
        QFETCH(bool, szybki);
        QStringList wydrukowane;
        okna_->uslugi.Wydanie.DrukujKopie = [&](const tessavo::wydruk::WidokDokumentu&, const QString& wzor,
                                                const QString&) {
            wydrukowane << QFileInfo(wzor).fileName();
            return QString();
        };
        Ustawienia.Lokalne.IloscKopii = 0;
        DopiszLinie("Jabłka", 50, "2.00", "23", "kg");
        WybierzFormularz(poprzedni);
        o().bbtnDrukujClick();
        QCOMPARE(wydrukowane, QStringList{poprzedni});

        if (!znacznik.isEmpty()) Kontrolka<QCheckBox>(o(), znacznik.toLatin1().constData())->click();
        if (szybki) {
            o().UstawSzybkiWydruk(true);
            okna_->uslugi.Wydanie.OtworzRejestr = [] { return false; };  // nothing more handed back
        }
        QString pokazany = QStringLiteral("?");
        k().ObsluzOkno([&](QDialog& d) {
            auto* f = qobject_cast<TfrmDrukuj*>(&d);
            QVERIFY2(f, qPrintable(d.objectName()));
            pokazany = f->WybranyPlik();
            f->bbtnOK->click();
        });
        o().bbtnDrukujClick();
        QTEST(pokazany, "proponowany");
        QCOMPARE(wydrukowane.size(), 2);
        QTEST(wydrukowane[1], "proponowany");

        const QJsonArray n = CzytajPrzezDbfread(Dane("N_reje26.dbf"));
        QCOMPARE(n.size(), 2);
        QCOMPARE(n[0].toObject()["WALUTA"].toString(), QStringLiteral("***"));
        QTEST(n[1].toObject()["WALUTA"].toString().trimmed(), "waluta");
        QTEST(n[1].toObject()["P_17"].toString(), "p17");
    }
};

QTEST_MAIN(TestWydanieFormularzy)
#include "tst_wydanie_formularze.moc"
