// The view the templates print, built from the document and the run's data.
#include "Dokument.h"
#include "WidokDokumentu.h"

#include <gtest/gtest.h>

using tessavo::Dokument;
using tessavo::Money;
using namespace tessavo::wydruk;

// googletest finds PrintTo by the namespace of its argument's type, and QString lives in the
// global one, so this overload has to stay outside the unnamed namespace below. Without it a
// failed comparison would list a QString as a container of characters; toStdString gives UTF-8,
// which keeps the Polish letters readable.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The raw value of Money carries four decimals, two more than grosze, hence the factor of 100:
// M(500) is raw 50000, or 5.00. Amounts passed straight to zSurowej in these tests must already be
// in that finer unit.
Money M(int64_t grosze) { return Money::zSurowej(grosze * 100); }

// With grosze = 1000 the price becomes raw 100033, that is 10.0033: 10.003 at three places but
// 10.00 at two. That gap lets the test tell which number of places the view used for its lines.
PozycjaDokumentu Linia(const QString& nazwa, double ilosc, int64_t grosze, const QString& vat)
{
    PozycjaDokumentu p;
    p.TOWAR1 = nazwa;
    p.ILOSC = ilosc;
    p.JM = QStringLiteral("kg");
    p.C_JEDN_NET = Money::zSurowej(grosze * 100 + 33);  // a fourth decimal: the line's places round it
    p.VAT = vat;
    p.UPUST = 10;
    return p;
}

// Fills the document with values that mostly differ from one another, so a field copied from the
// wrong neighbour shows up in the comparison. Keep new values distinct for the same reason.
Dokument PelnyDokument()
{
    Dokument d;
    // The three dates fall on different days (5, 4 and 6 March), so a mix-up between issue, sale
    // and numbering dates cannot pass unnoticed.
    d.DataWystawienia = QDate(2024, 3, 5);
    d.DataSprzedazy = QDate(2024, 3, 4);
    d.DataSprzedazySlownie = QStringLiteral("marzec 2024");
    d.DataNumeru = QDate(2024, 3, 6);
    d.MiejsceWystawienia = QStringLiteral("Łódź");
    d.Platnosc = QStringLiteral("przelewem");
    d.Dni = 14;
    d.Zaplacono = M(5000);
    d.OsobaUpowazniona = QStringLiteral("Jan Żak");
    d.Znacznik = QStringLiteral("Z1");
    d.RodzajRidoziz = QStringLiteral("ZAL");
    d.SplitPayment = true;
    d.FakturaZaliczkowa = true;
    d.NumeryFakturZaliczkowych = QStringLiteral("1/2024, 2/2024");
    d.ZaplaconoGotowka = true;
    d.ZALZaplata = M(12300);
    d.ZALPodatek = M(2300);
    // Filled by position, so the member order matters: three name lines, address, NIP, bank,
    // account. Nabywca and Platnik below take five name lines before the address and NIP, and have
    // no bank fields.
    d.Sprzedawca = {"Sprzedawca sp. z o.o.", "oddział", "Północ", "ul. Długa 2", "5260250274", "Bank Śląski", "12 1020"};
    d.Nabywca = {"Zakład Łąkowy", "Kowalski", "i wspólnicy", "czwarta", "piąta", "ul. Polna 1", "1234563218"};
    d.NabywcyBank = QStringLiteral("Bank Rolny");
    d.NabywcyKonto = QStringLiteral("98 7654");
    d.Info = QStringLiteral("stały klient");
    d.Platnik = {"Płatnik SA", "dział", "księgowość", "czwarta p", "piąta p", "ul. Krótka 3", "7773322110"};
    d.Odbiorca = true;
    d.Waluta = QStringLiteral("EUR");
    // The amounts fit together: 100.00 at the rate 4.3125 gives 431.25, and 23 % of that is 99.19
    // after rounding. The rate is given raw while the amount goes through M, so the same digits
    // 43125 mean two different values.
    d.Kurs = KursDokumentu{"EUR", Money::zSurowej(43125), 1, "045/A/NBP/2024", M(43125), M(9919), QDate(2024, 3, 4)};
    d.LiniaWartosciWaluty = QStringLiteral("wartość w PLN");
    d.LiniaTabeliWaluty = QStringLiteral("tabela 045/A/NBP/2024");
    d.P_16 = d.P_17 = d.P_18 = d.DTUPTK = true;
    d.FakturaDoParagonu = d.FakturaVATRR = d.DokumentWewnetrzny = true;
    d.jpk_GTU = QStringLiteral("0100000000000000000000000010");
    d.P_19 = d.P_20 = d.P_21 = d.P_23 = d.P_106E_2 = d.P_106E_3 = true;
    d.P_19A = "a19";
    d.P_19B = "b19";
    d.P_19C = "c19";
    d.P_20A = "a20";
    d.P_20B = "b20";
    d.P_21A = "a21";
    d.P_21B = "b21";
    d.P_21C = "c21";
    d.P_22A = QDate(2024, 2, 1);
    d.P_22B = "1200 km";
    d.P_22C = "15 h";
    d.P_106E_3A = "marża";
    d.OpisDokumentuKorygowanego = QStringLiteral("FV 7/2024 - data 01.03.2024");
    d.NettoDokumentuKorygowanego = M(40000);
    d.VATDokumentuKorygowanego = M(9200);
    d.KluczDokumentuKorygowanego = 301120000;
    d.RokDokumentuKorygowanego = 2024;
    d.PrzyczynaKorekty = "zwrot";
    d.NrFaKorygowanej = "FV 7/2024";
    d.OkresFaKorygowanej = "03.2024";
    d.NumerDokumentu = 17;
    d.NumerReczny = QStringLiteral("K/17/2024");
    d.NumerParagonu = 9;
    d.Komentarz = QStringLiteral("pilne");
    d.Pozycje = {Linia("Masło", 2, 1000, "23"), Linia("Śmietana", 1.5, 500, "8")};
    // These totals are set by hand and don't follow from the two lines, which come to roughly
    // 27.50 net even before the discount. The view therefore has to carry the document's sums
    // over; recomputing them from the lines would fail the test.
    d.Sumy.SumaNetto = M(25000);
    d.Sumy.SumaBrutto = M(30000);
    // Raw 35000 is 3.5, the two quantities 2 and 1.5 added up.
    d.Sumy.IloscRazem = Money::zSurowej(35000);
    d.Fundusz = {QStringLiteral("fundusz mleka"), Money::zSurowej(20000)};  // 2 %
    return d;
}

// Supplies what belongs to the print run. Where the document has a similar value, the two are kept
// apart, as with number 16 here against 17 in the document, so the assertions reveal which source
// the view read.
PrzebiegWydruku Przebieg()
{
    PrzebiegWydruku p;
    p.Ustawienia.Wspolne.CenaIloscMiejsc = 3;
    // The fund assertions depend on this switch; the second test runs with default settings and
    // expects no fund.
    p.Ustawienia.Wspolne.FunduszeRR = true;
    p.Ustawienia.Wspolne.NazwaRidoziz = QStringLiteral("Faktura VAT");
    p.Ustawienia.Sprzedawca.Telefony = QStringLiteral("tel. 61");
    // A decoy, like P_19A below: the document holds its own value for both fields, and that one
    // must win over the settings.
    p.Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("z ustawień");
    p.Ustawienia.JPKFA.P_19A = QStringLiteral("z ustawień");
    p.Oryginal_Kopia = QStringLiteral("ORYGINAŁ");
    p.Oryginal_Kopia_Ang = QStringLiteral("ORIGINAL");
    p.WalutaWidoczna = true;
    p.SzerokoscLiniiNazwy = 60;
    p.NumerDoZalacznika = 16;
    p.BiezacyNumerProFormy = 3;
    p.BiezacyNumerWZki = 4;
    p.BiezacyNumerDowoduWew = 5;
    p.NumerRecznyDoZalacznika = QStringLiteral("K/16/2024");
    p.AdnotacjaMarza = QStringLiteral("procedura marży - towary używane");
    p.DataSystemowa = QDate(2024, 3, 7);
    p.KatalogRoboczy = QStringLiteral("/tmp/roboczy");
    return p;
}

TEST(WidokZDokumentu, KazdePoleZDokumentuLubPrzebiegu)
{
    const Dokument d = PelnyDokument();
    const PrzebiegWydruku p = Przebieg();
    const WidokDokumentu w = WidokZDokumentu(d, p);

    // The 3 repeats CenaIloscMiejsc from Przebieg by hand, so the two have to be changed together.
    const UstawieniaPozycji u{3, false};
    // ASSERT rather than EXPECT, because the loop indexes w.Pozycje by the document's count and
    // would read past the end if the view held fewer lines.
    ASSERT_EQ(w.Pozycje.size(), d.Pozycje.size());
    for (size_t i = 0; i < d.Pozycje.size(); ++i) {
        const WartosciPozycji v = ObliczPozycje(d.Pozycje[i], u);
        EXPECT_EQ(w.Pozycje[i].Pozycja, d.Pozycje[i]);
        EXPECT_EQ(w.Pozycje[i].Netto, v.Netto);
        EXPECT_EQ(w.Pozycje[i].Brutto, v.Brutto);
        // Checked before the call on the next line, since an empty function can't be called. The
        // callback must give the same gross as the stored line, which means it has to carry the
        // run's price places with it.
        ASSERT_TRUE(w.ObliczPozycje);
        EXPECT_EQ(w.ObliczPozycje(d.Pozycje[i]).Brutto, v.Brutto);
    }
    // three places: the fourth decimal of the price is rounded, not dropped
    EXPECT_NE(ObliczPozycje(d.Pozycje[0], u).Netto, ObliczPozycje(d.Pozycje[0], UstawieniaPozycji{2, false}).Netto);
    EXPECT_EQ(w.Sumy, d.Sumy);

    // The fund's base is the net total, while the deduction comes off the gross one. Taking 2 % of
    // the gross 300.00 would give 6.00 and leave 294.00, so the two expected amounts below catch a
    // swapped base.
    EXPECT_TRUE(w.JestFundusz);
    EXPECT_EQ(w.NazwaFunduszu, d.Fundusz.NazwaFunduszu);
    EXPECT_EQ(w.ProcentFunduszu, d.Fundusz.ProcentFunduszu);
    EXPECT_EQ(w.KwotaFunduszu, M(500));                      // 2 % of 250.00
    EXPECT_EQ(w.DoZaplatyPoPotraceniu, M(29500));            // 300.00 less the fund

    EXPECT_EQ(w.edtNazwa1, d.Nabywca.Nazwa1);
    EXPECT_EQ(w.edtNazwa2, d.Nabywca.Nazwa2);
    EXPECT_EQ(w.edtnazwa3, d.Nabywca.Nazwa3);
    EXPECT_EQ(w.edtnazwa4, d.Nabywca.Nazwa4);
    EXPECT_EQ(w.edtnazwa5, d.Nabywca.Nazwa5);
    EXPECT_EQ(w.edtAdres, d.Nabywca.Adres);
    EXPECT_EQ(w.edtNIP, d.Nabywca.NIP);
    EXPECT_EQ(w.edtOsobaUpow, d.OsobaUpowazniona);
    EXPECT_EQ(w.cbPlatnosc, d.Platnosc);
    EXPECT_EQ(w.rxseDni, d.Dni);
    EXPECT_EQ(w.rxceZaplacono, d.Zaplacono);
    // The document stores plain dates and the view a date with time; midnight is part of the
    // expected value, so another time of day would fail.
    EXPECT_EQ(w.dtpDataWyst, QDateTime(d.DataWystawienia, QTime(0, 0)));
    EXPECT_EQ(w.dtpDataSprze, QDateTime(d.DataSprzedazy, QTime(0, 0)));
    EXPECT_EQ(w.edtDataSprzeSlow, d.DataSprzedazySlownie);
    // The view expands the short code to a code with its description, while s.JPKFA further down
    // must still hold the bare "ZAL".
    EXPECT_EQ(w.cbRodzajRidoziz, QStringLiteral("ZAL: otrzymanie zaliczki oraz faktura końcowa"));
    EXPECT_EQ(w.cbWaluta, d.Waluta);
    EXPECT_TRUE(w.cbWalutaWidoczny);
    EXPECT_EQ(w.cbSplitPayment, d.SplitPayment);
    // Expected because PelnyDokument has a description of the corrected document; the next test
    // covers a blank one.
    EXPECT_TRUE(w.pnlKorektaWidoczny);

    EXPECT_EQ(w.Oryginal_Kopia, p.Oryginal_Kopia);
    EXPECT_EQ(w.Oryginal_Kopia_Ang, p.Oryginal_Kopia_Ang);
    EXPECT_EQ(w.NabywcyBank, d.NabywcyBank);
    EXPECT_EQ(w.NabywcyKonto, d.NabywcyKonto);
    EXPECT_EQ(w.Info, d.Info);
    // The numbering date, 6 March, and not the issue date of 5 March.
    EXPECT_EQ(w.DatadoNumer, d.DataNumeru);
    EXPECT_EQ(w.WltExtLiniaWartosci, d.LiniaWartosciWaluty);
    EXPECT_EQ(w.WltExtLiniaTabeli, d.LiniaTabeliWaluty);
    EXPECT_EQ(w.SzerokoscLiniiNazwy, p.SzerokoscLiniiNazwy);

    EXPECT_EQ(w.NumerDokumentu, d.NumerDokumentu);
    EXPECT_EQ(w.NumerParagonu, d.NumerParagonu);
    EXPECT_EQ(w.NumerDoZalacznika, p.NumerDoZalacznika);
    EXPECT_EQ(w.BiezacyNumerProFormy, p.BiezacyNumerProFormy);
    EXPECT_EQ(w.BiezacyNumerWZki, p.BiezacyNumerWZki);
    EXPECT_EQ(w.BiezacyNumerDowoduWew, p.BiezacyNumerDowoduWew);
    EXPECT_EQ(w.NumerReczny, d.NumerReczny);
    EXPECT_EQ(w.NumerRecznyDoZalacznika, p.NumerRecznyDoZalacznika);
    EXPECT_EQ(w.AdnotacjaMarza, p.AdnotacjaMarza);
    EXPECT_EQ(w.NumeryFakturZaliczkowych, d.NumeryFakturZaliczkowych);
    EXPECT_EQ(w.ZaplaconoGotowka, d.ZaplaconoGotowka);
    EXPECT_EQ(w.FakturaZaliczkowa, d.FakturaZaliczkowa);
    EXPECT_EQ(w.DataSystemowa, p.DataSystemowa);
    EXPECT_EQ(w.KatalogRoboczy, p.KatalogRoboczy);

    // the settings: the run's, with the document's own parts from the document
    const TUstawienia& s = w.Ustawienia;
    // These three groups are compared whole because they must come through from the run unchanged.
    // Sprzedawca is checked field by field instead, as it mixes the run's phone numbers with the
    // document's seller data.
    EXPECT_EQ(s.Wspolne, p.Ustawienia.Wspolne);
    EXPECT_EQ(s.Lokalne, p.Ustawienia.Lokalne);
    EXPECT_EQ(s.Wystawca, p.Ustawienia.Wystawca);
    EXPECT_EQ(s.Sprzedawca.Telefony, p.Ustawienia.Sprzedawca.Telefony);
    EXPECT_EQ(s.Sprzedawca.NazwaSprzedawcy1, d.Sprzedawca.Nazwa1);
    EXPECT_EQ(s.Sprzedawca.NazwaSprzedawcy2, d.Sprzedawca.Nazwa2);
    EXPECT_EQ(s.Sprzedawca.NazwaSprzedawcy3, d.Sprzedawca.Nazwa3);
    EXPECT_EQ(s.Sprzedawca.AdresSprzedawcy, d.Sprzedawca.Adres);
    EXPECT_EQ(s.Sprzedawca.NIPSprzedawcy, d.Sprzedawca.NIP);
    EXPECT_EQ(s.Sprzedawca.Bank, d.Sprzedawca.Bank);
    EXPECT_EQ(s.Sprzedawca.Konto, d.Sprzedawca.Konto);
    EXPECT_EQ(s.Sprzedawca.MiejsceWystawienia, d.MiejsceWystawienia);
    const TUstawieniaPlatnik platnik{d.Platnik.Nazwa1, d.Platnik.Nazwa2, d.Platnik.Nazwa3, d.Platnik.Nazwa4,
                                     d.Platnik.Nazwa5, d.Platnik.Adres,  d.Platnik.NIP};
    EXPECT_EQ(s.Platnik, platnik);
    // Info and the buyer's bank and account appear twice in the view, here and as its direct
    // fields checked above, and both copies must match the document.
    EXPECT_EQ(s.Nabywca.Info, d.Info);
    EXPECT_EQ(s.Nabywca.NabywcyBank, d.NabywcyBank);
    EXPECT_EQ(s.Nabywca.NabywcyKonto, d.NabywcyKonto);
    EXPECT_EQ(s.Nabywca.Odbiorca, d.Odbiorca);
    EXPECT_EQ(s.Nabywca.OpisDokumentuKorygowanego, d.OpisDokumentuKorygowanego);
    EXPECT_EQ(s.Nabywca.NettoDokumentuKorygowanego, d.NettoDokumentuKorygowanego);
    EXPECT_EQ(s.Nabywca.VATDokumentuKorygowanego, d.VATDokumentuKorygowanego);
    EXPECT_EQ(s.Nabywca.KluczDokumentuKorygowanego, d.KluczDokumentuKorygowanego);
    EXPECT_EQ(s.Nabywca.RokDokumentuKorygowanego, d.RokDokumentuKorygowanego);
    EXPECT_EQ(s.JPK.jpk_GTU, d.jpk_GTU);
    EXPECT_EQ(s.Kontrolki.JPK.jpk_FP, d.FakturaDoParagonu);
    EXPECT_EQ(s.Kontrolki.JPK.jpk_VAT_RR, d.FakturaVATRR);
    EXPECT_EQ(s.Kontrolki.JPKFA.P_16, d.P_16);
    EXPECT_EQ(s.Kontrolki.JPKFA.P_17, d.P_17);
    EXPECT_EQ(s.Kontrolki.JPKFA.P_18, d.P_18);
    EXPECT_EQ(s.Kontrolki.JPKFA.DTUPTK, d.DTUPTK);
    // Starts from defaults and is compared as a whole, so a member not assigned below must still
    // hold its default in the view. A field newly copied from the document has to be added here
    // too.
    TUstawieniaJPKFA j;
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
    EXPECT_EQ(s.JPKFA, j);
}

// Uses nearly empty documents and a default run, so the results come from the fallbacks rather
// than from filled-in data. An empty kind code is expected to read as the basic "VAT" one.
TEST(WidokZDokumentu, RodzajIKorekta)
{
    struct Przypadek {
        const char* kod;
        const char* opis;
    };
    const Przypadek przypadki[] = {
        {"VAT", "VAT: podstawowa"},
        {"KOREKTA", "KOREKTA: korygująca"},
        {"POZ", "POZ: pozostałe"},
        {"", "VAT: podstawowa"},
    };
    for (const Przypadek& c : przypadki) {
        Dokument d;
        d.RodzajRidoziz = QString::fromUtf8(c.kod);
        EXPECT_EQ(WidokZDokumentu(d, {}).cbRodzajRidoziz, QString::fromUtf8(c.opis)) << c.kod;
    }
    Dokument d;
    // Two spaces, not an empty string: a description made only of blanks must count as none and
    // keep the correction panel hidden.
    d.OpisDokumentuKorygowanego = QStringLiteral("  ");
    const WidokDokumentu w = WidokZDokumentu(d, {});
    EXPECT_FALSE(w.pnlKorektaWidoczny);
    EXPECT_FALSE(w.JestFundusz);  // no fund without FunduszeRR
}

}  // namespace
