// The document in progress and the main window: read from the controls in
// one place, shown in them in one place, and its two projections (posting,
// printing).
#include "MainFrm.h"
#include "MainFrmWewn.h"

#include "Dokument.h"
#include "Drukuj.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "Naglowek.h"
#include "PozycjeDokumentu.h"
#include "Rejestr.h"
#include "RekordPozycji.h"
#include "WidokDokumentu.h"
#include "Wydanie.h"

#include "Globalne.h"
#include "Komunikaty.h"
#include "PlikiTekstowe.h"
#include "Pomocnicze.h"
#include "PomocniczeUstawien.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <filesystem>

using namespace tessavo;
namespace wd = tessavo::wydruk;

Dokument TMainFrm::DokumentWToku() const
{
    Dokument d;
    d.DataWystawienia = dtpDataWyst->date();
    d.DataSprzedazy = dtpDataSprze->date();
    d.DataSprzedazySlownie = edtDataSprzeSlow->text();
    d.DataNumeru = DatadoNumer;
    d.MiejsceWystawienia = edtMiejWystaw->text();
    d.Platnosc = cbPlatnosc->currentText();
    d.Dni = rxseDni->value();
    d.Zaplacono = Zaplacono();
    d.OsobaUpowazniona = edtOsobaUpow->text();
    d.Znacznik = edtZnacznik->text();
    CzytajDaneJpkFA(Ustawienia.JPKFA, d);
    d.SplitPayment = cbSplitPayment->isChecked();
    d.FakturaZaliczkowa = ::FakturaZaliczkowa;
    d.NumeryFakturZaliczkowych = ::NumeryFakturZaliczkowych;
    d.ZaplaconoGotowka = ::ZaplaconoGotowka;

    const auto& s = Ustawienia.Sprzedawca;
    d.Sprzedawca = {s.NazwaSprzedawcy1, s.NazwaSprzedawcy2, s.NazwaSprzedawcy3, s.AdresSprzedawcy,
                    s.NIPSprzedawcy,    s.Bank,             s.Konto};
    d.Nabywca = {edtNazwa1->text(), edtNazwa2->text(), edtnazwa3->text(), edtnazwa4->text(),
                 edtnazwa5->text(), edtAdres->text(),  edtNIP->text()};
    const auto& n = Ustawienia.Nabywca;
    d.NabywcyBank = n.NabywcyBank;
    d.NabywcyKonto = n.NabywcyKonto;
    d.Info = n.Info;
    const auto& p = Ustawienia.Platnik;
    d.Platnik = {p.NazwaPlatnika1, p.NazwaPlatnika2, p.NazwaPlatnika3, p.NazwaPlatnika4,
                 p.NazwaPlatnika5, p.AdresPlatnika,  p.NIPPlatnika};
    d.Odbiorca = n.Odbiorca;

    d.Waluta = cbWaluta->currentText();
    d.Kurs = KursDokumentu{d.Waluta.trimmed(), Kurs, Jednostka, Tabela, NettoPLN, VATPLN, DataKursu};
    d.LiniaWartosciWaluty = WltExtLiniaWartosci;
    d.LiniaTabeliWaluty = WltExtLiniaTabeli;

    const auto& k = Ustawienia.Kontrolki;
    d.P_16 = k.JPKFA.P_16;
    d.P_17 = k.JPKFA.P_17;
    d.P_18 = k.JPKFA.P_18;
    d.DTUPTK = k.JPKFA.DTUPTK;
    d.FakturaDoParagonu = k.JPK.jpk_FP;
    d.FakturaVATRR = k.JPK.jpk_VAT_RR;
    d.DokumentWewnetrzny = DokumentWewnetrzny;
    d.jpk_GTU = Ustawienia.JPK.jpk_GTU;


    d.OpisDokumentuKorygowanego = n.OpisDokumentuKorygowanego;
    d.NettoDokumentuKorygowanego = n.NettoDokumentuKorygowanego;
    d.VATDokumentuKorygowanego = n.VATDokumentuKorygowanego;
    d.KluczDokumentuKorygowanego = n.KluczDokumentuKorygowanego;
    d.RokDokumentuKorygowanego = n.RokDokumentuKorygowanego;

    d.NumerDokumentu = ::NumerDokumentu;
    d.NumerReczny = ::NumerReczny;
    d.NumerParagonu = ::NumerParagonu;

    d.Komentarz = edtKomentarz->text();
    d.Dopisek = CzytajLinie(KatalogRoboczy + QStringLiteral("/Dopisz.txt")).value_or(QStringList());

    pozycje_->Wypelnij(d);
    sumy_->Wypelnij(d);
    return d;
}

void TMainFrm::PokazDokument(const Dokument& d)
{
    // the settings and globals first: the header controls are loaded from them
    ZapiszWUstawieniach(d, Ustawienia);

    auto& k = Ustawienia.Kontrolki;
    k.Nabywca.NazwaNabywcy1 = d.Nabywca.Nazwa1;
    k.Nabywca.NazwaNabywcy2 = d.Nabywca.Nazwa2;
    k.Nabywca.NazwaNabywcy3 = d.Nabywca.Nazwa3;
    k.Nabywca.NazwaNabywcy4 = d.Nabywca.Nazwa4;
    k.Nabywca.NazwaNabywcy5 = d.Nabywca.Nazwa5;
    k.Nabywca.AdresNabywcy = d.Nabywca.Adres;
    k.Nabywca.NIPNabywcy = d.Nabywca.NIP;
    k.Nabywca.Platnosc = d.Platnosc;
    k.Nabywca.Dni = d.Dni;
    k.Nabywca.Zaplacono = d.Zaplacono;
    k.Nabywca.OsobaUpowazniona = d.OsobaUpowazniona;
    k.Lokalne.Waluta = d.Waluta;
    k.Lokalne.SplitPayment = d.SplitPayment;

    DatadoNumer = d.DataNumeru;
    DokumentWewnetrzny = d.DokumentWewnetrzny;
    Kurs = d.Kurs.Kurs;
    Jednostka = d.Kurs.Jednostka;
    Tabela = d.Kurs.Tabela;
    NettoPLN = d.Kurs.NettoPLN;
    VATPLN = d.Kurs.VATPLN;
    DataKursu = d.Kurs.DataKursu;
    WltExtLiniaWartosci = d.LiniaWartosciWaluty;
    WltExtLiniaTabeli = d.LiniaTabeliWaluty;
    ::FakturaZaliczkowa = d.FakturaZaliczkowa;
    ::NumeryFakturZaliczkowych = d.NumeryFakturZaliczkowych;
    ::ZaplaconoGotowka = d.ZaplaconoGotowka;
    ::NumerDokumentu = d.NumerDokumentu;
    ::NumerReczny = d.NumerReczny;
    ::NumerParagonu = d.NumerParagonu;
    sumy_->UstawFundusz(d.Fundusz);

    WczytajNaglowek();
    pnlSprzedawca->setText(Ustawienia.Sprzedawca.NazwaSprzedawcy1);
    {
        // shown as given: a new issue date would reset the sale date
        const QSignalBlocker b(dtpDataWyst);
        dtpDataWyst->setDate(d.DataWystawienia);
    }
    dtpDataSprze->setDate(d.DataSprzedazy);
    edtDataSprzeSlow->setText(d.DataSprzedazySlownie);
    edtZnacznik->setText(d.Znacznik);
    edtKomentarz->setText(d.Komentarz);
    try {
        const auto plik = pliki::znajdzWKatalogu(konwersje::P(KatalogRoboczy), "Dopisz.txt");
        if (!d.Dopisek.isEmpty())
            ZapiszLinie(plik ? konwersje::Q(*plik) : KatalogRoboczy + QStringLiteral("/Dopisz.txt"), d.Dopisek);
        else if (plik)
            std::filesystem::remove(*plik);
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się zapisać dopisku:\r\n") + Q(e.what()));
    }
    {
        QString kod = d.RodzajRidoziz;
        const QString opis = OpisRodzajuRidoziz(kod);
        const QSignalBlocker b(cbRodzajRidoziz);
        cbRodzajRidoziz->setCurrentText(opis);
    }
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
    p.WalutaWidoczna = !cbWaluta->isHidden();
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
