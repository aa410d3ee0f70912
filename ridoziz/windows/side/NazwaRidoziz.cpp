/*
 * Asks for a document's name and a room number and passes both back through the caller's
 * references. NazwaDoPoczekalni fills the fields, runs the dialog and copies the fields back after
 * OK; the dialog itself limits the number's range and does not check the name.
 */
#include "NazwaRidoziz.h"

#include "Komunikaty.h"
#include "Poczekalnia.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmNazwaRidoziz::TfrmNazwaRidoziz(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmNazwaRidoziz"));
    setWindowTitle(QStringLiteral(" Czy dodać dokument do poczekalni ?"));
    auto* uklad = new QVBoxLayout(this);
    auto* pola = new QFormLayout;
    edtNazwa = new QLineEdit(this);
    edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
    edtNazwa->setMinimumWidth(360);
    pola->addRow(QStringLiteral("Nazwa (opis) pliku  dokumentu"), edtNazwa);
    rxseNumer = new QSpinBox(this);
    rxseNumer->setObjectName(QStringLiteral("rxseNumer"));
    // The spin box holds the number within these bounds, also when it is set from code: a numer of
    // 0 shows as 1 and comes back as 1 after OK.
    rxseNumer->setRange(1, tessavo::LiczbaPoczekalni);
    pola->addRow(QStringLiteral("Numer poczekalni"), rxseNumer);
    uklad->addLayout(pola);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName(QStringLiteral("bbtnAnuluj"));
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    uklad->addLayout(przyciski);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

bool NazwaDoPoczekalni(QString& nazwa, int& numer)
{
    TfrmNazwaRidoziz okno;
    okno.edtNazwa->setText(nazwa);
    okno.rxseNumer->setValue(numer);
    // Both references stay untouched unless the dialog is accepted, so the caller's name and
    // number survive a cancel.
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return false;
    nazwa = okno.edtNazwa->text();
    numer = okno.rxseNumer->value();
    return true;
}
