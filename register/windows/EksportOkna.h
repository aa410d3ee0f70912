// The register window's exports: "Eksport" (the dBASE table in the Documents
// folder, opened in the chosen spreadsheet program) and "Do arkusza"
// ("eksport.xls" in the working folder, opened by the desktop).
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TfrmRejestrFaktur;
struct UslugiRejestru;

// The spreadsheet program and the letter conversion of the DBF export.
class TfrmWyborAplikacji : public QDialog {
public:
    explicit TfrmWyborAplikacji(QWidget* rodzic = nullptr);
    // The hint shows exactly for "Open Office" with Polish letters kept.
    void UstawPodpowiedz();

    QRadioButton* rbExcel = nullptr;
    QRadioButton* rbOpen = nullptr;
    QCheckBox* cbBezPolskichZnakow = nullptr;
    QLabel* lblProsze = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnAnuluj = nullptr;
};

// Shows the dialog with the settings CzyExcel and KonwertujEksport; on OK
// stores the choices in them and returns true, else changes nothing.
bool WybierzAplikacje(QWidget* rodzic = nullptr);

// The Documents folder of the user (QStandardPaths), else the home folder.
QString KatalogDokumentow();

// Where "Eksport" writes its table: the Documents folder, made when a fresh
// account has none yet, else the home folder. `uwaga`: what the user is told
// with the file's name when it is not the Documents folder as it was (empty
// otherwise).
struct FolderEksportu {
    QString sciezka;
    QString uwaga;
};
FolderEksportu FolderEksportuDbf();

// "Eksport" and "Do arkusza" of the register window over its current view.
void EksportDoDbf(TfrmRejestrFaktur& okno, int rok);
void bbtnDoArkuszaClick(TfrmRejestrFaktur& okno, int rok);
// Fills the seam's "Eksport" and "Do arkusza" with the two above.
void UstawEksporty(UslugiRejestru& uslugi);
