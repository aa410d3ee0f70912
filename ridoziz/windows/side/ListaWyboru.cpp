/*
 * Shows the lines of a list file in a dialog and hands back the value cut from the line the user
 * picks. WybierzZListy reads the file, runs the dialog and returns what bbtnWybierzClick stored
 * before accepting. Searching just moves the selection within the same list, so a found row still
 * has to be picked.
 */
#include "ListaWyboru.h"

#include "Komunikaty.h"
#include "OknaBoczne.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmListaWyboru::TfrmListaWyboru(const QStringList& linie, QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmListaWyboru"));
    auto* uklad = new QVBoxLayout(this);

    lbLista = new QListWidget(this);
    lbLista->setObjectName(QStringLiteral("lbLista"));
    lbLista->addItems(linie);
    uklad->addWidget(lbLista, 1);

    auto* przyciski = new QHBoxLayout;
    bbtnWybierz = new QPushButton(QStringLiteral("Wybierz"), this);
    bbtnWybierz->setObjectName(QStringLiteral("bbtnWybierz"));
    // Enter picks the row; the other two buttons give up auto-default so that focus on them does
    // not take the default role over.
    bbtnWybierz->setDefault(true);
    bbtnSzukaj = new QPushButton(QStringLiteral("Szukaj"), this);
    bbtnSzukaj->setObjectName(QStringLiteral("bbtnSzukaj"));
    bbtnSzukaj->setAutoDefault(false);
    bbtnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    bbtnZamknij->setObjectName(QStringLiteral("bbtnZamknij"));
    bbtnZamknij->setAutoDefault(false);
    przyciski->addWidget(bbtnWybierz);
    przyciski->addWidget(bbtnSzukaj);
    przyciski->addStretch(1);
    przyciski->addWidget(bbtnZamknij);
    uklad->addLayout(przyciski);

    connect(bbtnWybierz, &QPushButton::clicked, this, &TfrmListaWyboru::bbtnWybierzClick);
    connect(lbLista, &QListWidget::itemDoubleClicked, this, &TfrmListaWyboru::bbtnWybierzClick);
    connect(bbtnSzukaj, &QPushButton::clicked, this, &TfrmListaWyboru::bbtnSzukajClick);
    connect(bbtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmListaWyboru::bbtnWybierzClick()
{
    const QListWidgetItem* p = lbLista->currentItem();
    // Ctrl+click can clear the selection while the row stays current, so both states are tested
    // before the text is used.
    if (!p || !p->isSelected()) {
        PokazBlad(QStringLiteral("Nie został zaznaczony żaden wiersz do wyboru."));
        return;
    }
    wartosc_ = WartoscPozycjiListy(p->text());
    accept();
}

void TfrmListaWyboru::bbtnSzukajClick()
{
    QInputDialog pytanie(this);
    pytanie.setObjectName(QStringLiteral("dlgSzukajPozycje"));
    pytanie.setWindowTitle(QStringLiteral("Szukaj pozycję"));
    pytanie.setLabelText(QStringLiteral("Wpisz szukaną frazę"));
    pytanie.setTextValue(fraza_);
    // Cancelling leaves fraza_ and the selection as they were.
    if (SerwisKomunikatowProgramu().WykonajOkno(pytanie) != QDialog::Accepted) return;
    fraza_ = pytanie.textValue();

    QStringList linie;
    for (int i = 0; i < lbLista->count(); ++i) linie << lbLista->item(i)->text();
    const QListWidgetItem* biezaca = lbLista->currentItem();
    // A row that is current but not selected does not count as a starting point and is passed as
    // -1.
    const int zaznaczony = biezaca && biezaca->isSelected() ? lbLista->currentRow() : -1;
    const int i = SzukajWLiscie(linie, zaznaczony, fraza_);
    if (i < 0) return;
    // The found row must end up both current and selected, or bbtnWybierzClick would refuse it.
    lbLista->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
    lbLista->scrollToItem(lbLista->item(i));
}

QString WybierzZListy(const QString& tytul, const QString& plik, int szerokosc, int wysokosc)
{
    const auto linie = CzytajPlikListy(plik);
    // Only a failed read stops here; a list without lines still opens the dialog.
    if (!linie) {
        PokazBlad(QStringLiteral("Brak pliku ") + plik);
        return {};
    }
    TfrmListaWyboru f(*linie);
    f.setWindowTitle(tytul);
    f.resize(szerokosc, wysokosc);
    if (SerwisKomunikatowProgramu().WykonajOkno(f) != QDialog::Accepted) return {};
    return f.wartosc();
}
