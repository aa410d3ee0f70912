// Runs the table fuzz target on the files named on the command line, every
// phase on every file, so that its seeds and its findings stay regression tests.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar);
extern bool fuzzWszystkieFazy;

int main(int argc, char** argv)
{
    fuzzWszystkieFazy = true;
    LLVMFuzzerInitialize(&argc, &argv);
    for (int i = 1; i < argc; ++i) {
        std::ifstream f(argv[i], std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "brak pliku %s\n", argv[i]);
            return 2;
        }
        const std::string dane((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(dane.data()), dane.size());
        std::printf("%s: ok\n", argv[i]);
    }
    return 0;
}
