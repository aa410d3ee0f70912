// Printing a document again under a number the register already holds.
#pragma once

#include <QChar>
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class TfrmPowtNumer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPowtNumer(QWidget* rodzic = nullptr);

    QLabel* lblInformacja;
    QLabel* lblWiec;
    QPushButton* btnDrukujBezRejestru;
    QPushButton* btnDrukujIDodaj;
    QPushButton* btnAnuluj;

    QChar Wybor = QLatin1Char('A');
};

// 'P': print without adding to the register, 'D': print and add again,
// 'A': cancelled (also when the window is closed).
QChar PowtorzonyNumer(const QString& informacja);
