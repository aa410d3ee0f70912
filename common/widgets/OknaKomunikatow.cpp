#include "OknaKomunikatow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace {

const char* const kWlasciwoscKodu = "tessavoKod";

bool JestAplikacjaOkienkowa()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool PokazKursorQt()
{
    if (!JestAplikacjaOkienkowa()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return true;
}

void UkryjKursorQt() { QApplication::restoreOverrideCursor(); }

// A box or dialog waits for the user: it shows the normal pointer, not the
// hourglass of the work that opened it, which comes back when it closes.
class ZwyklyKursor {
public:
    ZwyklyKursor() : aktywny_(QApplication::overrideCursor() != nullptr)
    {
        if (aktywny_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ZwyklyKursor()
    {
        if (aktywny_) QApplication::restoreOverrideCursor();
    }
    ZwyklyKursor(const ZwyklyKursor&) = delete;
    ZwyklyKursor& operator=(const ZwyklyKursor&) = delete;

private:
    bool aktywny_;
};

}  // namespace

int SerwisKomunikatowQt::PokazKomunikat(const QString& tekst, const QString& tytul, int flagi)
{
    // No windows to show it in: the text still reaches someone.
    if (!JestAplikacjaOkienkowa()) return SerwisKomunikatowBezOkien::PokazKomunikat(tekst, tytul, flagi);
    auto okno = UtworzOknoKomunikatu(tekst, tytul, flagi);
    const ZwyklyKursor kursor;
    okno->exec();
    return KodWybranegoPrzycisku(*okno, flagi);
}

int SerwisKomunikatowQt::WykonajOkno(QDialog& okno)
{
    const ZwyklyKursor kursor;
    return okno.exec();
}

std::unique_ptr<QMessageBox> UtworzOknoKomunikatu(const QString& tekst, const QString& tytul, int flagi,
                                                  QWidget* wlasciciel)
{
    const OpisFlag opis = OpiszFlagi(flagi);
    auto okno = std::make_unique<QMessageBox>(wlasciciel ? wlasciciel : QApplication::activeWindow());
    okno->setWindowTitle(tytul);
    // Texts carry data (names, paths); never let them be read as HTML.
    okno->setTextFormat(Qt::PlainText);
    QString t = tekst;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    okno->setText(t);
    switch (opis.ikona) {
    case OpisFlag::Ikona::Stop: okno->setIcon(QMessageBox::Critical); break;
    case OpisFlag::Ikona::Pytanie: okno->setIcon(QMessageBox::Question); break;
    case OpisFlag::Ikona::Wykrzyknik: okno->setIcon(QMessageBox::Warning); break;
    case OpisFlag::Ikona::Informacja: okno->setIcon(QMessageBox::Information); break;
    case OpisFlag::Ikona::Brak: okno->setIcon(QMessageBox::NoIcon); break;
    }
    for (int kod : opis.przyciski) {
        // One role for all keeps the buttons in the flag word's order on every desktop.
        QPushButton* p = okno->addButton(TekstPrzycisku(kod), QMessageBox::AcceptRole);
        p->setProperty(kWlasciwoscKodu, kod);
        if (kod == opis.domyslny) okno->setDefaultButton(p);
        if (kod == opis.wynikZamkniecia) okno->setEscapeButton(p);
    }
    return okno;
}

int KodWybranegoPrzycisku(const QMessageBox& okno, int flagi)
{
    if (const QAbstractButton* p = okno.clickedButton()) {
        bool ok = false;
        const int kod = p->property(kWlasciwoscKodu).toInt(&ok);
        if (ok) return kod;
    }
    return OpiszFlagi(flagi).wynikZamkniecia;
}

WskaznikOczekiwania KursorQt() { return {&PokazKursorQt, &UkryjKursorQt}; }
