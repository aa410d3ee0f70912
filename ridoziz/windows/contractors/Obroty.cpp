/*
 * Builds a small modal question around one contractor name and one year field. The constructor
 * makes the widgets and ties the two buttons to accept and reject; WybierzRokObrotow runs the
 * dialog through the message service and reads the year field after it closes, while the local
 * window still exists.
 */
#include "Obroty.h"

#include "Komunikaty.h"

#include <QDate>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmObroty::TfrmObroty(const QString& nazwa, QWidget* wlasciciel) : QDialog(wlasciciel)
{
    setObjectName("frmObroty");
    setWindowTitle(QStringLiteral("Zestawienie obrotów"));

    auto etykieta = [this](const char* nazwaObiektu, const QString& tekst) {
        auto* l = new QLabel(tekst, this);
        l->setObjectName(nazwaObiektu);
        return l;
    };
    Label1 = etykieta("Label1", QStringLiteral("Czy wykonać zestawienie obrotów z"));
    lblNazwa = etykieta("lblNazwa", nazwa);
    QFont f = lblNazwa->font();
    f.setBold(true);
    lblNazwa->setFont(f);
    // Without this QLabel guesses the format, and a name such as "<b>ABC</b>" would be drawn as
    // markup instead of as typed.
    lblNazwa->setTextFormat(Qt::PlainText);
    Label2 = etykieta("Label2", QStringLiteral("w roku: "));
    rxseRok = new QSpinBox(this);
    rxseRok->setObjectName("rxseRok");
    // The range has to come before the value: a new spin box allows 0 to 99, so 2025 set first
    // would be cut to 99 and then raised to 2000.
    rxseRok->setRange(2000, 2099);
    rxseRok->setValue(QDate::currentDate().year());
    Label4 = etykieta("Label4", QStringLiteral("?"));
    Label3 = etykieta("Label3", QStringLiteral("Uwaga: identyfikacja kontrahenta wg numeru NIP."));
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName("bbtnOK");
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName("bbtnAnuluj");

    auto* rok = new QHBoxLayout;
    rok->addWidget(Label2);
    rok->addWidget(rxseRok);
    rok->addWidget(Label4);
    rok->addStretch();
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(Label1);
    uklad->addWidget(lblNazwa);
    uklad->addLayout(rok);
    uklad->addWidget(Label3);
    uklad->addLayout(przyciski);

    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

QString WybierzRokObrotow(const QString& nazwa, QWidget* wlasciciel)
{
    TfrmObroty okno(nazwa, wlasciciel);
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return {};
    return QString::number(okno.rxseRok->value());
}
