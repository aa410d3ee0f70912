// "Nota korygująca": a correction note filled in, kept in a ".nota" file,
// previewed and printed from the form "Notakor.not" of the forms folder.
#pragma once

#include "Nota.h"

#include <QDialog>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QFileDialog;

namespace tessavo::wydruk {
class TMWPrintObject;
}

class TfrmNotaKorygujaca : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNotaKorygujaca(QWidget* wlasciciel = nullptr);
    ~TfrmNotaKorygujaca() override;

    QLineEdit* edtNumerNoty;
    QLineEdit* edtMiejscowosc;
    QDateEdit* dtpDataWystaw;
    QPlainTextEdit* memWystawca;
    QPlainTextEdit* memOdbiorca;
    QLineEdit* edtNumerRidoziz;
    QDateEdit* dtpDataRidoziz;
    QPushButton* SpeedButton1;
    QPlainTextEdit* memSprzedawca;
    QPlainTextEdit* memNabywca;
    QPlainTextEdit* memKorygowana;
    QPlainTextEdit* memPrawidlowa;
    QPushButton* bbtnDrukuj;
    QPushButton* bbtnPodglad;
    QPushButton* bbtnOtworz;
    QPushButton* bbtnZapisz;
    QPushButton* bbtnZamknij;
    QPlainTextEdit* memTemp;

    // The dialog's own print engine, freed with it.
    std::unique_ptr<tessavo::wydruk::TMWPrintObject> Podglad;
    // Where "&Drukuj" prints: empty, the program's printer; else this PDF file.
    QString PlikPDF;

    // The note as the controls hold it, and the other way round (each memo
    // then holds exactly five lines).
    tessavo::Nota Nota() const;
    void PokazNote(const tessavo::Nota& nota);

    // Keeps a memo at five lines: one line removed per call.
    void OgraniczWiersze(QPlainTextEdit* memo);

    void SpeedButton1Click();
    void bbtnZapiszClick();
    void bbtnOtworzClick();
    void bbtnPodgladClick();
    void bbtnDrukujClick();

    void reject() override;

protected:
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;
    void closeEvent(QCloseEvent* zdarzenie) override;

private:
    // The open or save dialog run through the message service; the chosen
    // path, empty when cancelled.
    QString WybierzPlik(bool zapis);
};

// Builds the dialog from the issuer's and the recipient's "#"-separated texts
// and shows it modally.
void EdytujNoteKorygujaca(const QString& wystawca, const QString& odbiorca);
