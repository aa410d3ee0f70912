/*
 * Installs the desktop services and starts noting window activation, so later boxes can find their
 * owner.
 */
#include "UslugiPulpitu.h"

#include "OknaKomunikatow.h"
#include "PowlokaPulpitu.h"

#include <memory>

void UstawUslugiPulpitu()
{
    UstawSerwisKomunikatow(std::make_unique<SerwisKomunikatowQt>());
    SledzKolejnoscOkien();
    UstawWskaznikOczekiwania(KursorQt());
    UstawSerwisPowloki(std::make_unique<PowlokaPulpitu>());
}
