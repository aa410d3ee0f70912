// Where a test keeps a picture or a PDF made to be looked at: the folder that
// TESSAVO_ZRZUTY names, else the test's own temporary folder. Never a fixed
// name in the system's temporary folder, which tests running at once share.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

inline QString SciezkaZrzutu(const QString& nazwa)
{
    const QString folder = qEnvironmentVariable("TESSAVO_ZRZUTY");
    if (!folder.isEmpty()) return QDir(folder).filePath(nazwa);
    // one folder per test process, removed when it ends
    static QTemporaryDir wlasny;
    return QDir(wlasny.path()).filePath(nazwa);
}
