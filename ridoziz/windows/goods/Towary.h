// "Towary i usługi": the goods file Towary.dbf of the data folder, to browse
// or to pick a record, with the kind filter, quick and exact search, add, edit
// and delete through the item editor, the CSV export and the stocktaking sheet.
#pragma once

// Qt first: moc stumbles on <compare> reached before any Qt header
#include <QDialog>
#include <QString>

#include "Tabela.h"
#include "Uslugi.h"

#include <cstdint>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class ModelTowarow;

class TFrmTowary : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTowary(QWidget* wlasciciel = nullptr, const Uslugi& uslugi = UslugiPuste());
    ~TFrmTowary() override;

    QComboBox* cbRodzaj;
    QLineEdit* edtSzukaj;
    QTableView* dbgTowary;
    QLabel* lblTowar1;
    QLabel* lblTowar2;
    QLabel* lblTowar3;
    QLabel* lblSWW;
    QLabel* lblJM;
    QLabel* lblVATEtykieta;
    QLabel* lblVAT;
    QLabel* lblCena1Etykieta;
    QLabel* lblCena1;
    QLabel* lblCena2Etykieta;
    QLabel* lblCena2;
    QPushButton* bbtnNowy;
    QPushButton* bbtnPopraw;
    QPushButton* bbtnUsun;
    QPushButton* bbtnSzukaj;
    QPushButton* bbtnEksportCSV;
    QPushButton* bbtnArkusz;
    QPushButton* bbtnWybierz;
    QPushButton* bbtnWyjscie;
    QMenu* pmTowary;
    QAction* miNowy;
    QAction* miPopraw;
    QAction* miUsun;

    // Pick mode: a double click or Enter closes the window as a choice.
    bool WyjscieEnterem = false;
    // The record search over the table from its current record; true when it
    // moved to a match. Starts as the context's record search.
    std::function<bool(tessavo::xbase::Tabela&)> SzukajRekordu;
    // The CSV file to write; empty when cancelled. Starts as a save dialog.
    std::function<QString()> WybierzPlikCSV;

    // Opens Towary.dbf of the data folder, shared, on its TOWAR1 tag.
    void OtworzTabele();
    // Before the window is shown: pick mode with the name prefix, the columns.
    void Ustaw(bool wybor, const QString& nazwa);
    tessavo::xbase::Tabela& Tabela() { return tabela_; }
    // KOD of the current row; 0 without one.
    int64_t BiezacyKod() const;

    void UstawFiltr();
    void UstawPrzyciski();
    void NowyClick();
    void PoprawClick();
    void UsunClick();
    void SzukajClick();
    void EksportCSVClick();
    void ArkuszClick();
    void SzukajSzybko(const QString& tekst);

protected:
    void showEvent(QShowEvent* zdarzenie) override;
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;
    void done(int wynik) override;

private:
    bool NaBiezacym();
    void Odswiez(uint32_t rekord);
    void PokazBiezacy();
    void UstawKolumny();
    void ZapiszKolumny();
    void ZaznaczWiersz(int wiersz);

    tessavo::xbase::Tabela tabela_;
    ModelTowarow* model_;
    QString nazwa_;
    const Uslugi& uslugi_;
    bool kolumnyZapisane_ = false;
};

// Opens the goods window modally (`wybor`: pick mode, with the records whose
// first name line begins with `nazwa`) and returns the KOD of the current
// record when it was closed by "Wybierz" or a double click in pick mode, else 0.
qint64 OtworzTowary(bool wybor, const QString& nazwa, QWidget* wlasciciel = nullptr,
                    const Uslugi& uslugi = UslugiPuste());
