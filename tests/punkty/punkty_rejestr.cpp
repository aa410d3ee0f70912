// The register's operations at every write point: posting with its stock,
// note, JPK_FA row and rate; delete with the stock returned; payment, gross
// override, renumbering; copying documents; the hand-typed entry; the staging
// append; the maintenance; an index rebuilt.
#include "Punkty.h"

#include "KopiowanieDokumentow.h"
#include "Pliki.h"
#include "RokRejestru.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"
#include "UtrzymanieRejestru.h"

#include <QDateTime>

#include <filesystem>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace punkty {
namespace {

// Builds the list of register operations that the shared write-point suite runs as parameters.
// Each Operacja is a set of closures working only on the Instalacja passed in: one prepares data,
// one performs the operation, and others resume the register, take its image and group the image's
// entries. Preparation nearly always starts from the same three posted documents, whose goods,
// numbers and key endings later steps count on. Table names and document labels are written out
// for 2025, so they have to move together with Rok.
PozycjaDokumentu Linia(const QString& nazwa, double ilosc, int64_t kod)
{
    PozycjaDokumentu p;
    p.TOWAR1 = nazwa;
    p.ILOSC = ilosc;
    p.JM = QStringLiteral("szt");
    p.C_JEDN_NET = M(1000);
    p.VAT = QStringLiteral("23");
    p.KODTOWARU = kod;
    // Code 0 marks a service: such a line is not stock-kept and has no good to move.
    p.EWIDENCJA = kod != 0;
    return p;
}

// A document with all its parts: items of two stock-kept goods (one on two
// lines) and one service, a JPK_FA row, a note of three lines.
DokumentDoRejestru Dokument(int dzien, const QString& nazwa)
{
    DokumentDoRejestru d;
    const QDate data(Rok, 3, dzien);
    d.DataWystawienia = data;
    d.DataSprzedazy = data;
    d.DatadoNumer = data;
    d.Nazwa1 = nazwa;
    d.NIP = QStringLiteral("1234563218");
    // The totals agree with each other: 23% of 40000 is 9200, and together they make 49200.
    d.Sumy.SumaNetto_23 = M(40000);
    d.Sumy.SumaVAT_23 = M(9200);
    d.Sumy.SumaBrutto = M(49200);
    d.Platnosc = QStringLiteral("przelew");
    d.RodzajRidoziz = QStringLiteral("VAT");
    d.P_19 = true;
    d.P_19A = QStringLiteral("art. 43");
    d.Dopisek = {QStringLiteral("Dopisek 1"), QStringLiteral("Dopisek 2"), QStringLiteral("Dopisek 3")};
    // Good 1 stands on two lines, 2 and 3, so its stock has to move by 5 in total; good 2 moves by
    // 1.5 and the service by nothing.
    d.Pozycje = {Linia(QStringLiteral("Masło"), 2, 1), Linia(QStringLiteral("Śmietana"), 1.5, 2),
                 Linia(QStringLiteral("Masło"), 3, 1), Linia(QStringLiteral("Usługa"), 1, 0)};
    d.StanyMagazynowe = true;
    return d;
}

// The same in euro, converted: its rate goes to the year's rate table.
DokumentDoRejestru DokumentWalutowy(int dzien, const QString& nazwa)
{
    DokumentDoRejestru d = Dokument(dzien, nazwa);
    d.Waluta = QStringLiteral("EUR");
    KursDokumentu k;
    k.Waluta = QStringLiteral("EUR");
    // The raw value carries four decimals, so this is 4.2750. The converted sums below follow from
    // it: 40000 gives 171000 and 9200 gives 39330.
    k.Kurs = Money::zSurowej(42750);
    k.Tabela = QStringLiteral("45/A/NBP/2025");
    k.NettoPLN = M(171000);
    k.VATPLN = M(39330);
    // The rate is dated the day before the document, so dzien must be at least 2; day 1 would make
    // an invalid date.
    k.DataKursu = QDate(Rok, 3, dzien - 1);
    d.Kurs = k;
    return d;
}

UstawieniaRejestru Walutowe(const Instalacja& i)
{
    // Works on a copy, so the installation's own settings stay as they were for operations that
    // use i.u directly.
    UstawieniaRejestru u = i.u;
    u.RidozizWalutowe = true;
    u.PrzeliczajNaPLN = true;
    return u;
}

// Moments differ only in the second, which must stay within 0 to 59. The last digit of a
// document's key follows it, and Poczekalnia selects by that digit.
QDateTime Chwila(int sekunda) { return QDateTime(QDate(Rok, 3, 1), QTime(12, 0, sekunda)); }

void Towary(const Instalacja& i)
{
    xb::Tabela::utworz(i.dane / "towary.dbf", xb::ukladTowarow());
    xb::Tabela t = xb::Tabela::otworzPlik(i.dane / "towary.dbf", xb::Tryb::Wspolny);
    // The stock covers four documents taking 5 of good 1 and 1.5 of good 2 each: after three, 5
    // and 2.5 are left, after a fourth 0 and 1. Good 3 is on no document, so its stock should
    // never move.
    for (const auto& [kod, stan] : {std::pair{1, 20}, {2, 7}, {3, 4}}) {
        t.dopisz();
        t.ustawCalkowita("KOD", kod);
        t.ustawLiczbe("STAN", stan);
        t.zatwierdz();
    }
}

// Three documents of March posted: numbers 1 to 3.
std::vector<int64_t> TrzyDokumenty(Instalacja& i)
{
    // The goods come first, because posting moves their stock.
    Towary(i);
    std::vector<int64_t> klucze;
    for (int n = 1; n <= 3; ++n) {
        // Dated 4, 5 and 6 March, with moments that end the keys in 1, 2 and 3.
        const WynikDodania w =
            DodajDoRejestru(Walutowe(i), DokumentWalutowy(n + 3, QStringLiteral("Nabywca %1").arg(n)), n, nullptr, Chwila(n));
        klucze.push_back(w.Klucz);
    }
    return klucze;
}

// Finds a document by its current number, reading from the first record; with a repeated number
// the first one met wins. Look it up again after any renumbering, as the Numer it carries is then
// out of date.
WybranyWpis Wpis(const Instalacja& i, int64_t numer)
{
    xb::Tabela t = xb::Tabela::otworzPlik(tessavo::pliki::rozwiaz(i.dane / "N_reje25.dbf"), xb::Tryb::Wspolny);
    for (t.pierwszy(); !t.eof(); t.nastepny())
        if (t.calkowita("NUMER") == numer) {
            WybranyWpis w(t.calkowita("KLUCZ"));
            w.Rekord = t.numerRekordu();
            w.Numer = numer;
            return w;
        }
    // Throwing stops the operation here instead of letting it act on an empty selection.
    throw std::runtime_error("brak dokumentu " + std::to_string(numer));
}

// An empty list gives an empty string, the same result as operations with nothing to report.
std::string Ostrzezenia(const QStringList& l) { return l.join(QStringLiteral("\n")).toStdString(); }

// Fills in what the register operations share: resuming and imaging the year Rok. With jednaGrupa
// every entry of the image falls into one group, so the change counts as a single unit; without it
// GrupaDokumentu decides the group from the entry's name.
Operacja Rejestrowa(std::string nazwa, std::function<void(Instalacja&)> przygotuj,
                    std::function<std::string(Instalacja&)> wykonaj, bool jednaGrupa = true)
{
    Operacja o;
    o.nazwa = std::move(nazwa);
    o.przygotuj = std::move(przygotuj);
    o.wykonaj = std::move(wykonaj);
    o.wznow = [](Instalacja& i) { WznowRejestr(i, Rok); };
    o.obraz = [](Instalacja& i, bool sprawdz) { return ObrazRejestru(i, Rok, sprawdz); };
    // one document (and its goods' stock), or one renumbering: whole
    if (jednaGrupa) o.grupa = [](const std::string&) { return std::string("operacja"); };
    else o.grupa = GrupaDokumentu;
    return o;
}

// A staging set of the year as an earlier copy left it: two documents with
// their items and JPK_FA rows.
void Poczekalnia(Instalacja& i)
{
    TrzyDokumenty(i);
    for (const auto& [tabela, poczekalnia] : {std::pair{"N_reje25.dbf", "n2025.dbf"}, {"P_reje25.dbf", "p2025.dbf"},
                                              {"JpkFA25.dbf", "j2025.dbf"}}) {
        const fs::path z = tessavo::pliki::rozwiaz(i.dane / tabela);
        xb::Tabela t = xb::Tabela::otworzPlik(z, xb::Tryb::Wspolny);
        // records of the first two documents, under new keys
        t.kopiujDo(i.dane / poczekalnia, [](const xb::Rekord& r) {
            const char* pole = r.struktura().znajdz("KLUCZ") ? "KLUCZ" : "DO_KLUCZ";
            // Keys ending in 3 belong to the third document, posted at second 3, so its header,
            // items and JPK_FA row are all left out.
            return r.calkowita(pole) % 10 != 3;
        });
        xb::Tabela s = xb::Tabela::otworzPlik(i.dane / poczekalnia, xb::Tryb::Wspolny);
        for (s.pierwszy(); !s.eof(); s.nastepny()) {
            const char* pole = s.maPole("KLUCZ") ? "KLUCZ" : "DO_KLUCZ";
            s.edytuj();
            // The same shift in all three tables keeps items and JPK_FA rows joined to their
            // header, while the new keys stay clear of the posted ones.
            s.ustawCalkowita(pole, s.calkowita(pole) + 500);
            // Numbers 1 and 2 become 11 and 12, free in the register; tables without NUMER skip
            // this.
            if (s.maPole("NUMER")) s.ustawCalkowita("NUMER", s.calkowita("NUMER") + 10);
            s.zatwierdz();
        }
    }
}

std::vector<Operacja> Operacje()
{
    std::vector<Operacja> w;
    w.push_back(Rejestrowa(
        "DodanieDokumentu", [](Instalacja& i) { TrzyDokumenty(i); },
        [](Instalacja& i) {
            return Ostrzezenia(
                DodajDoRejestru(Walutowe(i), DokumentWalutowy(20, QStringLiteral("Nowy")), 4, nullptr, Chwila(30)).Ostrzezenia);
        }));
    w.push_back(Rejestrowa(
        "DodanieZakupuNaStan", [](Instalacja& i) { TrzyDokumenty(i); },
        [](Instalacja& i) {
            DokumentDoRejestru d = Dokument(21, QStringLiteral("Dostawca"));
            d.FormularzZakupu = true;
            return Ostrzezenia(DodajDoRejestru(i.u, d, 4, nullptr, Chwila(31)).Ostrzezenia);
        }));
    w.push_back(Rejestrowa("UsuniecieZeZwrotemTowarow", [](Instalacja& i) { TrzyDokumenty(i); },
                           [](Instalacja& i) {
                               // Document 2 took 5 of good 1 and 1.5 of good 2, so a complete
                               // delete brings their stock from 5 and 2.5 back to 10 and 4.
                               return UsunWpis(i.u, Rok, Wpis(i, 2), QStringLiteral("2/2025")).Informacja.toStdString();
                           }));
    w.push_back(Rejestrowa("Wplata", [](Instalacja& i) { TrzyDokumenty(i); },
                           [](Instalacja& i) {
                               // Less than the document's gross of 49200, so it is a part payment.
                               RozliczWplate(i.u, Rok, Wpis(i, 2), QStringLiteral("2/2025"), Money(), M(10000));
                               return std::string();
                           }));
    w.push_back(Rejestrowa("ZmianaBrutto", [](Instalacja& i) { TrzyDokumenty(i); },
                           [](Instalacja& i) {
                               ZmienBrutto(i.u, Rok, Wpis(i, 1), QStringLiteral("1/2025"), QStringLiteral("100,50"));
                               return std::string();
                           }));
    // numbers 1, 3, 2 in register order: from 1 on the second gets 2 and the third 3
    w.push_back(Rejestrowa(
        "Przenumerowanie",
        [](Instalacja& i) {
            TrzyDokumenty(i);
            // Number 9 is a temporary place that avoids a duplicate: the numbers go from 1, 2, 3
            // to 1, 9, 3, then 1, 9, 2, and last 1, 3, 2. Each lookup uses the number the previous
            // step left.
            PoprawNumer(i.u, Rok, Wpis(i, 2), QStringLiteral("2/2025"), QStringLiteral("9"));
            PoprawNumer(i.u, Rok, Wpis(i, 3), QStringLiteral("3/2025"), QStringLiteral("2"));
            PoprawNumer(i.u, Rok, Wpis(i, 9), QStringLiteral("9/2025"), QStringLiteral("3"));
        },
        [](Instalacja& i) {
            Przenumeruj(i.u, Rok, Wpis(i, 1), false);
            return std::string();
        }));
    w.push_back(Rejestrowa(
        "KopiowanieDokumentow", [](Instalacja& i) { TrzyDokumenty(i); },
        [](Instalacja& i) {
            ParametryKopiowania p;
            p.Miesiac = 5;
            p.Rok = Rok;
            // Numbers from 11 on are free, since the register holds only 1 to 3.
            p.PierwszyNumer = 11;
            std::vector<int64_t> klucze;
            // two: a stop between them leaves the first whole, the second absent
            for (int n = 1; n <= 2; ++n) klucze.push_back(Wpis(i, n).Klucz);
            return Ostrzezenia(KopiujDokumenty(i.u, Rok, klucze, p, Chwila(40)).Bledy);
        },
        false));
    {
        // into January of the next year: its tables made and written, both years' locks held
        Operacja o = Rejestrowa(
            "KopiowanieDoInnegoRoku", [](Instalacja& i) { TrzyDokumenty(i); },
            [](Instalacja& i) {
                ParametryKopiowania p;
                p.Miesiac = 1;
                p.Rok = Rok + 1;
                p.PierwszyNumer = 1;
                std::vector<int64_t> klucze;
                // two: a stop between them leaves the first whole, the second absent
                for (int n = 1; n <= 2; ++n) klucze.push_back(Wpis(i, n).Klucz);
                return Ostrzezenia(KopiujDokumenty(i.u, Rok, klucze, p, Chwila(45)).Bledy);
            },
            false);
        // The copy writes to both years, so a restart has to resume both.
        o.wznow = [](Instalacja& i) {
            WznowRejestr(i, Rok);
            WznowRejestr(i, Rok + 1);
        };
        o.obraz = [](Instalacja& i, bool sprawdz) {
            Obraz oba = ObrazRejestru(i, Rok, sprawdz);
            // Only documents are taken from the next year's image, under a prefix such as "2026
            // dokument", so they cannot overwrite entries of the first year. The remaining entries
            // come from the first image alone.
            for (const auto& [n, t] : ObrazRejestru(i, Rok + 1, sprawdz))
                if (n.rfind("dokument ", 0) == 0) oba[std::to_string(Rok + 1) + " " + n] = t;
            return oba;
        };
        // Searches anywhere in the name, because the next year's documents have the year in front.
        // Each document is its own group; other entries get an empty group name.
        o.grupa = [](const std::string& n) { return n.find("dokument ") != std::string::npos ? n : std::string(); };
        w.push_back(o);
    }
    w.push_back(Rejestrowa("RecznyWpis", [](Instalacja& i) { TrzyDokumenty(i); },
                           [](Instalacja& i) {
                               DaneWpisu d;
                               d.Numer = 4;
                               d.DataWystawienia = QDate(Rok, 3, 22);
                               d.DataSprzedazy = QDate(Rok, 3, 22);
                               d.Nazwa1 = QStringLiteral("Wpis ręczny");
                               // Gross agrees with net on each row: 10000 at 23% gives 12300, and
                               // 5000 at 8% gives 5400.
                               d.Wiersze = {{QStringLiteral("23"), M(10000), M(12300), false},
                                            {QStringLiteral("8"), M(5000), M(5400), false}};
                               DodajWpis(i.u, Rok, d, Chwila(50));
                               return std::string();
                           }));
    {
        Operacja o = Rejestrowa("DolaczeniePoczekalni", Poczekalnia, [](Instalacja& i) {
            RokRejestru r(i.u, Rok);
            // Opening the year is what appends the waiting set, so no other call is needed.
            r.OtworzRok(Rok);
            return std::string();
        }, false);
        // the staged documents appear whole; what waits is no unit of the register yet
        o.sprawdz = [](Instalacja& i) {
            // Neither the waiting files nor the renamed ones used during the append may remain, or
            // a later opening could find the set again.
            for (const char* p : {"n2025", "p2025", "j2025"}) {
                EXPECT_FALSE(tessavo::pliki::istnieje(i.dane / (std::string(p) + ".dbf"))) << p;
                EXPECT_FALSE(tessavo::pliki::istnieje(i.dane / (std::string(p) + "_dolaczana.dbf"))) << p;
            }
        };
        w.push_back(o);
    }
    w.push_back(Rejestrowa(
        "Porzadkowanie",
        [](Instalacja& i) {
            TrzyDokumenty(i);
            // rows of a delete broken off after its header (the note gone with it)
            xb::Tabela t = xb::Tabela::otworzPlik(tessavo::pliki::rozwiaz(i.dane / "N_reje25.dbf"), xb::Tryb::Wspolny);
            t.idzDo(2);
            // The note's file is found through the key, so it is removed while record 2, the
            // second document, is still current and not yet deleted. Its item and JPK_FA rows stay
            // behind without a header.
            fs::remove(PlikDopisku(i.u, Rok, t.calkowita("KLUCZ")));
            t.usun();
        },
        [](Instalacja& i) {
            PorzadkujRejestr(i.u, Rok);
            return std::string();
        }, false));
    // Applies to the entry just pushed, so it must directly follow that push_back. The cleanup
    // removes rows no document owns, so the documents themselves are not meant to change.
    w.back().zmienia = false;
    w.push_back(Rejestrowa(
        "PrzebudowaIndeksu",
        [](Instalacja& i) {
            TrzyDokumenty(i);
            // Deleting a document first means the rebuild works on tables that have had a removal,
            // not just fresh postings.
            UsunWpis(i.u, Rok, Wpis(i, 2), QStringLiteral("2/2025"));
        },
        [](Instalacja& i) {
            // Both index calls take the table's path without its extension.
            IndeksujRejestr(QString::fromStdString((i.dane / "N_reje25").string()));
            IndeksujPozycjeRejestru(QString::fromStdString((i.dane / "P_reje25").string()));
            return std::string();
        }, false));
    w.back().zmienia = false;
    return w;
}

}  // namespace

// Operacje() is evaluated while the tests are being registered, before any runs, so it may only
// build closures and must not touch files. Test names must be unique and made of letters, digits
// or underscores, which limits what nazwa may hold.
INSTANTIATE_TEST_SUITE_P(Rejestr, PunktyZapisu, ::testing::ValuesIn(Operacje()), NazwaOperacji);

}  // namespace punkty
