// The choice of the margin-scheme annotation wording.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;

// Index of the wording picked last (0 at program start).
extern int WybranaMarza;

// The five fixed wordings, in list order.
QStringList WyrazeniaMarzy();

class TfrmMarza : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMarza(QWidget* rodzic = nullptr);
    QListWidget* ListBox1;
    QPushButton* bbtnOK;
};

// The chosen wording; empty when the dialog was not confirmed.
QString WybierzMarze();
