/*
 * Calls the services of the context on behalf of code that holds only a const Uslugi&. Each header
 * dialog is tested before it is called, because calling an empty std::function throws; a missing
 * one gives false, the same as a cancelled dialog. The register lookup throws instead, since a
 * default DanePodmiotuGUS has Error false and would pass for a good answer.
 */
#include "Uslugi.h"

#include <stdexcept>

const Uslugi& UslugiPuste()
{
    // Built on the first call and kept until the program ends, so the reference may be held.
    static const Uslugi puste;
    return puste;
}

bool EdytujKursWaluty(const Uslugi& u, const QString& waluta, KursWaluty& kurs)
{
    return u.EdytujKursWaluty && u.EdytujKursWaluty(waluta, kurs);
}

bool EdytujDaneJpkFA1(const Uslugi& u, QString& numeryFakturZaliczkowych)
{
    return u.EdytujDaneJpkFA1 && u.EdytujDaneJpkFA1(numeryFakturZaliczkowych);
}
bool EdytujDaneJpkFA2(const Uslugi& u) { return u.EdytujDaneJpkFA2 && u.EdytujDaneJpkFA2(); }
bool EdytujKodyGTU(const Uslugi& u, bool& dokumentWewnetrzny)
{
    return u.EdytujKodyGTU && u.EdytujKodyGTU(dokumentWewnetrzny);
}
bool EdytujPlatnika(const Uslugi& u) { return u.EdytujPlatnika && u.EdytujPlatnika(); }

DanePodmiotuGUS PobierzDaneGUS(const Uslugi& u, const QString& nip)
{
    if (!u.PobierzDaneGUS) throw std::runtime_error("Pobieranie danych z rejestru GUS nie jest podłączone");
    return u.PobierzDaneGUS(nip);
}
