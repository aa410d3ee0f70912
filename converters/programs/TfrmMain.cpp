/*
 * A dialog that runs one job when first shown and then displays its outcome. The constructor
 * builds the widgets with the result and reasons hidden; showEvent queues UtworzPlikJPK, which
 * runs the job, fills them in and emits zakonczone. Two flags keep a second show or call from
 * repeating the job. The window does not respond while the job is running.
 */
#include "TfrmMain.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavo::konwertery {

namespace {
// The most height, in pixels, that the reasons add to the window.
constexpr int MaksWysokoscPowodow = 360;
}  // namespace

// The job is held by reference and has to outlive the dialog.
TfrmMain::TfrmMain(Zadanie& zadanie, std::filesystem::path katalogDanych, QWidget* rodzic)
    : QDialog(rodzic, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      zadanie_(zadanie), katalogDanych_(std::move(katalogDanych))
{
    setObjectName("frmMain");
    setWindowTitle(QStringLiteral("Generowanie pliku "));

    // The text is provisional: UtworzPlikJPK replaces it before the label becomes visible.
    Label1 = new QLabel(QString::fromUtf8(zadanie_.liniaSukcesu()), this);
    Label1->setObjectName("Label1");
    QFont f(QStringLiteral("Verdana"));
    f.setBold(true);
    Label1->setFont(f);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setVisible(false);

    // Made without a parent, because setWidget below gives it to the scroll area, which then owns
    // it.
    lblPowody = new QLabel;
    lblPowody->setObjectName("lblPowody");
    lblPowody->setWordWrap(true);
    lblPowody->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPowody->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // a long list of reasons scrolls, so the window and its OK stay on the screen
    obszarPowodow = new QScrollArea(this);
    obszarPowodow->setObjectName("obszarPowodow");
    obszarPowodow->setFrameShape(QFrame::NoFrame);
    obszarPowodow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label follows the width of the area and wraps there, so with the horizontal bar off no
    // text is out of reach sideways.
    obszarPowodow->setWidgetResizable(true);
    obszarPowodow->setWidget(lblPowody);
    obszarPowodow->setVisible(false);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmMain::BitBtn1Click);

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(Label1, 1);
    uklad->addWidget(obszarPowodow);
    uklad->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    setFixedSize(334, zadanie_.wysokoscOkna());
}

void TfrmMain::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog hidden and shown again gets this event again; only the first one places the window
    // and starts the job.
    if (pokazane_) return;
    pokazane_ = true;
    if (const QScreen* ekran = screen()) move(ekran->availableGeometry().center() - rect().center());
    setWindowTitle(QString::fromStdString(zadanie_.tytul()));
    // the window is painted first, then the job runs on the GUI thread
    QTimer::singleShot(0, this, &TfrmMain::UtworzPlikJPK);
}

void TfrmMain::UtworzPlikJPK()
{
    if (wykonane_) return;
    // The result is stored in the dialog before zakonczone goes out, since the listener reads it
    // from there.
    wynik_ = zadanie_.Wykonaj(katalogDanych_);
    wykonane_ = true;
    Label1->setText(QString::fromStdString(wynik_.linia));
    Label1->setVisible(true);
    // Reasons can also be warnings of a file that was written, so having some does not mean
    // failure.
    if (!wynik_.powody.empty()) {
        QStringList powody;
        for (const auto& p : wynik_.powody) powody << QString::fromStdString(p);
        lblPowody->setText(powody.join('\n'));
        obszarPowodow->setVisible(true);
        // room for the reasons below the result line, up to a height that
        // leaves the window on a small screen; beyond it they scroll
        const int wysokosc = std::min(lblPowody->heightForWidth(480), MaksWysokoscPowodow);
        // With a base height of 149, reasons 100 high give 520 x 249, and reasons 900 high are
        // held to 360 and give 520 x 509. The window is centred again because its size changed.
        setFixedSize(520, zadanie_.wysokoscOkna() + wysokosc);
        if (const QScreen* ekran = screen()) move(ekran->availableGeometry().center() - rect().center());
    }
    // Comes last, as a listener may close the dialog at once.
    emit zakonczone();
}

void TfrmMain::BitBtn1Click()
{
    accept();
}

}  // namespace tessavo::konwertery
