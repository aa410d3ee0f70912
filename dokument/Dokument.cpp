#include "Dokument.h"

#include "Ustawienia.h"

namespace tessavo {

bool Dokument::Korekta() const { return !OpisDokumentuKorygowanego.trimmed().isEmpty(); }

// defaulted here: the comparison of every member is compiled once
bool operator==(const Dokument&, const Dokument&) = default;

void ZapiszDaneJpkFA(const Dokument& d, TUstawieniaJPKFA& j)
{
    j.P_19 = d.P_19;
    j.P_19A = d.P_19A;
    j.P_19B = d.P_19B;
    j.P_19C = d.P_19C;
    j.P_20 = d.P_20;
    j.P_20A = d.P_20A;
    j.P_20B = d.P_20B;
    j.P_21 = d.P_21;
    j.P_21A = d.P_21A;
    j.P_21B = d.P_21B;
    j.P_21C = d.P_21C;
    j.P_22A = d.P_22A;
    j.P_22B = d.P_22B;
    j.P_22C = d.P_22C;
    j.P_23 = d.P_23;
    j.P_106E_2 = d.P_106E_2;
    j.P_106E_3 = d.P_106E_3;
    j.P_106E_3A = d.P_106E_3A;
    j.RodzajRidoziz = d.RodzajRidoziz;
    j.PrzyczynaKorekty = d.PrzyczynaKorekty;
    j.NrFaKorygowanej = d.NrFaKorygowanej;
    j.OkresFaKorygowanej = d.OkresFaKorygowanej;
    j.ZALZaplata = d.ZALZaplata;
    j.ZALPodatek = d.ZALPodatek;
}

void CzytajDaneJpkFA(const TUstawieniaJPKFA& j, Dokument& d)
{
    d.P_19 = j.P_19;
    d.P_19A = j.P_19A;
    d.P_19B = j.P_19B;
    d.P_19C = j.P_19C;
    d.P_20 = j.P_20;
    d.P_20A = j.P_20A;
    d.P_20B = j.P_20B;
    d.P_21 = j.P_21;
    d.P_21A = j.P_21A;
    d.P_21B = j.P_21B;
    d.P_21C = j.P_21C;
    d.P_22A = j.P_22A;
    d.P_22B = j.P_22B;
    d.P_22C = j.P_22C;
    d.P_23 = j.P_23;
    d.P_106E_2 = j.P_106E_2;
    d.P_106E_3 = j.P_106E_3;
    d.P_106E_3A = j.P_106E_3A;
    d.RodzajRidoziz = j.RodzajRidoziz;
    d.PrzyczynaKorekty = j.PrzyczynaKorekty;
    d.NrFaKorygowanej = j.NrFaKorygowanej;
    d.OkresFaKorygowanej = j.OkresFaKorygowanej;
    d.ZALZaplata = j.ZALZaplata;
    d.ZALPodatek = j.ZALPodatek;
}

}  // namespace tessavo
