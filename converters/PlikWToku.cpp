#include "PlikWToku.h"

#include "Bledy.h"
#include "Pliki.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tessavo::konwertery {

namespace {

// A name beside `cel` no other run takes.
fs::path obok(const fs::path& cel, const char* rodzaj)
{
    static std::random_device rd;
    return cel.parent_path()
           / (cel.filename().string() + rodzaj + std::to_string(::getpid()) + "_" + std::to_string(rd()));
}

// The system's reason, in Polish words first where the user can act on it.
std::string powod(int numer)
{
    const char* polski = nullptr;
    switch (numer) {
    case ENOSPC:
    case EDQUOT: polski = "brak miejsca na dysku"; break;
    case EACCES:
    case EPERM: polski = "brak uprawnień"; break;
    case ENOENT: polski = "brak folderu"; break;
    case EROFS: polski = "dysk tylko do odczytu"; break;
    default: break;
    }
    const std::string systemowy = std::strerror(numer);
    return polski ? std::string(polski) + " (" + systemowy + ")" : systemowy;
}

}  // namespace

PlikWToku::PlikWToku(const fs::path& cel) : cel_(pliki::rozwiaz(cel)), tymczasowy_(obok(cel_, ".tmp"))
{
    fd_ = ::open(tymczasowy_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) blad(errno);
}

PlikWToku::~PlikWToku()
{
    if (fd_ >= 0) ::close(fd_);
    if (!umieszczony_) ::unlink(tymczasowy_.c_str());
}

void PlikWToku::blad(int numer) const
{
    throw BladKonwersji("Nie można zapisać pliku " + cel_.string() + ": " + powod(numer) + ".");
}

void PlikWToku::pisz(std::string_view bajty)
{
    if (fd_ < 0) blad(EBADF);
    while (!bajty.empty()) {
        const ssize_t n = ::write(fd_, bajty.data(), bajty.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            blad(errno);
        }
        bajty.remove_prefix(static_cast<size_t>(n));
    }
}

void PlikWToku::zakoncz()
{
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    // a full disk can show only here, when the data reach it
    if (::fsync(fd) != 0) {
        const int numer = errno;
        ::close(fd);
        blad(numer);
    }
    if (::close(fd) != 0) blad(errno);
}

void UmiescRazem(std::initializer_list<PlikWToku*> pliki)
{
    for (PlikWToku* p : pliki) p->zakoncz();

    // the earlier files are kept under a second name (a hard link: no data
    // copied, so it works on a full disk) until every new file is in place;
    // where the file system has no links, an earlier file cannot come back
    struct Kopia {
        PlikWToku* plik;
        bool byl = false;  // there was an earlier file
        fs::path kopia;    // empty: not kept
    };
    std::vector<Kopia> kopie;
    const auto usunKopie = [&] {
        for (const auto& k : kopie)
            if (!k.kopia.empty()) ::unlink(k.kopia.c_str());
    };
    for (PlikWToku* p : pliki) {
        Kopia k{p, false, {}};
        k.byl = ::access(p->cel_.c_str(), F_OK) == 0;
        if (k.byl) {
            k.kopia = obok(p->cel_, ".old");
            if (::link(p->cel_.c_str(), k.kopia.c_str()) != 0) k.kopia.clear();
        }
        kopie.push_back(std::move(k));
    }
    for (size_t i = 0; i < kopie.size(); ++i) {
        PlikWToku* p = kopie[i].plik;
        if (::rename(p->tymczasowy_.c_str(), p->cel_.c_str()) == 0) {
            p->umieszczony_ = true;
            continue;
        }
        const int numer = errno;
        // the files already in place go back to what they were
        for (size_t j = 0; j < i; ++j) {
            const Kopia& k = kopie[j];
            if (!k.kopia.empty()) ::rename(k.kopia.c_str(), k.plik->cel_.c_str());
            else if (!k.byl) ::unlink(k.plik->cel_.c_str());
        }
        usunKopie();
        p->blad(numer);
    }
    usunKopie();
}

}  // namespace tessavo::konwertery
