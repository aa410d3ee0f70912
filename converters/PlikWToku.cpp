#include "PlikWToku.h"

#include "Bledy.h"
#include "Pliki.h"

#include <cerrno>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessavo::konwertery {

namespace {

// A name beside `cel` no other run takes, of the kind a later run removes
// when no live writer holds it (pliki::usunPozostawione).
fs::path obok(const fs::path& cel)
{
    static std::random_device rd;
    return cel.parent_path() / (cel.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
}

}  // namespace

PlikWToku::PlikWToku(const fs::path& cel) : cel_(pliki::rozwiaz(cel))
{
    // what an earlier run stopped part-way left beside this file
    pliki::usunPozostawione(cel_);
    tymczasowy_ = obok(cel_);
    fd_ = ::open(tymczasowy_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) blad(errno);
    // held through a description of its own, which outlives the written one
    // closed before the rename: no one takes it for a leftover meanwhile
    // (a write lock needs a description open for writing)
    blokada_ = ::open(tymczasowy_.c_str(), O_RDWR | O_CLOEXEC);
    if (blokada_ >= 0) pliki::zablokujPisanie(blokada_);
}

PlikWToku::~PlikWToku()
{
    if (fd_ >= 0) ::close(fd_);
    if (!umieszczony_) ::unlink(tymczasowy_.c_str());
    if (blokada_ >= 0) ::close(blokada_);
}

void PlikWToku::blad(int numer) const
{
    throw BladKonwersji("Nie można zapisać pliku " + cel_.string() + ": " + pliki::opisBledu(numer) + ".");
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
    if (pliki.size() == 1) {
        // one file: the rename itself puts the new one in place or leaves the earlier
        PlikWToku* p = *pliki.begin();
        if (::rename(p->tymczasowy_.c_str(), p->cel_.c_str()) != 0) p->blad(errno);
        p->umieszczony_ = true;
        return;
    }

    // The earlier files are kept under a second name until every new file is
    // in place (a hard link: no data copied, so it works on a full disk), held
    // so that no other run takes them for leftovers; a run stopped here leaves
    // them to the next. The last file's earlier one leaves its place first:
    // a run stopped before the end leaves no last file, so nothing passes for
    // a whole set. Where the file system has no links, an earlier file that
    // stays in its place cannot come back.
    struct Kopia {
        PlikWToku* plik = nullptr;
        bool byl = false;       // there was an earlier file
        bool zdjety = false;    // it left its place (the last file's)
        bool nowy = false;      // the new file is in place
        fs::path kopia;         // empty: not kept
        int fd = -1;
    };
    std::vector<Kopia> kopie;
    const auto zamknij = [&](bool usun) {
        for (auto& k : kopie) {
            if (usun && !k.kopia.empty()) ::unlink(k.kopia.c_str());
            if (k.fd >= 0) ::close(k.fd);
            k.fd = -1;
        }
    };
    // everything back as it was, then the error naming `p`
    const auto cofnij = [&](PlikWToku* p, int numer) {
        for (auto& k : kopie) {
            if (k.nowy && !k.byl) {
                ::unlink(k.plik->cel_.c_str());
            } else if (!k.kopia.empty() && (k.nowy || k.zdjety)) {
                if (::rename(k.kopia.c_str(), k.plik->cel_.c_str()) == 0) k.kopia.clear();
            }
        }
        zamknij(true);
        p->blad(numer);
    };
    const PlikWToku* ostatni = *(pliki.end() - 1);
    for (PlikWToku* p : pliki) {
        Kopia k;
        k.plik = p;
        struct stat st {};
        k.byl = ::stat(p->cel_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (k.byl) {
            // held before it takes its second name
            k.fd = ::open(p->cel_.c_str(), O_RDWR | O_CLOEXEC);
            if (k.fd >= 0) pliki::zablokujPisanie(k.fd);
            k.kopia = obok(p->cel_);
            if (p == ostatni) {
                if (::rename(p->cel_.c_str(), k.kopia.c_str()) != 0) {
                    const int numer = errno;
                    if (k.fd >= 0) ::close(k.fd);
                    cofnij(p, numer);
                }
                k.zdjety = true;
            } else if (::link(p->cel_.c_str(), k.kopia.c_str()) != 0) {
                k.kopia.clear();
            }
        }
        kopie.push_back(std::move(k));
    }
    for (Kopia& k : kopie) {
        PlikWToku* p = k.plik;
        if (::rename(p->tymczasowy_.c_str(), p->cel_.c_str()) != 0) cofnij(p, errno);
        p->umieszczony_ = true;
        k.nowy = true;
    }
    zamknij(true);
}

}  // namespace tessavo::konwertery
