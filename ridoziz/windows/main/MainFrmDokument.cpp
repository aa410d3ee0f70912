// The document in progress and the main window: composed from the panels'
// parts in one place, shown through them in one place, and its two
// projections (posting, printing).
#include "MainFrm.h"
#include "MainFrmWewn.h"

#include "Dokument.h"
#include "Dopisz.h"
#include "PanelNaglowka.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "Naglowek.h"
#include "Rejestr.h"
#include "WidokDokumentu.h"
#include "WydajDokument.h"

#include "Globalne.h"
#include "Komunikaty.h"
#include "Pomocnicze.h"
#include "PomocniczeUstawien.h"

using namespace tessavo;
namespace wd = tessavo::wydruk;

Dokument TMainFrm::DokumentWToku() const
{
    Dokument d;
    naglowek_->Wypelnij(d);
    pozycje_->Wypelnij(d);
    sumy_->Wypelnij(d);
    d.DataNumeru = DatadoNumer;
    d.FakturaZaliczkowa = ::FakturaZaliczkowa;
    d.ZaplaconoGotowka = zaplaconoGotowka_;
    d.NumerDokumentu = numerDokumentu_;
    d.NumerReczny = numerReczny_;
    d.NumerParagonu = numerParagonu_;
    return d;
}

void TMainFrm::PokazDokument(const Dokument& d)
{
    // the settings first: the header controls are loaded from them
    ZapiszWUstawieniach(d, Ustawienia);
    DatadoNumer = d.DataNumeru;
    ::FakturaZaliczkowa = d.FakturaZaliczkowa;
    zaplaconoGotowka_ = d.ZaplaconoGotowka;
    numerDokumentu_ = d.NumerDokumentu;
    numerReczny_ = d.NumerReczny;
    numerParagonu_ = d.NumerParagonu;
    sumy_->UstawFundusz(d.Fundusz);

    naglowek_->Pokaz(d);
    PokazPanelKorekty();
    pozycje_->Pokaz(d);
    // the document's own totals, and the remaining amount for its paid amount
    sumy_->Pokaz(d);
}

DokumentDoRejestru TMainFrm::DaneDoRejestru()
{
    const Dokument d = DokumentWToku();
    const auto& ws = Ustawienia.Wspolne;
    OkolicznosciRejestru o;
    o.CzyNumerReczny = ws.CzyNumerReczny;
    o.PrzeliczonyNaPLN = DokumentDoPrzeliczenia(ws.RidozizWalutowe, ws.PrzeliczajNaPLN, d.Waluta);
    return DoRejestru(d, o);
}

wd::WidokDokumentu TMainFrm::WidokDoWydruku()
{
    StanWydania s;
    s.Oryginal_Kopia = Oryginal_Kopia;
    s.Oryginal_Kopia_Ang = Oryginal_Kopia_Ang;
    s.NumerDoZalacznika = numerDoZalacznika_;
    s.NumerRecznyDoZalacznika = numerRecznyDoZalacznika_;
    return WidokWydania(DokumentWToku(), s, KontekstWydaniaOkna());
}
