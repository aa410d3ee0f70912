/*
 * Asks what to do with a document printed again under the same number and returns the answer as
 * one letter. PowtorzonyNumer() builds the dialog, runs it through the message service and reads
 * Wybor, which the two print buttons set just before they accept the dialog.
 */
#include "PowtNum.h"

#include "Komunikaty.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPowtNumer::TfrmPowtNumer(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmPowtNumer"));
    setWindowTitle(QStringLiteral("Wydruk dokumentu z tym samym numerem"));
    // A wrapped label alone would squeeze the dialog to its longest button.
    setMinimumWidth(460);
    auto* uklad = new QVBoxLayout(this);

    lblInformacja = new QLabel(this);
    lblInformacja->setObjectName(QStringLiteral("lblInformacja"));
    lblInformacja->setTextFormat(Qt::PlainText);
    lblInformacja->setWordWrap(true);
    uklad->addWidget(lblInformacja);

    lblWiec = new QLabel(QStringLiteral("Więc:"), this);
    lblWiec->setObjectName(QStringLiteral("lblWiec"));
    uklad->addWidget(lblWiec);

    auto przycisk = [this, uklad](const char* nazwa, const QString& tekst, QChar wynik) {
        auto* p = new QPushButton(tekst, this);
        p->setObjectName(QString::fromLatin1(nazwa));
        uklad->addWidget(p);
        connect(p, &QPushButton::clicked, this, [this, wynik] {
            Wybor = wynik;
            accept();
        });
        return p;
    };
    btnDrukujBezRejestru = przycisk("btnDrukujBezRejestru",
                                    QStringLiteral("Drukuj ale NIE dodawaj do rejestru (zalecane)"), QLatin1Char('P'));
    btnDrukujIDodaj = przycisk("btnDrukujIDodaj", QStringLiteral("Drukuj i ponownie dodaj do rejestru"),
                               QLatin1Char('D'));
    btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    uklad->addWidget(btnAnuluj);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    // In a dialog an auto-default button takes over Enter once it has the focus. With this off,
    // Enter stays with the button set as default below.
    for (QPushButton* p : {btnDrukujBezRejestru, btnDrukujIDodaj, btnAnuluj}) p->setAutoDefault(false);
    btnDrukujBezRejestru->setDefault(true);
    btnDrukujBezRejestru->setFocus();
}

QChar PowtorzonyNumer(const QString& informacja)
{
    TfrmPowtNumer f;
    QString t = informacja;
    // The pairs are replaced first: a CR LF becomes one line end, while replacing single CRs first
    // would make two of it.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    f.lblInformacja->setText(t);
    // Every result other than Accepted counts as cancelled, so Wybor is read only after a print
    // button set it.
    if (SerwisKomunikatowProgramu().WykonajOkno(f) != QDialog::Accepted) return QLatin1Char('A');
    return f.Wybor;
}
