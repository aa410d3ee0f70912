// The question with up to five answers on buttons.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QShowEvent;

class TfrmIfy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIfy(QWidget* wlasciciel = nullptr);

    // One row per answer ("#" between them); the fifth button takes all
    // that remains, "#" included.
    void UstawOdpowiedzi(const QString& odpowiedzi);

    QLabel* Label1;
    QWidget *pnl1, *pnl2, *pnl3, *pnl4, *pnl5;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5;
    // Number of the button pressed (1 to 5).
    int Wynik = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Dopasuj();
};

// 1 to 5: the answer chosen; 0 when the window was closed without one.
int WybierzOdpowiedz(const QString& pytanie, const QString& tytul, const QString& odpowiedzi);
