// The item editor: one line of the document in progress, or one record of
// the goods file. The arithmetic is RachunekEdytora's; this window only binds
// its edits to it.
#pragma once

// Qt first: moc stumbles on <compare> reached before any Qt header
#include <QDialog>

#include "RachunekEdytora.h"
#include "Tabela.h"
#include "Uslugi.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QGridLayout;
class PoleLiczbowe;

class TfrmEdytujTowar : public QDialog {
    Q_OBJECT
public:
    TfrmEdytujTowar(bool trybKartoteki, bool edycja, QWidget* wlasciciel = nullptr,
                    const Uslugi& uslugi = UslugiPuste());
    ~TfrmEdytujTowar() override;

    // Opening: the values into the edits, the goods code looked up for the stock.
    void Wczytaj(const BuforPozycji& b);
    // After OK: every value back.
    void Oddaj(BuforPozycji& b) const;

    const RachunekEdytora& rachunek() const { return r_; }
    qint64 KodWybranegoTowaru = 0;

    QLineEdit* edtTowar1;
    QLineEdit* edtTowar2;
    QLineEdit* edtTowar3;
    QLabel* lblNazwaTowaru;
    QPushButton* btnListaTowarow;
    QLineEdit* edtKategoria;
    QLineEdit* edtSWW;
    QComboBox* cbJM;
    QLabel* lblVAT;
    QComboBox* cbVAT;
    QRadioButton* rbTowar;
    QRadioButton* rbUsluga;
    QLabel* lblIlosc;
    PoleLiczbowe* edtIlosc;
    QLabel* lblUpust;
    PoleLiczbowe* edtUpust;
    QLabel* lblKwotaUpustu;
    QLabel* pnlUpust;
    QGroupBox* gbCena1;
    QLabel* lblNetto1;
    PoleLiczbowe* edtNetto1;
    QLabel* lblBrutto1;
    PoleLiczbowe* edtBrutto1;
    QPushButton* btnOblicz1;
    QGroupBox* gbCena2;
    QLabel* lblNetto2;
    PoleLiczbowe* edtNetto2;
    QLabel* lblBrutto2;
    PoleLiczbowe* edtBrutto2;
    QPushButton* btnOblicz2;
    QPushButton* btnPomoc;
    QLabel* lblWartoscNetto;
    PoleLiczbowe* edtWartoscNetto;
    QLabel* lblWartoscBrutto;
    PoleLiczbowe* edtWartoscBrutto;
    QLabel* lblZakup;
    PoleLiczbowe* edtZakup;
    QPushButton* btnMarza;
    QLabel* lblTluszcz;
    PoleLiczbowe* edtTluszcz;
    QCheckBox* chbEwidencja;
    QLabel* lblStan;
    PoleLiczbowe* edtStan;
    QLabel* lblKodJPK;
    QLineEdit* edtKodJPK;
    QPushButton* btnListaJPK;
    QLabel* lblUwaga;
    QPushButton* btnDodajDoKartoteki;
    QPushButton* bbtnOK;
    QPushButton* bbtnAnuluj;

    // Handlers, public so that the window can be driven as a user would.
    void ZmianaIlosciUpustuLubCeny2();
    void ZmianaCeny1();
    void ZmianaStawki();
    void Oblicz1();
    void Oblicz2();
    void LiczOdMarzy();
    void PokazPomoc();
    void PrzelaczZakup();  // F3
    void WybierzTowar();   // "lista" beside the name
    void WybierzKodJPK();  // "lista" beside the JPK code
    void DodajDoKartoteki();

protected:
    void showEvent(QShowEvent* zdarzenie) override;
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;
    void keyPressEvent(QKeyEvent* zdarzenie) override;
    void accept() override;

private:
    const Uslugi& uslugi_;
    void ZbudujOkno();
    void UkladWgUstawien();
    void PokazWartosci();
    void WyprowadzKodJPK();
    bool Samofakturowanie() const;
    QString WybranaStawka() const;
    void UstawKolorStanu();

    bool trybKartoteki_;
    RachunekEdytora r_;
    QString rodzaj_;
    bool laduje_ = false;
    QGridLayout* siatka_ = nullptr;
    // Towary.dbf with the tag KOD; closed when it could not be opened (bladTowarow_ says why).
    tessavo::xbase::Tabela towary_;
    QString bladTowarow_;
};

// The editor's entry routine. True on OK, when the values are replaced; false
// on cancel, and at once when an editor is already open.
bool EdytujPozycje(BuforPozycji& b, bool trybKartoteki, bool edycja = true, QWidget* wlasciciel = nullptr,
                   const Uslugi& uslugi = UslugiPuste());

// Appends a goods record from the editor's values with the next free code and
// stores that code as the last one; the counter is held meanwhile, so two
// workstations never take one code. Returns the code. Throws on failure.
qint64 DopiszTowar(tessavo::xbase::Tabela& towary, const BuforPozycji& b);
