#include "OknoPlikuPDF.h"

#include <QFileDialog>

void UstawOknoPlikuPDF(QFileDialog& okno, const QString& folder, const QString& nazwa)
{
    okno.setObjectName(QStringLiteral("dlgPlikPDF"));
    okno.setOption(QFileDialog::DontUseNativeDialog);
    okno.setAcceptMode(QFileDialog::AcceptSave);
    okno.setNameFilter(QStringLiteral("Dokument PDF (*.pdf)"));
    okno.setDefaultSuffix(QStringLiteral("pdf"));
    okno.setDirectory(folder);
    okno.selectFile(nazwa);
}
