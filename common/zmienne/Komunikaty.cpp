#include "Komunikaty.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <cstdio>

OpisFlag OpiszFlagi(int flagi)
{
    OpisFlag o;
    switch (flagi & 0xF) {
    case PrzyciskiOKAnuluj:
        o.przyciski = {WynikOK, WynikAnuluj};
        o.wynikZamkniecia = WynikAnuluj;
        break;
    case PrzyciskiPrzerwijPonowIgnoruj:
        o.przyciski = {WynikPrzerwij, WynikPonow, WynikIgnoruj};
        o.wynikZamkniecia = WynikPrzerwij;
        break;
    case PrzyciskiTakNieAnuluj:
        o.przyciski = {WynikTak, WynikNie, WynikAnuluj};
        o.wynikZamkniecia = WynikAnuluj;
        break;
    case PrzyciskiTakNie:
        o.przyciski = {WynikTak, WynikNie};
        o.wynikZamkniecia = WynikNie;
        break;
    case PrzyciskiPonowAnuluj:
        o.przyciski = {WynikPonow, WynikAnuluj};
        o.wynikZamkniecia = WynikAnuluj;
        break;
    default:
        o.przyciski = {WynikOK};
        o.wynikZamkniecia = WynikOK;
        break;
    }
    switch (flagi & 0xF0) {
    case IkonaStop: o.ikona = OpisFlag::Ikona::Stop; break;
    case IkonaPytanie: o.ikona = OpisFlag::Ikona::Pytanie; break;
    case IkonaWykrzyknik: o.ikona = OpisFlag::Ikona::Wykrzyknik; break;
    case IkonaInformacja: o.ikona = OpisFlag::Ikona::Informacja; break;
    default: break;
    }
    // A default beyond the last button falls back to the first.
    const int ktory = (flagi & 0xF00) >> 8;
    o.domyslny = o.przyciski.value(ktory, o.przyciski.first());
    return o;
}

QString TekstPrzycisku(int kod)
{
    switch (kod) {
    case WynikOK: return QStringLiteral("OK");
    case WynikAnuluj: return QStringLiteral("Anuluj");
    case WynikPrzerwij: return QStringLiteral("Przerwij");
    case WynikPonow: return QStringLiteral("Ponów próbę");
    case WynikIgnoruj: return QStringLiteral("Ignoruj");
    case WynikTak: return QStringLiteral("Tak");
    case WynikNie: return QStringLiteral("Nie");
    default: return QString();
    }
}

namespace {

const char* const kWlasciwoscKodu = "tessavoKod";

bool JestAplikacjaOkienkowa()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

class SerwisQt : public SerwisKomunikatow {
public:
    int PokazKomunikat(const QString& tekst, const QString& tytul, int flagi) override
    {
        if (!JestAplikacjaOkienkowa()) {
            // No windows to show it in: the text still reaches someone.
            std::fprintf(stderr, "%s: %s\n", qPrintable(tytul.trimmed()), qPrintable(tekst));
            return OpiszFlagi(flagi).wynikZamkniecia;
        }
        auto okno = UtworzOknoKomunikatu(tekst, tytul, flagi);
        okno->exec();
        return KodWybranegoPrzycisku(*okno, flagi);
    }

    int WykonajOkno(QDialog& okno) override { return okno.exec(); }
};

SerwisKomunikatow& SerwisDomyslny()
{
    static SerwisQt serwis;
    return serwis;
}

std::unique_ptr<SerwisKomunikatow>& SerwisUstawiony()
{
    static std::unique_ptr<SerwisKomunikatow> serwis;
    return serwis;
}

}  // namespace

SerwisKomunikatow& SerwisKomunikatowProgramu()
{
    auto& s = SerwisUstawiony();
    return s ? *s : SerwisDomyslny();
}

std::unique_ptr<SerwisKomunikatow> UstawSerwisKomunikatow(std::unique_ptr<SerwisKomunikatow> serwis)
{
    std::swap(SerwisUstawiony(), serwis);
    return serwis;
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

int PokazBlad(const QString& tekst, const QString& tytul, int flagi)
{
    return SerwisKomunikatowProgramu().PokazKomunikat(tekst, tytul, flagi);
}

int PokazInformacje(const QString& tekst, const QString& tytul, int flagi)
{
    return SerwisKomunikatowProgramu().PokazKomunikat(tekst, tytul, flagi);
}

int PokazOstrzezenie(const QString& tekst, const QString& tytul, int flagi)
{
    return SerwisKomunikatowProgramu().PokazKomunikat(tekst, tytul, flagi);
}

int Zapytaj(const QString& tekst, const QString& tytul, int flagi)
{
    return SerwisKomunikatowProgramu().PokazKomunikat(tekst, tytul, flagi);
}

int ZapytajDomyslnieNie(const QString& tekst, const QString& tytul, int flagi)
{
    return SerwisKomunikatowProgramu().PokazKomunikat(tekst, tytul, flagi);
}

int KomunikatSystemowy(const QString& tekst, const QString& tytul, int flagi)
{
    return SerwisKomunikatowProgramu().PokazKomunikat(tekst, tytul, flagi);
}

KursorOczekiwania::KursorOczekiwania()
{
    if (JestAplikacjaOkienkowa()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ustawiony_ = true;
    }
}

KursorOczekiwania::~KursorOczekiwania()
{
    if (ustawiony_) QApplication::restoreOverrideCursor();
}

// ---- NagrywaneKomunikaty --------------------------------------------------

int NagrywaneKomunikaty::PokazKomunikat(const QString& tekst, const QString& tytul, int flagi)
{
    int kod = Zamknij;
    if (!odpowiedzi_.empty()) {
        kod = odpowiedzi_.front();
        odpowiedzi_.pop_front();
    }
    if (kod == Zamknij) kod = OpiszFlagi(flagi).wynikZamkniecia;
    wywolania_.append({tekst, tytul, flagi, kod});
    return kod;
}

int NagrywaneKomunikaty::WykonajOkno(QDialog& okno)
{
    okna_.append(okno.objectName());
    okno.setResult(QDialog::Rejected);
    okno.show();
    if (!akcjeOkien_.empty()) {
        auto akcja = std::move(akcjeOkien_.front());
        akcjeOkien_.pop_front();
        akcja(okno);
    }
    // Left open by the script: as if the user closed it.
    if (okno.isVisible()) okno.reject();
    return okno.result();
}

void NagrywaneKomunikaty::KliknijWOknie(const QString& nazwaPrzycisku)
{
    ObsluzOkno([nazwaPrzycisku](QDialog& okno) {
        auto* p = okno.findChild<QAbstractButton*>(nazwaPrzycisku);
        // A user can click only what is shown and enabled.
        if (p && p->isVisible() && p->isEnabled()) p->click();
    });
}

PodstawioneKomunikaty::PodstawioneKomunikaty()
{
    auto serwis = std::make_unique<NagrywaneKomunikaty>();
    serwis_ = serwis.get();
    poprzedni_ = UstawSerwisKomunikatow(std::move(serwis));
}

PodstawioneKomunikaty::~PodstawioneKomunikaty()
{
    UstawSerwisKomunikatow(std::move(poprzedni_));
}
