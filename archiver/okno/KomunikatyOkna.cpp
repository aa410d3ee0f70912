/*
 * Passes the guarded window as owner, null once it is destroyed.
 */
#include "KomunikatyOkna.h"

int KomunikatyOkna::PokazKomunikat(const QString& tekst, const QString& tytul, int flagi)
{
    return PokazOknoKomunikatu(tekst, tytul, flagi, okno_);
}
