// The benchmark's temporary folder: made at first use, removed at the end
// when anything was put in it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

#include <benchmark/benchmark.h>

class KatalogBenchmarku {
public:
    explicit KatalogBenchmarku(const char* przedrostek) : przedrostek_(przedrostek) {}

    const std::filesystem::path& sciezka()
    {
        if (sciezka_.empty()) {
            std::string wzor = (std::filesystem::temp_directory_path() / (przedrostek_ + "-XXXXXX")).string();
            if (!::mkdtemp(wzor.data())) {
                std::perror("mkdtemp");
                std::exit(1);
            }
            sciezka_ = wzor;
        }
        return sciezka_;
    }
    // Marks the folder as used, so usun() removes it.
    const std::filesystem::path& uzyj()
    {
        uzyty_ = true;
        return sciezka();
    }
    void usun()
    {
        if (!uzyty_ || sciezka_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(sciezka_, ec);
    }

private:
    std::string przedrostek_;
    std::filesystem::path sciezka_;
    bool uzyty_ = false;
};

// The main of a benchmark program: runs what the flags select, reports an
// exception as a failure, removes the folder.
inline int UruchomBenchmarki(int argc, char** argv, const char* nazwa, KatalogBenchmarku& katalog)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int wynik = 0;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", nazwa, e.what());
        wynik = 1;
    }
    benchmark::Shutdown();
    katalog.usun();
    return wynik;
}
