// The converter's only window: a small fixed dialog that runs the job once it
// shows, then shows the result line (and the reasons) and waits for OK.
#pragma once

#include "Zadanie.h"

#include <QDialog>

#include <filesystem>

class QLabel;
class QPushButton;
class QScrollArea;

namespace tessavo::konwertery {

class TfrmMain : public QDialog {
    Q_OBJECT
public:
    TfrmMain(Zadanie& zadanie, std::filesystem::path katalogDanych, QWidget* rodzic = nullptr);

    const WynikZadania& wynik() const { return wynik_; }
    bool wykonane() const { return wykonane_; }
    // Runs the job now (FormShow does it once the window shows).
    void UtworzPlikJPK();

signals:
    void zakonczone();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BitBtn1Click();

    Zadanie& zadanie_;
    std::filesystem::path katalogDanych_;
    WynikZadania wynik_;
    bool wykonane_ = false;
    bool pokazane_ = false;
    QLabel* Label1 = nullptr;
    QLabel* lblPowody = nullptr;
    QScrollArea* obszarPowodow = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

}  // namespace tessavo::konwertery
