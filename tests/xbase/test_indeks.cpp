// Index tags: order and seek of every tag, and an index that is missing,
// foreign, damaged or stale is rebuilt, never trusted.
#include "Pomoc.h"
#include "Xbase.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace tessavo;
using namespace tessavo::xbase;
using namespace pomoc;

namespace {

// Exercises index tags through Tabela: walks and seeks in key order, agreement with a model under
// random changes, and recovery when the index file is missing, damaged or out of step with the
// table. Helpers such as kontrahenci and rejestr build a table in a temporary folder; the tests
// then change it through Tabela or patch the raw file bytes, and check what seeks and walks
// return. kolejnosc walks in whatever order is current, so callers pick the tag first; it returns
// character fields as text and others as raw padded bytes.
std::vector<std::string> kolejnosc(Tabela& t, const char* pole)
{
    std::vector<std::string> w;
    for (t.pierwszy(); !t.eof(); t.nastepny()) {
        const OpisPola& o = t.pola()[static_cast<size_t>(t.rekord().struktura().indeks(pole))];
        if (o.typ == 'C') w.push_back(t.tekst(pole));
        else w.push_back(std::string(t.rekord().surowe(pole)));
    }
    return w;
}

// Numbers are stored right-aligned, so only leading spaces are dropped; an all-blank field gives
// an empty string.
std::string surowy(std::string s)
{
    const auto p = s.find_first_not_of(' ');
    return p == std::string::npos ? "" : s.substr(p);
}

const std::vector<std::string> Nazwiska = {"Łukasz", "Lucyna", "Mariusz", "Ćma", "Cezary", "Dawid", "Żaneta", "Zenon",
                                           "Źdźbło", "ąb", "Ania", "Ola", "Ósemka", "Śliwa", "Sara", "Tomasz",
                                           "kowalski", "Kowalczyk", "Kozak", "Kot", "Ewa", "Ęsik", "Nowak", "Ńa"};
// Each accented letter sorts after its base letter and Ź before Ż, and case is ignored: "ąb"
// follows "Ania", and "kowalski" falls between "Kowalczyk" and "Kozak". Plain byte order would
// give neither.
const std::vector<std::string> PolskaKolejnosc = {"Ania", "ąb", "Cezary", "Ćma", "Dawid", "Ewa", "Ęsik", "Kot",
                                                  "Kowalczyk", "kowalski", "Kozak", "Lucyna", "Łukasz", "Mariusz", "Nowak",
                                                  "Ńa", "Ola", "Ósemka", "Sara", "Śliwa", "Tomasz", "Zenon", "Źdźbło",
                                                  "Żaneta"};

// Fills the table in the scrambled order of Nazwiska, so record order cannot pass for tag order.
// The tests rely on the derived values: KOD falls by 3 from 97 to 28 over the 24 names, FILTR is
// "B" for odd codes, and the two logical fields are true for each third and each fifth record.
Tabela kontrahenci(const TymczasowyKatalog& k)
{
    Tabela::utworz(k / "kontrah.dbf", testowyKontrahentow());
    Tabela t = Tabela::otworz(k.sciezka(), "kontrah", Tryb::Wspolny, &testoweTagiKontrahentow());
    int kod = 100, i = 0;
    for (const auto& n : Nazwiska) {
        ++i;
        t.dopisz();
        t.ustawCalkowita("KOD", kod -= 3);
        t.ustawTekst("NAZWA1", n);
        t.ustawTekst("FILTR", kod % 2 ? "B" : "A");
        t.ustawLogiczna("DLUZNIK", i % 3 == 0);
        t.ustawLogiczna("WIERZYCIEL", i % 5 == 0);
        t.zatwierdz();
    }
    return t;
}

}  // namespace

TEST(Indeks, NazwyKontrahentowWPolskimPorzadkuAlfabetycznym)
{
    TymczasowyKatalog k;
    Tabela t = kontrahenci(k);
    t.ustawTag("NAZWA1");
    EXPECT_EQ(kolejnosc(t, "NAZWA1"), PolskaKolejnosc);
    // Closing first means the second walk goes through a new handle. The table and tag are then
    // named in a different letter case, which must not matter.
    t.zamknij();
    // the same order from the index on disk, opened by a process that names no tags
    t = Tabela::otworz(k.sciezka(), "KONTRAH", Tryb::Wspolny, nullptr, "nazwa1");
    EXPECT_EQ(kolejnosc(t, "NAZWA1"), PolskaKolejnosc);
}

TEST(Indeks, MiekkieSzukaniePrefiksuLadujeNaPierwszymKluczuIPrefiksJestCiagly)
{
    TymczasowyKatalog k;
    Tabela t = kontrahenci(k);
    t.ustawTag("NAZWA1");
    // A soft seek stops at the first key not below the text. "kr" matches nothing and stops at
    // "Lucyna", the next key after the "ko" names; "żz" lies past the last key and gives end of
    // file; the empty text is a prefix of any key, so it matches the first one.
    struct {
        const char* szukane;
        bool znaleziony;
        const char* gdzie;  // "" = end of file
    } przypadki[] = {{"ko", true, "Kot"}, {"KOW", true, "Kowalczyk"}, {"kowals", true, "kowalski"}, {"ł", true, "Łukasz"},
                     {"l", true, "Lucyna"}, {"kr", false, "Lucyna"}, {"ż", true, "Żaneta"}, {"żz", false, ""},
                     {"z", true, "Zenon"}, {"ą", true, "ąb"}, {"", true, "Ania"}};
    for (const auto& p : przypadki) {
        EXPECT_EQ(t.szukajMiekko(p.szukane), p.znaleziony) << p.szukane;
        EXPECT_EQ(t.znaleziono(), p.znaleziony) << p.szukane;
        EXPECT_EQ(t.eof() ? std::string() : t.tekst("NAZWA1"), p.gdzie) << p.szukane;
    }
    ASSERT_TRUE(t.szukaj("ko"));
    std::vector<std::string> ko;
    // RownyXbase is used here as a prefix comparison, with the name lowered just as the tag lowers
    // its keys. The loop ends at the first key outside the prefix, so a stray key within the run
    // would cut the list short.
    for (; !t.eof() && RownyXbase(Lower(t.rekord().znaki("NAZWA1")), "ko"); t.nastepny()) ko.push_back(t.tekst("NAZWA1"));
    EXPECT_EQ(ko, (std::vector<std::string>{"Kot", "Kowalczyk", "kowalski", "Kozak"}));
    // Unlike the soft seek for the same text above, a failed exact seek leaves the table at end of
    // file.
    EXPECT_FALSE(t.szukaj("kr"));
    EXPECT_TRUE(t.eof());
}

TEST(Indeks, PozostaleTagiKontrahentow)
{
    TymczasowyKatalog k;
    Tabela t = kontrahenci(k);
    EXPECT_EQ(t.tagi(), (std::vector<std::string>{"KOD", "NAZWA1", "FILTR", "DLUZNIK", "WIERZYCIEL"}));
    t.ustawTag("KOD");
    const auto kody = kolejnosc(t, "KOD");
    // The bounds follow from kontrahenci: 100 - 24 * 3 = 28 for the last name added and 100 - 3 =
    // 97 for the first.
    EXPECT_EQ(surowy(kody.front()), "28");
    EXPECT_EQ(surowy(kody.back()), "97");
    EXPECT_TRUE(t.szukaj(49));
    EXPECT_EQ(t.calkowita("KOD"), 49);
    EXPECT_FALSE(t.szukaj(50));
    // Codes run in steps of 3, so 50 falls between 49 and 52 and the soft seek stops at 52.
    EXPECT_TRUE(t.szukajMiekko(50) == false && t.calkowita("KOD") == 52);
    EXPECT_THROW(t.szukaj("49"), BladXbase);  // a text on a numeric tag

    t.ustawTag("FILTR");
    auto f = kolejnosc(t, "FILTR");
    EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
    EXPECT_TRUE(t.szukaj("B"));
    EXPECT_EQ(t.tekst("FILTR"), "B");

    for (const char* tag : {"DLUZNIK", "WIERZYCIEL"}) {
        t.ustawTag(tag);
        auto l = kolejnosc(t, tag);
        EXPECT_EQ(l.front(), "F");
        EXPECT_EQ(l.back(), "T");
        EXPECT_TRUE(std::is_sorted(l.begin(), l.end()));
        // True sorts after false, so the walk from the first match to end of file covers exactly
        // the records that share this key.
        ASSERT_TRUE(t.szukaj(WartoscKlucza::logiczna(true)));
        EXPECT_TRUE(t.logiczna(tag));
        // records with the same key keep record order
        std::vector<uint32_t> nr;
        for (; !t.eof(); t.nastepny()) nr.push_back(t.numerRekordu());
        EXPECT_TRUE(std::is_sorted(nr.begin(), nr.end()));
    }
}

// Runs random changes against both the table and a std::map, then compares them twice: on the
// handle that made the changes and on a freshly opened one.
TEST(Indeks, ZgodnyZModelemPrzyDopisywaniuEdycjiIUsuwaniu)
{
    TymczasowyKatalog k;
    utworzPozycje(k);
    Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &testoweTagiPozycji(), "DO_KLUCZ");
    // The fixed seed makes a failing run repeatable. The checks draw from the same generator, so
    // adding a draw anywhere changes all the later values.
    std::mt19937 los(7);
    std::map<uint32_t, int64_t> model;  // record -> key of the live records
    auto sprawdz = [&](Tabela& tab) {
        // The model is walked by ascending record number and a multimap keeps equal keys in
        // insertion order, so duplicates end up in record order, the order the tag must give.
        std::multimap<int64_t, uint32_t> wg;
        for (auto [r, kl] : model) wg.emplace(kl, r);
        std::vector<std::pair<int64_t, uint32_t>> oczekiwane(wg.begin(), wg.end()), jest;
        for (tab.pierwszy(); !tab.eof(); tab.nastepny()) jest.emplace_back(tab.calkowita("DO_KLUCZ"), tab.numerRekordu());
        ASSERT_EQ(jest, oczekiwane);
        for (int i = 0; i < 50; ++i) {
            // Keys are drawn from the same 0 to 599 range that the records use, so both present
            // and absent keys can come up.
            const int64_t kl = static_cast<int64_t>(los() % 600);
            // lower_bound gives the record a soft seek must stop at: the first one with this key,
            // or else with the next higher key. An exact seek must stop at the same record when
            // the key exists.
            const auto it = wg.lower_bound(kl);
            const bool jestKlucz = it != wg.end() && it->first == kl;
            ASSERT_EQ(tab.szukaj(kl), jestKlucz) << kl;
            if (jestKlucz) {
                ASSERT_EQ(tab.numerRekordu(), it->second);
            }
            tab.szukajMiekko(kl);
            if (it == wg.end()) ASSERT_TRUE(tab.eof());
            else ASSERT_EQ(tab.numerRekordu(), it->second) << kl;
        }
    };
    for (int krok = 0; krok < 4000; ++krok) {
        // Values 0 to 5 append, 6 and 7 change a key, 8 and 9 delete. An empty model forces an
        // append, since the other branches need a record to pick and take the draw modulo its
        // size.
        const unsigned co = los() % 10;
        if (co < 6 || model.empty()) {
            const int64_t kl = static_cast<int64_t>(los() % 600);
            t.dopisz();
            t.ustawCalkowita("DO_KLUCZ", kl);
            t.zatwierdz();
            // After zatwierdz the table still stands on the appended record, so its number can
            // serve as the model's key.
            model[t.numerRekordu()] = kl;
        } else {
            auto it = model.begin();
            std::advance(it, static_cast<long>(los() % model.size()));
            ASSERT_TRUE(t.idzDo(it->first));
            if (co < 8) {
                const int64_t kl = static_cast<int64_t>(los() % 600);
                t.edytuj();
                t.ustawCalkowita("DO_KLUCZ", kl);
                t.zatwierdz();
                it->second = kl;
            } else {
                // The table is not packed, so the other record numbers stay valid as keys of the
                // model; the deleted record must merely stop showing up in walks and seeks.
                t.usun();
                model.erase(it);
            }
        }
    }
    sprawdz(t);
    t.zamknij();
    // Reopened without naming a tag set, so the tag has to come from the index already on disk.
    t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, nullptr, "DO_KLUCZ");
    sprawdz(t);
}

TEST(Indeks, BrakujacyIndeksPrzebudowaniePakujeITworzyTagi)
{
    TymczasowyKatalog k;
    Tabela::utworz(k / "JpkFA24.dbf", testowyJpkFA());
    {
        Tabela t = Tabela::otworz(k.sciezka(), "JpkFA24");
        // Keys are appended from 5 down to 1, so record 2 holds key 4. That is the key missing
        // from the list after the rebuild.
        for (int i = 5; i > 0; --i) {
            t.dopisz();
            t.ustawCalkowita("DO_KLUCZ", i);
            t.zatwierdz();
        }
        t.idzDo(2);
        t.usun();
    }
    // The name is given in another letter case than the file's, here and after the rebuild, so the
    // lookup has to ignore case.
    EXPECT_FALSE(Tabela::indeksIstnieje(k.sciezka(), "jpkfa24"));
    Tabela::przebudujIndeks(k.sciezka(), "JpkFA24", testoweTagiPozycji());
    EXPECT_TRUE(Tabela::indeksIstnieje(k.sciezka(), "JPKFA24"));
    EXPECT_TRUE(fs::exists(k / "JpkFA24.nsx"));
    // This handle stays open to the end of the test: even a shared opening must make the last
    // rebuild fail.
    Tabela t = Tabela::otworz(k.sciezka(), "JpkFA24", Tryb::Wspolny, &testoweTagiPozycji(), "DO_KLUCZ");
    EXPECT_EQ(t.liczbaRekordow(), 4u);  // packed
    // The expected strings are ten characters wide because kolejnosc returns numeric fields with
    // their padding.
    EXPECT_EQ(kolejnosc(t, "DO_KLUCZ"), (std::vector<std::string>{"         1", "         2", "         3", "         5"}));
    // the rebuild needs the table to itself
    EXPECT_THROW(Tabela::przebudujIndeks(k.sciezka(), "JpkFA24", testoweTagiPozycji()), PlikUzywany);
}

namespace {

// A register with keys 1..n and its index.
void rejestr(const TymczasowyKatalog& k, int n)
{
    utworzPozycje(k);
    Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wylaczny, &testoweTagiPozycji());
    // Descending keys put key i in record n + 1 - i, so tag order is the reverse of record order
    // and a walk by record number would not pass as correct. wszystkieKluczeZnalezione depends on
    // this layout.
    for (int i = n; i >= 1; --i) {
        t.dopisz();
        t.ustawCalkowita("DO_KLUCZ", i);
        t.zatwierdz();
    }
}

void zapiszBajty(const fs::path& p, const std::string& b, std::ios::openmode tryb = std::ios::binary | std::ios::trunc)
{
    std::ofstream f(p, tryb);
    f << b;
}

std::string czytajBajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Expects the table as rejestr leaves it, with a key tag current. With n = 1500, key 1 must be in
// record 1500 and key 1500 in record 1. A failed ASSERT leaves only this helper, not the calling
// test.
void wszystkieKluczeZnalezione(Tabela& t, int n)
{
    std::vector<std::string> oczekiwane;
    for (int i = 1; i <= n; ++i) {
        ASSERT_TRUE(t.szukaj(i)) << i;
        ASSERT_EQ(t.calkowita("DO_KLUCZ"), i);
        ASSERT_EQ(t.numerRekordu(), static_cast<uint32_t>(n + 1 - i));
    }
    EXPECT_FALSE(t.szukaj(n + 1));
    t.pierwszy();
    for (int i = 1; i <= n; ++i, t.nastepny()) ASSERT_EQ(t.calkowita("DO_KLUCZ"), i);
    EXPECT_TRUE(t.eof());
}

}  // namespace

TEST(Indeks, ObcyLubUszkodzonyIndeksJestWykrywanyIPrzebudowany)
{
    const int n = 1500;  // several pages per tag
    // Each case edits a copy of the index bytes: replaced by other content, emptied, cut in half,
    // one bit flipped near the start or further in, a 4096-byte block zeroed, or overwritten with
    // noise.
    struct {
        const char* opis;
        std::function<void(std::string&)> zepsuj;
    } przypadki[] = {
        {"obcy plik", [](std::string& b) { b = std::string(4, '\x01') + " NSX index of another program" + std::string(9000, 'x'); }},
        {"pusty", [](std::string& b) { b.clear(); }},
        {"ucięty", [](std::string& b) { b.resize(b.size() / 2); }},
        {"bajt w nagłówku", [](std::string& b) { b[100] ^= 0x40; }},
        {"bajt na stronie", [](std::string& b) { b[4096 * 3 + 200] ^= 0x01; }},
        {"strona wyzerowana", [](std::string& b) { std::fill(b.begin() + 4096 * 2, b.begin() + 4096 * 3, '\0'); }},
        {"losowe śmieci", [](std::string& b) {
             std::mt19937 los(3);
             for (char& c : b) c = static_cast<char>(los());
         }},
    };
    for (const auto& p : przypadki) {
        TymczasowyKatalog k;
        rejestr(k, n);
        std::string b = czytajBajty(k / "P_reje24.nsx");
        // The cases index as far as byte 4096 * 3 + 200 without checking, so a smaller index would
        // make them write past the end of the string.
        ASSERT_GT(b.size(), 4096u * 5);
        p.zepsuj(b);
        zapiszBajty(k / "P_reje24.nsx", b);
        // The tag set is named here, which gives the table the definitions it needs to build the
        // index again.
        Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &testoweTagiPozycji(), "DO_KLUCZ");
        SCOPED_TRACE(p.opis);
        wszystkieKluczeZnalezione(t, n);
    }
}

TEST(Indeks, IndeksNieaktualnyPoZapisieInnymNarzedziemJestWykrywany)
{
    TymczasowyKatalog k;
    rejestr(k, 300);
    Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, nullptr, "DO_KLUCZ");
    ASSERT_TRUE(t.szukaj(300));
    // a record appended by a raw write: the record, then the count
    std::string rek(t.rekord().bajty());
    const std::string nowy = "      1000";
    // The new key is exactly ten characters, the width of DO_KLUCZ; any other length would shift
    // the fields behind it and change the record's size.
    rek.replace(static_cast<size_t>(t.rekord().struktura().przesuniecie(t.rekord().struktura().indeks("DO_KLUCZ"))), 10, nowy);
    {
        std::fstream f(k / "P_reje24.dbf", std::ios::binary | std::ios::in | std::ios::out);
        // Header length plus 300 whole records is the offset just behind the last record. The new
        // record overwrites the old end mark there, so the mark is written again after it.
        const auto dl = t.rekord().struktura().dlugoscNaglowka() + 300 * t.rekord().struktura().dlugoscRekordu();
        f.seekp(dl);
        f.write(rek.data(), static_cast<std::streamsize>(rek.size()));
        f.put('\x1A');
        const uint32_t liczba = 301;
        // The header keeps the record count in four bytes from offset 4, low byte first. The
        // variable's memory is written as it is, which assumes a little-endian machine.
        f.seekp(4);
        f.write(reinterpret_cast<const char*>(&liczba), 4);
    }
    // seen at the next seek of the open table, and by a new opener
    EXPECT_TRUE(t.szukaj(1000));
    EXPECT_EQ(t.numerRekordu(), 301u);
    Tabela u = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, nullptr, "DO_KLUCZ");
    EXPECT_TRUE(u.szukaj(1000));
    u.ostatni();
    EXPECT_EQ(u.calkowita("DO_KLUCZ"), 1000);

    // a key changed in place by a raw write, count unchanged: never a wrong answer
    {
        std::fstream f(k / "P_reje24.dbf", std::ios::binary | std::ios::in | std::ios::out);
        const auto& s = t.rekord().struktura();
        // Record 1 starts right behind the header, hence the factor 0. rejestr(k, 300) stored the
        // highest key, 300, in it.
        f.seekp(s.dlugoscNaglowka() + 0 * s.dlugoscRekordu() + s.przesuniecie(s.indeks("DO_KLUCZ")));
        f.write("      2000", 10);  // record 1 held key 300
    }
    // The index was last brought up to date with key 300 leading to record 1. The seek must go by
    // what the record holds now, so the old key is gone and the new one leads to the same record.
    EXPECT_FALSE(t.szukaj(300));
    EXPECT_TRUE(t.szukaj(2000));
    EXPECT_EQ(t.numerRekordu(), 1u);
    // 2000 now exceeds the 1000 appended earlier, so record 1 has to move from the middle of the
    // order to its end.
    t.ostatni();
    EXPECT_EQ(t.calkowita("DO_KLUCZ"), 2000);
}

TEST(Indeks, PrzerwanyZapisIndeksuZostawiaZnacznikIIndeksJestOdbudowany)
{
    TymczasowyKatalog k;
    rejestr(k, 50);
    // a writer that died between marking the index and finishing: state "being written"
    std::string b = czytajBajty(k / "P_reje24.nsx");
    // rejestr has closed its table by now, so nothing rewrites the file between this patch and the
    // opening below.
    b[12] = 1;
    zapiszBajty(k / "P_reje24.nsx", b);  // checksum now wrong as well as the state
    Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &testoweTagiPozycji(), "DO_KLUCZ");
    wszystkieKluczeZnalezione(t, 50);
}

namespace {

// The header of an index with every checksum right: what a damaged tree looks
// like when the damage is not caught by a checksum (a stray write of ours).
void zapiszNaglowekIndeksu(std::string& b)
{
    // The checksum covers the first 4088 bytes of the 4096-byte header as 511 eight-byte words and
    // is stored in the last eight. It must match the engine's own calculation, or the index would
    // be turned down for its checksum and the damaged tree never reached. Call this after the last
    // change to the header; b must hold at least 4096 bytes.
    constexpr size_t Suma = 4096 - 8;
    // memcpy reads the word without requiring the string's data to be aligned for a 64-bit value.
    auto g64 = [&](size_t o) {
        uint64_t v;
        std::memcpy(&v, b.data() + o, 8);
        return v;
    };
    uint64_t h = 0x9E3779B97F4A7C15ULL;
    for (size_t i = 0; i < Suma; i += 8) {
        h = (h ^ g64(i)) * 0x100000001B3ULL;
        h ^= h >> 29;
    }
    std::memcpy(b.data() + Suma, &h, 8);
}

}  // namespace

TEST(Indeks, DrzewoJednegoTaguWskazujaceStroneInnegoJestPrzebudowane)
{
    // KOD keys are short, NAZWA1 keys long: the KOD leaf holds more entries than
    // a NAZWA1 page can. NAZWA1's root is pointed at that leaf, and the leaf is
    // read for KOD first, so it is already in memory when NAZWA1 reaches it.
    const int n = 150;
    // Adding 1000 keeps the numbers at four digits, so text order equals numeric order: nazwa(1)
    // is "Nazwa 1001" and nazwa(150), the last, is "Nazwa 1150".
    auto nazwa = [](int i) { return "Nazwa " + std::to_string(1000 + i); };
    // Each case reaches the NAZWA1 tree by a different route: inserting a key, removing one,
    // seeking, or walking from the end. The first two run while KOD is the current tag, so the
    // damage is met during upkeep of a tag that is not in use.
    struct {
        const char* opis;
        std::function<void(Tabela&)> zrob;
    } przypadki[] = {
        {"dopisanie", [&](Tabela& t) {
             t.dopisz();
             t.ustawCalkowita("KOD", n + 1);
             t.ustawTekst("NAZWA1", nazwa(n + 1));
             t.zatwierdz();
         }},
        {"usunięcie", [&](Tabela& t) {
             ASSERT_TRUE(t.idzDo(5));
             t.usun();
         }},
        {"szukanie", [&](Tabela& t) {
             t.ustawTag("NAZWA1");
             EXPECT_TRUE(t.szukaj(Lower(nazwa(77))));
             EXPECT_EQ(t.tekst("NAZWA1"), nazwa(77));
         }},
        {"przejście wstecz", [&](Tabela& t) {
             t.ustawTag("NAZWA1");
             t.ostatni();
             EXPECT_EQ(t.tekst("NAZWA1"), nazwa(n));
         }},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        TymczasowyKatalog k;
        {
            Tabela::utworz(k / "kontrah.dbf", testowyKontrahentow());
            Tabela t = Tabela::otworz(k.sciezka(), "kontrah", Tryb::Wylaczny, &testoweTagiKontrahentow());
            for (int i = 1; i <= n; ++i) {
                t.dopisz();
                t.ustawCalkowita("KOD", i);
                t.ustawTekst("NAZWA1", nazwa(i));
                t.zatwierdz();
            }
        }
        std::string b = czytajBajty(k / "kontrah.nsx");
        // The tag entries start at byte 128 and take 48 bytes each, with the root at offset 32
        // within an entry. KOD is the first tag and NAZWA1 the second, so four bytes are copied
        // from 160 to 208.
        std::memcpy(b.data() + 128 + 48 + 32, b.data() + 128 + 32, 4);  // NAZWA1's root := KOD's root
        zapiszNaglowekIndeksu(b);
        zapiszBajty(k / "kontrah.nsx", b);

        Tabela t = Tabela::otworz(k.sciezka(), "kontrah", Tryb::Wspolny, &testoweTagiKontrahentow(), "KOD");
        // This walk has to come before the change: it brings the shared leaf into memory as a KOD
        // page, and it shows that the KOD tree itself is still whole.
        ASSERT_EQ(kolejnosc(t, "KOD").size(), static_cast<size_t>(n));
        p.zrob(t);
        // whatever the change, the rebuilt NAZWA1 agrees with the table
        t.ustawTag("NAZWA1");
        std::vector<std::string> oczekiwane;
        // An empty tag name switches to record order, so the expected names are read from the
        // table without relying on the index under test.
        for (t.ustawTag(""), t.pierwszy(); !t.eof(); t.nastepny()) oczekiwane.push_back(t.tekst("NAZWA1"));
        // A plain byte sort is enough because the names differ only in their four digits.
        std::sort(oczekiwane.begin(), oczekiwane.end());
        t.ustawTag("NAZWA1");
        EXPECT_EQ(kolejnosc(t, "NAZWA1"), oczekiwane);
        for (const auto& x : oczekiwane) EXPECT_TRUE(t.szukaj(Lower(x))) << x;
    }
}

TEST(Indeks, InnyProcesDopisujeAOtwartaTabelaWidziToPrzyNastepnymSzukaniu)
{
    TymczasowyKatalog k;
    utworzPozycje(k);
    // Both handles live in this one process and play two workstations. The first failed seek makes
    // a look at the index before b changes it, so a's next seek has to notice the change.
    Tabela a = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &testoweTagiPozycji(), "DO_KLUCZ");
    Tabela b = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &testoweTagiPozycji(), "DO_KLUCZ");
    EXPECT_FALSE(a.szukaj(5));
    b.dopisz();
    b.ustawCalkowita("DO_KLUCZ", 5);
    b.zatwierdz();
    EXPECT_TRUE(a.szukaj(5));
    // The edit applies to the record the seek above just found, so the order of these calls
    // matters; the same holds for b's deletion below.
    a.edytuj();
    a.ustawCalkowita("DO_KLUCZ", 6);
    a.zatwierdz();
    EXPECT_FALSE(b.szukaj(5));
    EXPECT_TRUE(b.szukaj(6));
    b.usun();
    EXPECT_FALSE(a.szukaj(6));
    a.pierwszy();
    EXPECT_TRUE(a.eof());
}

// A walk on a tag reads ahead; still every step shows what another station
// changed, appended or deleted just before it.
TEST(Indeks, MarszPoTaguWidziZmianyInnegoStanowiskaPrzyKazdymKroku)
{
    TymczasowyKatalog k;
    utworzPozycje(k);
    {
        Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wylaczny, &testoweTagiPozycji());
        // Key 10 * i goes into record i, which lets the later check on record 5 identify the
        // record that first held key 50.
        for (int i = 1; i <= 10; ++i) {
            t.dopisz();
            t.ustawCalkowita("DO_KLUCZ", 10 * i);
            t.ustawTekst("TOWAR1", "stary");
            t.zatwierdz();
        }
    }
    Tabela a = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &testoweTagiPozycji(), "DO_KLUCZ");
    Tabela b = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &testoweTagiPozycji(), "DO_KLUCZ");
    // Opening with a tag already places the table on the first key; there has been no call to
    // pierwszy.
    ASSERT_EQ(a.calkowita("DO_KLUCZ"), 10);
    // Key 20 is the very next record for a, the one a read-ahead would already hold with the old
    // text.
    ASSERT_TRUE(b.szukaj(20));
    b.edytuj();
    b.ustawTekst("TOWAR1", "nowy");
    b.zatwierdz();
    a.nastepny();
    EXPECT_EQ(a.calkowita("DO_KLUCZ"), 20);
    EXPECT_EQ(a.tekst("TOWAR1"), "nowy");
    // 25 falls between a's position at 20 and the next key 30, so the step must pick up a key that
    // did not exist when the walk began.
    b.dopisz();
    b.ustawCalkowita("DO_KLUCZ", 25);
    b.zatwierdz();
    a.nastepny();
    EXPECT_EQ(a.calkowita("DO_KLUCZ"), 25);
    ASSERT_TRUE(b.szukaj(30));
    b.usun();
    a.nastepny();
    EXPECT_EQ(a.calkowita("DO_KLUCZ"), 40);
    ASSERT_TRUE(b.szukaj(50));
    b.edytuj();
    // The key moves from 50 to 45 but stays ahead of a, which stands on 40. The record number
    // checked after the step shows that it is the same record.
    b.ustawCalkowita("DO_KLUCZ", 45);
    b.zatwierdz();
    a.nastepny();
    EXPECT_EQ(a.calkowita("DO_KLUCZ"), 45);
    EXPECT_EQ(a.numerRekordu(), 5u);
    std::vector<int64_t> reszta;
    // The remaining keys must not include 50, which would mean that the moved record was shown a
    // second time under its old key.
    for (a.nastepny(); !a.eof(); a.nastepny()) reszta.push_back(a.calkowita("DO_KLUCZ"));
    EXPECT_EQ(reszta, (std::vector<int64_t>{60, 70, 80, 90, 100}));
}

TEST(Indeks, OtwarcieIPierwszeSzukanieNaAktualnymIndeksieNicNiePrzebudowuje)
{
    TymczasowyKatalog k;
    rejestr(k, 2000);
    // The files are captured after rejestr has closed the table. Both time and bytes are compared
    // for the index: a rewrite with equal contents would show only in the time.
    const std::string dbf = czytajBajty(k / "P_reje24.dbf"), nsx = czytajBajty(k / "P_reje24.nsx");
    const auto czas = fs::last_write_time(k / "P_reje24.nsx");
    {
        // The block closes the table before the comparison, so a write made on closing would be
        // noticed too.
        Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &testoweTagiPozycji(), "DO_KLUCZ");
        ASSERT_TRUE(t.szukaj(1234));
        t.ostatni();
        EXPECT_EQ(t.calkowita("DO_KLUCZ"), 2000);
    }
    EXPECT_EQ(fs::last_write_time(k / "P_reje24.nsx"), czas);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files, as EXPECT_EQ
    // would.
    EXPECT_TRUE(czytajBajty(k / "P_reje24.nsx") == nsx);
    EXPECT_TRUE(czytajBajty(k / "P_reje24.dbf") == dbf);  // reading never writes the shared table
}

