// Precompiled for the GoogleTest tests of the libraries on Qt Core.
#pragma once

#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "testy.h"
