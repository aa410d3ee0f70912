// A statement source with no entries and no values: a test overrides only
// what its template reads.
#pragma once

#include "Zestawienie.h"

class ZrodloBezWpisow : public tessavo::wydruk::ZrodloZestawienia {
public:
    QString Pole(const QString&) override { return {}; }
    std::optional<tessavo::Money> Kwota(const QString&) override { return std::nullopt; }
    tessavo::wydruk::FaktyWpisu Fakty() override { return {}; }
    void Pierwszy(bool) override {}
    bool Koniec() override { return true; }
    void Nastepny() override {}
    void Przywroc() override {}
};
