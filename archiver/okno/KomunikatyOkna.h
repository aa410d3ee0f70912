// The archiver's boxes, owned by its window: the window stays on top of every
// other, so a box without an owner could open beneath it, and the user would
// see a window that does not answer. The box is kept on top with it.
#pragma once

#include "OknaKomunikatow.h"

#include <QPointer>
#include <QWidget>

class KomunikatyOkna : public SerwisKomunikatowQt {
public:
    explicit KomunikatyOkna(QWidget* okno) : okno_(okno) {}
    int PokazKomunikat(const QString& tekst, const QString& tytul, int flagi) override;

private:
    QPointer<QWidget> okno_;
};
