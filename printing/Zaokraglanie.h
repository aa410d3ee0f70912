// Exact rounding of the template arithmetic: a / b to the nearest whole
// number, halves to even, computed in integers (4500 units = 190.5 mm -> 190).
#pragma once

#include <cstdint>

namespace tessavo::wydruk {

// b must not be 0.
constexpr int64_t ZaokraglijDoParzystej(__int128 a, __int128 b)
{
    if (b < 0) {
        a = -a;
        b = -b;
    }
    __int128 q = a / b, r = a % b;
    if (r < 0) {  // floor, so that 0 <= r < b
        q -= 1;
        r += b;
    }
    if (2 * r > b || (2 * r == b && (q % 2 != 0))) q += 1;
    return static_cast<int64_t>(q);
}

}  // namespace tessavo::wydruk
