#include "DrukKP.h"

#include "DialogiRejestru.h"
#include "Globalne.h"
#include "KasaKP.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Pomocnicze.h"
#include "UslugiRejestru.h"
#include "UtrzymanieRejestru.h"

#include <QDateTime>

void bbtnDrukujKPClick(QWidget* okno, int rok, int64_t klucz, const UslugiKP& k)
{
    if (klucz == 0) return;
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    if (auto o = OstrzezenieSollix(u)) PokazInformacje(*o, TytulOstrzezeniaSollix);
    // forms by the year shown: the program folder, "form2011/" above 2010, "form2013/" above 2012
    const QString katalog = UstalKatalogFormularzy(QDateTime(QDate(rok, 1, 1), QTime(0, 0, 1)), KatalogProgramu);

    std::optional<WybranyKP> wybor;
    PytaniaKP p;
    p.WybierzFormularz = [&](int64_t& numer, tessavo::Money& kwota) {
        if (!k.WybierzFormularz) return false;
        wybor = k.WybierzFormularz(okno, katalog, numer, kwota);
        return wybor.has_value();
    };
    p.PodajDate = [&](QDate& data) {
        data = BiezacaDataKP;
        if (!PodajDateKP(data, okno)) return false;
        BiezacaDataKP = data;
        return true;
    };
    p.Drukuj = [&](int64_t numer, const QDate& data, tessavo::Money) {
        if (!k.Drukuj) throw std::runtime_error(TekstNiedostepne.toStdString());
        k.Drukuj(okno, rok, klucz, *wybor, numer, data);
    };
    try {
        const WynikKP w = WystawKP(u, rok, klucz, p);
        switch (w.stan) {
        case WynikKP::Stan::Korekta:
            PokazOstrzezenie(w.Tekst, w.Tytul, FlagiOstrzezenia);
            break;
        case WynikKP::Stan::Zajety:
            PokazInformacje(w.Tekst, w.Tytul);
            break;
        case WynikKP::Stan::BrakWpisu:
        case WynikKP::Stan::Blad:
            PokazBlad(w.Tekst, w.Tytul);
            break;
        case WynikKP::Stan::Wydrukowano:
        case WynikKP::Stan::Anulowano:
            break;
        }
    } catch (const std::exception& e) {
        PokazBlad(QString::fromUtf8(e.what()));
    }
}

void UstawDrukKP(UslugiRejestru& uslugi, UslugiKP k)
{
    uslugi.DrukKP = [k = std::move(k)](QWidget* okno, int rok, int64_t klucz) { bbtnDrukujKPClick(okno, rok, klucz, k); };
}
