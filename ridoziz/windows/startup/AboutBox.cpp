/*
 * Builds the "O programie" window in code and fills it with version, maker and distributor texts.
 * The constructor creates the labels with the maker's data, then FormCreate puts the distributor's
 * lines over them where there are any. Labels have no click signal, so an event filter turns mouse
 * events on them into calls of the handlers. Web pages and the news document are opened through
 * the shell service, and the window itself is run by the message service.
 */
#include "AboutBox.h"

#include "Globalne.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Powloka.h"
#include "Wersja.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* wlasciciel) : QDialog(wlasciciel)
{
    setObjectName("AboutBox");
    setWindowTitle(QStringLiteral("O programie"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setAutoFillBackground(true);
    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(64, 64));
    ProgramIcon->setAlignment(Qt::AlignTop);

    // Each label gets an object name and Panel1 as its parent, which frees it; word wrap lets long
    // texts grow downwards instead of widening the window.
    auto etykieta = [this](const char* nazwa) {
        auto* l = new QLabel(Panel1);
        l->setObjectName(nazwa);
        l->setWordWrap(true);
        return l;
    };
    ProductName = etykieta("ProductName");
    QFont f(QStringLiteral("Times New Roman"), 25);
    f.setBold(true);
    ProductName->setFont(f);
    Version = etykieta("Version");
    Firma = etykieta("Firma");
    Firma->setText(NazwaProducenta);
    Prawa = etykieta("Prawa");
    Prawa->setText(QStringLiteral("Wszelkie prawa zastrzeżone. Program chroniony prawem autorskim."));
    Label1 = etykieta("Label1");
    Label2 = etykieta("Label2");
    // Only the starting text: FormCreate replaces it with the second distributor line when that is
    // not empty.
    Label2->setText(EmailProducenta);
    Label4 = etykieta("Label4");
    Label4->setText(QStringLiteral("Zapraszamy na naszą stronę"));
    Label3 = etykieta("Label3");
    // Plain text styled to look like a link. The click is caught in eventFilter, not by the
    // label's own link handling.
    Label3->setText(StronaProducenta);
    Label3->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    Label3->setCursor(Qt::PointingHandCursor);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    bbtnZamowienie = new QPushButton(QStringLiteral("Kontakt z Velmora"), this);
    bbtnZamowienie->setObjectName("bbtnZamowienie");
    BitBtn1 = new QPushButton(QStringLiteral("Co nowego !"), this);
    BitBtn1->setObjectName("BitBtn1");

    auto* teksty = new QVBoxLayout;
    // Label4 comes before Label3 so that the invitation stands right above the web address.
    for (QLabel* l : {ProductName, Version, Firma, Prawa, Label1, Label2, Label4, Label3}) teksty->addWidget(l);
    auto* panel = new QHBoxLayout(Panel1);
    panel->addWidget(ProgramIcon);
    panel->addLayout(teksty, 1);
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(bbtnZamowienie);
    przyciski->addWidget(BitBtn1);
    przyciski->addStretch();
    przyciski->addWidget(OKButton);
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(Panel1);
    uklad->addLayout(przyciski);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnZamowienie, &QPushButton::clicked, this, &TAboutBox::bbtnZamowienieClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox::BitBtn1Click);
    // Only these four labels report to eventFilter; a new clickable label must be added here as
    // well.
    for (QLabel* l : {ProductName, Version, Firma, Label3}) l->installEventFilter(this);

    // Needs all the labels to exist, as it writes to them directly.
    FormCreate();
    setMinimumWidth(460);
}

void TAboutBox::FormCreate()
{
    ProductName->setText(QStringLiteral("Tessavo"));
    Version->setText(WersjaProgramu() + QStringLiteral(" rev.") + Rewizja());
    if (!Dystrybutor1.isEmpty()) Label1->setText(QStringLiteral("Dystrybucja: ") + Dystrybutor1);
    if (!Dystrybutor2.isEmpty()) Label2->setText(Dystrybutor2);
    // Without a distributor Label1 has no text, and hiding it keeps an empty row out of the
    // layout.
    Label1->setVisible(!Label1->text().isEmpty());
}

bool TAboutBox::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    // A double click on the product, version or maker shows the full version. Label3 is left out
    // because it answers to a button release below.
    if (zdarzenie->type() == QEvent::MouseButtonDblClick && obiekt != Label3) {
        FirmaDblClick();
        return true;
    }
    if (zdarzenie->type() == QEvent::MouseButtonRelease && obiekt == Label3) {
        Label3Click();
        return true;
    }
    // Events not handled above go on to the base class, so the labels still paint and resize as
    // usual.
    return QDialog::eventFilter(obiekt, zdarzenie);
}

void TAboutBox::FirmaDblClick()
{
    PokazInformacje(QStringLiteral("Wersja: ") + WersjaPelna(), TytulInformacji, FlagiInformacji);
}

void TAboutBox::bbtnZamowienieClick() { SerwisPowloki().Otworz(StronaKontaktowa); }

void TAboutBox::Label3Click() { SerwisPowloki().Otworz(StronaProducenta); }

void TAboutBox::BitBtn1Click()
{
    // KatalogProgramu ends with '/', as InicjalizujZmienne ensures, so the file name is appended
    // without a separator.
    const QString plik = KatalogProgramu + QStringLiteral("Aktualizacje.pdf");
    if (!SerwisPowloki().Otworz(plik))
        PokazBlad(QStringLiteral("Nie można otworzyć pliku ") + plik);
}

void PokazOProgramie(QWidget* wlasciciel)
{
    TAboutBox okno(wlasciciel);
    SerwisKomunikatowProgramu().WykonajOkno(okno);
}
