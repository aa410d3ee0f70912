// The JPK_FA converter input made from a month or a quarter of the register:
// JPKFA.txt byte for byte, both tables read back by python3-dbfread, the
// report, the country question; and the supplementary data of one entry.
#include "KatalogiRejestru.h"
#include "PlikiJpk.h"
#include "jpkfa/RokJpkFa24.h"
#include "CzytajDbf.h"
#include "JpkFa.h"
#include "JpkFaWejscie.h"
#include "KursyWalut.h"

#include "Cp1250.h"
#include "Komunikaty.h"
#include "Pliki.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

using namespace jpkfa24;

// The fixture sets up a March 2024 run and leaves the rest to the tests: they add entries to the
// register in dane, call Utworz, then read the results from disk rather than from memory. A test
// that needs another period or seller changes p before calling Utworz, since p is read anew by
// each run.
class JpkFaWejscie : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        // The base fixture has to run first: the lines below already use dane and u, which this
        // class does not set up itself.
        KatalogiRejestru::SetUp();
        UtworzTabele(dane);
        u.KatalogRoboczy = KatalogRoboczy;
        p.Podatnik = jpkfa24::Podatnik();
        p.Rok = 2024;
        p.Miesiac = 3;
        p.CelZlozeniaFa = 1;
        p.PlikJPKFA = QStringLiteral("/home/użytkownik/JPK/JPKFA032024.xml");
        p.WalutaWidoku = QStringLiteral("***");
    }

    void Dodaj(const Wpis& w) { jpkfa24::Dodaj(dane, w); }
    void MiesiacWzorcowy() { jpkfa24::MiesiacWzorcowy(u); }

    // Runs the converter with the current p. The callback stands for the user choosing a country:
    // it notes the text of the question and answers CZ. The notes are not cleared between runs, so
    // a test that calls this twice finds the questions of both in pytania.
    WynikJPKFA Utworz()
    {
        return UtworzWejscieJPKFA(u, p, [this](const QString& opis) {
            pytania.push_back(opis);
            return QStringLiteral("CZ");
        });
    }

    // Each call reads the file again, so it shows the last run that finished; call it after
    // Utworz.
    QJsonArray Faktury() const { return CzytajPrzezDbfread(dane / "JPKFA_FA.dbf"); }
    QJsonArray Wiersze() const { return CzytajPrzezDbfread(dane / "JPKFA_WI.dbf"); }
    // Finds the first invoice row whose P_2A is the given number. With no such row the result is
    // an empty object, and every field of that reads as an empty string. A test that expects an
    // empty field must therefore make sure by other means that the row exists.
    QJsonObject Faktura(const QString& nr) const
    {
        for (const auto& v : Faktury())
            if (v.toObject().value(QStringLiteral("P_2A")).toString() == nr) return v.toObject();
        return {};
    }

    ParametryJPKFA p;
    QStringList pytania;
};

TEST_F(JpkFaWejscie, NaglowekZgodnyZeWzorcemBajtPoBajcie)
{
    MiesiacWzorcowy();
    const WynikJPKFA w = Utworz();
    // The eleven documents are FV 1 to FV 9 and the corrections KOR 1 and KOR 2. The self-billing
    // entry SF 1 is not among them.
    EXPECT_EQ(w.Faktury, 11);
    EXPECT_EQ(w.Wiersze, 12);
    // Compared as raw bytes, so the encoding, the line ends and the order of the header lines all
    // count. Any intended change of the header needs the reference file changed with it.
    EXPECT_EQ(Bajty(dane / "JPKFA.txt"), Bajty(fs::path(JPKFA_WZORCE) / "JPKFA_marzec2024.txt"));
    EXPECT_EQ(Faktury().size(), 11);
    EXPECT_EQ(Wiersze().size(), 12);
    // nothing of the run is left under a temporary name
    for (const auto& e : fs::directory_iterator(dane)) EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);
}

TEST_F(JpkFaWejscie, PolaFakturWedlugPrzypadkow)
{
    MiesiacWzorcowy();
    Utworz();
    // One invoice and the fields that matter for its case. A field left out of the map is not
    // checked at all, so a new column needs its own entry here.
    struct Przypadek {
        const char* nr;
        std::map<QString, QString> pola;
    };
    // The cases differ in one feature each. FV 2 has a euro rate: 100 of VAT becomes 450 in
    // P_14_1W, which is 4.5 for one euro. FV 3 and FV 4 have no usable rate and get 0.0000 there.
    // An exempt amount goes to P_13_7 under P_19 (FV 6), while P_18 sends it to P_13_4 (FV 8). In
    // FV 5 the gross of 246 stays in P_15 although P_14_5 is 0.
    const std::vector<Przypadek> przypadki = {
        {"FV 1/03/2024",
         {{"KODWALUTY", "PLN"}, {"P_1", "2024-03-01"}, {"P_3A", "Firma Handel"}, {"P_3B", "Długa 1, Kraków"},
          {"P_3C", "Usługi Żółw Sp. z o.o."}, {"P_3D", "Łódź 10/3 90-001 Łódź"}, {"P_4A", "PL"}, {"P_4B", "1234567819"},
          {"P_5A", ""}, {"P_5B", "5260250274"}, {"P_6", "2024-03-01"}, {"P_13_1", "100.0000"}, {"P_14_1", "23.0000"},
          {"P_14_1W", "0.0000"}, {"P_15", "123.0000"}, {"RODZAJFAKT", "VAT"}, {"P_22", "F"}}},
        {"FV 2/03/2024",
         {{"KODWALUTY", "EUR"}, {"P_5A", "DE"}, {"P_5B", "123456789"}, {"P_14_1", "100.0000"}, {"P_14_1W", "450.0000"}}},
        {"FV 3/03/2024", {{"KODWALUTY", "USD"}, {"P_5A", "AT"}, {"P_5B", "U12345678"}, {"P_14_1W", "0.0000"}}},
        {"FV 4/03/2024",
         {{"KODWALUTY", "GBP"}, {"P_5A", "CZ"}, {"P_5B", "1234567890"}, {"P_13_2", "100.0000"}, {"P_14_2", "8.0000"},
          {"P_14_2W", "0.0000"}}},
        {"FV 5/03/2024",
         {{"P_13_5", "200.0000"}, {"P_14_5", "0.0000"}, {"P_13_1", "0.0000"}, {"P_14_1", "0.0000"}, {"P_15", "246.0000"}}},
        {"KOR 1/03/2024", {{"RODZAJFAKT", "KOREKTA"}, {"P_13_1", "-10.0000"}, {"P_15", "-12.3000"}}},
        {"FV 6/03/2024", {{"P_19", "T"}, {"P_13_7", "50.0000"}, {"P_13_4", "0.0000"}, {"P_19A", ""}}},
        {"FV 8/03/2024",
         {{"P_18", "T"}, {"P_13_4", "30.0000"}, {"P_13_7", "0.0000"}, {"P_22", "T"}, {"P_22A", "1968-06-12"},
          {"P_22B", "1500 km"}}},
        {"FV 9/03/2024", {{"P_22", "F"}, {"P_22A", "1968-06-11"}, {"P_22B", ""}, {"P_13_3", "20.0000"}, {"P_14_3", "1.0000"}}},
        {"KOR 2/03/2024",
         {{"RODZAJFAKT", "KOREKTA"}, {"PRZYCZYNAK", "Błędna cena"}, {"NRFAKORYGO", ""}, {"OKRESFAKOR", "02.2024"},
          {"P_13_6", "-5.0000"}}},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nr);
        const QJsonObject f = Faktura(QString::fromUtf8(c.nr));
        // A missing row has to stop the test here: its fields would all read as empty, and the
        // cases that expect an empty text, such as P_19A of FV 6, would pass without an invoice.
        ASSERT_FALSE(f.isEmpty());
        for (const auto& [pole, wartosc] : c.pola) EXPECT_EQ(f.value(pole).toString(), wartosc) << pole.toStdString();
    }
    // the self-billing entry and other months are left out
    EXPECT_TRUE(Faktura(QStringLiteral("SF 1/03/2024")).isEmpty());
    // One entry from the month before and one from the month after, so both ends of the period are
    // checked.
    EXPECT_TRUE(Faktura(QStringLiteral("FV 9/02/2024")).isEmpty());
    EXPECT_TRUE(Faktura(QStringLiteral("FV 1/04/2024")).isEmpty());
    // one question, for the NIP that tells no country
    ASSERT_EQ(pytania.size(), 1);
    // The answer CZ given to this question is what the table above expects in P_5A of FV 4. The DE
    // of FV 2 and the AT of FV 3 were found without asking.
    EXPECT_EQ(pytania[0], QStringLiteral("Dla tego dokumentu (nr FV 4/03/2024 dla Firma) nie został wprowadzony "
                                         "poprawny kod kraju. Proszę wybrać właściwy kraj."));
}

TEST_F(JpkFaWejscie, WierszeFaktur)
{
    MiesiacWzorcowy();
    Utworz();
    const QJsonArray w = Wiersze();
    ASSERT_EQ(w.size(), 12);
    // A line without discount: 2 x 50.00 net gives 100.00 in P_11, 2 x 61.50 gross gives 123.00 in
    // P_11A, and P_10 stays 0.
    const QJsonObject pierwszy = w[0].toObject();
    EXPECT_EQ(pierwszy.value("P_2B").toString(), "FV 1/03/2024");
    EXPECT_EQ(pierwszy.value("P_7").toString(), "Towar opis");  // the third blank line cut by the table
    EXPECT_EQ(pierwszy.value("P_8A").toString(), "szt");
    EXPECT_EQ(pierwszy.value("P_8B").toString(), "2.0000");
    EXPECT_EQ(pierwszy.value("P_9A").toString(), "50.0000");
    EXPECT_EQ(pierwszy.value("P_9B").toString(), "61.5000");
    EXPECT_EQ(pierwszy.value("P_10").toString(), "0.0000");
    EXPECT_EQ(pierwszy.value("P_11").toString(), "100.0000");
    EXPECT_EQ(pierwszy.value("P_11A").toString(), "123.0000");
    EXPECT_EQ(pierwszy.value("P_12").toString(), "23");
    // quantity 0 gives no row: the second row is the next document's
    EXPECT_EQ(w[1].toObject().value("P_2B").toString(), "FV 2/03/2024");
    // discount 10 %: 1.5 x 12.30 - 16.605
    const QJsonObject rabat = w[2].toObject();
    // Before the discount the line is worth 18.45 gross. Nine tenths of that, 16.605, stay in
    // P_11A and the remaining 1.845 goes to P_10. Both keep four decimals, so neither is rounded
    // to whole grosze.
    EXPECT_EQ(rabat.value("P_8B").toString(), "1.5000");
    EXPECT_EQ(rabat.value("P_11A").toString(), "16.6050");
    EXPECT_EQ(rabat.value("P_10").toString(), "1.8450");
    // WNETTO 0: the register's line net, 5 x 10
    QJsonObject zw;
    // The row is looked up by document number, so the check does not depend on its place in the
    // table. If no row matches, zw stays empty and both expectations below fail.
    for (const auto& v : w)
        if (v.toObject().value("P_2B").toString() == "FV 6/03/2024") zw = v.toObject();
    EXPECT_EQ(zw.value("P_11").toString(), "50.0000");
    EXPECT_EQ(zw.value("P_12").toString(), "zw");
}

TEST_F(JpkFaWejscie, RaportBrakow)
{
    MiesiacWzorcowy();
    const WynikJPKFA w = Utworz();
    ASSERT_FALSE(w.RaportBledow.isEmpty());
    // The report is UTF-8, unlike the tables, and is read as raw bytes so that its CR LF line ends
    // are compared too.
    const QString r = QString::fromUtf8(QByteArray::fromStdString(Bajty(roboczy / "Raport_błędów_JPK_FA.txt")));
    const QString RN = QStringLiteral("\r\n");
    // The messages follow the order of the documents, not their kind: the missing rates of FV 3
    // and FV 4, then KOR 1, FV 6, FV 7 and KOR 2. An empty line precedes each message and a rule
    // of 71 signs closes the list. The wording is compared letter for letter.
    const QString oczekiwany =
        QStringLiteral("Zestawienie braku niektórych informacji związanych z JPK FA.") + RN + RN
        + QStringLiteral("Sposób korekty:") + RN + QStringLiteral("a) kliknąć w rejestrze prawym przyciskiem myszy na fakturze,")
        + RN + QStringLiteral("b) wybrać EDYCJA DANYCH UZUPEŁNIAJACYH DO JPK FA,") + RN
        + QStringLiteral("c) wybrać odpowiednie DANE UZUPEŁNIAJĄCE (1 lub 2 lub Korekta kursu waluty),") + RN + RN
        + QStringLiteral("--------------------------- Lista błędów ---------------------------") + RN
        + RN + QStringLiteral("Brak kursu waluty USD dla dokumentu: FV 3/03/2024") + RN
        + RN + QStringLiteral("Brak kursu waluty GBP dla dokumentu: FV 4/03/2024") + RN
        + RN + QStringLiteral("Brak informacji o przyczynie korekty oraz numerze ridoziz korygowanej dla: KOR 1/03/2024") + RN
        + RN + QStringLiteral("Brak opisu zwolnienia dla dokumentu: FV 6/03/2024") + RN
        + RN + QStringLiteral("Kwoty w stawce VAT 3%, 6% lub 12% nie należą do żadnej grupy pliku JPK FA dla dokumentu: FV 7/03/2024") + RN
        + RN + QStringLiteral("W dokumencie numer FV 7/03/2024 wprowadzono stawkę VAT zw - zwolniona,") + RN
        + QStringLiteral("jedak nie zaznaczono tego zwolenienia w DANYCH UZUPEŁNIAJĄCYCH dla JPK FA.") + RN
        + RN + QStringLiteral("Brak informacji o numerze ridoziz, której dotyczy korekta: KOR 2/03/2024") + RN
        + QString(71, u'=') + RN;
    // Compared as std::string so that a failure prints readable text with the differing lines.
    EXPECT_EQ(r.toStdString(), oczekiwany.toStdString());
    // Six documents but seven messages, because FV 7 is reported twice: for the rates that fit no
    // group and for the exemption not marked in its supplementary data.
    EXPECT_EQ(w.Bledy.size(), 7);
}

TEST_F(JpkFaWejscie, KwartalSamofakturyIZaokraglenia)
{
    // only a self-billing entry: 0 invoices, 0 and 00
    Dodaj({.klucz = 305100000, .dzien = 5, .numerfakt = "SF 1/03/2024", .waluta = "***",
           .pola = Netto("NETTO_23", "100"), .pozycje = {{}}});
    WynikJPKFA w = Utworz();
    // The file is read again at each call, so the same lambda serves both runs of this test.
    auto linie = [&] { return Linie(dane / "JPKFA.txt"); };
    ASSERT_EQ(linie().size(), 26);  // 25 lines, each ended
    EXPECT_EQ(linie().mid(19, 6), (QStringList{"0", "0", "00", "0", "0", "00"}));
    EXPECT_TRUE(w.RaportBledow.isEmpty());
    // With nothing to report, no report file is made either.
    EXPECT_FALSE(fs::exists(roboczy / "Raport_błędów_JPK_FA.txt"));

    // the quarter: line nets of four decimals, 0.4975 + 0.5000 = 0.9975 -> 1 and 00
    Dodaj({.klucz = 510100000, .miesiac = 5, .dzien = 10, .numerfakt = "FV 1/05/2024", .pola = Netto("NETTO_23", "1"),
           .pozycje = {{.cena = "0.4975", .netto = "0.4975"}, {.cena = "0.5", .netto = "0.5"}}});
    p.Miesiac = 5;
    // In quarterly mode the month only selects its quarter: May gives K2, April to June. The March
    // entry added above falls outside it.
    p.Kwartalny = true;
    p.WalutaWidoku = QStringLiteral("EUR");
    w = Utworz();
    EXPECT_EQ(w.Faktury, 1);
    EXPECT_EQ(linie().mid(15, 3), (QStringList{"K2", "2024", "EUR"}));
    // One invoice of net 1.00 at 23 % gives 1 and 23. Its two rows are summed first and rounded
    // afterwards: 0.9975 becomes 1.00.
    EXPECT_EQ(linie().mid(19, 6), (QStringList{"1", "1", "23", "2", "1", "00"}));
}

TEST_F(JpkFaWejscie, BlednaDataWystawieniaZostawiaPustePole)
{
    // 31 April is no day: the row is written without P_1 and the window is told once
    Dodaj({.klucz = 430100000, .miesiac = 4, .dzien = 30, .numerfakt = "FV 1/04/2024", .pola = Netto("NETTO_23", "1"),
           .pozycje = {{}}});
    {
        // The entry is added with a proper date and then changed directly in the table. The block
        // closes the table, so the change is on disk before the converter reads it.
        auto t = xb::Tabela::otworz(dane, "N_reje24.dbf", xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
        ASSERT_TRUE(t.szukaj(xb::WartoscKlucza(430100000LL)));
        t.edytuj();
        t.ustawCalkowita("DZIEN", 31);
        t.zatwierdz();
    }
    p.Miesiac = 4;
    const WynikJPKFA w = Utworz();
    // The wrong date does not drop the invoice. This count also gives the empty P_1 below its
    // meaning, since a missing row would read as empty too.
    EXPECT_EQ(w.Faktury, 1);
    EXPECT_EQ(w.BledneDaty, QStringList{QStringLiteral("Błędny zapis w rejestrze. Proszę go usunąć.")});
    EXPECT_EQ(Faktura(QStringLiteral("FV 1/04/2024")).value("P_1").toString(), QString());
}

TEST_F(JpkFaWejscie, KursInnejWalutyLubJednostki0ToBrakKursu)
{
    struct Przypadek {
        const char* waluta;
        int jednostka;
        const char* p14_1w;  // empty: reported as no rate
    };
    // The net of 43.4783 carries 10.00 of VAT. At 4.3 for one dollar that is 43.00, and at 4.3 for
    // a hundred it is 0.43, so the rate is divided by its unit. A euro rate on a dollar entry
    // counts as no rate, and so does a unit of 0, which nothing can be divided by.
    const Przypadek przypadki[] = {{"USD", 1, "43.0000"}, {"USD", 100, "0.4300"}, {"EUR", 1, ""}, {"USD", 0, ""}};
    int64_t klucz = 301100000;
    for (const Przypadek& c : przypadki) {
        Dodaj({.klucz = klucz, .dzien = 1, .numerfakt = "FV 1/03/2024", .waluta = "USD", .pola = Netto("NETTO_23", "43.4783"),
               .pozycje = {{}}});
        // The rate is stored under the key of the entry. The key grows with each case, so the
        // rates left by earlier cases do not apply to the new one.
        jpkfa24::Kurs(u, klucz, c.waluta, "4.3", c.jednostka);
        const WynikJPKFA w = Utworz();
        SCOPED_TRACE(std::string(c.waluta) + " " + std::to_string(c.jednostka));
        // An empty text marks the cases without a rate: those expect one message and 0.0000 in
        // P_14_1W, while the others expect no message at all.
        if (*c.p14_1w) {
            EXPECT_TRUE(w.Bledy.isEmpty());
            EXPECT_EQ(Faktura(QStringLiteral("FV 1/03/2024")).value("P_14_1W").toString(), QString::fromLatin1(c.p14_1w));
        } else {
            EXPECT_EQ(w.Bledy, QStringList{QStringLiteral("Brak kursu waluty USD dla dokumentu: FV 1/03/2024")});
            EXPECT_EQ(Faktura(QStringLiteral("FV 1/03/2024")).value("P_14_1W").toString(), QStringLiteral("0.0000"));
        }
        // the next case on a fresh entry
        auto t = xb::Tabela::otworz(dane, "N_reje24.dbf", xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
        // All cases share one document number, so the entry must go before the next round;
        // otherwise Faktura could return the row of an earlier case.
        ASSERT_TRUE(t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz))));
        t.usun();
        ++klucz;
    }
}

TEST_F(JpkFaWejscie, BrakTabeliKursowToBrakKursu)
{
    Dodaj({.klucz = 303100000, .dzien = 3, .numerfakt = "FV 3/03/2024", .waluta = "USD",
           .pola = Netto("NETTO_23", "10"), .pozycje = {{.cena = "10", .netto = "10"}}});
    // No rate was stored in this test, so the table of rates does not exist. That must end like a
    // missing rate: the invoice is still written and the message names it.
    ASSERT_FALSE(fs::exists(dane / "WltExt24.dbf"));
    const WynikJPKFA w = Utworz();
    EXPECT_EQ(w.Faktury, 1);
    EXPECT_EQ(w.Bledy, QStringList{QStringLiteral("Brak kursu waluty USD dla dokumentu: FV 3/03/2024")});
}

TEST_F(JpkFaWejscie, BrakTabeliJpkFaToBrakDanychZgloszonyRaz)
{
    Dodaj({.klucz = 302100000, .dzien = 2, .numerfakt = "FV 2/03/2024", .pola = I({Netto("NETTO_ZW", "1"), Flaga("P_19")}),
           .pozycje = {{}}});
    // Two documents need the supplementary table, so the test can tell one message for the run
    // from one message for each document.
    Dodaj({.klucz = 303100000, .dzien = 3, .numerfakt = "FV 3/03/2024", .pola = I({Netto("NETTO_ZW", "1"), Flaga("P_19")}),
           .pozycje = {{}}});
    fs::remove(dane / "JpkFA24.dbf");
    // Takes the place of the message windows while it lives and records the calls; it has to exist
    // before Utworz runs.
    PodstawioneKomunikatyBezOkien k;
    const WynikJPKFA w = Utworz();
    EXPECT_EQ(w.Faktury, 2);
    ASSERT_EQ(k->wywolania().size(), 1);
    EXPECT_EQ(k->wywolania()[0].tekst, QStringLiteral("Brak pliku ") + QString::fromStdString((dane / "JpkFA24.dbf").string()));
    // The missing file is told once, but the missing description is still listed for each of the
    // two invoices, and both are written.
    EXPECT_EQ(w.Bledy, (QStringList{QStringLiteral("Brak opisu zwolnienia dla dokumentu: FV 2/03/2024"),
                                    QStringLiteral("Brak opisu zwolnienia dla dokumentu: FV 3/03/2024")}));
}

TEST_F(JpkFaWejscie, NieudanePrzygotowanieZostawiaPoprzednie)
{
    Dodaj({.klucz = 301100000, .numerfakt = "FV 1/03/2024", .pola = Netto("NETTO_23", "100"), .pozycje = {{}}});
    Utworz();
    // The outcome of a good run is kept as bytes, to show that the failed run below changes
    // neither file.
    const std::string naglowek = Bajty(dane / "JPKFA.txt"), faktury = Bajty(dane / "JPKFA_FA.dbf");
    // a seller name the invoice table cannot hold ends the run
    p.Podatnik.PelnaNazwa = QString(255, u'x');
    EXPECT_THROW(Utworz(), BladWejsciaJPKFA);
    EXPECT_EQ(Bajty(dane / "JPKFA.txt"), naglowek);
    EXPECT_EQ(Bajty(dane / "JPKFA_FA.dbf"), faktury);
    // The failed run must also clear away its own temporary files.
    for (const auto& e : fs::directory_iterator(dane)) EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);
}

// ---- Supplementary data of one entry -------------------------------------------

class DaneUzupelniajace : public JpkFaWejscie {};

TEST_F(DaneUzupelniajace, ZapisDopisujeNadpisujeOstatniIOdczytujeTakSamo)
{
    DaneJpkFa d;
    d.P_19A = QStringLiteral("art. 43 ust. 1 pkt 37");
    d.PRZYCZYNAK = QStringLiteral("Zwrot towaru");
    d.ZALZAPLATA = M("1000.5");
    ZapiszJpkFa(u, 2024, 301100000, d);      // appended
    // The empty data still make a row of their own, so the table holds two rows and a write that
    // ignored the key would show.
    ZapiszJpkFa(u, 2024, 302100000, {});    // another key
    EXPECT_EQ(CzytajJpkFa(u, 2024, 301100000), d);
    // The cleared text must become empty in the table as well: an overwrite replaces the whole
    // row, not only the fields that have a value.
    d.P_19A.clear();
    d.NRFAKORYGO = QStringLiteral("FV 1/02/2024");
    ZapiszJpkFa(u, 2024, 301100000, d);      // overwritten, not appended
    QJsonArray w = CzytajPrzezDbfread(dane / "JpkFA24.dbf");
    ASSERT_EQ(w.size(), 2);
    EXPECT_EQ(w[0].toObject().value("DO_KLUCZ").toString(), "301100000");
    EXPECT_EQ(w[0].toObject().value("P_19A").toString(), "");
    EXPECT_EQ(w[0].toObject().value("NRFAKORYGO").toString(), "FV 1/02/2024");
    EXPECT_EQ(w[0].toObject().value("ZALZAPLATA").toString(), "1000.5000");
    EXPECT_EQ(CzytajJpkFa(u, 2024, 301100000), d);
    // An unknown key gives default data and no error, so a caller cannot tell it from a row with
    // empty fields.
    EXPECT_EQ(CzytajJpkFa(u, 2024, 999), DaneJpkFa{});

    // two rows of one key (an older table): the last one is read and written
    {
        // The second row is added directly to the table, because ZapiszJpkFa would overwrite the
        // existing one.
        auto t = xb::Tabela::otworz(dane, "JpkFA24.dbf", xb::Tryb::Wspolny, &xb::tagiJpkFA());
        t.dopisz();
        t.ustawCalkowita("DO_KLUCZ", 302100000);
        t.ustawTekst("P_20A", "Komornik");
        t.zatwierdz();
    }
    EXPECT_EQ(CzytajJpkFa(u, 2024, 302100000).P_20A, QStringLiteral("Komornik"));
    DaneJpkFa e;
    e.P_20A = QStringLiteral("Urząd");
    ZapiszJpkFa(u, 2024, 302100000, e);
    w = CzytajPrzezDbfread(dane / "JpkFA24.dbf");
    // Still three rows: the write went to the last row of the key and left the earlier one, at
    // index 1, untouched.
    ASSERT_EQ(w.size(), 3);
    EXPECT_EQ(w[1].toObject().value("P_20A").toString(), "");
    EXPECT_EQ(w[2].toObject().value("P_20A").toString(), "Urząd");
}

TEST_F(DaneUzupelniajace, BrakTabeli)
{
    fs::remove(dane / "JpkFA24.dbf");
    {
        PodstawioneKomunikatyBezOkien k;
        // Reading without the table yields default data and one information message instead of an
        // exception.
        EXPECT_EQ(CzytajJpkFa(u, 2024, 301100000), DaneJpkFa{});
        ASSERT_EQ(k->wywolania().size(), 1);
        EXPECT_EQ(k->wywolania()[0].tekst,
                  QStringLiteral("Brak pliku ") + QString::fromStdString((dane / "JpkFA24.dbf").string()));
        EXPECT_EQ(k->wywolania()[0].tytul, TytulInformacji);
    }
    // writing makes the table from its template instead of dropping the edit
    DaneJpkFa d;
    d.P_21A = QStringLiteral("Przedstawiciel");
    ZapiszJpkFa(u, 2024, 301100000, d);
    const QJsonArray w = CzytajPrzezDbfread(dane / "JpkFA24.dbf");
    ASSERT_EQ(w.size(), 1);
    EXPECT_EQ(w[0].toObject().value("DO_KLUCZ").toString(), "301100000");
    EXPECT_EQ(w[0].toObject().value("P_21A").toString(), "Przedstawiciel");
}

TEST_F(DaneUzupelniajace, ZaDlugiTekstOdrzucony)
{
    struct Przypadek {
        // A pointer to member lets one loop test several text fields. The length is the longest
        // text the field accepts.
        QString DaneJpkFa::*pole;
        int dlugosc;
    };
    for (const Przypadek& c : {Przypadek{&DaneJpkFa::P_19A, 100}, Przypadek{&DaneJpkFa::P_22B, 20},
                               Przypadek{&DaneJpkFa::NRFAKORYGO, 50}, Przypadek{&DaneJpkFa::OKRESFAKOR, 50}}) {
        DaneJpkFa d;
        d.*c.pole = QString(c.dlugosc, u'x');
        EXPECT_NO_THROW(ZapiszJpkFa(u, 2024, 1, d));
        // One character over the limit must be refused, not cut.
        d.*c.pole += u'x';
        EXPECT_THROW(ZapiszJpkFa(u, 2024, 1, d), BladDanychJpkFa);
    }
    // All writes use key 1, so the accepted ones overwrite a single row and the refused ones add
    // none.
    EXPECT_EQ(CzytajPrzezDbfread(dane / "JpkFA24.dbf").size(), 1);
}

// The texts in code page 1250: every character the code page has goes in as
// its byte, any other ends the run naming the document, the field and the text.
TEST_F(JpkFaWejscie, ZnakiStrony1250ZapisaneInneKoncza)
{
    Dodaj({.klucz = 301100000, .numerfakt = "FV 1/03/2024", .pola = Netto("NETTO_23", "100"), .pozycje = {{}}});
    // letters, the upper half's signs up to its last (™), an ASCII tail
    const QString dobra = QStringLiteral("Żółw ĄĆĘŁŃŚŹ ąćęłńśźż € „cudzysłów” – ™ Sp. z o.o.");
    p.Podatnik.PelnaNazwa = dobra;
    Utworz();
    const QJsonArray faktury = Faktury();
    ASSERT_EQ(faktury.size(), 1);
    EXPECT_EQ(faktury[0].toObject().value(QStringLiteral("P_3C")).toString(), dobra);

    // The first two texts and the last hold characters the code page lacks; the last is a
    // surrogate pair in UTF-16, two units for one sign. The third has only known letters but
    // contains a line break, which is refused as well.
    for (const QString& zla : {QStringLiteral("Żółw Ω"), QStringLiteral("Firma 中"), QStringLiteral("Łódź\r\nul. Długa"),
                               QStringLiteral("Żółw \U0001F600")}) {
        p.Podatnik.PelnaNazwa = zla;
        try {
            Utworz();
            // Does not end the loop, so the remaining texts are still tried.
            ADD_FAILURE() << "accepted: " << zla.toStdString();
        } catch (const BladWejsciaJPKFA& e) {
            // The message repeats the text unchanged, line break included.
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Dokument FV 1/03/2024, pole P_3C: znaki, których nie można zapisać w pliku JPK FA (")
                          + zla + QStringLiteral(")."));
        }
    }
}

}  // namespace
