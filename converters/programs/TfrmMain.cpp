#include "TfrmMain.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace tessavo::konwertery {

TfrmMain::TfrmMain(Zadanie& zadanie, std::filesystem::path katalogDanych, QWidget* rodzic)
    : QDialog(rodzic, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      zadanie_(zadanie), katalogDanych_(std::move(katalogDanych))
{
    setObjectName("frmMain");
    setWindowTitle(QStringLiteral("Generowanie pliku "));

    Label1 = new QLabel(QString::fromUtf8(zadanie_.liniaSukcesu()), this);
    Label1->setObjectName("Label1");
    QFont f(QStringLiteral("Verdana"));
    f.setBold(true);
    Label1->setFont(f);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setVisible(false);

    lblPowody = new QLabel(this);
    lblPowody->setObjectName("lblPowody");
    lblPowody->setWordWrap(true);
    lblPowody->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblPowody->setVisible(false);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmMain::BitBtn1Click);

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(Label1, 1);
    uklad->addWidget(lblPowody);
    uklad->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    setFixedSize(334, zadanie_.wysokoscOkna());
}

void TfrmMain::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (pokazane_) return;
    pokazane_ = true;
    if (const QScreen* ekran = screen()) move(ekran->availableGeometry().center() - rect().center());
    setWindowTitle(windowTitle() + QString::fromStdString(" " + std::string(zadanie_.formularz().kodSystemowy) + " "
                                                          + std::string(zadanie_.formularz().literaTytulu)));
    // the window is painted first, then the job runs on the GUI thread
    QTimer::singleShot(0, this, &TfrmMain::UtworzPlikJPK);
}

void TfrmMain::UtworzPlikJPK()
{
    if (wykonane_) return;
    wynik_ = zadanie_.Wykonaj(katalogDanych_);
    wykonane_ = true;
    Label1->setText(QString::fromStdString(wynik_.linia));
    Label1->setVisible(true);
    if (!wynik_.powody.empty()) {
        QStringList powody;
        for (const auto& p : wynik_.powody) powody << QString::fromStdString(p);
        lblPowody->setText(powody.join('\n'));
        lblPowody->setVisible(true);
        // room for the reasons below the result line
        setFixedSize(520, zadanie_.wysokoscOkna() + lblPowody->heightForWidth(480));
    }
    emit zakonczone();
}

void TfrmMain::BitBtn1Click()
{
    accept();
}

}  // namespace tessavo::konwertery
