/*
 * Turns the drawing calls of the invoice interpreter into calls on the print engine. rozpocznij
 * opens a job, the drawing methods record into it, and zakoncz or przerwij closes it through Quit,
 * which also runs the preview window. Positions are passed on in millimetres, so the engine's
 * Measurement has to be millimetres.
 */
#include "PodgladFakt.h"

#include "DrukujFakt.h"
#include "InterpreterFaktur.h"
#include "Szablon.h"

#include <cmath>

namespace tessavo::wydruk {

namespace {

TFontStyles styl(StylCzcionki s)
{
    switch (s) {
    case StylCzcionki::Pogrubiony: return fsBold;
    case StylCzcionki::Kursywa: return fsItalic;
    default: return 0;
    }
}

}  // namespace

WyjsciePodgladu::WyjsciePodgladu(TMWPrintObject& podglad, bool LogoNaPodgladzie)
    : p_(podglad), cechy_(CechyPodgladu(LogoNaPodgladzie))
{
}

// The orientation must be set before Start, which sizes its recording bitmap and margins by it.
void WyjsciePodgladu::rozpocznij(bool pionowo)
{
    p_.Orientation = pionowo ? TPrinterOrientation::poPortrait : TPrinterOrientation::poLandscape;
    p_.Title = QStringLiteral("Ridoziz");
    p_.Start();
}

// Whole millimetres: paper of 8.3 x 11.7 inches gives 211 x 297.
QSize WyjsciePodgladu::rozmiarStrony() const
{
    return QSize(int(std::lround(p_.PageWidthInches() * 25.4f)), int(std::lround(p_.PageHeightInches() * 25.4f)));
}

// Each setter adds a font record to the page. Measuring passes false and sets only what differs,
// so repeated measuring adds no records; drawing passes true and puts the full font before its
// text.
void WyjsciePodgladu::ustawCzcionke(const Czcionka& c, bool zawsze)
{
    const QString nazwa = NazwaKroju(c.kroj);
    if (zawsze || p_.GetFontName() != nazwa) p_.SetFontName(nazwa);
    if (zawsze || p_.GetFontStyle() != styl(c.styl)) p_.SetFontStyle(styl(c.styl));
    if (zawsze || p_.GetFontSize() != c.rozmiar) p_.SetFontSize(c.rozmiar);
}

double WyjsciePodgladu::szerokoscTekstu(const QString& tekst, const Czcionka& czcionka)
{
    ustawCzcionke(czcionka, false);
    return double(p_.PixelsToInchesHorizontal(p_.GetTextWidth(tekst))) * 25.4;
}

void WyjsciePodgladu::tekst(QPointF pozycja, const std::optional<QRectF>& obciecie, const QString& tekst,
                            const Czcionka& czcionka, const QColor&)
{
    ustawCzcionke(czcionka, true);
    // The engine draws no clip: the text is cut to the characters that end
    // inside the cell, as paper clips it (the filler row's "=" line stays in
    // the name column).
    QString t = tekst;
    if (obciecie) {
        // a hundredth of a millimetre for the sums of the caller's own measure
        const double miejsce = obciecie->right() - pozycja.x() + 0.01;
        while (!t.isEmpty() && szerokoscTekstu(t, czcionka) > miejsce) t.chop(1);
    }
    if (!t.isEmpty()) p_.WriteLine(float(pozycja.x()), float(pozycja.y()), t);
}

void WyjsciePodgladu::linia(const QLineF& o, const Pioro&)
{
    p_.DrawLine(float(o.x1()), float(o.y1()), float(o.x2()), float(o.y2()), 1);
}

void WyjsciePodgladu::prostokat(const QRectF& r, const Pioro&)
{
    p_.DrawBox(float(r.left()), float(r.top()), float(r.right()), float(r.bottom()), 1);
}

void WyjsciePodgladu::obraz(const QRectF& r, const QImage& obraz)
{
    p_.PrintGraphic(float(r.left()), float(r.top()), float(r.width()), float(r.height()), obraz);
}

void WyjsciePodgladu::zakoncz()
{
    // Set before Quit, so a przerwij that follows, even after an exception, does not close the job
    // again.
    zakonczone_ = true;
    p_.Quit();
}

void WyjsciePodgladu::przerwij()
{
    // the engine's job is closed once, whoever stops the run
    if (zakonczone_) return;
    zakonczone_ = true;
    p_.Quit();
}

// A text-printer template returns before a job is started, so no window opens.
void PodgladFakt(TMWPrintObject& Podglad, const WidokDokumentu& dokument, const QString& Wzor)
{
    if (SzablonDrukarkiIglowej(Wzor)) return;
    WyjsciePodgladu wyjscie(Podglad, dokument.Ustawienia.Wspolne.LogoNaPodgladzie);
    WykonajWzor(dokument, wyjscie, Wzor);
}

}  // namespace tessavo::wydruk
