#include "Sollix.h"
#include "PomocniczeUstawien.h"
#include "Konwersje.h"

#include "Formaty.h"
#include "Katalogi.h"
#include "Liczniki.h"
#include "Log.h"
#include "Pliki.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "Ustawienia.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using tessavo::Money;

namespace {

using konwersje::P;
using konwersje::S;
using konwersje::Q;

xb::Data DoDaty(const QDate& d) { return d.isValid() ? xb::Data(d.year(), d.month(), d.day()) : xb::Data(); }

bool MaKlucz(const fs::path& plik, const xb::ZestawTagow& tagi, int64_t klucz)
{
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &tagi);
    t.ustawFiltr([klucz](const xb::Rekord& r) { return r.calkowita("KLUCZ") == klucz; });
    return !t.eof();
}

void UsunKlucz(const fs::path& plik, const xb::ZestawTagow& tagi, int64_t klucz) noexcept
{
    try {
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &tagi);
        t.ustawFiltr([klucz](const xb::Rekord& r) { return r.calkowita("KLUCZ") == klucz; });
        while (!t.eof()) t.usun();
    } catch (...) {
        // the original failure is what the caller must see
    }
}

Money NettoRazem(const SumyDokumentu& s)
{
    Money m;
    for (KoszykVAT k : WszystkieKoszyki) m = m + s.sumaNetto(k);
    return m;
}

fs::path KatalogSollix() { return tessavo::pliki::rozwiaz(P(Ustawienia.Lokalne.Sollix)); }

}  // namespace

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
    if (korekta && brutto <= tolerancja) return brutto - zaplacono >= Money::zSurowej(-90);
    return brutto - zaplacono <= tolerancja;
}

bool MoznaDodacDoSollix(const DokumentDoRejestru& d)
{
    if (!Ustawienia.Lokalne.DoSollix) return false;
    if (!tessavo::pliki::istnieje(KatalogSollix() / "Sollix.exe")) return false;
    const QString waluta = d.Waluta.trimmed();
    return waluta.isEmpty() || waluta == QLatin1String("PLN") || Ustawienia.Wspolne.DodawajWalutoweDoSollix;
}

int64_t DodajDoSollix(const DokumentDoRejestru& d, int64_t numer, const QDateTime& chwila)
{
    if (!MoznaDodacDoSollix(d)) return 0;
    const fs::path katalog = KatalogSollix();

    const QDate data = d.DataWystawienia;
    const QString yy = RokTabeli(data.year());
    fs::path dane = tessavo::pliki::rozwiaz(katalog / "Dane");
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

    int64_t klucz = KLUCZ(data, chwila.time());
    while (MaKlucz(rejestr, xb::tagiRejestruSollix(), klucz) || MaKlucz(platnosci, xb::tagiPlatnosciSollix(), klucz))
        ++klucz;

    const SumyDokumentu& s = d.Sumy;
    const bool korekta = !d.OpisDokumentuKorygowanego.trimmed().isEmpty();
    const QDate dataNumeru = d.DatadoNumer.isValid() ? d.DatadoNumer : data;
    const QString nr = NumerWgUstawien(numer, d.Korekta, dataNumeru);
    try {
        {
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
            t.ustawTekst("TRESC", S(TrescSollix(d.Pozycje, t.szerokosc("TRESC"))));
            t.ustawTekst("NAZWA1", S(d.Nazwa1));
            t.ustawTekst("NAZWA2", S(d.Nazwa2));
            t.ustawTekst("NAZWA3", S(d.Nazwa3));
            t.ustawTekst("ADRES", S(d.Adres));
            t.ustawTekst("NIP", S(d.NIP));
            t.ustawTekst("BANK", S(d.BankSprzedawcy));
            t.ustawTekst("KONTO", S(d.KontoSprzedawcy));
            t.ustawTekst("TELEFONY", "");
            t.ustawPieniadze("NETTO_ZW", s.SumaNetto_zw);
            t.ustawPieniadze("NETTO_NIEP", s.SumaNetto_niep + s.SumaNetto_zl);
            t.ustawPieniadze("NETTO_0", s.SumaNetto_0);
            t.ustawPieniadze("NETTO_3", s.SumaNetto_3);
            t.ustawPieniadze("NETTO_5", s.SumaNetto_5);
            t.ustawPieniadze("NETTO_7", s.SumaNetto_7);
            t.ustawPieniadze("NETTO_8", s.SumaNetto_8);
            t.ustawPieniadze("NETTO_12", s.SumaNetto_12);
            t.ustawPieniadze("NETTO_22", s.SumaNetto_22);
            t.ustawPieniadze("NETTO_23", s.SumaNetto_23);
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
            if (d.Dni > -100 && d.Dni < 1000) t.ustawCalkowita("TERMIN", std::llround(d.Dni));
            t.ustawTekst("OSOBA", S(d.Osoba));
            if (korekta) t.ustawTekst("UWAGI", "KOR");
            t.ustawTekst("TRANSPORT", "");
            t.zatwierdz();
        }
        ZapiszLog(QStringLiteral("Dodano do Sollix dokument ") + nr, QStringLiteral("dla ") + d.Nazwa1,
                  QStringLiteral("wartość netto: ") + FormatujLiczbe(NettoRazem(s), 2, false));
        xb::Tabela t = xb::Tabela::otworzPlik(platnosci, xb::Tryb::Wspolny, &xb::tagiPlatnosciSollix(), "KLUCZ");
        if (d.Zaplacono != Money()) {
            t.dopisz();
            t.ustawCalkowita("KLUCZ", klucz);
            t.ustawDate("DATA", DoDaty(data));
            t.ustawPieniadze("KWOTA", d.Zaplacono);
            t.ustawTekst("PLATNOSC", S(d.Platnosc));
            t.ustawCalkowita("NUMERKP", 0);
            t.ustawCalkowita("NUMERKW", 0);
            t.ustawTekst("UWAGI", "Płatność przy zakupie");
            t.ustawLogiczna("ZAKUP", false);
            t.zatwierdz();
        }
    } catch (...) {
        UsunKlucz(platnosci, xb::tagiPlatnosciSollix(), klucz);
        UsunKlucz(rejestr, xb::tagiRejestruSollix(), klucz);
        throw;
    }
    return klucz;
}
