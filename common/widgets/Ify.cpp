/*
 * Asks a question in a modal dialog with one to five answer buttons and returns the number of the
 * one pressed. WybierzOdpowiedz sets the title and question, has UstawOdpowiedzi label and show
 * the rows needed, then runs the dialog. A click stores its number in Wynik and accepts. The width
 * is fixed, so Dopasuj works out the height again whenever the answers are set or the window is
 * shown.
 */
#include "Ify.h"

#include "Komunikaty.h"
#include "OknaKomunikatow.h"
#include "Pomocnicze.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A colour stored the old way: 0x00BBGGRR.
QColor KolorBGR(int bgr)
{
    // The lowest byte is red, the reverse of the usual 0xRRGGBB.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// 8454143 is 0x80FFFF, which KolorBGR turns into red 255, green 255, blue 128: a pale yellow.
constexpr int kKolorOpisu = 8454143;
constexpr int kSzerokosc = 440;

}  // namespace

TfrmIfy::TfrmIfy(QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    setObjectName(QStringLiteral("frmIfy"));
    setModal(true);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 8);
    uklad->setSpacing(0);

    auto* opis = new QFrame(this);
    opis->setObjectName(QStringLiteral("pnlOpis"));
    opis->setFrameShape(QFrame::StyledPanel);
    opis->setAutoFillBackground(true);
    QPalette paleta = opis->palette();
    paleta.setColor(QPalette::Window, KolorBGR(kKolorOpisu));
    paleta.setColor(QPalette::WindowText, Qt::black);
    opis->setPalette(paleta);
    auto* ukladOpisu = new QVBoxLayout(opis);
    ukladOpisu->setContentsMargins(12, 14, 12, 14);
    Label1 = new QLabel(opis);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    // Keeps a question containing "<" or "&" from being rendered as rich text.
    Label1->setTextFormat(Qt::PlainText);
    ukladOpisu->addWidget(Label1);
    uklad->addWidget(opis);
    uklad->addSpacing(4);

    // Addresses of the members, so that the loop can fill them in; a row's index here must match
    // its button's.
    QWidget** wiersze[] = {&pnl1, &pnl2, &pnl3, &pnl4, &pnl5};
    QPushButton** przyciski[] = {&Button1, &Button2, &Button3, &Button4, &Button5};
    for (int i = 0; i < 5; ++i) {
        auto* wiersz = new QWidget(this);
        wiersz->setObjectName(QStringLiteral("pnl%1").arg(i + 1));
        auto* ukladWiersza = new QHBoxLayout(wiersz);
        ukladWiersza->setContentsMargins(12, 4, 12, 4);
        auto* przycisk = new QPushButton(wiersz);
        przycisk->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        przycisk->setMinimumHeight(30);
        ukladWiersza->addWidget(przycisk);
        uklad->addWidget(wiersz);
        wiersz->hide();
        // The lambda needs its own copy, since `i` changes and is gone by the time of a click.
        const int numer = i + 1;
        connect(przycisk, &QPushButton::clicked, this, [this, numer] {
            Wynik = numer;
            accept();
        });
        *wiersze[i] = wiersz;
        *przyciski[i] = przycisk;
    }
    setFixedWidth(kSzerokosc);
}

void TfrmIfy::UstawOdpowiedzi(const QString& odpowiedzi)
{
    QWidget* wiersze[] = {pnl1, pnl2, pnl3, pnl4, pnl5};
    QPushButton* przyciski[] = {Button1, Button2, Button3, Button4, Button5};
    // Answers are separated by "#": "Tak#Nie" has one separator and gives two buttons. An empty
    // text still gives one button, without a label.
    const int ile = 1 + int(odpowiedzi.count(QLatin1Char('#')));
    QString reszta = odpowiedzi;
    for (int i = 0; i < 5; ++i) {
        wiersze[i]->setVisible(i < ile);
        if (i >= ile) continue;
        // The fifth button takes whatever is left in `reszta`, with no further cutting.
        przyciski[i]->setText(i < 4 ? WytnijElement(reszta, QLatin1Char('#')) : reszta);
    }
    Dopasuj();
}

void TfrmIfy::showEvent(QShowEvent* e)
{
    // Label1 can be changed after UstawOdpowiedzi, so the height is fitted again before the window
    // appears.
    Dopasuj();
    QDialog::showEvent(e);
}

void TfrmIfy::Dopasuj()
{
    // Height follows the wrapped question and the visible rows; the layouts
    // keep heights computed for the previous text until told otherwise.
    Label1->parentWidget()->layout()->invalidate();
    Label1->parentWidget()->updateGeometry();
    layout()->invalidate();
    // The wrapped label makes the height depend on the width; -1 leads to the plain size hint when
    // the layout has no such dependence.
    int wysokosc = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(kSzerokosc) : -1;
    if (wysokosc <= 0) wysokosc = layout()->totalSizeHint().height();
    setFixedHeight(wysokosc);
}

int WybierzOdpowiedz(const QString& pytanie, const QString& tytul, const QString& odpowiedzi)
{
    TfrmIfy okno(WlascicielOkna());
    okno.setWindowTitle(tytul);
    okno.Label1->setText(pytanie);
    okno.UstawOdpowiedzi(odpowiedzi);
    // Closing the dialog without a choice gives 0, which no button can, as they count from 1.
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) == QDialog::Accepted) return okno.Wynik;
    return 0;
}
