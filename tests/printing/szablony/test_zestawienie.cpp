// The statement family on the recording output, the entries from a plain
// list: the Part's edge cases as a table of templates and what they draw.
#include "WyjscieRejestrujace.h"
#include "Zestawienie.h"

#include "TymczasowyKatalog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringConverter>

using namespace tessavo::wydruk;
using tessavo::Money;

namespace {

struct Wiersz {
    QString nr, nazwa, nip, waluta, znacznik;
    Money netto;
    bool zaplacono = false;
    QDate termin;
};

class ListaWpisow : public ZrodloZestawienia {
public:
    explicit ListaWpisow(std::vector<Wiersz> w, size_t biezacy = 0) : w_(std::move(w)), start_(biezacy) {}
    QString Pole(const QString& kod) override
    {
        const Wiersz& r = w_[i()];
        if (kod == u"NRF") return r.nr;
        if (kod == u"DN1") return r.nazwa;
        if (kod == u"DNP") return r.nip;
        if (auto m = Kwota(kod)) return QString::number(m->toDouble(), 'f', 2).replace(u'.', u',');
        return {};
    }
    std::optional<Money> Kwota(const QString& kod) override
    {
        if (kod == u"SNR") return w_[i()].netto;
        return std::nullopt;
    }
    FaktyWpisu Fakty() override
    {
        const Wiersz& r = w_[i()];
        return {r.zaplacono, r.termin, r.nip, r.znacznik, r.waluta};
    }
    void Pierwszy(bool calyRok) override
    {
        ++przejscia;
        calyRok_ = calyRok;
        j_ = 0;
        chodzi_ = true;
    }
    bool Koniec() override { return j_ >= w_.size(); }
    void Nastepny() override { ++j_; }
    void Przywroc() override
    {
        chodzi_ = false;
        ++przywrocenia;
    }
    int przejscia = 0, przywrocenia = 0;
    bool calyRok_ = false;

private:
    size_t i() const { return chodzi_ ? j_ : start_; }
    std::vector<Wiersz> w_;
    size_t start_;
    size_t j_ = 0;
    bool chodzi_ = false;
};

CechyWyjscia Cechy600()
{
    CechyWyjscia c;
    c.poziomo = c.pionowo = Rozdzielczosc{600, 1};
    return c;
}

const QDate Dzis(2026, 12, 17);

std::vector<Wiersz> Wpisy()
{
    return {
        {"1/2026", "Alfa", "111", "", "A", Money::zSurowej(1000050), false, QDate(2026, 1, 10)},
        {"2/2026", "Beta", "222", "PLN", "", Money::zSurowej(2000050), true, QDate(2026, 1, 10)},
        {"3/2026", "Gamma", "111", "EUR", "", Money::zSurowej(500000), false, QDate(2026, 1, 10)},
        {"4/2026", "Delta", "111", "", "", Money::zSurowej(10000), false, QDate(2027, 1, 10)},
        {"5/2026", "Epsilon", "333", "HUF", "", Money::zSurowej(1234500), false, QDate(2027, 1, 10)},
        {"6/2026", "Zeta", "444", "***", "", Money::zSurowej(70000), false, QDate(2027, 1, 10)},
    };
}

struct Przypadek {
    const char* nazwa;
    const char* wzor;
    bool walutowe;
    size_t biezacy;
    std::vector<const char*> sa, brak;
};

void PrintTo(const Przypadek& p, std::ostream* os) { *os << p.nazwa; }

class Zestawienie : public ::testing::TestWithParam<Przypadek> {};

TEST_P(Zestawienie, zestawienieRysujeCoTrzeba)
{
    const Przypadek& p = GetParam();
    TymczasowyKatalog tmp;
    const QString plik = QString::fromStdString((tmp / "w.zsv").string());
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        auto enc = QStringEncoder("windows-1250");
        f.write(enc.encode(QString::fromUtf8(p.wzor)));
    }
    KontekstZestawienia k;
    k.Dzis = Dzis;
    k.Ustawienia.Lokalne.MarginesGorny = 0;
    k.Ustawienia.Lokalne.MarginesLewy = 0;
    k.Ustawienia.Wspolne.RidozizWalutoweRejestr = p.walutowe;
    k.Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Sprzedawca");
    WyjscieRejestrujace wyj(Cechy600(), QSize(4960, 7016), 300);
    ListaWpisow z(Wpisy(), p.biezacy);
    WykonajZestawienie(wyj, k, plik, z, true);
    const QStringList t = wyj.teksty();
    for (const char* s : p.sa) EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << " in " << t.join(u'|').toStdString();
    for (const char* s : p.brak) EXPECT_FALSE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_GE(z.przywrocenia, 1);
}

const char* Tabela = "PZC,0,1000,ARI,8,100,%1,NRF,500,L,Nr,,DN1,800,L,Nazwa,,SNR,600,R,Netto,S\r\n";

std::string ZTabela(const char* tryb, const char* reszta = "")
{
    return QString::fromLatin1(Tabela).arg(QString::fromLatin1(tryb)).toStdString() + reszta;
}

const std::string Zwykla = ZTabela("");
const std::string Nrz = ZTabela("NRZ");
const std::string Nrp = ZTabela("NRP", "TEX,0,100000,3000,100200,ARI,NOR,8,BLK,DN1\r\n");
// the closing note after the table
const std::string ZUwaga = ZTabela("", "TEX,0,100000,4900,100200,ARI,NOR,8,BLK,UWK\r\n");

INSTANTIATE_TEST_SUITE_P(
    Przypadki, Zestawienie,
    ::testing::Values(
        // a quoted literal keeps its comma; abc then a quote: from the quote on, without the outer characters
        Przypadek{"literal", "TEX,0,0,3000,200,ARI,NOR,8,BLK,\"Zestawienie, rok\"\r\n"
                             "TEX,0,300,3000,500,ARI,NOR,8,BLK,abc\"de,f\"\r\n",
                  false, 0, {"Zestawienie, rok", "de,f"}, {}},
        // foreign currencies out with the setting off; paid entries in; the sum is
        // of the exact amounts (the texts would give 301,00)
        Przypadek{"waluty wylaczone", Zwykla.c_str(), false, 0, {"1/2026", "2/2026", "4/2026", "301,01"}, {"3/2026", "301,00"}},
        // with it on listed but not summed
        Przypadek{"waluty wlaczone", Zwykla.c_str(), true, 0, {"3/2026", "301,01"}, {"351,01"}},
        // a row outside the sums carries its currency beside its amounts, not
        // beside its other texts; the note names what the table held
        Przypadek{"znaki walut", ZUwaga.c_str(), true, 0,
                  {"50,00 EUR", "123,45 HUF", "7,00 ***", "100,00", "Gamma", "301,01",
                   "Kwoty w złotych; dokumenty w walutach obcych (EUR, HUF) mają kwoty w swojej walucie i nie są "
                   "sumowane; dokumenty oznaczone *** (VAT RR, samofakturowanie) nie są sumowane."},
                  {"50,00", "123,45", "7,00", "100,00 PLN", "Gamma EUR"}},
        // foreign rows left out: the note says only złoty
        Przypadek{"uwaga bez walut", ZUwaga.c_str(), false, 0, {"100,00", "301,01", "Kwoty w złotych."}, {"50,00 EUR"}},
        // NRZ leaves out the paid one
        Przypadek{"NRZ", Nrz.c_str(), false, 0, {"1/2026", "4/2026", "101,01"}, {"2/2026"}},
        // NRP: unpaid, overdue, same NIP; codes after it read the captured entry
        Przypadek{"NRP", Nrp.c_str(), false, 0, {"1/2026", "100,01", "Alfa"}, {"2/2026", "4/2026"}},
        // LPO twice in one row advances twice; an alignment other than L or R draws no text
        Przypadek{"LPO", "PZC,0,1000,ARI,8,100,,LPO,300,R,Lp,,LPO,300,L,Lp2,,NRF,500,X,Nr,\r\n",
                  false, 0, {"1", "2", "3", "4", "5", "6"}, {"1/2026", "7"}},
        // SKT without an open items table is empty; seller codes from the settings
        Przypadek{"SKT", "TEX,0,0,3000,200,ARI,NOR,8,BLK,WN1\r\nTEX,0,300,3000,500,ARI,NOR,8,BLK,SKT\r\n",
                  false, 0, {"Sprzedawca"}, {"0,00"}}),
    [](const ::testing::TestParamInfo<Przypadek>& opis) {
        std::string n;
        for (char c : std::string(opis.param.nazwa))
            n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

// y of 100050 after a table: the running position plus 50 units plus the top margin.
TEST(ZestawienieY, wzglednaPozycjaDodajeMarginesGorny)
{
    TymczasowyKatalog tmp;
    const QString plik = QString::fromStdString((tmp / "w.zsv").string());
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString::fromLatin1(Tabela).arg(QString()).toLatin1() + "TEX,0,100050,3000,100300,ARI,NOR,8,BLK,\"X\"\r\n");
    }
    KontekstZestawienia k;
    k.Dzis = Dzis;
    k.Ustawienia.Lokalne.MarginesGorny = 254;  // 6000 units at 600 dpi
    k.Ustawienia.Lokalne.MarginesLewy = 0;
    WyjscieRejestrujace wyj(Cechy600(), QSize(200000, 200000), 300);
    ListaWpisow z(Wpisy());
    WykonajZestawienie(wyj, k, plik, z, true);
    const auto* x = wyj.znajdzTekst(QStringLiteral("X"));
    ASSERT_TRUE(x);
    // table top 1000 + margin 6000; 2 header rows + 3 rows (EUR left out) of 100; +200 after the sums
    const int64_t biezaca = 7000 + 200 + 300 + 200;
    EXPECT_EQ(int64_t(x->pozycja.y()), biezaca + 50 + 6000);
}

}  // namespace
