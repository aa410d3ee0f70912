#include "UslugiProgramu.h"

#include "DanePlatnika.h"
#include "EditWltExt.h"
#include "GUS.h"
#include "JpkFaDane.h"
#include "Katalogi.h"
#include "Kontrahe.h"
#include "MainFrm.h"
#include "Naglowek.h"
#include "NotaKorygujaca.h"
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
    uslugi_.NotaKorygujaca = [](const QString& wystawca, const QString& odbiorca) {
        EdytujNoteKorygujaca(wystawca, odbiorca);
    };
    uslugi_.EdytujKursWaluty = EdycjaKursuWalutyProgramu();
    // the document's GTU and JPK_FA data and their defaults, kept in the
    // settings; the internal-document flag and the advance invoice numbers
    // come from the main window's document
    uslugi_.EdytujKodyGTU = [](bool& wewnetrzny) { return EdytujKodyGTUDokumentu(wewnetrzny); };
    uslugi_.EdytujDaneJpkFA1 = [](QString& numery) { return EdytujJpkFaCzesc1Dokumentu(numery); };
    uslugi_.EdytujDaneJpkFA2 = [] { return EdytujJpkFaCzesc2Dokumentu(); };
    uslugi_.EdytujDomyslneJpkFa = [](int czesc) { return EdytujDomyslneJpkFa(czesc); };
    // page images: the graphic print mode and e-mail
    uslugi_.Wydanie.WydrukGraficzny = tessavo::wydruk::WydrukGraficzny;
    uslugi_.Wydanie.CzyscWydruki = [] { tessavo::wydruk::CzyscWydruki(KatalogRoboczy); };
    uslugi_.Wydanie.PrzeliczKorekte = PrzeliczKorekteOknaGlownego;
    // a quick reprint reopens the register for the next document
    uslugi_.Wydanie.OtworzRejestr = OtworzRejestrOknaGlownego;
}

UslugiProgramu::~UslugiProgramu() = default;
