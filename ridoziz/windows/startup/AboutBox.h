#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "O programie": product, version, maker and distributor; the splash at every start.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* wlasciciel = nullptr);

    QWidget* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Firma;
    QLabel* Prawa;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* OKButton;
    QPushButton* bbtnZamowienie;
    QPushButton* BitBtn1;

    void FirmaDblClick();
    void bbtnZamowienieClick();
    void Label3Click();
    void BitBtn1Click();

protected:
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

private:
    void FormCreate();
};

// Shows the box modally (through the message service, so tests never wait).
void PokazOProgramie(QWidget* wlasciciel = nullptr);
