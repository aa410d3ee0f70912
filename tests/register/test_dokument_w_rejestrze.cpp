// The document in progress as posting takes it: the projection field by field,
// and a posted document read back by python3-dbfread.
#include "KatalogiRejestru.h"
#include "CzytajDbf.h"
#include "Dokument.h"
#include "Rejestr.h"

#include "Katalogi.h"
#include "Tabela.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <filesystem>

// readable failures
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Dokument;
using tessavo::Money;

namespace {

// Money holds ten-thousandths, so an amount in grosze is scaled by 100: M(1000) is raw 100000,
// that is 10.00. Rates and quantities need the finer digits and go through zSurowej directly;
// 43125 means 4.3125 there but 431.25 through M.
Money M(int64_t grosze) { return Money::zSurowej(grosze * 100); }

// Builds a line from the four values that differ between lines and fixes the rest. The fixed texts
// and amounts differ from one another, so a value posted to the wrong column shows up in the
// read-back.
PozycjaDokumentu Linia(const QString& nazwa, double ilosc, int64_t grosze, const QString& vat)
{
    PozycjaDokumentu p;
    p.TOWAR1 = nazwa;
    p.TOWAR2 = QStringLiteral("drugi wiersz");
    p.TOWAR3 = QStringLiteral("trzeci wiersz");
    p.KATEGORIA = QStringLiteral("G05");
    p.SWW = QStringLiteral("10.51");
    p.ILOSC = ilosc;
    p.JM = QStringLiteral("kg");
    p.C_JEDN_NET = M(grosze);
    p.VAT = vat;
    // Fractional on purpose of the comparison: it must come back as 2.5000, which a whole-number
    // column could not give.
    p.UPUST = 2.5;
    p.TLUSZCZ = M(320);
    p.KODTOWARU = 41;
    p.EWIDENCJA = true;
    // The one negative amount on a line, -0.15, so the sign has to survive posting as well; it is
    // expected back as -0.1500.
    p.KOREKBRUT = M(-15);
    p.ZAKUP = M(700);
    p.WNETTO = M(1950);
    p.KODJPK = QStringLiteral("K_19");
    return p;
}

// Every field of the document away from its default.
Dokument PelnyDokument()
{
    Dokument d;
    // The issue, sale and numbering dates are three different days, so taking one for another
    // fails a comparison. All lie in 2024, the year of the tables ending in 24 that are read back
    // below.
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
    d.RodzajRidoziz = QStringLiteral("KOREKTA");
    d.SplitPayment = true;
    d.FakturaZaliczkowa = true;
    d.NumeryFakturZaliczkowych = QStringLiteral("1/2024, 2/2024");
    d.ZaplaconoGotowka = true;
    d.ZALZaplata = M(12300);
    d.ZALPodatek = M(2300);
    // Filled by position: three names, address, NIP, bank, account. Reordering the members of the
    // struct would silently shift these strings, as they are all of one type.
    d.Sprzedawca = {QStringLiteral("Sprzedawca sp. z o.o."), QStringLiteral("oddział"), QStringLiteral("Północ"),
                    QStringLiteral("ul. Długa 2, 90-001 Łódź"), QStringLiteral("5260250274"),
                    QStringLiteral("Bank Śląski"), QStringLiteral("12 1020 0000 0000 0000 0000 0001")};
    // Unlike the seller, the buyer and the payer have two more strings between the third name and
    // the address, so the address is the sixth value and the NIP the seventh.
    d.Nabywca = {QStringLiteral("Zakład Łąkowy"), QStringLiteral("Kowalski"), QStringLiteral("i wspólnicy"),
                 QStringLiteral("czwarta"),       QStringLiteral("piąta"),    QStringLiteral("ul. Polna 1, 00-001 Wieś"),
                 QStringLiteral("1234563218")};
    d.NabywcyBank = QStringLiteral("Bank Rolny");
    d.NabywcyKonto = QStringLiteral("98 7654");
    d.Info = QStringLiteral("stały klient");
    d.Platnik = {QStringLiteral("Płatnik SA"), QStringLiteral("dział"), QStringLiteral("księgowość"),
                 QStringLiteral("czwarta p"),  QStringLiteral("piąta p"), QStringLiteral("ul. Krótka 3"),
                 QStringLiteral("7773322110")};
    d.Odbiorca = true;
    // The trailing space is deliberate input: the projection keeps it in its own Waluta, while the
    // rate and the posted WALUTA columns are expected to hold the trimmed "EUR".
    d.Waluta = QStringLiteral("EUR ");
    // The PLN amounts, 431.25 and 99.19, are independent of the totals below: 27.50 at 4.3125
    // would give about 118.59. Posting must therefore carry them over as given; recomputing them
    // from the document would fail the WltExt24 comparison.
    d.Kurs = KursDokumentu{QStringLiteral("EUR"), Money::zSurowej(43125), 1, QStringLiteral("045/A/NBP/2024"),
                           M(43125), M(9919), QDate(2024, 3, 4)};
    d.LiniaWartosciWaluty = QStringLiteral("wartość w PLN");
    d.LiniaTabeliWaluty = QStringLiteral("tabela 045/A/NBP/2024");
    d.P_16 = true;
    d.P_17 = false;  // self-billing hides the currency in the register: kept off to see it
    d.P_18 = true;
    d.DTUPTK = true;
    d.FakturaDoParagonu = true;
    d.FakturaVATRR = true;
    d.DokumentWewnetrzny = false;  // it would win over FakturaDoParagonu
    d.jpk_GTU = QStringLiteral("0100000000000000000000000010");
    d.P_19 = d.P_20 = d.P_21 = d.P_23 = d.P_106E_2 = d.P_106E_3 = true;
    d.P_19A = QStringLiteral("art. 43");
    d.P_19B = QStringLiteral("dyr. 132");
    d.P_19C = QStringLiteral("inna");
    d.P_20A = QStringLiteral("egzekucja");
    d.P_20B = QStringLiteral("komornik");
    d.P_21A = QStringLiteral("przedstawiciel");
    d.P_21B = QStringLiteral("ul. Boczna 4");
    d.P_21C = QStringLiteral("5250000000");
    d.P_22A = QDate(2024, 2, 1);
    d.P_22B = QStringLiteral("1200 km");
    d.P_22C = QStringLiteral("15 h");
    d.P_106E_3A = QStringLiteral("procedura marży");
    // Any text other than blanks here makes the projection a correction; the next test replaces it
    // with spaces and expects Korekta to be false.
    d.OpisDokumentuKorygowanego = QStringLiteral("FV 7/2024 - data 01.03.2024");
    d.NettoDokumentuKorygowanego = M(40000);
    d.VATDokumentuKorygowanego = M(9200);
    d.KluczDokumentuKorygowanego = 301120000;
    d.RokDokumentuKorygowanego = 2024;
    d.PrzyczynaKorekty = QStringLiteral("zwrot towaru");
    d.NrFaKorygowanej = QStringLiteral("FV 7/2024");
    d.OkresFaKorygowanej = QStringLiteral("03.2024");
    d.NumerDokumentu = 17;
    d.NumerReczny = QStringLiteral("K/17/2024");
    d.NumerParagonu = 0;  // not a receipt: the number is posted
    d.Komentarz = QStringLiteral("pilne");
    d.Dopisek = {QStringLiteral("Towar odebrano"), QStringLiteral("bez zastrzeżeń"), QStringLiteral("Łódź")};
    // Two lines with different rates, quantities and prices, so rows read back in the wrong order,
    // or one row written twice, cannot match.
    d.Pozycje = {Linia(QStringLiteral("Masło"), 2, 1000, QStringLiteral("23")),
                 Linia(QStringLiteral("Śmietana"), 1.5, 500, QStringLiteral("8"))};
    // The totals are set by hand and agree with the lines before their discount: 2 x 10.00 = 20.00
    // at 23% gives 4.60 VAT, 1.5 x 5.00 = 7.50 at 8% gives 0.60. Together that is 27.50 net, 5.20
    // VAT and 32.70 gross. Change them along with the lines to keep the example consistent.
    d.Sumy.SumaNetto = M(2750);
    d.Sumy.SumaNetto_23 = M(2000);
    d.Sumy.SumaNetto_8 = M(750);
    d.Sumy.SumaVAT_23 = M(460);
    d.Sumy.SumaVAT_8 = M(60);
    d.Sumy.SumaBrutto = M(3270);
    d.Sumy.SumaVAT = M(520);
    // A quantity, not an amount in grosze: raw 35000 is 3.5, the sum of 2 and 1.5. Through M it
    // would become 350.
    d.Sumy.IloscRazem = Money::zSurowej(35000);
    d.Sumy.SrednioTluszczu = M(320);
    d.Fundusz = {QStringLiteral("fundusz mleka"), Money::zSurowej(2000)};
    return d;
}

TEST(DoRejestru, KazdePoleZDokumentu)
{
    const Dokument d = PelnyDokument();
    // The three flags are facts the document does not hold: whether the number was given by hand,
    // whether the purchase form is used, and whether amounts are converted to PLN. They go by
    // position, and all are on here so that each optional part of the projection is filled.
    const DokumentDoRejestru r = DoRejestru(d, {true, true, true});
    EXPECT_EQ(r.NumerParagonu, d.NumerParagonu);
    EXPECT_TRUE(r.CzyNumerReczny);
    EXPECT_EQ(r.NumerReczny, d.NumerReczny);
    EXPECT_TRUE(r.Korekta);
    // The numbering date, 6 March, is carried separately from the issue date of 5 March; the two
    // must not be merged.
    EXPECT_EQ(r.DatadoNumer, d.DataNumeru);
    EXPECT_EQ(r.DataWystawienia, d.DataWystawienia);
    EXPECT_EQ(r.DataSprzedazy, d.DataSprzedazy);
    EXPECT_EQ(r.DataSprzedazySlownie, d.DataSprzedazySlownie);
    EXPECT_EQ(r.NazwaSprzedawcy1, d.Sprzedawca.Nazwa1);
    EXPECT_EQ(r.NazwaSprzedawcy2, d.Sprzedawca.Nazwa2);
    EXPECT_EQ(r.NazwaSprzedawcy3, d.Sprzedawca.Nazwa3);
    EXPECT_EQ(r.AdresSprzedawcy, d.Sprzedawca.Adres);
    EXPECT_EQ(r.NIPSprzedawcy, d.Sprzedawca.NIP);
    EXPECT_EQ(r.BankSprzedawcy, d.Sprzedawca.Bank);
    EXPECT_EQ(r.KontoSprzedawcy, d.Sprzedawca.Konto);
    EXPECT_EQ(r.Nazwa1, d.Nabywca.Nazwa1);
    EXPECT_EQ(r.Nazwa2, d.Nabywca.Nazwa2);
    EXPECT_EQ(r.Nazwa3, d.Nabywca.Nazwa3);
    EXPECT_EQ(r.Adres, d.Nabywca.Adres);
    EXPECT_EQ(r.NIP, d.Nabywca.NIP);
    EXPECT_EQ(r.NazwaPlatnika1, d.Platnik.Nazwa1);
    EXPECT_EQ(r.NazwaPlatnika2, d.Platnik.Nazwa2);
    EXPECT_EQ(r.NazwaPlatnika3, d.Platnik.Nazwa3);
    EXPECT_EQ(r.AdresPlatnika, d.Platnik.Adres);
    EXPECT_EQ(r.NIPPlatnika, d.Platnik.NIP);
    EXPECT_EQ(r.Odbiorca, d.Odbiorca);
    // Compared as a whole through the type's own equality, as are Dopisek and Pozycje further
    // down, so a member added to those types is covered here only if its equality takes it in.
    EXPECT_EQ(r.Sumy, d.Sumy);
    EXPECT_EQ(r.Platnosc, d.Platnosc);
    EXPECT_EQ(r.Zaplacono, d.Zaplacono);
    EXPECT_EQ(r.Dni, d.Dni);
    EXPECT_EQ(r.Osoba, d.OsobaUpowazniona);
    EXPECT_EQ(r.Znacznik, d.Znacznik);
    EXPECT_EQ(r.Waluta, d.Waluta);
    EXPECT_TRUE(r.FormularzZakupu);
    EXPECT_EQ(r.Komentarz, d.Komentarz);
    EXPECT_EQ(r.OpisDokumentuKorygowanego, d.OpisDokumentuKorygowanego);
    EXPECT_EQ(r.Dopisek, d.Dopisek);
    EXPECT_EQ(r.P_16, d.P_16);
    EXPECT_EQ(r.P_17, d.P_17);
    EXPECT_EQ(r.P_18, d.P_18);
    // The split payment flag changes its name on the way: it is P_18A in the projection and in the
    // posted table.
    EXPECT_EQ(r.P_18A, d.SplitPayment);
    EXPECT_EQ(r.DTUPTK, d.DTUPTK);
    EXPECT_EQ(r.P_19, d.P_19);
    EXPECT_EQ(r.P_20, d.P_20);
    EXPECT_EQ(r.P_21, d.P_21);
    EXPECT_EQ(r.P_23, d.P_23);
    EXPECT_EQ(r.P_106E_2, d.P_106E_2);
    EXPECT_EQ(r.P_106E_3, d.P_106E_3);
    EXPECT_EQ(r.P_19A, d.P_19A);
    EXPECT_EQ(r.P_19B, d.P_19B);
    EXPECT_EQ(r.P_19C, d.P_19C);
    EXPECT_EQ(r.P_20A, d.P_20A);
    EXPECT_EQ(r.P_20B, d.P_20B);
    EXPECT_EQ(r.P_21A, d.P_21A);
    EXPECT_EQ(r.P_21B, d.P_21B);
    EXPECT_EQ(r.P_21C, d.P_21C);
    EXPECT_EQ(r.P_22A, d.P_22A);
    EXPECT_EQ(r.P_22B, d.P_22B);
    EXPECT_EQ(r.P_22C, d.P_22C);
    EXPECT_EQ(r.P_106E_3A, d.P_106E_3A);
    EXPECT_EQ(r.RodzajRidoziz, d.RodzajRidoziz);
    EXPECT_EQ(r.PrzyczynaKorekty, d.PrzyczynaKorekty);
    EXPECT_EQ(r.NrFaKorygowanej, d.NrFaKorygowanej);
    EXPECT_EQ(r.OkresFaKorygowanej, d.OkresFaKorygowanej);
    EXPECT_EQ(r.ZALZaplata, d.ZALZaplata);
    EXPECT_EQ(r.ZALPodatek, d.ZALPodatek);
    EXPECT_EQ(r.jpk_GTU, d.jpk_GTU);
    EXPECT_EQ(r.FakturaDoParagonu, d.FakturaDoParagonu);
    EXPECT_EQ(r.DokumentWewnetrzny, d.DokumentWewnetrzny);
    EXPECT_EQ(r.FakturaVATRR, d.FakturaVATRR);
    EXPECT_EQ(r.Pozycje, d.Pozycje);
    // Must stop the test when there is no rate, because dereferencing an empty optional below is
    // undefined behaviour.
    ASSERT_TRUE(r.Kurs.has_value());
    KursDokumentu kurs = d.Kurs;
    kurs.Waluta = QStringLiteral("EUR");  // the currency trimmed
    EXPECT_EQ(*r.Kurs, kurs);
}

TEST(DoRejestru, OkolicznosciPoza)
{
    Dokument d = PelnyDokument();
    // Spaces count as no description, so Korekta is expected to be false even though RodzajRidoziz
    // still says KOREKTA.
    d.OpisDokumentuKorygowanego = QStringLiteral("   ");
    // With empty braces all three flags are off. The document still carries a manual number and a
    // complete rate, so it is the flags that keep them out of the projection.
    const DokumentDoRejestru r = DoRejestru(d, {});
    EXPECT_FALSE(r.CzyNumerReczny);
    EXPECT_FALSE(r.FormularzZakupu);
    EXPECT_FALSE(r.Korekta);
    EXPECT_FALSE(r.Kurs.has_value());  // not converted to PLN
    // no rate, or a rate without units, posts no rate row
    d.Kurs.Kurs = Money();
    EXPECT_FALSE(DoRejestru(d, {false, false, true}).Kurs.has_value());
    // The rate is put back first, so that the zero unit alone accounts for the missing rate in the
    // next check.
    d.Kurs.Kurs = Money::zSurowej(43125);
    d.Kurs.Jednostka = 0;
    EXPECT_FALSE(DoRejestru(d, {false, false, true}).Kurs.has_value());
}

// Gives an amount the form in which the reader returns it, with four decimals and a point whatever
// the locale: M(2000) becomes "20.0000".
QString Kwota(Money m) { return QString::number(m.toDouble(), 'f', 4); }
QString Flaga(bool b) { return b ? QStringLiteral("T") : QStringLiteral("F"); }

class DokumentWRejestrze : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        // The base goes first, so its own preparation cannot undo the two currency settings made
        // after it.
        KatalogiRejestru::SetUp();
        u.RidozizWalutowe = true;
        u.PrzeliczajNaPLN = true;
    }

    // A fixed posting time keeps the test independent of the clock. Its day, the 20th, differs
    // from the document's dates, so DZIEN filled from the posting time instead of the issue date
    // would be noticed.
    const QDateTime chwila{QDate(2024, 3, 20), QTime(9, 7, 3)};
};

TEST_F(DokumentWRejestrze, PolaZaksiegowaneRownePolomDokumentu)
{
    // a correction posts its reference, an advance invoice its amounts
    for (const char* rodzaj : {"KOREKTA", "ZAL"}) {
        // Names the pass in each failure message, since both passes run the same comparisons.
        SCOPED_TRACE(rodzaj);
        Dokument d = PelnyDokument();
        d.RodzajRidoziz = QString::fromLatin1(rodzaj);
        // SetUp runs once for the whole test, so the second pass adds to tables that already hold
        // the first document. The returned key is what picks out this pass's rows in all four
        // tables.
        const int64_t klucz = DodajDoRejestru(u, DoRejestru(d, {true, false, true}), d.NumerDokumentu, nullptr, chwila).Klucz;

        const QJsonArray naglowki = CzytajPrzezDbfread(dane / "N_reje24.dbf");
        QJsonObject n;
        for (const auto& r : naglowki)
            if (r.toObject().value("KLUCZ").toString() == QString::number(klucz)) n = r.toObject();
        // Without a matching row every comparison below would fail on an empty string; this stops
        // at the real cause.
        ASSERT_FALSE(n.isEmpty());
        // A column absent from the row also reads as an empty string, so a mistyped name looks
        // like an empty field.
        const auto pole = [&n](const char* nazwa) { return n.value(QLatin1String(nazwa)).toString(); };
        EXPECT_EQ(pole("NUMER"), QString::number(d.NumerDokumentu));
        EXPECT_EQ(pole("NUMERPAR"), QStringLiteral("0"));
        EXPECT_EQ(pole("NUMERFAKT"), d.NumerReczny);
        EXPECT_EQ(pole("MIESIAC"), QString::number(d.DataWystawienia.month()));
        EXPECT_EQ(pole("DZIEN"), QString::number(d.DataWystawienia.day()));
        EXPECT_EQ(pole("DATASPRZ"), d.DataSprzedazy.toString(Qt::ISODate));
        EXPECT_EQ(pole("SPRZNAZWA1"), d.Sprzedawca.Nazwa1);
        EXPECT_EQ(pole("SPRZNIP"), d.Sprzedawca.NIP);
        EXPECT_EQ(pole("NAZWA1"), d.Nabywca.Nazwa1);
        EXPECT_EQ(pole("NAZWA2"), d.Nabywca.Nazwa2);
        EXPECT_EQ(pole("NAZWA3"), d.Nabywca.Nazwa3);
        EXPECT_EQ(pole("ADRES"), d.Nabywca.Adres);
        EXPECT_EQ(pole("NIP"), d.Nabywca.NIP);
        EXPECT_EQ(pole("PLATNAZWA1"), d.Platnik.Nazwa1);
        EXPECT_EQ(pole("PLATNAZWA2"), d.Platnik.Nazwa2);
        EXPECT_EQ(pole("PLATNAZWA3"), d.Platnik.Nazwa3);
        EXPECT_EQ(pole("PLATADRES"), d.Platnik.Adres);
        EXPECT_EQ(pole("PLATNIP"), d.Platnik.NIP);
        EXPECT_EQ(pole("ODBIORCA"), Flaga(d.Odbiorca));
        EXPECT_EQ(pole("NETTO_23"), Kwota(d.Sumy.SumaNetto_23));
        EXPECT_EQ(pole("NETTO_8"), Kwota(d.Sumy.SumaNetto_8));
        EXPECT_EQ(pole("D_VAT_23"), Kwota(d.Sumy.SumaVAT_23));
        EXPECT_EQ(pole("D_VAT_8"), Kwota(d.Sumy.SumaVAT_8));
        EXPECT_EQ(pole("D_BRUTTO"), Kwota(d.Sumy.SumaBrutto));
        EXPECT_EQ(pole("ILOSC"), Kwota(d.Sumy.IloscRazem));
        EXPECT_EQ(pole("TLUSZCZ"), Kwota(d.Sumy.SrednioTluszczu));
        EXPECT_EQ(pole("PLATNOSC"), d.Platnosc);
        EXPECT_EQ(pole("ZAPLACONO"), Kwota(d.Zaplacono));
        EXPECT_EQ(pole("TERMIN"), QString::number(d.Dni));
        EXPECT_EQ(pole("OSOBA"), d.OsobaUpowazniona);
        EXPECT_EQ(pole("ZNACZNIK"), d.Znacznik);
        EXPECT_EQ(pole("WALUTA"), d.Waluta.trimmed());
        EXPECT_EQ(pole("KOMENTARZ"), d.Komentarz);
        EXPECT_EQ(pole("DOPIS1"), d.Dopisek[0]);
        EXPECT_EQ(pole("DOPIS2"), d.Dopisek[1]);
        // Expected in both passes: the description of the corrected document stays filled even
        // when the kind is ZAL.
        EXPECT_EQ(pole("UWAGI"), QStringLiteral("KOR"));
        EXPECT_EQ(pole("P_16"), Flaga(d.P_16));
        EXPECT_EQ(pole("P_17"), Flaga(d.P_17));
        EXPECT_EQ(pole("P_18"), Flaga(d.P_18));
        EXPECT_EQ(pole("P_18A"), Flaga(d.SplitPayment));
        EXPECT_EQ(pole("DTUPTK"), Flaga(d.DTUPTK));
        EXPECT_EQ(pole("P_19"), Flaga(d.P_19));
        EXPECT_EQ(pole("P_20"), Flaga(d.P_20));
        EXPECT_EQ(pole("P_21"), Flaga(d.P_21));
        EXPECT_EQ(pole("P_22A"), d.P_22A.toString(Qt::ISODate));
        EXPECT_EQ(pole("P_23"), Flaga(d.P_23));
        EXPECT_EQ(pole("P_106E_2"), Flaga(d.P_106E_2));
        EXPECT_EQ(pole("P_106E_3"), Flaga(d.P_106E_3));
        EXPECT_EQ(pole("RODZAJFAKT"), d.RodzajRidoziz);
        EXPECT_EQ(pole("KODYGTU"), d.jpk_GTU);
        // Follows from FakturaDoParagonu being on while DokumentWewnetrzny is off.
        EXPECT_EQ(pole("TYPDOKUMEN"), QStringLiteral("FP"));
        EXPECT_EQ(pole("DOKUMENTZA"), QStringLiteral("VAT_RR"));

        // The JPK details sit in a table of their own, tied to the header by DO_KLUCZ. P_22A is
        // read from the header, but P_22B and P_22C from here.
        QJsonObject j;
        for (const auto& r : CzytajPrzezDbfread(dane / "JpkFA24.dbf"))
            if (r.toObject().value("DO_KLUCZ").toString() == QString::number(klucz)) j = r.toObject();
        ASSERT_FALSE(j.isEmpty());
        const auto jpk = [&j](const char* nazwa) { return j.value(QLatin1String(nazwa)).toString(); };
        EXPECT_EQ(jpk("P_19A"), d.P_19A);
        EXPECT_EQ(jpk("P_19B"), d.P_19B);
        EXPECT_EQ(jpk("P_19C"), d.P_19C);
        EXPECT_EQ(jpk("P_20A"), d.P_20A);
        EXPECT_EQ(jpk("P_20B"), d.P_20B);
        EXPECT_EQ(jpk("P_21A"), d.P_21A);
        EXPECT_EQ(jpk("P_21B"), d.P_21B);
        EXPECT_EQ(jpk("P_21C"), d.P_21C);
        EXPECT_EQ(jpk("P_22B"), d.P_22B);
        EXPECT_EQ(jpk("P_22C"), d.P_22C);
        EXPECT_EQ(jpk("P_106E_3A"), d.P_106E_3A);
        const bool korekta = d.RodzajRidoziz == u"KOREKTA";
        // Correction texts are posted for KOREKTA only, although the document holds them in both
        // passes. A null QString equals an empty one, so QString() stands for a blank field.
        EXPECT_EQ(jpk("PRZYCZYNAK"), korekta ? d.PrzyczynaKorekty : QString());
        EXPECT_EQ(jpk("NRFAKORYGO"), korekta ? d.NrFaKorygowanej : QString());
        EXPECT_EQ(jpk("OKRESFAKOR"), korekta ? d.OkresFaKorygowanej : QString());
        // The mirror case: the advance amounts, 123.00 and 23.00, appear only for ZAL. For a
        // correction the fields must be blank, not "0.0000".
        EXPECT_EQ(jpk("ZALZAPLATA"), korekta ? QString() : Kwota(d.ZALZaplata));
        EXPECT_EQ(jpk("ZALPODATEK"), korekta ? QString() : Kwota(d.ZALPodatek));

        std::vector<QJsonObject> linie;
        for (const auto& r : CzytajPrzezDbfread(dane / "P_reje24.dbf"))
            if (r.toObject().value("DO_KLUCZ").toString() == QString::number(klucz)) linie.push_back(r.toObject());
        // Guards the indexing below. Rows are gathered in table order, which has to be the order
        // of Pozycje.
        ASSERT_EQ(linie.size(), d.Pozycje.size());
        for (size_t i = 0; i < linie.size(); ++i) {
            const PozycjaDokumentu& p = d.Pozycje[i];
            const auto l = [&](const char* nazwa) { return linie[i].value(QLatin1String(nazwa)).toString(); };
            EXPECT_EQ(l("TOWAR1"), p.TOWAR1);
            EXPECT_EQ(l("TOWAR2"), p.TOWAR2);
            EXPECT_EQ(l("TOWAR3"), p.TOWAR3);
            EXPECT_EQ(l("KATEGORIA"), p.KATEGORIA);
            EXPECT_EQ(l("SWW"), p.SWW);
            EXPECT_EQ(l("ILOSC"), QString::number(p.ILOSC, 'f', 4));
            EXPECT_EQ(l("JM"), p.JM);
            EXPECT_EQ(l("C_JEDN_NET"), Kwota(p.C_JEDN_NET));
            EXPECT_EQ(l("VAT"), p.VAT);
            EXPECT_EQ(l("UPUST"), QString::number(p.UPUST, 'f', 4));
            EXPECT_EQ(l("TLUSZCZ"), Kwota(p.TLUSZCZ));
            EXPECT_EQ(l("KODTOWARU"), QString::number(p.KODTOWARU));
            EXPECT_EQ(l("EWIDENCJA"), Flaga(p.EWIDENCJA));
            EXPECT_EQ(l("KOREKBRUT"), Kwota(p.KOREKBRUT));
            EXPECT_EQ(l("ZAKUP"), Kwota(p.ZAKUP));
            EXPECT_EQ(l("WNETTO"), Kwota(p.WNETTO));
            EXPECT_EQ(l("KODJPK"), p.KODJPK);
        }

        QJsonObject k;
        for (const auto& r : CzytajPrzezDbfread(dane / "WltExt24.dbf"))
            if (r.toObject().value("DO_KLUCZ").toString() == QString::number(klucz)) k = r.toObject();
        // A row is due here because the PLN flag is on and both the rate and its unit are
        // non-zero.
        ASSERT_FALSE(k.isEmpty());
        EXPECT_EQ(k.value("WALUTA").toString(), d.Waluta.trimmed());
        EXPECT_EQ(k.value("KURS").toString(), Kwota(d.Kurs.Kurs));
        EXPECT_EQ(k.value("JEDNOSTKA").toString(), QString::number(d.Kurs.Jednostka));
        EXPECT_EQ(k.value("TABELA").toString(), d.Kurs.Tabela);
        EXPECT_EQ(k.value("NETTO").toString(), Kwota(d.Kurs.NettoPLN));
        EXPECT_EQ(k.value("VAT").toString(), Kwota(d.Kurs.VATPLN));
        EXPECT_EQ(k.value("DATA").toString(), d.Kurs.DataKursu.toString(Qt::ISODate));
    }
}

}  // namespace
