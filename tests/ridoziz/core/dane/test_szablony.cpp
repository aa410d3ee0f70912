// The table layouts and the empty templates the build writes into the program folder.
#include "Srodowisko.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawnp below so that the child gets the same environment as the test.
extern char** environ;

namespace {

// Runs a program with an argument list (no shell) and returns its standard output.
std::string Uruchom(const std::vector<std::string>& argumenty, int& kod)
{
    // rura[0] is the reading end kept by the test, rura[1] the writing end given to the child.
    int rura[2];
    if (::pipe(rura) != 0) return {};
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    // Descriptor 1 of the child becomes the writing end, so what it prints lands in the pipe. Its
    // standard error is not redirected and stays that of the test.
    posix_spawn_file_actions_adddup2(&akcje, rura[1], 1);
    posix_spawn_file_actions_addclose(&akcje, rura[0]);
    std::vector<char*> argv;
    // The pointers borrow the text of `argumenty`, which must stay unchanged until the spawn
    // returns. The const_cast is needed because the call takes char* without const.
    for (const auto& a : argumenty) argv.push_back(const_cast<char*>(a.c_str()));
    // The argument array has to end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno. A name without a slash is searched
    // for in PATH, which the plain "python3" fallback below depends on.
    const int blad = posix_spawnp(&pid, argv[0], &akcje, nullptr, argv.data(), environ);
    // The parent's own writing end is closed right after this. While it stayed open, read() would
    // never report the end of the data and the loop below would hang.
    posix_spawn_file_actions_destroy(&akcje);
    ::close(rura[1]);
    std::string wyjscie;
    if (blad == 0) {
        // The pipe is drained before waitpid: a child with more output than the pipe holds would
        // block on writing while the parent waited for it to end.
        char bufor[4096];
        ssize_t n;
        while ((n = ::read(rura[0], bufor, sizeof bufor)) > 0) wyjscie.append(bufor, size_t(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Only a normal exit has an exit code. A child ended by a signal gives -1, the same as a
        // failed spawn.
        kod = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
        kod = -1;
    }
    ::close(rura[0]);
    return wyjscie;
}

// What python3-dbfread sees in each file: [[name, type, length, decimals], ...] and the record count.
QJsonObject CzytajPrzezDbfread(const std::vector<fs::path>& pliki)
{
    // Prints one JSON object keyed by file path. Strict decoding makes a byte that cp1250 does not
    // define raise an error, and len(list(t)) reads through the records instead of trusting the
    // count in the header.
    static const char* skrypt = R"(
import json, sys
from dbfread import DBF
wynik = {}
for p in sys.argv[1:]:
    t = DBF(p, encoding='cp1250', char_decode_errors='strict')
    wynik[p] = {'pola': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields], 'rekordy': len(list(t))}
print(json.dumps(wynik))
)";
    // Debian's interpreter, where python3-dbfread is installed
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // With -c the interpreter puts "-c" in sys.argv[0], so the paths appended next begin at
    // sys.argv[1], where the script's loop starts.
    std::vector<std::string> arg{python, "-c", skrypt};
    for (const auto& p : pliki) arg.push_back(p.string());
    int kod = 0;
    const std::string wyjscie = Uruchom(arg, kod);
    EXPECT_EQ(kod, 0) << wyjscie;
    // Output that is not valid JSON gives an empty object, so the caller's checks on fields and
    // records fail.
    return QJsonDocument::fromJson(QByteArray::fromStdString(wyjscie)).object();
}

struct RodzajSzablonu {
    const char* nazwa;
    int liczbaPol;
};

}  // namespace

TEST(Szablony, DbfreadWidziPolaKazdegoWzorca)
{
    // The counts are written out here and not taken from the layouts, so a field added or dropped
    // by accident in a layout is noticed.
    const std::vector<RodzajSzablonu> przypadki = {{"Rejestr", 80}, {"Pozycje", 18}, {"pozycje", 18}, {"kontrah", 29},
                                                   {"Towary", 16},  {"towary", 16},  {"wltext", 8},   {"JpkFA", 17},
                                                   {"JPKVATSprzed", 79}, {"JPKFA_FA", 59},  {"JPKFA_WI", 10}};
    // A template added to the build without a case here fails at this line.
    ASSERT_EQ(xb::szablony().size(), przypadki.size());
    std::vector<fs::path> pliki;
    for (const auto& p : przypadki) pliki.push_back(KatalogProgramuKompilacji / p.nazwa);
    const QJsonObject wynik = CzytajPrzezDbfread(pliki);
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The key must be the same path text that was passed to the script.
        const QJsonObject o = wynik.value(Q(KatalogProgramuKompilacji / p.nazwa)).toObject();
        const QJsonArray pola = o.value(QStringLiteral("pola")).toArray();
        // The default of -1 keeps a missing entry from passing as an empty table.
        EXPECT_EQ(o.value(QStringLiteral("rekordy")).toInt(-1), 0);
        ASSERT_EQ(pola.size(), p.liczbaPol);
        // The file is compared field by field with the layout in the code, position by position,
        // so a changed order fails too.
        const auto* uklad = xb::ukladSzablonu(p.nazwa);
        ASSERT_NE(uklad, nullptr);
        for (qsizetype i = 0; i < pola.size(); ++i) {
            const QJsonArray f = pola[i].toArray();
            const xb::OpisPola& u = (*uklad)[size_t(i)];
            EXPECT_EQ(f[0].toString().toStdString(), u.nazwa);
            EXPECT_EQ(f[1].toString().toStdString(), std::string(1, u.typ)) << u.nazwa;
            EXPECT_EQ(f[2].toInt(), u.szerokosc) << u.nazwa;
            EXPECT_EQ(f[3].toInt(), u.miejsca) << u.nazwa;
        }
    }
}

// The register header as the posting and the register read it, in file order.
TEST(Szablony, RejestrMaPolaWKolejnosci)
{
    const std::string oczekiwane =
        "KLUCZ NUMER NUMERPAR NUMERFAKT MIESIAC DZIEN DATASPRZ SPRZNAZWA1 SPRZNIP NAZWA1 NAZWA2 NAZWA3 ADRES NIP "
        "PLATNAZWA1 PLATNAZWA2 PLATNAZWA3 PLATADRES PLATNIP ODBIORCA NETTO_ZW NETTO_NIEP NETTO_0 NETTO_3 NETTO_5 "
        "NETTO_6 NETTO_7 NETTO_8 NETTO_12 NETTO_22 NETTO_23 KOREKTA_3 KOREKTA_5 KOREKTA_6 KOREKTA_7 KOREKTA_8 "
        "KOREKTA_12 KOREKTA_22 KOREKTA_23 D_BRUTTO D_VAT_3 D_VAT_5 D_VAT_6 D_VAT_7 D_VAT_8 D_VAT_12 D_VAT_22 D_VAT_23 "
        "TLUSZCZ ILOSC PLATNOSC ZAPLACONO OSTATWPLAT TERMIN OSOBA DOPIS1 DOPIS2 ZNACZNIK WALUTA KOMENTARZ UWAGI "
        "TRANSPORT P_16 P_17 P_18 P_18A DTUPTK P_19 P_20 P_21 P_22A P_23 P_106E_2 P_106E_3 RODZAJFAKT NRFAZALICZ "
        "KODYGTU TYPDOKUMEN DOKUMENTZA REZERWA";
    std::string nazwy;
    // The separator goes before every name but the first: "" + KLUCZ, then " " + NUMER, which
    // gives "KLUCZ NUMER".
    for (const auto& p : xb::ukladRejestru()) nazwy += (nazwy.empty() ? "" : " ") + p.nazwa;
    EXPECT_EQ(nazwy, oczekiwane);
}

// Widths other tables and the JPK files rely on.
TEST(Szablony, SzerokosciWymagane)
{
    struct Przypadek {
        // Held by reference, so the layout must outlive the list of cases.
        const std::vector<xb::OpisPola>& uklad;
        const char* pole;
        char typ;
        int szerokosc, miejsca;
    };
    const std::vector<Przypadek> przypadki = {
        {xb::ukladRejestru(), "KLUCZ", 'N', 10, 0},       {xb::ukladRejestru(), "NETTO_23", 'N', 16, 4},
        {xb::ukladRejestru(), "MIESIAC", 'N', 4, 0},      {xb::ukladRejestru(), "KODYGTU", 'C', 50, 0},
        {xb::ukladJpkFA(), "DO_KLUCZ", 'N', 10, 0},       {xb::ukladJpkFA(), "PRZYCZYNAK", 'C', 254, 0},
        {xb::ukladJpkFA(), "ZALPODATEK", 'N', 16, 4},     {xb::ukladWltExt(), "KURS", 'N', 16, 4},
        {xb::ukladWltExt(), "DATA", 'D', 8, 0},           {xb::ukladKontrahentow(), "NIP", 'C', 13, 0},
        {xb::ukladKontrahentow(), "NIPCD", 'C', 17, 0},   {xb::ukladKontrahentow(), "TERMIN", 'N', 4, 0},
        {xb::ukladTowarow(), "SWW", 'C', 20, 0},          {xb::ukladTowarow(), "JEDN_NETT1", 'N', 16, 4},
        {xb::ukladTowarow(), "JEDN_NETT2", 'N', 16, 4},   {xb::ukladTowarow(), "KOD", 'N', 10, 0},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.pole);
        // Searched by name, so this test does not depend on the position of a field. The ASSERT
        // keeps the iterator from being dereferenced when the field is missing.
        auto it = std::find_if(p.uklad.begin(), p.uklad.end(), [&](const xb::OpisPola& o) { return o.nazwa == p.pole; });
        ASSERT_NE(it, p.uklad.end());
        EXPECT_EQ(it->typ, p.typ);
        EXPECT_EQ(it->szerokosc, p.szerokosc);
        EXPECT_EQ(it->miejsca, p.miejsca);
    }
    // the names the contractors window and the index tags use
    for (const char* pole : {"KOD", "NAZWA1", "NAZWA5", "INFO", "WYDRUK", "INNE", "FILTR", "DLUZNIK", "WIERZYCIEL"})
        EXPECT_TRUE(std::any_of(xb::ukladKontrahentow().begin(), xb::ukladKontrahentow().end(),
                                [&](const xb::OpisPola& o) { return o.nazwa == pole; }))
            << pole;
}

// A template as shipped must never make the next start convert the tables made from it.
TEST(Szablony, ZadenWzorzecNieWywolujeKonwersji)
{
    struct Przypadek {
        const char* szablon;
        std::vector<RodzajTabeli> rodzaje;
    };
    // The items template is tried as both kinds of items table, since each kind has its own answer
    // from WymagaKonwersji.
    const std::vector<Przypadek> przypadki = {
        {"Rejestr", {RodzajTabeli::Rejestr}},
        {"Pozycje", {RodzajTabeli::PozycjeRejestru, RodzajTabeli::Pozycje}},
        {"pozycje", {RodzajTabeli::PozycjeRejestru, RodzajTabeli::Pozycje}},
        {"kontrah", {RodzajTabeli::Kontrahenci}},
        {"Towary", {RodzajTabeli::Towary}},
        {"towary", {RodzajTabeli::Towary}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.szablon);
        // Takes the fields from the built file, not from the layout in the code, so this covers
        // what the program really copies.
        const xb::Tabela t = xb::Tabela::otworzPlik(KatalogProgramuKompilacji / p.szablon);
        for (RodzajTabeli r : p.rodzaje) EXPECT_FALSE(WymagaKonwersji(r, t.pola()));
        // the goods window upgrades prices kept with 2 decimals
        if (t.maPole("JEDN_NETT1")) {
            // SzerokosciWymagane expects 4 decimals for this field in the goods layout.
            EXPECT_NE(t.miejsca("JEDN_NETT1"), 2);
        }
    }
}

TEST(Szablony, ParyWzorcowOTejSamejTresci)
{
    // The names in a pair differ only in the case of the first letter, so on a case-sensitive file
    // system they are two files that must be kept alike.
    for (auto [a, b] : {std::pair{"Pozycje", "pozycje"}, std::pair{"Towary", "towary"}}) {
        const std::string x = Bajty(KatalogProgramuKompilacji / a), y = Bajty(KatalogProgramuKompilacji / b);
        // Rules out two empty or cut files passing as equal, and substr(4) throws on anything
        // shorter than 4 bytes.
        ASSERT_GT(x.size(), 32u);
        // bytes 1-3 hold the date the file was written
        EXPECT_EQ(x.substr(4), y.substr(4)) << a;
    }
}

// Complete layouts must be left alone, and a layout short of one field must be converted. Goods
// have a second condition, the width of SWW: 20 passes, while 19, one below the limit, already
// asks for conversion.
TEST(Szablony, ProgiKonwersji)
{
    struct Przypadek {
        const char* opis;
        RodzajTabeli rodzaj;
        std::vector<xb::OpisPola> pola;
        bool konwersja;
    };
    const auto rejestr = xb::ukladRejestru();
    const auto pozycje = xb::ukladPozycji();
    const auto towary = xb::ukladTowarow();
    // SWW is swapped for another field so that the count stays at 16. A check by count alone would
    // let this table through; the missing SWW has to be what triggers the conversion.
    auto towaryBezSww = Bez(towary, {"SWW"});
    towaryBezSww.push_back({"INNE", 'C', 5, 0});
    const std::vector<Przypadek> przypadki = {
        {"rejestr 80", RodzajTabeli::Rejestr, rejestr, false},
        {"rejestr 79", RodzajTabeli::Rejestr, Bez(rejestr, {"REZERWA"}), true},
        {"P_reje 18", RodzajTabeli::PozycjeRejestru, pozycje, false},
        {"P_reje 17", RodzajTabeli::PozycjeRejestru, Bez(pozycje, {"KODJPK"}), true},
        {"Pozycje 17", RodzajTabeli::Pozycje, Bez(pozycje, {"WNETTO"}), true},
        {"kontrah 29", RodzajTabeli::Kontrahenci, xb::ukladKontrahentow(), false},
        {"kontrah 28", RodzajTabeli::Kontrahenci, Bez(xb::ukladKontrahentow(), {"REZERWA4"}), true},
        {"towary 16, SWW 20", RodzajTabeli::Towary, towary, false},
        {"towary 16, SWW 19", RodzajTabeli::Towary, Zmien(towary, "SWW", 19, 0), true},
        {"towary 16, SWW 12", RodzajTabeli::Towary, Zmien(towary, "SWW", 12, 0), true},
        {"towary 15", RodzajTabeli::Towary, Bez(towary, {"KODJPK"}), true},
        {"towary 16 bez SWW", RodzajTabeli::Towary, towaryBezSww, true},
    };
    // EXPECT with the description lets one run report every case that fails.
    for (const auto& p : przypadki) EXPECT_EQ(WymagaKonwersji(p.rodzaj, p.pola), p.konwersja) << p.opis;
}
