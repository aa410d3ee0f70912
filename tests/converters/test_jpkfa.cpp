// qorvex4 (JPK_FA (4)) and Qorvex (JPK_FA (3)) run as programs from the
// build's bin folder on inputs made here: every file written is checked with
// xmllint against its schema; every refusal names its cause, leaves no file
// or temporary and keeps an earlier file byte for byte.
#include "Formularze.h"
#include "JpkFa.h"
#include "Procesy.h"
#include "TymczasowyKatalog.h"
#include "WejscieFa.h"
#include "WejscieTestowe.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>

using namespace testy_konwerterow;
using tessavo::konwertery::Formularz;
using tessavo::konwertery::IloscXml;
using tessavo::konwertery::LogicznyNaTekst;
using tessavo::konwertery::OpisFormularza;
using tessavo::konwertery::RodzajFormularza;

namespace {

// The argument list goes through unchanged, so a test chooses the shape of the call: no folder at
// all, the data folder alone, or the data folder followed by a working folder.
Przebieg uruchom(const std::string& program, const std::vector<std::string>& argumenty)
{
    return uruchomDoKonca(fs::path(TESSAVO_KATALOG_BIN) / program, argumenty);
}

// Ties a program's file name to the form it writes. The tests look up the schema and namespace
// through rodzaj, so a wrong pairing would check a file against the other form.
struct Program {
    const char* nazwa;
    RodzajFormularza rodzaj;
};
const Program Fa4{"qorvex4", RodzajFormularza::JpkFa4};
const Program Fa3{"Qorvex", RodzajFormularza::JpkFa3};

// A directory iterator gives names in no fixed order, so they are sorted before being compared
// with an expected list. Folders and hidden names are listed too, which is how a leftover
// temporary file would show up.
std::vector<std::string> plikiKatalogu(const fs::path& k)
{
    std::vector<std::string> w;
    for (const auto& e : fs::directory_iterator(k)) w.push_back(e.path().filename().string());
    std::sort(w.begin(), w.end());
    return w;
}

// A fresh folder with the model input changed by `zmiana` in "Dane", naming
// "jpk/JPK_FA.xml" (its folder made) as the file to write.
struct Przygotowane {
    // The change is applied to the model in memory before zapisz writes it, so a case can alter
    // header lines, rows or the tables to be written, but cannot spoil the files afterwards.
    explicit Przygotowane(const std::function<void(WejscieFa&)>& zmiana)
        : xml(k.sciezka() / "jpk" / "JPK_FA.xml"), dane(k.sciezka() / "Dane")
    {
        fs::create_directories(xml.parent_path());
        WejscieFa w = WejscieFa::domyslne(xml);
        zmiana(w);
        w.zapisz(dane);
    }
    // Must stay declared before xml and dane: members are initialised in declaration order, and
    // both paths are built from k.sciezka().
    TymczasowyKatalog k;
    fs::path xml, dane;
};

// ---- Carried cases ------------------------------------------------------------------------

struct PrzypadekPoprawny {
    // The cases fill these fields by position, so a field added or moved here shifts the meaning
    // of each brace list in przypadkiPoprawne().
    const char* nazwa;
    // Called once per program, each time on a new model, so it must give the same change when run
    // twice.
    std::function<void(WejscieFa&)> zmiana;
    // Texts the file holds / must not hold, per form ("" = both forms alike).
    std::vector<std::string> sa;
    // Looked for as plain substrings of the whole XML, so a text listed here must not occur in
    // another element that belongs there.
    std::vector<std::string> nieMa;
    // The order is easy to mistake: in the group 5 case the third list expects P_14_5 in FA (4)
    // and the sixth forbids it in FA (3).
    std::vector<std::string> saFa4, saFa3, nieMaFa4, nieMaFa3;
    std::vector<std::string> uwagi;  // in the program's output (the elements left out)
};

// Built anew on each call: once to count the cases when the suite is registered, then again in
// each test to pick one by index. The list must therefore have the same length and order every
// time.
std::vector<PrzypadekPoprawny> przypadkiPoprawne()
{
    return {
        {"podstawowy", [](WejscieFa&) {},
         {"<RodzajFaktury>VAT</RodzajFaktury>", "<P_8B>1.5</P_8B>", "<P_22>false</P_22>", "<P_12>23</P_12>",
          "<P_3A>Nabywca Sp. z o.o.</P_3A>", "<P_7>Usługa</P_7>", "<WartoscFaktur>123.00</WartoscFaktur>",
          "<LiczbaFaktur>1</LiczbaFaktur>", "<WartoscWierszyFaktur>100.00</WartoscWierszyFaktur>",
          "<DataOd>2022-04-01</DataOd>", "<DataDo>2022-04-30</DataDo>", "<CelZlozenia>1</CelZlozenia>",
          "xsi:schemaLocation=\""},
         {"RodzajRidoziz", "<P_10>", "<P_22A>", "xmlns=\"\"", "<P_5A>", "<etd:NrLokalu>", "<OkresFaKorygowanej>"},
         {"<NIP>5260250274</NIP>", "https://www.gov.pl/attachment/aaa27be2-3663-46cd-bf53-f8925f0170b3"},
         {"<etd:NIP>5260250274</etd:NIP>", "<P_14_1W>0.00</P_14_1W>",
          "https://www.gov.pl/attachment/1abeab45-4e71-4616-b8d5-6b71699e86f8"},
         {"<P_14_1W>"},
         {},
         {}},
        {"kwartal K3",
         [](WejscieFa& w) {
             w.ustawLinie(16, "K3");
             w.faktury[0]["P_1"] = "20220815";
         },
         {"<DataOd>2022-07-01</DataOd>", "<DataDo>2022-09-30</DataDo>"}, {}, {}, {}, {}, {}, {}},
        {"luty", [](WejscieFa& w) { w.ustawLinie(16, "2"); },
         {"<DataOd>2022-02-01</DataOd>", "<DataDo>2022-02-28</DataDo>"}, {}, {}, {}, {}, {}, {}},
        {"P_22 przed P_22A, dzien 25000 to brak daty, bez przenoszenia",
         [](WejscieFa& w) {
             // The first invoice fills all three fields. The two after it leave P_22 at the
             // model's false, so a value carried over from an earlier record would appear in their
             // elements.
             auto& f = w.faktury[0];
             f["P_22"] = "T";
             f["P_22A"] = "20220301";
             f["P_22B"] = "1200 km";
             // The date of this invoice counts as absent, and its P_22B goes with it: P_22 must be
             // followed directly by P_23 and "999 km" must not appear. The next invoice, one day
             // later, does keep its date.
             auto f2 = WejscieFa::faktura("FV 2/2022");
             f2["P_22A"] = "19680611";  // day 25000
             f2["P_22B"] = "999 km";
             auto f3 = WejscieFa::faktura("FV 3/2022");
             f3["P_22A"] = "19680612";  // day 25001
             w.faktury.push_back(f2);
             w.faktury.push_back(f3);
         },
         {"<P_22>true</P_22>\n    <P_22A>2022-03-01</P_22A>\n    <P_22B>1200 km</P_22B>\n    <P_23>",
          "<P_22>false</P_22>\n    <P_23>", "<P_22A>1968-06-12</P_22A>\n    <P_23>"},
         {"999 km", "<P_22C>"}, {}, {}, {}, {}, {}},
        {"P_8B stale, najwyzej 6 miejsc, bez zer na koncu",
         [](WejscieFa& w) {
             // Trailing zeros go, and the point goes with them when nothing follows: 2.0000
             // becomes 2 and 2.1250 becomes 2.125, while 12345678.0001 keeps its digits and must
             // not turn into exponent form.
             w.wiersze[0]["P_8B"] = "2.0000";
             auto w2 = WejscieFa::wiersz();
             w2["P_8B"] = "2.1250";
             // A zero value lets the added rows raise the row count to 3 without adding to the
             // total of the row values.
             w2["P_11"] = "0";
             auto w3 = WejscieFa::wiersz();
             w3["P_8B"] = "12345678.0001";
             w3["P_11"] = "0";
             w.wiersze.push_back(w2);
             w.wiersze.push_back(w3);
         },
         {"<P_8B>2</P_8B>", "<P_8B>2.125</P_8B>", "<P_8B>12345678.0001</P_8B>", "<LiczbaWierszyFaktur>3<"},
         {"e+", "E+"}, {}, {}, {}, {}, {}},
        {"korekta tylko VAT zachowuje podatek",
         [](WejscieFa& w) {
             // The net amount is zero but the tax is -23.00, so the pair P_13_1 and P_14_1 must
             // still be written with 0.00 in the first. Dropping the pair on a zero net amount
             // would lose the tax.
             auto& f = w.faktury[0];
             f["P_13_1"] = "0";
             f["P_14_1"] = "-23.0000";
             f["P_15"] = "-23.0000";
             f["RODZAJFAKT"] = "KOREKTA";
             f["PRZYCZYNAK"] = "Błędna stawka";
             f["NRFAKORYGO"] = "FV 7/2022";
         },
         {"<P_13_1>0.00</P_13_1>\n    <P_14_1>-23.00</P_14_1>", "<PrzyczynaKorekty>Błędna stawka</PrzyczynaKorekty>",
          "<NrFaKorygowanej>FV 7/2022</NrFaKorygowanej>\n  </Faktura>", "<WartoscFaktur>-23.00</WartoscFaktur>"},
         {"<OkresFaKorygowanej>"}, {}, {}, {}, {}, {}},
        {"grupa 5: P_14_5 tylko w FA (4)",
         [](WejscieFa& w) {
             // Both amounts of group 1 are zero here, so the pair is left out, unlike the
             // correction above where the tax kept it. Group 5 then shows the difference of the
             // forms: its tax of 5.00 appears in FA (4) and not in FA (3).
             auto& f = w.faktury[0];
             f["P_13_1"] = "0";
             f["P_14_1"] = "0";
             f["P_13_5"] = "100.0000";
             f["P_14_5"] = "5.0000";
             f["P_15"] = "100.0000";
         },
         {"<P_13_5>100.00</P_13_5>"}, {"<P_13_1>"}, {"<P_14_5>5.00</P_14_5>"}, {}, {}, {"<P_14_5>"}, {}},
        {"waluta: podatek w PLN",
         [](WejscieFa& w) {
             // The W fields hold the tax converted at 4.50: 23.00 gives 103.50 and 0.80 gives
             // 3.60. FA (3) writes the first but not P_14_2W. In the plain PLN case FA (3) writes
             // P_14_1W as 0.00 and FA (4) leaves it out.
             auto& f = w.faktury[0];
             f["KODWALUTY"] = "EUR";
             f["P_14_1W"] = "103.5000";
             f["P_13_2"] = "10.0000";
             f["P_14_2"] = "0.8000";
             f["P_14_2W"] = "3.6000";
         },
         {"<KodWaluty>EUR</KodWaluty>", "<P_14_1W>103.50</P_14_1W>"}, {},
         {"<P_14_2W>3.60</P_14_2W>"}, {}, {}, {"<P_14_2W>"}, {}},
        {"puste teksty opcjonalne nie sa pisane",
         [](WejscieFa& w) {
             // A text of blanks counts as empty, like P_3B here. Flags stay when their text is
             // missing: P_106E_3 is still true without P_106E_3A, and P_19 is followed by the one
             // basis that was given, P_19B.
             auto& f = w.faktury[0];
             f["P_3A"] = "";
             f["P_3B"] = "   ";
             f["P_106E_3"] = "T";
             f["P_19"] = "T";
             f["P_19B"] = "art. 43";
             f["RODZAJFAKT"] = "ZAL";
             w.wiersze[0]["P_7"] = "";
             w.wiersze[0]["P_8A"] = "";
         },
         {"<P_106E_3>true</P_106E_3>\n    <RodzajFaktury>ZAL</RodzajFaktury>\n  </Faktura>",
          "<P_19>true</P_19>\n    <P_19B>art. 43</P_19B>\n    <P_20>"},
         {"<P_3A>", "<P_3B>", "<P_106E_3A>", "<NrFaZaliczkowej>", "<P_7>", "<P_8A>", "<P_19A>"}, {}, {}, {}, {},
         {}},
        {"grupy wypelnione czesciowo pominiete",
         [](WejscieFa& w) {
             // P_20A comes without P_20B, and P_21A and P_21B without P_21C. The flags stay true,
             // the incomplete details are dropped whole, and the output must name the document and
             // the elements left out.
             auto& f = w.faktury[0];
             f["P_20"] = "T";
             f["P_20A"] = "Komornik";
             f["P_21"] = "T";
             f["P_21A"] = "Przedstawiciel";
             f["P_21B"] = "Adres";
             // The second invoice fills P_21A to P_21C completely, so its details must be written
             // even though the record before it lost its own.
             auto f2 = WejscieFa::faktura("FV 2/2022");
             f2["P_21"] = "T";
             f2["P_21A"] = "Jan";
             f2["P_21B"] = "Adres 2";
             f2["P_21C"] = "123";
             w.faktury.push_back(f2);
         },
         {"<P_20>true</P_20>\n    <P_21>true</P_21>\n    <P_22>",
          "<P_21A>Jan</P_21A>\n    <P_21B>Adres 2</P_21B>\n    <P_21C>123</P_21C>"},
         {"Komornik", "Przedstawiciel"}, {}, {}, {}, {},
         {"Dokument \"FV 1/2022\" (JPKFA_FA.dbf, rekord 1): pominięto element P_20A/P_20B",
          "Dokument \"FV 1/2022\" (JPKFA_FA.dbf, rekord 1): pominięto element P_21A-P_21C"}},
        {"korekta bez numeru korygowanej",
         [](WejscieFa& w) {
             // A cause without the number of the corrected invoice is dropped and reported,
             // leaving RodzajFaktury as the last element of the invoice.
             auto& f = w.faktury[0];
             f["RODZAJFAKT"] = "KOREKTA";
             f["PRZYCZYNAK"] = "Rabat";
         },
         {"<RodzajFaktury>KOREKTA</RodzajFaktury>\n  </Faktura>"}, {"Rabat", "<NrFaKorygowanej>"}, {}, {}, {}, {},
         {"Dokument \"FV 1/2022\" (JPKFA_FA.dbf, rekord 1): pominięto element PrzyczynaKorekty"}},
        {"korekta bez przyczyny: FA (3) pomija grupe",
         [](WejscieFa& w) {
             // The reverse gap, a number without a cause, splits the forms: FA (4) writes the
             // number alone, while FA (3) leaves the number out as well.
             auto& f = w.faktury[0];
             f["RODZAJFAKT"] = "KOREKTA";
             f["NRFAKORYGO"] = "FV 9/2022";
             f["OKRESFAKOR"] = "";
         },
         {}, {"<PrzyczynaKorekty>", "<OkresFaKorygowanej>"},
         {"<NrFaKorygowanej>FV 9/2022</NrFaKorygowanej>"}, {}, {}, {"<NrFaKorygowanej>"}, {}},
        {"korekta z pustym okresem",
         [](WejscieFa& w) {
             // Cause and number are both present, so both forms write them; the missing period
             // gives no empty element, and NrFaKorygowanej closes the invoice.
             auto& f = w.faktury[0];
             f["RODZAJFAKT"] = "KOREKTA";
             f["PRZYCZYNAK"] = "Zwrot";
             f["NRFAKORYGO"] = "FV 9/2022";
         },
         {"<PrzyczynaKorekty>Zwrot</PrzyczynaKorekty>\n    <NrFaKorygowanej>FV 9/2022</NrFaKorygowanej>\n  "
          "</Faktura>"},
         {"<OkresFaKorygowanej>"}, {}, {}, {}, {}, {}},
        {"kod kraju i stawka spoza listy",
         [](WejscieFa& w) {
             // The country lists differ: MC passes in FA (3) and is left out in FA (4), while GR
             // is left out of P_4A in both and P_4B stays. The rate 6 is dropped from the row.
             // None of this stops the run.
             w.faktury[0]["P_5A"] = "MC";
             w.faktury[0]["P_4A"] = "GR";
             w.wiersze[0]["P_12"] = "6";
         },
         {"<P_4B>", "Wiersz dokumentu \"FV 1/2022\" (JPKFA_WI.dbf, rekord 1): pominięto element P_12"},
         {"<P_4A>", "<P_12>"}, {}, {"<P_5A>MC</P_5A>"}, {"<P_5A>"}, {},
         {"Dokument \"FV 1/2022\" (JPKFA_FA.dbf, rekord 1): pominięto element P_4A"}},
        {"rabat: P_10",
         [](WejscieFa& w) {
             // The plain case forbids P_10, so together the two cases show that the element
             // appears when a discount is given.
             w.wiersze[0]["P_10"] = "12.3000";
         },
         {"<P_10>12.30</P_10>"}, {}, {}, {}, {}, {}, {}},
        {"sumy kontrolne z wierszy zapisanych: 2 x 0.4950",
         [](WejscieFa& w) {
             // Each row value 0.4950 is written as 0.50, and the control sum adds the written
             // values: 0.50 + 0.50 = 1.00. Adding the raw values would give 0.99, which is what
             // the header text says below.
             auto a = WejscieFa::wiersz();
             a["P_11"] = "0.4950";
             w.wiersze = {a, a};
             w.staleSumy = true;
             w.linie[19] = "1";
             w.linie[20] = "123";
             w.linie[21] = "00";
             w.linie[22] = "2";
             w.linie[23] = "0";
             w.linie[24] = "99";
         },
         {"<P_11>0.50</P_11>", "<WartoscWierszyFaktur>1.00</WartoscWierszyFaktur>"}, {}, {}, {}, {}, {}, {}},
    };
}

// The parameter is an index and not the case itself, so a test is named by a plain number;
// SCOPED_TRACE adds the readable name to a failure.
class JpkFaPoprawne : public ::testing::TestWithParam<size_t> {};

TEST_P(JpkFaPoprawne, PlikZgodnyZeSchematem)
{
    const PrzypadekPoprawny p = przypadkiPoprawne()[GetParam()];
    SCOPED_TRACE(p.nazwa);
    for (const Program& prog : {Fa4, Fa3}) {
        SCOPED_TRACE(prog.nazwa);
        // Built inside the loop, so each program gets its own folder and the second one cannot
        // pass on a file left by the first.
        const Przygotowane we(p.zmiana);
        const fs::path& xml = we.xml;
        const Przebieg r = uruchom(prog.nazwa, {we.dane.string()});
        // Stops the test here, because without a written file the checks below would only add
        // noise. The remaining program is then not run for this case.
        ASSERT_EQ(r.kod, 0) << r.wyjscie;
        // The success text has two spaces after FA, the failure text checked further down has one.
        // Both are compared as they stand.
        EXPECT_NE(r.wyjscie.find("Tworzenie pliku JPK FA  zakończone."), std::string::npos) << r.wyjscie;
        const OpisFormularza& f = Formularz(prog.rodzaj);
        EXPECT_EQ(bledySchematu(xml, f), "");
        const std::string tekst = czytaj(xml);
        // With start position 0, rfind matches at the very beginning or not at all, so even a byte
        // order mark before the declaration would fail this.
        EXPECT_EQ(tekst.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
        EXPECT_EQ(ile(tekst, "xmlns=\"" + std::string(f.przestrzenFormularza) + "\""), 1u);
        const bool fa4 = prog.rodzaj == RodzajFormularza::JpkFa4;
        std::vector<std::string> sa = p.sa, nieMa = p.nieMa;
        for (const auto& s : fa4 ? p.saFa4 : p.saFa3) sa.push_back(s);
        for (const auto& s : fa4 ? p.nieMaFa4 : p.nieMaFa3) nieMa.push_back(s);
        for (const auto& s : sa) {
            // An expected text that begins like a program message is looked up in the output
            // instead of the XML. The P_12 row note relies on this, as it stands in the list of
            // file texts.
            const bool wWyjsciu = s.rfind("Wiersz dokumentu", 0) == 0 || s.rfind("Dokument", 0) == 0;
            EXPECT_NE((wWyjsciu ? r.wyjscie : tekst).find(s), std::string::npos) << s << "\n" << tekst << r.wyjscie;
        }
        for (const auto& s : nieMa) EXPECT_EQ(tekst.find(s), std::string::npos) << s << "\n" << tekst;
        for (const auto& s : p.uwagi) EXPECT_NE(r.wyjscie.find(s), std::string::npos) << s << "\n" << r.wyjscie;
        // nothing left beside the file
        EXPECT_EQ(plikiKatalogu(xml.parent_path()), std::vector<std::string>{"JPK_FA.xml"});
    }
}

INSTANTIATE_TEST_SUITE_P(Przypadki, JpkFaPoprawne, ::testing::Range<size_t>(0, przypadkiPoprawne().size()));

// ---- Refused cases ------------------------------------------------------------------------

struct PrzypadekOdrzucony {
    const char* nazwa;
    std::function<void(WejscieFa&)> zmiana;
    // A case with several reasons shows that one run reports them together and does not stop at
    // the first.
    std::vector<std::string> powody;  // each in the output
};

std::vector<PrzypadekOdrzucony> przypadkiOdrzucone()
{
    return {
        {"brak P_1", [](WejscieFa& w) { w.faktury[0].erase("P_1"); },
         {"Dokument \"FV 1/2022\" (JPKFA_FA.dbf, rekord 1), pole P_1: brak daty wystawienia."}},
        {"P_1 poza zakresem", [](WejscieFa& w) { w.faktury[0]["P_1"] = "20051231"; },
         {"Dokument \"FV 1/2022\" (JPKFA_FA.dbf, rekord 1), pole P_1: data wystawienia 2005-12-31 poza zakresem"}},
        {"brak P_2A", [](WejscieFa& w) { w.faktury[0]["P_2A"] = " "; },
         {"Dokument bez numeru (JPKFA_FA.dbf, rekord 1), pole P_2A: brak numeru dokumentu."}},
        {"brak P_3C i P_3D w roznych dokumentach",
         [](WejscieFa& w) {
             // The faults lie in two different documents, so the second message appears only if
             // checking goes on past the first bad record.
             w.faktury[0]["P_3C"] = "";
             auto f2 = WejscieFa::faktura("FV 2/2022");
             f2["P_3D"] = "";
             w.faktury.push_back(f2);
         },
         {"Dokument \"FV 1/2022\" (JPKFA_FA.dbf, rekord 1), pole P_3C: brak nazwy sprzedawcy.",
          "Dokument \"FV 2/2022\" (JPKFA_FA.dbf, rekord 2), pole P_3D: brak adresu sprzedawcy."}},
        {"kod waluty", [](WejscieFa& w) { w.faktury[0]["KODWALUTY"] = "XYZ"; },
         {"pole KODWALUTY: kod waluty \"XYZ\" nie jest znany"}},
        {"NIP, nazwa, urzad, adres",
         [](WejscieFa& w) {
             w.ustawLinie(2, "123");
             w.ustawLinie(4, std::string(241, 'A'));
             w.ustawLinie(19, "9999");
             w.ustawLinie(6, "");
         },
         {"JPKFA.txt, wiersz 2: NIP \"123\"", "JPKFA.txt, wiersz 4: pełna nazwa podatnika ma 241 znaków",
          "JPKFA.txt, wiersz 19: kod urzędu skarbowego \"9999\"", "JPKFA.txt, wiersz 6: brak Wojewodztwo"}},
        {"cel zlozenia 2", [](WejscieFa& w) { w.ustawLinie(15, "2"); },
         {"JPKFA.txt, wiersz 15: cel złożenia \"2\""}},
        {"okres bez faktur",
         [](WejscieFa& w) {
             // With both tables empty, the missing invoices and the missing rows must each be
             // reported.
             w.faktury.clear();
             w.wiersze.clear();
         },
         {"nie ma faktur", "nie ma wierszy faktur"}},
        {"faktury bez wierszy", [](WejscieFa& w) { w.wiersze.clear(); }, {"JPKFA_WI.dbf nie ma wierszy faktur"}},
        {"wiersz 20 i 23 niezgodne z tabelami",
         [](WejscieFa& w) {
             // The complete set of lines is taken first and then two are overwritten, 2 invoices
             // and 0 rows against tables holding one of each. The message gives the number from
             // the text and then the table's count in brackets.
             w.linie = w.wszystkieLinie();
             w.staleSumy = true;
             w.linie[19] = "2";
             w.linie[22] = "0";
         },
         {"JPKFA.txt, wiersz 20: liczba faktur 2 nie zgadza się z tabelą JPKFA_FA.dbf (1).",
          "JPKFA.txt, wiersz 23: liczba wierszy faktur 0 nie zgadza się z tabelą JPKFA_WI.dbf (1)."}},
        {"brak tabeli wierszy", [](WejscieFa& w) { w.bezTabeliWierszy = true; }, {"Brak pliku", "JPKFA_WI.dbf"}},
        {"rodzaj faktury", [](WejscieFa& w) { w.faktury[0]["RODZAJFAKT"] = "RR"; },
         {"pole RODZAJFAKT: rodzaj faktury \"RR\""}},
    };
}

class JpkFaOdrzucone : public ::testing::TestWithParam<size_t> {};

TEST_P(JpkFaOdrzucone, BezPlikuZPowodamiWczesniejszyPlikNietkniety)
{
    const PrzypadekOdrzucony p = przypadkiOdrzucone()[GetParam()];
    SCOPED_TRACE(p.nazwa);
    for (const Program& prog : {Fa4, Fa3}) {
        SCOPED_TRACE(prog.nazwa);
        const Przygotowane we(p.zmiana);
        const fs::path& xml = we.xml;
        // Deliberately no JPK document, so any rewriting by the program would change the bytes
        // compared below.
        const std::string wczesniejszy = "<?xml version=\"1.0\"?>\n<wczesniejszy/>\n";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the program starts.
        std::ofstream(xml, std::ios::binary) << wczesniejszy;
        const fs::path roboczy = we.k.sciezka() / "roboczy";
        fs::create_directories(roboczy);
        const Przebieg r = uruchom(prog.nazwa, {we.dane.string(), roboczy.string()});
        EXPECT_EQ(r.kod, 1) << r.wyjscie;
        EXPECT_NE(r.wyjscie.find("Tworzenie pliku JPK FA zakończone niepowodzeniem."), std::string::npos)
            << r.wyjscie;
        for (const auto& s : p.powody) EXPECT_NE(r.wyjscie.find(s), std::string::npos) << s << "\n" << r.wyjscie;
        // The content check shows the old file was not touched, and the listing after it shows
        // that no temporary file was left beside it.
        EXPECT_EQ(czytaj(xml), wczesniejszy);
        EXPECT_EQ(plikiKatalogu(xml.parent_path()), std::vector<std::string>{"JPK_FA.xml"});
        // JPK_FA keeps its own report on the register side: nothing joins the JPK_VAT one
        EXPECT_TRUE(fs::is_empty(roboczy));
    }
}

INSTANTIATE_TEST_SUITE_P(Przypadki, JpkFaOdrzucone, ::testing::Range<size_t>(0, przypadkiOdrzucone().size()));

// Przygotowane is not used here because it creates the folder of the XML, and this test needs that
// folder to be missing. The program must name the full path and must not create the folder itself.
TEST(JpkFa, NiezapisywalnaSciezkaNazywaPlik)
{
    TymczasowyKatalog k;
    const fs::path xml = k.sciezka() / "brak" / "JPK_FA.xml";
    WejscieFa::domyslne(xml).zapisz(k.sciezka() / "Dane");
    const Przebieg r = uruchom("qorvex4", {(k.sciezka() / "Dane").string()});
    EXPECT_EQ(r.kod, 1);
    EXPECT_NE(r.wyjscie.find("Tworzenie pliku JPK FA zakończone niepowodzeniem."), std::string::npos) << r.wyjscie;
    EXPECT_NE(r.wyjscie.find(xml.string()), std::string::npos) << r.wyjscie;
    EXPECT_FALSE(fs::exists(xml.parent_path()));
}

// The expected path is built from the program's own folder and not from the current directory, so
// the result does not depend on where the tests are started.
TEST(JpkFa, BezArgumentuKatalogProgramuDane)
{
    // The program folder has no "Dane" with input: the run fails naming that folder.
    const Przebieg r = uruchom("qorvex4", {});
    EXPECT_EQ(r.kod, 1);
    EXPECT_NE(r.wyjscie.find("Brak pliku " + (fs::path(TESSAVO_KATALOG_BIN) / "Dane" / "JPKFA.txt").string()),
              std::string::npos)
        << r.wyjscie;
}

// Rounding is to six places with halves away from zero: 0.0000005 becomes 0.000001. A value that
// rounds to nothing loses its minus sign, and blanks read as 0. The 19-digit value has more digits
// than a double can hold, so the conversion must work on the text.
TEST(JpkFa, IloscStalaNajwyzejSzescMiejsc)
{
    const std::pair<const char*, const char*> przypadki[] = {
        {"2", "2"},          {"1.5000", "1.5"},       {"2.125", "2.125"},         {"0.3333333", "0.333333"},
        {"0.0000005", "0.000001"}, {"-1.25", "-1.25"}, {"-0.0000001", "0"},       {"123456789012345678.5", "123456789012345678.5"},
        {"0", "0"},          {"   ", "0"}};
    // The stand-by "?" matches no expected text, so a refused value fails the comparison and names
    // its input instead of throwing.
    for (const auto& [we, wy] : przypadki) EXPECT_EQ(IloscXml(we).value_or("?"), wy) << we;
    EXPECT_FALSE(IloscXml("1e5").has_value());
    EXPECT_EQ(LogicznyNaTekst(true), "true");
    EXPECT_EQ(LogicznyNaTekst(false), "false");
}

// ---- The JPK_VAT converters join the main program's error report ----------------------------

TEST(RaportBledowJpkVat, OdrzuconyPrzebiegDopisujeDobryNie)
{
    TymczasowyKatalog k;
    const fs::path dane = k.sciezka() / "Dane";
    const fs::path roboczy = k.sciezka() / "roboczy";
    fs::create_directories(roboczy);
    const fs::path raport = roboczy / "Raport_błędów_JPK_VAT.txt";
    const std::string naglowek = "Zestawienie pozycji\r\n=====\r\n";
    std::ofstream(raport, std::ios::binary) << naglowek;

    // A good month: the report stays as it was.
    const fs::path xml = k.sciezka() / "JPK.xml";
    WejscieTestowe w = WejscieTestowe::domyslne(xml);
    WierszTestowy s;
    // Keys are the numbers of K fields: 100.00 goes to K_19 and 23.00 to K_20.
    s.k = {{19, "100.00"}, {20, "23.00"}};
    w.sprzedaz = {s};
    w.zapisz(dane);
    const Przebieg dobry = uruchom("telmarik2", {dane.string(), roboczy.string()});
    ASSERT_EQ(dobry.kod, 0) << dobry.wyjscie;
    // Comparing the whole content also catches a success line or an empty separator being
    // appended.
    EXPECT_EQ(czytaj(raport), naglowek);

    // A refused one (no sales table): its line and reasons are appended, UTF-8 like the report, CR LF.
    fs::remove(dane / "JPKVATSprzed.dbf");
    const Przebieg zly = uruchom("telmarik2", {dane.string(), roboczy.string()});
    ASSERT_EQ(zly.kod, 1);
    // The expected text is the old content, 51 dashes, the line naming the converter and then the
    // reason. It is compared whole, so a changed line ending or a second copy of the entry fails.
    const std::string oczekiwany = naglowek
                                   + std::string(51, '-') + "\r\n"
                                   + "Konwerter telmarik2: Tworzenie pliku JPK VAT zakończone niepowodzeniem.\r\n"
                                   + "Brak pliku " + (dane / "JPKVATSprzed.dbf").string() + ".\r\n";
    EXPECT_EQ(czytaj(raport), oczekiwany);

    // Missing: created without a header.
    fs::remove(raport);
    ASSERT_EQ(uruchom("telmarik2", {dane.string(), roboczy.string()}).kod, 1);
    // Cutting off the header leaves just the appended part, which must be the entire content of a
    // newly created report.
    EXPECT_EQ(czytaj(raport), oczekiwany.substr(naglowek.size()));

    // Without a working folder nothing is written there.
    fs::remove(raport);
    // The same refusal with the data folder as the only argument: roboczy still exists, but the
    // program has not been told about it.
    ASSERT_EQ(uruchom("telmarik2", {dane.string()}).kod, 1);
    EXPECT_FALSE(fs::exists(raport));
}

}  // namespace
