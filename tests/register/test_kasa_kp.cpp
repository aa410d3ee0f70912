// Cash receipts: the counter held for the whole issue, OSTATWPLAT of the
// entry, the refusals and two workstations issuing at once.
#include "KasaKP.h"
#include "KatalogiRejestru.h"
#include "Liczniki.h"
#include "Pliki.h"
#include "Tabele.h"
#include "TagiTabel.h"

#include <QProcess>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

// The result of parse is dereferenced without a check, so pass only well-formed literals.
Money M(const char* t) { return *Money::parse(t); }

constexpr int64_t Klucz = 301000001;
constexpr int64_t KluczKorekty = 302000002;

// Each test starts with a register of two entries, an ordinary invoice and a correction, and no
// counter file. The dialogs and the printer are replaced by callbacks that follow a Skrypt, so
// WystawKP runs to its end without a user, and the tests then compare the counter file and the
// entry on disk.
class KasaKP : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        KatalogiRejestru::SetUp();
        // The register table has to be ready before the entries below can be written to it.
        PrzygotujTabele(dane / "N_reje24.dbf", tessavo::pliki::rozwiaz(program / "Rejestr"), QStringLiteral("t"),
                        xb::tagiRejestru(), IndeksujRejestr);
        // One lock covers both writes and lasts until the end of SetUp, so no test begins with the
        // register held.
        BlokadaRejestru b(u, 2024);
        Wpis(b, Klucz, "FV/1", "100.00", "");
        Wpis(b, KluczKorekty, "KOR/1", "-10.00", "KOR");
    }

    void Wpis(BlokadaRejestru& b, int64_t klucz, const char* nr, const char* netto, const char* uwagi)
    {
        ZapisDokumentu z;
        // The fields are filled by a callback that ZapiszDokument runs on the table. It captures
        // by value, so it does not depend on the parameters of Wpis.
        z.Naglowek = [=](xb::Tabela& t) {
            t.ustawCalkowita("NUMER", 1);
            t.ustawTekst("NUMERFAKT", nr);
            t.ustawCalkowita("MIESIAC", 3);
            t.ustawCalkowita("DZIEN", 1);
            t.ustawDate("DATASPRZ", xb::Data{2024, 3, 1});
            t.ustawTekst("UWAGI", uwagi);
            t.ustawTekst("NAZWA1", "Zakład Łąkowy");
            t.ustawPieniadze("NETTO_23", M(netto));
            // Every entry starts with 12.34 as its last payment; tests compare against it to see
            // whether an issue changed the entry.
            t.ustawPieniadze("OSTATWPLAT", M("12.34"));
        };
        ZapiszDokument(u, b, klucz, z);
    }

    fs::path Licznik() const { return dane / "NumerKP.txt"; }
    // A missing file gives nullopt and an empty one an empty string, so the tests can tell them
    // apart. Binary mode keeps CR LF as it is.
    std::optional<std::string> Plik(const fs::path& p) const
    {
        if (!fs::exists(p)) return std::nullopt;
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the next step reads it.
    void Zapisz(const fs::path& p, const std::string& s) const { std::ofstream(p, std::ios::binary) << s; }

    // OSTATWPLAT of the entry as python3-dbfread reads it.
    std::string OstatniaWplata(int64_t klucz) const
    {
        // A separate process reads the table, so the value comes from the file and not from
        // anything this program still holds in memory.
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, dbfread\n"
                                 "for r in dbfread.DBF(sys.argv[1], encoding='cp1250'):\n"
                                 "    if int(r['KLUCZ']) == int(sys.argv[2]): print(repr(r['OSTATWPLAT']))\n"),
                  QString::fromStdString((dane / "N_reje24.dbf").string()), QString::number(klucz)});
        EXPECT_TRUE(py.waitForFinished(60000));
        EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
        return py.readAllStandardOutput().trimmed().toStdString();
    }

    // The first fields are the user's answers, the others record what WystawKP offered and
    // printed. An object used for several issues keeps collecting in wydrukowane.
    struct Skrypt {
        bool wybor = true, data = true;
        std::optional<int64_t> numer;  // typed over the proposal
        std::optional<Money> kwota;
        // Stays -1 as long as the form has not been opened; the refusal tests rely on this.
        int64_t zaproponowany = -1;
        Money kwotaWejsciowa;
        std::vector<int64_t> wydrukowane;
    };
    // The callbacks keep a reference to s, so s must outlive the returned object.
    PytaniaKP Pytania(Skrypt& s) const
    {
        PytaniaKP p;
        // The number and the amount arrive as proposals and are changed in place; without a
        // scripted value the proposal is accepted.
        p.WybierzFormularz = [&s](int64_t& n, Money& k) {
            s.zaproponowany = n;
            s.kwotaWejsciowa = k;
            if (s.numer) n = *s.numer;
            if (s.kwota) k = *s.kwota;
            return s.wybor;
        };
        p.PodajDate = [&s](QDate& d) {
            d = QDate(2024, 3, 5);
            return s.data;
        };
        p.Drukuj = [&s](int64_t n, const QDate&, Money) { s.wydrukowane.push_back(n); };
        return p;
    }
};

// The counter file before and after one issue, by what the user does.
TEST_F(KasaKP, licznikKPWPrzypadkach)
{
    struct Przypadek {
        const char* nazwa;
        // No value means that the counter file does not exist before the issue.
        std::optional<std::string> przed;
        bool wybor, data;
        std::optional<int64_t> wpisany;
        int64_t proponowany;
        std::optional<std::string> po;
        bool druk;
    };
    // The proposal is the counter plus one, and a missing file counts as 0. Giving up after that
    // leaves a file with 0, not a missing one. A typed 500 replaces the proposed 42 and becomes
    // the counter, so the next proposal would be 501. A line end after the number is accepted on
    // reading and not written back.
    const Przypadek przypadki[] = {
        {"brak pliku, druk", std::nullopt, true, true, std::nullopt, 1, "1", true},
        {"brak pliku, rezygnacja", std::nullopt, false, true, std::nullopt, 1, "0", false},
        {"druk", "41", true, true, std::nullopt, 42, "42", true},
        {"rezygnacja z wyboru", "41", false, true, std::nullopt, 42, "41", false},
        {"rezygnacja z daty", "41", true, false, std::nullopt, 42, "41", false},
        {"nowa seria", "41", true, true, 500, 42, "500", true},
        {"wiersz z CR LF", "7\r\n", true, true, std::nullopt, 8, "8", true},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        // Each case starts without the file left by the previous one.
        fs::remove(Licznik());
        if (c.przed) Zapisz(Licznik(), *c.przed);
        Skrypt s;
        s.wybor = c.wybor;
        s.data = c.data;
        s.numer = c.wpisany;
        const WynikKP w = WystawKP(u, 2024, Klucz, Pytania(s));
        EXPECT_EQ(s.zaproponowany, c.proponowany);
        EXPECT_EQ(Plik(Licznik()), c.po);
        EXPECT_EQ(w.stan, c.druk ? WynikKP::Stan::Wydrukowano : WynikKP::Stan::Anulowano);
        EXPECT_EQ(s.wydrukowane.size(), c.druk ? 1u : 0u);
        if (c.druk) {
            EXPECT_EQ(s.wydrukowane[0], c.wpisany.value_or(c.proponowany));
        }
    }
}

// While the receipt prints the counter holds its number already: a program
// stopped there never gives it again. A failed print puts the number read back.
TEST_F(KasaKP, licznikKPPodczasWydruku)
{
    struct Przypadek {
        const char* nazwa;
        std::optional<int64_t> wpisany;
        bool blad;
        std::string podczas, po;
    };
    // All three start from 41. In the failing case the counter already shows 500 during printing
    // and must return to 41, the number read at the start, not to 499.
    const Przypadek przypadki[] = {
        {"proponowany", std::nullopt, false, "42", "42"},
        {"nowa seria", 500, false, "500", "500"},
        {"błąd wydruku", 500, true, "500", "41"},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        Zapisz(Licznik(), "41");
        Skrypt s;
        s.numer = c.wpisany;
        PytaniaKP p = Pytania(s);
        std::optional<std::string> podczas;
        // Replaces the printing callback to read the counter in the middle of the issue, the only
        // moment when the number is taken but the receipt not yet finished.
        p.Drukuj = [&](int64_t, const QDate&, Money) {
            podczas = Plik(Licznik());
            if (c.blad) throw std::runtime_error("drukarka");
        };
        if (c.blad) {
            // The printer's exception reaches the caller; the counter is put back on the way.
            EXPECT_THROW(WystawKP(u, 2024, Klucz, p), std::runtime_error);
        } else {
            EXPECT_EQ(WystawKP(u, 2024, Klucz, p).stan, WynikKP::Stan::Wydrukowano);
        }
        EXPECT_EQ(podczas, c.podczas);
        EXPECT_EQ(Plik(Licznik()), c.po);
    }
}

TEST_F(KasaKP, kwotaKPZapisanaWOSTATWPLAT)
{
    Skrypt s;
    EXPECT_EQ(OstatniaWplata(Klucz), "12.34");
    // Three decimals, to show that the amount is stored as typed and not rounded to grosze.
    s.kwota = M("100.004");
    const WynikKP w = WystawKP(u, 2024, Klucz, Pytania(s));
    ASSERT_EQ(w.stan, WynikKP::Stan::Wydrukowano) << w.Tekst.toStdString();
    // The form offers the last payment recorded in the entry as its starting amount.
    EXPECT_EQ(s.kwotaWejsciowa, M("12.34"));
    EXPECT_EQ(OstatniaWplata(Klucz), "100.004");
    // a cancel leaves the entry as it is
    Skrypt r;
    r.kwota = M("1.00");
    // The amount is changed in the form and the user gives up at the date, so a value already
    // typed must still not reach the entry.
    r.data = false;
    WystawKP(u, 2024, Klucz, Pytania(r));
    EXPECT_EQ(OstatniaWplata(Klucz), "100.004");
}

// Refusals: nothing printed, the counter and the entry unchanged.
TEST_F(KasaKP, odmowyKP)
{
    Zapisz(Licznik(), "41");
    {
        Skrypt s;
        const WynikKP w = WystawKP(u, 2024, KluczKorekty, Pytania(s));
        EXPECT_EQ(w.stan, WynikKP::Stan::Korekta);
        EXPECT_EQ(w.Tekst, TekstKPKorekta);
        // A correction is refused before the form opens.
        EXPECT_EQ(s.zaproponowany, -1);
    }
    {
        Skrypt s;
        const WynikKP w = WystawKP(u, 2024, 999, Pytania(s));
        EXPECT_EQ(w.stan, WynikKP::Stan::BrakWpisu);
        EXPECT_FALSE(w.Tekst.isEmpty());
    }
    {
        // the entry deleted while the dialogs were open
        Skrypt s;
        PytaniaKP p = Pytania(s);
        // Deletes the entry through a second handle between the form and the printing. WystawKP
        // found the entry at the start, so it has to look again after the dialogs; otherwise it
        // would print a receipt for an entry that is gone.
        p.PodajDate = [this](QDate& d) {
            d = QDate(2024, 3, 5);
            xb::Tabela t = xb::Tabela::otworzPlik(dane / "N_reje24.dbf", xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
            EXPECT_TRUE(t.szukaj(xb::WartoscKlucza(static_cast<long long>(Klucz))));
            t.usun();
            return true;
        };
        const WynikKP w = WystawKP(u, 2024, Klucz, p);
        EXPECT_EQ(w.stan, WynikKP::Stan::BrakWpisu);
        EXPECT_TRUE(s.wydrukowane.empty());
    }
    // Checked after all three refusals, so none of them used up a number.
    EXPECT_EQ(Plik(Licznik()), "41");
}

TEST_F(KasaKP, uszkodzonyLicznikKPLubTabela)
{
    Zapisz(Licznik(), "abc");
    Skrypt s;
    WynikKP w = WystawKP(u, 2024, Klucz, Pytania(s));
    EXPECT_EQ(w.stan, WynikKP::Stan::Blad);
    EXPECT_TRUE(w.Tekst.contains(QStringLiteral("NumerKP.txt"))) << w.Tekst.toStdString();
    // An unreadable counter is left as found. Starting again from 1 would give out numbers already
    // used.
    EXPECT_EQ(Plik(Licznik()), "abc");
    EXPECT_EQ(s.zaproponowany, -1);

    Zapisz(Licznik(), "41");
    const fs::path tabela = dane / "N_reje24.dbf";
    // A dbf header takes 32 bytes before the field descriptions, so 40 bytes end inside the first
    // description and the table cannot be opened.
    fs::resize_file(tabela, 40);
    const auto przed = Plik(tabela);
    w = WystawKP(u, 2024, Klucz, Pytania(s));
    EXPECT_EQ(w.stan, WynikKP::Stan::Blad);
    EXPECT_TRUE(w.Tekst.contains(QStringLiteral("N_reje24.dbf"), Qt::CaseInsensitive)) << w.Tekst.toStdString();
    // Neither the damaged table nor the counter may change when the issue fails.
    EXPECT_EQ(Plik(tabela), przed);
    EXPECT_EQ(Plik(Licznik()), "41");
}

// No data folder for the counter: an error naming it, not another workstation.
TEST_F(KasaKP, brakKataloguLicznikaKP)
{
    // The folder does not exist, so the lock file cannot be created. That must give Blad: Zajety
    // would make the user wait for a workstation that is not there.
    KatalogDanych = QString::fromStdString((tmp / "brak").string());
    Skrypt s;
    const WynikKP w = WystawKP(u, 2024, Klucz, Pytania(s));
    EXPECT_EQ(w.stan, WynikKP::Stan::Blad);
    EXPECT_TRUE(w.Tekst.contains(QStringLiteral("brak/NumerKP.lck"))) << w.Tekst.toStdString();
    EXPECT_EQ(s.zaproponowany, -1);
}

// Another process holds the counter for its issue: this one is told so and
// nothing changes.
TEST_F(KasaKP, odmowaGdyInnyProcesWystawiaKP)
{
    Zapisz(Licznik(), "41");
    // Two pipes keep the processes in step: through this one the child reports that it holds the
    // lock, through the other the parent tells it to finish.
    int rura[2];
    ASSERT_EQ(pipe(rura), 0);
    int zwolnij[2];
    ASSERT_EQ(pipe(zwolnij), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        BlokadaNumeruKP b;
        char c = b.zablokowana() ? '1' : '0';
        (void)!write(rura[1], &c, 1);
        (void)!read(zwolnij[0], &c, 1);
        // Leaves without running destructors or the rest of the test program; the lock goes with
        // the process.
        _exit(0);
    }
    char c = 0;
    // Waits for the child's report. Without it the parent could issue its receipt before the lock
    // is taken.
    ASSERT_EQ(read(rura[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    Skrypt s;
    const WynikKP w = WystawKP(u, 2024, Klucz, Pytania(s));
    EXPECT_EQ(w.stan, WynikKP::Stan::Zajety);
    EXPECT_EQ(w.Tekst, TekstKPZajety);
    EXPECT_EQ(s.zaproponowany, -1);
    EXPECT_EQ(Plik(Licznik()), "41");
    EXPECT_EQ(OstatniaWplata(Klucz), "12.34");
    (void)!write(zwolnij[1], "x", 1);
    int stan = 0;
    // The child must have ended before the next issue, or the lock might still be held.
    waitpid(pid, &stan, 0);
    // free again
    EXPECT_EQ(WystawKP(u, 2024, Klucz, Pytania(s)).stan, WynikKP::Stan::Wydrukowano);
    EXPECT_EQ(Plik(Licznik()), "42");
}

// Two workstations issue 30 receipts each, retrying when told the other one
// is issuing: 60 distinct numbers, the counter ends at 60.
TEST_F(KasaKP, dwaProcesyWystawiajaPo30KP)
{
    std::vector<pid_t> dzieci;
    for (int proces = 0; proces < 2; ++proces) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child works on the tables prepared by SetUp before the fork and must never return
        // into the test framework, so its exceptions are caught and turned into an exit code.
        if (pid == 0) {
            int kod = 0;
            try {
                // Each process writes its own file. The stream closes when the try block ends,
                // before _exit, which would drop buffered numbers.
                std::ofstream wynik(tmp / ("numery" + std::to_string(proces)));
                Skrypt s;
                int wydane = 0;
                while (wydane < 30) {
                    const WynikKP w = WystawKP(u, 2024, Klucz, Pytania(s));
                    if (w.stan == WynikKP::Stan::Wydrukowano) {
                        wynik << w.Numer << "\n";
                        ++wydane;
                    } else if (w.stan != WynikKP::Stan::Zajety) {
                        throw std::runtime_error(w.Tekst.toStdString());
                    } else {
                        // The other process is issuing: wait a millisecond and try again. A
                        // refusal does not count towards the 30, and any state other than these
                        // two ends the child with an error.
                        usleep(1000);
                    }
                }
            } catch (const std::exception& e) {
                fprintf(stderr, "%s\n", e.what());
                kod = 1;
            }
            _exit(kod);
        }
        dzieci.push_back(pid);
    }
    for (pid_t pid : dzieci) {
        int stan = 0;
        ASSERT_EQ(waitpid(pid, &stan, 0), pid);
        ASSERT_TRUE(WIFEXITED(stan));
        EXPECT_EQ(WEXITSTATUS(stan), 0);
    }
    // The set drops repeated numbers while wszystkie counts every one read, so equal sizes mean
    // that no number was given twice.
    std::set<int64_t> numery;
    size_t wszystkie = 0;
    for (int proces = 0; proces < 2; ++proces) {
        std::ifstream f(tmp / ("numery" + std::to_string(proces)));
        for (int64_t n; f >> n; ++wszystkie) numery.insert(n);
    }
    EXPECT_EQ(wszystkie, 60u);
    EXPECT_EQ(numery.size(), 60u);
    EXPECT_EQ(*numery.begin(), 1);
    // Sixty distinct numbers between 1 and 60 leave no gap either.
    EXPECT_EQ(*numery.rbegin(), 60);
    EXPECT_EQ(Plik(Licznik()), "60");
}

}  // namespace
