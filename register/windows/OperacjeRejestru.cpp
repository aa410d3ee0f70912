// The maintenance commands: each takes its entry (its record, key and
// number) before any box, asks, then hands the change to the register
// library, which locks and re-checks the entry itself. A change of the one
// entry shows that row and the totals again, not the whole view. Each of
// these writes its entry's header once, one change of the register's
// counter; a counter that moved further since the view was read tells of
// another workstation's change, which brings the whole view back.
#include "RejestrFaktur.h"

#include "DialogiRejestru.h"
#include "Formaty.h"
#include "ModeleRejestru.h"
#include "PytaniaRejestru.h"
#include "RokRejestru.h"
#include "UtrzymanieRejestru.h"

#include <QTableView>

#include <set>
#include <vector>

bool TfrmRejestrFaktur::WezWpis(WpisOkna& e)
{
    if (!model_ || !model_->widok() || !dbgRejestr->currentIndex().isValid())
        return false;
    const size_t r = size_t(dbgRejestr->currentIndex().row());
    const WierszRejestru& w = model_->widok()->Wiersz(r);
    e.wpis = WybranyWpis(w.Wpis);
    e.nrFakt = w.Pola.Policzone ? w.Pola.NrFakt : w.Wpis.NUMERFAKT.trimmed();
    e.nip = model_->widok()->TekstPola(r, "NIP");
    e.brutto = w.Pola.Brutto;
    e.zaplacono = w.Wpis.ZAPLACONO;
    return true;
}

namespace {
template <class F>
bool Wykonaj(F&& f)
{
    try {
        f();
        return true;
    } catch (const BladUtrzymania& b) {
        BladRejestru(b.tekst(), b.tytul());
    } catch (const std::exception& b) {
        BladRejestru(QString::fromUtf8(b.what()), TytulBledu);
    }
    return false;
}
}  // namespace

void TfrmRejestrFaktur::bbtnSplataClick()
{
    WpisOkna e;
    if (!WezWpis(e))
        return;
    const UstawieniaRejestru& u = model_->Ustawienia();
    if (auto o = OstrzezenieSollix(u))
        InformacjaRejestru(*o, TytulOstrzezeniaSollix);
    tessavo::Money poprzednio = e.zaplacono;
    tessavo::Money nowa = poprzednio;
    uint64_t zmiany = 0;
    while (PodajZaplate(e.brutto, nowa, this)) {
        WynikWplaty wynik;
        if (!Wykonaj([&] { wynik = RozliczWplate(u, rok_, e.wpis, e.nrFakt, poprzednio, nowa); }))
            break;
        if (wynik.stan == WynikWplaty::Stan::Zapisano)
            zmiany = 1;
        if (wynik.stan != WynikWplaty::Stan::ZmienionoObok)
            break;
        // paid meanwhile elsewhere: said, then asked again from what is stored now
        InformacjaRejestru(TekstWplatyZmienionejObok(poprzednio, wynik.Zaplacono), TytulInformacji);
        poprzednio = wynik.Zaplacono;
        nowa = wynik.Zaplacono;
    }
    OdswiezWpis(e.wpis.Rekord, e.wpis, zmiany);
    dbgRejestr->setFocus();
}

void TfrmRejestrFaktur::UsunClick()
{
    WpisOkna e;
    if (!WezWpis(e))
        return;
    const UstawieniaRejestru& u = model_->Ustawienia();
    if (!PytanieRejestru(PytanieUsuniecia(e.nrFakt), TytulUsuniecia))
        return;
    WynikUsuniecia wynik;
    const bool usuniety = Wykonaj([&] { wynik = UsunWpis(u, rok_, e.wpis, e.nrFakt); });
    if (usuniety && !wynik.Informacja.isEmpty())
        InformacjaRejestru(wynik.Informacja, TytulInformacji);
    OdswiezWpis(e.wpis.Rekord, WybranyWpis(), usuniety ? 1 : 0);
    dbgRejestr->setFocus();
}

void TfrmRejestrFaktur::BruttoModExecute()
{
    WpisOkna e;
    if (!WezWpis(e))
        return;
    const UstawieniaRejestru& u = model_->Ustawienia();
    auto t = PodajTekstRejestru(this, TytulBrutto, PytanieBrutto(FormatujLiczbe(e.brutto, 2, false)), QString());
    if (!t)
        return;
    const bool zapisane = Wykonaj([&] { ZmienBrutto(u, rok_, e.wpis, e.nrFakt, *t); });
    OdswiezWpis(e.wpis.Rekord, e.wpis, zapisane ? 1 : 0);
}

void TfrmRejestrFaktur::actPrzenumerowanieExecute()
{
    WpisOkna e;
    if (!WezWpis(e))
        return;
    const UstawieniaRejestru& u = model_->Ustawienia();
    const bool filtr = !FiltrowanyKontrahent.isEmpty();
    // with yearly numbering the rest of the year changes too: the question names what the view does not show
    std::vector<ZmianaNumeru> plan;
    if (!Wykonaj([&] { plan = PlanPrzenumerowania(u, rok_, e.wpis, filtr); }))
        return;
    std::set<uint32_t> widoczne;
    WidokRejestru& w = *model_->widok();
    for (size_t r = 0; r < w.LiczbaWierszy(); ++r)
        widoczne.insert(w.WierszDoSum(r).Wpis.Rekord);
    std::vector<ZmianaNumeru> poza;
    for (const ZmianaNumeru& z : plan)
        if (!widoczne.count(z.Rekord))
            poza.push_back(z);
    if (!PytanieRejestru(PytaniePrzenumerowaniaPoza(poza, rok_), TytulPytania))
        return;
    Wykonaj([&] { Przenumeruj(u, rok_, e.wpis, filtr); });
    FiltrujMiesiacKlucz(e.wpis);
}

void TfrmRejestrFaktur::actPoprawNumerExecute()
{
    WpisOkna e;
    if (!WezWpis(e))
        return;
    const UstawieniaRejestru& u = model_->Ustawienia();
    if (!PytanieRejestru(PytanieZmianyNumeru, TytulPytania))
        return;
    QString numer;
    if (!Wykonaj([&] { numer = NumerWpisu(u, rok_, e.wpis); }))
        return;
    auto t = PodajTekstRejestru(this, TytulZmianyNumeru, PromptZmianyNumeru, numer);
    if (!t)
        return;
    // the number it had already is not written again
    int64_t nowy = e.wpis.Numer;
    Wykonaj([&] { nowy = PoprawNumer(u, rok_, e.wpis, e.nrFakt, *t); });
    OdswiezWpis(e.wpis.Rekord, e.wpis, nowy != e.wpis.Numer ? 1 : 0);
}

void TfrmRejestrFaktur::EdytujZnacznikClick()
{
    WpisOkna e;
    if (!WezWpis(e))
        return;
    const UstawieniaRejestru& u = model_->Ustawienia();
    QString znacznik;
    if (!Wykonaj([&] { znacznik = ZnacznikWpisu(u, rok_, e.wpis); }))
        return;
    // Cancel leaves the marker as it is
    auto t = PodajTekstRejestru(this, TytulZnacznika, PromptZnacznika, znacznik);
    if (!t)
        return;
    const bool zapisane = Wykonaj([&] { ZmienZnacznik(u, rok_, e.wpis, *t); });
    OdswiezWpis(e.wpis.Rekord, e.wpis, zapisane ? 1 : 0);
}

void TfrmRejestrFaktur::actPoprawNIPExecute()
{
    WpisOkna e;
    if (!WezWpis(e))
        return;
    const UstawieniaRejestru& u = model_->Ustawienia();
    auto t = PodajTekstRejestru(this, TytulNIP, PromptNIP, e.nip);
    if (!t)
        return;
    QString info;
    const bool zapisane = Wykonaj([&] { info = PoprawNIP(u, rok_, e.wpis, *t); });
    if (zapisane && !info.isEmpty())
        InformacjaRejestru(info, TytulInformacji);
    OdswiezWpis(e.wpis.Rekord, e.wpis, zapisane ? 1 : 0);
}

void TfrmRejestrFaktur::PorzadkujRejestr()
{
    if (!model_ || !model_->widok())
        return;
    const WybranyWpis biezacy = BiezacyWpis();
    WynikPorzadkowania wynik;
    bool ok = false;
    {
        KursorOczekiwania kursor;
        ok = Wykonaj([&] { wynik = ::PorzadkujRejestr(model_->Ustawienia(), rok_); });
    }
    if (ok)
        InformacjaRejestru(wynik.Tekst(), TytulPorzadkowania);
    FiltrujMiesiacKlucz(biezacy);
}
