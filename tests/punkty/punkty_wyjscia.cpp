// (operations of this area at every write point: to be filled)
#include "Punkty.h"
