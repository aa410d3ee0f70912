#include "KomunikatyOkna.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

int KomunikatyOkna::PokazKomunikat(const QString& tekst, const QString& tytul, int flagi)
{
    const bool okienkowa = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
                           && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!okno_ || !okienkowa) return SerwisKomunikatowQt::PokazKomunikat(tekst, tytul, flagi);
    auto box = UtworzOknoKomunikatu(tekst, tytul, flagi, okno_);
    // above its owner, which itself stays above every other window
    if (okno_->windowFlags() & Qt::WindowStaysOnTopHint) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box->exec();
    return KodWybranegoPrzycisku(*box, flagi);
}
