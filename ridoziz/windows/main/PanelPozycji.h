#pragma once

// Qt first: moc stumbles on <compare> reached before any Qt header
#include <QWidget>

#include "RachunekEdytora.h"
#include "Tabela.h"
#include "Uslugi.h"

namespace tessavo {
struct Dokument;
}
class QAction;
class QMenuBar;
class QPushButton;
class QTableView;
class ModelPozycji;

// The lines of the document in progress: the grid over the working lines
// table, its buttons and actions, and the line commands. The totals follow
// through pozycjeZmienione(); what the lines set in the header goes through
// stanNaglowkaZmieniony().
class PanelPozycji : public QWidget {
    Q_OBJECT
public:
    // `pozycje`: the window's working lines table, which outlives the panel.
    PanelPozycji(tessavo::xbase::Tabela& pozycje, const Uslugi& uslugi, QWidget* rodzic);

    // The "&Pozycje" menu of the window.
    void DodajMenu(QMenuBar* pasek);
    // The lines of the document in progress; reading them moves no record.
    void Wypelnij(tessavo::Dokument& d) const;
    // Replaces the working lines with those of `d` and shows them.
    void Pokaz(const tessavo::Dokument& d);

    // The line buffer exchanged with the item editor.
    BuforPozycji Bufor;

    int LiczbaPozycji() const;

    // ---- Line commands --------------------------------------------------------
    bool DodajPozycje();
    void PoprawPozycje();
    void UsunPozycje();
    void UsunWszystkiePozycje(bool pytaj);
    // What deleting all lines clears besides the lines (reprint numbers, the
    // issue's state, the synthetic invoice, paid amount, split payment, the
    // correction), also for a document that has no lines.
    void KasujStanDokumentu();
    void WstawPozycje();
    void UstawUpustPozycji();
    void UstawStawkiZwolnionego();
    void UstawPrzyciskiPozycji();
    // Grid column widths for the screen width; true above 1024 pixels.
    bool UstawKolumny(int szerokoscEkranu);
    void ZapiszPozycjeDoPliku();
    void OtworzPozycjeZPliku();
    void PrzelaczZysk();
    void WczytajSzerokosciKolumn();
    void ZapiszSzerokosciKolumnPozycji();
    // The lines' share of the window layout for the settings (an exempt seller).
    void Uklad();
    void OdswiezPozycje(int wiersz = -1);

signals:
    // The lines changed: the totals are counted again.
    void pozycjeZmienione();
    // A value of the header changed by the lines (reverse charge, supply
    // abroad, split payment, paid amount).
    void stanNaglowkaZmieniony();
    // Every line was removed: a correction in progress ends.
    void korektaDoSkasowania();
    void wylaczTrybPonownegoWydruku();
    // Every line was removed: the state carried between issues ends.
    void stanWydaniaDoSkasowania();
    // The purchase and profit columns were shown or hidden.
    void zyskPrzelaczony(bool pokaz);
    // "Dodaj do poczekalni": the window parks the document in progress.
    void dodajDoPoczekalni();

protected:
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

private:
    tessavo::xbase::Tabela& apPozycje;
    const Uslugi& uslugi_;

    void PoZmianiePozycji(int wiersz);
    int BiezacyWiersz() const;
    bool IdzDoBiezacej();
    void ZaznaczOdwrotneObciazenie();
    void ZaznaczDostawePozaKrajem();
    void PoWpisaniuStawki(const QString& vat);

    QTableView* dbgPozycje = nullptr;
    ModelPozycji* modelPozycji = nullptr;
    QPushButton* bbtnDodaj = nullptr;
    QPushButton* bbtnPopraw = nullptr;
    QPushButton* bbtnUsun = nullptr;
    QPushButton* bbtnUsunAll = nullptr;
    QAction* miDodaj = nullptr;
    QAction* miPopraw = nullptr;
    QAction* miUsun = nullptr;
    QAction* miUsunAll = nullptr;
    QAction* miWstawpozycje = nullptr;
    QAction* miZapisz = nullptr;
    QAction* miOtworz = nullptr;
    QAction* PokazZysk = nullptr;
    QAction* miDodajDoPoczekalni = nullptr;
};
