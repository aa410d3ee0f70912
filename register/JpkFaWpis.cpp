/*
 * Reads and changes the JPK fields of one register entry, chosen by year and WybranyWpis.
 * CzytajJpkWpisu gives a snapshot for a dialog; three Zapisz functions write back separate groups
 * of fields, so saving one group leaves the others as stored. They share ZmienWpis, which finds
 * the entry again under the register lock and runs the caller's setters as a single edit.
 */
#include "JpkFaWpis.h"

#include "Komunikaty.h"
#include "Pliki.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "UtrzymanieRejestru.h"

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

namespace {

// Trimming makes a field stored as blanks read as an empty string, which the WALUTA comparisons
// rely on.
QString Tekst(const xb::Tabela& t, const char* pole) { return QString::fromStdString(t.tekst(pole)).trimmed(); }

// An empty or impossible stored date becomes a null QDate, so callers need a single isValid()
// test.
QDate DataQ(const xb::Data& d)
{
    if (d.pusta() || !d.poprawna()) return {};
    return QDate(d.rok, d.miesiac, d.dzien);
}

xb::Data DataXb(const QDate& d) { return d.isValid() ? xb::Data(d.year(), d.month(), d.day()) : xb::Data(); }

// The entry changed by `zmien` in one edit, under the register lock.
void ZmienWpis(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const std::function<void(xb::Tabela&)>& zmien)
{
    // The lock is taken before the entry is looked up and held until return, so finding, changing
    // and committing happen under one lock.
    BlokadaRejestru blokada(u, rok);
    xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
    t.edytuj();
    // An exception from the setters or from the commit cancels the edit and goes on to the caller
    // unchanged.
    try {
        zmien(t);
        t.zatwierdz();
    } catch (...) {
        t.anuluj();
        throw;
    }
}

}  // namespace

JpkWpisu CzytajJpkWpisu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis)
{
    const xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
    JpkWpisu w;
    w.P_16 = t.logiczna("P_16");
    w.P_17 = t.logiczna("P_17");
    w.P_18 = t.logiczna("P_18");
    w.DTUPTK = t.logiczna("DTUPTK");
    w.RODZAJFAKT = Tekst(t, "RODZAJFAKT");
    w.NRFAZALICZ = Tekst(t, "NRFAZALICZ");
    w.P_22A = DataQ(t.data("P_22A"));
    w.P_19 = t.logiczna("P_19");
    w.P_20 = t.logiczna("P_20");
    w.P_21 = t.logiczna("P_21");
    w.P_23 = t.logiczna("P_23");
    w.P_106E_2 = t.logiczna("P_106E_2");
    w.P_106E_3 = t.logiczna("P_106E_3");
    w.KODYGTU = Tekst(t, "KODYGTU");
    w.TYPDOKUMEN = Tekst(t, "TYPDOKUMEN");
    w.DOKUMENTZA = Tekst(t, "DOKUMENTZA");
    w.WALUTA = Tekst(t, "WALUTA");
    // The entry holds just month and day; the year comes from the caller. MIESIAC 4 with DZIEN 31
    // gives a null date.
    w.DataWystawienia = QDate(rok, int(t.calkowita("MIESIAC")), int(t.calkowita("DZIEN")));
    return w;
}

QString WalutaPoCzesci1(const JpkWpisu& przed, const JpkWpisu& po)
{
    const QString w = przed.WALUTA.trimmed();
    // Saving part 1 without touching P_17 keeps the currency, apart from trimming.
    if (po.P_17 == przed.P_17) return w;
    // A foreign currency survives: EUR stays EUR when P_17 is set, and also when it is cleared
    // later.
    if (po.P_17) return w.isEmpty() || w == u"PLN" ? QStringLiteral("***") : w;
    // "***" also marks a farmer's purchase: clearing it would make a sale of it
    if (w == u"***" && przed.DOKUMENTZA.trimmed() != u"VAT_RR") return {};
    return w;
}

void ZapiszCzesc1JpkWpisu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const JpkWpisu& przed, const JpkWpisu& po)
{
    // Worked out from the two snapshots, not from the record opened below, so `przed` must be the
    // state read from this same entry.
    const QString waluta = WalutaPoCzesci1(przed, po);
    ZmienWpis(u, rok, wpis, [&](xb::Tabela& t) {
        t.ustawLogiczna("P_16", po.P_16);
        t.ustawLogiczna("P_17", po.P_17);
        t.ustawLogiczna("P_18", po.P_18);
        t.ustawLogiczna("DTUPTK", po.DTUPTK);
        t.ustawTekst("RODZAJFAKT", po.RODZAJFAKT.trimmed().toStdString());
        t.ustawTekst("NRFAZALICZ", po.NRFAZALICZ.trimmed().toStdString());
        // A null date empties the field, so a date removed in the dialog does not linger in the
        // register.
        if (po.P_22A.isValid())
            t.ustawDate("P_22A", DataXb(po.P_22A));
        else
            t.wyczysc("P_22A");
        t.ustawTekst("WALUTA", waluta.toStdString());
    });
}

void ZapiszCzesc2JpkWpisu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const JpkWpisu& po)
{
    // Just the six part 2 flags of `po` are used; its other members may hold anything.
    ZmienWpis(u, rok, wpis, [&](xb::Tabela& t) {
        t.ustawLogiczna("P_19", po.P_19);
        t.ustawLogiczna("P_20", po.P_20);
        t.ustawLogiczna("P_21", po.P_21);
        t.ustawLogiczna("P_23", po.P_23);
        t.ustawLogiczna("P_106E_2", po.P_106E_2);
        t.ustawLogiczna("P_106E_3", po.P_106E_3);
    });
}

void ZapiszKodyJpkWpisu(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const QString& kody, bool vatRR, bool fp,
                        bool wew)
{
    ZmienWpis(u, rok, wpis, [&](xb::Tabela& t) {
        // An empty KODYGTU makes UtworzWejscieJPKVAT warn for the V7 forms, and TYPDOKUMEN "FP"
        // makes it pass over the entry.
        t.ustawTekst("KODYGTU", kody.trimmed().toStdString());
        t.ustawTekst("TYPDOKUMEN", wew ? "WEW" : fp ? "FP" : "");
        t.ustawTekst("DOKUMENTZA", vatRR ? "VAT_RR" : "");
    });
}
