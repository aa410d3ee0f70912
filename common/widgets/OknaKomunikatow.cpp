#include "OknaKomunikatow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QWindow>

#include <algorithm>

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

// A window the user sees: a box owned by it opens above it.
bool NaEkranie(const QWidget* w)
{
    if (!w || !w->isWindow() || !w->isVisible() || w->isMinimized()) return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool: return true;
    default: return false;  // pop-ups, hints, splash screens
    }
}

// The program's windows, the one activated last first. Activation is the
// desktop's own stacking: the window it raised last is the topmost.
class KolejnoscOkien : public QObject {
public:
    explicit KolejnoscOkien(QObject* rodzic) : QObject(rodzic)
    {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KolejnoscOkien::Aktywowane);
        Aktywowane(QGuiApplication::focusWindow());
    }

    QWidget* Najwyzsze() const
    {
        for (const QPointer<QWidget>& w : okna_)
            if (NaEkranie(w)) return w;
        return nullptr;
    }

private:
    void Aktywowane(QWindow* okno)
    {
        okna_.removeAll(nullptr);
        if (!okno) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() != okno) continue;
            okna_.removeAll(w);
            okna_.prepend(w);
            return;
        }
    }

    QList<QPointer<QWidget>> okna_;
};

QPointer<KolejnoscOkien>& Kolejnosc()
{
    static QPointer<KolejnoscOkien> k;
    return k;
}

// With no window activated yet: the window made last among those on screen
// that own no other window on screen (an owned window stays above its owner).
QWidget* OstatnieNaWierzchu()
{
    QHash<const QWindow*, QWidget*> widzialne;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (NaEkranie(w) && w->windowHandle()) widzialne.insert(w->windowHandle(), w);
    const QList<QWindow*> kolejnoscUtworzenia = QGuiApplication::topLevelWindows();
    for (auto it = kolejnoscUtworzenia.crbegin(); it != kolejnoscUtworzenia.crend(); ++it) {
        QWidget* w = widzialne.value(*it);
        if (!w) continue;
        const bool wlasciciel = std::any_of(widzialne.cbegin(), widzialne.cend(), [w](const QWidget* inne) {
            return inne != w && inne->parentWidget() && inne->parentWidget()->window() == w;
        });
        if (!wlasciciel) return w;
    }
    return nullptr;
}

// A dialog without an owner on screen is owned, while it runs, by the window
// on top, so that it opens above the program's windows; its own parent is
// given back after, so whoever frees it is still the one its maker chose.
class WlascicielNaCzasOkna {
public:
    explicit WlascicielNaCzasOkna(QDialog& okno) : okno_(&okno), poprzedni_(okno.parentWidget())
    {
        if (!okno.isWindow() || (poprzedni_ && NaEkranie(poprzedni_->window()))) return;
        QWidget* w = WlascicielOkna();
        if (!w || w == &okno || okno.isAncestorOf(w)) return;
        okno.setParent(w, okno.windowFlags());
        zmieniony_ = true;
    }
    ~WlascicielNaCzasOkna()
    {
        if (zmieniony_ && okno_) okno_->setParent(poprzedni_, okno_->windowFlags());
    }
    WlascicielNaCzasOkna(const WlascicielNaCzasOkna&) = delete;
    WlascicielNaCzasOkna& operator=(const WlascicielNaCzasOkna&) = delete;

private:
    QPointer<QDialog> okno_;
    QPointer<QWidget> poprzedni_;
    bool zmieniony_ = false;
};

}  // namespace

int SerwisKomunikatowQt::PokazKomunikat(const QString& tekst, const QString& tytul, int flagi)
{
    return PokazOknoKomunikatu(tekst, tytul, flagi);
}

int SerwisKomunikatowQt::WykonajOkno(QDialog& okno)
{
    const ZwyklyKursor kursor;
    const WlascicielNaCzasOkna wlasciciel(okno);
    return okno.exec();
}

void SledzKolejnoscOkien()
{
    if (!JestAplikacjaOkienkowa() || Kolejnosc()) return;
    Kolejnosc() = new KolejnoscOkien(QCoreApplication::instance());
}

QWidget* WlascicielOkna(QWidget* pytajacy)
{
    if (pytajacy && NaEkranie(pytajacy->window())) return pytajacy;
    if (!JestAplikacjaOkienkowa()) return nullptr;
    SledzKolejnoscOkien();
    // a modal dialog is in front of all it blocks
    if (QWidget* w = QApplication::activeModalWidget(); NaEkranie(w)) return w;
    // none right after a dialog closed, until the desktop activates the next
    if (QWidget* w = QApplication::activeWindow(); NaEkranie(w)) return w;
    if (QWidget* w = Kolejnosc()->Najwyzsze()) return w;
    return OstatnieNaWierzchu();
}

int PokazOknoKomunikatu(const QString& tekst, const QString& tytul, int flagi, QWidget* pytajacy)
{
    // No windows to show it in: the text still reaches someone.
    if (!JestAplikacjaOkienkowa()) return SerwisKomunikatowBezOkien().PokazKomunikat(tekst, tytul, flagi);
    auto okno = UtworzOknoKomunikatu(tekst, tytul, flagi, pytajacy);
    const ZwyklyKursor kursor;
    okno->exec();
    return KodWybranegoPrzycisku(*okno, flagi);
}

std::unique_ptr<QMessageBox> UtworzOknoKomunikatu(const QString& tekst, const QString& tytul, int flagi,
                                                  QWidget* pytajacy)
{
    const OpisFlag opis = OpiszFlagi(flagi);
    QWidget* wlasciciel = WlascicielOkna(pytajacy);
    auto okno = std::make_unique<QMessageBox>(wlasciciel);
    // above an owner that itself stays above every other window
    if (wlasciciel && wlasciciel->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        okno->setWindowFlag(Qt::WindowStaysOnTopHint, true);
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
