// Every place where an operation changes a file, reachable in a test: the
// system calls that write, cut, rename, remove, link, create or sync files are
// taken over in the test program (its own definitions come before the C
// library's, for the libraries it loads too: ours, Qt, the C++ library), so
// an operation can be run once to count them and then stopped before the
// k-th, or made to fail there with a full disk or an I/O error.
//
// Only a test program linked with the tessavo_punkty_zapisu library has them;
// while no mode is set they only pass the calls on.
#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace punkty {

// The exit status of a child stopped at its point.
inline constexpr int KodZatrzymania = 77;

// Counts the points from now on, each with a description ("pwrite N_reje25.dbf").
void Licz();
// The process ends (_exit(KodZatrzymania), nothing else runs) before point k (1-based).
void ZatrzymajPrzed(int k);
// Point k fails with `blad` instead of being carried out; with `trwale` (a full
// disk) every later write that needs new space fails too, while writing over
// bytes in place, cutting, renaming and removing still work.
void ZawiedzNa(int k, int blad, bool trwale);
// Back to passing every call on.
void Wylacz();
int Policzone();
const std::vector<std::string>& Opisy();

// What a run of `praca` did in a child process.
struct Przebieg {
    bool zatrzymany = false;  // stopped at its point
    bool zakonczony = false;  // `praca` returned
    std::string blad;         // `praca` threw: its message
};

// Runs `praca` in a child process stopped before point k.
Przebieg ZatrzymajWDziecku(int k, const std::function<void()>& praca);
// How many points `praca` passes, counted in a child process (nothing it does
// stays in this one); with `opisy` their descriptions.
int PoliczWDziecku(const std::function<void()>& praca, std::vector<std::string>* opisy = nullptr);

}  // namespace punkty
