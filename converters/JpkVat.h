// The JPK_VAT (3) and JPK_VAT (2) converters: the monthly VAT records before
// JPK_V7, from the same input as the JPK_V7 converter, without a declaration.
// JPK_VAT (3) carries sales and purchase records, JPK_VAT (2) sales only.
#pragma once

#include "Formularze.h"
#include "Zadanie.h"

#include <memory>

namespace tessavo::konwertery {

// The job of telmari3 (RodzajFormularza::JpkVat3) or telmari2 (JpkVat2).
std::unique_ptr<Zadanie> UtworzZadanieJpkVat(RodzajFormularza rodzaj);

}  // namespace tessavo::konwertery
