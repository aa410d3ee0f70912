/*
 * Turns a document's totals, payment term and dates into register fields, a number text and a log
 * line, and takes back rows written under a key. The setters fill whatever record is current in
 * the table passed in; appending and positioning stay with the caller.
 */
#include "WpisDokumentu.h"

#include "Formaty.h"
#include "Log.h"
#include "Numeracja.h"
#include "Pliki.h"
#include "Tabela.h"

#include <cmath>

namespace xb = tessavo::xbase;
using tessavo::Money;

xb::Data DoDaty(const QDate& d) { return d.isValid() ? xb::Data(d.year(), d.month(), d.day()) : xb::Data(); }

Money NettoRazem(const SumyDokumentu& s)
{
    Money m;
    for (KoszykVAT k : WszystkieKoszyki) m = m + s.sumaNetto(k);
    return m;
}

QDate DataNumeru(const DokumentDoRejestru& d) { return d.DatadoNumer.isValid() ? d.DatadoNumer : d.DataWystawienia; }

QString NumerWgUstawien(const UstawieniaRejestru& u, int64_t numer, bool korekta, const QDate& data)
{
    return NumerWgWzorca(numer, korekta, data, u.SytemNumeracji, u.SytemNumeracjiKorekt, u.OddzielnaNumeracjaKorekt);
}

void UstawNettoStawek(xb::Tabela& t, const SumyDokumentu& s, bool stawka6)
{
    t.ustawPieniadze("NETTO_ZW", s.SumaNetto_zw);
    // Two buckets share this column: 100,00 in SumaNetto_niep and 50,00 in SumaNetto_zl are stored
    // as 150,00.
    t.ustawPieniadze("NETTO_NIEP", s.SumaNetto_niep + s.SumaNetto_zl);
    t.ustawPieniadze("NETTO_0", s.SumaNetto_0);
    t.ustawPieniadze("NETTO_3", s.SumaNetto_3);
    t.ustawPieniadze("NETTO_5", s.SumaNetto_5);
    if (stawka6) t.ustawPieniadze("NETTO_6", s.SumaNetto_6);
    t.ustawPieniadze("NETTO_7", s.SumaNetto_7);
    t.ustawPieniadze("NETTO_8", s.SumaNetto_8);
    t.ustawPieniadze("NETTO_12", s.SumaNetto_12);
    t.ustawPieniadze("NETTO_22", s.SumaNetto_22);
    t.ustawPieniadze("NETTO_23", s.SumaNetto_23);
}

void UstawTermin(xb::Tabela& t, double dni)
{
    // The range is tested before rounding, so 999.6 passes and is stored as 1000. Outside the
    // range, or for NaN, TERMIN is left as it was.
    if (dni > -100 && dni < 1000) t.ustawCalkowita("TERMIN", std::llround(dni));
}

void ZapiszLogDodania(const QString& poczatek, const QString& numer, const DokumentDoRejestru& d)
{
    ZapiszLog(poczatek + numer, QStringLiteral("dla ") + d.Nazwa1,
              QStringLiteral("wartość netto: ") + FormatujLiczbe(NettoRazem(d.Sumy), 2, false));
}

void UsunWpisane(const std::filesystem::path& plik, const xb::ZestawTagow& tagi, const char* pole,
                 int64_t klucz) noexcept
{
    // An exception leaving a noexcept function ends the program, so opening, filtering and
    // deleting all sit inside the try.
    try {
        if (!tessavo::pliki::istnieje(plik)) return;
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &tagi);
        // The loop below has no skip of its own: it relies on usun to bring up the next match or
        // the end.
        t.ustawFiltr([pole, klucz](const xb::Rekord& r) { return r.calkowita(pole) == klucz; });
        while (!t.eof()) t.usun();
    } catch (...) {
        // the original failure is what the caller must see
    }
}
