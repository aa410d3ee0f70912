// "Utwórz JPK FA" end to end with scripted answers: the JPK dialog, the model
// 2024 month, the country chooser, the report questions, then the real qorvex4
// of the build writing a file the schema accepts; the register's quarter view
// put back; two processes preparing two months in one data folder; and the
// register menu edits of one entry through fake dialogs, read back by
// python3-dbfread.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "../jpkfa/RokJpkFa24.h"
#include "OknaJpk.h"

#include "Cp1250.h"
#include "CzytajDbf.h"
#include "Ify.h"
#include "JpkFa.h"
#include "JpkFaWejscie.h"
#include "JpkRejestru.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "RejestrFaktur.h"
#include "SzablonyProgramu.h"
#include "TymczasowyKatalog.h"
#include "UslugiRejestru.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

const QString Qorvex4 = QStringLiteral(TESSAVO_KATALOG_BIN "/qorvex4");

// The program folder with the templates, the data, working and XML folders
// and the model 2024 register; the folder globals and settings point at them.
struct Instalacja {
    explicit Instalacja(fs::path korzen = {}) : wlasny(korzen.empty())
    {
        const fs::path k = wlasny ? tmp.sciezka() : korzen;
        program = k / "program";
        dane = k / "dane";
        roboczy = k / "rob";
        jpk = k / "jpk";
        if (wlasny) {
            UtworzSzablony(program);
            for (const fs::path& p : {dane, roboczy, jpk}) fs::create_directories(p);
        }
        UstawKatalogi(program, dane, roboczy, jpk);
        Ustawienia.JPK = jpkfa24::Podatnik();
        u = UstawieniaRejestruProgramu();
        if (wlasny) {
            jpkfa24::UtworzTabele(dane);
            jpkfa24::MiesiacWzorcowy(u);
        }
    }
    ~Instalacja() { WyczyscKatalogi(); }
    // qorvex4 of the build, closing by itself, its exit status left in "koniec"
    void Konwerter() const
    {
        Zapisz(program / "qorvex4", "#!/bin/sh\n\"" + Qorvex4.toStdString()
                                        + "\" \"$1\" \"$2\" --zakoncz 2> \"$1/konwerter.err\"\necho $? > \"$1/koniec\"\n");
        fs::permissions(program / "qorvex4", fs::perms::owner_all, fs::perm_options::add);
    }
    QJsonArray Rejestr() const { return CzytajPrzezDbfread(dane / "N_reje24.dbf"); }
    QJsonObject Wpis(int64_t klucz) const
    {
        for (const auto& v : Rejestr())
            if (v.toObject().value("KLUCZ").toString() == QString::number(klucz)) return v.toObject();
        return {};
    }

    TymczasowyKatalog tmp;
    bool wlasny;
    fs::path program, dane, roboczy, jpk;
    UstawieniaRejestru u;
};

UslugiJPK UslugiTestu()
{
    UslugiJPK u;
    u.Dzis = [] { return QDate(2024, 4, 20); };
    return u;
}

// The JPK dialog's "Utwórz JPK FA" after `akcja`.
void DialogJpkFa(NagrywaneKomunikaty& k, std::function<void(QDialog&)> akcja = {})
{
    k.ObsluzOkno([akcja](QDialog& d) {
        if (akcja) akcja(d);
        d.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
}

// The country chooser: the line of `kod` chosen.
void WyborKraju(NagrywaneKomunikaty& k, const QString& kod, QString* pytanie = nullptr)
{
    k.ObsluzOkno([kod, pytanie](QDialog& d) {
        auto& o = static_cast<TfrmWybierzKodKraju&>(d);
        if (pytanie) *pytanie = o.lblOpis->text();
        for (int i = 0; i < o.ListBox1->count(); ++i)
            if (o.ListBox1->item(i)->text().startsWith(kod)) o.ListBox1->setCurrentRow(i);
        o.bbtnWybierz->click();
    });
}

QString Xmllint(const fs::path& xml)
{
    QProcess x;
    x.setWorkingDirectory(qEnvironmentVariable("TESSAVO_XSD_DIR") + QStringLiteral("/JPK_FA_4"));
    x.start(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
                                         QStringLiteral("Schemat_JPK_FA(4)_v1-0.xsd"), Q(xml)});
    if (!x.waitForFinished(60000)) return QStringLiteral("xmllint nie zakończył pracy");
    return x.exitCode() == 0 ? QString() : QString::fromLocal8Bit(x.readAllStandardError());
}

// The fake dialogs of the register's entry edits.
struct Dialogi {
    std::function<void(JpkWpisu&, DaneJpkFa&)> czesc;
    std::function<void(QString&, bool&, bool&, bool&)> kody;
    bool kursOk = true;
    Money kurs = *Money::parse("4.3");
    int jednostka = 1;
    int wywolaniaKursu = 0;
    DialogiJpkWpisu Seam()
    {
        DialogiJpkWpisu d;
        d.Czesc1 = d.Czesc2 = [this](JpkWpisu& w, DaneJpkFa& j, QWidget*) {
            czesc(w, j);
            return true;
        };
        d.KodyGTU = [this](QString& k, bool& rr, bool& fp, bool& wew, QWidget*) {
            kody(k, rr, fp, wew);
            return true;
        };
        d.Kurs = [this](const QString&, QDate& data, Money& k, int& j, QString& tabela, QWidget*) {
            ++wywolaniaKursu;
            data = QDate(2024, 3, 1);
            k = kurs;
            j = jednostka;
            tabela = QStringLiteral("42/A/NBP/2024");
            return kursOk;
        };
        return d;
    }
};

// The five-answer question of the JPK_FA data: answer `n`.
void Odpowiedz(NagrywaneKomunikaty& k, int n)
{
    k.ObsluzOkno([n](QDialog& d) {
        auto& o = static_cast<TfrmIfy&>(d);
        QPushButton* b[] = {o.Button1, o.Button2, o.Button3, o.Button4, o.Button5};
        b[n - 1]->click();
    });
}

void DodajWpis(const Instalacja& inst, int64_t klucz, const char* waluta, jpkfa24::Pola pola = {})
{
    jpkfa24::Dodaj(inst.dane, {.klucz = klucz, .dzien = 20, .numerfakt = "FV 99/03/2024", .waluta = waluta,
                               .pola = std::move(pola), .pozycje = {}});
}

// One process of the two-process test: "Utwórz JPK FA" for `miesiac` in the
// installation under `korzen`. 0: the converter started; 3: told the folder
// is busy; 1: anything else (printed).
int PrzygotujWProcesie(const fs::path& korzen, int miesiac)
{
    Instalacja inst(korzen);
    PodstawioneKomunikaty k;
    DialogJpkFa(*k);
    UtworzJPK(2024, miesiac, UslugiTestu());
    if (k->wywolania().isEmpty()) return 0;
    if (k->wywolania().size() == 1 && k->wywolania()[0].tekst == TekstZajetegoJPK) return 3;
    for (const auto& w : k->wywolania()) std::fprintf(stderr, "%s\n", qPrintable(w.tekst));
    return 1;
}

}  // namespace

class TestJpkFaRejestru : public QObject {
    Q_OBJECT

private slots:
    // The whole command from the JPK dialog: the model month written as the
    // golden file says, its tables and report, the questions; then qorvex4.
    void przygotowanieIKonwerter()
    {
        if (!QFileInfo(Qorvex4).isExecutable()) QSKIP("qorvex4 not built");
        Instalacja inst;
        inst.Konwerter();
        const fs::path xml = inst.jpk / "JPKFA032024.xml";
        PodstawioneKomunikaty k;
        QString pytanie;
        DialogJpkFa(*k);
        WyborKraju(*k, QStringLiteral("CZ"), &pytanie);
        k->Odpowiedz(WynikNie);   // the report not shown
        k->Odpowiedz(WynikTak);   // the file made all the same
        UtworzJPK(2024, 3, UslugiTestu());
        QCOMPARE(pytanie, QStringLiteral("Dla tego dokumentu (nr FV 4/03/2024 dla Firma) nie został wprowadzony "
                                         "poprawny kod kraju. Proszę wybrać właściwy kraj."));
        QCOMPARE(k->wywolania().size(), 2);
        QCOMPARE(k->wywolania()[0].tekst, PytanieOtwarciaBledowJPKFA());
        QCOMPARE(k->wywolania()[1].tekst, PytanieMimoBledowJPKFA());
        QCOMPARE(k->pozostaleOdpowiedzi(), 0);

        // the golden file with this run's XML path as line 1
        std::string wzor = Bajty(fs::path(JPKFA_WZORCE) / "JPKFA_marzec2024.txt");
        wzor = tessavo::kodowanie::utf8NaCp1250(xml.string()) + wzor.substr(wzor.find("\r\n"));
        QCOMPARE(Bajty(inst.dane / "JPKFA.txt"), wzor);
        const QJsonArray fa = CzytajPrzezDbfread(inst.dane / "JPKFA_FA.dbf");
        QCOMPARE(fa.size(), 11);
        QCOMPARE(fa[3].toObject().value("P_5A").toString(), QStringLiteral("CZ"));
        QCOMPARE(CzytajPrzezDbfread(inst.dane / "JPKFA_WI.dbf").size(), 12);
        QVERIFY(fs::exists(inst.roboczy / "Raport_błędów_JPK_FA.txt"));
        QCOMPARE(KatalogJPK, Q(inst.jpk));

        QVERIFY(Czekaj(inst.dane / "koniec"));
        QVERIFY2(Bajty(inst.dane / "koniec") == "0\n", Bajty(inst.dane / "konwerter.err").c_str());
        QVERIFY(fs::exists(xml));
        const QString blad = Xmllint(xml);
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        const QString tresc = QString::fromUtf8(QByteArray::fromStdString(Bajty(xml)));
        QVERIFY(tresc.contains(QStringLiteral("<LiczbaFaktur>11</LiczbaFaktur>")));
        QVERIFY(tresc.contains(QStringLiteral("<WartoscFaktur>1127.39</WartoscFaktur>")));
        QTRY_VERIFY_WITH_TIMEOUT(BlokadaJPK(KatalogDanych).zablokowana(), 10000);
    }

    // Two processes prepare and convert May and June in one data folder at
    // once: each converter's file is valid and holds only its month; a process
    // told the folder is busy succeeds when run again.
    void dwaProcesyDwaMiesiace()
    {
        if (!QFileInfo(Qorvex4).isExecutable()) QSKIP("qorvex4 not built");
        Instalacja inst;
        // the stand-in names its end by the period of the input it converted
        Zapisz(inst.program / "qorvex4", "#!/bin/sh\nm=$(sed -n '16p' \"$1/JPKFA.txt\" | tr -d '\\r')\n\"" + Qorvex4.toStdString()
                                             + "\" \"$1\" \"$2\" --zakoncz 2> \"$1/konwerter$m.err\"\necho $? > \"$1/koniec$m\"\n");
        fs::permissions(inst.program / "qorvex4", fs::perms::owner_all, fs::perm_options::add);
        for (int i = 0; i < 3; ++i)
            jpkfa24::Dodaj(inst.dane, {.klucz = 510100000 + i, .miesiac = 5, .dzien = 10 + i,
                                       .numerfakt = i == 0 ? "FV 1/05/2024" : i == 1 ? "FV 2/05/2024" : "FV 3/05/2024",
                                       .pola = jpkfa24::Netto("NETTO_23", "100"), .pozycje = {{}}});
        for (int i = 0; i < 2; ++i)
            jpkfa24::Dodaj(inst.dane, {.klucz = 610100000 + i, .miesiac = 6, .dzien = 10 + i,
                                       .numerfakt = i == 0 ? "FV 1/06/2024" : "FV 2/06/2024",
                                       .pola = jpkfa24::Netto("NETTO_23", "100"), .pozycje = {{}}});
        const auto uruchom = [&](int miesiac) {
            auto* p = new QProcess(this);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--przygotuj"), Q(inst.tmp.sciezka()), QString::number(miesiac)});
            return p;
        };
        std::map<int, int> wynik;
        {
            QProcess* maj = uruchom(5);
            QProcess* czerwiec = uruchom(6);
            QVERIFY(maj->waitForFinished(120000) && czerwiec->waitForFinished(120000));
            wynik[5] = maj->exitCode();
            wynik[6] = czerwiec->exitCode();
        }
        QVERIFY(wynik[5] == 0 || wynik[6] == 0);
        for (const auto& [miesiac, kod] : wynik) {
            QVERIFY2(kod == 0 || kod == 3, qPrintable(QString::number(kod)));
            if (kod == 3) {  // told: once the other converter ends, it goes through
                QVERIFY(Czekaj(inst.dane / ("koniec" + std::to_string(miesiac == 5 ? 6 : 5)), 60000));
                QTRY_VERIFY_WITH_TIMEOUT(BlokadaJPK(KatalogDanych).zablokowana(), 20000);
                QProcess* p = uruchom(miesiac);
                QVERIFY(p->waitForFinished(120000));
                QCOMPARE(p->exitCode(), 0);
            }
        }
        for (const int miesiac : {5, 6}) {
            const std::string m = std::to_string(miesiac);
            QVERIFY(Czekaj(inst.dane / ("koniec" + m), 60000));
            QVERIFY2(Bajty(inst.dane / ("koniec" + m)) == "0\n", Bajty(inst.dane / ("konwerter" + m + ".err")).c_str());
            const fs::path xml = inst.jpk / ("JPKFA0" + m + "2024.xml");
            const QString blad = Xmllint(xml);
            QVERIFY2(blad.isEmpty(), qPrintable(blad));
            const QString tresc = QString::fromUtf8(QByteArray::fromStdString(Bajty(xml)));
            const int faktur = miesiac == 5 ? 3 : 2;
            QCOMPARE(int(tresc.count(QStringLiteral("<P_2A>"))), faktur);
            QCOMPARE(int(tresc.count(QStringLiteral("/0%1/2024</P_2A>").arg(miesiac))), faktur);
            QVERIFY(!tresc.contains(QStringLiteral("/0%1/2024").arg(miesiac == 5 ? 6 : 5)));
            QVERIFY(!tresc.contains(QStringLiteral("/03/2024")));
            QVERIFY(tresc.contains(QStringLiteral("<DataOd>2024-0%1-01</DataOd>").arg(miesiac)));
        }
    }

    // Answering No to the second question makes nothing and says so; the
    // converter does not start, the folder is free.
    void bezTworzeniaPlikuPoBledach()
    {
        Instalacja inst;
        inst.Konwerter();
        PodstawioneKomunikaty k;
        DialogJpkFa(*k);
        WyborKraju(*k, QStringLiteral("CZ"));
        k->Odpowiedz(WynikNie);
        k->Odpowiedz(WynikNie);
        UtworzJPK(2024, 3, UslugiTestu());
        QCOMPARE(k->wywolania().size(), 3);
        QCOMPARE(k->wywolania()[2].tekst, TekstNieutworzonegoJPKFA);
        QTest::qWait(300);
        QVERIFY(!fs::exists(inst.dane / "koniec"));
        QVERIFY(BlokadaJPK(KatalogDanych).zablokowana());
    }

    // The register window shows the quarter during a quarter run and its month
    // afterwards, also when the run fails.
    void widokKwartaluPrzywrocony()
    {
        Instalacja inst;
        for (const bool udane : {true, false}) {
            if (!udane) fs::remove(inst.program / "JPKFA_WI");
            TfrmRejestrFaktur okno{UslugiRejestru{}};
            okno.BiezacyRok = 2024;
            QVERIFY(okno.OtworzRok(2024));
            okno.cbMiesiac->setCurrentIndex(2);
            okno.FiltrujMiesiac(3);
            const int wierszeMarca = okno.LiczbaWierszy();
            QCOMPARE(wierszeMarca, 12);
            PodstawioneKomunikaty k;
            int wierszeWTrakcie = 0;
            DialogJpkFa(*k, [](QDialog& d) {
                d.findChild<QCheckBox*>(QStringLiteral("cbJPKFAKwartalny"))->setChecked(true);
            });
            if (udane) {
                k->ObsluzOkno([&](QDialog& d) {  // the chooser, while the quarter is shown
                    wierszeWTrakcie = okno.LiczbaWierszy();
                    d.reject();
                });
                k->Odpowiedz(WynikNie);
                k->Odpowiedz(WynikNie);
            }
            bbtnJPKClick(&okno, 2024, UslugiTestu());
            if (udane) {
                QCOMPARE(wierszeWTrakcie, 13);  // February's entry too
                const QStringList linie = QString::fromStdString(tessavo::kodowanie::cp1250NaUtf8(Bajty(inst.dane / "JPKFA.txt")))
                                              .split(QStringLiteral("\r\n"));
                QCOMPARE(linie.mid(15, 2), (QStringList{QStringLiteral("K1"), QStringLiteral("2024")}));
                QCOMPARE(linie[19], QStringLiteral("12"));
            } else {
                QCOMPARE(k->wywolania().size(), 1);
                QVERIFY(k->wywolania()[0].tekst.contains(QStringLiteral("JPKFA_WI")));
            }
            QCOMPARE(okno.LiczbaWierszy(), wierszeMarca);
        }
    }

    // Part 1: WALUTA follows P_17 only when P_17 changed in the edit, and a
    // VAT RR purchase keeps "***"; the data record is stored too.
    void czesc1Waluta_data()
    {
        QTest::addColumn<QString>("waluta");
        QTest::addColumn<bool>("p17");
        QTest::addColumn<bool>("rr");
        QTest::addColumn<bool>("nowyP17");
        QTest::addColumn<QString>("wynik");
        QTest::newRow("PLN, P_17 set") << "PLN" << false << false << true << "***";
        QTest::newRow("empty, P_17 set") << "" << false << false << true << "***";
        QTest::newRow("EUR, P_17 set") << "EUR" << false << false << true << "EUR";
        QTest::newRow("***, P_17 cleared") << "***" << true << false << false << "";
        QTest::newRow("*** VAT_RR, P_17 cleared") << "***" << true << true << false << "***";
        QTest::newRow("*** VAT_RR, P_17 unchanged") << "***" << false << true << false << "***";
        QTest::newRow("***, P_17 unchanged") << "***" << false << false << false << "***";
        QTest::newRow("PLN, P_17 unchanged") << "PLN" << true << false << true << "PLN";
    }
    void czesc1Waluta()
    {
        QFETCH(QString, waluta);
        QFETCH(bool, p17);
        QFETCH(bool, rr);
        QFETCH(bool, nowyP17);
        QFETCH(QString, wynik);
        Instalacja inst;
        const int64_t klucz = 320100000;
        const QByteArray w = waluta.toLatin1();
        DodajWpis(inst, klucz, w.constData(), [p17, rr](xb::Tabela& t) {
            t.ustawLogiczna("P_17", p17);
            t.ustawTekst("DOKUMENTZA", rr ? "VAT_RR" : "");
        });
        Dialogi d;
        d.czesc = [nowyP17](JpkWpisu& e, DaneJpkFa& j) {
            e.P_17 = nowyP17;
            e.P_16 = true;
            e.RODZAJFAKT = QStringLiteral("KOREKTA");
            j.PRZYCZYNAK = QStringLiteral("Zwrot");
        };
        PodstawioneKomunikaty k;
        Odpowiedz(*k, 1);
        miKorektaJPKFAClick(nullptr, 2024, klucz, d.Seam());
        QCOMPARE(k->wywolania().size(), 0);
        const QJsonObject e = inst.Wpis(klucz);
        QCOMPARE(e.value("WALUTA").toString(), wynik);
        QCOMPARE(e.value("P_17").toString(), nowyP17 ? "T" : "F");
        QCOMPARE(e.value("P_16").toString(), QStringLiteral("T"));
        QCOMPARE(e.value("RODZAJFAKT").toString(), QStringLiteral("KOREKTA"));
        QCOMPARE(e.value("DOKUMENTZA").toString(), rr ? "VAT_RR" : "");
        QCOMPARE(CzytajJpkFa(inst.u, 2024, klucz).PRZYCZYNAK, QStringLiteral("Zwrot"));
    }

    // Part 2 without a JpkFA table: "Brak pliku" told, the dialog opens on
    // empty data and the edit is stored in a table made from the template.
    void czesc2BezTabeliJpkFa()
    {
        Instalacja inst;
        fs::remove(inst.dane / "JpkFA24.dbf");
        const int64_t klucz = 320100000;
        DodajWpis(inst, klucz, "");
        Dialogi d;
        d.czesc = [](JpkWpisu& e, DaneJpkFa& j) {
            QCOMPARE(j, DaneJpkFa{});
            e.P_19 = true;
            j.P_19A = QStringLiteral("art. 43 ust. 1 pkt 37");
        };
        PodstawioneKomunikaty k;
        Odpowiedz(*k, 2);
        miKorektaJPKFAClick(nullptr, 2024, klucz, d.Seam());
        QCOMPARE(k->wywolania().size(), 1);
        QVERIFY(k->wywolania()[0].tekst.startsWith(QStringLiteral("Brak pliku ")));
        QCOMPARE(inst.Wpis(klucz).value("P_19").toString(), QStringLiteral("T"));
        const QJsonArray j = CzytajPrzezDbfread(inst.dane / "JpkFA24.dbf");
        QCOMPARE(j.size(), 1);
        QCOMPARE(j[0].toObject().value("DO_KLUCZ").toString(), QString::number(klucz));
        QCOMPARE(j[0].toObject().value("P_19A").toString(), QStringLiteral("art. 43 ust. 1 pkt 37"));
    }

    // The rate correction: none for a PLN entry; a foreign entry's rate row
    // written forced into the entry's year; a second correction warned first.
    void korektaKursu()
    {
        Instalacja inst;
        DodajWpis(inst, 320100000, "");
        DodajWpis(inst, 321100000, "USD");
        Dialogi d;
        {
            PodstawioneKomunikaty k;
            Odpowiedz(*k, 3);
            miKorektaJPKFAClick(nullptr, 2024, 320100000, d.Seam());
            QCOMPARE(k->wywolania().size(), 1);
            QCOMPARE(k->wywolania()[0].tekst, TekstNieWalutowej);
            QCOMPARE(d.wywolaniaKursu, 0);
        }
        {
            PodstawioneKomunikaty k;
            Odpowiedz(*k, 3);
            miKorektaJPKFAClick(nullptr, 2024, 321100000, d.Seam());
            QCOMPARE(k->wywolania().size(), 0);
        }
        QJsonArray kursy = CzytajPrzezDbfread(inst.dane / "WltExt24.dbf");
        QJsonObject r = kursy.last().toObject();
        QCOMPARE(r.value("DO_KLUCZ").toString(), QStringLiteral("321100000"));
        QCOMPARE(r.value("WALUTA").toString(), QStringLiteral("USD"));
        QCOMPARE(r.value("KURS").toString(), QStringLiteral("4.3000"));
        QCOMPARE(r.value("JEDNOSTKA").toString(), QStringLiteral("1"));
        QCOMPARE(r.value("DATA").toString(), QStringLiteral("2024-03-01"));
        const int wiersze = kursy.size();
        {
            PodstawioneKomunikaty k;
            Odpowiedz(*k, 3);
            d.kurs = *Money::parse("4.25");
            miKorektaJPKFAClick(nullptr, 2024, 321100000, d.Seam());
            QCOMPARE(k->wywolania().size(), 1);
            QCOMPARE(k->wywolania()[0].tekst, OstrzezenieKorektyKursu());
            QCOMPARE(k->wywolania()[0].tytul, TytulOstrzezenia);
        }
        kursy = CzytajPrzezDbfread(inst.dane / "WltExt24.dbf");
        QCOMPARE(kursy.size(), wiersze + 1);
        QCOMPARE(kursy.last().toObject().value("KURS").toString(), QStringLiteral("4.2500"));
        // a unit of 0 writes nothing
        {
            PodstawioneKomunikaty k;
            Odpowiedz(*k, 3);
            d.jednostka = 0;
            miKorektaJPKFAClick(nullptr, 2024, 321100000, d.Seam());
        }
        QCOMPARE(CzytajPrzezDbfread(inst.dane / "WltExt24.dbf").size(), wiersze + 1);
    }

    // The GTU edit: "WEW" kept while its flag stays set; FP and VAT RR written.
    void kodyGTU()
    {
        Instalacja inst;
        const int64_t klucz = 320100000;
        DodajWpis(inst, klucz, "", jpkfa24::Tekst("TYPDOKUMEN", "WEW"));
        Dialogi d;
        d.kody = [](QString& k, bool& rr, bool& fp, bool& wew) {
            QVERIFY(wew && !fp && !rr);
            k = QStringLiteral("1000000000000000000000000000 ");
        };
        PodstawioneKomunikaty k;
        miKorektaJPKVATClick(nullptr, 2024, klucz, d.Seam());
        QJsonObject e = inst.Wpis(klucz);
        QCOMPARE(e.value("TYPDOKUMEN").toString(), QStringLiteral("WEW"));
        QCOMPARE(e.value("KODYGTU").toString(), QStringLiteral("1000000000000000000000000000"));
        d.kody = [](QString&, bool& rr, bool& fp, bool& wew) { rr = true, fp = true, wew = false; };
        miKorektaJPKVATClick(nullptr, 2024, klucz, d.Seam());
        e = inst.Wpis(klucz);
        QCOMPARE(e.value("TYPDOKUMEN").toString(), QStringLiteral("FP"));
        QCOMPARE(e.value("DOKUMENTZA").toString(), QStringLiteral("VAT_RR"));
        QCOMPARE(k->wywolania().size(), 0);
    }
};

int main(int argc, char** argv)
{
    QApplication aplikacja(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--przygotuj") return PrzygotujWProcesie(argv[2], std::atoi(argv[3]));
    TestJpkFaRejestru test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_jpkfa_rejestru.moc"
