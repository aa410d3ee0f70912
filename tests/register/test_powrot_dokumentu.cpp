// A register entry handed back: the items copied with their line values while
// the register stays byte for byte, the record read, the corrected document's
// description, the seller found in the contractors, the note file; damaged
// tables refused with the file named.
#include "KatalogiRejestru.h"
#include "CzytajDbf.h"
#include "PowrotDokumentu.h"

#include "PlikiTekstowe.h"
#include "Pliki.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

Money M(const char* t) { return *Money::parse(t); }

// Key of the entry handed back. Klucz + 1 serves as the key of another entry, whose item must not
// reach the copy.
constexpr int64_t Klucz = 605101200;

// Binary mode keeps "\r\n" and table bytes as they are on disk. A file that cannot be opened reads
// as an empty string.
std::string Bajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Each test starts with a 2026 register holding one entry, two items of it and one foreign item,
// and with the bytes of those tables and their indexes kept in przed. The directories and the
// settings u come from the base fixture.
class PowrotDokumentuTest : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        KatalogiRejestru::SetUp();
        rejestr = dane / "N_reje26.dbf";
        pozycje = dane / "P_reje26.dbf";
        // The tables have to exist before the blocks below can open them. JpkFA26 stays without
        // records.
        xb::Tabela::utworz(rejestr, xb::ukladRejestru());
        xb::Tabela::utworz(pozycje, xb::ukladPozycji());
        xb::Tabela::utworz(dane / "JpkFA26.dbf", xb::ukladJpkFA());
        {
            // The inner block matters: the table object is gone before the bytes are read at the
            // end of SetUp, so the copy in przed is of a finished file.
            xb::Tabela t = xb::Tabela::otworzPlik(rejestr, xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
            t.dopisz();
            t.ustawCalkowita("KLUCZ", Klucz);
            // NUMERFAKT is left unset, so the document number has to be built from this number and
            // the year: 7/2026.
            t.ustawCalkowita("NUMER", 7);
            t.ustawCalkowita("MIESIAC", 5);
            t.ustawCalkowita("DZIEN", 10);
            t.ustawDate("DATASPRZ", xb::Data(2026, 5, 9));
            t.ustawTekst("NAZWA1", "Zakład Łąkowy");
            t.ustawTekst("SPRZNAZWA1", "  hurtownia BŁAWATEK ");
            t.ustawTekst("DOPIS2", "x");
            t.ustawTekst("KODYGTU", "1000");
            // 23 % of 125.00 is 28.75, so the VAT stored in the next line agrees with the
            // calculated one.
            t.ustawPieniadze("NETTO_23", M("125.00"));
            t.ustawPieniadze("D_VAT_23", M("28.75"));
            t.zatwierdz();
        }
        {
            xb::Tabela t = xb::Tabela::otworzPlik(pozycje, xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(), "DO_KLUCZ");
            // Appends one item and commits it at once. A wnetto of "0" leaves the item without a
            // line value, which the copy then has to work out.
            auto poz = [&](int64_t klucz, const char* towar, double ilosc, const char* cena, double upust, const char* wnetto) {
                t.dopisz();
                t.ustawCalkowita("DO_KLUCZ", klucz);
                t.ustawTekst("TOWAR1", towar);
                t.ustawLiczbe("ILOSC", ilosc);
                t.ustawPieniadze("C_JEDN_NET", M(cena));
                t.ustawTekst("VAT", "23");
                t.ustawLiczbe("UPUST", upust);
                t.ustawPieniadze("WNETTO", M(wnetto));
                t.zatwierdz();
            };
            poz(Klucz, "Śruba", 2, "50.00", 0, "100.00");
            // Stored between the two items of the entry, so the copy must choose records by
            // DO_KLUCZ and cannot take a continuous run.
            poz(Klucz + 1, "Obca", 1, "9.00", 0, "9.00");
            // no line value stored: 3 x 10.00 less 16.5 % = 25.05
            poz(Klucz, "Łożysko", 3, "10.00", 16.5, "0");
        }
        // Taken last, after both tables are filled and closed. The index files are included
        // because a write to an indexed field would show there too.
        for (const char* p : {"N_reje26.dbf", "N_reje26.nsx", "P_reje26.dbf", "P_reje26.nsx"}) przed[p] = Bajty(dane / p);
    }

    // Compares the tables and their indexes with the bytes kept by SetUp; a line value written
    // back to the register would be found here.
    void RejestrBezZmian()
    {
        for (const auto& [p, b] : przed) EXPECT_EQ(Bajty(dane / p), b) << p;
    }

    fs::path rejestr, pozycje;
    // File name within dane to its bytes at the end of SetUp.
    std::map<std::string, std::string> przed;
};

}  // namespace

// The copy holds the entry's items with their line values; the register's
// items stay as stored, so a second hand-back finds them unchanged.
TEST_F(PowrotDokumentuTest, KopiaZWartosciamiRejestrBezZmian)
{
    // The second round meets the copy left by the first and must replace it, not add to it: again
    // two items.
    for (int raz = 0; raz < 2; ++raz) {
        // A value no item has, so the 16.5 expected below can only have been put there by the
        // call.
        double upust = -1;
        ASSERT_TRUE(KopiujPozycje(u, 2026, Klucz, roboczy / "reuse.dbf", upust));
        EXPECT_DOUBLE_EQ(upust, 16.5);
        const QJsonArray a = CzytajPrzezDbfread(roboczy / "reuse.dbf");
        // Checked with ASSERT since the lines below index both records. The foreign item would
        // make it three.
        ASSERT_EQ(a.size(), 2);
        EXPECT_EQ(a[0].toObject()["TOWAR1"].toString(), QStringLiteral("Śruba"));
        // Amounts come back from the reader as text with four decimals, so they are compared as
        // strings.
        EXPECT_EQ(a[0].toObject()["WNETTO"].toString(), QStringLiteral("100.0000"));
        EXPECT_EQ(a[1].toObject()["TOWAR1"].toString(), QStringLiteral("Łożysko"));
        EXPECT_EQ(a[1].toObject()["WNETTO"].toString(), QStringLiteral("25.0500"));
        // nothing else is left beside the copy
        EXPECT_EQ(std::distance(fs::directory_iterator(roboczy), fs::directory_iterator()), 1);
        RejestrBezZmian();
    }
}

TEST_F(PowrotDokumentuTest, BezTabeliPozycjiNicNieZapisano)
{
    fs::remove(pozycje);
    fs::remove(dane / "P_reje26.nsx");
    // Starts away from zero to show that the call resets the discount even when it finds no items.
    double upust = 3;
    EXPECT_FALSE(KopiujPozycje(u, 2026, Klucz, roboczy / "reuse.dbf", upust));
    EXPECT_EQ(upust, 0);
    EXPECT_FALSE(fs::exists(roboczy / "reuse.dbf"));
}

// Every file the hand-back reads, damaged or foreign: the error names it and
// nothing is written.
TEST_F(PowrotDokumentuTest, UszkodzonePlikiOdrzucone)
{
    struct Przypadek {
        const char* plik;
        std::string tresc;
    };
    // Each damaged table is reached by the call that reads it: the entry table by reading the
    // document, the items table by copying.
    for (const Przypadek& p : {Przypadek{"N_reje26.dbf", "to nie jest tabela"},
                               Przypadek{"P_reje26.dbf", std::string(40, '\x03')}}) {
        const fs::path sciezka = dane / p.plik;
        // Kept so that the table can be restored at the end of the round; the next case then has
        // one damaged file only.
        const std::string oryginal = Bajty(sciezka);
        { std::ofstream(sciezka, std::ios::binary | std::ios::trunc) << p.tresc; }
        try {
            if (std::string(p.plik) == "N_reje26.dbf") {
                CzytajDokumentZRejestru(u, 2026, Klucz);
            } else {
                double upust = 0;
                KopiujPozycje(u, 2026, Klucz, roboczy / "reuse.dbf", upust);
            }
            // Reached only when the call did not throw. An exception of another type passes the
            // handler below and fails the test as well.
            ADD_FAILURE() << p.plik;
        } catch (const BladPowrotu& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromStdString(sciezka.string()))) << e.what();
        }
        EXPECT_FALSE(fs::exists(roboczy / "reuse.dbf"));
        { std::ofstream(sciezka, std::ios::binary | std::ios::trunc) << oryginal; }
    }
    // a contractors table of another layout
    const fs::path obcy = dane / "kontrah.dbf";
    // A well-formed table, but with the fields of the items, so the refusal has to come from the
    // layout and not from a read error.
    xb::Tabela::utworz(obcy, xb::ukladPozycji());
    try {
        ZnajdzSprzedawce(obcy, QStringLiteral("x"));
        ADD_FAILURE();
    } catch (const BladPowrotu& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromStdString(obcy.string()))) << e.what();
    }
}

TEST_F(PowrotDokumentuTest, RekordWpisuIRodzaje)
{
    DokumentZRejestru d = CzytajDokumentZRejestru(u, 2026, Klucz);
    EXPECT_EQ(d.NrFakt, QStringLiteral("7/2026"));
    // Trimmed because text read from the table may carry the blanks that fill the field.
    EXPECT_EQ(d.Nazwa1.trimmed(), QStringLiteral("Zakład Łąkowy"));
    EXPECT_EQ(d.DataWystawienia, QDate(2026, 5, 10));
    EXPECT_EQ(d.DataSprzedazy, QDate(2026, 5, 9));
    EXPECT_EQ(d.Numer, 7);
    EXPECT_FALSE(d.JestKorekta);
    // JpkFA26 has no record for this entry, so the optional value stays unset.
    EXPECT_FALSE(d.P_22A.has_value());
    // OgraniczDoRodzaju changes the document passed to it. The copy takes 'K', so d is still as
    // read when 'R' is tried below.
    DokumentZRejestru k = d;
    OgraniczDoRodzaju(k, 2026, u'K');
    EXPECT_TRUE(k.Korekta);
    EXPECT_EQ(k.RodzajFakt, QStringLiteral("KOREKTA"));
    // The correction text ends with an underscore, which OpisDokumentuKorygowanego adds when its
    // last argument is true.
    EXPECT_EQ(k.OpisKorygowanego, QStringLiteral("7/2026 z dnia 10.05.2026 - data sprzedaży: 09.05.2026_"));
    EXPECT_EQ(k.NettoKorygowanego, M("125.00"));
    EXPECT_EQ(k.VATKorygowanego, M("28.75"));
    EXPECT_EQ(k.KluczKorygowanego, Klucz);
    EXPECT_EQ(k.RokKorygowanego, 2026);
    EXPECT_EQ(k.Jpk.NRFAKORYGO, QStringLiteral("7/2026"));
    // With 'R' the details of a corrected document stay empty, its key included.
    OgraniczDoRodzaju(d, 2026, u'R');
    EXPECT_FALSE(d.Korekta);
    EXPECT_TRUE(d.OpisKorygowanego.isEmpty());
    EXPECT_EQ(d.KluczKorygowanego, 0);
}

TEST(OpisKorygowanego, PrzykladyIBlednaData)
{
    // The two calls differ only in the last argument, which decides the closing underscore.
    // Without a valid issue date the whole description is empty.
    EXPECT_EQ(OpisDokumentuKorygowanego("12/2024", QDate(2024, 5, 10), QDate(2024, 5, 9), true),
              QStringLiteral("12/2024 z dnia 10.05.2024 - data sprzedaży: 09.05.2024_"));
    EXPECT_EQ(OpisDokumentuKorygowanego("12/2024", QDate(2024, 5, 10), QDate(2024, 5, 9), false),
              QStringLiteral("12/2024 z dnia 10.05.2024 - data sprzedaży: 09.05.2024"));
    EXPECT_TRUE(OpisDokumentuKorygowanego("12/2024", QDate(), QDate(2024, 5, 9), true).isEmpty());
}

// A-Z compared without case and outer blanks; Polish letters as they are; the
// first in NAZWA1 order; a long NIP continues in NIPCD.
TEST_F(PowrotDokumentuTest, SprzedawcaZKontrahentow)
{
    const fs::path kontrah = dane / "kontrah.dbf";
    xb::Tabela::utworz(kontrah, xb::ukladKontrahentow());
    {
        // Opened with the contractors' tags in NAZWA1 order; the records below are added through
        // that opening.
        xb::Tabela t = xb::Tabela::otworzPlik(kontrah, xb::Tryb::Wspolny, &xb::tagiKontrahentow(), "NAZWA1");
        auto dodaj = [&](int kod, const char* nazwa, const char* nip, const char* nipcd) {
            t.dopisz();
            t.ustawCalkowita("KOD", kod);
            t.ustawTekst("NAZWA1", nazwa);
            t.ustawTekst("NIP", nip);
            t.ustawTekst("NIPCD", nipcd);
            t.ustawTekst("BANK1", "Bank Śląski");
            t.ustawTekst("MIEJWYSTAW", "Łódź");
            t.zatwierdz();
        };
        // The number continues in the second field: "DE1234567890" and "12345" are expected back
        // as DE123456789012345. The next contractor differs only in the case of its letters, Ł and
        // ł among them.
        dodaj(1, "Hurtownia Bławatek", "DE1234567890", "12345");
        dodaj(2, "Hurtownia BŁAWATEK", "111", "");
        dodaj(3, "żabka", "222", "");
    }
    struct Przypadek {
        const char* szukana;
        const char* nip;  // empty: none found
    };
    // After trimming and folding A-Z, "  hurtownia BŁAWATEK " still has its capital Ł and matches
    // only the contractor with NIP 111, while "HURTOWNIA Bławatek" matches the one before.
    // "Blawatek" has a plain l and "Żabka" a capital Ż, so neither is found.
    for (const Przypadek& p : {Przypadek{"  hurtownia BŁAWATEK ", "111"}, Przypadek{"HURTOWNIA Bławatek", "DE123456789012345"},
                               Przypadek{"Hurtownia Blawatek", ""}, Przypadek{"Żabka", ""}, Przypadek{" żABKA", "222"}}) {
        const auto s = ZnajdzSprzedawce(kontrah, QString::fromUtf8(p.szukana));
        if (!*p.nip) {
            EXPECT_FALSE(s.has_value()) << p.szukana;
            continue;
        }
        ASSERT_TRUE(s.has_value()) << p.szukana;
        EXPECT_EQ(s->NIP, QString::fromUtf8(p.nip)) << p.szukana;
        EXPECT_EQ(s->Bank.trimmed(), QStringLiteral("Bank Śląski"));
        EXPECT_EQ(s->MiejsceWystawienia.trimmed(), QStringLiteral("Łódź"));
    }
}

// DOPIS1 empty and DOPIS2 "x": an empty line and "x"; both empty: an empty
// file; an archived note of the entry wins.
TEST_F(PowrotDokumentuTest, DopiszZRejestru)
{
    const fs::path dopisz = roboczy / "Dopisz.txt";
    // No archived note exists under Klucz, so the text comes from the two arguments. A file left
    // by an earlier call is replaced.
    ZapiszDopiszZRejestru(u, dopisz, 2026, Klucz, QStringLiteral(""), QStringLiteral("x"));
    EXPECT_EQ(Bajty(dopisz), "\r\nx\r\n");
    // Blanks alone count as empty.
    ZapiszDopiszZRejestru(u, dopisz, 2026, Klucz, QStringLiteral("  "), QStringLiteral(" "));
    EXPECT_EQ(Bajty(dopisz), "");
    // An empty second text adds no line, unlike an empty first one, which is kept to hold the
    // place before "x".
    ZapiszDopiszZRejestru(u, dopisz, 2026, Klucz, QStringLiteral("a"), QStringLiteral(""));
    EXPECT_EQ(Bajty(dopisz), "a\r\n");
    fs::create_directories(dane / "dopisz");
    // The archive name is the two-digit year followed by the key padded to ten digits: 26 and
    // 0000012345.
    ZapiszLinie(QString::fromStdString((dane / "dopisz" / "260000012345.txt").string()),
                {QStringLiteral("pierwsza"), QStringLiteral("druga"), QStringLiteral("trzecia")});
    // The key of the archived note is used here, so its three lines are written and "a" is not.
    ZapiszDopiszZRejestru(u, dopisz, 2026, 12345, QStringLiteral("a"), QStringLiteral(""));
    EXPECT_EQ(Bajty(dopisz), "pierwsza\r\ndruga\r\ntrzecia\r\n");
}
