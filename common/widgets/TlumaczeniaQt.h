// Qt's own dialogs (file, printer, colour...) speak Polish like the rest of the program.
#pragma once

class QCoreApplication;

// Makes Polish the default locale and installs Qt's Polish translations in
// `aplikacja`; false when the translations are not installed.
bool ZaladujTlumaczeniaQt(QCoreApplication& aplikacja);
