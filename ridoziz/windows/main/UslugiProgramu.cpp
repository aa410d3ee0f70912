#include "UslugiProgramu.h"

#include "DanePlatnika.h"
#include "EditWltExt.h"
#include "GUS.h"
#include "Katalogi.h"
#include "Kontrahe.h"
#include "Naglowek.h"
#include "ObrazyStron.h"
#include "OknaTowarow.h"
#include "Rejestr.h"
#include "Szukaj.h"
#include "Ustawienia.h"

EdycjaKursuWaluty EdycjaKursuWalutyProgramu()
{
    return [](const QString& waluta, KursWaluty& kurs) {
        return EdytujKursWaluty(UstawieniaRejestruProgramu(), OpcjeKursuWalutyProgramu(), waluta, kurs.Data, kurs.Kurs,
                                kurs.Jednostka, kurs.Tabela);
    };
}

UslugiProgramu::UslugiProgramu() = default;

void UslugiProgramu::Podlacz()
{
    gus_ = std::make_unique<TGUSController>(Ustawienia.Wspolne.AdresUslugiGUS);
    TGUSController* gus = gus_.get();
    uslugi_.PobierzDaneGUS = [gus](const QString& nip) {
        const TGUSData d = gus->DanePodmiotu(nip);
        DanePodmiotuGUS wynik;
        wynik.Error = d.Error;
        wynik.ErrorInfo = d.ErrorInfo;
        wynik.Nazwa = d.Nazwa;
        wynik.Adres = d.Adres;
        wynik.KodPocztowy = d.KodPocztowy;
        wynik.MiejscowoscPoczty = d.MiejscowoscPoczty;
        return wynik;
    };
    // the settings dialog's seller pick; the list itself opens with this context
    uslugi_.OtworzKontrahentow = [this](QChar rodzaj, bool wybor) {
        return ::OtworzKontrahentow(rodzaj, wybor, nullptr, uslugi_);
    };
    // the goods file and its price choice; the other side windows as they are
    uslugi_.Okna = std::make_shared<OknaTowarow>(uslugi_);
    // the payer kept with the document's values in the settings
    uslugi_.EdytujPlatnika = [this] {
        return EdytujDanePlatnika(Ustawienia.Platnik, Ustawienia.Nabywca.Odbiorca, uslugi_);
    };
    uslugi_.SzukajKontrahenta = [](tessavo::xbase::Tabela& t) { return SzukajWSlowniku(t); };
    uslugi_.EdytujKursWaluty = EdycjaKursuWalutyProgramu();
    // page images: the graphic print mode and e-mail
    uslugi_.Wydanie.WydrukGraficzny = tessavo::wydruk::WydrukGraficzny;
    uslugi_.Wydanie.CzyscWydruki = [] { tessavo::wydruk::CzyscWydruki(KatalogRoboczy); };
}

UslugiProgramu::~UslugiProgramu() = default;
