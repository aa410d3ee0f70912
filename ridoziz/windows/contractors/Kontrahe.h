// "Kontrahenci": the contractors file kontrah.dbf of KatalogKontrahentow, to
// browse or to pick a contractor, with filters, quick and exact search, add,
// edit, view, delete, the turnover statement, the correction note and the
// spreadsheet export.
#pragma once

#include "Tabela.h"
#include "Uslugi.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class ModelKontrahentow;

// ---- Calls into windows other parts build ------------------------------------

// The record search and the correction note come with the services context
// (SzukajKontrahenta, NotaKorygujaca), the company register too.

// ---- The window ------------------------------------------------------------------

class TFrmKontrahenci : public QDialog {
    Q_OBJECT
public:
    explicit TFrmKontrahenci(QWidget* wlasciciel = nullptr, const Uslugi& uslugi = UslugiPuste());
    ~TFrmKontrahenci() override;

    QRadioButton* rbOdbiorcow;
    QRadioButton* rbSprzedawcow;
    QRadioButton* rbWszystkich;
    QLineEdit* edtSzukaj;
    QTableView* dbgKontrahenci;
    QPushButton* bbtnNowy;
    QPushButton* bbtnPopraw;
    QPushButton* bbtnPokaz;
    QPushButton* bbtnUsun;
    QPushButton* bbtnSzukaj;
    QPushButton* bbtnObroty;
    QPushButton* bbtnNota;
    QPushButton* bbtnDoArkusza;
    QPushButton* bbtnWybierz;
    QPushButton* bbtnWyjscie;
    QMenu* pmKontrahenci;
    QAction* miNowy;
    QAction* miPopraw;
    QAction* miPokaz;
    QAction* miUsun;
    QAction* miObroty;
    QAction* miNota;

    // The filter in force: "", "DLUZNIK" or "WIERZYCIEL".
    QString KryterFiltr;
    // Pick mode: a double click on a row closes the window as a choice.
    bool WyjscieEnterem = false;

    // Opens kontrah.dbf of KatalogKontrahentow, shared, on its NAZWA1 tag.
    void OtworzTabele();
    // 'A', 'D' or 'W' and the pick flag, before the window is shown.
    void Ustaw(QChar rodzaj, bool wybor);
    tessavo::xbase::Tabela& Tabela() { return tabela_; }
    // KOD of the current row; 0 without one.
    int64_t BiezacyKod() const;

    void UstawFiltr();
    void UstawPrzyciski();
    void NowyClick();
    void PoprawClick();
    void PokazClick();
    void UsunClick();
    void SzukajClick();
    void ObrotyClick();
    void NotaClick();
    void DoArkuszaClick();

protected:
    void showEvent(QShowEvent* zdarzenie) override;

private:
    // The table on the grid's current record; false without one.
    bool NaBiezacym();
    // Re-reads the rows and selects the record (0: the first row).
    void Odswiez(uint32_t rekord);
    void SzukajSzybko(const QString& tekst);

    tessavo::xbase::Tabela tabela_;
    ModelKontrahentow* model_;
    bool sprzedawcy_ = false;
    const Uslugi& uslugi_;
};

// Opens the list modally ('A' all, 'D' buyers, 'W' sellers; `wybor`: pick
// mode) and returns the KOD of the current contractor when it was closed by
// "Wybierz" (or a double click in pick mode), else 0.
int OtworzKontrahentow(QChar rodzaj, bool wybor, QWidget* wlasciciel = nullptr,
                       const Uslugi& uslugi = UslugiPuste());
