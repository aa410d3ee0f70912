#pragma once

#include "Tabela.h"

#include <QMainWindow>

class QComboBox;
class QLabel;
class QPushButton;
class QCloseEvent;

// The main window: the document in progress. Start-up (FormCreate, FormShow)
// and the orderly end (FormCloseQuery, FormClose, destructor) live here.
class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainFrm(QWidget* parent = nullptr);
    ~TMainFrm() override;

    // The creation steps; false when the program must end (second instance,
    // contractors file locked elsewhere during its upgrade).
    bool FormCreate();
    // The steps after the window is shown; false when the program must end.
    bool FormShow();

    // Lines of the document in progress: the working folder's Pozycje.dbf,
    // held exclusively while the program runs (a second instance fails on it).
    tessavo::xbase::Tabela apPozycje;

    QComboBox* cbPlatnosc = nullptr;
    QComboBox* cbRodzajRidoziz = nullptr;
    QLabel* lblUpust = nullptr;
    QPushButton* bbtnWyjscie = nullptr;

    // Width of a buyer name line on printouts.
    int SzerokoscLiniiNazwy = 90;
    // Promotion-fund percentage of farmers' invoices.
    double ProcentFunduszu = 0.1;
    // Screen scale (width of a 100-pixel reference at this screen's settings / 100).
    double SkalaEkranu = 1.0;

protected:
    void closeEvent(QCloseEvent* zdarzenie) override;

private:
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();

    // Steps filled in by the document's panels as they are built.
    void UstawKolumny(int szerokoscEkranu);
    void UkladNaglowka();
    void UstawDaty();
    void PrzeliczSumy();
    void UstawPrzyciskiPozycji();
    void PokazPanelKorekty();
    void PokazTrybPonownegoWydruku();
    bool SprawdzHasloWejscia();
    bool EdytujUstawienia();
    void PokazKomunikatyProducenta();
    void WczytajSzerokosciKolumn();
    void ZapiszSzerokosciKolumnPozycji();

    bool utworzony_ = false;
    bool zamkniety_ = false;
};
