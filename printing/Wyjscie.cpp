/*
 * Holds what the outputs and template families share: the traits of the three outputs, the
 * translation of template keywords into fonts, pens and colours, and the drawing of boxed text,
 * lines and rectangles. No state is kept here. The keyword setters change the font or pen the
 * caller passes in, and the drawing functions then hand such values to the output interface.
 */
#include "Wyjscie.h"

namespace tessavo::wydruk {

CechyWyjscia CechyDrukarki(int dpiX, int dpiY)
{
    CechyWyjscia c;
    c.poziomo = {dpiX, 1};
    c.pionowo = {dpiY, 1};
    // a fixed pixel count, not units
    c.pioroRamkiWystawcy = Pioro{StylPiora::Ciagle, 8, QColor(0, 0, 0)};
    return c;
}

CechyWyjscia CechyObrazowStron()
{
    CechyWyjscia c;
    c.poziomo = c.pionowo = {100, 1};
    c.s2p = false;
    c.wystawcaPrzesuwaDOP = true;
    c.wystawcaPrzesuwaDPX = true;
    return c;
}

CechyWyjscia CechyPodgladu(bool LogoNaPodgladzie)
{
    CechyWyjscia c;
    // The fraction keeps 25.4 units per inch exact in integers, which makes one unit one
    // millimetre.
    c.poziomo = c.pionowo = {254, 10};
    c.przesuniecieMarginesowMm = 5;
    c.kolory = false;
    c.rysujLogo = LogoNaPodgladzie;
    c.znakiWypelnienia = 47;
    c.pioroRamkiWystawcy = Pioro{StylPiora::Ciagle, 1, QColor(0, 0, 0)};
    c.wystawcaPrzesuwaDOP = true;
    c.stopka = false;
    return c;
}

QString NazwaKroju(KrojCzcionki k)
{
    switch (k) {
    case KrojCzcionki::TimesNewRoman: return QStringLiteral("Times New Roman");
    case KrojCzcionki::CourierNew: return QStringLiteral("Courier New");
    default: return QStringLiteral("Arial");
    }
}

// The whole word is compared after upper-casing, so "ari" matches but " ARI" or "ARIAL" does not.
void UstawKroj(Czcionka& czcionka, const QString& slowo)
{
    const QString s = slowo.toUpper();
    if (s == u"ARI") czcionka.kroj = KrojCzcionki::Arial;
    else if (s == u"TIM") czcionka.kroj = KrojCzcionki::TimesNewRoman;
    else if (s == u"COU") czcionka.kroj = KrojCzcionki::CourierNew;
}

// A font holds one style at a time: "ITA" after "BOL" gives plain italics, not bold italics.
void UstawStyl(Czcionka& czcionka, const QString& slowo)
{
    const QString s = slowo.toUpper();
    if (s == u"BOL") czcionka.styl = StylCzcionki::Pogrubiony;
    else if (s == u"ITA") czcionka.styl = StylCzcionki::Kursywa;
    else if (s == u"NOR") czcionka.styl = StylCzcionki::Normalny;
}

void UstawStylPiora(Pioro& pioro, const QString& slowo)
{
    const QString s = slowo.toUpper();
    if (s == u"SOL") pioro.styl = StylPiora::Ciagle;
    else if (s == u"DAS") pioro.styl = StylPiora::Kreskowe;
    else if (s == u"DOT") pioro.styl = StylPiora::Kropkowe;
    else if (s == u"DDO") pioro.styl = StylPiora::KreskaKropka;
    else if (s == u"DDD") pioro.styl = StylPiora::KreskaKropkaKropka;
}

// An empty result keeps an unknown word apart from "BLK", which is a real choice of black.
std::optional<QColor> KolorSlowa(const QString& slowo)
{
    const QString s = slowo.toUpper();
    if (s == u"RED") return QColor(255, 0, 0);
    if (s == u"BLK") return QColor(0, 0, 0);
    if (s == u"BLU") return QColor(0, 0, 255);
    if (s == u"GRE") return QColor(0, 128, 0);
    if (s == u"YEL") return QColor(255, 255, 0);
    if (s == u"GRA") return QColor(128, 128, 128);
    return std::nullopt;
}

// For a box from x 100 to 300, a right-aligned text 80 wide starts at 220, and its clip box
// shrinks to 220-300. A text 200 wide or more falls through to the left-aligned call, so clipping
// cuts its end and keeps its beginning.
void RysujTekstWRamce(WyjscieWydruku& wyj, double x1, double y1, double x2, double y2, const QString& tekst,
                      const Czcionka& czcionka, const QColor& kolor, bool doPrawej)
{
    if (tekst.isEmpty()) return;
    const auto ramka = [](double a, double b, double c, double d) { return QRectF(QPointF(a, b), QPointF(c, d)); };
    if (doPrawej) {
        const double w = wyj.szerokoscTekstu(tekst, czcionka);
        if (w < x2 - x1) {
            wyj.tekst(QPointF(x2 - w, y1), ramka(x2 - w, y1, x2, y2), tekst, czcionka, kolor);
            return;
        }
    }
    wyj.tekst(QPointF(x1, y1), ramka(x1, y1, x2, y2), tekst, czcionka, kolor);
}

// x2 and y2 are the opposite corner or end point, not a width and height.
void RysujLinie(WyjscieWydruku& wyj, double x1, double y1, double x2, double y2, const Pioro& pioro, bool prostokat)
{
    if (prostokat) wyj.prostokat(QRectF(QPointF(x1, y1), QPointF(x2, y2)), pioro);
    else wyj.linia(QLineF(x1, y1, x2, y2), pioro);
}

}  // namespace tessavo::wydruk
