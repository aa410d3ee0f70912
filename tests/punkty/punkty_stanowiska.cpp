// Three workstations at one data folder, killed at random moments while they
// post documents with their stock, delete them with the stock returned and
// copy them; a staging set waits for the year meanwhile. After the last kill
// the program starts again: every table whole as python3-dbfread reads it to
// its end mark, every document whole, no key or number twice, every staged
// record in once, and each good's stock exactly what the documents in the
// register took from it.
#include "Punkty.h"

#include "CzytajDbf.h"
#include "Procesy.h"
#include "TymczasowyKatalog.h"

#include "KopiowanieDokumentow.h"
#include "Pliki.h"
#include "RokRejestru.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"
#include "UtrzymanieRejestru.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace punkty {
namespace {

constexpr int StanPoczatkowy = 1000;

DokumentDoRejestru Dokument(int dzien, int64_t kod, int ilosc)
{
    DokumentDoRejestru d;
    const QDate data(Rok, 4, dzien);
    d.DataWystawienia = data;
    d.DataSprzedazy = data;
    d.DatadoNumer = data;
    d.Nazwa1 = QStringLiteral("Stanowisko");
    d.Sumy.SumaNetto_23 = Money::zCalych(10 * ilosc);
    d.Sumy.SumaVAT_23 = Money::zSurowej(23000 * ilosc);
    d.Sumy.SumaBrutto = Money::zSurowej(123000 * ilosc);
    d.RodzajRidoziz = QStringLiteral("VAT");
    if (ilosc % 2) d.Dopisek = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    PozycjaDokumentu p;
    p.TOWAR1 = QStringLiteral("Towar %1").arg(kod);
    p.ILOSC = ilosc;
    p.JM = QStringLiteral("szt");
    p.C_JEDN_NET = Money::zCalych(10);
    p.VAT = QStringLiteral("23");
    p.KODTOWARU = kod;
    p.EWIDENCJA = true;
    d.Pozycje = {p, p};
    d.StanyMagazynowe = true;
    return d;
}

// One workstation's work until it is killed: postings, deletes, copies.
[[noreturn]] void Stanowisko(Instalacja& i, unsigned ziarno)
{
    std::mt19937 los(ziarno);
    for (int n = 0;; ++n) {
        const int co = int(los() % 10);
        try {
            if (co < 6) {
                const int64_t numer = 1 + int64_t(los() % 1000000);
                DodajDoRejestru(i.u, Dokument(1 + int(los() % 28), 1 + int64_t(los() % 3), 1 + int(los() % 4)), numer,
                                nullptr, QDateTime(QDate(Rok, 4, 1), QTime(0, 0)).addSecs(int(los() % 80000)));
            } else {
                std::vector<int64_t> klucze;
                {
                    xb::Tabela t = xb::Tabela::otworzPlik(tessavo::pliki::rozwiaz(i.dane / "N_reje25.dbf"));
                    // posted ones only: a copy's lines took nothing from the stock
                    for (t.pierwszy(); !t.eof(); t.nastepny())
                        if (t.calkowita("NUMER") < 2000000) klucze.push_back(t.calkowita("KLUCZ"));
                }
                if (klucze.empty()) continue;
                const int64_t k = klucze[los() % klucze.size()];
                if (co < 9) {
                    UsunWpis(i.u, Rok, WybranyWpis(k), QStringLiteral("x"));
                } else {
                    ParametryKopiowania p;
                    p.Miesiac = 6;
                    p.Rok = Rok;
                    p.PierwszyNumer = 2000000 + int64_t(los() % 1000000);
                    KopiujDokumenty(i.u, Rok, {k}, p, QDateTime(QDate(Rok, 5, 1), QTime(0, 0)).addSecs(int(los() % 80000)));
                }
            }
        } catch (const std::exception&) {
            // a taken number, a document another one deleted: the next one
        }
    }
}

}  // namespace

TEST(TrzyStanowiska, ZabijaneWLosowychChwilachZostawiajaDaneCale)
{
    TymczasowyKatalog tmp;
    Instalacja i(tmp / "i");
    i.Ustaw();
    xb::Tabela::utworz(i.dane / "towary.dbf", xb::ukladTowarow());
    {
        xb::Tabela t = xb::Tabela::otworzPlik(i.dane / "towary.dbf");
        for (int kod = 1; kod <= 3; ++kod) {
            t.dopisz();
            t.ustawCalkowita("KOD", kod);
            t.ustawLiczbe("STAN", StanPoczatkowy);
            t.zatwierdz();
        }
    }
    // the year's tables, and a staging set of one document waiting for it
    DodajDoRejestru(i.u, Dokument(1, 1, 1), 1, nullptr, QDateTime(QDate(Rok, 4, 1), QTime(23, 59, 59)));
    for (const auto& [z, c] : {std::pair{"N_reje25.dbf", "n2025.dbf"}, {"P_reje25.dbf", "p2025.dbf"}}) {
        xb::Tabela t = xb::Tabela::otworzPlik(tessavo::pliki::rozwiaz(i.dane / z));
        t.kopiujDo(i.dane / c);
        xb::Tabela s = xb::Tabela::otworzPlik(i.dane / c);
        for (s.pierwszy(); !s.eof(); s.nastepny()) {
            const char* pole = s.maPole("KLUCZ") ? "KLUCZ" : "DO_KLUCZ";
            s.edytuj();
            s.ustawCalkowita(pole, 1231235959);
            if (s.maPole("NUMER")) s.ustawCalkowita("NUMER", 3000000);
            s.zatwierdz();
        }
    }
    std::mt19937 los(20261218);
    for (int runda = 0; runda < 12; ++runda) {
        std::vector<pid_t> dzieci;
        for (int s = 0; s < 3; ++s) {
            const unsigned ziarno = unsigned(los());
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                if (s == 0 && runda % 3 == 1) {
                    // a workstation opening the year appends the staging set, if it is still there
                    try {
                        RokRejestru r(i.u, Rok);
                        r.OtworzRok(Rok);
                    } catch (const std::exception&) {
                    }
                }
                Stanowisko(i, ziarno);
            }
            dzieci.push_back(pid);
        }
        // killed at a random moment once the round has posted something, however slow the machine
        const auto naglowkow = [&] {
            try {
                return xb::Tabela::otworzPlik(tessavo::pliki::rozwiaz(i.dane / "N_reje25.dbf")).liczbaRekordow();
            } catch (const std::exception&) {
                return 0u;
            }
        };
        const uint32_t byloNaglowkow = naglowkow();
        for (int czekanie = 0; czekanie < 4000 && naglowkow() <= byloNaglowkow; ++czekanie) ::usleep(5000);
        ::usleep(useconds_t(los() % 200000));
        for (pid_t pid : dzieci) ::kill(pid, SIGKILL);
        for (pid_t pid : dzieci) ::waitpid(pid, nullptr, 0);
    }

    WznowRejestr(i, Rok);
    const Obraz o = ObrazRejestru(i, Rok, true);
    // every table as dbfread reads it to its end mark is what the program counts
    std::map<int, long long> pobrane;
    int dokumentow = 0;
    for (const char* n : {"N_reje25.dbf", "P_reje25.dbf", "JpkFA25.dbf", "WltExt25.dbf", "towary.dbf"}) {
        const fs::path p = tessavo::pliki::rozwiaz(i.dane / n);
        if (!fs::exists(p)) continue;
        const QJsonArray wg = CzytajPrzezDbfread(p);
        xb::Tabela t = xb::Tabela::otworzPlik(p);
        int zywe = 0;
        for (t.pierwszy(); !t.eof(); t.nastepny()) ++zywe;
        EXPECT_EQ(wg.size(), zywe) << n;
        if (std::string(n) == "N_reje25.dbf") dokumentow = zywe;
        if (std::string(n) == "P_reje25.dbf")
            for (t.pierwszy(); !t.eof(); t.nastepny())
                pobrane[int(t.calkowita("KODTOWARU"))] += t.pieniadze("ILOSC").calosci();
    }
    EXPECT_GT(dokumentow, 5);
    // the staging set in once, and gone
    EXPECT_TRUE(o.count("dokument 1231235959")) << "dokument z poczekalni";
    EXPECT_FALSE(fs::exists(i.dane / "n2025.dbf"));
    EXPECT_FALSE(fs::exists(i.dane / "n2025_dolaczana.dbf"));
    // the stock: what the documents in the register took, once each (a staged
    // or copied document moves no stock: its lines came without a posting)
    std::map<int, long long> bezRuchu;
    {
        xb::Tabela t = xb::Tabela::otworzPlik(tessavo::pliki::rozwiaz(i.dane / "N_reje25.dbf"));
        xb::Tabela p = xb::Tabela::otworzPlik(tessavo::pliki::rozwiaz(i.dane / "P_reje25.dbf"));
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            const int64_t k = t.calkowita("KLUCZ");
            if (t.calkowita("NUMER") < 2000000) continue;
            for (p.pierwszy(); !p.eof(); p.nastepny())
                if (p.calkowita("DO_KLUCZ") == k) bezRuchu[int(p.calkowita("KODTOWARU"))] += p.pieniadze("ILOSC").calosci();
        }
    }
    for (int kod = 1; kod <= 3; ++kod) {
        const auto it = o.find("towar " + std::to_string(kod));
        ASSERT_NE(it, o.end());
        EXPECT_EQ(it->second, Money::zCalych(StanPoczatkowy - pobrane[kod] + bezRuchu[kod]).format(4, false))
            << "towar " << kod;
    }
}

}  // namespace punkty
