#include "Globalne.h"

QString Dystrybutor1;
QString Dystrybutor2;
