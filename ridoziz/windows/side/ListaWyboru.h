// The pick list: one line of a list file chosen, its value (the text before
// the first ":") handed back.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

class TfrmListaWyboru : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListaWyboru(const QStringList& linie, QWidget* rodzic = nullptr);

    QListWidget* lbLista;
    QPushButton* bbtnWybierz;
    QPushButton* bbtnSzukaj;
    QPushButton* bbtnZamknij;

    // The value chosen by "Wybierz"; empty until then.
    const QString& wartosc() const { return wartosc_; }

    void bbtnWybierzClick();
    void bbtnSzukajClick();

private:
    QString wartosc_;
    // kept while the dialog is open
    QString fraza_;
};

// Shows the lines of `plik` under `tytul` in a window of the given size; the
// value of the chosen line, empty when closed. A missing file is told
// ("Brak pliku " and its path) and gives an empty value.
QString WybierzZListy(const QString& tytul, const QString& plik, int szerokosc, int wysokosc);
