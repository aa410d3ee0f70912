/*
 * Holds the shared start-up state; its strings and dates begin null.
 */
#include "Globalne.h"

QString Dystrybutor1;
QString Dystrybutor2;
QString NazwaStylu;
QDate DataSystemowa;
QDate BiezacaDataKP;
bool UruchomArchiwizator = true;
bool KopiaDanychZrobiona = false;
