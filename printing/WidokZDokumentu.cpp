/*
 * Builds the view that the field codes read during a print run, joining one document with the data
 * of that run. Line values and fund amounts are worked out here, while totals and header fields
 * are taken over as they stand in the document. The settings go in last, in two steps: the run's
 * copy first, then the document's own parts over it.
 */
#include "WidokDokumentu.h"

#include "Pomocnicze.h"

namespace tessavo::wydruk {

WidokDokumentu WidokZDokumentu(const Dokument& d, const PrzebiegWydruku& p)
{
    WidokDokumentu w;
    // Read from the run's settings as passed in, before the document's parts are written over the
    // view's copy further down.
    const UstawieniaPozycji u{p.Ustawienia.Wspolne.CenaIloscMiejsc, p.Ustawienia.Sprzedawca.ZwolnionyzVAT};
    for (const PozycjaDokumentu& poz : d.Pozycje) {
        const WartosciPozycji v = ObliczPozycje(poz, u);
        w.Pozycje.push_back({poz, v.Netto, v.Brutto});
    }
    // Not summed again from the lines above, so the document's totals must be up to date before
    // this call.
    w.Sumy = d.Sumy;
    // Captures u by value, so the function can still be called after p is gone. Lines read later
    // are valued with the same settings as the loop above used.
    w.ObliczPozycje = [u](const PozycjaDokumentu& poz) { return ObliczPozycje(poz, u); };

    w.JestFundusz = JestFundusz(d.Fundusz, p.Ustawienia.Wspolne.FunduszeRR);
    w.NazwaFunduszu = d.Fundusz.NazwaFunduszu;
    w.ProcentFunduszu = d.Fundusz.ProcentFunduszu;
    // Computed even when JestFundusz is false; readers need the flag, not the amount, to know
    // whether a fund applies.
    w.KwotaFunduszu = KwotaFunduszu(d.Sumy.SumaNetto, d.Fundusz.ProcentFunduszu);
    w.DoZaplatyPoPotraceniu = DoZaplatyPoPotraceniu(d.Sumy, d.Fundusz.ProcentFunduszu);

    w.edtNazwa1 = d.Nabywca.Nazwa1;
    w.edtNazwa2 = d.Nabywca.Nazwa2;
    w.edtnazwa3 = d.Nabywca.Nazwa3;
    w.edtnazwa4 = d.Nabywca.Nazwa4;
    w.edtnazwa5 = d.Nabywca.Nazwa5;
    w.edtAdres = d.Nabywca.Adres;
    w.edtNIP = d.Nabywca.NIP;
    w.edtOsobaUpow = d.OsobaUpowazniona;
    w.cbPlatnosc = d.Platnosc;
    w.rxseDni = d.Dni;
    w.rxceZaplacono = d.Zaplacono;
    w.dtpDataWyst = d.DataWystawienia.startOfDay();
    w.dtpDataSprze = d.DataSprzedazy.startOfDay();
    w.edtDataSprzeSlow = d.DataSprzedazySlownie;
    // The call gets a local copy, so the document's code stays as it is whatever happens to the
    // argument.
    QString kod = d.RodzajRidoziz;
    w.cbRodzajRidoziz = OpisRodzajuRidoziz(kod);
    w.cbWaluta = d.Waluta;
    w.cbWalutaWidoczny = p.WalutaWidoczna;
    w.cbSplitPayment = d.SplitPayment;
    w.pnlKorektaWidoczny = d.Korekta();
    w.memKorekta = d.memKorekta;
    w.memPoKorekcie = d.memPoKorekcie;

    w.Oryginal_Kopia = p.Oryginal_Kopia;
    w.Oryginal_Kopia_Ang = p.Oryginal_Kopia_Ang;
    w.NabywcyBank = d.NabywcyBank;
    w.NabywcyKonto = d.NabywcyKonto;
    w.Info = d.Info;
    w.DatadoNumer = d.DataNumeru;
    w.WltExtLiniaWartosci = d.LiniaWartosciWaluty;
    w.WltExtLiniaTabeli = d.LiniaTabeliWaluty;
    w.SzerokoscLiniiNazwy = p.SzerokoscLiniiNazwy;

    w.NumerDokumentu = d.NumerDokumentu;
    w.NumerParagonu = d.NumerParagonu;
    w.NumerDoZalacznika = p.NumerDoZalacznika;
    w.BiezacyNumerProFormy = p.BiezacyNumerProFormy;
    w.BiezacyNumerWZki = p.BiezacyNumerWZki;
    w.BiezacyNumerDowoduWew = p.BiezacyNumerDowoduWew;
    w.NumerReczny = d.NumerReczny;
    w.NumerRecznyDoZalacznika = p.NumerRecznyDoZalacznika;
    w.AdnotacjaMarza = p.AdnotacjaMarza;
    w.NumeryFakturZaliczkowych = d.NumeryFakturZaliczkowych;
    w.ZaplaconoGotowka = d.ZaplaconoGotowka;
    w.FakturaZaliczkowa = d.FakturaZaliczkowa;
    w.DataSystemowa = p.DataSystemowa;

    // the settings keep the document's parts that the field codes read there
    w.Ustawienia = p.Ustawienia;
    // Must come after the assignment above, which replaces the whole structure and would wipe out
    // the document's parts.
    ZapiszWUstawieniach(d, w.Ustawienia);

    w.KatalogRoboczy = p.KatalogRoboczy;
    return w;
}

}  // namespace tessavo::wydruk
