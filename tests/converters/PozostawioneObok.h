// What stopped writers leave beside an output, for the tests of the programs
// that write it: a leftover no one holds, unchanged for minutes (the next
// write of the output removes it); one as old that a live writer in a child
// process holds, and a fresh one (both stay).
#pragma once

#include "Pliki.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

class PozostawioneObok {
public:
    // Beside `cel`, under the temporary names its writers use ("<cel>.tmp<pid>_<n>").
    explicit PozostawioneObok(const std::filesystem::path& cel)
        : stary_(nazwa(cel, 1)), trzymany_(nazwa(cel, 2)), swiezy_(nazwa(cel, 3))
    {
        for (const auto& p : {stary_, trzymany_, swiezy_}) std::ofstream(p, std::ios::binary) << "przerwany zapis";
        for (const auto& p : {stary_, trzymany_})
            std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
        int gotowy[2];
        if (::pipe(gotowy) != 0 || ::pipe(koniec_) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // the writer: holds its file's lock until the test closes its end
            ::close(gotowy[0]);
            ::close(koniec_[1]);
            const int fd = ::open(trzymany_.c_str(), O_RDWR | O_CLOEXEC);
            const char b = fd >= 0 && tessavo::pliki::zablokujPisanie(fd) ? '1' : '0';
            (void)!::write(gotowy[1], &b, 1);
            char c;
            (void)!::read(koniec_[0], &c, 1);
            _exit(0);
        }
        ::close(gotowy[1]);
        ::close(koniec_[0]);
        char b = '0';
        EXPECT_EQ(::read(gotowy[0], &b, 1), 1);
        EXPECT_EQ(b, '1') << "proces potomny nie zablokował " << trzymany_;
        ::close(gotowy[0]);
    }
    ~PozostawioneObok()
    {
        ::close(koniec_[1]);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    PozostawioneObok(const PozostawioneObok&) = delete;
    PozostawioneObok& operator=(const PozostawioneObok&) = delete;

    // After the next write of the output.
    void Sprawdz() const
    {
        EXPECT_FALSE(std::filesystem::exists(stary_)) << stary_;
        EXPECT_TRUE(std::filesystem::exists(trzymany_)) << trzymany_;
        EXPECT_TRUE(std::filesystem::exists(swiezy_)) << swiezy_;
    }

private:
    static std::filesystem::path nazwa(const std::filesystem::path& cel, int n)
    {
        return cel.parent_path() / (cel.filename().string() + ".tmp" + std::to_string(4000 + n) + "_" + std::to_string(n));
    }
    std::filesystem::path stary_, trzymany_, swiezy_;
    int koniec_[2] = {-1, -1};
    pid_t pid_ = -1;
};
