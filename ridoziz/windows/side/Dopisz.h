// The note printed under the document, kept in "Dopisz.txt" of the working folder.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The document being prepared is an advance invoice.
extern bool FakturaZaliczkowa;

class TfrmDopisz : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDopisz(QWidget* rodzic = nullptr);

    QPlainTextEdit* memDopisek;
    QPushButton* btnDaneZaliczkowej;
    QPushButton* bbtnOK;
    QPushButton* bbtnAnuluj;

    void btnDaneZaliczkowejClick();
};

// Edits the note; on OK it replaces "Dopisz.txt" and returns true.
bool EdytujDopisek();
