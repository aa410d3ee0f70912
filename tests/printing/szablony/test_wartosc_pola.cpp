// Every invoice field code on a fixture document, then the conditions.
#include "PomocWydruku.h"

#include "Kwoty.h"
#include "WartoscPola.h"

#include <set>

namespace {

// An amount as printed: blanks stand for the no-break space between thousands.
QString K(QString s) { return s.replace(u' ', QChar(0x00A0)); }

struct Przypadek {
    QString kod;
    QString wynik;
};

// Holds one filled-in document, one line and its number, the inputs of WartoscPola. The framework
// builds a new fixture for each test, so a test may change the fields freely and only has to undo
// what its own later checks depend on.
class Kody : public ::testing::Test {
protected:
    WidokDokumentu d;
    WierszPozycji w;
    // Printed by "LPO".
    int lp = 3;

    Kody()
    {
        TUstawienia& u = d.Ustawienia;
        u.Wspolne.NazwaRidoziz = "Faktura VAT";
        // In these patterns NN is replaced by the number and RRRR by the year, so 17 becomes
        // 17/2024, or K/17/2024 with the correction pattern below.
        u.Wspolne.SytemNumeracji = "NN/RRRR";
        u.Wspolne.SytemNumeracjiKorekt = "K/NN/RRRR";
        u.Wspolne.OddzielnaNumeracjaKorekt = true;
        u.Wspolne.NumerowacProFormy = true;
        u.Wspolne.CzyNumerReczny = false;
        // The two settings are separate: this one gives the places to which the VAT of a line is
        // rounded, the next one the places printed for the unit price.
        u.Wspolne.CenaIloscMiejsc = 2;
        u.Wspolne.CenaIloscMiejscPrn = 2;
        u.Wspolne.VatOdSumyNetto = true;
        u.Wspolne.InfoNaliczVAT = true;
        u.Wspolne.DataSprzedazySlownie = false;
        u.Lokalne.ZawszeDataSprzedazy = false;
        // Selects the set of control sequences behind "F20" and "F15".
        u.Lokalne.Drukarka = "E";
        auto& s = u.Sprzedawca;
        s.NazwaSprzedawcy1 = "Velmora Testowa Sp. z o.o.";
        s.NazwaSprzedawcy2 = "Dział Handlowy";
        s.NazwaSprzedawcy3 = "Oddział Poznań";
        s.AdresSprzedawcy = "ul. Długa 5, 60-100 Poznań";
        // Written with dashes on purpose of the check: "WNP" and "WN_" print the digits only. The
        // last digit also matters, because "WN_" labels a number of ten digits with a wrong check
        // digit differently.
        s.NIPSprzedawcy = "526-000-12-46";
        // The "#" separates the two parts printed by "WB1" and "WB2" and is not printed itself.
        s.Bank = "PKO BP#Oddział 1";
        s.Konto = "12 1020 0000 0000 0000 0000 0001";
        s.Telefony = "tel. 61 000 00 00";
        s.OsobaUpowazniona = "Anna Nowak";
        s.NumerDowodu = "ABC123456";
        auto& p = u.Platnik;
        p.NazwaPlatnika1 = "Gmina";
        p.NazwaPlatnika2 = "Kórnik";
        p.AdresPlatnika = "Plac Niepodległości 1";
        p.NIPPlatnika = "7770001234";
        u.Nabywca.Odbiorca = false;
        u.Nabywca.OpisDokumentuKorygowanego = "Faktura nr 5/2024 z dnia 01.02.2024";

        d.edtNazwa1 = "Hurtownia";
        d.edtNazwa2 = "Zbyt";
        d.edtnazwa3 = "Sp. j.";
        d.edtnazwa4 = "linia 4";
        d.edtnazwa5 = "linia 5";
        d.edtAdres = "ul. Krótka 1, 00-001 Warszawa";
        d.edtNIP = "123-45-67 890";
        d.edtOsobaUpow = "Piotr Zieliński";
        d.NabywcyBank = "mBank";
        d.NabywcyKonto = "99 1140 0000";
        d.Info = "Stały klient";
        d.cbPlatnosc = "przelewem";
        // Counted from the date of issue: 5 March plus 14 days gives the 19.03.2024 of "TPL".
        d.rxseDni = 14;
        d.rxceZaplacono = M("100.00");
        d.dtpDataWyst = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        // Differs from the date of issue, because on the same day the sale date would be left out
        // by default.
        d.dtpDataSprze = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
        d.edtDataSprzeSlow = "marzec 2024";
        d.DataSystemowa = QDate(2024, 3, 6);
        d.DatadoNumer = QDate(2024, 3, 5);
        d.cbRodzajRidoziz = "VAT: podstawowa";
        d.memKorekta = "Było: 10 szt.";
        // The blanks at both ends are there to be trimmed by "PRK".
        u.JPKFA.PrzyczynaKorekty = " Zwrot części towaru ";
        d.memPoKorekcie = "Jest: 8 szt.";
        d.Oryginal_Kopia = "**** Oryginał ****";
        d.Oryginal_Kopia_Ang = "**** Original ****";
        // These counters all have different values, so a code that reads the wrong one gives a
        // visibly wrong number.
        d.NumerDokumentu = 17;
        d.NumerParagonu = 5;
        d.NumerDoZalacznika = 3;
        d.BiezacyNumerProFormy = 4;
        d.BiezacyNumerWZki = 6;
        d.BiezacyNumerDowoduWew = 7;
        d.AdnotacjaMarza = "procedura marży dla biur podróży";
        d.WltExtLiniaWartosci = "Wartości NETTO: 100,00 PLN    Wartość VAT: 23,00 PLN";

        // distinct values per bucket, so a code reading the wrong one shows
        SumyDokumentu& t = d.Sumy;
        // This bucket gets no VAT amount, and "SV-" is expected to print 0,00.
        t.SumaNetto_zl = M("1.01"), t.SumaBrutto_zl = M("1.02");
        t.SumaNetto_zw = M("2.01"), t.SumaVAT_zw = M("2.02"), t.SumaBrutto_zw = M("2.03");
        t.SumaNetto_niep = M("3.01"), t.SumaVAT_niep = M("3.02"), t.SumaBrutto_niep = M("3.03");
        t.SumaNetto_0 = M("4.01"), t.SumaVAT_0 = M("4.02"), t.SumaBrutto_0 = M("4.03");
        t.SumaNetto_3 = M("5.01"), t.SumaVAT_3 = M("5.02"), t.SumaBrutto_3 = M("5.03");
        t.SumaNetto_5 = M("6.01"), t.SumaVAT_5 = M("6.02"), t.SumaBrutto_5 = M("6.03");
        t.SumaNetto_6 = M("7.01"), t.SumaVAT_6 = M("7.02"), t.SumaBrutto_6 = M("7.03");
        t.SumaNetto_7 = M("8.01"), t.SumaVAT_7 = M("8.02"), t.SumaBrutto_7 = M("8.03");
        t.SumaNetto_8 = M("9.01"), t.SumaVAT_8 = M("9.02"), t.SumaBrutto_8 = M("9.03");
        t.SumaNetto_12 = M("10.01"), t.SumaVAT_12 = M("10.02"), t.SumaBrutto_12 = M("10.03");
        t.SumaNetto_22 = M("11.01"), t.SumaVAT_22 = M("11.02"), t.SumaBrutto_22 = M("11.03");
        // The only bucket with more than two decimals, so it shows the rounding: 283.9485 becomes
        // 283,95 and 1518.5135 becomes 1 518,51.
        t.SumaNetto_23 = M("1234.565"), t.SumaVAT_23 = M("283.9485"), t.SumaBrutto_23 = M("1518.5135");
        // The totals agree with each other (1281.36 + 114.95 = 1396.31) but not with the buckets,
        // whose net amounts add up to 1300.675. The codes for totals therefore have to read these
        // fields and not add up the rates.
        t.SumaNetto = M("1281.36"), t.SumaVAT = M("114.95"), t.SumaBrutto = M("1396.31");
        t.IloscRazem = M("7.5");
        t.SrednioTluszczu = M("3.4567");

        PozycjaDokumentu& r = w.Pozycja;
        r.TOWAR1 = "Kawa ziarnista";
        r.TOWAR2 = "1 kg";
        r.TOWAR3 = "Arabica";
        r.SWW = "10.83.11";
        r.ILOSC = 2.5;
        r.JM = "kg";
        r.C_JEDN_NET = M("40.1234");
        r.VAT = "23";
        r.UPUST = 5;
        r.TLUSZCZ = M("3.456");
        // Added to the line's VAT after that has been rounded, which gives the 23,08 of "VTK".
        r.KOREKBRUT = M("0.01");
        // Matches the line above: 40.1234 x 2.5 = 100.3085, rounded to 100.31, and with 23 % VAT
        // 123.38. The discount is not taken off here.
        w.Netto = M("100.31");
        w.Brutto = M("123.38");
    }

    // The last argument asks for the form used by text printers, which separate thousands with "."
    // instead of a no-break space.
    QString Wartosc(const QString& kod, bool tekstowa = false) const { return WartoscPola(kod, d, w, lp, tekstowa); }

    void Sprawdz(const std::vector<Przypadek>& przypadki) const
    {
        // Goes on after a mismatch and names the code, so one run shows all the wrong fields of a
        // table.
        for (const auto& p : przypadki) EXPECT_EQ(Wartosc(p.kod), p.wynik) << p.kod.toStdString();
    }
};

// Gives one expected text for each code on the unchanged fixture. The later tests change the
// document and look only at the codes affected.
TEST_F(Kody, KazdyKodNaDokumencieWzorcowym)
{
    const std::vector<Przypadek> przypadki = {
        {"O-K", "**** Oryginał ****"},
        {"NFA", "Faktura VAT"},
        {"OKA", "**** Original ****"},
        {"DN1", "Hurtownia"},
        {"DN2", "Zbyt"},
        {"DN3", "Sp. j."},
        {"DN4", "linia 4"},
        {"DN5", "linia 5"},
        {"DAD", "ul. Krótka 1, 00-001 Warszawa"},
        {"DNP", "1234567890"},
        {"DBA", "mBank"},
        {"DKO", "99 1140 0000"},
        {"DOS", "Piotr Zieliński"},
        {"O-P", "Płatnik:"},
        {"R-P", "Payer:"},
        {"PL1", "Gmina Kórnik   "},
        {"PL2", ""},
        {"PL3", "Plac Niepodległości 1,  NIP: 7770001234"},
        {"WN1", "Velmora Testowa Sp. z o.o."},
        {"WN2", "Dział Handlowy"},
        {"WN3", "Oddział Poznań"},
        {"WAD", "ul. Długa 5, 60-100 Poznań"},
        {"WNP", "5260001246"},
        {"WN_", "NIP: 5260001246"},
        {"WOS", "Anna Nowak"},
        {"WB1", "PKO BP"},
        {"WBA", "PKO BP"},
        {"WB2", "Oddział 1"},
        {"WKO", "12 1020 0000 0000 0000 0000 0001"},
        {"WTE", "tel. 61 000 00 00"},
        {"NRS", "Załącznik do ridoziz nr 3/2024"},
        {"NRF", "17/2024"},
        {"NRA", "5/2024"},
        {"NRP", "Nr: 4/2024"},
        {"NRW", "Nr: 6/2024"},
        {"NRO", "Nr: 7/2024"},
        {"DAS", "Data sprzedaży: 01.03.2024"},
        {"DA1", "Data dokonania lub zakończenia dostawy towarów lub"},
        {"DA2", "wykonania usługi: 01.03.2024   Data wystawienia: 05.03.2024"},
        {"DAA", "01.03.2024"},
        {"DSY", "06.03.2024"},
        {"DAW", "05.03.2024"},
        {"PLA", "przelewem"},
        {"TPL", "19.03.2024"},
        {"TPD", "14"},
        {"MRZ", "procedura marży dla biur podróży"},
        {"ODK", "Faktura nr 5/2024 z dnia 01.02.2024"},
        {"INF", "Stały klient"},
        {"NRD", "ABC123456"},
        {"KRK", "Było: 10 szt."},
        {"PKR", "Jest: 8 szt."},
        {"PRL", "Przyczyna korekty:"},
        {"PRK", "Zwrot części towaru"},
        {"KRL", "Treść korygowana:"},
        {"PKL", "Treść prawidłowa:"},
        {"LPO", "3"},
        {"TW1", "Kawa ziarnista"},
        {"TW2", "1 kg"},
        {"TW3", "Arabica"},
        {"SWW", "10.83.11"},
        {"ILO", "2,5"},
        {"JMA", "kg"},
        {"CNA", "40,12"},
        {"CNB", "49,35"},   // 123.38 / 2.5
        {"CVT", "9,23"},    // 40.1234 x 23 %
        {"UPU", "5"},
        {"UPK", "5,02"},    // 40.1234 x 2.5 x 5 %
        {"NTT", "100,31"},
        {"VAT", "23"},
        {"VTK", "23,08"},   // 100.31 x 23 % = 23.0713 -> 23.07, + 0.01
        {"BRT", "123,38"},
        {"TLS", "3,46"},
        {"WTL", "3,46"},
        {"STL", "0,26"},    // 3.4567 x 7.5 / 100
        {"ILR", "7,5"},
        {"SN-", "1,01"},
        {"SV-", "0,00"},
        {"SB-", "1,02"},
        {"SNZ", "2,01"},
        {"SVZ", "2,02"},
        {"SBZ", "2,03"},
        {"SNN", "3,01"},
        {"SVN", "3,02"},
        {"SBN", "3,03"},
        {"SN0", "4,01"},
        {"SV0", "4,02"},
        {"SB0", "4,03"},
        {"SN3", "5,01"},
        {"SV3", "5,02"},
        {"SB3", "5,03"},
        {"SN5", "6,01"},
        {"SV5", "6,02"},
        {"SB5", "6,03"},
        {"SN6", "7,01"},
        {"SV6", "7,02"},
        {"SB6", "7,03"},
        {"SN7", "8,01"},
        {"SV7", "8,02"},
        {"SB7", "8,03"},
        {"SN8", "9,01"},
        {"SV8", "9,02"},
        {"SB8", "9,03"},
        {"SN1", "10,01"},
        {"SV1", "10,02"},
        {"SB1", "10,03"},
        {"SN2", "11,01"},
        {"SV2", "11,02"},
        {"SB2", "11,03"},
        {"SN4", K("1 234,57")},  // rounded half away from zero first
        {"SV4", "283,95"},
        {"SB4", K("1 518,51")},
        {"SNR", K("1 281,36")},
        {"SVR", "114,95"},
        {"SWR", "Do zapłaty (złotych):"},
        {"SW$", "Total amount (złotych):"},
        {"SW#", "Do zapłaty / Zur Zahlung (złotych):"},
        {"SW&", "Do zapłaty / Att betala (złotych):"},
        {"SBR", K("1 396,31")},
        {"SB+", K("1 396,31")},
        {"SBS", KwotaSlownie(M("1396.31"))},
        {"SNS", KwotaSlownie(M("1281.36"))},
        {"SBA", KwotaSlownieAng(M("1396.31"))},
        {"ZAP", "100,00"},
        {"PZS", K("1 296,31")},
        {"IN1", "* - VAT naliczany jest od SUMY WARTOŚCI NETTO w poszczególnych stawkach. Kwoty podatku w wierszach "
                "ridoziz wykazywane są tylko informacyjnie."},
        {"IN2", "VAT naliczany jest od SUMY WARTOŚCI NETTO.Podatek w wierszach ridoziz wykazywany jest informacyjnie"},
        {"FUN", ""},  // only while a fund is deducted
        {"F20", "\x1bM\x0f"},
        {"F15", "\x0f"},
        {"FB1", "\x1b" "E"},
        {"FB0", "\x1b" "F"},
        {"FFF", "\x0c"},
    };
    Sprawdz(przypadki);

    // the table above covers every code once
    std::set<QString> kody, wTabeli;
    // The sets drop repeated codes. Together with the sizes below this proves that neither the
    // program's list nor the table repeats a code and that both hold the same ones. A new code
    // therefore needs a new entry in the table and a new count in three places.
    for (const QString& k : KodyPol()) kody.insert(k);
    for (const auto& p : przypadki) wTabeli.insert(p.kod);
    EXPECT_EQ(KodyPol().size(), 132);
    EXPECT_EQ(kody.size(), 132u);
    EXPECT_EQ(kody, wTabeli);
    EXPECT_EQ(przypadki.size(), 132u);
}

// Upper and lower case are equal. Anything that is not exactly a known code, including a short
// one, one with blanks around it or one with extra characters, gives an empty text and no error.
TEST_F(Kody, WielkoscLiterINieznaneKody)
{
    Sprawdz({{"tw1", "Kawa ziarnista"}, {"sWr", "Do zapłaty (złotych):"}, {"XYZ", ""}, {"", ""}, {"TW", ""},
             {"TW1 ", ""}, {" TW1", ""}, {"SV-x", ""}});
}

// The sign of the gross total picks between payment and refund, and zero counts as payment. The
// amount itself is printed without the sign, so -12.5 gives 12,50 and -1.005 gives 1,01.
TEST_F(Kody, KwotaDoZaplatyIWaluta)
{
    struct Wariant {
        QString waluta;
        bool widoczna;
        const char* brutto;
        QString swr, sw$, swKrzyzyk, swEt, sbPlus;
    };
    // The currency is used only when its field is visible and not blank; otherwise the label says
    // "złotych". For the padding, 9 characters give 2 x 1.5 = 3 blanks, 8 give 1.5 and so 2, and
    // 10 give 4.5 and so 4. "EUR" is shorter than 7 and gets none.
    const Wariant warianty[] = {
        {"", false, "-12.5", "Do zwrotu (złotych):", "Total refund (złotych):", "Do zwrotu / Zurückzugeben (złotych):",
         "Do zwrotu / Att atervända (złotych):", "12,50"},
        {"EUR", false, "1.00", "Do zapłaty (złotych):", "Total amount (złotych):", "Do zapłaty / Zur Zahlung (złotych):",
         "Do zapłaty / Att betala (złotych):", "1,00"},
        {"  ", true, "0", "Do zapłaty (złotych):", "Total amount (złotych):", "Do zapłaty / Zur Zahlung (złotych):",
         "Do zapłaty / Att betala (złotych):", "0,00"},
        {"EUR", true, "-1.005", "Do zwrotu (EUR):", "Total refund (EUR):", "Do zwrotu / Zurückzugeben (EUR):",
         "Do zwrotu / Att atervända (EUR):", "1,01"},
        // blanks before the amount: Round((length - 7) x 1.5), halves to even
        {"dolarów A", true, "5", "Do zapłaty (dolarów A):", "Total amount (dolarów A):",
         "Do zapłaty / Zur Zahlung (dolarów A):", "Do zapłaty / Att betala (dolarów A):", "   5,00"},
        {"funtów s", true, "5", "Do zapłaty (funtów s):", "Total amount (funtów s):",
         "Do zapłaty / Zur Zahlung (funtów s):", "Do zapłaty / Att betala (funtów s):", "  5,00"},
        {"koron czes", true, "5", "Do zapłaty (koron czes):", "Total amount (koron czes):",
         "Do zapłaty / Zur Zahlung (koron czes):", "Do zapłaty / Att betala (koron czes):", "    5,00"},
    };
    for (const auto& v : warianty) {
        SCOPED_TRACE(v.waluta.toStdString());
        d.cbWaluta = v.waluta;
        d.cbWalutaWidoczny = v.widoczna;
        d.Sumy.SumaBrutto = M(v.brutto);
        Sprawdz({{"SWR", v.swr}, {"SW$", v.sw$}, {"SW#", v.swKrzyzyk}, {"SW&", v.swEt}, {"SB+", v.sbPlus}});
    }
}

// The rounded amounts are subtracted: 1396.31 - 100.01 = 1296.30.
TEST_F(Kody, PozostaloDoZaplatySlownieIAdnotacje)
{
    d.rxceZaplacono = M("100.005");
    d.Sumy.SumaBrutto = M("1396.305");
    Sprawdz({{"PZS", K("1 296,30")}, {"ZAP", "100,01"}});  // both rounded to the grosz first
    d.cbSplitPayment = true;
    Sprawdz({{"PZS", K("1 296,30") + "    Mechanizm podzielonej płatności"}});
    // The split payment flag is still set here, so this also checks that the note about cash
    // replaces the one about split payment.
    d.ZaplaconoGotowka = true;
    Sprawdz({{"PZS", K("1 296,30") + "             ZAPŁACONO GOTÓWKĄ"}});

    // With conversion on, a foreign currency makes "SBS" print the prepared line of net and VAT
    // values instead of the amount in words. The text " pln" is not recognised as the home
    // currency, whereas a blank one is.
    d.Ustawienia.Wspolne.PrzeliczajNaPLN = true;
    for (const char* waluta : {"EUR", " pln"}) {
        d.cbWaluta = waluta;
        Sprawdz({{"SBS", d.WltExtLiniaWartosci}});
    }
    for (const char* waluta : {"PLN", "", "  "}) {
        d.cbWaluta = waluta;
        Sprawdz({{"SBS", KwotaSlownie(M("1396.31"))}});
    }

    // A gross correction hides both notes on how VAT is counted, even though the setting for them
    // is still on. The second half checks the setting by itself.
    d.Sumy.JestKorektaBrutto = true;
    Sprawdz({{"IN1", ""}, {"IN2", ""}});
    d.Sumy.JestKorektaBrutto = false;
    d.Ustawienia.Wspolne.InfoNaliczVAT = false;
    Sprawdz({{"IN1", ""}, {"IN2", ""}});
}

// Once a fund is deducted, "SB+", "SBS" and "PZS" start from the amount after the deduction, while
// "SBR" keeps the full total. The remainder is 1395.31 - 100.00 = 1295.31.
TEST_F(Kody, FunduszPromocji)
{
    d.JestFundusz = true;
    d.NazwaFunduszu = "Fundusz Mleczny";
    d.ProcentFunduszu = M("0.1");
    // Taken as given and not worked out again from the percentage: 0.1 % of 1396.31 would be about
    // 1.40, yet "FUN" prints 1,00.
    d.KwotaFunduszu = M("1.00");
    d.DoZaplatyPoPotraceniu = M("1395.31");
    const QString jedenascie(11, u' ');
    Sprawdz({
        {"FUN", "Należność: " + K("1 396,31") + jedenascie + "Potrącono 0,1% na Fundusz Mleczny: 1,00" + jedenascie +
                    "Po potrąceniu: " + K("1 395,31")},
        {"SB+", K("1 395,31")},
        {"PZS", K("1 295,31") + QString(13 + 17, u' ')},
        {"SBS", KwotaSlownie(M("1395.31"))},
        {"SBR", K("1 396,31")},
    });
    // Both paddings are checked together: the cash note takes the place of the 17 blanks, and the
    // long currency name puts 3 blanks before the amount of "SB+".
    d.ZaplaconoGotowka = true;
    d.cbWaluta = "dolarów A";
    d.cbWalutaWidoczny = true;
    Sprawdz({{"PZS", K("1 295,31") + QString(13, u' ') + "ZAPŁACONO GOTÓWKĄ"}, {"SB+", "   " + K("1 395,31")}});
}

TEST_F(Kody, NazwaPlatnikaWDwochLiniach)
{
    // 120 characters joined: name 1 of 94, a blank at 95, then 25 more
    const QString a = QString(94, u'a'), b = QString(22, u'b');
    // Clears the fixture's payer first, so no other part of the name or address can add to the
    // lengths counted below.
    d.Ustawienia.Platnik = {};
    d.Ustawienia.Platnik.NazwaPlatnika1 = a;
    d.Ustawienia.Platnik.NazwaPlatnika2 = b;
    const QString calosc = a + " " + b + "   ";
    ASSERT_EQ(calosc.size(), 120);
    // The only blanks come after position 90, so the name is cut at exactly 90 characters. Nothing
    // is lost: the second line starts with the character that follows.
    Sprawdz({{"PL1", calosc.left(90)}, {"PL2", calosc.mid(90)}});
    // a blank at 60: split there, the blank itself dropped
    QString z = QString(59, u'x') + " " + QString(56, u'y');
    d.Ustawienia.Platnik.NazwaPlatnika1 = z;
    d.Ustawienia.Platnik.NazwaPlatnika2 = "";
    // The empty second name still leaves its separating blank, and with the three blanks at the
    // end that makes four: 59 + 1 + 56 + 4 = 120.
    z += "    ";
    ASSERT_EQ(z.size(), 120);
    Sprawdz({{"PL1", z.left(59)}, {"PL2", z.mid(60)}});
    // wider names: one line
    d.SzerokoscLiniiNazwy = 120;
    // A text exactly as long as the line is not split, and its blanks at the end are kept.
    Sprawdz({{"PL1", z}, {"PL2", ""}});
    // payer address without a NIP
    d.Ustawienia.Platnik.NIPPlatnika = "  ";
    d.Ustawienia.Platnik.AdresPlatnika = "Rynek 2";
    d.Ustawienia.Nabywca.Odbiorca = true;
    // With a blank tax number the address stands alone, without the comma and label. The recipient
    // flag changes both captions, and the English one then has no colon.
    Sprawdz({{"PL3", "Rynek 2"}, {"O-P", "Odbiorca:"}, {"R-P", "Recipient"}});
}

// Runs the same kind of split directly, with the width given as an argument. The joined name again
// ends in extra blanks, which count towards its length.
TEST_F(Kody, LinieWystawcy)
{
    TUstawieniaWystawca wy;
    wy.NazwaWystawcy1 = QString(84, u'a');
    wy.NazwaWystawcy2 = QString(35, u'b');
    wy.AdresWystawcy = "Rynek 1";
    // a blank at 85, the next ones beyond W
    LinieWystawcy l = PrzygotujLinieWystawcy(wy, 90);
    // 84 + 1 + 35 + 3 = 123 characters do not fit in 90. The blank at 85 is the break, and it
    // appears on neither line.
    EXPECT_EQ(l.WystawcaLinia1, QString(84, u'a'));
    EXPECT_EQ(l.WystawcaLinia2, QString(35, u'b') + "   ");
    EXPECT_EQ(l.WystawcaLinia3, "Rynek 1");
    // no blank up to W: character W ends line 1 and is not repeated on line 2
    wy.NazwaWystawcy1 = QString(89, u'a') + "Z" + QString(10, u'c');
    wy.NazwaWystawcy2.clear();
    wy.NIPWystawcy = "111";
    l = PrzygotujLinieWystawcy(wy, 90);
    // The "Z" is character 90. Repeating it on the second line or dropping it would be the typical
    // slip in a cut without a blank, and the two checks together rule out both.
    EXPECT_EQ(l.WystawcaLinia1, QString(89, u'a') + "Z");
    EXPECT_EQ(l.WystawcaLinia2, QString(10, u'c') + "    ");
    EXPECT_EQ(l.WystawcaLinia3, "Rynek 1,  NIP: 111");
    wy.NazwaWystawcy1 = "Jan";
    l = PrzygotujLinieWystawcy(wy, 90);
    // Seven characters in all, so there is no split and the second line has to be empty, not left
    // over from the previous call.
    EXPECT_EQ(l.WystawcaLinia1, "Jan    ");
    EXPECT_EQ(l.WystawcaLinia2, "");
}

TEST_F(Kody, SprzedawcaNumeryIDokument)
{
    // With this setting the address is divided at the comma, and its first part takes the place of
    // the third name line.
    d.Ustawienia.Sprzedawca.LongAdresSprzedawcy = true;
    Sprawdz({{"WN3", "ul. Długa 5"}, {"WAD", "60-100 Poznań"}, {"WN1", "Velmora Testowa Sp. z o.o."}});
    d.Ustawienia.Sprzedawca.AdresSprzedawcy = "Rynek 1 Poznań";
    // Without a comma there is nothing to divide: the address stays whole and the third name line
    // is printed again, although the setting is still on.
    Sprawdz({{"WN3", "Oddział Poznań"}, {"WAD", "Rynek 1 Poznań"}});

    d.Ustawienia.Sprzedawca.Bank = "Bank Spółdzielczy";
    Sprawdz({{"WB1", "Bank Spółdzielczy"}, {"WBA", "Bank Spółdzielczy"}, {"WB2", ""}});

    // Eleven digits are a PESEL. A number with a country prefix stays a NIP and loses its blanks
    // and dashes. 5260001245 has ten digits, but its check digit should be 6 (127 mod 11), so it
    // is labelled as a PESEL.
    for (auto [nip, wynik] : {std::pair{"85010112345", "PESEL: 85010112345"}, {"DE 123-456-789", "NIP: DE123456789"},
                              {"5260001245", "PESEL: 5260001245"}}) {
        d.Ustawienia.Sprzedawca.NIPSprzedawcy = nip;
        Sprawdz({{"WN_", wynik}});
    }

    // A visible correction panel switches the invoice, receipt and attachment numbers to the
    // correction pattern. The pro forma and "NRW" numbers keep theirs.
    d.pnlKorektaWidoczny = true;
    Sprawdz({{"NRF", "K/17/2024"}, {"NRA", "K/5/2024"}, {"NRS", "Załącznik do ridoziz nr K/3/2024"},
             {"NRP", "Nr: 4/2024"}, {"NRW", "Nr: 6/2024"}});
    // A manual number is printed as it stands, without the pattern, and serves both "NRF" and
    // "NRA". The attachment has a manual number of its own.
    d.Ustawienia.Wspolne.CzyNumerReczny = true;
    d.NumerReczny = "FV/A/1";
    d.NumerRecznyDoZalacznika = "Z/1";
    Sprawdz({{"NRF", "FV/A/1"}, {"NRA", "FV/A/1"}, {"NRS", "Załącznik do ridoziz nr Z/1"}});
    // Blank manual numbers fall back to automatic numbering. For the attachment that number is 0,
    // which means there is none, so the whole text disappears and not just the number.
    d.NumerReczny = "  ";
    d.NumerRecznyDoZalacznika = " ";
    d.NumerDoZalacznika = 0;
    Sprawdz({{"NRF", "K/17/2024"}, {"NRS", ""}});

    // Three ways to end up without a number: the setting switched off, a number of zero and a
    // negative one.
    d.Ustawienia.Wspolne.NumerowacProFormy = false;
    d.BiezacyNumerWZki = 0;
    d.BiezacyNumerDowoduWew = -1;
    Sprawdz({{"NRP", ""}, {"NRW", ""}, {"NRO", ""}});

    // The chosen document type alone does not change the title; only the flag set below does.
    d.cbRodzajRidoziz = "ZAL: otrzymanie zaliczki oraz faktura końcowa";
    Sprawdz({{"NFA", "Faktura VAT"}});
    d.FakturaZaliczkowa = true;
    Sprawdz({{"NFA", "Faktura zaliczkowa"}});
}

TEST_F(Kody, DatySprzedazyIWystawienia)
{
    struct Wariant {
        const char* nazwa;
        QDateTime sprzedaz;
        bool slownie, zawsze;
        QString das, da1, da2, daa;
    };
    // The same day as the issue date but another time, which must not make the two dates count as
    // different.
    const QDateTime tenSamDzien(QDate(2024, 3, 5), QTime(23, 59));
    const QString dostawa = "Data dokonania lub zakończenia dostawy towarów lub";
    // When both dates fall on one day, the sale date is printed only if the setting demands it or
    // if it is given in words. Polish texts take the words as typed, while "DAA" builds an English
    // month from the date field. That is why the last entry has March in three texts and December
    // in the fourth.
    const Wariant warianty[] = {
        {"ten sam dzień", tenSamDzien, false, false, "", "", "Data wystawienia: 05.03.2024", "05.03.2024"},
        {"ten sam dzień, zawsze", tenSamDzien, false, true, "Data sprzedaży: 05.03.2024", dostawa,
         "wykonania usługi: 05.03.2024   Data wystawienia: 05.03.2024", "05.03.2024"},
        {"słownie", tenSamDzien, true, false, "Data sprzedaży: marzec 2024", dostawa,
         "wykonania usługi: marzec 2024   Data wystawienia: 05.03.2024", "March 2024"},
        {"słownie, grudzień", QDateTime(QDate(2023, 12, 1), QTime(1, 0)), true, false, "Data sprzedaży: marzec 2024",
         dostawa, "wykonania usługi: marzec 2024   Data wystawienia: 05.03.2024", "December 2023"},
    };
    for (const auto& v : warianty) {
        SCOPED_TRACE(v.nazwa);
        d.dtpDataSprze = v.sprzedaz;
        d.Ustawienia.Wspolne.DataSprzedazySlownie = v.slownie;
        d.Ustawienia.Lokalne.ZawszeDataSprzedazy = v.zawsze;
        Sprawdz({{"DAS", v.das}, {"DA1", v.da1}, {"DA2", v.da2}, {"DAA", v.daa}});
    }
    // the corrected document's date in words
    d.Ustawienia.Wspolne.DataSprzedazySlownie = true;
    // The month comes from the date inside the description and not from the typed words. A date
    // that does not exist, such as 31.02.2024, and a text too short to end in a date are both left
    // as they are.
    Sprawdz({{"ODK", "Faktura nr 5/2024 z dnia luty 2024"}});
    d.Ustawienia.Nabywca.OpisDokumentuKorygowanego = "Faktura nr 5/2024 z dnia 31.02.2024";
    Sprawdz({{"ODK", "Faktura nr 5/2024 z dnia 31.02.2024"}});
    d.Ustawienia.Nabywca.OpisDokumentuKorygowanego = "krótki";
    Sprawdz({{"ODK", "krótki"}});
}

// A label of the correction block stands only beside its text.
TEST_F(Kody, EtykietyKorektyTylkoPrzyTekscie)
{
    // A line break and blanks count as empty, just like a cleared field, so the captions go too.
    d.memKorekta = " \n ";
    d.memPoKorekcie.clear();
    d.Ustawienia.JPKFA.PrzyczynaKorekty = "  ";
    Sprawdz({{"PRL", ""}, {"PRK", ""}, {"KRL", ""}, {"PKL", ""}});
    // The captions are independent: text after the correction brings back its own caption and not
    // the one for the text before it.
    d.memPoKorekcie = "Cena 9,00 zł";
    Sprawdz({{"KRL", ""}, {"PKL", "Treść prawidłowa:"}, {"PKR", "Cena 9,00 zł"}});
}

TEST_F(Kody, ZnacznikKorektyCenowejNieJestDrukowany)
{
    const QString opis = "Faktura nr 5/2024 z dnia 01.02.2024 - data sprzedaży: 10.03.2024";
    // The trailing "_" is a mark in the stored description. It has to be taken off before the date
    // at the end can be recognised, as the case in words shows, where only the last date is
    // replaced and 01.02.2024 stays.
    d.Ustawienia.Nabywca.OpisDokumentuKorygowanego = opis + "_";
    Sprawdz({{"ODK", opis}});
    d.Ustawienia.Wspolne.DataSprzedazySlownie = true;
    Sprawdz({{"ODK", "Faktura nr 5/2024 z dnia 01.02.2024 - data sprzedaży: marzec 2024"}});
    // Printing must leave the stored text alone, because the mark is still needed there.
    EXPECT_EQ(d.Ustawienia.Nabywca.OpisDokumentuKorygowanego, opis + "_");
}

TEST_F(Kody, FormatyLiczbWierszaISumy)
{
    // Changes only the printed places, so the full unit price appears.
    d.Ustawienia.Wspolne.CenaIloscMiejscPrn = 4;
    Sprawdz({{"CNA", "40,1234"}});
    w.Pozycja.C_JEDN_NET = M("12345.5");
    d.Ustawienia.Wspolne.CenaIloscMiejscPrn = 2;
    Sprawdz({{"CNA", K("12 345,50")}});

    w.Netto = M("-1234.565");
    w.Brutto = M("-1234.565");
    // With no quantity there is nothing to divide by, so "CNB" is left empty instead of showing an
    // amount.
    w.Pozycja.ILOSC = 0;
    w.Pozycja.UPUST = 2.5;
    w.Pozycja.TLUSZCZ = M("1234567.891");
    // Negative amounts are also rounded away from zero, -1234.565 to -1 234,57. The large fat
    // value comes out with six significant digits, 1234567.891 as 1 234 570, before the two
    // decimals are added.
    Sprawdz({{"NTT", K("-1 234,57")}, {"BRT", K("-1 234,57")}, {"CNB", ""}, {"ILO", "0"}, {"UPU", "2,5"},
             {"TLS", K("1 234 570,00")}});
    w.Pozycja.ILOSC = -0.125;
    // Two negatives give a positive unit price: -1234.565 / -0.125 = 9876.52.
    Sprawdz({{"ILO", "-0,125"}, {"CNB", K("9 876,52")}});

    // VAT of the line to CenaIloscMiejsc places, through 1/10000 first
    w.Netto = M("0.05");
    // Clears the correction of 0.01, which would otherwise hide the small results below.
    w.Pozycja.KOREKBRUT = Money();
    Sprawdz({{"VTK", "0,01"}});   // 0.0115
    w.Netto = M("0.0215");
    Sprawdz({{"VTK", "0,00"}});   // 0.004945 -> 0.0049 -> 0.00
    w.Pozycja.VAT = "5";
    w.Netto = M("0.099");
    // Here the step through four places decides the result: 0.00495 rounded directly to two places
    // would give 0.00.
    Sprawdz({{"VTK", "0,01"}});   // 0.00495 -> 0.0050 -> 0.01
    d.Ustawienia.Wspolne.CenaIloscMiejsc = 4;
    w.Netto = M("0.0215");
    Sprawdz({{"VTK", "0,00"}});   // 0.0011 shown with 2 decimals
    w.Netto = M("0.1");
    Sprawdz({{"VTK", "0,01"}});   // 0.0050 shown with 2 decimals
    // Back to the usual two places, so that the checks below do not depend on the four set above.
    d.Ustawienia.Wspolne.CenaIloscMiejsc = 2;

    // a seller outside VAT: rate 0
    d.Ustawienia.Sprzedawca.ZwolnionyzVAT = true;
    // With the rate at 0 the VAT of the line consists of this correction alone, which "VTK" still
    // prints.
    w.Pozycja.KOREKBRUT = M("0.02");
    Sprawdz({{"CVT", "0,00"}, {"VTK", "0,02"}});

    // text printers group thousands with "."
    d.Sumy.SumaBrutto = M("1234.5");
    // The same document is read in both forms; only the thousands separator may differ.
    EXPECT_EQ(Wartosc("SBR", true), "1.234,50");
    EXPECT_EQ(Wartosc("SB+", true), "1.234,50");
    EXPECT_EQ(Wartosc("TLS", true), "1.234.570,00");
    EXPECT_EQ(Wartosc("SBR"), K("1 234,50"));
}

TEST_F(Kody, KodyDrukarkiTekstowej)
{
    d.Ustawienia.Lokalne.Drukarka = "I";
    // The literal for "FB1" is in two parts because E is a hexadecimal digit and would otherwise
    // be read as part of the escape; the g in "F15" is not one and can follow directly.
    Sprawdz({{"F20", "\x1b\x0f"}, {"F15", "\x12\x1bg"}, {"FB1", "\x1b" "E"}, {"FFF", "\x0c"}});
    d.Ustawienia.Lokalne.Drukarka = "X";
    // An unknown printer letter gives empty texts for the two size codes, while "FB0" does not
    // depend on the letter.
    Sprawdz({{"F20", ""}, {"F15", ""}, {"FB0", "\x1b" "F"}});
}

}  // namespace
