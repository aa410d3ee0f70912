// The maker's message fetched from the feed, shown at start until the user
// marks it read.
#pragma once

#include <QDialog>

class QPushButton;
class QTextBrowser;
class QUrl;

class TfrmWyswietlKomunikat : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWyswietlKomunikat(QWidget* rodzic = nullptr);

    QTextBrowser* reKomunikat;
    QPushButton* bbtnZamknij;
    QPushButton* bbtnPrzeczytane;

    void FormShow();
    void OdnosnikKlikniety(const QUrl& adres);
    void bbtnPrzeczytaneClick();
};

// <working folder>/komunikaty/komunikat.txt.
QString PlikKomunikatu();
// Shows the message; "Przeczytane" deletes its file after a question.
void PokazKomunikat();
// The start-up step: the message, when its file is there.
void PokazKomunikatGdyJest();
