// The side windows with the goods file and its price choice installed; the
// other side windows are still the initial ones.
#pragma once

#include "OknaDodatkowe.h"

struct Uslugi;

class OknaTowarow : public OknaDodatkoweWstepne {
public:
    // `uslugi` outlives this object (the goods window passes it on).
    explicit OknaTowarow(const Uslugi& uslugi) : uslugi_(uslugi) {}

    qint64 OtworzTowary(bool wybor, const QString& nazwa) override;
    tessavo::Money WybierzCene(tessavo::Money cena1, tessavo::Money cena2) override;

private:
    const Uslugi& uslugi_;
};
