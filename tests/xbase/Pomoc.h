// Shared pieces of the table engine tests: their tables, other processes.
#pragma once

#include "Tabela.h"
#include "TestoweTabele.h"
#include "TymczasowyKatalog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pomoc {

using namespace tessavo::xbase;

// An empty register of document lines in the folder; its path.
inline fs::path utworzPozycje(const TymczasowyKatalog& k)
{
    Tabela::utworz(k / "P_reje24.dbf", testowyPozycji());
    return k / "P_reje24.dbf";
}

// A lines record: goods name `nazwa`, key `klucz`.
inline void dopiszNazwe(Tabela& t, const std::string& nazwa, int64_t klucz = 0)
{
    t.dopisz();
    t.ustawTekst("TOWAR1", nazwa);
    t.ustawCalkowita("DO_KLUCZ", klucz);
    t.zatwierdz();
}

// A lines record of key `klucz` named "poz <klucz>", with a net value when given.
inline void dopiszPozycje(Tabela& t, int64_t klucz, std::optional<double> wnetto = std::nullopt)
{
    t.dopisz();
    t.ustawCalkowita("DO_KLUCZ", klucz);
    t.ustawTekst("TOWAR1", "poz " + std::to_string(klucz));
    if (wnetto) t.ustawLiczbe("WNETTO", *wnetto);
    t.zatwierdz();
}

// A whole file as bytes, and bytes as a whole file.
inline std::string bajtyPliku(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
inline void zapiszPlik(const fs::path& p, const std::string& b)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << b;
}

// Another process; its standard input and output are pipes.
class Proces {
public:
    explicit Proces(std::vector<std::string> argumenty)
    {
        int we[2], wy[2];
        if (::pipe2(we, O_CLOEXEC) != 0 || ::pipe2(wy, O_CLOEXEC) != 0) std::abort();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, we[0], 0);
        posix_spawn_file_actions_adddup2(&fa, wy[1], 1);
        std::vector<char*> argv;
        for (auto& a : argumenty) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(we[0]);
        ::close(wy[1]);
        wejscie_ = we[1];
        wyjscie_ = wy[0];
    }
    ~Proces()
    {
        zamknijWejscie();
        if (wyjscie_ >= 0) ::close(wyjscie_);
        if (pid_ > 0 && !zakonczony_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool dziala() const { return pid_ > 0; }
    // Reads until n bytes came (or the output ended); returns what came.
    std::string czytaj(size_t n)
    {
        std::string w;
        char b[4096];
        while (w.size() < n) {
            const ssize_t r = ::read(wyjscie_, b, std::min(sizeof b, n - w.size()));
            if (r <= 0) break;
            w.append(b, static_cast<size_t>(r));
        }
        return w;
    }
    std::string czytajWszystko()
    {
        std::string w;
        char b[4096];
        ssize_t r;
        while ((r = ::read(wyjscie_, b, sizeof b)) > 0) w.append(b, static_cast<size_t>(r));
        return w;
    }
    void zamknijWejscie()
    {
        if (wejscie_ >= 0) ::close(wejscie_);
        wejscie_ = -1;
    }
    void zabij() { ::kill(pid_, SIGKILL); }
    // Exit code, or -signal.
    int czekaj()
    {
        int st = 0;
        ::waitpid(pid_, &st, 0);
        zakonczony_ = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
    }

private:
    pid_t pid_ = -1;
    int wejscie_ = -1, wyjscie_ = -1;
    bool zakonczony_ = false;
};

inline Proces pomocnik(std::vector<std::string> a)
{
    a.insert(a.begin(), XBASE_POMOCNIK);
    return Proces(std::move(a));
}

// Live records as dbfread sees them (it reads up to the end mark, not the count).
inline std::vector<std::string> wgDbfread(const fs::path& p)
{
    pomoc::Proces py({XBASE_PYTHON, XBASE_SKRYPT_DBFREAD, p.string()});
    py.zamknijWejscie();
    const std::string w = py.czytajWszystko();
    EXPECT_EQ(py.czekaj(), 0) << w;
    std::vector<std::string> rekordy;
    size_t a = 0;
    for (size_t b; (b = w.find('\n', a)) != std::string::npos; a = b + 1) {
        const std::string l = w.substr(a, b - a);
        if (l.rfind("kodowanie=", 0) != 0 && l.rfind('*', 0) != 0) rekordy.push_back(l);
    }
    return rekordy;
}

}  // namespace pomoc
