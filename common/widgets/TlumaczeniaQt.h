// Qt's own dialogs (file, printer, colour...) speak Polish like the rest of the program.
#pragma once

class QCoreApplication;

// Installs Qt's Polish translations in `aplikacja`; false when they are not installed.
bool ZaladujTlumaczeniaQt(QCoreApplication& aplikacja);
