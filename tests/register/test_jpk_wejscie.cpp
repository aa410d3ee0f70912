// The JPK_VAT / JPK_V7 converter input made from a month of the register:
// JPKVAT.txt byte for byte, both tables read back by python3-dbfread, both
// reports, the per-document messages and the failures that keep an earlier set.
#include "KatalogiRejestru.h"
#include "../converters/PozostawioneObok.h"
#include "PlikiJpk.h"
#include "jpk/RokWzorcowyJpk.h"
#include "CzytajDbf.h"
#include "JpkVatWejscie.h"
#include "KursyWalut.h"

#include "Cp1250.h"
#include "Pliki.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

Money M(const char* t) { return *Money::parse(t); }

using wzorzecjpk::Pozycja;
using wzorzecjpk::Wpis;

class JpkWejscie : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        KatalogiRejestru::SetUp();
        wzorzecjpk::UtworzRejestr(dane);
        u.KatalogRoboczy = KatalogRoboczy;
        d.Podatnik = wzorzecjpk::Podatnik();
        d.KatalogKontrahentow = KatalogDanych;
    }

    void Dodaj(const Wpis& w) { wzorzecjpk::Dodaj(dane, w); }

    void Kurs(int64_t klucz, const char* waluta, const char* kurs, int jednostka)
    {
        wzorzecjpk::Kurs(KatalogDanych, KatalogProgramu, klucz, waluta, kurs, jednostka);
    }

    void MiesiacWzorcowy() { wzorzecjpk::MiesiacWzorcowy(dane, KatalogDanych, KatalogProgramu); }

    WynikWejsciaJPK Utworz(const char* konwerter = "telmarim2", int miesiac = 3)
    {
        return UtworzWejscieJPKVAT(u, 2022, miesiac, QString::fromLatin1(konwerter), wzorzecjpk::PlikXML, d);
    }

    QJsonArray Sprzedaz() const { return CzytajPrzezDbfread(dane / "JPKVATSprzed.dbf"); }
    QJsonArray Zakupy() const { return CzytajPrzezDbfread(dane / "JPKVATZakupy.dbf"); }
    QStringList Linie() const
    {
        QStringList l = ::Linie(dane / "JPKVAT.txt");
        EXPECT_EQ(l.last(), QString());  // every line ends with CR LF
        l.removeLast();
        return l;
    }
    fs::path RaportBledow() const { return roboczy / "Raport_błędów_JPK_VAT.txt"; }
    fs::path RaportOstrzezen() const { return roboczy / "Raport_błędów_JPK_VAT z deklaracją.txt"; }

    DaneWejsciaJPK d;
};

QString S(const QJsonObject& o, const char* pole) { return o.value(QLatin1String(pole)).toString(); }

// The K fields of a row that are not zero, as "K_19=100.0000".
QStringList NiezeroweK(const QJsonObject& o)
{
    QStringList l;
    for (int n = 10; n <= 50; ++n) {
        const QString pole = QStringLiteral("K_%1").arg(n);
        if (o.value(pole).toString() != u"0.0000") l << pole + u'=' + o.value(pole).toString();
    }
    return l;
}

}  // namespace

TEST_F(JpkWejscie, MiesiacWzorcowyDajePlikiTabeleIRaporty)
{
    MiesiacWzorcowy();
    const WynikWejsciaJPK w = Utworz();

    EXPECT_EQ(Bajty(dane / "JPKVAT.txt"), Bajty(fs::path(JPK_WZORCE) / "JPKVAT_marzec2022.txt"));
    EXPECT_EQ(w.WierszeSprzedazy, 3);
    EXPECT_EQ(w.WierszeZakupow, 1);
    EXPECT_EQ(w.VATSprzedazy, M("56.35"));
    EXPECT_EQ(w.VATZakupow, M("82.30"));
    EXPECT_TRUE(w.PominietoWaluty);
    EXPECT_EQ(w.PominieteDokumenty, QStringList{QStringLiteral("FV 3/03/2022")});
    ASSERT_EQ(w.Komunikaty.size(), 1u);
    EXPECT_EQ(w.Komunikaty[0].Typ, KomunikatJPK::Rodzaj::Ostrzezenie);
    EXPECT_EQ(w.Komunikaty[0].Tekst,
              QStringLiteral("Faktura walutowa nr FV 3/03/2022 nie ma zdefiniowanego kursu waluty i nie zostanie dodana do JPK VAT."));
    EXPECT_EQ(w.KatalogJPK, QStringLiteral("/home/użytkownik/JPK"));
    EXPECT_EQ(w.PlikZakupow.toStdString(), (dane / "JPKVATZakupy.dbf").string());

    const QJsonArray s = Sprzedaz();
    ASSERT_EQ(s.size(), 3);
    const QJsonObject s1 = s[0].toObject(), s2 = s[1].toObject(), s3 = s[2].toObject();
    EXPECT_EQ(S(s1, "NRDOKUM"), u"FV 1/03/2022");
    EXPECT_EQ(S(s1, "DATASPRZ"), u"2022-03-01");
    EXPECT_EQ(S(s1, "DATAWYST"), u"2022-03-01");
    EXPECT_EQ(S(s1, "NAZWANAB"), u"Żółty Słoń GmbH");
    EXPECT_EQ(S(s1, "ADRESNAB"), u"Hauptstraße 1, Berlin");
    EXPECT_EQ(S(s1, "KODKRAJUNA"), u"DE");
    EXPECT_EQ(S(s1, "NRNAB"), u"123456789");
    EXPECT_EQ(NiezeroweK(s1), (QStringList{QStringLiteral("K_19=200.0000"), QStringLiteral("K_20=46.0000")}));
    EXPECT_EQ(S(s1, "GTU_01"), u"1");
    EXPECT_EQ(S(s1, "GTU_13"), u"0");
    EXPECT_EQ(S(s1, "SW"), u"");
    EXPECT_EQ(S(s1, "IED"), u"");
    EXPECT_EQ(S(s1, "SPRZVAT_MA"), u"0.0000");

    EXPECT_EQ(S(s2, "NRDOKUM"), u"FV 2/03/2022");
    EXPECT_EQ(S(s2, "NAZWANAB"), u"Jan Kowalski Usługi Remonty");
    EXPECT_EQ(S(s2, "ADRESNAB"), u"BRAK");
    EXPECT_EQ(S(s2, "NRNAB"), u"12345");
    EXPECT_EQ(S(s2, "KODKRAJUNA"), u"");
    EXPECT_EQ(NiezeroweK(s2), (QStringList{QStringLiteral("K_19=45.0000"), QStringLiteral("K_20=10.3500")}));
    EXPECT_EQ(S(s2, "GTU_01"), u"");

    EXPECT_EQ(S(s3, "NRDOKUM"), u"FV 5/03/2022");
    EXPECT_EQ(S(s3, "TYPDOKUMEN"), u"WEW");
    EXPECT_EQ(S(s3, "NRNAB"), u"5260250274");
    EXPECT_EQ(S(s3, "MR_UZ"), u"0");
    EXPECT_EQ(S(s3, "SW"), u"1");
    EXPECT_EQ(S(s3, "TT_D"), u"0");
    EXPECT_EQ(S(s3, "SPRZVAT_MA"), u"123.4500");
    EXPECT_EQ(NiezeroweK(s3), QStringList{QStringLiteral("K_10=50.0000")});

    const QJsonArray z = Zakupy();
    ASSERT_EQ(z.size(), 1);
    const QJsonObject z1 = z[0].toObject();
    EXPECT_EQ(S(z1, "NRDOKUM"), u"RR 1/03/2022");
    EXPECT_EQ(S(z1, "NAZWANAB"), u"Rolnik Zenon");
    EXPECT_EQ(S(z1, "ADRESNAB"), u"Wieś 5");
    EXPECT_EQ(S(z1, "NRNAB"), u"BRAK");
    EXPECT_EQ(S(z1, "DOKUMENTZA"), u"VAT_RR");
    EXPECT_EQ(S(z1, "TYPDOKUMEN"), u"");
    EXPECT_EQ(S(z1, "IED"), u"0");
    EXPECT_EQ(NiezeroweK(z1),
              (QStringList{QStringLiteral("K_19=10.0000"), QStringLiteral("K_20=2.3000"), QStringLiteral("K_42=1000.0000"), QStringLiteral("K_43=80.0000")}));

    const QString bledy = QStringLiteral(
        "Zestawienie pozycji, dla których nie został przypisany właściwy kod JPK VAT. \r\n"
        "\r\n"
        "Sposób korekty:\r\n"
        "a) podwójnie kliknąć na danej fakturze,\r\n"
        "b) wybrać prawym przyciskiem myszy daną pozycję towarową,\r\n"
        "c) z menu wybrać: KOREKTA KODU JPK VAT\r\n"
        "\r\n"
        "--------------------------- Lista błędów ---------------------------\r\n"
        "\r\n"
        "Błąd/brak kodu JPK VAT w dokumencie: RR 1/03/2022\r\n"
        "Pozycja towarowa: Nawóz\r\n"
        "===================================================\r\n"
        "Błąd/brak kodu JPK VAT w dokumencie: FV 5/03/2022\r\n"
        "Pozycja towarowa: Stara waza\r\n"
        "===================================================\r\n"
        "Błąd/brak kodu JPK VAT w dokumencie: FV 5/03/2022\r\n"
        "Pozycja towarowa: Lampa\r\n"
        "===================================================\r\n");
    EXPECT_EQ(TekstUtf8(RaportBledow()), bledy);
    EXPECT_EQ(w.RaportBledow.toStdString(), RaportBledow().string());
    const QString ostrzezenia = QStringLiteral(
        "Zestawienie dokumentów, dla których mogły nie zostać przypisane kody GTU i inne\r\n"
        "niezbędne dla wygenerowania pliku JPK VAT z deklaracją - JPK V7M lub JPK V7K\r\n"
        "\r\n"
        "Sposób korekty:\r\n"
        "a) kliknąć prawym przyciskiem myszy na danej fakturze,\r\n"
        "b) z menu wybrać: EDYCJA KODÓW GTU I INNYCH DO JPK VAT\r\n"
        "c) zatwierdzić okno przyciskiem OK, nawet jeżeli nie został zaznaczony żaden kod\r\n"
        "\r\n"
        "--------------------------- Lista OSTRZEŻEŃ ---------------------------\r\n"
        "\r\n"
        "Możliwy brak kodów GTU i innych w dokumencie: FV 2/03/2022\r\n"
        "===========================================================\r\n");
    EXPECT_EQ(TekstUtf8(RaportOstrzezen()), ostrzezenia);
    EXPECT_EQ(w.RaportOstrzezen.toStdString(), RaportOstrzezen().string());
}

TEST_F(JpkWejscie, PustyMiesiacDaje27LiniiIBezTabeliZakupow)
{
    // an earlier run's purchase table and reports go
    Dodaj({.klucz = 301090000, .waluta = "***", .pozycje = {{.kod = "K_1"}}});
    Utworz();
    ASSERT_TRUE(fs::exists(dane / "JPKVATZakupy.dbf"));
    ASSERT_TRUE(fs::exists(RaportBledow()));

    const WynikWejsciaJPK w = Utworz("telmarim2", 5);
    const QStringList l = Linie();
    ASSERT_EQ(l.size(), 27);
    EXPECT_EQ(l[24], u"0");
    EXPECT_EQ(l[25], u"0");
    EXPECT_EQ(l[26], u"00");
    EXPECT_EQ(l[20], u"5");
    EXPECT_EQ(Sprzedaz().size(), 0);
    EXPECT_TRUE(fs::exists(dane / "JPKVATSprzed.dbf"));
    EXPECT_FALSE(fs::exists(dane / "JPKVATZakupy.dbf"));
    EXPECT_FALSE(fs::exists(RaportBledow()));
    EXPECT_FALSE(fs::exists(RaportOstrzezen()));
    EXPECT_TRUE(w.PlikZakupow.isEmpty());
    EXPECT_TRUE(w.RaportBledow.isEmpty());
    EXPECT_FALSE(w.PominietoWaluty);
    // nothing of the run is left under a temporary name
    for (const auto& e : fs::directory_iterator(dane)) EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);
}

// What runs stopped part-way left beside the input files goes with the next
// run, unless a live run holds it or it is fresh.
TEST_F(JpkWejscie, NastepnyPrzebiegUsuwaPozostawioneObokPlikow)
{
    const PozostawioneObok przyNaglowku(dane / "JPKVAT.txt"), przyZakupach(dane / "JPKVATZakupy.dbf");
    Utworz();
    przyNaglowku.Sprawdz();
    przyZakupach.Sprawdz();
}

TEST_F(JpkWejscie, PodzialSumyNaCalosciISetne)
{
    const struct {
        const char* kwota;
        const char* calosci;
        const char* setne;
    } przypadki[] = {{"-0.50", "-0", "50"}, {"0.50", "0", "50"},   {"-12.05", "-12", "05"}, {"1234.50", "1234", "50"},
                     {"0", "0", "00"},      {"-1", "-1", "00"},    {"0.01", "0", "01"},     {"-0.004", "0", "00"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kwota);
        const PodzialKwotyJPK podzial = PodzielKwoteJPK(M(p.kwota));
        EXPECT_EQ(podzial.Calosci, QLatin1String(p.calosci));
        EXPECT_EQ(podzial.Setne, QLatin1String(p.setne));
    }
}

// Sales VAT of −0.4991 rounds to −0.50 and is written as -0 and 50.
TEST_F(JpkWejscie, UjemnySumaPodatkuPonizejZlotego)
{
    Dodaj({.klucz = 301090000, .gtu = "0", .pozycje = {{.netto = "-2.17"}}});
    const WynikWejsciaJPK w = Utworz();
    EXPECT_EQ(w.VATSprzedazy, M("-0.50"));
    const QStringList l = Linie();
    ASSERT_EQ(l.size(), 27);
    EXPECT_EQ(l[25], u"-0");
    EXPECT_EQ(l[26], u"50");
    EXPECT_EQ(NiezeroweK(Sprzedaz()[0].toObject()), (QStringList{QStringLiteral("K_19=-2.1700"), QStringLiteral("K_20=-0.4991")}));
}

// One item per case on a sales or a purchase entry: what it adds, whether it is reported.
TEST_F(JpkWejscie, KodyJPKWedlugFormularzaIStrony)
{
    const struct {
        const char* program;
        bool zakup;
        Pozycja p;
        QStringList k;
        bool blad;
    } przypadki[] = {
        {"telmarim2", false, {.kod = "K_19", .netto = "100", .vat = "23"}, {"K_19=100.0000", "K_20=23.0000"}, false},
        {"telmarim2", false, {.kod = "K_19", .netto = "100", .vat = "23", .korekbrut = "0.01"}, {"K_19=100.0000", "K_20=23.0100"}, false},
        {"telmarim2", false, {.kod = "K_5"}, {}, true},
        {"telmarim2", false, {.kod = "K_5A"}, {}, true},
        {"telmarim2", false, {.kod = "K_51"}, {}, true},
        {"telmarim2", false, {.kod = ""}, {}, true},
        {"telmarim2", false, {.kod = "K_40"}, {}, true},
        {"telmari3", false, {.kod = "K_40"}, {}, true},
        {"telmarim2", true, {.kod = "K_40", .vat = "23"}, {"K_40=100.0000"}, false},
        {"telmarim2", true, {.kod = "K_19", .vat = "23"}, {"K_19=100.0000", "K_20=23.0000"}, true},
        {"telmarim2", false, {.kod = "K_41", .vat = "23"}, {"K_41=100.0000"}, true},
        {"telmarim2", false, {.kod = "K_37"}, {}, true},
        {"telmari3", false, {.kod = "K_37"}, {"K_37=100.0000"}, false},
        {"telmarim2", false, {.kod = "K_31", .vat = "23"}, {"K_31=100.0000", "K_32=23.0000"}, false},
        {"telmari3", false, {.kod = "K_31", .vat = "23"}, {"K_31=100.0000"}, false},
        {"telmari3", false, {.kod = "K_32", .vat = "23"}, {"K_32=100.0000", "K_33=23.0000"}, false},
        {"telmari3", false, {.kod = "K_34", .vat = "8"}, {"K_34=100.0000", "K_35=8.0000"}, false},
        {"telmarim2", false, {.kod = "K_34", .vat = "8"}, {"K_34=100.0000"}, false},
        {"telmarim2", true, {.kod = "K_42", .vat = "23"}, {"K_42=100.0000", "K_43=23.0000"}, false},
        {"telmari3", true, {.kod = "K_42", .vat = "23"}, {}, true},
        {"telmari3", true, {.kod = "K_43", .vat = "23"}, {"K_43=100.0000", "K_44=23.0000"}, false},
        {"telmari3", true, {.kod = "K_45", .vat = "5"}, {"K_45=100.0000", "K_46=5.0000"}, false},
        {"telmarim2", true, {.kod = "K_48"}, {}, true},
        {"telmari3", true, {.kod = "K_48"}, {"K_48=100.0000"}, false},
        {"telmarim2", false, {.kod = "K_19", .netto = "0.0333", .vat = "23"}, {"K_19=0.0333", "K_20=0.0077"}, false},
    };
    int i = 0;
    for (const auto& c : przypadki) {
        SCOPED_TRACE(testing::Message() << c.program << " " << c.p.kod << (c.zakup ? " zakup" : " sprzedaż") << " #" << i);
        fs::remove(dane / "N_reje22.dbf");
        fs::remove(dane / "N_reje22.nsx");
        fs::remove(dane / "P_reje22.dbf");
        fs::remove(dane / "P_reje22.nsx");
        xb::Tabela::utworz(dane / "N_reje22.dbf", xb::ukladRejestru());
        xb::Tabela::utworz(dane / "P_reje22.dbf", xb::ukladPozycji());
        Dodaj({.klucz = 301090000 + i++, .waluta = c.zakup ? "***" : "", .gtu = "0", .pozycje = {c.p}});
        const WynikWejsciaJPK w = Utworz(c.program);
        const QJsonArray rows = c.zakup ? Zakupy() : Sprzedaz();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(NiezeroweK(rows[0].toObject()), c.k);
        EXPECT_EQ(fs::exists(RaportBledow()), c.blad);
        EXPECT_EQ(w.RaportBledow.isEmpty(), !c.blad);
    }
}

// Each row gets its own entry's items whatever order the keys come in: the
// items are read in one walk in key order while the entries come by date, so
// keys behind the walk, read ahead of their entry, asked twice, with no item,
// or left by a skipped entry must each still meet their own items.
TEST_F(JpkWejscie, PozycjeWpisuWedlugKluczaWKazdejKolejnosci)
{
    const struct {
        int dzien;
        int64_t klucz;
        const char* numer;
        const char* typ;
        std::vector<Pozycja> pozycje;
        QStringList k;  // empty for a skipped entry
    } wpisy[] = {
        {1, 305000000, "A", "", {{.netto = "1"}, {.kod = "K_17", .netto = "2", .vat = "8"}},
         {"K_17=2.0000", "K_18=0.1600", "K_19=1.0000", "K_20=0.2300"}},
        {2, 301000000, "B", "", {{.netto = "3"}}, {"K_19=3.0000", "K_20=0.6900"}},           // before the walk
        {3, 307000000, "C", "FP", {{.netto = "4"}}, {}},                                    // skipped, items left
        {4, 310000000, "D", "", {{.netto = "5"}}, {"K_19=5.0000", "K_20=1.1500"}},
        {5, 306000000, "E", "", {{.netto = "6"}, {.netto = "7"}}, {"K_19=13.0000", "K_20=2.9900"}},  // read ahead
        {6, 308000000, "F", "", {}, {}},                                                     // no items
        {7, 305000000, "G", "", {}, {"K_17=2.0000", "K_18=0.1600", "K_19=1.0000", "K_20=0.2300"}},  // A's key again
        {8, 302000000, "H", "", {{.netto = "8"}}, {"K_19=8.0000", "K_20=1.8400"}},           // behind, after a re-seek
        {9, 312000000, "I", "", {{.netto = "9"}}, {"K_19=9.0000", "K_20=2.0700"}},
    };
    for (const auto& w : wpisy)
        Dodaj({.klucz = w.klucz, .dzien = w.dzien, .numerfakt = w.numer, .typ = w.typ, .gtu = "0", .pozycje = w.pozycje});
    Utworz();
    const QJsonArray s = Sprzedaz();
    std::map<QString, QStringList> k;
    for (const auto& r : s) k[S(r.toObject(), "NRDOKUM")] = NiezeroweK(r.toObject());
    EXPECT_EQ(s.size(), 8);
    for (const auto& w : wpisy) {
        SCOPED_TRACE(w.numer);
        if (std::string(w.typ) == "FP") {
            EXPECT_EQ(k.count(QString::fromLatin1(w.numer)), 0u);
            continue;
        }
        EXPECT_EQ(k[QString::fromLatin1(w.numer)], w.k);
    }
}

// The counterpart's tax number and country prefix, by form.
TEST_F(JpkWejscie, NumerKontrahentaIKodKraju)
{
    const struct {
        const char* program;
        const char* nip;
        const char* nrnab;
        const char* kraj;
    } przypadki[] = {
        {"telmarim2", "DE123456789", "123456789", "DE"}, {"telmari3", "DE123456789", "DE123456789", ""},
        {"telmarim1", "de 123-456", "123456", "DE"},     {"telmarik2", "12-345", "12345", ""},
        {"telmarim2", "", "BRAK", ""},                   {"telmari2", " - ", "BRAK", ""},
        {"telmarim2", "PL 526-025-02-74", "5260250274", "PL"},
    };
    int i = 0;
    for (const auto& c : przypadki) {
        SCOPED_TRACE(testing::Message() << c.program << " " << c.nip);
        fs::remove(dane / "N_reje22.dbf");
        fs::remove(dane / "N_reje22.nsx");
        xb::Tabela::utworz(dane / "N_reje22.dbf", xb::ukladRejestru());
        Dodaj({.klucz = 301090000 + i++, .nip = c.nip, .gtu = "0", .pozycje = {{}}});
        Utworz(c.program);
        const QJsonObject r = Sprzedaz()[0].toObject();
        EXPECT_EQ(S(r, "NRNAB"), QLatin1String(c.nrnab));
        EXPECT_EQ(S(r, "KODKRAJUNA"), QLatin1String(c.kraj));
    }
}

// A JPK_VAT run writes none of the JPK_V7 fields and no warning report.
TEST_F(JpkWejscie, PrzebiegJPKVATBezPolV7)
{
    Dodaj({.klucz = 301090000, .nip = "DE1", .typ = "WEW", .gtu = "", .marza = true, .brutto = "10", .pozycje = {{}}});
    const WynikWejsciaJPK w = Utworz("telmari3");
    const QJsonObject r = Sprzedaz()[0].toObject();
    EXPECT_EQ(S(r, "TYPDOKUMEN"), u"");
    EXPECT_EQ(S(r, "GTU_01"), u"");
    EXPECT_EQ(S(r, "SPRZVAT_MA"), u"");
    EXPECT_EQ(S(r, "KODKRAJUNA"), u"");
    EXPECT_EQ(S(r, "NRNAB"), u"DE1");
    EXPECT_FALSE(fs::exists(RaportOstrzezen()));
    EXPECT_TRUE(w.RaportOstrzezen.isEmpty());
}

TEST_F(JpkWejscie, KodyGTUWedlugPozycji)
{
    Dodaj({.klucz = 301090000, .gtu = "1000000000000", .pozycje = {{}}});
    Dodaj({.klucz = 302090000, .gtu = "0000000000000000000000000001", .pozycje = {{}}});
    Utworz();
    const QJsonArray s = Sprzedaz();
    const QJsonObject a = s[0].toObject(), b = s[1].toObject();
    EXPECT_EQ(S(a, "GTU_01"), u"1");
    for (int n = 2; n <= 13; ++n) EXPECT_EQ(a.value(QStringLiteral("GTU_%1").arg(n, 2, 10, QLatin1Char('0'))).toString(), u"0");
    for (const char* f : {"SW", "EE", "TP", "TT_WNT", "TT_D", "MR_T", "MR_UZ", "I_42", "I_63", "B_SPV", "B_SPV_DOST",
                          "B_MPV_PROW", "MPP", "WSTO_EE", "IED"})
        EXPECT_EQ(S(a, f), u"") << f;
    EXPECT_EQ(S(b, "IED"), u"1");
    EXPECT_EQ(S(b, "WSTO_EE"), u"0");
    EXPECT_FALSE(fs::exists(RaportOstrzezen()));
}

// EUR without a rate row (the year's rate table missing, then present without
// the key) is left out of both tables and named; a rate per 100 units converts.
TEST_F(JpkWejscie, WalutaBezKursuPominietaZKursemPrzeliczona)
{
    Dodaj({.klucz = 301090000, .numerfakt = "E/1", .waluta = "EUR", .gtu = "0", .pozycje = {{}}});
    Dodaj({.klucz = 302090000, .numerfakt = "E/2", .waluta = "***", .gtu = "0", .pozycje = {{.kod = "K_42"}}});
    ASSERT_FALSE(fs::exists(dane / "WltExt22.dbf"));
    WynikWejsciaJPK w = Utworz();
    EXPECT_TRUE(w.PominietoWaluty);
    EXPECT_EQ(w.PominieteDokumenty, QStringList{QStringLiteral("E/1")});
    EXPECT_EQ(w.WierszeSprzedazy, 0);
    EXPECT_EQ(Sprzedaz().size(), 0);
    EXPECT_EQ(Zakupy().size(), 1);

    Kurs(302090000, "EUR", "4.5", 1);  // another document's rate
    w = Utworz();
    EXPECT_EQ(w.PominieteDokumenty, QStringList{QStringLiteral("E/1")});
    ASSERT_EQ(w.Komunikaty.size(), 1u);

    Kurs(301090000, "HUF", "1.2345", 100);
    w = Utworz();
    EXPECT_FALSE(w.PominietoWaluty);
    EXPECT_TRUE(w.Komunikaty.empty());
    ASSERT_EQ(Sprzedaz().size(), 1);
    // 100 × 1.2345 / 100 and 23 × 1.2345 / 100 = 0.283935 -> 0.2839
    EXPECT_EQ(NiezeroweK(Sprzedaz()[0].toObject()), (QStringList{QStringLiteral("K_19=1.2345"), QStringLiteral("K_20=0.2839")}));
    EXPECT_EQ(w.VATSprzedazy, M("0.28"));
}

// A self-billing purchase with reversed self-billing: the contractor is looked
// up by the exact name, also one that would break a query.
TEST_F(JpkWejscie, OdwroconeSamofakturowanieSzukaKontrahenta)
{
    xb::Tabela::utworz(dane / "kontrah.dbf", xb::ukladKontrahentow());
    {
        auto k = xb::Tabela::otworz(dane, "kontrah.dbf");
        k.dopisz();
        k.ustawTekst("NAZWA1", "O'Brien \"Sad\" AND 1=1");
        k.ustawTekst("ADRES", "Polna 1, Kraków");
        k.zatwierdz();
    }
    d.OdwroconeSamofakt = true;
    Dodaj({.klucz = 301090000, .numerfakt = "S/1", .nazwa1 = "Nabywca", .waluta = "***", .gtu = "0",
           .sprznazwa1 = "O'Brien \"Sad\" AND 1=1", .sprznip = "PL 111-222", .pozycje = {{.kod = "K_42"}}});
    Dodaj({.klucz = 302090000, .numerfakt = "S/2", .waluta = "***", .gtu = "0", .sprznazwa1 = "O'Brien",
           .pozycje = {{.kod = "K_42"}}});
    const WynikWejsciaJPK w = Utworz();
    const QJsonArray z = Zakupy();
    ASSERT_EQ(z.size(), 2);
    EXPECT_EQ(S(z[0].toObject(), "NAZWANAB"), u"O'Brien \"Sad\" AND 1=1");
    EXPECT_EQ(S(z[0].toObject(), "ADRESNAB"), u"Polna 1, Kraków");
    EXPECT_EQ(S(z[0].toObject(), "KODKRAJUNA"), u"PL");
    EXPECT_EQ(S(z[0].toObject(), "NRNAB"), u"111222");
    EXPECT_EQ(S(z[1].toObject(), "ADRESNAB"), u"BRAK");
    ASSERT_EQ(w.Komunikaty.size(), 1u);
    EXPECT_EQ(w.Komunikaty[0].Typ, KomunikatJPK::Rodzaj::Blad);
    EXPECT_EQ(w.Komunikaty[0].Tekst, QStringLiteral("W bazie danych kontrahentów brakuje: O'Brien\r\n"
                                                     "Proszę wprowadzić ww. do bazy kontrahentów i ponownie uruchomić JPK VAT."));
}

TEST_F(JpkWejscie, BlednaDataWystawieniaZostawiaPustePole)
{
    Dodaj({.klucz = 331090000, .dzien = 32, .numerfakt = "X/1", .gtu = "0", .pozycje = {{}}});
    {
        // a sale date stored as no real day reads as empty, as the register shows it
        auto t = xb::Tabela::otworz(dane, "N_reje22.dbf", xb::Tryb::Wspolny, &xb::tagiRejestru());
        t.pierwszy();
        t.edytuj();
        t.ustawSurowe("DATASPRZ", "20220231");
        t.zatwierdz();
    }
    const WynikWejsciaJPK w = Utworz();
    ASSERT_EQ(w.Komunikaty.size(), 1u);
    EXPECT_EQ(w.Komunikaty[0].Typ, KomunikatJPK::Rodzaj::Blad);
    EXPECT_EQ(w.Komunikaty[0].Tekst, u"Błędny zapis w rejestrze. Proszę go usunąć.");
    const QJsonObject r = Sprzedaz()[0].toObject();
    EXPECT_EQ(S(r, "DATAWYST"), u"");
    EXPECT_EQ(S(r, "NRDOKUM"), u"X/1");
    EXPECT_EQ(S(r, "DATASPRZ"), u"");
}

// Failures: nothing of the earlier set changes, the message names the cause.
TEST_F(JpkWejscie, BledyZostawiajaPoprzedniZestaw)
{
    Dodaj({.klucz = 301090000, .waluta = "***", .gtu = "0", .pozycje = {{.kod = "K_42"}}});
    Utworz();
    const auto poprzednie = [&] {
        std::map<std::string, std::string> m;
        for (const char* f : {"JPKVAT.txt", "JPKVATSprzed.dbf", "JPKVATZakupy.dbf"}) m[f] = Bajty(dane / f);
        return m;
    };
    const auto przed = poprzednie();
    const auto blad = [&](auto&& przygotuj, const std::string& fragment) {
        przygotuj();
        try {
            Utworz();
            ADD_FAILURE() << "brak błędu: " << fragment;
        } catch (const BladWejsciaJPK& e) {
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
        EXPECT_EQ(poprzednie(), przed);
        for (const auto& e : fs::directory_iterator(dane))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    };

    blad([&] { d.Podatnik.NIP = QStringLiteral("PL1234567819"); }, "Nieprawidłowy numer NIP.");
    d.Podatnik.NIP = QStringLiteral("1234567819");

    // an amount beyond the field names the document and the field
    Dodaj({.klucz = 302090000, .numerfakt = "DUZA/1", .gtu = "0",
           .pozycje = {{.netto = "60000000000", .vat = "0"}, {.netto = "60000000000", .vat = "0"}}});
    blad([] {}, "DUZA/1");
    blad([] {}, "K_19");
    fs::remove(dane / "N_reje22.dbf");
    fs::remove(dane / "N_reje22.nsx");
    xb::Tabela::utworz(dane / "N_reje22.dbf", xb::ukladRejestru());

    // a register another workstation holds exclusively
    {
        auto zablokowany = xb::Tabela::otworz(dane, "N_reje22.dbf", xb::Tryb::Wylaczny);
        blad([] {}, "N_reje22");
    }
    // a damaged register
    {
        std::fstream f(dane / "N_reje22.dbf", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(8);
        f.put('\x01');
        f.put('\x00');
    }
    blad([] {}, "N_reje22");
    xb::Tabela::utworz(dane / "N_reje22.dbf", xb::ukladRejestru(), true);

    // the template missing from the program folder
    fs::rename(program / "JPKVATSprzed", tmp / "odlozony");
    blad([] {}, "JPKVATSprzed");
    fs::rename(tmp / "odlozony", program / "JPKVATSprzed");

    // a line the code page cannot hold
    d.Podatnik.PelnaNazwa = QStringLiteral("Firma 日本");
    blad([] {}, "JPKVAT.txt, wiersz 8");
}

TEST(JpkOstrzezeniaWersji, WedlugOkresuIProgramu)
{
    const QString nowszy = QStringLiteral("Dla tego miesiąca powinien być użyty nowszy format pliku JPK VAT - JPK V7M lub JPK V7K.");
    const QString starszy3 = QStringLiteral("Dla tego miesiąca powinien być użyty starszy format pliku JPK VAT - JPK VAT(3).");
    const QString starszyV7 =
        QStringLiteral("Dla tego roku/miesiąca powinien być użyty starszy format pliku JPK V7M(1) lub JPK V7K(1).");
    const struct {
        const char* program;
        int rok, miesiac;
        QStringList wynik;
    } przypadki[] = {
        {"telmari3", 2020, 9, {}},          {"telmari3", 2020, 10, {nowszy}},   {"telmari2", 2021, 1, {nowszy}},
        {"telmarim1", 2020, 9, {starszy3}}, {"telmarik1", 2020, 10, {}},        {"telmarim1", 2019, 12, {starszy3}},
        {"telmarim2", 2021, 12, {starszyV7}}, {"telmarik2", 2022, 1, {}},       {"telmarim2", 2020, 5, {starszyV7}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(testing::Message() << p.program << " " << p.miesiac << "/" << p.rok);
        EXPECT_EQ(OstrzezeniaWersjiJPK(QLatin1String(p.program), p.rok, p.miesiac), p.wynik);
    }
}

// Random months (values, signs, codes, currencies, gaps, huge amounts): each run
// either writes tables whose rows and tax fields agree with JPKVAT.txt, or fails
// naming a document of the month.
TEST_F(JpkWejscie, LosoweMiesiace)
{
    std::mt19937 g(20220301);
    const auto los = [&](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
    // net codes only: a code that is itself a tax field would feed the sums directly
    static const char* const kody[] = {"K_10", "K_11", "K_13", "K_15", "K_17", "K_19", "K_21", "K_22", "K_23",
                                       "K_25", "K_27", "K_29", "K_31", "K_34", "K_36", "K_37", "K_40", "K_41",
                                       "K_42", "K_45", "K_47", "K_48", "K_5",  "",     "K_51", "XX19"};
    static const char* const stawki[] = {"23", "8", "5", "0", "zw", "np", "7"};
    static const char* const waluty[] = {"", "PLN", "***", "EUR", "USD", "PLN", ""};
    static const char* const nipy[] = {"", "DE123", "12-34", "pl 1", "5260250274", "ĄĘ"};
    int nieudane = 0;
    for (int runda = 0; runda < 8; ++runda) {
        SCOPED_TRACE(runda);
        for (const char* wzor : {"N_reje22.*", "P_reje22.*", "WltExt22.*"})
            for (const fs::path& p : tessavo::pliki::znajdzPliki(dane, wzor)) fs::remove(p);
        xb::Tabela::utworz(dane / "N_reje22.dbf", xb::ukladRejestru());
        xb::Tabela::utworz(dane / "P_reje22.dbf", xb::ukladPozycji());
        const char* konwerter = runda % 2 ? "telmari3" : "telmarim2";
        const bool v7 = runda % 2 == 0;
        std::vector<std::string> numery(40), netto(200);
        std::vector<std::string> numeryMiesiaca;
        int oczekiwaneWiersze = 0;
        size_t q = 0;
        for (int i = 0; i < 40; ++i) {
            Wpis w;
            w.klucz = 301000000 + i * 1000;
            w.dzien = 1 + los(31);  // 29-31 are no day of February only; March has them
            numery[size_t(i)] = "L/" + std::to_string(i);
            w.numerfakt = numery[size_t(i)].c_str();
            numeryMiesiaca.push_back(numery[size_t(i)]);
            w.waluta = waluty[los(7)];
            w.typ = los(10) == 0 ? "FP" : "";
            w.nip = nipy[los(6)];
            w.gtu = los(3) == 0 ? "" : "0101";
            w.nazwa1 = los(5) == 0 ? "" : "Nabywca";
            const bool euro = std::string(w.waluta) == "EUR";
            const bool zKursem = euro && los(3) != 0;
            for (int k = los(4); k > 0; --k) {
                Pozycja p;
                p.kod = kody[los(26)];
                p.vat = stawki[los(7)];
                const int64_t surowa = (static_cast<int64_t>(g()) % 10'000'000'000LL) - 5'000'000'000LL;
                netto[q] = los(25) == 0 ? "99999999999.9999" : Money::zSurowej(surowa).zwykly(4);
                p.netto = netto[q++].c_str();
                w.pozycje.push_back(p);
            }
            Dodaj(w);
            if (zKursem) Kurs(w.klucz, "EUR", "4.3211", 1);
            if (std::string(w.typ) != "FP" && (!(euro || std::string(w.waluta) == "USD") || zKursem)) ++oczekiwaneWiersze;
        }
        WynikWejsciaJPK w;
        try {
            w = Utworz(konwerter);
        } catch (const BladWejsciaJPK& e) {
            const std::string m = e.what();
            bool nazwany = false;
            for (const std::string& n : numeryMiesiaca) nazwany = nazwany || m.find("Dokument " + n + ":") != std::string::npos;
            EXPECT_TRUE(nazwany) << m;
            ++nieudane;
            continue;
        }
        EXPECT_EQ(w.WierszeSprzedazy + w.WierszeZakupow, oczekiwaneWiersze) << w.PominieteDokumenty.join(u',').toStdString();
        const QStringList l = Linie();
        ASSERT_EQ(l.size(), w.WierszeZakupow > 0 ? 30 : 27);
        EXPECT_EQ(l[24], QString::number(w.WierszeSprzedazy));
        const QJsonArray s = Sprzedaz();
        const QJsonArray z = w.WierszeZakupow > 0 ? Zakupy() : QJsonArray();
        EXPECT_EQ(s.size(), w.WierszeSprzedazy);
        EXPECT_EQ(z.size(), w.WierszeZakupow);
        const std::vector<int> podatkowe = v7 ? std::vector<int>{15, 17, 19, 23, 25, 27, 29, 31, 42}
                                             : std::vector<int>{15, 17, 19, 23, 25, 27, 29, 32, 34, 43, 45};
        const auto sumaPodatku = [&](const QJsonArray& wiersze) {
            Money suma;
            for (const auto& r : wiersze) {
                const QJsonObject o = r.toObject();
                EXPECT_FALSE(S(o, "NRNAB").isEmpty());
                EXPECT_FALSE(S(o, "NAZWANAB").isEmpty());
                EXPECT_FALSE(S(o, "ADRESNAB").isEmpty());
                for (int n : podatkowe)
                    suma += *Money::parse(o.value(QStringLiteral("K_%1").arg(n + 1)).toString().toStdString());
            }
            return suma.zaokraglij(2);
        };
        EXPECT_EQ(sumaPodatku(s), w.VATSprzedazy);
        const PodzialKwotyJPK ps = PodzielKwoteJPK(w.VATSprzedazy);
        EXPECT_EQ(l[25], ps.Calosci);
        EXPECT_EQ(l[26], ps.Setne);
        if (w.WierszeZakupow > 0) {
            EXPECT_EQ(sumaPodatku(z), w.VATZakupow);
            EXPECT_EQ(l[27], QString::number(w.WierszeZakupow));
        }
    }
    // both outcomes were met
    EXPECT_GT(nieudane, 0);
    EXPECT_LT(nieudane, 8);
}

#ifdef TESSAVO_KATALOG_BIN
// The converters of the build read what was written: each writes the XML its
// form's schema accepts.
TEST_F(JpkWejscie, KonwerteryCzytajaWejscie)
{
    MiesiacWzorcowy();
    d.Podatnik.KodUrzedu = QStringLiteral("1471");
    const char* xsd = std::getenv("TESSAVO_XSD_DIR");
    ASSERT_NE(xsd, nullptr);
    const struct {
        const char* program;
        const char* schemat;
    } przypadki[] = {
        {"telmarim2", "JPK_V7M_2/Schemat_JPK_V7M(2)_v1-0E.xsd"},
        {"telmari3", "JPK_VAT_3/Schemat_JPK_VAT(3)_v1-1.xsd"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.program);
        const fs::path xml = tmp / (std::string(p.program) + ".xml");
        UtworzWejscieJPKVAT(u, 2022, 3, QLatin1String(p.program), QString::fromStdString(xml.string()), d);
        QProcess k;
        // --zakoncz: the result window closes by itself
        k.start(QStringLiteral(TESSAVO_KATALOG_BIN "/") + QLatin1String(p.program), {KatalogDanych, QStringLiteral("--zakoncz")});
        ASSERT_TRUE(k.waitForFinished(60000));
        EXPECT_EQ(k.exitCode(), 0) << k.readAllStandardError().toStdString();
        ASSERT_TRUE(fs::exists(xml));
        QProcess x;
        x.start(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
                                            QString::fromUtf8(xsd) + u'/' + QLatin1String(p.schemat),
                                            QString::fromStdString(xml.string())});
        ASSERT_TRUE(x.waitForFinished(60000));
        EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
    }
}
#endif
