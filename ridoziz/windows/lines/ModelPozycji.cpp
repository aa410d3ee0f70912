/*
 * Turns the lines of the working table into rows for a Qt view. odswiez reads and calculates all
 * lines once into wiersze_, together with the settings used, and data only formats what is stored
 * there, so painting the grid neither reads the table nor calculates. Changes to the rows go
 * through a model reset; there are no partial updates, so a change in the table shows only after
 * the next odswiez.
 */
#include "ModelPozycji.h"

#include "Formaty.h"

#include <algorithm>

using tessavo::Money;

namespace {

// A floating value as the grid shows it: no trailing zeros ("1", "2,5").
QString BezZer(double x, int miejsc)
{
    QString t = FormatujLiczbe(x, miejsc, true);
    // Zeros are cut only behind a decimal mark: "2,500000" becomes "2,5" and "100,000000" becomes
    // "100", while a plain "100" must not shrink to "1".
    if (t.contains(SeparatorDziesietny)) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(SeparatorDziesietny)) t.chop(1);
    }
    return t;
}

}  // namespace

void ModelPozycji::odswiez(tessavo::xbase::Tabela& t, const UstawieniaPozycji& u)
{
    beginResetModel();
    wiersze_.clear();
    u_ = u;
    try {
        for (WierszPozycji& w : CzytajWszystkiePozycje(t)) {
            Wiersz r{w.rekord, std::move(w.pozycja), {}, false};
            // A failed calculation concerns this line alone: it stays in the grid, marked poza,
            // and the reading goes on. The outer catch is for failures of the reading itself.
            try {
                r.wartosci = ObliczPozycje(r.pozycja, u);
            } catch (const std::exception&) {
                r.poza = true;
            }
            wiersze_.push_back(std::move(r));
        }
    } catch (...) {
        // Rows read before the failure are dropped, and the reset is closed before rethrowing,
        // since an attached view must not be left inside an unfinished reset.
        wiersze_.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void ModelPozycji::wyczysc()
{
    beginResetModel();
    wiersze_.clear();
    endResetModel();
}

int ModelPozycji::rowCount(const QModelIndex& rodzic) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return rodzic.isValid() ? 0 : static_cast<int>(wiersze_.size());
}

int ModelPozycji::columnCount(const QModelIndex& rodzic) const { return rodzic.isValid() ? 0 : LiczbaKolumn; }

QVariant ModelPozycji::data(const QModelIndex& indeks, int rola) const
{
    if (!indeks.isValid() || indeks.row() >= rowCount()) return {};
    const Wiersz& w = wiersze_[static_cast<size_t>(indeks.row())];
    const PozycjaDokumentu& p = w.pozycja;
    const int k = indeks.column();
    if (rola == Qt::TextAlignmentRole) {
        switch (k) {
        case Lp: case Ilosc: case CenaNetto: case Upust: case Netto: case Brutto: case Tluszcz: case WartoscZakupu:
        case Zysk:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case Vat: case Ewidencja:
            return QVariant::fromValue(Qt::AlignCenter);
        default:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (rola != Qt::DisplayRole) return {};
    // When the calculation threw, wartosci holds only defaults, so "?" is shown instead of a
    // figure that looks real.
    auto kwota = [&w](Money m) { return w.poza ? QStringLiteral("?") : FormatujLiczbe(m, 2); };
    switch (k) {
    // Lp is the record number in the table, not the row index plus one; 0 gives a blank cell.
    case Lp: return w.rekord > 0 ? QString::number(w.rekord) : QString();
    case Towar1: return p.TOWAR1;
    case Towar2: return p.TOWAR2;
    case Towar3: return p.TOWAR3;
    case Sww: return p.SWW;
    case Ilosc: return BezZer(p.ILOSC, 6);
    case Jm: return p.JM;
    // The setting is held between 0 and what Money can store, so -1 counts as 0 decimals.
    case CenaNetto: return FormatujLiczbe(p.C_JEDN_NET, std::clamp(u_.CenaIloscMiejsc, 0, Money::MaksMiejsc));
    case Upust: return BezZer(p.UPUST, 4);
    case Netto: return kwota(w.wartosci.Netto);
    case Vat: return p.VAT;
    case Brutto: return kwota(w.wartosci.Brutto);
    case Tluszcz: return FormatujLiczbe(p.TLUSZCZ, 2, false);
    case Ewidencja: return p.EWIDENCJA ? QStringLiteral("m") : QString();
    case KodJpk: return p.KODJPK;
    case WartoscZakupu: return kwota(w.wartosci.WartoscZakupu);
    case Zysk: return kwota(w.wartosci.Zysk);
    default: return {};
    }
}

QVariant ModelPozycji::headerData(int sekcja, Qt::Orientation orientacja, int rola) const
{
    if (orientacja != Qt::Horizontal || rola != Qt::DisplayRole) return QAbstractTableModel::headerData(sekcja, orientacja, rola);
    switch (sekcja) {
    case Lp: return QStringLiteral("Lp");
    case Towar1: return QStringLiteral("Nazwa towaru/usługi");
    case Towar2: case Towar3: return QStringLiteral(" ");
    case Sww: return QStringLiteral("PKWiU");
    case Ilosc: return QStringLiteral("Ilość");
    case Jm: return QStringLiteral("J.m.");
    case CenaNetto: return QStringLiteral("Cena netto");
    case Upust: return QStringLiteral("Upust");
    case Netto: return QStringLiteral("Wart. netto");
    case Vat: return QStringLiteral("VAT");
    case Brutto: return tytulBrutto_;
    case Tluszcz: return QStringLiteral("Tł.[%]");
    case Ewidencja: return QStringLiteral("Mag.");
    case KodJpk: return QStringLiteral("JPK VAT");
    case WartoscZakupu: return QStringLiteral("Wart.zakup.");
    case Zysk: return QStringLiteral("Zysk");
    default: return {};
    }
}

uint32_t ModelPozycji::rekord(int wiersz) const
{
    // Gives 0 for a row outside the grid. pozycja() and wartosci() make no such check and need a
    // valid row.
    return wiersz >= 0 && wiersz < rowCount() ? wiersze_[static_cast<size_t>(wiersz)].rekord : 0;
}

int ModelPozycji::wiersz(uint32_t rekord) const
{
    for (size_t i = 0; i < wiersze_.size(); ++i)
        if (wiersze_[i].rekord == rekord) return static_cast<int>(i);
    return -1;
}

std::vector<PozycjaDokumentu> ModelPozycji::pozycje() const
{
    std::vector<PozycjaDokumentu> w;
    w.reserve(wiersze_.size());
    for (const Wiersz& r : wiersze_) w.push_back(r.pozycja);
    return w;
}

void ModelPozycji::UstawTytulBrutto(const QString& tytul)
{
    // The new title is stored before the signal, because views answer it by asking headerData
    // again.
    if (tytul == tytulBrutto_) return;
    tytulBrutto_ = tytul;
    emit headerDataChanged(Qt::Horizontal, Brutto, Brutto);
}
