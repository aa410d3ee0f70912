// The document in progress and what goes with a document outside the register
// at every write point: the working lines table (saved to and read from a
// file, a line inserted, every line cleared, a discount or rate on every
// line), the waiting room's park and take, the cash receipt, the settlements
// hand-over and the shared counters.
#include "Punkty.h"

#include "Dane.h"
#include "KasaKP.h"
#include "Komunikaty.h"
#include "Liczniki.h"
#include "Pliki.h"
#include "Poczekalnia.h"
#include "PozycjeDokumentu.h"
#include "RekordPozycji.h"
#include "Sollix.h"
#include "SzablonySollix.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <QDateTime>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace punkty {
namespace {

PozycjaDokumentu Linia(const QString& nazwa, double ilosc, int64_t grosze)
{
    PozycjaDokumentu p;
    p.TOWAR1 = nazwa;
    p.ILOSC = ilosc;
    p.JM = QStringLiteral("szt");
    p.C_JEDN_NET = M(grosze);
    p.VAT = QStringLiteral("23");
    return p;
}

const std::vector<PozycjaDokumentu>& LinieWToku()
{
    static const std::vector<PozycjaDokumentu> l = {Linia(QStringLiteral("Masło"), 2, 1000),
                                                    Linia(QStringLiteral("Śmietana"), 1.5, 450),
                                                    Linia(QStringLiteral("Usługa"), 1, 12000)};
    return l;
}

const std::vector<PozycjaDokumentu>& LinieZPliku()
{
    static const std::vector<PozycjaDokumentu> l = {Linia(QStringLiteral("Mąka"), 10, 320),
                                                    Linia(QStringLiteral("Cukier"), 4, 510)};
    return l;
}

fs::path Robocze(const Instalacja& i) { return i.roboczy / "Pozycje.dbf"; }
fs::path PlikUzytkownika(const Instalacja& i) { return i.korzen / "moje.pozc"; }
fs::path Poczekalnia(const Instalacja& i) { return tessavo::KatalogPoczekalni(i.dane, 1); }

// A table of the lines layout with these lines (made from the program's template).
void TabelaLinii(const Instalacja& i, const fs::path& plik, const std::vector<PozycjaDokumentu>& linie)
{
    fs::copy_file(i.program / "pozycje", plik, fs::copy_options::overwrite_existing);
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
    for (const PozycjaDokumentu& p : linie) {
        t.dopisz();
        ZapiszPozycje(t, p);
        t.zatwierdz();
    }
}

// The records of a table of lines as the program reads them ("" when there is
// none), checked whole on the way: no record past its count. The insert marks
// (DO_KLUCZ), which say where the window inserts, come apart in `znaczniki`.
std::string Linie(const fs::path& plikWe, bool sprawdz, std::string* znaczniki = nullptr)
{
    const fs::path plik = tessavo::pliki::rozwiaz(plikWe);
    if (!tessavo::pliki::istnieje(plik)) return {};
    if (sprawdz) {
        EXPECT_EQ(xb::Tabela::ponadLiczbePliku(plik), 0u) << plik;
    }
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny);
    std::string s;
    int n = 0;
    for (t.pierwszy(); !t.eof(); t.nastepny(), ++n) {
        for (int p = 0; p < t.liczbaPol(); ++p)
            if (!znaczniki || t.pola()[size_t(p)].nazwa != "DO_KLUCZ") s += t.rekord().surowe(p);
        s += "|";
        if (znaczniki && t.calkowita("DO_KLUCZ") == ZnacznikWstawiania) *znaczniki += std::to_string(n) + " ";
    }
    return s;
}

void Jednostka(Obraz& o, const std::string& nazwa, const std::string& tresc)
{
    if (!tresc.empty()) o[nazwa] = tresc;
}

// The program starting again on this workstation: the start-up upgrade takes
// the working lines table (a damaged one kept aside), which is then packed,
// as the main window's start does.
void WznowStart(Instalacja& i)
{
    i.Ustaw();
    xb::Tabela pozycje;
    const PrzebiegKonwersji p = KonwersjaDanych([](const KomunikatKroku&) { return WynikOK; }, &pozycje);
    ASSERT_EQ(p.wynik, WynikKonwersji::OK);
    // nothing found damaged on the way
    for (const KomunikatKroku& k : p.komunikaty) ADD_FAILURE() << k.tekst.toStdString();
    pozycje.pakuj();
}

// The working lines table as the main window holds it.
xb::Tabela Trzymane(const Instalacja& i) { return xb::Tabela::otworzPlik(Robocze(i), xb::Tryb::Wylaczny); }

// An operation on the working lines: three lines in progress; the units are
// the working table, its insert marks, a file of the user's and (`kopia`) the
// copy of the lines kept beside the table.
Operacja NaPozycjach(std::string nazwa, std::function<void(Instalacja&)> przygotuj,
                     std::function<void(Instalacja&, xb::Tabela&)> wykonaj, bool kopia = false)
{
    Operacja o;
    o.nazwa = std::move(nazwa);
    o.przygotuj = [przygotuj](Instalacja& i) {
        TabelaLinii(i, Robocze(i), LinieWToku());
        if (przygotuj) przygotuj(i);
    };
    o.wykonaj = [wykonaj](Instalacja& i) {
        xb::Tabela t = Trzymane(i);
        wykonaj(i, t);
        return std::string();
    };
    o.wznow = WznowStart;
    o.obraz = [kopia](Instalacja& i, bool sprawdz) {
        Obraz w;
        std::string znaczniki;
        Jednostka(w, "pozycje robocze", Linie(Robocze(i), sprawdz, &znaczniki));
        Jednostka(w, "znaczniki wstawiania", znaczniki);
        Jednostka(w, "plik użytkownika", Linie(PlikUzytkownika(i), sprawdz));
        if (kopia) Jednostka(w, "kopia pozycji", Linie(i.roboczy / "pozycje_.dbf", sprawdz));
        return w;
    };
    return o;
}

// ---- the waiting room ------------------------------------------------------------------------

tessavo::Dokument DokumentPoczekalni(const QString& nabywca, const std::vector<PozycjaDokumentu>& linie)
{
    tessavo::Dokument d;
    d.Nabywca.Nazwa1 = nabywca;
    d.Nabywca.NIP = QStringLiteral("1234563218");
    d.Platnosc = QStringLiteral("przelew");
    d.Dni = 14;
    d.Pozycje = linie;
    d.Dopisek = {QStringLiteral("Dopisek")};
    return d;
}

// Every document of the room by its name, hidden files aside (what its list shows).
Obraz ObrazPoczekalni(const Instalacja& i)
{
    Obraz o;
    if (!fs::exists(Poczekalnia(i))) return o;
    for (const auto& e : fs::directory_iterator(Poczekalnia(i))) {
        const std::string n = e.path().filename().string();
        if (n[0] != '.') o["poczekalnia " + n] = Tresc(e.path());
    }
    return o;
}

// ---- the cash receipt ------------------------------------------------------------------------

DokumentDoRejestru Faktura()
{
    DokumentDoRejestru d;
    const QDate data(Rok, 3, 4);
    d.DataWystawienia = data;
    d.DataSprzedazy = data;
    d.DatadoNumer = data;
    d.Nazwa1 = QStringLiteral("Nabywca");
    d.Sumy.SumaNetto_23 = M(10000);
    d.Sumy.SumaVAT_23 = M(2300);
    d.Sumy.SumaBrutto = M(12300);
    d.Platnosc = QStringLiteral("gotówką");
    d.RodzajRidoziz = QStringLiteral("VAT");
    d.Pozycje = {Linia(QStringLiteral("Usługa"), 1, 10000)};
    return d;
}

QDateTime Chwila(int sekunda) { return QDateTime(QDate(Rok, 3, 4), QTime(12, 0, sekunda)); }

fs::path Wydruki(const Instalacja& i) { return i.korzen / "wydruki"; }

// The receipts printed so far (the printer's side: one file per receipt).
std::set<int64_t> Wydrukowane(const Instalacja& i)
{
    std::set<int64_t> w;
    if (fs::exists(Wydruki(i)))
        for (const auto& e : fs::directory_iterator(Wydruki(i))) w.insert(std::stoll(e.path().filename().string()));
    return w;
}

int64_t LicznikKP(const Instalacja& i) { return std::stoll(Tresc(i.dane / "NumerKP.txt")); }

// ---- the settlements hand-over ---------------------------------------------------------------

UstawieniaRejestru DoSollix(const Instalacja& i)
{
    UstawieniaRejestru u = i.u;
    u.DoSollix = true;
    u.Sollix = QString::fromStdString((i.korzen / "Sollix").string());
    return u;
}

DokumentDoRejestru Przekazywany(const QString& nabywca)
{
    DokumentDoRejestru d = Faktura();
    d.Nazwa1 = nabywca;
    d.NazwaSprzedawcy1 = QStringLiteral("Sprzedawca");
    d.Zaplacono = M(5000);
    d.Dni = 14;
    return d;
}

fs::path TabelaSollix(const Instalacja& i, const char* nazwa) { return i.korzen / "Sollix" / "Dane" / nazwa; }

// The rows of a Sollix table by KLUCZ, each key's rows joined; checked whole.
std::map<int64_t, std::string> WierszeSollix(const fs::path& plik, bool sprawdz)
{
    std::map<int64_t, std::string> w;
    if (!fs::exists(plik)) return w;
    if (sprawdz) {
        EXPECT_EQ(xb::Tabela::ponadLiczbePliku(plik), 0u) << plik;
    }
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny);
    for (t.pierwszy(); !t.eof(); t.nastepny()) w[t.calkowita("KLUCZ")] += std::string(t.rekord().bajty()) + "|";
    return w;
}

// What the settlements program reads: each document (a register row) with its
// payments; a payment of no document is read as none. `calosc`: no record
// past a table's count either.
Obraz ObrazSollix(const Instalacja& i, bool calosc)
{
    const auto rejestr = WierszeSollix(TabelaSollix(i, "N_reje25.dbf"), calosc);
    const auto platnosci = WierszeSollix(TabelaSollix(i, "P_reje25.dbf"), calosc);
    Obraz o;
    for (const auto& [klucz, wiersz] : rejestr) {
        EXPECT_EQ(std::count(wiersz.begin(), wiersz.end(), '|'), 1) << "klucz " << klucz << " dwa razy";
        const auto p = platnosci.find(klucz);
        o["sollix " + std::to_string(klucz)] = wiersz + "\nP:" + (p == platnosci.end() ? std::string() : p->second);
    }
    return o;
}

// Payment rows no register row of Sollix has.
int PlatnosciBezDokumentu(const Instalacja& i)
{
    const auto rejestr = WierszeSollix(TabelaSollix(i, "N_reje25.dbf"), false);
    int n = 0;
    for (const auto& [klucz, w] : WierszeSollix(TabelaSollix(i, "P_reje25.dbf"), false)) n += !rejestr.count(klucz);
    return n;
}

std::vector<Operacja> Operacje()
{
    std::vector<Operacja> w;

    // ---- the working lines table
    w.push_back(NaPozycjach(
        "ZapisPozycjiDoPliku", [](Instalacja& i) { TabelaLinii(i, PlikUzytkownika(i), LinieZPliku()); },
        [](Instalacja& i, xb::Tabela& t) { ZapiszPozycjeDoPliku(t, PlikUzytkownika(i)); }));
    {
        // the lines of a file in place of the working ones, those kept first
        Operacja o = NaPozycjach(
            "WczytaniePozycjiZPliku", [](Instalacja& i) { TabelaLinii(i, PlikUzytkownika(i), LinieZPliku()); },
            [](Instalacja& i, xb::Tabela& t) { WczytajPozycjeZPliku(t, PlikUzytkownika(i), i.roboczy / "pozycje_.dbf"); },
            true);
        o.sprawdz = [](Instalacja& i) {
            if (Linie(Robocze(i), false) != Linie(PlikUzytkownika(i), false)) return;
            TabelaLinii(i, i.korzen / "wtoku.dbf", LinieWToku());
            EXPECT_EQ(Linie(i.roboczy / "pozycje_.dbf", false), Linie(i.korzen / "wtoku.dbf", false))
                << "pozycje zastąpione bez kopii";
        };
        w.push_back(o);
    }
    w.push_back(NaPozycjach(
        "WstawieniePozycji",
        [](Instalacja& i) {
            xb::Tabela t = Trzymane(i);
            t.idzDo(2);
            t.edytuj();
            t.ustawCalkowita("DO_KLUCZ", ZnacznikWstawiania);
            t.zatwierdz();
            t.dopisz();
            ZapiszPozycje(t, Linia(QStringLiteral("Wstawiona"), 3, 200));
            t.zatwierdz();
        },
        [](Instalacja& i, xb::Tabela& t) { PrzeniesOstatniaPrzedZnaczona(t, i.roboczy / "pozycje_.dbf"); }));
    {
        Operacja o = NaPozycjach("UsuniecieWszystkichPozycji", {},
                                 [](Instalacja& i, xb::Tabela& t) { WyczyscPozycje(t, i.program / "pozycje"); });
        // what a stopped copy of the template left, the next one removes
        o.sprawdz = [](Instalacja& i) {
            const auto pozostawione = [&] { return tessavo::pliki::znajdzPliki(i.roboczy, "Pozycje.dbf.tmp*"); };
            for (const fs::path& p : pozostawione())
                fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(5));
            xb::Tabela t = Trzymane(i);
            WyczyscPozycje(t, i.program / "pozycje");
            EXPECT_TRUE(pozostawione().empty()) << pozostawione().front();
        };
        w.push_back(o);
    }
    w.push_back(NaPozycjach("UpustWszystkichPozycji", {}, [](Instalacja&, xb::Tabela& t) { UstawUpustWszystkim(t, 5); }));
    w.push_back(NaPozycjach("StawkaWszystkichPozycji", {},
                            [](Instalacja&, xb::Tabela& t) { UstawStawkeWszystkim(t, QStringLiteral("8")); }));

    // ---- the waiting room
    {
        // a document parked over the earlier one of the same name
        Operacja o;
        o.nazwa = "ZapisDoPoczekalni";
        o.przygotuj = [](Instalacja& i) {
            TabelaLinii(i, Robocze(i), LinieWToku());
            fs::create_directories(Poczekalnia(i));
            tessavo::ZapiszDoPoczekalni(DokumentPoczekalni(QStringLiteral("Pierwszy"), LinieZPliku()),
                                        Poczekalnia(i) / "Faktura", i.roboczy);
        };
        o.wykonaj = [](Instalacja& i) {
            tessavo::ZapiszDoPoczekalni(DokumentPoczekalni(QStringLiteral("Drugi"), LinieWToku()),
                                        Poczekalnia(i) / "Faktura", i.roboczy);
            return std::string();
        };
        o.wznow = WznowStart;
        o.obraz = [](Instalacja& i, bool) { return ObrazPoczekalni(i); };
        // what a stopped park left is no document, and the next park of that name removes it
        o.sprawdz = [](Instalacja& i) {
            const auto ukryte = [&] {
                std::vector<fs::path> u;
                for (const auto& e : fs::directory_iterator(Poczekalnia(i)))
                    if (e.path().filename().string()[0] == '.') u.push_back(e.path());
                return u;
            };
            for (const fs::path& p : ukryte())
                fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(5));
            tessavo::ZapiszDoPoczekalni(DokumentPoczekalni(QStringLiteral("Trzeci"), LinieZPliku()),
                                        Poczekalnia(i) / "Faktura", i.roboczy);
            EXPECT_TRUE(ukryte().empty()) << ukryte().front();
        };
        w.push_back(o);
    }
    {
        // a parked document taken into the working lines
        Operacja o = NaPozycjach(
            "PobranieZPoczekalni",
            [](Instalacja& i) {
                fs::create_directories(Poczekalnia(i));
                tessavo::ZapiszDoPoczekalni(DokumentPoczekalni(QStringLiteral("Pierwszy"), LinieZPliku()),
                                            Poczekalnia(i) / "Faktura", i.roboczy);
            },
            [](Instalacja& i, xb::Tabela& t) {
                tessavo::TrzymanieDokumentu trzymany;
                const tessavo::DokumentZPoczekalni z =
                    tessavo::PobierzZPoczekalni(Poczekalnia(i) / "Faktura", i.roboczy, trzymany);
                ZastapPozycje(t, z.Dane.Pozycje, i.roboczy / "pozycje_nowe.dbf");
            });
        const auto obraz = o.obraz;
        o.obraz = [obraz](Instalacja& i, bool sprawdz) {
            Obraz razem = obraz(i, sprawdz);
            razem.merge(ObrazPoczekalni(i));
            return razem;
        };
        w.push_back(o);
    }

    // ---- the cash receipt: a new series typed over the proposal
    {
        Operacja o;
        o.nazwa = "WystawienieKP";
        o.przygotuj = [](Instalacja& i) {
            DodajDoRejestru(i.u, Faktura(), 1, nullptr, Chwila(1));
            tessavo::pliki::zapiszAtomowo(i.dane / "NumerKP.txt", "41");
            fs::create_directories(Wydruki(i));
        };
        o.wykonaj = [](Instalacja& i) {
            PytaniaKP p;
            p.WybierzFormularz = [](int64_t& numer, Money& kwota) {
                numer = 50;
                kwota = M(12300);
                return true;
            };
            p.PodajDate = [](QDate& d) {
                d = QDate(Rok, 3, 5);
                return true;
            };
            // the printer's side: a receipt is out once its file is there
            p.Drukuj = [&i](int64_t numer, const QDate&, Money) { std::ofstream(Wydruki(i) / std::to_string(numer)); };
            xb::Tabela t = xb::Tabela::otworzPlik(i.dane / "N_reje25.dbf", xb::Tryb::Wspolny);
            const WynikKP k = WystawKP(i.u, Rok, WybranyWpis(t.calkowita("KLUCZ")), p);
            return k.stan == WynikKP::Stan::Wydrukowano ? std::string() : k.Tekst.toStdString();
        };
        o.wznow = [](Instalacja& i) { WznowRejestr(i, Rok); };
        o.obraz = [](Instalacja& i, bool sprawdz) {
            Obraz rejestr = ObrazRejestru(i, Rok, sprawdz);
            for (const int64_t n : Wydrukowane(i)) rejestr["wydruk KP " + std::to_string(n)] = "KP";
            return rejestr;
        };
        // the next receipt never takes a number printed or given before
        o.sprawdz = [](Instalacja& i) {
            const int64_t licznik = LicznikKP(i);
            EXPECT_GE(licznik, 41);
            for (const int64_t n : Wydrukowane(i)) EXPECT_GE(licznik, n) << "wydrukowany numer KP wróci";
        };
        w.push_back(o);
    }

    // ---- the settlements hand-over of a paid document, after an earlier one
    {
        Operacja o;
        o.nazwa = "PrzekazanieDoSollix";
        o.przygotuj = [](Instalacja& i) {
            UtworzSzablonySollix(i.korzen / "Sollix", i.korzen);
            DodajDoSollix(DoSollix(i), Przekazywany(QStringLiteral("Pierwszy")), 1, Chwila(1));
        };
        o.wykonaj = [](Instalacja& i) {
            DodajDoSollix(DoSollix(i), Przekazywany(QStringLiteral("Drugi")), 2, Chwila(1));
            return std::string();
        };
        o.wznow = [](Instalacja& i) { i.Ustaw(); };
        // a row an append stopped past the count stays until the next hand-over's append
        o.obraz = [](Instalacja& i, bool) { return ObrazSollix(i, false); };
        // the next hand-over takes a key of its own and leaves no payment without its document
        o.sprawdz = [](Instalacja& i) {
            const int64_t klucz = DodajDoSollix(DoSollix(i), Przekazywany(QStringLiteral("Trzeci")), 3, Chwila(1));
            const Obraz po = ObrazSollix(i, true);
            EXPECT_EQ(po.count("sollix " + std::to_string(klucz)), 1u);
            EXPECT_EQ(PlatnosciBezDokumentu(i), 0);
        };
        w.push_back(o);
    }

    // ---- the shared counters
    {
        Operacja o;
        o.nazwa = "LicznikKP";
        o.przygotuj = [](Instalacja& i) { tessavo::pliki::zapiszAtomowo(i.dane / "NumerKP.txt", "41"); };
        o.wykonaj = [](Instalacja&) {
            if (PobierzNumerKP() != 41) return std::string("zły numer");
            return std::string();
        };
        o.wznow = [](Instalacja& i) { i.Ustaw(); };
        o.obraz = [](Instalacja& i, bool) { return Obraz{{"NumerKP.txt", Tresc(i.dane / "NumerKP.txt")}}; };
        w.push_back(o);
    }
    {
        // the next goods code taken and stored, as adding a good does; the
        // counter is ahead of the table (a good removed)
        Operacja o;
        o.nazwa = "LicznikTowarow";
        o.przygotuj = [](Instalacja&) { ZapiszOstatniTowar(7); };
        o.wykonaj = [](Instalacja&) {
            BlokadaOstatniegoTowaru blokada;
            ZapiszOstatniTowar(OstatniTowar() + 1);
            return std::string();
        };
        o.wznow = [](Instalacja& i) { i.Ustaw(); };
        o.obraz = [](Instalacja& i, bool) { return Obraz{{"OstTowar.txt", Tresc(i.dane / "OstTowar.txt")}}; };
        w.push_back(o);
    }
    return w;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Dokumenty, PunktyZapisu, ::testing::ValuesIn(Operacje()), NazwaOperacji);

}  // namespace punkty
