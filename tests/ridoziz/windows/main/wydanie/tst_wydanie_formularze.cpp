// The farmer's VAT RR form and the self-billing form issued from the main
// window into a PDF file: the chooser finds them by name, the PDF is read
// back by pdftotext and the register entry by python3-dbfread.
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
};

QTEST_MAIN(TestWydanieFormularzy)
#include "tst_wydanie_formularze.moc"
