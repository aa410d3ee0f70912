// The archiver program as it starts: Qt's own dialogs (the file pickers of
// archiving and restoring) speak Polish, as they do in the main program.
// The program's main is built in here under another name and stopped as soon
// as its event loop runs.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

int PellundMain(int argc, char** argv);

namespace {

QString przetlumaczone;

void PoStarcie()
{
    QTimer::singleShot(0, [] {
        przetlumaczone = QCoreApplication::translate("QFileDialog", "Look in:") + u'|'
                         + QCoreApplication::translate("QFileDialog", "File &name:");
        QCoreApplication::exit(0);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(PoStarcie)

int main()
{
    namespace fs = std::filesystem;
    const fs::path dane = fs::temp_directory_path() / ("tst_pellund_" + std::to_string(::getpid()));
    fs::create_directories(dane);
    std::string program = "Pellund";
    std::string folder = dane.string();
    char* argv[] = {program.data(), folder.data(), nullptr};
    const int wynik = PellundMain(2, argv);
    fs::remove_all(dane);
    const QString oczekiwane = QStringLiteral("Szukaj w:|Nazwa &pliku:");
    if (wynik != 0 || przetlumaczone != oczekiwane) {
        std::fprintf(stderr, "FAIL: %d, \"%s\", expected \"%s\"\n", wynik, qPrintable(przetlumaczone),
                     qPrintable(oczekiwane));
        return 1;
    }
    std::puts("PASS");
    return 0;
}
