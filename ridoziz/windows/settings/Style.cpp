/*
 * Lists the styles on offer, builds a style object with its palette, and runs the two dialogs that
 * choose and preview one. WybierzStyl opens the chooser on NazwaStylu and returns the confirmed
 * name; it applies nothing itself. The preview button leads to PokazPodgladStylu, which gets the
 * style from UtworzStyl and puts it on a sample window alone. Names connect the parts: what
 * NazwyStylow lists is what UtworzStyl accepts, with an exact match for "Iceberg Classico" and
 * letter case ignored for Qt's styles.
 */
#include "Style.h"

#include "OknaKomunikatow.h"
#include "PomocniczeOkien.h"

#include "Globalne.h"
#include "Komunikaty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace {

// The style of the old native look: the chooser offers no preview for it.
const QString kStylWindows = QStringLiteral("Windows");
constexpr int kWysokoscListy = 201;
// 40 pixels more than the usual list height, used when the preview button is hidden.
constexpr int kWysokoscListyBezPodgladu = 241;

QPalette PaletaIceberg(const QStyle& s)
{
    // Starts from the style's own palette and replaces four roles. setColor without a colour group
    // changes the active, inactive and disabled states together.
    QPalette p = s.standardPalette();
    p.setColor(QPalette::Window, QColor(0xE8, 0xF0, 0xF8));
    p.setColor(QPalette::Button, QColor(0xDC, 0xE8, 0xF4));
    p.setColor(QPalette::Highlight, QColor(0x2F, 0x6E, 0xB5));
    p.setColor(QPalette::AlternateBase, QColor(0xF2, 0xF7, 0xFC));
    return p;
}

}  // namespace

QStringList NazwyStylow()
{
    QStringList nazwy{StylIcebergClassico};
    // Qt's keys depend on the platform and its plugins, so they are asked for at run time. Keys
    // "Windows" and "Fusion" give a list of three, with the program's own style in front.
    for (const QString& k : QStyleFactory::keys())
        if (!nazwy.contains(k, Qt::CaseInsensitive)) nazwy << k;
    return nazwy;
}

OpisStylu UtworzStyl(const QString& nazwa)
{
    OpisStylu o;
    // This name is not a Qt key, so it has to be handled before the key check below, which would
    // turn it away.
    if (nazwa == StylIcebergClassico) {
        o.styl.reset(QStyleFactory::create(QStringLiteral("Fusion")));
        if (o.styl) o.paleta = PaletaIceberg(*o.styl);
        return o;
    }
    // An empty or unknown name leaves styl null and the palette default-constructed; callers must
    // test styl before using it.
    if (nazwa.isEmpty() || !QStyleFactory::keys().contains(nazwa, Qt::CaseInsensitive)) return o;
    o.styl.reset(QStyleFactory::create(nazwa));
    if (o.styl) o.paleta = o.styl->standardPalette();
    return o;
}

// ---- TfrmStyleChooser -----------------------------------------------------------

TfrmStyleChooser::TfrmStyleChooser(const QString& biezacy, QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    setObjectName(QStringLiteral("frmStyleChooser"));
    setWindowTitle(QStringLiteral(" Wybór stylu"));
    setModal(true);

    auto* uklad = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Style do wyboru"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* ukladGrupy = new QVBoxLayout(GroupBox1);
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems(NazwyStylow());
    ukladGrupy->addWidget(ListBox1);
    bbtnPodglad = new QPushButton(QStringLiteral("Podgląd"), GroupBox1);
    bbtnPodglad->setObjectName(QStringLiteral("bbtnPodglad"));
    ukladGrupy->addWidget(bbtnPodglad);
    uklad->addWidget(GroupBox1);

    uklad->addLayout(PrzyciskiOkAnuluj(this, QStringLiteral("Zatwierdź"), bbtnOK, bbtnAnuluj));

    // MatchFixedString compares whole names without regard to letter case. If the current style is
    // not in the list, no item is selected here.
    const auto znalezione = ListBox1->findItems(biezacy, Qt::MatchFixedString);
    if (!znalezione.isEmpty()) ListBox1->setCurrentItem(znalezione.first());
    // Decided once, from the style in use when the dialog opens. Selecting another row later does
    // not show or hide the button, which is why PodgladClick tests the selected name again.
    const bool bezPodgladu = biezacy == kStylWindows;
    bbtnPodglad->setVisible(!bezPodgladu);
    ListBox1->setFixedHeight(bezPodgladu ? kWysokoscListyBezPodgladu : kWysokoscListy);
    setMinimumWidth(300);

    connect(bbtnPodglad, &QPushButton::clicked, this, [this] { PodgladClick(); });
    connect(bbtnOK, &QPushButton::clicked, this, [this] { ZatwierdzClick(); });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // A double click takes the same path as the confirming button, so the question is still asked.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ZatwierdzClick(); });
}

QString TfrmStyleChooser::Zaznaczony() const
{
    const QListWidgetItem* p = ListBox1->currentItem();
    return p ? p->text() : QString();
}

void TfrmStyleChooser::PodgladClick()
{
    const QString nazwa = Zaznaczony();
    if (nazwa.isEmpty()) return;
    if (nazwa == kStylWindows) {
        PokazInformacje(QStringLiteral("Podgląd dla stylu \"Windows\" jest niemożliwy."));
        return;
    }
    PokazPodgladStylu(nazwa);
}

void TfrmStyleChooser::ZatwierdzClick()
{
    const QString nazwa = Zaznaczony();
    if (nazwa.isEmpty()) return;
    // Any answer but yes returns with the chooser still open and Wybrane unchanged.
    if (Zapytaj(QStringLiteral("Czy na pewno zmienić styl na \"") + nazwa + QStringLiteral("\" ?")) != WynikTak) return;
    // Set before accept() because WybierzStyl reads it as soon as the dialog has ended with
    // Accepted.
    Wybrane = nazwa;
    accept();
}

// ---- TfrmFormatkaTestowa -------------------------------------------------------------

TfrmFormatkaTestowa::TfrmFormatkaTestowa(QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    setObjectName(QStringLiteral("frmFormatkaTestowa"));
    setWindowTitle(QStringLiteral("Okno podglądu testowego"));
    setModal(true);

    auto* uklad = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    RadioButton1 = new QRadioButton(this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // a sample: either button just closes it
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);

    uklad->addWidget(Label1);
    uklad->addWidget(Edit1);
    uklad->addWidget(RadioButton1);
    uklad->addWidget(RadioButton2);
    uklad->addWidget(ComboBox1);
    uklad->addWidget(CheckBox1);
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(Button1);
    przyciski->addWidget(Button2);
    uklad->addLayout(przyciski);
    setMinimumWidth(320);
}

void TfrmFormatkaTestowa::UstawStyl(const QString& nazwa, QStyle* styl, const QPalette& paleta)
{
    Label1->setText(nazwa);
    Edit1->setText(nazwa);
    RadioButton1->setText(nazwa);
    RadioButton2->setText(nazwa);
    Button1->setText(nazwa);
    Button2->setText(nazwa);
    // Clearing first keeps a single entry if the method is called again.
    ComboBox1->clear();
    ComboBox1->addItem(nazwa);
    CheckBox1->setText(nazwa);
    // Without a style the names are still shown, but the window keeps the look it has.
    if (!styl) return;
    // the combo box's list is made on demand; make it now so that it gets the style too
    ComboBox1->view();
    // a widget's own style does not reach its children
    setStyle(styl);
    // findChildren searches all levels, so it also reaches the combo box's list created above.
    // setStyle does not take ownership; the caller must keep the style alive as long as these
    // widgets.
    for (QWidget* w : findChildren<QWidget*>()) w->setStyle(styl);
    // Child widgets inherit the palette, so one call on the dialog is enough, unlike the style.
    setPalette(paleta);
}

QString WybierzStyl()
{
    TfrmStyleChooser okno(NazwaStylu, WlascicielOkna());
    // An empty result means that nothing was confirmed, since ZatwierdzClick refuses an empty
    // name.
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return QString();
    return okno.Wybrane;
}

void PokazPodgladStylu(const QString& nazwa)
{
    // outlives the window that uses it
    OpisStylu s = UtworzStyl(nazwa);
    // Declared after s on purpose: locals are destroyed in reverse order, so the window goes first
    // and its widgets never hold a deleted style.
    TfrmFormatkaTestowa okno(WlascicielOkna());
    okno.UstawStyl(nazwa, s.styl.get(), s.paleta);
    SerwisKomunikatowProgramu().WykonajOkno(okno);
}
