// What the PDF print tests share: poppler's tools reading the printed file
// back, and the printer's fonts measured as on a 600 dpi page.
#pragma once

#include "Sciezki.h"
#include "Wyjscie.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>

// The standard output of a tool that must end well.
inline QString Program(const QString& program, const QStringList& argumenty)
{
    QProcess p;
    p.start(program, argumenty);
    EXPECT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int Strony(const std::filesystem::path& pdf)
{
    for (const QString& l : Program("/usr/bin/pdfinfo", {Q(pdf)}).split('\n'))
        if (l.startsWith("Pages:")) return l.mid(6).trimmed().toInt();
    return -1;
}

inline const QImage& Strona600()
{
    static const QImage u = [] {
        QImage i(8, 8, QImage::Format_RGB32);
        i.setDotsPerMeterX(23622);
        i.setDotsPerMeterY(23622);
        return i;
    }();
    return u;
}

inline QFont CzcionkaDruku(const tessavo::wydruk::Czcionka& c)
{
    using tessavo::wydruk::StylCzcionki;
    static const char* const kroje[] = {"Arial", "Times New Roman", "Courier New"};
    QFont f(QString::fromLatin1(kroje[int(c.kroj)]));
    f.setPointSize(c.rozmiar);
    f.setBold(c.styl == StylCzcionki::Pogrubiony);
    f.setItalic(c.styl == StylCzcionki::Kursywa);
    return f;
}
