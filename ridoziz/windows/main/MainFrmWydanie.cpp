// Issuing the document in progress: "&Drukuj" and "E-mail" of the main window
// on top of the windowless issue (WydajDokument), the windows that answer its
// questions, the reprint mode and the correction panel.
#include "MainFrm.h"
#include "MainFrmWewn.h"
#include "PanelNaglowka.h"
#include "PanelPozycji.h"
#include "PanelSum.h"

#include "Dokument.h"
#include "Dopisz.h"
#include "Drukuj.h"
#include "OknaDodatkowe.h"
#include "PodgladFakt.h"
#include "PowtNum.h"
#include "UslugiProgramu.h"
#include "WydajDokument.h"

#include "Globalne.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Ustawienia.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace tessavo;
namespace wd = tessavo::wydruk;

namespace {

// The dialogs that edit the document's parts in the settings record: the
// run's document is written there first and read back after.
template <class Okno>
bool WUstawieniach(Dokument& d, Okno okno)
{
    ZapiszWUstawieniach(d, Ustawienia);
    const bool ok = okno();
    CzytajZUstawien(Ustawienia, d);
    return ok;
}

}  // namespace

// The questions answered by the program's windows.
class TMainFrm::PytaniaOkna : public PytaniaWydania {
public:
    explicit PytaniaOkna(TMainFrm& o) : o_(o) {}

    QChar PowtorzonyNumer(const QString& tekst) override { return ::PowtorzonyNumer(tekst); }
    bool KursWaluty(const QString& waluta, ::KursWaluty& kurs) override
    {
        return EdytujKursWaluty(o_.uslugi_, waluta, kurs);
    }
    bool KodyGTU(Dokument& d) override
    {
        return WUstawieniach(d, [this, &d] {
            const bool ok = EdytujKodyGTU(o_.uslugi_, d.DokumentWewnetrzny);
            if (ok) o_.naglowek_->UstawZnacznikiDokumentu();
            return ok;
        });
    }
    bool DaneJpkFA1(Dokument& d) override
    {
        // the kind's code comes back in its standard spelling
        return WUstawieniach(d, [this, &d] {
            const bool ok = EdytujDaneJpkFA1(o_.uslugi_, d.NumeryFakturZaliczkowych);
            if (ok) o_.naglowek_->PoEdycjiJpkFA1();
            return ok;
        });
    }
    bool DaneJpkFA2(Dokument& d) override
    {
        return WUstawieniach(d, [this] { return EdytujDaneJpkFA2(o_.uslugi_); });
    }
    void Dopisek(Dokument& d) override
    {
        // the note dialog edits the working folder's note file and offers the
        // advance block for an advance invoice
        try {
            ZapiszDopisek(d.Dopisek);
        } catch (const std::exception& e) {
            Blad(QStringLiteral("Nie udało się zapisać dopisku:\r\n") + Q(e.what()));
        }
        ::FakturaZaliczkowa = d.FakturaZaliczkowa;
        OknaDodatkoweProgramu(o_.uslugi_).EdytujDopisek();
        d.Dopisek = CzytajDopisek();
    }
    void PrzeliczKorekte(Dokument& d) override
    {
        const auto& przelicz = o_.uslugi_.Wydanie.PrzeliczKorekte;
        if (!przelicz) return;
        // the corrections window works on the shown document's lines
        o_.PokazDokument(d);
        przelicz();
        o_.sumy_->PrzeliczSumy();
        if (auto po = o_.DokumentDoWydania()) d = std::move(*po);
    }
    bool WybierzFormularz(WyborFormularza& wybor, const ZadanieWyboru& zadanie,
                          const std::function<wd::WidokDokumentu(const WyborFormularza&)>& widok) override
    {
        // the chooser lists the forms folder of the document's date
        KatalogFormularzy = zadanie.KatalogFormularzy;
        return ::WybierzFormularz(wybor, zadanie, [this, &widok](const QString& wzor, const WyborFormularza& stan) {
            if (o_.Podglad) wd::PodgladFakt(*o_.Podglad, widok(stan), wzor);
        });
    }

private:
    TMainFrm& o_;
};

KontekstWydania TMainFrm::KontekstWydaniaOkna() const
{
    KontekstWydania k(Ustawienia);
    k.Rejestr = UstawieniaRejestruProgramu();
    k.KatalogProgramu = KatalogProgramu;
    k.KatalogRoboczy = KatalogRoboczy;
    k.KatalogKontrahentow = KatalogKontrahentow;
    k.DataSystemowa = DataSystemowa;
    k.Uslugi = uslugi_.Wydanie;
    // the program's own printer and file dialog where the context has none
    if (!k.Uslugi.DrukujKopie) {
        k.Uslugi.DrukujKopie = DrukujKopieNaDrukarce;
        if (!k.Uslugi.SprawdzDrukarke) k.Uslugi.SprawdzDrukarke = BladDrukarkiSystemu;
    }
    if (!k.Uslugi.WybierzPlikPDF) k.Uslugi.WybierzPlikPDF = WybierzPlikPDFOknem;
    k.WalutaWidoczna = naglowek_->WalutaWidoczna();
    k.SzerokoscLiniiNazwy = SzerokoscLiniiNazwy;
    k.SzybkiWydruk = szybkiWydruk_;
    k.WydrukKontrahenta = naglowek_->WydrukKontrahenta;
    k.NumerDoZalacznika = numerDoZalacznika_;
    k.NumerRecznyDoZalacznika = numerRecznyDoZalacznika_;
    return k;
}

void TMainFrm::PrzyjmijWydanie(const Dokument& przed, const WynikWydania& w)
{
    numerDoZalacznika_ = w.Stan.NumerDoZalacznika;
    numerRecznyDoZalacznika_ = w.Stan.NumerRecznyDoZalacznika;
    if (w.Wydano && w.Dokument.NumerDokumentu != 0) ostatnioWydany_ = w.Dokument.NumerDokumentu;
    naglowek_->WydrukKontrahenta = w.Stan.WydrukKontrahenta;
    Oryginal_Kopia = w.Stan.Oryginal_Kopia;
    Oryginal_Kopia_Ang = w.Stan.Oryginal_Kopia_Ang;
    // the answers, numbers and PLN values of the run stay with the document
    if (!(w.Dokument == przed)) PokazDokument(w.Dokument);
}

// ---- Reprint mode and the correction panel -----------------------------------------

void TMainFrm::PokazTrybPonownegoWydruku()
{
    lblPonownyWydruk->hide();
    sbNumerRidozizPonownie->hide();
    const auto& ws = Ustawienia.Wspolne;
    if (ws.NumerRidozizPonownie != 0) {
        lblPonownyWydruk->setText(QStringLiteral("Ponowny wydruk/e-mail RIDOZIZ numer ")
                                  + QString::number(ws.NumerRidozizPonownie));
        lblPonownyWydruk->show();
        sbNumerRidozizPonownie->show();
    }
    if (ws.NumerParagonuPonownie != 0) {
        lblPonownyWydruk->setText(QStringLiteral("Ponowny wydruk/e-mail PARAGONU numer ")
                                  + QString::number(ws.NumerParagonuPonownie));
        lblPonownyWydruk->show();
        sbNumerRidozizPonownie->show();
    }
}

void TMainFrm::WylaczTrybPonownegoWydruku()
{
    lblPonownyWydruk->hide();
    sbNumerRidozizPonownie->hide();
    WyjdzZTrybuPonownegoWydruku();
}

void TMainFrm::sbNumerRidozizPonownieClick()
{
    if (Zapytaj(QStringLiteral("Czy wyłączyć tryb \"") + lblPonownyWydruk->text().toLower() + QStringLiteral("\" ?"))
        != WynikTak)
        return;
    szybkiWydruk_ = false;
    WylaczTrybPonownegoWydruku();
}

void TMainFrm::PokazPanelKorekty()
{
    const QString opis = Ustawienia.Nabywca.OpisDokumentuKorygowanego;
    const bool jest = !opis.trimmed().isEmpty();
    const qsizetype koniec = opis.indexOf(QStringLiteral(" - data"));
    pnlKorekta->setText(QStringLiteral(" Korekta dok. nr ") + (koniec >= 0 ? opis.left(koniec) : QString()));
    pnlKorekta->setVisible(jest);
    naglowek_->PokazKorekte(jest);
}

void TMainFrm::KasujKorekte()
{
    auto& n = Ustawienia.Nabywca;
    n.OpisDokumentuKorygowanego.clear();
    n.NettoDokumentuKorygowanego = Money();
    n.VATDokumentuKorygowanego = Money();
    n.KluczDokumentuKorygowanego = 0;
    n.RokDokumentuKorygowanego = 0;
    for (const char* nazwa : {"korekta.dbf", "pokorekcie.dbf"})
        if (const auto p = pliki::znajdzWKatalogu(konwersje::P(KatalogRoboczy), nazwa)) {
            std::error_code ec;
            std::filesystem::remove(*p, ec);
        }
    PokazPanelKorekty();
    pozycje_->UstawPrzyciskiPozycji();
}

// ---- Issuing -------------------------------------------------------------------------

void TMainFrm::bbtnDrukujClick()
{
    // A quick reprint hands the register's next document back to be issued at once.
    for (;;) {
        WydajDokument();
        if (!szybkiWydruk_) return;
        const auto& otworz = uslugi_.Wydanie.OtworzRejestr;
        if (!otworz || !otworz()) return;
    }
}

bool TMainFrm::WydajDokument() { return UruchomWydanie(::WydajDokument); }

std::optional<Dokument> TMainFrm::DokumentDoWydania()
{
    try {
        return DokumentWToku();
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie można odczytać pozycji dokumentu:\r\n") + Q(e.what()));
        return std::nullopt;
    }
}

bool TMainFrm::UruchomWydanie(WynikWydania (*przebieg)(const Dokument&, KontekstWydania&, PytaniaWydania&))
{
    // totals and the paid amount as the printout will show them
    sumy_->PrzeliczSumy();
    const std::optional<Dokument> przed = DokumentDoWydania();
    if (!przed) return false;
    KontekstWydania k = KontekstWydaniaOkna();
    PytaniaOkna p(*this);
    const WynikWydania w = przebieg(*przed, k, p);
    PrzyjmijWydanie(*przed, w);
    return w.Wydano;
}

// ---- E-mail ----------------------------------------------------------------------------

void TMainFrm::bbtnEmailClick() { UruchomWydanie(::WyslijDokument); }
