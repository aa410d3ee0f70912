// The DBF export written by a second thread while the entries are read: every
// entry in order (batch edges included), read back by python3-dbfread; an
// entry that cannot be read, or a stop, leaves neither the target nor a
// hidden temporary table, and an earlier file stays as it was. Its fields are
// the bytes the engine's own setters write, in both code pages; a view read in
// walks of the register exports what seeking each entry exports, and leaves
// the register on its tag and record.
#include "CzytajDbf.h"
#include "../converters/PozostawioneObok.h"
#include "EksportRejestru.h"
#include "KatalogiRejestru.h"
#include "RokRejestru.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

ZrodloEksportu Zrodlo(size_t liczba, size_t zlyWiersz = SIZE_MAX)
{
    ZrodloEksportu z;
    z.liczba = liczba;
    z.wiersz = [zlyWiersz](size_t i) {
        if (i == zlyWiersz) throw std::runtime_error("uszkodzony rekord " + std::to_string(i + 1));
        WierszEksportu e;
        e.NrFakt = QString::number(i + 1) + QStringLiteral("/2024");
        e.NAZWA1 = QStringLiteral("Łąka");
        e.NAZWA3 = QString::number(i);
        e.DataWystawienia = QDate(2024, 1 + int(i % 12), 1 + int(i % 28));
        e.NETTO[7] = tessavo::Money::zSurowej(int64_t(i) * 10000);
        e.TERMIN = int(i % 30);
        return e;
    };
    return z;
}

std::string Bajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

size_t Plikow(const fs::path& k) { return size_t(std::distance(fs::directory_iterator(k), fs::directory_iterator())); }

}  // namespace

TEST(EksportDbf, KazdyWpisPoKolei)
{
    TymczasowyKatalog k;
    const UstawieniaRejestru u;
    const fs::path cel = k / "Rejestr_styczeń_2024.dbf";
    size_t ostatni = 0;
    ZapiszEksportDbf(u, Zrodlo(1000), cel, true, [](const QString& s) { return s; },
                     [&](size_t n) { ostatni = n; return true; });
    EXPECT_EQ(ostatni, 1000u);
    const QJsonArray r = CzytajPrzezDbfread(cel);
    ASSERT_EQ(r.size(), 1000);
    for (int i : {0, 63, 64, 127, 128, 999}) {
        const QJsonObject o = r[i].toObject();
        EXPECT_EQ(o["NUMER"].toString(), QString::number(i + 1) + QStringLiteral("/2024")) << i;
        EXPECT_EQ(o["NAZWA"].toString(), QStringLiteral("Łąka  ") + QString::number(i)) << i;
        EXPECT_EQ(o["NETTO_23"].toString(), QString::number(i) + QStringLiteral(".0000")) << i;
        EXPECT_EQ(o["TERMIN"].toString(), QString::number(i % 30)) << i;
    }
    EXPECT_EQ(Plikow(k.sciezka()), 1u);
}

TEST(EksportDbf, BladOdczytuIPrzerwanieNicNieZostawiaja)
{
    TymczasowyKatalog k;
    const UstawieniaRejestru u;
    const fs::path cel = k / "Rejestr_luty_2024.dbf";
    std::ofstream(cel) << "poprzedni";
    try {
        ZapiszEksportDbf(u, Zrodlo(1000, 700), cel, false, {});
        FAIL() << "an unreadable entry was exported";
    } catch (const BladEksportu& e) {
        EXPECT_NE(std::string(e.what()).find("uszkodzony rekord 701"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Bajty(cel), "poprzedni");
    EXPECT_EQ(Plikow(k.sciezka()), 1u);

    EXPECT_THROW(ZapiszEksportDbf(u, Zrodlo(1000), cel, false, {}, [](size_t n) { return n < 300; }),
                 EksportPrzerwany);
    EXPECT_EQ(Bajty(cel), "poprzedni");
    EXPECT_EQ(Plikow(k.sciezka()), 1u);
}

// An export killed while the engine made its hidden table leaves the
// engine's temporary file beside that table's name: the next export removes
// it, unless a live export holds it or it is fresh.
TEST(EksportDbf, NastepnyEksportUsuwaTymczasowyPlikSilnika)
{
    TymczasowyKatalog k;
    const UstawieniaRejestru u;
    const PozostawioneObok pozostawione(k / ".Rejestr_luty_2024.dbf.tmp");
    ZapiszEksportDbf(u, Zrodlo(3), k / "Rejestr_luty_2024.dbf", true, [](const QString& s) { return s; });
    pozostawione.Sprawdz();
    EXPECT_EQ(CzytajPrzezDbfread(k / "Rejestr_luty_2024.dbf").size(), 3);
}

namespace {

// The export's table as the engine's setters write it, field by field.
std::string PrzezSilnik(const fs::path& p, const std::vector<WierszEksportu>& wiersze, bool cp852)
{
    xb::Tabela::utworz(p, xb::ukladEksportuRejestru(), true);
    if (cp852) {
        std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(29);
        f.put(char(xb::SterownikCp852));
    }
    {
        xb::Tabela t = xb::Tabela::otworzPlik(p, xb::Tryb::Wylaczny);
        const auto u8 = [](std::initializer_list<QString> c) { return QStringList(c).join(u' ').toStdString(); };
        const auto data = [](const QDate& d) { return xb::Data(d.year(), d.month(), d.day()); };
        for (const WierszEksportu& e : wiersze) {
            t.dopisz();
            t.ustawTekst("NUMER", u8({e.NrFakt}));
            t.ustawTekst("SPRZEDAWCA", u8({e.SPRZNAZWA1}));
            if (e.DATASPRZ.isValid()) t.ustawDate("DATASPRZED", data(e.DATASPRZ));
            if (e.DataWystawienia.isValid()) t.ustawDate("DATAWYSTAW", data(e.DataWystawienia));
            t.ustawTekst("NAZWA", u8({e.NAZWA1, e.NAZWA2, e.NAZWA3}));
            t.ustawTekst("ADRES", u8({e.ADRES}));
            t.ustawTekst("NIP", u8({e.NIP}));
            t.ustawPieniadze("NETTO_NIEP", e.NETTO_NIEP);
            t.ustawPieniadze("NETTO_ZW", e.NETTO_ZW);
            t.ustawPieniadze("NETTO_0", e.NETTO_0);
            for (size_t s = 0; s < StawkiRejestru.size(); ++s)
                t.ustawPieniadze("NETTO_" + std::to_string(StawkiRejestru[s]), e.NETTO[s]);
            t.ustawPieniadze("BRUTTO", e.Brutto);
            t.ustawTekst("PLATNOSC", u8({e.PLATNOSC}));
            t.ustawPieniadze("ZAPLACONO", e.ZAPLACONO);
            t.ustawCalkowita("TERMIN", e.TERMIN);
            t.ustawTekst("PLATNIK", u8({e.PLATNAZWA1, e.PLATNAZWA2, e.PLATNAZWA3, e.PLATADRES}));
            t.ustawTekst("WALUTA", u8({e.WALUTA}));
            t.ustawTekst("ZNACZNIK", u8({e.ZNACZNIK}));
            t.zatwierdz();
        }
    }
    return Bajty(p);
}

ZrodloEksportu ZWektora(const std::vector<WierszEksportu>& w)
{
    ZrodloEksportu z;
    z.liczba = w.size();
    z.wiersz = [&w](size_t i) { return w[i]; };
    return z;
}

Money M(int64_t surowa) { return Money::zSurowej(surowa); }

}  // namespace

TEST(EksportDbf, PolaJakIchSetterySilnika)
{
    const QString para = QString::fromUtf8("a\xF0\x9F\x98\x80" "b");  // a character beyond 16 bits
    const QString samotny = QStringLiteral("x") + QChar(char16_t(0xD800)) + QStringLiteral("y");
    std::vector<WierszEksportu> w(4);
    w[0].NrFakt = QStringLiteral("1/2024 €");
    w[0].SPRZNAZWA1 = QStringLiteral("Żółw ĄĘŚĆŃŁÓŹŻ ąęśćńłóźż ´¸˝ ░▒ – “”") + QChar(0xA0);
    w[0].NAZWA1 = QString(50, u'Ł');
    w[0].NAZWA2 = QString(50, u'x');
    w[0].NAZWA3 = QString(50, u'ś');  // the joined name is cut at the width
    w[0].ADRES = para + samotny;
    w[0].NIP = QStringLiteral("Ω") + QString(40, u'9');
    w[0].WALUTA = QStringLiteral("EURO");
    w[0].ZNACZNIK = QStringLiteral("***");
    w[0].DataWystawienia = QDate(2024, 2, 29);
    w[0].DATASPRZ = QDate(1, 1, 1);
    w[0].NETTO_NIEP = M(-1);
    w[0].NETTO_ZW = M(-50);
    w[0].NETTO_0 = M(999999999999999);  // the widest that fits
    w[0].NETTO = {M(1), M(-99999999999999), M(10000), M(-10000), M(12345678), M(5), M(0), M(-9999)};
    w[0].Brutto = M(123456789012);
    w[0].ZAPLACONO = M(-7);
    w[0].TERMIN = -999;
    w[1].NAZWA2 = QStringLiteral("tylko druga");  // empty parts keep their spaces
    w[1].PLATADRES = QStringLiteral("adres");
    w[1].DataWystawienia = QDate(9999, 12, 31);
    w[1].TERMIN = 9999;
    w[2].TERMIN = 0;
    w[3].PLATNAZWA1 = QString(200, u'ę');
    w[3].PLATNOSC = QStringLiteral("przelew 14 dni");
    w[3].DATASPRZ = QDate(2024, 12, 31);
    for (const bool bezPolskich : {false, true}) {
        SCOPED_TRACE(bezPolskich ? "code page 1250" : "code page 852");
        TymczasowyKatalog k;
        const UstawieniaRejestru u;
        ZapiszEksportDbf(u, ZWektora(w), k / "e.dbf", bezPolskich, [](const QString& s) { return s; });
        std::string nasz = Bajty(k / "e.dbf");
        std::string silnik = PrzezSilnik(k / "s.dbf", w, !bezPolskich);
        ASSERT_EQ(nasz.size(), silnik.size());
        nasz.replace(1, 3, 3, '\0');  // the date of the last change
        silnik.replace(1, 3, 3, '\0');
        EXPECT_EQ(nasz, silnik);
        if (bezPolskich) {
            EXPECT_EQ(CzytajPrzezDbfread(k / "e.dbf").size(), 4);  // the reader's code page
        }
    }
}

// A value wider than its field stops the export with the engine's words for it.
TEST(EksportDbf, ZaSzerokaKwotaNazywaPole)
{
    TymczasowyKatalog k;
    const UstawieniaRejestru u;
    for (const int64_t v : {int64_t(1000000000000000), int64_t(-100000000000000)}) {
        std::vector<WierszEksportu> w(1);
        w[0].ZAPLACONO = M(v);
        try {
            ZapiszEksportDbf(u, ZWektora(w), k / "e.dbf", false, {});
            ADD_FAILURE() << v << " was exported";
        } catch (const BladEksportu& e) {
            EXPECT_NE(std::string(e.what()).find("nie mieści się w polu ZAPLACONO"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(k / "e.dbf"));
    }
}

namespace {

class EksportWidoku : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        KatalogiRejestru::SetUp();
        Zasiej(300);
    }

    // Entries in record order not in date order, so a walk in record order meets
    // them out of the view's; `odwrotnie`: the later the record the earlier its day.
    void Zasiej(int wpisow, bool odwrotnie = false)
    {
        Wpisow = wpisow;
        widok.reset();
        rok.reset();
        xb::Tabela::utworz(dane / "N_reje24.dbf", xb::ukladRejestru(), true);
        {
            xb::Tabela t = xb::Tabela::otworz(dane, "N_reje24.dbf", xb::Tryb::Wylaczny);
            t.zacznijPartie();
            for (int i = 0; i < Wpisow; ++i) {
                const int dzien = int(int64_t(wpisow - 1 - i) * 336 / wpisow);
                const int m = odwrotnie ? 1 + dzien / 28 : 12 - i % 12, d = odwrotnie ? 1 + dzien % 28 : 1 + (i * 7) % 28;
                t.dopisz();
                t.ustawCalkowita("KLUCZ", 2024000000 + i);
                t.ustawCalkowita("NUMER", i + 1);
                t.ustawCalkowita("MIESIAC", m);
                t.ustawCalkowita("DZIEN", d);
                t.ustawDate("DATASPRZ", xb::Data(2024, m, d));
                t.ustawTekst("NAZWA1", "Łąka " + std::to_string(i));
                t.ustawTekst("SPRZNAZWA1", "  Żółw  ");
                t.ustawTekst("PLATNAZWA1", "Płatnik " + std::to_string(i % 7));
                t.ustawTekst("KODYGTU", "  01");
                t.ustawPieniadze("NETTO_23", M(int64_t(i) * 1234567));
                t.zatwierdz();
            }
            t.zatwierdzPartie();
        }
        xb::Tabela::przebudujIndeks(dane, "N_reje24.dbf", xb::tagiRejestru());
        rok = std::make_unique<RokRejestru>(u, 2024);
        ASSERT_TRUE(rok->OtworzRok(2024));
        widok = std::make_unique<WidokRejestru>(*rok);
        widok->FiltrujMiesiac(1, true);
        ASSERT_EQ(widok->LiczbaWierszy(), size_t(Wpisow));
    }

    // The export from the walk and the one seeking entry by entry.
    void Porownaj()
    {
        const ZrodloEksportu z = ZrodloZWidoku(u, *widok, 2024);
        ASSERT_TRUE(z.kolejno);
        ZrodloEksportu poJednym = z;
        poJednym.kolejno = {};
        xb::Tabela& t = rok->Rejestr();
        const std::string tag = t.tag();
        const uint32_t rekord = t.numerRekordu();
        for (const bool bezPolskich : {false, true}) {
            SCOPED_TRACE(bezPolskich ? "code page 1250" : "code page 852");
            ASSERT_NE(rekord, 0u);
            ASSERT_TRUE(t.idzDo(rekord));  // the export entry by entry moves it
            size_t postep = 0;
            ZapiszEksportDbf(u, z, roboczy / "a.dbf", bezPolskich, [](const QString& s) { return s.toUpper(); },
                             [&](size_t n) { postep = n; return true; });
            EXPECT_EQ(postep, size_t(Wpisow));
            EXPECT_EQ(t.tag(), tag);
            EXPECT_EQ(t.numerRekordu(), rekord);
            ZapiszEksportDbf(u, poJednym, roboczy / "b.dbf", bezPolskich, [](const QString& s) { return s.toUpper(); });
            EXPECT_EQ(Bajty(roboczy / "a.dbf"), Bajty(roboczy / "b.dbf"));
        }
    }

    int Wpisow = 0;
    std::unique_ptr<RokRejestru> rok;
    std::unique_ptr<WidokRejestru> widok;
};

}  // namespace

TEST_F(EksportWidoku, NaTaguDatyJakPoJednym)
{
    rok->Rejestr().szukaj(xb::WartoscKlucza("06"));
    Porownaj();
}

TEST_F(EksportWidoku, BezTaguJakPoJednym)
{
    rok->Rejestr().ustawTag("");
    ASSERT_TRUE(rok->Rejestr().idzDo(123));
    Porownaj();
}

// More entries than one walk takes: each row of every part bears its own entry's texts.
TEST_F(EksportWidoku, WieleCzesci)
{
    Zasiej(33000, true);
    ZapiszEksportDbf(u, ZrodloZWidoku(u, *widok, 2024), roboczy / "a.dbf", true, {});
    xb::Tabela e = xb::Tabela::otworzPlik(roboczy / "a.dbf");
    ASSERT_EQ(e.liczbaRekordow(), uint32_t(Wpisow));
    for (uint32_t r = 1; r <= e.liczbaRekordow(); ++r) {
        ASSERT_TRUE(e.idzDo(r));
        const int i = int(widok->WierszDoSum(r - 1).Wpis.Rekord) - 1;
        ASSERT_EQ(e.tekst("NAZWA"), "Łąka " + std::to_string(i)) << r;
        ASSERT_EQ(e.tekst("PLATNIK"), "Płatnik " + std::to_string(i % 7)) << r;
    }
}

// Entries deleted or changed after the view was read: the walk does not meet
// them where the view has them.
TEST_F(EksportWidoku, ZmienioneIUsunietePoOdczycieJakPoJednym)
{
    xb::Tabela& t = rok->Rejestr();
    for (const uint32_t r : {1u, 150u, 300u}) {
        ASSERT_TRUE(t.idzDo(r));
        t.usun();
    }
    ASSERT_TRUE(t.idzDo(7));
    t.edytuj();
    t.ustawTekst("NAZWA1", "Zmieniona");
    t.ustawCalkowita("MIESIAC", 1);  // moved to the start of the date tag
    t.zatwierdz();
    Porownaj();
}

// Stopped part-way through the walk: nothing is written, and no entry is handed on after the stop.
TEST_F(EksportWidoku, PrzerwaneWPrzejsciu)
{
    size_t ostatni = 0;
    EXPECT_THROW(ZapiszEksportDbf(u, ZrodloZWidoku(u, *widok, 2024), roboczy / "a.dbf", false, {},
                                  [&](size_t n) { ostatni = n; return n < 100; }),
                 EksportPrzerwany);
    EXPECT_EQ(ostatni, 100u);
    EXPECT_FALSE(fs::exists(roboczy / "a.dbf"));
}
