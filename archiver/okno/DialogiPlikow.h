// The file dialogs of the archiver, behind a seam so tests script them.
#pragma once

#include <QString>

#include <memory>

class QWidget;

class DialogiPlikow {
public:
    virtual ~DialogiPlikow() = default;
    // The chosen path (the default extension added when none was typed); empty when cancelled.
    virtual QString Zapisz(QWidget* rodzic, const QString& tytul, const QString& filtr, const QString& rozszerzenie,
                           const QString& propozycja) = 0;
    virtual QString Otworz(QWidget* rodzic, const QString& tytul, const QString& filtr, const QString& rozszerzenie) = 0;
};

// QFileDialog.
std::unique_ptr<DialogiPlikow> DialogiPlikowPulpitu();
