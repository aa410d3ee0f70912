// The program's folders, fixed once at start (absolute paths, '/' separators).
#pragma once

#include <QString>

// Folder of the running executable, WITH a trailing '/', so that
// KatalogProgramu + "Dane" is the default data folder.
extern QString KatalogProgramu;
// Shared data folder, no trailing '/'.
extern QString KatalogDanych;
// This workstation's working folder, no trailing '/'.
extern QString KatalogRoboczy;
// Folder of the contractors table, no trailing '/'.
extern QString KatalogKontrahentow;
// Forms folder for today's date, with a trailing '/'.
extern QString KatalogFormularzy;
// Default folder of the JPK files (the user's Documents folder).
extern QString KatalogJPK;
