// A full disk for one process: while a GranicaPliku lives, no file of the
// process grows past the given size; a write across it is cut short and the
// next one fails (EFBIG), as on a disk that filled up.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <sys/resource.h>

class GranicaPliku {
public:
    explicit GranicaPliku(uint64_t granica)
    {
        ::getrlimit(RLIMIT_FSIZE, &stara_);
        sygnal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit n = stara_;
        n.rlim_cur = granica;
        if (::setrlimit(RLIMIT_FSIZE, &n) != 0) std::abort();
    }
    ~GranicaPliku()
    {
        ::setrlimit(RLIMIT_FSIZE, &stara_);
        std::signal(SIGXFSZ, sygnal_);
    }
    GranicaPliku(const GranicaPliku&) = delete;
    GranicaPliku& operator=(const GranicaPliku&) = delete;

private:
    rlimit stara_{};
    void (*sygnal_)(int) = nullptr;
};
