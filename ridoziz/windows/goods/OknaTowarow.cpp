/*
 * Forwards both calls to the free functions of the same names; the leading `::` keeps the members
 * from calling themselves.
 */
#include "OknaTowarow.h"

#include "KtoraCena.h"
#include "OknaKomunikatow.h"
#include "Towary.h"


qint64 OknaTowarow::OtworzTowary(bool wybor, const QString& nazwa)
{
    return ::OtworzTowary(wybor, nazwa, WlascicielOkna(), uslugi_);
}

tessavo::Money OknaTowarow::WybierzCene(tessavo::Money cena1, tessavo::Money cena2)
{
    return ::WybierzCene(cena1, cena2);
}
