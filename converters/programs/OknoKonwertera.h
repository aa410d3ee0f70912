// The converters' window program: `<name> [data folder [working folder]]`
// (no data folder: the program's folder + "Dane"; with a working folder a
// refused run's reasons join the main program's error report there). The job
// runs while the window shows, then the result line and OK; the result line
// and reasons also go to standard error. The exit status is 0 only when the
// file was written.
#pragma once

#include "Zadanie.h"

#include <memory>

namespace tessavo::konwertery {

int UruchomKonwerter(int argc, char** argv, std::unique_ptr<Zadanie> zadanie);

}  // namespace tessavo::konwertery
