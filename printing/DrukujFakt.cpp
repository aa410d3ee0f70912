/*
 * Draws an interpreted template on a QPrinter through one QPainter, or sends a text-printer
 * template to the spooler as a file. DrukujFakt picks the path by template name. On the graphic
 * path WykonajWzor runs the interpreter, which calls back into WyjscieDrukarki to begin a job,
 * measure, draw, change pages and finish. The painter must be active between beginning and end,
 * and the free functions turn template fonts, pens and text positions into Qt's.
 */
#include "DrukujFakt.h"

#include "InterpreterFaktur.h"
#include "Komunikaty.h"
#include "Szablon.h"
#include "Zaokraglanie.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>

#include <cmath>

namespace tessavo::wydruk {

namespace {

Qt::PenStyle StylQt(StylPiora s)
{
    switch (s) {
    case StylPiora::Kreskowe: return Qt::DashLine;
    case StylPiora::Kropkowe: return Qt::DotLine;
    case StylPiora::KreskaKropka: return Qt::DashDotLine;
    case StylPiora::KreskaKropkaKropka: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

}  // namespace

QFont CzcionkaQt(const Czcionka& c)
{
    QFont f(NazwaKroju(c.kroj));
    f.setPointSize(c.rozmiar);
    f.setBold(c.styl == StylCzcionki::Pogrubiony);
    f.setItalic(c.styl == StylCzcionki::Kursywa);
    return f;
}

// Negative widths are raised to 0, which Qt draws as a line one pixel wide.
QPen PioroQt(const Pioro& p)
{
    QPen pen(p.kolor, double(std::max<int64_t>(p.szerokosc, 0)), StylQt(p.styl));
    pen.setCosmetic(false);
    return pen;
}

// Beginning a painter resets its state, so this has to run again for each job and not just once
// per document.
void PrzygotujMalarza(QPainter& malarz)
{
    malarz.setPen(QPen(Qt::black));
    malarz.setBrush(Qt::NoBrush);
    malarz.setBackgroundMode(Qt::TransparentMode);
    // a plain copy of the source pixels
    malarz.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// Saving and restoring the painter keeps the clip, font and colour of one text from leaking into
// the next drawing call.
void RysujTekst(QPainter& malarz, QPaintDevice* miara, QPointF pozycja, const std::optional<QRectF>& obciecie,
                const QString& tekst, const Czcionka& c, const QColor& kolor)
{
    malarz.save();
    const QFont f = CzcionkaQt(c);
    malarz.setFont(f);
    malarz.setPen(kolor);
    if (obciecie) malarz.setClipRect(*obciecie);
    const QFontMetricsF m(f, miara);
    // Qt places text by its baseline, so the ascent is added to the top edge: top 100 with ascent
    // 12 draws at 112.
    malarz.drawText(QPointF(pozycja.x(), pozycja.y() + m.ascent()), tekst);
    malarz.restore();
}

WyjscieDrukarki::WyjscieDrukarki(QPrinter& drukarka, const TUstawienia& ust)
    : drukarka_(drukarka),
      cechy_(CechyDrukarki(drukarka.resolution(), drukarka.resolution())),
      ForceNewPage_(ust.Wspolne.ForceNewPage),
      pktMarginesDolny_(ust.Wspolne.pktMarginesDolny)
{
}

WyjscieDrukarki::~WyjscieDrukarki()
{
    // Covers an exception that skipped zakoncz; the painter has to let go of the printer before
    // the printer is destroyed.
    if (malarz_.isActive()) malarz_.end();
}

void WyjscieDrukarki::rozpocznijZadanie()
{
    if (!malarz_.begin(&drukarka_)) throw BladWydruku(QStringLiteral("Nie można otworzyć drukarki"));
    // Counted after a successful begin, so a refused job does not show in zadania().
    ++zadania_;
    PrzygotujMalarza(malarz_);
}

void WyjscieDrukarki::rozpocznij(bool pionowo)
{
    // Orientation and document name must be set before the painter begins, because they belong to
    // the job being opened.
    drukarka_.setPageOrientation(pionowo ? QPageLayout::Portrait : QPageLayout::Landscape);
    drukarka_.setDocName(QStringLiteral("Ridoziz"));
    rozpocznijZadanie();
}

QSize WyjscieDrukarki::rozmiarStrony() const
{
    return drukarka_.pageLayout().paintRectPixels(drukarka_.resolution()).size();
}

std::optional<int64_t> WyjscieDrukarki::dolnaGranica() const
{
    // The margin is in 1/600 inch: 300 at 600 dpi takes 300 pixels off the height, at 300 dpi it
    // takes 150.
    return int64_t(rozmiarStrony().height()) -
           ZaokraglijDoParzystej(__int128(pktMarginesDolny_) * drukarka_.resolution(), 600);
}

void WyjscieDrukarki::nowaStrona()
{
    // Every page a job of its own, for printers that need it; never into a
    // file, which each job would open anew, keeping only its last page.
    if (ForceNewPage_ && drukarka_.outputFileName().isEmpty()) {
        // Ending the painter closes the current job; the next one starts with a freshly prepared
        // painter on the same printer.
        malarz_.end();
        rozpocznijZadanie();
    } else if (!drukarka_.newPage()) {
        throw BladWydruku(QStringLiteral("Nie można rozpocząć nowej strony"));
    }
}

double WyjscieDrukarki::szerokoscTekstu(const QString& tekst, const Czcionka& c)
{
    // Uses the same font and device as RysujTekst, so centring and right alignment agree with what
    // is drawn.
    return QFontMetricsF(CzcionkaQt(c), &drukarka_).horizontalAdvance(tekst);
}

void WyjscieDrukarki::tekst(QPointF pozycja, const std::optional<QRectF>& obciecie, const QString& tekst,
                            const Czcionka& c, const QColor& kolor)
{
    if (tekst.isEmpty()) return;
    RysujTekst(malarz_, &drukarka_, pozycja, obciecie, tekst, c, kolor);
}

void WyjscieDrukarki::linia(const QLineF& odcinek, const Pioro& pioro)
{
    malarz_.setPen(PioroQt(pioro));
    malarz_.drawLine(odcinek);
}

void WyjscieDrukarki::prostokat(const QRectF& ramka, const Pioro& pioro)
{
    malarz_.setPen(PioroQt(pioro));
    malarz_.setBrush(Qt::NoBrush);
    malarz_.drawRect(ramka.normalized());
}

void WyjscieDrukarki::obraz(const QRectF& ramka, const QImage& obraz)
{
    malarz_.drawImage(ramka, obraz);
}

void WyjscieDrukarki::zakoncz()
{
    if (malarz_.isActive()) malarz_.end();
}

void WyjscieDrukarki::przerwij()
{
    // the pages drawn so far are printed
    if (malarz_.isActive()) malarz_.end();
}

bool WykonajWzor(const WidokDokumentu& dokument, WyjscieWydruku& wyjscie, const QString& Wzor)
{
    // The interpreter stops the output itself when a started run fails, but an unreadable template
    // throws before that, hence the przerwij in the handler. The wait cursor's scope ends before
    // the error box opens. Exceptions other than BladWydruku pass through.
    InterpreterFaktur interpreter(dokument, wyjscie);
    interpreter.UstawOstrzezenia([](const QString& tekst, const QString& tytul) { PokazBlad(tekst, tytul); });
    try {
        KursorOczekiwania kursor;
        interpreter.Wykonaj(Wzor);
    } catch (const BladWydruku& e) {
        wyjscie.przerwij();
        PokazBlad(e.tekst());
        return false;
    }
    return true;
}

void DrukujFakt(const WidokDokumentu& dokument, const QString& Wzor, const OtoczenieDruku& otoczenie)
{
    if (SzablonDrukarkiIglowej(Wzor)) {
        // The dialog edits the settings of this copy, so its choices do not reach the caller's
        // document.
        WidokDokumentu dok = dokument;
        if (!dok.Ustawienia.Lokalne.NiePokazuj && otoczenie.UstawWydrukTekstowy &&
            !otoczenie.UstawWydrukTekstowy(dok.Ustawienia))
            return;
        QString plik;
        try {
            KursorOczekiwania kursor;
            plik = ZapiszWydrukTekstowy(dok, Wzor);
        } catch (const BladWydruku& e) {
            PokazBlad(e.tekst());
            return;
        }
        if (!QFileInfo::exists(plik)) {
            PokazInformacje(QStringLiteral("Brak pliku ") + plik);
            return;
        }
        // A missing spooler is reported like a refused job.
        if (!otoczenie.spooler || !DrukujPlikTekstowy(*otoczenie.spooler, otoczenie.kolejkaTekstowa, plik))
            PokazBlad(QStringLiteral("Drukarka nie przyjęła wydruku pliku ") + plik);
        return;
    }

    if (!otoczenie.drukarka) return;
    WyjscieDrukarki wyjscie(*otoczenie.drukarka, dokument.Ustawienia);
    // The result can be dropped because WykonajWzor has already shown the error.
    WykonajWzor(dokument, wyjscie, Wzor);
}

}  // namespace tessavo::wydruk
