#include "Powloka.h"

#include <QFileInfo>
#include <QProcess>

namespace {
std::unique_ptr<Powloka>& serwis()
{
    static std::unique_ptr<Powloka> s = std::make_unique<PowlokaBezPulpitu>();
    return s;
}
}  // namespace

Powloka& SerwisPowloki() { return *serwis(); }

std::unique_ptr<Powloka> UstawSerwisPowloki(std::unique_ptr<Powloka> nowy)
{
    std::swap(serwis(), nowy);
    return nowy;
}

bool PowlokaBezPulpitu::Otworz(const QString&) { return false; }

bool PowlokaBezPulpitu::Uruchom(const QString& program, const QStringList& argumenty)
{
    // Relative names would be looked up in PATH; only our own programs by absolute path are started.
    if (!QFileInfo(program).isAbsolute() || !QFileInfo(program).isExecutable()) return false;
    return QProcess::startDetached(program, argumenty, QFileInfo(program).absolutePath());
}
