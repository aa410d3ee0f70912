// The register window: one year of the invoice register, a month (or the
// whole year, or a quarter) at a time, optionally one contractor. It only
// binds controls; reading and changing the tables is the register library's.
#pragma once

#include "Money.h"
#include "UslugiRejestru.h"
#include "UtrzymanieRejestru.h"

#include <QList>

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class QWidget;
class ModelRejestru;
class WidokRejestru;
class ModelPozycjiRejestru;

// KLUCZ of the entry last handed back; the window selects it at first show.
extern int64_t KluczPowrotu;

class TfrmRejestrFaktur : public QDialog {
public:
    TfrmRejestrFaktur(UslugiRejestru uslugi, QWidget* rodzic = nullptr);
    ~TfrmRejestrFaktur() override;

    int BiezacyRok = 0;
    QString FiltrowanyKontrahent;

    // false: the year is refused or its tables cannot be read (told to the user).
    bool OtworzRok(int rok);
    void FiltrujMiesiac(int miesiac);
    void FiltrujKwartal(int kwartal);
    void DostosujDoUstawien();
    void UstawPrzyciski();
    void OtworzPodgladPozycji();
    bool JestKorekta() const;
    // The year of the open tables.
    int Rok() const { return rok_; }
    // KLUCZ of the current entry; 0 when the view is empty.
    int64_t BiezacyKlucz() const;
    // The current entry as the commands name it (its record); Klucz 0 when the view is empty.
    WybranyWpis BiezacyWpis() const;
    bool UstawBiezacy(int64_t klucz);
    // The row of the entry's record, else the first of its key.
    bool UstawBiezacy(const WybranyWpis& wpis);
    // The entry a command of another window was started on (Polecenie).
    const WybranyWpis& WpisPolecenia() const { return wpisPolecenia_; }
    // The window became active: the view re-read when its tables changed on
    // disk, the current entry kept.
    void FormActivate();
    // Rows of the view.
    int LiczbaWierszy() const;

    // Controls, named as the program knows them.
    QComboBox* cbMiesiac = nullptr;
    QSpinBox* rxseRok = nullptr;
    QLabel* lblNrRok = nullptr;
    QCheckBox* cbCalyRok = nullptr;
    QLabel* lblFiltrujKontrahenta = nullptr;
    QLabel* lblSumaNetto = nullptr;
    QLabel* lblSumaBrutto = nullptr;
    QLabel* lblSumaVAT = nullptr;
    QLabel* lblSumaPozostalo = nullptr;
    QLabel* lblTytulSumy = nullptr;
    QLabel* lblNetto = nullptr;
    QLabel* lblBrutto = nullptr;
    QLabel* lblVAT = nullptr;
    QLabel* lblPozostalo = nullptr;
    QTableView* dbgRejestr = nullptr;
    QTableView* dbgPozRejestrClient = nullptr;
    QLabel* lblNazwa1 = nullptr;
    QLabel* lblNazwa2 = nullptr;
    QLabel* lblAdres = nullptr;
    QLabel* lblNIP = nullptr;
    QLabel* lblKomentarz = nullptr;
    QLabel* lblDoZaplaty = nullptr;
    QLabel* lblTermin = nullptr;
    QLabel* lblPozostaloWpisu = nullptr;
    QPushButton* bbtnSplata = nullptr;
    QPushButton* bbtnDrukujKP = nullptr;
    QWidget* pnlDolnyPasek = nullptr;
    QPushButton* bbtnDrukuj = nullptr;
    QPushButton* bbtnEmail = nullptr;
    QPushButton* bbtnReUse = nullptr;
    QPushButton* bbtnKorekta = nullptr;
    QPushButton* bbtnEksportDoExcela = nullptr;
    QPushButton* bbtnDoArkusza = nullptr;
    QPushButton* bbtnJPK = nullptr;
    QLabel* lblOstatniWydruk = nullptr;
    QPushButton* bbtnZamknij = nullptr;
    QMenu* pmRejestr = nullptr;
    QAction* miWydruki = nullptr;
    QAction* miEmail = nullptr;
    QAction* miUsun = nullptr;
    QAction* miPozycje = nullptr;
    QAction* miKopiujRidoziz = nullptr;
    QAction* miReUse = nullptr;
    QAction* actDirectPrint = nullptr;
    QAction* SumaZyskow = nullptr;
    QAction* miObliczSumeWaluty = nullptr;
    QAction* actFiltrujKontrahenta = nullptr;
    QAction* DodajRecznie = nullptr;
    QAction* actPrzenumerowanie = nullptr;
    QAction* actPoprawNumer = nullptr;
    QAction* EdytujZnacznik = nullptr;
    QAction* actPoprawNIP = nullptr;
    QAction* miKorektaJPKFA = nullptr;
    QAction* miKorektaJPKVAT = nullptr;
    QAction* BruttoMod = nullptr;
    QAction* actPorzadkujRejestr = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int wynik) override;

private:
    void ZbudujOkno();
    void ZmianaRoku(int rok);
    void FiltrujKontrahenta();
    void PokazWpis();
    // `pokazBlad` false: an unreadable entry is not told again (the refresh
    // of an activation, which follows the closing of that very box).
    // `wiersz`: only that row changed (its number's width is checked alone).
    void Odswiez(bool pokazBlad = true, std::optional<int> wiersz = std::nullopt);
    // Widens the number and amount columns to their texts (of row `wiersz` alone when given).
    void PoszerzKolumny(std::optional<int> wiersz = std::nullopt);
    // `jedenWpis`: the command changes the current entry alone (its row is shown again at once).
    void Polecenie(const UslugiRejestru::Polecenie& p, bool jedenWpis = false);
    void bbtnSplataClick();
    void UsunClick();
    void BruttoModExecute();
    void actPrzenumerowanieExecute();
    void actPoprawNumerExecute();
    void EdytujZnacznikClick();
    void actPoprawNIPExecute();
    int MiesiacWybrany() const;
    // Re-reads the view; the entry stays current when still shown, else the last row.
    void FiltrujMiesiacKlucz(const WybranyWpis& wpis, bool pokazBlad = true);
    // After a command wrote the one entry of record `rekord` with
    // `zmianyRejestru` changes of the register (0: it wrote nothing or
    // failed): that row and the totals shown again, not the whole view, when
    // nothing else changed (ModelRejestru::OdswiezWpis); `biezacy` stays
    // current when still shown, else the last row.
    void OdswiezWpis(uint32_t rekord, const WybranyWpis& biezacy, uint64_t zmianyRejestru);
    // Runs a change of the view; a table that cannot be read (cut by another
    // program meanwhile) leaves the view empty and is told, once per text when
    // `pokazBlad` is off (an activation), so its box does not come back without end.
    bool FiltrujBezpiecznie(const std::function<void(WidokRejestru&)>& zmiana, bool pokazBlad);
    void ZachowajKolumny();
    void PrzywrocKolumny();
    struct WpisOkna {
        WybranyWpis wpis;
        QString nrFakt, nip;
        tessavo::Money brutto, zaplacono;
    };
    // The current entry, taken before any box; false with an empty view.
    bool WezWpis(WpisOkna& e);
    void PorzadkujRejestr();

    UslugiRejestru uslugi_;
    std::unique_ptr<ModelRejestru> model_;
    std::unique_ptr<ModelPozycjiRejestru> pozycje_;
    int rok_ = 0;
    bool pokazane_ = false;
    WybranyWpis wpisPolecenia_;
    QString bladCzytania_;
    QList<int> szerokosci_;
    QList<bool> ukryte_;
};

// The entry a command of the register window `okno` was started on, when it
// has the key `klucz`; else the key alone (another caller).
WybranyWpis WpisPolecenia(QWidget* okno, int64_t klucz);

// Shows the register for the year and month (1-12) modally; returns when it closes.
void OtworzRejestr(int rok, int miesiac, const UslugiRejestru& uslugi = {}, QWidget* rodzic = nullptr);
