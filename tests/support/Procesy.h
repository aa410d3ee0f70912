// Jobs in child processes of their own: two workstations at one data folder,
// or a job killed at a random moment. Gtest assertions.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// Runs `praca` in a child process: it ends with 0 when the job returns, with 1
// (saying why) when it throws. The child's pid, -1 when none could be made.
inline pid_t Dziecko(const std::function<void()>& praca)
{
    const pid_t pid = fork();
    if (pid == 0) {
        int kod = 0;
        try {
            praca();
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
            kod = 1;
        }
        _exit(kod);
    }
    return pid;
}

// Each job in a child of its own, all at once; every child must end with 0.
// Call it inside ASSERT_NO_FATAL_FAILURE.
inline void WykonajWProcesach(const std::vector<std::function<void()>>& prace)
{
    std::vector<pid_t> dzieci;
    for (const std::function<void()>& praca : prace) {
        const pid_t pid = Dziecko(praca);
        ASSERT_GE(pid, 0);
        dzieci.push_back(pid);
    }
    for (pid_t pid : dzieci) {
        int stan = 0;
        ASSERT_EQ(waitpid(pid, &stan, 0), pid);
        ASSERT_TRUE(WIFEXITED(stan));
        EXPECT_EQ(WEXITSTATUS(stan), 0);
    }
}

// `praca`, which never ends by itself, in a child killed after `po`
// microseconds. Call it inside ASSERT_NO_FATAL_FAILURE.
inline void ZabijPo(const std::function<void()>& praca, useconds_t po)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        praca();
        _exit(0);
    }
    ::usleep(po);
    ::kill(pid, SIGKILL);
    int stan = 0;
    ASSERT_EQ(waitpid(pid, &stan, 0), pid);
}

// As ZabijPo, but the clock starts when the job first calls its `postep`
// (after a step is whole), so a slow machine still kills it past that step.
inline void ZabijPoPostepie(const std::function<void(const std::function<void()>& postep)>& praca, useconds_t po)
{
    int rura[2];
    ASSERT_EQ(::pipe(rura), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(rura[0]);
        bool dano = false;
        praca([&] {
            if (dano) return;
            dano = true;
            const char b = 1;
            if (::write(rura[1], &b, 1) != 1) _exit(2);
        });
        _exit(0);
    }
    ::close(rura[1]);
    char b = 0;
    // a job that ends or dies before its first step closes the pipe: 0 read
    const ssize_t n = ::read(rura[0], &b, 1);
    ::close(rura[0]);
    if (n == 1) ::usleep(po);
    ::kill(pid, SIGKILL);
    int stan = 0;
    ASSERT_EQ(waitpid(pid, &stan, 0), pid);
    ASSERT_EQ(n, 1) << "the job ended before its first step";
}
