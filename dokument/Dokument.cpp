#include "Dokument.h"

namespace tessavo {

bool Dokument::Korekta() const { return !OpisDokumentuKorygowanego.trimmed().isEmpty(); }

// defaulted here: the comparison of every member is compiled once
bool operator==(const Dokument&, const Dokument&) = default;

}  // namespace tessavo
