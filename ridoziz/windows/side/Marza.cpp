/*
 * Lets the user pick one of five fixed wordings and returns its text. WybierzMarze opens the
 * dialog on the row kept in WybranaMarza and writes that global back after a confirmed choice, so
 * the next opening starts from it.
 */
#include "Marza.h"

#include "Komunikaty.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

int WybranaMarza = 0;

QStringList WyrazeniaMarzy()
{
    return {QStringLiteral("procedura marży dla biur podróży"),
            QStringLiteral("procedura marży\u2013towary używane"),
            QStringLiteral("procedura marży\u2013dzieła sztuki"),
            QStringLiteral("procedura marży\u2013przedmioty kolekcjonerskie i antyki"),
            QStringLiteral("marża")};
}

TfrmMarza::TfrmMarza(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmMarza"));
    setWindowTitle(QStringLiteral("Wybór procedury marży"));
    auto* uklad = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems(WyrazeniaMarzy());
    uklad->addWidget(ListBox1);
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    uklad->addWidget(bbtnOK);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString WybierzMarze()
{
    TfrmMarza okno;
    const int n = okno.ListBox1->count();
    // An index outside the list falls back to the first row: with five rows, 5 and -1 both give 0.
    okno.ListBox1->setCurrentRow(WybranaMarza >= 0 && WybranaMarza < n ? WybranaMarza : 0);
    // Leaving without OK or a double click returns before WybranaMarza is touched.
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return {};
    const int wiersz = okno.ListBox1->currentRow();
    // item() gives null for row -1, so having no current row ends as an empty text.
    if (wiersz < 0) return {};
    WybranaMarza = wiersz;
    return okno.ListBox1->item(wiersz)->text();
}
