// Changes to stored register entries: each operation, then the tables read by
// python3-dbfread and the log entries compared whole.
#include "KatalogiRejestru.h"
#include "JpkFaWpis.h"
#include "KasaKP.h"
#include "KursyWalut.h"
#include "PozycjeRejestru.h"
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
#include <cstring>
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

// Money from grosze. Its raw unit is a ten-thousandth, so M(12300) is raw 1230000, which is
// 123.00.
Money M(int64_t grosze) { return Money::zSurowej(grosze * 100); }

// The three text lines of every log entry, in order.
std::vector<QStringList> WpisyLogu()
{
    // No log file means no entries. The tests rely on that: they delete the log after their set-up
    // and then count just what the tested call wrote.
    QFile f(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    std::vector<QStringList> w;
    if (!f.open(QIODevice::ReadOnly)) return w;
    const QStringList l = ZCp1250(f.readAll()).split(QStringLiteral("\r\n"));
    // An entry is a heading with the time, then three lines of text. The bound asks for one more
    // element after those, so a cut entry at the end of the file is left out and no index runs
    // past the list.
    for (int i = 0; i + 4 < l.size(); ++i)
        if (l[i].startsWith(QStringLiteral("*********** Godzina: "))) w.push_back({l[i + 1], l[i + 2], l[i + 3]});
    return w;
}

// One item at 10.00 net. The defaults describe an item outside stock keeping: the delete test
// shows that stock moves back just for items with both a goods code and EWIDENCJA set.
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

// The reader hands numbers over as text. A missing field, or the empty object that Naglowek
// returns for no match, gives 0.
double Liczba(const QJsonObject& o, const char* pole) { return o.value(QLatin1String(pole)).toString().toDouble(); }

// Tests post through Dodaj, run one operation and then read the files with python3-dbfread, so a
// mistake shared by the table code's writing and reading would still show.
class Utrzymanie : public KatalogiRejestru {
protected:
    // Gross 123.00 with two items, so a posted document has two rows in P_reje24; many tests count
    // on that 2. The three dates are equal, so `data` alone sets the numbering period.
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
        // A table that was not created counts as having no rows.
        if (!fs::exists(Plik(n))) return w;
        for (const QJsonValue& v : Czytaj(n))
            if (v.toObject().value(QLatin1String(pole)).toString().toLongLong() == klucz) w.push_back(v.toObject());
        return w;
    }
    QJsonObject Naglowek(int64_t klucz) const
    {
        const auto w = Wiersze("N_reje24.dbf", "KLUCZ", klucz);
        // Exactly one match is required. With two headers of one key the result is empty, so a
        // test can't read the wrong one by chance; NaglowekRekordu serves those cases.
        return w.size() == 1 ? w[0] : QJsonObject{};
    }
    // Pairs of goods code and stock, written as the table's first content.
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
    // Keyed by goods code, so the whole stock compares with an expected map in one step.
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
        // Just the key is filled in. That is enough for rows that are found, counted and deleted
        // by key.
        t.dopisz();
        t.ustawCalkowita("DO_KLUCZ", klucz);
        t.zatwierdz();
    }

    // A second header with the key `klucz` (copied, staged or old data); returns it as the view reads it.
    WpisRejestru DrugiNaglowek(int64_t klucz, int64_t numer, const char* nazwa, int dzien)
    {
        // Written to the table directly because Dodaj gives each posting its own key. No items are
        // added: the rows of the key stay those of the first document.
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
        t.dopisz();
        t.ustawCalkowita("KLUCZ", klucz);
        t.ustawCalkowita("NUMER", numer);
        t.ustawCalkowita("MIESIAC", 3);
        t.ustawCalkowita("DZIEN", dzien);
        t.ustawDate("DATASPRZ", xb::Data{2024, 3, dzien});
        t.ustawTekst("NAZWA1", nazwa);
        t.ustawPieniadze("NETTO_23", M(20000));
        t.zatwierdz();
        // Read while the table still stands on the new row, so the result carries the record
        // number by which the commands find this header.
        return CzytajWpisRejestru(t.rekord());
    }
    // The live header of the record, by python3-dbfread (its order is the record order).
    QJsonObject NaglowekRekordu(uint32_t rekord) const
    {
        const QJsonArray w = Czytaj("N_reje24.dbf");
        // Records count from 1 and the array from 0. The reader skips deleted rows, so the number
        // fits as long as no deleted record lies before it.
        return rekord >= 1 && rekord <= uint32_t(w.size()) ? w[int(rekord - 1)].toObject() : QJsonObject{};
    }
    std::string Bajty(const std::string& n) const
    {
        std::ifstream f(Plik(n), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    const QDateTime chwila{QDate(2024, 3, 20), QTime(9, 7, 3)};
    // Shared by all postings of one test, so a loop that posts case after case keeps moving
    // forward in time.
    int sekunda = 0;
};

// Every command on a selected entry, by name: it acts on `wpis` and throws
// BladUtrzymania (or reports it) when it refuses.
struct Polecenie {
    const char* nazwa;
    // Gets the settings and the entry as arguments, so one list serves all tests whatever tables
    // they have set up.
    std::function<void(const UstawieniaRejestru&, const WybranyWpis&)> wykonaj;
    // Null for commands whose effect is not one field of the selected header; a test that needs
    // more checks those by name.
    const char* pole;    // the field of the header it changes
    const char* wartosc;  // what the field holds after it (dbfread's text, trimmed)
};

// Stands in for the windows of a cash receipt: the form is accepted with 42.00, the date is 21
// March and nothing is printed. The 42.00 comes back as the expected OSTATWPLAT.
PytaniaKP PytaniaBezOkien()
{
    PytaniaKP p;
    p.WybierzFormularz = [](int64_t&, Money& kwota) {
        kwota = M(4200);
        return true;
    };
    p.PodajDate = [](QDate& d) {
        d = QDate(2024, 3, 21);
        return true;
    };
    p.Drukuj = [](int64_t, const QDate&, Money) {};
    return p;
}

// Eleven commands, each able to run on its own. The list is built once and holds no state between
// runs.
const std::vector<Polecenie>& Polecenia()
{
    static const std::vector<Polecenie> p = {
        {"wpłata",
         [](const UstawieniaRejestru& u, const WybranyWpis& w) {
             // The amount seen is zero because DrugiNaglowek stores no payment. A refused entry
             // throws before the state is compared.
             EXPECT_EQ(RozliczWplate(u, 2024, w, QString(), Money(), M(5000)).stan, WynikWplaty::Stan::Zapisano);
         },
         "ZAPLACONO", "50.0000"},
        {"brutto", [](const UstawieniaRejestru& u, const WybranyWpis& w) { ZmienBrutto(u, 2024, w, QString(), QStringLiteral("77,00")); },
         "D_BRUTTO", "77.0000"},
        {"numer", [](const UstawieniaRejestru& u, const WybranyWpis& w) { PoprawNumer(u, 2024, w, QString(), QStringLiteral("31")); },
         "NUMER", "31"},
        {"znacznik", [](const UstawieniaRejestru& u, const WybranyWpis& w) { ZmienZnacznik(u, 2024, w, QStringLiteral("xy")); },
         "ZNACZNIK", "XY"},
        {"NIP", [](const UstawieniaRejestru& u, const WybranyWpis& w) { PoprawNIP(u, 2024, w, QStringLiteral("5260250274")); }, "NIP",
         "5260250274"},
        {"JPK_FA",
         [](const UstawieniaRejestru& u, const WybranyWpis& w) {
             // The second write starts from the row as read, with P_19 alone changed.
             JpkWpisu j = CzytajJpkWpisu(u, 2024, w);
             j.P_19 = true;
             ZapiszCzesc2JpkWpisu(u, 2024, w, j);
         },
         "P_19", "T"},
        {"kody GTU",
         [](const UstawieniaRejestru& u, const WybranyWpis& w) { ZapiszKodyJpkWpisu(u, 2024, w, QStringLiteral("GTU_01"), false, false, true); },
         "KODYGTU", "GTU_01"},
        {"KP",
         [](const UstawieniaRejestru& u, const WybranyWpis& w) {
             const WynikKP k = WystawKP(u, 2024, w, PytaniaBezOkien());
             // A missing entry comes back here as a state and not as an exception. It is turned
             // into BladUtrzymania so the tests can treat all commands alike.
             if (k.stan == WynikKP::Stan::BrakWpisu) throw BladUtrzymania(k.Tekst, k.Tytul);
             EXPECT_EQ(k.stan, WynikKP::Stan::Wydrukowano);
         },
         "OSTATWPLAT", "42.0000"},
        {"korekta pozycji",
         [](const UstawieniaRejestru& u, const WybranyWpis& w) {
             // record 1: the first item of the shared key
             const WynikKorekty k = KorygujKodJPK(u, 2024, w, 1, QStringLiteral("K_19"));
             // Refusal is again a result, with its reason in Blad, and is passed on as the common
             // exception.
             if (!k.Zapisano) throw BladUtrzymania(k.Blad, TytulBledu);
         },
         nullptr, nullptr},
        {"przenumerowanie", [](const UstawieniaRejestru& u, const WybranyWpis& w) { Przenumeruj(u, 2024, w, false); },
         nullptr, nullptr},
        {"usunięcie", [](const UstawieniaRejestru& u, const WybranyWpis& w) { UsunWpis(u, 2024, w, QString()); },
         nullptr, nullptr},
    };
    return p;
}

// ---- Payment -------------------------------------------------------------------------

TEST_F(Utrzymanie, Wplata)
{
    // The last payment is the new sum minus the stored one: 130.00 - 50.00 = 80.00, and 0 -
    // 1234567.00 is a negative one. Where nothing is written, both amounts stay as the posting
    // stored them. `widziane` is what the user saw; if it differs from the stored sum, the payment
    // is refused.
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
        // Removed after the posting, so the entry counted below can come from the payment alone.
        QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
        // On ZmienionoObok the result carries the stored 50.00 and not the amount seen, so the
        // caller can show it and try again.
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
            // The log gives the sum before and after, not the difference.
            EXPECT_EQ(log[0], (QStringList{QStringLiteral("Zmiana kwoty ZAPŁACONO z %1 na %2")
                                               .arg(QString::fromStdString(M(p.widziane).format(2)),
                                                    QString::fromStdString(M(p.nowe).format(2))),
                                           QStringLiteral("dla ridoziz 7/2024 wystawionej dla"),
                                           QStringLiteral("Zakład Łąkowy")}));
        } else {
            // Neither an unchanged sum nor a refused one is logged.
            EXPECT_TRUE(log.empty());
        }
    }
    // the thousands separator of the log
    EXPECT_EQ(WpisyLogu()[0][0], QStringLiteral("Zmiana kwoty ZAPŁACONO z 1\u00A0234\u00A0567,00 na 0,00"));
}

// The amount helpers of the dialog, tested without tables: 123.00 - 50.00 leaves 73.00. The shown
// form groups thousands with non-breaking spaces and ends with a plain space.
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

// The warning needs both the DoSollix setting and the program's file in the configured folder. The
// steps add one condition at a time and then take the setting away again.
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
    // `stany` is the stock expected after the delete. Posting leaves the stock alone, so the base
    // is the 10 set for each goods. A sale gives 10 + 2 = 12 and 10 + 5 = 15, the other case 10 -
    // 2 = 8 and 10 - 5 = 5. Goods 3 stay at 10, as their item has no EWIDENCJA.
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
        // Each case starts from no tables. An index is removed together with its table, so a new
        // table doesn't meet an old index.
        for (const char* f : {"N_reje24", "P_reje24", "JpkFA24", "WltExt24", "towary"})
            for (const char* e : {".dbf", ".nsx"}) fs::remove(Plik(std::string(f) + e));
        Towary({{1, 10}, {2, 10}, {3, 10}});
        DokumentDoRejestru d = Dokument();
        d.Waluta = QString::fromLatin1(p.waluta);
        d.P_19 = true;  // a JPK_FA row
        d.Pozycje = {Linia(QStringLiteral("a"), 2, 1, true), Linia(QStringLiteral("b"), 5, 2, true),
                     Linia(QStringLiteral("bez ewidencji"), 4, 3, false), Linia(QStringLiteral("bez kodu"), 3, 0, true)};
        // The added text goes to a file of its own, which the delete has to remove as well.
        d.Dopisek = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        // A second entry with its own rows, to show that the delete stops at its key.
        const int64_t inny = Dodaj(Dokument(), 1);
        const int64_t klucz = Dodaj(d, 2);
        UtworzPlikWltExt(KatalogDanych, KatalogProgramu, 2024);
        DopiszWiersz("JpkFA24.dbf", xb::tagiJpkFA(), klucz);   // a second row of the key
        DopiszWiersz("WltExt24.dbf", xb::tagiWltExt(), klucz);
        DopiszWiersz("WltExt24.dbf", xb::tagiWltExt(), klucz);
        // A row of the other key among those of the deleted one. Two rows go and this one has to
        // stay.
        DopiszWiersz("WltExt24.dbf", xb::tagiWltExt(), inny);
        // The name is the two-digit year and the key padded with zeros to ten digits: key 1234567
        // gives 240001234567.txt.
        const fs::path notatka = dane / "dopisz" / QStringLiteral("24%1.txt").arg(klucz, 10, 10, QLatin1Char('0')).toStdString();
        // Checked before the delete, otherwise its absence later would prove nothing.
        ASSERT_TRUE(fs::exists(notatka));
        QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));

        const WynikUsuniecia w = UsunWpis(u, 2024, klucz, QStringLiteral("2/2024"));
        EXPECT_TRUE(w.BylyPozycje);
        EXPECT_FALSE(w.WspolnyKlucz);
        EXPECT_TRUE(w.Informacja.isEmpty());
        EXPECT_EQ(Stany(), p.stany);
        // All four tables are searched, since rows left under a deleted key would have no header
        // to belong to.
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
        // logged once done: after the goods came back
        EXPECT_EQ(log.back(), (QStringList{QStringLiteral("Usuwanie z rejestru faktur"),
                                       QStringLiteral("2/2024 wystawionego dla"), QStringLiteral("Zakład Łąkowy")}));
        // gone: a second delete is refused
        EXPECT_THROW(UsunWpis(u, 2024, klucz, QStringLiteral("2/2024")), BladUtrzymania);
    }
}

// Goods 2 would go to 999999999 + 5 = 1000000004. The stock of goods 1, which comes first with 10
// + 2 = 12, has to read 10 again afterwards.
TEST_F(Utrzymanie, NieudanyZwrotTowarowCofaStanyINicNieUsuwa)
{
    // the second goods' stock cannot take 5 more: the first is put back
    Towary({{1, 10}, {2, 999999999}});
    DokumentDoRejestru d = Dokument();
    d.Pozycje = {Linia(QStringLiteral("a"), 2, 1, true), Linia(QStringLiteral("b"), 5, 2, true)};
    const int64_t klucz = Dodaj(d, 1);
    QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    EXPECT_ANY_THROW(UsunWpis(u, 2024, klucz, QStringLiteral("1/2024")));
    EXPECT_EQ(Stany(), (std::map<int, double>{{1, 10}, {2, 999999999}}));
    // rolled back: no delete in the log
    for (const QStringList& l : WpisyLogu()) EXPECT_NE(l[0], QStringLiteral("Usuwanie z rejestru faktur"));
    // The header and both items are still there, so the delete can be tried again once the stock
    // allows it.
    EXPECT_EQ(Wiersze("N_reje24.dbf", "KLUCZ", klucz).size(), 1u);
    EXPECT_EQ(Wiersze("P_reje24.dbf", "DO_KLUCZ", klucz).size(), 2u);
    // the header is not left locked
    EXPECT_EQ(RozliczWplate(u, 2024, klucz, QString(), Money(), M(100)).stan, WynikWplaty::Stan::Zapisano);
}

// Items belong to a key, not to a header. While two headers share the key, deleting one must leave
// the items for the other; the delete of the last header takes them along.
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
    // Carries the record number besides the key, which is what tells the two headers apart.
    WpisRejestru pierwszy;
    {
        xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wspolny);
        // The first document posted to a new table is record 1.
        ASSERT_TRUE(t.idzDo(1));
        pierwszy = CzytajWpisRejestru(t.rekord());
    }
    // the key alone does not say which of the two
    EXPECT_THROW(UsunWpis(u, 2024, klucz, QStringLiteral("1/2024")), BladUtrzymania);
    const WynikUsuniecia w = UsunWpis(u, 2024, pierwszy, QStringLiteral("1/2024"));
    EXPECT_TRUE(w.WspolnyKlucz);
    // The user is told when just the header went, because the items are still in the table.
    EXPECT_FALSE(w.Informacja.isEmpty());
    ASSERT_EQ(Wiersze("N_reje24.dbf", "KLUCZ", klucz).size(), 1u);
    // The header with number 2 was never selected and must be the one that stays.
    EXPECT_EQ(Wiersze("N_reje24.dbf", "KLUCZ", klucz)[0].value("NUMER").toString(), QStringLiteral("2"));
    EXPECT_EQ(Wiersze("P_reje24.dbf", "DO_KLUCZ", klucz).size(), 2u);
    // the last header of the key goes with everything
    EXPECT_FALSE(UsunWpis(u, 2024, klucz, QStringLiteral("2/2024")).WspolnyKlucz);
    EXPECT_TRUE(Wiersze("N_reje24.dbf", "KLUCZ", klucz).empty());
    EXPECT_TRUE(Wiersze("P_reje24.dbf", "DO_KLUCZ", klucz).empty());
}

// A year without its items table can still lose a header; the result then says that there were no
// items.
TEST_F(Utrzymanie, BezTabeliPozycjiUsuwaNaglowek)
{
    const int64_t klucz = Dodaj(Dokument(), 1);
    fs::remove(Plik("P_reje24.dbf"));
    fs::remove(Plik("P_reje24.nsx"));
    EXPECT_FALSE(UsunWpis(u, 2024, klucz, QStringLiteral("1/2024")).BylyPozycje);
    EXPECT_TRUE(Czytaj("N_reje24.dbf").isEmpty());
}

// ---- Two headers with one key ------------------------------------------------------

// "Alfa-bis" carries Alfa's key: every command on it changes Alfa-bis and
// leaves Alfa as it was.
TEST_F(Utrzymanie, DwaNaglowkiJednegoKluczaPolecenieNaWybranym)
{
    for (const Polecenie& p : Polecenia()) {
        SCOPED_TRACE(p.nazwa);
        // Commands change or delete entries, so each one starts from new tables. The indexes go
        // with them.
        for (const char* f : {"N_reje24", "P_reje24", "JpkFA24", "WltExt24"})
            for (const char* e : {".dbf", ".nsx"}) fs::remove(Plik(std::string(f) + e));
        const int64_t klucz = Dodaj(Dokument(QDate(2024, 3, 5)), 1);
        const WpisRejestru bis = DrugiNaglowek(klucz, 30, "Alfa-bis", 10);
        // A later entry of the same month for the renumbering command: counting on from 30 it gets
        // 31. Its own 40 also leaves 31 free for the command that changes a number.
        const int64_t dalej = Dodaj(Dokument(QDate(2024, 3, 20)), 40);
        // The whole header of Alfa before the command. Comparing the complete object afterwards
        // catches a change in any field, not just in the one the command is about.
        const QJsonObject alfa = NaglowekRekordu(1);
        ASSERT_EQ(alfa.value("NAZWA1").toString(), QStringLiteral("Zakład Łąkowy"));

        // The header read by DrugiNaglowek becomes the selection, with its record number, key and
        // document number.
        p.wykonaj(u, bis);

        EXPECT_EQ(Czytaj("N_reje24.dbf")[0].toObject(), alfa);
        if (p.pole) {
            EXPECT_EQ(NaglowekRekordu(bis.Rekord).value(QLatin1String(p.pole)).toVariant().toString().trimmed(),
                      QString::fromUtf8(p.wartosc));
        }
        if (QLatin1String(p.nazwa) == QLatin1String("przenumerowanie")) {
            // Proof that the renumbering started from Alfa-bis with 30 and not from Alfa with 1,
            // which would have given another number.
            EXPECT_EQ(Liczba(Naglowek(dalej), "NUMER"), 31);
        }
        if (QString::fromUtf8(p.nazwa) == QStringLiteral("usunięcie")) {
            // only Alfa-bis went; Alfa keeps its items, which are the shared key's
            const auto zostal = Wiersze("N_reje24.dbf", "KLUCZ", klucz);
            ASSERT_EQ(zostal.size(), 1u);
            EXPECT_EQ(zostal[0], alfa);
            EXPECT_EQ(Wiersze("P_reje24.dbf", "DO_KLUCZ", klucz).size(), 2u);
        }
    }
}

// The selected entry changed or gone meanwhile, or a key alone that two
// headers hold: refused with the reason, no byte written.
TEST_F(Utrzymanie, WybranyWpisSprawdzanyPodBlokada)
{
    const int64_t klucz = Dodaj(Dokument(), 1);
    const WpisRejestru bis = DrugiNaglowek(klucz, 30, "Alfa-bis", 10);
    // The three selections below each differ from the stored header in one respect: the document
    // number, the key, or a record number past the two records of the table.
    WybranyWpis zmieniony = bis;
    zmieniony.Numer = 29;  // what the view read before another workstation changed it
    WybranyWpis innyKlucz = bis;
    innyKlucz.Klucz = klucz + 1;
    WybranyWpis pusty = bis;
    pusty.Rekord = 99;
    const struct {
        const char* nazwa;
        // A selection made from a key alone has no record number. It is accepted while one header
        // holds that key and refused for two, with a different text from that of a changed entry.
        WybranyWpis wpis;
        QString tekst;
    } przypadki[] = {
        {"numer zmieniony", zmieniony, TekstZmianyWpisu},
        {"inny klucz w rekordzie", innyKlucz, TekstZmianyWpisu},
        {"rekordu nie ma", pusty, TekstZmianyWpisu},
        {"sam klucz dwóch nagłówków", WybranyWpis(klucz), TekstWieluWpisow},
    };
    // Byte copies, so that even a change which reads back as the same values would show.
    const std::string rejestr = Bajty("N_reje24.dbf"), pozycje = Bajty("P_reje24.dbf");
    QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    // Four selections and eleven commands make 44 refusals on the same tables. No case is set up
    // again, because none may write anything.
    for (const auto& c : przypadki) {
        for (const Polecenie& p : Polecenia()) {
            SCOPED_TRACE(std::string(c.nazwa) + ": " + p.nazwa);
            try {
                p.wykonaj(u, c.wpis);
                ADD_FAILURE() << "accepted";
            } catch (const BladUtrzymania& e) {
                EXPECT_EQ(e.tekst(), c.tekst);
            }
            EXPECT_EQ(Bajty("N_reje24.dbf"), rejestr);
            EXPECT_EQ(Bajty("P_reje24.dbf"), pozycje);
        }
    }
    // A refused command leaves no trace in the log either.
    EXPECT_TRUE(WpisyLogu().empty());
    // a deleted record is the same refusal
    UsunWpis(u, 2024, bis, QString());
    // The inner catch checks the text and throws the exception on, so that EXPECT_THROW still sees
    // its type.
    EXPECT_THROW(
        try { PoprawNIP(u, 2024, bis, QStringLiteral("1")); } catch (const BladUtrzymania& e) {
            EXPECT_EQ(e.tekst(), TekstZmianyWpisu);
            throw;
        },
        BladUtrzymania);
    // the key alone now names one header
    EXPECT_EQ(PoprawNIP(u, 2024, klucz, QStringLiteral("1")), QStringLiteral("Numer NIP został zmieniony na 1"));
}

// ---- Gross, number, marker, NIP ------------------------------------------------------

TEST_F(Utrzymanie, ModyfikacjaBrutto)
{
    // Same rules for the text as in the payment dialog. The last value is too large: in
    // ten-thousandths it is about 10^21, while 64 bits hold about 9.2 * 10^18. It has to be
    // refused with the same message and must not wrap to some other amount.
    const struct {
        const char* tekst;
        std::optional<int64_t> grosze;
    } przypadki[] = {{"150,25", 15025}, {"150.25", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
                     {"0", 0}, {"99999999999999999", std::nullopt}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        // A new document for each case, so the old gross is 123.00 every time, as the log text
        // below expects.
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
            // After a refusal the stored gross is still that of the posting.
            EXPECT_DOUBLE_EQ(Liczba(Naglowek(klucz), "D_BRUTTO"), 123.0);
            EXPECT_TRUE(WpisyLogu().empty());
        }
    }
}

// A number is taken only within the same period and series. Numbering is monthly here and
// corrections have their own series, so 3 is refused, while 4 (April) and 6 (a correction) can be
// used in March.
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
        // The text must be a plain positive number; spaces around it are dropped. The last case
        // asks for the number that the entry already has, which is accepted and writes no log.
        int64_t numer;  // stored after; 0 = refused
    } przypadki[] = {{"12/2024", 0}, {"", 0}, {"1a", 0}, {"-4", 0}, {"3", 0},
                     {"4", 4}, {"6", 6}, {" 17 ", 17}, {"17", 17}};
    // The number now stored, carried from case to case: 5, then 4, 6 and 17. It is the old number
    // in the next log entry, so the order of the cases matters.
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
        // Checked after refusals too: the number must be the one from the last accepted change.
        EXPECT_DOUBLE_EQ(Liczba(Naglowek(klucz), "NUMER"), double(jest));
    }
}

// The marker is trimmed, put in capitals and cut to three characters, Polish letters included:
// "abcd" becomes ABC. Empty text clears it. The NIP, in contrast, is stored as typed, with its
// dashes.
TEST_F(Utrzymanie, ZnacznikINIP)
{
    const int64_t klucz = Dodaj(Dokument(), 1);
    const struct {
        const char* tekst;
        const char* zapisany;
    } przypadki[] = {{" ab ", "AB"}, {"abcd", "ABC"}, {"", ""}, {"źx", "ŹX"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        // The returned text, the stored field and the later reading have to agree, since the
        // returned text tells the caller what was really saved after the cut to three characters.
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
    // Counting on from number 1 of the same day turns 5 into 2, which is the one change reported.
    // The entry of 3 March keeps 4.
    EXPECT_EQ(Przenumeruj(u, 2024, a, false), 1);
    EXPECT_EQ(Liczba(Naglowek(b), "NUMER"), 2);
    EXPECT_EQ(Liczba(Naglowek(c), "NUMER"), 4);
    // Number 1 is in use on 2 March, which doesn't matter for 3 March. The same number is refused
    // for `b`, whose day already has it.
    PoprawNumer(u, 2024, c, QString(), QStringLiteral("1"));
    EXPECT_EQ(Liczba(Naglowek(c), "NUMER"), 1);
    EXPECT_THROW(PoprawNumer(u, 2024, b, QString(), QStringLiteral("1")), BladUtrzymania);
}

// Numbers after the selected entry are made to follow it, within its month and series. From 5 on,
// 9, 10 and 11 become 6, 7 and 8. The earlier 4, the receipt with 0, the correction with its own 7
// and the April entry stay as they are.
TEST_F(Utrzymanie, Przenumerowanie)
{
    u.NumeracjaRoczna = false;
    u.OddzielnaNumeracjaKorekt = true;
    // The stored numbers in the order of the given keys, read from the file on each call.
    const auto numery = [&](const std::vector<int64_t>& klucze) {
        std::vector<int64_t> n;
        for (int64_t k : klucze) n.push_back(int64_t(Liczba(Naglowek(k), "NUMER")));
        return n;
    };
    // Lies before the selected entry, so renumbering leaves it alone; further down it holds the
    // number that blocks a run.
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

    // With the last argument true the call is refused, and the next line shows that no number
    // moved.
    EXPECT_THROW(Przenumeruj(u, 2024, biezacy, true), BladUtrzymania);
    EXPECT_EQ(numery(wszystkie), (std::vector<int64_t>{4, 5, 9, 0, 10, 7, 11, 2}));

    QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    // The result counts changed numbers, not the entries looked at.
    EXPECT_EQ(Przenumeruj(u, 2024, biezacy, false), 3);
    EXPECT_EQ(numery(wszystkie), (std::vector<int64_t>{4, 5, 6, 0, 7, 7, 8, 2}));
    const auto log = WpisyLogu();
    // One log entry for each changed document, in the order of the new numbers.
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
    // The order of these two changes matters: `c` has to leave 8 before `przed` can take it. The
    // run would then give 6, 7 and 8 to `a`, `b` and `c`, and 8 is held by an entry outside the
    // run.
    PoprawNumer(u, 2024, przed, QString(), QStringLiteral("8"));
    EXPECT_THROW(Przenumeruj(u, 2024, biezacy, false), BladUtrzymania);
    // `a` and `b` already follow and `c` still has 20: the clash is found before any number is
    // written.
    EXPECT_EQ(numery(wszystkie), (std::vector<int64_t>{8, 5, 6, 0, 7, 7, 20, 2}));
    // a receipt has no number to start from
    EXPECT_THROW(Przenumeruj(u, 2024, paragon, false), BladUtrzymania);
}

// ---- Two workstations, kills ---------------------------------------------------------

TEST_F(Utrzymanie, DwaProcesyWystawianieIUtrzymanie)
{
    Dodaj(Dokument(), 1);  // the tables exist before the race starts
    // The two workers are separate processes and share no memory with the test. One file marks the
    // end of the issuing, the other reports what was done.
    const fs::path koniec = tmp / "wystawiono", raport = tmp / "raport.txt";
    // one workstation issues 100 documents: the number check and the posting under the lock
    const pid_t wystawia = Dziecko([&] {
        for (int i = 0; i < 100; ++i) {
            // Held from the search for a number to the end of the posting and handed on to it.
            // Released in between, it would let the other process take the same number.
            BlokadaRejestru blokada(u, 2024);
            QDate data;
            // Starts one after the last number and steps over numbers that are taken.
            int64_t numer = OstatniNumerRidoziz(u, QDate(2024, 3, 5), false, data) + 1;
            while (JestNumerRidoziz(u, numer, QDate(2024, 3, 5), false, data)) ++numer;
            // The moments lie ten seconds apart and well after the first posting, which keeps the
            // keys distinct.
            DodajDoRejestru(u, Dokument(), numer, &blokada, chwila.addSecs(1000 + 10 * i));
        }
        std::ofstream(koniec) << "1";
    });
    ASSERT_GT(wystawia, 0);
    // the other pays, deletes, renumbers and changes numbers meanwhile
    const pid_t utrzymuje = Dziecko([&] {
        // The fixed seed repeats the sequence of choices; how the two processes interleave still
        // differs from run to run.
        std::mt19937 los(19);
        std::ofstream r(raport);
        // At least 80 rounds even if the other process is done early, at most 400 if it is slow.
        for (int op = 0; op < 400 && (op < 80 || !fs::exists(koniec)); ++op) {
            // Read without the register lock and with the table closed before the operation, so
            // the chosen entry may be changed or renumbered by the time it is used. That is the
            // situation under test.
            std::vector<std::pair<int64_t, Money>> wpisy;
            {
                xb::Tabela t = xb::Tabela::otworzPlik(Plik("N_reje24.dbf"), xb::Tryb::Wspolny);
                for (t.pierwszy(); !t.eof(); t.nastepny()) wpisy.push_back({t.calkowita("KLUCZ"), t.pieniadze("ZAPLACONO")});
            }
            if (wpisy.empty()) continue;
            const auto [klucz, zaplacono] = wpisy[los() % wpisy.size()];
            try {
                // Half of the choices are payments; delete, renumbering and a new number get a
                // sixth each.
                switch (los() % 6) {
                case 0: case 1: case 2: {
                    // Adds 1.00 to the sum seen. If the stored sum differs, the returned one is
                    // used for a single second try.
                    WynikWplaty w = RozliczWplate(u, 2024, klucz, QString(), zaplacono, zaplacono + M(100));
                    if (w.stan == WynikWplaty::Stan::ZmienionoObok)
                        w = RozliczWplate(u, 2024, klucz, QString(), w.Zaplacono, w.Zaplacono + M(100));
                    // Written after the success and with the total, so the last line for a key is
                    // the amount the table must hold in the end.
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
                    // Numbers from 1 to 150 overlap those being issued, so many of these changes
                    // meet a taken number and are refused.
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
        // Both processes must have ended before the tables and the report are read.
        ASSERT_EQ(waitpid(pid, &stan, 0), pid);
        ASSERT_TRUE(WIFEXITED(stan));
        EXPECT_EQ(WEXITSTATUS(stan), 0);
    }

    // Later payments replace earlier ones, as the report gives totals. Just one process pays, so
    // its order is the true one.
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
    // Guards against a run in which too little happened: with an empty report the checks below
    // would pass without testing anything.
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
        // Insertion fails for a number already seen, which would mean that two documents of the
        // month share it.
        EXPECT_TRUE(numery.insert(numer).second) << "number " << numer << " twice";
        // Looking up a header without items adds it with 0 and fails the comparison. Deleted keys
        // are looked up with count() further down, which adds nothing.
        EXPECT_EQ(pozycje[klucz], 2) << klucz;
        EXPECT_FALSE(usuniete.count(klucz)) << klucz;
        if (wplaty.count(klucz)) {
            EXPECT_EQ(Money::zDouble(Liczba(o, "ZAPLACONO")).surowa(), wplaty[klucz]) << klucz;
        }
    }
    // The first document and the 100 issued ones, less the reported deletes: with 30 deletes 71
    // headers must remain. A lost posting or an unreported delete would change the sum.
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
        const auto praca = [&](const std::function<void()>& postep) {
            DokumentDoRejestru d = Dokument();
            // With the two items from Dokument() this makes 42. The many rows give the kill a long
            // stretch of writing to fall into.
            for (int i = 0; i < 40; ++i) d.Pozycje.push_back(Linia(QStringLiteral("pozycja %1").arg(i), 1));
            // a few entries to delete, then post and delete in turn
            for (int n = 2;; ++n) {
                const int64_t klucz = Dodaj(d, n);
                // Entries 2, 4 and 5 are deleted while 3 and 6 stay, so a kill may fall into a
                // posting or into a delete.
                if (n % 3 != 0) UsunWpis(u, 2024, klucz, QString());
                // Reported from the third entry on, when one large document is sure to be
                // complete.
                if (n >= 3) postep();  // entry 3 stays: one kept besides the first
            }
        };
        // past the first posting however slow the machine, then a different moment each time
        ASSERT_NO_FATAL_FAILURE(ZabijPoPostepie(praca, useconds_t(13000 * proba)));
    }
    std::map<int64_t, int> pozycje;
    for (const QJsonValue& v : Czytaj("P_reje24.dbf")) ++pozycje[v.toObject().value("DO_KLUCZ").toString().toLongLong()];
    const QJsonArray naglowki = Czytaj("N_reje24.dbf");
    // More than the first document must be left, or the loop below would have nothing to judge.
    EXPECT_GT(naglowki.size(), 1);
    for (const QJsonValue& v : naglowki) {
        const int64_t klucz = v.toObject().value("KLUCZ").toString().toLongLong();
        const int ile = pozycje[klucz];
        // The first document has 2 items and the others 2 + 40 = 42. Any other count would mean a
        // header written before its items or one that outlived some of them.
        EXPECT_TRUE(ile == 2 || ile == 42) << klucz << ": " << ile;
    }
}

}  // namespace

// ---- Maintenance of a year -------------------------------------------------------------

namespace {

// The same fixture under its own suite name; nothing is added.
class Porzadkowanie : public Utrzymanie {};

// Rows of keys without a header go, logged; rows of live keys stay; a key of
// two headers is named and left; pending staging tables stop it.
TEST_F(Porzadkowanie, UsuwaWierszeBezNaglowkaINazywaPowtorzoneKlucze)
{
    DokumentDoRejestru d = Dokument();
    d.P_19 = true;  // a JPK_FA row
    const int64_t zywy = Dodaj(d, 1);
    const int64_t drugi = Dodaj(d, 2);
    DrugiNaglowek(drugi, 30, "Alfa-bis", 10);
    UtworzPlikWltExt(KatalogDanych, KatalogProgramu, 2024);
    DopiszWiersz("WltExt24.dbf", xb::tagiWltExt(), zywy);
    // A key that no header has, so rows under it stand for what an interrupted delete leaves.
    const int64_t sierota = zywy + 777;
    DopiszWiersz("P_reje24.dbf", xb::tagiPozycjiRejestru(), sierota);
    DopiszWiersz("P_reje24.dbf", xb::tagiPozycjiRejestru(), sierota);
    DopiszWiersz("JpkFA24.dbf", xb::tagiJpkFA(), sierota);
    // Another orphan key, present in this table alone, so the table has to be checked by its own
    // keys and not by those found among the items.
    DopiszWiersz("WltExt24.dbf", xb::tagiWltExt(), sierota + 1);
    const std::string rejestr = Bajty("N_reje24.dbf");

    // a staged set not yet appended may hold the headers of such rows
    std::ofstream(dane / "n2024.dbf") << "x";
    EXPECT_THROW(PorzadkujRejestr(u, 2024), BladUtrzymania);
    // The refusal comes before any row is removed.
    EXPECT_EQ(Wiersze("P_reje24.dbf", "DO_KLUCZ", sierota).size(), 2u);
    fs::remove(dane / "n2024.dbf");

    QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    // The counts are kept per table: two items, one JPK_FA row and one rate row.
    const WynikPorzadkowania w = PorzadkujRejestr(u, 2024);
    EXPECT_EQ(w.Pozycji, 2);
    EXPECT_EQ(w.WierszyJpkFa, 1);
    EXPECT_EQ(w.Kursow, 1);
    for (auto [plik, klucz] : {std::pair{"P_reje24.dbf", sierota}, {"JpkFA24.dbf", sierota}, {"WltExt24.dbf", sierota + 1}})
        EXPECT_TRUE(Wiersze(plik, "DO_KLUCZ", klucz).empty()) << plik;
    // Both headers of the repeated key are alive, so its items and JPK_FA row count as owned and
    // stay.
    for (int64_t k : {zywy, drugi}) {
        EXPECT_EQ(Wiersze("P_reje24.dbf", "DO_KLUCZ", k).size(), 2u);
        EXPECT_EQ(Wiersze("JpkFA24.dbf", "DO_KLUCZ", k).size(), 1u);
    }
    EXPECT_EQ(Wiersze("WltExt24.dbf", "DO_KLUCZ", zywy).size(), 1u);
    EXPECT_EQ(Bajty("N_reje24.dbf"), rejestr);  // the headers are left as they are
    // A repeated key is reported with both of its headers, as the program can't tell which one
    // should go.
    ASSERT_EQ(w.Powtorzone.size(), 1u);
    EXPECT_EQ(w.Powtorzone[0].Klucz, drugi);
    EXPECT_EQ(w.Powtorzone[0].Wpisy.size(), 2);
    EXPECT_TRUE(w.Powtorzone[0].Wpisy.join(QString()).contains(QStringLiteral("Alfa-bis")));
    EXPECT_TRUE(w.Tekst().contains(QStringLiteral("Alfa-bis")));
    EXPECT_TRUE(w.Tekst().contains(QStringLiteral("pozycji 2, danych JPK_FA 1, kursów walut 1")));
    const auto log = WpisyLogu();
    // One log entry for each table that lost rows, naming the table and the keys.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], (QStringList{QStringLiteral("Porządkowanie rejestru: usunięto 2 wierszy bez dokumentu"),
                                   QStringLiteral("P_reje24.dbf"), QStringLiteral("klucze: %1").arg(sierota)}));
    // Compared in lower case because the log may give the file's name with other capitals.
    EXPECT_EQ(log[1][1].toLower(), QStringLiteral("jpkfa24.dbf"));
    EXPECT_EQ(log[2][1].toLower(), QStringLiteral("wltext24.dbf"));

    // run again: nothing left to remove, nothing logged
    QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    const WynikPorzadkowania drugie = PorzadkujRejestr(u, 2024);
    EXPECT_EQ(drugie.Pozycji + drugie.WierszyJpkFa + drugie.Kursow, 0);
    EXPECT_TRUE(WpisyLogu().empty());
}

// A header a posting stopped before its count left past the count: kept in a
// copy beside the table before it is cut, and named (key and number) in what
// the maintenance tells and in the log; its items go as rows without a document.
TEST_F(Porzadkowanie, RekordZaLiczbaZachowanyINazwany)
{
    Dodaj(Dokument(), 1);
    const int64_t przerwany = Dodaj(Dokument(), 2);
    std::string b = Bajty("N_reje24.dbf");
    const uint32_t jeden = 1;
    // The record count at byte 4 of the header goes down to 1 while both records stay in the file,
    // as when a posting stops before it updates the count. One such record is repaired here; three
    // of them count as damage in test_uszkodzone_tabele.cpp.
    std::memcpy(b.data() + 4, &jeden, 4);
    {
        std::ofstream f(Plik("N_reje24.dbf"), std::ios::binary | std::ios::trunc);
        f << b;
    }
    ASSERT_EQ(Czytaj("N_reje24.dbf").size(), 2);  // dbfread reads to the end mark

    QFile::remove(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    const WynikPorzadkowania w = PorzadkujRejestr(u, 2024);
    const QString tekst = w.Tekst();
    EXPECT_TRUE(tekst.contains(QStringLiteral("N_reje24.dbf"))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("KLUCZ %1, NUMER 2").arg(przerwany))) << tekst.toStdString();
    // The items of the second document lose their header with the cut and are removed in the same
    // run.
    EXPECT_EQ(w.Pozycji, 2);
    // dbfread saw two records before, so the surplus one is really gone from the file and not just
    // left uncounted.
    EXPECT_EQ(Czytaj("N_reje24.dbf").size(), 1);
    // the copy: beside the table, the one header, readable by others
    std::vector<fs::path> kopie;
    // The end of the copy's name isn't fixed, so it is found by its beginning.
    for (const auto& e : fs::directory_iterator(dane))
        if (e.path().filename().string().rfind("N_reje24.dbf.niedopisane-", 0) == 0) kopie.push_back(e.path());
    ASSERT_EQ(kopie.size(), 1u);
    EXPECT_TRUE(tekst.contains(QString::fromStdString(kopie[0].filename().string()))) << tekst.toStdString();
    // The copy has to be a readable table of its own, with the one record that was cut off.
    const QJsonArray kopia = CzytajPrzezDbfread(kopie[0]);
    ASSERT_EQ(kopia.size(), 1);
    EXPECT_EQ(kopia[0].toObject().value(QStringLiteral("KLUCZ")).toString().toLongLong(), przerwany);
    bool wLogu = false;
    for (const QStringList& l : WpisyLogu()) wLogu = wLogu || l.join(QLatin1Char(' ')).contains(QString::number(przerwany));
    EXPECT_TRUE(wLogu);
}

// Deletes killed at random moments leave rows without a header; the
// maintenance removes exactly those, and every header keeps all of its rows.
TEST_F(Porzadkowanie, PoZabitymUsuwaniuNieZostajaWierszeBezNaglowka)
{
    Dodaj(Dokument(), 1);
    UtworzPlikWltExt(KatalogDanych, KatalogProgramu, 2024);
    for (int proba = 0; proba < 12; ++proba) {
        // Runs until it is killed. The delays go from 60 to 247 milliseconds in steps of 17.
        const auto praca = [&] {
            DokumentDoRejestru d = Dokument();
            d.P_19 = true;
            for (int i = 0; i < 40; ++i) d.Pozycje.push_back(Linia(QStringLiteral("pozycja %1").arg(i), 1));
            for (int n = 2;; ++n) {
                const int64_t klucz = Dodaj(d, n);
                // Added after the posting, so a kill in between leaves a complete document without
                // a rate row. That is why the end of the test doesn't ask each header for one.
                DopiszWiersz("WltExt24.dbf", xb::tagiWltExt(), klucz);
                if (n % 3 != 0) UsunWpis(u, 2024, klucz, QString());
            }
        };
        ASSERT_NO_FATAL_FAILURE(ZabijPo(praca, useconds_t(60000 + 17000 * proba)));
    }
    // dbfread reads up to the end mark; a record a kill left past the count is
    // no row of the table: the expectations come from the records as counted
    const auto policzone = [&](const char* plik) {
        std::string b = Bajty(plik);
        uint32_t n = 0;
        uint16_t naglowek = 0, rekord = 0;
        std::memcpy(&n, b.data() + 4, 4);
        std::memcpy(&naglowek, b.data() + 8, 2);
        std::memcpy(&rekord, b.data() + 10, 2);
        // Header length plus count times record length: with 353 bytes and 5 records of 100 the
        // copy ends at 853. Whatever a kill left behind that point is dropped, and the end mark
        // added below stops the reader there.
        b.resize(size_t(naglowek) + size_t(n) * rekord);
        b.push_back('\x1A');
        // Lies beside the table under another name and is removed before the return, so the
        // maintenance doesn't come across it.
        const fs::path kopia = Plik(plik).parent_path() / (std::string("policzone_") + plik);
        std::ofstream(kopia, std::ios::binary) << b;
        const QJsonArray w = CzytajPrzezDbfread(kopia);
        fs::remove(kopia);
        return w;
    };
    const auto kluczeZ = [](const QJsonArray& a, const char* pole) {
        std::map<int64_t, int> k;
        for (const QJsonValue& v : a) ++k[v.toObject().value(QLatin1String(pole)).toString().toLongLong()];
        return k;
    };
    const auto klucze = [&](const char* plik, const char* pole) { return kluczeZ(Czytaj(plik), pole); };
    // The headers are counted before the maintenance runs; they decide which rows of the other
    // tables have an owner.
    const auto naglowki = kluczeZ(policzone("N_reje24.dbf"), "KLUCZ");
    const auto pozycjeBez = [&](const char* plik) {
        int n = 0;
        // Adds up the rows and not the keys, because the maintenance reports rows.
        for (auto [k, ile] : kluczeZ(policzone(plik), "DO_KLUCZ"))
            if (!naglowki.count(k)) n += ile;
        return n;
    };
    // All three counts are taken before the maintenance, which removes these very rows.
    const int pozycji = pozycjeBez("P_reje24.dbf"), jpk = pozycjeBez("JpkFA24.dbf"), kursow = pozycjeBez("WltExt24.dbf");

    const WynikPorzadkowania w = PorzadkujRejestr(u, 2024);
    EXPECT_EQ(w.Pozycji, pozycji);
    EXPECT_EQ(w.WierszyJpkFa, jpk);
    EXPECT_EQ(w.Kursow, kursow);
    // The same keys, each as often as before: the maintenance removed no header that the table
    // counted.
    EXPECT_EQ(klucze("N_reje24.dbf", "KLUCZ"), naglowki);
    const auto pozycje = klucze("P_reje24.dbf", "DO_KLUCZ"), jpkfa = klucze("JpkFA24.dbf", "DO_KLUCZ");
    for (const auto& [k, n] : pozycje) EXPECT_TRUE(naglowki.count(k)) << k;
    for (const auto& [k, n] : jpkfa) EXPECT_TRUE(naglowki.count(k)) << k;
    for (const auto& [k, n] : klucze("WltExt24.dbf", "DO_KLUCZ")) EXPECT_TRUE(naglowki.count(k)) << k;
    for (const auto& [k, n] : naglowki) {
        // The map is ordered by key, so the first one is the smallest. That document has 2 items
        // and not 42.
        if (k == naglowki.begin()->first) continue;  // the first entry, posted before the kills
        // A header without any items gives 0 here and fails the check below with its key.
        const int ile = pozycje.count(k) ? pozycje.at(k) : 0;
        EXPECT_EQ(ile, 42) << k;
    }
}

}  // namespace
