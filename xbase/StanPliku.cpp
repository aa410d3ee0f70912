/*
 * Takes a snapshot of a table file through one short-lived read-only descriptor, and compares two
 * snapshots by the change counter in the header. File status and header come from the same
 * descriptor, so they describe one file even if another is renamed onto the path meanwhile.
 */
#include "StanPliku.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessavo::xbase {

namespace {

// Little-endian, as dBASE stores its header numbers.
uint64_t liczbaLE(const unsigned char* b, int bajtow)
{
    uint64_t v = 0;
    // Goes from the highest byte down: bytes 01 02 give 2, then 2 * 256 + 1 = 513.
    for (int i = bajtow - 1; i >= 0; --i) v = (v << 8) | b[i];
    return v;
}

}  // namespace

StanPliku stanPliku(const std::filesystem::path& plik)
{
    StanPliku s;
    int fd;
    do {
        fd = ::open(plik.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return s;
    // every lock of the engine belongs to its own open file description:
    // closing this one releases none of them
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        s.jest = true;
        s.rozmiar = static_cast<uint64_t>(st.st_size);
        s.czasSekundy = static_cast<int64_t>(st.st_mtim.tv_sec);
        s.czasNanosekundy = static_cast<int64_t>(st.st_mtim.tv_nsec);
        s.urzadzenie = static_cast<uint64_t>(st.st_dev);
        s.wezel = static_cast<uint64_t>(st.st_ino);
        // Reaches just past the change counter, 8 bytes from offset 20.
        unsigned char h[28];
        ssize_t n;
        do {
            n = ::pread(fd, h, sizeof h, 0);
        } while (n < 0 && errno == EINTR);
        // A shorter read leaves naglowek false, while the size and times above still hold.
        if (n == static_cast<ssize_t>(sizeof h)) {
            s.naglowek = true;
            s.liczbaRekordow = static_cast<uint32_t>(liczbaLE(h + 4, 4));
            s.licznikZmian = liczbaLE(h + 20, 8);
            s.dlugoscNaglowka = static_cast<uint32_t>(liczbaLE(h + 8, 2));
            s.dlugoscRekordu = static_cast<uint32_t>(liczbaLE(h + 10, 2));
        }
    }
    ::close(fd);
    return s;
}

std::optional<uint64_t> zmianyMiedzy(const StanPliku& przed, const StanPliku& po)
{
    if (!przed.naglowek || !po.naglowek || przed.urzadzenie != po.urzadzenie || przed.wezel != po.wezel
        || po.licznikZmian < przed.licznikZmian)
        return std::nullopt;
    // The counter check above keeps this unsigned difference from wrapping: 40, then 43, gives 3.
    return po.licznikZmian - przed.licznikZmian;
}

}  // namespace tessavo::xbase
