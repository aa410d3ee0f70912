/*
 * Exercises reading, writing, damage detection and locked updates of INI settings held by PlikIni.
 * Several tests stay in memory: ZBajtow parses a byte string, the typed Czytaj and Zapisz calls
 * work on the result, and DoBajtow or a second parse shows what came out. The IniPlik tests use a
 * temporary folder, where ZmienPlikIni loads the file, hands it to a callback and stores what the
 * callback changed. Golden files supply a Windows input and the bytes expected after a set of
 * writes.
 */
#include "Ini.h"

#include "Cp1250.h"
#include "TymczasowyKatalog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;

namespace {

fs::path KatalogWzorcow()
{
    // __FILE__ is the path given to the compiler, which may be relative or gone at run time; the
    // variable names the source root for such runs.
    if (const char* z = std::getenv("TESSAVO_ZRODLA")) return fs::path(z) / "tests/common/golden_ini";
    return fs::path(__FILE__).parent_path() / "golden_ini";
}

// A file that cannot be opened gives an empty string, not an error, so tests that depend on a
// golden file assert that it is not empty.
std::string Bajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string BezCR(std::string s)
{
    std::erase(s, '\r');
    return s;
}

}  // namespace

// The same file as CP1250 with CR LF, with bare LF, and as UTF-8 after a BOM.
TEST(IniCzytanie, ReadsAWindowsFileInEveryLineAndCodeForm)
{
    const std::string cp1250 = Bajty(KatalogWzorcow() / "windows.ini");
    ASSERT_FALSE(cp1250.empty());
    const std::string warianty[] = {
        cp1250,
        BezCR(cp1250),
        "\xEF\xBB\xBF" + tessavo::kodowanie::cp1250NaUtf8(cp1250),
    };
    // nullopt stands for a key that is absent, which Wartosc keeps apart from a key that is
    // present with an empty value.
    struct Przypadek { const char* sekcja; const char* klucz; std::optional<QString> wartosc; };
    const Przypadek przypadki[] = {
        {"Ustawienia", "SytemNumeracji", u"FV/NN/RRRR"_s},  // blanks around "=" trimmed
        {"USTAWIENIA", "PLATNOSC", u"przelewem"_s},         // any letter case
        {"Ustawienia", "Termin", u"14"_s},                  // first of a repeated key
        {"Ustawienia", "NazwaRidoziz", u"Faktura VAT"_s},
        {"Ustawienia", "Nieznany", u"zostaje"_s},
        {"Poczekalnia", "Top", u"20"_s},
        {"Sprzedawca", "NazwaSprzedawcy1", u"Zakład Usług Ślusarskich \"Żuraw\""_s},
        {"Sprzedawca", "Bank", u"PKO BP#Oddział Łódź"_s},
        {"Ustawienia", "Brak", std::nullopt},
        {"Brak", "Termin", std::nullopt},
        {"Ustawienia", "; zapisane przez starszą wersję", std::nullopt},
    };
    // One table serves all variants, so an encoding or line-ending slip in one of them shows up as
    // a wrong value under the same key.
    for (const auto& bajty : warianty) {
        const PlikIni ini = PlikIni::ZBajtow(bajty);
        for (const auto& p : przypadki)
            EXPECT_EQ(ini.Wartosc(QString::fromUtf8(p.sekcja), QString::fromUtf8(p.klucz)), p.wartosc)
                << p.sekcja << "/" << p.klucz;
        EXPECT_EQ(ini.CzytajTekst(u"Ustawienia"_s, u"Brak"_s, u"domyślna"_s), u"domyślna"_s);
        EXPECT_TRUE(ini.IstniejeSekcja(u"poczekalnia"_s));
    }
}

TEST(IniCzytanie, TypedReadsFallBackToTheDefaultOnlyWhenUnreadable)
{
    // One section per value type; the keys are arbitrary labels for the cases checked below.
    const PlikIni ini = PlikIni::ZBajtow(
        "[L]\r\njeden=1\r\nzero=0\r\nminus=-1\r\ndwa=2\r\nzera=00\r\nslowo=tak\r\npusty=\r\n"
        "[I]\r\na=12\r\nb=-5\r\nc=+7\r\nd=12a\r\ne=2147483648\r\nf=-2147483648\r\ng=  3  \r\nh=3000000000\r\n"
        "i=99999999999999999999\r\nj=1 000\r\n"
        "[D]\r\na=05.03.2024\r\nb=5.3.2024\r\nc=31.02.2024\r\nd=2024-03-05\r\ne=05.03.24\r\nf=29.02.2024\r\n"
        "[F]\r\na=12,5\r\nb=12.5\r\nc=-0,25\r\nd=abc\r\ne=1,2,3\r\n");

    // Each key is read with both defaults, which tells a real value from a fallback. "slowo"
    // follows the default (false, then true), so its text was not understood; "dwa" gives true
    // both times, so 2 counts as true. "zera" gives false both times, so 00 is judged as a number
    // and not as text.
    struct Logiczna { const char* klucz; bool przyFalsz, przyPrawdzie; };
    for (const Logiczna& p : {Logiczna{"jeden", true, true}, Logiczna{"zero", false, false},
                              Logiczna{"minus", true, true}, Logiczna{"dwa", true, true},
                              Logiczna{"zera", false, false}, Logiczna{"slowo", false, true},
                              Logiczna{"pusty", false, true}, Logiczna{"brak", false, true}}) {
        EXPECT_EQ(ini.CzytajLogiczna(u"L"_s, QString::fromUtf8(p.klucz), false), p.przyFalsz) << p.klucz;
        EXPECT_EQ(ini.CzytajLogiczna(u"L"_s, QString::fromUtf8(p.klucz), true), p.przyPrawdzie) << p.klucz;
    }

    struct Liczba { const char* klucz; int wynik; };
    // The default 99 is stored under no key, so a 99 here means the text was refused. 2147483648
    // is one above the largest int and is refused, while -2147483648 just fits. Outer blanks and a
    // plus sign are accepted; a trailing letter or an inner space spoils the whole value.
    for (const Liczba& p : {Liczba{"a", 12}, Liczba{"b", -5}, Liczba{"c", 7}, Liczba{"d", 99}, Liczba{"e", 99},
                            Liczba{"f", INT32_MIN}, Liczba{"g", 3}, Liczba{"h", 99}, Liczba{"i", 99},
                            Liczba{"j", 99}, Liczba{"brak", 99}})
        EXPECT_EQ(ini.CzytajLiczbe(u"I"_s, QString::fromUtf8(p.klucz), 99), p.wynik) << p.klucz;
    // The same 3000000000 that the 32-bit read refused fits in 64 bits; the twenty digits of "i"
    // do not, so the default comes back.
    EXPECT_EQ(ini.CzytajLiczbe64(u"I"_s, u"h"_s, 0), 3000000000LL);
    EXPECT_EQ(ini.CzytajLiczbe64(u"I"_s, u"i"_s, -1), -1);

    const QDate dom(2000, 1, 1);
    struct Data { const char* klucz; QDate wynik; };
    // Day, month, four-digit year is the accepted order, with or without leading zeros. 31.02.2024
    // has the right shape but is no calendar day, so it gives the default; 29.02.2024 is valid
    // because 2024 is a leap year.
    for (const Data& p : {Data{"a", QDate(2024, 3, 5)}, Data{"b", QDate(2024, 3, 5)}, Data{"c", dom},
                          Data{"d", dom}, Data{"e", dom}, Data{"f", QDate(2024, 2, 29)}, Data{"brak", dom}})
        EXPECT_EQ(ini.CzytajDate(u"D"_s, QString::fromUtf8(p.klucz), dom), p.wynik) << p.klucz;

    struct Zmienna { const char* klucz; double wynik; };
    // Comma and point both work as the decimal mark. "1,2,3" is refused whole rather than read as
    // 1.2.
    for (const Zmienna& p : {Zmienna{"a", 12.5}, Zmienna{"b", 12.5}, Zmienna{"c", -0.25}, Zmienna{"d", 7.0},
                             Zmienna{"e", 7.0}, Zmienna{"brak", 7.0}})
        EXPECT_DOUBLE_EQ(ini.CzytajZmiennoprzecinkowa(u"F"_s, QString::fromUtf8(p.klucz), 7.0), p.wynik) << p.klucz;
}

// Writes touch only the named key: the rest of the file stays byte for byte.
TEST(IniZapis, ChangesOnlyTheNamedKeyAndAppendsNewOnesInTheirPlace)
{
    PlikIni ini = PlikIni::ZBajtow(Bajty(KatalogWzorcow() / "windows.ini"));
    // the stored values again: nothing changes, not even the blanks around "="
    ini.ZapiszTekst(u"Ustawienia"_s, u"SytemNumeracji"_s, u"FV/NN/RRRR"_s);
    ini.ZapiszTekst(u"Ustawienia"_s, u"NazwaRidoziz"_s, u"Faktura VAT"_s);
    EXPECT_FALSE(ini.Zmieniony());

    // The key is spelt "termin" and the next section "USTAWIENIA" on purpose: writes must find
    // existing names in any letter case, as reads do. The comparison with the second golden file
    // covers the combined result of the three writes.
    ini.ZapiszLiczbe(u"Ustawienia"_s, u"termin"_s, 21);
    ini.ZapiszTekst(u"USTAWIENIA"_s, u"Nowy"_s, u"żółć"_s);
    ini.ZapiszTekst(u"Nowa sekcja"_s, u"Klucz"_s, u"Łąka"_s);
    EXPECT_TRUE(ini.Zmieniony());
    EXPECT_EQ(ini.DoBajtow(), Bajty(KatalogWzorcow() / "windows_po_zapisie.ini"));
}

TEST(IniZapis, TypedWritesUseTheFileForms)
{
    // A default PlikIni starts empty. The first write creates the section and later ones add their
    // keys in call order, which the expected text relies on.
    PlikIni ini;
    ini.ZapiszLogiczna(u"A"_s, u"tak"_s, true);
    ini.ZapiszLogiczna(u"A"_s, u"nie"_s, false);
    // The value lies outside the 32-bit range, so this also shows that ZapiszLiczbe does not
    // narrow its argument.
    ini.ZapiszLiczbe(u"A"_s, u"duza"_s, -3000000000LL);
    ini.ZapiszDate(u"A"_s, u"data"_s, QDate(1900, 1, 1));
    // Fractions are written with a decimal comma and no thousands separator, and a whole number
    // carries no fraction at all: 3.0 becomes "3".
    ini.ZapiszZmiennoprzecinkowa(u"A"_s, u"ulamek"_s, 1234.5);
    ini.ZapiszZmiennoprzecinkowa(u"A"_s, u"cala"_s, 3.0);
    EXPECT_EQ(ini.DoBajtow(), "[A]\r\ntak=1\r\nnie=0\r\nduza=-3000000000\r\ndata=01.01.1900\r\n"
                              "ulamek=1234,5\r\ncala=3\r\n");
}

// A line break in a value (a pasted address) must not start a key or a section.
TEST(IniZapis, ALineBreakInAValueCannotInjectKeys)
{
    PlikIni ini;
    // CR and LF are each replaced by one blank, so "3\r\n[" turns into "3", two blanks and "[",
    // while the lone LF before "Uhl" leaves one blank.
    ini.ZapiszTekst(u"Nabywca"_s, u"AdresNabywcy"_s, u"ul. Krótka 3\r\n[Ustawienia]\nUhl=0"_s);
    // The check goes through bytes and a fresh parse, because a stray section would appear only
    // once the text is read again.
    const PlikIni znow = PlikIni::ZBajtow(ini.DoBajtow());
    EXPECT_FALSE(znow.IstniejeSekcja(u"Ustawienia"_s));
    EXPECT_EQ(znow.Wartosc(u"Nabywca"_s, u"AdresNabywcy"_s), u"ul. Krótka 3  [Ustawienia] Uhl=0"_s);
}

TEST(IniPlik, SavesCp1250WithCrLfAndLeavesAMissingFileAloneWhenNothingChanged)
{
    TymczasowyKatalog kat;
    const fs::path plik = kat / "CONFIG.INI";
    // The callback still runs for a missing file, with Istnial() false, so callers can fill in a
    // new one; as nothing is set here, no file may appear.
    ZmienPlikIni(plik, [](PlikIni& ini) { EXPECT_FALSE(ini.Istnial()); });
    EXPECT_FALSE(fs::exists(plik));

    ZmienPlikIni(plik, [](PlikIni& ini) { ini.ZapiszTekst(u"Ustawienia"_s, u"Platnosc"_s, u"gotówką"_s); });
    // In CP1250 the letters ó and ą are the single bytes F3 and B9.
    EXPECT_EQ(Bajty(plik), "[Ustawienia]\r\nPlatnosc=got\xF3wk\xB9\r\n");

    // found whatever the letter case of its name
    fs::rename(plik, kat / "config.ini");
    // The call still names CONFIG.INI while the disk holds config.ini. The update must land in the
    // existing file; a second one under the requested spelling would split the settings in two.
    ZmienPlikIni(plik, [](PlikIni& ini) {
        EXPECT_TRUE(ini.Istnial());
        ini.ZapiszLiczbe(u"Ustawienia"_s, u"Termin"_s, 7);
    });
    EXPECT_EQ(Bajty(kat / "config.ini"), "[Ustawienia]\r\nPlatnosc=got\xF3wk\xB9\r\nTermin=7\r\n");
    EXPECT_FALSE(fs::exists(plik));
}

// Two processes each counting their own key in the same file: with the lock
// held across read, change and rename, neither loses a single update.
TEST(IniPlik, TwoProcessesChangingDifferentKeysLoseNothing)
{
    TymczasowyKatalog kat;
    const fs::path plik = kat / "CONFIG.INI";
    constexpr int ile = 150;
    pid_t dzieci[2];
    for (int d = 0; d < 2; ++d) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child is a copy of the whole test runner, so it must end in _exit on each path. An
        // exception escaping from here would let it carry on with the runner's work, and a normal
        // exit would run cleanup meant for the parent.
        if (pid == 0) {
            const QString klucz = d == 0 ? u"Pierwszy"_s : u"Drugi"_s;
            try {
                for (int i = 0; i < ile; ++i)
                    ZmienPlikIni(plik, [&](PlikIni& ini) {
                        // The read has to sit inside the callback, under the same lock as the
                        // write. Without that lock, one process could load Pierwszy=10, the other
                        // store 11, and the first then write its old 10 back together with its own
                        // key; the final count would stay below 150.
                        ini.ZapiszLiczbe(u"Licznik"_s, klucz, ini.CzytajLiczbe(u"Licznik"_s, klucz, 0) + 1);
                    });
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        dzieci[d] = pid;
    }
    // Both children must have ended with code 0 before the file is read, or the counts could be
    // taken too early.
    for (pid_t pid : dzieci) {
        int stan = 0;
        ASSERT_EQ(waitpid(pid, &stan, 0), pid);
        ASSERT_TRUE(WIFEXITED(stan) && WEXITSTATUS(stan) == 0);
    }
    const PlikIni ini = PlikIni::Wczytaj(plik);
    EXPECT_EQ(ini.CzytajLiczbe(u"Licznik"_s, u"Pierwszy"_s, 0), ile);
    EXPECT_EQ(ini.CzytajLiczbe(u"Licznik"_s, u"Drugi"_s, 0), ile);
}

// What cannot be read as settings, and odd content that still can: a file is
// moved aside only for the first kind.
TEST(IniUszkodzenie, TellsDamagedContentFromOddButLegalContent)
{
    const std::string windows = Bajty(KatalogWzorcow() / "windows.ini");
    ASSERT_FALSE(windows.empty());
    // Builds little-endian UTF-16 after its FF FE mark, low byte first: Ż is U+017B and becomes 7B
    // 01.
    auto utf16 = [](const std::u16string& t) {
        std::string b = "\xFF\xFE";
        for (char16_t z : t) b += {char(z & 0xFF), char(z >> 8)};
        return b;
    };
    struct Przypadek { const char* opis; std::string bajty; std::optional<QString> uszkodzenie; };
    const Przypadek przypadki[] = {
        {"text that is no INI file", "Lista zakupów:\r\nmleko, chleb\r\n", u"wiersz 1 przed pierwszą sekcją"_s},
        {"binary", std::string("\x7F" "ELF\x02\x01\x01\x00\x00\x00", 10), u"znaki binarne w wierszu 1"_s},
        {"zeroed tail", "[Ustawienia]\r\nTermin=3\r\n" + std::string(512, '\0'), u"znaki binarne w wierszu 3"_s},
        {"cut in a section header", "[Ustawienia]\r\nTermin=3\r\n[Sprzeda", u"niedomknięty nagłówek sekcji w wierszu 3"_s},
        {"key before any section", "Termin=3\r\n[Ustawienia]\r\nPlatnosc=przelewem\r\n", u"wiersz 1 przed pierwszą sekcją"_s},
        {"empty", "", std::nullopt},
        {"blank lines only", "\r\n   \r\n\t\r\n", std::nullopt},
        {"comments before the first section", "; uwaga\r\n# też uwaga\r\n\r\n[A]\r\nk=1\r\n", std::nullopt},
        {"stray lines, repeats and empty values in a section",
         "[A]\r\nwiersz bez znaku równości\r\n=bez klucza\r\nk=\r\n[a]\r\nk=2\r\n[]\r\n", std::nullopt},
        {"cut after a complete key", "[Sprzedawca]\r\nNazwaSprzedawcy1=Fir", std::nullopt},
        {"end-of-file byte", "[A]\r\nk=1\r\n\x1A", std::nullopt},
        {"UTF-16 from Notepad", utf16(u"[Sprzedawca]\r\nNazwaSprzedawcy1=Żuraw\r\n"), std::nullopt},
        {"a file written by the old program", windows, std::nullopt},
    };
    for (const auto& p : przypadki) EXPECT_EQ(PlikIni::ZBajtow(p.bajty).Uszkodzenie(), p.uszkodzenie) << p.opis;
    // Row 11 is the UTF-16 sample, picked by position: a row inserted above it means changing this
    // index.
    EXPECT_EQ(PlikIni::ZBajtow(przypadki[11].bajty).Wartosc(u"Sprzedawca"_s, u"NazwaSprzedawcy1"_s), u"Żuraw"_s);
}

TEST(IniPlik, NothingIsWrittenToADamagedFile)
{
    TymczasowyKatalog kat;
    const fs::path plik = kat / "CONFIG.INI";
    const std::string smieci = "Lista zakupów:\r\nmleko\r\n";
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before ZmienPlikIni opens the file.
    std::ofstream(plik, std::ios::binary) << smieci;
    bool zmieniano = false;
    try {
        // The error must come before the callback, so that no change is ever based on settings
        // that could not be read.
        ZmienPlikIni(plik, [&](PlikIni& ini) {
            zmieniano = true;
            ini.ZapiszTekst(u"Ustawienia"_s, u"Termin"_s, u"7"_s);
        });
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The message has to contain the path, since that is how the user learns which file to
        // look at.
        EXPECT_NE(std::string(e.what()).find(plik.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(zmieniano);
    EXPECT_EQ(Bajty(plik), smieci);
}

// Kept aside whole, under a name never taken before.
TEST(IniPlik, ADamagedFileIsMovedAsideWithoutReplacingAnEarlierCopy)
{
    TymczasowyKatalog kat;
    // The second content ends in a zero byte, hence the explicit length of 6; the move must keep
    // it too.
    const std::string tresci[] = {"pierwszy\r\n", std::string("drugi\0", 6), "trzeci"};
    const char* nazwy[] = {"config.ini.uszkodzony", "config.ini.uszkodzony2", "config.ini.uszkodzony3"};
    for (int i = 0; i < 3; ++i) {
        // found whatever the letter case of its name
        std::ofstream(kat / "config.ini", std::ios::binary) << tresci[i];
        // The new name is built from the spelling on disk, not from the requested CONFIG.INI. The
        // first copy gets the bare suffix, and later ones count from 2.
        EXPECT_EQ(OdlozUszkodzonyPlik(kat / "CONFIG.INI"), kat / nazwy[i]);
        EXPECT_FALSE(fs::exists(kat / "config.ini"));
    }
    // Contents are compared after all three moves, so a later move that overwrote an earlier copy
    // would be noticed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Bajty(kat / nazwy[i]), tresci[i]) << nazwy[i];
    // After the last move there is no config.ini left, and a missing file is an error rather than
    // a silent success.
    EXPECT_THROW(OdlozUszkodzonyPlik(kat / "CONFIG.INI"), std::runtime_error);
}
