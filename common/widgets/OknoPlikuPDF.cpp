#include "OknoPlikuPDF.h"

#include <QDir>
#include <QFileDialog>

void UstawOknoPlikuPDF(QFileDialog& okno, const QString& folder, const QString& nazwa)
{
    okno.setObjectName(QStringLiteral("dlgPlikPDF"));
    okno.setOption(QFileDialog::DontUseNativeDialog);
    okno.setAcceptMode(QFileDialog::AcceptSave);
    okno.setNameFilter(QStringLiteral("Dokument PDF (*.pdf)"));
    okno.setDefaultSuffix(QStringLiteral("pdf"));
    // A fresh account has no Documents folder yet: made now, the first file
    // goes where every later one will, not into another folder until some
    // other step makes it.
    okno.setDirectory(!folder.isEmpty() && QDir().mkpath(folder) ? folder : QDir::homePath());
    okno.selectFile(nazwa);
}
