/*
 * Shows the totals below the grid of lines and keeps them in Sumy for the rest of the window.
 * PrzeliczSumy() reads the working lines table, counts the totals from the lines and the settings,
 * then refreshes the labels and the remaining amount. The payment form comes from the platnosc_
 * callback and the paid amount lives in the global settings, so both can change between two calls.
 * A paid amount set here is told by stanNaglowkaZmieniony(). The remaining amount is counted from
 * Sumy and Fundusz, so these must be up to date before it is shown.
 */
#include "PanelSum.h"
#include "MainFrmWewn.h"

#include "Dokument.h"
#include "KorektaWToku.h"

#include "OknaDodatkowe.h"
#include "PozycjeDokumentu.h"
#include "Komunikaty.h"
#include "Ustawienia.h"

#include <QBoxLayout>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace tessavo;

namespace {

QLabel* Panel(QWidget* rodzic, const char* nazwa)
{
    auto* l = new QLabel(rodzic);
    l->setObjectName(nazwa);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(130);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

// The fund button is a child of `rodzic` and sits in the window's button row, so hiding this panel
// does not hide it. It stays hidden until Uklad() reads the settings.
PanelSum::PanelSum(xbase::Tabela& pozycje, const Uslugi& uslugi, std::function<QString()> platnosc,
                   QBoxLayout* rzadPrzyciskow, QWidget* rodzic)
    : QWidget(rodzic), apPozycje(pozycje), uslugi_(uslugi), platnosc_(std::move(platnosc))
{
    setObjectName("pnlDolny");
    QWidget* srodek = this;
    // totals below the grid, on the right
    auto* sumy = new QGridLayout;
    auto etykieta = [srodek](const char* nazwa, const QString& tekst) {
        auto* l = new QLabel(tekst, srodek);
        l->setObjectName(nazwa);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    pnlRazemNetto = Panel(srodek, "pnlRazemNetto");
    pnlRazemBrutto = Panel(srodek, "pnlRazemBrutto");
    pnlRazemZakup = Panel(srodek, "pnlRazemZakup");
    pnlRazemZysk = Panel(srodek, "pnlRazemZysk");
    pnlPozostalo = Panel(srodek, "pnlPozostalo");
    lblRazemZakup = etykieta("lblRazemZakup", QStringLiteral("Razem zakup:"));
    lblRazemZysk = etykieta("lblRazemZysk", QStringLiteral("Razem zysk:"));
    lblRazemNetto = etykieta("lblRazemNetto", QStringLiteral("Razem netto:"));
    lblRazemBrutto = etykieta("lblRazemBrutto", QStringLiteral("Razem brutto:"));
    sumy->addWidget(lblRazemNetto, 0, 0);
    sumy->addWidget(pnlRazemNetto, 0, 1);
    sumy->addWidget(lblRazemBrutto, 0, 2);
    sumy->addWidget(pnlRazemBrutto, 0, 3);
    sumy->addWidget(lblRazemZakup, 1, 0);
    sumy->addWidget(pnlRazemZakup, 1, 1);
    sumy->addWidget(lblRazemZysk, 1, 2);
    sumy->addWidget(pnlRazemZysk, 1, 3);
    sumy->addWidget(etykieta("lblPozostalo", QStringLiteral("Pozostało do zapłaty:")), 2, 2);
    sumy->addWidget(pnlPozostalo, 2, 3);
    // Hidden until PokazZysk(true), which lists the same widgets: a new purchase or profit widget
    // belongs in both lists.
    for (QWidget* w : std::initializer_list<QWidget*>{lblRazemZakup, pnlRazemZakup, lblRazemZysk, pnlRazemZysk})
        w->hide();
    auto* dol = new QHBoxLayout(this);
    dol->setContentsMargins(0, 0, 0, 0);
    dol->addStretch();
    dol->addLayout(sumy);

    btnFunduszPromocji = new QPushButton(QStringLiteral("Fundusz Promocji"), rodzic);
    btnFunduszPromocji->setObjectName("btnFunduszPromocji");
    btnFunduszPromocji->hide();
    rzadPrzyciskow->addWidget(btnFunduszPromocji);
    connect(btnFunduszPromocji, &QPushButton::clicked, this, &PanelSum::btnFunduszPromocjiClick);
}

void PanelSum::Uklad()
{
    const bool zwolniony = Ustawienia.Sprzedawca.ZwolnionyzVAT;
    lblRazemNetto->setVisible(!zwolniony);
    pnlRazemNetto->setVisible(!zwolniony);
    lblRazemBrutto->setText(zwolniony ? QStringLiteral("Wartość razem:") : QStringLiteral("Razem brutto:"));
    setMinimumHeight(Ustawienia.Lokalne.WysokoscDolnegoPaska);
    btnFunduszPromocji->setVisible(Ustawienia.Wspolne.FunduszeRR);
}

void PanelSum::PokazZysk(bool pokaz)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblRazemZakup, pnlRazemZakup, lblRazemZysk, pnlRazemZysk})
        w->setVisible(pokaz);
}

void PanelSum::Wypelnij(Dokument& d) const
{
    // Copies the totals as last counted or shown, so after a change of lines PrzeliczSumy() has to
    // run before this.
    d.Sumy = Sumy;
    d.Fundusz = Fundusz;
}

void PanelSum::UstawFundusz(const FunduszPromocji& fundusz) { Fundusz = fundusz; }

void PanelSum::Pokaz(const Dokument& d)
{
    PokazNapisFunduszu();
    // The totals go in before ZmianaZaplacono(), which counts the remaining amount from Sumy and
    // from the fund set earlier by UstawFundusz().
    Sumy = d.Sumy;
    PokazTekstySum();
    ZmianaZaplacono(d.Zaplacono);
}

void PanelSum::PokazTekstySum()
{
    const PaneleSum panele = TekstyPaneli(Sumy);
    pnlRazemNetto->setText(panele.RazemNetto);
    pnlRazemBrutto->setText(panele.RazemBrutto);
    pnlRazemZakup->setText(panele.RazemZakup);
    pnlRazemZysk->setText(panele.RazemZysk);
}

void PanelSum::UstawPoleZaplacono(Money m)
{
    // The signal goes out only when the settings function returns true, so a call with nothing to
    // report leaves the header alone.
    if (UstawZaplaconoWUstawieniach(m)) emit stanNaglowkaZmieniony();
}

// ---- Totals ----------------------------------------------------------------------

void PanelSum::PrzeliczSumy()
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
        // A closed table leaves the list empty, and the totals are then those of a document
        // without lines.
        if (apPozycje.otwarta())
            for (WierszPozycji& w : CzytajWszystkiePozycje(apPozycje)) linie.push_back(std::move(w.pozycja));
        Sumy = SumyWToku(linie, u);
    } catch (const std::exception& e) {
        // A failed read or count leaves empty totals instead of the previous ones, which may no
        // longer match the lines. The labels are still refreshed below.
        Sumy = SumyDokumentu{};
        PokazBlad(QStringLiteral("Nie można przeliczyć sum dokumentu:\r\n") + Q(e.what()));
    }
    // The flags in the settings are touched only when the count brought a GTU value; otherwise
    // they stay as they were.
    if (Sumy.GTU) Ustawienia.JPK.jpk_GTU = UstawFlagiGTU(Ustawienia.JPK.jpk_GTU, *Sumy.GTU);
    PokazTekstySum();
    PokazPozostalo();
}

Money PanelSum::SredniTluszcz(Money& IloscRazem)
{
    std::vector<PozycjaDokumentu> linie;
    if (apPozycje.otwarta())
        for (WierszPozycji& w : CzytajWszystkiePozycje(apPozycje)) linie.push_back(std::move(w.pozycja));
    return ::SredniTluszcz(linie, IloscRazem);
}

namespace {
DaneZaplaty Zaplata(const QString& platnosc, Money zaplacono, const FunduszPromocji& f)
{
    // Gathers what the payment functions need, so that each caller passes the same two settings.
    return {platnosc, zaplacono, f, Ustawienia.Wspolne.UstawiajZaplacono, Ustawienia.Wspolne.FunduszeRR};
}
}  // namespace

void PanelSum::UstawZaplacono()
{
    UstawPoleZaplacono(::UstawZaplacono(Sumy, Zaplata(platnosc_(), Ustawienia.Kontrolki.Nabywca.Zaplacono, Fundusz)));
}

void PanelSum::PokazPozostalo()
{
    if (!pnlPozostalo) return;
    const Pozostalo p = ::PokazPozostalo(Sumy, Zaplata(platnosc_(), Ustawienia.Kontrolki.Nabywca.Zaplacono, Fundusz));
    // The count can give a paid amount of its own, so it is stored together with the text that was
    // counted from it.
    UstawPoleZaplacono(p.Zaplacono);
    pnlPozostalo->setText(p.Tekst);
}

void PanelSum::ZmianaZaplacono(Money zaplacono)
{
    // Stored without stanNaglowkaZmieniony(), unlike in UstawPoleZaplacono(): the caller already
    // holds this value.
    Ustawienia.Kontrolki.Nabywca.Zaplacono = zaplacono;
    pnlPozostalo->setText(PozostaloPoZmianieZaplacono(Sumy, Zaplata(platnosc_(), zaplacono, Fundusz)).Tekst);
}

bool PanelSum::JestFundusz() const { return ::JestFundusz(Fundusz, Ustawienia.Wspolne.FunduszeRR); }

Money PanelSum::KwotaFunduszu() const { return ::KwotaFunduszu(Sumy.SumaNetto, Fundusz.ProcentFunduszu); }

Money PanelSum::DoZaplatyPoPotraceniu() const { return ::DoZaplatyPoPotraceniu(Sumy, Fundusz.ProcentFunduszu); }

void PanelSum::KasujFundusz()
{
    // Only the name is cleared; the percentage keeps its value.
    Fundusz.NazwaFunduszu.clear();
    PokazNapisFunduszu();
}

void PanelSum::PokazNapisFunduszu()
{
    const NapisFunduszu n = NapisPrzyciskuFunduszu(Fundusz, Ustawienia.Wspolne.FunduszeRR);
    btnFunduszPromocji->setText(n.Tekst);
    QFont f = btnFunduszPromocji->font();
    f.setBold(n.Pogrubiony);
    btnFunduszPromocji->setFont(f);
}

void PanelSum::btnFunduszPromocjiClick()
{
    if (!OknaDodatkoweProgramu(uslugi_).EdytujFundusz(Fundusz.NazwaFunduszu, Fundusz.ProcentFunduszu)) return;
    // The paid amount is settled first, because the remaining amount shown at the end is counted
    // with it.
    UstawZaplacono();
    PokazNapisFunduszu();
    PokazPozostalo();
}
