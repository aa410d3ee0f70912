// The waiting rooms from the main window: the chooser of a parked document,
// and the two commands that park the document in progress and take one back.
#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <optional>

class QListWidget;
class QPushButton;
class QRadioButton;
namespace tessavo {
struct Dokument;
class TrzymanieDokumentu;
}  // namespace tessavo

// The list position chosen last (0 at program start), selected again.
extern int IndeksPoczekalni;

class TfrmPoczekalnia : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPoczekalnia(QWidget* rodzic = nullptr);
    ~TfrmPoczekalnia() override;

    QListWidget* FileListBox1;
    std::array<QRadioButton*, 7> P{};
    QPushButton* bbtnWybierz;
    QPushButton* bbtnUsun;
    QPushButton* bbtnFolder;
    QPushButton* bbtnOdswiez;
    QPushButton* bbtnZamknij;

    // The room shown (1-7) and its folder.
    int Numer() const { return numer_; }
    QString Katalog() const;
    // The chosen file with its path (after OK).
    QString Wybrany() const { return wybrany_; }
    // Re-reads the room's documents; hidden files (a park in progress) are left out.
    void Odswiez();

private:
    void Wybierz();
    void Usun();
    int numer_ = 1;
    QString wybrany_;
};

// The chooser; true with the chosen file's full path in `plik`.
bool WybierzZPoczekalni(QString& plik);

// "Dodaj do poczekalni": name and room asked, the name checked, an existing
// document replaced only when the user agrees, `d` written, the result told.
// A document this workstation held is let go once it is parked. True when written.
bool DodajDoPoczekalni(const tessavo::Dokument& d, tessavo::TrzymanieDokumentu& trzymane);
// "Poczekalnia": a document chosen, confirmed when the settings ask, taken
// and held. `wToku` with what the file carries; nullopt when nothing was taken
// (cancelled, held elsewhere, a bad file: each told).
std::optional<tessavo::Dokument> WezZPoczekalni(const tessavo::Dokument& wToku,
                                                tessavo::TrzymanieDokumentu& trzymane);
