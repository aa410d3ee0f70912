/*
 * Copies register documents into another month or year and adds entries typed in by hand. For a
 * copy, the chosen headers with their item and JpkFA rows are read into memory as Rekord lists,
 * the new numbers are checked, and only then is each document written through ZapiszDokument. A
 * manual entry goes the same way with a header alone, after PoliczWpis has sorted its rows into
 * rate buckets. Both paths hold the register lock of the year they write from the number check to
 * the last write, and take each key from WolnyKlucz. The order of read, check and write must stay
 * as it is.
 */
#include "KopiowanieDokumentow.h"

#include "Konwersje.h"
#include "PolaRejestru.h"
#include "RokRejestru.h"
#include "Pliki.h"
#include "Pomocnicze.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "WpisDokumentu.h"
#include "Xbase.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using tessavo::Money;
using konwersje::P;
using konwersje::S;

namespace {

// One field of a source record: its bytes, and its value for a target whose
// field of that name is laid out otherwise.
struct Pole {
    std::string nazwa;
    char typ = 'C';
    int szerokosc = 0, miejsca = 0;
    std::string surowe;
    std::string tekst;
    // Empty when the field is not of type N or its amount could not be read; Wypelnij then leaves
    // a differently laid out target field alone.
    std::optional<Money> kwota;
    xb::Data data;
    bool logiczna = false;
};
using Rekord = std::vector<Pole>;

// Takes the current record of `t` out into memory, so the result stays usable after the table
// moves on or is closed.
Rekord Czytaj(const xb::Tabela& t)
{
    Rekord r;
    const xb::Rekord& z = t.rekord();
    for (const xb::OpisPola& o : t.pola()) {
        Pole p;
        p.nazwa = o.nazwa;
        p.typ = o.typ;
        p.szerokosc = o.szerokosc;
        p.miejsca = o.miejsca;
        // Taken before the typed reading below, so a value that throws there still leaves its
        // bytes in the record.
        p.surowe = std::string(z.surowe(o.nazwa));
        try {
            switch (o.typ) {
            case 'C': p.tekst = z.tekst(o.nazwa); break;
            case 'N': p.kwota = z.pieniadze(o.nazwa); break;
            case 'D': p.data = z.data(o.nazwa); break;
            case 'L': p.logiczna = z.logiczna(o.nazwa); break;
            default: break;
            }
        } catch (const std::exception&) {
            // the bytes still go over unchanged where the layout matches
        }
        r.push_back(std::move(p));
    }
    return r;
}

// Every value unchanged: the bytes where the target field has the same
// layout (leading blanks, negative fractions, empty dates), else its value.
void Wypelnij(xb::Tabela& t, const Rekord& r)
{
    for (const Pole& p : r) {
        // Source and target tables may differ in their fields: one the target lacks is dropped,
        // and one only the target has is not touched here.
        if (!t.maPole(p.nazwa)) continue;
        const auto& cel = *std::find_if(t.pola().begin(), t.pola().end(),
                                        [&](const xb::OpisPola& o) { return o.nazwa == p.nazwa; });
        // All three must agree for the bytes to fit. An N field of width 12 with 2 places goes
        // over as bytes into another 12,2 field, but from 10,2 into 12,2 it goes through `kwota`.
        if (cel.typ == p.typ && cel.szerokosc == p.szerokosc && cel.miejsca == p.miejsca) {
            t.ustawSurowe(p.nazwa, p.surowe);
            continue;
        }
        switch (p.typ) {
        case 'C': t.ustawTekst(p.nazwa, p.tekst); break;
        case 'N': if (p.kwota) t.ustawPieniadze(p.nazwa, *p.kwota); break;
        case 'D': t.ustawDate(p.nazwa, p.data); break;
        case 'L': t.ustawLogiczna(p.nazwa, p.logiczna); break;
        // Types other than C, N, D and L have no value form in Pole, so they cross only by the
        // byte copy above.
        default: break;
        }
    }
}

// One document waiting to be copied: its new number and day, plus the full contents of its header
// and rows as read from the source year.
struct Zrodlo {
    int64_t numer = 0;   // new NUMER
    int dzien = 0;       // new DZIEN
    bool dataPoprawna = true;
    Rekord naglowek;
    std::vector<Rekord> pozycje, jpk;
};

fs::path Plik(const UstawieniaRejestru& u, const QString& przedrostek, int rok)
{
    return PlikDanych(u, przedrostek + RokTabeli(rok) + QStringLiteral(".dbf"));
}

// A missing file means no rows, not an error. The tag DO_KLUCZ keeps equal keys together, so one
// seek and a walk until the key changes collects them all.
std::vector<Rekord> RekordyKlucza(const fs::path& plik, const xb::ZestawTagow& tagi, int64_t klucz)
{
    std::vector<Rekord> wynik;
    if (!tessavo::pliki::istnieje(plik)) return wynik;
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &tagi, "DO_KLUCZ");
    if (!t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)))) return wynik;
    for (; !t.eof() && t.calkowita("DO_KLUCZ") == klucz; t.nastepny()) wynik.push_back(Czytaj(t));
    return wynik;
}

// Runs PrzygotujTabele on the year's three tables before documents are written to them. `innyRok`
// changes only the text passed along, not what is done.
void PrzygotujRok(const UstawieniaRejestru& u, int rok, bool innyRok)
{
    const QString yy = RokTabeli(rok);
    const auto tekst = [innyRok](const char* wlasny) {
        return innyRok ? QStringLiteral("Tworzenie pliku dodania faktur do innego roku") : QString::fromUtf8(wlasny);
    };
    const auto wzor = [&u](const char* nazwa) { return tessavo::pliki::rozwiaz(P(u.KatalogProgramu) / nazwa); };
    PrzygotujTabele(Plik(u, QStringLiteral("N_reje"), rok), wzor("Rejestr"), tekst("Tworzenie pliku rejestru"),
                    xb::tagiRejestru(), IndeksujRejestr);
    PrzygotujTabele(Plik(u, QStringLiteral("P_reje"), rok), wzor("Pozycje"), tekst("Tworzenie pliku pozycji rejestru"),
                    xb::tagiPozycjiRejestru(), IndeksujPozycjeRejestru);
    PrzygotujTabele(Plik(u, QStringLiteral("JpkFA"), rok), wzor("JpkFA"), tekst("Tworzenie pliku JpkFA"),
                    xb::tagiJpkFA(), IndeksujJpkFA);
}

// The header goes last: a removal stopped halfway leaves a header that still carries the key, not
// rows without a header.
void UsunDokument(const UstawieniaRejestru& u, int rok, int64_t klucz)
{
    UsunWpisane(Plik(u, QStringLiteral("P_reje"), rok), xb::tagiPozycjiRejestru(), "DO_KLUCZ", klucz);
    UsunWpisane(Plik(u, QStringLiteral("JpkFA"), rok), xb::tagiJpkFA(), "DO_KLUCZ", klucz);
    UsunWpisane(Plik(u, QStringLiteral("N_reje"), rok), xb::tagiRejestru(), "KLUCZ", klucz);
}

}  // namespace

WynikKopiowania KopiujDokumenty(const UstawieniaRejestru& u, int rokZrodla, const std::vector<int64_t>& kluczeWidoku,
                                const ParametryKopiowania& p, const QDateTime& chwila)
{
    const int rok = p.Rok;
    if (p.Miesiac < 1 || p.Miesiac > 12)
        throw std::invalid_argument("Niepoprawny miesiąc docelowy");
    // both years, ascending, as posting takes them: no two workstations wait on each other
    std::optional<BlokadaRejestru> pierwsza, druga;
    pierwsza.emplace(u, std::min(rok, rokZrodla));
    if (rok != rokZrodla) druga.emplace(u, std::max(rok, rokZrodla));
    // ZapiszDokument needs the lock of the target year. Copying 2024 into 2025 locks 2024 first,
    // so the target's lock is `druga`; copying 2025 into 2024 makes it `pierwsza`. Both locks last
    // until the function ends, so the removal after a failure also runs under them.
    const BlokadaRejestru& blokada = rok == pierwsza->rok() ? *pierwsza : *druga;

    // Every source is read before anything is written, so no copy is copied again.
    const int ostatni = DniWMiesiacu(p.Miesiac, rok);
    std::vector<Zrodlo> zrodla;
    {
        // The block closes the source header table before writing starts, which matters when
        // source and target are the same year.
        const fs::path plik = Plik(u, QStringLiteral("N_reje"), rokZrodla);
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
        const fs::path pozycje = Plik(u, QStringLiteral("P_reje"), rokZrodla);
        const fs::path jpk = Plik(u, QStringLiteral("JpkFA"), rokZrodla);
        int64_t numer = p.PierwszyNumer;
        // a key the view lists twice (two headers share it) takes its next header each time
        std::map<int64_t, int> widziane;
        for (int64_t k : kluczeWidoku) {
            if (!t.szukaj(xb::WartoscKlucza(static_cast<long long>(k)))) continue;
            // The first time a key comes up the count is 0 and the record found by the seek is
            // used; the second time it is 1 and the table steps once to the next header. The count
            // grows even if the entry is filtered out below, so the next listing still moves on.
            for (int i = widziane[k]++; i > 0 && !t.eof(); --i) t.nastepny();
            // Stepping may have run past the last header of this key, hence the second look at
            // KLUCZ.
            if (t.eof() || t.calkowita("KLUCZ") != k) continue;
            const int dzien = int(t.calkowita("DZIEN"));
            // DodajWpis stores receipts with NUMER 0, so this test leaves them out of the copy as
            // well as entries outside the day range.
            if (dzien < p.OdDnia || dzien > p.DoDnia || t.calkowita("NUMER") == 0) continue;
            // The match is on the letters anywhere in UWAGI and in any case: both "KOR", as
            // DodajWpis writes it, and "Korekta" exclude the entry.
            if (QString::fromStdString(t.tekst("UWAGI")).toUpper().contains(QLatin1String("KOR"))) continue;
            Zrodlo z;
            // Numbers are given only past the filters, so the copies are numbered without gaps.
            // From 40, with the second of three entries being a correction, the other two get 40
            // and 41.
            z.numer = numer++;
            // Day 31 copied into April becomes 30, while day 5 stays 5 unless NaOstatniDzien sends
            // every copy to the 30th.
            z.dzien = p.NaOstatniDzien || dzien > ostatni ? ostatni : dzien;
            // The day is already capped at the month's end, so what can still fail is a day below
            // 1, such as a stored DZIEN of 0 when OdDnia lets it in.
            z.dataPoprawna = QDate(rok, p.Miesiac, z.dzien).isValid();
            z.naglowek = Czytaj(t);
            z.pozycje = RekordyKlucza(pozycje, xb::tagiPozycjiRejestru(), k);
            z.jpk = RekordyKlucza(jpk, xb::tagiJpkFA(), k);
            zrodla.push_back(std::move(z));
        }
    }

    // Each new number is checked in its period before the first copy is written.
    for (const Zrodlo& z : zrodla) {
        // The lookup needs a real date to find the numbering period, so an impossible day is
        // replaced by the 1st of the target month. This affects the check only, not what is
        // stored.
        const QDate dataNumeru(rok, p.Miesiac, z.dataPoprawna ? z.dzien : 1);
        QDate d;
        if (JestNumerRidoziz(u, z.numer, dataNumeru, false, d)) {
            const int64_t wolny = OstatniNumerRidoziz(u, dataNumeru, false, d) + 1;
            throw OdmowaKopiowania(QStringLiteral("Numer %1 jest już w rejestrze. Dokumenty nie zostały skopiowane.\r\n"
                                                  "Najbliższy wolny numer: %2.")
                                       .arg(z.numer)
                                       .arg(wolny)
                                       .toStdString());
        }
    }

    // Another year is written straight into its tables: its number lookups see the copies.
    PrzygotujRok(u, rok, rok != rokZrodla);
    WynikKopiowania wynik;
    // Only the starting point for the search: WolnyKlucz is asked again for each copy, starting
    // one above the key of the copy before.
    int64_t klucz = KLUCZ(chwila.date(), chwila.time());
    try {
        for (const Zrodlo& z : zrodla) {
            klucz = WolnyKlucz(u, rok, klucz);
            ZapisDokumentu zapis;
            // The lambdas hold references into `zrodla`, which must not change or go away before
            // ZapiszDokument has run them.
            for (const Rekord& r : z.pozycje) zapis.Pozycje.push_back([&r](xb::Tabela& t) { Wypelnij(t, r); });
            for (const Rekord& r : z.jpk) zapis.Jpk.push_back([&r](xb::Tabela& t) { Wypelnij(t, r); });
            zapis.Naglowek = [&](xb::Tabela& t) {
                // The whole source header goes in first and the target's own values after it; the
                // other way round the old number and date would overwrite the new ones.
                Wypelnij(t, z.naglowek);
                t.ustawCalkowita("NUMER", z.numer);
                t.ustawCalkowita("DZIEN", z.dzien);
                t.ustawCalkowita("MIESIAC", p.Miesiac);
                // With an impossible date the copy keeps the DATASPRZ of its source, and the
                // caller learns of it through `Bledy`.
                if (z.dataPoprawna) t.ustawDate("DATASPRZ", DoDaty(QDate(rok, p.Miesiac, z.dzien)));
                // the dialog's number is the one shown
                t.ustawTekst("NUMERFAKT", "");
            };
            ZapiszDokument(u, blokada, klucz, zapis);
            // Listed only once the write has returned, because the handler below removes exactly
            // the keys in this list.
            wynik.Klucze.push_back(klucz);
            if (!z.dataPoprawna) wynik.Bledy << TekstBlednegoZapisu;
            ++klucz;
        }
    } catch (...) {
        for (int64_t k : wynik.Klucze) UsunDokument(u, rok, k);
        throw;
    }
    return wynik;
}

const QStringList& StawkiWpisu()
{
    static const QStringList s{QStringLiteral("zw"), QStringLiteral("np"), QStringLiteral("0"),  QStringLiteral("3"),
                               QStringLiteral("5"),  QStringLiteral("6"),  QStringLiteral("7"),  QStringLiteral("8"),
                               QStringLiteral("12"), QStringLiteral("22"), QStringLiteral("23")};
    return s;
}

SumyWpisu PoliczWpis(const std::vector<WierszWpisu>& wiersze)
{
    SumyWpisu s;
    for (const WierszWpisu& w : wiersze) {
        const QString kod = w.Stawka.trimmed();
        if (kod == QLatin1String("zw")) {
            s.NettoZW += w.Netto;
        } else if (kod == QLatin1String("np")) {
            s.NettoNP += w.Netto;
        } else if (kod == QLatin1String("0")) {
            s.Netto0 += w.Netto;
        } else {
            // Text that is no number turns into 0 here and is looked up as such; a code not in
            // StawkiRejestru is refused instead of being left out of the sums.
            const int r = kod.toInt();
            const auto it = std::find(StawkiRejestru.begin(), StawkiRejestru.end(), r);
            if (it == StawkiRejestru.end()) throw std::invalid_argument("Nieznana stawka VAT: " + kod.toStdString());
            const size_t i = size_t(it - StawkiRejestru.begin());
            s.Netto[i] += w.Netto;
            // Net 100.00 at 23 gives 100.00 x 123 / 100 = 123.00; a gross changed to 123.01 adds
            // 0.01 to the rate's correction, and one of 122.99 adds -0.01.
            if (w.BruttoZmienione) s.Korekta[i] += w.Brutto - w.Netto.razy(int64_t(100 + r)).podziel(int64_t(100));
        }
    }
    return s;
}

// Receipts have their own lookup, so `korekta` makes no difference when `paragon` is set. The date
// filled in by the lookup is not used.
int64_t NastepnyNumerWpisu(const UstawieniaRejestru& u, const QDate& dataWystawienia, bool paragon, bool korekta)
{
    QDate d;
    return (paragon ? OstatniNumerParagonu(u, dataWystawienia, d) : OstatniNumerRidoziz(u, dataWystawienia, korekta, d))
           + 1;
}

QString OdmowaNumeruWpisu(const UstawieniaRejestru& u, const DaneWpisu& d)
{
    QDate data;
    const bool zajety = d.Paragon ? JestNumerParagonu(u, d.Numer, d.DataWystawienia, data)
                                  : JestNumerRidoziz(u, d.Numer, d.DataWystawienia, d.Korekta, data);
    if (!zajety) return {};
    return QStringLiteral("Numer %1 jest już w rejestrze. Dokument nie został dodany.\r\nNajbliższy wolny numer: %2.")
        .arg(d.Numer)
        .arg(NastepnyNumerWpisu(u, d.DataWystawienia, d.Paragon, d.Korekta));
}

int64_t DodajWpis(const UstawieniaRejestru& u, int rokOtwarty, const DaneWpisu& d, const QDateTime& chwila)
{
    if (!d.DataWystawienia.isValid() || d.DataWystawienia.year() != rokOtwarty)
        throw std::invalid_argument("Data wystawienia poza otwartym rokiem rejestru");
    if (!d.DataSprzedazy.isValid()) throw std::invalid_argument("Niepoprawna data sprzedaży");
    // Summed before the lock is taken and any table is touched, so an unknown rate ends the call
    // with nothing changed.
    const SumyWpisu s = PoliczWpis(d.Wiersze);
    BlokadaRejestru blokada(u, rokOtwarty);
    PrzygotujRok(u, rokOtwarty, false);
    // The number may have been taken since it was proposed, so it is checked here under the lock,
    // which is held until the entry is written.
    if (const QString odmowa = OdmowaNumeruWpisu(u, d); !odmowa.isEmpty()) throw OdmowaKopiowania(odmowa.toStdString());
    const int64_t klucz = WolnyKlucz(u, rokOtwarty, KLUCZ(d.DataSprzedazy, chwila.time()));
    ZapisDokumentu z;
    // Only the header writer is set, as a manual entry has no item or JpkFA rows. It refers to `s`
    // and `d`, and runs while both still exist.
    z.Naglowek = [&](xb::Tabela& t) {
        t.ustawTekst("SPRZNAZWA1", S(d.NazwaSprzedawcy1));
        t.ustawTekst("SPRZNIP", S(d.NIPSprzedawcy));
        // Exactly one of the two fields gets the number and the other gets 0, which is how
        // KopiujDokumenty tells receipts apart.
        t.ustawCalkowita("NUMER", d.Paragon ? 0 : d.Numer);
        t.ustawCalkowita("NUMERPAR", d.Paragon ? d.Numer : 0);
        // Month and day come from the issue date, while DATASPRZ holds the sale date, which may
        // lie in another month or year.
        t.ustawCalkowita("MIESIAC", d.DataWystawienia.month());
        t.ustawCalkowita("DZIEN", d.DataWystawienia.day());
        t.ustawDate("DATASPRZ", DoDaty(d.DataSprzedazy));
        t.ustawTekst("NAZWA1", S(d.Nazwa1));
        t.ustawTekst("NAZWA2", S(d.Nazwa2));
        t.ustawTekst("NAZWA3", S(d.Nazwa3));
        t.ustawTekst("ADRES", S(d.Adres));
        t.ustawTekst("NIP", S(d.NIP));
        t.ustawPieniadze("NETTO_ZW", s.NettoZW);
        t.ustawPieniadze("NETTO_NIEP", s.NettoNP);
        t.ustawPieniadze("NETTO_0", s.Netto0);
        // Field names are built from the rate, such as NETTO_23 and KOREKTA_23, with the same
        // index PoliczWpis used; each rate in StawkiRejestru therefore needs both fields in the
        // table.
        for (size_t i = 0; i < StawkiRejestru.size(); ++i) {
            const std::string r = std::to_string(StawkiRejestru[i]);
            t.ustawPieniadze("NETTO_" + r, s.Netto[i]);
            t.ustawPieniadze("KOREKTA_" + r, s.Korekta[i]);
        }
        t.ustawTekst("PLATNOSC", S(d.Platnosc));
        t.ustawTekst("UWAGI", d.Korekta ? "KOR" : "");
        t.ustawTekst("WALUTA", S(d.Waluta));
        t.ustawPieniadze("ZAPLACONO", d.Zaplacono);
        UstawTermin(t, d.Dni);
    };
    ZapiszDokument(u, blokada, klucz, z);
    return klucz;
}
