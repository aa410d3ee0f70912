// The lines on the table side: the rate of a new line, insert before a line,
// emptying, files of lines, the shipped pick list of JPK codes.
#include "Cp1250.h"
#include "PozycjeDokumentu.h"
#include "RekordLinia.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <iterator>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

// The result of Money::parse is dereferenced unchecked, so pass only literals that parse.
Money M(const char* t) { return *Money::parse(t); }

// Binary mode keeps CR LF as two bytes, which the pick list test counts on. A file that cannot be
// opened gives an empty string rather than an error, so a caller that needs content has to check
// for it.
std::string Bajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Builds a buffer in memory only; ZapiszBufor puts it into the current record. Upust is left alone
// here because the discount travels as the third argument of ZapiszBufor.
BuforPozycji Linia(const char* nazwa, double ilosc, const char* cena, const char* vat)
{
    BuforPozycji b;
    b.Towar1 = QString::fromUtf8(nazwa);
    b.Towar2 = QStringLiteral("druga linia");
    b.JM = QStringLiteral("szt.");
    b.Ilosc = ilosc;
    b.Netto2 = M(cena);
    // The same figure as the unit price, not multiplied by the quantity: a line of 4 at "0.5"
    // carries 0.5 here. These tests check that values are carried, not that they add up.
    b.WNetto = M(cena);
    b.VAT = QString::fromUtf8(vat);
    b.KodJPK = QStringLiteral("K_19");
    b.KorekBrut = M("-0.01");
    b.ESI = true;
    b.KodTowaru = 7;
    return b;
}

// A working table with lines named A, B, C ...
xb::Tabela Otworz(const fs::path& plik, int ile)
{
    xb::Tabela::utworz(plik, xb::ukladPozycji());
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
    // For i = 1 the record is named B, has quantity 2 and register key 101, so both the name and
    // the key tell which line a record was.
    for (int i = 0; i < ile; ++i) {
        t.dopisz();
        const std::string nazwa(1, static_cast<char>('A' + i));
        ZapiszBufor(t, Linia(nazwa.c_str(), i + 1, "10.5", "23"), 2.5);
        // Set between ZapiszBufor and zatwierdz: the buffer carries no register key, so the field
        // is written on its own and committed with the rest of the record.
        t.ustawCalkowita("DO_KLUCZ", 100 + i);  // a register key taken back
        t.zatwierdz();
    }
    return t;
}

std::vector<std::string> Nazwy(xb::Tabela& t)
{
    std::vector<std::string> w;
    for (const WierszPozycji& p : CzytajWszystkiePozycje(t)) w.push_back(p.pozycja.TOWAR1.toStdString());
    return w;
}

// Every record as a line of text, for whole-record comparisons.
std::vector<std::string> Linie(xb::Tabela& t)
{
    std::vector<std::string> w;
    // The loop runs the table to its end, so the position is saved first and restored afterwards.
    // Tests can take a snapshot without losing the record they stand on.
    const xb::Zakladka z = t.zakladka();
    for (t.pierwszy(); !t.eof(); t.nastepny()) w.push_back(xb::RekordDoLinii(t));
    t.idzDoZakladki(z);
    return w;
}

}  // namespace

TEST(PozycjeDokumentu, RateProposedForANewLine)
{
    // The two days on either side of the rate change: with no previous line the first proposes 22
    // and the second 23.
    const QDate przed(2011, 1, 1), po(2011, 1, 2);
    const struct {
        const char* opis;
        QDate dzis;
        bool zwolniony;
        // An empty rate stands for a document that has no previous line. A code of blanks counts
        // as no code: with rate 5 the proposal falls back to K_19, not to a code derived from the
        // 5.
        const char* ostatniaStawka, *ostatniKod;
        bool odwrotne, pozaKrajem;
        const char* vat, *kod;
    } przypadki[] = {
        {"1 January 2011", przed, false, "", "", false, false, "22", "K_19"},
        {"2 January 2011", po, false, "", "", false, false, "23", "K_19"},
        {"previous line", po, false, "8", "K_17", false, false, "8", "K_17"},
        {"previous line, blank code", po, false, "5", "  ", false, false, "5", "K_19"},
        {"outside VAT ignores the previous line", po, true, "8", "K_17", false, false, "zw", "K_10"},
        {"reverse charge", po, false, "23", "K_19", true, false, "oo", "K_31"},
        {"reverse charge, supply abroad", po, false, "23", "K_19", true, true, "oo", "K_11"},
        {"supply abroad alone", po, false, "", "", false, true, "23", "K_11"},
        {"supply abroad alone, previous line", po, false, "8", "K_17", false, true, "8", "K_11"},
        {"outside VAT, reverse charge", po, true, "", "", true, false, "oo", "K_31"},
        {"outside VAT, supply abroad", po, true, "", "", false, true, "zw", "K_11"},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.opis);
        // The rows fix the order of precedence. Reverse charge beats being outside VAT (oo with
        // K_31, not zw with K_10), while supply abroad replaces just the code: a previous 8 with
        // K_17 becomes 8 with K_11.
        const StawkaIKod s = StawkaNowejPozycji(c.dzis, c.zwolniony, QString::fromUtf8(c.ostatniaStawka),
                                                QString::fromUtf8(c.ostatniKod), c.odwrotne, c.pozaKrajem);
        EXPECT_EQ(s.VAT, QString::fromUtf8(c.vat));
        EXPECT_EQ(s.KodJPK, QString::fromUtf8(c.kod));
    }
}

TEST(PozycjeDokumentu, BufferAndRecord)
{
    TymczasowyKatalog k;
    xb::Tabela t = Otworz(k / "Pozycje.dbf", 1);
    t.pierwszy();
    // BuforZRekordu reads the record the table stands on, so the table is positioned before the
    // call.
    const BuforPozycji b = BuforZRekordu(t);
    EXPECT_EQ(b.Towar1, QStringLiteral("A"));
    EXPECT_EQ(b.Towar2, QStringLiteral("druga linia"));
    EXPECT_EQ(b.Netto2, M("10.5"));
    EXPECT_EQ(b.WNetto, M("10.5"));
    EXPECT_EQ(b.KorekBrut, M("-0.01"));
    // This 2.5 is the third argument that Otworz gave to ZapiszBufor.
    EXPECT_EQ(b.Upust, 2.5);
    EXPECT_EQ(b.Ilosc, 1);
    EXPECT_TRUE(b.ESI);
    EXPECT_EQ(b.KodTowaru, 7);
    EXPECT_EQ(b.KodJPK, QStringLiteral("K_19"));
    // an edit keeps the register key of the line
    t.edytuj();
    // The letter Ą lies outside ASCII, so the name also goes through the conversion to the code
    // page of the table and back.
    ZapiszBufor(t, Linia("Ą nowa", 2, "1", "8"), 0);
    t.zatwierdz();
    const PozycjaDokumentu p = CzytajPozycje(t);
    EXPECT_EQ(p.TOWAR1, QStringLiteral("Ą nowa"));
    EXPECT_EQ(p.VAT, QStringLiteral("8"));
    // 100 is the key Otworz gave to its first line. ZapiszBufor must leave DO_KLUCZ alone, or an
    // edited line would lose its link to the register.
    EXPECT_EQ(p.DO_KLUCZ, 100);
}

TEST(PozycjeDokumentu, InsertBeforeTheMarkedLine)
{
    const struct {
        // Counted from 0, whereas record numbers start at 1, hence the + 1 when the line is
        // marked.
        int znaczona;  // -1: none
        std::vector<std::string> wynik;
    } przypadki[] = {
        {0, {"N", "A", "B", "C"}},
        {1, {"A", "N", "B", "C"}},
        {2, {"A", "B", "N", "C"}},
        {-1, {"A", "B", "C", "N"}},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.znaczona);
        TymczasowyKatalog k;
        xb::Tabela t = Otworz(k / "Pozycje.dbf", 3);
        // Taken before the marking and the append, so it holds the three lines with their original
        // keys for the comparison at the end.
        const std::vector<std::string> przed = Linie(t);
        if (c.znaczona >= 0) {
            t.idzDo(static_cast<uint32_t>(c.znaczona + 1));
            t.edytuj();
            // The mark is stored in DO_KLUCZ itself and overwrites the register key of that line.
            // That is why the marked line comes out with key 0 and is left out of the whole-record
            // comparison below.
            t.ustawCalkowita("DO_KLUCZ", ZnacznikWstawiania);
            t.zatwierdz();
        }
        // The new line has to be the last record, because that is the one
        // PrzeniesOstatniaPrzedZnaczona moves.
        t.dopisz();
        ZapiszBufor(t, Linia("N", 4, "0.5", "5"), 0);
        t.zatwierdz();
        // The table still stands on the appended record, so this is the new line in full, later
        // used to find it wherever it was moved.
        const std::string nowa = xb::RekordDoLinii(t);

        // The second path is for a scratch table, which must be gone when the call returns. With
        // no marked line the new one stays last.
        PrzeniesOstatniaPrzedZnaczona(t, k / "pozycje_.dbf");
        EXPECT_EQ(Nazwy(t), c.wynik);
        EXPECT_FALSE(fs::exists(k / "pozycje_.dbf"));
        // every line kept whole, the marked one with its key cleared
        std::vector<std::string> oczekiwane = przed;
        if (c.znaczona >= 0) {
            // The marked line has moved down by one. For case 1 it was record 2; now N is record 2
            // and the marked line is record 3.
            t.idzDo(static_cast<uint32_t>(c.znaczona + 2));
            EXPECT_EQ(t.calkowita("DO_KLUCZ"), 0);
        }
        std::vector<std::string> jest = Linie(t);
        // Finding the new line by its whole text shows that it was moved unchanged. Once it is
        // taken out, the rest lines up index by index with the snapshot; the assertion keeps erase
        // from being called on end().
        const auto n = std::find(jest.begin(), jest.end(), nowa);
        ASSERT_NE(n, jest.end());
        jest.erase(n);
        // With -1 no index is skipped and the three old lines are compared in full.
        for (size_t i = 0; i < jest.size(); ++i)
            if (static_cast<int>(i) != c.znaczona) {
                EXPECT_EQ(jest[i], oczekiwane[i]);
            }
        // still held exclusively
        EXPECT_EQ(t.tryb(), xb::Tryb::Wylaczny);
        // The default mode is refused as well while t holds the file, so the move must not leave
        // the table reopened as shared.
        EXPECT_THROW(xb::Tabela::otworzPlik(k / "Pozycje.dbf"), xb::PlikUzywany);
    }
}

TEST(PozycjeDokumentu, AFailedInsertLeavesTheNewLineLast)
{
    TymczasowyKatalog k;
    xb::Tabela t = Otworz(k / "Pozycje.dbf", 3);
    t.idzDo(1);
    t.edytuj();
    t.ustawCalkowita("DO_KLUCZ", ZnacznikWstawiania);
    t.zatwierdz();
    t.dopisz();
    ZapiszBufor(t, Linia("N", 4, "0.5", "5"), 0);
    t.zatwierdz();
    // the scratch table cannot be made there
    EXPECT_ANY_THROW(PrzeniesOstatniaPrzedZnaczona(t, k / "brak" / "pozycje_.dbf"));
    // Fatal on purpose: the checks below read through t, which must still be open after the
    // exception.
    ASSERT_TRUE(t.otwarta());
    EXPECT_EQ(Nazwy(t), (std::vector<std::string>{"A", "B", "C", "N"}));
    // The mark has to go even when the move fails. Left in DO_KLUCZ it would pass for a register
    // key and would still point at a line during a later insert.
    for (const WierszPozycji& w : CzytajWszystkiePozycje(t)) EXPECT_NE(w.pozycja.DO_KLUCZ, ZnacznikWstawiania);
}

TEST(PozycjeDokumentu, DiscountAndRateOfEveryLineKeepThePosition)
{
    TymczasowyKatalog k;
    xb::Tabela t = Otworz(k / "Pozycje.dbf", 3);
    // The middle record of three, so that a routine which ends on the first or the last one is
    // caught.
    t.idzDo(2);
    UstawUpustWszystkim(t, 7);
    EXPECT_EQ(t.numerRekordu(), 2u);
    UstawStawkeWszystkim(t, QStringLiteral("0"));
    EXPECT_EQ(t.numerRekordu(), 2u);
    for (const WierszPozycji& w : CzytajWszystkiePozycje(t)) {
        EXPECT_EQ(w.pozycja.UPUST, 7);
        EXPECT_EQ(w.pozycja.VAT, QStringLiteral("0"));
        // The common rate changes VAT alone. The code stays K_19 even though KodJpkZeStawki would
        // give K_13 for rate 0.
        EXPECT_EQ(w.pozycja.KODJPK, QStringLiteral("K_19"));
    }
}

TEST(PozycjeDokumentu, EmptyingFromTheTemplate)
{
    TymczasowyKatalog k;
    // The template is an empty table with the same layout, under a name without an extension, so
    // it does not collide with Pozycje.dbf where letter case is ignored.
    xb::Tabela::utworz(k / "pozycje", xb::ukladPozycji());
    xb::Tabela t = Otworz(k / "Pozycje.dbf", 3);
    // a missing template: the lines stay
    EXPECT_ANY_THROW(WyczyscPozycje(t, k / "brak"));
    ASSERT_TRUE(t.otwarta());
    EXPECT_EQ(Nazwy(t).size(), 3u);
    WyczyscPozycje(t, k / "pozycje");
    ASSERT_TRUE(t.otwarta());
    // Emptying must hand the table back open and in the mode it had, because the caller goes on
    // using the same object.
    EXPECT_EQ(t.tryb(), xb::Tryb::Wylaczny);
    EXPECT_TRUE(Nazwy(t).empty());
    // Equal byte for byte, so the header is also that of the template, not just the record count.
    EXPECT_EQ(Bajty(k / "Pozycje.dbf"), Bajty(k / "pozycje"));
}

TEST(PozycjeDokumentu, FileOfLinesRoundTrip)
{
    TymczasowyKatalog k;
    xb::Tabela t = Otworz(k / "Pozycje.dbf", 3);
    const std::vector<std::string> przed = Linie(t);
    ZapiszPozycjeDoPliku(t, k / "faktura.pozc");
    // Changed after saving, so the load has something to undo; otherwise equal lines would prove
    // nothing. The 8 also marks the lines expected in the copy of what was replaced.
    UstawStawkeWszystkim(t, QStringLiteral("8"));
    WczytajPozycjeZPliku(t, k / "faktura.pozc", k / "pozycje_.dbf");
    EXPECT_EQ(Linie(t), przed);
    EXPECT_EQ(t.tryb(), xb::Tryb::Wylaczny);
    // the lines replaced were kept
    xb::Tabela kopia = xb::Tabela::otworzPlik(k / "pozycje_.dbf");
    EXPECT_EQ(CzytajPozycje(kopia).VAT, QStringLiteral("8"));
}

TEST(PozycjeDokumentu, AFileThatIsNotALinesTableChangesNothing)
{
    TymczasowyKatalog k;
    xb::Tabela t = Otworz(k / "Pozycje.dbf", 2);
    const std::vector<std::string> przed = Linie(t);
    {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the loads below.
        std::ofstream(k / "tekst.pozc") << "to nie jest tabela";
    }
    xb::Tabela::utworz(k / "kontrah.pozc", xb::ukladKontrahentow());
    // Two kinds of refusal: a proper table with other fields gives NiePlikPozycji, while a text
    // file or a path that does not exist gives BladXbase.
    EXPECT_THROW(WczytajPozycjeZPliku(t, k / "kontrah.pozc", k / "pozycje_.dbf"), NiePlikPozycji);
    EXPECT_THROW(WczytajPozycjeZPliku(t, k / "tekst.pozc", k / "pozycje_.dbf"), xb::BladXbase);
    EXPECT_THROW(WczytajPozycjeZPliku(t, k / "brak.pozc", k / "pozycje_.dbf"), xb::BladXbase);
    ASSERT_TRUE(t.otwarta());
    EXPECT_EQ(Linie(t), przed);
    // The copy of the replaced lines must not be made before the file has been accepted.
    EXPECT_FALSE(fs::exists(k / "pozycje_.dbf"));
}

TEST(PozycjeDokumentu, AFileFromBeforeTheJpkCodeLoadsByFieldName)
{
    TymczasowyKatalog k;
    std::vector<xb::OpisPola> stary;
    for (const auto& p : xb::ukladPozycji())
        if (p.nazwa != "KODJPK") stary.push_back(p);
    std::reverse(stary.begin(), stary.end());  // another order of fields, too
    // KODJPK is the field a lines table may lack, and the order of fields does not matter either.
    EXPECT_TRUE(JestUklademPozycji(stary));
    xb::Tabela::utworz(k / "stary.pozc", stary);
    {
        xb::Tabela s = xb::Tabela::otworzPlik(k / "stary.pozc", xb::Tryb::Wylaczny);
        s.dopisz();
        s.ustawTekst("TOWAR1", "Mąka");
        s.ustawLiczbe("ILOSC", 2);
        s.ustawPieniadze("C_JEDN_NET", M("3.45"));
        s.ustawTekst("VAT", "5");
        s.zatwierdz();
    }
    xb::Tabela t = Otworz(k / "Pozycje.dbf", 2);
    WczytajPozycjeZPliku(t, k / "stary.pozc", k / "pozycje_.dbf");
    // The working table keeps its own full layout; it does not take over the shorter one of the
    // loaded file.
    ASSERT_EQ(t.liczbaPol(), 18);
    const auto linie = CzytajWszystkiePozycje(t);
    // The loaded line replaces A and B instead of being added after them.
    ASSERT_EQ(linie.size(), 1u);
    EXPECT_EQ(linie[0].pozycja.TOWAR1, QStringLiteral("Mąka"));
    EXPECT_EQ(linie[0].pozycja.C_JEDN_NET, M("3.45"));
    // The missing code stays blank. Loading does not derive K_15 from the rate 5.
    EXPECT_EQ(linie[0].pozycja.KODJPK, QString());

    // Unlike the JPK code, the price field is required.
    std::vector<xb::OpisPola> bezCeny;
    for (const auto& p : xb::ukladPozycji())
        if (p.nazwa != "C_JEDN_NET") bezCeny.push_back(p);
    EXPECT_FALSE(JestUklademPozycji(bezCeny));
    // Here the names agree; a changed type and width of the first field is enough for a refusal.
    std::vector<xb::OpisPola> innyTyp = xb::ukladPozycji();
    innyTyp[0].typ = 'N';
    innyTyp[0].szerokosc = 10;
    EXPECT_FALSE(JestUklademPozycji(innyTyp));
}

// The pick list of JPK codes shipped in the program folder: code page 1250,
// CR LF, every entry a code before its ":", the codes the rates give.
TEST(PozycjeDokumentu, ShippedJpkCodeList)
{
    {
        const fs::path plik = fs::path(TESSAVO_DANE_PROGRAMU) / "JPKKolumny.txt";
        const std::string b = Bajty(plik);
        // Fatal because the next line takes the last two bytes: on an empty string size() - 2
        // would wrap round and substr would throw.
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(b.substr(b.size() - 2), "\r\n");
        std::set<std::string> kody;
        size_t poczatek = 0;
        // Each step takes the text up to the next CR LF and goes on two bytes after it. Text
        // behind the last CR LF is never visited, which is what the check of poczatek after the
        // loop is for.
        for (size_t koniec; (koniec = b.find("\r\n", poczatek)) != std::string::npos; poczatek = koniec + 2) {
            const std::string linia = b.substr(poczatek, koniec - poczatek);
            EXPECT_EQ(linia.find('\n'), std::string::npos);
            // no byte the code page leaves undefined
            const QString tekst = QString::fromStdString(tessavo::kodowanie::cp1250NaUtf8(linia));
            for (QChar z : tekst) EXPECT_FALSE(z.unicode() >= 0x80 && z.unicode() < 0xA0) << linia;
            // A line without ":" gives the whole line as its code, which then normally fails the
            // length check. That check comes first in the condition below, so the characters are
            // not indexed in a shorter text.
            const std::string kod = linia.substr(0, linia.find(':'));
            // K_10 to K_59 (no std::regex: GCC 12 warns falsely inside it in an optimised sanitizer build)
            EXPECT_TRUE(kod.size() == 4 && kod.compare(0, 2, "K_") == 0 && kod[2] >= '1' && kod[2] <= '5' && kod[3] >= '0'
                        && kod[3] <= '9')
                << linia;
            kody.insert(kod);
        }
        EXPECT_EQ(poczatek, b.size());
        // K_11 and K_42 do not come from a rate but from supply abroad and self-billing; they have
        // to be on the list all the same.
        for (const char* k : {"K_10", "K_11", "K_13", "K_15", "K_17", "K_19", "K_31", "K_42"}) EXPECT_TRUE(kody.count(k)) << k;
    }
}
