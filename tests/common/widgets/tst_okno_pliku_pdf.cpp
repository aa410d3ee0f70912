// The PDF file dialog opens on the proposed folder, made when it is missing
// (a fresh account's Documents), so the first file goes where every later one
// will; a folder that cannot be made gives the home folder.
#include "OknoPlikuPDF.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestOknoPlikuPDF : public QObject {
    Q_OBJECT
private slots:
    void proposedFolderMadeWhenMissing_data()
    {
        QTest::addColumn<QString>("folder");  // under a fresh folder
        QTest::addColumn<bool>("powstaje");
        QTest::newRow("there") << QString() << false;
        QTest::newRow("missing") << "Dokumenty" << true;
        QTest::newRow("missing, two levels") << "dom/Dokumenty" << true;
        QTest::newRow("a file in the way") << "plik/Dokumenty" << false;
    }
    void proposedFolderMadeWhenMissing()
    {
        QFETCH(QString, folder);
        QFETCH(bool, powstaje);
        QTemporaryDir katalog;
        QFile plik(katalog.filePath(QStringLiteral("plik")));
        QVERIFY(plik.open(QIODevice::WriteOnly));
        plik.close();
        const QString proponowany = folder.isEmpty() ? katalog.path() : katalog.filePath(folder);
        const bool jest = QFileInfo(proponowany).isDir();

        QFileDialog okno;
        UstawOknoPlikuPDF(okno, proponowany, QStringLiteral("FV 1_2026.pdf"));
        QCOMPARE(okno.objectName(), QStringLiteral("dlgPlikPDF"));
        QCOMPARE(QFileInfo(proponowany).isDir(), jest || powstaje);
        const QString oczekiwany = jest || powstaje ? proponowany : QDir::homePath();
        QCOMPARE(okno.directory().absolutePath(), oczekiwany);
        QCOMPARE(okno.selectedFiles().value(0), QDir(oczekiwany).filePath(QStringLiteral("FV 1_2026.pdf")));
    }
};

QTEST_MAIN(TestOknoPlikuPDF)
#include "tst_okno_pliku_pdf.moc"
