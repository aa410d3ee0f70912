// A folder in which nothing can be created, renamed or removed while this
// lives: its write bits cleared and, for root, whom those do not stop, the
// immutable attribute. Zablokowany() is false where neither takes (a file
// system without the attribute); tests then skip.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

class ZablokowanyKatalog {
public:
    explicit ZablokowanyKatalog(std::filesystem::path k)
        : k_(std::move(k))
    {
        ::chmod(k_.c_str(), 0555);
        if (::access(k_.c_str(), W_OK) == 0) Niezmienny(true);
    }
    ~ZablokowanyKatalog()
    {
        Niezmienny(false);
        ::chmod(k_.c_str(), 0755);
    }
    ZablokowanyKatalog(const ZablokowanyKatalog&) = delete;
    ZablokowanyKatalog& operator=(const ZablokowanyKatalog&) = delete;

    bool Zablokowany() const { return ::access(k_.c_str(), W_OK) != 0; }

private:
    void Niezmienny(bool tak)
    {
        const int fd = ::open(k_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        int flagi = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flagi) == 0) {
            flagi = tak ? (flagi | FS_IMMUTABLE_FL) : (flagi & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flagi);
        }
        ::close(fd);
    }
    std::filesystem::path k_;
};
