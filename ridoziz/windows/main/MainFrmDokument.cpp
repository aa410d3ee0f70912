// The document in progress and the main window: composed from the panels'
// parts in one place, shown through them in one place, and its two
// projections (posting, printing).
#include "MainFrm.h"
#include "MainFrmWewn.h"

#include "Dokument.h"
#include "Drukuj.h"
#include "PanelNaglowka.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "Naglowek.h"
#include "Rejestr.h"
#include "WidokDokumentu.h"
#include "Wydanie.h"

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
    d.NumeryFakturZaliczkowych = ::NumeryFakturZaliczkowych;
    d.ZaplaconoGotowka = ::ZaplaconoGotowka;
    d.NumerDokumentu = ::NumerDokumentu;
    d.NumerReczny = ::NumerReczny;
    d.NumerParagonu = ::NumerParagonu;
    return d;
}

void TMainFrm::PokazDokument(const Dokument& d)
{
    // the settings and globals first: the header controls are loaded from them
    ZapiszWUstawieniach(d, Ustawienia);
    DatadoNumer = d.DataNumeru;
    ::FakturaZaliczkowa = d.FakturaZaliczkowa;
    ::NumeryFakturZaliczkowych = d.NumeryFakturZaliczkowych;
    ::ZaplaconoGotowka = d.ZaplaconoGotowka;
    ::NumerDokumentu = d.NumerDokumentu;
    ::NumerReczny = d.NumerReczny;
    ::NumerParagonu = d.NumerParagonu;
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
    o.FormularzZakupu = FormularzRR || FormularzSamofakturowanie;
    o.PrzeliczonyNaPLN = DokumentDoPrzeliczenia(ws.RidozizWalutowe, ws.PrzeliczajNaPLN, d.Waluta);
    return DoRejestru(d, o);
}

wd::WidokDokumentu TMainFrm::WidokDoWydruku()
{
    wd::PrzebiegWydruku p;
    p.Ustawienia = Ustawienia;
    p.Oryginal_Kopia = Oryginal_Kopia;
    p.Oryginal_Kopia_Ang = Oryginal_Kopia_Ang;
    p.WalutaWidoczna = naglowek_->WalutaWidoczna();
    p.SzerokoscLiniiNazwy = SzerokoscLiniiNazwy;
    p.NumerDoZalacznika = ::NumerDoZalacznika;
    p.BiezacyNumerProFormy = ::BiezacyNumerProFormy;
    p.BiezacyNumerWZki = ::BiezacyNumerWZki;
    p.BiezacyNumerDowoduWew = ::BiezacyNumerDowoduWew;
    p.NumerRecznyDoZalacznika = ::NumerRecznyDoZalacznika;
    p.AdnotacjaMarza = ::AdnotacjaMarza;
    p.DataSystemowa = ::DataSystemowa;
    p.KatalogRoboczy = KatalogRoboczy;
    return wd::WidokZDokumentu(DokumentWToku(), p);
}
