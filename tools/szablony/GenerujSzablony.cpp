// Writes the empty template tables of the program folder from the layouts in
// code. Usage: generuj_szablony <program folder> <template name>...
// The names given must be exactly the templates the layouts define, so that
// the build and the code never disagree on which files exist.
#include "Tabela.h"
#include "UkladyTabel.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "Użycie: %s <katalog programu> <nazwa wzorca>...\n", argv[0]);
        return 2;
    }
    const fs::path cel = argv[1];
    std::vector<std::string> podane(argv + 2, argv + argc);
    std::vector<std::string> znane;
    for (const xb::Szablon& s : xb::szablony()) znane.push_back(s.nazwa);
    std::sort(podane.begin(), podane.end());
    std::sort(znane.begin(), znane.end());
    if (podane != znane) {
        std::fprintf(stderr, "Lista wzorców w CMakeLists.txt nie zgadza się z układami tabel w kodzie\n");
        return 2;
    }
    // Each template is made in its own sub-folder and renamed to its exact
    // name: the engine resolves names ignoring case, and "Pozycje" and
    // "pozycje" must both be written.
    const fs::path robocze = cel / (".szablony." + std::to_string(::getpid()));
    try {
        fs::create_directories(cel);
        fs::remove_all(robocze);
        fs::create_directory(robocze);
        int i = 0;
        for (const xb::Szablon& s : xb::szablony()) {
            const fs::path k = robocze / std::to_string(i++);
            fs::create_directory(k);
            xb::Tabela::utworz(k / s.nazwa, *s.uklad);
            fs::rename(k / s.nazwa, cel / s.nazwa);
        }
        fs::remove_all(robocze);
    } catch (const std::exception& e) {
        std::error_code ec;
        fs::remove_all(robocze, ec);
        std::fprintf(stderr, "Nie można zapisać wzorców tabel w %s: %s\n", cel.c_str(), e.what());
        return 1;
    }
    return 0;
}
