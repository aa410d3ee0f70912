// The only file of the register library that reads the program's folders and
// settings record; everything else takes them in UstawieniaRejestru.
#include "Rejestr.h"

#include "Katalogi.h"
#include "Ustawienia.h"

// Copies the program's global settings into one value, so a setting changed later reaches the
// register only through a new call. DoSollix, Sollix and WylaczKolorRejestr come from Lokalne,
// ZwolnionyzVAT from Sprzedawca and the other settings from Wspolne, while the folders are globals
// of their own. A field not assigned here, such as LiczPolaRejestru, keeps its default, so a new
// setting needs its line here.
UstawieniaRejestru UstawieniaRejestruProgramu()
{
    const auto& w = Ustawienia.Wspolne;
    const auto& l = Ustawienia.Lokalne;
    UstawieniaRejestru u;
    u.KatalogDanych = KatalogDanych;
    u.KatalogProgramu = KatalogProgramu;
    u.SytemNumeracji = w.SytemNumeracji;
    u.SytemNumeracjiKorekt = w.SytemNumeracjiKorekt;
    u.OddzielnaNumeracjaKorekt = w.OddzielnaNumeracjaKorekt;
    u.NumerWgDatyWystaw = w.NumerWgDatyWystaw;
    u.NumeracjaRoczna = w.NumeracjaRoczna;
    u.NumeracjaDzienna = w.NumeracjaDzienna;
    u.WgDatyDostawy = w.WgDatyDostawy;
    u.DataSprzedazySlownie = w.DataSprzedazySlownie;
    u.DodawajDoRejestru = w.DodawajDoRejestru;
    u.RidozizWalutowe = w.RidozizWalutowe;
    u.PrzeliczajNaPLN = w.PrzeliczajNaPLN;
    u.DoSollix = l.DoSollix;
    u.Sollix = l.Sollix;
    u.DodawajWalutoweDoSollix = w.DodawajWalutoweDoSollix;
    u.KatalogRoboczy = KatalogRoboczy;
    u.Sum3Stars = w.Sum3Stars;
    u.CenaIloscMiejsc = w.CenaIloscMiejsc;
    u.ZwolnionyzVAT = Ustawienia.Sprzedawca.ZwolnionyzVAT;
    u.WylaczKolorRejestr = l.WylaczKolorRejestr;
    return u;
}
