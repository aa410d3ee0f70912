// The archiver's library: what outside zip tools read in our archives, the
// round trip, hostile archives, old archives, and other workstations at work.
#include "Archiwum.h"
#include "Tabela.h"
#include "TymczasowyKatalog.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace ar = tessavo::archiwum;
namespace xb = tessavo::xbase;
namespace fs = std::filesystem;

namespace {

// Creates missing parent folders first, so a test can name a nested path directly, and replaces an
// existing file. Binary mode keeps CR LF and random bytes as given; the temporary stream closes at
// the end of its statement, so the file is complete on return.
void pisz(const fs::path& p, const std::string& tresc)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << tresc;
}

// Returns the raw bytes. A file that can't be opened gives an empty string, so comparing with
// non-empty text also proves that the file exists.
std::string czytaj(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The same seed gives the same bytes on each run, so fingerprints can be compared. About one byte
// in seven is arbitrary and the rest are a, b or c: the data compresses, yet isn't plain text.
std::string losowe(size_t n, unsigned ziarno)
{
    std::mt19937 g(ziarno);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(g() % 7 == 0 ? g() : 'a' + g() % 3);
    return s;
}

// Every folder and file under `k` (relative name -> sha256, "<folder>" for folders).
std::map<std::string, std::string> odcisk(const fs::path& k)
{
    std::map<std::string, std::string> w;
    // A missing folder gives the same empty map as an empty one.
    if (!fs::exists(k)) return w;
    for (const auto& e : fs::recursive_directory_iterator(k)) {
        // by name: the iterator gives k/..., and resolving each one's links costs a dozen calls a file
        const std::string n = e.path().lexically_relative(k).generic_string();
        // Folders are recorded too, so losing an empty one such as poczekalnia7 shows up in a
        // comparison.
        if (e.is_directory()) {
            w[n] = "<folder>";
        } else {
            const std::string t = czytaj(e.path());
            w[n] = QCryptographicHash::hash(QByteArray(t.data(), qsizetype(t.size())), QCryptographicHash::Sha256)
                       .toHex()
                       .toStdString();
        }
    }
    return w;
}

// Exit status and standard output of a shell command.
std::pair<int, std::string> polecenie(const std::string& p)
{
    // The string goes through the shell, so callers put paths in single quotes. Output is read to
    // its end before pclose, which keeps a talkative command from blocking on a full pipe.
    FILE* f = ::popen(p.c_str(), "r");
    std::string wynik;
    char b[4096];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0) wynik.append(b, n);
    const int s = ::pclose(f);
    // A shell ended by a signal has no exit code; -1 keeps that apart from success.
    return {WIFEXITED(s) ? WEXITSTATUS(s) : -1, wynik};
}

// A non-zero exit is recorded as a test failure, but the output is still returned and the caller
// carries on with it.
std::string python(const std::string& argumenty)
{
    const auto [kod, wyjscie] = polecenie(std::string(TESSAVO_PYTHON) + " " + TESSAVO_SKRYPT_ZIP + " " + argumenty);
    EXPECT_EQ(kod, 0) << argumenty;
    return wyjscie;
}

// One archive entry as the Python script lists it: the zip header's general purpose flags and
// compression method, and whether the last field of the line was 1.
struct Wpis {
    std::string nazwa;
    int flagi = 0, metoda = 0;
    bool poziom1 = false;
};

struct Obraz {
    std::vector<Wpis> wpisy;
    bool zip64 = false, odczytOk = false;
};

// Turns the script's listing into an Obraz. Lines starting with zip64= or odczyt= set the two
// booleans; any other line is an entry split at '|'. For example, "x.txt|4|8|?|1" gives flagi 4,
// metoda 8 and poziom1 true. Names must therefore not contain '|', and a flag or method that isn't
// a number makes stoi throw, which fails the test.
Obraz sprawdz(const fs::path& zip)
{
    Obraz o;
    std::istringstream s(python("sprawdz '" + zip.string() + "'"));
    for (std::string l; std::getline(s, l);) {
        if (l.rfind("zip64=", 0) == 0) o.zip64 = l == "zip64=1";
        else if (l.rfind("odczyt=", 0) == 0) o.odczytOk = l == "odczyt=ok";
        else {
            std::istringstream p(l);
            Wpis w;
            std::string f, m;
            std::getline(p, w.nazwa, '|');
            std::getline(p, f, '|');
            std::getline(p, m, '|');
            // The fourth field is read only to reach the fifth.
            std::string e, poz;
            std::getline(p, e, '|');
            std::getline(p, poz, '|');
            w.poziom1 = poz == "1";
            w.flagi = std::stoi(f);
            w.metoda = std::stoi(m);
            o.wpisy.push_back(w);
        }
    }
    return o;
}

// A helper process with its standard input and output as pipes.
class Pomocnik {
public:
    // Forks and runs the helper with the given arguments. The vector is taken by value because
    // execv wants writable char pointers, which s.data() supplies from this copy.
    explicit Pomocnik(std::vector<std::string> argumenty)
    {
        // we carries data to the helper's standard input, wy brings back its standard output;
        // index 0 is the reading end and 1 the writing end.
        int we[2], wy[2];
        if (::pipe(we) != 0 || ::pipe(wy) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(we[0], 0);
            ::dup2(wy[1], 1);
            ::close(we[1]);
            ::close(wy[0]);
            // execv needs the program path as the first argument and a null pointer as the last.
            // If it fails, _exit(127) ends the child at once, so it never goes on to run the tests
            // as a second copy of this process.
            std::vector<char*> a{const_cast<char*>(TESSAVO_POMOCNIK_ARCHIWUM)};
            for (auto& s : argumenty) a.push_back(s.data());
            a.push_back(nullptr);
            ::execv(a[0], a.data());
            ::_exit(127);
        }
        ::close(we[0]);
        ::close(wy[1]);
        // The parent has just closed its copies of the helper's ends. Without that, read() in
        // linia() would never see end of file after the helper exits, because a writer would still
        // be open here.
        doNiego_ = we[1];
        odNiego_ = wy[0];
    }
    // The reading end is closed only after the helper has ended, so output written on its way out
    // doesn't hit a broken pipe.
    ~Pomocnik()
    {
        zakoncz();
        if (odNiego_ >= 0) ::close(odNiego_);
    }
    // Reads a byte at a time, so nothing past the newline is taken from the pipe. If the helper
    // dies first, end of file ends the loop and the short text fails the caller's comparison with
    // "gotowe" instead of hanging.
    std::string linia()
    {
        std::string s;
        char c;
        while (::read(odNiego_, &c, 1) == 1 && c != '\n') s += c;
        return s;
    }
    // Closes the helper's input, waits for it to exit and returns the raw waitpid status; callers
    // apply WEXITSTATUS. A later call returns the saved status, so the destructor can follow an
    // explicit call.
    int zakoncz()
    {
        // Must come before waitpid: a helper waiting for end of input would otherwise wait for us
        // while we wait for it.
        if (doNiego_ >= 0) ::close(doNiego_);
        doNiego_ = -1;
        if (pid_ <= 0) return status_;
        int s = 0;
        ::waitpid(pid_, &s, 0);
        pid_ = -1;
        status_ = s;
        return s;
    }
    // SIGKILL can't be caught, so the helper gets no chance to tidy up. Call it before zakoncz(),
    // which collects the process and resets pid_ to -1.
    void zabij() { ::kill(pid_, SIGKILL); }

private:
    pid_t pid_ = -1;
    int doNiego_ = -1, odNiego_ = -1;
    int status_ = 0;
};

// The letters outside ASCII make the archive's name encoding matter.
const std::string PolskaNazwa = "poczekalnia2/Zamówienie łódź.pozc";

// A data folder with one case of each kind: compressible binary files, printouts with the
// extension in both letter cases, a Polish name, nested folders, CR LF text and an empty folder.
void drzewoDanych(const fs::path& dane)
{
    pisz(dane / "Towary.dbf", losowe(20000, 1));
    pisz(dane / "a.rtf", "{\\rtf1 wydruk}");
    pisz(dane / "B.RTF", "{\\rtf1 WYDRUK}");
    pisz(dane / PolskaNazwa, losowe(3000, 2));
    pisz(dane / "sub" / "gleboko" / "x.txt", "x\r\n");
    fs::create_directories(dane / "poczekalnia7");
}

// Works on its own copy and ignores case, so both a.rtf and B.RTF go. What remains is what an
// archive made without printouts should restore.
std::map<std::string, std::string> bezRtf(std::map<std::string, std::string> m)
{
    std::erase_if(m, [](const auto& p) {
        return QString::fromStdString(p.first).endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive);
    });
    return m;
}

}  // namespace

TEST(Archiwum, ObceNarzedziaCzytajaArchiwumIOdtworzenieJestWierne)
{
    TymczasowyKatalog k;
    const fs::path dane = k / "dane";
    drzewoDanych(dane);
    // Starting at -1 lets a first report of 0 pass. Repeated values are allowed, going back is
    // not, and the last report must be 100.
    int ostatni = -1;
    ar::Archiwizuj(dane, k / "arch.zip", false, [&](int p) {
        EXPECT_GE(p, ostatni);
        ostatni = p;
    });
    EXPECT_EQ(ostatni, 100);

    const Obraz o = sprawdz(k / "arch.zip");
    EXPECT_TRUE(o.odczytOk);
    EXPECT_FALSE(o.zip64);
    std::set<std::string> nazwy;
    for (const Wpis& w : o.wpisy) {
        nazwy.insert(w.nazwa);
        // Folder entries end in a slash and hold no data, so the compression checks don't apply to
        // them.
        if (w.nazwa.back() == '/') continue;
        EXPECT_EQ(w.metoda, 8) << w.nazwa;            // deflate
        EXPECT_TRUE(w.poziom1) << w.nazwa;          // the fastest level
        EXPECT_TRUE(w.flagi & 4) << w.nazwa;        // marked fast
        if (w.nazwa == PolskaNazwa) {
            EXPECT_TRUE(w.flagi & 0x800) << "the language-encoding flag";
        }
    }
    // Comparing the whole set also proves that the printouts were left out and that parent and
    // empty folders have entries of their own.
    EXPECT_EQ(nazwy, (std::set<std::string>{"Towary.dbf", "poczekalnia2/", PolskaNazwa, "poczekalnia7/", "sub/",
                                            "sub/gleboko/", "sub/gleboko/x.txt"}));
    EXPECT_EQ(polecenie("unzip -tq '" + (k / "arch.zip").string() + "' >/dev/null 2>&1").first, 0);

    // The result is the path the old data was moved to; it is empty here because the target didn't
    // exist.
    EXPECT_EQ(ar::Dearchiwizuj(k / "odtworzone", k / "arch.zip"), fs::path());
    EXPECT_EQ(odcisk(k / "odtworzone"), bezRtf(odcisk(dane)));
    // ordinary permissions: 0666 less the umask
    const mode_t maska = ::umask(0);
    ::umask(maska);
    // The umask can only be read by setting it, hence the two calls above, the second putting it
    // back. With a umask of 022 the expected mode is 0666 & ~022 = 0644.
    EXPECT_EQ(fs::status(k / "odtworzone" / "Towary.dbf").permissions() & fs::perms::all,
              fs::perms(0666 & ~maska));
    EXPECT_EQ(fs::status(k / "arch.zip").permissions() & fs::perms::all, fs::perms(0666 & ~maska));
}

TEST(Archiwum, ZaznaczoneWydrukiIdaDoArchiwumAArchiwumNigdyNieZawieraSiebie)
{
    TymczasowyKatalog k;
    const fs::path dane = k / "dane";
    drzewoDanych(dane);
    // twice: the second run finds the first archive inside the data folder
    ar::Archiwizuj(dane, dane / "kopia.zip", true);
    ar::Archiwizuj(dane, dane / "kopia.zip", true);
    std::set<std::string> nazwy;
    for (const Wpis& w : sprawdz(dane / "kopia.zip").wpisy) nazwy.insert(w.nazwa);
    EXPECT_TRUE(nazwy.count("a.rtf") && nazwy.count("B.RTF"));
    EXPECT_FALSE(nazwy.count("kopia.zip"));
    // The exact comparison above would miss a longer name built around the archive's own, such as
    // ".kopia.zip.x", so each entry is searched for that pattern.
    for (const auto& n : nazwy) EXPECT_EQ(n.find(".kopia.zip."), std::string::npos) << n;
}

TEST(Archiwum, BledyArchiwizacjiNazywajaSciezkeIZostawiajaStareArchiwum)
{
    TymczasowyKatalog k;
    // The subfolder is deliberate: a data folder that holds folders but no files must still be
    // reported as empty.
    fs::create_directories(k / "pusty" / "podfolder");
    pisz(k / "dane" / "a.txt", "a");
    pisz(k / "cel" / "arch.zip", "poprzednie archiwum");
    struct Przypadek {
        fs::path dane, cel;
        std::string fragment;
    };
    const std::vector<Przypadek> przypadki{
        {k / "brak", k / "cel" / "arch.zip", "Brak folderu danych " + (k / "brak").string()},
        {k / "pusty", k / "cel" / "arch.zip", "Folder danych " + (k / "pusty").string() + " jest pusty"},
        {k / "dane", k / "nie_ma" / "arch.zip", (k / "nie_ma" / "arch.zip").string()},
    };
    for (const auto& p : przypadki) {
        try {
            ar::Archiwizuj(p.dane, p.cel);
            ADD_FAILURE() << p.fragment;
        } catch (const ar::BladArchiwizacji& e) {
            EXPECT_NE(std::string(e.what()).find(p.fragment), std::string::npos) << e.what();
        }
        EXPECT_EQ(czytaj(k / "cel" / "arch.zip"), "poprzednie archiwum");
        // A count of one shows that the failed run left no partial file beside the old archive.
        EXPECT_EQ(std::distance(fs::directory_iterator(k / "cel"), fs::directory_iterator()), 1);
    }
    if (::geteuid() != 0) {  // root reads any file
        // A file that can't be opened must stop the whole run, with its name in the message,
        // rather than be skipped.
        pisz(k / "dane" / "zamkniety.dbf", "x");
        fs::permissions(k / "dane" / "zamkniety.dbf", fs::perms::none);
        try {
            ar::Archiwizuj(k / "dane", k / "cel" / "arch.zip");
            ADD_FAILURE();
        } catch (const ar::BladArchiwizacji& e) {
            EXPECT_NE(std::string(e.what()).find("zamkniety.dbf"), std::string::npos) << e.what();
        }
        EXPECT_EQ(czytaj(k / "cel" / "arch.zip"), "poprzednie archiwum");
    }
}

TEST(Archiwum, PonadLimitPozycjiArchiwumMaZip64IWracaCale)
{
    TymczasowyKatalog k;
    const fs::path dane = k / "dane";
    // Zip64 for the count of entries, not their size: most files are empty (no
    // data block to write, archive, restore and hash); every 97th carries its
    // own name, so each entry is still seen back in its place, past 65535 too.
    for (int f = 0; f < 70; ++f) {
        // 70 folders of 1000 files make 70,000 files and 70,070 entries with the folders, above
        // the 65,535 that the plain zip end record can count.
        const fs::path folder = dane / ("f" + std::to_string(f));
        fs::create_directories(folder);
        for (int i = 0; i < 1000; ++i) {
            std::ofstream plik(folder / (std::to_string(i) + ".txt"));
            // The content encodes the position: number 65,572 = 97 * 676 is folder 65, file 572,
            // and holds "65:572". An entry restored under another's name changes the fingerprint.
            if ((f * 1000 + i) % 97 == 0) plik << f << ':' << i;
        }
    }
    ar::Archiwizuj(dane, k / "duze.zip");
    const Obraz o = sprawdz(k / "duze.zip");
    EXPECT_TRUE(o.zip64);
    EXPECT_TRUE(o.odczytOk);
    EXPECT_EQ(o.wpisy.size(), 70070u);
    EXPECT_EQ(polecenie("unzip -tq '" + (k / "duze.zip").string() + "' >/dev/null 2>&1").first, 0);
    ar::Dearchiwizuj(k / "odtworzone", k / "duze.zip");
    EXPECT_EQ(odcisk(k / "odtworzone"), odcisk(dane));
}

// Each hostile archive: refused naming the entry (or the archive), and not a
// byte changed anywhere: the data folder, its neighbours, the folder above.
TEST(Archiwum, WrogieArchiwaNicNieZmieniaja)
{
    TymczasowyKatalog k;
    fs::create_directories(k / "wrogie");
    python("wrogie '" + (k / "wrogie").string() + "'");
    const fs::path program = k / "program";
    drzewoDanych(program / "dane");
    // A neighbour left by an earlier restore; a refused archive must not touch it either.
    pisz(program / "dane1old.kasuj" / "stare.txt", "stare");
    // Each case pairs an archive made by the script with text the error must contain, so an
    // archive refused for a different reason fails the test.
    const struct {
        const char* archiwum;
        std::string fragment;
    } przypadki[] = {
        {"nie_zip", "nie_zip.zip nie jest archiwum zip"},
        {"obciete", "obciete.zip"},
        {"zle_crc", "\"zle_crc.txt\" ma błędną sumę kontrolną CRC"},
        {"zly_rozmiar", "\"zly_rozmiar.txt\" ma inny rozmiar"},
        {"kropki", "\"../poza.txt\" wychodzi poza folder danych"},
        {"bezwzgledna", "\"/poza_tessavo.txt\" ma ścieżkę bezwzględną"},
        {"dysk", "\"C:/poza.txt\" ma ścieżkę z literą dysku"},
        {"ukosnik", "\"podfolder/../../poza.txt\" wychodzi poza folder danych"},
        {"dowiazanie", "\"link\" jest dowiązaniem symbolicznym lub plikiem specjalnym"},
        {"specjalny", "\"fifo\" jest dowiązaniem symbolicznym lub plikiem specjalnym"},
        {"wielkosc_liter", "\"Towary.dbf\" i \"TOWARY.DBF\" różnią się tylko wielkością liter"},
        {"za_duzy", "\"za_duzy.bin\" już się nie zmieści"},
    };
    // Taken over the whole temporary folder, not just the data. Seen from program/dane, both
    // "../poza.txt" and "podfolder/../../poza.txt" lead to program/poza.txt, which would appear
    // here as a new name.
    const auto przed = odcisk(k.sciezka());
    for (const auto& p : przypadki) {
        try {
            ar::Dearchiwizuj(program / "dane", k / "wrogie" / (std::string(p.archiwum) + ".zip"));
            ADD_FAILURE() << p.archiwum;
        } catch (const ar::BladDearchiwizacji& e) {
            EXPECT_NE(std::string(e.what()).find(p.fragment), std::string::npos) << p.archiwum << ": " << e.what();
        }
        EXPECT_EQ(odcisk(k.sciezka()), przed) << p.archiwum;
        // The absolute path lies outside the temporary folder, where the fingerprint can't see it.
        EXPECT_FALSE(fs::exists("/poza_tessavo.txt"));
    }
}

TEST(Archiwum, StareArchiwumZCp852IPolemUnicodeOdtwarzaPolskieNazwy)
{
    TymczasowyKatalog k;
    python("wrogie '" + k.sciezka().string() + "'");
    ar::Dearchiwizuj(k / "dane", k / "stare.zip");
    EXPECT_EQ(czytaj(k / "dane" / "poczekalnia2" / "Zamówienie łódź.pozc"), "stare zamowienie");
    EXPECT_EQ(czytaj(k / "dane" / "Faktury" / "Księżyc.txt"), "ksiezyc");
    // Calls the name conversion directly, with false for a name not marked as UTF-8. In CP852 byte
    // A9 is ę and BE is ż, and the backslash becomes a slash.
    EXPECT_EQ(ar::NazwaPozycji("Faktury\\Ksi\xa9\xbeyc.txt", false), "Faktury/Księżyc.txt");
}

TEST(Archiwum, StareDaneIdaDoPierwszegoWolnegoFolderuKasuj)
{
    TymczasowyKatalog k;
    pisz(k / "nowe" / "n.txt", "nowe");
    ar::Archiwizuj(k / "nowe", k / "a.zip");
    const fs::path program = k / "program";
    pisz(program / "dane" / "d.txt", "biezace");
    pisz(program / "dane1old.kasuj" / "1.txt", "1");
    // The upper-case name must count as taken, although a case-sensitive file system would allow
    // dane2old.kasuj beside it. The first free number is therefore 3.
    pisz(program / "DANE2OLD.KASUJ" / "2.txt", "2");
    const auto biezace = odcisk(program / "dane");
    // The trailing slash is part of the test: such a path has an empty last component, yet the old
    // data must land beside the data folder, not inside it.
    EXPECT_EQ(ar::Dearchiwizuj(program / "dane/", k / "a.zip"), program / "dane3old.kasuj");
    EXPECT_EQ(odcisk(program / "dane3old.kasuj"), biezace);
    EXPECT_EQ(odcisk(program / "dane"), odcisk(k / "nowe"));
    EXPECT_EQ(czytaj(program / "dane1old.kasuj" / "1.txt"), "1");
    EXPECT_EQ(czytaj(program / "DANE2OLD.KASUJ" / "2.txt"), "2");
    // The data folder and three old ones, so no working folder stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(program), fs::directory_iterator()), 4);
}

// Both ways of swapping; a failed second rename puts the data folder back.
TEST(Archiwum, ZamianaFolderowAtomowaIZDwochZmianNazw)
{
    for (const bool wymiana : {true, false}) {
        TymczasowyKatalog k;
        pisz(k / "dane" / "d.txt", "stare");
        pisz(k / "nowy" / "n.txt", "nowe");
        EXPECT_EQ(ar::ZamienFoldery(k / "nowy", k / "dane", k / "dane1old.kasuj", wymiana), k / "dane1old.kasuj");
        EXPECT_EQ(czytaj(k / "dane" / "n.txt"), "nowe");
        EXPECT_EQ(czytaj(k / "dane1old.kasuj" / "d.txt"), "stare");
        EXPECT_FALSE(fs::exists(k / "nowy"));
    }
    TymczasowyKatalog k;
    pisz(k / "dane" / "d.txt", "stare");
    // The source doesn't exist, so moving the data folder aside can succeed while the second
    // rename fails. The checks below prove that the first step was undone.
    EXPECT_THROW(ar::ZamienFoldery(k / "brak", k / "dane", k / "dane1old.kasuj", false), ar::BladDearchiwizacji);
    EXPECT_EQ(czytaj(k / "dane" / "d.txt"), "stare");
    EXPECT_FALSE(fs::exists(k / "dane1old.kasuj"));
}

TEST(Archiwum, FolderDanychProgramuWDowolnejWielkosciLiter)
{
    for (const char* nazwa : {"dane", "Dane", "DANE"}) {
        // A fresh folder for each spelling, so only one candidate exists at a time.
        TymczasowyKatalog k;
        fs::create_directories(k / nazwa);
        EXPECT_EQ(ar::FolderDanychProgramu(k.sciezka()), k / nazwa);
    }
    TymczasowyKatalog k;
    // With no data folder present the answer is the spelling "Dane".
    EXPECT_EQ(ar::FolderDanychProgramu(k.sciezka()), k / "Dane");
}

TEST(ArchiwumProcesy, TabelaOtwartaNaInnymStanowiskuWstrzymujeOdtworzenie)
{
    TymczasowyKatalog k;
    pisz(k / "nowe" / "n.txt", "nowe");
    ar::Archiwizuj(k / "nowe", k / "a.zip");
    const fs::path dane = k / "program" / "dane";
    fs::create_directories(dane);
    xb::Tabela::utworz(dane / "Towary.dbf", {{"NAZWA", 'C', 20, 0}});
    const auto przed = odcisk(k / "program");
    {
        Pomocnik stanowisko({"trzymaj", dane.string(), "Towary"});
        // Waiting for this line ensures the other process has reported ready before the restore
        // starts; otherwise the two would race.
        ASSERT_EQ(stanowisko.linia(), "gotowe");
        try {
            ar::Dearchiwizuj(dane, k / "a.zip");
            ADD_FAILURE();
        } catch (const ar::BladDearchiwizacji& e) {
            EXPECT_NE(std::string(e.what()).find((dane / "Towary.dbf").string() + " jest otwarta"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(odcisk(k / "program"), przed);
    }
    // Leaving the block above waited for the helper to exit, which released the table. The same
    // restore now succeeds, so the open table was the only obstacle.
    EXPECT_EQ(ar::Dearchiwizuj(dane, k / "a.zip"), k / "program" / "dane1old.kasuj");
}

TEST(ArchiwumProcesy, RekordyZapisywanePodczasArchiwizacjiSaWArchiwumCale)
{
    TymczasowyKatalog k;
    const fs::path dane = k / "dane";
    fs::create_directories(dane);
    xb::Tabela::utworz(dane / "ruch.dbf", {{"TEKST", 'C', 200, 0}});
    {
        // The inner block closes the table before the helper starts rewriting it.
        auto t = xb::Tabela::otworz(dane, "ruch");
        for (int i = 0; i < 300; ++i) {
            t.dopisz();
            // Each record is one character repeated 200 times, so a record caught halfway through
            // a rewrite would show two different characters.
            t.ustawTekst("TEKST", std::string(200, '0'));
            t.zatwierdz();
        }
    }
    Pomocnik stanowisko({"przepisuj", (dane / "ruch.dbf").string(), "6"});
    ASSERT_EQ(stanowisko.linia(), "gotowe");
    // Several archives are made while the helper rewrites, to give a torn read more chances to
    // show.
    for (int proba = 0; proba < 5; ++proba) {
        const fs::path zip = k / ("a" + std::to_string(proba) + ".zip");
        ar::Archiwizuj(dane, zip);
        const fs::path odtworzone = k / ("o" + std::to_string(proba));
        ar::Dearchiwizuj(odtworzone, zip);
        std::istringstream s(python("rekordy '" + (odtworzone / "ruch.dbf").string() + "'"));
        int rekordy = 0;
        for (std::string l; std::getline(s, l); ++rekordy) {
            // Must stop the test on a wrong length: the next check uses l[0] and expects exactly
            // 200 copies of it.
            ASSERT_EQ(l.size(), 200u);
            EXPECT_EQ(l, std::string(200, l[0])) << "record " << rekordy << " of try " << proba << " torn";
        }
        EXPECT_EQ(rekordy, 300);
    }
    EXPECT_EQ(WEXITSTATUS(stanowisko.zakoncz()), 0);
}

// A posting holds the year's register lock from the number check to its last
// table: the archive waits for it and holds the posting whole.
TEST(ArchiwumProcesy, RejestrRokuCzekaNaKoniecKsiegowania)
{
    TymczasowyKatalog k;
    const fs::path dane = k / "dane";
    pisz(dane / "N_reje24.dbf", "naglowki przed");
    pisz(dane / "P_reje24.dbf", "pozycje przed");
    pisz(dane / "kontrah.dbf", "kontrahenci");
    // Held by pointer so that reset() can end the helper, and with it the lock, at a chosen
    // moment.
    auto ksiegowanie = std::make_unique<Pomocnik>(std::vector<std::string>{"rejestr", dane.string(), "2024"});
    ASSERT_EQ(ksiegowanie->linia(), "gotowe");
    // Atomic because the archiving thread sets it while this thread reads it.
    std::atomic<bool> gotowe{false};
    std::thread archiwizacja([&] {
        ar::Archiwizuj(dane, k / "a.zip");
        gotowe = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // EXPECT rather than ASSERT: an early return would destroy a thread that hasn't been joined,
    // and that terminates the whole test program.
    EXPECT_FALSE(gotowe);
    // the posting ends: both tables of the year written, then the lock freed
    pisz(dane / "N_reje24.dbf", "naglowki po");
    pisz(dane / "P_reje24.dbf", "pozycje po");
    // Must follow both writes. reset() closes the helper's input and waits for its exit, so
    // archiving can't get the lock before the new tables are complete.
    ksiegowanie.reset();
    archiwizacja.join();
    ar::Dearchiwizuj(k / "o", k / "a.zip");
    // Both tables must hold the later text; one old and one new would mean the posting was split.
    EXPECT_EQ(czytaj(k / "o" / "N_reje24.dbf"), "naglowki po");
    EXPECT_EQ(czytaj(k / "o" / "P_reje24.dbf"), "pozycje po");
}

// An exclusive open (an upgrade, a rebuild) writes without the header lock:
// archiving waits for it to close.
TEST(ArchiwumProcesy, TabelaOtwartaNaWylacznoscJestCzytanaPoZamknieciu)
{
    TymczasowyKatalog k;
    const fs::path dane = k / "dane";
    fs::create_directories(dane);
    xb::Tabela::utworz(dane / "Towary.dbf", {{"NAZWA", 'C', 20, 0}});
    pisz(dane / "Towary.nsx", "indeks przed");
    auto przebudowa = std::make_unique<Pomocnik>(std::vector<std::string>{"wylacznie", dane.string(), "Towary"});
    ASSERT_EQ(przebudowa->linia(), "gotowe");
    std::atomic<bool> gotowe{false};
    std::thread archiwizacja([&] {
        ar::Archiwizuj(dane, k / "a.zip");
        gotowe = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(gotowe);
    // The index changes while the table is still held exclusively. Finding this text in the
    // archive proves that the index, too, was read only after the close.
    pisz(dane / "Towary.nsx", "indeks po");
    przebudowa.reset();
    archiwizacja.join();
    ar::Dearchiwizuj(k / "o", k / "a.zip");
    EXPECT_EQ(czytaj(k / "o" / "Towary.nsx"), "indeks po");
}

// A restore killed anywhere leaves the data folder old or new, whole, and the
// old data whole somewhere.
TEST(ArchiwumProcesy, PrzerwaneOdtworzenieZostawiaStareLubNoweDane)
{
    TymczasowyKatalog k;
    // The new files sit in folders p0 to p4 and the old ones directly in the data folder, with
    // other seeds. The two fingerprints share no entry, so a mixture can't pass for either.
    for (int i = 0; i < 150; ++i) pisz(k / "nowe" / ("p" + std::to_string(i % 5)) / (std::to_string(i) + ".dbf"),
                                       losowe(40000, unsigned(i)));
    ar::Archiwizuj(k / "nowe", k / "a.zip");
    for (int i = 0; i < 40; ++i) pisz(k / "stare" / (std::to_string(i) + ".dbf"), losowe(30000, unsigned(1000 + i)));
    const auto nowe = odcisk(k / "nowe");
    const auto stare = odcisk(k / "stare");
    const fs::path program = k / "program";

    // Rebuilds the program folder from nothing, so folders left by an earlier try can't be
    // mistaken for this one's saved data.
    auto przygotuj = [&] {
        fs::remove_all(program);
        fs::create_directories(program);
        fs::copy(k / "stare", program / "dane", fs::copy_options::recursive);
    };
    przygotuj();
    // Times one undisturbed restore, including the helper's start and exit, to set the range for
    // the kills below.
    const auto start = std::chrono::steady_clock::now();
    {
        Pomocnik calosc({"odtworz", (program / "dane").string(), (k / "a.zip").string()});
        ASSERT_EQ(WEXITSTATUS(calosc.zakoncz()), 0);
    }
    const auto czas = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(odcisk(program / "dane"), nowe);

    std::mt19937 g(24);
    int stareZostaly = 0, noweZostaly = 0;
    for (int proba = 0; proba < 16; ++proba) {
        przygotuj();
        Pomocnik p({"odtworz", (program / "dane").string(), (k / "a.zip").string()});
        // The delay runs from 0 to the full measured time inclusive: at 200,000 microseconds it is
        // 0 to 200,000. If the helper has already finished, its uncollected process still holds
        // the pid, so the kill can't reach another one.
        std::this_thread::sleep_for(std::chrono::microseconds(g() % (czas.count() + 1)));
        p.zabij();
        // Waits until the process is really gone; kill() only sends the signal, and the folder
        // could still change during the fingerprint.
        p.zakoncz();
        const auto teraz = odcisk(program / "dane");
        // A mixture, a partial copy or a missing data folder matches neither fingerprint.
        ASSERT_TRUE(teraz == stare || teraz == nowe) << "try " << proba;
        (teraz == stare ? stareZostaly : noweZostaly)++;
        // Once the new data is in place, the old must survive whole in another folder. Any name is
        // accepted, since the kill may come before the old data gets its final one.
        if (teraz == nowe) {
            bool zachowane = false;
            for (const auto& e : fs::directory_iterator(program))
                zachowane = zachowane || (e.path().filename() != "dane" && odcisk(e.path()) == stare);
            EXPECT_TRUE(zachowane) << "try " << proba;
        }
    }
    // The counts go to the test report without being checked, because how the tries divide depends
    // on timing.
    RecordProperty("stare", stareZostaly);
    RecordProperty("nowe", noweZostaly);
}
