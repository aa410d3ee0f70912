// One byte of a table file locked for this open file description (OFD), the
// way every station and the archiver lock tables.
#pragma once

#include <cerrno>

#include <fcntl.h>

namespace tessavo::xbase {

// `typ` F_WRLCK, F_RDLCK or F_UNLCK on byte `bajt`; with `czekaj` it waits for
// another station's lock. 0, or the errno of the failure (EAGAIN/EACCES: held
// elsewhere).
inline int ZablokujBajt(int fd, short typ, off_t bajt, bool czekaj)
{
    struct flock fl {};
    fl.l_type = typ;
    fl.l_whence = SEEK_SET;
    fl.l_start = bajt;
    fl.l_len = 1;
    int r;
    do {
        r = ::fcntl(fd, czekaj ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

}  // namespace tessavo::xbase
