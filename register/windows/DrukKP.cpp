/*
 * Runs the cash receipt command of the register window. bbtnDrukujKPClick gives WystawKP callbacks
 * for the form, the date and the printing, then shows the outcome it returns; DrukujKPZOkna writes
 * the PDF from the window's current view. The form folder and the last receipt date are
 * program-wide variables that this code also sets.
 */
#include "DrukKP.h"

#include "DialogiRejestru.h"
#include "Globalne.h"
#include "KasaKP.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "ModeleRejestru.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"
#include "Ustawienia.h"
#include "UslugiRejestru.h"
#include "UtrzymanieRejestru.h"
#include "Zestawienie.h"
#include "ZestawieniaOkna.h"

#include <QComboBox>
#include <QCheckBox>
#include <QTableView>

namespace wd = tessavo::wydruk;

void DrukujKPZOkna(QWidget* okno, int rok, int64_t klucz, const WybranyKP& wybor, int64_t numer, const QDate& data)
{
    auto* o = dynamic_cast<TfrmRejestrFaktur*>(okno);
    if (!o) throw std::logic_error("Druk KP bez okna rejestru");
    // the view shows OSTATWPLAT as it was before the receipt
    const WybranyWpis wpis = WpisPolecenia(okno, klucz);
    // The entry was taken before this call and is made current again after it, so the receipt
    // stays with the same document even if the view's rows have moved.
    o->FormActivate();
    if (!o->UstawBiezacy(wpis)) throw std::runtime_error("Dokumentu nie ma w widoku rejestru.");
    auto* model = dynamic_cast<ModelRejestru*>(o->dbgRejestr->model());
    if (!model || !model->widok()) throw std::runtime_error("Brak widoku rejestru.");
    WidokRejestru& widok = *model->widok();
    // Read only once UstawBiezacy has succeeded: without a current row row() is -1, which size_t
    // would turn into a huge index.
    const size_t wiersz = size_t(o->dbgRejestr->currentIndex().row());
    const QString miesiac = o->cbCalyRok->isChecked() ? QStringLiteral("I - XII") : o->cbMiesiac->currentText();
    auto zrodlo = ZrodloZWidoku(model->Ustawienia(), widok, wiersz, rok, miesiac, o->cbMiesiac->currentText());
    wd::KontekstZestawienia k;
    k.Ustawienia = Ustawienia;
    k.BiezacyNumerKP = numer;
    k.BiezacaDataKP = data;
    DrukujZestawienieDoPDF(wybor.PlikPDF, k, wybor.Wzor, *zrodlo);
}

void bbtnDrukujKPClick(QWidget* okno, int rok, int64_t klucz, const UslugiKP& k)
{
    // Key 0 names no entry, so the command ends without a message.
    if (klucz == 0) return;
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    if (auto o = OstrzezenieSollix(u)) PokazInformacje(*o, TytulOstrzezeniaSollix);
    // forms by the year shown, as the statements take them; the chooser lists this folder
    KatalogFormularzy = KatalogFormularzyRoku(KatalogProgramu, rok);
    const QString katalog = KatalogFormularzy;

    // Shared by two callbacks: WybierzFormularz fills it and Drukuj dereferences it, so printing
    // may follow only a choice that returned true.
    std::optional<WybranyKP> wybor;
    PytaniaKP p;
    p.WybierzFormularz = [&](int64_t& numer, tessavo::Money& kwota) {
        // Without a chooser service this reads as a cancel, whereas a missing print service
        // throws.
        if (!k.WybierzFormularz) return false;
        wybor = k.WybierzFormularz(okno, katalog, numer, kwota);
        // a refused PDF name is a cancel: the counter keeps the number read
        if (wybor && !wybor->PlikPDF.isEmpty()) {
            if (const QString odmowa = OdmowaPlikuPDF(u, wybor->PlikPDF); !odmowa.isEmpty()) {
                PokazBlad(odmowa);
                wybor.reset();
            }
        }
        return wybor.has_value();
    };
    p.PodajDate = [&](QDate& data) {
        // The box starts from the last date confirmed, whatever date was passed in; a cancel
        // leaves BiezacaDataKP unchanged.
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
        const WynikKP w = WystawKP(u, rok, WpisPolecenia(okno, klucz), p);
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
        // A printed and a cancelled receipt both end without a message.
        case WynikKP::Stan::Wydrukowano:
        case WynikKP::Stan::Anulowano:
            break;
        }
    } catch (const wd::BladWydruku& e) {
        PokazBlad(e.tekst());
    } catch (const std::exception& e) {
        // toStdString above writes UTF-8, so reading it back as UTF-8 keeps the Polish letters.
        PokazBlad(QString::fromUtf8(e.what()));
    }
}

void UstawDrukKP(UslugiRejestru& uslugi, UslugiKP k)
{
    // The handler owns its copy of the services, so they last as long as uslugi.DrukKP holds it.
    uslugi.DrukKP = [k = std::move(k)](QWidget* okno, int rok, int64_t klucz) { bbtnDrukujKPClick(okno, rok, klucz, k); };
}
