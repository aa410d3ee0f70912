/*
 * Fetches a list of messages from an address, picks the one valid on a given day, and downloads a
 * message by its id into the "komunikaty" folder. PobierzNumerKomunikatu saves the list and passes
 * it to WybierzKomunikat; PobierzKomunikat takes such an id, fetches its text once and copies a
 * marked one to komunikat.txt. Failures are silent: an empty id, or no new file to show.
 */
#include "KanalKomunikatow.h"

#include "Pobieranie.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

TOpcjePobierania OpcjeKanalu(const std::string& proxy)
{
    TOpcjePobierania o;
    o.Polaczenie.Proxy = proxy;
    o.Polaczenie.CzasPolaczeniaMs = 3000;
    o.Polaczenie.CzasCalkowityMs = 5000;
    o.MaksRozmiar = 256 * 1024;
    return o;
}

// The id becomes part of a file name and of an address, and the accepted characters include no dot
// or slash. Sixteen is the least length because two eight-character dates are cut from its start.
bool IdPoprawny(const QString& id)
{
    if (id.size() < 16 || id.size() > 64) return false;
    for (QChar z : id)
        if (!(z.isDigit() || (z >= u'a' && z <= u'z') || (z >= u'A' && z <= u'Z') || z == u'_' || z == u'-'))
            return false;
    return true;
}

bool Utf8(const QByteArray& b)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // it decodes only when the result becomes a string
    [[maybe_unused]] const QString s = d.decode(b);
    return !d.hasError();
}

QString Sciezka(const QString& adres, const QString& nazwa)
{
    return adres.endsWith(u'/') ? adres + nazwa : adres + u'/' + nazwa;
}

}  // namespace

QString WybierzKomunikat(const QByteArray& lista, QDate dzis)
{
    QString wynik;
    for (QByteArray linia : lista.split('\n')) {
        if (linia.startsWith("\xEF\xBB\xBF")) linia.remove(0, 3);
        if (!linia.startsWith("NumerKomunikatu") || linia.size() < 16) continue;
        // The key has 15 characters and one separator follows, so the id starts at 16. Trimming
        // also removes the '\r' of Windows line ends.
        const QString id = QString::fromLatin1(linia.mid(16)).trimmed();
        if (!IdPoprawny(id)) continue;
        // The closing date comes first in the id, the opening date second.
        const QDate koniec = QDate::fromString(id.left(8), u"yyyyMMdd");
        const QDate poczatek = QDate::fromString(id.mid(8, 8), u"yyyyMMdd");
        if (!koniec.isValid() || !poczatek.isValid()) continue;
        // Both days are included. The loop does not stop here, so the last valid line wins.
        if (poczatek <= dzis && dzis <= koniec) wynik = id;
    }
    return wynik;
}

bool ZaznaczonyDoPokazania(const QByteArray& tresc)
{
    QByteArray pierwsza = tresc.left(tresc.indexOf('\n'));
    // A byte order mark stands before the asterisks and would hide them from the test.
    if (pierwsza.startsWith("\xEF\xBB\xBF")) pierwsza.remove(0, 3);
    return pierwsza.startsWith("***");
}

QByteArray TrescDoPokazania(const QByteArray& tresc)
{
    // Text that is not UTF-8 stays as it is, since the mark would declare a wrong encoding.
    if (tresc.startsWith("\xEF\xBB\xBF") || !Utf8(tresc)) return tresc;
    const bool ascii = std::all_of(tresc.begin(), tresc.end(), [](char z) { return static_cast<unsigned char>(z) < 0x80; });
    return ascii ? tresc : QByteArray("\xEF\xBB\xBF") + tresc;
}

QString PobierzNumerKomunikatu(const QString& adres, const QString& katalogRoboczy, QDate dzis, const std::string& proxy)
{
    if (adres.trimmed().isEmpty()) return {};
    const QString plik = QDir(katalogRoboczy).filePath(QStringLiteral("NrKomunikatu.txt"));
    // Returns before the local file is opened, so a list left from an earlier run is not used when
    // the download fails.
    if (!PobierzPlik(Sciezka(adres.trimmed(), QStringLiteral("nrkomunikatu.txt")), plik, OpcjeKanalu(proxy))) return {};
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return WybierzKomunikat(f.readAll(), dzis);
}

void PobierzKomunikat(const QString& adres, const QString& katalogRoboczy, const QString& id, const std::string& proxy)
{
    if (adres.trimmed().isEmpty() || !IdPoprawny(id)) return;
    QDir kat(katalogRoboczy);
    if (!kat.mkpath(QStringLiteral("komunikaty")) || !kat.cd(QStringLiteral("komunikaty"))) return;
    const QString plik = kat.filePath(id + QStringLiteral(".txt"));
    // A saved file means this message was already fetched, so it is not put into komunikat.txt
    // again.
    if (QFile::exists(plik)) return;
    if (!PobierzPlik(Sciezka(adres.trimmed(), id + QStringLiteral(".txt")), plik, OpcjeKanalu(proxy))) return;
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray tresc = f.readAll();
    // An unmarked message stays on disk, which also keeps it from being downloaded again.
    if (!ZaznaczonyDoPokazania(tresc)) return;
    const QByteArray pokazywana = TrescDoPokazania(tresc);
    // QSaveFile replaces the target only at commit, so a short write leaves the previous
    // komunikat.txt in place.
    QSaveFile pokaz(kat.filePath(QStringLiteral("komunikat.txt")));
    if (pokaz.open(QIODevice::WriteOnly) && pokaz.write(pokazywana) == pokazywana.size()) pokaz.commit();
}
