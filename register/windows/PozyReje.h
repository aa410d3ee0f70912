// The items window of one register entry: values from the register's item
// rule, purchase value and profit on demand.
#pragma once

#include <QDialog>
#include <QString>

#include "Money.h"
#include <cstdint>
#include <memory>

class QTableWidget;
class QAction;
struct UstawieniaRejestru;

class TfrmPozRejestr : public QDialog {
    Q_OBJECT
public:
    TfrmPozRejestr(const UstawieniaRejestru& u, bool fakturaRolnicza, QWidget* rodzic = nullptr);
    ~TfrmPozRejestr() override;

    // Fills the grid with the items of `klucz`; false when the table cannot be read.
    bool Wczytaj(const QString& plik, int64_t klucz);
    int Kolumna(const char* pole) const;
    // "Zysk - pokaż/ukryj"
    void PokazUkryjZysk();

    QTableWidget* dbgPozRejestr = nullptr;
    QAction* miZysk = nullptr;

private:
    std::unique_ptr<UstawieniaRejestru> u_;
    QString plikWidoku_;
    tessavo::Money sumaZysku_;
};

// Shows the items of entry `klucz` of year `rok` modally; false when the
// year has no items table.
bool PokazPozycje(const UstawieniaRejestru& u, bool fakturaRolnicza, int rok, int64_t klucz, const QString& opis,
                  QWidget* rodzic = nullptr);
