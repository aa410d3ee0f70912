// The data archiver: packs the data folder into a zip archive or restores it.
// Pellund [data folder]; without one, the program folder's "dane".
#include "Archiwum.h"
#include "KomunikatyOkna.h"
#include "TfrmMain.h"
#include "TlumaczeniaQt.h"
#include "UslugiPulpitu.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication aplikacja(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Moduł archiwizacji"));
    // Qt's own file pickers of archiving and restoring in Polish, as in the main program
    ZaladujTlumaczeniaQt(aplikacja);
    UstawStylEmerald(aplikacja);
    UstawUslugiPulpitu();
    const QStringList argumenty = QCoreApplication::arguments();
    const QString dane =
        argumenty.size() > 1
            ? QDir(argumenty.at(1)).absolutePath()
            : QString::fromStdString(
                  tessavo::archiwum::FolderDanychProgramu(QCoreApplication::applicationDirPath().toStdString()).string());
    TfrmMain frmMain(dane);
    UstawSerwisKomunikatow(std::make_unique<KomunikatyOkna>(&frmMain));
    frmMain.show();
    return aplikacja.exec();
}
