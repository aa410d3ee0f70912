/*
 * Shows a modal QFileDialog built afresh for each call and reduces its outcome to one path; the
 * factory at the end is how the window gets this implementation.
 */
#include "DialogiPlikow.h"

#include <QFileDialog>

namespace {

class DialogiPulpitu : public DialogiPlikow {
public:
    QString Zapisz(QWidget* rodzic, const QString& tytul, const QString& filtr, const QString& rozszerzenie,
                   const QString& propozycja) override
    {
        QFileDialog d(rodzic, tytul, propozycja, filtr);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(rozszerzenie);
        d.selectFile(propozycja);
        // An accepted dialog with nothing selected counts as cancelled, so a caller has to test
        // only for an empty string.
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    }
    QString Otworz(QWidget* rodzic, const QString& tytul, const QString& filtr, const QString& rozszerzenie) override
    {
        QFileDialog d(rodzic, tytul, QString(), filtr);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        // ExistingFile allows one file that is already on disk, so the first selected path is the
        // whole answer.
        d.setFileMode(QFileDialog::ExistingFile);
        d.setDefaultSuffix(rozszerzenie);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    }
};

}  // namespace

std::unique_ptr<DialogiPlikow> DialogiPlikowPulpitu() { return std::make_unique<DialogiPulpitu>(); }
