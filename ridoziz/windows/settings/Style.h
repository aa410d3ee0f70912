// The visual styles the program offers, the style chooser and its sample window.
#pragma once

#include <QDialog>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStyle;

// The program's own style: Fusion with a light-blue palette; the default.
inline const QString StylIcebergClassico = QStringLiteral("Iceberg Classico");

// Every style name the program can apply: "Iceberg Classico" first, then Qt's styles.
QStringList NazwyStylow();

// A style object of that name with the palette that goes with it.
struct OpisStylu {
    std::unique_ptr<QStyle> styl;
    QPalette paleta;
};
// nullptr style when there is no style of that name.
OpisStylu UtworzStyl(const QString& nazwa);

class TfrmStyleChooser : public QDialog {
    Q_OBJECT
public:
    // `biezacy`: the style in use, selected in the list.
    explicit TfrmStyleChooser(const QString& biezacy, QWidget* wlasciciel = nullptr);

    QGroupBox* GroupBox1;
    QListWidget* ListBox1;
    QPushButton* bbtnPodglad;
    QPushButton* bbtnOK;
    QPushButton* bbtnAnuluj;
    // The style confirmed with "Zatwierdź".
    QString Wybrane;

private:
    QString Zaznaczony() const;
    void PodgladClick();
    void ZatwierdzClick();
};

class TfrmFormatkaTestowa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFormatkaTestowa(QWidget* wlasciciel = nullptr);
    // The style on the window and every control in it, its name in every control.
    void UstawStyl(const QString& nazwa, QStyle* styl, const QPalette& paleta);

    QLabel* Label1;
    QLineEdit* Edit1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QPushButton* Button1;
    QPushButton* Button2;
    QComboBox* ComboBox1;
    QCheckBox* CheckBox1;
};

// The style chooser on NazwaStylu; the style confirmed, empty when cancelled.
QString WybierzStyl();
// The sample window in that style.
void PokazPodgladStylu(const QString& nazwa);
