// What a main-window test holds: a fresh installation, scripted message boxes
// and other windows, and the main window the test opens on them.
#pragma once

#include "MainFrm.h"
#include "SrodowiskoPozycji.h"

#include <memory>

class SrodowiskoOknaGlownego {
protected:
    // The folders with default settings, and the fakes; the program is not started yet.
    void Przygotuj()
    {
        katalog_ = std::make_unique<TymczasowyKatalog>();
        Ustawienia = TUstawienia{};
        PrzygotujKatalogi(*katalog_);
        k_ = std::make_unique<PodstawioneKomunikaty>();
        okna_ = std::make_unique<PodstawioneOkna>();
    }
    // The window first, the folders last.
    void Zamknij()
    {
        okno_.reset();
        okna_.reset();
        k_.reset();
        katalog_.reset();
    }

    NagrywaneKomunikaty& k() { return **k_; }
    TMainFrm& o() { return *okno_; }

    std::unique_ptr<TymczasowyKatalog> katalog_;
    std::unique_ptr<PodstawioneKomunikaty> k_;
    std::unique_ptr<PodstawioneOkna> okna_;
    std::unique_ptr<TMainFrm> okno_;
};
