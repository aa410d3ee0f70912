// Typing into a control as the keyboard would.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Types the text as key presses (QTest::keyClicks takes only ASCII).
inline void Wpisz(QWidget* w, const QString& tekst)
{
    for (const QChar z : tekst) {
        QKeyEvent wcisniety(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(z));
        QCoreApplication::sendEvent(w, &wcisniety);
        QKeyEvent puszczony(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(z));
        QCoreApplication::sendEvent(w, &puszczony);
    }
}
