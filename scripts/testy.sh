#!/usr/bin/env bash
# Installs what is needed, builds everything with the sanitizers and runs every test,
# then proves that the Debug and Release builds compile too, tests included.
# The tested build is optimised (RelWithDebInfo, as the sanitizers are usually run) and
# warnings are errors, so a fault only an optimised build shows stops it here.
# Debug information is line tables only (-g1): what a sanitizer's report needs,
# at half the compile time of full variable locations; the code is the same.
# The tests' own code is compiled at -O1 there (tests/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/zaleznosci.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DTESSAVO_SANITIZE=ON -DTESSAVO_TESTS=ON -DTESSAVO_WERROR=ON
cmake --build build-test
(cd build-test && ctest --output-on-failure -j "$(nproc)" --timeout 600)
# The other two build types, without the sanitizers: they differ in what the
# compiler warns of (assertions kept or dropped, -O0 or -O3 flow analysis).
for typ in Debug Release; do
  katalog="build-$(echo "$typ" | tr '[:upper:]' '[:lower:]')"
  cmake -S . -B "$katalog" -G Ninja -DCMAKE_BUILD_TYPE="$typ" -DTESSAVO_TESTS=ON -DTESSAVO_WERROR=ON
  cmake --build "$katalog"
done
