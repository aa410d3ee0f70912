// The model month of JPKVAT_marzec2022.txt through the register window's JPK
// command: the window opened on March 2022, "JPK" clicked, the dialog and its
// file chooser scripted, both reports declined for viewing and created anyway.
// The input must be the windowless run's byte for byte; the real JPK_V7M(2)
// converter, started by the command, must write a file the schema accepts.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "../jpk/RokWzorcowyJpk.h"
#include "OknaJpk.h"

#include "Cp1250.h"
#include "CzytajDbf.h"
#include "EdytujJPKVAT.h"
#include "JpkRejestru.h"
#include "JpkVatWejscie.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "Powloka.h"
#include "RejestrFaktur.h"
#include "SzablonyProgramu.h"
#include "TymczasowyKatalog.h"
#include "UslugiRejestru.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

#include <fstream>

namespace fs = std::filesystem;

namespace {

const fs::path Wzorzec = fs::path(JPK_WZORCE) / "JPKVAT_marzec2022.txt";

// A program folder with the templates, data and working folders holding the
// model year; the folder globals and the [JPK] settings those of the model.
struct Instalacja {
    explicit Instalacja(const fs::path& katalog)
    {
        program = katalog / "program";
        dane = katalog / "dane";
        roboczy = katalog / "rob";
        UtworzSzablony(program);
        for (const fs::path& p : {dane, roboczy}) fs::create_directories(p);
        wzorzecjpk::UtworzRejestr(dane);
        wzorzecjpk::MiesiacWzorcowy(dane, Q(dane), Q(program) + u'/');
    }
    void Ustaw(const fs::path& jpk) const
    {
        UstawKatalogi(program, dane, roboczy, jpk);
        Ustawienia.JPK = wzorzecjpk::Podatnik();
    }
    fs::path RaportBledow() const { return roboczy / RaportBledowJPKVAT.toStdString(); }
    fs::path RaportOstrzezen() const { return roboczy / RaportOstrzezenJPKVAT.toStdString(); }

    fs::path program, dane, roboczy;
};

// The boxes of the model month, in order, and the answers given: the skipped
// USD invoice, the skipped currencies, then for each report "show it now?"
// No and "create anyway?" Yes.
struct Pudelko {
    QString tekst, tytul;
    int flagi, odpowiedz;
};
QList<Pudelko> PudelkaWzorcowe()
{
    return {
        {QStringLiteral("Faktura walutowa nr FV 3/03/2022 nie ma zdefiniowanego kursu waluty i nie zostanie dodana "
                        "do JPK VAT."),
         TytulOstrzezenia, FlagiOstrzezenia, WynikOK},
        {TekstPominietychWalut(), TytulInformacji, FlagiInformacji, WynikOK},
        {PytanieOtwarciaBledowJPK(), TytulPytania, FlagiPytania, WynikNie},
        {PytanieMimoBledowJPK(), TytulPytania, FlagiPytaniaDomyslnieNie, WynikTak},
        {PytanieOtwarciaOstrzezenJPK(), TytulPytania, FlagiPytania, WynikNie},
        {PytanieMimoOstrzezenJPK(), TytulPytania, FlagiPytaniaDomyslnieNie, WynikTak},
    };
}

// The register window of 2022 opened on March; "JPK" clicked there, `dialog`
// run on the JPK dialog, each box answered as PudelkaWzorcowe() says. The
// boxes shown come back; `otwarte` gets what the shell was asked to open.
void PolecenieJPK(const UslugiJPK& jpk, std::function<void(TfrmEdytujJPKVAT&)> dialog,
                  QList<NagrywaneKomunikaty::Wywolanie>& pudelka, QStringList& okna, QStringList& otwarte)
{
    PodstawioneKomunikaty k;
    auto powloka = std::make_unique<PowlokaTestu>();
    PowlokaTestu* p = powloka.get();
    auto poprzednia = UstawSerwisPowloki(std::move(powloka));
    for (const Pudelko& b : PudelkaWzorcowe()) k->Odpowiedz(b.odpowiedz);
    UslugiRejestru uslugi;
    uslugi.JPK = [&jpk](QWidget* okno, int rok, int64_t) { bbtnJPKClick(okno, rok, jpk); };
    bool bylo = false;
    k->ObsluzOkno([&](QDialog& d) {
        auto* r = dynamic_cast<TfrmRejestrFaktur*>(&d);
        QVERIFY(r);
        QCOMPARE(r->cbMiesiac->currentIndex(), 2);
        k->ObsluzOkno([&](QDialog& o) {
            bylo = true;
            dialog(dynamic_cast<TfrmEdytujJPKVAT&>(o));
        });
        r->bbtnJPK->click();
    });
    OtworzRejestr(2022, 3, uslugi);
    otwarte = p->otwarte;
    UstawSerwisPowloki(std::move(poprzednia));
    QVERIFY(bylo);
    pudelka = k->wywolania();
    okna = k->okna();
}

// Every box as PudelkaWzorcowe() lists it.
void SprawdzPudelka(const QList<NagrywaneKomunikaty::Wywolanie>& pudelka)
{
    const QList<Pudelko> w = PudelkaWzorcowe();
    QStringList teksty, oczekiwane;
    for (const auto& b : pudelka) teksty << b.tekst;
    for (const auto& b : w) oczekiwane << b.tekst;
    QCOMPARE(teksty, oczekiwane);
    for (int i = 0; i < w.size(); ++i) {
        QCOMPARE(pudelka[i].tytul, w[i].tytul);
        QCOMPARE(pudelka[i].flagi, w[i].flagi);
        QCOMPARE(pudelka[i].wynik, w[i].odpowiedz);
    }
}

UslugiJPK UslugiTestu(QString plik, QStringList& poczatki)
{
    UslugiJPK u;
    u.Dzis = [] { return QDate(2022, 4, 20); };
    u.PlikDoZapisu = [plik, &poczatki](QWidget*, const QString& sciezka) {
        poczatki << sciezka;
        return plik;
    };
    u.WybierzZListy = [](const QString&, const QString&, int, int) { return QStringLiteral("1471"); };
    return u;
}

}  // namespace

class TestJpkWzorcowy : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { WyczyscKatalogi(); }

    // The model month through the window: JPKVAT.txt is the model file byte for
    // byte; the tables and reports are those of the windowless run; the
    // settings come back from the dialog as they were; the converter starts.
    void miesiacWzorcowyPrzezOknoRejestru()
    {
        TymczasowyKatalog tmp;
        const Instalacja okno(tmp / "okno");
        const Instalacja bez(tmp / "bez");
        const fs::path jpk = tmp / "jpk";
        fs::create_directories(jpk);

        // the windowless run of the same year, for the tables and reports
        UstawieniaRejestru u;
        u.KatalogProgramu = Q(bez.program) + u'/';
        u.KatalogDanych = Q(bez.dane);
        u.KatalogRoboczy = Q(bez.roboczy);
        DaneWejsciaJPK d;
        d.Podatnik = wzorzecjpk::Podatnik();
        d.KatalogKontrahentow = Q(bez.dane);
        UtworzWejscieJPKVAT(u, 2022, 3, QStringLiteral("telmarim2"), wzorzecjpk::PlikXML, d);
        QVERIFY(Bajty(bez.dane / "JPKVAT.txt") == Bajty(Wzorzec));

        okno.Ustaw(jpk);
        Zapisz(okno.program / "telmarim2", SkryptKonwerteraZapisujacego);
        fs::permissions(okno.program / "telmarim2", fs::perms::owner_all, fs::perm_options::add);
        QStringList poczatki;
        const UslugiJPK uslugi = UslugiTestu(wzorzecjpk::PlikXML, poczatki);
        QList<NagrywaneKomunikaty::Wywolanie> pudelka;
        QStringList okna, otwarte;
        PolecenieJPK(
            uslugi,
            [&](TfrmEdytujJPKVAT& f) {
                // the stored values shown whole
                QCOMPARE(f.edtNIP->text(), wzorzecjpk::Podatnik().NIP);
                QCOMPARE(f.edtKodUrzedu->text(), QStringLiteral("1061"));
                QCOMPARE(f.fneJPKVAT->text(), Q(jpk / "JPKV7M032022.xml"));
                f.btnJPKVAT->click();
                QCOMPARE(f.fneJPKVAT->text(), wzorzecjpk::PlikXML);
                f.bbtnOK->click();
            },
            pudelka, okna, otwarte);
        if (QTest::currentTestFailed()) return;

        QCOMPARE(okna.size(), 2);
        QCOMPARE(okna[1], QStringLiteral("frmEdytujJPKVAT"));
        QCOMPARE(poczatki, QStringList{Q(jpk / "JPKV7M032022.xml")});
        SprawdzPudelka(pudelka);
        QCOMPARE(otwarte, QStringList());
        QVERIFY(Ustawienia.JPK == wzorzecjpk::Podatnik());
        QCOMPARE(StanJPK().ProgramJPKVAT, QStringLiteral("telmarim2"));
        QCOMPARE(KatalogJPK, QStringLiteral("/home/użytkownik/JPK"));

        QVERIFY2(Bajty(okno.dane / "JPKVAT.txt") == Bajty(Wzorzec),
                 qPrintable(Linie(okno.dane / "JPKVAT.txt").join(u'|')));

        const QJsonArray s = CzytajPrzezDbfread(okno.dane / "JPKVATSprzed.dbf");
        const QJsonArray z = CzytajPrzezDbfread(okno.dane / "JPKVATZakupy.dbf");
        QCOMPARE(s.size(), 3);
        QCOMPARE(z.size(), 1);
        QStringList numery;
        for (const auto& r : s) numery << r.toObject().value(QStringLiteral("NRDOKUM")).toString();
        QCOMPARE(numery, (QStringList{QStringLiteral("FV 1/03/2022"), QStringLiteral("FV 2/03/2022"),
                                      QStringLiteral("FV 5/03/2022")}));
        QCOMPARE(z[0].toObject().value(QStringLiteral("NRDOKUM")).toString(), QStringLiteral("RR 1/03/2022"));
        QCOMPARE(s[1].toObject().value(QStringLiteral("K_19")).toString(), QStringLiteral("45.0000"));
        QCOMPARE(s[2].toObject().value(QStringLiteral("SPRZVAT_MA")).toString(), QStringLiteral("123.4500"));
        QCOMPARE(z[0].toObject().value(QStringLiteral("K_43")).toString(), QStringLiteral("80.0000"));
        // every field of every row as the windowless run wrote it
        QCOMPARE(s, CzytajPrzezDbfread(bez.dane / "JPKVATSprzed.dbf"));
        QCOMPARE(z, CzytajPrzezDbfread(bez.dane / "JPKVATZakupy.dbf"));

        const std::pair<fs::path, QString> raporty[] = {
            {okno.RaportBledow(), QStringLiteral("Błąd/brak kodu JPK VAT w dokumencie: RR 1/03/2022")},
            {okno.RaportOstrzezen(), QStringLiteral("Możliwy brak kodów GTU i innych w dokumencie: FV 2/03/2022")}};
        for (const auto& [raport, wiersz] : raporty) {
            QVERIFY2(fs::exists(raport), raport.c_str());
            QVERIFY(TekstUtf8(raport).split(QStringLiteral("\r\n")).contains(wiersz));
        }
        QVERIFY(Bajty(okno.RaportBledow()) == Bajty(bez.RaportBledow()));
        QVERIFY(Bajty(okno.RaportOstrzezen()) == Bajty(bez.RaportOstrzezen()));

        QVERIFY(Czekaj(okno.dane / "koniec"));
        // the data folder first
        QCOMPARE(QString::fromStdString(Bajty(okno.dane / "argumenty")).section(u'\n', 0, 0), KatalogDanych);
    }

    // The same month with a real tax office (the model's 1061 is none) picked
    // from the list and a writable XML path: the build's JPK_V7M(2) converter,
    // started by the command, writes a file the schema accepts. The input
    // differs from the model file in these two lines only.
    void konwerterZOknaPiszePlikZgodnyZeSchematem()
    {
        const QString konwerter = QStringLiteral(TESSAVO_KATALOG_BIN "/telmarim2");
        QVERIFY2(QFileInfo(konwerter).isExecutable(), qPrintable(konwerter));
        const QString xsd = qEnvironmentVariable("TESSAVO_XSD_DIR");
        QVERIFY(!xsd.isEmpty());
        TymczasowyKatalog tmp;
        const Instalacja okno(tmp / "okno");
        const fs::path jpk = tmp / "jpk";
        fs::create_directories(jpk);
        okno.Ustaw(jpk);
        // closes by itself when done; its exit status is kept
        Zapisz(okno.program / "telmarim2",
               "#!/bin/sh\n\"" + konwerter.toStdString()
                   + "\" \"$1\" --zakoncz 2> \"$1/konwerter.err\"\necho $? > \"$1/koniec\"\n");
        fs::permissions(okno.program / "telmarim2", fs::perms::owner_all, fs::perm_options::add);
        const fs::path xml = jpk / "marzec" / "JPKV7M032022.xml";
        fs::create_directories(xml.parent_path());
        QStringList poczatki;
        const UslugiJPK uslugi = UslugiTestu(Q(xml), poczatki);
        QList<NagrywaneKomunikaty::Wywolanie> pudelka;
        QStringList okna, otwarte;
        PolecenieJPK(
            uslugi,
            [&](TfrmEdytujJPKVAT& f) {
                f.SpeedButton1->click();
                QCOMPARE(f.edtKodUrzedu->text(), QStringLiteral("1471"));
                f.btnJPKVAT->click();
                f.bbtnOK->click();
            },
            pudelka, okna, otwarte);
        if (QTest::currentTestFailed()) return;
        SprawdzPudelka(pudelka);
        QCOMPARE(Ustawienia.JPK.KodUrzedu, QStringLiteral("1471"));

        QStringList wzor = Linie(Wzorzec);
        wzor[0] = Q(xml);
        wzor[23] = QStringLiteral("1471");
        QCOMPARE(Linie(okno.dane / "JPKVAT.txt"), wzor);

        QVERIFY(Czekaj(okno.dane / "koniec"));
        QVERIFY2(Bajty(okno.dane / "koniec") == "0\n", Bajty(okno.dane / "konwerter.err").c_str());
        QVERIFY(fs::exists(xml));
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"),
                      {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
                       xsd + QStringLiteral("/JPK_V7M_2/Schemat_JPK_V7M(2)_v1-0E.xsd"), Q(xml)});
        QVERIFY(xmllint.waitForFinished(60000));
        QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());
        // the lock went with the converter
        QTRY_VERIFY_WITH_TIMEOUT(BlokadaJPK(KatalogDanych).zablokowana(), 10000);
    }
};

QTEST_MAIN(TestJpkWzorcowy)
#include "tst_jpk_wzorcowy.moc"
