// Packing the data folder into a zip archive and restoring it from one.
//
// Archiving reads every table under its shared header lock (writers wait) and
// a year's register tables under that year's register lock, so no table or
// posting is archived half-written. The archive is written beside its target
// and renamed into place only when whole.
//
// Restoring extracts into a temporary sibling of the data folder, checking
// every entry's name, type, size and CRC, then swaps the folders atomically;
// the old data folder is kept as "<name><N>old.kasuj". Until the swap the data
// folder is untouched, and the tables stay locked against other workstations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace tessavo::archiwum {

namespace fs = std::filesystem;

// Overall percentage, 0..100.
using Postep = std::function<void(int procent)>;

// Polish reason, naming the path or the entry (without the caller's prefix).
struct BladArchiwizacji : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct BladDearchiwizacji : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The data folder of a program folder: its sub-folder "dane" in any letter case
// ("Dane", the main program's own default, when there is none yet).
fs::path FolderDanychProgramu(const fs::path& katalogProgramu);

// Every file of `dane` and its sub-folders (folders included) into the zip
// `archiwum`; "*.rtf" left out unless `zWydrukami`. Throws BladArchiwizacji.
void Archiwizuj(const fs::path& dane, const fs::path& archiwum, bool zWydrukami = false, const Postep& postep = {});

// Where a restore puts the current data folder: the first "<name><N>old.kasuj"
// beside it that does not exist (in any letter case).
fs::path FolderStarychDanych(const fs::path& dane);

// Replaces `dane` with the contents of `archiwum`. Returns where the old data
// folder went (empty when there was none). Throws BladDearchiwizacji; then the
// data folder is as it was and the temporary folder is gone.
fs::path Dearchiwizuj(const fs::path& dane, const fs::path& archiwum, const Postep& postep = {});

// Puts the complete folder `nowy` in place of `dane` and the old one at `stare`:
// one atomic exchange when `wymiana` and the file system has it, else two
// renames, the first undone when the second fails. Returns where the old data
// went (`nowy`'s path when only the last rename failed). Throws
// BladDearchiwizacji; then `dane` and `nowy` are as they were.
fs::path ZamienFoldery(const fs::path& nowy, const fs::path& dane, const fs::path& stare, bool wymiana = true);

// Name of an entry as stored: UTF-8 when the language-encoding flag says so or
// `unicode` (the 0x7075 field) was read; else code page 852. "\" is a separator.
std::string NazwaPozycji(const std::string& surowa, bool unicode);

}  // namespace tessavo::archiwum
