// The lines grid's model: the working table's lines with their calculated
// values (net, gross, purchase value, profit), read whole at each refresh.
#pragma once

// Qt first: moc stumbles on <compare> reached before any Qt header
#include <QAbstractTableModel>

#include "PozycjaDokumentu.h"
#include "PozycjeDokumentu.h"
#include <vector>

class ModelPozycji : public QAbstractTableModel {
    Q_OBJECT
public:
    // Column order is fixed: "widok.ini" stores widths by column index.
    enum Kolumna {
        Lp,
        Towar1,
        Towar2,
        Towar3,
        Sww,
        Ilosc,
        Jm,
        CenaNetto,
        Upust,
        Netto,
        Vat,
        Brutto,
        Tluszcz,
        Ewidencja,
        KodJpk,
        WartoscZakupu,
        Zysk,
        LiczbaKolumn
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Reads every line again. Throws the engine's error on a damaged table
    // (the model is then empty).
    void odswiez(tessavo::xbase::Tabela& t, const UstawieniaPozycji& u);
    void wyczysc();

    int rowCount(const QModelIndex& rodzic = {}) const override;
    int columnCount(const QModelIndex& rodzic = {}) const override;
    QVariant data(const QModelIndex& indeks, int rola = Qt::DisplayRole) const override;
    QVariant headerData(int sekcja, Qt::Orientation orientacja, int rola = Qt::DisplayRole) const override;
    // Title of the gross column ("Wartość" for a seller outside VAT).
    void UstawTytulBrutto(const QString& tytul);

    uint32_t rekord(int wiersz) const;
    // Row of a record number; -1 when it is not shown.
    int wiersz(uint32_t rekord) const;
    const PozycjaDokumentu& pozycja(int wiersz) const { return wiersze_[static_cast<size_t>(wiersz)].pozycja; }
    const WartosciPozycji& wartosci(int wiersz) const { return wiersze_[static_cast<size_t>(wiersz)].wartosci; }
    std::vector<PozycjaDokumentu> pozycje() const;

private:
    QString tytulBrutto_ = QStringLiteral("Wart. brutto");
    struct Wiersz {
        uint32_t rekord = 0;
        PozycjaDokumentu pozycja;
        WartosciPozycji wartosci;
        bool poza = false;  // the values overflow the money range
    };
    std::vector<Wiersz> wiersze_;
    UstawieniaPozycji u_;
};
