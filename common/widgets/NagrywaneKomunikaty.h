// The scripted message service of the window tests: records every box and
// every dialog, answers boxes from a script and runs a scripted action on each
// dialog instead of its modal loop (no test ever waits on one).
#pragma once

#include "Komunikaty.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

// With no scripted answer left a box is closed (Escape) and a dialog is rejected.
class NagrywaneKomunikaty : public NagrywaneKomunikatyBezOkien {
public:
    // Action run on the next dialog instead of its modal loop, e.g. a click.
    void ObsluzOkno(std::function<void(QDialog&)> akcja) { akcjeOkien_.push_back(std::move(akcja)); }
    // Clicks the dialog's button of that objectName.
    void KliknijWOknie(const QString& nazwaPrzycisku);

    // objectName of every dialog run, in order.
    const QStringList& okna() const { return okna_; }
    int pozostaleOdpowiedzi() const override
    {
        return NagrywaneKomunikatyBezOkien::pozostaleOdpowiedzi() + int(akcjeOkien_.size());
    }

    int WykonajOkno(QDialog& okno) override;

private:
    std::deque<std::function<void(QDialog&)>> akcjeOkien_;
    QStringList okna_;
};

// Installs a NagrywaneKomunikaty for its lifetime and puts back the previous service.
using PodstawioneKomunikaty = PodstawionySerwisKomunikatow<NagrywaneKomunikaty>;
