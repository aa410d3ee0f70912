#include "NagrywaneKomunikaty.h"

#include <QAbstractButton>
#include <QDialog>

int NagrywaneKomunikaty::WykonajOkno(QDialog& okno)
{
    okna_.append(okno.objectName());
    okno.setResult(QDialog::Rejected);
    okno.show();
    if (!akcjeOkien_.empty()) {
        auto akcja = std::move(akcjeOkien_.front());
        akcjeOkien_.pop_front();
        akcja(okno);
    }
    // Left open by the script: as if the user closed it.
    if (okno.isVisible()) okno.reject();
    return okno.result();
}

void NagrywaneKomunikaty::KliknijWOknie(const QString& nazwaPrzycisku)
{
    ObsluzOkno([nazwaPrzycisku](QDialog& okno) {
        auto* p = okno.findChild<QAbstractButton*>(nazwaPrzycisku);
        // A user can click only what is shown and enabled.
        if (p && p->isVisible() && p->isEnabled()) p->click();
    });
}
