// The files a converter run writes: each made beside its place under a
// temporary name, and all put in place together only when every one of them
// is whole. A run that fails leaves the earlier files as they were; what a
// run stopped part-way left beside a file, the next run writing it removes.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tessavo::konwertery {

namespace fs = std::filesystem;

class PlikWToku {
public:
    // Removes the leftovers of stopped runs beside `cel` that no live run
    // holds (pliki::usunPozostawione), then creates the temporary file beside
    // it (its folder resolved ignoring letter case), held locked until it is
    // in place or removed. Throws BladKonwersji naming `cel`.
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
    int blokada_ = -1;  // holds the writer's lock from creation until the file is in place
    bool umieszczony_ = false;
};

// Puts every file in place, in the order given, or none of them: all are
// written to the disk first, and a failure while they are being renamed puts
// the files already renamed back as they were. The last file tells that the
// set is whole: with files before it, its earlier one leaves its place before
// any is renamed, so a run stopped between two renames leaves no last file
// and is plainly to be run again. Throws BladKonwersji naming the file that
// failed.
void UmiescRazem(std::initializer_list<PlikWToku*> pliki);

}  // namespace tessavo::konwertery
