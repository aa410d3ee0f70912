/*
 * Asks for the printer emulation and letter coding before a text print and turns the radio buttons
 * into one-letter codes. UstawWydrukTekstowy fills the dialog from the caller's values and writes
 * them back after OK, or skips the dialog when the flag is on. UstawWydrukTekstowyZadania runs it
 * on a job's settings, copies the result into the global settings and then saves them, in that
 * order.
 */
#include "Ustaw.h"

#include "Haslo.h"

#include "Komunikaty.h"
#include "PomocniczeOkien.h"
#include "Ustawienia.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The parent decides which buttons exclude each other: Qt keeps one checked among radio buttons of
// the same parent, so each group box holds an independent choice.
QRadioButton* Przycisk(QWidget* rodzic, QLayout* uklad, const QString& tekst, const char* nazwa)
{
    auto* p = new QRadioButton(tekst, rodzic);
    p->setObjectName(QString::fromLatin1(nazwa));
    uklad->addWidget(p);
    return p;
}

}  // namespace

TFrmUstaw::TFrmUstaw(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("FrmUstaw"));
    setWindowTitle(QStringLiteral("Wydruk tekstowy"));
    resize(520, 300);
    auto* uklad = new QVBoxLayout(this);

    auto* opis = new QLabel(QStringLiteral(
        "Wydruk tekstowy przeznaczony jest dla drukarek igłowych.\n"
        "Wybrana emulacja drukarki oraz sposób kodowania polskich liter\n"
        "muszą odpowiadać ustawieniom drukarki."), this);
    opis->setObjectName(QStringLiteral("lblOpis"));
    uklad->addWidget(opis);

    auto* grupy = new QHBoxLayout;
    auto* gbDrukarka = new QGroupBox(QStringLiteral("Emulacja drukarki"), this);
    gbDrukarka->setObjectName(QStringLiteral("gbDrukarka"));
    auto* uDrukarka = new QVBoxLayout(gbDrukarka);
    rbEpson = Przycisk(gbDrukarka, uDrukarka, QStringLiteral("EPSON FX"), "rbEpson");
    rbIbm = Przycisk(gbDrukarka, uDrukarka, QStringLiteral("IBM Proprinter"), "rbIbm");
    rbEpson->setChecked(true);
    grupy->addWidget(gbDrukarka);

    auto* gbZnaki = new QGroupBox(QStringLiteral("Polskie litery"), this);
    gbZnaki->setObjectName(QStringLiteral("gbZnaki"));
    auto* uZnaki = new QVBoxLayout(gbZnaki);
    rbLatin2 = Przycisk(gbZnaki, uZnaki, QStringLiteral("Latin II"), "rbLatin2");
    rbMazowia = Przycisk(gbZnaki, uZnaki, QStringLiteral("Mazowia"), "rbMazowia");
    rbGenerowane = Przycisk(gbZnaki, uZnaki, QStringLiteral("Generowane"), "rbGenerowane");
    // This default stays when the caller's coding is none of L, M and G.
    rbMazowia->setChecked(true);
    grupy->addWidget(gbZnaki);
    uklad->addLayout(grupy);

    cbNiePokazuj = new QCheckBox(QStringLiteral("Nie pokazuj więcej tego okna (po poprawnym ustawieniu !)"), this);
    cbNiePokazuj->setObjectName(QStringLiteral("cbNiePokazuj"));
    uklad->addWidget(cbNiePokazuj);

    uklad->addLayout(PrzyciskiOkAnuluj(this, QStringLiteral("OK"), bbtnOK, bbtnAnuluj));
    // clicks only: setting the box from the code asks nothing
    connect(cbNiePokazuj, &QCheckBox::clicked, this, &TFrmUstaw::cbNiePokazujClick);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmUstaw::cbNiePokazujClick(bool zaznaczone)
{
    if (!zaznaczone) return;
    // A confirmed tick keeps this dialog from being shown in future, so any answer but yes takes
    // it back. setChecked emits no clicked signal, so the handler does not run again.
    if (ZapytajDomyslnieNie(QStringLiteral("Wyłączenie pojawiania się w przyszłości\r\n"
                                           "okna z ustawieniami dla drukarki igłowej.\r\n"
                                           "Czy jesteś pewien, że parametry drukarki\r\n"
                                           "ustawione są popranie ?"),
                            QStringLiteral("UWAGA !"))
        != WynikTak)
        cbNiePokazuj->setChecked(false);
}

bool UstawWydrukTekstowy(QString& drukarka, QString& polskieZnaki, bool& niePokazuj)
{
    if (niePokazuj) return true;
    TFrmUstaw f;
    (drukarka.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0 ? f.rbEpson : f.rbIbm)->setChecked(true);
    if (polskieZnaki == QLatin1String("L"))
        f.rbLatin2->setChecked(true);
    else if (polskieZnaki == QLatin1String("M"))
        f.rbMazowia->setChecked(true);
    else if (polskieZnaki == QLatin1String("G"))
        f.rbGenerowane->setChecked(true);
    f.cbNiePokazuj->setChecked(false);
    if (SerwisKomunikatowProgramu().WykonajOkno(f) != QDialog::Accepted) return false;
    // Nothing is written before this point, so cancelling leaves all three arguments as they came.
    drukarka = f.rbEpson->isChecked() ? QStringLiteral("E") : QStringLiteral("I");
    polskieZnaki = f.rbLatin2->isChecked() ? QStringLiteral("L")
                   : f.rbMazowia->isChecked() ? QStringLiteral("M")
                                              : QStringLiteral("G");
    niePokazuj = f.cbNiePokazuj->isChecked();
    return true;
}

bool UstawWydrukTekstowyZadania(TUstawienia& ustawieniaZadania)
{
    TUstawieniaLokalne& zadanie = ustawieniaZadania.Lokalne;
    // True also comes back without the dialog when the job's flag is on; the job's values are then
    // copied and saved just the same.
    if (!UstawWydrukTekstowy(zadanie.Drukarka, zadanie.PolskieZnaki, zadanie.NiePokazuj)) return false;
    Ustawienia.Lokalne.Drukarka = zadanie.Drukarka;
    Ustawienia.Lokalne.PolskieZnaki = zadanie.PolskieZnaki;
    Ustawienia.Lokalne.NiePokazuj = zadanie.NiePokazuj;
    // what the user confirmed survives a program killed later
    ZapiszPotwierdzoneUstawienia(false);
    return true;
}
