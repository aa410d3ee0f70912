// The four JPK_V7 programs run from the build's program folder on inputs the
// test makes: the file xmllint accepts, sums worked out by hand, the result on
// standard error and in the exit status, and a kill during the write.
#include "Formularze.h"
#include "Procesy.h"
#include "TymczasowyKatalog.h"
#include "WejscieTestowe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tessavo::konwertery;
using namespace testy_konwerterow;

namespace {

const fs::path KatalogProgramow = TESSAVO_KATALOG_PROGRAMOW;

WierszTestowy wiersz(std::string nr, std::map<int, std::string> k, Data d)
{
    WierszTestowy w;
    w.nr = std::move(nr);
    w.k = std::move(k);
    w.wystawienie = w.sprzedaz = d;
    return w;
}

struct Scenariusz {
    const char* nazwa;
    std::function<void(WejscieTestowe&, int rok)> przygotuj;
    // element -> text expected (JPK_V7M only for P_ elements)
    std::map<std::string, std::string> oczekiwane;
    const char* zwr;  // JPK_V7M: the month's carry-over file
};

const std::vector<Scenariusz>& scenariusze()
{
    static const std::vector<Scenariusz> s = {
        {"pusty miesiąc", [](WejscieTestowe&, int) {},
         {{"LiczbaWierszySprzedazy", "0"}, {"PodatekNalezny", "0.00"}, {"PodatekNaliczony", "0.00"}, {"P_38", "0"}, {"P_51", "0"}},
         "0\r\n"},
        {"sprzedaż",
         [](WejscieTestowe& w, int rok) {
             w.sprzedaz = {wiersz("FV 1", {{19, "1234.565"}, {20, "283.9495"}}, Data(rok, 3, 2)),
                           wiersz("FV 2", {{17, "100.00"}, {18, "8.00"}, {10, "50.00"}}, Data(rok, 3, 3)),
                           wiersz("KOR 1", {{19, "-200.00"}, {20, "-46.00"}}, Data(rok, 3, 4))};
         },
         // 1234.57 + 100.00 + 50.00 - 200.00 net; 283.95 + 8.00 - 46.00 tax
         {{"LiczbaWierszySprzedazy", "3"}, {"PodatekNalezny", "245.95"}, {"P_10", "50"}, {"P_17", "100"}, {"P_18", "8"},
          {"P_19", "1035"}, {"P_20", "238"}, {"P_37", "1185"}, {"P_38", "246"}, {"P_51", "246"}},
         "0\r\n"},
        {"zakupy",
         [](WejscieTestowe& w, int rok) {
             w.sprzedaz = {wiersz("FV 1", {{19, "1000.00"}, {20, "230.00"}}, Data(rok, 3, 2))};
             w.zakupy = {wiersz("Z 1", {{42, "400.00"}, {43, "92.00"}}, Data(rok, 3, 5)),
                         wiersz("Z 2", {{40, "1000.00"}, {41, "230.00"}}, Data(rok, 3, 6)),
                         wiersz("Z 3", {{42, "10.10"}, {43, "2.32"}}, Data(rok, 3, 7))};
         },
         {{"LiczbaWierszyZakupow", "3"}, {"PodatekNaliczony", "324.32"}, {"P_40", "1000"}, {"P_41", "230"},
          {"P_42", "410"}, {"P_43", "94"}, {"P_48", "324"}, {"P_38", "230"}, {"P_51", "0"}, {"P_53", "94"}, {"P_62", "94"}},
         "94\r\n"},
        {"osoba fizyczna",
         [](WejscieTestowe& w, int rok) {
             w.ustawLinie(4, "0");
             w.ustawLinie(5, "30000");  // 1982-02-18
             w.sprzedaz = {wiersz("R 1", {{19, "10.00"}, {20, "2.30"}}, Data(rok, 3, 31))};
         },
         {{"ImiePierwsze", "Jan"}, {"Nazwisko", "Kowalski"}, {"DataUrodzenia", "1982-02-18"}, {"PodatekNalezny", "2.30"},
          {"P_51", "2"}},
         "0\r\n"},
        {"nadwyżka",
         [](WejscieTestowe& w, int rok) {
             w.sprzedaz = {wiersz("FV 1", {{19, "100.00"}, {20, "23.00"}}, Data(rok, 3, 1))};
             w.zakupy = {wiersz("Z 1", {{42, "5000.00"}, {43, "1150.00"}}, Data(rok, 3, 1))};
         },
         {{"P_39", "300"}, {"P_48", "1450"}, {"P_38", "23"}, {"P_51", "0"}, {"P_53", "1427"}, {"P_62", "1427"}},
         "1427\r\n"},
    };
    return s;
}

class ProgramyKonwerterow : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(ProgramyKonwerterow, ZapisujePlikPrzyjmowanyPrzezSchemat)
{
    const OpisFormularza& f = *FormularzProgramu(GetParam());
    const int rok = f.rokOd >= 2022 ? 2022 : 2021;
    for (const auto& s : scenariusze()) {
        SCOPED_TRACE(s.nazwa);
        TymczasowyKatalog k;
        const fs::path dane = k / "Dane";
        const fs::path xml = k / "JPK.xml";
        fs::create_directories(dane);
        // the month before holds 300 for the excess case
        if (std::string(s.nazwa) == "nadwyżka") std::ofstream(dane / "202102.zwr") << "300\r\n", std::ofstream(dane / "202202.zwr") << "300\r\n";
        WejscieTestowe w = WejscieTestowe::domyslne(xml);
        w.ustawLinie(22, std::to_string(rok));
        s.przygotuj(w, rok);
        w.zapisz(dane);

        const int kod = czekajNaProgram(uruchomProgram(KatalogProgramow / f.program, {dane.string(), "--zakoncz"}, k / "bledy.txt"));
        const std::string bledy = czytaj(k / "bledy.txt");
        ASSERT_EQ(kod, 0) << bledy;
        EXPECT_NE(bledy.find("Tworzenie pliku JPK VAT zakończone.\n"), std::string::npos) << bledy;
        EXPECT_EQ(bledySchematu(xml, f), "");
        const std::string x = czytaj(xml);
        EXPECT_NE(x.find("kodSystemowy=\"" + std::string(f.kodSystemowy) + "\""), std::string::npos);
        for (const auto& [el, tekst] : s.oczekiwane) {
            if (el.rfind("P_", 0) == 0 && !f.deklaracja) continue;
            EXPECT_EQ(element(x, el), tekst) << el;
        }
        const fs::path zwr = dane / (std::to_string(rok) + "03.zwr");
        if (f.deklaracja) EXPECT_EQ(czytaj(zwr), s.zwr);
        else EXPECT_FALSE(fs::exists(zwr));
    }
}

TEST_P(ProgramyKonwerterow, BrakWejsciaToNiepowodzenie)
{
    TymczasowyKatalog k;
    fs::create_directories(k / "Dane");
    const int kod = czekajNaProgram(
        uruchomProgram(KatalogProgramow / GetParam(), {(k / "Dane").string(), "--zakoncz"}, k / "bledy.txt"));
    const std::string bledy = czytaj(k / "bledy.txt");
    EXPECT_EQ(kod, 1);
    EXPECT_NE(bledy.find("Tworzenie pliku JPK VAT zakończone niepowodzeniem."), std::string::npos) << bledy;
    EXPECT_NE(bledy.find("Brak pliku " + (k / "Dane" / "JPKVAT.txt").string()), std::string::npos) << bledy;
}

// A purchase counted in JPKVAT.txt with its table lost is no month without
// purchases: the run fails and writes nothing.
TEST_P(ProgramyKonwerterow, ZgubionaTabelaZakupowToNiepowodzenie)
{
    const OpisFormularza& f = *FormularzProgramu(GetParam());
    const int rok = f.rokOd >= 2022 ? 2022 : 2021;
    TymczasowyKatalog k;
    const fs::path dane = k / "Dane";
    WejscieTestowe w = WejscieTestowe::domyslne(k / "JPK.xml");
    w.ustawLinie(22, std::to_string(rok));
    w.sprzedaz = {wiersz("FV 1", {{19, "100.00"}, {20, "23.00"}}, Data(rok, 3, 2))};
    w.zakupy = {wiersz("Z 1", {{42, "1000.00"}, {43, "230.00"}}, Data(rok, 3, 5))};
    w.zapisz(dane);
    fs::remove(dane / "JPKVATZakupy.dbf");

    const int kod = czekajNaProgram(uruchomProgram(KatalogProgramow / f.program, {dane.string(), "--zakoncz"}, k / "bledy.txt"));
    const std::string bledy = czytaj(k / "bledy.txt");
    EXPECT_EQ(kod, 1) << bledy;
    EXPECT_NE(bledy.find("Tworzenie pliku JPK VAT zakończone niepowodzeniem."), std::string::npos) << bledy;
    EXPECT_NE(bledy.find("wiersz 28: liczba wierszy zakupów 1, a brak tabeli"), std::string::npos) << bledy;
    EXPECT_FALSE(fs::exists(k / "JPK.xml"));
    EXPECT_FALSE(fs::exists(dane / (std::to_string(rok) + "03.zwr")));
}

INSTANTIATE_TEST_SUITE_P(Wszystkie, ProgramyKonwerterow,
                         ::testing::Values("telmarim2", "telmarik2", "telmarim1", "telmarik1"));

// Without an argument the data folder is the program's folder + "Dane".
TEST(ProgramKonwertera, DomyslnyKatalogDanych)
{
    TymczasowyKatalog k;
    fs::create_directories(k / "bin");
    fs::copy_file(KatalogProgramow / "telmarim2", k / "bin" / "telmarim2");
    WejscieTestowe w = WejscieTestowe::domyslne(k / "JPK.xml");
    w.zapisz(k / "bin" / "Dane");
    const int kod = czekajNaProgram(uruchomProgram(k / "bin" / "telmarim2", {"--zakoncz"}, k / "bledy.txt"));
    EXPECT_EQ(kod, 0) << czytaj(k / "bledy.txt");
    EXPECT_EQ(bledySchematu(k / "JPK.xml", Formularz(RodzajFormularza::JpkV7M2)), "");
    EXPECT_TRUE(fs::exists(k / "bin" / "Dane" / "202203.zwr"));
}

// A kill at any moment leaves the earlier file byte for byte with its
// carry-over, or the new one whole with its own; or, killed between the two
// files' renames, no file at all, which the next run makes.
TEST(ProgramKonwertera, ZabicieWTrakcieZapisuZostawiaWczesniejszyPlik)
{
    TymczasowyKatalog k;
    const fs::path dane = k / "Dane";
    const fs::path xml = k / "JPK.xml";
    fs::create_directories(dane);
    WejscieTestowe w = WejscieTestowe::domyslne(xml);
    w.sprzedaz = {wiersz("FV 1", {{19, "100.00"}, {20, "23.00"}}, Data(2022, 3, 1))};
    w.zapisz(dane);
    ASSERT_EQ(czekajNaProgram(uruchomProgram(KatalogProgramow / "telmarim2", {dane.string(), "--zakoncz"}, k / "b.txt")), 0);
    const std::string wczesniej = czytaj(xml);
    const std::string zwrWczesniej = czytaj(dane / "202203.zwr");

    // a large month, so that the kill can land while the file is being made
    for (int i = 0; i < 6000; ++i)
        w.sprzedaz.push_back(wiersz("FV " + std::to_string(i + 2), {{19, "1000.00"}, {20, "230.00"}}, Data(2022, 3, 1)));
    w.zakupy = {wiersz("Z 1", {{42, "99999.00"}, {43, "22999.77"}}, Data(2022, 3, 2))};
    w.zapisz(dane);

    int zabite = 0;
    for (int ms : {20, 80, 200, 400, 700, 1000, 1500, 2500}) {
        SCOPED_TRACE(ms);
        const pid_t pid = uruchomProgram(KatalogProgramow / "telmarim2", {dane.string(), "--zakoncz"}, k / "b.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ::kill(pid, SIGKILL);
        const int kod = czekajNaProgram(pid);
        const std::string teraz = czytaj(xml);
        if (kod == 128 + SIGKILL) {
            ++zabite;
            if (!fs::exists(xml)) {
                // between the renames: the carry-over may be new already, the XML comes with the next run
                EXPECT_EQ(czekajNaProgram(uruchomProgram(KatalogProgramow / "telmarim2", {dane.string(), "--zakoncz"}, k / "b.txt")), 0);
                EXPECT_EQ(element(czytaj(xml), "LiczbaWierszySprzedazy"), "6001");
            } else if (teraz != wczesniej) {
                // the rename happened just before the kill: the new file is whole
                EXPECT_EQ(bledySchematu(xml, Formularz(RodzajFormularza::JpkV7M2)), "");
                EXPECT_EQ(element(teraz, "LiczbaWierszySprzedazy"), "6001");
            } else {
                EXPECT_EQ(czytaj(dane / "202203.zwr"), zwrWczesniej);
            }
        } else {
            EXPECT_EQ(kod, 0);
            EXPECT_EQ(bledySchematu(xml, Formularz(RodzajFormularza::JpkV7M2)), "");
        }
        // put the earlier file back for the next round
        std::ofstream(xml, std::ios::binary | std::ios::trunc) << wczesniej;
        std::ofstream(dane / "202203.zwr", std::ios::binary | std::ios::trunc) << zwrWczesniej;
    }
    EXPECT_GT(zabite, 0);
}

// As it was met: a file-size limit kills the program while it writes the XML
// and its temporary file stays beside; a later run removes it, once no live
// run holds it and it has not changed for a minute.
TEST(ProgramKonwertera, ZabityGranicaRozmiaruZostawiaPlikTymczasowyNastepnemu)
{
    TymczasowyKatalog k;
    const fs::path dane = k / "Dane";
    const fs::path xml = k / "JPK.xml";
    WejscieTestowe w = WejscieTestowe::domyslne(xml);
    for (int i = 0; i < 2000; ++i)
        w.sprzedaz.push_back(wiersz("FV " + std::to_string(i + 1), {{19, "1000.00"}, {20, "230.00"}}, Data(2022, 3, 1)));
    w.zapisz(dane);

    const std::string program = (KatalogProgramow / "telmarim2").string(), katalog = dane.string(),
                      bledy = (k / "b.txt").string();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // the limit for the program alone, its default end at the limit, no core file
        const rlimit granica{64 * 1024, 64 * 1024}, rdzen{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &granica);
        ::setrlimit(RLIMIT_CORE, &rdzen);
        ::signal(SIGXFSZ, SIG_DFL);
        const int fd = ::open(bledy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        ::execl(program.c_str(), program.c_str(), katalog.c_str(), "--zakoncz", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_EQ(czekajNaProgram(pid), 128 + SIGXFSZ) << czytaj(k / "b.txt");
    std::vector<fs::path> pozostawione;
    for (const auto& e : fs::directory_iterator(k.sciezka()))
        if (e.path().filename().string().rfind("JPK.xml.tmp", 0) == 0) pozostawione.push_back(e.path());
    ASSERT_EQ(pozostawione.size(), 1u);
    EXPECT_FALSE(fs::exists(xml));

    fs::last_write_time(pozostawione[0], fs::file_time_type::clock::now() - std::chrono::minutes(2));
    ASSERT_EQ(czekajNaProgram(uruchomProgram(KatalogProgramow / "telmarim2", {katalog, "--zakoncz"}, k / "b.txt")), 0)
        << czytaj(k / "b.txt");
    EXPECT_FALSE(fs::exists(pozostawione[0]));
    EXPECT_EQ(element(czytaj(xml), "LiczbaWierszySprzedazy"), "2000");
}

namespace {

// A small file system of its own for the data folder (root only), filled up
// on request; unmounted at the end.
class MalyDysk {
public:
    explicit MalyDysk(const fs::path& gdzie) : gdzie_(gdzie)
    {
        fs::create_directories(gdzie_);
        zamontowany_ = ::mount("tmpfs", gdzie_.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~MalyDysk()
    {
        if (zamontowany_) ::umount2(gdzie_.c_str(), MNT_DETACH);
    }
    bool zamontowany() const { return zamontowany_; }
    void zapelnij() const
    {
        std::ofstream f(gdzie_ / "wypelnienie", std::ios::binary);
        const std::string kawalek(4096, 'x');
        while (f.write(kawalek.data(), kawalek.size()) && f.flush()) {
        }
    }

private:
    fs::path gdzie_;
    bool zamontowany_ = false;
};

}  // namespace

// The carry-over file that cannot be written fails the run: the earlier XML
// and the earlier carry-over stay byte for byte, nothing temporary is left.
TEST(ProgramKonwertera, NiezapisanePrzeniesienieToNiepowodzenie)
{
    struct Przypadek {
        const char* opis;
        bool pelnyDysk;  // else a folder stands where the carry-over goes
        const char* komunikat;
    };
    for (const Przypadek& p : {Przypadek{"folder w miejscu pliku", false, "202203.zwr"},
                               Przypadek{"pełny dysk", true, "202203.zwr: brak miejsca na dysku"}}) {
        SCOPED_TRACE(p.opis);
        TymczasowyKatalog k;
        const fs::path dane = k / "Dane";
        const fs::path xml = k / "JPK.xml";
        MalyDysk dysk(dane);
        if (p.pelnyDysk && !dysk.zamontowany()) {
            std::cout << "[  POMINIĘTE ] " << p.opis << ": bez uprawnień do zamontowania tmpfs\n";
            continue;
        }
        WejscieTestowe w = WejscieTestowe::domyslne(xml);
        w.sprzedaz = {wiersz("FV 1", {{19, "100.00"}, {20, "23.00"}}, Data(2022, 3, 1))};
        w.zakupy = {wiersz("Z 1", {{42, "1000.00"}, {43, "230.00"}}, Data(2022, 3, 2))};
        w.zapisz(dane);
        const fs::path zwr = dane / "202203.zwr";
        std::string zwrWczesniej;
        if (p.pelnyDysk) {
            ASSERT_EQ(czekajNaProgram(uruchomProgram(KatalogProgramow / "telmarim2", {dane.string(), "--zakoncz"}, k / "b.txt")), 0)
                << czytaj(k / "b.txt");
            zwrWczesniej = czytaj(zwr);
            ASSERT_EQ(zwrWczesniej, "207\r\n");
        } else {
            std::ofstream(xml, std::ios::binary) << "wcześniejszy plik";
            fs::create_directories(zwr / "zajety");
        }
        const std::string wczesniej = czytaj(xml);

        // another month's amounts, then no room for the carry-over
        w.zakupy[0].k = {{42, "2000.00"}, {43, "460.00"}};
        w.zapisz(dane);
        if (p.pelnyDysk) dysk.zapelnij();
        const int kod = czekajNaProgram(uruchomProgram(KatalogProgramow / "telmarim2", {dane.string(), "--zakoncz"}, k / "b.txt"));
        const std::string bledy = czytaj(k / "b.txt");
        EXPECT_EQ(kod, 1) << bledy;
        EXPECT_NE(bledy.find("Tworzenie pliku JPK VAT zakończone niepowodzeniem."), std::string::npos) << bledy;
        EXPECT_EQ(bledy.find("Tworzenie pliku JPK VAT zakończone.\n"), std::string::npos) << bledy;
        EXPECT_NE(bledy.find(p.komunikat), std::string::npos) << bledy;
        EXPECT_EQ(czytaj(xml), wczesniej);
        if (p.pelnyDysk) {
            EXPECT_EQ(czytaj(zwr), zwrWczesniej);
        }
        for (const auto& katalog : {k.sciezka(), dane})
            for (const auto& e : fs::directory_iterator(katalog))
                EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}
