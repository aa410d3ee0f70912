// Cut tables (a header counting more records than the file holds, a file ending
// inside a record, a header shorter than its field list) under every operation
// that opens a register table for work: each names the file and leaves every
// file of the data folder as it was.
#include "KatalogiRejestru.h"
#include "EksportRejestru.h"
#include "KopiowanieDokumentow.h"
#include "Rejestr.h"
#include "RokRejestru.h"
#include "UtrzymanieRejestru.h"
#include "WejscieJpk.h"

#include "Tabela.h"
#include "UkladyTabel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

// Reads the file whole and unchanged. A file that can't be opened gives an empty string, not an
// error.
std::string Bajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Replaces the file with exactly these bytes; truncation matters when the cut table is shorter
// than the old one. The stream closes on return, so a caller can set the file time right
// afterwards.
void Zapisz(const fs::path& p, const std::string& b)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << b;
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> Zawartosc(const fs::path& folder)
{
    // Keys are paths relative to the folder, so a file can be put back later as dane / name, files
    // in subfolders included.
    std::map<std::string, std::string> m;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) m[fs::relative(e.path(), folder).string()] = Bajty(e.path());
    return m;
}

// The names of files added, removed or changed.
std::string Zmienione(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
{
    // The first pass takes files missing from b or with other bytes, the second those that b alone
    // has, so a name appears once. An empty result means the two snapshots are equal.
    std::string w;
    for (const auto& [n, t] : a)
        if (!b.count(n) || b.at(n) != t) w += n + " ";
    for (const auto& [n, t] : b)
        if (!a.count(n)) w += n + " ";
    return w;
}

// Copies the four bytes at p, which need no alignment this way. They are taken in the machine's
// own order, which fits a DBF header on a little-endian machine. The caller keeps p + 4 within the
// string.
uint32_t U32(const std::string& b, size_t p)
{
    uint32_t v;
    std::memcpy(&v, b.data() + p, 4);
    return v;
}
// Low byte first: bytes 61 and 01 (hex) give 0x161 = 353. The casts to unsigned char stop a byte
// of 0x80 or more from spreading its sign over the upper bits.
uint16_t U16(const std::string& b, size_t p)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(b[p]) | static_cast<unsigned char>(b[p + 1]) << 8);
}

// One way a table is cut; `liczby` gets what the message must say of the counts.
struct Uszkodzenie {
    const char* opis;
    // Edits the table's bytes in memory; the test writes them back. Leaving `liczby` empty means
    // that no counts are looked for in the message.
    std::function<void(std::string&, std::string& liczby)> zepsuj;
};

const Uszkodzenie Uszkodzenia[] = {
    {"header counts more records than the file holds",
     [](std::string& b, std::string& liczby) {
         // The record count of a DBF stands at byte 4 of the header. A table of 3 records then
         // claims 12 while the file still holds 3, and the message must give both numbers.
         const uint32_t n = U32(b, 4);
         const uint32_t wiecej = n + 9;
         std::memcpy(b.data() + 4, &wiecej, 4);
         liczby = "liczba rekordów w nagłówku " + std::to_string(wiecej) + ", pełnych rekordów w pliku " + std::to_string(n);
     }},
    {"file ends inside the last record",
     [](std::string& b, std::string& liczby) {
         const uint32_t n = U32(b, 4);
         // Keeps the header (its length is at byte 8), n - 1 whole records (record length at byte
         // 10) and half of the last. With a header of 353 bytes and 3 records of 100 that is 353 +
         // 200 + 50 = 603 bytes, while the header still says 3.
         b.resize(U16(b, 8) + (n - 1) * size_t(U16(b, 10)) + U16(b, 10) / 2);
         liczby = "liczba rekordów w nagłówku " + std::to_string(n) + ", pełnych rekordów w pliku " + std::to_string(n - 1);
     }},
    {"whole records past the count, more than a stopped append leaves",
     [](std::string& b, std::string& liczby) {
         const uint32_t n = U32(b, 4);
         // The records stay in the file and the count alone drops, 6 to 3 for the items. A table
         // needs at least 3 records here, because the unsigned count would wrap below zero.
         const uint32_t mniej = n - 3;
         std::memcpy(b.data() + 4, &mniej, 4);
         liczby = "liczba rekordów w nagłówku " + std::to_string(mniej) + ", a za nimi są jeszcze 3 pełne rekordy";
     }},
    {"header shorter than its field list",
     [](std::string& b, std::string& liczby) {
         // 32 bytes of main header, two field descriptors of 32 and the end byte make 97, too few
         // for the longer field list of these tables. The value fits the low byte, so the high one
         // is cleared.
         b[8] = static_cast<char>(32 + 2 * 32 + 1);
         b[9] = 0;
         liczby.clear();
     }},
};

class UszkodzoneTabele : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        KatalogiRejestru::SetUp();
        u.KatalogRoboczy = KatalogRoboczy;
        // a year of three documents with their items and JPK_FA rows
        for (int i = 0; i < 3; ++i) DodajDoRejestru(u, Dokument(), 10 + i, nullptr, chwila.addSecs(i));
        // The key of the first document, worked out from the issue date in Dokument() and the
        // moment of the posting with i = 0. Changing either there breaks the copying case.
        klucz = KLUCZ(QDate(2024, 3, 5), chwila.time());
        // a set of staging tables waiting for 2024
        fs::copy_file(dane / "N_reje24.dbf", dane / "n2024.dbf");
        fs::copy_file(dane / "P_reje24.dbf", dane / "p2024.dbf");
        fs::copy_file(dane / "JpkFA24.dbf", dane / "j2024.dbf");
        // the JPK_VAT converter's sales table
        xb::Tabela::utworz(dane / "JPKVATSprzed.dbf", xb::ukladJPKVATSprzed());
        xb::Tabela t = xb::Tabela::otworzPlik(dane / "JPKVATSprzed.dbf");
        // Three rows, so that the damage which lowers the count by 3 leaves zero and not a wrapped
        // number.
        for (int i = 1; i <= 3; ++i) {
            t.dopisz();
            t.ustawDate("DATASPRZ", xb::Data(2024, 3, i));
            t.ustawDate("DATAWYST", xb::Data(2024, 3, i));
            t.ustawTekst("NRDOKUM", std::to_string(i) + "/2024");
            t.ustawTekst("NAZWANAB", "Zakład");
            t.ustawPieniadze("K_19", Money::zSurowej(1000000));
            t.zatwierdz();
        }
    }

    // Net 100.00 and VAT 23.00 make the gross 123.00; raw money counts ten-thousandths, so 1000000
    // is 100.00. All dates lie in March 2024, the month that the view is filtered to.
    DokumentDoRejestru Dokument() const
    {
        DokumentDoRejestru d;
        d.DataWystawienia = QDate(2024, 3, 5);
        d.DataSprzedazy = QDate(2024, 3, 4);
        d.DatadoNumer = d.DataWystawienia;
        d.NazwaSprzedawcy1 = QStringLiteral("Sprzedawca sp. z o.o.");
        d.NIPSprzedawcy = QStringLiteral("5260250274");
        d.Nazwa1 = QStringLiteral("Zakład Łąkowy");
        d.NIP = QStringLiteral("1234563218");
        d.Sumy.SumaNetto_23 = Money::zSurowej(1000000);
        d.Sumy.SumaVAT_23 = Money::zSurowej(230000);
        d.Sumy.SumaBrutto = Money::zSurowej(1230000);
        d.Platnosc = QStringLiteral("przelew");
        d.RodzajRidoziz = QStringLiteral("VAT");
        d.P_19 = true;  // a JPK_FA row too
        d.P_19A = QStringLiteral("art. 43 ust. 1 pkt 37");
        for (const char* nazwa : {"Masło", "Śmietana"}) {
            PozycjaDokumentu p;
            p.TOWAR1 = QString::fromUtf8(nazwa);
            p.ILOSC = 2;
            p.JM = QStringLiteral("szt");
            p.C_JEDN_NET = Money::zSurowej(25000);
            p.VAT = QStringLiteral("23");
            d.Pozycje.push_back(p);
        }
        return d;
    }

    // A fixed posting time, since SetUp computes the key again from it. The operations in the
    // tests use later offsets, 60 and 120 seconds, to stay clear of the documents posted at 0 to
    // 2.
    const QDateTime chwila{QDate(2024, 3, 20), QTime(9, 7, 3)};
    int64_t klucz = 0;
};

// What opens a table for work; `przed` runs before the table is cut, `dzialaj` after.
struct Operacja {
    const char* opis;
    std::vector<const char*> tabele;  // the tables it works on, each cut in turn
    // May be empty; the loop tests it before the call.
    std::function<void()> przed;
    std::function<void()> dzialaj;
};

}  // namespace

// Runs 17 pairs of operation and table with 4 kinds of damage, 68 cases. A case restores the
// folder, prepares, cuts one table, takes a snapshot, runs the operation and compares the folder
// with the snapshot.
TEST_F(UszkodzoneTabele, KazdaOperacjaNazywaPlikIZostawiaPlikiJakByly)
{
    // Both outlive the lambdas because the export case opens them on whole tables in `przed` and
    // uses them in `dzialaj` after the cut.
    std::unique_ptr<RokRejestru> rok;
    std::unique_ptr<WidokRejestru> widok;
    const fs::path eksport = roboczy / "Rejestr_Marzec_2024.dbf";
    const Operacja operacje[] = {
        {"opening the year in the register window",
         {"N_reje24.dbf", "P_reje24.dbf", "JpkFA24.dbf"},
         {},
         [&] {
             RokRejestru r(u, 2024);
             r.OtworzRok(2024);
         }},
        {"appending the staging tables",
         {"n2024.dbf", "p2024.dbf", "j2024.dbf"},
         {},
         [&] {
             // The same calls as in the case above. What differs is the staging set lying in the
             // folder, which opening the year takes in.
             RokRejestru r(u, 2024);
             r.OtworzRok(2024);
         }},
        {"posting a document",
         {"N_reje24.dbf", "P_reje24.dbf", "JpkFA24.dbf"},
         {},
         [&] { DodajDoRejestru(u, Dokument(), 20, nullptr, chwila.addSecs(60)); }},
        {"copying documents to another month",
         {"N_reje24.dbf", "P_reje24.dbf", "JpkFA24.dbf"},
         {},
         [&] {
             ParametryKopiowania p;
             p.Miesiac = 4;
             p.Rok = 2024;
             p.PierwszyNumer = 30;
             KopiujDokumenty(u, 2024, {klucz}, p, chwila.addSecs(120));
         }},
        {"tidying the register",
         {"N_reje24.dbf", "P_reje24.dbf", "JpkFA24.dbf"},
         {},
         [&] { PorzadkujRejestr(u, 2024); }},
        {"exporting the view after the window's re-read",
         {"N_reje24.dbf"},
         [&] {
             // The window has to be open before the cut, otherwise the case would repeat the
             // failure of opening the year.
             rok = std::make_unique<RokRejestru>(u, 2024);
             ASSERT_TRUE(rok->OtworzRok(2024));
             widok = std::make_unique<WidokRejestru>(*rok);
             widok->FiltrujMiesiac(3, false);
             ASSERT_EQ(widok->LiczbaWierszy(), 3u);
         },
         [&] {
             // Both calls belong to the tested step: the cut has to be reported before any export
             // file is created.
             widok->Odswiez();
             ZapiszEksportDbf(u, ZrodloZWidoku(u, *widok, 2024), eksport, true, [](const QString& s) { return s; });
         }},
        {"reading a converter's input table",
         {"JPKVATSprzed.dbf"},
         {},
         [&] { tessavo::konwertery::WczytajWierszeJpk(dane / "JPKVATSprzed.dbf", false); }},
    };
    // restored with their times: an index is bound to its table's
    const auto poczatek = Zawartosc(dane);
    std::map<std::string, fs::file_time_type> czasy;
    for (const auto& [nazwa, bajty] : poczatek) czasy[nazwa] = fs::last_write_time(dane / nazwa);
    for (const Operacja& o : operacje) {
        for (const char* tabela : o.tabele) {
            for (const Uszkodzenie& z : Uszkodzenia) {
                SCOPED_TRACE(std::string(o.opis) + ", " + tabela + ", " + z.opis);
                // every case from the same folder; the staging set only where it is the subject
                fs::remove_all(dane);
                // The folder was emptied first, so files that the previous case added are gone
                // too, and these are the bytes taken before the first case.
                for (const auto& [nazwa, bajty] : poczatek) {
                    fs::create_directories((dane / nazwa).parent_path());
                    Zapisz(dane / nazwa, bajty);
                    // Set after Zapisz has closed the file, because the write itself moves the
                    // time.
                    fs::last_write_time(dane / nazwa, czasy[nazwa]);
                }
                // The choice rests on the word "staging" in the operation's description; an entry
                // that works on these tables has to keep it. Elsewhere they must go, or opening
                // the year would append them.
                if (std::string(o.opis).find("staging") == std::string::npos)
                    for (const char* p : {"n2024.dbf", "p2024.dbf", "j2024.dbf"}) fs::remove(dane / p);
                if (o.przed) o.przed();
                // Read after `przed`, so the cut is made in the table as the preparation left it.
                std::string b = Bajty(dane / tabela), liczby;
                z.zepsuj(b, liczby);
                Zapisz(dane / tabela, b);
                // Taken after the cut, so that the damage itself doesn't count as a change made by
                // the operation.
                const auto przed = Zawartosc(dane);
                try {
                    o.dzialaj();
                    ADD_FAILURE() << "no error";
                } catch (const std::exception& e) {
                    const std::string m = e.what();
                    // The full path has to stand directly before the phrase, so an error that
                    // blames another table of the set fails the case.
                    EXPECT_NE(m.find((dane / tabela).string() + " jest uszkodzony"), std::string::npos) << m;
                    if (!liczby.empty()) {
                        EXPECT_NE(m.find(liczby), std::string::npos) << m;
                    }
                }
                // The view was built on the year, so it goes first. Both are closed before the
                // folder is compared and before the next case empties it.
                widok.reset();
                rok.reset();
                EXPECT_EQ(Zmienione(przed, Zawartosc(dane)), "");
                EXPECT_FALSE(fs::exists(eksport));
            }
        }
    }
}

// The same operations on whole tables work: the cases above fail for the damage alone.
TEST_F(UszkodzoneTabele, NaCalychTabelachOperacjeDzialaja)
{
    {
        // The block closes the window before the later operations open the same tables. Opening
        // the year here also appends the staging set, a copy of the same three documents.
        RokRejestru r(u, 2024);
        ASSERT_TRUE(r.OtworzRok(2024));
        WidokRejestru w(r);
        w.FiltrujMiesiac(3, false);
        EXPECT_EQ(w.LiczbaWierszy(), 6u);  // three posted, three from staging
        ZapiszEksportDbf(u, ZrodloZWidoku(u, w, 2024), roboczy / "e.dbf", true, [](const QString& s) { return s; });
    }
    // Appended staging tables don't stay in the folder.
    EXPECT_FALSE(fs::exists(dane / "p2024.dbf"));
    DodajDoRejestru(u, Dokument(), 20, nullptr, chwila.addSecs(60));
    ParametryKopiowania p;
    p.Miesiac = 4;
    p.Rok = 2024;
    p.PierwszyNumer = 30;
    // One key asked for, one new key returned.
    EXPECT_EQ(KopiujDokumenty(u, 2024, {klucz}, p, chwila.addSecs(120)).Klucze.size(), 1u);
    EXPECT_EQ(tessavo::konwertery::WczytajWierszeJpk(dane / "JPKVATSprzed.dbf", false).size(), 3u);
}
