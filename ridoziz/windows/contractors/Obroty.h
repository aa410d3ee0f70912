// "Zestawienie obrotów": asks for the year of a contractor's turnover statement.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class TfrmObroty : public QDialog {
    Q_OBJECT
public:
    explicit TfrmObroty(const QString& nazwa, QWidget* wlasciciel = nullptr);

    QLabel* Label1;
    QLabel* lblNazwa;
    QLabel* Label2;
    QSpinBox* rxseRok;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* bbtnOK;
    QPushButton* bbtnAnuluj;
};

// The year (2000-2099, the current one proposed) as text; empty on cancel.
QString WybierzRokObrotow(const QString& nazwa, QWidget* wlasciciel = nullptr);
