// Pieces shared by the fuzz targets: a folder of this process in memory
// (tmpfs) for the files a reader takes by name, and whole-file writes.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

namespace fs = std::filesystem;

// <tmpfs>/tessavo-fuzz-<cel>-<pid>, created empty; removed at exit. A crash or
// a timeout ends the process without atexit: folders of dead runs go first.
inline fs::path katalogProcesu(const std::string& cel)
{
    static fs::path katalog;
    const fs::path baza = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const std::string przedrostek = "tessavo-fuzz-" + cel + "-";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(baza, ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind(przedrostek, 0) != 0) continue;
        const long pid = std::strtol(n.c_str() + przedrostek.size(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
    }
    katalog = baza / (przedrostek + std::to_string(::getpid()));
    fs::remove_all(katalog, ec);
    fs::create_directories(katalog);
    std::atexit([] {
        std::error_code e;
        fs::remove_all(katalog, e);
    });
    return katalog;
}

inline void zapiszPlik(const fs::path& p, std::string_view b)
{
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    for (size_t z = 0; z < b.size();) {
        const ssize_t w = ::write(fd, b.data() + z, b.size() - z);
        if (w <= 0) std::abort();
        z += static_cast<size_t>(w);
    }
    ::close(fd);
}

// Every entry of the folder removed (a run starts from the input's files only).
inline void oproznij(const fs::path& k)
{
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(k, ec)) fs::remove_all(e.path(), ec);
}

}  // namespace fuzz
