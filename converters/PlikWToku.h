// The files a converter run writes: each made beside its place under a
// temporary name, and all put in place together only when every one of them
// is whole. A run that fails leaves the earlier files as they were.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tessavo::konwertery {

namespace fs = std::filesystem;

class PlikWToku {
public:
    // Creates the temporary file beside `cel` (its folder resolved ignoring
    // letter case). Throws BladKonwersji naming `cel`.
    explicit PlikWToku(const fs::path& cel);
    // Removes the temporary file unless it was put in place.
    ~PlikWToku();
    PlikWToku(const PlikWToku&) = delete;
    PlikWToku& operator=(const PlikWToku&) = delete;

    const fs::path& cel() const { return cel_; }
    // Appends to the temporary file. Throws BladKonwersji naming `cel`.
    void pisz(std::string_view bajty);

private:
    friend void UmiescRazem(std::initializer_list<PlikWToku*> pliki);
    // Flushes to the disk and closes; throws as pisz.
    void zakoncz();
    [[noreturn]] void blad(int numer) const;

    fs::path cel_;
    fs::path tymczasowy_;
    int fd_ = -1;
    bool umieszczony_ = false;
};

// Puts every file in place, in the order given, or none of them: all are
// written to the disk first, and a failure while they are being renamed puts
// the files already renamed back as they were. Throws BladKonwersji naming
// the file that failed.
void UmiescRazem(std::initializer_list<PlikWToku*> pliki);

}  // namespace tessavo::konwertery
