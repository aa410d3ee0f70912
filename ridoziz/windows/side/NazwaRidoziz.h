// The name and room a document is parked under.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmNazwaRidoziz : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNazwaRidoziz(QWidget* rodzic = nullptr);
    QLineEdit* edtNazwa;
    QSpinBox* rxseNumer;
    QPushButton* bbtnOK;
    QPushButton* bbtnAnuluj;
};

// Edits the name and the room number (1-7); true on OK. The caller checks the
// name and writes the file.
bool NazwaDoPoczekalni(QString& nazwa, int& numer);
