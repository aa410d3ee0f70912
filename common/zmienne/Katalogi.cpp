/*
 * Holds the shared folder paths, each a null string until assigned.
 */
#include "Katalogi.h"

QString KatalogProgramu;
QString KatalogDanych;
QString KatalogRoboczy;
QString KatalogKontrahentow;
QString KatalogFormularzy;
QString KatalogJPK;
