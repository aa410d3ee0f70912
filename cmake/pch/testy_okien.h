// Precompiled for the window tests: the window headers and Qt Test.
#pragma once

#include "okna.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>
