// Damaged tables give a clear error naming the file; nothing reads outside its buffer.
#include "Pomoc.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>

using namespace tessavo;
using namespace tessavo::xbase;

namespace {

// What a reader of untrusted files does: open, walk every record, read every field.
// Returns the number of records walked; errors of the engine are expected.
int przejdzWszystko(const fs::path& p, const ZestawTagow* tagi = nullptr, const char* tag = "")
{
    // Errors from opening or from moving between records leave this function, while a bad field
    // value is swallowed further down. A caller that expects an exception therefore sees damage in
    // the table's structure, not in one field.
    Tabela t = Tabela::otworzPlik(p, Tryb::Wspolny, tagi, tag);
    int n = 0;
    for (t.pierwszy(); !t.eof(); t.nastepny(), ++n) {
        for (const auto& o : t.pola()) {
            // The try block sits inside the field loop, so one unreadable field costs only itself
            // and the walk goes on to the next. If liczba throws for an N field, pieniadze is
            // skipped for that field.
            try {
                switch (o.typ) {
                case 'C': t.tekst(o.nazwa); break;
                case 'N': t.liczba(o.nazwa); t.pieniadze(o.nazwa); break;
                case 'D': t.data(o.nazwa); break;
                case 'L': t.logiczna(o.nazwa); break;
                // Other field types, such as the memo type M, are stepped over without a read.
                default: break;
                }
            } catch (const PlikUszkodzony&) {
            } catch (const BladWartosci&) {
            }
        }
    }
    return n;
}

// A small table of every field kind with three records.
std::string wzorzec(const TymczasowyKatalog& k)
{
    // One record takes 1 + 5 + 8 + 8 + 1 = 23 bytes, the first being the deletion flag, and the
    // header takes 32 + 4 * 32 + 1 = 161. The tests below build their offsets from these figures,
    // so a change to this field list means changing them too.
    Tabela::utworz(k / "w.dbf", {{"T", 'C', 5, 0}, {"N", 'N', 8, 2}, {"D", 'D', 8, 0}, {"L", 'L', 1, 0}});
    Tabela t = Tabela::otworz(k.sciezka(), "w");
    for (int i = 0; i < 3; ++i) {
        t.dopisz();
        t.ustawTekst("T", "ąb" + std::to_string(i));
        t.ustawCalkowita("N", -i);
        t.ustawDate("D", Data(2024, 1, i + 1));
        t.ustawLogiczna("L", i % 2);
        t.zatwierdz();
    }
    // Closed before the bytes are read, so that the returned image is the finished file. The image
    // ends with one end byte: 161 + 3 * 23 + 1 = 231 bytes.
    t.zamknij();
    return pomoc::bajtyPliku(k / "w.dbf");
}

// Writes v at offset p with the low byte first, the order DBF headers use: 60000 is 0xEA60 and
// becomes 60 EA. The caller must make sure that p + 1 lies inside the string, since operator[]
// does not check.
void u16(std::string& b, size_t p, uint16_t v)
{
    b[p] = static_cast<char>(v & 0xFF);
    b[p + 1] = static_cast<char>(v >> 8);
}

}  // namespace

TEST(Uszkodzone, NaglowekKtoryKlamieToBladZNazwaPliku)
{
    TymczasowyKatalog k;
    const std::string dobry = wzorzec(k);
    const size_t dlNagl = 32 + 4 * 32 + 1;
    // Offsets used by the cases: 0 is the version, 8 the header length, 10 the record length, and
    // descriptor i starts at 32 + 32 * i with its width 16 bytes in. A header length of 33 leaves
    // room for no descriptor, and a record length of 24 is one more than the fields add up to.
    struct {
        const char* opis;
        std::function<void(std::string&)> zepsuj;
    } przypadki[] = {
        {"pusty plik", [](std::string& b) { b.clear(); }},
        {"krótszy niż nagłówek", [](std::string& b) { b.resize(20); }},
        {"nieznana wersja", [](std::string& b) { b[0] = 0x02; }},
        {"nagłówek dłuższy niż plik", [](std::string& b) { u16(b, 8, 60000); }},
        {"nagłówek bez pól", [](std::string& b) { u16(b, 8, 33); }},
        {"długość rekordu za duża", [](std::string& b) { u16(b, 10, static_cast<uint16_t>(1 + 5 + 8 + 8 + 1 + 1)); }},
        {"długość rekordu za mała", [](std::string& b) { u16(b, 10, 4); }},
        {"brak końca opisu pól", [&](std::string& b) { b[dlNagl - 1] = 'X'; }},
        {"pole daty o złej szerokości", [](std::string& b) { b[32 + 2 * 32 + 16] = 7; }},
        {"pole o szerokości 0", [](std::string& b) { b[32 + 16] = 0; }},
        {"nazwa pola ze znakiem sterującym", [](std::string& b) { b[32] = '\x01'; }},
        {"ucięty w opisie pól", [](std::string& b) { b.resize(70); }},
    };
    for (const auto& p : przypadki) {
        // Each case damages a fresh copy, so the faults do not add up.
        std::string b = dobry;
        p.zepsuj(b);
        pomoc::zapiszPlik(k / "z.dbf", b);
        try {
            // Field errors are swallowed inside the walk, so the exception expected here has to
            // come from opening the table or moving through it.
            przejdzWszystko(k / "z.dbf");
            ADD_FAILURE() << p.opis << ": no error";
        } catch (const PlikUszkodzony& e) {
            EXPECT_NE(std::string(e.what()).find((k / "z.dbf").string()), std::string::npos) << p.opis;
            EXPECT_NE(std::string(e.what()).find("uszkodzony"), std::string::npos) << p.opis;
        }
    }
}

// A table cut short is damaged: every way of opening it for work names the file
// (and both counts where the header still holds them) and no file changes.
TEST(Uszkodzone, UcietaTabelaJestUszkodzonaINicJejNiePrzepisuje)
{
    TymczasowyKatalog k;
    const std::string dobry = wzorzec(k);
    const size_t dlNagl = 32 + 4 * 32 + 1, dlRek = 23;
    // tags the damaged table has every field of
    static const ZestawTagow& tagiT = zarejestrujZestaw({"test T", {{"T", "T", "T", {}, false}}});
    Tabela::utworz(k / "cel.dbf", {{"T", 'C', 5, 0}, {"N", 'N', 8, 2}, {"DO_KLUCZ", 'N', 10, 0}});
    // Gives the target table an index on disk, so that the refused appends can be checked against
    // both of its files.
    Tabela::przebudujIndeks(k.sciezka(), "cel", pomoc::testoweTagiPozycji());
    struct {
        const char* opis;
        std::function<void(std::string&)> zepsuj;
        // Null where the damage hits the header length or the field list, so no pair of counts is
        // expected. Otherwise the figures follow from the cut: 161 + 2 * 23 + 10 bytes hold two
        // whole records and ten bytes of the third, while the header still says 3.
        const char* liczby;  // "header count, whole records" in the message, or nothing
    } przypadki[] = {
        {"nagłówek liczy więcej rekordów niż plik ma", [](std::string& b) { b[4] = 13; }, "w nagłówku 13, pełnych rekordów w pliku 3"},
        {"plik kończy się w środku rekordu", [&](std::string& b) { b.resize(dlNagl + 2 * dlRek + 10); },
         "w nagłówku 3, pełnych rekordów w pliku 2"},
        {"ucięty tuż za nagłówkiem", [&](std::string& b) { b.resize(dlNagl); }, "w nagłówku 3, pełnych rekordów w pliku 0"},
        {"nagłówek krótszy niż jego lista pól", [](std::string& b) { u16(b, 8, 32 + 2 * 32 + 1); }, nullptr},
        {"plik kończy się w liście pól", [](std::string& b) { b.resize(32 + 2 * 32 + 5); }, nullptr},
    };
    const fs::path z = k / "z.dbf";
    struct {
        const char* opis;
        std::function<void()> zrob;
    } operacje[] = {
        {"otwarcie wspólne", [&] { Tabela::otworzPlik(z); }},
        {"otwarcie wyłączne", [&] { Tabela::otworzPlik(z, Tryb::Wylaczny); }},
        {"otwarcie z tagami (tworzy indeks)", [&] { Tabela::otworzPlik(z, Tryb::Wspolny, &tagiT, "T"); }},
        {"przebudowa indeksu (pakuje)", [&] { Tabela::przebudujIndeks(k.sciezka(), "z", tagiT); }},
        {"dołączenie do innej tabeli", [&] { Tabela::otworz(k.sciezka(), "cel", Tryb::Wspolny, &pomoc::testoweTagiPozycji()).dopiszZ(z); }},
        {"dołączenie wyłączne do innej tabeli", [&] { Tabela::otworz(k.sciezka(), "cel", Tryb::Wylaczny, &pomoc::testoweTagiPozycji()).dopiszZ(z); }},
    };
    // Taken after the index is built and before the first operation, as the baseline for all the
    // comparisons below.
    const std::string cel = pomoc::bajtyPliku(k / "cel.dbf"), celIndeks = pomoc::bajtyPliku(k / "cel.nsx");
    for (const auto& p : przypadki) {
        std::string b = dobry;
        p.zepsuj(b);
        for (const auto& o : operacje) {
            // Written anew for each operation, so that a change made by one cannot hide or cause a
            // failure in the next.
            pomoc::zapiszPlik(z, b);
            try {
                o.zrob();
                ADD_FAILURE() << p.opis << ", " << o.opis << ": no error";
            } catch (const PlikUszkodzony& e) {
                const std::string m = e.what();
                EXPECT_NE(m.find("Plik " + z.string() + " jest uszkodzony"), std::string::npos) << p.opis << ", " << o.opis << ": " << m;
                if (p.liczby) {
                    EXPECT_NE(m.find(p.liczby), std::string::npos) << p.opis << ", " << o.opis << ": " << m;
                }
            }
            EXPECT_EQ(pomoc::bajtyPliku(z), b) << p.opis << ", " << o.opis;
            // Two of the operations are given tags for this table and would make an index for it.
            // The damage has to be noticed before that file is created.
            EXPECT_FALSE(fs::exists(k / "z.nsx")) << p.opis << ", " << o.opis;
            EXPECT_EQ(pomoc::bajtyPliku(k / "cel.dbf"), cel) << p.opis << ", " << o.opis;
            EXPECT_EQ(pomoc::bajtyPliku(k / "cel.nsx"), celIndeks) << p.opis << ", " << o.opis;
            // The four entries are w.dbf from wzorzec, cel.dbf, cel.nsx and z.dbf. A temporary
            // file left by a refused rebuild or append would make a fifth.
            EXPECT_EQ(std::distance(fs::directory_iterator(k.sciezka()), fs::directory_iterator()), 4) << "no leftovers";
        }
    }
}

// What follows the last record counted is no damage: the end byte, a pad, the
// part of a record a killed append left.
TEST(Uszkodzone, BajtyZaOstatnimRekordemNieSaUszkodzeniem)
{
    TymczasowyKatalog k;
    const std::string dobry = wzorzec(k);
    const std::string przypadki[] = {
        dobry.substr(0, dobry.size() - 1),                // no end byte
        dobry + std::string(7, '\0'),                     // a pad
        dobry + "\x1A",                                   // two end bytes
        dobry.substr(0, dobry.size() - 1) + " ab" + "\x1A",  // a piece of a record past the count
    };
    for (const std::string& b : przypadki) {
        pomoc::zapiszPlik(k / "z.dbf", b);
        // The header count of 3 decides where the walk stops, whatever bytes come after the third
        // record.
        EXPECT_EQ(przejdzWszystko(k / "z.dbf"), 3);
        Tabela t = Tabela::otworz(k.sciezka(), "z", Tryb::Wylaczny);
        EXPECT_EQ(t.liczbaRekordow(), 3u);
        // Record 4 starts at offset 161 + 3 * 23 = 230, exactly where the varied tail begins, so
        // the append has to cope with each kind of leftover.
        t.dopisz();
        t.ustawTekst("T", "nowy");
        t.zatwierdz();
        EXPECT_EQ(t.numerRekordu(), 4u);
        t.zamknij();
        // Walked again from disk after closing: a tail taken for a record, or a count not written,
        // would give a number other than 4.
        EXPECT_EQ(przejdzWszystko(k / "z.dbf"), 4);
    }
}

// A table cut inside a record while it is open (the working lines of a
// program that stays open): the next change names it and does not write over
// the damaged tail or the count.
TEST(Uszkodzone, TabelaUcietaWCzasiePracyNieJestNadpisywana)
{
    TymczasowyKatalog k;
    const std::string dobry = wzorzec(k);
    const size_t dlNagl = 32 + 4 * 32 + 1, dlRek = 23;
    // Two whole records and 9 of the 23 bytes of the third, 216 bytes in all.
    const std::string uciety = dobry.substr(0, dlNagl + 2 * dlRek + 9);
    struct {
        const char* opis;
        std::function<void(Tabela&)> zmien;
    } zmiany[] = {
        {"append", [](Tabela& t) {
             t.dopisz();
             t.ustawTekst("T", "nowy");
             t.zatwierdz();
         }},
        {"edit", [](Tabela& t) {
             // Record 1 is still whole after the cut. The edit must be refused all the same,
             // because the damage concerns the table and not the record being changed.
             t.idzDo(1);
             t.edytuj();
             t.ustawTekst("T", "inny");
             t.zatwierdz();
         }},
        {"delete", [](Tabela& t) {
             t.idzDo(1);
             t.usun();
         }},
        {"pack", [](Tabela& t) { t.pakuj(); }},
        {"zap", [](Tabela& t) { t.zeruj(); }},
    };
    for (Tryb tryb : {Tryb::Wspolny, Tryb::Wylaczny}) {
        for (const auto& z : zmiany) {
            // Packing and zapping are tried under exclusive opening only; in shared mode the loop
            // covers append, edit and delete.
            if (tryb == Tryb::Wspolny && (std::string(z.opis) == "pack" || std::string(z.opis) == "zap")) continue;
            pomoc::zapiszPlik(k / "z.dbf", dobry);
            Tabela t = Tabela::otworz(k.sciezka(), "z", tryb);
            ASSERT_EQ(t.liczbaRekordow(), 3u);
            // The cut comes after a successful opening, so the checks made while opening cannot
            // catch it and the change itself has to.
            fs::resize_file(k / "z.dbf", uciety.size());
            try {
                z.zmien(t);
                ADD_FAILURE() << z.opis << ": no error";
            } catch (const PlikUszkodzony& e) {
                EXPECT_NE(std::string(e.what()).find("Plik " + (k / "z.dbf").string() + " jest uszkodzony"), std::string::npos)
                    << z.opis << ": " << e.what();
            }
            // A refused append or edit can leave the table in a state other than browsing. The
            // pending change is cancelled first, so that closing has no half-made record to deal
            // with.
            if (t.otwarta() && t.stan() != Stan::Przegladanie) t.anuluj();
            t.zamknij();
            // Compared after closing, so a late write of the count or the end byte during zamknij
            // would show up as well.
            EXPECT_EQ(pomoc::bajtyPliku(k / "z.dbf"), uciety) << z.opis;
        }
    }
}

TEST(Uszkodzone, SmieciWPoluToBladZNazwaPlikuRekorduIPola)
{
    TymczasowyKatalog k;
    const std::string dobry = wzorzec(k);
    // Within a record the flag is at 0, T at 1, N at 6, D at 14 and L at 22, which gives the sums
    // 1 + 5, 1 + 13 and 1 + 21 used in the cases.
    const size_t rek2 = 32 + 4 * 32 + 1 + 23;  // second record
    struct {
        const char* opis;
        size_t poz;
        std::string bajty;
        std::function<void(Tabela&)> czytaj;
    } przypadki[] = {
        {"litera w liczbie", rek2 + 1 + 5, "  12a.50", [](Tabela& t) { t.pieniadze("N"); }},
        {"dwa przecinki", rek2 + 1 + 5, "  1.2.50", [](Tabela& t) { t.liczba("N"); }},
        {"gwiazdki", rek2 + 1 + 5, "********", [](Tabela& t) { t.calkowita("N"); }},
        {"data z literą", rek2 + 1 + 13, "2024a101", [](Tabela& t) { t.data("D"); }},
        {"data nieistniejąca", rek2 + 1 + 13, "20240231", [](Tabela& t) { t.data("D"); }},
        {"zła wartość logiczna", rek2 + 1 + 21, "X", [](Tabela& t) { t.logiczna("L"); }},
    };
    for (const auto& p : przypadki) {
        std::string b = dobry;
        // The replacement is as long as the field, so the file size and the other fields stay as
        // they were and the structure remains valid.
        b.replace(p.poz, p.bajty.size(), p.bajty);
        pomoc::zapiszPlik(k / "z.dbf", b);
        Tabela t = Tabela::otworz(k.sciezka(), "z");
        // Opening and positioning must succeed with the bad bytes in place. The error is due only
        // when the field is read, which is why both stand outside the try block.
        ASSERT_TRUE(t.idzDo(2));
        try {
            p.czytaj(t);
            ADD_FAILURE() << p.opis;
        } catch (const PlikUszkodzony& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find((k / "z.dbf").string()), std::string::npos) << m;
            EXPECT_NE(m.find("rekord 2"), std::string::npos) << m;
        }
    }
}

TEST(Uszkodzone, KazdaDlugoscUcietegoPlikuBezWyjsciaPozaBufor)
{
    TymczasowyKatalog k;
    const std::string dobry = wzorzec(k);
    // Runs from the empty file up to and including the whole one. There is no expectation on the
    // outcome, since some lengths are readable: the file without its end byte still walks. An
    // exception outside the BladXbase family would fail the test.
    for (size_t n = 0; n <= dobry.size(); ++n) {
        pomoc::zapiszPlik(k / "z.dbf", dobry.substr(0, n));
        try {
            przejdzWszystko(k / "z.dbf");
        } catch (const BladXbase&) {
        }
    }
}

TEST(Uszkodzone, LosowePrzeklamaniaTabeliIIndeksuNigdyNieKoncza)
{
    TymczasowyKatalog k;
    const std::string dobry = wzorzec(k);
    Tabela::utworz(k / "P_reje24.dbf", pomoc::testowyPozycji());
    {
        Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &pomoc::testoweTagiPozycji());
        for (int i = 0; i < 400; ++i) {
            t.dopisz();
            // 37 and 400 share no factor, so the keys are a permutation of 0 to 399 stored out of
            // order: 0, 37, 74, and 7 at i = 11. Index order therefore differs from record order,
            // and each key occurs once.
            t.ustawCalkowita("DO_KLUCZ", (i * 37) % 400);
            t.zatwierdz();
        }
    }
    const std::string dbf = pomoc::bajtyPliku(k / "P_reje24.dbf"), nsx = pomoc::bajtyPliku(k / "P_reje24.nsx");
    // A fixed seed makes each run damage the same bytes, so a failure can be repeated.
    std::mt19937 los(12345);
    for (int i = 0; i < 1500; ++i) {
        std::string b = dobry;
        const int ile = 1 + static_cast<int>(los() % 6);
        for (int j = 0; j < ile; ++j) {
            // mostly the header, where a lie does the most harm
            const size_t poz = los() % 3 ? los() % std::min<size_t>(b.size(), 200) : los() % b.size();
            // Two draws in three fall within the first 200 bytes, which cover the 161-byte header,
            // record 1 and part of record 2. The same position may be hit twice.
            b[poz] = static_cast<char>(los());
        }
        pomoc::zapiszPlik(k / "z.dbf", b);
        try {
            przejdzWszystko(k / "z.dbf");
        } catch (const BladXbase&) {
        }
    }
    // a damaged index never changes what an ordered walk returns
    for (int i = 0; i < 60; ++i) {
        std::string b = nsx;
        // The bound is drawn again on each pass. The first pass always runs and a fifth never can,
        // so one to four bytes are overwritten, with smaller numbers more likely.
        for (int j = 0; j < 1 + static_cast<int>(los() % 4); ++j) b[los() % b.size()] = static_cast<char>(los());
        pomoc::zapiszPlik(k / "P_reje24.dbf", dbf);
        pomoc::zapiszPlik(k / "P_reje24.nsx", b);
        // No exception is caught here: with the table intact, a damaged index must not stop the
        // opening.
        Tabela t = Tabela::otworz(k.sciezka(), "P_reje24", Tryb::Wspolny, &pomoc::testoweTagiPozycji(), "DO_KLUCZ");
        // Starts below the smallest key, 0, so the first comparison holds. Rising order together
        // with the count of 400 shows that the damage neither lost nor repeated records.
        int64_t poprzedni = -1, ile = 0;
        for (t.pierwszy(); !t.eof(); t.nastepny(), ++ile) {
            ASSERT_GE(t.calkowita("DO_KLUCZ"), poprzedni);
            poprzedni = t.calkowita("DO_KLUCZ");
        }
        ASSERT_EQ(ile, 400);
        ASSERT_TRUE(t.szukaj(399));
    }
}

TEST(Uszkodzone, StareWersjeFormatuSaCzytaneAPolaMemoPomijane)
{
    TymczasowyKatalog k;
    // dBASE III with memo (0x83), a memo field M between two text fields, code page 852
    std::string h(32 + 3 * 32 + 1, '\0');
    h[0] = static_cast<char>(0x83);
    h[4] = 1;
    u16(h, 8, static_cast<uint16_t>(h.size()));
    // The flag and the widths 4, 10 and 3 make 18 bytes. The memo field counts towards the length
    // although its content is not read, otherwise B would be sought at the wrong offset.
    u16(h, 10, 1 + 4 + 10 + 3);
    h[29] = 0x64;
    const char* nazwy[] = {"A", "M", "B"};
    const char typy[] = {'C', 'M', 'S'};
    const int szer[] = {4, 10, 3};
    for (int i = 0; i < 3; ++i) {
        h[32 + 32 * i] = nazwy[i][0];
        h[32 + 32 * i + 11] = typy[i];
        h[32 + 32 * i + 16] = static_cast<char>(szer[i]);
    }
    h.back() = 0x0D;
    const std::string rek = std::string(" ") + "\xA4\x86\x88 " + "        12" + " 42";  // "Ąćł " in 852
    pomoc::zapiszPlik(k / "stara.dbf", h + rek + "\x1A");
    for (unsigned char v : {0x83, 0x03, 0xE5, 0xF5, 0x30}) {
        // Reads back the file as the previous pass left it and changes only the version byte, so
        // each pass depends on the one before having restored field A.
        std::string b = pomoc::bajtyPliku(k / "stara.dbf");
        b[0] = static_cast<char>(v);
        pomoc::zapiszPlik(k / "stara.dbf", b);
        Tabela t = Tabela::otworz(k.sciezka(), "stara");
        EXPECT_EQ(t.tekst("A"), "Ąćł");
        EXPECT_EQ(t.calkowita("B"), 42);  // a legacy small integer reads as N
        // Typed access to the memo field is refused, while the raw bytes stay reachable through
        // rekord().surowe, as used below.
        EXPECT_THROW(t.tekst("M"), BladPola);
        t.edytuj();
        t.ustawTekst("A", "żź");
        t.zatwierdz();
        EXPECT_EQ(t.rekord().surowe("M"), "        12");  // the memo pointer survives the edit
        EXPECT_EQ(t.rekord().surowe("A"), "\xBE\xAB  ");  // written in 852 too
        // Puts the first value back, because the next version in the loop expects to read it from
        // the same file.
        t.edytuj();
        t.ustawTekst("A", "Ąćł");
        t.zatwierdz();
    }
}
