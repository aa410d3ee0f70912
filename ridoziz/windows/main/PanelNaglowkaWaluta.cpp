// The currency of the document header: the conversion to PLN, the printed
// currency lines and the yearly rate table.
#include "PanelNaglowka.h"
#include "MainFrmWewn.h"

#include "KursyWalut.h"
#include "Naglowek.h"
#include "OknaDodatkowe.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Pomocnicze.h"
#include "Ustawienia.h"

#include <QComboBox>
#include <QDateEdit>

#include <optional>

using namespace tessavo;

// Converts the document totals and keeps the rate and amounts in members. When no conversion
// applies it returns before the reset, so the members keep their earlier values; once past that
// check, a failed conversion leaves zero amounts and an empty table name.
bool PanelNaglowka::PrzeliczNaPLN(const SumyDokumentu& sumy)
{
    const auto& w = Ustawienia.Wspolne;
    const QString waluta = cbWaluta->currentText();
    if (!DokumentDoPrzeliczenia(w.RidozizWalutowe, w.PrzeliczajNaPLN, waluta)) return false;
    DataKursu = dtpDataWyst->date();
    Kurs = Money();
    Jednostka = 1;
    Tabela.clear();
    InformacjaKursu.clear();
    NettoPLN = VATPLN = Money();
    // Stays empty unless the buyer data describe a corrected document; a description of blanks
    // alone counts as none.
    std::optional<DokumentKorygowany> kor;
    const auto& n = Ustawienia.Nabywca;
    if (!n.OpisDokumentuKorygowanego.trimmed().isEmpty()) {
        DokumentKorygowany k;
        k.Netto = n.NettoDokumentuKorygowanego;
        k.VAT = n.VATDokumentuKorygowanego;
        QString wal, tab;
        Money kurs;
        int jedn = 0;
        QDate dataKursu;
        // With no stored rate for the corrected document, its net and VAT are still passed on, and
        // only the currency and rate keep their initial values.
        if (GetKursWltExt(n.RokDokumentuKorygowanego, n.KluczDokumentuKorygowanego, wal, kurs, jedn, tab, dataKursu)) {
            k.Waluta = wal;
            k.Kurs = kurs;
        }
        kor = k;
    }
    // The leading :: selects the free function instead of this method. It receives the rate dialog
    // as a callback, so this method does not decide whether the user is asked.
    const PrzeliczenieNaPLN p = ::PrzeliczNaPLN(w.RidozizWalutowe, w.PrzeliczajNaPLN, waluta, DataKursu, sumy.SumaNetto,
                                                sumy.SumaVAT, kor,
                                                [this](const QString& wal, KursWaluty& k) {
                                                    return EdytujKursWaluty(uslugi_, wal, k);
                                                });
    if (!p.Przeliczono) return false;
    // Replaces the issue date set above with the date of the rate actually used, which can differ
    // from it.
    DataKursu = p.Kurs.Data;
    Kurs = p.Kurs.Kurs;
    Jednostka = p.Kurs.Jednostka;
    Tabela = p.Kurs.Tabela;
    NettoPLN = p.NettoPLN;
    VATPLN = p.VATPLN;
    InformacjaKursu = p.Informacja;
    // An error text does not cancel the conversion: the amounts are already stored and the result
    // is still true.
    if (!p.Blad.isEmpty()) PokazBlad(p.Blad);
    return true;
}

// Both lines are cleared first, so a false result leaves them empty and not with text from the
// previous document.
bool PanelNaglowka::PrzygotujLinieWaluty(bool wydruk, const SumyDokumentu& sumy)
{
    WltExtLiniaWartosci.clear();
    WltExtLiniaTabeli.clear();
    if (!PrzeliczNaPLN(sumy)) return false;
    WltExtLiniaWartosci = LiniaWartosciWaluty(NettoPLN, VATPLN, Ustawienia.Wspolne.NaPLNPrzeliczajTylkoVAT);
    WltExtLiniaTabeli =
        LiniaTabeliWaluty({DataKursu, Kurs, Jednostka, Tabela}, cbWaluta->currentText(), InformacjaKursu, wydruk);
    return true;
}

void PanelNaglowka::UtworzPlikWltExt(int rok)
{
    KursorOczekiwania kursor;
    ::UtworzPlikWltExt(KatalogDanych, KatalogProgramu, rok);
}

// Stores the rate under the document key. With AWymuszoneWprowadzenieReczne the check for a
// convertible document is skipped; a register year of 0 or less falls back to the year of the
// issue date.
void PanelNaglowka::ZapisKursWaluty(int AKlucz, const QDate& AData, const QString& AWaluta, Money AKurs, int AJednostka,
                               const QString& ATabela, Money ANettoPLN, Money AVATPLN,
                               bool AWymuszoneWprowadzenieReczne, int ARokRejestru)
{
    const auto& w = Ustawienia.Wspolne;
    if (!AWymuszoneWprowadzenieReczne && !DokumentDoPrzeliczenia(w.RidozizWalutowe, w.PrzeliczajNaPLN, cbWaluta->currentText()))
        return;
    // the table of the register year, where GetKursWltExt looks, not the rate date's
    const int rok = ARokRejestru > 0 ? ARokRejestru : dtpDataWyst->date().year();
    try {
        {
            // The inner block ends the cursor object's life once the year's table has been
            // prepared, before the row is appended.
            KursorOczekiwania kursor;
            ::UtworzPlikWltExt(KatalogDanych, KatalogProgramu, rok);
        }
        DopiszKursWaluty(KatalogDanych, KatalogProgramu, rok,
                         {AKlucz, AData, AWaluta, AKurs, AJednostka, ATabela, ANettoPLN, AVATPLN});
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się zapisać kursu waluty:\r\n") + Q(e.what()));
    }
}

// A read error is shown and then treated like a missing row. In both cases the outputs are
// cleared, except AData, which keeps the caller's value.
bool PanelNaglowka::GetKursWltExt(int ARok, int AKlucz, QString& AWaluta, Money& AKurs, int& AJednostka, QString& ATabela,
                             QDate& AData)
{
    std::optional<RekordKursu> r;
    try {
        r = CzytajKursWltExt(KatalogDanych, ARok, AKlucz);
    } catch (const std::exception& e) {
        PokazBlad(Q(e.what()));
    }
    if (!r) {
        AWaluta.clear();
        ATabela.clear();
        AKurs = Money();
        AJednostka = 0;
        return false;
    }
    AWaluta = r->Waluta;
    AKurs = r->Kurs;
    AJednostka = r->Jednostka;
    ATabela = r->Tabela;
    AData = r->Data;
    return true;
}
