/*
 * Builds the register window's small dialogs in code and wraps each in a function that runs it
 * through the message service. The payment and date functions copy the result out after Accepted,
 * so a cancel leaves the caller's variable as it was. In the payment dialog each change of the
 * text recalculates the remainder, and OK is refused until the text reads as an amount. The last
 * functions give the maintenance commands their message, question and text boxes.
 */
#include "DialogiRejestru.h"

#include "Formaty.h"
#include "Komunikaty.h"
#include "Powloka.h"
#include "UtrzymanieRejestru.h"

#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using tessavo::Money;

namespace {

// The edit shows an amount as the labels do, without their trailing blank;
// it reads back to the same amount, and plain digits can still be typed.
QString KwotaEdycji(Money m) { return KwotaRozliczenia(m).trimmed(); }

// "OK" (the default) and "Anuluj" at the right of a row of their own.
QHBoxLayout* PrzyciskiOkAnuluj(QDialog* okno, QPushButton*& ok, QPushButton*& anuluj)
{
    // Both buttons belong to okno, but the row returned has no parent until the caller adds it to
    // a layout. The two pointers are filled here, so signals can be connected only after this
    // call. As the default button, OK also answers Enter.
    ok = new QPushButton(QStringLiteral("OK"), okno);
    ok->setObjectName("bbtnOK");
    ok->setDefault(true);
    anuluj = new QPushButton(QStringLiteral("Anuluj"), okno);
    anuluj->setObjectName("bbtnAnuluj");
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(ok);
    przyciski->addWidget(anuluj);
    return przyciski;
}

}  // namespace

// The edit and both labels must exist before the signals are connected, because Przelicz reads the
// edit and writes lblPozostalo. Naleznosc keeps the amount due for the later recalculations.
TfrmRozlicz::TfrmRozlicz(Money naleznosc, Money zaplacono, QWidget* rodzic) : QDialog(rodzic), Naleznosc(naleznosc)
{
    setObjectName("frmRozlicz");
    setWindowTitle(QStringLiteral("Rozliczenie"));
    auto* siatka = new QGridLayout;
    siatka->addWidget(new QLabel(QStringLiteral("Należność:"), this), 0, 0);
    lblNaleznosc = new QLabel(KwotaRozliczenia(naleznosc), this);
    lblNaleznosc->setObjectName("lblNaleznosc");
    lblNaleznosc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    siatka->addWidget(lblNaleznosc, 0, 1);
    siatka->addWidget(new QLabel(QStringLiteral("Zapłacono razem:"), this), 1, 0);
    edtZaplacono = new QLineEdit(KwotaEdycji(zaplacono), this);
    edtZaplacono->setObjectName("edtZaplacono");
    edtZaplacono->setAlignment(Qt::AlignRight);
    siatka->addWidget(edtZaplacono, 1, 1);
    bbtnCalosc = new QPushButton(QStringLiteral("Całość"), this);
    bbtnCalosc->setObjectName("bbtnCalosc");
    siatka->addWidget(bbtnCalosc, 1, 2);
    siatka->addWidget(new QLabel(QStringLiteral("Pozostało do zapłaty"), this), 2, 0);
    lblPozostalo = new QLabel(this);
    lblPozostalo->setObjectName("lblPozostalo");
    lblPozostalo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = lblPozostalo->font();
    f.setBold(true);
    lblPozostalo->setFont(f);
    siatka->addWidget(lblPozostalo, 2, 1);

    auto* przyciski = PrzyciskiOkAnuluj(this, bbtnOK, bbtnAnuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(siatka);
    uklad->addLayout(przyciski);

    connect(edtZaplacono, &QLineEdit::textChanged, this, &TfrmRozlicz::Przelicz);
    // Filling the edit emits textChanged, so the remainder follows without a call here: for
    // 1234.56 due the edit shows "1 234,56" and nothing is left to pay.
    connect(bbtnCalosc, &QPushButton::clicked, this,
            [this] { edtZaplacono->setText(KwotaEdycji(Naleznosc)); });
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        // This asks whether there is a value, not whether it differs from zero: a typed 0 passes.
        // Unreadable text shows the error and leaves the dialog open with the text still there to
        // correct.
        if (!Zaplacono()) {
            PokazBlad(QStringLiteral("Błędna kwota."));
            edtZaplacono->setFocus();
            return;
        }
        accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // The edit got its starting text before textChanged was connected; without this call the
    // remainder would stay blank until the first keystroke.
    Przelicz();
}

std::optional<Money> TfrmRozlicz::Zaplacono() const
{
    // A cleared field counts as zero, not as an error, so OK on it returns a payment of 0.
    const QString t = edtZaplacono->text().trimmed();
    if (t.isEmpty())
        return Money();
    // surowa() counts units of 1/Skala, which makes Skala / 100 one hundredth. If Skala were
    // 10000, 12,34 would be 123400 and divide by 100 evenly, while 12,345 would be 123450, leave
    // 50 and be turned down. The test for a non-zero remainder works for negative amounts too.
    auto m = CzytajKwote(t);
    // money is kept to two places here; more decimals are a typing error
    if (m && m->surowa() % (Money::Skala / 100) != 0)
        return std::nullopt;
    return m;
}

void TfrmRozlicz::Przelicz()
{
    // Text that is not an amount blanks the label, so a remainder worked out from earlier text
    // never stands beside it.
    auto m = Zaplacono();
    lblPozostalo->setText(m ? KwotaRozliczenia(PozostaloDoZaplaty(Naleznosc, *m)) : QString());
}

TfrmDataKP::TfrmDataKP(const QDate& dataKP, QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName("frmDataKP");
    setWindowTitle(QStringLiteral(" Data KP"));
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(new QLabel(QStringLiteral("Data drukowana na KP"), this));
    // An invalid date opens the dialog on today, so the edit starts from a real date in either
    // case.
    dtpDataKP = new QDateEdit(dataKP.isValid() ? dataKP : QDate::currentDate(), this);
    dtpDataKP->setObjectName("dtpDataKP");
    dtpDataKP->setCalendarPopup(true);
    dtpDataKP->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    dtpDataKP->setDisplayFormat(QStringLiteral("d MMMM yyyy"));
    uklad->addWidget(dtpDataKP);
    auto* przyciski = PrzyciskiOkAnuluj(this, bbtnOK, bbtnAnuluj);
    uklad->addLayout(przyciski);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// Lays out all the widgets whether or not they are needed. The Raport button gets no action here:
// PokazSumeZyskow connects it, and any other user of this dialog has to do the same.
TfrmInfoZysk::TfrmInfoZysk(const QString& okres, const QString& kwota, bool zeroweCeny, QWidget* rodzic)
    : QDialog(rodzic, Qt::Tool)
{
    setObjectName("frmInfoZysk");
    setWindowTitle(QStringLiteral(" Informacja"));
    auto* uklad = new QVBoxLayout(this);
    lblZaOkres = new QLabel(okres, this);
    lblZaOkres->setObjectName("lblZaOkres");
    lblZaOkres->setAlignment(Qt::AlignCenter);
    uklad->addWidget(lblZaOkres);
    lblSumaZyskow = new QLabel(kwota, this);
    lblSumaZyskow->setObjectName("lblSumaZyskow");
    lblSumaZyskow->setAlignment(Qt::AlignCenter);
    QFont f = lblSumaZyskow->font();
    f.setBold(true);
    // The size is scaled from the label's own font, so a 10 point font gives 14 points.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblSumaZyskow->setFont(f);
    uklad->addWidget(lblSumaZyskow);
    lblJednakZerowe = new QLabel(
        QStringLiteral("Jednak istnieją dokumenty z zerowymi wartościami zakupu towarów/usług.\n"
                       "Aby zobaczyć które pozycje dokumentów mają zerowe wartości zakupu\n"
                       "proszę wcisnąć przycisk RAPORT."),
        this);
    lblJednakZerowe->setObjectName("lblJednakZerowe");
    lblJednakZerowe->setAlignment(Qt::AlignCenter);
    lblJednakZerowe->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    uklad->addWidget(lblJednakZerowe);
    bbtnRaport = new QPushButton(QStringLiteral("Raport"), this);
    bbtnRaport->setObjectName("bbtnRaport");
    bbtnZamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
    bbtnZamknij->setObjectName("bbtnZamknij");
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(bbtnRaport);
    przyciski->addWidget(bbtnZamknij);
    uklad->addLayout(przyciski);
    // The warning and the report button go together: both show when some purchase prices are zero.
    // Hidden widgets take no room in the layout.
    lblJednakZerowe->setVisible(zeroweCeny);
    bbtnRaport->setVisible(zeroweCeny);
    connect(bbtnZamknij, &QPushButton::clicked, this, &QDialog::accept);
}

bool PodajZaplate(Money naleznosc, Money& zaplacono, QWidget* rodzic)
{
    TfrmRozlicz okno(naleznosc, zaplacono, rodzic);
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted)
        return false;
    // The amount is read again from the closed dialog. The OK button lets through only a readable
    // one, but the result comes from the message service, so an Accepted without a value is
    // treated as a cancel instead of reading an empty optional.
    auto m = okno.Zaplacono();
    if (!m)
        return false;
    zaplacono = *m;
    return true;
}

bool PodajDateKP(QDate& data, QWidget* rodzic)
{
    TfrmDataKP okno(data, rodzic);
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted)
        return false;
    data = okno.dtpDataKP->date();
    return true;
}

void PokazSumeZyskow(const QString& okres, const QString& kwota, bool zeroweCeny, const QString& raport,
                     QWidget* rodzic)
{
    TfrmInfoZysk okno(okres, kwota, zeroweCeny, rodzic);
    // raport is copied into the handler, and okno as the context ends the connection with the
    // dialog. The click does not close the dialog, so the profit stays on view.
    QObject::connect(okno.bbtnRaport, &QPushButton::clicked, &okno, [raport] { SerwisPowloki().Otworz(raport); });
    SerwisKomunikatowProgramu().WykonajOkno(okno);
}

// ---- boxes of the maintenance commands ------------------------------------------------

#include "PytaniaRejestru.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QStyle>

void BladRejestru(const QString& tekst, const QString& tytul) { PokazBlad(tekst, tytul); }
void InformacjaRejestru(const QString& tekst, const QString& tytul) { PokazInformacje(tekst, tytul); }
bool PytanieRejestru(const QString& tekst, const QString& tytul)
{
    // Only an explicit Yes counts; whatever else the box returns is taken as No.
    return ZapytajDomyslnieNie(tekst, tytul) == WynikTak;
}

// nullopt means cancelled, while OK on an empty field returns an empty string. Callers must keep
// the two apart, since clearing a value is a valid answer.
std::optional<QString> PodajTekstRejestru(QWidget* rodzic, const QString& tytul, const QString& prompt,
                                          const QString& wartosc)
{
    QInputDialog okno(rodzic);
    okno.setObjectName("InputBox");
    okno.setWindowTitle(tytul);
    okno.setLabelText(prompt);
    okno.setTextValue(wartosc);
    okno.setOkButtonText(QStringLiteral("OK"));
    okno.setCancelButtonText(QStringLiteral("Anuluj"));
    // the window manager writes the caption in bold beside its icon and three
    // buttons, and cuts it in a box sized to the prompt alone; the box keeps
    // to its layout's size, so the edit is what makes the room
    QFont pogrubiona = okno.font();
    pogrubiona.setBold(true);
    const int pasek = okno.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &okno);
    // The edit is looked up by type among the box's children; if none is found, the width is
    // simply left alone. The title bar height serves as the measure for icon and buttons: a
    // caption 180 pixels wide and a bar of 24 give 180 + 5 * 24 = 300.
    if (auto* pole = okno.findChild<QLineEdit*>())
        pole->setMinimumWidth(QFontMetrics(pogrubiona).horizontalAdvance(tytul) + 5 * pasek);
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted)
        return std::nullopt;
    return okno.textValue();
}
