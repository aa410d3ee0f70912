// The record search of the contractors and goods windows: a text sought in
// every field of a table's records.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace tessavo::xbase {
class Tabela;
}

class TSzukajFrm : public QDialog {
    Q_OBJECT
public:
    TSzukajFrm(tessavo::xbase::Tabela& tabela, bool zBiezacym, QWidget* rodzic = nullptr);

    QLineEdit* edtSzukaj;
    QPushButton* bbtnSzukaj;
    QPushButton* bbtnPrzerwij;
    QPushButton* bbtnAnuluj;

    // True once a record matched; the table then stands on it.
    bool znaleziono() const { return znaleziono_; }

    void bbtnSzukajClick();
    void bbtnPrzerwijClick() { przerwij_ = true; }

protected:
    void reject() override;

private:
    tessavo::xbase::Tabela& tabela_;
    bool zBiezacym_;
    bool trwa_ = false;
    bool przerwij_ = false;
    bool znaleziono_ = false;
};

// Looks for `szukany` (case-insensitive) in the text of all fields of the
// records after the current one; with `zBiezacym` the current record is
// examined first (the caller has just moved to the first record). Found: the
// table stays on that record and the result is true. Not found or stopped:
// the table is back on the record it started at. The text typed in the
// dialog goes back into `szukany` on every way out.
bool SzukajWTabeli(tessavo::xbase::Tabela& tabela, QString& szukany, bool zBiezacym = false,
                   QWidget* rodzic = nullptr);

// The dictionaries' answer to "Czy ustawić się na początku ?": Yes moves the
// table to its first record and the next SzukajWSlowniku over it examines
// that record too; No lets the search start after the current record.
void ZacznijSzukanie(tessavo::xbase::Tabela& tabela, bool odPoczatku);

// The dictionaries' "Szukaj" behind the context (SzukajKontrahenta): the
// shared SzukanyTekst, from the record after the current one, or from the
// first record itself when ZacznijSzukanie moved there.
bool SzukajWSlowniku(tessavo::xbase::Tabela& tabela, QWidget* rodzic = nullptr);
