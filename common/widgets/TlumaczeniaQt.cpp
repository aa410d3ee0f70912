#include "TlumaczeniaQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool ZaladujTlumaczeniaQt(QCoreApplication& aplikacja)
{
    // the program is Polish whatever the machine's locale
    const QLocale polski(QLocale::Polish, QLocale::Poland);
    // calendars name months in Polish and number fields take "," on any machine
    QLocale::setDefault(polski);
    const QString katalog = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt_pl" pulls in the modules' files (qtbase_pl...) beside it
    auto* t = new QTranslator(&aplikacja);
    if (!t->load(polski, QStringLiteral("qt"), QStringLiteral("_"), katalog)) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    return true;
}
