/*
 * Asks for a promotion fund's name and deduction percentage in a modal dialog. WybierzFundusz
 * loads the caller's values, and changes them only when bbtnOKClick has accepted the percentage.
 */
#include "Fundusze.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "OknaBoczne.h"
#include "PoleLiczbowe.h"
#include "PomocniczeOkien.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFundusze::TfrmFundusze(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmFundusze"));
    setWindowTitle(QStringLiteral(" Fundusze promocji - odliczenia"));
    resize(460, 140);
    auto* uklad = new QVBoxLayout(this);
    auto* pola = new QFormLayout;

    cbNazwaFunduszu = new QComboBox(this);
    cbNazwaFunduszu->setObjectName(QStringLiteral("cbNazwaFunduszu"));
    cbNazwaFunduszu->setEditable(true);
    // Enter in an editable combo box would otherwise add the typed name to the list.
    cbNazwaFunduszu->setInsertPolicy(QComboBox::NoInsert);
    // No file gives no entries, and blank lines are skipped; the other lines are added untrimmed.
    if (const auto linie = CzytajPlikListy(QDir(KatalogProgramu).filePath(QStringLiteral("fundusze.txt"))))
        for (const QString& l : *linie)
            if (!l.trimmed().isEmpty()) cbNazwaFunduszu->addItem(l);
    pola->addRow(QStringLiteral("Nazwa funduszu:"), cbNazwaFunduszu);

    rxceProcent = new PoleLiczbowe(PoleLiczbowe::Rodzaj::Kwota, this);
    rxceProcent->setObjectName(QStringLiteral("rxceProcent"));
    rxceProcent->ustawFormat(4, false, false);
    rxceProcent->ustawZakres(0, 100);
    rxceProcent->zaokraglajWpisane();
    pola->addRow(QStringLiteral("Odliczenie %"), rxceProcent);
    uklad->addLayout(pola);
    uklad->addStretch(1);

    uklad->addLayout(PrzyciskiOkAnuluj(this, QStringLiteral("OK"), bbtnOK, bbtnAnuluj));
    connect(bbtnOK, &QPushButton::clicked, this, &TfrmFundusze::bbtnOKClick);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFundusze::bbtnOKClick()
{
    // The amount is read only if poprawne() holds, because || stops at the first true operand. On
    // refusal the dialog stays open with the focus on the percentage.
    if (!rxceProcent->poprawne() || !PoprawnyProcentFunduszu(rxceProcent->kwota().toDouble())) {
        PokazBlad(QStringLiteral("Odliczenie musi być liczbą od 0 do 100 %."));
        rxceProcent->setFocus();
        return;
    }
    accept();
}

bool WybierzFundusz(QString& nazwa, tessavo::Money& procent)
{
    TfrmFundusze f;
    // In an editable combo box this sets the text even when the name is not in the list, so a fund
    // typed earlier is shown again.
    f.cbNazwaFunduszu->setCurrentText(nazwa);
    f.rxceProcent->ustawKwote(procent);
    if (SerwisKomunikatowProgramu().WykonajOkno(f) != QDialog::Accepted) return false;
    // currentText is what stands in the box, whether picked or typed; unlike the percentage, it is
    // not checked and may be empty.
    nazwa = f.cbNazwaFunduszu->currentText();
    procent = f.rxceProcent->kwota();
    return true;
}
