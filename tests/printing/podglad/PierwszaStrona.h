// The first page of a preview as its window shows it, for the tests that
// print a form into the preview and look at the result.
#pragma once

#include "DokumentPodgladu.h"
#include "NagrywaneKomunikaty.h"
#include "Podglad.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <functional>

struct PierwszaStrona {
    QStringList polecenia;  // the engine's commands, as Polecenia writes them
    QImage strona;          // the window's image of the page
};

// Runs `pokaz`, which prints into `p` and opens its window, and takes the first
// page while the window is open; `wOknie` may act on the window after that.
template <class Pokaz>
PierwszaStrona PokazPierwszaStrone(PodstawioneKomunikaty& k, TMWPrintObject& p, Pokaz&& pokaz,
                                   const std::function<void(QDialog&)>& wOknie = {})
{
    PierwszaStrona w;
    p.ShowProgress = false;
    k->ObsluzOkno([&](QDialog& okno) {
        w.polecenia = Polecenia(p.Pages()->Get(1));
        w.strona = static_cast<TPreviewForm&>(okno).GetCurrentPage();
        if (wOknie) wOknie(okno);
    });
    pokaz();
    return w;
}
