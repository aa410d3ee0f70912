// Posting one issued document (header and five lines) with DodajDoRejestru into
// a register year that already holds N documents of five lines each.
//
// The fixture tables are appended to directly with the table engine and
// indexed once by an open with their tags; they are built once per size in a
// temporary folder, kept across repetitions (the postings only add to them)
// and removed at the end. Times are wall-clock: a posting is mostly system calls.
#include "Rejestr.h"

#include "Katalogi.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "KatalogBenchmarku.h"

namespace {

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

constexpr int Rok = 2024;
constexpr int LiniiDokumentu = 5;
// The fixture fills 1 January .. 30 December; the postings go to 31 December,
// one second apart, so their keys are free and the normal path is measured.
const QDate DzienPostingu(Rok, 12, 31);

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }
// Money's raw unit is a ten-thousandth, so a grosz is 100 of them: Zl(1250) holds 125000, which is
// 12.50.
Money Zl(int64_t grosze) { return Money::zSurowej(grosze * 100); }

// ---- temporary folder ----------------------------------------------------------------

KatalogBenchmarku Katalog("tessavo-bench-rejestr");
const fs::path& katalog() { return Katalog.sciezka(); }

// ---- values ------------------------------------------------------------------------

const char* const Nabywcy[] = {"Zakład Stolarski Wiśniewski", "Hurtownia Spożywcza ŁUKPOL Sp. z o.o.",
                               "Przedsiębiorstwo Handlowo-Usługowe \"Żak\"", "Biuro Rachunkowe Kołodziej s.c.",
                               "Piekarnia Dąbrowski i syn", "Transport Ciężarowy Stępień",
                               "Usługi Remontowe Józef Górski", "AGROTRANS S.A."};
const char* const Adresy[] = {"ul. Piotrkowska 12, 90-001 Łódź", "ul. Łąkowa 3, 30-002 Kraków",
                              "ul. Źródlana 41, 80-100 Gdańsk", "ul. Świętokrzyska 7, 00-050 Warszawa",
                              "ul. Długa 115, 61-001 Poznań"};
const char* const Towary[] = {"Śruba sześciokątna M8x40 ocynk", "Farba emulsyjna biała 10 l", "Kabel YDY 3x2,5",
                              "Mąka pszenna typ 650", "Masło ekstra 82% 200 g", "Usługa transportowa",
                              "Żarówka LED E27 9 W", "Łożysko kulkowe 6204", "Wełna mineralna 15 cm"};
const char* const Jm[] = {"szt.", "kg", "m", "l", "usł."};

// Takes the array by reference so that N is deduced, and gives back a reference to the element. It
// uses up one number of the generator, so an added or moved call changes the fixture rows that
// follow.
template <typename T, size_t N>
const T& wybierz(std::mt19937_64& g, const T (&t)[N])
{
    return t[g() % N];
}

// ---- fixture -----------------------------------------------------------------------

struct Rejestr {
    fs::path program, dane, roboczy;
    // Both counters live as long as the fixture: a later run goes on where the last one stopped,
    // and neither a number nor a second is used twice.
    int64_t nastepnyNumer = 0;  // the next document number of the year
    int nastepnaSekunda = 0;    // the next posting time on DzienPostingu
};

// Appends one header to a table that is open for writing. The caller answers for klucz and numer
// being unique; nothing here checks them.
void dopiszNaglowek(xb::Tabela& t, std::mt19937_64& g, int64_t klucz, int64_t numer, const QDate& data)
{
    // From 1.00 to 50 000.99. The VAT is cut to a whole grosz by the integer division: a net of
    // 199 gives 45, not 45.77.
    const int64_t netto = 100 + static_cast<int64_t>(g() % 5000000);
    const int64_t vat = netto * 23 / 100;
    t.dopisz();
    t.ustawCalkowita("KLUCZ", klucz);
    t.ustawCalkowita("NUMER", numer);
    t.ustawCalkowita("NUMERPAR", 0);
    t.ustawCalkowita("MIESIAC", data.month());
    t.ustawCalkowita("DZIEN", data.day());
    t.ustawDate("DATASPRZ", xb::Data(data.year(), data.month(), data.day()));
    t.ustawTekst("SPRZNAZWA1", "Sprzedawca Wólczański sp. z o.o.");
    t.ustawTekst("SPRZNIP", "5260250274");
    t.ustawTekst("NAZWA1", wybierz(g, Nabywcy));
    t.ustawTekst("ADRES", wybierz(g, Adresy));
    t.ustawTekst("NIP", std::to_string(1000000000 + g() % 8999999999));
    t.ustawLogiczna("ODBIORCA", false);
    t.ustawPieniadze("NETTO_23", Zl(netto));
    t.ustawPieniadze("D_VAT_23", Zl(vat));
    t.ustawPieniadze("D_BRUTTO", Zl(netto + vat));
    t.ustawPieniadze("ILOSC", Money::zSurowej(static_cast<int64_t>(1 + g() % 500) * 10000));
    // Two documents in three are unpaid transfers with 14 days; the rest are cash, paid in full at
    // once with a term of 0. One draw decides all four fields, so that they agree.
    const bool przelew = g() % 3 != 0;
    t.ustawTekst("PLATNOSC", przelew ? "przelew" : "gotówką");
    t.ustawPieniadze("ZAPLACONO", przelew ? Money() : Zl(netto + vat));
    t.ustawPieniadze("OSTATWPLAT", przelew ? Money() : Zl(netto + vat));
    t.ustawCalkowita("TERMIN", przelew ? 14 : 0);
    t.ustawTekst("RODZAJFAKT", "VAT");
    t.zatwierdz();
}

// Appends one line tied to its header by DO_KLUCZ. Its value is drawn on its own, so the lines of
// a fixture document do not add up to the header's net.
void dopiszLinie(xb::Tabela& t, std::mt19937_64& g, int64_t klucz)
{
    const int64_t cena = 1 + static_cast<int64_t>(g() % 2000000);
    const int64_t ilosc = 1 + static_cast<int64_t>(g() % 40);
    t.dopisz();
    t.ustawTekst("TOWAR1", wybierz(g, Towary));
    t.ustawLiczbe("ILOSC", static_cast<double>(ilosc));
    t.ustawTekst("JM", wybierz(g, Jm));
    t.ustawPieniadze("C_JEDN_NET", Zl(cena));
    t.ustawTekst("VAT", "23");
    t.ustawCalkowita("KODTOWARU", 1 + static_cast<int64_t>(g() % 50000));
    t.ustawLogiczna("EWIDENCJA", g() % 3 != 0);
    t.ustawCalkowita("DO_KLUCZ", klucz);
    t.ustawPieniadze("ZAKUP", Zl(cena * 7 / 10));
    t.ustawPieniadze("WNETTO", Zl(cena * ilosc));
    t.ustawTekst("KODJPK", g() % 8 == 0 ? "GTU_06" : "");
    t.zatwierdz();
}

// A register year of `n` documents (KLUCZ and NUMER unique, increasing through
// 1 January .. 30 December), five lines each, a JPK row for every 20th
// document; every table with its current index.
Rejestr& rejestr(int n)
{
    // A std::map keeps its elements in place, so the reference returned for one size stays valid
    // after another size is added.
    static std::map<int, Rejestr> gotowe;
    auto it = gotowe.find(n);
    if (it != gotowe.end()) return it->second;

    Katalog.uzyj();
    Rejestr r;
    const fs::path baza = katalog() / std::to_string(n);
    r.program = baza / "program";
    r.dane = r.program / "Dane";
    r.roboczy = baza / "roboczy";
    fs::create_directories(r.dane);
    fs::create_directories(r.roboczy);

    const std::string yy = RokTabeli(Rok).toStdString();
    const fs::path naglowki = r.dane / ("N_reje" + yy + ".dbf"), linie = r.dane / ("P_reje" + yy + ".dbf"),
                   jpk = r.dane / ("JpkFA" + yy + ".dbf");
    xb::Tabela::utworz(naglowki, xb::ukladRejestru());
    xb::Tabela::utworz(linie, xb::ukladPozycji());
    xb::Tabela::utworz(jpk, xb::ukladJpkFA());
    {
        // No tags are given, so the rows go in without an index to keep. The block closes all
        // three tables before they are opened exclusively again below.
        xb::Tabela tn = xb::Tabela::otworzPlik(naglowki, xb::Tryb::Wylaczny);
        xb::Tabela tp = xb::Tabela::otworzPlik(linie, xb::Tryb::Wylaczny);
        xb::Tabela tj = xb::Tabela::otworzPlik(jpk, xb::Tryb::Wylaczny);
        std::mt19937_64 g(20240101 + n);
        const int64_t rok = 364LL * 86400;  // up to 30 December of a leap year
        // The year is cut into n equal slots, and a document gets a random second inside its own,
        // so moments rise and never repeat. For n = 1000 a slot is 31449 s, for 100 000 it is 314
        // s. An n above 31 449 600 would make the slot 0 and the modulo below divide by zero.
        const int64_t krok = rok / n;
        for (int i = 0; i < n; ++i) {
            const int64_t s = i * krok + static_cast<int64_t>(g() % static_cast<uint64_t>(krok));
            // Whole days move the date and the rest becomes the time. For n = 1000, i = 3 and a
            // random part of 0, s is 94347: one day and 7947 s, thus 2 January, 02:12:27. s stays
            // below 364 days, so 31 December is left free.
            const QDate data = QDate(Rok, 1, 1).addDays(s / 86400);
            const int64_t klucz = KLUCZ(data, QTime(0, 0).addSecs(static_cast<int>(s % 86400)));
            dopiszNaglowek(tn, g, klucz, i + 1, data);
            for (int l = 0; l < LiniiDokumentu; ++l) dopiszLinie(tp, g, klucz);
            if (i % 20 == 0) {
                tj.dopisz();
                tj.ustawCalkowita("DO_KLUCZ", klucz);
                tj.ustawTekst("P_22B", "12500");
                tj.zatwierdz();
            }
        }
    }
    // the indexes, built once
    xb::Tabela::otworzPlik(naglowki, xb::Tryb::Wylaczny, &xb::tagiRejestru());
    xb::Tabela::otworzPlik(linie, xb::Tryb::Wylaczny, &xb::tagiPozycjiRejestru());
    xb::Tabela::otworzPlik(jpk, xb::Tryb::Wylaczny, &xb::tagiJpkFA());
    r.nastepnyNumer = n + 1;
    return gotowe.emplace(n, std::move(r)).first->second;
}

PozycjaDokumentu linia(int i)
{
    PozycjaDokumentu p;
    p.TOWAR1 = QString::fromUtf8(Towary[i % std::size(Towary)]);
    p.TOWAR2 = QStringLiteral("dostawa: Łódź, ul. Źródlana 4");
    p.ILOSC = 1 + i;
    p.JM = QStringLiteral("szt.");
    p.C_JEDN_NET = Zl(1250 + 100 * i);
    p.VAT = QStringLiteral("23");
    p.KODTOWARU = 100 + i;
    p.EWIDENCJA = true;
    p.ZAKUP = Zl(900);
    p.WNETTO = Zl((1250 + 100 * i) * (1 + i));
    p.KODJPK = QStringLiteral("GTU_06");
    return p;
}

DokumentDoRejestru dokument()
{
    DokumentDoRejestru d;
    d.DataWystawienia = DzienPostingu;
    d.DataSprzedazy = DzienPostingu;
    d.DatadoNumer = DzienPostingu;
    d.NazwaSprzedawcy1 = QStringLiteral("Sprzedawca Wólczański sp. z o.o.");
    d.NIPSprzedawcy = QStringLiteral("5260250274");
    d.Nazwa1 = QStringLiteral("Zakład Łąkowy");
    d.Adres = QStringLiteral("ul. Polna 1, 00-001 Wieś");
    d.NIP = QStringLiteral("1234563218");
    for (int i = 0; i < LiniiDokumentu; ++i) d.Pozycje.push_back(linia(i));
    Money netto;
    // The totals are taken from the lines, which must be in place by now: five lines give 227.50
    // net. VAT is 23% of that sum, 52.325 before the rounding, and gross is the sum of the two.
    for (const auto& p : d.Pozycje) netto = netto + p.WNETTO;
    d.Sumy.SumaNetto_23 = netto;
    d.Sumy.SumaVAT_23 = netto.razy(0.23).zaokraglij(2);
    d.Sumy.SumaBrutto = d.Sumy.SumaNetto_23 + d.Sumy.SumaVAT_23;
    d.Platnosc = QStringLiteral("przelew");
    d.Dni = 14;
    d.RodzajRidoziz = QStringLiteral("VAT");
    return d;
}

// ---- benchmark ---------------------------------------------------------------------

// One posting an iteration: a new number, a new second on 31 December.
void BM_DodajDoRejestru(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    Rejestr& r = rejestr(n);
    KatalogProgramu = Q(r.program) + QLatin1Char('/');
    KatalogDanych = Q(r.dane);
    KatalogRoboczy = Q(r.roboczy);
    KatalogKontrahentow = KatalogDanych;
    Ustawienia = TUstawienia{};
    // the log still goes to the working folder of the globals
    UstawieniaRejestru u;
    u.KatalogDanych = Q(r.dane);
    u.KatalogProgramu = Q(r.program) + QLatin1Char('/');

    const DokumentDoRejestru d = dokument();
    std::vector<double> czasy;
    czasy.reserve(st.max_iterations);
    bool innyKlucz = false;
    for (auto _ : st) {
        // A posting uses up one second, so the day holds 86400 postings over all repetitions of a
        // size. Past that, addSecs would wrap to midnight and meet keys already taken.
        if (r.nastepnaSekunda >= 86400) {
            st.SkipWithError("no free second left on the posting day");
            break;
        }
        const QDateTime chwila(DzienPostingu, QTime(0, 0).addSecs(r.nastepnaSekunda++));
        // A clock of its own beside the library's, since the median and the maximum need single
        // times.
        const auto t0 = std::chrono::steady_clock::now();
        const int64_t klucz = DodajDoRejestru(u, d, r.nastepnyNumer++, nullptr, chwila).Klucz;
        czasy.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        // The key must be the one computed from the moment itself; a different one means that it
        // was already taken. The flag gathers over the loop and is reported after it, outside the
        // measured time.
        innyKlucz |= klucz != KLUCZ(DzienPostingu, chwila.time());
    }
    if (innyKlucz) st.SkipWithError("a key was taken: the collision path was measured");
    if (!czasy.empty()) {
        std::sort(czasy.begin(), czasy.end());
        st.counters["mediana_ms"] = czasy[czasy.size() / 2];
        st.counters["max_ms"] = czasy.back();
    }
    // Documents after the postings, not before: 1100 for n = 1000 after a first run of 100.
    st.counters["dokumentow"] = static_cast<double>(r.nastepnyNumer - 1);
}

// The fixed 100 iterations keep the register near its nominal size, and leave seconds for 864
// repetitions.
BENCHMARK(BM_DodajDoRejestru)
    ->Arg(1000)
    ->Arg(100000)
    ->ArgName("dokumentow")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(100);

}  // namespace

int main(int argc, char** argv) { return UruchomBenchmarki(argc, argv, "bench_rejestr", Katalog); }
