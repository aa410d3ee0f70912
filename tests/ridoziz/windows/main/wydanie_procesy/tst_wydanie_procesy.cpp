// Two workstations issuing documents at the same time into one data folder:
// every posted document gets its own number and key, and its items; no
// workstation sees an error on the way.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "KursyWalut.h"
#include "Naglowek.h"
#include "Rejestr.h"
#include "SrodowiskoPozycji.h"
#include "SzablonyProgramu.h"
#include "Tabele.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QScopeGuard>
#include <QSet>

namespace {

constexpr int NaStanowisko = 50;
constexpr int Stanowiska = 2;

// A number from a helper's report ("ZAKSIEGOWANE 50"); -1 when missing.
int Raport(const QByteArray& wyjscie, const char* nazwa)
{
    const QRegularExpression r(QString::fromLatin1(nazwa) + QStringLiteral(" (\\d+)"));
    const auto m = r.match(QString::fromUtf8(wyjscie));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The program folder of the helpers: the templates, the JPK columns and the invoice form.
fs::path FolderProgramu(const TymczasowyKatalog& k)
{
    const fs::path program = k / "program";
    fs::create_directories(program / "form2013");
    UtworzSzablony(program);
    const fs::path zrodlo(TESSAVO_DANE_PROGRAMU);
    fs::copy_file(zrodlo / "JPKKolumny.txt", program / "JPKKolumny.txt");
    // the forms folder of a date after 2013 is form2013; the root serves 1 January at midnight
    fs::copy_file(zrodlo / "form2013" / "Faktura.fkt", program / "form2013" / "Faktura.fkt");
    fs::copy_file(zrodlo / "form2013" / "Faktura.fkt", program / "Faktura.fkt");
    return program;
}

}  // namespace

class TestWydaniaProcesow : public QObject {
    Q_OBJECT

    // Both helpers open their windows at once, then issue at the same moment. `uzywane`: the shared tables a data folder in use this year
    // already has are made before the issuing starts.
    void WydajNaDwochStanowiskach(bool uzywane)
    {
        TymczasowyKatalog k;
        const fs::path program = FolderProgramu(k);
        const fs::path wspolne = k / "wspolne";
        const fs::path dane = wspolne / "Dane";
        fs::create_directories(wspolne);

        // the same issue date on both, in the current year and not in the future
        const QDate dzis = QDate::currentDate();
        const QDate data(dzis.year(), dzis.month(), 1);

        std::vector<std::unique_ptr<QProcess>> procesy;
        // a failed check leaves no workstation running
        const auto sprzatnij = qScopeGuard([&procesy] {
            for (auto& p : procesy)
                if (p->state() != QProcess::NotRunning) {
                    p->kill();
                    p->waitForFinished(10000);
                }
        });
        const QDeadlineTimer termin(240000);
        const auto opis = [](QProcess& p, const QByteArray& wyjscie) {
            return QString::fromUtf8(wyjscie + '\n' + p.readAllStandardError());
        };
        std::vector<QByteArray> wyjscia(Stanowiska);
        // Both start at once: two first starts on an empty data folder meet
        // in the contractors index too.
        for (int i = 0; i < Stanowiska; ++i) {
            const fs::path roboczy = k / ("rob" + std::to_string(i + 1));
            fs::create_directories(roboczy);
            auto p = std::make_unique<QProcess>();
            p->setProgram(QStringLiteral(TESSAVO_POMOCNIK_WYDANIA));
            p->setArguments({Q(program), Q(roboczy), Q(wspolne), QString::number(NaStanowisko),
                             data.toString(Qt::ISODate), QStringLiteral("Nabywca %1").arg(i + 1)});
            p->start();
            QVERIFY2(p->waitForStarted(30000), qPrintable(p->errorString()));
            procesy.push_back(std::move(p));
        }
        for (int i = 0; i < Stanowiska; ++i) {
            QProcess* p = procesy[i].get();
            while (!wyjscia[i].contains("GOTOWE") && p->state() == QProcess::Running && !termin.hasExpired()) {
                p->waitForReadyRead(int(qMax<qint64>(1, termin.remainingTime())));
                wyjscia[i] += p->readAllStandardOutput();
            }
            wyjscia[i] += p->readAllStandardOutput();
            QVERIFY2(wyjscia[i].contains("GOTOWE"), qPrintable(opis(*p, wyjscia[i])));
        }

        if (uzywane) {
            KatalogProgramu = Q(program) + '/';
            KatalogDanych = Q(dane);
            KatalogRoboczy = Q(k / "rob1");
            ::UtworzPlikWltExt(KatalogDanych, KatalogProgramu, data.year());
            IndeksujTowary();
        }

        // flushed here: a QProcess writes only inside its own waits
        for (auto& p : procesy) {
            p->write("\n");
            QVERIFY(p->waitForBytesWritten(10000));
        }
        for (auto& p : procesy) p->closeWriteChannel();

        int razem = 0, powtorzenia = 0, przenumerowania = 0;
        for (int i = 0; i < Stanowiska; ++i) {
            QProcess& p = *procesy[i];
            const bool koniec = p.waitForFinished(int(qMax<qint64>(1, termin.remainingTime())));
            wyjscia[i] += p.readAllStandardOutput();
            const QString o = opis(p, wyjscia[i]);
            QVERIFY2(koniec, qPrintable(QStringLiteral("not finished in time\n") + o));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(o));
            QCOMPARE(Raport(wyjscia[i], "ZAKSIEGOWANE"), NaStanowisko);
            razem += NaStanowisko;
            powtorzenia += Raport(wyjscia[i], "POWTORZENIA");
            przenumerowania += Raport(wyjscia[i], "PRZENUMEROWANIA");
        }
        // the workstations did meet: some proposal was taken by the other one,
        // and moved on to the next free number without the same-number dialog
        QVERIFY(przenumerowania > 0);
        QCOMPARE(powtorzenia, 0);

        const std::string yy = RokTabeli(data.year()).toStdString();
        const QJsonArray naglowki = CzytajPrzezDbfread(dane / ("N_reje" + yy + ".dbf"));
        const QJsonArray pozycje = CzytajPrzezDbfread(dane / ("P_reje" + yy + ".dbf"));
        QCOMPARE(naglowki.size(), razem);

        QSet<int> numery;
        QSet<QString> klucze;
        QMap<QString, int> naNabywce;
        for (const auto& w : naglowki) {
            const QJsonObject r = w.toObject();
            numery.insert(r.value("NUMER").toString().toInt());
            klucze.insert(r.value("KLUCZ").toString());
            ++naNabywce[r.value("NAZWA1").toString()];
        }
        QSet<int> oczekiwane;
        for (int n = 1; n <= razem; ++n) oczekiwane.insert(n);
        QCOMPARE(numery, oczekiwane);
        QCOMPARE(klucze.size(), razem);
        QCOMPARE(naNabywce, (QMap<QString, int>{{"Nabywca 1", NaStanowisko}, {"Nabywca 2", NaStanowisko}}));

        // each header's items: exactly its two lines, and no item without a header
        QMap<QString, QStringList> towary;
        for (const auto& w : pozycje) {
            const QJsonObject r = w.toObject();
            towary[r.value("DO_KLUCZ").toString()] << r.value("TOWAR1").toString();
        }
        QCOMPARE(QSet<QString>(towary.keyBegin(), towary.keyEnd()), klucze);
        for (auto it = towary.cbegin(); it != towary.cend(); ++it) {
            QStringList t = it.value();
            t.sort();
            QCOMPARE(t, (QStringList{"Papier", "Toner"}));
        }

        // the engine's number lookups (through the index) agree with the table
        Ustawienia = TUstawienia{};
        KatalogDanych = Q(dane);
        QDate d;
        QCOMPARE(OstatniNumerRidoziz(UstawieniaRejestruProgramu(), data, false, d), qint64(razem));
        for (int n = 1; n <= razem; ++n) QVERIFY2(JestNumerRidoziz(UstawieniaRejestruProgramu(), n, data, false, d), qPrintable(QString::number(n)));
        QVERIFY(!JestNumerRidoziz(UstawieniaRejestruProgramu(), razem + 1, data, false, d));
    }

private slots:
    // The year's first documents: the shared tables are made by the issue itself.
    void firstDocumentsOfTheYearOnAFreshDataFolder() { WydajNaDwochStanowiskach(false); }

    void dataFolderAlreadyInUseThisYear() { WydajNaDwochStanowiskach(true); }

    // One workstation holds the chooser open on its proposed number while the
    // other posts that number: the first takes the next free number and says
    // which; each document keeps its own number and its own items.
    void proposalTakenWhileTheChooserIsOpen()
    {
        TymczasowyKatalog k;
        const fs::path program = FolderProgramu(k);
        const fs::path wspolne = k / "wspolne";
        fs::create_directories(wspolne);
        const QDate dzis = QDate::currentDate();
        const QDate data(dzis.year(), dzis.month(), 1);

        std::vector<std::unique_ptr<QProcess>> procesy;
        const auto sprzatnij = qScopeGuard([&procesy] {
            for (auto& p : procesy)
                if (p->state() != QProcess::NotRunning) {
                    p->kill();
                    p->waitForFinished(10000);
                }
        });
        const QDeadlineTimer termin(240000);
        std::vector<QByteArray> wyjscia(2), bledy(2);
        // stdout and stderr so far (a failed check's message is built even when it passes)
        const auto opis = [&](int i) {
            bledy[i] += procesy[i]->readAllStandardError();
            return QString::fromUtf8(wyjscia[i] + '\n' + bledy[i]);
        };
        // stdout of helper i until `znacznik` shows
        const auto czekajNa = [&](int i, const char* znacznik) {
            QProcess& p = *procesy[i];
            while (!wyjscia[i].contains(znacznik) && p.state() == QProcess::Running && !termin.hasExpired()) {
                p.waitForReadyRead(int(qMax<qint64>(1, termin.remainingTime())));
                wyjscia[i] += p.readAllStandardOutput();
            }
            wyjscia[i] += p.readAllStandardOutput();
            return wyjscia[i].contains(znacznik);
        };
        const auto wyslij = [&](int i) {
            procesy[i]->write("\n");
            return procesy[i]->waitForBytesWritten(10000);
        };
        const auto zakonczony = [&](int i) {
            QProcess& p = *procesy[i];
            const bool koniec = p.waitForFinished(int(qMax<qint64>(1, termin.remainingTime())));
            wyjscia[i] += p.readAllStandardOutput();
            return koniec && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        for (int i = 0; i < 2; ++i) {
            const fs::path roboczy = k / ("rob" + std::to_string(i + 1));
            fs::create_directories(roboczy);
            auto p = std::make_unique<QProcess>();
            p->setProgram(QStringLiteral(TESSAVO_POMOCNIK_WYDANIA));
            QStringList argumenty{Q(program), Q(roboczy), Q(wspolne), QStringLiteral("1"), data.toString(Qt::ISODate),
                                  QStringLiteral("Nabywca %1").arg(i + 1)};
            if (i == 0) argumenty << QStringLiteral("czekaj");
            p->setArguments(argumenty);
            p->start();
            QVERIFY2(p->waitForStarted(30000), qPrintable(p->errorString()));
            procesy.push_back(std::move(p));
        }
        for (int i = 0; i < 2; ++i) QVERIFY2(czekajNa(i, "GOTOWE"), qPrintable(opis(i)));

        // the first shows its chooser and holds it on its proposal
        QVERIFY(wyslij(0));
        QVERIFY2(czekajNa(0, "WYBOR"), qPrintable(opis(0)));
        QCOMPARE(Raport(wyjscia[0], "WYBOR"), 1);
        // meanwhile the second posts that number
        QVERIFY(wyslij(1));
        procesy[1]->closeWriteChannel();
        QVERIFY2(zakonczony(1), qPrintable(opis(1)));
        QCOMPARE(Raport(wyjscia[1], "ZAKSIEGOWANE"), 1);
        QCOMPARE(Raport(wyjscia[1], "PRZENUMEROWANIA"), 0);
        // the first confirms its chooser now
        QVERIFY(wyslij(0));
        procesy[0]->closeWriteChannel();
        QVERIFY2(zakonczony(0), qPrintable(opis(0)));
        QCOMPARE(Raport(wyjscia[0], "ZAKSIEGOWANE"), 1);
        QCOMPARE(Raport(wyjscia[0], "POWTORZENIA"), 0);
        QCOMPARE(Raport(wyjscia[0], "PRZENUMEROWANIA"), 1);
        const QString raport = opis(0);
        QVERIFY2(raport.contains(QStringLiteral("otrzymał następny wolny numer: 2/")), qPrintable(raport));

        const fs::path dane = wspolne / "Dane";
        const std::string yy = RokTabeli(data.year()).toStdString();
        QMap<QString, QString> numery, klucze;
        for (const auto& w : CzytajPrzezDbfread(dane / ("N_reje" + yy + ".dbf"))) {
            const QJsonObject r = w.toObject();
            numery.insert(r.value("NAZWA1").toString(), r.value("NUMER").toString());
            klucze.insert(r.value("NAZWA1").toString(), r.value("KLUCZ").toString());
        }
        QCOMPARE(numery, (QMap<QString, QString>{{"Nabywca 1", "2"}, {"Nabywca 2", "1"}}));
        QVERIFY(klucze.value("Nabywca 1") != klucze.value("Nabywca 2"));
        QMap<QString, QStringList> towary;
        for (const auto& w : CzytajPrzezDbfread(dane / ("P_reje" + yy + ".dbf")))
            towary[w.toObject().value("DO_KLUCZ").toString()] << w.toObject().value("TOWAR1").toString();
        QCOMPARE(towary.size(), 2);
        for (const QString& klucz : klucze) QCOMPARE(towary.value(klucz), (QStringList{"Papier", "Toner"}));
    }
};

QTEST_MAIN(TestWydaniaProcesow)
#include "tst_wydanie_procesy.moc"
