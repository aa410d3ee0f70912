// The desktop's opener for files and addresses; programs are started as
// without a desktop.
#pragma once

#include "Powloka.h"

class PowlokaPulpitu : public PowlokaBezPulpitu {
public:
    bool Otworz(const QString& adresLubPlik) override;
};
