/*
 * Checks how the shared and the workstation settings are read, corrected, saved, backed up and
 * restored, on real files in temporary folders. Most tests write raw bytes, run the reading on
 * them and compare the fields or the bytes that come out. The calls without arguments work on the
 * global Ustawienia and the two global folders, which the fixture points at its own; the overloads
 * with a struct and a path let one test hold several states side by side. The shared file is read
 * first, because the workstation reading takes defaults from it, and each backup step follows the
 * reading it belongs to. Column widths and the style name are tested at the end on files of their
 * own.
 */
#include "Ustawienia.h"

#include "Ini.h"
#include "Katalogi.h"
#include "TymczasowyKatalog.h"
#include "ZablokowanyKatalog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;
using tessavo::Money;

namespace {

// The environment variable wins, so a test binary run away from its sources can still find the
// samples; otherwise they are looked up next to this source file, by the path the compiler was
// given.
fs::path KatalogWzorcow()
{
    if (const char* z = std::getenv("TESSAVO_ZRODLA")) return fs::path(z) / "tests/common/golden_ini";
    return fs::path(__FILE__).parent_path() / "golden_ini";
}

// Binary mode keeps CR LF as it is, since the tests compare byte for byte. A file that cannot be
// opened gives an empty string, so a mistyped name shows up as a failed comparison with a
// non-empty file.
std::string Wzorzec(const char* nazwa)
{
    std::ifstream f(KatalogWzorcow() / nazwa, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Also gives an empty string for a missing file; where "missing" and "empty" must be told apart,
// the tests ask fs::exists as well.
std::string Bajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The stream is closed on return, so the next call already finds all
// the bytes in the file.
void Zapisz(const fs::path& p, const std::string& bajty)
{
    std::ofstream f(p, std::ios::binary);
    f << bajty;
}

// Replaces the first occurrence only and hands the text back unchanged when there is none.
std::string Zamien(std::string s, const std::string& co, const std::string& na)
{
    const auto poz = s.find(co);
    if (poz != std::string::npos) s.replace(poz, co.size(), na);
    return s;
}

// The text must be a valid amount, with a decimal comma as in "123,45": the result of parse is
// dereferenced without asking whether it holds a value.
Money Kwota(const char* t)
{
    return *Money::parse(t);
}

QString Q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

// Program and working folders of their own, and a fixed home for the defaults
// that live under it.
class UstawieniaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* h = std::getenv("HOME")) dom_ = h;
        // Paths under the home folder end up in the written defaults, so a real home would make
        // the comparison with the samples depend on the machine.
        setenv("HOME", "/home/ksiegowa", 1);
        poprzedniProgram_ = KatalogProgramu;
        poprzedniRoboczy_ = KatalogRoboczy;
        // The program folder carries a closing slash and the working folder does not; the tests
        // set both in that form.
        KatalogProgramu = Q(program_.sciezka()) + u'/';
        KatalogRoboczy = Q(roboczy_.sciezka());
        // The global outlives a test, so values left by the previous one have to go before the
        // next begins.
        Ustawienia = TUstawienia();
    }
    // The folder globals and HOME belong to the whole process, so later tests would otherwise see
    // this fixture's paths. A HOME that was not set at the start is removed again rather than left
    // empty.
    void TearDown() override
    {
        KatalogProgramu = poprzedniProgram_;
        KatalogRoboczy = poprzedniRoboczy_;
        if (dom_) setenv("HOME", dom_->c_str(), 1);
        else unsetenv("HOME");
    }

    // The start's four steps on the globals, collecting what they report.
    QList<UszkodzonyPlikUstawien> Start()
    {
        QList<UszkodzonyPlikUstawien> zgloszone;
        // The call returns the handler it replaces, which is kept so that it can be put back at
        // the end.
        const auto poprzednie =
            UstawZgloszenieUszkodzonychUstawien([&](const UszkodzonyPlikUstawien& u) { zgloszone << u; });
        // A second Start() in the same test must begin from the defaults, as a new process would.
        Ustawienia = TUstawienia();
        CzytajUstawienia();
        // Has to come before the workstation reading: it may restore the shared file and read it
        // again, and the workstation defaults must come from that final state.
        KopiaUstawien();
        CzytajUstawieniaLokalne();
        KopiaUstawienLokalnych();
        // The handler refers to the local list by reference, so it must be gone before this
        // function returns.
        UstawZgloszenieUszkodzonychUstawien(poprzednie);
        return zgloszone;
    }

    // The four paths under test: each settings file lies beside its backup, gifnoc in the program
    // folder and gifnoclok in the working folder.
    fs::path Wspolny() const { return program_ / "CONFIG.INI"; }
    fs::path Gifnoc() const { return program_ / "gifnoc"; }
    fs::path Lokalny() const { return roboczy_ / "CONFIG.INI"; }
    fs::path Gifnoclok() const { return roboczy_ / "gifnoclok"; }

    TymczasowyKatalog program_, roboczy_;

private:
    // Empty means HOME was not set at all, which is different from a HOME set to an empty text.
    std::optional<std::string> dom_;
    QString poprzedniProgram_, poprzedniRoboczy_;
};

// The first run: no files, the defaults written in the order of the tables.
TEST_F(UstawieniaTest, AFreshSharedFileHoldsEveryKeyInOrder)
{
    CzytajUstawienia();
    // Runs while there is neither a file nor a backup, so it has nothing to copy or restore; that
    // is why gifnoc is still absent after the save below.
    KopiaUstawien();
    Ustawienia.JPK.DataUrodzenia = QDate(1980, 6, 15);  // today otherwise
    ZapiszUstawienia();
    EXPECT_EQ(Bajty(Wspolny()), Wzorzec("wspolny_nowy.ini"));
    EXPECT_FALSE(fs::exists(Gifnoc()));
}

// The same first run for the workstation file. The shared settings are read first, though that
// file is missing too, because the payment defaults of the workstation come from them.
TEST_F(UstawieniaTest, AFreshWorkstationFileHoldsEveryKeyInOrder)
{
    CzytajUstawienia();
    CzytajUstawieniaLokalne();
    KopiaUstawienLokalnych();
    ZapiszUstawieniaLokalne();
    EXPECT_EQ(Bajty(Lokalny()), Wzorzec("lokalny_nowy.ini"));
    EXPECT_FALSE(fs::exists(Gifnoclok()));
}

// Every shared key with a value of its own: read, written to a new file, read again.
TEST_F(UstawieniaTest, EverySharedKeySurvivesARoundTrip)
{
    const std::string wzor = Wzorzec("wspolny_niedomyslny.ini");
    Zapisz(Wspolny(), wzor);
    TUstawienia u;
    CzytajUstawienia(u, Q(Wspolny()));

    EXPECT_EQ(u.Wspolne.SytemNumeracji, u"FV/NN/MM/RRRR"_s);
    EXPECT_EQ(u.Wspolne.Termin, 14);
    EXPECT_EQ(u.Wspolne.Platnosc, u"przelewem"_s);
    // The sample stores 41; reading an existing file counts one start, which gives 42.
    EXPECT_EQ(u.Wspolne.LicznikUruchomien, 42);
    EXPECT_EQ(u.Wspolne.ZaokrObliczen, 1);
    EXPECT_EQ(u.ZaokrObliczenNetto, 1);
    EXPECT_FALSE(u.Wspolne.OdBrutto);
    EXPECT_EQ(u.Wspolne.OpisSyntetycznej, u"Dostawa towarów"_s);
    EXPECT_EQ(u.Wspolne.AdresUslugiGUS, u"http://127.0.0.1:8080/uslugi/regon.svc"_s);
    EXPECT_EQ(u.Wspolne.AdresKursowNBP, u"http://127.0.0.1:8080/nbp"_s);
    EXPECT_EQ(u.Wspolne.AdresKomunikatow, u"http://127.0.0.1:8080/komunikaty.xml"_s);
    EXPECT_EQ(u.Wspolne.AdresAktualizacjiJPK, u"http://127.0.0.1:8080/konwertery/"_s);
    EXPECT_EQ(u.Wspolne.KluczPodpisuJPK, u"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"_s);
    // A real leap day, so it must be kept; an impossible date is replaced by today's, as a later
    // test shows.
    EXPECT_EQ(u.JPK.DataUrodzenia, QDate(1972, 2, 29));
    EXPECT_EQ(u.JPK.Nazwisko, u"Żółkiewska"_s);
    EXPECT_EQ(u.JPK.CelZlozenia, 2);
    EXPECT_EQ(u.JPK.jpk_GTU, u"1000000000010000000000000001"_s);
    EXPECT_TRUE(u.Kontrolki.JPK.jpk_VAT_RR);
    EXPECT_TRUE(u.Kontrolki.JPK.jpk_FP);
    EXPECT_EQ(u.DefJPKFA.defjpk_P_21B, u"ul. Długa 1"_s);
    EXPECT_EQ(u.DefJPKFA.defjpkRodzajRidoziz, u"ZAL"_s);

    const fs::path nowy = program_ / "nowy.ini";
    ZapiszUstawienia(u, Q(nowy));
    // The new file had no content to merge with, so its bytes show the full set and order of keys.
    // Only the counter may differ from the sample: 41 was read as 42 and saved as 42.
    EXPECT_EQ(Bajty(nowy), Zamien(wzor, "LicznikUruchomien=41", "LicznikUruchomien=42"));

    TUstawienia znow;
    CzytajUstawienia(znow, Q(nowy));
    // Reading the new file counted one more start, 42 to 43; taking it back lets the whole struct
    // be compared.
    --znow.Wspolne.LicznikUruchomien;
    EXPECT_TRUE(znow.Wspolne == u.Wspolne);
    EXPECT_TRUE(znow.JPK == u.JPK);
    EXPECT_TRUE(znow.DefJPKFA == u.DefJPKFA);
    EXPECT_TRUE(znow.Kontrolki.JPK == u.Kontrolki.JPK);
}

TEST_F(UstawieniaTest, EveryWorkstationKeySurvivesARoundTrip)
{
    const std::string wzor = Wzorzec("lokalny_niedomyslny.ini");
    Zapisz(Lokalny(), wzor);
    TUstawienia u;
    // There is no shared file here, so this only sets the defaults the workstation reading builds
    // on.
    CzytajUstawienia(u, Q(Wspolny()));
    CzytajUstawieniaLokalne(u, Q(Lokalny()));

    EXPECT_EQ(u.Lokalne.Druvane, u"/srv/velmora/Druvane"_s);
    EXPECT_EQ(u.Lokalne.IloscKopii, 2);
    EXPECT_EQ(u.Lokalne.Drwsp, u"TFLSFU"_s);  // the stored form, as it is
    EXPECT_EQ(u.Lokalne.NumerDrukPDF, 4);
    EXPECT_EQ(u.Lokalne.WysokoscDolnegoPaska, 64);
    EXPECT_EQ(u.Kontrolki.Lokalne.Waluta, u"EUR"_s);
    EXPECT_TRUE(u.Kontrolki.Lokalne.SplitPayment);
    EXPECT_EQ(u.Sprzedawca.NIPSprzedawcy, u"725-000-00-00"_s);
    EXPECT_EQ(u.Sprzedawca.MiejsceWystawienia, u"Łódź"_s);
    EXPECT_EQ(u.Sprzedawca.OsobaUpowazniona, u"Jan Kowalski"_s);
    EXPECT_EQ(u.Kontrolki.Nabywca.OsobaUpowazniona, u"Piotr Zieliński"_s);
    EXPECT_EQ(u.Kontrolki.Nabywca.Platnosc, u"kartą kredytową"_s);
    EXPECT_EQ(u.Kontrolki.Nabywca.Dni, 21);
    EXPECT_EQ(u.Kontrolki.Nabywca.Zaplacono, Kwota("123,45"));
    EXPECT_DOUBLE_EQ(u.Nabywca.Upust, 12.5);
    EXPECT_EQ(u.Nabywca.NettoDokumentuKorygowanego, Kwota("-2500,75"));
    EXPECT_EQ(u.Nabywca.VATDokumentuKorygowanego, Kwota("-575,17"));
    EXPECT_EQ(u.Nabywca.KluczDokumentuKorygowanego, 305090703);
    EXPECT_TRUE(u.Kontrolki.JPKFA.DTUPTK);
    EXPECT_EQ(u.JPKFA.P_22A, QDate(2024, 4, 15));
    EXPECT_EQ(u.JPKFA.ZALZaplata, Kwota("1230,5"));
    // Four decimal places have to survive, so this amount is not cut to whole grosze, unlike
    // Zaplacono, which is stored in them.
    EXPECT_EQ(u.JPKFA.ZALPodatek, Kwota("282,0151"));

    const fs::path nowy = roboczy_ / "nowy.ini";
    ZapiszUstawieniaLokalne(u, Q(nowy));
    // The workstation file holds no start counter, so nothing has to be replaced in the sample
    // first.
    EXPECT_EQ(Bajty(nowy), wzor);

    TUstawienia znow;
    CzytajUstawienia(znow, Q(Wspolny()));
    CzytajUstawieniaLokalne(znow, Q(nowy));
    // The whole struct can be compared without correcting the counter: with no shared file it
    // stays 0 in both readings.
    EXPECT_TRUE(znow == u);
}

// Whether the file exists decides the defaults. Without a file OdBrutto is false and no start is
// counted; with one, even an empty one, a missing OdBrutto reads as true and the counter is the
// stored number plus one. Text that is no number counts as 0, so "dużo" gives 1.
TEST_F(UstawieniaTest, OdBruttoAndTheStartCounterDependOnTheFileBeingThere)
{
    struct Przypadek { const char* opis; std::optional<std::string> plik; bool odBrutto; int licznik; };
    const Przypadek przypadki[] = {
        {"no file", std::nullopt, false, 0},
        {"file without the keys", "[Ustawienia]\r\nTermin=3\r\n", true, 1},
        {"OdBrutto=0", "[Ustawienia]\r\nOdBrutto=0\r\n", false, 1},
        {"non-numeric counter", "[Ustawienia]\r\nLicznikUruchomien=dużo\r\n", true, 1},
        {"empty file", "", true, 1},
    };
    for (const auto& p : przypadki) {
        // The row without a file writes nothing, so a file left by another row must be gone first.
        // Removing a file that is not there is no error.
        fs::remove(Wspolny());
        if (p.plik) Zapisz(Wspolny(), *p.plik);
        TUstawienia u;
        CzytajUstawienia(u, Q(Wspolny()));
        EXPECT_EQ(u.Wspolne.OdBrutto, p.odBrutto) << p.opis;
        EXPECT_EQ(u.Wspolne.LicznikUruchomien, p.licznik) << p.opis;
    }
}

// 99 stored: the next start holds 100 (the maintenance is offered); declined,
// the count goes on; the maintenance writes 0.
TEST_F(UstawieniaTest, TheStartCounterCountsEveryStartUntilTheMaintenance)
{
    Zapisz(Wspolny(), "[Ustawienia]\r\nLicznikUruchomien=99\r\n");
    // Each call reads into a new struct and leaves the file alone: the count moves on in memory
    // and reaches the file only with a save.
    const auto start = [&] {
        TUstawienia u;
        CzytajUstawienia(u, Q(Wspolny()));
        return u;
    };
    TUstawienia u = start();
    EXPECT_EQ(u.Wspolne.LicznikUruchomien, 100);
    ZapiszUstawienia(u, Q(Wspolny()));
    u = start();
    EXPECT_EQ(u.Wspolne.LicznikUruchomien, 101);
    ZapiszUstawienia(u, Q(Wspolny()));
    // The file holds 101, the value in the struct at the save; saving itself does not count. The
    // next start therefore gives 102, which the maintenance replaces with 0.
    EXPECT_EQ(PlikIni::Wczytaj(Wspolny()).Wartosc(u"Ustawienia"_s, u"LicznikUruchomien"_s), u"101"_s);
    u = start();
    u.Wspolne.LicznikUruchomien = 0;
    ZapiszUstawienia(u, Q(Wspolny()));
    EXPECT_EQ(start().Wspolne.LicznikUruchomien, 1);
}

// Values that can be read but not used are replaced: rounding 0 becomes 2, a name of spaces
// becomes "Faktura", and 31 February becomes today's date. A P_22A that is not in the file gets 1
// January 1900. The number of copies is held between 0 and 8, so -1 gives 0 and 300 gives 8.
TEST_F(UstawieniaTest, ValuesTheReadingCorrects)
{
    Zapisz(Wspolny(), "[Ustawienia]\r\nZaokrObliczen=0\r\nNazwaRidoziz=  \r\n[JPK]\r\nDataUrodzenia=31.02.1970\r\n");
    Zapisz(Lokalny(), "[Ustawienia]\r\nIloscKopii=-1\r\n");
    CzytajUstawienia();
    CzytajUstawieniaLokalne();
    EXPECT_EQ(Ustawienia.Wspolne.ZaokrObliczen, 2);
    EXPECT_EQ(Ustawienia.ZaokrObliczenNetto, 2);
    EXPECT_EQ(Ustawienia.Wspolne.NazwaRidoziz, u"Faktura"_s);
    EXPECT_EQ(Ustawienia.JPK.DataUrodzenia, QDate::currentDate());
    EXPECT_EQ(Ustawienia.JPKFA.P_22A, QDate(1900, 1, 1));
    // a stored -1 must not print 255 copies
    EXPECT_EQ(Ustawienia.Lokalne.IloscKopii, 0);
    Zapisz(Lokalny(), "[Ustawienia]\r\nIloscKopii=300\r\n");
    CzytajUstawieniaLokalne();
    EXPECT_EQ(Ustawienia.Lokalne.IloscKopii, 8);
}

// The file keeps whole numbers: the discount in tenths, so 125 is 12.5, and the money in grosze,
// so 12345 is 123,45.
TEST_F(UstawieniaTest, DiscountAndMoneyKeysAreConvertedBothWays)
{
    Zapisz(Lokalny(), "[Nabywca]\r\nUpust=125\r\nZaplacono=12345\r\n");
    CzytajUstawienia();
    CzytajUstawieniaLokalne();
    EXPECT_DOUBLE_EQ(Ustawienia.Nabywca.Upust, 12.5);
    EXPECT_EQ(Ustawienia.Kontrolki.Nabywca.Zaplacono, Kwota("123,45"));

    // Each row gives the values set, the texts expected in the file and the values read back.
    // Finer digits are lost on the way: 3.33 is stored as 33 and returns as 3.3, and 0,005 is half
    // a grosz, stored as 1 and returned as 0,01. In the last row 30000000 zł makes 3000000000
    // grosze, more than the 2147483647 a signed 32-bit number holds.
    struct Przypadek { double upust; const char* zaplacono; const char* upustWPliku; const char* zaplaconoWPliku;
                       double upustZnow; const char* zaplaconoZnow; };
    const Przypadek przypadki[] = {
        {3.33, "0,005", "33", "1", 3.3, "0,01"},
        {12.5, "-19,99", "125", "-1999", 12.5, "-19,99"},
        // beyond the 32-bit grosze of the old files
        {0, "30000000", "0", "3000000000", 0, "30000000"},
    };
    for (const auto& p : przypadki) {
        Ustawienia.Nabywca.Upust = p.upust;
        Ustawienia.Kontrolki.Nabywca.Zaplacono = Kwota(p.zaplacono);
        ZapiszUstawieniaLokalne();
        const PlikIni ini = PlikIni::Wczytaj(Lokalny());
        EXPECT_EQ(ini.Wartosc(u"Nabywca"_s, u"Upust"_s), QString::fromUtf8(p.upustWPliku));
        EXPECT_EQ(ini.Wartosc(u"Nabywca"_s, u"Zaplacono"_s), QString::fromUtf8(p.zaplaconoWPliku));
        CzytajUstawieniaLokalne();
        EXPECT_DOUBLE_EQ(Ustawienia.Nabywca.Upust, p.upustZnow);
        EXPECT_EQ(Ustawienia.Kontrolki.Nabywca.Zaplacono, Kwota(p.zaplaconoZnow));
    }
}

TEST_F(UstawieniaTest, WorkstationDefaultsComeFromTheSharedFile)
{
    Zapisz(Wspolny(), "[Ustawienia]\r\nPlikLogo=/srv/logo.bmp\r\nPlatnosc=przelewem\r\nTermin=14\r\n");
    CzytajUstawienia();

    // no workstation file: the logo stays empty, the payment defaults still follow
    CzytajUstawieniaLokalne();
    EXPECT_EQ(Ustawienia.Lokalne.PlikLogo, QString());
    EXPECT_EQ(Ustawienia.Kontrolki.Nabywca.Platnosc, u"przelewem"_s);
    EXPECT_EQ(Ustawienia.Kontrolki.Nabywca.Dni, 14);

    // The file now exists but has no PlikLogo key, and only then is the shared logo taken over.
    // Platnosc and Dni follow the shared file in both cases.
    Zapisz(Lokalny(), "[Sprzedawca]\r\nNazwaSprzedawcy1=Firma\r\n");
    CzytajUstawieniaLokalne();
    EXPECT_EQ(Ustawienia.Lokalne.PlikLogo, u"/srv/logo.bmp"_s);
    EXPECT_EQ(Ustawienia.Kontrolki.Nabywca.Platnosc, u"przelewem"_s);
    EXPECT_EQ(Ustawienia.Kontrolki.Nabywca.Dni, 14);
}

// Both keys are read from the shared file, but a save leaves them as they are there.
TEST_F(UstawieniaTest, PlikLogoAndZapiszDopisekAreNeverWrittenToTheSharedFile)
{
    Zapisz(Wspolny(), "[Ustawienia]\r\nPlikLogo=/srv/logo.bmp\r\nZapiszDopisek=0\r\n");
    CzytajUstawienia();
    EXPECT_FALSE(Ustawienia.Wspolne.ZapiszDopisek);
    // Both values are changed in memory, so a save that wrote them would show in the file.
    Ustawienia.Wspolne.ZapiszDopisek = true;
    Ustawienia.Wspolne.PlikLogo = u"/inny.bmp"_s;
    ZapiszUstawienia();
    const PlikIni ini = PlikIni::Wczytaj(Wspolny());
    EXPECT_EQ(ini.Wartosc(u"Ustawienia"_s, u"PlikLogo"_s), u"/srv/logo.bmp"_s);
    EXPECT_EQ(ini.Wartosc(u"Ustawienia"_s, u"ZapiszDopisek"_s), u"0"_s);
}

// Keys of other versions and sections of other windows stay, a key is found
// whatever its case and is not written twice.
TEST_F(UstawieniaTest, ForeignKeysAndSectionsSurviveAndKeysMatchAnyCase)
{
    // The section and key names differ in case from those the program writes, and each file holds
    // a section of another window.
    Zapisz(Wspolny(), "[ustawienia]\r\ntermin=9\r\nZKolejnejWersji=tak\r\n[Poczekalnia]\r\nLeft=10\r\n");
    Zapisz(Lokalny(), "[NABYWCA]\r\nnazwanabywcy1=Hurtownia\r\n[Inne]\r\nx=1\r\n");
    CzytajUstawienia();
    CzytajUstawieniaLokalne();
    EXPECT_EQ(Ustawienia.Wspolne.Termin, 9);
    EXPECT_EQ(Ustawienia.Kontrolki.Nabywca.NazwaNabywcy1, u"Hurtownia"_s);
    Ustawienia.Wspolne.Termin = 10;
    ZapiszUstawieniaLokalne();
    ZapiszUstawienia();

    const std::string w = Bajty(Wspolny());
    // rfind with position 0 asks whether the text begins this way. The known key is changed in its
    // place and keeps its spelling, the foreign key stays behind it, and the keys not yet present
    // follow from SytemNumeracji on.
    EXPECT_EQ(w.rfind("[ustawienia]\r\ntermin=10\r\nZKolejnejWersji=tak\r\nSytemNumeracji=", 0), 0u) << w;
    // Added keys stay inside their own section, before [Poczekalnia], while a whole new section
    // such as [JPK] goes after the existing ones.
    EXPECT_NE(w.find("KopiujRidozizNaOstatniDzienMiesiaca=0\r\n[Poczekalnia]\r\nLeft=10\r\n[JPK]\r\n"),
              std::string::npos) << w;
    // The search is case-sensitive, so a hit would mean that a second key had been written beside
    // "termin".
    EXPECT_EQ(w.find("Termin="), std::string::npos);
    const std::string l = Bajty(Lokalny());
    EXPECT_EQ(l.rfind("[NABYWCA]\r\nnazwanabywcy1=Hurtownia\r\nNazwaNabywcy2=\r\n", 0), 0u) << l;
    EXPECT_NE(l.find("[Inne]\r\nx=1\r\n"), std::string::npos);
    EXPECT_EQ(l.find("NazwaNabywcy1="), std::string::npos);
}

// Two workstations read the shared file, each changes another key and closes:
// the second to close keeps the first one's change.
TEST_F(UstawieniaTest, TheLastWorkstationToCloseKeepsTheOthersChanges)
{
    Zapisz(Wspolny(), Wzorzec("wspolny_nowy.ini"));
    TUstawienia a, b;
    CzytajUstawienia(a, Q(Wspolny()));
    CzytajUstawienia(b, Q(Wspolny()));
    a.Wspolne.NumerProFormy = u"7"_s;
    a.Kontrolki.JPK.jpk_FP = true;
    b.Wspolne.Termin = 30;
    ZapiszUstawienia(a, Q(Wspolny()));
    // In memory b still has the old NumerProFormy and jpk_FP; its save must not put them back over
    // what a has just written.
    ZapiszUstawienia(b, Q(Wspolny()));

    TUstawienia c;
    CzytajUstawienia(c, Q(Wspolny()));
    EXPECT_EQ(c.Wspolne.NumerProFormy, u"7"_s);
    EXPECT_TRUE(c.Kontrolki.JPK.jpk_FP);
    EXPECT_EQ(c.Wspolne.Termin, 30);
    // both starts counted from the same stored 0
    EXPECT_EQ(c.Wspolne.LicznikUruchomien, 2);
}

// The same with two processes closing at once.
TEST_F(UstawieniaTest, TwoProcessesClosingAtOnceKeepBothChanges)
{
    Zapisz(Wspolny(), Wzorzec("wspolny_nowy.ini"));
    // Two pipes keep the processes in step: over przeczytane each child reports one byte once it
    // has read the settings, and zamknij holds both back until the parent closes it.
    int przeczytane[2], zamknij[2];
    ASSERT_EQ(pipe(przeczytane), 0);
    ASSERT_EQ(pipe(zamknij), 0);
    pid_t dzieci[2];
    for (int d = 0; d < 2; ++d) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(przeczytane[0]);
            // A child must give up its own copy of the write end; as long as any process keeps one
            // open, the read below never sees the end of the pipe.
            close(zamknij[1]);
            int wynik = 0;
            try {
                CzytajUstawienia();
                char c = 'x';
                // The exit codes tell the failures apart: 2 for an exception, 3 for a report that
                // could not be sent, 4 for a wait that ended with something other than the end of
                // the pipe.
                if (write(przeczytane[1], &c, 1) != 1) _exit(3);
                // wait until both have read
                if (read(zamknij[0], &c, 1) != 0) _exit(4);
                // Each child changes a key the other leaves alone, so both changes must be in the
                // file afterwards, whichever saves last.
                if (d == 0) Ustawienia.Wspolne.Platnosc = u"przelewem"_s;
                else Ustawienia.Wspolne.DodatkowaPlatnosc = u"barter"_s;
                ZapiszUstawienia();
            } catch (...) {
                wynik = 2;
            }
            // Ends the child at once, without destructors or exit handlers, so the copied fixture
            // and test runner do nothing more in it. The catch above serves the same end: no
            // exception may carry the child back into the test runner.
            _exit(wynik);
        }
        dzieci[d] = pid;
    }
    // The parent keeps no write end of its own, so its reads can reach the end of the pipe once
    // the children's ends are closed.
    close(przeczytane[1]);
    close(zamknij[0]);
    char c[2];
    // One byte comes from each child, in either order, so two bytes mean that both have read the
    // file before anyone saves.
    ASSERT_EQ(read(przeczytane[0], c, 1), 1);
    ASSERT_EQ(read(przeczytane[0], c + 1, 1), 1);
    // This is the last open write end; closing it releases both waiting reads together.
    close(zamknij[1]);  // both go on
    for (pid_t pid : dzieci) {
        int stan = 0;
        ASSERT_EQ(waitpid(pid, &stan, 0), pid);
        EXPECT_TRUE(WIFEXITED(stan) && WEXITSTATUS(stan) == 0);
    }
    close(przeczytane[0]);
    CzytajUstawienia();
    EXPECT_EQ(Ustawienia.Wspolne.Platnosc, u"przelewem"_s);
    EXPECT_EQ(Ustawienia.Wspolne.DodatkowaPlatnosc, u"barter"_s);
}

// A file counts as sound here when its marker key is filled: SytemNumeracji in the shared file,
// NazwaSprzedawcy1 in the workstation one. The older backup is then replaced by an exact copy.
TEST_F(UstawieniaTest, ASoundFileIsCopiedOverItsBackup)
{
    Zapisz(Wspolny(), "[Ustawienia]\r\nSytemNumeracji=FV/NN\r\nTermin=5\r\n");
    Zapisz(Gifnoc(), "[Ustawienia]\r\nSytemNumeracji=stary\r\n");
    Zapisz(Lokalny(), "[Sprzedawca]\r\nNazwaSprzedawcy1=Firma\r\n");
    CzytajUstawienia();
    KopiaUstawien();
    CzytajUstawieniaLokalne();
    KopiaUstawienLokalnych();
    EXPECT_EQ(Bajty(Gifnoc()), Bajty(Wspolny()));
    EXPECT_EQ(Bajty(Gifnoclok()), Bajty(Lokalny()));
}

// A missing or emptied file is restored from the backup and read again; the
// defaults it would read as never replace a good backup.
TEST_F(UstawieniaTest, AMissingOrEmptiedFileIsRestoredFromTheBackup)
{
    const std::string kopia = "[Ustawienia]\r\nSytemNumeracji=FV/NN/RRRR\r\nTermin=21\r\nLicznikUruchomien=7\r\n";
    struct Przypadek { const char* opis; std::optional<std::string> plik; };
    const Przypadek przypadki[] = {
        {"missing file", std::nullopt},
        {"emptied key", "[Ustawienia]\r\nSytemNumeracji=\r\nTermin=3\r\n"},
        {"blank key", "[Ustawienia]\r\nSytemNumeracji=   \r\n"},
        {"empty file", ""},
    };
    for (const auto& p : przypadki) {
        fs::remove(Wspolny());
        if (p.plik) Zapisz(Wspolny(), *p.plik);
        Zapisz(Gifnoc(), kopia);
        CzytajUstawienia();
        KopiaUstawien();
        // Reading the restored file again writes nothing, so both files still match the backup
        // text, with the counter at 7.
        EXPECT_EQ(Bajty(Wspolny()), kopia) << p.opis;
        EXPECT_EQ(Bajty(Gifnoc()), kopia) << p.opis;
        EXPECT_EQ(Ustawienia.Wspolne.Termin, 21) << p.opis;
        // The 7 of the backup plus the start counted when the restored file is read. What the
        // first reading counted is dropped with the rest of it.
        EXPECT_EQ(Ustawienia.Wspolne.LicznikUruchomien, 8) << p.opis;
    }

    const std::string kopiaLok = "[Sprzedawca]\r\nNazwaSprzedawcy1=Firma\r\n[Nabywca]\r\nDni=9\r\n";
    // The workstation file follows the same rule with its own marker, the first line of the
    // seller's name.
    Zapisz(Lokalny(), "[Sprzedawca]\r\nNazwaSprzedawcy1=\r\n");
    Zapisz(Gifnoclok(), kopiaLok);
    CzytajUstawieniaLokalne();
    KopiaUstawienLokalnych();
    EXPECT_EQ(Bajty(Lokalny()), kopiaLok);
    EXPECT_EQ(Ustawienia.Sprzedawca.NazwaSprzedawcy1, u"Firma"_s);
    EXPECT_EQ(Ustawienia.Kontrolki.Nabywca.Dni, 9);
}

TEST_F(UstawieniaTest, WithoutABackupAMarkerlessFileIsLeftAlone)
{
    CzytajUstawienia();
    KopiaUstawien();
    EXPECT_FALSE(fs::exists(Wspolny()));
    EXPECT_FALSE(fs::exists(Gifnoc()));

    // The marker is blank and there is no backup to turn to, so the file is neither changed nor
    // copied, and its other values, such as Termin 3, still apply.
    const std::string plik = "[Ustawienia]\r\nSytemNumeracji=\r\nTermin=3\r\n";
    Zapisz(Wspolny(), plik);
    CzytajUstawienia();
    KopiaUstawien();
    EXPECT_EQ(Bajty(Wspolny()), plik);
    EXPECT_FALSE(fs::exists(Gifnoc()));
    EXPECT_EQ(Ustawienia.Wspolne.Termin, 3);
}

// A file that cannot be read as settings and has no backup: kept aside byte for
// byte under a new name, reported once, read as missing (a first run), and at
// the close a new file is written in its place; a second damaged file never
// replaces the first kept copy. An emptied file is a first run, nothing kept.
TEST_F(UstawieniaTest, ADamagedFileIsKeptAsideWholeAndTheStartIsAFirstRun)
{
    const std::string sprzedawca = "[Ustawienia]\r\nIloscKopii=3\r\n[Sprzedawca]\r\nNazwaSprzedawcy1=Firma \xAFuraw\r\n";
    // Without a value in powod the file does not count as damaged and no report is expected.
    struct Przypadek { const char* opis; std::string bajty; std::optional<QString> powod; };
    // The garbage holds a filled NazwaSprzedawcy1, yet a line before the first section makes the
    // whole file damaged. The binary case passes its length, 11, because a string built from the
    // bare literal would stop at the first zero byte.
    const Przypadek przypadki[] = {
        {"garbage", "Lista zakup\xF3w:\r\nmleko, chleb\r\nNazwaSprzedawcy1=Firma\r\n", u"wiersz 1 przed pierwszą sekcją"_s},
        {"binary", std::string("\x03\x7C\x05\x1F\x02\0\0\0\xC1\0\xE5", 11), u"znaki binarne w wierszu 1"_s},
        {"zeroed blocks", sprzedawca + std::string(4096, '\0'), u"znaki binarne w wierszu 5"_s},
        {"truncated", sprzedawca + "[Naby", u"niedomknięty nagłówek sekcji w wierszu 5"_s},
        {"empty", "", std::nullopt},
    };
    for (const bool wspolny : {false, true}) {
        const fs::path plik = wspolny ? Wspolny() : Lokalny();
        const fs::path odlozony = fs::path(plik).concat(".uszkodzony");
        const fs::path drugi = fs::path(plik).concat(".uszkodzony2");
        for (const auto& p : przypadki) {
            const std::string opis = std::string(p.opis) + (wspolny ? " (shared)" : " (workstation)");
            // Each case needs empty folders: kept copies would shift the new names, and a backup
            // made by an earlier case could be restored in this one.
            for (const fs::path& k : {program_.sciezka(), roboczy_.sciezka()})
                for (const auto& e : fs::directory_iterator(k)) fs::remove(e.path());
            Zapisz(plik, p.bajty);
            const auto zgloszone = Start();
            if (!p.powod) {
                EXPECT_TRUE(zgloszone.isEmpty()) << opis;
                EXPECT_EQ(Bajty(plik), p.bajty) << opis;
                EXPECT_FALSE(fs::exists(odlozony)) << opis;
                EXPECT_TRUE(Ustawienia.Sprzedawca.NazwaSprzedawcy1.isEmpty()) << opis;
                continue;
            }
            // One report, although the start both reads the file and runs its backup step. It is
            // an ASSERT because the next line takes the first element.
            ASSERT_EQ(zgloszone.size(), 1) << opis;
            const UszkodzonyPlikUstawien& u = zgloszone[0];
            EXPECT_EQ(u.wspolny, wspolny) << opis;
            EXPECT_EQ(u.plik, Q(plik)) << opis;
            EXPECT_EQ(u.odlozony, Q(odlozony)) << opis;
            EXPECT_EQ(u.powod, *p.powod) << opis;
            // An empty bladPrzeniesienia means that the move worked, an empty kopia that no backup
            // was used.
            EXPECT_TRUE(u.bladPrzeniesienia.isEmpty()) << opis;
            EXPECT_TRUE(u.kopia.isEmpty()) << opis;
            EXPECT_FALSE(fs::exists(plik)) << opis;
            EXPECT_EQ(Bajty(odlozony), p.bajty) << opis;
            // read as missing
            EXPECT_TRUE(Ustawienia.Sprzedawca.NazwaSprzedawcy1.isEmpty()) << opis;
            // The default 1, not the 3 some of these files hold: nothing is taken from a damaged
            // file, not even its readable lines.
            EXPECT_EQ(Ustawienia.Lokalne.IloscKopii, 1) << opis;
            EXPECT_EQ(Ustawienia.Wspolne.LicznikUruchomien, 0) << opis;
            EXPECT_FALSE(Ustawienia.Wspolne.OdBrutto) << opis;

            // the close writes a file of settings only
            Ustawienia.Sprzedawca.NazwaSprzedawcy1 = u"Nowa"_s;
            // Both files are saved because either of them may be the one under test in this pass.
            ZapiszUstawieniaLokalne();
            ZapiszUstawienia();
            EXPECT_FALSE(PlikIni::Wczytaj(plik).Uszkodzenie()) << opis;
            EXPECT_EQ(Bajty(plik).rfind("[Ustawienia]\r\n", 0), 0u) << opis;
            EXPECT_EQ(Bajty(odlozony), p.bajty) << opis;

            // The added letter leaves the file damaged but makes it differ from the first one, so
            // the two kept copies can be told apart.
            Zapisz(plik, p.bajty + "x");
            ASSERT_EQ(Start().size(), 1) << opis;
            EXPECT_EQ(Bajty(odlozony), p.bajty) << opis;
            EXPECT_EQ(Bajty(drugi), p.bajty + "x") << opis;
        }
    }
}

// A sound backup is restored in place of a damaged file, which is kept aside
// and never copied over the backup, although it still holds the marker.
TEST_F(UstawieniaTest, ADamagedFileWithASoundBackupIsRestoredFromIt)
{
    // The marker is filled, so a check of the marker alone would take this file for sound and copy
    // it over the backup; the zero bytes are what makes it damaged.
    const std::string uszkodzony = "[Sprzedawca]\r\nNazwaSprzedawcy1=Stara\r\n" + std::string(100, '\0');
    const std::string kopia = "[Sprzedawca]\r\nNazwaSprzedawcy1=Firma\r\n";
    Zapisz(Lokalny(), uszkodzony);
    Zapisz(Gifnoclok(), kopia);
    const auto zgloszone = Start();
    ASSERT_EQ(zgloszone.size(), 1);
    // The report names the backup the settings were restored from.
    EXPECT_EQ(zgloszone[0].kopia, Q(Gifnoclok()));
    EXPECT_EQ(Ustawienia.Sprzedawca.NazwaSprzedawcy1, u"Firma"_s);
    EXPECT_EQ(Bajty(Lokalny()), kopia);
    EXPECT_EQ(Bajty(Gifnoclok()), kopia);
    EXPECT_EQ(Bajty(fs::path(Lokalny()).concat(".uszkodzony")), uszkodzony);
}

// A damaged backup is no backup: it is not copied over a missing file.
TEST_F(UstawieniaTest, ADamagedBackupIsNeverRestored)
{
    // A key stands before the first section, which makes the backup damaged although
    // SytemNumeracji is filled.
    const std::string kopia = "SytemNumeracji=FV/NN\r\n[Ustawienia]\r\n";
    Zapisz(Gifnoc(), kopia);
    // A missing settings file is a first run and not damage, and the damaged backup is not
    // reported either.
    EXPECT_TRUE(Start().isEmpty());
    EXPECT_FALSE(fs::exists(Wspolny()));
    EXPECT_EQ(Bajty(Gifnoc()), kopia);
    // The default numbering, not the FV/NN of the backup.
    EXPECT_EQ(Ustawienia.Wspolne.SytemNumeracji, u"NN/RRRR"_s);
}

// Where it cannot be moved aside, a damaged file is reported, left exactly as it
// is, read as missing, and the close writes nothing into it.
TEST_F(UstawieniaTest, ADamagedFileThatCannotBeMovedIsLeftAlone)
{
    const std::string uszkodzony = "[Sprzedawca]\r\nNazwaSprzedawcy1=Firma\r\n[Naby";
    Zapisz(Lokalny(), uszkodzony);
    // The backup is sound, yet it must not be used: restoring it would overwrite the only copy of
    // the damaged file.
    Zapisz(Gifnoclok(), "[Sprzedawca]\r\nNazwaSprzedawcy1=Kopia\r\n");
    // Comes after the files are written, since from here on nothing in the folder can be moved or
    // created.
    ZablokowanyKatalog blokada(roboczy_.sciezka());
    if (!blokada.Zablokowany()) GTEST_SKIP() << "no way to make a folder read-only here";
    const auto zgloszone = Start();
    ASSERT_EQ(zgloszone.size(), 1);
    EXPECT_TRUE(zgloszone[0].odlozony.isEmpty());
    EXPECT_FALSE(zgloszone[0].bladPrzeniesienia.isEmpty());
    EXPECT_TRUE(Ustawienia.Sprzedawca.NazwaSprzedawcy1.isEmpty());
    // Callers of the save must expect this exception: refusing to write is what keeps the damaged
    // bytes in place.
    EXPECT_THROW(ZapiszUstawieniaLokalne(), std::runtime_error);
    EXPECT_EQ(Bajty(Lokalny()), uszkodzony);
    EXPECT_EQ(Bajty(Gifnoclok()), "[Sprzedawca]\r\nNazwaSprzedawcy1=Kopia\r\n");
}

// Widths lie in a section per table, under the column number as the key. The list passed in
// supplies both the number of columns and the widths kept where the file has nothing usable.
TEST_F(UstawieniaTest, ColumnWidths)
{
    const fs::path widok = roboczy_ / "widok.ini";
    QList<int> szerokosci{11, 22, 33, 44};
    CzytajSzerokosciKolumn(szerokosci, u"PozycjeColumnWidth"_s, Q(widok));
    EXPECT_EQ(szerokosci, (QList<int>{11, 22, 33, 44}));
    EXPECT_FALSE(fs::exists(widok));

    Zapisz(widok, "[RejestrColumnWidth]\r\n0=5\r\n[PozycjeColumnWidth]\r\n0=120\r\n1=0\r\n2=abc\r\n3=80\r\n4=99\r\n");
    CzytajSzerokosciKolumn(szerokosci, u"PozycjeColumnWidth"_s, Q(widok));
    // Column 1 keeps 22 because 0 is no usable width, and column 2 keeps 33 because "abc" is no
    // number. Key 4 lies beyond the four columns and is ignored, as is the other table's section.
    EXPECT_EQ(szerokosci, (QList<int>{120, 22, 33, 80}));

    // Three widths for a section of five keys: the 0 replaces a key already there, and keys 3 and
    // 4, beyond the list, stay.
    ZapiszSzerokosciKolumn({50, 0, 70}, u"PozycjeColumnWidth"_s, Q(widok));
    EXPECT_EQ(Bajty(widok),
              "[RejestrColumnWidth]\r\n0=5\r\n[PozycjeColumnWidth]\r\n0=50\r\n1=0\r\n2=70\r\n3=80\r\n4=99\r\n");

    const fs::path nowy = roboczy_ / "nowy_widok.ini";
    // In a new file the column of width 0 gets no key at all, so a later reading keeps the
    // caller's width for it.
    ZapiszSzerokosciKolumn({0, 64}, u"RejestrPozycjaColumnWidth"_s, Q(nowy));
    EXPECT_EQ(Bajty(nowy), "[RejestrPozycjaColumnWidth]\r\n1=64\r\n");
}

TEST_F(UstawieniaTest, Style)
{
    const QString katalog = Q(roboczy_.sciezka());
    // Without a Styl.txt the built-in name is returned.
    EXPECT_EQ(CzytajStyl(katalog), u"Iceberg Classico"_s);
    ZapiszStyl(u"Żółty"_s, katalog);
    // The name is stored in Windows-1250, one byte for each of Ż, ó and ł, and closed with CR LF.
    EXPECT_EQ(Bajty(roboczy_ / "Styl.txt"), "\xAF\xF3\xB3ty\r\n");
    EXPECT_EQ(CzytajStyl(katalog), u"Żółty"_s);
    // Only the first line is the name; the line end and whatever follows are left out.
    Zapisz(roboczy_ / "Styl.txt", "Windows\r\nreszta\r\n");
    EXPECT_EQ(CzytajStyl(katalog), u"Windows"_s);
}

}  // namespace
