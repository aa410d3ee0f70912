#include "Powloka.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
std::unique_ptr<Powloka>& serwis()
{
    static std::unique_ptr<Powloka> s = std::make_unique<PowlokaPulpitu>();
    return s;
}
}  // namespace

Powloka& SerwisPowloki() { return *serwis(); }

std::unique_ptr<Powloka> UstawSerwisPowloki(std::unique_ptr<Powloka> nowy)
{
    std::swap(serwis(), nowy);
    return nowy;
}

bool PowlokaPulpitu::Otworz(const QString& adresLubPlik)
{
    const QUrl url = QUrl::fromUserInput(adresLubPlik, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
    return QDesktopServices::openUrl(url);
}

bool PowlokaPulpitu::Uruchom(const QString& program, const QStringList& argumenty)
{
    // Relative names would be looked up in PATH; only our own programs by absolute path are started.
    if (!QFileInfo(program).isAbsolute() || !QFileInfo(program).isExecutable()) return false;
    return QProcess::startDetached(program, argumenty, QFileInfo(program).absolutePath());
}
