// The JPK_V7 job driven directly: rows, controls, declaration, carry-over and
// bad input. Every file written is checked by xmllint against its schema.
#include "Formularze.h"
#include "PozostawioneObok.h"
#include "TymczasowyKatalog.h"
#include "WejscieTestowe.h"
#include "Zadanie.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace tessavo::konwertery;
using namespace testy_konwerterow;

namespace {

// 10 March 2022, 12:00 local time: after the forms' earliest creation stamp.
std::chrono::system_clock::time_point chwila()
{
    // tm_year counts from 1900 and tm_mon from 0, so 2 is March. With tm_isdst at -1, mktime works
    // out itself whether summer time applies.
    std::tm tm{};
    tm.tm_year = 2022 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 10;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Each call makes a new job, so runs share nothing but the files in the data folder. The fixed
// clock must be set before Wykonaj() so that the result does not depend on the day the tests run.
WynikZadania uruchom(RodzajFormularza r, const fs::path& dane)
{
    auto z = UtworzZadanieJpkV7(r);
    z->ustawZegar(chwila);
    return z->Wykonaj(dane);
}

// Joins the reasons one per line, for the message of a failed check.
std::string powody(const WynikZadania& w)
{
    std::string s;
    for (const auto& p : w.powody) s += p + "\n";
    return s;
}

// Fills only the number and the K amounts; the buyer and the two equal dates of 15 March 2022 come
// from the defaults of WierszTestowy.
WierszTestowy wiersz(std::string nr, std::map<int, std::string> k)
{
    WierszTestowy w;
    w.nr = std::move(nr);
    w.k = std::move(k);
    return w;
}

class JpkV7 : public ::testing::Test {
protected:
    TymczasowyKatalog k;
    fs::path dane = k / "Dane";
    fs::path xml = k / "wynik" / "JPK_V7M.xml";
    WejscieTestowe wejscie = WejscieTestowe::domyslne(xml);

    // The output folder has to exist before a run, and dane before the tests that put .zwr files
    // there ahead of the first zapisz().
    void SetUp() override
    {
        fs::create_directories(xml.parent_path());
        fs::create_directories(dane);
    }

    // The path for input that must succeed: save, run, check the success line and the schema,
    // return the XML. Checks are EXPECT_ because ASSERT_ cannot be used in a function that returns
    // a value. Tests that expect a failure or a warning call uruchom() themselves.
    std::string zrob(RodzajFormularza r = RodzajFormularza::JpkV7M2)
    {
        wejscie.zapisz(dane);
        const WynikZadania w = uruchom(r, dane);
        EXPECT_TRUE(w.zapisany) << powody(w);
        EXPECT_EQ(w.linia, LiniaSukcesu);
        const std::string bledy = bledySchematu(xml, Formularz(r));
        EXPECT_EQ(bledy, "");
        return czytaj(xml);
    }
};

}  // namespace

// Four rows cover a value that needs rounding, a row with several rates, a row with no amounts and
// a net value without tax. The expected sums are worked out by hand from these rows.
TEST_F(JpkV7, SprzedazZSumamiLiczonymiRecznie)
{
    // K_19 adds up to 1100.004 and K_20 to 253.005, so the half has to round up to reach 253.01.
    wejscie.sprzedaz = {wiersz("FV 1/2022", {{19, "100.004"}, {20, "23.005"}}),
                        wiersz("FV 2/2022", {{19, "1000.00"}, {20, "230.00"}, {13, "50.00"}}),
                        wiersz("FV 3/2022", {}),
                        wiersz("FV 4/2022", {{17, "200.00"}})};
    // The flags cover three outcomes: "1" is written, "0" is left out, and SW is dropped because
    // this form does not have it.
    wejscie.sprzedaz[0].znaki = {{"GTU_01", "1"}, {"GTU_02", "0"}, {"TP", "1"}, {"SW", "1"}};
    // Lower case on purpose: the XML must hold "DE".
    wejscie.sprzedaz[0].kraj = "de";
    wejscie.sprzedaz[0].nrNab = "123456789";
    wejscie.sprzedaz[1].typ = "WEW";
    // An empty buyer name must come out as BRAK.
    wejscie.sprzedaz[1].nazwa = "";
    const std::string x = zrob();

    // rfind with position 0 can match only at the start, so this tests how the file begins without
    // searching all of it.
    EXPECT_EQ(x.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tns:JPK xmlns:etd=", 0), 0u) << x.substr(0, 200);
    EXPECT_EQ(x.find("xmlns=\"\""), std::string::npos);
    EXPECT_NE(x.find("xmlns:schemaLocation=\"http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/StrukturyDanych_v8-0E.xsd\""), std::string::npos);
    EXPECT_EQ(ile(x, "<tns:SprzedazWiersz>"), 4u);
    EXPECT_NE(x.find("<tns:K_19>100.00</tns:K_19>\n      <tns:K_20>23.01</tns:K_20>"), std::string::npos);
    // a net value without its tax writes both
    EXPECT_NE(x.find("<tns:K_17>200.00</tns:K_17>\n      <tns:K_18>0.00</tns:K_18>"), std::string::npos);
    // the row without values has no K element
    const auto trzeci = x.find("<tns:DowodSprzedazy>FV 3/2022</tns:DowodSprzedazy>");
    // The two searches below start from this position, so the test stops here when the row is
    // missing.
    ASSERT_NE(trzeci, std::string::npos);
    // The next K element after this row's number must lie beyond the row's end; here it is the
    // K_17 of the fourth row.
    EXPECT_GT(x.find("<tns:K_", trzeci), x.find("</tns:SprzedazWiersz>", trzeci));
    EXPECT_EQ(element(x, "KodKrajuNadaniaTIN"), "DE");
    EXPECT_EQ(element(x, "NrKontrahenta"), "123456789");
    EXPECT_EQ(element(x, "GTU_01"), "1");
    EXPECT_FALSE(element(x, "GTU_02"));
    EXPECT_EQ(element(x, "TP"), "1");
    EXPECT_FALSE(element(x, "SW"));  // schema 2 has no SW
    EXPECT_EQ(element(x, "TypDokumentu"), "WEW");
    EXPECT_NE(x.find("<tns:NazwaKontrahenta>BRAK</tns:NazwaKontrahenta>"), std::string::npos);
    EXPECT_EQ(element(x, "LiczbaWierszySprzedazy"), "4");
    EXPECT_EQ(element(x, "PodatekNalezny"), "253.01");
    EXPECT_EQ(element(x, "LiczbaWierszyZakupow"), "0");
    EXPECT_EQ(element(x, "PodatekNaliczony"), "0.00");
    // declaration: whole złoty of the two-decimal sums
    EXPECT_EQ(element(x, "P_13"), "50");
    EXPECT_EQ(element(x, "P_14"), "0");
    EXPECT_EQ(element(x, "P_17"), "200");
    EXPECT_EQ(element(x, "P_18"), "0");
    EXPECT_EQ(element(x, "P_19"), "1100");
    EXPECT_EQ(element(x, "P_20"), "253");
    // 50 + 200 + 1100 = 1350, the net values of all rates in whole złoty.
    EXPECT_EQ(element(x, "P_37"), "1350");
    EXPECT_EQ(element(x, "P_38"), "253");
    // With no file from February and no purchases there is nothing to deduct, so these fields are
    // absent rather than zero.
    EXPECT_FALSE(element(x, "P_39"));
    EXPECT_FALSE(element(x, "P_48"));
    EXPECT_EQ(element(x, "P_51"), "253");
    EXPECT_FALSE(element(x, "P_53"));
    // order: Naglowek, Podmiot1, Deklaracja, Ewidencja
    EXPECT_LT(x.find("<tns:Podmiot1"), x.find("<tns:Deklaracja>"));
    EXPECT_LT(x.find("<tns:Deklaracja>"), x.find("<tns:Ewidencja>"));
    // The carry-over file is written even when nothing is carried, and it is named after the year
    // and month of the period.
    EXPECT_EQ(czytaj(dane / "202203.zwr"), "0\r\n");
}

// Runs the schema 1 form with a natural person and two purchases, one with differing dates and one
// with equal dates.
TEST_F(JpkV7, ZakupyIOsobaFizycznaWSchemacie1)
{
    wejscie.ustawLinie(4, "0");
    wejscie.sprzedaz = {wiersz("FV 1/2022", {{19, "1000.00"}, {20, "230.00"}})};
    wejscie.sprzedaz[0].znaki = {{"SW", "1"}, {"MPP", "1"}, {"WSTO_EE", "1"}};
    wejscie.zakupy = {wiersz("Z 1", {{42, "500.00"}, {43, "115.00"}}), wiersz("RR 2", {{40, "100.00"}, {41, "23.00"}})};
    // For a purchase the sprzedaz date becomes DataZakupu and the wystawienie date becomes
    // DataWplywu. The second purchase keeps equal dates, so it must give no DataWplywu.
    wejscie.zakupy[0].sprzedaz = Data(2022, 3, 10);
    wejscie.zakupy[0].wystawienie = Data(2022, 3, 12);
    wejscie.zakupy[1].dokumentZa = "VAT_RR";
    wejscie.zakupy[1].znaki = {{"MPP", "1"}};
    const std::string x = zrob(RodzajFormularza::JpkV7M1);

    EXPECT_NE(x.find("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""), std::string::npos);
    EXPECT_NE(x.find("<tns:OsobaFizyczna>\n      <etd:NIP>5260250274</etd:NIP>"), std::string::npos) << x;
    EXPECT_EQ(element(x, "DataUrodzenia"), "1980-01-01");
    EXPECT_EQ(element(x, "ImiePierwsze"), "Jan");
    EXPECT_NE(x.find("<tns:Email>biuro@example.com</tns:Email>\n    </tns:OsobaFizyczna>"), std::string::npos);
    EXPECT_EQ(element(x, "SW"), "1");
    EXPECT_FALSE(element(x, "WSTO_EE"));  // schema 1 has none
    EXPECT_EQ(ile(x, "<tns:MPP>1</tns:MPP>"), 2u);  // sales flag and purchase flag
    EXPECT_EQ(element(x, "DataZakupu"), "2022-03-10");
    EXPECT_EQ(element(x, "DataWplywu"), "2022-03-12");
    EXPECT_EQ(ile(x, "<tns:DataWplywu>"), 1u);  // equal dates: none
    EXPECT_EQ(element(x, "DokumentZakupu"), "VAT_RR");
    EXPECT_EQ(element(x, "LiczbaWierszyZakupow"), "2");
    // 115.00 + 23.00 from the two purchases.
    EXPECT_EQ(element(x, "PodatekNaliczony"), "138.00");
    EXPECT_EQ(element(x, "P_40"), "100");
    EXPECT_EQ(element(x, "P_41"), "23");
    EXPECT_EQ(element(x, "P_42"), "500");
    EXPECT_EQ(element(x, "P_43"), "115");
    EXPECT_EQ(element(x, "P_48"), "138");
    EXPECT_EQ(element(x, "P_38"), "230");
    // 230 due less 138 deductible leaves 92 to pay.
    EXPECT_EQ(element(x, "P_51"), "92");
    EXPECT_NE(x.find(">VAT-7</tns:KodFormularzaDekl>"), std::string::npos);
    EXPECT_NE(x.find("kodSystemowy=\"VAT-7 (21)\""), std::string::npos);
}

// The runs build on each other through the .zwr files in dane, so their order matters: March is
// run twice, then April reads what March left, and January reads December.
TEST_F(JpkV7, NadwyzkaPrzechodziNaNastepnyMiesiac)
{
    // the Part's 1000.40 / 1000.60: whole złoty first, then the difference
    wejscie.sprzedaz = {wiersz("FV 1", {{19, "4349.57"}, {20, "1000.40"}})};
    wejscie.zakupy = {wiersz("Z 1", {{42, "4350.43"}, {43, "1000.60"}})};
    std::string x = zrob();
    // 1000.40 rounds to 1000 and 1000.60 to 1001, so the excess is 1. Subtracting first would give
    // 0.20, which rounds to 0.
    EXPECT_EQ(element(x, "P_38"), "1000");
    EXPECT_EQ(element(x, "P_48"), "1001");
    EXPECT_EQ(element(x, "P_51"), "0");
    EXPECT_EQ(element(x, "P_53"), "1");
    EXPECT_EQ(element(x, "P_62"), "1");
    EXPECT_EQ(czytaj(dane / "202203.zwr"), "1\r\n");

    // February's 500 comes into March; March's excess into April
    std::ofstream(dane / "202202.zwr", std::ios::binary) << "500\r\n";
    wejscie.sprzedaz = {wiersz("FV 1", {{19, "100.00"}, {20, "23.00"}})};
    wejscie.zakupy = {wiersz("Z 1", {{42, "1000.00"}, {43, "230.00"}})};
    x = zrob();
    EXPECT_EQ(element(x, "P_39"), "500");
    // 500 carried in plus 230 from purchases is 730; less the 23 due, 707 goes on to the next
    // month.
    EXPECT_EQ(element(x, "P_48"), "730");
    EXPECT_EQ(element(x, "P_53"), "707");
    EXPECT_EQ(element(x, "P_62"), "707");
    EXPECT_EQ(czytaj(dane / "202203.zwr"), "707\r\n");  // the stale 1 replaced

    wejscie.ustawLinie(21, "4");
    wejscie.sprzedaz = {wiersz("FV 9", {{19, "10000.00"}, {20, "2300.00"}})};
    // With no purchases, the deduction consists of the carried amount alone.
    wejscie.zakupy.clear();
    for (auto& w : wejscie.sprzedaz) w.wystawienie = w.sprzedaz = Data(2022, 4, 5);
    x = zrob();
    EXPECT_EQ(element(x, "P_39"), "707");
    EXPECT_EQ(element(x, "P_48"), "707");
    // 2300 - 707 = 1593 to pay, so April carries nothing on.
    EXPECT_EQ(element(x, "P_51"), "1593");
    EXPECT_EQ(czytaj(dane / "202204.zwr"), "0\r\n");
    // Reading the previous month's file must not change or remove it, or a repeated run would give
    // another result.
    EXPECT_EQ(czytaj(dane / "202203.zwr"), "707\r\n");

    // January reads the December file of the year before
    wejscie.ustawLinie(21, "1");
    // Written without a line end, which the reader must accept as well.
    std::ofstream(dane / "202112.zwr", std::ios::binary) << "12";
    x = zrob();
    EXPECT_EQ(element(x, "P_39"), "12");
}

// What runs stopped while writing left beside the XML and the carry-over
// goes with the next run, unless a live run holds it or it is fresh.
TEST_F(JpkV7, NastepnyPrzebiegUsuwaPozostawioneObokPlikow)
{
    wejscie.sprzedaz = {wiersz("FV 1", {{19, "100.00"}, {20, "23.00"}})};
    wejscie.zakupy = {wiersz("Z 1", {{42, "1000.00"}, {43, "230.00"}})};
    // Both objects are made before the run and checked after it, one for each file the job writes.
    const PozostawioneObok przyXml(xml), przyPrzeniesieniu(dane / "202203.zwr");
    zrob();
    przyXml.Sprawdz();
    przyPrzeniesieniu.Sprawdz();
    // 230 - 23 = 207, which shows that the clearing did not disturb the carry-over itself.
    EXPECT_EQ(czytaj(dane / "202203.zwr"), "207\r\n");
}

// A bad carry-over file does not stop the job: the XML is written as if nothing were carried, and
// one reason tells the user about it. A success can therefore come with entries in powody.
TEST_F(JpkV7, ZlyPlikPrzeniesieniaDajeZero)
{
    wejscie.sprzedaz = {wiersz("FV 1", {{19, "100.00"}, {20, "23.00"}})};
    // Letters, a negative number, a fraction, an empty file and a number too large for 64 bits.
    for (const char* zly : {"abc", "-5", "12.5", "", "99999999999999999999"}) {
        SCOPED_TRACE(zly);
        std::ofstream(dane / "202202.zwr", std::ios::binary) << zly;
        wejscie.zapisz(dane);
        const WynikZadania w = uruchom(RodzajFormularza::JpkV7M2, dane);
        ASSERT_TRUE(w.zapisany) << powody(w);
        // Exactly one reason, checked with ASSERT because powody[0] is read next.
        ASSERT_EQ(w.powody.size(), 1u);
        EXPECT_NE(w.powody[0].find("Błąd w pliku przeniesienia wartości podatku VAT z poprzedniego miesiąca !!"),
                  std::string::npos);
        EXPECT_NE(w.powody[0].find("202202.zwr"), std::string::npos);
        const std::string x = czytaj(xml);
        // The amount is dropped, so the whole 23 is due.
        EXPECT_FALSE(element(x, "P_39"));
        EXPECT_EQ(element(x, "P_51"), "23");
        EXPECT_EQ(bledySchematu(xml, Formularz(RodzajFormularza::JpkV7M2)), "");
    }
}

// The input has an excess of tax on purchases, which in a monthly form would use the 500 and
// rewrite the March file. Unchanged contents therefore show that the quarterly form neither reads
// nor writes them.
TEST_F(JpkV7, KwartalnyNieDotykaPlikowPrzeniesienia)
{
    std::ofstream(dane / "202202.zwr", std::ios::binary) << "500";
    std::ofstream(dane / "202203.zwr", std::ios::binary) << "77";
    wejscie.sprzedaz = {wiersz("FV 1", {{19, "100.00"}, {20, "23.00"}})};
    wejscie.zakupy = {wiersz("Z 1", {{42, "1000.00"}, {43, "230.00"}})};
    for (auto r : {RodzajFormularza::JpkV7K2, RodzajFormularza::JpkV7K1}) {
        const std::string x = zrob(r);
        EXPECT_EQ(x.find("Deklaracja"), std::string::npos);
        EXPECT_EQ(czytaj(dane / "202203.zwr"), "77");
        EXPECT_EQ(czytaj(dane / "202202.zwr"), "500");
        // A default iterator marks the end, so this says that the folder is not empty.
        EXPECT_EQ(fs::directory_iterator(dane) == fs::directory_iterator(), false);
        size_t zwr = 0;
        // The comparison adds 0 or 1. The count stays at 2 only if the run made no carry-over file
        // for another period.
        for (const auto& p : fs::directory_iterator(dane)) zwr += p.path().extension() == ".zwr";
        EXPECT_EQ(zwr, 2u);
    }
}

TEST_F(JpkV7, PustyMiesiac)
{
    for (auto r : {RodzajFormularza::JpkV7M2, RodzajFormularza::JpkV7K2, RodzajFormularza::JpkV7M1,
                   RodzajFormularza::JpkV7K1}) {
        SCOPED_TRACE(Formularz(r).program);
        // The year has to suit the form: those that start in 2022 get 2022, the older ones 2021.
        wejscie.ustawLinie(22, Formularz(r).rokOd >= 2022 ? "2022" : "2021");
        const std::string x = zrob(r);
        EXPECT_EQ(element(x, "LiczbaWierszySprzedazy"), "0");
        EXPECT_EQ(element(x, "PodatekNalezny"), "0.00");
        EXPECT_EQ(element(x, "PodatekNaliczony"), "0.00");
        // Only forms with a declaration have P fields to check.
        if (Formularz(r).deklaracja) {
            EXPECT_EQ(element(x, "P_38"), "0");
            EXPECT_EQ(element(x, "P_51"), "0");
        }
    }
}

// Each bad input fails with its message; the earlier file stays byte for byte and
// no carry-over file is written.
TEST_F(JpkV7, ZleWejscieZostawiaWczesniejszyPlik)
{
    wejscie.sprzedaz = {wiersz("FV 1/2022", {{19, "100.00"}, {20, "23.00"}})};
    // One good run makes the file that later failures must leave alone. Its carry-over file is
    // removed afterwards, so if one appears in the loop, a failing run wrote it.
    zrob();
    const std::string wczesniej = czytaj(xml);
    fs::remove(dane / "202203.zwr");

    // zmien alters the input before it is saved, and poZapisie alters the files after that. Either
    // may be empty. komunikat is a part of the expected text, not the whole.
    struct Przypadek {
        const char* opis;
        std::function<void(WejscieTestowe&)> zmien;
        std::function<void(const fs::path&)> poZapisie;
        const char* komunikat;
    };
    // Makes a change that sets one line. The captures are by value because the returned function
    // outlives this call; the text pointers refer to literals, which last for the whole program.
    const auto linia = [](int n, const char* t) { return [=](WejscieTestowe& w) { w.ustawLinie(n, t); }; };
    const std::vector<Przypadek> przypadki = {
        {"NIP z literą", linia(2, "526025027X"), {}, "wiersz 2: NIP \"526025027X\" nie składa się z dziesięciu cyfr"},
        {"NIP krótki", linia(2, "52602502"), {}, "wiersz 2"},
        {"NIP od zera", linia(2, "0260250274"), {}, "wiersz 2: NIP \"0260250274\" nie jest prawidłowym numerem NIP"},
        {"e-mail bez @", linia(19, "biuro.example.com"), {}, "wiersz 19: adres e-mail \"biuro.example.com\" nie zawiera znaku \"@\""},
        {"nieznany urząd", linia(24, "9999"), {}, "wiersz 24: kod urzędu skarbowego \"9999\""},
        {"okres przed formularzem", linia(22, "2021"), {}, "wiersz 22: okres 3/2021 nie jest znany formularzowi JPK_V7M (2)"},
        {"rodzaj podatnika", linia(4, "2"), {}, "wiersz 4"},
        {"cel złożenia", linia(20, "3"), {}, "wiersz 20"},
        {"osoba bez daty urodzenia", [](WejscieTestowe& w) { w.ustawLinie(4, "0"); w.ustawLinie(5, "x"); }, {}, "wiersz 5"},
        {"liczba sprzedaży", [](WejscieTestowe& w) {
             w.liniePoZmianie = w.wszystkieLinie();
             (*w.liniePoZmianie)[24] = "2";
         }, {}, "wiersz 25: liczba wierszy sprzedaży 2 nie zgadza się z tabelą"},
        {"zakupy bez wierszy 28-30", [](WejscieTestowe& w) { w.tabelaZakupow = true; w.zakupy = {wiersz("Z 1", {{42, "1"}, {43, "0.23"}})}; w.liniePoZmianie = w.wszystkieLinie(); w.liniePoZmianie->resize(27); },
         {}, "wiersz 28: liczba wierszy zakupów 0 nie zgadza się z tabelą"},
        {"zakupy bez tabeli", [](WejscieTestowe& w) { w.zakupy = {wiersz("Z 1", {{42, "1000.00"}, {43, "230.00"}})}; },
         [](const fs::path& d) { fs::remove(d / "JPKVATZakupy.dbf"); },
         "wiersz 28: liczba wierszy zakupów 1, a brak tabeli"},
        {"brak JPKVAT.txt", {}, [](const fs::path& d) { fs::remove(d / "JPKVAT.txt"); }, "Brak pliku"},
        {"brak tabeli sprzedaży", {}, [](const fs::path& d) { fs::remove(d / "JPKVATSprzed.dbf"); }, "JPKVATSprzed.dbf"},
        {"uszkodzona tabela", {}, [](const fs::path& d) { std::ofstream(d / "JPKVATSprzed.dbf", std::ios::binary) << "nie tabela"; },
         "Nie można otworzyć tabeli"},
        {"pole formularza brak na stronie", [](WejscieTestowe& w) { w.sprzedaz[0].k[37] = "5.00"; }, {},
         "rekord 1, dokument FV 1/2022, pole K_37: formularz JPK_V7M (2) nie ma tego pola w ewidencji sprzedaży"},
        {"zakup z K_48", [](WejscieTestowe& w) { w.zakupy = {wiersz("Z 7", {{48, "5.00"}})}; }, {},
         "JPKVATZakupy.dbf, rekord 1, dokument Z 7, pole K_48"},
        {"brak daty wystawienia", [](WejscieTestowe& w) { w.sprzedaz[0].wystawienie = Data(); }, {},
         "dokument FV 1/2022, pole DATAWYST: brak daty wystawienia"},
        {"data spoza formularza", [](WejscieTestowe& w) { w.sprzedaz[0].sprzedaz = Data(2005, 1, 1); }, {},
         "dokument FV 1/2022, pole DATASPRZ: data 2005-01-01 poza zakresem formularza"},
        {"brak numeru dokumentu", [](WejscieTestowe& w) { w.sprzedaz[0].nr = ""; }, {}, "rekord 1, pole NRDOKUM"},
        {"typ dokumentu", [](WejscieTestowe& w) { w.sprzedaz[0].typ = "XX"; }, {}, "pole TYPDOKUMEN"},
        {"ujemna korekta P_33", [](WejscieTestowe& w) { w.sprzedaz[0].k[33] = "-10.00"; }, {},
         "Deklaracja, pole P_33: kwota -10 ujemna"},
        {"dodatnia korekta P_46", [](WejscieTestowe& w) { w.zakupy = {wiersz("Z 1", {{46, "2100.00"}})}; }, {},
         "Deklaracja, pole P_46: kwota 2100 dodatnia"},
        {"suma poza typem deklaracji", [](WejscieTestowe& w) {
             // 1001 rows of 99999999999 add up to 100099999998999, a number of 15 digits, while
             // 1000 rows would stay at 14. Each row is acceptable by itself; only the
             // declaration's sum is too large.
             w.sprzedaz.assign(1001, wiersz("FV 9", {{19, "99999999999.0000"}}));
         }, {}, "Deklaracja, pole P_19: kwota poza zakresem formularza"},
        {"ścieżka XML nie do zapisu", [](WejscieTestowe& w) { w.ustawLinie(1, "/nie/ma/takiego/katalogu/JPK.xml"); }, {},
         "/nie/ma/takiego/katalogu/JPK.xml"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // Each case starts from a copy of the good input, and zapisz() writes the text file and
        // tables anew, so what one case removed or damaged does not reach the next.
        WejscieTestowe w = wejscie;
        if (p.zmien) p.zmien(w);
        w.zapisz(dane);
        if (p.poZapisie) p.poZapisie(dane);
        const WynikZadania wynik = uruchom(RodzajFormularza::JpkV7M2, dane);
        EXPECT_FALSE(wynik.zapisany);
        EXPECT_EQ(wynik.linia, LiniaNiepowodzenia);
        // Stops before powody[0] is read from an empty list.
        ASSERT_FALSE(wynik.powody.empty());
        // Only the first reason is compared, so the expected message has to come first.
        EXPECT_NE(wynik.powody[0].find(p.komunikat), std::string::npos) << wynik.powody[0];
        EXPECT_EQ(czytaj(xml), wczesniej);
        EXPECT_FALSE(fs::exists(dane / "202203.zwr"));
    }
    // nothing left beside the earlier file
    size_t pliki = 0;
    // A temporary file left by any of the failed runs would raise this count above the one earlier
    // XML.
    for ([[maybe_unused]] const auto& p : fs::directory_iterator(xml.parent_path())) ++pliki;
    EXPECT_EQ(pliki, 1u);
}

// A year the form's schema does not take is refused with the years it takes;
// the last year it takes gives a file the schema accepts.
TEST_F(JpkV7, RokWedlugSchematuFormularza)
{
    // komunikat decides the path: a null pointer means the file must be written and valid, a text
    // means the run must be refused with it.
    struct Przypadek {
        RodzajFormularza r;
        int rok;
        const char* komunikat;  // nullptr: written
    };
    // The years lie on both sides of each limit: 2030 passes and 2031 fails in schema 1, while
    // schema 2 takes 2031 and 2050 but not 2051. So the limit has to come from the form, not from
    // one common constant.
    const Przypadek przypadki[] = {
        {RodzajFormularza::JpkV7M1, 2031, "wiersz 22: okres 3/2031 nie jest znany formularzowi JPK_V7M (1): jego schemat przyjmuje lata 2020-2030."},
        {RodzajFormularza::JpkV7K1, 2031, "wiersz 22: okres 3/2031 nie jest znany formularzowi JPK_V7K (1): jego schemat przyjmuje lata 2020-2030."},
        {RodzajFormularza::JpkV7M1, 2030, nullptr},
        {RodzajFormularza::JpkV7K1, 2030, nullptr},
        {RodzajFormularza::JpkV7M2, 2031, nullptr},
        {RodzajFormularza::JpkV7K2, 2050, nullptr},
        {RodzajFormularza::JpkV7M2, 2051, "wiersz 22: okres 3/2051 nie jest znany formularzowi JPK_V7M (2): jego schemat przyjmuje lata 2022-2050."},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(Formularz(p.r).program) + " " + std::to_string(p.rok));
        // Clears the previous case's output, so that the check for a missing file below means this
        // run wrote none.
        fs::remove(xml);
        wejscie.ustawLinie(22, std::to_string(p.rok));
        if (!p.komunikat) {
            // zrob() also runs the schema check, which confirms that the schema itself accepts the
            // last year.
            zrob(p.r);
            continue;
        }
        wejscie.zapisz(dane);
        const WynikZadania w = uruchom(p.r, dane);
        EXPECT_FALSE(w.zapisany);
        ASSERT_FALSE(w.powody.empty());
        EXPECT_NE(w.powody[0].find(p.komunikat), std::string::npos) << w.powody[0];
        EXPECT_FALSE(fs::exists(xml));
    }
}
