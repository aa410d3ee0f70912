// The maintenance commands: each takes its entry (KLUCZ) before any box,
// asks, then hands the change to the register library, which locks and
// re-reads the entry itself.
#include "RejestrFaktur.h"

#include "DialogiRejestru.h"
#include "Formaty.h"
#include "ModeleRejestru.h"
#include "PytaniaRejestru.h"
#include "UtrzymanieRejestru.h"

#include <QTableView>

bool TfrmRejestrFaktur::WezWpis(WpisOkna& e)
{
    if (!model_ || !model_->widok() || !dbgRejestr->currentIndex().isValid())
        return false;
    const size_t r = size_t(dbgRejestr->currentIndex().row());
    const WierszRejestru& w = model_->widok()->Wiersz(r);
    e.klucz = w.Wpis.KLUCZ;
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
    while (PodajZaplate(e.brutto, nowa, this)) {
        WynikWplaty wynik;
        if (!Wykonaj([&] { wynik = RozliczWplate(u, rok_, e.klucz, e.nrFakt, poprzednio, nowa); }))
            break;
        if (wynik.stan != WynikWplaty::Stan::ZmienionoObok)
            break;
        // paid meanwhile elsewhere: ask again from what is stored now
        poprzednio = wynik.Zaplacono;
        nowa = wynik.Zaplacono;
    }
    FiltrujMiesiacKlucz(e.klucz);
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
    if (Wykonaj([&] { wynik = UsunWpis(u, rok_, e.klucz, e.nrFakt); }) && !wynik.Informacja.isEmpty())
        InformacjaRejestru(wynik.Informacja, TytulInformacji);
    FiltrujMiesiacKlucz(0);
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
    Wykonaj([&] { ZmienBrutto(u, rok_, e.klucz, e.nrFakt, *t); });
    FiltrujMiesiacKlucz(e.klucz);
}

void TfrmRejestrFaktur::actPrzenumerowanieExecute()
{
    WpisOkna e;
    if (!WezWpis(e))
        return;
    const UstawieniaRejestru& u = model_->Ustawienia();
    if (!PytanieRejestru(PytaniePrzenumerowania, TytulPytania))
        return;
    Wykonaj([&] { Przenumeruj(u, rok_, e.klucz, !FiltrowanyKontrahent.isEmpty()); });
    FiltrujMiesiacKlucz(e.klucz);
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
    if (!Wykonaj([&] { numer = NumerWpisu(u, rok_, e.klucz); }))
        return;
    auto t = PodajTekstRejestru(this, TytulZmianyNumeru, PromptZmianyNumeru, numer);
    if (!t)
        return;
    Wykonaj([&] { PoprawNumer(u, rok_, e.klucz, e.nrFakt, *t); });
    FiltrujMiesiacKlucz(e.klucz);
}

void TfrmRejestrFaktur::EdytujZnacznikClick()
{
    WpisOkna e;
    if (!WezWpis(e))
        return;
    const UstawieniaRejestru& u = model_->Ustawienia();
    QString znacznik;
    if (!Wykonaj([&] { znacznik = ZnacznikWpisu(u, rok_, e.klucz); }))
        return;
    // Cancel leaves the marker as it is
    auto t = PodajTekstRejestru(this, TytulZnacznika, PromptZnacznika, znacznik);
    if (!t)
        return;
    Wykonaj([&] { ZmienZnacznik(u, rok_, e.klucz, *t); });
    FiltrujMiesiacKlucz(e.klucz);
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
    if (Wykonaj([&] { info = PoprawNIP(u, rok_, e.klucz, *t); }) && !info.isEmpty())
        InformacjaRejestru(info, TytulInformacji);
    FiltrujMiesiacKlucz(e.klucz);
}
