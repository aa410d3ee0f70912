/*
 * Runs the modal dialogs for the GTU codes, both JPK_FA parts and the exemption notice, and moves
 * their values to and from the global settings record. The lower routines take a value struct by
 * reference, build a dialog on the stack and overwrite the struct only when the dialog was
 * accepted. The upper ones copy fields of Ustawienia into such a struct, call the lower routine
 * and copy the fields back only when it returned true, so a cancelled dialog leaves the settings
 * as they were.
 */
#include "JpkFaDane.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "Liczniki.h"
#include "OknaJpkFa.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QDir>

namespace {

// `plik` is a name relative to the working folder, the same place from which the dialogs fill
// their lists, so a value stored here is offered when the list is next loaded.
void DopiszOstatnia(const QString& plik, const QString& wartosc)
{
    // the list only offers values again; the edit stands when it cannot be written
    DopiszDoHistorii(QDir(KatalogRoboczy).filePath(plik), wartosc);
}

}  // namespace

bool EdytujKodyGTU(KodyGTUDokumentu& kody, QWidget* rodzic)
{
    TfrmEditKodyGTU f(rodzic);
    f.Ustaw(kody);
    if (SerwisKomunikatowProgramu().WykonajOkno(f) != QDialog::Accepted) return false;
    kody = f.Wynik();
    return true;
}

bool EdytujJpkFaCzesc1(DaneJpkFaCzesc1& dane, bool domyslne, QWidget* rodzic)
{
    TfrmJpkFaDane2 f(dane, domyslne, rodzic);
    if (SerwisKomunikatowProgramu().WykonajOkno(f) != QDialog::Accepted) return false;
    dane = f.Wynik();
    // The defaults dialog has its correction panel disabled, so only a document's reason is worth
    // remembering.
    if (!domyslne) DopiszOstatnia(PlikPrzyczynKorekty, dane.PrzyczynaKorekty);
    return true;
}

bool EdytujJpkFaCzesc2(DaneJpkFaCzesc2& dane, bool domyslne, QWidget* rodzic)
{
    TfrmJpkFaDane f(dane, domyslne, rodzic);
    if (SerwisKomunikatowProgramu().WykonajOkno(f) != QDialog::Accepted) return false;
    dane = f.Wynik();
    // The names are keys: "P_19A" must give the same file name that the part 2 dialog derives from
    // its field "cbP_19A". Unlike part 1, these values are remembered for the defaults too.
    const std::pair<const char*, const QString*> pola[] = {
        {"P_19A", &dane.P_19A}, {"P_19B", &dane.P_19B}, {"P_19C", &dane.P_19C},
        {"P_20A", &dane.P_20A}, {"P_20B", &dane.P_20B}, {"P_21A", &dane.P_21A},
        {"P_21B", &dane.P_21B}, {"P_21C", &dane.P_21C}};
    // a cleared group's texts are empty, so only set groups reach the lists
    for (const auto& [pole, wartosc] : pola)
        DopiszOstatnia(PlikOstatnichWartosci(QString::fromLatin1(pole)), *wartosc);
    return true;
}

void PokazInfoZwolnienie(bool& niePokazuj, QWidget* rodzic)
{
    TfrmJPKFAzwInfo f(rodzic);
    // The box starts from the stored choice, so a plain OK writes the same value back.
    f.cbNiePokazuj->setChecked(niePokazuj);
    if (SerwisKomunikatowProgramu().WykonajOkno(f) == QDialog::Accepted) niePokazuj = f.cbNiePokazuj->isChecked();
}

// ---- the settings record --------------------------------------------------------

bool EdytujKodyGTUDokumentu(bool& dokumentWewnetrzny)
{
    // Positional, in the order codes, VAT RR, FP, WEW, show before printing; swapping two of the
    // flags would still compile.
    KodyGTUDokumentu k{Ustawienia.JPK.jpk_GTU, Ustawienia.Kontrolki.JPK.jpk_VAT_RR, Ustawienia.Kontrolki.JPK.jpk_FP,
                       dokumentWewnetrzny, Ustawienia.JPK.PokazujJPKGTU};
    if (!EdytujKodyGTU(k)) return false;
    Ustawienia.JPK.jpk_GTU = k.kody;
    Ustawienia.Kontrolki.JPK.jpk_VAT_RR = k.VATRR;
    Ustawienia.Kontrolki.JPK.jpk_FP = k.FP;
    Ustawienia.JPK.PokazujJPKGTU = k.PokazujPrzedWydrukiem;
    dokumentWewnetrzny = k.WEW;
    return true;
}

bool EdytujJpkFaCzesc1Dokumentu(QString& numeryFakturZaliczkowych)
{
    // The four check box flags live in the Kontrolki group, the other values in JPKFA, and the
    // advance invoice numbers with the caller. A field must appear in both copy blocks, or its
    // edit is lost.
    auto& k = Ustawienia.Kontrolki.JPKFA;
    auto& j = Ustawienia.JPKFA;
    DaneJpkFaCzesc1 d;
    d.P_16 = k.P_16;
    d.P_17 = k.P_17;
    d.P_18 = k.P_18;
    d.DTUPTK = k.DTUPTK;
    d.RodzajRidoziz = j.RodzajRidoziz;
    d.PrzyczynaKorekty = j.PrzyczynaKorekty;
    d.NrFaKorygowanej = j.NrFaKorygowanej;
    d.OkresFaKorygowanej = j.OkresFaKorygowanej;
    d.ZALZaplata = j.ZALZaplata;
    d.ZALPodatek = j.ZALPodatek;
    d.NumeryFakturZaliczkowych = numeryFakturZaliczkowych;
    d.P_22A = j.P_22A;
    d.P_22B = j.P_22B;
    d.P_22C = j.P_22C;
    if (!EdytujJpkFaCzesc1(d)) return false;
    k.P_16 = d.P_16;
    k.P_17 = d.P_17;
    k.P_18 = d.P_18;
    k.DTUPTK = d.DTUPTK;
    j.RodzajRidoziz = d.RodzajRidoziz;
    j.PrzyczynaKorekty = d.PrzyczynaKorekty;
    j.NrFaKorygowanej = d.NrFaKorygowanej;
    j.OkresFaKorygowanej = d.OkresFaKorygowanej;
    j.ZALZaplata = d.ZALZaplata;
    j.ZALPodatek = d.ZALPodatek;
    numeryFakturZaliczkowych = d.NumeryFakturZaliczkowych;
    j.P_22A = d.P_22A;
    j.P_22B = d.P_22B;
    j.P_22C = d.P_22C;
    return true;
}

namespace {

// Copies from `z` to `d`. The settings group and the dialog struct use the same field names, so
// one template serves both directions.
template <class Z, class D>
void Przepisz2(Z& z, D& d)
{
    d.P_19 = z.P_19;
    d.P_19A = z.P_19A;
    d.P_19B = z.P_19B;
    d.P_19C = z.P_19C;
    d.P_20 = z.P_20;
    d.P_20A = z.P_20A;
    d.P_20B = z.P_20B;
    d.P_21 = z.P_21;
    d.P_21A = z.P_21A;
    d.P_21B = z.P_21B;
    d.P_21C = z.P_21C;
    d.P_23 = z.P_23;
    d.P_106E_2 = z.P_106E_2;
    d.P_106E_3 = z.P_106E_3;
    d.P_106E_3A = z.P_106E_3A;
}

// The defaults carry a prefix in their field names, so Przepisz2 cannot serve them; a new field
// has to be added here and in DoDomyslnych.
DaneJpkFaCzesc2 ZDomyslnych(const TUstawieniaDefJPKFA& s)
{
    DaneJpkFaCzesc2 d;
    d.P_19 = s.defjpk_P_19;
    d.P_19A = s.defjpk_P_19A;
    d.P_19B = s.defjpk_P_19B;
    d.P_19C = s.defjpk_P_19C;
    d.P_20 = s.defjpk_P_20;
    d.P_20A = s.defjpk_P_20A;
    d.P_20B = s.defjpk_P_20B;
    d.P_21 = s.defjpk_P_21;
    d.P_21A = s.defjpk_P_21A;
    d.P_21B = s.defjpk_P_21B;
    d.P_21C = s.defjpk_P_21C;
    d.P_23 = s.defjpk_P_23;
    d.P_106E_2 = s.defjpk_P_106E_2;
    d.P_106E_3 = s.defjpk_P_106E_3;
    d.P_106E_3A = s.defjpk_P_106E_3A;
    return d;
}

void DoDomyslnych(const DaneJpkFaCzesc2& d, TUstawieniaDefJPKFA& s)
{
    s.defjpk_P_19 = d.P_19;
    s.defjpk_P_19A = d.P_19A;
    s.defjpk_P_19B = d.P_19B;
    s.defjpk_P_19C = d.P_19C;
    s.defjpk_P_20 = d.P_20;
    s.defjpk_P_20A = d.P_20A;
    s.defjpk_P_20B = d.P_20B;
    s.defjpk_P_21 = d.P_21;
    s.defjpk_P_21A = d.P_21A;
    s.defjpk_P_21B = d.P_21B;
    s.defjpk_P_21C = d.P_21C;
    s.defjpk_P_23 = d.P_23;
    s.defjpk_P_106E_2 = d.P_106E_2;
    s.defjpk_P_106E_3 = d.P_106E_3;
    s.defjpk_P_106E_3A = d.P_106E_3A;
}

}  // namespace

bool EdytujJpkFaCzesc2Dokumentu()
{
    DaneJpkFaCzesc2 d;
    Przepisz2(Ustawienia.JPKFA, d);
    if (!EdytujJpkFaCzesc2(d)) return false;
    Przepisz2(d, Ustawienia.JPKFA);
    return true;
}

bool EdytujDomyslneJpkFa(int czesc)
{
    TUstawieniaDefJPKFA& s = Ustawienia.DefJPKFA;
    if (czesc == 2) {
        DaneJpkFaCzesc2 d = ZDomyslnych(s);
        if (!EdytujJpkFaCzesc2(d, true)) return false;
        DoDomyslnych(d, s);
        return true;
    }
    // A part other than 1 or 2 opens no dialog and counts as not accepted.
    if (czesc != 1) return false;
    // Only these five values have defaults; the other fields of `d` keep their initial state and
    // are not written back.
    DaneJpkFaCzesc1 d;
    d.P_16 = s.defjpk_P_16;
    d.P_17 = s.defjpk_P_17;
    d.P_18 = s.defjpk_P_18;
    d.DTUPTK = s.defjpk_DTUPTK;
    d.RodzajRidoziz = s.defjpkRodzajRidoziz;
    if (!EdytujJpkFaCzesc1(d, true)) return false;
    s.defjpk_P_16 = d.P_16;
    s.defjpk_P_17 = d.P_17;
    s.defjpk_P_18 = d.P_18;
    s.defjpk_DTUPTK = d.DTUPTK;
    s.defjpkRodzajRidoziz = d.RodzajRidoziz;
    return true;
}
