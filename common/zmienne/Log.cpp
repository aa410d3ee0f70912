#include "Log.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Wersja.h"

#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using tessavo::pliki::BlokadaPliku;

QByteArray WpisLogu(const QString& tekst1, const QString& tekst2, const QString& tekst3, const QDateTime& chwila,
                    const QString& wersja)
{
    const QString k = QStringLiteral("\r\n");
    QString s;
    s += QStringLiteral("*********** Data: ") + chwila.date().toString(QStringLiteral("dd.MM.yyyy"))
        + QStringLiteral(" ************") + k;
    s += QStringLiteral("*********** Godzina: ") + chwila.time().toString(QStringLiteral("hh:mm:ss"))
        + QStringLiteral(" ***********") + k;
    s += tekst1 + k + tekst2 + k + tekst3 + k;
    s += QLatin1Char('=') + wersja + QString(29, QLatin1Char('=')) + QStringLiteral("EOR") + k;
    s += k;
    return NaCp1250(s);
}

namespace {

bool ZapiszWszystko(int fd, const QByteArray& dane)
{
    qsizetype zapisano = 0;
    while (zapisano < dane.size()) {
        const ssize_t n = ::write(fd, dane.constData() + zapisano, size_t(dane.size() - zapisano));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        zapisano += n;
    }
    return true;
}

// Appends under an exclusive lock on the log itself. Another process may
// rotate the file while we wait for the lock, so the locked file must still be
// the one under the name; otherwise take the lock again.
bool DopiszDoLogu(const fs::path& folder, const QByteArray& wpis, std::string& blad)
{
    namespace pl = tessavo::pliki;
    const fs::path nazwa = folder / "Proglog.txt";
    for (int proba = 0; proba < 50; ++proba) {
        const fs::path log = pl::rozwiaz(nazwa);
        BlokadaPliku blokada(log, BlokadaPliku::Rodzaj::Wylaczna);
        if (!blokada.zablokowana()) {
            blad = std::strerror(errno);
            return false;
        }
        struct stat otwarty {}, podNazwa {};
        if (::fstat(blokada.deskryptor(), &otwarty) != 0) {
            blad = std::strerror(errno);
            return false;
        }
        if (::stat(log.c_str(), &podNazwa) != 0 || podNazwa.st_ino != otwarty.st_ino
            || podNazwa.st_dev != otwarty.st_dev)
            continue;
        if (otwarty.st_size > GranicaLogu) {
            // Rename keeps the old part whole and replaces any earlier one.
            const fs::path starszy = pl::rozwiaz(folder / "Proglog2.txt");
            if (::rename(log.c_str(), starszy.c_str()) == 0) continue;
            // Cannot rotate: keep logging into the long file rather than lose the entry.
        }
        if (::lseek(blokada.deskryptor(), 0, SEEK_END) < 0 || !ZapiszWszystko(blokada.deskryptor(), wpis)) {
            blad = std::strerror(errno);
            return false;
        }
        return true;
    }
    blad = "plik jest stale podmieniany";
    return false;
}

}  // namespace

void ZapiszLog(const QString& tekst1, const QString& tekst2, const QString& tekst3, const QDateTime& chwila) noexcept
{
    try {
        KursorOczekiwania kursor;
        if (KatalogRoboczy.isEmpty()) {
            std::fprintf(stderr, "Nie zapisano dziennika programu: brak katalogu roboczego\n");
            return;
        }
        const QByteArray wpis = WpisLogu(tekst1, tekst2, tekst3, chwila, WersjaProgramu());
        std::string blad;
        const fs::path folder(KatalogRoboczy.toStdString());
        if (!DopiszDoLogu(folder, wpis, blad))
            std::fprintf(stderr, "Nie można zapisać dziennika programu %s: %s\n",
                         (folder / "Proglog.txt").c_str(), blad.c_str());
    } catch (...) {
        // The log must never interrupt the work that writes it.
    }
}

void ZapiszLog(const QString& tekst1, const QString& tekst2, const QString& tekst3) noexcept
{
    try {
        ZapiszLog(tekst1, tekst2, tekst3, QDateTime::currentDateTime());
    } catch (...) {
    }
}
