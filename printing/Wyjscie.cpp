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

}  // namespace tessavo::wydruk
