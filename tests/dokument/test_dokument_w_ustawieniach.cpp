// The parts of the document the settings record keeps while it is composed:
// written there and read back, they come back as they were, and nothing else
// of the document changes.
#include "Dokument.h"
#include "Ustawienia.h"

#include <gtest/gtest.h>

using tessavo::Dokument;
using tessavo::Money;

namespace {

Dokument ZCzesciamiWUstawieniach()
{
    Dokument d;
    d.Sprzedawca = {"Piekarnia", "Kłos", "s.c.", "ul. Młyńska 2", "5260001246", "Bank Rolny", "12 3456"};
    d.MiejsceWystawienia = "Żnin";
    d.NabywcyBank = "Bank Miejski";
    d.NabywcyKonto = "98 7654";
    d.Info = "stały klient";
    d.Odbiorca = true;
    d.OpisDokumentuKorygowanego = "7/2026 - data 02.03.2026";
    d.NettoDokumentuKorygowanego = *Money::parse("100.00");
    d.VATDokumentuKorygowanego = *Money::parse("23.00");
    d.KluczDokumentuKorygowanego = 302090703;
    d.RokDokumentuKorygowanego = 2026;
    d.Platnik = {"Gmina", "Wieś", "Urząd", "Referat", "Finansów", "Rynek 1", "1111111111"};
    d.P_19 = d.P_20 = d.P_21 = d.P_23 = d.P_106E_2 = d.P_106E_3 = true;
    d.P_19A = "art. 43";
    d.P_19B = "dyrektywa";
    d.P_19C = "inna";
    d.P_20A = "komornik";
    d.P_20B = "KM 1/26";
    d.P_21A = "przedstawiciel";
    d.P_21B = "adres";
    d.P_21C = "NIP";
    d.P_22A = QDate(2026, 2, 1);
    d.P_22B = "1000 km";
    d.P_22C = "20 h";
    d.P_106E_3A = "marża - towary używane";
    d.RodzajRidoziz = "KOREKTA";
    d.PrzyczynaKorekty = "zwrot";
    d.NrFaKorygowanej = "7/2026";
    d.OkresFaKorygowanej = "03.2026";
    d.ZALZaplata = *Money::parse("50.00");
    d.ZALPodatek = *Money::parse("9.35");
    d.jpk_GTU = "0010000000000000000000000100";
    d.FakturaDoParagonu = d.FakturaVATRR = true;
    d.P_16 = d.P_17 = d.P_18 = d.DTUPTK = true;
    // and parts the record does not keep
    d.Nabywca.Nazwa1 = "Zakład Łąkowy";
    d.NumerDokumentu = 12;
    d.Komentarz = "pilne";
    return d;
}

TEST(DokumentWUstawieniach, ThePartsKeptThereComeBackAndNothingElseChanges)
{
    const Dokument d = ZCzesciamiWUstawieniach();
    TUstawienia s;
    tessavo::ZapiszWUstawieniach(d, s);

    // the kept parts blanked, the others as they were
    Dokument e = d;
    tessavo::CzytajZUstawien(TUstawienia{}, e);
    ASSERT_FALSE(e == d);
    EXPECT_EQ(e.Nabywca.Nazwa1, d.Nabywca.Nazwa1);

    tessavo::CzytajZUstawien(s, e);
    EXPECT_TRUE(e == d);
}

}  // namespace
