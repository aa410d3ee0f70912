// The converter's errors: a Polish message naming the file and line, or the
// document and field, that the run could not take.
#pragma once

#include <stdexcept>
#include <string>

namespace tessavo::konwertery {

class BladKonwersji : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tessavo::konwertery
