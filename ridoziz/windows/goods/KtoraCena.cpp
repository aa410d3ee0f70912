/*
 * Offers two prices as two buttons, where one press both picks and closes. The pressed button
 * stores its price in `Wybrana` before accepting, because WybierzCene reads that field once the
 * dialog has ended.
 */
#include "KtoraCena.h"

#include "Formaty.h"
#include "Komunikaty.h"
#include "OknaKomunikatow.h"

#include <QHBoxLayout>
#include <QPushButton>

using tessavo::Money;

TfrmKtoraCena::TfrmKtoraCena(Money cena1, Money cena2, QWidget* wlasciciel) : QDialog(wlasciciel)
{
    setObjectName("frmKtoraCena");
    setWindowTitle(QStringLiteral("Wybierz cenę"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto przycisk = [this](const char* nazwa, Money cena) {
        auto* p = new QPushButton(FormatujLiczbe(cena, 2), this);
        p->setObjectName(nazwa);
        p->setAutoDefault(false);
        p->setMinimumSize(140, 40);
        // The price is captured by value, as the click comes after `cena` is gone, and it is the
        // full amount, not the two-decimal caption.
        connect(p, &QPushButton::clicked, this, [this, cena] {
            Wybrana = cena;
            accept();
        });
        return p;
    };
    btnCena1 = przycisk("btnCena1", cena1);
    btnCena2 = przycisk("btnCena2", cena2);
    auto* uklad = new QHBoxLayout(this);
    uklad->addWidget(btnCena1);
    uklad->addWidget(btnCena2);
}

Money WybierzCene(Money cena1, Money cena2, QWidget* wlasciciel)
{
    TfrmKtoraCena okno(cena1, cena2, WlascicielOkna(wlasciciel));
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return {};
    return okno.Wybrana;
}
