// The items window of one register entry: the register library reads the
// items with their values, purchase value and profit and writes the three
// corrections; this window only shows them and asks.
#pragma once

#include <QDialog>
#include <QString>

#include "Money.h"
#include "PozycjeRejestru.h"
#include "UtrzymanieRejestru.h"
#include <cstdint>
#include <functional>
#include <memory>

class QTableWidget;
class QAction;
class QDoubleSpinBox;
class QPushButton;

// The pick list of the side windows (caption, list file, width, height): the
// chosen line up to its first ":", empty when cancelled. The caller passes it
// in; without one the JPK code command does nothing.
using WyborZListy = std::function<QString(const QString& tytul, const QString& plik, int szerokosc, int wysokosc)>;

class TfrmPozRejestr : public QDialog {
    Q_OBJECT
public:
    TfrmPozRejestr(const UstawieniaRejestru& u, bool fakturaRolnicza, int rok, const WybranyWpis& wpis,
                   WyborZListy wybierz = {}, QWidget* rodzic = nullptr);
    ~TfrmPozRejestr() override;

    // Fills the grid with the entry's items and makes the item of record
    // `rekord` current (the first item when 0 or gone); false when the table
    // cannot be read (the error was shown).
    bool Wczytaj(uint32_t rekord = 0);
    int Kolumna(const char* pole) const;
    // The current item; nullptr for an empty grid.
    const PozycjaWpisu* Biezaca() const;

    // "Zysk - pokaż/ukryj"
    void PokazUkryjZysk();
    // "Korekta ceny zakupu", "Korekta kodu JPK VAT (K_xx)", "Korekta I linii nazwy towaru"
    void KorektaCenyZakupu();
    void KorektaKoduJPK();
    void KorektaNazwy();

    QTableWidget* dbgPozRejestr = nullptr;
    QAction* miZysk = nullptr;
    QAction* miKorektaCeny = nullptr;
    QAction* miKorektaJPK = nullptr;
    QAction* miKorektaNazwy = nullptr;

protected:
    // Keeps the column widths; a widths file that cannot be written is told.
    void done(int wynik) override;

private:
    // Shows a failed correction, else reads the grid again on the same item.
    void PoKorekcie(const WynikKorekty& w, uint32_t rekord);

    std::unique_ptr<UstawieniaRejestru> u_;
    int rok_;
    WybranyWpis wpis_;
    WyborZListy wybierz_;
    QString plikWidoku_;
    PozycjeWpisu pozycje_;
};

// "Korekta ceny zakupu": group "Podaj cenę zakupu" with one amount edit
// (four decimals, so a stored price is kept as it is when OK is pressed).
class TfrmKorektaWartosciZakupu : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKorektaWartosciZakupu(QWidget* rodzic = nullptr);
    QDoubleSpinBox* rxceCenaZakupu = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnAnuluj = nullptr;
};
// The purchase price dialog: true on OK with the edit's value in `cena`.
bool PodajCeneZakupu(tessavo::Money& cena, QWidget* rodzic = nullptr);

// Shows the items of the entry of year `rok` modally, the caption
// "Towary/usługi --> " + `opis` (the entry's own when empty). With the key
// alone from the register window, the entry its command was started on
// (WpisPolecenia). True when the year's items table existed;
// when only the staging items table exists it becomes the items table and
// nothing is shown this time.
bool PokazPozycje(const UstawieniaRejestru& u, bool fakturaRolnicza, int rok, const WybranyWpis& wpis, const QString& opis,
                  QWidget* rodzic = nullptr, WyborZListy wybierz = {});
