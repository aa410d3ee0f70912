// The exchange-rate dialog of a foreign-currency document: date, rate, unit
// and table text, the rate stored for the date looked up in the year's rate
// table, the central bank's average rate fetched on demand.
#pragma once

// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QDate>
#include <QDialog>
#include <QString>

#include "Money.h"

#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;
struct UstawieniaRejestru;

// What the dialog takes from the settings besides the register's.
struct OpcjeKursuWaluty {
    // not blank: a correcting document is in progress
    QString OpisDokumentuKorygowanego;
    // the central bank's rate files, and the proxy chosen ("" none)
    QString AdresKursowNBP;
    std::string Proxy;
};
// From the program's settings.
OpcjeKursuWaluty OpcjeKursuWalutyProgramu();

class TfrmEditWltExt : public QDialog {
    Q_OBJECT
public:
    // The picker takes `dzien`; its range is 1 December of the year before
    // `dataDokumentu`'s year to 31 December of that year.
    TfrmEditWltExt(const UstawieniaRejestru& u, const OpcjeKursuWaluty& o, const QString& waluta, const QDate& dataDokumentu,
                   const QDate& dzien, QWidget* rodzic = nullptr);
    ~TfrmEditWltExt() override;

    // The rate stored for the picked date: rate and table text, or 0 and "";
    // false when none is stored.
    bool WyszukajKurs();
    // "Pobierz kurs średni z serwera NBP": off the GUI thread; nothing while a fetch runs.
    void PobierzKurs();
    bool Pobiera() const { return watek_ != nullptr; }

    QDate Data() const;
    // nullopt while the text is not an amount
    std::optional<tessavo::Money> Kurs() const;
    int Jednostka() const;
    QString Tabela() const;
    void UstawJednostke(int jednostka);
    // The unit shown when no rate is stored for the opening date: the last one
    // stored for the currency, else the one the central bank quotes it per
    // (PrzelicznikWalutyNBP), else `jednostkaDokumentu`.
    void UstawJednostkePoczatkowa(int jednostkaDokumentu) { jednostkaDokumentu_ = jednostkaDokumentu; }

    QString WalutaRidoziz;
    QLabel* lblDataKursu = nullptr;
    QDateEdit* dtpDataKursu = nullptr;
    QLineEdit* edtKurs = nullptr;
    QComboBox* cbJednostka = nullptr;
    // "PLN za 100 HUF": what the rate is the price of
    QLabel* lblJednostkaKursu = nullptr;
    QLineEdit* edtTabela = nullptr;
    QLabel* lblKorekta = nullptr;
    QPushButton* bbtnPobierz = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnAnuluj = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Pobranie;
    void Pobrano(const Pobranie& p);
    void OK();

    std::unique_ptr<UstawieniaRejestru> u_;
    OpcjeKursuWaluty opcje_;
    bool pokazany_ = false;
    int jednostkaDokumentu_ = 0;
    QThread* watek_ = nullptr;
};

// The dialog on the day before `data` (the rate of the last business day
// before the tax point): true on OK with the picked date, the rate, the unit
// and the table text; "Anuluj" false, nothing changed.
bool EdytujKursWaluty(const UstawieniaRejestru& u, const OpcjeKursuWaluty& o, const QString& waluta, QDate& data,
                      tessavo::Money& kurs, int& jednostka, QString& tabela, QWidget* rodzic = nullptr);
