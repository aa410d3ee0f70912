/*
 * Passes a message to the desktop's mail program through xdg-email and turns each outcome into one
 * result code. A send first checks the addresses, then copies the attachments into a fresh folder,
 * builds the argument list from the copies and runs the tool for a limited time. A failure in
 * copying or running ends in one information box. A tool that outlives the wait moves into a
 * shared list, which holds its process object until it ends. Nothing here deletes the send's
 * folder, since the mail program may still be reading from it.
 */
#include "Email.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "Powloka.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <vector>

// WyslijEmailZ appends this text to its failure box, so a result code without a case here would
// leave the user with no reason.
QString TekstBleduEmail(int kod)
{
    switch (kod) {
    case -1: return QStringLiteral("Brak programu pocztowego.");
    case 1: return QStringLiteral("Przerwane przez użytkownika");
    case 2: return QStringLiteral("Błąd");
    case 3: return QStringLiteral("Błąd logowania");
    case 4: return QStringLiteral("Dysk pełny");
    case 5: return QStringLiteral("Brak pamięci");
    case 6: return QStringLiteral("Dostęp zabroniony");
    case 8: return QStringLiteral("Zbyt wiele sesji");
    case 9: return QStringLiteral("Zbyt wiele plików");
    case 10: return QStringLiteral("Zbyt wielu odbiorców");
    case 11: return QStringLiteral("Brak załącznika");
    case 12: return QStringLiteral("Błąd otwarcia załącznika");
    case 13: return QStringLiteral("Błąd zapisu załącznika");
    case 14: return QStringLiteral("Nieznany odbiorca");
    case 15: return QStringLiteral("Błędny typ odbiorcy");
    case 16: return QStringLiteral("Brak wiadomości");
    case 17: return QStringLiteral("Błędna wiadomość");
    case 18: return QStringLiteral("Zbyt długi tekst");
    case 19: return QStringLiteral("Nieprawidłowa sesja");
    case 20: return QStringLiteral("Type not supported.");
    case 21: return QStringLiteral("Niejednoznaczny odbiorca");
    case 22: return QStringLiteral("Wiadomość w użyciu");
    case 23: return QStringLiteral("Błąd sieci");
    case 24: return QStringLiteral("Nieprawidłowe pola edycji");
    case 25: return QStringLiteral("Nieprawidłowi odbiorcy");
    case 26: return QStringLiteral("Not supported.");
    default: return {};
    }
}

// Trimming serves only the blank and leading "-" tests; the loop runs over the untrimmed text. So
// " jan@x " passes, while "jan@x?cc=b" stops at "?".
bool PoprawnyAdresEmail(const QString& adres)
{
    const QString a = adres.trimmed();
    if (a.isEmpty() || a.startsWith(u'-')) return false;
    // Control characters anywhere, also where trimming would drop them.
    for (const QChar z : adres) {
        if (z.category() == QChar::Other_Control) return false;
        if (QStringView(u"?&=,;<>\"'").contains(z)) return false;
    }
    return true;
}

QString KomunikatNiepoprawnegoAdresu(const QString& adres)
{
    return QStringLiteral("Niepoprawny adres e-mail nabywcy: ") + adres;
}

namespace {

// Text made only of whitespace counts as blank, here and in the list filters below.
bool Pusty(const QString& s) { return s.trimmed().isEmpty(); }

// All entries of a list whose first entry is not blank, else none; blank
// entries are never taken.
QStringList WedlugPierwszego(const QStringList& lista)
{
    // The first entry decides for the whole list: {"a", "", "b"} gives a and b, but {"", "b"}
    // gives nothing.
    QStringList wynik;
    if (lista.isEmpty() || Pusty(lista.first())) return wynik;
    for (const QString& s : lista)
        if (!Pusty(s)) wynik << s;
    return wynik;
}

// Unlike WedlugPierwszego, a blank first entry does not discard the rest: {"", "b"} gives b.
QStringList NiePuste(const QStringList& lista)
{
    QStringList wynik;
    for (const QString& s : lista)
        if (!Pusty(s)) wynik << s;
    return wynik;
}

// Processes handed over while still running: kept reachable until they end.
std::vector<QProcess*>& PrzekazaneProcesy()
{
    // Raw pointers on purpose: destroying a QProcess kills its running program, so the list must
    // not own and destroy them when the application exits.
    static std::vector<QProcess*> procesy;
    return procesy;
}

// The tool's statuses and our result codes are different numbers: status 1 becomes 2 and status 2
// becomes 11. Passing a raw status to TekstBleduEmail would give the wrong text.
int WynikStatusu(int status)
{
    switch (status) {
    case 0: return EmailPrzekazany;
    case 1: return EmailBlad;
    case 2: return EmailBrakZalacznika;
    case 5: return EmailBladOtwarciaZalacznika;
    default: return EmailBrakProgramu;  // 3 no tool, 4 the action failed, anything else
    }
}

// The wait applies separately to starting and to finishing, so with 5000 ms a call can take close
// to 10 seconds.
int UruchomXdgEmail(const QStringList& argumenty, int oczekiwanieMs)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) return EmailBrakProgramu;

    // On the heap because the process may outlive this call. Each path below either deletes it or
    // hands it to PrzekazaneProcesy.
    auto* proces = new QProcess;
    proces->setProgram(program);
    proces->setArguments(argumenty);
    // With the null device as input, a tool that tries to read gets end of file at once instead of
    // waiting for an answer.
    proces->setStandardInputFile(QProcess::nullDevice());
    proces->setProcessChannelMode(QProcess::ForwardedChannels);
    proces->start();
    if (!proces->waitForStarted(oczekiwanieMs)) {
        delete proces;
        return EmailBrakProgramu;
    }
    if (proces->state() != QProcess::NotRunning) {
        // Without an application object no event loop can run, so the other branch simply blocks.
        if (QCoreApplication::instance()) {
            // The windows keep painting meanwhile, but take no clicks.
            QEventLoop petla;
            QTimer zegar;
            zegar.setSingleShot(true);
            QObject::connect(&zegar, &QTimer::timeout, &petla, &QEventLoop::quit);
            QObject::connect(proces, &QProcess::finished, &petla, &QEventLoop::quit);
            zegar.start(oczekiwanieMs);
            // The loop ends on whichever comes first, the timer or the process finishing. For a
            // process that has already ended no further signal would come, and the loop would last
            // the full wait.
            if (proces->state() != QProcess::NotRunning) petla.exec(QEventLoop::ExcludeUserInputEvents);
        } else {
            proces->waitForFinished(oczekiwanieMs);
        }
    }
    if (proces->state() != QProcess::NotRunning) {
        // The mail program has the message; xdg-email is left to end on its own.
        PrzekazaneProcesy().push_back(proces);
        // The pointer leaves the list before the object goes, so the list never holds a dead one.
        // deleteLater is needed because the object is still emitting this signal.
        QObject::connect(proces, &QProcess::finished, proces, [proces] {
            auto& lista = PrzekazaneProcesy();
            std::erase(lista, proces);
            proces->deleteLater();
        });
        return EmailPrzekazany;
    }
    // After a crash the exit code means nothing, so it is not looked up.
    const int wynik = proces->exitStatus() == QProcess::NormalExit ? WynikStatusu(proces->exitCode())
                                                                   : EmailBrakProgramu;
    delete proces;
    return wynik;
}

// A new folder of its own under `baza`; empty when none could be made.
QString NowyFolderWysylki(const QString& baza)
{
    if (!QDir().mkpath(baza)) return {};
    const QString znacznik = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QDir katalog(baza);
    // The time has a resolution of one second, so a second send within it takes the suffix _2.
    // After 9999 failed attempts, whatever the cause, the result is empty.
    for (int n = 1; n < 10000; ++n) {
        const QString nazwa = znacznik + u'_' + QString::number(n);
        // mkdir fails on an existing folder, so two sends never share one.
        if (katalog.mkdir(nazwa)) return katalog.absoluteFilePath(nazwa);
    }
    return {};
}

// Copies the attachments into `folder`, names kept (a repeated name goes into
// a numbered sub-folder); 0 or the result code of the failure.
int KopiujZalaczniki(const QStringList& zalaczniki, const QString& folder, QStringList& kopie)
{
    // Stops at the first failure; copies made before it stay in the folder and in `kopie`.
    for (int i = 0; i < zalaczniki.size(); ++i) {
        const QFileInfo zrodlo(zalaczniki[i]);
        if (!zrodlo.exists() || !zrodlo.isFile()) return EmailBrakZalacznika;
        QString cel = folder + u'/' + zrodlo.fileName();
        // QFile::copy does not overwrite. For a.pdf, b.pdf and another a.pdf, the third (i = 2)
        // goes into sub-folder "3", keeping its name.
        if (QFileInfo::exists(cel)) {
            const QString podfolder = folder + u'/' + QString::number(i + 1);
            if (!QDir().mkpath(podfolder)) return EmailBladZapisuZalacznika;
            cel = podfolder + u'/' + zrodlo.fileName();
        }
        if (!QFile::copy(zrodlo.absoluteFilePath(), cel)) {
            // The failed copy does not tell which side was at fault: a source that opens for
            // reading points to the target.
            QFile test(zrodlo.absoluteFilePath());
            return test.open(QIODevice::ReadOnly) ? EmailBladZapisuZalacznika : EmailBladOtwarciaZalacznika;
        }
        kopie << cel;
    }
    return EmailPrzekazany;
}

}  // namespace

QStringList ArgumentyXdgEmail(const QStringList& doKogo, const QStringList& dw, const QStringList& udw,
                              const QStringList& zalaczniki, const QString& tresc, const QString& temat)
{
    // Options come as name and value pairs, and the To addresses follow last as bare arguments.
    // That is why PoprawnyAdresEmail refuses a leading "-", which would read as an option.
    QStringList a{QStringLiteral("--utf8")};
    for (const QString& s : WedlugPierwszego(dw)) a << QStringLiteral("--cc") << s.trimmed();
    for (const QString& s : WedlugPierwszego(udw)) a << QStringLiteral("--bcc") << s.trimmed();
    if (!Pusty(temat)) a << QStringLiteral("--subject") << temat;
    // xdg-email writes every line break of the body as CR LF itself; a CR of
    // ours would come out doubled.
    if (!Pusty(tresc))
        a << QStringLiteral("--body") << QString(tresc).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& s : WedlugPierwszego(zalaczniki))
        a << QStringLiteral("--attach") << QFileInfo(s).absoluteFilePath();
    for (const QString& s : NiePuste(doKogo)) a << s.trimmed();
    return a;
}

int WyslijEmailZ(const QStringList& doKogo, const QStringList& dw, const QStringList& udw,
                 const QStringList& zalaczniki, const QString& tresc, const QString& temat,
                 const QString& katalogWysylek, int oczekiwanieMs, QString* folderWysylki)
{
    // Cleared before any early return, so the caller never sees a path left from an earlier send.
    if (folderWysylki) folderWysylki->clear();
    // Checked before any folder is made, so a refused address leaves nothing on disk. Entries of a
    // CC or BCC list that starts with a blank are checked too, though they would not be passed on.
    for (const QStringList* lista : {&doKogo, &dw, &udw}) {
        for (const QString& s : NiePuste(*lista)) {
            if (!PoprawnyAdresEmail(s)) {
                PokazBlad(KomunikatNiepoprawnegoAdresu(s));
                return EmailNieprawidlowiOdbiorcy;
            }
        }
    }

    const QStringList pliki = WedlugPierwszego(zalaczniki);
    QString folder;
    QStringList kopie;
    int wynik = EmailPrzekazany;
    if (!pliki.isEmpty()) {
        folder = NowyFolderWysylki(katalogWysylek);
        if (folderWysylki) *folderWysylki = folder;
        // No folder counts as a write failure. On success `kopie` holds the copied paths, and
        // these, not the originals, become the attachments below.
        wynik = folder.isEmpty() ? EmailBladZapisuZalacznika : KopiujZalaczniki(pliki, folder, kopie);
    }
    if (wynik == EmailPrzekazany)
        wynik = UruchomXdgEmail(ArgumentyXdgEmail(doKogo, dw, udw, kopie, tresc, temat), oczekiwanieMs);

    if (wynik != EmailPrzekazany) {
        QString tekst = QStringLiteral("Nie można wysłać emaila.  ") + TekstBleduEmail(wynik);
        // The folder is empty text when there were no attachments or none could be made; then
        // there is nothing to name or open.
        if (!folder.isEmpty()) {
            tekst += QStringLiteral("\n\nZałączniki są w folderze: ") + QDir::toNativeSeparators(folder);
            SerwisPowloki().Otworz(folder);
        }
        PokazInformacje(tekst);
    }
    return wynik;
}

int WyslijEmail(const QStringList& doKogo, const QStringList& dw, const QStringList& udw,
                const QStringList& zalaczniki, const QString& tresc, const QString& temat,
                const QString&, const QString&)
{
    return WyslijEmailZ(doKogo, dw, udw, zalaczniki, tresc, temat, KatalogRoboczy + QStringLiteral("/Email"),
                        OczekiwanieNaProgramPocztowyMs);
}
