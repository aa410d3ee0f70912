// The four dialogs behind the entry routines of JpkFaDane.h (no own signals,
// so no moc: Money.h is beyond it). Controls carry
// the names the user's manual gives them, so tests find them by objectName.
#pragma once

#include "DaneJpkFaOkna.h"

#include <QDialog>
#include <array>

class PoleLiczbowe;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// With no Q_OBJECT, metaObject()->className() reports QDialog for each class here, so lookups by
// class name cannot tell the four apart. Handlers must be connected by member pointer or lambda.
class TfrmEditKodyGTU : public QDialog {
public:
    explicit TfrmEditKodyGTU(QWidget* rodzic = nullptr);

    // This dialog takes its data after construction, through Ustaw, whereas the two JPK dialogs
    // below take theirs in the constructor.
    void Ustaw(const KodyGTUDokumentu& k);
    KodyGTUDokumentu Wynik() const;

    // The empty braces set every entry to null, and the length follows LiczbaKodowGTU, so loops
    // over the codes should use that constant.
    std::array<QCheckBox*, LiczbaKodowGTU> cbKody{};
    QGroupBox* pnlGTU = nullptr;
    QGroupBox* pnlProcedury = nullptr;
    QGroupBox* gbNieaktualne = nullptr;
    QGroupBox* pnlDokument = nullptr;
    QCheckBox* cbVAT_RR = nullptr;
    QCheckBox* cbFP = nullptr;
    QCheckBox* cbWEW = nullptr;
    QCheckBox* cbPokazujJPKGTU = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnAnuluj = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

class TfrmJpkFaDane2 : public QDialog {
public:
    // No copy of d is kept as a member: apart from domyslne_ the fields are control pointers.
    // Edits therefore do not reach the caller's structure, which must fetch the result with
    // Wynik().
    TfrmJpkFaDane2(const DaneJpkFaCzesc1& d, bool domyslne, QWidget* rodzic = nullptr);

    // The values as shown (the kind as its combo text).
    DaneJpkFaCzesc1 Odczytaj() const;
    DaneJpkFaCzesc1 Wynik() const;
    void UstawPanele();

    QCheckBox* checkb_P_16 = nullptr;
    QCheckBox* checkb_P_17 = nullptr;
    QCheckBox* checkb_P_18 = nullptr;
    QCheckBox* checkb_DTUPTK = nullptr;
    QComboBox* cbRodzajRidoziz = nullptr;
    QGroupBox* pnlKorekta = nullptr;
    QComboBox* cbPrzyczyna = nullptr;
    QLineEdit* edtNrFaKorygowanej = nullptr;
    QLineEdit* edtOkresFaKorygowanej = nullptr;
    QGroupBox* pnlZaliczka = nullptr;
    QLineEdit* edtNrFaZaliczkowej = nullptr;
    PoleLiczbowe* rxceZALZaplata = nullptr;
    PoleLiczbowe* rxceZALPodatek = nullptr;
    QGroupBox* pnlP_22 = nullptr;
    QDateEdit* dtpP_22A = nullptr;
    QPushButton* bbtnWyczyscP_22A = nullptr;
    QLabel* lblP_22B = nullptr;
    QLabel* lblP_22C = nullptr;
    QLineEdit* edtP_22B = nullptr;
    QLineEdit* edtP_22C = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnAnuluj = nullptr;

private:
    void bbtnOKClick();
    void OstrzezenieP22();

    // It has no default initialiser, unlike the pointers, so any constructor added here must set
    // it.
    bool domyslne_;
};

class TfrmJpkFaDane : public QDialog {
public:
    TfrmJpkFaDane(const DaneJpkFaCzesc2& d, bool domyslne, QWidget* rodzic = nullptr);

    DaneJpkFaCzesc2 Odczytaj() const;
    DaneJpkFaCzesc2 Wynik() const;
    void UstawGrupy();

    QCheckBox* checkb_P_19 = nullptr;
    QComboBox* cbP_19A = nullptr;
    QComboBox* cbP_19B = nullptr;
    QComboBox* cbP_19C = nullptr;
    QCheckBox* checkb_P_20 = nullptr;
    QComboBox* cbP_20A = nullptr;
    QComboBox* cbP_20B = nullptr;
    QCheckBox* checkb_P_21 = nullptr;
    QComboBox* cbP_21A = nullptr;
    QComboBox* cbP_21B = nullptr;
    QComboBox* cbP_21C = nullptr;
    QCheckBox* checkb_P_23 = nullptr;
    QGroupBox* gbProceduraMarzy = nullptr;
    // Qt radio buttons under one parent are auto-exclusive, so a click on the checked one does not
    // clear it.
    QRadioButton* rbP_106E_2 = nullptr;
    QRadioButton* rbP_106E_3 = nullptr;
    QPushButton* bbtnWylacz = nullptr;
    QComboBox* cbP_106E_3A = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnAnuluj = nullptr;

protected:
    // Qt also delivers show events when a minimised window is restored, so one-time work here
    // needs its own guard.
    void showEvent(QShowEvent* e) override;

private:
    void bbtnOKClick();

    bool domyslne_;
};

class TfrmJPKFAzwInfo : public QDialog {
public:
    explicit TfrmJPKFAzwInfo(QWidget* rodzic = nullptr);

    QCheckBox* cbNiePokazuj = nullptr;
    QPushButton* bbtnOK = nullptr;
};
