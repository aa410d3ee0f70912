// Grid models of the register window over the register library's view:
// the entries of the open year and the items of the current entry.
#pragma once

#include "PolaRejestru.h"
#include "Rejestr.h"
#include "RokRejestru.h"
#include "StanPliku.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The hint of a row whose number's date cannot be read (shown grey, the number without a year).
inline const QString TekstNieczytelnejDaty =
    QStringLiteral("Nieczytelna data dokumentu: numer pokazano bez roku. Proszę poprawić lub usunąć zapis.");

// The currency written beside an entry's amounts: its code for a
// foreign-currency entry, empty for złoty (blank, "PLN", or the "***" of an
// incoming document), whose amounts the totals add up.
QString WalutaKwot(const WpisRejestru& w);
// An amount of the entry as the window shows it: thousands, two decimals,
// and the currency of a foreign-currency entry ("1 234,56 EUR").
QString KwotaWpisu(tessavo::Money kwota, const WpisRejestru& w);

class ModelRejestru : public QAbstractTableModel {
public:
    ModelRejestru(std::unique_ptr<UstawieniaRejestru> u, int biezacyRok);
    ~ModelRejestru() override;

    // Throws like RokRejestru::OtworzRok; false when the year is refused.
    bool OtworzRok(int rok);
    // What the last opening finished of a stopped write, one text each.
    const QStringList& Dokonczone() const;
    WidokRejestru* widok() { return widok_.get(); }
    const UstawieniaRejestru& Ustawienia() const { return *u_; }
    std::filesystem::path PlikPozycji() const;
    // Runs a change of the view as one model reset.
    void Filtruj(const std::function<void(WidokRejestru&)>& zmiana);
    // False when the year's register and items tables are as they were when
    // the view was last read: the same files with the same change counters
    // in their headers (every change the engine writes bumps it), sizes and
    // change times; true when they changed, or when a table without a
    // readable header was changed too shortly before that read to tell.
    bool ZmienionyNaDysku() const;

    using StanTabel = std::vector<tessavo::xbase::StanPliku>;
    // The state of the year's register and items tables now.
    StanTabel StanPlikow() const;
    // After this window's own write of one entry, which wrote `zmianyRejestru`
    // changes to the register (0: nothing written, or a write that failed):
    // when the register's counter moved by exactly that much since the view
    // was read, that row alone is read again and the grid told of it
    // (WidokRejestru::OdswiezWpis), and the tables' state now is taken as
    // read, so the next activation reads nothing again. Any other change
    // (another workstation's, even in the same second and with the same size)
    // reads the whole view. The items table is taken as it is now: the window
    // reads the current entry's items again after every command, and any
    // other entry's when it becomes current.
    void OdswiezWpis(uint32_t rekord, uint64_t zmianyRejestru);
    // The same for a change another window made to one entry: the row shown
    // at once, the state of the last read kept, so the activation that
    // follows still reads the whole view when the tables changed.
    void PokazZmianeWpisu(uint32_t rekord);

    // Column of a field (letter case ignored); -1 when none.
    int KolumnaPola(const QString& pole) const;
    bool DomyslnieUkryta(int kolumna) const;
    void UstawTytul(const QString& pole, const QString& tytul);

    int rowCount(const QModelIndex& rodzic = {}) const override;
    int columnCount(const QModelIndex& rodzic = {}) const override;
    QVariant data(const QModelIndex& i, int rola) const override;
    QVariant headerData(int sekcja, Qt::Orientation o, int rola) const override;

private:
    ZmianaWiersza ZmienWiersz(uint32_t rekord);
    struct Kolumna {
        QByteArray pole;
        QString tytul;
        char typ = 'C';       // the stored type; 'x' for a calculated field
        bool ukryta = false;
    };
    StanTabel stan_;
    bool stanPewny_ = false;
    std::unique_ptr<UstawieniaRejestru> u_;
    std::unique_ptr<RokRejestru> rok_;
    std::unique_ptr<WidokRejestru> widok_;
    std::vector<Kolumna> kolumny_;
};

// Items of one register entry (P_reje<YY>.dbf, read-only).
class ModelPozycjiRejestru : public QAbstractTableModel {
public:
    ModelPozycjiRejestru(const UstawieniaRejestru& u, std::filesystem::path plik);
    ~ModelPozycjiRejestru() override;
    void UstawKlucz(int64_t klucz);
    // Reads the items of the same entry again (changed by a command or elsewhere).
    void Odswiez();

    int rowCount(const QModelIndex& rodzic = {}) const override;
    int columnCount(const QModelIndex& rodzic = {}) const override;
    QVariant data(const QModelIndex& i, int rola) const override;
    QVariant headerData(int sekcja, Qt::Orientation o, int rola) const override;

private:
    struct Wiersz {
        QStringList teksty;
    };
    const UstawieniaRejestru& u_;
    std::filesystem::path plik_;
    int64_t klucz_ = -1;
    std::vector<Wiersz> wiersze_;
};
