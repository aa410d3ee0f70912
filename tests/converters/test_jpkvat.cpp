// telmari3 (JPK_VAT (3)) and telmari2 (JPK_VAT (2)) run as programs from the
// build's bin folder on inputs made here; every file written is checked with
// xmllint against its schema, and every refusal leaves an earlier file alone.
#include "Formularze.h"
#include "Procesy.h"
#include "TymczasowyKatalog.h"
#include "WejscieTestowe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testy_konwerterow;
using tessavo::konwertery::Formularz;
using tessavo::konwertery::OpisFormularza;
using tessavo::konwertery::RodzajFormularza;

namespace {

// Passes the data folder alone, without a working folder, so these runs are judged by exit code,
// output and XML.
Przebieg uruchom(const std::string& program, const fs::path& katalogDanych)
{
    return uruchomDoKonca(fs::path(TESSAVO_KATALOG_BIN) / program, {katalogDanych.string()});
}

// The tests compare the addresses of these results to tell the forms apart, so Formularz must
// return the same object on each call.
const OpisFormularza& vat3() { return Formularz(RodzajFormularza::JpkVat3); }
const OpisFormularza& vat2() { return Formularz(RodzajFormularza::JpkVat2); }

// A taxpayer for January 2019 (a JPK_VAT month).
WejscieTestowe wejscie(const fs::path& xml)
{
    WejscieTestowe w = WejscieTestowe::domyslne(xml);
    w.ustawLinie(20, "0");
    w.ustawLinie(21, "1");
    w.ustawLinie(22, "2019");
    return w;
}

// The issue and sale dates differ by a day, so a test can tell if the two were swapped. The map is
// keyed by the number of the K field and holds amounts as text.
WierszTestowy wiersz(const std::string& nr, std::map<int, std::string> k)
{
    WierszTestowy w;
    w.nr = nr;
    w.wystawienie = {2019, 1, 15};
    w.sprzedaz = {2019, 1, 14};
    w.k = std::move(k);
    return w;
}

// The XML of one record element, from its opening tag to its closing one.
std::string rekord(const std::string& xml, const std::string& nazwa, int ktory)
{
    // ktory counts from 0. The opening tag is matched without its closing bracket, so a tag with
    // attributes is found too, but so is a longer name that begins the same way. Pass the full
    // element name.
    size_t p = 0;
    for (int i = 0; i <= ktory; ++i) {
        p = xml.find("<" + nazwa, i == 0 ? 0 : p + 1);
        // Too few records give an empty text, so a search for an expected element fails plainly
        // instead of reading another record.
        if (p == std::string::npos) return {};
    }
    const auto k = xml.find("</" + nazwa + ">", p);
    return xml.substr(p, k - p);
}

class JpkVat : public ::testing::Test {
protected:
    // Must come before dane and xml, whose initialisers use it; reordering the members would build
    // paths from a folder not yet created.
    TymczasowyKatalog tmp;
    fs::path dane = tmp / "Dane";
    fs::path xml = tmp / "JPKVAT012019.xml";

    // Runs the program, expects a written file that the form's schema takes.
    std::string udany(const std::string& program, const OpisFormularza& f, const WejscieTestowe& w)
    {
        // Neither clears the XML beforehand nor removes it afterwards. A test that calls this for
        // a second program has to delete the file itself, or an old one could pass for new.
        w.zapisz(dane);
        const Przebieg p = uruchom(program, dane);
        EXPECT_EQ(p.kod, 0) << p.wyjscie;
        EXPECT_NE(p.wyjscie.find("Tworzenie pliku JPK VAT zakończone."), std::string::npos) << p.wyjscie;
        EXPECT_EQ(bledySchematu(xml, f), "");
        return czytaj(xml);
    }
};

TEST_F(JpkVat, EmptyMonthWritesHeaderAndSubjectOnly)
{
    for (const auto* f : {&vat3(), &vat2()}) {
        WejscieTestowe w = wejscie(xml);
        // The one line that cannot be shared by both forms: JPK_VAT (2) takes no purpose 0.
        w.ustawLinie(20, f == &vat3() ? "0" : "1");
        const std::string x = udany(std::string(f->program), *f, w);
        EXPECT_EQ(x.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << x;
        EXPECT_EQ(x.find("xmlns=\"\""), std::string::npos);
        EXPECT_EQ(element(x, "DataOd"), "2019-01-01");
        EXPECT_EQ(element(x, "DataDo"), "2019-01-31");
        // These names are searched without brackets, so an opening or a closing tag alone is
        // enough to fail. "Zakup" covers rows and control element together.
        EXPECT_EQ(ile(x, "SprzedazWiersz"), 0u) << x;
        EXPECT_EQ(ile(x, "SprzedazCtrl"), 0u) << x;
        EXPECT_EQ(ile(x, "Zakup"), 0u) << x;
        if (f == &vat3()) {
            // The bracket right after the address shows that the root element carries this default
            // namespace and nothing more.
            EXPECT_NE(x.find("<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\">"), std::string::npos) << x;
            EXPECT_NE(x.find("<KodFormularza kodSystemowy=\"JPK_VAT (3)\" wersjaSchemy=\"1-1\">JPK_VAT<"),
                      std::string::npos);
            EXPECT_EQ(element(x, "NazwaSystemu"), "Tessavo Velmora");
            EXPECT_EQ(element(x, "NIP"), "5260250274");
            EXPECT_EQ(element(x, "PelnaNazwa"), "Firma Testowa Sp. z o.o.");
        } else {
            EXPECT_NE(x.find("<KodFormularza kodSystemowy=\"JPK_VAT (2)\" wersjaSchemy=\"1-0\">JPK_VAT<"),
                      std::string::npos);
            EXPECT_EQ(element(x, "DomyslnyKodWaluty"), "PLN");
            EXPECT_EQ(element(x, "KodUrzedu"), "1471");
            // REGON carries the etd prefix while the address parts below have none, so one prefix
            // for the whole subject section would be wrong.
            EXPECT_NE(x.find("<etd:REGON>012345678</etd:REGON>"), std::string::npos) << x;
            // the address parts stay in the form's own namespace
            EXPECT_NE(x.find("<KodKraju>PL</KodKraju>"), std::string::npos) << x;
            EXPECT_NE(x.find("<Ulica>Żółta</Ulica>"), std::string::npos) << x;
            EXPECT_NE(x.find("<NrLokalu>2</NrLokalu>"), std::string::npos) << x;
        }
        // Without this the second program could write nothing and still pass on the first one's
        // file.
        fs::remove(xml);
    }
}

// Three sales documents, sums worked out by hand:
// PodatekNalezny = K_20 23.00 + K_18 0.00 + K_16 0.50 + K_20 (-2.30) - K_38 1.00 = 20.20.
TEST_F(JpkVat, SalesRowsPairsRoundingAndControlSum)
{
    WejscieTestowe w = wejscie(xml);
    // K_45 belongs to purchases and is planted here to show that it is left out. K_17 in the next
    // document has no partner, so K_18 must be written as 0.00.
    w.sprzedaz = {wiersz("FV 1/2019", {{19, "100.00"}, {20, "23.00"}, {13, "50.00"}, {45, "7.00"}}),
                  wiersz("FV 2/2019", {{17, "200.00"}, {15, "10.0040"}, {16, "0.4950"}}),
                  wiersz("FV 3/2019", {{19, "-10.00"}, {20, "-2.30"}, {38, "1.00"}})};
    // A missing name and an address of blanks must both come out as BRAK, since the record still
    // needs the two elements.
    w.sprzedaz[1].nazwa = "";
    w.sprzedaz[1].adres = "  ";
    // Written in small letters on purpose: the file must hold DE123456789.
    w.sprzedaz[1].nrNab = "de123456789";
    // An empty sale date leaves the element out; it does not repeat the issue date.
    w.sprzedaz[2].sprzedaz = {};
    for (const auto* f : {&vat3(), &vat2()}) {
        w.ustawLinie(20, "1");
        const std::string x = udany(std::string(f->program), *f, w);
        EXPECT_EQ(ile(x, "</SprzedazWiersz>"), 3u);
        const std::string r1 = rekord(x, "SprzedazWiersz", 0);
        EXPECT_NE(r1.find("<LpSprzedazy>1</LpSprzedazy>"), std::string::npos) << r1;
        EXPECT_NE(r1.find("<DowodSprzedazy>FV 1/2019</DowodSprzedazy>"), std::string::npos);
        EXPECT_NE(r1.find("<DataWystawienia>2019-01-15</DataWystawienia>"), std::string::npos);
        EXPECT_NE(r1.find("<DataSprzedazy>2019-01-14</DataSprzedazy>"), std::string::npos);
        EXPECT_NE(r1.find("<K_13>50.00</K_13>"), std::string::npos);
        EXPECT_NE(r1.find("<K_19>100.00</K_19>\n    <K_20>23.00</K_20>"), std::string::npos) << r1;
        EXPECT_EQ(r1.find("K_45"), std::string::npos) << "a purchase field stays out of a sales record";
        // The attribute typ="G" is expected in JPK_VAT (2) and forbidden in JPK_VAT (3); comparing
        // the two conditions checks both in one line.
        EXPECT_EQ(r1.find("typ=\"G\"") != std::string::npos, f == &vat2());
        const std::string r2 = rekord(x, "SprzedazWiersz", 1);
        EXPECT_NE(r2.find("<NrKontrahenta>DE123456789</NrKontrahenta>"), std::string::npos) << r2;
        EXPECT_NE(r2.find("<NazwaKontrahenta>BRAK</NazwaKontrahenta>"), std::string::npos);
        EXPECT_NE(r2.find("<AdresKontrahenta>BRAK</AdresKontrahenta>"), std::string::npos);
        // Amounts are rounded to two places: 10.0040 gives 10.00 and 0.4950 gives 0.50. The line
        // break and indent in the pattern also fix that the pair stands together and in order.
        EXPECT_NE(r2.find("<K_15>10.00</K_15>\n    <K_16>0.50</K_16>"), std::string::npos) << r2;
        EXPECT_NE(r2.find("<K_17>200.00</K_17>\n    <K_18>0.00</K_18>"), std::string::npos) << r2;
        const std::string r3 = rekord(x, "SprzedazWiersz", 2);
        EXPECT_EQ(r3.find("DataSprzedazy"), std::string::npos) << r3;
        EXPECT_NE(r3.find("<K_20>-2.30</K_20>"), std::string::npos);
        EXPECT_NE(r3.find("<K_38>1.00</K_38>"), std::string::npos);
        EXPECT_EQ(element(x, "LiczbaWierszySprzedazy"), "3");
        EXPECT_EQ(element(x, "PodatekNalezny"), "20.20");
        fs::remove(xml);
    }
}

// The whole part of -0.50 is zero and has no sign of its own, so code that prints whole part and
// fraction separately would lose the minus.
TEST_F(JpkVat, NegativeSalesTaxUnderOneZloty)
{
    WejscieTestowe w = wejscie(xml);
    w.sprzedaz = {wiersz("KOR 1/2019", {{19, "-2.17"}, {20, "-0.50"}})};
    const std::string x = udany("telmari3", vat3(), w);
    EXPECT_EQ(element(x, "PodatekNalezny"), "-0.50");
}

// Purchases: PodatekNaliczony = K_46 2.30 + K_44 230.00 + K_47 (-5.00) = 227.30.
TEST_F(JpkVat, PurchasesInThreeLeftOutAndNamedInTwo)
{
    // One input serves both programs: telmari3 has to write the purchases, and telmari2 has to
    // leave them out and say which ones.
    WejscieTestowe w = wejscie(xml);
    w.sprzedaz = {wiersz("FV 1/2019", {{19, "100.00"}, {20, "23.00"}})};
    w.zakupy = {wiersz("RR 1/2019", {{45, "10.00"}, {46, "2.30"}}),
                wiersz("RR 2/2019", {{43, "1000.00"}, {44, "230.00"}, {47, "-5.00"}, {19, "3.00"}})};
    w.zakupy[0].wystawienie = {2019, 1, 10};
    w.zakupy[0].sprzedaz = {2019, 1, 12};
    // Without a sale date the purchase has no DataWplywu.
    w.zakupy[1].sprzedaz = {};

    const std::string x = udany("telmari3", vat3(), w);
    EXPECT_EQ(ile(x, "</ZakupWiersz>"), 2u);
    const std::string z1 = rekord(x, "ZakupWiersz", 0);
    EXPECT_NE(z1.find("<LpZakupu>1</LpZakupu>"), std::string::npos) << z1;
    EXPECT_NE(z1.find("<DowodZakupu>RR 1/2019</DowodZakupu>"), std::string::npos);
    // the issue date is DataZakupu, the sale date DataWplywu
    EXPECT_NE(z1.find("<DataZakupu>2019-01-10</DataZakupu>\n    <DataWplywu>2019-01-12</DataWplywu>"),
              std::string::npos) << z1;
    EXPECT_NE(z1.find("<K_45>10.00</K_45>\n    <K_46>2.30</K_46>"), std::string::npos);
    const std::string z2 = rekord(x, "ZakupWiersz", 1);
    EXPECT_EQ(z2.find("DataWplywu"), std::string::npos) << z2;
    EXPECT_EQ(z2.find("K_19"), std::string::npos) << "a sales field stays out of a purchase record";
    EXPECT_EQ(element(x, "LiczbaWierszyZakupow"), "2");
    EXPECT_EQ(element(x, "PodatekNaliczony"), "227.30");
    EXPECT_EQ(element(x, "PodatekNalezny"), "23.00");
    fs::remove(xml);

    w.ustawLinie(20, "1");
    w.zapisz(dane);
    // Run directly and not through udany(), because the program's output is needed: it must name
    // both purchases that were left out.
    const Przebieg p = uruchom("telmari2", dane);
    EXPECT_EQ(p.kod, 0) << p.wyjscie;
    EXPECT_EQ(bledySchematu(xml, vat2()), "");
    const std::string x2 = czytaj(xml);
    EXPECT_EQ(ile(x2, "Zakup"), 0u) << x2;
    EXPECT_EQ(ile(x2, "</SprzedazWiersz>"), 1u);
    EXPECT_NE(p.wyjscie.find("\"RR 1/2019\""), std::string::npos) << p.wyjscie;
    EXPECT_NE(p.wyjscie.find("\"RR 2/2019\""), std::string::npos) << p.wyjscie;

    // the purchase table is no input of JPK_VAT (2): a damaged one is only told
    fs::resize_file(dane / "JPKVATZakupy.dbf", 40);
    fs::remove(xml);
    const Przebieg p2 = uruchom("telmari2", dane);
    EXPECT_EQ(p2.kod, 0) << p2.wyjscie;
    EXPECT_NE(p2.wyjscie.find("Pominięto zakupy: "), std::string::npos) << p2.wyjscie;
    EXPECT_EQ(bledySchematu(xml, vat2()), "");
}

TEST_F(JpkVat, PurchaseTableWithoutRowsWritesNoPurchaseSection)
{
    WejscieTestowe w = wejscie(xml);
    // Asks for a purchase table although no purchases were added, so the program meets an existing
    // file with no rows. Neither rows nor a control element may follow from it.
    w.tabelaZakupow = true;
    const std::string x = udany("telmari3", vat3(), w);
    EXPECT_EQ(ile(x, "Zakup"), 0u) << x;
}

TEST_F(JpkVat, NaturalPersonBlankRegonAndFlat)
{
    WejscieTestowe w = wejscie(xml);
    w.ustawLinie(4, "0");
    w.ustawLinie(8, "Jan Kowalski Usługi");
    w.ustawLinie(3, "");
    w.ustawLinie(15, "");
    w.ustawLinie(9, "pl");
    w.sprzedaz = {wiersz("1/2019", {{19, "10.00"}, {20, "2.30"}})};
    const std::string x3 = udany("telmari3", vat3(), w);
    EXPECT_EQ(element(x3, "PelnaNazwa"), "Jan Kowalski Usługi");
    fs::remove(xml);
    // Purpose 2 is accepted by JPK_VAT (2) and must reach CelZlozenia unchanged.
    w.ustawLinie(20, "2");
    const std::string x2 = udany("telmari2", vat2(), w);
    EXPECT_EQ(x2.find("REGON"), std::string::npos) << x2;
    EXPECT_EQ(x2.find("NrLokalu"), std::string::npos) << x2;
    EXPECT_NE(x2.find("<KodKraju>PL</KodKraju>"), std::string::npos) << x2;
    EXPECT_EQ(element(x2, "CelZlozenia"), "2");
}

// Refusals: each names the file and line, or the document and field; the
// file written before stays byte for byte, and no temporary file is left.
struct ZlyPrzypadek {
    const char* opis;
    const char* program;
    // Works on the model before it is written, whereas poZapisie works on the finished files.
    // Damage that the model cannot express, such as a cut table, belongs in the latter.
    std::function<void(WejscieTestowe&)> zmien;
    // May be left empty; the loop tests it first, since calling an empty std::function throws.
    std::function<void(const fs::path&)> poZapisie;  // spoils the written files
    std::vector<std::string> komunikat;              // parts of the message
};

TEST_F(JpkVat, BadInputsAreRefusedWithTheirMessage)
{
    using W = WejscieTestowe;
    // The inner function captures the line number and text by value, because it is called long
    // after linia has returned.
    auto linia = [](int n, std::string t) { return [n, t](W& w) { w.ustawLinie(n, t); }; };
    auto nic = [](W&) {};
    const std::vector<ZlyPrzypadek> przypadki = {
        {"no header text", "telmari3", nic, [](const fs::path& d) { fs::remove(d / "JPKVAT.txt"); },
         {"Brak pliku", "JPKVAT.txt"}},
        {"no sales table", "telmari2", nic, [](const fs::path& d) { fs::remove(d / "JPKVATSprzed.dbf"); },
         {"Brak pliku", "JPKVATSprzed.dbf"}},
        {"damaged sales table", "telmari3", nic,
         [](const fs::path& d) { fs::resize_file(d / "JPKVATSprzed.dbf", 40); }, {"JPKVATSprzed.dbf"}},
        {"short header text", "telmari3", nic,
         [](const fs::path& d) { std::ofstream(d / "JPKVAT.txt", std::ios::binary) << "a\r\nb\r\n"; },
         {"JPKVAT.txt", "oczekiwano 27 albo 30"}},
        {"NIP of nine digits", "telmari3", linia(2, "526025027"), {}, {"JPKVAT.txt, wiersz 2", "dziesięciu cyfr"}},
        {"NIP the form refuses", "telmari2", linia(2, "0260250274"), {}, {"wiersz 2", "0260250274"}},
        {"taxpayer kind 2", "telmari3", linia(4, "2"), {}, {"wiersz 4", "\"2\""}},
        {"no full name", "telmari3", linia(8, "  "), {}, {"wiersz 8"}},
        {"month 13", "telmari3", linia(21, "13"), {}, {"wiersz 21"}},
        {"VAT (3) before July 2016", "telmari3", [](W& w) { w.ustawLinie(22, "2016"); w.ustawLinie(21, "6"); },
         {}, {"wiersz 21", "06.2016"}},
        {"VAT (3) in 2030", "telmari3", linia(22, "2030"), {}, {"wiersz 22", "01.2030"}},
        {"purpose beyond VAT (3)", "telmari3", linia(20, "1000"), {}, {"wiersz 20", "1000"}},
        {"purpose beyond any integer", "telmari3", linia(20, "99999999999999"), {}, {"wiersz 20"}},
        {"purpose 0 in VAT (2)", "telmari2", linia(20, "0"), {}, {"wiersz 20", "JPK_VAT (2)"}},
        {"office unknown to VAT (2)", "telmari2", [](W& w) { w.ustawLinie(20, "1"); w.ustawLinie(24, "9999"); },
         {}, {"wiersz 24", "9999"}},
        {"country unknown to VAT (2)", "telmari2", [](W& w) { w.ustawLinie(20, "1"); w.ustawLinie(9, "XI"); },
         {}, {"wiersz 9", "XI"}},
        {"no town in VAT (2)", "telmari2", [](W& w) { w.ustawLinie(20, "1"); w.ustawLinie(16, ""); }, {},
         {"wiersz 16"}},
        {"currency unknown to VAT (2)", "telmari2", [](W& w) { w.ustawLinie(20, "1"); w.ustawLinie(23, "ZZZ"); },
         {}, {"wiersz 23", "ZZZ"}},
        {"REGON of 8 digits in VAT (2)", "telmari2",
         [](W& w) { w.ustawLinie(20, "1"); w.ustawLinie(3, "12345678"); }, {}, {"wiersz 3", "12345678"}},
        {"sales count disagrees", "telmari3", nic,
         [](const fs::path& d) {
             // The model always writes counts that fit the tables, so the disagreement is made in
             // the finished text.
             auto t = czytaj(d / "JPKVAT.txt");
             const auto p = t.find("\r\n1\r\n23\r\n00\r\n");  // lines 25-27
             ASSERT_NE(p, std::string::npos);
             t.replace(p, 5, "\r\n2\r\n");
             std::ofstream(d / "JPKVAT.txt", std::ios::binary) << t;
         },
         {"wiersz 25", "JPKVATSprzed.dbf"}},
        {"purchase rows without their count", "telmari3", nic,
         [](const fs::path& d) { fs::copy_file(d / "JPKVATSprzed.dbf", d / "JPKVATZakupy.dbf"); },
         {"wiersz 28", "JPKVATZakupy.dbf"}},
        {"no issue date", "telmari3", [](W& w) { w.sprzedaz[0].wystawienie = {}; }, {},
         {"\"FV 1/2019\"", "rekord 1", "DATAWYST"}},
        {"issue date beyond VAT (3)", "telmari3", [](W& w) { w.sprzedaz[0].wystawienie = {2030, 1, 2}; }, {},
         {"\"FV 1/2019\"", "DATAWYST", "2030-01-02"}},
        {"no document number", "telmari3", [](W& w) { w.sprzedaz[0].nr = ""; }, {},
         {"Dokument bez numeru", "rekord 1", "NRDOKUM"}},
        {"purchase field VAT (3) lacks", "telmari3",
         [](W& w) { w.zakupy = {wiersz("RR 9/2019", {{40, "5.00"}, {41, "1.15"}})}; }, {},
         {"\"RR 9/2019\"", "K_40"}},
        {"amount beyond the money type", "telmari3", nic,
         [](const fs::path& d) {
             // a K field with six decimals, as another program might write it
             auto uklad = tessavo::xbase::ukladJPKVATSprzed();
             // The K_19 column is widened to six decimals so that 1.123456 is stored in full. The
             // program then has to refuse it by naming record, document and field instead of
             // rounding it quietly.
             for (auto& p : uklad)
                 if (p.nazwa == "K_19") p = {"K_19", 'N', 20, 6};
             using namespace tessavo::xbase;
             Tabela::utworz(d / "JPKVATSprzed.dbf", uklad, true);
             Tabela t = Tabela::otworzPlik(d / "JPKVATSprzed.dbf", Tryb::Wylaczny);
             t.dopisz();
             t.ustawTekst("NRDOKUM", "FV 7/2019");
             t.ustawDate("DATAWYST", {2019, 1, 15});
             t.ustawLiczbe("K_19", 1.123456);
             // The record is committed, and the table object goes out of scope with this function,
             // before the converter opens the file.
             t.zatwierdz();
         },
         {"JPKVATSprzed.dbf", "rekord 1", "FV 7/2019", "K_19"}},
        {"XML folder missing", "telmari3", [](W& w) { w.ustawLinie(1, "/nonexistent-h5/x/JPK.xml"); }, {},
         {"/nonexistent-h5/x/JPK.xml"}},
    };

    const std::string stary = "<?xml version=\"1.0\"?><earlier/>\n";
    for (const auto& z : przypadki) {
        SCOPED_TRACE(z.opis);
        // Earlier cases delete, cut or add tables, so the folder is removed to keep their damage
        // out of the next case.
        fs::remove_all(dane);
        WejscieTestowe w = wejscie(xml);
        w.sprzedaz = {wiersz("FV 1/2019", {{19, "100.00"}, {20, "23.00"}})};
        z.zmien(w);
        w.zapisz(dane);
        if (z.poZapisie) z.poZapisie(dane);
        // Written last, directly before the run, so the comparison afterwards covers just what the
        // program did.
        std::ofstream(xml, std::ios::binary) << stary;

        const Przebieg p = uruchom(z.program, dane);
        EXPECT_EQ(p.kod, 1) << p.wyjscie;
        EXPECT_NE(p.wyjscie.find("Tworzenie pliku JPK VAT zakończone niepowodzeniem."), std::string::npos)
            << p.wyjscie;
        for (const auto& k : z.komunikat) EXPECT_NE(p.wyjscie.find(k), std::string::npos) << k << "\n" << p.wyjscie;
        EXPECT_EQ(czytaj(xml), stary);
        // Dane is a folder and is not counted, so the one regular file allowed is the XML itself.
        // A temporary file under whatever name would make it two.
        size_t plikow = 0;
        for (const auto& e : fs::directory_iterator(tmp.sciezka())) plikow += e.is_regular_file();
        EXPECT_EQ(plikow, 1u) << "a temporary file was left beside the XML";
    }
}

TEST_F(JpkVat, EveryDocumentTheFormCannotCarryIsNamed)
{
    WejscieTestowe w = wejscie(xml);
    w.sprzedaz = {wiersz("FV 1/2019", {{19, "1.00"}, {20, "0.23"}}), wiersz("FV 2/2019", {}),
                  wiersz("FV 3/2019", {})};
    // One document has no issue date and the other has one too early for the form. Both must be
    // named, and the good document must not be, so that the user sees what to correct in one go.
    w.sprzedaz[1].wystawienie = {};
    w.sprzedaz[2].wystawienie = {2005, 12, 31};
    w.zapisz(dane);
    const Przebieg p = uruchom("telmari3", dane);
    EXPECT_EQ(p.kod, 1);
    EXPECT_NE(p.wyjscie.find("\"FV 2/2019\""), std::string::npos) << p.wyjscie;
    EXPECT_NE(p.wyjscie.find("\"FV 3/2019\""), std::string::npos) << p.wyjscie;
    EXPECT_EQ(p.wyjscie.find("\"FV 1/2019\""), std::string::npos) << p.wyjscie;
    // No earlier file was put there this time, so a refused run must not leave one either.
    EXPECT_FALSE(fs::exists(xml));
}

// A run killed at any moment leaves the earlier file or the whole new one.
TEST_F(JpkVat, KilledRunLeavesEarlierFileOrWholeNewOne)
{
    WejscieTestowe w = wejscie(xml);
    // Many records stretch the run, which gives the kills below a chance to fall while it is still
    // reading or writing.
    for (int i = 0; i < 3000; ++i)
        w.sprzedaz.push_back(wiersz("FV " + std::to_string(i) + "/2019", {{19, "100.00"}, {20, "23.00"}}));
    w.zapisz(dane);
    const std::string stary = "<?xml version=\"1.0\"?><earlier/>\n";
    const fs::path exe = fs::path(TESSAVO_KATALOG_BIN) / "telmari3";
    int stare = 0, nowe = 0;
    // Milliseconds from start to kill. The steps are spread widely because the moment at which the
    // file is replaced depends on the machine.
    for (int opoznienie : {20, 60, 120, 200, 300, 450, 700, 1000, 1500, 2500}) {
        SCOPED_TRACE(opoznienie);
        std::ofstream(xml, std::ios::binary) << stary;
        // Kept in a named variable because argv holds a bare pointer into it, which must stay
        // valid until posix_spawn has returned.
        const std::string katalog = dane.string();
        char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(katalog.c_str()),
                        const_cast<char*>("--zakoncz"), nullptr};
        pid_t pid = 0;
        posix_spawn_file_actions_t akcje;
        posix_spawn_file_actions_init(&akcje);
        posix_spawn_file_actions_addopen(&akcje, 2, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &akcje, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&akcje);
        std::this_thread::sleep_for(std::chrono::milliseconds(opoznienie));
        ::kill(pid, SIGKILL);
        // Until it is waited for, a finished child keeps its process number, so the kill cannot
        // hit another process. Waiting also makes sure that the child is gone before the XML is
        // read and before the next round overwrites it.
        int stan = 0;
        ::waitpid(pid, &stan, 0);
        const std::string x = czytaj(xml);
        if (x == stary) {
            ++stare;
        } else {
            // Anything other than the old bytes has to be a complete file: valid against the
            // schema and holding all 3000 records. A partly written one fails here.
            ++nowe;
            EXPECT_EQ(bledySchematu(xml, vat3()), "");
            EXPECT_EQ(ile(x, "</SprzedazWiersz>"), 3000u);
        }
    }
    // At least one kill must have come before the replacement, or nothing was interrupted. The
    // number of new files is not checked, since a slow machine may not finish within the longest
    // delay.
    EXPECT_GT(stare, 0);
}

// Random months (fixed seed): values, signs, codes, gaps and huge amounts give
// either a file the schema takes, with control sums of the records written, or
// a refusal that names a document.
TEST_F(JpkVat, RandomMonthsGiveValidFileOrNamedDocument)
{
    // The generator gives the same numbers everywhere, but the standard does not fix how
    // uniform_int_distribution uses them, so the months may differ between standard libraries.
    std::mt19937 los(20190131);
    // Both ends are included: zakres(0, 9) has ten outcomes, so a test for 0 is true about once in
    // ten.
    auto zakres = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(los); };
    auto kwotaLosowa = [&]() -> std::string {
        // About one amount in ten is huge, from 1111111111 to 9999999999 before the sign; the
        // others stay within 100000.
        const int rodzaj = zakres(0, 9);
        // the input's money fields hold ten whole digits
        long long cale = rodzaj == 0 ? 9'999'999'999LL / zakres(1, 9) : zakres(0, 100000);
        if (zakres(0, 3) == 0) cale = -cale;
        // Starting the fraction at 1000 gives four digits without padding. Most values therefore
        // need rounding to two places when written.
        return std::to_string(cale) + "." + std::to_string(zakres(1000, 9999));
    };
    int udane = 0, odrzucone = 0;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE("month " + std::to_string(i));
        fs::remove_all(dane);
        // Removed each round, so that a file found after a refusal can only come from that run.
        fs::remove(xml);
        const OpisFormularza& f = i % 2 ? vat2() : vat3();
        WejscieTestowe w = wejscie(xml);
        w.ustawLinie(20, "1");
        auto wiersze = [&](int ile, int od, int doK) {
            std::vector<WierszTestowy> v;
            for (int r = 0; r < ile; ++r) {
                std::map<int, std::string> k;
                // Up to four draws into a map: a field drawn twice keeps the later amount, so a
                // record may have fewer fields, or none.
                for (int n = zakres(0, 4); n > 0; --n) k[zakres(od, doK)] = kwotaLosowa();
                WierszTestowy t = wiersz("D " + std::to_string(i) + "/" + std::to_string(r), k);
                // A missing issue date makes the month one to be refused. The random date two
                // lines down is set later and may fill the gap again, so the order of these lines
                // affects the mix.
                if (zakres(0, 7) == 0) t.wystawienie = {};
                if (zakres(0, 5) == 0) t.sprzedaz = {};
                if (zakres(0, 9) == 0) t.wystawienie = {zakres(2000, 2032), zakres(1, 12), zakres(1, 28)};
                if (zakres(0, 5) == 0) t.nazwa = "";
                if (zakres(0, 5) == 0) t.nrNab = "";
                v.push_back(t);
            }
            return v;
        };
        // Sales and purchases draw from the same field numbers, so each may receive fields that
        // belong to the other.
        w.sprzedaz = wiersze(zakres(0, 5), 10, 50);
        w.zakupy = wiersze(zakres(0, 3), 10, 50);
        w.zapisz(dane);
        const Przebieg p = uruchom(std::string(f.program), dane);
        if (p.kod == 0) {
            ++udane;
            EXPECT_EQ(bledySchematu(xml, f), "") << p.wyjscie;
            // the control sum is the form's formula over the values written
            const std::string x = czytaj(xml);
            // Added up from the values read back from the XML, so rounding has already happened:
            // the control sum must agree with the written records and not with the raw input.
            tessavo::Money suma;
            for (int r = 0; r < static_cast<int>(w.sprzedaz.size()); ++r) {
                const std::string rek = rekord(x, "SprzedazWiersz", r);
                // Fields added to the output tax; 38 and 39 are subtracted in the loop below. A
                // field that the record lacks contributes nothing.
                for (int n : {16, 18, 20, 24, 26, 28, 30, 33, 35, 36, 37})
                    if (auto v = element(rek, "K_" + std::to_string(n))) suma += kwota(*v);
                for (int n : {38, 39})
                    if (auto v = element(rek, "K_" + std::to_string(n))) suma -= kwota(*v);
            }
            // A month without sales has no control element to compare with.
            if (!w.sprzedaz.empty()) {
                EXPECT_EQ(element(x, "PodatekNalezny"), suma.zwykly(2, '.'));
            }
        } else {
            ++odrzucone;
            EXPECT_EQ(p.kod, 1) << p.wyjscie;
            EXPECT_NE(p.wyjscie.find("Dokument "), std::string::npos) << p.wyjscie;
            EXPECT_FALSE(fs::exists(xml));
        }
    }
    // Both counts must be above zero, or the test would have covered one outcome only. After a
    // change of seed, range or odds, this shows whether the mix still reaches both.
    EXPECT_GT(udane, 0);
    EXPECT_GT(odrzucone, 0);
}

}  // namespace
