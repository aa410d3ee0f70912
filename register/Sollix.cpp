/*
 * Hands an issued document over to the Sollix tables of its year: one row in the register and,
 * when something was paid, one in the payments, both under the same key. DodajDoSollix first asks
 * MoznaDodacDoSollix, then takes the year's lock file and, holding it, prepares the tables, clears
 * leftovers of a stopped hand-over, picks a free key and writes. The lock has to span all of these
 * steps, because both the clean-up and the key choice rely on no other hand-over writing
 * meanwhile.
 */
#include "Sollix.h"
#include "WpisDokumentu.h"
#include "Konwersje.h"

#include "Log.h"
#include "Pliki.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using tessavo::Money;

namespace {

using konwersje::P;
using konwersje::S;
using konwersje::Q;

// The filter leaves the table on its first matching row, so not being at the end means the key is
// taken.
bool MaKlucz(const fs::path& plik, const xb::ZestawTagow& tagi, int64_t klucz)
{
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &tagi);
    t.ustawFiltr([klucz](const xb::Rekord& r) { return r.calkowita("KLUCZ") == klucz; });
    return !t.eof();
}

fs::path KatalogSollix(const UstawieniaRejestru& u) { return tessavo::pliki::rozwiaz(P(u.Sollix)); }

// Written into each payment made here and compared again by UsunNiedokonczone. If the text
// changes, leftovers stored under the old one are no longer recognised.
const char* const UwagiPlatnosci = "Płatność przy zakupie";

// What a hand-over stopped before its document's row left: its payment, which
// no document of the year has. Removed (and logged) under the hand-over's lock.
void UsunNiedokonczone(const fs::path& rejestr, const fs::path& platnosci)
{
    // Starts as the keys of all payments that look like ours, then loses each key found in the
    // register. What remains has no document.
    std::set<int64_t> bezDokumentu;
    {
        xb::Tabela p = xb::Tabela::otworzPlik(platnosci, xb::Tryb::Wspolny, &xb::tagiPlatnosciSollix());
        // Without UWAGI our payments cannot be told from others, so nothing is removed.
        if (!p.maPole("UWAGI")) return;
        p.przegladaj([&](const xb::Rekord& w) {
            if (w.tekst("UWAGI") == UwagiPlatnosci && w.calkowita("NUMERKP") == 0 && w.calkowita("NUMERKW") == 0)
                bezDokumentu.insert(w.calkowita("KLUCZ"));
        });
    }
    if (bezDokumentu.empty()) return;
    {
        xb::Tabela r = xb::Tabela::otworzPlik(rejestr, xb::Tryb::Wspolny, &xb::tagiRejestruSollix());
        r.przegladaj([&](const xb::Rekord& w) { bezDokumentu.erase(w.calkowita("KLUCZ")); });
    }
    for (const int64_t k : bezDokumentu) {
        xb::Tabela p = xb::Tabela::otworzPlik(platnosci, xb::Tryb::Wspolny, &xb::tagiPlatnosciSollix());
        // The filter is on the key alone, so every payment row under it goes. The loop has no step
        // of its own and relies on usun() moving on to the next match.
        p.ustawFiltr([k](const xb::Rekord& w) { return w.calkowita("KLUCZ") == k; });
        while (!p.eof()) p.usun();
        ZapiszLog(QStringLiteral("Usunięto płatność niedokończonego przekazania do Sollix"), Q(platnosci.filename()),
                  QStringLiteral("klucz ") + QString::number(k));
    }
}

}  // namespace

// Joins the items with '*', dropping TOWAR3 and then TOWAR2 from all of them while the text is too
// long. Items A, B, C and D, E, F give "A B C*D E F" (11 characters); for a width of 8 the result
// is "A B*D E" (7). The names alone are returned even when still too long, and no items give an
// empty text.
QString TrescSollix(const std::vector<PozycjaDokumentu>& pozycje, int szerokosc)
{
    const auto zloz = [&](int czesci) {
        QStringList linie;
        for (const PozycjaDokumentu& p : pozycje) {
            QString l = p.TOWAR1.trimmed();
            if (czesci >= 2) l += QLatin1Char(' ') + p.TOWAR2.trimmed();
            if (czesci >= 3) l += QLatin1Char(' ') + p.TOWAR3.trimmed();
            linie << l;
        }
        return linie.join(QLatin1Char('*'));
    };
    QString t = zloz(3);
    if (t.size() > szerokosc) t = zloz(2);
    if (t.size() > szerokosc) t = zloz(1);
    return t;
}

bool CzyZaplaconoSollix(Money brutto, Money zaplacono, bool korekta)
{
    const Money tolerancja = Money::zSurowej(90);
    // A negative gross needs the test turned round. With raw values, gross -1000 and paid 0 differ
    // by -1000, which the ordinary test below would accept as paid; here it is below -90, so
    // unpaid. Paid -950 leaves -50 and counts as paid.
    if (korekta && brutto <= tolerancja) return brutto - zaplacono >= Money::zSurowej(-90);
    return brutto - zaplacono <= tolerancja;
}

bool MoznaDodacDoSollix(const UstawieniaRejestru& u, const DokumentDoRejestru& d)
{
    if (!u.DoSollix) return false;
    if (!tessavo::pliki::istnieje(KatalogSollix(u) / "Sollix.exe")) return false;
    const QString waluta = d.Waluta.trimmed();
    // A blank currency counts as PLN; any other needs the setting.
    return waluta.isEmpty() || waluta == QLatin1String("PLN") || u.DodawajWalutoweDoSollix;
}

// Returns the key shared by both rows, or 0 when the document does not qualify, in which case
// nothing is created or written.
int64_t DodajDoSollix(const UstawieniaRejestru& u, const DokumentDoRejestru& d, int64_t numer, const QDateTime& chwila)
{
    if (!MoznaDodacDoSollix(u, d)) return 0;
    const fs::path katalog = KatalogSollix(u);

    const QDate data = d.DataWystawienia;
    // The year follows the issue date, not `chwila`: a December document handed over in January
    // goes to the old year's tables. `chwila` gives only the time of day for the key.
    const QString yy = RokTabeli(data.year());
    fs::path dane = tessavo::pliki::rozwiaz(katalog / "Dane");
    // The lock file lies in this directory, so it must exist before the lock is taken.
    fs::create_directories(dane);
    const fs::path rejestr = tessavo::pliki::rozwiaz(dane / S(QStringLiteral("N_reje") + yy + QStringLiteral(".dbf")));
    const fs::path platnosci = tessavo::pliki::rozwiaz(dane / S(QStringLiteral("P_reje") + yy + QStringLiteral(".dbf")));
    // two workstations never take the same key
    tessavo::pliki::BlokadaPliku blokada(dane / S(QStringLiteral("N_reje") + yy + QStringLiteral(".lck")),
                                         tessavo::pliki::BlokadaPliku::Rodzaj::Wylaczna);
    PrzygotujTabele(rejestr, tessavo::pliki::rozwiaz(katalog / "Rejestr"), QStringLiteral("Tworzenie pliku Sollix"),
                    xb::tagiRejestruSollix(), IndeksujRejestrSollix);
    PrzygotujTabele(platnosci, tessavo::pliki::rozwiaz(katalog / "Platnosc"),
                    QStringLiteral("Tworzenie pliku rozliczeń w Sollix"), xb::tagiPlatnosciSollix(), IndeksujPlatnosciSollix);

    // Must run under the lock: another hand-over between its two writes would look just like a
    // stopped one, and its payment would be deleted.
    UsunNiedokonczone(rejestr, platnosci);
    // The key must be free in both tables. If the register holds k and the payments hold k+1, the
    // document gets k+2.
    int64_t klucz = KLUCZ(data, chwila.time());
    while (MaKlucz(rejestr, xb::tagiRejestruSollix(), klucz) || MaKlucz(platnosci, xb::tagiPlatnosciSollix(), klucz))
        ++klucz;

    const SumyDokumentu& s = d.Sumy;
    const bool korekta = !d.OpisDokumentuKorygowanego.trimmed().isEmpty();
    const QString nr = NumerWgUstawien(u, numer, d.Korekta, DataNumeru(d));
    // The payment goes first and the document's row last: Sollix reads
    // payments through their document, so a stop in between leaves a payment
    // of no document, never a paid document without its payment.
    try {
        // A document with nothing paid gets no payment row; a negative amount does get one.
        if (d.Zaplacono != Money()) {
            xb::Tabela t = xb::Tabela::otworzPlik(platnosci, xb::Tryb::Wspolny, &xb::tagiPlatnosciSollix(), "KLUCZ");
            t.dopisz();
            t.ustawCalkowita("KLUCZ", klucz);
            t.ustawDate("DATA", DoDaty(data));
            t.ustawPieniadze("KWOTA", d.Zaplacono);
            t.ustawTekst("PLATNOSC", S(d.Platnosc));
            t.ustawCalkowita("NUMERKP", 0);
            t.ustawCalkowita("NUMERKW", 0);
            t.ustawTekst("UWAGI", UwagiPlatnosci);
            t.ustawLogiczna("ZAKUP", false);
            t.zatwierdz();
        }
        xb::Tabela t = xb::Tabela::otworzPlik(rejestr, xb::Tryb::Wspolny, &xb::tagiRejestruSollix(), "DATADOK");
        t.dopisz();
        t.ustawCalkowita("KLUCZ", klucz);
        t.ustawTekst("NUMER", S(nr));
        t.ustawCalkowita("MIESIAC", data.month());
        t.ustawCalkowita("DZIEN", data.day());
        t.ustawDate("DATA", DoDaty(data));
        t.ustawTekst("FIRNAZWA1", S(d.NazwaSprzedawcy1));
        t.ustawTekst("FIRNAZWA2", S(d.NazwaSprzedawcy2));
        t.ustawTekst("FIRNAZWA3", S(d.NazwaSprzedawcy3));
        t.ustawTekst("FIRADRES", S(d.AdresSprzedawcy));
        t.ustawTekst("FIRNIP", S(d.NIPSprzedawcy));
        // The width is read from the open table, so the text is cut down to the field actually
        // there.
        t.ustawTekst("TRESC", S(TrescSollix(d.Pozycje, t.szerokosc("TRESC"))));
        t.ustawTekst("NAZWA1", S(d.Nazwa1));
        t.ustawTekst("NAZWA2", S(d.Nazwa2));
        t.ustawTekst("NAZWA3", S(d.Nazwa3));
        t.ustawTekst("ADRES", S(d.Adres));
        t.ustawTekst("NIP", S(d.NIP));
        t.ustawTekst("BANK", S(d.BankSprzedawcy));
        t.ustawTekst("KONTO", S(d.KontoSprzedawcy));
        t.ustawTekst("TELEFONY", "");
        // no 6 % rate in Sollix
        UstawNettoStawek(t, s, false);
        t.ustawPieniadze("VAT_3", s.SumaVAT_3);
        t.ustawPieniadze("VAT_5", s.SumaVAT_5);
        t.ustawPieniadze("VAT_7", s.SumaVAT_7);
        t.ustawPieniadze("VAT_8", s.SumaVAT_8);
        t.ustawPieniadze("VAT_12", s.SumaVAT_12);
        t.ustawPieniadze("VAT_22", s.SumaVAT_22);
        t.ustawPieniadze("VAT_23", s.SumaVAT_23);
        t.ustawLogiczna("ZAKUP", d.FormularzZakupu);
        t.ustawTekst("PLATNOSC", S(d.Platnosc));
        t.ustawPieniadze("ZAPLACONO", d.Zaplacono);
        t.ustawLogiczna("CZYZAPLACO", CzyZaplaconoSollix(s.SumaBrutto, d.Zaplacono, korekta));
        t.ustawPieniadze("OSTATWPLAT", d.Zaplacono);
        UstawTermin(t, d.Dni);
        t.ustawTekst("OSOBA", S(d.Osoba));
        if (korekta) t.ustawTekst("UWAGI", "KOR");
        t.ustawTekst("TRANSPORT", "");
        t.zatwierdz();
    } catch (...) {
        // The key was free in both tables before the writes, so removal by key touches only this
        // hand-over's rows. The register goes first: a stop between the two removals again leaves
        // only a payment without a document, which the next hand-over clears.
        UsunWpisane(rejestr, xb::tagiRejestruSollix(), "KLUCZ", klucz);
        UsunWpisane(platnosci, xb::tagiPlatnosciSollix(), "KLUCZ", klucz);
        throw;
    }
    // Reached only once both writes are through; being outside the try, a failure here does not
    // take the rows back.
    ZapiszLogDodania(QStringLiteral("Dodano do Sollix dokument "), nr, d);
    return klucz;
}
