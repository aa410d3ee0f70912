// The output an invoice-family template is drawn on. The interpreter does the
// layout in output units; the printer, the preview and the page images differ
// only behind this interface and in the traits they declare (CechyWyjscia).
#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

namespace tessavo::wydruk {

enum class KrojCzcionki { Arial, TimesNewRoman, CourierNew };        // "ARI", "TIM", "COU"
enum class StylCzcionki { Normalny, Pogrubiony, Kursywa };           // "NOR", "BOL", "ITA"
enum class StylPiora { Ciagle, Kreskowe, Kropkowe, KreskaKropka, KreskaKropkaKropka };  // "SOL" .. "DDD"

struct Czcionka {
    KrojCzcionki kroj = KrojCzcionki::Arial;
    StylCzcionki styl = StylCzcionki::Normalny;
    int rozmiar = 10;  // whole points
    friend bool operator==(const Czcionka&, const Czcionka&) = default;
};

struct Pioro {
    StylPiora styl = StylPiora::Ciagle;
    int64_t szerokosc = 1;  // output units
    QColor kolor = QColor(0, 0, 0);
    friend bool operator==(const Pioro&, const Pioro&) = default;
};

// Output units per inch as a fraction: the printer's dots per inch, 100 for
// the page images, 254/10 for the preview's millimetres.
struct Rozdzielczosc {
    int64_t licznik = 600;
    int64_t mianownik = 1;
};

// What an output does differently from the others.
struct CechyWyjscia {
    Rozdzielczosc poziomo, pionowo;
    // Added to both margins before conversion (the preview's 5 mm).
    int przesuniecieMarginesowMm = 0;
    // Colours act (together with the setting DrukujKolor); otherwise black.
    bool kolory = true;
    // "S2P" acts (the page images ignore it).
    bool s2p = true;
    // "LOG" draws the logo; the margin is moved either way.
    bool rysujLogo = true;
    // "=" characters in the first filler row of an item table.
    int znakiWypelnienia = 50;
    // Pen of the issuer box of "DOP"; none: the pen in force.
    std::optional<Pioro> pioroRamkiWystawcy;
    // The running position moves 350 units more after "DOP" / "DPX" when
    // there is an issuer.
    bool wystawcaPrzesuwaDOP = false;
    bool wystawcaPrzesuwaDPX = false;
    // Credit line and payment QR code at the end of the run.
    bool stopka = true;
};

// The traits of the three outputs of the invoice family.
CechyWyjscia CechyDrukarki(int dpiX, int dpiY);
CechyWyjscia CechyObrazowStron();
CechyWyjscia CechyPodgladu(bool LogoNaPodgladzie);

class WyjscieWydruku {
public:
    virtual ~WyjscieWydruku() = default;

    virtual const CechyWyjscia& cechy() const = 0;
    // Once, before anything is drawn, with the orientation of the first pass.
    virtual void rozpocznij(bool pionowo) = 0;
    // The printable page in output units (valid after rozpocznij).
    virtual QSize rozmiarStrony() const = 0;
    // The page's lower limit for the running position; none: no page breaks.
    virtual std::optional<int64_t> dolnaGranica() const = 0;
    virtual void nowaStrona() = 0;

    // Width of a text in output units.
    virtual double szerokoscTekstu(const QString& tekst, const Czcionka& czcionka) = 0;
    // A text whose top-left corner is `pozycja`, clipped to `obciecie` when given.
    virtual void tekst(QPointF pozycja, const std::optional<QRectF>& obciecie, const QString& tekst,
                       const Czcionka& czcionka, const QColor& kolor) = 0;
    virtual void linia(const QLineF& odcinek, const Pioro& pioro) = 0;
    // An unfilled rectangle between two corners.
    virtual void prostokat(const QRectF& ramka, const Pioro& pioro) = 0;
    // A picture stretched into the rectangle.
    virtual void obraz(const QRectF& ramka, const QImage& obraz) = 0;

    // The run ended normally.
    virtual void zakoncz() = 0;
    // The run stopped on an error: close the output as far as it got.
    virtual void przerwij() = 0;
};

// The commands every family of templates shares ("TEX", "TXP", "LIN", "REC")
// and their keywords, in one place. A keyword not known leaves the value as
// it was; the caller trims a field when its family does.
// The system font family of a typeface.
QString NazwaKroju(KrojCzcionki kroj);
void UstawKroj(Czcionka& czcionka, const QString& slowo);
void UstawStyl(Czcionka& czcionka, const QString& slowo);
void UstawStylPiora(Pioro& pioro, const QString& slowo);
std::optional<QColor> KolorSlowa(const QString& slowo);
// "TEX" / "TXP": the text clipped to the box between two corners; "TXP" puts
// it against the right edge when it fits.
void RysujTekstWRamce(WyjscieWydruku& wyj, double x1, double y1, double x2, double y2, const QString& tekst,
                      const Czcionka& czcionka, const QColor& kolor, bool doPrawej);
// "LIN" / "REC".
void RysujLinie(WyjscieWydruku& wyj, double x1, double y1, double x2, double y2, const Pioro& pioro, bool prostokat);

}  // namespace tessavo::wydruk
