// Files: case-insensitive names (the data folder is shared with programs that
// spell one file several ways), atomic replacement, and locks between processes.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tessavo::pliki {

namespace fs = std::filesystem;

// Lower-cases ASCII and the Latin letters of U+00C0..U+017F (Polish among them).
std::string zmniejszLitery(std::string_view utf8);
bool rowneBezWielkosci(std::string_view a, std::string_view b);

// The entry of `folder` whose name equals `nazwa` ignoring letter case (an exact
// match wins); nullopt when there is none.
std::optional<fs::path> znajdzWKatalogu(const fs::path& folder, std::string_view nazwa);
// Every component of `sciezka` resolved case-insensitively as far as it exists;
// the rest is kept as given. A new file thus takes the caller's spelling.
fs::path rozwiaz(const fs::path& sciezka);
bool istnieje(const fs::path& sciezka);
// Entries of `folder` whose names match `wzorzec` ('*' and '?'), ignoring case, sorted.
std::vector<fs::path> znajdzPliki(const fs::path& folder, std::string_view wzorzec);
bool pasujeDoWzorca(std::string_view nazwa, std::string_view wzorzec);

// The user's words for a system error: Polish for the errors a user meets with
// files (full disk, missing folder, no rights...), the system's own text after
// them in brackets; the system's text alone for any other.
std::string opisBledu(int kod);
std::string opisBledu(const std::error_code& kod);

// The byte a writer holds locked (an OFD write lock) on a file it is still
// writing, far beyond any data; the table engine locks the same byte of every
// table it has open. A file whose byte no one holds has no live writer.
inline constexpr int64_t BajtPisania = int64_t(1) << 40;
// Locks BajtPisania of `fd` for writing without waiting; false when another holds it.
bool zablokujPisanie(int fd);

// What stopped writers left beside `cel`: the files named "<cel's name>.tmp…"
// (the temporary names of ZapisAtomowy, the table engine and the converters)
// that no live writer holds and that have not changed for `wiek` (a writer
// locks its file a moment after making it). Each is removed; returns them.
std::vector<fs::path> usunPozostawione(const fs::path& cel, std::chrono::seconds wiek = std::chrono::seconds(60));

// A file written piece by piece to a temporary file beside `sciezka` (resolved
// case-insensitively; held locked until it is in place), flushed and renamed
// into place by zatwierdz(); the temporary file is removed when it is never
// committed. What an earlier writer stopped part-way left beside it goes first
// (usunPozostawione). Each step that fails throws std::runtime_error
// "Nie można zapisać pliku <path>: " + opisBledu.
class ZapisAtomowy {
public:
    explicit ZapisAtomowy(const fs::path& sciezka);
    ~ZapisAtomowy();
    ZapisAtomowy(const ZapisAtomowy&) = delete;
    ZapisAtomowy& operator=(const ZapisAtomowy&) = delete;

    void dopisz(std::string_view tresc);
    void zatwierdz();

private:
    [[noreturn]] void blad(int kod);
    void zwolnij();

    fs::path cel_;
    fs::path tymczasowy_;
    int fd_ = -1;
    int blokada_ = -1;  // a second description of the file, holding its writer's lock through the rename
};

// Writes the whole content through ZapisAtomowy.
void zapiszAtomowo(const fs::path& sciezka, std::string_view tresc);
// The same for content held in several pieces, written one after another.
void zapiszAtomowo(const fs::path& sciezka, const std::vector<std::string_view>& czesci);
// Whole file; nullopt when it cannot be read.
std::optional<std::string> czytajCalosc(const fs::path& sciezka);

// A lock held on a file between processes (OFD record locks), released by the
// destructor. The file is created when missing.
class BlokadaPliku {
public:
    enum class Rodzaj { Wspolna, Wylaczna };
    // Waits for the lock when `czekaj`; otherwise `zablokowana()` tells whether it was had.
    BlokadaPliku(const fs::path& sciezka, Rodzaj rodzaj, bool czekaj = true);
    ~BlokadaPliku();
    BlokadaPliku(const BlokadaPliku&) = delete;
    BlokadaPliku& operator=(const BlokadaPliku&) = delete;

    bool zablokowana() const { return fd_ >= 0; }
    // Not had because another holder has it, not because the file could not
    // be opened: only then is "busy" the truth to tell the user.
    bool zajeta() const { return zajeta_; }
    int deskryptor() const { return fd_; }

private:
    int fd_ = -1;
    bool zajeta_ = false;
};

}  // namespace tessavo::pliki
