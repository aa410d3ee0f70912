#pragma once

// Qt first: moc stumbles on <compare> reached before any Qt header
#include <QWidget>

#include "SumyDokumentu.h"
#include "Tabela.h"
#include "Uslugi.h"

#include <functional>

namespace tessavo {
struct Dokument;
}
class QBoxLayout;
class QLabel;
class QPushButton;

// The totals of the document in progress below the lines: net, gross,
// purchase and profit, the amount remaining to pay, and the promotion-fund
// button. The paid amount it sets is the header's, told by stanNaglowkaZmieniony().
class PanelSum : public QWidget {
    Q_OBJECT
public:
    // `pozycje`: the window's working lines table; `platnosc`: the header's
    // payment as it stands. The fund button goes into the window's row of
    // buttons, `rzadPrzyciskow`, whose widget is `rodzic`.
    PanelSum(tessavo::xbase::Tabela& pozycje, const Uslugi& uslugi, std::function<QString()> platnosc,
             QBoxLayout* rzadPrzyciskow, QWidget* rodzic);

    // The totals' part of the document in progress.
    void Wypelnij(tessavo::Dokument& d) const;
    // Takes the document's fund (before its header is shown: the remaining
    // amount is counted with it).
    void UstawFundusz(const FunduszPromocji& fundusz);
    // Shows the document's own totals and the remaining amount for its paid amount.
    void Pokaz(const tessavo::Dokument& d);

    // SumaNetto, SumaBrutto, SumaVAT and the rest, as the last PrzeliczSumy left them.
    SumyDokumentu Sumy;
    FunduszPromocji Fundusz;

    void PrzeliczSumy();
    tessavo::Money SredniTluszcz(tessavo::Money& IloscRazem);
    void UstawZaplacono();
    void PokazPozostalo();
    // The paid amount was changed by the user.
    void ZmianaZaplacono(tessavo::Money zaplacono);
    bool JestFundusz() const;
    tessavo::Money KwotaFunduszu() const;
    tessavo::Money DoZaplatyPoPotraceniu() const;
    void KasujFundusz();
    // Caption of the fund button for the fund as it stands.
    void PokazNapisFunduszu();
    void btnFunduszPromocjiClick();
    // The totals' share of the window layout for the settings.
    void Uklad();
    // The purchase and profit totals, with the lines' columns.
    void PokazZysk(bool pokaz);

signals:
    // The paid amount of the header changed.
    void stanNaglowkaZmieniony();

private:
    tessavo::xbase::Tabela& apPozycje;
    const Uslugi& uslugi_;
    std::function<QString()> platnosc_;
    void UstawPoleZaplacono(tessavo::Money m);
    void PokazTekstySum();

    QLabel* lblRazemNetto = nullptr;
    QLabel* lblRazemBrutto = nullptr;
    QLabel* pnlRazemNetto = nullptr;
    QLabel* pnlRazemBrutto = nullptr;
    QLabel* lblRazemZakup = nullptr;
    QLabel* pnlRazemZakup = nullptr;
    QLabel* lblRazemZysk = nullptr;
    QLabel* pnlRazemZysk = nullptr;
    QLabel* pnlPozostalo = nullptr;
    QPushButton* btnFunduszPromocji = nullptr;
};
