// Starting a converter program of the build's program folder with its output
// to a file, waiting for it or killing it; or running it to the end with
// "--zakoncz" and its output collected.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testy_konwerterow {

inline pid_t uruchomProgram(const std::filesystem::path& program, const std::vector<std::string>& argumenty,
                            const std::filesystem::path& bledy)
{
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    posix_spawn_file_actions_addopen(&akcje, 2, bledy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&akcje, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> kopia = {program.string()};
    kopia.insert(kopia.end(), argumenty.begin(), argumenty.end());
    std::vector<char*> argv;
    for (auto& a : kopia) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &akcje, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&akcje);
    return pid;
}

// Exit status, or 128 + signal.
inline int czekajNaProgram(pid_t pid)
{
    int stan = 0;
    while (::waitpid(pid, &stan, 0) < 0) {
    }
    return WIFEXITED(stan) ? WEXITSTATUS(stan) : 128 + WTERMSIG(stan);
}

struct Przebieg {
    int kod = -1;
    std::string wyjscie;  // standard error of the program
};

inline Przebieg uruchomDoKonca(const std::filesystem::path& program, const std::vector<std::string>& argumenty)
{
    std::string polecenie = "'" + program.string() + "'";
    for (const auto& a : argumenty) polecenie += " '" + a + "'";
    polecenie += " --zakoncz 2>&1";
    Przebieg p;
    FILE* f = ::popen(polecenie.c_str(), "r");
    if (!f) return p;
    char bufor[4096];
    size_t n;
    while ((n = std::fread(bufor, 1, sizeof bufor, f)) > 0) p.wyjscie.append(bufor, n);
    const int stan = ::pclose(f);
    p.kod = WIFEXITED(stan) ? WEXITSTATUS(stan) : -1;
    return p;
}

}  // namespace testy_konwerterow
