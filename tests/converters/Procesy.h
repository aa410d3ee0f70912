// Starting a converter program of the build's program folder with its output
// to a file, waiting for it or killing it.
#pragma once

#include <csignal>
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

}  // namespace testy_konwerterow
