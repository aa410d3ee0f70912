// Changes to stored register entries: each operation, then the tables read by
// python3-dbfread and the log entries compared whole.
#include "KatalogiRejestru.h"
#include "KursyWalut.h"
#include "Procesy.h"
#include "Rejestr.h"
#include "UtrzymanieRejestru.h"

#include "CzytajDbf.h"
#include "Globalne.h"
#include "Katalogi.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

Money M(int64_t grosze) { return Money::zSurowej(grosze * 100); }

// The three text lines of every log entry, in order.
std::vector<QStringList> WpisyLogu()
{
    QFile f(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    std::vector<QStringList> w;
    if (!f.open(QIODevice::ReadOnly)) return w;
    const QStringList l = ZCp1250(f.readAll()).split(QStringLiteral("\r\n"));
    for (int i = 0; i + 4 < l.size(); ++i)
        if (l[i].startsWith(QStringLiteral("*********** Godzina: "))) w.push_back({l[i + 1], l[i + 2], l[i + 3]});
    return w;
}

PozycjaDokumentu Linia(const QString& nazwa, double ilosc, int64_t kod = 0, bool ewidencja = false)
{
    PozycjaDokumentu p;
    p.TOWAR1 = nazwa;
    p.ILOSC = ilosc;
    p.JM = QStringLiteral("szt");
    p.C_JEDN_NET = M(1000);
    p.VAT = QStringLiteral("23");
    p.KODTOWARU = kod;
    p.EWIDENCJA = ewidencja;
    return p;
}

double Liczba(const QJsonObject& o, const char* pole) { return o.value(QLatin1String(pole)).toString().toDouble(); }

class Utrzymanie : public KatalogiRejestru {
protected:
    DokumentDoRejestru Dokument(const QDate& data = QDate(2024, 3, 5)) const
    {
        DokumentDoRejestru d;
        d.DataWystawienia = data;
        d.DataSprzedazy = data;
        d.DatadoNumer = data;
        d.Nazwa1 = QStringLiteral("Zakład Łąkowy");
        d.NIP = QStringLiteral("1234563218");
        d.Sumy.SumaNetto_23 = M(10000);
        d.Sumy.SumaVAT_23 = M(2300);
        d.Sumy.SumaBrutto = M(12300);
        d.Platnosc = QStringLiteral("przelew");
        d.RodzajRidoziz = QStringLiteral("VAT");
        d.Pozycje = {Linia(QStringLiteral("Masło"), 2), Linia(QStringLiteral("Śmietana"), 1.5)};
        return d;
    }
    // Posts under `numer`; each posting one second later, so keys never repeat.
    int64_t Dodaj(const DokumentDoRejestru& d, int64_t numer)
    {
        return DodajDoRejestru(u, d, numer, nullptr, chwila.addSecs(++sekunda)).Klucz;
    }
    fs::path Plik(const std::string& n) const { return tessavo::pliki::rozwiaz(dane / n); }
    QJsonArray Czytaj(const std::string& n) const { return CzytajPrzezDbfread(Plik(n)); }
    // The live rows of a table whose key field holds `klucz` (python3-dbfread).
    std::vector<QJsonObject> Wiersze(const std::string& n, const char* pole, int64_t klucz) const
    {
        std::vector<QJsonObject> w;
        if (!fs::exists(Plik(n))) return w;
        for (const QJsonValue& v : Czytaj(n))
            if (v.toObject().value(QLatin1String(pole)).toString().toLongLong() == klucz) w.push_back(v.toObject());
        return w;
    }
    QJsonObject Naglowek(int64_t klucz) const
    {
        const auto w = Wiersze("N_reje24.dbf", "KLUCZ", klucz);
        return w.size() == 1 ? w[0] : QJsonObject{};
    }
    void Towary(const std::vector<std::pair<int, double>>& stany)
    {
        xb::Tabela::utworz(Plik("towary.dbf"), xb::ukladTowarow());
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("towary.dbf"), xb::Tryb::Wspolny);
        for (auto [kod, stan] : stany) {
            t.dopisz();
            t.ustawCalkowita("KOD", kod);
            t.ustawLiczbe("STAN", stan);
            t.zatwierdz();
        }
    }
    std::map<int, double> Stany() const
    {
        std::map<int, double> s;
        for (const QJsonValue& v : Czytaj("towary.dbf"))
            s[int(Liczba(v.toObject(), "KOD"))] = Liczba(v.toObject(), "STAN");
        return s;
    }
    void DopiszWiersz(const std::string& n, const xb::ZestawTagow& tagi, int64_t klucz)
    {
        xb::Tabela t = xb::Tabela::otworzPlik(tessavo::pliki::rozwiaz(Plik(n)), xb::Tryb::Wspolny, &tagi, "DO_KLUCZ");
        t.dopisz();
        t.ustawCalkowita("DO_KLUCZ", klucz);
        t.zatwierdz();
    }

    const QDateTime chwila{QDate(2024, 3, 20), QTime(9, 7, 3)};
    int sekunda = 0;
};

// ---- Payment -------------------------------------------------------------------------

TEST_F(Utrzymanie, Wplata)
{
    struct Przypadek {
        int64_t zapisane, widziane, nowe;  // grosze
        WynikWplaty::Stan stan;
        int64_t zaplacono, ostatnia;
        bool log;
    };
    const Przypadek przypadki[] = {
        {0, 0, 12300, WynikWplaty::Stan::Zapisano, 12300, 12300, true},      // "Całość"
        {12300, 12300, 12300, WynikWplaty::Stan::BezZmian, 12300, 12300, false},
        {5000, 5000, 13000, WynikWplaty::Stan::Zapisano, 13000, 8000, true},  // 80.00 more
        {5000, 0, 12300, WynikWplaty::Stan::ZmienionoObok, 5000, 5000, false},  // paid elsewhere meanwhile
        {123456700, 123456700, 0, WynikWplaty::Stan::Zapisano, 0, -123456700, true},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nowe);
        DokumentDoRejestru d = Dokument();
        d.Zaplacono = M(p.zapisane);
        const int64_t klucz = Dodaj(d, 7);
        QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
        const WynikWplaty w = RozliczWplate(u, 2024, klucz, QStringLiteral("7/2024"), M(p.widziane), M(p.nowe));
        EXPECT_EQ(w.stan, p.stan);
        EXPECT_EQ(w.Zaplacono, M(p.zaplacono));
        EXPECT_EQ(w.OstatniaWplata, M(p.ostatnia));
        const QJsonObject n = Naglowek(klucz);
        EXPECT_DOUBLE_EQ(Liczba(n, "ZAPLACONO"), p.zaplacono / 100.0);
        EXPECT_DOUBLE_EQ(Liczba(n, "OSTATWPLAT"), p.ostatnia / 100.0);
        const auto log = WpisyLogu();
        if (p.log) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0], (QStringList{QStringLiteral("Zmiana kwoty ZAPŁACONO z %1 na %2")
                                               .arg(QString::fromStdString(M(p.widziane).format(2)),
                                                    QString::fromStdString(M(p.nowe).format(2))),
                                           QStringLiteral("dla ridoziz 7/2024 wystawionej dla"),
                                           QStringLiteral("Zakład Łąkowy")}));
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
    // the thousands separator of the log
    EXPECT_EQ(WpisyLogu()[0][0], QStringLiteral("Zmiana kwoty ZAPŁACONO z 1\u00A0234\u00A0567,00 na 0,00"));
}

TEST(RozliczenieKwoty, DialogLiczyIPokazuje)
{
    EXPECT_EQ(PozostaloDoZaplaty(M(12300), M(5000)), M(7300));
    EXPECT_EQ(KwotaRozliczenia(M(123456789)), QStringLiteral("1\u00A0234\u00A0567,89 "));
    EXPECT_EQ(KwotaRozliczenia(M(-5)), QStringLiteral("-0,05 "));
    const struct {
        const char* tekst;
        std::optional<int64_t> grosze;
    } przypadki[] = {{"150,25", 15025}, {" 1 234,50 ", 123450}, {"0", 0}, {"-3,1", -310},
                     {"150.25", std::nullopt}, {"1.234,50", std::nullopt}, {"abc", std::nullopt},
                     {"", std::nullopt}, {"1,23456", std::nullopt}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        const auto k = KwotaZTekstu(QString::fromUtf8(p.tekst));
        ASSERT_EQ(k.has_value(), p.grosze.has_value());
        if (k) {
            EXPECT_EQ(*k, M(*p.grosze));
        }
    }
}

TEST_F(Utrzymanie, OstrzezenieSollix)
{
    EXPECT_FALSE(OstrzezenieSollix(u));
    const fs::path sollix = tmp / "Sollix";
    fs::create_directories(sollix);
    u.Sollix = QString::fromStdString(sollix.string());
    u.DoSollix = true;
    EXPECT_FALSE(OstrzezenieSollix(u));  // no program there
    std::ofstream(sollix / "Sollix.exe") << "x";
    EXPECT_EQ(OstrzezenieSollix(u), QStringLiteral("Rozliczanie dokumentów powinno być wykonywane w programie Sollix."));
    u.DoSollix = false;
    EXPECT_FALSE(OstrzezenieSollix(u));
}

// ---- Delete --------------------------------------------------------------------------

TEST_F(Utrzymanie, UsuniecieZwracaTowaryIUsuwaWszystkieWierszeKlucza)
{
    struct Przypadek {
        const char* waluta;
        std::map<int, double> stany;
    };
    const Przypadek przypadki[] = {
        {"PLN", {{1, 12}, {2, 15}, {3, 10}}},  // a sale: the goods come back
        {"***", {{1, 8}, {2, 5}, {3, 10}}},    // an incoming document had added them
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.waluta);
        for (const char* f : {"N_reje24", "P_reje24", "JpkFA24", "WltExt24", "towary"})
            for (const char* e : {".dbf", ".nsx"}) fs::remove(Plik(std::string(f) + e));
        Towary({{1, 10}, {2, 10}, {3, 10}});
        DokumentDoRejestru d = Dokument();
        d.Waluta = QString::fromLatin1(p.waluta);
        d.P_19 = true;  // a JPK_FA row
        d.Pozycje = {Linia(QStringLiteral("a"), 2, 1, true), Linia(QStringLiteral("b"), 5, 2, true),
                     Linia(QStringLiteral("bez ewidencji"), 4, 3, false), Linia(QStringLiteral("bez kodu"), 3, 0, true)};
        d.Dopisek = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        const int64_t inny = Dodaj(Dokument(), 1);
        const int64_t klucz = Dodaj(d, 2);
        UtworzPlikWltExt(KatalogDanych, KatalogProgramu, 2024);
        DopiszWiersz("JpkFA24.dbf", xb::tagiJpkFA(), klucz);   // a second row of the key
        DopiszWiersz("WltExt24.dbf", xb::tagiWltExt(), klucz);
        DopiszWiersz("WltExt24.dbf", xb::tagiWltExt(), klucz);
        DopiszWiersz("WltExt24.dbf", xb::tagiWltExt(), inny);
        const fs::path notatka = dane / "dopisz" / QStringLiteral("24%1.txt").arg(klucz, 10, 10, QLatin1Char('0')).toStdString();
        ASSERT_TRUE(fs::exists(notatka));
        QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));

        const WynikUsuniecia w = UsunWpis(u, 2024, klucz, QStringLiteral("2/2024"));
        EXPECT_TRUE(w.BylyPozycje);
        EXPECT_FALSE(w.WspolnyKlucz);
        EXPECT_TRUE(w.Informacja.isEmpty());
        EXPECT_EQ(Stany(), p.stany);
        for (auto [plik, pole] : {std::pair{"N_reje24.dbf", "KLUCZ"}, {"P_reje24.dbf", "DO_KLUCZ"},
                                  {"JpkFA24.dbf", "DO_KLUCZ"}, {"WltExt24.dbf", "DO_KLUCZ"}})
            EXPECT_TRUE(Wiersze(plik, pole, klucz).empty()) << plik;
        EXPECT_FALSE(fs::exists(notatka));
        // the other entry keeps everything
        EXPECT_EQ(Wiersze("N_reje24.dbf", "KLUCZ", inny).size(), 1u);
        EXPECT_EQ(Wiersze("P_reje24.dbf", "DO_KLUCZ", inny).size(), 2u);
        EXPECT_EQ(Wiersze("WltExt24.dbf", "DO_KLUCZ", inny).size(), 1u);
        const auto log = WpisyLogu();
        ASSERT_GE(log.size(), 1u);  // the goods index is rebuilt (and logged) too
        EXPECT_EQ(log[0], (QStringList{QStringLiteral("Usuwanie z rejestru faktur"),
                                       QStringLiteral("2/2024 wystawionego dla"), QStringLiteral("Zakład Łąkowy")}));
        // gone: a second delete is refused
        EXPECT_THROW(UsunWpis(u, 2024, klucz, QStringLiteral("2/2024")), BladUtrzymania);
    }
}

TEST_F(Utrzymanie, NieudanyZwrotTowarowCofaStanyINicNieUsuwa)
{
    // the second goods' stock cannot take 5 more: the first is put back
    Towary({{1, 10}, {2, 999999999}});
    DokumentDoRejestru d = Dokument();
    d.Pozycje = {Linia(QStringLiteral("a"), 2, 1, true), Linia(QStringLiteral("b"), 5, 2, true)};
    const int64_t klucz = Dodaj(d, 1);
    EXPECT_ANY_THROW(UsunWpis(u, 2024, klucz, QStringLiteral("1/2024")));
    EXPECT_EQ(Stany(), (std::map<int, double>{{1, 10}, {2, 999999999}}));
    EXPECT_EQ(Wiersze("N_reje24.dbf", "KLUCZ", klucz).size(), 1u);
    EXPECT_EQ(Wiersze("P_reje24.dbf", "DO_KLUCZ", klucz).size(), 2u);
    // the header is not left locked
    EXPECT_EQ(RozliczWplate(u, 2024, klucz, QString(), Money(), M(100)).stan, WynikWplaty::Stan::Zapisano);
}

TEST_F(Utrzymanie, WspolnyKluczUsuwaTylkoNaglowek)
{
    const int64_t klucz = Dodaj(Dokument(), 1);
    {
        // an older register: a second header with the same key
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
        t.dopisz();
        t.ustawCalkowita("KLUCZ", klucz);
        t.ustawCalkowita("NUMER", 2);
        t.ustawCalkowita("MIESIAC", 3);
        t.ustawCalkowita("DZIEN", 6);
        t.zatwierdz();
    }
    const WynikUsuniecia w = UsunWpis(u, 2024, klucz, QStringLiteral("1/2024"));
    EXPECT_TRUE(w.WspolnyKlucz);
    EXPECT_FALSE(w.Informacja.isEmpty());
    EXPECT_EQ(Wiersze("N_reje24.dbf", "KLUCZ", klucz).size(), 1u);
    EXPECT_EQ(Wiersze("P_reje24.dbf", "DO_KLUCZ", klucz).size(), 2u);
    // the last header of the key goes with everything
    EXPECT_FALSE(UsunWpis(u, 2024, klucz, QStringLiteral("2/2024")).WspolnyKlucz);
    EXPECT_TRUE(Wiersze("N_reje24.dbf", "KLUCZ", klucz).empty());
    EXPECT_TRUE(Wiersze("P_reje24.dbf", "DO_KLUCZ", klucz).empty());
}

TEST_F(Utrzymanie, BezTabeliPozycjiUsuwaNaglowek)
{
    const int64_t klucz = Dodaj(Dokument(), 1);
    fs::remove(Plik("P_reje24.dbf"));
    fs::remove(Plik("P_reje24.nsx"));
    EXPECT_FALSE(UsunWpis(u, 2024, klucz, QStringLiteral("1/2024")).BylyPozycje);
    EXPECT_TRUE(Czytaj("N_reje24.dbf").isEmpty());
}

// ---- Gross, number, marker, NIP ------------------------------------------------------

TEST_F(Utrzymanie, ModyfikacjaBrutto)
{
    const struct {
        const char* tekst;
        std::optional<int64_t> grosze;
    } przypadki[] = {{"150,25", 15025}, {"150.25", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
                     {"0", 0}, {"99999999999999999", std::nullopt}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        const int64_t klucz = Dodaj(Dokument(), 1);
        QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
        if (p.grosze) {
            EXPECT_EQ(ZmienBrutto(u, 2024, klucz, QStringLiteral("1/2024"), QString::fromUtf8(p.tekst)), M(*p.grosze));
            EXPECT_DOUBLE_EQ(Liczba(Naglowek(klucz), "D_BRUTTO"), *p.grosze / 100.0);
            const auto log = WpisyLogu();
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0], (QStringList{QStringLiteral("Zmiana wartości BRUTTO z 123,00 na %1")
                                               .arg(QString::fromStdString(M(*p.grosze).format(2))),
                                           QStringLiteral("dla ridoziz 1/2024 wystawionej dla"),
                                           QStringLiteral("Zakład Łąkowy")}));
        } else {
            try {
                ZmienBrutto(u, 2024, klucz, QStringLiteral("1/2024"), QString::fromUtf8(p.tekst));
                ADD_FAILURE() << "accepted";
            } catch (const BladUtrzymania& e) {
                EXPECT_EQ(e.tekst(), QStringLiteral("Błędnie podana kwota. Proszę zwrócić uwagę aby nie pomylić "
                                                    "kropki z przecinkiem."));
                EXPECT_EQ(e.tytul(), QStringLiteral(" BŁĄD !"));
            }
            EXPECT_DOUBLE_EQ(Liczba(Naglowek(klucz), "D_BRUTTO"), 123.0);
            EXPECT_TRUE(WpisyLogu().empty());
        }
    }
}

TEST_F(Utrzymanie, ZmianaNumeru)
{
    u.NumeracjaRoczna = false;
    u.OddzielnaNumeracjaKorekt = true;
    Dodaj(Dokument(QDate(2024, 3, 1)), 3);                      // same month
    Dodaj(Dokument(QDate(2024, 4, 1)), 4);                      // another month
    DokumentDoRejestru k = Dokument(QDate(2024, 3, 2));
    k.RodzajRidoziz = QStringLiteral("KOREKTA");
    Dodaj(k, 6);                                                 // another series
    const int64_t klucz = Dodaj(Dokument(QDate(2024, 3, 5)), 5);
    EXPECT_EQ(NumerWpisu(u, 2024, klucz), QStringLiteral("5"));
    const struct {
        const char* tekst;
        int64_t numer;  // stored after; 0 = refused
    } przypadki[] = {{"12/2024", 0}, {"", 0}, {"1a", 0}, {"-4", 0}, {"3", 0},
                     {"4", 4}, {"6", 6}, {" 17 ", 17}, {"17", 17}};
    int64_t jest = 5;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
        if (p.numer) {
            EXPECT_EQ(PoprawNumer(u, 2024, klucz, QStringLiteral("x"), QString::fromUtf8(p.tekst)), p.numer);
            const auto log = WpisyLogu();
            if (p.numer != jest) {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_EQ(log[0][0], QStringLiteral("Zmiana numeru ridoziz z %1 na %2").arg(jest).arg(p.numer));
            } else {
                EXPECT_TRUE(log.empty());
            }
            jest = p.numer;
        } else {
            EXPECT_THROW(PoprawNumer(u, 2024, klucz, QStringLiteral("x"), QString::fromUtf8(p.tekst)), BladUtrzymania);
            EXPECT_TRUE(WpisyLogu().empty());
        }
        EXPECT_DOUBLE_EQ(Liczba(Naglowek(klucz), "NUMER"), double(jest));
    }
}

TEST_F(Utrzymanie, ZnacznikINIP)
{
    const int64_t klucz = Dodaj(Dokument(), 1);
    const struct {
        const char* tekst;
        const char* zapisany;
    } przypadki[] = {{" ab ", "AB"}, {"abcd", "ABC"}, {"", ""}, {"źx", "ŹX"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        EXPECT_EQ(ZmienZnacznik(u, 2024, klucz, QString::fromUtf8(p.tekst)), QString::fromUtf8(p.zapisany));
        EXPECT_EQ(Naglowek(klucz).value(QStringLiteral("ZNACZNIK")).toString(), QString::fromUtf8(p.zapisany));
        EXPECT_EQ(ZnacznikWpisu(u, 2024, klucz), QString::fromUtf8(p.zapisany));
    }
    EXPECT_EQ(PoprawNIP(u, 2024, klucz, QStringLiteral("526-025-02-74")),
              QStringLiteral("Numer NIP został zmieniony na 526-025-02-74"));
    EXPECT_EQ(Naglowek(klucz).value(QStringLiteral("NIP")).toString(), QStringLiteral("526-025-02-74"));
}

// ---- Renumbering ---------------------------------------------------------------------

// With daily numbering the period is the day: another day's numbers are
// neither renumbered nor taken.
TEST_F(Utrzymanie, NumeracjaDziennaToOkresDnia)
{
    u.NumeracjaRoczna = false;
    u.NumeracjaDzienna = true;
    const int64_t a = Dodaj(Dokument(QDate(2024, 3, 2)), 1);
    const int64_t b = Dodaj(Dokument(QDate(2024, 3, 2)), 5);
    const int64_t c = Dodaj(Dokument(QDate(2024, 3, 3)), 4);
    EXPECT_EQ(Przenumeruj(u, 2024, a, false), 1);
    EXPECT_EQ(Liczba(Naglowek(b), "NUMER"), 2);
    EXPECT_EQ(Liczba(Naglowek(c), "NUMER"), 4);
    PoprawNumer(u, 2024, c, QString(), QStringLiteral("1"));
    EXPECT_EQ(Liczba(Naglowek(c), "NUMER"), 1);
    EXPECT_THROW(PoprawNumer(u, 2024, b, QString(), QStringLiteral("1")), BladUtrzymania);
}

TEST_F(Utrzymanie, Przenumerowanie)
{
    u.NumeracjaRoczna = false;
    u.OddzielnaNumeracjaKorekt = true;
    const auto numery = [&](const std::vector<int64_t>& klucze) {
        std::vector<int64_t> n;
        for (int64_t k : klucze) n.push_back(int64_t(Liczba(Naglowek(k), "NUMER")));
        return n;
    };
    const int64_t przed = Dodaj(Dokument(QDate(2024, 3, 1)), 4);
    const int64_t biezacy = Dodaj(Dokument(QDate(2024, 3, 2)), 5);
    const int64_t a = Dodaj(Dokument(QDate(2024, 3, 3)), 9);
    DokumentDoRejestru p = Dokument(QDate(2024, 3, 3));
    p.NumerParagonu = 1;  // a receipt: no number to give
    const int64_t paragon = Dodaj(p, 0);
    const int64_t b = Dodaj(Dokument(QDate(2024, 3, 4)), 10);
    DokumentDoRejestru kor = Dokument(QDate(2024, 3, 4));
    kor.RodzajRidoziz = QStringLiteral("KOREKTA");
    const int64_t korekta = Dodaj(kor, 7);
    const int64_t c = Dodaj(Dokument(QDate(2024, 3, 5)), 11);
    const int64_t kwiecien = Dodaj(Dokument(QDate(2024, 4, 1)), 2);
    const std::vector<int64_t> wszystkie = {przed, biezacy, a, paragon, b, korekta, c, kwiecien};

    EXPECT_THROW(Przenumeruj(u, 2024, biezacy, true), BladUtrzymania);
    EXPECT_EQ(numery(wszystkie), (std::vector<int64_t>{4, 5, 9, 0, 10, 7, 11, 2}));

    QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    EXPECT_EQ(Przenumeruj(u, 2024, biezacy, false), 3);
    EXPECT_EQ(numery(wszystkie), (std::vector<int64_t>{4, 5, 6, 0, 7, 7, 8, 2}));
    const auto log = WpisyLogu();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], (QStringList{QStringLiteral("Przenumerowanie dokumentu z numeru 9 na 6"),
                                   QStringLiteral("z dnia 03.03.2024 wystawionego dla"),
                                   QStringLiteral("Zakład Łąkowy")}));
    EXPECT_EQ(log[2][0], QStringLiteral("Przenumerowanie dokumentu z numeru 11 na 8"));

    // run again: every number already follows
    EXPECT_EQ(Przenumeruj(u, 2024, biezacy, false), 0);

    // a new number held by an entry that is not renumbered (earlier in the
    // month): refused, nothing changes
    PoprawNumer(u, 2024, c, QString(), QStringLiteral("20"));
    PoprawNumer(u, 2024, przed, QString(), QStringLiteral("8"));
    EXPECT_THROW(Przenumeruj(u, 2024, biezacy, false), BladUtrzymania);
    EXPECT_EQ(numery(wszystkie), (std::vector<int64_t>{8, 5, 6, 0, 7, 7, 20, 2}));
    // a receipt has no number to start from
    EXPECT_THROW(Przenumeruj(u, 2024, paragon, false), BladUtrzymania);
}

// ---- Two workstations, kills ---------------------------------------------------------

TEST_F(Utrzymanie, DwaProcesyWystawianieIUtrzymanie)
{
    Dodaj(Dokument(), 1);  // the tables exist before the race starts
    const fs::path koniec = tmp / "wystawiono", raport = tmp / "raport.txt";
    // one workstation issues 100 documents: the number check and the posting under the lock
    const pid_t wystawia = Dziecko([&] {
        for (int i = 0; i < 100; ++i) {
            BlokadaRejestru blokada(u, 2024);
            QDate data;
            int64_t numer = OstatniNumerRidoziz(u, QDate(2024, 3, 5), false, data) + 1;
            while (JestNumerRidoziz(u, numer, QDate(2024, 3, 5), false, data)) ++numer;
            DodajDoRejestru(u, Dokument(), numer, &blokada, chwila.addSecs(1000 + 10 * i));
        }
        std::ofstream(koniec) << "1";
    });
    ASSERT_GT(wystawia, 0);
    // the other pays, deletes, renumbers and changes numbers meanwhile
    const pid_t utrzymuje = Dziecko([&] {
        std::mt19937 los(19);
        std::ofstream r(raport);
        for (int op = 0; op < 400 && (op < 80 || !fs::exists(koniec)); ++op) {
            std::vector<std::pair<int64_t, Money>> wpisy;
            {
                xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wspolny);
                for (t.pierwszy(); !t.eof(); t.nastepny()) wpisy.push_back({t.calkowita("KLUCZ"), t.pieniadze("ZAPLACONO")});
            }
            if (wpisy.empty()) continue;
            const auto [klucz, zaplacono] = wpisy[los() % wpisy.size()];
            try {
                switch (los() % 6) {
                case 0: case 1: case 2: {
                    WynikWplaty w = RozliczWplate(u, 2024, klucz, QString(), zaplacono, zaplacono + M(100));
                    if (w.stan == WynikWplaty::Stan::ZmienionoObok)
                        w = RozliczWplate(u, 2024, klucz, QString(), w.Zaplacono, w.Zaplacono + M(100));
                    if (w.stan == WynikWplaty::Stan::Zapisano) r << "P " << klucz << ' ' << w.Zaplacono.surowa() << '\n';
                    break;
                }
                case 3:
                    UsunWpis(u, 2024, klucz, QString());
                    r << "D " << klucz << '\n';
                    break;
                case 4:
                    Przenumeruj(u, 2024, klucz, false);
                    break;
                default:
                    PoprawNumer(u, 2024, klucz, QString(), QString::number(1 + los() % 150));
                    break;
                }
            } catch (const BladUtrzymania&) {
                // refused or already deleted: the register is unchanged
            }
            r.flush();
        }
    });
    ASSERT_GT(utrzymuje, 0);
    for (pid_t pid : {wystawia, utrzymuje}) {
        int stan = 0;
        ASSERT_EQ(waitpid(pid, &stan, 0), pid);
        ASSERT_TRUE(WIFEXITED(stan));
        EXPECT_EQ(WEXITSTATUS(stan), 0);
    }

    std::map<int64_t, int64_t> wplaty;
    std::set<int64_t> usuniete;
    std::ifstream r(raport);
    for (std::string rodzaj; r >> rodzaj;) {
        int64_t klucz = 0, kwota = 0;
        r >> klucz;
        if (rodzaj == "P") {
            r >> kwota;
            wplaty[klucz] = kwota;
        } else {
            usuniete.insert(klucz);
        }
    }
    EXPECT_GT(wplaty.size(), 10u);
    EXPECT_GT(usuniete.size(), 3u);

    std::map<int64_t, int> pozycje;
    for (const QJsonValue& v : Czytaj("P_reje24.dbf")) ++pozycje[v.toObject().value("DO_KLUCZ").toString().toLongLong()];
    std::set<int64_t> numery, klucze;
    int naglowkow = 0;
    for (const QJsonValue& v : Czytaj("N_reje24.dbf")) {
        const QJsonObject o = v.toObject();
        const int64_t klucz = o.value("KLUCZ").toString().toLongLong();
        const int64_t numer = o.value("NUMER").toString().toLongLong();
        ++naglowkow;
        klucze.insert(klucz);
        EXPECT_NE(numer, 0);
        EXPECT_TRUE(numery.insert(numer).second) << "number " << numer << " twice";
        EXPECT_EQ(pozycje[klucz], 2) << klucz;
        EXPECT_FALSE(usuniete.count(klucz)) << klucz;
        if (wplaty.count(klucz)) {
            EXPECT_EQ(Money::zDouble(Liczba(o, "ZAPLACONO")).surowa(), wplaty[klucz]) << klucz;
        }
    }
    EXPECT_EQ(naglowkow, 101 - int(usuniete.size()));
    for (int64_t k : usuniete) {
        EXPECT_EQ(pozycje.count(k), 0u) << k;
        EXPECT_TRUE(Wiersze("JpkFA24.dbf", "DO_KLUCZ", k).empty());
        EXPECT_TRUE(Wiersze("WltExt24.dbf", "DO_KLUCZ", k).empty());
    }
}

// Deletes killed at random moments: a header never stays without its items.
TEST_F(Utrzymanie, ZabityWTrakcieUsuwaniaNieZostawiaNaglowkaBezPozycji)
{
    Dodaj(Dokument(), 1);
    for (int proba = 0; proba < 20; ++proba) {
        const auto praca = [&] {
            DokumentDoRejestru d = Dokument();
            for (int i = 0; i < 40; ++i) d.Pozycje.push_back(Linia(QStringLiteral("pozycja %1").arg(i), 1));
            // a few entries to delete, then post and delete in turn
            for (int n = 2;; ++n) {
                const int64_t klucz = Dodaj(d, n);
                if (n % 3 != 0) UsunWpis(u, 2024, klucz, QString());
            }
        };
        // long enough for a few postings and deletes, a different moment each time
        ASSERT_NO_FATAL_FAILURE(ZabijPo(praca, useconds_t(60000 + 13000 * proba)));
    }
    std::map<int64_t, int> pozycje;
    for (const QJsonValue& v : Czytaj("P_reje24.dbf")) ++pozycje[v.toObject().value("DO_KLUCZ").toString().toLongLong()];
    const QJsonArray naglowki = Czytaj("N_reje24.dbf");
    EXPECT_GT(naglowki.size(), 1);
    for (const QJsonValue& v : naglowki) {
        const int64_t klucz = v.toObject().value("KLUCZ").toString().toLongLong();
        const int ile = pozycje[klucz];
        EXPECT_TRUE(ile == 2 || ile == 42) << klucz << ": " << ile;
    }
}

}  // namespace
