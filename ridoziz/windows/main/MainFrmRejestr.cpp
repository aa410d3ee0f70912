// A register entry handed back to the main window: the register's record put
// into the header, then, once the register closed, its lines taken in place of
// the working ones; a quick reprint issues the document at once.
#include "MainFrm.h"
#include "MainFrmWewn.h"

#include "Dokument.h"
#include "Naglowek.h"
#include "PanelNaglowka.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "PowrotZRejestru.h"
#include "RejestrFaktur.h"
#include "UkladyTabel.h"

#include "Komunikaty.h"
#include "Pomocnicze.h"

#include <QApplication>

#include <system_error>

using namespace tessavo;
namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

namespace {

// The GTU and procedure flags as stored, made 28 long; a string too short to
// hold the MPP flag takes it from P_18A.
QString FlagiGTU(const QString& zapisane, bool p18a)
{
    QString g = zapisane.trimmed();
    const bool bezMPP = g.size() < PozycjaMPP;
    if (g.size() < 28) g = g.leftJustified(28, u'0');
    if (bezMPP) g = UstawSplitPaymentWFlagach(g, p18a);
    return g;
}

}  // namespace

void TMainFrm::PrzejmijDokumentZRejestru(const DokumentZRejestru& r)
{
    Dokument d;
    try {
        d = DokumentWToku();
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się odczytać dokumentu:\r\n") + Q(e.what()));
        return;
    }
    // the document from the waiting room is replaced by the register's
    trzymanyZPoczekalni_.Zwolnij();
    const bool R = !r.Korekta;
    auto& ws = Ustawienia.Wspolne;

    d.Nabywca.Nazwa1 = r.Nazwa1;
    d.Nabywca.Nazwa2 = r.Nazwa2;
    d.Nabywca.Nazwa3 = r.Nazwa3;
    // lines 4 and 5 are not in the register: the last buyer's would print here
    d.Nabywca.Nazwa4.clear();
    d.Nabywca.Nazwa5.clear();
    d.Nabywca.NIP = r.NIP;
    d.Nabywca.Adres = r.Adres;
    // the register keeps no buyer's information, bank, account or e-mail:
    // the last buyer's would print on this document or receive it by e-mail
    d.Info.clear();
    d.NabywcyBank.clear();
    d.NabywcyKonto.clear();
    Ustawienia.Nabywca.Email.clear();
    d.Platnosc = r.Platnosc;
    d.Dni = r.Termin;
    if (R) d.Zaplacono = r.Zaplacono;
    d.OsobaUpowazniona = r.Osoba;
    d.Znacznik = r.Znacznik;
    d.Waluta = r.Waluta;
    if (R) d.Komentarz = r.Komentarz;
    d.Platnik.Nazwa1 = r.PlatNazwa1;
    d.Platnik.Nazwa2 = r.PlatNazwa2;
    d.Platnik.Nazwa3 = r.PlatNazwa3;
    d.Platnik.Adres = r.PlatAdres;
    d.Platnik.NIP = r.PlatNIP;
    d.Odbiorca = r.Odbiorca;
    if (R) {
        if (r.Daty) {
            if (r.DataWystawienia.isValid()) {
                d.DataWystawienia = r.DataWystawienia;
                d.DataSprzedazy = r.DataSprzedazy;
                d.DataSprzedazySlownie = MiesiacSlownie(r.DataWystawienia);
            }
            ws.NumerRidozizPonownie = int(r.Numer);
            ws.NumerParagonuPonownie = int(r.NumerPar);
        } else {
            ws.NumerRidozizPonownie = 0;
            ws.NumerParagonuPonownie = 0;
        }
    }
    d.P_16 = r.P_16;
    d.P_17 = r.P_17;
    d.P_18 = r.P_18;
    // the split-payment box writes the MPP flag before a reuse replaces the flags
    d.SplitPayment = r.P_18A;
    d.jpk_GTU = UstawSplitPaymentWFlagach(d.jpk_GTU, r.P_18A);
    d.DTUPTK = r.DTUPTK;
    d.P_19 = r.P_19;
    d.P_20 = r.P_20;
    d.P_21 = r.P_21;
    d.P_23 = r.P_23;
    d.P_106E_2 = r.P_106E_2;
    d.P_106E_3 = r.P_106E_3;
    if (r.P_22A) d.P_22A = *r.P_22A;
    {
        QString kod = R ? r.RodzajFakt : QStringLiteral("KOREKTA");
        OpisRodzajuRidoziz(kod);
        d.RodzajRidoziz = kod;
    }
    if (R) {
        d.jpk_GTU = FlagiGTU(r.KodyGTU, r.P_18A);
        d.SplitPayment = SplitPaymentWFlagach(d.jpk_GTU);
        d.FakturaDoParagonu = r.FakturaDoParagonu;
        d.DokumentWewnetrzny = r.DokumentWewnetrzny;
        d.FakturaVATRR = r.FakturaVATRR;
    }
    const DaneJpkFa& j = r.Jpk;
    d.P_19A = j.P_19A;
    d.P_19B = j.P_19B;
    d.P_19C = j.P_19C;
    d.P_20A = j.P_20A;
    d.P_20B = j.P_20B;
    d.P_21A = j.P_21A;
    d.P_21B = j.P_21B;
    d.P_21C = j.P_21C;
    d.P_22B = j.P_22B;
    d.P_22C = j.P_22C;
    d.P_106E_3A = j.P_106E_3A;
    d.PrzyczynaKorekty = j.PRZYCZYNAK;
    d.NrFaKorygowanej = j.NRFAKORYGO;
    d.OkresFaKorygowanej = j.OKRESFAKOR;
    if (R) {
        d.ZALZaplata = j.ZALZAPLATA;
        d.ZALPodatek = j.ZALPODATEK;
    }
    if (R && r.Sprzedawca) {
        const SprzedawcaZRejestru& s = *r.Sprzedawca;
        d.Sprzedawca = {s.Nazwa1, s.Nazwa2, s.Nazwa3, s.Adres, s.NIP, s.Bank, s.Konto};
        d.MiejsceWystawienia = s.MiejsceWystawienia;
        Ustawienia.Sprzedawca.Telefony = s.Telefony;
        Ustawienia.Sprzedawca.OsobaUpowazniona = s.Osoba;
    }
    d.OpisDokumentuKorygowanego = r.OpisKorygowanego;
    d.NettoDokumentuKorygowanego = r.NettoKorygowanego;
    d.VATDokumentuKorygowanego = r.VATKorygowanego;
    d.KluczDokumentuKorygowanego = int(r.KluczKorygowanego);
    d.RokDokumentuKorygowanego = r.RokKorygowanego;
    // the note the register wrote
    d.Dopisek = CzytajDopisek();

    PokazDokument(d);
    Ustawienia.Nabywca.Upust = r.Upust;
    naglowek_->PokazTekstUpustu(TekstUpustu(r.Upust, true));
}

bool TMainFrm::PrzejmijPozycjeZRejestru()
{
    const fs::path roboczy = P(KatalogRoboczy);
    const auto reuse = pliki::znajdzWKatalogu(roboczy, "reuse.dbf");
    if (!reuse) return false;

    // the new lines file is built beside the old one and renamed in
    const fs::path pozycje = apPozycje.otwarta() ? apPozycje.sciezka() : roboczy / "Pozycje.dbf";
    const fs::path nowa = fs::path(pozycje).concat(".nowa");
    std::error_code ec;
    try {
        fs::copy_file(*reuse, nowa, fs::copy_options::overwrite_existing);
        xb::Tabela t = xb::Tabela::otworzPlik(nowa, xb::Tryb::Wylaczny);
        for (const xb::OpisPola& o : xb::ukladPozycji())
            if (!t.maPole(o.nazwa))
                throw std::runtime_error("brak pola " + o.nazwa);
    } catch (const std::exception& e) {
        fs::remove(nowa, ec);
        PokazBlad(QStringLiteral("Nie można przejąć pozycji z pliku ") + Q(reuse->string()) + QStringLiteral(":\r\n")
                  + Q(e.what()));
        return false;
    }
    apPozycje.zamknij();
    fs::rename(nowa, pozycje, ec);
    if (ec) fs::remove(nowa, ec);
    try {
        apPozycje = xb::Tabela::otworzPlik(pozycje, xb::Tryb::Wylaczny);
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie można otworzyć pozycji ") + Q(pozycje.string()) + QStringLiteral(":\r\n")
                  + Q(e.what()));
        return false;
    }
    fs::remove(*reuse, ec);
    pozycje_->OdswiezPozycje();

    // a correction starts from the corrected lines: price differences or returned quantities
    const QString opis = Ustawienia.Nabywca.OpisDokumentuKorygowanego;
    if (!opis.trimmed().isEmpty()) {
        try {
            Dokument d = DokumentWToku();
            const bool cenowa = opis.endsWith(u'_');
            for (PozycjaDokumentu& p : d.Pozycje) {
                if (cenowa) {
                    p.C_JEDN_NET = Money();
                    p.KOREKBRUT = Money();
                    p.WNETTO = Money();
                } else {
                    p.ILOSC = -p.ILOSC;
                    p.WNETTO = -p.WNETTO;
                }
            }
            PokazDokument(d);
        } catch (const std::exception& e) {
            PokazBlad(QStringLiteral("Nie udało się przygotować pozycji korekty:\r\n") + Q(e.what()));
        }
        WylaczTrybPonownegoWydruku();
    }

    PokazPanelKorekty();
    PokazTrybPonownegoWydruku();
    sumy_->PrzeliczSumy();
    pozycje_->UstawPrzyciskiPozycji();
    naglowek_->UstawPrzyciskPlatnika();
    naglowek_->UstawZnacznikiDokumentu();
    // a document without a buyer has no buyer's own form (a blank name would
    // find the first contractor)
    const QString nabywca = Ustawienia.Kontrolki.Nabywca.NazwaNabywcy1;
    if (nabywca.trimmed().isEmpty()) naglowek_->WydrukKontrahenta.clear();
    else naglowek_->WydrukKontrahentaWgNazwy(nabywca);
    return true;
}

void TMainFrm::UstawPowrotZRejestru(UslugiRejestru& u)
{
    auto przejecie = [this] {
        PrzejecieDokumentu p;
        p.PrzejmijDokumentZRejestru = [this](const DokumentZRejestru& r) { PrzejmijDokumentZRejestru(r); };
        p.NazwaSprzedawcy1 = Ustawienia.Sprzedawca.NazwaSprzedawcy1;
        const auto kontrah = pliki::znajdzWKatalogu(P(KatalogKontrahentow), "kontrah.dbf");
        p.PlikKontrahentow = kontrah ? Q(kontrah->string()) : KatalogKontrahentow + QStringLiteral("/kontrah.dbf");
        p.KatalogRoboczy = KatalogRoboczy;
        p.PozwalajNaKorekteDoKorekty = Ustawienia.Lokalne.PozwalajNaKorekteDoKorekty;
        return p;
    };
    u.UzyjPonownie = [this, przejecie](QWidget* okno, int rok, int64_t klucz) {
        bbtnReUseClick(okno, UstawieniaRejestruProgramu(), rok, klucz, szybkiWydruk_, przejecie());
    };
    u.SzybkiWydruk = [this, przejecie](QWidget* okno, int rok, int64_t klucz) {
        szybkiWydruk_ = true;
        if (!actDirectPrintExecute(okno, UstawieniaRejestruProgramu(), rok, klucz, przejecie())) szybkiWydruk_ = false;
    };
    u.Korekta = [przejecie](QWidget* okno, int rok, int64_t klucz) {
        bbtnKorektaClick(okno, UstawieniaRejestruProgramu(), rok, klucz, przejecie());
    };
}

bool TMainFrm::OtworzRejestrPoWydruku()
{
    rejestrZWydania_ = true;
    bbtnRejestrClick();
    rejestrZWydania_ = false;
    return przejetoZRejestru_ && szybkiWydruk_;
}

void TMainFrm::PoZamknieciuRejestru()
{
    przejetoZRejestru_ = PrzejmijPozycjeZRejestru();
    // an issue that opened the register issues the document itself
    if (przejetoZRejestru_ && szybkiWydruk_ && !rejestrZWydania_) bbtnDrukujClick();
}

bool OtworzRejestrOknaGlownego()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* o = qobject_cast<TMainFrm*>(w)) return o->OtworzRejestrPoWydruku();
    return false;
}
