/*
 * Hooks the company-register lookup and the contractors list into the places that call them, and
 * unhooks them at the end of the program.
 */
#include "Uslugi.h"

#include "DaneSprzedawcy.h"
#include "EdiKontr.h"
#include "GUS.h"
#include "Kontrahe.h"
#include "Ustawienia.h"

void PodlaczUslugiProgramu()
{
    GUSController = std::make_unique<TGUSController>(Ustawienia.Wspolne.AdresUslugiGUS);
    UstawPobieranieDanychGUS([](const QString& nip) {
        DanePodmiotuGUS wynik;
        if (!GUSController) throw EGUSPolaczenie(GUSBladPolaczenia.toStdString());
        const TGUSData d = GUSController->DanePodmiotu(nip);
        wynik.Error = d.Error;
        wynik.ErrorInfo = d.ErrorInfo;
        wynik.Nazwa = d.Nazwa;
        wynik.Adres = d.Adres;
        wynik.KodPocztowy = d.KodPocztowy;
        wynik.MiejscowoscPoczty = d.MiejscowoscPoczty;
        return wynik;
    });
    UslugiOknaUstawien().OtworzKontrahentow = [](QChar rodzaj, bool wybor) {
        return OtworzKontrahentow(rodzaj, wybor);
    };
}

void OdlaczUslugiProgramu()
{
    UslugiOknaUstawien().OtworzKontrahentow = nullptr;
    UstawPobieranieDanychGUS(nullptr);
    // The lookup callback uses this controller, so the callback is taken away before the
    // controller is destroyed.
    GUSController.reset();
}
