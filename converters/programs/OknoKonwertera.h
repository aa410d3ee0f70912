// The converters' window program: `<name> [data folder]` (none: the program's
// folder + "Dane"). The job runs while the window shows, then the result line
// and OK; the result line and reasons also go to standard error. The exit
// status is 0 only when the file was written.
#pragma once

#include "Zadanie.h"

#include <memory>

namespace tessavo::konwertery {

int UruchomKonwerter(int argc, char** argv, std::unique_ptr<Zadanie> zadanie);

}  // namespace tessavo::konwertery
