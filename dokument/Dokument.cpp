/*
 * Copies the shared parts of a Dokument to and from the settings record, and tells whether a
 * document is a correction. ZapiszWUstawieniach writes those parts out, CzytajZUstawien reads the
 * same parts back, and CzytajDaneJpkFA is the JPK_FA share of the read, which can also be called
 * alone. The two directions mirror each other member by member, so a member added to one and not
 * the other is lost or goes stale on a round trip.
 */
#include "Dokument.h"

#include "Ustawienia.h"

namespace tessavo {

// A description of blanks only does not count. RodzajKorektyZOpisu applies the same trimmed test,
// so this is true exactly when that function returns something other than Brak.
bool Dokument::Korekta() const { return !OpisDokumentuKorygowanego.trimmed().isEmpty(); }

// defaulted here: the comparison of every member is compiled once
bool operator==(const Dokument&, const Dokument&) = default;

// Overwrites only the members listed, so it can refresh a document in progress without touching
// its parties, lines or totals.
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

// Assigns member by member and does not replace whole records, so anything else the settings hold
// keeps its value. The buyer's name lines, address and NIP (d.Nabywca) are not written here.
void ZapiszWUstawieniach(const Dokument& d, TUstawienia& s)
{
    s.Sprzedawca.NazwaSprzedawcy1 = d.Sprzedawca.Nazwa1;
    s.Sprzedawca.NazwaSprzedawcy2 = d.Sprzedawca.Nazwa2;
    s.Sprzedawca.NazwaSprzedawcy3 = d.Sprzedawca.Nazwa3;
    s.Sprzedawca.AdresSprzedawcy = d.Sprzedawca.Adres;
    s.Sprzedawca.NIPSprzedawcy = d.Sprzedawca.NIP;
    s.Sprzedawca.Bank = d.Sprzedawca.Bank;
    s.Sprzedawca.Konto = d.Sprzedawca.Konto;
    s.Sprzedawca.MiejsceWystawienia = d.MiejsceWystawienia;
    s.Nabywca.NabywcyBank = d.NabywcyBank;
    s.Nabywca.NabywcyKonto = d.NabywcyKonto;
    s.Nabywca.Info = d.Info;
    s.Nabywca.Odbiorca = d.Odbiorca;
    s.Nabywca.OpisDokumentuKorygowanego = d.OpisDokumentuKorygowanego;
    s.Nabywca.NettoDokumentuKorygowanego = d.NettoDokumentuKorygowanego;
    s.Nabywca.VATDokumentuKorygowanego = d.VATDokumentuKorygowanego;
    s.Nabywca.KluczDokumentuKorygowanego = d.KluczDokumentuKorygowanego;
    s.Nabywca.RokDokumentuKorygowanego = d.RokDokumentuKorygowanego;
    s.Platnik.NazwaPlatnika1 = d.Platnik.Nazwa1;
    s.Platnik.NazwaPlatnika2 = d.Platnik.Nazwa2;
    s.Platnik.NazwaPlatnika3 = d.Platnik.Nazwa3;
    s.Platnik.NazwaPlatnika4 = d.Platnik.Nazwa4;
    s.Platnik.NazwaPlatnika5 = d.Platnik.Nazwa5;
    s.Platnik.AdresPlatnika = d.Platnik.Adres;
    s.Platnik.NIPPlatnika = d.Platnik.NIP;
    TUstawieniaJPKFA& j = s.JPKFA;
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
    s.JPK.jpk_GTU = d.jpk_GTU;
    s.Kontrolki.JPK.jpk_FP = d.FakturaDoParagonu;
    s.Kontrolki.JPK.jpk_VAT_RR = d.FakturaVATRR;
    s.Kontrolki.JPKFA.P_16 = d.P_16;
    s.Kontrolki.JPKFA.P_17 = d.P_17;
    s.Kontrolki.JPKFA.P_18 = d.P_18;
    s.Kontrolki.JPKFA.DTUPTK = d.DTUPTK;
}

// The buyer's name and address, the dates, currency, lines and totals are not assigned: d keeps
// whatever it held for them.
void CzytajZUstawien(const TUstawienia& s, Dokument& d)
{
    const auto& sp = s.Sprzedawca;
    // Filled by position, in the order SprzedawcaDokumentu declares its members. All seven are
    // QString, so a swapped pair would still compile and put, say, the NIP into the address.
    d.Sprzedawca = {sp.NazwaSprzedawcy1, sp.NazwaSprzedawcy2, sp.NazwaSprzedawcy3, sp.AdresSprzedawcy,
                    sp.NIPSprzedawcy,    sp.Bank,             sp.Konto};
    d.MiejsceWystawienia = sp.MiejsceWystawienia;
    const auto& n = s.Nabywca;
    d.NabywcyBank = n.NabywcyBank;
    d.NabywcyKonto = n.NabywcyKonto;
    d.Info = n.Info;
    d.Odbiorca = n.Odbiorca;
    d.OpisDokumentuKorygowanego = n.OpisDokumentuKorygowanego;
    d.NettoDokumentuKorygowanego = n.NettoDokumentuKorygowanego;
    d.VATDokumentuKorygowanego = n.VATDokumentuKorygowanego;
    d.KluczDokumentuKorygowanego = n.KluczDokumentuKorygowanego;
    d.RokDokumentuKorygowanego = n.RokDokumentuKorygowanego;
    const auto& p = s.Platnik;
    // By position again: five name lines, then address, then NIP.
    d.Platnik = {p.NazwaPlatnika1, p.NazwaPlatnika2, p.NazwaPlatnika3, p.NazwaPlatnika4,
                 p.NazwaPlatnika5, p.AdresPlatnika,  p.NIPPlatnika};
    CzytajDaneJpkFA(s.JPKFA, d);
    d.jpk_GTU = s.JPK.jpk_GTU;
    d.FakturaDoParagonu = s.Kontrolki.JPK.jpk_FP;
    d.FakturaVATRR = s.Kontrolki.JPK.jpk_VAT_RR;
    d.P_16 = s.Kontrolki.JPKFA.P_16;
    d.P_17 = s.Kontrolki.JPKFA.P_17;
    d.P_18 = s.Kontrolki.JPKFA.P_18;
    d.DTUPTK = s.Kontrolki.JPKFA.DTUPTK;
}

}  // namespace tessavo
