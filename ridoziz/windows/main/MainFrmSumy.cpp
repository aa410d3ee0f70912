/*
 * Reads the document's lines from the open table, hands them to the free calculating functions and
 * shows the results on the totals panels. Sumy keeps the last result; the paid amount, the
 * remaining amount and the fund deduction are all worked out from it, so PrzeliczSumy has to run
 * first when lines or rounding settings have changed. A method that shares its name with a free
 * function calls it through "::" and passes in the state it needs.
 */
#include "MainFrm.h"
#include "MainFrmWewn.h"

#include "OknaDodatkowe.h"
#include "PozycjeDokumentu.h"
#include "Komunikaty.h"
#include "Ustawienia.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

using namespace tessavo;

// ---- Totals ----------------------------------------------------------------------

void TMainFrm::PrzeliczSumy()
{
    UstawieniaSum u;
    u.ZaokrObliczen = Ustawienia.Wspolne.ZaokrObliczen;
    u.ZaokrObliczenNetto = Ustawienia.ZaokrObliczenNetto;
    u.VatOdSumyNetto = Ustawienia.Wspolne.VatOdSumyNetto;
    u.UwzgledniajZaliczki = Ustawienia.Lokalne.UwzgledniajZaliczki;
    u.KategoriaTowarowJakoGTU = Ustawienia.JPK.KategoriaTowarowJakoGTU;
    u.IgnorujZnakDlaKorekBrut = Ustawienia.Wspolne.IgnorujZnakDlaKorekBrut;
    u.Pozycji = UstawieniaLinii();
    try {
        std::vector<PozycjaDokumentu> linie;
        if (apPozycje.otwarta())
            for (WierszPozycji& w : CzytajWszystkiePozycje(apPozycje)) linie.push_back(std::move(w.pozycja));
        Sumy = ::PrzeliczSumy(linie, u);
    } catch (const std::exception& e) {
        // Empty totals replace the earlier ones, so a failed read does not leave the previous sums
        // on the panels.
        Sumy = SumyDokumentu{};
        PokazBlad(QStringLiteral("Nie można przeliczyć sum dokumentu:\r\n") + Q(e.what()));
    }
    // Without flags in the result, those already in the settings stay.
    if (Sumy.GTU) Ustawienia.JPK.jpk_GTU = UstawFlagiGTU(Ustawienia.JPK.jpk_GTU, *Sumy.GTU);
    const PaneleSum panele = TekstyPaneli(Sumy);
    pnlRazemNetto->setText(panele.RazemNetto);
    pnlRazemBrutto->setText(panele.RazemBrutto);
    pnlRazemZakup->setText(panele.RazemZakup);
    pnlRazemZysk->setText(panele.RazemZysk);
    PokazPozostalo();
}

Money TMainFrm::SredniTluszcz(Money& IloscRazem)
{
    std::vector<PozycjaDokumentu> linie;
    if (apPozycje.otwarta())
        for (WierszPozycji& w : CzytajWszystkiePozycje(apPozycje)) linie.push_back(std::move(w.pozycja));
    return ::SredniTluszcz(linie, IloscRazem);
}

namespace {
DaneZaplaty Zaplata(const QString& platnosc, Money zaplacono, const FunduszPromocji& f)
{
    return {platnosc, zaplacono, f, Ustawienia.Wspolne.UstawiajZaplacono, Ustawienia.Wspolne.FunduszeRR};
}
}  // namespace

void TMainFrm::UstawZaplacono()
{
    UstawPoleZaplacono(::UstawZaplacono(Sumy, Zaplata(Platnosc(), Zaplacono(), Fundusz)));
}

void TMainFrm::PokazPozostalo()
{
    // Without the label the paid amount is left alone too.
    if (!pnlPozostalo) return;
    const Pozostalo p = ::PokazPozostalo(Sumy, Zaplata(Platnosc(), Zaplacono(), Fundusz));
    UstawPoleZaplacono(p.Zaplacono);
    pnlPozostalo->setText(p.Tekst);
}

void TMainFrm::ZmianaZaplacono(Money zaplacono)
{
    Ustawienia.Kontrolki.Nabywca.Zaplacono = zaplacono;
    // Just the text is taken from the result; PokazPozostalo also writes the calculated amount
    // back, which here would replace what is being entered.
    pnlPozostalo->setText(PozostaloPoZmianieZaplacono(Sumy, Zaplata(Platnosc(), zaplacono, Fundusz)).Tekst);
}

bool TMainFrm::JestFundusz() const { return ::JestFundusz(Fundusz, Ustawienia.Wspolne.FunduszeRR); }

Money TMainFrm::KwotaFunduszu() const { return ::KwotaFunduszu(Sumy.SumaNetto, Fundusz.ProcentFunduszu); }

Money TMainFrm::DoZaplatyPoPotraceniu() const { return ::DoZaplatyPoPotraceniu(Sumy, Fundusz.ProcentFunduszu); }

void TMainFrm::KasujFundusz()
{
    Fundusz.NazwaFunduszu.clear();
    PokazNapisFunduszu();
}

void TMainFrm::PokazNapisFunduszu()
{
    const NapisFunduszu n = NapisPrzyciskuFunduszu(Fundusz, Ustawienia.Wspolne.FunduszeRR);
    btnFunduszPromocji->setText(n.Tekst);
    QFont f = btnFunduszPromocji->font();
    f.setBold(n.Pogrubiony);
    btnFunduszPromocji->setFont(f);
}

void TMainFrm::btnFunduszPromocjiClick()
{
    if (!OknaDodatkoweProgramu(uslugi_).EdytujFundusz(Fundusz.NazwaFunduszu, Fundusz.ProcentFunduszu)) return;
    // The paid amount comes first, because PokazPozostalo reads it.
    UstawZaplacono();
    PokazNapisFunduszu();
    PokazPozostalo();
}
