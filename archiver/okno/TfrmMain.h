// The archiver's window: archive the data folder, or restore it from an archive.
#pragma once

#include "DialogiPlikow.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <memory>

class QApplication;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

// "Emerald": Fusion with a green palette.
void UstawStylEmerald(QApplication& aplikacja);

// "ArchiwumRIDOZIZ_dd_MM_yyyy" in the Documents folder, else in the home folder.
QString PropozycjaArchiwum(const QDate& dzien);

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // `katalogDanych`: the folder archived and restored.
    explicit TfrmMain(const QString& katalogDanych, std::unique_ptr<DialogiPlikow> dialogi = DialogiPlikowPulpitu(),
                      QWidget* rodzic = nullptr);
    ~TfrmMain() override;

    void FormShow();
    void bbtnArchiwizacjaClick();
    void bbtnDearchiwizacjaClick();
    void BitBtn2Click();
    void ZipForge1OverallProgress(int procent);

    QLabel* lblInfo = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* bbtnArchiwizacja = nullptr;
    QPushButton* bbtnDearchiwizacja = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QCheckBox* cbZWydrukami = nullptr;

    const QString& katalogDanych() const { return katalogDanych_; }

protected:
    void showEvent(QShowEvent* e) override;
    // Refused while a run works: the run cannot be stopped, and a hidden
    // window would end the program without its closing message.
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void Zajety(bool zajety);
    void Wynik(const QString& tekst);

    QString katalogDanych_;
    std::unique_ptr<DialogiPlikow> dialogi_;
    bool zajety_ = false;
};
