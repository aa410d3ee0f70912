/*
 * Opens a file or address through the desktop, taking text without a scheme as a local path and
 * refusing missing files.
 */
#include "PowlokaPulpitu.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

bool PowlokaPulpitu::Otworz(const QString& adresLubPlik)
{
    const QUrl url = QUrl::fromUserInput(adresLubPlik, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
    return QDesktopServices::openUrl(url);
}
