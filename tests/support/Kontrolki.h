// A control of a window found by its objectName, the name the user's manual
// gives it, so that a test does not depend on how the window keeps it.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

template <class T>
T* Kontrolka(const QObject& okno, const char* nazwa)
{
    T* k = okno.findChild<T*>(QString::fromLatin1(nazwa));
    // a renamed or missing control stops the test at once, naming it
    if (!k) qFatal("No control \"%s\" of class %s", nazwa, T::staticMetaObject.className());
    return k;
}
